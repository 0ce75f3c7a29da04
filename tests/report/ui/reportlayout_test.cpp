// The report view's layout against Qt's own: the same RTF read into two
// documents, one laid out by QTextDocument's layout and one by the report
// layout, draws the same pixels and answers the same places. A Qt release that
// changes how either side lays out or draws shows up here.
#include "platform/codec.h"
#include "platform/parallel.h"
#include "platform/textfile.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"

#include <QAbstractTextDocumentLayout>
#include <QAccessible>
#include <QAccessibleInterface>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>
#include <QWheelEvent>

#include <functional>
#include <memory>
#include <sstream>

#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/work_folder.h"

namespace kv::report::ui {
namespace {

using Selection = QAbstractTextDocumentLayout::Selection;

// RTF as the report writers make it: GBK text in 宋体 10 pt, tables by rows with
// their left indent, cell borders, shades and alignment.
QByteArray Rtf(const std::string& body) {
    return QByteArray::fromStdString(
        "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
        "{\\colortbl;\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red192\\green192\\blue192;}\\f0\\fs20 " +
        body + "}");
}

const std::string kBorders =
    "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 \\clbrdrr\\brdrs\\brdrw10 ";

// An indented table of two rows, the second column's first cell shaded grey
// and centred, the last cell right-aligned.
const std::string kIndentedTable =
    "\\pard \\'bc\\'c6\\'cb\\'e3\\'bd\\'e1\\'b9\\'fb\\par\n"  // 计算结果
    "\\trowd\\trgaph55\\trleft1920" + kBorders + "\\cellx3840" + kBorders + "\\clcbpat3\\cellx6000\n"
    "\\pard\\intbl\\ql M\\cell\\pard\\intbl\\qc 12.50\\cell\\row\n"
    "\\trowd\\trgaph55\\trleft1920" + kBorders + "\\cellx3840" + kBorders + "\\cellx6000\n"
    "\\pard\\intbl\\ql V\\cell\\pard\\intbl\\qr 3.25 kN\\cell\\row\n"
    "\\pard after the table\\par\n";

// A table without borders, its second cell's text wrapping in its column.
const std::string kPlainTable =
    "\\trowd\\trgaph55\\trleft600\\cellx2400\\clcbpat2\\cellx3600\n"
    "\\pard\\intbl a cell\\cell\\pard\\intbl\\qc text that wraps in a narrow column\\cell\\row\n"
    "\\pard after\\par\n";

// A table placed as the report writers place it: its left edge and columns in
// twips that fall between pixels, its text left, centred and right.
const std::string kTableBetweenPixels =
    "\\pard x\\par\n"
    "\\trowd\\trgaph55\\trleft200" + kBorders + "\\cellx3209" + kBorders + "\\clcbpat3\\cellx6218" + kBorders + "\\cellx7001\n"
    "\\pard\\intbl\\ql M\\cell\\pard\\intbl\\qc 12.50\\cell\\pard\\intbl\\qr kN\\cell\\row\n"
    "\\pard after\\par\n";

// A text report as the modules write it: lines with numbers, empty lines
// between them, one with spaces at its end and one long enough to wrap.
const std::string kTextReport =
    "计算结果\n"
    "M = 12.50 kN.m\n"
    "\n"
    "V = 3.25 kN   \n"
    "\n"
    "\n"
    "说明：本构件按受弯构件计算，混凝土强度等级为C30，钢筋采用HRB400，计算结果均满足规范要求。\n"
    "As = 628 mm2\n"
    "\n"
    "满足要求\n"
    "end\n";

struct Pair {
    QTextDocument qt, kv;
    Pair(const QByteArray& rtf, double width) {
        UseReportLayout(&kv);
        for (QTextDocument* doc : {&qt, &kv}) {
            EXPECT_TRUE(ReadRtf(rtf, doc));
            doc->setTextWidth(width);
        }
    }
    // A text report of `lines` (UTF-8) in `dir`: shown from its lines with the
    // report layout, and its RTF book with Qt's.
    Pair(const std::string& lines, const kv::test::TempFolder& dir, double width) {
        UseReportLayout(&kv);
        dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(lines));
        dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(lines));
        EXPECT_EQ(TextToRtf((dir / "book.RTF").c_str()), 1);
        for (QTextDocument* doc : {&qt, &kv}) {
            doc->setDefaultFont(PlainReportFont());
            doc->setTextWidth(width);
        }
        EXPECT_TRUE(LoadTextReportAsBook(&kv, QString::fromStdString(dir / "text.RTF")));
        EXPECT_TRUE(LoadReport(&qt, QString::fromStdString(dir / "book.RTF"), true));
    }
};

QImage Render(QTextDocument& doc, QSize size, const QList<Selection>& selections, int cursorPosition) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    context.selections = selections;
    context.cursorPosition = cursorPosition;
    context.clip = QRectF(QPointF(0, 0), size);
    doc.documentLayout()->draw(&painter, context);
    return image;
}

// Pixels that differ, and where: empty when none do.
std::string Differences(const QImage& a, const QImage& b) {
    int count = 0;
    QRect where;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                ++count;
                where |= QRect(x, y, 1, 1);
            }
    if (count == 0) return {};
    std::ostringstream out;
    out << count << " pixels differ within x " << where.left() << ".." << where.right() << ", y " << where.top() << ".."
        << where.bottom();
    return out.str();
}

std::string Text(const QRectF& r) {
    std::ostringstream out;
    out << "(" << r.x() << ", " << r.y() << " " << r.width() << " x " << r.height() << ")";
    return out.str();
}

class ReportLayoutAsQt : public ::testing::Test {
protected:
    void SetUp() override { kv::test::EnsureQtApp(); }
    kv::test::WorkFolder dir;
};

