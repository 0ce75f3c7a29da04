/*
 * Builds and reads the script blocks of text reports: each block is command text between
 * kScriptStart and kScriptEnd, and a TextStyle command carries a fixed 21-character
 * colour-and-factor field before its text. ScriptBlock, TextStyleBlock, VanjoroScript and
 * VanjoroScript_Text write blocks. ParseScriptCommand and ReadStyleField take them apart, and both
 * sides measure the field in UTF-8 characters through SkipCharsOf. ScriptDrawingPath turns a
 * drawing name into a file only after checking where the file lies, what kind of file it is and
 * its size. TextToRtf rewrites a text report as RTF unless it already is RTF.
 */
#include "report/script.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "base/globals.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "report/rtf.h"
#include "report/rtfbytes.h"

namespace kv::report {

// Characters are counted by lead byte, and a byte that starts no sequence counts as one character.
// The min keeps the offset inside `s` when the last sequence is cut short, so asking for more
// characters than there are gives s.size().
std::size_t SkipCharsOf(std::string_view s, std::size_t chars) {
    std::size_t i = 0;
    while (chars > 0 && i < s.size()) {
        std::size_t len = kv::platform::Utf8SequenceLength(static_cast<unsigned char>(s[i]));
        i += len == 0 ? 1 : len;
        --chars;
    }
    return std::min(i, s.size());
}

namespace {

// "<colour>,<factor>" at the start of the field; whatever follows is ignored.
bool ReadStyleField(std::string_view field, std::uint32_t& colour, double& factor) {
    // strtol and strtod need a NUL-terminated string, which a string_view is not. Example:
    // "255,1.500" followed by blanks gives colour 255 and factor 1.5. A factor of 0, one above
    // 100, or one that is not finite is refused.
    std::string f(field);
    const char* p = f.c_str();
    char* end = nullptr;
    long c = std::strtol(p, &end, 10);
    if (end == p || *end != ',') return false;
    p = end + 1;
    double k = std::strtod(p, &end);
    if (end == p || !std::isfinite(k) || k <= 0 || k > 100) return false;
    if (c < 0 || c > 0xFFFFFF) return false;
    colour = static_cast<std::uint32_t>(c);
    factor = k;
    return true;
}

// `path` lies in `folder` (both resolved through their links).
bool Inside(const std::filesystem::path& path, const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code ec;
    std::filesystem::path base = std::filesystem::weakly_canonical(folder, ec);
    if (ec) return false;
    // Elements are compared one by one: `path` is inside when every element of the base matches
    // its leading elements.
    auto [b, p] = std::mismatch(base.begin(), base.end(), path.begin(), path.end());
    // A trailing '/' gives an empty last element that matches any name.
    return b == base.end() || (std::next(b) == base.end() && b->empty());
}

}  // namespace

std::string ScriptDrawingPath(const std::string& name, std::string& refusal) {
    refusal.clear();
    // A name may differ in case from the file's, or use '\\'.
    std::string path = kv::platform::ToSlashes(name);
    // Relative names are read from the work folder.
    if (path.empty() || path[0] != '/') path = G_strWorkPath + path;
    std::string found = kv::platform::ResolveExisting(path);
    // A name that finds no file gives back the path it was looked for at, with `refusal` left
    // empty.
    if (found.empty()) return path;
    std::error_code ec;
    // canonical resolves links, so a link inside the folder that points outside it is refused.
    std::filesystem::path real = std::filesystem::canonical(found, ec);
    const char* why = nullptr;
    // An empty G_strWorkPath falls back to the current folder.
    const std::string work = G_strWorkPath.empty() ? kv::platform::CurrentFolder() : G_strWorkPath;
    if (ec || (!Inside(real, work) && !Inside(real, G_strExePath))) why = "不在工作目录或程序目录中";
    else if (!std::filesystem::is_regular_file(real, ec)) why = "不是普通文件";
    else if (std::filesystem::file_size(real, ec) > static_cast<std::uintmax_t>(kScriptDrawingMaxBytes) || ec)
        why = "文件太大";
    if (!why) return found;
    refusal = "[图形文件 " + name + " 未插入: " + why + "]";
    return {};
}

ScriptCommand ParseScriptCommand(std::string_view command) {
    ScriptCommand cmd;
    if (command.substr(0, kInsertDxf.size()) == kInsertDxf) {
        cmd.kind = ScriptCommand::InsertDxf;
        cmd.fileName = std::string(command.substr(kInsertDxf.size()));
        cmd.currentDrawing = cmd.fileName.compare(0, kCurrentDrawing.size(), kCurrentDrawing) == 0;
        return cmd;
    }
    if (command.substr(0, kTextStyle.size()) == kTextStyle) {
        cmd.kind = ScriptCommand::TextStyle;
        std::string_view rest = command.substr(kTextStyle.size());
        // The field is 21 characters, not bytes, matching how TextStyleBlock pads it. The text
        // starts right after the field even when the field does not read; colour and factor are
        // then reset to black at 1.
        std::size_t fieldEnd = SkipCharsOf(rest, kStyleFieldChars);
        if (!ReadStyleField(rest.substr(0, fieldEnd), cmd.colour, cmd.factor)) {
            cmd.colour = 0;
            cmd.factor = 1.0;
        }
        cmd.text = std::string(rest.substr(fieldEnd));
        return cmd;
    }
    return cmd;
}

std::string ScriptBlock(std::string_view command) {
    std::string s(kScriptStart);
    s += command;
    s += kScriptEnd;
    return s;
}

std::string TextStyleBlock(std::string_view text, std::uint32_t colour, double factor) {
    char field[64];
    std::snprintf(field, sizeof field, "%u,%.3f", static_cast<unsigned>(colour & 0xFFFFFF), factor);
    std::string f(field);
    // Padding to the fixed width lets the reader find where the text starts. For example, colour
    // 255 at factor 1.5 gives "255,1.500" plus 12 blanks.
    f.resize(kStyleFieldChars, ' ');
    std::string command(kTextStyle);
    command += f;
    command += text;
    return ScriptBlock(command);
}

}  // namespace kv::report

