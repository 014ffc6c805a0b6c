// The manager window in this process, over the real window system and registry: what the settings
// make of its tree, actions and menus, and what OK on the Settings page does.
#include <gtest/gtest.h>
#include <windows.h>
// (after windows.h)
#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "components/trayicon/TrayIcon_win.h"
#include "controls/TkComCtrls_win.h"
#include "controls/TkFileEdit_win.h"
#include "controls/TkLinkLabel_win.h"
#include "controls/TkNavBar_win.h"
#include "framework/actionbars/ActionMainMenuBar_win.h"
#include "framework/controls/Action.h"
#include "framework/controls/Button_win.h"
#include "framework/controls/CheckBox_win.h"
#include "framework/controls/ComboBox_win.h"
#include "framework/controls/HotKey_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/controls/MenuItem_win.h"
#include "framework/controls/Panel_win.h"
#include "framework/controls/StatusBar_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/core/ShortCut.h"
#include "framework/gui/Application_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Picture_win.h"
#include "framework/gui/HintWindow_win.h"
#include "manager_ui/Form1_win.h"
#include "raster/Image32_win.h"
#include "tests/app/QuorvaneDriver_win.h"
#include "tests/fixtures/BmpKinds.h"
#include "tests/fixtures/ImportSeam_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"

namespace {

using namespace quorvane_test;

// Runs the program's messages until Done answers true or the time runs out.
void ProcessUntil(const std::function<bool()>& Done, DWORD TimeoutMs) {
    const DWORD start = GetTickCount();
    while (!Done() && GetTickCount() - start < TimeoutMs) {
        Application->ProcessMessages();
        Sleep(5);
    }
}

// Runs the application's own loop with its idle step (which follows the control under the mouse
// and starts its hint) until Done answers true or the time runs out.
void RunWithIdleUntil(const std::function<bool()>& Done, DWORD TimeoutMs) {
    struct KeepIdling : TObject {
        void Idle(TObject*, bool& done) { done = false; }
    } keep;
    Application->OnIdle = TIdleEvent(&keep, &KeepIdling::Idle);
    const DWORD start = GetTickCount();
    while (!Done() && GetTickCount() - start < TimeoutMs) {
        Application->HandleMessage();
        Sleep(1);
    }
    Application->OnIdle = nullptr;
}

class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        Startup();
        Application->Initialize();
    }
    void TearDown() override {
        if (form != nullptr)
            form->Free();  // its exit routine shows every window again
        Shutdown();
        DeleteSettings();
    }
    void CreateForm() { form = Create<TForm1>(Application); }
    std::vector<std::string> DeskNodes() {
        std::vector<std::string> out;
        TTreeNode* root = form->TreeView1->Items()->Item(0);
        for (int i = 0; i < root->Count(); ++i)
            out.push_back(root->Item(i)->Text());
        return out;
    }
    TForm1* form = nullptr;
};

TEST_F(Form1Test, ThreeDesktopsWithTheCtrlFunctionKeyScheme) {
    PutSetting("NumDesks", "3");
    PutSetting("SwitchHotKey", "4");
    CreateForm();
    EXPECT_EQ(form->Engine().NumDesks, 3);
    EXPECT_EQ(DeskNodes(), (std::vector<std::string>{"Desktop 1 (Ctrl+F1)", "Desktop 2 (Ctrl+F2)",
                                                     "Desktop 3 (Ctrl+F3)"}));
    // The hidden desktop 4 keeps its shortcut text in the menus.
    EXPECT_EQ(ShortCutToText(form->DeskAct[3]->ShortCut()), "Ctrl+F4");
    EXPECT_FALSE(form->DeskAct[3]->Visible());
    EXPECT_FALSE(form->DeskAct[3]->Enabled());
    EXPECT_TRUE(form->DeskAct[2]->Visible());
    EXPECT_FALSE(form->TI_Desktop[3]->Visible());
    EXPECT_FALSE(form->MoveTo4Act->Visible());
    EXPECT_TRUE(form->MoveTo3Act->Visible());
    EXPECT_FALSE(form->BtnOK->Enabled());
}

TEST_F(Form1Test, OKWithFewerDesktopsStoresMovesAndTellsTheBand) {
    winfarm::Farm farm;
    FakeBand band;
    PutSetting("TBHandle", band.HandleText());
    CreateForm();
    EXPECT_EQ(form->TBHandle(), static_cast<TWindowHandle>(std::stoul(band.HandleText())));
    ASSERT_TRUE(winfarm::PumpUntil([&] { return band.Received(band_messages::kShowBand); }));

    form->Engine().MainProc(3);
    const HWND four = farm.Spawn("Four").Of("main")[0];
    form->Engine().MainProc(0);
    ASSERT_FALSE(IsWindowVisible(four));

    form->CB_NumDesks->SetItemIndex(1);
    form->BtnOK->SetEnabled(true);
    form->BtnOK->Click();
    EXPECT_EQ(GetSetting("NumDesks"), "3");
    EXPECT_EQ(form->Engine().NumDesks, 3);
    const TStringList& three = form->Engine().DeskWins[2];
    EXPECT_GE(three.IndexOf(HandleText(static_cast<TWindowHandle>(
                  reinterpret_cast<std::uintptr_t>(four)))),
              0)
        << "desktop 4's window goes to desktop 3";
    EXPECT_EQ(DeskNodes().size(), 3u);
    EXPECT_FALSE(form->BtnOK->Enabled());
    EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received((band_messages::kSetNumDesks << 8) | 3); }));
}

TEST_F(Form1Test, OnlyABandWindowIsTakenForTheBand) {
    winfarm::Farm farm;
    const HWND stranger = farm.Spawn("Stranger").Of("main")[0];
    FakeBand band;
    CreateForm();
    auto announce = [&](HWND window) {
        SendMessageA(form->Handle(), band_messages::kBandHandle, reinterpret_cast<WPARAM>(window), 0);
    };
    announce(stranger);
    EXPECT_EQ(form->TBHandle(), 0u);
    EXPECT_FALSE(form->DeskbandMenu->Checked());
    form->Engine().MainProc(2);
    announce(band.Handle());
    EXPECT_NE(form->TBHandle(), 0u);
    EXPECT_TRUE(form->DeskbandMenu->Checked());
    EXPECT_TRUE(winfarm::PumpUntil([&] { return band.Received(WM_USER + 3); }))
        << "answered with the active desktop";
    announce(nullptr);
    EXPECT_EQ(form->TBHandle(), 0u);
    EXPECT_FALSE(form->DeskbandMenu->Checked());
}

