#include "manager_ui/WindowIcons_win.h"

#include "framework/controls/ImageList_win.h"
#include "framework/graphics/Icon_win.h"

namespace {

// Lends a borrowed handle to a TIcon for one call and takes it back however the call ends, so the
// icon object never destroys another program's icon.
class TLentIcon {
public:
    explicit TLentIcon(HICON icon) { icon_.AdoptHandle(icon); }
    ~TLentIcon() { icon_.ReleaseHandle(); }
    TLentIcon(const TLentIcon&) = delete;
    TLentIcon& operator=(const TLentIcon&) = delete;
    TIcon* Get() { return &icon_; }

private:
    TIcon icon_;
};

} // namespace

int AddBorrowedIcon(TCustomImageList* list, HICON icon) noexcept {
    if (list == nullptr || icon == nullptr)
        return -1;
    try {
        TLentIcon lent(icon);
        return list->AddIcon(lent.Get());
    } catch (...) {
        return -1;
    }
}
