// Wallpaper per desktop in the real Quorvane.exe: desktop 2 with a picture, desktop 3 with none,
// desktop 1 never chosen (the user's own), desktop 4 a JPEG; each switch names its wallpaper in
// the user's profile and the screen shows it; the page's previews show the GIF, the BMP and the
// JPEG; a hostile GIF in the settings leaves its preview empty and the program switching; the
// profiles real machines hold (the wallpaper alone, style values stored as numbers, nothing) keep
// the user's own wallpaper from the first start on; the user's own, of any format and however
// stored, comes back after another desktop's picture, after every end of the program on another
// desktop and after it was killed there, at its own position; a removed wallpaper stays removed;
// pictures picked through Browse with the real mouse and keyboard reach their previews, the
// settings and the screen.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/app/QuorvaneDriver_win.h"
#include "tests/fixtures/BmpKinds.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"

namespace {

using namespace quorvane_test;

const char* const kDesktopKey = "Control Panel\\Desktop";

std::string ReadDesktopValue(const char* name) {
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_SZ, nullptr, buffer, &size) !=
        ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

// A text value, REG_SZ or (as some profiles hold a path with variables) REG_EXPAND_SZ.
void WriteDesktopValue(const char* name, const std::string& value, DWORD type = REG_SZ) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, type, reinterpret_cast<const BYTE*>(value.c_str()),
                   static_cast<DWORD>(value.size() + 1));
    RegCloseKey(key);
}

void WriteDesktopNumber(const char* name, DWORD value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, kDesktopKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                        &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof value);
    RegCloseKey(key);
}

// A style value as the number it holds, whether stored as text or as a REG_DWORD; -1 when missing.
long ReadDesktopNumber(const char* name) {
    DWORD number = 0;
    DWORD size = sizeof number;
    if (RegGetValueA(HKEY_CURRENT_USER, kDesktopKey, name, RRF_RT_REG_DWORD, nullptr, &number,
                     &size) == ERROR_SUCCESS)
        return static_cast<long>(number);
    const std::string text = ReadDesktopValue(name);
    return text == "<missing>" ? -1 : std::strtol(text.c_str(), nullptr, 10);
}

void DeleteDesktopValue(const char* name) {
    RegDeleteKeyValueA(HKEY_CURRENT_USER, kDesktopKey, name);
}

void WriteFileBytes(const std::string& path, const std::vector<unsigned char>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr) << path;
    fwrite(bytes.data(), 1, bytes.size(), f);
    fclose(f);
}

// A 32 x 32 24-bit bitmap file of one colour.
std::vector<unsigned char> SolidBmp(unsigned char r, unsigned char g, unsigned char b) {
    const int w = 32, h = 32, row = w * 3;
    std::vector<unsigned char> out(54 + static_cast<std::size_t>(row * h));
    auto put32 = [&](std::size_t at, unsigned v) {
        for (int i = 0; i < 4; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, static_cast<unsigned>(out.size()));
    put32(10, 54);
    put32(14, 40);
    put32(18, w);
    put32(22, h);
    out[26] = 1;
    out[28] = 24;
    put32(34, static_cast<unsigned>(row * h));
    for (std::size_t i = 54; i + 2 < out.size(); i += 3) {
        out[i] = b;
        out[i + 1] = g;
        out[i + 2] = r;
    }
    return out;
}

// A 1 x 1 GIF whose one pixel is green.
const std::vector<unsigned char> kGreenGif = {
    'G', 'I',  'F', '8', '9', 'a', 1, 0, 1, 0, 0x80, 0, 0, 0x00, 0xC0, 0x00, 0,   0,
    0,   0x2C, 0,   0,   0,   0,   1, 0, 1, 0, 0,    2, 2, 0x44, 0x01, 0,    0x3B};
// A 1 x 1 PNG, as image editors write them: a format the previews do not read and the shell does.
const std::vector<unsigned char> kPng = {
    0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
    0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x02, 0x00, 0x00,
    0x00, 0x90, 0x77, 0x53, 0xDE, 0x00, 0x00, 0x00, 0x0C, 0x49, 0x44, 0x41, 0x54, 0x08,
    0xD7, 0x63, 0xF8, 0xCF, 0xC0, 0x00, 0x00, 0x03, 0x01, 0x01, 0x00, 0x18, 0xDD, 0x8D,
    0xB0, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
// A GIF that lies about everything after its header.
const std::vector<unsigned char> kHostileGif = {
    'G',  'I',  'F',  '8',  '9',  'a',  0xFF, 0xFF, 0xFF, 0xFF, 0xF7, 0,    0,    0x2C, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x87, 0x0C, 0xFF, 0xFF, 0xFF, 0xFF, 0x21, 0xF9, 0xFF};

class WallpaperE2E : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper",
                                 "OriginalWallpaper", "ConvertedWallpaper"})
            saved_.push_back({name, ReadDesktopValue(name)});
        char tmp[MAX_PATH] = {};
        GetTempPathA(MAX_PATH, tmp);
        dir_ = std::string(tmp) + "qv wallpapers";
        CreateDirectoryA(dir_.c_str(), nullptr);
        red_ = dir_ + "\\red.bmp";
        own_ = dir_ + "\\own.gif";
        hostile_ = dir_ + "\\hostile.gif";
        WriteFileBytes(red_, SolidBmp(220, 20, 20));
        WriteFileBytes(own_, kGreenGif);
        WriteFileBytes(hostile_, kHostileGif);
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        PutSetting("AppHotKey", "Shift+Ctrl+Q");
        // The user's own wallpaper is the converted one (the value equals the original): the
        // program's start-up, which registers the hot keys before it applies desktop 1's
        // wallpaper, is over once "Wallpaper" names it. No style values, as in a fresh profile.
        WriteDesktopValue("Wallpaper", "C:\\original.jpg");
        WriteDesktopValue("OriginalWallpaper", "C:\\original.jpg");
        WriteDesktopValue("ConvertedWallpaper", own_);
        DeleteDesktopValue("WallpaperStyle");
        DeleteDesktopValue("TileWallpaper");
    }
    void TearDown() override {
        DeleteSettings();
        std::string wallpaper;
        for (const auto& [name, value] : saved_) {
            DeleteDesktopValue(name.c_str());
            if (value != "<missing>")
                WriteDesktopValue(name.c_str(), value);
            if (name == "Wallpaper" && value != "<missing>")
                wallpaper = value;
        }
        SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, wallpaper.data(), SPIF_UPDATEINIFILE);
        for (const std::string& f : {red_, own_, hostile_})
            DeleteFileA(f.c_str());
        for (const std::string& f : extra_)
            DeleteFileA(f.c_str());
        RemoveDirectoryA(dir_.c_str());
    }
    bool WallpaperBecomes(const std::string& value) {
        return winfarm::PumpUntil([&] { return ReadDesktopValue("Wallpaper") == value; });
    }
    // A file of the test's own in the folder, removed at the end.
    std::string Put(const std::string& name, const std::vector<unsigned char>& bytes) {
        const std::string path = dir_ + "\\" + name;
        WriteFileBytes(path, bytes);
        extra_.push_back(path);
        return path;
    }
    std::vector<std::pair<std::string, std::string>> saved_;
    std::string dir_, red_, own_, hostile_;
    std::vector<std::string> extra_;
};

