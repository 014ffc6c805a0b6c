/*
 * Drives an image control that shows one bitmap and a collection of layers, painting its buffer
 * through an ordered list of paint stages. Bitmap and layer notifications reach the control
 * through the handlers the constructor and SetRepaintMode wire, and these turn bitmap changes into
 * invalidated control areas, reports to the repaint optimizer or a full repaint. Coordinates map
 * from bitmap to control through a transform cached with the drawn bitmap rectangle, and
 * everything that can change the layout first drops that cache. Because any handler may free the
 * control, each call that can run one holds a TAliveScope on AliveSlot and stops as soon as the
 * control is dead.
 */
#include "raster/Image32_win.h"

#include <cmath>

#include "framework/core/AliveScope.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/gui/Screen_win.h"
#include "raster/RasterTypes.h"
#include "raster/Resamplers.h"

// The bitmap and the layer collection belong to the control; their handlers point back at it, and
// the layers ask it for the viewport scale and shift.
TCustomImage32::TCustomImage32(TComponent* AOwner) : TCustomPaintBox32(AOwner) {
    ControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents,
                                 csOpaque,          csDoubleClicks, csReplicatable};
    bitmap_ = new TBitmap32();
    bitmap_->OnResize = TNotifyEvent(this, &TCustomImage32::HandleBitmapResize);
    layers_ = new TLayerCollection(this);
    layers_->OnChange = TNotifyEvent(this, &TCustomImage32::LayersChanged);
    layers_->OnGDIUpdate = TNotifyEvent(this, &TCustomImage32::LayersGDIUpdate);
    layers_->OnGetViewportScale = TGetScaleEvent(this, &TCustomImage32::ViewportScale);
    layers_->OnGetViewportShift = TGetShiftEvent(this, &TCustomImage32::ViewportShift);
    RepaintOptimizer()->RegisterLayerCollection(layers_);
    // Full mode wires the bitmap's OnChange; bitmap_ must exist first, as SetRepaintMode only
    // wires it when it is not null.
    SetRepaintMode(rmFull);
    paintStages_ = new TPaintStages();
    scale_ = scaleY_ = 1.0f;
    InitDefaultStages();
}

TCustomImage32::~TCustomImage32() {
    // Freed from inside a handler, a bitmap notification may still run on the bitmap: its Free
    // waits for the end of that call.
    BeginUpdate();
    // The layers are unregistered from the optimizer before they are freed, so it holds no
    // dangling collection.
    delete paintStages_;
    paintStages_ = nullptr;
    RepaintOptimizer()->UnregisterLayerCollection(layers_);
    layers_->Free();
    layers_ = nullptr;
    // The handlers are cleared before the bitmap is freed, so a notification from it cannot reach
    // the control being destroyed.
    bitmap_->OnResize = nullptr;
    bitmap_->OnChange = nullptr;
    bitmap_->OnAreaChanged = nullptr;
    bitmap_->Free();
    bitmap_ = nullptr;
}

void TCustomImage32::InitDefaultStages() {
    // Every stage runs at design time; the control and bitmap frames run only then.
    auto add = [&](std::uint32_t kind, bool runTime, std::uint32_t parameter = 0) {
        TPaintStageRecord& s = paintStages_->Add();
        s.AtDesignTime = true;
        s.AtRunTime = runTime;
        s.Kind = kind;
        s.Parameter = parameter;
    };
    add(psClearBackground, true);
    add(psControlFrame, false);
    add(psDrawBitmap, true);
    add(psBitmapFrame, false);
    // The parameter is the option mask ExecDrawLayers tests, so this stage draws the layers having
    // LOB_VISIBLE.
    add(psDrawLayers, true, LOB_VISIBLE);
}

