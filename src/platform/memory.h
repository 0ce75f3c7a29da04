#pragma once
// How the program's memory is asked of the system and goes back to it.

#include <optional>
#include <string>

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

// The allocator's heaps and large blocks in pages of two megabytes where the
// kernel gives them on request: the first touch of a fresh page costs the
// same for 4 KB as for 2 MB, and a run of the largest grid touches some
// hundreds of megabytes of fresh memory (its report, book and drawings), a
// third of its time in page faults. The allocator takes the setting only as
// the process starts, from GLIBC_TUNABLES: called first thing in main (no
// thread yet), it starts the program again in its place with the setting
// added, once; the program started again gives the environment back as it
// was, so that the programs it starts inherit what KV was given. Nothing
// happens where the setting is given already (whatever its value: the user's
// choice), where the kernel does not give huge pages on request, in a
// set-user-ID start, when the program was started through the dynamic loader
// or when it cannot be started again.
void StartWithLargePages(char** argv);

// True where the kernel gives huge pages to memory that asks for them
// ("madvise"): the only mode in which the allocator's setting does anything
// ("always" gives them unasked, "never" not at all). The allocator reads the
// kernel's setting as the exact line "always [madvise] never"; where the line
// reads otherwise it asks for nothing, and so this says no.
bool KernelGivesLargePagesOnRequest();

// GLIBC_TUNABLES with the allocator's huge-page setting added to `given` (null
// when the variable is not set); nothing when `given` sets it already.
std::optional<std::string> TunablesWithLargePages(const char* given);

}  // namespace kv::platform
