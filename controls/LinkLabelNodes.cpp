/*
 * Implements the link label's node tree and the two tool classes beside it. Most queries run
 * through WalkBelow, which keeps its own stack of (parent, next child) levels and lets a visitor
 * stop the walk or skip a subtree. FindNodeOfClassAt uses a loop of the same kind, and
 * HasNodeOfClassAt checks only the top-level children. A parent that owns its children frees them
 * in FreeChildNodes, which is also flattened into a loop, and TNodeTree owns the root. Each
 * WalkBelow walk adds the nodes it visited to a per-thread counter.
 */
#include "controls/LinkLabelNodes.h"

#include <typeinfo>
#include <utility>

// Constructing any tool class ends here with EGenericToolsError, so the classes are used only
// through their static members.
TStaticObject::TStaticObject() {
    throw EGenericToolsError("This class cannot be instantiated");
}

bool TStringTools::StartsWithText(const std::string& text, const std::string& prefix) {
    // The size check comes first, so compare never reads past the end; an empty prefix matches
    // every text.
    return text.size() >= prefix.size() && text.compare(0, prefix.size(), prefix) == 0;
}

// Compares the last suffix.size() characters: "file.txt" ends with ".txt" because the comparison
// starts at 8 - 4 = 4.
bool TStringTools::EndsWithText(const std::string& text, const std::string& suffix) {
    return text.size() >= suffix.size() &&
           text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

std::string TStringTools::DeleteLineBreaks(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only a CR directly followed by LF is dropped, and its LF goes with it, because this ++i
        // and the loop's ++i skip both. A lone CR or LF is copied: "a\r\nb" becomes "ab", while
        // "a\rb" is kept as it is.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            ++i;
            continue;
        }
        out += text[i];
    }
    return out;
}

bool TStringTools::ReplaceEvery(const std::string& find, const std::string& replacement,
                                std::string& text) {
    // An empty Find would match at every position without advancing, so it is refused and Text is
    // left unchanged.
    if (find.empty())
        return false;
    std::string out;
    bool replaced = false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t at = text.find(find, from);
        if (at == std::string::npos)
            break;
        out.append(text, from, at - from);
        out += replacement;
        // The search resumes after the match, so matches never overlap: replacing "aa" with "X" in
        // "aaa" gives "Xa".
        from = at + find.size();
        replaced = true;
    }
    // Text is reassigned only when something matched, after the tail that follows the last match
    // has been appended.
    if (replaced) {
        out.append(text, from, std::string::npos);
        text = std::move(out);
    }
    return replaced;
}

bool TGraphicTools::RectHoldsPoint(const TRect& r, TPoint p) noexcept {
    // All edges count as inside: with Left 0 and Right 10, a point at X 10 is held.
    return r.Left <= p.X && p.X <= r.Right && r.Top <= p.Y && p.Y <= r.Bottom;
}

// ---------------------------------------------------------------------------------------------

namespace {

// Counts the nodes WalkBelow has visited on this thread; it is read through LinkNodeVisits and
// never reset here.
thread_local std::size_t tNodeVisits = 0;

// Visits the nodes below Start in document order. Visit answers whether to go on and, through
// Enter, whether to walk into a parent node it was given.
template <class F> void WalkBelow(const TParentNode* start, F&& visit) {
    struct Level {
        const TParentNode* parent;
        std::size_t next;
    };
    // Each level holds a parent and the index of its next child, so depth costs heap memory rather
    // than call stack.
    std::vector<Level> stack{{start, 0}};
    // Counted in a local and published once: the count is thread-local, which costs a call per
    // access where threads' data is emulated (the Windows builds).
    std::size_t visits = 0;
    while (!stack.empty()) {
        Level& level = stack.back();
        // A parent whose children are used up is popped, and its own parent then resumes at its
        // next sibling.
        if (level.next >= level.parent->Children().size()) {
            stack.pop_back();
            continue;
        }
        TNode* node = level.parent->Children()[level.next++];
        ++visits;
        bool enter = true;
        // The visitor may clear enter to skip this node's subtree; returning false ends the whole
        // walk at once.
        if (!visit(node, enter))
            break;
        auto* parent = dynamic_cast<const TParentNode*>(node);
        if (enter && parent != nullptr)
            stack.push_back({parent, 0});
    }
    // The count is published even when the visitor stopped early, and then covers the nodes
    // visited up to that point.
    tNodeVisits += visits;
}

} // namespace

std::size_t LinkNodeVisits() noexcept {
    return tNodeVisits;
}

int TNode::GetNodeType() const {
    // typeid of the dereferenced object gives its most derived class. The table order matches
    // TNodeClass, so a TLinkNode answers 5, which is ncLinkNode. A class that derives from a
    // listed one but is not listed itself matches nothing and throws.
    const std::type_info& t = typeid(*this);
    const std::type_info* classes[] = {
        &typeid(TNode),       &typeid(TParentNode), &typeid(TAreaNode),    &typeid(TStyleNode),
        &typeid(TColorNode),  &typeid(TLinkNode),   &typeid(TDynamicNode), &typeid(TRootNode),
        &typeid(TStringNode), &typeid(TActionNode), &typeid(TUnknownNode)};
    for (int i = 0; i < static_cast<int>(std::size(classes)); ++i)
        if (t == *classes[i])
            return i;
    throw ENodeError("TNode.GetNodeType: Unknown class");
}

