#include "raster/ImageOrphans_win.h"

#include <vector>

#include "framework/gui/UtilityWindow_win.h"
#include "raster/Image32_win.h"

namespace {

// Bitmap notifications running now (the image's handlers for its bitmap), and the bitmaps of
// images freed by a handler inside one: such a bitmap is still running its own notifying code,
// so it is freed later, once no notification runs (GUI thread only).
int gBitmapNotifications = 0;
std::vector<TBitmap32*> gOrphanBitmaps;

void FreeOrphanBitmaps() noexcept {
    if (gBitmapNotifications != 0)
        return;
    std::vector<TBitmap32*> orphans;
    orphans.swap(gOrphanBitmaps);
    for (TBitmap32* b : orphans) {
        try {
            b->Free();
        } catch (...) {
        }
    }
}

// An orphan waits only until its notification has returned: a message posted to a hidden window
// when it is orphaned frees it at the thread's next message, whichever loop runs (the band's is
// the shell's). The window goes once nothing is left to free. A sweep that comes while a
// notification still runs (a handler's own message loop, a modal one or ProcessMessages) waits
// for the notification's end to post it again: posting it again at once would keep such a loop
// busy with it for ever.
constexpr UINT kFreeOrphans = WM_APP + 0x3A1;
HWND gOrphanSweeper = nullptr;
bool gSweepWaiting = false;

void DestroyOrphanSweeper() noexcept {
    HWND window = gOrphanSweeper;
    gOrphanSweeper = nullptr;
    DestroyUtilityWindow(window);
}

struct TOrphanSweeper : TObject {
    void Proc(TMessage& Message) {
        if (Message.Msg != kFreeOrphans) {
            Message.Result = DefWindowProcA(gOrphanSweeper, Message.Msg, Message.WParam,
                                            Message.LParam);
            return;
        }
        if (gBitmapNotifications != 0) {
            gSweepWaiting = true;
            return;
        }
        FreeOrphanBitmaps();
        DestroyOrphanSweeper();
    }
};
TOrphanSweeper gSweeperMethods;

void SweepOrphansSoon() noexcept {
    try {
        if (gOrphanSweeper == nullptr)
            gOrphanSweeper =
                CreateUtilityWindow(TWndMethod(&gSweeperMethods, &TOrphanSweeper::Proc));
        PostMessageA(gOrphanSweeper, kFreeOrphans, 0, 0);
    } catch (...) {
        // No window: the orphan goes with the next image control made or freed, or at the end.
    }
}

} // namespace

void FreeImageOrphans() noexcept {
    FreeOrphanBitmaps();
    if (gOrphanBitmaps.empty())
        DestroyOrphanSweeper();
}

namespace image_orphans {

void NotificationStarted() noexcept {
    ++gBitmapNotifications;
}

void NotificationEnded() noexcept {
    --gBitmapNotifications;
    if (gBitmapNotifications == 0 && gSweepWaiting) {
        gSweepWaiting = false;
        if (!gOrphanBitmaps.empty())
            SweepOrphansSoon();
    }
}

bool NotificationRunning() noexcept {
    return gBitmapNotifications > 0;
}

void Adopt(TBitmap32* bitmap) noexcept {
    try {
        gOrphanBitmaps.push_back(bitmap);
    } catch (...) {
        // No room to wait: the bitmap is left alive rather than freed under its own running
        // notification.
        return;
    }
    SweepOrphansSoon();
}

void FreeWaiting() noexcept {
    FreeOrphanBitmaps();
}

} // namespace image_orphans
