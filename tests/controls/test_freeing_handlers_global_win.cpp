// Handlers of the class library's and the toolkit's controls that free their control, its form or
// the operation's other object, under the messages (and the real mouse and keys) a system sends:
// the code after each handler touches nothing freed. Freed memory is filled (PoisonedFrees), so a
// read of it faults, and the faults are counted by a vectored handler: Wine swallows one raised
// under a window's paint or a menu loop.
//
// A new event of these controls gets its row in Rows() below: what it builds on the form, the
// event it binds (the sender it answers is freed in one run, its form in the other) and the
// messages that fire it; kRows counts the rows (the test checks it). Where the event's operation
// has another object (the menu an item was picked from, the page shown, the action's list), the
// build names it in otherObject and kRowsWithOther lists the row: a third run frees that object
// (the test checks the list). A run of one row alone is --gtest_filter=EveryEvent*/N, N twice the
// row's index (plus one for its form), or --gtest_filter=TheOperations*/I, I the row's index.
#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "controls/TkComCtrls_win.h"
#include "controls/TkExButtons_win.h"
#include "controls/TkFileEdit_win.h"
#include "controls/TkToolEdit_win.h"
#include "controls/TkLinkLabel_win.h"
#include "controls/TkNavBar_win.h"
#include "framework/actionbars/ActionMainMenuBar_win.h"
#include "framework/actionbars/ActionManager.h"
#include "framework/controls/Action.h"
#include "framework/controls/Button_win.h"
#include "framework/controls/CheckBox_win.h"
#include "framework/controls/ComboBox_win.h"
#include "framework/controls/Edit_win.h"
#include "framework/controls/HotKey_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/controls/Panel_win.h"
#include "framework/controls/PageControl_win.h"
#include "framework/controls/PopupMenu_win.h"
#include "framework/controls/SpeedButton_win.h"
#include "framework/controls/Splitter_win.h"
#include "framework/controls/ToolBar_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/Timer_win.h"
#include "tests/controls/TestPopup_win.h"
#include "tests/fixtures/FaultCount_win.h"
#include "tests/fixtures/FreeingHandler.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

using fault_count::CountFault;
using fault_count::gFaults;

// Waits for the process's menu window and picks its first item with the keys, from another
// thread, as a user would.
void PickFirstItemWhenOpen() {
    // Polls for a visible menu window (the system's "#32768" class) up to 300 times, sleeping 10
    // ms after each miss, so it gives up after roughly three seconds and presses nothing.
    for (int i = 0; i < 300; ++i) {
        HWND menu = FindWindowA("#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu)) {
            // The pause lets the menu finish opening and enter its loop before the keys arrive.
            // Down selects the first item of a menu that has no selection yet, and Enter picks it.
            Sleep(100);
            mouse_input::Key(VK_DOWN);
            Sleep(50);
            mouse_input::Key(VK_RETURN);
            return;
        }
        Sleep(10);
    }
}

// Closes the process's menu window with Escape if one opens within a while.
void CloseMenuIfOpen() {
    // Same polling as PickFirstItemWhenOpen, but for only about one second (100 tries of 10 ms).
    // It presses Escape once if a menu shows, and nothing if none does.
    for (int i = 0; i < 100; ++i) {
        HWND menu = FindWindowA("#32768", nullptr);
        if (menu != nullptr && IsWindowVisible(menu)) {
            Sleep(100);
            mouse_input::Key(VK_ESCAPE);
            return;
        }
        Sleep(10);
    }
}

// Turns client coordinates of any control, windowed or not, into the screen POINT the real-mouse
// helpers take.
POINT ScreenPoint(TControl* c, int x, int y) {
    const TPoint s = c->ClientToScreen(Point(x, y));
    return POINT{s.X, s.Y};
}

// A click with the real mouse on the middle of a combo edit's button.
void ClickEditButton(TTkCustomComboEdit* e) {
    // Clicks the centre of the button, e.g. (10, 11) for a 21 by 23 button. The ASSERT returns
    // from this function if the click could not be sent, and the pump then lets the click's
    // messages reach the handlers.
    TControl* b = e->Button();
    ASSERT_TRUE(mouse_input::Click(ScreenPoint(b, b->Width() / 2, b->Height() / 2)));
    PumpFor(300);
}

// A combo edit whose button opens a popup.
class TPoppingEdit : public TTkComboEdit {
    FW_CLASS(TPoppingEdit, TTkComboEdit)
public:
    using TTkComboEdit::TTkComboEdit;
    using TTkCustomComboEdit::SetPopup;
};

// A dropped file list, as the shell hands one to a window.
HDROP DroppedFiles(const char* name) {
    // Builds an ANSI DROPFILES block with one name. The list starts at pFiles, right after the
    // header. Each name ends with a zero, and the list ends with a second zero. For "C:\desk.bmp"
    // (11 characters) the block is sizeof(DROPFILES) + 13 bytes.
    const std::size_t length = std::strlen(name);
    // GMEM_ZEROINIT supplies the list's final zero, fWide as FALSE (ANSI names) and zero drop
    // coordinates. Only pFiles and the name itself need writing.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(DROPFILES) + length + 2);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(block));
    drop->pFiles = sizeof(DROPFILES);
    // Copies length + 1 bytes, the name and its own terminator, and leaves the last byte as the
    // list's terminating zero.
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), name, length + 1);
    GlobalUnlock(block);
    return static_cast<HDROP>(block);
}

// This process's dialog once it is on the screen (nullptr after a while).
HWND WaitForDialog() {
    // Matches a visible top-level window of this process with the standard dialog class "#32770".
    // Returning FALSE stops EnumWindows at the first match.
    struct Found {
        static BOOL CALLBACK Own(HWND w, LPARAM p) {
            DWORD pid = 0;
            GetWindowThreadProcessId(w, &pid);
            char cls[16] = {};
            GetClassNameA(w, cls, sizeof cls);
            if (pid == GetCurrentProcessId() && IsWindowVisible(w) && std::strcmp(cls, "#32770") == 0) {
                *reinterpret_cast<HWND*>(p) = w;
                return FALSE;
            }
            return TRUE;
        }
    };
    // Up to 100 enumerations 50 ms apart, about five seconds, before the caller gets nullptr.
    for (int i = 0; i < 100; ++i) {
        HWND found = nullptr;
        EnumWindows(&Found::Own, reinterpret_cast<LPARAM>(&found));
        if (found != nullptr)
            return found;
        Sleep(50);
    }
    return nullptr;
}

// Fixture of the freeing tests. Rows() describes each event, Run() builds a row on a new form,
// arms the freer and fires the event, and the builders below put the controls on `form`. The
// fields freed, otherObject, second and modal_ carry state from a row's build to its fire and to
// Run's checks.
class FreeingControlsTest : public ControlsTest {
protected:
    // What the handler frees.
    // The operation's other object: what the event's operation works on besides the sender
    // (the menu an item was picked from, the page shown, the list an action belongs to...).
    enum class Target { Sender, Form, Other };
    // One event under test. `build` must bind the freer and return the sender, `fire` must make
    // the event happen, and `undo` is left null unless the row binds something that outlives the
    // form.
    struct Row {
        // The label that SCOPED_TRACE puts in front of each failure of this row.
        const char* what;
        // Builds the sender on the form (shown afterwards), binds the freer to its event and
        // answers the sender.
        std::function<TComponent*(FreeingTest::Freer&)> build;
        // Fires the event, as the system would.
        std::function<void(TComponent*)> fire;
        // Unbinds what outlives the run (the application's events).
        std::function<void()> undo = nullptr;
    };

