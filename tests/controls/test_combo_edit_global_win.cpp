// The button edit under the real mouse and keyboard: the button and the click key run the
// action (or do not, read-only), Ctrl+Tab and Ctrl+Enter go to the form, the clipboard messages
// pass only where allowed, group peers clear one another, the text area leaves room for the
// button, and handlers that free the edit or its form.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "controls/ComboEditLogic.h"
#include "controls/TkAutoComplete_win.h"
#include "controls/TkButtonGlyph_win.h"
#include "controls/TkToolEdit_win.h"
#include "framework/controls/Action.h"
#include "framework/controls/Edit_win.h"
#include "framework/core/StringList.h"
#include "framework/graphics/Bitmap_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "tests/controls/TestPopup_win.h"
#include "tests/fixtures/MouseInput_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// A key with one modifier held, through the input queue.
void Chord(WORD modifier, WORD key) {
    // The four events go down in order modifier, key, key release, modifier release, so the key
    // arrives while the modifier is held; zero-filling the array leaves every other field 0, which
    // makes the first two events presses.
    INPUT in[4] = {};
    // Each entry must be tagged as keyboard input before its ki member is filled, since INPUT is a
    // union over mouse, keyboard and hardware input.
    for (INPUT& i : in)
        i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = modifier;
    in[1].ki.wVk = key;
    in[2].ki.wVk = key;
    // Only the last two events carry KEYEVENTF_KEYUP; releasing in reverse order keeps the
    // modifier down until the key is up.
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = modifier;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    // SendInput puts the keys in the system input queue, so they reach whichever window has the
    // focus, and only after messages are pumped; each caller sets the focus first and pumps after.
    SendInput(4, in, sizeof(INPUT));
}

