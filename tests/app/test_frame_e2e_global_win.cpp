// The manager window's frame in the real Quorvane.exe, driven from outside as a user drives it:
// the notification icon's clicks and its menu, the side bar and the menu bar under the real
// mouse and keyboard, and every way of minimising or closing the window, which only hides it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/app/QuorvaneDriver_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"

namespace {

using namespace quorvane_test;


// The desktops the band was told of, in order (1 to 4).
std::vector<int> ActiveDesksTold() {
    std::vector<int> told;
    for (UINT m : BandLog())
        if (m >= kActiveDesk1 && m < kActiveDesk1 + 4)
            told.push_back(static_cast<int>(m - kActiveDesk1) + 1);
    return told;
}

struct PageSearch {
    std::vector<std::string> visible;
};

BOOL CALLBACK CollectVisiblePages(HWND w, LPARAM p) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) == "TTabSheet" && IsWindowVisible(w)) {
        char text[64] = {};
        GetWindowTextA(w, text, sizeof text);
        reinterpret_cast<PageSearch*>(p)->visible.push_back(text);
    }
    return TRUE;
}

// The caption of the one page the manager shows; "" when it shows none or several.
std::string ShownPage(HWND manager) {
    PageSearch s;
    EnumChildWindows(manager, CollectVisiblePages, reinterpret_cast<LPARAM>(&s));
    return s.visible.size() == 1 ? s.visible[0] : std::string();
}

bool ProgramInFront(const Program& program) {
    DWORD pid = 0;
    GetWindowThreadProcessId(GetForegroundWindow(), &pid);
    return pid == program.Pid();
}

HWND OpenMenuOf(const Program& program) {
    HWND menu = program.WindowOfClass("#32768");
    return menu != nullptr && IsWindowVisible(menu) ? menu : nullptr;
}

// The notification menu's items as the keyboard reaches them (separators are skipped).
enum TrayItem {
    tiDesktops,
    tiSettings,
    tiWallpapers,
    tiDesktop1,
    tiDesktop2,
    tiDesktop3,
    tiDesktop4,
    tiDeskband,
    tiHelp,
    tiAbout,
    tiExit
};

// Opens the notification menu with a right click on the icon (the shell's callback, as the
// area sends it) and waits until it stands on the screen.
bool OpenTrayMenu(const Program& program) {
    const HWND tray = TrayWindowOf(program);
    if (tray == nullptr)
        return false;
    PostMessageA(tray, kTrayCallback, 0, WM_RBUTTONDOWN);
    PostMessageA(tray, kTrayCallback, 0, WM_RBUTTONUP);
    return winfarm::PumpUntil([&] { return OpenMenuOf(program) != nullptr; });
}

// Chooses `item` from the notification menu with the keyboard: Down from no selection lands on
// the first item.
bool ChooseFromTrayMenu(const Program& program, TrayItem item) {
    if (!OpenTrayMenu(program))
        return false;
    std::string keys;
    for (int i = 0; i <= item; ++i)
        keys += "Down ";
    keys += "Enter";
    return winfarm::SendKeys(keys) == 0 &&
           winfarm::PumpUntil([&] { return OpenMenuOf(program) == nullptr; });
}

// A point of the manager's frame where the system answers `hit` (HTCAPTION, HTCLOSE,
// HTMINBUTTON...), searched along the middle of the caption from the right.
bool FramePoint(HWND manager, LRESULT hit, POINT& at) {
    RECT r{};
    GetWindowRect(manager, &r);
    const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = r.right - 2; x > r.left; --x) {
        DWORD_PTR answer = 0;
        if (!SendMessageTimeoutA(manager, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_NORMAL, 2000,
                                 &answer))
            return false;
        if (static_cast<LRESULT>(answer) == hit) {
            // The middle of the run of points that answer it.
            int left = x;
            for (; left > r.left; --left) {
                SendMessageTimeoutA(manager, WM_NCHITTEST, 0, MAKELPARAM(left - 1, y), SMTO_NORMAL,
                                    2000, &answer);
                if (static_cast<LRESULT>(answer) != hit)
                    break;
            }
            at = POINT{hit == HTCAPTION ? left + 40 : (left + x) / 2, y};
            return true;
        }
    }
    return false;
}

