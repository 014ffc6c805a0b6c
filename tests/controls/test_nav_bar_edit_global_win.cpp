// The side bar's in-place caption editor under the real keyboard and mouse: Enter takes the
// text (as the handler allows), Escape and a click outside drop it, and an edit ends unharmed
// when its item or the bar goes.

#include <functional>
#include <string>
#include <vector>

#include "tests/controls/NavBarTestSupport_win.h"
#include "tests/fixtures/MouseInput_win.h"

namespace {

struct TEditLog {
    std::vector<std::pair<int, std::string>> calls;
    bool allow = true;
    std::string replace;
    void Edit(TObject*, std::string& text, int index, bool& allowed) {
        calls.emplace_back(index, text);
        if (!replace.empty())
            text = replace;
        allowed = allow;
    }
};

class NavBarEditTest : public NavBarPaintTest {
protected:
    void Type(const char* keys) {
        for (const char* k = keys; *k != 0; ++k)
            mouse_input::Key(static_cast<WORD>(*k));
        RunFor(150);
    }
    TTkNavBar* Bar() {
        TTkNavBar* bar = MakeBar(120, 200);
        bar->SetBounds(20, 20, 120, 200);
        for (const char* caption : {"Mail", "Notes"}) {
            TTkNavBarPage* page = bar->Pages()->Add();
            page->SetCaption(caption);
            for (const char* b : {"Inbox", "Sent", "Drafts"})
                page->Buttons()->Add()->SetCaption(b);
        }
        bar->OnEditButton = TNavBarEditCaption(&log, &TEditLog::Edit);
        bar->OnEditPage = TNavBarEditCaption(&log, &TEditLog::Edit);
        return bar;
    }
    TEditLog log;
};

TEST_F(NavBarEditTest, EnterTakesTheTextAsTheHandlerAllows) {
    TTkNavBar* bar = Bar();
    ShowForm();
    TTkNavBarButtons* buttons = bar->Pages()->Items(0)->Buttons();
    bar->EditButton(buttons->Items(1));
    TTkNavBarEdit* editor = bar->Editor();
    ASSERT_TRUE(editor->Visible());
    EXPECT_EQ(editor->Text(), "Sent");
    EXPECT_EQ(editor->Item(), buttons->Items(1));
    TRect expected = bar->GetButtonTextRect(0, 1);
    expected.Left = std::max(expected.Left, 0);
    expected.Right = std::min(expected.Right, 120);
    EXPECT_EQ(editor->BoundsRect(), expected);
    ASSERT_TRUE(RunUntil([&] { return GetFocus() == editor->Handle(); }));
    Type("OUT");
    mouse_input::Key(VK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return !editor->Visible(); }));
    EXPECT_EQ(buttons->Items(1)->Caption(), "out");
    EXPECT_EQ(log.calls, (std::vector<std::pair<int, std::string>>{{1, "out"}}));
    EXPECT_EQ(editor->Item(), nullptr);

    // Refused: the old caption stays.
    log.allow = false;
    bar->EditButton(buttons->Items(2));
    RunFor(100);
    Type("X");
    mouse_input::Key(VK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return !editor->Visible(); }));
    EXPECT_EQ(buttons->Items(2)->Caption(), "Drafts");

    // A handler that changes the text: the changed text is taken. Pages too.
    log.allow = true;
    log.replace = "Archive";
    bar->EditPage(bar->Pages()->Items(1));
    EXPECT_EQ(editor->Text(), "Notes");
    const TRect header = bar->GetPageButtonRect(1);
    EXPECT_EQ(editor->BoundsRect(),
              Rect(header.Left + 2, header.Top + 2, header.Right - 2, header.Bottom - 2));
    RunFor(100);
    Type("Q");
    mouse_input::Key(VK_RETURN);
    ASSERT_TRUE(RunUntil([&] { return !editor->Visible(); }));
    EXPECT_EQ(bar->Pages()->Items(1)->Caption(), "Archive");
    EXPECT_EQ(log.calls.back(), (std::pair<int, std::string>{1, "q"}));
}