BOOL CALLBACK CollectPreviews(HWND w, LPARAM p) {
    char cls[32] = {};
    GetClassNameA(w, cls, sizeof cls);
    if (std::string(cls) == "TImage32" && IsWindowVisible(w))
        reinterpret_cast<std::vector<HWND>*>(p)->push_back(w);
    return TRUE;
}

COLORREF ScreenPixel(int x, int y) {
    HDC screen = GetDC(nullptr);
    const COLORREF c = GetPixel(screen, x, y);
    ReleaseDC(nullptr, screen);
    return c;
}

TEST_F(WallpaperE2E, EachDesktopGetsItsOwnWallpaper) {
    PutSetting("WPDesk1File", "");
    PutSetting("WPDesk2File", red_);
    PutSetting("WPDesk2Style", "1"); // tiled: the whole screen
    PutSetting("WPDesk3File", "none");
    PutSetting("WPDesk4File", QUORVANE_TEST_JPEG);
    PutSetting("WPDesk4Style", "2");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    EXPECT_TRUE(WallpaperBecomes(own_)) << "desktop 1, never chosen: the user's own";

    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    EXPECT_TRUE(WallpaperBecomes(red_));
    EXPECT_EQ(ReadDesktopValue("TileWallpaper"), "1");
    EXPECT_TRUE(winfarm::PumpUntil([] { return ScreenPixel(300, 300) == RGB(220, 20, 20); }))
        << "the screen shows the picture";

    ASSERT_EQ(winfarm::SendKeys("Alt+3"), 0u);
    EXPECT_TRUE(WallpaperBecomes("")) << "none clears it";
    EXPECT_TRUE(winfarm::PumpUntil([] { return ScreenPixel(300, 300) != RGB(220, 20, 20); }));

    ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
    EXPECT_TRUE(WallpaperBecomes(own_)) << "the user's own comes back";

    // The page: the GIF (the user's own), the BMP, nothing, the JPEG.
    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    const HWND manager = program.Manager();
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(manager) != FALSE; }));
    // The side bar's third large button (rows of 71 pixels, the image 5 pixels into each),
    // pressed and released where a user would.
    const HWND sideBar = FindWindowExA(manager, nullptr, "TTkNavBar", nullptr);
    ASSERT_NE(sideBar, nullptr);
    RECT bar{};
    GetClientRect(sideBar, &bar);
    const LPARAM at = MAKELPARAM(bar.right / 2, 5 + 71 * 2 + 27);
    PostMessageA(sideBar, WM_LBUTTONDOWN, MK_LBUTTON, at);
    PostMessageA(sideBar, WM_LBUTTONUP, 0, at);
    // The page makes its windows when first shown and the previews paint after them: on a busy
    // machine that takes longer than any fixed pause, so the screen is read once they show.
    std::vector<HWND> previews;
    ASSERT_TRUE(winfarm::PumpUntil(
        [&] {
            previews.clear();
            EnumChildWindows(manager, &CollectPreviews, reinterpret_cast<LPARAM>(&previews));
            return previews.size() == 4u;
        },
        5000))
        << previews.size() << " previews shown";
    auto centre = [&](int n) {
        RECT r{};
        GetWindowRect(previews[static_cast<std::size_t>(n)], &r);
        return ScreenPixel((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    };
    winfarm::PumpUntil(
        [&] {
            return centre(0) == RGB(0x00, 0xC0, 0x00) && centre(1) == RGB(220, 20, 20) &&
                   centre(3) != centre(2);
        },
        5000);
    EXPECT_EQ(centre(0), RGB(0x00, 0xC0, 0x00)) << "the GIF";
    EXPECT_EQ(centre(1), RGB(220, 20, 20)) << "the BMP";
    const COLORREF empty = centre(2);
    EXPECT_NE(centre(3), empty) << "the JPEG shows a picture";
    EXPECT_NE(centre(1), empty);

    PostMessageA(manager, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

TEST_F(WallpaperE2E, AHostileGifLeavesItsPreviewEmptyAndTheProgramSwitching) {
    PutSetting("WPDesk1File", red_);
    PutSetting("WPDesk1Style", "1");
    PutSetting("WPDesk2File", hostile_);
    PutSetting("WPDesk3File", "none");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    ASSERT_TRUE(WallpaperBecomes(red_)) << "started, desktop 1's wallpaper applied";
    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    EXPECT_TRUE(WallpaperBecomes(hostile_))
        << "the shell is given the file, as every other: desktop 1's picture does not stay";
    EXPECT_TRUE(program.Running());
    ASSERT_EQ(winfarm::SendKeys("Alt+3"), 0u);
    EXPECT_TRUE(WallpaperBecomes("")) << "the switches go on";
    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

// ---- The Wallpaper page under the real mouse and keyboard ----

std::string ClassOf(HWND w) {
    char name[64] = {};
    GetClassNameA(w, name, sizeof name);
    return name;
}

std::string TextOf(HWND w) {
    char text[128] = {};
    GetWindowTextA(w, text, sizeof text);
    return text;
}

// The visible push button with this caption (the pages share captions: only the shown page's
// buttons are visible).
HWND VisibleButton(HWND manager, const std::string& caption) {
    return FindChild(manager, [&](HWND w) {
        return ClassOf(w) == "Button" && TextOf(w) == caption && IsWindowVisible(w);
    });
}

// "None background.": the check box without a caption of its own (its label stands beside it).
HWND NoneBackgroundBox(HWND manager) {
    return FindChild(manager, [](HWND w) {
        const LONG kind = GetWindowLongA(w, GWL_STYLE) & BS_TYPEMASK;
        return ClassOf(w) == "Button" && TextOf(w).empty() && IsWindowVisible(w) &&
               (kind == BS_AUTOCHECKBOX || kind == BS_CHECKBOX || kind == BS_3STATE ||
                kind == BS_AUTO3STATE);
    });
}

// The four previews, left to right.
std::vector<HWND> Previews(HWND manager) {
    std::vector<HWND> previews;
    EnumChildWindows(manager, &CollectPreviews, reinterpret_cast<LPARAM>(&previews));
    std::sort(previews.begin(), previews.end(), [](HWND a, HWND b) {
        RECT ra{}, rb{};
        GetWindowRect(a, &ra);
        GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return previews;
}

// The screen's pixel at (x, y) of a window's client area.
COLORREF ClientPixel(HWND w, int x, int y) {
    POINT at{x, y};
    ClientToScreen(w, &at);
    return ScreenPixel(at.x, at.y);
}

bool NearColour(COLORREF a, COLORREF b, int tolerance) {
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance &&
           std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

bool ClickCentre(HWND w) {
    RECT r{};
    GetClientRect(w, &r);
    POINT at{r.right / 2, r.bottom / 2};
    ClientToScreen(w, &at);
    return mouse_input::Click(at);
}

// The program's open-file dialog, once it is shown.
HWND PictureDialog(const Program& program) {
    for (HWND w : program.Windows())
        if (ClassOf(w) == "#32770" && IsWindowVisible(w))
            return w;
    return nullptr;
}

// What a preview should show at a point of its client area: the quadrant picture at its
// stretched place, or one colour.
struct Expected {
    int x, y;
    COLORREF colour;
};

COLORREF QuadrantColour(int q) {
    const bmp_kinds::TRgb c = bmp_kinds::kQuadrants[q];
    return RGB(c.r, c.g, c.b);
}

// The preview (96 x 72) of a quadrant picture: a point well inside each quadrant.
std::vector<Expected> QuadrantPoints() {
    return {{20, 15, QuadrantColour(0)},
            {76, 15, QuadrantColour(1)},
            {20, 57, QuadrantColour(2)},
            {76, 57, QuadrantColour(3)}};
}

bool PreviewShows(HWND preview, const std::vector<Expected>& points) {
    for (const Expected& e : points)
        if (!NearColour(ClientPixel(preview, e.x, e.y), e.colour, 10))
            return false;
    return true;
}

std::string DescribePreview(HWND preview, const std::vector<Expected>& points) {
    std::string out;
    char text[64];
    for (const Expected& e : points) {
        const COLORREF c = ClientPixel(preview, e.x, e.y);
        std::snprintf(text, sizeof text, "(%d,%d)=%d,%d,%d want %d,%d,%d ", e.x, e.y, GetRValue(c),
                      GetGValue(c), GetBValue(c), GetRValue(e.colour), GetGValue(e.colour),
                      GetBValue(e.colour));
        out += text;
    }
    return out;
}

class WallpaperPage {
public:
    explicit WallpaperPage(Program& program) : program_(program) {}

    // The manager window shown by its hot key, the Wallpapers page chosen on the side bar.
    bool Open() {
        if (winfarm::SendKeys("Ctrl+Shift+Q") != 0)
            return false;
        manager_ = program_.Manager();
        if (!winfarm::PumpUntil([&] { return IsWindowVisible(manager_) != FALSE; }))
            return false;
        const HWND sideBar = FindWindowExA(manager_, nullptr, "TTkNavBar", nullptr);
        if (sideBar == nullptr)
            return false;
        RECT bar{};
        GetClientRect(sideBar, &bar);
        POINT at{bar.right / 2, 5 + 71 * 2 + 27};
        ClientToScreen(sideBar, &at);
        if (!mouse_input::Click(at))
            return false;
        return winfarm::PumpUntil([&] { return Previews(manager_).size() == 4; });
    }
    HWND Manager() const { return manager_; }
    HWND Preview(int n) const { return Previews(manager_)[static_cast<std::size_t>(n - 1)]; }

    // Preview n selected, "None background." unticked, Browse, the full path typed into the
    // dialog's file name and Enter, as a user does it.
    ::testing::AssertionResult Pick(int n, const std::string& file) {
        if (!ClickCentre(Preview(n)))
            return ::testing::AssertionFailure() << "the pointer did not reach preview " << n;
        winfarm::PumpUntil([] { return false; }, 150);
        const HWND none = NoneBackgroundBox(manager_);
        if (none == nullptr)
            return ::testing::AssertionFailure() << "no \"None background.\" box";
        if (SendMessageA(none, BM_GETCHECK, 0, 0) == BST_CHECKED) {
            ClickCentre(none);
            if (!winfarm::PumpUntil(
                    [&] { return SendMessageA(none, BM_GETCHECK, 0, 0) == BST_UNCHECKED; }))
                return ::testing::AssertionFailure() << "the box stays ticked";
        }
        const HWND browse = VisibleButton(manager_, "Browse");
        if (browse == nullptr ||
            !winfarm::PumpUntil([&] { return IsWindowEnabled(browse) != FALSE; }))
            return ::testing::AssertionFailure() << "Browse is not there or not enabled";
        ClickCentre(browse);
        HWND dialog = nullptr;
        if (!winfarm::PumpUntil([&] { return (dialog = PictureDialog(program_)) != nullptr; },
                                10000))
            return ::testing::AssertionFailure() << "no picture dialog";
        winfarm::PumpUntil([&] { return GetForegroundWindow() == dialog; }, 3000);
        winfarm::PumpUntil([] { return false; }, 300);
        if (winfarm::TypeText(file) != 0 || winfarm::SendKeys("Enter") != 0)
            return ::testing::AssertionFailure() << "typing refused";
        if (!winfarm::PumpUntil([&] { return PictureDialog(program_) == nullptr; }, 10000))
            return ::testing::AssertionFailure() << "the dialog stays open";
        return ::testing::AssertionSuccess();
    }

private:
    Program& program_;
    HWND manager_ = nullptr;
};

// BMP files of the kinds common tools write, a GIF and a JPEG, each picked through Browse into
// its own preview: the preview shows it, OK stores the four choices, and each switch names its
// wallpaper in the user's profile; a hostile file picked afterwards changes nothing and keeps
// the preview's picture.
TEST_F(WallpaperE2E, PicturesPickedThroughBrowseWithTheRealMouseAndKeyboard) {
    const std::vector<bmp_kinds::TKind>& kinds = bmp_kinds::Kinds();
    const std::string bmp24 = Put("plain 24.bmp", bmp_kinds::Make(kinds[0]));
    const std::string bmp32 = Put("alpha 32.bmp", bmp_kinds::Make(kinds[5]));
    // A file no preview shows yet, so that the pick decodes it.
    const std::string gif = Put("picked.gif", kGreenGif);
    // A fresh profile: no settings key (every desktop takes the user's own wallpaper), no style
    // values.
    DeleteSettings();
    PutSetting("ShowDeskbandHelp", "FALSE");
    PutSetting("AppHotKey", "Shift+Ctrl+Q");
    struct Choice {
        int desk;
        std::string file;
        std::vector<Expected> shows;
    };
    const std::vector<Choice> choices = {
        {1, bmp24, QuadrantPoints()},
        {2, bmp32, QuadrantPoints()},
        {3, gif, {{48, 36, RGB(0x00, 0xC0, 0x00)}}},
        {4, QUORVANE_TEST_JPEG, {{10, 36, RGB(255, 0, 0)}, {86, 36, RGB(0, 0, 255)}}}};

    Program program;
    ASSERT_TRUE(program.WaitReady());
    WallpaperPage page(program);
    ASSERT_TRUE(page.Open());
    for (const Choice& c : choices) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(page.Pick(c.desk, c.file));
        const HWND preview = page.Preview(c.desk);
        EXPECT_TRUE(winfarm::PumpUntil([&] { return PreviewShows(preview, c.shows); }, 3000))
            << DescribePreview(preview, c.shows);
    }
    const HWND ok = VisibleButton(page.Manager(), "OK");
    ASSERT_NE(ok, nullptr);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowEnabled(ok) != FALSE; }));
    ASSERT_TRUE(ClickCentre(ok));
    ASSERT_TRUE(winfarm::PumpUntil([&] { return GetSetting("WPDesk4File") == QUORVANE_TEST_JPEG; }));
    for (const Choice& c : choices) {
        const std::string n = std::to_string(c.desk);
        EXPECT_EQ(GetSetting("WPDesk" + n + "File"), c.file);
        EXPECT_EQ(GetSetting("WPDesk" + n + "Style"), "0")
            << "the position shown: Center, that of the user's own wallpaper";
    }
    EXPECT_TRUE(WallpaperBecomes(bmp24)) << "OK applies the active desktop's";

    for (int desk : {2, 3, 4, 1}) {
        SCOPED_TRACE(desk);
        ASSERT_EQ(winfarm::SendKeys("Alt+" + std::to_string(desk)), 0u);
        EXPECT_TRUE(WallpaperBecomes(choices[static_cast<std::size_t>(desk - 1)].file));
        EXPECT_EQ(ReadDesktopValue("WallpaperStyle"), "0");
        ASSERT_TRUE(program.Running());
    }

    // A hostile file picked for desktop 2: the dialog takes it, the preview keeps its picture,
    // nothing is stored or applied.
    if (!IsWindowVisible(page.Manager()))
        ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(page.Manager()) != FALSE; }));
    ASSERT_TRUE(page.Pick(2, hostile_));
    winfarm::PumpUntil([] { return false; }, 500);
    EXPECT_TRUE(PreviewShows(page.Preview(2), QuadrantPoints()))
        << DescribePreview(page.Preview(2), QuadrantPoints());
    EXPECT_FALSE(IsWindowEnabled(ok)) << "nothing to store";
    EXPECT_EQ(GetSetting("WPDesk2File"), bmp32);
    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    EXPECT_TRUE(WallpaperBecomes(bmp32));
    EXPECT_TRUE(program.Running());

    PostMessageA(page.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

// The user's own wallpaper from the first start on, in the profiles real machines hold:
// "Wallpaper" alone (a fresh profile), style values stored as numbers, no wallpaper at all.
// Nothing writes the style values first. The first start (no settings key, the band help dialog
// up) leaves the user's setting as it is; a later start with desktop 2 given its own picture shows
// the user's own in desktop 1's preview and on the screen, and brings it back after Alt+2, Alt+1.
TEST_F(WallpaperE2E, TheUsersOwnWallpaperSurvivesEveryProfileFromTheFirstStartOn) {
    struct Profile {
        const char* what;
        bool wallpaper;
        bool numbers;
    };
    const std::string other = Put("other.bmp", SolidBmp(20, 20, 200));
    for (const Profile& profile : {Profile{"\"Wallpaper\" alone", true, false},
                                   Profile{"style values stored as REG_DWORD", true, true},
                                   Profile{"no wallpaper at all", false, false}}) {
        SCOPED_TRACE(profile.what);
        const std::string own = profile.wallpaper ? red_ : std::string();
        auto writeProfile = [&] {
            for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper",
                                     "OriginalWallpaper", "ConvertedWallpaper"})
                DeleteDesktopValue(name);
            WriteDesktopValue("Wallpaper", own);
            if (profile.numbers) {
                WriteDesktopNumber("WallpaperStyle", 0);
                WriteDesktopNumber("TileWallpaper", 1);
            }
        };
        writeProfile();
        DeleteSettings();
        {
            Program first;
            ASSERT_TRUE(winfarm::PumpUntil([&] { return first.HelpDialog() != nullptr; }, 15000));
            const HWND dialog = first.HelpDialog();
            ASSERT_TRUE(winfarm::PumpUntil([&] { return IsWindowVisible(dialog) != FALSE; }));
            winfarm::PumpUntil([] { return false; }, 700);
            EXPECT_EQ(ReadDesktopValue("Wallpaper"), own) << "while the help dialog is up";
            PostMessageA(dialog, WM_CLOSE, 0, 0);
            ASSERT_TRUE(winfarm::PumpUntil([&] { return first.HelpDialog() == nullptr; }));
            ASSERT_TRUE(first.WaitReady());
            for (const char* keys : {"Alt+2", "Alt+1"}) {
                ASSERT_EQ(winfarm::SendKeys(keys), 0u);
                winfarm::PumpUntil([] { return false; }, 500);
                EXPECT_EQ(ReadDesktopValue("Wallpaper"), own) << "first start, after " << keys;
            }
            PostMessageA(first.Manager(), WM_CLOSE, 0, 0);
            EXPECT_EQ(first.WaitExit(10000), 0u);
        }

        writeProfile();
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        PutSetting("AppHotKey", "Shift+Ctrl+Q");
        PutSetting("WPDesk2File", other);
        PutSetting("WPDesk2Style", "1");
        Program program;
        ASSERT_TRUE(program.WaitReady());
        winfarm::PumpUntil([] { return false; }, 500);
        EXPECT_EQ(ReadDesktopValue("Wallpaper"), own) << "after start-up";
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        EXPECT_TRUE(WallpaperBecomes(other));
        ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
        EXPECT_TRUE(WallpaperBecomes(own)) << "desktop 1's is the user's own again";
        if (profile.wallpaper) {
            // Centred or tiled: the screen's middle shows the picture.
            EXPECT_TRUE(
                winfarm::PumpUntil([] { return ScreenPixel(640, 512) == RGB(220, 20, 20); }))
                << "the screen shows the user's own picture";
        }
        WallpaperPage page(program);
        ASSERT_TRUE(page.Open());
        const HWND one = page.Preview(1), two = page.Preview(2), three = page.Preview(3);
        EXPECT_TRUE(winfarm::PumpUntil(
            [&] { return ClientPixel(two, 48, 36) == RGB(20, 20, 200); }, 3000))
            << "desktop 2's preview shows its picture";
        // Desktops 1 and 3, never chosen, show the user's own; without one, they are empty and
        // show the desktop's colour.
        const COLORREF ownShown =
            profile.wallpaper ? RGB(220, 20, 20) : GetSysColor(COLOR_BACKGROUND);
        EXPECT_TRUE(winfarm::PumpUntil([&] { return ClientPixel(three, 48, 36) == ownShown; }, 3000))
            << std::hex << ClientPixel(three, 48, 36);
        EXPECT_EQ(ClientPixel(one, 48, 36), ownShown);
        PostMessageA(page.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
    }
}

// The user's own wallpaper in the formats and forms real profiles hold, with desktop 2 given its
// own picture: Alt+2, Alt+1 gives the user's own back each time, whether the previews can read it
// or not (a PNG), and a path stored with environment variables is the file it names.
TEST_F(WallpaperE2E, TheUsersOwnOfAnyFormatComesBackAfterAnotherDesktop) {
    const std::string png = Put("own picture.png", kPng);
    const std::string bmp = Put("own picture.bmp", SolidBmp(20, 200, 20));
    char temp[MAX_PATH] = {};
    GetEnvironmentVariableA("TEMP", temp, sizeof temp);
    struct Profile {
        const char* what;
        std::string stored;
        bool expandable;
        std::string file;
    };
    const std::string expandable = "%TEMP%\\qv wallpapers\\own picture.bmp";
    for (const Profile& profile :
         {Profile{"a PNG", png, false, png}, Profile{"a BMP", bmp, false, bmp},
          Profile{"a path with %TEMP%, as REG_EXPAND_SZ", expandable, true,
                  std::string(temp) + "\\qv wallpapers\\own picture.bmp"}}) {
        SCOPED_TRACE(profile.what);
        for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper",
                                 "OriginalWallpaper", "ConvertedWallpaper"})
            DeleteDesktopValue(name);
        WriteDesktopValue("Wallpaper", profile.stored,
                          profile.expandable ? REG_EXPAND_SZ : REG_SZ);
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        PutSetting("AppHotKey", "Shift+Ctrl+Q");
        PutSetting("WPDesk2File", red_);
        Program program;
        ASSERT_TRUE(program.WaitReady());
        for (int round = 0; round < 2; ++round) {
            ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
            EXPECT_TRUE(WallpaperBecomes(red_));
            ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
            EXPECT_TRUE(WallpaperBecomes(profile.file))
                << "the user's own is back, not desktop 2's: " << ReadDesktopValue("Wallpaper");
        }
        PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
    }
}

