// The speed button with visual styles (this program carries the common controls 6 manifest):
// each state draws the theme's push-button or tool-bar element, checked against the theme's
// own drawing of that element.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "controls/TkNavBar_win.h"
#include "controls/TkSpeedButton_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

class SpeedButtonThemedTest : public ControlsTest {};

TEST_F(SpeedButtonThemedTest, EachStateDrawsItsThemeElement) {
    ASSERT_TRUE(ThemeServices()->ThemesEnabled());
    auto* b = Create<TTkImageSpeedButton>(form);
    b->SetBounds(20, 20, 40, 25);
    b->SetParent(form);
    ShowForm();
    const int w = 40, h = 25;
    auto button = [&] {
        return DrawnPixels([&](HDC dc) { b->Perform(WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); }, w, h);
    };
    // The element as the theme draws it, with the pixels it leaves see-through (those that
    // differ over white and over black) marked as 0xFFFFFFFF.
    auto element = [&](TThemedClass cls, int state) {
        auto draw = [&](HDC dc) {
            ThemeServices()->DrawElement(dc, TThemedElementDetails{cls, 1, state},
                                         Rect(0, 0, w, h));
        };
        std::vector<COLORREF> white = DrawnPixels(draw, w, h), black = DrawnPixels(draw, w, h, BLACK_BRUSH);
        for (std::size_t i = 0; i < white.size(); ++i)
            if (white[i] != black[i])
                white[i] = 0xFFFFFFFFu;
        return white;
    };
    // The frame of the element (its outer three rows and columns), opaque pixels only.
    auto sameFrame = [&](const std::vector<COLORREF>& a, const std::vector<COLORREF>& e) {
        int compared = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const COLORREF want = e[y * w + x];
                if (!(x < 3 || y < 3 || x >= w - 3 || y >= h - 3) || want == 0xFFFFFFFFu)
                    continue;
                ++compared;
                if (a[y * w + x] != want)
                    return false;
            }
        if (compared > 0)
            return true;
        // An element the theme leaves wholly see-through (a flat tool-bar button at rest): the
        // parent's background shows.
        const COLORREF parent = ColorToRGB(form->Color());
        for (int x = 0; x < w; ++x)
            if (a[x] != parent)
                return false;
        return true;
    };
    struct Case {
        const char* what;
        std::function<void()> set;
        TThemedClass cls;
        int state;
    };
    const Case cases[] = {
        {"normal", [&] { b->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(b)); }, tcButton, 1},
        {"hot", [&] { b->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(b)); }, tcButton, 2},
        {"pressed",
         [&] {
             b->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(b));
             b->SetGroupIndex(1);
             b->SetDown(true);
         },
         tcButton, 3},
        {"disabled",
         [&] {
             b->SetAllowAllUp(true);
             b->SetDown(false);
             b->SetEnabled(false);
         },
         tcButton, 4},
        {"flat",
         [&] {
             b->SetEnabled(true);
             b->SetFlat(true);
             // Enabling asks where the pointer is, which another test may have left here.
             b->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(b));
         },
         tcToolBar, 1},
    };
    for (const Case& c : cases) {
        c.set();
        EXPECT_TRUE(sameFrame(button(), element(c.cls, c.state))) << c.what;
    }
    EXPECT_FALSE(sameFrame(element(tcButton, 1), element(tcButton, 3)))
        << "the theme's states differ, so the table tells them apart";
}

// Not a check: the themed looks side by side, held for a screenshot (run with
// --gtest_also_run_disabled_tests).
TEST_F(SpeedButtonThemedTest, DISABLED_Showcase) {
    const char* captions[] = {"Up", "Down", "Off", "Flat", "Hot"};
    TTkImageSpeedButton* b[5];
    for (int i = 0; i < 5; ++i) {
        b[i] = Create<TTkImageSpeedButton>(form);
        b[i]->SetCaption(captions[i]);
        b[i]->SetBounds(10 + i * 62, 20, 56, 25);
        b[i]->SetParent(form);
    }
    b[1]->SetGroupIndex(1);
    b[1]->SetDown(true);
    b[2]->SetEnabled(false);
    b[3]->SetFlat(true);
    ShowForm();
    b[4]->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(b[4]));
    b[4]->Invalidate();
    PumpFor(4000);
}

// The side bar's themed scroll arrow has a hot look of its own: the mouse entering or leaving
// it asks for its repaint (the test paints nothing itself).
TEST_F(SpeedButtonThemedTest, TheThemedScrollArrowRepaintsAsTheMouseEntersAndLeaves) {
    ASSERT_TRUE(ThemeServices()->ThemesEnabled());
    auto* arrow = Create<TTkThemedTopBottomButton>(form);
    arrow->SetBounds(20, 20, 16, 16);
    arrow->SetParent(form);
    ShowForm();
    const RECT place{20, 20, 36, 36};
    for (UINT notice : {CM_MOUSEENTER, CM_MOUSELEAVE}) {
        UpdateWindow(form->Handle());
        ValidateRect(form->Handle(), nullptr);
        arrow->Perform(notice, 0, reinterpret_cast<LPARAM>(arrow));
        RECT update{};
        ASSERT_TRUE(GetUpdateRect(form->Handle(), &update, FALSE))
            << (notice == CM_MOUSEENTER ? "enter" : "leave") << " asked for no repaint";
        RECT both{};
        EXPECT_TRUE(IntersectRect(&both, &update, &place) && EqualRect(&both, &place));
    }
}

// For a look: a themed side bar with more buttons than fit, its down arrow shown; with
// SHOWCASE_ARROW set the real mouse rests on the arrow, else away from it.
TEST_F(SpeedButtonThemedTest, DISABLED_ShowcaseSideBarArrow) {
    form->SetBounds(40, 40, 300, 300);
    auto* bar = Create<TTkNavBar>(form);
    bar->SetBounds(20, 20, 122, 200);
    bar->SetParent(form);
    TTkNavBarPage* page = bar->Pages()->Add();
    page->SetCaption("Mail");
    for (int i = 0; i < 12; ++i)
        page->Buttons()->Add()->SetCaption("Item " + std::to_string(i + 1));
    ShowForm();
    RunFor(200);
    TControl* arrow = bar->DownButton();
    const TPoint at = arrow->ClientToScreen(Point(arrow->Width() / 2, arrow->Height() / 2));
    const bool over = GetEnvironmentVariableA("SHOWCASE_ARROW", nullptr, 0) != 0;
    mouse_input::MoveTo(over ? POINT{at.X, at.Y} : POINT{at.X + 200, at.Y + 200});
    RunFor(4000);
}

} // namespace
