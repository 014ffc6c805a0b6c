// The windowed control's child controls: the list it keeps of them, and finding one.
#include "framework/gui/WinControl_win.h"

#include <vector>

#include "framework/gui/Form_win.h"
#include "framework/gui/MessageRules.h"
#include "framework/gui/Messages.h"

void TWinControl::InsertControl(TControl* AControl) {
    // The two messages bracket the change: CM_CONTROLLISTCHANGE with 1 comes before the child
    // joins and with 0 after it leaves; CM_CONTROLCHANGE comes with 1 after it joins and with 0
    // before it leaves.
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
    AControl->parent_ = this;
    controls_.push_back(AControl);
    auto* w = dynamic_cast<TWinControl*>(AControl);
    // Only windowed children enter the tab list, in the order they were inserted.
    if (w != nullptr)
        tabList_.push_back(w);
    if (AControl->ParentColor())
        AControl->Perform(CM_PARENTCOLORCHANGED);
    if (AControl->ParentShowHint())
        AControl->Perform(CM_PARENTSHOWHINTCHANGED);
    if (AControl->ParentFont())
        AControl->Perform(CM_PARENTFONTCHANGED);
    // An existing child window is moved under this one. Otherwise it is made now, unless the child
    // or this control waits until shown. Nothing happens while this control has no window or is
    // being destroyed.
    if (w != nullptr && handle_ != nullptr && !ComponentState().Contains(csDestroying)) {
        if (w->handle_ != nullptr)
            ::SetParent(w->handle_, handle_);
        else if (!w->WindowWaitsUntilShown() && !ChildWindowsWait())
            w->CreateHandle();
    }
    AControl->InvalidateControl(AControl->Visible(), false);
    Realign();
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 1);
}

void TWinControl::RemoveControl(TControl* AControl) {
    // A control that is not this control's child is ignored.
    if (AControl->parent_ != this)
        return;
    Perform(CM_CONTROLCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
    AControl->InvalidateControl(AControl->Visible(), false);
    auto* w = dynamic_cast<TWinControl*>(AControl);
    if (w != nullptr) {
        std::erase(tabList_, w);
        // The form is told about the leaving child so its focus tracking no longer refers to it.
        if (TCustomForm* form = GetParentForm())
            form->ControlRemoved(w);
        // The child's window goes only when this control is not being destroyed itself.
        if (w->handle_ != nullptr && !ComponentState().Contains(csDestroying))
            w->DestroyWnd();
    }
    std::erase(controls_, AControl);
    AControl->parent_ = nullptr;
    if (!ComponentState().Contains(csDestroying))
        Realign();
    Perform(CM_CONTROLLISTCHANGE, reinterpret_cast<WPARAM>(AControl), 0);
}

bool TWinControl::ContainsControl(const TControl* Control) const {
    // Walks up the parent chain, so this is true for this control itself and for any descendant.
    for (const TControl* c = Control; c != nullptr; c = c->Parent())
        if (c == this)
            return true;
    return false;
}

TControl* TWinControl::ControlAtPos(TPoint P, bool AllowDisabled, bool AllowWinControls) const {
    // The list is scanned from the end, so the child inserted last, drawn on top, is found first.
    for (auto it = controls_.rbegin(); it != controls_.rend(); ++it) {
        TControl* c = *it;
        const bool windowed = dynamic_cast<TWinControl*>(c) != nullptr;
        if (windowed && !AllowWinControls)
            continue;
        if (!c->Visible() || (!c->Enabled() && !AllowDisabled))
            continue;
        const TPoint local = Point(P.X - c->Left(), P.Y - c->Top());
        if (!PtInRect(Bounds(0, 0, c->Width(), c->Height()), local))
            continue;
        // A child counts only if it answers CM_HITTEST with nonzero for the point in its own
        // coordinates.
        if (c->Perform(CM_HITTEST, 0, static_cast<LPARAM>(PointToLParam(local))) != 0)
            return c;
    }
    return nullptr;
}

void TWinControl::Broadcast(TMessage& Message) {
    // Iterating over a copy keeps it sound when a handler adds or removes children.
    for (TControl* c : std::vector<TControl*>(controls_)) {
        // A child an earlier one's handler freed or moved has left: it is told nothing more.
        if (c->Parent() != this)
            continue;
        c->WindowProc(Message);
        // A nonzero Result means a child handled the message, so the rest are not asked.
        if (Message.Result != 0)
            return;
    }
}
