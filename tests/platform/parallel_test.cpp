#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <limits>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace {

using kv::platform::RunSideBySide;

// Side by side on the helpers kept, and on threads of their own.
using Runner = void (*)(std::size_t, const std::function<void(std::size_t)>&);
const std::pair<const char*, Runner> kRunners[] = {
    {"kept helpers", &RunSideBySide}, {"threads of their own", &kv::platform::RunSideBySideOnThreadsOfTheirOwn}};

TEST(RunSideBySide, EveryPartRunsOnceTheFirstOnTheCallingThread) {
    for (const auto& [name, run] : kRunners)
        for (std::size_t parts : {0u, 1u, 3u, 8u, 20u}) {
            std::vector<std::atomic<int>> runs(parts);
            std::thread::id first;
            run(parts, [&](std::size_t k) {
                ++runs[k];
                if (k == 0) first = std::this_thread::get_id();
            });
            for (std::size_t k = 0; k < parts; ++k) EXPECT_EQ(runs[k], 1) << name << ", " << parts << " parts, part " << k;
            if (parts > 0) {
                EXPECT_EQ(first, std::this_thread::get_id()) << name;
            }
        }
    EXPECT_GE(kv::platform::WorkerThreads(), 1u);
    EXPECT_LE(kv::platform::WorkerThreads(), 8u);
}

// The parts go to no more threads than the worker count: with one, all run on
// the calling thread in their order.
TEST(RunSideBySide, ThePartsGoToNoMoreThreadsThanTheWorkerCount) {
    for (const auto& [name, run] : kRunners)
        for (std::size_t workers : {1u, 2u, 8u}) {
            kv::platform::SetWorkerThreads(workers);
            std::mutex lock;
            std::set<std::thread::id> threads;
            std::vector<std::size_t> order;
            run(20, [&](std::size_t k) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                std::lock_guard<std::mutex> guard(lock);
                threads.insert(std::this_thread::get_id());
                order.push_back(k);
            });
            EXPECT_LE(threads.size(), workers) << name << ", " << workers << " workers";
            EXPECT_EQ(order.size(), 20u) << name;
            if (workers == 1) {
                EXPECT_EQ(*threads.begin(), std::this_thread::get_id()) << name;
                for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k) << name;
            }
        }
    kv::platform::SetWorkerThreads(0);
}

// Threads of their own have ended, with what the parts left with them, when
// the call returns; the calling thread keeps what it was left.
TEST(RunSideBySide, ThreadsOfTheirOwnEndWithTheCall) {
    static std::atomic<int> held{0};
    struct Held {
        Held() { ++held; }
        ~Held() { --held; }
    };
    kv::platform::SetWorkerThreads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::atomic<int> elsewhere{0};
    kv::platform::RunSideBySideOnThreadsOfTheirOwn(8, [&](std::size_t) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (std::this_thread::get_id() == caller) return;
        thread_local Held mark;
        ++elsewhere;
    });
    kv::platform::SetWorkerThreads(0);
    EXPECT_GT(elsewhere, 0);
    EXPECT_EQ(held, 0);
}

