/*
 * Points each global raster primitive at a plain, MMX, SSE2 or AVX2 form, chosen from the CPU
 * features given, then copies the chosen blend and merge forms into the tables indexed by combine
 * mode. StartPrimitives fills the blend tables and binds for the current CPU once per process.
 * BoundFeatures and MMXActive report the features of the latest binding.
 */
#include "raster/Bindings.h"

#include <mutex>

#include "raster/Blend.h"
#include "raster/BlendForms.h"
#include "raster/BlendTables.h"
#include "raster/LowLevel.h"

namespace {

// The features of the latest BindPrimitives, written only as its last step; BoundFeatures and
// MMXActive read it.
TCpuFeatures gBound;

// When the SSE2 forms are compiled out this is always false, so no caller's branch can select
// them.
bool UseSse2(const TCpuFeatures& features) {
#if RASTER_SSE2_FORMS
    return features.mmx && features.sse2;
#else
    (void)features;
    return false;
#endif
}

// The AVX2 forms need the SSE2 ones too: they finish their rows with them.
bool UseAvx2(const TCpuFeatures& features) {
#if RASTER_AVX2_FORMS
    return UseSse2(features) && features.avx2;
#else
    (void)features;
    return false;
#endif
}

// Fill32 is chosen in rising order, each step overwriting the last: no MMX gives the plain form;
// MMX alone gives the MMX form; MMX with SSE2 (when compiled in) gives the SSE2 form.
void BindLowLevel(const TCpuFeatures& features) {
    if (!features.mmx) {
        Fill32 = &PlainForms::Fill32;
        return;
    }
    Fill32 = &MmxForms::Fill32;
#if RASTER_SSE2_FORMS
    if (UseSse2(features)) {
        Fill32 = &Sse2Forms::Fill32;
    }
#endif
}

void BindPlainBlend() {
    ::MixColors = &PlainForms::MixColors;
    ::MixColorInto = &PlainForms::MixColorInto;
    ::MixRow = &PlainForms::MixRow;
    ::BlendColors = &PlainForms::BlendColors;
    ::BlendColorInto = &PlainForms::BlendColorInto;
    ::BlendRow = &PlainForms::BlendRow;
    ::BlendColorsMaster = &PlainForms::BlendColorsMaster;
    ::BlendColorIntoMaster = &PlainForms::BlendColorIntoMaster;
    ::BlendRowMaster = &PlainForms::BlendRowMaster;
    ::MergeColors = &PlainForms::MergeColors;
    ::MergeColorInto = &PlainForms::MergeColorInto;
    ::MergeRow = &PlainForms::MergeRow;
    ::MergeColorsMaster = &PlainForms::MergeColorsMaster;
    ::MergeColorIntoMaster = &PlainForms::MergeColorIntoMaster;
    ::MergeRowMaster = &PlainForms::MergeRowMaster;
    ::MaxColorChannels = &PlainForms::MaxColorChannels;
    ::MinColorChannels = &PlainForms::MinColorChannels;
    ::AverageColorChannels = &PlainForms::AverageColorChannels;
}

// Later assignments win: MMX sets every blend form, SSE2 replaces the five row forms, and AVX2
// replaces four of those. For example, on a CPU with AVX2, MixRow stays the SSE2 form while
// BlendRow becomes the AVX2 form.
void BindMmxBlend(const TCpuFeatures& features) {
    ::MixColors = &MmxForms::MixColors;
    ::MixColorInto = &MmxForms::MixColorInto;
    ::MixRow = &MmxForms::MixRow;
    ::BlendColors = &MmxForms::BlendColors;
    ::BlendColorInto = &MmxForms::BlendColorInto;
    ::BlendRow = &MmxForms::BlendRow;
    ::BlendColorsMaster = &MmxForms::BlendColorsMaster;
    ::BlendColorIntoMaster = &MmxForms::BlendColorIntoMaster;
    ::BlendRowMaster = &MmxForms::BlendRowMaster;
    ::MergeColors = &MmxForms::MergeColors;
    ::MergeColorInto = &MmxForms::MergeColorInto;
    ::MergeRow = &MmxForms::MergeRow;
    ::MergeColorsMaster = &MmxForms::MergeColorsMaster;
    ::MergeColorIntoMaster = &MmxForms::MergeColorIntoMaster;
    ::MergeRowMaster = &MmxForms::MergeRowMaster;
#if RASTER_SSE2_FORMS
    if (UseSse2(features)) {
        ::MixRow = &Sse2Forms::MixRow;
        ::BlendRow = &Sse2Forms::BlendRow;
        ::BlendRowMaster = &Sse2Forms::BlendRowMaster;
        ::MergeRow = &Sse2Forms::MergeRow;
        ::MergeRowMaster = &Sse2Forms::MergeRowMaster;
    }
#endif
#if RASTER_AVX2_FORMS
    if (UseAvx2(features)) {
        ::BlendRow = &Avx2Forms::BlendRow;
        ::BlendRowMaster = &Avx2Forms::BlendRowMaster;
        ::MergeRow = &Avx2Forms::MergeRow;
        ::MergeRowMaster = &Avx2Forms::MergeRowMaster;
    }
#endif
    // The byte maximum, minimum and average belong to the extended MMX set; maximum and minimum
    // come out the same either way, the average rounds up only there.
    ::MaxColorChannels = &PlainForms::MaxColorChannels;
    ::MinColorChannels = &PlainForms::MinColorChannels;
    ::AverageColorChannels =
        features.extendedMmx ? &MmxForms::AverageColorChannels : &PlainForms::AverageColorChannels;
}

// The tables copy whatever the global pointers hold at this moment. They must be filled after the
// blend forms are bound; otherwise they would keep an earlier binding's forms or their initial
// values.
void BindCombineTables() {
    CombineReg[cmBlend] = BlendColors;
    CombineReg[cmMerge] = MergeColors;
    CombineMem[cmBlend] = BlendColorInto;
    CombineMem[cmMerge] = MergeColorInto;
    CombineRegMaster[cmBlend] = BlendColorsMaster;
    CombineRegMaster[cmMerge] = MergeColorsMaster;
    CombineMemMaster[cmBlend] = BlendColorIntoMaster;
    CombineMemMaster[cmMerge] = MergeColorIntoMaster;
    CombineLine[cmBlend] = BlendRow;
    CombineLine[cmMerge] = MergeRow;
    CombineLineMaster[cmBlend] = BlendRowMaster;
    CombineLineMaster[cmMerge] = MergeRowMaster;
}

} // namespace

