// The merge rows, eight pixels per step in two SSE2 registers of four, with exactly the results
// of the table-driven merge (MmxForms::MergeRow and MergeRowMaster, over the MMX blend); a row's
// tail of fewer than eight goes to the table-driven form itself.
//
// The products work on 16-bit lanes, two channels per 32-bit pixel lane: blue and red of the four
// pixels in one register, green (beside a lane that is computed and thrown away) in another, each
// pixel's alphas repeated in both halves of its lane. The table reads become arithmetic:
//  - MulTable[J][I] = Round(I x J / 255) is (t x 257) shr 16 with t = I x J + 128, which holds for
//    every sum up to 255 x 255, not only for products (no such sum divided by 255 is a tie, 255
//    being odd);
//  - so Bm + MulTable[Fa][|f - Bm|] with the sign of f - Bm put back is Round((Fa x f +
//    (255 - Fa) x Bm) / 255): Bm is whole and the rounding has no ties, so it moves out;
//  - DivTable[Ra][X] = Round(X x 255 / Ra) with ties to even, for X <= Ra: see DividedRounded.
// Pixels with a clear alpha on either side or an opaque background are the scalar merge's special
// cases: a block computes all eight pixels and then puts the scalar merge's result in those.
#include <emmintrin.h>

#include <cstring>

#include "raster/BlendForms.h"
#include "raster/BlendMath.h"
#include "raster/BlendTables.h"
#include "raster/NearestRounding.h"

namespace {

// Round(a x b / 255) per 16-bit lane (or per 32-bit lane holding 0..255), a and b in 0..255.
inline __m128i MulDiv255(__m128i a, __m128i b) {
    const __m128i t = _mm_add_epi16(_mm_mullo_epi16(a, b), _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Round((a x b + c x d) / 255) per 16-bit lane, the sum of products at most 255 x 255.
inline __m128i MulAddDiv255(__m128i a, __m128i b, __m128i c, __m128i d) {
    const __m128i t = _mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, b), _mm_mullo_epi16(c, d)),
                                    _mm_set1_epi16(128));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(257));
}

// Round(X x 255 / Ra) with ties to even per 32-bit lane, plus kSnap, from w ~ 255 / Ra (one
// correctly rounded division) and 0 <= X <= Ra <= 255; the rounding mode is the nearest.
// X x w lies within 4e-5 of the true quotient. Adding kSnap rounds it to a multiple of 2^-9 (the
// spacing of floats between 2^14 and 2^15): a tie k + 0.5 is such a multiple and the error is far
// below half the spacing, so a tie comes out exactly; any other quotient lies at least 1 / 510
// (more than the spacing) from a half, so it stays on its side. The conversion then rounds
// exactly as the table does.
constexpr float kSnap = 16384.0f;
inline __m128i DividedRounded(__m128i x, __m128 w) {
    return _mm_cvtps_epi32(_mm_add_ps(_mm_mul_ps(_mm_cvtepi32_ps(x), w), _mm_set1_ps(kSnap)));
}

// Green (bits 8-15) of four pixels, one per 32-bit lane.
inline __m128i GreenLanes(__m128i c) {
    return _mm_srli_epi32(_mm_slli_epi32(c, 16), 24);
}

// Alphas of eight pixels (c0, c1) as 16-bit lanes.
inline __m128i Alphas(__m128i c0, __m128i c1) {
    return _mm_packs_epi32(_mm_srli_epi32(c0, 24), _mm_srli_epi32(c1, 24));
}

