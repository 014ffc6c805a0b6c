/*
 * Keeps a tree of TTreeNode objects alongside the native tree-view control and lets it outlive the
 * control's window. TTreeNodes holds the roots and each node holds its children; each native
 * item's lParam stores its node pointer, so NodeOf turns notifications and hit tests back into
 * nodes. Without a window, setters only store values, and CreateWnd replays nodes, expansion and
 * selection in depth-first order. DestroyWnd saves expansion and selection and sets keepNodes_, so
 * TVN_DELETEITEM then only clears item handles instead of freeing nodes. An automatic drag runs
 * its own message loop in RunDrag and asks the tree view under the pointer through OnDragOver.
 */
#include "framework/controls/TreeView_win.h"

#include <algorithm>
#include <utility>

#include "framework/core/Exceptions.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Screen_win.h"

namespace {

// The native value for a node's image: "none" (-1 here) cannot be stored
// as -1, which the native control reads as "ask the parent".
int NativeImage(int index) { return index >= 0 ? index : I_IMAGENONE; }

}  // namespace

// --- TTreeNode ---

void TTreeNode::UpdateItem(UINT Mask) {
    // Without a native item or a window this only leaves the new field value stored. Mask picks
    // which of the filled fields the control reads, and TVIF_HANDLE makes it use hItem.
    TTreeView* tree = owner_->owner_;
    if (item_ == nullptr || !tree->HandleAllocated())
        return;
    TVITEMA tv{};
    tv.mask = Mask | TVIF_HANDLE;
    tv.hItem = item_;
    // The pointer into text_ is only read during the synchronous SendMessageA below.
    tv.pszText = text_.data();
    tv.iImage = NativeImage(imageIndex_);
    tv.iSelectedImage = NativeImage(selectedIndex_);
    tv.stateMask = TVIS_STATEIMAGEMASK;
    // Indexes of 0 or below give a state mask of 0, so no state image is shown. For example,
    // stateIndex_ 2 gives INDEXTOSTATEIMAGEMASK(2), which is 2 << 12.
    tv.state = INDEXTOSTATEIMAGEMASK(stateIndex_ > 0 ? stateIndex_ : 0);
    SendMessageA(tree->Handle(), TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
}

void TTreeNode::SetText(const std::string& Value) {
    text_ = Value;
    UpdateItem(TVIF_TEXT);
}

void TTreeNode::SetImageIndex(int Value) {
    imageIndex_ = Value;
    UpdateItem(TVIF_IMAGE);
}

void TTreeNode::SetSelectedIndex(int Value) {
    selectedIndex_ = Value;
    UpdateItem(TVIF_SELECTEDIMAGE);
}

void TTreeNode::SetStateIndex(int Value) {
    stateIndex_ = Value;
    UpdateItem(TVIF_STATE);
}

// Counts parent links: a root gives 0 and a child of a root gives 1.
int TTreeNode::Level() const {
    int level = 0;
    for (const TTreeNode* p = parent_; p != nullptr; p = p->parent_)
        ++level;
    return level;
}

// Does a linear search of the sibling list. Roots are searched in the owner's roots_.
int TTreeNode::Index() const {
    const auto& siblings = parent_ != nullptr ? parent_->children_ : owner_->roots_;
    return static_cast<int>(std::find(siblings.begin(), siblings.end(), this) - siblings.begin());
}

// Only bounds-checks this node's direct children. TTreeNodes::Item counts every node.
TTreeNode* TTreeNode::Item(int Index) const {
    if (Index < 0 || Index >= Count())
        throw EListError::IndexOutOfBounds(Index);
    return children_[static_cast<size_t>(Index)];
}

// Walks the subtree with an explicit stack. expanded_ is set on each visited node even without a
// window, so CreateWnd can replay it. A node is handled before its children are pushed, so a
// parent expands before its children do.
void TTreeNode::SetExpanded(bool Value, bool Recursive) {
    TTreeView* tree = owner_->owner_;
    std::vector<TTreeNode*> pending{this};
    while (!pending.empty()) {
        TTreeNode* n = pending.back();
        pending.pop_back();
        n->expanded_ = Value;
        if (n->item_ != nullptr && tree->HandleAllocated())
            SendMessageA(tree->Handle(), TVM_EXPAND, Value ? TVE_EXPAND : TVE_COLLAPSE,
                         reinterpret_cast<LPARAM>(n->item_));
        if (Recursive)
            pending.insert(pending.end(), n->children_.begin(), n->children_.end());
    }
}

void TTreeNode::Expand(bool Recursive) {
    SetExpanded(true, Recursive);
}

void TTreeNode::Collapse(bool Recursive) {
    SetExpanded(false, Recursive);
}

// With a window the native state is read, which follows the user's clicks. Otherwise the cached
// flag is returned.
bool TTreeNode::Expanded() const {
    TTreeView* tree = owner_->owner_;
    if (item_ == nullptr || !tree->HandleAllocated())
        return expanded_;
    const LRESULT state =
        SendMessageA(tree->Handle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item_), TVIS_EXPANDED);
    return (state & TVIS_EXPANDED) != 0;
}

