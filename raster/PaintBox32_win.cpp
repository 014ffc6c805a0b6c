/*
 * A Windows control that draws from an off-screen 32-bit buffer. Depending on the repaint mode,
 * the buffer's area reports go to a micro-tiles optimizer, to HandleBufferAreaDirect, or nowhere.
 * The optimizer and the direct handler both fill the invalid-rectangle list that the control owns
 * and shares with the optimizer. A paint first repaints the buffer if it is marked invalid, then
 * copies the listed rectangles or the whole viewport to the window, draws the GDI overlay, and
 * clears the list. Each call that can run handlers is wrapped in an alive scope and stops if the
 * control was freed.
 */
#include "raster/PaintBox32_win.h"

#include "framework/core/AliveScope.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Screen_win.h"
#include "raster/ImageLayout.h"
#include "raster/MicroTiles.h"
#include "raster/RasterTypes.h"

TCustomPaintBox32::TCustomPaintBox32(TComponent* AOwner) : TCustomControl(AOwner) {
    buffer_ = new TBitmap32();
    invalidRects_ = new TRectList();
    // The optimizer gets the buffer, and the list it will write invalid rectangles into.
    optimizer_ = new TMicroTilesRepaintOptimizer(buffer_, invalidRects_);
    SetHeight(192);
    SetWidth(192);
}

TCustomPaintBox32::~TCustomPaintBox32() {
    // A layer's handler may free the control while the optimizer records the layer's area in the
    // buffer: the buffer's end must reach neither the recording nor the optimizer.
    if (buffer_->Recording())
        buffer_->StopAreaRecording();
    buffer_->OnAreaChanged = nullptr;
    // The optimizer is deleted before the list and the buffer it refers to.
    delete optimizer_;
    optimizer_ = nullptr;
    delete invalidRects_;
    invalidRects_ = nullptr;
    buffer_->Free();
    buffer_ = nullptr;
}

TRect TCustomPaintBox32::GetViewportRect() {
    return Rect(0, 0, Width(), Height());
}

void TCustomPaintBox32::SetRepaintMode(TRepaintMode Value) {
    TCallScope call;
    if (optimizer_ == nullptr)
        return;
    // Chooses who receives the buffer's area reports. Full mode drops them, so each paint copies
    // everything.
    switch (Value) {
    case rmOptimizer:
        buffer_->OnAreaChanged =
            TAreaChangedEvent(optimizer_, &TCustomRepaintOptimizer::AreaUpdateHandler);
        break;
    case rmDirect:
        buffer_->OnAreaChanged =
            TAreaChangedEvent(this, &TCustomPaintBox32::HandleBufferAreaDirect);
        break;
    case rmFull:
        buffer_->OnAreaChanged = nullptr;
        break;
    }
    {
        // Enabling resets the optimizer, which paints the layers: their handlers may free this.
        TAliveScope alive(AliveSlot());
        // Enabled only in optimizer mode, so direct and full modes stop its tracking.
        optimizer_->SetEnabled(Value == rmOptimizer);
        if (alive.Dead())
            return;
    }
    repaintMode_ = Value;
    Invalidate();
}

bool TCustomPaintBox32::CustomRepaint() {
    // Partial painting needs the optimizer on, no forced full repaint, and pending updates. Asking
    // for updates may paint the layers.
    return optimizer_->Enabled() && !ForceFullRepaint && optimizer_->UpdatesAvailable();
}

bool TCustomPaintBox32::InvalidRectsAvailable() {
    return true;
}

void TCustomPaintBox32::DoPrepareInvalidRects() {
    if (optimizer_->Enabled() && !ForceFullRepaint)
        optimizer_->PerformOptimization();
}

void TCustomPaintBox32::DoPaintBuffer() {
    TCallScope call;
    if (ForceFullRepaint) {
        ForceFullRepaint = false;
        // An empty list makes Paint copy the whole viewport.
        invalidRects_->Clear();
    } else {
        // The optimizer paints the layers it looks at; their handlers may free the control.
        TAliveScope alive(AliveSlot());
        DoPrepareInvalidRects();
        if (alive.Dead())
            return;
    }
    // Set once the list is ready, whichever branch ran.
    bufferValid_ = true;
}

void TCustomPaintBox32::DoPaintGDIOverlay() {
    if (OnGDIOverlay)
        OnGDIOverlay(this);
}

void TCustomPaintBox32::BufferResized(int, int) {
    // The old size is not used; the optimizer is sized from the buffer as it is now.
    if (optimizer_->Enabled())
        optimizer_->BufferResizedHandler(buffer_->Width(), buffer_->Height());
}

void TCustomPaintBox32::ForceFullInvalidate() {
    TCallScope call;
    if (optimizer_->Enabled()) {
        TAliveScope alive(AliveSlot());
        optimizer_->Reset();
        if (alive.Dead())
            return;
    }
    // Makes the next DoPaintBuffer clear the list, so the whole viewport is copied.
    ForceFullRepaint = true;
    Invalidate();
}

void TCustomPaintBox32::MouseEnter() {
    mouseInControl_ = true;
    if (OnMouseEnter)
        OnMouseEnter(this);
}

void TCustomPaintBox32::MouseLeave() {
    mouseInControl_ = false;
    if (OnMouseLeave)
        OnMouseLeave(this);
}

void TCustomPaintBox32::Invalidate() {
    bufferValid_ = false;
    TCustomControl::Invalidate();
}

void TCustomPaintBox32::Loaded() {
    bufferValid_ = false;
    TCustomControl::Loaded();
}

void TCustomPaintBox32::Resize() {
    TAliveScope alive(AliveSlot());
    ResizeBuffer();
    if (alive.Dead())
        return;
    bufferValid_ = false;
    TCustomControl::Resize();
}

