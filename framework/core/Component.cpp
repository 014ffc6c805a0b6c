/*
 * Keeps each component's ownership tree, its two-way free-notification links and the loading state
 * shared by a tree being loaded. Teardown, reached once from BeforeDestruction or the destructor,
 * marks the subtree destroying, leaves any load, tells its subscribers, frees its owned components
 * from the back and at last tells its owner. InsertComponent sets owner_ and, while the owner
 * loads, adds the child to the root's loaded_ list, which EndLoading walks to call Loaded on each
 * entry. Handler calls are wrapped in CallReporting with the component they concern.
 */
#include "framework/core/Component.h"

#include <algorithm>

#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/core/TypInfo.h"

namespace {

// An ASCII letter or underscore first, then letters, digits or underscores: "_x9" passes, "" and
// "1a" fail.
bool IsIdentifier(const std::string& s) {
    auto letter = [](char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    if (s.empty() || !letter(s[0]))
        return false;
    return std::all_of(s.begin() + 1, s.end(), [&](char c) { return letter(c) || digit(c); });
}

// Case-insensitive for ASCII only: lower-case letters are shifted by 32 to upper case, so
// "Button1" matches "BUTTON1"; other bytes must be equal, and different lengths never match.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return true;
}

// Removes every occurrence of c; nothing when it is absent.
void Erase(std::vector<TComponent*>& list, TComponent* c) noexcept {
    list.erase(std::remove(list.begin(), list.end(), c), list.end());
}

}  // namespace

TComponent::TComponent(TComponent* AOwner) {
    // A handler may free its component, the form that holds it or another one while the library
    // still runs code of theirs (a window procedure, a menu's loop): the component leaves what
    // holds it at once (BeforeDestruction), and its memory stays until that call has ended.
    AliveSlot().EndAfterCalls();
    // The name is still empty here, so ValidateName accepts it; a name set later is checked
    // against this owner by SetName.
    if (AOwner != nullptr)
        AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
    // tornDown_ makes this a no-op after Free has already run BeforeDestruction.
    Teardown();
}

void TComponent::BeforeDestruction() {
    Teardown();
}

void TComponent::Teardown() noexcept {
    if (tornDown_)
        return;
    // Set before any handler runs, so a handler that frees this component again finds the teardown
    // begun and returns.
    tornDown_ = true;
    Destroying();
    LeaveLoading();
    // Subscribers first: they hold references from outside the owner's tree.
    while (!freeNotifies_.empty()) {
        // Unlinked on both sides before the handler runs, so the list shrinks on each turn even
        // when the handler removes links itself.
        TComponent* subscriber = freeNotifies_.back();
        freeNotifies_.pop_back();
        Erase(subscriber->freeNotifies_, this);
        CallReporting(this, [&] { subscriber->Notification(this, opRemove); });
    }
    // Owned components go before the owner is told, so the owner hears of this component only
    // after its subtree is gone.
    DestroyComponents();
    if (owner_ != nullptr) {
        TComponent* owner = owner_;
        CallReporting(this, [&] { owner->Notification(this, opRemove); });
        // The owner was notified while this component was still in its list; only then is it taken
        // out.
        ForgetInOwner();
    }
}

// Unlinks without notifying: callers send opRemove first.
void TComponent::ForgetInOwner() noexcept {
    if (owner_ == nullptr)
        return;
    Erase(owner_->components_, this);
    owner_ = nullptr;
}

void TComponent::Destroying() noexcept {
    // Stops the walk at a subtree that is already marked.
    if (state_.Contains(csDestroying))
        return;
    state_.Include(csDestroying);
    for (TComponent* c : components_)
        c->Destroying();
}

void TComponent::DestroyComponents() noexcept {
    while (!components_.empty()) {
        // Taken from the back, so the last inserted is freed first.
        TComponent* c = components_.back();
        c->Free();
        // A component whose teardown was already done (or failed before it
        // left the list) must not be freed twice.
        if (!components_.empty() && components_.back() == c)
            components_.pop_back();
    }
}

TComponent* TComponent::Components(int index) const {
    // Valid indexes are 0 to ComponentCount() - 1.
    if (index < 0 || index >= ComponentCount())
        throw EListError::IndexOutOfBounds(index);
    return components_[static_cast<std::size_t>(index)];
}

