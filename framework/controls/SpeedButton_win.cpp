/*
 * Implements a push button painted without a window of its own, either framed or flat. Its state
 * (Up, Down, Exclusive, Disabled) is driven by mouse and control messages and decides how it is
 * drawn. Buttons with a non-zero group index toggle on click and stay down. Pressing one
 * broadcasts CM_BUTTONPRESSED through the parent, so the other down buttons of the group release.
 * Paint fills the face and draws a frame or flat edge, then the glyph (embossed from a mask when
 * disabled) and the caption, all shifted one pixel while pushed.
 */
#include "framework/controls/SpeedButton_win.h"

#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/GdiUtils_win.h"
#include "framework/gui/Messages.h"
#include "framework/gui/WinControl_win.h"

namespace {

// Where the mask is 0 (the glyph's own pixels), the brush is laid; elsewhere the destination
// stays (the raster operation D = P where S = 0, D where S = 1).
constexpr DWORD kBrushThroughMask = 0x00B8074A;

} // namespace

// The default size is 23 x 22; the glyph bitmap is owned by the button and deleted with it.
TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    // The click is the button's own, on release over it, not the control's default one.
    ControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csOpaque};
    SetBounds(Left(), Top(), 23, 22);
    glyph_ = new TBitmap();
}

TSpeedButton::~TSpeedButton() {
    delete glyph_;
}

// Hit test in client coordinates: on a 23 x 22 button, (22, 21) is inside and (23, 0) is not.
bool TSpeedButton::Inside(int X, int Y) const {
    return X >= 0 && X < Width() && Y >= 0 && Y < Height();
}

// The glyph is copied rather than kept, and transparency is switched on so Canvas->Draw leaves out
// the key colour.
void TSpeedButton::SetGlyph(TBitmap* Value) {
    glyph_->Assign(Value);
    glyph_->SetTransparent(true);
    Invalidate();
}

void TSpeedButton::SetFlat(bool Value) {
    if (flat_ == Value)
        return;
    flat_ = Value;
    Invalidate();
}

// Outside a group a button can never be down. Going down while disabled keeps the Disabled state
// but still releases the group's other buttons.
void TSpeedButton::SetDown(bool Value) {
    if (groupIndex_ == 0)
        Value = false;
    if (Value == down_)
        return;
    // The pressed button of a group stays down unless the group allows all up.
    if (down_ && !Value && !allowAllUp_)
        return;
    down_ = Value;
    if (Enabled())
        state_ = Value ? TSpeedButtonState::Exclusive : TSpeedButtonState::Up;
    Invalidate();
    if (Value)
        ReleaseOthersInGroup();
}

// Leaving all groups (0) pops a down button up; joining a group while down releases that group's
// other buttons.
void TSpeedButton::SetGroupIndex(int Value) {
    if (groupIndex_ == Value)
        return;
    groupIndex_ = Value;
    if (Value == 0 && down_) {
        down_ = false;
        if (Enabled())
            state_ = TSpeedButtonState::Up;
        Invalidate();
    } else if (down_) {
        ReleaseOthersInGroup();
    }
}

// The message carries the group in WParam and the sender in LParam; the parent's Broadcast passes
// it to its controls.
void TSpeedButton::ReleaseOthersInGroup() {
    if (groupIndex_ == 0 || Parent() == nullptr)
        return;
    TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(groupIndex_), reinterpret_cast<LPARAM>(this),
               0};
    Parent()->Broadcast(m);
}

// Releases only when the sender is another speed button of the same group that is itself down. It
// bypasses SetDown, so AllowAllUp cannot keep this button pressed and no new broadcast starts.
void TSpeedButton::GroupPressed(int Group, TControl* Sender) {
    if (Sender == this || Group != groupIndex_ || !down_)
        return;
    auto* other = dynamic_cast<TSpeedButton*>(Sender);
    if (other == nullptr || !other->Down())
        return;
    down_ = false;
    if (Enabled())
        state_ = TSpeedButtonState::Up;
    Invalidate();
}

void TSpeedButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BUTTONPRESSED:
        GroupPressed(static_cast<int>(Message.WParam), reinterpret_cast<TControl*>(Message.LParam));
        return;
    // Enabling or disabling ends any drag in progress and recomputes the state from down_.
    case CM_ENABLEDCHANGED:
        TGraphicControl::WndProc(Message);
        tracking_ = false;
        state_ = !Enabled() ? TSpeedButtonState::Disabled
                 : down_    ? TSpeedButtonState::Exclusive
                            : TSpeedButtonState::Up;
        Invalidate();
        return;
    // Only flat buttons repaint on hover, since only they draw a hover edge.
    case CM_MOUSEENTER:
        TGraphicControl::WndProc(Message);
        mouseInControl_ = true;
        if (flat_ && Enabled())
            Invalidate();
        return;
    case CM_MOUSELEAVE:
        TGraphicControl::WndProc(Message);
        mouseInControl_ = false;
        if (flat_ && Enabled())
            Invalidate();
        return;
    case CM_TEXTCHANGED:
    case CM_SYSCOLORCHANGE:
        TGraphicControl::WndProc(Message);
        Invalidate();
        return;
    default:
        TGraphicControl::WndProc(Message);
    }
}

// A button that is already down keeps its Exclusive look while pressed again.
void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !Enabled())
        return;
    tracking_ = true;
    if (!down_) {
        state_ = TSpeedButtonState::Down;
        Invalidate();
    }
}

// While a left-button drag is tracked, the face follows the pointer: pushed inside and raised
// outside, while a down button stays Exclusive.
void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!tracking_)
        return;
    const TSpeedButtonState next = down_          ? TSpeedButtonState::Exclusive
                                   : Inside(X, Y) ? TSpeedButtonState::Down
                                                  : TSpeedButtonState::Up;
    if (next != state_) {
        state_ = next;
        Invalidate();
    }
}

