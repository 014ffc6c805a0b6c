// The help router through a stand-in viewer library that records its calls.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "components/helprouter/HelpRouter_win.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Form_win.h"
#include "framework/gui/Screen_win.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

namespace {

struct TViewerCall {
    std::string file;
    UINT command;
    DWORD_PTR data;
    UINT popupId;
    POINT at;
};

class HelpRouterTest : public GuiTest {
protected:
    // Routes the router's viewer library to the stub before LoadHtmlHelp, then resolves the stub's
    // three exports by name from the loaded module. The reset clears calls left by earlier tests,
    // so every test's Calls() starts from an empty record.
    void SetUp() override {
        GuiTest::SetUp();
        Application->Initialize();
        SetHtmlHelpLibraryName(STUB_HHCTRL);
        ASSERT_TRUE(LoadHtmlHelp());
        stub_ = GetModuleHandleA("stub_hhctrl.dll");
        ASSERT_NE(stub_, nullptr);
        reset_ = reinterpret_cast<void(WINAPI*)()>(
            reinterpret_cast<void*>(GetProcAddress(stub_, "StubReset")));
        count_ = reinterpret_cast<int(WINAPI*)()>(
            reinterpret_cast<void*>(GetProcAddress(stub_, "StubCallCount")));
        call_ = reinterpret_cast<void(WINAPI*)(int, char*, int, UINT*, DWORD_PTR*, UINT*, POINT*)>(
            reinterpret_cast<void*>(GetProcAddress(stub_, "StubCall")));
        reset_();
        form = Create<TForm>(Application);
    }
    // Clears the WinHelp hook as well, because one test replaces it with RecordWinHelp and the
    // hook is static on THelpRouter.
    void TearDown() override {
        form->Free();
        THelpRouter::SetWinHelp(nullptr);
        GuiTest::TearDown();
    }
    // Copies each call the stub recorded, file text through a 512-byte buffer, then resets the
    // stub, so a second Calls() only returns calls made after the first.
    std::vector<TViewerCall> Calls() {
        std::vector<TViewerCall> out;
        for (int i = 0; i < count_(); ++i) {
            char file[512] = {};
            TViewerCall c{};
            call_(i, file, sizeof(file), &c.command, &c.data, &c.popupId, &c.at);
            c.file = file;
            out.push_back(c);
        }
        reset_();
        return out;
    }
    // The executable's folder, everything before the last backslash or slash of its path:
    // "C:\bin\t.exe" gives "C:\bin".
    static std::string ProgramFolder() {
        char path[MAX_PATH] = {};
        GetModuleFileNameA(nullptr, path, MAX_PATH);
        std::string p = path;
        return p.substr(0, p.find_last_of("\\/"));
    }
    TForm* form = nullptr;
    HMODULE stub_ = nullptr;
    void(WINAPI* reset_)() = nullptr;
    int(WINAPI* count_)() = nullptr;
    void(WINAPI* call_)(int, char*, int, UINT*, DWORD_PTR*, UINT*, POINT*) = nullptr;
};

// Five requests, the contents call and four application help commands, must reach the viewer as
// five calls in the same order.
TEST_F(HelpRouterTest, EachRequestReachesTheViewerAsItShould) {
    auto* router = Create<THelpRouter>(form);
    router->HelpType = htHTMLhelp;
    router->Helpfile = "quorvane.chm";
    // Another current directory: the file is still the one beside the program.
    char temp[MAX_PATH] = {};
    GetTempPathA(MAX_PATH, temp);
    SetCurrentDirectoryA(temp);
    const std::string file = ProgramFolder() + "\\quorvane.chm";

    router->ShowHelpContents();
    Application->HelpCommand(help_commands::kTab, 1);
    Application->HelpCommand(help_commands::kContext, 42);
    // The position packs y in the high word and x in the low word: (200 << 16) | 100 gives x 100
    // and y 200, which the popup call carries.
    Application->HelpCommand(help_commands::kSetPopupPos, (200 << 16) | 100);
    Application->HelpCommand(help_commands::kContextPopup, 7);
    Application->HelpCommand(help_commands::kQuit, 0);
    const std::vector<TViewerCall> calls = Calls();
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[0].file, file);
    EXPECT_EQ(calls[0].command, help_commands::kDisplayToc);
    EXPECT_EQ(calls[1].command, help_commands::kDisplayIndex);
    EXPECT_EQ(calls[2].command, help_commands::kHelpContext);
    EXPECT_EQ(calls[2].data, 42u);
    EXPECT_EQ(calls[3].command, help_commands::kDisplayTextPopup);
    // A context popup is sent to the text topic file inside the compiled help file, not to the
    // file itself.
    EXPECT_EQ(calls[3].file, file + "::/CSHelp.txt");
    EXPECT_EQ(calls[3].popupId, 7u);
    EXPECT_EQ(calls[3].at.x, 100);
    EXPECT_EQ(calls[3].at.y, 200);
    EXPECT_EQ(calls[4].command, help_commands::kCloseAll);
    // The quit command closes every viewer window; the stub records it with "(none)" as its file.
    EXPECT_EQ(calls[4].file, "(none)");
    router->Free();
}