void TCustomImage32::SetRepaintMode(TRepaintMode Value) {
    {
        // Switching the optimizer on paints the layers, whose handlers may free the control.
        TAliveScope alive(AliveSlot());
        TCustomPaintBox32::SetRepaintMode(Value);
        if (alive.Dead())
            return;
    }
    // The image paints its buffer from the bitmap and the layers, which report their own areas
    // to the optimizer; the buffer's painting must not report them again.
    if (Value == rmOptimizer && RepaintOptimizer() != nullptr)
        Buffer()->OnAreaChanged = nullptr;
    if (bitmap_ == nullptr)
        return;
    // Each mode leaves exactly one bitmap notification wired: rmDirect and rmOptimizer receive
    // changed areas, rmFull receives only the fact of a change.
    switch (Value) {
    case rmDirect:
        bitmap_->OnAreaChanged = TAreaChangedEvent(this, &TCustomImage32::HandleBitmapAreaDirect);
        bitmap_->OnChange = nullptr;
        break;
    case rmOptimizer:
        bitmap_->OnAreaChanged =
            TAreaChangedEvent(this, &TCustomImage32::HandleBitmapAreaForOptimizer);
        bitmap_->OnChange = nullptr;
        break;
    case rmFull:
        bitmap_->OnAreaChanged = nullptr;
        bitmap_->OnChange = TNotifyEvent(this, &TCustomImage32::HandleBitmapChange);
        break;
    }
}

void TCustomImage32::Changed() {
    // Nothing is invalidated or reported while an update is open.
    if (updateCount_ != 0)
        return;
    Invalidate();
    if (OnChange)
        OnChange(this);
}

void TCustomImage32::BitmapChanged(const TRect&) {
    Changed();
}

void TCustomImage32::HandleBitmapChange(TObject*) {
    TAliveScope alive(AliveSlot());
    // The reset paints the layers, whose handlers may free the control.
    RepaintOptimizer()->Reset();
    if (!alive.Dead())
        BitmapChanged(bitmap_->WholeRect());
}

void TCustomImage32::HandleBitmapResize(TObject*) {
    TAliveScope alive(AliveSlot());
    BitmapResized();
}

// Calls Add with the control rectangle covering a changed bitmap area, once for each tile when the
// bitmap is tiled.
template <class F> void TCustomImage32::ForEachControlArea(const TRect& Area, F&& Add) {
    // The resampler reaches this far beyond the changed pixels.
    // A kernel may be as wide as a float holds; past the int range the reach is the whole range.
    const double reach = bitmap_->Resampler() != nullptr ? bitmap_->Resampler()->Width() : 1.0;
    // A kernel width of 2.5 widens by 3 on each side; without a resampler the widening is 2.
    const int widen = reach < 1e9 ? static_cast<int>(std::trunc(reach)) + 1 : 1000000000;
    TRect r = Area;
    InflateArea(r, widen, widen);
    // Only two corners are mapped, so the area is treated as an axis-aligned rectangle in control
    // space.
    const TPoint a = BitmapToControl(r.TopLeft());
    const TPoint b = BitmapToControl(r.BottomRight());
    const TRect mapped{a.X, a.Y, b.X, b.Y};
    if (bitmapAlign_ != baTile) {
        Add(mapped);
        return;
    }
    // In tiled mode the area is repeated at each offset ForEachTile gives for the buffer size and
    // the cached bitmap rectangle's right and bottom.
    ForEachTile(Buffer()->Width(), Buffer()->Height(), cachedBitmapRect_.Right,
                cachedBitmapRect_.Bottom, [&](TPoint o) {
                    Add(TRect{mapped.Left + o.X, mapped.Top + o.Y, mapped.Right + o.X,
                              mapped.Bottom + o.Y});
                });
}

void TCustomImage32::HandleBitmapAreaDirect(TObject* Sender, const TRect& Area, std::uint32_t) {
    if (Sender != bitmap_)
        return;
    TAliveScope alive(AliveSlot());
    // The rectangles are recorded even during an update, so a later repaint still covers them.
    ForEachControlArea(Area, [&](const TRect& r) { InvalidRects()->Add(r); });
    if (updateCount_ != 0)
        return;
    // A control already in a custom paint is not repainted from inside it.
    if (!ControlState.Contains(csCustomPaint)) {
        // The paint runs the paint-stage handlers, which may free the control.
        Repaint();
        if (alive.Dead())
            return;
    }
    if (OnChange)
        OnChange(this);
}

