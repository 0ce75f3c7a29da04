#include "platform/memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <new>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using kv::platform::LargePageAllocator;

// The line starting with `field` of the mapping that holds `address` in /proc/self/smaps.
std::string FieldOfMappingAt(const void* address, const std::string& field) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
        else if (inside && line.rfind(field, 0) == 0) return line;
    }
    return {};
}

// The "VmFlags" line of the mapping that holds `address`.
std::string FlagsOfMappingAt(const void* address) { return FieldOfMappingAt(address, "VmFlags:"); }

bool KernelGivesLargePagesOnRequest() {
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return text.find("[madvise]") != std::string::npos || text.find("[always]") != std::string::npos;
}

// A drawing's entity array grows from small blocks into large ones and back:
// every element is kept through each move, and each block goes back the way it
// came (a sanitizer build reports a block freed the other way).
TEST(LargePageAllocator, AnArrayKeepsItsElementsAsItGrowsPastTheLargeBlocks) {
    std::vector<std::uint64_t, LargePageAllocator<std::uint64_t>> values;
    const std::size_t count = 3 * kv::platform::kLargePageBlockBytes / sizeof(std::uint64_t);
    for (std::size_t k = 0; k < count; ++k) values.push_back(k * 7919);
    for (std::size_t k = 0; k < count; k += 4099) ASSERT_EQ(values[k], k * 7919);
    EXPECT_EQ(values.back(), (count - 1) * 7919);
    values.resize(10);
    values.shrink_to_fit();
    EXPECT_EQ(values[9], 9u * 7919);
}

// A large block lies on a 2 MB boundary and its mapping asks for 2 MB pages,
// from the allocator's size on: the mapped size, or a 2 MB page's.
TEST(LargePageAllocator, ALargeBlockIsAskedForInTwoMegabytePages) {
    std::vector<char, LargePageAllocator<char>> block(kv::platform::kLargePageBlockBytes + 1);
    std::vector<char, LargePageAllocator<char, kv::platform::kLargePageBytes>> smaller(3 * kv::platform::kLargePageBytes / 2);
    for (const char* data : {block.data(), smaller.data()}) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(data) % (2u << 20), 0u);
        if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
        const std::string flags = FlagsOfMappingAt(data + kv::platform::kLargePageBytes / 2);
        EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    }
}

// While a fill goes on, a mapping of a few megabytes (a block the allocator
// grows, mapped on its own early) is asked for 2 MB pages at the fill's next
// look, not before; outside a fill only those of the mapped size are.
// A mapping of the same size made before the fill (a library's own) is left
// as it is.
TEST(FillingLargeBlocks, AMappingOfAFewMegabytesTakesLargePagesAtTheNextLook) {
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    const std::size_t bytes = 2 * kv::platform::kLargePageBytes;
    auto map = [bytes] { return ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0); };
    void* other = map();
    ASSERT_NE(other, MAP_FAILED);
    // Its first page read-only, so that a mapping made next to it stays apart.
    ASSERT_EQ(::mprotect(other, 4096, PROT_READ), 0);
    const char* otherMiddle = static_cast<const char*>(other) + bytes / 2;
    {
        kv::platform::FillingLargeBlocks filling;
        void* block = map();
        ASSERT_NE(block, MAP_FAILED);
        const char* middle = static_cast<const char*>(block) + bytes / 2;
        kv::platform::AdviseLargeMappings();
        EXPECT_EQ(FlagsOfMappingAt(middle).find(" hg"), std::string::npos) << FlagsOfMappingAt(middle);
        filling.Filled(10);
        EXPECT_EQ(FlagsOfMappingAt(middle).find(" hg"), std::string::npos) << FlagsOfMappingAt(middle);
        filling.Filled(100000);
        EXPECT_NE(FlagsOfMappingAt(middle).find(" hg"), std::string::npos) << FlagsOfMappingAt(middle);
        EXPECT_EQ(FlagsOfMappingAt(otherMiddle).find(" hg"), std::string::npos) << FlagsOfMappingAt(otherMiddle);
        ::munmap(block, bytes);
    }
    ::munmap(other, bytes);
}

// Whether a block of `bytes` made now is mapped on its own.
bool MappedOnItsOwn(std::size_t bytes) {
    const std::size_t before = ::mallinfo2().hblks;
    void* volatile block = std::malloc(bytes);  // made, not left out by the compiler
    const bool mapped = ::mallinfo2().hblks > before;
    std::free(block);
    return mapped;
}

