/*
 * Drives real forms through the framework's form layer over the live window system, recording what
 * each hook and handler does and checking the order and effect against fixed expectations. The
 * checks cover creation order, window class and ownership, message-map dispatch and fall-through,
 * modal loops before Run, foreground hand-off, exception routing in Run, self-freeing,
 * constraints, foreign parents, client sizing, the deferred first-show hook and session end. Forms
 * come from Application->CreateForm after GuiTest::SetUp. The shared gLog and TForm1::Self are
 * reset in the fixture's SetUp, so each test starts from an empty log and no form.
 */
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "framework/core/Exceptions.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Messages.h"
#include "framework/gui/Screen_win.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

namespace {

// Ordered record of hook calls. Tests compare it with exact sequences, so every push_back in a
// hook is part of an expected result and its order matters.
std::vector<std::string> gLog;

// The manager window's shape: a CreateParams override and an OnCreate that
// needs the handle.
class TForm1 : public TForm {
    FW_CLASS(TForm1, TForm)
public:
    // Logs "constructor" last in the constructor. It must come before "components" in the log,
    // which shows the creation hooks run only after the most derived constructor has finished.
    explicit TForm1(TComponent* AOwner) : TForm(AOwner) {
        SetCaption("Quorvane");
        OnCreate = TNotifyEvent(this, &TForm1::FormCreate);
        OnDestroy = TNotifyEvent(this, &TForm1::FormDestroy);
        gLog.push_back("constructor");
    }
    // Written by Application->CreateForm(TForm1::Self), which takes it by reference. FormCreate
    // compares it with this, so the pointer must already be stored when OnCreate fires.
    static TForm1* Self;
    // Handle observed inside OnCreate. It is later compared with Handle() after creation and
    // during OnDestroy, to show one window serves the form's whole life.
    HWND HandleSeenInCreate = nullptr;
    bool SelfValidInCreate = false;

protected:
    void CreateComponents() override { gLog.push_back("components"); }
    // "params" is expected after "loaded": window parameters are gathered only once the components
    // are created and loaded, which is also why Handle() already works in OnCreate.
    void CreateParams(TCreateParams& Params) override {
        TForm::CreateParams(Params);
        gLog.push_back("params");
    }
    void Loaded() override {
        TForm::Loaded();
        gLog.push_back("loaded");
    }

private:
    // Runs last in the creation sequence. Reading Handle() here must return the window the form
    // keeps, not start a second one.
    void FormCreate(TObject*) {
        SelfValidInCreate = Self == this;
        HandleSeenInCreate = Handle();
        gLog.push_back("create");
    }
    // IsWindow on the handle saved in OnCreate tells whether OnDestroy runs before the window is
    // gone. The test expects "destroy:window", then "same-handle", meaning Handle() did not
    // recreate a window during teardown.
    void FormDestroy(TObject*) {
        gLog.push_back(IsWindow(HandleSeenInCreate) ? "destroy:window" : "destroy:nowindow");
        // Must not make a new window while the form goes.
        gLog.push_back(Handle() == HandleSeenInCreate ? "same-handle" : "other-handle");
    }
};
TForm1* TForm1::Self = nullptr;

class FormTest : public GuiTest {
protected:
    // Base setup first, then the shared state is cleared, so no log entry or Self pointer leaks
    // from an earlier test.
    void SetUp() override {
        GuiTest::SetUp();
        gLog.clear();
        TForm1::Self = nullptr;
    }
};

TEST_F(FormTest, CreationHooksRunAfterTheMostDerivedConstructor) {
    Application->CreateForm(TForm1::Self);
    TForm1* form = TForm1::Self;
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(Application->MainForm(), form);
    EXPECT_TRUE(form->SelfValidInCreate);
    // Full creation order: the constructor, then CreateComponents, then Loaded, then CreateParams
    // (as the window is made), then OnCreate with the handle already valid.
    EXPECT_EQ(gLog, (std::vector<std::string>{"constructor", "components", "loaded", "params",
                                              "create"}));
    HWND h = form->Handle();
    EXPECT_EQ(h, form->HandleSeenInCreate);
    gLog.clear();
    // Free fires OnDestroy while the window still exists, then destroys it, and must clear
    // Application's main form so it points at no freed form.
    form->Free();
    EXPECT_EQ(gLog, (std::vector<std::string>{"destroy:window", "same-handle"}));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

TEST_F(FormTest, WindowClassTitleAndOwnership) {
    Application->SetTitle("Quorvane");
    Application->CreateForm(TForm1::Self);
    HWND h = TForm1::Self->Handle();
    char name[64] = {};
    GetClassNameA(h, name, sizeof name);
    // The registered window class is named after the form's class, so FindWindowA with that class
    // and the caption finds the same window.
    EXPECT_STREQ(name, "TForm1");
    char title[64] = {};
    GetWindowTextA(h, title, sizeof title);
    EXPECT_STREQ(title, "Quorvane");
    EXPECT_EQ(FindWindowA("TForm1", "Quorvane"), h);
    const LONG style = GetWindowLongA(h, GWL_STYLE);
    EXPECT_NE(style & WS_POPUP, 0);
    EXPECT_EQ(style & WS_CHILD, 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_APPWINDOW, 0);
    // For a window without WS_CHILD, GetParent returns the owner, so this and the next check both
    // confirm the form is owned by the hidden application window, which keeps it out of the
    // taskbar.
    EXPECT_EQ(GetParent(h), Application->Handle());
    EXPECT_EQ(GetWindow(h, GW_OWNER), Application->Handle());
    char appTitle[64] = {};
    GetWindowTextA(Application->Handle(), appTitle, sizeof appTitle);
    EXPECT_STREQ(appTitle, "Quorvane");
    EXPECT_FALSE(IsWindowVisible(Application->Handle()));
    // The start-up step that hides the taskbar button must be harmless.
    HWND app = Application->Handle();
    // Drops WS_EX_APPWINDOW and adds WS_EX_TOOLWINDOW on the application window. Show must still
    // make the form visible afterwards.
    SetWindowLongA(app, GWL_EXSTYLE,
                   (GetWindowLongA(app, GWL_EXSTYLE) & ~WS_EX_APPWINDOW) | WS_EX_TOOLWINDOW);
    TForm1::Self->Show();
    EXPECT_TRUE(IsWindowVisible(h));
    // A style change keeps the handle.
    TForm1::Self->SetBorderStyle(bsDialog);
    TForm1::Self->SetFormStyle(fsStayOnTop);
    // Border and form style changes are applied to the existing window: the handle is unchanged,
    // fsStayOnTop sets WS_EX_TOPMOST, and bsDialog leaves no sizing frame.
    EXPECT_EQ(TForm1::Self->Handle(), h);
    EXPECT_NE(GetWindowLongA(h, GWL_EXSTYLE) & WS_EX_TOPMOST, 0);
    EXPECT_EQ(GetWindowLongA(h, GWL_STYLE) & WS_THICKFRAME, 0);
}

// A form answering band-protocol numbers through its message map and one
// through a WndProc override; everything else falls through.
class TMapForm : public TForm {
    FW_CLASS(TMapForm, TForm)
public:
    explicit TMapForm(TComponent* AOwner) : TForm(AOwner) {
        // Two numbers go through the message map. WM_USER + 5 is caught by the WndProc override,
        // and any other number falls through to DefaultHandler.
        SetMessageHandler(WM_USER + 1, TMessageHandler(this, &TMapForm::WMSwitchDesk1));
        SetMessageHandler(WM_USER + 13, TMessageHandler(this, &TMapForm::WMShowBand));
    }
    std::vector<UINT> Seen;
    std::vector<UINT> Fallen;

    // Sees every message before the map. For WM_USER + 5 it answers WParam + 1 (41 gives 42) and
    // returns without calling the base, so neither the map nor DefaultHandler sees that message.
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_USER + 5) {
            Seen.push_back(Message.Msg);
            Message.Result = static_cast<LRESULT>(Message.WParam) + 1;
            return;
        }
        TForm::WndProc(Message);
    }
    // Only messages without a handler get here.
    void DefaultHandler(TMessage& Message) override {
        // Only the WM_USER..WM_USER + 19 range is recorded, so the window system's own traffic
        // falling through does not enter Fallen. The base call keeps default processing for
        // everything.
        if (Message.Msg >= WM_USER && Message.Msg < WM_USER + 20)
            Fallen.push_back(Message.Msg);
        TForm::DefaultHandler(Message);
    }

private:
    void WMSwitchDesk1(TMessage& Message) {
        Seen.push_back(Message.Msg);
        // Becomes SendMessageA's return value, 77 in the test.
        Message.Result = 77;
    }
    void WMShowBand(TMessage& Message) { Seen.push_back(Message.Msg); }
};

