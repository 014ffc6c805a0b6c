// The floor the start-up benchmark holds Quorvane.exe against: a bare program, built with the same
// toolchain and flags and linked as statically, that does what any program must at a start like
// Quorvane's and nothing more: it reads the settings key, makes a hidden top-level window,
// registers five global hot keys, puts an icon in the notification area and waits in its message
// loop. WM_CLOSE ends it, taking the keys and the icon away.
#include <windows.h>
// After windows.h.
#include <shellapi.h>

namespace {

constexpr UINT kTrayMessage = WM_APP + 1;
constexpr char kClass[] = "TQuorvaneFloor";

NOTIFYICONDATAA gIcon{};

LRESULT CALLBACK FloorProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_DESTROY:
        for (int id = 1; id <= 5; ++id)
            UnregisterHotKey(window, id);
        Shell_NotifyIconA(NIM_DELETE, &gIcon);
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(window, msg, wp, lp);
    }
}

// Every value of the program's settings key, read as the program reads its settings.
void ReadSettings() {
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Quorvane", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return;
    char name[256];
    BYTE data[1024];
    for (DWORD i = 0;; ++i) {
        DWORD nameSize = sizeof name, dataSize = sizeof data, type = 0;
        if (RegEnumValueA(key, i, name, &nameSize, nullptr, &type, data, &dataSize) !=
            ERROR_SUCCESS)
            break;
    }
    RegCloseKey(key);
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
    ReadSettings();
    WNDCLASSA wc{};
    wc.lpfnWndProc = FloorProc;
    wc.hInstance = instance;
    wc.lpszClassName = kClass;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    if (RegisterClassA(&wc) == 0)
        return 1;
    HWND window = CreateWindowExA(0, kClass, "Quorvane floor", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT,
                                  CW_USEDEFAULT, 595, 460, nullptr, nullptr, instance, nullptr);
    if (window == nullptr)
        return 1;
    // The program's keys: the four desktops and the show/hide key.
    for (int id = 1; id <= 4; ++id)
        RegisterHotKey(window, id, MOD_ALT, '0' + id);
    RegisterHotKey(window, 5, MOD_CONTROL | MOD_SHIFT, 'Q');
    gIcon.cbSize = sizeof gIcon;
    gIcon.hWnd = window;
    gIcon.uID = 1;
    gIcon.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    gIcon.uCallbackMessage = kTrayMessage;
    gIcon.hIcon = wc.hIcon;
    lstrcpynA(gIcon.szTip, "Desktop 1", sizeof gIcon.szTip);
    Shell_NotifyIconA(NIM_ADD, &gIcon);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
