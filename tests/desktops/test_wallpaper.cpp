// Wallpaper per desktop without windows: the position of the system's style values, the user's
// own wallpaper and how it is kept through any end of the program, the page's previews and
// controls through each step, what OK stores, how a choice reaches the screen with and without
// the shell's desktop object, and a switch that never waits on a file.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "desktops/Wallpaper.h"
#include "tests/desktops/EngineTestBed.h"
#include "tests/desktops/FakeSettingsStore.h"

namespace {

TEST(Wallpaper, PositionOfTheSystemsStyleValues) {
    struct Case {
        int style, tile, want;
    };
    for (const Case& c :
         {Case{0, 0, 0}, Case{0, 1, 1}, Case{0, 7, 2}, Case{2, 0, 2}, Case{2, 1, 2}, Case{1, 0, 2}})
        EXPECT_EQ(GetWPStyle(c.style, c.tile), c.want) << c.style << "," << c.tile;
}

TEST(Wallpaper, TheUsersOwnWallpaper) {
    TFakeSettingsStore store;
    store.Put(kDesktopKey, "WallpaperStyle", "0");
    store.Put(kDesktopKey, "TileWallpaper", "1");
    store.Put(kDesktopKey, "Wallpaper", "C:\\own.bmp");
    store.Put(kDesktopKey, "OriginalWallpaper", "C:\\orig.jpg");
    store.Put(kDesktopKey, "ConvertedWallpaper", "C:\\conv.bmp");
    TSystemWallpaper w = ReadSystemWallpaper(store);
    EXPECT_EQ(w.File, "C:\\own.bmp");
    EXPECT_EQ(w.Style, 1);
    store.Put(kDesktopKey, "Wallpaper", "C:\\orig.jpg");
    EXPECT_EQ(ReadSystemWallpaper(store).File, "C:\\conv.bmp") << "the original: the converted one";
    TFakeSettingsStore none;
    EXPECT_EQ(ReadSystemWallpaper(none).File, "") << "no key";
}

// What real profiles hold: a fresh one has "Wallpaper" alone, others keep the style values as
// numbers or hold text that is not decimal. None of it may cost the user's own picture.
TEST(Wallpaper, TheUsersOwnWallpaperSurvivesStyleValuesThatCannotBeRead) {
    struct Case {
        const char* what;
        const char* style; // nullptr: missing; "#": a REG_DWORD
        const char* tile;
        int want;
    };
    for (const Case& c : {Case{"no style values (a fresh profile)", nullptr, nullptr, 0},
                          Case{"empty style values", "", "", 0},
                          Case{"numbers stored as REG_DWORD", "#", "#", 0},
                          Case{"a style that is not decimal", "stretch", "1", 1},
                          Case{"a tile value that is not decimal", "2", "tiled", 2},
                          Case{"tile readable, style a REG_DWORD", "#", "1", 1}}) {
        TFakeSettingsStore store;
        store.Put(kDesktopKey, "Wallpaper", "C:\\own.bmp");
        const std::pair<const char*, const char*> styles[] = {{"WallpaperStyle", c.style},
                                                              {"TileWallpaper", c.tile}};
        for (auto [name, value] : styles) {
            if (value == nullptr)
                continue;
            if (std::string(value) == "#")
                store.PutNumber(kDesktopKey, name);
            else
                store.Put(kDesktopKey, name, value);
        }
        const TSystemWallpaper w = ReadSystemWallpaper(store);
        EXPECT_EQ(w.File, "C:\\own.bmp") << c.what;
        EXPECT_EQ(w.Style, c.want) << c.what;
    }
}

// Pictures that load unless their file is in `broken`; a failed load keeps what the preview
// showed, as the real previews do. `loads` counts the files read: each read is the file system,
// which for a share that does not answer takes its whole time-out.
struct FakePictures : TPreviewPictures {
    std::set<std::string> broken;
    std::array<std::string, 4> shown; // "" = empty
    int loads = 0;
    bool Load(int n, const std::string& file) override {
        ++loads;
        if (broken.count(file) > 0)
            return false;
        shown[static_cast<std::size_t>(n - 1)] = file;
        return true;
    }
    void CopyPicture(int n, int from) override {
        shown[static_cast<std::size_t>(n - 1)] = shown[static_cast<std::size_t>(from - 1)];
    }
    void Clear(int n) override { shown[static_cast<std::size_t>(n - 1)].clear(); }
};

struct PageBed {
    FakePictures pictures;
    int prefsChanged = 0;
    TWallpaperPage page{pictures, [this] { ++prefsChanged; }};
    TSettingsValues values;
    TSystemWallpaper system{"C:\\own.bmp", 1, 0, 1};
};

TEST(Wallpaper, LoadingThePreviews) {
    PageBed b;
    b.values.WPDeskFile = {"", "C:\\two.gif", "none", "C:\\broken.jpg"};
    b.values.WPDeskStyle = {0, 2, 0, 0};
    b.pictures.broken = {"C:\\broken.jpg"};
    b.page.LoadWallpaper(b.values, b.system);
    EXPECT_EQ(b.pictures.loads, 0) << "no picture is read before the page is shown";
    b.page.ShowPictures();
    EXPECT_EQ(b.pictures.loads, 3);
    b.page.ShowPictures();
    EXPECT_EQ(b.pictures.loads, 3) << "each file is read once, a broken one too";
    EXPECT_EQ(b.page.Previews[0].File, "C:\\own.bmp") << "never chosen: the user's own";
    EXPECT_EQ(b.page.Previews[0].Style, 1);
    EXPECT_EQ(b.page.Previews[1].File, "C:\\two.gif");
    EXPECT_EQ(b.page.Previews[1].Style, 2);
    EXPECT_EQ(b.page.Previews[2].File, "") << "none";
    EXPECT_EQ(b.page.Previews[3].File, "C:\\broken.jpg")
        << "a file that cannot be read still counts";
    EXPECT_EQ(b.pictures.shown, (std::array<std::string, 4>{"C:\\own.bmp", "C:\\two.gif", "", ""}));
    EXPECT_FALSE(b.page.BgChecked);
    EXPECT_EQ(b.page.TypeIndex, 1) << "the selected preview's position";
    EXPECT_TRUE(b.page.BrowseEnabled);
    // Desktop 3 selected: no file, the check box on and Browse and the position off.
    b.page.ClickPreview(3);
    EXPECT_EQ(b.page.Lowered, (std::array<bool, 4>{false, false, true, false}));
    EXPECT_TRUE(b.page.BgChecked);
    EXPECT_FALSE(b.page.BrowseEnabled);
    EXPECT_FALSE(b.page.TypeEnabled);
    // Loading again with desktop 3 selected: Stretch shown and disabled.
    b.page.LoadWallpaper(b.values, b.system);
    EXPECT_TRUE(b.page.BgChecked);
    EXPECT_EQ(b.page.TypeIndex, 2);
    EXPECT_FALSE(b.page.TypeEnabled);
}

TEST(Wallpaper, PickingAFileAPositionAndNone) {
    PageBed b;
    b.values.WPDeskFile = {"C:\\one.bmp", "", "", ""};
    b.page.LoadWallpaper(b.values, b.system);
    b.page.ShowPictures();
    b.page.Edited = false;
    b.prefsChanged = 0;
    b.page.SelectWPStyle(0);
    EXPECT_EQ(b.page.Previews[0].Style, 0);
    EXPECT_TRUE(b.page.Edited);
    EXPECT_EQ(b.prefsChanged, 1);

    // A file that cannot be read changes nothing: the file, the position, the picture shown.
    // Either is read with the previews' pictures, not by the pick.
    b.page.Edited = false;
    b.pictures.broken = {"C:\\bad.gif"};
    const int loads = b.pictures.loads;
    b.page.SelectWPFile("C:\\bad.gif");
    EXPECT_EQ(b.pictures.loads, loads) << "the pick reads nothing itself";
    EXPECT_TRUE(b.page.PicturesPending());
    b.page.ShowPictures();
    EXPECT_EQ(b.page.Previews[0].File, "C:\\one.bmp");
    EXPECT_EQ(b.pictures.shown[0], "C:\\one.bmp") << "the old picture stays";
    EXPECT_EQ(b.page.ChoiceFor(0).File, "C:\\one.bmp") << "and is still applied";
    EXPECT_FALSE(b.page.Edited);
    b.page.SelectWPFile("C:\\new.jpg");
    EXPECT_EQ(b.page.Previews[0].File, "C:\\one.bmp") << "not before its picture is read";
    b.page.ShowPictures();
    EXPECT_EQ(b.page.Previews[0].File, "C:\\new.jpg");
    EXPECT_EQ(b.pictures.shown[0], "C:\\new.jpg");
    EXPECT_TRUE(b.page.Edited);
    EXPECT_EQ(b.page.Previews[0].Style, 0) << "the position shown";

    // None: the picture and file go, the position stays; unticking does not bring the file back.
    b.page.SetBgChecked(true);
    EXPECT_EQ(b.page.Previews[0].File, "");
    EXPECT_EQ(b.page.Previews[0].Style, 0);
    EXPECT_EQ(b.pictures.shown[0], "");
    EXPECT_FALSE(b.page.BrowseEnabled);
    b.page.SetBgChecked(false);
    EXPECT_EQ(b.page.Previews[0].File, "");
    EXPECT_TRUE(b.page.BrowseEnabled);
}

// No page operation reads a picture: the previews' pictures are read only by ShowNextPicture,
// which the manager window runs after it is painted, one picture a turn, none while hidden.
// (Before, unticking "None background." read the selected preview's picture at once, also in a
// refill after Cancel with the window hidden.)
TEST(Wallpaper, NoPageOperationReadsAPicture) {
    PageBed b;
    b.values.WPDeskFile = {"C:\\one.bmp", "C:\\two.bmp", "none", ""};
    b.page.LoadWallpaper(b.values, b.system);
    b.page.ShowPictures();
    const int loads = b.pictures.loads;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"select desktop 3 (none)", [&] { b.page.ClickPreview(3); }},
        {"select desktop 1 again (the box unticked)", [&] { b.page.ClickPreview(1); }},
        {"tick None", [&] { b.page.SetBgChecked(true); }},
        {"select desktop 2", [&] { b.page.ClickPreview(2); }},
        {"refill with desktop 2 selected", [&] { b.page.LoadWallpaper(b.values, b.system); }},
        {"select desktop 3, then refill", [&] {
             b.page.ClickPreview(3);
             b.values.WPDeskFile[2] = "C:\\three.bmp";
             b.page.LoadWallpaper(b.values, b.system);
         }},
        {"a pick", [&] { b.page.SelectWPFile("C:\\new.bmp"); }},
        {"a position", [&] { b.page.SelectWPStyle(1); }},
        {"the user's own changes", [&] { b.page.FollowOwn({"C:\\Z.bmp", 0, 0, 0}); }}};
    for (const auto& [what, step] : steps) {
        step();
        EXPECT_EQ(b.pictures.loads, loads) << what;
    }
    EXPECT_TRUE(b.page.PicturesPending());
    int turns = 0;
    while (b.page.ShowNextPicture() != 0)
        ++turns;
    EXPECT_EQ(b.pictures.shown,
              (std::array<std::string, 4>{"C:\\one.bmp", "C:\\two.bmp", "C:\\new.bmp", "C:\\Z.bmp"}));
    EXPECT_EQ(turns, 4) << "the pick, then each file in a turn of its own";
}

