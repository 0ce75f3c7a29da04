#include "report/ui/rtfwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QColor>
#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QStringTokenizer>
#include <QStyle>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextOption>
#include <QTextTable>
#include <QUrl>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/textfile.h"
#include "report/rtf.h"
#include "report/ui/pictures.h"

namespace kv::report::ui {

namespace {

int Twips(qreal px) { return static_cast<int>(std::lround(px * 15.0)); }

std::u16string_view Utf16(QStringView s) { return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())}; }

// A paragraph as the writer reads it: its formats and its text in the runs of
// one format it is held in (a picture is a run of its own).
struct Para {
    struct Run {
        int formatIndex = 0;
        QTextCharFormat format;
        QStringView text;
    };
    int blockFormatIndex = 0;
    QTextBlockFormat blockFormat;
    int charFormatIndex = 0;
    QTextCharFormat charFormat;
    int length = 0;  // with its end
    std::vector<Run> runs;
};

// `block` as a paragraph, its text in `text` (held by the caller), which starts
// at `textStart` of the document; its formats the document's, or `formats`.
Para ParaOf(const QTextBlock& block, const QString& text, int textStart,
            const std::vector<QTextFormat>* formats = nullptr) {
    Para para;
    const auto format = [formats](int index) { return (*formats)[static_cast<std::size_t>(index)]; };
    para.blockFormatIndex = block.blockFormatIndex();
    para.blockFormat = formats ? format(para.blockFormatIndex).toBlockFormat() : block.blockFormat();
    para.charFormatIndex = block.charFormatIndex();
    para.charFormat = formats ? format(para.charFormatIndex).toCharFormat() : block.charFormat();
    para.length = block.length();
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment frag = it.fragment();
        if (!frag.isValid()) continue;
        const int index = frag.charFormatIndex();
        para.runs.push_back({index, formats ? format(index).toCharFormat() : frag.charFormat(),
                             QStringView(text).mid(frag.position() - textStart, frag.length())});
    }
    return para;
}

// The characters of `doc` in [from, to), as its raw text holds them: each
// block's fragments and the separator that ends it.
QString RawTextOf(const QTextDocument& doc, int from, int to) {
    QString raw;
    raw.reserve(to - from);
    for (QTextBlock b = doc.findBlock(from); b.isValid() && b.position() < to; b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const int start = std::max(from, frag.position()), end = std::min(to, frag.position() + frag.length());
            if (start < end) raw += QStringView(frag.text()).mid(start - frag.position(), end - start);
        }
        const int separator = b.position() + b.length() - 1;
        if (separator >= from && separator < to) raw += doc.characterAt(separator);
    }
    return raw;
}

// The raw text of a document as loaded, followed through the document's small
// changes (shared with a snapshot, which reads it on another thread: a change
// while it is shared lets it go). A child of the document, found by name.
constexpr char kKnownRawText[] = "kvKnownRawText";

class KnownText : public QObject {
public:
    KnownText(QTextDocument* doc, QString text)
        : QObject(doc), m_doc(doc), m_text(std::move(text)), m_revision(doc->revision()) {
        setObjectName(QLatin1String(kKnownRawText));
        connect(doc, &QTextDocument::contentsChange, this, &KnownText::Changed);
    }

    // Null as well when the document changed untold (a document with no
    // layout tells no change).
    QString Text() const { return m_doc->revision() == m_revision ? m_text : QString(); }
    void Forget() { m_text = QString(); }

private:
    // Characters [from, from + removed) of the text have become the document's
    // [from, from + added). The document's last separator, which the raw text
    // leaves out, is the same before and after.
    void Changed(int from, int removed, int added) {
        if (m_text.isNull()) return;
        // Larger changes (a format of the whole report, another text put in)
        // would take as long to follow as the document's text to copy.
        constexpr int kLargestFollowed = 1 << 16;
        const qsizetype was = m_text.size();
        const qsizetype is = m_doc->characterCount() - 1;
        const qsizetype oldEnd = std::min<qsizetype>(qsizetype(from) + removed, was);
        const qsizetype newEnd = std::min<qsizetype>(qsizetype(from) + added, is);
        // Changed while a snapshot shares it: followed, it would be copied whole here.
        if (added > kLargestFollowed || from < 0 || from > was || !m_text.isDetached() ||
            was - (oldEnd - from) + (newEnd - from) != is) {
            Forget();
            return;
        }
        m_text.replace(from, oldEnd - from, RawTextOf(*m_doc, from, static_cast<int>(newEnd)));
        m_revision = m_doc->revision();
    }

