#pragma once
// The allocator's free memory goes back to the system once after a run, when
// the program has stood still a moment: giving it back walks every free page
// (up to a tenth of a second on an untidy heap), so it waits until nothing is
// shown or asked of the window thread, runs beside it on a thread of its own,
// and never comes while the next run needs those pages.
#include <chrono>
#include <functional>

namespace kv::platform::ui {

// After a run's results are shown: the free memory goes back once, when the
// program has had no activity for a second (the user's input and posted
// calls; timers, repaints and animations such as a blinking cursor or a busy
// bar do not hold it off). Each activity starts the wait again;
// calling it again while it waits does the same. The memory goes back on a
// thread of its own, the window thread answering meanwhile. Without an event
// loop it goes back at once, on the calling thread.
void GiveBackMemoryWhenStill();

// A run begins: a give-back still waiting is dropped (the run's threads would
// fault the pages in again).
void CancelMemoryGiveBack();

// A give-back waits for the program to stand still or runs (benchmarks wait
// for it, so that its time counts with the run's).
bool MemoryGiveBackPending();

// For tests: what gives the memory back (empty: kv::platform::GiveBackFreeMemory;
// called on the give-back's thread) and how long the program must stand still.
// A give-back that runs ends first.
void SetMemoryGiveBack(std::function<void()> giveBack,
                       std::chrono::milliseconds still = std::chrono::seconds(1));

}  // namespace kv::platform::ui
