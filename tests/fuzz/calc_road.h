#pragma once
// A member computed as its dialog's 计算 computes it, once its file is read: the
// data check first (data it refuses is no computed member), then the run in the
// work folder, then what the run wrote. Neither the result box ("Message.Box")
// nor the report prints a number that is none or infinite ("nan", "inf"), and
// the report holds the result box's lines.
#include "fuzz_support.h"

#include "base/datacheck.h"
#include "base/error.h"
#include "base/globals.h"
#include "base/jsdata.h"
#include "drawing/base_sgt.h"
#include "platform/codec.h"
#include "platform/paths.h"
#include "widgets/jisuanhost.h"

#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

namespace kv::fuzz {

// The report without the lines that carry the file's own texts (the item's title
// and the script block that names its drawing), which may spell "nan" or "inf"
// as any text may.
inline std::string Numbers(const std::string& report) {
    std::string kept;
    for (std::size_t at = 0; at < report.size();) {
        std::size_t end = report.find('\n', at);
        end = end == std::string::npos ? report.size() : end + 1;
        const std::string line = report.substr(at, end - at);
        if (line.find("计算项目:") == std::string::npos && line.find("%%%[VanjoroScript%%%InsertDxf=") == std::string::npos)
            kept += line;
        at = end;
    }
    return kept;
}

// Stops the run when `text`, the file's own texts left out, prints "nan" or "inf".
inline void CheckNumbers(const std::string& text, const char* what) {
    if (PrintsNoNumber(Numbers(text))) Fail(what);
}

// The fuzz folder as the work folder, current, as a project's is during 计算.
inline void EnterWorkFolder() {
    G_strWorkPath = Folder();
    kv::platform::SetCurrentFolder(Folder());
}

// The input file read as a member of a project reads it (`data` made with the
// module's kind), its drawings and report named after the item's stem. False
// when the file does not read.
template <typename Data>
bool ReadItem(Data& data) {
    if (data.LoadData((Folder() + "input.DAT").c_str()) != 1) return false;
    data.SetFileName("&KV_0001");
    return true;
}

// A text file the program wrote (GBK on disk), as the program's UTF-8.
inline std::string ReadWritten(const std::string& path) { return kv::platform::GbkToUtf8Lossy(ReadBytes(path)); }

// The run of a dialog's 计算 that writes "Message.Box": started with no box in the
// work folder. Whether the run has results, and the box it left ("" for none).
struct BoxRun {
    bool results = false;
    std::string box;
};
inline BoxRun RunIntoBox(const std::function<bool()>& calculate) {
    EnterWorkFolder();
    const std::string boxPath = Folder() + "Message.Box";
    std::remove(boxPath.c_str());
    BoxRun run;
    run.results = calculate();
    run.box = ReadWritten(boxPath);
    JS_ERROR_CODE = 0;
    return run;
}

// The report pass after a run, into a plain file (UTF-8, as the program hands it
// its lines) and a drawing: the report's text.
inline std::string ReportPass(const std::function<void(std::FILE*, CBase_SGT*)>& report) {
    const std::string reportPath = Folder() + "report.TXT";
    std::FILE* fp = std::fopen(reportPath.c_str(), "wb");
    if (!fp) Fail("cannot write the report");
    CBase_SGT drawing;
    drawing.New_MemDxf();
    report(fp, &drawing);
    std::fclose(fp);
    JS_ERROR_CODE = 0;
    return ReadBytes(reportPath);
}

// The road of the slab, wall and beam dialogs: refused by `check`, or run by
// `calculate` (false: no results, nothing more is written) and reported by
// `report`. The result box prints numbers only, and so does the report; with a
// `heading` (empty for a module without a box), the box's lines follow it in the
// report whole.
inline void CalculateAsDialog(const kv::check::DataCheck& check, const std::function<bool()>& calculate,
                              const std::function<void(std::FILE*, CBase_SGT*)>& report, std::string_view heading) {
    JS_ERROR_CODE = 0;
    if (!check.ok()) return;
    const BoxRun run = RunIntoBox(calculate);
    if (!run.results) return;
    CheckNumbers(run.box, "the result box prints nan or inf");
    const std::string text = ReportPass(report);
    CheckNumbers(text, "the report prints nan or inf");
    if (!heading.empty() && text.find(std::string(heading) + run.box) == std::string::npos)
        Fail("the result box and the report's results differ");
}

// The road of a member whose run writes its own report and drawings into the work
// folder (the frame and finite-element members): refused by `check`, or run by
// `calculate` (false: it failed); the report `reportName` of a run that succeeded
// is there and prints numbers only.
inline void CalculateWritten(const kv::check::DataCheck& check, const std::function<bool()>& calculate,
                             const std::string& reportName) {
    JS_ERROR_CODE = 0;
    if (!check.ok()) return;
    EnterWorkFolder();
    const std::string reportPath = Folder() + reportName;
    std::remove(reportPath.c_str());
    const bool succeeded = calculate();
    JS_ERROR_CODE = 0;
    if (!succeeded) return;
    const std::string text = ReadWritten(reportPath);
    if (text.empty()) Fail("a computed member leaves no report");
    CheckNumbers(text, "the report prints nan or inf");
}

// The road of a module computed by the calculation host (`RunJiSuanRoad`), with
// `calc`'s data and result objects wired: its data, read from the input, is saved
// as the item's data file in the work folder, as the host saves what its pages
// hold, and the road reads it back. It is refused, or its report and its result
// summary ("Prompt.txt") print numbers only.
inline void CalculateOnHostRoad(CJiSuanBase& calc) {
    CJsDataBase& data = *calc.m_pData;
    EnterWorkFolder();
    data.SetFileName("&KV_0001");
    // The item's name is text and may spell "nan" as any text may.
    data.m_strName = "fuzz";
    if (data.SaveData((G_strWorkPath + data.GetDataFileName()).c_str()) != 1) return;
    const std::string report = G_strWorkPath + data.GetJssFileName(0), summary = G_strWorkPath + "Prompt.txt";
    std::remove(report.c_str());
    std::remove(summary.c_str());
    JS_ERROR_CODE = 0;
    const bool ran = RunJiSuanRoad(calc) == 1;
    JS_ERROR_CODE = 0;
    if (!ran) return;
    if (PrintsNoNumber(ReadBytes(report))) Fail("the report prints nan or inf");
    if (PrintsNoNumber(ReadBytes(summary))) Fail("the result summary prints nan or inf");
}

}  // namespace kv::fuzz
