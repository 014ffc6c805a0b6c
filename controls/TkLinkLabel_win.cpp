/*
 * Draws a caption with marked-up links. SetText has the parser build a node tree, the renderer
 * lays that tree out and draws it, and the mouse handlers find link nodes in the tree to show them
 * pressed or hot and to report clicks. The tree's root holds the font's style and colour and the
 * drawn origin, which Paint sets and LinkAt subtracts to turn mouse points into tree points.
 * activeLink_ points into the current tree, so every step that drops the tree clears it first.
 * Handlers for dynamic parts and link clicks may free the label, which alive scopes check.
 */
#include "controls/TkLinkLabel_win.h"

#include "controls/TkThemes_win.h"
#include "framework/core/StringList.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "framework/graphics/Font_win.h"

namespace {

// The layout's canvas seam over a framework canvas.
class TCanvasText : public ITextCanvas {
public:
    // Passes the layout's text calls on to a framework canvas, which it does not own.
    explicit TCanvasText(TCanvas* canvas) : canvas_(canvas) {}
    TFontStyles FontStyle() const override { return canvas_->Font()->Style(); }
    // The style is set only when it differs from the current one.
    void SetFontStyle(TFontStyles Style) override {
        if (!(canvas_->Font()->Style() == Style))
            canvas_->Font()->SetStyle(Style);
    }
    void SetFontColor(TColor Color) override { canvas_->Font()->SetColor(Color); }
    int TextWidth(const std::string& Text) override { return canvas_->TextWidth(Text); }
    int TextHeight(const std::string& Text) override { return canvas_->TextHeight(Text); }
    // Empty runs draw nothing.
    void TextOut(int X, int Y, const std::string& Text) override {
        if (!Text.empty())
            canvas_->TextOut(X, Y, Text);
    }

private:
    TCanvas* canvas_;
};

} // namespace

// The label starts opaque and 160 by 17 at its current position. The parser gets the label as its
// source of dynamic text before any caption is parsed.
TTkCustomLinkLabel::TTkCustomLinkLabel(TComponent* AOwner) : TTkGraphicControl(AOwner) {
    lines_ = new TStringList();
    ControlStyle.Include(csOpaque).Include(csReplicatable);
    AddThemeStyleFlags(this, 0x40000);
    SetBounds(Left(), Top(), 160, 17);
    tree_ = std::make_unique<TNodeTree>();
    parser_ = NewParser();
    parser_->AttachDynamicSource(this);
    renderer_ = NewRenderer();
    TakeFontIntoRoot();
}

// activeLink_ points into the tree, so it is cleared before the tree goes.
TTkCustomLinkLabel::~TTkCustomLinkLabel() {
    activeLink_ = nullptr;
    tree_.reset();
    lines_->Free();
}

// The default parser and renderer; the constructor calls these to make its own.
std::unique_ptr<IParser> TTkCustomLinkLabel::NewParser() {
    return std::make_unique<TDefaultParser>();
}

std::unique_ptr<IRenderer> TTkCustomLinkLabel::NewRenderer() {
    return std::make_unique<TDefaultRenderer>();
}

TStrings* TTkCustomLinkLabel::Text() const noexcept {
    return lines_;
}

// The lines are copied and their joined text becomes the caption, which SetText then stores as a
// single line.
void TTkCustomLinkLabel::SetLines(TStrings* Value) {
    lines_->Assign(Value);
    SetText(lines_->Text());
}

