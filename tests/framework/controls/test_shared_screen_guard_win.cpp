// The guard of the tests that share the screen (this test is one: not GLOBAL). Each case does what
// such a test must not do, in a way the configure step's look at a test's own files does not see
// (through a shared helper, a screen DC taken as for a memory DC, a window shown without
// activation or from another thread, the farm and the key sender asked directly), and expects
// the guard to fail it with a message that names what it did, and to have done nothing of it.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/fixtures/WinFarmClient_win.h"
#include "tests/framework/controls/ControlsTestSupport_win.h"

namespace {

// The failures `action` reports, from any thread, kept from the test's own result.
std::vector<std::string> FailuresOf(const std::function<void()>& action) {
    ::testing::TestPartResultArray results;
    {
        ::testing::ScopedFakeTestPartResultReporter reporter(
            ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ALL_THREADS, &results);
        action();
    }
    std::vector<std::string> messages;
    for (int i = 0; i < results.size(); ++i)
        messages.push_back(results.GetTestPartResult(i).message());
    return messages;
}

testing::AssertionResult Named(const std::vector<std::string>& failures, const std::string& what) {
    for (const std::string& f : failures)
        if (f.find("a test that is not GLOBAL " + what) != std::string::npos &&
            f.find("make the test GLOBAL") != std::string::npos)
            return testing::AssertionSuccess();
    auto result = testing::AssertionFailure() << "no failure names \"" << what << "\"; failures:";
    for (const std::string& f : failures)
        result << "\n  " << f;
    return result;
}

LRESULT CALLBACK PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    return DefWindowProcA(h, m, w, l);
}

const char* PlainClass() {
    static const char* name = [] {
        WNDCLASSA wc{};
        wc.lpfnWndProc = PlainProc;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = "GuardProbeWindow";
        RegisterClassA(&wc);
        return "GuardProbeWindow";
    }();
    return name;
}