// OK stores each preview: a chosen file with its position, "none", and a desktop that still
// follows the user's own as not chosen yet, whether the user has a picture or not. A desktop of
// the user's own edited on the page (its position, or None ticked) is chosen from then on.
// (Before, a never-chosen desktop stored the user's picture of the moment, and a picture the user
// set later was covered at every switch back to it and every start.)
TEST(Wallpaper, OkStoresEveryPreview) {
    for (const char* own : {"", "C:\\own.bmp"}) {
        SCOPED_TRACE(own[0] == '\0' ? "the user has no picture" : "the user has a picture");
        PageBed b;
        b.values.WPDeskFile = {"C:\\one.bmp", "none", "", "C:\\four.gif"};
        b.values.WPDeskStyle = {1, 0, 0, 2};
        b.system = {own, 1, 0, 1};
        b.page.LoadWallpaper(b.values, b.system);
        TFakeSettingsStore store;
        ASSERT_TRUE(store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate));
        b.page.Save(store, b.values);
        EXPECT_EQ(store.log,
                  (std::vector<std::string>{"set WPDesk1File=C:\\one.bmp", "set WPDesk1Style=1",
                                            "set WPDesk2File=none", "set WPDesk2Style=0",
                                            "set WPDesk3File=", "set WPDesk3Style=0",
                                            "set WPDesk4File=C:\\four.gif", "set WPDesk4Style=2"}));
        EXPECT_EQ(b.values.WPDeskFile,
                  (std::array<std::string, 4>{"C:\\one.bmp", "none", "", "C:\\four.gif"}));
        EXPECT_TRUE(b.page.Previews[2].Own) << "still the user's own after the OK";
    }
    // Edited on the page: stored as chosen.
    struct Edit {
        const char* what;
        std::function<void(TWallpaperPage&)> edit;
        const char* file;
        const char* style;
    };
    for (const Edit& e : {Edit{"a position", [](TWallpaperPage& p) { p.SelectWPStyle(0); },
                               "C:\\own.bmp", "0"},
                          Edit{"None", [](TWallpaperPage& p) { p.SetBgChecked(true); }, "none",
                               "0"}}) {
        SCOPED_TRACE(e.what);
        PageBed b;
        b.values.WPDeskFile = {"", "none", "none", "none"};
        b.page.LoadWallpaper(b.values, b.system);
        e.edit(b.page);
        TFakeSettingsStore store;
        ASSERT_TRUE(store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate));
        b.page.Save(store, b.values);
        EXPECT_EQ(*store.Get(kSettingsKey, "WPDesk1File"), e.file);
        EXPECT_EQ(*store.Get(kSettingsKey, "WPDesk1Style"), e.style);
    }
}

