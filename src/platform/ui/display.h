#pragma once
// What the display server lets one program hand another in a single request.
#include <cstddef>

namespace kv::platform::ui {

// The most bytes a drag can give another program on this display: X11 sends
// what is dropped as one property, written in one request, and a request
// longer than the server takes ends the program's connection. 0 where there
// is no such bound (no X11 display).
std::size_t LargestDropBytes();

}  // namespace kv::platform::ui
