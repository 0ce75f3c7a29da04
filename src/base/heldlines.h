#pragma once
// Lines of the message channel held on a thread working beside the window's.
#include <utility>
#include <vector>

#include "base/error.h"

namespace kv::err {

// While one lives, the lines told on the thread that made it are held there,
// not sent (nor the error code set): a thread working beside the window's
// hands them over, and the window's thread tells them, in their order.
class HeldLines {
public:
    HeldLines();
    ~HeldLines();
    HeldLines(const HeldLines&) = delete;
    HeldLines& operator=(const HeldLines&) = delete;
    std::vector<Line> Take() { return std::move(lines_); }

private:
    std::vector<Line> lines_;
    std::vector<Line>* outer_;
};

}  // namespace kv::err
