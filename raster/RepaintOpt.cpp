/*
 * Repaint optimization over layer collections, using grids of micro tiles. For each layer it keeps
 * the area that layer last painted. A layer that reports an update is queued, and
 * PerformOptimization repaints it into the buffer while recording the areas the buffer reports.
 * The new and old areas are joined into the invalid grid, and the new area is kept as the old one.
 * Direct area reports go to a separate forced grid, and both grids become rectangles in the shared
 * list. In adaptive mode, paint times move a performance level that rounds areas out to whole
 * tiles or empties the list altogether.
 */
#include "raster/RepaintOpt.h"

#include <algorithm>

#include "raster/Bitmap32.h"

namespace {
// An area report of a line: the low 24 bits are its width.
constexpr std::uint32_t kAreaInfoLine = 0x40000000u;
} // namespace

// --- TCustomRepaintOptimizer -----------------------------------------------------------------

TCustomRepaintOptimizer::TCustomRepaintOptimizer(TBitmap32* buffer, TRectList* invalidRects)
    : invalidRects_(invalidRects), buffer_(buffer) {}

TCustomRepaintOptimizer::~TCustomRepaintOptimizer() {
    // The base's own unregistration: a derived class has already removed its handlers.
    while (collections_.Count() > 0)
        TCustomRepaintOptimizer::UnregisterLayerCollection(Collection(collections_.Count() - 1));
}

// Null and already registered collections are ignored. The collection's OnListNotify is replaced
// with this optimizer's handler.
void TCustomRepaintOptimizer::RegisterLayerCollection(TLayerCollection* collection) {
    if (collection == nullptr || collections_.IndexOf(collection) >= 0)
        return;
    collections_.Add(collection);
    collection->OnListNotify =
        TLayerListNotifyEvent(this, &TCustomRepaintOptimizer::LayerCollectionNotifyHandler);
}

void TCustomRepaintOptimizer::UnregisterLayerCollection(TLayerCollection* collection) {
    // A collection that was not registered is left untouched.
    if (collections_.Remove(collection) < 0)
        return;
    collection->OnListNotify = nullptr;
}

// --- TMicroTilesMap --------------------------------------------------------------------------

TMicroTiles* TMicroTilesMap::Grid(const void* layer) {
    // Creates the layer's grid on first use, or when its slot holds null.
    bool isNew = false;
    void** slot = Add(layer, isNew);
    if (isNew || *slot == nullptr)
        *slot = new TMicroTiles();
    return static_cast<TMicroTiles*>(*slot);
}

TMicroTiles* TMicroTilesMap::Find(const void* layer) const {
    // Looks up without creating; an unknown layer gives nullptr.
    int b, i;
    if (!TPointerMap::Find(layer, b, i))
        return nullptr;
    return static_cast<TMicroTiles*>(Bucket(b)[static_cast<std::size_t>(i)].Data);
}

void* TMicroTilesMap::Delete(int bucket, int index) {
    // A walk of the optimiser may stand on the grid (a layer leaving as it paints): it goes when
    // the call ends.
    TCallScope::DeleteLater(static_cast<TMicroTiles*>(TPointerMap::Delete(bucket, index)));
    return nullptr;
}

// --- TMicroTilesRepaintOptimizer -------------------------------------------------------------

TMicroTilesRepaintOptimizer::TMicroTilesRepaintOptimizer(TBitmap32* buffer, TRectList* invalidRects,
                                                         TPerfClock clock)
    : TCustomRepaintOptimizer(buffer, invalidRects), perfTimer_(clock) {}

TMicroTilesRepaintOptimizer::~TMicroTilesRepaintOptimizer() {
    // Unregisters through the derived override, so handlers are removed and layers forgotten here.
    // The base destructor then finds no collections.
    while (CollectionCount() > 0)
        UnregisterLayerCollection(Collection(CollectionCount() - 1));
}

void TMicroTilesRepaintOptimizer::InstallHandlers(TLayerCollection* c) {
    c->OnLayerUpdated = TLayerUpdateEvent(this, &TMicroTilesRepaintOptimizer::LayerUpdateHandler);
    c->OnAreaUpdated = TAreaChangedEvent(this, &TMicroTilesRepaintOptimizer::AreaUpdateHandler);
    c->OnListNotify =
        TLayerListNotifyEvent(this, &TMicroTilesRepaintOptimizer::LayerCollectionNotifyHandler);
}

