/*
 * Implements the base control shared by window-less and windowed controls: bounds, visibility,
 * colour, font, hint, cursor and popup menu. Each change is reported to the control itself as a
 * CM_ notice through Perform, which runs WindowProc (CallWndProc by default) and ends in
 * DefaultNotification. Mouse input flows from WndProc to HandleMouseMessage and then
 * DispatchMouse, which turns raw messages into MouseDown, MouseUp, MouseMove, Click and DblClick
 * and manages capture. Two file-level pointers track the control under the mouse and the
 * window-less control holding capture; destruction clears both. Handlers reached on these paths
 * may free the control, so TAliveScope checks guard every step that follows one.
 */
#include "framework/gui/Control_win.h"

#include <windowsx.h>

#include "framework/core/AliveScope.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/MessageRules.h"
#include "framework/gui/Messages.h"
#include "framework/gui/WinControl_win.h"

namespace {

// The control under the mouse. It changes only through SetMouseControl and is cleared when that
// control is destroyed.
TControl* gMouseControl = nullptr;
// Set only for a window-less control that captured through its parent's window. Windowed controls
// are checked with GetCapture instead.
TControl* gCaptureControl = nullptr;

bool IsMouseMessage(UINT msg) {
    // WM_MOUSEWHEEL lies inside the range but is left out, so wheel messages skip click and
    // capture handling and go straight to the default handler.
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL;
}

} // namespace

TControl* MouseControl() noexcept {
    return gMouseControl;
}
TControl* CaptureControl() noexcept {
    return gCaptureControl;
}

void SetMouseControl(TControl* Control) {
    if (Control == gMouseControl)
        return;
    TControl* old = gMouseControl;
    // The new control is stored before the leave notice, so a leave handler that reads
    // MouseControl already sees it.
    gMouseControl = Control;
    // Each control hears of itself only: lParam is the control, and the
    // notification is not forwarded to parents.
    if (old != nullptr)
        old->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(old));
    // The re-check drops the enter notice when a leave handler has already moved the mouse control
    // somewhere else.
    if (Control != nullptr && gMouseControl == Control)
        Control->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(Control));
}

TControl::TControl(TComponent* AOwner) : TComponent(AOwner) {
    WindowProc = TWndMethod(this, &TControl::CallWndProc);
    ControlStyle = {csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    font_ = new TFont();
    font_->OnChange = TNotifyEvent(this, &TControl::FontChanged);
}

void TControl::FontChanged(TObject*) {
    // A font change that the parent did not push (pushingFont_ marks pushes) gives the control a
    // font of its own, so it stops following the parent.
    if (!pushingFont_)
        parentFont_ = false;
    Perform(CM_FONTCHANGED);
}

TControl::~TControl() {
    // The control's end runs handlers of its own (its window's, its children's): the scopes
    // open on it learn of the end first.
    AliveSlot().MarkDead();
    if (Application != nullptr)
        Application->ControlGone(this);
    delete font_;
    // Cleared here as well as in BeforeDestruction, so no pointer to the freed control survives
    // either path.
    if (gMouseControl == this)
        gMouseControl = nullptr;
    if (gCaptureControl == this)
        gCaptureControl = nullptr;
}

void TControl::BeforeDestruction() {
    TComponent::BeforeDestruction();
    if (gMouseControl == this)
        gMouseControl = nullptr;
    if (gCaptureControl == this) {
        gCaptureControl = nullptr;
        // Capture taken through the parent's window is released here, because that window outlives
        // this control.
        ReleaseCapture();
    }
    if (parent_ != nullptr)
        CallReporting(this, [&] { parent_->RemoveControl(this); });
}

LRESULT TControl::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
    // A notice sent from code (a colour, font or text change told to the children) runs handlers
    // as a message does: what they free waits for the end of the call.
    TCallScope call;
    // Result starts at 0, so a notice that no handler answers returns 0.
    TMessage m{Msg, WParam, LParam, 0};
    WindowProc(m);
    return m.Result;
}

void TControl::DefaultHandler(TMessage& Message) {
    DefaultNotification(Message);
}

