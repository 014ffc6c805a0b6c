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
// `raw`, when given, receives "Wallpaper" as the profile holds it. `readable`, when given, tells
// whether the profile could be read at all: false when the key does not open or one of the values
// cannot be read (another type, past the reader's limit). What was read then says nothing of the
// user's choice: no rule below takes it for one.
TSystemWallpaper ReadSystemWallpaper(TSettingsStore& store, std::string* raw = nullptr,
                                     bool* readable = nullptr);

// What the settings key remembers of the wallpaper: the user's own ("OwnWallpaper",
// "OwnWallpaperStyle", "OwnTileWallpaper") and what the program last put on the screen, as the
// profile named it right after ("PlacedWallpaper"; the shell may store a converted copy's name
// rather than the path it was handed), with what it was about to put there ("PlacingWallpaper"):
// a program killed while applying leaves the profile naming either.
struct TWallpaperMemory {
    TSystemWallpaper Own;
    // False while the user's own could not be read (the profile unreadable at a first start): the
    // program then puts nothing on the screen, as it could never give the user's own back.
    bool OwnKnown = true;
    std::optional<TSystemWallpaper> Placed;
    std::optional<TSystemWallpaper> Placing;
    // What the settings key is known to hold of each record: a record whose write failed is
    // written again at the next chance, and counts as held only once written.
    std::optional<TSystemWallpaper> PlacedStored;
    std::optional<TSystemWallpaper> PlacingStored;
};

// The user's own wallpaper at a start. A profile that no
// longer names what the program last put there holds the user's newer choice, made while the
// program was not running or after it was killed: that is the user's own from now on. While the
// profile still names the program's picture (the program was killed on another desktop), the
// remembered own holds. With nothing remembered of the program's picture (a first start, or
// settings of an earlier version, whose "OwnWallpaperShown" said whether the screen showed the
// user's own), the profile's picture is the user's own. Nothing that failed is taken for a choice:
// a profile that cannot be read adopts nothing, and records of the program's picture that are
// there but cannot be read or parsed keep the user's own as last stored.
TWallpaperMemory ResolveOwnWallpaper(TSettingsStore& store);
// Remembers the user's own wallpaper; a failure is passed over.
void RememberOwnWallpaper(TSettingsStore& store, const TSystemWallpaper& own) noexcept;

// The pictures of the four previews (1 to 4).
class TPreviewPictures {
public:
    virtual ~TPreviewPictures() = default;
    // Loads file into preview n; false when it cannot be read, the preview then keeping the
    // picture it had.
    virtual bool Load(int n, const std::string& file) = 0;
    // Preview n shows what preview `from` shows (loaded from the same file), without reading it.
    virtual void CopyPicture(int n, int from) = 0;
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

// A file the dialog chose for a preview, waiting for its picture to be read.
struct TWallpaperPick {
    int Desk = 0;
    std::string File;
    int Style = 0;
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

    // The user's own wallpaper, as LoadWallpaper was given it or as the user changed it since,
    // and what the program last put on the screen and was about to (nothing until it first puts
    // a wallpaper there).
    TWallpaperMemory Memory;

