/*
 * Makes the shared theme nexus and a single performance timer at start, and frees them in the
 * reverse order at the end.
 */
#include "raster/StartupObjects_win.h"

#include <memory>

#include "raster/ThemeNexus_win.h"

namespace raster {

namespace {
std::unique_ptr<TPerfTimer> gPerfTimer;
} // namespace

void CreateStartupObjects() {
    ThemeNexus();
    if (gPerfTimer == nullptr)
        gPerfTimer = std::make_unique<TPerfTimer>();
}

void FreeStartupObjects() noexcept {
    gPerfTimer.reset();
    FreeThemeNexus();
}

TPerfTimer* GlobalPerfTimer() noexcept {
    return gPerfTimer.get();
}

} // namespace raster
