#include "platform/memory.h"

#include <gtest/gtest.h>

#include <link.h>
#include <sys/auxv.h>

#include <cstdio>
#include <optional>
#include <string>

namespace {

TEST(LargePages, TheSettingIsAddedToWhatTheTunablesHold) {
    struct Case {
        const char* given;
        std::optional<std::string> with;
    };
    const Case cases[] = {
        {nullptr, "glibc.malloc.hugetlb=1"},
        {"", "glibc.malloc.hugetlb=1"},
        {"glibc.malloc.arena_max=2", "glibc.malloc.arena_max=2:glibc.malloc.hugetlb=1"},
        // A name that only begins like it is another tunable.
        {"glibc.malloc.hugetlbx=1", "glibc.malloc.hugetlbx=1:glibc.malloc.hugetlb=1"},
        // Given already, whatever its value: the user's choice stays.
        {"glibc.malloc.hugetlb=0", std::nullopt},
        {"glibc.malloc.arena_max=2:glibc.malloc.hugetlb=2", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kv::platform::TunablesWithLargePages(c.given), c.with) << (c.given ? c.given : "(not set)");
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitizedAllocator = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitizedAllocator = true;
#else
constexpr bool kSanitizedAllocator = false;
#endif
#else
constexpr bool kSanitizedAllocator = false;
#endif

// `loader` runs the probe through the dynamic loader, as from a mount that
// allows no program to be run.
std::string Probe(const char* tunables, const std::string& loader = {}) {
    std::string command = tunables ? std::string("GLIBC_TUNABLES='") + tunables + "' " : "env -u GLIBC_TUNABLES ";
    if (!loader.empty()) command += loader + " ";
    command += KV_LARGE_PAGES_PROBE;
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, p)) out += buffer;
        ::pclose(p);
    }
    return out;
}

// The dynamic loader this process was started with: the object loaded where
// the kernel put the loader.
std::string Loader() {
    std::string path;
    ::dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* found) {
            if (info->dlpi_addr != ::getauxval(AT_BASE) || !info->dlpi_name || !*info->dlpi_name) return 0;
            *static_cast<std::string*>(found) = info->dlpi_name;
            return 1;
        },
        &path);
    return path;
}

// The program started again with its allocator asking for huge pages, its
// environment as it was given. Whether the kernel then gives them depends on
// how fragmented its free memory is (a machine busy with a build may have no
// free 2 MB run), so the request is what is held here.
TEST(LargePages, TheProgramStartsAgainInHugePagesWithItsEnvironmentAsGiven) {
    if (!kv::platform::KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "the kernel gives no huge pages on request here";
    if (kSanitizedAllocator) GTEST_SKIP() << "the sanitizer's allocator takes the place of the C library's";
    struct Case {
        const char* given;
        std::string tunables;
    };
    for (const Case& c : {Case{nullptr, "(not set)"}, Case{"glibc.malloc.arena_max=4", "glibc.malloc.arena_max=4"}}) {
        const std::string out = Probe(c.given);
        EXPECT_EQ(out.rfind("tunables=" + c.tunables + " marker=no advised=yes huge=", 0), 0u) << out;
    }
    // Told not to: not started again, nothing changed.
    const std::string off = Probe("glibc.malloc.hugetlb=0");
    EXPECT_EQ(off.rfind("tunables=glibc.malloc.hugetlb=0 marker=no advised=no huge=", 0), 0u) << off;
}

// Started through the loader, /proc/self/exe is the loader, which would take
// the program's first argument for the program to run: the program goes on as
// it was started.
TEST(LargePages, AProgramStartedThroughTheLoaderStartsAsItIs) {
    if (!kv::platform::KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "the kernel gives no huge pages on request here";
    const std::string loader = Loader();
    if (loader.empty()) GTEST_SKIP() << "no dynamic loader found";
    const std::string out = Probe(nullptr, loader);
    EXPECT_EQ(out.rfind("tunables=(not set) marker=no advised=", 0), 0u) << out;
}

}  // namespace