// Traced: WM_USER + 1 reaches the map handler and returns 77. WM_USER + 5 is answered by WndProc
// with 42. WM_USER + 2 has no handler, so it lands in Fallen and returns 0. The two posted
// messages are handled only as the queue is pumped, which is why PumpUntil waits for three Seen
// and two Fallen.
TEST_F(FormTest, MessageMapReachesHandlersAndFallsThrough) {
    TMapForm* form = nullptr;
    Application->CreateForm(form);
    HWND h = form->Handle();
    EXPECT_EQ(SendMessageA(h, WM_USER + 1, 0, 0), 77);
    EXPECT_EQ(SendMessageA(h, WM_USER + 5, 41, 0), 42);
    EXPECT_EQ(SendMessageA(h, WM_USER + 2, 0, 0), 0);
    PostMessageA(h, WM_USER + 13, 0, 0);
    PostMessageA(h, WM_USER + 3, 0, 0);
    PumpUntil([&] { return form->Seen.size() == 3 && form->Fallen.size() == 2; });
    EXPECT_EQ(form->Seen, (std::vector<UINT>{WM_USER + 1, WM_USER + 5, WM_USER + 13}));
    EXPECT_EQ(form->Fallen, (std::vector<UINT>{WM_USER + 2, WM_USER + 3}));
}

