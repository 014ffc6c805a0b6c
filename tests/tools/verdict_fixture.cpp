// A GoogleTest program for the verdict's own test: it passes with one test skipped and one
// disabled (which fails when run), and, told so by QV_VERDICT_FIXTURE, fails a test ("fail"),
// fails one and ends with code 0 from an exit handler after its record is written ("fail-exit0"),
// ends in the middle of a test with code 0 ("exit0") or 3 ("exit3"), as a program does whose stack
// overflow or library exit ends it there, or does so with code 0 in its second round when its tests
// are repeated ("exit0-round2"), after the first round's closing lines; skips every test from its
// global environment's set-up ("environment-skip"); or starts a whole run of itself as a child and
// then ends in the middle of a test with code 0 ("child").
// Its first test fails while any GoogleTest variable but the verdict's result file reaches it:
// the verdict clears them all.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#ifdef _WIN32
#include <windows.h>

#include "tests/fixtures/ThreadStarts_win.h"
#else
#include <unistd.h>
extern char** environ;
#endif

namespace {

std::string How() {
    const char* how = std::getenv("QV_VERDICT_FIXTURE");
    return how == nullptr ? std::string() : std::string(how);
}

[[noreturn]] void EndWith(int code) {
#ifdef _WIN32
    // _Exit skips the wait at the end that every Windows test program has: it is done here,
    // so that the exit code is the one given.
    thread_starts::WaitUntilEveryThreadHasStarted(10000);
#endif
    std::_Exit(code);
}

char** Environment() {
#ifdef _WIN32
    return _environ;
#else
    return environ;
#endif
}

// A whole run of this program, as a test may start another GoogleTest program.
void RunChild() {
#ifdef _WIN32
    char self[MAX_PATH] = {};
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    SetEnvironmentVariableA("QV_VERDICT_FIXTURE", nullptr);
    _putenv("QV_VERDICT_FIXTURE=");
#else
    char self[4096] = {};
    if (readlink("/proc/self/exe", self, sizeof self - 1) < 0)
        return;
    unsetenv("QV_VERDICT_FIXTURE");
#endif
    std::fflush(stdout);
    const int rc = std::system(("\"" + std::string(self) + "\" > " +
#ifdef _WIN32
                                "NUL"
#else
                                "/dev/null"
#endif
                                )
                                   .c_str());
    std::printf("the child ended with %d\n", rc);
}

class SkippingEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        if (How() == "environment-skip")
            GTEST_SKIP() << "no display for the whole program";
    }
};

const bool kEnvironment = [] {
    ::testing::AddGlobalTestEnvironment(new SkippingEnvironment);
    return true;
}();

TEST(Verdict, First) {
    for (char** e = Environment(); e != nullptr && *e != nullptr; ++e) {
        const std::string var = *e;
        // (GTEST_OUTPUT is the verdict's own, which the list of held tests takes away as the
        // program starts; the fixture built without that list still has it.)
        if ((var.rfind("GTEST_", 0) == 0 && var.rfind("GTEST_OUTPUT=", 0) != 0) ||
            var.rfind("TESTBRIDGE_", 0) == 0)
            ADD_FAILURE() << "a GoogleTest variable reached the program: " << var;
    }
}

TEST(Verdict, Second) {
    static int round = 0;
    ++round;
    if (How() == "child") {
        RunChild();
        std::printf("ending in the middle of a test\n");
        std::fflush(stdout);
        EndWith(0);
    }
    if (How() == "exit0" || How() == "exit3" || (How() == "exit0-round2" && round == 2)) {
        std::printf("ending in the middle of a test\n");
        std::fflush(stdout);
        EndWith(How() == "exit3" ? 3 : 0);
    }
    if (How() == "fail")
        ADD_FAILURE() << "told to fail";
    if (How() == "fail-exit0") {
        ADD_FAILURE() << "told to fail, and to end with code 0";
        std::atexit([] { EndWith(0); });
    }
}

TEST(Verdict, Skipped) {
    GTEST_SKIP() << "skipped on purpose";
}

TEST(Verdict, Last) {
    SUCCEED();
}

TEST(Verdict, DISABLED_FailsWhenRun) {
    ADD_FAILURE() << "a disabled test ran";
}

} // namespace
