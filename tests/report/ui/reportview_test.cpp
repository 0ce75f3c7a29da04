#include "platform/textfile.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "report/ui/reportlayout.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextTable>

#include <gtest/gtest.h>

#include "support/qt_app.h"
#include "support/work_folder.h"

namespace kv::report::ui {
namespace {

using kv::test::WorkFolder;

class ReportFile : public ::testing::Test {
protected:
    void SetUp() override { kv::test::EnsureQtApp(); }
    WorkFolder dir;
    QString Path(const std::string& name) const { return QString::fromStdString(dir / name); }
};

TEST_F(ReportFile, FirstFiveBytesDecideTheFormat) {
    dir.Write("rtf.txt", "{\\rtf1 x}");
    dir.Write("text.rtf", "计算书");
    dir.Write("short.rtf", "{\\rt");
    EXPECT_TRUE(LooksLikeRtf(Path("rtf.txt")));
    EXPECT_FALSE(LooksLikeRtf(Path("text.rtf")));
    EXPECT_FALSE(LooksLikeRtf(Path("short.rtf")));
    EXPECT_FALSE(LooksLikeRtf(Path("missing.rtf")));
}

TEST_F(ReportFile, PlainTextLoadsInSongTi10AndSavesWithItsLastLine) {
    dir.Write("r.txt", "\xb5\xda\xd2\xbb\xd0\xd0\r\n\tA`b\r\n\xd7\xee\xba\xf3");  // 第一行 / A`b / 最后 (GBK)
    QTextDocument doc;
    ASSERT_TRUE(LoadReport(&doc, Path("r.txt"), false));
    EXPECT_EQ(doc.toPlainText(), QString("第一行\n\tA`b\n最后"));
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            QTextCharFormat f = it.fragment().charFormat();
            EXPECT_EQ(f.fontFamilies().toStringList().value(0), QString("宋体"));
            EXPECT_DOUBLE_EQ(f.fontPointSize(), 10.0);
        }

    ASSERT_TRUE(SaveReportText(doc, Path("out.txt")));
    std::string saved = dir.Read("out.txt");
    EXPECT_NE(saved.find("\xd7\xee\xba\xf3"), std::string::npos) << "the last line, in GBK, without a line end";
    EXPECT_EQ(saved.substr(saved.size() - 4), "\xd7\xee\xba\xf3");
    QTextDocument again;
    ASSERT_TRUE(LoadReport(&again, Path("out.txt"), false));
    EXPECT_EQ(again.toPlainText(), doc.toPlainText());

