// The paint box and the image control under Wine: their answers to the window's messages, the
// bitmap drawn unscaled, stretched, centred and tiled (read back through WM_PRINTCLIENT), the
// paint stages in order, the repaint after a change, and the mouse with its capture.

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/fixtures/FaultCount_win.h"
#include "tests/fixtures/FreeingHandler.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Picture_win.h"
#include "framework/gui/Messages.h"
#include "raster/DibStorage_win.h"
#include "raster/Image32_win.h"
#include "raster/Startup.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

class Image32Test : public ControlsTest {
protected:
    void SetUp() override {
        ControlsTest::SetUp();
        raster::Startup();
        image = Create<TImage32>(form);
        image->SetBounds(10, 10, 40, 30);
        image->SetColor(clLime);
        image->SetParent(form);
        ShowForm();
    }
    // The control's picture as its window paint gives it, as 0x00RRGGBB per pixel.
    std::vector<COLORREF> Picture() {
        return DrawnPixels(
            [this](HDC dc) {
                image->Perform(WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            },
            image->Width(), image->Height());
    }
    COLORREF At(const std::vector<COLORREF>& p, int x, int y) { return p[y * image->Width() + x]; }
    // A bitmap of w x h whose pixel (x, y) is red x*10, green y*10.
    void Fill(int w, int h) {
        image->Bitmap()->SetSize(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->Bitmap()->SetPixel(x, y, 0xFF000000u | (x * 10u) << 16 | (y * 10u) << 8);
        image->Bitmap()->Changed();
    }
    static COLORREF Source(int x, int y) { return RGB(x * 10, y * 10, 0); }
    // A new control in place of one a handler freed.
    void ReplaceFreedImage() {
        if (image != nullptr)
            return;
        image = Create<TImage32>(form);
        image->SetBounds(10, 10, 40, 30);
        image->SetParent(form);
    }
    TImage32* image = nullptr;
};

TEST_F(Image32Test, AnswersEraseAndDialogCodesAsAPaintBox) {
    EXPECT_EQ(image->Perform(WM_ERASEBKGND, 0, 0), 1);
    EXPECT_EQ(image->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
    image->Options.Include(pboWantArrowKeys);
    EXPECT_NE(image->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTARROWS, 0);
}

TEST_F(Image32Test, EmptyBitmapShowsTheColour) {
    const std::vector<COLORREF> p = Picture();
    for (COLORREF c : p)
        ASSERT_EQ(c, RGB(0, 255, 0));
    Fill(4, 4);
    image->SetBitmap(nullptr); // nil empties
    EXPECT_TRUE(image->Bitmap()->Empty());
    EXPECT_EQ(At(Picture(), 0, 0), RGB(0, 255, 0));
}

TEST_F(Image32Test, DrawsUnscaledStretchedCentredAndTiled) {
    Fill(8, 6);
    std::vector<COLORREF> p = Picture();
    EXPECT_EQ(At(p, 0, 0), Source(0, 0));
    EXPECT_EQ(At(p, 7, 5), Source(7, 5));
    EXPECT_EQ(At(p, 8, 0), RGB(0, 255, 0)) << "beside the bitmap: the colour";
    EXPECT_EQ(At(p, 0, 6), RGB(0, 255, 0));

    image->SetScaleMode(smStretch); // 8 x 6 onto 40 x 30: five pixels per pixel
    p = Picture();
    EXPECT_EQ(At(p, 0, 0), Source(0, 0));
    EXPECT_EQ(At(p, 39, 29), Source(7, 5));
    EXPECT_EQ(At(p, 12, 12), Source(2, 2));

    image->SetScaleMode(smNormal);
    image->SetBitmapAlign(baCenter); // offset (16, 12)
    p = Picture();
    EXPECT_EQ(At(p, 16, 12), Source(0, 0));
    EXPECT_EQ(At(p, 23, 17), Source(7, 5));
    EXPECT_EQ(At(p, 15, 12), RGB(0, 255, 0));

    image->SetBitmapAlign(baTile);
    p = Picture();
    EXPECT_EQ(At(p, 8, 6), Source(0, 0));
    EXPECT_EQ(At(p, 17, 13), Source(1, 1));
    EXPECT_EQ(At(p, 39, 29), Source(39 % 8, 29 % 6));
}

struct StageLog : TObject {
    std::vector<unsigned> stages;
    void Stage(TObject*, TBitmap32*, unsigned n) { stages.push_back(n); }
    int changes = 0;
    void Change(TObject*) { ++changes; }
};

TEST_F(Image32Test, PaintStagesRunInTheirOrder) {
    StageLog log;
    image->OnPaintStage = TPaintStageEvent(&log, &StageLog::Stage);
    TPaintStages* stages = image->PaintStages();
    ASSERT_EQ(stages->Count(), 5);
    stages->Add().Kind = psCustom;
    stages->Add().Kind = 99; // no executor
    stages->Add().Kind = psCustom;
    image->Invalidate();
    Picture();
    EXPECT_EQ(log.stages, (std::vector<unsigned>{5, 7}));
}

TEST_F(Image32Test, AChangedBitmapIsRepaintedWholeAndOnChangeWaitsForTheUpdate) {
    StageLog log;
    image->OnChange = TNotifyEvent(&log, &StageLog::Change);
    Fill(8, 6);
    PumpFor(50);
    ValidateRect(image->Handle(), nullptr);
    const int before = log.changes;
    image->Bitmap()->SetPixel(3, 3, 0xFFFFFFFFu);
    image->Bitmap()->Changed();
    EXPECT_EQ(log.changes, before + 1);
    RECT update{};
    ASSERT_TRUE(GetUpdateRect(image->Handle(), &update, FALSE));
    EXPECT_LE(update.left, 3);
    EXPECT_LE(update.top, 3);
    EXPECT_GE(update.right, 4);
    EXPECT_GE(update.bottom, 4);
    EXPECT_EQ(At(Picture(), 3, 3), RGB(255, 255, 255));
    image->BeginUpdate();
    image->Bitmap()->Changed();
    EXPECT_EQ(log.changes, before + 1) << "silent while an update is open";
    image->EndUpdate();
}

struct Counts : TObject {
    int changes = 0, resizes = 0, scales = 0;
    void Change(TObject*) { ++changes; }
    void Resize(TObject*) { ++resizes; }
    void Scale(TObject*) { ++scales; }
};

TEST_F(Image32Test, ScaleAndResizeNotifications) {
    Counts n;
    image->OnChange = TNotifyEvent(&n, &Counts::Change);
    image->OnBitmapResize = TNotifyEvent(&n, &Counts::Resize);
    image->OnScaleChange = TNotifyEvent(&n, &Counts::Scale);
    image->SetScale(0);
    EXPECT_FLOAT_EQ(image->Scale(), 0.001f);
    EXPECT_FLOAT_EQ(image->ScaleY(), 0.001f);
    EXPECT_EQ(n.scales, 1);
    EXPECT_EQ(n.changes, 1);
    image->SetScale(0.0005f); // the same stored value: nothing
    EXPECT_EQ(n.scales, 1);
    EXPECT_EQ(n.changes, 1);
    image->Bitmap()->SetSize(6, 4);
    EXPECT_EQ(n.resizes, 1);
    image->BeginUpdate();
    image->Bitmap()->SetSize(7, 4);
    EXPECT_EQ(n.resizes, 1) << "not while an update is open";
    image->EndUpdate();
    // AutoSize follows the bitmap, scaled in smScale.
    image->SetScale(2.0f);
    image->SetScaleMode(smScale);
    image->SetAutoSize(true);
    image->Bitmap()->SetSize(10, 5);
    EXPECT_EQ(image->Width(), 20);
    EXPECT_EQ(image->Height(), 10);
    // Freeing the control reports no resize.
    const int before = n.resizes;
    TImage32* doomed = image;
    image = nullptr;
    doomed->Free();
    EXPECT_EQ(n.resizes, before);
}

TEST_F(Image32Test, PaintOntoAndSetupBitmap) {
    Fill(4, 2);
    TBitmap32 dest;
    dest.SetSize(12, 6);
    dest.Clear(0xFF0000FFu);
    image->PaintOnto(&dest, TRect{0, 0, 8, 4}); // twice the size, the background around it
    EXPECT_EQ(dest.Pixel(0, 0), 0xFF000000u | (0u << 16));
    EXPECT_EQ(dest.Pixel(7, 3) & 0xFFFFFFu, (30u << 16) | (10u << 8));
    EXPECT_EQ(dest.Pixel(10, 5), 0xFF00FF00u) << "the control's colour (lime) beside it";
    EXPECT_EQ(image->RepaintMode(), rmFull);
    image->SetupBitmap(true, 0xFF123456u);
    EXPECT_EQ(image->Bitmap()->Width(), image->Width());
    EXPECT_EQ(image->Bitmap()->Height(), image->Height());
    EXPECT_EQ(image->Bitmap()->Pixel(5, 5), 0xFF123456u);
}

// In the direct mode a change of the bitmap adds its area, widened by the resampler's reach and
// mapped to the control, to the rectangles to repaint.
TEST_F(Image32Test, DirectModeRepaintsTheMappedArea) {
    Fill(8, 6);
    image->SetScaleMode(smStretch); // five control pixels per bitmap pixel
    image->SetRepaintMode(rmDirect);
    PumpFor(50);
    std::vector<TRect> added;
    struct Watch : TObject {
        std::vector<TRect>* out;
        TImage32* image;
        void Change(TObject*) {
            for (int i = 0; i < image->InvalidRects()->Count(); ++i)
                out->push_back(*image->InvalidRects()->Items(i));
        }
    } watch;
    watch.out = &added;
    watch.image = image;
    image->OnChange = TNotifyEvent(&watch, &Watch::Change);
    image->InvalidRects()->Clear();
    image->BeginUpdate(); // keep the rectangles: no repaint while the update is open
    image->Bitmap()->AreaChanged(TRect{3, 2, 4, 3}, 0);
    image->EndUpdate();
    ASSERT_EQ(image->InvalidRects()->Count(), 1);
    // Widened by trunc(1) + 1 = 2 bitmap pixels: (1, 0)-(6, 5), times five.
    EXPECT_EQ(*image->InvalidRects()->Items(0), (TRect{5, 0, 30, 25}));
    image->InvalidRects()->Clear();
    image->SetRepaintMode(rmFull);
}

struct MouseLog : TObject {
    std::vector<std::string> log;
    TCustomLayer* layer = reinterpret_cast<TCustomLayer*>(1);
    void Down(TObject*, TMouseButton b, TShiftState, int x, int y, TCustomLayer* l) {
        log.push_back("down" + std::to_string(int(b)) + "@" + std::to_string(x) + "," +
                      std::to_string(y));
        layer = l;
    }
    void Up(TObject*, TMouseButton b, TShiftState, int x, int y, TCustomLayer*) {
        log.push_back("up" + std::to_string(int(b)) + "@" + std::to_string(x) + "," +
                      std::to_string(y));
    }
};

TEST_F(Image32Test, MouseEventsInControlCoordinatesAndTheLeftButtonCaptures) {
    MouseLog log;
    image->OnMouseDown = TImgMouseEvent(&log, &MouseLog::Down);
    image->OnMouseUp = TImgMouseEvent(&log, &MouseLog::Up);
    HWND w = image->Handle();
    SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 7));
    EXPECT_EQ(GetCapture(), w);
    EXPECT_EQ(log.layer, nullptr);
    SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(6, 8));
    EXPECT_EQ(GetCapture(), nullptr);
    SendMessageA(w, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(1, 2));
    EXPECT_EQ(GetCapture(), nullptr) << "a right press does not capture";
    SendMessageA(w, WM_RBUTTONUP, 0, MAKELPARAM(1, 2));
    EXPECT_EQ(log.log, (std::vector<std::string>{"down" + std::to_string(int(mbLeft)) + "@5,7",
                                                 "up" + std::to_string(int(mbLeft)) + "@6,8",
                                                 "down" + std::to_string(int(mbRight)) + "@1,2",
                                                 "up" + std::to_string(int(mbRight)) + "@1,2"}));
}

