#include "desktops/Wallpaper.h"

#include <algorithm>
#include <optional>
#include <tuple>
#include <utility>

#include "framework/core/SysUtils.h"

int GetWPStyle(int wallpaperStyle, int tileWallpaper) noexcept {
    if (wallpaperStyle != 0)
        return 2;
    if (tileWallpaper == 0)
        return 0;
    return tileWallpaper == 1 ? 1 : 2;
}

namespace {

// A value of the open key as text ("" when missing); nullopt when it cannot be read.
std::optional<std::string> TryText(TSettingsStore& store, const char* name) {
    try {
        return store.ReadText(name);
    } catch (...) {
        return std::nullopt;
    }
}

// A value of the open key as text, or "" when it cannot be read.
std::string TextOf(TSettingsStore& store, const char* name) {
    return TryText(store, name).value_or(std::string());
}

// A value of the open key as a number, text or REG_DWORD; 0 when it is missing or not a number,
// nullopt when it cannot be read at all.
std::optional<int> TryNumber(TSettingsStore& store, const char* name) {
    const std::optional<std::string> text = TryText(store, name);
    if (!text)
        return std::nullopt;
    std::int32_t value = 0;
    return TryStrToInt(*text, value) ? value : 0;
}

} // namespace

TSystemWallpaper ReadSystemWallpaper(TSettingsStore& store, std::string* raw, bool* readable) {
    // Each value on its own: a fresh profile has "Wallpaper" but no style values, and others
    // keep the styles as numbers; neither may cost the user's own picture.
    TSystemWallpaper system;
    std::optional<std::string> wallpaper, original, converted;
    std::optional<int> style, tile;
    bool opened = false;
    Guarded([&] { opened = store.OpenKey(kDesktopKey, TSettingsStore::TAccess::Read); });
    if (opened) {
        style = TryNumber(store, "WallpaperStyle");
        tile = TryNumber(store, "TileWallpaper");
        wallpaper = TryText(store, "Wallpaper");
        original = TryText(store, "OriginalWallpaper");
        converted = TryText(store, "ConvertedWallpaper");
    }
    Guarded([&] { store.CloseKey(); });
    if (readable != nullptr)
        *readable = style && tile && wallpaper && original && converted;
    system.WallpaperStyle = style.value_or(0);
    system.TileWallpaper = tile.value_or(0);
    const std::string file = wallpaper.value_or(std::string());
    if (raw != nullptr)
        *raw = file;
    // An empty "Wallpaper" is a removed wallpaper, whatever an old conversion left behind.
    system.File = !file.empty() && file == original.value_or(std::string())
                      ? converted.value_or(std::string())
                      : file;
    system.Style = GetWPStyle(system.WallpaperStyle, system.TileWallpaper);
    return system;
}

namespace {

// A remembered picture as one value: its "WallpaperStyle", its "TileWallpaper" and its file,
// separated by commas; nullopt for a value that does not hold one.
std::string WallpaperRecordText(const TSystemWallpaper& wallpaper) {
    return std::to_string(wallpaper.WallpaperStyle) + "," +
           std::to_string(wallpaper.TileWallpaper) + "," + wallpaper.File;
}

std::optional<TSystemWallpaper> ParseWallpaperRecord(const std::string& text) {
    const std::size_t first = text.find(',');
    if (first == std::string::npos)
        return std::nullopt;
    const std::size_t second = text.find(',', first + 1);
    if (second == std::string::npos)
        return std::nullopt;
    TSystemWallpaper w;
    std::int32_t style = 0, tile = 0;
    if (!TryStrToInt(std::string_view(text).substr(0, first), style) ||
        !TryStrToInt(std::string_view(text).substr(first + 1, second - first - 1), tile))
        return std::nullopt;
    w.WallpaperStyle = style;
    w.TileWallpaper = tile;
    w.File = text.substr(second + 1);
    w.Style = GetWPStyle(style, tile);
    return w;
}

// Whether the profile, as read now, still names the program's own last picture.
bool NamesProgramsPicture(const TWallpaperMemory& memory, const TSystemWallpaper& profile) noexcept {
    // A program killed while applying may leave the position values of one picture beside the
    // file of the other: either file with either position is still the program's.
    bool file = false, position = false;
    for (const std::optional<TSystemWallpaper>* record : {&memory.Placed, &memory.Placing}) {
        if (!record->has_value())
            continue;
        const TSystemWallpaper& w = **record;
        file = file || w.File == profile.File;
        position = position || (w.WallpaperStyle == profile.WallpaperStyle &&
                                w.TileWallpaper == profile.TileWallpaper);
    }
    return file && position;
}

// The settings key's record of the program's picture: held at once (it is what the screen
// shows), written only when the key is not known to hold it already, so that a write that failed
// is tried again at the next chance. Written without a flush: a value set is in the registry at
// once, and a kill loses none of it; no switch waits for the disk.
void RememberPlaced(TSettingsStore& store, std::optional<TSystemWallpaper>& held,
                    std::optional<TSystemWallpaper>& stored, const char* name,
                    const TSystemWallpaper& now) {
    held = now;
    if (stored && *stored == now)
        return;
    bool written = false;
    Guarded([&] {
        if (store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate)) {
            store.WriteString(name, WallpaperRecordText(now));
            written = true;
        }
    });
    Guarded([&] { store.CloseKey(); });
    if (written)
        stored = now;
}

