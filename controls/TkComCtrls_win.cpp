/*
 * Lets several page controls share one tab painter and adds tab-level behaviour to the page
 * control. A painter keeps a list of its clients and each client holds its painter. Both sides
 * register free notifications, so either one can be freed first without the other keeping a freed
 * pointer. With a painter set, the control is owner-drawn and DrawTab hands each tab to the
 * painter; without one, tabs use the base drawing. The window procedure handles Ctrl+Tab, the
 * page-area query and mouse presses on tabs, and HintShow picks a hint for the tab under the
 * cursor.
 */
#include "controls/TkComCtrls_win.h"

#include <commctrl.h>

#include <algorithm>

#include "framework/core/SysUtils.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/HintWindow_win.h"

// --- the painter ---

TTkTabControlPainter::~TTkTabControlPainter() = default;

// SetTabPainter(nullptr) ends in UnRegisterChange, which erases that client, so the list shrinks
// by one on each pass. The base BeforeDestruction runs only once no client still points at this
// painter.
void TTkTabControlPainter::BeforeDestruction() {
    // The last registered first, as each one leaves the list.
    while (!clients_.empty())
        clients_.back()->SetTabPainter(nullptr);
    TTkComponent::BeforeDestruction();
}

// This version draws nothing, so tabs drawn through it stay blank.
void TTkTabControlPainter::DrawTab(TTkPageControl*, TCanvas*, TCustomImageList*, int,
                                   const std::string&, const TRect&, bool, bool) {}

// Repaints every registered control so that its tabs are drawn again through the painter.
void TTkTabControlPainter::Change() {
    for (TTkPageControl* c : clients_)
        c->Invalidate();
}

void TTkTabControlPainter::RegisterChange(TTkPageControl* Control) {
    // A second registration of the same control is ignored, so one UnRegisterChange always removes
    // it. The free notification lets Notification drop a control that is freed without
    // unregistering.
    if (std::find(clients_.begin(), clients_.end(), Control) != clients_.end())
        return;
    clients_.push_back(Control);
    Control->FreeNotification(this);
    Control->Invalidate();
}

void TTkTabControlPainter::UnRegisterChange(TTkPageControl* Control) {
    std::erase(clients_, Control);
    // The control is erased whether or not it was listed. A control in csDestroying is not asked
    // to repaint.
    if (!Control->ComponentState().Contains(csDestroying))
        Control->Invalidate();
}

void TTkTabControlPainter::Notification(TComponent* AComponent, TOperation Operation) {
    TTkComponent::Notification(AComponent, Operation);
    // Any client that is the removed component is dropped, so Change never reaches a freed
    // control.
    if (Operation == opRemove)
        std::erase_if(clients_,
                      [&](TTkPageControl* c) { return static_cast<TComponent*>(c) == AComponent; });
}

// --- the page control ---

TTkPageControl::TTkPageControl(TComponent* AOwner) : TTkExPageControl(AOwner) {}

void TTkPageControl::SetTabPainter(TTkTabControlPainter* Value) {
    if (Value == tabPainter_)
        return;
    // The old painter forgets this control, and the free notification on it is removed, before the
    // new painter is taken. Registering both ways means a freed painter clears tabPainter_ through
    // Notification.
    if (tabPainter_ != nullptr) {
        tabPainter_->UnRegisterChange(this);
        tabPainter_->RemoveFreeNotification(this);
    }
    tabPainter_ = Value;
    if (Value != nullptr) {
        Value->FreeNotification(this);
        Value->RegisterChange(this);
    }
    // Owner-draw follows whether a painter is set, except while this control is being destroyed.
    if (!ComponentState().Contains(csDestroying))
        SetOwnerDraw(Value != nullptr);
    Invalidate();
}

void TTkPageControl::Notification(TComponent* AComponent, TOperation Operation) {
    TTkExPageControl::Notification(AComponent, Operation);
    // The painter is gone: the pointer is cleared without calling into it, and tabs return to
    // normal drawing unless the control itself is being destroyed.
    if (Operation == opRemove && AComponent == tabPainter_) {
        tabPainter_ = nullptr;
        if (!ComponentState().Contains(csDestroying))
            SetOwnerDraw(false);
    }
}