// No thread to be had (each asks for more stack than there is room for): every
// part runs once on the calling thread, in order, and an exception still comes
// out once all have ended.
TEST(RunSideBySide, ThreadsOfTheirOwnThatCannotBeHadLeaveThePartsToTheCaller) {
    pthread_attr_t was, huge;
    ASSERT_EQ(pthread_getattr_default_np(&was), 0);
    ASSERT_EQ(pthread_getattr_default_np(&huge), 0);
    ASSERT_EQ(pthread_attr_setstacksize(&huge, std::size_t{1} << 50), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    const bool refused = [] {
        try {
            std::thread([] {}).join();
            return false;
        } catch (const std::system_error&) {
            return true;
        }
    }();
    kv::platform::SetWorkerThreads(4);
    const std::thread::id caller = std::this_thread::get_id();
    std::vector<std::size_t> order;
    bool elsewhere = false;
    kv::platform::RunSideBySideOnThreadsOfTheirOwn(9, [&](std::size_t k) {
        elsewhere = elsewhere || std::this_thread::get_id() != caller;
        order.push_back(k);
    });
    int ran = 0;
    EXPECT_THROW(kv::platform::RunSideBySideOnThreadsOfTheirOwn(5,
                                                                [&](std::size_t k) {
                                                                    ++ran;
                                                                    if (k == 1) throw std::runtime_error("part 1");
                                                                }),
                 std::runtime_error);
    kv::platform::SetWorkerThreads(0);
    pthread_setattr_default_np(&was);
    pthread_attr_destroy(&was);
    pthread_attr_destroy(&huge);
    ASSERT_TRUE(refused) << "the system gave a thread all the same";
    EXPECT_FALSE(elsewhere);
    EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(ran, 5);
}

// Several callers at once, each of whose parts runs work side by side in turn on
// threads of their own or on the helpers kept: every part and inner part runs
// once, each call's first on its caller, an inner exception comes out of its
// own call alone.
TEST(RunSideBySide, ThreadsOfTheirOwnServeSeveralCallersAndCallsWithinParts) {
    kv::platform::SetWorkerThreads(4);
    constexpr std::size_t kOuter = 6, kInner = 5;
    std::atomic<int> wrong{0}, caught{0};
    std::vector<std::thread> callers;
    for (int c = 0; c < 4; ++c)
        callers.emplace_back([&, c] {
            for (int call = 0; call < 20; ++call) {
                std::vector<std::atomic<int>> runs(kOuter * kInner);
                const auto caller = std::this_thread::get_id();
                kv::platform::RunSideBySideOnThreadsOfTheirOwn(kOuter, [&](std::size_t outer) {
                    if (outer == 0 && std::this_thread::get_id() != caller) ++wrong;
                    const auto part = std::this_thread::get_id();
                    const Runner inner = kRunners[(c + outer) % 2].second;
                    try {
                        inner(kInner, [&](std::size_t k) {
                            ++runs[outer * kInner + k];
                            if (k == 0 && std::this_thread::get_id() != part) ++wrong;
                            if (outer == 3 && k == 2) throw std::runtime_error("inner");
                        });
                    } catch (const std::runtime_error&) {
                        ++caught;
                    }
                });
                for (auto& r : runs) wrong += r != 1;
            }
        });
    for (auto& t : callers) t.join();
    kv::platform::SetWorkerThreads(0);
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(caught, 4 * 20);
}

TEST(WorkerThreads, AQuotaLowersTheAffinityCountWhichStaysBetweenOneAndEight) {
    using kv::platform::WorkerThreadsFor;
    EXPECT_EQ(WorkerThreadsFor(1, std::nullopt), 1u);
    EXPECT_EQ(WorkerThreadsFor(0, std::nullopt), 1u);
    EXPECT_EQ(WorkerThreadsFor(64, std::nullopt), 8u);
    EXPECT_EQ(WorkerThreadsFor(64, 2u), 2u);
    EXPECT_EQ(WorkerThreadsFor(3, 6u), 3u);
    EXPECT_EQ(WorkerThreadsFor(4, 0u), 1u);
}

// Any text the files may hold: a number out of range, a quota near the
// largest value (rounding it up must not overflow), "max", garbage.
TEST(WorkerThreads, AnyCpuMaxTextGivesItsCpusOrNoLimit) {
    struct Case {
        const char* text;
        std::optional<std::size_t> cpus;
    };
    const Case cases[] = {
        {"max 100000\n", std::nullopt},
        {"max\n", std::nullopt},
        {"100000 100000\n", 1u},
        {"150000 100000", 2u},  // one and a half CPUs: two threads
        {"50000 100000", 1u},
        {"  400000 100000 \r\n", 4u},
        {"9223372036854775807 100000\n", 92233720368548u},
        {"9223372036854775807 1\n", 9223372036854775807u},
        {"9223372036854775808 100000\n", std::nullopt},  // past the largest value
        {"99999999999999999999999 100000\n", std::nullopt},
        {"100000 0\n", std::nullopt},
        {"100000 -5\n", std::nullopt},
        {"-1 100000\n", std::nullopt},
        {"", std::nullopt},
        {"\n", std::nullopt},
        {"lots 100000", std::nullopt},
        {"100000 100000 7", std::nullopt},
        {"100000x 100000", std::nullopt},
        {"0x100 100000", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(kv::platform::CpusOfCpuMax(c.text), c.cpus) << '"' << c.text << '"';
    EXPECT_EQ(kv::platform::CpusOfQuota(-1, 100000), std::nullopt);
    EXPECT_EQ(kv::platform::CpusOfQuota(400000, 100000), 4u);
    EXPECT_EQ(kv::platform::CpusOfQuota(std::numeric_limits<long long>::max(), 2), 4611686018427387904u);
}

// The lowest quota on the way up from the process's cgroup counts, in the
// unified hierarchy and in the older one with its own cpu controller; the
// files are texts handed to the reader, and a missing one reads empty.
TEST(WorkerThreads, TheCgroupQuotaIsFoundOnTheWayUpFromTheProcesssGroup) {
    const std::map<std::string, std::string> files = {
        {"/u/cpu.max", "max 100000\n"},
        {"/u/kv.slice/cpu.max", "300000 100000\n"},
        {"/u/kv.slice/run/cpu.max", "max 100000\n"},
        {"/u/one/cpu.max", "100000 100000\n"},
        {"/u/huge/cpu.max", "9223372036854775807 100000\n"},
        {"/u/junk/cpu.max", "\x01\xff garbage"},
        {"/u/a b/cpu.max", "200000 100000\n"},
        {"/c/cpu.cfs_quota_us", "-1\n"},
        {"/c/cpu.cfs_period_us", "100000\n"},
        {"/c/box/cpu.cfs_quota_us", "200000\n"},
        {"/c/box/cpu.cfs_period_us", "100000\n"},
        {"/c/big/cpu.cfs_quota_us", "18446744073709551615\n"},
        {"/c/big/cpu.cfs_period_us", "100000\n"},
        {"/c/noperiod/cpu.cfs_quota_us", "100000\n"},
        {"mnt/kv/cpu.max", "100000 100000\n"},
        {"/c g/kv/cpu.max", "500000 100000\n"},
    };
    const kv::platform::ReadFileText read = [&](const std::string& path) {
        const auto file = files.find(path);
        return file == files.end() ? std::string() : file->second;
    };
    const std::string unified = "29 22 0:26 / /u rw,nosuid shared:4 - cgroup2 cgroup2 rw\n";
    const std::string older = "32 31 0:29 / /c rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
                              "33 31 0:30 / /m rw,relatime - cgroup cgroup rw,memory\n";
    struct Case {
        std::string mountinfo, cgroup;
        std::optional<std::size_t> cpus;
    };
    const Case cases[] = {
        {unified, "0::/kv.slice/run\n", 3u},
        {unified, "0::/\n", std::nullopt},
        {unified, "0::/one\n", 1u},
        {unified, "0::/huge\n", 92233720368548u},
        {unified, "0::/junk\n", std::nullopt},
        {unified, "0::/missing/deeper\n", std::nullopt},
        {unified, "0::/./../kv.slice\n", 3u},
        // A name with a space, escaped in the mount table.
        {"29 22 0:26 / /u rw - cgroup2 cgroup2 rw\n", "0::/a b\n", 2u},
        {"29 22 0:26 /a\\040b /u rw - cgroup2 cgroup2 rw\n", "0::/a b/one\n", 1u},
        {"29 22 0:26 / /c\\040g rw - cgroup2 cgroup2 rw\n", "0::/kv\n", 5u},
        {older, "4:memory:/box\n2:cpu,cpuacct:/box\n", 2u},
        {older, "2:cpu,cpuacct:/\n", std::nullopt},
        {older, "2:cpu,cpuacct:/big\n", std::nullopt},
        {older, "2:cpu,cpuacct:/noperiod\n", std::nullopt},
        // The unified line does not count for a controller of the older kind.
        {older, "0::/box\n", std::nullopt},
        // A mount of a part of the hierarchy: the process's path is told from the root.
        {"32 31 0:29 /box /c/box rw,relatime - cgroup cgroup rw,cpu\n", "1:cpu:/box\n", 2u},
        // A group outside the mounted part: only the mount's own folder counts.
        {"32 31 0:29 /box /c/box rw,relatime - cgroup cgroup rw,cpu\n", "1:cpu:/other\n", 2u},
        // A mount point and group paths without "/": nothing is cut from them.
        {"29 22 0:26 / mnt rw - cgroup2 cgroup2 rw\n", "0::/kv\n", 1u},
        {"29 22 0:26 / u rw - cgroup2 cgroup2 rw\n", "0::/kv.slice\n", std::nullopt},
        {unified, "0::kv.slice\n", std::nullopt},
        {unified, "0::\n", std::nullopt},
        {"29 22 0:26 / / rw - cgroup2 cgroup2 rw\n", "0::/kv\n", std::nullopt},
        // Lines cut short or of garbage.
        {"29 22 0:26 / /u - cgroup2\n", "0::/one\n", std::nullopt},
        {"- cgroup2 cgroup2 rw\n", "0::/one\n", std::nullopt},
        {"\x01\xff\n\n   \n", "0::/one\n", std::nullopt},
        {unified, ":::\n0\n::\n", std::nullopt},
        {"", "", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::platform::CgroupCpuLimit(c.mountinfo, c.cgroup, read), c.cpus)
            << c.mountinfo << " / " << c.cgroup;
}

// A part that throws leaves the others to end; its exception comes out after.
TEST(RunSideBySide, APartsExceptionComesOutOnceAllHaveEnded) {
    for (const auto& [name, run] : kRunners) {
        std::atomic<int> ended{0};
        EXPECT_THROW(run(6,
                         [&](std::size_t k) {
                             if (k == 2) throw std::runtime_error("part 2");
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             ++ended;
                         }),
                     std::runtime_error)
            << name;
        EXPECT_EQ(ended, 5) << name;
    }
}

// A part that runs work side by side in turn: every inner part runs once with
// its first on the part's own thread, an inner exception comes out of the inner
// call alone, and the outer call ends, with one helper or several.
TEST(RunSideBySide, APartMayRunWorkSideBySideItself) {
    for (std::size_t workers : {2u, 8u}) {
        kv::platform::SetWorkerThreads(workers);
        constexpr std::size_t kOuter = 12, kInner = 9;
        std::vector<std::atomic<int>> runs(kOuter * kInner);
        std::atomic<int> caught{0}, firstOnCaller{0};
        RunSideBySide(kOuter, [&](std::size_t outer) {
            const auto caller = std::this_thread::get_id();
            try {
                RunSideBySide(kInner, [&](std::size_t inner) {
                    ++runs[outer * kInner + inner];
                    if (inner == 0 && std::this_thread::get_id() == caller) ++firstOnCaller;
                    std::this_thread::sleep_for(std::chrono::microseconds(300));
                    if (outer % 3 == 0 && inner == 4) throw std::runtime_error("inner");
                });
            } catch (const std::runtime_error&) {
                ++caught;
            }
        });
        for (std::size_t k = 0; k < runs.size(); ++k) EXPECT_EQ(runs[k], 1) << workers << " workers, part " << k;
        EXPECT_EQ(caught, 4) << workers << " workers";
        EXPECT_EQ(firstOnCaller, int(kOuter)) << workers << " workers";
    }
    kv::platform::SetWorkerThreads(0);
}

// Callers on several threads at once share the helpers: each call runs its
// parts once, its first on its own thread, and a call never waits for another
// call's parts — here one caller's helper part is held until a second caller,
// started meanwhile, has returned.
TEST(RunSideBySide, CallsFromSeveralThreadsAtOnceNeverWaitForEachOther) {
    kv::platform::SetWorkerThreads(4);
    {
        std::vector<std::thread> callers;
        std::atomic<int> wrong{0};
        for (int c = 0; c < 4; ++c)
            callers.emplace_back([&] {
                for (int call = 0; call < 200; ++call) {
                    const std::size_t parts = 1 + call % 7;
                    std::vector<std::atomic<int>> runs(parts);
                    const auto caller = std::this_thread::get_id();
                    RunSideBySide(parts, [&](std::size_t k) {
                        ++runs[k];
                        if (k == 0 && std::this_thread::get_id() != caller) ++wrong;
                    });
                    for (auto& r : runs) wrong += r != 1;
                }
            });
        for (auto& t : callers) t.join();
        EXPECT_EQ(wrong, 0);
    }
    {
        std::mutex lock;
        std::condition_variable changed;
        bool secondReturned = false, held = false;
        std::thread second;
        RunSideBySide(2, [&](std::size_t k) {
            if (k == 0) return;
            // On a helper: start another caller and hold this part until it returns.
            second = std::thread([&] {
                std::vector<std::atomic<int>> runs(6);
                RunSideBySide(6, [&](std::size_t j) { ++runs[j]; });
                for (auto& r : runs) EXPECT_EQ(r, 1);
                std::lock_guard<std::mutex> guard(lock);
                secondReturned = true;
                changed.notify_all();
            });
            std::unique_lock<std::mutex> guard(lock);
            held = changed.wait_for(guard, std::chrono::seconds(20), [&] { return secondReturned; });
        });
        second.join();
        EXPECT_TRUE(held) << "the second caller waited for the first's held part";
    }
    kv::platform::SetWorkerThreads(0);
}

}  // namespace

namespace {

TEST(ReadyPagesSideBySide, ABlocksBytesStayAsTheyWereWrittenOrFresh) {
    // 40 MB freshly mapped, a few bytes written (on both sides of where the
    // parts meet) and the rest never touched; readied from an odd start and
    // whole, with one CPU and with several: what was written stays, the rest
    // reads as zeros.
    constexpr std::size_t kBytes = std::size_t{40} << 20;
    for (std::size_t threads : {1u, 4u}) {
        kv::platform::SetWorkerThreads(threads);
        void* mapped = ::mmap(nullptr, kBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        ASSERT_NE(mapped, MAP_FAILED);
        auto* block = static_cast<unsigned char*>(mapped);
        const std::size_t written[] = {0, 4095, 4096, (std::size_t{10} << 20) - 1, std::size_t{10} << 20,
                                       (std::size_t{20} << 20) + 7, kBytes - 1};
        for (std::size_t at : written) block[at] = static_cast<unsigned char>(at % 251 + 1);
        kv::platform::ReadyPagesSideBySide(block + 3, kBytes - 3);
        kv::platform::ReadyPagesSideBySide(block, kBytes);
        std::size_t nonZero = 0;
        for (std::size_t k = 0; k < kBytes; ++k) nonZero += block[k] != 0;
        EXPECT_EQ(nonZero, std::size(written)) << threads << " threads";
        for (std::size_t at : written) EXPECT_EQ(block[at], at % 251 + 1) << at;
        ::munmap(mapped, kBytes);
    }
    kv::platform::SetWorkerThreads(0);
}

}  // namespace
