/*
 * Bilinear magnification of a source rectangle into a destination rectangle. LinearMap turns each
 * clipped destination column and row into a source index and an 8-bit weight for that index; the
 * pixel at index + 1 gets 256 minus that weight. StretchLinear then takes one of two routes,
 * chosen by the interpolator BindTransferFunctions installed. The vector route interpolates each
 * needed source row across once into a cache and mixes pairs of cached rows. The plain route calls
 * LinearInterpolator on a 2x2 block for every pixel. Both routes pass each result to CombinePixel
 * unless the mode is opaque.
 */
#include "raster/KernelResample.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "raster/CombinePixel.h"
#include "raster/LinearRows.h"
#include "raster/LowLevel.h"
#include "raster/Transfer.h"

using raster_detail::CombinePixel;

// Bilinear magnification: the point interpolators and the separable rows over whole rectangles.

TLinearInterpolator LinearInterpolator = &LinearInterpolatorVector;

namespace {

// A linear map entry: the source coordinate and the weight in both halves.
struct TLinearEntry {
    // Left source index of the pair; the right one is Pos + 1.
    int Pos;
    // The same 8-bit weight sits in the low and the high 16 bits, so >> 16 yields it. It weighs
    // the pixel at Pos.
    std::uint32_t Weight;
};

// The columns' weights for the row forms (one half of each).
std::vector<TLinearColumn> RowColumns(const std::vector<TLinearEntry>& map) {
    // Keeps only the high half of each weight, the form InterpolateRow takes.
    std::vector<TLinearColumn> out(map.size());
    for (std::size_t i = 0; i < map.size(); ++i)
        out[i] = {map[i].Pos, map[i].Weight >> 16};
    return out;
}

// Maps the centre of each clipped destination index into source space at the ratio of the two
// spans. Example: source 0..2, destination 0..4, no clipping: s = 0.5. For i = 1, x = 0.5 * 1.5 -
// 0.5 = 0.25, so Pos is 0 and the weight is 256 - 64 = 192.
std::vector<TLinearEntry> LinearMap(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo,
                                    int srcHi, int srcSize) {
    const float s = static_cast<float>(double(Span(srcLo, srcHi)) / double(Span(dstLo, dstHi)));
    std::vector<TLinearEntry> map(static_cast<std::size_t>(clipHi - clipLo));
    for (int i = 0; i < clipHi - clipLo; ++i) {
        double x = double(s) * (double(i) + double(Span(dstLo, clipLo)) + 0.5) + srcLo - 0.5;
        // Clamped to the bitmap so the floor is never negative. In the example, i = 0 gives -0.25,
        // which becomes 0 with weight 256.
        x = std::clamp(x, 0.0, double(srcSize - 1));
        const double f = std::floor(x);
        const std::uint32_t w = static_cast<std::uint32_t>(256 - RoundToInt((x - f) * 256));
        map[static_cast<std::size_t>(i)] = {static_cast<int>(f), w + w * 65536u};
    }
    // Entries whose right pixel would be srcHi move one pixel left with weight 0, so they read
    // srcHi - 2 and srcHi - 1 and take all of srcHi - 1. In the example, i = 3 gives x = 1.25 and
    // Pos 1; it becomes Pos 0 with weight 0. The map rises with i, so the walk from the end stops
    // at the first entry that is not affected.
    for (auto it = map.rbegin(); it != map.rend() && it->Pos + 1 == srcHi; ++it) {
        it->Pos -= 1;
        it->Weight = 0;
    }
    return map;
}

} // namespace

TColor32 LinearInterpolatorPlain(std::uint32_t weightX, std::uint32_t weightY,
                                 const TColor32* upper, const TColor32* lower) {
    // A full weight of 256 is packed as 256 * 65537, which is at least 0x1000000, so it is capped
    // to 255 for MixColors. Smaller weights pass their high half.
    const std::uint32_t wx = weightX >= 0x1000000u ? 255u : weightX >> 16;
    const std::uint32_t wy = weightY >= 0x1000000u ? 255u : weightY >> 16;
    const TColor32 top = MixColors(upper[0], upper[1], wx);
    const TColor32 bottom = MixColors(lower[0], lower[1], wx);
    return MixColors(top, bottom, wy);
}