    QTextDocument* m_doc;
    QString m_text;
    int m_revision;  // of the document when the text was last its own
};

KnownText* KnownTextOf(const QTextDocument& doc) {
    return doc.findChild<KnownText*>(QLatin1String(kKnownRawText), Qt::FindDirectChildrenOnly);
}

}  // namespace

QTextFormat DetachedFormat(const QTextFormat& f) {
    QTextFormat copy(f.type());
    const QMap<int, QVariant> properties = f.properties();
    for (auto it = properties.cbegin(); it != properties.cend(); ++it) copy.setProperty(it.key(), it.value());
    return copy;
}

void KnowRawText(QTextDocument* doc, QString text) {
    if (!doc) return;
    delete KnownTextOf(*doc);
    if (text.size() == doc->characterCount() - 1) new KnownText(doc, std::move(text));
}

QString KnownRawText(const QTextDocument& doc) {
    const KnownText* known = KnownTextOf(doc);
    return known ? known->Text() : QString();
}

// What the writer reads of a document, taken on the thread that owns it so that
// another may write the book while the document changes or goes. A document of
// paragraphs only (a text report) is taken as its text, its blocks and its
// formats; one with tables or frames as a copy of it.
struct BookShot {
    explicit BookShot(const QTextDocument& doc, bool copy) {
        const QFont font = doc.defaultFont();
        defaultFamilies = font.families();
        defaultFamily = font.family();
        defaultPointSize = font.pointSizeF();
        characterCount = doc.characterCount();
        for (QTextFrame::iterator it = doc.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (!it.currentFrame()) continue;
            if (!copy) {
                document = &doc;
            } else {
                own.reset(doc.clone());
                document = own.get();
            }
            return;
        }
        // Block by block the text is a block's own, between the ends of the
        // blocks: the text known since the load, else the document's copied.
        if (const KnownText* known = KnownTextOf(doc)) text = known->Text();
        if (text.isNull()) text = doc.toRawText();
        const QList<QTextFormat> all = doc.allFormats();
        formats.reserve(static_cast<std::size_t>(all.size()));
        for (const QTextFormat& f : all) {
            formats.push_back(copy ? DetachedFormat(f) : f);
            if (f.isImageFormat()) {
                const QString name = f.toImageFormat().name();
                if (!pictures.contains(name)) pictures.insert(name, doc.resource(QTextDocument::ImageResource, QUrl(name)));
            }
        }
        paras.reserve(static_cast<std::size_t>(doc.blockCount()));
        for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) paras.push_back(ParaOf(b, text, 0, &formats));
    }

    QVariant Picture(const QString& name) const {
        if (document) return document->resource(QTextDocument::ImageResource, QUrl(name));
        return pictures.value(name);
    }

    // A document with tables or frames: the document itself, or the copy made of it.
    const QTextDocument* document = nullptr;
    std::unique_ptr<QTextDocument> own;
    // A document of paragraphs: its text, its formats by their index and its
    // pictures by their name.
    QString text;
    std::vector<QTextFormat> formats;
    std::vector<Para> paras;
    QHash<QString, QVariant> pictures;
    QStringList defaultFamilies;
    QString defaultFamily;
    qreal defaultPointSize = 0;
    int characterCount = 0;
};

namespace {

class Writer {
public:
    explicit Writer(const BookShot& shot) : shot_(shot) { fonts_ << "宋体"; }
    // A part of a report (a copy, a drag): its empty last block is where the
    // part ends, not a paragraph of its own.
    Writer& AsPart() {
        part_ = true;
        return *this;
    }

