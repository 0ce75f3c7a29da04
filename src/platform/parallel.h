#pragma once
// Work that splits into independent parts, run side by side on a few threads.
#include <cstddef>
#include <functional>

namespace kv::platform {

// The threads worth giving work that splits freely: the machine's cores, at
// most eight.
std::size_t WorkerThreads();

// Runs work(k) for every part k in [0, parts): part 0 on the calling thread,
// each other part on a thread of its own (on the calling thread after the rest,
// when no thread can be had), and returns once every part has ended. A part
// that throws does not stop the others; the first exception comes out here.
void RunSideBySide(std::size_t parts, const std::function<void(std::size_t)>& work);

}  // namespace kv::platform
