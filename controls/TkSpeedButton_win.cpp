/*
 * A button control that draws itself, keeping its press, down and group state in model_, whose
 * calls return effects that Carry turns into a repaint, a group broadcast and an invalidate. Mouse
 * and timer events feed model_; a release goes through ReleaseStep, which may click and can report
 * that the click freed the button, so callers stop. Paint picks a themed or a classic bevelled
 * look and hands the glyph and caption to glyph_. TTkImageSpeedButton draws from an image list
 * instead and takes images, index and checked state from an action through its action link.
 */
#include "controls/TkSpeedButton_win.h"

#include <algorithm>

#include "controls/TkButtonGlyph_win.h"
#include "controls/TkThemes_win.h"
#include "controls/TkUtils_win.h"
#include "framework/controls/ImageList_win.h"
#include "framework/core/AliveScope.h"
#include "framework/controls/PopupMenu_win.h"
#include "framework/core/SysUtils.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Font_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Timer_win.h"

TTkCustomSpeedButton::TTkCustomSpeedButton(TComponent* AOwner) : TTkGraphicControl(AOwner) {
    SetParentColor(false);
    SetColor(clBtnFace);
    SetBounds(0, 0, 25, 25);
    ControlStyle = TControlStyle{csCaptureMouse, csOpaque, csDoubleClicks, csReplicatable};
    glyph_ = new TTkxButtonGlyph();
    glyph_->SetGrayNewStyle(true);
    hotTrackOptions_ = new TTkSpeedButtonHotTrackOptions();
    hotTrackFont_ = new TFont();
    // The hot-track font is derived from Font() according to hotTrackFontOptions_; FontChanged and
    // SetHotTrackFontOptions derive it again so it follows later changes.
    ApplyTrackedFont(hotTrackFont_, Font(), hotTrackFontOptions_);
}

// The timer exists only after a left press with allowTimer_ set, so it may be null here; it is
// created without an owner and is freed only here or in SetAllowTimer.
TTkCustomSpeedButton::~TTkCustomSpeedButton() {
    if (timer_ != nullptr)
        timer_->Free();
    delete hotTrackFont_;
    hotTrackOptions_->Free();
    glyph_->Free();
}

// Only another hot-track options object is copied field by field; any other source goes to the
// base Assign.
void TTkSpeedButtonHotTrackOptions::Assign(TPersistent* Source) {
    if (auto* other = dynamic_cast<TTkSpeedButtonHotTrackOptions*>(Source)) {
        Enabled = other->Enabled;
        Color = other->Color;
        FrameColor = other->FrameColor;
        return;
    }
    TPersistent::Assign(Source);
}

TAlignment TTkCustomSpeedButton::Alignment() const noexcept {
    return glyph_->Alignment;
}

void TTkCustomSpeedButton::SetAlignment(TAlignment Value) {
    glyph_->Alignment = Value;
    Invalidate();
}

bool TTkCustomSpeedButton::WordWrap() const noexcept {
    return glyph_->WordWrap;
}

void TTkCustomSpeedButton::SetWordWrap(bool Value) {
    glyph_->WordWrap = Value;
    Invalidate();
}

bool TTkCustomSpeedButton::GrayNewStyle() const noexcept {
    return glyph_->GrayNewStyle();
}

void TTkCustomSpeedButton::SetGrayNewStyle(bool Value) {
    glyph_->SetGrayNewStyle(Value);
    Invalidate();
}

