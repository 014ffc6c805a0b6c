/*
 * Tests the framework's tree view against its native window. Node objects mirror the native items,
 * and images, expansion and selection set before the window exists reach it and outlive
 * RecreateWnd. The tests also check the order of mouse events, the system keys reaching the frame,
 * and automatic drag and drop with the real mouse. TreeViewTest gives each test an unparented
 * tree, so each test decides whether its nodes come before the window. TreeDragTest adds three
 * root nodes and wires DragLog to the drag events. DragTo moves the mouse on a helper thread while
 * the test thread runs the drag loop, and failures from handlers are observed through
 * Application->OnException.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "framework/controls/TreeView_win.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Screen_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

class TreeViewTest : public ControlsTest {
protected:
    // The tree is sized but not parented, so nodes added next exist before any window does.
    void SetUp() override {
        ControlsTest::SetUp();
        tree = Create<TTreeView>(form);
        tree->SetBounds(10, 10, 300, 250);
    }
    TTreeView* tree = nullptr;
};

// TVM_GETITEMRECT takes the item handle in the RECT's first bytes. TRUE asks for the text's
// rectangle only, and RedLeftOfText and the click helpers rely on that.
RECT ItemRect(TTreeView* tree, TTreeNode* node) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = node->ItemId();
    SendMessageA(tree->Handle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
    return r;
}

TEST_F(TreeViewTest, NewNodesHaveNoImage) {
    tree->SetParent(form);
    auto* images = Create<TImageList>(form);
    tree->SetImages(images);
    TTreeNode* node = tree->Items()->AddChild(nullptr, "Untitled window");
    // A new node starts with no image in the framework: both indices are -1.
    EXPECT_EQ(node->ImageIndex(), -1);
    EXPECT_EQ(node->SelectedIndex(), -1);
    // The native item never holds the callback value -1 (it would ask the
    // parent); an index set later reaches it.
    auto nativeImage = [&] {
        TVITEMA tv{};
        tv.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_HANDLE;
        tv.hItem = node->ItemId();
        SendMessageA(tree->Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
        return std::pair<int, int>(tv.iImage, tv.iSelectedImage);
    };
    // The native item must not be left with the callback value that would make it ask its parent.
    EXPECT_NE(nativeImage().first, I_IMAGECALLBACK);
    node->SetImageIndex(2);
    node->SetSelectedIndex(3);
    // Indices set after creation reach the native item.
    EXPECT_EQ(nativeImage(), (std::pair<int, int>(2, 3)));
    // Kept over a new window.
    tree->RecreateWnd();
    EXPECT_EQ(nativeImage(), (std::pair<int, int>(2, 3)));
}

TEST_F(TreeViewTest, NodesAddedDeletedExpandedSelectedHitTested) {
    // Nodes made before the window exists get native items later.
    TTreeNode* desk1 = tree->Items()->AddChild(nullptr, "Desktop 1");
    TTreeNode* app = tree->Items()->AddChild(desk1, "Notepad");
    tree->Items()->AddChild(app, "Untitled - Notepad");
    TTreeNode* desk2 = tree->Items()->AddChild(nullptr, "Desktop 2");
    tree->SetParent(form);
    ShowForm();
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 4);
    ASSERT_EQ(tree->Items()->Count(), 4);
    EXPECT_EQ(tree->Items()->Item(0), desk1);
    EXPECT_EQ(tree->Items()->Item(1), app);
    // Items are counted depth first (Desktop 1, Notepad, Untitled - Notepad, Desktop 2), so
    // Desktop 2 is item 3 even though its Index among the roots is 1.
    EXPECT_EQ(tree->Items()->Item(3), desk2);
    EXPECT_EQ(app->Level(), 1);
    EXPECT_EQ(desk2->Index(), 1);
    EXPECT_EQ(app->Parent(), desk1);

    // Expand(true) recurses, which is why the child Notepad is expanded too.
    desk1->Expand(true);
    EXPECT_TRUE(desk1->Expanded());
    EXPECT_TRUE(app->Expanded());

    std::vector<TTreeNode*> changes;
    // Records each node passed to OnChange so the test can check that one selection fires one
    // change.
    struct Sink : TObject {
        std::vector<TTreeNode*>* out;
        void Changed(TObject*, TTreeNode* n) { out->push_back(n); }
    } sink;
    sink.out = &changes;
    tree->OnChange = TTVChangedEvent(&sink, &Sink::Changed);
    tree->SetSelected(app);
    EXPECT_EQ(tree->Selected(), app);
    EXPECT_TRUE(app->Selected());
    EXPECT_EQ(changes, std::vector<TTreeNode*>{app});

    const RECT r = ItemRect(tree, desk2);
    EXPECT_EQ(tree->GetNodeAt(r.left + 2, (r.top + r.bottom) / 2), desk2);
    // Y 240 lies below all four rows but still inside the 250-high tree, so no node is hit.
    EXPECT_EQ(tree->GetNodeAt(r.left + 2, 240), nullptr);

    // Deleting frees the node objects through the native notification.
    app->Delete();
    // Notepad's child goes with it, so the count drops from 4 to 2.
    EXPECT_EQ(tree->Items()->Count(), 2);
    EXPECT_EQ(desk1->Count(), 0);
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 2);
    tree->Items()->AddChild(desk2, "Calculator");
    desk2->DeleteChildren();
    EXPECT_EQ(desk2->Count(), 0);
    // The window may go and come back: the nodes stay.
    tree->RecreateWnd();
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 2);
    // Clear empties both the node list and the native tree.
    tree->Items()->Clear();
    EXPECT_EQ(tree->Items()->Count(), 0);
    EXPECT_EQ(SendMessageA(tree->Handle(), TVM_GETCOUNT, 0, 0), 0);
}

// The red pixels of the tree window left of a node's text, where its image
// would be drawn.
int RedLeftOfText(TTreeView* tree, TTreeNode* node) {
    const RECT text = ItemRect(tree, node);
    HDC dc = GetDC(tree->Handle());
    int red = 0;
    for (int y = text.top; y < text.bottom; ++y)
        for (int x = 0; x < text.left; ++x)
            if (GetPixel(dc, x, y) == RGB(255, 0, 0))
                ++red;
    ReleaseDC(tree->Handle(), dc);
    return red;
}

TEST_F(TreeViewTest, NodeWithoutImageDrawsNoneWhereTheImageWouldBe) {
    auto* images = Create<TImageList>(form);
    auto* bmp = Create<TBitmap>();
    bmp->SetPixelFormat(pf24bit);
    bmp->SetSize(16, 16);
    bmp->Canvas()->Brush()->SetColor(clRed);
    bmp->Canvas()->FillRect(Rect(0, 0, 16, 16));
    // The single 16x16 solid red image gets index 0, so a drawn image gives up to 256 red pixels.
    ASSERT_EQ(images->Add(bmp, nullptr), 0);
    bmp->Free();
    tree->SetImages(images);
    TTreeNode* plain = tree->Items()->AddChild(nullptr, "Untitled window");
    TTreeNode* pictured = tree->Items()->AddChild(nullptr, "Notepad");
    pictured->SetImageIndex(0);
    pictured->SetSelectedIndex(0);
    tree->SetParent(form);
    ShowForm();
    // The window is repainted synchronously so the pixels are current before they are read.
    RedrawWindow(tree->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    EXPECT_GT(RedLeftOfText(tree, pictured), 100) << "the image of a node that has one is drawn";
    // The plain node has index -1; had it been drawn with image 0 instead, red would appear here.
    EXPECT_EQ(RedLeftOfText(tree, plain), 0) << "a node without an image shows image 0";
    // Also when it is the selected node (its selected image is none too).
    tree->SetSelected(plain);
    RedrawWindow(tree->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ERASE);
    EXPECT_EQ(RedLeftOfText(tree, plain), 0);
}

// The window's own view of a node, independent of the node objects.
bool NativeExpanded(TTreeView* tree, TTreeNode* node) {
    return (SendMessageA(tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(node->ItemId()),
                         TVIS_EXPANDED) &
            TVIS_EXPANDED) != 0;
}

// TVGN_CARET gives the native selected item, or null when none is selected.
HTREEITEM NativeSelection(TTreeView* tree) {
    return reinterpret_cast<HTREEITEM>(
        SendMessageA(tree->Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
}

TEST_F(TreeViewTest, ExpandAndSelectionMadeBeforeTheWindowReachItAndOutliveIt) {
    TTreeNode* desk1 = tree->Items()->AddChild(nullptr, "Desktop 1");
    TTreeNode* app = tree->Items()->AddChild(desk1, "Notepad");
    tree->Items()->AddChild(app, "Untitled - Notepad");
    TTreeNode* desk2 = tree->Items()->AddChild(nullptr, "Desktop 2");
    TTreeNode* calc = tree->Items()->AddChild(desk2, "Calculator");
    tree->Items()->AddChild(calc, "Calculator - memory");
    desk1->Expand(true);
    // Collapse(false) affects Notepad alone; Desktop 1 stays expanded.
    app->Collapse(false);
    tree->SetSelected(app);
    EXPECT_TRUE(desk1->Expanded());
    EXPECT_FALSE(app->Expanded());
    EXPECT_EQ(tree->Selected(), app);
    EXPECT_TRUE(app->Selected());

    tree->SetParent(form);
    ShowForm();
    ASSERT_TRUE(tree->HandleAllocated());
    EXPECT_TRUE(NativeExpanded(tree, desk1));
    EXPECT_FALSE(NativeExpanded(tree, app));
    // Desktop 2 was never expanded, so the native item must start collapsed.
    EXPECT_FALSE(NativeExpanded(tree, desk2));
    EXPECT_EQ(NativeSelection(tree), app->ItemId());
    EXPECT_EQ(tree->Selected(), app);

    // Changes made in the window survive a new window.
    desk1->Collapse(false);
    desk2->Expand(true);
    tree->SetSelected(calc);
    tree->RecreateWnd();
    EXPECT_FALSE(NativeExpanded(tree, desk1));
    EXPECT_TRUE(NativeExpanded(tree, desk2));
    // Calculator is expanded because Expand(true) on Desktop 2 recursed.
    EXPECT_TRUE(NativeExpanded(tree, calc));
    EXPECT_EQ(NativeSelection(tree), calc->ItemId());

    // A selection whose node goes before the window comes is dropped.
    auto* other = Create<TTreeView>(form);
    TTreeNode* gone = other->Items()->AddChild(nullptr, "Gone");
    TTreeNode* kept = other->Items()->AddChild(nullptr, "Kept");
    other->SetSelected(gone);
    gone->Delete();
    EXPECT_EQ(other->Selected(), nullptr);
    other->SetParent(form);
    // HandleNeeded creates the window without showing it, so the stored selection, now empty, gets
    // applied.
    other->HandleNeeded();
    EXPECT_EQ(NativeSelection(other), nullptr);
    EXPECT_FALSE(kept->Selected());
}

// The press handler records which node was selected at the moment of the press, and the release
// handler records only which button went up.
struct MouseLog : TObject {
    std::vector<std::string> log;
    TTreeView* tree = nullptr;
    void Down(TObject*, TMouseButton b, TShiftState, int, int) {
        TTreeNode* sel = tree->Selected();
        log.push_back(std::string(b == mbRight ? "rdown:" : "down:") + (sel ? sel->Text() : "none"));
    }
    void Up(TObject*, TMouseButton b, TShiftState, int, int) { log.push_back(b == mbRight ? "rup" : "up"); }
};

// Presses 4 pixels into the node's text at its vertical middle, converted to screen coordinates
// for the real mouse.
void Click(TTreeView* tree, TTreeNode* node, bool right) {
    const RECT r = ItemRect(tree, node);
    const TPoint p = tree->ClientToScreen(Point(r.left + 4, (r.top + r.bottom) / 2));
    ASSERT_TRUE(mouse_input::Click(POINT{p.X, p.Y},
                                   right ? mouse_input::Button::Right : mouse_input::Button::Left));
}

TEST_F(TreeViewTest, MouseDownFiresBeforeTheNativeLoopAndTheSwallowedUpIsReported) {
    TTreeNode* one = tree->Items()->AddChild(nullptr, "One");
    TTreeNode* two = tree->Items()->AddChild(nullptr, "Two");
    tree->SetParent(form);
    ShowForm();
    tree->RightClickSelect = true;
    MouseLog log;
    log.tree = tree;
    tree->OnMouseDown = TMouseEvent(&log, &MouseLog::Down);
    tree->OnMouseUp = TMouseEvent(&log, &MouseLog::Up);
    // Starting from One makes both changes of selection visible in the log.
    tree->SetSelected(one);
    // Right press: selected by the framework before OnMouseDown.
    Click(tree, two, true);
    PumpUntil([&] { return log.log.size() >= 2; });
    PumpFor(100);
    // The right press already sees Two as selected, and its release is reported as well.
    EXPECT_EQ(log.log, (std::vector<std::string>{"rdown:Two", "rup"}));
    log.log.clear();
    // Left press: OnMouseDown sees the selection before the native control
    // changes it.
    Click(tree, one, false);
    PumpUntil([&] { return log.log.size() >= 2; });
    PumpFor(100);
    // The left press still sees Two. Only afterwards does the native control select One.
    EXPECT_EQ(log.log, (std::vector<std::string>{"down:Two", "up"}));
    EXPECT_EQ(tree->Selected(), one);
}

// Drag and drop with the real mouse: a helper thread moves it while the test's thread runs
// the drag loop.
// With the focus in the tree, the system keys still reach the window's frame: F10 for the menu
// bar, Alt+F4 to close, Alt+Space for the system menu; the tree's own keys stay the tree's.
TEST_F(TreeViewTest, SystemKeysGoPastTheTreeToTheFrame) {
    TTreeNode* one = tree->Items()->AddChild(nullptr, "One");
    TTreeNode* two = tree->Items()->AddChild(nullptr, "Two");
    tree->SetParent(form);
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    SetMenu(form->Handle(), bar);
    ShowForm();
    tree->SetSelected(one);
    tree->SetFocus();
    ASSERT_EQ(GetFocus(), tree->Handle());
    ExpectFrameKeysReachTheForm(form);
    // Down moves the selection from One to Two, so the tree's own keys are not taken by the frame.
    mouse_input::Key(VK_DOWN);
    EXPECT_TRUE(PumpUntil([&] { return tree->Selected() == two; }));
    SetMenu(form->Handle(), nullptr);
    DestroyMenu(bar);
}

struct DragLog : TObject {
    TTreeView* tree = nullptr;
    std::vector<std::string> log;
    // Switches that make the drag-over or drop handler throw.
    bool overRaises = false, dropRaises = false;
    // Raises when asked over "Target" a second time: the first answer has set the highlight.
    bool overRaisesAgainOnTarget = false;
    int overTarget = 0;
    bool ended = false;
    int endCount = 0;
    // Starts at the value 1, so a null end target can be told apart from End never having been
    // called.
    TObject* endTarget = reinterpret_cast<TObject*>(1);
    std::string Name(int x, int y) {
        TTreeNode* n = tree->GetNodeAt(x, y);
        return n != nullptr ? n->Text() : "none";
    }
    void Start(TObject*) { log.push_back("start:" + tree->Selected()->Text()); }
    void Over(TObject*, TObject* source, int x, int y, TDragState state, bool& accept) {
        if (overRaises)
            throw std::runtime_error("over failed");
        // Each visit over Target is counted, and with the flag set the second visit throws.
        if (Name(x, y) == "Target" && ++overTarget == 2 && overRaisesAgainOnTarget)
            throw std::runtime_error("over failed");
        // Only the node "Target" takes drops.
        accept = source == tree && Name(x, y) == "Target";
        if (state == dsDragEnter)
            log.push_back("enter");
        if (state == dsDragLeave)
            log.push_back("leave");
    }
    void Drop(TObject*, TObject* source, int x, int y) {
        if (dropRaises)
            throw std::runtime_error("drop failed");
        log.push_back("drop:" + Name(x, y) + (source == tree ? " from tree" : ""));
    }
    void End(TObject*, TObject* target, int, int) {
        ended = true;
        ++endCount;
        endTarget = target;
    }
};

// Adds three root nodes (Source, Other, Target), shows them, and sets dmAutomatic so that pressing
// and moving starts a drag. Every drag handler is wired to the log.
class TreeDragTest : public TreeViewTest {
protected:
    void SetUp() override {
        TreeViewTest::SetUp();
        source = tree->Items()->AddChild(nullptr, "Source");
        tree->Items()->AddChild(nullptr, "Other");
        target = tree->Items()->AddChild(nullptr, "Target");
        tree->SetParent(form);
        ShowForm();
        tree->DragMode = dmAutomatic;
        log.tree = tree;
        tree->OnStartDrag = TStartDragEvent(&log, &DragLog::Start);
        tree->OnDragOver = TDragOverEvent(&log, &DragLog::Over);
        tree->OnDragDrop = TDragDropEvent(&log, &DragLog::Drop);
        tree->OnEndDrag = TEndDragEvent(&log, &DragLog::End);
    }
    // The nodes drawn as drop targets, by their state bit: under Wine the drop-highlight query
    // answers the selection.
    std::string DropHighlighted() {
        std::string names;
        for (int i = 0; i < tree->Items()->Count(); ++i) {
            TTreeNode* node = tree->Items()->Item(i);
            if (TreeView_GetItemState(tree->Handle(), node->ItemId(), TVIS_DROPHILITED) != 0)
                names += node->Text();
        }
        return names;
    }
    // Aims 6 pixels into the node's text at its vertical middle, in screen coordinates.
    POINT At(TTreeNode* node) {
        const RECT r = ItemRect(tree, node);
        const TPoint p = tree->ClientToScreen(Point(r.left + 6, (r.top + r.bottom) / 2));
        return POINT{p.X, p.Y};
    }
    // Drags Source onto `to` from another thread while this one pumps; `whileHeld` runs on the
    // helper thread before the release (none when `release` is false).
    void DragTo(POINT to, bool release = true, void (*whileHeld)() = nullptr) {
        const POINT from = At(source);
        bool done = false;
        std::thread mover([&] {
            mouse_input::Drag(from, to, 12, 30, false);
            if (whileHeld != nullptr)
                whileHeld();
            Sleep(100);
            if (release)
                mouse_input::Release(to);
            else
                mouse_input::Release(POINT{to.x, to.y});
            done = true;
        });
        PumpUntil([&] { return done && !tree->Dragging(); }, 10000);
        mover.join();
        PumpFor(100);
    }
    TTreeNode* source = nullptr;
    TTreeNode* target = nullptr;
    DragLog log;
};

TEST_F(TreeDragTest, ADropOnAnAcceptingNodeReachesItsHandlerWithTheSourceSelected) {
    DragTo(At(target));
    // Dropped on an accepting node, the log reads start, enter, drop with no leave, and the tree
    // itself is the end target.
    EXPECT_EQ(log.log, (std::vector<std::string>{"start:Source", "enter", "drop:Target from tree"}));
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.endTarget, tree);
    EXPECT_EQ(GetCapture(), nullptr);
    // After the drop, capture and the drag cursor are both gone.
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_FALSE(tree->Dragging());
}

TEST_F(TreeDragTest, AReleaseWhereNoNodeAcceptsDropsNothing) {
    DragTo(At(tree->Items()->Item(1)));  // "Other" refuses
    // Other refuses, so leaving it logs "leave", nothing is dropped and the end target is null.
    EXPECT_EQ(log.log, (std::vector<std::string>{"start:Source", "enter", "leave"}));
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.endTarget, nullptr);
}

// Where the Escape key went: the foreground window and the keyboard focus when it was pressed.
std::string gEscapeMet;

TEST_F(TreeDragTest, EscapeCancelsTheDrag) {
    const POINT to = At(target);
    // While the button is held, records the foreground window and focus for the failure message,
    // then presses Escape.
    DragTo(to, true, [] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        GetGUIThreadInfo(0, &info);
        char focus[64];
        std::snprintf(focus, sizeof focus, "; focus %p", static_cast<void*>(info.hwndFocus));
        POINT at{};
        GetCursorPos(&at);
        gEscapeMet = mouse_input::WhoTakes(at) + focus;
        mouse_input::Key(VK_ESCAPE);
    });
    // Despite the release over Target, cancelling leaves only start, enter and leave.
    EXPECT_EQ(log.log, (std::vector<std::string>{"start:Source", "enter", "leave"}))
        << "the tree " << static_cast<void*>(tree->Handle()) << "; at the Escape, " << gEscapeMet;
    EXPECT_EQ(log.endTarget, nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

// Counts the exceptions reported to the application.
struct ErrorCount : TObject {
    int count = 0;
    void Seen(TObject*, const std::exception_ptr&) { ++count; }
};

TEST_F(TreeDragTest, ARaisingHandlerLeavesNoCaptureAndNoDragCursor) {
    struct Case {
        const char* what;
        // A pointer to member picks which DragLog flag makes a handler throw in this case.
        bool DragLog::*raises;
    };
    for (const Case& c : {Case{"every drag-over", &DragLog::overRaises},
                          Case{"the drop", &DragLog::dropRaises}}) {
        SCOPED_TRACE(c.what);
        ErrorCount errors;
        Application->OnException = TExceptionEvent(&errors, &ErrorCount::Seen);
        log.log.clear();
        log.ended = false;
        log.*c.raises = true;
        DragTo(At(target));
        Application->OnException = nullptr;
        // Even though the drag-over handler throws on every call, only one error is reported, so
        // the drag ends at its first failure.
        EXPECT_EQ(errors.count, 1) << "reported once, as any handler's failure";
        EXPECT_TRUE(log.ended);
        EXPECT_FALSE(tree->Dragging());
        EXPECT_EQ(GetCapture(), nullptr);
        EXPECT_EQ(Screen->Cursor(), crDefault);
        EXPECT_EQ(std::count(log.log.begin(), log.log.end(), "drop:Target from tree"), 0);
        // The next drag works as before.
        log.*c.raises = false;
        log.log.clear();
        DragTo(At(target));
        ASSERT_FALSE(log.log.empty());
        EXPECT_EQ(log.log.back(), "drop:Target from tree");
    }
}

// Whatever takes the mouse from the tree during a drag cancels it: the release that follows over
// an accepting node drops nothing.
bool gTakeMouse = false;
// Runs from the timer on the thread that pumps the messages and releases capture once, while the
// button is still held.
void CALLBACK TakeMouse(HWND, UINT, UINT_PTR, DWORD) {
    if (gTakeMouse) {
        gTakeMouse = false;
        ReleaseCapture();
    }
}

TEST_F(TreeDragTest, LosingTheMouseCancelsTheDrag) {
    gTakeMouse = false;
    // A thread timer with no window, so its callback runs from this thread's message pumping every
    // 20 ms.
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &TakeMouse);
    // Raises the flag and keeps the button down for 300 ms, so the 20 ms timer fires during the
    // drag.
    DragTo(At(target), true, [] {
        gTakeMouse = true;
        Sleep(300);
    });
    KillTimer(nullptr, timer);
    // A cleared flag shows that the callback really took the mouse.
    EXPECT_FALSE(gTakeMouse) << "the mouse was taken during the drag";
    EXPECT_EQ(log.log, (std::vector<std::string>{"start:Source", "enter", "leave"}));
    EXPECT_TRUE(log.ended);
    EXPECT_EQ(log.endTarget, nullptr);
    EXPECT_FALSE(tree->Dragging());
    EXPECT_EQ(Screen->Cursor(), crDefault);
    EXPECT_EQ(DropHighlighted(), "");
}

// However a handler fails, the drop highlight goes and the drag ends once.
TEST_F(TreeDragTest, ARaisingHandlerClearsTheHighlightAndEndsTheDragOnce) {
    struct Case {
        const char* what;
        bool overRaises, dropRaises;
        TObject* endTarget;
    };
    // Over: the second visit on Target throws, after the first has set the highlight, and the end
    // target is null. Drop: throwing in the drop handler leaves the tree as the end target.
    const Case cases[] = {
        {"over the accepting node", true, false, nullptr},
        {"on the drop", false, true, tree},
    };
    // The highlight is looked at when the error is reported, before the button goes up (the
    // native tree may clear it itself on the release).
    struct ErrorWatch : TObject {
        std::function<std::string()> highlighted;
        int count = 0;
        std::string atReport;
        void Seen(TObject*, const std::exception_ptr&) {
            ++count;
            atReport = highlighted();
        }
    };
    for (const Case& c : cases) {
        ErrorWatch errors;
        errors.highlighted = [this] { return DropHighlighted(); };
        Application->OnException = TExceptionEvent(&errors, &ErrorWatch::Seen);
        log.log.clear();
        // Resets the counters and the end-target sentinel so each case starts alike.
        log.overTarget = 0;
        log.endCount = 0;
        log.endTarget = reinterpret_cast<TObject*>(1);
        log.overRaisesAgainOnTarget = c.overRaises;
        log.dropRaises = c.dropRaises;
        DragTo(At(target));
        Application->OnException = nullptr;
        EXPECT_EQ(errors.count, 1) << c.what;
        // No highlight was left even at the moment the failure was reported.
        EXPECT_EQ(errors.atReport, "") << c.what;
        EXPECT_EQ(DropHighlighted(), "") << c.what;
        EXPECT_EQ(log.endCount, 1) << c.what;
        EXPECT_EQ(log.endTarget, c.endTarget) << c.what;
        EXPECT_FALSE(tree->Dragging()) << c.what;
        EXPECT_EQ(GetCapture(), nullptr) << c.what;
    }
}

}  // namespace
