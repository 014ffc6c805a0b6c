// Fuzz target for what a handler frees or changes: a small world (bitmaps, an integer map, two
// layer collections with layers, a repaint optimiser over a buffer, the bitmaps' resamplers and
// kernels) and a sequence of operations on it (draws and stretches through each resampler, in
// place too; assignments, resizes, clears; layers added, moved and freed; hit tests and mouse
// routings; repaints with the optimiser). A handler is bound to every event the library's
// portable classes declare, and the layers' overridable virtuals (Paint, DoHitTest, the mouse)
// are overridden: as the input says, each does nothing, frees an object of the world, changes one
// (resizes a bitmap, moves a layer, switches a resampler or kernel class, clears a collection),
// raises, or does two of these. No input may make the library touch freed memory or pixels out of
// range; it ends in drawings or in exceptions (the handlers' own among them).
#include <cstddef>
#include <cstdint>
#include <exception>
#include <set>
#include <string>

#include "framework/core/Events.h"
#include "framework/core/Object.h"
#include "raster/Bitmap32.h"
#include "raster/BitmapStorage.h"
#include "raster/Containers.h"
#include "raster/IntegerMap.h"
#include "raster/Kernels.h"
#include "raster/Layers.h"
#include "raster/RepaintOpt.h"
#include "raster/Resamplers.h"
#include "raster/Startup.h"
#include "raster/Transfer.h"

namespace {

// Reads the input a value at a time; past its end every value is 0 (a handler then does nothing).
class TReader {
public:
    TReader(const std::uint8_t* data, std::size_t size) : p_(data), end_(data + size) {}
    unsigned Byte() { return p_ < end_ ? *p_++ : 0; }
    int Int(int lo, int hi) { return hi <= lo ? lo : lo + static_cast<int>(Byte() % (hi - lo + 1)); }
    bool Done() const { return p_ >= end_; }

private:
    const std::uint8_t* p_;
    const std::uint8_t* end_;
};

struct TRaised {};

const char* const kResamplers[] = {"TNearestResampler", "TLinearResampler", "TDraftResampler",
                                   "TKernelResampler"};
const char* const kKernels[] = {"TBoxKernel", "TLinearKernel", "TCubicKernel", "TLanczosKernel",
                                "TMitchellKernel", "TGaussianKernel"};

class TWorld;

// A layer whose overridable virtuals react as its handlers do.
class TFuzzLayer : public TCustomLayer {
    FW_CLASS(TFuzzLayer, TCustomLayer)
public:
    // Binds its own events as it is made: what Add answers is not touched after the call (its
    // end may free the layer, a handler having moved it to a collection that went).
    explicit TFuzzLayer(TLayerCollection* c);
    ~TFuzzLayer() override { all.erase(this); }
    static TWorld* world;
    // Every layer alive: one a failed move (a handler raising as it joins) left in no collection
    // is the harness's, as it would be its caller's.
    static std::set<TFuzzLayer*> all;
    bool DoHitTest(int x, int y) override;
    void Paint(TBitmap32* buffer) override;
    void MouseDown(TMouseButton b, TShiftState s, int x, int y) override;
    void MouseMove(TShiftState s, int x, int y) override;
    void MouseUp(TMouseButton b, TShiftState s, int x, int y) override;
};
TWorld* TFuzzLayer::world = nullptr;
std::set<TFuzzLayer*> TFuzzLayer::all;

class TWorld : public TObject {
public:
    explicit TWorld(TReader& in) : in_(in) {
        // Nothing reacts while the world is made.
        nesting_ = kMaxNesting;
        TFuzzLayer::world = this;
        for (TBitmap32*& b : bitmaps_)
            b = NewBitmap(in_.Int(1, 12), in_.Int(1, 12));
        map_ = NewMap();
        buffer_ = new TBitmap32(new THeapStorage);
        buffer_->SetSize(24, 18);
        optimizer_ = new TMicroTilesRepaintOptimizer(buffer_, &rects_);
        for (TLayerCollection*& c : collections_)
            c = NewCollection();
        optimizer_->RegisterLayerCollection(collections_[0]);
        registered_ = collections_[0];
        nesting_ = 0;
    }
    ~TWorld() override {
        // Nothing reacts while the world ends.
        nesting_ = kMaxNesting;
        if (registered_ != nullptr)
            optimizer_->UnregisterLayerCollection(registered_);
        for (TLayerCollection*& c : collections_)
            Gone(c);
        while (!TFuzzLayer::all.empty())
            (*TFuzzLayer::all.begin())->Free();
        delete optimizer_;
        buffer_->Free();
        for (TBitmap32*& b : bitmaps_)
            Gone(b);
        Gone(map_);
        TFuzzLayer::world = nullptr;
    }