struct FakeSystem : TWallpaperSystem {
    bool shellWorks = true;
    std::vector<std::string> log;
    bool SetThroughShell(const std::string& file, int shellStyle) override {
        log.push_back("shell " + file + " " + std::to_string(shellStyle));
        return shellWorks;
    }
    bool SetThroughSystem(const std::string& file) override {
        log.push_back("system '" + file + "'");
        return true;
    }
};

// The system parameter as Windows keeps it: the file it is told is the profile's "Wallpaper",
// unless it refuses the file (removed, or on a share that does not answer), which leaves the
// profile's as it was.
struct ProfileSystem : FakeSystem {
    explicit ProfileSystem(TFakeSettingsStore& store) : store_(store) {}
    std::set<std::string> refused;
    bool SetThroughSystem(const std::string& file) override {
        FakeSystem::SetThroughSystem(file);
        if (refused.count(file) != 0)
            return false;
        store_.Put(kDesktopKey, "Wallpaper", file);
        return true;
    }

private:
    TFakeSettingsStore& store_;
};

TEST(Wallpaper, AChoiceReachesTheScreen) {
    TFakeSettingsStore store;
    FakeSystem system;
    ApplyWallpaper({false, "C:\\a.bmp", 1}, store, system);
    EXPECT_EQ(system.log, (std::vector<std::string>{"shell C:\\a.bmp 1"}));
    EXPECT_TRUE(store.log.empty());

    // No shell (or a shell that fails, as Wine's does): the style values, then the system.
    system.log.clear();
    system.shellWorks = false;
    ApplyWallpaper({false, "C:\\a.bmp", 1}, store, system);
    EXPECT_EQ(system.log, (std::vector<std::string>{"shell C:\\a.bmp 1", "system 'C:\\a.bmp'"}));
    EXPECT_EQ(store.log, (std::vector<std::string>{"set WallpaperStyle=0", "set TileWallpaper=1"}));
    store.log.clear();
    ApplyWallpaper({false, "C:\\s.bmp", 2}, store, system);
    EXPECT_EQ(store.log, (std::vector<std::string>{"set WallpaperStyle=2", "set TileWallpaper=0"}));

    // None: never the shell; an empty name, not a missing one.
    system.log.clear();
    store.log.clear();
    ApplyWallpaper({true, "", 0}, store, system);
    EXPECT_EQ(system.log, (std::vector<std::string>{"system ''"}));
    EXPECT_EQ(store.log, (std::vector<std::string>{"set Wallpaper="}));
    // A registry that cannot be written still tells the system.
    system.log.clear();
    store.failingWrites = {"Wallpaper"};
    ApplyWallpaper({true, "", 0}, store, system);
    EXPECT_EQ(system.log, (std::vector<std::string>{"system ''"}));
}

TEST(Wallpaper, TheChoiceOfEachDesktop) {
    PageBed b;
    b.values.WPDeskFile = {"", "C:\\two.bmp", "none", ""};
    b.values.WPDeskStyle = {0, 1, 0, 0};
    b.page.LoadWallpaper(b.values, b.system);
    const TWallpaperChoice one = b.page.ChoiceFor(0);
    EXPECT_FALSE(one.None);
    EXPECT_EQ(one.File, "C:\\own.bmp");
    EXPECT_EQ(b.page.ChoiceFor(1).File, "C:\\two.bmp");
    EXPECT_EQ(b.page.ChoiceFor(1).Style, 1);
    EXPECT_TRUE(b.page.ChoiceFor(2).None);
    EXPECT_TRUE(b.page.ChoiceFor(7).None) << "out of range: none";
    EXPECT_EQ(b.pictures.loads, 0) << "a choice reads no file";
}

