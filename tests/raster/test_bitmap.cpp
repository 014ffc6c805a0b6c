// TBitmap32: sizes and notification sequences, fills, clipping, recording, sampling, the "Data"
// stream, equality, the resampler by name and copies. Runs on the build's default storage (the
// heap natively, the DIB section under Wine).

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "BitmapTestSupport.h"
#include "framework/core/BoundedStream.h"
#include "framework/core/Exceptions.h"
#include "framework/core/Filer.h"
#include "framework/core/TypInfo.h"
#include "raster/Bindings.h"
#include "raster/Resamplers.h"
#include "raster/System.h"

using namespace BitmapTest;

namespace {

// The StartedTest fixture runs raster::Startup once for the suite before any test in this file
// runs.
class BitmapTest32 : public StartedTest {};

// fromW and fromH give the size set before the handlers are attached. w and h are the request
// under test, and result is its expected return value. The width, height and empty fields give the
// expected state afterwards. The four counts give how many of each notification the second SetSize
// sends.
struct SizeCase {
    int fromW, fromH, w, h;
    bool result;
    int width, height;
    bool empty;
    int change, resize, handle, area;
};

TEST_F(BitmapTest32, SetSizeResultsAndNotifications) {
    // Negative sizes count as 0. In {0, 0, -5, 10} only the height changes, so SetSize returns
    // true and the bitmap is empty. In {0, 0, -1, -1} nothing changes, so SetSize returns false
    // and sends nothing. The same holds for the unchanged 4x3 row.
    const SizeCase cases[] = {
        {0, 0, 4, 3, true, 4, 3, false, 1, 1, 1, 1},
        {0, 0, -5, 10, true, 0, 10, true, 1, 1, 1, 1},
        {4, 3, 4, 3, false, 4, 3, false, 0, 0, 0, 0},
        {4, 3, 0, 0, true, 0, 0, true, 1, 1, 1, 1},
        {0, 0, -1, -1, false, 0, 0, true, 0, 0, 0, 0},
        {4, 3, 3, 4, true, 3, 4, false, 1, 1, 1, 1},
    };
    for (const SizeCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fromW << "x" << c.fromH << " -> " << c.w << "x" << c.h);
        Owned b;
        b->SetSize(c.fromW, c.fromH);
        // Counters is attached after the first SetSize, so only the second call is counted. It is
        // declared after Owned, so it is destroyed first, and Owned's destructor drops the
        // handlers before it frees the bitmap.
        Counters n;
        n.Attach(*b);
        EXPECT_EQ(b->SetSize(c.w, c.h), c.result);
        EXPECT_EQ(b->Width(), c.width);
        EXPECT_EQ(b->Height(), c.height);
        EXPECT_EQ(b->Empty(), c.empty);
        EXPECT_EQ(b->Bits() == nullptr, c.empty);
        EXPECT_EQ(n.change, c.change);
        EXPECT_EQ(n.resize, c.resize);
        EXPECT_EQ(n.handle, c.handle);
        EXPECT_EQ(n.area, c.area);
        // SetSize resets the clip rect to the whole bitmap in every row, including the rows where
        // it returns false.
        EXPECT_EQ(b->ClipRect(), b->WholeRect());
    }
}

TEST_F(BitmapTest32, FreshPixelsAreZeroAndRowsAreTopDownWithoutPadding) {
    Owned b;
    b->SetSize(3, 2);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b->Pixel(x, y), 0u);
    // Row 1 starts exactly 3 pixels (the width) after row 0, so rows are stored top-down with no
    // padding. Pixel (2, 1) is therefore at index 1 x 3 + 2 = 5.
    EXPECT_EQ(b->RowAddress(1) - b->RowAddress(0), 3);
    EXPECT_EQ(b->PixelAddress(2, 1), b->Bits() + 5);
}

TEST_F(BitmapTest32, UpdateHoldsNotificationsAndEndUpdateSendsNothing) {
    Owned b;
    Counters n;
    n.Attach(*b);
    // Between BeginUpdate and EndUpdate, change and area notifications are suppressed, and
    // EndUpdate does not send a catch-up notification for them. Resize is not suppressed, and
    // SetSize still sends exactly one.
    b->BeginUpdate();
    b->SetSize(2, 2);
    b->Clear(0xFF00FF00);
    b->SetDrawMode(dmBlend);
    b->EndUpdate();
    EXPECT_EQ(n.change, 0);
    EXPECT_EQ(n.area, 0);
    EXPECT_EQ(n.resize, 1) << "resize and handle events are not held back";
    EXPECT_EQ(b->Pixel(1, 1), 0xFF00FF00u);
}

TEST_F(BitmapTest32, PropertyWritersNotifyOnlyOnChange) {
    Owned b;
    Counters n;
    n.Attach(*b);
    // These four writes store the values that the expectation at 571 shows are already current, so
    // none of them sends a change. The four writes after them each differ and send one change
    // each.
    b->SetDrawMode(dmOpaque);
    b->SetCombineMode(cmBlend);
    b->SetWrapMode(wmClamp);
    b->SetMasterAlpha(255);
    EXPECT_EQ(n.change, 0);
    b->SetDrawMode(dmTransparent);
    b->SetCombineMode(cmMerge);
    b->SetWrapMode(wmMirror);
    b->SetMasterAlpha(7);
    EXPECT_EQ(n.change, 4);
    b->SetOuterColor(0x12345678);
    EXPECT_EQ(n.change, 4) << "OuterColor is stored silently";
}