void RememberPlacing(TWallpaperMemory& memory, TSettingsStore& store,
                     const TSystemWallpaper& now) {
    RememberPlaced(store, memory.Placing, memory.PlacingStored, "PlacingWallpaper", now);
}

void RememberPlacedNow(TWallpaperMemory& memory, TSettingsStore& store,
                       const TSystemWallpaper& now) {
    RememberPlaced(store, memory.Placed, memory.PlacedStored, "PlacedWallpaper", now);
}

// The profile as it is now is what both records name.
void RecordProgramsPicture(TWallpaperMemory& memory, TSettingsStore& store,
                           const TSystemWallpaper& profile) {
    RememberPlacing(memory, store, profile);
    RememberPlacedNow(memory, store, profile);
}

// The user's newer choice becomes the user's own, and, being what the screen shows, the picture
// the program's records name.
void Adopt(TWallpaperMemory& memory, TSettingsStore& store, const TSystemWallpaper& profile) {
    memory.Own = profile;
    memory.OwnKnown = true;
    RememberOwnWallpaper(store, profile);
    RecordProgramsPicture(memory, store, profile);
}

// The position values applying `choice` writes: the user's own as the profile held them, a page
// position as its pair; none for no picture of the page's (the profile's stay as they are).
std::optional<std::pair<int, int>> PositionOf(const TWallpaperChoice& choice) {
    if (choice.Own)
        return std::pair{choice.WallpaperStyle, choice.TileWallpaper};
    if (choice.None)
        return std::nullopt;
    return std::pair{choice.Style == 2 ? 2 : 0, choice.Style == 1 ? 1 : 0};
}

// The one rule: a profile that no longer names what the program last put there holds the user's
// newer choice, made in the program's absence or while it ran, and that is the user's own from
// then on. A user's own not known yet (the profile could not be read at the start) is the
// profile's as soon as it can be read: nothing of the program's is on the screen then. False when
// the profile cannot be read, nothing of the program's picture is remembered, or the profile still
// names it.
bool TakeNewerChoice(TWallpaperMemory& memory, TSettingsStore& store,
                     const TSystemWallpaper& profile, bool readable) {
    if (!readable)
        return false;
    if (memory.Placed || memory.Placing ? NamesProgramsPicture(memory, profile) : memory.OwnKnown)
        return false;
    Adopt(memory, store, profile);
    return true;
}

} // namespace