TEST_F(Form1Test, NoTaskbarButtonForTheProgram) {
    CreateForm();
    const LONG_PTR style = GetWindowLongPtrA(Application->Handle(), GWL_EXSTYLE);
    EXPECT_NE(style & WS_EX_TOOLWINDOW, 0);
    EXPECT_EQ(style & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindow(form->Handle(), GW_OWNER), Application->Handle());
    EXPECT_FALSE(IsWindowVisible(form->Handle())) << "hidden at start";
}

std::string RunValue() {
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run",
                     "Quorvane", RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

TEST_F(Form1Test, RunOnStartupWritesTheQuotedPathAndTakesItAway) {
    HKEY run = nullptr;
    RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Microsoft\\Windows\\CurrentVersion\\Run", 0,
                    nullptr, 0, KEY_ALL_ACCESS, nullptr, &run, nullptr);
    RegDeleteValueA(run, "Quorvane");
    CreateForm();
    EXPECT_FALSE(form->StartWithWin->Checked());
    form->StartWithWin->SetChecked(true);
    EXPECT_TRUE(form->BtnOK->Enabled()) << "a change enables OK";
    form->BtnOK->Click();
    EXPECT_EQ(RunValue(), "\"" + Application->ExeName() + "\"");
    form->StartWithWin->SetChecked(false);
    form->BtnOK->Click();
    EXPECT_EQ(RunValue(), "<missing>");

    // A value naming the program elsewhere leaves the option unticked at the next start.
    const std::string moved = "\"C:\\Elsewhere\\Quorvane.exe\"";
    RegSetValueExA(run, "Quorvane", 0, REG_SZ, reinterpret_cast<const BYTE*>(moved.c_str()),
                   static_cast<DWORD>(moved.size() + 1));
    form->Free();
    form = nullptr;
    CreateForm();
    EXPECT_FALSE(form->StartWithWin->Checked());
    RegDeleteValueA(run, "Quorvane");
    RegCloseKey(run);
}

// The shell can end without the band announcing that it goes: the handle is checked again before
// each post, and a gone band counts as no band.
TEST_F(Form1Test, ABandThatWentWithoutSayingSoCountsAsNone) {
    auto band = std::make_unique<FakeBand>();
    PutSetting("TBHandle", band->HandleText());
    CreateForm();
    ASSERT_NE(form->TBHandle(), 0u);
    ASSERT_TRUE(form->DeskbandMenu->Checked());
    band.reset();
    form->Engine().MainProc(1);
    EXPECT_EQ(form->TBHandle(), 0u);
    EXPECT_FALSE(form->DeskbandMenu->Checked());
}

// The application outlives the manager window: a session end after the window is gone must not
// reach it.
TEST_F(Form1Test, TheSessionEndHandlerGoesWithTheWindow) {
    CreateForm();
    EXPECT_TRUE(static_cast<bool>(Application->OnEndSession));
    form->Free();
    form = nullptr;
    EXPECT_FALSE(static_cast<bool>(Application->OnEndSession));
}

TEST_F(Form1Test, EveryWindowedControlButTheHotKeyPaintsDoubleBuffered) {
    CreateForm();
    int windowed = 0;
    for (int i = 0; i < form->ComponentCount(); ++i) {
        auto* control = dynamic_cast<TWinControl*>(form->Components(i));
        if (control == nullptr)
            continue;
        ++windowed;
        SCOPED_TRACE(control->Name());
        EXPECT_EQ(control->DoubleBuffered, control != form->ShowHideKey);
    }
    EXPECT_GT(windowed, 10);
}

// Records the two last steps of opening the manager from the notification icon.
class TStepsForm : public TForm1 {
    FW_CLASS(TStepsForm, TForm1)
public:
    using TForm1::TForm1;
    std::vector<std::string> steps;
    void RefreshTree() override {
        steps.push_back("tree");
        TForm1::RefreshTree();
    }
    void BringApplicationToFront() override {
        steps.push_back("front");
        TForm1::BringApplicationToFront();
    }
};

TEST_F(Form1Test, ARightClickOpensTheTreeBroughtForwardFirst) {
    PutSetting("ShowTreeOnRightClick", "TRUE");
    auto* steps = Create<TStepsForm>(Application);
    form = steps;
    form->SetActivePage(2);
    form->QxTrayIcon1->OnClick(form->QxTrayIcon1, mbRight, {}, 0, 0);
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->ActivePage(), 0);
    EXPECT_EQ(steps->steps, (std::vector<std::string>{"front", "tree"}));
}

// Cancel hides the window and applies nothing; the edits stay in the controls until the window is
// opened again from the notification menu, which shows the stored settings.
TEST_F(Form1Test, CancelKeepsTheEditsAndReopeningRestoresTheSettings) {
    CreateForm();
    form->Preferences1->Click();
    ASSERT_TRUE(IsWindowVisible(form->Handle()));
    form->CB_NumDesks->SetItemIndex(0);
    form->Combo_SwitchKey->SetItemIndex(3);
    form->BtnCancel->Click();
    EXPECT_FALSE(IsWindowVisible(form->Handle()));
    EXPECT_EQ(form->CB_NumDesks->ItemIndex(), 0);
    EXPECT_EQ(form->Combo_SwitchKey->ItemIndex(), 3);
    EXPECT_EQ(form->Engine().NumDesks, 4);
    EXPECT_EQ(GetSetting("NumDesks"), "<missing>");
    form->Preferences1->Click();
    EXPECT_EQ(form->CB_NumDesks->ItemIndex(), 2);
    EXPECT_EQ(form->Combo_SwitchKey->ItemIndex(), 0);
    EXPECT_FALSE(form->BtnOK->Enabled());
    EXPECT_EQ(form->ActivePage(), 1);
}

BOOL CALLBACK CountWindows(HWND, LPARAM count) {
    ++*reinterpret_cast<int*>(count);
    return TRUE;
}

