/*
 * Splits a text source into lines, from one of three sources chosen by the constructor: a
 * string_view in memory, a stream read byte by byte, or a stream read ahead in 65536-byte blocks.
 * take_line collects the bytes of one line up to its LF, keeping at most kKept and flagging more.
 * read() numbers the line, drops a CR and decides whether it is too long, and next() adds the
 * error report.
 */
#include "fem/textinput.h"

#include "base/error.h"
#include "platform/codec.h"

#include <cstring>

namespace kv::fem {

namespace {

// Enough room for any line that can pass; the rest of a longer one is only counted.
constexpr std::size_t kKept = 4 * kInputLineBytes;
// The block a reader that owns its stream reads at a time.
constexpr std::size_t kBlock = std::size_t{1} << 16;

}  // namespace

// Only this constructor allocates the block. Otherwise block_ stays null and take_line uses the
// byte-by-byte path.
TextInput::TextInput(std::FILE* f, std::string name, ReadAhead)
    : f_(f), name_(std::move(name)), block_(new char[kBlock]) {}

TextInput::TextInput(std::string_view text, std::string name)
    : name_(std::move(name)), in_memory_(true), text_(text) {}

// The stream is never closed here; only the block is freed.
TextInput::~TextInput() = default;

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

// Unconsumed bytes count as success. Only an empty block is refilled, with begin_ and end_ reset
// first.
bool TextInput::refill() {
    if (begin_ < end_) return true;
    begin_ = end_ = 0;
    if (!f_) return false;
    end_ = std::fread(block_.get(), 1, kBlock, f_);
    return end_ > 0;
}

bool TextInput::take_line(std::string& line, std::size_t kept, bool& over) {
    if (in_memory_) {
        if (text_.empty()) return false;
        const std::size_t end = text_.find('\n');
        const std::size_t size = end == std::string_view::npos ? text_.size() : end;
        line.assign(text_.data(), size < kept ? size : kept);
        over = size > kept;
        // The LF is consumed too, so a text ending in LF gives no empty last line.
        text_.remove_prefix(end == std::string_view::npos ? size : size + 1);
        return true;
    }
    if (!block_) {
        // One reader owns the file: no stream lock per byte.
        char buffer[kKept];
        std::size_t n = 0;
        bool any = false;
        // Reading stops right after the LF, leaving the stream at the next line. Bytes past kept
        // are read and dropped but mark the line as over.
        for (int c; (c = getc_unlocked(f_)) != EOF;) {
            any = true;
            if (c == '\n') break;
            if (n < kept)
                buffer[n++] = static_cast<char>(c);
            else
                over = true;
        }
        line.assign(buffer, n);
        return any;
    }
    bool any = false;
    while (refill()) {
        any = true;
        const char* from = block_.get() + begin_;
        const std::size_t left = end_ - begin_;
        const auto* stop = static_cast<const char*>(std::memchr(from, '\n', left));
        const std::size_t size = stop ? static_cast<std::size_t>(stop - from) : left;
        // line starts empty and never grows past kept, so room cannot underflow. begin_ passes the
        // whole segment even when little of it fits, so a long line is consumed in full.
        const std::size_t room = kept - line.size();
        line.append(from, size < room ? size : room);
        if (size > room) over = true;
        begin_ += size;
        if (stop) {
            ++begin_;
            break;
        }
    }
    // True when any byte was seen, so a last line without LF still counts.
    return any;
}

TextInput::Read TextInput::read(std::string& line) {
    line.clear();
    if (!f_ && !in_memory_) return Read::kEnd;
    bool over = false;
    if (!take_line(line, kKept, over)) return Read::kEnd;
    // Counted before the length check, so a refused line still has its number for tell_too_long.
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