// Notifications that carry object pointers never come from outside.
TEST_F(FormTest, PrivateNotificationsFromTheWindowSystemAreDropped) {
    TMapForm* form = nullptr;
    Application->CreateForm(form);
    int hintShows = 0;
    // Wraps the form's WindowProc to count CM_HINTSHOW and CM_MOUSEENTER that get past the
    // window-procedure entry, forwarding everything to the saved procedure.
    struct THook {
        int* Count;
        TWndMethod Saved;
        void Proc(TMessage& m) {
            if (m.Msg == CM_HINTSHOW || m.Msg == CM_MOUSEENTER)
                ++*Count;
            Saved(m);
        }
    } hook{&hintShows, form->WindowProc};
    // The hook lives on this stack frame, so the saved WindowProc is put back at the end of the
    // test before the hook goes out of scope.
    form->WindowProc = TWndMethod(&hook, &THook::Proc);
    HWND h = form->Handle();
    // A pointer of the sender's choosing: must never be dereferenced.
    PostMessageA(h, CM_HINTSHOW, 0, 0x12345678);
    SendMessageA(h, CM_MOUSEENTER, 0, 0x1234);
    // Gives the posted CM_HINTSHOW time to be dispatched before the count is checked. A count of 0
    // shows both messages from the window system were dropped before WindowProc.
    PumpFor(50);
    EXPECT_EQ(hintShows, 0);
    // Perform calls WindowProc directly with the form's own pointer as LPARAM, so this internal
    // notification is counted.
    form->Perform(CM_MOUSEENTER, 0, reinterpret_cast<LPARAM>(form));
    EXPECT_EQ(hintShows, 1);
    form->WindowProc = hook.Saved;
}