// The manager starts hidden: its controls cost no windows until it is first shown, and each page
// gets its windows when it is first shown, then with the settings read at the start and the
// desktops' nodes added meanwhile.
TEST_F(Form1Test, TheControlsGetTheirWindowsWhenFirstShownWithWhatWasSetMeanwhile) {
    PutSetting("NumDesks", "3");
    PutSetting("SwitchHotKey", "4");
    CreateForm();
    ASSERT_TRUE(form->HandleAllocated());
    int windows = 0;
    EnumChildWindows(form->Handle(), &CountWindows, reinterpret_cast<LPARAM>(&windows));
    EXPECT_EQ(windows, 0);
    EXPECT_FALSE(form->TreeView1->HandleAllocated());
    EXPECT_FALSE(form->StatusBar1->HandleAllocated());
    EXPECT_EQ(DeskNodes().size(), 3u);

    form->Preferences1->Click();
    ASSERT_TRUE(form->CB_NumDesks->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(form->CB_NumDesks->Handle()));
    EXPECT_EQ(SendMessageA(form->CB_NumDesks->Handle(), CB_GETCURSEL, 0, 0), 1);
    EXPECT_NE(form->Combo_SwitchKey->ItemIndex(), 0);
    EXPECT_EQ(SendMessageA(form->Combo_SwitchKey->Handle(), CB_GETCURSEL, 0, 0),
              form->Combo_SwitchKey->ItemIndex());
    EXPECT_FALSE(form->Pages[2]->HandleAllocated());

    form->Wallpapers1->Click();
    ASSERT_TRUE(form->WPType->HandleAllocated());
    EXPECT_TRUE(IsWindowVisible(form->WPType->Handle()));
    EXPECT_EQ(SendMessageA(form->WPType->Handle(), CB_GETCURSEL, 0, 0), form->WPType->ItemIndex());
    EXPECT_FALSE(IsWindowVisible(form->CB_NumDesks->Handle()));

    form->Desktops1->Click();
    ASSERT_TRUE(form->TreeView1->HandleAllocated());
    const HWND tree = form->TreeView1->Handle();
    EXPECT_TRUE(IsWindowVisible(tree));
    EXPECT_EQ(SendMessageA(tree, TVM_GETCOUNT, 0, 0), 4);  // the root and three desktops
    const auto root = reinterpret_cast<LPARAM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_NE(SendMessageA(tree, TVM_GETITEMSTATE, static_cast<WPARAM>(root), TVIS_EXPANDED) &
                  TVIS_EXPANDED,
              0);
    EXPECT_EQ(form->StatusBar1->WindowSimpleText(), form->StatusBar1->SimpleText());
}

// A pixel of image `index` drawn on magenta, which shows where the image is transparent.
COLORREF ImagePixel(TCustomImageList* list, int index, int x, int y) {
    TBitmap bitmap;
    bitmap.SetSize(list->Width(), list->Height());
    bitmap.Canvas()->Brush()->SetColor(static_cast<TColor>(0x00FF00FF));
    bitmap.Canvas()->FillRect(TRect{0, 0, list->Width(), list->Height()});
    list->Draw(bitmap.Canvas(), 0, 0, index);
    return GetPixel(bitmap.Canvas()->Handle(), x, y);
}

// The side bar's, the menus' and the tool bar's pictures are the image lists stored with the
// program; the desktops' places in the tool bar take the desktop icons. They are read when the
// window is first shown: a manager that stays hidden, as it starts, never reads them.
TEST_F(Form1Test, ThePicturesAreTheImageListsStoredWithTheProgram) {
    CreateForm();
    for (TCustomImageList* list : {static_cast<TCustomImageList*>(form->TBLargeImageList),
                                   static_cast<TCustomImageList*>(form->MMenuImgList),
                                   static_cast<TCustomImageList*>(form->ToolBarImages),
                                   static_cast<TCustomImageList*>(form->TreeViewImg)})
        EXPECT_EQ(list->Count(), 0) << list->Name() << " read while the window was hidden";
    form->Desktops1->Click();
    ASSERT_TRUE(IsWindowVisible(form->Handle()));
    constexpr COLORREF kClear = 0x00FF00FF;
    struct Case {
        TCustomImageList* list;
        int size, count, index, x, y;
        COLORREF colour;
    };
    const Case cases[] = {
        {form->TBLargeImageList, 48, 4, 0, 10, 10, 0x00D06F2F}, // the first of four screens
        {form->TBLargeImageList, 48, 4, 0, 0, 0, kClear},
        {form->TBLargeImageList, 48, 4, 3, 24, 30, 0x00FFFFFF}, // the "i" on its disc
        {form->MMenuImgList, 16, 5, 3, 4, 8, 0x00803010},       // the door
        {form->MMenuImgList, 16, 5, 3, 14, 1, kClear},
        {form->ToolBarImages, 24, 10, 0, 12, 12, kClear},       // inside the refresh ring
        {form->ToolBarImages, 24, 10, 5, 7, 12, 0x00704010},    // the move arrow's shaft
        {form->ToolBarImages, 24, 10, 7, 12, 12, 0x00704010},   // the minus
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list->Name() + " " + std::to_string(c.index));
        ASSERT_EQ(c.list->Count(), c.count);
        EXPECT_EQ(c.list->Width(), c.size);
        EXPECT_EQ(c.list->Height(), c.size);
        EXPECT_EQ(ImagePixel(c.list, c.index, c.x, c.y), c.colour);
    }
    // A desktop's place shows its icon, not the minus kept for an icon that cannot be loaded.
    for (int desk = 1; desk <= 4; ++desk)
        EXPECT_NE(ImagePixel(form->ToolBarImages, desk, 12, 12), 0x00704010u) << desk;
}

