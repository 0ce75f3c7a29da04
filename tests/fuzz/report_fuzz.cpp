// Report files as the report view opens them: RTF or GBK text by their first
// bytes, every script block carried out as the view does (a drawing of the work
// folder painted into its picture, the drawing view's current one for "*Cur*",
// each TextStyle in the style of the text around it), saved as RTF and as text,
// and appended to a combined report. A text report is also shown as a
// calculation's road shows it, straight from its lines: the view and the book
// saved from it must be those of the RTF book made of it, before and after the
// scripts ran.
#include "fuzz_support.h"
#include "qt_support.h"

#include "base/globals.h"
#include "drawing/dxf.h"
#include "drawing/ui/render.h"
#include "report/rtf.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfwriter.h"
#include "report/ui/scriptrunner.h"

#include <QBuffer>
#include <QImage>
#include <QTextDocument>

using namespace kv::report::ui;

namespace {

// A small drawing the report blocks may name ("seed.dxf" in the seeds).
constexpr const char* kDrawing =
    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n100\n 21\n50\n"
    "  0\nCIRCLE\n  8\n0\n 10\n50\n 20\n25\n 40\n20\n  0\nENDSEC\n  0\nEOF\n";

// A picture of a drawing as the program paints it, kept small.
bool Picture(const DXF& drawing, std::string& png) {
    const QImage image = kv::drawing::ui::RenderDxfToImage(drawing, 48, 32, true);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "PNG")) return false;
    png.assign(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::EnsureQt();
    static const bool painter = [] {
        kv::report::SetPictureMaker([](const std::string& path, int, int, std::string& png) {
            DXF drawing;
            return drawing.Read_FileDxf_To_Mem(path.c_str()) && Picture(drawing, png);
        });
        return true;
    }();
    (void)painter;
    G_strWorkPath = kv::fuzz::Folder();
    kv::fuzz::WriteInput("seed.dxf", kDrawing);
    std::string path = kv::fuzz::WriteInput("report.RTF", data, size);
    QString file = QString::fromStdString(path);
    // The drawing view of each run of scripts, its own.
    struct View {
        DXF current;
        ScriptHooks hooks;
        View() {
            hooks.showDrawing = [this](const std::string& dxf) { current.Read_FileDxf_To_Mem(dxf.c_str()); };
            hooks.currentPicture = [this](int, int, std::string& png) { return Picture(current, png); };
        }
    };
    QTextDocument lines;
    if (LoadTextReportAsBook(&lines, file)) {
        const std::string bookPath = kv::fuzz::WriteInput("book.RTF", data, size);
        QTextDocument book;
        if (TextToRtf(bookPath.c_str()) != 1 || !LoadReport(&book, QString::fromStdString(bookPath), true))
            kv::fuzz::Fail("a text report shown from its lines makes no book");
        if (lines.toPlainText() != book.toPlainText() || WriteRtf(lines) != WriteRtf(book))
            kv::fuzz::Fail("a text report shown from its lines is not its book");
        View a, b;
        RunScripts(lines, a.hooks);
        RunScripts(book, b.hooks);
        if (lines.toPlainText() != book.toPlainText() || WriteRtf(lines) != WriteRtf(book))
            kv::fuzz::Fail("the scripts of a text report shown from its lines do not run as in its book");
    }
    QTextDocument doc;
    if (!LoadReport(&doc, file, LooksLikeRtf(file))) return 0;
    View view;
    RunScripts(doc, view.hooks);
    QString saved = QString::fromStdString(kv::fuzz::Folder() + "saved.RTF");
    if (!SaveRtf(doc, saved)) kv::fuzz::Fail("a report read cannot be saved");
    QTextDocument again;
    if (!LoadReport(&again, saved, true)) kv::fuzz::Fail("a saved report does not read back");
    SaveReportText(doc, QString::fromStdString(kv::fuzz::Folder() + "saved.TXT"));
    QTextDocument combined;
    AppendReport(&combined, path);
    return 0;
}
