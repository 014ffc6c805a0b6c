#include "raster/Layers.h"

#include <algorithm>
#include <atomic>
#include <exception>

#include "framework/core/AliveScope.h"
#include "framework/core/ExceptionReport.h"

namespace {

TLayerCursorSeam gSeam;
std::atomic<int> gUnpairedEndUpdates{0};

void SetScreenCursor(TCursor cursor) {
    if (gSeam.SetScreenCursor != nullptr)
        gSeam.SetScreenCursor(cursor);
}

// Closes a collection update however the bracketed code ends. A handler run inside (the opening's
// OnChanging, a list notification) may free the collection: Dead() says so, the bracketed code
// then stops, and the update is not closed on freed memory.
class TUpdateScope {
public:
    explicit TUpdateScope(TLayerCollection& c)
        : c_(c), alive_(c.AliveSlot()), unwinding_(std::uncaught_exceptions()) {
        c_.BeginUpdate();
    }
    // A change handler's error reaches the caller, except while another error unwinds through
    // the scope: a second one then would end the program, so the first is the one reported.
    ~TUpdateScope() noexcept(false) {
        if (alive_.Dead())
            return;
        if (std::uncaught_exceptions() == unwinding_) {
            c_.EndUpdate();
            return;
        }
        try {
            c_.EndUpdate();
        } catch (...) {
        }
    }
    TUpdateScope(const TUpdateScope&) = delete;
    TUpdateScope& operator=(const TUpdateScope&) = delete;

    bool Dead() const noexcept { return alive_.Dead(); }

private:
    TLayerCollection& c_;
    TAliveScope alive_;
    int unwinding_;
};

std::uint32_t ButtonState(TMouseButton button) {
    switch (button) {
    case mbLeft:
        return LS_LEFT_DOWN;
    case mbRight:
        return LS_RIGHT_DOWN;
    case mbMiddle:
        return LS_MIDDLE_DOWN;
    }
    return 0;
}

constexpr std::uint32_t kAllButtons = LS_LEFT_DOWN | LS_RIGHT_DOWN | LS_MIDDLE_DOWN;

} // namespace

void SetLayerCursorSeam(const TLayerCursorSeam& seam) {
    gSeam = seam;
}

const TLayerCursorSeam& LayerCursorSeam() {
    return gSeam;
}

// --- TLayerCollection ---------------------------------------------------------------------

TLayerCollection::TLayerCollection(TPersistent* owner) : owner_(owner) {
    AliveSlot().EndAfterCalls();
}

TLayerCollection::~TLayerCollection() {
    AliveSlot().MarkDead();
    updateCount_ = 1;
    // Nothing may leave a destructor: a list handler that raises while the layers go is
    // reported, as a layer's destructor reports one raised for it, and the layers go all the same.
    if (!CallReporting(this, [this] { Clear(); }))
        while (Count() > 0)
            Items(Count() - 1)->Free();
}

int TLayerCollection::UnpairedEndUpdates() noexcept {
    return gUnpairedEndUpdates.load();
}

void TLayerCollection::BeginUpdate() {
    TCallScope call;
    if (updateCount_ == 0) {
        TAliveScope alive(AliveSlot());
        Changing();
        if (alive.Dead())
            return;
    }
    ++updateCount_;
}

void TLayerCollection::EndUpdate() {
    --updateCount_;
    if (updateCount_ < 0) {
#ifndef NDEBUG
        gUnpairedEndUpdates.fetch_add(1);
#endif
        updateCount_ = 0;
        return;
    }
    if (updateCount_ == 0)
        Changed();
}

void TLayerCollection::Changed() {
    if (OnChange)
        OnChange(this);
}

void TLayerCollection::Changing() {
    if (OnChanging)
        OnChanging(this);
}

void TLayerCollection::GDIUpdate() {
    if (updateCount_ == 0 && OnGDIUpdate)
        OnGDIUpdate(this);
}

void TLayerCollection::Notify(int action, TCustomLayer* layer, int index) {
    if (OnListNotify)
        OnListNotify(this, action, layer, index);
}

