/*
 * Checks that each base layer (the graphic, speed button and windowed custom control copies)
 * routes every CM_ notification to its overridable operation once, and passes it once to the
 * framework's DefaultHandler. Probe<Layer> subclasses a layer, counting overridden operations by
 * name in calls and messages reaching DefaultHandler in reached. The kNotifications table pairs
 * each message with its operation and is walked by the fixture's shared helper. The other tests
 * cover event order around the framework, dialog codes, DC state after a throwing erase, hint
 * colour, background painting offsets, theme style flags and notifications sent from another
 * thread.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "controls/TkExButtons_win.h"
#include "controls/TkExControls_win.h"
#include "controls/TkThemes_win.h"
#include "framework/core/Exceptions.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/Canvas_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// Counts each operation and how often each message reaches the framework's end.
template <class Layer> class Probe : public Layer {
public:
    using Layer::Layer;
    // Counts per operation name, bumped by Hit from each override before it calls the layer.
    std::map<std::string, int> calls;
    // Counted before forwarding, so every message the layer hands down is counted, whether or not
    // it is handled further on.
    std::map<UINT, int> reached;
    // Only the three messages checked for ordering add "framework", so they interleave with the
    // event handlers' own entries.
    std::vector<std::string> order;
    // Last arguments seen by HitTest and AcceptsDialogKey, read back by the helper.
    int hitX = 0, hitY = 0;
    std::uint16_t key = 0;
    TShiftState shift;
    void DefaultHandler(TMessage& m) override {
        ++reached[m.Msg];
        if (m.Msg == CM_MOUSEENTER || m.Msg == CM_MOUSELEAVE || m.Msg == CM_PARENTCOLORCHANGED)
            order.push_back("framework");
        Layer::DefaultHandler(m);
    }

protected:
    void Hit(const char* name) { ++calls[name]; }
    // The comma operator counts the call first and then runs the layer's own version; in HintShow
    // it also yields the layer's result.
    void TextChanged() override { Hit("TextChanged"), Layer::TextChanged(); }
    bool AcceptsDialogKey(std::uint16_t k, TShiftState s, const std::string& t) override {
        Hit("AcceptsDialogKey");
        key = k;
        shift = s;
        return Layer::AcceptsDialogKey(k, s, t);
    }
    bool HitTest(int x, int y) override {
        Hit("HitTest");
        hitX = x;
        hitY = y;
        return Layer::HitTest(x, y);
    }
    void FocusChanged(TWinControl* c) override { Hit("FocusChanged"), Layer::FocusChanged(c); }
    void VisibleChanged() override { Hit("VisibleChanged"), Layer::VisibleChanged(); }
    void EnabledChanged() override { Hit("EnabledChanged"), Layer::EnabledChanged(); }
    void ColorChanged() override { Hit("ColorChanged"), Layer::ColorChanged(); }
    void FontChanged() override { Hit("FontChanged"), Layer::FontChanged(); }
    void ParentFontChanged() override { Hit("ParentFontChanged"), Layer::ParentFontChanged(); }
    void ParentColorChanged() override { Hit("ParentColorChanged"), Layer::ParentColorChanged(); }
    void ParentShowHintChanged() override {
        Hit("ParentShowHintChanged"), Layer::ParentShowHintChanged();
    }
    bool HintShow(THintInfo& h) override { return Hit("HintShow"), Layer::HintShow(h); }
    void MouseEnter(TControl* c) override { Hit("MouseEnter"), Layer::MouseEnter(c); }
    void MouseLeave(TControl* c) override { Hit("MouseLeave"), Layer::MouseLeave(c); }
    void CursorChanged() override { Hit("CursorChanged"), Layer::CursorChanged(); }
    void ShowingChanged() override { Hit("ShowingChanged"), Layer::ShowingChanged(); }
    void ShowHintChanged() override { Hit("ShowHintChanged"), Layer::ShowHintChanged(); }
};

// windowedOnly marks messages that are checked only on the windowed probe.
struct Notification {
    UINT msg;
    const char* operation;
    bool windowedOnly;
};
// CM_HINTSHOW is left out: its lParam must point to a THintInfo, so the helper sends it
// separately.
const Notification kNotifications[] = {
    {CM_DIALOGCHAR, "AcceptsDialogKey", false},
    {CM_FOCUSCHANGED, "FocusChanged", false},
    {CM_PARENTFONTCHANGED, "ParentFontChanged", false},
    {CM_PARENTCOLORCHANGED, "ParentColorChanged", false},
    {CM_HITTEST, "HitTest", false},
    {CM_VISIBLECHANGED, "VisibleChanged", false},
    {CM_ENABLEDCHANGED, "EnabledChanged", false},
    {CM_COLORCHANGED, "ColorChanged", false},
    {CM_FONTCHANGED, "FontChanged", false},
    {CM_CURSORCHANGED, "CursorChanged", true},
    {CM_TEXTCHANGED, "TextChanged", false},
    {CM_MOUSEENTER, "MouseEnter", false},
    {CM_MOUSELEAVE, "MouseLeave", false},
    {CM_SHOWINGCHANGED, "ShowingChanged", true},
    {CM_SHOWHINTCHANGED, "ShowHintChanged", true},
    {CM_PARENTSHOWHINTCHANGED, "ParentShowHintChanged", false},
};

class BaseLayerTest : public ControlsTest {
protected:
    template <class Layer>
    void EachNotificationReachesItsOperationOnce(Probe<Layer>* probe, bool windowed) {
        THintInfo hint;
        for (const Notification& n : kNotifications) {
            if (n.windowedOnly && !windowed)
                continue;
            SCOPED_TRACE(n.operation);
            probe->calls.clear();
            probe->reached.clear();
            probe->Perform(n.msg, 0, reinterpret_cast<LPARAM>(probe));
            EXPECT_EQ(probe->calls[n.operation], 1);
            EXPECT_EQ(probe->reached[n.msg], 1) << "the framework hears it exactly once";
        }
        probe->calls.clear();
        probe->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&hint));
        EXPECT_EQ(probe->calls["HintShow"], 1);
        // Signed 16-bit halves of the point.
        probe->Perform(CM_HITTEST, 0, static_cast<LPARAM>(PointToLParam({-3, 7})));
        EXPECT_EQ(probe->hitX, -3);
        EXPECT_EQ(probe->hitY, 7);
        // HitTest's answer becomes the message result: 1 for the point (2, 2).
        EXPECT_EQ(probe->Perform(CM_HITTEST, 0, static_cast<LPARAM>(PointToLParam({2, 2}))), 1);
        // 16-bit key, Alt from the key data.
        probe->Perform(CM_DIALOGCHAR, 0x10041, 0x20000000);
        EXPECT_EQ(probe->key, 0x41);
        EXPECT_TRUE(probe->shift.Contains(ssAlt));
        EXPECT_EQ(probe->Perform(CM_TKINTERFACEQUERY), 0);
    }
};

TEST_F(BaseLayerTest, GraphicCopyDispatchesEveryNotification) {
    auto* probe = Create<Probe<TTkExGraphicControl>>(form);
    probe->SetBounds(10, 10, 40, 20);
    probe->SetParent(form);
    // A graphic control has no window, so the windowed-only messages are skipped.
    EachNotificationReachesItsOperationOnce(probe, false);
}

TEST_F(BaseLayerTest, SpeedButtonCopyDispatchesEveryNotification) {
    auto* probe = Create<Probe<TTkExSpeedButton>>(form);
    probe->SetBounds(10, 10, 40, 20);
    probe->SetParent(form);
    // A speed button has no window either, so false skips the same messages.
    EachNotificationReachesItsOperationOnce(probe, false);
}

TEST_F(BaseLayerTest, WindowedCopyDispatchesEveryNotification) {
    auto* probe = Create<Probe<TTkExCustomControl>>(form);
    probe->SetBounds(10, 10, 40, 20);
    probe->SetParent(form);
    EachNotificationReachesItsOperationOnce(probe, true);
}

// Enter fires its event before the framework hears it; leave and parent colour fire theirs after,
// which gives the expected sequence.
TEST_F(BaseLayerTest, EventsComeAroundTheFrameworkInOrder) {
    auto* probe = Create<Probe<TTkExCustomControl>>(form);
    probe->SetParent(form);
    struct Recorder : TObject {
        std::vector<std::string>* order = nullptr;
        void Enter(TObject*) { order->push_back("enter"); }
        void Leave(TObject*) { order->push_back("leave"); }
        void ParentColour(TObject*) { order->push_back("parent colour"); }
    } recorder;
    recorder.order = &probe->order;
    probe->OnMouseEnter = TNotifyEvent(&recorder, &Recorder::Enter);
    probe->OnMouseLeave = TNotifyEvent(&recorder, &Recorder::Leave);
    probe->OnParentColorChange = TNotifyEvent(&recorder, &Recorder::ParentColour);
    probe->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(probe));
    EXPECT_TRUE(probe->MouseOver());
    probe->Perform(CM_MOUSELEAVE, 0, reinterpret_cast<LPARAM>(probe));
    EXPECT_FALSE(probe->MouseOver());
    probe->Perform(CM_PARENTCOLORCHANGED);
    const std::vector<std::string> expected = {"enter", "framework", "framework",
                                               "leave", "framework", "parent colour"};
    EXPECT_EQ(probe->order, expected);
}

// The list-change defaults give the notification to the inherited handler:
// through Perform they would recurse without end.
TEST_F(BaseLayerTest, ListChangeDefaultsDoNotComeBack) {
    // The parent probe counts list-change messages when a child is added or removed.
    auto* parent = Create<Probe<TTkExCustomControl>>(form);
    parent->SetParent(form);
    auto* child = Create<TTkGraphicControl>(form);
    child->SetParent(parent);
    // Adding the child gives one of each, and removing it adds one more of each, not an endless
    // stream.
    EXPECT_EQ(parent->reached[CM_CONTROLLISTCHANGE], 1);
    EXPECT_EQ(parent->reached[CM_CONTROLCHANGE], 1);
    child->SetParent(nullptr);
    EXPECT_EQ(parent->reached[CM_CONTROLLISTCHANGE], 2);
    EXPECT_EQ(parent->reached[CM_CONTROLCHANGE], 2);
}

// DefaultHandler fixes the native WM_GETDLGCODE answer so the test knows it, and GetDlgCode
// replaces that answer only when dropNative is set. EraseBackground moves the origin and clip, and
// throws when raise is set.
class DlgProbe : public TTkExCustomControl {
public:
    using TTkExCustomControl::TTkExCustomControl;
    bool dropNative = false;
    TTkDialogCodes codes{dcWantArrows};
    bool raise = false;

protected:
    void GetDlgCode(TTkDialogCodes& c) override {
        if (dropNative)
            c = codes;
    }
    bool EraseBackground(TCanvas* canvas, LPARAM) override {
        SetWindowOrgEx(canvas->Handle(), 5, 5, nullptr);
        IntersectClipRect(canvas->Handle(), 0, 0, 2, 2);
        if (raise)
            throw Exception("erase failed");
        return true;
    }
    void DefaultHandler(TMessage& m) override {
        TTkExCustomControl::DefaultHandler(m);
        if (m.Msg == WM_GETDLGCODE)
            m.Result = DLGC_WANTCHARS | DLGC_DEFPUSHBUTTON;
    }
};

TEST_F(BaseLayerTest, DialogCodesKeepTheNativeAnswerUnlessDropped) {
    auto* probe = Create<DlgProbe>(form);
    probe->SetParent(form);
    // Without dropNative the codes are left alone, so the native answer passes through.
    EXPECT_EQ(probe->Perform(WM_GETDLGCODE), DLGC_WANTCHARS | DLGC_DEFPUSHBUTTON);
    probe->dropNative = true;
    // When dropped, the answer is built only from codes: dcWantArrows gives DLGC_WANTARROWS alone.
    EXPECT_EQ(probe->Perform(WM_GETDLGCODE), DLGC_WANTARROWS);
    probe->codes = {dcWantTab, dcButton, dcWantAllKeys};
    EXPECT_EQ(probe->Perform(WM_GETDLGCODE), DLGC_WANTTAB | DLGC_BUTTON | DLGC_WANTALLKEYS);
}

TEST_F(BaseLayerTest, ARaisingEraseLeavesTheDCAsItWas) {
    auto* probe = Create<DlgProbe>(form);
    probe->SetParent(form);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    for (bool raise : {false, true}) {
        SCOPED_TRACE(raise);
        probe->raise = raise;
        // A SaveDC/RestoreDC pair notes the level the next SaveDC will return, without changing
        // the DC.
        const int level = SaveDC(dc);
        RestoreDC(dc, level);
        if (raise)
            EXPECT_THROW(probe->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), Exception);
        else
            EXPECT_EQ(probe->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc)), 1);
        POINT origin{};
        // The erase set the origin to 5, so 0 here means it was restored, thrown exception or not.
        GetWindowOrgEx(dc, &origin);
        EXPECT_EQ(origin.x, 0);
        HRGN clip = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(GetClipRgn(dc, clip), 0) << "no clip region left behind";
        DeleteObject(clip);
        // A matching level shows that no saved state was left behind; the RestoreDC below pops
        // this check's own save.
        EXPECT_EQ(SaveDC(dc), level) << "the save level is back";
        RestoreDC(dc, -1);
    }
    DeleteDC(dc);
}

TEST_F(BaseLayerTest, HintColourClimbsTheParents) {
    Application->HintColor = clAqua;
    auto* outer = Create<TTkExCustomControl>(form);
    outer->SetParent(form);
    outer->HintColor = clRed;
    auto* middle = Create<TTkExCustomControl>(form);
    middle->SetParent(outer);
    auto* inner = Create<TTkExGraphicControl>(form);
    inner->SetParent(middle);
    THintInfo info;
    // With its own colour unset, the inner hint takes outer's red; clNone on inner gives the
    // application's aqua; a colour of its own wins.
    inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintColor, clRed);
    inner->HintColor = clNone;
    inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintColor, clAqua);
    inner->HintColor = clLime;
    inner->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.HintColor, clLime);
}

// A parent whose background tells its rows apart: red above row 35, blue below.
class RowsParent : public TTkExCustomControl {
public:
    using TTkExCustomControl::TTkExCustomControl;

protected:
    // Paints rows 0 to 34 red and rows 35 and below blue, so a pixel's colour shows which parent
    // row it came from.
    bool EraseBackground(TCanvas* canvas, LPARAM) override {
        canvas->Brush()->SetColor(clRed);
        canvas->FillRect(Rect(0, 0, 200, 35));
        canvas->Brush()->SetColor(clBlue);
        canvas->FillRect(Rect(0, 35, 200, 200));
        return true;
    }
};

TEST_F(BaseLayerTest, AControlAwayFromTheOriginIsErasedWhole) {
    // The test requires themes to be enabled.
    ASSERT_TRUE(CurrentThemeServices()->ThemesEnabled());
    auto* parent = Create<RowsParent>(form);
    parent->SetBounds(0, 0, 200, 200);
    parent->SetParent(form);
    for (int top : {0, 20}) {
        SCOPED_TRACE(top);
        auto* child = Create<TTkGraphicControl>(form);
        child->SetBounds(0, top, 40, 30);
        child->SetParent(parent);
        child->SetColor(parent->Color());
        TBitmap* target = Create<TBitmap>();
        target->SetPixelFormat(pf24bit);
        // Lime first, so any row the call leaves unpainted fails the check.
        target->Canvas()->Brush()->SetColor(clLime);
        target->SetSize(40, 30);
        target->Canvas()->FillRect(Rect(0, 0, 40, 30));
        // For top 20, child row 14 is parent row 34 (red) and row 15 is parent row 35 (blue); for
        // top 0 all four checked rows are red.
        PaintControlBackground(child, target->Canvas(), Rect(0, 0, 40, 30), false, child->Color());
        // Row r of the child shows row top + r of the parent, to the last row.
        for (int row : {0, 14, 15, 29})
            EXPECT_EQ(target->Canvas()->Pixel(39, row), top + row < 35 ? clRed : clBlue) << row;
        target->Free();
        child->Free();
    }
}

TEST_F(BaseLayerTest, ThemeStyleFlags) {
    auto* c = Create<TTkExGraphicControl>(form);
    // After adding every bit, only 0x60000 reads back, and csParentBackground is set.
    AddThemeStyleFlags(c, 0xFFFFFFFF);
    EXPECT_EQ(ReadThemeStyleFlags(c), 0x60000u);
    EXPECT_TRUE(c->ControlStyle.Contains(csParentBackground));
    RemoveThemeStyleFlags(c, 0x20000);
    // Removing 0x20000 leaves 0x40000.
    EXPECT_EQ(ReadThemeStyleFlags(c), 0x40000u);
}

// Notifications carry object pointers: from the window system (another
// thread or process) they are dropped; in-process Perform still works.
TEST_F(BaseLayerTest, NotificationsFromOutsideAreDropped) {
    auto* probe = Create<Probe<TTkExCustomControl>>(form);
    probe->SetParent(form);
    ShowForm();
    HWND window = probe->Handle();
    probe->calls.clear();
    std::atomic<bool> done{false};
    // Sent from another thread, these must reach no operation and set no mouse-over state.
    std::thread outside([window, &done] {
        SendMessageA(window, CM_MOUSEENTER, 0, 0x12345678);
        SendMessageA(window, CM_HINTSHOW, 0, 0x12345678);
        SendMessageA(window, CM_CONTROLCHANGE, 0x12345678, 1);
        done = true;
    });
    // The sent messages are delivered while the test thread pumps; without pumping, the other
    // thread's SendMessageA would block.
    EXPECT_TRUE(PumpUntil([&] { return done.load(); }));
    outside.join();
    EXPECT_TRUE(probe->calls.empty());
    EXPECT_FALSE(probe->MouseOver());
    // The same notification sent in-process through Perform still reaches MouseEnter.
    probe->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(probe));
    EXPECT_EQ(probe->calls["MouseEnter"], 1);
}

} // namespace
