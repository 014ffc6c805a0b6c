// The merge rows sixteen pixels per step in AVX2 registers, with exactly the results of the
// table-driven merge (MmxForms::MergeRow and MergeRowMaster, over the MMX blend). The arithmetic
// is the SSE2 form's (raster/BlendMerge_sse2.cpp, where each step is worked out) on twice the
// width; the last pixels of a row go through the SSE2 form.
//
// The special pixels (a clear alpha on either side, an opaque background), which the SSE2 form
// hands to the scalar merge, are computed here in the registers too, and each pixel's result is
// picked by its alphas in the scalar merge's order: a clear F gives B; an opaque B gives the MMX
// blend of F over B (weight F's alpha, no case for an opaque F) made opaque; a clear B gives F;
// the rest (an opaque F included) is the merge. With alphas spread evenly one block of sixteen in
// six holds such a pixel, and these rows have no branch for it. (The same picks made the SSE2 form
// a third slower: there the extra work outweighs the rare branch.)
//
// The 8-bit packs and unpacks of AVX2 work within each 128-bit half: packing the alphas of f0 and
// f1 into one register of sixteen lanes and unpacking them again gives back f0's order (low
// unpack) and f1's (high unpack), so the lanes of every register meet the right pixels. As in
// raster/Blend_avx2.cpp, the functions name their instruction set instead of the file taking a
// flag.
#include <immintrin.h>

#include <cstdint>

#include "raster/BlendForms.h"
#include "raster/BlendMath.h"
#include "raster/NearestRounding.h"

#define RASTER_AVX2_CODE __attribute__((target("avx2")))

namespace {

// Round(a x b / 255) per 16-bit lane (or per 32-bit lane holding 0..255), a and b in 0..255.
RASTER_AVX2_CODE inline __m256i MulDiv255(__m256i a, __m256i b) {
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Round((a x b + c x d) / 255) per 16-bit lane, the sum of products at most 255 x 255.
RASTER_AVX2_CODE inline __m256i MulAddDiv255(__m256i a, __m256i b, __m256i c, __m256i d) {
    const __m256i t = _mm256_add_epi16(
        _mm256_add_epi16(_mm256_mullo_epi16(a, b), _mm256_mullo_epi16(c, d)),
        _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

// Round(X x 255 / Ra) with ties to even per 32-bit lane, plus kSnap (see the SSE2 form).
constexpr float kSnap = 16384.0f;
RASTER_AVX2_CODE inline __m256i DividedRounded(__m256i x, __m256 w) {
    return _mm256_cvtps_epi32(
        _mm256_add_ps(_mm256_mul_ps(_mm256_cvtepi32_ps(x), w), _mm256_set1_ps(kSnap)));
}

// Green (bits 8-15) of eight pixels, one per 32-bit lane.
RASTER_AVX2_CODE inline __m256i GreenLanes(__m256i c) {
    return _mm256_srli_epi32(_mm256_slli_epi32(c, 16), 24);
}

// Alphas of sixteen pixels (c0, c1) as 16-bit lanes, in the packed order.
RASTER_AVX2_CODE inline __m256i Alphas(__m256i c0, __m256i c1) {
    return _mm256_packs_epi32(_mm256_srli_epi32(c0, 24), _mm256_srli_epi32(c1, 24));
}

// The MMX blend of eight pixels with the weight in both 16-bit lanes of each pixel (W <= 255):
// (f x W + b x (256 - W) + 128) shr 8 per channel, exact in 16-bit lanes.
RASTER_AVX2_CODE inline __m256i MmxBlend(__m256i f, __m256i b, __m256i w) {
    const __m256i evenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i oddBytes = _mm256_set1_epi32(static_cast<int>(0xFF00FF00));
    const __m256i bias = _mm256_set1_epi16(128);
    __m256i even = _mm256_mullo_epi16(
        _mm256_sub_epi16(_mm256_and_si256(f, evenBytes), _mm256_and_si256(b, evenBytes)), w);
    __m256i odd = _mm256_mullo_epi16(
        _mm256_sub_epi16(_mm256_srli_epi16(f, 8), _mm256_srli_epi16(b, 8)), w);
    even = _mm256_add_epi16(_mm256_add_epi16(even, _mm256_slli_epi16(b, 8)), bias);
    odd = _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_and_si256(b, oddBytes)), bias);
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, oddBytes));
}