    // Fills the previews from the stored choice and the user's own wallpaper; their pictures are
    // read by ShowPictures. A pick still waiting is dropped.
    void LoadWallpaper(const TSettingsValues& values, const TSystemWallpaper& own);
    // The same with what the settings key remembers of the program's picture.
    void LoadWallpaper(const TSettingsValues& values, const TWallpaperMemory& memory);
    // The user chose `own` outside the program: every preview that shows the user's own shows it
    // (its picture read again by ShowPictures). Not an edit of the page.
    void FollowOwn(const TSystemWallpaper& own);
    void LoadPreview(int n, const std::string& file, int style, bool own = false);
    // Reads the pictures of the previews that have not been read since their file was set (and a
    // pick's, first), each
    // file looked at once however many previews show it: a file on a share that does not answer
    // costs one wait, not four. A picture that cannot be read leaves its preview empty; its file
    // still counts.
    void ShowPictures();
    // The same for the first preview that waits for its picture (and the others of its file):
    // its number, or 0 when none waits. The manager window reads them one at a time, each shown
    // as it is ready.
    int ShowNextPicture();
    // Whether a preview waits for its picture.
    bool PicturesPending() const;
    // A click on preview n.
    void ClickPreview(int n);
    void SelectPreview(int n);
    // The dialog chose a file for the selected preview. Its picture is read with the others, by
    // ShowNextPicture, once the window has painted where the dialog was; it then becomes the
    // preview's file with the position shown now, or, when it cannot be loaded, changes nothing.
    // No page operation reads a picture itself: only ShowNextPicture does.
    void SelectWPFile(const std::string& file);
    // The user chose a position.
    void SelectWPStyle(int index);
    // The check box's state; a change runs its click.
    void SetBgChecked(bool checked);
    // OK: writes the previews' choice to the open settings key and into values. A preview that
    // still follows the user's own (never chosen, not edited here) is stored as not chosen yet
    // (an empty file), so it keeps following the user's own picture, also one set later.
    void Save(TSettingsStore& store, TSettingsValues& values);
    // The wallpaper of desktop d (0 to 3) as the previews hold it. Touches no file: it is asked
    // for in the switch, where a file on a share that does not answer would hold up every switch.
    TWallpaperChoice ChoiceFor(int d) const;
    // The user's own wallpaper as a choice.
    TWallpaperChoice OwnChoice() const;

private:
    void BgWPClick();
    void MarkEdited();

    std::optional<TWallpaperPick> pick_;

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
    // SPI_SETDESKWALLPAPER with the file ("" for none), stored in the user's profile; false when
    // the system refused it (a file gone, a share not answering): the screen then keeps what it
    // showed.
    virtual bool SetThroughSystem(const std::string& file) = 0;
};

// How a wallpaper was applied.
enum class TApplied { Shell, System, Refused };

// Applies a wallpaper. No wallpaper: "Wallpaper" = "" under "Control Panel\Desktop" (for the
// user's own, with the profile's position values as they were), then the system told with an
// empty name. A file: the shell first; where it cannot, the style values for
// the position (the user's own: as the profile held them), then the system told with the file.
TApplied ApplyWallpaper(const TWallpaperChoice& choice, TSettingsStore& store,
                        TWallpaperSystem& system);

// Takes a profile that no longer names what the program last put on the screen as the user's
// newer choice (theirs or another program's): it becomes the user's own, remembered, and shown
// by every desktop that shows the user's own. Runs before the program changes the wallpaper, so
// that no switch, OK or exit overwrites such a choice without keeping it. Returns the profile as
// read; `adopted` tells whether it was taken, `readable` whether the profile could be read (one
// that cannot is taken for nothing).
TSystemWallpaper TakeUsersChoice(TWallpaperPage& page, TSettingsStore& store,
                                 bool* adopted = nullptr, bool* readable = nullptr);

// Cancel's refill of the previews: the stored choice and the user's own as the program holds it,
// after the user's newer choice (if any) was taken. The records of the program's picture are not
// read again: one whose write failed would be read stale, and the screen's picture taken for the
// user's.
void ReloadWallpaper(TWallpaperPage& page, const TSettingsValues& values, TSettingsStore& store);

// Desktop d's wallpaper on the screen, after the user's newer choice (if any) was taken; the
// settings key is told what the program is about to put there before the screen changes, and
// what the profile names after. Nothing while the user's own is not known. True when the user's
// newer choice was taken.
bool ApplyDesktopWallpaper(TWallpaperPage& page, int d, TSettingsStore& store,
                           TWallpaperSystem& system);
// At the program's end: the user's own wallpaper back on the screen and in the profile, only
// while the profile still names the program's picture and that is not the user's own; nothing
// while the profile cannot be read (a choice made meanwhile could not be told from the program's
// picture). True when the user's newer choice was taken.
bool RestoreOwnWallpaper(TWallpaperPage& page, TSettingsStore& store, TWallpaperSystem& system);