// Every block where Qt's layout puts it, tables where Qt puts them, and the
// pixels Qt draws, with and without selections.
TEST_F(ReportLayoutAsQt, DrawsWhatQtsLayoutDraws) {
    struct Case {
        const char* what;
        std::string body;
        double width;
        // The selections drawn and the caret, for the document given.
        std::function<QList<Selection>(QTextDocument&)> selections;
        int cursor = -1;
        // `body` is a text report's lines (UTF-8), shown from its lines; Qt's
        // layout shows its RTF book, a paragraph a line.
        bool textReport = false;
    };
    auto fullWidth = [](int position) {
        return [position](QTextDocument& doc) {
            Selection s;
            s.cursor = QTextCursor(&doc);
            s.cursor.setPosition(position);
            s.format.setBackground(QColor(255, 255, 160));
            s.format.setProperty(QTextFormat::FullWidthSelection, true);
            return QList<Selection>{s};
        };
    };
    auto selected = [](int from, int to) {
        return [from, to](QTextDocument& doc) {
            Selection s;
            s.cursor = QTextCursor(&doc);
            s.cursor.setPosition(from);
            s.cursor.setPosition(to, QTextCursor::KeepAnchor);
            s.format.setBackground(Qt::darkBlue);
            s.format.setForeground(Qt::white);
            return QList<Selection>{s};
        };
    };
    // From column `fromColumn` of 0-based line `fromLine` to `toColumn` (-1:
    // the line's end) of `toLine`, lines as the document's plain text has them.
    auto lines = [](int fromLine, int fromColumn, int toLine, int toColumn) {
        return [=](QTextDocument& doc) {
            const QString text = doc.toPlainText();
            auto at = [&text](int line, int column) {
                qsizetype start = 0;
                for (int k = 0; k < line; ++k) start = text.indexOf(u'\n', start) + 1;
                const qsizetype end = text.indexOf(u'\n', start);
                return static_cast<int>(column < 0 ? (end < 0 ? text.size() : end) : start + column);
            };
            Selection s;
            s.cursor = QTextCursor(&doc);
            s.cursor.setPosition(at(fromLine, fromColumn));
            s.cursor.setPosition(at(toLine, toColumn), QTextCursor::KeepAnchor);
            s.format.setBackground(Qt::darkBlue);
            s.format.setForeground(Qt::white);
            return QList<Selection>{s};
        };
    };
    auto none = [](QTextDocument&) { return QList<Selection>{}; };
    const std::string wrapped = "\\pard a paragraph long enough to wrap onto a second and a third line at this "
                                "width, with the caret's line marked\\par\n";
    const Case cases[] = {
        {"an indented table with a shaded cell", kIndentedTable, 500, none},
        {"the table at another width", kIndentedTable, 300, none},
        {"a selection across the table", kIndentedTable, 500, selected(2, 30), 12},
        {"cells selected from one to another", kIndentedTable, 500, selected(6, 15), 15},
        {"a table without borders, its text wrapping", kPlainTable, 500, none},
        {"a table whose edges fall between pixels", kTableBetweenPixels, 500, none},
        {"a table wider than the page", kTableBetweenPixels, 400, none},
        {"an empty paragraph after a table", "\\pard x\\par" + kPlainTable + "\\pard\\par\\pard end\\par\n", 500, none},
        {"a report ending with a table", kIndentedTable.substr(0, kIndentedTable.find("\\pard after")), 500, none},
        {"a right-to-left paragraph",
         "\\pard \\u1513?\\u1500?\\u1493?\\u1501? \\u1506?\\u1493?\\u1500?\\u1501? 12.5\\par\n\\pard left\\par\n", 500, none},
        {"right-to-left paragraphs, aligned and indented",
         "\\pard\\rtlpar\\qr \\u1513?\\u1500?\\u1493?\\u1501? 12.5 abc\\par\\pard\\rtlpar\\ql\\li600 \\u1513?\\u1500?\\u1493?\\u1501? "
         "left\\par\\pard\\rtlpar\\qr\\fi400\\ri300 a right-to-left paragraph long enough to wrap, its first line indented "
         "from the right\\par\\pard\\ltrpar \\u1513?\\u1500?\\u1493?\\u1501? 12.5 abc\\par\\pard left\\par\n",
         400, none},
        {"a selection over a right-to-left paragraph",
         "\\pard\\rtlpar\\qr \\u1513?\\u1500?\\u1493?\\u1501? 12.5 abc\\par\\pard left\\par\n", 400, selected(2, 9), 5},
        {"list items with their bullets and tab stops",
         "{\\listtext\\pard\\plain \\u8226\\'95\\tab}\\ls1\\li709\\fi-283\\tx709 first item\\par"
         "{\\listtext\\pard\\plain 12.\\tab}\\ls2\\li709\\fi-283\\tx709 numbered item\\par"
         "\\pard\\tx2000\\tqr\\tx5000\\tqc\\tx3500 a\\tab b\\tab c\\tab d\\par\\pard end\\par\n",
         400, none},
        {"centred and right-aligned paragraphs", "\\pard\\qc centred\\par\\pard\\qr right\\par\\pard\\li400\\ri400\\qc in\\par\n",
         400, none},
        {"a full-width selection", wrapped, 300, fullWidth(60)},
        {"a full-width selection on the last line", wrapped + "\\pard end\\par\n", 300, fullWidth(3)},
        {"a selection over wrapped lines", wrapped, 300, selected(10, 80), 80},
        {"paragraph spacing and indents", "\\pard\\sb120\\sa240\\li300\\fi-200 first\\par\\pard\\sb200\\sa300 second\\par\n", 400,
         none},
        {"a selection over empty paragraphs", "\\pard first\\par\\pard\\par\\pard\\par\\pard fourth\\par\\pard last\\par\n", 300,
         lines(0, 2, 3, 3)},
        {"a selection over an empty line of a paragraph", "\\pard first\\line\\line third\\line fourth\\par\\pard last\\par\n",
         300, lines(0, 2, 3, 3)},
        {"a selection ending at a paragraph's end", "\\pard first\\par\\pard\\par\\pard third\\par\\pard last\\par\n", 300,
         lines(0, 2, 2, -1)},
        {"a selection over a text report's empty lines", kTextReport, 300, lines(2, 3, 7, 2), -1, true},
        {"a selection of a text report ending at a line's end", kTextReport, 300, lines(1, 0, 8, -1), -1, true},
        {"a selection of a text report from a line's end", kTextReport, 300, lines(3, -1, 6, 0), -1, true},
        {"a selection of a text report from the spaces ending a line", kTextReport, 300, lines(3, 12, 5, 0), -1, true},
        {"a selection of a text report inside one line", kTextReport, 300, lines(1, 2, 1, 6), 11, true},
        {"a selection of a whole text report", kTextReport, 300, lines(0, 0, 10, -1), -1, true},
        {"a full-width selection on a text report's sixth line, empty", kTextReport, 300, fullWidth(37), -1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<Pair> pair =
            c.textReport ? std::make_unique<Pair>(c.body, dir, c.width) : std::make_unique<Pair>(Rtf(c.body), c.width);
        Pair& docs = *pair;
        // A report stays with the report layout in the view.
        EXPECT_TRUE(ReportLayoutDraws(&docs.kv));
        // Laid out whole by drawing it once; then the same places.
        const QSize size(static_cast<int>(c.width), 240);
        Render(docs.kv, size, {}, -1);
        std::ostringstream places;
        bool same = true;
        QTextBlock a = docs.qt.begin(), b = docs.kv.begin();
        // A text report's blocks hold many of its lines, the book's a line each.
        for (; !c.textReport && a.isValid() && b.isValid(); a = a.next(), b = b.next()) {
            const QRectF qa = docs.qt.documentLayout()->blockBoundingRect(a);
            const QRectF kb = docs.kv.documentLayout()->blockBoundingRect(b);
            places << "block " << a.blockNumber() << ": Qt " << Text(qa) << " at " << a.layout()->position().x() << ", "
                   << a.layout()->position().y() << "; report " << Text(kb) << " at " << b.layout()->position().x() << ", "
                   << b.layout()->position().y() << "\n";
            // Lines in a table's cell start where they are drawn; Qt's stand
            // from the cell (and a screen reader shows them at its corner).
            const bool inTable = QTextCursor(a).currentTable() != nullptr;
            same = same && qa == kb &&
                   (inTable ? b.layout()->position() == kb.topLeft() : a.layout()->position() == b.layout()->position());
        }
        EXPECT_TRUE(same) << places.str();
        for (QTextFrame* frame : docs.qt.rootFrame()->childFrames()) {
            QTextFrame* other = docs.kv.frameAt(frame->firstPosition());
            ASSERT_NE(other, nullptr);
            EXPECT_EQ(Text(docs.qt.documentLayout()->frameBoundingRect(frame)),
                      Text(docs.kv.documentLayout()->frameBoundingRect(other)));
        }
        // As wide as the page or the widest table, which a view scrolls across.
        EXPECT_DOUBLE_EQ(docs.qt.documentLayout()->documentSize().width(), docs.kv.documentLayout()->documentSize().width());
        EXPECT_DOUBLE_EQ(docs.qt.documentLayout()->documentSize().height(), docs.kv.documentLayout()->documentSize().height());
        const QImage qt = Render(docs.qt, size, c.selections(docs.qt), c.cursor);
        const QImage kv = Render(docs.kv, size, c.selections(docs.kv), c.cursor);
        const std::string differences = Differences(qt, kv);
        EXPECT_EQ(differences, "");
        if (!differences.empty() && qEnvironmentVariableIsSet("KV_TEST_IMAGES")) {
            const QString stem = qEnvironmentVariable("KV_TEST_IMAGES") + "/" + QString(c.what).replace(' ', '_');
            qt.save(stem + "_qt.png");
            kv.save(stem + "_kv.png");
        }
    }
}

// Paragraphs of RTF from a word processor stand where LibreOffice draws them
// (its PDF of the same RTF, measured in pixels from the text's left edge):
// a right-to-left paragraph ordered right to left, its \ql and \qr on the
// page's left and right, its \li on the right and \ri on the left; a list
// item's bullet at its first line's indent and its text at the tab stop, as
// LibreOffice writes list items; tab stops of each kind. A paragraph without
// a direction word keeps its text's own.
TEST_F(ReportLayoutAsQt, RtfParagraphsStandWhereAWordProcessorPutsThem) {
    const std::string hebrew = "\\u1513?\\u1500?\\u1493?\\u1501?";  // four letters
    const QByteArray rtf = Rtf(
        "\\pard\\rtlpar\\qr " + hebrew + " 12.5 abc\\par\n"           // 0
        "\\pard\\rtlpar\\ql\\li1440 abc\\par\n"                        // 1
        "\\pard\\rtlpar\\qr\\li1440 abc\\par\n"                        // 2
        "\\pard\\rtlpar\\qr\\ri1440 abc\\par\n"                        // 3
        "\\pard\\rtlpar\\ql\\ri1440 abc\\par\n"                        // 4
        "\\pard\\ltrpar " + hebrew + " 12.5 abc\\par\n"                // 5
        "\\pard\\plain {\\listtext\\pard\\plain \\rtlch\\af5 \\ltrch\\hich\\af5\\loch\\f5\\dbch\\af5 \\u8226\\'95\\tab}"
        "\\ilvl0\\ls1 \\li0\\ri0\\lin0\\rin0\\fi-283\\ql\\tx709\\li709\\ri0\\lin709\\rin0\\fi-283\\sb0\\sa0\\ltrpar "
        "first item\\par\n"                                             // 6
        "\\pard\\tx2000\\tqr\\tx5000\\tqc\\tx3500 a\\tab b\\tab c\\tab d\\par\n"  // 7
        "\\pard " + hebrew + " 12.5\\par\n"                            // 8
        "{\\listtext\\pard\\plain 12.\\tab}\\pard\\li1080\\fi-540 an item without a stop\\par\n");  // 9
    const double width = 600;
    QTextDocument doc;
    UseReportLayout(&doc);
    ASSERT_TRUE(ReadRtf(rtf, &doc));
    doc.setTextWidth(width);
    const double text = width - 2 * doc.documentMargin();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) layout->blockBoundingRect(b);
    auto block = [&](int n) { return doc.findBlockByNumber(n); };
    // Where the character at `offset` of block `n` starts, from the text's left edge.
    auto x = [&](int n, int offset) {
        const QTextLayout* l = block(n).layout();
        return l->position().x() - doc.documentMargin() + l->lineForTextPosition(offset).cursorToX(offset);
    };
    auto span = [&](int n) {
        const QTextLayout* l = block(n).layout();
        const QRectF r = l->lineAt(0).naturalTextRect();
        return std::pair{l->position().x() - doc.documentMargin() + r.left(), l->position().x() - doc.documentMargin() + r.right()};
    };
    EXPECT_EQ(block(0).textDirection(), Qt::RightToLeft);
    EXPECT_NEAR(span(0).second, text, 1) << "right-aligned";
    // Right to left: the Hebrew word first from the right, "abc" last, at the left.
    EXPECT_GT(x(0, 0), x(0, 10));
    EXPECT_LT(x(0, 10), x(0, 5));
    EXPECT_NEAR(span(1).first, 0, 1);
    EXPECT_NEAR(span(2).second, text - 96, 1);
    EXPECT_NEAR(span(3).second, text, 1);
    EXPECT_NEAR(span(4).first, 96, 1);
    EXPECT_EQ(block(5).textDirection(), Qt::LeftToRight);
    EXPECT_NEAR(span(5).first, 0, 1);
    // The bullet at 709 - 283 twips, the item's text at the stop, 709 twips.
    ASSERT_TRUE(block(6).text().startsWith(QString::fromUtf16(u"\u2022\tfirst")));
    EXPECT_NEAR(x(6, 0), 426 / 15.0, 1);
    EXPECT_NEAR(x(6, 2), 709 / 15.0, 1);
    // A left stop, a centred and a right one.
    const QString tabs = block(7).text();
    EXPECT_NEAR(x(7, static_cast<int>(tabs.indexOf('b'))), 2000 / 15.0, 1);
    const int c = static_cast<int>(tabs.indexOf('c'));
    EXPECT_NEAR((x(7, c) + x(7, c + 1)) / 2, 3500 / 15.0, 1);
    const int d = static_cast<int>(tabs.indexOf('d'));
    EXPECT_NEAR(x(7, d + 1), 5000 / 15.0, 1);
    EXPECT_EQ(block(8).textDirection(), Qt::RightToLeft) << "the text's own direction";
    // A first line hanging out: its tab goes to where the other lines start.
    EXPECT_NEAR(x(9, 4), 1080 / 15.0, 1);

    // Saved and read again, the paragraphs are the same.
    QTextDocument again;
    ASSERT_TRUE(ReadRtf(WriteRtf(doc), &again));
    ASSERT_EQ(again.blockCount(), doc.blockCount());
    for (int n = 0; n + 1 < doc.blockCount(); ++n) {
        const QTextBlockFormat a = block(n).blockFormat(), b = again.findBlockByNumber(n).blockFormat();
        EXPECT_EQ(a.layoutDirection(), b.layoutDirection()) << "block " << n;
        EXPECT_EQ(a.alignment(), b.alignment()) << "block " << n;
        EXPECT_EQ(a.leftMargin(), b.leftMargin()) << "block " << n;
        EXPECT_EQ(a.rightMargin(), b.rightMargin()) << "block " << n;
        EXPECT_EQ(a.tabPositions(), b.tabPositions()) << "block " << n;
    }
}

