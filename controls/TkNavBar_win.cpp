/*
 * Holds the nav bar's state and behaviour around its painting: construction of its scroll buttons,
 * caption editor, pages and image-list links, property setters, event dispatch and layout queries.
 * The setters change a field and then invalidate or recreate the window, so painting reads the new
 * state on the next pass. Image lists are watched in two ways: change links trigger
 * ImageListChanged and free notifications clear the fields. Layout is delegated to the Nav*
 * geometry functions, fed with snapshots of the bar and the active page built here. Handlers that
 * may free the bar are wrapped in an alive scope, and work stops when it reports the bar dead.
 */
#include "controls/TkNavBar_win.h"

#include "controls/TkThemes_win.h"
#include "controls/TkUtils_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/AliveScope.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Font_win.h"

// ---------------------------------------------------------------------------------------------
// The bar

TTkCustomNavBar::TTkCustomNavBar(TComponent* AOwner) : TTkCustomControl(AOwner) {
    DoubleBuffered = true;
    ControlStyle.Exclude(csAcceptsControls);
    ControlStyle.Include(csOpaque);
    AddThemeStyleFlags(this, 0x20000);
    // Makes the up and then the down scroll button, hidden until needed; at design time they are
    // parked 1000 pixels above the client.
    for (bool up : {true, false}) {
        auto* button = new TTkThemedTopBottomButton(this);
        button->IsUp = up;
        button->SetVisible(false);
        button->ControlStyle.Include(csOpaque);
        TBitmap glyph;
        try {
            glyph.LoadFromResourceName(GetModuleHandleA(nullptr),
                                       up ? "TkCustomNavBarUPARROW" : "TkCustomNavBarDOWNARROW");
            button->SetGlyph(&glyph);
        } catch (const std::exception&) {
            // A program without the bar's resources gets arrowless scroll buttons.
        }
        button->OnClick = up ? TNotifyEvent(this, &TTkCustomNavBar::ScrollUpClick)
                             : TNotifyEvent(this, &TTkCustomNavBar::ScrollDownClick);
        button->SetBounds(0, ComponentState().Contains(csDesigning) ? -1000 : 0, 16, 16);
        button->SetParent(this);
        (up ? upButton_ : downButton_) = button;
    }
    // The editor is parked above the visible area until it is needed.
    editor_ = new TTkNavBarEdit(this);
    editor_->SetParent(this);
    editor_->SetBounds(0, -1000, editor_->Width(), editor_->Height());
    pages_ = new TTkNavBarPages(this);
    largeLink_ = new TChangeLink();
    smallLink_ = new TChangeLink();
    pageLink_ = new TChangeLink();
    for (TChangeLink* link : {largeLink_, smallLink_, pageLink_})
        link->OnChange = TNotifyEvent(this, &TTkCustomNavBar::ImageListChanged);
    SetBounds(Left(), Top(), 100, 220);
    SetColor(clBtnShadow);
    // With no pages yet this only returns, because SetActivePageIndex ignores indices out of
    // range.
    SetActivePageIndex(0);
}

TTkCustomNavBar::~TTkCustomNavBar() {
    // Each image list is unhooked from its own change link before that link is freed.
    for (auto [list, link] :
         {std::pair{largeImages_, largeLink_}, std::pair{smallImages_, smallLink_},
          std::pair{pageImages_, pageLink_}}) {
        if (list != nullptr)
            list->UnRegisterChanges(link);
        link->Free();
    }
    pages_->Free();
    // pages_ is cleared so later ColorChanged, FontChanged or Notification calls skip the page
    // loops.
    pages_ = nullptr;
}

void TTkCustomNavBar::SetPages(TTkNavBarPages* Value) {
    pages_->Assign(Value);
}

// Moves the change link and the free notification from the old list to the new one, so a freed
// list is cleared in Notification and edits to the current list reach ImageListChanged.
void TTkCustomNavBar::SetImageList(TCustomImageList*& Field, TChangeLink* Link,
                                   TCustomImageList* Value) {
    if (Field != nullptr) {
        Field->UnRegisterChanges(Link);
        Field->RemoveFreeNotification(this);
    }
    Field = Value;
    if (Value != nullptr) {
        Value->RegisterChanges(Link);
        Value->FreeNotification(this);
    }
    Invalidate();
}

