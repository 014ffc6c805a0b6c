/*
 * Tests the toolkit helpers one at a time. The cases are long and short names of a temp file,
 * dropping pending messages with WM_QUIT posted again, the toolkit cursor slots, checker and
 * disabled-look bitmaps, and masked blitting against TransparentBlt. Further cases paint what lies
 * under a window-less control into a DC whose origin is moved, and count GDI objects after
 * repeated drawing. Solid and Rgb make and compare colours, while Stripes and the small control
 * classes give parents and siblings with known pixels.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "controls/TkExControls_win.h"
#include "controls/TkUtils_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/gui/Screen_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

TBitmap* Solid(int w, int h, TColor fill) {
    auto* b = Create<TBitmap>();
    b->SetPixelFormat(pf24bit);
    b->Canvas()->Brush()->SetColor(fill);
    b->SetSize(w, h);
    b->Canvas()->FillRect(Rect(0, 0, w, h));
    return b;
}

// Drops the top byte of ColorToRGB's result, so a colour such as clBtnFace can be compared with a
// pixel read back as plain RGB.
TColor Rgb(TColor c) {
    return ColorFromRaw(static_cast<std::uint32_t>(ColorToRGB(c)) & 0xFFFFFF);
}

class UtilitiesTest : public ControlsTest {};

// Makes a real file with a long name in the temp folder, so the short name must expand back to it.
// A missing file and a wildcard pattern must both give an empty string. The file and folder are
// removed at the end.
TEST_F(UtilitiesTest, LongAndShortNamesOfARealFile) {
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    const std::string folder = std::string(dir) + "quorvane toolkit names";
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string path = folder + "\\a rather long file name.text";
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    EXPECT_EQ(ExpandShortPathName(path), "a rather long file name.text");
    const std::string shortName = LongToShortFileName(path);
    EXPECT_FALSE(shortName.empty());
    // An 8.3 name has at most eight characters, a dot and three more.
    EXPECT_LE(shortName.size(), 12u);
    EXPECT_EQ(ExpandShortPathName(folder + "\\" + shortName), "a rather long file name.text");
    EXPECT_EQ(ExpandShortPathName(folder + "\\missing.txt"), "");
    // A wildcard would find the other file: no name at all.
    EXPECT_EQ(ExpandShortPathName(folder + "\\*.text"), "");
    EXPECT_EQ(LongToShortFileName(folder + "\\a rather long file name.tex?"), "");
    DeleteFileA(path.c_str());
    RemoveDirectoryA(folder.c_str());
}

TEST_F(UtilitiesTest, ADiscardedQuitIsPostedAgain) {
    // The pending quit is removed by the discard, yet a WM_QUIT with the same exit code 7 must
    // still be waiting afterwards.
    PostQuitMessage(7);
    DiscardPendingMessage(nullptr, WM_QUIT);
    MSG m{};
    ASSERT_TRUE(PeekMessageA(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 7u);
    // Other messages are simply dropped, one at a time.
    HWND window = form->Handle();
    PostMessageA(window, WM_USER + 77, 0, 0);
    PostMessageA(window, WM_USER + 77, 0, 0);
    // Two posts and one discard leave exactly one: the first peek finds it and the second finds
    // none.
    DiscardPendingMessage(window, WM_USER + 77);
    EXPECT_TRUE(PeekMessageA(&m, window, WM_USER + 77, WM_USER + 77, PM_REMOVE));
    EXPECT_FALSE(PeekMessageA(&m, window, WM_USER + 77, WM_USER + 77, PM_REMOVE));
}

TEST_F(UtilitiesTest, ToolkitCursorSlotsTakeTheDragCursors) {
    // Slots 100 and 103 must hold the multi-drag cursor and 101 the drag cursor, which must exist.
    InitializeToolkitCursors();
    EXPECT_EQ(Screen->Cursors(100), Screen->Cursors(crMultiDrag));
    EXPECT_EQ(Screen->Cursors(101), Screen->Cursors(crDrag));
    EXPECT_EQ(Screen->Cursors(103), Screen->Cursors(crMultiDrag));
    EXPECT_NE(Screen->Cursors(101), nullptr);
}

TEST_F(UtilitiesTest, CheckerPixels) {
    // At the four pixels checked, the second colour lies where x + y is even and the first where
    // it is odd.
    TBitmap* b = MakeCheckerBitmap(clRed, clBlue);
    EXPECT_EQ(b->Width(), 8);
    EXPECT_EQ(b->Canvas()->Pixel(0, 0), clBlue);
    EXPECT_EQ(b->Canvas()->Pixel(1, 1), clBlue);
    EXPECT_EQ(b->Canvas()->Pixel(1, 0), clRed);
    EXPECT_EQ(b->Canvas()->Pixel(0, 1), clRed);
    b->Free();
}

// Both blits copy a fuchsia-keyed source with a blue rectangle onto lime, so they must agree pixel
// for pixel: blue inside (3, 3)-(11, 9), lime where the source was fuchsia.
TEST_F(UtilitiesTest, MaskedBlitMatchesTheSystemsTransparentBlit) {
    TBitmap* source = Solid(16, 16, clFuchsia);
    source->Canvas()->Brush()->SetColor(clBlue);
    source->Canvas()->FillRect(Rect(3, 3, 11, 9));
    TBitmap* ours = Solid(16, 16, clLime);
    TBitmap* theirs = Solid(16, 16, clLime);
    HDC sourceDC = source->Canvas()->Handle();
    // MM_TEXT first, so both calls work in plain pixels of the source.
    SetMapMode(sourceDC, MM_TEXT);
    StretchBltMasked(ours->Canvas()->Handle(), 0, 0, 16, 16, sourceDC, 0, 0, 16, 16, clFuchsia,
                     nullptr);
    TransparentBlt(theirs->Canvas()->Handle(), 0, 0, 16, 16, sourceDC, 0, 0, 16, 16,
                   RGB(255, 0, 255));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(ours->Canvas()->Pixel(x, y), theirs->Canvas()->Pixel(x, y)) << x << "," << y;
    EXPECT_EQ(ours->Canvas()->Pixel(5, 5), clBlue);
    EXPECT_EQ(ours->Canvas()->Pixel(0, 0), clLime);
    // The caller's mapping mode is its own again.
    SetMapMode(sourceDC, MM_LOMETRIC);
    StretchBltMasked(ours->Canvas()->Handle(), 0, 0, 16, 16, sourceDC, 0, 0, 16, 16, clFuchsia,
                     nullptr);
    EXPECT_EQ(GetMapMode(sourceDC), MM_LOMETRIC);
    // Set back to MM_TEXT, so the source canvas isn't left in MM_LOMETRIC before it is freed.
    SetMapMode(sourceDC, MM_TEXT);
    for (TBitmap* b : {source, ours, theirs})
        b->Free();
}

// 16 x 16 fuchsia with a black square at (4, 4)-(8, 8).
TEST_F(UtilitiesTest, DisabledLooksShadowTheShapeAndLightItsOffset) {
    TBitmap* glyph = Solid(16, 16, clFuchsia);
    glyph->Canvas()->Brush()->SetColor(clBlack);
    glyph->Canvas()->FillRect(Rect(4, 4, 8, 8));
    struct Look {
        const char* name;
        TBitmap* bitmap;
        TColor background;
    };
    // The embossed look fills the background with button face, while the shaded look keeps
    // fuchsia. Both draw the shape in shadow and a copy one pixel down and right in highlight, so
    // shape pixel (7, 7) shows again at (8, 8).
    const Look looks[] = {{"embossed", MakeDisabledBitmap(glyph, clFuchsia), Rgb(clBtnFace)},
                          {"shaded", MakeDisabledBitmapShaded(glyph, clFuchsia), clFuchsia}};
    for (const Look& l : looks) {
        SCOPED_TRACE(l.name);
        TCanvas* c = l.bitmap->Canvas();
        EXPECT_EQ(c->Pixel(4, 4), Rgb(clBtnShadow));
        EXPECT_EQ(c->Pixel(7, 7), Rgb(clBtnShadow));
        EXPECT_EQ(c->Pixel(8, 8), Rgb(clBtnHighlight)); // the offset copy shows past the shape
        EXPECT_EQ(c->Pixel(8, 5), Rgb(clBtnHighlight));
        EXPECT_EQ(c->Pixel(0, 0), l.background);
        EXPECT_EQ(c->Pixel(12, 12), l.background);
        l.bitmap->Free();
    }
    glyph->Free();
}

// Ten bands of 10 rows across 200 columns; band y / 10 is red when even and yellow when odd.
void Stripes(TCanvas* canvas) {
    for (int y = 0; y < 100; y += 10) {
        canvas->Brush()->SetColor((y / 10) % 2 == 0 ? clRed : clYellow);
        canvas->FillRect(Rect(0, y, 200, y + 10));
    }
}

// A parent with rows telling its position apart, drawn when its background is erased; and one
// that draws them only in its paint step, over a plain erase.
class Striped : public TTkExCustomControl {
public:
    using TTkExCustomControl::TTkExCustomControl;

protected:
    bool EraseBackground(TCanvas* canvas, LPARAM) override {
        Stripes(canvas);
        return true;
    }
};

class PaintedStripes : public TTkExCustomControl {
public:
    using TTkExCustomControl::TTkExCustomControl;

protected:
    // A white erase with the stripes drawn only in Paint, so they show only if the underlying
    // image runs the parent's paint step as well as its erase.
    bool EraseBackground(TCanvas* canvas, LPARAM) override {
        canvas->Brush()->SetColor(clWhite);
        canvas->FillRect(Rect(0, 0, 200, 100));
        return true;
    }
    void Paint() override { Stripes(Canvas()); }
};

// A blue window-less sibling at (30, 30)-(40, 40), partly under the control at (25, 25)-(45, 45).
class Square : public TTkGraphicControl {
public:
    using TTkGraphicControl::TTkGraphicControl;

protected:
    void Paint() override {
        Canvas()->Brush()->SetColor(clBlue);
        Canvas()->FillRect(Rect(0, 0, Width(), Height()));
    }
};

// The parent draws its stripes once in its erase and once in its paint step. Either way
// PaintUnderlyingImage must draw, in parent coordinates, only what lies under the control.
TEST_F(UtilitiesTest, UnderlyingImageLandsRightOnAMovedDC) {
    for (const bool inPaint : {false, true}) {
        SCOPED_TRACE(inPaint ? "the parent draws in its paint step"
                             : "the parent draws in its erase");
        TWinControl* parent = inPaint ? static_cast<TWinControl*>(Create<PaintedStripes>(form))
                                      : static_cast<TWinControl*>(Create<Striped>(form));
        parent->SetBounds(0, 0, 200, 100);
        parent->SetParent(form);
        auto* sibling = Create<Square>(form);
        sibling->SetBounds(30, 30, 10, 10);
        sibling->SetParent(parent);
        auto* control = Create<TTkGraphicControl>(form);
        control->SetBounds(25, 25, 20, 20);
        control->SetParent(parent);
        // A buffer of the parent's size whose origin already stands on the control,
        // as the parent's own DC does while its window-less children paint.
        TBitmap* target = Solid(200, 100, clLime);
        HDC dc = target->Canvas()->Handle();
        // SaveDC and RestoreDC undo the origin and the clip, so the Pixel reads below use plain
        // bitmap coordinates.
        const int level = SaveDC(dc);
        SetViewportOrgEx(dc, 25, 25, nullptr);
        IntersectClipRect(dc, 0, 0, 20, 20);
        PaintUnderlyingImage(control, target->Canvas());
        RestoreDC(dc, level);
        TCanvas* c = target->Canvas();
        EXPECT_EQ(c->Pixel(25, 25), clRed);    // parent row 25: band 2
        EXPECT_EQ(c->Pixel(25, 35), clYellow); // parent row 35: band 3
        EXPECT_EQ(c->Pixel(32, 32), clBlue);   // the sibling below the control
        EXPECT_EQ(c->Pixel(5, 5), clLime);     // nothing outside the control
        target->Free();
    }
}

} // namespace

namespace {

// GetGuiResources counts the process's GDI objects before and after 1000 rounds of the drawing
// helpers, and a growth of at most 2 is allowed.
TEST_F(UtilitiesTest, RepeatedDrawingLeavesGdiObjectsBalanced) {
    TBitmap* glyph = Solid(16, 16, clFuchsia);
    glyph->Canvas()->Brush()->SetColor(clBlack);
    glyph->Canvas()->FillRect(Rect(4, 4, 8, 8));
    TBitmap* target = Solid(32, 32, clWhite);
    auto once = [&] {
        MakeDisabledBitmap(glyph, clFuchsia)->Free();
        MakeDisabledBitmapShaded(glyph, clFuchsia)->Free();
        DrawBitmapMasked(target->Canvas(), 2, 2, glyph, clFuchsia);
        MakeCheckerBitmap(clRed, clBlue)->Free();
    };
    once(); // the first call may make lasting objects (stock brushes, caches)
    const DWORD before = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
    for (int i = 0; i < 1000; ++i)
        once();
    EXPECT_LE(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS), before + 2);
    glyph->Free();
    target->Free();
}

} // namespace