    QByteArray Run(bool together = true) {
        Write(together);
        std::size_t size = 0;
        for (std::string_view piece : Pieces()) size += piece.size();
        QByteArray book;
        book.reserve(static_cast<qsizetype>(size));
        book.append(head_.data(), static_cast<qsizetype>(head_.size()));
        book.append(body_.data(), static_cast<qsizetype>(body_.size()));
        // Each run of blocks goes once in the book: two copies of all are never held.
        for (std::string& part : parts_) {
            book.append(part.data(), static_cast<qsizetype>(part.size()));
            part = std::string();
        }
        book.append(End().data(), static_cast<qsizetype>(End().size()));
        return book;
    }

    // The body, in runs of blocks or in turn, and the tables it uses.
    void Write(bool together = true) {
        if (!together || !WriteBlocksTogether()) {
            // Room for a report of Chinese lines at once (a character takes up to nine bytes).
            body_.reserve(static_cast<std::size_t>(shot_.characterCount) * 4 + 64 * shot_.paras.size());
            if (shot_.document) {
                WriteFrame(shot_.document->rootFrame(), false);
            } else {
                // Every paragraph but the last ends with \par.
                for (std::size_t i = 0; i < shot_.paras.size(); ++i) {
                    if (i > 0) body_ += "\\par\n";
                    lastEmpty_ = WriteBlock(shot_.paras[i], false, body_);
                }
            }
        }
        head_ = "{\\rtf1\\ansi\\ansicpg936\\deff0\\deflang1033\\deflangfe2052\\uc1\n{\\fonttbl";
        for (int k = 0; k < fonts_.size(); ++k) {
            std::string name = kv::platform::Utf8ToGbkLossy(fonts_[k].toStdString());
            std::string escaped;
            for (unsigned char b : name) {
                if (b >= 0x80) {
                    char hex[8];
                    std::snprintf(hex, sizeof hex, "\\'%02x", b);
                    escaped += hex;
                } else if (b != '\\' && b != '{' && b != '}' && b != ';') {
                    escaped += static_cast<char>(b);
                }
            }
            head_ += "{\\f" + std::to_string(k) + "\\fnil\\fcharset134 " + escaped + ";}";
        }
        head_ += "}\n{\\colortbl;";
        for (const QColor& c : colours_)
            head_ += "\\red" + std::to_string(c.red()) + "\\green" + std::to_string(c.green()) + "\\blue" +
                     std::to_string(c.blue()) + ";";
        head_ += "}\n\\paperw11906\\paperh16838\\margl1440\\margr1440\\margt1440\\margb1440\\deftab840\n";
    }

    // The book once written: its head, the body as written or the runs of
    // blocks written together, and its end, where they lie.
    std::vector<std::string_view> Pieces() const {
        std::vector<std::string_view> pieces{head_, body_};
        for (const std::string& part : parts_) pieces.push_back(part);
        pieces.push_back(End());
        return pieces;
    }

private:
    // The book's end. An empty last paragraph is closed by a \par of its own:
    // the reader takes a last paragraph mark as the close of the paragraph
    // before it (a book's usual end), so without one the empty paragraph, and
    // the font it holds, would be gone at the next load.
    std::string_view End() const {
        return lastEmpty_ && !part_ ? std::string_view("\\par\n}\n") : std::string_view("}\n");
    }

    int FontIndex(const QTextCharFormat& f) {
        QStringList families = f.fontFamilies().toStringList();
        QString face = families.isEmpty() ? QString() : families.first();
        if (face.isEmpty()) {
            face = shot_.defaultFamilies.isEmpty() ? shot_.defaultFamily : shot_.defaultFamilies.first();
        }
        if (face.isEmpty()) face = "宋体";
        int k = fonts_.indexOf(face);
        if (k < 0) {
            fonts_ << face;
            k = fonts_.size() - 1;
        }
        return k;
    }

    int ColourIndex(const QColor& c) {
        QColor rgb = c.toRgb();
        rgb.setAlpha(255);
        int k = colours_.indexOf(rgb);
        if (k < 0) {
            colours_ << rgb;
            k = colours_.size() - 1;
        }
        return k + 1;
    }

