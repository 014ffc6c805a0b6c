/*
 * Keeps one notification-area icon in step with the component's state by sending a single
 * NOTIFYICONDATAA record through QxShellNotifyIcon, and turns the shell's callbacks into mouse,
 * click and double-click events. A hidden utility window made in the constructor receives the
 * callback message, the animation timer and the TaskbarCreated broadcast, all dispatched by
 * NotifyWndProc. Setters funnel into RefreshIcon, which re-sends the record while the icon is
 * added, or shows it when Active (ShowDesign at design time) asks. UpdateTimer ties the timer to
 * an animated icon that the shell accepted, and Teardown, run once from BeforeDestruction or the
 * destructor, unhooks change events before hiding the icon and destroying the window.
 */
#include "components/trayicon/TrayIcon_win.h"

#include "components/trayicon/QxUtils_win.h"
#include "components/trayicon/TrayText.h"
#include "framework/controls/PopupMenu_win.h"
#include "framework/core/ExceptionReport.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/Screen_win.h"
#include "framework/gui/UtilityWindow_win.h"

// Send goes only through this pointer, so replacing it redirects every add, modify and delete.
TShellNotifyIconProc QxShellNotifyIcon = &Shell_NotifyIconA;

namespace {

// Timer id on window_: NotifyWndProc recognises ticks by this WParam, and UpdateTimer and
// SetInterval kill the same id.
constexpr UINT_PTR kAnimationTimer = 1;
// The first-version record: the shell reads no further than the tip's 64 bytes.
constexpr DWORD kIconDataSize = NOTIFYICONDATAA_V1_SIZE;
#if !defined(_WIN64)
static_assert(kIconDataSize == 88, "the first-version notification record is 88 bytes");
#endif

// Broadcast by the shell to every top-level window when the taskbar has
// been (re)created: icons added before are gone.
UINT TaskbarCreatedMessage() {
    // Registered on the first call and cached; NotifyWndProc compares every incoming message with
    // it.
    static const UINT message = RegisterWindowMessageA("TaskbarCreated");
    return message;
}

// A negative key state means the key is down at the time the callback is handled, not when the
// shell saw the mouse.
TShiftState KeyboardShift() {
    TShiftState shift;
    if (GetKeyState(VK_SHIFT) < 0)
        shift.Include(ssShift);
    if (GetKeyState(VK_CONTROL) < 0)
        shift.Include(ssCtrl);
    if (GetKeyState(VK_MENU) < 0)
        shift.Include(ssAlt);
    return shift;
}

} // namespace

TQxTrayIcon::TQxTrayIcon(TComponent* AOwner) : TComponent(AOwner) {
    icon_ = new TIcon();
    icons_ = new TIconList();
    // The icon holders exist before the window, so the catch can free them when window creation
    // throws; change events are hooked only afterwards, so IconChanged never runs without a
    // window.
    try {
        window_ = CreateUtilityWindow(TWndMethod(this, &TQxTrayIcon::NotifyWndProc));
    } catch (...) {
        delete icon_;
        delete icons_;
        throw;
    }
    SetWindowTextA(window_, kTrayWindowTitle);
    icon_->OnChange = TNotifyEvent(this, &TQxTrayIcon::IconChanged);
    icons_->OnChange = TNotifyEvent(this, &TQxTrayIcon::IconChanged);
    // NIM_DELETE before the first add must name this window's icon.
    data_.cbSize = kIconDataSize;
    data_.hWnd = window_;
}

TQxTrayIcon::~TQxTrayIcon() {
    // Teardown is guarded by tornDown_, so after BeforeDestruction this does nothing.
    Teardown();
}

void TQxTrayIcon::BeforeDestruction() {
    Teardown();
    TComponent::BeforeDestruction();
}

void TQxTrayIcon::Teardown() noexcept {
    if (tornDown_)
        return;
    tornDown_ = true;
    // Marking the component as destroying first makes RefreshIcon, SetActive and UpdateTimer stop
    // acting; the unhooked OnChange events keep the FreeAndNil calls below from re-entering
    // RefreshIcon.
    TComponent::Destroying();
    enabled_ = false;
    icons_->OnChange = nullptr;
    icon_->OnChange = nullptr;
    // Errors from the shell or timer are reported rather than thrown, since Teardown is noexcept.
    try {
        SetAnimated(false);
        HideIcon();
    } catch (...) {
        ReportException(this);
    }
    DestroyUtilityWindow(window_);
    window_ = nullptr;
    ticking_ = false;
    FreeAndNil(icon_);
    FreeAndNil(icons_);
}

