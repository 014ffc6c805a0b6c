// The page control without tabs under the real mouse and keyboard: pages switched by code, no tab
// row with every tab hidden, the narrowed border, Ctrl+Tab and Ctrl+Shift+Tab over enabled pages,
// a right click that selects, a click on a disabled page's tab that does not, the active page kept
// across a new window, and the left page's window given up with ReduceMemoryUse.

#include <gtest/gtest.h>
#include <windows.h>
// (after windows.h, which it needs)
#include <commctrl.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "controls/TkComCtrls_win.h"
#include "framework/controls/Edit_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/gui/HintWindow_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// Sends one SendInput batch: each held key pressed in order, then the key pressed and released,
// then the held keys released in reverse order. For example, Keys({VK_CONTROL, VK_SHIFT}, VK_TAB)
// queues six events: Ctrl down, Shift down, Tab down, Tab up, Shift up, Ctrl up. The input goes to
// whatever window has focus, so callers set focus first and pump messages afterwards.
void Keys(std::vector<WORD> held, WORD key) {
    std::vector<INPUT> in;
    auto add = [&](WORD vk, bool up) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = vk;
        i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        in.push_back(i);
    };
    for (WORD h : held)
        add(h, false);
    add(key, false);
    add(key, true);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        add(*it, true);
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// Counts OnChange calls, so the tests can tell switches made by code, which must leave the count
// alone, from switches made with the mouse or keyboard.
struct Changes : TObject {
    int count = 0;
    void Changed(TObject*) { ++count; }
};

class PageControlTest : public ControlsTest {
protected:
    // Builds a 300x200 page control on the form, wires OnChange to the shared counter and adds the
    // given number of sheets, each holding one edit. Edits are appended in page order, so with one
    // control per test edits[i] sits on page i.
    TTkPageControl* Control(int pages = 4) {
        auto* p = Create<TTkPageControl>(form);
        p->SetBounds(10, 10, 300, 200);
        p->SetParent(form);
        p->OnChange = TNotifyEvent(&changes, &Changes::Changed);
        for (int i = 0; i < pages; ++i) {
            auto* sheet = Create<TTabSheet>(form);
            sheet->SetText("Page " + std::to_string(i));
            sheet->SetPageControl(p);
            auto* edit = Create<TEdit>(form);
            edit->SetBounds(10, 10, 100, 21);
            edit->SetParent(sheet);
            edits.push_back(edit);
        }
        return p;
    }
    // TCM_GETITEMRECT fills r in the tab control's client coordinates; the integer midpoint is
    // then converted to screen coordinates for mouse_input. For example, a tab from left 2 to
    // right 61 gives x = 31. The argument is the visible tab's position, which matches the page
    // index only while every tab is shown.
    POINT TabCentre(TTkPageControl* p, int tab) {
        RECT r{};
        SendMessageA(p->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                     reinterpret_cast<LPARAM>(&r));
        const TPoint s = p->ClientToScreen(Point((r.left + r.right) / 2, (r.top + r.bottom) / 2));
        return POINT{s.X, s.Y};
    }
    Changes changes;
    std::vector<TEdit*> edits;
};