// Plain captioned form used as a secondary or modal window.
class TDialog : public TForm {
    FW_CLASS(TDialog, TForm)
public:
    explicit TDialog(TComponent* AOwner) : TForm(AOwner) { SetCaption("Dialog"); }
};

// The band-help flow: a modal dialog from OnCreate, before Run.
class TModalHost : public TForm {
    FW_CLASS(TModalHost, TForm)
public:
    explicit TModalHost(TComponent* AOwner) : TForm(AOwner) {
        // OnCreate opens the dialog modally, and the WM_USER + 2 handler ends that modal loop.
        // Without it, CreateForm would never return.
        OnCreate = TNotifyEvent(this, &TModalHost::FormCreate);
        SetMessageHandler(WM_USER + 2, TMessageHandler(this, &TModalHost::Posted));
    }
    TDialog* Dialog = nullptr;
    TModalResult Result = -1;
    bool HostEnabledInside = true;
    bool PostedInside = false;

private:
    // The dialog is owned by the host and made with new, not through CreateForm, so
    // CompleteConstruction is called explicitly. The message is posted before ShowModal, so only
    // ShowModal's own loop can dispatch it; that shows a modal loop pumps posted messages before
    // Application->Run.
    void FormCreate(TObject*) {
        Dialog = new TDialog(this);
        CompleteConstruction(Dialog);
        PostMessageA(Handle(), WM_USER + 2, 0, 0);
        Result = Dialog->ShowModal();
    }
    // Samples state from inside the modal loop: the dialog carries fsModal and the host is
    // disabled. SetModalResult(mrOk) then ends the loop, so ShowModal returns mrOk.
    void Posted(TMessage&) {
        PostedInside = Dialog->FormState.Contains(fsModal);
        HostEnabledInside = IsWindowEnabled(Handle()) != FALSE;
        Dialog->SetModalResult(mrOk);
    }
};

TEST_F(FormTest, ShowModalBeforeRunDisablesOthersAndDispatchesPostedMessages) {
    TModalHost* host = nullptr;
    Application->CreateForm(host);
    // When CreateForm returns, the whole modal round has finished. Afterwards the host is enabled
    // again, the dialog hidden and ModalForm cleared.
    EXPECT_TRUE(host->PostedInside);
    EXPECT_FALSE(host->HostEnabledInside);
    EXPECT_EQ(host->Result, mrOk);
    EXPECT_TRUE(IsWindowEnabled(host->Handle()));
    EXPECT_FALSE(IsWindowVisible(host->Dialog->Handle()));
    EXPECT_EQ(Application->ModalForm(), nullptr);
}

TEST_F(FormTest, CloseBoxEndsModalWithCancelAndQuitIsPostedAgain) {
    TDialog* dialog = nullptr;
    Application->CreateForm(dialog);
    // WM_CLOSE is queued before ShowModal, so the modal loop processes it, and the close box ends
    // the loop with mrCancel.
    PostMessageA(dialog->Handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    // With WM_QUIT queued, ShowModal ends with mrCancel and posts the quit message again.
    // PeekMessage then finds WM_QUIT still waiting for the outer loop.
    PostQuitMessage(3);
    EXPECT_EQ(dialog->ShowModal(), mrCancel);
    MSG msg;
    EXPECT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
}

TEST_F(FormTest, ActivatingTheApplicationWindowBringsTheFormForward) {
    Application->CreateForm(TForm1::Self);
    TForm1* form = TForm1::Self;
    form->Show();
    PumpFor(50);
    // Ten rounds, each allowed 500 ms. Every round the hidden application window is made
    // foreground and must hand the foreground to the form.
    for (int i = 0; i < 10; ++i) {
        SetForegroundWindow(Application->Handle());
        PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }, 500);
        EXPECT_EQ(GetForegroundWindow(), form->Handle()) << i;
    }
    EXPECT_EQ(Application->ActivationTarget(), form);
    EXPECT_EQ(Screen->ActiveForm(), form);
}