// Every chosen or own file goes to the shell as it is, whether the previews can show it or not:
// the shell reads PNG, TIFF, the converted copy without an extension and far larger pictures,
// and a file missing now must not leave the last desktop's picture on the screen. (Before, a file
// the preview could not read was never applied: Alt+2, Alt+1 left desktop 2's picture on 1.)
TEST(Wallpaper, EveryFileIsHandedToTheShellAsItIs) {
    for (const char* own : {"C:\\Users\\me\\Pictures\\own.png", "C:\\Users\\me\\photo.jfif",
                            "C:\\Users\\me\\scan.tif",
                            "C:\\Users\\me\\AppData\\Roaming\\Microsoft\\Windows\\Themes\\"
                            "TranscodedWallpaper",
                            "C:\\huge.jpg", "C:\\gone.bmp"}) {
        SCOPED_TRACE(own);
        PageBed b;
        b.system = {own, 0, 0, 0};
        b.values.WPDeskFile = {"", "C:\\two.bmp", "\\\\server\\off\\three.bmp", "none"};
        b.values.WPDeskStyle = {0, 2, 2, 0};
        b.pictures.broken = {own, "\\\\server\\off\\three.bmp"};
        b.page.LoadWallpaper(b.values, b.system);
        b.page.ShowPictures();
        EXPECT_EQ(b.pictures.shown[0], "") << "a preview that cannot show it stays empty";
        TFakeSettingsStore store;
        ProfileSystem system(store);
        system.shellWorks = false;
        for (int d : {1, 0, 2, 0})
            ApplyDesktopWallpaper(b.page, d, store, system);
        EXPECT_EQ(system.log,
                  (std::vector<std::string>{
                      "shell C:\\two.bmp 2", "system 'C:\\two.bmp'",
                      std::string("shell ") + own + " 0", std::string("system '") + own + "'",
                      "shell \\\\server\\off\\three.bmp 2", "system '\\\\server\\off\\three.bmp'",
                      std::string("shell ") + own + " 0", std::string("system '") + own + "'"}));
    }
}

// The profile's style values as Windows and other programs store them: as text or as REG_DWORD
// numbers, and positions beyond the page's three. (Before, REG_DWORD values read as 0: a tiled
// picture was made centred from the first start on.)
TEST(Wallpaper, TheUsersOwnPositionIsReadAndGivenBackAsTheProfileHoldsIt) {
    struct Case {
        const char* what;
        const char* style; // "#n": a REG_DWORD n
        const char* tile;
        int page, shell;
        const char* styleBack;
        const char* tileBack;
    };
    for (const Case& c :
         {Case{"tiled, as numbers", "#0", "#1", 1, 1, "0", "1"},
          Case{"stretched, as a number", "#2", "#0", 2, 2, "2", "0"},
          Case{"tiled, as text", "0", "1", 1, 1, "0", "1"}, Case{"fit", "6", "0", 2, 3, "6", "0"},
          Case{"fill", "#10", "#0", 2, 4, "10", "0"}, Case{"span", "22", "0", 2, 5, "22", "0"}}) {
        SCOPED_TRACE(c.what);
        TFakeSettingsStore store;
        store.Put(kDesktopKey, "Wallpaper", "C:\\own.bmp");
        for (auto [name, value] :
             {std::pair{"WallpaperStyle", c.style}, {"TileWallpaper", c.tile}}) {
            if (value[0] == '#')
                store.PutNumber(kDesktopKey, name, static_cast<unsigned>(std::stoul(value + 1)));
            else
                store.Put(kDesktopKey, name, value);
        }
        const TSystemWallpaper own = ReadSystemWallpaper(store);
        EXPECT_EQ(own.Style, c.page);
        PageBed b;
        b.values.WPDeskFile = {"", "C:\\two.bmp", "none", "none"};
        b.page.LoadWallpaper(b.values, own);
        EXPECT_EQ(b.page.Previews[0].Style, c.page) << "the page shows the nearest it has";
        FakeSystem shell;
        ApplyDesktopWallpaper(b.page, 0, store, shell);
        EXPECT_EQ(shell.log.back(), "shell C:\\own.bmp " + std::to_string(c.shell));
        ProfileSystem system(store);
        system.shellWorks = false;
        store.log.clear();
        ApplyDesktopWallpaper(b.page, 1, store, system);
        ApplyDesktopWallpaper(b.page, 0, store, system);
        EXPECT_EQ(*store.Get(kDesktopKey, "WallpaperStyle"), c.styleBack);
        EXPECT_EQ(*store.Get(kDesktopKey, "TileWallpaper"), c.tileBack);
    }
}

// A user who removed their wallpaper keeps it removed: an old conversion's copy does not come
// back. (Before, an empty "Wallpaper" equalled a missing "OriginalWallpaper".)
TEST(Wallpaper, ARemovedWallpaperStaysRemoved) {
    for (bool originalToo : {false, true}) {
        TFakeSettingsStore store;
        store.Put(kDesktopKey, "Wallpaper", "");
        if (originalToo)
            store.Put(kDesktopKey, "OriginalWallpaper", "");
        store.Put(kDesktopKey, "ConvertedWallpaper", "C:\\Windows\\old converted.bmp");
        EXPECT_EQ(ReadSystemWallpaper(store).File, "") << originalToo;
    }
    TFakeSettingsStore none;
    none.Put(kDesktopKey, "ConvertedWallpaper", "C:\\old.bmp");
    EXPECT_EQ(ReadSystemWallpaper(none).File, "") << "no \"Wallpaper\" at all";
}