    EXPECT_FALSE(LoadReport(&again, Path("missing.txt"), false));
    EXPECT_EQ(again.toPlainText(), doc.toPlainText()) << "a file that cannot be read changes nothing";
}

// Report files are found whatever the case of their names, as every file of a
// project is: a summary written into "PROMPT.TXT" loads as "Prompt.txt".
TEST_F(ReportFile, AReportLoadsWhateverTheCaseOfItsName) {
    dir.Write("PROMPT.TXT", "{\\rtf1 summary\\par}");
    QTextDocument doc;
    ASSERT_TRUE(LoadReport(&doc, Path("Prompt.txt"), true));
    EXPECT_EQ(doc.toPlainText(), QString("summary"));
}

TEST_F(ReportFile, GotoLineAndCaretLine) {
    QTextEdit edit;
    edit.resize(400, 200);
    edit.setLineWrapMode(QTextEdit::NoWrap);
    QStringList lines;
    for (int k = 1; k <= 100; ++k) lines << QString("line %1").arg(k);
    edit.setPlainText(lines.join("\n"));
    edit.show();

    auto firstVisible = [&] { return edit.cursorForPosition(QPoint(4, 4)).block().blockNumber() + 1; };
    ScrollToLine(&edit, 40);
    EXPECT_EQ(firstVisible(), 40);
    ScrollToLine(&edit, 1);
    EXPECT_EQ(firstVisible(), 1);
    EXPECT_EQ(edit.verticalScrollBar()->value(), 0);
    ScrollToLine(&edit, 1000);
    EXPECT_EQ(edit.verticalScrollBar()->value(), edit.verticalScrollBar()->maximum());

    QTextCursor c = edit.textCursor();
    c.setPosition(edit.document()->findBlockByNumber(4).position() + 2);
    edit.setTextCursor(c);
    EXPECT_EQ(CaretLine(&edit), 5);
    EXPECT_EQ(LineStatusText(&edit), QString("Line: 5"));
}

// The status pane is written when the caret moves, which may be before the
// caret's block is laid out again (an edit from the menu, a resize, a font).
TEST_F(ReportFile, TheCaretLineDoesNotWaitForItsBlockToBeLaidOut) {
    QTextEdit edit;
    UseReportLayout(edit.document());
    edit.resize(400, 300);
    QStringList lines;
    for (int k = 1; k <= 10; ++k) lines << QString("line %1").arg(k);
    // One block of ten lines, as a text report is loaded, after a short one.
    edit.setPlainText("first\n" + lines.join(QChar::LineSeparator));
    edit.show();
    QTextCursor c(edit.document()->lastBlock());
    c.movePosition(QTextCursor::EndOfBlock);
    edit.setTextCursor(c);
    ASSERT_EQ(CaretLine(&edit), 11);
    ReportLayoutOf(edit.document())->ReleaseLines();
    EXPECT_EQ(CaretLine(&edit), 11);
    EXPECT_EQ(LineStatusText(&edit), QString("Line: 11"));
}

TEST_F(ReportFile, PreviewMarginLinesSitOneInchInAndCrossTheWholePage) {
    // A page as the preview shows it, scaled to `shown` of its device size: an
    // A5 page at 72 dpi, and A4 at the 1200 dpi of the program's printer, whose
    // page is more than 10,000 device units high.
    const struct {
        const char* what;
        int widthTwips, heightTwips, dpi;
        double shown;
    } cases[] = {{"A5 at 72 dpi", 8400, 11900, 72, 1.0}, {"A4 at 1200 dpi", 11906, 16838, 1200, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto device = [&](int twips) { return static_cast<int>(twips * c.shown * c.dpi / 1440); };
        const int w = device(c.widthTwips), h = device(c.heightTwips), m = device(1440);
        QImage page(w, h, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter p(&page);
        p.scale(c.shown, c.shown);
        p.setPen(Qt::black);
        DrawMarginLines(&p, c.widthTwips, c.heightTwips, c.dpi, c.dpi);
        p.end();
        // Dark pixels within two pixels of the line from (x0, y0) to (x1, y1).
        auto darkNear = [&](int x0, int y0, int x1, int y1) {
            int n = 0;
            for (int y = std::max(0, y0 - 2); y <= std::min(h - 1, y1 + 2); ++y)
                for (int x = std::max(0, x0 - 2); x <= std::min(w - 1, x1 + 2); ++x) n += page.pixelColor(x, y) != Qt::white;
            return n;
        };
        // Each line seen in every tenth of the page it crosses.
        for (int k = 0; k < 10; ++k) {
            SCOPED_TRACE(k);
            const int x0 = w * k / 10, x1 = w * (k + 1) / 10 - 1, y0 = h * k / 10, y1 = h * (k + 1) / 10 - 1;
            EXPECT_GT(darkNear(x0, m, x1, m), 5) << "top";
            EXPECT_GT(darkNear(x0, h - m, x1, h - m), 5) << "bottom";
            EXPECT_GT(darkNear(m, y0, m, y1), 5) << "left";
            EXPECT_GT(darkNear(w - m, y0, w - m, y1), 5) << "right";
        }
        EXPECT_EQ(darkNear(m + 3, m + 3, w - m - 3, h - m - 3), 0) << "nothing inside the margins";
    }
}

TEST_F(ReportFile, PrintedTextSitsOneInchInAndOnlyThePreviewShowsTheMargins) {
    QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftotext.isEmpty() || pdftoppm.isEmpty()) GTEST_SKIP() << "pdftotext or pdftoppm is not installed: not checked";
    QTextDocument doc;
    doc.setPlainText("MARGIN first line\nsecond line");
    for (bool preview : {false, true}) {
        const QString pdf = Path(preview ? "preview.pdf" : "print.pdf");
        {
            QPrinter printer(QPrinter::ScreenResolution);
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(pdf);
            printer.setPageSize(QPageSize(QPageSize::A4));
            PrintReport(doc, &printer, preview);
        }
        // Where the first word is, in points from the top left of the page.
        QProcess words;
        words.start(pdftotext, {"-bbox", pdf, "-"});
        ASSERT_TRUE(words.waitForFinished(60000));
        QString html = QString::fromUtf8(words.readAllStandardOutput());
        QRegularExpression word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)"[^>]*>MARGIN<)re");
        QRegularExpressionMatch m = word.match(html);
        ASSERT_TRUE(m.hasMatch()) << html.toStdString();
        EXPECT_NEAR(m.captured(1).toDouble(), 72, 2) << "one inch from the left edge";
        EXPECT_NEAR(m.captured(2).toDouble(), 72, 6) << "one inch from the top edge";

        // The page at 72 dpi: a dotted line one inch from the top, beside the text.
        QProcess render;
        render.start(pdftoppm, {"-r", "72", "-gray", "-singlefile", pdf, Path(preview ? "preview" : "print")});
        ASSERT_TRUE(render.waitForFinished(60000));
        QImage page(Path(preview ? "preview.pgm" : "print.pgm"));
        ASSERT_FALSE(page.isNull());
        int dark = 0;
        for (int y = 71; y <= 73; ++y)
            for (int x = 300; x < 500; ++x) dark += qGray(page.pixel(x, y)) < 160;
        if (preview) EXPECT_GT(dark, 20) << "the preview shows the top margin";
        else EXPECT_EQ(dark, 0) << "the printed page has no margin lines";
    }

