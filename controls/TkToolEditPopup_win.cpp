/*
 * Opens and closes the edit's popup window and carries the value between it and the text.
 * PopupDropDown seeds the popup from the text, places and shows it, then makes the window
 * read-only; PopupCloseUp hides it, refocuses the edit and, when accepted, writes the popup's
 * value back as text. Every step that runs a handler checks the alive scope afterwards, and both
 * methods change popupVisible_ only once those steps have returned with the edit alive.
 */
#include "controls/TkToolEdit_win.h"

#include "framework/core/AliveScope.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/Screen_win.h"

// The button's action and the popup it opens: placed below the edit (or above it where the screen
// ends), its value taken back on close.

void TTkCustomComboEdit::DoButtonAction() {
    // The button acts only when ButtonActionAllowed permits it for the read-only state and
    // AlwaysEnableButton.
    if (ButtonActionAllowed(GetReadOnly(), AlwaysEnableButton))
        EditButtonClick();
}

void TTkCustomComboEdit::EditButtonClick() {
    TAliveScope alive(AliveSlot());
    // OnButtonClick runs before the popup toggles; if it freed the edit, nothing more is touched.
    if (OnButtonClick)
        OnButtonClick(this);
    if (alive.Dead())
        return;
    if (popupVisible_)
        PopupCloseUp(this, true);
    else
        PopupDropDown(true);
}

void TTkCustomComboEdit::SetPopup(TWinControl* Value) {
    if (popup_ == Value)
        return;
    // An open popup is closed without taking its value before it is swapped, and the free
    // notification moves to the new one.
    if (popupVisible_)
        PopupCloseUp(this, false);
    if (popup_ != nullptr)
        popup_->RemoveFreeNotification(this);
    popup_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TTkCustomComboEdit::PopupDropDown(bool DisableEdit) {
    // A popup already open, or a read-only edit without AlwaysShowPopup, makes this do nothing.
    if (popupVisible_ || (GetReadOnly() && !AlwaysShowPopup))
        return;
    TAliveScope alive(AliveSlot());
    BeforePopupShow();
    // BeforePopupShow may free the edit or leave it with no popup; either ends the drop-down here.
    if (alive.Dead() || popup_ == nullptr)
        return;
    const TRect monitor = Screen->MonitorFromWindow(Handle()).BoundsRect;
    // The edit's outer top-left: the client origin lies inside the border.
    RECT outer{};
    GetWindowRect(Handle(), &outer);
    const TPoint at = PopupPlacement(Point(outer.left, outer.top), Width(), Height(),
                                     popup_->Width(), popup_->Height(), monitor, PopupAlign);
    const std::string text = Text();
    // An empty text gives the popup an empty value rather than an empty string.
    SetPopupValue(text.empty() ? Variant() : Variant(text));
    if (CanFocus())
        SetFocus();
    ShowPopup(at);
    if (alive.Dead())
        return;
    if (OnPopupShown)
        OnPopupShown(this);
    if (alive.Dead())
        return;
    // Marked open only after the show and OnPopupShown returned with the edit alive.
    popupVisible_ = true;
    if (DisableEdit && HandleAllocated()) {
        // The window's read-only flag is set directly, past SetReadOnly, so readOnly_ keeps its
        // value and ApplyDirectInput restores the window's flag on close.
        TCustomEdit::SetReadOnly(true);
        HideCaret(Handle());
    }
}

void TTkCustomComboEdit::ShowPopup(TPoint Origin) {
    // SWP_NOACTIVATE raises and shows the popup without moving the activation to it.
    SetWindowPos(popup_->Handle(), HWND_TOP, Origin.X, Origin.Y, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    popup_->SetVisible(true);
}

void TTkCustomComboEdit::HidePopup() {
    // A popup without a window only gets its Visible cleared.
    if (popup_->HandleAllocated())
        SetWindowPos(popup_->Handle(), nullptr, 0, 0, 0, 0,
                     SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    popup_->SetVisible(false);
}

void TTkCustomComboEdit::PopupCloseUp(TObject* Sender, bool Accept) {
    (void)Sender;
    if (!popupVisible_ || popup_ == nullptr)
        return;
    TAliveScope alive(AliveSlot());
    // Whatever window holds the mouse capture gets WM_CANCELMODE first, ending a drag inside the
    // popup; its handlers may free the edit.
    if (HWND capture = GetCapture(); capture != nullptr)
        SendMessageA(capture, WM_CANCELMODE, 0, 0);
    if (alive.Dead())
        return;
    // The value is read while the popup still shows, before HidePopup.
    const Variant value = GetPopupValue();
    HidePopup();
    if (OnPopupHidden)
        OnPopupHidden(this);
    if (alive.Dead())
        return;
    try {
        TCustomForm* form = GetParentForm();
        // The edit takes the focus back only on a visible form, and rebuilds its own caret when it
        // then holds the focus.
        if (CanFocus() && form != nullptr && form->Visible())
            SetFocus();
        if (!alive.Dead() && Focused() && HandleAllocated())
            ShowOwnCaret();
    } catch (...) {
        // Refocusing is a courtesy: a form that refuses it keeps the focus where it is.
    }
    if (alive.Dead())
        return;
    // Marked closed only now; the window's read-only state then returns to what readOnly_ and
    // directInput_ give.
    popupVisible_ = false;
    ApplyDirectInput();
    Invalidate();
    // The text changes only when the close accepts, AcceptPopup agrees and the edit is writable.
    if (Accept && AcceptPopup(value) && !GetReadOnly()) {
        SetTextFromPopup(value);
        if (alive.Dead())
            return;
        if (Focused())
            SelectAll();
    }
}

void TTkCustomComboEdit::SetTextFromPopup(const Variant& Value) {
    const std::string text = Value.IsEmpty() ? std::string() : Value.AsString();
    // An unchanged text is left alone, so neither a change event nor Modified follows.
    if (text == Text())
        return;
    SetText(text);
    SetModified(true);
}
