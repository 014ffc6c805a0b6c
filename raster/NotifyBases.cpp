/*
 * Change and resize notification for persistent objects, a counted recursive lock, and size
 * handling for two-dimensional maps.
 */
#include "raster/NotifyBases.h"

void TNotifiablePersistent::Changed() {
    if (updateCount_ == 0 && OnChange)
        OnChange(this);
}

void TNotifiablePersistent::BeginUpdate() {
    ++updateCount_;
}

void TNotifiablePersistent::EndUpdate() {
    --updateCount_;
}

void TThreadPersistent::Lock() {
    // Counted before the lock is taken, so LockCount includes threads still waiting for it.
    lockCount_.fetch_add(1);
    lock_.lock();
}

void TThreadPersistent::Unlock() {
    lock_.unlock();
    lockCount_.fetch_sub(1);
}

bool TCustomMap::SetSize(int newWidth, int newHeight) {
    TCallScope call;
    if (newWidth < 0)
        newWidth = 0;
    if (newHeight < 0)
        newHeight = 0;
    // Compared after clamping: asking for -5 by 10 on a 0 by 10 map is the same size, so it
    // returns false and sends no notification.
    if (newWidth == width_ && newHeight == height_)
        return false;
    // Each step tells handlers, which may free the map: the rest is then left undone.
    TAliveScope alive(AliveSlot());
    ChangeSize(width_, height_, newWidth, newHeight);
    if (alive.Dead())
        return true;
    Changed();
    if (alive.Dead())
        return true;
    Resized();
    return true;
}

void TCustomMap::Delete() {
    SetSize(0, 0);
}

bool TCustomMap::Empty() const {
    return width_ == 0 || height_ == 0;
}

void TCustomMap::ChangeSize(int& width, int& height, int newWidth, int newHeight) {
    width = newWidth;
    height = newHeight;
}

void TCustomMap::Resized() {
    if (OnResize)
        OnResize(this);
}
