/*
 * Sends one WM_DELETE_WINDOW client message over a short-lived X connection of its own. Library
 * opens libX11 and resolves its symbols into XlibCalls; RequestWindowClose then connects, builds
 * the event, sends it, syncs and disconnects. A failure at any of these checks returns false with
 * the reason in the error string, which a success leaves as it was.
 */
#include "desktop/WindowCloseRequest.h"

#include <dlfcn.h>

#include "desktop/DriverLeakGuard.h"

// Xlib's macros (None, Bool, Status, ...) stay in this file.
#include <X11/Xlib.h>

namespace Testing {

namespace {

// The few libX11 entry points the message needs.
struct XlibCalls {
    decltype(&XOpenDisplay) openDisplay = nullptr;
    decltype(&XCloseDisplay) closeDisplay = nullptr;
    decltype(&XInternAtom) internAtom = nullptr;
    decltype(&XSendEvent) sendEvent = nullptr;
    decltype(&XSync) sync = nullptr;
};

class Library {
public:
    explicit Library(const char* name) : _handle(::dlopen(name, RTLD_NOW | RTLD_LOCAL)) {}
    ~Library() {
        if (_handle != nullptr) {
            ::dlclose(_handle);
        }
    }
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    bool Loaded() const { return _handle != nullptr; }
    // F is deduced from the field passed in, so the cast follows that field's type. Check Loaded()
    // first: glibc takes a null handle for RTLD_DEFAULT and would search the global scope.
    template <typename F>
    bool Find(const char* symbol, F& function) const {
        function = reinterpret_cast<F>(::dlsym(_handle, symbol));
        return function != nullptr;
    }

private:
    void* _handle;
};

}  // namespace

bool RequestWindowClose(const std::string& display, unsigned long window, std::string& error) {
    // libX11 keeps caches it never frees and goes away before the leak checker runs.
    const Desktop::DriverLeakGuard driverCaches;
    // Declared after the guard, so it is destroyed first and libX11 unloads while the guard still
    // exists. It must also outlive every call through x.
    const Library x11("libX11.so.6");
    if (!x11.Loaded()) {
        error = std::string("cannot load libX11.so.6: ") + ::dlerror();
        return false;
    }
    XlibCalls x;
    if (!x11.Find("XOpenDisplay", x.openDisplay) || !x11.Find("XCloseDisplay", x.closeDisplay) ||
        !x11.Find("XInternAtom", x.internAtom) || !x11.Find("XSendEvent", x.sendEvent) ||
        !x11.Find("XSync", x.sync)) {
        error = "libX11.so.6 lacks an entry point";
        return false;
    }
    Display* connection = x.openDisplay(display.c_str());
    if (connection == nullptr) {
        error = "cannot connect to the X server on " + display;
        return false;
    }
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = x.internAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    // With format 32 Xlib reads the data as longs, even where a long has 64 bits, so the atom goes
    // into data.l.
    event.xclient.data.l[0] =
        static_cast<long>(x.internAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    const bool sent = x.sendEvent(connection, window, False, NoEventMask, &event) != 0;
    // XSendEvent only queues the request; XSync flushes it and waits until the server has
    // processed it.
    x.sync(connection, False);
    x.closeDisplay(connection);
    if (!sent) {
        error = "XSendEvent refused the message";
    }
    return sent;
}

}  // namespace Testing