void TTkCustomNavBar::SetLargeImages(TCustomImageList* Value) {
    SetImageList(largeImages_, largeLink_, Value);
}

void TTkCustomNavBar::SetSmallImages(TCustomImageList* Value) {
    SetImageList(smallImages_, smallLink_, Value);
}

void TTkCustomNavBar::SetPageImages(TCustomImageList* Value) {
    SetImageList(pageImages_, pageLink_, Value);
}

void TTkCustomNavBar::SetButtonSize(TTkBarButtonSize Value) {
    buttonSize_ = Value;
    pages_->BeginUpdate();
    try {
        for (int i = 0; i < pages_->Count(); ++i) {
            TTkNavBarPage* page = pages_->Items(i);
            // Switching a parent-sized page off and on again makes it take the new bar size; all
            // the changes fall inside one BeginUpdate/EndUpdate, which runs even on an exception.
            if (page->ParentButtonSize()) {
                page->SetParentButtonSize(false);
                page->SetParentButtonSize(true);
            }
        }
    } catch (...) {
        pages_->EndUpdate();
        throw;
    }
    pages_->EndUpdate();
}

void TTkCustomNavBar::SetPageButtonHeight(int Value) {
    if (pageButtonHeight_ == Value)
        return;
    pageButtonHeight_ = Value;
    Invalidate();
}

// Not const: an index out of range is reset to 0 and stored, so 0 is returned even when there are
// no pages.
int TTkCustomNavBar::ActivePageIndex() {
    if (activePageIndex_ < 0 || activePageIndex_ >= pages_->Count())
        activePageIndex_ = 0;
    return activePageIndex_;
}

void TTkCustomNavBar::SetActivePageIndex(int Value) {
    if (Value < 0 || Value >= pages_->Count())
        return;
    // Hover and press state is cleared on every valid call, even when the page stays the same.
    input_.DownPage = -1;
    input_.HotButton = -1;
    input_.PressedButton = -1;
    input_.HotFrame = {};
    if (Value != activePageIndex_) {
        // OnPageChanging can veto the change, leaving the old page active.
        if (!DoPageChanging(Value))
            return;
        activePageIndex_ = Value;
        TAliveScope alive(AliveSlot());
        DoPageChange(Value);
        // OnPageChange may free the bar, so nothing after it touches members unless the bar is
        // still alive.
        if (alive.Dead())
            return;
    }
    Invalidate();
}

void TTkCustomNavBar::SetThemedBackground(bool Value) {
    if (themedBackground_ == Value)
        return;
    themedBackground_ = Value;
    // A repaint is needed only when themes are on and the control is neither loading nor in the
    // designer.
    if (!ComponentState().Contains(csLoading) && !ComponentState().Contains(csDesigning) &&
        CurrentThemeServices()->ThemesEnabled())
        Invalidate();
}

void TTkCustomNavBar::SetBorderStyle(TFormBorderStyle Value) {
    // Every style other than bsNone counts as bsSingle, and the window is recreated because
    // CreateParams turns the border into window styles.
    if (Value != bsNone)
        Value = bsSingle;
    if (borderStyle_ == Value)
        return;
    borderStyle_ = Value;
    RecreateWnd();
}

void TTkCustomNavBar::CreateParams(TCreateParams& Params) {
    TTkCustomControl::CreateParams(Params);
    if (borderStyle_ == bsSingle) {
        Params.Style |= WS_BORDER;
        // With Ctl3D a client edge replaces the plain border.
        if (Ctl3D) {
            Params.Style &= ~static_cast<DWORD>(WS_BORDER);
            Params.ExStyle |= WS_EX_CLIENTEDGE;
        }
    }
}