    // A page range from the print dialog prints those pages only.
    QStringList lines;
    for (int k = 1; k <= 150; ++k) lines << QString("line %1").arg(k);
    doc.setPlainText(lines.join("\n"));
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("range.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        printer.setFromTo(2, 2);
        PrintReport(doc, &printer);
    }
    QProcess range;
    range.start(pdftotext, {Path("range.pdf"), "-"});
    ASSERT_TRUE(range.waitForFinished(60000));
    QString text = QString::fromUtf8(range.readAllStandardOutput());
    EXPECT_EQ(text.count('\f'), 1) << "one page";
    EXPECT_FALSE(text.contains("line 1\n")) << "not the first page";
    EXPECT_TRUE(text.contains("line 100")) << text.toStdString();
}

// The pictures of a report read from RTF stay in their PNG bytes: the printed
// page still shows them.
TEST_F(ReportFile, APrintedReportShowsItsPictures) {
    QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty()) GTEST_SKIP() << "pdftoppm is not installed: not checked";
    QImage red(40, 30, QImage::Format_RGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(red.save(&buffer, "PNG"));
    dir.Write("p.rtf", "{\\rtf1 {\\pict\\pngblip\\picwgoal1440\\pichgoal1080 " + png.toHex().toStdString() + "}}");
    QTextDocument doc;
    ASSERT_TRUE(LoadReport(&doc, Path("p.rtf"), true));
    {
        QPrinter printer(QPrinter::ScreenResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(Path("p.pdf"));
        printer.setPageSize(QPageSize(QPageSize::A4));
        PrintReport(doc, &printer);
    }
    QProcess render;
    render.start(pdftoppm, {"-r", "72", "-singlefile", "-png", Path("p.pdf"), Path("p")});
    ASSERT_TRUE(render.waitForFinished(60000));
    QImage page(Path("p.png"));
    ASSERT_FALSE(page.isNull());
    int redPixels = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            redPixels += c.red() > 200 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_GT(redPixels, 60 * 45) << "one inch by three quarters at 72 dpi";
}


// The report layout lays out a table's cells side by side in their row, a
// picture's block as tall as the picture, and finds a cell's text by its place;
// an edit far down moves only what follows it.
TEST_F(ReportFile, TheReportLayoutPlacesTablesPicturesAndEdits) {
    QTextDocument doc;
    UseReportLayout(&doc);
    ASSERT_NE(ReportLayoutOf(&doc), nullptr);
    doc.setPageSize(QSizeF(600, -1));
    QTextCursor at(&doc);
    at.insertText("before");
    QTextTableFormat format;
    format.setBorder(1);
    QTextTable* table = at.insertTable(2, 3, format);
    table->cellAt(1, 2).firstCursorPosition().insertText("cell twelve");
    table->cellAt(1, 0).firstCursorPosition().insertText("cell ten");
    at.movePosition(QTextCursor::End);
    at.insertBlock();
    QTextImageFormat picture;
    picture.setName("pic");
    picture.setWidth(120);
    picture.setHeight(90);
    at.insertImage(picture);
    at.beginEditBlock();
    for (int k = 0; k < 2000; ++k) at.insertText(QString("\nline %1").arg(k));
    at.endEditBlock();
    QAbstractTextDocumentLayout* layout = doc.documentLayout();

    const QTextBlock ten = doc.findBlock(table->cellAt(1, 0).firstPosition());
    const QTextBlock twelve = doc.findBlock(table->cellAt(1, 2).firstPosition());
    const QRectF tenRect = layout->blockBoundingRect(ten), twelveRect = layout->blockBoundingRect(twelve);
    EXPECT_DOUBLE_EQ(tenRect.top(), twelveRect.top());
    EXPECT_GT(twelveRect.left(), tenRect.right());
    EXPECT_GT(tenRect.top(), layout->blockBoundingRect(doc.firstBlock()).bottom());
    const int hit = layout->hitTest(twelveRect.center(), Qt::FuzzyHit);
    EXPECT_GE(hit, twelve.position());
    EXPECT_LT(hit, twelve.position() + twelve.length());

    QTextBlock pictureBlock = doc.firstBlock();
    while (pictureBlock.isValid() && !pictureBlock.text().contains(QChar::ObjectReplacementCharacter)) pictureBlock = pictureBlock.next();
    ASSERT_TRUE(pictureBlock.isValid());
    EXPECT_GE(layout->blockBoundingRect(pictureBlock).height(), 90);

    const QTextBlock last = doc.lastBlock();
    const double lastTop = layout->blockBoundingRect(last).top();
    const double height = layout->documentSize().height();
    QTextCursor edit(doc.findBlockByNumber(doc.blockCount() - 100));
    edit.insertText("a line that is now much longer than the page is wide, so that it takes two lines or more to show");
    EXPECT_GT(layout->documentSize().height(), height);
    EXPECT_GT(layout->blockBoundingRect(last).top(), lastTop);
    EXPECT_DOUBLE_EQ(layout->blockBoundingRect(doc.firstBlock()).top(), doc.documentMargin());
}

// Measuring the report reads its text and changes none of it: the document
// tells no change (what was found in the text at the load stays good) and does
// not become modified, also with undo off as while scripts run.
TEST_F(ReportFile, TheLayoutReadsTheTextWithoutChangingTheDocument) {
    for (const bool undo : {true, false}) {
        QTextDocument doc;
        UseReportLayout(&doc);
        doc.setPageSize(QSizeF(600, -1));
        doc.setUndoRedoEnabled(undo);
        QTextCursor at(&doc);
        at.beginEditBlock();
        for (int k = 0; k < 3000; ++k) at.insertText(QString("line %1").arg(k) + QChar::LineSeparator);
        at.insertBlock();
        at.insertText("last");
        at.endEditBlock();
        doc.setModified(false);
        int told = 0;
        QObject::connect(&doc, &QTextDocument::contentsChanged, [&told] { ++told; });
        QAbstractTextDocumentLayout* layout = doc.documentLayout();
        EXPECT_GT(layout->documentSize().height(), 3000 * 5);
        EXPECT_GT(layout->blockBoundingRect(doc.lastBlock()).top(), 0);
        EXPECT_EQ(told, 0) << "undo " << undo;
        EXPECT_FALSE(doc.isModified()) << "undo " << undo;
    }
}

// A text report loaded into the view is measured from what the load knew of
// its lines: every line of the file is a line of the view, in the right place,
// empty ones and a script block's own line among them.
TEST_F(ReportFile, ATextReportLoadedCountsEveryLineOfItsFile) {
    std::string report;
    int lines = 0;
    for (int k = 0; k < 1000; ++k, ++lines) {
        report += k % 9 == 4 ? std::string() : "line " + std::to_string(k);
        if (k == 500) report += kv::report::ScriptBlock("InsertDxf=none.dxf");
        report += "\n";
    }
    ASSERT_TRUE(kv::platform::WriteFileAtomically(dir / "report.txt", report));
    QTextEdit view;
    UseReportLayout(view.document());
    view.resize(1600, 400);  // no line wraps
    ASSERT_TRUE(LoadTextReportAsBook(view.document(), Path("report.txt")));
    view.show();
    ReportLayout* layout = ReportLayoutOf(view.document());
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->LinesBefore(view.document()->blockCount()), lines);
    const auto [block, line] = layout->BlockOfLine(700);
    const QString text = block.text().split(QChar::LineSeparator).value(line);
    EXPECT_EQ(text, "line 700");
}