// Bringing the application forward goes straight to its form: a form already in front stays
// active throughout, and one behind another window is activated once, never handed on through the
// hidden application window (which would leave the foreground settling after it first looks done).
TEST_F(FormTest, BringingTheApplicationForwardActivatesTheFormOnce) {
    Application->CreateForm(TForm1::Self);
    TForm1* form = TForm1::Self;
    // The unary plus turns each captureless lambda into a plain function pointer for the event.
    // Both log into gLog, so any activation change shows up in the log.
    form->OnActivate = +[](TObject*) { gLog.push_back("activate"); };
    form->OnDeactivate = +[](TObject*) { gLog.push_back("deactivate"); };
    form->Show();
    ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == form->Handle(); }));
    PumpFor(50);

    gLog.clear();
    Application->BringToFront();
    PumpFor(100);
    EXPECT_EQ(GetForegroundWindow(), form->Handle());
    // An empty log means no deactivate/activate pair: the form that was already in front never
    // lost activation.
    EXPECT_EQ(gLog, std::vector<std::string>{}) << "in front already";

    HWND other = CreateWindowExA(0, "STATIC", "other", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(other, nullptr);
    // SetForegroundWindow is repeated inside the wait until the STATIC popup actually holds the
    // foreground.
    ASSERT_TRUE(PumpUntil([&] {
        SetForegroundWindow(other);
        return GetForegroundWindow() == other;
    }));
    PumpFor(50);
    gLog.clear();
    Application->BringToFront();
    PumpFor(100);
    EXPECT_EQ(GetForegroundWindow(), form->Handle());
    // Exactly one "activate" and no "deactivate": the form is activated directly, not first
    // through the application window.
    EXPECT_EQ(gLog, std::vector<std::string>{"activate"}) << "behind another window";
    DestroyWindow(other);
}

// Run: an exception in a click handler reaches the application's handler
// and the loop goes on; closing the main form ends it and frees the forms.
class TClickForm : public TForm {
    FW_CLASS(TClickForm, TForm)
public:
    explicit TClickForm(TComponent* AOwner) : TForm(AOwner) {
        // Clicking throws. WM_USER + 7 later closes the form, and OnDestroy records whether the
        // window still exists.
        OnClick = TNotifyEvent(this, &TClickForm::Clicked);
        SetMessageHandler(WM_USER + 7, TMessageHandler(this, &TClickForm::Later));
        OnDestroy = TNotifyEvent(this, &TClickForm::Destroyed);
    }
    // Points at the test's local vector; it must be set before any handler of this form runs.
    static std::vector<std::string>* Log;

private:
    void Clicked(TObject*) { throw Exception("boom"); }
    // Posted after the click messages, so it runs once the click's exception has gone to
    // OnException. Close on the main form ends Application->Run.
    void Later(TMessage&) {
        Log->push_back("later");
        Close();
    }
    void Destroyed(TObject*) {
        Log->push_back(IsWindow(Handle()) ? "destroy:window" : "destroy:gone");
    }
};
std::vector<std::string>* TClickForm::Log = nullptr;

// Collects the message of each framework Exception passed to OnException by rethrowing the
// exception_ptr and catching by type.
struct TExceptionSink {
    std::vector<std::string> Messages;
    void Handle(TObject*, const std::exception_ptr& e) {
        try {
            std::rethrow_exception(e);
        } catch (const Exception& ex) {
            Messages.push_back(ex.Message());
        }
    }
};

