/*
 * Implements top-level and embedded forms on top of TWinControl: window styles derived from the
 * border style, border icons and form style, child windows whose creation can wait until the first
 * show, showing and hiding with OnShow/OnHide, closing through CloseQuery and OnClose, and a modal
 * loop. ShowModal disables the thread's other windows through TDisabledTaskWindows, pumps
 * Application->HandleMessage until a modal result survives the close questions, then restores
 * everything. FocusedControlChanged keeps activeControl_ and focusedControl_ in step with real
 * focus moves, and dialog keys move focus among the controls. WndProc gives installed message
 * handlers first claim, then handles form messages and passes the rest to TWinControl::WndProc.
 * Event handlers may free the form, so TAliveScope is checked after each one before the form is
 * touched again.
 */
#include "framework/gui/Form_win.h"

#include <algorithm>
#include <vector>

#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/core/ShortCut.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/MessageRules.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Screen_win.h"

namespace {

// EnumThreadWindows callback: collects visible, enabled windows into the vector passed as param
// and returns TRUE so enumeration continues; any exception (push_back can throw) is swallowed so
// none propagates through the system's enumeration.
BOOL CALLBACK CollectEnabledWindows(HWND window, LPARAM param) {
    try {
        auto* list = reinterpret_cast<std::vector<HWND>*>(param);
        if (IsWindowVisible(window) && IsWindowEnabled(window))
            list->push_back(window);
    } catch (...) {
    }
    return TRUE;
}

} // namespace

// Disables every visible enabled window of the calling thread, plus every form with a window that
// is enabled (hidden ones included), except Except; only windows that were enabled are listed, so
// Restore leaves windows that were already disabled as they were.
TDisabledTaskWindows::TDisabledTaskWindows(HWND Except) {
    EnumThreadWindows(GetCurrentThreadId(), &CollectEnabledWindows,
                      reinterpret_cast<LPARAM>(&disabled_));
    // std::erase removes every occurrence of Except, so the modal form itself stays enabled.
    if (Except != nullptr)
        std::erase(disabled_, Except);
    // The other forms, the hidden ones included: the caller may show one meanwhile, and a
    // hidden main window must not take input either.
    if (Screen != nullptr)
        for (int i = 0; i < Screen->FormCount(); ++i) {
            TCustomForm* f = Screen->Forms(i);
            // The find keeps each handle listed once: a visible form was already collected by the
            // enumeration.
            if (f->HandleAllocated() && f->Handle() != Except && IsWindowEnabled(f->Handle()) &&
                std::find(disabled_.begin(), disabled_.end(), f->Handle()) == disabled_.end())
                disabled_.push_back(f->Handle());
        }
    for (HWND w : disabled_)
        EnableWindow(w, FALSE);
}

// IsWindow skips windows destroyed while disabled; clearing the list makes a second Restore do
// nothing.
void TDisabledTaskWindows::Restore() noexcept {
    for (HWND w : disabled_)
        if (IsWindow(w))
            EnableWindow(w, TRUE);
    disabled_.clear();
}

// ControlStyle is assigned as a whole, replacing whatever set TWinControl's constructor left;
// UpdateBoundsRect stores the 320x240 default without touching a window, since none exists yet.
TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    visible_ = false;
    color_ = clBtnFace;
    ControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    UpdateBoundsRect(Bounds(0, 0, 320, 240));
    icon_ = new TIcon();
    icon_->OnChange = TNotifyEvent(this, &TCustomForm::IconChanged);
    if (Screen != nullptr)
        Screen->AddForm(this);
}

// Screen->RemoveForm and Application->FormGone also run in BeforeDestruction, so a form that went
// through it reaches both calls twice.
TCustomForm::~TCustomForm() {
    // The window is gone by now (BeforeDestruction): nothing to tell it.
    icon_->OnChange = nullptr;
    FreeAndNil(icon_);
    if (Screen != nullptr)
        Screen->RemoveForm(this);
    if (Application != nullptr)
        Application->FormGone(this);
}

// On a throwing CreateComponents, loading and fsCreating are undone before the rethrow so the form
// is not left in the loading state; DoCreate runs only after loading ends, so OnCreate sees the
// components complete.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    FormState.Include(fsCreating);
    BeginLoading();
    try {
        CreateComponents();
    } catch (...) {
        EndLoading();
        FormState.Exclude(fsCreating);
        throw;
    }
    EndLoading();
    FormState.Exclude(fsCreating);
    DoCreate();
}