// A line with no place to break it (a run's echo of binary bytes, a long row
// of digits) is broken anywhere at the page's width: looking for a word's end
// that never comes took the view minutes for a line of a megabyte. Ordinary
// text still breaks between words.
TEST_F(ReportFile, ALineWithNoPlaceToBreakIsBrokenAnywhere) {
    QTextDocument doc;
    UseReportLayout(&doc);
    doc.setPageSize(QSizeF(400, -1));
    QTextCursor at(&doc);
    at.insertText(QString(20000, u'x'));
    at.insertBlock();
    at.insertText(QString("word ").repeated(200));
    QAbstractTextDocumentLayout* layout = doc.documentLayout();
    const QTextBlock unbroken = doc.firstBlock(), words = unbroken.next();
    layout->blockBoundingRect(unbroken);
    layout->blockBoundingRect(words);
    EXPECT_EQ(unbroken.layout()->textOption().wrapMode(), QTextOption::WrapAnywhere);
    EXPECT_GT(unbroken.layout()->lineCount(), 10);
    ASSERT_GT(words.layout()->lineCount(), 1);
    for (int k = 0; k + 1 < words.layout()->lineCount(); ++k) {
        const QTextLine line = words.layout()->lineAt(k);
        EXPECT_EQ(words.text().at(line.textStart() + line.textLength() - 1), u' ') << "line " << k << " ends between words";
    }
}

