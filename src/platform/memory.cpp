#include "platform/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

namespace kv::platform {

namespace {
// The most a thread's guard below its stack is taken to be.
constexpr unsigned long kGuardBytes = 64u << 10;
// Whether the program set its allocator (ReturnLargeBlocksToTheSystem), and
// how many fills are at work (the window thread's).
bool g_set = false;
int g_filling = 0;
// The first look of a fill, in its measure: a report's first thousand
// paragraphs fill no more than the smallest mapping.
constexpr std::size_t kFirstLook = 1024;

// One mapping of the process as the kernel lists it in /proc/self/maps:
// start-end perms offset device inode [name].
struct Mapping {
    unsigned long from = 0, to = 0, inode = 0;
    char perms[8] = {};
    const char* name = "";  // into the line read; "" or "\n" for none
    bool Anonymous() const { return inode == 0 && (*name == '\0' || *name == '\n'); }
};

// The next mapping of `maps` read into `line`; false at the end. A line longer
// than the buffer (a file's long name) is a mapping's in its first part only:
// the rest is its name, whatever it reads like.
bool NextMapping(std::FILE* maps, char (&line)[512], Mapping* m) {
    while (std::fgets(line, sizeof line, maps)) {
        if (!std::strchr(line, '\n'))
            for (int c = std::fgetc(maps); c != EOF && c != '\n'; c = std::fgetc(maps)) {
            }
        unsigned long offset = 0;
        char device[16] = {};
        int nameAt = 0;
        *m = Mapping();
        if (std::sscanf(line, "%lx-%lx %7s %lx %15s %lu %n", &m->from, &m->to, m->perms, &offset, device, &m->inode,
                        &nameAt) < 6)
            continue;
        m->name = nameAt > 0 ? line + nameAt : "";
        return true;
    }
    return false;
}

}  // namespace

void ReturnLargeBlocksToTheSystem() {
    g_set = true;
    // Setting the size keeps the allocator from raising it. Below it, blocks come
    // from the heap: each block mapped on its own costs its pages' faults when
    // made and a flush of every CPU's address cache when given back, which for
    // the blocks of a megabyte or two a large report's road makes by the hundred
    // was half a second of the window thread's time for the largest grid.
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargePageBlockBytes));
    // Setting the mmap size also fixes the size of free memory at a heap's top
    // that goes back on a free at 128 kB: a block of two megabytes freed and
    // made again then cost its pages' faults each time. The heap keeps what
    // blocks up to the mapped size leave free, and grows by a few of them at a
    // time; the give-back after a run returns it.
    ::mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapKeepsFreeBytes));
    ::mallopt(M_TOP_PAD, static_cast<int>(kHeapGrowsByBytes));
    // A heap for each thread that ever allocated (the default: eight per core)
    // left each run's pages spread over more of them, and resident memory grew
    // run after run while the memory in use stayed the same. Two heaps keep the
    // window thread and the calculation's apart.
    ::mallopt(M_ARENA_MAX, kHeaps);
}

