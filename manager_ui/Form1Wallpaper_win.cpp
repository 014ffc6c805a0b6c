// The Wallpaper page of the manager window and the wallpaper of each desktop on the screen.
#include <objbase.h>
// The shell's desktop object is declared by the system's headers, after wininet.h: an interface
// declared here with nothing of ours implementing it would let the optimiser decide that no
// object of it can exist and drop the calls on it.
#include <wininet.h>
// (after wininet.h)
#include <shlobj.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "controls/TkFileEdit_win.h"
#include "desktops/RegistrySettingsStore_win.h"
#include "framework/controls/Bevel_win.h"
#include "framework/controls/Button_win.h"
#include "framework/controls/CheckBox_win.h"
#include "framework/controls/ComboBox_win.h"
#include "framework/core/Exceptions.h"
#include "framework/core/FileNames.h"
#include "framework/core/FileStream.h"
#include "framework/core/SysUtils.h"
#include "framework/jpeg/JpegDecoder.h"
#include "manager_ui/Form1_win.h"
#include "raster/Image32_win.h"
#include "raster/Transfer.h"

namespace {

// A file as it was when it was read: its size and last write.
struct TFileStamp {
    ULONGLONG Size = 0;
    ULONGLONG Written = 0;
    bool operator==(const TFileStamp&) const = default;
};

bool StampOf(const std::string& file, TFileStamp& stamp) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (file.empty() || !GetFileAttributesExA(file.c_str(), GetFileExInfoStandard, &data) ||
        (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return false;
    stamp.Size = (static_cast<ULONGLONG>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
    stamp.Written = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                    data.ftLastWriteTime.dwLowDateTime;
    return true;
}

bool IsJpegName(const std::string& file) {
    const std::string ext = LowerCase(ExtractFileExt(file));
    return ext == ".jpg" || ext == ".jpeg" || ext == ".jpe";
}

// A JPEG at the smallest of its reduced scales that still covers width x height, so that a
// photo of many megapixels costs a fraction of its full decode.
void LoadReducedJpeg(TBitmap32* into, const std::string& file, int width, int height) {
    TFileStream stream(file, fmOpenRead | fmShareDenyWrite);
    const std::int64_t size = stream.Size();
    if (size <= 0 || size > (256 << 20))
        throw EInvalidGraphic("JPEG image is too large");
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    stream.ReadBuffer(data.data(), data.size());
    const TJpegHeader header = ReadJpegHeader(data.data(), data.size());
    TJpegDecodeOptions options;
    for (int denom : {8, 4, 2, 1}) {
        if (JpegScaledSide(header.Width, denom) >= width &&
            JpegScaledSide(header.Height, denom) >= height) {
            options.ScaleDenom = denom;
            break;
        }
    }
    const TJpegPixels pixels = DecodeJpeg(data.data(), data.size(), options);
    into->SetSize(pixels.Width, pixels.Height);
    TColor32* bits = into->Bits();
    for (int y = 0; y < pixels.Height; ++y) {
        // Rows bottom-up, B, G, R.
        const std::uint8_t* row =
            pixels.Bits.data() + static_cast<std::size_t>(pixels.Height - 1 - y) * pixels.Stride;
        TColor32* out = bits + static_cast<std::size_t>(y) * static_cast<std::size_t>(pixels.Width);
        for (int x = 0; x < pixels.Width; ++x, row += 3)
            out[x] = 0xFF000000u | (static_cast<TColor32>(row[2]) << 16) |
                     (static_cast<TColor32>(row[1]) << 8) | row[0];
    }
}

// The previews' pictures: files through the picture-format registry (a JPEG at a reduced scale),
// each kept at the size of its preview as the preview's nearest stretch shows it, not at the size
// of the file: four previews of a photo of many megapixels would otherwise hold hundreds of
// megabytes for the whole run. A file that another preview already shows, unchanged, is copied
// from it instead of being decoded again.
class TPreviewImages : public TPreviewPictures {
public:
    explicit TPreviewImages(std::array<TImage32*, 4>& previews) : previews_(previews) {}
    bool Load(int n, const std::string& file) override {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        TImage32* preview = previews_[i];
        const int width = Width(preview), height = Height(preview);
        TFileStamp stamp;
        if (!StampOf(file, stamp))
            return false;
        for (std::size_t m = 0; m < previews_.size(); ++m) {
            TBitmap32* other = previews_[m]->Bitmap();
            if (m != i && loaded_[m].File == file && loaded_[m].Stamp == stamp &&
                other->Width() == width && other->Height() == height) {
                Show(preview, other);
                loaded_[i] = loaded_[m];
                return true;
            }
        }
        std::unique_ptr<TBitmap32> small;
        try {
            auto picture = std::make_unique<TBitmap32>();
            if (IsJpegName(file))
                LoadReducedJpeg(picture.get(), file, width, height);
            else
                picture->LoadPictureFile(file);
            if (picture->Empty())
                throw EInvalidGraphic("The picture is empty");
            small = AtSize(picture.get(), width, height);
        } catch (...) {
            // A file that cannot be read (or decoded) leaves the preview as it was.
            return false;
        }
        Show(preview, small.get());
        loaded_[i] = {file, stamp};
        return true;
    }
    void CopyPicture(int n, int from) override {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        const std::size_t j = static_cast<std::size_t>(from - 1);
        TImage32* preview = previews_[i];
        TBitmap32* source = previews_[j]->Bitmap();
        const int width = Width(preview), height = Height(preview);
        if (source->Width() == width && source->Height() == height)
            Show(preview, source);
        else // a preview of another size: from the other preview's picture, not the file
            Show(preview, AtSize(source, width, height).get());
        loaded_[i] = loaded_[j];
    }
    void Clear(int n) override {
        const std::size_t i = static_cast<std::size_t>(n - 1);
        previews_[i]->Bitmap()->Delete();
        loaded_[i] = {};
    }

private:
    static int Width(TImage32* preview) { return std::max(1, preview->ClientWidth()); }
    static int Height(TImage32* preview) { return std::max(1, preview->ClientHeight()); }
    // The picture at width x height, as a preview's nearest stretch shows it.
    static std::unique_ptr<TBitmap32> AtSize(TBitmap32* picture, int width, int height) {
        auto small = std::make_unique<TBitmap32>();
        small->SetSize(width, height);
        if (!picture->Empty())
            StretchNearest(small.get(), small->WholeRect(), small->WholeRect(), picture,
                           picture->WholeRect(), dmOpaque, TPixelCombineEvent());
        return small;
    }
    static void Show(TImage32* preview, TBitmap32* picture) {
        picture->CopyMapTo(preview->Bitmap());
        preview->Bitmap()->Changed();
    }
    struct TLoaded {
        std::string File;
        TFileStamp Stamp;
    };
    std::array<TImage32*, 4>& previews_;
    std::array<TLoaded, 4> loaded_{};
};

// The shell's desktop object when there is one, else (and when it fails, as under Wine, where
// each of its wallpaper calls answers "not implemented") the system parameter.
class TScreenWallpaper : public TWallpaperSystem {
public:
    explicit TScreenWallpaper(IUnknown* desktop)
        : desktop_(static_cast<IActiveDesktop*>(desktop)) {}
    bool SetThroughShell(const std::string& file, int shellStyle) override {
        if (desktop_ == nullptr)
            return false;
        const std::wstring wide = Wide(file);
        WALLPAPEROPT options{};
        options.dwSize = sizeof options; // 8
        options.dwStyle = static_cast<DWORD>(shellStyle);
        return SUCCEEDED(desktop_->SetWallpaperOptions(&options, 0)) &&
               SUCCEEDED(desktop_->SetWallpaper(wide.c_str(), 0)) &&
               SUCCEEDED(desktop_->ApplyChanges(AD_APPLY_ALL));
    }
    bool SetThroughSystem(const std::string& file) override {
        // An empty name removes the wallpaper (a null one would restore the default picture).
        std::vector<char> name(file.begin(), file.end());
        name.push_back('\0');
        return SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, name.data(), SPIF_UPDATEINIFILE) !=
               FALSE;
    }

private:
    // The path in the ANSI code page, as the program holds it.
    static std::wstring Wide(const std::string& text) {
        if (text.empty())
            return std::wstring();
        const int n =
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
        std::wstring out(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
        if (n > 0)
            MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(),
                                n);
        return out;
    }
    IActiveDesktop* desktop_;
};

} // namespace

TWallpaperPage& TForm1::WallpaperPageState() {
    if (wallpaperPage_ == nullptr) {
        previewPictures_ = std::make_unique<TPreviewImages>(WPPreview);
        wallpaperPage_ = std::make_unique<TWallpaperPage>(*previewPictures_,
                                                          [this] { SetOKButtonsEnabled(true); });
    }
    return *wallpaperPage_;
}

void TForm1::SyncWallpaperPage() {
    TWallpaperPage& page = WallpaperPageState();
    syncingWallpaper_ = true;
    try {
        for (int n = 0; n < 4; ++n) {
            WPPreview[n]->SetHint(page.Previews[n].File);
            WPBevel[n]->SetStyle(page.Lowered[n] ? bsLowered : bsRaised);
            WPPreview[n]->Invalidate();
        }
        BgWP->SetChecked(page.BgChecked);
        BrowseWP->SetEnabled(page.BrowseEnabled);
        WPType->SetEnabled(page.TypeEnabled);
        WPType->SetItemIndex(page.TypeIndex);
    } catch (...) {
        syncingWallpaper_ = false;
        throw;
    }
    syncingWallpaper_ = false;
    // Whatever emptied a preview or picked a file, its picture comes through the one posted fill.
    if (Visible())
        FillPreviewsLater();
}

namespace {

// Posted to the manager window to fill the previews once it is on the screen.
constexpr UINT kFillPreviews = WM_APP + 0x51;

} // namespace

void TForm1::LoadWallpaper() {
    TRegistrySettingsStore store(TRegistrySettingsStore::TFlush::Never);
    if (wallpaperLoaded_)
        ReloadWallpaper(WallpaperPageState(), settings_, store);
    else
        WallpaperPageState().LoadWallpaper(settings_, ResolveOwnWallpaper(store));
    wallpaperLoaded_ = true;
    SyncWallpaperPage();
}

void TForm1::FillPreviewsLater() {
    if (!fillPreviewsPosted_ && WallpaperPageState().PicturesPending() && HandleAllocated())
        fillPreviewsPosted_ = PostMessageA(Handle(), kFillPreviews, 0, 0) != FALSE;
}

bool TForm1::FillPreviews(TMessage& Message) {
    if (Message.Msg != kFillPreviews)
        return false;
    fillPreviewsPosted_ = false;
    Message.Result = 0;
    // Posted before a hide (Cancel): nothing is read for a window nobody sees; the next show
    // asks again.
    if (!Visible())
        return true;
    // A posted message comes before the paint: the window and every control are painted first,
    // so that a picture that takes long to read (a photo of many megapixels, a share that does
    // not answer) keeps no empty frame on the screen. Then one preview's picture is read and
    // painted, and the next waits for another turn of the message loop, so that the hot keys
    // and the other messages are answered in between.
    RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    try {
        if (WallpaperPageState().ShowNextPicture() != 0) {
            SyncWallpaperPage();
            RedrawWindow(Handle(), nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
        }
    } catch (...) {
        // A preview without its picture still shows its desktop's choice.
    }
    if (Visible())
        FillPreviewsLater();
    return true;
}

void TForm1::DoShow() {
    // The window appears first: the previews' pictures are read after it is on the screen and
    // painted, one at a time (a file on a share that does not answer would otherwise keep it,
    // and the hot keys, waiting), and not at all at a start that stays hidden. A picture the user set meanwhile is what the
    // previews of the user's own show.
    try {
        TRegistrySettingsStore store(TRegistrySettingsStore::TFlush::Never);
        TakeUsersChoice(WallpaperPageState(), store);
        SyncWallpaperPage();
        // Not visible yet: asked for here, read once the window is on the screen.
        FillPreviewsLater();
    } catch (...) {
    }
    TForm::DoShow();
}

void TForm1::SaveWallpaper() {
    // A picture the user set since the previews were filled is what the user's own previews
    // store, not the one they showed before.
    {
        TRegistrySettingsStore store(TRegistrySettingsStore::TFlush::Never);
        TakeUsersChoice(WallpaperPageState(), store);
    }
    TRegistrySettingsStore store;
    if (store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate)) {
        try {
            WallpaperPageState().Save(store, settings_);
        } catch (...) {
            store.CloseKey();
            throw;
        }
        store.CloseKey();
    }
    ApplyWallpaper(engine_->ActiveDesk);
    WallpaperPageState().SelectPreview(WallpaperPageState().SelDesk);
    SyncWallpaperPage();
    SetOKButtonsEnabled(false);
}

void TForm1::ApplyWallpaper(int desk) {
    // No flush: a switch does not wait for the disk.
    TRegistrySettingsStore store(TRegistrySettingsStore::TFlush::Never);
    TScreenWallpaper screen(shellActiveDesktop_);
    if (ApplyDesktopWallpaper(WallpaperPageState(), desk, store, screen))
        WallpaperFollowedOwn();
}

void TForm1::RestoreOwnWallpaper() {
    TRegistrySettingsStore store(TRegistrySettingsStore::TFlush::Never);
    TScreenWallpaper screen(shellActiveDesktop_);
    ::RestoreOwnWallpaper(WallpaperPageState(), store, screen);
}

void TForm1::WallpaperFollowedOwn() {
    SyncWallpaperPage();
}

void TForm1::WPPreviewClick(TObject* Sender) {
    auto* preview = dynamic_cast<TControl*>(Sender);
    if (preview == nullptr)
        return;
    WallpaperPageState().ClickPreview(preview->Tag());
    SyncWallpaperPage();
}

void TForm1::BrowseWPClick(TObject*) {
    // Each step on its own: a failure (the dialog's, or the change handler's) is passed over.
    try {
        WPFileSelect->SetFileName("");
    } catch (...) {
    }
    try {
        WPFileSelect->RunButtonAction();
    } catch (...) {
    }
}

void TForm1::SelectWPFile(TObject*) {
    const std::string file = WPFileSelect->FileName();
    if (file.empty())
        return;
    WallpaperPageState().SelectWPFile(file);
    SyncWallpaperPage();
}

void TForm1::SelectWPStyle(TObject*) {
    if (syncingWallpaper_)
        return;
    WallpaperPageState().SelectWPStyle(WPType->ItemIndex());
    SyncWallpaperPage();
}

void TForm1::BgWPClick(TObject*) {
    if (syncingWallpaper_)
        return;
    WallpaperPageState().SetBgChecked(BgWP->Checked());
    SyncWallpaperPage();
}

void TForm1::WPFileSelectAfterDialog(TObject*, std::string&, bool&) {
    SetActivePage(2);
}
