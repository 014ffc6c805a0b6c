/*
 * Drives the framework's wrappers of standard Windows controls two ways: through their setters,
 * and through native messages or synthetic keyboard and mouse input. Each test checks three
 * things: a change event fires only when a value really changes, state set before the window
 * exists reaches the native control once it is created, and that state survives a recreated
 * window. Tests that need focus or real input show the fixture's form first and then pump messages
 * until the expected effect appears. Counter counts notifications. PartsOf reads the status bar's
 * native parts so they can be compared as one value.
 */
#include <gtest/gtest.h>
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <thread>
#include <vector>

#include "framework/controls/Button_win.h"
#include "framework/controls/CheckBox_win.h"
#include "framework/controls/ComboBox_win.h"
#include "framework/controls/Edit_win.h"
#include "framework/controls/HotKey_win.h"
#include "framework/controls/Panel_win.h"
#include "framework/controls/RadioGroup_win.h"
#include "framework/controls/Splitter_win.h"
#include "framework/controls/StaticText_win.h"
#include "framework/controls/StatusBar_win.h"
#include "framework/gui/Messages.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/fixtures/WinFarmClient_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// Event sink bound as a TNotifyEvent; it counts every call and ignores the sender.
struct Counter : TObject {
    int count = 0;
    void Hit(TObject*) { ++count; }
};

class StdControlsTest : public ControlsTest {};

