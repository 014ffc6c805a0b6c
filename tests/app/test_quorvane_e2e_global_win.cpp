// The real Quorvane.exe, driven as a user would drive it: started and started again, its hot keys
// pressed through the input system, other programs' windows from winfarm, and every way it ends.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>
#include <vector>

#include <windows.h>
// (after windows.h, which it needs)
#include <commctrl.h>
#include <tlhelp32.h>

#include "tests/app/QuorvaneDriver_win.h"
#include "tests/fixtures/WinFarmClient_win.h"

namespace {

using namespace quorvane_test;


// Each test starts from a settings key that shows no help dialog, unless it says otherwise.
class QuorvaneE2E : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
    }
    void TearDown() override { DeleteSettings(); }
};

// The dialog's picture: a 302 x 201 image control at (248, 8) of the client area, showing the
// illustration stored with the program (read off the screen at a few of its pixels).
void ExpectTheHelpPicture(HWND dialog) {
    HWND picture = FindWindowExA(dialog, nullptr, "TImage32", nullptr);
    ASSERT_NE(picture, nullptr);
    RECT r{};
    GetWindowRect(picture, &r);
    POINT origin{0, 0};
    ClientToScreen(dialog, &origin);
    EXPECT_EQ(r.left - origin.x, 248);
    EXPECT_EQ(r.top - origin.y, 8);
    EXPECT_EQ(r.right - r.left, 302);
    EXPECT_EQ(r.bottom - r.top, 201);
    RedrawWindow(picture, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    winfarm::PumpUntil([] { return false; }, 200);
    HDC screen = GetDC(nullptr);
    auto at = [&](int x, int y) { return GetPixel(screen, r.left + x, r.top + y); };
    EXPECT_EQ(at(5, 5), RGB(0x3A, 0x6E, 0xA5)) << "the desktop";
    EXPECT_EQ(at(200, 190), RGB(0xD4, 0xD0, 0xC8)) << "the taskbar";
    EXPECT_EQ(at(75, 100), RGB(0x31, 0x6A, 0xC5)) << "the Toolbars item, highlighted";
    EXPECT_EQ(at(80, 99), RGB(0xFF, 0xFF, 0xFF)) << "its caption";
    EXPECT_EQ(at(141, 189), RGB(0xD0, 0x40, 0x30)) << "the first step's mark";
    ReleaseDC(nullptr, screen);
}

TEST_F(QuorvaneE2E, FirstStartShowsTheBandHelpUntilOKWithTheBoxTicked) {
    DeleteSettings();
    {
        // The close box leaves the reminder unstored, ticked or not.
        Program first;
        ASSERT_TRUE(winfarm::PumpUntil([&] { return first.HelpDialog() != nullptr; }, 15000));
        HWND dialog = first.HelpDialog();
        ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
        HWND manager = first.Manager();
        ASSERT_NE(manager, nullptr);
        EXPECT_FALSE(IsWindowVisible(manager)) << "the manager window stays hidden";
        EXPECT_FALSE(IsWindowEnabled(manager)) << "and disabled while the dialog is up";
        HWND box = ChildWithText(dialog, "Never show this hint again");
        ASSERT_NE(box, nullptr);
        SendMessageA(box, BM_CLICK, 0, 0);
        PostMessageA(dialog, WM_CLOSE, 0, 0);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowEnabled(manager) != FALSE; }));
        EXPECT_EQ(GetSetting("ShowDeskbandHelp"), "<missing>");
        PostMessageA(manager, WM_CLOSE, 0, 0);
        EXPECT_EQ(first.WaitExit(10000), 0u);
    }
    {
        Program second;
        ASSERT_TRUE(winfarm::PumpUntil([&] { return second.HelpDialog() != nullptr; }, 15000));
        HWND dialog = second.HelpDialog();
        ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
        ExpectTheHelpPicture(dialog);
        SendMessageA(ChildWithText(dialog, "Never show this hint again"), BM_CLICK, 0, 0);
        SendMessageA(ChildWithText(dialog, "OK"), BM_CLICK, 0, 0);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return GetSetting("ShowDeskbandHelp") == "FALSE"; }));
        PostMessageA(second.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(second.WaitExit(10000), 0u);
    }
    // The first idle moment may come before the dialog would: it is watched for a while.
    Program third;
    ASSERT_TRUE(third.WaitReady());
    EXPECT_FALSE(winfarm::PumpUntil([&] { return third.HelpDialog() != nullptr; }, 2000));
}

