// Report files as the report view opens them: RTF or GBK text by their first
// bytes, every script block carried out as the view does (a drawing of the work
// folder painted into its picture, the drawing view's current one for "*Cur*",
// each TextStyle in the style of the text around it), saved as RTF and as text,
// and appended to a combined report.
#include "fuzz_support.h"
#include "qt_support.h"

#include "base/globals.h"
#include "drawing/dxf.h"
#include "drawing/ui/render.h"
#include "report/rtf.h"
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
    QTextDocument doc;
    if (!LoadReport(&doc, file, LooksLikeRtf(file))) return 0;
    DXF current;
    ScriptHooks hooks;
    hooks.showDrawing = [&](const std::string& dxf) { current.Read_FileDxf_To_Mem(dxf.c_str()); };
    hooks.currentPicture = [&](int, int, std::string& png) { return Picture(current, png); };
    RunScripts(doc, hooks);
    QString saved = QString::fromStdString(kv::fuzz::Folder() + "saved.RTF");
    if (!SaveRtf(doc, saved)) kv::fuzz::Fail("a report read cannot be saved");
    QTextDocument again;
    if (!LoadReport(&again, saved, true)) kv::fuzz::Fail("a saved report does not read back");
    SaveReportText(doc, QString::fromStdString(kv::fuzz::Folder() + "saved.TXT"));
    QTextDocument combined;
    AppendReport(&combined, path);
    return 0;
}