// The merge of eight pixels, F (f0, f1) over B (b0, b1), right in the pixels whose alphas on
// both sides are within 1..254 (or F's is 255); the others are the scalar merge's special cases,
// and the bits of those come back in special (pixel k is bit 2k). fa holds F's alphas, one per
// 16-bit lane (F's own alpha bits are not read). The products of blue and red take two registers
// of four pixels each, green and the alphas one register of eight.
inline void MergeEight(__m128i f0, __m128i f1, __m128i fa, __m128i b0, __m128i b1, __m128i& out0,
                       __m128i& out1, int& special) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i ba = Alphas(b0, b1);
    const __m128i full = _mm_set1_epi16(255);
    // An opaque F needs no case of its own: its Ra is 255, the division by 255 / 255 = 1 is
    // exact, and the result is F, as the scalar merge gives.
    special = _mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi16(_mm_min_epi16(fa, ba), zero), _mm_cmpeq_epi16(ba, full)));

    // Each pixel's alphas in both halves of its 32-bit lane, for blue and red.
    const __m128i fAlpha0 = _mm_unpacklo_epi16(fa, fa);
    const __m128i fAlpha1 = _mm_unpackhi_epi16(fa, fa);
    const __m128i bAlpha0 = _mm_unpacklo_epi16(ba, ba);
    const __m128i bAlpha1 = _mm_unpackhi_epi16(ba, ba);
    const __m128i fGreen = _mm_packs_epi32(GreenLanes(f0), GreenLanes(f1));
    const __m128i bGreen = _mm_packs_epi32(GreenLanes(b0), GreenLanes(b1));

    const __m128i xBR0 = MulAddDiv255(fAlpha0, _mm_and_si128(f0, low), _mm_xor_si128(fAlpha0, low),
                                      MulDiv255(bAlpha0, _mm_and_si128(b0, low)));
    const __m128i xBR1 = MulAddDiv255(fAlpha1, _mm_and_si128(f1, low), _mm_xor_si128(fAlpha1, low),
                                      MulDiv255(bAlpha1, _mm_and_si128(b1, low)));
    const __m128i xG = MulAddDiv255(fa, fGreen, _mm_xor_si128(fa, full), MulDiv255(ba, bGreen));
    const __m128i ra = _mm_sub_epi16(_mm_add_epi16(fa, ba), MulDiv255(fa, ba));

    // A pixel of two clear alphas has Ra 0; its result is replaced, but it must not divide by 0.
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 scale = _mm_set1_ps(255.0f);
    const __m128i ra0 = _mm_unpacklo_epi16(ra, zero);
    const __m128i ra1 = _mm_unpackhi_epi16(ra, zero);
    const __m128 w0 = _mm_div_ps(scale, _mm_max_ps(_mm_cvtepi32_ps(ra0), one));
    const __m128 w1 = _mm_div_ps(scale, _mm_max_ps(_mm_cvtepi32_ps(ra1), one));
    const __m128i word = _mm_set1_epi32(0xFFFF);
    const __m128i blue0 = DividedRounded(_mm_and_si128(xBR0, word), w0);
    const __m128i red0 = DividedRounded(_mm_srli_epi32(xBR0, 16), w0);
    const __m128i green0 = DividedRounded(_mm_unpacklo_epi16(xG, zero), w0);
    const __m128i blue1 = DividedRounded(_mm_and_si128(xBR1, word), w1);
    const __m128i red1 = DividedRounded(_mm_srli_epi32(xBR1, 16), w1);
    const __m128i green1 = DividedRounded(_mm_unpackhi_epi16(xG, zero), w1);
    // Each channel carries kSnap: added up rather than or-ed, they all come off at once.
    const __m128i snaps = _mm_set1_epi32(static_cast<int>(kSnap) * 0x010101);
    const __m128i alpha0 = _mm_slli_epi32(ra0, 24);
    const __m128i alpha1 = _mm_slli_epi32(ra1, 24);
    out0 = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(blue0, _mm_slli_epi32(red0, 16)),
                                       _mm_add_epi32(_mm_slli_epi32(green0, 8), alpha0)),
                         snaps);
    out1 = _mm_sub_epi32(_mm_add_epi32(_mm_add_epi32(blue1, _mm_slli_epi32(red1, 16)),
                                       _mm_add_epi32(_mm_slli_epi32(green1, 8), alpha1)),
                         snaps);
    special &= 0x5555;
}

// Stores eight merged pixels at dst, the special ones (bit 2k for pixel k) through the scalar
// merge Scalar(f, b) of the source and the destination as they were.
template <typename Scalar>
inline void StoreEight(TColor32* dst, const TColor32* src, __m128i out0, __m128i out1, int special,
                       Scalar scalar) {
    if (special == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out0);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4), out1);
        return;
    }
    alignas(16) TColor32 cells[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(cells), out0);
    _mm_store_si128(reinterpret_cast<__m128i*>(cells + 4), out1);
    for (int k = 0; k < 8; ++k) {
        if (special & (1 << (2 * k))) {
            cells[k] = scalar(src[k], dst[k]);
        }
    }
    std::memcpy(dst, cells, sizeof cells);
}

// The eight-pixel blocks of a row, F's alphas from alphasOf(f0, f1), the special pixels through
// scalar(f, b); returns how many pixels it merged (the rest is the row's tail).
template <typename AlphasOf, typename Scalar>
int MergeBlocks(const TColor32* src, TColor32* dst, int count, AlphasOf alphasOf, Scalar scalar) {
    if (count < 8) {
        return 0;
    }
    const NearestRounding rounding;
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const __m128i f0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i f1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i + 4));
        const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i + 4));
        __m128i out0, out1;
        int special;
        MergeEight(f0, f1, alphasOf(f0, f1), b0, b1, out0, out1, special);
        StoreEight(dst + i, src + i, out0, out1, special, scalar);
    }
    return i;
}

} // namespace

namespace Sse2Forms {

void MergeRow(const TColor32* src, TColor32* dst, int count) {
    const int i = MergeBlocks(
        src, dst, count, [](__m128i f0, __m128i f1) { return Alphas(f0, f1); },
        [](TColor32 f, TColor32 b) { return MmxForms::MergeColors(f, b); });
    if (i < count) {
        MmxForms::MergeRow(src + i, dst + i, count - i);
    }
}

void MergeRowMaster(const TColor32* src, TColor32* dst, int count, std::uint32_t m) {
    const __m128i master = _mm_set1_epi16(static_cast<short>(BlendMath::Weight(m)));
    // F's alpha becomes MulTable[M][alpha] before the merge.
    const auto scaledAlphas = [master](__m128i f0, __m128i f1) {
        return MulDiv255(master, Alphas(f0, f1));
    };
    const int i = MergeBlocks(src, dst, count, scaledAlphas, [m](TColor32 f, TColor32 b) {
        return MmxForms::MergeColorsMaster(f, b, m);
    });
    if (i < count) {
        MmxForms::MergeRowMaster(src + i, dst + i, count - i, m);
    }
}

} // namespace Sse2Forms
