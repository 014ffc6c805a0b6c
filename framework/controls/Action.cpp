/*
 * Keeps actions and their links, and the action lists that hold them, pointing at each other. Each
 * action keeps a vector of its links and each link keeps a back pointer to its action. A contained
 * action edits its list's vector directly, so the list and the action's actionList_ always change
 * together. Custom-action setters pass a new value to every TActionLink, then store it and fire
 * Change. Destruction clears back pointers on both sides, so neither side later calls into a freed
 * object.
 */
#include "framework/controls/Action.h"

#include <algorithm>

#include "framework/core/Exceptions.h"

// --- TBasicAction ---

TBasicAction::~TBasicAction() {
    // A link destroyed after this action sees a null action_, so its destructor does not call
    // UnRegisterChanges on the freed action.
    for (TBasicActionLink* link : clients_)
        link->action_ = nullptr;
}

// Each link is popped before its OnChange runs, and back() is read afresh on every pass. A handler
// that unregisters other links or frees itself therefore cannot leave the loop on a stale entry.
void TBasicAction::BeforeDestruction() {
    // The clients drop their links while the action is still whole.
    while (!clients_.empty()) {
        TBasicActionLink* link = clients_.back();
        clients_.pop_back();
        link->action_ = nullptr;
        if (link->OnChange)
            link->OnChange(this);
    }
    TComponent::BeforeDestruction();
}

// True only when a handler ran; an unassigned OnExecute reports false.
bool TBasicAction::Execute() {
    if (!OnExecute)
        return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate)
        return false;
    OnUpdate(this);
    return true;
}

// The links get the handler before it is stored here, and Change fires last.
void TBasicAction::SetOnExecute(TNotifyEvent Value) {
    for (TBasicActionLink* link : Clients())
        link->SetOnExecute(Value);
    OnExecute = Value;
    Change();
}

// A link already in the list is not added twice. Detaching the link from a previous action is left
// to TBasicActionLink::SetAction, which unregisters first.
void TBasicAction::RegisterChanges(TBasicActionLink* Link) {
    if (std::find(clients_.begin(), clients_.end(), Link) == clients_.end())
        clients_.push_back(Link);
    Link->action_ = this;
}

// The back pointer is cleared only if it still names this action, so unregistering from a stale
// action never detaches a link from its current one.
void TBasicAction::UnRegisterChanges(TBasicActionLink* Link) {
    std::erase(clients_, Link);
    if (Link->action_ == this)
        Link->action_ = nullptr;
}

void TBasicAction::Change() {
    if (OnChange)
        OnChange(this);
}

// --- TContainedAction ---

void TContainedAction::BeforeDestruction() {
    // Leaving the list first removes this action from the list's vector while both objects are
    // still whole.
    SetActionList(nullptr);
    TBasicAction::BeforeDestruction();
}

// The same list is a no-op; otherwise the action would be pushed into the list's vector a second
// time.
void TContainedAction::SetActionList(TActionList* Value) {
    if (actionList_ == Value)
        return;
    if (actionList_ != nullptr)
        std::erase(actionList_->actions_, this);
    actionList_ = Value;
    if (Value != nullptr)
        Value->actions_.push_back(this);
}

int TContainedAction::Index() const {
    if (actionList_ == nullptr)
        return -1;
    const auto& list = actionList_->actions_;
    return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
}

// The index is clamped after removal. For example, in a list of three with this action at 0,
// SetIndex(5) erases it (size 2), clamps to 2 and appends it. A negative index moves it to the
// front.
void TContainedAction::SetIndex(int Value) {
    if (actionList_ == nullptr)
        return;
    auto& list = actionList_->actions_;
    std::erase(list, this);
    const int pos = std::clamp(Value, 0, static_cast<int>(list.size()));
    list.insert(list.begin() + pos, this);
}

// --- TCustomAction ---

bool TCustomAction::Execute() {
    // A disabled action reports false and its handler does not run.
    if (!enabled_)
        return false;
    return TContainedAction::Execute();
}

namespace {

// Tells every link of a custom action about a new value, then stores it:
// the links compare the client's state with the old value to know whether
// the property is still linked.
template <class V, class F>
void Propagate(const std::vector<TBasicActionLink*>& clients, F apply) {
    // Links that are not TActionLink get nothing.
    for (TBasicActionLink* link : clients)
        if (auto* l = dynamic_cast<TActionLink*>(link))
            apply(l);
}

}  // namespace

void TCustomAction::SetCaption(const std::string& Value) {
    if (Value == caption_)
        return;
    Propagate<std::string>(Clients(), [&](TActionLink* l) { l->SetCaption(Value); });
    caption_ = Value;
    Change();
}

