#include "platform/memory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using kv::platform::LargePageAllocator;

// The "VmFlags" line of the mapping that holds `address` in /proc/self/smaps.
std::string FlagsOfMappingAt(const void* address) {
    const auto at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream head(line);
        if (head >> std::hex >> from >> dash >> to && dash == '-') inside = from <= at && at < to;
        else if (inside && line.rfind("VmFlags:", 0) == 0) return line;
    }
    return {};
}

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

// A large block lies on a 2 MB boundary and its mapping asks for 2 MB pages.
TEST(LargePageAllocator, ALargeBlockIsAskedForInTwoMegabytePages) {
    std::vector<char, LargePageAllocator<char>> block(kv::platform::kLargePageBlockBytes + 1);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block.data()) % (2u << 20), 0u);
    if (!KernelGivesLargePagesOnRequest()) GTEST_SKIP() << "this kernel gives no 2 MB pages on request";
    const std::string flags = FlagsOfMappingAt(block.data() + block.size() / 2);
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
}

}  // namespace
