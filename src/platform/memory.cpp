#include "platform/memory.h"

#include <malloc.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace kv::platform {

void ReturnLargeBlocksToTheSystem() {
    // Setting the size keeps the allocator from raising it. Below it, blocks come
    // from the heap: each block mapped on its own costs its pages' faults when
    // made and a flush of every CPU's address cache when given back, which for
    // the blocks of a megabyte or two a large report's road makes by the hundred
    // was half a second of the window thread's time for the largest grid.
    constexpr int kLargeBlockBytes = 8 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

void GiveBackFreeMemory() { ::malloc_trim(0); }

namespace {

constexpr std::string_view kLargePagesTunable = "glibc.malloc.hugetlb";
// Set in the environment of the program started again: what GLIBC_TUNABLES
// was ("=" and its value) or empty when it was not set.
constexpr const char* kTunablesGiven = "KV_TUNABLES_GIVEN";

void PutBack(const char* name, const std::string& given) {
    if (given.empty())
        ::unsetenv(name);
    else
        ::setenv(name, given.c_str() + 1, 1);
}

}  // namespace

bool KernelGivesLargePagesOnRequest() {
    std::ifstream in("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string modes;
    return std::getline(in, modes) && modes == "always [madvise] never";
}

std::optional<std::string> TunablesWithLargePages(const char* given) {
    const std::string_view tunables = given ? given : "";
    // Tunables are name=value pairs separated by ':'.
    for (std::size_t from = 0; from <= tunables.size();) {
        std::size_t end = tunables.find(':', from);
        if (end == std::string_view::npos) end = tunables.size();
        const std::string_view pair = tunables.substr(from, end - from);
        if (pair.substr(0, pair.find('=')) == kLargePagesTunable) return std::nullopt;
        from = end + 1;
    }
    std::string with(tunables);
    if (!with.empty()) with += ':';
    with += kLargePagesTunable;
    with += "=1";
    return with;
}

void StartWithLargePages(char** argv) {
    if (const char* given = std::getenv(kTunablesGiven)) {
        // Started again: the allocator has read its setting.
        const std::string before = given;
        PutBack("GLIBC_TUNABLES", before);
        ::unsetenv(kTunablesGiven);
        return;
    }
    if (!argv || ::getauxval(AT_SECURE) != 0 || !KernelGivesLargePagesOnRequest()) return;
    // /proc/self/exe is the program only where the kernel loaded it with its
    // loader. Started through the loader itself ("ld.so kv", as from a mount
    // that runs no programs), it is the loader, which would take the first
    // argument for the program to run.
    if (::getauxval(AT_BASE) == 0) return;
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> with = TunablesWithLargePages(tunables);
    if (!with) return;
    const std::string before = tunables ? std::string("=") + tunables : std::string();
    ::setenv(kTunablesGiven, before.c_str(), 1);
    ::setenv("GLIBC_TUNABLES", with->c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Not started again: on as it is.
    PutBack("GLIBC_TUNABLES", before);
    ::unsetenv(kTunablesGiven);
}

}  // namespace kv::platform