void TMicroTilesRepaintOptimizer::RemoveHandlers(TLayerCollection* c) {
    c->OnLayerUpdated = nullptr;
    c->OnAreaUpdated = nullptr;
    c->OnListNotify = nullptr;
}

void TMicroTilesRepaintOptimizer::SetEnabled(bool value) {
    // Each walk is one call: what a layer's paint frees or moves (the layer, its grid) waits for its end.
    TCallScope call;
    if (value == enabled_)
        return;
    if (value) {
        // Handlers go on every collection first, and enabled_ is set before the reset, because the
        // notify handler ignores everything while enabled_ is false.
        for (int i = 0; i < CollectionCount(); ++i)
            InstallHandlers(Collection(i));
        enabled_ = true;
        // The reset paints the layers, whose handlers may free the owner (see RecordLayerArea).
        TAliveSlot noBuffer;
        TAliveScope bufferAlive(buffer_ != nullptr ? buffer_->AliveSlot() : noBuffer);
        BufferResizedHandler(buffer_ != nullptr ? buffer_->Width() : 0,
                             buffer_ != nullptr ? buffer_->Height() : 0);
        // If the buffer was freed, the call ends here, before the base is told.
        if (bufferAlive.Dead())
            return;
    } else {
        for (int i = 0; i < CollectionCount(); ++i)
            RemoveHandlers(Collection(i));
        // Disabling drops every grid and mark, so a later enable rebuilds everything.
        GridDispose(workTiles_);
        GridDispose(invalidTiles_);
        GridDispose(forcedInvalidTiles_);
        workingTilesValid_ = false;
        useInvalidTiles_ = false;
        oldInvalidTilesValid_ = false;
        oldInvalidTilesMap_.Clear();
        invalidLayers_.Clear();
    }
    TCustomRepaintOptimizer::SetEnabled(value);
}

void TMicroTilesRepaintOptimizer::RegisterLayerCollection(TLayerCollection* collection) {
    TCustomRepaintOptimizer::RegisterLayerCollection(collection);
    if (enabled_ && collection != nullptr)
        InstallHandlers(collection);
}

void TMicroTilesRepaintOptimizer::UnregisterLayerCollection(TLayerCollection* collection) {
    if (collection != nullptr) {
        RemoveHandlers(collection);
        // Its layers are watched no more: an optimiser that goes on (over another collection)
        // keeps none of them, as they may go with the collection unannounced.
        for (int i = 0; i < collection->Count(); ++i) {
            TCustomLayer* layer = collection->Items(i);
            // Drops each of the collection's layers from the queue and drops its old area grid.
            ForgetLayer(layer);
            oldInvalidTilesMap_.Remove(layer);
        }
    }
    TCustomRepaintOptimizer::UnregisterLayerCollection(collection);
}

void TMicroTilesRepaintOptimizer::LayerCollectionNotifyHandler(TObject*, int action,
                                                               TCustomLayer* layer, int) {
    // A disabled optimiser keeps no grids.
    if (!enabled_)
        return;
    switch (action) {
    // Actions 0 and 1 give the layer an old-area grid sized to the whole buffer.
    case 0:
    case 1:
        GridSetSize(*oldInvalidTilesMap_.Grid(layer), buffer_->WholeRect());
        break;
    // Action 2: the layer's last area, if known and valid, joins the invalid grid so its pixels
    // are repainted. Then every trace of the layer is removed.
    case 2: {
        // Runs inside the layer's destructor: an unknown layer is skipped, never raised on.
        TMicroTiles* previous = oldInvalidTilesMap_.Find(layer);
        if (previous != nullptr && oldInvalidTilesValid_) {
            GridUnion(invalidTiles_, *previous, false);
            useInvalidTiles_ = true;
        }
        ForgetLayer(layer);
        oldInvalidTilesMap_.Remove(layer);
        return;
    }
    // Action 3: every layer's last area joins the invalid grid and the adaptive state resets. Then
    // the map and the queue are emptied.
    case 3:
        if (oldInvalidTilesValid_) {
            TPointerMapIterator it(oldInvalidTilesMap_);
            while (it.Next())
                GridUnion(invalidTiles_, *static_cast<TMicroTiles*>(it.Data()), false);
            useInvalidTiles_ = true;
            ResetAdaptiveState();
        }
        oldInvalidTilesMap_.Clear();
        invalidLayers_.Clear();
        break;
    default:
        return;
    }
    // Reached after actions 0, 1 and 3, which mark the old areas valid; action 2 and unknown
    // actions return earlier.
    oldInvalidTilesValid_ = true;
}