struct Raising : TObject {
    int reported = 0;
    void Down(TObject*, TMouseButton, TShiftState, int, int, TCustomLayer*) {
        throw std::runtime_error("mouse handler failed");
    }
    void Stage(TObject*, TBitmap32*, unsigned) { throw std::runtime_error("stage failed"); }
    void Seen(TObject*, const std::exception_ptr&) { ++reported; }
};

// A raising mouse or paint handler is reported; the window procedure returns as usual.
TEST_F(Image32Test, ARaisingHandlerStaysInsideTheWindowProcedure) {
    Raising r;
    Application->OnException = TExceptionEvent(&r, &Raising::Seen);
    image->OnMouseDown = TImgMouseEvent(&r, &Raising::Down);
    SendMessageA(image->Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 2));
    SendMessageA(image->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(2, 2));
    EXPECT_EQ(r.reported, 1);
    image->PaintStages()->Add().Kind = psCustom;
    image->OnPaintStage = TPaintStageEvent(&r, &Raising::Stage);
    image->Invalidate();
    UpdateWindow(image->Handle());
    EXPECT_EQ(r.reported, 2);
    Application->OnException = nullptr;
    image->OnPaintStage = nullptr;
    image->Invalidate();
    EXPECT_EQ(At(Picture(), 0, 0), RGB(0, 255, 0)) << "the next paint works";
}

