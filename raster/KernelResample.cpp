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

namespace {

// The extent of the source positions the clusters read.
void PositionRange(const TMappingTable& table, int& lo, int& hi) noexcept {
    lo = INT_MAX;
    hi = INT_MIN;
    for (const TCluster& c : table)
        for (const TClusterEntry& e : c) {
            lo = std::min(lo, e.Pos);
            hi = std::max(hi, e.Pos);
        }
}

std::int64_t Taps(const TMappingTable& table) noexcept {
    std::int64_t n = 0;
    for (const TCluster& c : table)
        n += static_cast<std::int64_t>(c.size());
    return n;
}

// Adds weight times each channel of count pixels to sums, four per pixel.
void Accumulate(std::int32_t* sums, const TColor32* row, int count, std::int32_t weight) noexcept {
    for (int c = 0; c < count; ++c, sums += 4) {
        const TColor32 p = row[c];
        sums[0] += weight * static_cast<std::int32_t>(p >> 24);
        sums[1] += weight * static_cast<std::int32_t>((p >> 16) & 0xFF);
        sums[2] += weight * static_cast<std::int32_t>((p >> 8) & 0xFF);
        sums[3] += weight * static_cast<std::int32_t>(p & 0xFF);
    }
}

thread_local std::int64_t tLastWork = 0;

} // namespace

std::int64_t LastKernelResampleWork() noexcept {
    return tLastWork;
}