// A profile as some machines hold it: the user's own picture tiled, its style values REG_DWORD
// numbers; desktop 2 stretched. Each way the program can end, on desktop 2, puts the user's
// picture back in the profile at its position; a later start, also after the program was killed
// on desktop 2, takes the user's own for desktop 1, not desktop 2's picture.
class OwnWallpaperE2E : public WallpaperE2E {
protected:
    void WriteProfile() {
        if (tiled_.empty())
            tiled_ = Put("own tiled.bmp", SolidBmp(20, 160, 60));
        for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper",
                                 "OriginalWallpaper", "ConvertedWallpaper"})
            DeleteDesktopValue(name);
        WriteDesktopValue("Wallpaper", tiled_);
        WriteDesktopNumber("WallpaperStyle", 0);
        WriteDesktopNumber("TileWallpaper", 1);
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        PutSetting("AppHotKey", "Shift+Ctrl+Q");
        PutSetting("WPDesk2File", red_);
        PutSetting("WPDesk2Style", "2");
    }
    // The profile shows the user's own, tiled.
    ::testing::AssertionResult OwnTiled() {
        if (!WallpaperBecomes(tiled_))
            return ::testing::AssertionFailure()
                   << "\"Wallpaper\" is " << ReadDesktopValue("Wallpaper");
        if (ReadDesktopNumber("WallpaperStyle") != 0 || ReadDesktopNumber("TileWallpaper") != 1)
            return ::testing::AssertionFailure()
                   << "position " << ReadDesktopNumber("WallpaperStyle") << ", "
                   << ReadDesktopNumber("TileWallpaper");
        return ::testing::AssertionSuccess();
    }
    std::string tiled_;
    // Started (desktop 1, the user's own), then Alt+2.
    void StartAndGoToDesktop2(Program& program) {
        ASSERT_TRUE(program.WaitReady());
        EXPECT_TRUE(OwnTiled()) << "after the start";
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        ASSERT_TRUE(WallpaperBecomes(red_));
        EXPECT_EQ(ReadDesktopNumber("WallpaperStyle"), 2);
    }
    // A later start: the user's own on desktop 1 after the start and after Alt+2, Alt+1.
    void Restart() {
        Program later;
        ASSERT_TRUE(later.WaitReady());
        EXPECT_TRUE(OwnTiled()) << "after the next start";
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        EXPECT_TRUE(WallpaperBecomes(red_));
        ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
        EXPECT_TRUE(OwnTiled()) << "desktop 1 after Alt+2, Alt+1";
        PostMessageA(later.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(later.WaitExit(10000), 0u);
    }
};

