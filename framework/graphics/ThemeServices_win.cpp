/*
 * Loads uxtheme at run time and draws themed control parts through it, caching one theme handle
 * per control class in a shared TThemeServices. The constructor creates a hidden window whose
 * procedure finds the object through the window's user data. When WM_THEMECHANGED reaches that
 * window, the cached handles are closed, whether themes are enabled is worked out again, and
 * OnThemeChange is raised. Theme opens each class's handle on first use and remembers failures;
 * the drawing methods fall back to returning false, or the given bounds, when it yields none.
 * ThemeServices creates the object on first call, and FreeThemeServices deletes it and unregisters
 * the window class.
 */
#include "framework/graphics/ThemeServices_win.h"

#include <vssym32.h>

#include <string>

#include "framework/core/ExceptionReport.h"
#include "framework/core/ModuleFunction_win.h"
#include "framework/graphics/GdiUtils_win.h"

namespace {

constexpr const char* kWindowClass = "TThemeServicesWindow";
// Indexed by TThemedClass, so the order and the tcClassCount entries must match that enumeration.
const wchar_t* const kClassNames[tcClassCount] = {L"BUTTON",  L"COMBOBOX", L"EDIT",   L"EXPLORERBAR", L"GLOBALS",
                                                  L"SCROLLBAR", L"TAB",    L"TOOLBAR", L"WINDOW",     L"TREEVIEW"};
// Created by ThemeServices on first use and deleted by FreeThemeServices.
TThemeServices* gServices = nullptr;

// The module this code lives in (the program, or the band library).
HINSTANCE OwnModule() {
    HMODULE module = nullptr;
    // This function's own address identifies the containing module. The unchanged reference count
    // means there is nothing to free later.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&OwnModule), &module);
    return module;
}

// comctl32's major version as loaded in this process (0 when it is not loaded).
DWORD CommonControlsMajorVersion() {
    HMODULE comctl = GetModuleHandleA("comctl32.dll");
    if (comctl == nullptr) return 0;
    struct DllVersionInfo {
        DWORD cbSize, dwMajorVersion, dwMinorVersion, dwBuildNumber, dwPlatformID;
    };
    using DllGetVersionFn = HRESULT(CALLBACK*)(DllVersionInfo*);
    auto getVersion = ModuleFunction<DllGetVersionFn>(comctl, "DllGetVersion");
    if (getVersion == nullptr) return 0;
    // cbSize tells DllGetVersion which structure layout it is filling.
    DllVersionInfo info{sizeof info, 0, 0, 0, 0};
    return SUCCEEDED(getVersion(&info)) ? info.dwMajorVersion : 0;
}

// Whether the common controls 6 are in force for this thread's native
// controls. The manifest routes comctl32 to the side-by-side assembly (a DLL
// redirection of the activation context) before the module is loaded, so the
// answer does not depend on who loaded comctl32 first; without a redirection,
// the loaded module's own version decides.
bool CommonControlsSixInForce() {
    ACTCTX_SECTION_KEYED_DATA data{};
    data.cbSize = sizeof data;
    // Success means the activation context redirects comctl32 to the side-by-side assembly.
    if (FindActCtxSectionStringA(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                 "comctl32.dll", &data))
        return true;
    return CommonControlsMajorVersion() >= 6;
}

}  // namespace

HMODULE LoadSystemLibrary(const char* fileName) noexcept {
    char directory[MAX_PATH];
    const UINT n = GetSystemDirectoryA(directory, MAX_PATH);
    // The return value is the length without the terminator. When n >= MAX_PATH the buffer was too
    // small and n is the size needed, so the path would be cut; that case and failure both give
    // null.
    if (n == 0 || n >= MAX_PATH) return nullptr;
    // A full path from the system directory loads that copy rather than one found along the search
    // path.
    std::string path(directory, n);
    path += '\\';
    path += fileName;
    return LoadLibraryA(path.c_str());
}

TThemeServices::TThemeServices() {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &TThemeServices::WindowProc;
    wc.hInstance = OwnModule();
    wc.lpszClassName = kWindowClass;
    RegisterClassA(&wc);  // fails harmlessly when already registered
    window_ = CreateWindowExA(WS_EX_TOOLWINDOW, kWindowClass, "", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                              wc.hInstance, nullptr);
    // The user data links the window to this object for WindowProc. If the window could not be
    // created, theme changes go unnoticed, but drawing still works.
    if (window_ != nullptr) SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    Load();
}

