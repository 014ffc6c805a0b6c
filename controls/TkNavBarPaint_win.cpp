/*
 * Paints the bar in a fixed order. Headers up to the active one are stacked from the top, then the
 * active page's area, then the remaining headers from the bottom up. DrawPage fills the page with
 * its picture, the theme's background or a solid colour, then draws the hot or pressed button
 * frame and the visible buttons over it. Each stage goes through DoCustomDraw first, and a false
 * result skips the default drawing for that stage. The theme is used where one is active, with
 * solid fills and 3-D rings as the fallback.
 */
#include "controls/TkNavBar_win.h"

#include "controls/TkThemes_win.h"
#include "controls/TkUtils_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/GdiUtils_win.h"
#include "framework/graphics/Picture_win.h"

// The bar's painting: headers, the active page with its picture and buttons, and the hot frame.

namespace {

constexpr int kToolBarButton = 1; // TOOLBAR, TP_BUTTON
constexpr int kNormal = 1, kHot = 2, kPressed = 3;
constexpr int kExplorerHeaderBackground = 1; // EXPLORERBAR, EBP_HEADERBACKGROUND
constexpr int kTextColorProperty = 3803;     // TMT_TEXTCOLOR

// Builds the theme details for a toolbar button in the given state; headers, button frames and
// theme text colours all use it.
TThemedElementDetails ToolButton(int state) {
    return {tcToolBar, kToolBarButton, state};
}

// Makes and deletes a GDI brush on every call, so no brush outlives the fill.
void FillSolid(HDC dc, const TRect& r, TColor color) {
    HBRUSH brush = CreateSolidBrush(ColorRef(color));
    RECT rect{r.Left, r.Top, r.Right, r.Bottom};
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

// One ring of a three-dimensional frame: the top and left edges in TopLeft, the right and
// bottom edges (with the two corners they share with the others) in BottomRight; R shrinks by
// the ring.
void Ring(HDC dc, TRect& r, TColor topLeft, TColor bottomRight) {
    // An empty or inverted rectangle draws nothing and is left unshrunk, so repeated rings on a
    // thin rectangle stop rather than paint outside it.
    if (r.Right - r.Left <= 0 || r.Bottom - r.Top <= 0)
        return;
    FillSolid(dc, Rect(r.Left, r.Top, r.Right - 1, r.Top + 1), topLeft);
    FillSolid(dc, Rect(r.Left, r.Top, r.Left + 1, r.Bottom - 1), topLeft);
    FillSolid(dc, Rect(r.Right - 1, r.Top, r.Right, r.Bottom), bottomRight);
    FillSolid(dc, Rect(r.Left, r.Bottom - 1, r.Right, r.Bottom), bottomRight);
    // For example, (0,0,10,5) draws its top row at y 0 for x 0..8, its left column at x 0, its
    // right column at x 9 and its bottom row at y 4, then becomes (1,1,9,4) for the next ring.
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

// Gives a font its colour back at scope end.
class TSavedFontColor {
public:
    explicit TSavedFontColor(TFont* font) : font_(font), color_(font->Color()) {}
    ~TSavedFontColor() { font_->SetColor(color_); }
    TSavedFontColor(const TSavedFontColor&) = delete;
    TSavedFontColor& operator=(const TSavedFontColor&) = delete;

private:
    TFont* font_;
    TColor color_;
};

} // namespace

// True whenever the current theme services report themes on; the bar's own themed-background
// setting is checked separately by the callers that need it.
bool TTkCustomNavBar::Themed() const {
    return CurrentThemeServices()->ThemesEnabled();
}

// No paint runs once destruction has begun, since pages and handlers may already be gone.
void TTkCustomNavBar::Paint() {
    if (ComponentState().Contains(csDestroying))
        return;
    TCanvas* canvas = Canvas();
    const TRect client = ClientRect();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetColor(Color());
    const int count = pages_->Count();
    // With no pages the whole client area is a single toolbar-button element, widened by a pixel
    // on each side and clipped to the client, so the element's side edges fall outside the
    // control.
    if (count == 0) {
        TRect wide = client;
        wide.Left -= 1;
        wide.Right += 1;
        const bool themed =
            themedBackground_ && Themed() &&
            CurrentThemeServices()->DrawElement(canvas->Handle(), ToolButton(kHot), wide, &client);
        // The plain fill runs only when the theme did not draw and no custom-draw handler took
        // over the background.
        if (!themed && DoCustomDraw(client, odsBackground, -1, false, false))
            canvas->FillRect(client);
        // Arrows shown for pages that went go with them.
        UpdateScrollButtons();
        return;
    }
    canvas->Brush()->SetStyle(bsClear);
    const int active = ActivePageIndex();
    // Example: with 4 pages and page 1 active, headers 0 and 1 sit at the top, the page follows,
    // and headers 3 then 2 are placed upward from the bottom.
    for (int i = 0; i <= active; ++i)
        PaintHeader(i, GetPageButtonRect(i));
    DrawPage(active);
    // Later headers start from the last header's rect and step up one header height each, so they
    // stack against the bottom edge.
    TRect r = GetPageButtonRect(count - 1);
    for (int i = count - 1; i > active; --i) {
        PaintHeader(i, r);
        r.Top -= pageButtonHeight_;
        r.Bottom -= pageButtonHeight_;
    }
}

// A header is drawn only when the custom-draw handler leaves default drawing on; it is pressed
// when it is the page the mouse went down on.
void TTkCustomNavBar::PaintHeader(int Index, const TRect& R) {
    const bool down = Index == input_.DownPage;
    if (!DoCustomDraw(R, odsPageButton, Index, down, Index == ActivePageIndex()))
        return;
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    bool drawn = false;
    if (Themed()) {
        const bool hot = Index == input_.HotPage;
        TRect area = R;
        // Without a border the element is grown a pixel on every side and clipped to R, so its
        // edges fall outside the header.
        if (borderStyle_ == bsNone)
            area = Rect(R.Left - 1, R.Top - 1, R.Right + 1, R.Bottom + 1);
        // The background uses the pressed state for a down or hot header and the hot state
        // otherwise, while the text colour below follows down, hot or normal.
        drawn = CurrentThemeServices()->DrawElement(dc, ToolButton(down || hot ? kPressed : kHot),
                                                    area, &R);
        if (drawn) {
            TColor text;
            if (CurrentThemeServices()->GetElementColor(ToolButton(down  ? kPressed
                                                                   : hot ? kHot
                                                                         : kNormal),
                                                        kTextColorProperty, text))
                canvas->Font()->SetColor(text);
        }
    }
    // The button-face fill is the fallback both with themes off and when the theme call fails.
    if (!drawn)
        FillSolid(dc, R, clBtnFace);
    DrawPageButton(Index, R, down);
}

// Draws the header's 3-D frame, page image and caption into ARect; an index out of range draws
// nothing.
void TTkCustomNavBar::DrawPageButton(int Index, const TRect& ARect, bool Pressed) {
    if (Index < 0 || Index >= pages_->Count())
        return;
    TTkNavBarPage* page = pages_->Items(Index);
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    TRect r = ARect;
    // A single border gets two rings and no border gets one; pressed headers swap the light and
    // dark colours so the header looks sunken.
    if (Pressed && borderStyle_ == bsSingle) {
        Ring(dc, r, cl3DDkShadow, clBtnHighlight);
        Ring(dc, r, clBtnShadow, clBtnFace);
    } else if (Pressed) {
        Ring(dc, r, clBtnShadow, clBtnHighlight);
    } else if (borderStyle_ == bsSingle) {
        Ring(dc, r, clBtnHighlight, cl3DDkShadow);
        Ring(dc, r, clBtnFace, clBtnShadow);
    } else {
        Ring(dc, r, clBtnHighlight, clBtnShadow);
    }
    // The image is drawn only when its index is inside the page image list; otherwise the caption
    // has no image inset.
    const bool hasImage = pageImages_ != nullptr && page->ImageIndex() >= 0 &&
                          page->ImageIndex() < pageImages_->Count();
    const int imageWidth = hasImage ? pageImages_->Width() : 0;
    TScopedSaveDC state(dc);
    // The image sits 4 pixels from the left of the client, not of ARect, one pixel below the
    // header top.
    if (hasImage)
        pageImages_->Draw(canvas, 4, ARect.Top + 1, page->ImageIndex(), page->Enabled());
    UINT flags = DT_VCENTER | DT_SINGLELINE | DT_END_ELLIPSIS;
    switch (page->Alignment()) {
    case taLeftJustify:
        // With a 16-pixel image the caption starts 24 pixels into the rect (the image at 4 plus 4
        // of space), or 4 without one.
        r.Left += hasImage ? imageWidth + 8 : 4;
        flags |= DT_LEFT;
        break;
    case taRightJustify:
        r.Left += hasImage ? imageWidth + 8 : 4;
        r.Right -= 4;
        flags |= DT_RIGHT;
        break;
    default:
        if (hasImage)
            r.Left += imageWidth + 4;
        flags |= DT_CENTER;
        break;
    }
    // The caption box moves up one pixel, after the ring insets, for its vertical placement in the
    // header.
    r.Top -= 1;
    r.Bottom -= 1;
    TSavedFontColor color(canvas->Font());
    // A disabled page draws its caption twice: first an embossed copy offset one pixel down and
    // right, then the caption in clGrayText over it, with the font colour restored at scope end.
    if (!page->Enabled()) {
        TRect shadow = Rect(r.Left + 1, r.Top + 1, r.Right + 1, r.Bottom + 1);
        canvas->Font()->SetColor(static_cast<TColor>(0xFFFFFF));
        DrawStringOnCanvas(canvas, page->Caption(), -1, shadow, flags);
        canvas->Font()->SetColor(clGrayText);
    }
    DrawStringOnCanvas(canvas, page->Caption(), -1, r, flags);
}

// The brush colour is kept and restored on both normal and exceptional exit, and the brush style
// is left clear, as Paint set it for the headers still to come.
void TTkCustomNavBar::DrawPage(int Index) {
    if (Index < 0 || Index >= pages_->Count())
        return;
    TTkNavBarPage* page = pages_->Items(Index);
    TCanvas* canvas = Canvas();
    const TRect area = GetPageRect(Index);
    const TColor savedBrush = canvas->Brush()->Color();
    // clDefault on the page means it takes the bar's colour.
    canvas->Brush()->SetColor(page->Color() == clDefault ? Color() : page->Color());
    canvas->Font()->Assign(Font());
    try {
        if (DoCustomDraw(area, odsPage, Index, false, Index == ActivePageIndex()))
            FillPage(page, area);
        // The hot frame is painted before the buttons so their images and captions draw over it.
        PaintButtonFrame(Index, input_.HotButton, input_.PressedButton);
        DrawButtons(Index);
        UpdateScrollButtons();
    } catch (...) {
        canvas->Brush()->SetColor(savedBrush);
        canvas->Brush()->SetStyle(bsClear);
        throw;
    }
    canvas->Brush()->SetColor(savedBrush);
    canvas->Brush()->SetStyle(bsClear);
}

// Fills the page area in one of three ways: the page picture tiled as a brush pattern, the
// explorer-bar header background for default-coloured themed pages, or a solid colour.
void TTkCustomNavBar::FillPage(TTkNavBarPage* Page, const TRect& Area) {
    TCanvas* canvas = Canvas();
    TGraphic* graphic = Page->Picture()->Graphic();
    if (graphic != nullptr && !graphic->Empty()) {
        // The picture is the brush's pattern; a graphic other than a bitmap is drawn into one
        // first.
        TBitmap* pattern = dynamic_cast<TBitmap*>(graphic);
        // Only a bitmap made here is deleted; a bitmap picture belongs to the page.
        TBitmap* made = nullptr;
        if (pattern == nullptr) {
            made = new TBitmap();
            pattern = made;
        }
        try {
            if (made != nullptr) {
                // The temporary bitmap takes the graphic's own size, so one tile of the pattern is
                // one copy of the picture.
                made->SetSize(graphic->Width(), graphic->Height());
                made->Canvas()->Draw(0, 0, graphic);
            }
            canvas->Brush()->SetBitmap(pattern);
            canvas->FillRect(Area);
        } catch (...) {
            canvas->Brush()->SetBitmap(nullptr);
            delete made;
            throw;
        }
        // The brush drops the pattern before the temporary bitmap is deleted, so it never refers
        // to a freed bitmap.
        canvas->Brush()->SetBitmap(nullptr);
        delete made;
        return;
    }
    // A themed background applies only to pages on the default colour; a page with its own colour
    // always gets a solid fill.
    if (Page->Color() == clDefault && themedBackground_ && Themed() &&
        CurrentThemeServices()->DrawElement(
            canvas->Handle(), {tcExplorerBar, kExplorerHeaderBackground, kNormal}, Area))
        return;
    canvas->Brush()->SetColor(Page->Color() == clDefault ? Color() : Page->Color());
    canvas->FillRect(Area);
}

// Draws the page's buttons from TopButtonIndex down, one row per button, until a row starts at or
// below the bottom of the page area.
void TTkCustomNavBar::DrawButtons(int Index) {
    if (ComponentState().Contains(csDestroying) || Index < 0 || Index >= pages_->Count())
        return;
    TTkNavBarPage* page = pages_->Items(Index);
    TTkNavBarButtons* buttons = page->Buttons();
    if (buttons->Count() == 0)
        return;
    TCanvas* canvas = Canvas();
    const TRect area = GetPageRect(Index);
    const int top = page->TopButtonIndex();
    TRect row = GetButtonRect(Index, top);
    const int h = GetButtonHeight(Index);
    const bool large = page->ButtonSize() == olbsLarge;
    TCustomImageList* images = large ? largeImages_ : smallImages_;
    const TColor savedPen = canvas->Pen()->Color();
    canvas->Font()->Assign(page->Font());
    TColor themeText = clNone;
    // The theme's normal toolbar text colour, when there is one, replaces the page font's colour
    // for buttons that are not down.
    const bool hasThemeText = Themed() && CurrentThemeServices()->GetElementColor(
                                              ToolButton(kNormal), kTextColorProperty, themeText);
    canvas->Brush()->SetStyle(bsClear);
    const TColor pageColor = page->Color() == clDefault ? Color() : page->Color();
    try {
        for (int b = top; b < buttons->Count(); ++b) {
            TTkNavBarButton* button = buttons->Items(b);
            // The font is reassigned for every button because a down button before it switched to
            // DownFont.
            canvas->Font()->Assign(page->Font());
            if (hasThemeText)
                canvas->Font()->SetColor(themeText);
            // A down button gets its pressed frame here, whether or not it is hot.
            if (button->Down()) {
                canvas->Font()->Assign(page->DownFont());
                PaintButtonFrame(Index, b, b);
            }
            // The inside flag tells the handler whether this is the hot button.
            if (DoCustomDraw(row, odsButton, b, button->Down(), b == input_.HotButton)) {
                HDC dc = canvas->Handle();
                const bool enabled = page->Enabled() && button->Enabled();
                TSavedFontColor color(canvas->Font());
                TRect text;
                {
                    TScopedSaveDC state(dc);
                    if (images != nullptr) {
                        // Large images are centred across the row, 4 pixels from its top; small
                        // ones sit 2 pixels in from the top-left corner.
                        if (large)
                            images->Draw(canvas,
                                         row.Left + (row.Right - row.Left - images->Width()) / 2,
                                         row.Top + 4, button->ImageIndex(), enabled);
                        else
                            images->Draw(canvas, row.Left + 2, row.Top + 2, button->ImageIndex(),
                                         enabled);
                    }
                }
                text = GetButtonTextRect(Index, b);
                // If the page colour is itself the grey-text colour, disabled captions switch to
                // the button-face colour so they stay visible.
                if (!enabled)
                    canvas->Font()->SetColor(
                        ColorRef(pageColor) == ColorRef(clGrayText) ? clBtnFace : clGrayText);
                UINT flags = DT_SINGLELINE | DT_VCENTER | DT_EXPANDTABS;
                if (large) {
                    flags |= DT_CENTER;
                } else {
                    text.Left += 4;
                    text.Right -= 4;
                    flags |= DT_LEFT | DT_EDITCONTROL | DT_NOCLIP;
                }
                DrawStringOnDC(canvas->Handle(), button->Caption(), -1, text, flags);
            }
            // Example: with rows 40 high starting at 60 and the page ending at 200, rows at 60,
            // 100, 140 and 180 are drawn, the last one cut by the page edge, and the loop stops at
            // 220.
            row.Top += h;
            row.Bottom += h;
            if (row.Top >= area.Bottom)
                break;
        }
    } catch (...) {
        canvas->Font()->Assign(Font());
        canvas->Pen()->SetColor(savedPen);
        throw;
    }
    // Font and pen are put back to the bar's own settings on both the normal and the exceptional
    // exit.
    canvas->Font()->Assign(Font());
    canvas->Pen()->SetColor(savedPen);
}

// Draws the frame around the hot button of a page, sunken when that button is the pressed one or
// is down; an index below zero means no hot button and draws nothing.
void TTkCustomNavBar::PaintButtonFrame(int PageIndex, int HotIndex, int PressedIndex) {
    if (ComponentState().Contains(csDestroying) || HotIndex < 0 || PageIndex < 0 ||
        PageIndex >= pages_->Count())
        return;
    TTkNavBarPage* page = pages_->Items(PageIndex);
    // Buttons scrolled above TopButtonIndex, or past the end of the list, get no frame.
    if (HotIndex < page->TopButtonIndex() || HotIndex >= page->Buttons()->Count())
        return;
    const TRect r = GetButtonFrameRect(PageIndex, HotIndex);
    const bool down = HotIndex == PressedIndex || page->Buttons()->Items(HotIndex)->Down();
    if (!DoCustomDraw(r, odsButtonFrame, HotIndex, down, true))
        return;
    HDC dc = Canvas()->Handle();
    // The theme's toolbar-button element replaces the ring when it draws; otherwise one ring with
    // black and white swapped for the sunken look.
    if (Themed() && CurrentThemeServices()->DrawElement(dc, ToolButton(down ? kPressed : kHot), r))
        return;
    TRect ring = r;
    if (down)
        Ring(dc, ring, clBlack, clWhite);
    else
        Ring(dc, ring, clWhite, clBlack);
}