// The user's wallpaper values under "Control Panel\\Desktop", put back as they were.
class SavedDesktopWallpaper {
public:
    SavedDesktopWallpaper() {
        for (const char* name : {"Wallpaper", "OriginalWallpaper", "WallpaperStyle", "TileWallpaper"}) {
            char buffer[1024] = {};
            DWORD size = sizeof buffer - 1;
            const bool present = RegGetValueA(HKEY_CURRENT_USER, kKey, name, RRF_RT_REG_SZ, nullptr,
                                              buffer, &size) == ERROR_SUCCESS;
            saved_.push_back({name, present, buffer});
        }
    }
    ~SavedDesktopWallpaper() {
        for (const Value& v : saved_) {
            RegDeleteKeyValueA(HKEY_CURRENT_USER, kKey, v.name);
            if (v.present)
                Write(v.name, v.text);
        }
    }
    static void Write(const char* name, const std::string& text) {
        RegSetKeyValueA(HKEY_CURRENT_USER, kKey, name, REG_SZ, text.c_str(),
                        static_cast<DWORD>(text.size() + 1));
    }

private:
    static constexpr const char* kKey = "Control Panel\\Desktop";
    struct Value {
        const char* name;
        bool present;
        std::string text;
    };
    std::vector<Value> saved_;
};

std::string ReadDesktopWallpaperValue() {
    char buffer[1024] = {};
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ,
                     nullptr, buffer, &size) != ERROR_SUCCESS)
        return "<missing>";
    return buffer;
}

std::string WriteTempFile(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    char dir[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, dir);
    const std::string path = std::string(dir) + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f != nullptr) {
        std::fwrite(bytes.data(), 1, bytes.size(), f);
        std::fclose(f);
    }
    return path;
}

// Each preview keeps its picture at its own size, as it shows it, not the file's pixels (a photo
// of many megapixels on four desktops would otherwise stay in memory for the whole run), read
// when the window is shown; a pick that cannot be loaded keeps the picture the preview had, as
// the page keeps its file.
TEST_F(Form1Test, ThePreviewsKeepTheirPicturesAtTheirOwnSize) {
    SavedDesktopWallpaper saved;
    const bmp_kinds::TKind& kind = bmp_kinds::Kinds()[0];
    const std::string big = WriteTempFile("qv_form_big.bmp", bmp_kinds::Make(kind, 1600, 1200));
    const std::string bad = WriteTempFile("qv_form_bad.bmp", {'B', 'M', 0xFF, 0xFF, 0, 0, 1, 2});
    RegDeleteKeyValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "OriginalWallpaper");
    SavedDesktopWallpaper::Write("Wallpaper", big);
    CreateForm();
    auto expectQuadrants = [&](TImage32* preview) {
        TBitmap32* b = preview->Bitmap();
        ASSERT_EQ(b->Width(), preview->ClientWidth());
        ASSERT_EQ(b->Height(), preview->ClientHeight());
        ASSERT_EQ(b->Width(), 96);
        for (const auto& [x, y, q] : {std::tuple{10, 10, 0}, {85, 10, 1}, {10, 60, 2}, {85, 60, 3}}) {
            const bmp_kinds::TRgb c = bmp_kinds::kQuadrants[q];
            EXPECT_EQ(b->Pixel(x, y) & 0xFFFFFF,
                      (TColor32{c.r} << 16) | (TColor32{c.g} << 8) | c.b)
                << x << "," << y;
        }
    };
    // A start that stays hidden reads no picture; the window's first show reads them, after the
    // window is on the screen: a picture on a share that does not answer must not keep it (and
    // the hot keys) waiting. (Before, the pictures were read before the window was shown.)
    for (TImage32* preview : form->WPPreview)
        EXPECT_TRUE(preview->Bitmap()->Empty()) << preview->Name();
    form->Wallpapers1->Click();
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    for (TImage32* preview : form->WPPreview)
        EXPECT_TRUE(preview->Bitmap()->Empty()) << "already read: " << preview->Name();
    ProcessUntil([&] { return !form->WPPreview[3]->Bitmap()->Empty(); }, 5000);
    for (TImage32* preview : form->WPPreview) {
        SCOPED_TRACE(preview->Name());
        expectQuadrants(preview);
    }
    form->WPFileSelect->SetFileName(bad);
    // The pick is read by the fill, a turn of the message loop later.
    ProcessUntil([] { return false; }, 300);
    SCOPED_TRACE("after a pick that cannot be loaded");
    expectQuadrants(form->WPPreview[0]);
    EXPECT_FALSE(form->BtnOKWP->Enabled()) << "nothing changed";
    form->Free();
    form = nullptr;
    DeleteFileA(big.c_str());
    DeleteFileA(bad.c_str());
}

// The visible windows of the manager window (the form and every control) that still wait for
// their paint, by class name.
BOOL CALLBACK NoteWaitingForPaint(HWND w, LPARAM names) {
    std::string& waiting = *reinterpret_cast<std::string*>(names);
    if (IsWindowVisible(w) && GetUpdateRect(w, nullptr, FALSE)) {
        char name[64] = "";
        GetClassNameA(w, name, sizeof name);
        waiting += std::string(waiting.empty() ? "" : ", ") + name;
    }
    return TRUE;
}

std::string WindowsWaitingForPaint(HWND form) {
    std::string waiting;
    NoteWaitingForPaint(form, reinterpret_cast<LPARAM>(&waiting));
    EnumChildWindows(form, &NoteWaitingForPaint, reinterpret_cast<LPARAM>(&waiting));
    return waiting;
}

// Every read of a preview's picture, as the manager window stood at it: hidden, or the windows
// still waiting for their paint ("" when none).
HWND g_paintForm = nullptr;
std::vector<std::string> g_reads;

// A BMP under a name of its own, whose reading first looks at the manager window.
class TPaintWatchingBitmap : public TBitmap {
    FW_CLASS(TPaintWatchingBitmap, TBitmap)
public:
    void LoadFromStream(TStream& stream) override {
        if (g_paintForm != nullptr)
            g_reads.push_back(IsWindowVisible(g_paintForm) ? WindowsWaitingForPaint(g_paintForm)
                                                           : "(hidden)");
        TBitmap::LoadFromStream(stream);
    }
};

