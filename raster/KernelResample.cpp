#include "raster/KernelResample.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "raster/Bitmap32.h"
#include "raster/CombinePixel.h"
#include "raster/Kernels.h"
#include "raster/LowLevel.h"
#include "raster/Resamplers.h"
#include "raster/Transfer.h"

using raster_detail::CombinePixel;

namespace {

// The largest footprint a cluster may have: a kernel wider than this (from form data) raises
// instead of building clusters without end.
constexpr double kMaxFootprint = double(1 << 24);
// The most cluster entries along one axis: per source and destination pixel, and at least.
constexpr double kEntriesPerPixel = 64;
constexpr double kEntriesFloor = double(1 << 16);

int Clamp(std::int64_t v, int lo, int hi) noexcept {
    return static_cast<int>(std::min<std::int64_t>(std::max<std::int64_t>(v, lo), hi));
}

} // namespace

TMappingTable BuildWeightClusters(int dstLo, int dstHi, int clipLo, int clipHi, int srcLo,
                                  int srcHi, TCustomKernel& kernel) {
    const std::int64_t srcLen = Span(srcLo, srcHi);
    if (srcLen <= 0 || clipHi <= clipLo)
        return {};
    TMappingTable table(static_cast<std::size_t>(clipHi - clipLo));
    if (srcLen == 1) {
        for (TCluster& c : table)
            c.push_back({srcLo, 256});
        return table;
    }
    const float scale = static_cast<float>(double(Span(dstLo, dstHi)) / double(srcLen));
    const double fw = kernel.GetWidth();
    const double reach = scale >= 1.0f ? fw : fw / scale;
    if (!(reach * 2 + 2 < kMaxFootprint))
        throw EBitmapException("Resampling kernel too wide");
    // The clusters' entries are the resample's work along this axis: held to a small multiple
    // of the pixels it reads and writes, so that no kernel width makes one resample take
    // minutes.
    const double entries = double(clipHi - clipLo) * (reach * 2 + 2);
    if (entries > kEntriesPerPixel * double(srcLen + (clipHi - clipLo)) + kEntriesFloor)
        throw EBitmapException("Resampling kernel too wide");
    for (int i = 0; i < clipHi - clipLo; ++i) {
        TCluster& cluster = table[static_cast<std::size_t>(i)];
        const double center = (double(i) + clipLo - dstLo + 0.5) / double(scale) + srcLo - 0.5;
        const auto first = static_cast<std::int64_t>(std::floor(center - reach));
        const auto last = static_cast<std::int64_t>(std::ceil(center + reach));
        int sum = 0;
        for (std::int64_t j = first; j <= last; ++j) {
            const double d = center - double(j);
            const int w =
                scale >= 1.0f
                    ? RoundToInt(double(kernel.Filter(static_cast<float>(d))) * 256)
                    : RoundToInt(double(scale) *
                               double(kernel.Filter(static_cast<float>(d * scale))) * 256);
            if (w == 0)
                continue;
            cluster.push_back({Clamp(j, srcLo, srcHi - 1), w});
            sum += w;
        }
        if (cluster.empty()) {
            // Every weight rounded to nothing: the pixel under the centre, whole.
            cluster.push_back({Clamp(std::llround(center), srcLo, srcHi - 1), 256});
            continue;
        }
        if (sum != 256)
            cluster[(cluster.size() - 1) / 2].Weight -= sum - 256;
    }
    return table;
}

void KernelResample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip, TBitmap32* src,
                    const TRect& srcRect, TCustomKernel& kernel, TDrawMode combineOp,
                    const TPixelCombineEvent& combineCallBack) {
    if (combineOp == dmCustom && !combineCallBack)
        combineOp = dmOpaque;
    if (combineOp == dmBlend && src->MasterAlpha() == 0)
        return;
    TRect clip;
    if (!CutTransferClip(clip, dstClip, dst, dstRect))
        return;
    const TMappingTable horz = BuildWeightClusters(dstRect.Left, dstRect.Right, clip.Left,
                                                   clip.Right, srcRect.Left, srcRect.Right, kernel);
    const TMappingTable vert = BuildWeightClusters(
        dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom, srcRect.Top, srcRect.Bottom, kernel);
    if (horz.empty() || vert.empty())
        return;
    int colLo = INT_MAX, colHi = INT_MIN;
    for (const TCluster& c : horz)
        for (const TClusterEntry& e : c) {
            colLo = std::min(colLo, e.Pos);
            colHi = std::max(colHi, e.Pos);
        }
    const int used = colHi - colLo + 1;
    std::vector<std::int32_t> sums(static_cast<std::size_t>(used) * 4);
    const bool rangeCheck = kernel.RangeCheck();
    auto channel = [rangeCheck](std::int32_t v) -> std::uint32_t {
        if (rangeCheck)
            return static_cast<std::uint32_t>(std::clamp<std::int32_t>(v, 0, 0xFF0000)) >> 16;
        return (static_cast<std::uint32_t>(v) >> 16) & 0xFF;
    };
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TCluster& vc = vert[static_cast<std::size_t>(y - clip.Top)];
        std::fill(sums.begin(), sums.end(), 0);
        for (const TClusterEntry& e : vc) {
            const TColor32* row = src->PixelAddress(colLo, e.Pos);
            std::int32_t* s = sums.data();
            for (int c = 0; c < used; ++c, s += 4) {
                const TColor32 p = row[c];
                s[0] += e.Weight * static_cast<std::int32_t>(p >> 24);
                s[1] += e.Weight * static_cast<std::int32_t>((p >> 16) & 0xFF);
                s[2] += e.Weight * static_cast<std::int32_t>((p >> 8) & 0xFF);
                s[3] += e.Weight * static_cast<std::int32_t>(p & 0xFF);
            }
        }
        TColor32* out = dst->PixelAddress(clip.Left, y);
        for (int x = clip.Left; x < clip.Right; ++x, ++out) {
            std::int32_t a = 0, r = 0, g = 0, b = 0;
            for (const TClusterEntry& e : horz[static_cast<std::size_t>(x - clip.Left)]) {
                const std::int32_t* s = &sums[static_cast<std::size_t>(e.Pos - colLo) * 4];
                a += e.Weight * s[0];
                r += e.Weight * s[1];
                g += e.Weight * s[2];
                b += e.Weight * s[3];
            }
            const TColor32 c = channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
            CombinePixel(c, *out, src, combineOp, combineCallBack);
        }
    }
    EndMMX();
}