bool TNode::IsOfClass(TNodeClass Class) const noexcept {
    // Unlike GetNodeType, this accepts derived classes: a TRootNode is also of ncAreaNode and
    // ncParentNode, and every node is of ncNode.
    switch (Class) {
    case ncNode:
        return true;
    case ncParentNode:
        return dynamic_cast<const TParentNode*>(this) != nullptr;
    case ncAreaNode:
        return dynamic_cast<const TAreaNode*>(this) != nullptr;
    case ncStyleNode:
        return dynamic_cast<const TStyleNode*>(this) != nullptr;
    case ncColorNode:
        return dynamic_cast<const TColorNode*>(this) != nullptr;
    case ncLinkNode:
        return dynamic_cast<const TLinkNode*>(this) != nullptr;
    case ncDynamicNode:
        return dynamic_cast<const TDynamicNode*>(this) != nullptr;
    case ncRootNode:
        return dynamic_cast<const TRootNode*>(this) != nullptr;
    case ncStringNode:
        return dynamic_cast<const TStringNode*>(this) != nullptr;
    case ncActionNode:
        return dynamic_cast<const TActionNode*>(this) != nullptr;
    case ncUnknownNode:
        return dynamic_cast<const TUnknownNode*>(this) != nullptr;
    }
    return false;
}

TNode* TTopLevelNodeEnumerator::Next() {
    // The post-increment returns the current element and moves on, so More must be true first.
    if (!More())
        throw ENodeError("No more nodes to return");
    return nodes_[index_++];
}

TRect TRectEnumerator::Next() {
    if (!More())
        throw ENodeError("No more records to return");
    return rects_[index_++];
}

TParentNode::~TParentNode() {
    FreeChildNodes();
}

// Node's parent is set here, but nodes already below Node keep their own parents; only their root
// is rewritten.
void TParentNode::AppendChild(TNode* Node, TRootNode* ARoot) {
    children_.push_back(Node);
    Node->parent_ = this;
    Node->root_ = ARoot;
    // Nodes that already have children (spliced dynamic text) move to this tree with them.
    if (auto* parent = dynamic_cast<TParentNode*>(Node)) {
        WalkBelow(parent, [ARoot](TNode* below, bool&) {
            below->root_ = ARoot;
            return true;
        });
    }
}

void TParentNode::FreeChildNodes() {
    TNodeList doomed;
    // Swapping first empties children_ before anything is deleted, so the list is forgotten even
    // when this node does not own its children.
    doomed.swap(children_);
    if (!OwnsChildNodes)
        return;
    // Last first; a child's own children join the list instead of being freed from inside its
    // destructor, so no depth of nesting deepens the call stack.
    while (!doomed.empty()) {
        TNode* node = doomed.back();
        doomed.pop_back();
        // An owning child's children are queued and its list cleared before delete, so its
        // destructor's FreeChildNodes finds nothing. A non-owning child's children are dropped
        // from its list without being freed.
        if (auto* parent = dynamic_cast<TParentNode*>(node)) {
            if (parent->OwnsChildNodes)
                doomed.insert(doomed.end(), parent->children_.begin(), parent->children_.end());
            parent->children_.clear();
        }
        delete node;
    }
}

TNode* TParentNode::FirstNodeOfClass(TNodeClass Class) const {
    TNode* found = nullptr;
    // The walk is pre-order, so a parent is tested before its children and an outer match wins
    // over a nested one; this node itself is never tested.
    WalkBelow(this, [&](TNode* node, bool&) {
        if (node->IsOfClass(Class)) {
            found = node;
            return false;
        }
        return true;
    });
    return found;
}

INodeCursorPtr TParentNode::OutermostNodesOfClass(TNodeClass Class) const {
    TNodeList list;
    // Clearing enter on a match skips its subtree, so a link inside another link is not listed;
    // nodes that do not match are still entered.
    WalkBelow(this, [&](TNode* node, bool& enter) {
        if (node->IsOfClass(Class)) {
            list.push_back(node);
            enter = false;
        }
        return true;
    });
    // The cursor holds the node pointers but not the nodes, which stay owned by the tree.
    return std::make_shared<TTopLevelNodeEnumerator>(std::move(list));
}

bool TAreaNode::HasNodeOfClassAt(TPoint P, TNodeClass Class) const {
    // Only direct children are checked, and a child must be an area node; each ContainsPoint walks
    // that child's whole subtree.
    for (TNode* child : Children()) {
        auto* area = dynamic_cast<TAreaNode*>(child);
        if (area != nullptr && child->IsOfClass(Class) && area->ContainsPoint(P))
            return true;
    }
    return false;
}

