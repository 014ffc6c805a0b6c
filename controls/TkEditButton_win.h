#pragma once

#include "controls/TkSpeedButton_win.h"

class TBitmap;
class TTkCustomComboEdit;

// The button embedded in a button edit. A press that closes the edit's popup swallows the click
// that follows it; otherwise a press focuses the edit.
class TTkEditButton : public TTkImageSpeedButton {
    FW_CLASS(TTkEditButton, TTkImageSpeedButton)
public:
    // Owner: the edit.
    explicit TTkEditButton(TComponent* AOwner);

    // A press that closes the popup accepts its value.
    bool Standard = true;
    // Draws the theme's combo-box drop-down button instead of a glyph (when themes are on).
    bool DrawThemedDropDown = false;

    TBitmap* Glyph() const noexcept;
    // Replaces the glyph drawer's bitmap.
    void SetGlyph(TBitmap* Value);
    int NumGlyphs() const noexcept;
    // 1 to 5; other counts are ignored.
    void SetNumGlyphs(int Value);

    void Click() override;

protected:
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WndProc(TMessage& Message) override;
    void Paint() override;
    void PaintGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                              TTkButtonState DrawState, bool ShowMark) override;

private:
    TTkCustomComboEdit* Edit() const noexcept;
    bool noAction_ = false;
};
