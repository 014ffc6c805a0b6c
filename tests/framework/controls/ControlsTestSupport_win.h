#pragma once

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <vector>

#include "framework/gui/Form_win.h"
#include "tests/framework/gui/GuiTestSupport_win.h"

// A shown test form, freed at the end of the test.
class ControlsTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Application->Initialize();
        form = Create<TForm>(Application);
        form->SetBounds(100, 100, 420, 320);
        form->SetCaption("Controls");
    }
    void TearDown() override {
        Application->OnIdle = nullptr;
        if (form != nullptr)
            form->Free();
        GuiTest::TearDown();
    }
    void ShowForm() {
        form->Show();
        SetForegroundWindow(form->Handle());
        PumpFor(50);
    }
    // Runs the application's own loop, its idle step included (that step tracks the control
    // under the mouse), until Done answers true or the time runs out; an idle handler that asks
    // for more keeps HandleMessage from waiting for the next message.
    bool RunUntil(const std::function<bool()>& Done, DWORD TimeoutMs = 2000) {
        Application->OnIdle = TIdleEvent(this, &ControlsTest::KeepIdling);
        const DWORD start = GetTickCount();
        while (!Done() && GetTickCount() - start < TimeoutMs) {
            Application->HandleMessage();
            Sleep(1);
        }
        return Done();
    }
    void RunFor(DWORD Ms) {
        RunUntil([] { return false; }, Ms);
    }
    TForm* form = nullptr;

private:
    void KeepIdling(TObject*, bool& Done) { Done = false; }
};

// A form's system commands, recorded and kept from running (no menu loop, no close) while it is
// installed.
struct SysCommandLog : TObject {
    explicit SysCommandLog(TForm* Form) : form(Form), previous(Form->WindowProc) {
        Form->WindowProc = TWndMethod(this, &SysCommandLog::Proc);
    }
    ~SysCommandLog() override { form->WindowProc = previous; }
    void Proc(TMessage& Message) {
        if (Message.Msg == WM_SYSCOMMAND) {
            commands.push_back(Message.WParam & 0xFFF0);
            Message.Result = 0;
            return;
        }
        previous(Message);
    }
    TForm* form;
    TWndMethod previous;
    std::vector<WPARAM> commands;
};

// Presses the keys in order and releases them in reverse through the input queue.
inline void PressChord(const std::vector<WORD>& Keys) {
    std::vector<INPUT> in;
    for (WORD k : Keys) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = k;
        in.push_back(i);
    }
    for (auto k = Keys.rbegin(); k != Keys.rend(); ++k) {
        INPUT i{};
        i.type = INPUT_KEYBOARD;
        i.ki.wVk = *k;
        i.ki.dwFlags = KEYEVENTF_KEYUP;
        in.push_back(i);
    }
    SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
}

// The system keys that belong to a window's frame, and the command each gives it.
struct FrameKey {
    const char* name;
    std::vector<WORD> keys;
    WPARAM command;
};
inline const std::vector<FrameKey>& FrameKeys() {
    static const std::vector<FrameKey> keys{{"F10", {VK_F10}, SC_KEYMENU},
                                            {"Alt+F4", {VK_MENU, VK_F4}, SC_CLOSE},
                                            {"Alt+Space", {VK_MENU, VK_SPACE}, SC_KEYMENU}};
    return keys;
}

// Presses each of the frame's system keys with the focus where it is, and expects each to reach
// Form as its system command, once.
inline void ExpectFrameKeysReachTheForm(TForm* Form) {
    SysCommandLog log(Form);
    for (const FrameKey& c : FrameKeys()) {
        SCOPED_TRACE(c.name);
        log.commands.clear();
        PressChord(c.keys);
        EXPECT_TRUE(PumpUntil([&] { return !log.commands.empty(); }));
        PumpFor(100);
        EXPECT_EQ(log.commands, std::vector<WPARAM>{c.command});
    }
}

// Runs Fn from a thread timer after Ms milliseconds, also inside modal
// loops (menus), once.
inline std::function<void()>& TimerAction() {
    static std::function<void()> action;
    return action;
}

// A timer procedure has the system's calling convention (stdcall on
// 32-bit), which a lambda cannot take.
inline void CALLBACK RunLaterTimer(HWND, UINT, UINT_PTR id, DWORD) {
    KillTimer(nullptr, id);
    auto fn = std::move(TimerAction());
    TimerAction() = nullptr;
    if (fn)
        fn();
}

inline void RunLater(UINT Ms, std::function<void()> Fn) {
    TimerAction() = std::move(Fn);
    SetTimer(nullptr, 0, Ms, &RunLaterTimer);
}

// The pixels (0x00BBGGRR, row by row) that Draw leaves in a w x h screen-compatible bitmap first
// filled with the stock brush Background.
inline std::vector<COLORREF> DrawnPixels(const std::function<void(HDC)>& Draw, int W, int H,
                                         int Background = WHITE_BRUSH) {
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, W, H);
    HGDIOBJ old = SelectObject(dc, bmp);
    RECT all{0, 0, W, H};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(Background)));
    Draw(dc);
    std::vector<COLORREF> out;
    out.reserve(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            out.push_back(GetPixel(dc, x, y));
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return out;
}
