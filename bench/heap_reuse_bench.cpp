// A block of two megabytes made, filled, freed and made again, as a large
// report's road does by the hundred: the minor page faults (getrusage's
// ru_minflt) and the time of 1,000 rounds, first with only the mapped-block size
// set (the allocator's trim size then stays at 128 kB), then with the memory
// settings the program makes at start.
#include "platform/memory.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <malloc.h>
#include <sys/resource.h>

namespace {

long MinorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// The block's making and filling are not taken out by the compiler.
void Keep(void* p) { asm volatile("" : : "r"(p) : "memory"); }

void Rounds(const char* name) {
    constexpr std::size_t kBytes = 2u << 20;
    constexpr int kRounds = 1000;
    // One round first, so that the heap has grown once.
    void* first = std::malloc(kBytes);
    std::memset(first, 1, kBytes);
    Keep(first);
    std::free(first);
    const long faults = MinorFaults();
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kRounds; ++i) {
        void* p = std::malloc(kBytes);
        std::memset(p, i, kBytes);
        Keep(p);
        std::free(p);
    }
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("%-44s %8ld minor faults   %7.1f ms for %d rounds\n", name, MinorFaults() - faults, ms, kRounds);
}

}  // namespace

int main() {
    ::mallopt(M_MMAP_THRESHOLD, static_cast<int>(kv::platform::kLargePageBlockBytes));
    Rounds("mapped-block size set alone:");
    kv::platform::ReturnLargeBlocksToTheSystem();
    Rounds("the program's settings:");
    return 0;
}
