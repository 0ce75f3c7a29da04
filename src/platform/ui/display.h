#pragma once
// What the display server lets one program hand another in a single request.
#include <cstddef>

namespace kv::platform::ui {

// The most bytes a drag can give another program on this display: X11 sends
// what is dropped as one property, written in one request, and a request
// longer than the server takes ends the program's connection. 0 where there
// is no such bound (no X11 display).
std::size_t LargestDropBytes();

// Whether the window thread is answering another program's request for the
// clipboard or the selection now (under X11, the display server's request is
// handled on the window thread, and clipboard data asked then is asked for
// that program). Requests are watched from the first call on; false where
// there is no X11 display.
bool AnsweringAnotherProgram();

}  // namespace kv::platform::ui