// One path reads a preview's picture: the fill posted to the manager window, which paints the
// window and every control first, reads one picture a turn (each painted before the next is read)
// and reads nothing while the window is hidden. Every change that empties a preview or picks a
// file asks for that fill, and nothing else reads. Each row starts a fresh window over four
// pictures of their own files (the user's own on desktop 1). (Before: the previews of the user's
// own stood blank after an OK that took the user's newer picture; Browse's pick and unticking
// "None background." read at once, before the window was painted where the dialog had been; a
// refill after Cancel, and a fill posted before a hide, read with the window hidden.)
TEST_F(Form1Test, APreviewsPictureIsReadOnlyByTheFillWithTheWindowShownAndPainted) {
    SavedDesktopWallpaper saved;
    TPicture::RegisterFileFormat("qvpaint", "Picture read watching the paint",
                                 TGraphicClass::Of<TPaintWatchingBitmap>());
    const bmp_kinds::TKind& kind = bmp_kinds::Kinds()[0];
    std::vector<std::string> files;
    for (int n = 1; n <= 5; ++n)
        files.push_back(WriteTempFile("qv_form_paint" + std::to_string(n) + ".qvpaint",
                                      bmp_kinds::Make(kind, 60 + 4 * n, 48)));
    RegDeleteKeyValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "OriginalWallpaper");
    // Every preview with a file shows a picture.
    auto filled = [&] {
        for (int n = 0; n < 4; ++n)
            if (!form->WallpaperPageState().Previews[static_cast<std::size_t>(n)].File.empty() &&
                form->WPPreview[static_cast<std::size_t>(n)]->Bitmap()->Empty())
                return false;
        return true;
    };
    auto settle = [&] { ProcessUntil([] { return false; }, 300); };
    struct Row {
        const char* what;
        std::function<void()> steps;
        std::size_t reads; // the reads the steps make
        bool desk3None = false;
    };
    const Row rows[] = {
        {"the first show: four files, one a turn", [&] {}, 0},
        {"an OK taking the user's newer picture",
         [&] {
             SavedDesktopWallpaper::Write("Wallpaper", files[4]);
             form->BtnOKWP->SetEnabled(true);
             form->BtnOKWP->Click();
             ProcessUntil(filled, 5000);
             EXPECT_TRUE(filled()) << "a preview of the user's own stands blank after the OK";
         },
         1},
        {"Browse's pick, the window to repaint where the dialog was",
         [&] {
             RedrawWindow(form->Handle(), nullptr, nullptr,
                          RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
             form->WPFileSelect->SetFileName(files[4]);
             EXPECT_EQ(g_reads.size(), 4u) << "read by the pick itself";
             ProcessUntil([&] { return g_reads.size() > 4; }, 5000);
             settle();
             EXPECT_TRUE(form->BtnOKWP->Enabled()) << "the pick, read, is an edit";
         },
         1},
        {"unticking None by selecting desktop 1 after desktop 3 (none)",
         [&] {
             form->WPPreview[2]->Click();
             EXPECT_TRUE(form->BgWP->Checked());
             form->WPPreview[0]->Click();
             EXPECT_FALSE(form->BgWP->Checked());
             settle();
         },
         0, true},
        {"Cancel after ticking None, then the window shown again",
         [&] {
             form->BgWP->SetChecked(true);
             form->BtnCancelWP->Click();
             settle();
             EXPECT_EQ(g_reads.size(), 4u) << "read with the window hidden";
             form->Wallpapers1->Click();
             ProcessUntil([&] { return g_reads.size() >= 8; }, 5000);
             settle();
         },
         4}, // the refill reads every preview again
        {"a fill posted just before a hide (the user's own changed meanwhile)",
         [&] {
             form->BtnCancelWP->Click();
             SavedDesktopWallpaper::Write("Wallpaper", files[4]);
             form->Wallpapers1->Click();
             form->BtnCancelWP->Click();
             settle();
             EXPECT_EQ(g_reads.size(), 4u) << "read with the window hidden";
             form->Wallpapers1->Click();
             ProcessUntil([&] { return g_reads.size() > 4; }, 5000);
             settle();
         },
         1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DeleteSettings();
        PutSetting("ShowDeskbandHelp", "FALSE");
        SavedDesktopWallpaper::Write("Wallpaper", files[0]);
        for (int n = 2; n <= 4; ++n)
            PutSetting("WPDesk" + std::to_string(n) + "File", files[static_cast<std::size_t>(n - 1)]);
        if (row.desk3None)
            PutSetting("WPDesk3File", "none");
        CreateForm();
        g_paintForm = form->Handle();
        g_reads.clear();
        form->Wallpapers1->Click();
        ProcessUntil([&] { return filled() && g_reads.size() >= (row.desk3None ? 3u : 4u); }, 5000);
        settle();
        EXPECT_EQ(g_reads.size(), row.desk3None ? 3u : 4u) << "each file read once";
        const std::size_t first = g_reads.size();
        row.steps();
        EXPECT_EQ(g_reads.size(), first + row.reads);
        for (std::size_t i = 0; i < g_reads.size(); ++i)
            EXPECT_EQ(g_reads[i], "") << "read " << i + 1 << ": waiting for their paint";
        EXPECT_TRUE(filled());
        g_paintForm = nullptr;
        form->Free();
        form = nullptr;
    }
    TPicture::UnregisterGraphicClass(TGraphicClass::Of<TPaintWatchingBitmap>());
    for (const std::string& file : files)
        DeleteFileA(file.c_str());
}

// The registry hive flushed to disk, counted at the test program's import of it.
std::atomic<int> g_flushes{0};
LONG WINAPI CountingRegFlushKey(HKEY) {
    ++g_flushes;
    return ERROR_SUCCESS;
}

// A switch to and from a desktop with its own picture writes what the program puts on the screen
// without waiting for the disk: a value written is in the registry at once and no kill loses it.
// (Before, each switch from or to the user's own flushed the whole hive first.)
TEST_F(Form1Test, ASwitchDoesNotWaitForTheDisk) {
    SavedDesktopWallpaper saved;
    const bmp_kinds::TKind& kind = bmp_kinds::Kinds()[0];
    const std::string own = WriteTempFile("qv_form_own.bmp", bmp_kinds::Make(kind, 8, 8));
    const std::string two = WriteTempFile("qv_form_two.bmp", bmp_kinds::Make(kind, 8, 8));
    RegDeleteKeyValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "OriginalWallpaper");
    SavedDesktopWallpaper::Write("Wallpaper", own);
    PutSetting("WPDesk2File", two);
    CreateForm();
    void* before = import_seam::ReplaceImport(GetModuleHandleA(nullptr), "advapi32.dll",
                                              "RegFlushKey",
                                              reinterpret_cast<void*>(&CountingRegFlushKey));
    ASSERT_NE(before, nullptr) << "the program flushes through its import of RegFlushKey";
    g_flushes = 0;
    for (int desk : {1, 0, 1, 0}) {
        form->Engine().MainProc(desk);
        EXPECT_EQ(g_flushes.load(), 0) << "switching to desktop " << desk + 1;
    }
    EXPECT_EQ(ReadDesktopWallpaperValue(), own);
    form->Free();
    form = nullptr;
    EXPECT_EQ(g_flushes.load(), 0) << "the exit";
    import_seam::ReplaceImport(GetModuleHandleA(nullptr), "advapi32.dll", "RegFlushKey", before);
    DeleteFileA(own.c_str());
    DeleteFileA(two.c_str());
}