// The modules a running program has loaded, lower case.
std::vector<std::string> LoadedModules(DWORD processId) {
    std::vector<std::string> names;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE)
        return names;
    MODULEENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32First(snapshot, &entry); more; more = Module32Next(snapshot, &entry)) {
        std::string name = entry.szModule;
        for (char& c : name)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        names.push_back(name);
    }
    CloseHandle(snapshot);
    return names;
}

BOOL CALLBACK FindTreeView(HWND window, LPARAM found) {
    char name[32] = {};
    GetClassNameA(window, name, sizeof name);
    if (lstrcmpiA(name, "SysTreeView32") != 0)
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The program starts often, stays hidden and opens its file dialog seldom: neither the dialogs'
// library nor the common controls' is loaded at the start. The common controls come with the
// window when it is first shown (the wallpaper tests open the dialog itself).
TEST_F(QuorvaneE2E, TheStartLeavesTheFileDialogsAndTheCommonControlsUnloaded) {
    PutSetting("AppHotKey", "Shift+Ctrl+Q");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    std::vector<std::string> modules = LoadedModules(program.Pid());
    ASSERT_FALSE(modules.empty()) << "no module list for the program";
    EXPECT_EQ(std::count(modules.begin(), modules.end(), "user32.dll"), 1);
    for (const char* library : {"comdlg32.dll", "comctl32.dll"})
        EXPECT_EQ(std::count(modules.begin(), modules.end(), library), 0)
            << library << " loaded at the start";

    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(program.Manager()) != FALSE; }));
    ASSERT_TRUE(program.Settled());
    modules = LoadedModules(program.Pid());
    EXPECT_EQ(std::count(modules.begin(), modules.end(), "comctl32.dll"), 1);
    HWND tree = nullptr;
    EnumChildWindows(program.Manager(), &FindTreeView, reinterpret_cast<LPARAM>(&tree));
    ASSERT_NE(tree, nullptr) << "the Desktops page has its tree";
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 5) << "the root and four desktops";
    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

TEST_F(QuorvaneE2E, ASecondStartEndsAtOnceAndARenamedCopyRunsBeside) {
    Program first;
    ASSERT_TRUE(first.WaitReady());
    const HWND manager = first.Manager();
    // The file system does not tell the file name's case apart, so neither does the guard.
    std::string lower = QUORVANE_EXE;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    for (const std::string& path : {std::string(QUORVANE_EXE), lower}) {
        SCOPED_TRACE(path);
        Program second(path);
        ASSERT_TRUE(second.Started());
        // Watched while it runs: it makes no manager window at any moment.
        bool sawManager = false;
        EXPECT_TRUE(winfarm::PumpUntil(
            [&] {
                sawManager = sawManager || second.Manager() != nullptr;
                return !second.Running();
            },
            10000));
        EXPECT_FALSE(sawManager);
        EXPECT_EQ(second.WaitExit(1000), 0u);
    }
    EXPECT_TRUE(first.Running());
    EXPECT_EQ(first.Manager(), manager);

    // The same program under another file name is another program for the guard.
    std::string copy = QUORVANE_EXE;
    copy.replace(copy.rfind('\\') + 1, std::string::npos, "QuorvaneCopy.exe");
    ASSERT_TRUE(CopyFileA(QUORVANE_EXE, copy.c_str(), FALSE));
    {
        Program renamed(copy);
        ASSERT_TRUE(renamed.WaitReady());
        EXPECT_TRUE(renamed.Running());
        PostMessageA(renamed.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(renamed.WaitExit(10000), 0u);
    }
    DeleteFileA(copy.c_str());
}

TEST_F(QuorvaneE2E, HotKeysSwitchDesktopsOfOtherProgramsWindows) {
    WatchedWindow watched;
    winfarm::Farm farm;
    // Two programs started one after the other: the later one's window lies on top.
    const HWND first = farm.Spawn("First").Of("main")[0];
    const HWND second = farm.Spawn("Second").Of("main")[0];
    const std::vector<HWND> desk1{first, second};
    Program program;
    ASSERT_TRUE(program.WaitReady());
    ASSERT_TRUE(AllVisible(desk1));
    ASSERT_TRUE(winfarm::PumpUntil([&] { return winfarm::StackedTopFirst({second, first}); }));

    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(desk1); }));

    // A program started on desktop 2 belongs to it.
    const auto two = farm.Spawn("Two");
    const std::vector<HWND> desk2 = two.Of("main");
    ASSERT_TRUE(AllVisible(desk2));

    ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return AllVisible(desk1) && NoneVisible(desk2); }));
    EXPECT_TRUE(winfarm::PumpUntil([&] {
        return winfarm::StackedTopFirst({second, first});
    })) << "desktop 1 comes back in its stacking order";

    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(watched.Handle()) != FALSE; }));

    // The hot key of the active desktop does nothing: not even a hide and show of its windows.
    const int shows = ShowWindowCount();
    ASSERT_GE(shows, 2) << "the watched window was hidden and shown with desktop 1";
    ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
    winfarm::PumpUntil([] { return false; }, 700);
    EXPECT_EQ(ShowWindowCount(), shows);
    EXPECT_TRUE(AllVisible(desk1));
    EXPECT_TRUE(NoneVisible(desk2));

    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
    EXPECT_TRUE(AllVisible(desk1) && AllVisible(desk2)) << "no window stays hidden after exit";
}

