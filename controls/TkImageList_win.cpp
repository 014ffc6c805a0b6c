/*
 * Keeps an image list whose images come from one of several sources: the images it stores itself,
 * a picture cut into a strip of cells, a list of resource names, or a collection of items that
 * each hold one image in their place. Setting the mode, picture, resource names or transparency
 * rebuilds the images through UpdateImageList. Every rebuild and copy runs between BeginUpdate and
 * EndUpdate, so bracket_ turns its many changes into at most one Change. A process-wide hook,
 * installed when the first list initializes, makes the first handle of any image list. Saving
 * writes image data only when StoresImageData says so.
 */
#include "controls/TkImageList_win.h"

#include "framework/core/Exceptions.h"
#include "framework/core/FileNames.h"
#include "framework/core/FileSystem.h"
#include "framework/core/Filer.h"
#include "framework/core/ResourceStream.h"
#include "framework/core/StreamAdapter_win.h"
#include "framework/core/StringList.h"
#include "framework/core/SysUtils.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Picture_win.h"
#include "framework/gui/CommonControls_win.h"

namespace {

// Frees a temporary object at scope end, also on a raise.
template <class T> class TTemp {
public:
    // Takes the object, which may be null, and frees it with Free when the scope ends.
    explicit TTemp(T* object) noexcept : object_(object) {}
    ~TTemp() {
        if (object_ != nullptr)
            object_->Free();
    }
    // Not copyable, so one object is never freed twice.
    TTemp(const TTemp&) = delete;
    TTemp& operator=(const TTemp&) = delete;
    T* operator->() const noexcept { return object_; }
    T* Get() const noexcept { return object_; }

private:
    T* object_;
};

// Used both where a handle cannot be made and where image data cannot be read, so both raise the
// same EInvalidOperation.
[[noreturn]] void RaiseInvalidImageList() {
    throw EInvalidOperation("Invalid ImageList");
}

// Every list's first handle, from the first toolkit list on: a toolkit list
// at its own depth, any other device-dependent as the framework makes it.
HIMAGELIST ToolkitCreateHandle(TCustomImageList* List) {
    HIMAGELIST handle = nullptr;
    // A toolkit list goes through EnsureHandle, so its own pixelFormat_ is used. Any other list
    // gets pfCustom, which NewImageListHandle passes on as it is instead of asking the screen.
    if (auto* tk = dynamic_cast<TTkImageList*>(List)) {
        // The list's own (virtual) way to a handle, and nothing else: a subclass may make it
        // otherwise.
        tk->EnsureHandle();
        if (tk->HandleAllocated())
            handle = tk->Handle();
    } else
        handle = NewImageListHandle(List->Width(), List->Height(), pfCustom, List->AllocBy,
                                    List->Masked());
    // A null handle from either path raises instead of leaving the list without one.
    if (handle == nullptr)
        RaiseInvalidImageList();
    return handle;
}

void InstallHandleRule() {
    // The hook is set once per process, however many lists initialize.
    static bool installed = false;
    if (!installed) {
        SetImageListCreateHook(&ToolkitCreateHandle);
        installed = true;
    }
}

// Null gives the module of the running program, where resource names are looked up.
HINSTANCE ProgramModule() {
    return GetModuleHandleA(nullptr);
}

const char* PixelFormatName(TPixelFormat f) {
    static const char* const names[] = {"pfDevice", "pf1bit",  "pf4bit",  "pf8bit",  "pf15bit",
                                        "pf16bit",  "pf24bit", "pf32bit", "pfCustom"};
    // The table follows the enum from pfDevice to pfCustom. Values past pfCustom read as
    // "pfCustom" rather than indexing past the table.
    return f <= pfCustom ? names[f] : "pfCustom";
}

} // namespace