TEST_F(NavBarEditTest, EscapeAndAClickOutsideDropTheEdit) {
    TTkNavBar* bar = Bar();
    ShowForm();
    TTkNavBarEdit* editor = bar->Editor();
    bar->EditPage(bar->Pages()->Items(0));
    RunFor(100);
    Type("GONE");
    mouse_input::Key(VK_ESCAPE);
    ASSERT_TRUE(RunUntil([&] { return !editor->Visible(); }));
    EXPECT_EQ(bar->Pages()->Items(0)->Caption(), "Mail");

    TTkNavBarButton* button = bar->Pages()->Items(0)->Buttons()->Items(0);
    bar->EditButton(button);
    RunFor(100);
    Type("LOST");
    const TPoint away = form->ClientToScreen(Point(300, 250));
    ASSERT_TRUE(mouse_input::Click({away.X, away.Y}));
    ASSERT_TRUE(RunUntil([&] { return !editor->Visible(); }));
    EXPECT_EQ(button->Caption(), "Inbox");
    EXPECT_TRUE(log.calls.empty());

    // An unknown kind only remembers the item.
    bar->Perform(CM_BAREDITSTART, reinterpret_cast<WPARAM>(button), 2);
    EXPECT_EQ(editor->Item(), button);
    EXPECT_FALSE(editor->Visible());
}

TEST_F(NavBarEditTest, AnEditEndsWhenItsItemOrTheBarGoes) {
    TTkNavBar* bar = Bar();
    ShowForm();
    TTkNavBarEdit* editor = bar->Editor();
    TTkNavBarButtons* buttons = bar->Pages()->Items(0)->Buttons();
    bar->EditButton(buttons->Items(0));
    RunFor(100);
    buttons->Delete(0);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(editor->Item(), nullptr);
    mouse_input::Key(VK_RETURN);
    RunFor(150);
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(buttons->Items(0)->Caption(), "Sent");

    // The page of the edited button goes.
    bar->EditButton(buttons->Items(1));
    bar->Pages()->Delete(0);
    EXPECT_FALSE(editor->Visible());
    EXPECT_EQ(editor->Item(), nullptr);

    // The bar goes while a page is edited.
    bar->EditPage(bar->Pages()->Items(0));
    RunFor(100);
    Type("AB");
    bar->Free();
    mouse_input::Key(VK_RETURN);
    RunFor(150);
    EXPECT_TRUE(log.calls.empty());
}

// Frees what it is given when a handler calls it, and says so.
struct TFreer : TObject {
    TObject* target = nullptr;
    int calls = 0;
    void Drop() {
        ++calls;
        if (TObject* t = target) {
            target = nullptr;
            t->Free();
        }
    }
    void Notify(TObject*) { Drop(); }
    void Page(TObject*, int) { Drop(); }
    void Edit(TObject*, std::string&, int, bool&) { Drop(); }
    void Button(TObject*, int) { ++calls; }
};