void TCustomImage32::HandleBitmapAreaForOptimizer(TObject* Sender, const TRect& Area,
                                                  std::uint32_t) {
    // Areas of any bitmap other than the control's own are ignored.
    if (Sender != bitmap_)
        return;
    TAliveScope alive(AliveSlot());
    ForEachControlArea(
        Area, [&](const TRect& r) { RepaintOptimizer()->AreaUpdateHandler(this, r, LOB_VISIBLE); });
    BitmapChanged(Area);
}

void TCustomImage32::LayersGDIUpdate(TObject*) {
    // A control without a window handle has nothing to paint to yet.
    if (HandleAllocated())
        Paint();
}

void TCustomImage32::ViewportScale(TObject*, float& ScaleX, float& ScaleY) {
    UpdateCache();
    // The cached scale is 16.16 fixed point: 65536 reads as 1.0.
    ScaleX = static_cast<float>(cachedTransform_.scaleX / 65536.0);
    ScaleY = static_cast<float>(cachedTransform_.scaleY / 65536.0);
}

void TCustomImage32::ViewportShift(TObject*, float& ShiftX, float& ShiftY) {
    UpdateCache();
    ShiftX = static_cast<float>(cachedTransform_.shiftX);
    ShiftY = static_cast<float>(cachedTransform_.shiftY);
}

void TCustomImage32::DoInitStages() {
    if (OnInitStages)
        OnInitStages(this);
}

void TCustomImage32::DoScaleChange() {
    if (OnScaleChange)
        OnScaleChange(this);
}

// False only when the optimizer's reset freed the control; each caller then stops without touching
// it.
bool TCustomImage32::InvalidateCache() {
    if (RepaintOptimizer()->Enabled()) {
        TAliveScope alive(AliveSlot());
        RepaintOptimizer()->Reset();
        if (alive.Dead())
            return false;
    }
    cacheValid_ = false;
    return true;
}

TImageGeometry TCustomImage32::Geometry() {
    TImageGeometry g;
    g.bitmapEmpty = bitmap_->Empty();
    g.bitmapWidth = bitmap_->Width();
    g.bitmapHeight = bitmap_->Height();
    g.controlWidth = Width();
    g.controlHeight = Height();
    const TRect v = GetViewportRect();
    g.viewportWidth = v.Width();
    g.viewportHeight = v.Height();
    g.scaleMode = scaleMode_;
    g.scale = scale_;
    g.scaleY = scaleY_;
    g.align = bitmapAlign_;
    g.offsetX = BitmapOffsetX;
    g.offsetY = BitmapOffsetY;
    return g;
}

// The rectangle is computed before the transform, which is derived from it.
void TCustomImage32::UpdateCache() {
    if (cacheValid_)
        return;
    cachedBitmapRect_ = GetBitmapRect();
    cachedTransform_ =
        TransformFor(cachedBitmapRect_, bitmap_->Width(), bitmap_->Height(), bitmap_->Empty());
    cacheValid_ = true;
}

TPoint TCustomImage32::BitmapToControl(TPoint P) {
    UpdateCache();
    return ::BitmapToControl(cachedTransform_, P);
}

TSize TCustomImage32::GetBitmapSize() {
    return DrawnBitmapSize(Geometry());
}

TRect TCustomImage32::GetBitmapRect() {
    return DrawnBitmapRect(Geometry());
}

void TCustomImage32::SetScaleMode(TScaleMode Value) {
    // An unchanged mode returns before the cache is dropped.
    if (Value == scaleMode_ || !InvalidateCache())
        return;
    scaleMode_ = Value;
    Changed();
}

