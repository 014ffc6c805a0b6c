// The stretch transfer: validation and notification, the nearest maps, the block transfer's
// combine modes and transfers of a bitmap into itself.

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "BitmapTestSupport.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "raster/Kernels.h"
#include "raster/Resamplers.h"
#include "raster/Transfer.h"
#include "raster/Blend.h"

using namespace BitmapTest;

namespace {

// Counts Resample calls and draws nothing.
class TSpyResampler : public TBitmap32Resampler {
    // Counts Resample calls and draws nothing, so a test can tell from calls whether a transfer
    // went through the resampler or copied the pixels directly.
    FW_CLASS(TSpyResampler, TBitmap32Resampler)
public:
    explicit TSpyResampler(TBitmap32* b) : TBitmap32Resampler(b) {}
    double Width() override { return 1; }
    void Resample(TBitmap32*, const TRect&, const TRect&, TBitmap32*, const TRect&, TDrawMode,
                  const TPixelCombineEvent&) override {
        // The only effect of a resample: no pixel of the destination is written, so what the
        // destination shows after a stretch through this spy was not drawn by it.
        ++calls;
    }
    TColor32 GetSampleInt(int, int) override { return 0; }
    int calls = 0;
};

class Transfer : public StartedTest {};

TEST_F(Transfer, NearestMapOf1024x768Onto125x92) {
    std::vector<int> cols(125), rows(92);
    // Maps each of the 125 destination columns onto a column of the 1024-wide source; the rows
    // below do the same for 92 of 768.
    NearestMap(0, 1024, 0, 125, 0, 125, cols.data());
    NearestMap(0, 768, 0, 92, 0, 92, rows.data());
    EXPECT_EQ(cols[0], 0);
    EXPECT_EQ(rows[0], 0);
    // 768 / 92 is 8.3478…; rounded to float it lies just under that, and 23 times it, taken in
    // double, stays just under 192 and truncates to 191.
    EXPECT_EQ(rows[23], 191) << "the product is exact, not a float product (192)";
    // The scales are rounded to float and then widened, so the expected columns and rows come from
    // the same arithmetic the map is held to.
    const float sx = static_cast<float>(1024.0 / 125.0), sy = static_cast<float>(768.0 / 92.0);
    for (int i = 0; i < 125; ++i)
        EXPECT_EQ(cols[i], static_cast<int>(std::trunc(double(i) * double(sx)))) << i;
    for (int j = 0; j < 92; ++j)
        EXPECT_EQ(rows[j], static_cast<int>(std::trunc(double(j) * double(sy)))) << j;
}

// Whole-number reductions read by stride and any other through the column map: each pixel is
// the one the map names, also inside a clip and from a source rectangle not at the origin.
TEST_F(Transfer, NearestStretchTakesThePixelsTheMapNames) {
    struct Case {
        TRect from;
        int w, h;
        TRect clip;
    };
    // The first three cases shrink by a whole factor in both directions (2, 3, and 2 inside a
    // clip); the last two do not in at least one direction (40 rows onto 7, 64 columns onto 25).
    const Case cases[] = {{{0, 0, 64, 48}, 32, 24, {0, 0, 32, 24}},
                          {{6, 3, 66, 51}, 20, 16, {0, 0, 20, 16}},
                          {{0, 0, 64, 48}, 32, 24, {5, 3, 27, 20}},
                          {{1, 1, 61, 41}, 30, 7, {0, 0, 30, 7}},
                          {{0, 0, 64, 48}, 25, 19, {0, 0, 25, 19}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " from " << c.from.Left);
        Owned src, dst;
        src->SetSize(80, 60);
        // Encode gives every pixel a value naming its own position, which XOf and YOf read back,
        // so each destination pixel shows which source pixel it came from.
        Encode(*src.b);
        dst->SetSize(c.w, c.h);
        StretchNearest(dst.b, dst->WholeRect(), c.clip, src.b, c.from, dmOpaque, nullptr);
        std::vector<int> cols(static_cast<std::size_t>(c.w)), rows(static_cast<std::size_t>(c.h));
        // The maps span the whole destination width and height, so they are indexed by destination
        // x and y even where the clip starts past zero.
        NearestMap(c.from.Left, c.from.Right, 0, c.w, 0, c.w, cols.data());
        NearestMap(c.from.Top, c.from.Bottom, 0, c.h, 0, c.h, rows.data());
        // Only pixels inside the clip are checked; the map must hold for them whatever the clip's
        // offset.
        for (int y = c.clip.Top; y < c.clip.Bottom; ++y)
            for (int x = c.clip.Left; x < c.clip.Right; ++x)
                ASSERT_EQ(dst->Pixel(x, y), src->Pixel(cols[x], rows[y])) << x << "," << y;
    }
}

TEST_F(Transfer, NearestStretchThroughTheBitmaps) {
    Owned src, dst;
    src->SetSize(1024, 768);
    Encode(*src.b);
    dst->SetSize(125, 92);
    // A copy onto a rectangle of another size reaches the same nearest mapping as the map above:
    // row 23 reads source row 191.
    src->CopyOnto(dst.b, TRect{0, 0, 125, 92});
    EXPECT_EQ(YOf(dst->Pixel(0, 23)), 191);
    EXPECT_EQ(XOf(dst->Pixel(0, 0)), 0);
    EXPECT_EQ(YOf(dst->Pixel(0, 0)), 0);
    // The last column is 124 times the float-rounded 1024 / 125, truncated, as in the map test.
    EXPECT_EQ(XOf(dst->Pixel(124, 91)), static_cast<int>(124 * double(float(1024.0 / 125))));
}

TEST_F(Transfer, SinglePixelDestinationTakesTheMiddle) {
    Owned src, dst;
    src->SetSize(9, 6);
    Encode(*src.b);
    dst->SetSize(3, 3);
    // A 1x1 destination from the 7x5 source rectangle 2..9 by 1..6 takes its middle: x (2 + 9 − 1)
    // / 2 = 5, y (1 + 6 − 1) / 2 = 3.
    StretchTransfer(dst.b, TRect{1, 1, 2, 2}, dst->ClipRect(), src.b, TRect{2, 1, 9, 6},
                    src->Resampler(), dmOpaque, nullptr);
    EXPECT_EQ(XOf(dst->Pixel(1, 1)), (2 + 9 - 1) / 2);
    EXPECT_EQ(YOf(dst->Pixel(1, 1)), (1 + 6 - 1) / 2);
    // Pixels outside the destination rectangle keep the new bitmap's 0.
    EXPECT_EQ(dst->Pixel(0, 0), 0u);
}

TEST_F(Transfer, ClipInsideTheDestinationRectangleUsesTheWholeRectanglesMap) {
    Owned src, full, part;
    src->SetSize(50, 40);
    Encode(*src.b);
    full->SetSize(30, 30);
    part->SetSize(30, 30);
    // The rectangle starts at x −3, partly outside the bitmap, so the map must come from the
    // rectangle and not from the visible part.
    const TRect dstRect{-3, 2, 27, 25};
    StretchTransfer(full.b, dstRect, full->ClipRect(), src.b, src->WholeRect(), src->Resampler(),
                    dmOpaque, nullptr);
    const TRect clip{5, 7, 12, 19};
    StretchTransfer(part.b, dstRect, clip, src.b, src->WholeRect(), src->Resampler(), dmOpaque,
                    nullptr);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            const bool inside = x >= clip.Left && x < clip.Right && y >= clip.Top && y < clip.Bottom;
            // Inside the clip every pixel equals the unclipped transfer's; outside it nothing is
            // written and the pixel stays 0.
            ASSERT_EQ(part->Pixel(x, y), inside ? full->Pixel(x, y) : 0u) << x << "," << y;
        }
}