    // Each run starts from a new form, so no control or handler from an earlier run survives into
    // it. otherObject is cleared first so that a row whose build sets none is not handed the
    // previous row's object.
    void Fresh() {
        otherObject = nullptr;
        if (form != nullptr)
            form->Free();
        // Owned by Application, not by the fixture, so freeing it here or from a handler is the
        // only way it goes.
        form = Create<TForm>(Application);
        form->SetBounds(100, 100, 420, 320);
        form->SetCaption("Freeing");
    }

    std::vector<Row> Rows();
    // A panel on the form: placed at the top left, or aligned.
    TPanel* Panel(TAlign align) {
        auto* p = Create<TPanel>(form);
        if (align == alNone)
            p->SetBounds(10, 10, 150, 100);
        p->SetAlign(align);
        p->SetParent(form);
        return p;
    }
    // A control of class C at the form's top left, on the form.
    template <class C> C* Placed(int width, int height) {
        auto* c = Create<C>(form);
        c->SetBounds(10, 10, width, height);
        c->SetParent(form);
        return c;
    }
    TButton* Button() { return Placed<TButton>(90, 28); }
    TTkLinkLabel* LinkLabel(const char* caption) {
        auto* l = Placed<TTkLinkLabel>(200, 20);
        l->SetCaption(caption);
        return l;
    }
    template <class E> E* ComboEdit() { return Placed<E>(180, 23); }
    // Speed buttons are window-less, so they are placed by `left` on a common row at y = 10. Rows
    // send their mouse messages to the form at points inside them.
    template <class B> B* SpeedButton(int left) {
        auto* b = Create<B>(form);
        b->SetBounds(left, 10, 60, 24);
        b->SetParent(form);
        return b;
    }
    TEdit* Edit(int top) {
        auto* e = Create<TEdit>(form);
        e->SetBounds(10, top, 150, 23);
        e->SetParent(form);
        return e;
    }
    // A popup menu of one item, both the form's.
    TPopupMenu* MenuOfOne(TMenuItem*& item) {
        // The item is owned by the form, not by the menu, and is added to the menu's Items.
        // Freeing the form frees both.
        auto* menu = Create<TPopupMenu>(form);
        item = Create<TMenuItem>(form);
        item->SetCaption("Desktop 2");
        menu->Items()->Add(item);
        return menu;
    }
    // A panel whose popup menu is a menu of one item.
    TPanel* PanelWithMenu(TMenuItem*& item, TPopupMenu*& menu) {
        TPanel* p = Panel(alNone);
        menu = MenuOfOne(item);
        p->SetPopupMenu(menu);
        return p;
    }
    // The form made larger, as the user drags its frame.
    void ResizeForm() {
        // Grows the form from 420 by 320 to 460 by 340 without moving it. The pump lets the
        // resulting realignment of aligned children, and their OnResize/OnCanResize, run.
        SetWindowPos(form->Handle(), nullptr, 0, 0, 460, 340, SWP_NOMOVE | SWP_NOZORDER);
        PumpFor(100);
    }
    // Another form, brought to the front as the user turns to it.
    TForm* ShowOtherForm() {
        // Owned by Application, so Fresh does not free it. Every caller frees it itself, or lets a
        // handler do so.
        TForm* other = Create<TForm>(Application);
        other->SetBounds(200, 200, 200, 100);
        other->Show();
        SetForegroundWindow(other->Handle());
        PumpFor(100);
        return other;
    }
    // A click with the real mouse while another thread watches for the menu it may open.
    static void ClickWhileAMenuIsWatched(POINT at, mouse_input::Button button, void (*watch)()) {
        // The watcher thread starts before the click so it is already polling when the click opens
        // a menu. The pump keeps this thread's messages moving for 1.5 s while the watcher presses
        // its keys.
        std::thread watcher(watch);
        const bool clicked = mouse_input::Click(at, button);
        PumpFor(1500);
        // Joined before the ASSERT, because returning early would destroy a joinable std::thread,
        // which terminates the program.
        watcher.join();
        ASSERT_TRUE(clicked);
    }
    // An action main menu bar on `on`, of one drop-down with one item.
    TActionMainMenuBar* MenuBar(TForm* on) {
        // Manager, bar and action are all owned by `on`, so freeing that form takes the whole menu
        // bar with it. The '&' marks the Alt accelerator letters.
        auto* manager = Create<TActionManager>(on);
        auto* bar = Create<TActionMainMenuBar>(on);
        TActionClientItem* top = manager->AddActionBar(bar)->Add();
        top->SetCaption("&Desktops");
        auto* action = Create<TAction>(on);
        action->SetCaption("Desktop &2");
        manager->AddAction(action);
        TActionClientItem* item = top->Add();
        item->SetCaption("Desktop &2");
        item->SetAction(action);
        // Binds the bar to its form, the one whose Alt key OpenMenuBarWithKeys presses.
        bar->SetForm(on);
        return bar;
    }
    // Alt and Down open the first drop-down of the foreground form's bar; Escape closes what
    // stays open.
    static void OpenMenuBarWithKeys() {
        // On another thread, Alt enters the menu bar and Down opens its first drop-down.
        // CloseMenuIfOpen then presses Escape if a drop-down showed, and the last Escape leaves
        // the bar's menu mode.
        std::thread keys([] {
            Sleep(200);
            mouse_input::Key(VK_MENU);
            Sleep(100);
            mouse_input::Key(VK_DOWN);
            CloseMenuIfOpen();
            Sleep(100);
            mouse_input::Key(VK_ESCAPE);
        });
        // This thread pumps while the keys arrive, so the bar's menu loop and its OnPopup run
        // here.
        PumpFor(1500);
        keys.join();
    }
    // A tree of three nodes whose nodes drag (dmAutomatic).
    TTreeView* DragTree() {
        // `second` is set to the first node, "Source", which DragNode drags from. Item(2),
        // "Target", is where the drop lands.
        auto* tree = Create<TTreeView>(form);
        tree->SetBounds(10, 10, 300, 250);
        tree->SetParent(form);
        second = tree->Items()->AddChild(nullptr, "Source");
        tree->Items()->AddChild(nullptr, "Other");
        tree->Items()->AddChild(nullptr, "Target");
        // With dmAutomatic a left press and move on the tree starts the drag without any BeginDrag
        // call.
        tree->DragMode = dmAutomatic;
        return tree;
    }
    // Drags the first node onto the last with the real mouse, from another thread while this
    // one runs the drag's loop.
    void DragNode(TTreeView* tree) {
        const auto at = [tree](TTreeNode* node) {
            // TVM_GETITEMRECT reads the item's handle from the start of the RECT on input. wParam
            // TRUE asks for the rectangle of the item's text only, and the point lies 6 px into
            // that text, halfway down.
            RECT r{};
            *reinterpret_cast<HTREEITEM*>(&r) = node->ItemId();
            SendMessageA(tree->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
            return ScreenPoint(tree, r.left + 6, (r.top + r.bottom) / 2);
        };
        const POINT from = at(tree->Items()->Item(0));
        const POINT to = at(tree->Items()->Item(2));
        // `done` is written by the mover thread and read by PumpUntil's predicate on this thread.
        bool done = false;
        std::thread mover([&] {
            mouse_input::Drag(from, to, 12, 30, false);
            Sleep(100);
            mouse_input::Release(to);
            done = true;
        });
        // This thread runs the drag loop's messages until the mover has released the button, for
        // at most ten seconds. The extra 200 ms pump lets the end-of-drag events finish.
        PumpUntil([&] { return done; }, 10000);
        mover.join();
        PumpFor(200);
    }
    // Its OnDragOver handler accepts every drop, so the drop and end-drag rows reach a real drop
    // on "Target".
    struct Accepting : TObject {
        void Over(TObject*, TObject*, int, int, TDragState, bool& accept) { accept = true; }
    } accepting;
    // A page control of two pages on the form.
    template <class P> P* Pages() {
        // Two tab sheets owned by the form, "Page 0" and "Page 1". Page 0 is shown first, so a
        // click on tab 1 changes the page.
        auto* p = Create<P>(form);
        p->SetBounds(10, 10, 300, 200);
        p->SetParent(form);
        for (int i = 0; i < 2; ++i) {
            auto* sheet = Create<TTabSheet>(form);
            sheet->SetText("Page " + std::to_string(i));
            sheet->SetPageControl(p);
        }
        return p;
    }
    static void ClickTab(TPageControl* p, int tab) {
        RECT r{};
        // TCM_GETITEMRECT gives the tab's rectangle in the control's client coordinates, and the
        // click goes to its centre.
        SendMessageA(p->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                     reinterpret_cast<LPARAM>(&r));
        ASSERT_TRUE(mouse_input::Click(ScreenPoint(p, (r.left + r.right) / 2, (r.top + r.bottom) / 2)));
        PumpFor(150);
    }
    // Ctrl and the key, as the application's loop takes it from the focused control's queue:
    // the thread's key state holds Ctrl while the key-down goes through.
    static void PressCtrl(char key) {
        // The thread's key state is saved before Ctrl is marked down (the 0x80 bit) and restored
        // after the posted key-down has been processed. Later runs therefore do not see a held
        // Ctrl.
        BYTE saved[256] = {};
        GetKeyboardState(saved);
        BYTE keys[256];
        std::memcpy(keys, saved, sizeof keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        // Posted, not sent, so the key-down goes through Application's loop, where shortcuts are
        // looked up. The lParam carries a repeat count of one and the key's scan code in bits 16
        // to 23.
        PostMessageA(GetFocus(), WM_KEYDOWN, static_cast<WPARAM>(key),
                     1 | static_cast<LPARAM>(MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC))
                             << 16);
        Application->ProcessMessages();
        SetKeyboardState(saved);
    }
    void Run(const Row& row, Target target);

    // The object this run frees: the sender, the form or the other object. The armed freer sets it
    // to nullptr once it has freed it, and Run checks that.
    TComponent* freed = nullptr;
    // Set by a row's build where its operation has another object.
    TComponent* otherObject = nullptr;
    // The tree node a row clicks or drags from. It lives as long as the tree it belongs to.
    TTreeNode* second = nullptr;
    // Carries the modal form from the modal row's build to its fire.
    TForm* modal_ = nullptr;
    // Counts OnExecute calls of the action whose OnUpdate frees. The count is expected to stay
    // zero.
    struct Ran : TObject {
        int count = 0;
        void Count(TObject*) { ++count; }
    } ran;
    // A click handler that throws, so Application's OnException row has an exception to report.
    struct Thrower : TObject {
        void Click(TObject*) { throw Exception("The desktop is gone"); }
    } thrower;
    // A combo edit whose button opens its popup.
    TPoppingEdit* PoppingEdit() {
        // The popup's owner window is the form's, so the popup goes with the form's window.
        auto* e = ComboEdit<TPoppingEdit>();
        auto* popup = Create<TTestPopup>(form);
        popup->OwnerWindow = form->Handle();
        e->SetPopup(popup);
        return e;
    }
    // Application outlives every form and freer. Clearing all five events keeps a later run or
    // test from calling a handler bound to a Freer that no longer exists.
    static void UndoApplicationEvents() {
        Application->OnMessage = nullptr;
        Application->OnIdle = nullptr;
        Application->OnException = nullptr;
        Application->OnHelp = nullptr;
        Application->OnEndSession = nullptr;
    }
};

// Sends the press and the release synchronously to one window at (x, y) in its client coordinates.
// The press carries the matching button flag, and the release carries none.
void Press(TWinControl* w, UINT down, UINT up, int x, int y) {
    SendMessageA(w->Handle(), down, down == WM_RBUTTONDOWN ? MK_RBUTTON : MK_LBUTTON,
                 MAKELPARAM(x, y));
    SendMessageA(w->Handle(), up, 0, MAKELPARAM(x, y));
}

// The rows' order gives each row its index. EveryEvent's parameter, TheOperationsOtherObject's
// parameter and kRowsWithOther all count on that order, so a new row goes at the end.
std::vector<FreeingControlsTest::Row> FreeingControlsTest::Rows() {
    using FreeingTest::BindFreer;
    // Builds a TEdit at y = 10 and lets the row's bind lambda attach the freer to one of its
    // events. The edit is the sender.
    const auto edit = [this](FreeingTest::Freer& f, auto bind) -> TComponent* {
        TEdit* e = Edit(10);
        bind(e, f);
        return e;
    };
    // A row of the application's events: the application is never freed, its form is.
    const auto onApplication = [this](auto event) {
        return [this, event](FreeingTest::Freer& f) -> TComponent* {
            BindFreer(Application->*event, f);
            return form;
        };
    };
    // Each entry lists, in order, the label, the build, the fire and, for the Application rows,
    // the undo.
    return {
        {"TTreeView.OnChange, a left press on an item",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // Two nodes, with `second` the node that is clicked. The first node is selected by
             // the tree itself, so the click changes the selection and fires OnChange.
             auto* tree = Create<TTreeView>(form);
             tree->SetBounds(10, 10, 300, 250);
             tree->SetParent(form);
             tree->Items()->AddChild(nullptr, "One");
             second = tree->Items()->AddChild(nullptr, "Two");
             BindFreer(tree->OnChange, f);
             return tree;
         },
         [this](TComponent* c) {
             auto* tree = static_cast<TTreeView*>(c);
             RECT r{};
             *reinterpret_cast<HTREEITEM*>(&r) = second->ItemId();
             // The click lands 4 px into the second node's text, halfway down its rectangle.
             SendMessageA(tree->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
             ASSERT_TRUE(mouse_input::Click(ScreenPoint(tree, r.left + 4, (r.top + r.bottom) / 2)));
         }},
        {"TEdit.OnKeyDown, Escape",
         [=, this](FreeingTest::Freer& f) {
             return edit(f, [](TEdit* e, FreeingTest::Freer& g) { BindFreer(e->OnKeyDown, g); });
         },
         [](TComponent* c) {
             // Sent straight to the edit's window. The lParam has a repeat count of one and a scan
             // code in bits 16 to 23.
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_KEYDOWN, VK_ESCAPE, 0x00010001);
         }},
        {"TEdit.OnKeyUp, Escape",
         [=, this](FreeingTest::Freer& f) {
             return edit(f, [](TEdit* e, FreeingTest::Freer& g) { BindFreer(e->OnKeyUp, g); });
         },
         [](TComponent* c) {
             // A key-up lParam, with bits 30 and 31 set for "was down" and "being released".
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_KEYUP, VK_ESCAPE, 0xC0010001);
         }},
        {"TEdit.OnKeyPress, Enter",
         [=, this](FreeingTest::Freer& f) {
             return edit(f, [](TEdit* e, FreeingTest::Freer& g) { BindFreer(e->OnKeyPress, g); });
         },
         [](TComponent* c) {
             // A WM_CHAR reaches OnKeyPress directly, without a key-down before it.
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_CHAR, '\r', 0x001C0001);
         }},
        {"TEdit.OnEnter, as the edit takes the focus",
         [=, this](FreeingTest::Freer& f) {
             // Another edit holds the focus first, as the form shows.
             otherObject = Edit(40);
             // AutoSelect makes entering the edit also select its text, which is more work after
             // OnEnter has run. Row 4's other object is the edit at y = 40.
             return edit(f, [](TEdit* e, FreeingTest::Freer& g) {
                 e->AutoSelect = true;
                 BindFreer(e->OnEnter, g);
             });
         },
         [](TComponent* c) { ::SetFocus(static_cast<TWinControl*>(c)->Handle()); }},
        {"TPanel.OnDblClick, a double click",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alNone);
             BindFreer(p->OnDblClick, f);
             return p;
         },
         [](TComponent* c) {
             auto* p = static_cast<TWinControl*>(c);
             // A real double click arrives as press, release, double-click press, release, and the
             // second Press call sends the last two.
             Press(p, WM_LBUTTONDOWN, WM_LBUTTONUP, 20, 20);
             Press(p, WM_LBUTTONDBLCLK, WM_LBUTTONUP, 20, 20);
         }},
        {"TSpeedButton.OnMouseUp, a click",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = SpeedButton<TSpeedButton>(10);
             BindFreer(b->OnMouseUp, f);
             return b;
         },
         [this](TComponent*) { Press(form, WM_LBUTTONDOWN, WM_LBUTTONUP, 20, 20); }},
        {"TSpeedButton.OnMouseUp, a right click on the window-less button",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = SpeedButton<TSpeedButton>(10);
             BindFreer(b->OnMouseUp, f);
             return b;
         },
         [this](TComponent*) { Press(form, WM_RBUTTONDOWN, WM_RBUTTONUP, 20, 20); }},
        {"TTkLinkLabel.OnMouseUp, a click on its link",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* l = LinkLabel("<LINK>Desktop 2</LINK>");
             BindFreer(l->OnMouseUp, f);
             return l;
         },
         [this](TComponent*) { Press(form, WM_LBUTTONDOWN, WM_LBUTTONUP, 16, 16); }},
        {"TTkPageControl.OnChange, a right press on a tab (RightClickSelect)",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // With RightClickSelect a right press on a tab selects it. Tab 1 is not the current
             // page, so OnChange fires.
             auto* p = Create<TTkPageControl>(form);
             p->SetBounds(10, 10, 300, 200);
             p->SetParent(form);
             p->RightClickSelect = true;
             for (int i = 0; i < 2; ++i) {
                 auto* sheet = Create<TTabSheet>(form);
                 sheet->SetText("Page " + std::to_string(i));
                 sheet->SetPageControl(p);
             }
             BindFreer(p->OnChange, f);
             return p;
         },
         [](TComponent* c) {
             auto* p = static_cast<TTkPageControl*>(c);
             RECT r{};
             SendMessageA(p->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&r));
             // Right-clicks the middle of tab 1's rectangle with the real mouse.
             ASSERT_TRUE(mouse_input::Click(
                 ScreenPoint(p, (r.left + r.right) / 2, (r.top + r.bottom) / 2),
                 mouse_input::Button::Right));
         }},
        {"TMenuItem.OnClick, picked from a drop-down tool button's menu",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The menu is the row's other object. The button is added to the bar before the bar
             // gets its parent and window.
             auto* bar = Create<TToolBar>(form);
             bar->SetBounds(0, 0, 400, 36);
             bar->SetButtonSize(31, 31);
             TMenuItem* item = nullptr;
             TPopupMenu* menu = MenuOfOne(item);
             BindFreer(item->OnClick, f);
             otherObject = menu;
             auto* b = Create<TToolButton>(form);
             b->SetStyle(tbsDropDown);
             b->SetToolBar(bar);
             b->SetDropdownMenu(menu);
             bar->SetParent(form);
             return bar;
         },
         [](TComponent* c) {
             auto* bar = static_cast<TToolBar*>(c);
             const RECT r = bar->ButtonRect(bar->Buttons(0));
             // Clicks 4 px inside the button's right edge, on its drop-down arrow part, so the
             // menu opens. The watcher then picks the item.
             ClickWhileAMenuIsWatched(ScreenPoint(bar, r.right - 4, (r.top + r.bottom) / 2),
                                      mouse_input::Button::Left, PickFirstItemWhenOpen);
         }},
        {"TForm.OnActivate, as the user comes back to the form",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnActivate, f);
             return form;
         },
         [this](TComponent*) {
             // Showing the other form takes the activation away, and bringing `form` back to the
             // foreground fires OnActivate. The other form is freed afterwards whatever the
             // handler did.
             TForm* other = ShowOtherForm();
             SetForegroundWindow(form->Handle());
             PumpFor(100);
             other->Free();
         }},
        {"TAction.OnUpdate, as its shortcut is pressed",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The edit gives the form a focused window, which PressCtrl posts the key to. The
             // action list is the other object.
             Edit(10);
             auto* list = Create<TActionList>(form);
             auto* action = Create<TAction>(form);
             action->SetShortCut(ShortCut('R', {ssCtrl}));
             action->SetActionList(list);
             BindFreer(action->OnUpdate, f);
             otherObject = list;
             // In all three runs the handler frees something on the action's path before it would
             // execute. Any OnExecute call would raise the count checked below.
             action->OnExecute = TNotifyEvent(&ran, &Ran::Count);
             return action;
         },
         [this](TComponent*) {
             PressCtrl('R');
             EXPECT_EQ(ran.count, 0) << "the freed action ran";
         }},
        {"TButton.OnClick, a click with the mouse",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = Button();
             BindFreer(b->OnClick, f);
             return b;
         },
         [](TComponent* c) {
             // (20, 12) is inside the 90 by 28 button.
             ASSERT_TRUE(mouse_input::Click(ScreenPoint(static_cast<TControl*>(c), 20, 12)));
             PumpFor(150);
         }},
        {"TCheckBox.OnClick, a click with the mouse",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = Create<TCheckBox>(form);
             b->SetBounds(10, 10, 120, 20);
             b->SetCaption("Wrap");
             b->SetParent(form);
             BindFreer(b->OnClick, f);
             return b;
         },
         [](TComponent* c) {
             // (6, 10) is on the check box's box, at the left of its 20 px high area.
             ASSERT_TRUE(mouse_input::Click(ScreenPoint(static_cast<TControl*>(c), 6, 10)));
             PumpFor(150);
         }},
        {"TPanel.OnMouseDown, a press",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alNone);
             BindFreer(p->OnMouseDown, f);
             return p;
         },
         [](TComponent* c) { Press(static_cast<TWinControl*>(c), WM_LBUTTONDOWN, WM_LBUTTONUP, 20, 20); }},
        {"TPanel.OnMouseMove, a move",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alNone);
             BindFreer(p->OnMouseMove, f);
             return p;
         },
         [](TComponent* c) {
             // Sent directly, with no button flags, at (30, 30) of the panel.
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(30, 30));
         }},
        {"TPanel.OnMouseUp, a release",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alNone);
             BindFreer(p->OnMouseUp, f);
             return p;
         },
         [](TComponent* c) { Press(static_cast<TWinControl*>(c), WM_LBUTTONDOWN, WM_LBUTTONUP, 20, 20); }},
        {"TPanel.OnContextPopup, a right click",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alNone);
             BindFreer(p->OnContextPopup, f);
             return p;
         },
         [](TComponent* c) {
             // A real right click, so the system's WM_CONTEXTMENU reaches the panel's
             // OnContextPopup.
             ASSERT_TRUE(mouse_input::Click(ScreenPoint(static_cast<TControl*>(c), 30, 30),
                                            mouse_input::Button::Right));
             PumpFor(150);
         }},
        {"TMenuItem.OnClick, picked from a control's popup menu",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TMenuItem* item = nullptr;
             TPopupMenu* menu = nullptr;
             TPanel* p = PanelWithMenu(item, menu);
             BindFreer(item->OnClick, f);
             otherObject = menu;
             return p;
         },
         [](TComponent* c) {
             // The right click opens the panel's popup menu, and the watcher picks its only item.
             // The menu is the other object.
             ClickWhileAMenuIsWatched(ScreenPoint(static_cast<TControl*>(c), 30, 30),
                                      mouse_input::Button::Right, PickFirstItemWhenOpen);
         }},
        {"TPanel.OnResize, as the user's resizing of the form realigns it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // An alClient panel is resized whenever the form's client area changes, which
             // ResizeForm makes happen.
             auto* p = Panel(alClient);
             BindFreer(p->OnResize, f);
             return p;
         },
         [this](TComponent*) { ResizeForm(); }},
        {"TPanel.OnCanResize, as the user's resizing of the form realigns it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Panel(alClient);
             BindFreer(p->OnCanResize, f);
             return p;
         },
         [this](TComponent*) { ResizeForm(); }},
        {"TEdit.OnExit, as the focus moves on",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // Created first, so the form's Controls(0) is this edit and Controls(1) is the edit
             // at y = 40, the other object that takes the focus.
             auto* e = Edit(10);
             otherObject = Edit(40);
             BindFreer(e->OnExit, f);
             return e;
         },
         [this](TComponent* c) {
             ::SetFocus(static_cast<TWinControl*>(c)->Handle());
             // The focus first goes to the sender and settles there, and then moves to
             // Controls(1), so the sender's OnExit fires.
             PumpFor(50);
             ::SetFocus(static_cast<TWinControl*>(form->Controls(1))->Handle());
         }},
        {"TEdit.OnChange, a typed character",
         [=, this](FreeingTest::Freer& f) {
             return edit(f, [](TEdit* e, FreeingTest::Freer& g) { BindFreer(e->OnChange, g); });
         },
         [](TComponent* c) {
             // A typed character changes the edit's text, which fires OnChange.
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_CHAR, 'a', 0x001E0001);
         }},
        {"TComboBox.OnChange, a selection by the keyboard",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = Create<TComboBox>(form);
             b->SetBounds(10, 10, 150, 23);
             b->SetParent(form);
             b->Items()->Add("Desktop 1");
             b->Items()->Add("Desktop 2");
             // Starts at item 0, so the Down key below moves the selection to item 1 and fires
             // OnChange.
             b->SetItemIndex(0);
             BindFreer(b->OnChange, f);
             return b;
         },
         [](TComponent* c) {
             HWND w = static_cast<TWinControl*>(c)->Handle();
             ::SetFocus(w);
             SendMessageA(w, WM_KEYDOWN, VK_DOWN, 0x01500001);
         }},
        {"THotKey.OnChange, a key pressed into it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* h = Create<THotKey>(form);
             h->SetBounds(10, 10, 150, 23);
             h->SetParent(form);
             BindFreer(h->OnChange, f);
             return h;
         },
         [](TComponent* c) {
             // The hot-key control takes the key once it has the focus, and its new key fires
             // OnChange.
             HWND w = static_cast<TWinControl*>(c)->Handle();
             ::SetFocus(w);
             SendMessageA(w, WM_KEYDOWN, 'Q', 0x00100001);
             SendMessageA(w, WM_KEYUP, 'Q', 0xC0100001);
         }},
        {"TPageControl.OnChanging, a click on another tab",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Pages<TPageControl>();
             BindFreer(p->OnChanging, f);
             // Page 1 is the page the tab click is about to show.
             otherObject = p->Pages(1);
             return p;
         },
         [this](TComponent* c) { ClickTab(static_cast<TPageControl*>(c), 1); }},
        {"TPageControl.OnChange, a click on another tab",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* p = Pages<TPageControl>();
             BindFreer(p->OnChange, f);
             otherObject = p->Pages(1);
             return p;
         },
         [this](TComponent* c) { ClickTab(static_cast<TPageControl*>(c), 1); }},
        {"TSplitter.OnMoved, a drag",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // Left panel 120 px wide, splitter at x 120, client panel for the rest. The left
             // panel is the other object, resized by the drag.
             auto* left = Create<TPanel>(form);
             left->SetBounds(0, 0, 120, 100);
             left->SetAlign(alLeft);
             left->SetParent(form);
             auto* s = Create<TSplitter>(form);
             s->SetBounds(120, 0, 5, 100);
             s->SetAlign(alLeft);
             s->SetParent(form);
             auto* rest = Create<TPanel>(form);
             rest->SetAlign(alClient);
             rest->SetParent(form);
             BindFreer(s->OnMoved, f);
             otherObject = left;
             return s;
         },
         [](TComponent* c) {
             auto* s = static_cast<TControl*>(c);
             // Drags from x = 2 to x = 42 in the splitter's coordinates, which moves it 40 px
             // right and fires OnMoved.
             ASSERT_TRUE(mouse_input::Drag(ScreenPoint(s, 2, 50), ScreenPoint(s, 42, 50)));
             PumpFor(150);
         }},
        {"TToolButton.OnClick, a click with the mouse",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* bar = Create<TToolBar>(form);
             bar->SetBounds(0, 0, 400, 36);
             bar->SetButtonSize(31, 31);
             auto* b = Create<TToolButton>(form);
             b->SetToolBar(bar);
             bar->SetParent(form);
             BindFreer(b->OnClick, f);
             return bar;
         },
         [](TComponent* c) {
             auto* bar = static_cast<TToolBar*>(c);
             // Clicks the centre of the bar's first and only button.
             const RECT r = bar->ButtonRect(bar->Buttons(0));
             ASSERT_TRUE(mouse_input::Click(
                 ScreenPoint(bar, (r.left + r.right) / 2, (r.top + r.bottom) / 2)));
             PumpFor(150);
         }},
        {"TForm.OnDeactivate, as the user turns to another window",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnDeactivate, f);
             return form;
         },
         [this](TComponent*) {
             // Showing another form deactivates `form`, and the other form is freed even if the
             // handler freed `form`.
             TForm* other = ShowOtherForm();
             other->Free();
         }},
        {"TForm.OnCloseQuery, the system's close",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // SC_CLOSE runs the form's whole close path, so the close rows use it to fire their
             // events.
             BindFreer(form->OnCloseQuery, f);
             return form;
         },
         [this](TComponent*) { SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"TForm.OnClose, the system's close",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnClose, f);
             return form;
         },
         [this](TComponent*) { SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"TForm.OnHide, the system's close",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnHide, f);
             return form;
         },
         [this](TComponent*) { SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0); }},
        {"TForm.OnShortCut, a chord pressed in the form",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The edit holds the focus, and no action has a Ctrl+K shortcut, so the chord reaches
             // the form's OnShortCut.
             Edit(10);
             BindFreer(form->OnShortCut, f);
             return form;
         },
         [](TComponent*) { PressCtrl('K'); }},
        {"TAction.OnExecute, as its shortcut is pressed",
         [this](FreeingTest::Freer& f) -> TComponent* {
             Edit(10);
             auto* list = Create<TActionList>(form);
             auto* action = Create<TAction>(form);
             action->SetShortCut(ShortCut('R', {ssCtrl}));
             action->SetActionList(list);
             BindFreer(action->OnExecute, f);
             otherObject = list;
             return action;
         },
         [](TComponent*) { PressCtrl('R'); }},
        {"TTkLinkLabel.OnLinkClick, a click on its link",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* l = LinkLabel("<LINK>Desktop 2</LINK>");
             BindFreer(l->OnLinkClick, f);
             return l;
         },
         [this](TComponent*) { Press(form, WM_LBUTTONDOWN, WM_LBUTTONUP, 16, 16); }},
        {"TTkExSpeedButton.OnMouseEnter, as the mouse comes over it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The mouse-enter event comes from the real cursor moving over the button, and the
             // wait of 300 ms lets the button see it.
             auto* b = SpeedButton<TTkExSpeedButton>(10);
             BindFreer(b->OnMouseEnter, f);
             return b;
         },
         [this](TComponent* c) {
             ASSERT_TRUE(mouse_input::MoveTo(ScreenPoint(static_cast<TControl*>(c), 20, 12)));
             RunFor(300);
         }},
        {"TTkExSpeedButton.OnMouseLeave, as the mouse leaves it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = SpeedButton<TTkExSpeedButton>(10);
             BindFreer(b->OnMouseLeave, f);
             return b;
         },
         [this](TComponent* c) {
             // The cursor enters first, then moves to (200, 150) in the button's coordinates, far
             // outside its 60 by 24 area, which fires OnMouseLeave.
             ASSERT_TRUE(mouse_input::MoveTo(ScreenPoint(static_cast<TControl*>(c), 20, 12)));
             RunFor(300);
             ASSERT_TRUE(mouse_input::MoveTo(ScreenPoint(static_cast<TControl*>(c), 200, 150)));
             RunFor(300);
         }},
        {"TPopupMenu.OnPopup, a right click on the control it belongs to",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TMenuItem* item = nullptr;
             TPopupMenu* menu = nullptr;
             TPanel* p = PanelWithMenu(item, menu);
             // The menu itself is the other object.
             BindFreer(menu->OnPopup, f);
             otherObject = menu;
             return p;
         },
         [](TComponent* c) {
             // The handler may free the menu before it shows, so the watcher only presses Escape
             // if a menu did open.
             ClickWhileAMenuIsWatched(ScreenPoint(static_cast<TControl*>(c), 30, 30),
                                      mouse_input::Button::Right, CloseMenuIfOpen);
         }},
        {"TForm.OnShow, as the form is shown again",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnShow, f);
             return form;
         },
         [this](TComponent*) {
             // The form is hidden and its messages pumped before it is shown again, so Show fires
             // OnShow a second time.
             form->Hide();
             PumpFor(50);
             form->Show();
         }},
        {"TTreeView.OnStartDrag, a drag of a node",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TTreeView* tree = DragTree();
             BindFreer(tree->OnStartDrag, f);
             return tree;
         },
         [this](TComponent* c) { DragNode(static_cast<TTreeView*>(c)); }},
        {"TTreeView.OnDragOver, a drag over the nodes",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TTreeView* tree = DragTree();
             BindFreer(tree->OnDragOver, f);
             return tree;
         },
         [this](TComponent* c) { DragNode(static_cast<TTreeView*>(c)); }},
        {"TTreeView.OnDragDrop, a drop on an accepting node",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TTreeView* tree = DragTree();
             tree->OnDragOver = TDragOverEvent(&accepting, &Accepting::Over);
             BindFreer(tree->OnDragDrop, f);
             return tree;
         },
         [this](TComponent* c) { DragNode(static_cast<TTreeView*>(c)); }},
        {"TTreeView.OnEndDrag, the end of a drag",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TTreeView* tree = DragTree();
             tree->OnDragOver = TDragOverEvent(&accepting, &Accepting::Over);
             BindFreer(tree->OnEndDrag, f);
             return tree;
         },
         [this](TComponent* c) { DragNode(static_cast<TTreeView*>(c)); }},
        {"TButton.OnClick, Enter in a modal form (the modal form is the sender)",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The modal form is owned by Application, not `form`. Its Default button takes Enter.
             // Because the sender is a TForm other than `form`, Run frees it as the sender in both
             // runs.
             auto* modal = Create<TForm>(Application);
             modal->SetBounds(150, 150, 240, 120);
             auto* ok = Create<TButton>(modal);
             ok->SetBounds(10, 10, 90, 28);
             ok->SetDefault(true);
             ok->SetParent(modal);
             BindFreer(ok->OnClick, f);
             modal_ = modal;
             return modal;
         },
         [this](TComponent*) {
             // Enter is pressed from another thread after 400 ms, while ShowModal runs its own
             // loop on this thread.
             std::thread press([] {
                 Sleep(400);
                 mouse_input::Key(VK_RETURN);
             });
             TForm* modal = modal_;
             modal->ShowModal();
             press.join();
         }},
        {"TTkComboEdit.OnButtonClick, a click on its button",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* e = ComboEdit<TTkComboEdit>();
             BindFreer(e->OnButtonClick, f);
             return e;
         },
         [](TComponent* c) { ClickEditButton(static_cast<TTkCustomComboEdit*>(c)); }},
        {"TTkFilenameEdit.OnBeforeDialog, a click on its button",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // The dialog object is the other object. The freer runs before the dialog would be
             // shown.
             auto* e = ComboEdit<TTkFilenameEdit>();
             BindFreer(e->OnBeforeDialog, f);
             otherObject = e->Dialog();
             return e;
         },
         [](TComponent* c) { ClickEditButton(static_cast<TTkCustomComboEdit*>(c)); }},
        {"TTkExSpeedButton.OnParentColorChange, as its form's colour changes",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = SpeedButton<TTkExSpeedButton>(10);
             // A second button beside b, at x 80, is on the form when its colour changes.
             SpeedButton<TTkExSpeedButton>(80);
             BindFreer(b->OnParentColorChange, f);
             return b;
         },
         [this](TComponent*) { form->SetColor(clSilver); }},
        {"TForm.OnDestroy, freeing the form again as it is freed",
         [this](FreeingTest::Freer& f) -> TComponent* {
             BindFreer(form->OnDestroy, f);
             return form;
         },
         [this](TComponent*) {
             // Freeing the form starts OnDestroy, whose handler frees the form again while it is
             // being freed.
             TForm* freeing = form;
             freeing->Free();
         }},
        {"TActionMainMenuBar.OnPopup, a drop-down opened with Alt and Down",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TActionMainMenuBar* bar = MenuBar(form);
             // The action manager is the other object.
             BindFreer(bar->OnPopup, f);
             otherObject = bar->ActionManager();
             return bar;
         },
         [this](TComponent*) {
             OpenMenuBarWithKeys();
             // The next menu bar the user opens stands on what the first one's loop left: its
             // handler frees its own form, as a second run of the row would.
             TForm* other = ShowOtherForm();
             // A separate freer for the second bar. Its armed step frees `other` through Gone,
             // which also sets the pointer to nullptr.
             FreeingTest::Freer again;
             BindFreer(MenuBar(other)->OnPopup, again);
             again.Arm([&other] { FreeingTest::Gone(other); });
             OpenMenuBarWithKeys();
             // The pointer is only nullptr if the second bar's OnPopup ran, and Gone frees the
             // form in case it did not.
             EXPECT_EQ(other, nullptr) << "the second bar's drop-down did not open";
             FreeingTest::Gone(other);
         }},
        {"TTimer.OnTimer, as its time comes",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // A 30 ms interval gives several ticks within the 300 ms pump of the fire.
             auto* t = Create<TTimer>(form);
             t->SetInterval(30);
             TNotifyEvent timer;
             BindFreer(timer, f);
             t->SetOnTimer(timer);
             return t;
         },
         [](TComponent*) { PumpFor(300); }},
        {"TApplication.OnMessage, a message the loop takes (frees the form)",
         onApplication(&TApplication::OnMessage),
         [this](TComponent*) {
             // Posted rather than sent, so the message goes through Application's loop, where
             // OnMessage sees it.
             PostMessageA(form->Handle(), WM_MOUSEMOVE, 0, MAKELPARAM(20, 20));
             Application->ProcessMessages();
         },
         &UndoApplicationEvents},
        {"TApplication.OnIdle, as the loop runs out of messages (frees the form)",
         onApplication(&TApplication::OnIdle),
         [](TComponent*) {
             Application->ProcessMessages();
             // The idle step waits for the next message once its handlers are done.
             const DWORD thread = GetCurrentThreadId();
             std::thread wake([thread] {
                 Sleep(200);
                 // A thread message wakes the HandleMessage wait below. Without it the wait would
                 // have no message to end on.
                 PostThreadMessageA(thread, WM_NULL, 0, 0);
             });
             Application->HandleMessage();
             wake.join();
             Application->ProcessMessages();
         },
         &UndoApplicationEvents},
        {"TApplication.OnException, a click whose handler fails (frees the form)",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = Button();
             // The click handler throws, and Application reports the exception through
             // OnException, whose handler frees the form. The button is the other object.
             b->OnClick = TNotifyEvent(&thrower, &Thrower::Click);
             BindFreer(Application->OnException, f);
             otherObject = b;
             return form;
         },
         [this](TComponent*) {
             // Controls(0) is the only control on the form, the throwing button, and (20, 12) is
             // inside it.
             ASSERT_TRUE(mouse_input::Click(ScreenPoint(form->Controls(0), 20, 12)));
             PumpFor(150);
         },
         &UndoApplicationEvents},
        {"TApplication.OnHelp, a help request (frees the form)",
         onApplication(&TApplication::OnHelp),
         [](TComponent*) { Application->HelpCommand(HELP_CONTEXT, 1); },
         &UndoApplicationEvents},
        {"TApplication.OnEndSession, the system's end of the session (frees the form)",
         onApplication(&TApplication::OnEndSession),
         [](TComponent*) { SendMessageA(Application->Handle(), WM_ENDSESSION, TRUE, 0); },
         &UndoApplicationEvents},
        {"TTkLinkLabel.OnCaptionChanged, a new caption",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // Starts with an empty caption, so the new caption in the fire is a change.
             auto* l = LinkLabel("");
             BindFreer(l->OnCaptionChanged, f);
             return l;
         },
         [](TComponent* c) { static_cast<TTkLinkLabel*>(c)->SetCaption("<LINK>Desktop 3</LINK>"); }},
        {"TTkLinkLabel.OnDynamicTagInit, a new caption with a dynamic part",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* l = LinkLabel("");
             BindFreer(l->OnDynamicTagInit, f);
             return l;
         },
         [](TComponent* c) {
             // The DYNAMIC part of the new caption fires OnDynamicTagInit as the caption is set.
             static_cast<TTkLinkLabel*>(c)->SetCaption("Now on <DYNAMIC>desktop</DYNAMIC> 2");
         }},
        {"TTkFilenameEdit.OnAfterDialog, the dialog cancelled",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* e = ComboEdit<TTkFilenameEdit>();
             BindFreer(e->OnAfterDialog, f);
             otherObject = e->Dialog();
             return e;
         },
         [](TComponent* c) {
             // The dialog is modal and runs inside the button click. The thread waits for it and
             // cancels it with Escape, so OnAfterDialog fires with a cancel.
             std::thread user([] {
                 if (HWND dialog = WaitForDialog()) {
                     SetForegroundWindow(dialog);
                     Sleep(300);
                     mouse_input::Key(VK_ESCAPE);
                 }
             });
             ClickEditButton(static_cast<TTkCustomComboEdit*>(c));
             user.join();
             PumpFor(100);
         }},
        {"TTkFilenameEdit.OnDropFiles, a file dropped on it",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* e = ComboEdit<TTkFilenameEdit>();
             BindFreer(e->OnDropFiles, f);
             return e;
         },
         [](TComponent* c) {
             // Sends the shell's drop message with the one-name list, so OnDropFiles fires.
             SendMessageA(static_cast<TWinControl*>(c)->Handle(), WM_DROPFILES,
                          reinterpret_cast<WPARAM>(DroppedFiles("C:\\desk.bmp")), 0);
         }},
        {"TTkComboEdit.OnPopupShown, a click on its button",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TPoppingEdit* e = PoppingEdit();
             BindFreer(e->OnPopupShown, f);
             // The popup is the other object.
             otherObject = e->Popup();
             return e;
         },
         [](TComponent* c) { ClickEditButton(static_cast<TTkCustomComboEdit*>(c)); }},
        {"TTkComboEdit.OnPopupHidden, a second click on its button",
         [this](FreeingTest::Freer& f) -> TComponent* {
             TPoppingEdit* e = PoppingEdit();
             BindFreer(e->OnPopupHidden, f);
             otherObject = e->Popup();
             return e;
         },
         [this](TComponent* c) {
             // The first click shows the popup. If the handler has not freed yet (freed is still
             // set), a second click hides it and fires OnPopupHidden.
             ClickEditButton(static_cast<TTkCustomComboEdit*>(c));
             if (freed != nullptr)
                 ClickEditButton(static_cast<TTkCustomComboEdit*>(c));
         }},
        {"TTkComboEdit.OnEnabledChanged, as it is disabled",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* e = ComboEdit<TTkComboEdit>();
             BindFreer(e->OnEnabledChanged, f);
             return e;
         },
         [](TComponent* c) { static_cast<TControl*>(c)->SetEnabled(false); }},
        {"TAction.OnChange, a new caption",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* b = Button();
             auto* action = Create<TAction>(form);
             // The button is linked to the action, so a new caption reaches it. The button is the
             // other object.
             b->SetAction(action);
             BindFreer(action->OnChange, f);
             otherObject = b;
             return action;
         },
         [](TComponent* c) { static_cast<TAction*>(c)->SetCaption("Desktop 3"); }},
        {"TImageList.OnChange, a new background colour",
         [this](FreeingTest::Freer& f) -> TComponent* {
             // A 16 by 16 image list used by the tree, which is the other object. A new background
             // colour fires the list's OnChange.
             auto* list = TCustomImageList::CreateWithSize<TImageList>(form, 16, 16);
             auto* tree = Create<TTreeView>(form);
             tree->SetBounds(10, 10, 200, 200);
             tree->SetParent(form);
             tree->SetImages(list);
             BindFreer(list->OnChange, f);
             otherObject = tree;
             return list;
         },
         [](TComponent* c) { static_cast<TImageList*>(c)->SetBkColor(clRed); }},
        {"TTkNavBar.OnCustomDraw, as the bar paints",
         [this](FreeingTest::Freer& f) -> TComponent* {
             auto* bar = Create<TTkNavBar>(form);
             bar->SetBounds(10, 10, 120, 250);
             bar->SetParent(form);
             for (const char* caption : {"Desktops", "Windows"})
                 bar->Pages()->Add()->SetCaption(caption);
             bar->Pages()->Items(0)->Buttons()->Add()->SetCaption("Desktop 2");
             BindFreer(bar->OnCustomDraw, f);
             return bar;
         },
         [](TComponent* c) {
             // InvalidateRect and UpdateWindow paint the bar at once, so OnCustomDraw runs inside
             // this call.
             HWND w = static_cast<TWinControl*>(c)->Handle();
             InvalidateRect(w, nullptr, TRUE);
             UpdateWindow(w);
             PumpFor(100);
         }},
    };
}