void TCustomImage32::SetBitmapAlignValue(TBitmapAlign Value) {
    // No equality check: setting the same alignment still drops the cache and invalidates.
    if (!InvalidateCache())
        return;
    bitmapAlign_ = Value;
    Changed();
}

void TCustomImage32::SetScaleValue(float Value) {
    // Scales below 0.001 are raised to it; both axes take the one value.
    if (Value < 0.001f)
        Value = 0.001f;
    if (Value == scale_ || !InvalidateCache())
        return;
    scale_ = scaleY_ = Value;
    {
        TAliveScope alive(AliveSlot());
        DoScaleChange();
        if (alive.Dead())
            return;
    }
    Changed();
}

void TCustomImage32::Invalidate() {
    cacheValid_ = false;
    TCustomPaintBox32::Invalidate();
}

void TCustomImage32::Loaded() {
    TCustomPaintBox32::Loaded();
    // Stages can be customised through OnInitStages once the control has been loaded.
    DoInitStages();
}

void TCustomImage32::Resize() {
    if (InvalidateCache())
        TCustomPaintBox32::Resize();
}

bool TCustomImage32::CanAutoSize(int& NewWidth, int& NewHeight) {
    if (!InvalidateCache())
        return false;
    const TSize size = AutoSizeExtent();
    // At design time an empty extent leaves the proposed size alone.
    if (ComponentState().Contains(csDesigning) && (size.cx <= 0 || size.cy <= 0))
        return true;
    // A dimension fixed by the alignment keeps its proposed value: alTop and alBottom only set the
    // height, alLeft and alRight only the width, alNone both.
    if (Align() == alNone || Align() == alLeft || Align() == alRight)
        NewWidth = size.cx;
    if (Align() == alNone || Align() == alTop || Align() == alBottom)
        NewHeight = size.cy;
    return true;
}

TSize TCustomImage32::AutoSizeExtent() const {
    if (scaleMode_ != smScale)
        return {bitmap_->Width(), bitmap_->Height()};
    // In scale mode the extent is the scaled bitmap size, rounded: 100 pixels at 1.5 give 150.
    return {RoundToInt(double(bitmap_->Width()) * scale_),
            RoundToInt(double(bitmap_->Height()) * scaleY_)};
}

void TCustomImage32::BitmapResized() {
    TAliveScope alive(AliveSlot());
    if (AutoSize()) {
        const TSize size = AutoSizeExtent();
        // The new bounds reach the resize handlers, which may free the control.
        if (size.cx > 0 && size.cy > 0)
            SetBounds(Left(), Top(), size.cx, size.cy);
        if (alive.Dead())
            return;
    }
    if (updateCount_ == 0 && OnBitmapResize) {
        OnBitmapResize(this);
        if (alive.Dead())
            return;
    }
    // The layout depends on the bitmap size, so the whole control is repainted.
    if (InvalidateCache())
        ForceFullInvalidate();
}

bool TCustomImage32::InvalidRectsAvailable() {
    // The optimizer paints the layers it looks at, and their handlers may free the control.
    TAliveScope alive(AliveSlot());
    DoPrepareInvalidRects();
    return !alive.Dead() && InvalidRects()->Count() > 0;
}

void TCustomImage32::RunStage(int Index, TBitmap32* Dest) {
    // Kinds outside the listed ones are ignored.
    switch (paintStages_->Items(Index).Kind) {
    case psCustom:
        ExecCustom(Dest, Index);
        break;
    case psClearBuffer:
        ExecClearBuffer(Dest, Index);
        break;
    case psClearBackground:
        ExecClearBackground(Dest, Index);
        break;
    case psDrawBitmap:
        ExecDrawBitmap(Dest, Index);
        break;
    case psDrawLayers:
        ExecDrawLayers(Dest, Index);
        break;
    case psControlFrame:
        ExecControlFrame(Dest, Index);
        break;
    case psBitmapFrame:
        ExecBitmapFrame(Dest, Index);
        break;
    default:
        break;
    }
}