std::string TAreaNode::PlainText() const {
    std::string text;
    WalkBelow(this, [&](TNode* node, bool&) {
        // The texts are joined with nothing between them; break and unknown-tag nodes add no text.
        if (auto* s = dynamic_cast<TStringNode*>(node))
            text += s->Text;
        return true;
    });
    return text;
}

bool TAreaNode::ContainsPoint(TPoint P) const {
    bool inside = false;
    WalkBelow(this, [&](TNode* node, bool&) {
        // Stops at the first string node whose line rectangles hold P; without any laid-out
        // rectangles, nothing holds a point.
        if (auto* s = dynamic_cast<TStringNode*>(node); s != nullptr && s->ContainsPoint(P)) {
            inside = true;
            return false;
        }
        return true;
    });
    return inside;
}

TAreaNode* TAreaNode::FindNodeOfClassAt(TPoint P, TNodeClass Class) const {
    // The area nodes holding P, from the top level inwards, each level in order: the first of
    // the class is the answer.
    std::vector<std::pair<const TAreaNode*, std::size_t>> stack{{this, 0}};
    while (!stack.empty()) {
        auto& [area, index] = stack.back();
        if (index >= area->Children().size()) {
            stack.pop_back();
            continue;
        }
        auto* child = dynamic_cast<TAreaNode*>(area->Children()[index++]);
        // Non-area children and areas not holding P are skipped with their subtrees, so only the
        // chain of containing areas is searched. The first node of the class met on the way in is
        // returned before its own nested areas.
        if (child == nullptr || !child->ContainsPoint(P))
            continue;
        if (child->IsOfClass(Class))
            return child;
        stack.push_back({child, 0});
    }
    return nullptr;
}

IRectCursorPtr TAreaNode::TextRects() const {
    TLinkRectList rects;
    WalkBelow(this, [&](TNode* node, bool&) {
        // Rectangles are appended in document order, and each string node's lines in their stored
        // order.
        if (auto* s = dynamic_cast<TStringNode*>(node))
            rects.insert(rects.end(), s->LineRects.begin(), s->LineRects.end());
        return true;
    });
    return std::make_shared<TRectEnumerator>(std::move(rects));
}

TColorNode::TColorNode(TColor AColor) {
    // With clNone, Color keeps its default of 0.
    if (AColor != clNone)
        Color = AColor;
}

TColor TLinkNode::AreaColor() const {
    switch (State) {
    // States 0 to 2 map to the pseudo colours; any other state uses the node's own Color.
    case 0:
        return kLinkNormalColor;
    case 1:
        return kLinkClickedColor;
    case 2:
        return kLinkHotColor;
    default:
        return Color;
    }
}

bool TRootNode::HasNodeOfClassAt(TPoint P, TNodeClass Class) const {
    // Once rectangles have been gathered, link hits are answered from LinkRects alone. With none
    // (not gathered, or no links), the check falls back to the top-level area children.
    if (Class == ncLinkNode && !LinkRects.empty()) {
        for (const TRect& r : LinkRects)
            if (TGraphicTools::RectHoldsPoint(r, P))
                return true;
        return false;
    }
    return TAreaNode::HasNodeOfClassAt(P, Class);
}

void TRootNode::GatherLinkRects() {
    // LinkRects is rebuilt from scratch on each call. Only links that are direct children of the
    // root add to it, each with the line rectangles of every string node below it.
    LinkRects.clear();
    for (TNode* child : Children()) {
        auto* link = dynamic_cast<TLinkNode*>(child);
        if (link == nullptr)
            continue;
        IRectCursorPtr rects = link->TextRects();
        while (rects->More())
            LinkRects.push_back(rects->Next());
    }
}

const TWordInfo& TStringNode::GetWordInfo(int Index) const {
    // The check comes first, so the cast to size_t never sees a negative index.
    if (!HasWordInfoAt(Index))
        throw ENodeError("TStringNode.GetWordInfo: Index out of bounds");
    return wordInfos_[static_cast<std::size_t>(Index)];
}

bool TStringNode::HasWordInfoAt(int Index) const noexcept {
    // A negative index gives false, so -1 is out of bounds even when words are stored.
    return Index >= 0 && Index < static_cast<int>(wordInfos_.size());
}

bool TStringNode::ContainsPoint(TPoint P) const {
    for (const TRect& r : LineRects)
        if (TGraphicTools::RectHoldsPoint(r, P))
            return true;
    return false;
}

TNodeTree::TNodeTree() : root_(new TRootNode()) {
    root_->Color = clWindowText;
    // The root is its own Root, so nodes appended with Root() as ARoot share the same root.
    root_->root_ = root_;
}

TNodeTree::~TNodeTree() {
    // Deleting the root runs TParentNode's destructor, which frees the whole tree when the root
    // owns its children.
    delete root_;
}

void TNodeTree::ForgetWordWidths() {
    // Walks the whole tree, so string nodes nested at any depth are cleared as well.
    WalkBelow(root_, [](TNode* node, bool&) {
        if (auto* s = dynamic_cast<TStringNode*>(node))
            s->ClearWordInfos();
        return true;
    });
}