    // One operation of the sequence.
    void Step() {
        const unsigned op = in_.Byte() % 15;
        TBitmap32* a = Bitmap();
        TBitmap32* b = Bitmap();
        TLayerCollection* c = Collection();
        switch (op) {
        case 0:
            if (a != nullptr)
                a->SetSize(in_.Int(0, 16), in_.Int(0, 16));
            break;
        case 1:
            if (a != nullptr && b != nullptr)
                a->Assign(b);
            break;
        case 2:
            if (a != nullptr) {
                if (in_.Byte() & 1)
                    a->Clear(0xFF000000u | in_.Byte());
                else
                    a->FillAreaClipped(in_.Int(-2, 10), in_.Int(-2, 10), in_.Int(-2, 14),
                                       in_.Int(-2, 14), 0x80FFFFFFu);
            }
            break;
        case 3: {
            // In place now and then: the source is the destination. The master alpha's change
            // may free either: each is looked up again after it.
            const unsigned di = in_.Byte() % 2;
            const unsigned si = in_.Byte() % 4 == 0 ? di : in_.Byte() % 2;
            if (bitmaps_[si] != nullptr)
                bitmaps_[si]->SetMasterAlpha(in_.Byte());
            if (bitmaps_[di] != nullptr && bitmaps_[si] != nullptr)
                Stretch(bitmaps_[di], bitmaps_[si]);
            break;
        }
        case 4:
            if (a != nullptr && b != nullptr) {
                if (in_.Byte() & 1)
                    b->CopyMapTo(a);
                else
                    b->CopyPropertiesTo(a);
            }
            break;
        case 5:
            if (c != nullptr)
                c->Add(TLayerClass::Of<TFuzzLayer>());
            break;
        case 6:
            LayerStep(c);
            break;
        case 7:
            if (c != nullptr) {
                TLayerCollection* other = Collection();
                if (in_.Byte() & 1 || other == nullptr)
                    c->Clear();
                else
                    c->Assign(other);
            }
            break;
        case 8:
            if (c != nullptr)
                Route(c);
            break;
        case 9:
            OptimizerStep();
            break;
        case 10:
            if (a != nullptr)
                if (TCustomLayer* l = LayerOf(c))
                    l->PaintLayer(a);
            break;
        case 11:
            if (a != nullptr)
                SwitchSampling(a);
            break;
        case 12:
            if (map_ != nullptr)
                map_->SetSize(in_.Int(0, 9), in_.Int(0, 9));
            break;
        case 13:
            if (a != nullptr && b != nullptr && a->Resampler() != nullptr &&
                b->Resampler() != nullptr)
                a->Resampler()->Assign(b->Resampler());
            break;
        default:
            Renew();
            break;
        }
    }

    // What a handler (or an overridden virtual) does.
    void React() {
        if (nesting_ >= kMaxNesting)
            return;
        ++nesting_;
        struct TLeave {
            int& n;
            ~TLeave() { --n; }
        } leave{nesting_};
        const unsigned what = in_.Byte() % 24;
        if (what < 12)
            return;
        Act(what);
        if (what == 23)
            Act(12 + in_.Byte() % 11);
    }

    template <class... A> void Fire(A...) { React(); }

    // Binds every event of each object to React.
    void Bind(TBitmap32* b) {
        if (b == nullptr)
            return;
        b->OnChange = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        b->OnResize = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        b->OnAreaChanged = TAreaChangedEvent(this, &TWorld::Fire<TObject*, const TRect&, std::uint32_t>);
        b->OnPixelCombine = TPixelCombineEvent(this, &TWorld::Fire<TColor32, TColor32&, TColor32>);
    }
    void Bind(TIntegerMap* m) {
        m->OnChange = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        m->OnResize = TNotifyEvent(this, &TWorld::Fire<TObject*>);
    }
    void Bind(TLayerCollection* c) {
        c->OnChanging = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        c->OnChange = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        c->OnGDIUpdate = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        c->OnListNotify =
            TLayerListNotifyEvent(this, &TWorld::Fire<TObject*, int, TCustomLayer*, int>);
        c->OnLayerUpdated = TLayerUpdateEvent(this, &TWorld::Fire<TObject*, TCustomLayer*>);
        c->OnAreaUpdated =
            TAreaChangedEvent(this, &TWorld::Fire<TObject*, const TRect&, std::uint32_t>);
        c->OnGetViewportScale = TGetScaleEvent(this, &TWorld::Fire<TObject*, float&, float&>);
        c->OnGetViewportShift = TGetShiftEvent(this, &TWorld::Fire<TObject*, float&, float&>);
    }
    void Bind(TCustomLayer* l) {
        if (l == nullptr)
            return;
        l->OnChange = TNotifyEvent(this, &TWorld::Fire<TObject*>);
        l->OnHitTest = THitTestEvent(this, &TWorld::Fire<TObject*, int, int, bool&>);
        l->OnMouseDown =
            TMouseEvent(this, &TWorld::Fire<TObject*, TMouseButton, TShiftState, int, int>);
        l->OnMouseMove = TMouseMoveEvent(this, &TWorld::Fire<TObject*, TShiftState, int, int>);
        l->OnMouseUp =
            TMouseEvent(this, &TWorld::Fire<TObject*, TMouseButton, TShiftState, int, int>);
        l->OnPaint = TPaintLayerEvent(this, &TWorld::Fire<TObject*, TBitmap32*>);
        l->OnDestroy = TNotifyEvent(this, &TWorld::Fire<TObject*>);
    }

private:
    static constexpr int kMaxNesting = 6;