// What an input method and a screen reader ask the view: a character's
// rectangle, the caret's and the character under a point, the same in a text
// edit with either layout, for text in a paragraph, in a right-to-left one and
// in a table's cell.
TEST_F(ReportLayoutAsQt, AnswersWhereCharactersAreAsQtDoes) {
    const QByteArray rtf = Rtf("\\pard\\li200 first paragraph\\par\n"
                               "\\pard \\u1513?\\u1500?\\u1493?\\u1501? 12.5\\par\n" +
                               kIndentedTable);
    QTextEdit qt, kv;
    UseReportLayout(kv.document());
    for (QTextEdit* edit : {&qt, &kv}) {
        ASSERT_TRUE(ReadRtf(rtf, edit->document()));
        edit->resize(500, 300);
        edit->move(0, 0);
        edit->show();
    }
    QApplication::processEvents();
    QAccessibleTextInterface* qtText = QAccessible::queryAccessibleInterface(&qt)->textInterface();
    QAccessibleTextInterface* kvText = QAccessible::queryAccessibleInterface(&kv)->textInterface();
    ASSERT_NE(qtText, nullptr);
    ASSERT_NE(kvText, nullptr);
    const QPoint qtOrigin = qt.viewport()->mapToGlobal(QPoint(0, 0)), kvOrigin = kv.viewport()->mapToGlobal(QPoint(0, 0));
    const QTextDocument& doc = *qt.document();
    // A character of each block outside the table: the table's cells, as Qt
    // places them for a screen reader, answer below by the caret.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next()) {
        if (block.length() < 2) continue;
        const int at = block.position() + block.length() / 2;
        SCOPED_TRACE(block.text().toStdString());
        QTextCursor qc(qt.document()), kc(kv.document());
        qc.setPosition(at);
        kc.setPosition(at);
        EXPECT_EQ(qt.cursorRect(qc), kv.cursorRect(kc));
        const QRect rect = qt.cursorRect(qc);
        EXPECT_EQ(qt.cursorForPosition(rect.center() + QPoint(2, 0)).position(),
                  kv.cursorForPosition(rect.center() + QPoint(2, 0)).position());
        if (QTextCursor(block).currentTable()) continue;
        EXPECT_EQ(qtText->characterRect(at).translated(-qtOrigin), kvText->characterRect(at).translated(-kvOrigin));
        EXPECT_EQ(qtText->offsetAtPoint(qtOrigin + rect.center()), kvText->offsetAtPoint(kvOrigin + rect.center()));
    }
}

// A calculation's report as the modules write it: lines of Chinese text with
// numbers, a part of them long enough to wrap in a view beside the drawing.
std::string ChineseReport(int lines) {
    std::string text;
    for (int k = 1; k <= lines; ++k) {
        char numbers[160];
        std::snprintf(numbers, sizeof numbers, "%d: M = %.3f kN.m  V = %.2f kN  As = %.1f mm2", k, k * 1.37, k * 0.71, 300.0 + k % 500);
        if (k % 5 == 0) text += "说明：本构件按受弯构件计算，混凝土强度等级为C30，钢筋采用HRB400，保护层厚度30mm，"
                                "裂缝宽度限值0.2mm，挠度限值L/200，计算结果均满足规范要求。";
        else if (k % 5 == 1) text += "梁号 " + std::string(numbers) + "  左端弯矩 右端弯矩 跨中弯矩 支座剪力 配筋面积";
        else if (k % 5 == 2) text += "  截面 " + std::string(numbers);
        else text += "  截面验算 " + std::string(numbers) + "  满足要求";
        text += "\n";
    }
    return text;
}

class ReportHeight : public ::testing::Test {
protected:
    void SetUp() override { kv::test::EnsureQtApp(); }
    kv::test::WorkFolder dir;
    QString Path(const std::string& name) const { return QString::fromStdString(dir / name); }
};