TWallpaperMemory ResolveOwnWallpaper(TSettingsStore& store) {
    bool readable = false;
    const TSystemWallpaper profile = ReadSystemWallpaper(store, nullptr, &readable);
    TWallpaperMemory memory;
    bool flagKnown = false, shown = true, ownReadable = false, recordsThere = false;
    TSystemWallpaper kept;
    bool opened = false;
    Guarded([&] { opened = store.OpenKey(kSettingsKey, TSettingsStore::TAccess::Read); });
    if (opened) {
        const std::string flag = TextOf(store, "OwnWallpaperShown");
        flagKnown = !flag.empty();
        shown = !SameText(flag, "FALSE");
        const std::optional<std::string> file = TryText(store, "OwnWallpaper");
        const std::optional<int> style = TryNumber(store, "OwnWallpaperStyle");
        const std::optional<int> tile = TryNumber(store, "OwnTileWallpaper");
        ownReadable = file && style && tile;
        kept.File = file.value_or(std::string());
        kept.WallpaperStyle = style.value_or(0);
        kept.TileWallpaper = tile.value_or(0);
        kept.Style = GetWPStyle(kept.WallpaperStyle, kept.TileWallpaper);
        for (auto [name, record, stored] :
             {std::tuple{"PlacedWallpaper", &memory.Placed, &memory.PlacedStored},
              std::tuple{"PlacingWallpaper", &memory.Placing, &memory.PlacingStored}}) {
            const std::optional<std::string> text = TryText(store, name);
            recordsThere = recordsThere || !text || !text->empty();
            *record = ParseWallpaperRecord(text.value_or(std::string()));
            *stored = *record;
        }
    }
    Guarded([&] { store.CloseKey(); });
    if (memory.Placed || memory.Placing || recordsThere) {
        // The program has put pictures on the screen before. Records that are there but cannot be
        // read or parsed say nothing of the profile: it may name any of the program's pictures
        // (killed on desktop 2), so the user's own stays as last stored.
        memory.Own = kept;
        memory.OwnKnown = ownReadable;
        TakeNewerChoice(memory, store, profile, readable);
        return memory;
    }
    if (!readable) {
        // No choice can be read: the user's own waits until the profile can be read.
        memory.OwnKnown = false;
        return memory;
    }
    // Nothing remembered of the program's picture. Settings of an earlier version that ended
    // with a desktop's picture on the screen (killed there) keep the own they remembered, and
    // the profile is taken for the program's picture; otherwise the profile's is the user's own.
    if (flagKnown && !shown && ownReadable) {
        memory.Own = kept;
        RecordProgramsPicture(memory, store, profile);
    } else {
        Adopt(memory, store, profile);
    }
    if (flagKnown) {
        Guarded([&] {
            if (store.OpenKey(kSettingsKey, TSettingsStore::TAccess::Write))
                store.DeleteValue("OwnWallpaperShown");
        });
        Guarded([&] { store.CloseKey(); });
    }
    return memory;
}

