#pragma once

#include <windows.h>

#include <cstdint>

#include "framework/gui/CustomControl_win.h"
#include "raster/Bitmap32.h"
#include "raster/RepaintOpt.h"

enum TRepaintMode : std::uint8_t { rmFull, rmDirect, rmOptimizer };

enum TPaintBoxOption : std::uint8_t { pboWantArrowKeys, pboAutoFocus };
using TPaintBoxOptions = TSet<TPaintBoxOption>;

// A windowed control that paints itself from an off-screen bitmap, the buffer, and copies only
// what changed to the window. The window's background is never erased.
class TCustomPaintBox32 : public TCustomControl {
    FW_CLASS(TCustomPaintBox32, TCustomControl)
public:
    explicit TCustomPaintBox32(TComponent* AOwner);
    ~TCustomPaintBox32() override;

    TBitmap32* Buffer() const noexcept { return buffer_; }
    int BufferOversize = 40;
    bool BufferValid() const noexcept { return bufferValid_; }
    TRepaintMode RepaintMode() const noexcept { return repaintMode_; }
    virtual void SetRepaintMode(TRepaintMode Value);
    TRectList* InvalidRects() const noexcept { return invalidRects_; }
    TCustomRepaintOptimizer* RepaintOptimizer() const noexcept { return optimizer_; }
    TPaintBoxOptions Options;
    bool MouseInControl() const noexcept { return mouseInControl_; }

    // (0, 0, Width, Height).
    virtual TRect GetViewportRect();
    // Everything is repainted and copied at the next paint.
    virtual void ForceFullInvalidate();
    // The buffer is painted again at the next paint.
    void Invalidate() override;
    void SetBounds(int ALeft, int ATop, int AWidth, int AHeight) override;

    TNotifyEvent OnGDIOverlay;
    TNotifyEvent OnMouseEnter;
    TNotifyEvent OnMouseLeave;

protected:
    void Loaded() override;
    virtual bool CustomRepaint();
    virtual bool InvalidRectsAvailable();
    virtual void DoPrepareInvalidRects();
    virtual void DoPaintBuffer();
    virtual void DoPaintGDIOverlay();
    virtual void BufferResized(int OldWidth, int OldHeight);
    virtual void MouseEnter();
    virtual void MouseLeave();
    void Paint() override;
    void Resize() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;
    // Sizes the buffer to the viewport with its slack.
    void ResizeBuffer();
    void HandleBufferAreaDirect(TObject* Sender, const TRect& Area, std::uint32_t Info);
    void SetBufferValid(bool Value) noexcept { bufferValid_ = Value; }
    bool ForceFullRepaint = true;

private:
    TBitmap32* buffer_ = nullptr;
    bool bufferValid_ = false;
    TRepaintMode repaintMode_ = rmFull;
    TRectList* invalidRects_ = nullptr;
    TCustomRepaintOptimizer* optimizer_ = nullptr;
    bool mouseInControl_ = false;
};
