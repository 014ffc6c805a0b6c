#pragma once

// The bitmaps of image controls freed by a handler inside one of their bitmap's notifications:
// such a bitmap is still running its own notifying code, so it waits, and is freed once no
// notification runs (at the thread's next message, or with the next image made or freed).
// GUI thread only.

class TBitmap32;

namespace image_orphans {

// Around each of the bitmap notifications an image handles.
void NotificationStarted() noexcept;
void NotificationEnded() noexcept;
bool NotificationRunning() noexcept;
// Takes a bitmap whose image is gone; it is freed when no notification runs.
void Adopt(TBitmap32* bitmap) noexcept;
// Frees the waiting bitmaps, unless a notification runs.
void FreeWaiting() noexcept;

} // namespace image_orphans