int TComponent::ComponentIndex() const noexcept {
    if (owner_ == nullptr)
        return -1;
    auto& list = owner_->components_;
    auto it = std::find(list.begin(), list.end(), this);
    return it == list.end() ? -1 : static_cast<int>(it - list.begin());
}

// Example: list A, B, C with this = A and index 5: clamped to 2, erasing gives B, C and inserting
// gives B, C, A; a negative index moves it to the front. Without an owner nothing happens.
void TComponent::SetComponentIndex(int index) {
    int current = ComponentIndex();
    if (current < 0)
        return;
    auto& list = owner_->components_;
    int last = static_cast<int>(list.size()) - 1;
    index = std::clamp(index, 0, last);
    if (index == current)
        return;
    list.erase(list.begin() + current);
    list.insert(list.begin() + index, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
    // Already owned here: no check and no second opInsert.
    if (AComponent == nullptr || AComponent->owner_ == this)
        return;
    // Walks this and its owners: with A owning B, B->InsertComponent(A) finds A in the chain and
    // throws instead of making a cycle.
    for (const TComponent* c = this; c != nullptr; c = c->owner_) {
        if (c == AComponent)
            throw EComponentError("A component cannot own itself");
    }
    // Checked before it leaves its old owner, so a name clash leaves it where it was.
    ValidateName(AComponent->name_, this);
    if (AComponent->owner_ != nullptr)
        AComponent->owner_->RemoveComponent(AComponent);
    components_.push_back(AComponent);
    AComponent->owner_ = this;
    // A component already in some load keeps that load's root; a loading owner that is itself a
    // child hands on its own root.
    if (state_.Contains(csLoading) && AComponent->loadingRoot_ == nullptr) {
        TComponent* root = loadingRoot_ != nullptr ? loadingRoot_ : this;
        AComponent->state_ |= TComponentState{csLoading, csReading};
        AComponent->loadingRoot_ = root;
        root->loaded_.push_back(AComponent);
    }
    Notification(AComponent, opInsert);
}

// Does not free AComponent; it only loses its owner.
void TComponent::RemoveComponent(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent->owner_ != this)
        return;
    CallReporting(this, [&] { Notification(AComponent, opRemove); });
    AComponent->ForgetInOwner();
}

TComponent* TComponent::FindComponent(std::string_view AName) const {
    // An empty name never matches, so unnamed components are never found; only direct components
    // are searched.
    if (AName.empty())
        return nullptr;
    for (TComponent* c : components_) {
        if (SameName(c->name_, AName))
            return c;
    }
    return nullptr;
}

void TComponent::ValidateName(const std::string& NewName, const TComponent* owner) const {
    // Empty names are always allowed, and any number of components may share one.
    if (NewName.empty())
        return;
    if (!IsIdentifier(NewName))
        throw EComponentError("'" + NewName + "' is not a valid component name");
    if (owner != nullptr) {
        TComponent* other = owner->FindComponent(NewName);
        // Letting other == this allows a case-only rename such as "Edit1" to "EDIT1", which
        // SameName finds as itself.
        if (other != nullptr && other != this)
            throw EComponentError("A component named " + NewName + " already exists");
    }
}

void TComponent::SetName(const std::string& NewName) {
    if (NewName == name_)
        return;
    ValidateName(NewName, owner_);
    name_ = NewName;
}

void TComponent::FreeNotification(TComponent* AComponent) {
    if (AComponent == nullptr || AComponent == this)
        return;
    // Components of the same owner are not linked: the owner's Notification already passes
    // opRemove to each component it holds.
    if (owner_ != nullptr && AComponent->owner_ == owner_)
        return;
    if (std::find(freeNotifies_.begin(), freeNotifies_.end(), AComponent) == freeNotifies_.end())
        freeNotifies_.push_back(AComponent);
    if (std::find(AComponent->freeNotifies_.begin(), AComponent->freeNotifies_.end(), this) ==
        AComponent->freeNotifies_.end())
        AComponent->freeNotifies_.push_back(this);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
    UnlinkFreeNotification(AComponent);
}

