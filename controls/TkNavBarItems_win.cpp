/*
 * Buttons live in a TTkNavBarButtons collection owned by a page, and pages live in a
 * TTkNavBarPages collection owned by the bar. NavBar() walks from item to collection to owner and
 * is nullptr when a link is missing. Button setters invalidate the bar directly. Page setters go
 * through Changed(false) to TTkNavBarPages::Update, which repaints at once, and changes to a
 * page's button collection are reported as changes of that page. Before destruction the items
 * report themselves to the bar through ItemGoing. Pages own their fonts, picture and button
 * collection, and keep flags saying whether they follow the bar's font, colour and button size.
 */
#include "controls/TkNavBarItems_win.h"

#include "controls/TkNavBar_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/Picture_win.h"

// ---------------------------------------------------------------------------------------------
// Buttons

TTkNavBarButton::TTkNavBarButton(TCollection* Collection) : TCollectionItem(Collection) {}

// Runs while the button is still in its collection, so Page() and Index() are still valid; a
// button without a page is reported with page index -1.
void TTkNavBarButton::BeforeDestruction() {
    if (TTkCustomNavBar* bar = NavBar()) {
        bar->ItemGoing(this);
        TTkNavBarPage* page = Page();
        bar->ButtonGoing(page != nullptr ? page->Index() : -1, Index());
    }
    TCollectionItem::BeforeDestruction();
}

// nullptr when the button sits in a collection of another kind.
TTkNavBarPage* TTkNavBarButton::Page() const noexcept {
    auto* buttons = dynamic_cast<TTkNavBarButtons*>(Collection());
    return buttons != nullptr ? buttons->Page() : nullptr;
}

TTkCustomNavBar* TTkNavBarButton::NavBar() const noexcept {
    TTkNavBarPage* page = Page();
    return page != nullptr ? page->NavBar() : nullptr;
}

void TTkNavBarButton::InvalidateBar() const {
    if (TTkCustomNavBar* bar = NavBar())
        bar->Invalidate();
}

void TTkNavBarButton::SetCaption(const std::string& Value) {
    if (caption_ == Value)
        return;
    caption_ = Value;
    InvalidateBar();
}

void TTkNavBarButton::SetImageIndex(int Value) {
    if (imageIndex_ == Value)
        return;
    imageIndex_ = Value;
    InvalidateBar();
}

void TTkNavBarButton::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    InvalidateBar();
}

// Setting true releases every other button of the collection. The false calls on the others skip
// the loop, so the recursion stops after one level; each call that changes a button invalidates
// the bar.
void TTkNavBarButton::SetDown(bool Value) {
    if (down_ == Value)
        return;
    down_ = Value;
    if (Value) {
        if (auto* buttons = dynamic_cast<TTkNavBarButtons*>(Collection())) {
            for (int i = 0; i < buttons->Count(); ++i) {
                TTkNavBarButton* other = buttons->Items(i);
                if (other != this)
                    other->SetDown(false);
            }
        }
    }
    InvalidateBar();
}

void TTkNavBarButton::Click() {
    if (OnClick)
        OnClick(this);
}

// Fields are copied directly and the bar is invalidated once; OnClick and the action are not
// copied.
void TTkNavBarButton::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TTkNavBarButton*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    caption_ = source->caption_;
    imageIndex_ = source->imageIndex_;
    down_ = source->down_;
    AutoToggle = source->AutoToggle;
    Tag = source->Tag;
    enabled_ = source->enabled_;
    InvalidateBar();
}

TActionLink* TTkNavBarButton::NewActionLink() {
    return new TTkNavBarButtonActionLink(this);
}

// When the button is already in a bar, the bar is registered for the action's free notification.
void TTkNavBarButton::SetAction(TBasicAction* Value) {
    actions_.SetAction(Value);
    if (Value != nullptr) {
        if (TTkCustomNavBar* bar = NavBar())
            Value->FreeNotification(bar);
    }
}

// With CheckDefaults, a value is taken only while it is still at its default: empty caption,
// enabled, image -1, no OnClick. Without it, every value is taken.
void TTkNavBarButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    if (!CheckDefaults || caption_.empty())
        SetCaption(action->Caption());
    if (!CheckDefaults || enabled_)
        SetEnabled(action->Enabled());
    if (!CheckDefaults || imageIndex_ == -1)
        SetImageIndex(action->ImageIndex());
    if (!CheckDefaults || !OnClick)
        OnClick = action->OnExecute;
}

// A property follows the action only while the button shows the action's value; e.g. a button
// whose caption was set to "Mail" while the action said "Open" no longer follows caption changes.
bool TTkNavBarButtonActionLink::IsCaptionLinked() {
    return TActionLink::IsCaptionLinked() && button_->Caption() == CustomAction()->Caption();
}