TPixelFormat GetScreenPixelFormat() {
    // An information context on the display is enough to query its depth. When it cannot be made,
    // pfDevice is returned.
    HDC dc = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    if (dc == nullptr)
        return pfDevice;
    // The depth is planes times bits per pixel; e.g. 1 plane at 32 bits gives 32 for
    // PixelFormatFromDepth.
    const int depth = GetDeviceCaps(dc, PLANES) * GetDeviceCaps(dc, BITSPIXEL);
    DeleteDC(dc);
    return PixelFormatFromDepth(depth);
}

HIMAGELIST NewImageListHandle(int width, int height, TPixelFormat format, int allocBy,
                              bool masked) {
    // Only pfDevice is resolved against the screen. ImageListCreateFlags gets both the asked
    // format and the resolved one.
    const TPixelFormat screen = format == pfDevice ? GetScreenPixelFormat() : format;
    const UINT flags = ImageListCreateFlags(format, screen, masked);
    // allocBy is both the initial size and the growth step of the system list.
    return common_controls::ImageList_Create(width, height, flags, allocBy, allocBy);
}

// --- the list ---------------------------------------------------------------

TTkImageList::TTkImageList(TComponent* AOwner) : TImageList(AOwner) {}

TTkImageList::~TTkImageList() {
    // The items delete their images; nobody is told of that any more.
    bracket_.Raise();
    // The items go first. Each item's BeforeDestruction deletes its image from this list, which
    // still holds its handle then.
    if (items_ != nullptr)
        items_->Free();
    if (picture_ != nullptr)
        picture_->Free();
    if (resourceIds_ != nullptr)
        resourceIds_->Free();
}

// Runs after the base list's own initialization, so the sources exist before anything can set
// them.
void TTkImageList::Initialize() {
    TImageList::Initialize();
    InitializeImageList();
}

void TTkImageList::InitializeImageList() {
    // Installs the hook here, so it is in place before this list or any list made later creates
    // its first handle.
    InstallHandleRule();
    picture_ = Create<TPicture>();
    // A picture change reaches PictureChanged and a change to the names reaches
    // ResourceIdsChanged, so each source rebuilds the images by itself.
    picture_->OnChange = TNotifyEvent(this, &TTkImageList::PictureChanged);
    resourceIds_ = Create<TStringList>();
    resourceIds_->OnChange = TNotifyEvent(this, &TTkImageList::ResourceIdsChanged);
    items_ = Create<TTkImageListItems>(this);
}

// Uses this list's pixelFormat_, where ToolkitCreateHandle gives foreign lists pfCustom.
HIMAGELIST TTkImageList::CreateSystemHandle() const {
    return NewImageListHandle(Width(), Height(), pixelFormat_, AllocBy, Masked());
}

// Makes a handle only once. ToolkitCreateHandle relies on this to get back a handle that already
// exists.
void TTkImageList::EnsureHandle() {
    if (!HandleAllocated())
        MakeImageListHandle();
}

// The new handle is empty, so callers such as SetPixelFormat add the images back afterwards. The
// background colour lives in the system list, so it is set again on the new handle.
void TTkImageList::MakeImageListHandle() {
    ReplaceHandle(CreateSystemHandle());
    if (!HandleAllocated())
        RaiseInvalidImageList();
    if (BkColor() != clNone)
        SetBkColor(BkColor());
}

// Attaching the handle the list already holds is skipped.
void TTkImageList::ReplaceHandle(HIMAGELIST Handle) {
    if (HandleAllocated() && this->Handle() == Handle)
        return;
    // The change that attaching causes is recorded, not delivered.
    bracket_.Raise();
    try {
        SetHandle(Handle);
    } catch (...) {
        bracket_.Lower();
        throw;
    }
    bracket_.Lower();
}

// Opens an update bracket. Every rebuild and copy below closes it again with EndUpdate, also on a
// raise.
void TTkImageList::BeginUpdate() {
    bracket_.Begin();
}

void TTkImageList::EndUpdate() {
    if (bracket_.End())
        Change();
}