void TTkCustomSpeedButton::SetFlat(bool Value) {
    flat_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetGrayedInactive(bool Value) {
    grayedInactive_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetLayout(TButtonLayout Value) {
    layout_ = Value;
    Invalidate();
}

// Values below -1 are ignored, so -1 and every larger value are kept.
void TTkCustomSpeedButton::SetMargin(int Value) {
    if (Value < -1)
        return;
    margin_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetSpacing(int Value) {
    spacing_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetMarkDropDown(bool Value) {
    markDropDown_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetStyle(TButtonStyle Value) {
    style_ = Value;
    Invalidate();
}

void TTkCustomSpeedButton::SetTransparent(bool Value) {
    transparent_ = Value;
    Invalidate();
}

// The owned font takes Value's settings through Assign; the pointer Value itself is not kept.
void TTkCustomSpeedButton::SetHotTrackFont(TFont* Value) {
    hotTrackFont_->Assign(Value);
}

void TTkCustomSpeedButton::SetHotTrackFontOptions(TTkTrackFontOptions Value) {
    hotTrackFontOptions_ = Value;
    ApplyTrackedFont(hotTrackFont_, Font(), hotTrackFontOptions_);
}

// True only with HotTrack set and the mouse either over the button or still pressing it.
bool TTkCustomSpeedButton::HotLook() const noexcept {
    return (MouseOver() || model_.Pressing) && HotTrack;
}

void TTkCustomSpeedButton::FontChanged() {
    TTkGraphicControl::FontChanged();
    ApplyTrackedFont(hotTrackFont_, Font(), hotTrackFontOptions_);
    Invalidate();
}

// The state image is built once the loaded property values are in place.
void TTkCustomSpeedButton::Loaded() {
    TTkGraphicControl::Loaded();
    glyph_->MakeStateImage(model_.State);
}

// Alt plus the accelerator character marked in Caption clicks an enabled button and consumes the
// key; anything else goes to the base.
bool TTkCustomSpeedButton::AcceptsDialogKey(std::uint16_t Key, TShiftState Shift,
                                            const std::string& Text) {
    if (Enabled() && Shift.Contains(ssAlt) && IsAccel(static_cast<char>(Key), Caption())) {
        Click();
        return true;
    }
    return TTkGraphicControl::AcceptsDialogKey(Key, Shift, Text);
}

// Effects are applied in a fixed order: an immediate repaint, then the group broadcast, then a
// deferred invalidate.
void TTkCustomSpeedButton::Carry(const TSpeedButtonEffects& e) {
    if (e.Repaint)
        Repaint();
    if (e.Broadcast)
        BroadcastGroup();
    if (e.Invalidate)
        Invalidate();
}

// Down, group index and AllowAllUp all go through model_, which decides whether siblings must be
// told or the button redrawn.
void TTkCustomSpeedButton::SetDown(bool Value) {
    Carry(model_.SetDown(Value));
}

void TTkCustomSpeedButton::SetGroupIndex(int Value) {
    Carry(model_.SetGroupIndex(Value));
}

void TTkCustomSpeedButton::SetAllowAllUp(bool Value) {
    Carry(model_.SetAllowAllUp(Value));
}

// Turning the timer off frees any existing one at once; turning it on creates nothing until the
// next left press.
void TTkCustomSpeedButton::SetAllowTimer(bool Value) {
    allowTimer_ = Value;
    if (!Value && timer_ != nullptr) {
        timer_->Free();
        timer_ = nullptr;
    }
}

// The free notification is moved to the new menu so that Notification can clear dropDownMenu_ when
// that menu is destroyed.
void TTkCustomSpeedButton::SetDropDownMenu(TPopupMenu* Value) {
    if (Value == dropDownMenu_)
        return;
    if (dropDownMenu_ != nullptr)
        dropDownMenu_->RemoveFreeNotification(this);
    dropDownMenu_ = Value;
    if (Value != nullptr)
        Value->FreeNotification(this);
    Invalidate();
}

void TTkCustomSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TTkGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == dropDownMenu_)
        dropDownMenu_ = nullptr;
}

// Group 0 means no group. Siblings get CM_BUTTONPRESSED with the group index in WParam and this
// button in LParam, which GroupNotice reads back.
void TTkCustomSpeedButton::BroadcastGroup() {
    if (model_.GroupIndex == 0 || Parent() == nullptr)
        return;
    TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(model_.GroupIndex),
               reinterpret_cast<LPARAM>(this), 0};
    Parent()->Broadcast(m);
}

// Notices from other groups, from this button itself or from senders that are not speed buttons
// are ignored; for the rest, the sender's Down and AllowAllUp go to model_.
void TTkCustomSpeedButton::GroupNotice(TMessage& Message) {
    auto* sender = reinterpret_cast<TControl*>(Message.LParam);
    if (static_cast<int>(Message.WParam) != model_.GroupIndex || Parent() == nullptr ||
        !Parent()->HandleAllocated() || sender == this)
        return;
    auto* other = dynamic_cast<TTkCustomSpeedButton*>(sender);
    if (other == nullptr)
        return;
    Carry(model_.GroupNotice(static_cast<int>(Message.WParam), other->Down(), other->AllowAllUp()));
}

// The parent form's modal result is set before the base Click runs the handlers.
void TTkCustomSpeedButton::Click() {
    if (TCustomForm* form = GetParentForm())
        form->SetModalResult(ModalResult);
    TTkGraphicControl::Click();
}

// Returns false at design time, without a menu, or when the menu's AutoPopup is off; otherwise it
// cancels the form's modes, pops the menu up at MenuPosition in screen coordinates and returns
// true.
bool TTkCustomSpeedButton::OfferMenu() {
    if (ComponentState().Contains(csDesigning) || dropDownMenu_ == nullptr ||
        !dropDownMenu_->AutoPopup)
        return false;
    if (TCustomForm* form = GetParentForm())
        form->Perform(CM_CANCELMODE, 0, reinterpret_cast<LPARAM>(this));
    dropDownMenu_->PopupComponent = this;
    // paRight maps to maRight and paCenter to maCenter; any other alignment gives maLeft.
    const TTkMenuAlignment align = dropDownMenu_->Alignment == paRight    ? maRight
                                   : dropDownMenu_->Alignment == paCenter ? maCenter
                                                                          : maLeft;
    const TPoint at = ClientToScreen(DropDownMenuPoint(MenuPosition, align, Width(), Height()));
    dropDownMenu_->Popup(at.X, at.Y);
    return true;
}

void TTkCustomSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (model_.MenuTracking)
        return;
    // The base handler runs user code that may free the button, so every later step first checks
    // alive.
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseDown(Button, Shift, X, Y);
    if (alive.Dead())
        return;
    // A press can come without a prior enter notice, so one is sent to keep the hover state right.
    if (!MouseOver() && Enabled())
        Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(this));
    if (Button != mbLeft || !Enabled())
        return;
    model_.Enabled = Enabled();
    Carry(model_.Press(true));
    // On an exception MenuTracking is cleared, but only if the button still exists, and the
    // exception goes on.
    try {
        if (OfferMenu()) {
            // An item chosen in the menu may have freed the button.
            if (alive.Dead())
                return;
            // The menu's loop took the real release.
            if (!ReleaseStep(Button, X, Y))
                return;
        }
        // A left press or double-click already queued in the parent's window and landing on this
        // button is dropped, so it does not press the button a second time.
        if (Parent() != nullptr && Parent()->HandleAllocated()) {
            MSG next{};
            if (PeekMessageA(&next, Parent()->Handle(), WM_LBUTTONDOWN, WM_LBUTTONDBLCLK,
                             PM_NOREMOVE)) {
                // lParam holds signed 16-bit parent-client coordinates; they go through screen
                // coordinates to this control's client space.
                POINT at{static_cast<short>(LOWORD(next.lParam)),
                         static_cast<short>(HIWORD(next.lParam))};
                const TPoint local = ScreenToClient(Parent()->ClientToScreen({at.x, at.y}));
                if ((next.message == WM_LBUTTONDOWN || next.message == WM_LBUTTONDBLCLK) &&
                    OnButton(local.X, local.Y, ClientWidth(), ClientHeight()))
                    DiscardPendingMessage(Parent()->Handle(), next.message);
            }
        }
    } catch (...) {
        if (!alive.Dead())
            model_.MenuTracking = false;
        throw;
    }
    model_.MenuTracking = false;
    // The first tick comes after InitPause; RepeatTick then switches the interval to
    // RepeatInterval.
    if (allowTimer_) {
        if (timer_ == nullptr)
            timer_ = Create<TTimer>(nullptr); // freed by the destructor, not with the owned ones
        timer_->SetInterval(InitPause);
        timer_->SetOnTimer(TNotifyEvent(this, &TTkCustomSpeedButton::RepeatTick));
        timer_->SetEnabled(true);
    }
}

void TTkCustomSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseMove(Shift, X, Y);
    if (alive.Dead())
        return;
    // model_ only learns whether the pointer is over the button; it decides the redraw.
    Carry(model_.Move(OnButton(X, Y, ClientWidth(), ClientHeight())));
}

void TTkCustomSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseUp(Button, Shift, X, Y);
    if (alive.Dead())
        return;
    // False means Click freed the button, so the timer must not be touched.
    if (!ReleaseStep(Button, X, Y))
        return;
    if (timer_ != nullptr)
        timer_->SetEnabled(false);
}

// model_ decides from the button and the pointer position whether this release clicks and whether
// the mouse has left. The leave notice goes out before the effects are carried, and the hover
// state is checked again after a click or a leave. Returns false only when Click freed the button.
bool TTkCustomSpeedButton::ReleaseStep(TMouseButton Button, int X, int Y) {
    const TSpeedButtonEffects e =
        model_.Release(Button == mbLeft, OnButton(X, Y, ClientWidth(), ClientHeight()));
    if (e.MouseLeave)
        Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
    Carry(e);
    if (e.Click) {
        TAliveScope alive(AliveSlot());
        Click();
        if (alive.Dead())
            return false;
    }
    if (e.Click || e.MouseLeave)
        TestHover();
    return true;
}

