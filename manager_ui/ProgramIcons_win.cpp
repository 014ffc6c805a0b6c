/*
 * Loads the program's own icon and image-list resources from its executable module, and turns any
 * exception into a false answer, so a missing or damaged picture never stops start-up.
 */
#include "manager_ui/ProgramIcons_win.h"

#include <windows.h>

#include "framework/controls/ImageList_win.h"
#include "framework/core/ResourceStream.h"
#include "framework/graphics/Icon_win.h"

bool LoadProgramIcon(TIcon* icon, const std::string& name, int size) noexcept {
    try {
        icon->LoadFromResourceName(GetModuleHandleA(nullptr), name, size);
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadProgramImages(TCustomImageList* list, const std::string& name) noexcept {
    try {
        // GetModuleHandleA(nullptr) is the running executable, so only resources built into the
        // program itself are read.
        TResourceStream stream(reinterpret_cast<TInstanceHandle>(GetModuleHandleA(nullptr)),
                               TResourceName(name), kResourceTypeRcData);
        list->ReadData(stream);
        return true;
    } catch (...) {
        return false;
    }
}
