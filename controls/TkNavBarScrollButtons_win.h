#pragma once

#include "controls/TkExButtons_win.h"

class TTimer;

// A speed button that clicks again and again while held: first after 400 ms, then every
// 100 ms, and once more on release over it.
class TTkRepeatButton : public TTkExSpeedButton {
    FW_CLASS(TTkRepeatButton, TTkExSpeedButton)
public:
    explicit TTkRepeatButton(TComponent* AOwner) : TTkExSpeedButton(AOwner) {}
    ~TTkRepeatButton() override;
    // The timer exists only while the button is held.
    bool Repeating() const noexcept { return timer_ != nullptr; }

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void VisibleChanged() override;

private:
    void TimerTick(TObject*);
    void FreeTimer();
    TTimer* timer_ = nullptr;
};

// The side bar's scroll button: the theme's scroll-bar arrow, or the glyph without themes.
class TTkThemedTopBottomButton : public TTkRepeatButton {
    FW_CLASS(TTkThemedTopBottomButton, TTkRepeatButton)
public:
    explicit TTkThemedTopBottomButton(TComponent* AOwner) : TTkRepeatButton(AOwner) {}
    bool IsUp = true;

protected:
    void Paint() override;
    // The themed arrow has a look of its own while the mouse is over it.
    void MouseEnter(TControl* Control) override;
    void MouseLeave(TControl* Control) override;

private:
    // Drawn as the theme's scroll-bar arrow (else as a speed button with its glyph).
    bool ThemedLook() const;
};