// Replaces the clipboard contents with `text` as CF_TEXT; ASSERT_TRUE in a void function returns
// early if the clipboard cannot be opened.
void PutTextOnClipboard(const std::string& text) {
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    // The block is size + 1 bytes so the terminating null is copied too; once SetClipboardData
    // takes it, the block is not freed here.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
    memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

// Event sink for the tests: handlers are bound to its methods through TNotifyEvent and TKeyEvent,
// and the counts and keys it records are what the tests check.
struct Log : TObject {
    int buttonClicks = 0;
    std::vector<std::string> formKeys;
    TObject* toFree = nullptr;
    void ButtonClick(TObject*) { ++buttonClicks; }
    // Counts as a click, then frees `toFree` at most once: the field is cleared before Free, so a
    // handler that runs again during the free finds nothing left to free.
    void FreeIt(TObject*) {
        ++buttonClicks;
        if (toFree != nullptr) {
            TObject* o = toFree;
            toFree = nullptr;
            o->Free();
        }
    }
    // Key-down form of FreeIt, which ignores the key and shift state; it still raises
    // buttonClicks.
    void FreeOnKey(TObject*, std::uint16_t&, TShiftState) { FreeIt(nullptr); }
    // Records each form key as its code plus "+ctrl" when Ctrl is held, e.g. Ctrl+Tab gives
    // "9+ctrl" because VK_TAB is 9.
    void FormKeyDown(TObject*, std::uint16_t& Key, TShiftState Shift) {
        formKeys.push_back(std::to_string(Key) + (Shift.Contains(ssCtrl) ? "+ctrl" : ""));
    }
};

// Edits made here sit on the fixture's form, and their button clicks count in `log`.
class ComboEditTest : public ControlsTest {
protected:
    // Each edit is 150 x 21 at x = 20; bounds, text and handler are set before SetParent puts it
    // on the form.
    TTkComboEdit* Edit(int y, const std::string& text = "text") {
        auto* e = Create<TTkComboEdit>(form);
        e->SetBounds(20, y, 150, 21);
        e->SetText(text);
        e->OnButtonClick = TNotifyEvent(&log, &Log::ButtonClick);
        e->SetParent(form);
        return e;
    }
    // Converts the button's client centre to screen coordinates, which mouse_input::Click needs
    // for a real mouse click.
    POINT ButtonCentre(TTkComboEdit* e) {
        TTkEditButton* b = e->Button();
        const TPoint p = b->ClientToScreen(Point(b->Width() / 2, b->Height() / 2));
        return POINT{p.X, p.Y};
    }
    void ClickButton(TTkComboEdit* e) {
        ASSERT_TRUE(mouse_input::Click(ButtonCentre(e)));
        // The pump lets the injected press and release be processed before the caller checks the
        // result.
        PumpFor(150);
    }
    Log log;
};

TEST_F(ComboEditTest, TheButtonRunsTheActionUnlessTheEditIsReadOnly) {
    auto* e = Edit(20);
    ShowForm();
    ClickButton(e);
    EXPECT_EQ(log.buttonClicks, 1);
    EXPECT_TRUE(e->Focused()) << "a press on the button focuses the edit";

    // Read-only alone makes the button idle; AlwaysEnableButton overrides that, and DirectInput
    // false only blocks typing.
    e->SetReadOnly(true);
    ClickButton(e);
    EXPECT_EQ(log.buttonClicks, 1) << "read-only: the button is idle";
    e->AlwaysEnableButton = true;
    ClickButton(e);
    EXPECT_EQ(log.buttonClicks, 2) << "unless it is kept enabled";

    e->SetReadOnly(false);
    e->SetDirectInput(false);
    // The ES_READONLY window style bit is read straight from the window to show that DirectInput
    // false reaches the native edit.
    EXPECT_NE(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY, 0)
        << "no typing: the window is read-only";
    ClickButton(e);
    EXPECT_EQ(log.buttonClicks, 3) << "but the button still works";
    e->SetDirectInput(true);
    EXPECT_EQ(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY, 0);
}

TEST_F(ComboEditTest, AltDownRunsTheActionAlsoWithTheButtonHidden) {
    auto* e = Edit(20);
    ShowForm();
    e->SetFocus();
    PumpFor(50);
    // VK_MENU is Alt, so this sends Alt+Down, the key that runs the button action from the
    // keyboard.
    Chord(VK_MENU, VK_DOWN);
    PumpFor(150);
    EXPECT_EQ(log.buttonClicks, 1);
    e->SetShowButton(false);
    EXPECT_FALSE(e->ButtonHost()->Visible());
    // With the button hidden, ButtonWidth still reports its last width, 21, rather than 0.
    EXPECT_EQ(e->ButtonWidth(), 21) << "a hidden button reads its remembered width";
    Chord(VK_MENU, VK_DOWN);
    PumpFor(150);
    EXPECT_EQ(log.buttonClicks, 2);
    // Width 0 through ButtonWidth hides it too and keeps the width for ShowButton.
    e->SetShowButton(true);
    e->SetButtonWidth(30);
    // After 30, setting a width of 1 hides the button; the ShowButton(true) below brings it back
    // at 30, not 1.
    e->SetButtonWidth(1);
    EXPECT_FALSE(e->ShowButton());
    e->SetShowButton(true);
    EXPECT_TRUE(e->ButtonHost()->Visible());
    EXPECT_EQ(e->ButtonHost()->Width(), 30);
    // Only Themed is set, matching the current theme state, so ButtonHostBounds gives the expected
    // rectangle for a 150-wide edit and a 30-wide button.
    TComboFrameLook look;
    look.Themed = ThemeServices()->ThemesEnabled();
    EXPECT_EQ(e->ButtonHost()->BoundsRect(), ButtonHostBounds(look, 150, e->Height(), 30))
        << "the host keeps its right edge";
}

TEST_F(ComboEditTest, CtrlTabAndCtrlEnterGoToTheFormAndAreDropped) {
    auto* e = Edit(20, "abc");
    auto* other = Edit(60);
    form->OnKeyDown = TKeyEvent(&log, &Log::FormKeyDown);
    ShowForm();
    e->SetFocus();
    PumpFor(50);
    Chord(VK_CONTROL, VK_TAB);
    PumpFor(100);
    Chord(VK_CONTROL, VK_RETURN);
    PumpFor(100);
    // 9 and 13 are VK_TAB and VK_RETURN, both seen by the form with Ctrl held, while the edit
    // keeps its text and focus.
    EXPECT_EQ(log.formKeys, (std::vector<std::string>{"9+ctrl", "13+ctrl"}));
    EXPECT_EQ(e->Text(), "abc") << "no tab and no line break in the text";
    EXPECT_TRUE(e->Focused());
    // A plain Tab still moves the focus on.
    mouse_input::Key(VK_TAB);
    PumpFor(100);
    EXPECT_TRUE(other->Focused());
    EXPECT_EQ(log.buttonClicks, 0);
}

TEST_F(ComboEditTest, ClipboardMessagesPassOnlyWhereAllowed) {
    auto* e = Edit(20, "");
    ShowForm();
    HWND h = e->Handle();
    PutTextOnClipboard("pasted");
    // Every clipboard command except paste is allowed, so WM_PASTE is refused while cut, copy and
    // clear still pass.
    e->SetClipboardCommands(kAllClipboardCommands - TClipboardCommands{caPaste});
    // SendMessageA runs the edit's handler synchronously, so its return value and the unchanged
    // text can be checked at once.
    EXPECT_EQ(SendMessageA(h, WM_PASTE, 0, 0), 1) << "a command outside the set is answered 1";
    EXPECT_EQ(e->Text(), "");
    e->SetClipboardCommands(kAllClipboardCommands);
    SendMessageA(h, WM_PASTE, 0, 0);
    PumpFor(20);
    EXPECT_EQ(e->Text(), "pasted");

    SendMessageA(h, WM_CLEAR, 0, 0);
    EXPECT_EQ(e->Text(), "") << "clear empties the whole text";

    e->SetDirectInput(false);
    SendMessageA(h, WM_PASTE, 0, 0);
    PumpFor(20);
    EXPECT_EQ(e->Text(), "") << "no pasting without typing";
    e->SetText("keep");
    // EM_SETSEL with 0 and -1 selects all the text, so the cut that follows takes the whole
    // string.
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, WM_CUT, 0, 0);
    PumpFor(20);
    EXPECT_EQ(e->Text(), "keep") << "nor cutting";
    e->SetDirectInput(true);
    SendMessageA(h, EM_SETSEL, 0, -1);
    SendMessageA(h, WM_CUT, 0, 0);
    PumpFor(20);
    EXPECT_EQ(e->Text(), "");
    // Read-only refuses to paste, and keeps the commands as they were set: writable again, the
    // edit pastes (what the cut above left on the clipboard).
    e->SetReadOnly(true);
    EXPECT_EQ(e->ClipboardCommands(), kAllClipboardCommands);
    SendMessageA(h, WM_PASTE, 0, 0);
    PumpFor(20);
    EXPECT_EQ(e->Text(), "");
    e->SetReadOnly(false);
    EXPECT_EQ(e->ClipboardCommands(), kAllClipboardCommands);
    SendMessageA(h, WM_PASTE, 0, 0);
    PumpFor(20);
    // "keep" is what the cut at the earlier step left on the clipboard, which shows that paste
    // works again once the edit is writable.
    EXPECT_EQ(e->Text(), "keep");
}

