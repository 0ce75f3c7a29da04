#pragma once
// How the program's memory is asked of the system and goes back to it.
#include <cstddef>
#include <new>

namespace kv::platform {

// Blocks of at least this size are mapped on their own (see below), and KV's
// own large arrays ask for them in 2 MB pages where the kernel gives them on
// request (transparent huge pages in "madvise" mode, the
// usual setting): a page fault then fills 2 MB in place of 4 kB, which for the
// hundreds of megabytes a large grid's drawings fill is a good part of their time.
inline constexpr std::size_t kLargePageBlockBytes = 8u << 20;

// A block of `bytes` (at least kLargePageBlockBytes) on a 2 MB boundary that the
// kernel is asked to back with 2 MB pages; freed with std::free. Null when no
// memory is left.
void* AllocateInLargePages(std::size_t bytes);

// An allocator for KV's own large arrays (a drawing's entities): blocks of
// kLargePageBlockBytes and more come in 2 MB pages, smaller ones as usual.
// Every block still comes from malloc, so memory tools see them all.
template <class T>
struct LargePageAllocator {
    using value_type = T;
    LargePageAllocator() noexcept = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kLargePageBlockBytes) return static_cast<T*>(::operator new(bytes));
        void* p = AllocateInLargePages(bytes);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept;
    template <class U>
    bool operator==(const LargePageAllocator<U>&) const noexcept { return true; }
};

void FreeLargePages(void* p) noexcept;

// Asks the kernel to fill the allocator's blocks mapped on their own (those of
// kLargePageBlockBytes and more, the program's and the libraries' alike) and
// its main heap in 2 MB pages from now on, as AllocateInLargePages does for
// KV's own: the parts not yet touched then cost a page fault per 2 MB. A block
// the allocator grows keeps the advice. Called now and then by work that fills
// such blocks as it goes (a large report's load); thread stacks keep small pages.
void AdviseLargeMappings();

template <class T>
void LargePageAllocator<T>::deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kLargePageBlockBytes) ::operator delete(p);
    else FreeLargePages(p);
}

// The free memory a heap keeps at its top rather than give back on a free
// (a block just below the mapped size), and what it asks of the system beyond
// a request when it grows. Four times as much raised the peak of a large run
// or report by 25-50 MB and was no faster.
inline constexpr std::size_t kHeapKeepsFreeBytes = kLargePageBlockBytes;
inline constexpr std::size_t kHeapGrowsByBytes = 2u << 20;
// The most heaps the allocator keeps for the program's threads.
inline constexpr int kHeaps = 2;

// Blocks of eight megabytes and more (a large report's text, its book, a
// drawing's buffers) are mapped on their own and go back to the system when freed,
// whichever thread freed them. By default the allocator raises that size to the
// largest block freed so far, so that a report's megabytes stay with the
// program after a run, a set for each thread that wrote them. The heaps'
// sizes and number are set with it. Called once at start.
void ReturnLargeBlocksToTheSystem();

// Hands the pages the allocator holds free back to the system (every
// thread's heap): called while the program waits after a run's results are
// shown, so that what one run left free is not carried, page for page, into
// the next.
void GiveBackFreeMemory();

}  // namespace kv::platform