TEST_F(PageControlTest, HiddenTabsLeaveNoTabRowAndPagesSwitchByCode) {
    auto* p = Control();
    p->SetHideAllTabs(true);
    ShowForm();
    // With every tab hidden, the native control holds no items at all.
    EXPECT_EQ(TabCtrl_GetItemCount(p->Handle()), 0);
    for (int i = 0; i < 4; ++i) {
        p->SetActivePageIndex(i);
        EXPECT_EQ(p->ActivePageIndex(), i);
        EXPECT_TRUE(IsWindowVisible(p->Pages(i)->Handle())) << i;
        for (int j = 0; j < 4; ++j)
            if (j != i)
                EXPECT_FALSE(p->Pages(j)->Visible()) << i << " " << j;
    }
    // Bounds 4,4,296,196 inside a 300x200 control: a 4-pixel client border on each side and
    // nothing reserved above it for tabs.
    EXPECT_EQ(p->Pages(3)->BoundsRect(), Rect(4, 4, 296, 196)) << "no tab row above the page";
    // The border change gives the control a new window, so PumpFor lets it settle before the page
    // bounds are read.
    p->SetClientBorderWidth(0);
    PumpFor(50);
    EXPECT_EQ(p->Pages(3)->BoundsRect(), Rect(0, 0, 300, 200)) << "the page covers the border";
    EXPECT_EQ(p->ActivePageIndex(), 3) << "a new window keeps the active page";
    EXPECT_TRUE(IsWindowVisible(p->Pages(3)->Handle()));
    // SetActivePageIndex never counted, so OnChange fired only for user actions.
    EXPECT_EQ(changes.count, 0) << "changes by code are not the user's";
    // Tabs shown again keep each page's own choice.
    p->Pages(1)->SetTabVisible(false);
    // Turning the tab row back on does not show the tabs again by itself; each page's TabVisible
    // decides.
    p->SetHideAllTabs(false);
    EXPECT_EQ(TabCtrl_GetItemCount(p->Handle()), 0) << "hidden tabs stay hidden";
    for (int i = 0; i < 4; ++i)
        p->Pages(i)->SetTabVisible(i != 1);
    // Three visible tabs. Page 2 takes tab index 1 because hidden page 1 holds no slot in the row.
    EXPECT_EQ(TabCtrl_GetItemCount(p->Handle()), 3);
    EXPECT_EQ(p->Pages(2)->TabIndex(), 1);
}

// A page is made when it is first shown, or when one of its controls is asked for its window;
// what was set before shows in the new windows.
TEST_F(PageControlTest, APageGetsItsWindowsWhenFirstShownOrAskedFor) {
    auto* p = Control(3);
    for (int i = 0; i < 3; ++i)
        edits[static_cast<std::size_t>(i)]->SetText("text " + std::to_string(i));
    p->SetActivePageIndex(0);
    // Only the active page, page 0, and its edit get windows when the form is shown; the other
    // pages stay windowless.
    ShowForm();
    EXPECT_TRUE(edits[0]->HandleAllocated());
    EXPECT_FALSE(p->Pages(1)->HandleAllocated());
    EXPECT_FALSE(edits[1]->HandleAllocated());
    EXPECT_FALSE(p->Pages(2)->HandleAllocated());

    // Switching to page 1 creates its window and its edit's window; the text set while the edit
    // had no window shows in the new one.
    p->SetActivePageIndex(1);
    ASSERT_TRUE(edits[1]->HandleAllocated());
    EXPECT_EQ(GetParent(edits[1]->Handle()), p->Pages(1)->Handle());
    EXPECT_TRUE(IsWindowVisible(edits[1]->Handle()));
    EXPECT_FALSE(IsWindowVisible(edits[0]->Handle()));
    // 32 chars is ample for "text 1" plus its terminator.
    char text[32] = {};
    GetWindowTextA(edits[1]->Handle(), text, sizeof text);
    EXPECT_STREQ(text, "text 1");

    // Asked for while its page is hidden: made, inside its hidden page.
    const HWND third = edits[2]->Handle();
    // Calling Handle() forces the edit's window to be created even though its page is not active.
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(GetParent(third), p->Pages(2)->Handle());
    EXPECT_FALSE(IsWindowVisible(third));
    p->SetActivePageIndex(2);
    // Activating page 2 reuses the window that was already made rather than creating another.
    EXPECT_EQ(edits[2]->Handle(), third);
    EXPECT_TRUE(IsWindowVisible(third));
}

TEST_F(PageControlTest, CtrlTabCyclesTheEnabledPages) {
    auto* p = Control();
    // HandleGlobalTab lets Ctrl+Tab reach the control while focus is in a child edit; focus goes
    // into page 0's edit before any keys are sent.
    p->HandleGlobalTab = true;
    p->Pages(2)->SetEnabled(false);
    ShowForm();
    edits[0]->SetFocus();
    PumpFor(50);
    // In this control, Ctrl+Shift+Tab moves forward and plain Ctrl+Tab moves back. Disabled page 2
    // is skipped both ways.
    Keys({VK_CONTROL, VK_SHIFT}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 1) << "Ctrl+Shift+Tab: the next page";
    Keys({VK_CONTROL, VK_SHIFT}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 3) << "past the disabled page";
    Keys({VK_CONTROL, VK_SHIFT}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 0) << "wrapping";
    Keys({VK_CONTROL}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 3) << "Ctrl+Tab: the previous page";
    Keys({VK_CONTROL}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 1) << "past the disabled page";
    // Five keyboard switches (0→1→3→0→3→1), each counted as a user change.
    EXPECT_EQ(changes.count, 5);
    // With KeyPreview the form handles the keys first, so the page stays at 1 and the count stays
    // at 5.
    form->KeyPreview = true;
    Keys({VK_CONTROL}, VK_TAB);
    PumpFor(100);
    EXPECT_EQ(p->ActivePageIndex(), 1) << "a form that previews keys keeps them";
}

