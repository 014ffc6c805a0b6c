/*
 * Mouse, keyboard and context-menu input on the bar is passed through portable input functions,
 * and Carry applies the effects they return. Those functions share the bar's input_ state and ask
 * a TNavBarInputView, built fresh for each event, about the bar's geometry and enabled items.
 * Carry repaints the rectangles they name, then changes the page, then clicks the button. WndProc
 * also handles the in-place edit notifications and records in popupObject_ the item a context menu
 * was opened over. The scroll buttons are placed from NavScrollButtonPlaces, and their clicks move
 * the active page's top button index.
 */
#include "controls/TkNavBar_win.h"

#include "framework/core/AliveScope.h"

// The bar under the mouse and keyboard: the portable input rules carried out on the window, and
// the scroll buttons kept in step with the active page.

// The input rules' questions, answered by the bar.
class TNavBarInputView : public INavInputView {
public:
    explicit TNavBarInputView(TTkCustomNavBar* bar) : bar_(bar) {}
    // Scans the header rectangles in page order, right and bottom edges excluded; the first header
    // containing the point wins, and -1 means none.
    int PageAt(TPoint p) override {
        for (int i = 0; i < bar_->Pages()->Count(); ++i) {
            const TRect r = bar_->GetPageButtonRect(i);
            if (p.X >= r.Left && p.X < r.Right && p.Y >= r.Top && p.Y < r.Bottom)
                return i;
        }
        return -1;
    }
    int ButtonAt(TPoint p) override { return bar_->ButtonAtPos(p.X, p.Y); }
    TRect HeaderRect(int page) override { return bar_->GetPageButtonRect(page); }
    // The range check makes out-of-range indexes such as -1 answer false instead of indexing the
    // collection.
    bool PageEnabled(int page) override {
        return page >= 0 && page < bar_->Pages()->Count() && bar_->Pages()->Items(page)->Enabled();
    }
    // With no pages there is no active page to index, so every button is disabled.
    bool ButtonEnabled(int button) override {
        if (bar_->Pages()->Count() == 0)
            return false;
        TTkNavBarButtons* buttons = bar_->Pages()->Items(bar_->ActivePageIndex())->Buttons();
        return button >= 0 && button < buttons->Count() && buttons->Items(button)->Enabled();
    }
    TRect FrameRect(int button) override {
        return bar_->GetButtonFrameRect(bar_->ActivePageIndex(), button);
    }
    int ActivePage() override { return bar_->ActivePageIndex(); }
    bool Themed() override { return bar_->Themed(); }

private:
    TTkCustomNavBar* bar_;
};

// Repaints need a window handle and are skipped without one; a negative ChangePage or ClickButton
// means no change and no click.
void TTkCustomNavBar::Carry(const TNavInputEffects& Effects) {
    if (HandleAllocated()) {
        for (const TNavRepaint& r : Effects.Repaint) {
            // An empty or inverted rectangle is skipped, e.g. Left 10 and Right 10.
            if (r.Rect.Right <= r.Rect.Left || r.Rect.Bottom <= r.Rect.Top)
                continue;
            RECT rect{r.Rect.Left, r.Rect.Top, r.Rect.Right, r.Rect.Bottom};
            InvalidateRect(Handle(), &rect, r.Erase ? TRUE : FALSE);
        }
    }
    if (Effects.ChangePage >= 0)
        SetActivePageIndex(Effects.ChangePage);
    if (Effects.ClickButton >= 0)
        DoButtonClick(Effects.ClickButton);
}

// The inherited handling runs before the input rules see the press; the flag tells the rules it
// was a right-button press.
void TTkCustomNavBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTkCustomControl::MouseDown(Button, Shift, X, Y);
    TNavBarInputView view(this);
    Carry(NavMouseDown(input_, view, {X, Y}, Button == mbRight));
}

void TTkCustomNavBar::MouseMove(TShiftState Shift, int X, int Y) {
    TTkCustomControl::MouseMove(Shift, X, Y);
    TNavBarInputView view(this);
    Carry(NavMouseMove(input_, view, {X, Y}));
}

void TTkCustomNavBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTkCustomControl::MouseUp(Button, Shift, X, Y);
    TNavBarInputView view(this);
    Carry(NavMouseUp(input_, view, {X, Y}, Button == mbRight));
}

// The rules run before the inherited handling here, and not at all in the designer.
void TTkCustomNavBar::MouseEnter(TControl* Control) {
    if (!ComponentState().Contains(csDesigning))
        Carry(NavMouseEnter(input_));
    TTkCustomControl::MouseEnter(Control);
}

// The inherited handling runs first; in the designer the rules are not told.
void TTkCustomNavBar::MouseLeave(TControl* Control) {
    TTkCustomControl::MouseLeave(Control);
    if (ComponentState().Contains(csDesigning))
        return;
    TNavBarInputView view(this);
    Carry(NavMouseLeave(input_, view));
}

