#include "raster/Bitmap32.h"

#include "framework/core/TypInfo.h"
#include "raster/Resamplers.h"

// The bitmap's published properties. Apart from the pixel code: read once, when a form is, and
// built for size where the pixel code is built for speed.

const TPropList& TBitmap32::PublishedProperties() {
    static const TPropList list =
        TPropList(TInherited::PublishedProperties())
            .Enum("DrawMode", kDrawModeType, &TBitmap32::DrawMode, &TBitmap32::SetDrawMode)
            .Default(dmOpaque)
            .Enum("CombineMode", kCombineModeType, &TBitmap32::CombineMode,
                  &TBitmap32::SetCombineMode)
            .Default(cmBlend)
            .Enum("WrapMode", kWrapModeType, &TBitmap32::WrapMode, &TBitmap32::SetWrapMode)
            .Default(wmClamp)
            .Integer("MasterAlpha", &TBitmap32::MasterAlpha, &TBitmap32::SetMasterAlpha)
            .Default(255)
            .Integer("OuterColor", &TBitmap32::OuterColor, &TBitmap32::SetOuterColor)
            .Default(0)
            .String("ResamplerClassName", &TBitmap32::ResamplerClassName,
                    &TBitmap32::SetResamplerClassName)
            .Class("Resampler", &TBitmap32::Resampler);
    return list;
}