TColor32 LinearInterpolatorVector(std::uint32_t weightX, std::uint32_t weightY,
                                  const TColor32* upper, const TColor32* lower) {
    // Weights up to 256 go straight to LerpChannels, where 256 takes the first pixel entirely.
    const std::uint32_t wx = weightX >> 16, wy = weightY >> 16;
    return LerpChannels(LerpChannels(upper[0], upper[1], wx), LerpChannels(lower[0], lower[1], wx),
                        wy);
}

// The plain interpolator needs neither flag, the vector interpolator needs the first, and the
// vector rows need both.
void BindTransferFunctions(bool mmx, bool sse2) {
    LinearInterpolator = mmx ? &LinearInterpolatorVector : &LinearInterpolatorPlain;
    BindLinearRows(mmx && sse2);
}

void StretchLinear(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip, TBitmap32* src,
                   const TRect& srcRect, TDrawMode combineOp,
                   const TPixelCombineEvent& combineCallBack) {
    // A custom mode with no callback has nothing to call, so it falls back to opaque.
    if (combineOp == dmCustom && !combineCallBack)
        combineOp = dmOpaque;
    TRect clip;
    // Each axis needs a pair of pixels, so sources narrower or shorter than 2 are not drawn. An
    // empty clip is not drawn either.
    if (!CutTransferClip(clip, dstClip, dst, dstRect) || srcRect.Width() < 2 || srcRect.Height() < 2)
        return;
    // The whole bitmap: the edge rows and columns may read one pixel past srcRect.
    const TTransferSource read(src, dst, src->WholeRect());
    src = read.Bitmap();
    const auto columns = LinearMap(dstRect.Left, dstRect.Right, clip.Left, clip.Right, srcRect.Left,
                                   srcRect.Right, src->Width());
    const auto rows = LinearMap(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top,
                                srcRect.Bottom, src->Height());
    const int stride = src->Width();
    // The separable route runs only when the vector interpolator is bound; any other interpolator
    // uses the per-pixel loop below.
    if (LinearInterpolator == &LinearInterpolatorVector) {
        // The vector form is separable: each source row is interpolated across once, kept while
        // the rows below use it, and the pairs of such rows are mixed down.
        const std::size_t w = columns.size();
        const std::vector<TLinearColumn> across = RowColumns(columns);
        const int n = static_cast<int>(w);
        // Three rows of the clipped width: two cached interpolated source rows, and one for
        // results that still need combining.
        std::vector<TColor32> cache(w * 3);
        TColor32* upper = cache.data();
        TColor32* lower = upper + w;
        TColor32* mixed = lower + w;
        // INT_MIN marks a cache row that holds no source row yet.
        int upperRow = INT_MIN, lowerRow = INT_MIN;
        for (int y = clip.Top; y < clip.Bottom; ++y) {
            const TLinearEntry& row = rows[static_cast<std::size_t>(y - clip.Top)];
            // When the output steps down one source row, the old lower row becomes the upper one,
            // so only the new lower row is computed. Example: Pos 3 caches rows 3 and 4. At Pos 4
            // the swap leaves row 4 as the upper row, and row 5 is computed into the other buffer.
            if (row.Pos == lowerRow) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            }
            if (row.Pos != upperRow) {
                InterpolateRow(src->RowAddress(row.Pos), across.data(), n, upper);
                upperRow = row.Pos;
            }
            if (row.Pos + 1 != lowerRow) {
                InterpolateRow(src->RowAddress(row.Pos + 1), across.data(), n, lower);
                lowerRow = row.Pos + 1;
            }
            const std::uint32_t wy = row.Weight >> 16;
            TColor32* out = dst->PixelAddress(clip.Left, y);
            // Opaque results go straight into the destination; other modes are staged in the third
            // row and combined pixel by pixel.
            TColor32* into = combineOp == dmOpaque ? out : mixed;
            MixRows(upper, lower, wy, n, into);
            if (combineOp != dmOpaque)
                for (std::size_t x = 0; x < w; ++x)
                    CombinePixel(mixed[x], out[x], src, combineOp, combineCallBack);
        }
        EndMMX();
        return;
    }
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TLinearEntry& row = rows[static_cast<std::size_t>(y - clip.Top)];
        const TColor32* line = src->RowAddress(row.Pos);
        TColor32* out = dst->PixelAddress(clip.Left, y);
        for (const TLinearEntry& col : columns) {
            // p + stride is the pixel below p, the second row of the 2x2 block.
            const TColor32* p = line + col.Pos;
            CombinePixel(LinearInterpolator(col.Weight, row.Weight, p, p + stride), *out++, src,
                         combineOp, combineCallBack);
        }
    }
    EndMMX();
}
