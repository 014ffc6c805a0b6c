/*
 * Wraps a Windows icon handle together with its size and, when it came from icon file data, the
 * file bytes it was read from. Every way of setting the icon ends in Replace. Replace destroys the
 * previous handle, reads the width and height back from the icon's bitmaps and signals Changed.
 * Icons loaded from a stream or the clipboard keep their bytes, and saving writes those bytes
 * unchanged. Icons set from a handle or a resource keep none, so BuildFile makes a single 32-bit
 * image the first time one is saved, and that image is then kept.
 */
#include "framework/graphics/Icon_win.h"

#include <cstring>

#include "framework/core/Exceptions.h"
#include "framework/core/Stream.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/IconFile.h"
#include "framework/graphics/PictureFormats.h"

// handle_ is always owned by this object: SetHandle stores a copy, AdoptHandle takes the caller's
// icon, and ReleaseHandle clears it before giving it away.
TIcon::~TIcon() {
    if (handle_ != nullptr) DestroyIcon(handle_);
}

// The size is only ever read back from the icon's bitmaps in Replace, so both setters refuse.
void TIcon::SetWidth(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }
void TIcon::SetHeight(int) { throw EInvalidGraphicOperation("Cannot change the size of an icon"); }

// The identity check keeps a re-install of the current handle from destroying the icon it is
// installing. A null icon, or a failed GetIconInfo, leaves the size at 0 x 0.
void TIcon::Replace(HICON icon, std::vector<std::uint8_t> file) {
    if (handle_ != nullptr && handle_ != icon) DestroyIcon(handle_);
    handle_ = icon;
    file_ = std::move(file);
    width_ = height_ = 0;
    ICONINFO info{};
    if (icon != nullptr && GetIconInfo(icon, &info)) {
        BITMAP bm{};
        // The colour bitmap gives the size directly; an icon with only a mask is handled in the
        // branch below.
        if (info.hbmColor != nullptr && GetObjectA(info.hbmColor, sizeof bm, &bm)) {
            width_ = bm.bmWidth;
            height_ = bm.bmHeight;
        } else if (info.hbmMask != nullptr && GetObjectA(info.hbmMask, sizeof bm, &bm)) {
            width_ = bm.bmWidth;
            // A mask-only icon stacks its two masks in one bitmap of twice the image height, so a
            // 32 x 64 mask gives a 32 x 32 icon.
            height_ = bm.bmHeight / 2;
        }
        // GetIconInfo hands back new bitmaps that the caller must delete, on every path.
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    Changed(this);
}

void TIcon::SetHandle(HICON icon) {
    if (icon == handle_) return;
    // Storing a copy means the caller's handle stays theirs. A null icon is allowed and simply
    // empties this icon.
    HICON copy = icon != nullptr ? CopyIcon(icon) : nullptr;
    if (icon != nullptr && copy == nullptr) throw EInvalidGraphic("Icon image is not valid");
    Replace(copy, {});
}

void TIcon::AdoptHandle(HICON icon) {
    if (icon == handle_) return;
    // Ownership passes here without a copy, so the caller must not destroy the icon afterwards.
    Replace(icon, {});
}

HICON TIcon::ReleaseHandle() {
    HICON icon = handle_;
    // handle_ is cleared first so that Replace finds nothing to destroy and the returned handle
    // survives.
    handle_ = nullptr;
    Replace(nullptr, {});
    return icon;
}

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::string& name, int size) {
    // No size: the system's icon size, as the classic LoadIcon gives; without LR_DEFAULTSIZE the
    // first image of the group would be taken, whatever its size.
    const UINT flags = LR_DEFAULTCOLOR | (size == 0 ? LR_DEFAULTSIZE : 0);
    HICON icon =
        static_cast<HICON>(LoadImageA(instance, name.c_str(), IMAGE_ICON, size, size, flags));
    if (icon == nullptr) throw EResNotFound("Resource " + name + " not found");
    // No file bytes are kept, so saving a resource icon builds a 32-bit image from the handle.
    Replace(icon, {});
}

void TIcon::LoadFromIconFile(const std::uint8_t* data, std::size_t size) {
    // Only the entry picked by BestIconEntry becomes the handle. All dir.BytesUsed bytes are kept,
    // though, so a later save writes every image of the file back.
    const TIconDirectory dir = ParseIconDirectory(data, size);
    const TIconDirEntry& e = dir.Entries[BestIconEntry(dir)];
    // Offset and Size locate the chosen image inside data. TRUE asks for an icon rather than a
    // cursor.
    HICON icon = CreateIconFromResourceEx(const_cast<BYTE*>(data + e.Offset), e.Size, TRUE, 0x00030000, e.Width,
                                          e.Height, LR_DEFAULTCOLOR);
    if (icon == nullptr) throw EInvalidGraphic("Icon image is not valid");
    Replace(icon, std::vector<std::uint8_t>(data, data + dir.BytesUsed));
}

void TIcon::LoadFromStream(TStream& stream) {
    const std::int64_t start = stream.Position();
    const std::int64_t available = stream.Size() - start;
    // Rejects an exhausted stream and anything over 64 << 20 = 67,108,864 bytes before allocating.
    if (available <= 0 || available > (64 << 20)) throw EInvalidGraphic("Icon image is not valid");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(available));
    stream.ReadBuffer(data.data(), data.size());
    LoadFromIconFile(data.data(), data.size());
    // Leaves the stream just past the bytes the icon directory used, not past everything that was
    // read. For example, with start 100 and 766 bytes used, the position becomes 866 even if the
    // stream runs to 2000.
    stream.SetPosition(start + static_cast<std::int64_t>(file_.size()));
}