// a and b share group 3, d is in group 4 and c has none; a change in one member empties the other
// members of its group only.
TEST_F(ComboEditTest, APasteOrAKeyClearsTheGroupPeersOnly) {
    auto* a = Edit(20, "a");
    auto* b = Edit(50, "b");
    auto* c = Edit(80, "c");
    auto* d = Edit(110, "d");
    a->SetGroupIndex(3);
    b->SetGroupIndex(3);
    d->SetGroupIndex(4);
    ShowForm();
    PutTextOnClipboard("x");
    // Selecting all of a first makes the paste replace "a" with "x" instead of inserting into it.
    SendMessageA(a->Handle(), EM_SETSEL, 0, -1);
    SendMessageA(a->Handle(), WM_PASTE, 0, 0);
    PumpFor(20);
    EXPECT_EQ(a->Text(), "x");
    EXPECT_EQ(b->Text(), "") << "the other edit of group 3";
    EXPECT_EQ(c->Text(), "c") << "no group";
    EXPECT_EQ(d->Text(), "d") << "another group";

    b->SetText("typed over");
    a->SetFocus();
    PumpFor(50);
    // End changes nothing in a's text, yet its key-down alone is enough to clear b.
    mouse_input::Key(VK_END);
    PumpFor(100);
    EXPECT_EQ(b->Text(), "") << "a key down in a clears b";
    EXPECT_EQ(a->Text(), "x");
    // Joining a group clears its members.
    c->SetGroupIndex(3);
    // Joining group 3 clears the existing member a, while c keeps its own text.
    EXPECT_EQ(a->Text(), "");
    EXPECT_EQ(c->Text(), "c");
}

// Flat is the edit's own look without Ctl3D: it follows Ctl3D, and the button takes the flat
// frame's place, moving right by the frame's difference.
TEST_F(ComboEditTest, FlatIsTheEditsLookWithoutCtl3D) {
    auto* e = Edit(20, "");
    ShowForm();
    ASSERT_FALSE(e->Flat());
    TWinControl* host = e->Button()->Parent();
    // The lambda builds the raised look in place so it can be const; flat below copies it and
    // changes only Ctl3D.
    const TComboFrameLook raised = [&] {
        TComboFrameLook look;
        look.NewLook = true;
        look.Themed = ThemeServices()->ThemesEnabled();
        look.SingleBorder = true;
        look.Ctl3D = true;
        return look;
    }();
    TComboFrameLook flat = raised;
    flat.Ctl3D = false;
    const TRect before = host->BoundsRect();
    // Before SetFlat, the host must sit where the raised look puts it, so the later NE check
    // compares against a known position.
    EXPECT_EQ(before, ButtonHostBounds(raised, e->Width(), e->Height(), host->Width()));
    e->SetFlat(true);
    EXPECT_TRUE(e->Flat());
    EXPECT_FALSE(e->Ctl3D);
    EXPECT_EQ(host->BoundsRect(), ButtonHostBounds(flat, e->Width(), e->Height(), host->Width()));
    EXPECT_NE(host->BoundsRect(), before);
    e->SetFlat(false);
    // Turning Flat off must return the host to exactly its first rectangle, so the change can be
    // undone.
    EXPECT_EQ(host->BoundsRect(), before);
}