void TTkCustomLinkLabel::SetText(const std::string& Value) {
    if (Value == Caption())
        return;
    // The parse asks OnDynamicTagInit for the dynamic parts, and the new tree, the font and the
    // text are stored after it: what that handler frees waits for the end of this call, also when
    // the caption is set from code outside the library's calls, and a label it freed stops here.
    TAliveScope alive(AliveSlot());
    lines_->Clear();
    lines_->Add(Value);
    // activeLink_ is cleared before the old tree is freed, and the parser's counters are reset
    // before the new parse.
    activeLink_ = nullptr;
    tree_.reset();
    parser_->ResetTagCounters();
    tree_ = parser_->ParseCaption(Value);
    if (alive.Dead())
        return;
    // The freshly parsed root takes the font's style and colour.
    TakeFontIntoRoot();
    // Stores the caption and repaints (the text-changed notification).
    TTkGraphicControl::SetText(Value);
    NotifyCaptionChanged();
}

void TTkCustomLinkLabel::TakeFontIntoRoot() {
    // Without a tree there is nothing to update.
    if (tree_ == nullptr)
        return;
    tree_->Root()->Styles = Font()->Style();
    tree_->Root()->Color = Font()->Color();
}

// Asks OnDynamicTagInit for a dynamic node's text by its number, starting from an empty string.
// With no handler the text stays empty.
std::string TTkCustomLinkLabel::DynamicTextFor(TDynamicNode* Node) {
    if (Node == nullptr)
        return {};
    std::string source;
    NotifyDynamicTagInit(source, Node->Number);
    return source;
}

void TTkCustomLinkLabel::NotifyCaptionChanged() {
    if (OnCaptionChanged)
        OnCaptionChanged(this);
}

void TTkCustomLinkLabel::NotifyLinkClick(int LinkNumber, const std::string& LinkText,
                                         const std::string& LinkParam) {
    if (OnLinkClick)
        OnLinkClick(this, LinkNumber, LinkText, LinkParam);
}

void TTkCustomLinkLabel::NotifyDynamicTagInit(std::string& Source, int Number) {
    // The parse goes on over the caption's later parts after a handler freed the label.
    if (OnDynamicTagInit && !Going())
        OnDynamicTagInit(this, Source, Number);
}

void TTkCustomLinkLabel::SetTransparent(bool Value) {
    if (Value == Transparent())
        return;
    // Transparency removes csOpaque and the theme flag the constructor set; opacity restores both.
    if (Value) {
        ControlStyle.Exclude(csOpaque);
        RemoveThemeStyleFlags(this, 0x40000);
    } else {
        ControlStyle.Include(csOpaque);
        AddThemeStyleFlags(this, 0x40000);
    }
    Invalidate();
}

void TTkCustomLinkLabel::SetLayout(TTextLayout Value) {
    if (layout_ == Value)
        return;
    layout_ = Value;
    Invalidate();
}

void TTkCustomLinkLabel::SetAutoHeight(bool Value) {
    if (autoHeight_ == Value)
        return;
    autoHeight_ = Value;
    Invalidate();
}

void TTkCustomLinkLabel::SetLinkColor(TColor Value) {
    if (renderer_->LinkColor() == Value)
        return;
    renderer_->SetLinkColor(Value);
    Invalidate();
}

// The clicked and hot colours are stored without a repaint, unlike LinkColor.
void TTkCustomLinkLabel::SetLinkColorClicked(TColor Value) {
    if (renderer_->LinkColorClicked() != Value)
        renderer_->SetLinkColorClicked(Value);
}

void TTkCustomLinkLabel::SetLinkColorHot(TColor Value) {
    renderer_->SetLinkColorHot(Value);
}

void TTkCustomLinkLabel::SetLinkStyle(TFontStyles Value) {
    if (renderer_->LinkStyle() == Value)
        return;
    renderer_->SetLinkStyle(Value);
    Invalidate();
}

// Resize runs with the new margin before the repaint.
void TTkCustomLinkLabel::SetMarginWidth(int Value) {
    if (marginWidth_ == Value)
        return;
    marginWidth_ = Value;
    Resize();
    Invalidate();
}

void TTkCustomLinkLabel::SetMarginHeight(int Value) {
    if (marginHeight_ == Value)
        return;
    marginHeight_ = Value;
    Resize();
    Invalidate();
}

