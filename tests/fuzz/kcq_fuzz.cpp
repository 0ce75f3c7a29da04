// The punching line (*.KCQ, and the punching line of the flat-slab file): what
// was read writes a line that reads back to the same record, and its check
// writes a report that prints no "nan" or "inf". 读入数据 takes the file whole
// or leaves the record as it was.
#include "calc_road.h"

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>

#include "base/globals.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "members/flatslab/chongqie.h"

namespace {

CHONGQIE_JS_STRUCT ReadFrom(const std::string& path) {
    CHONGQIE_JS_STRUCT r;
    std::FILE* fp = open_file_no_comment(path.c_str(), "rt");
    if (fp) {
        // What did read, whatever the faults it noted.
        r.ReadLine(fp);
        close_file(fp);
        DataLines::TakeFaults();
    }
    return r;
}

void WriteTo(const CHONGQIE_JS_STRUCT& r, const std::string& path) {
    std::FILE* fp = open_file_no_comment(path.c_str(), "wt");
    if (!fp) kv::fuzz::Fail("a punching file cannot be made");
    r.WriteLine(fp);
    if (commit_file(fp) != 0) kv::fuzz::Fail("a punching file cannot be written");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input = kv::fuzz::WriteInput("input.KCQ", data, size);
    const CHONGQIE_JS_STRUCT first = ReadFrom(input);
    CHONGQIE_JS_STRUCT taken;
    taken.m_nCivilDefence = 1;
    const std::optional<std::string> told = chongqie_read_file(input, taken);
    if (!told) kv::fuzz::Fail("a punching file cannot be opened");
    CHONGQIE_JS_STRUCT expected = told->empty() ? first : CHONGQIE_JS_STRUCT();
    expected.m_nCivilDefence = 1;
    if (std::memcmp(&taken, &expected, sizeof taken) != 0)
        kv::fuzz::Fail(told->empty() ? "a punching file taken reads otherwise" : "a punching file refused changes the record");
    if (!told->empty() && told->find('\n') == std::string::npos && told->rfind("数据文件不完整", 0) == 0)
        kv::fuzz::Fail("a punching file refused names no fault");
    const std::string path = kv::fuzz::Folder() + "first.KCQ";
    WriteTo(first, path);
    const CHONGQIE_JS_STRUCT again = ReadFrom(path);
    const std::string second = kv::fuzz::Folder() + "second.KCQ";
    WriteTo(again, second);
    if (kv::fuzz::ReadBytes(path) != kv::fuzz::ReadBytes(second)) kv::fuzz::Fail("a punching line reads back different");
    // The punching page draws what was read at once, and checks it on a click:
    // under both rule sets, as every value a file can hold.
    CBase_SGT sketch;
    sketch.New_MemDxf();
    first.DrawJianTu(&sketch);
    G_strWorkPath = kv::fuzz::Folder();
    for (int civil : {0, 1}) {
        CHONGQIE_JS_STRUCT r = first;
        r.m_nCivilDefence = civil;
        chongqie_check(r);
        chongqie_transverse_steel(r);
        const std::string report = kv::fuzz::Folder() + "r.OUT";
        std::remove(report.c_str());
        chongqie_report(r, report.c_str());
        if (kv::fuzz::PrintsNoNumber(kv::fuzz::ReadWritten(report))) kv::fuzz::Fail("the punching report prints nan or inf");
    }
    return 0;
}
