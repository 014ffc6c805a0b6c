#include "desktops/Wallpaper.h"

#include <algorithm>

#include "framework/core/SysUtils.h"

int GetWPStyle(int wallpaperStyle, int tileWallpaper) noexcept {
    if (wallpaperStyle != 0)
        return 2;
    if (tileWallpaper == 0)
        return 0;
    return tileWallpaper == 1 ? 1 : 2;
}

namespace {

// A value of the open key as text, or "" when it cannot be read.
std::string TextOf(TSettingsStore& store, const char* name) {
    try {
        return store.ReadText(name);
    } catch (...) {
        return std::string();
    }
}

// A value of the open key as a number, text or REG_DWORD; 0 when it cannot be read as one.
int NumberOf(TSettingsStore& store, const char* name) {
    std::int32_t value = 0;
    return TryStrToInt(TextOf(store, name), value) ? value : 0;
}

} // namespace

TSystemWallpaper ReadSystemWallpaper(TSettingsStore& store) {
    // Each value on its own: a fresh profile has "Wallpaper" but no style values, and others
    // keep the styles as numbers; neither may cost the user's own picture.
    TSystemWallpaper system;
    std::string wallpaper, original, converted;
    bool opened = false;
    Guarded([&] { opened = store.OpenKey(kDesktopKey, TSettingsStore::TAccess::Read); });
    if (opened) {
        system.WallpaperStyle = NumberOf(store, "WallpaperStyle");
        system.TileWallpaper = NumberOf(store, "TileWallpaper");
        wallpaper = TextOf(store, "Wallpaper");
        original = TextOf(store, "OriginalWallpaper");
        converted = TextOf(store, "ConvertedWallpaper");
    }
    Guarded([&] { store.CloseKey(); });
    // An empty "Wallpaper" is a removed wallpaper, whatever an old conversion left behind.
    system.File = !wallpaper.empty() && wallpaper == original ? converted : wallpaper;
    system.Style = GetWPStyle(system.WallpaperStyle, system.TileWallpaper);
    return system;
}

TSystemWallpaper ResolveOwnWallpaper(TSettingsStore& store, const TSettingsValues& values) {
    const TSystemWallpaper system = ReadSystemWallpaper(store);
    bool known = false, shown = true;
    TSystemWallpaper kept;
    bool opened = false;
    Guarded([&] { opened = store.OpenKey(kSettingsKey, TSettingsStore::TAccess::Read); });
    if (opened) {
        const std::string flag = TextOf(store, "OwnWallpaperShown");
        known = !flag.empty();
        shown = !SameText(flag, "FALSE");
        kept.File = TextOf(store, "OwnWallpaper");
        kept.WallpaperStyle = NumberOf(store, "OwnWallpaperStyle");
        kept.TileWallpaper = NumberOf(store, "OwnTileWallpaper");
        kept.Style = GetWPStyle(kept.WallpaperStyle, kept.TileWallpaper);
    }
    Guarded([&] { store.CloseKey(); });
    const bool desktopsOwn =
        !system.File.empty() && system.File != "none" &&
        std::any_of(values.WPDeskFile.begin(), values.WPDeskFile.end(),
                    [&](const std::string& file) { return SameText(file, system.File); });
    if (known && (!shown || desktopsOwn))
        return kept;
    if (!known || !(kept == system))
        RememberOwnWallpaper(store, system, true);
    return system;
}

void RememberOwnWallpaper(TSettingsStore& store, const TSystemWallpaper& own, bool shown) noexcept {
    Guarded([&] {
        if (store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate)) {
            // The picture before the flag: a flag never stands without the picture it speaks of.
            store.WriteString("OwnWallpaper", own.File);
            store.WriteString("OwnWallpaperStyle", std::to_string(own.WallpaperStyle));
            store.WriteString("OwnTileWallpaper", std::to_string(own.TileWallpaper));
            store.WriteString("OwnWallpaperShown", shown ? "TRUE" : "FALSE");
        }
    });
    Guarded([&] { store.CloseKey(); });
}

