#include "raster/Resamplers.h"

#include <algorithm>
#include <cmath>

#include "framework/core/TypInfo.h"
#include "raster/KernelResample.h"
#include "raster/Kernels.h"
#include "raster/LowLevel.h"

namespace {

const char* const kKernelModeNames[] = {"kmDynamic", "kmTableNearest", "kmTableLinear"};

} // namespace

const TEnumType kKernelModeType(kKernelModeNames);

namespace {
// The most weights a point-sampling table may hold (1 GB of them).
constexpr std::int64_t kMaxTableWeights = std::int64_t{1} << 28;
} // namespace

TKernelResampler::TKernelResampler(TBitmap32* bitmap)
    : TBitmap32Resampler(bitmap), kernel_(new TBoxKernel()) {}

TKernelResampler::~TKernelResampler() {
    kernel_->Free();
}

const TPropList& TKernelResampler::PublishedProperties() {
    static const TPropList list =
        TPropList(TInherited::PublishedProperties())
            .String("KernelClassName", &TKernelResampler::KernelClassName,
                    &TKernelResampler::SetKernelClassName)
            .Class("Kernel", &TKernelResampler::KernelObject, &TKernelResampler::SetKernelObject)
            .Enum("KernelMode", kKernelModeType, &TKernelResampler::KernelMode,
                  &TKernelResampler::SetKernelMode)
            .Default(kmDynamic)
            .Integer("TableSize", &TKernelResampler::TableSize, &TKernelResampler::SetTableSize)
            .Default(32);
    return list;
}

TObject* TKernelResampler::KernelObject() const noexcept {
    return kernel_;
}

void TKernelResampler::SetKernelObject(TObject* kernel) {
    SetKernel(dynamic_cast<TCustomKernel*>(kernel));
}

void TKernelResampler::SetKernel(TCustomKernel* kernel) {
    TCallScope call;
    if (kernel == nullptr || kernel == kernel_)
        return;
    TCustomKernel* old = kernel_;
    kernel_ = kernel;
    old->Free();
    Changed();
}

std::string TKernelResampler::KernelClassName() const {
    return kernel_->ClassName();
}

void TKernelResampler::SetKernelClassName(const std::string& name) {
    TCallScope call;
    if (name.empty() || name == KernelClassName())
        return;
    const TClass cls = KernelRegistry().Find(name);
    if (cls == nullptr)
        return;
    TCustomKernel* made = TCustomKernelClass(cls).Create();
    TCustomKernel* old = kernel_;
    kernel_ = made;
    old->Free();
    Changed();
}

void TKernelResampler::SetKernelMode(TKernelMode mode) {
    if (mode != kernelMode_) {
        kernelMode_ = mode;
        Changed();
    }
}

void TKernelResampler::SetTableSize(int size) {
    if (size < 2)
        size = 2;
    // The sampling's table holds (2r + 1) x (size + 1) weights; a size that would overflow it
    // (from a form, say) is refused here, where it is set.
    const double radius = std::ceil(double(kernel_->GetWidth()));
    if ((2 * radius + 1) * (double(size) + 1) > double(kMaxTableWeights))
        throw EBitmapException("Kernel table size too large");
    if (size != tableSize_) {
        tableSize_ = size;
        Changed();
    }
}

void TKernelResampler::Changed() {
    // Every writer tells of its change here: what PrepareSampling computed may be stale.
    prepared_ = false;
    TBitmap32Resampler::Changed();
}

double TKernelResampler::Width() {
    return kernel_->GetWidth();
}

void TKernelResampler::Resample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip,
                                TBitmap32* src, const TRect& srcRect, TDrawMode combineOp,
                                const TPixelCombineEvent& combineCallBack) {
    KernelResample(dst, dstRect, dstClip, src, srcRect, *kernel_, combineOp, combineCallBack);
}

// The point sampling: weights per axis, from the kernel or from its table.

void TKernelResampler::PrepareSampling() {
    const double width = std::ceil(double(kernel_->GetWidth()));
    // The footprint of a point: a kernel too wide for one (from form data) is refused here.
    if (!(width >= 0 && width < 4096))
        throw EBitmapException("Resampling kernel too wide");
    radius_ = static_cast<int>(width);
    const int n = 2 * radius_ + 1;
    columnWeights_.assign(static_cast<std::size_t>(n), 0);
    rowWeights_.assign(static_cast<std::size_t>(n), 0);
    table_.clear();
    if (kernelMode_ != kmDynamic) {
        const int rows = tableSize_ + 1;
        // The table size was checked against the kernel of its day; the kernel may have grown
        // since, so the product is checked again where it is allocated.
        if (std::int64_t{rows} * n > kMaxTableWeights)
            throw EBitmapException("Kernel table size too large");
        table_.assign(static_cast<std::size_t>(rows) * static_cast<std::size_t>(n), 0);
        for (int i = 0; i < rows; ++i) {
            int* row = &table_[static_cast<std::size_t>(i) * static_cast<std::size_t>(n)];
            int sum = 0;
            for (int j = -radius_; j <= radius_; ++j) {
                const float at = static_cast<float>(j + double(i) / (tableSize_ - 1));
                row[j + radius_] = RoundToInt(double(kernel_->Filter(at)) * 256);
                sum += row[j + radius_];
            }
            row[radius_] += 256 - sum;
        }
    }
    prepared_ = true;
    preparedKernelChanges_ = kernel_->Changes();
}

