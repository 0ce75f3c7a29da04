// The grid beam's drawings made on a thread of their own when memory runs out
// there: the failure comes out where the run's drawings are waited for, as it
// comes out of the run when they are made in it, and the program goes on. This
// executable replaces the global allocation functions to fail every allocation
// of the drawings' threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <functional>
#include <new>
#include <thread>

#include "jzl_test_support.h"
#include "support/failing_new.h"
#include "platform/parallel.h"
#include "platform/textfile.h"

namespace {
std::atomic<bool> g_failOthers{false};  // every allocation off the test's thread fails
std::thread::id g_testThread;
}  // namespace

bool kv::test::AllocationFails() {
    return g_failOthers.load(std::memory_order_relaxed) && std::this_thread::get_id() != g_testThread;
}

namespace {

TEST(GridBeamDrawingsMemory, ADrawingsThreadOutOfMemoryThrowsWhereItIsWaitedFor) {
    kv::platform::SetWorkerThreads(4);
    g_testThread = std::this_thread::get_id();
    {
        kv::test::JzlFolder folder;
        CJzlData data = kv::test::LargestGrid();
        std::function<void()> drawingsMade;
        // The drawings that need no design may be under way as the run
        // returns, their files half written; the drawings' thread is started
        // then. From then on every allocation of theirs fails: a file half
        // written is left as it was, nothing of it held.
        ASSERT_EQ(jzl_calculate(&data, &drawingsMade), 1);
        ASSERT_TRUE(drawingsMade);
        g_failOthers = true;
        EXPECT_THROW(drawingsMade(), std::bad_alloc);
        g_failOthers = false;
        // Waited for once: the readers of drawing files go on.
        EXPECT_NO_THROW(drawingsMade());
        kv::platform::WaitForFilesBeingMade();
    }
    kv::platform::SetWorkerThreads(0);
}

}  // namespace