TEST_F(OwnWallpaperE2E, EveryEndOnAnotherDesktopGivesTheUsersOwnBack) {
    for (const EndCase& end : ProgramEnds()) {
        SCOPED_TRACE(end.name);
        WriteProfile();
        {
            Program program;
            StartAndGoToDesktop2(program);
            ASSERT_TRUE(end.end(program));
            EXPECT_EQ(program.WaitExit(10000), 0u);
        }
        EXPECT_TRUE(OwnTiled()) << "after the end";
        Restart();
    }
}

TEST_F(OwnWallpaperE2E, AStartAfterTheProgramWasKilledOnAnotherDesktop) {
    WriteProfile();
    {
        Program program;
        StartAndGoToDesktop2(program);
        TerminateProcess(program.Process(), 1);
        EXPECT_EQ(program.WaitExit(10000), 1u);
    }
    EXPECT_EQ(ReadDesktopValue("Wallpaper"), red_) << "a killed program gives nothing back";
    Restart();
}

TEST_F(OwnWallpaperE2E, ATiledProfileStoredAsNumbersStaysTiled) {
    WriteProfile();
    Program program;
    StartAndGoToDesktop2(program);
    ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
    EXPECT_TRUE(OwnTiled()) << "after Alt+2, Alt+1";
    // Tiled, the small picture fills the screen to its corner; centred, it would stand only in
    // the middle.
    EXPECT_TRUE(winfarm::PumpUntil([] { return ScreenPixel(1200, 40) == RGB(20, 160, 60); }))
        << std::hex << ScreenPixel(1200, 40);
    PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitExit(10000), 0u);
}