// Stretches its bitmap through the bitmap's resampler whenever the bitmap changes.
struct StretchOnChange {
    TBitmap32* source = nullptr;
    TBitmap32* target = nullptr;
    std::vector<std::string> seen;
    // Samples through the new resampler at the moment of the notice; a resampler not yet fully set
    // up would be read half-made here.
    void Changed(TObject*) {
        seen.push_back(source->ResamplerClassName());
        source->CopyOnto(target, TRect{0, 0, 3, 3});
    }
};

// A handler that samples through the new resampler as soon as the bitmap announces it meets the
// whole object, for every class the registry offers, and hears of the change once.
TEST_F(Transfer, AChangedResamplerIsAnnouncedOnceItIsWhole) {
    for (const char* name : {"TLinearResampler", "TDraftResampler", "TKernelResampler",
                             "TNearestResampler"}) {
        SCOPED_TRACE(name);
        Owned src, dst;
        src->SetSize(8, 8);
        Encode(*src.b);
        dst->SetSize(3, 3);
        StretchOnChange handler{src.b, dst.b};
        // The bitmap is first moved to another class so that naming TNearestResampler afterwards
        // is a change; the handler is attached only after, so that move is not counted.
        if (std::string(name) == "TNearestResampler")
            src->SetResamplerClassName("TLinearResampler");
        src->OnChange = TNotifyEvent(&handler, &StretchOnChange::Changed);
        src->SetResamplerClassName(name);
        // Exactly one notice, and by then the bitmap already reports the new class name.
        EXPECT_EQ(handler.seen, std::vector<std::string>{name});
        EXPECT_EQ(src->ResamplerClassName(), name);
        // Detached before the handler, declared after the bitmaps, is destroyed at the end of the
        // iteration.
        src->OnChange = nullptr;
    }
}