void TCustomImage32::DoPaintBuffer() {
    if (RepaintOptimizer()->Enabled())
        RepaintOptimizer()->BeginPaintBuffer();
    UpdateCache();
    // The stage indices that apply to the current state, design time or run time.
    const std::vector<int> stages =
        StagesToRun(*paintStages_, ComponentState().Contains(csDesigning));
    TBitmap32* buffer = Buffer();
    // A paint-stage handler (or a layer's paint handler) may free the control, its buffer with
    // it: the paint then stops where it is and touches nothing of either.
    TAliveScope alive(AliveSlot());
    buffer->BeginUpdate();
    try {
        const TRect viewport = GetViewportRect();
        // Without invalid rectangles every stage runs once over the whole viewport; otherwise
        // every stage runs once per rectangle, clipped to it, and the viewport clip is restored
        // after.
        if (InvalidRects()->Count() == 0) {
            buffer->SetClipArea(viewport);
            for (int i : stages) {
                RunStage(i, buffer);
                if (alive.Dead())
                    return;
            }
        } else {
            for (int k = 0; k < InvalidRects()->Count(); ++k) {
                buffer->SetClipArea(*InvalidRects()->Items(k));
                for (int i : stages) {
                    RunStage(i, buffer);
                    if (alive.Dead())
                        return;
                }
            }
            buffer->SetClipArea(viewport);
        }
    } catch (...) {
        // The update is closed on failure only while the control, and so the buffer, still exist.
        if (!alive.Dead())
            buffer->EndUpdate();
        throw;
    }
    buffer->EndUpdate();
    // Paired with BeginPaintBuffer above only when the optimizer is enabled at both points.
    if (RepaintOptimizer()->Enabled())
        RepaintOptimizer()->EndPaintBuffer();
    SetBufferValid(true);
}

void TCustomImage32::DoPaintGDIOverlay() {
    // A layer's drawing may free the control (and its layers with it): the overlay stops there.
    TAliveScope alive(AliveSlot());
    for (int i = 0; i < layers_->Count(); ++i) {
        TCustomLayer* layer = layers_->Items(i);
        // Only layers having LOB_GDI_OVERLAY draw on the canvas after the buffer.
        if ((layer->LayerOptions() & LOB_GDI_OVERLAY) != 0)
            layer->PaintGDI(Canvas());
        if (alive.Dead())
            return;
    }
    TCustomPaintBox32::DoPaintGDIOverlay();
}

void TCustomImage32::ExecClearBuffer(TBitmap32* Dest, int) {
    Dest->Clear(Color32(Color()));
}

void TCustomImage32::ExecClearBackground(TBitmap32* Dest, int) {
    const TColor32 c = Color32(Color());
    // With invalid rectangles only those are filled.
    if (InvalidRects()->Count() > 0) {
        for (int k = 0; k < InvalidRects()->Count(); ++k) {
            const TRect& r = *InvalidRects()->Items(k);
            Dest->FillAreaClipped(r.Left, r.Top, r.Right, r.Bottom, c);
        }
        return;
    }
    // An empty bitmap, or one not drawn opaque, leaves the whole buffer to clear.
    if (bitmap_->Empty() || bitmap_->DrawMode() != dmOpaque) {
        Dest->Clear(c);
        return;
    }
    const TRect r = cachedBitmapRect_;
    const int w = Width(), h = Height();
    // An opaque bitmap covering the control needs no background; a tiled one only has to reach
    // left, right and top.
    const bool reachesSides = r.Left <= 0 && r.Right >= w && r.Top <= 0;
    if (reachesSides && (r.Bottom >= h || bitmapAlign_ == baTile))
        return;
    // Otherwise only the four strips around the bitmap are filled. With a 200 x 100 control and
    // the bitmap at (50, 0, 150, 100), the top and bottom strips are empty and the left and right
    // strips are 50 wide.
    Dest->FillAreaClipped(0, 0, w, r.Top, c);
    Dest->FillAreaClipped(0, r.Bottom, w, h, c);
    Dest->FillAreaClipped(0, r.Top, r.Left, r.Bottom, c);
    Dest->FillAreaClipped(r.Right, r.Top, w, r.Bottom, c);
}

