/*
 * Tests of TComponent ownership, notification, naming and loading. Each test builds trees of probe
 * components, then frees, moves or renames them and compares the shared log and each probe's list
 * of heard removals with expected sequences. The fixture empties gLog and installs a reporter that
 * counts exceptions before each test, and restores the previous reporter afterwards. TProbe writes
 * its destruction phases and Loaded calls to gLog, so a test's expected vector fixes both which
 * steps ran and their order.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/core/Component.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"

namespace {

// What happened, in order, across all probes of a test.
std::vector<std::string> gLog;

// A component that logs its life cycle and the notifications it hears, and
// clears its reference to a peer when that peer is removed.
class TProbe : public TComponent {
    FW_CLASS(TProbe, TComponent)
public:
    explicit TProbe(TComponent* AOwner) : TComponent(AOwner) {}
    // Logged as "~Name" so tests can check that destructors run only after every "before" entry of
    // the same Free.
    ~TProbe() override { gLog.push_back("~" + Name()); }

    // A reference the probe drops when it hears this component removed; tests read it back to
    // prove the notification arrived.
    TComponent* Peer = nullptr;
    // One "Class:Name:state" entry per opRemove of another component: "destroying" when the
    // removal comes from freeing, "alive" when it comes from RemoveComponent.
    std::vector<std::string> Heard;

    void Notification(TComponent* AComponent, TOperation Operation) override {
        // The probe's own removal is skipped, so Heard holds only other components.
        if (Operation == opRemove && AComponent != this) {
            // The dying component is still whole: its final class answers.
            Heard.push_back(AComponent->ClassName() + ":" + AComponent->Name() + ":" +
                            (AComponent->ComponentState().Contains(csDestroying) ? "destroying"
                                                                                : "alive"));
            if (AComponent == Peer)
                Peer = nullptr;
        }
        // Forwarded so the base class still handles every notification after the probe has
        // recorded it.
        TComponent::Notification(AComponent, Operation);
    }

    void BeforeDestruction() override {
        gLog.push_back("before " + Name());
        TComponent::BeforeDestruction();
    }

protected:
    void Loaded() override {
        // The "+L" and "+R" suffixes show whether csLoading and csReading were still set when
        // Loaded ran. The loading test expects "+L" alone.
        gLog.push_back("loaded " + Name() + (ComponentState().Contains(csLoading) ? "+L" : "") +
                       (ComponentState().Contains(csReading) ? "+R" : ""));
        TComponent::Loaded();
    }
};

// The name is set after creation, so SetName's identifier and sibling-uniqueness checks apply to
// it.
TProbe* MakeProbe(TComponent* owner, const std::string& name) {
    auto* p = Create<TProbe>(owner);
    p->SetName(name);
    return p;
}

class ComponentTest : public ::testing::Test {
protected:
    void SetUp() override {
        gLog.clear();
        gReports = 0;
        // The previous reporter is kept so TearDown can restore it. CountReport lets a test check
        // how many failures destruction reported.
        previous_ = SetExceptionReporter(&CountReport);
    }
    void TearDown() override { SetExceptionReporter(previous_); }

    static void CountReport(TObject*, std::exception_ptr) noexcept { ++gReports; }
    // Inline static so the static CountReport can reach it without an instance. SetUp resets it
    // for each test.
    static inline int gReports = 0;

private:
    TExceptionReporter previous_ = nullptr;
};

TEST_F(ComponentTest, OwnerFreesItsComponentsLastCreatedFirstBeforeItsOwnDestructor) {
    auto* form = MakeProbe(nullptr, "Form");
    MakeProbe(form, "A");
    auto* b = MakeProbe(form, "B");
    MakeProbe(b, "B1");
    MakeProbe(form, "C");
    // B1 is owned by B, so the form counts only A, B and C.
    ASSERT_EQ(form->ComponentCount(), 3);

    form->Free();
    // A Free is a call of the library: every component leaves (its BeforeDestruction) while the
    // call runs, and the destructors follow once it has ended, in the order of freeing, so an
    // owned component's before its owner's.
    std::vector<std::string> expected = {"before Form", "before C", "before B", "before B1",
                                         "before A",    "~C",       "~B1",      "~B",
                                         "~A",          "~Form"};
    EXPECT_EQ(gLog, expected);
}

TEST_F(ComponentTest, RemovalReachesSiblingsAndSubscribersWhileTheComponentIsWhole) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* menu = MakeProbe(form, "Menu");
    auto* button = MakeProbe(form, "Button");
    auto* otherForm = MakeProbe(nullptr, "Other");
    auto* outsider = MakeProbe(otherForm, "Outsider");
    button->Peer = menu;
    outsider->Peer = menu;
    // Outsider is not menu's sibling, so it hears menu's removal only through this subscription.
    menu->FreeNotification(outsider);

    menu->Free();
    EXPECT_EQ(button->Peer, nullptr);
    EXPECT_EQ(outsider->Peer, nullptr);
    EXPECT_EQ(button->Heard, std::vector<std::string>{"TProbe:Menu:destroying"});
    EXPECT_EQ(outsider->Heard, std::vector<std::string>{"TProbe:Menu:destroying"});
    // The owner is notified as well, and the freed component leaves its list, leaving Button
    // alone.
    EXPECT_EQ(form->Heard, std::vector<std::string>{"TProbe:Menu:destroying"});
    EXPECT_EQ(form->ComponentCount(), 1);

    otherForm->Free();
    form->Free();
}

TEST_F(ComponentTest, FreeNotificationIsMutualAndRemovable) {
    auto* a = MakeProbe(nullptr, "A");
    auto* b = MakeProbe(nullptr, "B");
    auto* c = MakeProbe(nullptr, "C");
    a->FreeNotification(b);
    a->FreeNotification(c);
    // Unsubscribing c means it hears nothing when a is later freed.
    a->RemoveFreeNotification(c);

    // b goes first: a must forget it, or a's later free would touch a dead b.
    b->Free();
    // Only a subscribed, yet a heard b's removal, which shows the link works in both directions.
    EXPECT_EQ(a->Heard, std::vector<std::string>{"TProbe:B:destroying"});
    a->Free();
    EXPECT_TRUE(c->Heard.empty());
    c->Free();
}

TEST_F(ComponentTest, DeleteWithoutFreeStillLeavesTheOwnerAndNotifies) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* a = MakeProbe(form, "A");
    auto* b = MakeProbe(form, "B");
    b->Peer = a;
    // A plain delete instead of Free; the test expects the same detaching from the owner and the
    // same notification to siblings.
    delete a;
    EXPECT_EQ(b->Peer, nullptr);
    EXPECT_EQ(form->ComponentCount(), 1);
    form->Free();
}

// A notification handler that frees another sibling must not derail the
// owner's walk over its list.
class TGreedy : public TComponent {
    FW_CLASS(TGreedy, TComponent)
public:
    using TComponent::TComponent;
    TComponent* Victim = nullptr;
    void Notification(TComponent* AComponent, TOperation Operation) override {
        // Skipping the component already being removed, and clearing Victim before freeing, stops
        // the victim's own removal from re-entering this branch.
        if (Operation == opRemove && Victim != nullptr && AComponent != Victim) {
            TComponent* v = Victim;
            Victim = nullptr;
            v->Free();
        }
        TComponent::Notification(AComponent, Operation);
    }
};

TEST_F(ComponentTest, HandlersThatFreeSiblingsDuringNotificationAreSafe) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* greedy = Create<TGreedy>(form);
    auto* victim = MakeProbe(form, "Victim");
    MakeProbe(form, "Last");
    greedy->Victim = victim;
    // Freeing Last notifies the siblings. Greedy's handler then frees Victim, shrinking the
    // owner's list in the middle of that walk, and only Greedy should remain.
    form->Components(2)->Free();  // "Last"
    EXPECT_EQ(form->ComponentCount(), 1);
    EXPECT_EQ(form->Components(0), greedy);
    form->Free();
}

class TFailing : public TComponent {
    FW_CLASS(TFailing, TComponent)
public:
    using TComponent::TComponent;
    void BeforeDestruction() override {
        TComponent::BeforeDestruction();
        // Throws after the base call, so the base's own destruction step has already run.
        throw EInvalidOperation("teardown failed");
    }
};

TEST_F(ComponentTest, FailuresDuringDestructionAreReportedAndTheRestGoesOn) {
    auto* form = MakeProbe(nullptr, "Form");
    MakeProbe(form, "A");
    Create<TFailing>(form);
    MakeProbe(form, "C");
    form->Free();
    // One report for the one failing component. TFailing logs nothing, and its siblings and owner
    // are still destroyed in the usual order.
    EXPECT_EQ(gReports, 1);
    std::vector<std::string> expected = {"before Form", "before C", "before A", "~C", "~A", "~Form"};
    EXPECT_EQ(gLog, expected);
}

// Two-phase construction: the hook runs after the most-derived constructor,
// so an override reaches the final class with its members initialised.
class TTwoPhaseBase : public TComponent {
    FW_CLASS(TTwoPhaseBase, TComponent)
public:
    // Inside the base constructor the derived part does not yet exist, so this virtual call
    // reaches the base version.
    explicit TTwoPhaseBase(TComponent* AOwner) : TComponent(AOwner) { CreationHook(); }
    std::vector<std::string> Calls;
    void AfterConstruction() override {
        TComponent::AfterConstruction();
        // Runs after the most-derived constructor, so the override sees style_ set.
        CreationHook();
    }
    void BeforeDestruction() override {
        // Called before the base step, while the derived member is still alive.
        DestructionHook();
        TComponent::BeforeDestruction();
    }
    virtual void CreationHook() { Calls.push_back("base hook"); }
    virtual void DestructionHook() { gLog.push_back("base destruction hook"); }
};

class TTwoPhaseDerived : public TTwoPhaseBase {
    FW_CLASS(TTwoPhaseDerived, TTwoPhaseBase)
public:
    explicit TTwoPhaseDerived(TComponent* AOwner) : TTwoPhaseBase(AOwner), style_("derived") {}
    ~TTwoPhaseDerived() override { gLog.push_back("~derived"); }
    void CreationHook() override { Calls.push_back("derived hook sees " + style_); }
    void DestructionHook() override { gLog.push_back("derived destruction hook sees " + style_); }

private:
    std::string style_;
};

TEST_F(ComponentTest, TwoPhaseConstructionAndDestructionReachTheDerivedOverride) {
    TComponentClass cls = TComponentClass::Of<TTwoPhaseDerived>();
    // The static_cast holds because the class reference was made of TTwoPhaseDerived.
    auto* obj = static_cast<TTwoPhaseDerived*>(cls.Create(nullptr));
    // The call inside the base constructor reached the base version; the one
    // after construction reached the override with its member set.
    EXPECT_EQ(obj->Calls, (std::vector<std::string>{"base hook", "derived hook sees derived"}));
    obj->Free();
    EXPECT_EQ(gLog, (std::vector<std::string>{"derived destruction hook sees derived", "~derived"}));
}

TEST_F(ComponentTest, ClassReferenceCreatesInsideTheOwner) {
    auto* form = MakeProbe(nullptr, "Form");
    TComponentClass cls(TProbe::StaticClass());
    TComponent* made = cls.Create(form);
    EXPECT_EQ(made->ClassName(), "TProbe");
    EXPECT_EQ(made->Owner(), form);
    EXPECT_EQ(made->ComponentIndex(), 0);
    // A non-component class is refused with EInvalidCast, and an empty class reference throws when
    // asked to create.
    EXPECT_THROW(TComponentClass{TPersistent::StaticClass()}, EInvalidCast);
    EXPECT_THROW(TComponentClass().Create(form), EInvalidOperation);
    form->Free();
}

TEST_F(ComponentTest, NamesAreIdentifiersUniqueWithinOneOwner) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* a = MakeProbe(form, "Button1");
    // An empty name is accepted, and FindComponent("") below returns nullptr rather than matching
    // it.
    auto* b = MakeProbe(form, "");
    struct Case {
        const char* name;
        bool valid;
    };
    // Valid names start with a letter or underscore and go on with letters, digits or underscores;
    // the empty name is also valid.
    const Case cases[] = {{"Edit1", true},  {"_x", true},   {"", true},     {"1Edit", false},
                          {"Edit 1", false}, {"Ed-it", false}, {"Edit.1", false}};
    for (const Case& c : cases) {
        if (c.valid) {
            EXPECT_NO_THROW(b->SetName(c.name)) << c.name;
        } else {
            EXPECT_THROW(b->SetName(c.name), EComponentError) << c.name;
        }
    }
    // Reset to empty before the duplicate checks, so the loop's last valid name doesn't interfere.
    b->SetName("");
    EXPECT_THROW(b->SetName("Button1"), EComponentError);
    // Sibling names are compared without regard to case.
    EXPECT_THROW(b->SetName("BUTTON1"), EComponentError);
    EXPECT_NO_THROW(a->SetName("BUTTON1"));  // the component's own name in another case
    // FindComponent is case-insensitive as well.
    EXPECT_EQ(form->FindComponent("button1"), a);
    EXPECT_EQ(form->FindComponent(""), nullptr);

    // The same name under another owner is fine; moving it here is not.
    auto* other = MakeProbe(nullptr, "Other");
    auto* twin = MakeProbe(other, "Button1");
    // The clash is refused and twin stays with its old owner.
    EXPECT_THROW(form->InsertComponent(twin), EComponentError);
    EXPECT_EQ(twin->Owner(), other);
    other->Free();
    form->Free();
}

TEST_F(ComponentTest, InsertRemoveAndIndex) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* a = MakeProbe(form, "A");
    auto* b = MakeProbe(form, "B");
    auto* c = MakeProbe(form, "C");
    c->SetComponentIndex(0);
    EXPECT_EQ(form->Components(0), c);
    // An index past the end moves A to the last slot rather than throwing.
    a->SetComponentIndex(99);
    EXPECT_EQ(form->Components(2), a);
    EXPECT_EQ(b->ComponentIndex(), 1);

    try {
        form->Components(3);
        FAIL();
    } catch (const EListError& e) {
        // The message carries the bad index.
        EXPECT_EQ(e.Message(), "List index out of bounds (3)");
    }
    EXPECT_THROW(form->Components(-1), EListError);

    form->RemoveComponent(b);
    EXPECT_EQ(b->Owner(), nullptr);
    EXPECT_EQ(b->ComponentIndex(), -1);
    EXPECT_EQ(form->ComponentCount(), 2);
    // RemoveComponent notifies siblings while B stays alive, hence "alive".
    EXPECT_TRUE(a->Heard == std::vector<std::string>{"TProbe:B:alive"});

    // No cycles in ownership.
    form->InsertComponent(b);
    // B is owned by form, so letting B own form would make a cycle; owning itself is refused too.
    EXPECT_THROW(b->InsertComponent(form), EComponentError);
    EXPECT_THROW(b->InsertComponent(b), EComponentError);

    auto* other = MakeProbe(nullptr, "Other");
    // Inserting into another owner takes A out of the form first.
    other->InsertComponent(a);
    EXPECT_EQ(a->Owner(), other);
    EXPECT_EQ(form->FindComponent("A"), nullptr);
    other->Free();
    form->Free();
}

TEST_F(ComponentTest, CodeBuiltLoadingRunsLoadedInCreationOrder) {
    auto* form = MakeProbe(nullptr, "Form");
    form->BeginLoading();
    auto* a = MakeProbe(form, "A");
    auto* panel = MakeProbe(form, "Panel");
    MakeProbe(panel, "Inner");
    // Gone is freed before EndLoading, so Loaded never runs for it.
    auto* gone = MakeProbe(form, "Gone");
    EXPECT_TRUE(a->ComponentState().Contains(csLoading));
    EXPECT_TRUE(a->ComponentState().Contains(csReading));
    EXPECT_FALSE(a->ComponentState().Contains(csDesigning));
    gone->Free();
    // Cleared so Gone's destruction entries are not compared.
    gLog.clear();
    form->EndLoading();
    // Creation order, with Inner after its owner Panel. csLoading is still set and csReading
    // already cleared when each Loaded runs.
    std::vector<std::string> expected = {"loaded Form+L", "loaded A+L", "loaded Panel+L",
                                         "loaded Inner+L"};
    EXPECT_EQ(gLog, expected);
    EXPECT_TRUE(form->ComponentState().Empty());
    EXPECT_TRUE(a->ComponentState().Empty());

    // Components made after loading are not loading.
    EXPECT_TRUE(MakeProbe(form, "Late")->ComponentState().Empty());
    form->Free();
}

class TBadLoad : public TComponent {
    FW_CLASS(TBadLoad, TComponent)
public:
    using TComponent::TComponent;

protected:
    // Throws without calling the base Loaded.
    void Loaded() override { throw EInvalidOperation("cannot load"); }
};

TEST_F(ComponentTest, AFailingLoadedReleasesTheOthersFromLoading) {
    auto* form = MakeProbe(nullptr, "Form");
    form->BeginLoading();
    Create<TBadLoad>(form);
    auto* after = MakeProbe(form, "After");
    // The exception escapes EndLoading, yet both After and the form are released from csLoading.
    EXPECT_THROW(form->EndLoading(), EInvalidOperation);
    EXPECT_FALSE(after->ComponentState().Contains(csLoading));
    EXPECT_FALSE(form->ComponentState().Contains(csLoading));
    form->Free();
}

TEST_F(ComponentTest, FreeingTheRootWhileLoadingIsSafe) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* outside = MakeProbe(nullptr, "Outside");
    form->BeginLoading();
    auto* child = MakeProbe(form, "Child");
    // Child leaves the loading root while it still has csLoading set.
    outside->InsertComponent(child);
    form->Free();
    // Freeing the root still clears loading on a component it no longer owns.
    EXPECT_FALSE(child->ComponentState().Contains(csLoading));
    outside->Free();
}

TEST_F(ComponentTest, NamePathIsTheNameAndTheOwnerIsTheOwningComponent) {
    auto* form = MakeProbe(nullptr, "Form");
    auto* a = MakeProbe(form, "A");
    // The name path is the bare name, not qualified by the owner.
    EXPECT_EQ(a->GetNamePath(), "A");
    EXPECT_EQ(a->GetOwner(), form);
    form->Free();
}

}  // namespace