// What a switch shows in the real window: the status bar's text and the notification icon's
// hint, those of the desktop entered. (The icons' pictures are the program's resources, which
// this test does not link; the end-to-end tests see them.)
// An icon's 16 x 16 picture as drawn over magenta, 0x00BBGGRR per pixel.
std::vector<COLORREF> IconPixels(HICON icon) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, bitmap);
    HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, magenta);
    DeleteObject(magenta);
    DrawIconEx(dc, 0, 0, icon, 16, 16, 0, nullptr, DI_NORMAL);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            pixels.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return pixels;
}

// Desktop n's picture as the program carries it.
std::vector<COLORREF> DeskIconPixels(int n) {
    HICON icon = static_cast<HICON>(LoadImageA(GetModuleHandleA(nullptr),
                                               ("DESK" + std::to_string(n)).c_str(), IMAGE_ICON,
                                               16, 16, 0));
    std::vector<COLORREF> pixels = IconPixels(icon);
    DestroyIcon(icon);
    return pixels;
}

// The tree's own pictures (the program's, then desktops 1 to 4) come before any window's icon,
// whether the tree is first built with the window shown or while it is hidden.
TEST_F(Form1Test, TheTreeKeepsItsOwnPicturesBeforeTheWindowsIcons) {
    auto treePixels = [&](int index) {
        HICON icon = ImageList_GetIcon(form->TreeViewImg->Handle(), index, ILD_NORMAL);
        std::vector<COLORREF> pixels = IconPixels(icon);
        DestroyIcon(icon);
        return pixels;
    };
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown ? "built when first shown" : "built while hidden");
        CreateForm();
        if (shown)
            form->Desktops1->Click();
        else
            form->RefreshTree();
        EXPECT_EQ(IsWindowVisible(form->Handle()) != FALSE, shown);
        ASSERT_GE(form->TreeViewImg->Count(), 5);
        for (int desk = 1; desk <= 4; ++desk)
            EXPECT_EQ(treePixels(desk), DeskIconPixels(desk)) << "desktop " << desk;
        EXPECT_EQ(form->TreeView1->Items()->Item(0)->ImageIndex(), 0);
        EXPECT_EQ(form->TreeView1->Items()->Item(0)->Item(1)->ImageIndex(), 2);
        form->Free();
        form = nullptr;
    }
}

TEST_F(Form1Test, ASwitchShowsTheDesktopInTheStatusBarAndTheNotificationIcon) {
    for (int a = 1; a <= 4; ++a)
        for (int b = a + 1; b <= 4; ++b)
            ASSERT_NE(DeskIconPixels(a), DeskIconPixels(b)) << "desktops " << a << " and " << b;
    CreateForm();
    form->Show();  // the status bar's window, which starts with the window
    for (int desk : {2, 1, 3, 0}) {
        SCOPED_TRACE(desk);
        form->Engine().MainProc(desk);
        const std::string n = std::to_string(desk + 1);
        EXPECT_EQ(form->StatusBar1->SimpleText(), "  Active Desktop: " + n);
        EXPECT_EQ(form->StatusBar1->WindowSimpleText(), "  Active Desktop: " + n)
            << "the window shows it";
        EXPECT_EQ(form->QxTrayIcon1->Hint(), "Desktop " + n);
        EXPECT_EQ(IconPixels(form->QxTrayIcon1->Icon()->Handle()), DeskIconPixels(desk + 1))
            << "the notification icon shows desktop " << n << "'s picture";
    }
}

// The band menu item with no band known: the band help opens without its reminder box, and
// nothing is stored or sent.
TEST_F(Form1Test, TheBandItemWithNoBandShowsTheHelpWithoutItsReminder) {
    CreateForm();
    ASSERT_EQ(GetSetting("TBHandle"), "<missing>");
    std::atomic<int> reminderVisible{-1};
    std::thread closer([&] {
        for (int t = 0; t < 10000; t += 20) {
            HWND dialog = FindWindowA("TDeskBandHelpDlg", nullptr);
            if (dialog != nullptr && IsWindowVisible(dialog)) {
                Sleep(100);
                HWND box = ChildWithText(dialog, "Never show this hint again");
                reminderVisible = box != nullptr && IsWindowVisible(box) ? 1 : 0;
                PostMessageA(dialog, WM_CLOSE, 0, 0);
                return;
            }
            Sleep(20);
        }
    });
    form->DeskbandMenu->Click();
    closer.join();
    EXPECT_EQ(reminderVisible.load(), 0) << "the help came, without its reminder box";
    EXPECT_FALSE(form->DeskbandMenu->Checked());
    EXPECT_EQ(GetSetting("ShowDeskbandHelp"), "FALSE") << "nothing written";
    EXPECT_EQ(GetSetting("TBHandle"), "<missing>");
}

