/*
 * Checks which implementation each primitive pointer holds after BindPrimitives is given a forced
 * feature set. Without MMX every pointer is a plain form, MMX moves the colour and row operations
 * to the MMX forms, extended MMX adds only the rounding average, and SSE2 or AVX2 replace the row
 * forms where the build defines RASTER_SSE2_FORMS or RASTER_AVX2_FORMS. After a binding, the
 * combine tables indexed by combine mode are expected to hold the same pointers as the named
 * variables. The fixture's tear-down rebinds from CurrentCpuFeatures, so no forced binding
 * outlives its test.
 */
#include <gtest/gtest.h>

#include "raster/Bindings.h"
#include "raster/Blend.h"
#include "raster/BlendForms.h"
#include "raster/LowLevel.h"

namespace {

// Each test forces a feature set; afterwards the real processor's binding comes back.
class Binding : public ::testing::Test {
protected:
    // TearDown runs after every test, including failed ones. Without it, a forced plain or MMX
    // binding would stay in place for every later test in the program, and those tests would run
    // forms that do not match the real processor.
    void TearDown() override { BindPrimitives(CurrentCpuFeatures()); }
};

// The sse flag is set only when both extendedMmx and sse2 are set: Features(false, false, true)
// gives sse2 true and sse false. avx2 keeps the value that TCpuFeatures{} gives it; the AVX2 test
// sets it by hand.
TCpuFeatures Features(bool mmx, bool extendedMmx, bool sse2) {
    TCpuFeatures f;
    f.mmx = mmx;
    f.extendedMmx = extendedMmx;
    f.sse = extendedMmx && sse2;
    f.sse2 = sse2;
    return f;
}

// All nine of these channel operations stay plain under every binding this file forces.
// AverageColorChannels is left out because it is the one channel operation that moves to MmxForms,
// and only when extended MMX is present.
void ExpectChannelOpsPlainExceptAverage() {
    EXPECT_EQ(AddColorChannels, &PlainForms::AddColorChannels);
    EXPECT_EQ(SubtractColorChannels, &PlainForms::SubtractColorChannels);
    EXPECT_EQ(DivideColorChannels, &PlainForms::DivideColorChannels);
    EXPECT_EQ(ModulateColorChannels, &PlainForms::ModulateColorChannels);
    EXPECT_EQ(MaxColorChannels, &PlainForms::MaxColorChannels);
    EXPECT_EQ(MinColorChannels, &PlainForms::MinColorChannels);
    EXPECT_EQ(DifferenceColorChannels, &PlainForms::DifferenceColorChannels);
    EXPECT_EQ(ExclusionColorChannels, &PlainForms::ExclusionColorChannels);
    EXPECT_EQ(ScaleColorChannels, &PlainForms::ScaleColorChannels);
}

// After a binding, each combine table must hold the same pointer as its named variable, so a
// caller that indexes by combine mode gets the bound form. Only the cmBlend and cmMerge entries
// are compared.
void ExpectTablesFollowPointers() {
    EXPECT_EQ(CombineReg[cmBlend], BlendColors);
    EXPECT_EQ(CombineReg[cmMerge], MergeColors);
    EXPECT_EQ(CombineMem[cmBlend], BlendColorInto);
    EXPECT_EQ(CombineMem[cmMerge], MergeColorInto);
    EXPECT_EQ(CombineRegMaster[cmBlend], BlendColorsMaster);
    EXPECT_EQ(CombineRegMaster[cmMerge], MergeColorsMaster);
    EXPECT_EQ(CombineMemMaster[cmBlend], BlendColorIntoMaster);
    EXPECT_EQ(CombineMemMaster[cmMerge], MergeColorIntoMaster);
    EXPECT_EQ(CombineLine[cmBlend], BlendRow);
    EXPECT_EQ(CombineLine[cmMerge], MergeRow);
    EXPECT_EQ(CombineLineMaster[cmBlend], BlendRowMaster);
    EXPECT_EQ(CombineLineMaster[cmMerge], MergeRowMaster);
}

TEST_F(Binding, WithoutMmxEveryPointerIsPlain) {
    // SSE2 without MMX does not occur in processors; the MMX flag alone decides.
    for (const TCpuFeatures& f : {TCpuFeatures{}, Features(false, false, true)}) {
        // Both sets, all-false and SSE2-only, must give the same plain binding.
        BindPrimitives(f);
        EXPECT_FALSE(MMXActive());
        EXPECT_EQ(Fill32, &PlainForms::Fill32);
        EXPECT_EQ(MixColors, &PlainForms::MixColors);
        EXPECT_EQ(MixColorInto, &PlainForms::MixColorInto);
        EXPECT_EQ(MixRow, &PlainForms::MixRow);
        EXPECT_EQ(BlendColors, &PlainForms::BlendColors);
        EXPECT_EQ(BlendColorInto, &PlainForms::BlendColorInto);
        EXPECT_EQ(BlendRow, &PlainForms::BlendRow);
        EXPECT_EQ(BlendColorsMaster, &PlainForms::BlendColorsMaster);
        EXPECT_EQ(BlendColorIntoMaster, &PlainForms::BlendColorIntoMaster);
        EXPECT_EQ(BlendRowMaster, &PlainForms::BlendRowMaster);
        EXPECT_EQ(MergeColors, &PlainForms::MergeColors);
        EXPECT_EQ(MergeColorInto, &PlainForms::MergeColorInto);
        EXPECT_EQ(MergeRow, &PlainForms::MergeRow);
        EXPECT_EQ(MergeColorsMaster, &PlainForms::MergeColorsMaster);
        EXPECT_EQ(MergeColorIntoMaster, &PlainForms::MergeColorIntoMaster);
        EXPECT_EQ(MergeRowMaster, &PlainForms::MergeRowMaster);
        EXPECT_EQ(AverageColorChannels, &PlainForms::AverageColorChannels);
        ExpectChannelOpsPlainExceptAverage();
        ExpectTablesFollowPointers();
        // What the plain binding computes, through the pointers.
        EXPECT_EQ(BlendColors(0xFFFFFFFF, 0), 0xFFFFFFFFu);
        // MMXActive stays false here, so this expectation pins the plain master-alpha blend. Its
        // colour channels come out as 0x80 and its alpha byte as 0.
        EXPECT_EQ(BlendColorsMaster(0x80FFFFFF, 0xFF000000, 255), 0x00808080u);
    }
}

TEST_F(Binding, MmxWithoutExtendedMmxKeepsPlainMaxMinAndAverage) {
    // Extended MMX is off, so every mixing, blending and merging pointer moves to MmxForms, but
    // the average stays plain.
    BindPrimitives(Features(true, false, false));
    EXPECT_TRUE(MMXActive());
    EXPECT_EQ(Fill32, &MmxForms::Fill32);
    EXPECT_EQ(MixColors, &MmxForms::MixColors);
    EXPECT_EQ(MixColorInto, &MmxForms::MixColorInto);
    EXPECT_EQ(MixRow, &MmxForms::MixRow);
    EXPECT_EQ(BlendColors, &MmxForms::BlendColors);
    EXPECT_EQ(BlendColorInto, &MmxForms::BlendColorInto);
    EXPECT_EQ(BlendRow, &MmxForms::BlendRow);
    EXPECT_EQ(BlendColorsMaster, &MmxForms::BlendColorsMaster);
    EXPECT_EQ(BlendColorIntoMaster, &MmxForms::BlendColorIntoMaster);
    EXPECT_EQ(BlendRowMaster, &MmxForms::BlendRowMaster);
    EXPECT_EQ(MergeColors, &MmxForms::MergeColors);
    EXPECT_EQ(MergeColorInto, &MmxForms::MergeColorInto);
    EXPECT_EQ(MergeRow, &MmxForms::MergeRow);
    EXPECT_EQ(MergeColorsMaster, &MmxForms::MergeColorsMaster);
    EXPECT_EQ(MergeColorIntoMaster, &MmxForms::MergeColorIntoMaster);
    EXPECT_EQ(MergeRowMaster, &MmxForms::MergeRowMaster);
    EXPECT_EQ(AverageColorChannels, &PlainForms::AverageColorChannels);
    ExpectChannelOpsPlainExceptAverage();
    ExpectTablesFollowPointers();
    // The plain average truncates, so (1 + 0) / 2 gives 0 in every channel. Compare the
    // extended-MMX form at 399, which rounds the same input to 1.
    EXPECT_EQ(AverageColorChannels(0x01010101, 0), 0u);
    // The MMX blend uses one rounded sum, as MmxChannel does: (255 x 255 + 128) >> 8 = 254 = 0xFE
    // per channel. The plain binding gives 0xFF for the same call at 365.
    EXPECT_EQ(BlendColors(0xFFFFFFFF, 0), 0xFEFEFEFEu);
}

TEST_F(Binding, ExtendedMmxBindsTheRoundingAverage) {
    // Only the average changes with extended MMX. The other channel operations stay plain, as the
    // call at 400 checks.
    BindPrimitives(Features(true, true, false));
    EXPECT_EQ(AverageColorChannels, &MmxForms::AverageColorChannels);
    EXPECT_EQ(AverageColorChannels(0x01010101, 0), 0x01010101u);
    ExpectChannelOpsPlainExceptAverage();
}

TEST_F(Binding, Sse2BindsTheVectorRowsWhereBuilt) {
    // Which row forms are expected depends on the build: with RASTER_SSE2_FORMS the rows and
    // Fill32 move to Sse2Forms, and otherwise they stay with MmxForms.
    BindPrimitives(Features(true, true, true));
#if RASTER_SSE2_FORMS
    EXPECT_EQ(Fill32, &Sse2Forms::Fill32);
    EXPECT_EQ(MixRow, &Sse2Forms::MixRow);
    EXPECT_EQ(BlendRow, &Sse2Forms::BlendRow);
    EXPECT_EQ(BlendRowMaster, &Sse2Forms::BlendRowMaster);
    EXPECT_EQ(MergeRow, &Sse2Forms::MergeRow);
    EXPECT_EQ(MergeRowMaster, &Sse2Forms::MergeRowMaster);
#else
    EXPECT_EQ(Fill32, &MmxForms::Fill32);
    EXPECT_EQ(BlendRow, &MmxForms::BlendRow);
#endif
    // The single-colour forms have no SSE2 form, so they stay with MMX whatever the build.
    EXPECT_EQ(BlendColors, &MmxForms::BlendColors);
    EXPECT_EQ(MergeColors, &MmxForms::MergeColors);
    // The row tables must follow the SSE2 row pointers as well, not only the MMX ones.
    EXPECT_EQ(CombineLine[cmBlend], BlendRow);
    EXPECT_EQ(CombineLine[cmMerge], MergeRow);
    EXPECT_EQ(CombineLineMaster[cmBlend], BlendRowMaster);
}

TEST_F(Binding, Avx2BindsTheWiderBlendAndMergeRowsWhereBuilt) {
    TCpuFeatures f = Features(true, true, true);
    f.avx2 = true;
    // AVX2 is set on top of a full SSE2 set. The expectations under each build macro are checked
    // separately, because either kind of form may be absent from the build.
    BindPrimitives(f);
#if RASTER_AVX2_FORMS
    EXPECT_EQ(BlendRow, &Avx2Forms::BlendRow);
    EXPECT_EQ(BlendRowMaster, &Avx2Forms::BlendRowMaster);
    EXPECT_EQ(MergeRow, &Avx2Forms::MergeRow);
    EXPECT_EQ(MergeRowMaster, &Avx2Forms::MergeRowMaster);
#endif
#if RASTER_SSE2_FORMS
    // Only the blend and merge rows have a wider form; the others stay with SSE2.
    EXPECT_EQ(MixRow, &Sse2Forms::MixRow);
    EXPECT_EQ(Fill32, &Sse2Forms::Fill32);
#endif
    // Forms that work on one colour into memory are untouched by AVX2 as well.
    EXPECT_EQ(BlendColorInto, &MmxForms::BlendColorInto);
    ExpectTablesFollowPointers();
    // The AVX2 rows finish with the SSE2 ones, so a set with AVX2 and without SSE2 (forced; no
    // processor has it) keeps the MMX rows.
    f.sse2 = false;
    // Rebinding from the same set with sse2 cleared must drop the AVX2 rows all the way back to
    // MMX.
    BindPrimitives(f);
    EXPECT_EQ(BlendRow, &MmxForms::BlendRow);
    EXPECT_EQ(BlendRowMaster, &MmxForms::BlendRowMaster);
    EXPECT_EQ(MergeRow, &MmxForms::MergeRow);
    EXPECT_EQ(MergeRowMaster, &MmxForms::MergeRowMaster);
}

TEST_F(Binding, RebindingGoesBothWays) {
    // A full vector binding followed by an empty one must replace every row pointer, not only
    // those that differ between the two sets.
    BindPrimitives(Features(true, true, true));
    BindPrimitives(TCpuFeatures{});
    EXPECT_EQ(BlendRow, &PlainForms::BlendRow);
    EXPECT_EQ(Fill32, &PlainForms::Fill32);
    // The table entry is compared with PlainForms directly here, not with the named variable, so a
    // stale table entry cannot pass by matching a stale variable.
    EXPECT_EQ(CombineLine[cmMerge], &PlainForms::MergeRow);
    BindPrimitives(Features(true, true, true));
    EXPECT_EQ(BlendColors, &MmxForms::BlendColors);
}

// Start-up binds from the real processor once; a later start-up does not undo a forced binding.
TEST_F(Binding, StartUpBindsOnceFromTheProcessor) {
    // StartPrimitives binds from CurrentCpuFeatures, so MMXActive and the features reported by
    // BoundFeatures must match the processor's flags.
    StartPrimitives();
    const TCpuFeatures cpu = CurrentCpuFeatures();
    EXPECT_EQ(MMXActive(), cpu.mmx);
    EXPECT_EQ(BoundFeatures().sse2, cpu.sse2);
    EXPECT_EQ(BoundFeatures().extendedMmx, cpu.extendedMmx);
    EXPECT_EQ(BlendColors, cpu.mmx ? &MmxForms::BlendColors : &PlainForms::BlendColors);
    BindPrimitives(TCpuFeatures{});
    // Called again after a forced plain binding, StartPrimitives leaves the plain binding in
    // place, which shows it binds only once. TearDown then restores the processor's binding.
    StartPrimitives();
    EXPECT_EQ(BlendColors, &PlainForms::BlendColors);
}

} // namespace
