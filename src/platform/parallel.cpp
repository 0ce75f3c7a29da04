#include "platform/parallel.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <exception>
#include <fstream>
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

std::optional<long long> Number(std::string_view text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.remove_suffix(1);
    long long value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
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
    static const std::size_t counted =
        WorkerThreadsFor(AffinityCpus(), CgroupCpuLimit(ReadWhole("/proc/self/mountinfo"), ReadWhole("/proc/self/cgroup")));
    return counted;
}

}  // namespace

std::optional<std::size_t> CpusOfQuota(long long quota, long long period) {
    if (quota <= 0 || period <= 0) return std::nullopt;
    return static_cast<std::size_t>((quota + period - 1) / period);
}

std::optional<std::size_t> CpusOfCpuMax(std::string_view cpuMax) {
    auto fields = Split(cpuMax.substr(0, cpuMax.find('\n')), ' ');
    if (fields.size() != 2 || fields[0] == "max") return std::nullopt;
    auto quota = Number(fields[0]), period = Number(fields[1]);
    if (!quota || !period) return std::nullopt;
    return CpusOfQuota(*quota, *period);
}

std::optional<std::size_t> CgroupCpuLimit(std::string_view mountinfo, std::string_view cgroup, const std::string& prefix) {
    // Where the process sits: "0::/path" (unified) or "N:cpu,cpuacct:/path".
    std::string unifiedPath, cpuPath;
    bool unified = false, v1 = false;
    for (std::string_view line : Split(cgroup, '\n')) {
        auto fields = Split(line, ':');
        if (fields.size() < 3) continue;
        std::string path(line.substr(fields[0].size() + fields[1].size() + 2));
        if (fields[0] == "0" && fields[1].empty()) {
            unified = true;
            unifiedPath = path;
        }
        for (std::string_view c : Split(fields[1], ','))
            if (c == "cpu") {
                v1 = true;
                cpuPath = path;
            }
    }
    std::optional<std::size_t> limit;
    for (std::string_view line : Split(mountinfo, '\n')) {
        // id parent major:minor root mount-point options [optional…] - type source super-options
        auto fields = Split(line, ' ');
        auto dash = std::find(fields.begin(), fields.end(), std::string_view("-"));
        if (fields.size() < 5 || dash == fields.end() || fields.end() - dash < 4) continue;
        const std::string_view type = dash[1];
        bool cpuV1 = false;
        for (std::string_view o : Split(dash[3], ','))
            if (o == "cpu") cpuV1 = true;
        const bool isUnified = type == "cgroup2" && unified;
        if (!isUnified && !(type == "cgroup" && cpuV1 && v1)) continue;
        const std::string root(fields[3]), mount(fields[4]);
        std::string path = isUnified ? unifiedPath : cpuPath;
        // The path is told from the hierarchy's root; the mount may show a part of it.
        if (root != "/" && path.compare(0, root.size(), root) == 0) path.erase(0, root.size());
        const std::string top = prefix + mount;
        std::string dir = top + (path == "/" ? std::string() : path);
        while (dir.size() >= top.size()) {
            if (isUnified) {
                limit = Lower(limit, CpusOfCpuMax(ReadWhole(dir + "/cpu.max")));
            } else {
                auto quota = Number(ReadWhole(dir + "/cpu.cfs_quota_us"));
                auto period = Number(ReadWhole(dir + "/cpu.cfs_period_us"));
                if (quota && period) limit = Lower(limit, CpusOfQuota(*quota, *period));
            }
            if (dir.size() == top.size()) break;
            dir.erase(std::max(dir.rfind('/'), top.size()));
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
    if (parts == 0) return;
    // Part 0 is the calling thread's; the others go to whichever thread asks next.
    std::atomic<std::size_t> next{1};
    auto take = [&] {
        for (std::size_t k = next++; k < parts; k = next++) run(k);
    };
    std::vector<std::thread> threads;
    const std::size_t helpers = std::min(parts, WorkerThreads()) - 1;
    try {
        threads.reserve(helpers);
        for (std::size_t t = 0; t < helpers; ++t) threads.emplace_back(take);
    } catch (...) {
        // No more threads to be had: the calling thread does what is left.
    }
    run(0);
    take();
    for (std::thread& t : threads) t.join();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace kv::platform
