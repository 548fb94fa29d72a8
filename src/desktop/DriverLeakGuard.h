#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define GLASSFALL_HAS_LSAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define GLASSFALL_HAS_LSAN 1
#endif

#ifdef GLASSFALL_HAS_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace Desktop {

// While one lives, the leak checker of a sanitizer build ignores new allocations. The GL and
// windowing drivers (Mesa, X11, EGL) keep caches for the life of the process and are unloaded
// before the checker runs, so their leaks cannot even be named in a suppression list; the guard
// goes around driver start-up and GL work only, so leaks elsewhere are still found.
class DriverLeakGuard {
public:
#ifdef GLASSFALL_HAS_LSAN
    DriverLeakGuard() {
        __lsan_disable();
    }
    ~DriverLeakGuard() {
        __lsan_enable();
    }
#else
    // Not trivial, so a guard that does nothing still reads as used.
    DriverLeakGuard() {}
    ~DriverLeakGuard() {}
#endif
    DriverLeakGuard(const DriverLeakGuard&) = delete;
    DriverLeakGuard& operator=(const DriverLeakGuard&) = delete;
};

}  // namespace Desktop