void TQxTrayIcon::Loaded() {
    TComponent::Loaded();
    // Applies an Active that SetActive only stored while loading.
    if (active_ && !Designing())
        ShowIcon();
}

void TQxTrayIcon::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // FreeNotification registered in SetPopupMenu makes this arrive when the menu is freed, so
    // popupMenu_ never dangles.
    if (Operation == opRemove && AComponent != nullptr &&
        AComponent == static_cast<TComponent*>(popupMenu_))
        popupMenu_ = nullptr;
}

BOOL TQxTrayIcon::Send(DWORD message) {
    // The whole data_ record goes as last filled; a delete before any add relies on cbSize and
    // hWnd from the constructor and uID left 0 by value-initialisation.
    return QxShellNotifyIcon(message, &data_);
}

TIcon* TQxTrayIcon::CurrentIcon() const {
    // frame_ starts at -1 and is only reset to 0 by SetAnimated, so it is clamped into the list's
    // range before indexing.
    if (animated_ && icons_ != nullptr && icons_->Count() > 0)
        return icons_->Get(ClampedFrameIndex(frame_, icons_->Count()));
    return icon_;
}

void TQxTrayIcon::FillIconData() {
    // Rebuilt in full before every add or modify, so each send carries the message, icon and tip
    // flags together.
    data_.cbSize = kIconDataSize;
    data_.hWnd = window_;
    data_.uID = 0;
    data_.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data_.uCallbackMessage = kTrayCallbackMessage;
    TIcon* current = CurrentIcon();
    data_.hIcon =
        current != nullptr ? current->Handle() : reinterpret_cast<HICON>(static_cast<intptr_t>(-1));
    FillTrayTip(data_.szTip, hint_);
}

void TQxTrayIcon::ShowIcon() {
    // Deleting first lets this re-add the icon after TaskbarCreated; an empty current icon leaves
    // it hidden. Click flags restart so a press recorded before the re-add cannot complete a click
    // after it.
    HideIcon();
    TIcon* current = CurrentIcon();
    if (current == nullptr || current->Empty())
        return;
    clickFlags_ = {};
    FillIconData();
    // added_ records the shell's answer; UpdateTimer and RefreshIcon act on it.
    added_ = Send(NIM_ADD) != FALSE;
    // Some shells keep an empty tip from the add; the modify sets it.
    if (added_ && TrayTipText(hint_).empty())
        Send(NIM_MODIFY);
    UpdateTimer();
}

void TQxTrayIcon::HideIcon() {
    // The delete is sent even when nothing was added; clearing added_ before UpdateTimer stops the
    // animation timer.
    Send(NIM_DELETE);
    added_ = false;
    clickFlags_ = {};
    UpdateTimer();
}

void TQxTrayIcon::RefreshIcon() {
    if (IsDestroying())
        return;
    if (icons_ == nullptr || icons_->Count() == 0)
        SetAnimated(false);
    if (added_) {
        TIcon* current = CurrentIcon();
        if (current == nullptr || current->Empty()) {
            HideIcon();
        } else {
            FillIconData();
            Send(NIM_MODIFY);
        }
        return;
    }
    // Nothing is shown before loading has finished: Loaded shows it.
    if (Loading())
        return;
    // At design time ShowDesign decides, at run time Active.
    if (Designing() ? showDesign_ : active_)
        ShowIcon();
}

void TQxTrayIcon::IconChanged(TObject*) {
    RefreshIcon();
}

void TQxTrayIcon::SetActive(bool Value) {
    if (active_ == Value)
        return;
    active_ = Value;
    // During design, loading or destruction the value is only stored; Loaded shows a stored true
    // later.
    if (Designing() || Loading() || IsDestroying())
        return;
    if (Value)
        ShowIcon();
    else
        HideIcon();
}