void TTkCustomNavBar::Notification(TComponent* AComponent, TOperation Operation) {
    TTkCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove)
        return;
    if (AComponent == largeImages_)
        SetLargeImages(nullptr);
    if (AComponent == smallImages_)
        SetSmallImages(nullptr);
    if (AComponent == pageImages_)
        SetPageImages(nullptr);
    // A freed action is detached from every button on every page, except while the bar itself is
    // being destroyed or its pages are gone.
    if (dynamic_cast<TBasicAction*>(AComponent) != nullptr &&
        !ComponentState().Contains(csDestroying) && pages_ != nullptr) {
        for (int i = 0; i < pages_->Count(); ++i) {
            TTkNavBarButtons* buttons = pages_->Items(i)->Buttons();
            for (int b = 0; b < buttons->Count(); ++b)
                if (buttons->Items(b)->Action() == AComponent)
                    buttons->Items(b)->SetAction(nullptr);
        }
    }
}

void TTkCustomNavBar::Loaded() {
    // Action links are refreshed before the base Loaded runs, and the loading flag read here is
    // passed on to each button's ActionChange.
    RefreshActionLinks();
    TTkCustomControl::Loaded();
}

void TTkCustomNavBar::RefreshActionLinks() {
    const bool loading = ComponentState().Contains(csLoading);
    for (int i = 0; i < pages_->Count(); ++i) {
        TTkNavBarButtons* buttons = pages_->Items(i)->Buttons();
        for (int b = 0; b < buttons->Count(); ++b) {
            TTkNavBarButton* button = buttons->Items(b);
            if (button->Action() != nullptr)
                button->ActionChange(button->Action(), loading);
        }
    }
}

// Reports the erase as done, so no separate background fill runs before Paint.
bool TTkCustomNavBar::EraseBackground(TCanvas*, LPARAM) {
    return true;
}

void TTkCustomNavBar::ColorChanged() {
    TTkCustomControl::ColorChanged();
    // Colour and font changes can arrive while pages_ is null, during construction or destruction.
    if (pages_ == nullptr)
        return;
    for (int i = 0; i < pages_->Count(); ++i) {
        TTkNavBarPage* page = pages_->Items(i);
        if (page->ParentColor())
            page->TakeBarColor(Color());
    }
}

void TTkCustomNavBar::FontChanged() {
    TTkCustomControl::FontChanged();
    if (pages_ == nullptr)
        return;
    for (int i = 0; i < pages_->Count(); ++i) {
        TTkNavBarPage* page = pages_->Items(i);
        if (page->ParentFont())
            page->TakeBarFont(Font());
    }
}

void TTkCustomNavBar::ButtonGoing(int PageIndex, int ButtonIndex) {
    if (ComponentState().Contains(csDestroying))
        return;
    // Hot and pressed indices refer to the active page only, so a button leaving another page
    // leaves them alone.
    if (PageIndex == ActivePageIndex()) {
        if (input_.HotButton == ButtonIndex)
            input_.HotButton = -1;
        if (input_.PressedButton == ButtonIndex)
            input_.PressedButton = -1;
    }
    Invalidate();
}

// ---------------------------------------------------------------------------------------------
// Events

bool TTkCustomNavBar::DoPageChanging(int Index) {
    // With no handler, or a negative index, the change is always allowed.
    bool allow = true;
    if (Index >= 0 && OnPageChanging)
        OnPageChanging(this, Index, allow);
    return allow;
}

void TTkCustomNavBar::DoPageChange(int Index) {
    if (Index >= 0 && OnPageChange)
        OnPageChange(this, Index);
}

void TTkCustomNavBar::DoButtonClick(int Index) {
    if (Index < 0 || pages_->Count() == 0)
        return;
    TTkNavBarButtons* buttons = pages_->Items(ActivePageIndex())->Buttons();
    if (Index >= buttons->Count())
        return;
    TTkNavBarButton* button = buttons->Items(Index);
    // AutoToggle flips Down before the button's Click, so handlers see the new state.
    if (button->AutoToggle)
        button->SetDown(!button->Down());
    TAliveScope alive(AliveSlot());
    button->Click();
    // Click may free the bar; OnButtonClick fires only if the bar is still alive.
    if (alive.Dead())
        return;
    if (OnButtonClick)
        OnButtonClick(this, Index);
}

