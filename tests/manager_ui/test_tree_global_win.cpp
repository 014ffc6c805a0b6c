// The manager window's tree, tool bar and band window list over other programs' windows, driven
// by the real mouse and keyboard: drags between and within desktops, Escape, the popup and
// drop-down menus, the window commands, and the menu the band asks for.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "framework/controls/Action.h"
#include "framework/controls/ImageList_win.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/controls/ToolBar_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/gui/Application_win.h"
#include "manager_ui/Form1_win.h"
#include "manager_ui/MenuItemExtended_win.h"
#include "manager_ui/WindowIcons_win.h"
#include "framework/controls/PopupMenu_win.h"
#include "tests/app/QuorvaneDriver_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"

namespace {

using namespace quorvane_test;

TWindowHandle H(HWND window) {
    return static_cast<TWindowHandle>(reinterpret_cast<std::uintptr_t>(window));
}

// Waits (on another thread) for a menu window and then types `keys` into it (by default Escape,
// which closes it); tells whether one came.
class MenuCloser {
public:
    explicit MenuCloser(int waitMs = 3000, std::vector<WORD> keys = {VK_ESCAPE})
        : keys_(std::move(keys)), thread_([this, waitMs] {
              for (int t = 0; t < waitMs && !seen_; t += 10) {
                  HWND menu = FindWindowA("#32768", nullptr);
                  if (menu != nullptr && IsWindowVisible(menu))
                      seen_ = true;
                  else
                      Sleep(10);
              }
              for (WORD key : keys_) {
                  if (!seen_)
                      break;
                  Sleep(150);
                  mouse_input::Key(key);
              }
              done_ = true;
          }) {}
    ~MenuCloser() { Join(); }
    bool Seen() {
        Join();
        return seen_;
    }
    bool Done() const { return done_; }

private:
    void Join() {
        if (thread_.joinable())
            thread_.join();
    }
    std::vector<WORD> keys_;
    bool seen_ = false;
    bool done_ = false;
    std::thread thread_;
};

class TreeTest : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        Startup();
        Application->Initialize();
    }
    void TearDown() override {
        if (form != nullptr)
            form->Free();
        Shutdown();
        DeleteSettings();
    }
    void Open() {
        form = Create<TForm1>(Application);
        form->SetBounds(200, 100, 600, 460);
        form->ShowOnPage(0);
        SetForegroundWindow(form->Handle());
        winfarm::PumpUntil([] { return false; }, 200);
    }
    TTreeNode* NodeOf(HWND window, int desk) {
        TTreeNode* d = form->DeskNode(desk);
        for (int i = 0; d != nullptr && i < d->Count(); ++i)
            if (reinterpret_cast<std::uintptr_t>(d->Item(i)->Data) == H(window))
                return d->Item(i);
        return nullptr;
    }
    std::vector<std::string> Titles(int desk) {
        std::vector<std::string> out;
        TTreeNode* d = form->DeskNode(desk);
        for (int i = 0; d != nullptr && i < d->Count(); ++i)
            out.push_back(d->Item(i)->Text());
        return out;
    }
    POINT At(TTreeNode* node) {
        RECT r{};
        *reinterpret_cast<HTREEITEM*>(&r) = node->ItemId();
        SendMessageA(form->TreeView1->Handle(), TVM_GETITEMRECT, TRUE,
                     reinterpret_cast<LPARAM>(&r));
        const TPoint p =
            form->TreeView1->ClientToScreen(TPoint{r.left + 8, (r.top + r.bottom) / 2});
        return POINT{p.X, p.Y};
    }
    // Drags `node` onto the point `to` with the real mouse; Escape before the release if asked.
    void DragNode(TTreeNode* node, POINT to, bool escape = false) {
        const POINT from = At(node);
        bool done = false;
        std::thread mover([&] {
            mouse_input::Drag(from, to, 12, 30, false);
            if (escape)
                mouse_input::Key(VK_ESCAPE);
            Sleep(100);
            mouse_input::Release(to);
            done = true;
        });
        winfarm::PumpUntil([&] { return done && !form->TreeView1->Dragging(); }, 15000);
        mover.join();
        winfarm::PumpUntil([] { return false; }, 150);
    }
    // A real right click on `node`; `closer` deals with the menu it may open. A tree left waiting
    // for a release it never sees would hold this thread: after a while a further right click
    // frees it, and the test fails instead of hanging.
    void RightClick(TTreeNode* node, MenuCloser& closer) {
        const POINT at = At(node);
        ASSERT_TRUE(mouse_input::Click(at, mouse_input::Button::Right));
        std::atomic<bool> back{false};
        std::atomic<bool> rescued{false};
        std::thread watchdog([&] {
            for (int t = 0; t < 10000 && !back; t += 10)
                Sleep(10);
            if (!back) {
                rescued = true;
                mouse_input::Key(VK_ESCAPE);
                mouse_input::Click(POINT{at.x, at.y + 200}, mouse_input::Button::Right);
            }
        });
        winfarm::PumpUntil([&] { return closer.Done(); }, 8000);
        winfarm::PumpUntil([] { return false; }, 200);
        back = true;
        watchdog.join();
        EXPECT_FALSE(rescued) << "the tree kept the mouse after the right click";
    }
    std::vector<TWindowHandle> Desk(int desk) {
        std::vector<TWindowHandle> out;
        const TStringList& list = form->Engine().DeskWins[static_cast<std::size_t>(desk)];
        for (int i = 0; i < list.Count(); ++i)
            out.push_back(ParseHandle(list.Strings(i)));
        return out;
    }
    TForm1* form = nullptr;
};