bool TTkNavBarButtonActionLink::IsEnabledLinked() {
    return TActionLink::IsEnabledLinked() && button_->Enabled() == CustomAction()->Enabled();
}

bool TTkNavBarButtonActionLink::IsImageIndexLinked() {
    return TActionLink::IsImageIndexLinked() &&
           button_->ImageIndex() == CustomAction()->ImageIndex();
}

bool TTkNavBarButtonActionLink::IsOnExecuteLinked() {
    return Action() != nullptr && button_->OnClick == Action()->OnExecute;
}

void TTkNavBarButtonActionLink::SetCaption(const std::string& Value) {
    if (IsCaptionLinked())
        button_->SetCaption(Value);
}

void TTkNavBarButtonActionLink::SetEnabled(bool Value) {
    if (IsEnabledLinked())
        button_->SetEnabled(Value);
}

void TTkNavBarButtonActionLink::SetImageIndex(int Value) {
    if (IsImageIndexLinked())
        button_->SetImageIndex(Value);
}

void TTkNavBarButtonActionLink::SetOnExecute(TNotifyEvent Value) {
    if (IsOnExecuteLinked())
        button_->OnClick = Value;
}

// An empty caption falls back to the inherited display name.
std::string TTkNavBarButton::GetDisplayName() const {
    return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_;
}

TTkNavBarButtons::TTkNavBarButtons(TTkNavBarPage* APage)
    : TOwnedCollection(APage, TCollectionItemClass::Of<TTkNavBarButton>()), page_(APage) {}

void TTkNavBarButtons::Update(TCollectionItem*) {
    if (page_ != nullptr)
        page_->Changed(false);
}

// ---------------------------------------------------------------------------------------------
// Pages

TTkNavBarPage::TTkNavBarPage(TCollection* Collection) : TCollectionItem(Collection) {
    // The page owns these four objects; the destructor frees them.
    font_ = new TFont();
    downFont_ = new TFont();
    picture_ = new TPicture();
    buttons_ = new TTkNavBarButtons(this);
    // The fields are set directly: through the writers the colour would stop following the
    // bar at once and every step would report a change of a page still being made.
    if (TTkCustomNavBar* bar = NavBar()) {
        // Only a page created inside a bar starts from the bar's button size and font.
        buttonSize_ = bar->ButtonSize();
        font_->Assign(bar->Font());
    }
    // The down font is copied before the normal font's colour is changed, so the down font keeps
    // the bar's colour.
    downFont_->Assign(font_);
    font_->SetColor(static_cast<TColor>(0xFFFFFF));
    // The handlers are hooked last, so none of the setup above reports a change.
    font_->OnChange = TNotifyEvent(this, &TTkNavBarPage::FontContentsChanged);
    downFont_->OnChange = TNotifyEvent(this, &TTkNavBarPage::DownFontChanged);
    picture_->OnChange = TNotifyEvent(this, &TTkNavBarPage::PictureChanged);
}

TTkNavBarPage::~TTkNavBarPage() {
    buttons_->Free();
    delete picture_;
    delete downFont_;
    delete font_;
}

// The buttons are reported too, because they go with the page and the editor or popup may hold one
// of them.
void TTkNavBarPage::BeforeDestruction() {
    if (TTkCustomNavBar* bar = NavBar()) {
        bar->ItemGoing(this);
        for (int i = 0; i < buttons_->Count(); ++i)
            bar->ItemGoing(buttons_->Items(i));
    }
    TCollectionItem::BeforeDestruction();
}

TTkCustomNavBar* TTkNavBarPage::NavBar() const noexcept {
    auto* pages = dynamic_cast<TTkNavBarPages*>(Collection());
    return pages != nullptr ? pages->NavBar() : nullptr;
}

std::string TTkNavBarPage::GetDisplayName() const {
    return caption_.empty() ? TCollectionItem::GetDisplayName() : caption_;
}

void TTkNavBarPage::SetAlignment(TAlignment Value) {
    if (alignment_ == Value)
        return;
    alignment_ = Value;
    Changed(false);
}

void TTkNavBarPage::SetButtons(TTkNavBarButtons* Value) {
    buttons_->Assign(Value);
    Changed(false);
}

// While the bar is reading its form, ParentButtonSize is left as loaded.
void TTkNavBarPage::SetButtonSize(TTkBarButtonSize Value) {
    if (buttonSize_ == Value)
        return;
    buttonSize_ = Value;
    TTkCustomNavBar* bar = NavBar();
    if (bar == nullptr || !bar->ComponentState().Contains(csReading))
        parentButtonSize_ = false;
    Changed(false);
}

void TTkNavBarPage::SetCaption(const std::string& Value) {
    if (caption_ == Value)
        return;
    caption_ = Value;
    Changed(false);
}