bool TTkCustomNavBar::DoCustomDraw(const TRect& ARect, TTkNavBarCustomDrawStage AStage, int AIndex,
                                   bool ADown, bool AInside) {
    // Returns whether default drawing should go on: true with no handler, or when the handler
    // leaves it set.
    bool defaultDraw = true;
    // The paint goes on over its later parts after a handler freed the bar: no more of them.
    if (OnCustomDraw && !Going())
        OnCustomDraw(this, Canvas(), ARect, AStage, AIndex, ADown, AInside, defaultDraw);
    return defaultDraw;
}

// ---------------------------------------------------------------------------------------------
// Layout

TNavBarGeometry TTkCustomNavBar::BarGeometry() {
    const TRect client = ClientRect();
    TNavBarGeometry bar;
    bar.ClientWidth = client.Right - client.Left;
    bar.ClientHeight = client.Bottom - client.Top;
    bar.PageButtonHeight = pageButtonHeight_;
    bar.PageCount = pages_->Count();
    bar.ActivePage = ActivePageIndex();
    return bar;
}

TNavPageGeometry TTkCustomNavBar::PageGeometry(int Index) {
    TTkNavBarPage* page = pages_->Items(Index);
    TNavPageGeometry g;
    g.Size = page->ButtonSize();
    // The image size comes from the list matching the page's button size; with no list the size
    // fields keep their defaults.
    TCustomImageList* images = g.Size == olbsLarge ? largeImages_ : smallImages_;
    g.HasImages = images != nullptr;
    if (images != nullptr) {
        g.ImageWidth = images->Width();
        g.ImageHeight = images->Height();
    }
    g.FontHeight = page->Font()->Height();
    g.TopButtonIndex = page->TopButtonIndex();
    g.ButtonCount = page->Buttons()->Count();
    return g;
}

int TTkCustomNavBar::TextHeight() {
    // Measured with the bar's font, not any page font.
    return measure_.LineHeight(Font());
}

int TTkCustomNavBar::CaptionWidth(int PageIndex, int ButtonIndex) {
    TTkNavBarPage* page = pages_->Items(PageIndex);
    if (ButtonIndex < 0 || ButtonIndex >= page->Buttons()->Count())
        return 0;
    return measure_.Width(page->Font(), page->Buttons()->Items(ButtonIndex)->Caption());
}

TRect TTkCustomNavBar::GetPageButtonRect(int Index) {
    return NavPageButtonRect(BarGeometry(), Index);
}

TRect TTkCustomNavBar::GetPageRect(int Index) {
    return NavPageRect(BarGeometry(), Index);
}

int TTkCustomNavBar::GetButtonHeight(int PageIndex) {
    const bool valid = PageIndex >= 0 && PageIndex < pages_->Count();
    // An invalid page index still gets a height, computed from an empty page geometry.
    return NavButtonHeight(valid, valid ? PageGeometry(PageIndex) : TNavPageGeometry{},
                           TextHeight());
}

TRect TTkCustomNavBar::GetButtonRect(int PageIndex, int Index) {
    // An invalid page index gives an empty rect, so callers draw nothing there.
    if (PageIndex < 0 || PageIndex >= pages_->Count())
        return {};
    return NavButtonRect(BarGeometry(), PageIndex, PageGeometry(PageIndex), TextHeight(), Index,
                         CaptionWidth(PageIndex, Index));
}

TRect TTkCustomNavBar::GetButtonFrameRect(int PageIndex, int Index) {
    if (PageIndex < 0 || PageIndex >= pages_->Count())
        return {};
    return NavButtonFrameRect(BarGeometry(), PageIndex, PageGeometry(PageIndex), TextHeight(),
                              Index);
}

TRect TTkCustomNavBar::GetButtonTextRect(int PageIndex, int Index) {
    if (PageIndex < 0 || PageIndex >= pages_->Count())
        return {};
    return NavButtonTextRect(BarGeometry(), PageIndex, PageGeometry(PageIndex), TextHeight(), Index,
                             CaptionWidth(PageIndex, Index));
}

int TTkCustomNavBar::ButtonAtPos(int X, int Y) {
    if (pages_->Count() == 0)
        return -1;
    const int active = ActivePageIndex();
    // Hit-testing uses only the active page, with the caption width of its first button.
    return NavButtonAtPos(BarGeometry(), PageGeometry(active), TextHeight(), {X, Y},
                          CaptionWidth(active, 0));
}
