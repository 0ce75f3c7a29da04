#include "fem/parallel_work.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>

namespace kv::fem {
namespace {

constexpr int kMostThreads = 8;
// Below this many items a thread costs more to start than it saves.
constexpr std::size_t kItemsPerThread = 2048;

std::atomic<int> g_thread_limit{0};
std::atomic<std::size_t> g_items_per_thread{0};

}  // namespace

int worker_count(std::size_t items) {
    int most = g_thread_limit.load();
    if (most <= 0) most = static_cast<int>(kv::platform::WorkerThreads());
    most = std::min(most, kMostThreads);
    const std::size_t per = g_items_per_thread.load() > 0 ? g_items_per_thread.load() : kItemsPerThread;
    const std::size_t wanted = items / per;
    return static_cast<int>(std::clamp<std::size_t>(wanted, 1, static_cast<std::size_t>(most)));
}

namespace detail {

bool run_ranges(std::size_t items, void (*call)(void* work, std::size_t begin, std::size_t end), void* work) {
    if (items == 0) return true;
    const int threads = worker_count(items);
    std::atomic<bool> complete{true};
    kv::platform::RunSideBySide(static_cast<std::size_t>(threads), [&](std::size_t t) {
        const std::size_t begin = items * t / static_cast<std::size_t>(threads);
        const std::size_t end = items * (t + 1) / static_cast<std::size_t>(threads);
        try {
            call(work, begin, end);
        } catch (...) {
            complete = false;
        }
    });
    return complete;
}

}  // namespace detail

void set_worker_limits(int threads, std::size_t min_items_per_thread) {
    g_thread_limit = threads;
    g_items_per_thread = min_items_per_thread;
}

}  // namespace kv::fem
