#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/controls/Edit_win.h"

// The in-place editing notifications, sent (synchronously) to the bar. Start: wParam the button
// or page to edit, lParam 0 for a button, 1 for a page. Accept and cancel come from the editor:
// wParam the editor, lParam the edited item.
inline constexpr UINT CM_BAREDITSTART = 0xB2F4;
inline constexpr UINT CM_BAREDITACCEPT = 0xB2F5;
inline constexpr UINT CM_BAREDITCANCEL = 0xB2F6;

// The in-place caption editor of the side bar: Enter accepts, Escape or a click outside
// cancels.
class TTkNavBarEdit : public TCustomEdit {
    FW_CLASS(TTkNavBarEdit, TCustomEdit)
public:
    explicit TTkNavBarEdit(TComponent* AOwner);
    // The button or page being edited (nullptr: none).
    TObject* Item() const noexcept { return item_; }
    void SetItem(TObject* Value) noexcept { item_ = Value; }
    // Sends the notification to the bar, then hides.
    void Accept();
    void Cancel();
    void WndProc(TMessage& Message) override;

protected:
    void KeyDown(std::uint16_t& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;

private:
    void Finish(UINT Notification);
    TObject* item_ = nullptr;
};
