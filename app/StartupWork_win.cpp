/*
 * Registers start-up work with the class library in stages, each stage pairing a start step with
 * an undo step run at shutdown.
 */
#include "app/StartupWork_win.h"

#include "components/gif/ClipIcon_win.h"
#include "components/gif/GIFImage_win.h"
#include "components/trayicon/QXConst_win.h"
#include "controls/TkUtils_win.h"
#include "framework/graphics/JPEGImage_win.h"
#include "framework/graphics/ThemeServices_win.h"
#include "framework/gui/Application_win.h"
#include "raster/Startup.h"
#include "raster/StartupObjects_win.h"

void RegisterStartupWork() {
    // The Graphics undo frees the start-up objects before the theme services; the Toolkit stage
    // has no undo, the clip icon's is empty.
    AddStartupHook(
        TStartupStage::Graphics,
        [] {
            raster::Startup();
            raster::CreateStartupObjects();
        },
        [] {
            raster::FreeStartupObjects();
            FreeThemeServices();
        });
    AddStartupHook(TStartupStage::Toolkit, &InitializeToolkitCursors, nullptr);
    AddStartupHook(TStartupStage::ImageFormats, &RegisterGIFImage, &UnregisterGIFImage);
    AddStartupHook(TStartupStage::ImageFormats, &RegisterClipIcon, [] {});
    AddStartupHook(TStartupStage::Jpeg, &RegisterJPEGImage, &UnregisterJPEGImage);
    RegisterQxConstStartup();
}
