#pragma once
// Reports on the clipboard: RTF with its pictures beside the plain text, so a
// whole report can be copied into another report or a word processor.
#include <atomic>
#include <memory>

#include <QByteArray>
#include <QString>

class QMimeData;
class QTextCursor;
class QTextDocument;

namespace kv::report::ui {

// The document as clipboard data: "text/rtf" (our RTF) and "text/plain".
std::unique_ptr<QMimeData> ReportMimeData(const QTextDocument& doc);

// Inserts clipboard data at the cursor: RTF when there is any, else plain text.
// False when the data holds neither.
bool InsertMimeData(const QMimeData* data, QTextCursor& cursor);

// Selected text as other programs are given it, and its UTF-8.
struct OfferedText {
    QString text;
    QByteArray utf8;
};

// `raw`, characters of a document as they stand there (QTextCursor::selectedText,
// QTextDocument::toRawText), as the document's own plain text has them:
// paragraph and line ends and table cell bounds as line feeds, no-break spaces
// as spaces, no pictures; with its UTF-8. A large text is made in pieces side
// by side. Touches no document: it may run on any thread. Once `stop` is set it
// gives up early (and what it gives is of no use).
OfferedText OfferedPlainText(QString raw, const std::atomic<bool>* stop = nullptr);

}  // namespace kv::report::ui