void RememberOwnWallpaper(TSettingsStore& store, const TSystemWallpaper& own) noexcept {
    Guarded([&] {
        if (store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate)) {
            store.WriteString("OwnWallpaper", own.File);
            store.WriteString("OwnWallpaperStyle", std::to_string(own.WallpaperStyle));
            store.WriteString("OwnTileWallpaper", std::to_string(own.TileWallpaper));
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
    Memory.Own = own;
    pick_.reset();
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
        else
            // Never chosen, and the user has no picture: the desktop still shows the user's own,
            // so a picture the user sets later is what it shows.
            Previews[n - 1].Own = true;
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

void TWallpaperPage::LoadWallpaper(const TSettingsValues& values, const TWallpaperMemory& memory) {
    Memory = memory;
    LoadWallpaper(values, memory.Own);
}

void TWallpaperPage::FollowOwn(const TSystemWallpaper& own) {
    Memory.Own = own;
    for (int n = 1; n <= 4; ++n) {
        TWallpaperPreview& p = Previews[n - 1];
        if (!p.Own)
            continue;
        pictures_.Clear(n);
        p.File = own.File;
        p.Style = own.Style;
        p.Pictured = false;
        if (n != SelDesk)
            continue;
        // The selected preview's controls as SelectPreview sets them, without the edit the
        // check box's click would mark: the user changed nothing on the page.
        BgChecked = own.File.empty();
        BrowseEnabled = TypeEnabled = !BgChecked;
        if (!BgChecked && own.Style >= 0 && own.Style <= 2)
            TypeIndex = own.Style;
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
    while (ShowNextPicture() != 0) {
    }
}

int TWallpaperPage::ShowNextPicture() {
    if (pick_) {
        // The dialog's file: the preview's only once its picture loads.
        const TWallpaperPick pick = std::move(*pick_);
        pick_.reset();
        if (pictures_.Load(pick.Desk, pick.File)) {
            Previews[pick.Desk - 1] = {pick.File, pick.Style, false, true};
            MarkEdited();
        }
        return pick.Desk;
    }
    for (int n = 1; n <= 4; ++n) {
        TWallpaperPreview& p = Previews[n - 1];
        if (p.Pictured || p.File.empty())
            continue;
        // Tried once per file set: a file that cannot be read is not read again at every show.
        p.Pictured = true;
        const bool loaded = pictures_.Load(n, p.File);
        if (!loaded)
            pictures_.Clear(n);
        // The other previews of the same file share what this read gave.
        for (int m = n + 1; m <= 4; ++m) {
            TWallpaperPreview& q = Previews[m - 1];
            if (q.Pictured || q.File != p.File)
                continue;
            q.Pictured = true;
            if (loaded)
                pictures_.CopyPicture(m, n);
            else
                pictures_.Clear(m);
        }
        return n;
    }
    return 0;
}

bool TWallpaperPage::PicturesPending() const {
    return pick_.has_value() || std::any_of(Previews.begin(), Previews.end(), [](const TWallpaperPreview& p) {
        return !p.Pictured && !p.File.empty();
    });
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

void TWallpaperPage::SelectWPFile(const std::string& file) {
    if (SelDesk < 1 || SelDesk > 4)
        return;
    pick_ = TWallpaperPick{SelDesk, file, TypeIndex};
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
            // A preview of the user's own that is empty already (the user has no picture) stays
            // the user's own: the check box is only being shown for it.
            if (!p.File.empty())
                p.Own = false;
            p.File.clear();
            p.Pictured = false;
        }
        // Unticked, a preview with a file shows its picture: still there when the box was only
        // shown for another preview, else read by ShowNextPicture like every other (Pictured is
        // false wherever the picture was emptied).
    }
    MarkEdited();
}

void TWallpaperPage::Save(TSettingsStore& store, TSettingsValues& values) {
    for (int n = 1; n <= 4; ++n) {
        TWallpaperPreview& p = Previews[n - 1];
        const std::string key = "WPDesk" + std::to_string(n);
        if (p.Own) {
            // Never chosen: stored as not chosen yet, so that a picture the user sets later is
            // what this desktop shows. (Storing the file of the moment pinned the desktop to it:
            // the user's next picture was covered at every switch back and every start.)
            values.WPDeskFile[n - 1].clear();
            values.WPDeskStyle[n - 1] = 0;
            store.WriteString(key + "File", "");
            store.WriteString(key + "Style", "0");
        } else if (!p.File.empty()) {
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
    if (p.Own)
        return OwnChoice();
    if (p.File.empty() || p.File == "none")
        return c;
    c.None = false;
    c.File = p.File;
    c.Style = p.Style;
    return c;
}

TWallpaperChoice TWallpaperPage::OwnChoice() const {
    TWallpaperChoice c;
    const TSystemWallpaper& own = Memory.Own;
    c.None = own.File.empty();
    c.File = own.File;
    c.Style = own.Style;
    c.Own = true;
    c.WallpaperStyle = own.WallpaperStyle;
    c.TileWallpaper = own.TileWallpaper;
    return c;
}

TApplied ApplyWallpaper(const TWallpaperChoice& choice, TSettingsStore& store,
                        TWallpaperSystem& system) {
    if (!choice.None && system.SetThroughShell(choice.File, ShellStyleOf(choice)))
        return TApplied::Shell;
    // No wallpaper, or no shell to take it: the user's profile and the system parameter. A
    // registry that cannot be written still gets the system told.
    try {
        if (store.OpenKey(kDesktopKey, TSettingsStore::TAccess::WriteCreate)) {
            if (const auto position = PositionOf(choice)) {
                store.WriteString("WallpaperStyle", std::to_string(position->first));
                store.WriteString("TileWallpaper", std::to_string(position->second));
            }
            if (choice.None)
                store.WriteString("Wallpaper", "");
            store.CloseKey();
        }
    } catch (...) {
        try {
            store.CloseKey();
        } catch (...) {
        }
    }
    return system.SetThroughSystem(choice.None ? std::string() : choice.File) ? TApplied::System
                                                                             : TApplied::Refused;
}

TSystemWallpaper TakeUsersChoice(TWallpaperPage& page, TSettingsStore& store, bool* adopted,
                                 bool* readable) {
    bool read = false;
    const TSystemWallpaper profile = ReadSystemWallpaper(store, nullptr, &read);
    const bool taken = TakeNewerChoice(page.Memory, store, profile, read);
    if (taken)
        page.FollowOwn(profile);
    if (adopted != nullptr)
        *adopted = taken;
    if (readable != nullptr)
        *readable = read;
    return profile;
}

void ReloadWallpaper(TWallpaperPage& page, const TSettingsValues& values, TSettingsStore& store) {
    TakeUsersChoice(page, store);
    const TSystemWallpaper own = page.Memory.Own;
    page.LoadWallpaper(values, own);
}

namespace {

// What the profile is to name once `choice` is applied over `profile`.
TSystemWallpaper IntendedProfile(const TWallpaperChoice& choice, const TSystemWallpaper& profile) {
    TSystemWallpaper w;
    w.File = choice.None ? std::string() : choice.File;
    const auto position = PositionOf(choice);
    w.WallpaperStyle = position ? position->first : profile.WallpaperStyle;
    w.TileWallpaper = position ? position->second : profile.TileWallpaper;
    w.Style = GetWPStyle(w.WallpaperStyle, w.TileWallpaper);
    return w;
}

void PutOnScreen(TWallpaperPage& page, const TWallpaperChoice& choice,
                 const TSystemWallpaper& profile, TSettingsStore& store, TWallpaperSystem& system) {
    // Told before the screen changes: a program killed in between leaves the profile naming
    // either picture, and neither is then taken for the user's choice at the next start.
    const TSystemWallpaper intended = IntendedProfile(choice, profile);
    RememberPlacing(page.Memory, store, intended);
    const TApplied applied = ApplyWallpaper(choice, store, system);
    std::string raw;
    bool readable = false;
    const TSystemWallpaper after = ReadSystemWallpaper(store, &raw, &readable);
    if (applied == TApplied::Refused) {
        // The screen kept what it showed: the records say what the profile names, so that no
        // later start takes the program's picture there for the user's. A profile that cannot be
        // read leaves the records as they were told.
        if (readable)
            RecordProgramsPicture(page.Memory, store, after);
        return;
    }
    // The shell may store another name than the one it was handed (a converted copy): what it
    // stored is the program's picture. The system parameter stores the name and the position the
    // program wrote; a profile naming others right after holds a change made in between, which
    // stays the user's. A profile that cannot be read now is taken to name what was intended.
    const bool ours =
        readable && (applied == TApplied::Shell ||
                     (raw == (choice.None ? std::string() : choice.File) &&
                      after.WallpaperStyle == intended.WallpaperStyle &&
                      after.TileWallpaper == intended.TileWallpaper));
    RememberPlacedNow(page.Memory, store, ours ? after : intended);
}

} // namespace

bool ApplyDesktopWallpaper(TWallpaperPage& page, int d, TSettingsStore& store,
                           TWallpaperSystem& system) {
    bool adopted = false;
    const TSystemWallpaper profile = TakeUsersChoice(page, store, &adopted);
    // Without the user's own, nothing the program put there could be given back.
    if (page.Memory.OwnKnown)
        PutOnScreen(page, page.ChoiceFor(d), profile, store, system);
    return adopted;
}

bool RestoreOwnWallpaper(TWallpaperPage& page, TSettingsStore& store, TWallpaperSystem& system) {
    // Nothing put on the screen by the program: nothing to give back.
    if (!page.Memory.Placed && !page.Memory.Placing)
        return false;
    bool adopted = false, readable = false;
    const TSystemWallpaper profile = TakeUsersChoice(page, store, &adopted, &readable);
    if (readable && page.Memory.OwnKnown && !(profile == page.Memory.Own))
        PutOnScreen(page, page.OwnChoice(), profile, store, system);
    return adopted;
}
