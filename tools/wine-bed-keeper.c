/* Keeps a Wine bed's virtual desktop for as long as the bed runs. The desktop's process ends about
 * a second after the last program on the desktop has ended, and the next program starts a new
 * one: a test started in that second can find its windows on a desktop that is going away (their
 * X windows destroyed under them, the taskbar and its notification area gone mid-click). This
 * program stays on the desktop, with no window of its own, until the bed is stopped. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR command, int show) {
    (void)instance;
    (void)previous;
    (void)command;
    (void)show;
    /* Asking for the desktop's window joins this process to the desktop. */
    GetDesktopWindow();
    Sleep(INFINITE);
    return 0;
}
