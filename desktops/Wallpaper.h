#pragma once

// Wallpaper per desktop apart from any window: the system's current wallpaper, the Wallpaper
// page as data (four previews, the selected one, the edited flag and its controls' state), what
// OK stores, and how a desktop's wallpaper reaches the screen through the shell or, where the
// shell's desktop object is missing or fails, through the system parameters.

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "desktops/Settings.h"

inline constexpr const char* kDesktopKey = "Control Panel\\Desktop";

// The position of a stored "WallpaperStyle" and "TileWallpaper": 0 Center, 1 Tile, 2 Stretch.
int GetWPStyle(int wallpaperStyle, int tileWallpaper) noexcept;

struct TSystemWallpaper {
    std::string File;
    int Style = 0;
    // The position as the profile holds it, given back as it was: the page shows only Center,
    // Tile and Stretch, while a profile may hold others (fit, fill, span).
    int WallpaperStyle = 0;
    int TileWallpaper = 0;
    bool operator==(const TSystemWallpaper&) const = default;
};

// The wallpaper "Control Panel\Desktop" names: "Wallpaper", or "ConvertedWallpaper" when
// "Wallpaper" names a picture and equals "OriginalWallpaper", with its style values. Each value
// is read on its own, as text, expanded text or a number, whichever the profile holds; one that
// is missing or cannot be read as a number reads as "" (a style as 0) and takes nothing else with
// it; a missing key reads as no wallpaper.
TSystemWallpaper ReadSystemWallpaper(TSettingsStore& store);

// The user's own wallpaper: the system's, unless the system's names what the program put on the
// screen for a desktop, which a program ended without its exit (killed, or a failed write) can
// leave there. The settings key remembers the user's own ("OwnWallpaper", "OwnWallpaperStyle",
// "OwnTileWallpaper") and whether the screen shows it ("OwnWallpaperShown"); the remembered one
// holds while the screen shows a desktop's picture or the system names one of the desktops' own
// files, and the system's refreshes it otherwise.
TSystemWallpaper ResolveOwnWallpaper(TSettingsStore& store, const TSettingsValues& values);
// Remembers the user's own wallpaper and whether the screen shows it; a failure is passed over.
void RememberOwnWallpaper(TSettingsStore& store, const TSystemWallpaper& own, bool shown) noexcept;

// The pictures of the four previews (1 to 4).
class TPreviewPictures {
public:
    virtual ~TPreviewPictures() = default;
    // Loads file into preview n; false when it cannot be read, the preview then keeping the
    // picture it had.
    virtual bool Load(int n, const std::string& file) = 0;
    virtual void Clear(int n) = 0;
};

struct TWallpaperPreview {
    std::string File; // empty: no wallpaper
    int Style = 0;
    // The user's own wallpaper, as the desktop never chose one: given back at its own position.
    bool Own = false;
    // Whether its picture has been read for File. Reading waits until the page is shown: the
    // program starts hidden, and a photo of many megapixels costs a start far more than all else.
    bool Pictured = false;
};

// What a desktop's wallpaper is when it becomes active. Every file is handed to the shell as it
// is, whether the previews can show it or not: the shell reads far more kinds than they do, and
// a file not there now must not leave the last desktop's picture on the screen.
struct TWallpaperChoice {
    bool None = true;
    std::string File;
    int Style = 0;
    // The user's own, with the position values of the profile as they were.
    bool Own = false;
    int WallpaperStyle = 0;
    int TileWallpaper = 0;
};

// The shell's style (WPSTYLE_*) for a choice: Center 0, Tile 1, Stretch 2 from the page, and for
// the user's own also keep-aspect 3, crop-to-fit 4 and span 5 as the profile held them.
int ShellStyleOf(const TWallpaperChoice& choice) noexcept;

// The Wallpaper page. The check box "None background." runs its click on every change of its
// state, also one made by the page itself, as the system's check box does.
class TWallpaperPage {
public:
    TWallpaperPage(TPreviewPictures& pictures, std::function<void()> prefsChanged);

    std::array<TWallpaperPreview, 4> Previews{};
    int SelDesk = 1;
    bool Edited = false;
    // The controls.
    bool BgChecked = false;
    bool BrowseEnabled = true;
    bool TypeEnabled = true;
    int TypeIndex = 2;
    std::array<bool, 4> Lowered{true, false, false, false};

    // The user's own wallpaper, as LoadWallpaper was given it.
    TSystemWallpaper OwnWallpaper;
    // Whether the screen shows the user's own (unknown until a wallpaper is first applied).
    std::optional<bool> OwnShown;

    // Fills the previews from the stored choice and the user's own wallpaper; their pictures are
    // read by ShowPictures.
    void LoadWallpaper(const TSettingsValues& values, const TSystemWallpaper& own);
    void LoadPreview(int n, const std::string& file, int style, bool own = false);
    // Reads the pictures of the previews that have not been read since their file was set. A
    // picture that cannot be read leaves its preview empty; its file still counts.
    void ShowPictures();
    // A click on preview n.
    void ClickPreview(int n);
    void SelectPreview(int n);
    // The dialog chose a file for the selected preview; false when it cannot be loaded (then
    // nothing changes).
    bool SelectWPFile(const std::string& file);
    // The user chose a position.
    void SelectWPStyle(int index);
    // The check box's state; a change runs its click.
    void SetBgChecked(bool checked);
    // OK: writes the previews' choice to the open settings key and into values.
    void Save(TSettingsStore& store, TSettingsValues& values);
    // The wallpaper of desktop d (0 to 3) as the previews hold it. Touches no file: it is asked
    // for in the switch, where a file on a share that does not answer would hold up every switch.
    TWallpaperChoice ChoiceFor(int d) const;
    // The user's own wallpaper as a choice.
    TWallpaperChoice OwnChoice() const;

private:
    void BgWPClick();
    void MarkEdited();

    TPreviewPictures& pictures_;
    std::function<void()> prefsChanged_;
};

// How a wallpaper reaches the screen.
class TWallpaperSystem {
public:
    virtual ~TWallpaperSystem() = default;
    // Through the shell's desktop object: options (a WPSTYLE_* value), file and apply; false when
    // there is no such object or one of its calls fails.
    virtual bool SetThroughShell(const std::string& file, int shellStyle) = 0;
    // SPI_SETDESKWALLPAPER with the file ("" for none), stored in the user's profile.
    virtual void SetThroughSystem(const std::string& file) = 0;
};

// Applies a wallpaper. No wallpaper: "Wallpaper" = "" under "Control Panel\Desktop", then the
// system told with an empty name. A file: the shell first; where it cannot, the style values for
// the position (the user's own: as the profile held them), then the system told with the file.
void ApplyWallpaper(const TWallpaperChoice& choice, TSettingsStore& store,
                    TWallpaperSystem& system);

// Desktop d's wallpaper on the screen, with the settings key told first when it leaves the user's
// own for a desktop's picture, and after when it comes back to the user's own.
void ApplyDesktopWallpaper(TWallpaperPage& page, int d, TSettingsStore& store,
                           TWallpaperSystem& system);
// At the program's end: the user's own wallpaper back on the screen and in the profile, unless
// it is shown already.
void RestoreOwnWallpaper(TWallpaperPage& page, TSettingsStore& store, TWallpaperSystem& system);
