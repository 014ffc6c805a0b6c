// Starts Quorvane.exe several times (no band, no help dialog) and measures the time from process
// creation until it waits idle in its message loop, and its working set then. Prints
// "startup: ms=X working_set_kb=Y" with the medians of a start without a wallpaper; then the same
// start against its floor, a bare program that does what any program must at a start like ours
// (floor_win.cpp), the two started alternately:
// "startup: case=floor ms=... floor_ms=... ratio=... working_set_kb=... floor_kb=..."; then the
// start with a 6000 x 4000 JPEG as the user's own wallpaper (on all four desktops, none of which
// has chosen its own), alternately with the start without one:
// "startup: case=wallpaper_24mp ms=... base_ms=... ratio=... working_set_kb=... base_kb=...
// extra_kb=...".
#include <windows.h>
// After windows.h.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

void PutSetting(const char* name, const char* value) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, nullptr, 0, KEY_ALL_ACCESS,
                        nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                   static_cast<DWORD>(lstrlenA(value) + 1));
    RegCloseKey(key);
}

struct Manager {
    DWORD pid;
    const char* className;
    HWND found;
};

BOOL CALLBACK FindManager(HWND hwnd, LPARAM lp) {
    auto* m = reinterpret_cast<Manager*>(lp);
    DWORD pid = 0;
    GetWindowThreadProcessId(hwnd, &pid);
    char name[32] = {};
    GetClassNameA(hwnd, name, sizeof name);
    if (pid == m->pid && lstrcmpA(name, m->className) == 0) {
        m->found = hwnd;
        return FALSE;
    }
    return TRUE;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

struct Start {
    double ms = 0;
    double kb = 0;
};

void SetDesktopWallpaper(const char* file) {
    HKEY key = nullptr;
    if (RegCreateKeyExA(HKEY_CURRENT_USER, "Control Panel\\Desktop", 0, nullptr, 0,
                        KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    RegSetValueExA(key, "Wallpaper", 0, REG_SZ, reinterpret_cast<const BYTE*>(file),
                   static_cast<DWORD>(lstrlenA(file) + 1));
    RegDeleteValueA(key, "OriginalWallpaper");
    RegCloseKey(key);
}

std::string DesktopWallpaper() {
    char buffer[MAX_PATH * 2] = {};
    DWORD size = sizeof buffer - 1;
    if (RegGetValueA(HKEY_CURRENT_USER, "Control Panel\\Desktop", "Wallpaper", RRF_RT_REG_SZ,
                     nullptr, buffer, &size) != ERROR_SUCCESS)
        return std::string();
    return buffer;
}

struct Program {
    const char* exe;
    const char* windowClass;  // its hidden top-level window, found once it exists
};
constexpr Program kQuorvane{QUORVANE_EXE, "TForm1"};
constexpr Program kFloor{QUORVANE_FLOOR_EXE, "TQuorvaneFloor"};

// One start to the idle loop; false when the program cannot be started.
bool StartOnce(const Program& program, LARGE_INTEGER frequency, Start& out) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    std::string command = std::string("\"") + program.exe + "\"";
    LARGE_INTEGER start, idle;
    QueryPerformanceCounter(&start);
    if (!CreateProcessA(program.exe, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi)) {
        std::fprintf(stderr, "startup: cannot start %s\n", program.exe);
        return false;
    }
    Manager m{pi.dwProcessId, program.windowClass, nullptr};
    for (int i = 0; i < 3000 && m.found == nullptr; ++i) {
        EnumWindows(FindManager, reinterpret_cast<LPARAM>(&m));
        if (m.found == nullptr)
            Sleep(1);
    }
    WaitForInputIdle(pi.hProcess, 15000);
    QueryPerformanceCounter(&idle);
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    GetProcessMemoryInfo(pi.hProcess, &counters, sizeof counters);
    out.ms = 1000.0 * static_cast<double>(idle.QuadPart - start.QuadPart) /
             static_cast<double>(frequency.QuadPart);
    out.kb = static_cast<double>(counters.WorkingSetSize) / 1024.0;
    if (m.found != nullptr)
        PostMessageA(m.found, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    return true;
}

// Starts a and b alternately, ten rounds after one that warms the caches; the medians of each.
struct Pair {
    Start a, b;
};
bool Alternate(const Program& a, const Program& b, LARGE_INTEGER frequency, Pair& out,
               void (*before)(bool forA) = nullptr) {
    std::vector<double> ams, akb, bms, bkb;
    for (int round = 0; round < 11; ++round) {
        for (bool first : {round % 2 == 0, round % 2 != 0}) {
            if (before != nullptr)
                before(first);
            Start s;
            if (!StartOnce(first ? a : b, frequency, s))
                return false;
            if (round == 0)
                continue;
            (first ? ams : bms).push_back(s.ms);
            (first ? akb : bkb).push_back(s.kb);
        }
    }
    out.a = {Median(ams), Median(akb)};
    out.b = {Median(bms), Median(bkb)};
    return true;
}

}  // namespace

int main() {
    PutSetting("ShowDeskbandHelp", "FALSE");
    PutSetting("TBHandle", "0");
    const std::string usersOwn = DesktopWallpaper();
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);

    SetDesktopWallpaper("");
    Pair floor;
    if (!Alternate(kQuorvane, kFloor, frequency, floor))
        return 1;
    std::printf("startup: ms=%.1f working_set_kb=%.0f\n", floor.a.ms, floor.a.kb);
    std::printf("startup: case=floor ms=%.1f floor_ms=%.1f ratio=%.3f working_set_kb=%.0f "
                "floor_kb=%.0f\n",
                floor.a.ms, floor.b.ms, floor.b.ms > 0 ? floor.a.ms / floor.b.ms : 0.0,
                floor.a.kb, floor.b.kb);
    std::fflush(stdout);

    Pair wall;
    const bool ok = Alternate(kQuorvane, kQuorvane, frequency, wall, [](bool withWallpaper) {
        SetDesktopWallpaper(withWallpaper ? QUORVANE_BENCH_JPEG : "");
    });
    SetDesktopWallpaper(usersOwn.c_str());
    if (!ok)
        return 1;
    std::printf("startup: case=wallpaper_24mp ms=%.1f base_ms=%.1f ratio=%.3f working_set_kb=%.0f "
                "base_kb=%.0f extra_kb=%.0f\n",
                wall.a.ms, wall.b.ms, wall.b.ms > 0 ? wall.a.ms / wall.b.ms : 0.0, wall.a.kb,
                wall.b.kb, wall.a.kb - wall.b.kb);
    return 0;
}