// What goes wrong with the mapped size around fills at work, in a program that
// set its allocator; empty when nothing does.
std::string MappedSizeFaults() {
    kv::platform::ReturnLargeBlocksToTheSystem();
    // Less than the program's mapped size; with what the heap adds as it grows,
    // more than it keeps free at its top, so that each block the heap gives
    // goes back when freed and the next is not found there.
    constexpr std::size_t kBlock = kv::platform::kLargePageBlockBytes - (1u << 20);
    static_assert(kBlock + kv::platform::kHeapGrowsByBytes > kv::platform::kHeapKeepsFreeBytes);
    std::string faults;
    auto expect = [&](bool mapped, const char* when) {
        if (MappedOnItsOwn(kBlock) != mapped) faults += std::string(when) + (mapped ? ": not mapped\n" : ": mapped\n");
    };
    expect(false, "before any work");
    {
        kv::platform::FillingLargeBlocks filling;
        expect(true, "while the work goes on");
    }
    expect(false, "after the work");
    try {
        kv::platform::FillingLargeBlocks filling;
        throw std::bad_alloc();
    } catch (const std::bad_alloc&) {
    }
    expect(false, "after work left by an exception");
    {
        std::optional<kv::platform::FillingLargeBlocks> first(std::in_place);
        kv::platform::FillingLargeBlocks second;
        first.reset();
        expect(true, "while the second of two goes on");
    }
    expect(false, "after both");
    return faults;
}

// While work fills the allocator's blocks (a report read), a block of a few
// megabytes the heap cannot give at once is mapped on its own; the program's
// mapped size comes back however the work ends: at its end, left by an
// exception, and with two at once (two windows reading) when the last of them
// ends. In a process of its own: what other tests left free in the heap would
// give such blocks.
// The address sanitizer's allocator takes no mallopt settings: what this
// looks at is the C library's allocator's own.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizersAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizersAllocator = true;
#else
constexpr bool kSanitizersAllocator = false;
#endif
#else
constexpr bool kSanitizersAllocator = false;
#endif

