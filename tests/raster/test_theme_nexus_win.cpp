// The theme nexus under Wine: theme data open for its hidden window, reopened on every
// WM_THEMECHANGED without anything piling up, however often the message is posted (the data
// counted as they pass between the nexus and the library), and closed when the nexus goes.

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <vector>

#include "raster/ThemeNexus_win.h"

namespace {

void Pump() {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

// The theme data the library has handed out and not yet had back, counted between the nexus and
// the library.
std::vector<HTHEME_> gOpen;
int gOpens = 0;
int gUnknownCloses = 0;

HTHEME_ CountedOpen(OpenThemeDataFn library, HWND window, LPCWSTR classes) {
    const HTHEME_ theme = library(window, classes);
    ++gOpens;
    if (theme != nullptr)
        gOpen.push_back(theme);
    return theme;
}

HRESULT CountedClose(CloseThemeDataFn library, HTHEME_ theme) {
    const auto at = std::find(gOpen.begin(), gOpen.end(), theme);
    if (at != gOpen.end())
        gOpen.erase(at);
    else
        ++gUnknownCloses;
    return library(theme);
}

class CountedThemeData : public ::testing::Test {
protected:
    void SetUp() override {
        gOpen.clear();
        gOpens = 0;
        gUnknownCloses = 0;
        SetThemeDataHooksForTests({&CountedOpen, &CountedClose});
    }
    void TearDown() override { SetThemeDataHooksForTests({}); }
};

TEST_F(CountedThemeData, OpensThemeDataAndReopensOnEveryThemeChange) {
    {
        TThemeNexus nexus;
        ASSERT_NE(nexus.Window(), nullptr);
        EXPECT_EQ(nexus.Usable(), ThemesUsable());
        if (!nexus.Usable()) {
            EXPECT_EQ(nexus.ScrollBarTheme(), nullptr);
            EXPECT_EQ(nexus.GlobalsTheme(), nullptr);
            EXPECT_TRUE(gOpen.empty());
            GTEST_SKIP() << "no visual styles here";
        }
        EXPECT_NE(nexus.ScrollBarTheme(), nullptr);
        EXPECT_NE(nexus.GlobalsTheme(), nullptr);
        EXPECT_EQ(gOpen, (std::vector<HTHEME_>{nexus.ScrollBarTheme(), nexus.GlobalsTheme()}));
        // However often the change comes, the two open data are the ones the nexus holds, and
        // each change opened them anew.
        for (int i = 0; i < 100; ++i) {
            PostMessageA(nexus.Window(), WM_THEMECHANGED, 0, 0);
            Pump();
            ASSERT_EQ(gOpens, 2 * (i + 2)) << i << ": the change reopened both";
            ASSERT_NE(nexus.ScrollBarTheme(), nullptr) << i;
            ASSERT_NE(nexus.GlobalsTheme(), nullptr) << i;
            ASSERT_EQ(gOpen.size(), 2u) << i;
        }
        EXPECT_EQ(gOpen, (std::vector<HTHEME_>{nexus.ScrollBarTheme(), nexus.GlobalsTheme()}));
    }
    EXPECT_TRUE(gOpen.empty()) << "the nexus closed what it opened when it went";
    EXPECT_EQ(gUnknownCloses, 0);
}

// A library without the essential functions leaves themes off, with no theme data.
TEST(ThemeNexus, LibraryWithoutThemeFunctionsLeavesThemesOff) {
    SetThemeLibraryPathForTests("kernel32.dll");
    {
        TThemeNexus nexus;
        EXPECT_FALSE(nexus.Usable());
        EXPECT_EQ(nexus.ScrollBarTheme(), nullptr);
        EXPECT_EQ(nexus.GlobalsTheme(), nullptr);
        PostMessageA(nexus.Window(), WM_THEMECHANGED, 0, 0);
        Pump();
        EXPECT_EQ(nexus.ScrollBarTheme(), nullptr);
    }
    SetThemeLibraryPathForTests("");
    EXPECT_FALSE(ThemesUsable());
}

TEST(ThemeNexus, SharedNexusIsMadeOnFirstUseAndFreed) {
    TThemeNexus* a = ThemeNexus();
    EXPECT_EQ(ThemeNexus(), a);
    FreeThemeNexus();
    FreeThemeNexus();
}

} // namespace