TCustomLayer* TLayerCollection::Add(TClassOf<TCustomLayer> layerClass) {
    // The layer joins once whole (its AfterConstruction); the handlers told of it may free it or
    // the collection, which then wait for the end of this scope's call.
    TAliveScope alive(AliveSlot());
    TCustomLayer* layer = layerClass.Create(this);
    if (alive.Dead() || layer->AliveSlot().Ending()) {
        // A layer made for a collection that went as it joined, and that joined no other, is
        // nobody's: it goes too.
        if (!layer->AliveSlot().Ending() && layer->LayerCollection() == nullptr)
            layer->Free();
        return nullptr;
    }
    const int index = IndexOf(layer);
    if (index >= 0 && index != Count() - 1)
        items_.Move(index, Count() - 1);
    Notify(kLayerAdded, layer, IndexOf(layer));
    // A layer moved on into a collection that was freed goes with it when the call ends: the
    // answer would outlive it.
    const TLayerCollection* home = layer->LayerCollection();
    if (alive.Dead() || layer->AliveSlot().Ending() ||
        (home != nullptr && home->AliveSlot().Ending()))
        return nullptr;
    return layer;
}

void TLayerCollection::Clear() {
    TUpdateScope update(*this);
    while (!update.Dead() && Count() > 0)
        Items(Count() - 1)->Free();
    if (!update.Dead())
        Notify(kLayersCleared, nullptr, 0);
}

void TLayerCollection::InsertItem(TCustomLayer* layer) {
    TUpdateScope update(*this);
    // The opening's handler may have freed the collection or the layer: a freed layer joins no
    // list, and a collection freed as the layer joins takes it with it.
    if (layer->AliveSlot().Ending())
        return;
    if (update.Dead()) {
        layer->Free();
        return;
    }
    const int index = items_.Add(layer);
    layer->collection_ = this;
    Notify(kLayerAdded, layer, index);
}

int TLayerCollection::DetachItem(TCustomLayer* layer) noexcept {
    const int index = IndexOf(layer);
    if (index < 0)
        return -1;
    if (mouseListener_ == layer)
        mouseListener_ = nullptr;
    items_.Delete(index);
    layer->collection_ = nullptr;
    return index;
}

void TLayerCollection::DropItem(TCustomLayer* layer) noexcept {
    // Those who watch the list (a repaint optimiser keeping the layer's area) still hear of it,
    // or they would keep a layer about to go; what they raise now is reported.
    const int index = DetachItem(layer);
    if (index >= 0)
        CallReporting(this, [&] { Notify(kLayerRemoved, layer, index); });
}

void TLayerCollection::RemoveItem(TCustomLayer* layer) {
    TUpdateScope update(*this);
    // A collection freed by the opening's handler (still whole until the call ends) lets the
    // layer go all the same, and tells those who watch its list (a repaint optimiser).
    if (update.Dead()) {
        const int index = DetachItem(layer);
        if (index >= 0)
            Notify(kLayerRemoved, layer, index);
        return;
    }
    const int index = DetachItem(layer);
    if (index >= 0)
        Notify(kLayerRemoved, layer, index);
}

void TLayerCollection::Assign(TPersistent* Source) {
    TCallScope call;
    auto* source = dynamic_cast<TLayerCollection*>(Source);
    if (source == nullptr) {
        TPersistent::Assign(Source);
        return;
    }
    // The handlers run here may free this collection, the source or a layer of either.
    TAliveScope sourceAlive(source->AliveSlot());
    TUpdateScope update(*this);
    while (!update.Dead() && !sourceAlive.Dead() && Count() > 0)
        Items(Count() - 1)->Free();
    for (int i = 0; !update.Dead() && !sourceAlive.Dead() && i < source->Count(); ++i) {
        TCustomLayer* from = source->Items(i);
        TCustomLayer* layer = Add(TLayerClass(from->ClassType()));
        if (layer != nullptr && !sourceAlive.Dead() && source->IndexOf(from) >= 0)
            layer->Assign(from);
    }
}

void TLayerCollection::LayerUpdated(TCustomLayer* layer) {
    TCallScope call;
    if (OnLayerUpdated) {
        TAliveScope alive(AliveSlot());
        OnLayerUpdated(this, layer);
        if (alive.Dead())
            return;
    }
    Changed();
}

void TLayerCollection::GetViewportScale(float& scaleX, float& scaleY) {
    scaleX = 1.0f;
    scaleY = 1.0f;
    if (OnGetViewportScale)
        OnGetViewportScale(this, scaleX, scaleY);
}

void TLayerCollection::GetViewportShift(float& shiftX, float& shiftY) {
    shiftX = 0.0f;
    shiftY = 0.0f;
    if (OnGetViewportShift)
        OnGetViewportShift(this, shiftX, shiftY);
}

