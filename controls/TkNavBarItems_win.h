#pragma once
// The side bar's contents: pages, each with a header and buttons, in owned collections; a
// button may follow an action.

#include <string>

#include "controls/NavBarLayout.h"
#include "framework/controls/ActionClient.h"
#include "framework/controls/ControlTypes.h"
#include "framework/core/Collection.h"
#include "framework/core/Types.h"

class TFont;
class TPicture;
class TTkCustomNavBar;
class TTkNavBarPage;

// One button of a side-bar page: a caption under (large) or beside (small) an image.
class TTkNavBarButton : public TCollectionItem {
    FW_CLASS(TTkNavBarButton, TCollectionItem)
public:
    explicit TTkNavBarButton(TCollection* Collection);
    // Forgets the bar's hot and pressed button when they are this one, while the item is
    // still in its collection.
    void BeforeDestruction() override;

    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& Value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int Value);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool Value);
    // True releases every other button of the same page.
    bool Down() const noexcept { return down_; }
    void SetDown(bool Value);
    bool AutoToggle = false;
    int Tag = 0;
    TNotifyEvent OnClick;

    // Fires OnClick with the button as sender.
    virtual void Click();

    TBasicAction* Action() const noexcept { return actions_.Action(); }
    // Takes the action's caption, enabled state, image and execute handler (while the action
    // is loading only those still at their defaults); nullptr unlinks.
    void SetAction(TBasicAction* Value);

    // From another button: caption, image, Down, AutoToggle, Tag and Enabled.
    void Assign(TPersistent* Source) override;

    TTkNavBarPage* Page() const noexcept;
    TTkCustomNavBar* NavBar() const noexcept;

protected:
    std::string GetDisplayName() const override;
    virtual void ActionChange(TBasicAction* Sender, bool CheckDefaults);

private:
    friend class TTkCustomNavBar;
    void InvalidateBar() const;
    TActionLink* NewActionLink();

    std::string caption_;
    int imageIndex_ = 0;
    bool enabled_ = true;
    bool down_ = false;
    TActionClient actions_{
        this, OnClick, [this] { return NewActionLink(); },
        [this](TBasicAction* Sender, bool CheckDefaults) { ActionChange(Sender, CheckDefaults); }};
};

// A button's link to an action: caption, enabled state, image and execute handler follow the
// action while the button still shows the action's value.
class TTkNavBarButtonActionLink : public TActionLink {
    FW_CLASS(TTkNavBarButtonActionLink, TActionLink)
public:
    explicit TTkNavBarButtonActionLink(TTkNavBarButton* AClient)
        : TActionLink(AClient), button_(AClient) {}

    bool IsCaptionLinked() override;
    bool IsEnabledLinked() override;
    bool IsImageIndexLinked() override;
    bool IsOnExecuteLinked() override;
    void SetCaption(const std::string& Value) override;
    void SetEnabled(bool Value) override;
    void SetImageIndex(int Value) override;
    void SetOnExecute(TNotifyEvent Value) override;

private:
    TTkNavBarButton* button_;
};

class TTkNavBarButtons : public TOwnedCollection {
    FW_CLASS(TTkNavBarButtons, TOwnedCollection)
public:
    explicit TTkNavBarButtons(TTkNavBarPage* APage);

    TTkNavBarButton* Add() { return static_cast<TTkNavBarButton*>(TCollection::Add()); }
    TTkNavBarButton* Items(int Index) const {
        return static_cast<TTkNavBarButton*>(TCollection::Items(Index));
    }
    TTkNavBarPage* Page() const noexcept { return page_; }

protected:
    // Reported to the page as a change of the page.
    void Update(TCollectionItem* Item) override;

private:
    TTkNavBarPage* page_;
};

