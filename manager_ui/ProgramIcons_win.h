#pragma once

#include <string>

class TCustomImageList;
class TIcon;

// Loads the icon resource `name` of the program's own module into `icon`, at `size` pixels square
// (0: the system's icon size). A missing or damaged resource leaves the icon as it was (the
// system's default stands in) and answers false: start-up never stops for a picture.
bool LoadProgramIcon(TIcon* icon, const std::string& name, int size = 0) noexcept;

// Replaces the images of `list` by the image list stored with the program as the data resource
// `name` (the image-list stream format, which the tools write). A missing or damaged resource
// leaves the list as it was and answers false.
bool LoadProgramImages(TCustomImageList* list, const std::string& name) noexcept;