    std::string CharProps(const QTextCharFormat& f) {
        std::string s = "\\plain\\f" + std::to_string(FontIndex(f));
        qreal pt = f.fontPointSize();
        if (pt <= 0) pt = shot_.defaultPointSize;
        if (pt <= 0) pt = 10;
        s += "\\fs" + std::to_string(static_cast<int>(std::lround(pt * 2)));
        if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush)
            s += "\\cf" + std::to_string(ColourIndex(f.foreground().color()));
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush)
            s += "\\highlight" + std::to_string(ColourIndex(f.background().color()));
        if (f.fontWeight() >= QFont::DemiBold) s += "\\b";
        if (f.fontItalic()) s += "\\i";
        if (f.fontUnderline()) s += "\\ul";
        if (f.fontStrikeOut()) s += "\\strike";
        if (f.verticalAlignment() == QTextCharFormat::AlignSubScript) s += "\\sub";
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript) s += "\\super";
        return s + " ";
    }

    std::string ParaProps(const QTextBlockFormat& b, bool inTable) {
        std::string s = "\\pard";
        if (inTable) s += "\\intbl";
        // A right-to-left paragraph's \li and \ri are on the sides its lines
        // start and end on; its alignment is on the page's left or right.
        const bool rtl = b.hasProperty(QTextFormat::LayoutDirection) && b.layoutDirection() == Qt::RightToLeft;
        if (rtl) s += "\\rtlpar";
        else if (b.hasProperty(QTextFormat::LayoutDirection) && b.layoutDirection() == Qt::LeftToRight) s += "\\ltrpar";
        const double left = rtl ? b.rightMargin() : b.leftMargin(), right = rtl ? b.leftMargin() : b.rightMargin();
        s += "\\li" + std::to_string(Twips(left));
        // Negative indents and spacing (a line pulled into the margin or up
        // to the one before it) are written as they are.
        if (Twips(right) != 0) s += "\\ri" + std::to_string(Twips(right));
        if (b.textIndent() != 0) s += "\\fi" + std::to_string(Twips(b.textIndent()));
        if (Twips(b.topMargin()) != 0) s += "\\sb" + std::to_string(Twips(b.topMargin()));
        if (Twips(b.bottomMargin()) != 0) s += "\\sa" + std::to_string(Twips(b.bottomMargin()));
        // Stops stand from the first line's start (as the reader takes them);
        // the one where the lines start after a first line hanging out goes
        // without saying.
        for (const QTextOption::Tab& tab : b.tabPositions()) {
            if (tab.type == QTextOption::LeftTab && b.textIndent() < 0 && tab.position == -b.textIndent()) continue;
            if (tab.type == QTextOption::RightTab) s += "\\tqr";
            else if (tab.type == QTextOption::CenterTab) s += "\\tqc";
            else if (tab.type == QTextOption::DelimiterTab) s += "\\tqdec";
            s += "\\tx" + std::to_string(Twips(tab.position + left + b.textIndent()));
        }
        Qt::Alignment a = b.alignment();
        if (rtl && !(a & Qt::AlignAbsolute)) a = QStyle::visualAlignment(Qt::RightToLeft, a);
        if (a & Qt::AlignHCenter) s += "\\qc";
        else if (a & Qt::AlignRight) s += "\\qr";
        else if (a & Qt::AlignJustify) s += "\\qj";
        return s + " ";
    }

    void WriteImage(const QTextImageFormat& f, std::string& out) {
        QVariant res = shot_.Picture(f.name());
        // A picture read from a report goes out as the bytes it came in.
        QByteArray bytes = res.userType() == QMetaType::QByteArray ? res.toByteArray() : QByteArray();
        const char* blip = PictureBlip(bytes);
        QSize size = blip ? PictureSize(bytes) : QSize();
        if (!size.isValid()) {
            QImage image = res.value<QImage>();
            if (image.isNull() && !bytes.isEmpty()) image.loadFromData(bytes);
            if (image.isNull()) image = QImage(f.name());
            if (image.isNull()) return;
            bytes.clear();
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "PNG")) return;
            blip = "pngblip";
            size = image.size();
        }
        qreal w = f.width() > 0 ? f.width() : size.width();
        qreal h = f.height() > 0 ? f.height() : size.height();
        out += std::string("{\\pict\\") + blip + "\\picw" + std::to_string(size.width()) + "\\pich" +
               std::to_string(size.height()) + "\\picwgoal" + std::to_string(Twips(w)) + "\\pichgoal" +
               std::to_string(Twips(h)) + "\n";
        static const char digits[] = "0123456789abcdef";
        for (qsizetype k = 0; k < bytes.size(); ++k) {
            const auto b = static_cast<unsigned char>(bytes[k]);
            out += digits[b >> 4];
            out += digits[b & 15];
            if (k % 64 == 63) out += '\n';
        }
        out += "}";
    }

    // The words of a format, made once for each format the document holds: a
    // report's lines share a handful. The first use of a format still puts its
    // font and colours into the tables, in the order of the text.
    // While blocks are written together the words are only looked up: a format
    // not met in the walk before is a miss, and the book is written again in turn.
    const std::string& CharPropsOf(int index, const QTextCharFormat& f) {
        auto it = charProps_.find(index);
        if (it == charProps_.end()) {
            if (frozen_) return Missed();
            it = charProps_.emplace(index, CharProps(f)).first;
        }
        return it->second;
    }
    const std::string& ParaPropsOf(const Para& block, bool inTable) {
        const long long key = block.blockFormatIndex * 2LL + (inTable ? 1 : 0);
        auto it = paraProps_.find(key);
        if (it == paraProps_.end()) {
            if (frozen_) return Missed();
            it = paraProps_.emplace(key, ParaProps(block.blockFormat, inTable)).first;
        }
        return it->second;
    }
    const std::string& Missed() {
        missed_ = true;
        static const std::string none;
        return none;
    }

    // The formats a block's text takes, in the order writing it takes them
    // (WriteBlock's walk without its text): the first use of a format puts its
    // font and colours into the tables. True when the block holds a picture.
    bool TakeFormatsOf(const Para& block) {
        ParaPropsOf(block, false);
        const bool lines = block.blockFormat.boolProperty(kLinesAreParagraphs);
        bool any = false, picture = false;
        auto blockFormat = [&] { CharPropsOf(block.charFormatIndex, block.charFormat); };
        for (const Para::Run& frag : block.runs) {
            const QTextCharFormat& cf = frag.format;
            if (cf.isImageFormat()) picture = true;
            const QStringView text = cf.isImageFormat() ? QStringView() : frag.text;
            if (cf.isImageFormat() ||
                (!text.contains(QChar::LineSeparator) && !text.contains(QChar::ObjectReplacementCharacter))) {
                CharPropsOf(frag.formatIndex, cf);
                any = true;
                continue;
            }
            // The parts between line separators, as WriteBlock splits them.
            qsizetype from = 0;
            for (int k = 0;; ++k) {
                qsizetype to = text.indexOf(QChar::LineSeparator, from);
                const bool lastPart = to < 0;
                if (lastPart) to = text.size();
                if (k > 0 && lines) {
                    if (!any) blockFormat();
                    any = false;
                }
                if (!(lines && to == from)) {
                    if (k == 0 || lines) CharPropsOf(frag.formatIndex, cf);
                    any = true;
                }
                if (lastPart) break;
                from = to + 1;
            }
        }
        if (!any) blockFormat();
        return picture;
    }

    // A large document of paragraphs only (a text report shown from its lines)
    // is written on a few threads, each a run of its blocks: the formats are
    // taken first in the text's order, so that the tables and every block's
    // words are those the book written in turn has; pictures are written first,
    // in turn, as their resources are the document's to load. False when the
    // document is not such, or is small: it is then written in turn.
    bool WriteBlocksTogether() {
        constexpr int kLeastCharacters = 1 << 20;
        if (shot_.document || shot_.characterCount < kLeastCharacters) return false;
        const std::vector<Para>& blocks = shot_.paras;
        std::unordered_map<std::size_t, std::string> pictures;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (TakeFormatsOf(blocks[i])) pictures[i];
        for (auto& [i, text] : pictures) {
            const bool empty = WriteBlock(blocks[i], false, text);
            if (i + 1 == blocks.size()) lastEmpty_ = empty;
        }
        frozen_ = true;
        // Runs of blocks of about equal text, one a thread.
        const std::size_t threads = kv::platform::WorkerThreads();
        std::vector<std::size_t> bounds{0};
        const std::size_t share = static_cast<std::size_t>(shot_.characterCount) / threads + 1;
        std::size_t text = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            text += static_cast<std::size_t>(blocks[i].length);
            if (text >= share * bounds.size() && bounds.size() < threads) bounds.push_back(i + 1);
        }
        if (bounds.back() != blocks.size()) bounds.push_back(blocks.size());
        std::vector<std::string>& parts = parts_;
        parts.assign(bounds.size() - 1, std::string());
        kv::platform::RunSideBySide(parts.size(), [&](std::size_t part) {
            std::string& out = parts[part];
            out.reserve(static_cast<std::size_t>(share) * 4);
            for (std::size_t i = bounds[part]; i < bounds[part + 1]; ++i) {
                if (i > 0) out += "\\par\n";
                auto picture = pictures.find(i);
                if (picture != pictures.end()) {
                    out += picture->second;
                } else {
                    const bool empty = WriteBlock(blocks[i], false, out);
                    if (i + 1 == blocks.size()) lastEmpty_ = empty;
                }
            }
        });
        frozen_ = false;
        if (missed_) {
            // A format the walk did not foresee: the tables may stand in another
            // order than the book's; the book is written in turn from the start.
            fonts_ = QStringList{"宋体"};
            colours_.clear();
            charProps_.clear();
            paraProps_.clear();
            missed_ = false;
            parts.clear();
            return false;
        }
        return true;
    }

    bool WriteBlock(const QTextBlock& block, bool inTable, std::string& out) {
        const QString text = block.text();
        return WriteBlock(ParaOf(block, text, block.position()), inTable, out);
    }

    // True when the last paragraph written is empty (a block without text, or
    // a block of lines whose last line is).
    bool WriteBlock(const Para& block, bool inTable, std::string& out) {
        const std::string& paragraph = ParaPropsOf(block, inTable);
        // Line separators end paragraphs in a block of text-report lines, and
        // line breaks elsewhere.
        const bool lines = block.blockFormat.boolProperty(kLinesAreParagraphs);
        out += paragraph;
        bool any = false;
        auto endLine = [&] {
            if (!lines) {
                out += "\\line ";
                return;
            }
            if (!any) out += CharPropsOf(block.charFormatIndex, block.charFormat);
            out += "\\par\n";
            out += paragraph;
            any = false;
        };
        for (const Para::Run& frag : block.runs) {
            const QTextCharFormat& cf = frag.format;
            if (cf.isImageFormat()) {
                out += CharPropsOf(frag.formatIndex, cf);
                for (qsizetype k = 0; k < frag.text.size(); ++k) WriteImage(cf.toImageFormat(), out);
                any = true;
                continue;
            }
            const QStringView text = frag.text;
            // Taken when written: the first use of a format puts its colours in the table.
            auto props = [&]() -> const std::string& { return CharPropsOf(frag.formatIndex, cf); };
            if (!text.contains(QChar::LineSeparator) && !text.contains(QChar::ObjectReplacementCharacter)) {
                out += props();
                kv::report::AppendRtfEscaped(out, Utf16(text));
                any = true;
                continue;
            }
            // A block of a text report holds some hundred lines: they are walked
            // in place, not copied out one by one.
            bool first = true;
            for (QStringView part : text.tokenize(QChar(QChar::LineSeparator))) {
                if (!first) endLine();
                const bool opening = first;
                first = false;
                // A line of the report starts with its format, as a paragraph does.
                if (lines && part.isEmpty()) continue;
                if (opening || lines) out += props();
                if (part.contains(QChar::ObjectReplacementCharacter)) {
                    QString kept = part.toString();
                    kept.remove(QChar::ObjectReplacementCharacter);
                    kv::report::AppendRtfEscaped(out, Utf16(kept));
                } else {
                    kv::report::AppendRtfEscaped(
                        out, {reinterpret_cast<const char16_t*>(part.utf16()), static_cast<std::size_t>(part.size())});
                }
                any = true;
            }
        }
        if (!any) out += CharPropsOf(block.charFormatIndex, block.charFormat);
        return !any;
    }

    void WriteTable(QTextTable* table) {
        QTextTableFormat tf = table->format();
        int left = Twips(tf.leftMargin());
        bool border = tf.border() > 0;
        QList<QTextLength> widths = tf.columnWidthConstraints();
        for (int r = 0; r < table->rows(); ++r) {
            std::string head = "\\trowd\\trgaph55\\trleft" + std::to_string(left);
            int edge = left;
            for (int c = 0; c < table->columns(); ++c) {
                if (border)
                    head += "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
                            "\\clbrdrr\\brdrs\\brdrw10 ";
                QTextTableCell cell = table->cellAt(r, c);
                QTextCharFormat cellFormat = cell.format();
                if (cellFormat.background().style() != Qt::NoBrush)
                    head += "\\clcbpat" + std::to_string(ColourIndex(cellFormat.background().color()));
                int w = 1440;
                if (c < widths.size() && widths[c].type() == QTextLength::FixedLength) w = Twips(widths[c].rawValue());
                else if (c < widths.size() && widths[c].type() == QTextLength::PercentageLength)
                    w = static_cast<int>(kv::report::kTextWidthTwips * widths[c].rawValue() / 100);
                else w = kv::report::kTextWidthTwips / std::max(1, table->columns());
                edge += w;
                head += "\\cellx" + std::to_string(edge);
            }
            body_ += head + "\n";
            for (int c = 0; c < table->columns(); ++c) {
                QTextTableCell cell = table->cellAt(r, c);
                bool first = true;
                for (QTextFrame::iterator it = cell.begin(); !it.atEnd(); ++it) {
                    if (!it.currentBlock().isValid()) continue;
                    if (!first) body_ += "\\par\n";
                    WriteBlock(it.currentBlock(), true, body_);
                    first = false;
                }
                if (first) body_ += "\\pard\\intbl ";
                body_ += "\\cell\n";
            }
            body_ += "\\row\n";
        }
        body_ += "\\pard\n";
    }

    void WriteFrame(QTextFrame* frame, bool inTable) {
        // Every paragraph but the document's last ends with \par.
        bool pending = false;
        for (QTextFrame::iterator it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame* child = it.currentFrame()) {
                if (pending) body_ += "\\par\n";
                pending = false;
                if (auto* table = qobject_cast<QTextTable*>(child)) WriteTable(table);
                else WriteFrame(child, inTable);
                skipNextEmpty_ = true;
                lastEmpty_ = false;
                continue;
            }
            QTextBlock block = it.currentBlock();
            if (!block.isValid()) continue;
            // Qt keeps a paragraph before every table and after the last one;
            // in RTF they are not there.
            if (block.length() == 1) {
                QTextFrame::iterator next = it;
                ++next;
                if (next.atEnd() ? skipNextEmpty_ : next.currentFrame() != nullptr) continue;
            }
            skipNextEmpty_ = false;
            if (pending) body_ += "\\par\n";
            lastEmpty_ = WriteBlock(block, inTable, body_);
            pending = true;
        }
        if (pending && frame != shot_.document->rootFrame()) body_ += "\\par\n";
    }

    const BookShot& shot_;
    QStringList fonts_;
    QList<QColor> colours_;
    std::unordered_map<int, std::string> charProps_;
    std::unordered_map<long long, std::string> paraProps_;
    std::string body_;
    std::vector<std::string> parts_;  // runs of blocks written together, the body in order
    std::string head_;                // the tables, once the body is written
    bool skipNextEmpty_ = false;
    bool lastEmpty_ = false;  // the last paragraph written is empty
    bool part_ = false;
    bool frozen_ = false;
    std::atomic<bool> missed_{false};
};

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc) {
    const BookShot shot(doc, false);
    return Writer(shot).Run();
}