// The form leaves Screen before OnDestroy runs; CallReporting reports an exception from OnDestroy
// instead of letting it stop the destruction, and TWinControl::BeforeDestruction runs last.
void TCustomForm::BeforeDestruction() {
    Destroying();
    if (Screen != nullptr)
        Screen->RemoveForm(this);
    CallReporting(this, [&] { DoDestroy(); });
    if (Application != nullptr)
        Application->FormGone(this);
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    // A failing OnCreate is reported; the form lives on (what ran, ran).
    if (OnCreate)
        CallReporting(this, [&] { OnCreate(this); });
}

void TCustomForm::DoDestroy() {
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow)
        OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide)
        OnHide(this);
}

void TCustomForm::DoClose(TCloseAction& Action) {
    if (OnClose)
        OnClose(this, Action);
}

void TCustomForm::Activate() {
    if (OnActivate)
        OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate)
        OnDeactivate(this);
}

// One handler per message: a new one replaces the old, and an empty handler removes the entry just
// as RemoveMessageHandler does.
void TCustomForm::SetMessageHandler(UINT Msg, TMessageHandler Handler) {
    if (Handler)
        messageHandlers_[Msg] = Handler;
    else
        messageHandlers_.erase(Msg);
}

void TCustomForm::RemoveMessageHandler(UINT Msg) {
    messageHandlers_.erase(Msg);
}

// Every form gets WS_POPUP; the default branch covers bsSizeable. Example: bsDialog with
// biSystemMenu and biMinimize gives WS_POPUP|WS_CAPTION|DS_MODALFRAME|WS_SYSMENU and ExStyle
// WS_EX_DLGMODALFRAME|WS_EX_WINDOWEDGE; biMinimize is dropped because only bsSingle and bsSizeable
// get minimize and maximize boxes.
void TCustomForm::GetBorderStyles(DWORD& Style, DWORD& ExStyle) const {
    ExStyle = 0;
    switch (borderStyle_) {
    case bsNone:
        Style = WS_POPUP;
        break;
    case bsSingle:
        Style = WS_POPUP | WS_CAPTION | WS_BORDER;
        break;
    case bsDialog:
        Style = WS_POPUP | WS_CAPTION | DS_MODALFRAME;
        ExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        Style = WS_POPUP | WS_CAPTION;
        ExStyle = WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        Style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        ExStyle = WS_EX_TOOLWINDOW;
        break;
    default:
        Style = WS_POPUP | WS_CAPTION | WS_THICKFRAME;
        break;
    }
    // WS_CAPTION is WS_BORDER|WS_DLGFRAME, so the test needs both bits; bsNone has neither and
    // ignores all border icons.
    if ((Style & WS_CAPTION) == WS_CAPTION) {
        if (borderIcons_.Contains(biSystemMenu))
            Style |= WS_SYSMENU;
        if (borderStyle_ == bsSingle || borderStyle_ == bsSizeable) {
            if (borderIcons_.Contains(biMinimize))
                Style |= WS_MINIMIZEBOX;
            if (borderIcons_.Contains(biMaximize))
                Style |= WS_MAXIMIZEBOX;
        }
        if (borderIcons_.Contains(biHelp))
            ExStyle |= WS_EX_CONTEXTHELP;
    }
    if (formStyle_ == fsStayOnTop)
        ExStyle |= WS_EX_TOPMOST;
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    DWORD style = 0, exStyle = 0;
    GetBorderStyles(style, exStyle);
    // Embedded in a parent window: a child window that keeps border and frame bits but loses the
    // popup, caption and caption-box bits, and cannot be topmost.
    if (ParentWindow() != nullptr) {
        Params.Style =
            WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN |
            (style & ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
        if (Visible())
            Params.Style |= WS_VISIBLE;
        Params.ExStyle = exStyle & ~(WS_EX_TOPMOST | WS_EX_DLGMODALFRAME);
        Params.WndParent = ParentWindow();
    } else {
        // Owned by the application window: no taskbar button, and GetParent
        // of the form answers the application window.
        Params.Style = style | WS_CLIPCHILDREN;
        Params.ExStyle = exStyle;
        Params.WndParent = Application != nullptr ? Application->Handle() : nullptr;
    }
    if (!Enabled())
        Params.Style |= WS_DISABLED;
    Params.WinClassName = ClassName();
}

// The icon can only be sent once the window exists; an empty icon leaves the window's default.
void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    if (!icon_->Empty())
        ApplyIcon();
}