// A handler that frees the control: nothing of it is touched afterwards, and the bitmap that
// was notifying outlives it until its notification has returned.
struct Freeing : TObject {
    TImage32* image = nullptr;
    void Free(TObject*) {
        if (image != nullptr) {
            TImage32* i = image;
            image = nullptr;
            i->Free();
        }
    }
};

TEST_F(Image32Test, AHandlerThatFreesTheControlIsTheLastToTouchIt) {
    Freeing f;
    f.image = image;
    image->OnBitmapResize = TNotifyEvent(&f, &Freeing::Free);
    image->Bitmap()->SetSize(5, 5);
    EXPECT_EQ(f.image, nullptr);
    image = Create<TImage32>(form);
    f.image = image;
    image->SetParent(form);
    image->OnChange = TNotifyEvent(&f, &Freeing::Free);
    image->Bitmap()->SetSize(3, 3);
    EXPECT_EQ(f.image, nullptr);
    image = nullptr;
}

// Frees the control from one handler and counts the calls of another that must not follow.
struct FreeingThenWatching : Freeing {
    int laterCalls = 0;
    void Stage(TObject*, TBitmap32*, unsigned) { Free(nullptr); }
    void Later(TObject*) { ++laterCalls; }
};

// A control freed by a handler in the middle of its own reaction to the bitmap is not read
// afterwards: a paint-stage handler during the repaint of a changed area (direct repaints), and
// a resize handler while the control sizes itself to a resized bitmap (AutoSize). The handler
// the control would have called next is never called.
TEST_F(Image32Test, AControlFreedByAHandlerInTheMiddleOfItsReactionIsNotReadAgain) {
    {
        FreeingThenWatching f;
        f.image = image;
        image->Bitmap()->SetSize(20, 20);
        image->SetRepaintMode(rmDirect);
        image->PaintStages()->Add().Kind = psCustom;
        image->OnPaintStage = TPaintStageEvent(&f, &FreeingThenWatching::Stage);
        image->OnChange = TNotifyEvent(&f, &FreeingThenWatching::Later);
        image->Bitmap()->FillArea(1, 1, 4, 4, 0xFF102030u);
        EXPECT_EQ(f.image, nullptr) << "the paint freed the control";
        EXPECT_EQ(f.laterCalls, 0) << "OnChange read from the freed control";
    }
    image = Create<TImage32>(form);
    image->SetParent(form);
    {
        FreeingThenWatching f;
        f.image = image;
        image->SetAutoSize(true);
        image->OnResize = TNotifyEvent(&f, &Freeing::Free);
        image->OnBitmapResize = TNotifyEvent(&f, &FreeingThenWatching::Later);
        image->Bitmap()->SetSize(33, 21);
        EXPECT_EQ(f.image, nullptr) << "the resize freed the control";
        EXPECT_EQ(f.laterCalls, 0) << "OnBitmapResize read from the freed control";
    }
    image = nullptr;
}

