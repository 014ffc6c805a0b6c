/*
 * Provides edits for file and folder paths: a default glyph from a shared image list, shell path
 * completion, file drops, and a file-name edit that browses with a replaceable open or save
 * dialog. Completion uses a COM multi-list as the IEnumString source. Its object-manager interface
 * is kept in multiList_, and the path lists attached to it follow FileOptions through TShellLists,
 * which adapts the COM calls to TShellListSeam. Dropped names go one by one to TakeDroppedName.
 * Browsing hands a TDialogHost to RunFileDialog, and its callbacks check alive scopes for both the
 * edit and the dialog after each handler.
 */
#include "controls/TkFileEdit_win.h"

#include <shellapi.h>
#include <shldisp.h>
#include <shlobj.h>

#include <memory>
#include <vector>

#include "controls/TkUtils_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/AliveScope.h"
#include "framework/core/FileNames.h"
#include "framework/core/FileSystem.h"
#include "framework/core/StringList.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/Messages.h"

namespace {

// The image list all file edits share for their default images (14 x 12), made on first use and
// freed with the program; each glyph is loaded into it once, on first need.
struct TDefaultImages {
    // Created by SharedImageList on first need and freed by this holder's destructor.
    TImageList* List = nullptr;
    // Stays -1 until loaded, or when the resource is missing; the Tried flags stop a second
    // attempt.
    int Classic = -1;
    int Themed = -1;
    bool ClassicTried = false;
    bool ThemedTried = false;
    ~TDefaultImages() {
        if (List != nullptr)
            List->Free();
    }
};

TDefaultImages& DefaultImagesHolder() {
    // A function-local static, so it is built on the first call.
    static TDefaultImages images;
    return images;
}

TImageList* SharedImageList() {
    TDefaultImages& d = DefaultImagesHolder();
    if (d.List == nullptr) {
        d.List = Create<TImageList>(nullptr);
        d.List->SetWidth(14);
        d.List->SetHeight(12);
    }
    return d.List;
}

// The glyphs' resource names: the classic one and the one shown while visual styles are on.
constexpr char kClassicGlyph[] = "TkFilenameEditGLYPH";
constexpr char kThemedGlyph[] = "TkFilenameEditXPGLYPH";

// The index of a glyph resource in the shared list; -1 when the program has no such resource.
int LoadGlyph(const char* name, int& index, bool& tried) {
    // After the first attempt the cached index is returned, whether or not the load succeeded.
    if (tried)
        return index;
    tried = true;
    try {
        // The unique_ptr frees the bitmap even when loading throws. Fuchsia is the transparent
        // colour for the masked add.
        std::unique_ptr<TBitmap, void (*)(TBitmap*)> bitmap(Create<TBitmap>(),
                                                            [](TBitmap* b) { b->Free(); });
        bitmap->LoadFromResourceName(GetModuleHandleA(nullptr), name);
        index = SharedImageList()->AddMasked(bitmap.get(), clFuchsia);
    } catch (...) {
        index = -1; // a program without the glyphs shows an empty button
    }
    return index;
}

// Finishes a shell drop however its handling ends.
class TDropScope {
public:
    // Holds the drop handle so that DragFinish runs on every return path of FilesDropped.
    explicit TDropScope(HDROP drop) : drop_(drop) {}
    ~TDropScope() { DragFinish(drop_); }
    TDropScope(const TDropScope&) = delete;
    TDropScope& operator=(const TDropScope&) = delete;

private:
    HDROP drop_;
};

// Class and interface identifiers used below with CoCreateInstance and QueryInterface: the
// multi-list, the three path lists, the object manager and the list-options interface.
constexpr CLSID kMultiListClass = {
    0x00BB2765, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr CLSID kRecentlyUsedClass = {
    0x6756A641, 0xDE71, 0x11D0, {0x83, 0x1B, 0x00, 0xAA, 0x00, 0x5B, 0x43, 0x83}};
constexpr CLSID kHistoryClass = {
    0x00BB2764, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr CLSID kFolderListClass = {
    0x03C036F1, 0xA186, 0x11D0, {0x82, 0x4A, 0x00, 0xAA, 0x00, 0x5B, 0x43, 0x83}};
constexpr IID kObjMgrIid = {
    0x00BB2761, 0x6A77, 0x11D0, {0xA5, 0x35, 0x00, 0xC0, 0x4F, 0xD7, 0xD0, 0x62}};
constexpr IID kACList2Iid = {
    0x470141A0, 0x5186, 0x11D2, {0xBB, 0xB6, 0x00, 0x60, 0x97, 0x7B, 0x46, 0x4C}};

} // namespace

// The shell's list objects behind the path-completion seam.
class TTkFileDirEdit::TShellLists : public TShellListSeam {
public:
    explicit TShellLists(IObjMgr* Multi) : multi_(Multi) {}
    void* Create(TShellList kind) override {
        // Any kind other than RecentlyUsed or History gets the folder list.
        const CLSID& cls = kind == TShellList::RecentlyUsed ? kRecentlyUsedClass
                           : kind == TShellList::History    ? kHistoryClass
                                                            : kFolderListClass;
        IUnknown* list = nullptr;
        // Returns null when creation fails, so the caller must cope with a missing list.
        if (FAILED(CoCreateInstance(cls, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                    reinterpret_cast<void**>(&list))))
            return nullptr;
        return list;
    }
    void Append(void* list) override { multi_->Append(static_cast<IUnknown*>(list)); }
    void Remove(void* list) override { multi_->Remove(static_cast<IUnknown*>(list)); }
    void Release(void* list) override { static_cast<IUnknown*>(list)->Release(); }
    void SetFolderOptions(void* list, std::uint32_t options) override {
        IACList2* folder = nullptr;
        // Only lists that expose the options interface take options; that interface is released
        // straight after use.
        if (SUCCEEDED(static_cast<IUnknown*>(list)->QueryInterface(
                kACList2Iid, reinterpret_cast<void**>(&folder))) &&
            folder != nullptr) {
            folder->SetOptions(options);
            folder->Release();
        }
    }

private:
    IObjMgr* multi_;
};

// --- the file and folder edit ---

TTkFileDirEdit::TTkFileDirEdit(TComponent* AOwner) : TTkCustomComboEdit(AOwner) {
    SetAutoCompleteOptions({acoAutoSuggest});
    SetImageKind(ikDefault);
}

void TTkFileDirEdit::CreateParams(TCreateParams& Params) {
    TTkCustomComboEdit::CreateParams(Params);
    // ES_OEMCONVERT makes the edit convert its text to the OEM character set and back.
    Params.Style |= ES_OEMCONVERT;
}

void TTkFileDirEdit::CreateWnd() {
    TTkCustomComboEdit::CreateWnd();
    // The edit becomes a drop target only at run time and only when AcceptFiles is on.
    if (acceptFiles_ && !ComponentState().Contains(csDesigning))
        DragAcceptFiles(Handle(), TRUE);
}

void TTkFileDirEdit::DestroyWnd() {
    // Drop registration is withdrawn while the window still exists.
    if (HandleAllocated() && acceptFiles_)
        DragAcceptFiles(Handle(), FALSE);
    TTkCustomComboEdit::DestroyWnd(); // releases the completion object first
    ReleasePathLists();
}

TTkFileDirEdit::~TTkFileDirEdit() {
    // Calling ReleasePathLists again does nothing once multiList_ is null.
    ReleasePathLists();
}

void TTkFileDirEdit::ReleasePathLists() {
    if (multiList_ == nullptr)
        return;
    TShellLists seam(multiList_);
    // Each path list is removed and released through the seam. multiList_ is cleared before its
    // own release.
    pathLists_.ReleaseAll(seam);
    IObjMgr* multi = multiList_;
    multiList_ = nullptr;
    multi->Release();
}

IEnumString* TTkFileDirEdit::AutoCompleteSource() {
    // A new source replaces the old one, whose lists are released first.
    ReleasePathLists();
    IEnumString* source = nullptr;
    if (FAILED(CoCreateInstance(kMultiListClass, nullptr, CLSCTX_INPROC_SERVER, IID_IEnumString,
                                reinterpret_cast<void**>(&source))) ||
        source == nullptr)
        return nullptr;
    // The object manager is taken from the same object. If the query fails, the source still
    // completes text, but ApplyAutoCompleteOptions attaches no path lists.
    if (FAILED(source->QueryInterface(kObjMgrIid, reinterpret_cast<void**>(&multiList_))))
        multiList_ = nullptr;
    return source;
}

void TTkFileDirEdit::ApplyAutoCompleteOptions() {
    if (multiList_ != nullptr) {
        TShellLists seam(multiList_);
        // Path lists are brought in line with FileOptions before the base applies the general
        // options.
        pathLists_.Apply(FileOptions(), seam);
    }
    TTkCustomComboEdit::ApplyAutoCompleteOptions();
}

void TTkFileDirEdit::FileOptionsChanged() {
    // A change of options takes effect at once only with a window at run time.
    if (HandleAllocated() && !ComponentState().Contains(csDesigning))
        ApplyAutoCompleteOptions();
}

void TTkFileDirEdit::SetAcceptFiles(bool Value) {
    if (Value == acceptFiles_)
        return;
    acceptFiles_ = Value;
    if (!ComponentState().Contains(csDesigning))
        DragAcceptFiles(Handle(), Value ? TRUE : FALSE);
}

void TTkFileDirEdit::Change() {
    bool cut = false;
    const std::string text = CutAtLineBreak(Text(), cut);
    // A text with a line break is cut there and set again. That SetText raises its own Change, so
    // this call returns without passing the broken text on.
    if (cut) {
        SetText(text); // a change of its own, without the break
        return;
    }
    TTkCustomComboEdit::Change();
}

int TTkFileDirEdit::DefaultImageIndex() const {
    TDefaultImages& d = DefaultImagesHolder();
    // Picks the themed or the classic glyph by whether themes are on; each one is loaded at most
    // once.
    return ThemeServices()->ThemesEnabled() ? LoadGlyph(kThemedGlyph, d.Themed, d.ThemedTried)
                                            : LoadGlyph(kClassicGlyph, d.Classic, d.ClassicTried);
}

bool TTkFileDirEdit::HasDefaultImage() const {
    const char* name = ThemeServices()->ThemesEnabled() ? kThemedGlyph : kClassicGlyph;
    // Checks that the resource exists without loading it, choosing the glyph the same way as
    // DefaultImageIndex.
    return FindResourceA(GetModuleHandleA(nullptr), name, reinterpret_cast<LPCSTR>(RT_BITMAP)) !=
           nullptr;
}

TCustomImageList* TTkFileDirEdit::DefaultImages() const {
    return SharedImageList();
}

void TTkFileDirEdit::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_DROPFILES:
        Message.Result = 0;
        // The drop is consumed here and never reaches the base.
        FilesDropped(reinterpret_cast<HDROP>(Message.WParam));
        return;
    case CM_SYSCOLORCHANGE:
        TTkCustomComboEdit::WndProc(Message);
        // A theme switch comes with new system colours: the glyph of the new look.
        if (ImageKind() == ikDefault && HandleAllocated())
            Button()->SetImageIndex(DefaultImageIndex());
        return;
    default:
        break;
    }
    TTkCustomComboEdit::WndProc(Message);
}