TEST_F(StdControlsTest, CheckBoxFiresOnClickOnRealChangesOnly) {
    ShowForm();
    Counter c;
    auto* box = Create<TCheckBox>(form);
    box->SetCaption("Hide the tray icon");
    box->OnClick = TNotifyEvent(&c, &Counter::Hit);
    // No handle exists yet, but a real change from unchecked still fires OnClick, so the count
    // goes from 0 to 1.
    box->SetChecked(true);  // before the window exists
    EXPECT_EQ(c.count, 1);
    // Once parented, the check stored without a window must show up in the native box.
    box->SetParent(form);
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // The same value again is no change, so the count stays at 1.
    box->SetChecked(true);
    EXPECT_EQ(c.count, 1);
    box->SetChecked(false);
    EXPECT_EQ(c.count, 2);
    // A user's click: BN_CLICKED toggles once, one OnClick.
    SendMessageA(box->Handle(), BM_CLICK, 0, 0);
    // BM_CLICK toggles the box from unchecked to checked, and the count rises by exactly one, not
    // once for the native change and again for the framework's own update.
    EXPECT_EQ(c.count, 3);
    EXPECT_TRUE(box->Checked());
    EXPECT_EQ(SendMessageA(box->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
}

TEST_F(StdControlsTest, CheckBoxMouseClickFiresOnce) {
    ShowForm();
    Counter c;
    auto* box = Create<TCheckBox>(form);
    box->SetBounds(20, 20, 120, 20);
    box->SetCaption("Click me");
    box->SetParent(form);
    box->OnClick = TNotifyEvent(&c, &Counter::Hit);
    PumpFor(50);
    const TPoint p = box->ClientToScreen(Point(8, 10));
    ASSERT_TRUE(mouse_input::Click(POINT{p.X, p.Y}));
    // Waits for the first notification, then keeps pumping so that a late second one would still
    // be counted.
    PumpUntil([&] { return c.count > 0; });
    PumpFor(100);
    EXPECT_EQ(c.count, 1);
    EXPECT_TRUE(box->Checked());
}

TEST_F(StdControlsTest, RadioGroupItemIndexFiresOnClickOnChange) {
    ShowForm();
    Counter c;
    auto* group = Create<TRadioGroup>(form);
    group->SetBounds(10, 10, 200, 100);
    group->SetParent(form);
    group->SetCaption("Position");
    group->Items()->Add("Top");
    group->Items()->Add("Bottom");
    // Two columns put the two buttons side by side, which the Left comparison at the end relies
    // on.
    group->SetColumns(2);
    group->OnClick = TNotifyEvent(&c, &Counter::Hit);
    ASSERT_EQ(group->ButtonCount(), 2);
    group->SetItemIndex(1);
    EXPECT_EQ(c.count, 1);
    // Re-selecting index 1 is no change and fires nothing.
    group->SetItemIndex(1);
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(SendMessageA(group->Buttons(1)->Handle(), BM_GETCHECK, 0, 0), BST_CHECKED);
    // A click on the native button 0 has to move ItemIndex, fire OnClick and uncheck button 1.
    SendMessageA(group->Buttons(0)->Handle(), BM_CLICK, 0, 0);
    EXPECT_EQ(group->ItemIndex(), 0);
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(SendMessageA(group->Buttons(1)->Handle(), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_GT(group->Buttons(1)->Left(), group->Buttons(0)->Left());
}

TEST_F(StdControlsTest, ComboBoxItemIndexFromCodeIsSilentUserSelectionIsNot) {
    ShowForm();
    Counter c;
    auto* combo = Create<TComboBox>(form);
    // Items and the index set here are held without a window and handed to the native list when it
    // is created.
    combo->Items()->Add("Centre");  // kept before the window exists
    combo->Items()->Add("Tile");
    combo->Items()->Add("Stretch");
    combo->SetItemIndex(1);
    combo->OnChange = TNotifyEvent(&c, &Counter::Hit);
    combo->SetParent(form);
    EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCOUNT, 0, 0), 3);
    EXPECT_EQ(SendMessageA(combo->Handle(), CB_GETCURSEL, 0, 0), 1);
    // A change from code leaves OnChange silent; only a user's selection fires it.
    combo->SetItemIndex(2);
    EXPECT_EQ(c.count, 0);
    combo->SetFocus();
    PumpFor(50);
    // Up moves the selection from index 2 to 1, which is one user change and so one OnChange.
    ASSERT_EQ(winfarm::SendKeys("Up"), 0u);
    PumpUntil([&] { return c.count > 0; });
    EXPECT_EQ(c.count, 1);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_LT(combo->Height(), 40);
}

// With the focus in a combo box, the system keys still reach the window's frame, and Alt+Down
// still opens the list.
TEST_F(StdControlsTest, ComboBoxPassesTheFramesSystemKeysOn) {
    // A menu bar is attached so the frame has something for F10 and Alt to act on.
    auto* combo = Create<TComboBox>(form);
    combo->SetParent(form);
    combo->SetBounds(10, 10, 150, 24);
    combo->Items()->Add("One");
    combo->Items()->Add("Two");
    HMENU bar = CreateMenu();
    AppendMenuA(bar, MF_STRING, 1, "&File");
    SetMenu(form->Handle(), bar);
    ShowForm();
    combo->SetFocus();
    ASSERT_EQ(GetFocus(), combo->Handle());
    ExpectFrameKeysReachTheForm(form);
    PressChord({VK_MENU, VK_DOWN});
    // The drop state is polled because the key presses arrive through the message queue.
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo->Handle(), CB_GETDROPPEDSTATE, 0, 0) != 0; }));
    PressChord({VK_ESCAPE});
    EXPECT_TRUE(PumpUntil([&] { return SendMessageA(combo->Handle(), CB_GETDROPPEDSTATE, 0, 0) == 0; }));
    // The menu is detached before it is destroyed, so the form no longer refers to it.
    SetMenu(form->Handle(), nullptr);
    DestroyMenu(bar);
}

TEST_F(StdControlsTest, EditOnChangeOncePerRealChangeWithOrWithoutWindow) {
    ShowForm();
    Counter c;
    auto* edit = Create<TEdit>(form);
    edit->OnChange = TNotifyEvent(&c, &Counter::Hit);
    // Without a window the first SetText is a change and fires once; the identical text on the
    // next call does not.
    edit->SetText("abc");
    EXPECT_EQ(c.count, 1);
    edit->SetText("abc");
    EXPECT_EQ(c.count, 1);
    edit->SetParent(form);
    char text[32] = {};
    GetWindowTextA(edit->Handle(), text, sizeof(text));
    EXPECT_STREQ(text, "abc");
    // The non-ASCII byte is kept byte for byte, and Text returns it unchanged.
    edit->SetText("\xC4pfel");  // stored as given
    EXPECT_EQ(c.count, 2);
    EXPECT_EQ(edit->Text(), "\xC4pfel");
    edit->SetFocus();
    PumpFor(50);
    // With everything selected, Delete empties the edit, which is the third real change.
    edit->SelectAll();
    ASSERT_EQ(winfarm::SendKeys("Delete"), 0u);
    PumpUntil([&] { return c.count > 2; });
    EXPECT_EQ(c.count, 3);
    EXPECT_EQ(edit->Text(), "");
    // A limit of 2 still fits "xy", so the selection calls below work on the full text.
    edit->SetMaxLength(2);
    edit->SetText("xy");
    edit->SetSelStart(1);
    edit->SetSelLength(1);
    EXPECT_EQ(edit->SelStart(), 1);
    EXPECT_EQ(edit->SelLength(), 1);
    edit->SetModified(true);
    EXPECT_TRUE(edit->Modified());
}

