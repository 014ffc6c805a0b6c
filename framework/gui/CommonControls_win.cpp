#include "framework/gui/CommonControls_win.h"

namespace common_controls {

namespace {

// The library stays loaded once loaded: its classes and image lists live as long as the process
// uses them, and a host that loaded it before keeps it anyway.
HMODULE Library() noexcept {
    static const HMODULE library = [] {
        HMODULE module = LoadLibraryA("comctl32.dll");
        using TInit = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto init = module != nullptr
                              ? reinterpret_cast<TInit>(reinterpret_cast<void (*)()>(
                                    GetProcAddress(module, "InitCommonControlsEx")))
                              : nullptr;
        if (init != nullptr) {
            INITCOMMONCONTROLSEX classes{sizeof classes,
                                         ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES |
                                             ICC_BAR_CLASSES | ICC_HOTKEY_CLASS | ICC_TAB_CLASSES |
                                             ICC_TREEVIEW_CLASSES};
            init(&classes);
        }
        return module;
    }();
    return library;
}

// The library's function `name` with the type of the declared one, or null.
template <class F>
F Entry(const char* name) noexcept {
    const HMODULE library = Library();
    return library != nullptr
               ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(library, name)))
               : nullptr;
}

// Calls the library's function `name`, or answers `failed` when it cannot be found. Each
// function is looked up once.
#define QV_COMMON_CONTROLS_CALL(name, failed, ...)                                                 \
    static const auto entry = Entry<decltype(&::name)>(#name);                                     \
    return entry != nullptr ? entry(__VA_ARGS__) : (failed)

} // namespace

bool Load() noexcept {
    return Library() != nullptr;
}

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Create, nullptr, cx, cy, flags, initial, grow);
}
BOOL ImageList_Destroy(HIMAGELIST list) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Destroy, FALSE, list);
}
int ImageList_GetImageCount(HIMAGELIST list) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_GetImageCount, 0, list);
}
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_SetImageCount, FALSE, list, count);
}
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Add, -1, list, image, mask);
}
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_AddMasked, -1, list, image, mask);
}
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_ReplaceIcon, -1, list, index, icon);
}
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Replace, FALSE, list, index, image, mask);
}
BOOL ImageList_Remove(HIMAGELIST list, int index) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Remove, FALSE, list, index);
}
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_SetBkColor, CLR_NONE, list, colour);
}
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Draw, FALSE, list, index, dc, x, y, style);
}
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_DrawEx, FALSE, list, index, dc, x, y, dx, dy, background,
                            foreground, style);
}
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_GetIcon, nullptr, list, index, flags);
}
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_GetIconSize, FALSE, list, cx, cy);
}
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_SetIconSize, FALSE, list, cx, cy);
}
BOOL ImageList_Copy(HIMAGELIST destination, int to, HIMAGELIST source, int from,
                    UINT flags) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Copy, FALSE, destination, to, source, from, flags);
}
HIMAGELIST ImageList_Duplicate(HIMAGELIST list) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Duplicate, nullptr, list);
}
HIMAGELIST ImageList_Read(IStream* stream) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Read, nullptr, stream);
}
BOOL ImageList_Write(HIMAGELIST list, IStream* stream) noexcept {
    QV_COMMON_CONTROLS_CALL(ImageList_Write, FALSE, list, stream);
}

#undef QV_COMMON_CONTROLS_CALL

} // namespace common_controls