void TCustomAction::SetChecked(bool Value) {
    if (Value == checked_)
        return;
    Propagate<bool>(Clients(), [&](TActionLink* l) { l->SetChecked(Value); });
    checked_ = Value;
    // Checking an action whose group is above 0 unchecks every other action of the same list with
    // the same group, like radio buttons. Each recursive call returns at once if that action is
    // already unchecked. Unchecking never checks another action.
    if (Value && groupIndex_ > 0 && ActionList() != nullptr)
        for (int i = 0; i < ActionList()->ActionCount(); ++i)
            if (auto* other = dynamic_cast<TCustomAction*>(ActionList()->Actions(i));
                other != nullptr && other != this && other->groupIndex_ == groupIndex_)
                other->SetChecked(false);
    Change();
}

void TCustomAction::SetEnabled(bool Value) {
    if (Value == enabled_)
        return;
    Propagate<bool>(Clients(), [&](TActionLink* l) { l->SetEnabled(Value); });
    enabled_ = Value;
    Change();
}

void TCustomAction::SetVisible(bool Value) {
    if (Value == visible_)
        return;
    Propagate<bool>(Clients(), [&](TActionLink* l) { l->SetVisible(Value); });
    visible_ = Value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut Value) {
    if (Value == shortCut_)
        return;
    Propagate<TShortCut>(Clients(), [&](TActionLink* l) { l->SetShortCut(Value); });
    shortCut_ = Value;
    Change();
}

void TCustomAction::SetHint(const std::string& Value) {
    if (Value == hint_)
        return;
    Propagate<std::string>(Clients(), [&](TActionLink* l) { l->SetHint(Value); });
    hint_ = Value;
    Change();
}

void TCustomAction::SetImageIndex(int Value) {
    if (Value == imageIndex_)
        return;
    Propagate<int>(Clients(), [&](TActionLink* l) { l->SetImageIndex(Value); });
    imageIndex_ = Value;
    Change();
}

void TCustomAction::SetHelpContext(int Value) {
    if (Value == helpContext_)
        return;
    Propagate<int>(Clients(), [&](TActionLink* l) { l->SetHelpContext(Value); });
    helpContext_ = Value;
    Change();
}

void TCustomAction::SetGroupIndex(int Value) {
    if (Value == groupIndex_)
        return;
    // The group is not passed to links. Changing it does not uncheck actions that are already
    // checked.
    groupIndex_ = Value;
    Change();
}

// --- TActionList ---

void TActionList::BeforeDestruction() {
    // Each action's actionList_ is cleared first, so a later SetActionList(nullptr) does not erase
    // from this list's freed vector.
    for (TContainedAction* a : actions_)
        a->actionList_ = nullptr;
    actions_.clear();
    TComponent::BeforeDestruction();
}

TContainedAction* TActionList::Actions(int Index) const {
    if (Index < 0 || Index >= ActionCount())
        throw EListError::IndexOutOfBounds(Index);
    return actions_[static_cast<size_t>(Index)];
}

// Only custom actions take part, and a zero shortcut never matches. A match that is disabled after
// its Update is skipped, and the search goes on to later actions. The first match still enabled
// runs, and the answer is true.
bool TActionList::IsShortCut(TShortCut ShortCut) {
    if (ShortCut == 0)
        return false;
    // An OnUpdate handler may change the list: index it afresh each time.
    for (size_t i = 0; i < actions_.size(); ++i) {
        auto* action = dynamic_cast<TCustomAction*>(actions_[i]);
        if (action == nullptr || action->ShortCut() != ShortCut)
            continue;
        action->Update();
        // The update may have freed the action or its list (with their form): then no action
        // of it runs.
        if (i >= actions_.size() || actions_[i] != action || !action->Enabled())
            continue;
        action->Execute();
        return true;
    }
    return false;
}

// --- links ---

TBasicActionLink::~TBasicActionLink() {
    if (action_ != nullptr)
        action_->UnRegisterChanges(this);
}

// An old action is left first. RegisterChanges then sets action_; with a null Value, the back
// pointer stays cleared by UnRegisterChanges.
void TBasicActionLink::SetAction(TBasicAction* Value) {
    if (Value == action_)
        return;
    if (action_ != nullptr)
        action_->UnRegisterChanges(this);
    if (Value != nullptr)
        Value->RegisterChanges(this);
}

bool TBasicActionLink::Execute(TComponent*) { return action_ != nullptr && action_->Execute(); }

bool TBasicActionLink::Update() { return action_ != nullptr && action_->Update(); }

TCustomAction* TActionLink::CustomAction() const { return dynamic_cast<TCustomAction*>(Action()); }

// Every Is*Linked answer is true whenever the link's action is a TCustomAction, whatever the
// property.
bool TActionLink::IsCaptionLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return CustomAction() != nullptr; }
bool TActionLink::IsVisibleLinked() { return CustomAction() != nullptr; }