// A handler of the bitmap that switches its resampler while the new one announces itself, and
// raises: the error is reported for the bitmap, and nothing of the resampler the switch freed is
// read (ASan and UBSan watch the report, which names its sender's class).
struct SwitchingAndRaising {
    TBitmap32* bitmap = nullptr;
    int switches = 0;
    void Changed(TObject*) {
        // Only the first call switches; every call, also one the switch itself announces, throws.
        if (switches++ == 0)
            bitmap->SetResamplerClassName("TLinearResampler");
        throw std::runtime_error("switched");
    }
};

std::string gReportedFor;
// Records the class of the sender the error is reported for; it is noexcept, being an exception
// reporter, and writes "(none)" for a null sender.
void NameSender(TObject* sender, std::exception_ptr) noexcept {
    gReportedFor = sender != nullptr ? sender->ClassName() : "(none)";
}

TEST_F(Transfer, AHandlerThatSwitchesTheResamplerAsItIsAnnouncedIsReportedForTheBitmap) {
    Owned b;
    b->SetSize(4, 4);
    SwitchingAndRaising handler{b.b};
    b->OnChange = TNotifyEvent(&handler, &SwitchingAndRaising::Changed);
    gReportedFor.clear();
    // The previous reporter is restored straight after the call, so later tests report as before.
    const TExceptionReporter before = SetExceptionReporter(&NameSender);
    b->SetResamplerClassName("TKernelResampler");
    SetExceptionReporter(before);
    b->OnChange = nullptr;
    // The error is reported for the bitmap, not for the resampler that announced itself.
    EXPECT_EQ(gReportedFor, "TBitmap32");
    // The switch made inside the handler is the one that stands, not the kernel class being set.
    EXPECT_EQ(b->ResamplerClassName(), "TLinearResampler");
}

// A resampler's properties assigned to the bitmap's own: the N-th change handler of the bitmap
// switches its resampler class, which frees the resampler being assigned (and its kernel with
// it); the copy stops there, and nothing of either is written after (ASan watches). (Before, the
// copy went on writing into the freed resampler.) A kernel's own copy, whose change reaches a
// handler only through an observer, has its rows in test_freeing_handlers.cpp.
struct SwitchingAtChange {
    TBitmap32* bitmap = nullptr;
    // The 1-based number of the change at which the handler switches the class; changes counts
    // every change notice.
    int at = 0;
    int changes = 0;
    void Changed(TObject*) {
        if (++changes == at)
            bitmap->SetResamplerClassName("TNearestResampler");
    }
};