// The height reckoned for a report not yet laid out (the scroll bar's range)
// is within a tenth of its height once every block is laid out, at the widths
// the view has beside the drawing and alone; for the text report shown from
// its lines and for its RTF book.
TEST_F(ReportHeight, TheReckonedHeightOfAWrappedChineseReportIsItsLaidOutHeight) {
    const std::string report = kv::platform::Utf8ToGbkLossy(ChineseReport(1500));
    dir.Write("text.RTF", report);
    dir.Write("book.RTF", report);
    ASSERT_EQ(TextToRtf((dir / "book.RTF").c_str()), 1);
    for (const bool book : {false, true})
        for (const int width : {500, 600, 900}) {
            SCOPED_TRACE((book ? "RTF book at " : "text report at ") + std::to_string(width));
            QTextDocument doc;
            UseReportLayout(&doc);
            doc.setDefaultFont(PlainReportFont());
            doc.setTextWidth(width);
            ASSERT_TRUE(book ? LoadReport(&doc, Path("book.RTF"), true) : LoadTextReportAsBook(&doc, Path("text.RTF")));
            QAbstractTextDocumentLayout* layout = doc.documentLayout();
            const double reckoned = layout->documentSize().height();
            for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) layout->blockBoundingRect(b);
            const double laidOut = layout->documentSize().height();
            EXPECT_NEAR(reckoned / laidOut, 1.0, 0.1) << "reckoned " << reckoned << ", laid out " << laidOut;
            // The report does wrap: its lines take more than a line each.
            EXPECT_GT(laidOut, 1.2 * 1500 * QFontMetricsF(doc.firstBlock().charFormat().font()).lineSpacing());
        }
}

// Blocks above the screen laid out when the view asks for them (a click, the
// caret's line, a scroll up) do not move the text on the screen: the line at
// the top stays where it is. Down with the caret on the last line shown moves
// the text up by no more than the caret's new line needs to be seen whole.
TEST_F(ReportHeight, TheTextOnTheScreenStaysWhereItIs) {
    QTextEdit view;
    UseReportLayout(view.document());
    KeepTextInPlace(&view);
    view.document()->setDefaultFont(PlainReportFont());
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(ChineseReport(6000)));
    ASSERT_TRUE(LoadTextReportAsBook(view.document(), Path("text.RTF")));
    view.resize(560, 500);
    view.show();
    QApplication::processEvents();
    QScrollBar* bar = view.verticalScrollBar();
    auto settle = [] {
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    };
    // The character at the start of the line at the top, and where that line is on the screen.
    auto top = [&] {
        QTextCursor at = view.cursorForPosition(QPoint(10, 3));
        at.movePosition(QTextCursor::StartOfLine);
        return std::pair{at.position(), view.cursorRect(at).top()};
    };
    auto screenY = [&](int position) {
        QTextCursor at(view.document());
        at.setPosition(position);
        return view.cursorRect(at).top();
    };
    const std::function<void()> actions[] = {
        [&] { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(200, view.viewport()->height() / 2)); },
        [&] { QTest::keyClick(&view, Qt::Key_Down); },
        [&] { QTest::keyClick(&view, Qt::Key_Down); },
        [&] { bar->setValue(bar->value() - 3 * bar->singleStep()); },
        [&] { QTest::keyClick(&view, Qt::Key_Up); },
    };
    const char* names[] = {"a click", "Down", "Down again", "a scroll up", "Up"};
    for (const double where : {0.5, 0.3, 0.8}) {
        bar->setValue(static_cast<int>(bar->maximum() * where));
        settle();
        for (std::size_t k = 0; k < std::size(actions); ++k) {
            SCOPED_TRACE(std::string(names[k]) + " at " + std::to_string(where));
            const auto [position, y] = top();
            const int scrolled = bar->value();
            actions[k]();
            settle();
            // What the view was asked to scroll by itself, and nothing more.
            const int asked = k == 3 ? scrolled - bar->value() : 0;
            EXPECT_NEAR(screenY(position), y + (k == 3 ? 3 * bar->singleStep() : 0), 1) << "moved by itself; scrolled " << asked;
        }
        // Down on the last line shown: the new caret line whole at the bottom,
        // the text moved up by no more than that line's height.
        QTextCursor last = view.cursorForPosition(QPoint(10, view.viewport()->height() - 1));
        while (view.cursorRect(last).bottom() >= view.viewport()->height()) last.movePosition(QTextCursor::Up);
        view.setTextCursor(last);
        settle();
        const auto [position, y] = top();
        QTest::keyClick(&view, Qt::Key_Down);
        settle();
        const QRect caret = view.cursorRect();
        EXPECT_LE(caret.bottom(), view.viewport()->height());
        EXPECT_LE(y - screenY(position), caret.height() + 1);
        EXPECT_GE(y - screenY(position), 0);
    }
}

// A change of the text repaints the part of the screen it changes and no
// more: a paragraph put in below the screen (a book coming in a piece at a
// time, read at its top) repaints none of the text, and after every change
// the screen shows what a full paint of the view shows. Read with tables on
// the way, at the top, the middle and the end of the report.
TEST_F(ReportHeight, AChangeRepaintsOnlyWhatItChangesOnTheScreen) {
    std::string body;
    const std::string report = kv::platform::Utf8ToGbkLossy(ChineseReport(400));
    for (std::size_t from = 0, k = 0; from < report.size(); ++k) {
        const std::size_t end = report.find('\n', from);
        body += "\\pard " + report.substr(from, end - from) + "\\par\n";
        if (k % 40 == 20) body += kIndentedTable;
        from = end + 1;
    }
    dir.Write("book.RTF", Rtf(body).toStdString());
    QTextEdit view;
    UseReportLayout(view.document());
    KeepTextInPlace(&view);
    view.document()->setDefaultFont(PlainReportFont());
    view.setCursorWidth(0);  // the pixels shown are the text's alone
    ASSERT_TRUE(LoadReport(view.document(), Path("book.RTF"), true));
    view.resize(560, 500);
    view.show();
    auto settle = [] {
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    };
    settle();
    int paints = 0;
    struct Count : QObject {
        int& paints;
        explicit Count(int& p) : paints(p) {}
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ++paints;
            return false;
        }
    } count(paints);
    view.viewport()->installEventFilter(&count);
    QScrollBar* bar = view.verticalScrollBar();
    QTextDocument* doc = view.document();
    // The cursor at the start of the block shown at `y` on the screen.
    auto blockAt = [&](int y) { return QTextCursor(view.cursorForPosition(QPoint(10, y)).block()); };
    auto firstCell = [&] {
        QTextBlock b = doc->begin();
        while (b.isValid() && !QTextCursor(b).currentTable()) b = b.next();
        return b;
    };
    // Scroll range fractions; the first table a hundred pixels down the screen.
    constexpr double kTable = -1;
    const struct {
        const char* what;
        double where;
        std::function<void()> change;
        bool paints;
    } cases[] = {
        {"a paragraph put in at the end, below the screen", 0,
         [&] { QTextCursor(doc->lastBlock()).insertText("\u672b\u5c3e\n"); }, false},
        {"a paragraph put in at the end, on the screen", 1,
         [&] { QTextCursor(doc->lastBlock()).insertText("\u672b\u5c3e\n"); }, true},
        {"text put in on the screen", 0.5, [&] { blockAt(250).insertText("\u63d2\u5165 "); }, true},
        {"a paragraph taken out on the screen", 0.5,
         [&] {
             QTextCursor c = blockAt(150);
             c.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
             c.removeSelectedText();
         },
         true},
        {"a paragraph put in above the screen", 0.5, [&] { QTextCursor(doc).insertText("\u65b0\n"); }, true},
        {"text put in a table on the screen", kTable, [&] { QTextCursor(firstCell()).insertText("\u8868 "); }, true},
        {"a paragraph put in below a table on the screen", kTable,
         [&] {
             QTextBlock b = firstCell();
             while (QTextCursor(b).currentTable()) b = b.next();
             QTextCursor(b).insertText("\u65b0\n");
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.where == kTable)
            bar->setValue(static_cast<int>(doc->documentLayout()->blockBoundingRect(firstCell()).top()) - 100);
        else
            bar->setValue(static_cast<int>(bar->maximum() * c.where));
        settle();
        paints = 0;
        c.change();
        settle();
        EXPECT_EQ(paints > 0, c.paints);
        const QPoint at = view.viewport()->mapTo(view.window(), QPoint(0, 0));
        const QImage shown = view.screen()
                                 ->grabWindow(view.window()->winId(), at.x(), at.y(), view.viewport()->width(),
                                              view.viewport()->height())
                                 .toImage()
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage full = view.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        ASSERT_EQ(shown.size(), full.size());
        EXPECT_EQ(Differences(shown, full), "");
    }
}

