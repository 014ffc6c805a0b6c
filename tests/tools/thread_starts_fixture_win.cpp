// A Windows program for the test of the wait for starting threads at a test program's end: it
// starts two threads, as GoogleTest starts its watcher (suspended, then resumed), waits as every
// test program's end does (tests/fixtures/ThreadStarts_win.cpp), and ends the process at once.
// Without the wait Wine kills it now and then in the middle of a thread's start (about one run in
// ten); with it, it must end with code 0 every time.
#include <windows.h>

#include <cstdio>

#include "tests/fixtures/ThreadStarts_win.h"

namespace {

DWORD WINAPI Idle(void*) {
    Sleep(INFINITE);
    return 0;
}

} // namespace

int main() {
    for (int i = 0; i < 2; ++i) {
        const HANDLE thread = CreateThread(nullptr, 0, &Idle, nullptr, CREATE_SUSPENDED, nullptr);
        if (thread == nullptr) {
            std::printf("cannot start a thread: %lu\n", GetLastError());
            return 2;
        }
        ResumeThread(thread);
        CloseHandle(thread);
    }
    if (!thread_starts::WaitUntilEveryThreadHasStarted(10000)) {
        std::printf("the threads did not start within 10 s: %d listed, %d started\n",
                    thread_starts::OtherThreads(), thread_starts::StartedThreads());
        std::fflush(stdout);
        ExitProcess(3);
    }
    // ExitProcess, not a return: the C runtime's end takes long enough to hide the fault.
    ExitProcess(0);
}
