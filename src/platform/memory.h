#pragma once
// How the program's memory is asked of the system and goes back to it.

namespace kv::platform {

// Blocks of eight megabytes and more (a large report's text, its book, a
// drawing's buffers) are mapped on their own and go back to the system when freed,
// whichever thread freed them. By default the allocator raises that size to the
// largest block freed so far, so that a report's megabytes stay with the
// program after a run, a set for each thread that wrote them. Called once at
// start.
void ReturnLargeBlocksToTheSystem();

// Hands the pages the allocator holds free back to the system (every
// thread's heap): called while the program waits after a run's results are
// shown, so that what one run left free is not carried, page for page, into
// the next.
void GiveBackFreeMemory();

}  // namespace kv::platform