// What the program's life leaves in the profile: the screen's wallpaper and the settings key.
struct LifeBed {
    TFakeSettingsStore store;
    ProfileSystem system{store};
    TSettingsValues values;
    FakePictures pictures;
    std::unique_ptr<TWallpaperPage> page;
    LifeBed() {
        system.shellWorks = false; // as under Wine: the profile and the system parameter
        store.Put(kDesktopKey, "Wallpaper", "C:\\own.bmp");
        store.PutNumber(kDesktopKey, "WallpaperStyle", 0);
        store.PutNumber(kDesktopKey, "TileWallpaper", 1);
        values.WPDeskFile = {"", "C:\\two.bmp", "none", ""};
        values.WPDeskStyle = {0, 2, 0, 0};
    }
    // A start: the user's own resolved, the previews filled, desktop 1 applied.
    void Start() {
        page = std::make_unique<TWallpaperPage>(pictures, [] {});
        page->LoadWallpaper(values, ResolveOwnWallpaper(store));
        Switch(0);
    }
    void Switch(int d) {
        active = d;
        ApplyDesktopWallpaper(*page, d, store, system);
    }
    void Exit() { RestoreOwnWallpaper(*page, store, system); }
    // OK on the page, as the manager window runs it: the user's newer choice taken, the previews
    // stored, the active desktop's wallpaper applied.
    void Ok() {
        TakeUsersChoice(*page, store);
        ASSERT_TRUE(store.OpenKey(kSettingsKey, TSettingsStore::TAccess::WriteCreate));
        page->Save(store, values);
        store.CloseKey();
        Switch(active);
    }
    // Cancel after an edit: the previews refilled.
    void Cancel() { ReloadWallpaper(*page, values, store); }
    int active = 0;
    std::string Screen() const { return *store.Get(kDesktopKey, "Wallpaper"); }
    std::string Tile() const { return *store.Get(kDesktopKey, "TileWallpaper"); }
    // The profile's picture and position, as the Control Panel leaves them.
    void UserSets(const std::string& file, int style, int tile) {
        store.Put(kDesktopKey, "Wallpaper", file);
        store.Put(kDesktopKey, "WallpaperStyle", std::to_string(style));
        store.Put(kDesktopKey, "TileWallpaper", std::to_string(tile));
    }
    std::string Profile() const {
        auto text = [&](const char* name) {
            const std::string* v = store.Get(kDesktopKey, name);
            return v == nullptr ? std::string("<missing>") : *v;
        };
        return text("Wallpaper") + " " + text("WallpaperStyle") + "," + text("TileWallpaper");
    }
};

// Ending on a desktop with its own picture, by any of the program's exits, gives the user's own
// back; a later start, also after the program was killed there, never takes a desktop's picture
// for the user's own. (Before, an exit on desktop 2 left its picture in "Wallpaper", and the next
// start showed it on desktop 1 for good.)
TEST(Wallpaper, TheUsersOwnComesBackHoweverTheProgramEnds) {
    for (int endOn : {1, 2, 0}) {
        SCOPED_TRACE(endOn);
        for (bool killed : {false, true}) {
            SCOPED_TRACE(killed ? "killed" : "exit");
            LifeBed b;
            b.Start();
            EXPECT_EQ(b.Screen(), "C:\\own.bmp");
            b.Switch(endOn);
            if (!killed) {
                RestoreOwnWallpaper(*b.page, b.store, b.system);
                EXPECT_EQ(b.Screen(), "C:\\own.bmp") << "after the exit";
                EXPECT_EQ(b.Tile(), "1") << "tiled as the user had it";
            }
            for (int start = 0; start < 2; ++start) {
                b.Start();
                EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp") << "start " << start;
                EXPECT_EQ(b.page->Previews[0].File, "C:\\own.bmp");
                EXPECT_EQ(b.page->Previews[0].Style, 1);
                EXPECT_EQ(b.Screen(), "C:\\own.bmp");
                EXPECT_EQ(b.Tile(), "1");
                b.Switch(1);
                b.Switch(0);
                EXPECT_EQ(b.Screen(), "C:\\own.bmp");
            }
        }
    }
}

// The user's own follows the user: a wallpaper changed while the program was not running, or
// removed, is the user's own at the next start; an exit on the user's own desktop leaves the
// profile as it is.
TEST(Wallpaper, TheUsersOwnFollowsTheUsersChanges) {
    LifeBed b;
    b.Start();
    b.Switch(1);
    RestoreOwnWallpaper(*b.page, b.store, b.system);
    b.store.Put(kDesktopKey, "Wallpaper", "C:\\new.bmp");
    b.Start();
    EXPECT_EQ(b.page->Memory.Own.File, "C:\\new.bmp");
    EXPECT_EQ(b.page->Previews[3].File, "C:\\new.bmp");
    b.store.log.clear();
    b.system.log.clear();
    RestoreOwnWallpaper(*b.page, b.store, b.system);
    EXPECT_TRUE(b.system.log.empty()) << "on the user's own: nothing to give back";
    b.store.Put(kDesktopKey, "Wallpaper", "");
    b.Start();
    EXPECT_EQ(b.page->Memory.Own.File, "") << "removed";
    EXPECT_EQ(b.page->Previews[0].File, "");
    b.Switch(1);
    RestoreOwnWallpaper(*b.page, b.store, b.system);
    EXPECT_EQ(b.Screen(), "") << "and removed again after an exit on desktop 2";
}

