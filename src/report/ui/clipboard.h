#pragma once
// Reports on the clipboard: RTF with its pictures beside the plain text, so a
// whole report can be copied into another report or a word processor.
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QList>
#include <QTextDocumentFragment>
#include <QTextFormat>
#include <QUrl>
#include <QVariant>

class QMimeData;
class QTextCursor;
class QTextDocument;

namespace kv::report::ui {

class KnownTextCut;

// The document as clipboard data: "text/rtf" (our RTF) and "text/plain".
std::unique_ptr<QMimeData> ReportMimeData(const QTextDocument& doc);

// Inserts clipboard data at the cursor: RTF when there is any, else plain text.
// False when the data holds neither. A paste (`pasted`) ends its last line
// where its RTF ends it; else the RTF is read as a report is, its last
// paragraph mark closing its last line.
bool InsertMimeData(const QMimeData* data, QTextCursor& cursor, bool pasted = false);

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
// The same of `source`'s characters first..last (a text that may be shared
// with another thread: it is only read, a piece at a time side by side, into
// the text made).
OfferedText OfferedPlainText(QString source, qsizetype first, qsizetype last,
                             const std::atomic<bool>* stop = nullptr);

// Forms of clipboard data (text, RTF, HTML of a part copied) made on a thread
// of their own (which may start others), so that a program asking for one
// later finds it made and one asking at once waits only for what that form
// still needs.
class FormsMadeAside {
public:
    // Gives a form as it is made (by its MIME type).
    using Give = std::function<void(const QString& type, const QVariant& form)>;
    // Makes the forms: gives each and looks at `stop` between them. It must
    // read nothing another thread may touch.
    using Make = std::function<void(const Give& give, const std::atomic<bool>& stop)>;

    // `make` started on a thread of its own (on the calling thread, in full,
    // when no thread can be had or the program is ending). `done` is called on
    // the window thread, from its event loop, once it has ended, unless stopped.
    static std::shared_ptr<FormsMadeAside> Start(Make make, std::function<void()> done = {});

    // The form `type`, waited for while it is made; null when it was not
    // made (the making failed, was stopped or makes no such form).
    QVariant Form(const QString& type);
    // Whether `type` is made (never waits).
    bool Made(const QString& type);
    // No form is wanted any more: the making ends at its next step, and its
    // thread is waited for only as the program ends.
    void Stop();

    // For the one who made it; use Start.
    FormsMadeAside() = default;

private:
    friend class FormMakers;
    // `make` run to its end, each form given as it is made.
    void Run(const Make& make);
    std::mutex m_lock;
    std::condition_variable m_changed;
    QHash<QString, QVariant> m_forms;
    bool m_ended = false;
    std::atomic<bool> m_stop{false};
};

// A part of a report as taken for the clipboard: its text and formats (the one
// copy a copy makes), and its pictures from the report it was taken from.
struct TakenPart {
    QTextDocumentFragment text;
    QList<std::pair<QUrl, QVariant>> pictures;
    // The block it starts in, when that holds lines of a text report.
    std::optional<std::pair<QTextBlockFormat, QTextCharFormat>> linesBlock;
    // Ending at the start of a line of a text report's block of lines: the
    // format of that line's paragraph, which ends the part.
    std::optional<QTextCharFormat> lastParagraph;
};
// The part first..last of `doc` (clamped as a cursor clamps them).
TakenPart TakePart(const QTextDocument& doc, int first, int last);
// The part as a document of its own, each line of the book a paragraph there
// as in the book: its blocks of lines are saved as the paragraphs they hold,
// and the document's own paragraphs are made of them only for a form that
// does not save them so (HTML); its first and last lines are paragraphs from
// the start, for the formats the part takes there. A part takes the formats of
// the block it starts in only from that block's end on: the lines of its
// first block are split as that block's, and the first of them, as the
// book's first paragraph would, keeps the part's own formats.
std::unique_ptr<QTextDocument> DocumentOf(const TakenPart& taken);

// A part of a text report shown from its blocks of lines, taken for a copy
// without a fragment: the blocks' formats, the runs of the characters'
// formats and the pictures, and the part's characters cut from the report's
// raw text as its load read it (KnownRawText), copied only as the part's
// document is made (KnownTextCut). Taking it reads the blocks and their
// fragments, each distinct format copied once; the document of the part, the
// same as a copy of the same selection makes of its fragment, is made from it
// on any thread, touching no other document.
class LinesPart {
public:
    // The part first..last of `doc` (clamped as a cursor clamps them); null
    // when nothing is selected, the raw text is not known, or any block of the
    // part, the one it ends in too, is not a block of lines.
    static std::shared_ptr<const LinesPart> Take(const QTextDocument& doc, int first, int last);
    // The part as a document of its own; null once `stop` is set (looked at
    // between its steps).
    std::unique_ptr<QTextDocument> Document(const std::atomic<bool>* stop = nullptr) const;

