#pragma once
// What the program under test still writes behind the windows (a run's report
// going to its book, which completes the run's set of files): waited for
// before an item's files are read and before a test folder is removed. Set
// with the application object; nothing without one.
#include <functional>

namespace kv::test {

std::function<void()>& WritesBehind();
void WaitForWritesBehind();

}  // namespace kv::test