void TKernelResampler::FinalizeSampling() {
    std::vector<int>().swap(table_);
    std::vector<int>().swap(columnWeights_);
    std::vector<int>().swap(rowWeights_);
    std::vector<TTap>().swap(columnTaps_);
    std::vector<TTap>().swap(rowTaps_);
    std::vector<int>().swap(tapOfPixel_);
    prepared_ = false;
}

void TKernelResampler::AxisTaps(const int* weights, int c, int lo, int hi,
                                std::vector<TTap>& taps) {
    taps.clear();
    const bool wrap = pixelAccessMode_ == pamWrap;
    const TWrapProc wrapProc = WrapProcs[bitmap_->WrapMode()];
    if (wrap && tapOfPixel_.size() < static_cast<std::size_t>(hi - lo))
        tapOfPixel_.assign(static_cast<std::size_t>(hi - lo), -1);
    for (int i = -radius_; i <= radius_; ++i) {
        const int w = weights[i + radius_];
        if (w == 0)
            continue;
        int p = c + i;
        if (pixelAccessMode_ == pamSafe && (p < lo || p >= hi))
            continue;
        if (wrap) {
            p = wrapProc(p, lo, hi - 1);
            int& tap = tapOfPixel_[static_cast<std::size_t>(p - lo)];
            if (tap >= 0) {
                taps[static_cast<std::size_t>(tap)].Weight += w;
                continue;
            }
            tap = static_cast<int>(taps.size());
        }
        taps.push_back({p, w});
    }
    if (wrap)
        for (const TTap& t : taps)
            tapOfPixel_[static_cast<std::size_t>(t.Pos - lo)] = -1;
}

void TKernelResampler::AxisWeights(double d, int* out) {
    const int n = 2 * radius_ + 1;
    int sum = 0;
    for (int i = -radius_; i <= radius_; ++i) {
        int w = 0;
        switch (kernelMode_) {
        case kmDynamic:
            w = RoundToInt(double(kernel_->Filter(static_cast<float>(i + d))) * 256);
            break;
        case kmTableNearest: {
            const int row = static_cast<int>(std::nearbyint(d * (tableSize_ - 1)));
            w = table_[static_cast<std::size_t>(std::clamp(row, 0, tableSize_)) * n +
                       (i + radius_)];
            break;
        }
        case kmTableLinear: {
            const auto pos =
                static_cast<std::int64_t>(std::nearbyint(d * (tableSize_ - 1) * 65536));
            const int row =
                static_cast<int>(std::clamp<std::int64_t>(pos >> 16, 0, tableSize_ - 1));
            const int a = table_[static_cast<std::size_t>(row) * n + (i + radius_)];
            const int b = table_[static_cast<std::size_t>(row + 1) * n + (i + radius_)];
            w = a + static_cast<int>(((pos & 0xFFFF) * (b - a) + 0x7FFF) >> 16);
            break;
        }
        }
        out[i + radius_] = w;
        sum += w;
    }
    out[radius_] += 256 - sum;
}

TColor32 TKernelResampler::GetSampleFloat(double x, double y) {
    if (bitmap_ == nullptr)
        throw EBitmapException("Resampler bitmap is nil");
    if (!prepared_ || preparedKernelChanges_ != kernel_->Changes())
        PrepareSampling();
    sampledPixels_ = 0;
    const TColor32 outer = bitmap_->OuterColor();
    // Far outside any bitmap the footprint cannot meet it: the outer colour, as for pamSafe.
    if (!(std::fabs(x) < 1e9 && std::fabs(y) < 1e9))
        return outer;
    const double fx = std::ceil(x), fy = std::ceil(y);
    const int cx = static_cast<int>(fx), cy = static_cast<int>(fy);
    // The bitmap's clip as it is now: the bitmap may have been resized or clipped since the
    // preparation, and the copy taken then could reach past its pixels.
    const TRect clip = bitmap_->ClipRect();
    if (pixelAccessMode_ == pamSafe &&
        (cx < clip.Left || cx >= clip.Right || cy < clip.Top || cy >= clip.Bottom))
        return outer;
    if (pixelAccessMode_ == pamWrap && RectIsEmpty(clip))
        return outer;
    AxisWeights(fx - x, columnWeights_.data());
    AxisWeights(fy - y, rowWeights_.data());
    AxisTaps(columnWeights_.data(), cx, clip.Left, clip.Right, columnTaps_);
    AxisTaps(rowWeights_.data(), cy, clip.Top, clip.Bottom, rowTaps_);
    // The sums of the products are those of every tap of the footprint: a tap that wrapped onto
    // another pixel added its weight to that pixel's, and the sums are exact integers.
    std::int64_t sums[4] = {0x8000, 0x8000, 0x8000, 0x8000};
    std::size_t reads = 0;
    for (const TTap& row : rowTaps_) {
        for (const TTap& column : columnTaps_) {
            const std::int64_t w = std::int64_t{column.Weight} * row.Weight;
            const TColor32 p = bitmap_->Pixel(column.Pos, row.Pos);
            ++reads;
            for (int k = 0; k < 4; ++k)
                sums[k] += w * ((p >> (8 * k)) & 0xFF);
        }
    }
    sampledPixels_ = reads;
    TColor32 c = 0;
    for (int k = 0; k < 4; ++k)
        c |= static_cast<TColor32>(std::clamp<std::int64_t>(sums[k] >> 16, 0, 255)) << (8 * k);
    return c;
}