// A picture the user sets while the program runs (as the Control Panel does: the system
// parameter, stored and announced) is the user's from then on: kept through every way the program
// ends, from desktop 1 (never chosen, without a picture of the user's at first, or stored by an
// OK) and from desktop 2; through a switch away and back; and through a kill and the next start.
// (Before: with no picture at first the exit removed it; stored or from desktop 2, every exit put
// the remembered picture back; the start after a kill put it over the user's; Alt+2, Alt+1 showed
// desktop 2's picture on desktop 1.)
class UsersChoiceE2E : public WallpaperE2E {
protected:
    struct Where {
        const char* what;
        bool ownPicture; // the user has a picture at the start
        bool stored;     // desktop 1 stores it (as after an OK)
        bool onTwo;      // the user sets the new one while desktop 2 is shown
    };
    static constexpr Where kWheres[] = {
        {"desktop 1, never chosen", true, false, false},
        {"desktop 1, the user without a picture", false, false, false},
        {"desktop 1, stored by an OK", true, true, false},
        {"desktop 2", true, false, true}};
    void Prepare(const Where& where) {
        if (own_.empty()) {
            own_ = Put("users own.bmp", SolidBmp(20, 160, 60));
            chosen_ = Put("users new.bmp", SolidBmp(200, 200, 20));
        }
        for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper",
                                 "OriginalWallpaper", "ConvertedWallpaper"})
            DeleteDesktopValue(name);
        WriteDesktopValue("Wallpaper", where.ownPicture ? own_ : std::string());
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        PutSetting("AppHotKey", "Shift+Ctrl+Q");
        PutSetting("WPDesk2File", red_);
        PutSetting("WPDesk2Style", "2");
        if (where.stored)
            PutSetting("WPDesk1File", own_);
    }
    // Started, on the desktop of `where`, the user sets the new picture.
    void StartAndSet(Program& program, const Where& where) {
        ASSERT_TRUE(program.WaitReady());
        ASSERT_TRUE(WallpaperBecomes(where.ownPicture ? own_ : std::string()));
        if (where.onTwo) {
            ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
            ASSERT_TRUE(WallpaperBecomes(red_));
        }
        ASSERT_TRUE(SystemParametersInfoA(SPI_SETDESKWALLPAPER, 0, chosen_.data(),
                                          SPIF_UPDATEINIFILE | SPIF_SENDCHANGE));
        ASSERT_EQ(ReadDesktopValue("Wallpaper"), chosen_);
    }
    // The user's picture stays in the profile for a while: nothing puts another over it.
    ::testing::AssertionResult Kept(const char* when) {
        winfarm::PumpUntil([] { return false; }, 300);
        const std::string now = ReadDesktopValue("Wallpaper");
        if (now != chosen_)
            return ::testing::AssertionFailure() << when << ": \"Wallpaper\" is " << now;
        return ::testing::AssertionSuccess();
    }
    std::string own_, chosen_;
};

