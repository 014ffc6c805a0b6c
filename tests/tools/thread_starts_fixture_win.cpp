// A Windows program for the test of the wait for starting threads at a test program's end: it
// starts two threads, as GoogleTest starts its watcher (suspended, then resumed), waits as every
// test program's end does (tests/fixtures/ThreadStarts_win.cpp), and ends the process at once.
// Without the wait Wine kills it now and then in the middle of a thread's start (about one run in
// ten); with it, it must end with code 0 every time. Given "from-a-thread", a third thread makes
// the wait and ends the process while the main thread waits: the wait must not take the main
// thread, which the loader never reports as started, for one still starting.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "tests/fixtures/ThreadStarts_win.h"

namespace {

DWORD WINAPI Idle(void*) {
    Sleep(INFINITE);
    return 0;
}

HANDLE Start(LPTHREAD_START_ROUTINE routine) {
    const HANDLE thread = CreateThread(nullptr, 0, routine, nullptr, CREATE_SUSPENDED, nullptr);
    if (thread == nullptr) {
        std::printf("cannot start a thread: %lu\n", GetLastError());
        std::fflush(stdout);
        ExitProcess(2);
    }
    ResumeThread(thread);
    return thread;
}

DWORD WINAPI WaitAndEnd(void*) {
    if (!thread_starts::WaitUntilEveryThreadHasStarted(10000)) {
        std::printf("the threads did not start within 10 s: %d listed, %d started\n",
                    thread_starts::OtherThreads(), thread_starts::StartedThreads());
        std::fflush(stdout);
        ExitProcess(3);
    }
    // ExitProcess, not a return from main: the C runtime's end takes long enough to hide the
    // fault.
    ExitProcess(0);
}

} // namespace

int main(int argc, char** argv) {
    for (int i = 0; i < 2; ++i) {
        CloseHandle(Start(&Idle));
    }
    if (argc > 1 && std::strcmp(argv[1], "from-a-thread") == 0) {
        WaitForSingleObject(Start(&WaitAndEnd), INFINITE);
        return 4; // not reached: the thread ends the process
    }
    return static_cast<int>(WaitAndEnd(nullptr));
}