// Reaches TImageList::Change only when bracket_.Change() returns true. A change inside a bracket
// or under Raise is therefore held instead of delivered; EndUpdate delivers one Change when
// bracket_.End() returns true.
void TTkImageList::Change() {
    if (bracket_.Change())
        TImageList::Change();
}

// A picture counts as having an image only when it holds a graphic that is not empty.
bool TTkImageList::PictureHasImage() const {
    return picture_->Graphic() != nullptr && !picture_->Graphic()->Empty();
}

// These are the inputs StoresImageData uses to decide whether image data is saved.
TTkImageSourceState TTkImageList::SourceState() const {
    return {mode_, PictureHasImage(), resourceIds_->Count(), items_->Count()};
}

void TTkImageList::SetMode(TTkImageListMode Value) {
    // Leaving a mode keeps the images. Only imPicture and imResourceIds rebuild in
    // UpdateImageList.
    if (Value == mode_)
        return;
    mode_ = Value;
    UpdateImageList();
}

void TTkImageList::SetPixelFormat(TPixelFormat Value) {
    // Formats that IsIgnoredImageListFormat rejects leave the list unchanged.
    if (Value == pixelFormat_ || IsIgnoredImageListFormat(Value))
        return;
    // Without a handle there are no images to convert, so the format is only stored and is used
    // when the first handle is made.
    if (!HandleAllocated()) {
        pixelFormat_ = Value;
        return;
    }
    BeginUpdate();
    try {
        // The copy has no owner and is freed by TTemp. It holds the images while the handle is
        // replaced; they are then added back at the new depth, all inside one bracket.
        TTemp<TTkImageList> copy(CreateWithSize<TTkImageList>(nullptr, Width(), Height()));
        copy->Assign(this);
        pixelFormat_ = Value;
        MakeImageListHandle();
        AddImages(copy.Get());
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTkImageList::SetTransparentMode(TTkImageListTransparentMode Value) {
    if (Value == transparentMode_)
        return;
    transparentMode_ = Value;
    UpdateImageList();
}

void TTkImageList::SetTransparentColor(TColor Value) {
    if (Value == transparentColor_)
        return;
    transparentColor_ = Value;
    // Only in tmColor mode is this colour the key, so only then is the list rebuilt.
    if (transparentMode_ == TTkImageListTransparentMode::tmColor)
        UpdateImageList();
}

void TTkImageList::SetFileName(const std::string& Value) {
    // Names equal under SameFileName do not reload.
    if (SameFileName(Value, fileName_))
        return;
    fileName_ = Value;
    LoadPictureFromFile();
}

void TTkImageList::LoadPictureFromFile() {
    const TComponentState state = ComponentState();
    // While a running program streams the list in, the file is not read here. At design time it is
    // read even while loading.
    if (!state.Contains(csDesigning) && state.Contains(csLoading))
        return;
    if (fileName_.empty() || !FileExists(fileName_))
        return;
    try {
        // A successful load fires the picture's OnChange, which rebuilds the images in imPicture
        // mode. A failed read is swallowed.
        picture_->LoadFromFile(fileName_);
    } catch (const Exception&) {
        // A picture file that cannot be read leaves the list as it is.
    }
}

void TTkImageList::SetPicture(TPicture* Value) {
    // The list keeps its own picture and copies the argument's content into it. Passing the list's
    // own picture does nothing.
    if (Value != picture_)
        picture_->Assign(Value);
}

void TTkImageList::SetResourceIds(TStringList* Value) {
    // Null is ignored. Copying the names fires ResourceIdsChanged and so rebuilds.
    if (Value != nullptr && Value != resourceIds_)
        resourceIds_->Assign(Value);
}

void TTkImageList::SetItems(TTkImageListItems* Value) {
    // The list's own items given back change nothing.
    if (Value == items_)
        return;
    // The images are cleared first, so the images the assigned items add start from an empty list.
    Clear();
    items_->Assign(Value);
}

void TTkImageList::PictureChanged(TObject*) {
    // Only imPicture follows the picture. In other modes a new picture waits until that mode is
    // set.
    if (mode_ == imPicture)
        RebuildFromPicture(true);
}

void TTkImageList::ResourceIdsChanged(TObject*) {
    UpdateImageList();
}

void TTkImageList::UpdateImageList() {
    // Any mode other than these two falls to default and keeps the current images.
    switch (mode_) {
    case imPicture:
        RebuildFromPicture(false);
        break;
    case imResourceIds:
        RebuildFromResources();
        break;
    default:
        break;
    }
}

// RebuildsFromPicture decides from whether the picture has an image and whether the picture itself
// changed. A false answer leaves the images as they are.
void TTkImageList::RebuildFromPicture(bool pictureChanged) {
    // A list whose picture is empty keeps its stored or added images.
    if (!RebuildsFromPicture(PictureHasImage(), pictureChanged))
        return;
    BeginUpdate();
    try {
        Clear();
        // Without a graphic that is not empty, the rebuild only clears the list.
        if (TGraphic* graphic = picture_->Graphic(); graphic != nullptr && !graphic->Empty()) {
            TBitmap* bitmap = dynamic_cast<TBitmap*>(graphic);
            // A bitmap is used directly, and TTemp then holds null and frees nothing. Any other
            // graphic is drawn onto a temporary bitmap of its size whose brush is the transparent
            // colour.
            TTemp<TBitmap> drawn(bitmap == nullptr ? Create<TBitmap>() : nullptr);
            if (bitmap == nullptr) {
                bitmap = drawn.Get();
                bitmap->Canvas()->Brush()->SetColor(transparentColor_);
                bitmap->SetSize(graphic->Width(), graphic->Height());
                bitmap->Canvas()->Draw(0, 0, graphic);
            }
            // tmNone gives no key and tmColor uses transparentColor_. In tmAuto, AddImageStrip
            // takes each cell's own key pixel instead.
            const TColor key = transparentMode_ == TTkImageListTransparentMode::tmNone
                                   ? clNone
                                   : transparentColor_;
            AddImageStrip(bitmap, key, transparentMode_ == TTkImageListTransparentMode::tmAuto);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTkImageList::RebuildFromResources() {
    BeginUpdate();
    try {
        Clear();
        // One bitmap is reused for every name; each load replaces its image.
        TTemp<TBitmap> work(Create<TBitmap>());
        for (int i = 0; i < resourceIds_->Count(); ++i) {
            const std::string name = resourceIds_->Strings(i);
            // Blank or whitespace-only names are skipped.
            if (Trim(name).empty())
                continue;
            try {
                HINSTANCE module = ProgramModule();
                // A name found as a bitmap resource is loaded as one. Any other name is read as an
                // RCDATA resource stream.
                if (FindResourceA(module, name.c_str(), RT_BITMAP) != nullptr) {
                    work->LoadFromResourceName(module, name);
                } else {
                    TResourceStream data(reinterpret_cast<TInstanceHandle>(module),
                                         TResourceName(name), kResourceTypeRcData);
                    work->LoadFromStream(data);
                }
                if (work->Empty())
                    continue;
                TColor key = clNone;
                // tmAuto takes the bottom-left pixel as the key; e.g. a 16x16 bitmap uses pixel
                // (0, 15).
                if (transparentMode_ == TTkImageListTransparentMode::tmAuto)
                    key = work->Canvas()->Pixel(0, work->Height() - 1);
                else if (transparentMode_ == TTkImageListTransparentMode::tmColor)
                    key = transparentColor_;
                // Without a key the image is added with no mask colour. Otherwise the key's pixels
                // become transparent.
                if (key == clNone)
                    Add(work.Get(), nullptr);
                else
                    AddMasked(work.Get(), key);
            } catch (const Exception&) {
                // A missing or unreadable resource: the next name is tried.
            }
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

// Cuts Bitmap left to right into cells Width() wide and appends them to the list. Returns how many
// were added, or 0 when the list size is not positive or the bitmap is missing or empty.
int TTkImageList::AddImageStrip(TBitmap* Bitmap, TColor KeyColor, bool AutoKey) {
    const int w = Width(), h = Height();
    if (w <= 0 || h <= 0 || Bitmap == nullptr || Bitmap->Empty())
        return 0;
    // StripCellCount gives how many cells the strip holds. A temporary list in the bitmap's
    // format, sized by that count, collects the cells so AddImages appends them all at once.
    const int count = StripCellCount(Bitmap->Width(), w);
    TTemp<TImageList> cells(CreateWithSize<TImageList>(nullptr, w, h));
    cells->SetHandle(NewImageListHandle(w, h, Bitmap->PixelFormat(), count, Masked()));
    if (!cells->HandleAllocated())
        RaiseInvalidImageList();
    TTemp<TBitmap> cell(Create<TBitmap>());
    cell->SetPixelFormat(Bitmap->PixelFormat());
    // Pixels are read through the strip's canvas handle, both for automatic keys and for BitBlt.
    HDC source = Bitmap->Canvas()->Handle();
    for (int c = 0; c < count; ++c) {
        TColor key = KeyColor;
        if (AutoKey) {
            // A pixel outside the bitmap (a strip lower than the list) is no key.
            const auto at = StripKeyPixel(c, w, h, Bitmap->Width(), Bitmap->Height());
            // GetPixel returns a COLORREF; its low 24 bits are the colour.
            key = at ? ColorFromRaw(GetPixel(source, at->X, at->Y) & 0xFFFFFF) : clNone;
        }
        // The brush is the key, or black when there is none, and is set before the cell is
        // resized. Resizing through zero makes each cell a new w by h image instead of the last
        // cell's.
        cell->Canvas()->Brush()->SetColor(key == clNone ? clBlack : key);
        cell->SetSize(0, 0);
        cell->SetSize(w, h);
        // Cell c is copied from x = c*w; e.g. the third cell (c = 2) of a 16-wide list starts at x
        // = 32.
        BitBlt(cell->Canvas()->Handle(), 0, 0, w, h, source, c * w, 0, SRCCOPY);
        if (key == clNone)
            cells->Add(cell.Get(), nullptr);
        else
            cells->AddMasked(cell.Get(), key);
    }
    // The cells are appended after any images the list already holds.
    AddImages(cells.Get());
    return count;
}

void TTkImageList::Assign(TPersistent* Source) {
    CopyStateFrom(Source);
}

// For another TTkImageList, the mode is first set to imClassic so the picture, resource and
// transparency setters below do not rebuild. TImageList::Assign then copies the base list's state.
// Only after that does SetMode restore the source's mode, which rebuilds from the copied source
// when that mode has one.
void TTkImageList::CopyStateFrom(TPersistent* Source) {
    auto* source = dynamic_cast<TTkImageList*>(Source);
    BeginUpdate();
    try {
        if (source != nullptr && source != this) {
            Clear();
            mode_ = imClassic;
            // An empty source picture is copied as nullptr, which clears this list's picture.
            picture_->Assign(source->PictureHasImage() ? source->picture_ : nullptr);
            resourceIds_->Assign(source->resourceIds_);
            SetTransparentMode(source->transparentMode_);
            SetTransparentColor(source->transparentColor_);
            SetPixelFormat(source->pixelFormat_);
        }
        // A source of any other class gets only the base assignment.
        TImageList::Assign(Source);
        if (source != nullptr && source != this)
            SetMode(source->mode_);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

void TTkImageList::WriteImageData(TStream& Stream) {
    TStreamAdapter adapter(Stream);
    HIMAGELIST handle = Handle();
    // The down-level format where the library can write it; the classic one otherwise.
    const HRESULT writtenEx =
        pixelFormat_ != pf32bit
            ? common_controls::ImageList_WriteEx(handle, ILP_DOWNLEVEL, &adapter)
            : E_NOTIMPL;
    // E_NOTIMPL, whether chosen for pf32bit or returned by ImageList_WriteEx, falls back to
    // ImageList_Write. Any other result is judged by SUCCEEDED.
    const bool written = writtenEx != E_NOTIMPL
                             ? SUCCEEDED(writtenEx)
                             : common_controls::ImageList_Write(handle, &adapter) != FALSE;
    if (!written)
        throw EWriteError();
}

// A read error turns into the same EInvalidOperation as a failed handle.
void TTkImageList::ReadImageData(TStream& Stream) {
    try {
        ReadData(Stream);
    } catch (const EReadError&) {
        RaiseInvalidImageList();
    }
}

void TTkImageList::DefineProperties(TFiler* Filer) {
    // Reading always goes to TImageList's properties, so stored image data is read whenever it is
    // present. Only writing makes a choice.
    if (dynamic_cast<TWriter*>(Filer) == nullptr) {
        TImageList::DefineProperties(Filer);
        return;
    }
    // Raised so that reading the picture file, and any rebuild it causes while writing, delivers
    // no Change.
    bracket_.Raise();
    try {
        // The picture file is read first so SourceState sees the current picture. When
        // StoresImageData is false, TComponent's version is used, which skips the base list's
        // image data.
        LoadPictureFromFile();
        // A list with a source of its own is rebuilt from it on loading.
        if (StoresImageData(SourceState()))
            TImageList::DefineProperties(Filer);
        else
            TComponent::DefineProperties(Filer);
    } catch (...) {
        bracket_.Lower();
        throw;
    }
    bracket_.Lower();
}

// --- items ------------------------------------------------------------------

TTkImageListItem::TTkImageListItem(TCollection* Collection) : TCollectionItem(Collection) {
    // Each item owns its bitmap and follows its changes through BitmapChanged.
    bitmap_ = Create<TBitmap>();
    bitmap_->OnChange = TNotifyEvent(this, &TTkImageListItem::BitmapChanged);
}

TTkImageListItem::~TTkImageListItem() {
    bitmap_->Free();
}

// The owning list, or null when the item has no collection or its owner is not a TTkImageList.
TTkImageList* TTkImageListItem::List() const {
    return Collection() != nullptr ? dynamic_cast<TTkImageList*>(Collection()->GetOwner())
                                   : nullptr;
}

// The image index used is the list's last one, which matches the item only when the item is added
// at the end of the collection.
void TTkImageListItem::AfterConstruction() {
    TCollectionItem::AfterConstruction();
    TTkImageList* list = List();
    if (list == nullptr)
        return;
    // The item's place in the list, blank until its image is known.
    TTemp<TBitmap> blank(Create<TBitmap>());
    // The placeholder's brush is the item's transparent colour, which is also its mask key.
    blank->Canvas()->Brush()->SetColor(transparentColor_);
    blank->SetSize(list->Width(), list->Height());
    list->AddMasked(blank.Get(), transparentColor_);
    UpdateImage(list->Count() - 1);
}

// The item's image is removed at the item's index before the collection lets the item go, keeping
// the list's order in step with the items.
void TTkImageListItem::BeforeDestruction() {
    if (TTkImageList* list = List(); list != nullptr) {
        const int index = Index();
        if (index >= 0 && index < list->Count())
            list->Delete(index);
    }
    TCollectionItem::BeforeDestruction();
}

// Replaces the image at Index from the item's source. An out-of-range index or an item without a
// list does nothing.
void TTkImageListItem::UpdateImage(int Index) {
    TTkImageList* list = List();
    if (list == nullptr || Index < 0 || Index >= list->Count())
        return;
    if (kind_ == ikInlineBitmap) {
        // An inline bitmap is used only at exactly the list's size, e.g. 16x16 for a 16x16 list.
        // Any other size leaves the current image.
        if (bitmap_->Width() == list->Width() && bitmap_->Height() == list->Height())
            list->ReplaceMasked(Index, bitmap_, transparentColor_);
        return;
    }
    // A resource item without a name keeps its placeholder.
    if (resourceName_.empty())
        return;
    try {
        TTemp<TBitmap> image(Create<TBitmap>());
        if (kind_ == ikResourceBitmap)
            image->LoadFromResourceName(ProgramModule(), resourceName_);
        list->ReplaceMasked(Index, image.Get(), transparentColor_);
    } catch (const Exception&) {
        // A missing resource keeps the placeholder.
    }
}

void TTkImageListItem::SetKind(TTkImageListItemKind Value) {
    if (Value == ikMappedResourceBitmap)
        throw ETkImageListError("The item kind ikMappedResourceBitmap is not supported so far.");
    if (Value == kind_)
        return;
    kind_ = Value;
    // Switching to ikInlineBitmap drops the resource name, and switching away from it empties the
    // bitmap, so an item keeps only one source.
    if (kind_ == ikInlineBitmap)
        resourceName_.clear();
    else
        bitmap_->Assign(nullptr);
}

void TTkImageListItem::SetTransparentColor(TColor Value) {
    if (Value == transparentColor_)
        return;
    transparentColor_ = Value;
    UpdateImage(Index());
}

void TTkImageListItem::SetBitmap(TBitmap* Value) {
    // Ignored for the resource kinds.
    if (kind_ != ikInlineBitmap)
        return;
    bitmap_->Assign(Value);
    UpdateImage(Index());
}

void TTkImageListItem::SetResourceName(const std::string& Value) {
    // Ignored for ikInlineBitmap; an unchanged name does not reload.
    if (kind_ == ikInlineBitmap || Value == resourceName_)
        return;
    resourceName_ = Value;
    UpdateImage(Index());
}

void TTkImageListItem::SetIndex(int Value) {
    // The old index is read before the collection moves the item. The list's image is then moved
    // the same way when both indexes lie inside the list.
    const int old = Index();
    TCollectionItem::SetIndex(Value);
    TTkImageList* list = List();
    if (list != nullptr && old != Value && old >= 0 && old < list->Count() && Value >= 0 &&
        Value < list->Count())
        list->Move(old, Value);
}

void TTkImageListItem::Assign(TPersistent* Source) {
    auto* other = dynamic_cast<TTkImageListItem*>(Source);
    if (other == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    // The fields are copied directly, without SetKind's check and its clearing, and the image is
    // then refreshed.
    kind_ = other->kind_;
    transparentColor_ = other->transparentColor_;
    resourceName_ = other->resourceName_;
    bitmap_->Assign(other->bitmap_);
    UpdateImage(Index());
}

void TTkImageListItem::BitmapChanged(TObject*) {
    // Only an inline bitmap's change reaches the list.
    if (kind_ == ikInlineBitmap)
        UpdateImage(Index());
}

std::string TTkImageListItem::GetDisplayName() const {
    switch (kind_) {
    case ikResourceBitmap:
        return "Resource " + resourceName_;
    case ikMappedResourceBitmap:
        return "Mapped Resource " + resourceName_;
    default:
        // Inline items are named by their bitmap's pixel format, e.g. "Bitmap pf24bit".
        return std::string("Bitmap ") + PixelFormatName(bitmap_->PixelFormat());
    }
}

// Refreshes only the item given. A null item, which the cast leaves null, refreshes none.
void TTkImageListItems::Update(TCollectionItem* Item) {
    if (auto* item = dynamic_cast<TTkImageListItem*>(Item))
        item->UpdateImage(item->Index());
}