void TCustomForm::SetIcon(TIcon* Value) {
    icon_->Assign(Value);
}

void TCustomForm::IconChanged(TObject*) {
    // No window is made for an icon; one made later takes it in CreateWnd.
    if (HandleAllocated())
        ApplyIcon();
}

// The window keeps the icon's handle, not a copy: the form tells the window
// about every new handle before anything can paint with the old one.
void TCustomForm::ApplyIcon() {
    // The same handle goes out as both the big and the small icon.
    const auto icon = reinterpret_cast<LPARAM>(icon_->Handle());
    SendMessageA(Handle(), WM_SETICON, ICON_BIG, icon);
    SendMessageA(Handle(), WM_SETICON, ICON_SMALL, icon);
}

// Embedded forms are skipped, as their styles were fixed as a child in CreateParams. Only the
// frame bits are replaced, other style bits stay; WS_EX_TOPMOST is outside exMask because topmost
// changes through SetWindowPos, whose SWP_FRAMECHANGED also makes the system recompute the
// non-client area.
void TCustomForm::ApplyStyles() {
    if (!HandleAllocated() || ParentWindow() != nullptr)
        return;
    // The handle stays: style changes go to the live window.
    DWORD style = 0, exStyle = 0;
    GetBorderStyles(style, exStyle);
    HWND h = Handle();
    const DWORD frameMask = WS_POPUP | WS_CAPTION | WS_BORDER | WS_THICKFRAME | DS_MODALFRAME |
                            WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    const DWORD exMask =
        WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_CONTEXTHELP;
    SetWindowLongA(h, GWL_STYLE,
                   static_cast<LONG>((GetWindowLongA(h, GWL_STYLE) & ~frameMask) | style));
    SetWindowLongA(
        h, GWL_EXSTYLE,
        static_cast<LONG>((GetWindowLongA(h, GWL_EXSTYLE) & ~exMask) | (exStyle & exMask)));
    SetWindowPos(h, formStyle_ == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    ApplyStyles();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (borderIcons_ == Value)
        return;
    borderIcons_ = Value;
    ApplyStyles();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (formStyle_ == Value)
        return;
    formStyle_ = Value;
    ApplyStyles();
}

// Without a window the client size is estimated from the styles: if AdjustWindowRectEx adds 16
// across and 39 down, a 320x240 form reports 304x201; a negative result is clamped to 0.
TRect TCustomForm::ClientRect() const {
    if (HandleAllocated())
        return TWinControl::ClientRect();
    DWORD style = 0, exStyle = 0;
    GetBorderStyles(style, exStyle);
    RECT r{0, 0, 0, 0};
    AdjustWindowRectEx(&r, style, FALSE, exStyle);
    return Rect(0, 0, std::max<int>(0, Width() - (r.right - r.left)),
                std::max<int>(0, Height() - (r.bottom - r.top)));
}

// Keeps the frame size and swaps the client size: Width 320 with client width 304 and AWidth 400
// gives a window width of 416.
void TCustomForm::SetClientSize(int AWidth, int AHeight) {
    const TRect client = ClientRect();
    SetBounds(Left(), Top(), Width() - client.Width() + AWidth,
              Height() - client.Height() + AHeight);
}

// A form walks no parents: it shows when Visible is set and its window is visible; the const_casts
// are needed because HandleAllocated and Handle are not const.
bool TCustomForm::Showing() const {
    return Visible() && const_cast<TCustomForm*>(this)->HandleAllocated() &&
           IsWindowVisible(const_cast<TCustomForm*>(this)->Handle());
}

// A top-level form is brought to the foreground; an embedded one takes keyboard focus. Without a
// window, or when it is hidden or disabled, nothing happens.
void TCustomForm::SetFocus() {
    if (!HandleAllocated() || !IsWindowVisible(Handle()) || !IsWindowEnabled(Handle()))
        return;
    if (ParentWindow() == nullptr)
        SetForegroundWindow(Handle());
    else
        ::SetFocus(Handle());
}

// While a modal form is visible any Visible change throws; ShowModal's Show runs before Visible is
// true, and its restore writes visible_ directly.
void TCustomForm::VisibleChanging() {
    if (FormState.Contains(fsModal) && Visible())
        throw EInvalidOperation("Cannot change Visible in OnShow or OnHide");
}

// Runs on CM_VISIBLECHANGED. Hiding needs a window and fires OnHide first; showing makes the
// waiting child windows before positioning and OnShow, centers only on the first show (a 320-wide
// form on a 1920-pixel screen gets Left 800), and a top-level poMainFormCenter form is centered on
// the screen.
void TCustomForm::ShowWindowNow(bool Show) {
    if (ComponentState().Contains(csDestroying))
        return;
    // OnShow or OnHide may free the form.
    TAliveScope alive(AliveSlot());
    if (!Show) {
        if (HandleAllocated()) {
            DoHide();
            if (!alive.Dead())
                ShowWindow(Handle(), SW_HIDE);
        }
        return;
    }
    HWND h = Handle();
    MakeWaitingWindows();
    if (!shownOnce_) {
        shownOnce_ = true;
        if (Position == poScreenCenter || Position == poDesktopCenter ||
            (Position == poMainFormCenter && ParentWindow() == nullptr)) {
            SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2,
                      (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(), Height());
        }
    }
    DoShow();
    if (alive.Dead())
        return;
    // SW_SHOWNA keeps an embedded form from taking activation from its host.
    ShowWindow(h, ParentWindow() != nullptr ? SW_SHOWNA : SW_SHOW);
    Perform(CM_SHOWINGCHANGED);
}

bool TCustomForm::ChildWindowsWait() const {
    return ControlWindowsWaitUntilShown && !controlWindowsMade_;
}

// The flag is set before BeforeFirstShow and CreateChildWindows so the WM_SHOWWINDOW and
// WM_WINDOWPOSCHANGING that a show sends cannot start this again; it runs once per form.
void TCustomForm::MakeWaitingWindows() {
    if (controlWindowsMade_ || !HandleAllocated())
        return;
    controlWindowsMade_ = true;
    BeforeFirstShow();
    if (ControlWindowsWaitUntilShown)
        CreateChildWindows();
}

// OnShow inside SetVisible may free the form; then nothing is brought to the foreground.
void TCustomForm::Show() {
    TAliveScope alive(AliveSlot());
    SetVisible(true);
    if (!alive.Dead() && HandleAllocated() && ParentWindow() == nullptr)
        SetForegroundWindow(Handle());
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery)
        OnCloseQuery(this, canClose);
    return canClose;
}