void TTkFileDirEdit::FilesDropped(HDROP Drop) {
    if (Drop == nullptr)
        return;
    TDropScope finish(Drop);
    // Index 0xFFFFFFFF asks for the number of files. A count of 0, or that value itself, ends the
    // drop.
    const UINT count = DragQueryFileA(Drop, 0xFFFFFFFFu, nullptr, 0);
    if (count == 0 || count == 0xFFFFFFFFu)
        return;
    // Handlers run for each name can free the edit, so after each one the scope is checked and the
    // drop stops.
    TAliveScope alive(AliveSlot());
    // Names from an earlier drop or browse are cleared before the new ones are taken.
    ClearNames();
    for (UINT i = 0; i < count; ++i) {
        // Each name's length first, so a long path is read whole.
        const UINT length = DragQueryFileA(Drop, i, nullptr, 0);
        if (length == 0)
            continue;
        // The buffer holds the name plus its terminator. A read of 0, or of more than the queried
        // length, counts as failed and the name is skipped.
        std::vector<char> name(static_cast<std::size_t>(length) + 1, '\0');
        const UINT got = DragQueryFileA(Drop, i, name.data(), length + 1);
        if (got == 0 || got > length)
            continue;
        if (!TakeDroppedName(std::string(name.data(), got)) || alive.Dead())
            return;
        // Without MultipleNames, only the first readable name is taken.
        if (!MultipleNames)
            break;
    }
    // The event fires only if every name was taken and the edit still exists.
    if (OnDropFiles)
        OnDropFiles(this);
}

