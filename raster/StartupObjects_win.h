#pragma once

#include "raster/PerfTimer.h"

namespace raster {

// What a program's start gives the graphics library besides its tables: the shared theme nexus
// (its hold on the visual styles, reopened on each theme change) and one performance timer.
// The program makes them after Startup and frees them at its end; the band library keeps making
// its nexus on first use instead, so that nothing of it runs under the loader lock.
void CreateStartupObjects();
void FreeStartupObjects() noexcept;
// The timer made at start, or nullptr outside a run.
TPerfTimer* GlobalPerfTimer() noexcept;

} // namespace raster