void TControl::DefaultNotification(TMessage& Message) {
    switch (Message.Msg) {
    case CM_HITTEST:
        // The point is in the control's own coordinates. With width 80 and height 20, (79,19)
        // answers 1 and (80,5) answers 0, because PtInRect excludes the right and bottom edges.
        Message.Result = PtInRect(Bounds(0, 0, width_, height_),
                                  PointFromLParam(static_cast<std::uint32_t>(Message.LParam)));
        break;
    case CM_ENABLEDCHANGED:
    case CM_COLORCHANGED:
    case CM_FONTCHANGED:
    case CM_TEXTCHANGED:
        // For a windowed control this Invalidate does nothing, because InvalidateControl skips
        // TWinControl.
        Invalidate();
        break;
    case CM_VISIBLECHANGED:
        // Window-less controls: their area on the parent changes.
        InvalidateControl(true, false);
        break;
    case CM_PARENTCOLORCHANGED:
        if (parentColor_ && parent_ != nullptr)
            SetColorFromParent(parent_->Color());
        break;
    case CM_PARENTFONTCHANGED:
        // The SameAs test skips the push when the fonts already match, which avoids a needless
        // CM_FONTCHANGED and repaint.
        if (parentFont_ && parent_ != nullptr && !font_->SameAs(*parent_->Font())) {
            // pushingFont_ tells FontChanged that the change came from the parent, so parentFont_
            // stays true. The catch resets the flag, so a failed Assign does not make later
            // changes of the control's own look pushed.
            pushingFont_ = true;
            try {
                font_->Assign(parent_->Font());
            } catch (...) {
                pushingFont_ = false;
                throw;
            }
            pushingFont_ = false;
        }
        break;
    case CM_PARENTSHOWHINTCHANGED:
        if (parentShowHint_ && parent_ != nullptr && parent_->ShowHint() != showHint_) {
            // The field is set directly, because SetShowHint would clear parentShowHint_.
            showHint_ = parent_->ShowHint();
            Perform(CM_SHOWHINTCHANGED);
        }
        break;
    case CM_INVALIDATE:
        Invalidate();
        break;
    default:
        break;
    }
}

void TControl::WndProc(TMessage& Message) {
    if (IsMouseMessage(Message.Msg)) {
        HandleMouseMessage(Message);
        return;
    }
    if (Message.Msg == WM_CONTEXTMENU) {
        HandleContextMenu(Message);
        return;
    }
    // Cancel mode drops the capture and the pending click, so a later button release raises no
    // Click.
    if (Message.Msg == WM_CANCELMODE || Message.Msg == CM_CANCELMODE) {
        if (gCaptureControl == this)
            SetMouseCapture(false);
        ControlState.Exclude(csClicked).Exclude(csLButtonDown);
    }
    // Messages that fall through here, including those handled above, still reach DefaultHandler.
    DefaultHandler(Message);
}

void TControl::HandleMouseMessage(TMessage& Message) {
    const TPoint p = PointFromLParam(static_cast<std::uint32_t>(Message.LParam));
    // Alt is read from GetKeyState because the wParam of a mouse message carries no Alt flag.
    const TShiftState keys =
        KeysToShiftState(static_cast<std::uint32_t>(Message.WParam), GetKeyState(VK_MENU) < 0);
    // A system class runs its own capture (a button pressed by the mouse
    // loses its click if the capture is taken away under it).
    auto* windowed = dynamic_cast<TWinControl*>(this);
    // ownCapture is true for window-less controls and for windowed controls that are not of a
    // native class.
    const bool ownCapture = windowed == nullptr || !windowed->IsNativeClass();
    // A handler reached from here (a click, or a control's own mouse operations) may free the
    // control and its form: then nothing of it is touched again.
    {
        TAliveScope alive(AliveSlot());
        DispatchMouse(Message, p, keys, ownCapture, alive);
        // If a handler freed the control, the default handler is skipped too.
        if (alive.Dead())
            return;
    }
    DefaultHandler(Message);
}

