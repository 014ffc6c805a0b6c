#pragma once

// One computed pixel into the destination pixel, as every resampling routine combines it.

#include "raster/Bitmap32.h"
#include "raster/Blend.h"

namespace raster_detail {

// One computed pixel into the destination pixel, by the combine operation.
inline void CombinePixel(TColor32 c, TColor32& d, const TBitmap32* src, TDrawMode op,
                         const TPixelCombineEvent& callBack) {
    switch (op) {
    case dmOpaque:
        d = c;
        break;
    case dmBlend:
        if (src->CombineMode() == cmBlend)
            BlendColorIntoMaster(c, d, src->MasterAlpha());
        else
            MergeColorIntoMaster(c, d, src->MasterAlpha());
        break;
    case dmCustom:
        callBack(c, d, src->MasterAlpha());
        break;
    case dmTransparent:
        if (c != src->OuterColor())
            d = c;
        break;
    }
}

} // namespace raster_detail
