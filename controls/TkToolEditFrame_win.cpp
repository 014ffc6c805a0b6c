/*
 * Decides the edit's border look and paints the disabled state. FrameLook feeds the text margins,
 * the button's placement and the minimum height; ThemedBorder decides the non-client messages in
 * WndProc. A themed single 3D border widens the client area by one pixel on each side and paints
 * the theme's one-pixel frame in place of the sunken edge.
 */
#include "controls/TkToolEdit_win.h"

#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/ThemeServices_win.h"

// The edit's frame and its disabled look: the theme's one-pixel edit frame where themes are on,
// the flat frame otherwise, and the text of a disabled edit in its own colours.

namespace {

constexpr int kEditTextPart = 1, kEditTextNormal = 1; // the theme's edit frame

} // namespace

TComboFrameLook TTkCustomComboEdit::FrameLook() const {
    TComboFrameLook look;
    look.NewLook = true; // every shell this runs on has the new look
    look.Themed = ThemeServices()->ThemesEnabled();
    look.SingleBorder = BorderStyle == ebsSingle;
    look.Ctl3D = Ctl3D;
    return look;
}

bool TTkCustomComboEdit::ThemedBorder() const {
    // A themed border needs themes on, Ctl3D and a single border style; any other case keeps the
    // standard non-client handling.
    return ThemeServices()->ThemesEnabled() && Ctl3D && BorderStyle == ebsSingle;
}

bool TTkCustomComboEdit::EraseBackground(TCanvas* Canvas, LPARAM Param) {
    // Returning true after the fill keeps the default erase from painting over the disabled
    // colour.
    if (Enabled())
        return TTkExCustomMaskEdit::EraseBackground(Canvas, Param);
    Canvas->Brush()->SetColor(disabledColor_);
    Canvas->Brush()->SetStyle(bsSolid);
    Canvas->FillRect(ClientRect());
    return true;
}

void TTkCustomComboEdit::PaintDisabledText(HDC DC) {
    PAINTSTRUCT ps{};
    // A DC passed with the message is used as given; otherwise the paint is framed by BeginPaint
    // and EndPaint.
    HDC dc = DC != nullptr ? DC : BeginPaint(Handle(), &ps);
    const int saved = SaveDC(dc);
    TCanvas canvas;
    canvas.SetHandle(dc);
    try {
        // Under BeginPaint the background is filled only when the window asked for an erase.
        if (DC != nullptr || ps.fErase) {
            canvas.Brush()->SetColor(disabledColor_);
            canvas.FillRect(ClientRect());
        }
        canvas.Font()->Assign(Font());
        RECT format{};
        SendMessageA(Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const TComboFrameLook look = FrameLook();
        // A single border without the 3D look gets a frame drawn by hand in the window-frame
        // colour.
        if ((!look.NewLook || !look.Ctl3D) && look.SingleBorder) {
            canvas.Brush()->SetColor(clWindowFrame);
            canvas.FrameRect(ClientRect());
        }
        const std::string text = Text();
        const int width = canvas.TextWidth(text);
        int x = format.left;
        // While the popup is open the text is drawn from the left. Example: a formatting rectangle
        // from 2 to 102 and a 40-pixel text give x = 102 - 40 = 62 right-justified and (2 + 102 -
        // 40) / 2 = 32 centred.
        if (!popupVisible_) {
            if (alignment_ == taRightJustify)
                x = format.right - width;
            else if (alignment_ == taCenter)
                x = (format.left + format.right - width) / 2;
        }
        canvas.Brush()->SetStyle(bsClear);
        canvas.Font()->SetColor(disabledTextColor_);
        // TextRect clips to the formatting rectangle, so text wider than it is cut at the edge
        // next to the button.
        canvas.TextRect(Rect(format.left, format.top, format.right, format.bottom), x, format.top,
                        text);
    } catch (...) {
        // The same cleanup runs on both paths: the canvas lets go of the DC, the DC's saved state
        // comes back, and a BeginPaint is ended.
        canvas.SetHandle(nullptr);
        RestoreDC(dc, saved);
        if (DC == nullptr)
            EndPaint(Handle(), &ps);
        throw;
    }
    canvas.SetHandle(nullptr);
    RestoreDC(dc, saved);
    if (DC == nullptr)
        EndPaint(Handle(), &ps);
}

void TTkCustomComboEdit::FitClientToFrame(TMessage& Message) {
    if (!ThemedBorder())
        return;
    // The theme's frame is one pixel wide where the sunken edge takes two.
    auto* r = reinterpret_cast<RECT*>(Message.LParam);
    InflateRect(r, 1, 1);
}

bool TTkCustomComboEdit::PaintThemedFrame() {
    if (!ThemedBorder())
        return false;
    HDC dc = GetWindowDC(Handle());
    RECT window{};
    GetWindowRect(Handle(), &window);
    // The window DC's coordinates start at 0, 0 at the window's outer corner.
    const TRect outer = Rect(0, 0, window.right - window.left, window.bottom - window.top);
    // Clipping out everything but the outer one-pixel ring keeps the theme's drawing off the
    // client area and the button.
    ExcludeClipRect(dc, 1, 1, outer.Right - 1, outer.Bottom - 1);
    ThemeServices()->DrawElement(dc, {tcEdit, kEditTextPart, kEditTextNormal}, outer);
    ReleaseDC(Handle(), dc);
    // True tells WndProc the frame is painted, so the default non-client paint is skipped.
    return true;
}
