#include "manager_ui/ProgramIcons_win.h"

#include <windows.h>

#include "controls/TkImageList_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/ResourceStream.h"
#include "framework/graphics/Icon_win.h"

bool LoadProgramIcon(TIcon* icon, const std::string& name) noexcept {
    try {
        icon->LoadFromResourceName(GetModuleHandleA(nullptr), name);
        return true;
    } catch (...) {
        return false;
    }
}

bool LoadProgramImages(TCustomImageList* list, const std::string& name) noexcept {
    try {
        TResourceStream stream(reinterpret_cast<TInstanceHandle>(GetModuleHandleA(nullptr)),
                               TResourceName(name), kResourceTypeRcData);
        // The toolkit's list reads through its own reader, which keeps its own error.
        if (auto* toolkit = dynamic_cast<TTkImageList*>(list))
            toolkit->ReadImageData(stream);
        else
            list->ReadData(stream);
        return true;
    } catch (...) {
        return false;
    }
}
