#include "platform/parallel.h"
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <set>
#include <thread>
#include <vector>

namespace {

using kv::platform::RunSideBySide;

TEST(RunSideBySide, EveryPartRunsOnceTheFirstOnTheCallingThread) {
    for (std::size_t parts : {0u, 1u, 3u, 8u, 20u}) {
        std::vector<std::atomic<int>> runs(parts);
        std::thread::id first;
        RunSideBySide(parts, [&](std::size_t k) {
            ++runs[k];
            if (k == 0) first = std::this_thread::get_id();
        });
        for (std::size_t k = 0; k < parts; ++k) EXPECT_EQ(runs[k], 1) << parts << " parts, part " << k;
        if (parts > 0) EXPECT_EQ(first, std::this_thread::get_id());
    }
    EXPECT_GE(kv::platform::WorkerThreads(), 1u);
    EXPECT_LE(kv::platform::WorkerThreads(), 8u);
}

// The parts go to no more threads than the worker count: with one, all run on
// the calling thread in their order.
TEST(RunSideBySide, ThePartsGoToNoMoreThreadsThanTheWorkerCount) {
    for (std::size_t workers : {1u, 2u, 8u}) {
        kv::platform::SetWorkerThreads(workers);
        std::mutex lock;
        std::set<std::thread::id> threads;
        std::vector<std::size_t> order;
        RunSideBySide(20, [&](std::size_t k) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            std::lock_guard<std::mutex> guard(lock);
            threads.insert(std::this_thread::get_id());
            order.push_back(k);
        });
        EXPECT_LE(threads.size(), workers) << workers << " workers";
        EXPECT_EQ(order.size(), 20u);
        if (workers == 1) {
            EXPECT_EQ(*threads.begin(), std::this_thread::get_id());
            for (std::size_t k = 0; k < order.size(); ++k) EXPECT_EQ(order[k], k);
        }
    }
    kv::platform::SetWorkerThreads(0);
}

TEST(WorkerThreads, AQuotaLowersTheAffinityCountWhichStaysBetweenOneAndEight) {
    using kv::platform::CpusOfCpuMax;
    EXPECT_EQ(CpusOfCpuMax("max 100000\n"), std::nullopt);
    EXPECT_EQ(CpusOfCpuMax("100000 100000\n"), 1u);
    EXPECT_EQ(CpusOfCpuMax("150000 100000"), 2u);  // one and a half CPUs: two threads
    EXPECT_EQ(CpusOfCpuMax("50000 100000"), 1u);
    EXPECT_EQ(CpusOfCpuMax(""), std::nullopt);
    EXPECT_EQ(CpusOfCpuMax("lots 100000"), std::nullopt);
    EXPECT_EQ(kv::platform::CpusOfQuota(-1, 100000), std::nullopt);
    EXPECT_EQ(kv::platform::CpusOfQuota(400000, 100000), 4u);
    using kv::platform::WorkerThreadsFor;
    EXPECT_EQ(WorkerThreadsFor(1, std::nullopt), 1u);
    EXPECT_EQ(WorkerThreadsFor(0, std::nullopt), 1u);
    EXPECT_EQ(WorkerThreadsFor(64, std::nullopt), 8u);
    EXPECT_EQ(WorkerThreadsFor(64, 2u), 2u);
    EXPECT_EQ(WorkerThreadsFor(3, 6u), 3u);
}

// The lowest quota on the way up from the process's cgroup counts, in the
// unified hierarchy and in the older one with its own cpu controller.
TEST(WorkerThreads, TheCgroupQuotaIsFoundOnTheWayUpFromTheProcesssGroup) {
    kv::test::TempFolder dir;
    const std::string prefix = dir.path().substr(0, dir.path().size() - 1);
    dir.Write("u/cpu.max", "max 100000\n");
    dir.Write("u/kv.slice/cpu.max", "300000 100000\n");
    dir.Write("u/kv.slice/run/cpu.max", "max 100000\n");
    const std::string unified = "29 22 0:26 / /u rw,nosuid - cgroup2 cgroup2 rw\n";
    EXPECT_EQ(kv::platform::CgroupCpuLimit(unified, "0::/kv.slice/run\n", prefix), 3u);
    EXPECT_EQ(kv::platform::CgroupCpuLimit(unified, "0::/\n", prefix), std::nullopt);
    dir.Write("u/kv.slice/run/cpu.max", "100000 100000\n");
    EXPECT_EQ(kv::platform::CgroupCpuLimit(unified, "0::/kv.slice/run\n", prefix), 1u);

    dir.Write("c/cpu.cfs_quota_us", "-1\n");
    dir.Write("c/cpu.cfs_period_us", "100000\n");
    dir.Write("c/box/cpu.cfs_quota_us", "200000\n");
    dir.Write("c/box/cpu.cfs_period_us", "100000\n");
    const std::string older = "32 31 0:29 / /c rw,relatime - cgroup cgroup rw,cpu,cpuacct\n"
                              "33 31 0:30 / /m rw,relatime - cgroup cgroup rw,memory\n";
    EXPECT_EQ(kv::platform::CgroupCpuLimit(older, "4:memory:/box\n2:cpu,cpuacct:/box\n", prefix), 2u);
    EXPECT_EQ(kv::platform::CgroupCpuLimit(older, "2:cpu,cpuacct:/\n", prefix), std::nullopt);
    // A mount of a part of the hierarchy: the process's path is told from the root.
    const std::string part = "32 31 0:29 /box /c/box rw,relatime - cgroup cgroup rw,cpu\n";
    EXPECT_EQ(kv::platform::CgroupCpuLimit(part, "1:cpu:/box\n", prefix), 2u);
    EXPECT_EQ(kv::platform::CgroupCpuLimit("", "", prefix), std::nullopt);
}

// A part that throws leaves the others to end; its exception comes out after.
TEST(RunSideBySide, APartsExceptionComesOutOnceAllHaveEnded) {
    std::atomic<int> ended{0};
    EXPECT_THROW(RunSideBySide(6,
                               [&](std::size_t k) {
                                   if (k == 2) throw std::runtime_error("part 2");
                                   std::this_thread::sleep_for(std::chrono::milliseconds(20));
                                   ++ended;
                               }),
                 std::runtime_error);
    EXPECT_EQ(ended, 5);
}

}  // namespace
