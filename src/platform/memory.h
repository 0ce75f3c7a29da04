#pragma once
// How the program's memory is asked of the system and goes back to it.
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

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

// Blocks of KV's own arrays from this size on (a drawing's entities, a
// report's per-line lists, the message window's text) are mappings of their
// own, whichever thread makes or frees them: freed, a block's pages are kept
// (up to a bound) for the next block that fits, since a fresh mapping costs a
// fault and a cleared page for each page touched, and they go back to the
// system at the give-back after a run (GiveBackFreeMemory), which takes no
// heap's lock for them. Left in a heap, the blocks of a megabyte or
// more that a run makes and frees on the window thread (an array grown block
// by block, the message window's older text) were most of what the window
// thread's heap held free after a run, and giving that back walks the heap
// while holding it. Smaller blocks come from the heap as usual.
inline constexpr std::size_t kOwnMappingBytes = 1u << 20;

// A block of `bytes` (at least kOwnMappingBytes) mapped on its own, on a 2 MB
// boundary and asked for in 2 MB pages when `largePages` (see below); freed
// with UnmapOwnBlock and the same size and choice. Null when no memory is
// left (the kept blocks given back first).
void* MapOwnBlock(std::size_t bytes, bool largePages);
void UnmapOwnBlock(void* p, std::size_t bytes, bool largePages) noexcept;

// An allocator for KV's own large arrays: blocks of kOwnMappingBytes and more
// are mappings of their own, and from `From` bytes on they come in 2 MB pages;
// smaller ones come from the heap.
template <class T, std::size_t From = kLargePageBlockBytes>
struct LargePageAllocator {
    using value_type = T;
    template <class U>
    struct rebind {
        using other = LargePageAllocator<U, From>;
    };
    LargePageAllocator() noexcept = default;
    template <class U>
    LargePageAllocator(const LargePageAllocator<U, From>&) noexcept {}
    T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        const std::size_t bytes = n * sizeof(T);
        if (bytes < kOwnMappingBytes) return static_cast<T*>(::operator new(bytes));
        void* p = MapOwnBlock(bytes, bytes >= From);
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t n) noexcept;
    template <class U>
    bool operator==(const LargePageAllocator<U, From>&) const noexcept { return true; }
};

// Text of tens of megabytes filled as it grows (a report being written, the
// finite-element input, the message window's lines): in small pages, the fault
// of each fresh 4 kB page was most of the time it took to fill.
using LargeText = std::basic_string<char, std::char_traits<char>, LargePageAllocator<char>>;

// The size of a 2 MB page: arrays of a few megabytes that are filled at once
// (a large report's per-block lists) take such pages from this size on.
inline constexpr std::size_t kLargePageBytes = 2u << 20;

void FreeLargePages(void* p) noexcept;

// Asks the kernel to fill the whole 2 MB pages of [p, p + bytes), a block of
// kLargePageBlockBytes or more the allocator mapped on its own and not yet
// filled (a large text about to be decoded into it), with 2 MB pages: each of
// the thousands of 4 kB pages would otherwise cost its own fault. Smaller
// blocks are left as they are.
void AskLargePagesFor(void* p, std::size_t bytes);

// The starts of the process's anonymous mappings as they stand.
std::vector<std::uintptr_t> AnonymousMappings();

// Asks the kernel to fill the allocator's blocks mapped on their own (those of
// `least` bytes and more) and its main heap in 2 MB pages from now on, as
// AllocateInLargePages does for KV's own: the parts not yet touched then cost
// a page fault per 2 MB. A block the allocator grows keeps the advice. Given
// `before` (AnonymousMappings, sorted), only the mappings made since are
// advised: those of the work that took it, not the libraries' own (a graphics
// driver's, a font cache's). Called now and then by work that fills such
// blocks as it goes (FillingLargeBlocks); thread stacks keep small pages.
void AdviseLargeMappings(std::size_t least = kLargePageBlockBytes,
                         const std::vector<std::uintptr_t>* before = nullptr);

// Asks the kernel to fill the heap the calling thread allocates from in 2 MB
// pages, as the allocator's own huge-page setting would (a setting it takes
// only from the environment it was started in): the part the heap has, and for
// a thread's heap the room it is reserved to grow into, so that its growth
// keeps the advice. The program's main heap grows in parts of its own, which
// take the advice at the next call. Found by the mapping that holds a block
// just taken from the heap: no other mapping of the process is touched. Only
// where the program set its allocator (ReturnLargeBlocksToTheSystem); called
// where a thread is about to fill its heap (a calculation's steps).
void AdviseOwnHeap();

// Blocks mapped on their own while FillingLargeBlocks is at work.
inline constexpr std::size_t kFillMappedBytes = 256u << 10;

// Work that fills blocks the allocator grows and KV does not make (a large
// report's text and lists in a text document), for as long as it lives: a
// growing block moves to a mapping of its own while it is small
// (kFillMappedBytes), where the allocator grows it without copying, and such
// mappings (those made since the work began) are asked for 2 MB pages as the
// work goes on (Filled). Otherwise a
// block crossing the mapped size is copied into 8 MB of fresh small pages, and
// grows in small pages until the next look. A program that did not set its
// allocator (ReturnLargeBlocksToTheSystem) keeps it as it is, but for the
// looks.
class FillingLargeBlocks {
public:
    FillingLargeBlocks();
    ~FillingLargeBlocks();
    FillingLargeBlocks(const FillingLargeBlocks&) = delete;
    FillingLargeBlocks& operator=(const FillingLargeBlocks&) = delete;
    // How much is filled so far, by any measure that grows with the blocks
    // (paragraphs, characters): the mappings are looked at after each growth
    // by a quarter.
    void Filled(std::size_t amount) {
        if (amount >= m_next) Look(amount);
    }

private:
    void Look(std::size_t amount);
    std::size_t m_next;
    bool m_set;
    // The mappings that were there before the work: never advised by it.
    std::vector<std::uintptr_t> m_before;
};
template <class T, std::size_t From>
void LargePageAllocator<T, From>::deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kOwnMappingBytes) ::operator delete(p);
    else UnmapOwnBlock(p, n * sizeof(T), n * sizeof(T) >= From);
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

// The free memory the heaps may hold before it is worth giving back: a walk
// of every heap holds each heap while it walks it, and a few megabytes are
// taken again by the next run or report anyway. KV's own large blocks are
// mappings of their own (kOwnMappingBytes), so after a run the window
// thread's heap holds a few megabytes free in small blocks, and its walk is
// short.
inline constexpr std::size_t kGiveBackFromFreeBytes = 8u << 20;

// Hands the kept own blocks back to the system, and the pages the allocator
// holds free (every thread's heap) when the heaps hold at least
// kGiveBackFromFreeBytes free:
// called while the program waits after a run's results are shown, so that
// what one run left free is not carried, page for page, into the next.
// Whether it gave back.
bool GiveBackFreeMemory();

}  // namespace kv::platform