TEST_F(Transfer, AnAssignWhoseHandlerSwitchesTheResamplerStopsThere) {
    Owned from;
    from->SetResamplerClassName("TKernelResampler");
    auto* source = dynamic_cast<TKernelResampler*>(from->Resampler());
    ASSERT_NE(source, nullptr);
    // Several properties differ from the defaults, so the assignment raises a run of changes and
    // the switch can land at each of them in turn.
    source->SetPixelAccessMode(pamWrap);
    source->SetKernelClassName("TLanczosKernel");
    dynamic_cast<TWindowedSincKernel*>(source->Kernel())->SetWidth(5);
    source->SetKernelMode(kmTableLinear);
    source->SetTableSize(64);
    // Moves the switch to each of the first eight changes in turn.
    for (int at = 1; at <= 8; ++at) {
        SCOPED_TRACE(at);
        Owned b;
        b->SetSize(4, 4);
        b->SetResamplerClassName("TKernelResampler");
        SwitchingAtChange handler{b.b, at};
        b->OnChange = TNotifyEvent(&handler, &SwitchingAtChange::Changed);
        b->Resampler()->Assign(source);
        // Detached before the handler leaves scope at the end of the iteration.
        b->OnChange = nullptr;
        // If the handler reached its number, the class was switched and the assignment stopped;
        // otherwise it ran to the end, and the table size, the last property set on the source,
        // arrived.
        if (handler.changes >= at)
            EXPECT_EQ(b->ResamplerClassName(), "TNearestResampler");
        else
            EXPECT_EQ(dynamic_cast<TKernelResampler*>(b->Resampler())->TableSize(), 64)
                << "no switch: every property copied";
    }
}

TEST_F(Transfer, ValidationAndNotification) {
    Owned src, dst;
    src->SetSize(8, 8);
    Encode(*src.b);
    dst->SetSize(8, 8);
    Counters n;
    // Counts area and change notices sent by the destination; n.areas keeps each reported
    // rectangle.
    n.Attach(*dst.b);
    auto* spy = Create<TSpyResampler>(src.b);
    const TRect whole = src->WholeRect();

    // A null destination or a null source raises EBitmapException before anything else is checked.
    EXPECT_THROW(StretchTransfer(nullptr, whole, whole, src.b, whole, spy, dmOpaque, nullptr),
                 EBitmapException);
    EXPECT_THROW(StretchTransfer(dst.b, whole, whole, nullptr, whole, spy, dmOpaque, nullptr),
                 EBitmapException);
    try {
        // A source rectangle one column wider than the 8x8 source is rejected with this message.
        StretchTransfer(dst.b, whole, whole, src.b, TRect{0, 0, 9, 8}, spy, dmOpaque, nullptr);
        FAIL();
    } catch (const ESrcInvalidException& e) {
        EXPECT_EQ(e.Message(), "Source rectangle is invalid");
    }
    // Silent ends.
    StretchTransfer(dst.b, whole, whole, src.b, TRect{2, 2, 2, 5}, spy, dmOpaque, nullptr);
    StretchTransfer(dst.b, TRect{3, 3, 3, 9}, whole, src.b, whole, spy, dmOpaque, nullptr);
    StretchTransfer(dst.b, TRect{20, 20, 30, 30}, whole, src.b, whole, spy, dmOpaque, nullptr);
    src->SetMasterAlpha(0);
    StretchTransfer(dst.b, whole, whole, src.b, whole, spy, dmBlend, nullptr);
    src->SetMasterAlpha(255);
    // None of the silent ends reported an area or wrote a pixel.
    EXPECT_EQ(n.area, 0);
    EXPECT_EQ(dst->Pixel(3, 3), 0u);

    // Same size never asks the resampler; a stretch does; each reports dstRect once.
    StretchTransfer(dst.b, TRect{-2, -2, 6, 6}, whole, src.b, whole, spy, dmOpaque, nullptr);
    EXPECT_EQ(spy->calls, 0);
    EXPECT_EQ(XOf(dst->Pixel(0, 0)), 2);
    // Shrinking 8 to 4 is a stretch and asks the resampler once.
    StretchTransfer(dst.b, TRect{0, 0, 4, 4}, whole, src.b, whole, spy, dmOpaque, nullptr);
    EXPECT_EQ(spy->calls, 1);
    ASSERT_EQ(n.area, 2);
    // The reported area is the destination rectangle as given, including its part outside the
    // bitmap.
    EXPECT_EQ(n.areas[0], (TRect{-2, -2, 6, 6}));
    EXPECT_EQ(n.areas[1], (TRect{0, 0, 4, 4}));
    // No change notice is sent, only area notices.
    EXPECT_EQ(n.change, 0);
}