void TQxTrayIcon::SetHint(const std::string& Value) {
    if (hint_ == Value)
        return;
    hint_ = Value;
    RefreshIcon();
}

void TQxTrayIcon::SetIcon(TIcon* Value) {
    icon_->Assign(Value);
}

void TQxTrayIcon::SetIcons(TIconList* Value) {
    icons_->Assign(Value);
}

void TQxTrayIcon::SetAnimated(bool Value) {
    // Asking for animation with an empty Icons changes nothing, so Animated reads back false. Each
    // real change restarts at frame 0 and sets the timer before redrawing.
    const bool effective = Value && icons_ != nullptr && icons_->Count() > 0;
    if (effective == animated_)
        return;
    animated_ = effective;
    frame_ = 0;
    UpdateTimer();
    RefreshIcon();
}

void TQxTrayIcon::SetInterval(std::uint16_t Value) {
    if (interval_ == Value)
        return;
    interval_ = Value;
    // Only a running timer is restarted; otherwise the value waits for the next UpdateTimer.
    if (ticking_) {
        // The next tick comes a new interval from now.
        KillTimer(window_, kAnimationTimer);
        ticking_ = false;
        UpdateTimer();
    }
}

// The timer runs exactly while the icon is shown and animated, so no tick
// ever reaches a hidden icon or a component that is going.
void TQxTrayIcon::UpdateTimer() {
    const bool want = animated_ && added_ && window_ != nullptr && !IsDestroying();
    if (want == ticking_)
        return;
    if (want)
        ticking_ = SetTimer(window_, kAnimationTimer, interval_ == 0 ? 1 : interval_, nullptr) != 0;
    else {
        KillTimer(window_, kAnimationTimer);
        ticking_ = false;
    }
}

void TQxTrayIcon::NextFrame() {
    // Ticks that arrive after animation stopped are ignored.
    if (IsDestroying() || !animated_)
        return;
    frame_ = NextFrameIndex(frame_, icons_ != nullptr ? icons_->Count() : 0);
    RefreshIcon();
}

void TQxTrayIcon::SetPopupMenu(TPopupMenuBase* Value) {
    if (popupMenu_ == Value)
        return;
    // The free notification moves from the old menu to the new one.
    if (popupMenu_ != nullptr)
        popupMenu_->RemoveFreeNotification(this);
    popupMenu_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
}

void TQxTrayIcon::SetShowDesign(bool Value) {
    if (!Designing())
        return;
    if (Value)
        ShowIcon();
    else
        HideIcon();
    // Reads back the outcome, so ShowDesign(true) with an empty icon stays false.
    showDesign_ = added_;
}

bool TQxTrayIcon::ShowPopup(int X, int Y) {
    if (Designing() || !active_ || popupMenu_ == nullptr)
        return false;
    // A TPopupMenu with AutoPopup off gives false; any other menu kind is always popped up.
    if (auto* menu = dynamic_cast<TPopupMenu*>(popupMenu_); menu != nullptr && !menu->AutoPopup)
        return false;
    popupMenu_->PopupComponent = this;
    if (!IsDestroying()) {
        TCustomForm* form = Screen != nullptr ? Screen->ActiveForm() : nullptr;
        if (form == nullptr && Application != nullptr)
            form = Application->MainForm();
        if (form != nullptr)
            form->CancelFormModes();
    }
    // The menu closes on a click elsewhere only when its owner is in front.
    TAliveScope alive(AliveSlot());
    // ProcessMessages may run handlers that free this component or clear the menu, hence the check
    // right after it.
    BringWindowToFront(window_, false);
    if (Application != nullptr)
        Application->ProcessMessages();
    if (alive.Dead() || popupMenu_ == nullptr)
        return false;
    // The window is brought to front again after the popup, on return and on exception alike, but
    // only while the component lives.
    try {
        popupMenu_->Popup(X, Y);
    } catch (...) {
        if (!alive.Dead())
            BringWindowToFront(window_, false);
        throw;
    }
    if (!alive.Dead())
        BringWindowToFront(window_, false);
    return true;
}