    struct Run {
        qsizetype from = 0, length = 0;  // in the part's characters
        int format = 0;  // in `formats`
        bool picture = false;
    };
    struct Block {
        qsizetype start = 0;  // in the part's characters
        QTextBlockFormat format;
        QTextCharFormat chars;
        std::vector<Run> runs;
    };

private:
    std::shared_ptr<KnownTextCut> m_text;  // the part's characters
    std::vector<QTextCharFormat> m_formats;  // sharing nothing with the report's
    std::vector<Block> m_blocks;
    std::vector<std::pair<QString, QVariant>> m_pictures;
    std::optional<QTextCharFormat> m_lastParagraph;
};

// Holds every cut of a text made ahead (OfferedTextAhead) before it inflates
// anything, from construction to destruction (5 s at most for each cut): a
// test sees which thread waits for a cut.
class AheadCutsHeldForTesting {
public:
    AheadCutsHeldForTesting();
    ~AheadCutsHeldForTesting();
    AheadCutsHeldForTesting(const AheadCutsHeldForTesting&) = delete;
    AheadCutsHeldForTesting& operator=(const AheadCutsHeldForTesting&) = delete;
    // Cuts held now.
    int Held() const;
};

// The plain text of a whole document as other programs are given it
// (OfferedPlainText of its raw text, in UTF-8), made on a thread of its own
// from the text its load read (KnownRawText, shared, not copied) and kept
// beside the document while the document stands unchanged, deflated there in
// pieces: the text of any part of it is then a cut of these bytes, found
// through positions kept every few thousand characters, the pieces it spans
// inflated on the thread that takes the cut.
class OfferedTextAhead {
public:
    // The one of `doc` as it stands, made or being made, started now when
    // there is none; null when the document's raw text is not known. `ended`
    // is called on the window thread once a making started here has ended
    // (what it read is then let go).
    static std::shared_ptr<OfferedTextAhead> Of(QTextDocument* doc, std::function<void()> ended = {});
    // The one of `doc` as it stands only when it is made (never waits).
    static std::shared_ptr<OfferedTextAhead> MadeOf(const QTextDocument& doc);
    // Whether it is made (never waits).
    bool Made();
    // Whether it is of `doc` as it stands now.
    bool Of(const QTextDocument& doc) const;
    // The UTF-8 of the document's raw positions first..last (clamped) as it
    // stands now, waited for while it is made and inflated on the calling
    // thread; null when it is not of `doc` as it stands or could not be made.
    QByteArray Cut(const QTextDocument& doc, qsizetype first, qsizetype last);
    // The same, of the document as it stands now, made as it is called, on
    // any thread: it waits there for the text while it is made, and reads
    // neither the document nor anything the window thread changes. Empty when
    // it is not of `doc` as it stands; what it gives is null when the text
    // could not be made or inflated, or once `stop` (when given) is set,
    // looked at between pieces.
    using Cutting = std::function<QByteArray(const std::atomic<bool>* stop)>;
    Cutting CutLater(const QTextDocument& doc, qsizetype first, qsizetype last);
    // The bytes Cut gives, found now without inflating any; -1 when the text
    // is not made yet or is not of `doc` as it stands.
    qsizetype CutBytes(const QTextDocument& doc, qsizetype first, qsizetype last);

    // The UTF-8 bytes kept as one piece (deflated on its own).
    static constexpr qsizetype kPieceBytes = qsizetype(1) << 19;

    OfferedTextAhead(const QTextDocument* doc, int revision, std::shared_ptr<FormsMadeAside> making)
        : m_doc(doc), m_revision(revision), m_making(std::move(making)) {}

private:
    const QTextDocument* m_doc;
    int m_revision;  // of the document it was started for
    std::shared_ptr<FormsMadeAside> m_making;  // gives "index" and "bytes"
};

}  // namespace kv::report::ui