TEST_F(FormTest, ExceptionInClickHandlerGoesToTheHandlerAndRunGoesOn) {
    std::vector<std::string> log;
    TClickForm::Log = &log;
    TExceptionSink sink;
    Application->OnException = TExceptionEvent(&sink, &TExceptionSink::Handle);
    TClickForm* form = nullptr;
    Application->CreateForm(form);
    // The click messages are already queued, so they are dispatched by Run's loop in post order:
    // down, up, then WM_USER + 7.
    Application->ShowMainForm = true;
    HWND h = form->Handle();
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PostMessageA(h, WM_USER + 7, 0, 0);
    Application->Run();
    EXPECT_EQ(sink.Messages, std::vector<std::string>{"boom"});
    // "later" precedes the destroy entry. "destroy:window" shows OnDestroy ran before the window
    // was destroyed when Run ended and freed the forms.
    EXPECT_EQ(log, (std::vector<std::string>{"later", "destroy:window"}));
    EXPECT_FALSE(IsWindow(h));
    EXPECT_EQ(Application->MainForm(), nullptr);
}

// A handler that frees the form it belongs to, from the form's own click.
class TSelfFreeing : public TForm {
    FW_CLASS(TSelfFreeing, TForm)
public:
    explicit TSelfFreeing(TComponent* AOwner) : TForm(AOwner) {
        OnClick = TNotifyEvent(this, &TSelfFreeing::Clicked);
    }
    // Set in the destructor and polled by the test, because the form pointer cannot be used once
    // the click has freed it.
    static bool Freed;
    ~TSelfFreeing() override { Freed = true; }

private:
    // Frees the form from inside its own click dispatch. The message path must not touch the form
    // after the handler returns.
    void Clicked(TObject*) { Free(); }
};
bool TSelfFreeing::Freed = false;

TEST_F(FormTest, ClickHandlerMayFreeItsOwnForm) {
    TSelfFreeing* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    HWND h = form->Handle();
    PostMessageA(h, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(10, 10));
    PostMessageA(h, WM_LBUTTONUP, 0, MAKELPARAM(10, 10));
    PumpUntil([] { return TSelfFreeing::Freed; });
    EXPECT_TRUE(TSelfFreeing::Freed);
    EXPECT_FALSE(IsWindow(h));
}

TEST_F(FormTest, ConstraintsLimitTheTrackingSize) {
    TDialog* form = nullptr;
    Application->CreateForm(form);
    // The first two values act as minimum width and height: SetBounds asking for 100 x 100 is
    // raised to a width of 595, and WM_GETMINMAXINFO reports 595 x 460 as the smallest tracking
    // size.
    form->SetConstraints({595, 460, 0, 0});
    form->SetBounds(10, 10, 100, 100);
    EXPECT_EQ(form->Width(), 595);
    MINMAXINFO info{};
    SendMessageA(form->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 595);
    EXPECT_EQ(info.ptMinTrackSize.y, 460);
}

TEST_F(FormTest, ParentedFormIsAChildOfTheForeignWindow) {
    TDialog* host = nullptr;
    Application->CreateForm(host);
    HWND foreign = host->Handle();
    // The band form's window is made as a child of a window the framework receives only as a
    // handle. With bsNone, its style carries WS_CHILD and its parent is that handle.
    TDialog* band = TWinControl::CreateParented<TDialog>(foreign);
    band->SetBorderStyle(bsNone);
    HWND h = band->Handle();
    EXPECT_NE(GetWindowLongA(h, GWL_STYLE) & WS_CHILD, 0);
    EXPECT_EQ(GetParent(h), foreign);
    band->Free();
}

