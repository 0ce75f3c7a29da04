#include "fem/parallel_work.h"

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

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
    if (most <= 0) {
        const unsigned machine = std::thread::hardware_concurrency();
        most = machine == 0 ? 1 : static_cast<int>(std::min<unsigned>(machine, kMostThreads));
    }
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
    auto range = [&](int t) {
        const std::size_t begin = items * static_cast<std::size_t>(t) / static_cast<std::size_t>(threads);
        const std::size_t end = items * static_cast<std::size_t>(t + 1) / static_cast<std::size_t>(threads);
        try {
            call(work, begin, end);
        } catch (...) {
            complete = false;
        }
    };
    std::vector<std::thread> pool;
    try {
        pool.reserve(static_cast<std::size_t>(threads - 1));
        for (int t = 1; t < threads; ++t) pool.emplace_back(range, t);
    } catch (...) {
        // A thread that could not be had: its range and those after it are left
        // to the caller's ordered pass.
        complete = false;
    }
    range(0);
    for (std::thread& thread : pool) thread.join();
    return complete;
}

}  // namespace detail

void set_worker_limits(int threads, std::size_t min_items_per_thread) {
    g_thread_limit = threads;
    g_items_per_thread = min_items_per_thread;
}

}  // namespace kv::fem
