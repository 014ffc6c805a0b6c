// A GoogleTest program for the verdict's own test: it passes with one test skipped, and, told so by
// QV_VERDICT_FIXTURE, fails a test ("fail") or ends in the middle of one with code 0 ("exit0") or
// 3 ("exit3"), as a program does whose stack overflow or library exit ends it there, or does so
// with code 0 in its second round when its tests are repeated ("exit0-round2"), after the first
// round's closing lines.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include "tests/fixtures/ThreadStarts_win.h"
#endif

namespace {

std::string How() {
    const char* how = std::getenv("QV_VERDICT_FIXTURE");
    return how == nullptr ? std::string() : std::string(how);
}

TEST(Verdict, First) {
    SUCCEED();
}

TEST(Verdict, Second) {
    static int round = 0;
    ++round;
    if (How() == "exit0" || How() == "exit3" || (How() == "exit0-round2" && round == 2)) {
        std::printf("ending in the middle of a test\n");
        std::fflush(stdout);
#ifdef _WIN32
        // _Exit skips the wait at the end that every Windows test program has: it is done here,
        // so that the exit code is the one given.
        thread_starts::WaitUntilEveryThreadHasStarted(10000);
#endif
        std::_Exit(How() == "exit3" ? 3 : 0);
    }
    if (How() == "fail")
        ADD_FAILURE() << "told to fail";
}

TEST(Verdict, Skipped) {
    GTEST_SKIP() << "skipped on purpose";
}

TEST(Verdict, Last) {
    SUCCEED();
}

} // namespace
