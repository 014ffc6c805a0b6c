#pragma once

#include <windows.h>

#include "desktops/Win32WindowSystem_win.h"

class TCustomImageList;

// What the tree and the band's window list do with other programs' windows' icons, read through
// the window system (SmallIcon, or GetAppIcon beside it). Neither ever destroys an icon handle it
// was given: those belong to the windows.

// Adds a copy of `icon` to `list`: the index of the new image, -1 for no icon or one the list
// cannot take (a bogus handle from another program).
int AddBorrowedIcon(TCustomImageList* list, HICON icon) noexcept;
