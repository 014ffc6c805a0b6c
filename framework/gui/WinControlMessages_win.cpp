// The windowed control's message dispatch: its window procedure and the default handling of
// the framework's own messages.
#include "framework/gui/WinControl_win.h"

#include <vector>

#include "framework/graphics/GdiUtils_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/MessageRules.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Screen_win.h"
#include "framework/gui/WindowPlumbing_win.h"

namespace {

// Wheel messages are left out because their lParam holds screen coordinates, not client ones, so
// they are not routed to a child by position.
bool IsMouseMessage(UINT msg) {
    return msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST && msg != WM_MOUSEWHEEL;
}

} // namespace

// Framework CM_ messages are handled here and never reach the window procedure. Reflected CN_
// messages get only a colour answer. Everything else goes to the window's previous procedure.
void TWinControl::DefaultHandler(TMessage& Message) {
    if (Message.Msg >= CM_BASE && Message.Msg <= CM_PRIVATE_LAST) {
        // A change the children take over from their parent, told to each of them (over a copy
        // of the list: a child may move itself while it answers).
        const auto tellChildren = [this](UINT msg) {
            // The children get zero parameters through WindowProc; CM_SYSCOLORCHANGE and
            // CM_FOCUSCHANGED below instead keep the original parameters through Perform.
            TMessage m{msg, 0, 0, 0};
            // Controls in controls_ whose Parent is no longer this control are skipped.
            for (TControl* c : std::vector<TControl*>(controls_))
                if (c->Parent() == this)
                    c->WindowProc(m);
        };
        switch (Message.Msg) {
        case CM_ENABLEDCHANGED:
            if (handle_ != nullptr) {
                // The window is enabled or disabled to match, in addition to the framework repaint
                // below.
                EnableWindow(handle_, Enabled());
                // A themed border has a disabled look of its own.
                if (ControlStyle.Contains(csNeedsBorderPaint))
                    RedrawWindow(handle_, nullptr, nullptr, RDW_FRAME | RDW_INVALIDATE);
            }
            Invalidate();
            return;
        case CM_VISIBLECHANGED:
            UpdateShowing();
            return;
        case CM_COLORCHANGED:
            Invalidate();
            tellChildren(CM_PARENTCOLORCHANGED);
            return;
        case CM_FONTCHANGED:
            if (handle_ != nullptr)
                SendMessageA(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(Font()->Handle()), 0);
            Invalidate();
            tellChildren(CM_PARENTFONTCHANGED);
            return;
        case CM_SHOWHINTCHANGED:
            tellChildren(CM_PARENTSHOWHINTCHANGED);
            return;
        case CM_SYSCOLORCHANGE:
        case CM_FOCUSCHANGED:
            for (TControl* c : std::vector<TControl*>(controls_))
                if (c->Parent() == this)
                    c->Perform(Message.Msg, Message.WParam, Message.LParam);
            return;
        case CM_DIALOGKEY:
        case CM_DIALOGCHAR:
            // Broadcast stops at the first child that sets a result.
            Broadcast(Message);
            return;
        case CM_ENTER:
            if (OnEnter && !Going())
                OnEnter(this);
            return;
        case CM_EXIT:
            if (OnExit && !Going())
                OnExit(this);
            return;
        case CM_INVALIDATE:
            if (handle_ != nullptr)
                InvalidateRect(handle_, nullptr, !ControlStyle.Contains(csOpaque));
            return;
        case CM_PARENTCOLORCHANGED:
        case CM_PARENTFONTCHANGED:
        case CM_PARENTSHOWHINTCHANGED:
        case CM_HITTEST:
            DefaultNotification(Message);
            return;
        default:
            return;
        }
    }
    if (Message.Msg >= CN_BASE && Message.Msg <= CM_PRIVATE_LAST) {
        // A reflected notification nobody handled.
        const UINT original = Message.Msg - CN_BASE;
        if (original >= WM_CTLCOLORMSGBOX && original <= WM_CTLCOLORSTATIC) {
            HDC dc = reinterpret_cast<HDC>(Message.WParam);
            // For a colour request, the child's background is set to this control's Color, and the
            // returned brush is what the system fills the child's background with.
            SetBkColor(dc, static_cast<COLORREF>(ColorToRGB(Color())));
            Message.Result = reinterpret_cast<LRESULT>(BrushHandle());
        }
        return;
    }
    // Without a window or a recorded previous procedure, Result is left as it was.
    if (handle_ != nullptr && defWndProc_ != nullptr)
        Message.Result =
            CallWindowProcA(defWndProc_, handle_, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case WM_SIZE:
    case WM_MOVE:
        // The default processing runs first, so HandleSize reads the window's new position and
        // size.
        DefaultHandler(Message);
        HandleSize();
        return;
    case WM_COMMAND:
    case WM_NOTIFY:
    case WM_DRAWITEM:
    case WM_MEASUREITEM:
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC: {
        // The sending child is found per message: WM_NOTIFY from its header, WM_DRAWITEM from
        // hwndItem unless it is a menu, and WM_MEASUREITEM from the control ID through GetDlgItem
        // because that structure carries no window. The other messages carry the child in LParam.
        HWND child = nullptr;
        if (Message.Msg == WM_NOTIFY)
            child =
                Message.LParam != 0 ? reinterpret_cast<NMHDR*>(Message.LParam)->hwndFrom : nullptr;
        else if (Message.Msg == WM_DRAWITEM)
            child = reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->CtlType != ODT_MENU
                        ? reinterpret_cast<DRAWITEMSTRUCT*>(Message.LParam)->hwndItem
                        : nullptr;
        else if (Message.Msg == WM_MEASUREITEM)
            child =
                reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)->CtlType != ODT_MENU
                    ? GetDlgItem(handle_,
                                 static_cast<int>(
                                     reinterpret_cast<MEASUREITEMSTRUCT*>(Message.LParam)->CtlID))
                    : nullptr;
        else
            child = reinterpret_cast<HWND>(Message.LParam);
        // A message that names this window itself, or a window without a library object, is not
        // reflected and falls through to TControl::WndProc.
        TWinControl* target = child != handle_ ? FindControl(child) : nullptr;
        if (target != nullptr) {
            // The child receives the message as CN_BASE plus the original, and its answer becomes
            // this message's result.
            Message.Result = target->Perform(CN_BASE + Message.Msg, Message.WParam, Message.LParam);
            return;
        }
        break;
    }
    case WM_ERASEBKGND:
        // A native class erases its own background, so only framework classes fill it here.
        if (!native_ && EraseBackground(Message))
            return;
        break;
    case WM_PRINTCLIENT: {
        // The DC's state is restored when painting into the caller's DC ends.
        TScopedSaveDC saved(reinterpret_cast<HDC>(Message.WParam));
        if (!native_)
            PaintHandler(Message);
        else
            DefaultHandler(Message);
        return;
    }
    case WM_PAINT:
        if (!native_) {
            PaintHandler(Message);
            return;
        }
        break;
    case WM_NCPAINT:
    case WM_PRINT:
        // The default frame first (scroll bars, the classic edge), then the
        // theme's border over the edge.
        if (ControlStyle.Contains(csNeedsBorderPaint) && ThemeServices()->ThemesEnabled()) {
            // For a themed border, the default frame (scroll bars, classic edge) is painted first
            // and the theme border is drawn over it.
            DefaultHandler(Message);
            PaintThemedBorder(Message);
            return;
        }
        break;
    case WM_SETFOCUS: {
        // The focus's handlers (this control's OnEnter, the last one's OnExit) may free it.
        TAliveScope alive(AliveSlot());
        SetFocusedHere();
        // When the control was freed during the focus notification, nothing of it is touched and
        // the base handler is skipped.
        if (alive.Dead())
            return;
        break;
    }
    case WM_CONTEXTMENU:
        // A window-less child has no window to be asked: the one under the pointer gets the
        // request first, so its own popup menu opens.
        if (static_cast<std::uint32_t>(Message.LParam) != 0xFFFFFFFFu && HandleAllocated()) {
            // The coordinates are cast through short so that positions left of or above the
            // primary monitor stay negative.
            POINT at{static_cast<short>(LOWORD(Message.LParam)),
                     static_cast<short>(HIWORD(Message.LParam))};
            ::ScreenToClient(handle_, &at);
            // Windowed children are excluded because they get their own WM_CONTEXTMENU from the
            // system.
            TControl* child = ControlAtPos(TPoint{at.x, at.y}, false, false);
            if (child != nullptr && child != this &&
                (child->PopupMenu() != nullptr || child->OnContextPopup) &&
                child->Perform(WM_CONTEXTMENU, Message.WParam, Message.LParam) != 0) {
                Message.Result = 1;
                return;
            }
        }
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoKeyDown(Message))
            return;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(Message))
            return;
        break;
    case WM_CHAR:
        if (DoKeyPress(Message))
            return;
        break;
    case WM_SETTEXT:
        // The default processing sets the window text first. The stored text is then updated
        // through TControl::SetText, not the override, so that no second WM_SETTEXT is sent.
        DefaultHandler(Message);
        if (Message.LParam != 0) {
            std::string value = reinterpret_cast<const char*>(Message.LParam);
            if (value != Text())
                TControl::SetText(value);
        }
        return;
    case WM_SYSCOLORCHANGE:
        // The system colour change is passed to the children as CM_SYSCOLORCHANGE and still goes
        // on to the base handler.
        Perform(CM_SYSCOLORCHANGE);
        break;
    case WM_MOUSELEAVE:
        // The mouse control is cleared only when it is this control or one of its direct children;
        // a control under another window is left alone.
        if (TControl* over = MouseControl();
            over != nullptr && (over == this || over->Parent() == this))
            SetMouseControl(nullptr);
        break;
    case WM_SETCURSOR:
        if (reinterpret_cast<HWND>(Message.WParam) == handle_ &&
            LOWORD(Message.LParam) == HTCLIENT && Screen != nullptr) {
            TCursor cursor = Screen->Cursor();
            if (cursor == crDefault) {
                POINT pt{};
                GetCursorPos(&pt);
                ::ScreenToClient(handle_, &pt);
                TControl* c = ControlAtPos(Point(pt.x, pt.y), false, false);
                cursor = c != nullptr ? c->Cursor() : Cursor();
            }
            if (cursor != crDefault) {
                ::SetCursor(Screen->Cursors(cursor));
                Message.Result = 1;
                return;
            }
        }
        break;
    case WM_CAPTURECHANGED:
        // When capture moves to another window, a window-less child of this control that held the
        // capture lets it go.
        if (TControl* captured = CaptureControl();
            captured != nullptr && captured->Parent() == this &&
            reinterpret_cast<HWND>(Message.LParam) != handle_)
            captured->SetMouseCapture(false);
        break;
    default:
        if (IsMouseMessage(Message.Msg)) {
            const TPoint p = PointFromLParam(static_cast<std::uint32_t>(Message.LParam));
            // A window-less child of this control that holds the capture gets every mouse message.
            // When this window holds the capture itself, no child is looked up and the message
            // stays with this control. Otherwise the child under the point gets it.
            TControl* target = CaptureControl();
            if (target != nullptr && target->Parent() != this)
                target = nullptr;
            if (target == nullptr && GetCapture() != handle_)
                target = ControlAtPos(p, false, false);
            if (Message.Msg == WM_MOUSEMOVE) {
                // The idle check (current cursor position) tracks the mouse
                // in a program; a library has no loop of its own, so there the
                // moves do, with WM_MOUSELEAVE for the way out.
                if (IsLibrary())
                    SetMouseControl(target != nullptr ? target : this);
                // Leave tracking is asked for again on every move, so a WM_MOUSELEAVE arrives when
                // the pointer leaves the window.
                TRACKMOUSEEVENT tme{sizeof(tme), TME_LEAVE, handle_, 0};
                TrackMouseEvent(&tme);
            }
            if (target != nullptr) {
                // The child sees its own coordinates, signed (negative under capture).
                const TPoint local = Point(p.X - target->Left(), p.Y - target->Top());
                const WPARAM wParam = Message.WParam;
                const LPARAM lParam = Message.LParam;
                Message.Result =
                    target->Perform(Message.Msg, wParam, static_cast<LPARAM>(PointToLParam(local)));
                // The release of the right button is what makes the system ask for a context
                // menu; the child has no window to ask, so this window asks for it (the
                // handler may have freed the window).
                if (Message.Msg == WM_RBUTTONUP && Message.Result == 0 && HandleAllocated())
                    DefWindowProcA(handle_, WM_RBUTTONUP, wParam, lParam);
                return;
            }
        }
        break;
    }
    // Every message not answered above goes to the base control's handling.
    TControl::WndProc(Message);
}
