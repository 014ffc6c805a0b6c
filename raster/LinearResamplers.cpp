/*
 * Linear and draft resamplers over a 32-bit bitmap. Point samples read the bitmap through its
 * fixed-point bilinear lookups in the chosen pixel access mode. When a whole rectangle is
 * magnified it goes to StretchLinear; otherwise it goes to a kernel routine using the linear
 * kernel the resampler owns.
 */
#include "raster/Resamplers.h"

#include "raster/KernelResample.h"
#include "raster/Kernels.h"
#include "raster/LowLevel.h"

// The bilinear and the draft resamplers: whole rectangles through the routines, points through
// the linear interpolator.

TLinearResampler::TLinearResampler(TBitmap32* bitmap)
    : TBitmap32Resampler(bitmap), linearKernel_(new TLinearKernel()) {}

// The kernel made by the constructor is released here with Free.
TLinearResampler::~TLinearResampler() {
    linearKernel_->Free();
}

TColor32 TLinearResampler::GetSampleFixed(TFixed x, TFixed y) {
    if (bitmap_ == nullptr)
        throw EBitmapException("Resampler bitmap is nil");
    // Any mode other than unsafe or wrap takes the safe lookup.
    switch (pixelAccessMode_) {
    case pamUnsafe:
        return bitmap_->SampleFixed(x, y);
    case pamWrap:
        return bitmap_->SampleFixedWrapped(x, y);
    default:
        return bitmap_->SampleFixedSafe(x, y);
    }
}

TColor32 TLinearResampler::GetSampleFloat(double x, double y) {
    // Converts to 16.16 fixed point: 1.5 becomes 98304.
    return GetSampleFixed(RoundToInt(x * 65536), RoundToInt(y * 65536));
}

void TLinearResampler::Resample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip,
                                TBitmap32* src, const TRect& srcRect, TDrawMode combineOp,
                                const TPixelCombineEvent& combineCallBack) {
    // StretchLinear runs only when the destination is larger than the source on both axes and the
    // source is at least 2x2, the cases it draws. Shrinking, equal sizes and one-pixel sources go
    // through the kernel.
    if (Span(dstRect.Left, dstRect.Right) > srcRect.Width() &&
        Span(dstRect.Top, dstRect.Bottom) > srcRect.Height() &&
        srcRect.Width() > 1 && srcRect.Height() > 1)
        StretchLinear(dst, dstRect, dstClip, src, srcRect, combineOp, combineCallBack);
    else
        KernelResample(dst, dstRect, dstClip, src, srcRect, *linearKernel_, combineOp,
                       combineCallBack);
}

void TDraftResampler::Resample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip,
                               TBitmap32* src, const TRect& srcRect, TDrawMode combineOp,
                               const TPixelCombineEvent& combineCallBack) {
    DraftResample(dst, dstRect, dstClip, src, srcRect, *linearKernel_, combineOp, combineCallBack);
}