// A modal form only gets mrCancel here; the modal loop then asks CloseQuery and OnClose. For
// others, closing the main form terminates the application instead of hiding it, and any action
// but caNone and caMinimize hides the form.
void TCustomForm::Close() {
    if (FormState.Contains(fsModal)) {
        modalResult_ = mrCancel;
        return;
    }
    // Its handlers may free the form: then nothing of the close goes on.
    TAliveScope alive(AliveSlot());
    if (!CloseQuery() || alive.Dead())
        return;
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone || alive.Dead())
        return;
    if (Application != nullptr && Application->MainForm() == this) {
        Application->Terminate();
        return;
    }
    if (action == caMinimize && HandleAllocated())
        ShowWindow(Handle(), SW_MINIMIZE);
    else
        Hide();
}

// The active window and the outer modal form are saved so nested modal forms unwind in order. Each
// pass handles one message, then checks in turn for a freed form, termination and a modal result.
TModalResult TCustomForm::ShowModal() {
    if (Visible() || !Enabled() || FormState.Contains(fsModal))
        throw EInvalidOperation("Cannot make a visible window modal");
    // The loop is one call: a handler inside it may free the form, which then stays until
    // ShowModal has returned, and the loop ends.
    TAliveScope alive(AliveSlot());
    if (GetCapture() != nullptr)
        ReleaseCapture();
    HWND activeWindow = GetActiveWindow();
    TCustomForm* outerModal = Application != nullptr ? Application->ModalForm() : nullptr;
    HandleNeeded();
    // This form is excluded so it alone takes input while modal.
    TDisabledTaskWindows disabled(Handle());
    FormState.Include(fsModal);
    if (Application != nullptr)
        Application->SetModalForm(this);
    bool quit = false;
    // Runs on both the normal and the exceptional exit. The other windows are re-enabled before
    // the saved window is reactivated, since a disabled window cannot be activated.
    auto restore = [&] {
        FormState.Exclude(fsModal);
        if (Application != nullptr)
            Application->SetModalForm(outerModal);
        disabled.Restore();
        if (HandleAllocated())
            SetWindowPos(Handle(), nullptr, 0, 0, 0, 0,
                         SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        visible_ = false;
        if (activeWindow != nullptr && IsWindow(activeWindow))
            SetActiveWindow(activeWindow);
    };
    try {
        modalResult_ = mrNone;
        Show();
        while (true) {
            if (Application == nullptr || alive.Dead())
                break;
            Application->HandleMessage();
            if (alive.Dead()) {
                modalResult_ = mrCancel;
                break;
            }
            if (Application->Terminated()) {
                quit = true;
                if (modalResult_ == mrNone)
                    modalResult_ = mrCancel;
                break;
            }
            // A refused close (CloseQuery false or caNone) resets the result to mrNone and the
            // loop goes on.
            if (modalResult_ != mrNone) {
                // Closing a modal form asks the same questions as any close.
                TCloseAction action = caHide;
                if (!CloseQuery())
                    action = caNone;
                else if (!alive.Dead())
                    DoClose(action);
                if (alive.Dead())
                    break;
                if (action == caNone) {
                    modalResult_ = mrNone;
                    continue;
                }
                break;
            }
        }
        if (!alive.Dead())
            DoHide();
    } catch (...) {
        restore();
        throw;
    }
    restore();
    // The quit message is posted after restore so an outer message loop also sees the termination.
    if (quit)
        PostQuitMessage(0);
    return modalResult_;
}

// Only nullptr or a control inside the form is accepted; focus moves now only when the form is
// active, otherwise on activation.
void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (Control != nullptr && (Control == this || !ContainsControl(Control)))
        throw EInvalidOperation("Invalid active control");
    activeControl_ = Control;
    if (Control != nullptr && active_ && Control->CanFocus() && GetFocus() != Control->Handle())
        ::SetFocus(Control->Handle());
}