TEST_F(TreeTest, WindowsWithIconsWithoutOwnedOrUntitledAndNewOnesAppear) {
    winfarm::Farm farm;
    const winfarm::Child a = farm.Spawn("Alpha", {.windows = 2, .owned = true, .untitled = true});
    Open();
    const auto titles = Titles(0);
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Alpha #1"), titles.end());
    EXPECT_NE(std::find(titles.begin(), titles.end(), "Alpha #2"), titles.end());
    EXPECT_EQ(std::find(titles.begin(), titles.end(), "Alpha dialog"), titles.end());
    int withImage = 0;
    TTreeNode* desk = form->DeskNode(0);
    for (int i = 0; i < desk->Count(); ++i)
        if (desk->Item(i)->ImageIndex() >= 0) {
            EXPECT_GE(desk->Item(i)->ImageIndex(), 5) << "behind the five fixed images";
            ++withImage;
        }
    EXPECT_EQ(form->TreeViewImg->Count(), 5 + withImage);
    ASSERT_NE(NodeOf(a.Of("main")[0], 0), nullptr);

    // A window opened since: the rebuild lists it; the selection survives.
    form->TreeView1->SetSelected(NodeOf(a.Of("main")[1], 0));
    const HWND later = farm.Spawn("Later").Of("main")[0];
    form->RefreshTree();
    EXPECT_NE(NodeOf(later, 0), nullptr);
    ASSERT_NE(form->TreeView1->Selected(), nullptr);
    EXPECT_EQ(form->TreeView1->Selected()->Text(), "Alpha #2");
    EXPECT_EQ(form->TreeViewImg->Count(), 5 + withImage + (NodeOf(later, 0)->ImageIndex() >= 0));
}

// The messages this thread sends to one window, as a hook sees them.
struct SentLog {
    static inline HWND watched = nullptr;
    static inline std::vector<std::pair<UINT, WPARAM>> log;
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp) {
        const auto* sent = reinterpret_cast<const CWPSTRUCT*>(lp);
        if (code >= 0 && sent->hwnd == watched &&
            (sent->message == WM_SETREDRAW || sent->message == TVM_INSERTITEMA))
            log.emplace_back(sent->message, sent->message == WM_SETREDRAW ? sent->wParam : 0);
        return CallNextHookEx(nullptr, code, wp, lp);
    }
};

// A rebuild of the tree runs with its drawing off: one WM_SETREDRAW off before the first node and
// one on after the last, so the tree is drawn once and not once per node.
TEST_F(TreeTest, TheTreeIsRebuiltWithItsDrawingOff) {
    winfarm::Farm farm;
    Open();
    const winfarm::Child c = farm.Spawn("Many", {.windows = 4});
    SentLog::watched = form->TreeView1->Handle();
    SentLog::log.clear();
    HHOOK hook = SetWindowsHookExA(WH_CALLWNDPROC, &SentLog::Hook, nullptr, GetCurrentThreadId());
    ASSERT_NE(hook, nullptr);
    form->RefreshTree();
    UnhookWindowsHookEx(hook);
    const auto& log = SentLog::log;
    ASSERT_GE(log.size(), 6u) << "four new nodes at least, between the two";
    EXPECT_EQ(log.front(), (std::pair<UINT, WPARAM>{WM_SETREDRAW, FALSE}));
    EXPECT_EQ(log.back(), (std::pair<UINT, WPARAM>{WM_SETREDRAW, TRUE}));
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const auto& m) { return m.first == WM_SETREDRAW; }),
              2);
    for (HWND w : c.Of("main"))
        EXPECT_NE(NodeOf(w, 0), nullptr);
}