void TTkCustomSpeedButton::DblClick() {
    // A double-click is passed on only while the button is down.
    if (model_.Down)
        TTkGraphicControl::DblClick();
}

void TTkCustomSpeedButton::RepeatTick(TObject*) {
    // The first tick follows InitPause; every later one follows RepeatInterval. The free function
    // RepeatTick decides from the state and mouse capture whether this tick clicks.
    timer_->SetInterval(RepeatInterval);
    const TRepeatStep step = ::RepeatTick(model_.State, MouseCapture(), RepeatInterval);
    if (!step.Click)
        return;
    TAliveScope alive(AliveSlot());
    try {
        Click();
    } catch (...) {
        // A failing click stops the timer, if the button and the timer still exist, before the
        // exception goes on.
        if (!alive.Dead() && timer_ != nullptr)
            timer_->SetEnabled(false);
        throw;
    }
}

// The button counts as hot only when it is enabled, it is the control its parent finds under the
// cursor, and the active window belongs to this thread. An enter or leave notice is sent only when
// that differs from MouseOver().
void TTkCustomSpeedButton::TestHover() {
    if (Parent() == nullptr || !Parent()->HandleAllocated())
        return;
    POINT cursor{};
    GetCursorPos(&cursor);
    const TPoint at = Parent()->ScreenToClient({cursor.x, cursor.y});
    const bool hot =
        Enabled() && Parent()->ControlAtPos(at, true, true) == this && ActiveWindowIsOwnThread();
    if (hot != MouseOver())
        Perform(hot ? CM_MOUSEENTER : CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(this));
}

void TTkCustomSpeedButton::MouseEnter(TControl* Control) {
    // Design time, an already-hovered button and a disabled button are skipped, so notices are not
    // doubled.
    if (ComponentState().Contains(csDesigning) || MouseOver() || !Enabled())
        return;
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseEnter(Control);
    if (alive.Dead())
        return;
    // No repaint while some window holds the mouse capture.
    if (HasHotLook() && Enabled() && GetCapture() == nullptr)
        Repaint();
}

void TTkCustomSpeedButton::MouseLeave(TControl* Control) {
    if (ComponentState().Contains(csDesigning) || !MouseOver() || !Enabled())
        return;
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseLeave(Control);
    if (alive.Dead())
        return;
    // While pressing the button keeps its pressed look, so leaving does not redraw it.
    if (HasHotLook() && Enabled() && !model_.Pressing)
        Repaint();
}

bool TTkCustomSpeedButton::HasHotLook() const {
    return ThemeServices()->ThemesEnabled() || HotTrack || flat_;
}

void TTkCustomSpeedButton::EnabledChanged() {
    TTkGraphicControl::EnabledChanged();
    // model_ keeps its own copy of Enabled, which is refreshed here and before each press and
    // paint.
    model_.Enabled = Enabled();
    // The look of the new state, made ahead.
    glyph_->MakeStateImage(!Enabled() ? bsDisabled : flat_ ? bsInactive : bsUp);
    TestHover();
    Repaint();
}

void TTkCustomSpeedButton::VisibleChanged() {
    TTkGraphicControl::VisibleChanged();
    // Only a button that has become visible can be under the cursor.
    if (Visible())
        TestHover();
}

void TTkCustomSpeedButton::TextChanged() {
    TTkGraphicControl::TextChanged();
    Invalidate();
}