TEST_F(BitmapTest32, ClearAndSetAllAlpha) {
    Owned b;
    Counters n;
    n.Attach(*b);
    b->Clear(0xFFFFFFFF);
    EXPECT_EQ(n.change + n.area, 0) << "Clear on an empty bitmap is silent";
    b->SetSize(5, 4);
    n.Reset();
    // Counters was reset after SetSize, so this Clear alone accounts for one change and one area,
    // and the area is the whole rect.
    b->Clear(0x80102030);
    EXPECT_EQ(n.change, 1);
    ASSERT_EQ(n.area, 1);
    EXPECT_EQ(n.areas[0], b->WholeRect());
    // SetAllAlpha replaces only the top byte: 0x80102030 becomes 0x11102030.
    b->SetAllAlpha(0x11);
    EXPECT_EQ(b->Pixel(4, 3), 0x11102030u);
    // Clear honours the clip rect, whose Right and Bottom are exclusive. Only (1, 1) and (2, 1)
    // change, and the pixels beside them at 599 to 601 keep the earlier colour.
    b->SetClipArea(TRect{1, 1, 3, 2});
    b->Clear(0xFF0000FF);
    EXPECT_EQ(b->Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(b->Pixel(2, 1), 0xFF0000FFu);
    EXPECT_EQ(b->Pixel(3, 1), 0x11102030u);
    EXPECT_EQ(b->Pixel(1, 0), 0x11102030u);
    EXPECT_EQ(b->Pixel(1, 2), 0x11102030u);
}

TEST_F(BitmapTest32, ClipAreaIsCutToTheBounds) {
    Owned b;
    b->SetSize(10, 8);
    // {-5, 2, 50, 6} is cut to {0, 2, 10, 6}. The fixed and 256-scaled forms are the same rect
    // shifted left by 16 and 8 bits.
    b->SetClipArea(TRect{-5, 2, 50, 6});
    EXPECT_EQ(b->ClipRect(), (TRect{0, 2, 10, 6}));
    EXPECT_TRUE(b->Clipping());
    EXPECT_EQ(b->FixedClipRect(), (TFixedRect{0, 2 << 16, 10 << 16, 6 << 16}));
    EXPECT_EQ(b->ClipRect256(), (TRect{0, 2 << 8, 10 << 8, 6 << 8}));
    // A clip area that lies wholly outside the bitmap becomes the all-zero rect.
    b->SetClipArea(TRect{20, 20, 30, 30});
    EXPECT_EQ(b->ClipRect(), TRect{});
    b->ResetClipArea();
    EXPECT_FALSE(b->Clipping());
}

// The unclipped fill keeps its promise in every build: an inverted or empty rectangle fills
// nothing and still reports itself once.
TEST_F(BitmapTest32, FillAreaOfAnInvertedOrEmptyRectangleFillsNothingAndReports) {
    // In each of these rects Right <= Left or Bottom <= Top.
    for (const TRect r : {TRect{5, 5, 2, 8}, TRect{2, 6, 5, 1}, TRect{3, 3, 3, 7}, TRect{6, 6, 1, 1}}) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        Owned b;
        b->SetSize(8, 8);
        b->Clear(0);
        Counters n;
        n.Attach(*b);
        b->FillArea(r.Left, r.Top, r.Right, r.Bottom, 0xFFABCDEF);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                ASSERT_EQ(b->Pixel(x, y), 0u) << x << "," << y;
        ASSERT_EQ(n.area, 1);
        // The reported rect is the one passed in, as given, not normalised or cut.
        EXPECT_EQ(n.areas[0], r);
    }
}

TEST_F(BitmapTest32, FillAreaClippedCutsAndReportsOnce) {
    struct Case {
        TRect fill, reported;
        int filled;
    };
    // {0, 0, 4, 4} meets the clip {2, 2, 6, 6} in {2, 2, 4, 4}, which is 2 x 2 = 4 pixels. The
    // huge rect covers the whole 4 x 4 clip, 16 pixels. Fills that leave nothing to fill are still
    // reported as given.
    const Case cases[] = {
        {{0, 0, 4, 4}, {2, 2, 4, 4}, 4},      // overlaps the clip: cut
        {{7, 7, 9, 9}, {7, 7, 9, 9}, 0},      // wholly outside: nothing, still reported
        {{3, 3, 3, 5}, {3, 3, 3, 5}, 0},      // empty
        {{5, 5, 2, 2}, {5, 5, 2, 2}, 0},      // inverted
        {{-100, -100, 100, 100}, {2, 2, 6, 6}, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.fill.Left << "," << c.fill.Top << "," << c.fill.Right << "," << c.fill.Bottom);
        Owned b;
        b->SetSize(8, 8);
        b->SetClipArea(TRect{2, 2, 6, 6});
        Counters n;
        n.Attach(*b);
        b->FillAreaClipped(c.fill.Left, c.fill.Top, c.fill.Right, c.fill.Bottom, 0xFFABCDEF);
        int filled = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                filled += b->Pixel(x, y) == 0xFFABCDEFu;
        EXPECT_EQ(filled, c.filled);
        ASSERT_EQ(n.area, 1);
        EXPECT_EQ(n.areas[0], c.reported);
        // The clipped fill reports an area only. It sends no change notification.
        EXPECT_EQ(n.change, 0);
    }
}

