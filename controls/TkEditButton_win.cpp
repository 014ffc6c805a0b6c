/*
 * Provides the drop-down button of a button edit. A left press goes to the owning edit: it closes
 * an open popup or focuses the edit. When the press closes the popup, MouseDown sets noAction_ and
 * Click swallows the click that follows, then clears the flag. Painting uses the theme's combo
 * drop-down part when DrawThemedDropDown is set and themes are on. Otherwise it uses the image
 * speed button's drawing plus a classic left edge. Glyph settings pass through to the glyph helper
 * and repaint.
 */
#include "controls/TkEditButton_win.h"

#include "controls/TkButtonGlyph_win.h"
#include "controls/TkToolEdit_win.h"
#include "framework/core/AliveScope.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/ThemeServices_win.h"

namespace {

// The theme's combo-box drop-down button and its states.
constexpr int kDropDownButtonPart = 1;
constexpr int kDropDownNormal = 1, kDropDownHot = 2, kDropDownPressed = 3, kDropDownDisabled = 4;

} // namespace

TTkEditButton::TTkEditButton(TComponent* AOwner) : TTkImageSpeedButton(AOwner) {
    ControlStyle.Include(csReplicatable);
    SetParentShowHint(true);
    SetBounds(0, 0, 21, 17);
}

// Null when the owner is not a combo edit, so every caller checks the result.
TTkCustomComboEdit* TTkEditButton::Edit() const noexcept {
    return dynamic_cast<TTkCustomComboEdit*>(Owner());
}

TBitmap* TTkEditButton::Glyph() const noexcept {
    return ButtonGlyph()->Glyph();
}

void TTkEditButton::SetGlyph(TBitmap* Value) {
    ButtonGlyph()->SetGlyph(Value);
    Invalidate();
}

int TTkEditButton::NumGlyphs() const noexcept {
    return ButtonGlyph()->NumGlyphs();
}

void TTkEditButton::SetNumGlyphs(int Value) {
    ButtonGlyph()->SetNumGlyphs(Value);
    Invalidate();
}

void TTkEditButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TTkImageSpeedButton::MouseDown(Button, Shift, X, Y);
    // The base handler can free the button, so the scope is checked before anything else is
    // touched; only the left button goes on.
    if (alive.Dead() || Button != mbLeft)
        return;
    TTkCustomComboEdit* edit = Edit();
    if (edit == nullptr)
        return;
    if (edit->PopupVisible()) {
        // The click that this press starts would open the popup again.
        noAction_ = true;
        edit->PopupCloseUp(edit, Standard);
    } else if (edit->TabStop() && edit->CanFocus() && !edit->Focused()) {
        edit->SetFocus();
    }
}

void TTkEditButton::Click() {
    // The flag is used once, so only the click of the press that closed the popup is dropped.
    if (noAction_) {
        noAction_ = false;
        return;
    }
    TTkImageSpeedButton::Click();
}

void TTkEditButton::WndProc(TMessage& Message) {
    // The context menu is reported as handled, so the button never passes it on.
    if (Message.Msg == WM_CONTEXTMENU) {
        Message.Result = 1;
        return;
    }
    TTkImageSpeedButton::WndProc(Message);
}

void TTkEditButton::Paint() {
    TThemeServices* themes = ThemeServices();
    if (DrawThemedDropDown && themes->ThemesEnabled()) {
        const bool sunken = State() == bsDown || State() == bsExclusive;
        // Disabled wins over pressed, pressed over hot, and hot over normal; hovering or a press
        // in progress both count as hot.
        const int state = !Enabled()                    ? kDropDownDisabled
                          : sunken                      ? kDropDownPressed
                          : (MouseOver() || Pressing()) ? kDropDownHot
                                                        : kDropDownNormal;
        // If the theme draw fails, painting falls through to the ordinary button.
        if (themes->DrawElement(Canvas()->Handle(), {tcComboBox, kDropDownButtonPart, state},
                                ClientRect()))
            return;
    }
    TTkImageSpeedButton::Paint();
    // Without themes and when not pressed, a face-coloured line at x 0 and a highlight line at x 1
    // go over the left edge. For a 17-pixel-high button they end at y 16 and y 15.
    if (!themes->ThemesEnabled() && State() != bsDown) {
        TCanvas* c = Canvas();
        c->Pen()->SetColor(clBtnFace);
        c->MoveTo(0, 0);
        c->LineTo(0, Height() - 1);
        c->Pen()->SetColor(clBtnHighlight);
        c->MoveTo(1, 1);
        c->LineTo(1, Height() - 2);
    }
}

void TTkEditButton::PaintGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                                         TTkButtonState DrawState, bool ShowMark) {
    // The base draws when there is an image list and an index. Otherwise the glyph helper draws
    // its own bitmap on a clear brush, with an empty caption.
    if (Images() != nullptr && ImageIndex() >= 0) {
        TTkImageSpeedButton::PaintGlyphAndCaption(Canvas, Client, Offset, DrawState, ShowMark);
        return;
    }
    TRect text{};
    Canvas->Brush()->SetStyle(bsClear);
    ButtonGlyph()->RenderOwnGlyphAndCaption(Canvas, Client, text, 0, DrawState, false, Spacing(),
                                            Margin(), Layout(), std::string(), Offset);
}