void TCustomPaintBox32::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    // A resize handler may free the control.
    TAliveScope alive(AliveSlot());
    TCustomControl::SetBounds(ALeft, ATop, AWidth, AHeight);
    if (alive.Dead())
        return;
    // At design time the buffer follows SetBounds directly.
    if (ComponentState().Contains(csDesigning))
        ResizeBuffer();
    bufferValid_ = false;
}

void TCustomPaintBox32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Options.Contains(pboAutoFocus) && CanFocus()) {
        // The focus's handlers (this control's OnEnter, the last one's OnExit) may free it.
        TAliveScope alive(AliveSlot());
        SetFocus();
        if (alive.Dead())
            return;
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomPaintBox32::ResizeBuffer() {
    TCallScope call;
    if (buffer_ == nullptr)
        return;
    const TRect viewport = GetViewportRect();
    // Each extent is computed from the current extent, the viewport's extent and BufferOversize.
    const int w = BufferExtent(buffer_->Width(), viewport.Width(), BufferOversize);
    const int h = BufferExtent(buffer_->Height(), viewport.Height(), BufferOversize);
    if (w == buffer_->Width() && h == buffer_->Height())
        return;
    const int oldWidth = buffer_->Width(), oldHeight = buffer_->Height();
    // The lock is held while the size changes, and released on failure before the exception goes
    // on.
    buffer_->Lock();
    try {
        buffer_->SetSize(w, h);
    } catch (...) {
        buffer_->Unlock();
        throw;
    }
    buffer_->Unlock();
    TAliveScope alive(AliveSlot());
    // The optimizer learns the new size before the full invalidate.
    BufferResized(oldWidth, oldHeight);
    if (!alive.Dead())
        ForceFullInvalidate();
}

void TCustomPaintBox32::HandleBufferAreaDirect(TObject*, const TRect& Area, std::uint32_t) {
    invalidRects_->Add(Area);
    // Inside a custom paint the area waits in the list for that paint; otherwise the window
    // repaints at once.
    if (!ControlState.Contains(csCustomPaint))
        Repaint();
}

void TCustomPaintBox32::Paint() {
    TCallScope call;
    if (optimizer_->Enabled())
        optimizer_->BeginPaint();
    // The buffer's paint runs handlers that may free the control: then nothing of it is touched.
    TAliveScope alive(AliveSlot());
    if (!bufferValid_) {
        DoPaintBuffer();
        if (alive.Dead())
            return;
    }
    HDC target = Canvas()->Handle();
    buffer_->Lock();
    try {
        HDC source = buffer_->Handle();
        // An empty list copies the whole viewport; otherwise only each listed rectangle is copied.
        if (invalidRects_->Count() == 0) {
            const TRect v = GetViewportRect();
            BitBlt(target, v.Left, v.Top, v.Width(), v.Height(), source, v.Left, v.Top, SRCCOPY);
        } else {
            for (int i = 0; i < invalidRects_->Count(); ++i) {
                const TRect& r = *invalidRects_->Items(i);
                BitBlt(target, r.Left, r.Top, r.Width(), r.Height(), source, r.Left, r.Top,
                       SRCCOPY);
            }
        }
    } catch (...) {
        buffer_->Unlock();
        throw;
    }
    buffer_->Unlock();
    DoPaintGDIOverlay();
    if (alive.Dead())
        return;
    // EndPaint comes after the overlay. The list and the forced flag are cleared last, so the next
    // paint starts empty.
    if (optimizer_->Enabled())
        optimizer_->EndPaint();
    invalidRects_->Clear();
    ForceFullRepaint = false;
}

void TCustomPaintBox32::WndProc(TMessage& Message) {
    TCallScope call;
    switch (Message.Msg) {
    case WM_PAINT: {
        // The optimizer's look at the layers paints them, and the paint runs handlers: any of
        // them may free the control.
        TAliveScope alive(AliveSlot());
        const bool custom = CustomRepaint();
        if (alive.Dead())
            return;
        if (custom) {
            const bool available = InvalidRectsAvailable();
            if (alive.Dead())
                return;
            if (available) {
                // After painting here, the message still goes on to the base handler below.
                Paint();
                if (alive.Dead())
                    return;
            } else if (HandleAllocated()) {
                // No rectangles to paint: the whole client area is invalidated without erasing.
                InvalidateRect(Handle(), nullptr, FALSE);
            }
        }
        break;
    }
    case WM_ERASEBKGND:
        // Reports the background as erased, so the window's background is never erased.
        Message.Result = 1;
        return;
    case WM_GETDLGCODE:
        // The base result is kept; only the arrow-keys bit follows pboWantArrowKeys.
        TCustomControl::WndProc(Message);
        if (Options.Contains(pboWantArrowKeys))
            Message.Result |= DLGC_WANTARROWS;
        else
            Message.Result &= ~static_cast<LRESULT>(DLGC_WANTARROWS);
        return;
    case CM_MOUSEENTER:
        TCustomControl::WndProc(Message);
        MouseEnter();
        return;
    case CM_MOUSELEAVE: {
        // The leave handler may free the control.
        TAliveScope alive(AliveSlot());
        MouseLeave();
        if (!alive.Dead())
            TCustomControl::WndProc(Message);
        return;
    }
    case CM_INVALIDATE:
        if (CustomRepaint() && HandleAllocated()) {
            // While partial updates are pending, a WM_PAINT is posted instead of the base
            // invalidation.
            PostMessageA(Handle(), WM_PAINT, 0, 0);
            return;
        }
        break;
    default:
        break;
    }
    TCustomControl::WndProc(Message);
}