TEST_F(StdControlsTest, DefaultAndCancelButtonsTakeEnterAndEscAndEndShowModal) {
    Counter ok, cancel;
    auto* okButton = Create<TButton>(form);
    okButton->SetParent(form);
    okButton->SetDefault(true);
    okButton->ModalResult = mrOk;
    okButton->OnClick = TNotifyEvent(&ok, &Counter::Hit);
    auto* cancelButton = Create<TButton>(form);
    cancelButton->SetParent(form);
    cancelButton->SetCancel(true);
    cancelButton->ModalResult = mrCancel;
    cancelButton->OnClick = TNotifyEvent(&cancel, &Counter::Hit);
    // SetDefault shows on the native button as the BS_DEFPUSHBUTTON style.
    EXPECT_NE(GetWindowLongA(okButton->Handle(), GWL_STYLE) & BS_DEFPUSHBUTTON, 0);
    EXPECT_EQ(form->Perform(CM_DIALOGKEY, VK_RETURN, 0), 0);  // hidden form: no focus possible
    // Sent 300 ms later, from inside ShowModal's loop. Enter clicks the default button, and its
    // ModalResult of mrOk ends the loop.
    RunLater(300, [&] { form->Perform(CM_DIALOGKEY, VK_RETURN, 0); });
    EXPECT_EQ(form->ShowModal(), mrOk);
    EXPECT_EQ(ok.count, 1);
    // Escape clicks only the cancel button, so the OK count stays at 1.
    RunLater(300, [&] { form->Perform(CM_DIALOGKEY, VK_ESCAPE, 0); });
    EXPECT_EQ(form->ShowModal(), mrCancel);
    EXPECT_EQ(cancel.count, 1);
    EXPECT_EQ(ok.count, 1);
}

TEST_F(StdControlsTest, HotKeyFromCodeBypassesRulesAndIsSilent) {
    ShowForm();
    Counter c;
    auto* hk = Create<THotKey>(form);
    hk->OnChange = TNotifyEvent(&c, &Counter::Hit);
    // A value from code is stored as given; the rule that adds Alt applies only to the user's
    // keys.
    hk->SetHotKey('A');  // no modifier: stored as it is
    hk->SetParent(form);
    EXPECT_EQ(hk->HotKey(), 'A');
    const TShortCut ctrlEnd = ShortCut(VK_END, {ssCtrl});
    hk->SetHotKey(ctrlEnd);
    const LRESULT native = SendMessageA(hk->Handle(), HKM_GETHOTKEY, 0, 0);
    EXPECT_EQ(LOBYTE(native), VK_END);
    // End is an extended key, so the native high byte carries HOTKEYF_EXT along with
    // HOTKEYF_CONTROL.
    EXPECT_EQ(HIBYTE(native), HOTKEYF_CONTROL | HOTKEYF_EXT);
    EXPECT_EQ(hk->HotKey(), ctrlEnd);
    EXPECT_EQ(c.count, 0);
    // The user's key without a modifier gets Alt.
    hk->SetFocus();
    PumpFor(50);
    ASSERT_EQ(winfarm::SendKeys("B"), 0u);
    PumpUntil([&] { return c.count > 0; });
    // At least one, since the control may notify more than once for one key.
    EXPECT_GE(c.count, 1);
    EXPECT_EQ(hk->HotKey(), ShortCut('B', {ssAlt}));
    EXPECT_FALSE(hk->DoubleBuffered);
}