// One run of one row. It builds on a new form, shows it, decides what to free, arms the freer,
// fires the event, and checks that nothing freed was read, that the event fired and that the
// freeing happened.
void FreeingControlsTest::Run(const Row& row, Target target) {
    Fresh();
    FreeingTest::Freer f;
    TComponent* sender = row.build(f);
    // A fatal failure inside build, such as an ASSERT in a helper, ends the run before anything is
    // shown or fired.
    if (HasFatalFailure())
        return;
    if (target == Target::Other && otherObject == nullptr) {
        // The row's Application events are unbound before FAIL returns from this function.
        if (row.undo)
            row.undo();
        FAIL() << "the build names no other object";
    }
    ShowForm();
    // The window handle is kept now, because the form may be gone after the fire. IsWindow on the
    // handle then shows whether its window was destroyed.
    const HWND formWindow = form->Handle();
    // A row whose sender is a form frees that form either way.
    if (target != Target::Other) {
        // A row returning `form` frees the form in both runs. A row returning another form (the
        // modal row) frees that form as the sender, since freeing `form` would leave the modal one
        // alive.
        if (sender == form)
            target = Target::Form;
        else if (dynamic_cast<TForm*>(sender) != nullptr)
            target = Target::Sender;
    }
    // For example, the OnExit row in its Other run frees the edit at y = 40, and in its Sender run
    // frees the edit that lost the focus.
    freed = target == Target::Form    ? static_cast<TComponent*>(form)
            : target == Target::Other ? otherObject
                                      : sender;
    f.Arm([this, target] {
        if (target == Target::Form) {
            // `form` is cleared before Free, so neither Fresh nor the fixture frees the same form
            // a second time.
            TForm* gone = form;
            form = nullptr;
            gone->Free();
        } else {
            freed->Free();
        }
        // Clearing `freed` marks that the handler reached its freeing. Run checks it, and the
        // popup-hidden row's fire uses it to skip its second click.
        freed = nullptr;
    });
    // Only faults raised from the fire onward count.
    gFaults = 0;
    row.fire(sender);
    PumpFor(100);
    // The Application events are unbound even when the handler freed the form, since Application
    // outlives it.
    if (row.undo)
        row.undo();
    EXPECT_EQ(gFaults.load(), 0) << "freed memory was read";
    EXPECT_GT(f.calls, 0) << "the event never fired";
    EXPECT_EQ(freed, nullptr) << "the handler did not run its freeing";
    if (target == Target::Form) {
        EXPECT_FALSE(IsWindow(formWindow));
    }
    // A control freed during a press may leave the mouse captured, and releasing it here keeps
    // that capture out of the next run.
    ReleaseCapture();
}

