/*
 * Wraps the comctl32 image-list functions behind late binding. The first call of any wrapper, or
 * of Load(), loads the library once and registers its control classes through
 * InitCommonControlsEx. Each wrapper then looks its own export up once and keeps the pointer in a
 * function-local static. When the library or the export is missing, the wrapper skips the call and
 * returns the value its real counterpart gives on failure: null, FALSE, -1, CLR_NONE or E_NOTIMPL.
 * The only shared state is the cached module handle, plus one cached entry pointer per function.
 */
#include "framework/gui/CommonControls_win.h"

#include "framework/core/ModuleFunction_win.h"

namespace common_controls {

namespace {

// The library stays loaded once loaded: its classes and image lists live as long as the process
// uses them, and a host that loaded it before keeps it anyway.
HMODULE Library() noexcept {
    // The lambda runs once, under C++ thread-safe static initialisation, so concurrent first
    // callers load and register only once. A failed load is cached as well and is never retried.
    static const HMODULE library = [] {
        HMODULE module = LoadLibraryA("comctl32.dll");
        using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        // When InitCommonControlsEx cannot be found, no classes are registered, but the handle is
        // still cached and returned.
        if (const auto init = ModuleFunction<TInit>(module, "InitCommonControlsEx")) {
            // The first member must be the structure's size. The flags add the standard, bar,
            // hotkey, tab and tree-view classes to the Win95 set.
            INITCOMMONCONTROLSEX classes{
                sizeof classes, ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES | ICC_BAR_CLASSES |
                                    ICC_HOTKEY_CLASS | ICC_TAB_CLASSES | ICC_TREEVIEW_CLASSES};
            // Its BOOL result is not kept: Load() reports only whether the module itself loaded.
            init(&classes);
        }
        return module;
    }();
    return library;
}

// The library's function `name` with the type of the declared one, or null. Each function below
// looks its entry up once and answers as on failure when there is none.
template <class F> F Entry(const char* name) noexcept {
    // Every lookup goes through Library(), so whichever wrapper is called first also triggers the
    // load and the class registration.
    return ModuleFunction<F>(Library(), name);
}

} // namespace

bool Load() noexcept {
    // True whenever a module handle was obtained, even if class registration found no entry point.
    return Library() != nullptr;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) noexcept {
    // The static caches the result, null included. A missing export is looked up only on the first
    // call; every later call returns nullptr at once.
    static const auto entry = Entry<decltype(&::ImageList_Create)>("ImageList_Create");
    return entry != nullptr ? entry(cx, cy, flags, initial, grow) : nullptr;
}
BOOL ImageList_Destroy(HIMAGELIST list) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Destroy)>("ImageList_Destroy");
    return entry != nullptr ? entry(list) : FALSE;
}
int ImageList_GetImageCount(HIMAGELIST list) noexcept {
    static const auto entry =
        Entry<decltype(&::ImageList_GetImageCount)>("ImageList_GetImageCount");
    return entry != nullptr ? entry(list) : 0;
}
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) noexcept {
    static const auto entry =
        Entry<decltype(&::ImageList_SetImageCount)>("ImageList_SetImageCount");
    return entry != nullptr ? entry(list, count) : FALSE;
}
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Add)>("ImageList_Add");
    // -1 is the index the real function returns on failure, so a caller that tests for a negative
    // index treats a missing library as a failed add.
    return entry != nullptr ? entry(list, image, mask) : -1;
}
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_AddMasked)>("ImageList_AddMasked");
    return entry != nullptr ? entry(list, image, mask) : -1;
}
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_ReplaceIcon)>("ImageList_ReplaceIcon");
    return entry != nullptr ? entry(list, index, icon) : -1;
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Replace)>("ImageList_Replace");
    return entry != nullptr ? entry(list, index, image, mask) : FALSE;
}
BOOL ImageList_Remove(HIMAGELIST list, int index) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Remove)>("ImageList_Remove");
    return entry != nullptr ? entry(list, index) : FALSE;
}
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_SetBkColor)>("ImageList_SetBkColor");
    // The real function returns the previous background colour. CLR_NONE is handed back as that
    // previous colour when nothing could be set.
    return entry != nullptr ? entry(list, colour) : CLR_NONE;
}
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Draw)>("ImageList_Draw");
    return entry != nullptr ? entry(list, index, dc, x, y, style) : FALSE;
}
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_DrawEx)>("ImageList_DrawEx");
    return entry != nullptr ? entry(list, index, dc, x, y, dx, dy, background, foreground, style)
                            : FALSE;
}
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_GetIcon)>("ImageList_GetIcon");
    // Any icon a real call returns is a new one, which the caller must destroy.
    return entry != nullptr ? entry(list, index, flags) : nullptr;
}
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_GetIconSize)>("ImageList_GetIconSize");
    return entry != nullptr ? entry(list, cx, cy) : FALSE;
}
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_SetIconSize)>("ImageList_SetIconSize");
    return entry != nullptr ? entry(list, cx, cy) : FALSE;
}
BOOL ImageList_Copy(HIMAGELIST destination, int to, HIMAGELIST source, int from,
                    UINT flags) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Copy)>("ImageList_Copy");
    return entry != nullptr ? entry(destination, to, source, from, flags) : FALSE;
}
HIMAGELIST ImageList_Duplicate(HIMAGELIST list) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Duplicate)>("ImageList_Duplicate");
    return entry != nullptr ? entry(list) : nullptr;
}
HIMAGELIST ImageList_Read(IStream* stream) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Read)>("ImageList_Read");
    return entry != nullptr ? entry(stream) : nullptr;
}
HRESULT ImageList_WriteEx(HIMAGELIST list, DWORD flags, IStream* stream) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_WriteEx)>("ImageList_WriteEx");
    // E_NOTIMPL covers an older library without this export, and also a library that did not load
    // at all.
    return entry != nullptr ? entry(list, flags, stream) : E_NOTIMPL;
}
BOOL ImageList_Write(HIMAGELIST list, IStream* stream) noexcept {
    static const auto entry = Entry<decltype(&::ImageList_Write)>("ImageList_Write");
    return entry != nullptr ? entry(list, stream) : FALSE;
}

} // namespace common_controls
