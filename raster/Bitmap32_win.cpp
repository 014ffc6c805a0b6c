// The bitmap's Windows side: the device context, canvas and font, and the exchange with the
// class library's bitmaps, graphics and pictures.

#include <windows.h>

#include "framework/core/Exceptions.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Clipboard_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/Graphic_win.h"
#include "framework/graphics/Icon_win.h"
#include "framework/graphics/Metafile_win.h"
#include "framework/graphics/Picture_win.h"
#include "raster/Bitmap32.h"
#include "raster/Platform_win.h"

namespace {

// Builds the header for an uncompressed 32-bit image of the given size; the negative height makes
// it top-down, so the first row in memory is the top row when drawn.
BITMAPINFO InfoFor(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

} // namespace

// The font shares the bitmap's lock, and any change to it releases the font handle recorded in
// fontHandle_, so a later UpdateFont selects the changed font.
void TBitmap32::InitPlatform() {
    font_ = Create<TFont>();
    font_->SetOwnerLock(&LockObject());
    font_->OnChange = TNotifyEvent(this, &TBitmap32::ReleaseFontHandle);
}

// The handler is detached before the font is freed, so freeing it cannot call ReleaseFontHandle on
// a bitmap that is being destroyed.
void TBitmap32::DestroyPlatform() noexcept {
    if (font_ != nullptr)
        font_->OnChange = nullptr;
    FreeAndNil(font_);
}

// The device context comes from the storage object and may be null; every caller here checks for
// that before drawing.
HDC__* TBitmap32::Handle() const noexcept {
    return static_cast<HDC>(storage_->DeviceContext());
}

// Only a canvas that already exists is repointed at the new device context; otherwise Canvas picks
// up the context when it first creates one.
void TBitmap32::PlatformHandleChanged() {
    if (canvas_ != nullptr)
        canvas_->SetHandle(Handle());
}

void TBitmap32::CanvasChanged(TObject*) {
    Changed();
}

// The canvas is created on first use, and its changes reach Changed through CanvasChanged.
TCanvas* TBitmap32::Canvas() {
    if (canvas_ == nullptr) {
        canvas_ = Create<TCanvas>();
        canvas_->SetHandle(Handle());
        canvas_->OnChange = TNotifyEvent(this, &TBitmap32::CanvasChanged);
    }
    return canvas_;
}

// The handler is cleared and the handle detached first, so the canvas is freed without calling
// back into this bitmap and without its device context.
void TBitmap32::FreeCanvas() {
    if (canvas_ != nullptr) {
        canvas_->OnChange = nullptr;
        canvas_->SetHandle(nullptr);
        FreeAndNil(canvas_);
    }
}

// Does nothing without a device context or a font; otherwise it selects the font's handle and
// records it, so ReleaseFontHandle knows a font is selected.
void TBitmap32::UpdateFont() {
    HDC dc = Handle();
    if (dc == nullptr || font_ == nullptr)
        return;
    HFONT font = font_->Handle();
    SelectObject(dc, font);
    fontHandle_ = font;
}

// Selects the stock system font back into the context so the released handle is no longer in use;
// clearing the record makes a second call do nothing.
void TBitmap32::ReleaseFontHandle(TObject*) {
    if (fontHandle_ != nullptr) {
        if (HDC dc = Handle(); dc != nullptr)
            SelectObject(dc, raster::StockSystemFont());
        fontHandle_ = nullptr;
    }
}

void TBitmap32::CopyFontTo(TBitmap32* dest) {
    if (font_ != nullptr && dest->font_ != nullptr)
        dest->font_->Assign(font_);
}

// Source and destination rectangles have the same size, so StretchDIBits copies the pixels one to
// one to (x, y) without scaling.
void TBitmap32::CopyOnto(HDC__* dc, int x, int y) {
    if (Empty() || dc == nullptr)
        return;
    const BITMAPINFO info = InfoFor(width_, height_);
    StretchDIBits(dc, x, y, width_, height_, 0, 0, width_, height_, bits_, &info, DIB_RGB_COLORS,
                  SRCCOPY);
}

// A temporary canvas borrows this bitmap's context; on both the normal path and the exception path
// the handle is detached before the canvas is freed.
void TBitmap32::DrawGraphic(TGraphic* graphic, const TRect& rect) {
    if (Empty() || graphic == nullptr || Handle() == nullptr)
        return;
    TCanvas* canvas = Create<TCanvas>();
    try {
        canvas->SetHandle(Handle());
        canvas->StretchDraw(rect, graphic);
        canvas->SetHandle(nullptr);
    } catch (...) {
        canvas->SetHandle(nullptr);
        canvas->Free();
        throw;
    }
    canvas->Free();
    // GDI may batch the drawing; the pixels are read directly from here on.
    GdiFlush();
}

// The size is set first, so an empty source leaves an empty bitmap and copies nothing; the source
// canvas stays locked only while BitBlt runs.
void TBitmap32::AssignFromBitmap(TBitmap* source) {
    SetSize(source->Width(), source->Height());
    if (Empty())
        return;
    TCanvas* from = source->Canvas();
    from->Lock();
    try {
        BitBlt(Handle(), 0, 0, width_, height_, from->Handle(), 0, 0, SRCCOPY);
    } catch (...) {
        from->Unlock();
        throw;
    }
    from->Unlock();
    GdiFlush();
    // A source that is not 32 bits per pixel carries no alpha, so every pixel is made opaque.
    if (source->PixelFormat() != pf32bit)
        SetAllAlpha(255);
    if (source->Transparent()) {
        // The colour key ignores alpha: with a key of 0x00FF0000, a pixel 0xFFFF0000 becomes
        // 0x00FF0000 (clear), and any other pixel keeps its alpha.
        const TColor32 key = Color32(source->TransparentColor()) & 0x00FFFFFF;
        // Taking the product in ptrdiff_t keeps a large width times height from overflowing int.
        const std::ptrdiff_t n = std::ptrdiff_t{width_} * height_;
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            if ((bits_[i] & 0x00FFFFFF) == key)
                bits_[i] &= 0x00FFFFFF;
        }
    }
    if (font_ != nullptr)
        font_->Assign(from->Font());
}

