/*
 * Wraps a native common-controls image list in a component that creates the list on demand through
 * a process-wide creation hook and announces every change to its registered change links and then
 * to OnChange. Caller bitmaps are copied into device-dependent bitmaps before they go to the
 * native add and replace calls. Stored images are read and written in the system's image-list
 * stream format, and PlausibleImageListData first checks the stream head and bitmap sizes against
 * the bytes present. The native handle is destroyed on free unless ShareImages is set. Links are
 * detached in BeforeDestruction, and any still present have their Sender cleared in the
 * destructor.
 */
#include "framework/controls/ImageList_win.h"

#include <algorithm>

#include "framework/core/Exceptions.h"
#include "framework/core/Filer.h"
#include "framework/core/Stream.h"
#include "framework/core/StreamAdapter_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Icon_win.h"
#include "framework/gui/CommonControls_win.h"

namespace {

// The process-wide hook used by Handle(); while it is nullptr, DefaultImageListCreate makes the
// list.
TImageListCreateHook gCreateHook = nullptr;

COLORREF ListColor(TColor c) {
    // clNone maps to CLR_NONE so the native list draws with no background fill; any other colour
    // goes through ColorToRGB first.
    return c == clNone ? CLR_NONE : static_cast<COLORREF>(ColorToRGB(c));
}

// A device-dependent copy of a bitmap for the native calls: the bitmap's
// own handle may sit in its canvas's DC (a bitmap is selected into one DC
// at a time), and ImageList_AddMasked blackens the masked pixels of what
// it is given. A monochrome copy serves masks.
class TBitmapCopy {
public:
    // A null or empty bitmap leaves handle_ null, which the native calls take as no bitmap, for
    // example no mask in ImageList_Add.
    explicit TBitmapCopy(TBitmap* bmp, bool mono = false) {
        if (bmp == nullptr || bmp->Empty())
            return;
        const int w = bmp->Width(), h = bmp->Height();
        HDC screen = GetDC(nullptr);
        // A monochrome copy is a 1-bit bitmap and a colour copy matches the screen's format, so
        // the BitBlt below converts the source's pixels into either form.
        handle_ = mono ? CreateBitmap(w, h, 1, 1, nullptr) : CreateCompatibleBitmap(screen, w, h);
        HDC mem = CreateCompatibleDC(screen);
        // The copy is selected into a temporary memory DC only for the BitBlt and is deselected
        // again, so its handle is not held by any DC when passed to the list.
        HGDIOBJ old = SelectObject(mem, handle_);
        BitBlt(mem, 0, 0, w, h, bmp->Canvas()->Handle(), 0, 0, SRCCOPY);
        SelectObject(mem, old);
        DeleteDC(mem);
        ReleaseDC(nullptr, screen);
    }
    ~TBitmapCopy() {
        if (handle_ != nullptr)
            DeleteObject(handle_);
    }
    // Copying is deleted because the destructor deletes the one GDI handle this object holds.
    TBitmapCopy(const TBitmapCopy&) = delete;
    TBitmapCopy& operator=(const TBitmapCopy&) = delete;
    HBITMAP Get() const noexcept { return handle_; }

private:
    HBITMAP handle_ = nullptr;
};

// The head of the system's image-list stream and of the bitmap after it,
// checked before the system reader sees the data: it sizes its buffers
// from these fields.
#pragma pack(push, 2)
struct TImageListHead {
    std::uint16_t Magic; // "IL"
    std::uint16_t Version;
    std::uint16_t Count;
    std::uint16_t Capacity;
    std::uint16_t Grow;
    std::uint16_t Width;
    std::uint16_t Height;
    std::uint32_t BkColor;
    std::uint16_t Flags;
    std::int16_t Overlays[4];
};
#pragma pack(pop)
static_assert(sizeof(TImageListHead) == 28, "the image-list stream head is 28 bytes");

constexpr std::uint16_t kImageListMagic = 0x4C49; // "IL" as stored
// Upper bound on each image side accepted from stored data; a larger Width or Height fails the
// check.
constexpr int kMaxImageSide = 256;

// Peeks at the three fixed headers and restores the stream position, so the system reader starts
// at the same byte. Answers false when fewer bytes remain than those headers, when the image-list
// head is out of range, or when the first bitmap's pixel rows would need more bytes than remain.
bool PlausibleImageListData(TStream& Stream) {
    const std::int64_t start = Stream.Position();
    const std::int64_t size = Stream.Size() - start;
    TImageListHead head{};
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER info{};
    // Too short for the three headers: nothing is read and the position stays unchanged.
    if (size < static_cast<std::int64_t>(sizeof head + sizeof file + sizeof info))
        return false;
    Stream.ReadBuffer(&head, sizeof head);
    Stream.ReadBuffer(&file, sizeof file);
    Stream.ReadBuffer(&info, sizeof info);
    // Rewinding before any judgement leaves the stream in the same place on every return.
    Stream.SetPosition(start);
    // A zero side, a side over 256, or Count above Capacity is refused before the reader sizes its
    // buffers from them.
    if (head.Magic != kImageListMagic || head.Width == 0 || head.Height == 0 ||
        head.Width > kMaxImageSide || head.Height > kMaxImageSide || head.Count > head.Capacity)
        return false;
    if (file.bfType != 0x4D42 || info.biSize < sizeof info || info.biWidth <= 0 ||
        info.biHeight == 0 || info.biPlanes != 1)
        return false;
    // Only the standard bit depths pass, so the row-size arithmetic below runs on a known pixel
    // size.
    switch (info.biBitCount) {
    case 1:
    case 4:
    case 8:
    case 16:
    case 24:
    case 32:
        break;
    default:
        return false;
    }
    // In 64 bits: the stored sides may be anything up to 2^31.
    const std::int64_t height =
        info.biHeight < 0 ? -static_cast<std::int64_t>(info.biHeight) : info.biHeight;
    // Rows are padded to 32 bits: width 10 at 24 bits gives (240 + 31) / 32 * 4 = 8 * 4 = 32 bytes
    // per row.
    const std::int64_t rowBytes =
        (static_cast<std::int64_t>(info.biWidth) * info.biBitCount + 31) / 32 * 4;
    const std::int64_t bits = rowBytes * height;
    const std::int64_t used = static_cast<std::int64_t>(sizeof head + sizeof file + sizeof info);
    // The pixel bytes must fit into what follows the headers: a 32 x 16 bitmap at 8 bits needs 32
    // rows bytes x 16 = 512 bytes after them.
    return bits <= size - used;
}

}  // namespace