void TTkNavBarPage::SetColor(TColor Value) {
    if (color_ == Value)
        return;
    color_ = Value;
    parentColor_ = false;
    Changed(false);
}

void TTkNavBarPage::SetDownFont(TFont* Value) {
    if (Value != downFont_)
        downFont_->Assign(Value);
}

void TTkNavBarPage::SetImageIndex(int Value) {
    if (imageIndex_ == Value)
        return;
    imageIndex_ = Value;
    Changed(false);
}

void TTkNavBarPage::SetFont(TFont* Value) {
    font_->Assign(Value);
    parentFont_ = false;
}

void TTkNavBarPage::SetPicture(TPicture* Value) {
    picture_->Assign(Value);
}

// The flag is written after SetButtonSize, which would otherwise clear it.
void TTkNavBarPage::SetParentButtonSize(bool Value) {
    if (Value) {
        if (TTkCustomNavBar* bar = NavBar())
            SetButtonSize(bar->ButtonSize());
    }
    parentButtonSize_ = Value;
}

// Assigning the font fires FontContentsChanged, which clears the flag, so the flag is written
// after the assignment.
void TTkNavBarPage::SetParentFont(bool Value) {
    if (Value) {
        if (TTkCustomNavBar* bar = NavBar())
            font_->Assign(bar->Font());
    }
    parentFont_ = Value;
}

void TTkNavBarPage::SetParentColor(bool Value) {
    if (Value) {
        if (TTkCustomNavBar* bar = NavBar())
            SetColor(bar->Color());
    }
    // Written after SetColor, which clears the flag.
    parentColor_ = Value;
}

// With no buttons every value is rejected.
void TTkNavBarPage::SetTopButtonIndex(int Value) {
    if (Value == topButtonIndex_ || Value < 0 || Value >= buttons_->Count())
        return;
    topButtonIndex_ = Value;
    Changed(false);
}

void TTkNavBarPage::SetEnabled(bool Value) {
    if (enabled_ == Value)
        return;
    enabled_ = Value;
    Changed(false);
}

// pushingFont_ keeps FontContentsChanged from clearing parentFont_; it is reset before an
// exception passes on.
void TTkNavBarPage::TakeBarFont(TFont* BarFont) {
    pushingFont_ = true;
    try {
        font_->Assign(BarFont);
    } catch (...) {
        pushingFont_ = false;
        throw;
    }
    pushingFont_ = false;
}

// Writes the field directly, so ParentColor stays set, unlike SetColor.
void TTkNavBarPage::TakeBarColor(TColor BarColor) {
    if (color_ == BarColor)
        return;
    color_ = BarColor;
    Changed(false);
}

void TTkNavBarPage::FontContentsChanged(TObject*) {
    if (!pushingFont_)
        parentFont_ = false;
    Changed(false);
}

void TTkNavBarPage::DownFontChanged(TObject*) {
    Changed(false);
}

void TTkNavBarPage::PictureChanged(TObject*) {
    Changed(false);
}

// The picture and down-font handlers are unhooked during the copy, and put back even if it throws,
// so the whole copy reports a single change at the end.
void TTkNavBarPage::Assign(TPersistent* Source) {
    auto* source = dynamic_cast<TTkNavBarPage*>(Source);
    if (source == nullptr) {
        TCollectionItem::Assign(Source);
        return;
    }
    caption_ = source->caption_;
    picture_->OnChange = nullptr;
    downFont_->OnChange = nullptr;
    try {
        picture_->Assign(source->picture_);
        downFont_->Assign(source->downFont_);
    } catch (...) {
        picture_->OnChange = TNotifyEvent(this, &TTkNavBarPage::PictureChanged);
        downFont_->OnChange = TNotifyEvent(this, &TTkNavBarPage::DownFontChanged);
        throw;
    }
    picture_->OnChange = TNotifyEvent(this, &TTkNavBarPage::PictureChanged);
    downFont_->OnChange = TNotifyEvent(this, &TTkNavBarPage::DownFontChanged);
    color_ = source->color_;
    buttonSize_ = source->buttonSize_;
    parentButtonSize_ = source->parentButtonSize_;
    parentColor_ = source->parentColor_;
    enabled_ = source->enabled_;
    buttons_->Assign(source->buttons_);
    Changed(false);
}

TTkNavBarPages::TTkNavBarPages(TTkCustomNavBar* ABar)
    : TOwnedCollection(ABar, TCollectionItemClass::Of<TTkNavBarPage>()), bar_(ABar) {}

// Skipped while the bar is being destroyed; Update after Invalidate makes the repaint happen at
// once.
void TTkNavBarPages::Update(TCollectionItem*) {
    if (bar_ == nullptr || bar_->ComponentState().Contains(csDestroying))
        return;
    bar_->Invalidate();
    bar_->Update();
}