void VanjoroScript(std::FILE* fp, const char* command) {
    if (!fp || !command) return;
    // Newlines on both sides put the block on a line of its own.
    std::string line = "\n" + kv::report::ScriptBlock(command) + "\n";
    std::fputs(line.c_str(), fp);
}

void VanjoroScript_Text(std::FILE* fp, const char* text, std::uint32_t colour, double factor) {
    if (!fp || !text) return;
    std::string_view t(text);
    std::string out;
    std::size_t start = 0;
    // With <=, a text ending in '\n' stops after its last newline. An empty line writes no block
    // but keeps its line end.
    while (start <= t.size()) {
        std::size_t end = t.find('\n', start);
        std::string_view line = t.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        // A block holds at most 999 characters of command: longer lines go in pieces.
        const std::size_t room = kv::report::kScriptCommandMax - kv::report::kTextStyle.size() -
                                 kv::report::kStyleFieldChars;
        while (!line.empty()) {
            // Room is 999 - 10 - 21 = 968 characters, so a 2000-character line becomes blocks of
            // 968, 968 and 64 characters.
            std::size_t cut = kv::report::SkipCharsOf(line, room);
            out += kv::report::TextStyleBlock(line.substr(0, cut), colour, factor);
            line.remove_prefix(cut);
        }
        if (end == std::string_view::npos) break;
        out += '\n';
        start = end + 1;
    }
    std::fputs(out.c_str(), fp);
}

int TextToRtf(const char* path) {
    if (!path) return 0;
    std::string bytes;
    if (!kv::platform::ReadFileBytes(path, bytes)) return 0;
    // Converting an RTF book again would show its codes as text.
    if (!kv::report::RtfDocumentIn(bytes).empty()) return 1;
    // The book takes the report's place only when it is closed, whole: the text
    // is read from the report itself, and no copy of it lies in the work folder
    // for a program killed meanwhile to leave behind.
    int converted = 0;
    kv::report::CRTF rtf;
    if (rtf.Open(path)) {
        if (rtf.TransInTextFile(path))
            converted = rtf.Close();
        else
            rtf.Discard();
    }
    return converted;
}