// A release handler may free the button, so the alive scope is checked before any field is
// touched. Click fires only for a release inside the button, and a grouped button toggles first,
// so Click sees the new Down.
void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (alive.Dead() || Button != mbLeft || !tracking_)
        return;
    tracking_ = false;
    const bool click = Inside(X, Y);
    if (click && groupIndex_ != 0)
        SetDown(!down_);
    state_ = !Enabled() ? TSpeedButtonState::Disabled
             : down_    ? TSpeedButtonState::Exclusive
                        : TSpeedButtonState::Up;
    Invalidate();
    if (click)
        Click();
}

void TSpeedButton::DrawGlyph(TCanvas* Canvas, int X, int Y, bool Enabled) {
    if (Enabled) {
        // The glyph is transparent in its bottom-left pixel's colour.
        Canvas->Draw(X, Y, glyph_);
        return;
    }
    // Embossed: the shape (every pixel but the transparent ones) in the highlight colour one
    // pixel down and right, then in the shadow colour.
    const int w = glyph_->Width();
    const int h = glyph_->Height();
    HDC image = glyph_->Canvas()->Handle();
    TScopedMemoryDC maskDC;
    HBITMAP mask = CreateBitmap(w, h, 1, 1, nullptr);
    {
        TScopedSelect selectMask(maskDC.Get(), mask);
        // With the image DC's background set to the bottom-left colour, a colour-to-monochrome
        // BitBlt gives 1 for that colour and 0 for all others, so the mask is 0 on the glyph's
        // shape.
        const COLORREF oldImageBk = SetBkColor(image, GetPixel(image, 0, h - 1));
        BitBlt(maskDC.Get(), 0, 0, w, h, image, 0, 0, SRCCOPY);
        SetBkColor(image, oldImageBk);
        HDC dc = Canvas->Handle();
        // Black text and a white background keep the mask's 0 and 1 as black and white when it is
        // blitted to the colour destination, which the raster operation relies on.
        const COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
        const COLORREF oldBk = SetBkColor(dc, RGB(255, 255, 255));
        // The highlight goes first at offset 1 and the shadow second at offset 0 on top, so the
        // highlight shows only below and right of the shape.
        for (auto [dx, color] : {std::pair{1, clBtnHighlight}, std::pair{0, clBtnShadow}}) {
            HBRUSH brush = CreateSolidBrush(ColorRef(color));
            {
                TScopedSelect selectBrush(dc, brush);
                BitBlt(dc, X + dx, Y + dx, w, h, maskDC.Get(), 0, 0, kBrushThroughMask);
            }
            DeleteObject(brush);
        }
        SetTextColor(dc, oldText);
        SetBkColor(dc, oldBk);
    }
    DeleteObject(mask);
}

void TSpeedButton::Paint() {
    TCanvas* canvas = Canvas();
    HDC dc = canvas->Handle();
    RECT r{0, 0, Width(), Height()};
    // Exclusive, a grouped button held down, is drawn the same as a press.
    const bool pushed = state_ == TSpeedButtonState::Down || state_ == TSpeedButtonState::Exclusive;
    HBRUSH face = GetSysColorBrush(COLOR_BTNFACE);
    FillRect(dc, &r, face);
    // DFCS_ADJUSTRECT and BF_ADJUST shrink r to the inside of the frame, and the glyph and text
    // layout below start from that inner rectangle.
    if (!flat_) {
        DrawFrameControl(dc, &r, DFC_BUTTON,
                         DFCS_BUTTONPUSH | DFCS_ADJUSTRECT | (pushed ? DFCS_PUSHED : 0));
    } else if (pushed) {
        DrawEdge(dc, &r, BDR_SUNKENOUTER, BF_RECT | BF_ADJUST);
    } else if (mouseInControl_ && Enabled()) {
        DrawEdge(dc, &r, BDR_RAISEDINNER, BF_RECT | BF_ADJUST);
    }
    const int offset = pushed ? 1 : 0;
    const bool enabled = Enabled();
    const std::string& caption = Caption();
    int textLeft = r.left;
    if (!glyph_->Empty()) {
        // Without a caption the glyph is centred: a 16-wide glyph on a 23-wide button sits at x =
        // (23 - 16) / 2 = 3. With a caption it sits 4 pixels from the inner left edge, and the
        // text starts 4 pixels after it.
        const int x = caption.empty() ? (Width() - glyph_->Width()) / 2 : r.left + 4;
        const int y = (Height() - glyph_->Height()) / 2;
        DrawGlyph(canvas, x + offset, y + offset, enabled);
        textLeft = x + glyph_->Width() + 4;
    }
    if (!caption.empty()) {
        dc = canvas->Handle();
        SetBkMode(dc, TRANSPARENT);
        RECT t{textLeft + offset, r.top + offset, r.right + offset, r.bottom + offset};
        const UINT flags = DT_SINGLELINE | DT_VCENTER | (glyph_->Empty() ? DT_CENTER : DT_LEFT);
        // Disabled text is drawn twice: a highlight copy one pixel down and right, then the
        // shadow-coloured text on top of it.
        if (!enabled) {
            RECT shadow{t.left + 1, t.top + 1, t.right + 1, t.bottom + 1};
            SetTextColor(dc, ColorRef(clBtnHighlight));
            DrawTextA(dc, caption.c_str(), -1, &shadow, flags);
            SetTextColor(dc, ColorRef(clBtnShadow));
        }
        DrawTextA(dc, caption.c_str(), -1, &t, flags);
    }
}
