// The band window in-process, where its state can be read: the stored desktop count, the
// looks per active desktop, a vertical taskbar (through the edge seam) and band messages
// from anywhere.
#include <gtest/gtest.h>
#include <windows.h>
// (after windows.h)
#include <commctrl.h>

#include "band/QuorvaneTB_win.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Registry_win.h"
#include "raster/Bitmap32.h"
#include "raster/Bitmap32List.h"
#include "raster/DibStorage_win.h"
#include "raster/Image32_win.h"
#include "raster/Startup.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

namespace {

band::TEdge gEdge = band::TEdge::Bottom;
band::TEdge TestEdge() {
    return gEdge;
}

void WriteSetting(const char* name, const char* value) {
    TRegistry reg;
    reg.SetLazyWrite(false);
    ASSERT_TRUE(reg.OpenKey("Software\\Quorvane", true));
    reg.WriteString(name, value);
}

class BandWindow : public GuiTest {
protected:
    void SetUp() override {
        raster::Startup();
        GuiTest::SetUp();
        gEdge = band::TEdge::Bottom;
        TQuorvaneTB::TaskbarEdge = &TestEdge;
        host = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 50, 50, 200, 80, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    void TearDown() override {
        if (tb != nullptr)
            tb->Free();
        DestroyWindow(host);
        TQuorvaneTB::TaskbarEdge = &ShellTaskbarEdge;
        GuiTest::TearDown();
    }
    TQuorvaneTB* Make() {
        tb = TWinControl::CreateParented<TQuorvaneTB>(host);
        return tb;
    }
    // The image of the list that button n shows, or -1.
    int ImageOn(int n) {
        for (int i = 0; i < 8; ++i)
            if (tb->Button(n)->Bitmap()->Equal(tb->Bitmap32List1->Bitmap(i)))
                return i;
        return -1;
    }
    HWND host = nullptr;
    TQuorvaneTB* tb = nullptr;
};

TEST_F(BandWindow, StoredDesktopCountDecidesTheButtons) {
    struct Case {
        const char* stored;
        bool third, fourth;
        int width;
    } cases[] = {{"3", true, false, 50},
                 {"2", false, false, 33},
                 {"4", true, true, 67},
                 {"7", true, true, 67},
                 {"x", true, true, 67}};
    for (const Case& c : cases) {
        WriteSetting("NumDesks", c.stored);
        Make();
        EXPECT_EQ(tb->TBBtn3->Visible(), c.third) << c.stored;
        EXPECT_EQ(tb->TBBtn4->Visible(), c.fourth) << c.stored;
        EXPECT_EQ(tb->BandWidth(), c.width) << c.stored;
        tb->Free();
        tb = nullptr;
    }
}

TEST_F(BandWindow, EightLooksAndTheActiveDesktop) {
    WriteSetting("NumDesks", "4");
    Make();
    ASSERT_EQ(tb->Bitmap32List1->Bitmaps()->Count(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(tb->Bitmap32List1->Bitmap(i)->Width(), 16);
        EXPECT_EQ(tb->Bitmap32List1->Bitmap(i)->Height(), 16);
    }
    EXPECT_THROW(tb->Bitmap32List1->Bitmap(8), EListError);
    // Desktop 2 reported active: images 1, 2, 5, 7.
    PostMessageA(tb->Handle(), WM_USER + 2, 0, 0);
    PumpUntil([&] { return tb->ActiveButton() == 2; });
    EXPECT_EQ(ImageOn(1), 1);
    EXPECT_EQ(ImageOn(2), 2);
    EXPECT_EQ(ImageOn(3), 5);
    EXPECT_EQ(ImageOn(4), 7);
    // The buttons keep copies: the list's images stay as they were.
    tb->Button(2)->Bitmap()->Clear(0);
    EXPECT_NE(tb->Bitmap32List1->Bitmap(2)->Pixel(2, 2), 0u);
}

// On a left or right taskbar the band is 24 px along the bar and its window as wide as the bar:
// the buttons stay in their row, 8 px down, where the 24 px hold them whole.
TEST_F(BandWindow, AVerticalTaskbarKeepsTheButtonsInTheirRow) {
    WriteSetting("NumDesks", "3");
    for (band::TEdge edge : {band::TEdge::Left, band::TEdge::Right}) {
        gEdge = edge;
        if (tb != nullptr)
            tb->Free();
        Make();
        EXPECT_TRUE(tb->Vertical());
        EXPECT_EQ(tb->BandWidth(), 24);
        for (int n = 1; n <= 4; ++n) {
            EXPECT_EQ(tb->Button(n)->Left(), (n - 1) * 17) << n;
            EXPECT_EQ(tb->Button(n)->Top(), 8) << n;
            EXPECT_LE(tb->Button(n)->Top() + tb->Button(n)->Height(), 24) << n;
        }
    }
    // Back on a horizontal taskbar the buttons line up again.
    gEdge = band::TEdge::Bottom;
    PostMessageA(tb->Handle(), WM_USER + 6, 4, 0);
    PumpUntil([&] { return !tb->Vertical(); });
    EXPECT_EQ(tb->BandWidth(), 67);
    EXPECT_EQ(tb->Button(3)->Left(), 34);
    EXPECT_EQ(tb->Button(3)->Top(), 8);
}

TEST_F(BandWindow, MessagesFromAnyProcessAreHarmless) {
    WriteSetting("NumDesks", "4");
    Make();
    for (WPARAM bad : {WPARAM{0}, WPARAM{1}, WPARAM{5}, WPARAM{0xFFFFFFFF}})
        PostMessageA(tb->Handle(), WM_USER + 6, bad, 0);
    PostMessageA(tb->Handle(), WM_USER + 3, 0, 0);
    PumpFor(100);
    EXPECT_TRUE(tb->TBBtn4->Visible());
    EXPECT_EQ(tb->BandWidth(), 67);
    EXPECT_EQ(tb->ActiveButton(), 3);
    tb->SetActiveBtn(0);
    tb->SetActiveBtn(9);
    EXPECT_EQ(tb->ActiveButton(), 3);
}

// A hundred band windows made and freed leave no bitmap section and no device context behind.
TEST_F(BandWindow, CyclesLeaveNoBitmapsOrDeviceContextsBehind) {
    WriteSetting("NumDesks", "4");
    Make();
    tb->Free();
    tb = nullptr;
    const int dibs = TDibStorage::LiveDibs(), dcs = TDibStorage::LiveDCs();
    for (int i = 0; i < 100; ++i) {
        Make();
        PumpFor(i == 0 ? 50 : 0);
        ASSERT_GT(TDibStorage::LiveDibs(), dibs) << "the buttons' bitmaps live while it does";
        tb->Free();
        tb = nullptr;
        ASSERT_EQ(TDibStorage::LiveDibs(), dibs) << "after cycle " << i;
        ASSERT_EQ(TDibStorage::LiveDCs(), dcs) << "after cycle " << i;
    }
}

// The band's commands act on its own band of the taskbar's rebar and on nothing else: in a
// stand-in taskbar whose rebar holds another program's band but not this window, every command
// is dropped, and that band keeps its size and stays shown.
TEST_F(BandWindow, CommandsLeaveTheOtherBandsOfTheRebarAlone) {
    WriteSetting("NumDesks", "4");
    Make();
    INITCOMMONCONTROLSEX icc{sizeof icc, ICC_COOL_CLASSES};
    InitCommonControlsEx(&icc);
    WNDCLASSA wc{};
    wc.lpfnWndProc = DefWindowProcA;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "Shell_TrayWnd";
    RegisterClassA(&wc);
    HWND tray = CreateWindowExA(WS_EX_TOOLWINDOW, "Shell_TrayWnd", "", WS_POPUP, 0, 0, 600, 30,
                                nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND rebar = CreateWindowExA(0, REBARCLASSNAMEA, "", WS_CHILD | WS_VISIBLE | CCS_NODIVIDER, 0,
                                 0, 600, 30, tray, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(rebar, nullptr);
    HWND other = CreateWindowExA(0, "STATIC", "", WS_CHILD | WS_VISIBLE, 0, 0, 90, 20, rebar,
                                 nullptr, GetModuleHandleA(nullptr), nullptr);
    REBARBANDINFOA info{};
    info.cbSize = REBARBANDINFOA_V6_SIZE;
    info.fMask = RBBIM_CHILD | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    info.hwndChild = other;
    info.cxMinChild = 90;
    info.cyMinChild = 20;
    info.cx = 90;
    info.cxIdeal = 90;
    ASSERT_NE(SendMessageA(rebar, RB_INSERTBANDA, static_cast<WPARAM>(-1),
                           reinterpret_cast<LPARAM>(&info)),
              0);
    ASSERT_EQ(FindWindowA("Shell_TrayWnd", nullptr), tray) << "the stand-in is found first";
    RECT before{};
    GetWindowRect(tb->Handle(), &before);

    for (const char* command : {"ResizeBand", "HideBand", "ShowBand", "Unknown"})
        tb->DeskBandAct(command);
    tb->DeskBandAct(nullptr);
    PumpFor(100);

    REBARBANDINFOA now{};
    now.cbSize = REBARBANDINFOA_V6_SIZE;
    now.fMask = RBBIM_STYLE | RBBIM_CHILDSIZE | RBBIM_SIZE | RBBIM_IDEALSIZE;
    ASSERT_NE(SendMessageA(rebar, RB_GETBANDINFOA, 0, reinterpret_cast<LPARAM>(&now)), 0);
    EXPECT_EQ(now.fStyle & RBBS_HIDDEN, 0u) << "the other band stays shown";
    EXPECT_EQ(now.cxMinChild, 90u);
    EXPECT_EQ(now.cxIdeal, 90u);
    EXPECT_EQ(SendMessageA(rebar, RB_GETBANDCOUNT, 0, 0), 1);
    RECT after{};
    GetWindowRect(tb->Handle(), &after);
    EXPECT_TRUE(EqualRect(&before, &after)) << "the band window is as it was";
    EXPECT_EQ(tb->BandWidth(), 67);
    DestroyWindow(tray);
    UnregisterClassA("Shell_TrayWnd", GetModuleHandleA(nullptr));
}

} // namespace
