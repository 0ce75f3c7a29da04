#pragma once
// A data file's text as a hand edit leaves it.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace kv::test {

// Each piece `from` (its first place) replaced by `to`, in turn. A piece that
// is not there fails the test that named it, since the case would then try
// the unedited text.
inline std::string Edited(std::string text, std::initializer_list<std::pair<std::string, std::string>> edits) {
    for (const auto& [from, to] : edits) {
        const std::size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

inline std::string Edited(std::string text, const std::string& from, const std::string& to) {
    return Edited(std::move(text), {{from, to}});
}

// The text with field `field` (0 the first) of line `line` (0 the marker's, so
// that data line N is line N) replaced by `value`; with `cut`, the line ends
// after it.
inline std::string WithField(const std::string& text, int line, int field, const std::string& value, bool cut = false) {
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 1;
    }
    std::string& row = lines.at(static_cast<std::size_t>(line));
    std::size_t start = 0;
    for (int k = 0; k < field; ++k) start = row.find(',', start) + 1;
    const std::size_t end = cut ? row.size() : std::min(row.find(',', start), row.size());
    row.replace(start, end - start, value);
    std::string out;
    for (const std::string& l : lines) out += l + "\n";
    return out;
}

// The head of a reader's refusal of `bytes` whose faults (one a line) are
// `faults`: "数据文件不完整 : " where the last fault is a line missing at the end
// of the file (or its last line cut short), "数据文件有误 : " otherwise.
inline std::string FaultHead(const std::string& bytes, const std::string& faults) {
    const std::size_t last = faults.rfind('\n') == std::string::npos ? 0 : faults.rfind('\n') + 1;
    const std::string tail = faults.substr(last);
    const std::size_t missing = tail.find("行缺少");
    if (missing == std::string::npos || !tail.starts_with("第")) return "数据文件有误 : ";
    const int line = std::atoi(tail.c_str() + std::string("第").size());
    int lines = 0;
    for (char c : bytes) lines += c == '\n';
    if (!bytes.empty() && bytes.back() != '\n') ++lines;
    return line >= lines ? "数据文件不完整 : " : "数据文件有误 : ";
}

}  // namespace kv::test