// Fewer desktops than four: the last one's key switches, the first one's comes back, the key of
// a desktop beyond the count and the default scheme's keys (under another scheme) are not the
// program's.
struct CountCase {
    const char* numDesks;
    const char* scheme;
    const char* lastKey;
    const char* firstKey;
    std::vector<const char*> foreignKeys;
};

const CountCase kCounts[] = {
    {"3", "4", "Ctrl+F3", "Ctrl+F1", {"Ctrl+F4", "Alt+2"}},
    {"2", "0", "Alt+2", "Alt+1", {"Alt+3", "Alt+4"}},
};

TEST_F(QuorvaneE2E, FewerDesktopsRegisterOnlyTheirKeys) {
    for (const CountCase& c : kCounts) {
        SCOPED_TRACE(std::string(c.numDesks) + " desktops, scheme " + c.scheme);
        PutSetting("NumDesks", c.numDesks);
        PutSetting("SwitchHotKey", c.scheme);
        winfarm::Farm farm;
        const auto one = farm.Spawn("One");
        Program program;
        ASSERT_TRUE(program.WaitReady());
        const std::vector<HWND> desk1 = one.Of("main");

        ASSERT_EQ(winfarm::SendKeys(c.lastKey), 0u);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(desk1); }));
        ASSERT_EQ(winfarm::SendKeys(c.firstKey), 0u);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return AllVisible(desk1); }));
        for (const char* key : c.foreignKeys) {
            SCOPED_TRACE(key);
            ASSERT_EQ(winfarm::SendKeys(key), 0u);
            winfarm::PumpUntil([] { return false; }, 700);
            EXPECT_TRUE(AllVisible(desk1));
        }

        PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
    }
}