TEST_F(PageControlTest, ClicksOnTabs) {
    auto* p = Control();
    p->Pages(2)->SetEnabled(false);
    p->RightClickSelect = true;
    // ReduceMemoryUse makes the page being left release its window; RightClickSelect lets a
    // right-button click choose a tab.
    p->ReduceMemoryUse = true;
    ShowForm();
    ASSERT_TRUE(p->Pages(0)->HandleAllocated());
    ASSERT_TRUE(mouse_input::Click(TabCentre(p, 1)));
    PumpFor(150);
    EXPECT_EQ(p->ActivePageIndex(), 1);
    EXPECT_FALSE(p->Pages(0)->HandleAllocated()) << "the page left gave up its window";
    ASSERT_TRUE(mouse_input::Click(TabCentre(p, 2)));
    PumpFor(150);
    // The click on the disabled page's tab neither switches pages nor raises OnChange.
    EXPECT_EQ(p->ActivePageIndex(), 1) << "a disabled page is not chosen";
    ASSERT_TRUE(mouse_input::Click(TabCentre(p, 3), mouse_input::Button::Right));
    PumpFor(150);
    EXPECT_EQ(p->ActivePageIndex(), 3) << "a right click selects";
    ASSERT_TRUE(mouse_input::Click(TabCentre(p, 0)));
    PumpFor(150);
    EXPECT_EQ(p->ActivePageIndex(), 0);
    EXPECT_TRUE(IsWindowVisible(p->Pages(0)->Handle())) << "shown again with a new window";
    // Three changes: the left clicks to pages 1 and 0 and the right click to page 3.
    EXPECT_EQ(changes.count, 3);
}

// A painter as a descendant writes one: each tab filled with one colour.
class TLimePainter : public TTkTabControlPainter {
    FW_CLASS(TLimePainter, TTkTabControlPainter)
public:
    using TTkTabControlPainter::TTkTabControlPainter;
    // Records each DrawTab call as the caption plus "*" when active and "-" when disabled, e.g.
    // "Page 2-" or "Page 0*".
    std::vector<std::string> drawn;
    void DrawTab(TTkPageControl*, TCanvas* Canvas, TCustomImageList*, int,
                 const std::string& Caption, const TRect& Rect, bool Active,
                 bool Enabled) override {
        drawn.push_back(Caption + (Active ? "*" : "") + (Enabled ? "" : "-"));
        // Filling with clLime makes the tab's centre pixel read back as RGB(0, 255, 0).
        Canvas->Brush()->SetColor(clLime);
        Canvas->FillRect(Rect);
    }
};