TEST_F(BitmapTest32, RecordingReportsAreasEvenInsideAnUpdateAndTouchesNoPixel) {
    Owned b;
    b->SetSize(6, 6);
    b->Clear(0xFF010203);
    Counters own, recorder;
    own.Attach(*b);
    // Area recording sends every area report to the recorder instead of the owner's handler, and
    // the operations while it runs leave every pixel as it was. BeginUpdate does not hold the
    // recorded reports back.
    b->StartAreaRecording(TAreaChangedEvent(&recorder, &Counters::OnArea));
    b->BeginUpdate();
    b->Clear(0xFFFFFFFF);
    b->SetAllAlpha(0);
    b->FillAreaClipped(1, 1, 3, 3, 0xFFFFFFFF);
    b->EndUpdate();
    b->Changed();
    b->StopAreaRecording();
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            ASSERT_EQ(b->Pixel(x, y), 0xFF010203u);
    // Four reports arrive: Clear (the whole rect), SetAllAlpha, the clipped fill ({1, 1, 3, 3})
    // and Changed.
    ASSERT_EQ(recorder.area, 4);
    EXPECT_EQ(recorder.areas[0], b->WholeRect());
    EXPECT_EQ(recorder.areas[2], (TRect{1, 1, 3, 3}));
    EXPECT_EQ(own.change + own.area, 0);
    // After StopAreaRecording, Changed reaches the owner's handlers again, as one change and one
    // area.
    b->Changed();
    EXPECT_EQ(own.change, 1) << "the owner's handler is back";
    EXPECT_EQ(own.area, 1);
}

TEST_F(BitmapTest32, PixelClippedAndWrapped) {
    Owned b;
    b->SetSize(4, 3);
    Encode(*b);
    b->SetOuterColor(0x0BADF00D);
    b->SetClipArea(TRect{1, 0, 3, 3});
    // Outside the clip columns 1 and 2, PixelClipped returns the outer colour. Inside, Encode lets
    // XOf name the source column.
    EXPECT_EQ(b->PixelClipped(0, 0), 0x0BADF00Du);
    EXPECT_EQ(b->PixelClipped(3, 0), 0x0BADF00Du);
    EXPECT_EQ(XOf(b->PixelClipped(2, 2)), 2);
    struct Case {
        TWrapMode mode;
        int x, expectX;
    };
    // Wrapping works over the clip columns 1 and 2, not the whole width. Clamp pins -7 to 1 and 9
    // to 2. Repeat has a period of 2, so 3 maps to 1 and 0 maps to 2. Mirror reflects at the
    // edges, so 3 maps to 2, 4 to 1, 0 to 1 and -1 to 2.
    for (const Case& c : {Case{wmClamp, -7, 1}, Case{wmClamp, 9, 2}, Case{wmRepeat, 3, 1},
                          Case{wmRepeat, 0, 2}, Case{wmMirror, 3, 2}, Case{wmMirror, 0, 1},
                          Case{wmMirror, 4, 1}, Case{wmMirror, -1, 2}}) {
        b->SetWrapMode(c.mode);
        EXPECT_EQ(XOf(b->PixelWrapped(c.x, 1)), c.expectX) << int(c.mode) << " " << c.x;
    }
}

TEST_F(BitmapTest32, WrappedSamplingOnAnEmptyClipGivesTheOuterColour) {
    Owned b;
    b->SetSize(4, 4);
    b->SetOuterColor(0x55AA55AA);
    // The clip lies outside the 4x4 bitmap, so no column remains to wrap into. Every wrap mode
    // then falls back to the outer colour, both for pixels and for fixed-point samples.
    b->SetClipArea(TRect{9, 9, 10, 10});
    ASSERT_TRUE(RectIsEmpty(b->ClipRect()));
    for (TWrapMode m : {wmClamp, wmRepeat, wmMirror}) {
        b->SetWrapMode(m);
        EXPECT_EQ(b->PixelWrapped(1, 1), 0x55AA55AAu);
        EXPECT_EQ(b->SampleFixedWrapped(1 << 16, 1 << 16), 0x55AA55AAu);
    }
}

