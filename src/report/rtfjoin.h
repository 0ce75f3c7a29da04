#pragma once
// Joins RTF documents into one book as RTF text, without reading them into a
// text model: pictures pass through as the bytes they are. The fonts and colours
// of every appended document are merged into the book's tables and renumbered,
// and each appended document keeps its own formats.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kv::report {

class RtfJoiner {
public:
    // Starts the book with a whole RTF document, which keeps its header (page,
    // styles, tables, code page) and its formats. False, and nothing started,
    // when the bytes are not RTF or do not read whole (see Append).
    bool Start(std::string_view rtf);
    // Appends a whole RTF document: it starts a paragraph of its own, and its last
    // paragraph is ended; its 8-bit text keeps its characters when its code page
    // is not the book's (it is written as "\uN"). False, and nothing appended,
    // when the bytes are not RTF ("{\rtfN") or do not read whole: a document ends
    // as every report ends, its outermost group closed and nothing but white
    // space after it. So a document cut short, a header group (font table, style
    // sheet, ...) that never closes or is all there is, binary data that runs
    // past the end, or a destination ("\fonttbl", "\pict", "\*", ...) outside a
    // group of its own is refused: each would take the rest of the book for its
    // own, or bring only part of its text. A document whose text holds NUL or
    // another control byte than tab, CR and LF (outside picture data) is damaged
    // and refused too. What writers leave around a whole document is no part of
    // it (see RtfDocumentIn).
    bool Append(std::string_view rtf);
    // Appends text in 宋体 (GB2312) of `halfPoints`, colour 0xRRGGBB: "\n" ends a
    // paragraph, "\t" is a tab. Its paragraphs start with no formats of their own.
    void AppendText(std::string_view utf8, int halfPoints, std::uint32_t rgb);
    // The book as joined; the joiner is empty afterwards. With a sink, the book's
    // end goes to the sink and Finish gives the header alone: the book is that
    // header followed by everything the sink took.
    std::string Finish();

    // Where the book's text goes while it is joined, in pieces of about a
    // megabyte, so that a book of hundreds of reports is never held whole. The
    // sink answers false when it could not take a piece.
    using Sink = std::function<bool(std::string_view)>;
    void SetSink(Sink sink) { sink_ = std::move(sink); }
    // Whether the sink refused a piece (the book it holds is then incomplete);
    // Finish keeps the answer.
    bool SinkFailed() const { return sinkFailed_; }

    struct Font {
        int number = 0;
        std::string entry;  // the table entry without its "\fN"
    };

private:
    // Where the text stands: in a paragraph with something in it, just after a
    // paragraph mark (the paragraph it ended is the last one), or in an empty
    // paragraph that counts as one.
    enum class Para { Open, Closed, Empty };

    int FontNumber(const std::string& entry);
    int ColourIndex(const std::string& entry);
    int SongTiFont();
    // Hands the text joined so far to the sink once it is large enough.
    void Spill(bool all);

    bool started_ = false;
    std::string headBefore_;  // the first document's header up to its font table
    std::string headAfter_;   // the rest of its header, without font and colour tables
    std::string body_;
    int defaultFont_ = 0;
    int codePage_ = 1252;  // of the book's 8-bit text
    std::vector<Font> fonts_;
    std::vector<std::string> colours_;
    Para para_ = Para::Empty;
    Sink sink_;
    bool sinkFailed_ = false;
};

}  // namespace kv::report
