#include "platform/memory.h"

#include <malloc.h>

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

}  // namespace kv::platform