// Group notices are consumed here. Double-clicks are dropped while the menu tracks. A system
// colour change discards the cached state images. Buffered painting draws only into the device
// context passed in WParam.
void TTkCustomSpeedButton::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CM_BUTTONPRESSED:
        GroupNotice(Message);
        return;
    case WM_LBUTTONDBLCLK:
        if (model_.MenuTracking)
            return;
        break;
    case CM_SYSCOLORCHANGE:
        glyph_->DropStateImages();
        Invalidate();
        break;
    case WM_PAINT:
        // Without a device context nothing is drawn when buffered.
        if (DoubleBuffered) {
            if (Message.WParam != 0)
                PaintBuffered(Message);
            return;
        }
        break;
    default:
        break;
    }
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::WndProc(Message);
    if (alive.Dead())
        return;
    // Right-button presses go through the base handler, which may change what is under the cursor,
    // so the hover state is checked again.
    if (Message.Msg == WM_RBUTTONDOWN || Message.Msg == WM_RBUTTONUP)
        TestHover();
}

namespace {

// The light and dark kinds are derived from the RGB value of the face colour; the window frame and
// shadow kinds are fixed system colours, and any other kind gives the face colour.
TColor BevelColour(TBevelColour c, TColor face) {
    switch (c) {
    case bcWindowFrame:
        return clWindowFrame;
    case bcLight:
        return BevelLight(ColorToRGB(face));
    case bcDark:
        return BevelDark(ColorToRGB(face));
    case bcShadow:
        return clBtnShadow;
    default:
        return face;
    }
}

// One frame: the first colour on the top and left edges, the second on the bottom and right;
// the rectangle moves in by one.
void Frame(TCanvas* c, TRect& r, TColor topLeft, TColor bottomRight) {
    c->Pen()->SetColor(topLeft);
    c->MoveTo(r.Left, r.Bottom - 1);
    c->LineTo(r.Left, r.Top);
    c->LineTo(r.Right - 1, r.Top);
    c->Pen()->SetColor(bottomRight);
    c->LineTo(r.Right - 1, r.Bottom - 1);
    c->LineTo(r.Left, r.Bottom - 1);
    r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
}

} // namespace

// drawState becomes bsInactive for a flat button the mouse is not over, outside design time; a
// bsDown or bsExclusive state draws sunken. Example: flat, not hovered, state bsUp gives drawState
// bsInactive, so no bevel is drawn, the rectangle moves in by 2, and GlyphState gets bsUp,
// bsInactive and grayedInactive_.
void TTkCustomSpeedButton::Paint() {
    model_.Enabled = Enabled();
    const TTkButtonState state = model_.PaintState();
    const bool hot = MouseOver(), pressing = model_.Pressing;
    const TTkButtonState drawState =
        flat_ && !hot && !ComponentState().Contains(csDesigning) ? bsInactive : state;
    const bool sunken = state == bsDown || state == bsExclusive;
    TCanvas* canvas = Canvas();
    TRect r = Rect(0, 0, Width(), Height());
    TPoint offset{0, 0};
    TThemeServices* themes = ThemeServices();
    if (themes->ThemesEnabled()) {
        if (transparent_)
            PaintUnderlyingImage(this, canvas);
        else
            EraseWithParent(this, canvas->Handle(), nullptr);
        canvas->Font()->Assign(HotLook() ? hotTrackFont_ : Font());
        // Disabled gives 4, sunken 3, hovered or pressing 2, anything else 1; only 3 shifts the
        // content one pixel to the right.
        const int themeState = !Enabled() ? 4 : sunken ? 3 : (hot || pressing) ? 2 : 1;
        const TThemedElementDetails element{flat_ ? tcToolBar : tcButton, 1, themeState};
        themes->DrawElement(canvas->Handle(), element, r);
        r = themes->ContentRect(canvas->Handle(), element, r);
        if (themeState == 3)
            offset = {1, 0};
    } else {
        if (transparent_) {
            PaintUnderlyingImage(this, canvas);
        } else {
            canvas->Brush()->SetColor(Color());
            canvas->FillRect(r);
        }
        // The bevel is skipped only for an inactive look; an exclusive button keeps its bevel even
        // then.
        if (!(drawState == bsInactive && state != bsExclusive)) {
            const TButtonBevel bevel = BevelFor(sunken, style_ != bsWin31, flat_);
            for (int i = 0; i < bevel.Count; ++i)
                Frame(canvas, r, BevelColour(bevel.Frames[i].TopLeft, Color()),
                      BevelColour(bevel.Frames[i].BottomRight, Color()));
            if (bevel.ShadowLine) {
                canvas->Pen()->SetColor(clBtnShadow);
                canvas->MoveTo(r.Left, r.Bottom - 1);
                canvas->LineTo(r.Left, r.Top);
                canvas->LineTo(r.Right, r.Top);
            }
            // One more pixel goes inside the last frame.
            r = Rect(r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1);
        } else if (flat_) {
            r = Rect(r.Left + 2, r.Top + 2, r.Right - 2, r.Bottom - 2);
        }
        // The checker pattern covers r grown back by one pixel on each side, so it reaches the
        // inner edge of the bevel.
        if (state == bsExclusive && !transparent_ && (!flat_ || drawState == bsInactive)) {
            TBitmap* dither = MakeCheckerBitmap(clBtnFace, clBtnHighlight);
            canvas->Brush()->SetBitmap(dither);
            canvas->FillRect(Rect(r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1));
            canvas->Brush()->SetBitmap(nullptr);
            dither->Free();
        }
        if (sunken)
            offset = {1, 1};
        // Hot tracking also covers a down button when the options are enabled. The rectangle spans
        // the whole control and is drawn after the bevel, so it paints over it: a checker of the
        // option colour and clWindow when down, else the plain option colour.
        if (((hotTrackOptions_->Enabled && model_.Down) || hot || pressing) && HotTrack) {
            canvas->Font()->Assign(hotTrackFont_);
            if (hotTrackOptions_->Enabled) {
                TBitmap* checker = nullptr;
                canvas->Pen()->SetColor(hotTrackOptions_->FrameColor);
                if (model_.Down) {
                    checker = MakeCheckerBitmap(hotTrackOptions_->Color, clWindow);
                    canvas->Brush()->SetBitmap(checker);
                } else {
                    canvas->Brush()->SetColor(hotTrackOptions_->Color);
                }
                canvas->Rectangle(0, 0, Width(), Height());
                canvas->Brush()->SetBitmap(nullptr);
                if (checker != nullptr)
                    checker->Free();
            }
        } else {
            canvas->Font()->Assign(Font());
        }
    }
    PaintGlyphAndCaption(canvas, r, offset, GlyphState(state, drawState, grayedInactive_),
                         markDropDown_ && dropDownMenu_ != nullptr);
}