TEST_F(TreeTest, DraggingAWindowOntoAnotherDesktopMovesIt) {
    winfarm::Farm farm;
    const HWND w = farm.Spawn("Mover").Of("main")[0];
    Open();
    ASSERT_NE(NodeOf(w, 0), nullptr);
    DragNode(NodeOf(w, 0), At(form->DeskNode(1)));
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w)}));
    EXPECT_NE(NodeOf(w, 1), nullptr);
    EXPECT_EQ(NodeOf(w, 0), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    form->Engine().MainProc(1);
    EXPECT_TRUE(IsWindowVisible(w));
}

TEST_F(TreeTest, DraggingWithinADesktopReordersAndEscapeCancels) {
    winfarm::Farm farm;
    Open();
    // Desktop 2 holds three windows in a known order.
    form->Engine().MainProc(1);
    const winfarm::Child c = farm.Spawn("Order", {.windows = 3});
    const auto w = c.Of("main");
    form->Engine().RefreshListWins();
    form->Engine().DeskWins[1].Clear();
    for (HWND h : w)
        form->Engine().DeskWins[1].Add(HandleText(H(h)));
    form->RefreshTree();
    DragNode(NodeOf(w[0], 1), At(NodeOf(w[2], 1)));
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w[1]), H(w[2]), H(w[0])}));
    EXPECT_EQ(Titles(1), (std::vector<std::string>{"Order #2", "Order #3", "Order #1"}));
    EXPECT_TRUE(winfarm::StackedTopFirst({w[0], w[2], w[1]})) << "restacked in list order";
    // Escape before the release: nothing changes.
    DragNode(NodeOf(w[1], 1), At(form->DeskNode(0)), true);
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w[1]), H(w[2]), H(w[0])}));
    EXPECT_TRUE(IsWindowVisible(w[1]));
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeTest, TheTreeMenuOffersOnlyExistingOtherDesktops) {
    PutSetting("NumDesks", "2");
    winfarm::Farm farm;
    const HWND w = farm.Spawn("Menu").Of("main")[0];
    Open();
    // Escape: the menu opened, offering only desktop 2, and closes with nothing done.
    {
        MenuCloser closer;
        RightClick(NodeOf(w, 0), closer);
        EXPECT_TRUE(closer.Seen());
    }
    const HWND menu = FindWindowA("#32768", nullptr);
    EXPECT_TRUE(menu == nullptr || !IsWindowVisible(menu)) << "the menu is closed";
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(form->SelDesk, 0);
    ASSERT_NE(NodeOf(w, 0), nullptr);
    EXPECT_EQ(form->TreeView1->Selected(), NodeOf(w, 0));
    TMenuItem* move = form->TreePopupMenu->Items()->Items(0);
    TMenuItem* copy = form->TreePopupMenu->Items()->Items(1);
    for (int d = 0; d < 4; ++d) {
        EXPECT_EQ(move->Items(d)->Visible(), d == 1) << "Move To desktop " << d + 1;
        EXPECT_EQ(copy->Items(d)->Visible(), d == 1) << "Add To desktop " << d + 1;
    }
    EXPECT_FALSE(form->RemoveAct->Enabled()) << "on one desktop only";
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(Desk(1).empty());
    // A right click on a desktop node selects it and opens nothing.
    {
        MenuCloser closer(800);
        RightClick(form->DeskNode(1), closer);
        EXPECT_FALSE(closer.Seen());
    }
    EXPECT_EQ(form->TreeView1->Selected(), form->DeskNode(1));
    // With two desktops, a move to desktop 3 does nothing, even when the action is run.
    form->TreeView1->SetSelected(NodeOf(w, 0));
    form->SelDesk = 0;
    form->MoveToAct[2]->Execute();
    form->CopyToAct[3]->Execute();
    EXPECT_TRUE(IsWindowVisible(w));
    EXPECT_TRUE(Desk(2).empty());
    EXPECT_TRUE(Desk(3).empty());
    // Move To > Desktop 2 chosen with the keyboard: the window goes to desktop 2.
    {
        MenuCloser closer(3000, {VK_DOWN, VK_RIGHT, VK_RETURN});
        RightClick(NodeOf(w, 0), closer);
        EXPECT_TRUE(closer.Seen());
    }
    winfarm::PumpUntil([&] { return NodeOf(w, 1) != nullptr; }, 2000);
    EXPECT_FALSE(IsWindowVisible(w));
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w)}));
    EXPECT_NE(NodeOf(w, 1), nullptr);
    EXPECT_EQ(NodeOf(w, 0), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    // The tree still answers the mouse: another right click on it opens the menu again.
    {
        MenuCloser closer;
        RightClick(NodeOf(w, 1), closer);
        EXPECT_TRUE(closer.Seen());
    }
    EXPECT_EQ(form->SelDesk, 1);
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w)}));
}