// The manager activated by a click on its caption, so that keys go to it.
bool ActivateManager(const Program& program) {
    POINT caption{};
    if (!FramePoint(program.Manager(), HTCAPTION, caption))
        return false;
    mouse_input::Click(caption);
    return winfarm::PumpUntil([&] { return GetForegroundWindow() == program.Manager(); });
}

// The program, started with a stand-in band it knows and a window of another program on
// desktop 1.
struct WithBand {
    winfarm::Farm farm;
    const winfarm::Child one = farm.Spawn("One");
    FakeBand band;
    std::unique_ptr<Program> program;
    // Whether the program came up and told the band its desktop.
    bool Started() {
        PutSetting("TBHandle", band.HandleText());
        program = std::make_unique<Program>();
        return program->WaitReady() &&
               winfarm::PumpUntil([&] { return band.Received(kActiveDesk1); });
    }
};

class FrameE2E : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
    }
    void TearDown() override { DeleteSettings(); }
};

// A left click on the icon goes on to the next desktop and wraps after the last one there is.
TEST_F(FrameE2E, TheIconsLeftClickCyclesThroughTheDesktopsThereAre) {
    struct Case {
        const char* numDesks;
        std::vector<int> cycle;
    };
    for (const Case& c : {Case{"4", {2, 3, 4, 1}}, Case{"3", {2, 3, 1}}, Case{"2", {2, 1}}}) {
        SCOPED_TRACE(std::string(c.numDesks) + " desktops");
        PutSetting("NumDesks", c.numDesks);
        WithBand run;
        ASSERT_TRUE(run.Started());
        const auto& one = run.one;
        Program& program = *run.program;
        const HWND tray = TrayWindowOf(program);
        ASSERT_NE(tray, nullptr);
        BandLog().clear();
        for (std::size_t i = 0; i < c.cycle.size(); ++i) {
            PostMessageA(tray, kTrayCallback, 0, WM_LBUTTONDOWN);
            PostMessageA(tray, kTrayCallback, 0, WM_LBUTTONUP);
            ASSERT_TRUE(winfarm::PumpUntil([&] { return ActiveDesksTold().size() == i + 1; }));
            // Desktop 1's window is on the screen exactly when desktop 1 is active.
            EXPECT_TRUE(winfarm::PumpUntil([&] {
                return c.cycle[i] == 1 ? AllVisible(one.Of("main")) : NoneVisible(one.Of("main"));
            }));
        }
        EXPECT_EQ(ActiveDesksTold(), c.cycle);
        PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
    }
}

// The notification menu, chosen from with the keyboard: the desktops switch, the pages open in
// front with the settings as stored, the band item hides and shows the band, Help opens the
// program's help and Exit ends the program and the help with it.
TEST_F(FrameE2E, TheNotificationMenuSwitchesOpensThePagesTheBandItemAndHelp) {
    WithBand run;
    ASSERT_TRUE(run.Started());
    const auto& one = run.one;
    FakeBand& band = run.band;
    Program& program = *run.program;
    const HWND manager = program.Manager();
    ASSERT_FALSE(IsWindowVisible(manager));

    BandLog().clear();
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDesktop2));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return ActiveDesksTold() == std::vector<int>{2}; }));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(one.Of("main")); }));
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDesktop1));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return ActiveDesksTold() == std::vector<int>{2, 1}; }));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return AllVisible(one.Of("main")); }));

    struct PageCase {
        TrayItem item;
        const char* page;
        bool inFront;
    };
    for (const PageCase& c : {PageCase{tiSettings, "Settings", true},
                              PageCase{tiWallpapers, "Wallpaper", true},
                              PageCase{tiAbout, "About", false},
                              PageCase{tiDesktops, "Desktops", true}}) {
        SCOPED_TRACE(c.page);
        ASSERT_TRUE(ChooseFromTrayMenu(program, c.item));
        ASSERT_TRUE(winfarm::PumpUntil([&] { return ShownPage(manager) == c.page; }))
            << "shown: \"" << ShownPage(manager) << "\"";
        EXPECT_TRUE(IsWindowVisible(manager));
        if (c.inFront) {
            EXPECT_TRUE(winfarm::PumpUntil([&] { return ProgramInFront(program); }));
        }
        if (c.item == tiSettings) {
            // Both pages' OK buttons wait for a change.
            const HWND settings = ChildWithText(manager, " General Settings ");
            ASSERT_NE(settings, nullptr);
            const HWND ok = ChildWithText(GetParent(settings), "OK");
            ASSERT_NE(ok, nullptr);
            EXPECT_FALSE(IsWindowEnabled(ok));
        }
        // The side bar does not follow the menus; the window hides again for the next item.
        PostMessageA(manager, WM_SYSCOMMAND, SC_CLOSE, 0);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return !IsWindowVisible(manager); }));
    }

    // The band is shown at start, so the item hides it first, then shows it.
    BandLog().clear();
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDeskband));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received(kHideBand); }));
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDeskband));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received(kShowBand); }));

    ASSERT_TRUE(ChooseFromTrayMenu(program, tiHelp));
    HWND viewer = nullptr;
    ASSERT_TRUE(winfarm::PumpUntil(
        [&] {
            viewer = program.WindowOfClass("HH Parent", "Quorvane Help");
            return viewer != nullptr && IsWindowVisible(viewer);
        },
        15000))
        << "the help file beside the program opens in the viewer";

    ASSERT_TRUE(ChooseFromTrayMenu(program, tiExit));
    EXPECT_EQ(program.WaitExit(10000), 0u);
    EXPECT_FALSE(IsWindow(viewer)) << "the viewer went with the program";
    EXPECT_TRUE(AllVisible(one.Of("main")));
}

