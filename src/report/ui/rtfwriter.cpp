#include "report/ui/rtfwriter.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QEvent>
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

std::u16string_view Utf16(const QString& s) { return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())}; }

class Writer {
public:
    explicit Writer(const QTextDocument& doc) : doc_(doc) { fonts_ << "宋体"; }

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
        book.append("}\n", 2);
        return book;
    }

    // The body, in runs of blocks or in turn, and the tables it uses.
    void Write(bool together = true) {
        if (!together || !WriteBlocksTogether()) {
            // Room for a report of Chinese lines at once (a character takes up to nine bytes).
            body_.reserve(static_cast<std::size_t>(doc_.characterCount()) * 4 +
                          64 * static_cast<std::size_t>(doc_.blockCount()));
            WriteFrame(doc_.rootFrame(), false);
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
        pieces.push_back("}\n");
        return pieces;
    }

private:
    int FontIndex(const QTextCharFormat& f) {
        QStringList families = f.fontFamilies().toStringList();
        QString face = families.isEmpty() ? QString() : families.first();
        if (face.isEmpty()) {
            QStringList def = doc_.defaultFont().families();
            face = def.isEmpty() ? doc_.defaultFont().family() : def.first();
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
        if (pt <= 0) pt = doc_.defaultFont().pointSizeF();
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
        QVariant res = doc_.resource(QTextDocument::ImageResource, QUrl(f.name()));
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
    const std::string& ParaPropsOf(const QTextBlock& block, bool inTable) {
        const long long key = block.blockFormatIndex() * 2LL + (inTable ? 1 : 0);
        auto it = paraProps_.find(key);
        if (it == paraProps_.end()) {
            if (frozen_) return Missed();
            it = paraProps_.emplace(key, ParaProps(block.blockFormat(), inTable)).first;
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
    bool TakeFormatsOf(const QTextBlock& block) {
        ParaPropsOf(block, false);
        const bool lines = block.blockFormat().boolProperty(kLinesAreParagraphs);
        bool any = false, picture = false;
        auto blockFormat = [&] { CharPropsOf(block.charFormatIndex(), block.charFormat()); };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            const QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) picture = true;
            const QString text = cf.isImageFormat() ? QString() : frag.text();
            if (cf.isImageFormat() ||
                (!text.contains(QChar::LineSeparator) && !text.contains(QChar::ObjectReplacementCharacter))) {
                CharPropsOf(frag.charFormatIndex(), cf);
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
                    if (k == 0 || lines) CharPropsOf(frag.charFormatIndex(), cf);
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
        if (doc_.characterCount() < kLeastCharacters) return false;
        std::vector<QTextBlock> blocks;
        blocks.reserve(static_cast<std::size_t>(doc_.blockCount()));
        for (QTextFrame::iterator it = doc_.rootFrame()->begin(); !it.atEnd(); ++it) {
            if (it.currentFrame()) return false;
            if (it.currentBlock().isValid()) blocks.push_back(it.currentBlock());
        }
        std::unordered_map<std::size_t, std::string> pictures;
        for (std::size_t i = 0; i < blocks.size(); ++i)
            if (TakeFormatsOf(blocks[i])) pictures[i];
        for (auto& [i, text] : pictures) WriteBlock(blocks[i], false, text);
        frozen_ = true;
        // Runs of blocks of about equal text, one a thread.
        const std::size_t threads = kv::platform::WorkerThreads();
        std::vector<std::size_t> bounds{0};
        const std::size_t share = static_cast<std::size_t>(doc_.characterCount()) / threads + 1;
        std::size_t text = 0;
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            text += static_cast<std::size_t>(blocks[i].length());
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
                if (picture != pictures.end()) out += picture->second;
                else WriteBlock(blocks[i], false, out);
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

    void WriteBlock(const QTextBlock& block, bool inTable, std::string& out) {
        const std::string& paragraph = ParaPropsOf(block, inTable);
        // Line separators end paragraphs in a block of text-report lines, and
        // line breaks elsewhere.
        const bool lines = block.blockFormat().boolProperty(kLinesAreParagraphs);
        out += paragraph;
        bool any = false;
        auto endLine = [&] {
            if (!lines) {
                out += "\\line ";
                return;
            }
            if (!any) out += CharPropsOf(block.charFormatIndex(), block.charFormat());
            out += "\\par\n";
            out += paragraph;
            any = false;
        };
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            QTextFragment frag = it.fragment();
            if (!frag.isValid()) continue;
            QTextCharFormat cf = frag.charFormat();
            if (cf.isImageFormat()) {
                out += CharPropsOf(frag.charFormatIndex(), cf);
                for (int k = 0; k < frag.length(); ++k) WriteImage(cf.toImageFormat(), out);
                any = true;
                continue;
            }
            const QString text = frag.text();
            // Taken when written: the first use of a format puts its colours in the table.
            auto props = [&]() -> const std::string& { return CharPropsOf(frag.charFormatIndex(), cf); };
            if (!text.contains(QChar::LineSeparator) && !text.contains(QChar::ObjectReplacementCharacter)) {
                out += props();
                kv::report::AppendRtfEscaped(out, Utf16(text));
                any = true;
                continue;
            }
            // A block of a text report holds some hundred lines: they are walked
            // in place, not copied out one by one.
            bool first = true;
            for (QStringView part : QStringView(text).tokenize(QChar(QChar::LineSeparator))) {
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
        if (!any) out += CharPropsOf(block.charFormatIndex(), block.charFormat());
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
            WriteBlock(block, inTable, body_);
            pending = true;
        }
        if (pending && frame != doc_.rootFrame()) body_ += "\\par\n";
    }

    const QTextDocument& doc_;
    QStringList fonts_;
    QList<QColor> colours_;
    std::unordered_map<int, std::string> charProps_;
    std::unordered_map<long long, std::string> paraProps_;
    std::string body_;
    std::vector<std::string> parts_;  // runs of blocks written together, the body in order
    std::string head_;                // the tables, once the body is written
    bool skipNextEmpty_ = false;
    bool frozen_ = false;
    std::atomic<bool> missed_{false};
};

}  // namespace

QByteArray WriteRtf(const QTextDocument& doc) { return Writer(doc).Run(); }

QByteArray WriteRtfInTurn(const QTextDocument& doc) { return Writer(doc).Run(false); }

kv::platform::WriteResult WriteRtfFile(const QTextDocument& doc, const std::string& path) {
    Writer writer(doc);
    writer.Write();
    return kv::platform::WriteFileAtomically(path, writer.Pieces());
}

bool SaveRtf(const QTextDocument& doc, const QString& path) { return WriteRtfFile(doc, path.toStdString()).ok(); }

namespace {

// The one write behind the windows, and the watch on the user's input while it
// runs: an event that may change the document (or close its window) waits for
// the write first. Paints, timers, the pointer's moves and the closing of a
// window the document is not in (the dialog the run was clicked in) go on.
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
        m_running = true;
        m_holder = nullptr;
        for (QObject* up = doc.parent(); up && !m_holder; up = up->parent()) m_holder = qobject_cast<QWidget*>(up);
        QCoreApplication* app = QCoreApplication::instance();
        if (!app) {
            // No event loop to come back to: written here and now.
            m_result = WriteRtfFile(doc, path);
            return Finish();
        }
        app->installEventFilter(this);
        try {
            m_worker = std::thread([this, &doc, path] {
                m_result = WriteRtfFile(doc, path);
                QMetaObject::invokeMethod(this, [this] { Finish(); }, Qt::QueuedConnection);
            });
        } catch (const std::system_error&) {
            // No thread to be had: written here and now.
            m_result = WriteRtfFile(doc, path);
            Finish();
        }
    }

    void Finish() {
        if (!m_running) return;
        if (m_worker.joinable()) m_worker.join();
        m_running = false;
        if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
        // Taken first: `done` may begin another write.
        auto done = std::move(m_done);
        m_done = nullptr;
        if (done) done(m_result);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Close:
            if (Closes(watched)) Finish();
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::DragEnter:
        case QEvent::Drop:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            Finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // Whether closing `watched` may take the document with it: the window of
    // the widget that holds it, or any of that widget's ancestors; any window
    // when no widget holds it.
    bool Closes(const QObject* watched) const {
        if (!m_holder) return true;
        for (const QObject* up = m_holder; up; up = up->parent())
            if (up == watched) return true;
        return false;
    }

    std::thread m_worker;
    bool m_running = false;
    QPointer<QWidget> m_holder;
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

}  // namespace kv::report::ui
