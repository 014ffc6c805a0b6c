/*
 * Wraps Win32 window calls behind the window system's handles: it lists top-level windows, answers
 * questions about a window's state, title, parent, owner, creator process and small icon, and
 * shows or hides windows. Handles pass through ToHwnd and FromHwnd. Most methods answer a zero
 * handle themselves without asking the system. Failures come back as false, zero, empty or
 * nullopt, except an allocation failure while collecting windows, which is thrown.
 */
#include "desktops/Win32WindowSystem_win.h"

#include <algorithm>
#include <new>
#include <vector>

namespace {

// Shared with CollectTopLevel through the LPARAM: the list to append to, and whether an append
// threw.
struct TEnumState {
    std::vector<TWindowHandle>* windows;
    bool failed;
};

// No exception may leave the system's callback: a failed append ends the enumeration and is
// raised again once EnumWindows has returned.
BOOL CALLBACK CollectTopLevel(HWND window, LPARAM data) noexcept {
    auto* state = reinterpret_cast<TEnumState*>(data);
    try {
        state->windows->push_back(TWin32WindowSystem::FromHwnd(window));
        return TRUE;
    } catch (...) {
        state->failed = true;
        return FALSE;
    }
}

// Owns a process handle opened for a query.
class TProcessHandle {
public:
    // Takes ownership of the handle; a null handle is accepted and never closed.
    explicit TProcessHandle(HANDLE handle) : handle_(handle) {}
    ~TProcessHandle() {
        if (handle_ != nullptr) {
            CloseHandle(handle_);
        }
    }
    TProcessHandle(const TProcessHandle&) = delete;
    TProcessHandle& operator=(const TProcessHandle&) = delete;
    HANDLE Get() const { return handle_; }

private:
    HANDLE handle_;
};

} // namespace

std::vector<TWindowHandle> TWin32WindowSystem::TopLevelWindows() {
    std::vector<TWindowHandle> windows;
    windows.reserve(256);
    TEnumState state{&windows, false};
    // The return value of EnumWindows is not checked, because a callback returning FALSE also ends
    // it; a failed append is seen only through state.failed.
    EnumWindows(CollectTopLevel, reinterpret_cast<LPARAM>(&state));
    if (state.failed) {
        // The windows gathered before the failure are dropped with the vector.
        throw std::bad_alloc();
    }
    return windows;
}

bool TWin32WindowSystem::Exists(TWindowHandle window) {
    return window != 0 && IsWindow(ToHwnd(window)) != FALSE;
}

bool TWin32WindowSystem::IsVisible(TWindowHandle window) {
    return window != 0 && IsWindowVisible(ToHwnd(window)) != FALSE;
}

int TWin32WindowSystem::TitleLength(TWindowHandle window) {
    // A NULL handle gives a bogus length on some systems.
    return window == 0 ? 0 : GetWindowTextLengthA(ToHwnd(window));
}

TWindowHandle TWin32WindowSystem::Parent(TWindowHandle window) {
    return window == 0 ? 0 : FromHwnd(GetParent(ToHwnd(window)));
}

TWindowHandle TWin32WindowSystem::Owner(TWindowHandle window) {
    return window == 0 ? 0 : FromHwnd(GetWindow(ToHwnd(window), GW_OWNER));
}

TWindowCreator TWin32WindowSystem::CreatorOf(TWindowHandle window) {
    DWORD process = 0;
    // A thread id of 0 means the window could not be queried, so the process value is not used and
    // an empty creator is returned.
    const DWORD thread = window == 0 ? 0 : GetWindowThreadProcessId(ToHwnd(window), &process);
    if (thread == 0) {
        return {};
    }
    return {thread, process};
}

