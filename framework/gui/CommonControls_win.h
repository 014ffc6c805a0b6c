#pragma once
// The common controls' library, loaded when first used. Importing it cost every start of the
// program about a third of its time under Wine (its attach registers every control class and
// sets up the visual styles), while a start that stays hidden uses none of it. The window classes
// come with the library: a control of a system class loads it before its window is made.
//
// The functions answer as the library's own do, and as on failure when the library or the
// function cannot be found (null, FALSE or -1).
#include <windows.h>
// After windows.h.
#include <commctrl.h>

namespace common_controls {

// Loads the library once, in the activation context of the first caller (the program's manifest
// picks the version), and registers its classes. False when it is not there.
bool Load() noexcept;

HIMAGELIST ImageList_Create(int cx, int cy, UINT flags, int initial, int grow) noexcept;
BOOL ImageList_Destroy(HIMAGELIST list) noexcept;
int ImageList_GetImageCount(HIMAGELIST list) noexcept;
BOOL ImageList_SetImageCount(HIMAGELIST list, UINT count) noexcept;
int ImageList_Add(HIMAGELIST list, HBITMAP image, HBITMAP mask) noexcept;
int ImageList_AddMasked(HIMAGELIST list, HBITMAP image, COLORREF mask) noexcept;
int ImageList_ReplaceIcon(HIMAGELIST list, int index, HICON icon) noexcept;
BOOL ImageList_Replace(HIMAGELIST list, int index, HBITMAP image, HBITMAP mask) noexcept;
BOOL ImageList_Remove(HIMAGELIST list, int index) noexcept;
COLORREF ImageList_SetBkColor(HIMAGELIST list, COLORREF colour) noexcept;
BOOL ImageList_Draw(HIMAGELIST list, int index, HDC dc, int x, int y, UINT style) noexcept;
BOOL ImageList_DrawEx(HIMAGELIST list, int index, HDC dc, int x, int y, int dx, int dy,
                      COLORREF background, COLORREF foreground, UINT style) noexcept;
HICON ImageList_GetIcon(HIMAGELIST list, int index, UINT flags) noexcept;
BOOL ImageList_GetIconSize(HIMAGELIST list, int* cx, int* cy) noexcept;
BOOL ImageList_SetIconSize(HIMAGELIST list, int cx, int cy) noexcept;
BOOL ImageList_Copy(HIMAGELIST destination, int to, HIMAGELIST source, int from,
                    UINT flags) noexcept;
HIMAGELIST ImageList_Duplicate(HIMAGELIST list) noexcept;
HIMAGELIST ImageList_Read(IStream* stream) noexcept;
BOOL ImageList_Write(HIMAGELIST list, IStream* stream) noexcept;
// E_NOTIMPL where the library has no such function (before version 6).
HRESULT ImageList_WriteEx(HIMAGELIST list, DWORD flags, IStream* stream) noexcept;

} // namespace common_controls
