/*
 * Builds the edit's action link and copies an action's properties onto the edit and its button.
 * ActionChange with CheckDefaults set fills only what the edit still has at its default. The
 * link's setters write a later change of the action through only while the edit's value still
 * equals the action's, so a value changed by hand on the edit stays.
 */
#include "controls/TkToolEdit_win.h"

#include "framework/controls/Action.h"

// The edit's link to an action: the button's hint, image, shortcut and execute handler follow it.

TActionLink* TTkCustomComboEdit::NewActionLink() {
    return new TTkCustomComboEditActionLink(this);
}

void TTkCustomComboEdit::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    // Only a TCustomAction carries these properties; any other action leaves the edit as it is.
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    // The action list's images are taken only when the list has some, and with CheckDefaults only
    // while the edit has no image list yet.
    if (action->ActionList() != nullptr && action->ActionList()->Images != nullptr &&
        (!CheckDefaults || images_ == nullptr))
        SetImages(action->ActionList()->Images);
    if (!CheckDefaults || Enabled())
        SetEnabled(action->Enabled());
    if (!CheckDefaults || HelpContext() == 0)
        SetHelpContext(action->HelpContext());
    if (!CheckDefaults || Hint().empty())
        SetButtonHint(action->Hint());
    if (!CheckDefaults || imageIndex_ == -1)
        SetImageIndex(action->ImageIndex());
    if (!CheckDefaults || ClickKey == 0)
        ClickKey = action->ShortCut();
    if (!CheckDefaults || Visible())
        SetVisible(action->Visible());
    if (!CheckDefaults || !OnButtonClick)
        OnButtonClick = action->OnExecute;
}

bool TTkCustomComboEditActionLink::IsHintLinked() {
    return CustomAction() != nullptr && edit_->ButtonHint() == CustomAction()->Hint();
}

bool TTkCustomComboEditActionLink::IsImageIndexLinked() {
    return CustomAction() != nullptr && edit_->ImageIndex() == CustomAction()->ImageIndex();
}

bool TTkCustomComboEditActionLink::IsOnExecuteLinked() {
    // Compares the handlers themselves: linked only while the edit's button handler is still the
    // action's OnExecute.
    return Action() != nullptr && edit_->OnButtonClick == Action()->OnExecute;
}

bool TTkCustomComboEditActionLink::IsShortCutLinked() {
    return CustomAction() != nullptr && edit_->ClickKey == CustomAction()->ShortCut();
}

void TTkCustomComboEditActionLink::SetHint(const std::string& Value) {
    if (IsHintLinked())
        edit_->SetButtonHint(Value);
}

void TTkCustomComboEditActionLink::SetImageIndex(int Value) {
    if (IsImageIndexLinked())
        edit_->SetImageIndex(Value);
}

void TTkCustomComboEditActionLink::SetOnExecute(TNotifyEvent Value) {
    if (IsOnExecuteLinked())
        edit_->OnButtonClick = Value;
}

void TTkCustomComboEditActionLink::SetShortCut(TShortCut Value) {
    if (IsShortCutLinked())
        edit_->ClickKey = Value;
}