// Centre is the fallback for any alignment other than left or right.
UINT TTkCustomSpeedButton::TextFlags() const noexcept {
    switch (glyph_->Alignment) {
    case taLeftJustify:
        return DT_LEFT;
    case taRightJustify:
        return DT_RIGHT;
    default:
        return DT_CENTER;
    }
}

void TTkCustomSpeedButton::PaintGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                                                TTkButtonState DrawState, bool ShowMark) {
    TRect text{};
    // A clear brush keeps the background drawn by Paint behind the text.
    Canvas->Brush()->SetStyle(bsClear);
    glyph_->RenderOwnGlyphAndCaption(Canvas, Client, text, TextFlags(), DrawState, ShowMark,
                                     spacing_, margin_, layout_, Caption(), Offset);
}

// The base handler paints into a memory bitmap of at least 1 by 1 pixels, which is then copied
// onto the target. The target's state is saved and restored, and the bitmap and memory context are
// released on both the normal and the exception path.
void TTkCustomSpeedButton::PaintBuffered(TMessage& Message) {
    HDC target = reinterpret_cast<HDC>(Message.WParam);
    const int w = std::max(Width(), 1), h = std::max(Height(), 1);
    HDC memory = CreateCompatibleDC(target);
    HBITMAP bitmap = CreateCompatibleBitmap(target, w, h);
    HGDIOBJ old = SelectObject(memory, bitmap);
    const int saved = SaveDC(target);
    try {
        TMessage m{WM_PAINT, reinterpret_cast<WPARAM>(memory), 0, 0};
        TTkGraphicControl::WndProc(m);
        BitBlt(target, 0, 0, w, h, memory, 0, 0, SRCCOPY);
    } catch (...) {
        RestoreDC(target, saved);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        throw;
    }
    RestoreDC(target, saved);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
}

// --- the image button ---

TTkImageSpeedButton::TTkImageSpeedButton(TComponent* AOwner) : TTkCustomSpeedButton(AOwner) {
    // Each change to the registered image list reaches ImagesChanged through this link.
    imageLink_ = new TChangeLink();
    imageLink_->OnChange = TNotifyEvent(this, &TTkImageSpeedButton::ImagesChanged);
}