// The break-anywhere choice follows the places the line breaker itself may
// break at, not spaces alone: a run of replacement characters (a binary byte
// echoed into a text report) or words joined by no-break spaces has none, and
// a run of digits joined by minus signs and dots is as long as it looks.
TEST_F(ReportFile, ARunTheLineBreakerCannotBreakIsBrokenAnywhere) {
    struct Case {
        const char* what;
        QString text;
        QTextOption::WrapMode mode;
    };
    const Case cases[] = {
        {"replacement characters", QString(20000, QChar::ReplacementCharacter), QTextOption::WrapAnywhere},
        {"no-break spaces", QString::fromUtf16(u"ab\u00A0").repeated(7000), QTextOption::WrapAnywhere},
        {"digits, minus signs, dots", QString("-1.25").repeated(2000), QTextOption::WrapAnywhere},
        {"exactly the longest word", QString(4096, u'x') + " end", QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"one over the longest word", QString(4097, u'x') + " end", QTextOption::WrapAnywhere},
        {"tabs", QString("0123456789\t").repeated(2000), QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"full-width spaces", QString::fromUtf16(u"abc\u3000").repeated(5000), QTextOption::WrapAtWordBoundaryOrAnywhere},
        {"Chinese", QString::fromUtf16(u"\u8BA1\u7B97\u7ED3\u679C").repeated(5000), QTextOption::WrapAtWordBoundaryOrAnywhere},
    };
    for (const Case& c : cases) {
        QTextDocument doc;
        UseReportLayout(&doc);
        doc.setPageSize(QSizeF(400, -1));
        QTextCursor(&doc).insertText(c.text);
        doc.documentLayout()->blockBoundingRect(doc.firstBlock());
        EXPECT_EQ(doc.firstBlock().layout()->textOption().wrapMode(), c.mode) << c.what;
    }
}

// A block edited from a run without a break into words is laid out with
// breaks between its words again.
TEST_F(ReportFile, ABlockGivenSpacesBreaksBetweenWordsAgain) {
    QTextDocument doc;
    UseReportLayout(&doc);
    doc.setPageSize(QSizeF(400, -1));
    QTextCursor at(&doc);
    at.insertText(QString(6000, u'x'));
    doc.documentLayout()->blockBoundingRect(doc.firstBlock());
    ASSERT_EQ(doc.firstBlock().layout()->textOption().wrapMode(), QTextOption::WrapAnywhere);
    at.select(QTextCursor::BlockUnderCursor);
    at.insertText(QString("word ").repeated(2000));
    doc.documentLayout()->blockBoundingRect(doc.firstBlock());
    EXPECT_EQ(doc.firstBlock().layout()->textOption().wrapMode(), QTextOption::WrapAtWordBoundaryOrAnywhere);
}

}  // namespace
}  // namespace kv::report::ui