void* AllocateInLargePages(std::size_t bytes) {
    constexpr std::size_t kPage = 2u << 20;
    const std::size_t rounded = (bytes + kPage - 1) / kPage * kPage;
    if (rounded < bytes) return nullptr;
    void* p = std::aligned_alloc(kPage, rounded);
    // The block is the allocator's own mapping, its pages not yet touched: the
    // advice takes effect as they are filled. A kernel without the feature
    // refuses it, and the block is used in small pages.
    if (p) ::madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

void FreeLargePages(void* p) noexcept { std::free(p); }

void AskLargePagesFor(void* p, std::size_t bytes) {
    if (!p || bytes < kLargePageBlockBytes) return;
    const auto at = reinterpret_cast<std::uintptr_t>(p);
    const std::uintptr_t from = (at + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    const std::uintptr_t to = (at + bytes) / kLargePageBytes * kLargePageBytes;
    // A kernel without 2 MB pages refuses the advice; the block keeps small ones.
    if (to > from) ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
}

namespace {
// The size a block is mapped in: whole pages, and whole 2 MB pages for one
// asked for in them (the kernel fills a 2 MB page only where the mapping
// covers all of it).
std::size_t MappedSize(std::size_t bytes, bool largePages) {
    const std::size_t page = largePages ? kLargePageBytes : static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    return bytes > static_cast<std::size_t>(-1) - page ? 0 : (bytes + page - 1) / page * page;
}
}  // namespace

namespace {
// Own blocks freed since the last give-back, still mapped: the next block that
// fits takes its pages as they are. A fresh mapping costs a fault and a
// cleared page for every page it touches, and a run makes and frees the same
// blocks over and over (the grid's tables for the dialog's check, its preview
// and the run; the message window's pieces as the oldest go; a report's
// per-line lists as they grow; each picture's pixels in full colour). The
// give-back after a run unmaps them (no heap's lock is taken for that), so
// the program keeps no more once it stands still.
struct KeptRange {
    std::uintptr_t at;
    std::size_t size;
};
constexpr int kKeptRanges = 64;
constexpr std::size_t kKeptBytes = 256u << 20;
std::mutex g_keptLock;
KeptRange g_kept[kKeptRanges];
int g_keptCount = 0;
std::size_t g_keptBytes = 0;

// The front of the smallest kept range that holds `size` bytes (on a 2 MB
// boundary when `aligned`), the rest kept; 0 when none does.
std::uintptr_t TakeKept(std::size_t size, bool aligned) {
    const std::lock_guard lock(g_keptLock);
    int best = -1;
    for (int i = 0; i < g_keptCount; ++i) {
        const KeptRange& r = g_kept[i];
        if (r.size < size || (aligned && r.at % kLargePageBytes != 0)) continue;
        if (best < 0 || r.size < g_kept[best].size) best = i;
    }
    if (best < 0) return 0;
    KeptRange& r = g_kept[best];
    const std::uintptr_t at = r.at;
    g_keptBytes -= size;
    if (r.size > size) {
        r.at += size;
        r.size -= size;
    } else {
        r = g_kept[--g_keptCount];
    }
    return at;
}

// Keeps a freed block's pages for the next block; false when the kept ones
// are enough already, and then the caller unmaps it.
bool Keep(std::uintptr_t at, std::size_t size) {
    const std::lock_guard lock(g_keptLock);
    if (g_keptCount == kKeptRanges || g_keptBytes + size > kKeptBytes) return false;
    g_kept[g_keptCount++] = {at, size};
    g_keptBytes += size;
    return true;
}

// Unmaps every kept block; the bytes they held.
std::size_t UnmapKeptBlocks() noexcept {
    KeptRange kept[kKeptRanges];
    int count = 0;
    {
        const std::lock_guard lock(g_keptLock);
        count = std::exchange(g_keptCount, 0);
        std::copy(g_kept, g_kept + count, kept);
        g_keptBytes = 0;
    }
    std::size_t bytes = 0;
    for (int i = 0; i < count; ++i) {
        ::munmap(reinterpret_cast<void*>(kept[i].at), kept[i].size);
        bytes += kept[i].size;
    }
    return bytes;
}
}  // namespace

void* MapOwnBlock(std::size_t bytes, bool largePages) {
    const std::size_t size = MappedSize(bytes, largePages);
    if (size == 0) return nullptr;
    if (const std::uintptr_t kept = TakeKept(size, largePages)) {
        if (largePages) ::madvise(reinterpret_cast<void*>(kept), size, MADV_HUGEPAGE);
        return reinterpret_cast<void*>(kept);
    }
    // A mapping on a 2 MB boundary: one 2 MB page larger, the ends cut off.
    const std::size_t room = largePages ? size + kLargePageBytes : size;
    void* mapped = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) {
        // Room the kept blocks hold goes back, and the mapping is asked for again.
        if (UnmapKeptBlocks() == 0) return nullptr;
        mapped = ::mmap(nullptr, room, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED) return nullptr;
    }
    if (!largePages) return mapped;
    const auto at = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t from = (at + kLargePageBytes - 1) / kLargePageBytes * kLargePageBytes;
    if (from > at) ::munmap(mapped, from - at);
    if (at + room > from + size) ::munmap(reinterpret_cast<void*>(from + size), at + room - (from + size));
    // A kernel without 2 MB pages refuses the advice; the block keeps small ones.
    ::madvise(reinterpret_cast<void*>(from), size, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(from);
}

void UnmapOwnBlock(void* p, std::size_t bytes, bool largePages) noexcept {
    if (!p) return;
    const std::size_t size = MappedSize(bytes, largePages);
    if (!Keep(reinterpret_cast<std::uintptr_t>(p), size)) ::munmap(p, size);
}


FillingLargeBlocks::FillingLargeBlocks() : m_next(kFirstLook), m_set(g_set), m_before(AnonymousMappings()) {
    if (m_set && g_filling++ == 0) ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kFillMappedBytes));
}

