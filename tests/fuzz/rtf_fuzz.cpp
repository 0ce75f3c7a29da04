// RTF reports: read into a document, written as RTF and read again, inserted
// into a document that has text, and joined into a combined report as its cover
// and as one of its reports.
#include "fuzz_support.h"
#include "qt_support.h"

#include "report/rtfjoin.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"

#include <QTextCursor>
#include <QTextDocument>

#include <initializer_list>
#include <string>

using namespace kv::report::ui;

namespace {

std::string Report(const char* text) { return std::string("{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 ") + text + "\\par}"; }

// Whether the book reads back with `parts` in this order.
bool ReadsWith(const std::string& book, std::initializer_list<const char*> parts) {
    QTextDocument doc;
    if (!ReadRtf(QByteArray::fromStdString(book), &doc)) return false;
    const QString text = doc.toPlainText();
    qsizetype at = 0;
    for (const char* part : parts) {
        at = text.indexOf(QLatin1String(part), at);
        if (at < 0) return false;
    }
    return true;
}

// A book the joiner makes reads back with the text of every part it took, whatever
// one of them holds; a document it cannot take so is refused.
void Join(const std::string& rtf) {
    kv::report::RtfJoiner asReport;
    asReport.Start("{\\rtf1{\\fonttbl{\\f0 Song;}}\\f0 kvcover\\par}");
    asReport.AppendText("\n1\tkvheading\n", 36, 0);
    asReport.Append(Report("kvfirst"));
    asReport.Append(rtf);
    asReport.Append(Report("kvlast"));
    if (!ReadsWith(asReport.Finish(), {"kvcover", "kvheading", "kvfirst", "kvlast"}))
        kv::fuzz::Fail("a report joined into a book takes the text after it");
    kv::report::RtfJoiner asCover;
    if (!asCover.Start(rtf)) return;
    asCover.AppendText("\n1\tkvheading\n", 36, 0);
    asCover.Append(Report("kvfirst"));
    if (!ReadsWith(asCover.Finish(), {"kvheading", "kvfirst"})) kv::fuzz::Fail("a cover joined into a book takes the text after it");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::EnsureQt();
    QByteArray rtf(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QTextDocument doc;
    if (ReadRtf(rtf, &doc)) {
        QByteArray written = WriteRtf(doc);
        QTextDocument again;
        if (!ReadRtf(written, &again)) kv::fuzz::Fail("a written report does not read back");
    }
    QTextDocument target;
    QTextCursor cursor(&target);
    cursor.insertText("前文");
    InsertRtf(rtf, cursor);
    Join(rtf.toStdString());
    return 0;
}
