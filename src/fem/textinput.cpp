#include "fem/textinput.h"

#include "base/error.h"
#include "platform/codec.h"

namespace kv::fem {

bool TextInput::next(std::string& line) {
    switch (read(line)) {
        case Read::kLine:
            return true;
        case Read::kTooLong:
            tell_too_long(line_no_);
            return false;
        case Read::kEnd:
            break;
    }
    return false;
}

TextInput::Read TextInput::read(std::string& line) {
    line.clear();
    if (!f_) return Read::kEnd;
    // Enough room for any line that can pass; the rest of a longer one is only counted.
    constexpr std::size_t kKept = 4 * kInputLineBytes;
    char kept[kKept];
    std::size_t n = 0;
    bool any = false;
    bool over = false;
    // One reader owns the file: no stream lock per byte.
    for (int c; (c = getc_unlocked(f_)) != EOF;) {
        any = true;
        if (c == '\n') break;
        if (n < kKept)
            kept[n++] = static_cast<char>(c);
        else
            over = true;
    }
    line.assign(kept, n);
    if (!any) return Read::kEnd;
    ++line_no_;
    if (!over && !line.empty() && line.back() == '\r') line.pop_back();
    // A character takes no more bytes in GBK than in UTF-8: a line short here is short there.
    if (over || (line.size() > static_cast<std::size_t>(kInputLineBytes) &&
                 kv::platform::GbkLength(line) > static_cast<std::size_t>(kInputLineBytes))) {
        line.clear();
        return Read::kTooLong;
    }
    return Read::kLine;
}

void TextInput::tell_too_long(int line_number) const {
    tell_error1(kv::err::kFailure, "Line %d of %s is longer than %d bytes", line_number, name_.c_str(),
                kInputLineBytes);
}

}  // namespace kv::fem