// Each pixel's result from the merged value m, by the scalar merge's cases: F is the source with
// the alpha fa32 the merge used (one per 32-bit lane), B the background.
RASTER_AVX2_CODE inline __m256i PickCases(__m256i merged, __m256i f, __m256i fa32, __m256i b,
                                          __m256i fAlphaPairs) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i ba32 = _mm256_srli_epi32(b, 24);
    const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    __m256i r = _mm256_blendv_epi8(merged, f, _mm256_cmpeq_epi32(ba32, zero));
    const __m256i blended = _mm256_or_si256(MmxBlend(f, b, fAlphaPairs), opaque);
    r = _mm256_blendv_epi8(r, blended, _mm256_cmpeq_epi32(ba32, _mm256_set1_epi32(255)));
    return _mm256_blendv_epi8(r, b, _mm256_cmpeq_epi32(fa32, zero));
}

// The merge of sixteen pixels, F (f0, f1) over B (b0, b1), into out0 and out1. fa holds F's
// alphas, one per 16-bit lane in the packed order (F's own alpha bits are not read: the master
// form scales them); F's pixels carry those alphas in every result taken from F.
RASTER_AVX2_CODE inline void MergeSixteen(__m256i f0, __m256i f1, __m256i fa, __m256i b0,
                                          __m256i b1, __m256i& out0, __m256i& out1) {
    const __m256i zero = _mm256_setzero_si256();
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i full = _mm256_set1_epi16(255);
    const __m256i ba = Alphas(b0, b1);

    const __m256i fAlpha0 = _mm256_unpacklo_epi16(fa, fa);
    const __m256i fAlpha1 = _mm256_unpackhi_epi16(fa, fa);
    const __m256i bAlpha0 = _mm256_unpacklo_epi16(ba, ba);
    const __m256i bAlpha1 = _mm256_unpackhi_epi16(ba, ba);
    const __m256i fGreen = _mm256_packs_epi32(GreenLanes(f0), GreenLanes(f1));
    const __m256i bGreen = _mm256_packs_epi32(GreenLanes(b0), GreenLanes(b1));

    const __m256i xBR0 =
        MulAddDiv255(fAlpha0, _mm256_and_si256(f0, low), _mm256_xor_si256(fAlpha0, low),
                     MulDiv255(bAlpha0, _mm256_and_si256(b0, low)));
    const __m256i xBR1 =
        MulAddDiv255(fAlpha1, _mm256_and_si256(f1, low), _mm256_xor_si256(fAlpha1, low),
                     MulDiv255(bAlpha1, _mm256_and_si256(b1, low)));
    const __m256i xG =
        MulAddDiv255(fa, fGreen, _mm256_xor_si256(fa, full), MulDiv255(ba, bGreen));
    const __m256i ra = _mm256_sub_epi16(_mm256_add_epi16(fa, ba), MulDiv255(fa, ba));

    // A pixel of two clear alphas has Ra 0; its result is F's, but it must not divide by 0.
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 scale = _mm256_set1_ps(255.0f);
    const __m256i ra0 = _mm256_unpacklo_epi16(ra, zero);
    const __m256i ra1 = _mm256_unpackhi_epi16(ra, zero);
    const __m256 w0 = _mm256_div_ps(scale, _mm256_max_ps(_mm256_cvtepi32_ps(ra0), one));
    const __m256 w1 = _mm256_div_ps(scale, _mm256_max_ps(_mm256_cvtepi32_ps(ra1), one));
    const __m256i word = _mm256_set1_epi32(0xFFFF);
    const __m256i blue0 = DividedRounded(_mm256_and_si256(xBR0, word), w0);
    const __m256i red0 = DividedRounded(_mm256_srli_epi32(xBR0, 16), w0);
    const __m256i green0 = DividedRounded(_mm256_unpacklo_epi16(xG, zero), w0);
    const __m256i blue1 = DividedRounded(_mm256_and_si256(xBR1, word), w1);
    const __m256i red1 = DividedRounded(_mm256_srli_epi32(xBR1, 16), w1);
    const __m256i green1 = DividedRounded(_mm256_unpackhi_epi16(xG, zero), w1);
    const __m256i snaps = _mm256_set1_epi32(static_cast<int>(kSnap) * 0x010101);
    const __m256i merged0 = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_add_epi32(blue0, _mm256_slli_epi32(red0, 16)),
                         _mm256_add_epi32(_mm256_slli_epi32(green0, 8), _mm256_slli_epi32(ra0, 24))),
        snaps);
    const __m256i merged1 = _mm256_sub_epi32(
        _mm256_add_epi32(_mm256_add_epi32(blue1, _mm256_slli_epi32(red1, 16)),
                         _mm256_add_epi32(_mm256_slli_epi32(green1, 8), _mm256_slli_epi32(ra1, 24))),
        snaps);

    // F with the alphas the merge used.
    const __m256i colour = _mm256_set1_epi32(0x00FFFFFF);
    const __m256i fa0 = _mm256_unpacklo_epi16(fa, zero);
    const __m256i fa1 = _mm256_unpackhi_epi16(fa, zero);
    const __m256i g0 = _mm256_or_si256(_mm256_and_si256(f0, colour), _mm256_slli_epi32(fa0, 24));
    const __m256i g1 = _mm256_or_si256(_mm256_and_si256(f1, colour), _mm256_slli_epi32(fa1, 24));
    out0 = PickCases(merged0, g0, fa0, b0, fAlpha0);
    out1 = PickCases(merged1, g1, fa1, b1, fAlpha1);
}