void TControl::DispatchMouse(TMessage& Message, TPoint p, TShiftState keys, bool ownCapture,
                             const TAliveScope& alive) {
    switch (Message.Msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (ownCapture && ControlStyle.Contains(csCaptureMouse))
            SetMouseCapture(true);
        // A double-click raises DblClick and then MouseDown with ssDouble. It does not set
        // csClicked, so the button-up that follows raises no Click.
        if (Message.Msg == WM_LBUTTONDBLCLK) {
            if (ControlStyle.Contains(csDoubleClicks)) {
                DblClick();
                if (alive.Dead())
                    return;
            }
            MouseDown(mbLeft, keys | TShiftState{ssDouble}, p.X, p.Y);
        } else {
            if (ControlStyle.Contains(csClickEvents))
                ControlState.Include(csClicked);
            ControlState.Include(csLButtonDown);
            MouseDown(mbLeft, keys, p.X, p.Y);
        }
        break;
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
        MouseDown(mbRight, Message.Msg == WM_RBUTTONDBLCLK ? keys | TShiftState{ssDouble} : keys,
                  p.X, p.Y);
        break;
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        MouseDown(mbMiddle, Message.Msg == WM_MBUTTONDBLCLK ? keys | TShiftState{ssDouble} : keys,
                  p.X, p.Y);
        break;
    case WM_LBUTTONUP: {
        // The flag is read before being cleared, because the release always ends the pending
        // click.
        const bool clicked = ControlState.Contains(csClicked);
        ControlState.Exclude(csClicked).Exclude(csLButtonDown);
        if (ownCapture && MouseCapture())
            SetMouseCapture(false);
        // A click needs the press and the release on this same control.
        if (clicked && PtInRect(ClientRect(), p)) {
            // With width 80 and height 20, a release at (85,10) lies outside ClientRect, so no
            // Click is raised, although MouseUp still runs.
            Click();
            if (alive.Dead())
                return;
        }
        MouseUp(mbLeft, keys, p.X, p.Y);
        break;
    }
    case WM_RBUTTONUP:
        MouseUp(mbRight, keys, p.X, p.Y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, keys, p.X, p.Y);
        break;
    case WM_MOUSEMOVE:
        MouseMove(keys, p.X, p.Y);
        break;
    default:
        break;
    }
}

void TControl::HandleContextMenu(TMessage& Message) {
    TPoint p = PointFromLParam(static_cast<std::uint32_t>(Message.LParam));
    // A menu asked for from the keyboard carries -1 in its low 32 bits; a 64-bit lParam may arrive
    // as 0xFFFFFFFF rather than sign-extended.
    if (static_cast<std::uint32_t>(Message.LParam) == 0xFFFFFFFFu)
        p = ClientToScreen(Point(width_ / 2, height_ / 2));
    bool handled = false;
    if (OnContextPopup)
        OnContextPopup(this, ScreenToClient(p), handled);
    if (handled) {
        Message.Result = 1;
        return;
    }
    if (popupMenu_ != nullptr) {
        // Records which control opened the menu before it pops up at the screen point.
        popupMenu_->PopupComponent = this;
        popupMenu_->Popup(p.X, p.Y);
        Message.Result = 1;
        return;
    }
    DefaultHandler(Message);
}

void TControl::SetParent(TWinControl* AParent) {
    if (parent_ == AParent)
        return;
    if (AParent == this)
        throw EInvalidOperation("A control cannot have itself as its parent");
    // The old parent lets the control go before the new parent takes it in.
    if (parent_ != nullptr)
        parent_->RemoveControl(this);
    if (AParent != nullptr)
        AParent->InsertControl(this);
}

bool TControl::CanResize(int& NewWidth, int& NewHeight) {
    bool resize = true;
    // resize is preset to true; OnCanResize may change the size or veto it.
    if (OnCanResize)
        OnCanResize(this, NewWidth, NewHeight, resize);
    return resize;
}

// A limit of 0 means no limit. Minimums are applied after maximums, so a minimum wins a conflict:
// with MaxWidth 100 and MinWidth 150, a request of 200 becomes 100 and then 150.
void TControl::ConstrainRequestedSize(int& AWidth, int& AHeight) {
    if (constraints_.MaxWidth > 0 && AWidth > constraints_.MaxWidth)
        AWidth = constraints_.MaxWidth;
    if (constraints_.MinWidth > 0 && AWidth < constraints_.MinWidth)
        AWidth = constraints_.MinWidth;
    if (constraints_.MaxHeight > 0 && AHeight > constraints_.MaxHeight)
        AHeight = constraints_.MaxHeight;
    if (constraints_.MinHeight > 0 && AHeight < constraints_.MinHeight)
        AHeight = constraints_.MinHeight;
    // The veto is asked only when the size really changes. A veto restores the current size but
    // keeps any move.
    if ((AWidth != width_ || AHeight != height_) && !CanResize(AWidth, AHeight)) {
        AWidth = width_;
        AHeight = height_;
    }
}

void TControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    ConstrainRequestedSize(AWidth, AHeight);
    if (ALeft == left_ && ATop == top_ && AWidth == width_ && AHeight == height_)
        return;
    const bool sized = AWidth != width_ || AHeight != height_;
    // Invalidating both before and after the move repaints the old area and the new one on the
    // parent.
    InvalidateControl(visible_, false);
    left_ = ALeft;
    top_ = ATop;
    width_ = AWidth;
    height_ = AHeight;
    InvalidateControl(visible_, false);
    RequestAlign();
    // Resize fires only for a size change; a pure move only realigns.
    if (sized)
        Resize();
}

void TControl::UpdateBoundsRect(const TRect& R) {
    left_ = R.Left;
    top_ = R.Top;
    width_ = R.Width();
    height_ = R.Height();
}

TRect TControl::ClientRect() const {
    return Rect(0, 0, width_, height_);
}

void TControl::SetClientSize(int AWidth, int AHeight) {
    const TRect client = ClientRect();
    // The border around the client area is kept: width 100 with client width 90 and a requested
    // 200 gives 210.
    SetBounds(left_, top_, width_ - client.Width() + AWidth, height_ - client.Height() + AHeight);
}

TPoint TControl::ClientOrigin() const {
    if (parent_ == nullptr)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    const TPoint origin = parent_->ClientOrigin();
    return Point(origin.X + left_, origin.Y + top_);
}

TPoint TControl::ClientToScreen(TPoint P) const {
    const TPoint origin = ClientOrigin();
    return Point(P.X + origin.X, P.Y + origin.Y);
}

TPoint TControl::ScreenToClient(TPoint P) const {
    const TPoint origin = ClientOrigin();
    return Point(P.X - origin.X, P.Y - origin.Y);
}

void TControl::SetAlign(TAlign Value) {
    if (align_ == Value)
        return;
    align_ = Value;
    RequestAlign();
}

void TControl::SetConstraints(const TSizeConstraints& Value) {
    constraints_ = Value;
    // Reapplying the bounds makes the new limits clamp the current size at once.
    SetBounds(left_, top_, width_, height_);
}

void TControl::SetAutoSize(bool Value) {
    if (autoSize_ == Value)
        return;
    autoSize_ = Value;
    int w = width_, h = height_;
    // The base CanAutoSize returns false, so turning AutoSize on resizes only controls that
    // override it.
    if (autoSize_ && CanAutoSize(w, h))
        SetBounds(left_, top_, w, h);
}

bool TControl::CanAutoSize(int&, int&) {
    return false;
}

void TControl::RequestAlign() {
    if (parent_ != nullptr)
        parent_->Realign();
}

void TControl::SetVisible(bool Value) {
    if (visible_ == Value)
        return;
    // The change's handlers (a form's OnShow or OnHide) may free the control.
    TAliveScope alive(AliveSlot());
    VisibleChanging();
    visible_ = Value;
    Perform(CM_VISIBLECHANGED, Value ? 1 : 0);
    // Alignment is skipped when a visibility handler freed the control.
    if (!alive.Dead())
        RequestAlign();
}

void TControl::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Perform(CM_ENABLEDCHANGED);
}

bool TControl::Showing() const {
    // Every ancestor must be visible; a control with no parent reports false here.
    return visible_ && parent_ != nullptr && parent_->Showing();
}

void TControl::SetText(const std::string& Value) {
    if (text_ == Value)
        return;
    text_ = Value;
    Perform(CM_TEXTCHANGED);
}

void TControl::SetColor(TColor Value) {
    // An explicit colour stops the control following its parent.
    parentColor_ = false;
    SetColorFromParent(Value);
}

void TControl::SetColorFromParent(TColor Value) {
    if (color_ == Value)
        return;
    color_ = Value;
    Perform(CM_COLORCHANGED);
}

void TControl::SetParentColor(bool Value) {
    if (parentColor_ == Value)
        return;
    parentColor_ = Value;
    // Turning the flag on pulls the parent's current colour through the notice at once.
    if (Value && parent_ != nullptr)
        Perform(CM_PARENTCOLORCHANGED);
}

void TControl::SetParentFont(bool Value) {
    if (parentFont_ == Value)
        return;
    parentFont_ = Value;
    if (Value && parent_ != nullptr)
        Perform(CM_PARENTFONTCHANGED);
}

void TControl::SetShowHint(bool Value) {
    // Setting ShowHint explicitly always stops following the parent, even when the value does not
    // change.
    parentShowHint_ = false;
    if (showHint_ == Value)
        return;
    showHint_ = Value;
    Perform(CM_SHOWHINTCHANGED);
}

