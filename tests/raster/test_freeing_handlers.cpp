// Handlers that free what fired them. Every event the raster library's non-visual classes fire
// has a row here: its handler frees the sender, what holds the sender (a layer's collection) or
// the operation's other object (an assignment's source), and the operation that fired it goes on
// touching nothing of what went. The sanitizers watch the host builds; under Wine freed memory is
// filled (PoisonedFrees_win.cpp), so a read of it faults. The paint box's and the image control's
// events have their rows in test_image32_global_win.cpp.
//
// A new event gets its row in the table below: the objects (World), the event bound to the Freer
// (Bind), what the handler frees (Arm), and the operation that fires the event.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "tests/fixtures/FreeingHandler.h"
#include "framework/core/MemoryStream.h"
#include "raster/Bitmap32.h"
#include "raster/BitmapStorage.h"
#include "raster/IntegerMap.h"
#include "raster/Kernels.h"
#include "raster/Layers.h"
#include "raster/RepaintOpt.h"
#include "raster/Resamplers.h"
#include "raster/Startup.h"

namespace {

using namespace FreeingTest;

// Builds a bitmap on heap storage and fills it with opaque pixels that differ by position, so a
// draw or copy has real content to move. The two World bitmaps use it at 8×6 and 5×4. A draw of b
// into the rect {0, 0, 8, 6} is therefore stretched, and one into {0, 0, 5, 4} is same-size; the
// rows below use both.
TBitmap32* NewBitmap(int w, int h) {
    auto* b = new TBitmap32(new THeapStorage);
    b->SetSize(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            b->SetPixel(x, y, 0xFF000000u | static_cast<TColor32>(x * 40 + y * 7));
    return b;
}

// A layer whose own drawing runs a closure (an override that frees what holds it).
class TFreeingLayer : public TCustomLayer {
    // Registers the class with the framework so that TLayerClass::Of<TFreeingLayer>() can make it
    // inside a collection's Add.
    FW_CLASS(TFreeingLayer, TCustomLayer)
public:
    explicit TFreeingLayer(TLayerCollection* c) : TCustomLayer(c) {}
    // Set by a row to free something while the layer draws itself; Paint clears it before running
    // it, so it runs at most once.
    std::function<void()> onPaint;
    // Set by a row to free something from inside the hit test; DoHitTest clears it before running
    // it, so it runs at most once.
    std::function<void()> onHitTest;
    // An override of the hit test that frees what holds it (or the layer).
    bool DoHitTest(int, int) override {
        if (onHitTest) {
            // The closure is moved into a local, and the member is then set empty (a moved-from
            // std::function has no promised state). The closure may free this layer, and it keeps
            // running from the local after the member has gone. The emptied member also means a
            // second hit test does nothing.
            const std::function<void()> run = std::move(onHitTest);
            onHitTest = nullptr;
            run();
        }
        // Every point hits, so the mouse routings always reach a layer whose hit test has run.
        return true;
    }
    // A layer of the collection assigned from takes nothing of it.
    void Assign(TPersistent* source) override {
        // When the source is another TFreeingLayer, nothing is copied. A collection's Assign from
        // d then never reads d's layers through the base Assign, and the rows that free d during
        // that Assign test only the collection's own steps.
        if (dynamic_cast<TFreeingLayer*>(source) == nullptr)
            TCustomLayer::Assign(source);
    }
    // Drawing does nothing but run the armed closure, the same way DoHitTest does. A row can then
    // free the layer or its holder from inside PaintLayer, before the layer's OnPaint would fire.
    void Paint(TBitmap32*) override {
        if (onPaint) {
            const std::function<void()> run = std::move(onPaint);
            onPaint = nullptr;
            run();
        }
    }
};

// The objects of a row. What a handler frees is set to nullptr (with what it held); the rest
// goes at the row's end.
struct World {
    // Each World member is made fresh per test; a handler may free any of them partway through an
    // operation.
    TBitmap32* a = NewBitmap(8, 6);
    TBitmap32* b = NewBitmap(5, 4);
    // An integer map is used only by the TIntegerMap rows; the destructor frees it if no handler
    // did.
    TIntegerMap* map = new TIntegerMap;
    // The collection under test, holding other and then layer.
    TLayerCollection* c = new TLayerCollection;
    // A second collection, used as a source for Assign and as a destination for moved layers.
    TLayerCollection* d = new TLayerCollection;
    TCustomLayer* layer = nullptr; // in c
    TCustomLayer* other = nullptr; // in c, below layer
    // Counts the firings of the bound event and holds the armed freeing until it runs.
    Freer f;
    // A repaint optimizer over c, as an image control holds one, with its buffer (made by Optimize).
    TBitmap32* buffer = nullptr;
    // The optimizer is given the address of this list, so the list must outlive the optimizer.
    // World keeps it as a member, and EndOwner deletes the optimizer before World ends.
    TRectList rects;
    TMicroTilesRepaintOptimizer* optimizer = nullptr;

    World() {
        // other is added first, so layer is added after it and sits above it in c. The rows rely
        // on that order, for example when the optimizer reaches layer after other.
        other = c->Add(TLayerClass::Of<TFreeingLayer>());
        layer = c->Add(TLayerClass::Of<TFreeingLayer>());
        // Both layers are made visible and open to mouse events. The paint, optimizer and mouse
        // rows bind events on both, so neither may be left out.
        for (TCustomLayer* l : {other, layer})
            l->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
        // d gets two layers of its own. Row 898 checks that d still has exactly two after a freed
        // layer fails to join it.
        d->Add(TLayerClass::Of<TFreeingLayer>());
        d->Add(TLayerClass::Of<TFreeingLayer>());
    }
    ~World() {
        // EndOwner comes first because it unregisters c from the optimizer before it frees c.
        // Freeing c first would leave the optimizer watching a freed collection. The Gone calls
        // and FreeC that follow cover whatever no handler freed; the ones a handler freed are
        // already null.
        EndOwner();
        Gone(a);
        Gone(b);
        Gone(map);
        FreeC();
        Gone(d);
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // Makes a 40×30 buffer and an optimizer that draws into it and reports into rects, and
    // registers c with the optimizer. The optimizer is switched on only when asked: the Reset and
    // SetEnabled rows start from off, so that switching it on is the operation under test.
    TMicroTilesRepaintOptimizer* Optimize(bool enabled) {
        buffer = NewBitmap(40, 30);
        optimizer = new TMicroTilesRepaintOptimizer(buffer, &rects);
        optimizer->RegisterLayerCollection(c);
        if (enabled)
            optimizer->SetEnabled(true);
        return optimizer;
    }
    // The end of the control that holds the optimizer, in the image control's order: its layers,
    // then the optimizer, then the buffer (which may be recording for the optimizer).
    void EndOwner() {
        // Rows that never call Optimize have no owner to end, and a handler that already ended it
        // has set optimizer to null, so a second call does nothing.
        if (optimizer == nullptr)
            return;
        optimizer->UnregisterLayerCollection(c);
        FreeC();
        // Recording is stopped and OnAreaChanged is cleared before the optimizer is deleted.
        // Otherwise a later change to the buffer could still report into the deleted optimizer.
        if (buffer->Recording())
            buffer->StopAreaRecording();
        buffer->OnAreaChanged = nullptr;
        delete optimizer;
        optimizer = nullptr;
        Gone(buffer);
    }
    void FreeC() {
        // Freeing c takes its layers with it, so both layer pointers are set to null first.
        // Nothing later may then free or touch them.
        layer = other = nullptr;
        Gone(c);
    }
    void FreeLayer() {
        // The pointer is copied and the member set to null before Free. Handlers that run during
        // the freeing, and the destructor, then see the layer as already gone.
        TCustomLayer* l = layer;
        layer = nullptr;
        l->Free();
    }
    // Ties the given event to the Freer. Which events can be bound depends on BindFreer in the
    // fixture.
    template <class E> void Bind(E& event) { BindFreer(event, f); }
    // The closure runs inside the bound event's handler. skip is the number of firings passed over
    // first: row 909's skip of 1 acts on the second firing.
    void Arm(std::function<void()> then, int skip = 0) { f.Arm(std::move(then), skip); }
    // Switches the bitmap's resampler by class name and hands it back as a kernel resampler. The
    // dynamic_cast gives nullptr if the resampler made is not one. A later switch by name replaces
    // it, which is how several rows free a resampler.
    TKernelResampler* Kernels(TBitmap32* bitmap) {
        bitmap->SetResamplerClassName("TKernelResampler");
        return dynamic_cast<TKernelResampler*>(bitmap->Resampler());
    }
};

// One case: its name, printed before it runs, and the steps that bind, arm and fire.
struct Row {
    std::string what;
    std::function<void(World&)> run;
};

// The three mouse routings of a collection.
TCustomLayer* Route(TLayerCollection* c, const std::string& event) {
    if (event == "down")
        return c->MouseDown(mbLeft, {}, 1, 1);
    if (event == "move")
        return c->MouseMove({}, 1, 1);
    return c->MouseUp(mbLeft, {}, 1, 1);
}

// The rows listed by hand, plus 18 mouse rows built in the loop at the end: three routings, three
// handlers, and freeing either the layer or the collection.
std::vector<Row> Rows() {
    std::vector<Row> rows = {
        // --- bitmaps and maps
        {"TBitmap32.OnChange frees the bitmap in SetSize",
         [](World& w) {
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.a); });
             // The call is made through a copy taken before the handler sets w.a to null, so the
             // object running SetSize is the very one the handler frees.
             TBitmap32* a = w.a;
             a->SetSize(9, 9);
         }},
        {"TBitmap32.OnChange frees the bitmap at the end of Assign",
         [](World& w) {
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->Assign(w.b);
         }},
        {"TBitmap32.OnResize frees the bitmap in Assign",
         [](World& w) {
             w.Bind(w.a->OnResize);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->Assign(w.b);
         }},
        {"TBitmap32.OnResize frees the source in Assign",
         [](World& w) {
             w.Bind(w.a->OnResize);
             w.Arm([&] { Gone(w.b); });
             // Only the source is freed here, so w.a stays valid and needs no copy.
             w.a->Assign(w.b);
         }},
        {"TBitmap32.OnResize frees the source in CopyMapTo",
         [](World& w) {
             w.Bind(w.a->OnResize);
             w.Arm([&] { Gone(w.b); });
             w.b->CopyMapTo(w.a);
         }},
        {"TBitmap32.OnResize resizes the destination again in CopyMapTo",
         [](World& w) {
             w.Bind(w.a->OnResize);
             // A resize instead of a freeing. CopyMapTo must work with the destination's new,
             // smaller size, not the size it read before OnResize fired.
             w.Arm([&] { w.a->SetSize(1, 1); });
             w.b->CopyMapTo(w.a);
         }},
        {"TBitmap32.OnChange frees the source in CopyPropertiesTo",
         [](World& w) {
             // Gives b a master alpha for CopyPropertiesTo to carry over to a.
             w.b->SetMasterAlpha(7);
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.b); });
             w.b->CopyPropertiesTo(w.a);
         }},
        {"TBitmap32.OnChange frees the destination in CopyPropertiesTo",
         [](World& w) {
             w.b->SetMasterAlpha(7);
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.a); });
             w.b->CopyPropertiesTo(w.a);
         }},
        {"TBitmap32.OnResize frees the bitmap in ReadDataStream",
         [](World& w) {
             TMemoryStream s;
             // Only 16 of the array's 24 bytes are written, so the stream holds its first four
             // values.
             const std::int32_t data[6] = {2, 1, 0x11, 0x22, 0, 0};
             s.WriteBuffer(data, 16);
             s.SetPosition(0);
             w.Bind(w.a->OnResize);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->ReadDataStream(s);
         }},
        {"TBitmap32.OnHandleChanged frees the bitmap in SetSize",
         [](World& w) {
             w.Bind(w.a->OnHandleChanged);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->SetSize(3, 3);
         }},
        {"TBitmap32.OnAreaChanged frees the bitmap in Clear",
         [](World& w) {
             w.Bind(w.a->OnAreaChanged);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->Clear(0xFF102030u);
         }},
        {"TBitmap32.OnAreaChanged frees the bitmap in a clipped Clear",
         [](World& w) {
             // A clip area smaller than the bitmap sends Clear down its clipped path instead of
             // its whole-bitmap path.
             w.a->SetClipArea(TRect{1, 1, 4, 4});
             w.Bind(w.a->OnAreaChanged);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->Clear(0xFF102030u);
         }},
        {"TBitmap32.OnAreaChanged frees the bitmap in FillAreaClipped",
         [](World& w) {
             w.Bind(w.a->OnAreaChanged);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->FillAreaClipped(0, 0, 3, 3, 0xFF102030u);
         }},
        {"TBitmap32.OnAreaChanged of the destination frees it in a draw",
         [](World& w) {
             w.Bind(w.a->OnAreaChanged);
             w.Arm([&] { Gone(w.a); });
             w.b->CopyOnto(w.a, TRect{0, 0, 8, 6});
         }},
        {"TBitmap32.OnPixelCombine frees the source in a stretched draw",
         [](World& w) {
             // A custom draw mode sends each pixel through OnPixelCombine. The linear resampler
             // and the stretch from 5×4 to 8×6 put the combine inside a resampled draw.
             w.b->SetDrawMode(dmCustom);
             w.b->SetResamplerClassName("TLinearResampler");
             w.Bind(w.b->OnPixelCombine);
             w.Arm([&] { Gone(w.b); });
             w.b->CopyOnto(w.a, TRect{0, 0, 8, 6});
         }},
        // A change, not a freeing: the pixels the draw writes or reads are elsewhere, or fewer.
        {"TBitmap32.OnPixelCombine resizes the destination in a stretched draw",
         [](World& w) {
             // This row sets no resampler class, so the stretched draw uses whatever resampler b
             // already has, and the combine shrinks a to nothing in the middle of the draw.
             w.b->SetDrawMode(dmCustom);
             w.Bind(w.b->OnPixelCombine);
             w.Arm([&] { w.a->SetSize(0, 0); });
             w.b->CopyOnto(w.a, TRect{0, 0, 8, 6});
         }},
        {"TBitmap32.OnPixelCombine resizes the source in a stretched draw through a kernel",
         [](World& w) {
             w.b->SetDrawMode(dmCustom);
             w.b->SetResamplerClassName("TKernelResampler");
             w.Bind(w.b->OnPixelCombine);
             w.Arm([&] { w.b->SetSize(1, 1); });
             w.b->CopyOnto(w.a, TRect{0, 0, 8, 6});
         }},
        {"TBitmap32.OnPixelCombine frees the destination in a same-size draw",
         [](World& w) {
             w.b->SetDrawMode(dmCustom);
             w.Bind(w.b->OnPixelCombine);
             w.Arm([&] { Gone(w.a); });
             w.b->CopyOnto(w.a, TRect{0, 0, 5, 4});
         }},
        {"TBitmap32.OnPixelCombine frees the bitmap drawn onto itself by a kernel",
         [](World& w) {
             w.a->SetDrawMode(dmCustom);
             // The bitmap is both source and destination, and it gets a kernel resampler for the
             // draw.
             w.Kernels(w.a);
             w.Bind(w.a->OnPixelCombine);
             w.Arm([&] { Gone(w.a); });
             TBitmap32* a = w.a;
             a->CopyOnto(a, TRect{1, 1, 7, 5});
         }},
        {"TIntegerMap.OnChange frees the map in SetSize",
         [](World& w) {
             w.Bind(w.map->OnChange);
             w.Arm([&] { Gone(w.map); });
             TIntegerMap* map = w.map;
             map->SetSize(4, 4);
         }},
        {"TIntegerMap.OnResize frees the map in SetSize",
         [](World& w) {
             w.Bind(w.map->OnResize);
             w.Arm([&] { Gone(w.map); });
             TIntegerMap* map = w.map;
             map->SetSize(4, 4);
         }},
        // --- resamplers and kernels
        {"a resampler's Assign: the change frees the source resampler",
         [](World& w) {
             TKernelResampler* from = w.Kernels(w.a);
             // Gives the source resampler a pixel access mode for the Assign to copy.
             from->SetPixelAccessMode(pamWrap);
             TKernelResampler* to = w.Kernels(w.b);
             w.Bind(w.b->OnChange);
             // The change fires on b, but the handler replaces a's resampler, which is the one
             // Assign is copying from.
             w.Arm([&] { w.a->SetResamplerClassName("TLinearResampler"); });
             to->Assign(from);
         }},
        {"a resampler's Assign: the change frees the resampler assigned to",
         [](World& w) {
             TKernelResampler* from = w.Kernels(w.a);
             from->SetPixelAccessMode(pamWrap);
             TKernelResampler* to = w.Kernels(w.b);
             w.Bind(w.b->OnChange);
             // Replacing b's resampler frees `to` while its own Assign is still running.
             w.Arm([&] { w.b->SetResamplerClassName("TNearestResampler"); });
             to->Assign(from);
         }},
        {"a resampler's Assign: the change frees the bitmap of the resampler assigned to",
         [](World& w) {
             TKernelResampler* from = w.Kernels(w.a);
             from->SetPixelAccessMode(pamWrap);
             TKernelResampler* to = w.Kernels(w.b);
             w.Bind(w.b->OnChange);
             // Freeing b takes b's resampler, the object running Assign, with it.
             w.Arm([&] { Gone(w.b); });
             to->Assign(from);
         }},
        {"CopyPropertiesTo: the new resampler's change frees the source",
         [](World& w) {
             // Gives b a kernel resampler, so CopyPropertiesTo makes a new one for a, whose change
             // fires OnChange on a.
             w.Kernels(w.b);
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.b); });
             w.b->CopyPropertiesTo(w.a);
         }},
        {"a kernel's Assign: its observer's change frees the kernel",
         [](World& w) {
             // Kernels is called twice on a: first to choose the Gaussian kernel, then to reach
             // that kernel through the same resampler.
             w.Kernels(w.a)->SetKernelClassName("TGaussianKernel");
             TCustomKernel* kernel = w.Kernels(w.a)->Kernel();
             // With a as observer, a change to the kernel fires a's OnChange, which is where this
             // row frees the kernel.
             kernel->SetObserver(w.a);
             // Two parameters: the second is copied after the first one's change freed the kernel.
             TGaussianKernel source;
             source.SetWidth(2.5f);
             source.SetSigma(0.75f);
             w.Bind(w.a->OnChange);
             // Switching the kernel class replaces the Gaussian kernel, which is the one being
             // assigned into.
             w.Arm([&] { w.Kernels(w.a)->SetKernelClassName("TBoxKernel"); });
             kernel->Assign(&source);
         }},
        {"a kernel's Assign: its observer's change frees the source kernel",
         [](World& w) {
             TKernelResampler* r = w.Kernels(w.a);
             r->SetKernelClassName("TGaussianKernel");
             TKernelResampler* s = w.Kernels(w.b);
             s->SetKernelClassName("TGaussianKernel");
             // Two parameters: the second is read after the first one's change.
             dynamic_cast<TGaussianKernel*>(s->Kernel())->SetWidth(2.5f);
             dynamic_cast<TGaussianKernel*>(s->Kernel())->SetSigma(0.75f);
             // Only r's kernel reports to a; freeing b takes s and its kernel, the source of the
             // Assign.
             r->Kernel()->SetObserver(w.a);
             w.Bind(w.a->OnChange);
             w.Arm([&] { Gone(w.b); });
             r->Kernel()->Assign(s->Kernel());
         }},
        // --- the layer collection
        {"TLayerCollection.OnChanging frees the layer in SetLayerOptions",
         [](World& w) {
             w.Bind(w.c->OnChanging);
             // The layer is freed while its own SetLayerOptions is between the collection's
             // changing notice and the change itself.
             w.Arm([&] { w.FreeLayer(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TLayerCollection.OnChanging frees the collection in SetLayerOptions",
         [](World& w) {
             w.Bind(w.c->OnChanging);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TLayerCollection.OnChanging frees the collection in Clear",
         [](World& w) {
             w.Bind(w.c->OnChanging);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             c->Clear();
         }},
        {"TLayerCollection.OnChanging frees the layer in SetIndex",
         [](World& w) {
             w.Bind(w.c->OnChanging);
             w.Arm([&] { w.FreeLayer(); });
             TCustomLayer* layer = w.layer;
             layer->SetIndex(0);
         }},
        {"TLayerCollection.OnChange frees the collection in a layer's change",
         [](World& w) {
             w.Bind(w.c->OnChange);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TLayerCollection.OnChange frees the collection at the end of Assign",
         [](World& w) {
             w.Bind(w.c->OnChange);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             c->Assign(w.d);
         }},
        {"TLayerCollection.OnLayerUpdated frees the layer in its change",
         [](World& w) {
             w.Bind(w.c->OnLayerUpdated);
             w.Arm([&] { w.FreeLayer(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TLayerCollection.OnLayerUpdated frees the collection in a layer's change",
         [](World& w) {
             w.Bind(w.c->OnLayerUpdated);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TLayerCollection.OnListNotify frees the collection in Clear",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             c->Clear();
         }},
        {"TLayerCollection.OnListNotify frees the collection as a layer leaves",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerCollection(w.d);
         }},
        // A layer is told of once whole: its first notice may free it or the collection.
        {"TLayerCollection.OnListNotify frees the layer added, at its first notice",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             // The last item is the layer Add has just put in, so the handler frees the new layer
             // at its first notice. Add must then answer nullptr, and c must be back to its two
             // layers.
             w.Arm([&] { w.c->Items(w.c->Count() - 1)->Free(); });
             EXPECT_EQ(w.c->Add(TLayerClass::Of<TFreeingLayer>()), nullptr);
             EXPECT_EQ(w.c->Count(), 2) << "the freed layer stayed in the list";
         }},
        {"TLayerCollection.OnListNotify frees the collection, at a new layer's first notice",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             EXPECT_EQ(c->Add(TLayerClass::Of<TFreeingLayer>()), nullptr);
         }},
        {"TLayerCollection.OnListNotify moves the new layer on and frees where it went",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] {
                 // The new layer is moved to d and d is then freed, so the layer Add made has gone
                 // by the time Add returns.
                 w.c->Items(w.c->Count() - 1)->SetLayerCollection(w.d);
                 Gone(w.d);
             });
             // The answer outlives the call: a layer that goes as the call ends is no answer.
             EXPECT_EQ(w.c->Add(TLayerClass::Of<TFreeingLayer>()), nullptr);
         }},
        {"TLayerCollection.OnChange frees the collection as a layer is added",
         [](World& w) {
             w.Bind(w.c->OnChange);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             EXPECT_EQ(c->Add(TLayerClass::Of<TFreeingLayer>()), nullptr);
         }},
        {"TLayerCollection.OnListNotify of the old collection frees the new one as a layer moves",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] { Gone(w.d); });
             // The layer goes with the collection it was moving to.
             TCustomLayer* layer = w.layer;
             // The layer ends up in d, which the handler frees, so World must not free it a second
             // time.
             w.layer = nullptr;
             layer->SetLayerCollection(w.d);
         }},
        {"TLayerCollection.OnChanging of the new collection frees the layer moving to it",
         [](World& w) {
             w.Bind(w.d->OnChanging);
             w.Arm([&] { w.FreeLayer(); });
             TCustomLayer* layer = w.layer;
             TLayerCollection* d = w.d;
             layer->SetLayerCollection(d);
             // d began with two layers; if the freed layer had been counted in, the count would be
             // three.
             EXPECT_EQ(d->Count(), 2) << "the freed layer joined the list";
         }},
        {"TLayerCollection.OnListNotify frees the source in Assign",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             // Two firings are passed over, so d is freed partway through the Assign instead of at
             // its first notice.
             w.Arm([&] { Gone(w.d); }, 2);
             w.c->Assign(w.d);
         }},
        {"TLayerCollection.OnListNotify frees the collection in Assign",
         [](World& w) {
             w.Bind(w.c->OnListNotify);
             w.Arm([&] { w.FreeC(); }, 1); // as the second of its own layers leaves
             TLayerCollection* c = w.c;
             c->Assign(w.d);
         }},
        {"TLayerCollection.OnGDIUpdate frees the collection in a hidden overlay's change",
         [](World& w) {
             // A GDI overlay without LOB_VISIBLE is the hidden overlay named in the row's title;
             // the change that follows fires OnGDIUpdate.
             w.layer->SetLayerOptions(LOB_GDI_OVERLAY);
             w.Bind(w.c->OnGDIUpdate);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_GDI_OVERLAY | LOB_MOUSE_EVENTS);
         }},
        {"TLayerCollection.OnGetViewportScale frees the collection",
         [](World& w) {
             w.Bind(w.c->OnGetViewportScale);
             w.Arm([&] { w.FreeC(); });
             // Out-parameters the query would fill if the collection were still there.
             float x = 0, y = 0;
             TLayerCollection* c = w.c;
             c->GetViewportScale(x, y);
         }},
        {"TLayerCollection.OnGetViewportShift frees the collection",
         [](World& w) {
             w.Bind(w.c->OnGetViewportShift);
             w.Arm([&] { w.FreeC(); });
             float x = 0, y = 0;
             TLayerCollection* c = w.c;
             c->GetViewportShift(x, y);
         }},
        // --- the repaint optimizer, which paints layers to find their areas
        {"TCustomLayer.OnPaint frees the optimizer's owner as Reset records the layers",
         [](World& w) {
             // With the optimizer off, Reset itself is the operation that paints the layers, and
             // the owner goes during that painting.
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(false);
             w.Bind(w.layer->OnPaint);
             w.Arm([&] { w.EndOwner(); });
             optimizer->Reset();
         }},
        {"TCustomLayer.OnPaint frees the layer as Reset records the layers",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(false);
             // other is painted before layer, so freeing other checks that Reset moves on to the
             // next layer safely.
             w.Bind(w.other->OnPaint);
             w.Arm([&] {
                 TCustomLayer* o = w.other;
                 w.other = nullptr;
                 o->Free();
             });
             optimizer->Reset();
         }},
        {"TCustomLayer.OnPaint frees the optimizer's owner as it is switched on",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(false);
             w.Bind(w.layer->OnPaint);
             w.Arm([&] { w.EndOwner(); });
             optimizer->SetEnabled(true);
         }},
        {"TCustomLayer.OnPaint frees the optimizer's owner as it finds a change's area",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(true);
             // This first query's answer is dropped, so the later query sees only the change made
             // after it.
             optimizer->UpdatesAvailable();
             w.layer->SetLayerOptions(LOB_VISIBLE);
             w.Bind(w.layer->OnPaint);
             w.Arm([&] { w.EndOwner(); });
             if (optimizer->UpdatesAvailable())
                 optimizer->PerformOptimization();
         }},
        {"TCustomLayer.OnPaint frees the layer as the optimizer finds a change's area",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(true);
             optimizer->UpdatesAvailable();
             // Both layers are changed, so the optimizer must look at other and then at layer
             // after other has been freed.
             w.other->SetLayerOptions(LOB_VISIBLE);
             w.layer->SetLayerOptions(LOB_VISIBLE);
             w.Bind(w.other->OnPaint);
             w.Arm([&] {
                 TCustomLayer* o = w.other;
                 w.other = nullptr;
                 o->Free();
             });
             if (optimizer->UpdatesAvailable())
                 optimizer->PerformOptimization();
             // layer must still have had its change handled after other was freed, and not be left
             // invalid.
             EXPECT_EQ(w.layer->Invalid(), false) << "the layer after the freed one was looked at";
         }},
        // --- layers
        {"TCustomLayer.OnChange frees the collection",
         [](World& w) {
             w.Bind(w.layer->OnChange);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->SetLayerOptions(LOB_VISIBLE);
         }},
        {"TCustomLayer.OnPaint frees the collection",
         [](World& w) {
             w.Bind(w.layer->OnPaint);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->PaintLayer(w.a);
         }},
        {"TCustomLayer.Paint (an override) frees the layer before OnPaint",
         [](World& w) {
             w.Bind(w.layer->OnPaint);
             // The override frees the layer before OnPaint can fire, so the count is set to 1 by
             // hand and the closure takes the place of Arm. The test's final checks still pass if
             // nothing else goes wrong.
             w.f.calls = 1; // the override stands for the event
             static_cast<TFreeingLayer*>(w.layer)->onPaint = [&] { w.FreeLayer(); };
             TCustomLayer* layer = w.layer;
             layer->PaintLayer(w.a);
         }},
        {"TCustomLayer.OnDestroy frees the collection as the layer is freed",
         [](World& w) {
             w.Bind(w.layer->OnDestroy);
             w.Arm([&] { w.FreeC(); });
             TCustomLayer* layer = w.layer;
             layer->Free();
         }},
        {"TCustomLayer.OnDestroy frees the collection as Clear frees its layers",
         [](World& w) {
             w.Bind(w.layer->OnDestroy);
             w.Arm([&] { w.FreeC(); });
             TLayerCollection* c = w.c;
             c->Clear();
         }},
        {"TCustomLayer.OnPaint moves its layer to another collection as the optimizer finds a change's area",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(true);
             optimizer->UpdatesAvailable();
             w.other->SetLayerOptions(LOB_VISIBLE);
             w.layer->SetLayerOptions(LOB_VISIBLE);
             w.Bind(w.other->OnPaint);
             w.Arm([&] {
                 TCustomLayer* o = w.other;
                 w.other = nullptr;
                 // other leaves c for d while it is being painted; d is freed at the end of the
                 // row and takes other with it.
                 o->SetLayerCollection(w.d);
             });
             if (optimizer->UpdatesAvailable())
                 optimizer->PerformOptimization();
         }},
        {"TCustomLayer.OnPaint frees its own layer as Reset records the layers",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(false);
             w.Bind(w.layer->OnPaint);
             w.Arm([&] { w.FreeLayer(); });
             optimizer->Reset();
         }},
        {"TCustomLayer.OnPaint frees the collection the optimizer watches as Reset records it",
         [](World& w) {
             TMicroTilesRepaintOptimizer* optimizer = w.Optimize(false);
             w.Bind(w.layer->OnPaint);
             w.Arm([&] {
                 // The handler unregisters c before freeing it, in the same order EndOwner uses.
                 w.optimizer->UnregisterLayerCollection(w.c);
                 w.FreeC();
             });
             optimizer->Reset();
         }},
        // A change: the layer the hit test found belongs to another collection by the end.
        {"TCustomLayer.OnHitTest moves the layer to another collection in the mouse-down routing",
         [](World& w) {
             w.Bind(w.layer->OnHitTest);
             w.Arm([&] { w.layer->SetLayerCollection(w.d); });
             TLayerCollection* c = w.c;
             c->MouseDown(mbLeft, {}, 1, 1);
             // The moved layer now lives in d; it is freed there, and c must hold no listener that
             // points at it.
             w.FreeLayer(); // from the other collection
             EXPECT_EQ(c->MouseListener(), nullptr) << "a layer of another collection listens";
             // A second press must not reach the freed layer through anything c kept.
             c->MouseDown(mbLeft, {}, 1, 1);
         }},
        {"TCustomLayer.OnDestroy frees another layer as Clear frees them",
         [](World& w) {
             w.Bind(w.layer->OnDestroy);
             // During Clear, layer's destruction frees other, which Clear has not reached yet.
             w.Arm([&] {
                 TCustomLayer* o = w.other;
                 w.other = nullptr;
                 o->Free();
             });
             TLayerCollection* c = w.c;
             c->Clear();
             // Clear must end with an empty list. It also freed layer, so World drops its pointer
             // next.
             EXPECT_EQ(c->Count(), 0);
             w.layer = nullptr;
         }},
    };
    // The mouse: each routing, with the hit test's handler, its override or the layer's own
    // freeing the layer or the collection.
    for (const char* event : {"down", "move", "up"}) {
        // OnHitTest is the event, DoHitTest the override, and OnMouse stands for OnMouseDown,
        // OnMouseMove or OnMouseUp to match the routing.
        for (const char* handler : {"OnHitTest", "DoHitTest", "OnMouse"}) {
            for (bool collection : {false, true}) {
                // The event name is added only for OnMouse. For example, "OnMouse" with "down" and
                // a freed layer gives "TCustomLayer.OnMousedown frees the layer in the mouse-down
                // routing".
                const std::string what = std::string("TCustomLayer.") + handler +
                                         (std::string(handler) == "OnMouse" ? event : "") +
                                         " frees the " + (collection ? "collection" : "layer") +
                                         " in the mouse-" + event + " routing";
                rows.push_back(
                    {what, [event, handler, collection](World& w) {
                         const std::string e = event;
                         if (std::string(handler) == "DoHitTest") {
                             // The override stands for the event.
                             w.f.calls = 1;
                             static_cast<TFreeingLayer*>(w.layer)->onHitTest = [&w, collection] {
                                 if (collection)
                                     w.FreeC();
                                 else
                                     w.FreeLayer();
                             };
                             TLayerCollection* c = w.c;
                             EXPECT_EQ(Route(c, e), nullptr) << "a routing answered what went";
                             return;
                         }
                         if (std::string(handler) == "OnHitTest") {
                             w.Bind(w.layer->OnHitTest);
                         } else if (e == "down") {
                             w.Bind(w.layer->OnMouseDown);
                         } else if (e == "move") {
                             w.Bind(w.layer->OnMouseMove);
                         } else {
                             w.Bind(w.layer->OnMouseUp);
                         }
                         // A release needs its press; the press's hit test is the first call.
                         const bool release = e == "up";
                         if (release && std::string(handler) == "OnMouse")
                             w.c->MouseDown(mbLeft, {}, 1, 1);
                         // The count starts over, so only firings from the routing below count
                         // toward the test's check.
                         w.f.calls = 0;
                         w.Arm([&w, collection] {
                             if (collection)
                                 w.FreeC();
                             else
                                 w.FreeLayer();
                         });
                         TLayerCollection* c = w.c;
                         EXPECT_EQ(Route(c, e), nullptr) << "a routing answered what went";
                     }});
            }
        }
    }
    return rows;
}