int ShellStyleOf(const TWallpaperChoice& choice) noexcept {
    if (choice.Own) {
        switch (choice.WallpaperStyle) {
        case 0:
            return choice.TileWallpaper == 1 ? 1 : 0;
        case 6:
            return 3; // keep aspect (fit)
        case 10:
            return 4; // crop to fit (fill)
        case 22:
            return 5; // span
        default:
            return 2;
        }
    }
    return choice.Style == 0 || choice.Style == 1 ? choice.Style : 2;
}

TWallpaperPage::TWallpaperPage(TPreviewPictures& pictures, std::function<void()> prefsChanged)
    : pictures_(pictures), prefsChanged_(std::move(prefsChanged)) {}

void TWallpaperPage::MarkEdited() {
    Edited = true;
    if (prefsChanged_)
        prefsChanged_();
}

void TWallpaperPage::LoadWallpaper(const TSettingsValues& values, const TSystemWallpaper& own) {
    OwnWallpaper = own;
    for (int n = 1; n <= 4; ++n) {
        pictures_.Clear(n);
        Previews[n - 1] = {};
        const std::string& file = values.WPDeskFile[n - 1];
        if (file == "none")
            continue;
        if (!file.empty())
            LoadPreview(n, file, values.WPDeskStyle[n - 1]);
        else if (!own.File.empty())
            LoadPreview(n, own.File, own.Style, true);
    }
    SetBgChecked(false);
    BrowseEnabled = TypeEnabled = true;
    if (SelDesk >= 1 && SelDesk <= 4 && Previews[SelDesk - 1].File.empty()) {
        SetBgChecked(true);
        BrowseEnabled = false;
        TypeIndex = 2;
        TypeEnabled = false;
    }
}

void TWallpaperPage::LoadPreview(int n, const std::string& file, int style, bool own) {
    if (n < 1 || n > 4)
        return;
    pictures_.Clear(n);
    Previews[n - 1] = {file, style, own, false};
    if (n == SelDesk && style >= 0 && style <= 2)
        TypeIndex = style;
}

void TWallpaperPage::ShowPictures() {
    for (int n = 1; n <= 4; ++n) {
        TWallpaperPreview& p = Previews[n - 1];
        if (p.Pictured || p.File.empty())
            continue;
        // Tried once per file set: a file that cannot be read is not read again at every show.
        p.Pictured = true;
        if (!pictures_.Load(n, p.File))
            pictures_.Clear(n);
    }
}

void TWallpaperPage::ClickPreview(int n) {
    if (n < 1 || n > 4)
        return;
    SelDesk = n;
    for (int i = 0; i < 4; ++i)
        Lowered[i] = i == n - 1;
    SelectPreview(n);
}

void TWallpaperPage::SelectPreview(int n) {
    if (n < 1 || n > 4)
        return;
    const TWallpaperPreview& p = Previews[n - 1];
    if (!p.File.empty()) {
        SetBgChecked(false);
        BrowseEnabled = TypeEnabled = true;
        if (p.Style >= 0 && p.Style <= 2)
            TypeIndex = p.Style;
    } else {
        SetBgChecked(true);
        BrowseEnabled = TypeEnabled = false;
    }
}

bool TWallpaperPage::SelectWPFile(const std::string& file) {
    if (SelDesk < 1 || SelDesk > 4)
        return false;
    if (!pictures_.Load(SelDesk, file))
        return false;
    Previews[SelDesk - 1] = {file, TypeIndex, false, true};
    MarkEdited();
    return true;
}

void TWallpaperPage::SelectWPStyle(int index) {
    TypeIndex = index;
    if (SelDesk >= 1 && SelDesk <= 4) {
        Previews[SelDesk - 1].Style = index;
        Previews[SelDesk - 1].Own = false;
    }
    MarkEdited();
}

void TWallpaperPage::SetBgChecked(bool checked) {
    if (checked == BgChecked)
        return;
    BgChecked = checked;
    BgWPClick();
}

void TWallpaperPage::BgWPClick() {
    BrowseEnabled = TypeEnabled = !BgChecked;
    if (SelDesk >= 1 && SelDesk <= 4) {
        TWallpaperPreview& p = Previews[SelDesk - 1];
        if (BgChecked) {
            pictures_.Clear(SelDesk);
            p.File.clear();
            p.Own = false;
            p.Pictured = false;
        } else if (!p.File.empty()) {
            p.Pictured = true;
            if (!pictures_.Load(SelDesk, p.File))
                pictures_.Clear(SelDesk);
        }
    }
    MarkEdited();
}