TEST(FillingLargeBlocks, TheMappedSizeComesBackHoweverTheWorkEnds) {
    if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator takes no mallopt settings";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = MappedSizeFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// A mapping of a large block's size (the allocator maps such blocks on their
// own: a document's text as it is read) asks for 2 MB pages once advised, and
// keeps the advice as it grows, moved or not, as the allocator grows it.
TEST(AdviseLargeMappings, ALargeMappingTakesLargePagesAndKeepsThemAsItGrows) {
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    const std::size_t bytes = 2 * kv::platform::kLargePageBlockBytes;
    void* block = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(block, MAP_FAILED);
    const char* middle = static_cast<const char*>(block) + bytes / 2;
    EXPECT_EQ(FlagsOfMappingAt(middle).find(" hg"), std::string::npos) << FlagsOfMappingAt(middle);
    kv::platform::AdviseLargeMappings();
    EXPECT_NE(FlagsOfMappingAt(middle).find(" hg"), std::string::npos) << FlagsOfMappingAt(middle);
    void* grown = ::mremap(block, bytes, 4 * bytes, MREMAP_MAYMOVE);
    ASSERT_NE(grown, MAP_FAILED);
    const char* tail = static_cast<const char*>(grown) + 3 * bytes;
    EXPECT_NE(FlagsOfMappingAt(tail).find(" hg"), std::string::npos) << FlagsOfMappingAt(tail);
    ::munmap(grown, 4 * bytes);
}

// A thread's stack is as large as a large block but stays in small pages.
TEST(AdviseLargeMappings, AThreadsStackKeepsSmallPages) {
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    struct Shared {
        pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
        pthread_cond_t changed = PTHREAD_COND_INITIALIZER;
        int step = 0;  // 1: the thread runs; 2: advised
        std::string flags;
    } shared;
    auto body = [](void* arg) -> void* {
        auto* s = static_cast<Shared*>(arg);
        volatile char local[64] = {};
        pthread_mutex_lock(&s->lock);
        s->step = 1;
        pthread_cond_broadcast(&s->changed);
        while (s->step < 2) pthread_cond_wait(&s->changed, &s->lock);
        s->flags = FlagsOfMappingAt(const_cast<char*>(local));
        pthread_mutex_unlock(&s->lock);
        return nullptr;
    };
    pthread_attr_t attributes;
    pthread_attr_init(&attributes);
    pthread_attr_setstacksize(&attributes, 2 * kv::platform::kLargePageBlockBytes);
    pthread_t thread;
    ASSERT_EQ(pthread_create(&thread, &attributes, body, &shared), 0);
    pthread_attr_destroy(&attributes);
    pthread_mutex_lock(&shared.lock);
    while (shared.step < 1) pthread_cond_wait(&shared.changed, &shared.lock);
    kv::platform::AdviseLargeMappings();
    shared.step = 2;
    pthread_cond_broadcast(&shared.changed);
    pthread_mutex_unlock(&shared.lock);
    pthread_join(thread, nullptr);
    ASSERT_FALSE(shared.flags.empty());
    EXPECT_EQ(shared.flags.find(" hg"), std::string::npos) << shared.flags;
}

// A mapped file's name is as long as a path may be; the kernel lists it whole on
// its mapping's line. What follows a line's first few hundred characters is
// still its name, never a mapping of its own: here a name that reads as a
// large anonymous mapping over a small block, which keeps its small pages.
TEST(AdviseLargeMappings, ALongNameIsNoMappingOfItsOwn) {
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    char folder[] = "/tmp/kv-maps-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    // A block a page short of a large block's size between two read-only
    // pages, so that it is a mapping of its own: no mapping there is large.
    const std::size_t bytes = kv::platform::kLargePageBlockBytes;
    auto* region = static_cast<char*>(::mmap(nullptr, bytes + 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(region, MAP_FAILED);
    ASSERT_EQ(::mprotect(region, 4096, PROT_READ), 0);
    ASSERT_EQ(::mprotect(region + bytes, 4096, PROT_READ), 0);
    char* const block = region + 4096;
    // A file mapped, then named so that its line's characters from the 512th
    // on read as a mapping line for the whole block.
    const std::string first = std::string(folder) + "/file";
    const int fd = ::open(first.c_str(), O_RDWR | O_CREAT, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, 4096), 0);
    void* file = ::mmap(nullptr, 4096, PROT_READ, MAP_PRIVATE, fd, 0);
    ::close(fd);
    ASSERT_NE(file, MAP_FAILED);
    auto lineOf = [&] {
        std::ifstream maps("/proc/self/maps");
        std::string line;
        while (std::getline(maps, line))
            if (line.find(folder) != std::string::npos) return line;
        return std::string();
    };
    const std::size_t nameAt = lineOf().find(folder);
    ASSERT_NE(nameAt, std::string::npos);
    char fake[96];
    std::snprintf(fake, sizeof fake, "%lx-%lx rw-p 00000000 00:00 0", reinterpret_cast<unsigned long>(block),
                  reinterpret_cast<unsigned long>(block) + bytes);
    // Folders of up to 200 characters, "/" and all, up to the 511th character.
    std::string path = folder;
    std::vector<std::string> folders;
    for (std::size_t left = 511 - 1 - nameAt - path.size(); left > 0;) {
        std::size_t piece = std::min<std::size_t>(left, 200);
        if (left - piece == 1) --piece;
        path += "/" + std::string(piece - 1, 'd');
        folders.push_back(path);
        left -= piece;
    }
    for (const std::string& f : folders) ASSERT_EQ(::mkdir(f.c_str(), 0700), 0) << f;
    const std::string renamed = path + "/" + fake;
    ASSERT_EQ(::rename(first.c_str(), renamed.c_str()), 0);
    const std::string line = lineOf();
    ASSERT_EQ(line.substr(511, std::strlen(fake)), fake) << "the name's part read as a line of its own";

    kv::platform::AdviseLargeMappings();
    const std::string flags = FlagsOfMappingAt(block);
    ::munmap(file, 4096);
    ::munmap(region, bytes + 4096);
    ::unlink(renamed.c_str());
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) ::rmdir(f->c_str());
    ::rmdir(folder);
    ASSERT_FALSE(flags.empty());
    EXPECT_EQ(flags.find(" hg"), std::string::npos) << flags;
}

}  // namespace