// A picture the user sets while the program runs (in the Control Panel, or any other program) is
// the user's from then on: no exit, start or switch puts an older one over it, and every desktop
// that shows the user's own shows it. Each case is something the user sets, a desktop it is set
// on and a way the program ends. (Before: with no picture at first, the exit removed the new one;
// after one OK, or on desktop 2, the exit put the remembered one back; a start after a kill on
// desktop 2 put the remembered one over it; a changed position or a picture one of the desktops
// also uses was never taken.)
TEST(Wallpaper, APictureTheUserSetsIsNeverOverwritten) {
    struct Set {
        const char* what;
        std::string file;
        int style, tile;
    };
    const Set sets[] = {{"a new picture", "C:\\Z.bmp", 2, 0},
                        {"the same picture, stretched", "C:\\own.bmp", 2, 0},
                        // The position's other half: tiled to centred changes TileWallpaper alone.
                        {"the same picture, centred", "C:\\own.bmp", 0, 0},
                        {"desktop 2's picture, tiled", "C:\\two.bmp", 0, 1},
                        {"no picture", "", 0, 1}};
    struct Where {
        const char* what;
        const char* desk1; // desktop 1's stored file
        int on;            // the desktop shown when the user sets it
    };
    const Where wheres[] = {{"desktop 1, never chosen", "", 0},
                            {"desktop 1, its file chosen", "C:\\own.bmp", 0},
                            {"desktop 2", "", 1}};
    for (const Set& set : sets) {
        SCOPED_TRACE(set.what);
        const std::string want = set.file + " " + std::to_string(set.style) + "," +
                                 std::to_string(set.tile);
        for (const Where& where : wheres) {
            SCOPED_TRACE(where.what);
            for (const char* end : {"exit", "killed", "switch away and back"}) {
                SCOPED_TRACE(end);
                // The same file on desktop 2, where it is desktop 2's, is desktop 2's picture.
                if (where.on == 1 && set.file == "C:\\two.bmp")
                    continue;
                // The same on desktop 1, where its file is chosen centred, is desktop 1's.
                if (where.on == 0 && set.file == where.desk1 && set.style == 0 && set.tile == 0)
                    continue;
                LifeBed b;
                b.values.WPDeskFile[0] = where.desk1;
                b.Start();
                b.Switch(where.on);
                b.UserSets(set.file, set.style, set.tile);
                if (std::string(end) == "exit") {
                    b.Exit();
                    EXPECT_EQ(b.Profile(), want) << "after the exit";
                } else if (std::string(end) == "switch away and back") {
                    b.Switch(where.on == 0 ? 1 : 0);
                    b.Switch(where.on);
                    if (where.on == 0 && where.desk1[0] == '\0') {
                        EXPECT_EQ(b.Profile(), want) << "desktop 1 shows the user's own";
                    }
                    b.Exit();
                    EXPECT_EQ(b.Profile(), want) << "after the switches and the exit";
                }
                if (std::string(end) != "killed") {
                    EXPECT_EQ(b.page->Memory.Own.File, set.file);
                }
                // The next start, and a never-chosen desktop after it.
                b.Start();
                EXPECT_EQ(b.page->Memory.Own.File, set.file) << "the next start";
                EXPECT_EQ(b.page->Previews[3].File, set.file) << "desktop 4, never chosen";
                b.Switch(3);
                EXPECT_EQ(b.Profile(), want) << "desktop 4 after the next start";
                b.Switch(1);
                b.Exit();
                EXPECT_EQ(b.Profile(), want) << "an exit on desktop 2 after the next start";
            }
        }
    }
}

// A never-chosen desktop shows the user's own also when the user has none: the picture the user
// sets then is what it shows, and no exit removes it. (Before, the exit removed it.)
TEST(Wallpaper, AUserWithoutAPictureSetsOne) {
    LifeBed b;
    b.UserSets("", 0, 0);
    b.Start();
    EXPECT_EQ(b.Screen(), "");
    b.page->Edited = false;
    b.UserSets("C:\\Z.bmp", 0, 1);
    b.Exit();
    EXPECT_EQ(b.Profile(), "C:\\Z.bmp 0,1") << "the exit from desktop 1 keeps it";
    b.Switch(1);
    b.Switch(0);
    EXPECT_EQ(b.Profile(), "C:\\Z.bmp 0,1") << "desktop 1 shows it after Alt+2, Alt+1";
    EXPECT_EQ(b.page->Previews[0].File, "C:\\Z.bmp") << "desktop 1's preview";
    EXPECT_EQ(b.page->Previews[0].Style, 1);
    EXPECT_FALSE(b.page->Edited) << "the page was not edited";
}

// An OK on the page, to change anything, leaves every desktop that never chose a picture following
// the user's own: a picture the user sets after it is what such a desktop shows after a switch
// away and back, after an exit and at the next start. (Before, the OK stored the picture of that
// moment for every such desktop, which then covered the user's next picture for good.)
TEST(Wallpaper, AnOkLeavesTheNeverChosenDesktopsFollowingTheUsersOwn) {
    for (bool ownAtFirst : {true, false}) {
        SCOPED_TRACE(ownAtFirst ? "with a picture of their own" : "without one");
        LifeBed b;
        if (!ownAtFirst)
            b.UserSets("", 0, 1);
        b.Start();
        b.Ok();
        EXPECT_EQ(*b.store.Get(kSettingsKey, "WPDesk1File"), "");
        b.UserSets("C:\\Z.bmp", 2, 0);
        b.Switch(1);
        b.Switch(0);
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0") << "desktop 1 after a switch away and back";
        b.Ok();
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0") << "a second OK";
        b.Switch(1);
        b.Exit();
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0") << "an exit from desktop 2";
        b.Start();
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0") << "the next start";
        b.UserSets("C:\\Y.bmp", 0, 0);
        b.Switch(3);
        EXPECT_EQ(b.Profile(), "C:\\Y.bmp 0,0") << "desktop 4, never chosen, after the next start";
    }
}

// A read that fails is no choice of the user's. The profile's "Wallpaper" of another type or past
// the reader's limit, or the key not opening for a moment, adopts nothing: the user's own stays,
// and comes back once the profile reads again. (Before, it read as the empty text, taken for the
// user removing their picture: the next exit removed it.)
TEST(Wallpaper, AProfileThatCannotBeReadIsNoChoice) {
    struct Failure {
        const char* what;
        std::set<std::string> TFakeSettingsStore::*failing;
        const char* name;
        void set(TFakeSettingsStore& s, bool on) const {
            if (on)
                (s.*failing).insert(name);
            else
                (s.*failing).erase(name);
        }
    };
    const Failure failures[] = {
        {"\"Wallpaper\" cannot be read", &TFakeSettingsStore::failingReads, "Wallpaper"},
        {"\"TileWallpaper\" cannot be read", &TFakeSettingsStore::failingReads, "TileWallpaper"},
        {"the key does not open", &TFakeSettingsStore::lockedKeys, kDesktopKey}};
    for (const Failure& f : failures) {
        SCOPED_TRACE(f.what);
        for (bool atStart : {false, true}) {
            SCOPED_TRACE(atStart ? "from the start on" : "while the program runs");
            LifeBed b;
            if (atStart) {
                f.set(b.store, true);
                b.Start();
                EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "nothing put over an unknown own";
            } else {
                b.Start();
                b.Switch(1);
                f.set(b.store, true);
                b.Switch(0);
                b.Switch(1);
            }
            b.Exit();
            f.set(b.store, false);
            if (!atStart) {
                EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp");
                b.Switch(0);
                EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "desktop 1 once it reads again";
            }
            b.Switch(1);
            b.Exit();
            EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "an exit once it reads again";
            b.Start();
            EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp") << "the next start";
        }
    }
}

