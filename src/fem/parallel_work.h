#pragma once
// Per-element work of a large model spread over a few threads.
//
// The work handed to run_in_parallel must be pure: it may read the stage's
// readers and arrays, and write only the result slots of its own items; it never
// tells anything on the error channel, reads or sets the error code, touches a
// file or a global. Each stage then adds, writes and tells those results in the
// items' order on its own thread, so that every sum is made in the same order
// and the files and messages of a run are the same whatever the thread count.
// An item whose work would tell something is left to that ordered pass, which
// does it as it always has.
#include <cstddef>
#include <type_traits>

namespace kv::fem {

// How many threads `items` pieces of work are spread over: one for a small
// model, otherwise a few, no more than the machine has (at most 8).
int worker_count(std::size_t items);

namespace detail {
bool run_ranges(std::size_t items, void (*call)(void* work, std::size_t begin, std::size_t end), void* work);
}

// Calls work(begin, end) on contiguous ranges that cover [0, items), on
// worker_count(items) threads (the caller's among them), and waits for all. A
// range whose work throws is left undone in part or whole: false then, and the
// caller's ordered pass does what is missing. Never throws itself.
template <typename Work>
bool run_in_parallel(std::size_t items, Work&& work) {
    using Callable = std::remove_reference_t<Work>;
    return detail::run_ranges(
        items, [](void* w, std::size_t begin, std::size_t end) { (*static_cast<Callable*>(w))(begin, end); },
        const_cast<void*>(static_cast<const void*>(&work)));
}

// Internal, for tests: the most threads the library uses (0: as the machine
// allows) and the fewest items worth a second thread (0: the library's own).
void set_worker_limits(int threads, std::size_t min_items_per_thread);

}  // namespace kv::fem