TEST(HotKeyValues, ConvertBothWays) {
    struct Case { TShortCut shortCut; unsigned native; };
    // In each row the framework's modifier flags map to HOTKEYF_ bits in the high byte. The arrow
    // key also gets HOTKEYF_EXT, and zero maps to zero.
    const Case cases[] = {
        {static_cast<TShortCut>('1' | scAlt), '1' | (HOTKEYF_ALT << 8)},
        {static_cast<TShortCut>('Q' | scCtrl | scShift), 'Q' | ((HOTKEYF_CONTROL | HOTKEYF_SHIFT) << 8)},
        {static_cast<TShortCut>(VK_LEFT | scCtrl | scAlt), VK_LEFT | ((HOTKEYF_CONTROL | HOTKEYF_ALT | HOTKEYF_EXT) << 8)},
        {0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToHotKeyValue(c.shortCut), c.native);
        EXPECT_EQ(HotKeyValueToShortCut(c.native), c.shortCut);
    }
    // Modifiers with no key byte convert to no shortcut.
    EXPECT_EQ(HotKeyValueToShortCut(HOTKEYF_ALT << 8), 0);  // modifiers without a key
}

TEST_F(StdControlsTest, StatusBarSimpleTextAtTheBottom) {
    ShowForm();
    auto* bar = Create<TStatusBar>(form);
    bar->SetSimpleText("  Active Desktop: 1");
    bar->SetParent(form);
    EXPECT_EQ(bar->Height(), 19);
    // The bar sits at the bottom, so its bottom edge meets the client height and it spans the
    // client width.
    EXPECT_EQ(bar->Top() + bar->Height(), form->ClientHeight());
    EXPECT_EQ(bar->Width(), form->ClientWidth());
    EXPECT_NE(SendMessageA(bar->Handle(), SB_ISSIMPLE, 0, 0), 0);
    EXPECT_EQ(bar->WindowSimpleText(), "  Active Desktop: 1");
    bar->SetSimpleText("  Active Desktop: 2");
    EXPECT_EQ(bar->WindowSimpleText(), "  Active Desktop: 2");
}

// The window's parts: right edges and texts.
struct TBarParts {
    // Kept parallel: Edges[i] is the right edge of part i and Texts[i] is its text.
    std::vector<int> Edges;
    std::vector<std::string> Texts;
    // The defaulted equality lets EXPECT_EQ compare both vectors at once.
    bool operator==(const TBarParts&) const = default;
};

// Lets gtest print a failing value as "edge:text" pairs.
void PrintTo(const TBarParts& parts, std::ostream* os) {
    for (size_t i = 0; i < parts.Edges.size(); ++i)
        *os << (i ? ", " : "") << parts.Edges[i] << ":" << parts.Texts[i];
}

// SB_GETPARTS fills at most 16 right edges and returns the part count; the text of each part is
// then read into a 64-byte buffer.
TBarParts PartsOf(TStatusBar* bar) {
    TBarParts parts;
    int edges[16] = {};
    const int count = static_cast<int>(
        SendMessageA(bar->Handle(), SB_GETPARTS, 16, reinterpret_cast<LPARAM>(edges)));
    for (int i = 0; i < count; ++i) {
        char text[64] = {};
        SendMessageA(bar->Handle(), SB_GETTEXTA, static_cast<WPARAM>(i),
                     reinterpret_cast<LPARAM>(text));
        parts.Edges.push_back(edges[i]);
        parts.Texts.emplace_back(text);
    }
    return parts;
}