TEST_F(ComboEditTest, TheTextAreaLeavesRoomForTheButton) {
    auto* e = Edit(20);
    ShowForm();
    RECT r{};
    // EM_GETRECT reads the formatting rectangle the native edit draws its text in.
    SendMessageA(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    TComboFrameLook look;
    look.Themed = ThemeServices()->ThemesEnabled();
    const TComboTextMargins m = ComboTextMargins(look, e->ButtonHost()->Width());
    // Expected rectangle from the margins for the current button host width and the edit's size;
    // the native edit may sit inside it but not beyond.
    const TRect want = ComboFormattingRect(m, e->Width(), e->ClientHeight());
    // The edit keeps its own margins inside the rectangle it is given.
    EXPECT_GE(r.left, want.Left);
    EXPECT_GE(r.top, want.Top);
    EXPECT_LE(r.right, want.Right);
    EXPECT_LT(r.right, e->ButtonHost()->Left()) << "the text stops before the button";
    // A wider button moves the text's right edge with it.
    const LONG before = r.right;
    e->SetButtonWidth(40);
    SendMessageA(e->Handle(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&r));
    // The button grows from 21 to 40 pixels wide, so the text's right edge must move left by 40 -
    // 21 = 19.
    EXPECT_EQ(r.right, before - 19);
    EXPECT_LT(r.right, e->ButtonHost()->Left());
}

TEST_F(ComboEditTest, EllipsisAndDropDownGlyphsAreOneImage) {
    auto* e = Edit(20);
    for (int width : {25, 26, 18}) {
        e->SetButtonWidth(width);
        e->SetImageKind(ikEllipsis);
        TBitmap* g = e->Button()->Glyph();
        // The ellipsis glyph is the button width less 6, e.g. 25 gives 19, the length of the row
        // string checked below.
        EXPECT_EQ(g->Width(), width - 6) << width;
        EXPECT_EQ(g->Height(), 4) << width;
        EXPECT_EQ(e->Button()->NumGlyphs(), 1) << width << ": not cut into several images";
    }
    // 25 wide: dots at 3, 8 and 13 of row 1.
    e->SetButtonWidth(25);
    TBitmap* g = e->Button()->Glyph();
    HDC dc = g->Canvas()->Handle();
    std::string row;
    // Each pixel of row 1 becomes '#' when pure black and '.' otherwise, read through the glyph
    // canvas's device context.
    for (int x = 0; x < g->Width(); ++x)
        row += GetPixel(dc, x, 1) == RGB(0, 0, 0) ? '#' : '.';
    // Three dots two pixels wide, at columns 3-4, 8-9 and 13-14 of the 19-pixel row.
    EXPECT_EQ(row, "...##...##...##....");
    e->SetImageKind(ikDropDown);
    // The drop-down kind sets the button to the system's vertical scroll bar width.
    EXPECT_EQ(e->ButtonWidth(), GetSystemMetrics(SM_CXVSCROLL));
    EXPECT_EQ(e->Button()->NumGlyphs(), 1);
    if (!ThemeServices()->ThemesEnabled()) {
        // The system's arrow is black on white and ends in a black bar: white must be its
        // transparent colour, or the arrow itself goes transparent.
        EXPECT_TRUE(e->Button()->Glyph()->Monochrome());
        EXPECT_EQ(e->Button()->ButtonGlyph()->TransparentColor(), clWhite);
    }
    // A width taken from the image kind is not stored; switching to ikCustom makes the width the
    // edit's own, and stored.
    EXPECT_FALSE(e->IsButtonWidthStored()) << "the kind's own width is not stored";
    e->SetImageKind(ikCustom);
    EXPECT_TRUE(e->IsButtonWidthStored());
}

TEST_F(ComboEditTest, HandlersThatFreeTheEditOrItsForm) {
    auto* e = Edit(20);
    ShowForm();
    // The click handler frees the edit it belongs to, so the button's click path must not touch
    // the edit after running it.
    e->OnButtonClick = TNotifyEvent(&log, &Log::FreeIt);
    log.toFree = e;
    ClickButton(e);
    EXPECT_EQ(log.buttonClicks, 1);
    // The form holds no controls once the handler has freed the edit.
    EXPECT_EQ(form->ControlCount(), 0) << "the edit is gone";

    // The click key's handler frees the whole form.
    auto* k = Edit(20);
    k->OnButtonClick = TNotifyEvent(&log, &Log::FreeIt);
    k->SetFocus();
    PumpFor(50);
    // This time the handler frees the form, which owns the edit whose key runs it.
    log.toFree = form;
    Chord(VK_MENU, VK_DOWN);
    PumpFor(150);
    EXPECT_EQ(log.buttonClicks, 2);
    // The form was freed by the handler, so the pointer is cleared and a new form is made for the
    // next case.
    form = nullptr;

    // A key-down handler frees its edit.
    form = Create<TForm>(Application);
    form->SetBounds(100, 100, 300, 200);
    auto* f = Edit(20);
    f->OnKeyDown = TKeyEvent(&log, &Log::FreeOnKey);
    ShowForm();
    f->SetFocus();
    PumpFor(50);
    log.toFree = f;
    // Typing 'A' fires OnKeyDown, which frees f while its key message is being handled.
    mouse_input::Key('A');
    PumpFor(150);
    EXPECT_EQ(log.buttonClicks, 3);
    EXPECT_EQ(form->ControlCount(), 0);
}

} // namespace