RASTER_AVX2_CODE inline __m256i Load(const TColor32* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

RASTER_AVX2_CODE inline void Store(TColor32* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

// The sixteen-pixel blocks of a row, F's alphas scaled by the master weight m when kMaster;
// returns how many pixels it merged (the rest is the row's tail).
template <bool kMaster>
RASTER_AVX2_CODE inline int MergeBlocks(const TColor32* src, TColor32* dst, int count,
                                        std::uint32_t m) {
    if (count < 16) {
        return 0;
    }
    const NearestRounding rounding;
    const __m256i master = _mm256_set1_epi16(static_cast<short>(BlendMath::Weight(m)));
    int i = 0;
    // count - i cannot overflow: i only grows while it stays at most count.
    for (; count - i >= 16; i += 16) {
        const __m256i f0 = Load(src + i);
        const __m256i f1 = Load(src + i + 8);
        // With a master weight F's alpha becomes MulTable[M][alpha] before the merge.
        const __m256i fa = kMaster ? MulDiv255(master, Alphas(f0, f1)) : Alphas(f0, f1);
        __m256i out0, out1;
        MergeSixteen(f0, f1, fa, Load(dst + i), Load(dst + i + 8), out0, out1);
        Store(dst + i, out0);
        Store(dst + i + 8, out1);
    }
    return i;
}

} // namespace

namespace Avx2Forms {

RASTER_AVX2_CODE void MergeRow(const TColor32* src, TColor32* dst, int count) {
    const int i = MergeBlocks<false>(src, dst, count, 255);
    // The upper halves cleared before the SSE2 form takes the tail (see Blend_avx2.cpp).
    _mm256_zeroupper();
    if (i < count) {
        Sse2Forms::MergeRow(src + i, dst + i, count - i);
    }
}

RASTER_AVX2_CODE void MergeRowMaster(const TColor32* src, TColor32* dst, int count,
                                     std::uint32_t m) {
    const int i = MergeBlocks<true>(src, dst, count, m);
    _mm256_zeroupper();
    if (i < count) {
        Sse2Forms::MergeRowMaster(src + i, dst + i, count - i, m);
    }
}

} // namespace Avx2Forms