// Drags the thumb of `view`'s vertical scroll bar to `fraction` of its
// groove in a few moves, as a hand does, and lets go.
void DragThumb(QTextEdit& view, double fraction) {
    QScrollBar* bar = view.verticalScrollBar();
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = Qt::Vertical;
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    const QRect thumb = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, bar);
    const QRect groove = bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarGroove, bar);
    const QPoint from = thumb.center();
    const int to = groove.top() + static_cast<int>(fraction * groove.height());
    QTest::mousePress(bar, Qt::LeftButton, {}, from);
    for (int k = 1; k <= 4; ++k) {
        const QPoint at(from.x(), from.y() + (to - from.y()) * k / 4);
        QMouseEvent move(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(bar, &move);
        QApplication::processEvents();
    }
    QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(from.x(), to));
}

// One notch of the mouse wheel over `view`, down or up.
void TurnWheel(QTextEdit& view, bool down) {
    const QPoint at(view.viewport()->width() / 2, view.viewport()->height() / 2);
    QWheelEvent wheel(at, view.viewport()->mapToGlobal(at), QPoint(), QPoint(0, down ? -120 : 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(view.viewport(), &wheel);
}

// After a drag of the scroll bar, what the view shows moves only as far as
// it is scrolled: blocks above the screen that get their real heights on a
// click, a key or a scroll leave the line at the top exactly where it was
// (the scroll bar counts whole pixels, the heights do not), and the pixels
// shown are the same, moved by the scroll. In a view beside the drawing and
// alone, dragged to several places of a long report.
TEST_F(ReportHeight, AfterADragTheTextMovesOnlyAsFarAsItIsScrolled) {
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(ChineseReport(200000)));
    struct Step {
        const char* what;
        std::function<void(QTextEdit&)> act;
        int steps;  // single steps of the scroll bar the text moves up by
    };
    auto click = [](QTextEdit& v) {
        QTest::mouseClick(v.viewport(), Qt::LeftButton, {}, QPoint(200, v.viewport()->height() / 2));
    };
    auto arrowUp = [](QTextEdit& v) {
        for (int k = 0; k < 5; ++k) v.verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    };
    const int notch = QApplication::wheelScrollLines();
    // What comes first after the view is dragged to a place (a fraction of
    // the groove; or scrolled near the top, where all the blocks above the
    // screen get their heights at once); then a click, Down and Up.
    const std::pair<Step, double> firsts[] = {
        {{"a click", click, 0}, 0.2},
        {{"a wheel notch up", [](QTextEdit& v) { TurnWheel(v, false); }, -notch}, 0.4},
        {{"a wheel notch down", [](QTextEdit& v) { TurnWheel(v, true); }, notch}, 0.6},
        {{"five arrow steps up", arrowUp, -5}, 0.8},
        {{"a click", click, 0}, -1},
    };
    const Step thens[] = {
        {"a click", click, 0},
        {"Down", [](QTextEdit& v) { QTest::keyClick(&v, Qt::Key_Down); }, 0},
        {"Up", [](QTextEdit& v) { QTest::keyClick(&v, Qt::Key_Up); }, 0},
    };
    auto settle = [] {
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    };
    for (const int height : {500, 560, 600, 900}) {
        QTextEdit view;
        UseReportLayout(view.document());
        KeepTextInPlace(&view);
        view.document()->setDefaultFont(PlainReportFont());
        // No caret drawn: the pixels shown are the text's alone.
        view.setCursorWidth(0);
        ASSERT_TRUE(LoadTextReportAsBook(view.document(), Path("text.RTF")));
        view.resize(560, height);
        view.show();
        settle();
        QScrollBar* bar = view.verticalScrollBar();
        // Where the line holding `position` was drawn, to the fraction of a
        // pixel (asking the layout for the block would lay out those above it).
        auto screenY = [&](int position) {
            const QTextBlock block = view.document()->findBlock(position);
            const QTextLine line = block.layout()->lineForTextPosition(position - block.position());
            return line.isValid() ? block.layout()->position().y() + line.y() - bar->value() : -1e9;
        };
        auto check = [&](const Step& step) {
            const int position = view.cursorForPosition(QPoint(10, 2)).position();
            const QImage before = view.viewport()->grab().toImage();
            const double y = screenY(position);
            step.act(view);
            settle();
            const int moved = step.steps * bar->singleStep();
            const QImage after = view.viewport()->grab().toImage();
            EXPECT_EQ(screenY(position), y - moved) << "scrolled by " << moved;
            // The rows shown both times.
            const int shown = before.height() - std::abs(moved);
            EXPECT_EQ(Differences(before.copy(0, std::max(0, moved), before.width(), shown),
                                  after.copy(0, std::max(0, -moved), after.width(), shown)),
                      "");
        };
        for (const auto& [first, where] : firsts) {
            std::ostringstream at;
            if (where < 0) at << " near the top";
            else at << " after a drag to " << where;
            at << " in a view " << height << " high";
            if (where < 0) bar->setValue(1200);
            else DragThumb(view, where);
            settle();
            {
                SCOPED_TRACE(first.what + at.str());
                check(first);
            }
            for (const Step& then : thens) {
                SCOPED_TRACE(std::string(then.what) + " after " + first.what + at.str());
                check(then);
            }
        }
    }
}

// A report whose pages start with titles in a huge font, the paragraphs'
// ends in the report's own small one, is reckoned at the height its text
// takes: the scroll range a view shows at first is the one it keeps as it
// is scrolled to the end (reckoned by the ends, it grew thirteenfold on the
// way, drag after drag). Read with the reader's counts and pasted.
TEST_F(ReportHeight, TitlesInAHugeFontAreReckonedAtTheirHeight) {
    const struct {
        const char* what;
        std::function<std::string(int)> page;
    } cases[] = {
        {"a title in a group of its own", [](int k) { return "\\pard{\\fs600 " + std::to_string(k) + "}\\par\\page "; }},
        {"a title whose end goes back to the small size",
         [](int k) { return "\\pard\\fs600 " + std::to_string(k) + "\\fs20\\par\\page "; }},
        {"a huge number among small words",
         [](int k) { return "\\pard\\fs20 page {\\fs600 " + std::to_string(k) + "} of the report\\par\\page "; }},
        {"a small title ending in a huge size", [](int k) { return "\\pard\\fs20 page " + std::to_string(k) + "\\fs600\\par\\page "; }},
    };
    for (const auto& c : cases)
        for (const bool pasted : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (pasted ? ", pasted" : ", read"));
            std::string body;
            for (int k = 0; k < 300; ++k) body += c.page(k);
            QTextEdit view;
            UseReportLayout(view.document());
            KeepTextInPlace(&view);
            if (pasted) {
                QTextCursor start(view.document());
                ASSERT_TRUE(InsertRtf(Rtf(body), start));
            } else {
                ASSERT_TRUE(ReadRtf(Rtf(body), view.document()));
            }
            view.resize(900, 700);
            view.show();
            QApplication::processEvents();
            QScrollBar* bar = view.verticalScrollBar();
            const double shown = bar->maximum();
            for (int k = 0; k < 3; ++k) {
                bar->setValue(bar->maximum());
                for (int i = 0; i < 5; ++i) QApplication::processEvents();
            }
            QAbstractTextDocumentLayout* layout = view.document()->documentLayout();
            for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next()) layout->blockBoundingRect(b);
            const double laidOut = layout->documentSize().height() - view.viewport()->height();
            EXPECT_NEAR(shown / laidOut, 1.0, 0.1) << "shown " << shown << ", laid out " << laidOut;
        }
}