TEST_F(UsersChoiceE2E, KeptThroughEveryEnd) {
    for (const Where& where : kWheres) {
        SCOPED_TRACE(where.what);
        for (const EndCase& end : ProgramEnds()) {
            SCOPED_TRACE(end.name);
            Prepare(where);
            Program program;
            StartAndSet(program, where);
            ASSERT_TRUE(end.end(program));
            EXPECT_EQ(program.WaitExit(10000), 0u);
            EXPECT_TRUE(Kept("after the end"));
        }
    }
}

TEST_F(UsersChoiceE2E, KeptThroughASwitchAwayAndBack) {
    for (const Where& where : kWheres) {
        SCOPED_TRACE(where.what);
        Prepare(where);
        Program program;
        StartAndSet(program, where);
        const char* away = where.onTwo ? "Alt+1" : "Alt+2";
        const char* back = where.onTwo ? "Alt+2" : "Alt+1";
        ASSERT_EQ(winfarm::SendKeys(away), 0u);
        EXPECT_TRUE(WallpaperBecomes(where.onTwo ? chosen_ : red_))
            << "desktop 1 never chosen shows the user's new picture: "
            << ReadDesktopValue("Wallpaper");
        ASSERT_EQ(winfarm::SendKeys(back), 0u);
        if (!where.stored)
            EXPECT_TRUE(WallpaperBecomes(where.onTwo ? red_ : chosen_))
                << "back: " << ReadDesktopValue("Wallpaper");
        PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
        EXPECT_TRUE(Kept("after the exit"));
    }
}

