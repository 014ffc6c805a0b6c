#pragma once

#include <windows.h>

#include "framework/graphics/ControlCanvas_win.h"
#include "framework/gui/Control_win.h"

// Lends a paint DC to a control's canvas for one Paint: the canvas is locked and holds the DC, and
// the control is marked csCustomPaint; all of it is undone on every way out, a raising Paint too.
class TPaintScope {
public:
    TPaintScope(TControlCanvas* Canvas, TControlState& State, HDC DC)
        : canvas_(Canvas), state_(State) {
        canvas_->Lock();
        state_.Include(csCustomPaint);
        canvas_->SetHandle(DC);
    }
    ~TPaintScope() {
        canvas_->SetHandle(nullptr);
        state_.Exclude(csCustomPaint);
        canvas_->Unlock();
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    TControlCanvas* canvas_;
    TControlState& state_;
};

// Restores a device context's saved state at scope end, also on a raise.
class TSavedDC {
public:
    explicit TSavedDC(HDC dc) : dc_(dc), id_(dc != nullptr ? SaveDC(dc) : 0) {}
    ~TSavedDC() {
        if (id_ != 0)
            RestoreDC(dc_, id_);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC dc_;
    int id_;
};