// --- the file-name edit ---

TTkFilenameEdit::TTkFilenameEdit(TComponent* AOwner) : TTkFileDirEdit(AOwner) {
    // The edit owns its dialog. The filter set here is the default that IsFilterStored compares
    // against.
    dialog_ = Create<TOpenDialog>(this);
    dialog_->Title = "Browse";
    dialog_->Filter = "All files (*.*)|*.*";
    dialog_->Options = TOpenOptions{ofHideReadOnly};
}

void TTkFilenameEdit::SetAutoCompleteFileOptions(TTkAutoCompleteFileOptions Value) {
    if (Value == fileOptions_)
        return;
    fileOptions_ = Value;
    FileOptionsChanged();
}

TFileProbe TTkFilenameEdit::Probe() const {
    // The file and directory checks that quoting and unquoting use on names.
    return {[](const std::string& n) { return FileExists(n); },
            [](const std::string& n) { return DirectoryExists(n); }};
}

void TTkFilenameEdit::SetDialogKind(TFileDialogKind Value) {
    if (Value == dialogKind_)
        return;
    // The old dialog is freed only after the new one has copied its settings. Its opRemove notice
    // then finds dialog_ already pointing at the new dialog, so no second replacement is made.
    TOpenDialog* old = dialog_;
    ReplaceDialog(Value);
    old->Free();
}

