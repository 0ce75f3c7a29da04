#include "platform/parallel.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace kv::platform {

std::size_t WorkerThreads() {
    constexpr unsigned kMostThreads = 8;
    return std::clamp(std::thread::hardware_concurrency(), 1u, kMostThreads);
}

void RunSideBySide(std::size_t parts, const std::function<void(std::size_t)>& work) {
    std::mutex lock;
    std::exception_ptr failure;
    auto run = [&](std::size_t k) {
        try {
            work(k);
        } catch (...) {
            std::lock_guard<std::mutex> guard(lock);
            if (!failure) failure = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    std::size_t started = 1;
    try {
        threads.reserve(parts > 1 ? parts - 1 : 0);
        for (; started < parts; ++started) threads.emplace_back(run, started);
    } catch (...) {
        // No more threads to be had: the parts not started run here.
    }
    if (parts > 0) run(0);
    for (std::size_t k = started; k < parts; ++k) run(k);
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kv::platform