// A report read from RTF is measured from the lines its reader counted while
// the text went in, not read a second time. The counts are those the layout
// takes from the blocks themselves (the same RTF pasted into an empty
// document): the lines and heights reckoned agree block for block, through
// line breaks, runs of other formats, tables, pictures and characters that
// start paragraphs of their own.
TEST_F(ReportHeight, AnRtfReportIsReckonedAsItsBlocksRead) {
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    const std::string pict = "{\\pict\\pngblip\\picw40\\pich30\\picwgoal600\\pichgoal1200 " + png.toHex().toStdString() + "}";
    const std::string chinese = kv::platform::Utf8ToGbkLossy(
        "说明：本构件按受弯构件计算，混凝土强度等级为C30，钢筋采用HRB400，计算结果均满足规范要求。");
    // A book long enough that the counts' lists are given room as it is read,
    // its paragraphs thick and then thin on the bytes (pictures between).
    std::string book;
    for (int k = 0; k < 1500; ++k) book += std::to_string(k) + "\\par ";
    for (int k = 0; k < 60; ++k) book += pict + "\\par " + chinese + "\\par ";
    for (int k = 0; k < 1500; ++k) book += std::to_string(k) + "\\line " + chinese + "\\par ";
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"line breaks and runs in other formats",
         "\\pard M = 12.5 \\b " + chinese + "\\b0  kN.m " + chinese + "\\line " + chinese + "\\line\\par\\par\\pard " +
             chinese + " 12.5 " + chinese + "\\par " + chinese},
        {"a paragraph a table ends", "\\pard " + chinese + " before " + kPlainTable + chinese + "\\par"},
        {"a table after a paragraph mark", chinese + "\\par " + kIndentedTable + chinese + "\\par " + chinese + "\\par"},
        {"pictures", "\\pard " + chinese + pict + " after\\par " + pict + "\\par " + chinese + "\\par"},
        {"paragraphs in other sizes, their marks in others again",
         "\\pard\\fs48 " + chinese + "\\par\\fs12 " + chinese + "\\fs64\\par\\fs16\\par\\b\\fs36 " + chinese +
             "\\par\\plain\\fs12 " + chinese + "\\fs48\\par\\fs28 " + chinese},
        {"a book of thousands of paragraphs", book},
        {"text in other sizes than its paragraph's end",
         "\\pard{\\fs96 " + chinese + "}\\par\\pard\\fs12 small {\\fs96 " + chinese + "} small\\par\\pard\\fs96 " + chinese +
             "\\fs12\\par\\fs12 " + chinese + "\\fs96\\par\\fs12\\par"},
        {"characters that make or mark paragraphs",
         "\\pard a \\u8233?" + chinese + "\\u-10179?\\u-8704? \\u8232?" + chinese + "\\par\\u8233?\\par last"},
    };
    for (const auto& c : cases)
        for (const int width : {120, 600}) {
            SCOPED_TRACE(std::string(c.what) + " at " + std::to_string(width));
            const QByteArray rtf = Rtf(c.body);
            QTextDocument read, pasted;
            for (QTextDocument* doc : {&read, &pasted}) {
                UseReportLayout(doc);
                doc->setDefaultFont(PlainReportFont());
                doc->setTextWidth(width);
            }
            ASSERT_TRUE(ReadRtf(rtf, &read));
            QTextCursor start(&pasted);
            ASSERT_TRUE(InsertRtf(rtf, start));
            ASSERT_EQ(read.toRawText(), pasted.toRawText());
            ASSERT_EQ(read.blockCount(), pasted.blockCount());
            const ReportLayout* counted = ReportLayoutOf(&read);
            const ReportLayout* readItself = ReportLayoutOf(&pasted);
            EXPECT_EQ(counted->documentSize().height(), readItself->documentSize().height());
            for (int n = 1; n <= read.blockCount(); ++n)
                ASSERT_EQ(counted->LinesBefore(n), readItself->LinesBefore(n)) << "above block " << n;
        }
}

// A report read over one whose blocks have the same lengths, in formats
// first used in another order: each block is reckoned in its own format.
TEST_F(ReportHeight, AReportReadOverOneOfTheSameLengthsIsReckonedInItsOwnFormats) {
    const std::string chinese = kv::platform::Utf8ToGbkLossy("说明：本构件按受弯构件计算，混凝土强度等级为C30，计算结果均满足规范要求。");
    const QByteArray first = Rtf("\\pard\\fs48 " + chinese + "\\par\\fs12 " + chinese + "\\par " + chinese + "\\par");
    const QByteArray second = Rtf("\\pard\\fs48 " + chinese + "\\par\\fs12 " + chinese + "\\par\\fs48 " + chinese + "\\par");
    QTextDocument read, pasted;
    for (QTextDocument* doc : {&read, &pasted}) {
        UseReportLayout(doc);
        doc->setDefaultFont(PlainReportFont());
        doc->setTextWidth(200);
    }
    ASSERT_TRUE(ReadRtf(first, &read));
    const double firstHeight = ReportLayoutOf(&read)->documentSize().height();
    ASSERT_TRUE(ReadRtf(second, &read));
    QTextCursor start(&pasted);
    ASSERT_TRUE(InsertRtf(second, start));
    ASSERT_EQ(read.toRawText(), pasted.toRawText());
    EXPECT_EQ(ReportLayoutOf(&read)->documentSize().height(), ReportLayoutOf(&pasted)->documentSize().height());
    EXPECT_GT(ReportLayoutOf(&read)->documentSize().height(), firstHeight);
}

// A report read from RTF and then laid out anew — at another width, in
// another default font, after a format on all of its text, after edits and
// their undoing — is reckoned as the same text pasted and laid out so: the
// formats its reader told of are kept only while the text itself is not
// changed.
TEST_F(ReportHeight, AReadReportLaidOutAnewIsReckonedAsTheSameTextLaidOutSo) {
    const std::string chinese = kv::platform::Utf8ToGbkLossy("说明：本构件按受弯构件计算，混凝土强度等级为C30，计算结果均满足规范要求。");
    // Many pages of it: most blocks are reckoned, not laid out.
    std::string body;
    for (int k = 0; k < 300; ++k)
        body += "\\pard\\fs48 " + chinese + "\\par\\fs12 " + chinese + "\\par " + chinese + "\\par\\fs36 " + chinese +
                "\\line " + chinese + "\\par";
    const QByteArray rtf = Rtf(body);
    QFont larger = PlainReportFont();
    larger.setPointSizeF(larger.pointSizeF() * 2);
    QTextCharFormat tall;
    tall.setFontPointSize(30);
    const struct {
        const char* what;
        std::function<void(QTextDocument&)> change;
    } steps[] = {
        {"another width", [](QTextDocument& doc) { doc.setTextWidth(333); }},
        {"another default font, then another width",
         [&](QTextDocument& doc) {
             doc.setDefaultFont(larger);
             doc.setTextWidth(280);
         }},
        {"a format on all of the text, then another width",
         [&](QTextDocument& doc) {
             QTextCursor all(&doc);
             all.select(QTextCursor::Document);
             all.mergeCharFormat(tall);
             all.mergeBlockCharFormat(tall);
             doc.setTextWidth(420);
         }},
        {"a format on one block, then another width",
         [&](QTextDocument& doc) {
             QTextCursor one(doc.findBlockByNumber(1));
             one.select(QTextCursor::BlockUnderCursor);
             one.mergeBlockCharFormat(tall);
             doc.setTextWidth(250);
         }},
        {"that format undone, then another width",
         [](QTextDocument& doc) {
             doc.undo();
             doc.setTextWidth(320);
         }},
        {"redone, then another default font and width",
         [&](QTextDocument& doc) {
             doc.redo();
             doc.setDefaultFont(PlainReportFont());
             doc.setTextWidth(280);
         }},
        {"text replaced in a block in a larger font, then another width",
         [&](QTextDocument& doc) {
             QTextCursor replaced(doc.findBlockByNumber(7));
             replaced.setPosition(replaced.position() + 3, QTextCursor::KeepAnchor);
             replaced.insertText(QString(300, u'W'), tall);
             doc.setTextWidth(380);
         }},
        {"a report pasted into a block, then another width",
         [&](QTextDocument& doc) {
             QTextCursor into(doc.findBlockByNumber(9));
             into.movePosition(QTextCursor::NextCharacter);
             ASSERT_TRUE(InsertRtf(Rtf("\\fs60 " + chinese + "\\par\\fs10 " + chinese), into));
             doc.setTextWidth(230);
         }},
        {"the paste and the replacing undone, then another width",
         [](QTextDocument& doc) {
             doc.undo();
             doc.undo();
             doc.setTextWidth(450);
         }},
    };
    QTextDocument read, pasted;
    for (QTextDocument* doc : {&read, &pasted}) {
        UseReportLayout(doc);
        doc->setDefaultFont(PlainReportFont());
        doc->setTextWidth(200);
    }
    ASSERT_TRUE(ReadRtf(rtf, &read));
    QTextCursor start(&pasted);
    ASSERT_TRUE(InsertRtf(rtf, start));
    ASSERT_EQ(ReportLayoutOf(&read)->documentSize().height(), ReportLayoutOf(&pasted)->documentSize().height());
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        const double before = ReportLayoutOf(&read)->documentSize().height();
        for (QTextDocument* doc : {&read, &pasted}) step.change(*doc);
        ASSERT_EQ(read.toRawText(), pasted.toRawText());
        EXPECT_NE(ReportLayoutOf(&read)->documentSize().height(), before);
        EXPECT_EQ(ReportLayoutOf(&read)->documentSize().height(), ReportLayoutOf(&pasted)->documentSize().height());
        for (int n = 1; n <= read.blockCount(); ++n)
            ASSERT_EQ(ReportLayoutOf(&read)->LinesBefore(n), ReportLayoutOf(&pasted)->LinesBefore(n)) << "above block " << n;
    }
}

