/*
 * Lays out and draws a node tree of styled text inside a rectangle. TDefaultRenderer walks the
 * tree's areas with an explicit stack, deriving styles and colours per child and feeding text,
 * line breaks and paragraph breaks to a TTextHandler. The handler buffers text nodes until a blank
 * or a break ends a run, then draws each buffered node word by word through TWordEnumerator,
 * wrapping when a word would reach the rectangle's right edge and recording every drawn line's
 * rectangle on its node. Area origins are set at once when the buffer is empty, else through
 * IStartingPosObserver when the area's first text is drawn.
 */
#include "controls/LinkLabelLayout.h"

// ---------------------------------------------------------------------------------------------
// Words

std::size_t TWordEnumerator::WordEnd() const {
    // A word ends after its first blank: "ab cd" gives "ab " then "cd", and " x" gives " " then
    // "x".
    const std::size_t blank = text_.find(' ', position_);
    return blank == std::string::npos ? text_.size() : blank + 1;
}

// The count is 1 after the first take, the word number DrawElement uses.
std::string TWordEnumerator::TakeWord() {
    if (!More())
        throw ETextHandlerError("TWordEnumerator.GetNext: No more words to return");
    const std::size_t end = WordEnd();
    std::string word = text_.substr(position_, end - position_);
    position_ = end;
    ++count_;
    return word;
}

std::string TWordEnumerator::PeekWord() const {
    if (!More())
        throw ETextHandlerError("TWordEnumerator.GetNext: No more words to return");
    return text_.substr(position_, WordEnd() - position_);
}

void TWordEnumerator::SetText(const std::string& AText) {
    text_ = AText;
    Restart();
}

// ---------------------------------------------------------------------------------------------
// The line breaker

