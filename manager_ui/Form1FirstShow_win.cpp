// What the manager puts off from its start until first needed: the window's pictures, read from
// the program's resources, and its menu bar, made when the window is first shown; the desktops'
// icons of the notification area, read at the first switch. Together with the common controls'
// library, which none of them then needs at the start, they cost about half of every start, and
// the manager starts hidden and may stay so all session.
#include <windows.h>

#include "framework/actionbars/ActionMainMenuBar_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/controls/TreeView_win.h"
#include "framework/graphics/Icon_win.h"
#include "manager_ui/Form1_win.h"
#include "manager_ui/ProgramIcons_win.h"
#include "manager_ui/WindowIcons_win.h"

void TForm1::BeforeFirstShow() {
    LoadPictures();
    // Building the native menu bar cost a start as much as the pictures; a hidden window
    // shows no menu bar, and its shortcuts are the actions'.
    ActionMainMenuBar1->SetForm(this);
    TForm::BeforeFirstShow();
}

void TForm1::LoadPictures() {
    if (picturesLoaded_)
        return;
    picturesLoaded_ = true;
    // Desktops, settings, wallpapers, about.
    LoadProgramImages(TBLargeImageList, "SIDEBARIMAGES");
    // Help contents, web page, refresh, exit, about.
    LoadProgramImages(MMenuImgList, "MENUIMAGES");

    // The tool bar's desktop places hold a minus until their icons replace it.
    LoadProgramImages(ToolBarImages, "TOOLBARIMAGES");

    // The tree's root and desktops come before any window's icon. A missing picture keeps its
    // place, so the desktops keep their image numbers. Each desktop icon is read once, for the
    // tree and the tool bar.
    const char* const names[] = {"MAINICON", "DESK1", "DESK2", "DESK3", "DESK4"};
    for (int image = 0; image < 5; ++image) {
        TIcon icon;
        const bool loaded = LoadProgramIcon(&icon, names[image]);
        if (!loaded || TreeViewImg->AddIcon(&icon) < 0)
            AddBorrowedIcon(TreeViewImg,
                            LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_APPLICATION)));
        const int place = tiDesk1 + image - 1;
        if (loaded && image > 0 && place < ToolBarImages->Count())
            ToolBarImages->ReplaceIcon(place, &icon);
    }
}

void TForm1::LoadDeskIcons() {
    if (deskIconsLoaded_)
        return;
    deskIconsLoaded_ = true;
    for (int desk = 1; desk <= 4; ++desk) {
        TIcon icon;
        if (LoadProgramIcon(&icon, "DESK" + std::to_string(desk)))
            ImageList1->AddIcon(&icon);
    }
}
