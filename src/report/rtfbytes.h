#pragma once
// What an RTF document's bytes say before any reader takes them: where the
// document stands in a file, and the code page its 8-bit text is written in.
// The report reader and the joiner of the combined report read them alike, so
// that a report reads the same alone and in the book.
#include <cstddef>
#include <string_view>

namespace kv::report {

// The document in `bytes`: what writers and transfer tools leave around a whole
// one is not part of it (a UTF-8 byte-order mark and white space before
// "{\rtf"; NUL, ^Z and white space after it). Empty when no "{\rtf" opens it.
std::string_view RtfDocumentIn(std::string_view bytes);

// The code page of a font's character set ("\fcharsetN"); 0 where the
// document's own code page holds.
int CharsetCodePage(int charset);

// The end of the text that runs from `at`: the next "\", "{" or "}", or the
// end of the bytes.
std::size_t RtfTextEnd(std::string_view bytes, std::size_t at);

// Whether `b` opens a two-byte character in `codePage` (932, 936, 949, 950).
bool IsLeadByte(int codePage, unsigned char b);

}  // namespace kv::report
