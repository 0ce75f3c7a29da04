#pragma once
// Lines of the library's text input file. A line holds at most 289 bytes as the
// file stores them (GBK); a longer one is refused rather than split, so its tail
// is never taken for the next line. A CR before the line end is dropped.
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace kv::fem {

inline constexpr int kInputLineBytes = 289;

class TextInput {
public:
    // A reader that takes from `f` only the bytes of the lines it gives: the
    // stream may be read on after it.
    TextInput(std::FILE* f, std::string name) : f_(f), name_(std::move(name)) {}
    // A reader that owns the rest of `f`: it reads ahead in large blocks, and
    // nothing else reads the stream while it lives.
    struct ReadAhead {};
    TextInput(std::FILE* f, std::string name, ReadAhead);
    // A reader of text already in memory (UTF-8, lines ending in LF), read as
    // the file `name` holding it would be; the text outlives the reader.
    TextInput(std::string_view text, std::string name);
    ~TextInput();

    // The next line without its line end. False at the end of the file (the line
    // is then empty) or for a line that is too long (301 reported, naming it).
    bool next(std::string& line);

    // next() without a word on the error channel, for reading ahead: what it
    // found. A line too long is told afterwards by tell_too_long, with the
    // line number it had (line_number() just after this read).
    enum class Read { kLine, kEnd, kTooLong };
    Read read(std::string& line);
    void tell_too_long(int line_number) const;

    int line_number() const { return line_no_; }
    // The bytes of a text in memory not yet taken; 0 (not known) for a file.
    std::size_t bytes_left() const { return in_memory_ ? text_.size() : 0; }
    // Where the next line starts in a text in memory; null for a file.
    const char* memory_position() const { return in_memory_ ? text_.data() : nullptr; }

private:
    // The bytes of the next line up to its line end (not kept), in `line` as far
    // as `kept` bytes; `over` when it had more. False at the end of the file.
    bool take_line(std::string& line, std::size_t kept, bool& over);
    // Refills the block from the stream; false when nothing more came.
    bool refill();

    std::FILE* f_ = nullptr;
    std::string name_;
    // Read from memory: the text and the part of it not yet taken.
    bool in_memory_ = false;
    std::string_view text_;
    int line_no_ = 0;
    // Read ahead: the block and the part of it not yet taken.
    std::unique_ptr<char[]> block_;
    std::size_t begin_ = 0, end_ = 0;
};

}  // namespace kv::fem
