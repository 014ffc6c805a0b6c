/*
 * Reduces a source rectangle into a destination rectangle by averaging, for each destination
 * pixel, the block of source pixels it covers, and combines each average by the draw mode.
 * DraftBounds turns the scale along one axis into block edges for the clipped destination range,
 * and DraftResample walks the clip row by row, passing each block to BlockAverage and the result
 * to CombinePixel. An enlargement along either axis is handed to the linear stretch, or to the
 * kernel resampler when the source is under two pixels wide or high.
 */
#include "raster/KernelResample.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "raster/CombinePixel.h"
#include "raster/LowLevel.h"
#include "raster/Transfer.h"

using raster_detail::CombinePixel;

// Reduction by block averages.

TColor32 BlockAverage(std::uint32_t width, std::uint32_t height, const TColor32* first,
                      std::intptr_t strideBytes) noexcept {
    // The truncated mean, exactly: a fixed-point reciprocal of the pixel count loses precision
    // as blocks grow (a white block of 4097 x 4097 came out black), and 32-bit sums overflow.
    const std::uint64_t n = std::uint64_t{width} * height;
    // An empty block has no mean and answers the colour 0.
    if (n == 0)
        return 0;
    std::uint64_t sa = 0, sr = 0, sg = 0, sb = 0;
    const auto* row = reinterpret_cast<const unsigned char*>(first);
    // strideBytes is in bytes and may differ from width x 4, so the row pointer advances through a
    // byte pointer.
    for (std::uint32_t y = 0; y < height; ++y, row += strideBytes) {
        const auto* p = reinterpret_cast<const TColor32*>(row);
        for (std::uint32_t x = 0; x < width; ++x) {
            sa += p[x] >> 24;
            sr += (p[x] >> 16) & 0xFF;
            sg += (p[x] >> 8) & 0xFF;
            sb += p[x] & 0xFF;
        }
    }
    // Each channel is the floor of its mean: a block of two pixels with red 10 and 11 gives red
    // 10.
    return static_cast<TColor32>(sa / n) << 24 | static_cast<TColor32>(sr / n) << 16 |
           static_cast<TColor32>(sg / n) << 8 | static_cast<TColor32>(sb / n);
}

namespace {

// The block boundaries of a draft reduction along one axis, relative to its first source
// coordinate, for clip coordinates [clipLo, clipHi); held inside the source range.
std::vector<int> DraftBounds(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo, int srcHi,
                             int& first) {
    // s is source pixels per destination pixel, held as a float: 10 source over 4 destination
    // gives 2.5.
    const float s = static_cast<float>(double(Span(srcLo, srcHi)) / double(Span(dstLo, dstHi)));
    // The clip may start inside the destination, so the first block starts where that offset maps
    // in the source, truncated.
    first = srcLo + static_cast<int>(std::trunc(double(Span(dstLo, clipLo)) * double(s)));
    // Edges from the third on come from k x s in 16.16 fixed point, truncated by the shift. With s
    // = 2.5 the step is 163840 and the edges are 0, 2, 5, 7 and 10.
    const auto step = static_cast<std::int64_t>(std::trunc(double(s) * 65536));
    std::vector<int> b(static_cast<std::size_t>(clipHi - clipLo) + 1);
    const int room = srcHi - first;
    for (std::size_t k = 0; k < b.size(); ++k) {
        std::int64_t v = k == 0   ? 0
                         : k == 1 ? static_cast<std::int64_t>(std::trunc(double(s)))
                                  : (std::int64_t(k) * step) >> 16;
        // No edge passes the end of the source, so the last blocks may come out narrower or empty.
        b[k] = static_cast<int>(std::min<std::int64_t>(v, room));
    }
    return b;
}

} // namespace

void DraftResample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip, TBitmap32* src,
                   const TRect& srcRect, TCustomKernel& linearKernel, TDrawMode combineOp,
                   const TPixelCombineEvent& combineCallBack) {
    const int sw = srcRect.Width(), sh = srcRect.Height();
    // An enlargement along either axis has blocks of less than one pixel, so it goes to
    // interpolation instead.
    if (sw < Span(dstRect.Left, dstRect.Right) || sh < Span(dstRect.Top, dstRect.Bottom)) {
        if (sw < 2 || sh < 2)
            KernelResample(dst, dstRect, dstClip, src, srcRect, linearKernel, combineOp,
                           combineCallBack);
        else
            StretchLinear(dst, dstRect, dstClip, src, srcRect, combineOp, combineCallBack);
        return;
    }
    // A custom mode without a handler draws opaque.
    if (combineOp == dmCustom && !combineCallBack)
        combineOp = dmOpaque;
    if (combineOp == dmBlend && src->MasterAlpha() == 0)
        return;
    TRect clip;
    if (!CutTransferClip(clip, dstClip, dst, dstRect) || sw <= 0 || sh <= 0)
        return;
    // Pixels are read from the bitmap that read answers, not from src as passed.
    const TTransferSource read(src, dst, src->WholeRect());
    src = read.Bitmap();
    int firstX = 0, firstY = 0;
    const std::vector<int> bx = DraftBounds(dstRect.Left, dstRect.Right, clip.Left, clip.Right,
                                            srcRect.Left, srcRect.Right, firstX);
    const std::vector<int> by = DraftBounds(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom,
                                            srcRect.Top, srcRect.Bottom, firstY);
    // Bytes from one source row to the next, as BlockAverage takes it.
    const std::intptr_t stride = std::intptr_t{src->Width()} * 4;
    for (int j = 0; j < clip.Height(); ++j) {
        const int y0 = by[static_cast<std::size_t>(j)], y1 = by[static_cast<std::size_t>(j) + 1];
        TColor32* out = dst->PixelAddress(clip.Left, clip.Top + j);
        for (int i = 0; i < clip.Width(); ++i, ++out) {
            const int x0 = bx[static_cast<std::size_t>(i)],
                      x1 = bx[static_cast<std::size_t>(i) + 1];
            // A block cut away by the edge of the source takes the last source pixel.
            const int bw = std::max(x1 - x0, 1), bh = std::max(y1 - y0, 1);
            // Clamping the start keeps a block of at least one pixel inside the source rectangle.
            const int px = std::min(firstX + x0, srcRect.Right - bw);
            const int py = std::min(firstY + y0, srcRect.Bottom - bh);
            const TColor32 c =
                BlockAverage(static_cast<std::uint32_t>(bw), static_cast<std::uint32_t>(bh),
                             src->PixelAddress(px, py), stride);
            CombinePixel(c, *out, src, combineOp, combineCallBack);
        }
    }
    EndMMX();
}