// Returns the old hook so a caller can restore it later; lists that already have a handle keep it.
TImageListCreateHook SetImageListCreateHook(TImageListCreateHook Hook) noexcept {
    TImageListCreateHook old = gCreateHook;
    gCreateHook = Hook;
    return old;
}

// ILC_COLORDDB keeps images in the display's format; an AllocBy below 1 is raised to 1, so the
// initial size and growth step are always positive.
HIMAGELIST DefaultImageListCreate(TCustomImageList* List) {
    UINT flags = ILC_COLORDDB;
    if (List->Masked())
        flags |= ILC_MASK;
    const int grow = std::max(List->AllocBy, 1);
    return common_controls::ImageList_Create(List->Width(), List->Height(), flags, grow, grow);
}

// A link that is still registered removes itself, so its list never notifies a destroyed link.
TChangeLink::~TChangeLink() {
    if (Sender != nullptr)
        Sender->UnRegisterChanges(this);
}

// An unset OnChange makes the notification a no-op.
void TChangeLink::Change() {
    if (OnChange)
        OnChange(Sender);
}

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

// Links still present only get their Sender cleared, so their own destructors later see nullptr
// and do not call back into this list.
TCustomImageList::~TCustomImageList() {
    for (TChangeLink* link : links_)
        link->Sender = nullptr;
    FreeHandle();
}

// Initialize runs once the object is fully constructed, so a derived class's override is the one
// reached.
void TCustomImageList::AfterConstruction() {
    TComponent::AfterConstruction();
    Initialize();
}

void TCustomImageList::BeforeDestruction() {
    // Each UnRegisterChanges erases the last link and clears its Sender, so the loop ends once
    // links_ is empty.
    while (!links_.empty())
        UnRegisterChanges(links_.back());
    TComponent::BeforeDestruction();
}

