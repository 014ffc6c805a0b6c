/*
 * Builds a form in code that mixes native Win32 controls, a windowless painted label and a
 * windowed custom-painted swatch, then shows it and reads screen pixels to confirm the label's
 * text was drawn. TNative picks its window class and extra styles when the window is created,
 * TLabelBox and TSwatch draw in Paint, and TShowcase sizes the form and places the controls in
 * CreateComponents.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdlib>
#include <string>

#include "framework/gui/Application_win.h"
#include "framework/gui/CustomControl_win.h"
#include "framework/gui/GraphicControl_win.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

// A form built from code with native and custom-drawn controls, shown on
// the desktop. QUORVANE_HOLD_MS=n keeps it up for n ms (for a screenshot).
namespace {

class TNative : public TWinControl {
    FW_CLASS(TNative, TWinControl)
public:
    // The class name and style bits are only stored here and applied in CreateParams when the
    // window is made. cls_ keeps the pointer, so it must outlive the control; string literals do.
    TNative(TComponent* AOwner, const char* cls, DWORD style)
        : TWinControl(AOwner), cls_(cls), style_(style) {}
    explicit TNative(TComponent* AOwner) : TNative(AOwner, "STATIC", 0) {}

protected:
    void CreateParams(TCreateParams& P) override {
        TWinControl::CreateParams(P);
        P.WinClassName = cls_;
        P.Style |= style_;
        // cls_ is a char pointer, so the comparison goes through std::string to compare text
        // rather than addresses. EDIT controls get a sunken client edge.
        if (cls_ == std::string("EDIT"))
            P.ExStyle |= WS_EX_CLIENTEDGE;
    }

private:
    const char* cls_;
    DWORD style_;
};

class TLabelBox : public TGraphicControl {
    FW_CLASS(TLabelBox, TGraphicControl)
public:
    explicit TLabelBox(TComponent* AOwner) : TGraphicControl(AOwner) {}

protected:
    // Fills the whole client area with clInfoBk, then draws the caption at (4, 4) in the control's
    // own font.
    void Paint() override {
        TCanvas* c = Canvas();
        c->Brush()->SetColor(clInfoBk);
        c->FillRect(ClientRect());
        c->Font()->Assign(Font());
        c->TextOut(4, 4, Caption());
    }
};

class TSwatch : public TCustomControl {
    FW_CLASS(TSwatch, TCustomControl)
public:
    explicit TSwatch(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
    // Four equal bands across the width. With the 352-pixel client width here, band i starts at i
    // * 352 / 4: 0, 88, 176 and 264, each 88 wide. bsClear then draws the text without a
    // background over them.
    void Paint() override {
        TCanvas* c = Canvas();
        const TColor colors[] = {clRed, clLime, clBlue, clYellow};
        for (int i = 0; i < 4; ++i) {
            c->Brush()->SetColor(colors[i]);
            c->FillRect(Bounds(i * ClientWidth() / 4, 0, ClientWidth() / 4, ClientHeight()));
        }
        c->Brush()->SetStyle(bsClear);
        c->Font()->Assign(Font());
        c->Font()->SetStyle({fsBold});
        c->TextOut(6, 6, "Custom paint");
    }
};

class TShowcase : public TForm {
    FW_CLASS(TShowcase, TForm)
public:
    explicit TShowcase(TComponent* AOwner) : TForm(AOwner) {}
    TLabelBox* Label = nullptr;

protected:
    // The 360 x 200 client area inside a 4-pixel border leaves 352 pixels for the aligned
    // controls. The label takes the top 24 of them and the swatch the bottom 40.
    void CreateComponents() override {
        SetCaption("Quorvane framework showcase");
        SetBorderStyle(bsDialog);
        SetBorderWidth(4);
        SetClientWidth(360);
        SetClientHeight(200);
        Position = poScreenCenter;
        auto* top = Make<TLabelBox>(Bounds(0, 0, 100, 24));
        top->SetAlign(alTop);
        top->SetCaption("Tahoma 8: the quick brown fox jumps over the lazy dog");
        Label = top;
        auto* swatch = Make<TSwatch>(Bounds(0, 0, 100, 40));
        swatch->SetAlign(alBottom);
        auto* text = new TNative(this, "STATIC", SS_LEFT);
        text->SetBounds(12, 40, 200, 20);
        text->SetCaption("A native STATIC control");
        text->SetParent(this);
        auto* edit = new TNative(this, "EDIT", ES_AUTOHSCROLL);
        edit->SetBounds(12, 64, 200, 22);
        edit->SetCaption("An EDIT control");
        edit->SetTabStop(true);
        edit->SetParent(this);
        auto* button = new TNative(this, "BUTTON", BS_PUSHBUTTON);
        button->SetBounds(240, 62, 100, 26);
        button->SetCaption("OK");
        button->SetTabStop(true);
        button->SetParent(this);
        auto* check = new TNative(this, "BUTTON", BS_AUTOCHECKBOX);
        check->SetBounds(12, 100, 250, 20);
        check->SetCaption("Never show this hint again");
        check->SetParent(this);
    }

private:
    // Creates the control, completes its construction, then gives it bounds and a parent. For
    // aligned controls only the height survives, because alignment sets the rest.
    template <class T> T* Make(TRect r) {
        T* c = new T(this);
        CompleteConstruction(c);
        c->SetBoundsRect(r);
        c->SetParent(this);
        return c;
    }
};

using ShowcaseTest = GuiTest;

TEST_F(ShowcaseTest, FormWithControlsRendersText) {
    TShowcase* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    PumpFor(100);
    UpdateWindow(form->Handle());
    // Left and top come from the 4-pixel border, the right edge from 4 + 352, and the bottom from
    // the label's 24-pixel height.
    EXPECT_EQ(form->Label->BoundsRect(), Rect(4, 4, 356, 28));
    // Text in the label: dark glyph pixels on the light info colour.
    HDC dc = GetDC(form->Handle());
    // Scans x 8..299 and y 6..21 inside the label. A pixel whose R + G + B is under 200 counts as
    // a glyph pixel on the light background. CLR_INVALID is skipped for pixels the DC cannot read,
    // and more than 100 dark pixels means text was drawn.
    int dark = 0;
    for (int x = 8; x < 300; ++x)
        for (int y = 6; y < 22; ++y) {
            COLORREF c = GetPixel(dc, x, y);
            if (c != CLR_INVALID && GetRValue(c) + GetGValue(c) + GetBValue(c) < 200)
                ++dark;
        }
    ReleaseDC(form->Handle(), dc);
    EXPECT_GT(dark, 100);
    // A present variable is parsed with atoi and pumps the form for that many milliseconds before
    // the test ends.
    if (const char* hold = std::getenv("QUORVANE_HOLD_MS"))
        PumpFor(static_cast<DWORD>(std::atoi(hold)));
}

} // namespace