// One test per row and target: a row that faults stops only its own program run.
constexpr int kRows = 67;
// The rows whose build names the operation's other object.
constexpr int kRowsWithOther[] = {4, 10, 12, 19, 22, 26, 27, 28, 35, 39, 47, 50, 54, 59, 61, 62, 64, 65};

// Parameter p runs row p / 2, freeing its sender when p is even and its form when p is odd. For
// example, p = 9 is row 4 (TEdit.OnEnter) freeing the form.
class EveryEvent : public FreeingControlsTest, public ::testing::WithParamInterface<int> {};

TEST_P(EveryEvent, ItsHandlerMayFreeTheControlOrItsForm) {
    const std::vector<Row> rows = Rows();
    // A row added without raising kRows stops every instance here, before any row runs.
    ASSERT_EQ(static_cast<int>(rows.size()), kRows) << "kRows counts the rows";
    const int index = GetParam() / 2;
    const Row& row = rows[static_cast<std::size_t>(index)];
    const Target target = GetParam() % 2 != 0 ? Target::Form : Target::Sender;
    SCOPED_TRACE(std::string(row.what) +
                 (target == Target::Form ? ", freeing the form" : ", freeing the sender"));
    // The counting handler is added first in the chain (argument 1), so it sees faults before any
    // other handler. It is removed once the run ends.
    void* counting = AddVectoredExceptionHandler(1, &CountFault);
    Run(row, target);
    RemoveVectoredExceptionHandler(counting);
    // The list check runs once per row, in its Sender run, and compares the build's otherObject
    // with the row's entry in kRowsWithOther.
    if (target == Target::Sender) {
        const bool listed = std::find(std::begin(kRowsWithOther), std::end(kRowsWithOther),
                                      index) != std::end(kRowsWithOther);
        EXPECT_EQ(otherObject != nullptr, listed)
            << "kRowsWithOther lists exactly the rows whose build names an other object";
    }
}