namespace {

// Test edit that exposes SetPopup, hands back `Chosen` as the popup's value, can refuse
// autocomplete, and counts PopupChange calls.
class TPopupEdit : public TTkComboEdit {
    FW_CLASS(TPopupEdit, TTkComboEdit)
public:
    using TTkComboEdit::TTkComboEdit;
    using TTkCustomComboEdit::SetPopup;
    std::string Chosen = "chosen";
    bool FailAutoComplete = false;
    int Changes = 0, PopupChanges = 0;

protected:
    // Closing with the value writes this into the text, so the tests expect "chosen" or whatever
    // Chosen holds at the time.
    Variant GetPopupValue() override { return Variant(Chosen); }
    bool CreateAutoComplete() override {
        // When FailAutoComplete is set, the && short-circuits and the base method is never called,
        // so no object is made.
        return !FailAutoComplete && TTkComboEdit::CreateAutoComplete();
    }
    void PopupChange() override { ++PopupChanges; }
};

class ComboPopupTest : public ComboEditTest {
protected:
    TPopupEdit* PopupEdit(int y) {
        auto* e = Create<TPopupEdit>(form);
        e->SetBounds(20, y, 150, 21);
        e->SetText("typed");
        e->OnButtonClick = TNotifyEvent(&log, &Log::ButtonClick);
        e->SetParent(form);
        // The popup is made on the form, with its owner window set to the form, before it is
        // attached to the edit.
        popup = Create<TTestPopup>(form);
        popup->OwnerWindow = form->Handle();
        e->SetPopup(popup);
        return e;
    }
    // HandleAllocated is tested first, so Handle is read only for a window that already exists.
    bool Shown() { return popup->HandleAllocated() && IsWindowVisible(popup->Handle()); }
    TTestPopup* popup = nullptr;
};

TEST_F(ComboPopupTest, TheButtonOpensThePopupBelowTheEditAndClosesItWithItsValue) {
    auto* e = PopupEdit(20);
    ShowForm();
    e->RunButtonAction();
    EXPECT_TRUE(e->PopupVisible());
    EXPECT_TRUE(Shown());
    RECT edit{}, pop{};
    GetWindowRect(e->Handle(), &edit);
    GetWindowRect(popup->Handle(), &pop);
    // The popup's top meets the edit's bottom and their right edges line up.
    EXPECT_EQ(pop.top, edit.bottom) << "below the edit";
    EXPECT_EQ(pop.right, edit.right) << "right edges together";
    EXPECT_NE(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY, 0) << "no typing while open";
    EXPECT_TRUE(e->Focused());

    // A text change while open is the popup's.
    e->SetText("during");
    // A text change made while the popup is open goes to PopupChange, counted once here.
    EXPECT_EQ(e->PopupChanges, 1);

    e->RunButtonAction(); // the button again: closes and takes the value
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_FALSE(Shown());
    EXPECT_EQ(e->Text(), "chosen");
    EXPECT_EQ(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY, 0);
    // Two clicks, because both RunButtonAction calls, the open and the close, ran OnButtonClick.
    EXPECT_EQ(log.buttonClicks, 2);
}

TEST_F(ComboPopupTest, KeysAndTheButtonPressCloseThePopup) {
    auto* e = PopupEdit(20);
    ShowForm();
    e->SetFocus();
    PumpFor(50);
    Chord(VK_MENU, VK_DOWN);
    PumpFor(100);
    ASSERT_TRUE(e->PopupVisible());
    mouse_input::Key(VK_ESCAPE);
    PumpFor(100);
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "typed") << "Escape does not take the value";

