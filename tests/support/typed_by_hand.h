#pragma once
// A data file as an engineer types it into an editor: the values KV writes,
// laid out otherwise.
#include <cstddef>
#include <string>

namespace kv::test {

// `written` (LF line ends, the marker on its first line) typed by hand: every
// decimal field without its trailing zeros ("250.000000" is "250", "0.500000"
// is "0.5"), a blank after each comma, a comment line under the marker and CR LF
// line ends. The "##" lines (the item's name and query entries) stay as written.
inline std::string TypedByHand(const std::string& written) {
    const auto trimmedDecimal = [](std::string field) {
        const std::size_t dot = field.find('.');
        if (dot == std::string::npos || field.find_first_not_of("-0123456789.") != std::string::npos) return field;
        while (field.size() > dot + 1 && field.back() == '0') field.pop_back();
        if (field.size() == dot + 1) field.pop_back();
        return field;
    };
    std::string typed;
    std::size_t start = 0;
    for (int line = 0; start < written.size(); ++line) {
        std::size_t end = written.find('\n', start);
        if (end == std::string::npos) end = written.size();
        const std::string text = written.substr(start, end - start);
        start = end + 1;
        if (line == 0 || text.starts_with("##")) {
            typed += text + "\r\n";
            if (line == 0) typed += "// typed by hand\r\n";
            continue;
        }
        std::size_t from = 0;
        for (;;) {
            const std::size_t comma = text.find(',', from);
            typed += trimmedDecimal(text.substr(from, comma - from));
            if (comma == std::string::npos) break;
            typed += ", ";
            from = comma + 1;
        }
        typed += "\r\n";
    }
    return typed;
}

}  // namespace kv::test