namespace {

bool StartsWithBlank(const std::string& s) {
    return !s.empty() && s.front() == ' ';
}
bool EndsWithBlank(const std::string& s) {
    return !s.empty() && s.back() == ' ';
}
std::string TrimTrailingBlanks(std::string s) {
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

} // namespace

TTextHandler::TTextHandler(const TRect& ARect, ITextCanvas* ACanvas, TRootNode* ARoot, int StartX,
                           int StartY)
    : x_(StartX), y_(StartY), rect_(ARect), canvas_(ACanvas), root_(ARoot) {
    const TFontStyles style = canvas_->FontStyle();
    canvas_->SetFontStyle({});
    // Measured in plain style, then the caller's style is restored, so the line height does not
    // depend on the style current at construction.
    lineHeight_ = canvas_->TextHeight("Yy");
    canvas_->SetFontStyle(style);
}

void TTextHandler::WatchAreaStart(IStartingPosObserver* Observer, TAreaNode* Area) {
    ++steps_;
    unbound_.push_back({Observer, Area, nullptr});
}

void TTextHandler::AreaEnds(TAreaNode* Area) {
    ++steps_;
    // Only an area that got no text is still the innermost unbound entry; one whose text arrived
    // has moved to waiting_ and stays.
    if (!unbound_.empty() && unbound_.back().Area == Area)
        unbound_.pop_back();
}

void TTextHandler::AddText(TStringNode* Node, TFontStyles Styles, TColor Color) {
    steps_ += 1 + unbound_.size();
    // Every open watched area binds to this node as its first text and queues in document order.
    for (TObserver& o : unbound_) {
        o.First = Node;
        waiting_.push_back(o);
    }
    unbound_.clear();
    // A leading blank flushes the earlier run first; a trailing blank flushes it with this node.
    // So "foo" then "bar " stay buffered together and draw as one word across two nodes.
    if (StartsWithBlank(Node->Text))
        EmptyBuffer();
    TElement e;
    e.Node = Node;
    e.Styles = Styles;
    e.Color = Color;
    buffer_.push_back(e);
    if (EndsWithBlank(Node->Text))
        EmptyBuffer();
}

void TTextHandler::LineBreak() {
    TElement e;
    // Kind 0 is a line break; it is flushed at once so pending text is drawn before Y moves.
    e.Action = true;
    e.ActionKind = 0;
    buffer_.push_back(e);
    EmptyBuffer();
}

void TTextHandler::ParagraphBreak() {
    TElement e;
    e.Action = true;
    // Kind 1 advances two line heights in EmptyBuffer.
    e.ActionKind = 1;
    buffer_.push_back(e);
    EmptyBuffer();
}

void TTextHandler::EmptyBuffer() {
    steps_ += buffer_.size();
    for (std::size_t i = 0; i < buffer_.size(); ++i) {
        const TElement& e = buffer_[i];
        if (e.Action) {
            x_ = 0;
            // Kind 0 adds one line height, any other kind two, and X restarts at 0.
            y_ += e.ActionKind == 0 ? lineHeight_ : 2 * lineHeight_;
            continue;
        }
        if (e.Node == nullptr)
            throw ETextHandlerError(
                "TTextHandler.EmptyBuffer: Unsupported TParentTextElement descendant encountered");
        DrawElement(i);
    }
    buffer_.clear();
}

TWordInfo TTextHandler::MeasureWord(std::size_t Index, const std::string& Word, int Number,
                                    bool HasMore) {
    const TElement& e = buffer_[Index];
    TWordInfo info;
    // The first word of a continued node counts 0 because its width was added to the previous
    // node's last word.
    info.WordWidth = e.Node->Continued && Number == 1 ? 0 : canvas_->TextWidth(Word);
    info.EndsWithBlank = EndsWithBlank(Word);
    info.BlankWidth = canvas_->TextWidth(" ");
    if (HasMore || (e.Node->Continued && Number == 1))
        return info;
    // The word runs on into the next elements while no blank separates them: it is measured
    // whole, so it wraps as one.
    for (std::size_t i = Index + 1; i < buffer_.size(); ++i) {
        const TElement& before = buffer_[i - 1];
        const TElement& next = buffer_[i];
        if (before.Action || next.Action || before.Node == nullptr || next.Node == nullptr ||
            EndsWithBlank(before.Node->Text) || StartsWithBlank(next.Node->Text))
            break;
        TWordEnumerator words(next.Node->Text);
        const std::string first = words.More() ? words.TakeWord() : std::string();
        canvas_->SetFontStyle(next.Styles);
        info.WordWidth += canvas_->TextWidth(first);
        next.Node->Continued = true;
        if (i == buffer_.size() - 1) {
            info.EndsWithBlank = EndsWithBlank(first);
            info.BlankWidth = canvas_->TextWidth(" ");
        }
        if (words.More())
            break;
    }
    // DrawElement set this element's style before measuring; the run walk may have changed it.
    canvas_->SetFontStyle(e.Styles);
    return info;
}

void TTextHandler::DrawLine(const std::string& Line, TStringNode* Node) {
    // Drawn text drops trailing blanks, but the line rectangle uses the untrimmed width; only
    // drawing adds the root's origin.
    canvas_->TextOut(x_ + root_->Origin.X, y_ + root_->Origin.Y, TrimTrailingBlanks(Line));
    Node->AddLineRect(Rect(x_, y_, x_ + canvas_->TextWidth(Line), y_ + lineHeight_));
}

void TTextHandler::DrawElement(std::size_t Index) {
    TStringNode* node = buffer_[Index].Node;
    ++steps_;
    // waiting_ is in text order, so observers for this node are at its front and learn the pen
    // position before anything is drawn.
    while (!waiting_.empty() && waiting_.front().First == node) {
        ++steps_;
        const TObserver o = waiting_.front();
        waiting_.pop_front();
        o.Observer->AreaStartsAt(x_, y_, o.Area);
    }
    canvas_->SetFontStyle(buffer_[Index].Styles);
    canvas_->SetFontColor(buffer_[Index].Color);
    TWordEnumerator words(node->Text);
    std::string line;
    int width = 0;
    node->ClearLineRects();
    while (words.More()) {
        const std::string w = words.TakeWord();
        const int n = words.WordCount();
        TWordInfo info;
        // Word infos are cached on the node by 0-based index, so a redraw reuses widths, including
        // the run widths MeasureWord folded in.
        if (node->HasWordInfoAt(n - 1)) {
            info = node->GetWordInfo(n - 1);
        } else {
            info = MeasureWord(Index, w, n, words.More());
            node->StoreWordInfo(info);
        }
        const int c = info.WordWidth;
        width += c;
        // A trailing blank may hang past the edge, so it is left out of the width tested.
        const int visible = width - (info.EndsWithBlank ? info.BlankWidth : 0);
        // Positions are the root's: the very start of the text is (0, 0) in every layout.
        const bool atStart = x_ == 0 && y_ == 0 && n == 1;
        // E.g. Right 100, origin X 0, x_ 60, width so far 30, word WordWidth 25 with BlankWidth 5:
        // visible 50, 50 + 60 >= 100 wraps, the earlier line is drawn and the new one starts with
        // width 25.
        const bool wrap = visible + x_ + root_->Origin.X >= rect_.Right && w != " " && !atStart &&
                          !(node->Continued && n == 1);
        if (wrap) {
            DrawLine(line, node);
            line.clear();
            x_ = 0;
            width = c;
            y_ += lineHeight_;
        } else if (node->Continued && n == 1 && words.More()) {
            width += canvas_->TextWidth(w);
        }
        line += w;
    }
    // The last partial line is drawn and X moves to its end, so the next node continues on that
    // line.
    DrawLine(line, node);
    x_ += canvas_->TextWidth(line);
}

// ---------------------------------------------------------------------------------------------
// The renderer

void TDefaultRenderer::AreaStartsAt(int X, int Y, TAreaNode* Area) {
    // Called from DrawElement when the area's first text is drawn.
    Area->Origin = {X, Y};
}

TColor TDefaultRenderer::ResolveColor(TColor Color) const {
    // Each of three fixed pseudo values returns its configured link colour (normal, clicked, hot);
    // any other colour passes through.
    switch (static_cast<std::uint32_t>(Color)) {
    case 0x80000400u:
        return linkColor_;
    case 0x80000401u:
        return linkColorClicked_;
    case 0x80000402u:
        return linkColorHot_;
    default:
        return Color;
    }
}

void TDefaultRenderer::DrawArea(TAreaNode* Area, TFontStyles Styles, TColor Color) {
    // Nested areas are walked here with a stack of their own, each with the styles and colour
    // derived for it, so a deep caption cannot exhaust the call stack.
    struct Level {
        TAreaNode* area;
        TFontStyles styles;
        TColor color;
        std::size_t next;
    };
    auto enter = [this](TAreaNode* area, TFontStyles styles, TColor color) {
        // A buffered run could still move when drawn, so the origin waits for the area's first
        // text.
        if (handler_->BufferEmpty())
            area->Origin = {handler_->CurrentX(), handler_->CurrentY()};
        else
            handler_->WatchAreaStart(this, area);
        area->Styles = styles;
        area->Color = ResolveColor(color);
        return Level{area, styles, area->Color, 0};
    };
    std::vector<Level> stack{enter(Area, Styles, Color)};
    while (!stack.empty()) {
        Level& level = stack.back();
        // Leaving an area lets the handler drop a watch that never saw text.
        if (level.next >= level.area->Children().size()) {
            handler_->AreaEnds(level.area);
            stack.pop_back();
            continue;
        }
        TNode* child = level.area->Children()[level.next++];
        ++layoutSteps_;
        // Style, colour and link nodes affect only what they pass down if they are also areas: a
        // style is added, a colour replaces the inherited one, a link adds linkStyle_ and uses
        // linkColor_.
        TFontStyles styles = level.styles;
        TColor color = level.color;
        if (auto* s = dynamic_cast<TStyleNode*>(child)) {
            styles.Include(s->Style);
        } else if (auto* c = dynamic_cast<TColorNode*>(child)) {
            color = c->Color;
        } else if (dynamic_cast<TLinkNode*>(child) != nullptr) {
            styles = styles | linkStyle_;
            color = linkColor_;
        } else if (auto* text = dynamic_cast<TStringNode*>(child)) {
            handler_->AddText(text, styles, color);
        } else if (auto* action = dynamic_cast<TActionNode*>(child)) {
            if (action->Action == 0)
                handler_->LineBreak();
            else
                handler_->ParagraphBreak();
        }
        if (auto* area = dynamic_cast<TAreaNode*>(child))
            stack.push_back(enter(area, styles, color));
    }
}

void TDefaultRenderer::RedrawArea(ITextCanvas* Canvas, const TRect& Rect, TAreaNode* Area) {
    // Area's root, or Area itself when it is a root; with neither nothing is drawn.
    TRootNode* root = Area->Root() != nullptr ? Area->Root() : dynamic_cast<TRootNode*>(Area);
    if (root == nullptr)
        return;
    const bool isRoot = Area == root;
    // A root starts at (0, 0), any other area at the origin the last layout stored.
    TTextHandler handler(Rect, Canvas, root, isRoot ? 0 : Area->Origin.X,
                         isRoot ? 0 : Area->Origin.Y);
    handler_ = &handler;
    layoutSteps_ = 0;
    // Walks of the tree that anything of the layout asks for count too, where they visit.
    const std::size_t visitsBefore = LinkNodeVisits();
    try {
        DrawArea(Area, Area->AreaStyles(), Area->AreaColor());
        // Draws the text still buffered when the walk ends.
        handler.EmptyBuffer();
    } catch (...) {
        handler_ = nullptr;
        throw;
    }
    // Combines the children walked here, the handler's own steps and link-node visits made during
    // this layout.
    layoutSteps_ += handler.Steps() + (LinkNodeVisits() - visitsBefore);
    textHeight_ = handler.TextHeight();
    handler_ = nullptr;
}

void TDefaultRenderer::DrawTree(ITextCanvas* Canvas, const TRect& Rect, TNodeTree* Tree) {
    TRootNode* root = Tree->Root();
    // After layout the link rectangles are gathered, so they reflect this layout's positions.
    root->Origin = {Rect.Left, Rect.Top};
    RedrawArea(Canvas, Rect, root);
    root->GatherLinkRects();
}