TOpenDialog* TTkFilenameEdit::ReplaceDialog(TFileDialogKind Kind) {
    TOpenDialog* fresh = nullptr;
    switch (Kind) {
    case dkOpen:
        fresh = Create<TOpenDialog>(this);
        break;
    case dkSave:
        fresh = Create<TSaveDialog>(this);
        break;
    case dkOpenPicture:
        fresh = Create<TOpenPictureDialog>(this);
        break;
    case dkSavePicture:
        fresh = Create<TSavePictureDialog>(this);
        break;
    }
    // The new dialog is owned by the edit and copies the settings listed here, including the Files
    // list, before it becomes dialog_.
    fresh->DefaultExt = dialog_->DefaultExt;
    fresh->FileEditStyle = dialog_->FileEditStyle;
    fresh->FileName = dialog_->FileName;
    fresh->Filter = dialog_->Filter;
    fresh->FilterIndex = dialog_->FilterIndex;
    fresh->InitialDir = dialog_->InitialDir;
    fresh->HistoryList = dialog_->HistoryList;
    fresh->Files()->Assign(dialog_->Files());
    fresh->Options = dialog_->Options;
    fresh->Title = dialog_->Title;
    dialog_ = fresh;
    dialogKind_ = Kind;
    return fresh;
}

void TTkFilenameEdit::Notification(TComponent* AComponent, TOperation Operation) {
    TTkFileDirEdit::Notification(AComponent, Operation);
    // Someone freed the edit's dialog (a handler of a browse may): the edit keeps one of the
    // same kind and settings, read from the going one while it still stands, so that it never
    // holds a freed dialog. A browse under way stops (its host sees the dialog go).
    if (Operation == opRemove && AComponent == dialog_ && !Going())
        ReplaceDialog(dialogKind_);
}

bool TTkFilenameEdit::IsFilterStored() const {
    // The filter counts as stored only when it differs from the constructor's default.
    return dialog_->Filter != "All files (*.*)|*.*";
}

void TTkFilenameEdit::SetDialogOptions(TOpenOptions Value) {
    dialog_->Options = Value;
    // Multi-select in the options turns MultipleNames on; without it, any collected names are
    // dropped.
    MultipleNames = Value.Contains(ofAllowMultiSelect);
    if (!MultipleNames)
        ClearNames();
}