void TBitmap32::AssignFromPicture(TPicture* picture) {
    TGraphic* graphic = picture->Graphic();
    if (auto* bitmap = dynamic_cast<TBitmap*>(graphic)) {
        AssignFromBitmap(bitmap);
        return;
    }
    if (graphic == nullptr) {
        SetSize(0, 0);
        return;
    }
    // The drawing area follows the picture's size, while the bitmap follows the graphic's, so the
    // loop below covers only the part inside both.
    const TRect area{0, 0, picture->Width(), picture->Height()};
    SetSize(graphic->Width(), graphic->Height());
    if (Empty())
        return;
    if (dynamic_cast<TIcon*>(graphic) != nullptr || dynamic_cast<TMetafile*>(graphic) != nullptr) {
        // Transparency by two renderings: where the graphic paints, white and red backgrounds
        // give the same colour; elsewhere they differ.
        Clear(0xFFFFFFFF);
        DrawGraphic(graphic, area);
        TBitmap32* red = Create<TBitmap32>();
        try {
            red->SetSize(width_, height_);
            red->Clear(0xFFFF0000);
            red->DrawGraphic(graphic, area);
            const int w = std::min(width_, area.Right), h = std::min(height_, area.Bottom);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Example: where the graphic paints 0x0000FF, both renderings give it, so the
                    // pixel becomes 0xFF0000FF; where it paints nothing, white 0xFFFFFF and red
                    // 0xFF0000 differ, so the pixel keeps white with alpha 0.
                    const TColor32 c = Pixel(x, y) & 0x00FFFFFF;
                    SetPixel(x, y, (red->Pixel(x, y) & 0x00FFFFFF) == c ? (c | 0xFF000000) : c);
                }
        } catch (...) {
            red->Free();
            throw;
        }
        red->Free();
        return;
    }
    DrawGraphic(graphic, area);
    SetAllAlpha(255);
}

// Returns true when the source's type was handled here and false otherwise; a graphic other than a
// bitmap is drawn over the whole bitmap and made opaque.
bool TBitmap32::AssignForeign(TPersistent* source) {
    if (auto* bitmap = dynamic_cast<TBitmap*>(source)) {
        AssignFromBitmap(bitmap);
        return true;
    }
    if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetSize(graphic->Width(), graphic->Height());
        if (!Empty()) {
            DrawGraphic(graphic, WholeRect());
            SetAllAlpha(255);
        }
        return true;
    }
    if (auto* picture = dynamic_cast<TPicture*>(source)) {
        AssignFromPicture(picture);
        return true;
    }
    if (auto* clipboard = dynamic_cast<TClipboard*>(source)) {
        AssignFromClipboard(clipboard);
        return true;
    }
    return false;
}

void TBitmap32::AssignFromClipboard(TClipboard* clipboard) {
    // Raises EInvalidGraphic, leaving this bitmap alone, when no picture format is offered.
    TPicture* picture = Create<TPicture>();
    try {
        picture->Assign(clipboard);
        // The size comes from the picture, and the temporary picture is freed whether or not a
        // step throws.
        SetSize(picture->Width(), picture->Height());
        if (!Empty()) {
            DrawGraphic(picture->Graphic(), WholeRect());
            SetAllAlpha(255);
        }
    } catch (...) {
        picture->Free();
        throw;
    }
    picture->Free();
}

void TBitmap32::CopyToBitmap(TBitmap* dest) {
    // The destination's changes run its handlers, which may free either bitmap: they go when
    // AssignTo's call ends.
    dest->SetHandleType(bmDIB);
    dest->SetPixelFormat(pf32bit);
    if (font_ != nullptr)
        dest->Canvas()->Font()->Assign(font_);
    dest->SetSize(width_, height_);
    if (!Empty())
        CopyOnto(dest->Canvas()->Handle(), 0, 0);
}

bool TBitmap32::AssignToForeign(TPersistent* dest) {
    if (auto* picture = dynamic_cast<TPicture*>(dest)) {
        // A picture receives the pixels through its Bitmap.
        CopyToBitmap(picture->Bitmap());
        return true;
    }
    if (auto* bitmap = dynamic_cast<TBitmap*>(dest)) {
        CopyToBitmap(bitmap);
        return true;
    }
    if (auto* clipboard = dynamic_cast<TClipboard*>(dest)) {
        // A clipboard gets them through a temporary bitmap, which is freed on both paths.
        TBitmap* bitmap = Create<TBitmap>();
        try {
            CopyToBitmap(bitmap);
            clipboard->Assign(bitmap);
        } catch (...) {
            bitmap->Free();
            throw;
        }
        bitmap->Free();
        return true;
    }
    return false;
}

void TBitmap32::LoadPictureFile(const std::string& fileName) {
    // The file is loaded into a temporary picture that is then assigned; the picture is freed
    // whether loading or assigning throws.
    TPicture* picture = Create<TPicture>();
    try {
        picture->LoadFromFile(fileName);
        Assign(picture);
    } catch (...) {
        picture->Free();
        throw;
    }
    picture->Free();
}