// Each Delete removes the last child from children_. This happens in FreeSubtree, or, with a
// window, in NodeDeleted when TVN_DELETEITEM arrives; that is how the loop ends.
void TTreeNode::DeleteChildren() {
    while (!children_.empty())
        owner_->Delete(children_.back());
}

void TTreeNode::Delete() { owner_->Delete(this); }

// Goes through TTreeView::Selected, which asks the control when there is a window.
bool TTreeNode::Selected() const { return owner_->owner_->Selected() == this; }

// Unselecting a node that is not the current selection changes nothing.
void TTreeNode::SetSelected(bool Value) {
    if (Value)
        owner_->owner_->SetSelected(this);
    else if (Selected())
        owner_->owner_->SetSelected(nullptr);
}

// --- TTreeNodes ---

TTreeNodes::~TTreeNodes() { FreeAll(); }

// Builds a preorder depth-first list using an explicit stack. Children are pushed in reverse so
// the first child pops first. For example, roots A, B, with A holding A1, A2, give A, A1, A2, B:
// parents always come before their children.
std::vector<TTreeNode*> TTreeNodes::Flatten() const {
    std::vector<TTreeNode*> out;
    std::vector<TTreeNode*> pending(roots_.rbegin(), roots_.rend());
    while (!pending.empty()) {
        TTreeNode* n = pending.back();
        pending.pop_back();
        out.push_back(n);
        pending.insert(pending.end(), n->children_.rbegin(), n->children_.rend());
    }
    return out;
}

// Builds the whole flat list on each call, and so does Item. A loop calling Item(i) for every i is
// therefore quadratic.
int TTreeNodes::Count() const { return static_cast<int>(Flatten().size()); }

TTreeNode* TTreeNodes::Item(int Index) const {
    const std::vector<TTreeNode*> all = Flatten();
    if (Index < 0 || Index >= static_cast<int>(all.size()))
        throw EListError::IndexOutOfBounds(Index);
    return all[static_cast<size_t>(Index)];
}

