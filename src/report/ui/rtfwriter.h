#pragma once
// Writing a rich-text document as RTF, so that a report the user edited is saved
// with its fonts, colours, tables and pictures (PNG).
#include <QByteArray>
#include <QString>
#include <QTextFormat>

#include <functional>
#include <string>

#include "platform/failure.h"

class QTextDocument;

namespace kv::report::ui {

// A block format property: the block holds lines of a text report, each a
// paragraph of the book. The writer ends a paragraph at each line separator
// (an empty line in the block's own character format), so that the block is
// written as the paragraphs it stands for.
inline constexpr int kLinesAreParagraphs = QTextFormat::UserProperty + 0x4B56;
// The document property telling that a document may hold such blocks (set
// by the text report's load, cleared once they are split or another report is
// loaded).
inline constexpr char kHoldsBlocksOfLines[] = "kvHoldsBlocksOfLines";

// Tells the writer the raw text of `doc` (QTextDocument::toRawText), as a
// load has just put it in: a snapshot of the document for the writer, and the
// text of a selection or a copy, share it instead of copying the document's
// text. It is kept beside the document, each change of the document followed
// in it (a small one, read from the document where it changed); a larger one,
// a change of the text while another thread shares it, or another load lets
// it go.
void KnowRawText(QTextDocument* doc, QString text);
// The raw text known of `doc` (see KnowRawText), null when none is; for a test.
QString KnownRawText(const QTextDocument& doc);

// A copy of `format` sharing nothing with the one it was made from, for
// another thread: a format's hash is worked out on first use, by whichever
// thread asks.
QTextFormat DetachedFormat(const QTextFormat& format);

QByteArray WriteRtf(const QTextDocument& doc);
// The same for a part of a report taken as a document of its own (a copy, a
// drag), whose empty last block is the part's end: no paragraph is made of it.
QByteArray WriteRtfOfPart(const QTextDocument& doc);
// The same written a block after another on one thread, as a small document is
// (a large one of paragraphs only is written on a few threads at once).
QByteArray WriteRtfInTurn(const QTextDocument& doc);

// Writes the document as RTF to `path`, replacing the file as a whole; the book
// goes to the file in the parts it is made in. Says why it could not.
kv::platform::WriteResult WriteRtfFile(const QTextDocument& doc, const std::string& path);
// The same, true when written.
bool SaveRtf(const QTextDocument& doc, const QString& path);

// WriteRtfFile on a thread of its own, the window thread going on meanwhile:
// the book is of the document as it stands now (taken here), and the document
// may change or go at once. `done` gets the outcome on the window thread, from
// its event loop. The close of the window that holds the document waits for the
// book (its outcome told after the close), and so does a write begun after.
void WriteRtfFileBehind(const QTextDocument& doc, const std::string& path,
                        std::function<void(const kv::platform::WriteResult&)> done);
// Waits for a write begun by WriteRtfFileBehind to end and calls its `done`
// here; nothing when none runs. On the window thread.
void FinishRtfWriteBehind();
// The same, only when the book being written goes to `path` (a file about to
// be read or written there).
void FinishRtfWriteBehindTo(const std::string& path);

}  // namespace kv::report::ui