FillingLargeBlocks::~FillingLargeBlocks() {
    if (m_set && --g_filling == 0) ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kLargePageBlockBytes));
}

void FillingLargeBlocks::Look(std::size_t amount) {
    // Smaller mappings hold no 2 MB page.
    AdviseLargeMappings(kLargePageBytes, &m_before);
    m_next = amount + amount / 4;
}

std::vector<std::uintptr_t> AnonymousMappings() {
    std::vector<std::uintptr_t> starts;
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return starts;
    char line[512];
    Mapping m;
    while (NextMapping(maps, line, &m))
        if (m.Anonymous()) starts.push_back(m.from);
    std::fclose(maps);
    // The kernel lists them in order of address.
    std::sort(starts.begin(), starts.end());
    return starts;
}

void AdviseLargeMappings(std::size_t least, const std::vector<std::uintptr_t>* before) {
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) return;
    char line[512];
    unsigned long guardEnd = 0;
    Mapping m;
    while (NextMapping(maps, line, &m)) {
        const unsigned long from = m.from, to = m.to;
        const char* perms = m.perms;
        const char* name = m.name;
        const bool heap = std::strncmp(name, "[heap]", 6) == 0;
        const bool anonymous = m.Anonymous();
        // A thread's stack lies just above its guard page (an inaccessible
        // page or few): the stack stays in small pages, 4 kB of it touched
        // where a large page would take 2 MB.
        const bool stack = guardEnd == from;
        guardEnd = std::strncmp(perms, "---p", 4) == 0 && to - from <= kGuardBytes ? to : 0;
        if (std::strncmp(perms, "rw-p", 4) != 0 || stack) continue;
        const bool madeBefore = before && std::binary_search(before->begin(), before->end(), from);
        if (heap || (anonymous && to - from >= least && !madeBefore))
            ::madvise(reinterpret_cast<void*>(from), to - from, MADV_HUGEPAGE);
    }
    std::fclose(maps);
}

void AdviseOwnHeap() {
    if (!g_set) return;
    // Above the allocator's per-thread cache, which may hold blocks of other
    // heaps: taken from the calling thread's own heap.
    constexpr std::size_t kProbeBytes = 4096;
    void* probe = std::malloc(kProbeBytes);
    if (!probe) return;
    const auto at = reinterpret_cast<unsigned long>(probe);
    std::FILE* maps = std::fopen("/proc/self/maps", "re");
    if (!maps) {
        std::free(probe);
        return;
    }
    struct Range {
        unsigned long from, to;
    };
    // The main heap's parts (growth after an advice is a part of its own); a
    // thread's heap and the inaccessible room right after it, which the heap is
    // made accessible in as it grows.
    std::vector<Range> mainHeap, threadHeap;
    bool inMainHeap = false;
    char line[512];
    Mapping m;
    while (NextMapping(maps, line, &m)) {
        const unsigned long from = m.from, to = m.to;
        const char* perms = m.perms;
        const char* name = m.name;
        const bool anonymous = m.Anonymous();
        const bool holds = at >= from && at < to;
        if (!threadHeap.empty()) {
            if (from == threadHeap.back().to && anonymous && std::strncmp(perms, "---p", 4) == 0)
                threadHeap.push_back({from, to});
            break;
        }
        if (std::strncmp(name, "[heap]", 6) == 0) {
            mainHeap.push_back({from, to});
            inMainHeap = inMainHeap || holds;
        } else if (holds) {
            if (anonymous && std::strncmp(perms, "rw-p", 4) == 0) threadHeap.push_back({from, to});
            else break;
        }
    }
    std::fclose(maps);
    std::free(probe);
    for (const Range& r : inMainHeap ? mainHeap : threadHeap)
        ::madvise(reinterpret_cast<void*>(r.from), r.to - r.from, MADV_HUGEPAGE);
}

bool GiveBackFreeMemory() {
    const bool unmapped = UnmapKeptBlocks() > 0;
    // Counting the free memory walks the heaps' lists of free blocks, far
    // quicker than handing their pages back one range after another.
    if (::mallinfo2().fordblks < kGiveBackFromFreeBytes) return unmapped;
    ::malloc_trim(0);
    return true;
}

}  // namespace kv::platform