// Without a window, item_ stays nullptr and CreateWnd inserts the node later. The parent's item_
// must already exist, and each node is appended after its last sibling.
void TTreeNodes::InsertNative(TTreeNode* Node) {
    if (!owner_->HandleAllocated())
        return;
    TVINSERTSTRUCTA ins{};
    ins.hParent = Node->parent_ != nullptr ? Node->parent_->item_ : TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    ins.item.pszText = Node->text_.data();
    ins.item.iImage = NativeImage(Node->imageIndex_);
    ins.item.iSelectedImage = NativeImage(Node->selectedIndex_);
    // This pointer is what NodeOf reads back in notifications, Selected and GetNodeAt.
    ins.item.lParam = reinterpret_cast<LPARAM>(Node);
    Node->item_ = reinterpret_cast<HTREEITEM>(
        SendMessageA(owner_->Handle(), TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (Node->item_ == nullptr)
        throw EInvalidOperation("Cannot add a tree node");
    // Some native versions drop a negative image given at insertion and
    // show image 0: set it again.
    Node->UpdateItem(TVIF_IMAGE | TVIF_SELECTEDIMAGE);
}

// The node is listed before the native insert. If the insert throws, it is popped and freed, so
// the lists and the control stay in step. text_ is set directly because the node has no item yet.
TTreeNode* TTreeNodes::AddChild(TTreeNode* Parent, const std::string& Text) {
    auto* node = new TTreeNode(this, Parent);
    node->text_ = Text;
    auto& siblings = Parent != nullptr ? Parent->children_ : roots_;
    siblings.push_back(node);
    try {
        InsertNative(node);
    } catch (...) {
        siblings.pop_back();
        delete node;
        throw;
    }
    return node;
}

// A null node is ignored. With a live native item, the delete notification frees this node and its
// subtree through NodeDeleted. Otherwise FreeSubtree frees them right away.
void TTreeNodes::Delete(TTreeNode* Node) {
    if (Node == nullptr)
        return;
    if (Node->item_ != nullptr && owner_->HandleAllocated()) {
        // TVN_DELETEITEM frees the node objects.
        SendMessageA(owner_->Handle(), TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(Node->item_));
        return;
    }
    FreeSubtree(Node);
}

// Counts nesting, and only the outermost call (0 to 1) turns redraw off. For example, Begin,
// Begin, End, End turns redraw off on the first call and back on at the last.
void TTreeNodes::BeginUpdate() {
    if (updateCount_++ == 0 && owner_->HandleAllocated())
        SendMessageA(owner_->Handle(), WM_SETREDRAW, FALSE, 0);
}

void TTreeNodes::EndUpdate() {
    // An EndUpdate at count 0 is ignored. Only the step from 1 to 0 with a window turns redraw
    // back on and invalidates the whole client area so it repaints once.
    if (updateCount_ == 0 || --updateCount_ != 0 || !owner_->HandleAllocated())
        return;
    SendMessageA(owner_->Handle(), WM_SETREDRAW, TRUE, 0);
    InvalidateRect(owner_->Handle(), nullptr, TRUE);
}

// Uses the same pattern as DeleteChildren: each Delete removes the last root from roots_.
void TTreeNodes::Clear() {
    while (!roots_.empty())
        Delete(roots_.back());
}

// Runs once for each TVN_DELETEITEM outside DestroyWnd. It clears the cached selection if it held
// this node, then unlinks the node from its siblings before freeing it.
void TTreeNodes::NodeDeleted(TTreeNode* Node) {
    if (owner_->selected_ == Node)
        owner_->selected_ = nullptr;
    auto& siblings = Node->parent_ != nullptr ? Node->parent_->children_ : roots_;
    std::erase(siblings, Node);
    // Children still listed get their own notification; until then they
    // are roots of nothing.
    for (TTreeNode* child : Node->children_)
        child->parent_ = nullptr;
    delete Node;
}

// Frees the objects only and never sends anything to the control. Children are pushed before their
// parent is deleted, and any freed node that was the cached selection is cleared.
void TTreeNodes::FreeSubtree(TTreeNode* Node) noexcept {
    auto& siblings = Node->parent_ != nullptr ? Node->parent_->children_ : roots_;
    std::erase(siblings, Node);
    std::vector<TTreeNode*> pending{Node};
    while (!pending.empty()) {
        TTreeNode* n = pending.back();
        pending.pop_back();
        pending.insert(pending.end(), n->children_.begin(), n->children_.end());
        if (owner_->selected_ == n)
            owner_->selected_ = nullptr;
        delete n;
    }
}

// Frees the objects without the native delete notifications; the destructors use it.
void TTreeNodes::FreeAll() noexcept {
    while (!roots_.empty())
        FreeSubtree(roots_.back());
}

// --- TTreeView ---

TTreeView::TTreeView(TComponent* AOwner) : TWinControl(AOwner), items_(this) {
    // The default size is 121 by 97. imageLink_ routes change notices from the image list to
    // ImagesChanged.
    ControlStyle.Exclude(csClickEvents).Exclude(csCaptureMouse).Exclude(csSetCaption);
    SetTabStop(true);
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
    imageLink_.OnChange = TNotifyEvent(this, &TTreeView::ImagesChanged);
}

// Unregisters from the image list so it no longer notifies this view. FreeAll empties roots_, so
// the FreeAll in ~TTreeNodes finds nothing left.
TTreeView::~TTreeView() {
    if (images_ != nullptr)
        images_->UnRegisterChanges(&imageLink_);
    items_.FreeAll();
}

// ReadOnly drops label editing, and HideSelection false keeps the selection drawn when the control
// loses focus.
void TTreeView::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.WinClassName = WC_TREEVIEWA;
    Params.Style |= TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT;
    if (!readOnly_)
        Params.Style |= TVS_EDITLABELS;
    if (!hideSelection_)
        Params.Style |= TVS_SHOWSELALWAYS;
    Params.ExStyle |= WS_EX_CLIENTEDGE;
    Params.Caption.clear();
}

// After the base creates the window, the saved indent, image list, nodes, expansion and selection
// are sent to it in that order.
void TTreeView::CreateWnd() {
    TWinControl::CreateWnd();
    HWND h = Handle();
    SendMessageA(h, TVM_SETINDENT, static_cast<WPARAM>(indent_), 0);
    if (images_ != nullptr)
        SendMessageA(h, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
    // Nodes kept over a destroyed window (or added before it existed):
    // parents come before their children in this order.
    const std::vector<TTreeNode*> nodes = items_.Flatten();
    for (TTreeNode* n : nodes)
        items_.InsertNative(n);
    // A node expands only once its children are in.
    for (TTreeNode* n : nodes)
        if (n->expanded_)
            SendMessageA(h, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(n->item_));
    // selected_ is cleared so that Selected() now asks the window. The saved node is then selected
    // through its new item.
    TTreeNode* selected = std::exchange(selected_, nullptr);
    if (selected != nullptr)
        SendMessageA(h, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(selected->item_));
}

// Expansion and selection are read from the window while it still exists. During the base destroy,
// keepNodes_ makes each TVN_DELETEITEM only clear item_ instead of freeing the node. The flag is
// reset even if the base throws.
void TTreeView::DestroyWnd() {
    // What the user made of the window outlives it.
    const std::vector<TTreeNode*> nodes = items_.Flatten();
    for (TTreeNode* n : nodes)
        n->expanded_ = n->Expanded();
    TTreeNode* selected = Selected();
    keepNodes_ = true;
    try {
        TWinControl::DestroyWnd();
    } catch (...) {
        keepNodes_ = false;
        throw;
    }
    keepNodes_ = false;
    // Every node loses its handle, including any whose notification did not clear it. Storing
    // selected_ afterwards lets Selected() return it while there is no window.
    for (TTreeNode* n : nodes)
        n->item_ = nullptr;
    selected_ = selected;
}

// When the image list is freed, the pointer is dropped and the control is told it has no list.
void TTreeView::Notification(TComponent* AComponent, TOperation Operation) {
    if (Operation == opRemove && AComponent == images_) {
        images_ = nullptr;
        if (HandleAllocated())
            SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, 0);
    }
    TWinControl::Notification(AComponent, Operation);
}

// The link moves from the old list to the new one, and FreeNotification makes Notification hear
// when the new list is freed.
void TTreeView::SetImages(TCustomImageList* Value) {
    if (images_ == Value)
        return;
    if (images_ != nullptr)
        images_->UnRegisterChanges(&imageLink_);
    images_ = Value;
    if (Value != nullptr) {
        Value->RegisterChanges(&imageLink_);
        Value->FreeNotification(this);
    }
    if (HandleAllocated())
        SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL,
                     reinterpret_cast<LPARAM>(Value != nullptr ? Value->Handle() : nullptr));
}