// The side bar's buttons and the menu bar's items under the real mouse and keyboard.
TEST_F(FrameE2E, TheSideBarAndTheMenuBarUnderTheRealMouseAndKeyboard) {
    WithBand run;
    ASSERT_TRUE(run.Started());
    const auto& one = run.one;
    FakeBand& band = run.band;
    Program& program = *run.program;
    const HWND manager = program.Manager();
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDesktops));
    ASSERT_TRUE(winfarm::PumpUntil([&] { return ShownPage(manager) == "Desktops"; }));

    // The side bar: one large button per page, in rows of 71 pixels whose image starts 5
    // pixels in.
    const HWND sideBar = FindWindowExA(manager, nullptr, "TTkNavBar", nullptr);
    ASSERT_NE(sideBar, nullptr);
    RECT bar{};
    GetClientRect(sideBar, &bar);
    const char* pages[4] = {"Desktops", "Settings", "Wallpaper", "About"};
    for (int b : {3, 1, 2, 0}) {
        SCOPED_TRACE(pages[b]);
        POINT at{bar.right / 2, 5 + 71 * b + 27};
        ClientToScreen(sideBar, &at);
        ASSERT_TRUE(mouse_input::Click(at));
        EXPECT_TRUE(winfarm::PumpUntil([&] { return ShownPage(manager) == pages[b]; }))
            << "shown: \"" << ShownPage(manager) << "\"";
    }

    // The menu bar from the keyboard: F10, then Desktop > Desktop 3 (Refresh, then the desktops).
    ASSERT_TRUE(ActivateManager(program));
    BandLog().clear();
    ASSERT_EQ(winfarm::SendKeys("F10 Down Down Down Down Enter"), 0u);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return ActiveDesksTold() == std::vector<int>{3}; }));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(one.Of("main")); }));
    // Help > About Quorvane: Contents is disabled, so it is passed over on the way down.
    ASSERT_TRUE(ActivateManager(program));
    ASSERT_EQ(winfarm::SendKeys("F10 Right Down Up Enter"), 0u);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return ShownPage(manager) == "About"; }))
        << "shown: \"" << ShownPage(manager) << "\"";
    // F1 stays dead: the help contents are stored disabled.
    ASSERT_TRUE(ActivateManager(program));
    ASSERT_EQ(winfarm::SendKeys("F1"), 0u);
    winfarm::PumpUntil([] { return false; }, 1500);
    EXPECT_EQ(program.WindowOfClass("HH Parent"), nullptr);
    // Desktop > Exit, the menu's last item.
    ASSERT_TRUE(ActivateManager(program));
    ASSERT_EQ(winfarm::SendKeys("F10 Down Up Enter"), 0u);
    EXPECT_EQ(program.WaitExit(10000), 0u);
    EXPECT_TRUE(AllVisible(one.Of("main")));
    EXPECT_TRUE(band.Received(kHideBand));
}