    TBitmap32* NewBitmap(int w, int h) {
        auto* b = new TBitmap32(new THeapStorage);
        b->SetSize(w, h);
        for (int i = 0; i < w * h; ++i)
            b->Bits()[i] = 0xFF000000u | static_cast<TColor32>(i * 2654435761u);
        Bind(b);
        return b;
    }
    TIntegerMap* NewMap() {
        auto* m = new TIntegerMap;
        m->SetSize(3, 3);
        Bind(m);
        return m;
    }
    // Nothing reacts while a collection is filled: the harness's own steps touch it.
    TLayerCollection* NewCollection() {
        const int nesting = nesting_;
        nesting_ = kMaxNesting;
        auto* c = new TLayerCollection;
        Bind(c);
        for (int i = in_.Int(0, 3); i > 0; --i)
            c->Add(TLayerClass::Of<TFuzzLayer>());
        nesting_ = nesting;
        return c;
    }
    template <class T> static void Gone(T*& p) {
        T* q = p;
        p = nullptr;
        if (q != nullptr)
            q->Free();
    }

    // An object of the world as the input names it; nullptr for one that went.
    TBitmap32* Bitmap() { return bitmaps_[in_.Byte() % 2]; }
    TLayerCollection* Collection() { return collections_[in_.Byte() % 2]; }
    TCustomLayer* LayerOf(TLayerCollection* c) {
        return c != nullptr && c->Count() > 0 ? c->Items(in_.Int(0, c->Count() - 1)) : nullptr;
    }
    TCustomLayer* Layer() { return LayerOf(Collection()); }

    void FreeCollection(int k) {
        // As an owner does: the optimiser lets go of a collection before it goes.
        if (collections_[k] != nullptr && collections_[k] == registered_) {
            optimizer_->UnregisterLayerCollection(registered_);
            registered_ = nullptr;
        }
        Gone(collections_[k]);
    }

    void Act(unsigned what) {
        switch (what) {
        case 12:
            Gone(bitmaps_[in_.Byte() % 2]);
            break;
        case 13:
            Gone(map_);
            break;
        case 14:
            FreeCollection(static_cast<int>(in_.Byte() % 2));
            break;
        case 15:
            if (TCustomLayer* l = Layer())
                l->Free();
            break;
        case 16:
            if (TBitmap32* b = Bitmap())
                b->SetSize(in_.Int(0, 12), in_.Int(0, 12));
            else if (map_ != nullptr)
                map_->SetSize(in_.Int(0, 5), in_.Int(0, 5));
            break;
        case 17:
            if (TCustomLayer* l = Layer()) {
                TLayerCollection* to = Collection();
                if (to != nullptr)
                    l->SetLayerCollection(to);
                else
                    l->SetIndex(in_.Int(0, 3));
            }
            break;
        case 18:
            if (TBitmap32* b = Bitmap())
                SwitchSampling(b);
            break;
        case 19:
            if (TLayerCollection* c = Collection())
                c->Clear();
            break;
        case 20:
            if (TCustomLayer* l = Layer())
                l->SetLayerOptions(in_.Byte() & 1 ? LOB_GDI_OVERLAY : LOB_VISIBLE | LOB_MOUSE_EVENTS);
            break;
        case 21:
            throw TRaised();
        default:
            Renew();
            break;
        }
    }

    void Renew() {
        const unsigned k = in_.Byte() % 4;
        if (k < 2 && bitmaps_[k] == nullptr)
            bitmaps_[k] = NewBitmap(in_.Int(1, 10), in_.Int(1, 10));
        else if (k == 2 && map_ == nullptr)
            map_ = NewMap();
        else if (k == 3) {
            for (TLayerCollection*& c : collections_)
                if (c == nullptr) {
                    c = NewCollection();
                    break;
                }
        }
    }