    Chord(VK_MENU, VK_DOWN);
    PumpFor(100);
    ASSERT_TRUE(e->PopupVisible());
    mouse_input::Key(VK_RETURN);
    PumpFor(100);
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "chosen") << "Enter takes it";

    // A press on the button while open closes it and the click that follows does not open it again.
    e->Chosen = "from the button";
    e->RunButtonAction();
    ASSERT_TRUE(e->PopupVisible());
    ClickButton(e);
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "from the button");
    // Three: one each from the two Alt+Down chords and from RunButtonAction; the mouse click that
    // closed the popup added none.
    EXPECT_EQ(log.buttonClicks, 3) << "the swallowed click ran no action";
}

// The focus going into the popup, or to a control inside it, keeps the popup open.
TEST_F(ComboPopupTest, TheFocusGoingIntoThePopupKeepsItOpen) {
    auto* e = PopupEdit(20);
    auto* inner = Create<TEdit>(form);
    inner->SetBounds(4, 30, 100, 21);
    inner->SetParent(popup);
    ShowForm();
    e->RunButtonAction();
    ASSERT_TRUE(e->PopupVisible());
    // Focus goes first to the edit inside the popup, then to the popup itself, and is returned to
    // the edit after each.
    for (HWND target : {inner->Handle(), popup->Handle()}) {
        SetFocus(target);
        PumpFor(100);
        EXPECT_EQ(GetFocus(), target);
        EXPECT_TRUE(e->PopupVisible()) << (target == popup->Handle() ? "the popup" : "inside it");
        SetFocus(e->Handle());
        PumpFor(50);
    }
}

// The focus going from the edit into the popup and from there to a third control of the form
// closes the popup, without its value, and the edit may be typed into again (before, the popup
// stayed open and the edit read-only).
TEST_F(ComboPopupTest, TheFocusLeavingThePopupForAThirdControlClosesIt) {
    auto* e = PopupEdit(20);
    auto* inner = Create<TEdit>(form);
    inner->SetBounds(4, 30, 100, 21);
    inner->SetParent(popup);
    auto* other = Edit(60);
    ShowForm();
    // The same open, move into the popup, then leave sequence runs once with the focus going to
    // the popup and once with it going to the edit inside it.
    for (HWND into : {popup->Handle(), inner->Handle()}) {
        SCOPED_TRACE(into == popup->Handle() ? "the popup" : "inside it");
        e->SetFocus();
        PumpFor(50);
        e->RunButtonAction();
        ASSERT_TRUE(e->PopupVisible());
        SetFocus(into);
        PumpFor(100);
        ASSERT_TRUE(e->PopupVisible());
        other->SetFocus();
        PumpFor(100);
        EXPECT_FALSE(e->PopupVisible());
        EXPECT_FALSE(Shown());
        // Leaving for a third control closes without the value, so the text stays "typed".
        EXPECT_EQ(e->Text(), "typed");
        EXPECT_EQ(GetWindowLongA(e->Handle(), GWL_STYLE) & ES_READONLY, 0)
            << "the edit's own read-only state";
    }
}

TEST_F(ComboPopupTest, LosingTheFocusClosesWithoutTheValue) {
    auto* e = PopupEdit(20);
    auto* other = Edit(60);
    ShowForm();
    e->RunButtonAction();
    ASSERT_TRUE(e->PopupVisible());
    other->SetFocus();
    PumpFor(100);
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "typed");
    // Anyone may post the close request: it never takes the value.
    e->RunButtonAction();
    ASSERT_TRUE(e->PopupVisible());
    // The close request is posted, not sent, so it is handled during the pump, and even with
    // wParam 1 the text stays unchanged.
    PostMessageA(e->Handle(), CM_TKPOPUPCLOSEUP, 1, 0);
    PumpFor(50);
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "typed");
}

TEST_F(ComboPopupTest, AReadOnlyEditOpensItsPopupOnlyWhenAskedTo) {
    auto* e = PopupEdit(20);
    e->SetReadOnly(true);
    e->AlwaysEnableButton = true;
    ShowForm();
    e->RunButtonAction();
    // The click handler ran, but a read-only edit opens no popup until AlwaysShowPopup is set.
    EXPECT_EQ(log.buttonClicks, 1);
    EXPECT_FALSE(e->PopupVisible());
    e->AlwaysShowPopup = true;
    e->RunButtonAction();
    EXPECT_TRUE(e->PopupVisible());
    e->RunButtonAction();
    EXPECT_FALSE(e->PopupVisible());
    EXPECT_EQ(e->Text(), "typed") << "a read-only edit takes no value";
}