// A layer's mouse handler that frees the control which holds the layer (a click on a layer that
// closes what holds it): the routing goes no further, in the layer collection or the control, and
// the control's own mouse handler, which would come next, is never called. Freed memory is
// filled, so a read of the collection or the control faults. (Before, the collection read its
// listener after a mouse-up handler had freed it.)
struct LayerClosing : TObject {
    TImage32* image = nullptr;
    int imageEvents = 0;
    void Close() {
        if (image != nullptr) {
            TImage32* i = image;
            image = nullptr;
            i->Free();
        }
    }
    void Down(TObject*, TMouseButton, TShiftState, int, int) { Close(); }
    void Move(TObject*, TShiftState, int, int) { Close(); }
    void Up(TObject*, TMouseButton, TShiftState, int, int) { Close(); }
    void ImageDown(TObject*, TMouseButton, TShiftState, int, int, TCustomLayer*) { ++imageEvents; }
    void ImageMove(TObject*, TShiftState, int, int, TCustomLayer*) { ++imageEvents; }
};

TEST_F(Image32Test, ALayersMouseHandlerThatFreesTheControlIsTheLastToTouchIt) {
    for (const char* event : {"down", "move", "up"}) {
        SCOPED_TRACE(event);
        ReplaceFreedImage();
        LayerClosing closing;
        closing.image = image;
        TCustomLayer* layer = image->Layers()->Add(TLayerClass::Of<TCustomLayer>());
        layer->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
        const std::string e = event;
        if (e == "down")
            layer->OnMouseDown = TMouseEvent(&closing, &LayerClosing::Down);
        else if (e == "move")
            layer->OnMouseMove = TMouseMoveEvent(&closing, &LayerClosing::Move);
        else
            layer->OnMouseUp = TMouseEvent(&closing, &LayerClosing::Up);
        image->OnMouseDown = TImgMouseEvent(&closing, &LayerClosing::ImageDown);
        image->OnMouseUp = TImgMouseEvent(&closing, &LayerClosing::ImageDown);
        image->OnMouseMove = TImgMouseMoveEvent(&closing, &LayerClosing::ImageMove);
        const HWND w = image->Handle();
        const int before = e == "up" ? 1 : 0; // the press before the release reaches the control
        if (e == "down") {
            SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
        } else if (e == "move") {
            SendMessageA(w, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
        } else {
            SendMessageA(w, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
            SendMessageA(w, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
        }
        EXPECT_EQ(closing.image, nullptr) << "the layer's handler ran";
        EXPECT_EQ(closing.imageEvents, before) << "the freed control's handler was called";
        EXPECT_FALSE(IsWindow(w));
        image = nullptr;
        ReleaseCapture();
    }
}

// A paint-stage handler that frees the control in a window paint: the paint stops there, and the
// stages after it never run. (Before, the paint went on with the freed control's stages and
// buffer.)
struct StageClosing : TObject {
    TImage32* image = nullptr;
    int stages = 0;
    void Stage(TObject*, TBitmap32*, unsigned) {
        ++stages;
        if (image != nullptr) {
            TImage32* i = image;
            image = nullptr;
            i->Free();
        }
    }
};

TEST_F(Image32Test, APaintStageThatFreesTheControlEndsThePaint) {
    for (bool printed : {false, true}) {
        SCOPED_TRACE(printed ? "WM_PRINTCLIENT" : "WM_PAINT");
        ReplaceFreedImage();
        StageClosing closing;
        closing.image = image;
        image->PaintStages()->Add().Kind = psCustom;
        image->PaintStages()->Add().Kind = psCustom;
        image->OnPaintStage = TPaintStageEvent(&closing, &StageClosing::Stage);
        const HWND w = image->Handle();
        image->Invalidate();
        if (printed) {
            HDC screen = GetDC(nullptr);
            HDC dc = CreateCompatibleDC(screen);
            ReleaseDC(nullptr, screen);
            SendMessageA(w, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
            DeleteDC(dc);
        } else {
            UpdateWindow(w);
        }
        EXPECT_EQ(closing.image, nullptr) << "the stage ran";
        EXPECT_EQ(closing.stages, 1) << "a stage of the freed control ran";
        EXPECT_FALSE(IsWindow(w));
        image = nullptr;
    }
}

// SetupBitmap sizes the bitmap to the control; a resize handler that frees the control there is
// the last to touch it: the control's change handler, which SetupBitmap would call next, is
// never called (before, it was called from the freed control).
TEST_F(Image32Test, AResizeHandlerThatFreesTheControlInSetupBitmapIsTheLastToTouchIt) {
    FreeingThenWatching f;
    f.image = image;
    image->OnBitmapResize = TNotifyEvent(&f, &Freeing::Free);
    image->OnChange = TNotifyEvent(&f, &FreeingThenWatching::Later);
    image->SetupBitmap(true, 0xFF00FF00u);
    EXPECT_EQ(f.image, nullptr) << "the resize freed the control";
    EXPECT_EQ(f.laterCalls, 0) << "OnChange read from the freed control";
    image = nullptr;
}

// The bitmap of a control freed inside the bitmap's own notification goes as soon as the call
// that ran the notification has returned: it waits neither for the thread's next message nor for
// another image control to be made or freed.
TEST_F(Image32Test, TheBitmapOfAControlFreedInItsNotificationGoesWhenTheCallReturns) {
    image->Bitmap()->SetSize(4, 4);
    const int before = TDibStorage::LiveDibs();
    Freeing f;
    f.image = image;
    image->OnBitmapResize = TNotifyEvent(&f, &Freeing::Free);
    image->Bitmap()->SetSize(5, 5);
    ASSERT_EQ(f.image, nullptr);
    image = nullptr;
    // Its bitmap's pixels and its buffer's.
    EXPECT_EQ(TDibStorage::LiveDibs(), before - 2) << "the freed control's pixels went";
    PumpFor(100);
    EXPECT_EQ(TDibStorage::LiveDibs(), before - 2);
}

// A handler that frees the control and then runs the thread's messages (or a modal loop) inside
// the notification: the loop returns, and the bitmap goes once the notification has returned.
struct FreeingThenPumping : Freeing {
    void FreeAndPump(TObject*) {
        Free(nullptr);
        Application->ProcessMessages();
    }
};

TEST_F(Image32Test, AHandlerThatFreesTheControlAndRunsMessagesReturns) {
    for (const bool resize : {true, false}) {
        SCOPED_TRACE(resize ? "OnBitmapResize" : "OnChange");
        if (image == nullptr) {
            image = Create<TImage32>(form);
            image->SetParent(form);
        }
        image->Bitmap()->SetSize(4, 4);
        const int before = TDibStorage::LiveDibs();
        FreeingThenPumping f;
        f.image = image;
        (resize ? image->OnBitmapResize : image->OnChange) =
            TNotifyEvent(&f, &FreeingThenPumping::FreeAndPump);
        image->Bitmap()->SetSize(6, 6);
        ASSERT_EQ(f.image, nullptr);
        image = nullptr;
        EXPECT_EQ(TDibStorage::LiveDibs(), before - 2) << "the freed control's bitmap and buffer went";
        PumpFor(100);
        EXPECT_EQ(TDibStorage::LiveDibs(), before - 2);
    }
}

// A GDI-overlay layer whose own drawing runs a closure (an override that frees what holds it).
class TOverlayClosing : public TCustomLayer {
    FW_CLASS(TOverlayClosing, TCustomLayer)
public:
    explicit TOverlayClosing(TLayerCollection* c) : TCustomLayer(c) {}
    std::function<void()> onPaintGDI;
    void PaintGDI(TCanvas*) override {
        if (onPaintGDI) {
            const std::function<void()> run = std::move(onPaintGDI);
            onPaintGDI = nullptr;
            run();
        }
    }
};

// An image whose end of loading can be called, as a form's reader calls it.
class TLoadingImage32 : public TImage32 {
    FW_CLASS(TLoadingImage32, TImage32)
public:
    explicit TLoadingImage32(TComponent* owner) : TImage32(owner) {}
    void EndLoading() { Loaded(); }
};

using fault_count::CountFault;
using fault_count::gFaults;

// Every event of the paint box and the image control (and the layer and bitmap events a paint
// runs), with a handler that frees the control: the operation that fired it touches nothing of
// the control, its bitmap, buffer or layers afterwards; freed memory is filled, so a read of it
// faults, and the faults are counted. A new event of the controls gets its row here (the host
// table in test_freeing_handlers.cpp holds the other classes' events).
TEST_F(Image32Test, EveryEventsHandlerMayFreeTheControl) {
    struct Row {
        const char* what;
        std::function<void(FreeingTest::Freer&)> run;
    };
    const auto paint = [this] {
        const HWND w = image->Handle();
        image->Invalidate();
        UpdateWindow(w);
    };
    const auto send = [this](UINT message, WPARAM keys) {
        SendMessageA(image->Handle(), message, keys, MAKELPARAM(5, 5));
    };
    using FreeingTest::BindFreer;
    const Row rows[] = {
        {"OnBitmapResize, in the bitmap's SetSize",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnBitmapResize, f);
             image->Bitmap()->SetSize(7, 7);
         }},
        {"OnChange, in a bitmap change repainted whole",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnChange, f);
             image->Bitmap()->SetSize(7, 7);
         }},
        {"OnChange, in a bitmap change repainted directly",
         [&](FreeingTest::Freer& f) {
             image->SetRepaintMode(rmDirect);
             BindFreer(image->OnChange, f);
             image->Bitmap()->FillArea(1, 1, 4, 4, 0xFF102030u);
         }},
        {"OnScaleChange, in SetScale",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnScaleChange, f);
             image->SetScale(2.0f);
         }},
        {"OnInitStages, at the end of loading",
         [&](FreeingTest::Freer& f) {
             image->Free();
             auto* loading = Create<TLoadingImage32>(form);
             loading->SetParent(form);
             image = loading;
             BindFreer(image->OnInitStages, f);
             loading->EndLoading();
         }},
        {"OnMouseDown, in a press",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnMouseDown, f);
             send(WM_LBUTTONDOWN, MK_LBUTTON);
         }},
        {"OnMouseMove, in a move",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnMouseMove, f);
             send(WM_MOUSEMOVE, 0);
         }},
        {"OnMouseUp, in a release",
         [&](FreeingTest::Freer& f) {
             send(WM_LBUTTONDOWN, MK_LBUTTON);
             BindFreer(image->OnMouseUp, f);
             send(WM_LBUTTONUP, 0);
         }},
        {"OnMouseEnter, as the mouse comes in",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnMouseEnter, f);
             image->Perform(CM_MOUSEENTER);
         }},
        {"OnMouseLeave, as the mouse leaves",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnMouseLeave, f);
             image->Perform(CM_MOUSELEAVE);
         }},
        {"OnPaintStage, in a window paint",
         [&](FreeingTest::Freer& f) {
             image->PaintStages()->Add().Kind = psCustom;
             BindFreer(image->OnPaintStage, f);
             paint();
         }},
        {"OnPaintStage, in PaintOnto",
         [&](FreeingTest::Freer& f) {
             image->PaintStages()->Add().Kind = psCustom;
             image->PaintStages()->Add().Kind = psCustom;
             BindFreer(image->OnPaintStage, f);
             TBitmap32 onto;
             onto.SetSize(40, 30);
             image->PaintOnto(&onto, onto.WholeRect());
         }},
        {"OnGDIOverlay, in a window paint",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnGDIOverlay, f);
             paint();
         }},
        {"a layer's OnPaint, in a window paint",
         [&](FreeingTest::Freer& f) {
             for (int k = 0; k < 2; ++k)
                 BindFreer(image->Layers()->Add(TLayerClass::Of<TCustomLayer>())->OnPaint, f);
             paint();
         }},
        {"a layer's OnPaint, as a bitmap change resets the optimizer",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->Layers()->Add(TLayerClass::Of<TCustomLayer>())->OnPaint, f);
             image->Bitmap()->SetSize(9, 9);
         }},
        {"a layer's OnPaint, as the optimizer is switched on",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->Layers()->Add(TLayerClass::Of<TCustomLayer>())->OnPaint, f);
             image->SetRepaintMode(rmOptimizer);
         }},
        {"a layer's OnPaint, as the optimizer finds what a change repaints",
         [&](FreeingTest::Freer& f) {
             TCustomLayer* layer = image->Layers()->Add(TLayerClass::Of<TCustomLayer>());
             image->SetRepaintMode(rmOptimizer);
             paint();
             BindFreer(layer->OnPaint, f);
             layer->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
             paint();
         }},
        {"a layer's OnPaint, as a scale change resets the optimizer",
         [&](FreeingTest::Freer& f) {
             TCustomLayer* layer = image->Layers()->Add(TLayerClass::Of<TCustomLayer>());
             image->SetRepaintMode(rmOptimizer);
             BindFreer(layer->OnPaint, f);
             image->SetScaleMode(smStretch);
         }},
        {"a GDI-overlay layer's own drawing, in a window paint",
         [&](FreeingTest::Freer& f) {
             for (int k = 0; k < 2; ++k) {
                 auto* layer = static_cast<TOverlayClosing*>(
                     image->Layers()->Add(TLayerClass::Of<TOverlayClosing>()));
                 layer->SetLayerOptions(LOB_VISIBLE | LOB_GDI_OVERLAY);
                 layer->onPaintGDI = [&f] { f.Fire(); };
             }
             paint();
         }},
        {"a layer's OnHitTest, in a press",
         [&](FreeingTest::Freer& f) {
             TCustomLayer* layer = image->Layers()->Add(TLayerClass::Of<TCustomLayer>());
             layer->SetLayerOptions(LOB_VISIBLE | LOB_MOUSE_EVENTS);
             BindFreer(layer->OnHitTest, f);
             send(WM_LBUTTONDOWN, MK_LBUTTON);
         }},
        {"the control's OnChange, at a new layer's first notice (Layers()->Add)",
         [&](FreeingTest::Freer& f) {
             BindFreer(image->OnChange, f);
             TLayerCollection* layers = image->Layers();
             layers->Add(TLayerClass::Of<TCustomLayer>());
         }},
        {"OnEnter, as a press focuses the control (pboAutoFocus)",
         [&](FreeingTest::Freer& f) {
             image->Options.Include(pboAutoFocus);
             BindFreer(image->OnEnter, f);
             send(WM_LBUTTONDOWN, MK_LBUTTON);
         }},
        {"OnBitmapResize, in the bitmap's Assign from a TBitmap",
         [&](FreeingTest::Freer& f) {
             TBitmap* from = Create<TBitmap>();
             from->SetSize(5, 4);
             BindFreer(image->OnBitmapResize, f);
             image->Bitmap()->Assign(from);
             from->Free();
         }},
        {"OnBitmapResize, in the bitmap's Assign from a TPicture",
         [&](FreeingTest::Freer& f) {
             TPicture* from = Create<TPicture>();
             from->Bitmap()->SetSize(5, 4);
             BindFreer(image->OnBitmapResize, f);
             image->Bitmap()->Assign(from);
             from->Free();
         }},
        {"a picture's OnChange, as the bitmap is copied into it (AssignTo)",
         [&](FreeingTest::Freer& f) {
             TPicture* to = Create<TPicture>();
             BindFreer(to->OnChange, f);
             image->Bitmap()->AssignTo(to);
             to->Free();
         }},
        {"a TBitmap's OnChange, as the bitmap is copied into it (AssignTo)",
         [&](FreeingTest::Freer& f) {
             TBitmap* to = Create<TBitmap>();
             BindFreer(to->OnChange, f);
             image->Bitmap()->AssignTo(to);
             to->Free();
         }},
        {"the bitmap's OnPixelCombine, in a window paint",
         [&](FreeingTest::Freer& f) {
             image->Bitmap()->SetDrawMode(dmCustom);
             BindFreer(image->Bitmap()->OnPixelCombine, f);
             paint();
         }},
        {"the bitmap's OnPixelCombine, tiled and stretched",
         [&](FreeingTest::Freer& f) {
             image->SetBitmapAlign(baTile);
             image->SetScale(1.5f);
             image->SetScaleMode(smScale);
             image->Bitmap()->SetDrawMode(dmCustom);
             BindFreer(image->Bitmap()->OnPixelCombine, f);
             paint();
         }},
    };
    void* counting = AddVectoredExceptionHandler(1, &CountFault);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ReplaceFreedImage();
        Fill(6, 5);
        FreeingTest::Freer f;
        f.Arm([this] { FreeingTest::Gone(image); });
        const HWND w = image->Handle();
        gFaults = 0;
        row.run(f);
        PumpFor(20);
        EXPECT_EQ(gFaults.load(), 0) << "freed memory was read";
        EXPECT_GT(f.calls, 0) << "the event never fired";
        EXPECT_EQ(image, nullptr) << "the handler did not free the control";
        EXPECT_FALSE(IsWindow(w));
        ReleaseCapture();
        if (HasFailure())
            break;
    }
    RemoveVectoredExceptionHandler(counting);
}