TThemeServices::~TThemeServices() {
    if (window_ != nullptr) {
        // The link is cleared before DestroyWindow so messages sent during destruction find no
        // object.
        SetWindowLongPtrA(window_, GWLP_USERDATA, 0);
        DestroyWindow(window_);
    }
    // Runs after the class's window is destroyed.
    UnregisterClassA(kWindowClass, OwnModule());
    Unload();
}

void TThemeServices::Load() {
    library_ = LoadSystemLibrary("uxtheme.dll");
    if (library_ == nullptr) return;
    openThemeData_ = ModuleFunction<OpenThemeDataFn>(library_, "OpenThemeData");
    closeThemeData_ = ModuleFunction<CloseThemeDataFn>(library_, "CloseThemeData");
    drawThemeBackground_ = ModuleFunction<DrawThemeBackgroundFn>(library_, "DrawThemeBackground");
    drawThemeParentBackground_ =
        ModuleFunction<DrawThemeParentBackgroundFn>(library_, "DrawThemeParentBackground");
    getThemeColor_ = ModuleFunction<GetThemeColorFn>(library_, "GetThemeColor");
    getThemeBackgroundContentRect_ =
        ModuleFunction<GetThemeBackgroundContentRectFn>(library_, "GetThemeBackgroundContentRect");
    drawThemeEdge_ = ModuleFunction<DrawThemeEdgeFn>(library_, "DrawThemeEdge");
    isAppThemed_ = ModuleFunction<BoolFn>(library_, "IsAppThemed");
    isThemeActive_ = ModuleFunction<BoolFn>(library_, "IsThemeActive");
    // Five functions are required. The other four are optional and checked by the method that uses
    // each one, so, for example, a missing GetThemeColor only makes GetElementColor return false.
    available_ = openThemeData_ && closeThemeData_ && drawThemeBackground_ && isAppThemed_ && isThemeActive_;
    if (!available_) {
        // A partial load frees the library and leaves every pointer null.
        Unload();
        return;
    }
    // Themes are enabled only when the application is themed, a theme is active and common
    // controls 6 apply.
    enabled_ = isAppThemed_() && isThemeActive_() && CommonControlsSixInForce();
}

void TThemeServices::CloseThemes() {
    for (int i = 0; i < tcClassCount; ++i) {
        // tried_ is reset so the next Theme call opens the class again.
        if (themes_[i] != nullptr && closeThemeData_ != nullptr) closeThemeData_(themes_[i]);
        themes_[i] = nullptr;
        tried_[i] = false;
    }
}

void TThemeServices::Unload() {
    // Handles are closed while closeThemeData_ is still set.
    CloseThemes();
    available_ = enabled_ = false;
    openThemeData_ = nullptr;
    closeThemeData_ = nullptr;
    drawThemeBackground_ = nullptr;
    drawThemeParentBackground_ = nullptr;
    getThemeColor_ = nullptr;
    getThemeBackgroundContentRect_ = nullptr;
    drawThemeEdge_ = nullptr;
    isAppThemed_ = isThemeActive_ = nullptr;
    if (library_ != nullptr) FreeLibrary(library_);
    library_ = nullptr;
}

HTHEME TThemeServices::Theme(TThemedClass themedClass) {
    // Only available_ is checked, not enabled_, so DrawElement, GetElementColor, ContentRect and
    // DrawEdge still draw when themes are off for the application. Out-of-range classes give null.
    if (!available_ || themedClass >= tcClassCount) return nullptr;
    if (!tried_[themedClass]) {
        // Marked before the call so a class whose theme fails to open is not retried on every
        // draw.
        tried_[themedClass] = true;
        themes_[themedClass] = openThemeData_(window_, kClassNames[themedClass]);
    }
    return themes_[themedClass];
}

bool TThemeServices::DrawElement(HDC dc, const TThemedElementDetails& details, const TRect& rect, const TRect* clip) {
    HTHEME theme = Theme(details.Class);
    if (theme == nullptr) return false;
    const RECT r = ToRECT(rect);
    RECT c{};
    if (clip != nullptr) c = ToRECT(*clip);
    // The clip rectangle is passed only when the caller gave one.
    return SUCCEEDED(drawThemeBackground_(theme, dc, details.Part, details.State, &r, clip != nullptr ? &c : nullptr));
}

bool TThemeServices::DrawParentBackground(HWND window, HDC dc, const TRect* rect) {
    // Unlike DrawElement, this requires themes to be enabled.
    if (!enabled_ || drawThemeParentBackground_ == nullptr) return false;
    RECT r{};
    if (rect != nullptr) r = ToRECT(*rect);
    return SUCCEEDED(drawThemeParentBackground_(window, dc, rect != nullptr ? &r : nullptr));
}