TEST_F(HelpRouterTest, OneRouterAtATimeAndTheHandlerGoesBack) {
    struct Before {
        int calls = 0;
        // Clears callHelp and returns true, so a router that asks this handler first must not go
        // on to the viewer.
        bool Help(std::uint16_t, std::intptr_t, bool& callHelp) {
            ++calls;
            callHelp = false;
            return true;
        }
    } before;
    // Without an earlier handler: none afterwards, not a freed router.
    auto* first = Create<THelpRouter>(form);
    EXPECT_EQ(THelpRouter::Instance(), first);
    // A second router is refused with an Exception while the first lives, and the first stays the
    // instance.
    EXPECT_THROW(Create<THelpRouter>(form), Exception);
    EXPECT_EQ(THelpRouter::Instance(), first);
    EXPECT_TRUE(Application->OnHelp);
    first->Free();
    EXPECT_FALSE(Application->OnHelp);
    EXPECT_EQ(THelpRouter::Instance(), nullptr);
    // After the free this command must find no handler at all, rather than a freed router.
    Application->HelpCommand(help_commands::kTab, 0);

    // With one: the router asks it first, and it is back afterwards.
    Application->OnHelp = THelpEvent(&before, &Before::Help);
    auto* second = Create<THelpRouter>(form);
    second->HelpType = htHTMLhelp;
    second->Helpfile = "x.chm";
    Application->HelpCommand(help_commands::kTab, 0);
    EXPECT_EQ(before.calls, 1);
    // Empty because the earlier handler cleared callHelp.
    EXPECT_TRUE(Calls().empty()) << "the earlier handler took it";
    second->Free();
    EXPECT_TRUE(Application->OnHelp == THelpEvent(&before, &Before::Help));
    Application->OnHelp = nullptr;
}

// Logs each classic help call as "file command data" in gWinHelp and reports success, so no real
// engine is started.
BOOL WINAPI RecordWinHelp(HWND, LPCSTR file, UINT command, ULONG_PTR data);
std::vector<std::string> gWinHelp;
BOOL WINAPI RecordWinHelp(HWND, LPCSTR file, UINT command, ULONG_PTR data) {
    gWinHelp.push_back(std::string(file) + " " + std::to_string(command) + " " +
                       std::to_string(data));
    return TRUE;
}

// In mixed mode a context popup goes to the classic engine, with the popup topics file placed in
// the folder of the form's help file, and other commands still go to the viewer.
TEST_F(HelpRouterTest, MixedModePopupsGoToTheClassicEngineAndTheFormsFileCounts) {
    THelpRouter::SetWinHelp(&RecordWinHelp);
    auto* router = Create<THelpRouter>(form);
    router->HelpType = htMixedMode;
    router->CHMPopupTopics = "popups.hlp";
    form->HelpFile = "C:\\help\\form.chm";
    form->Handle();
    Application->HelpFile = "C:\\help\\app.chm";
    gWinHelp.clear();
    Application->HelpCommand(help_commands::kContextPopup, 5);
    // "popups.hlp" has become "C:\help\popups.hlp", taken from the form's folder and not from the
    // application's file.
    EXPECT_EQ(gWinHelp, (std::vector<std::string>{"C:\\help\\popups.hlp 8 5"}));
    Application->HelpCommand(help_commands::kTab, 0);
    const std::vector<TViewerCall> calls = Calls();
    ASSERT_EQ(calls.size(), 1u);
    // The form's help file wins over the application's.
    EXPECT_EQ(calls[0].file, "C:\\help\\form.chm");
    router->Free();
    Application->HelpFile.clear();
}

// With no help file of its own the router takes the help form's: the active form's when it has
// one, else the application's; with no active form the owner must be a form, and one that is not
// is refused as an invalid cast, as the owner's use as the caller window is.
TEST_F(HelpRouterTest, TheHelpFileIsTheActiveFormsAndAnOwnerThatIsNoFormIsRefused) {
    // A plain component, not a form, so the case without an active form has no form to fall back
    // on.
    auto* owner = Create<TComponent>(nullptr);
    auto* router = Create<THelpRouter>(owner);
    Application->HelpFile = "C:\\help\\app.chm";
    form->HelpFile = "C:\\help\\active.chm";
    form->Handle();
    Screen->SetActiveForm(form);
    EXPECT_EQ(router->CurrentHelpFile(), "C:\\help\\active.chm");
    form->HelpFile.clear();
    EXPECT_EQ(router->CurrentHelpFile(), "C:\\help\\app.chm");
    Screen->SetActiveForm(nullptr);
    // No own file and no active form: the owner is cast to a form, and the cast fails.
    EXPECT_THROW(router->CurrentHelpFile(), EInvalidCast);
    router->Helpfile = "C:\\help\\own.chm";
    EXPECT_EQ(router->CurrentHelpFile(), "C:\\help\\own.chm");
    owner->Free();
    Application->HelpFile.clear();
}

} // namespace