TEST_F(TreeTest, ToolBarAndMenuCommandsActOnRealWindows) {
    PutSetting("NumDesks", "2");
    winfarm::Farm farm;
    const winfarm::Child c = farm.Spawn("Cmd", {.windows = 3});
    const auto w = c.Of("main");
    Open();
    auto select = [&](HWND h, int desk) { form->TreeView1->SetSelected(NodeOf(h, desk)); };
    // Remove from its only desktop: nothing.
    select(w[0], 0);
    form->TB_Remove->Click();
    EXPECT_NE(NodeOf(w[0], 0), nullptr);
    EXPECT_TRUE(IsWindowVisible(w[0]));
    // Add to all (two desktops): desktop 2 only; then Remove takes it off desktop 1.
    form->TB_Favor->Click();
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w[0])}));
    EXPECT_TRUE(Desk(2).empty());
    select(w[0], 0);
    form->TB_Remove->Click();
    EXPECT_FALSE(IsWindowVisible(w[0]));
    EXPECT_EQ(NodeOf(w[0], 0), nullptr);
    EXPECT_NE(NodeOf(w[0], 1), nullptr);
    // Move and Add To through the drop-down's actions.
    select(w[1], 0);
    form->MoveToPopupMenuPopup(form->MoveToPopupMenu);
    EXPECT_FALSE(form->MoveToPopupMenu->Items()->Items(4)->Visible());
    EXPECT_TRUE(form->MoveToPopupMenu->Items()->Items(1)->Visible());
    EXPECT_FALSE(form->MoveToPopupMenu->Items()->Items(2)->Visible());
    form->MoveToAct[1]->Execute();
    EXPECT_FALSE(IsWindowVisible(w[1]));
    EXPECT_NE(NodeOf(w[1], 1), nullptr);
    select(w[2], 0);
    form->CopyToPopupMenu->Items()->Items(1)->Click(); // as OnPopup left it: SelDesk 0
    EXPECT_TRUE(IsWindowVisible(w[2]));
    EXPECT_NE(NodeOf(w[2], 1), nullptr);
    EXPECT_NE(NodeOf(w[2], 0), nullptr);
    // No selection: the drop-down offers only its hint.
    form->TreeView1->SetSelected(nullptr);
    form->MoveToPopupMenuPopup(form->CopyToPopupMenu);
    for (int d = 0; d < 4; ++d)
        EXPECT_FALSE(form->CopyToPopupMenu->Items()->Items(d)->Visible());
    EXPECT_TRUE(form->CopyToPopupMenu->Items()->Items(4)->Visible());
    // Close Application: the window goes and leaves the tree.
    select(w[2], 0);
    form->CloseWinAct->Execute();
    EXPECT_FALSE(IsWindow(w[2]));
    EXPECT_EQ(NodeOf(w[2], 0), nullptr);
}