// The list may hold a layer more than once (a reset clears the layers' marks, not the list):
// every entry goes.
void TMicroTilesRepaintOptimizer::ForgetLayer(TCustomLayer* layer) noexcept {
    while (invalidLayers_.Remove(layer) >= 0) {
    }
}

void TMicroTilesRepaintOptimizer::ResetAdaptiveState() {
    // 1000 is the lowest interval that SetTimeDelta allows.
    timeDelta_ = 1000;
    adaptionFailed_ = false;
    performanceLevel_ = 0;
}

void TMicroTilesRepaintOptimizer::AreaUpdateHandler(TObject*, const TRect& area,
                                                    std::uint32_t info) {
    // The grids are sized before the area is added.
    ValidateWorkingTiles();
    AddArea(forcedInvalidTiles_, area, info);
    useInvalidTiles_ = true;
}

void TMicroTilesRepaintOptimizer::LayerUpdateHandler(TObject*, TCustomLayer* layer) {
    // Each layer is queued once while its invalid mark is set. Updates are ignored until the old
    // areas exist, because InitPreviousAreas records every layer anyway.
    if (oldInvalidTilesValid_ && layer != nullptr && !layer->Invalid()) {
        invalidLayers_.Add(layer);
        layer->SetInvalid(true);
        useInvalidTiles_ = true;
    }
}

void TMicroTilesRepaintOptimizer::BufferResizedHandler(int width, int height) {
    // Negative sizes become 0.
    bufferBounds_ = TRect{0, 0, std::max(width, 0), std::max(height, 0)};
    Reset();
}

void TMicroTilesRepaintOptimizer::Reset() {
    TCallScope call;
    workingTilesValid_ = false;
    oldInvalidTilesValid_ = false;
    // Both validity flags are cleared first, so InitPreviousAreas resizes the grids and records
    // every layer again. It returns false if the buffer was freed meanwhile.
    if (!InitPreviousAreas())
        return;
    // Every forced tile is marked full and the used bounds cover the whole grid, so the next
    // optimization invalidates the entire buffer.
    GridClear(forcedInvalidTiles_, kMicroTileFull);
    forcedInvalidTiles_.BoundsUsedTiles =
        TRect{0, 0, forcedInvalidTiles_.Columns, forcedInvalidTiles_.Rows};
    useInvalidTiles_ = true;
}

bool TMicroTilesRepaintOptimizer::UpdatesAvailable() {
    // May paint every layer when the old areas must be recorded first.
    return InitPreviousAreas() && useInvalidTiles_;
}

void TMicroTilesRepaintOptimizer::ValidateWorkingTiles() {
    if (workingTilesValid_)
        return;
    // Sized once; Reset and disabling clear workingTilesValid_ so they are sized again.
    GridSetSize(workTiles_, bufferBounds_);
    GridSetSize(invalidTiles_, bufferBounds_);
    GridSetSize(forcedInvalidTiles_, bufferBounds_);
    workingTilesValid_ = true;
}

