#pragma once
// A function of a library loaded at run time, typed as its caller declares it.
#include <windows.h>

// The function `name` of `module`, or null when the module or the function is not there.
template <class F> F ModuleFunction(HMODULE module, const char* name) noexcept {
    return module != nullptr
               ? reinterpret_cast<F>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)))
               : nullptr;
}