const std::vector<Row>& TheRows() {
    // Built once and shared: the instantiation needs the count when tests are registered, and each
    // test needs its own row.
    static const std::vector<Row> rows = Rows();
    return rows;
}

// One test per row, so that a sanitizer's report (which ends the program) names its row.
class FreeingHandlers : public ::testing::TestWithParam<std::size_t> {};

TEST_P(FreeingHandlers, TheOperationTouchesNothingTheHandlerFreed) {
    // Startup runs in every test, before the world is made, so each row starts the same whatever
    // order the tests run in.
    raster::Startup();
    const Row& row = TheRows()[GetParam()];
    // The name is printed before the row runs, so a sanitizer report that ends the program comes
    // after the name of the row that caused it.
    std::printf("%s\n", row.what.c_str());
    World w;
    // The World is destroyed when the test ends and frees everything the handler left.
    row.run(w);
    EXPECT_GT(w.f.calls, 0) << "the event never fired";
    // If then still holds a closure, the armed freeing never ran: either the event fired fewer
    // times than skip allowed, or it fired only before Arm.
    EXPECT_FALSE(w.f.then) << "the handler never ran its freeing";
}

// One instance per row index; TheRows is built here, when the tests are registered.
INSTANTIATE_TEST_SUITE_P(EveryEvent, FreeingHandlers,
                         ::testing::Range<std::size_t>(0, TheRows().size()));

} // namespace
