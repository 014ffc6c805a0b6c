#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "controls/NavBarInput.h"
#include "controls/NavBarLayout.h"
#include "controls/TextMeasure_win.h"
#include "controls/TkExControls_win.h"
#include "controls/TkNavBarEdit_win.h"
#include "controls/TkNavBarItems_win.h"
#include "controls/TkNavBarScrollButtons_win.h"
#include "framework/gui/Form_win.h"

class TChangeLink;
class TCustomImageList;

enum TTkNavBarCustomDrawStage : std::uint8_t {
    odsBackground,
    odsPageButton,
    odsPage,
    odsButton,
    odsButtonFrame
};

using TNavBarPageChanging = TDelegate<void(TObject* Sender, int Index, bool& AllowChange)>;
using TNavBarPageChange = TDelegate<void(TObject* Sender, int Index)>;
using TNavBarButtonClick = TDelegate<void(TObject* Sender, int Index)>;
using TNavBarEditCaption =
    TDelegate<void(TObject* Sender, std::string& NewText, int Index, bool& Allow)>;
using TTkNavBarCustomDrawEvent = TDelegate<void(
    TObject* Sender, TCanvas* ACanvas, const TRect& ARect, TTkNavBarCustomDrawStage AStage,
    int AIndex, bool ADown, bool AInside, bool& DefaultDraw)>;

// The side bar: stacked pages, the headers of the pages up to the active one at the top, the
// later ones at the bottom, the active page's buttons between them.
class TTkCustomNavBar : public TTkCustomControl {
    FW_CLASS(TTkCustomNavBar, TTkCustomControl)
public:
    explicit TTkCustomNavBar(TComponent* AOwner);
    ~TTkCustomNavBar() override;

    TTkNavBarPages* Pages() const noexcept { return pages_; }
    void SetPages(TTkNavBarPages* Value);
    TCustomImageList* LargeImages() const noexcept { return largeImages_; }
    void SetLargeImages(TCustomImageList* Value);
    TCustomImageList* SmallImages() const noexcept { return smallImages_; }
    void SetSmallImages(TCustomImageList* Value);
    TCustomImageList* PageImages() const noexcept { return pageImages_; }
    void SetPageImages(TCustomImageList* Value);
    TTkBarButtonSize ButtonSize() const noexcept { return buttonSize_; }
    // Handed to every page that follows the bar.
    void SetButtonSize(TTkBarButtonSize Value);
    int PageButtonHeight() const noexcept { return pageButtonHeight_; }
    void SetPageButtonHeight(int Value);
    // A stored index that no longer names a page reads as 0.
    int ActivePageIndex();
    // Indexes that name no page are ignored; OnPageChanging may refuse.
    void SetActivePageIndex(int Value);
    bool ThemedBackground() const noexcept { return themedBackground_; }
    void SetThemedBackground(bool Value);
    TFormBorderStyle BorderStyle() const noexcept { return borderStyle_; }
    // bsNone or bsSingle.
    void SetBorderStyle(TFormBorderStyle Value);

    TNavBarPageChanging OnPageChanging;
    TNavBarPageChange OnPageChange;
    TNavBarButtonClick OnButtonClick;
    TTkNavBarCustomDrawEvent OnCustomDraw;
    // Before an edited caption is taken; Allow false keeps the old one, NewText may be changed.
    TNavBarEditCaption OnEditButton;
    TNavBarEditCaption OnEditPage;

    // Starts editing a button's (of the active page) or a page's caption in place.
    void EditButton(TTkNavBarButton* Button);
    void EditPage(TTkNavBarPage* Page);
    TTkNavBarEdit* Editor() const noexcept { return editor_; }

    // The layout, in client pixels; invalid indexes give empty rectangles.
    TRect GetPageButtonRect(int Index);
    TRect GetPageRect(int Index);
    int GetButtonHeight(int PageIndex);
    TRect GetButtonRect(int PageIndex, int Index);
    TRect GetButtonFrameRect(int PageIndex, int Index);
    TRect GetButtonTextRect(int PageIndex, int Index);
    // The button of the active page under (X, Y), -1 for none.
    int ButtonAtPos(int X, int Y);

