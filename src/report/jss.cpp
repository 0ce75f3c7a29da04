/*
 * Writes the heading of a calculation report: the title, today's date set at a left margin of 55,
 * and the project's name, number and design time from the work folder's GCXX.BOX. It then lists
 * the design standards it cites and ends with a line of 67 dashes. WriteJssCodesHead builds the
 * whole heading by calling WriteGCXX and then WriteDivLine. The project lines are left out when
 * the work path is empty or the file cannot be read.
 */
#include "report/jss.h"

#include <ctime>
#include <string>
#include <vector>

#include "base/globals.h"
#include "platform/paths.h"
#include "platform/textfile.h"

void SetTextStyleJss(kv::report::CRTF& report, int kind) {
    report.SetCurTextStyle(0, 21, 1, kind == 1 ? 1 : 0, 0, 0);
}

// Returns 1 when the three project lines were written, and 0 when nothing was written.
int WriteGCXX(kv::report::CRTF& report) {
    if (G_strWorkPath.empty()) return 0;
    std::string text;
    if (!kv::platform::ReadTextFile(kv::platform::JoinPath(G_strWorkPath, "GCXX.BOX"), text)) return 0;
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Takes at most the first three lines; a file without a final newline still yields its last
    // line.
    while (lines.size() < 3 && start <= text.size()) {
        std::size_t end = text.find('\n', start);
        lines.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) break;
        start = end + 1;
    }
    // Pads missing lines with empty strings; e.g. a file holding only "A" gives name "A" and an
    // empty number and time.
    lines.resize(3);
    static const char* labels[3] = {"工程名称：", "工程编号：", "设计时间："};
    for (int k = 0; k < 3; ++k) report.InsertLiteral(std::string(labels[k]) + lines[k] + "\n");
    return 1;
}

void WriteDivLine(kv::report::CRTF& report) {
    report.InsertLiteral(std::string(67, '-') + "\n");
}

void WriteJssCodesHead(kv::report::CRTF& report, const std::string& title) {
    report.Push_ENV();
    report.SetCurTextStyle(0, 21, 1, 1, 0, 0);
    report.InsertPlain(title);
    SetTextStyleJss(report, 0);
    report.SetCurLeftMargin(55);
    char date[32];
    const std::time_t now = std::time(nullptr);
    // Local date in year-month-day form.
    std::strftime(date, sizeof date, "%Y-%m-%d", std::localtime(&now));
    report.InsertText("\n%s\n\n", date);
    // The margin goes back to 0 so that the project lines start at the left edge.
    report.SetCurLeftMargin(0);
    WriteGCXX(report);
    SetTextStyleJss(report, 1);
    report.InsertText("依据标准：\n");
    SetTextStyleJss(report, 0);
    report.InsertText("    《混凝土结构设计规范》(GB 50010-2002),  本文简称《混凝土规范》\n");
    report.InsertText("    《建筑结构荷载规范》(GB 50009-2001),  本文简称《荷载规范》\n");
    report.InsertText("    《人民防空地下室设计规范》(GB 50038-2005),  本文简称《人防规范》\n");
    WriteDivLine(report);
    report.Pop_ENV();
}