void BindPrimitives(const TCpuFeatures& features) {
    BindLowLevel(features);
    // The operations whose forms give identical results are the plain ones in every binding.
    AddColorChannels = &PlainForms::AddColorChannels;
    SubtractColorChannels = &PlainForms::SubtractColorChannels;
    DivideColorChannels = &PlainForms::DivideColorChannels;
    ModulateColorChannels = &PlainForms::ModulateColorChannels;
    DifferenceColorChannels = &PlainForms::DifferenceColorChannels;
    ExclusionColorChannels = &PlainForms::ExclusionColorChannels;
    ScaleColorChannels = &PlainForms::ScaleColorChannels;
    // Without MMX, no SSE2 or AVX2 form is used either, since BindMmxBlend is the only place they
    // are chosen.
    if (features.mmx) {
        BindMmxBlend(features);
    } else {
        BindPlainBlend();
    }
    BindCombineTables();
    // Recorded only after every pointer and table is set, so the reported features always match a
    // finished binding.
    gBound = features;
}

// Concurrent first callers wait until the single run finishes. The blend tables are filled before
// any form is bound, and later calls do nothing.
void StartPrimitives() {
    static std::once_flag once;
    std::call_once(once, [] {
        FillBlendTables();
        BindPrimitives(CurrentCpuFeatures());
    });
}

const TCpuFeatures& BoundFeatures() {
    return gBound;
}

// Reflects the latest binding, not the CPU itself; before any binding, it reads gBound's initial
// value.
bool MMXActive() {
    return gBound.mmx;
}
