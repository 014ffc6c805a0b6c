// The windowed control's tab order and keyboard focus.
#include "framework/gui/WinControl_win.h"

#include <algorithm>
#include <vector>

#include "framework/gui/Form_win.h"

// The flag is stored even before a window exists, and CreateParams later turns it into WS_TABSTOP;
// once a window exists, its style is switched in place.
void TWinControl::SetTabStop(bool Value) {
    if (tabStop_ == Value)
        return;
    tabStop_ = Value;
    if (handle_ != nullptr) {
        LONG style = GetWindowLongA(handle_, GWL_STYLE);
        SetWindowLongA(handle_, GWL_STYLE, Value ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
    }
}

// The tab order is this control's index in the parent's tabList_, or -1 when there is no parent or
// the control is not in that list.
int TWinControl::TabOrder() const {
    if (Parent() == nullptr)
        return -1;
    const auto& list = Parent()->tabList_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

void TWinControl::SetTabOrder(int Value) {
    if (Parent() == nullptr)
        return;
    auto& list = Parent()->tabList_;
    // The control is erased before the clamp, so the list can never hold it twice and the range
    // counts only the other controls.
    std::erase(list, this);
    // For example, with three other controls a Value of 10 gives 3 (the end) and -2 gives 0.
    const int pos = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pos, this);
}

// Every ancestor, not only the direct parent, must be visible and enabled. The chain must also end
// in a form or in a foreign parent window.
bool TWinControl::CanFocus() const {
    for (const TControl* c = this; c != nullptr; c = c->Parent())
        if (!c->Visible() || !c->Enabled())
            return false;
    return GetParentForm() != nullptr || parentWindow_ != nullptr;
}

bool TWinControl::Focused() const {
    return handle_ != nullptr && GetFocus() == handle_;
}

void TWinControl::SetFocus() {
    if (!CanFocus())
        return;
    // The form records the active control first. Its handlers can free this control or the form,
    // so both are watched, and the Win32 focus is set only when both survive and the form's window
    // exists and is visible.
    if (TCustomForm* form = GetParentForm(); form != nullptr && form != this) {
        // The focus's handlers may free this control, or its form.
        TAliveScope alive(AliveSlot());
        TAliveScope formAlive(form->AliveSlot());
        form->SetActiveControl(this);
        if (alive.Dead() || formAlive.Dead() || !form->HandleAllocated() ||
            !IsWindowVisible(form->handle_))
            return;
    }
    ::SetFocus(Handle());
}

// The walk is depth first in pre-order: each child is followed by all of its own descendants, then
// by its next sibling.
void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) const {
    for (TWinControl* c : tabList_) {
        List.push_back(c);
        c->GetTabOrderList(List);
    }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward,
                                          bool CheckTabStop, bool CheckParent) const {
    std::vector<TWinControl*> list;
    GetTabOrderList(list);
    if (list.empty())
        return nullptr;
    const int n = static_cast<int>(list.size());
    auto it = std::find(list.begin(), list.end(), CurControl);
    // When CurControl is not in the list, the start is chosen so the first step lands on an end.
    // Going forward, n-1 wraps to index 0; going backward, 0 steps to n-1.
    int start = it == list.end() ? (GoForward ? n - 1 : 0) : static_cast<int>(it - list.begin());
    int i = start;
    for (int step = 0; step < n; ++step) {
        // Adding n before the modulo keeps the index non-negative: with n = 4 and i = 0, going
        // backward gives 3.
        i = GoForward ? (i + 1) % n : (i + n - 1) % n;
        TWinControl* c = list[static_cast<size_t>(i)];
        // Coming back round to CurControl ends the search, so at most n candidates are tried and
        // nullptr means none qualified.
        if (c == CurControl)
            break;
        if ((!CheckTabStop || c->tabStop_) && (!CheckParent || c->Parent() == this) &&
            c->CanFocus())
            return c;
    }
    return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
    // CheckParent is false here, so any descendant in the tab list can take the focus, not only a
    // direct child.
    if (TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, false))
        next->SetFocus();
}

// WM_SETFOCUS calls this to let the form know its focused control changed. A form does not report
// to itself.
void TWinControl::SetFocusedHere() {
    if (TCustomForm* form = GetParentForm(); form != nullptr && form != this)
        form->FocusedControlChanged(this);
}
