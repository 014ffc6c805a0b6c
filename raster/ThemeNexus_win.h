#pragma once

#include <windows.h>

#include <string>

#include "framework/gui/Message_win.h"

// The library's own hold on the visual styles: uxtheme loaded from the system folder, its
// functions looked up by name, and theme data for "SCROLLBAR" and "GLOBALS" kept open for a
// hidden window, reopened whenever the system theme changes (WM_THEMECHANGED, which any process
// may post: every change closes what it opened before, so nothing accumulates).

using HTHEME_ = HANDLE;

// Loads uxtheme once and binds the eleven functions; a missing essential function unloads it
// again. Answers whether the library is loaded.
bool LoadThemes();
// Unloads the library and clears the functions.
void FreeThemes();
// Loaded, and the application is themed and the theme active.
bool ThemesUsable();
// The file LoadThemes loads, instead of uxtheme.dll from the system folder (tests); "" restores
// the system library. Takes effect at the next load.
void SetThemeLibraryPathForTests(const std::string& path);

using OpenThemeDataFn = HTHEME_(WINAPI*)(HWND, LPCWSTR);
using CloseThemeDataFn = HRESULT(WINAPI*)(HTHEME_);
// Tests: calls that stand between the nexus and the library's OpenThemeData and CloseThemeData,
// each given the library's own function to pass the call on to; nullptr calls the library
// directly again.
struct TThemeDataHooks {
    HTHEME_ (*open)(OpenThemeDataFn library, HWND window, LPCWSTR classes) = nullptr;
    HRESULT (*close)(CloseThemeDataFn library, HTHEME_ theme) = nullptr;
};
void SetThemeDataHooksForTests(const TThemeDataHooks& hooks);

class TThemeNexus {
public:
    // Makes the hidden window and opens the theme data. Never call this inside DllMain.
    TThemeNexus();
    // Closes the theme data and releases the window and the library.
    ~TThemeNexus();
    TThemeNexus(const TThemeNexus&) = delete;
    TThemeNexus& operator=(const TThemeNexus&) = delete;

    bool Usable() const noexcept { return usable_; }
    HTHEME_ ScrollBarTheme() const noexcept { return scrollBar_; }
    HTHEME_ GlobalsTheme() const noexcept { return globals_; }
    HWND Window() const noexcept { return window_; }

private:
    void Open();
    void Close();
    void WndProc(TMessage& message);

    HWND window_ = nullptr;
    bool usable_ = false;
    HTHEME_ scrollBar_ = nullptr;
    HTHEME_ globals_ = nullptr;
};

// The shared nexus, made on first use on the calling (GUI) thread: in the band library the
// first band window asks for it, so nothing of it runs under the loader lock.
TThemeNexus* ThemeNexus();
// Whether the shared nexus exists now.
bool ThemeNexusMade() noexcept;
// Frees the shared nexus; the band library calls it before it can be unloaded, the program at
// its end.
void FreeThemeNexus() noexcept;
