// The finite-element library's input reader: any text given as the input file
// (and, in mode 3, any factor files) either stops with the error code set or gives a structure and load file and a
// soil file that read back whole. The text that file holds, handed to the reader in memory (read a batch at a
// time and echoed in runs of its lines to a sink that takes runs, a line at a time to one that does not), reads
// as the file does: the same code, the same lines told in the same order, the same files written.
#include "fuzz_support.h"

#include "base/error.h"
#include "base/errorruns.h"
#include "base/textio.h"
#include "fem/fb_date.h"
#include "fem/struc_ld_file.h"

#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

const char* const kInput = "YXY_JS.DAT";
// The files the reader writes.
const char* const kWritten[] = {"STRUC_LD.FB", "SOIL.FB", "LOAD_ASS.FB"};

// What a reading left: its code, the lines it told, the files it wrote ("-"
// for one it did not write).
struct Reading {
    int code = 0;
    std::vector<kv::err::Line> lines;
    std::vector<std::string> files;

    bool operator==(const Reading& other) const {
        if (code != other.code || files != other.files || lines.size() != other.lines.size()) return false;
        for (std::size_t k = 0; k < lines.size(); ++k)
            if (lines[k].code != other.lines[k].code || lines[k].text != other.lines[k].text) return false;
        return true;
    }
};

// The text a text stream gives of `name` (what the reader sees of the file).
std::string ReadText(const char* name) {
    std::string text;
    if (std::FILE* f = open_file_no_comment(name, "rt")) {
        char block[4096];
        for (std::size_t n; (n = std::fread(block, 1, sizeof block, f)) > 0;) text.append(block, n);
        close_file(f);
    }
    return text;
}

// `text` written to `name` through a text stream, as the program writes its
// input file; false when it could not be.
bool WriteText(const char* name, std::string_view text) {
    std::FILE* f = open_file_no_comment(name, "wt");
    if (!f) return false;
    std::fwrite(text.data(), 1, text.size(), f);
    return commit_file(f) == 0;
}

// One reading with the written files gone first and the lines told recorded;
// `sinkOfRuns` gives the sink runs of lines, split into their lines here.
template <class Read>
Reading Record(bool sinkOfRuns, const std::shared_ptr<const void>& kept, Read read) {
    for (const char* name : kWritten) std::remove(name);
    Reading reading;
    auto& lines = reading.lines;
    kv::err::Sink line = [&lines](int code, const std::string& text) { lines.push_back({code, text}); };
    kv::err::Sink old;
    if (sinkOfRuns) {
        old = kv::err::SetSink(line, [&lines, &kept](int code, std::string_view run, const std::shared_ptr<const void>& keep) {
            if (keep && keep != kept) kv::fuzz::Fail("a run is kept by what does not keep the text");
            while (!run.empty()) {
                const std::size_t end = run.find('\n');
                lines.push_back({code, std::string(run.substr(0, end))});
                run.remove_prefix(end == std::string_view::npos ? run.size() : end + 1);
            }
        });
    } else {
        old = kv::err::SetSink(line);
    }
    JS_ERROR_CODE = 0;
    read();
    reading.code = JS_ERROR_CODE;
    kv::err::SetSink(std::move(old));
    for (const char* name : kWritten) {
        const std::string path = kv::fuzz::Folder() + name;
        reading.files.push_back(access(path.c_str(), F_OK) == 0 ? kv::fuzz::ReadBytes(path) : "-");
    }
    JS_ERROR_CODE = 0;
    return reading;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool here = chdir(kv::fuzz::Folder().c_str()) == 0;
    if (!here) kv::fuzz::Fail("cannot enter the fuzz folder");
    kv::fuzz::ClearFolder();
    JS_ERROR_CODE = 0;
    kv::fuzz::WriteInput(kInput, data, size);
    // Mode 3 also reads the width and thickness factors: both files take the
    // input's last bytes (a count and up to sixteen floats).
    const std::size_t tail = size < 68 ? size : 68;
    kv::fuzz::WriteInput("liang_gd.fb", data + size - tail, tail);
    kv::fuzz::WriteInput("ban_gd.fb", data + size - tail, tail);
    for (int mode : {1, 2, 3}) {
        JS_ERROR_CODE = 0;
        FB_DATE reader;
        reader.main_date(kInput, mode, 0);
        if (JS_ERROR_CODE) continue;
        struc_ld_file file("STRUC_LD.FB");
        if (JS_ERROR_CODE || !file.read_node() || !file.read_beam() || !file.read_plate() || !file.read_support())
            kv::fuzz::Fail("a structure file the reader wrote does not read back");
        for (int c = 0; c < file.case_num; ++c)
            for (int kind = 1; kind <= 3; ++kind)
                if (!file.read_load(c, kind)) kv::fuzz::Fail("loads the reader wrote do not read back");
    }
    JS_ERROR_CODE = 0;

    // The input file as the program writes it of the text the input shows
    // (CR LF read as LF, bytes that are no GBK as U+FFFD, which the writer
    // writes as best it can), and the text that file shows. A text whose file
    // shows another text is no text a file holds.
    if (!WriteText(kInput, ReadText(kInput))) kv::fuzz::Fail("the input file cannot be written again");
    const auto text = std::make_shared<const std::string>(ReadText(kInput));
    const std::string file = kv::fuzz::ReadBytes(kv::fuzz::Folder() + kInput);
    if (!WriteText(kInput, *text)) kv::fuzz::Fail("the input file cannot be written again");
    if (kv::fuzz::ReadBytes(kv::fuzz::Folder() + kInput) != file) return 0;
    for (int mode : {1, 2, 3}) {
        const Reading fromFile = Record(false, nullptr, [&] { FB_DATE().main_date(kInput, mode, 0); });
        const Reading inMemory = Record(false, nullptr, [&] { FB_DATE().main_date_text(kInput, *text, mode, 0); });
        const Reading toRuns = Record(true, text, [&] { FB_DATE().main_date_text(kInput, *text, text, mode, 0); });
        if (!(inMemory == fromFile)) kv::fuzz::Fail("the text in memory reads otherwise than its file");
        if (!(toRuns == fromFile)) kv::fuzz::Fail("the text in memory, echoed in runs, reads otherwise than its file");
    }
    JS_ERROR_CODE = 0;
    return 0;
}
