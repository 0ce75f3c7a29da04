#pragma once
// Work that splits into independent parts, run side by side on a few threads.
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace kv::platform {

// The threads worth giving work that splits freely: the CPUs this process may
// run on (its affinity mask, lowered by a cgroup CPU quota where one is set),
// at least one and at most eight. Counted once.
std::size_t WorkerThreads();

// Sets the count WorkerThreads() gives (0: as counted from the CPUs). For
// tests that compare the results of different counts.
void SetWorkerThreads(std::size_t threads);

// Runs work(k) for every part k in [0, parts) on at most WorkerThreads()
// threads, the calling thread among them: part 0 on the calling thread, the
// rest taken in turn by whichever thread is free (all on the calling thread, in
// order, when it is the only one or no other can be had). Returns once every
// part has ended. A part that throws does not stop the others; the first
// exception comes out here. The helper threads are started on first need and
// kept for later calls; a part may itself run work side by side, and calls
// from several threads at once share the helpers (a call that finds none free
// runs its parts on its own thread).
void RunSideBySide(std::size_t parts, const std::function<void(std::size_t)>& work);

// The same on threads started for the call, which end before it returns, in
// place of the helpers kept for later calls: for work that leaves something
// with each thread it runs on and keeps it for that thread's life (Qt keeps a
// font's face and its glyphs for every thread that draws text, a megabyte and
// more a thread), which then goes with the thread. Starting the threads costs
// a fraction of a millisecond each: for a few parts of milliseconds and more.
void RunSideBySideOnThreadsOfTheirOwn(std::size_t parts, const std::function<void(std::size_t)>& work);

// Has the kernel ready the pages of [p, p + bytes) of a block that is about to
// be filled in order by one thread, on a few threads side by side: each fresh
// page costs its fault and its clearing, which for the tens of megabytes of a
// large drawing's entities was most of the time the drawing took. Pages
// already there are left as they are; blocks under 4 MB, and
// kernels that cannot ready pages on request, are left to fault as they are
// filled. The block's contents do not change.
void ReadyPagesSideBySide(void* p, std::size_t bytes);

// The pieces the count is made of, apart for tests. Every reader takes the
// texts as they stand and gives nothing for what it cannot read: a missing
// file, "max", a number out of range or garbage never throws.
// CPUs a "cpu.max" text ("200000 100000", "max 100000") or a quota and period
// in microseconds ("-1" quota: none) allow, rounded up; nothing when unlimited.
std::optional<std::size_t> CpusOfQuota(long long quota, long long period);
std::optional<std::size_t> CpusOfCpuMax(std::string_view cpuMax);
// A file's whole text by its path (empty when it cannot be read).
using ReadFileText = std::function<std::string(const std::string& path)>;
// The lowest CPU quota on the way from the process's cgroup up to the root of
// its CPU hierarchy, from the texts of /proc/self/mountinfo and /proc/self/cgroup
// and the quota files under the mount point, read through `read`.
std::optional<std::size_t> CgroupCpuLimit(std::string_view mountinfo, std::string_view cgroup,
                                          const ReadFileText& read);
// Affinity CPUs, lowered to a quota's CPUs, at least one, at most eight.
std::size_t WorkerThreadsFor(std::size_t affinityCpus, std::optional<std::size_t> quotaCpus);

}  // namespace kv::platform