// The same commands as a user gives them: the window picked with a click on its node, the tool
// buttons clicked, the drop-downs' and the tree menu's items chosen with the keyboard.
TEST_F(TreeTest, TheCommandsUnderTheRealMouseAndKeyboard) {
    winfarm::Farm farm;
    const winfarm::Child c = farm.Spawn("Real", {.windows = 3});
    const auto w = c.Of("main");
    Open();
    auto pick = [&](HWND h, int desk) {
        TTreeNode* node = NodeOf(h, desk);
        ASSERT_NE(node, nullptr);
        ASSERT_TRUE(mouse_input::Click(At(node)));
        winfarm::PumpUntil([&] { return form->TreeView1->Selected() == NodeOf(h, desk); }, 2000);
        ASSERT_EQ(form->TreeView1->Selected(), NodeOf(h, desk));
    };
    auto press = [&](TToolButton* button, std::vector<WORD> menuKeys = {}) {
        RECT r{};
        SendMessageA(form->ToolBar1->Handle(), TB_GETRECT, button->CommandId(),
                     reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 8, (r.top + r.bottom) / 2};
        ClientToScreen(form->ToolBar1->Handle(), &p);
        if (menuKeys.empty()) {
            ASSERT_TRUE(mouse_input::Click(p));
            winfarm::PumpUntil([] { return false; }, 300);
            return;
        }
        MenuCloser closer(3000, menuKeys);
        ASSERT_TRUE(mouse_input::Click(p));
        winfarm::PumpUntil([&] { return closer.Done(); }, 6000);
        EXPECT_TRUE(closer.Seen());
        winfarm::PumpUntil([] { return false; }, 300);
    };

    // Add to all: the window joins desktops 2 to 4 and stays shown.
    pick(w[0], 0);
    press(form->TB_Favor);
    for (int d = 1; d < 4; ++d)
        EXPECT_EQ(Desk(d), (std::vector<TWindowHandle>{H(w[0])})) << "desktop " << d + 1;
    EXPECT_TRUE(IsWindowVisible(w[0]));
    // Remove: off desktop 1 (it is elsewhere too), so it leaves the screen.
    pick(w[0], 0);
    press(form->TB_Remove);
    EXPECT_EQ(NodeOf(w[0], 0), nullptr);
    EXPECT_FALSE(IsWindowVisible(w[0]));
    // Move To > Desktop 3: the drop-down lists desktops 2 to 4. Home first: the pointer may
    // stand on the menu and have lit an item already.
    pick(w[1], 0);
    press(form->TB_MoveTo, {VK_HOME, VK_DOWN, VK_RETURN});
    EXPECT_EQ(Desk(2), (std::vector<TWindowHandle>{H(w[0]), H(w[1])}));
    EXPECT_EQ(NodeOf(w[1], 0), nullptr);
    EXPECT_FALSE(IsWindowVisible(w[1]));
    // Add To > Desktop 2: on both, and still shown.
    pick(w[2], 0);
    press(form->TB_CopyTo, {VK_HOME, VK_RETURN});
    EXPECT_EQ(Desk(1), (std::vector<TWindowHandle>{H(w[0]), H(w[2])}));
    EXPECT_NE(NodeOf(w[2], 0), nullptr);
    EXPECT_TRUE(IsWindowVisible(w[2]));
    // The tree menu's last item, Close Application: the window goes.
    {
        MenuCloser closer(3000, {VK_END, VK_RETURN});
        RightClick(NodeOf(w[2], 0), closer);
        EXPECT_TRUE(closer.Seen());
    }
    EXPECT_TRUE(winfarm::PumpUntil([&] { return !IsWindow(w[2]); }, 5000));
    form->RefreshTree();
    EXPECT_EQ(NodeOf(w[2], 0), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(TreeTest, TheDropDownOpensItsMenuAndTheActiveDesktopButtonStaysDown) {
    Open();
    {
        MenuCloser closer;
        RECT r{};
        SendMessageA(form->ToolBar1->Handle(), TB_GETRECT, form->TB_MoveTo->CommandId(),
                     reinterpret_cast<LPARAM>(&r));
        POINT p{r.left + 8, (r.top + r.bottom) / 2};
        ClientToScreen(form->ToolBar1->Handle(), &p);
        ASSERT_TRUE(mouse_input::Click(p));
        winfarm::PumpUntil([&] { return closer.Done(); }, 5000);
        EXPECT_TRUE(closer.Seen());
    }
    EXPECT_TRUE(form->MoveToPopupMenu->Items()->Items(4)->Visible()) << "nothing selected";
    form->Engine().MainProc(1);
    EXPECT_TRUE(form->DeskButton[1]->Down());
    EXPECT_FALSE(form->DeskButton[0]->Down());
    // A click on the down button of the active desktop: it stays down and nothing switches.
    RECT r{};
    SendMessageA(form->ToolBar1->Handle(), TB_GETRECT, form->DeskButton[1]->CommandId(),
                 reinterpret_cast<LPARAM>(&r));
    POINT p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ClientToScreen(form->ToolBar1->Handle(), &p);
    ASSERT_TRUE(mouse_input::Click(p));
    winfarm::PumpUntil([] { return false; }, 300);
    EXPECT_EQ(form->Engine().ActiveDesk, 1);
    EXPECT_TRUE(form->DeskButton[1]->Down());
}

// ---- The band's window list, in this process ----

enum class IconAnswer { Small, BigOnly, ClassOnly, None, Bogus, Slow };

HICON gSmall = nullptr, gBig = nullptr;

LRESULT CALLBACK IconProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_GETICON) {
        const auto answer = static_cast<IconAnswer>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
        switch (answer) {
        case IconAnswer::Small:
            return reinterpret_cast<LRESULT>(wp == ICON_SMALL ? gSmall : nullptr);
        case IconAnswer::BigOnly:
            return reinterpret_cast<LRESULT>(wp == ICON_BIG ? gBig : nullptr);
        case IconAnswer::Bogus:
            return 0x5A5A5A;
        case IconAnswer::Slow:
            Sleep(1500);
            return 0;
        default:
            return 0;
        }
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Windows of this process answering WM_GETICON in given ways, made and pumped on a thread of
// their own, so that a send with time-out really waits for them.
class IconWindows {
public:
    struct Spec {
        std::string title;
        IconAnswer answer;
        bool classIcon = false;
        int ownerIndex = -1;
    };
    explicit IconWindows(std::vector<Spec> specs) : specs_(std::move(specs)) {
        thread_ = std::thread([this] { Run(); });
        while (!ready_)
            Sleep(5);
    }
    ~IconWindows() {
        PostThreadMessageA(threadId_, WM_QUIT, 0, 0);
        thread_.join();
    }
    HWND operator[](std::size_t i) const { return windows_[i]; }

private:
    void Run() {
        threadId_ = GetCurrentThreadId();
        gSmall = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_INFORMATION));
        gBig = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_QUESTION));
        WNDCLASSEXA plain{sizeof plain};
        plain.lpfnWndProc = IconProc;
        plain.hInstance = GetModuleHandleA(nullptr);
        plain.lpszClassName = "IconPlain";
        RegisterClassExA(&plain);
        WNDCLASSEXA withIcon = plain;
        withIcon.lpszClassName = "IconClass";
        withIcon.hIconSm = LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_WARNING));
        RegisterClassExA(&withIcon);
        for (const Spec& s : specs_) {
            HWND owner =
                s.ownerIndex >= 0 ? windows_[static_cast<std::size_t>(s.ownerIndex)] : nullptr;
            HWND h = CreateWindowExA(0, s.classIcon ? "IconClass" : "IconPlain", s.title.c_str(),
                                     WS_OVERLAPPEDWINDOW, 50, 50, 200, 100, owner, nullptr,
                                     plain.hInstance, nullptr);
            SetWindowLongPtrA(h, GWLP_USERDATA, static_cast<LONG_PTR>(s.answer));
            ShowWindow(h, SW_SHOWNOACTIVATE);
            windows_.push_back(h);
        }
        ready_ = true;
        MSG msg;
        while (GetMessageA(&msg, nullptr, 0, 0) > 0)
            DispatchMessageA(&msg);
        for (HWND h : windows_)
            DestroyWindow(h);
    }
    std::vector<Spec> specs_;
    std::vector<HWND> windows_;
    std::thread thread_;
    DWORD threadId_ = 0;
    volatile bool ready_ = false;
};

