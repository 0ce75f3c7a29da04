#include "platform/parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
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
