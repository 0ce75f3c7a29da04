#include "platform/memory.h"

#include <malloc.h>

namespace kv::platform {

void ReturnLargeBlocksToTheSystem() {
    // Setting the size keeps the allocator from raising it.
    constexpr int kLargeBlockBytes = 1 << 20;
    ::mallopt(M_MMAP_THRESHOLD, kLargeBlockBytes);
}

}  // namespace kv::platform