TEST_F(TreeTest, TheBandWindowListHoldsTitledTopWindowsWithTheirOwnIcons) {
    Open();
    form->Engine().MainProc(1); // desktop 2 is filled by hand below
    IconWindows w({{"small", IconAnswer::Small},
                   {"big only", IconAnswer::BigOnly},
                   {"class only", IconAnswer::ClassOnly, true},
                   {"none", IconAnswer::None},
                   {"bogus", IconAnswer::Bogus},
                   {"dialog", IconAnswer::Small, false, 0},
                   {"", IconAnswer::Small},
                   {"slow", IconAnswer::Slow, true}});
    TStringList& list = form->Engine().DeskWins[2];
    list.Clear();
    for (std::size_t i = 0; i < 8; ++i)
        list.Add(HandleText(H(w[i])));
    const auto start = std::chrono::steady_clock::now();
    form->CreateTBPopupMenu(3);
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start)
                        .count();
    EXPECT_GE(ms, 900) << "the slow window is waited for";
    EXPECT_LT(ms, 1450) << "but only up to the time-out";
    TMenuItem* items = form->TBPopupMenu->Items();
    struct Expect {
        std::string caption;
        std::size_t window;
        int image;
    };
    // The images in the order their icons were added; none for "none" or the bogus handle.
    const Expect expected[] = {{"small", 0, 0}, {"big only", 1, 1}, {"class only", 2, 2},
                               {"none", 3, -1}, {"bogus", 4, -1},   {"slow", 7, 3}};
    ASSERT_EQ(items->Count(), 6);
    for (int i = 0; i < 6; ++i) {
        auto* item = dynamic_cast<TMenuItemExtended*>(items->Items(i));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->Caption(), expected[i].caption);
        EXPECT_EQ(static_cast<TWindowHandle>(item->Tag()), H(w[expected[i].window]));
        EXPECT_EQ(item->DesktopInd, 2);
        EXPECT_EQ(item->ImageIndex(), expected[i].image) << expected[i].caption;
    }
    EXPECT_EQ(form->TBImg->Count(), 4);
    // An empty desktop.
    form->Engine().DeskWins[3].Clear();
    form->CreateTBPopupMenu(4);
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Items(0)->Caption(), "<There are no windows on this desktop>");
    items->Items(0)->Click(); // does nothing
    EXPECT_EQ(form->Engine().ActiveDesk, 1);
}