// Word widths measured with the old font are forgotten, so the next layout measures them again.
void TTkCustomLinkLabel::FontChanged() {
    TTkGraphicControl::FontChanged();
    TakeFontIntoRoot();
    if (tree_ != nullptr)
        tree_->ForgetWordWidths();
    Invalidate();
}

void TTkCustomLinkLabel::TextChanged() {
    TTkGraphicControl::TextChanged();
    Invalidate();
}

// The cursor after loading is the one MouseMove restores when the mouse is off a link.
void TTkCustomLinkLabel::Loaded() {
    TTkGraphicControl::Loaded();
    normalCursor_ = Cursor();
}

// Paints the background unless the label is transparent, then lays the tree out on an off-screen
// bitmap the size of the text area. It optionally fits the height to the text, then copies the
// bitmap to where the layout puts it.
void TTkCustomLinkLabel::Paint() {
    if (tree_ == nullptr)
        return;
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    const TRect client = ClientRect();
    if (!Transparent()) {
        canvas->Brush()->SetColor(Color());
        canvas->Brush()->SetStyle(bsSolid);
        PaintControlBackgroundWithBrush(this, canvas, client, true);
    }
    canvas->Brush()->SetStyle(bsClear);

    // The area inside the margins; e.g. a 160 by 17 client with margins 2 and 1 gives 157 by 16.
    const int width = client.Width() - 2 * marginWidth_ + 1;
    const int height = client.Height() - 2 * marginHeight_ + 1;
    if (width < 1 || height < 1)
        return;
    TBitmap bitmap;
    bitmap.SetSize(width, height);
    TCanvas* off = bitmap.Canvas();
    off->Font()->Assign(canvas->Font());
    off->Pen()->Assign(canvas->Pen());
    off->Brush()->SetColor(Color());
    off->FillRect(Rect(0, 0, width, height));
    off->Brush()->SetStyle(bsClear);
    TCanvasText text(off);
    // The tree is laid out at origin 0,0 on the bitmap; the real origin is set before copying.
    tree_->Root()->Origin = {0, 0};
    renderer_->DrawTree(&text, Rect(0, 0, width - 1, height - 1), tree_.get());
    const int textHeight = renderer_->TextHeight();

    // Only the alignments that leave the height to the label are fitted: alNone, alTop and
    // alBottom.
    if (autoHeight_ && (Align() == alNone || Align() == alTop || Align() == alBottom)) {
        // E.g. a text height of 13 with a margin of 2 wants 17. When the height really changes,
        // painting stops here.
        const int wanted = textHeight + 2 * marginHeight_;
        if (wanted != ClientHeight()) {
            const int before = ClientHeight();
            SetClientHeight(wanted);
            // A height the constraints refuse must not keep the label from drawing.
            if (ClientHeight() != before)
                return;
        }
    }

    const TRect r = TextArea();
    int top = r.Top;
    // tlCenter centres the text but never above marginHeight_; e.g. a 40-high area at top 2 with
    // text height 13 gives 2 + 13 = 15.
    if (layout_ == tlCenter)
        top = std::max(r.Top + (r.Height() - textHeight) / 2, marginHeight_);
    else if (layout_ == tlBottom)
        top = std::max(r.Bottom - textHeight, marginHeight_);
    // The root's origin records where the text is drawn, so LinkAt and SetLinkStateAt can map
    // mouse points to tree points.
    tree_->Root()->Origin = {r.Left, top};
    // The bitmap was filled with Color(), so keying on that colour lets only the text cover the
    // background.
    bitmap.SetTransparentColor(Color());
    bitmap.SetTransparent(true);
    canvas->Draw(r.Left, top, &bitmap);
}

bool TTkCustomLinkLabel::LinkAt(int X, int Y) const {
    if (tree_ == nullptr)
        return false;
    const TPoint origin = tree_->Root()->Origin;
    // Mouse points move into tree coordinates by subtracting the origin that Paint set.
    return tree_->HasNodeOfClassAt({X - origin.X, Y - origin.Y}, ncLinkNode);
}