// A shared native list is only forgotten, never destroyed; either way handle_ ends null, so the
// next Handle() creates a new list.
void TCustomImageList::FreeHandle() {
    if (handle_ != nullptr && !ShareImages)
        common_controls::ImageList_Destroy(handle_);
    handle_ = nullptr;
}

// Creates the native list through the installed hook or the default, then applies the stored
// background colour, which SetBkColor only pushes to an existing list. A hook that returns nullptr
// raises EInvalidOperation and leaves handle_ null.
HIMAGELIST TCustomImageList::Handle() {
    if (handle_ == nullptr) {
        TImageListCreateHook hook = gCreateHook != nullptr ? gCreateHook : &DefaultImageListCreate;
        handle_ = hook(this);
        if (handle_ == nullptr)
            throw EInvalidOperation("Cannot create an image list");
        common_controls::ImageList_SetBkColor(handle_, ListColor(bkColor_));
    }
    return handle_;
}

// The old list is freed (destroyed unless ShareImages), and width and height are read back from
// the new list so drawing and resizing agree with it. If the size query fails, the old sizes stay.
// Attaching nullptr still sends a notification.
void TCustomImageList::SetHandle(HIMAGELIST Value) {
    if (Value == handle_)
        return;
    FreeHandle();
    handle_ = Value;
    if (Value != nullptr) {
        int cx = 0, cy = 0;
        if (common_controls::ImageList_GetIconSize(Value, &cx, &cy)) {
            width_ = cx;
            height_ = cy;
        }
    }
    Change();
}

// Zero, negative or unchanged sizes are ignored. Without a handle only the stored size changes and
// no notification is sent; the next Handle() creates a list of that size.
void TCustomImageList::SetWidth(int Value) {
    if (Value == width_ || Value <= 0)
        return;
    width_ = Value;
    if (handle_ != nullptr) {
        common_controls::ImageList_SetIconSize(handle_, width_, height_);
        Change();
    }
}

void TCustomImageList::SetHeight(int Value) {
    if (Value == height_ || Value <= 0)
        return;
    height_ = Value;
    if (handle_ != nullptr) {
        common_controls::ImageList_SetIconSize(handle_, width_, height_);
        Change();
    }
}

// Masking is a creation flag, so toggling it drops an existing native list with its images; the
// next Handle() makes a new, empty list with the new flag.
void TCustomImageList::SetMasked(bool Value) {
    if (Value == masked_)
        return;
    masked_ = Value;
    if (handle_ != nullptr) {
        FreeHandle();
        Change();
    }
}

// Stored even without a handle, so Handle() can apply it when it creates the list.
void TCustomImageList::SetBkColor(TColor Value) {
    bkColor_ = Value;
    if (handle_ != nullptr) {
        common_controls::ImageList_SetBkColor(handle_, ListColor(Value));
        Change();
    }
}

// Without a handle the count is 0 and no list is created.
int TCustomImageList::Count() {
    return handle_ != nullptr ? common_controls::ImageList_GetImageCount(handle_) : 0;
}

bool TCustomImageList::ValidIndex(int Index) { return Index >= 0 && Index < Count(); }

// Removing index -1 removes every image; an empty or missing list sends no notification.
void TCustomImageList::Clear() {
    if (handle_ != nullptr && common_controls::ImageList_GetImageCount(handle_) > 0) {
        common_controls::ImageList_Remove(handle_, -1);
        Change();
    }
}

// ValidIndex fails when there is no handle, so handle_ is non-null past this check.
void TCustomImageList::Delete(int Index) {
    if (!ValidIndex(Index))
        throw EInvalidOperation("Invalid image list index");
    common_controls::ImageList_Remove(handle_, Index);
    Change();
}