// The program's records of its picture there but unreadable or unparseable, after a kill on
// desktop 2: the user's own as last stored stays, not the picture the profile names. (Before, the
// fallback for no records took desktop 2's picture for the user's own.)
TEST(Wallpaper, RecordsThatCannotBeReadKeepTheUsersOwn) {
    for (const char* damage : {"unparseable", "of another type", "one of them missing"}) {
        SCOPED_TRACE(damage);
        LifeBed b;
        b.Start();
        b.Switch(1); // then killed
        const std::string d = damage;
        if (d == "unparseable") {
            b.store.Put(kSettingsKey, "PlacedWallpaper", "garbage");
            b.store.Put(kSettingsKey, "PlacingWallpaper", "2,");
        } else if (d == "of another type") {
            b.store.failingReads = {"PlacedWallpaper", "PlacingWallpaper"};
        } else {
            b.store.keys[kSettingsKey].erase("PlacingWallpaper");
            b.store.Put(kSettingsKey, "PlacedWallpaper", "x,0,C:\\two.bmp");
        }
        b.Start();
        EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp");
        EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "desktop 1 at the start";
        b.store.failingReads.clear();
        b.Switch(1);
        b.Exit();
        EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "after an exit from desktop 2";
    }
}

// A picture the system refuses (the user's own file removed, a share not answering at the exit)
// leaves the screen as it was, and the records say what the profile names: the next start takes
// nothing of the program's for the user's own. (Before, the records named the refused picture,
// and the next start took desktop 2's picture for the user's own.)
TEST(Wallpaper, ARefusedPictureMakesNothingOfTheProgramsTheUsers) {
    for (const char* when : {"at the exit", "at a switch"}) {
        SCOPED_TRACE(when);
        LifeBed b;
        b.Start();
        b.Switch(1);
        b.system.refused = {"C:\\own.bmp"};
        if (std::string(when) == "at a switch")
            b.Switch(0);
        b.Exit();
        EXPECT_EQ(b.Screen(), "C:\\two.bmp") << "the screen keeps what it showed";
        b.system.refused.clear(); // the file is back, the share answers
        b.Start();
        EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp") << "the next start";
        EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1");
    }
}

// A record whose write failed counts as held only once written: the next write of the same
// picture tries again, and Cancel's refill does not read the stale record back. (Before, the
// record was held before its write and never written again; a kill, or Cancel, then took the
// program's picture for the user's.)
TEST(Wallpaper, ARecordIsHeldOnlyOnceWritten) {
    for (const char* then : {"the same picture again, then a kill", "Cancel"}) {
        SCOPED_TRACE(then);
        LifeBed b;
        b.values.WPDeskFile[3] = "C:\\two.bmp";
        b.values.WPDeskStyle[3] = 2;
        b.Start();
        b.store.failingWrites = {"PlacedWallpaper", "PlacingWallpaper"};
        b.Switch(1);
        b.store.failingWrites.clear();
        if (std::string(then) == "Cancel") {
            b.Cancel();
            b.Switch(0);
            EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "desktop 1 after the Cancel";
        } else {
            b.Switch(3);
            b.Start();
            EXPECT_EQ(b.Profile(), "C:\\own.bmp 0,1") << "the start after the kill";
        }
        EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp");
    }
}

// Without a picture of their own, the user's position values come back with the empty picture.
// (Before, a profile with WallpaperStyle 10 ended with 0 and TileWallpaper 1.)
TEST(Wallpaper, NoPictureOfTheirOwnKeepsTheUsersPosition) {
    for (bool throughNone : {false, true}) {
        SCOPED_TRACE(throughNone ? "desktop 2, then 3 (none)" : "desktop 2");
        LifeBed b;
        b.values.WPDeskStyle[1] = 1; // tiled
        b.UserSets("", 10, 0);
        b.Start();
        b.Switch(1);
        EXPECT_EQ(b.Profile(), "C:\\two.bmp 0,1");
        if (throughNone)
            b.Switch(2);
        b.Exit();
        EXPECT_EQ(b.Profile(), " 10,0");
    }
}

// A program killed while it applies a wallpaper leaves the profile naming the picture before or
// the one it applied: the next start takes neither for the user's choice.
TEST(Wallpaper, AKillWhileApplyingLeavesNoPictureTakenForTheUsers) {
    struct ScreenThatDies : ProfileSystem {
        using ProfileSystem::ProfileSystem;
        bool dies = false;
        bool SetThroughSystem(const std::string& file) override {
            if (dies)
                throw std::runtime_error("killed");
            return ProfileSystem::SetThroughSystem(file);
        }
    };
    for (int from : {0, 1}) {
        LifeBed b;
        b.values.WPDeskFile[2] = "C:\\three.bmp";
        b.Start();
        b.Switch(from);
        ScreenThatDies dying(b.store);
        dying.shellWorks = false;
        dying.dies = true;
        EXPECT_THROW(ApplyDesktopWallpaper(*b.page, 2, b.store, dying), std::runtime_error);
        b.Start();
        EXPECT_EQ(b.page->Memory.Own.File, "C:\\own.bmp") << "from desktop " << from + 1;
        EXPECT_EQ(b.Screen(), "C:\\own.bmp");
    }
}