TEST_F(ComboPopupTest, AFreedPopupIsForgotten) {
    auto* e = PopupEdit(20);
    ShowForm();
    e->RunButtonAction();
    ASSERT_TRUE(e->PopupVisible());
    popup->Free();
    // Freeing the popup clears the edit's reference, so Popup returns null and later button
    // actions have nothing to show.
    EXPECT_EQ(e->Popup(), nullptr);
    EXPECT_FALSE(e->PopupVisible());
    e->RunButtonAction(); // nothing to open
    EXPECT_FALSE(e->PopupVisible());
}

TEST_F(ComboPopupTest, AutoCompleteMadeOrRefusedTheEditWorks) {
    auto* made = PopupEdit(20);
    auto* refused = PopupEdit(60);
    // Both edits get the same items and options; only `refused` has its CreateAutoComplete fail.
    refused->FailAutoComplete = true;
    for (TPopupEdit* e : {made, refused}) {
        e->AutoCompleteItems()->Add("alpha");
        e->AutoCompleteItems()->Add("beta");
        e->SetAutoCompleteOptions({acoAutoSuggest, acoAutoAppend});
    }
    ShowForm();
    EXPECT_TRUE(made->HasAutoComplete()) << "the shell has the object";
    EXPECT_FALSE(refused->HasAutoComplete());
    for (TPopupEdit* e : {made, refused}) {
        e->SetText("");
        e->SetFocus();
        PumpFor(50);
        mouse_input::Key('X');
        PumpFor(100);
        // Either way, typing 'X' gives "x" in the edit, so the edit works with or without the
        // autocomplete object.
        EXPECT_EQ(e->Text(), "x") << "typing works either way";
    }
    // A new window gets a new object.
    made->RecreateWnd();
    // RecreateWnd drops the window and HandleNeeded makes a new one, which must get an
    // autocomplete object of its own.
    made->HandleNeeded();
    EXPECT_TRUE(made->HasAutoComplete());
}

TEST(AutoCompleteSource, HandsOutWideCopiesAndOutlivesItsEdit) {
    ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
    TStringList items;
    items.Add("alpha");
    // The narrow byte 0xE9 must come out as the wide character U+00E9, as the check below shows.
    items.Add("b\xE9ta");
    // The source holds the shared ref, not the list, so clearing List later stands in for the edit
    // being gone while the source lives on.
    auto ref = std::make_shared<TAutoCompleteItemsRef>();
    ref->List = &items;
    IEnumString* source = new TAutoCompleteSource(ref);
    LPOLESTR out[3] = {};
    ULONG fetched = 0;
    // Three items are asked for and two exist: Next returns S_FALSE with fetched 2, and the caller
    // frees each string with CoTaskMemFree.
    EXPECT_EQ(source->Next(3, out, &fetched), S_FALSE);
    ASSERT_EQ(fetched, 2u);
    EXPECT_STREQ(out[0], L"alpha");
    EXPECT_STREQ(out[1], L"b\u00E9ta");
    CoTaskMemFree(out[0]);
    CoTaskMemFree(out[1]);

    source->Reset();
    EXPECT_EQ(source->Skip(1), S_OK);
    IEnumString* clone = nullptr;
    // After Reset and Skip(1) the source stands at index 1, and the clone starts from that same
    // place, giving the second item.
    ASSERT_EQ(source->Clone(&clone), S_OK);
    EXPECT_EQ(clone->Next(1, out, nullptr), S_OK) << "the clone goes on from the same place";
    EXPECT_STREQ(out[0], L"b\u00E9ta");
    CoTaskMemFree(out[0]);

    // The allocation fails: nothing is handed out.
    auto& allocator = TAutoCompleteSource::Allocator();
    // Allocator returns a reference to the function used to allocate the strings; it is saved here
    // and restored after the failing case.
    const auto real = allocator;
    allocator = [](SIZE_T) WINAPI -> void* { return nullptr; };
    source->Reset();
    // With every allocation failing, Next returns E_OUTOFMEMORY and reports 0 fetched.
    EXPECT_EQ(source->Next(2, out, &fetched), E_OUTOFMEMORY);
    EXPECT_EQ(fetched, 0u);
    allocator = real;

    // The edit is gone: the source the shell still holds reads nothing.
    ref->List = nullptr;
    source->Reset();
    EXPECT_EQ(source->Next(1, out, &fetched), S_FALSE);
    EXPECT_EQ(fetched, 0u);
    // Each object held one reference, so each Release returns 0; the clone is released first.
    EXPECT_EQ(clone->Release(), 0u);
    EXPECT_EQ(source->Release(), 0u);
    CoUninitialize();
}