    // The mouse-tracking state (-1: none).
    int PressedPage() const noexcept { return input_.PressedPage; }
    int DownPage() const noexcept { return input_.DownPage; }
    int HotPage() const noexcept { return input_.HotPage; }
    int HotButton() const noexcept { return input_.HotButton; }
    int PressedButton() const noexcept { return input_.PressedButton; }
    TRect HotFrame() const noexcept { return input_.HotFrame; }
    // The page or button under the mouse at the last context-menu request, else the bar.
    TObject* PopupObject() const noexcept { return popupObject_; }
    TTkThemedTopBottomButton* UpButton() const noexcept { return upButton_; }
    TTkThemedTopBottomButton* DownButton() const noexcept { return downButton_; }

    virtual bool DoPageChanging(int Index);
    virtual void DoPageChange(int Index);
    // Flips Down of an AutoToggle button, clicks it, then OnButtonClick.
    virtual void DoButtonClick(int Index);
    virtual bool DoCustomDraw(const TRect& ARect, TTkNavBarCustomDrawStage AStage, int AIndex,
                              bool ADown, bool AInside);

    // The elements, each announced to OnCustomDraw first.
    void DrawPageButton(int Index, const TRect& ARect, bool Pressed);
    void DrawPage(int Index);
    void DrawButtons(int Index);
    // The hot (or, when HotIndex is PressedIndex or Down, sunken) frame of button HotIndex.
    void PaintButtonFrame(int PageIndex, int HotIndex, int PressedIndex);

    // Every button applies its action again (only the values at their defaults while loading).
    virtual void RefreshActionLinks();

protected:
    void CreateParams(TCreateParams& Params) override;
    void Loaded() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Paint() override;
    bool EraseBackground(TCanvas* Canvas, LPARAM Param) override;
    void ColorChanged() override;
    void FontChanged() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseEnter(TControl* Control) override;
    void MouseLeave(TControl* Control) override;
    bool AcceptsDialogKey(std::uint16_t Key, TShiftState Shift, const std::string& Text) override;
    void WndProc(TMessage& Message) override;
    // Shows, places and enables the scroll buttons for the active page.
    void UpdateScrollButtons();

private:
    friend class TTkNavBarButton;
    friend class TTkNavBarPage;
    friend class TNavBarInputView;

    // Images
    void SetImageList(TCustomImageList*& Field, TChangeLink* Link, TCustomImageList* Value);
    void ImageListChanged(TObject*) { Invalidate(); }

    // Layout: what it needs of the bar and of page Index (which must exist)
    TNavBarGeometry BarGeometry();
    TNavPageGeometry PageGeometry(int Index);
    int TextHeight();
    int CaptionWidth(int PageIndex, int ButtonIndex);

    // Painting
    bool Themed() const;
    void PaintHeader(int Index, const TRect& R);
    void FillPage(TTkNavBarPage* Page, const TRect& Area);

    // Input and the scroll buttons
    void Carry(const TNavInputEffects& Effects);
    void ScrollUpClick(TObject*);
    void ScrollDownClick(TObject*);

    // Items going, and in-place editing
    void ButtonGoing(int PageIndex, int ButtonIndex);
    // The item (a button or page) goes: an edit of it ends without being taken.
    void ItemGoing(TObject* Item);
    void StartEdit(TObject* Item, LPARAM Kind);
    void EditAccepted(TObject* Item);

    // Contents and look
    TTkNavBarPages* pages_ = nullptr;
    TTkBarButtonSize buttonSize_ = olbsLarge;
    int pageButtonHeight_ = 19;
    int activePageIndex_ = 0;
    bool themedBackground_ = true;
    TFormBorderStyle borderStyle_ = bsSingle;
    // Images
    TCustomImageList* largeImages_ = nullptr;
    TCustomImageList* smallImages_ = nullptr;
    TCustomImageList* pageImages_ = nullptr;
    TChangeLink* largeLink_ = nullptr;
    TChangeLink* smallLink_ = nullptr;
    TChangeLink* pageLink_ = nullptr;
    // Layout
    TTextMeasure measure_;
    // Input and the scroll buttons
    TNavInputState input_;
    TObject* popupObject_ = nullptr;
    TTkThemedTopBottomButton* upButton_ = nullptr;
    TTkThemedTopBottomButton* downButton_ = nullptr;
    // In-place editing
    TTkNavBarEdit* editor_ = nullptr;
};

class TTkNavBar : public TTkCustomNavBar {
    FW_CLASS(TTkNavBar, TTkCustomNavBar)
public:
    using TTkCustomNavBar::TTkCustomNavBar;
};