TEST_F(Transfer, WhileRecordingNoPixelChangesAndOneAreaIsReported) {
    Owned src, dst;
    src->SetSize(4, 4);
    src->Clear(0xFFFFFFFF);
    dst->SetSize(8, 8);
    Counters rec;
    // While recording, a transfer reports its area and writes no pixel.
    dst->StartAreaRecording(TAreaChangedEvent(&rec, &Counters::OnArea));
    src->CopyOnto(dst.b, TRect{1, 1, 7, 7});
    dst->StopAreaRecording();
    ASSERT_EQ(rec.area, 1);
    EXPECT_EQ(rec.areas[0], (TRect{1, 1, 7, 7}));
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            ASSERT_EQ(dst->Pixel(x, y), 0u);
}

void AddOne(TColor32 f, TColor32& b, TColor32 m) {
    // Sets the background to foreground plus master, ignoring the old background, which makes the
    // custom case's expected value s + master at every pixel.
    b = f + m;
}

TEST_F(Transfer, CombineModesOfTheBlockTransferAndTheStretch) {
    struct Case {
        TDrawMode mode;
        std::uint32_t master;
        bool stretch;
    };
    const TColor32 under = 0xFF204060;
    for (const Case& c : {Case{dmOpaque, 255, false}, Case{dmBlend, 255, false},
                          Case{dmBlend, 100, false}, Case{dmTransparent, 255, false},
                          Case{dmCustom, 77, false}, Case{dmOpaque, 255, true},
                          Case{dmBlend, 100, true}, Case{dmTransparent, 255, true},
                          Case{dmCustom, 77, true}}) {
        SCOPED_TRACE(testing::Message() << int(c.mode) << " " << c.master << " " << c.stretch);
        Owned src, dst;
        src->SetSize(2, 2);
        src->SetPixel(0, 0, 0x80FF0000);
        src->SetPixel(1, 0, 0x00000000); // the outer colour: transparent mode skips it
        src->SetPixel(0, 1, 0xFF00FF00);
        src->SetPixel(1, 1, 0x400000FF);
        src->SetMasterAlpha(c.master);
        src->SetDrawMode(c.mode);
        src->OnPixelCombine = TPixelCombineEvent(&AddOne);
        // Scale 2 doubles each dimension, so each source pixel covers a 2x2 block and the case
        // goes through the stretch.
        const int scale = c.stretch ? 2 : 1;
        dst->SetSize(2 * scale, 2 * scale);
        dst->Clear(under);
        src->CopyOnto(dst.b, TRect{0, 0, 2 * scale, 2 * scale});
        for (int y = 0; y < 2 * scale; ++y)
            for (int x = 0; x < 2 * scale; ++x) {
                // The source pixel each destination pixel comes from: x / 2 and y / 2 when
                // stretched, the same pixel otherwise.
                const TColor32 s = src->Pixel(x / scale, y / scale);
                TColor32 expect = under;
                switch (c.mode) {
                case dmOpaque: expect = s; break;
                case dmBlend:
                    // Below full master alpha the expected blend also applies the master alpha; at
                    // 255 it is the plain blend.
                    if (c.master < 255)
                        BlendColorIntoMaster(s, expect, c.master);
                    else
                        BlendColorInto(s, expect);
                    break;
                // Only the source pixel at (1, 0), which is 0, leaves the background showing.
                case dmTransparent: expect = s != 0 ? s : under; break;
                case dmCustom: expect = s + c.master; break;
                }
                EXPECT_EQ(dst->Pixel(x, y), expect) << x << "," << y;
            }
    }
}