// A null or empty Mask gives a null mask copy. Handle() runs only after both copies are made and
// creates the list if needed. A failed native add returns -1 and sends no notification.
int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
    if (Image == nullptr || Image->Empty())
        return -1;
    TBitmapCopy image(Image), mask(Mask, true);
    const int index = common_controls::ImageList_Add(Handle(), image.Get(), mask.Get());
    if (index >= 0)
        Change();
    return index;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    if (Image == nullptr || Image->Empty())
        return -1;
    // The native call blackens the masked pixels of the bitmap it is given.
    TBitmapCopy image(Image);
    const int index = common_controls::ImageList_AddMasked(
        Handle(), image.Get(), static_cast<COLORREF>(ColorToRGB(MaskColor)));
    if (index >= 0)
        Change();
    return index;
}

// ImageList_ReplaceIcon with index -1 is the native way to append an icon.
int TCustomImageList::AddIcon(TIcon* Image) {
    if (Image == nullptr || Image->Handle() == nullptr)
        return -1;
    // ImageList_ReplaceIcon copies the icon's pixels; the handle stays the
    // icon's (or its owner's).
    const int index = common_controls::ImageList_ReplaceIcon(Handle(), -1, Image->Handle());
    if (index >= 0)
        Change();
    return index;
}

void TCustomImageList::ReplaceIcon(int Index, TIcon* Image) {
    if (!ValidIndex(Index))
        throw EInvalidOperation("Invalid image list index");
    if (Image == nullptr || Image->Handle() == nullptr)
        return;
    if (common_controls::ImageList_ReplaceIcon(handle_, Index, Image->Handle()) >= 0)
        Change();
}

// Each source image is taken out as a temporary icon, appended, and then destroyed; images whose
// icon cannot be made are skipped. Handle() creates this list on the first append. One
// notification is sent whenever the source had images, even if some were skipped.
void TCustomImageList::AddImages(TCustomImageList* Value) {
    if (Value == nullptr || Value == this || !Value->HandleAllocated())
        return;
    const int n = Value->Count();
    for (int i = 0; i < n; ++i) {
        HICON icon = common_controls::ImageList_GetIcon(Value->handle_, i, ILD_NORMAL);
        if (icon == nullptr)
            continue;
        common_controls::ImageList_ReplaceIcon(Handle(), -1, icon);
        DestroyIcon(icon);
    }
    if (n > 0)
        Change();
}

// The copies are made only after the index check, and a failed native replace sends no
// notification.
void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
    if (!ValidIndex(Index))
        throw EInvalidOperation("Invalid image list index");
    TBitmapCopy image(Image), mask(Mask, true);
    if (common_controls::ImageList_Replace(handle_, Index, image.Get(), mask.Get()))
        Change();
}

void TCustomImageList::ReplaceMasked(int Index, TBitmap* NewImage, TColor MaskColor) {
    if (!ValidIndex(Index))
        throw EInvalidOperation("Invalid image list index");
    // Add at the end, copy over, drop the extra one: the native list has no
    // masked replace.
    TBitmapCopy image(NewImage);
    // The temporary image lands at index Count(): with 5 images it goes to 5, is moved onto Index,
    // and then index 5 is removed, leaving 5 images again.
    const int added = common_controls::ImageList_AddMasked(
        handle_, image.Get(), static_cast<COLORREF>(ColorToRGB(MaskColor)));
    if (added < 0)
        return;
    common_controls::ImageList_Copy(handle_, Index, handle_, added, ILCF_MOVE);
    common_controls::ImageList_Remove(handle_, added);
    Change();
}

// Moves by adjacent swaps, so the images in between shift one step: moving 1 to 3 in 0,1,2,3 swaps
// 1 with 2, then 2 with 3, giving the order 0,2,3,1.
void TCustomImageList::Move(int CurIndex, int NewIndex) {
    if (!ValidIndex(CurIndex) || !ValidIndex(NewIndex))
        throw EInvalidOperation("Invalid image list index");
    if (CurIndex == NewIndex)
        return;
    const int step = NewIndex > CurIndex ? 1 : -1;
    for (int i = CurIndex; i != NewIndex; i += step)
        common_controls::ImageList_Copy(handle_, i + step, handle_, i, ILCF_SWAP);
    Change();
}

// With a null Image or an invalid index the icon is left untouched; the new HICON is handed to the
// icon through AdoptHandle.
void TCustomImageList::GetIcon(int Index, TIcon* Image) {
    if (Image == nullptr || !ValidIndex(Index))
        return;
    HICON icon = common_controls::ImageList_GetIcon(handle_, Index, ILD_NORMAL);
    if (icon != nullptr)
        Image->AdoptHandle(icon);
}