// One 32-bit image from the icon's colour and mask bitmaps.
std::vector<std::uint8_t> TIcon::BuildFile() const {
    ICONINFO info{};
    if (handle_ == nullptr || !GetIconInfo(handle_, &info)) throw EInvalidGraphic("Icon image is not valid");
    const int w = width_;
    const int h = height_;
    // 40 bytes is the BITMAPINFOHEADER that opens the image.
    std::vector<std::uint8_t> image(40);
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = w;
    // An icon image's header counts the colour rows and the mask rows together, so a 32-pixel-high
    // icon records 64.
    header.biHeight = h * 2;
    header.biPlanes = 1;
    header.biBitCount = 32;
    const std::size_t colourBytes = static_cast<std::size_t>(w) * h * 4;
    // Each mask row is padded to whole 32-bit words: w = 32 gives 4 bytes and w = 48 gives 8.
    const std::size_t maskStride = ((static_cast<std::size_t>(w) + 31) / 32) * 4;
    header.biSizeImage = static_cast<DWORD>(colourBytes + maskStride * h);
    std::memcpy(image.data(), &header, 40);
    // For a 32 x 32 icon this is 40 + 4096 colour bytes + 4 x 32 mask bytes = 4264 bytes.
    image.resize(40 + colourBytes + maskStride * h);
    HDC screen = GetDC(nullptr);
    // The two RGBQUADs give GetDIBits room for the colour table it writes when asked for 1-bit
    // mask rows.
    struct {
        BITMAPINFOHEADER h;
        RGBQUAD c[2];
    } bi{};
    bi.h.biSize = 40;
    bi.h.biWidth = w;
    bi.h.biPlanes = 1;
    bool ok = true;
    if (info.hbmColor != nullptr) {
        bi.h.biHeight = h;
        bi.h.biBitCount = 32;
        ok = GetDIBits(screen, info.hbmColor, 0, h, image.data() + 40, reinterpret_cast<BITMAPINFO*>(&bi),
                       DIB_RGB_COLORS) != 0;
        // The mask's lower half (monochrome icons keep the image in the upper half).
        bi.h.biHeight = h;
        bi.h.biBitCount = 1;
        ok = ok && GetDIBits(screen, info.hbmMask, 0, h, image.data() + 40 + colourBytes,
                             reinterpret_cast<BITMAPINFO*>(&bi), DIB_RGB_COLORS) != 0;
    } else {
        // An icon without a colour bitmap cannot be built, and it raises below once its resources
        // are released.
        ok = false;
    }
    ReleaseDC(nullptr, screen);
    if (info.hbmColor) DeleteObject(info.hbmColor);
    if (info.hbmMask) DeleteObject(info.hbmMask);
    // The DC and both bitmaps are released before any exception is raised.
    if (!ok) throw EInvalidGraphic("Icon image is not valid");
    return MakeIconFile(w, h, 32, image);
}

void TIcon::SaveToStream(TStream& stream) {
    // An empty icon writes nothing.
    if (Empty()) return;
    // A built image is cached in file_, so later saves reuse it.
    if (file_.empty()) file_ = BuildFile();
    stream.WriteBuffer(file_.data(), file_.size());
}

void TIcon::LoadFromClipboardFormat(std::uint32_t format, HANDLE data, HPALETTE) {
    // Only the clipboard format that PictureFormats maps to TIcon is accepted.
    if (data == nullptr || PictureFormats().FindClipboardFormat(format) != TIcon::StaticClass())
        throw EInvalidGraphic("Clipboard does not support Icons");
    // GlobalSize may exceed the data; LoadFromIconFile keeps only the bytes the directory uses.
    const SIZE_T size = GlobalSize(data);
    const void* p = GlobalLock(data);
    if (p == nullptr) throw EInvalidGraphic("Icon image is not valid");
    // The block is unlocked whether loading succeeds or raises.
    try {
        LoadFromIconFile(static_cast<const std::uint8_t*>(p), size);
    } catch (...) {
        GlobalUnlock(data);
        throw;
    }
    GlobalUnlock(data);
}

void TIcon::SaveToClipboardFormat(std::uint32_t& format, HANDLE& data, HPALETTE& palette) {
    format = 0;
    // Takes the first registered format whose class is TIcon.
    for (const auto& f : PictureFormats().ClipboardFormats())
        if (f.GraphicClass == TIcon::StaticClass()) {
            format = f.Format;
            break;
        }
    if (format == 0) throw EInvalidGraphic("Clipboard does not support Icons");
    palette = nullptr;
    data = nullptr;
    // An empty icon still reports the format, but with no data.
    if (Empty()) return;
    if (file_.empty()) file_ = BuildFile();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, file_.size());
    void* p = block != nullptr ? GlobalLock(block) : nullptr;
    if (p == nullptr) {
        if (block != nullptr) GlobalFree(block);
        throw EOutOfMemory();
    }
    std::memcpy(p, file_.data(), file_.size());
    GlobalUnlock(block);
    // The unlocked block goes to the caller, and this function no longer frees it.
    data = block;
}

void TIcon::Assign(TPersistent* Source) {
    if (Source == this) return;
    if (Source == nullptr) {
        Replace(nullptr, {});
        return;
    }
    if (auto* other = dynamic_cast<TIcon*>(Source)) {
        // The source's file bytes are copied as well, so this icon saves the same bytes the source
        // would.
        HICON copy = other->handle_ != nullptr ? CopyIcon(other->handle_) : nullptr;
        Replace(copy, other->file_);
        return;
    }
    TGraphic::Assign(Source);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (Empty() || canvas == nullptr) return;
    // DI_NORMAL draws with the icon's mask, stretching it to fill the rectangle.
    DrawIconEx(canvas->Handle(), rect.Left, rect.Top, handle_, rect.Width(), rect.Height(), 0, nullptr, DI_NORMAL);
}