// Parameterised by the row indices in kRowsWithOther, and each instance frees that row's other
// object.
class TheOperationsOtherObject : public FreeingControlsTest,
                                 public ::testing::WithParamInterface<int> {};

TEST_P(TheOperationsOtherObject, ItsHandlerMayFreeIt) {
    const std::vector<Row> rows = Rows();
    ASSERT_EQ(static_cast<int>(rows.size()), kRows) << "kRows counts the rows";
    // The parameter is the row's own index, taken from kRowsWithOther.
    const Row& row = rows[static_cast<std::size_t>(GetParam())];
    SCOPED_TRACE(std::string(row.what) + ", freeing the operation's other object");
    void* counting = AddVectoredExceptionHandler(1, &CountFault);
    Run(row, Target::Other);
    RemoveVectoredExceptionHandler(counting);
}

// A form whose OnCreate frees it, as a form that finds it has nothing to show may.
class TSelfFreeingForm : public TForm {
    FW_CLASS(TSelfFreeingForm, TForm)
public:
    // OnCreate is bound in the constructor, so it is set before the application's creation of the
    // form runs it.
    explicit TSelfFreeingForm(TComponent* AOwner) : TForm(AOwner) {
        OnCreate = TNotifyEvent(this, &TSelfFreeingForm::Created);
    }
    // Counts every created instance in the process. The test expects exactly one, the form it
    // creates.
    static inline int created = 0;

private:
    void Created(TObject*) {
        ++created;
        // Frees the form from inside its own creation.
        Free();
    }
};

