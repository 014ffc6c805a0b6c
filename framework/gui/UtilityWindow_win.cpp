/*
 * Makes zero-sized popup tool windows whose messages go to a TWndMethod delegate, which is copied
 * to the heap and stored in the window's user data. The window class is registered on the first
 * create. DestroyUtilityWindow detaches and deletes the delegate before destroying the window, so
 * later messages get the default handling. Exceptions from the delegate are reported here and
 * never leave the window procedure.
 */
#include "framework/gui/UtilityWindow_win.h"

#include "framework/core/AliveScope.h"
#include "framework/core/ExceptionReport.h"
#include "framework/core/Exceptions.h"
#include "framework/gui/WindowPlumbing_win.h"

namespace {

LRESULT CALLBACK UtilityWndProc(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* method = reinterpret_cast<TWndMethod*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    // Until CreateUtilityWindow stores the delegate, and again after it is detached, messages get
    // the default handling.
    if (method == nullptr || !*method)
        return DefWindowProcA(window, msg, wParam, lParam);
    TCallScope inCall;
    TMessage m{msg, wParam, lParam, 0};
    // The method may destroy the window (a timer freed in its own handler):
    // copy the delegate and touch nothing of the window afterwards.
    TWndMethod call = *method;
    try {
        call(m);
    } catch (...) {
        // The exception is reported instead of unwinding through the system's call; Result keeps
        // whatever the handler set before it threw.
        ReportException(nullptr);
    }
    return m.Result;
}

void RegisterUtilityClass() {
    WNDCLASSA wc{};
    // A class that is already registered is reused, so it is registered once however many windows
    // are made.
    if (GetClassInfoA(LibraryInstance(), kUtilityWindowClass, &wc))
        return;
    wc.lpfnWndProc = &UtilityWndProc;
    wc.hInstance = LibraryInstance();
    wc.lpszClassName = kUtilityWindowClass;
    if (RegisterClassA(&wc) == 0)
        throw EInvalidOperation("Cannot register the utility window class");
}

} // namespace

HWND CreateUtilityWindow(TWndMethod Method) {
    RegisterUtilityClass();
    HWND window = CreateWindowExA(WS_EX_TOOLWINDOW, kUtilityWindowClass, "", WS_POPUP, 0, 0, 0, 0,
                                  nullptr, nullptr, LibraryInstance(), nullptr);
    if (window == nullptr)
        throw EInvalidOperation("Cannot create a utility window");
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new TWndMethod(Method)));
    return window;
}

void DestroyUtilityWindow(HWND Window) noexcept {
    if (Window == nullptr || !IsWindow(Window))
        return;
    // Zero is swapped in first, so messages sent while the window is destroyed reach
    // DefWindowProcA instead of a deleted delegate.
    auto* method = reinterpret_cast<TWndMethod*>(SetWindowLongPtrA(Window, GWLP_USERDATA, 0));
    delete method;
    DestroyWindow(Window);
}

void UnregisterUtilityClass() noexcept {
    UnregisterClassA(kUtilityWindowClass, LibraryInstance());
}