TEST_F(Transfer, CopyIntoItselfReadsTheSourceFirst) {
    struct Case {
        TRect dst, src;
    };
    for (const Case& c : {Case{{2, 1, 8, 6}, {0, 0, 6, 5}},   // block, moving right and down
                          Case{{0, 0, 6, 5}, {2, 1, 8, 6}},   // block, moving left and up
                          Case{{1, 1, 10, 8}, {0, 0, 6, 5}},  // stretch up
                          Case{{0, 0, 3, 3}, {1, 1, 10, 8}}}) // stretch down
    {
        SCOPED_TRACE(testing::Message() << c.dst.Left << "," << c.dst.Top);
        Owned b, reference, original;
        b->SetSize(10, 8);
        Encode(*b.b);
        // original keeps the pixels as they were before the self-copy; reference gets the same
        // transfer from that separate copy, so it is the result with no overlap.
        original->Assign(b.b);
        reference->SetSize(10, 8);
        Encode(*reference.b);
        StretchTransfer(reference.b, c.dst, reference->ClipRect(), original.b, c.src,
                        original->Resampler(), dmOpaque, nullptr);
        // The bitmap is its own source; it matches the reference only if every source pixel is
        // read before an overlapping one is written.
        StretchTransfer(b.b, c.dst, b->ClipRect(), b.b, c.src, b->Resampler(), dmOpaque, nullptr);
        EXPECT_TRUE(b->Equal(reference.b));
        // Blending into itself as well.
        b->Assign(original.b);
        reference->Assign(original.b);
        StretchTransfer(reference.b, c.dst, reference->ClipRect(), original.b, c.src,
                        original->Resampler(), dmBlend, nullptr);
        StretchTransfer(b.b, c.dst, b->ClipRect(), b.b, c.src, b->Resampler(), dmBlend, nullptr);
        EXPECT_TRUE(b->Equal(reference.b));
    }
}

TEST_F(Transfer, StretchNearestRejectsASourceRectangleOutsideTheSource) {
    Owned src, dst;
    src->SetSize(4, 4);
    dst->SetSize(4, 4);
    try {
        // A source rectangle starting at x −1 lies outside the 4x4 source; StretchNearest raises
        // its own message, not the one StretchTransfer gives.
        StretchNearest(dst.b, TRect{0, 0, 2, 2}, dst->ClipRect(), src.b, TRect{-1, 0, 4, 4},
                       dmOpaque, nullptr);
        FAIL();
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Invalid SrcRect");
    }
}

TEST_F(Transfer, NearestResamplerPointSampling) {
    Owned b;
    b->SetSize(4, 4);
    Encode(*b.b);
    // Integer samples outside the bitmap return the outer colour, as at x −1 below.
    b->SetOuterColor(0xABCDEF01);
    auto* r = static_cast<TNearestResampler*>(b->Resampler());
    // Sampling is prepared before any sample is read.
    r->PrepareSampling();
    EXPECT_EQ(r->GetSampleInt(-1, 0), 0xABCDEF01u);
    // 0x18000 is 1.5 in 16.16 fixed point and goes down to 1; 0x18001, just above, goes to 2.
    EXPECT_EQ(XOf(r->GetSampleFixed(0x18000, 0)), 1) << "fixed-point halves go down";
    EXPECT_EQ(XOf(r->GetSampleFixed(0x18001, 0)), 2);
    // Float 2.5 goes to the even 2.
    EXPECT_EQ(XOf(r->GetSampleFloat(2.5, 0)), 2) << "ties to even";
    r->SetPixelAccessMode(pamWrap);
    b->SetWrapMode(wmRepeat);
    // With wrap access and a repeating wrap mode, x 5 on a width of 4 reads column 1.
    EXPECT_EQ(XOf(r->GetSampleInt(5, 0)), 1);
    EXPECT_TRUE(r->HasBounds());
    // The sample bounds are the bitmap's clip rectangle.
    EXPECT_EQ(r->GetSampleBounds(), b->ClipRect());
}

TEST_F(Transfer, NearestResamplerWithoutABitmapRaisesWhenSampled) {
    TNearestResampler* r = Create<TNearestResampler>(nullptr);
    r->PrepareSampling();
    // Every kind of sample raises without a bitmap, after preparation as well.
    EXPECT_THROW(r->GetSampleInt(0, 0), EBitmapException);
    EXPECT_THROW(r->GetSampleFixed(0, 0), EBitmapException);
    EXPECT_THROW(r->GetSampleFloat(0.0, 0.0), EBitmapException);
    // Without a bitmap the bounds are the empty rectangle.
    EXPECT_EQ(r->GetSampleBounds(), TRect{});
    // Created with no bitmap, the resampler is freed here by hand.
    r->Free();
}

} // namespace
