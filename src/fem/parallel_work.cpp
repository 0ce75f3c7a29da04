#include "fem/parallel_work.h"

#include "platform/parallel.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

namespace kv::fem {
namespace {

constexpr int kMostThreads = 8;
// Below this many items a thread costs more to start than it saves.
constexpr std::size_t kItemsPerThread = 2048;

std::atomic<int> g_thread_limit{0};
std::atomic<std::size_t> g_items_per_thread{0};

// Threads kept for the stages' work from one call to the next. A large run
// splits its work a hundred times and more (the reader's batches of load lines,
// the element loads, the forces): a thread started and ended for each cost the
// calling thread its stack's mapping, its faults and the unmapping's flush of
// every CPU's address cache, some tens of milliseconds a run. The work is pure
// (see parallel_work.h), so a thread that did other work before does it alike.
// Made at the first use and never ended: its threads wait for work until the
// program ends, and nothing of it is torn down under them.
class Crew {
public:
    static Crew& Get() {
        static Crew* const crew = new Crew;
        return *crew;
    }

    // Runs take() on the calling thread and on as many as `helpers` kept
    // threads that are free, and returns once each that took part has ended.
    // The caller waits for no thread that has not begun: a call made while
    // every kept thread is busy (another stage's, or its own caller's) is done
    // by the calling thread alone.
    void Run(std::size_t helpers, const std::function<void()>& take) {
        Job job{&take, helpers, 0};
        {
            std::lock_guard lock(mutex_);
            while (threads_ < std::min<std::size_t>(helpers, kMostThreads - 1)) {
                try {
                    std::thread(&Crew::Serve, this).detach();
                } catch (const std::system_error&) {
                    break;  // no more threads to be had: fewer take part
                }
                ++threads_;
            }
            if (threads_ > 0) offers_.push_back(&job);
        }
        work_.notify_all();
        take();
        std::unique_lock lock(mutex_);
        const auto offered = std::find(offers_.begin(), offers_.end(), &job);
        if (offered != offers_.end()) offers_.erase(offered);
        done_.wait(lock, [&] { return job.active == 0; });
    }

private:
    struct Job {
        const std::function<void()>* take;
        std::size_t wanted;  // threads it may still take
        std::size_t active;  // threads at work on it
    };

    void Serve() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [&] { return !offers_.empty(); });
            Job* job = offers_.front();
            if (--job->wanted == 0) offers_.pop_front();
            ++job->active;
            lock.unlock();
            (*job->take)();
            lock.lock();
            if (--job->active == 0) done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable work_, done_;
    std::deque<Job*> offers_;
    std::size_t threads_ = 0;
};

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
    const std::size_t threads = static_cast<std::size_t>(worker_count(items));
    std::atomic<bool> complete{true};
    // The ranges are fixed by their number, whichever thread takes them.
    std::atomic<std::size_t> next{0};
    const std::function<void()> take = [&] {
        for (std::size_t t = next++; t < threads; t = next++) {
            try {
                call(work, items * t / threads, items * (t + 1) / threads);
            } catch (...) {
                complete = false;
            }
        }
    };
    if (threads == 1)
        take();
    else
        Crew::Get().Run(threads - 1, take);
    return complete;
}

}  // namespace detail

void set_worker_limits(int threads, std::size_t min_items_per_thread) {
    g_thread_limit = threads;
    g_items_per_thread = min_items_per_thread;
}

}  // namespace kv::fem
