/*
 * Drives the tray icon component through a shell recorder and, in the last two tests, through the
 * real shell. Mouse callbacks are posted to the component's hidden utility window and pumped;
 * TEventLog turns the events into words, and each test compares the joined words with an expected
 * string. The fixture routes application exceptions into the log, so errors thrown from handlers
 * are recorded rather than passed up. Other tests check the shell records (size, tip, order of
 * add, modify and delete), loading, TaskbarCreated, animation frames, the popup menu, freeing the
 * component inside its own handlers, and leaks over many destroys.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "components/trayicon/QXConst_win.h"
#include "components/trayicon/QxUtils_win.h"
#include "components/trayicon/TrayIcon_win.h"
#include "components/trayicon/TrayText.h"
#include "framework/controls/PopupMenu_win.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Screen_win.h"
#include "framework/gui/UtilityWindow_win.h"
#include "tests/components/iconlist/IconTestSupport_win.h"
#include "tests/components/trayicon/TrayTestSupport_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

namespace {

// Logs the component's events as short words: "downL", "clickR", "upM",
// "dbl", "move"; "+dbl" marks ssDouble.
struct TEventLog {
    // Words keeps the events in the order they fired; Errors keeps the messages of exceptions
    // passed to Application->OnException.
    std::vector<std::string> Words;
    std::vector<std::string> Errors;
    bool ThrowOnClick = false;
    // When set, Down frees the component behind this pointer and nils it, so a test can free the
    // component from inside its own event. FreeOnMiddleDown does this only for a middle-button
    // down.
    TQxTrayIcon** FreeOnDown = nullptr;
    TQxTrayIcon** FreeOnMiddleDown = nullptr;

    // Any button other than left or right is written "M".
    static std::string Button(TMouseButton b) {
        return b == mbLeft ? "L" : b == mbRight ? "R" : "M";
    }
    static std::string Dbl(TShiftState s) { return s.Contains(ssDouble) ? "+dbl" : ""; }
    void Down(TObject*, TMouseButton b, TShiftState s, int, int) {
        Words.push_back("down" + Button(b) + Dbl(s));
        // With both pointers set, FreeOnDown is the one freed.
        if (FreeOnDown != nullptr || (FreeOnMiddleDown != nullptr && b == mbMiddle))
            FreeAndNil(FreeOnDown != nullptr ? *FreeOnDown : *FreeOnMiddleDown);
    }
    void Up(TObject*, TMouseButton b, TShiftState s, int, int) {
        Words.push_back("up" + Button(b) + Dbl(s));
    }
    void Click(TObject*, TMouseButton b, TShiftState, int, int) {
        Words.push_back("click" + Button(b));
        if (ThrowOnClick)
            throw Exception("click failed");
    }
    void DblClick(TObject*) { Words.push_back("dbl"); }
    void Popup(TObject*) { Words.push_back("popup"); }
    void Item(TObject* s) { Words.push_back("item:" + static_cast<TMenuItem*>(s)->Caption()); }
    void Move(TObject*, TShiftState, int, int) { Words.push_back("move"); }
    // Rethrows to reach the message; only exceptions derived from std::exception are recorded.
    void Error(TObject*, const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const std::exception& x) {
            Errors.push_back(x.what());
        }
    }
    // Joins the words with single spaces; an empty log gives "".
    std::string Text() const {
        std::string s;
        for (const auto& w : Words)
            s += (s.empty() ? "" : " ") + w;
        return s;
    }
    // Binds the five tray events only; popup and menu item events are bound by the tests that
    // build a menu.
    void Bind(TQxTrayIcon& tray) {
        tray.OnMouseDown = TMouseEvent(this, &TEventLog::Down);
        tray.OnMouseUp = TMouseEvent(this, &TEventLog::Up);
        tray.OnClick = TMouseEvent(this, &TEventLog::Click);
        tray.OnDblClick = TNotifyEvent(this, &TEventLog::DblClick);
        tray.OnMouseMove = TMouseMoveEvent(this, &TEventLog::Move);
    }
};

// EnumThreadWindows callback: adds one to the int behind p for each window of the utility class,
// and returns TRUE so the enumeration goes on.
BOOL CALLBACK CountUtilityWindow(HWND w, LPARAM p) {
    char cls[64] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::strcmp(cls, kUtilityWindowClass) == 0)
        ++*reinterpret_cast<int*>(p);
    return TRUE;
}

// The utility windows of this thread (the hidden windows of components).
int ThreadUtilityWindows() {
    int count = 0;
    EnumThreadWindows(GetCurrentThreadId(), &CountUtilityWindow, reinterpret_cast<LPARAM>(&count));
    return count;
}

class TrayIconTest : public GuiTest {
protected:
    // Exceptions from handlers go to the log through OnException. The tray has no owner, so
    // TearDown frees it; tests that free it themselves go through FreeAndNil, which leaves tray
    // null.
    void SetUp() override {
        GuiTest::SetUp();
        Application->OnException = TExceptionEvent(&log, &TEventLog::Error);
        tray = new TQxTrayIcon(nullptr);
        log.Bind(*tray);
        icon.reset(SolidIcon(0xFF2060C0u));
    }
    void TearDown() override {
        FreeAndNil(tray);
        GuiTest::TearDown();
    }

    // Posts every value first and pumps once, so the component handles the whole sequence in one
    // ProcessMessages, in posting order.
    void Post(std::vector<UINT> lParams) {
        for (UINT l : lParams)
            PostMessageA(tray->WindowHandle(), kTrayCallbackMessage, 0, l);
        Application->ProcessMessages();
    }

    // Declared before tray, so it exists for every shell call the component makes from SetUp on.
    TShellRecorder shell;
    TEventLog log;
    TQxTrayIcon* tray = nullptr;
    std::unique_ptr<TIcon> icon;
};

TEST_F(TrayIconTest, PostedCallbacksGiveTheEventSequence) {
    tray->SetIcon(icon.get());
    ASSERT_TRUE(tray->IconAdded());
    // Each case runs on the same tray, one after the other. In the double click case the third
    // message yields both "dbl" and a down marked "+dbl"; a release with no down before it gives
    // its up but no click; values outside the mouse range, the callback message id among them,
    // fire nothing.
    const struct {
        const char* Name;
        std::vector<UINT> Messages;
        const char* Events;
    } cases[] = {
        {"left click", {0x201, 0x202}, "downL clickL upL"},
        {"left double click", {0x201, 0x202, 0x203, 0x202}, "downL clickL upL dbl downL+dbl upL"},
        {"right double click", {0x206}, "downR+dbl"},
        {"middle", {0x207, 0x208, 0x209}, "downM upM downM+dbl"},
        {"up without down", {0x202, 0x205}, "upL upR"},
        {"move", {0x200}, "move"},
        {"foreign values", {0, 0x100, 0x20A, 0xB054, 0xFFFFFFFF}, ""},
    };
    for (const auto& c : cases) {
        log.Words.clear();
        Post(c.Messages);
        EXPECT_EQ(log.Text(), c.Events) << c.Name;
    }
    // No popup menu: a right click reaches OnClick with mbRight.
    log.Words.clear();
    Post({0x204, 0x205});
    EXPECT_EQ(log.Text(), "downR clickR upR");
}

TEST_F(TrayIconTest, DisabledComponentFiresNothingAndKeepsItsFlags) {
    tray->SetIcon(icon.get());
    Post({0x201});
    // The left down set cfLeft while still enabled.
    EXPECT_TRUE(tray->ClickFlags().Contains(cfLeft));
    tray->SetEnabled(false);
    log.Words.clear();
    Post({0x202, 0x204, 0x203});
    EXPECT_EQ(log.Text(), "");
    // Disabled, the right down left the flags as they were: still only cfLeft.
    EXPECT_EQ(tray->ClickFlags(), TTrayClickFlags{cfLeft});
    tray->SetEnabled(true);
    Post({0x202});
    // The flag kept across the disabled time turns this release into a click.
    EXPECT_EQ(log.Text(), "clickL upL");
}

TEST_F(TrayIconTest, HandlerErrorsGoToTheApplicationAndAFreedComponentStopsTheSequence) {
    tray->SetIcon(icon.get());
    log.ThrowOnClick = true;
    // The click throws: the error reaches the log, the up of that release is skipped, and the next
    // message still fires its move.
    Post({0x201, 0x202, 0x200});
    EXPECT_EQ(log.Text(), "downL clickL move"); // MouseUp of the failed release is skipped
    ASSERT_EQ(log.Errors.size(), 1u);
    EXPECT_STREQ(log.Errors[0].c_str(), "click failed");

    log.Words.clear();
    log.FreeOnDown = &tray;
    // Taken before the post, since the down handler nils tray.
    HWND window = tray->WindowHandle();
    PostMessageA(window, kTrayCallbackMessage, 0, 0x201);
    Application->ProcessMessages();
    EXPECT_EQ(tray, nullptr);
    EXPECT_EQ(log.Text(), "downL");
    EXPECT_FALSE(IsWindow(window));
}

// The popup lets the application process its queue before the menu opens; a message in there
// that frees the component must end the right click there, without its OnClick.
TEST_F(TrayIconTest, ComponentFreedWhileThePopupPumpsMessagesFiresNoClick) {
    // Right down, right up, middle down are queued together; the popup's message pump handles the
    // middle down, which frees the tray, so the right click ends with no click and no up.
    tray->SetIcon(icon.get());
    auto* menu = new TPopupMenu(nullptr);
    tray->SetPopupMenu(menu);
    // Only a middle down frees, so the right down that opens the popup leaves the component alive.
    log.FreeOnMiddleDown = &tray;
    HWND window = tray->WindowHandle();
    for (UINT l : {0x204u, 0x205u, 0x207u})
        PostMessageA(window, kTrayCallbackMessage, 0, l);
    Application->ProcessMessages();
    EXPECT_EQ(tray, nullptr);
    EXPECT_EQ(log.Text(), "downR downM") << "no click nor release after the component went";
    EXPECT_FALSE(IsWindow(window));
    menu->Free();
}

// Destruction marks the component as going before it turns the animation off, so the last
// record the shell gets is the delete, with no refresh of an icon about to vanish.
TEST_F(TrayIconTest, FreeingAnAnimatedIconSendsOnlyTheDelete) {
    TIconList frames;
    std::unique_ptr<TIcon> a(SolidIcon(0xFF111111u)), b(SolidIcon(0xFF222222u));
    frames.Add(a.get());
    frames.Add(b.get());
    tray->SetIcon(icon.get());
    tray->SetIcons(&frames);
    // A 60000 ms interval keeps any tick from adding a record during the test.
    tray->SetInterval(60000);
    tray->SetAnimated(true);
    ASSERT_TRUE(tray->Animated());
    // Cleared so only the records sent during destruction remain.
    shell.Calls.clear();
    FreeAndNil(tray);
    EXPECT_EQ(shell.Messages(), "delete");
}

TEST_F(TrayIconTest, RecordHoldsSizeFlagsCallbackAndTheShortTip) {
    // A 70-character hint is cut to a 63-character tip, one short of the V1 record's 64-byte tip
    // with its terminator.
    tray->SetHint(std::string(70, 'h'));
    EXPECT_EQ(shell.Messages(), "delete") << "no icon yet: the show stops after its hide";
    shell.Calls.clear();
    tray->SetIcon(icon.get());
    ASSERT_EQ(shell.Messages(), "delete add");
    const NOTIFYICONDATAA& d = shell.Calls[1].Data;
    EXPECT_EQ(d.cbSize, static_cast<DWORD>(NOTIFYICONDATAA_V1_SIZE));
#if !defined(_WIN64)
    // On 32-bit builds the V1 record is 88 bytes.
    EXPECT_EQ(d.cbSize, 88u);
#endif
    EXPECT_EQ(d.hWnd, tray->WindowHandle());
    EXPECT_EQ(d.uID, 0u);
    EXPECT_EQ(d.uFlags, 7u);
    EXPECT_EQ(d.uCallbackMessage, 0xB054u);
    EXPECT_EQ(d.hIcon, tray->Icon()->Handle());
    // The tip is the first 63 characters of the hint.
    EXPECT_EQ(shell.Calls[1].Tip(), std::string(63, 'h'));

    shell.Calls.clear();
    // The part before "|" is the tip; the part after it does not reach the shell.
    tray->SetHint("Desktop 2|the second desktop");
    ASSERT_EQ(shell.Messages(), "modify");
    EXPECT_EQ(shell.Calls[0].Tip(), "Desktop 2");
    shell.Calls.clear();
    tray->SetHint("Desktop 2|something else"); // same tip, new hint: still re-sent
    EXPECT_EQ(shell.Messages(), "modify");
    shell.Calls.clear();
    // The same hint a second time sends nothing.
    tray->SetHint("Desktop 2|something else");
    EXPECT_EQ(shell.Messages(), "");

    // An empty short hint: added, then modified.
    shell.Calls.clear();
    tray->SetHint("|only the long part");
    tray->SetActive(false);
    tray->SetActive(true);
    // The hint sends "modify"; SetActive(false) sends "delete"; SetActive(true) sends "delete add
    // modify".
    EXPECT_EQ(shell.Messages(), "modify delete delete add modify");
    EXPECT_EQ(shell.Calls.back().Tip(), "");
}

TEST_F(TrayIconTest, NothingShownUntilThereIsAnIconOrWhileLoading) {
    EXPECT_EQ(shell.Messages(), "");
    EXPECT_FALSE(tray->IconAdded());

    // While the owner loads, no setter sends anything; EndLoading shows the icon once, as "delete
    // add".
    TComponent owner(nullptr);
    owner.BeginLoading();
    auto* loading = new TQxTrayIcon(&owner);
    loading->SetHint("Desktop 1");
    loading->SetIcon(icon.get());
    loading->SetActive(false);
    loading->SetActive(true);
    EXPECT_EQ(shell.Messages(), "") << "shown while loading";
    owner.EndLoading();
    EXPECT_EQ(shell.Messages(), "delete add");
    EXPECT_TRUE(loading->IconAdded());
    shell.Calls.clear();
    // Freeing the owner's components frees the tray, which takes its icon away.
    owner.DestroyComponents();
    EXPECT_EQ(shell.Messages(), "delete");
}

TEST_F(TrayIconTest, ActiveOffAndOnEmptyIconAndFailedAdd) {
    tray->SetIcon(icon.get());
    shell.Calls.clear();
    tray->SetActive(false);
    EXPECT_FALSE(tray->IconAdded());
    tray->SetIcon(icon.get()); // a change while inactive shows nothing
    EXPECT_FALSE(tray->IconAdded());
    tray->SetActive(true);
    EXPECT_TRUE(tray->IconAdded());
    // SetActive(false) gave the first delete and the icon change while inactive gave nothing;
    // SetActive(true) gave "delete add modify".
    EXPECT_EQ(shell.Messages(), "delete delete add modify") << "empty tip: modified after the add";

    shell.Calls.clear();
    tray->SetIcon(nullptr); // an empty icon takes it away
    EXPECT_EQ(shell.Messages(), "delete");
    EXPECT_FALSE(tray->IconAdded());

    // With the add refused, IconAdded stays false; the next refresh, here from SetHint, adds it.
    shell.Result = FALSE; // the shell refuses: later refreshes try again
    tray->SetIcon(icon.get());
    EXPECT_FALSE(tray->IconAdded());
    shell.Result = TRUE;
    tray->SetHint("again");
    EXPECT_TRUE(tray->IconAdded());
}

TEST_F(TrayIconTest, TaskbarCreatedAddsTheIconAgain) {
    tray->SetIcon(icon.get());
    shell.Calls.clear();
    const UINT taskbarCreated = RegisterWindowMessageA("TaskbarCreated");
    // Broadcast as the shell does: the hidden top-level window must hear it.
    PostMessageA(HWND_BROADCAST, taskbarCreated, 0, 0);
    // Pumps until the three records arrive or 2000 ms pass, as the broadcast message waits in the
    // queue with the others.
    PumpUntil([&] { return shell.Messages() == "delete add modify"; }, 2000);
    EXPECT_EQ(shell.Messages(), "delete add modify");
    EXPECT_TRUE(tray->IconAdded());

    tray->SetActive(false);
    shell.Calls.clear();
    PostMessageA(tray->WindowHandle(), taskbarCreated, 0, 0);
    Application->ProcessMessages();
    // TaskbarCreated does not bring back an icon that is not active.
    EXPECT_EQ(shell.Messages(), "") << "an inactive icon stays away";
}

TEST_F(TrayIconTest, AnimationTicksOnTheWindowTimerAndWraps) {
    TIconList frames;
    std::vector<std::unique_ptr<TIcon>> icons;
    for (std::uint32_t c : {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu}) {
        icons.emplace_back(SolidIcon(c));
        frames.Add(icons.back().get());
    }
    tray->SetAnimated(true);
    // Animation is refused while there are no frames.
    EXPECT_FALSE(tray->Animated()) << "no frames yet";
    tray->SetIcon(icon.get());
    tray->SetIcons(&frames);
    tray->SetInterval(10);
    tray->SetAnimated(true);
    ASSERT_TRUE(tray->Animated());
    EXPECT_TRUE(tray->AnimationTicking());
    EXPECT_EQ(tray->CurrentIcon(), tray->Icons()->Get(0));

    shell.Calls.clear();
    // With a 10 ms interval, pumps until four records arrive; each tick sends the next frame, so
    // the first three show frames 1, 2 and then 0 again.
    ASSERT_TRUE(PumpUntil([&] { return shell.Calls.size() >= 4; }, 3000));
    std::vector<HICON> shown;
    for (const auto& c : shell.Calls)
        shown.push_back(c.Data.hIcon);
    EXPECT_EQ(shown[0], tray->Icons()->Get(1)->Handle());
    EXPECT_EQ(shown[1], tray->Icons()->Get(2)->Handle());
    EXPECT_EQ(shown[2], tray->Icons()->Get(0)->Handle()) << "wraps";

    // Hidden: no timer; shown again: ticking again.
    tray->SetActive(false);
    EXPECT_FALSE(tray->AnimationTicking());
    tray->SetActive(true);
    EXPECT_TRUE(tray->AnimationTicking());

    // The list shrinks under a high index: the last entry until the next tick.
    tray->SetInterval(60000);
    while (tray->FrameIndex() != 2)
        tray->NextFrame();
    // With one frame left and the index still 2, CurrentIcon answers the last entry, here index 0,
    // and the next step wraps to 0.
    tray->Icons()->Delete(2);
    tray->Icons()->Delete(1);
    EXPECT_EQ(tray->CurrentIcon(), tray->Icons()->Get(0));
    EXPECT_EQ(tray->FrameIndex(), 2);
    tray->NextFrame();
    EXPECT_EQ(tray->FrameIndex(), 0);

    // Emptying the list stops the animation and its timer, and the static icon is shown again.
    tray->Icons()->Clear();
    EXPECT_FALSE(tray->Animated()) << "emptied list";
    EXPECT_FALSE(tray->AnimationTicking());
    EXPECT_EQ(tray->CurrentIcon(), tray->Icon());
}

TEST_F(TrayIconTest, HundredDestroysWhileAnimated) {
    TIconList frames;
    std::unique_ptr<TIcon> a(SolidIcon(0xFF111111u)), b(SolidIcon(0xFF222222u));
    frames.Add(a.get());
    frames.Add(b.get());
    const DWORD gdiBefore = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    const int windowsBefore = ThreadUtilityWindows();
    // Each round animates at 1 ms with a left down queued, pumping 5 ms every tenth round so ticks
    // fire, then frees; a window destroyed at once must leave no timer or callback behind.
    for (int i = 0; i < 100; ++i) {
        auto* t = new TQxTrayIcon(nullptr);
        t->SetIcon(icon.get());
        t->SetIcons(&frames);
        t->SetInterval(1);
        t->SetAnimated(true);
        HWND w = t->WindowHandle();
        PostMessageA(w, kTrayCallbackMessage, 0, 0x201);
        if (i % 10 == 0)
            PumpFor(5);
        t->Free();
        ASSERT_FALSE(IsWindow(w));
        Application->ProcessMessages(); // a tick or callback left in the queue finds no window
    }
    // GDI objects may grow by at most 4 over the 100 rounds, and no utility window may remain.
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), gdiBefore + 4);
    EXPECT_EQ(ThreadUtilityWindows(), windowsBefore) << "hidden windows left behind";
    // The last record sent for each was its delete.
    EXPECT_EQ(shell.Calls.back().Message, static_cast<DWORD>(NIM_DELETE));
}

TEST_F(TrayIconTest, RightClickOpensTheMenuAndDoubleClickItsDefaultItem) {
    tray->SetIcon(icon.get());
    auto* menu = new TPopupMenu(nullptr);
    menu->OnPopup = TNotifyEvent(&log, &TEventLog::Popup);
    std::vector<TMenuItem*> items;
    for (const char* caption : {"Desktop 1", "Manager", "Exit"}) {
        auto* item = new TMenuItem(menu);
        item->SetCaption(caption);
        item->OnClick = TNotifyEvent(&log, &TEventLog::Item);
        menu->Items()->Add(item);
        items.push_back(item);
    }
    items[1]->SetDefault(true);
    tray->SetPopupMenu(menu);

    // The menu's own loop runs; a timer inside it sees it open and ends it.
    bool open = false;
    // Runs inside the menu's own modal loop: it notes whether the menu is open and ends it, so
    // Post returns.
    RunLater(150, [&] {
        open = TPopupMenu::IsPopupActive() && menu->Handle() != nullptr;
        EndMenu();
    });
    Post({0x204, 0x205});
    TimerAction() = nullptr;
    EXPECT_TRUE(open) << "the popup menu did not open";
    EXPECT_EQ(menu->PopupComponent, tray);
    // The popup replaces OnClick: "popup" stands where "clickR" would be.
    EXPECT_EQ(log.Text(), "downR popup upR") << "OnClick stays silent when the menu showed";

    // With AutoPopup off, the right click is a plain click again.
    menu->AutoPopup = false;
    log.Words.clear();
    Post({0x204, 0x205});
    EXPECT_EQ(log.Text(), "downR clickR upR");

    // Double clicks: the first top-level item that is default and enabled.
    const struct {
        bool ManagerEnabled;
        bool ExitDefault;
        const char* Expected;
    } cases[] = {
        {true, false, "item:Manager downL+dbl"},
        {false, true, "item:Exit downL+dbl"},
        {false, false, "dbl downL+dbl"},
    };
    for (const auto& c : cases) {
        items[1]->SetEnabled(c.ManagerEnabled);
        items[2]->SetDefault(c.ExitDefault);
        log.Words.clear();
        Post({0x203});
        EXPECT_EQ(log.Text(), c.Expected);
    }

    // After the menu is freed the right click is a plain click.
    menu->Free(); // the free notification drops the reference
    EXPECT_EQ(tray->PopupMenu(), nullptr);
    log.Words.clear();
    Post({0x204, 0x205});
    EXPECT_EQ(log.Text(), "downR clickR upR");
}

TEST_F(TrayIconTest, CursorsInstalledOnlyFromResourcesThatExist) {
    // The test program has no such resources: the slots keep answering the arrow.
    const HCURSOR arrow = Screen->Cursors(crQxHand);
    InstallQxCursors();
    EXPECT_EQ(Screen->Cursors(crQxHand), arrow);
    EXPECT_EQ(Screen->Cursors(crQxDrag), arrow);
    EXPECT_NE(arrow, nullptr);
}

// With the second argument true an invisible window is refused and a minimized one is restored; a
// disabled window is refused either way.
TEST(BringWindowToFrontTest, DisabledInvisibleAndRestore) {
    HWND w = CreateWindowExA(0, "STATIC", "front", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                             nullptr, nullptr, nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(BringWindowToFront(w, false));
    EXPECT_FALSE(BringWindowToFront(w, true)) << "invisible";
    ShowWindow(w, SW_SHOWMINIMIZED);
    BringWindowToFront(w, true);
    EXPECT_FALSE(IsIconic(w)) << "restored";
    EnableWindow(w, FALSE);
    EXPECT_FALSE(BringWindowToFront(w, false));
    DestroyWindow(w);
}

// The real shell: the icon is accepted, its tip changes, and a callback
// posted to the hidden window reaches the click events. With
// QX_TRAY_HOLD_MS set the icon stays that long (for a screenshot).
TEST_F(TrayIconTest, RealNotificationArea) {
    // Records are also passed on to the real shell, so the icon truly appears.
    shell.PassOn = true;
    tray->SetHint("Desktop 1");
    tray->SetIcon(icon.get());
    ASSERT_TRUE(tray->IconAdded()) << "the shell refused the icon";
    tray->SetHint("Desktop 2");
    EXPECT_EQ(shell.Calls.back().Message, static_cast<DWORD>(NIM_MODIFY));
    // The hidden window is found by its utility class and the tray title.
    HWND found = FindWindowA(kUtilityWindowClass, TQxTrayIcon::kTrayWindowTitle);
    EXPECT_EQ(found, tray->WindowHandle());
    PostMessageA(found, kTrayCallbackMessage, 0, WM_LBUTTONDOWN);
    PostMessageA(found, kTrayCallbackMessage, 0, WM_LBUTTONUP);
    PumpUntil([&] { return log.Words.size() >= 3; }, 2000);
    EXPECT_EQ(log.Text(), "downL clickL upL");
    // The hold time in ms is read as a number from the environment.
    if (const char* hold = std::getenv("QX_TRAY_HOLD_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(hold)));
}

// Where the taskbar draws the icon: the first pixel of its colour inside the
// taskbar window, found on the screen itself.
bool FindOnTaskbar(COLORREF colour, POINT& at) {
    HWND taskbar = FindWindowA("Shell_TrayWnd", nullptr);
    RECT r{};
    if (taskbar == nullptr || !GetWindowRect(taskbar, &r))
        return false;
    HDC screen = GetDC(nullptr);
    bool found = false;
    for (int y = r.top; y < r.bottom && !found; ++y)
        for (int x = r.right - 1; x >= r.left && !found; --x)
            if (GetPixel(screen, x, y) == colour) {
                at = {x + 4, y + 4};
                found = true;
            }
    ReleaseDC(nullptr, screen);
    return found;
}

// Ends an open popup menu from inside its loop, whenever the shell's
// callback gets it open; counts the menus it ended.
int gMenusEnded = 0;
// Runs as a thread timer during the menu's modal loop; it only acts while a popup is open.
void CALLBACK EndOpenMenu(HWND, UINT, UINT_PTR, DWORD) {
    if (TPopupMenu::IsPopupActive()) {
        ++gMenusEnded;
        EndMenu();
    }
}

// A real click on the icon in the taskbar reaches the click events through
// the shell's own callback.
TEST_F(TrayIconTest, RealClickOnTheTaskbarIcon) {
    shell.PassOn = true;
    // A colour picked so the icon can be found on the taskbar by its pixels.
    std::unique_ptr<TIcon> marked(SolidIcon(0xFF13579Bu));
    tray->SetHint("Desktop 1");
    tray->SetIcon(marked.get());
    ASSERT_TRUE(tray->IconAdded());
    POINT at{};
    ASSERT_TRUE(PumpUntil([&] { return FindOnTaskbar(RGB(0x13, 0x57, 0x9B), at); }, 3000))
        << "the icon is not drawn on the taskbar";
    // Which window takes the point, before and after the click, goes into the failure text.
    const std::string before = mouse_input::WhoTakes(at);
    mouse_input::Click(at);
    PumpUntil([&] { return log.Text().find("upL") != std::string::npos; }, 3000);
    EXPECT_NE(log.Text().find("downL clickL upL"), std::string::npos)
        << log.Text() << "\nbefore the click, " << before << "\nafter it, "
        << mouse_input::WhoTakes(at);

    // A real right click opens the popup menu, which a timer in its loop ends.
    auto* menu = new TPopupMenu(nullptr);
    menu->OnPopup = TNotifyEvent(&log, &TEventLog::Popup);
    auto* item = new TMenuItem(menu);
    item->SetCaption("Desktop 2");
    menu->Items()->Add(item);
    tray->SetPopupMenu(menu);
    log.Words.clear();
    gMenusEnded = 0;
    // A windowless timer every 50 ms; killed before the counts are checked, so no later menu is
    // ended.
    const UINT_PTR timer = SetTimer(nullptr, 0, 50, &EndOpenMenu);
    const std::string beforeRight = mouse_input::WhoTakes(at);
    mouse_input::Click(at, mouse_input::Button::Right);
    PumpUntil([&] { return log.Text().find("upR") != std::string::npos; }, 3000);
    KillTimer(nullptr, timer);
    // Exactly one menu was opened and ended by the timer.
    EXPECT_EQ(gMenusEnded, 1) << "the popup menu did not open";
    EXPECT_NE(log.Text().find("downR popup upR"), std::string::npos)
        << log.Text() << "\nbefore the click, " << beforeRight << "\nafter it, "
        << mouse_input::WhoTakes(at);
    menu->Free();
}

} // namespace