// One page of the bar: its header and its buttons.
class TTkNavBarPage : public TCollectionItem {
    FW_CLASS(TTkNavBarPage, TCollectionItem)
public:
    explicit TTkNavBarPage(TCollection* Collection);
    ~TTkNavBarPage() override;
    // Ends an edit of the page or of one of its buttons while the page is still in its bar.
    void BeforeDestruction() override;

    TAlignment Alignment() const noexcept { return alignment_; }
    void SetAlignment(TAlignment Value);
    TTkNavBarButtons* Buttons() const noexcept { return buttons_; }
    void SetButtons(TTkNavBarButtons* Value);
    TTkBarButtonSize ButtonSize() const noexcept { return buttonSize_; }
    // Outside the reading of a form also stops following the bar.
    void SetButtonSize(TTkBarButtonSize Value);
    const std::string& Caption() const noexcept { return caption_; }
    void SetCaption(const std::string& Value);
    // clDefault: themed, or the bar's colour.
    TColor Color() const noexcept { return color_; }
    // Also stops following the bar's colour.
    void SetColor(TColor Value);
    TFont* DownFont() const noexcept { return downFont_; }
    void SetDownFont(TFont* Value);
    int ImageIndex() const noexcept { return imageIndex_; }
    void SetImageIndex(int Value);
    // Changing its contents stops following the bar's font.
    TFont* Font() const noexcept { return font_; }
    void SetFont(TFont* Value);
    TPicture* Picture() const noexcept { return picture_; }
    void SetPicture(TPicture* Value);
    bool ParentButtonSize() const noexcept { return parentButtonSize_; }
    void SetParentButtonSize(bool Value);
    bool ParentFont() const noexcept { return parentFont_; }
    void SetParentFont(bool Value);
    bool ParentColor() const noexcept { return parentColor_; }
    void SetParentColor(bool Value);
    // Values outside 0..button count - 1 are ignored.
    int TopButtonIndex() const noexcept { return topButtonIndex_; }
    void SetTopButtonIndex(int Value);
    bool Enabled() const noexcept { return enabled_; }
    void SetEnabled(bool Value);

    // From another page: everything but Font, ImageIndex, Alignment, ParentFont and
    // TopButtonIndex; the buttons are copied one by one.
    void Assign(TPersistent* Source) override;

    TTkCustomNavBar* NavBar() const noexcept;

protected:
    std::string GetDisplayName() const override;

private:
    friend class TTkCustomNavBar;
    friend class TTkNavBarButtons;
    // The bar's font and colour pushed down; the Parent flags stay as they are.
    void TakeBarFont(TFont* BarFont);
    void TakeBarColor(TColor BarColor);
    void FontContentsChanged(TObject*);
    void DownFontChanged(TObject*);
    void PictureChanged(TObject*);

    TAlignment alignment_ = taCenter;
    TTkNavBarButtons* buttons_ = nullptr;
    TTkBarButtonSize buttonSize_ = olbsLarge;
    std::string caption_;
    TColor color_ = clDefault;
    TFont* downFont_ = nullptr;
    TFont* font_ = nullptr;
    TPicture* picture_ = nullptr;
    int imageIndex_ = -1;
    bool parentButtonSize_ = true;
    bool parentFont_ = false;
    bool parentColor_ = true;
    int topButtonIndex_ = 0;
    bool enabled_ = true;
    bool pushingFont_ = false;
};

class TTkNavBarPages : public TOwnedCollection {
    FW_CLASS(TTkNavBarPages, TOwnedCollection)
public:
    explicit TTkNavBarPages(TTkCustomNavBar* ABar);

    TTkNavBarPage* Add() { return static_cast<TTkNavBarPage*>(TCollection::Add()); }
    TTkNavBarPage* Items(int Index) const {
        return static_cast<TTkNavBarPage*>(TCollection::Items(Index));
    }
    TTkCustomNavBar* NavBar() const noexcept { return bar_; }

protected:
    // Repaints the bar at once.
    void Update(TCollectionItem* Item) override;

private:
    TTkCustomNavBar* bar_;
};
