#include "platform/parallel.h"

#include <sched.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <fstream>
#include <limits>
#include <mutex>
#include <sstream>
#include <thread>
#include <vector>

namespace kv::platform {
namespace {

constexpr std::size_t kMostThreads = 8;
std::atomic<std::size_t> g_threads_set{0};

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string_view> Split(std::string_view text, char by) {
    std::vector<std::string_view> parts;
    std::size_t from = 0;
    while (from <= text.size()) {
        std::size_t end = text.find(by, from);
        if (end == std::string_view::npos) end = text.size();
        parts.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return parts;
}

std::string_view Trimmed(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n";
    const std::size_t from = text.find_first_not_of(kBlank);
    if (from == std::string_view::npos) return {};
    return text.substr(from, text.find_last_not_of(kBlank) - from + 1);
}

// A whole decimal number, or nothing (out of range, empty, anything after it).
std::optional<long long> Number(std::string_view text) {
    text = Trimmed(text);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// A path of the mount table as the kernel writes it: a space, tab, newline or
// backslash in a name stands as a three-digit octal escape ("\040").
std::string Unescaped(std::string_view field) {
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        const auto octal = [&](std::size_t k) { return k < field.size() && field[k] >= '0' && field[k] <= '7'; };
        if (field[i] == '\\' && octal(i + 1) && octal(i + 2) && octal(i + 3)) {
            text += static_cast<char>((field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0'));
            i += 3;
        } else {
            text += field[i];
        }
    }
    return text;
}

// The folders from `mount` down to the process's group, deepest first: the
// group's path below the mount's root ("/a/b" under root "/" gives mount/a/b,
// mount/a, mount). A group outside the mount's root (a mount of another part
// of the hierarchy) has only the mount's own folder.
std::vector<std::string> FoldersUp(const std::string& mount, const std::string& root, const std::string& group) {
    std::string below;
    if (root == "/" || root.empty())
        below = group;
    else if (group.size() > root.size() && group.compare(0, root.size(), root) == 0 && group[root.size()] == '/')
        below = group.substr(root.size());
    std::vector<std::string> folders{mount};
    std::string dir = mount;
    for (std::string_view part : Split(below, '/')) {
        if (part.empty() || part == "." || part == "..") continue;
        if (dir.back() != '/') dir += '/';
        dir += part;
        folders.push_back(dir);
    }
    return {folders.rbegin(), folders.rend()};
}

std::optional<std::size_t> Lower(std::optional<std::size_t> a, std::optional<std::size_t> b) {
    if (!a) return b;
    if (!b) return a;
    return std::min(*a, *b);
}

std::size_t AffinityCpus() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<std::size_t>(CPU_COUNT(&set));
    return std::thread::hardware_concurrency();
}

std::size_t CountedWorkerThreads() {
    static const std::size_t counted = WorkerThreadsFor(
        AffinityCpus(), CgroupCpuLimit(ReadWhole("/proc/self/mountinfo"), ReadWhole("/proc/self/cgroup"), ReadWhole));
    return counted;
}

}  // namespace

std::optional<std::size_t> CpusOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    // Rounded up without adding: a quota near the largest value would overflow.
    const unsigned long long cpus = static_cast<unsigned long long>(quota / period) + (quota % period != 0 ? 1 : 0);
    if (cpus > std::numeric_limits<std::size_t>::max()) return std::nullopt;
    return static_cast<std::size_t>(cpus);
}

std::optional<std::size_t> CpusOfCpuMax(std::string_view cpuMax) {
    // "quota period" on the first line; "max" alone or as the quota: no limit.
    const std::string_view line = Trimmed(cpuMax.substr(0, cpuMax.find('\n')));
    const std::size_t gap = line.find(' ');
    if (gap == std::string_view::npos) return std::nullopt;
    const auto quota = Number(line.substr(0, gap)), period = Number(line.substr(gap + 1));
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

std::optional<std::size_t> CgroupCpuLimit(std::string_view mountinfo, std::string_view cgroup,
                                          const ReadFileText& read) {
    // Where the process sits: "0::/path" (unified) or "N:cpu,cpuacct:/path".
    std::optional<std::string> unifiedPath, cpuPath;
    for (std::string_view line : Split(cgroup, '\n')) {
        const std::size_t first = line.find(':');
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) continue;
        const std::string_view id = line.substr(0, first), controllers = line.substr(first + 1, second - first - 1);
        std::string path(Trimmed(line.substr(second + 1)));
        if (path.empty() || path.front() != '/') continue;
        if (id == "0" && controllers.empty()) unifiedPath = path;
        for (std::string_view c : Split(controllers, ','))
            if (c == "cpu") cpuPath = path;
    }
    std::optional<std::size_t> limit;
    for (std::string_view line : Split(mountinfo, '\n')) {
        // id parent major:minor root mount-point options [optional…] - type source super-options
        const auto fields = Split(line, ' ');
        const auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (dash - fields.begin() < 6 || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        bool cpuController = false;
        for (std::string_view o : Split(dash[3], ','))
            if (o == "cpu") cpuController = true;
        const bool isUnified = type == "cgroup2" && unifiedPath;
        if (!isUnified && !(type == "cgroup" && cpuController && cpuPath)) continue;
        const std::string root = Unescaped(fields[3]), mount = Unescaped(fields[4]);
        if (mount.empty()) continue;
        for (const std::string& dir : FoldersUp(mount, root, isUnified ? *unifiedPath : *cpuPath)) {
            if (isUnified) {
                limit = Lower(limit, CpusOfCpuMax(read(dir + "/cpu.max")));
            } else {
                const auto quota = Number(read(dir + "/cpu.cfs_quota_us"));
                const auto period = Number(read(dir + "/cpu.cfs_period_us"));
                if (quota && period) limit = Lower(limit, CpusOfQuota(*quota, *period));
            }
        }
    }
    return limit;
}

std::size_t WorkerThreadsFor(std::size_t affinityCpus, std::optional<std::size_t> quotaCpus) {
    std::size_t cpus = affinityCpus;
    if (quotaCpus) cpus = std::min(cpus, *quotaCpus);
    return std::clamp<std::size_t>(cpus, 1, kMostThreads);
}

std::size_t WorkerThreads() {
    const std::size_t set = g_threads_set.load();
    return set > 0 ? set : CountedWorkerThreads();
}

void SetWorkerThreads(std::size_t threads) { g_threads_set = threads; }

namespace {

// One call's parts, shared by the calling thread and the helpers that take it.
struct Job {
    const std::function<void(std::size_t)>* work = nullptr;
    std::size_t parts = 0;
    std::atomic<std::size_t> next{1};  // part 0 is the calling thread's
    std::mutex failed;
    std::exception_ptr failure;
    // Kept under the pool's lock:
    std::size_t wanted = 0;  // helpers it may still take on
    std::size_t active = 0;  // helpers taking its parts now

    void Run(std::size_t k) {
        try {
            (*work)(k);
        } catch (...) {
            std::lock_guard<std::mutex> guard(failed);
            if (!failure) failure = std::current_exception();
        }
    }
    // Takes parts in turn until none is left.
    void Take() {
        for (std::size_t k = next++; k < parts; k = next++) Run(k);
    }
};

// Helper threads started on first need and kept: a call no longer maps, starts,
// joins and unmaps a thread and its stack for every helper, each of which
// waited on the process's memory map behind whatever else was mapping. A
// helper only ever takes parts of a call whose caller is itself still taking
// them and then waits for its helpers' parts alone, so a part that runs work
// side by side in turn, or two callers at once, never wait for one another: a
// call that finds no helper free runs its parts on its own thread.
class Pool {
public:
    // Offers the job to `helpers` threads.
    void Post(Job& job, std::size_t helpers) {
        std::lock_guard<std::mutex> guard(lock_);
        try {
            queue_.push_back(&job);
        } catch (...) {
            return;  // the caller takes every part itself
        }
        job.wanted = helpers;
        wanted_ += helpers;
        // Threads short of what every job waiting wants are started, up to a
        // bound; one that cannot be had leaves its parts to the callers.
        while (idle_ < wanted_ && threads_ < kMostPoolThreads) {
            try {
                std::thread(&Pool::Serve, this).detach();
            } catch (...) {
                break;
            }
            ++threads_;
            ++idle_;
        }
        for (std::size_t k = 0; k < helpers; ++k) work_.notify_one();
    }

    // Takes the job back from threads that have not yet taken it and waits for
    // the helpers that have to end their parts. Called once every part has been
    // taken: what they still run is already under way.
    void Withdraw(Job& job) {
        std::unique_lock<std::mutex> guard(lock_);
        if (job.wanted > 0) {
            queue_.erase(std::find(queue_.begin(), queue_.end(), &job));
            wanted_ -= job.wanted;
            job.wanted = 0;
        }
        // A helper lowers `active` under this lock and touches the job no more.
        left_.wait(guard, [&] { return job.active == 0; });
    }

private:
    static constexpr std::size_t kMostPoolThreads = 4 * kMostThreads;

    void Serve() {
        std::unique_lock<std::mutex> guard(lock_);
        for (;;) {
            work_.wait(guard, [&] { return !queue_.empty(); });
            Job* job = queue_.front();
            --idle_;
            --wanted_;
            ++job->active;
            if (--job->wanted == 0) queue_.pop_front();
            guard.unlock();
            job->Take();
            guard.lock();
            if (--job->active == 0) left_.notify_all();
            ++idle_;
        }
    }

    std::mutex lock_;
    std::condition_variable work_;  // a job waits for helpers
    std::condition_variable left_;  // a helper has left a job
    std::deque<Job*> queue_;
    std::size_t threads_ = 0, idle_ = 0, wanted_ = 0;
};

Pool& Helpers() {
    // Never destroyed: its threads wait on it to the process's end.
    static Pool* pool = new Pool;
    return *pool;
}

}  // namespace

void RunSideBySide(std::size_t parts, const std::function<void(std::size_t)>& work) {
    if (parts == 0) return;
    Job job;
    job.work = &work;
    job.parts = parts;
    const std::size_t helpers = std::min(parts, WorkerThreads()) - 1;
    if (helpers > 0) Helpers().Post(job, helpers);
    job.Run(0);
    job.Take();
    if (helpers > 0) Helpers().Withdraw(job);
    if (job.failure) std::rethrow_exception(job.failure);
}

void RunSideBySideOnThreadsOfTheirOwn(std::size_t parts, const std::function<void(std::size_t)>& work) {
    if (parts == 0) return;
    Job job;
    job.work = &work;
    job.parts = parts;
    std::vector<std::thread> threads;
    const std::size_t helpers = std::min(parts, WorkerThreads()) - 1;
    try {
        threads.reserve(helpers);
        for (std::size_t k = 0; k < helpers; ++k) threads.emplace_back([&job] { job.Take(); });
    } catch (...) {
        // The caller takes the parts of a thread that could not be had.
    }
    job.Run(0);
    job.Take();
    for (std::thread& t : threads) t.join();
    if (job.failure) std::rethrow_exception(job.failure);
}

void ReadyPagesSideBySide(void* p, std::size_t bytes) {
#ifdef MADV_POPULATE_WRITE
    // Parts of whole 2 MB pages, at least one of them a part: a block of less
    // than two is not worth a thread.
    constexpr std::uintptr_t kLargePage = std::uintptr_t{2} << 20;
    constexpr std::size_t kLeastPart = std::size_t{2} << 20;
    if (!p || bytes < 2 * kLeastPart) return;
    const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t from = (reinterpret_cast<std::uintptr_t>(p) + page - 1) / page * page;
    const std::uintptr_t to = (reinterpret_cast<std::uintptr_t>(p) + bytes) / page * page;
    if (to <= from) return;
    const std::size_t parts = std::min<std::size_t>(WorkerThreads(), (to - from) / kLeastPart);
    if (parts < 2) return;
    const std::uintptr_t step = ((to - from) / parts + kLargePage - 1) / kLargePage * kLargePage;
    std::atomic<bool> refused{false};
    RunSideBySide(parts, [&](std::size_t k) {
        const std::uintptr_t a = from + k * step, b = std::min(to, a + step);
        // A 2 MB page a request: the kernel holds the process's map while it
        // readies a range, and every other thread's mapping or unmapping of
        // memory (a report's text read meanwhile, a window's image freed)
        // waits for it; between two requests it goes ahead.
        for (std::uintptr_t at = a; at < b && !refused; at = std::min(b, (at / kLargePage + 1) * kLargePage)) {
            const std::uintptr_t end = std::min(b, (at / kLargePage + 1) * kLargePage);
            // A kernel without the request says so; the pages then come as they are filled.
            if (::madvise(reinterpret_cast<void*>(at), end - at, MADV_POPULATE_WRITE) != 0) refused = true;
        }
    });
#else
    (void)p;
    (void)bytes;
#endif
}

}  // namespace kv::platform