void TCustomImage32::ExecDrawBitmap(TBitmap32* Dest, int) {
    TCallScope call;
    const TRect r = cachedBitmapRect_;
    // An empty bitmap or an empty drawn rectangle draws nothing.
    if (bitmap_->Empty() || r.Left >= r.Right || r.Top >= r.Bottom)
        return;
    // The bitmap's handlers (a custom combine, the buffer's areas) may free the control, or the
    // bitmap: the drawing stops, and only a bitmap still there is unlocked.
    TBitmap32* bitmap = bitmap_;
    TAliveScope bitmapAlive(bitmap->AliveSlot());
    TAliveScope alive(AliveSlot());
    const auto gone = [&] { return alive.Dead() || bitmapAlive.Dead(); };
    // The bitmap stays locked for all its copies.
    bitmap->Lock();
    try {
        if (bitmapAlign_ == baTile) {
            ForEachTile(Dest->Width(), Dest->Height(), r.Right, r.Bottom, [&](TPoint o) {
                // A tile after the control or the bitmap is gone is skipped.
                if (!gone())
                    bitmap->CopyOnto(
                        Dest, TRect{r.Left + o.X, r.Top + o.Y, r.Right + o.X, r.Bottom + o.Y});
            });
        } else {
            bitmap->CopyOnto(Dest, r);
        }
    } catch (...) {
        if (!bitmapAlive.Dead())
            bitmap->Unlock();
        throw;
    }
    if (!bitmapAlive.Dead())
        bitmap->Unlock();
}

void TCustomImage32::ExecDrawLayers(TBitmap32* Dest, int StageNum) {
    // A layer is drawn when its options share any bit with the stage's mask.
    const std::uint32_t mask = paintStages_->Items(StageNum).Parameter;
    TAliveScope alive(AliveSlot());
    for (int i = 0; i < layers_->Count(); ++i) {
        TCustomLayer* layer = layers_->Items(i);
        if ((layer->LayerOptions() & mask) != 0)
            layer->PaintLayer(Dest);
        if (alive.Dead())
            return;
    }
}

void TCustomImage32::ExecCustom(TBitmap32* Dest, int StageNum) {
    if (OnPaintStage)
        OnPaintStage(this, Dest, static_cast<unsigned>(StageNum));
}

void TCustomImage32::ExecControlFrame(TBitmap32* Dest, int) {
    // Frames are drawn with the Win32 DrawFocusRect on the destination's handle.
    const RECT r{0, 0, Width(), Height()};
    DrawFocusRect(Dest->Handle(), &r);
}

void TCustomImage32::ExecBitmapFrame(TBitmap32* Dest, int) {
    const RECT r{cachedBitmapRect_.Left, cachedBitmapRect_.Top, cachedBitmapRect_.Right,
                 cachedBitmapRect_.Bottom};
    DrawFocusRect(Dest->Handle(), &r);
}

void TCustomImage32::PaintOnto(TBitmap32* Dest, const TRect& DestRect) {
    const TRepaintMode saved = RepaintMode();
    // Full mode detaches the area notifications for the duration of the painting.
    SetRepaintMode(rmFull);
    cachedBitmapRect_ = DestRect;
    // The cache is forced to DestRect; an empty rectangle gets a default transform.
    cachedTransform_ =
        DestRect.Width() < 1 || DestRect.Height() < 1
            ? TImageTransform{}
            : TransformFor(DestRect, bitmap_->Width(), bitmap_->Height(), bitmap_->Empty());
    cacheValid_ = true;
    // A stage's handler may free the control: the painting stops, and nothing of it is restored.
    TAliveScope alive(AliveSlot());
    try {
        for (int i = 0; i < paintStages_->Count(); ++i) {
            // Every run-time stage runs, whatever the design state.
            if (paintStages_->Items(i).AtRunTime)
                RunStage(i, Dest);
            if (alive.Dead())
                return;
        }
    } catch (...) {
        if (alive.Dead())
            throw;
        cacheValid_ = false;
        SetRepaintMode(saved);
        throw;
    }
    // The forced cache is dropped so the next use recomputes the control's own layout.
    cacheValid_ = false;
    SetRepaintMode(saved);
}

