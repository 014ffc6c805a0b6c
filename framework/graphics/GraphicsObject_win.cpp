/*
 * Manages the single GDI handle behind a graphics description. Making, replacing and retiring the
 * handle, and OnChange itself, all run under the owner's lock when one is set. A replaced handle
 * is deleted only after OnChange returns or throws, and only if it was owned.
 */
#include "framework/graphics/GraphicsObject_win.h"

TGraphicsObject::~TGraphicsObject() {
    if (handle_ != nullptr && owned_) DeleteObject(handle_);
}

// The mutex is recursive, so HandleChanged and AdoptHandle can call Changed, which locks again, on
// the same thread.
std::unique_lock<std::recursive_mutex> TGraphicsObject::HoldOwnerLock() {
    return ownerLock_ != nullptr ? std::unique_lock<std::recursive_mutex>(*ownerLock_)
                                 : std::unique_lock<std::recursive_mutex>();
}

void TGraphicsObject::Changed() {
    const auto held = HoldOwnerLock();
    if (OnChange) OnChange(this);
}

void TGraphicsObject::HandleChanged() {
    const auto held = HoldOwnerLock();
    HGDIOBJ retired = handle_;
    const bool owned = owned_;
    handle_ = nullptr;
    owned_ = false;
    try {
        Changed();
    } catch (...) {
        if (retired != nullptr && owned) DeleteObject(retired);
        throw;
    }
    if (retired != nullptr && owned) DeleteObject(retired);
}

HGDIOBJ TGraphicsObject::ObjectHandle() {
    const auto held = HoldOwnerLock();
    if (handle_ == nullptr) {
        bool owned = true;
        handle_ = MakeHandle(owned);
        // A null result is never marked owned, and handle_ stays null, so the next call tries
        // MakeHandle again.
        owned_ = owned && handle_ != nullptr;
    }
    return handle_;
}

void TGraphicsObject::AdoptHandle(HGDIOBJ object, bool owned) {
    const auto held = HoldOwnerLock();
    HGDIOBJ retired = handle_;
    const bool retiredOwned = owned_;
    handle_ = object;
    owned_ = owned && object != nullptr;
    try {
        Changed();
    } catch (...) {
        if (retired != nullptr && retiredOwned && retired != object) DeleteObject(retired);
        throw;
    }
    // Re-adopting the handle already held does not delete it.
    if (retired != nullptr && retiredOwned && retired != object) DeleteObject(retired);
}
