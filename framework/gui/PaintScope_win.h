#pragma once

#include <windows.h>

#include "framework/core/AliveScope.h"
#include "framework/graphics/ControlCanvas_win.h"
#include "framework/gui/Control_win.h"

// Lends a paint DC to a control's canvas for one Paint: the canvas is locked and holds the DC, and
// the control is marked csCustomPaint; all of it is undone on every way out, a raising Paint too.
class TPaintScope {
public:
    // With `alive`, a Paint that freed the control is left as it ended: nothing of it is undone.
    TPaintScope(TControlCanvas* Canvas, TControlState& State, HDC DC,
                const TAliveScope* alive = nullptr)
        : canvas_(Canvas), state_(State), alive_(alive) {
        canvas_->Lock();
        state_.Include(csCustomPaint);
        canvas_->SetHandle(DC);
    }
    ~TPaintScope() {
        if (alive_ != nullptr && alive_->Dead())
            return;
        canvas_->SetHandle(nullptr);
        state_.Exclude(csCustomPaint);
        canvas_->Unlock();
    }
    TPaintScope(const TPaintScope&) = delete;
    TPaintScope& operator=(const TPaintScope&) = delete;

private:
    TControlCanvas* canvas_;
    TControlState& state_;
    const TAliveScope* alive_;
};