// Sends the list's current handle again whenever the list reports a change.
void TTreeView::ImagesChanged(TObject*) {
    if (HandleAllocated() && images_ != nullptr)
        SendMessageA(Handle(), TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(images_->Handle()));
}

// On a live window, toggles TVS_EDITLABELS in place; otherwise CreateParams applies the flag
// later.
void TTreeView::SetReadOnly(bool Value) {
    if (readOnly_ == Value)
        return;
    readOnly_ = Value;
    if (HandleAllocated()) {
        const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
        SetWindowLongA(Handle(), GWL_STYLE, Value ? (style & ~TVS_EDITLABELS) : (style | TVS_EDITLABELS));
    }
}

void TTreeView::SetHideSelection(bool Value) {
    if (hideSelection_ == Value)
        return;
    hideSelection_ = Value;
    if (HandleAllocated()) {
        const LONG style = GetWindowLongA(Handle(), GWL_STYLE);
        SetWindowLongA(Handle(), GWL_STYLE, Value ? (style & ~TVS_SHOWSELALWAYS) : (style | TVS_SHOWSELALWAYS));
        Invalidate();
    }
}

// No range check is done; the value is kept for CreateWnd.
void TTreeView::SetIndent(int Value) {
    indent_ = Value;
    if (HandleAllocated())
        SendMessageA(Handle(), TVM_SETINDENT, static_cast<WPARAM>(Value), 0);
}