TCustomLayer* TLayerCollection::HitTest(int x, int y, std::uint32_t optionMask) {
    // A layer's hit-test handler may free the layer or the collection: the test ends there with
    // no layer (the routing's scope learns of the collection's end).
    TAliveScope alive(AliveSlot());
    for (int i = Count() - 1; i >= 0; --i) {
        TCustomLayer* layer = Items(i);
        if ((layer->LayerOptions() & optionMask) == 0)
            continue;
        TAliveScope layerAlive(layer->AliveSlot());
        const bool passed = layer->HitTest(x, y);
        if (alive.Dead() || layerAlive.Dead())
            return nullptr;
        if (passed)
            return layer;
        i = std::min(i, Count());
    }
    return nullptr;
}

void TLayerCollection::SetMouseListener(TCustomLayer* layer) {
    if (layer == mouseListener_)
        return;
    if (mouseListener_ != nullptr)
        mouseListener_->layerStates_ &= ~kAllButtons;
    mouseListener_ = layer;
}

// The routings: the hit test and the layer's handlers may free the layer or the collection
// (a click on a layer may close what holds it). Each answers nullptr then, and touches nothing
// of what went.
TCustomLayer* TLayerCollection::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    TAliveScope alive(AliveSlot());
    TCustomLayer* layer = mouseListener_ != nullptr ? mouseListener_ : HitTest(x, y);
    if (alive.Dead())
        return nullptr;
    // The hit test's handlers may have moved the layer found to another collection: it listens
    // here only while it is a layer of this one (a listener elsewhere would outlive its layer).
    if (layer != nullptr && IndexOf(layer) < 0)
        layer = nullptr;
    if (layer != mouseListener_ &&
        (layer == nullptr || (layer->LayerOptions() & LOB_NO_CAPTURE) == 0))
        SetMouseListener(layer);
    if (mouseListener_ != nullptr) {
        // The listener is the layer found, or the one that holds the mouse.
        TAliveScope layerAlive(mouseListener_->AliveSlot());
        mouseListener_->layerStates_ |= ButtonState(button);
        mouseListener_->MouseDown(button, shift, x, y);
        if (alive.Dead() || layerAlive.Dead())
            return nullptr;
    }
    return layer != nullptr && IndexOf(layer) >= 0 ? layer : nullptr;
}

TCustomLayer* TLayerCollection::MouseMove(TShiftState shift, int x, int y) {
    TAliveScope alive(AliveSlot());
    TCustomLayer* layer = mouseListener_ != nullptr ? mouseListener_ : HitTest(x, y);
    if (alive.Dead())
        return nullptr;
    if (layer != nullptr) {
        TAliveScope layerAlive(layer->AliveSlot());
        layer->MouseMove(shift, x, y);
        if (alive.Dead() || layerAlive.Dead())
            return nullptr;
        return IndexOf(layer) >= 0 ? layer : nullptr;
    }
    TCursor cursor = crDefault;
    if (gSeam.OwnerControlCursor != nullptr && gSeam.OwnerControlCursor(owner_, cursor))
        SetScreenCursor(cursor);
    return nullptr;
}

TCustomLayer* TLayerCollection::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    TAliveScope alive(AliveSlot());
    TCustomLayer* layer = mouseListener_ != nullptr ? mouseListener_ : HitTest(x, y);
    if (alive.Dead())
        return nullptr;
    bool layerGone = false;
    if (layer != nullptr) {
        TAliveScope layerAlive(layer->AliveSlot());
        layer->layerStates_ &= ~ButtonState(button);
        layer->MouseUp(button, shift, x, y);
        if (alive.Dead())
            return nullptr;
        layerGone = layerAlive.Dead();
    }
    // The handler may have freed the listener (which then left the collection and is nullptr).
    if (mouseListener_ != nullptr && (mouseListener_->layerStates_ & kAllButtons) == 0)
        SetMouseListener(nullptr);
    return layer != nullptr && !layerGone && IndexOf(layer) >= 0 ? layer : nullptr;
}

// --- TCustomLayer -------------------------------------------------------------------------

TCustomLayer::TCustomLayer(TLayerCollection* collection) : joining_(collection) {
    options_ = LOB_VISIBLE;
}

void TCustomLayer::AfterConstruction() {
    TNotifiablePersistent::AfterConstruction();
    // Joined once whole: the collection's handlers never see a layer still being built.
    TLayerCollection* collection = joining_;
    joining_ = nullptr;
    if (collection != nullptr)
        SetLayerCollection(collection);
}

TCustomLayer::~TCustomLayer() {
    Leave();
}