void TControl::SetParentShowHint(bool Value) {
    if (parentShowHint_ == Value)
        return;
    parentShowHint_ = Value;
    if (Value && parent_ != nullptr)
        Perform(CM_PARENTSHOWHINTCHANGED);
}

void TControl::SetPopupMenu(TPopupMenuBase* Value) {
    popupMenu_ = Value;
    // The free notification lets Notification clear popupMenu_ when the menu is freed.
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TControl::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove) {
        if (AComponent == popupMenu_)
            popupMenu_ = nullptr;
        if (AComponent == action_)
            action_ = nullptr;
    }
    TComponent::Notification(AComponent, Operation);
}

void TControl::SetCursor(TCursor Value) {
    if (cursor_ == Value)
        return;
    cursor_ = Value;
    Perform(CM_CURSORCHANGED);
}

void TControl::InvalidateControl(bool IsVisible, bool IsOpaque) {
    if (!IsVisible || parent_ == nullptr || !parent_->HandleAllocated())
        return;
    // Only window-less controls are invalidated on the parent; a windowed control paints its own
    // window.
    if (dynamic_cast<TWinControl*>(this) != nullptr)
        return;
    RECT r{left_, top_, left_ + width_, top_ + height_};
    // The background is erased only when the control is not opaque.
    InvalidateRect(parent_->Handle(), &r,
                   IsOpaque || ControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TControl::Invalidate() {
    InvalidateControl(visible_, ControlStyle.Contains(csOpaque));
}

void TControl::Repaint() {
    if (!visible_ || parent_ == nullptr || !parent_->HandleAllocated())
        return;
    Invalidate();
    parent_->Update();
}

void TControl::Update() {
    if (parent_ != nullptr)
        parent_->Update();
}

void TControl::BringToFront() {
    if (parent_ == nullptr)
        return;
    auto& list = parent_->controls_;
    // controls_ is in z-order with the topmost last, matching HWND_TOP here and HWND_BOTTOM in
    // SendToBack. std::erase removes every entry for this control first.
    std::erase(list, this);
    list.push_back(this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated())
        SetWindowPos(w->handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

void TControl::SendToBack() {
    if (parent_ == nullptr)
        return;
    auto& list = parent_->controls_;
    std::erase(list, this);
    list.insert(list.begin(), this);
    if (auto* w = dynamic_cast<TWinControl*>(this); w != nullptr && w->HandleAllocated())
        SetWindowPos(w->handle_, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    Invalidate();
}

TCustomForm* TControl::GetParentForm() const {
    const TControl* c = this;
    // Walks to the topmost ancestor; the result is null when that ancestor is not a form.
    while (c->parent_ != nullptr)
        c = c->parent_;
    return dynamic_cast<TCustomForm*>(const_cast<TControl*>(c));
}

bool TControl::MouseCapture() const {
    // For a windowed control, capture is read from the system rather than from gCaptureControl.
    if (auto* w = dynamic_cast<const TWinControl*>(this))
        return w->handle_ != nullptr && GetCapture() == w->handle_;
    return gCaptureControl == this;
}

void TControl::SetMouseCapture(bool Value) {
    if (MouseCapture() == Value)
        return;
    if (!Value) {
        if (gCaptureControl == this)
            gCaptureControl = nullptr;
        ReleaseCapture();
        return;
    }
    if (auto* w = dynamic_cast<TWinControl*>(this)) {
        SetCapture(w->Handle());
        return;
    }
    // A window-less control without a parent cannot capture, so the request is ignored.
    if (parent_ == nullptr)
        return;
    // A window-less control captures through its parent's window; the parent
    // then routes every mouse message to it.
    SetCapture(parent_->Handle());
    gCaptureControl = this;
}

void TControl::Click() {
    if (OnClick && !Going())
        OnClick(this);
}

void TControl::DblClick() {
    if (OnDblClick && !Going())
        OnDblClick(this);
}

void TControl::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown && !Going())
        OnMouseDown(this, Button, Shift, X, Y);
}

void TControl::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove && !Going())
        OnMouseMove(this, Shift, X, Y);
}

void TControl::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp && !Going())
        OnMouseUp(this, Button, Shift, X, Y);
}

void TControl::Resize() {
    if (OnResize)
        OnResize(this);
}