bool TMicroTilesRepaintOptimizer::InitPreviousAreas() {
    TCallScope call;
    if (oldInvalidTilesValid_)
        return true;
    ValidateWorkingTiles();
    // Each layer is painted into the buffer while its area is recorded into its own grid.
    for (int c = 0; c < CollectionCount(); ++c) {
        TLayerCollection* collection = Collection(c);
        for (int i = 0; i < collection->Count(); ++i) {
            TCustomLayer* layer = collection->Items(i);
            TMicroTiles* grid = oldInvalidTilesMap_.Grid(layer);
            GridSetSize(*grid, bufferBounds_);
            // A layer that frees itself as it paints has left the collection (and the map).
            TAliveScope layerAlive(layer->AliveSlot());
            if (!RecordLayerArea(*grid, layer))
                return false;
            // A freed layer has left the collection, so the next layer has moved into index i and
            // is visited at that index.
            if (layerAlive.Dead())
                --i;
            else
                layer->SetInvalid(false);
        }
    }
    invalidLayers_.Clear();
    oldInvalidTilesValid_ = true;
    // Areas that were just recorded need no repaint, so nothing is pending.
    useInvalidTiles_ = false;
    return true;
}

void TMicroTilesRepaintOptimizer::RecordedArea(TObject*, const TRect& area, std::uint32_t info) {
    // Reports that arrive outside a recording are dropped.
    if (recordingGrid_ != nullptr)
        AddArea(*recordingGrid_, area, info);
}

bool TMicroTilesRepaintOptimizer::RecordLayerArea(TMicroTiles& grid, TCustomLayer* layer) {
    TCallScope call;
    // Without a buffer there is nothing to record, and the call counts as a success.
    if (buffer_ == nullptr)
        return true;
    // The buffer goes only with the control that owns it and this optimizer.
    TBitmap32* buffer = buffer_;
    TAliveScope bufferAlive(buffer->AliveSlot());
    // Stops the recording however the layer's painting ends, unless its handler freed the owner.
    struct Recording {
        TBitmap32* buffer;
        TMicroTiles*& slot;
        const TAliveScope& alive;
        ~Recording() {
            if (alive.Dead())
                return;
            buffer->StopAreaRecording();
            slot = nullptr;
        }
    };
    recordingGrid_ = &grid;
    buffer->StartAreaRecording(
        TAreaChangedEvent(this, &TMicroTilesRepaintOptimizer::RecordedArea));
    // Declared after recording starts, so its destructor stops the recording both on return and on
    // an exception.
    Recording recording{buffer, recordingGrid_, bufferAlive};
    layer->PaintLayer(buffer);
    // False when the layer's painting freed the buffer; the callers then stop at once.
    return !bufferAlive.Dead();
}

void TMicroTilesRepaintOptimizer::AddArea(TMicroTiles& grid, const TRect& area,
                                          std::uint32_t info) {
    // Above level 0, areas are rounded out to whole tiles.
    const bool wholeTiles = performanceLevel_ > 0;
    if ((info & kAreaInfoLine) != 0) {
        // For a line report, info = kAreaInfoLine | 3 gives width 3, and the rectangle is inflated
        // by 3 on both axes before the line is added.
        const int w = static_cast<int>(info & 0x00FFFFFF);
        TRect r = area;
        InflateArea(r, w, w);
        GridAddLine(grid, r.Left, r.Top, r.Right, r.Bottom, w, wholeTiles);
    } else {
        GridAddRect(grid, area, wholeTiles);
    }
}

void TMicroTilesRepaintOptimizer::PerformOptimization() {
    TCallScope call;
    if (useInvalidTiles_) {
        ValidateWorkingTiles();
        const bool wholeTiles = performanceLevel_ > 0;
        for (int i = 0; i < invalidLayers_.Count(); ++i) {
            auto* layer = static_cast<TCustomLayer*>(invalidLayers_.Items(i));
            // The old-area grid is created if missing, and sized when it has no tiles.
            TMicroTiles* previous = oldInvalidTilesMap_.Grid(layer);
            if (!previous->HasTiles())
                GridSetSize(*previous, bufferBounds_);
            // Cleared so the work grid holds only this layer's new area.
            GridClearUsed(workTiles_, 0);
            TAliveScope layerAlive(layer->AliveSlot());
            if (!RecordLayerArea(workTiles_, layer))
                return;
            // A layer that freed itself as it painted has left the list, its area joined.
            if (layerAlive.Dead()) {
                --i;
                continue;
            }
            // Both the new and the old area are repainted, because the layer may have left part of
            // the old one.
            GridUnion(invalidTiles_, workTiles_, wholeTiles);
            GridUnion(invalidTiles_, *previous, wholeTiles);
            // The new area becomes the old one for the next update.
            GridCopy(*previous, workTiles_);
            layer->SetInvalid(false);
        }
        invalidLayers_.Clear();
        if (invalidRects_ != nullptr) {
            // The invalid and forced areas are appended to the shared list as rectangles.
            GridToRects(invalidTiles_, invalidRects_);
            GridToRects(forcedInvalidTiles_, invalidRects_);
        }
    }
    AdaptAfterOptimization();
    // The used parts of both grids are cleared after the list is built, whether or not anything
    // was pending.
    GridClearUsed(invalidTiles_, 0);
    GridClearUsed(forcedInvalidTiles_, 0);
}