// The bar's handlers may free the bar, or its form: a button's click, a page change and an
// accepted edit each end there, with nothing of the bar touched again: the later handler of the
// step is never called, and the freed memory, filled at once in this test, is never read (before,
// an accepted edit set the caption of the freed button).
TEST_F(NavBarEditTest, AHandlerMayFreeTheBarOrItsForm) {
    enum class Path { ButtonClick, PageChange, EditAccepted };
    for (const Path path : {Path::ButtonClick, Path::PageChange, Path::EditAccepted})
        for (const bool wholeForm : {false, true}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(path)) + (wholeForm ? " form" : " bar"));
            if (form == nullptr) {
                form = Create<TForm>(Application);
                form->SetBounds(100, 100, 420, 320);
            }
            TTkNavBar* bar = Bar();
            TFreer freer;
            freer.target = wholeForm ? static_cast<TObject*>(form) : bar;
            TFreer after;  // a later handler of the same step: never reached
            TTkNavBarButton* first = bar->Pages()->Items(0)->Buttons()->Items(0);
            ShowForm();
            switch (path) {
            case Path::ButtonClick: {
                first->OnClick = TNotifyEvent(&freer, &TFreer::Notify);
                bar->OnButtonClick = TNavBarButtonClick(&after, &TFreer::Button);
                const TRect r = bar->GetButtonRect(0, 0);
                const TPoint at =
                    bar->ClientToScreen(Point((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2));
                ASSERT_TRUE(mouse_input::Click({at.X, at.Y}));
                RunUntil([&] { return freer.calls > 0; }, 2000);
                break;
            }
            case Path::PageChange:
                bar->OnPageChange = TNavBarPageChange(&freer, &TFreer::Page);
                bar->SetActivePageIndex(1);
                break;
            case Path::EditAccepted:
                bar->OnEditButton = TNavBarEditCaption(&freer, &TFreer::Edit);
                bar->EditButton(first);
                RunFor(100);
                mouse_input::Key(VK_RETURN);
                RunUntil([&] { return freer.calls > 0; }, 2000);
                break;
            }
            RunFor(100);
            EXPECT_EQ(freer.calls, 1);
            EXPECT_EQ(after.calls, 0);
            if (wholeForm)
                form = nullptr;
        }
}

// The accept handler deletes just the item being renamed (a button, or a page with its buttons):
// the caption goes nowhere, the other items keep theirs, and the editor holds nothing. Freed
// memory is filled at once, so a write into the freed item faults. (Before, the caption was
// written into the freed item.)
TEST_F(NavBarEditTest, AnAcceptHandlerThatDeletesTheItemBeingRenamed) {
    for (const bool page : {false, true}) {
        SCOPED_TRACE(page ? "a page" : "a button");
        if (form == nullptr) {
            form = Create<TForm>(Application);
            form->SetBounds(100, 100, 420, 320);
        }
        TTkNavBar* bar = Bar();
        ShowForm();
        TFreer freer;
        TTkNavBarPage* second = bar->Pages()->Items(1);
        TTkNavBarButton* sent = bar->Pages()->Items(0)->Buttons()->Items(1);
        if (page) {
            freer.target = second;
            bar->OnEditPage = TNavBarEditCaption(&freer, &TFreer::Edit);
            bar->EditPage(second);
        } else {
            freer.target = sent;
            bar->OnEditButton = TNavBarEditCaption(&freer, &TFreer::Edit);
            bar->EditButton(sent);
        }
        RunFor(100);
        ASSERT_TRUE(bar->Editor()->Visible());
        Type("X");
        mouse_input::Key(VK_RETURN);
        RunUntil([&] { return freer.calls > 0; }, 2000);
        RunFor(100);
        EXPECT_EQ(freer.calls, 1);
        EXPECT_EQ(bar->Editor()->Item(), nullptr);
        EXPECT_FALSE(bar->Editor()->Visible());
        std::vector<std::string> captions;
        for (int p = 0; p < bar->Pages()->Count(); ++p) {
            captions.push_back(bar->Pages()->Items(p)->Caption());
            for (int b = 0; b < bar->Pages()->Items(p)->Buttons()->Count(); ++b)
                captions.push_back(bar->Pages()->Items(p)->Buttons()->Items(b)->Caption());
        }
        EXPECT_EQ(captions, page ? (std::vector<std::string>{"Mail", "Inbox", "Sent", "Drafts"})
                                 : (std::vector<std::string>{"Mail", "Inbox", "Drafts", "Notes",
                                                             "Inbox", "Sent", "Drafts"}));
        form->Free();
        form = nullptr;
    }
}

TEST_F(NavBarEditTest, DISABLED_ShowcaseEditing) {
    form->SetBounds(40, 40, 300, 300);
    TTkNavBar* bar = Bar();
    ShowForm();
    bar->EditButton(bar->Pages()->Items(0)->Buttons()->Items(1));
    RunFor(200);
    Type("RENAMED");
    RunFor(60000);
}

} // namespace