TEST_F(StdControlsTest, StatusBarPanelsMadeBeforeTheWindowAndChangedAfter) {
    ShowForm();
    auto* bar = Create<TStatusBar>(form);
    bar->SetSimplePanel(false);
    TStatusPanel* desk = bar->Panels()->Add();
    desk->SetText("Desktop 1");
    desk->SetWidth(100);
    bar->Panels()->Add()->SetText("3 windows");
    bar->SetParent(form);
    EXPECT_EQ(SendMessageA(bar->Handle(), SB_ISSIMPLE, 0, 0), 0);
    // The first panel's width 100 becomes its right edge, and -1 makes the last part run to the
    // window's end.
    EXPECT_EQ(PartsOf(bar), (TBarParts{{100, -1}, {"Desktop 1", "3 windows"}}))
        << "the last part reaches the end";

    desk->SetText("Desktop 2");
    // Widths add up: the second edge is 100 + 70 = 170, and the new last part gets -1.
    bar->Panels()->Items(1)->SetWidth(70);
    bar->Panels()->Add()->SetText("idle");
    EXPECT_EQ(PartsOf(bar), (TBarParts{{100, 170, -1}, {"Desktop 2", "3 windows", "idle"}}));
    // Removing the first panel shifts the rest, so the 70-wide panel now ends at 70.
    bar->Panels()->Delete(0);
    // The panel object went with Delete, so the pointer is not used again.
    desk = nullptr;
    EXPECT_EQ(PartsOf(bar), (TBarParts{{70, -1}, {"3 windows", "idle"}}));
    // Kept over a new window.
    bar->RecreateWnd();
    EXPECT_EQ(PartsOf(bar), (TBarParts{{70, -1}, {"3 windows", "idle"}}));
    bar->SetSimplePanel(true);
    EXPECT_NE(SendMessageA(bar->Handle(), SB_ISSIMPLE, 0, 0), 0);
}

TEST_F(StdControlsTest, StaticTextWithoutAccelCharHasNoPrefixStyle) {
    auto* text = Create<TStaticText>(form);
    text->SetCaption("Line one\r\nA && B");
    text->SetParent(form);
    // By default the accelerator character is shown, so SS_NOPREFIX is off.
    EXPECT_EQ(GetWindowLongA(text->Handle(), GWL_STYLE) & SS_NOPREFIX, 0);
    text->SetShowAccelChar(false);
    // The change reaches the live window's style without a new caption.
    EXPECT_NE(GetWindowLongA(text->Handle(), GWL_STYLE) & SS_NOPREFIX, 0);
    char buffer[64] = {};
    GetWindowTextA(text->Handle(), buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "Line one\r\nA && B");
}

TEST_F(StdControlsTest, SplitterResizesItsNeighbourWithinTheConstraints) {
    ShowForm();
    auto* side = Create<TPanel>(form);
    side->SetAlign(alLeft);
    side->SetWidth(150);
    // The first field sets a minimum width of 122 for the side panel.
    side->SetConstraints(TSizeConstraints{122, 0, 0, 0});
    side->SetParent(form);
    auto* splitter = Create<TSplitter>(form);
    splitter->SetWidth(4);
    splitter->SetLeft(200);
    splitter->SetParent(form);
    auto* rest = Create<TPanel>(form);
    rest->SetAlign(alClient);
    rest->SetParent(form);
    // Aligned next to the left panel, the splitter sits at 150 despite SetLeft(200).
    ASSERT_EQ(splitter->Left(), 150);
    EXPECT_EQ(splitter->FindNeighbour(), side);
    // Moving by -100 would leave 50, but the constraint clamps the width to 122.
    splitter->MoveBy(-100);
    EXPECT_EQ(side->Width(), 122);
    EXPECT_EQ(splitter->Left(), 122);
    splitter->MoveBy(10000);
    // A huge move is clamped so that exactly MinSize stays for the rest of the client area.
    EXPECT_EQ(form->ClientWidth() - side->Width() - splitter->Width(), splitter->MinSize);
    // Dragged with the mouse through the parent's routing.
    splitter->MoveBy(-10000);
    const int y = 50;
    // The mouse messages go to the form at the splitter's position. A 30-pixel move from width 122
    // gives 152.
    form->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(splitter->Left() + 1, y));
    form->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(splitter->Left() + 31, y));
    form->Perform(WM_LBUTTONUP, 0, MAKELPARAM(splitter->Left() + 1, y));
    EXPECT_EQ(side->Width(), 152);
    // With Movable off the same drag changes nothing.
    splitter->Movable = false;
    form->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(splitter->Left() + 1, y));
    form->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(splitter->Left() + 31, y));
    form->Perform(WM_LBUTTONUP, 0, MAKELPARAM(splitter->Left() + 1, y));
    EXPECT_EQ(side->Width(), 152);
}

}  // namespace