std::optional<std::uint64_t> TWin32WindowSystem::ProcessCreationTime(TProcessId process) {
    if (process == 0) {
        return std::nullopt;
    }
    // The handle is opened for queries only, and TProcessHandle closes it on every return path
    // below.
    TProcessHandle handle(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, process));
    if (handle.Get() == nullptr) {
        return std::nullopt;
    }
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(handle.Get(), &created, &exited, &kernel, &user)) {
        return std::nullopt;
    }
    // Joins the FILETIME halves into one count of 100-nanosecond intervals; for example, high 1
    // and low 5 give 4294967301.
    return (static_cast<std::uint64_t>(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

bool TWin32WindowSystem::IsHung(TWindowHandle window) {
    return window != 0 && IsHungAppWindow(ToHwnd(window)) != FALSE;
}

bool TWin32WindowSystem::Show(TWindowHandle window) {
    // ShowWindow returns the window's earlier visibility, so true here means the window was
    // visible before the call.
    return window != 0 && ShowWindow(ToHwnd(window), SW_SHOW) != FALSE;
}

bool TWin32WindowSystem::Hide(TWindowHandle window) {
    return window != 0 && ShowWindow(ToHwnd(window), SW_HIDE) != FALSE;
}

bool TWin32WindowSystem::ShowAsync(TWindowHandle window) {
    // ShowWindowAsync only posts the request, so true means the request was posted, not that the
    // window has changed.
    return window != 0 && ShowWindowAsync(ToHwnd(window), SW_SHOW) != FALSE;
}

bool TWin32WindowSystem::HideAsync(TWindowHandle window) {
    return window != 0 && ShowWindowAsync(ToHwnd(window), SW_HIDE) != FALSE;
}

TWindowHandle TWin32WindowSystem::Foreground() {
    return FromHwnd(GetForegroundWindow());
}

void TWin32WindowSystem::SetForeground(TWindowHandle window) {
    if (window != 0) {
        SetForegroundWindow(ToHwnd(window));
    }
}

TWindowHandle TWin32WindowSystem::ShellDesktopWindow() {
    // Looks the shell's desktop window up by class and title, which gives 0 where no such window
    // exists.
    return FromHwnd(FindWindowA("Progman", "Program Manager"));
}

HICON GetAppIcon(HWND window) noexcept {
    // A window that does not answer within this time gives no icon from that query, rather than
    // blocking the caller.
    constexpr UINT kIconTimeoutMs = 1000;
    if (window == nullptr)
        return nullptr;
    DWORD_PTR icon = 0;
    // The big icon is asked for only when the small query answered with none. A timeout skips it,
    // and the class's small icon is then the last resort.
    if (SendMessageTimeoutA(window, WM_GETICON, ICON_SMALL, 0, SMTO_NORMAL, kIconTimeoutMs,
                            &icon) == 0)
        icon = 0;
    else if (icon == 0 && SendMessageTimeoutA(window, WM_GETICON, ICON_BIG, 0, SMTO_NORMAL,
                                              kIconTimeoutMs, &icon) == 0)
        icon = 0;
    if (icon == 0)
        icon = static_cast<DWORD_PTR>(GetClassLongPtrA(window, GCLP_HICONSM));
    return reinterpret_cast<HICON>(icon);
}

std::string WindowTitle(HWND window) {
    if (window == nullptr)
        return {};
    // Most titles fit the first read, which then is the only question asked of the window; a
    // title that fills it is read again with a buffer sized from its length, and cut there if it
    // grew meanwhile.
    char first[256];
    int got = GetWindowTextA(window, first, static_cast<int>(sizeof first));
    if (got <= 0)
        return {};
    // A 254-character title returns here after one read. A 300-character title fills the buffer
    // with 255 characters, so its length is asked and it is read again into 301 bytes.
    if (got < static_cast<int>(sizeof first) - 1)
        return std::string(first, static_cast<std::size_t>(got));
    const int length = GetWindowTextLengthA(window);
    // When the length is no more than what was read (the title shrank, or is exactly 255 long),
    // the first read is kept.
    if (length <= got)
        return std::string(first, static_cast<std::size_t>(got));
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    got = GetWindowTextA(window, buffer.data(), static_cast<int>(buffer.size()));
    if (got <= 0)
        return {};
    return std::string(buffer.data(), static_cast<std::size_t>(std::min(got, length)));
}

std::string TWin32WindowSystem::Title(TWindowHandle window) {
    return WindowTitle(ToHwnd(window));
}

TIconHandle TWin32WindowSystem::SmallIcon(TWindowHandle window) {
    return reinterpret_cast<TIconHandle>(GetAppIcon(ToHwnd(window)));
}
