#pragma once

#include <string>

namespace Testing {

// Asks the window to close the way a window manager does when its close button is pressed: a
// WM_DELETE_WINDOW client message. Xvfb runs no window manager, and xdotool's windowclose
// destroys the window under the program instead. libX11 is loaded at run time (xdotool needs it,
// so it is there wherever these tests run), which keeps the test program free of a link to it.
// False, with the reason in `error`, when the message could not be sent.
bool RequestWindowClose(const std::string& display, unsigned long window, std::string& error);

}  // namespace Testing