void TWallpaperPage::Save(TSettingsStore& store, TSettingsValues& values) {
    for (int n = 1; n <= 4; ++n) {
        TWallpaperPreview& p = Previews[n - 1];
        const std::string key = "WPDesk" + std::to_string(n);
        // Stored, the user's own picture becomes the desktop's chosen one.
        p.Own = false;
        if (!p.File.empty()) {
            values.WPDeskFile[n - 1] = p.File;
            values.WPDeskStyle[n - 1] = p.Style;
            store.WriteString(key + "File", p.File);
            store.WriteString(key + "Style", std::to_string(p.Style));
        } else {
            values.WPDeskFile[n - 1] = "none";
            values.WPDeskStyle[n - 1] = 0;
            store.WriteString(key + "File", "none");
            store.WriteString(key + "Style", "0");
        }
    }
}

TWallpaperChoice TWallpaperPage::ChoiceFor(int d) const {
    TWallpaperChoice c;
    if (d < 0 || d > 3)
        return c;
    const TWallpaperPreview& p = Previews[static_cast<std::size_t>(d)];
    if (p.File.empty() || p.File == "none")
        return c;
    if (p.Own)
        return OwnChoice();
    c.None = false;
    c.File = p.File;
    c.Style = p.Style;
    return c;
}

TWallpaperChoice TWallpaperPage::OwnChoice() const {
    TWallpaperChoice c;
    c.None = OwnWallpaper.File.empty();
    c.File = OwnWallpaper.File;
    c.Style = OwnWallpaper.Style;
    c.Own = true;
    c.WallpaperStyle = OwnWallpaper.WallpaperStyle;
    c.TileWallpaper = OwnWallpaper.TileWallpaper;
    return c;
}

void ApplyWallpaper(const TWallpaperChoice& choice, TSettingsStore& store,
                    TWallpaperSystem& system) {
    if (!choice.None && system.SetThroughShell(choice.File, ShellStyleOf(choice)))
        return;
    // No wallpaper, or no shell to take it: the user's profile and the system parameter. A
    // registry that cannot be written still gets the system told.
    try {
        if (store.OpenKey(kDesktopKey, TSettingsStore::TAccess::WriteCreate)) {
            if (choice.None) {
                store.WriteString("Wallpaper", "");
            } else if (choice.Own) {
                store.WriteString("WallpaperStyle", std::to_string(choice.WallpaperStyle));
                store.WriteString("TileWallpaper", std::to_string(choice.TileWallpaper));
            } else {
                store.WriteString("WallpaperStyle", choice.Style == 2 ? "2" : "0");
                store.WriteString("TileWallpaper", choice.Style == 1 ? "1" : "0");
            }
            store.CloseKey();
        }
    } catch (...) {
        try {
            store.CloseKey();
        } catch (...) {
        }
    }
    system.SetThroughSystem(choice.None ? std::string() : choice.File);
}

void ApplyDesktopWallpaper(TWallpaperPage& page, int d, TSettingsStore& store,
                           TWallpaperSystem& system) {
    const TWallpaperChoice choice = page.ChoiceFor(d);
    // Told before the screen changes: a program killed in between must not leave a desktop's
    // picture taken for the user's own at the next start.
    if (!choice.Own && page.OwnShown != false) {
        RememberOwnWallpaper(store, page.OwnWallpaper, false);
        page.OwnShown = false;
    }
    ApplyWallpaper(choice, store, system);
    if (choice.Own && page.OwnShown != true) {
        RememberOwnWallpaper(store, page.OwnWallpaper, true);
        page.OwnShown = true;
    }
}

void RestoreOwnWallpaper(TWallpaperPage& page, TSettingsStore& store, TWallpaperSystem& system) {
    if (page.OwnShown.value_or(true))
        return;
    ApplyWallpaper(page.OwnChoice(), store, system);
    RememberOwnWallpaper(store, page.OwnWallpaper, true);
    page.OwnShown = true;
}