// Not a check: four image controls side by side (unscaled, stretched, centred, tiled) held on
// screen for a screenshot (run with --gtest_also_run_disabled_tests).
TEST_F(Image32Test, DISABLED_Showcase) {
    form->SetBounds(100, 100, 420, 160);
    const TBitmapAlign aligns[] = {baTopLeft, baTopLeft, baCenter, baTile};
    const TScaleMode modes[] = {smNormal, smStretch, smNormal, smNormal};
    image->Free();
    image = nullptr;
    for (int k = 0; k < 4; ++k) {
        auto* shown = Create<TImage32>(form);
        shown->SetBounds(10 + k * 100, 10, 90, 90);
        shown->SetColor(clSilver);
        shown->SetParent(form);
        shown->Bitmap()->SetSize(24, 18);
        for (int y = 0; y < 18; ++y)
            for (int x = 0; x < 24; ++x)
                shown->Bitmap()->SetPixel(x, y,
                                          0xFF000000u | (x * 10u) << 16 | (y * 14u) << 8 |
                                              ((x / 6 + y / 6) % 2 ? 0xC0u : 0x20u));
        shown->Bitmap()->Changed();
        shown->SetScaleMode(modes[k]);
        shown->SetBitmapAlign(aligns[k]);
    }
    PumpFor(4000);
}

} // namespace