// dsTransparent draws without the background colour. A disabled image adds ILD_BLEND50 with the
// button-face colour as the blend colour. A width and height of 0 draw the image at the list's own
// size.
void TCustomImageList::Draw(HDC DC, int X, int Y, int Index, bool Enabled) {
    if (DC == nullptr || !ValidIndex(Index))
        return;
    UINT style = ILD_NORMAL;
    if (DrawingStyle == dsTransparent)
        style = ILD_TRANSPARENT;
    if (!Enabled)
        style |= ILD_BLEND50;
    common_controls::ImageList_DrawEx(handle_, Index, DC, X, Y, 0, 0, ListColor(bkColor_),
                                      !Enabled ? GetSysColor(COLOR_BTNFACE) : ListColor(BlendColor),
                                      style);
}

// A null canvas draws nothing.
void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
    if (Canvas != nullptr)
        Draw(Canvas->Handle(), X, Y, Index, Enabled);
}

// Sources that are not image lists go to the base class. Assigning a list to itself returns before
// FreeHandle could drop its images. The source's native list is duplicated, so each list holds its
// own. A source without a handle leaves this list without one too.
void TCustomImageList::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TCustomImageList*>(Source);
    if (other == nullptr) {
        TComponent::Assign(Source);
        return;
    }
    if (other == this)
        return;
    FreeHandle();
    width_ = other->width_;
    height_ = other->height_;
    masked_ = other->masked_;
    bkColor_ = other->bkColor_;
    BlendColor = other->BlendColor;
    DrawingStyle = other->DrawingStyle;
    ImageType = other->ImageType;
    AllocBy = other->AllocBy;
    if (other->handle_ != nullptr)
        handle_ = common_controls::ImageList_Duplicate(other->handle_);
    Change();
}

// SetHandle at the end adopts the read list's width and height and sends one notification; an
// earlier failure throws before the current list is touched.
void TCustomImageList::ReadData(TStream& Stream) {
    if (!PlausibleImageListData(Stream))
        throw EReadError("Invalid image list data");
    TStreamAdapter adapter(Stream);
    HIMAGELIST list = common_controls::ImageList_Read(&adapter);
    // A reader that met the end early may still answer a list, with
    // whatever its buffers held: refuse it.
    if (list != nullptr && adapter.ShortRead()) {
        common_controls::ImageList_Destroy(list);
        list = nullptr;
    }
    if (list == nullptr)
        throw EReadError("Invalid image list data");
    SetHandle(list);
}

// Handle() creates an empty list when none exists, so writing always has a native list to store.
void TCustomImageList::WriteData(TStream& Stream) {
    TStreamAdapter adapter(Stream);
    if (!common_controls::ImageList_Write(Handle(), &adapter))
        throw EWriteError();
}

// Reading and writing go through ReadData and WriteData, so loaded data passes the same
// plausibility checks.
void TCustomImageList::DefineProperties(TFiler* Filer) {
    TComponent::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Bitmap", [this](TStream& s) { ReadData(s); }, [this](TStream& s) { WriteData(s); },
        HandleAllocated() && Count() > 0);
}

// A link registered twice is stored once, but its Sender is set each time.
void TCustomImageList::RegisterChanges(TChangeLink* Value) {
    if (Value == nullptr)
        return;
    if (std::find(links_.begin(), links_.end(), Value) == links_.end())
        links_.push_back(Value);
    Value->Sender = this;
}

// Sender is cleared only while it points at this list, so a link that has moved to another list
// keeps that list.
void TCustomImageList::UnRegisterChanges(TChangeLink* Value) {
    std::erase(links_, Value);
    if (Value != nullptr && Value->Sender == this)
        Value->Sender = nullptr;
}

// Iterates over a copy, so a link that registers or unregisters during its notification does not
// disturb the loop; the links are told before OnChange fires.
void TCustomImageList::Change() {
    for (TChangeLink* link : std::vector<TChangeLink*>(links_))
        link->Change();
    if (OnChange)
        OnChange(this);
}