// Removes both directions of the link without notifying either side.
void TComponent::UnlinkFreeNotification(TComponent* AComponent) noexcept {
    if (AComponent == nullptr)
        return;
    Erase(freeNotifies_, AComponent);
    Erase(AComponent->freeNotifies_, this);
}

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove)
        UnlinkFreeNotification(AComponent);
    // Handlers may free or insert components: walk from the end and re-check
    // the bound after every call. Each component's failure is its own.
    for (int i = ComponentCount() - 1; i >= 0; --i) {
        // When handlers shortened the list past i, the walk goes on from its new end: with five
        // components, a handler at i = 4 that frees three leaves two, so i becomes 2 and the loop
        // goes on at 1.
        if (i >= ComponentCount()) {
            i = ComponentCount();
            continue;
        }
        TComponent* c = components_[static_cast<std::size_t>(i)];
        CallReporting(c, [&] { c->Notification(AComponent, Operation); });
    }
}

void TComponent::BeginLoading() {
    // A component that already loads, as root or as child, is left as it is.
    if (state_.Contains(csLoading))
        return;
    state_ |= TComponentState{csLoading, csReading};
    // It becomes its own root and the first entry of its list.
    loadingRoot_ = this;
    loaded_.assign(1, this);
}

void TComponent::EndLoading() {
    // Only the root ends a load; a child that was given its own BeginLoading call ends with its
    // root.
    if (loadingRoot_ != this)
        return;
    // csReading goes from all entries before any Loaded runs, so every Loaded sees the whole tree
    // read.
    for (TComponent* c : loaded_) {
        if (c != nullptr)
            c->state_.Exclude(csReading);
    }
    // Entries of components freed meanwhile are nulled by LeaveLoading; a
    // component inserted below one that still loads joins the end of the
    // list and is reached by the index loop.
    std::size_t i = 0;
    try {
        for (; i < loaded_.size(); ++i) {
            TComponent* c = loaded_[i];
            if (c == nullptr)
                continue;
            c->Loaded();
            // Loaded may free c, whose LeaveLoading nulls its entry; its fields are then not
            // touched.
            if (loaded_[i] != nullptr) {
                c->state_.Exclude(csLoading);
                // The root keeps loadingRoot_ until the list is done, so components inserted below
                // a child that still loads keep joining this list.
                if (c != this)
                    c->loadingRoot_ = nullptr;
            }
        }
    } catch (...) {
        // On failure no entry is left loading: every remaining one loses both flags and its root
        // before the exception goes on.
        for (TComponent* c : loaded_) {
            if (c != nullptr) {
                c->state_ -= TComponentState{csLoading, csReading};
                c->loadingRoot_ = nullptr;
            }
        }
        loaded_.clear();
        throw;
    }
    loaded_.clear();
    loadingRoot_ = nullptr;
    state_ -= TComponentState{csLoading, csReading};
}

void TComponent::LeaveLoading() noexcept {
    if (loadingRoot_ == nullptr)
        return;
    // A root that leaves releases all its entries; a child only nulls its own entries so
    // EndLoading skips them.
    if (loadingRoot_ == this) {
        for (TComponent* c : loaded_) {
            if (c != nullptr && c != this) {
                c->loadingRoot_ = nullptr;
                c->state_ -= TComponentState{csLoading, csReading};
            }
        }
        loaded_.clear();
    } else {
        auto& list = loadingRoot_->loaded_;
        std::replace(list.begin(), list.end(), this, static_cast<TComponent*>(nullptr));
    }
    loadingRoot_ = nullptr;
    state_ -= TComponentState{csLoading, csReading};
}

void TComponent::Loaded() {
    // EndLoading clears csLoading again after Loaded returns, so an override that skips this does
    // not leave it set.
    state_.Exclude(csLoading);
}

TPersistent* TComponent::GetOwner() const {
    return owner_;
}

std::string TComponent::GetNamePath() const {
    // Only the own name, not qualified by the owner's.
    return name_;
}

const TPropList& TComponent::PublishedProperties() {
    // Built once on first call, with the inherited properties first.
    static const TPropList list =
        TPropList(TInherited::PublishedProperties())
            .String("Name", &TComponent::Name, &TComponent::SetName)
            .Stored(false)
            .Integer("Tag", &TComponent::Tag, &TComponent::SetTag)
            .Default(0);
    return list;
}