// The whole document laid out anew — the same width set again, or one of the
// settings its heights stand on changed — is reckoned, block by block, as a
// document given those settings from the first (a text report as loaded, and
// plain text in the default font); and the same width set again keeps the
// lines of the blocks laid out (the screen's), with their heights.
TEST_F(ReportHeight, ADocumentLaidOutAnewIsReckonedAsOneMadeWithItsSettings) {
    const std::string report = ChineseReport(1500);
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(report));
    QFont larger = PlainReportFont();
    larger.setPointSizeF(larger.pointSizeF() * 1.5);
    enum Heights { kSame, kOthers, kEither };
    const struct {
        const char* what;
        std::function<void(QTextDocument&)> set;
        Heights heights;
    } cases[] = {
        {"the same width again", [](QTextDocument& doc) { doc.setTextWidth(500); }, kSame},
        {"the same default font again", [](QTextDocument& doc) { doc.setDefaultFont(PlainReportFont()); }, kSame},
        {"another width", [](QTextDocument& doc) { doc.setTextWidth(380); }, kOthers},
        {"the page's size given whole", [](QTextDocument& doc) { doc.setPageSize(QSizeF(420, 800)); }, kOthers},
        {"another default font", [&](QTextDocument& doc) { doc.setDefaultFont(larger); }, kEither},
        {"no wrapping",
         [](QTextDocument& doc) {
             QTextOption option = doc.defaultTextOption();
             option.setWrapMode(QTextOption::NoWrap);
             doc.setDefaultTextOption(option);
         },
         kEither},
        {"another indent width", [](QTextDocument& doc) { doc.setIndentWidth(80); }, kEither},
    };
    for (const bool loaded : {true, false})
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(loaded ? "text report loaded, " : "plain text, ") + c.what);
            QTextDocument changed, fresh;
            const auto fill = [&](QTextDocument& doc) {
                if (loaded) ASSERT_TRUE(LoadTextReportAsBook(&doc, Path("text.RTF")));
                else doc.setPlainText(QString::fromStdString(report));
            };
            for (QTextDocument* doc : {&changed, &fresh}) {
                UseReportLayout(doc);
                doc->setDefaultFont(PlainReportFont());
                doc->setTextWidth(500);
            }
            fill(changed);
            ReportLayout* layout = ReportLayoutOf(&changed);
            // Reckoned, and the first screen of it laid out.
            const double before = layout->documentSize().height();
            for (QTextBlock b = changed.begin(); b.isValid() && b.blockNumber() < 5; b = b.next()) layout->blockBoundingRect(b);
            const double laidOut = layout->documentSize().height();
            const int held = layout->LaidOutBlocks();
            ASSERT_GT(held, 0);
            c.set(changed);
            c.set(fresh);
            fill(fresh);
            ReportLayout* own = ReportLayoutOf(&fresh);
            if (c.heights == kSame) {
                EXPECT_EQ(layout->documentSize().height(), laidOut);
                EXPECT_EQ(layout->LaidOutBlocks(), held);
                continue;
            }
            if (c.heights == kOthers) EXPECT_NE(layout->documentSize().height(), before);
            EXPECT_EQ(layout->documentSize().height(), own->documentSize().height());
            for (int n = 1; n <= changed.blockCount(); ++n)
                ASSERT_EQ(layout->LinesBefore(n), own->LinesBefore(n)) << "above block " << n;
        }
}

// A text report of some megabytes is read in pieces side by side: the blocks
// and the lines the loader tells the layout of are those the layout counts
// itself in the blocks made, with one worker and with several (script lines,
// runs of empty lines and lines of Chinese among them).
TEST_F(ReportHeight, ALargeTextReportIsReckonedAsItsBlocksCountedAfresh) {
    std::string report = ChineseReport(3);
    for (int k = 0; report.size() < (3u << 20); ++k) {
        if (k % 701 == 5 || k % 997 == 0) report += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";
        if (k % 389 == 7) report += "\n\n\n";
        report += ChineseReport(7);
    }
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(report + "last line"));
    struct CountedWorkers {
        ~CountedWorkers() { kv::platform::SetWorkerThreads(0); }
    } const workersBack;
    for (const std::size_t workers : {1u, 8u}) {
        SCOPED_TRACE(std::to_string(workers) + " workers");
        kv::platform::SetWorkerThreads(workers);
        QTextDocument told, counted;
        for (QTextDocument* doc : {&told, &counted}) {
            doc->setDefaultFont(PlainReportFont());
            doc->setTextWidth(450);
        }
        UseReportLayout(&told);
        ASSERT_TRUE(LoadTextReportAsBook(&told, Path("text.RTF")));
        ASSERT_TRUE(LoadTextReportAsBook(&counted, Path("text.RTF")));
        UseReportLayout(&counted);
        ASSERT_EQ(told.toRawText(), counted.toRawText());
        ASSERT_EQ(told.blockCount(), counted.blockCount());
        ASSERT_GT(told.blockCount(), 400);
        EXPECT_EQ(ReportLayoutOf(&told)->documentSize().height(), ReportLayoutOf(&counted)->documentSize().height());
        for (int n = 1; n <= told.blockCount(); ++n)
            ASSERT_EQ(ReportLayoutOf(&told)->LinesBefore(n), ReportLayoutOf(&counted)->LinesBefore(n)) << "above block " << n;
    }
}

// A format on all of a text report of blocks of lines (its first and last
// lines made paragraphs, in the step), its undo (which joins them again) and
// its redo, with the layout asked in between: each time every block's lines
// are reckoned as those of the same document measured afresh (with the few
// blocks the edits laid out laid out there too); also where the report was
// typed into beforehand (a changed block in the middle).

TEST_F(ReportHeight, AFormatOnAllOfATextReportAndItsUndoAreReckonedAsTheTextCountedAfresh) {
    std::string report = ChineseReport(3);
    for (int k = 0; report.size() < (1u << 20); ++k) report += ChineseReport(5) + (k % 3 == 0 ? "\n\n" : "");
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(report + "last line"));
    for (const char* way : {"as loaded", "typed into first"}) {
        SCOPED_TRACE(way);
        const std::string how = way;
        QTextDocument doc;
        doc.setDefaultFont(PlainReportFont());
        doc.setTextWidth(450);
        UseReportLayout(&doc);
        ASSERT_TRUE(LoadTextReportAsBook(&doc, Path("text.RTF")));
        ASSERT_TRUE(HoldsBlocksOfLines(&doc));
        ASSERT_GT(doc.blockCount(), 100);
        ReportLayout* layout = ReportLayoutOf(&doc);
        if (how == "typed into first") {
            const int middle = doc.characterCount() / 2;
            LinesEdit typing(&doc, {{middle, middle}}, middle);
            QTextCursor at(&doc);
            at.setPosition(middle);
            at.insertText(QString::fromUtf16(u"弯矩 x\u2028y"));
        }
        layout->documentSize();
        const auto sameAsAfresh = [&](const char* after) {
            SCOPED_TRACE(after);
            std::unique_ptr<QTextDocument> afresh(doc.clone());
            afresh->setDefaultFont(PlainReportFont());
            afresh->setTextWidth(450);
            UseReportLayout(afresh.get());
            ASSERT_EQ(afresh->blockCount(), doc.blockCount());
            // The blocks the edits laid out are laid out there too.
            for (QTextBlock b = doc.begin(), a = afresh->begin(); b.isValid(); b = b.next(), a = a.next())
                if (b.layout() && b.layout()->lineCount() > 0) afresh->documentLayout()->blockBoundingRect(a);
            for (int n = 1; n <= doc.blockCount(); ++n)
                ASSERT_EQ(layout->LinesBefore(n), ReportLayoutOf(afresh.get())->LinesBefore(n)) << "above block " << n;
        };
        const int blocks = doc.blockCount();
        QTextCharFormat larger;
        larger.setFontPointSize(20);
        QTextCursor all(&doc);
        all.select(QTextCursor::Document);
        {
            const int end = doc.characterCount() - 1;
            LinesEdit format(&doc, {{0, 0}, {end, end}}, 1, true);
            all.mergeCharFormat(larger);
        }
        ASSERT_GT(doc.blockCount(), blocks);
        sameAsAfresh("the format");
        doc.undo();
        ASSERT_EQ(doc.blockCount(), blocks);
        sameAsAfresh("its undo");
        doc.redo();
        ASSERT_GT(doc.blockCount(), blocks);
        sameAsAfresh("its redo");
    }
}

