// The blend rows eight pixels per step in AVX2 registers, bound only where the processor has AVX2
// and the system saves its registers (raster/System.h). The arithmetic is the SSE2 form's
// (raster/Blend_sse2.cpp) on twice the width, so the results equal the MMX form's pixel for pixel;
// the last pixels of a row go through the SSE2 form.
//
// The functions carry the instruction set as an attribute instead of the file as a compiler flag:
// under a flag, an inline function of a header used here would be compiled with AVX2 instructions,
// and the linker may keep that copy for callers on every processor.
#include <immintrin.h>

#include <cstdint>

#include "raster/BlendForms.h"

#define RASTER_AVX2_CODE __attribute__((target("avx2")))

namespace {

// Eight pixels of F over eight of B with per-lane weights W (each W in 0..256), as the SSE2
// form's MixPixels; fOdd is F shifted right by 8 in each 16-bit lane.
RASTER_AVX2_CODE inline __m256i MixPixels(__m256i f, __m256i fOdd, __m256i b, __m256i w) {
    const __m256i kEvenBytes = _mm256_set1_epi32(0x00FF00FF);
    const __m256i kOddBytes = _mm256_set1_epi32(static_cast<int>(0xFF00FF00));
    const __m256i bias = _mm256_set1_epi16(128);
    const __m256i fEven = _mm256_and_si256(f, kEvenBytes);
    const __m256i bEven = _mm256_and_si256(b, kEvenBytes);
    const __m256i bOdd = _mm256_srli_epi16(b, 8);
    __m256i even = _mm256_mullo_epi16(_mm256_sub_epi16(fEven, bEven), w);
    __m256i odd = _mm256_mullo_epi16(_mm256_sub_epi16(fOdd, bOdd), w);
    even = _mm256_add_epi16(_mm256_add_epi16(even, _mm256_slli_epi16(b, 8)), bias);
    odd = _mm256_add_epi16(_mm256_add_epi16(odd, _mm256_and_si256(b, kOddBytes)), bias);
    return _mm256_or_si256(_mm256_srli_epi16(even, 8), _mm256_and_si256(odd, kOddBytes));
}

// Each pixel's alpha in both 16-bit lanes of its cell: one byte shuffle (within each half of the
// register) puts byte 3 of the cell in bytes 0 and 2 and clears bytes 1 and 3.
RASTER_AVX2_CODE inline __m256i AlphaLanes(__m256i s) {
    const __m256i pick =
        _mm256_setr_epi8(3, -1, 3, -1, 7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1, 3, -1, 3, -1,
                         7, -1, 7, -1, 11, -1, 11, -1, 15, -1, 15, -1);
    return _mm256_shuffle_epi8(s, pick);
}

RASTER_AVX2_CODE inline __m256i Load(const TColor32* p) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

RASTER_AVX2_CODE inline void Store(TColor32* p, __m256i v) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v);
}

} // namespace

namespace Avx2Forms {

RASTER_AVX2_CODE void BlendRow(const TColor32* src, TColor32* dst, int count) {
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i opaqueAlpha = _mm256_set1_epi16(255);
    int i = 0;
    // count - i cannot overflow: i only grows while it stays at most count.
    for (; count - i >= 8; i += 8) {
        const __m256i s = Load(src + i);
        // Runs of clear or opaque pixels are common in pictures: skip them or copy them.
        if (_mm256_testz_si256(s, alphas)) [[unlikely]] {
            continue; // every alpha 0
        }
        if (_mm256_testc_si256(s, alphas)) [[unlikely]] {
            Store(dst + i, s); // every alpha 255
            continue;
        }
        const __m256i alpha = AlphaLanes(s);
        // Weight 256 for alpha 255 stores F itself; weight 0 gives the background exactly.
        const __m256i w = _mm256_sub_epi16(alpha, _mm256_cmpeq_epi16(alpha, opaqueAlpha));
        Store(dst + i, MixPixels(s, _mm256_srli_epi16(s, 8), Load(dst + i), w));
    }
    // The upper halves cleared before any SSE code runs, here and in the caller: the compiler
    // emits this only when it optimises, and SSE code after dirty upper halves runs many times
    // slower on some processors.
    _mm256_zeroupper();
    if (i < count) {
        Sse2Forms::BlendRow(src + i, dst + i, count - i);
    }
}

RASTER_AVX2_CODE void BlendRowMaster(const TColor32* src, TColor32* dst, int count,
                                     std::uint32_t m) {
    m = m > 255 ? 255 : m;
    const __m256i alphas = _mm256_set1_epi32(static_cast<int>(0xFF000000));
    const __m256i one = _mm256_set1_epi16(1);
    const __m256i master = _mm256_set1_epi16(static_cast<short>(m));
    int i = 0;
    for (; count - i >= 8; i += 8) {
        const __m256i s = Load(src + i);
        if (_mm256_testz_si256(s, alphas)) [[unlikely]] {
            continue; // eight clear pixels
        }
        // W = ((alpha + 1) x M) shr 8, exact in 16 bits; a weight of 0 gives the background back.
        const __m256i w =
            _mm256_srli_epi16(_mm256_mullo_epi16(_mm256_add_epi16(AlphaLanes(s), one), master), 8);
        Store(dst + i, MixPixels(s, _mm256_srli_epi16(s, 8), Load(dst + i), w));
    }
    _mm256_zeroupper(); // as in BlendRow
    if (i < count) {
        Sse2Forms::BlendRowMaster(src + i, dst + i, count - i, m);
    }
}

} // namespace Avx2Forms