std::string TTkFilenameEdit::FileName() {
    // With AddQuotes, surrounding quotes are removed with help from the probe.
    return AddQuotes ? UnquoteFileName(Text(), Probe()) : Text();
}

void TTkFilenameEdit::SetFileName(const std::string& Value) {
    const std::string text = FileNameText(Value, AddQuotes, Probe());
    // SetText can run handlers that free the edit, so names are cleared only if it survives; a
    // name set here replaces any dropped list.
    TAliveScope alive(AliveSlot());
    SetText(text);
    if (!alive.Dead())
        ClearNames();
}

std::string TTkFilenameEdit::LongName() {
    return ExpandShortPathName(FileName());
}

std::string TTkFilenameEdit::ShortName() {
    return LongToShortFileName(FileName());
}

bool TTkFilenameEdit::TakeDroppedName(const std::string& Name) {
    TAliveScope alive(AliveSlot());
    // With a single name, each name replaces the text. With several names, a name arriving while
    // the list is empty also becomes the text, and every name is added to Files. Dropping a.txt
    // and then b.txt gives the text a.txt and the Files list a.txt, b.txt.
    if (!MultipleNames) {
        SetFileName(Name);
        return !alive.Dead();
    }
    if (dialog_->Files()->Count() == 0) {
        SetFileName(Name);
        if (alive.Dead())
            return false;
    }
    dialog_->Files()->Add(Name);
    // Returning false means the edit was freed, which stops FilesDropped.
    return true;
}

void TTkFilenameEdit::ClearNames() {
    dialog_->Files()->Clear();
}

// The edit and its dialog as the dialog run sees them.
class TTkFilenameEdit::TDialogHost : public TFileDialogHost {
public:
    explicit TDialogHost(TTkFilenameEdit* Edit)
        : edit_(Edit), alive_(Edit->AliveSlot()), dialog_(Edit->dialog_->AliveSlot()) {}
    std::string UnquotedText() override { return UnquoteFileName(edit_->Text(), edit_->Probe()); }
    bool BeforeDialog(std::string& name, bool& action) override {
        if (edit_->OnBeforeDialog)
            edit_->OnBeforeDialog(edit_, name, action);
        // False tells the run to stop because the handler freed the edit or the dialog.
        return !alive_.Dead() && !dialog_.Dead();
    }
    bool AfterDialog(std::string& name, bool& action) override {
        if (alive_.Dead())
            return false;
        if (edit_->OnAfterDialog)
            edit_->OnAfterDialog(edit_, name, action);
        return !alive_.Dead() && !dialog_.Dead();
    }
    bool DirectoryExists(const std::string& name) override { return ::DirectoryExists(name); }
    void SetInitialDir(const std::string& dir) override { edit_->dialog_->InitialDir = dir; }
    std::string DialogFileName() override {
        // Gives an empty name once the edit is gone.
        return alive_.Dead() ? std::string() : edit_->dialog_->FileName;
    }
    void SetDialogFileName(const std::string& name) override { edit_->dialog_->FileName = name; }
    void PrepareDialog() override { edit_->dialog_->HelpContext = edit_->HelpContext(); }
    // Passes through to the process error mode, so the run can set it and later restore it.
    std::uint32_t SetErrorMode(std::uint32_t mode) override { return ::SetErrorMode(mode); }
    bool ExecuteDialog() override { return edit_->dialog_->Execute(); }
    void FocusEdit() override {
        if (!alive_.Dead() && edit_->CanFocus())
            edit_->SetFocus();
    }
    bool SetText(const std::string& text) override {
        edit_->SetText(text);
        return !alive_.Dead();
    }

private:
    TTkFilenameEdit* edit_;
    TAliveScope alive_;
    // The dialog the browse runs: one freed under it ends the browse.
    TAliveScope dialog_;
};

void TTkFilenameEdit::PopupDropDown(bool DisableEdit) {
    (void)DisableEdit;
    TDialogHost host(this);
    RunFileDialog(host, AddQuotes);
}