TTkImageSpeedButton::~TTkImageSpeedButton() {
    // The link is taken off the image list before it is freed, so the list holds no pointer to it.
    if (images_ != nullptr)
        images_->UnRegisterChanges(imageLink_);
    imageLink_->Free();
}

// The old list loses the link and the free notification before the new one gets both; a null list
// also resets the image index to -1.
void TTkImageSpeedButton::SetImages(TCustomImageList* Value) {
    if (images_ != nullptr) {
        images_->UnRegisterChanges(imageLink_);
        images_->RemoveFreeNotification(this);
    }
    images_ = Value;
    if (Value != nullptr) {
        Value->RegisterChanges(imageLink_);
        Value->FreeNotification(this);
    } else {
        imageIndex_ = -1;
    }
    Invalidate();
}

void TTkImageSpeedButton::Notification(TComponent* AComponent, TOperation Operation) {
    TTkCustomSpeedButton::Notification(AComponent, Operation);
    // A destroyed image list leaves no dangling pointer and no index into it.
    if (Operation == opRemove && AComponent == images_) {
        images_ = nullptr;
        imageIndex_ = -1;
    }
}

int TTkImageSpeedButton::ShownImageIndex() const noexcept {
    return ::ShownImageIndex(HotLook(), imageIndex_, hotTrackImageIndex_);
}

void TTkImageSpeedButton::SetImageIndex(int Value) {
    // Repaints only outside the hot look, and SetHotTrackImageIndex only inside it.
    imageIndex_ = Value;
    if (!HotLook())
        Invalidate();
}

void TTkImageSpeedButton::SetHotTrackImageIndex(int Value) {
    hotTrackImageIndex_ = Value;
    if (HotLook())
        Invalidate();
}

void TTkImageSpeedButton::PaintGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TPoint Offset,
                                               TTkButtonState DrawState, bool ShowMark) {
    TRect text{};
    Canvas->Brush()->SetStyle(bsClear);
    ButtonGlyph()->RenderGlyphAndCaption(Canvas, Client, text, TextFlags(), DrawState,
                                         ShownImageIndex(), images_, ShowMark, Spacing(), Margin(),
                                         Layout(), Caption(), Offset);
}

TControlActionLink* TTkImageSpeedButton::NewActionLink() {
    return new TTkImageSpeedButtonActionLink(this);
}

TBasicAction* TTkImageSpeedButton::Action() const noexcept {
    return actions_.Action();
}

void TTkImageSpeedButton::SetAction(TBasicAction* Value) {
    actions_.SetAction(Value);
}

void TTkImageSpeedButton::Click() {
    if (TCustomForm* form = GetParentForm())
        form->SetModalResult(ModalResult);
    // The base Click runs only when actions_.Click returns false.
    if (!actions_.Click())
        TTkGraphicControl::Click();
}

// General properties come first; for a custom action, images are taken from its action list unless
// defaults are checked and images are already set, and the image index unless defaults are checked
// and an index is already set. The index is set after the images because a null image list resets
// it to -1.
void TTkImageSpeedButton::ActionChange(TBasicAction* Sender, bool CheckDefaults) {
    ApplyActionToControl(this, Sender, CheckDefaults);
    auto* action = dynamic_cast<TCustomAction*>(Sender);
    if (action == nullptr)
        return;
    if (action->ActionList() != nullptr && (!CheckDefaults || images_ == nullptr))
        SetImages(action->ActionList()->Images);
    if (!CheckDefaults || imageIndex_ == -1)
        SetImageIndex(action->ImageIndex());
}

// Linked only for a grouped button that allows all up and whose Down already matches the action's
// Checked.
bool TTkImageSpeedButtonActionLink::IsCheckedLinked() {
    return TControlActionLink::IsCheckedLinked() && button_->GroupIndex() != 0 &&
           button_->AllowAllUp() && CustomAction()->Checked() == button_->Down();
}

bool TTkImageSpeedButtonActionLink::IsImageIndexLinked() {
    // Linked only while the button still shows the action's current image index.
    return TControlActionLink::IsImageIndexLinked() &&
           CustomAction()->ImageIndex() == button_->ImageIndex();
}

void TTkImageSpeedButtonActionLink::SetChecked(bool Value) {
    if (IsCheckedLinked())
        button_->SetDown(Value);
}

void TTkImageSpeedButtonActionLink::SetImageIndex(int Value) {
    if (IsImageIndexLinked())
        button_->SetImageIndex(Value);
}