// Minimise and close only hide the window: no minimised frame, and the program lives on.
TEST_F(Form1Test, MinimiseAndCloseHideTheWindow) {
    CreateForm();
    // The low four bits of the command are the system's own and do not change it.
    for (WPARAM command :
         {WPARAM{SC_MINIMIZE}, WPARAM{SC_CLOSE}, WPARAM{SC_MINIMIZE | 2}, WPARAM{SC_CLOSE | 1}}) {
        SCOPED_TRACE(command);
        form->Desktops1->Click();
        ASSERT_TRUE(IsWindowVisible(form->Handle()));
        SendMessageA(form->Handle(), WM_SYSCOMMAND, command, 0);
        EXPECT_FALSE(IsWindowVisible(form->Handle()));
        EXPECT_FALSE(IsIconic(form->Handle()));
        EXPECT_FALSE(Application->Terminated());
    }
    // Maximise and restore do what they always do.
    form->Desktops1->Click();
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    EXPECT_TRUE(IsZoomed(form->Handle()));
    SendMessageA(form->Handle(), WM_SYSCOMMAND, SC_RESTORE, 0);
    EXPECT_FALSE(IsZoomed(form->Handle()));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    // Sizing leaves the pages where they are until it ends.
    SendMessageA(form->Handle(), WM_ENTERSIZEMOVE, 0, 0);
    EXPECT_EQ(form->PageControl1->Align(), alNone);
    SendMessageA(form->Handle(), WM_EXITSIZEMOVE, 0, 0);
    EXPECT_EQ(form->PageControl1->Align(), alClient);
}

// The side bar's four large buttons, clicked with the real mouse, show their pages.
TEST_F(Form1Test, TheSideBarButtonsShowTheirPages) {
    CreateForm();
    form->Desktops1->Click();
    ASSERT_TRUE(IsWindowVisible(form->Handle()));
    TTkNavBar* bar = form->TkNavBar1;
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->Width(), 122);
    EXPECT_EQ(bar->PageButtonHeight(), 0);
    ASSERT_EQ(bar->Pages()->Count(), 1);
    ASSERT_EQ(bar->Pages()->Items(0)->Buttons()->Count(), 4);
    EXPECT_EQ(bar->LargeImages()->Width(), 48);
    EXPECT_EQ(bar->LargeImages()->Count(), 4);
    const char* captions[4] = {"Desktops", "Settings", "Wallpapers", "About"};
    for (int b : {3, 1, 2, 0}) {
        SCOPED_TRACE(b);
        EXPECT_EQ(bar->Pages()->Items(0)->Buttons()->Items(b)->Caption(), captions[b]);
        const TRect f = bar->GetButtonFrameRect(0, b);
        const TPoint at =
            bar->ClientToScreen(Point((f.Left + f.Right) / 2, (f.Top + f.Bottom) / 2));
        SetForegroundWindow(form->Handle());
        ASSERT_TRUE(mouse_input::Click({at.X, at.Y}));
        ProcessUntil([&] { return form->ActivePage() == b; }, 3000);
        EXPECT_EQ(form->ActivePage(), b);
    }
}

TEST_F(Form1Test, DISABLED_ShowcaseSideBar) {
    CreateForm();
    char page[8] = {};
    GetEnvironmentVariableA("SHOWCASE_PAGE", page, sizeof(page));
    switch (page[0]) {
    case '1':
        form->Preferences1->Click();
        break;
    case '2':
        form->Wallpapers1->Click();
        break;
    case '3':
        form->About1->Click();
        break;
    default:
        form->Desktops1->Click();
        break;
    }
    char size[16] = {};
    int width = 0, height = 0;
    if (GetEnvironmentVariableA("SHOWCASE_SIZE", size, sizeof(size)) != 0 &&
        std::sscanf(size, "%dx%d", &width, &height) == 2)
        SetWindowPos(form->Handle(), nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    std::thread opener;
    if (GetEnvironmentVariableA("SHOWCASE_MENU", nullptr, 0) != 0) {
        SetForegroundWindow(form->Handle());
        opener = std::thread([] {
            Sleep(1500);
            winfarm::SendKeys("F10 Down Down Down Down");  // Desktop 2 under the keyboard
        });
    }
    ProcessUntil([] { return false; }, 60000);
    if (opener.joinable())
        opener.join();
}

// Records what the shell is asked to open.
class TLinkForm : public TForm1 {
    FW_CLASS(TLinkForm, TForm1)
public:
    using TForm1::TForm1;
    std::vector<std::pair<std::string, int>> opened;
    void ShellOpen(const std::string& Target, int ShowCommand) override {
        opened.emplace_back(Target, ShowCommand);
    }
};

// The About page's two links, clicked with the real mouse, open the mail address and the web
// page shown normally.
TEST_F(Form1Test, TheAboutPageLinksOpenMailAndWebPage) {
    auto* links = Create<TLinkForm>(Application);
    form = links;
    form->About1->Click();
    ASSERT_EQ(form->ActivePage(), 3);
    SetForegroundWindow(form->Handle());
    for (TTkLinkLabel* label : {form->TkLinkLabel2, form->TkLinkLabel3}) {
        ASSERT_NE(label, nullptr);
        ProcessUntil(
            [&] { return label->Tree() != nullptr && !label->Tree()->Root()->LinkRects.empty(); },
            3000);
        ASSERT_FALSE(label->Tree()->Root()->LinkRects.empty());
        const TRect r = label->Tree()->Root()->LinkRects[0];
        const TPoint o = label->Tree()->Root()->Origin;
        const TPoint at =
            label->ClientToScreen(Point(o.X + (r.Left + r.Right) / 2, o.Y + r.Top + 4));
        const std::size_t before = links->opened.size();
        ASSERT_TRUE(mouse_input::Click({at.X, at.Y}));
        ProcessUntil([&] { return links->opened.size() != before; }, 3000);
    }
    using Opened = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(links->opened, (Opened{{"mailto:quorvane@example.org", SW_SHOWNORMAL},
                                     {"https://quorvane.example.org/", SW_SHOWNORMAL}}));
    // The Web Page command goes the same way.
    form->WebPageAct->Execute();
    EXPECT_EQ(links->opened.back(),
              (std::pair<std::string, int>{"https://quorvane.example.org/", SW_SHOWNORMAL}));
}

// The menu bar under the real mouse: Desktop > Desktop 2 switches; Help holds the stored
// disabled Contents, the web page and About.
TEST_F(Form1Test, TheMenuBarRunsItsActions) {
    CreateForm();
    form->Desktops1->Click();
    HMENU bar = form->ActionMainMenuBar1->Handle();
    ASSERT_EQ(GetMenu(form->Handle()), bar);
    ASSERT_EQ(GetMenuItemCount(bar), 2);
    EXPECT_FALSE(form->HelpContents1->Enabled());
    EXPECT_EQ(form->HelpContents1->ShortCut(), TextToShortCut("F1"));
    RECT top{};
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), bar, 0, &top));
    SetForegroundWindow(form->Handle());
    std::atomic<bool> done{false};
    std::thread mouse([&] {
        Sleep(300);
        mouse_input::Click({(top.left + top.right) / 2, (top.top + top.bottom) / 2});
        // Refresh, a line, then the four desktops: the fourth item is Desktop 2, clicked once it
        // stands on the screen.
        RECT item{};
        for (int i = 0; i < 300 && !done; ++i) {
            HMENU sub = GetSubMenu(bar, 0);
            if (GetMenuItemCount(sub) == 8 && mouse_input::ShownMenuItem(sub, 3, item))
                break;
            Sleep(10);
        }
        mouse_input::Click({(item.left + item.right) / 2, (item.top + item.bottom) / 2});
    });
    ProcessUntil([&] { return form->Engine().ActiveDesk == 1; }, 6000);
    done = true;
    mouse.join();
    EXPECT_EQ(form->Engine().ActiveDesk, 1);
}