bool TThemeServices::GetElementColor(const TThemedElementDetails& details, int propertyId, TColor& color) {
    HTHEME theme = Theme(details.Class);
    if (theme == nullptr || getThemeColor_ == nullptr) return false;
    COLORREF value = 0;
    if (FAILED(getThemeColor_(theme, details.Part, details.State, propertyId, &value))) return false;
    // Keeps only the low 24 bits, so 0xFF112233 becomes 0x112233.
    color = static_cast<TColor>(value & 0xFFFFFF);
    return true;
}

TRect TThemeServices::ContentRect(HDC dc, const TThemedElementDetails& details, const TRect& bounds) {
    HTHEME theme = Theme(details.Class);
    // Without a theme, or on failure below, the bounds come back unchanged.
    if (theme == nullptr || getThemeBackgroundContentRect_ == nullptr) return bounds;
    const RECT b = ToRECT(bounds);
    RECT out{};
    if (FAILED(getThemeBackgroundContentRect_(theme, dc, details.Part, details.State, &b, &out))) return bounds;
    return {out.left, out.top, out.right, out.bottom};
}

bool TThemeServices::DrawEdge(HDC dc, const TThemedElementDetails& details, const TRect& rect, unsigned edge,
                              unsigned flags, TRect* contentRect) {
    HTHEME theme = Theme(details.Class);
    if (theme == nullptr || drawThemeEdge_ == nullptr) return false;
    const RECT r = ToRECT(rect);
    RECT out{};
    // The content rectangle is asked for only when the caller wants it.
    if (FAILED(drawThemeEdge_(theme, dc, details.Part, details.State, &r, edge, flags, contentRect ? &out : nullptr)))
        return false;
    if (contentRect != nullptr) *contentRect = {out.left, out.top, out.right, out.bottom};
    return true;
}

bool TThemeServices::PaintBorder(HWND window, HDC dc, bool enabled) {
    if (!enabled_ || window == nullptr || dc == nullptr) return false;
    const LONG_PTR style = GetWindowLongPtrA(window, GWL_STYLE);
    const LONG_PTR exStyle = GetWindowLongPtrA(window, GWL_EXSTYLE);
    SIZE edge{};
    // A client edge wins over WS_BORDER. A window with neither returns false and is left to paint
    // its own frame.
    if ((exStyle & WS_EX_CLIENTEDGE) != 0)
        edge = {GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE)};
    else if ((style & WS_BORDER) != 0)
        edge = {GetSystemMetrics(SM_CXBORDER), GetSystemMetrics(SM_CYBORDER)};
    else
        return false;
    HTHEME theme = Theme(tcEdit);
    if (theme == nullptr) return false;
    RECT bounds{};
    GetWindowRect(window, &bounds);
    // Window coordinates start at the window's corner, so a window at (300,200)-(400,250) gives
    // (0,0)-(100,50).
    OffsetRect(&bounds, -bounds.left, -bounds.top);
    // SaveDC and RestoreDC undo the clip change for the caller.
    const int saved = SaveDC(dc);
    // Only the edge: the element's interior would cover the scroll bars.
    ExcludeClipRect(dc, bounds.left + edge.cx, bounds.top + edge.cy, bounds.right - edge.cx,
                    bounds.bottom - edge.cy);
    // With SM_CXEDGE and SM_CYEDGE of 2, the 100 x 50 example excludes (2,2)-(98,48), leaving a
    // 2-pixel frame to paint.
    const bool painted = SUCCEEDED(
        drawThemeBackground_(theme, dc, EP_EDITTEXT, enabled ? ETS_NORMAL : ETS_DISABLED, &bounds, nullptr));
    RestoreDC(dc, saved);
    return painted;
}

void TThemeServices::ApplyThemeChange() {
    CloseThemes();
    // available_ is tested first because the function pointers are null without it. Themes reopen
    // lazily on the next draw.
    enabled_ = available_ && isAppThemed_() && isThemeActive_() && CommonControlsSixInForce();
    if (OnThemeChange) OnThemeChange(nullptr);
}

LRESULT CALLBACK TThemeServices::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_THEMECHANGED) {
        auto* self = reinterpret_cast<TThemeServices*>(GetWindowLongPtrA(window, GWLP_USERDATA));
        // Nothing may leave a window procedure: a failing handler is reported.
        try {
            // self is null once the destructor has cleared the user data.
            if (self != nullptr) self->ApplyThemeChange();
        } catch (...) {
            ReportException(nullptr);
        }
        return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

TThemeServices* ThemeServices() {
    // Created lazily on first call; later calls return the same object.
    if (gServices == nullptr) gServices = new TThemeServices();
    return gServices;
}

void FreeThemeServices() noexcept {
    delete gServices;
    gServices = nullptr;
}