QByteArray WriteRtfOfPart(const QTextDocument& doc) {
    const BookShot shot(doc, false);
    return Writer(shot).AsPart().Run();
}

QByteArray WriteRtfInTurn(const QTextDocument& doc) {
    const BookShot shot(doc, false);
    return Writer(shot).Run(false);
}

namespace {

kv::platform::WriteResult WriteRtfFile(const BookShot& shot, const std::string& path) {
    Writer writer(shot);
    writer.Write();
    return kv::platform::WriteFileAtomically(path, writer.Pieces());
}

}  // namespace

kv::platform::WriteResult WriteRtfFile(const QTextDocument& doc, const std::string& path) {
    return WriteRtfFile(BookShot(doc, false), path);
}

bool SaveRtf(const QTextDocument& doc, const QString& path) { return WriteRtfFile(doc, path.toStdString()).ok(); }

namespace {

// The one write behind the windows. The book is written from what was taken of
// the document when it began, so the user goes on with the document (and any
// window) meanwhile. Only the close of the window that holds the document waits
// for the book: that window takes the report with it, and the program may be
// ending. The outcome is told on the window thread from its event loop, never
// from inside another window's event.
class WriteBehind : public QObject {
public:
    ~WriteBehind() override {
        // At the program's end, with no window left to tell.
        if (m_worker.joinable()) m_worker.join();
    }