// The application's creation of a form runs OnCreate, outside the loop: a form that handler
// frees is no form the caller gets or the application shows as its main form.
TEST_F(FreeingControlsTest, OnCreateMayFreeTheFormTheApplicationCreates) {
    void* counting = AddVectoredExceptionHandler(1, &CountFault);
    gFaults = 0;
    // The main form before the creation, which the freed form must not replace.
    TCustomForm* const mainBefore = Application->MainForm();
    TSelfFreeingForm* made = nullptr;
    // CreateForm writes the new form into `made`. The test expects nullptr there, since OnCreate
    // freed that form.
    Application->CreateForm(made);
    EXPECT_EQ(TSelfFreeingForm::created, 1);
    EXPECT_EQ(made, nullptr) << "the caller got the freed form";
    EXPECT_EQ(Application->MainForm(), mainBefore) << "the freed form became the main form";
    EXPECT_EQ(gFaults.load(), 0) << "freed memory was read";
    RemoveVectoredExceptionHandler(counting);
}

// Two instances per row, 0 to 2 * kRows - 1, one freeing the sender and one freeing the form.
INSTANTIATE_TEST_SUITE_P(Controls, EveryEvent, ::testing::Range(0, 2 * kRows));
// One instance per index in kRowsWithOther.
INSTANTIATE_TEST_SUITE_P(Controls, TheOperationsOtherObject, ::testing::ValuesIn(kRowsWithOther));

} // namespace
