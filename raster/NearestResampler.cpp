/*
 * Nearest-neighbour sampling: every point request is rounded to whole coordinates and answered by
 * Get, which reads one pixel in the chosen access mode. Whole rectangles go to StretchNearest.
 */
#include "raster/Resamplers.h"

#include "raster/KernelResample.h"
#include "raster/LowLevel.h"
#include "raster/Transforms.h"

TNearestResampler::TNearestResampler(TBitmap32* bitmap) : TBitmap32Resampler(bitmap) {
    // Sets the transformer class that this resampler asks for.
    transformerClass_ = TNearestTransformer::StaticClass();
}

TColor32 TNearestResampler::Get(int x, int y) const {
    // Made without a bitmap, the resampler has nothing to read.
    if (bitmap_ == nullptr)
        throw EBitmapException("Resampler bitmap is nil");
    // Any mode other than unsafe or wrap reads through the clipped lookup.
    switch (pixelAccessMode_) {
    case pamUnsafe:
        return bitmap_->Pixel(x, y);
    case pamWrap:
        return bitmap_->PixelWrapped(x, y);
    default:
        return bitmap_->PixelClipped(x, y);
    }
}

TColor32 TNearestResampler::GetSampleInt(int x, int y) {
    return Get(x, y);
}

TColor32 TNearestResampler::GetSampleFixed(TFixed x, TFixed y) {
    // 16.16 fixed-point coordinates are rounded to the nearest whole pixel.
    return Get(FixedToIntRound(x), FixedToIntRound(y));
}

TColor32 TNearestResampler::GetSampleFloat(double x, double y) {
    return Get(RoundToInt(x), RoundToInt(y));
}

void TNearestResampler::Resample(TBitmap32* dst, const TRect& dstRect, const TRect& dstClip,
                                 TBitmap32* src, const TRect& srcRect, TDrawMode combineOp,
                                 const TPixelCombineEvent& combineCallBack) {
    StretchNearest(dst, dstRect, dstClip, src, srcRect, combineOp, combineCallBack);
}
