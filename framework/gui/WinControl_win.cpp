// The windowed control: its window handle from creation to destruction, and the bounds, text
// and showing that the handle keeps.
#include "framework/gui/WinControl_win.h"

#include <vector>

#include "framework/core/AliveScope.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/CommonControls_win.h"
#include "framework/gui/Messages.h"
#include "framework/gui/WindowPlumbing_win.h"

HWND CreateFrameworkWindow(TWinControl* Control, const TCreateParams& Params);

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
    if (brush_ != nullptr)
        DeleteObject(brush_);
}

void TWinControl::BeforeDestruction() {
    // Owned components first (last created first), then the children that
    // are parented here but owned elsewhere, then the window.
    TControl::BeforeDestruction();
    // Children are removed from the back. When RemoveControl fails (CallReporting reports the
    // error) and the child is still last, it is popped here so the loop still ends.
    while (!controls_.empty()) {
        TControl* child = controls_.back();
        CallReporting(this, [&] { RemoveControl(child); });
        if (!controls_.empty() && controls_.back() == child)
            controls_.pop_back();
    }
    // The window is destroyed only after the children are gone.
    if (handle_ != nullptr)
        CallReporting(this, [&] { DestroyWnd(); });
}

HWND TWinControl::Handle() {
    // During destruction no window is made, so a null handle may be returned.
    if (handle_ == nullptr && !ComponentState().Contains(csDestroying))
        HandleNeeded();
    return handle_;
}

void TWinControl::HandleNeeded() {
    if (handle_ != nullptr || ComponentState().Contains(csDestroying))
        return;
    // The parent's window is made first, because CreateParams asks for it as WndParent.
    if (Parent() != nullptr)
        Parent()->HandleNeeded();
    // The parent's creation may already have made this window through CreateChildWindows, hence
    // the second check.
    if (handle_ == nullptr)
        CreateHandle();
}

void TWinControl::SetParentWindow(HWND Value) {
    if (parentWindow_ == Value)
        return;
    parentWindow_ = Value;
    // A foreign parent window counts only when there is no framework parent; an existing window is
    // moved under it at once.
    if (handle_ != nullptr && Parent() == nullptr)
        ::SetParent(handle_, Value);
}

void TWinControl::CreateHandle() {
    // csCreating is cleared on both the normal and the exception path.
    ControlState.Include(csCreating);
    try {
        CreateWnd();
    } catch (...) {
        ControlState.Exclude(csCreating);
        throw;
    }
    ControlState.Exclude(csCreating);
}

void TWinControl::CreateParams(TCreateParams& Params) {
    Params = TCreateParams{};
    Params.Caption = Text();
    // WS_CLIPSIBLINGS keeps siblings from painting over each other, and containers add
    // WS_CLIPCHILDREN so their own painting skips the children's windows.
    Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
    if (ControlStyle.Contains(csAcceptsControls))
        Params.Style |= WS_CLIPCHILDREN;
    if (Visible())
        Params.Style |= WS_VISIBLE;
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    if (tabStop_)
        Params.Style |= WS_TABSTOP;
    Params.X = Left();
    Params.Y = Top();
    Params.Width = Width();
    Params.Height = Height();
    if (Parent() != nullptr)
        Params.WndParent = Parent()->Handle();
    else
        Params.WndParent = parentWindow_;
    Params.WinClassName = ClassName();
}

void TWinControl::CreateWnd() {
    TCreateParams params;
    CreateParams(params);
    // A child window needs a parent window, so the error is raised before any class work is done.
    if ((params.Style & WS_CHILD) != 0 && params.WndParent == nullptr)
        throw EInvalidOperation("Control '" + Name() + "' has no parent window");
    // A control of a system class, or any control inside a window, may need the common
    // controls (their classes, the visual styles of the standard ones): they are loaded before
    // the first such window. A form of the framework's own class does without.
    if ((params.Style & WS_CHILD) != 0 || params.WinClassName != ClassName())
        common_controls::Load();
    WNDCLASSA wc{};
    // An already registered class is native when its procedure is not FrameworkWndProc. An unknown
    // class name is registered as a framework class.
    if (GetClassInfoA(LibraryInstance(), params.WinClassName.c_str(), &wc)) {
        native_ = wc.lpfnWndProc != &FrameworkWndProc;
    } else {
        native_ = false;
        RegisterFrameworkClass(params.WinClassName, params.ClassStyle);
    }
    CreateWindowHandle(params);
    if (handle_ == nullptr)
        throw EInvalidOperation("Error creating window for " + ClassName());
    SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
    // Children after the parent, in z-order; the first size follows.
    if (!ChildWindowsWait())
        CreateChildWindows();
    // Resetting lastClientWidth_ makes HandleSize treat this as the first size, so Realign and
    // Resize run even if the size is unchanged.
    lastClientWidth_ = -1;
    HandleSize();
}