void TTkPageControl::DrawTab(TCanvas* Canvas, int TabIndex, const TRect& Rect, bool Active) {
    if (tabPainter_ == nullptr) {
        TTkExPageControl::DrawTab(Canvas, TabIndex, Rect, Active);
        return;
    }
    // PageIndexOfTab maps the tab index to a page index using PageStates. A negative result means
    // the tab has no page, and then nothing is drawn.
    const int page = PageIndexOfTab(PageStates(), TabIndex);
    if (page < 0)
        return;
    TTabSheet* sheet = Pages(page);
    tabPainter_->DrawTab(this, Canvas, Images(), sheet->ImageIndex, sheet->Text(), Rect, Active,
                         sheet->Enabled());
}

bool TTkPageControl::HintShow(THintInfo& HintInfo) {
    if (TTkExPageControl::HintShow(HintInfo))
        return true; // settled: no hint
    // A tab hint is possible only with a non-default HintSource, a hint aimed at this control and
    // an existing window. Otherwise the framework's hint stands.
    if (HintSource == hsDefault || HintInfo.HintControl != this || !HandleAllocated())
        return false;
    bool onItem = false;
    const int page = PageAt(POINT{HintInfo.CursorPos.X, HintInfo.CursorPos.Y}, onItem);
    const std::string mainHint = GetShortHint(Hint());
    const std::string pageHint = page >= 0 ? GetShortHint(Pages(page)->Hint()) : std::string();
    // ChooseTabHint picks the control's own hint, the page's hint, or leaves HintInfo as the
    // framework set it, from HintSource, the two hint texts and whether the cursor is over a page.
    switch (ChooseTabHint(HintSource, mainHint, page >= 0, pageHint)) {
    case TTabHint::Main:
        HintInfo.HintStr = mainHint;
        break;
    case TTabHint::Page: {
        HintInfo.HintStr = pageHint;
        RECT r{};
        // For a page hint, CursorRect is narrowed to that tab's rectangle, so moving onto another
        // tab asks for the hint again.
        SendMessageA(Handle(), TCM_GETITEMRECT, static_cast<WPARAM>(Pages(page)->TabIndex()),
                     reinterpret_cast<LPARAM>(&r));
        HintInfo.CursorRect = Rect(r.left, r.top, r.right, r.bottom);
        break;
    }
    case TTabHint::Framework:
        break;
    }
    return false;
}

void TTkPageControl::SetClientBorderWidth(int Value) {
    if (Value == clientBorderWidth_)
        return;
    // A new width recreates the window so that TCM_ADJUSTRECT is answered with it, then the pages
    // are realigned.
    clientBorderWidth_ = Value;
    RecreateWnd();
    Realign();
}

void TTkPageControl::SetHideAllTabs(bool Value) {
    hideAllTabs_ = Value;
    ApplyHideAllTabs();
}

void TTkPageControl::Loaded() {
    TTkExPageControl::Loaded();
    // ApplyHideAllTabs does nothing without a handle, so it runs again after loading and after
    // each new window.
    ApplyHideAllTabs();
}

void TTkPageControl::CreateWnd() {
    TTkExPageControl::CreateWnd();
    ApplyHideAllTabs();
}

void TTkPageControl::ApplyHideAllTabs() {
    // Nothing happens at design time or without a window. Changing tab visibility can move the
    // active page, so the active page is saved and set back afterwards. With all tabs hidden, the
    // active page also leaves the tab order.
    if (ComponentState().Contains(csDesigning) || !HandleAllocated())
        return;
    TTabSheet* active = ActivePage();
    for (int i = 0; i < PageCount(); ++i)
        Pages(i)->SetTabVisible(Pages(i)->TabVisible() && !hideAllTabs_);
    SetActivePage(active);
    if (hideAllTabs_ && active != nullptr)
        active->SetTabStop(false);
}