    void SwitchSampling(TBitmap32* b) {
        if (in_.Byte() & 1) {
            b->SetResamplerClassName(kResamplers[in_.Byte() % 4]);
        } else if (auto* k = dynamic_cast<TKernelResampler*>(b->Resampler())) {
            k->SetKernelClassName(kKernels[in_.Byte() % 6]);
        }
    }

    void Stretch(TBitmap32* dst, TBitmap32* src) {
        const int sw = src->Width(), sh = src->Height();
        if (sw <= 0 || sh <= 0)
            return;
        const int x0 = in_.Int(0, sw - 1), y0 = in_.Int(0, sh - 1);
        const TRect from{x0, y0, in_.Int(x0 + 1, sw), in_.Int(y0 + 1, sh)};
        const TRect to{in_.Int(-3, 8), in_.Int(-3, 8), in_.Int(-3, 20), in_.Int(-3, 20)};
        static const TDrawMode modes[] = {dmOpaque, dmBlend, dmCustom};
        const TDrawMode mode = modes[in_.Byte() % 3];
        StretchTransfer(dst, to, dst->WholeRect(), src, from, src->Resampler(), mode,
                        TPixelCombineEvent(this, &TWorld::Fire<TColor32, TColor32&, TColor32>));
    }

    void LayerStep(TLayerCollection* c) {
        TCustomLayer* l = LayerOf(c);
        if (l == nullptr)
            return;
        switch (in_.Byte() % 5) {
        case 0: {
            TLayerCollection* to = Collection();
            if (to != nullptr)
                l->SetLayerCollection(to);
            break;
        }
        case 1:
            l->SetIndex(in_.Int(0, 4));
            break;
        case 2:
            l->SetLayerOptions(in_.Byte() & 1 ? LOB_VISIBLE | LOB_MOUSE_EVENTS : LOB_GDI_OVERLAY);
            break;
        case 3:
            l->Changed();
            break;
        default:
            l->Free();
            break;
        }
    }

    void Route(TLayerCollection* c) {
        const int x = in_.Int(0, 10), y = in_.Int(0, 10);
        switch (in_.Byte() % 4) {
        case 0:
            c->HitTest(x, y);
            break;
        case 1:
            c->MouseDown(mbLeft, {}, x, y);
            break;
        case 2:
            c->MouseMove({}, x, y);
            break;
        default:
            c->MouseUp(mbLeft, {}, x, y);
            break;
        }
    }

    void OptimizerStep() {
        switch (in_.Byte() % 4) {
        case 0:
            optimizer_->Reset();
            break;
        case 1:
            if (optimizer_->UpdatesAvailable())
                optimizer_->PerformOptimization();
            break;
        case 2:
            optimizer_->SetEnabled(!optimizer_->Enabled());
            break;
        default:
            if (registered_ == nullptr && collections_[0] != nullptr) {
                registered_ = collections_[0];
                optimizer_->RegisterLayerCollection(registered_);
            }
            break;
        }
    }

    TReader& in_;
    int nesting_ = 0;
    TBitmap32* bitmaps_[2] = {};
    TIntegerMap* map_ = nullptr;
    TLayerCollection* collections_[2] = {};
    TBitmap32* buffer_ = nullptr;
    TRectList rects_;
    TMicroTilesRepaintOptimizer* optimizer_ = nullptr;
    TLayerCollection* registered_ = nullptr;
};

TFuzzLayer::TFuzzLayer(TLayerCollection* c) : TCustomLayer(c) {
    // Silent here: the layer joins no collection before it is whole.
    SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
    all.insert(this);
    if (world != nullptr)
        world->Bind(this);
}

bool TFuzzLayer::DoHitTest(int, int) {
    if (world != nullptr)
        world->React();
    return true;
}
void TFuzzLayer::Paint(TBitmap32*) {
    if (world != nullptr)
        world->React();
}
void TFuzzLayer::MouseDown(TMouseButton b, TShiftState s, int x, int y) {
    if (world != nullptr)
        world->React();
    TCustomLayer::MouseDown(b, s, x, y);
}
void TFuzzLayer::MouseMove(TShiftState s, int x, int y) {
    if (world != nullptr)
        world->React();
    TCustomLayer::MouseMove(s, x, y);
}
void TFuzzLayer::MouseUp(TMouseButton b, TShiftState s, int x, int y) {
    if (world != nullptr)
        world->React();
    TCustomLayer::MouseUp(b, s, x, y);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    raster::Startup();
    TReader in(data, size);
    TWorld* world = nullptr;
    try {
        world = new TWorld(in);
    } catch (...) {
        return 0;
    }
    for (int step = 0; step < 64 && !in.Done(); ++step) {
        try {
            world->Step();
        } catch (...) {
            // A handler's raise, or the library's own exception: the next operation goes on.
        }
    }
    delete world;
    return 0;
}
