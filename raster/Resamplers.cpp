#include "raster/Resamplers.h"

#include <algorithm>
#include <cmath>

#include "framework/core/ExceptionReport.h"
#include "framework/core/TypInfo.h"
#include "raster/KernelResample.h"
#include "raster/Kernels.h"
#include "raster/LowLevel.h"
#include "raster/Transforms.h"

namespace {
const char* const kPixelAccessModeNames[] = {"pamUnsafe", "pamSafe", "pamWrap"};
} // namespace

const TEnumType kPixelAccessModeType(kPixelAccessModeNames);

TBitmap32Resampler::TBitmap32Resampler(TBitmap32* bitmap)
    : bitmap_(bitmap), transformerClass_(TTransformer::StaticClass()) {
    if (bitmap_ != nullptr)
        bitmap_->InstallResampler(this);
}

TBitmap32Resampler::~TBitmap32Resampler() = default;

void TBitmap32Resampler::AfterConstruction() {
    TCustomResampler::AfterConstruction();
    whole_ = true;
    // A raising handler is reported: the resampler is installed, and freeing it now (as a failed
    // construction would) would leave the bitmap without one.
    if (bitmap_ != nullptr && bitmap_->Resampler() == this) {
        // A handler may switch the bitmap's resampler and so free this one: what it raises is
        // reported for the bitmap, which outlives the switch, and nothing of this is read after.
        TBitmap32* bitmap = bitmap_;
        CallReporting(bitmap, [bitmap] { bitmap->Changed(); });
    }
}

const TPropList& TBitmap32Resampler::PublishedProperties() {
    static const TPropList list =
        TPropList(TInherited::PublishedProperties())
            .Enum("PixelAccessMode", kPixelAccessModeType, &TBitmap32Resampler::PixelAccessMode,
                  &TBitmap32Resampler::SetPixelAccessMode)
            .Default(pamSafe);
    return list;
}

void TBitmap32Resampler::Assign(TPersistent* Source) {
    if (Source != nullptr && Source->InheritsFrom<TBitmap32Resampler>()) {
        CopyPublishedProperties(Source, this, tkAny);
        return;
    }
    TCustomResampler::Assign(Source);
}

void TBitmap32Resampler::Changed() {
    if (bitmap_ != nullptr && whole_)
        bitmap_->Changed();
}

TRect TBitmap32Resampler::GetSampleBounds() {
    return bitmap_ != nullptr ? bitmap_->ClipRect() : TRect{};
}

void TBitmap32Resampler::SetPixelAccessMode(TPixelAccessMode mode) {
    if (mode != pixelAccessMode_) {
        pixelAccessMode_ = mode;
        Changed();
    }
}

TClassList& ResamplerRegistry() {
    static TClassList list;
    return list;
}

TClassList& KernelRegistry() {
    static TClassList list;
    return list;
}

void RegisterResampler(TClass cls) {
    ResamplerRegistry().Add(cls);
}

void RegisterKernel(TClass cls) {
    KernelRegistry().Add(cls);
}