TEST_F(FormTest, ClientSizeAndScreenCenter) {
    TDialog* form = nullptr;
    Application->CreateForm(form);
    form->SetBorderStyle(bsDialog);
    // Client sizes are set after bsDialog, so the outer window is enlarged by the dialog frame and
    // the client area stays exactly 556 x 262.
    form->SetClientWidth(556);
    form->SetClientHeight(262);
    form->Position = poScreenCenter;
    form->Show();
    EXPECT_EQ(form->ClientWidth(), 556);
    EXPECT_EQ(form->ClientHeight(), 262);
    RECT r{};
    GetWindowRect(form->Handle(), &r);
    // Only the horizontal centre is checked, with 2 pixels of slack for odd sizes and the integer
    // halving.
    EXPECT_NEAR((r.left + r.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2);
}

// A form that starts hidden and puts its pictures off until it is first shown: the hook sees
// the form's own window and none of its controls' yet.
class TLateForm : public TForm {
    FW_CLASS(TLateForm, TForm)
public:
    explicit TLateForm(TComponent* AOwner) : TForm(AOwner) {
        // Tells the form not to create its controls' windows until the first show. The child made
        // next must therefore still have no handle when BeforeFirstShow runs.
        ControlWindowsWaitUntilShown = true;
        child_ = new TWinControl(this);
        child_->SetBounds(10, 10, 50, 20);
        child_->SetParent(this);
    }
    int Calls = 0;
    bool FormWindowThen = false;
    // Starts true, so a false value proves the hook ran and saw no child window.
    bool ChildWindowThen = true;

protected:
    // Counts calls and samples both handles before TForm::BeforeFirstShow runs, recording exactly
    // what existed when the hook was entered.
    void BeforeFirstShow() override {
        ++Calls;
        FormWindowThen = HandleAllocated();
        ChildWindowThen = child_->HandleAllocated();
        TForm::BeforeFirstShow();
    }

private:
    TWinControl* child_ = nullptr;
};

TEST_F(FormTest, BeforeFirstShowRunsOnceBeforeTheWaitingWindowsHoweverTheFormIsShown) {
    struct Case {
        const char* way;
        void (*show)(TLateForm*);
    };
    const Case cases[] = {
        {"Visible", [](TLateForm* f) { f->SetVisible(true); }},
        {"ShowWindow from another caller",
         [](TLateForm* f) { ShowWindow(f->Handle(), SW_SHOWNA); }},
        {"a position change that shows it",
         [](TLateForm* f) {
             SetWindowPos(f->Handle(), nullptr, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        auto* form = new TLateForm(Application);
        // Creates the form's window while hidden. The pump shows that creating a window without
        // showing it never triggers the hook.
        form->HandleNeeded();
        PumpFor(50);
        EXPECT_EQ(form->Calls, 0) << "a form that stays hidden never pays for its first show";
        c.show(form);
        EXPECT_TRUE(IsWindowVisible(form->Handle()));
        EXPECT_EQ(form->Calls, 1);
        EXPECT_TRUE(form->FormWindowThen);
        EXPECT_FALSE(form->ChildWindowThen) << "the hook comes before the controls' windows";
        // Hiding and showing again by every route must leave the count at 1: the hook runs on the
        // first show only.
        form->SetVisible(false);
        form->SetVisible(true);
        ShowWindow(form->Handle(), SW_SHOWNA);
        EXPECT_EQ(form->Calls, 1) << "only the first show";
        // Each case frees its form, so the next way of showing starts on a fresh form whose hook
        // has not run.
        form->Free();
    }
}

TEST_F(FormTest, EndSessionHookRuns) {
    int calls = 0;
    struct TSink {
        int* Calls;
        void Fire(TObject*) { ++*Calls; }
    } sink{&calls};
    Application->OnEndSession = TNotifyEvent(&sink, &TSink::Fire);
    // WM_QUERYENDSESSION answers TRUE. OnEndSession fires only for WM_ENDSESSION with wParam TRUE,
    // so the FALSE message leaves the count at 0.
    EXPECT_EQ(SendMessageA(Application->Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    SendMessageA(Application->Handle(), WM_ENDSESSION, FALSE, 0);
    EXPECT_EQ(calls, 0);
    SendMessageA(Application->Handle(), WM_ENDSESSION, TRUE, 0);
    EXPECT_EQ(calls, 1);
}

} // namespace