// Without a window the cached selection is returned. With one, the caret item is asked for and its
// lParam is read back.
TTreeNode* TTreeView::Selected() {
    if (!HandleAllocated())
        return selected_;
    auto item = reinterpret_cast<HTREEITEM>(SendMessageA(Handle(), TVM_GETNEXTITEM, TVGN_CARET, 0));
    if (item == nullptr)
        return nullptr;
    TVITEMA tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return NodeOf(tv.lParam);
}

// With a window, nullptr passes a null item, which clears the selection.
void TTreeView::SetSelected(TTreeNode* Value) {
    if (!HandleAllocated()) {
        selected_ = Value;
        return;
    }
    SendMessageA(Handle(), TVM_SELECTITEM, TVGN_CARET,
                 reinterpret_cast<LPARAM>(Value != nullptr ? Value->item_ : nullptr));
}

// Only hits on an item's icon, label or state icon count (TVHT_ONITEM). The indent or the space
// right of the label gives nullptr.
TTreeNode* TTreeView::GetNodeAt(int X, int Y) {
    if (!HandleAllocated())
        return nullptr;
    TVHITTESTINFO hit{};
    hit.pt = POINT{X, Y};
    SendMessageA(Handle(), TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.hItem == nullptr || (hit.flags & TVHT_ONITEM) == 0)
        return nullptr;
    TVITEMA tv{};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = hit.hItem;
    SendMessageA(Handle(), TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
    return NodeOf(tv.lParam);
}

// Handles notifications reflected to the control as CN_NOTIFY.
void TTreeView::HandleNotify(TMessage& Message) {
    auto* hdr = reinterpret_cast<NMHDR*>(Message.LParam);
    // The W forms share the layout of every field read here (the tree may
    // ask in either form).
    switch (hdr->code) {
    // Notifications with no node pointer are ignored.
    case TVN_DELETEITEMA:
    case TVN_DELETEITEMW: {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(Message.LParam);
        TTreeNode* node = NodeOf(nm->itemOld.lParam);
        if (node == nullptr)
            return;
        if (keepNodes_)
            node->item_ = nullptr;
        else
            items_.NodeDeleted(node);
        return;
    }
    // Answers the control's requests for image indexes from the node's fields.
    case TVN_GETDISPINFOA:
    case TVN_GETDISPINFOW: {
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(Message.LParam);
        TTreeNode* node = NodeOf(di->item.lParam);
        if (node == nullptr)
            return;
        if (di->item.mask & TVIF_IMAGE)
            di->item.iImage = node->imageIndex_;
        if (di->item.mask & TVIF_SELECTEDIMAGE)
            di->item.iSelectedImage = node->selectedIndex_;
        return;
    }
    // OnChange receives the node read from itemNew.
    case TVN_SELCHANGEDA:
    case TVN_SELCHANGEDW: {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(Message.LParam);
        if (OnChange)
            OnChange(this, NodeOf(nm->itemNew.lParam));
        return;
    }
    // Only dmAutomatic starts a drag, and never while a drag of this tree is already running.
    case TVN_BEGINDRAGA:
    case TVN_BEGINDRAGW: {
        auto* nm = reinterpret_cast<NMTREEVIEWA*>(Message.LParam);
        TTreeNode* node = NodeOf(nm->itemNew.lParam);
        if (DragMode == dmAutomatic && node != nullptr && !dragging_)
            RunDrag(node);
        return;
    }
    // Only the A form is handled. A nonzero result cancels the edit, so ReadOnly blocks editing
    // here as well.
    case TVN_BEGINLABELEDITA:
        Message.Result = readOnly_ ? TRUE : FALSE;
        return;
    // A null pszText means the edit was cancelled. Result TRUE makes the control keep the new
    // label, and text_ is updated to match.
    case TVN_ENDLABELEDITA: {
        auto* di = reinterpret_cast<NMTVDISPINFOA*>(Message.LParam);
        if (di->item.pszText != nullptr && !readOnly_) {
            if (TTreeNode* node = NodeOf(di->item.lParam))
                node->text_ = di->item.pszText;
            Message.Result = TRUE;
        }
        return;
    }
    default:
        return;
    }
}

// Coordinates are cast through short so negative values survive, for example on monitors left of
// the primary one.
void TTreeView::HandleButtonDown(TMessage& Message, TMouseButton Button) {
    const int x = static_cast<short>(LOWORD(Message.LParam));
    const int y = static_cast<short>(HIWORD(Message.LParam));
    if (Button == mbRight && RightClickSelect)
        if (TTreeNode* node = GetNodeAt(x, y))
            SetSelected(node);
    // OnMouseDown first, then the native procedure with its drag-detect
    // loop, which may swallow the release (or start a drag, whose release
    // is the drop's).
    dragged_ = false;
    // RunDrag sets dragged_ if a drag starts while the native procedure runs.
    TWinControl::WndProc(Message);
    const int vk = Button == mbLeft ? VK_LBUTTON : VK_RBUTTON;
    // GetKeyState is negative while the button is held. So the release is reported only when no
    // drag ran and the button is already up, at the last message position converted to client
    // coordinates.
    if (!dragged_ && GetKeyState(vk) >= 0 && HandleAllocated()) {
        POINT p{};
        const DWORD pos = GetMessagePos();
        p.x = static_cast<short>(LOWORD(pos));
        p.y = static_cast<short>(HIWORD(pos));
        ::ScreenToClient(Handle(), &p);
        TShiftState shift;
        if (GetKeyState(VK_SHIFT) < 0)
            shift.Include(ssShift);
        if (GetKeyState(VK_CONTROL) < 0)
            shift.Include(ssCtrl);
        MouseUp(Button, shift, p.x, p.y);
    }
}

// A left double-click takes the same path as a left press.
void TTreeView::WndProc(TMessage& Message) {
    switch (Message.Msg) {
    case CN_NOTIFY:
        HandleNotify(Message);
        return;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        HandleButtonDown(Message, mbLeft);
        return;
    case WM_RBUTTONDOWN:
        HandleButtonDown(Message, mbRight);
        return;
    default:
        break;
    }
    TWinControl::WndProc(Message);
}

void TTreeView::DefaultHandler(TMessage& Message) {
    // Some native trees keep F10 to themselves.
    if (!SystemKeyToFrame(Message))
        TWinControl::DefaultHandler(Message);
}

// --- Drag and drop ---

namespace {

// Ends a drag however the loop is left: the capture and the drag cursor go, the source stops
// dragging.
class TDragScope {
public:
    // Sets the flag on entry. The destructor clears it, releases the capture only if this window
    // still holds it, and restores the default cursor.
    TDragScope(bool& Dragging, HWND Window) : dragging_(Dragging), window_(Window) {
        dragging_ = true;
    }
    ~TDragScope() {
        dragging_ = false;
        if (GetCapture() == window_)
            ReleaseCapture();
        if (Screen != nullptr)
            Screen->SetCursor(crDefault);
    }
    TDragScope(const TDragScope&) = delete;
    TDragScope& operator=(const TDragScope&) = delete;

private:
    bool& dragging_;
    HWND window_;
};

// Mouse message coordinates are relative to the receiving window, so they are converted to screen
// coordinates.
POINT MessagePoint(const MSG& Msg) {
    POINT p{static_cast<short>(LOWORD(Msg.lParam)), static_cast<short>(HIWORD(Msg.lParam))};
    ClientToScreen(Msg.hwnd, &p);
    return p;
}

}  // namespace

// Walks up from the window under the point to the first window known to the framework. If that
// control is not a tree view, the result is nullptr, even when a tree view lies further up.
TTreeView* TTreeView::DragTargetAt(POINT P) {
    for (HWND h = WindowFromPoint(P); h != nullptr; h = GetParent(h))
        if (TWinControl* control = TWinControl::FindControl(h))
            return dynamic_cast<TTreeView*>(control);
    return nullptr;
}

// The point is converted to the target's client coordinates, and accept starts true before the
// handler may change it.
bool TTreeView::AskDragOver(TTreeView* Target, POINT P, TDragState State) {
    if (Target == nullptr || !Target->OnDragOver)
        return false;
    ::ScreenToClient(Target->Handle(), &P);
    bool accept = true;
    Target->OnDragOver(Target, this, P.x, P.y, State, accept);
    return accept;
}

// dragged_ tells HandleButtonDown not to report a release. Because the scope is made before any
// handler runs, every return below ends the drag.
void TTreeView::RunDrag(TTreeNode* Node) {
    dragged_ = true;
    // Any handler of the drag may free the tree (or its form): the drag then ends there, with no
    // more handlers. Left running, its loop would wait for a release nobody sends it.
    TAliveScope alive(AliveSlot());
    TDragScope scope(dragging_, Handle());
    SetSelected(Node);
    // After each call that may run a handler, a dead alive scope makes the method return without
    // touching its members.
    if (alive.Dead())
        return;
    if (OnStartDrag)
        OnStartDrag(this);
    if (alive.Dead())
        return;
    SetCapture(Handle());
    TTreeView* target = nullptr;
    bool accept = false;
    // The target under P hears of the move (enter, move, or leave for the one left behind).
    // The node a drop would land on is highlighted in its tree while the target accepts.
    auto highlight = [](TTreeView* tree, POINT p, bool on) {
        if (tree == nullptr || !tree->HandleAllocated())
            return;
        HTREEITEM item = nullptr;
        if (on) {
            ::ScreenToClient(tree->Handle(), &p);
            if (TTreeNode* node = tree->GetNodeAt(p.x, p.y))
                item = node->ItemId();
        }
        SendMessageA(tree->Handle(), TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    };
    // Moving from tree A to tree B gives A a leave and B an enter, and a further move over B gives
    // a move. Over no tree view, target becomes nullptr and accept false.
    auto moveTo = [&](POINT p) {
        TTreeView* now = DragTargetAt(p);
        if (now != target && target != nullptr) {
            highlight(target, p, false);
            AskDragOver(target, p, dsDragLeave);
        }
        const TDragState state = now != target ? dsDragEnter : dsDragMove;
        target = now;
        accept = AskDragOver(target, p, state);
        highlight(target, p, accept);
        if (Screen != nullptr)
            Screen->SetCursor(accept ? DragCursor : crNoDrop);
    };
    POINT at{};
    bool dropped = false;
    // Runs until the release, a cancel or the mouse taken away; `at` follows the pointer.
    auto runLoop = [&] {
        for (bool running = true; running;) {
            if (alive.Dead() || GetCapture() != Handle())
                break; // someone took the mouse: cancelled
            MSG msg;
            const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
            if (got <= 0) {
                if (got == 0)
                    PostQuitMessage(static_cast<int>(msg.wParam));
                break;
            }
            switch (msg.message) {
            case WM_MOUSEMOVE:
                at = MessagePoint(msg);
                moveTo(at);
                break;
            case WM_LBUTTONUP:
                at = MessagePoint(msg);
                moveTo(at);
                // A drop needs the move to the release point to have been accepted.
                dropped = accept && target != nullptr;
                running = false;
                break;
            case WM_RBUTTONDOWN:
            case WM_CANCELMODE:
                running = false;
                break;
            case WM_KEYDOWN:
            case WM_SYSKEYDOWN:
                if (msg.wParam == VK_ESCAPE)
                    running = false;
                break;
            case WM_KEYUP:
            case WM_SYSKEYUP:
            case WM_CHAR:
            case WM_LBUTTONDOWN:
            case WM_RBUTTONUP:
                break; // the drag has the mouse and the keyboard to itself
            default:
                TranslateMessage(&msg);
                DispatchMessageA(&msg);
                break;
            }
        }
    };
    // Whatever raises in a handler, the highlight goes and the source hears once that the drag
    // ended (with no target); the error then goes on to the caller.
    auto abandon = [&] {
        highlight(target, at, false);
        if (GetCapture() == Handle())
            ReleaseCapture();
        POINT local = at;
        ::ScreenToClient(Handle(), &local);
        if (OnEndDrag)
            OnEndDrag(this, nullptr, local.x, local.y);
    };
    // The first target is asked at the current cursor position before any move arrives.
    try {
        GetCursorPos(&at);
        moveTo(at);
        runLoop();
    } catch (...) {
        if (!alive.Dead())
            abandon();
        throw;
    }
    if (alive.Dead())
        return;
    highlight(target, at, false);
    // A cancel over a target tells that target it was left. An error there runs abandon before it
    // propagates.
    if (!dropped && target != nullptr) {
        TTreeView* left = std::exchange(target, nullptr);
        try {
            AskDragOver(left, at, dsDragLeave);
        } catch (...) {
            if (!alive.Dead())
                abandon();
            throw;
        }
        if (alive.Dead())
            return;
    }
    // The mouse is given back before the handlers run: a drop handler may open windows or menus.
    if (GetCapture() == Handle())
        ReleaseCapture();
    if (Screen != nullptr)
        Screen->SetCursor(crDefault);
    POINT local = at;
    // With no drop, the end coordinates are in this tree's client area and the target is nullptr.
    TTreeView* endTarget = dropped ? target : nullptr;
    ::ScreenToClient(endTarget != nullptr ? endTarget->Handle() : Handle(), &local);
    // If OnDragDrop raises, OnEndDrag still fires once, provided the tree is alive, before the
    // error propagates.
    if (dropped && target->OnDragDrop) {
        try {
            target->OnDragDrop(target, this, local.x, local.y);
        } catch (...) {
            if (OnEndDrag && !alive.Dead())
                OnEndDrag(this, endTarget, local.x, local.y);
            throw;
        }
    }
    if (OnEndDrag && !alive.Dead())
        OnEndDrag(this, endTarget, local.x, local.y);
}