void TWinControl::CreateChildWindows() {
    // The children list is copied because creating a child's window may change it. Only children
    // that have this as parent, have no window yet and do not wait until shown are made here.
    for (TControl* child : std::vector<TControl*>(controls_))
        if (auto* w = dynamic_cast<TWinControl*>(child); w != nullptr && w->parent_ == this &&
                                                          w->handle_ == nullptr &&
                                                          !w->WindowWaitsUntilShown())
            w->CreateHandle();
}

void TWinControl::CreateWindowHandle(const TCreateParams& Params) {
    CreateFrameworkWindow(this, Params);
}

void TWinControl::DestroyWnd() {
    if (handle_ != nullptr)
        DestroyWindowHandle();
}

void TWinControl::DestroyWindowHandle() {
    // csDestroyingHandle stays set while the window is destroyed.
    ControlState.Include(csDestroyingHandle);
    HWND window = handle_;
    DestroyWindow(window);
    // A window of another thread or a failed destroy: drop the link anyway.
    if (handle_ == window && !IsWindow(window))
        DetachHandle();
    ControlState.Exclude(csDestroyingHandle);
}

void TWinControl::DetachHandle() {
    handle_ = nullptr;
    // Windowed children whose windows no longer exist are detached recursively; a child whose
    // window still exists keeps its handle.
    for (TControl* child : controls_)
        if (auto* w = dynamic_cast<TWinControl*>(child);
            w != nullptr && w->handle_ != nullptr && !IsWindow(w->handle_))
            w->DetachHandle();
}

void TWinControl::RecreateWnd() {
    // A control without a window gets none here; one with a window is destroyed and made again
    // through HandleNeeded.
    if (handle_ == nullptr)
        return;
    DestroyWnd();
    HandleNeeded();
}

bool TWinControl::Showing() const {
    if (!Visible())
        return false;
    // With a window, the system's visibility is used, which also takes hidden ancestors into
    // account; without one, the parent decides.
    if (handle_ != nullptr)
        return IsWindowVisible(handle_) != FALSE;
    return Parent() != nullptr && Parent()->Showing();
}

TRect TWinControl::ClientRect() const {
    if (handle_ == nullptr)
        return TControl::ClientRect();
    RECT r{};
    GetClientRect(handle_, &r);
    return Rect(r.left, r.top, r.right, r.bottom);
}

TPoint TWinControl::ClientOrigin() const {
    if (handle_ == nullptr)
        return TControl::ClientOrigin();
    POINT p{0, 0};
    ::ClientToScreen(handle_, &p);
    return Point(p.x, p.y);
}

void TWinControl::SetBounds(int ALeft, int ATop, int AWidth, int AHeight) {
    if (handle_ == nullptr) {
        TControl::SetBounds(ALeft, ATop, AWidth, AHeight);
        return;
    }
    // The size is constrained before the comparison, so a request that is constrained to the
    // current bounds does nothing.
    ConstrainRequestedSize(AWidth, AHeight);
    if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height())
        return;
    // WM_SIZE follows synchronously and updates the stored bounds, realigns
    // and calls Resize (HandleSize), whose handler may free the control.
    TAliveScope alive(AliveSlot());
    SetWindowPos(handle_, nullptr, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    if (alive.Dead())
        return;
    // HandleSize runs again so the bounds are read from the window even when no WM_SIZE or WM_MOVE
    // came. A repeated call finds the client size unchanged and skips Realign.
    HandleSize();
}

void TWinControl::UpdateBoundsFromWindow() {
    RECT r{};
    GetWindowRect(handle_, &r);
    HWND parent =
        (GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) != 0 ? GetParent(handle_) : nullptr;
    if (parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    UpdateBoundsRect(Rect(r.left, r.top, r.right, r.bottom));
}

void TWinControl::HandleSize() {
    if (handle_ == nullptr)
        return;
    const int oldWidth = Width(), oldHeight = Height();
    UpdateBoundsFromWindow();
    const bool first = lastClientWidth_ < 0;
    const TRect client = ClientRect();
    // A changed client size realigns the children and calls Resize. A changed outer size alone
    // only calls Resize, and a move calls neither. RequestAlign runs in every case.
    if (first || client.Width() != lastClientWidth_ || client.Height() != lastClientHeight_) {
        lastClientWidth_ = client.Width();
        lastClientHeight_ = client.Height();
        Realign();
        Resize();
    } else if (oldWidth != Width() || oldHeight != Height()) {
        Resize();
    }
    RequestAlign();
}

void TWinControl::SetText(const std::string& Value) {
    if (Value == Text())
        return;
    if (handle_ != nullptr)
        SetWindowTextA(handle_, Value.c_str());
    TControl::SetText(Value);
}

void TWinControl::UpdateShowing() {
    if (handle_ == nullptr)
        return;
    if ((GetWindowLongA(handle_, GWL_STYLE) & WS_CHILD) == 0)
        return; // top-level windows: the form shows itself
    // SW_SHOWNA shows the window without activating it.
    ShowWindow(handle_, Visible() ? SW_SHOWNA : SW_HIDE);
    Perform(CM_SHOWINGCHANGED);
}