TEST_F(PageControlTest, APainterDrawsTheTabsUntilItIsFreed) {
    auto* p = Control();
    p->Pages(1)->SetTabVisible(false);
    p->Pages(2)->SetEnabled(false);
    auto* painter = Create<TLimePainter>(form);
    p->SetTabPainter(painter);
    // Attaching the painter to this control registers it as the painter's single client.
    EXPECT_EQ(painter->ClientCount(), 1);
    ShowForm();
    // Forces an immediate repaint of the control and its children, so DrawTab runs before any
    // pixels are read.
    RedrawWindow(p->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100);
    // Reads the pixel at a tab's centre through the control's client DC; the argument is the
    // visible tab position.
    auto tabPixel = [&](int tab) {
        RECT r{};
        SendMessageA(p->Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(tab),
                     reinterpret_cast<LPARAM>(&r));
        HDC dc = GetDC(p->Handle());
        const COLORREF c = GetPixel(dc, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        ReleaseDC(p->Handle(), dc);
        return c;
    };
    EXPECT_EQ(tabPixel(1), RGB(0, 255, 0)) << "the painter's tab";
    // Tab 1 is page 2 (page 1's tab is hidden): its caption and disabled state reach the painter.
    EXPECT_NE(std::find(painter->drawn.begin(), painter->drawn.end(), "Page 2-"),
              painter->drawn.end());
    EXPECT_NE(std::find(painter->drawn.begin(), painter->drawn.end(), "Page 0*"),
              painter->drawn.end());
    // The tab images reach the system's control, and go when the list goes.
    auto* images = Create<TImageList>(form);
    p->SetImages(images);
    EXPECT_EQ(reinterpret_cast<HIMAGELIST>(SendMessageA(p->Handle(), TCM_GETIMAGELIST, 0, 0)),
              images->Handle());
    // Freeing the image list clears both the control's Images and the native tab control's image
    // list.
    images->Free();
    EXPECT_EQ(p->Images(), nullptr);
    EXPECT_EQ(SendMessageA(p->Handle(), TCM_GETIMAGELIST, 0, 0), 0);
    // Freeing the painter detaches it, and the native drawing returns.
    painter->Free();
    EXPECT_EQ(p->TabPainter(), nullptr);
    RedrawWindow(p->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpFor(100);
    EXPECT_NE(tabPixel(1), RGB(0, 255, 0)) << "the system draws the tabs again";
    EXPECT_EQ(p->ActivePageIndex(), 0);
}

TEST_F(PageControlTest, TheHintOverATabFollowsTheSource) {
    auto* p = Control(2);
    p->Pages(1)->SetHint("second page|long");
    ShowForm();
    RECT tab{};
    SendMessageA(p->Handle(), TCM_GETITEMRECT, 1, reinterpret_cast<LPARAM>(&tab));
    // Sets the hint source and the control's own hint, then sends CM_HINTSHOW with the cursor at
    // the centre of tab 1 (page 1). A nonzero result is a veto, reported as "<vetoed>"; otherwise
    // the pair is the resulting hint text and cursor rectangle.
    auto ask = [&](TTkHintSource source, const std::string& mainHint) {
        p->HintSource = source;
        p->SetHint(mainHint);
        THintInfo info;
        info.HintControl = p;
        info.CursorPos = Point((tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
        info.CursorRect = p->ClientRect();
        info.HintStr = mainHint;
        const bool vetoed = p->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) != 0;
        return std::make_pair(vetoed ? std::string("<vetoed>") : info.HintStr, info.CursorRect);
    };
    const TRect tabRect = Rect(tab.left, tab.top, tab.right, tab.bottom);
    EXPECT_EQ(ask(hsDefault, "main").first, "main");
    // Only the part before '|' is kept; page 1's "second page|long" is cut the same way.
    EXPECT_EQ(ask(hsForceMain, "main|more").first, "main");
    auto page = ask(hsForceChildren, "main");
    EXPECT_EQ(page.first, "second page");
    EXPECT_EQ(page.second, tabRect) << "the hint stays over the tab";
    // hsPreferMain with an empty control hint falls back to the page under the cursor.
    EXPECT_EQ(ask(hsPreferMain, "").first, "second page") << "no control hint: the page's";
    EXPECT_EQ(ask(hsPreferMain, "main").first, "main");
    EXPECT_EQ(ask(hsPreferChildren, "main").first, "second page");
}

// For a look at the control with hidden tabs in a form (run with --gtest_also_run_disabled_tests).
TEST_F(PageControlTest, DISABLED_Showcase) {
    auto* p = Control();
    p->SetHideAllTabs(true);
    p->SetActivePageIndex(2);
    auto* shown = Create<TTkPageControl>(form);
    shown->SetBounds(10, 220, 300, 80);
    shown->SetParent(form);
    for (int i = 0; i < 3; ++i) {
        auto* sheet = Create<TTabSheet>(form);
        sheet->SetText("Tab " + std::to_string(i));
        sheet->SetPageControl(shown);
    }
    ShowForm();
    // Keeps the form on screen for four seconds so it can be looked at.
    PumpFor(4000);
}

} // namespace