TEST_F(UsersChoiceE2E, KeptThroughAKillAndTheNextStart) {
    for (const Where& where : kWheres) {
        SCOPED_TRACE(where.what);
        Prepare(where);
        {
            Program program;
            StartAndSet(program, where);
            TerminateProcess(program.Process(), 1);
            EXPECT_EQ(program.WaitExit(10000), 1u);
        }
        Program later;
        ASSERT_TRUE(later.WaitReady());
        if (!where.stored)
            EXPECT_TRUE(Kept("after the next start"));
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        EXPECT_TRUE(WallpaperBecomes(red_));
        PostMessageA(later.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(later.WaitExit(10000), 0u);
        EXPECT_TRUE(Kept("after an exit on desktop 2"));
    }
}

// A user who removed their wallpaper: "Wallpaper" empty, a stale converted copy left behind. The
// start, the switches and the end keep it removed.
TEST_F(WallpaperE2E, ARemovedWallpaperStaysRemoved) {
    for (const char* name : {"Wallpaper", "WallpaperStyle", "TileWallpaper", "OriginalWallpaper",
                             "ConvertedWallpaper"})
        DeleteDesktopValue(name);
    WriteDesktopValue("Wallpaper", "");
    WriteDesktopValue("ConvertedWallpaper", own_);
    PutSetting("WPDesk2File", red_);
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE(start);
        Program program;
        ASSERT_TRUE(program.WaitReady());
        winfarm::PumpUntil([] { return false; }, 500);
        EXPECT_EQ(ReadDesktopValue("Wallpaper"), "") << "after the start";
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        EXPECT_TRUE(WallpaperBecomes(red_));
        ASSERT_EQ(winfarm::SendKeys("Alt+1"), 0u);
        EXPECT_TRUE(WallpaperBecomes("")) << "removed on desktop 1";
        ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
        EXPECT_TRUE(WallpaperBecomes(red_));
        PostMessageA(program.Manager(), WM_CLOSE, 0, 0);
        EXPECT_EQ(program.WaitExit(10000), 0u);
        EXPECT_EQ(ReadDesktopValue("Wallpaper"), "") << "and after an end on desktop 2";
    }
}