// Minimise and close, from the caption's buttons, Alt+F4 and the system menu, hide the window
// and leave the program running; maximise and restore work as always.
TEST_F(FrameE2E, EveryMinimiseAndCloseHidesTheWindowAndTheProgramRunsOn) {
    Program program;
    ASSERT_TRUE(program.WaitReady());
    const HWND manager = program.Manager();
    struct Way {
        const char* name;
        std::function<void()> run;
    };
    auto clickFrame = [&](LRESULT hit) {
        POINT at{};
        ASSERT_TRUE(FramePoint(manager, hit, at));
        ASSERT_TRUE(mouse_input::Click(at));
    };
    const Way ways[] = {
        {"the minimise button", [&] { clickFrame(HTMINBUTTON); }},
        {"the close button", [&] { clickFrame(HTCLOSE); }},
        {"Alt+F4", [&] { ASSERT_EQ(winfarm::SendKeys("Alt+F4"), 0u); }},
        {"the system menu's Minimize", [&] { ASSERT_EQ(winfarm::SendKeys("Alt+Space N"), 0u); }},
        {"the system menu's Close", [&] { ASSERT_EQ(winfarm::SendKeys("Alt+Space C"), 0u); }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        ASSERT_TRUE(ChooseFromTrayMenu(program, tiSettings));
        ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(manager) != FALSE; }));
        ASSERT_TRUE(ActivateManager(program));
        way.run();
        EXPECT_TRUE(winfarm::PumpUntil([&] { return !IsWindowVisible(manager); }));
        EXPECT_FALSE(IsIconic(manager)) << "no minimised frame";
        winfarm::PumpUntil([] { return false; }, 300);
        EXPECT_TRUE(program.Running());
        EXPECT_NE(TrayWindowOf(program), nullptr) << "the icon stays";
    }

    // Maximise fills the screen's work area, and restore brings the window's own size back.
    ASSERT_TRUE(ChooseFromTrayMenu(program, tiDesktops));
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(manager) != FALSE; }));
    RECT before{};
    GetWindowRect(manager, &before);
    PostMessageA(manager, WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return IsZoomed(manager) != FALSE; }));
    PostMessageA(manager, WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return !IsZoomed(manager); }));
    // The size comes back a moment after the state changes.
    RECT after{};
    EXPECT_TRUE(winfarm::PumpUntil([&] {
        GetWindowRect(manager, &after);
        return EqualRect(&before, &after) != FALSE;
    }))
        << before.left << "," << before.top << "," << before.right << "," << before.bottom << " -> "
        << after.left << "," << after.top << "," << after.right << "," << after.bottom;
    EXPECT_TRUE(IsWindowVisible(manager));

    PostMessageA(manager, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

// For a look: the program with its notification menu open (SHOWCASE_MENU=tray) or its manager
// window on a page (SHOWCASE_PAGE=0..3), keys typed into it then (SHOWCASE_KEYS), held for a
// minute (SHOWCASE_HOLD milliseconds).
TEST_F(FrameE2E, DISABLED_Showcase) {
    winfarm::Farm farm;
    const auto one = farm.Spawn("One");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    char page[8] = {};
    GetEnvironmentVariableA("SHOWCASE_PAGE", page, sizeof page);
    if (page[0] != 0) {
        const TrayItem items[4] = {tiDesktops, tiSettings, tiWallpapers, tiAbout};
        ChooseFromTrayMenu(program, items[(page[0] - '0') & 3]);
    }
    if (GetEnvironmentVariableA("SHOWCASE_MENU", nullptr, 0) != 0)
        OpenTrayMenu(program);
    char keys[64] = {};
    if (GetEnvironmentVariableA("SHOWCASE_KEYS", keys, sizeof keys) != 0) {
        ActivateManager(program);
        winfarm::SendKeys(keys);
    }
    char hold[16] = "60000";
    GetEnvironmentVariableA("SHOWCASE_HOLD", hold, sizeof hold);
    winfarm::PumpUntil([] { return false; }, static_cast<DWORD>(atoi(hold)));
    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    program.WaitExit(10000);
}

} // namespace