// Redraws a single link straight onto the control's canvas inside the text area, without the
// off-screen bitmap.
void TTkCustomLinkLabel::RedrawLink(TLinkNode* Link) {
    TCanvas* canvas = Canvas();
    canvas->Font()->Assign(Font());
    canvas->Brush()->SetStyle(bsClear);
    TCanvasText text(canvas);
    renderer_->RedrawArea(&text, TextArea(), Link);
}

TRect TTkCustomLinkLabel::TextArea() const {
    const TRect client = ClientRect();
    return Rect(client.Left + marginWidth_, client.Top + marginHeight_, client.Right - marginWidth_,
                client.Bottom - marginHeight_);
}

// State 1 comes from MouseDown and state 2 from hot tracking in MouseMove. The same link already
// active in the same state is not redrawn.
void TTkCustomLinkLabel::SetLinkStateAt(int X, int Y, std::uint8_t State) {
    if (!LinkAt(X, Y))
        return;
    const TPoint origin = tree_->Root()->Origin;
    auto* link =
        static_cast<TLinkNode*>(tree_->FindNodeOfClassAt({X - origin.X, Y - origin.Y}, ncLinkNode));
    if (link == nullptr || (link == activeLink_ && link->State == State))
        return;
    // The previously active link returns to state 0 first, so at most one link is shown pressed or
    // hot.
    ReleaseActiveLink();
    link->State = State;
    activeLink_ = link;
    RedrawLink(link);
}

void TTkCustomLinkLabel::ReleaseActiveLink() {
    if (activeLink_ == nullptr)
        return;
    TLinkNode* link = activeLink_;
    link->State = 0;
    RedrawLink(link);
    activeLink_ = nullptr;
}

void TTkCustomLinkLabel::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TTkGraphicControl::MouseDown(Button, Shift, X, Y);
    SetLinkStateAt(X, Y, 1);
}

void TTkCustomLinkLabel::MouseMove(TShiftState Shift, int X, int Y) {
    TTkGraphicControl::MouseMove(Shift, X, Y);
    // A link held pressed keeps its state while the mouse moves. Hot tracking starts and ends only
    // when no link is held.
    const bool free = activeLink_ == nullptr || activeLink_->State != 1;
    if (LinkAt(X, Y)) {
        SetCursor(LinkCursor);
        if (HotLinks && free)
            SetLinkStateAt(X, Y, 2);
    } else {
        SetCursor(normalCursor_);
        if (HotLinks && free)
            ReleaseActiveLink();
    }
}

void TTkCustomLinkLabel::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    // The base MouseUp may run handlers that free the label, so the tree is used only while the
    // label is still alive.
    TAliveScope alive(AliveSlot());
    TTkGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!alive.Dead() && LinkAt(X, Y)) {
        const TPoint origin = tree_->Root()->Origin;
        if (auto* link = static_cast<TLinkNode*>(
                tree_->FindNodeOfClassAt({X - origin.X, Y - origin.Y}, ncLinkNode))) {
            // The number, text and param are copied before the release and the click event,
            // because a click handler may set a new caption and free the tree the link lives in.
            const int number = link->Number;
            const std::string text = link->PlainText();
            const std::string param = link->LinkParam();
            ReleaseActiveLink();
            NotifyLinkClick(number, text, param);
            return;
        }
    }
    // A release away from any link only clears the active one.
    ReleaseActiveLink();
}

void TTkCustomLinkLabel::MouseLeave(TControl* Control) {
    // At design time the active link is left as it is.
    if (ComponentState().Contains(csDesigning))
        return;
    TTkGraphicControl::MouseLeave(Control);
    if (HotLinks && (activeLink_ == nullptr || activeLink_->State != 1))
        ReleaseActiveLink();
}