// For a look at a desktop with its wallpaper and at the page (run with
// --gtest_also_run_disabled_tests; the screen is taken meanwhile).
TEST_F(WallpaperE2E, DISABLED_Showcase) {
    PutSetting("WPDesk2File", red_);
    PutSetting("WPDesk2Style", "1");
    PutSetting("WPDesk3File", "none");
    PutSetting("WPDesk4File", QUORVANE_TEST_JPEG);
    PutSetting("WPDesk4Style", "2");
    Program program;
    ASSERT_TRUE(program.WaitReady());
    ASSERT_EQ(winfarm::SendKeys("Alt+2"), 0u);
    winfarm::PumpUntil([] { return false; }, 3000); // the desktop with its picture
    ASSERT_EQ(winfarm::SendKeys("Ctrl+Shift+Q"), 0u);
    const HWND manager = program.Manager();
    winfarm::PumpUntil([&] { return IsWindowVisible(manager) != FALSE; });
    for (HWND child = FindWindowExA(manager, nullptr, nullptr, nullptr); child != nullptr;
         child = FindWindowExA(manager, child, nullptr, nullptr))
        if (HWND b = FindWindowExA(child, nullptr, "Button", "Wallpapers"))
            SendMessageA(b, BM_CLICK, 0, 0);
    winfarm::PumpUntil([] { return false; }, 4000); // the page
    PostMessageA(manager, WM_CLOSE, 0, 0);
    program.WaitExit(10000);
}

} // namespace