// The show/hide key stored in the settings is registered at start: it shows the manager in
// front, and hides it while it is in front.
TEST_F(QuorvaneE2E, TheStoredShowHideKeyShowsAndHidesTheManager) {
    PutSetting("AppHotKey", "Shift+Ctrl+Q");
    winfarm::Farm farm;
    const auto other = farm.Spawn("Other");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    const HWND manager = program.Manager();
    ASSERT_FALSE(IsWindowVisible(manager));
    auto inFront = [&] {
        DWORD pid = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &pid);
        return pid == program.Pid();
    };

    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(manager) && inFront(); }));
    // The other window is raised as a user would: after the program has done with the key.
    ASSERT_TRUE(program.Settled());

    // Shown but behind another program's window: the key brings it forward, it does not hide it.
    const HWND front = other.Of("main")[0];
    // Asked again until the other program has taken the request: its window may be busy.
    ASSERT_TRUE(winfarm::PumpUntil([&] {
        SetForegroundWindow(front);
        return GetForegroundWindow() == front;
    }));
    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return inFront(); }));
    winfarm::PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(IsWindowVisible(manager));
    EXPECT_TRUE(inFront());
    ASSERT_TRUE(program.Settled());

    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    EXPECT_TRUE(winfarm::PumpUntil([&] { return !IsWindowVisible(manager); }));

    PostMessageA(manager, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

// Every way the program ends puts every window back, tells the band and ends with code 0.
TEST_F(QuorvaneE2E, EveryEndPutsTheWindowsBackAndTellsTheBand) {
    for (const EndCase& c : ProgramEnds()) {
        SCOPED_TRACE(c.name);
        winfarm::Farm farm;
        const auto one = farm.Spawn("One");
        FakeBand band;
        PutSetting("TBHandle", band.HandleText());
        Program program;
        ASSERT_TRUE(program.WaitReady());
        ASSERT_TRUE(winfarm::PumpUntil([&] { return band.Received(kActiveDesk1); }));
        EXPECT_TRUE(band.Received(kShowBand));
        EXPECT_EQ(program.HelpDialog(), nullptr) << "no help while a band is known";
        const HWND tray = TrayWindowOf(program);
        ASSERT_NE(tray, nullptr);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return TrayHoldsIcon(tray); }))
            << "the icon is in the notification area while the program runs";
        ASSERT_EQ(winfarm::SendKeys("Alt+3"), 0u);
        ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(one.Of("main")); }));

        ASSERT_TRUE(c.end(program));
        EXPECT_EQ(program.WaitExit(10000), 0u);
        EXPECT_TRUE(AllVisible(one.Of("main")));
        EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received(kHideBand); }));
        // Whether the program took its icon away cannot be seen from here: the notification
        // area drops the icons of a gone window within milliseconds of its end.
    }
}

// A fault on the program's own thread that nothing handles still puts every hidden window back
// and tells the band before the process ends.
TEST_F(QuorvaneE2E, AFaultOnTheWindowThreadPutsTheWindowsBack) {
    winfarm::Farm farm;
    const auto one = farm.Spawn("One");
    const auto two = farm.Spawn("Two");
    FakeBand band;
    PutSetting("TBHandle", band.HandleText());
    Program program;
    ASSERT_TRUE(program.WaitReady());
    ASSERT_TRUE(winfarm::PumpUntil([&] { return band.Received(kActiveDesk1); }));
    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(one.Of("main")); }));
    const auto three = farm.Spawn("Three");
    ASSERT_EQ(winfarm::SendKeys("Alt+3"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(three.Of("main")); }));
    ASSERT_TRUE(NoneVisible(two.Of("main")));

    ASSERT_TRUE(FaultThreadOf(program, program.Manager()));
    EXPECT_NE(program.WaitExit(20000), static_cast<DWORD>(STILL_ACTIVE)) << "the program ended";
    EXPECT_TRUE(AllVisible(one.Of("main")));
    EXPECT_TRUE(AllVisible(two.Of("main")));
    EXPECT_TRUE(AllVisible(three.Of("main")));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received(kHideBand); }));
}

// A handle in "TBHandle" that names no band window is not the band's: the window it names hears
// nothing from the program, at start, at a switch or at exit, and the help dialog still appears.
TEST_F(QuorvaneE2E, AStaleBandHandleIsIgnored) {
    winfarm::Farm farm;
    const auto one = farm.Spawn("One");
    FakeBand stranger("QuorvaneTestStranger");
    DeleteSettings();
    PutSetting("TBHandle", stranger.HandleText());
    Program program;
    ASSERT_TRUE(winfarm::PumpUntil([&] { return program.HelpDialog() != nullptr; }, 15000));
    PostMessageA(program.HelpDialog(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return program.HelpDialog() == nullptr; }));
    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return NoneVisible(one.Of("main")); }));
    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
    winfarm::PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(BandLog().empty()) << BandLog().size() << " messages, the first " << std::hex
                                   << (BandLog().empty() ? 0u : BandLog()[0]);
}

} // namespace