void TCustomLayer::Leave() noexcept {
    // Leaving the collection tells its handlers; one that raises is reported, as nothing may
    // leave a destructor or a Free, and the layer leaves all the same (a handler may raise before
    // the collection has let it go).
    if (collection_ == nullptr)
        return;
    TLayerCollection* collection = collection_;
    if (!CallReporting(this, [&] { SetLayerCollection(nullptr); }) && collection_ == collection)
        collection->DropItem(this);
}

void TCustomLayer::BeforeDestruction() {
    if (OnDestroy)
        OnDestroy(this);
}

void TCustomLayer::Changed() {
    TCallScope call;
    if (updateCount_ > 0 || collection_ == nullptr || (options_ & LOB_NO_UPDATE) != 0)
        return;
    // The collection's handlers may free this layer, or the collection and with it the layer.
    TAliveScope alive(AliveSlot());
    Update();
    if (alive.Dead() || collection_ == nullptr)
        return;
    if (Visible())
        collection_->Changed();
    else if ((options_ & LOB_GDI_OVERLAY) != 0)
        collection_->GDIUpdate();
    if (alive.Dead())
        return;
    TNotifiablePersistent::Changed();
}

void TCustomLayer::Changing() {
    if (updateCount_ <= 0 && Visible() && collection_ != nullptr && (options_ & LOB_NO_UPDATE) == 0)
        collection_->Changing();
}

void TCustomLayer::Update() {
    if (collection_ != nullptr && (Visible() || (options_ & LOB_FORCE_UPDATE) != 0))
        collection_->LayerUpdated(this);
}

bool TCustomLayer::HitTest(int x, int y) {
    bool passed = DoHitTest(x, y);
    if (OnHitTest)
        OnHitTest(this, x, y, passed);
    return passed;
}

void TCustomLayer::MouseDown(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnMouseDown)
        OnMouseDown(this, button, shift, x, y);
}

void TCustomLayer::MouseMove(TShiftState shift, int x, int y) {
    SetScreenCursor(cursor_);
    if (OnMouseMove)
        OnMouseMove(this, shift, x, y);
}

void TCustomLayer::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    SetScreenCursor(crDefault);
    if (OnMouseUp)
        OnMouseUp(this, button, shift, x, y);
}

void TCustomLayer::PaintLayer(TBitmap32* buffer) {
    TAliveScope alive(AliveSlot());
    Paint(buffer);
    if (!alive.Dead() && OnPaint)
        OnPaint(this, buffer);
}

void TCustomLayer::SetIndex(int newIndex) {
    TCallScope call;
    if (collection_ == nullptr)
        return;
    const int current = Index();
    if (newIndex == current)
        return;
    newIndex = std::clamp(newIndex, 0, collection_->Count() - 1);
    if (newIndex == current)
        return;
    if (Visible()) {
        // The opening's handler may free this layer or the collection, or change the list.
        TLayerCollection* collection = collection_;
        TAliveScope alive(AliveSlot());
        TUpdateScope update(*collection);
        if (update.Dead() || alive.Dead() || collection_ != collection)
            return;
        const int from = Index(), to = std::clamp(newIndex, 0, collection->Count() - 1);
        if (from != to)
            collection->MoveItem(from, to);
    } else {
        collection_->MoveItem(current, newIndex);
    }
}

void TCustomLayer::SetCursor(TCursor cursor) {
    if (cursor == cursor_)
        return;
    cursor_ = cursor;
    if (collection_ != nullptr && collection_->MouseListener() == this)
        SetScreenCursor(cursor);
}

void TCustomLayer::SetLayerCollection(TLayerCollection* collection) {
    if (collection == collection_)
        return;
    // One call for the whole move: what the old collection's handlers free (the new collection,
    // this layer) waits for its end.
    TCallScope call;
    if (collection_ != nullptr) {
        if (collection_->MouseListener() == this)
            collection_->SetMouseListener(nullptr);
        // The old collection's handlers may free this layer (or the new collection).
        TAliveScope alive(AliveSlot());
        collection_->RemoveItem(this);
        // Freed, or moved elsewhere by those handlers: that move stands.
        if (alive.Dead() || collection_ != nullptr)
            return;
    }
    if (collection == nullptr)
        return;
    // A collection freed meanwhile (by the old one's handlers) takes the layer with it, as it
    // would have had the layer joined first: the layer is nobody's otherwise.
    if (collection->AliveSlot().Ending()) {
        Free();
        return;
    }
    collection->InsertItem(this);
}

void TCustomLayer::SetLayerOptions(std::uint32_t options) {
    TAliveScope alive(AliveSlot());
    Changing();
    if (alive.Dead())
        return;
    options_ = options;
    Changed();
}