void TMicroTilesRepaintOptimizer::BeginPaintBuffer() {
    // Only adaptive mode times the paint.
    if (adaptiveMode_)
        perfTimer_.Start();
}

void TMicroTilesRepaintOptimizer::EndPaintBuffer() {
    // The paint has consumed whatever was pending.
    useInvalidTiles_ = false;
    AdaptToPaintTime();
}

void TMicroTilesRepaintOptimizer::AdaptAfterOptimization() {
    if (!adaptiveMode_ || performanceLevel_ <= 0)
        return;
    const int rectCount = invalidRects_ != nullptr ? invalidRects_->Count() : 0;
    // Signed difference: the tick count wraps after 49.7 days.
    if (static_cast<std::int32_t>(perfTimer_.TickCount() - nextCheck_) > 0) {
        performanceLevel_ = std::max(performanceLevel_ - 1, 0);
        timedCheck_ = true;
    } else if (!adaptionFailed_ && rectCount < invalidRectsAtLastLevelChange_ - 10) {
        performanceLevel_ = std::max(performanceLevel_ - 1, 0);
    } else if (performanceLevel_ == 2 && invalidRects_ != nullptr) {
        // At level 2 the list is emptied after optimization.
        invalidRects_->Clear();
    }
}

void TMicroTilesRepaintOptimizer::AdaptToPaintTime() {
    const std::int64_t t = perfTimer_.ReadMicroseconds();
    const int rectCount = invalidRects_ != nullptr ? invalidRects_->Count() : 0;
    // An empty list means a full repaint, and its time becomes the reference.
    if (rectCount == 0) {
        fullSceneRepaintTime_ = t;
    } else if (adaptiveMode_) {
        // Slower than a full repaint: go up one level, at most to 2, and record the rectangle
        // count.
        if (t > fullSceneRepaintTime_) {
            const int level = std::min(performanceLevel_ + 1, 2);
            if (level != performanceLevel_) {
                invalidRectsAtLastLevelChange_ = rectCount;
                performanceLevel_ = level;
                // A raise right after a timed drop lengthens the interval before the next check by
                // 250. Example: 1000 becomes 1250.
                if (timedCheck_) {
                    SetTimeDelta(timeDelta_ + 250);
                    timeAtLastPenalty_ = t;
                    timedCheck_ = false;
                }
                adaptionFailed_ = true;
            }
        } else if (t < fullSceneRepaintTime_) {
            // Faster than a full repaint: after a timed check the interval returns to 1000;
            // otherwise an interval above 1000 shortens by 1000.
            if (timedCheck_) {
                timeDelta_ = 1000;
                nextCheck_ = perfTimer_.TickCount() + 1000;
                timedCheck_ = false;
            } else if (timeDelta_ > 1000) {
                SetTimeDelta(timeDelta_ - 1000);
            }
            adaptionFailed_ = false;
        } else if (t < timeAtLastPenalty_ && timedCheck_) {
            SetTimeDelta(timeDelta_ - 250);
            timedCheck_ = false;
        }
    }
    lastRepaintTime_ = t;
}

void TMicroTilesRepaintOptimizer::SetTimeDelta(int value) {
    // Clamped to 1000..5000, so 5250 becomes 5000. The next check is that many ticks from now.
    timeDelta_ = std::clamp(value, 1000, 5000);
    nextCheck_ = perfTimer_.TickCount() + static_cast<std::uint32_t>(timeDelta_);
}