namespace {

// What goes wrong with the free memory given back, in a process of its own
// that set its allocator; empty when nothing does. A few free megabytes are
// kept (not worth a walk of every heap); scattered free blocks past the bound
// go back, and the memory in use stays as it was.
std::string GiveBackFaults() {
    kv::platform::ReturnLargeBlocksToTheSystem();
    std::string faults;
    constexpr std::size_t kBlock = 64u << 10;
    std::vector<char*> blocks;
    auto make = [&](std::size_t bytes) {
        for (std::size_t made = 0; made < bytes; made += kBlock) {
            blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
            std::memset(blocks.back(), 1, kBlock);
        }
    };
    // Every other block freed: the free memory lies between blocks in use, where
    // no free at the heap's top gives it back.
    auto freeEveryOther = [&] {
        for (std::size_t k = 0; k < blocks.size(); k += 2) {
            std::free(blocks[k]);
            blocks[k] = nullptr;
        }
    };
    // Unless the process began with much free memory of its own.
    constexpr std::size_t kFewFree = kv::platform::kGiveBackFromFreeBytes / 2;
    if (::mallinfo2().fordblks + kFewFree < kv::platform::kGiveBackFromFreeBytes) {
        make(kFewFree);
        freeEveryOther();
        if (kv::platform::GiveBackFreeMemory()) faults += "a quarter of the bound free given back\n";
    }
    make(2 * kv::platform::kGiveBackFromFreeBytes + (16u << 20));
    freeEveryOther();
    const std::size_t inUse = ::mallinfo2().uordblks;
    if (!kv::platform::GiveBackFreeMemory()) faults += "more than the bound free kept\n";
    if (::mallinfo2().uordblks != inUse) faults += "the memory in use changed\n";
    for (char* block : blocks)
        if (block && block[kBlock - 1] != 1) faults += "a block in use lost its content\n";
    for (char* block : blocks) std::free(block);
    return faults;
}

// What goes wrong with the advice on a thread's own heap, in a process that
// set its allocator; empty when nothing does. The heap holding the thread's
// blocks asks for 2 MB pages, its room to grow too; a large mapping of someone
// else's does not.
std::string OwnHeapFaults() {
    kv::platform::ReturnLargeBlocksToTheSystem();
    std::string faults;
    const std::size_t bytes = 2 * kv::platform::kLargePageBlockBytes;
    void* other = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (other == MAP_FAILED) return "no mapping to be had\n";
    std::thread([&] {
        void* first = std::malloc(4096);
        kv::platform::AdviseOwnHeap();
        if (FlagsOfMappingAt(first).find(" hg") == std::string::npos) faults += "the thread's heap not advised\n";
        // The heap grows into its room: megabytes more, in use at once.
        std::vector<void*> more;
        for (int k = 0; k < 40; ++k) more.push_back(std::malloc(256u << 10));
        if (FlagsOfMappingAt(more.back()).find(" hg") == std::string::npos) faults += "the heap's growth not advised\n";
        for (void* block : more) std::free(block);
        std::free(first);
    }).join();
    if (FlagsOfMappingAt(static_cast<char*>(other) + bytes / 2).find(" hg") != std::string::npos)
        faults += "another mapping advised\n";
    ::munmap(other, bytes);
    return faults;
}

}  // namespace

namespace {

// The process's resident memory of its own (not of files), in kilobytes.
long ResidentAnonymousKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("RssAnon:", 0) == 0) return std::atol(line.c_str() + 8);
    return -1;
}

