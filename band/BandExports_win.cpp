// The band library's four exports (ordinals in QuorvaneBand.def).
#include <windows.h>

#include <new>

#include "band/BandFactory_win.h"
#include "framework/gui/Application_win.h"
#include "raster/ThemeNexus_win.h"

namespace {

// No exception leaves an export: the server's first construction (at the first call) can run
// out of memory, and the caller is the shell or regsvr32.
template <class Call> HRESULT Answer(Call&& call) noexcept {
    try {
        return call();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_UNEXPECTED;
    }
}

} // namespace

extern "C" {

STDAPI DllGetClassObject(REFCLSID rclsid, REFIID riid, LPVOID* ppv) {
    if (ppv != nullptr)
        *ppv = nullptr;
    return Answer([&] { return BandServer().GetClassObject(rclsid, riid, ppv); });
}

STDAPI DllCanUnloadNow() {
    return Answer([] {
        const HRESULT hr = BandServer().CanUnloadNow();
        // Nothing of the band is alive: the theme hold (a window of this module) and the class
        // library go before the module does, so no window or window class of an unloaded
        // module is left behind.
        if (hr == S_OK) {
            FreeThemeNexus();
            if (IsStarted())
                Shutdown();
        }
        return hr;
    });
}

STDAPI DllRegisterServer() {
    return Answer([] { return BandServer().RegisterServer(); });
}

STDAPI DllUnregisterServer() {
    return Answer([] { return BandServer().UnregisterServer(); });
}

} // extern "C"
