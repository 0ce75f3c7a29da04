// Started by the memory test: starts as the program does, then tells what
// GLIBC_TUNABLES holds now, whether the allocator asked the kernel for huge
// pages for a large block ("hg" among its mapping's flags) and how much of the
// process lies in huge pages ("tunables=<value or (not set)> marker=<yes|no>
// advised=<yes|no> huge=<kB>"). Whether the kernel gives them depends on how
// fragmented its free memory is at that moment; the request does not.
#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Whether the mapping that holds `at` is advised for huge pages.
bool AdvisedForHugePages(const void* at) {
    const auto address = reinterpret_cast<unsigned long>(at);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-' && line.find(':') > line.find(' ')) {
            inside = from <= address && address < to;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            std::istringstream flags(line.substr(8));
            for (std::string flag; flags >> flag;)
                if (flag == "hg") return true;
            return false;
        }
    }
    return false;
}

}  // namespace

int main(int, char** argv) {
    kv::platform::StartWithLargePages(argv);
    kv::platform::ReturnLargeBlocksToTheSystem();
    constexpr std::size_t kBytes = 64u << 20;
    auto* block = static_cast<char*>(std::malloc(kBytes));
    if (!block) return 1;
    std::memset(block, 1, kBytes);
    long hugeKb = 0;
    std::ifstream smaps("/proc/self/smaps_rollup");
    for (std::string line; std::getline(smaps, line);)
        if (line.rfind("AnonHugePages:", 0) == 0) hugeKb = std::atol(line.c_str() + 14);
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    std::printf("tunables=%s marker=%s advised=%s huge=%ld\n", tunables ? tunables : "(not set)",
                std::getenv("KV_TUNABLES_GIVEN") ? "yes" : "no", AdvisedForHugePages(block) ? "yes" : "no", hugeKb);
    std::free(block);
    return 0;
}