// Runs only when the bar can take focus, the key fits 1..255 and at least one page exists, so
// ActivePageIndex names a real page. A non-negative choice index either clicks a button of the
// active page or switches page; any other key goes to the inherited handling.
bool TTkCustomNavBar::AcceptsDialogKey(std::uint16_t Key, TShiftState Shift,
                                       const std::string& Text) {
    if (CanFocus() && Key > 0 && Key < 256 && pages_->Count() > 0) {
        TTkNavBarPage* active = pages_->Items(ActivePageIndex());
        std::vector<TNavAccelItem> buttons;
        for (int i = 0; i < active->Buttons()->Count(); ++i)
            buttons.push_back(
                {active->Buttons()->Items(i)->Caption(), active->Buttons()->Items(i)->Enabled()});
        std::vector<TNavAccelItem> pages;
        for (int i = 0; i < pages_->Count(); ++i)
            pages.push_back({pages_->Items(i)->Caption(), pages_->Items(i)->Enabled()});
        const TNavAccelChoice choice =
            NavAccelerator(static_cast<char>(Key), active->Enabled(), buttons, pages);
        if (choice.Index >= 0) {
            if (choice.Button)
                DoButtonClick(choice.Index);
            else
                SetActivePageIndex(choice.Index);
            return true;
        }
    }
    return TTkCustomControl::AcceptsDialogKey(Key, Shift, Text);
}

// The edit notifications are answered here and not passed on. A cancel needs nothing from the bar,
// and an accept takes the edited item from lParam.
void TTkCustomNavBar::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BAREDITSTART:
        StartEdit(reinterpret_cast<TObject*>(Message.WParam), Message.LParam);
        return;
    case CM_BAREDITACCEPT:
        EditAccepted(reinterpret_cast<TObject*>(Message.LParam));
        return;
    case CM_BAREDITCANCEL:
        return;
    default:
        break;
    }
    if (Message.Msg == WM_CONTEXTMENU && HandleAllocated()) {
        // With no position the menu belongs to the bar itself.
        popupObject_ = this;
        const auto raw = static_cast<std::uint32_t>(Message.LParam);
        // 0xFFFFFFFF is the Win32 value of a menu opened from the keyboard, which has no position.
        if (raw != 0xFFFFFFFFu) {
            // The signed casts keep negative screen coordinates on monitors left of or above the
            // primary one.
            POINT at{static_cast<short>(LOWORD(raw)), static_cast<short>(HIWORD(raw))};
            ::ScreenToClient(Handle(), &at);
            TNavBarInputView view(this);
            const int page = view.PageAt({at.x, at.y});
            // A header hit takes precedence; buttons are looked up only outside every header.
            const int button = page < 0 ? ButtonAtPos(at.x, at.y) : -1;
            if (page >= 0)
                popupObject_ = pages_->Items(page);
            else if (button >= 0)
                popupObject_ = pages_->Items(ActivePageIndex())->Buttons()->Items(button);
        }
    }
    // Passed on in every case, so the popup still appears with popupObject_ already set.
    TTkCustomControl::WndProc(Message);
}

// Does nothing until both scroll buttons exist. With no pages, zero and empty values are passed in
// place of the active page's.
void TTkCustomNavBar::UpdateScrollButtons() {
    if (upButton_ == nullptr || downButton_ == nullptr)
        return;
    const int count = pages_->Count();
    const int active = ActivePageIndex();
    const bool valid = count > 0;
    TTkNavBarPage* page = valid ? pages_->Items(active) : nullptr;
    const TRect client = ClientRect();
    const TNavScrollButtons places = NavScrollButtonPlaces(
        valid, page != nullptr && page->Enabled(), count,
        page != nullptr ? page->Buttons()->Count() : 0,
        page != nullptr ? page->TopButtonIndex() : 0, valid ? GetPageRect(active) : TRect{},
        valid ? GetButtonHeight(active) : 0, client.Right - client.Left);
    const bool designing = ComponentState().Contains(csDesigning);
    // Bounds, visibility and enabled state are written only when they differ. In the designer a
    // hidden button is moved to Top -1000, once. A button is enabled only while visible and
    // places.Enabled holds.
    auto place = [&](TTkThemedTopBottomButton* button, bool visible, const TRect& r) {
        if (visible) {
            if (button->BoundsRect() != r)
                button->SetBounds(r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
        } else if (designing && button->Top() != -1000) {
            button->SetBounds(button->Left(), -1000, button->Width(), button->Height());
        }
        if (button->Visible() != visible)
            button->SetVisible(visible);
        const bool enabled = visible && places.Enabled;
        if (button->Enabled() != enabled)
            button->SetEnabled(enabled);
    };
    place(upButton_, places.UpVisible, places.Up);
    place(downButton_, places.DownVisible, places.Down);
}

// Ignored while the button is hidden or there are no pages; stops at 0.
void TTkCustomNavBar::ScrollUpClick(TObject*) {
    if (!upButton_->Visible() || pages_->Count() == 0)
        return;
    TTkNavBarPage* page = pages_->Items(ActivePageIndex());
    if (page->TopButtonIndex() > 0)
        page->SetTopButtonIndex(page->TopButtonIndex() - 1);
}

// SetTopButtonIndex drops indexes past the last button, so with 5 buttons a top index of 4 stays
// at 4.
void TTkCustomNavBar::ScrollDownClick(TObject*) {
    if (!downButton_->Visible() || pages_->Count() == 0)
        return;
    TTkNavBarPage* page = pages_->Items(ActivePageIndex());
    page->SetTopButtonIndex(page->TopButtonIndex() + 1);
}