struct Executed : TObject {
    int runs = 0;
    void Run(TObject*) { ++runs; }
    void Other(TObject*) {}
};

TEST_F(ComboEditTest, TheActionLinkFollowsTheAction) {
    Executed ex;
    auto* action = Create<TAction>(form);
    action->SetCaption("Never the text");
    action->SetHint("Pick a file");
    action->SetShortCut(ShortCut(VK_F4, {}));
    action->SetImageIndex(2);
    action->OnExecute = TNotifyEvent(&ex, &Executed::Run);
    auto* e = Edit(20, "kept");
    // The handler is cleared so that SetAction's link is the only source of OnButtonClick, as the
    // later equality check shows.
    e->OnButtonClick = nullptr;
    e->SetAction(action);
    EXPECT_EQ(e->Text(), "kept") << "the caption is never linked";
    EXPECT_EQ(e->ButtonHint(), "Pick a file");
    EXPECT_EQ(e->ClickKey, ShortCut(VK_F4, {}));
    EXPECT_EQ(e->ImageIndex(), 2);
    EXPECT_TRUE(e->OnButtonClick == action->OnExecute);
    ShowForm();
    ClickButton(e);
    EXPECT_EQ(ex.runs, 1) << "the button runs the action's handler";

    action->SetHint("Pick another");
    EXPECT_EQ(e->ButtonHint(), "Pick another");
    e->SetButtonHint("mine");
    action->SetHint("ignored");
    EXPECT_EQ(e->ButtonHint(), "mine") << "a hint of its own is no longer linked";
    action->SetImageIndex(5);
    EXPECT_EQ(e->ImageIndex(), 5);
    action->SetShortCut(ShortCut(VK_F2, {}));
    EXPECT_EQ(e->ClickKey, ShortCut(VK_F2, {})) << "a click key equal to the action's follows it";
    // Once the click key differs from the action's shortcut, it stops following the action.
    e->ClickKey = 32808;
    action->SetShortCut(ShortCut(VK_F3, {}));
    EXPECT_EQ(e->ClickKey, 32808);
    action->SetEnabled(false);
    EXPECT_FALSE(e->Enabled());
}

TEST_F(ComboEditTest, ADisabledEditPaintsItsTextInTheDisabledColours) {
    auto* e = Edit(20, "WWWWWW");
    e->SetDisabledColor(clYellow);
    e->SetDisabledTextColor(clRed);
    ShowForm();
    e->SetEnabled(false);
    EXPECT_FALSE(e->Button()->Enabled()) << "the button follows the edit";
    const int w = e->ClientWidth(), h = e->ClientHeight();
    // DrawnPixels runs the message into a w x h buffer; index h / 2 * w + 2 is column 2 of the
    // middle row, which must be the erase colour.
    const std::vector<COLORREF> erased = DrawnPixels(
        [&](HDC dc) { SendMessageA(e->Handle(), WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0); },
        w, h);
    EXPECT_EQ(erased[static_cast<std::size_t>(h / 2 * w + 2)], RGB(255, 255, 0));
    const std::vector<COLORREF> painted = DrawnPixels(
        [&](HDC dc) { SendMessageA(e->Handle(), WM_PAINT, reinterpret_cast<WPARAM>(dc), 0); }, w,
        h);
    int red = 0, yellow = 0, other = 0;
    for (COLORREF c : painted)
        (c == RGB(255, 0, 0) ? red : c == RGB(255, 255, 0) ? yellow : other)++;
    EXPECT_GT(red, 20) << "the text in DisabledTextColor";
    EXPECT_GT(yellow, w * h / 2) << "on DisabledColor";
    e->SetEnabled(true);
    EXPECT_TRUE(e->Button()->Enabled());
}

// For a look at the edits on the screen (run with --gtest_also_run_disabled_tests).
TEST_F(ComboPopupTest, DISABLED_Showcase) {
    const char* texts[] = {"custom (empty glyph)", "ellipsis",  "drop-down",
                           "right aligned",        "no button", "disabled"};
    TTkComboEdit* e[6];
    for (int i = 0; i < 6; ++i)
        e[i] = Edit(20 + i * 30, texts[i]);
    e[1]->SetImageKind(ikEllipsis);
    e[2]->SetImageKind(ikDropDown);
    e[3]->SetAlignment(taRightJustify);
    e[3]->SetImageKind(ikEllipsis);
    e[4]->SetShowButton(false);
    e[5]->SetImageKind(ikEllipsis);
    e[5]->SetEnabled(false);
    auto* p = PopupEdit(210);
    p->SetImageKind(ikDropDown);
    ShowForm();
    p->RunButtonAction();
    // The four-second pump keeps the form on screen with the drop-down edit's popup open.
    PumpFor(4000);
}

} // namespace
