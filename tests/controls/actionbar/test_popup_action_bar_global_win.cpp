/*
 * Tests a popup action bar and an action main menu bar against real Windows menu loops. Keys and
 * mouse clicks come from helper threads while the test thread is blocked in Popup or pumping
 * messages. Popup tests log every handler call in a Recorder, and TearDown checks that
 * TMenuAction's live count is back to the value SetUp saw, so every menu action built for a
 * showing must be released. Callbacks queued with RunLater before Popup inspect the open popup,
 * free objects or end the menu from inside its loop. Menu bar tests attach a TActionMainMenuBar to
 * the form with SetForm and check the form's menu, drop-downs, commands and WindowProc.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#include "controls/actionbar/MenuAction.h"
#include "controls/actionbar/PopupActionBarEx_win.h"
#include "framework/actionbars/ActionMainMenuBar_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/graphics/Icon_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// Every handler call becomes one string in log, so a test compares the whole sequence at once:
// "click:" entries carry the menu item's caption, "run:" entries the action's caption.
struct Recorder : TObject {
    std::vector<std::string> log;
    void Popped(TObject*) { log.push_back("popup"); }
    void Clicked(TObject* s) { log.push_back("click:" + static_cast<TMenuItem*>(s)->Caption()); }
    void Executed(TObject* s) { log.push_back("run:" + static_cast<TCustomAction*>(s)->Caption()); }
    // A submenu item's click fills its submenu, as the desktop menus do.
    void Fill(TObject* s) {
        // The sender is cast without a check, so Fill must only be hooked to a TMenuItem's
        // OnClick.
        auto* item = static_cast<TMenuItem*>(s);
        log.push_back("fill");
        // Clearing first drops any earlier children, such as the test's "stale" item, so the
        // opened submenu holds only the fresh "Desktop 2".
        item->Clear();
        // The child gets the item's owner, so it is freed along with the other items when that
        // owner goes.
        auto* child = new TMenuItem(item->Owner());
        child->SetCaption("Desktop 2");
        child->OnClick = TNotifyEvent(this, &Recorder::Clicked);
        item->Add(child);
    }
};

// Presses and releases keys from inside this process (Alt alone, which the
// chord sender cannot send).
void Tap(WORD Key) {
    // Key down and key up go in one SendInput call, so nothing can be queued between them.
    INPUT in[2] = {};
    in[0].type = in[1].type = INPUT_KEYBOARD;
    in[0].ki.wVk = in[1].ki.wVk = Key;
    in[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, in, sizeof(INPUT));
}

// A 16 x 16 image list, owned by Owner, holding the system's warning icon.
TImageList* WarningImages(TComponent* Owner) {
    // Owned by Owner, so freeing that owner frees the list too.
    auto* images = Create<TImageList>(Owner);
    TIcon icon;
    icon.SetHandle(LoadIcon(nullptr, IDI_WARNING));
    // The size is set before AddIcon so the icon is stored at 16 x 16.
    images->SetWidth(16);
    images->SetHeight(16);
    images->AddIcon(&icon);
    return images;
}

// Each test gets a TPopupActionBarEx owned by the form and a Recorder; keys for the menu come from
// the keys thread.
class PopupActionBarTest : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // Taken before the menu exists: TearDown compares against it, so each showing must free
        // every menu action it made.
        live = TMenuAction::LiveCount();
        menu = Create<TPopupActionBarEx>(form);
        menu->SetName("TreePopupMenu");
    }
    // Items are owned by the form, not the menu, and log "click:" by default; tests null OnClick
    // afterwards for items that should run nothing. With no Parent the item goes on the top level.
    TMenuItem* Add(const std::string& Caption, TMenuItem* Parent = nullptr) {
        auto* item = Create<TMenuItem>(form);
        item->SetCaption(Caption);
        item->OnClick = TNotifyEvent(&r, &Recorder::Clicked);
        (Parent != nullptr ? Parent : menu->Items())->Add(item);
        return item;
    }
    // Keys pressed from another thread DelayMs after the menu shows (keys
    // sent earlier would reach the form instead). An arrow key is followed
    // until the menu's highlight has moved, so that a busy machine cannot
    // let the next key overtake it.
    void KeysLater(std::vector<std::string> Chords, DWORD DelayMs = 150) {
        // Only one keys thread can be pending: assigning to a still joinable std::thread calls
        // std::terminate, so a test joins keys before calling KeysLater again.
        keys = std::thread([Chords, DelayMs] {
            HWND shown = nullptr;
            // Waits up to 500 x 10 ms = 5 s for a visible menu window; if none shows, the keys are
            // still sent after the delay.
            for (int i = 0; i < 500; ++i) {
                shown = FindWindowA("#32768", nullptr);
                if (shown != nullptr && IsWindowVisible(shown))
                    break;
                Sleep(10);
            }
            Sleep(DelayMs);
            for (const auto& chord : Chords) {
                // With no menu window found, Highlighted gives -1 throughout, and the wait after
                // an arrow ends after 200 x 5 ms = 1 s.
                const int before = Highlighted(shown);
                winfarm::SendKeys(chord);
                // Only arrows move the highlight, so only they are waited on; Enter, Esc and Right
                // go straight on.
                if (chord == "Down" || chord == "Up")
                    for (int i = 0; i < 200 && Highlighted(shown) == before; ++i)
                        Sleep(5);
            }
        });
    }
    // The highlighted item of a shown menu window, -1 for none.
    static int Highlighted(HWND MenuWindow) {
        // IsWindow covers a menu window that was destroyed after the thread found it.
        if (MenuWindow == nullptr || !IsWindow(MenuWindow))
            return -1;
        // MN_GETHMENU asks the menu window for the HMENU it shows.
        auto menu = reinterpret_cast<HMENU>(SendMessageA(MenuWindow, MN_GETHMENU, 0, 0));
        const int count = menu != nullptr ? GetMenuItemCount(menu) : 0;
        for (int i = 0; i < count; ++i) {
            MENUITEMINFOA info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            // TRUE makes i a position, matching the value returned.
            if (GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info) &&
                (info.fState & MFS_HILITE) != 0)
                return i;
        }
        return -1;
    }
    void TearDown() override {
        // Joined before the base teardown so that no key arrives after the form is gone, and so
        // the thread is not destroyed while joinable.
        if (keys.joinable())
            keys.join();
        ControlsTest::TearDown();
        // The live count must match the value from SetUp, whatever the test did.
        EXPECT_EQ(TMenuAction::LiveCount(), live);
    }
    Recorder r;
    TPopupActionBarEx* menu = nullptr;
    int live = 0;
    std::thread keys;
};

// Four items, a separator among them; three Downs land on index 0, skip the line to index 2, then
// reach index 3, "Second", which Enter chooses.
TEST_F(PopupActionBarTest, OpensAtThePointInTheXPStyleAndRunsTheChosenItem) {
    ShowForm();
    menu->OnPopup = TNotifyEvent(&r, &Recorder::Popped);
    Add("First");
    Add("-");
    // With OnClick nulled, choosing this placeholder would log nothing.
    Add("<Please select an application>")->OnClick = nullptr;
    Add("Second");
    RECT window{};
    int actionsWhileOpen = -1;
    std::string style;
    // Runs 200 ms into the loop. If the popup is not built yet it returns early, so the sentinel
    // -1 and the empty style make the checks below fail.
    RunLater(200, [&] {
        TCustomActionPopupMenu* popup = menu->ActionPopup();
        if (popup == nullptr || popup->Handle() == nullptr)
            return;
        GetWindowRect(FindWindowA("#32768", nullptr), &window);
        actionsWhileOpen = TMenuAction::LiveCount() - live;
        style = popup->Style()->Name();
    });
    // The 300 ms delay lets the inspection at 200 ms run before the highlight starts moving.
    KeysLater({"Down", "Down", "Down", "Enter"}, 300);
    menu->Popup(150, 160);
    EXPECT_EQ(r.log, (std::vector<std::string>{"popup", "click:Second"}));
    EXPECT_EQ(window.left, 150);
    EXPECT_EQ(window.top, 160);
    EXPECT_EQ(actionsWhileOpen, 3) << "one per plain item, none for the line";
    EXPECT_EQ(style, "XP Style");
    // Once Popup returns, the popup, its menu actions and the manager's actions are all gone.
    EXPECT_EQ(menu->ActionPopup(), nullptr);
    EXPECT_EQ(TMenuAction::LiveCount(), live);
    EXPECT_EQ(menu->InternalManager()->ActionCount(), 0);
}

// Down highlights the placeholder and Enter chooses it, which runs nothing; the second showing is
// closed with Esc.
TEST_F(PopupActionBarTest, ItemWithoutHandlerAndEscapeRunNothing) {
    ShowForm();
    Add("<Please select an application>")->OnClick = nullptr;
    Add("Other");
    KeysLater({"Down", "Enter"});
    menu->Popup(150, 150);
    EXPECT_TRUE(r.log.empty());
    // Must be joined before KeysLater assigns a new thread.
    keys.join();
    KeysLater({"Down", "Esc"});
    menu->Popup(150, 150);
    EXPECT_TRUE(r.log.empty());
    EXPECT_FALSE(TPopupMenu::IsPopupActive());
}

TEST_F(PopupActionBarTest, SubmenuIsFilledByItsClickWhenItOpensAndLinkedActionsRun) {
    ShowForm();
    auto* action = Create<TAction>(form);
    action->SetCaption("Remove");
    action->OnExecute = TNotifyEvent(&r, &Recorder::Executed);
    // The caption is left empty; the "run:" entry gets its caption from the action.
    auto* linked = Add("");
    linked->SetAction(action);
    auto* moveTo = Add("Move To");
    moveTo->OnClick = TNotifyEvent(&r, &Recorder::Fill);
    Add("stale", moveTo);
    // Down, Down reach "Move To"; Right opens it, which calls Fill in place of "stale"; Enter
    // chooses "Desktop 2".
    KeysLater({"Down", "Down", "Right", "Enter"});
    menu->Popup(150, 150);
    EXPECT_EQ(r.log, (std::vector<std::string>{"fill", "click:Desktop 2"}));
    keys.join();
    r.log.clear();
    // Down reaches the linked item; Enter runs the action, and the only entry logged is
    // "run:Remove".
    KeysLater({"Down", "Enter"});
    menu->Popup(150, 150);
    EXPECT_EQ(r.log, (std::vector<std::string>{"run:Remove"}));
}

TEST_F(PopupActionBarTest, AHundredShowingsLeaveNoMenuActionBehind) {
    ShowForm();
    for (int i = 0; i < 4; ++i)
        Add("Desktop " + std::to_string(i + 1));
    auto* sub = Add("Move To");
    Add("Inner", sub);
    int opened = 0;
    // Each showing is closed by EndMenu 10 ms into its loop; the ASSERT stops at the first showing
    // that leaves a menu action alive and names it.
    for (int i = 0; i < 100; ++i) {
        // Queued afresh each pass, since each Popup runs its own loop.
        RunLater(10, [&] {
            if (menu->ActionPopup() != nullptr && menu->ActionPopup()->IsOpen())
                ++opened;
            EndMenu();
        });
        menu->Popup(150, 150);
        ASSERT_EQ(TMenuAction::LiveCount(), live) << "showing " << i;
    }
    EXPECT_EQ(opened, 100);
    EXPECT_EQ(menu->InternalManager()->ActionCount(), 0);
    EXPECT_EQ(menu->InternalManager()->ActionBarCount(), 0);
}

// The manager window's hot keys arrive while its popup is open.
struct HotKeyForm : TObject {
    TForm* form = nullptr;
    TWndMethod previous;
    int hotKeys = 0;
    bool popupOpenMeanwhile = false;
    TPopupActionBarEx* other = nullptr;
    Recorder* r = nullptr;
    void Proc(TMessage& m) {
        if (m.Msg == WM_HOTKEY) {
            ++hotKeys;
            popupOpenMeanwhile = TPopupMenu::IsPopupActive();
            other->Popup(200, 200); // a second popup (the band's) is refused
            return;
        }
        // previous must be the form's procedure from before the swap, or the form would stop
        // getting its messages.
        previous(m);
    }
};

TEST_F(PopupActionBarTest, HotKeyHandledInsideTheLoopAndThePopupStillClosesCleanly) {
    ShowForm();
    Add("One");
    auto* other = Create<TPopupActionBarEx>(form);
    other->OnPopup = TNotifyEvent(&r, &Recorder::Popped);
    HotKeyForm hook;
    hook.form = form;
    // Saved before the swap and put back once Popup returns, before hook, whose method is the
    // window procedure, leaves scope.
    hook.previous = form->WindowProc;
    hook.other = other;
    form->WindowProc = TWndMethod(&hook, &HotKeyForm::Proc);
    // Posted 150 ms into the loop: wParam 2 is the hot key id, and lParam holds the modifiers in
    // the low word and the key in the high word.
    RunLater(150, [&] { PostMessageA(form->Handle(), WM_HOTKEY, 2, MAKELPARAM(MOD_ALT, '2')); });
    // Esc at 600 ms comes well after the hot key has been handled.
    KeysLater({"Esc"}, 600);
    menu->Popup(150, 150);
    form->WindowProc = hook.previous;
    EXPECT_EQ(hook.hotKeys, 1);
    EXPECT_TRUE(hook.popupOpenMeanwhile);
    // OnPopup of other never fired, so the second popup was never opened.
    EXPECT_TRUE(r.log.empty()) << "the nested popup did not open";
    EXPECT_FALSE(TPopupMenu::IsPopupActive());
    EXPECT_EQ(TMenuAction::LiveCount(), live);
}

class CountedPopup : public TPopupActionBarEx {
    FW_CLASS(CountedPopup, TPopupActionBarEx)
public:
    explicit CountedPopup(TComponent* AOwner) : TPopupActionBarEx(AOwner) {}
    // Destroyed is a single count shared by every instance and is reset in the test before use.
    ~CountedPopup() override { ++Destroyed; }
    static inline int Destroyed = 0;
};

TEST_F(PopupActionBarTest, FreedInsideItsLoopTheMenuLivesUntilPopupReturns) {
    ShowForm();
    auto* counted = Create<CountedPopup>(form);
    auto* item = Create<TMenuItem>(form);
    item->SetCaption("Doomed");
    item->OnClick = TNotifyEvent(&r, &Recorder::Clicked);
    counted->Items()->Add(item);
    // Reset here, after both objects exist, so it counts only the destruction under test.
    CountedPopup::Destroyed = 0;
    int destroyedInside = -1;
    // Freed at 150 ms, from inside the menu loop. destroyedInside must still read 0: the
    // destructor is deferred until Popup returns.
    RunLater(150, [&] {
        counted->Free();
        destroyedInside = CountedPopup::Destroyed;
    });
    // Enter at 300 ms comes after the free, and the test expects that choosing an item runs
    // nothing then.
    KeysLater({"Enter"}, 300);
    // Taken after the menu and its item are both in the form's list, so after Popup the count is
    // this minus 2.
    const int owned = form->ComponentCount();
    counted->Popup(150, 150);
    EXPECT_EQ(destroyedInside, 0);
    EXPECT_EQ(CountedPopup::Destroyed, 1);
    EXPECT_EQ(form->ComponentCount(), owned - 2) << "the menu and its item, which went with it";
    EXPECT_TRUE(r.log.empty()) << "nothing chosen runs";
}

// The image list may go while the popup is open (its owner freed by a message handled in the
// loop): the popup stops drawing from it and still runs the chosen item.
TEST_F(PopupActionBarTest, AnImageListFreedWhileOpenIsNotDrawnAgain) {
    // Two items draw image 0 from a list that is freed 200 ms into the loop.
    ShowForm();
    TImageList* images = WarningImages(form);
    menu->SetImages(images);
    Add("First")->SetImageIndex(0);
    Add("Second")->SetImageIndex(0);
    // Starts as the list, so the null check passes only if the callback ran and found the
    // manager's reference cleared.
    TCustomImageList* drawnFrom = images;
    bool repainted = false;
    RunLater(200, [&] {
        images->Free();
        drawnFrom = menu->InternalManager()->Images;
        HWND shown = FindWindowA("#32768", nullptr);
        // RDW_UPDATENOW paints right away, so the menu draws at once after the free; repainted
        // records that a menu window was found and the call succeeded.
        repainted = shown != nullptr && RedrawWindow(shown, nullptr, nullptr,
                                                     RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    });
    // At 400 ms, after the free, Down, Down, Enter choose "Second".
    KeysLater({"Down", "Down", "Enter"}, 400);
    menu->Popup(150, 150);
    EXPECT_EQ(drawnFrom, nullptr);
    EXPECT_TRUE(repainted);
    EXPECT_EQ(menu->Images(), nullptr);
    EXPECT_EQ(r.log, (std::vector<std::string>{"click:Second"}));
}

TEST_F(PopupActionBarTest, SecondPopupWhileOneIsOpenDoesNothing) {
    ShowForm();
    Add("One");
    int popupsOpen = 0;
    RunLater(150, [&] {
        // The same menu, asked again from inside its own loop, must not open a second one; the
        // first stays active until EndMenu closes it.
        menu->Popup(160, 160); // the same menu again
        popupsOpen = TPopupMenu::IsPopupActive() ? 1 : 0;
        EndMenu();
    });
    menu->Popup(150, 150);
    EXPECT_EQ(popupsOpen, 1);
    EXPECT_TRUE(r.log.empty());
}

// --- the menu bar ---

class MenuBarTest : public ControlsTest {
protected:
    // Builds two top-level menus of two actions each, each logging "run:" with its caption;
    // OnPopup records which top menu opened.
    void SetUp() override {
        ControlsTest::SetUp();
        manager = Create<TActionManager>(form);
        bar = Create<TActionMainMenuBar>(form);
        bar->Color = static_cast<TColor>(0x00EEF6F7);
        TActionBarItem* root = manager->AddActionBar(bar);
        Top(root, "&File", {"&Open", "E&xit"});
        Top(root, "&Desktops", {"Desktop &1", "Desktop &2"});
        bar->OnPopup = TActionClientEvent(this, &MenuBarTest::Opened);
        // Saved before SetForm replaces it, so tests can check that detaching gives it back.
        formProc = form->WindowProc;
        bar->SetForm(form);
        ShowForm();
    }
    // Each item gets its own TAction, registered with the manager, carrying the same caption as
    // the item.
    void Top(TActionBarItem* Root, const std::string& Caption, std::vector<std::string> Items) {
        TActionClientItem* top = Root->Add();
        top->SetCaption(Caption);
        for (const auto& caption : Items) {
            auto* action = Create<TAction>(form);
            action->SetCaption(caption);
            action->OnExecute = TNotifyEvent(&r, &Recorder::Executed);
            manager->AddAction(action);
            TActionClientItem* item = top->Add();
            item->SetCaption(caption);
            item->SetAction(action);
        }
    }
    void Opened(TActionClientItem* Client) { opened.push_back(Client->Caption()); }
    Recorder r;
    TActionManager* manager = nullptr;
    TActionMainMenuBar* bar = nullptr;
    std::vector<std::string> opened;
    TWndMethod formProc;
};

TEST_F(MenuBarTest, KeyboardOpensTheMenusAltArrowsEnter) {
    // The bar's handle must be the form's menu, with exactly the two top items.
    ASSERT_EQ(GetMenu(form->Handle()), bar->Handle());
    ASSERT_EQ(GetMenuItemCount(bar->Handle()), 2);
    // Alt activates the bar and Right moves to "&Desktops"; the two Downs and Enter end on
    // "Desktop &2".
    std::thread keys([] {
        Sleep(200);
        Tap(VK_MENU);
        Sleep(100);
        winfarm::SendKeys("Right");
        winfarm::SendKeys("Down");
        winfarm::SendKeys("Down");
        winfarm::SendKeys("Enter");
    });
    // Pumps messages on the test thread for up to 5 s until something is logged; the bar's menu
    // loop runs inside that pumping.
    PumpUntil([&] { return !r.log.empty(); }, 5000);
    keys.join();
    EXPECT_EQ(opened, (std::vector<std::string>{"&Desktops"}));
    EXPECT_EQ(r.log, (std::vector<std::string>{"run:Desktop &2"}));
    EXPECT_FALSE(TPopupMenu::IsPopupActive()) << "the bar's loop has ended";
}

TEST_F(MenuBarTest, MouseOpensAMenuAndClicksAnItem) {
    RECT file{};
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), bar->Handle(), 0, &file));
    std::atomic<bool> done{false};
    std::thread mouse([&] {
        Sleep(200);
        // Clicks the centre of the first top item, "&File".
        mouse_input::Click({(file.left + file.right) / 2, (file.top + file.bottom) / 2});
        // The drop-down is built when it opens; then its second item is clicked once it stands
        // on the screen.
        RECT exit{};
        // Polls for up to 300 x 10 ms, and stops early once done shows the test has moved on.
        for (int i = 0; i < 300 && !done; ++i) {
            HMENU sub = GetSubMenu(bar->Handle(), 0);
            if (GetMenuItemCount(sub) == 2 && mouse_input::ShownMenuItem(sub, 1, exit))
                break;
            Sleep(10);
        }
        mouse_input::Click({(exit.left + exit.right) / 2, (exit.top + exit.bottom) / 2});
    });
    PumpUntil([&] { return !r.log.empty(); }, 5000);
    // Set before the join so a thread still polling stops.
    done = true;
    mouse.join();
    EXPECT_EQ(opened, (std::vector<std::string>{"&File"}));
    EXPECT_EQ(r.log, (std::vector<std::string>{"run:E&xit"}));
}

TEST_F(MenuBarTest, PopupMenusAreRefusedWhileTheBarsMenuIsOpen) {
    auto* popup = Create<TPopupActionBarEx>(form);
    popup->OnPopup = TNotifyEvent(&r, &Recorder::Popped);
    bool refused = false;
    // Asked only once the bar's menu is open: a popup asked for before that (keys late under
    // load) would open its own loop, which nothing here closes.
    std::function<void()> tryPopup;
    int tries = 0;
    // Checks every 100 ms, at most 40 times, whether the bar's menu has opened; only then is the
    // popup asked for.
    tryPopup = [&] {
        if (!TPopupMenu::IsPopupActive()) {
            if (++tries < 40)
                RunLater(100, tryPopup);
            return;
        }
        popup->Popup(200, 200);
        // Refused means the popup's OnPopup never fired while the bar's menu stayed active;
        // EndMenu then closes the bar's menu.
        refused = r.log.empty() && TPopupMenu::IsPopupActive();
        EndMenu();
    };
    RunLater(300, tryPopup);
    std::thread keys([] {
        Sleep(100);
        // F10 activates the bar and Down opens its drop-down.
        winfarm::SendKeys("F10");
        winfarm::SendKeys("Down");
    });
    PumpUntil([&] { return refused; }, 5000);
    keys.join();
    // Lets the closing menu finish before checking that no loop remains.
    PumpFor(100);
    EXPECT_TRUE(refused);
    EXPECT_FALSE(TPopupMenu::IsPopupActive());
}

TEST_F(MenuBarTest, DropDownsFollowTheirActionsEachTimeTheyOpen) {
    HMENU desktops = GetSubMenu(bar->Handle(), 1);
    ASSERT_NE(desktops, nullptr);
    // Sends WM_INITMENUPOPUP for the drop-down at position 1 directly, so the drop-down is rebuilt
    // from its actions with no menu on the screen.
    auto open = [&] {
        SendMessageA(form->Handle(), WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(desktops), 1);
        return GetMenuItemCount(desktops);
    };
    EXPECT_EQ(open(), 2);
    // The second item of the second top menu, "Desktop &2".
    auto* second = static_cast<TCustomAction*>(bar->ActionClient()->Items(1)->Items(1)->Action());
    second->SetVisible(false);
    EXPECT_EQ(open(), 1) << "a hidden action hides its item";
    second->SetVisible(true);
    second->SetEnabled(false);
    EXPECT_EQ(open(), 2);
    EXPECT_TRUE(GetMenuState(desktops, 1, MF_BYPOSITION) & MF_GRAYED);
    // Reopened often, the command numbers are reused, not used up.
    for (int i = 0; i < 70; ++i)
        open();
    // After 73 rebuilds the second item's command number is still at most 8, so numbers are reused
    // on each rebuild.
    EXPECT_LE(GetMenuItemID(desktops, 1), 8u);
    // The command number of item 0 runs "Desktop &1" through the form's WM_COMMAND.
    SendMessageA(form->Handle(), WM_COMMAND, GetMenuItemID(desktops, 0), 0);
    EXPECT_EQ(r.log, (std::vector<std::string>{"run:Desktop &1"}));
    // One OnPopup per open(): three before the loop and 70 in it.
    EXPECT_EQ(opened.size(), 3u + 70u);
}

TEST_F(MenuBarTest, DetachingGivesTheFormItsWindowProcBack) {
    // Detaching takes the menu off the form and puts its original window procedure back.
    bar->SetForm(nullptr);
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    EXPECT_TRUE(form->WindowProc == formProc);
    // Attached again, it shows again; freed, it lets go of the form.
    bar->SetForm(form);
    EXPECT_EQ(GetMenu(form->Handle()), bar->Handle());
    // Freeing an attached bar detaches it the same way.
    bar->Free();
    EXPECT_EQ(GetMenu(form->Handle()), nullptr);
    EXPECT_TRUE(form->WindowProc == formProc);
}

// Run by hand (--gtest_also_run_disabled_tests) to look at both in the XP
// style: the popup opens with its submenu, then the bar's second menu.
TEST_F(MenuBarTest, DISABLED_Showcase) {
    // The image list is shared by the manager and the popup, so both draw the same icon at index
    // 0.
    TImageList* images = WarningImages(form);
    manager->Images = images;
    auto* popup = Create<TPopupActionBarEx>(form);
    popup->SetImages(images);
    auto add = [&](const std::string& caption, TMenuItem* parent) {
        auto* item = Create<TMenuItem>(form);
        item->SetCaption(caption);
        (parent != nullptr ? parent : popup->Items())->Add(item);
        return item;
    };
    add("&Refresh", nullptr)->SetShortCut(ShortCut('R', {ssCtrl}));
    add("-", nullptr);
    auto* moveTo = add("&Move To", nullptr);
    moveTo->SetImageIndex(0);
    add("Desktop 2", moveTo)->SetChecked(true);
    add("Desktop 3", moveTo)->SetEnabled(false);
    add("&Copy To", nullptr);
    add("Remove from list", nullptr)->SetEnabled(false);
    add("Checked item", nullptr)->SetChecked(true);
    std::thread keys([] {
        Sleep(300);
        winfarm::SendKeys("Down");
        winfarm::SendKeys("Down");
        winfarm::SendKeys("Right");
        Sleep(4000);
        winfarm::SendKeys("Esc");
        winfarm::SendKeys("Esc");
        Sleep(300);
        Tap(VK_MENU);
        winfarm::SendKeys("Right");
        winfarm::SendKeys("Down");
        winfarm::SendKeys("Down");
        Sleep(4000);
        winfarm::SendKeys("Esc");
        winfarm::SendKeys("Esc");
    });
    // Blocks until the keys thread's first pair of Escs closes the submenu and then the popup.
    popup->Popup(form->Left() + 40, form->Top() + 80);
    // Keeps messages flowing while the bar's menu opens and stays up for 4 s.
    PumpFor(5500);
    keys.join();
}

} // namespace