void TCustomForm::FocusedControlChanged(TWinControl* Control) {
    // Enter and exit follow the real focus moves; ActiveControl may have
    // been set before the focus arrived.
    TWinControl* previous = focusedControl_;
    focusedControl_ = Control;
    activeControl_ = Control;
    if (previous != nullptr && previous != Control)
        previous->Perform(CM_EXIT);
    if (Control != nullptr && Control != previous)
        Control->Perform(CM_ENTER);
    // CM_FOCUSCHANGED goes out even when the same control gets focus again, though then neither
    // CM_EXIT nor CM_ENTER is sent.
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
}

// Clears either reference when the removed control is it or contains it, so neither keeps pointing
// at a control no longer on the form.
void TCustomForm::ControlRemoved(TWinControl* Control) {
    if (activeControl_ != nullptr &&
        (activeControl_ == Control || Control->ContainsControl(activeControl_)))
        activeControl_ = nullptr;
    if (focusedControl_ != nullptr &&
        (focusedControl_ == Control || Control->ContainsControl(focusedControl_)))
        focusedControl_ = nullptr;
}

// Falls back to the first control in tab order when no active control can take focus.
void TCustomForm::SetFocusOnActivation() {
    if (activeControl_ != nullptr && activeControl_->CanFocus()) {
        ::SetFocus(activeControl_->Handle());
        return;
    }
    if (TWinControl* first = FindNextControl(nullptr, true, true, false))
        first->SetFocus();
}