// The list of the active desktop is taken afresh: a window opened since the last refresh of the
// lists is in it; another desktop's list is as it was recorded.
TEST_F(TreeTest, TheBandListOfTheActiveDesktopHoldsAWindowOpenedSinceTheLastRefresh) {
    winfarm::Farm farm;
    const HWND first = farm.Spawn("First").Of("main")[0];
    Open();
    ASSERT_EQ(form->Engine().ActiveDesk, 0);
    const HWND later = farm.Spawn("Later").Of("main")[0];
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(later) != FALSE; }));
    form->CreateTBPopupMenu(1);
    std::vector<TWindowHandle> listed;
    TMenuItem* items = form->TBPopupMenu->Items();
    for (int i = 0; i < items->Count(); ++i)
        listed.push_back(static_cast<TWindowHandle>(items->Items(i)->Tag()));
    EXPECT_NE(std::find(listed.begin(), listed.end(), H(later)), listed.end())
        << "the window opened since the last refresh";
    EXPECT_NE(std::find(listed.begin(), listed.end(), H(first)), listed.end());
    form->CreateTBPopupMenu(2);
    ASSERT_EQ(items->Count(), 1);
    EXPECT_EQ(items->Items(0)->Caption(), "<There are no windows on this desktop>");
}

// The band's window list of desktop `desk` (0 to 3), opened as the band asks for it, with the item
// of `window` chosen with the keyboard; answers whether the list opened.
bool ChooseFromBandList(TForm1* form, int desk, HWND window) {
    form->CreateTBPopupMenu(desk + 1);
    TMenuItem* items = form->TBPopupMenu->Items();
    int index = -1;
    for (int i = 0; i < items->Count(); ++i)
        if (static_cast<TWindowHandle>(items->Items(i)->Tag()) == H(window))
            index = i;
    if (index < 0)
        return false;
    std::vector<WORD> keys(static_cast<std::size_t>(index) + 1, VK_DOWN);
    keys.push_back(VK_RETURN);
    MenuCloser closer(3000, keys);
    PostMessageA(form->Handle(), band_messages::kDeskMenu1 + static_cast<UINT>(desk), 0, 0);
    winfarm::PumpUntil([&] { return closer.Done(); }, 6000);
    winfarm::PumpUntil([] { return false; }, 300);
    return closer.Seen();
}

// A window chosen from the band's list comes forward: on the active desktop a minimised one is
// restored and a maximised one keeps its size; on another desktop the switch goes there and
// brings the chosen window forward. With the manager window shown, it comes forward after it.
TEST_F(TreeTest, AWindowChosenFromTheBandListComesForward) {
    winfarm::Farm farm;
    const auto w = farm.Spawn("Pick", {.windows = 3}).Of("main");
    Open();
    form->TreeView1->SetSelected(NodeOf(w[2], 0));
    form->MoveToAct[1]->Execute();
    ASSERT_FALSE(IsWindowVisible(w[2]));
    form->Hide();
    ASSERT_FALSE(IsWindowVisible(form->Handle()));

    ShowWindow(w[0], SW_MINIMIZE);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsIconic(w[0]) != FALSE; }));
    ASSERT_TRUE(ChooseFromBandList(form, 0, w[0]));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return !IsIconic(w[0]); })) << "restored";
    EXPECT_TRUE(winfarm::PumpUntil([&] { return GetForegroundWindow() == w[0]; }));

    ShowWindow(w[1], SW_MAXIMIZE);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsZoomed(w[1]) != FALSE; }));
    SetForegroundWindow(w[0]);
    ASSERT_TRUE(ChooseFromBandList(form, 0, w[1]));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return GetForegroundWindow() == w[1]; }));
    EXPECT_TRUE(IsZoomed(w[1])) << "a window that was not minimised keeps its state";
    EXPECT_EQ(form->Engine().ActiveDesk, 0);

    // On desktop 2: the switch, with the chosen window in front there.
    ASSERT_TRUE(ChooseFromBandList(form, 1, w[2]));
    EXPECT_EQ(form->Engine().ActiveDesk, 1);
    EXPECT_TRUE(IsWindowVisible(w[2]));
    EXPECT_FALSE(IsWindowVisible(w[0]));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return GetForegroundWindow() == w[2]; }));
    EXPECT_EQ(GetCapture(), nullptr);

    // The manager shown: the chosen window comes forward, then the manager in front of it.
    form->Engine().MainProc(0);
    form->ShowOnPage(0);
    SetForegroundWindow(w[0]);
    ASSERT_TRUE(ChooseFromBandList(form, 0, w[1]));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
    // The chosen window is raised by its own program's thread, which takes the activation when it
    // next reads its messages: a busy machine shows the manager in front before that.
    EXPECT_TRUE(winfarm::PumpUntil(
        [&] { return winfarm::StackedTopFirst({form->Handle(), w[1], w[0]}); }, 3000))
        << "stack places: manager " << winfarm::StackIndex(form->Handle()) << ", chosen "
        << winfarm::StackIndex(w[1]) << ", other " << winfarm::StackIndex(w[0]);
}