HWND MakeHidden(DWORD style = WS_OVERLAPPEDWINDOW, HWND parent = nullptr) {
    return CreateWindowExA(0, PlainClass(), "probe", style, 50, 50, 200, 120, parent, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
}

class SharedScreenGuardTest : public ControlsTest {};

TEST_F(SharedScreenGuardTest, ASharedHelperThatSendsKeysFailsTheTestAndSendsNothing) {
    // The helper presses the frame's keys through the input queue; none may reach the form.
    const auto failures = FailuresOf([&] { ExpectFrameKeysReachTheForm(form); });
    EXPECT_TRUE(Named(failures, "sends real input"));
}

TEST(SharedScreenGuard, TheKeySenderSendsNothingForTheTest) {
    EXPECT_EQ(winfarm::RunSendKeys("Alt+2", 10000), 3u);
}

TEST(SharedScreenGuard, ReadingTheScreenFailsTheTestAndReadsNothing) {
    HDC screen = GetDC(nullptr);
    ASSERT_NE(screen, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 8, 8);
    HGDIOBJ old = SelectObject(memory, bitmap);
    HWND window = MakeHidden();
    // Taken through a pointer, which the configure step's look at the file does not see.
    const auto windowDcOf = &::GetDC;
    HDC windowDc = windowDcOf(window);

    COLORREF pixel = 0;
    EXPECT_TRUE(Named(FailuresOf([&] { pixel = GetPixel(screen, 0, 0); }), "reads a pixel"));
    EXPECT_EQ(pixel, CLR_INVALID);
    EXPECT_TRUE(Named(FailuresOf([&] { GetPixel(windowDc, 1, 1); }), "reads a pixel"));
    BOOL copied = TRUE;
    EXPECT_TRUE(
        Named(FailuresOf([&] { copied = BitBlt(memory, 0, 0, 8, 8, screen, 0, 0, SRCCOPY); }),
              "copies pixels from the screen"));
    EXPECT_FALSE(copied);
    EXPECT_TRUE(
        Named(FailuresOf([&] { StretchBlt(memory, 0, 0, 8, 8, windowDc, 0, 0, 4, 4, SRCCOPY); }),
              "copies pixels from the screen"));

    // Its own memory pixels are the test's: read, written and copied without a word.
    EXPECT_TRUE(FailuresOf([&] {
                    SetPixel(memory, 2, 2, RGB(10, 20, 30));
                    EXPECT_EQ(GetPixel(memory, 2, 2), RGB(10, 20, 30));
                    HDC other = CreateCompatibleDC(memory);
                    HBITMAP second = CreateCompatibleBitmap(screen, 8, 8);
                    HGDIOBJ was = SelectObject(other, second);
                    EXPECT_TRUE(BitBlt(other, 0, 0, 8, 8, memory, 0, 0, SRCCOPY));
                    EXPECT_EQ(GetPixel(other, 2, 2), RGB(10, 20, 30));
                    SelectObject(other, was);
                    DeleteObject(second);
                    DeleteDC(other);
                }).empty());

    ReleaseDC(window, windowDc);
    DestroyWindow(window);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(SharedScreenGuard, ShowingAWindowWithoutActivationFailsTheTestAndLeavesItHidden) {
    struct Case {
        const char* name;
        std::function<HWND()> show;
    };
    // A hidden window, then shown by `show`.
    const auto shownBy = [](std::function<void(HWND)> show) {
        return [show] {
            HWND h = MakeHidden();
            show(h);
            return h;
        };
    };
    const Case cases[] = {
        {"ShowWindow SW_SHOWNA", shownBy([](HWND h) { ShowWindow(h, SW_SHOWNA); })},
        {"ShowWindow SW_SHOWNOACTIVATE", shownBy([](HWND h) { ShowWindow(h, SW_SHOWNOACTIVATE); })},
        {"ShowWindowAsync SW_SHOWNA", shownBy([](HWND h) { ShowWindowAsync(h, SW_SHOWNA); })},
        {"SetWindowPos SWP_SHOWWINDOW", shownBy([](HWND h) {
             SetWindowPos(h, HWND_BOTTOM, 0, 0, 0, 0,
                          SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
         })},
        {"CreateWindowEx WS_VISIBLE", [] { return MakeHidden(WS_OVERLAPPEDWINDOW | WS_VISIBLE); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND window = nullptr;
        const auto failures = FailuresOf([&] { window = c.show(); });
        EXPECT_TRUE(
            Named(failures, c.name[0] == 'C' ? "creates a visible window" : "shows a window"));
        ASSERT_NE(window, nullptr);
        PumpFor(20);
        EXPECT_FALSE(IsWindowVisible(window));
        DestroyWindow(window);
    }
}

TEST(SharedScreenGuard, AWindowShownFromAnotherThreadFailsTheTest) {
    bool visible = true;
    const auto failures = FailuresOf([&] {
        std::thread other([&] {
            HWND h = MakeHidden();
            ShowWindow(h, SW_SHOWNOACTIVATE);
            visible = IsWindowVisible(h) != FALSE;
            DestroyWindow(h);
        });
        other.join();
    });
    EXPECT_TRUE(Named(failures, "shows a window"));
    EXPECT_FALSE(visible);
}

TEST(SharedScreenGuard, ChildWindowsAndHidingAreTheTestsOwn) {
    HWND top = MakeHidden();
    EXPECT_TRUE(FailuresOf([&] {
                    HWND child = MakeHidden(WS_CHILD, top);
                    ShowWindow(child, SW_SHOW);
                    EXPECT_TRUE(GetWindowLongA(child, GWL_STYLE) & WS_VISIBLE);
                    ShowWindow(top, SW_HIDE);
                    SetWindowPos(top, nullptr, 10, 10, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
                }).empty());
    EXPECT_FALSE(IsWindowVisible(top));
    DestroyWindow(top);
}

TEST(SharedScreenGuard, TheFarmShowsNoWindowForTheTest) {
    winfarm::Farm farm;
    try {
        farm.Spawn("shown");
        ADD_FAILURE() << "the farm spawned shown windows";
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("is not GLOBAL"), std::string::npos) << e.what();
    }
    winfarm::SpawnOptions hidden;
    hidden.hidden = true;
    const winfarm::Child child = farm.Spawn("quiet", hidden);
    ASSERT_FALSE(child.windows.empty());
    EXPECT_FALSE(IsWindowVisible(child.windows[0].handle));
}

} // namespace
