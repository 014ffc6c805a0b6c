/*
 * Loads uxtheme, binds its functions by name into a shared table, and keeps scroll bar and globals
 * theme data open for a hidden window. LoadThemes fills gLibrary and gFunctions, and OpenData and
 * CloseData call through that table, or through the test hooks when they are set. The nexus makes
 * its window, then opens the data, and on WM_THEMECHANGED it closes and reopens them while the
 * library stays loaded.
 */
#include "raster/ThemeNexus_win.h"

#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/UtilityWindow_win.h"

namespace {

using BoolFn = BOOL(WINAPI*)();
using AnyFn = void (*)();

// The eleven functions, in the order they are looked up.
const char* const kNames[] = {"OpenThemeData",   "CloseThemeData", "DrawThemeBackground",
                              "DrawThemeEdge",   "GetThemeColor",  "GetThemeMetric",
                              "GetThemeMargins", "SetWindowTheme", "IsThemeActive",
                              "IsAppThemed",     "EnableTheming"};
// Indexes into kNames and gFunctions; these five must all resolve or the library is unloaded
// again.
constexpr int kOpen = 0, kClose = 1, kIsThemeActive = 8, kIsAppThemed = 9, kEnableTheming = 10;

HMODULE gLibrary = nullptr;
AnyFn gFunctions[11] = {};
std::string gTestPath;
TThemeNexus* gNexus = nullptr;
TThemeDataHooks gHooks;

// Casts a stored entry back to its signature; an unbound entry gives nullptr.
template <class F> F Fn(int i) {
    return reinterpret_cast<F>(gFunctions[i]);
}

HTHEME_ OpenData(HWND window, LPCWSTR classes) {
    const auto library = Fn<OpenThemeDataFn>(kOpen);
    return gHooks.open != nullptr ? gHooks.open(library, window, classes)
                                  : library(window, classes);
}

void CloseData(HTHEME_ theme) {
    const auto library = Fn<CloseThemeDataFn>(kClose);
    if (gHooks.close != nullptr)
        gHooks.close(library, theme);
    else
        library(theme);
}

} // namespace

void SetThemeLibraryPathForTests(const std::string& path) {
    gTestPath = path;
}

void SetThemeDataHooksForTests(const TThemeDataHooks& hooks) {
    gHooks = hooks;
}

bool LoadThemes() {
    if (gLibrary == nullptr) {
        // Never by bare name: that would search the program's folder first.
        gLibrary =
            gTestPath.empty() ? LoadSystemLibrary("uxtheme.dll") : LoadLibraryA(gTestPath.c_str());
        if (gLibrary != nullptr) {
            for (int i = 0; i < 11; ++i)
                gFunctions[i] = reinterpret_cast<AnyFn>(
                    reinterpret_cast<void*>(GetProcAddress(gLibrary, kNames[i])));
            for (int essential : {kOpen, kClose, kIsThemeActive, kIsAppThemed, kEnableTheming}) {
                if (gFunctions[essential] == nullptr) {
                    // FreeThemes clears every entry and gLibrary, so the result below is false.
                    FreeThemes();
                    break;
                }
            }
        }
    }
    return gLibrary != nullptr;
}

void FreeThemes() {
    if (gLibrary == nullptr)
        return;
    FreeLibrary(gLibrary);
    gLibrary = nullptr;
    for (AnyFn& f : gFunctions)
        f = nullptr;
}

bool ThemesUsable() {
    // The short-circuit keeps the function table from being called when nothing is loaded.
    return gLibrary != nullptr && Fn<BoolFn>(kIsAppThemed)() != 0 &&
           Fn<BoolFn>(kIsThemeActive)() != 0;
}

TThemeNexus::TThemeNexus() {
    // The window must exist before Open, as the theme data are opened for it.
    window_ = CreateUtilityWindow(TWndMethod(this, &TThemeNexus::WndProc));
    Open();
}

TThemeNexus::~TThemeNexus() {
    Close();
    // Close runs first because it calls CloseThemeData, which needs the library still loaded.
    FreeThemes();
    DestroyUtilityWindow(window_);
}

void TThemeNexus::Open() {
    // Reset first, so a failed reload after a theme change leaves the nexus unusable with no data
    // open.
    usable_ = false;
    if (LoadThemes())
        usable_ = ThemesUsable();
    if (usable_) {
        scrollBar_ = OpenData(window_, L"SCROLLBAR");
        globals_ = OpenData(window_, L"GLOBALS");
    }
}

void TThemeNexus::Close() {
    // The library stays loaded across a theme change: only the data are reopened.
    if (gLibrary != nullptr) {
        // Handles are closed only while the library is loaded; otherwise they are just dropped.
        for (HTHEME_* theme : {&scrollBar_, &globals_}) {
            if (*theme != nullptr)
                CloseData(*theme);
            *theme = nullptr;
        }
    }
    scrollBar_ = nullptr;
    globals_ = nullptr;
}

void TThemeNexus::WndProc(TMessage& message) {
    if (message.Msg == WM_THEMECHANGED) {
        Close();
        Open();
    }
    message.Result = DefWindowProcA(window_, message.Msg, message.WParam, message.LParam);
}

TThemeNexus* ThemeNexus() {
    if (gNexus == nullptr)
        gNexus = new TThemeNexus();
    return gNexus;
}

bool ThemeNexusMade() noexcept {
    return gNexus != nullptr;
}

void FreeThemeNexus() noexcept {
    // Deleting nullptr does nothing, so calling this twice, or before ThemeNexus, is harmless.
    delete gNexus;
    gNexus = nullptr;
}
