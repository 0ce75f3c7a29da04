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
#include "platform/parallel.h"
#include "platform/textfile.h"

namespace {
std::atomic<bool> g_failOthers{false};  // every allocation off the test's thread fails
std::thread::id g_testThread;
}  // namespace

// Every block comes from malloc, so free is its match.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    if (g_failOthers.load(std::memory_order_relaxed) && std::this_thread::get_id() != g_testThread)
        throw std::bad_alloc();
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t size) { return ::operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
// The library's sorts ask without exceptions, and give back with the plain form.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return ::operator new(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return ::operator new(size, tag); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

TEST(GridBeamDrawingsMemory, ADrawingsThreadOutOfMemoryThrowsWhereItIsWaitedFor) {
    kv::platform::SetWorkerThreads(4);
    g_testThread = std::this_thread::get_id();
    {
        kv::test::JzlFolder folder;
        CJzlData data = kv::test::LargestGrid();
        std::function<void()> drawingsMade;
        // The drawings' thread is started as the run returns: from then on it is
        // the only other thread, and each of its allocations fails.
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