    void Start(const QTextDocument& doc, const std::string& path,
               std::function<void(const kv::platform::WriteResult&)> done) {
        Finish();
        m_done = std::move(done);
        m_path = path;
        m_running = true;
        const unsigned serial = ++m_serial;
        m_shot = std::make_unique<BookShot>(doc, true);
        QWidget* holder = nullptr;
        for (QObject* up = doc.parent(); up && !holder; up = up->parent()) holder = qobject_cast<QWidget*>(up);
        if (!QCoreApplication::instance()) {
            // No event loop to come back to: written here and now.
            m_result = WriteRtfFile(*m_shot, path);
            return Finish();
        }
        for (QWidget* up = holder; up; up = up->parentWidget()) {
            up->installEventFilter(this);
            m_watched.emplace_back(up);
        }
        try {
            m_worker = std::thread([this, serial] {
                m_result = WriteRtfFile(*m_shot, m_path);
                // Not for a later write, should this one have been waited for.
                QMetaObject::invokeMethod(
                    this, [this, serial] { if (serial == m_serial) Finish(); }, Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            // No thread to be had: written here and now.
            m_result = WriteRtfFile(*m_shot, path);
            Finish();
        }
    }

    // Waits for the book and tells its outcome.
    void Finish() {
        Wait();
        Tell();
    }

    // The same, only when the book goes to `path` (in any case).
    void FinishFor(const std::string& path) {
        if (m_running && QString::fromStdString(path).compare(QString::fromStdString(m_path), Qt::CaseInsensitive) == 0)
            Finish();
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close && m_running) {
            // The book is in its file before the window goes; what came of it
            // is told once this close has been dealt with.
            Wait();
            QMetaObject::invokeMethod(
                this, [this, serial = m_serial] { if (serial == m_serial) Tell(); }, Qt::QueuedConnection);
        }
        return false;
    }

private:
    void Wait() {
        if (m_worker.joinable()) m_worker.join();
        for (const QPointer<QWidget>& watched : m_watched)
            if (watched) watched->removeEventFilter(this);
        m_watched.clear();
        m_shot.reset();
    }

    void Tell() {
        if (!m_running || m_worker.joinable()) return;
        m_running = false;
        // Taken first: `done` may begin another write.
        auto done = std::move(m_done);
        m_done = nullptr;
        if (done) done(m_result);
    }

    std::thread m_worker;
    bool m_running = false;
    unsigned m_serial = 0;
    std::string m_path;
    std::unique_ptr<BookShot> m_shot;
    std::vector<QPointer<QWidget>> m_watched;
    std::function<void(const kv::platform::WriteResult&)> m_done;
    kv::platform::WriteResult m_result;
};

WriteBehind& TheWriteBehind() {
    static WriteBehind writer;
    return writer;
}

}  // namespace

void WriteRtfFileBehind(const QTextDocument& doc, const std::string& path,
                        std::function<void(const kv::platform::WriteResult&)> done) {
    TheWriteBehind().Start(doc, path, std::move(done));
}

void FinishRtfWriteBehind() { TheWriteBehind().Finish(); }

void FinishRtfWriteBehindTo(const std::string& path) { TheWriteBehind().FinishFor(path); }

}  // namespace kv::report::ui