// A hot key that comes while the band's list is open switches at once, inside the menu's loop;
// the list then closes as usual and the program goes on answering.
TEST_F(TreeTest, AHotKeySwitchesWhileTheBandListIsOpen) {
    winfarm::Farm farm;
    const HWND w = farm.Spawn("Open").Of("main")[0];
    Open();
    form->CreateTBPopupMenu(1);
    // Seen from another thread, as the menu's loop holds this one: the hot key is posted once the
    // menu stands, the window goes while the menu still stands, and Escape then closes the menu.
    std::atomic<bool> menuSeen{false}, hiddenWithTheMenuOpen{false};
    auto openMenu = [] {
        HWND menu = FindWindowA("#32768", nullptr);
        return menu != nullptr && IsWindowVisible(menu) != FALSE;
    };
    std::thread keys([&] {
        for (int t = 0; t < 3000 && !openMenu(); t += 10)
            Sleep(10);
        menuSeen = openMenu();
        PostMessageA(form->Handle(), WM_HOTKEY, 2, MAKELPARAM(MOD_ALT, '2'));
        for (int t = 0; t < 5000 && IsWindowVisible(w); t += 10)
            Sleep(10);
        hiddenWithTheMenuOpen = !IsWindowVisible(w) && openMenu();
        Sleep(150);
        mouse_input::Key(VK_ESCAPE);
    });
    PostMessageA(form->Handle(), band_messages::kDeskMenu1, 0, 0);
    winfarm::PumpUntil([&] { return form->Engine().ActiveDesk == 1; }, 8000);
    keys.join();
    winfarm::PumpUntil([] { return false; }, 300);
    EXPECT_TRUE(menuSeen);
    EXPECT_TRUE(hiddenWithTheMenuOpen) << "the switch ran inside the menu's loop";
    EXPECT_EQ(form->Engine().ActiveDesk, 1);
    EXPECT_FALSE(IsWindowVisible(w)) << "desktop 1's window went with the switch";
    EXPECT_FALSE(TPopupMenu::IsPopupActive());
    EXPECT_EQ(GetCapture(), nullptr);
    // The program answers as before: back to desktop 1 by the next hot key.
    PostMessageA(form->Handle(), WM_HOTKEY, 1, MAKELPARAM(MOD_ALT, '1'));
    EXPECT_TRUE(winfarm::PumpUntil([&] { return form->Engine().ActiveDesk == 0; }));
    EXPECT_TRUE(IsWindowVisible(w));
}

// The title is read whole, however long, and is empty for no window or a gone one.
TEST(WindowTitleRead, ReadsWholeTitlesAndNothingForNoWindow) {
    EXPECT_EQ(WindowTitle(nullptr), "");
    const std::string longTitle(5000, 'x');
    for (const std::string& title : {std::string(), std::string("A"), longTitle}) {
        HWND window = CreateWindowExA(0, "STATIC", title.c_str(), WS_POPUP, 0, 0, 10, 10, nullptr,
                                      nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(WindowTitle(window), title);
        DestroyWindow(window);
        EXPECT_EQ(WindowTitle(window), "") << "a gone window";
    }
}

} // namespace

namespace {

// For a look: a window's node held over desktop 3 in the middle of a drag for SHOWCASE_HOLD
// milliseconds (default 8000), then dropped.
TEST_F(TreeTest, DISABLED_ShowcaseDrag) {
    winfarm::Farm farm;
    const auto w = farm.Spawn("Drag", {.windows = 2}).Of("main");
    Open();
    char hold[16] = "8000";
    GetEnvironmentVariableA("SHOWCASE_HOLD", hold, sizeof hold);
    const POINT from = At(NodeOf(w[0], 0));
    const POINT to = At(form->DeskNode(2));
    bool done = false;
    std::thread mover([&] {
        mouse_input::Drag(from, to, 12, 30, false);
        Sleep(static_cast<DWORD>(atoi(hold)));
        mouse_input::Release(to);
        done = true;
    });
    winfarm::PumpUntil([&] { return done && !form->TreeView1->Dragging(); }, 60000);
    mover.join();
    EXPECT_NE(NodeOf(w[0], 2), nullptr);
}

} // namespace