bool TQxTrayIcon::ClickDefaultItem() {
    if (Designing() || !active_ || popupMenu_ == nullptr)
        return false;
    auto* menu = dynamic_cast<TPopupMenu*>(popupMenu_);
    if (menu == nullptr)
        return false;
    TMenuItem* items = menu->Items();
    // Only top-level items, in order: a disabled default followed by an enabled default clicks the
    // second.
    for (int i = 0; i < items->Count(); ++i) {
        TMenuItem* item = items->Items(i);
        if (item->Default() && item->Enabled()) {
            item->Click();
            return true;
        }
    }
    return false;
}

void TQxTrayIcon::Click(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The popup pumps messages; one of them may free this component.
    TAliveScope alive(AliveSlot());
    // With no menu shown (none set, inactive, AutoPopup off) a right click still reaches OnClick.
    if (Button == mbRight && ShowPopup(X, Y))
        return;
    if (alive.Dead())
        return;
    if (OnClick)
        OnClick(this, Button, Shift, X, Y);
}

void TQxTrayIcon::DblClick() {
    // OnDblClick fires only when no default item was clicked.
    if (!ClickDefaultItem() && OnDblClick)
        OnDblClick(this);
}

void TQxTrayIcon::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseDown)
        OnMouseDown(this, Button, Shift, X, Y);
}

void TQxTrayIcon::MouseMove(TShiftState Shift, int X, int Y) {
    if (OnMouseMove)
        OnMouseMove(this, Shift, X, Y);
}

void TQxTrayIcon::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (OnMouseUp)
        OnMouseUp(this, Button, Shift, X, Y);
}

void TQxTrayIcon::HandleCallback(std::uint32_t mouseMessage) {
    POINT p{};
    // The cursor is read once and every event of this callback gets the same position.
    GetCursorPos(&p);
    const std::vector<TTrayOp> ops = DecodeTrayCallback(mouseMessage, KeyboardShift(), clickFlags_);
    // A handler may free the component (or a nested callback in the menu's
    // loop may): stop as soon as it is gone.
    TAliveScope alive(AliveSlot());
    for (const TTrayOp& op : ops) {
        if (alive.Dead())
            return;
        switch (op.Kind) {
        case TTrayOpKind::SetClickFlag:
        case TTrayOpKind::ClearClickFlag:
            // Flag changes are applied in their place among the events, so a handler sees the
            // flags as of that point.
            ApplyTrayOp(op, clickFlags_);
            break;
        case TTrayOpKind::MouseMove:
            MouseMove(op.Shift, p.x, p.y);
            break;
        case TTrayOpKind::MouseDown:
            MouseDown(op.Button, op.Shift, p.x, p.y);
            break;
        case TTrayOpKind::MouseUp:
            MouseUp(op.Button, op.Shift, p.x, p.y);
            break;
        case TTrayOpKind::Click:
            Click(op.Button, op.Shift, p.x, p.y);
            break;
        case TTrayOpKind::DblClick:
            DblClick();
            break;
        }
    }
}

void TQxTrayIcon::NotifyWndProc(TMessage& Message) {
    // The utility window has no control layer: the callback number arrives
    // here untouched, and nothing here trusts it beyond the decoder's table.
    if (Message.Msg == kTrayCallbackMessage && enabled_) {
        TAliveScope alive(AliveSlot());
        try {
            HandleCallback(static_cast<std::uint32_t>(Message.LParam));
        } catch (...) {
            // Once the component is gone the report gets null instead of a freed this.
            ReportException(!alive.Dead() ? this : nullptr);
        }
        Message.Result = 0;
        return;
    }
    if (Message.Msg == WM_TIMER && Message.WParam == kAnimationTimer) {
        try {
            NextFrame();
        } catch (...) {
            ReportException(this);
        }
        return;
    }
    // A failed registration returns 0, which the second test keeps from matching; the broadcast
    // still reaches DefWindowProcA afterwards.
    if (Message.Msg == TaskbarCreatedMessage() && Message.Msg != 0) {
        // The shell restarted and forgot the icon: add it again.
        try {
            if (!Designing() && !Loading() && !IsDestroying() && active_)
                ShowIcon();
        } catch (...) {
            ReportException(this);
        }
    }
    Message.Result = DefWindowProcA(window_, Message.Msg, Message.WParam, Message.LParam);
}