// The user sets a picture just as the program applies one, between the system parameter and the
// program's reading of the profile: the program does not take the user's picture for its own, and
// it stays the user's through a kill and the next start, or an exit. (Before, the reading took
// it for the program's picture, and the next start put the remembered one over it.)
TEST(Wallpaper, APictureSetWhileTheProgramAppliesOneStaysTheUsers) {
    struct UserInBetween : ProfileSystem {
        UserInBetween(TFakeSettingsStore& store, LifeBed& bed) : ProfileSystem(store), bed_(bed) {}
        bool armed = false;
        bool SetThroughSystem(const std::string& file) override {
            ProfileSystem::SetThroughSystem(file);
            if (armed) {
                armed = false;
                bed_.UserSets("C:\\Z.bmp", 2, 0);
            }
            return true;
        }

    private:
        LifeBed& bed_;
    };
    for (bool killed : {true, false}) {
        SCOPED_TRACE(killed ? "killed, then the next start" : "an exit");
        LifeBed b;
        b.Start();
        UserInBetween screen(b.store, b);
        screen.shellWorks = false;
        screen.armed = true;
        ApplyDesktopWallpaper(*b.page, 1, b.store, screen);
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0");
        if (killed)
            b.Start();
        else
            b.Exit();
        EXPECT_EQ(b.Profile(), "C:\\Z.bmp 2,0");
        EXPECT_EQ(b.page->Memory.Own.File, "C:\\Z.bmp");
    }
}

// Settings written by the earlier version: a program killed on desktop 2 ("OwnWallpaperShown"
// FALSE) keeps the user's own it remembered; with the flag TRUE the profile's picture is the
// user's own.
TEST(Wallpaper, SettingsOfTheEarlierVersion) {
    for (bool shown : {false, true}) {
        LifeBed b;
        b.store.Put(kSettingsKey, "OwnWallpaper", "C:\\own.bmp");
        b.store.Put(kSettingsKey, "OwnWallpaperStyle", "0");
        b.store.Put(kSettingsKey, "OwnTileWallpaper", "1");
        b.store.Put(kSettingsKey, "OwnWallpaperShown", shown ? "TRUE" : "FALSE");
        b.UserSets("C:\\two.bmp", 2, 0);
        b.Start();
        EXPECT_EQ(b.page->Memory.Own.File, shown ? "C:\\two.bmp" : "C:\\own.bmp") << shown;
        EXPECT_EQ(b.store.Get(kSettingsKey, "OwnWallpaperShown"), nullptr) << "read once";
    }
}

// The previews' pictures: each file looked at once per filling, however many previews show it,
// whether it can be read or not (a share that does not answer costs one time-out, not four).
TEST(Wallpaper, EachFileIsLookedAtOncePerFilling) {
    for (bool readable : {true, false}) {
        PageBed b;
        b.values.WPDeskFile = {"", "", "\\\\share\\pic.bmp", "\\\\share\\pic.bmp"};
        b.system = {"\\\\share\\pic.bmp", 0, 0, 0};
        if (!readable)
            b.pictures.broken = {"\\\\share\\pic.bmp"};
        b.page.LoadWallpaper(b.values, b.system);
        EXPECT_TRUE(b.page.PicturesPending());
        b.page.ShowPictures();
        EXPECT_EQ(b.pictures.loads, 1) << (readable ? "readable" : "not answering");
        EXPECT_FALSE(b.page.PicturesPending());
        const std::string shown = readable ? "\\\\share\\pic.bmp" : "";
        EXPECT_EQ(b.pictures.shown, (std::array<std::string, 4>{shown, shown, shown, shown}));
    }
}

// A switch moves the windows first and reads no picture: a desktop whose picture lies on a share
// that does not answer (every read of it would wait for the network's time-out) switches at once.
// (Before, each switch asked the file system about the file and decoded it when it changed.)
class WallpaperView : public TRecordingView {
public:
    WallpaperView(TFakeWindowSystem& screen, TWallpaperPage& page, TFakeSettingsStore& store,
                  FakeSystem& system)
        : TRecordingView(screen), page_(page), store_(store), system_(system) {}
    std::function<void()> beforeWallpaper;
    void ApplyWallpaper(int desk) override {
        if (beforeWallpaper)
            beforeWallpaper();
        ApplyDesktopWallpaper(page_, desk, store_, system_);
    }

private:
    TWallpaperPage& page_;
    TFakeSettingsStore& store_;
    FakeSystem& system_;
};

TEST(Wallpaper, ASwitchMovesTheWindowsWithoutWaitingForThePicture) {
    TFakeWindowSystem screen;
    PageBed b;
    b.values.WPDeskFile = {"", "\\\\server\\offline\\two.bmp", "none", "none"};
    b.page.LoadWallpaper(b.values, b.system);
    TFakeSettingsStore store;
    FakeSystem system;
    WallpaperView view(screen, b.page, store, system);
    TDesktopEngine engine(screen, view);
    const TWindowHandle one = screen.CreateWindow(screen.StartProcess(1), "one");
    engine.RefreshListWins();
    engine.SwitchAllowed = true;
    // The share: any read of it stands for a wait of its time-out.
    b.pictures.broken = {"\\\\server\\offline\\two.bmp"};
    bool movedFirst = false;
    view.beforeWallpaper = [&] { movedFirst = !screen.IsVisible(one); };
    engine.MainProc(1);
    EXPECT_TRUE(movedFirst) << "desktop 1's window hidden before the wallpaper";
    EXPECT_EQ(b.pictures.loads, 0) << "the switch read no picture";
    EXPECT_EQ(system.log.back(), "shell \\\\server\\offline\\two.bmp 0");
    view.beforeWallpaper = [&] { movedFirst = screen.IsVisible(one); };
    for (int round = 0; round < 3; ++round) {
        engine.MainProc(0);
        EXPECT_TRUE(movedFirst) << "desktop 1's window back before the wallpaper";
        engine.MainProc(1);
    }
    EXPECT_EQ(b.pictures.loads, 0) << "nor any later switch";
}

} // namespace