bool TTkPageControl::CanChange() {
    const bool allowed = TTkExPageControl::CanChange();
    // Runs only when the base allows the change and ReduceMemoryUse is on.
    if (allowed && ReduceMemoryUse) {
        // The page left gives up its window; it gets a new one when it is shown again.
        if (TTabSheet* left = ActivePage(); left != nullptr && left->HandleAllocated())
            left->DestroyHandle();
    }
    return allowed;
}

int TTkPageControl::PageAt(POINT at, bool& onItem) {
    // Hit-tests the tab strip at a client point. onItem is true only over a tab's icon or label,
    // and the result is a page index, negative when no page is there.
    TCHITTESTINFO hit{};
    hit.pt = at;
    const int tab =
        static_cast<int>(SendMessageA(Handle(), TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    onItem = (hit.flags & (TCHT_ONITEMICON | TCHT_ONITEMLABEL)) != 0;
    return PageIndexOfTab(PageStates(), tab);
}

bool TTkPageControl::GlobalTab(TMessage& Message) {
    // Acts only on Tab with Ctrl down when HandleGlobalTab is on. A negative GetKeyState means the
    // key is down, and Shift steps backward. A form with KeyPreview keeps the key.
    if (!HandleGlobalTab || Message.WParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0)
        return false;
    if (TCustomForm* form = GetParentForm(); form != nullptr && form->KeyPreview)
        return false;
    const int target = GlobalTabTarget(PageStates(), ActivePageIndex(), GetKeyState(VK_SHIFT) < 0);
    if (target < 0)
        return false; // nothing to go to: the key is the framework's
    // The key is consumed even when CanChange refuses; Result 0 marks that no page was shown, and
    // Result 1 marks that a page was shown.
    if (!CanChange()) {
        Message.Result = 0;
        return true;
    }
    ShowPage(Pages(target));
    Change();
    Message.Result = 1;
    return true;
}

void TTkPageControl::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_DIALOGKEY:
        if (GlobalTab(Message))
            return;
        break;
    case TCM_ADJUSTRECT:
        TTkExPageControl::WndProc(Message);
        // Only the display-to-page query (WParam 0) is reshaped, and only for a border width other
        // than 4. PageAreaForBorder rebuilds the base result from the width.
        if (Message.WParam == 0 && Message.LParam != 0 && clientBorderWidth_ != 4) {
            auto* r = reinterpret_cast<RECT*>(Message.LParam);
            const TRect area =
                PageAreaForBorder(Rect(r->left, r->top, r->right, r->bottom), clientBorderWidth_);
            *r = RECT{area.Left, area.Top, area.Right, area.Bottom};
        }
        return;
    case WM_LBUTTONDOWN:
        // At run time, a press on the icon or label of a disabled page's tab is swallowed so that
        // the tab is not chosen.
        if (!ComponentState().Contains(csDesigning)) {
            bool onItem = false;
            // The coordinates are cast to short so that negative positions keep their sign.
            const int page = PageAt(POINT{static_cast<short>(LOWORD(Message.LParam)),
                                          static_cast<short>(HIWORD(Message.LParam))},
                                    onItem);
            if (page >= 0 && onItem && !Pages(page)->Enabled()) {
                Message.Result = 0; // a disabled page is not chosen
                return;
            }
        }
        break;
    case WM_RBUTTONDOWN:
        if (RightClickSelect) {
            bool onItem = false;
            const int page = PageAt(POINT{static_cast<short>(LOWORD(Message.LParam)),
                                          static_cast<short>(HIWORD(Message.LParam))},
                                    onItem);
            // A right press selects a tab only when it differs from the active page and CanChange
            // allows it.
            if (page >= 0 && page != ActivePageIndex() && CanChange()) {
                // ShowPage and Change can run handlers that free this control; after each one the
                // scope is checked, and a freed control is not touched again.
                TAliveScope alive(AliveSlot());
                ShowPage(Pages(page));
                if (alive.Dead())
                    return;
                Change();
                if (alive.Dead())
                    return;
            }
        }
        break;
    default:
        break;
    }
    // Every message not consumed above reaches the base, including the right press after
    // selection.
    TTkExPageControl::WndProc(Message);
}