TEST_F(BitmapTest32, BilinearSafeSamplingBoundaries) {
    Owned b;
    b->SetSize(3, 2);
    Encode(*b);
    b->SetOuterColor(0xDEADBEEF);
    // w1 and h1 are the last pixel positions in 8.8 fixed point: (3 - 1) x 256 = 512 and (2 - 1) x
    // 256 = 256. One step beyond them, or below 0, gives the outer colour.
    const int w1 = 2 * 256, h1 = 1 * 256;
    struct Case {
        int x, y;
        bool outer;
        int px, py; // exact pixel expected (when not outer and px >= 0)
    };
    const Case cases[] = {
        {-1, 0, true, 0, 0},        {0, -1, true, 0, 0},       {w1, 0, false, 2, 0},
        {w1, h1, false, 2, 1},      {w1 + 1, 0, true, 0, 0},   {0, h1, false, 0, 1},
        {300, h1, false, 1, 1},     {0, h1 + 1, true, 0, 0},   {w1 + 1, h1 + 1, true, 0, 0},
        {0, 0, false, 0, 0},        {256, 0, false, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const TColor32 got = b->SampleBilinear256Safe(c.x, c.y);
        if (c.outer) {
            EXPECT_EQ(got, 0xDEADBEEFu);
        } else {
            // The pixels are encoded, so an exact match names the source pixel.
            EXPECT_EQ(got, b->Pixel(c.px, c.py));
        }
    }
}

// An interior sample, worked out by hand from the four pixels around it. Blue 200, 40 above and
// 100, 0 below; at (0.5, 0.25) the weights are the gamma table's (0.7) entries 255 - 128 = 127
// and 255 - 64 = 191: 157 for the left column and 208 for the upper row. Across the rows
// (200 x 157 + 40 x 99) / 256 = 138 and (100 x 157 + 0 x 99) / 256 = 61, then down
// (138 x 208 + 61 x 48) / 256 = 123 (each truncated); the plain form rounds its products and
// gives 123 as well. Alpha stays 255.
TEST_F(BitmapTest32, AnInteriorBilinearSampleIsTheHandWorkedMix) {
    // These guards keep the worked numbers in the comment above true. If the gamma table changes,
    // the test fails here first.
    ASSERT_EQ(GammaTable[127], 157);
    ASSERT_EQ(GammaTable[191], 208);
    Owned b;
    b->SetSize(2, 2);
    b->SetPixel(0, 0, 0xFF0000C8u);
    b->SetPixel(1, 0, 0xFF000028u);
    b->SetPixel(0, 1, 0xFF000064u);
    b->SetPixel(1, 1, 0xFF000000u);
    // 0x7B is the 123 worked out above.
    EXPECT_EQ(b->SampleBilinear256(128, 64), 0xFF00007Bu);
    EXPECT_EQ(b->SampleBilinear256Safe(128, 64), 0xFF00007Bu);
    // 16.16 fixed point: (x + 127) shr 8 gives the same 128 and 64.
    EXPECT_EQ(b->SampleFixed(0x8000, 0x4000), 0xFF00007Bu);
    EXPECT_EQ(b->SampleFixedSafe(0x8000, 0x4000), 0xFF00007Bu);
    // The wrapped sampler mixes with the plain fractions 128 and 64 (no gamma) through the bound
    // mix, its products rounded: across (40 x 128 + 200 x 128 + 128) / 256 = 120 and
    // (100 x 128 + 128) / 256 = 50, down (50 x 64 + 120 x 192 + 128) / 256 = 103; the alphas stay
    // 255. The plain form (bound where the processor has no MMX, as off x86) rounds each product
    // apart, with the weights W and 255 - W: 20 + 99 = 119, 0 + 50 = 50, then 13 + 89 = 102; its
    // alphas are 128 + 127 = 255 across, then 64 + 190 = 254 down.
    struct Binding {
        const char* name;
        TCpuFeatures features;
        TColor32 wrapped;
    };
    // The expected values decode as follows: plain gives alpha 0xFE (254) and blue 0x66 (102), and
    // MMX gives 0xFF and 0x67 (103), as worked out above.
    const Binding bindings[] = {{"plain", TCpuFeatures{}, 0xFE000066u},
                                {"this processor's", CurrentCpuFeatures(),
                                 CurrentCpuFeatures().mmx ? 0xFF000067u : 0xFE000066u}};
    for (const Binding& binding : bindings) {
        BindPrimitives(binding.features);
        for (TWrapMode m : {wmClamp, wmRepeat, wmMirror}) {
            b->SetWrapMode(m);
            EXPECT_EQ(b->SampleFixedWrapped(0x8000, 0x4000), binding.wrapped)
                << binding.name << " forms, wrap mode " << m;
        }
    }
    // This fixture has no binding tear-down, so the processor's binding is restored by hand.
    BindPrimitives(CurrentCpuFeatures());
}

// Sides whose last position in 8.8 fixed point lies beyond 32 bits: the data stream accepts
// such bitmaps, and the far edge must still read its own pixels.
TEST_F(BitmapTest32, BilinearSafeSamplingOfVeryLongSides) {
    // side is 2^23 + 2 pixels, so its last position, (side - 1) x 256 = 2^31 + 256, does not fit
    // in a signed 32-bit int. far = INT_MAX lies in pixel far >> 8 = 2^23 - 1.
    const int side = (1 << 23) + 2;
    const int far = INT_MAX; // the largest coordinate, inside the last pixels
    {
        Owned b;
        ASSERT_TRUE(b->SetSize(side, 1));
        b->SetPixel(far >> 8, 0, 0x12345678);
        b->SetOuterColor(0xDEADBEEF);
        EXPECT_EQ(b->SampleBilinear256Safe(far, 0), 0x12345678u);
        // Coordinate 1 in 8.8 is already past the single row or column, whose last position is 0,
        // so the outer colour is expected.
        EXPECT_EQ(b->SampleBilinear256Safe(far, 1), 0xDEADBEEFu);
    }
    {
        Owned b;
        ASSERT_TRUE(b->SetSize(1, side));
        b->SetPixel(0, far >> 8, 0x87654321);
        b->SetOuterColor(0xDEADBEEF);
        EXPECT_EQ(b->SampleBilinear256Safe(0, far), 0x87654321u);
        EXPECT_EQ(b->SampleBilinear256Safe(1, far), 0xDEADBEEFu);
    }
}

TEST_F(BitmapTest32, BilinearMixForms) {
    const TColor32 row0[2] = {0xFF000000, 0x00FFFFFF};
    const TColor32 row1[2] = {0x80808080, 0x40404040};
    // W = 0 takes the right column and the lower row in both forms; weights above 255 count
    // as 255 in the plain form.
    EXPECT_EQ(PlainForms::BilinearMix4(0, 0, row0, row1), 0x40404040u);
    EXPECT_EQ(PlainForms::BilinearMix4(1000, 300, row0, row1),
              PlainForms::BilinearMix4(255, 255, row0, row1));
    EXPECT_EQ(MmxForms::BilinearMix4(0, 0, row0, row1), 0x40404040u);
    // MMX form: (a W + b (256 - W)) shr 8 per channel, no rounding term.
    const TColor32 a[2] = {0x000000FF, 0x00000001}, z[2] = {0, 0};
    // The upper row has weight 256 and takes the whole result. Across it: (255 x 128 + 1 x 128) >>
    // 8 = 128.
    EXPECT_EQ(MmxForms::BilinearMix4(128, 256, a, z), (255u * 128 + 1 * 128) >> 8);
    // (255 x 255 + 1 x 1) >> 8 = 254. With a rounding term of 128 the result would still be 254,
    // but these weights separate the MMX form from a form that clamps W to 255.
    EXPECT_EQ(MmxForms::BilinearMix4(255, 256, a, z), (255u * 255 + 1) >> 8);
}

TEST_F(BitmapTest32, DataStreamCases) {
    std::vector<TColor32> px16(256);
    for (int i = 0; i < 256; ++i)
        px16[i] = 0x01020304u * static_cast<TColor32>(i + 1);
    struct Case {
        const char* name;
        std::vector<std::uint8_t> blob;
        bool raises;
        int width, height;
    };
    std::vector<std::uint8_t> shortBlob = Blob(16, 16, px16);
    shortBlob.pop_back();
    // "header only" has 5 bytes, too few for the 8-byte width and height. "oversized" and
    // "overflowing" declare sizes whose pixel bytes, 0x10000 x 0x10000 x 4, do not fit in 32 bits
    // and are far beyond the bytes present. "zero width" is accepted and gives a 0x9 empty bitmap.
    const Case cases[] = {
        {"zeros", std::vector<std::uint8_t>(8, 0), false, 0, 0},
        {"16x16", Blob(16, 16, px16), false, 16, 16},
        {"short", shortBlob, true, 1, 1},
        {"header only", std::vector<std::uint8_t>(5, 0), true, 1, 1},
        {"negative", Blob(-1, 4, {}), true, 1, 1},
        {"oversized", Blob(0x7FFFFFFF, 0x7FFFFFFF, {1, 2, 3}), true, 1, 1},
        {"overflowing", Blob(0x10000, 0x10000, {1}), true, 1, 1},
        {"zero width", Blob(0, 9, {}), false, 0, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned b;
        b->SetSize(1, 1);
        b->SetPixel(0, 0, 0x77777777);
        Counters n;
        n.Attach(*b);
        TMemoryStream s;
        Fill(s, c.blob);
        if (c.raises) {
            EXPECT_THROW(b->ReadDataStream(s), EReadError);
            // A rejected blob leaves the 1x1 size and its pixel as they were, and only the final
            // Changed is counted.
            EXPECT_EQ(b->Pixel(0, 0), 0x77777777u) << "a rejected blob leaves the bitmap";
        } else {
            b->ReadDataStream(s);
        }
        EXPECT_EQ(b->Width(), c.width);
        EXPECT_EQ(b->Height(), c.height);
        EXPECT_EQ(n.change, c.raises ? 1 : 2) << "Changed always runs (plus SetSize's own)";
    }
}

// A change handler that raises: Changed still runs at the end of every operation that
// promises it, the handler's exception reaches the caller, and the bitmap is left usable (no
// update left open).
struct RaisingHandler {
    // Counts each call before throwing, so a test can tell how many notifications ran before and
    // after the first exception.
    int calls = 0;
    void Raise(TObject*) {
        ++calls;
        throw EInvalidOperation("raised by the handler");
    }
};

TEST_F(BitmapTest32, ExceptionsOfChangeHandlersReachTheCaller) {
    std::vector<TColor32> px(4, 0x01020304);
    std::vector<std::uint8_t> shortBlob = Blob(2, 2, px);
    shortBlob.pop_back();
    struct Case {
        const char* name;
        int calls; // the size change's own notification raises first, then the final one
        std::function<void(TBitmap32&)> run;
    };
    const Case cases[] = {
        {"data stream", 2,
         [&](TBitmap32& b) {
             TMemoryStream s;
             Fill(s, Blob(2, 2, px));
             b.ReadDataStream(s);
         }},
        {"short data stream", 1,
         [&](TBitmap32& b) {
             TMemoryStream s;
             Fill(s, shortBlob);
             b.ReadDataStream(s);
         }},
        {"assign nothing", 1, [](TBitmap32& b) { b.Assign(nullptr); }},
        {"assign a bitmap", 1,
         [](TBitmap32& b) {
             Owned other;
             other->SetSize(3, 2);
             b.Assign(other.b);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Owned b;
        b->SetSize(1, 1);
        RaisingHandler h;
        b->OnChange = TNotifyEvent(&h, &RaisingHandler::Raise);
        EXPECT_THROW(c.run(*b), EInvalidOperation);
        EXPECT_EQ(h.calls, c.calls);
        h.calls = 0;
        // If an update count had been left open by the exception, Changed would be held back and
        // the handler would not run.
        EXPECT_THROW(b->Changed(), EInvalidOperation) << "no update is left open";
        EXPECT_EQ(h.calls, 1);
    }

    // The size change tells the handle's listeners in every case, and their exception too
    // reaches the caller, with the clip rect already matching the new size.
    Owned b;
    RaisingHandler h;
    b->OnHandleChanged = TNotifyEvent(&h, &RaisingHandler::Raise);
    // SetSize tells OnHandleChanged even though no OnChange is attached, and the clip rect has
    // already been set to the new size when that handler throws.
    EXPECT_THROW(b->SetSize(5, 4), EInvalidOperation);
    EXPECT_EQ(h.calls, 1);
    EXPECT_EQ(b->ClipRect(), (TRect{0, 0, 5, 4}));
}

TEST_F(BitmapTest32, DataStreamEightZerosIntoAnEmptyBitmapSendsOneChange) {
    Owned b;
    Counters n;
    n.Attach(*b);
    TMemoryStream s;
    Fill(s, std::vector<std::uint8_t>(8, 0));
    // The bitmap is already 0x0, so the size is unchanged and silent. Only the final Changed is
    // counted, against 2 in DataStreamCases, where the bitmap went from 1x1 to 0x0.
    b->ReadDataStream(s);
    EXPECT_TRUE(b->Empty());
    EXPECT_EQ(n.change, 1);
}

TEST_F(BitmapTest32, DataStreamPixelBytesAreBlueGreenRedAlpha) {
    std::vector<std::uint8_t> blob = Blob(16, 16, std::vector<TColor32>(256, 0));
    // 8 header bytes plus 256 pixels x 4 bytes = 1032.
    ASSERT_EQ(blob.size(), 1032u);
    blob[8] = 0x11;  // blue
    blob[9] = 0x22;  // green
    blob[10] = 0x33; // red
    blob[11] = 0x44; // alpha
    Owned b;
    TMemoryStream s;
    Fill(s, blob);
    b->ReadDataStream(s);
    // The bytes 11 22 33 44 are read as the 32-bit value 0x44332211, with alpha in the top byte
    // and blue in the bottom byte.
    EXPECT_EQ(b->Pixel(0, 0), 0x44332211u);
    EXPECT_EQ(AlphaComponent(b->Pixel(0, 0)), 0x44u);
    EXPECT_EQ(RedComponent(b->Pixel(0, 0)), 0x33u);
}

TEST_F(BitmapTest32, DataStreamRoundTripAndBoundedBlob) {
    Owned a, c;
    a->SetSize(7, 5);
    Encode(*a);
    TMemoryStream s;
    a->WriteDataStream(s);
    // 8 + 7 x 5 x 4 = 148 bytes.
    EXPECT_EQ(s.Size(), 8 + 7 * 5 * 4);
    // A blob framed inside a larger stream: the sizes are checked against the frame only.
    TMemoryStream outer;
    const std::uint8_t junk[3] = {1, 2, 3};
    outer.WriteBuffer(junk, 3);
    s.SetPosition(0);
    outer.CopyFrom(s, s.Size());
    outer.WriteBuffer(junk, 3);
    // The frame starts after the 3 junk bytes and spans exactly the blob, so the trailing junk
    // lies outside it.
    TBoundedStream frame(outer, 3, s.Size());
    c->ReadDataStream(frame);
    EXPECT_TRUE(c->Equal(a.b));
    // The frame is one byte short, so the read fails even though the outer stream holds more bytes
    // after it.
    TBoundedStream cut(outer, 3, s.Size() - 1);
    EXPECT_THROW(c->ReadDataStream(cut), EReadError);
}

TEST_F(BitmapTest32, DataPropertyThroughTheFiler) {
    Owned a, c, ancestor;
    a->SetSize(4, 3);
    Encode(*a.b);
    TMemoryStream s;
    {
        // The writer is scoped so that it is destroyed before the stream is rewound and read.
        TWriter writer(s);
        writer.WriteDefinedProperties(*a.b);
    }
    s.SetPosition(0);
    {
        TReader reader(s);
        reader.ReadDefinedProperties(*c.b);
    }
    EXPECT_TRUE(c->Equal(a.b));

    // Nothing is stored for an empty bitmap, nor for one equal to its ancestor.
    const auto storedBytes = [](TBitmap32* b, TPersistent* anc) {
        TMemoryStream out;
        TWriter writer(out);
        writer.SetAncestor(anc);
        writer.WriteDefinedProperties(*b);
        return out.Size();
    };
    Owned empty;
    // none is the byte count the writer produces for an empty bitmap. It serves as the baseline
    // for the two comparisons that follow.
    const auto none = storedBytes(empty.b, nullptr);
    ancestor->Assign(a.b);
    // A bitmap equal to its ancestor writes no more than the empty baseline.
    EXPECT_EQ(storedBytes(a.b, ancestor.b), none);
    ancestor->SetPixel(0, 0, 0);
    // Once one ancestor pixel differs, the blob is written, and it is more than the 8-byte header.
    EXPECT_GT(storedBytes(a.b, ancestor.b), none + 8);
}

TEST_F(BitmapTest32, EqualCases) {
    Owned a, b;
    // Two empty bitmaps compare equal.
    EXPECT_TRUE(a->Equal(b.b));
    a->SetSize(2, 2);
    EXPECT_FALSE(a->Equal(b.b));
    EXPECT_FALSE(b->Equal(a.b));
    b->SetSize(2, 2);
    EXPECT_TRUE(a->Equal(b.b));
    b->SetPixel(1, 1, 1);
    EXPECT_FALSE(a->Equal(b.b));
    // 4x1 and 2x2 both hold four zero pixels, but Equal also compares the shape.
    b->SetSize(4, 1);
    b->Clear(0);
    EXPECT_FALSE(a->Equal(b.b)) << "same bytes, other shape";
}

TEST_F(BitmapTest32, ResamplerClassNameIsCaseSensitive) {
    Owned b;
    ASSERT_NE(b->Resampler(), nullptr);
    EXPECT_EQ(b->ResamplerClassName(), "TNearestResampler");
    TCustomResampler* before = b->Resampler();
    // None of these names changes the resampler: the wrong case, the empty string, an unknown
    // class, and the current name, which keeps the same object.
    for (const char* name : {"tnearestresampler", "", "TNoSuchResampler", "TNearestResampler"}) {
        b->SetResamplerClassName(name);
        EXPECT_EQ(b->Resampler(), before) << name;
    }
    // Registry lookups match the class name exactly, case included.
    EXPECT_NE(ResamplerRegistry().Find("TNearestResampler"), nullptr);
    EXPECT_EQ(ResamplerRegistry().Find("TNEARESTRESAMPLER"), nullptr);
}

TEST_F(BitmapTest32, AssignCopiesPixelsAndSettingsAndNotifiesOnce) {
    Owned a, b;
    a->SetSize(3, 3);
    Encode(*a);
    a->SetDrawMode(dmBlend);
    a->SetMasterAlpha(99);
    a->SetOuterColor(0x01020304);
    a->SetWrapMode(wmRepeat);
    // The resampler's own setting is changed as well, to check that Assign copies it along with
    // the bitmap's fields.
    static_cast<TNearestResampler*>(a->Resampler())->SetPixelAccessMode(pamWrap);
    Counters n;
    n.Attach(*b);
    b->Assign(a.b);
    EXPECT_TRUE(b->Equal(a.b));
    EXPECT_EQ(b->DrawMode(), dmBlend);
    EXPECT_EQ(b->MasterAlpha(), 99u);
    EXPECT_EQ(b->OuterColor(), 0x01020304u);
    EXPECT_EQ(b->WrapMode(), wmRepeat);
    EXPECT_EQ(static_cast<TNearestResampler*>(b->Resampler())->PixelAccessMode(), pamWrap);
    // All of the copying sends a single change.
    EXPECT_EQ(n.change, 1);
    // Assigning nothing empties the bitmap.
    b->Assign(nullptr);
    EXPECT_TRUE(b->Empty());
}

TEST_F(BitmapTest32, AssignFromItselfKeepsThePixels) {
    Owned a, copy;
    a->SetSize(5, 4);
    Encode(*a);
    copy->Assign(a.b);
    // Assigning a bitmap to itself, and copying its map to itself, must leave the pixels equal to
    // the copy taken beforehand.
    a->Assign(a.b);
    EXPECT_TRUE(a->Equal(copy.b));
    a->CopyMapTo(a.b);
    EXPECT_TRUE(a->Equal(copy.b));
}

TEST_F(BitmapTest32, AssignFromAForeignClassRaisesAndStillNotifies) {
    Owned b;
    Counters n;
    n.Attach(*b);
    TPersistent other;
    // A TPersistent that is not a bitmap raises EConvertError. The change is still sent once, and
    // the update count is back at 0.
    EXPECT_THROW(b->Assign(&other), EConvertError);
    EXPECT_EQ(n.change, 1);
    EXPECT_EQ(b->UpdateCount(), 0);
}

TEST_F(BitmapTest32, PublishedPropertiesByName) {
    Owned b;
    SetPropValue(b.b, "DrawMode", Variant("dmTransparent"));
    EXPECT_EQ(b->DrawMode(), dmTransparent);
    SetPropValue(b.b, "MasterAlpha", Variant(12));
    EXPECT_EQ(b->MasterAlpha(), 12u);
    EXPECT_EQ(GetPropValue(b.b, "ResamplerClassName").AsString(), "TNearestResampler");
    TObject* r = GetPropValue(b.b, "Resampler").AsObject();
    SetPropValue(r, "PixelAccessMode", Variant("pamUnsafe"));
    EXPECT_EQ(static_cast<TNearestResampler*>(b->Resampler())->PixelAccessMode(), pamUnsafe);
}

TEST_F(BitmapTest32, DestructorIsSilentAndFreesThePixels) {
    // LiveBlocks counts the heap storage's allocations, so one block appears for the 10x10 pixels
    // and Free must release it.
    const int before = THeapStorage::LiveBlocks();
    Counters n;
    {
        auto* b = Create<TBitmap32>(new THeapStorage);
        b->SetSize(10, 10);
        EXPECT_EQ(THeapStorage::LiveBlocks(), before + 1);
        // Handlers are attached just before Free, so any notification from destruction would be
        // counted. n outlives the bitmap here.
        n.Attach(*b);
        b->Free();
    }
    EXPECT_EQ(THeapStorage::LiveBlocks(), before);
    EXPECT_EQ(n.change + n.area, 0);
}

TEST(RasterHelpers, RectsAndFixed) {
    TRect r;
    // Rects that only touch at x = 10 still intersect, and give the zero-width rect. When there is
    // no overlap, r is set to all zeros.
    EXPECT_TRUE(RectIntersect(r, TRect{0, 0, 10, 10}, TRect{10, 2, 20, 5}));
    EXPECT_EQ(r, (TRect{10, 2, 10, 5})) << "zero width still meets";
    EXPECT_FALSE(RectIntersect(r, TRect{0, 0, 10, 10}, TRect{11, 2, 20, 5}));
    EXPECT_EQ(r, TRect{});
    EXPECT_TRUE(RectIsEmpty(TRect{1, 1, 1, 5}));
    // 1.5 x 65536 = 0x18000. Half a unit rounds to even, so 0.5 gives 0 and 1.5 gives 2, and
    // values out of range saturate to INT32_MAX.
    EXPECT_EQ(FloatToFixed(1.5f), 0x18000);
    EXPECT_EQ(FloatToFixed(0.5f / 65536.0f), 0) << "ties to even";
    EXPECT_EQ(FloatToFixed(1.5f / 65536.0f), 2);
    EXPECT_EQ(FloatToFixed(1e20f), INT32_MAX);
    // Mode 0 rounds each side, half to even: 0.5 gives 0, 1.5 gives 2, 2.2 gives 2 and 3.7 gives
    // 4. Mode 1 takes the floor of Left and Top and the ceiling of Right and Bottom, giving {0, 1,
    // 3, 4}. The fixed rect in mode 1 gives {1, 0, 2, 1} the same way.
    EXPECT_EQ(BuildRectFromFloat(TFloatRect{0.5f, 1.5f, 2.2f, 3.7f}, 0), (TRect{0, 2, 2, 4}));
    EXPECT_EQ(BuildRectFromFloat(TFloatRect{0.5f, 1.5f, 2.2f, 3.7f}, 1), (TRect{0, 1, 3, 4}));
    EXPECT_EQ(BuildRectFromFloat(TFloatRect{2.5f, 1.5f, 1.2f, 3.7f}, 2), (TRect{3, 2, 3, 4}));
    EXPECT_EQ(BuildRectFromFixed(TFixedRect{0x18000, 0x8000, 0x10001, 0x7FFF}, 1),
              (TRect{1, 0, 2, 1}));
    EXPECT_EQ(BuildRectFromFixed(TFixedRect{0x18000, 0x8000, 0x10001, 0x7FFF}, 2),
              (TRect{2, 1, 2, 1}));
    // 0x7FFFFFFF is 32767 plus 65535/65536 in 16.16 fixed point, and mode 0 rounds it to 32768.
    EXPECT_EQ(BuildRectFromFixed(TFixedRect{0x7FFFFFFF, 0, 0, 0}, 0).Left, 32768);
    // Color32 swaps the first and third bytes and sets alpha to 0xFF.
    EXPECT_EQ(Color32(0x00332211), 0xFF112233u);
}

TEST(RasterStartup, RunsOnceFromManyThreads) {
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i)
        threads.emplace_back([] { raster::Startup(); });
    for (std::thread& t : threads)
        t.join();
    EXPECT_TRUE(raster::Started());
    const int registered = ResamplerRegistry().Count();
    raster::Startup();
    EXPECT_EQ(ResamplerRegistry().Count(), registered) << "a second start-up registers nothing";
    EXPECT_EQ(ResamplerRegistry().Items(0), TNearestResampler::StaticClass());
}

TEST(BitmapLock, CountsAndNests) {
    TBitmap32* b = Create<TBitmap32>();
    // Locks nest: two Lock calls need two Unlock calls to bring the count back to 0.
    b->Lock();
    b->Lock();
    EXPECT_EQ(b->LockCount(), 2);
    b->Unlock();
    b->Unlock();
    EXPECT_EQ(b->LockCount(), 0);
    b->Free();
}

TEST(RasterHelpers, GammaTable) {
    raster::Startup();
    EXPECT_EQ(GammaTable[0], 0);
    EXPECT_EQ(GammaTable[255], 255);
    EXPECT_EQ(GammaTable[128], 157); // 255 x (128/255)^0.7 = 157.4
    std::uint8_t saved[256];
    std::memcpy(saved, GammaTable, 256);
    // The default table already holds gamma 0.7, as the 157 above shows, so setting 0.7 again must
    // leave every byte unchanged.
    SetGamma(0.7f);
    EXPECT_EQ(std::memcmp(saved, GammaTable, 256), 0);
}

} // namespace