// OnShortCut gets first claim; then the key and shift state form a shortcut, 0 meaning none, which
// is offered to owned components implementing IShortCutTarget until one takes it.
bool TCustomForm::IsShortCut(TMessage& Message) {
    bool handled = false;
    if (OnShortCut)
        OnShortCut(Message, handled);
    if (handled)
        return true;
    const TShortCut shortCut =
        ShortCut(static_cast<std::uint16_t>(Message.WParam),
                 KeyDataToShiftState(static_cast<std::uint32_t>(Message.LParam),
                                     GetKeyState(VK_SHIFT) < 0, GetKeyState(VK_CONTROL) < 0));
    if (shortCut == 0)
        return false;
    // The walk ends with the first command run, so a command that frees
    // components cannot leave it on a stale index.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* target = dynamic_cast<IShortCutTarget*>(Components(i)))
            if (target->IsShortCut(shortCut))
                return true;
    return false;
}

void TCustomForm::HandleDialogKey(TMessage& Message) {
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    switch (Message.WParam) {
    case VK_TAB:
        if (ctrl)
            break; // Ctrl+Tab: offered to the controls (page switching)
        SelectNext(activeControl_, !shift, true);
        Message.Result = 1;
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        // Arrows move among the active control's siblings; with no next control the key is still
        // consumed without Result set, and is not passed on.
        if (activeControl_ != nullptr && activeControl_->Parent() != nullptr) {
            const bool forward = Message.WParam == VK_RIGHT || Message.WParam == VK_DOWN;
            if (TWinControl* next = activeControl_->Parent()->FindNextControl(
                    activeControl_, forward, false, true)) {
                next->SetFocus();
                Message.Result = 1;
            }
        }
        return;
    default:
        break;
    }
    TWinControl::WndProc(Message); // Enter, Esc, Ctrl+Tab: the controls decide (Default, Cancel)
}

// An installed handler takes the message before everything else, the form's own handling and the
// base chain included. It is copied first so a handler that removes or replaces its own entry does
// not destroy the callable while it runs.
void TCustomForm::WndProc(TMessage& Message) {
    if (auto it = messageHandlers_.find(Message.Msg); it != messageHandlers_.end()) {
        TMessageHandler handler = it->second;
        handler(Message);
        return;
    }
    switch (Message.Msg) {
    case CM_VISIBLECHANGED:
        ShowWindowNow(Visible());
        return;
    case WM_SHOWWINDOW:
        // Shown by a call that bypasses Visible (ShowWindow from anywhere).
        if (Message.WParam != 0)
            MakeWaitingWindows();
        break;
    // A show done with SetWindowPos's SWP_SHOWWINDOW also makes the waiting child windows.
    case WM_WINDOWPOSCHANGING:
        if ((reinterpret_cast<const WINDOWPOS*>(Message.LParam)->flags & SWP_SHOWWINDOW) != 0)
            MakeWaitingWindows();
        break;
    case CM_DIALOGKEY:
        HandleDialogKey(Message);
        return;
    case WM_CLOSE:
        Close();
        return;
    case WM_ACTIVATE: {
        TWinControl::WndProc(Message);
        const bool activating = LOWORD(Message.WParam) != WA_INACTIVE;
        if (activating) {
            active_ = true;
            if (Screen != nullptr)
                Screen->SetActiveForm(this);
            if (Application != nullptr)
                Application->FormActivated(this);
            TAliveScope alive(AliveSlot());
            Activate();
            // A nonzero high word means the form is activated while minimized; focus is restored
            // only when it is not.
            if (!alive.Dead() && HIWORD(Message.WParam) == 0)
                SetFocusOnActivation();
        } else {
            active_ = false;
            Deactivate();
        }
        return;
    }
    case WM_GETMINMAXINFO: {
        // The base handling fills the defaults first; only constraints above 0 override the
        // tracking sizes.
        TWinControl::WndProc(Message);
        auto* info = reinterpret_cast<MINMAXINFO*>(Message.LParam);
        const TSizeConstraints& c = Constraints();
        if (c.MinWidth > 0)
            info->ptMinTrackSize.x = c.MinWidth;
        if (c.MinHeight > 0)
            info->ptMinTrackSize.y = c.MinHeight;
        if (c.MaxWidth > 0)
            info->ptMaxTrackSize.x = c.MaxWidth;
        if (c.MaxHeight > 0)
            info->ptMaxTrackSize.y = c.MaxHeight;
        return;
    }
    case WM_NCDESTROY:
        // The window is gone, so the form can no longer be active.
        active_ = false;
        break;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}
