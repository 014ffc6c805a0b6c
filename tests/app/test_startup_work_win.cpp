// The program's start-up work, registered and run as the program's entry does: what the graphics
// library and the toolkit hold while the program runs, and that its end gives it back.
#include <gtest/gtest.h>
#include <windows.h>

#include "app/StartupWork_win.h"
#include "framework/gui/Application_win.h"
#include "framework/gui/Screen_win.h"
#include "raster/StartupObjects_win.h"
#include "raster/ThemeNexus_win.h"

namespace {

TEST(StartupWork, TheProgramsStartMakesItsObjectsAndItsEndFreesThem) {
    RegisterStartupWork();
    ASSERT_FALSE(ThemeNexusMade());
    ASSERT_EQ(raster::GlobalPerfTimer(), nullptr);
    Startup();
    EXPECT_TRUE(ThemeNexusMade()) << "the theme nexus is made at the start, not at first use";
    ASSERT_NE(raster::GlobalPerfTimer(), nullptr);
    // The toolkit's four cursor slots hold the screen's drag cursors.
    const HCURSOR arrow = LoadCursorA(nullptr, IDC_ARROW);
    ASSERT_NE(Screen->Cursors(crDrag), arrow) << "the test's own drag cursor";
    EXPECT_EQ(Screen->Cursors(101), Screen->Cursors(crDrag));
    for (TCursor slot : {100, 102, 103})
        EXPECT_EQ(Screen->Cursors(slot), Screen->Cursors(crMultiDrag)) << slot;
    Shutdown();
    EXPECT_FALSE(ThemeNexusMade());
    EXPECT_EQ(raster::GlobalPerfTimer(), nullptr);
}

} // namespace