void KernelResample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip, TBitmap32* src,
                    const TRect& srcRect, TCustomKernel& kernel, TDrawMode combineOp,
                    const TPixelCombineEvent& combineCallBack) {
    tLastWork = 0;
    // Counted in a local and published once: the count is thread-local, which costs a call per
    // access where threads' data is emulated (the Windows builds).
    std::int64_t work = 0;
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
    int colLo = 0, colHi = 0, rowLo = 0, rowHi = 0;
    PositionRange(horz, colLo, colHi);
    PositionRange(vert, rowLo, rowHi);
    const int used = colHi - colLo + 1;
    const int clipWidth = clip.Right - clip.Left;
    // The source pixels as the resample reads them: the bitmap's own, or, where the destination
    // is the same bitmap and its clip meets the rows and columns read, a copy of those rows made
    // first, so that neither pass reads a pixel the other has written.
    const TColor32* sourceBits = src->Bits();
    int sourceTop = 0;
    std::vector<TColor32> sourceCopy;
    if (src == dst && clip.Left <= colHi && colLo < clip.Right && clip.Top <= rowHi &&
        rowLo < clip.Bottom) {
        const std::size_t width = static_cast<std::size_t>(src->Width());
        sourceCopy.assign(src->PixelAddress(0, rowLo),
                          src->PixelAddress(0, rowLo) +
                              width * static_cast<std::size_t>(rowHi - rowLo + 1));
        sourceBits = sourceCopy.data();
        sourceTop = rowLo;
    }
    auto sourceAt = [&](int x, int y) {
        return sourceBits + static_cast<std::size_t>(y - sourceTop) *
                                static_cast<std::size_t>(src->Width()) +
               x;
    };
    const bool rangeCheck = kernel.RangeCheck();
    auto channel = [rangeCheck](std::int32_t v) -> std::uint32_t {
        if (rangeCheck)
            return static_cast<std::uint32_t>(std::clamp<std::int32_t>(v, 0, 0xFF0000)) >> 16;
        return (static_cast<std::uint32_t>(v) >> 16) & 0xFF;
    };
    auto put = [&](TColor32* out, std::int32_t a, std::int32_t r, std::int32_t g,
                   std::int32_t b) {
        const TColor32 c = channel(a) << 24 | channel(r) << 16 | channel(g) << 8 | channel(b);
        CombinePixel(c, *out, src, combineOp, combineCallBack);
    };
    // The sums are exact integers either way, so the order of the passes changes no pixel, only
    // the work: columns first reads every used source column once per destination row's taps,
    // rows first every used source row once per destination column's taps. A strip made a column
    // (or the reverse) costs thousands of times more one way than the other.
    const std::int64_t hTaps = Taps(horz), vTaps = Taps(vert);
    const std::int64_t clipHeight = clip.Bottom - clip.Top;
    const std::int64_t columnsFirst = vTaps * used + hTaps * clipHeight;
    const std::int64_t rowsFirst = std::int64_t{rowHi - rowLo + 1} * hTaps + vTaps * clipWidth;
    if (columnsFirst <= rowsFirst) {
        std::vector<std::int32_t> sums(static_cast<std::size_t>(used) * 4);
        for (int y = clip.Top; y < clip.Bottom; ++y) {
            std::fill(sums.begin(), sums.end(), 0);
            for (const TClusterEntry& e : vert[static_cast<std::size_t>(y - clip.Top)]) {
                Accumulate(sums.data(), sourceAt(colLo, e.Pos), used, e.Weight);
                work += used;
            }
            TColor32* out = dst->PixelAddress(clip.Left, y);
            for (int x = clip.Left; x < clip.Right; ++x, ++out) {
                std::int32_t a = 0, r = 0, g = 0, b = 0;
                const TCluster& hc = horz[static_cast<std::size_t>(x - clip.Left)];
                work += static_cast<std::int64_t>(hc.size());
                for (const TClusterEntry& e : hc) {
                    const std::int32_t* s = &sums[static_cast<std::size_t>(e.Pos - colLo) * 4];
                    a += e.Weight * s[0];
                    r += e.Weight * s[1];
                    g += e.Weight * s[2];
                    b += e.Weight * s[3];
                }
                put(out, a, r, g, b);
            }
        }
        EndMMX();
        tLastWork = work;
        return;
    }
    // Rows first: each source row the vertical clusters read, filtered across once, kept while
    // the clusters still reach it.
    std::vector<std::vector<std::int32_t>> rows(static_cast<std::size_t>(rowHi - rowLo + 1));
    auto filtered = [&](int pos) -> const std::int32_t* {
        std::vector<std::int32_t>& row = rows[static_cast<std::size_t>(pos - rowLo)];
        if (row.empty()) {
            row.assign(static_cast<std::size_t>(clipWidth) * 4, 0);
            const TColor32* pixels = sourceAt(0, pos);
            for (int x = 0; x < clipWidth; ++x) {
                const TCluster& hc = horz[static_cast<std::size_t>(x)];
                work += static_cast<std::int64_t>(hc.size());
                for (const TClusterEntry& e : hc)
                    Accumulate(&row[static_cast<std::size_t>(x) * 4], pixels + e.Pos, 1,
                               e.Weight);
            }
        }
        return row.data();
    };
    std::vector<const std::int32_t*> taps;
    int freed = rowLo;
    for (int y = clip.Top; y < clip.Bottom; ++y) {
        const TCluster& vc = vert[static_cast<std::size_t>(y - clip.Top)];
        taps.clear();
        for (const TClusterEntry& e : vc)
            taps.push_back(filtered(e.Pos));
        TColor32* out = dst->PixelAddress(clip.Left, y);
        work += static_cast<std::int64_t>(vc.size()) * clipWidth;
        for (int x = 0; x < clipWidth; ++x) {
            std::int32_t a = 0, r = 0, g = 0, b = 0;
            for (std::size_t t = 0; t < vc.size(); ++t) {
                const std::int32_t* s = taps[t] + static_cast<std::size_t>(x) * 4;
                const std::int32_t w = vc[t].Weight;
                a += w * s[0];
                r += w * s[1];
                g += w * s[2];
                b += w * s[3];
            }
            put(out + x, a, r, g, b);
        }
        // Rows above the next cluster's reach are not read again (clusters move down the source
        // as y moves down; a row wanted again after all is filtered afresh).
        if (y + 1 < clip.Bottom) {
            int next = INT_MAX;
            for (const TClusterEntry& e : vert[static_cast<std::size_t>(y + 1 - clip.Top)])
                next = std::min(next, e.Pos);
            for (; freed < next && freed <= rowHi; ++freed)
                std::vector<std::int32_t>().swap(rows[static_cast<std::size_t>(freed - rowLo)]);
        }
    }
    EndMMX();
    tLastWork = work;
}