void TCustomImage32::SetupBitmap(bool DoClear, TColor32 ClearColor) {
    // A resize handler may free the control: its bitmap then waits for the end of this call, so
    // the update opened on it is still closed, and nothing of the control is read after.
    TBitmap32* bitmap = bitmap_;
    TAliveScope alive(AliveSlot());
    bitmap->BeginUpdate();
    try {
        const TRect v = GetViewportRect();
        // The bitmap takes the viewport's size.
        bitmap->SetSize(v.Width(), v.Height());
        if (DoClear && !alive.Dead())
            bitmap->Clear(ClearColor);
    } catch (...) {
        bitmap->EndUpdate();
        throw;
    }
    bitmap->EndUpdate();
    // A dead control or a reset that freed it ends the call before Changed.
    if (alive.Dead() || !InvalidateCache())
        return;
    Changed();
}

// A layer's mouse handler may free the control (a click on a layer that closes what holds it):
// then nothing of it, its layers included, is touched again.
void TCustomImage32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TCustomPaintBox32::MouseDown(Button, Shift, X, Y);
    if (alive.Dead())
        return;
    if (TabStop() && CanFocus())
        SetFocus();
    if (alive.Dead())
        return;
    TCustomLayer* layer =
        layers_->MouseEvents() ? layers_->MouseDown(Button, Shift, X, Y) : nullptr;
    if (alive.Dead())
        return;
    // A left press, or a layer listening to the mouse, captures it.
    if (Button == mbLeft || layers_->MouseListener() != nullptr)
        SetMouseCapture(true);
    MouseDown(Button, Shift, X, Y, layer);
}

void TCustomImage32::MouseMove(TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TCustomPaintBox32::MouseMove(Shift, X, Y);
    if (alive.Dead())
        return;
    TCustomLayer* layer = layers_->MouseEvents() ? layers_->MouseMove(Shift, X, Y) : nullptr;
    if (alive.Dead())
        return;
    MouseMove(Shift, X, Y, layer);
}

void TCustomImage32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TCustomLayer* layer = layers_->MouseEvents() ? layers_->MouseUp(Button, Shift, X, Y) : nullptr;
    if (alive.Dead())
        return;
    // The capture is released only on a left release with no layer listening.
    if (Button == mbLeft && layers_->MouseListener() == nullptr)
        SetMouseCapture(false);
    MouseUp(Button, Shift, X, Y, layer);
}

// The overloads taking a layer pass it on to the public mouse events.
void TCustomImage32::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y,
                               TCustomLayer* Layer) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y, Layer);
}

void TCustomImage32::MouseMove(TShiftState Shift, int X, int Y, TCustomLayer* Layer) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y, Layer);
}

void TCustomImage32::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y,
                             TCustomLayer* Layer) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y, Layer);
}

void TCustomImage32::MouseLeave() {
    // Leaving the control resets the cursor a layer may have set, unless a layer is listening to
    // the mouse.
    if (layers_->MouseEvents() && layers_->MouseListener() == nullptr && Screen != nullptr)
        Screen->SetCursor(crDefault);
    TCustomPaintBox32::MouseLeave();
}

void TImage32::SetBitmap(TBitmap32* Value) {
    // Value is assigned into the control's own bitmap, so the control keeps its bitmap and its
    // handlers.
    if (InvalidateCache())
        Bitmap()->Assign(Value);
}
