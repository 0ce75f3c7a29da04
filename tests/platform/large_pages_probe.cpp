// Started by the memory test: starts as the program does, then tells what
// GLIBC_TUNABLES holds now and whether a large block it touched lies in huge
// pages ("tunables=<value or (not set)> marker=<yes|no> huge=<kB>").
#include "platform/memory.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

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
    std::printf("tunables=%s marker=%s huge=%ld\n", tunables ? tunables : "(not set)",
                std::getenv("KV_TUNABLES_GIVEN") ? "yes" : "no", hugeKb);
    std::free(block);
    return 0;
}