// A book coming in a piece at a time is reckoned as the same book read at
// once: each block's top, lines and the height, before and after every block
// is laid out; and a table laid out while the rest comes in keeps its height,
// so the text below it stays where it is.
TEST_F(ReportHeight, ABookComingInAPieceAtATimeIsReckonedAsTheBookReadAtOnce) {
    const std::string chinese = kv::platform::Utf8ToGbkLossy("说明：本构件按受弯构件计算，混凝土强度等级为C30，计算结果均满足规范要求。");
    const struct {
        const char* what;
        std::string body;
    } cases[] = {
        {"paragraphs", [&] {
             std::string book;
             for (int k = 0; k < 400; ++k) book += std::to_string(k) + " " + chinese + (k % 7 == 0 ? "\\line " + chinese : "") + "\\par ";
             return book;
         }()},
        {"tables among paragraphs", [&] {
             std::string book = "\\pard " + chinese + "\\par " + kIndentedTable;
             for (int k = 0; k < 60; ++k) book += chinese + "\\par " + (k % 2 ? kIndentedTable : kPlainTable) + std::to_string(k) + "\\par ";
             return book;
         }()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QByteArray rtf = Rtf(c.body);
        QTextDocument pieces, whole;
        for (QTextDocument* doc : {&pieces, &whole}) {
            UseReportLayout(doc);
            doc->setDefaultFont(PlainReportFont());
            doc->setTextWidth(500);
        }
        ASSERT_TRUE(ReadRtf(rtf, &whole));
        auto reading = RtfPieces::Start(rtf, &pieces, std::chrono::milliseconds(0));
        ASSERT_TRUE(reading);
        const ReportLayout* inPieces = ReportLayoutOf(&pieces);
        const ReportLayout* atOnce = ReportLayoutOf(&whole);
        // The first table, laid out as soon as it is in: the block after it
        // stands where it then stood however much comes in after.
        int afterTable = -1;
        double below = 0;
        int rounds = 0;
        while (!reading->ReadOn(std::chrono::milliseconds(0))) {
            ++rounds;
            inPieces->documentSize();
            if (afterTable < 0) {
                for (QTextFrame* frame : pieces.rootFrame()->childFrames())
                    if (auto* table = qobject_cast<QTextTable*>(frame); table && pieces.findBlock(table->lastPosition()).next().next().isValid()) {
                        inPieces->blockBoundingRect(pieces.findBlock(table->firstPosition()));
                        afterTable = pieces.findBlock(table->lastPosition()).next().blockNumber();
                        below = inPieces->blockBoundingRect(pieces.findBlockByNumber(afterTable)).top();
                        break;
                    }
            } else {
                ASSERT_EQ(inPieces->blockBoundingRect(pieces.findBlockByNumber(afterTable)).top(), below) << "after piece " << rounds;
            }
        }
        ASSERT_GT(rounds, 50);
        ASSERT_EQ(pieces.toRawText(), whole.toRawText());
        ASSERT_EQ(pieces.blockCount(), whole.blockCount());
        if (std::string(c.what) == "paragraphs") {
            // Nothing laid out in either: the reckoned heights and lines.
            EXPECT_NEAR(inPieces->documentSize().height(), atOnce->documentSize().height(), 1e-6);
            for (int n = 1; n <= whole.blockCount(); ++n)
                ASSERT_EQ(inPieces->LinesBefore(n), atOnce->LinesBefore(n)) << "above block " << n;
        } else {
            ASSERT_GE(afterTable, 0);
        }
        // Every block laid out in both: each stands where the other's does.
        for (QTextBlock b = whole.begin(); b.isValid(); b = b.next()) atOnce->blockBoundingRect(b);
        for (QTextBlock b = pieces.begin(); b.isValid(); b = b.next()) inPieces->blockBoundingRect(b);
        EXPECT_NEAR(inPieces->documentSize().height(), atOnce->documentSize().height(), 1e-6);
        for (int n = 0; n < whole.blockCount(); ++n) {
            ASSERT_NEAR(inPieces->blockBoundingRect(pieces.findBlockByNumber(n)).top(),
                        atOnce->blockBoundingRect(whole.findBlockByNumber(n)).top(), 1e-6)
                << "block " << n;
            ASSERT_EQ(inPieces->LinesBefore(n), atOnce->LinesBefore(n)) << "above block " << n;
        }
    }
}

// The room a block's lines take is counted by narrow and wide characters:
// Chinese, Hangul and full-width forms wide (up to each block's last
// character), a pair of surrogates one wide character, lines ended by line
// feeds and line separators; in short texts and in long ones, the wide
// characters anywhere among the rest.
TEST(CountLineChars, CountsEachLinesNarrowAndWideCharacters) {
    const std::u16string sixteen = u"0123456789abcdef";
    const struct {
        std::u16string text;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;  // narrow, wide
    } cases[] = {
        {u"", {{0, 0}}},
        {u"M = 12.5 kN", {{11, 0}}},
        {u"截面 3: 弯矩", {{4, 4}}},
        {sixteen + u"弯" + sixteen + u"矩x", {{33, 2}}},
        {sixteen + sixteen + u"\u3000", {{32, 1}}},
        {u"a\nb\u2028\u2028c", {{1, 0}, {1, 0}, {0, 0}, {1, 0}}},
        {sixteen + u"\n" + sixteen + u"截", {{16, 0}, {16, 1}}},
        {u"\n", {{0, 0}, {0, 0}}},
        // Each block's first and last characters, and those just outside.
        {u"\u10FF\u1100\u115F\u1160\u2E7F\u2E80\uA4CF\uA4D0\uABFF\uAC00\uD7A3\uD7A4", {{6, 6}}},
        {u"\uF8FF\uF900\uFAFF\uFB00\uFE2F\uFE30\uFE4F\uFE50\uFEFF\uFF00\uFF60\uFF61\uFFDF\uFFE0\uFFE6\uFFE7", {{8, 8}}},
        {u"\U00020000x\U0002A6D6", {{1, 2}}},
        {sixteen + u"\U00020000" + sixteen, {{32, 1}}},
        {u"\xD840\xD840\xDC00", {{0, 2}}},
        {u"a\xDC00\xD840", {{2, 1}}},
        {u"\xD840\n\xDC00", {{0, 1}, {1, 0}}},
        // A pair of surrogates, a line's end and a wide character where one
        // run of characters counted together ends and the next begins.
        {u"0123456\U00020000" + sixteen, {{23, 1}}},
        {u"0123456\u2028" + sixteen + u"\u2028\u2028", {{7, 0}, {16, 0}, {0, 0}, {0, 0}}},
        {u"012345\u2028\u5F2F\u77E9" + sixteen + u"\n\xDC00", {{6, 0}, {16, 2}, {1, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QString::fromStdU16String(c.text).toStdString());
        LineCharsList lines;
        lines.push_back({7, 7});  // lines already counted stay
        CountLineChars(QStringView(c.text), &lines);
        ASSERT_EQ(lines.size(), c.lines.size() + 1);
        EXPECT_EQ(lines[0].narrow, 7u);
        for (std::size_t k = 0; k < c.lines.size(); ++k) {
            EXPECT_EQ(lines[k + 1].narrow, c.lines[k].first) << "line " << k;
            EXPECT_EQ(lines[k + 1].wide, c.lines[k].second) << "line " << k;
        }
    }
}

}  // namespace
}  // namespace kv::report::ui