// What goes wrong when KV's own arrays of a megabyte and more are freed, in a
// process that set its allocator; empty when nothing does. Each is freed below
// a block still in use (as the window thread's other blocks lie above a run's
// arrays), where no free at the heap's top would give it back: its pages must
// leave the process at the give-back after a run, with the heap holding too
// little free to be walked.
std::string OwnBlockFaults() {
    kv::platform::ReturnLargeBlocksToTheSystem();
    std::string faults;
    constexpr std::size_t kOwn = kv::platform::kOwnMappingBytes;
    const struct {
        const char* what;
        std::size_t bytes;
        bool largePages;
    } cases[] = {
        {"a megabyte", kOwn, false},
        {"three megabytes and a little", 3 * kOwn + 123, false},
        {"just under the mapped size", kv::platform::kLargePageBlockBytes - 1, false},
        {"three megabytes in 2 MB pages", 3 * kOwn + 123, true},
    };
    faults.reserve(4096);
    // The heap grows by a few megabytes at a time: the block above each array
    // then comes from its free top without growing it.
    std::free(std::malloc(64u << 10));
    for (const auto& c : cases) {
        const long residentBefore = ResidentAnonymousKb();
        void* above = nullptr;
        auto fill = [&](auto& array) {
            std::memset(array.data(), 7, array.size());
            above = std::malloc(64u << 10);
            std::memset(above, 1, 64u << 10);
            if (array[array.size() - 1] != 7) faults += std::string(c.what) + ": lost its content\n";
            if (c.largePages && reinterpret_cast<std::uintptr_t>(array.data()) % kv::platform::kLargePageBytes != 0)
                faults += std::string(c.what) + ": not on a 2 MB boundary\n";
        };
        if (c.largePages) {
            std::vector<char, LargePageAllocator<char, kv::platform::kLargePageBytes>> array(c.bytes);
            fill(array);
        } else {
            std::vector<char, LargePageAllocator<char>> array(c.bytes);
            fill(array);
        }
        // The block above (64 kB) is all that stays.
        kv::platform::GiveBackFreeMemory();
        const long residentAfter = ResidentAnonymousKb();
        std::free(above);
        if (residentAfter > residentBefore + static_cast<long>(kOwn / 2 / 1024))
            faults += std::string(c.what) + ": " + std::to_string(residentAfter - residentBefore) +
                      " kB still resident once freed\n";
    }
    return faults;
}

// What goes wrong when a run makes an own block again after freeing one (the
// grid's tables for the check, the preview and the run; the message window's
// pieces): the pages the freed one held must serve it, where a fresh mapping
// faults in and clears every page it touches. Empty when nothing does.
std::string OwnBlockReuseFaults() {
    kv::platform::ReturnLargeBlocksToTheSystem();
    std::string faults;
    faults.reserve(4096);
    const long page = ::sysconf(_SC_PAGESIZE);
    const auto minorFaults = [] {
        struct rusage usage {};
        ::getrusage(RUSAGE_SELF, &usage);
        return usage.ru_minflt;
    };
    const struct {
        const char* what;
        std::size_t first, again;
    } cases[] = {
        {"a block of three megabytes made again", 3u << 20, 3u << 20},
        {"a smaller block after a larger one", 5u << 20, (2u << 20) + 123},
        {"a megabyte", kv::platform::kOwnMappingBytes, kv::platform::kOwnMappingBytes},
    };
    for (const auto& c : cases) {
        {
            std::vector<char, LargePageAllocator<char>> first(c.first);
            std::memset(first.data(), 3, first.size());
        }
        const long before = minorFaults();
        {
            std::vector<char, LargePageAllocator<char>> again(c.again);
            std::memset(again.data(), 5, again.size());
            if (again[again.size() - 1] != 5) faults += std::string(c.what) + ": lost its content\n";
        }
        const long faulted = minorFaults() - before;
        // A fresh mapping faults once a page; a few faults are the vectors' own.
        if (faulted > static_cast<long>(c.again / static_cast<std::size_t>(page)) / 8)
            faults += std::string(c.what) + ": " + std::to_string(faulted) + " pages faulted in\n";
    }
    // Once given back, they are gone: made again, the pages fault in anew.
    kv::platform::GiveBackFreeMemory();
    const long before = minorFaults();
    {
        std::vector<char, LargePageAllocator<char>> fresh(3u << 20);
        std::memset(fresh.data(), 7, fresh.size());
    }
    if (minorFaults() - before < static_cast<long>((3u << 20) / static_cast<std::size_t>(page)) / 2)
        faults += "the blocks kept were not given back\n";
    kv::platform::GiveBackFreeMemory();
    return faults;
}

}  // namespace

TEST(LargePageAllocator, AnOwnBlockFreedServesTheNextOneUntilTheGiveBack) {
    if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own free memory";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = OwnBlockReuseFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(LargePageAllocator, AnArrayOfAMegabyteOrMoreGoesBackToTheSystemAtTheGiveBack) {
    if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own free memory";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = OwnBlockFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GiveBackFreeMemory, OnlyWhenTheHeapsHoldMuchFreeAndThenAllOfIt) {
    if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator keeps its own free memory";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = GiveBackFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AdviseOwnHeap, AThreadsHeapAndItsGrowthTakeLargePagesAndNothingElse) {
    if (kSanitizersAllocator) GTEST_SKIP() << "the sanitizer's allocator has heaps of its own";
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string faults = OwnHeapFaults();
            std::fputs(faults.c_str(), stderr);
            std::exit(faults.empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