// The About page's panel stays centred in its page as the window is sized, on screen.
TEST_F(Form1Test, TheAboutPanelStaysCentredInItsPage) {
    CreateForm();
    form->About1->Click();
    ASSERT_EQ(form->ActivePage(), 3);
    ASSERT_NE(form->AboutPanel, nullptr);
    HWND page = GetParent(form->AboutPanel->Handle());
    for (const SIZE size : {SIZE{595, 460}, SIZE{900, 700}, SIZE{700, 520}}) {
        SetWindowPos(form->Handle(), nullptr, 0, 0, size.cx, size.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        ProcessUntil([] { return false; }, 100);
        RECT area{}, panel{};
        GetClientRect(page, &area);
        GetWindowRect(form->AboutPanel->Handle(), &panel);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&panel), 2);
        EXPECT_LE(std::abs((panel.left - area.left) - (area.right - panel.right)), 1)
            << size.cx << " x " << size.cy << ": panel " << panel.left << ".." << panel.right
            << " in 0.." << area.right;
        EXPECT_LE(std::abs((panel.top - area.top) - (area.bottom - panel.bottom)), 1)
            << size.cx << " x " << size.cy << ": panel " << panel.top << ".." << panel.bottom
            << " in 0.." << area.bottom;
    }
}

// Every control of the window shows its hint: the form shows hints and its controls follow it.
// A preview's hint (its picture file) appears under the real mouse resting on it.
TEST_F(Form1Test, EveryControlShowsItsHint) {
    CreateForm();
    form->Wallpapers1->Click();
    ASSERT_TRUE(form->ShowHint());
    std::vector<std::string> silent;
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (auto* control = dynamic_cast<TControl*>(form->Components(i));
            control != nullptr && !control->ShowHint())
            silent.push_back(control->Name());
    EXPECT_TRUE(silent.empty()) << silent.size() << " controls show no hint, the first "
                                << (silent.empty() ? "" : silent.front());
    TImage32* preview = form->WPPreview[1];
    preview->SetHint("C:\\pictures\\sea.bmp");
    SetForegroundWindow(form->Handle());
    const TPoint at = preview->ClientToScreen(Point(preview->Width() / 2, preview->Height() / 2));
    ASSERT_TRUE(mouse_input::MoveTo({at.X, at.Y}));
    RunWithIdleUntil(
        [] {
            return Application->HintWindow() != nullptr && Application->HintWindow()->Active();
        },
        5000);
    ASSERT_NE(Application->HintWindow(), nullptr);
    EXPECT_TRUE(Application->HintWindow()->Active());
    EXPECT_EQ(Application->HintWindow()->Caption(), "C:\\pictures\\sea.bmp");
    EXPECT_TRUE(IsWindowVisible(Application->HintWindow()->Handle()));
}

// The menu bar as the user sees it with a menu open from the keyboard: the bar's item whose menu
// is open in the system's button face, the menu's item under the keyboard in the bar's cream
// (15660791), and the bar's width right of its items asked for in the same cream.
TEST_F(Form1Test, TheMenuBarDrawsItsSelectionInItsOwnColours) {
    CreateForm();
    form->Desktops1->Click();
    HMENU bar = form->ActionMainMenuBar1->Handle();
    RECT top{};
    ASSERT_TRUE(GetMenuItemRect(form->Handle(), bar, 0, &top));
    SetForegroundWindow(form->Handle());
    const COLORREF cream = 0x00EEF6F7;
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    std::atomic<bool> done{false};
    COLORREF opened = CLR_INVALID, highlighted = CLR_INVALID;
    std::thread keys([&] {
        Sleep(200);
        winfarm::SendKeys("F10 Down");  // the Desktop menu, its first item under the keyboard
        HDC screen = GetDC(nullptr);
        for (int i = 0; i < 300; ++i) {
            RECT item{};
            if (mouse_input::ShownMenuItem(GetSubMenu(bar, 0), 0, item)) {
                // Clear of the frame, the image and the text.
                highlighted = GetPixel(screen, item.right - 4, item.top + 2);
                opened = GetPixel(screen, top.left + 2, top.top + 3);
                if (highlighted == cream && opened == face)
                    break;
            }
            Sleep(10);
        }
        ReleaseDC(nullptr, screen);
        winfarm::SendKeys("Esc Esc");
        done = true;
    });
    ProcessUntil([&] { return done.load(); }, 8000);
    keys.join();
    EXPECT_EQ(highlighted, cream) << std::hex << highlighted;
    EXPECT_EQ(opened, face) << std::hex << opened << " against " << face;
    // Wine paints a bar's free width in the system's menu colour whatever the bar asks for, so
    // the bar's own request is read instead.
    MENUINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = MIM_BACKGROUND;
    ASSERT_TRUE(GetMenuInfo(bar, &info));
    LOGBRUSH brush{};
    ASSERT_NE(GetObject(info.hbrBack, sizeof(brush), &brush), 0);
    EXPECT_EQ(brush.lbColor, cream) << std::hex << brush.lbColor;
}

}  // namespace
