/*
 * Wraps the native combo box and keeps its items and selection in the object, so both may be set
 * before the window exists. Whenever a handle exists, the window's list is refilled from the items
 * and the selection is resent. This happens on creation and on every change of the items. A user's
 * selection arrives as CN_COMMAND, updates itemIndex_ and raises OnChange. The window's height
 * always leaves room for the dropped-down list.
 */
#include "framework/controls/ComboBox_win.h"

#include <algorithm>

#include "framework/gui/Messages.h"

TComboBox::TComboBox(TComponent* AOwner) : TWinControl(AOwner), items_(std::make_unique<TStringList>()) {
    items_->OnChange = TNotifyEvent(this, &TComboBox::ItemsChanged);
    ControlStyle.Exclude(csClickEvents).Exclude(csCaptureMouse);
    SetTabStop(true);
    SetBounds(0, 0, 145, 21);
}

TComboBox::~TComboBox() { items_->OnChange = nullptr; }

// With DropDownCount 8 this gives 24 + 16 × 8 = 152; values below 1 count as 1, giving 40.
int TComboBox::DroppedHeight() const { return 24 + 16 * std::max(DropDownCount, 1); }

void TComboBox::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.WinClassName = "COMBOBOX";
    Params.Style |= WS_VSCROLL | CBS_AUTOHSCROLL;
    Params.Style |= Style == csDropDownList ? CBS_DROPDOWNLIST : Style == csSimple ? CBS_SIMPLE : CBS_DROPDOWN;
    // The window's height includes the dropped-down list.
    Params.Height = std::max(Params.Height, DroppedHeight());
}

void TComboBox::CreateWnd() {
    TWinControl::CreateWnd();
    FillWindow();
}

// Before a handle exists the height is kept as given; CreateParams raises it when the window is
// made.
void TComboBox::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (HandleAllocated()) {
        TWinControl::SetBounds(ALeft, ATop, AWidth, std::max(AHeight, DroppedHeight()));
        return;
    }
    TWinControl::SetBounds(ALeft, ATop, AWidth, AHeight);
}

// The native list is cleared and rebuilt in order, so its indexes match items_. An itemIndex_ of
// -1, cast to WPARAM, sends no selection.
void TComboBox::FillWindow() {
    if (!HandleAllocated())
        return;
    HWND h = Handle();
    SendMessageA(h, CB_RESETCONTENT, 0, 0);
    for (int i = 0; i < items_->Count(); ++i)
        SendMessageA(h, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(items_->Strings(i).c_str()));
    SendMessageA(h, CB_SETCURSEL, static_cast<WPARAM>(itemIndex_), 0);
}

void TComboBox::ItemsChanged(TObject*) {
    // A selection past the end of the changed items is dropped rather than left pointing at
    // nothing.
    if (itemIndex_ >= items_->Count())
        itemIndex_ = -1;
    FillWindow();
}

// Any value outside -1 to Count-1 becomes -1. Change is not called, so code-made selections stay
// silent.
void TComboBox::SetItemIndex(int Value) {
    if (Value < -1 || Value >= items_->Count())
        Value = -1;
    itemIndex_ = Value;
    if (HandleAllocated())
        SendMessageA(Handle(), CB_SETCURSEL, static_cast<WPARAM>(Value), 0);
}

void TComboBox::Change() {
    if (OnChange)
        OnChange(this);
}

void TComboBox::WndProc(TMessage& Message) {
    if (Message.Msg == CN_COMMAND && HIWORD(Message.WParam) == CBN_SELCHANGE) {
        // CB_GETCURSEL answers -1 when nothing is selected, and an index not below Count also
        // becomes -1.
        const int index = static_cast<int>(SendMessageA(Handle(), CB_GETCURSEL, 0, 0));
        itemIndex_ = index < items_->Count() ? index : -1;
        Change();
        return;
    }
    TWinControl::WndProc(Message);
}

void TComboBox::DefaultHandler(TMessage& Message) {
    // Alt+Up and Alt+Down open and close the list; some native combo boxes keep every other
    // system key too (Alt+F4 would not close the window).
    const bool listKey = Message.Msg == WM_SYSKEYDOWN &&
                         (Message.WParam == VK_UP || Message.WParam == VK_DOWN);
    // Alt+Up and Alt+Down always reach the native handler. Other messages reach it only when
    // SystemKeyToFrame answers false.
    if (listKey || !SystemKeyToFrame(Message))
        TWinControl::DefaultHandler(Message);
}
