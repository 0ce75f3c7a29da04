// A calculation's output as the engineer sees it: the module writes a drawing and
// a text report with a drawing block; the report view shows the RTF with the
// drawing as a picture and the drawing view shows the drawing.
#include "base/globals.h"
#include "app/commandids.h"
#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/render.h"
#include "platform/codec.h"
#include "platform/memory.h"
#include "platform/ui/display.h"
#include "platform/ui/memorygiveback.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "report/rtf.h"
#include "report/script.h"
#include "report/ui/clipboard.h"
#include "report/ui/reportfile.h"
#include "report/ui/reportlayout.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "report/ui/scriptrunner.h"
#include "support/message_recorder.h"
#include "support/qt_app.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "views/dialogs/onefielddlgs.h"
#include "views/findreplace.h"
#include "views/reportpictures.h"

#include <QAbstractTextDocumentLayout>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <QPainter>
#include <QUrl>
#include <QCheckBox>
#include <QClipboard>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMimeData>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFragment>
#include <QTextFrame>
#include <QTextImageFormat>
#include <QTextLayout>
#include <QTextTable>
#include <QScrollBar>
#include <QThread>
#include <QVBoxLayout>
#include <csignal>
#include <cstring>
#include <functional>
#include <random>
#include <optional>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/types.h>

namespace {

int CountImages(QTextDocument* doc) {
    int images = 0;
    for (QTextBlock b = doc->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++images;
    return images;
}

// What the view offers for its selection (to the clipboard, a drag, the X11
// selection): its protected createMimeDataFromSelection, reached as a subclass.
std::unique_ptr<QMimeData> OfferedSelection(const CBbView_KV& view) {
    struct Offer : CBbView_KV {
        static QMimeData* Of(const CBbView_KV& view) { return (view.*(&Offer::createMimeDataFromSelection))(); }
    };
    return std::unique_ptr<QMimeData>(Offer::Of(view));
}

// A picture of one colour as PNG bytes.
QByteArray Png(QColor colour, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

class ReportFlow : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        InstallReportPictureMaker();
        G_strWorkPath = dir.path();
        auto files = std::make_unique<kv::platform::ScriptedFileDialogService>();
        dialogs = files.get();
        oldDialogs = kv::platform::InstallFileDialogService(std::move(files));
        doc = std::make_unique<CBbDoc_KV>();
        drawing = std::make_unique<CCxView_KV>(doc.get());
        report = std::make_unique<CBbView_KV>(doc.get());
    }
    void TearDown() override {
        report.reset();
        drawing.reset();
        kv::platform::InstallFileDialogService(std::move(oldDialogs));
        G_strWorkPath.clear();
    }
    // Whether the report view's command `id` is on, as the bars ask it.
    bool Enabled(int id) {
        CCmdUI ui;
        EXPECT_TRUE(report->OnCmdMsg(id, &ui));
        return ui.enabled;
    }
    // The view saved as RTF to a file of its own, and that file's bytes.
    std::string SavedRtf(CBbView_KV& view) {
        const std::string name = "saved" + std::to_string(savedCount++) + ".RTF";
        EXPECT_TRUE(view.SaveAs(dir / name));
        return dir.Read(name);
    }
    // What the view holds as RTF, written elsewhere so that its own state
    // (file name, modified flag) is kept: all of it, as a save takes it (on a
    // busy machine a book's first piece may end before the book does).
    std::string HeldRtf(CBbView_KV& view) {
        const std::string name = "held" + std::to_string(savedCount++) + ".RTF";
        EXPECT_TRUE(kv::report::ui::WriteRtfFile(*view.WholeDocument(), dir / name));
        return dir.Read(name);
    }
    // The lines of a text report and its book hold `held` alike, with the
    // same text and caret, and alike can undo and redo and count as changed.
    void ExpectAlike(CBbView_KV& lines, CBbView_KV& book, const std::string& held) {
        EXPECT_TRUE(HeldRtf(book) == held) << "the book holds what it should";
        EXPECT_TRUE(HeldRtf(lines) == held) << "the lines hold what they should";
        EXPECT_EQ(lines.toPlainText(), book.toPlainText());
        EXPECT_EQ(lines.textCursor().position(), book.textCursor().position());
        EXPECT_EQ(lines.document()->isUndoAvailable(), book.document()->isUndoAvailable());
        EXPECT_EQ(lines.document()->isRedoAvailable(), book.document()->isRedoAvailable());
        EXPECT_EQ(lines.document()->isModified(), book.document()->isModified());
    }
    // Undo takes the same edit of a text report's lines and of its book back
    // to `before` alike, and redo puts it again (`edited`) alike.
    void ExpectUndoneAndRedoneAlike(CBbView_KV& lines, CBbView_KV& book, const std::string& before,
                                    const std::string& edited) {
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        {
            SCOPED_TRACE("undone");
            ExpectAlike(lines, book, before);
        }
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        SCOPED_TRACE("redone");
        ExpectAlike(lines, book, edited);
    }
    void WriteSketch(const std::string& name) {
        CBase_SGT dxf;
        dxf.New_MemDxf();
        dxf.Draw_Line(0, 0, 6000, 0);
        dxf.Draw_Line(6000, 0, 6000, 3000);
        dxf.Draw_Text(1000, 1000, 350, 0, "顶板配筋图");
        ASSERT_TRUE(dxf.Write_MemDxf_To_File((dir / name).c_str()));
    }
    // A text report shown from its lines and its book, each in a view of its own.
    struct LinesAndBook {
        CBbDoc_KV linesDoc, bookDoc;
        CBbView_KV lines{&linesDoc}, book{&bookDoc};
    };
    // ShowLinesAndTheirBook's report and book shown anew; none if either cannot be read.
    std::unique_ptr<LinesAndBook> ShownAnew() {
        auto shown = std::make_unique<LinesAndBook>();
        if (!shown->lines.ReadTextReport(dir / "text.RTF") || !shown->book.ReadFile(dir / "book.RTF")) return nullptr;
        return shown;
    }
    // A text report of 150 lines (or `count`), every seventh empty: in the
    // report view straight from its lines, and in `book` from the RTF book made of it.
    void ShowLinesAndTheirBook(CBbView_KV& book, int count = 150) {
        std::string lines;
        for (int k = 1; k <= count; ++k) lines += k % 7 == 0 ? "\n" : "第 " + std::to_string(k) + " 行 弯矩 12.5\n";
        dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(lines));
        dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(lines));
        ASSERT_TRUE(TextToRtf((dir / "book.RTF").c_str()));
        ASSERT_TRUE(report->ReadTextReport(dir / "text.RTF"));
        ASSERT_TRUE(book.ReadFile(dir / "book.RTF"));
    }

    kv::test::TempFolder dir;
    kv::platform::ScriptedFileDialogService* dialogs = nullptr;
    std::unique_ptr<kv::platform::FileDialogService> oldDialogs;
    std::unique_ptr<CBbDoc_KV> doc;
    std::unique_ptr<CCxView_KV> drawing;
    std::unique_ptr<CBbView_KV> report;
    int savedCount = 0;  // files SavedRtf has written
};

TEST_F(ReportFlow, ATextReportWithADrawingBlockShowsTheDrawingAsAPicture) {
    WriteSketch("&KV_0001_PJ.DXF");
    std::FILE* f = open_file((dir / "&KV_0001.RTF").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "一、计算条件\n");
    VanjoroScript(f, "InsertDxf=&KV_0001_PJ.DXF");  // relative to the work folder
    std::fprintf(f, "二、计算结果\n");
    ASSERT_EQ(commit_file(f), 0);
    ASSERT_TRUE(TextToRtf((dir / "&KV_0001.RTF").c_str()));
    EXPECT_EQ(dir.Read("&KV_0001.RTF").substr(0, 5), "{\\rtf");

    report->ReadFile(dir / "&kv_0001.rtf");
    report->RunScripts();
    QString text = report->toPlainText();
    EXPECT_TRUE(text.contains("一、计算条件"));
    EXPECT_TRUE(text.contains("二、计算结果"));
    EXPECT_FALSE(text.contains("VanjoroScript"));
    EXPECT_EQ(CountImages(report->document()), 1);
    ASSERT_NE(doc->GetDxf(), nullptr);  // the drawing view shows the block's drawing

    // Saved and read again, the picture stays.
    ASSERT_TRUE(report->SaveAs(dir / "saved.RTF"));
    CBbDoc_KV other;
    CBbView_KV again(&other);
    again.ReadFile(dir / "saved.RTF");
    EXPECT_EQ(CountImages(again.document()), 1);
    EXPECT_TRUE(again.toPlainText().contains("二、计算结果"));
}

// A report's picture stays in the file's compressed bytes and is decoded where
// it is drawn.
TEST_F(ReportFlow, APictureIsDrawnFromTheBytesTheReportHolds) {
    const QByteArray png = Png(Qt::red, 40, 30);
    ASSERT_FALSE(png.isEmpty());
    dir.Write("p.RTF", "{\\rtf1 {\\pict\\pngblip\\picwgoal1200\\pichgoal900 " + png.toHex().toStdString() + "}}");
    report->resize(300, 200);
    report->ReadFile(dir / "p.RTF");
    ASSERT_EQ(CountImages(report->document()), 1);
    QTextCursor at(report->document());
    at.setPosition(1);
    const QString name = at.charFormat().toImageFormat().name();
    EXPECT_EQ(report->document()->resource(QTextDocument::ImageResource, QUrl(name)).toByteArray(), png);

    auto redShown = [&] {
        const QImage shown = report->viewport()->grab().toImage();
        int red = 0;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x) red += shown.pixelColor(x, y) == QColor(Qt::red);
        return red;
    };
    const int redPixels = redShown();
    EXPECT_GT(redPixels, 70 * 50) << "drawn at 80 x 60 pixels";

    // Web text pasted after it, which the text view's own layout draws: the picture stays.
    auto* data = new QMimeData;
    data->setHtml("<ul><li>pasted</li></ul>");
    QApplication::clipboard()->setMimeData(data);
    report->moveCursor(QTextCursor::End);
    report->paste();
    report->moveCursor(QTextCursor::Start);
    EXPECT_EQ(redShown(), redPixels);
}

// A copy holds the selection as it was, its picture's bytes included, after
// the report has gone on to another file.
TEST_F(ReportFlow, ACopyKeepsItsPictureAfterTheReportChanges) {
    const QByteArray png = Png(Qt::blue, 20, 10);
    ASSERT_FALSE(png.isEmpty());
    dir.Write("p.RTF", "{\\rtf1 before {\\pict\\pngblip\\picwgoal300\\pichgoal150 " + png.toHex().toStdString() + "} after}");
    report->ReadFile(dir / "p.RTF");
    QTextCursor part(report->document());
    part.setPosition(3);
    part.setPosition(report->document()->characterCount() - 3, QTextCursor::KeepAnchor);
    report->setTextCursor(part);
    report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
    dir.Write("q.RTF", "{\\rtf1 other}");
    report->ReadFile(dir / "q.RTF");

    const QMimeData* data = QApplication::clipboard()->mimeData();
    EXPECT_EQ(data->text(), "ore  aft");
    QTextDocument pasted;
    ASSERT_TRUE(kv::report::ui::ReadRtf(data->data("text/rtf"), &pasted));
    EXPECT_EQ(pasted.toPlainText(), QString("ore ") + QChar(QChar::ObjectReplacementCharacter) + " aft");
    QTextCursor at(&pasted);
    at.setPosition(5);
    ASSERT_TRUE(at.charFormat().isImageFormat());
    EXPECT_EQ(pasted.resource(QTextDocument::ImageResource, QUrl(at.charFormat().toImageFormat().name())).toByteArray(), png);
    EXPECT_TRUE(data->html().contains("ore"));
}

// The picture a report takes of a drawing file is the drawing as printed, every
// pixel of it: in print colours without smoothing, at 200 dpi for the box it is
// printed in, in the size the drawing's proportions give.
TEST_F(ReportFlow, AReportPictureIsThePrintedDrawingPixelForPixel) {
    WriteSketch("sketch.DXF");
    std::string png;
    ASSERT_TRUE(kv::report::MakePicture(dir / "sketch.DXF", 160, 160, png));
    QImage picture;
    ASSERT_TRUE(picture.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size())));
    EXPECT_EQ(picture.size(), QSize(1260, 630));  // 6600 × 3300 with the margins, 160 mm at 200 dpi
    CBase_SGT drawing;
    drawing.New_MemDxf();
    ASSERT_TRUE(drawing.Read_FileDxf_To_Mem((dir / "sketch.DXF").c_str()));
    QImage printed(picture.size(), QImage::Format_ARGB32_Premultiplied);
    printed.fill(Qt::white);
    CFRect extent;
    CFCoor coor;
    ASSERT_TRUE(drawing.GetFRect(extent));
    ASSERT_TRUE(kv::drawing::ui::FitExtent(extent, printed.width(), printed.height(), coor));
    {
        QPainter p(&printed);
        kv::drawing::ui::RenderDrawing(p, drawing, coor, 1.0f, true, false);
    }
    EXPECT_EQ(picture.convertToFormat(QImage::Format_ARGB32_Premultiplied), printed);
}

// A report of some hundred thousand lines naming many drawings, as a large
// grid's is shown: its pictures, some made while it loads and the rest a few at
// once in the run, are the pictures made of each drawing in turn, whether the
// drawing was handed over by its calculation, written to its file only, named
// several times, shown in the drawing view, or not there.
TEST_F(ReportFlow, PicturesOfALargeReportsManyDrawingsAreThoseMadeInTurn) {
    std::vector<std::string> names;
    for (int k = 0; k < 10; ++k) {
        CBase_SGT dxf;
        dxf.New_MemDxf();
        for (int i = 0; i <= k; ++i) dxf.Draw_Line(0, 1000.0f * i, 6000, 500.0f * i);
        dxf.Draw_Circle(3000, 1500, 400.0f + 100 * k);
        dxf.Draw_Text(500, 500, 300, 15.0f * k, ("图 " + std::to_string(k)).c_str());
        names.push_back("G" + std::to_string(k) + ".DXF");
        const std::string path = dir / names.back();
        ASSERT_TRUE(k % 2 ? dxf.Hand_MemDxf_To_File(path.c_str()) : dxf.Write_MemDxf_To_File(path.c_str()));
    }
    drawing->LoadDxf(dir / "G4.DXF");
    const std::vector<std::string> named = {"G0.DXF", "G1.DXF", "G2.DXF", "G1.DXF", "missing.DXF", "G3.DXF",
                                            "G4.DXF", "G5.DXF", "G6.DXF", "G7.DXF", "G8.DXF", "G9.DXF", "G1.DXF"};
    std::string lines;
    for (std::size_t k = 0; lines.size() < (9u << 20); ++k) {
        if (k % 9000 == 4500 && k / 9000 < named.size())
            lines += "图 " + kv::report::ScriptBlock("InsertDxf=" + named[k / 9000]) + "\n";
        else lines += "梁号: " + std::to_string(k) + "  左节点号: 8177 右节点号: 8268 梁宽: 200(mm)\n";
    }
    dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
    ASSERT_TRUE(report->ReadTextReport(dir / "large.RTF"));
    ASSERT_GT(report->document()->characterCount(), 4 << 20) << "large enough to picture while it loads";
    report->RunScripts();

    std::vector<QByteArray> shown;
    for (QTextBlock b = report->document()->begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat())
                shown.push_back(report->document()
                                    ->resource(QTextDocument::ImageResource,
                                               QUrl(it.fragment().charFormat().toImageFormat().name()))
                                    .toByteArray());
    ASSERT_EQ(shown.size(), named.size() - 1) << "every drawing there, each time it is named";
    std::size_t at = 0;
    for (const std::string& name : named) {
        std::string png;
        if (!kv::report::MakePicture(dir / name, kv::report::ui::kScriptPictureMm, kv::report::ui::kScriptPictureMm,
                                     png))
            continue;
        EXPECT_TRUE(shown[at++] == QByteArray::fromStdString(png)) << name;
    }
}

// A report just read into the view, as text or as a book, has its scroll
// range before the view is first painted: painted without its scroll bar, it
// would stand a moment wider and be painted again.
TEST_F(ReportFlow, AReportJustReadHasItsScrollRangeBeforeItsFirstPaint) {
    std::string lines;
    for (int k = 0; k < 5000; ++k) lines += "梁号: " + std::to_string(k) + "  梁宽: 200(mm)\n";
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(lines));
    dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(lines));
    ASSERT_EQ(TextToRtf((dir / "book.RTF").c_str()), 1);
    report->resize(600, 400);
    ASSERT_TRUE(report->ReadTextReport(dir / "text.RTF"));
    EXPECT_GT(report->verticalScrollBar()->maximum(), 0) << "a text report";
    report->ClearText();
    QCoreApplication::processEvents();
    ASSERT_EQ(report->verticalScrollBar()->maximum(), 0);
    ASSERT_TRUE(report->ReadFile(dir / "book.RTF"));
    EXPECT_GT(report->verticalScrollBar()->maximum(), 0) << "a book";
}

// The view's times for a book's pieces, for one test; the program's own after.
struct PieceTimes {
    PieceTimes(std::chrono::milliseconds first, std::chrono::milliseconds each) { CBbView_KV::SetPieceTimes(first, each); }
    ~PieceTimes() { CBbView_KV::SetPieceTimes(kept.first, kept.second); }
    const std::pair<std::chrono::milliseconds, std::chrono::milliseconds> kept = CBbView_KV::PieceTimes();
};

// The text gathered so far goes in front of the next report as it stands: the
// whole view copied, another report read, the copy pasted at its start, with
// its colours and its picture's bytes.
TEST_F(ReportFlow, AWholeReportCopiedGoesInFrontOfTheNextOne) {
    const PieceTimes pieces(std::chrono::minutes(1), std::chrono::milliseconds(45));
    const QByteArray png = Png(Qt::blue, 20, 10);
    ASSERT_FALSE(png.isEmpty());
    dir.Write("a.RTF", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 first {\\pict\\pngblip\\picwgoal300\\pichgoal150 " +
                           png.toHex().toStdString() + "}\\cf0\\par}");
    dir.Write("b.RTF", "{\\rtf1 second}");
    ASSERT_TRUE(report->ReadFile(dir / "a.RTF"));
    report->CopyAll();
    ASSERT_TRUE(report->ReadFile(dir / "b.RTF"));
    report->PasteAtStart();

    const QString object(QChar::ObjectReplacementCharacter);
    EXPECT_EQ(report->toPlainText(), "first " + object + "\nsecond") << "the next report starts a line of its own";
    QTextCursor at(report->document());
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));
    at.setPosition(7);
    ASSERT_TRUE(at.charFormat().isImageFormat());
    EXPECT_EQ(report->document()->resource(QTextDocument::ImageResource, QUrl(at.charFormat().toImageFormat().name())).toByteArray(), png);
    report->undo();
    EXPECT_EQ(report->toPlainText(), "second") << "the paste is one edit";
}

// Whole lines copied keep their line ends, pasted at a report's start or end.
TEST_F(ReportFlow, LinesCopiedWithTheirEndsArePastedWithThem) {
    const PieceTimes pieces(std::chrono::minutes(1), std::chrono::milliseconds(45));
    dir.Write("a.RTF", "{\\rtf1 first\\par second\\par third}");
    ASSERT_TRUE(report->ReadFile(dir / "a.RTF"));
    const struct {
        int from, to;
        const char* copied;
    } cases[] = {{0, 6, "first\n"}, {0, 13, "first\nsecond\n"}, {5, 6, "\n"}, {0, 5, "first"}, {6, 17, "second\nthir"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.copied);
        QTextCursor part(report->document());
        part.setPosition(c.from);
        part.setPosition(c.to, QTextCursor::KeepAnchor);
        report->setTextCursor(part);
        report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
        const QMimeData* data = QApplication::clipboard()->mimeData();
        EXPECT_EQ(data->text(), c.copied) << "its text";
        for (const bool atEnd : {false, true}) {
            report->setPlainText("other");
            report->moveCursor(atEnd ? QTextCursor::End : QTextCursor::Start);
            report->paste();
            EXPECT_EQ(report->toPlainText(), atEnd ? "other" + QString(c.copied) : c.copied + QString("other"))
                << "pasted at the " << (atEnd ? "end" : "start");
            ASSERT_TRUE(report->ReadFile(dir / "a.RTF"));
        }
    }
}

// A report of any kind read into the view on the screen: how many times its
// viewport is painted until all has settled, the scroll range at each paint,
// the range told at once and the range it settles on.
struct ReadOnScreen {
    int told = 0, settled = 0;
    std::vector<int> paints;
};

class ReportFlowOnScreen : public ReportFlow {
protected:
    void SetUp() override {
        ReportFlow::SetUp();
        window = std::make_unique<QMainWindow>();
        window->setCentralWidget(view = new CBbView_KV(doc.get()));
        window->resize(700, 500);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        paints.bar = view->verticalScrollBar();
        view->viewport()->installEventFilter(&paints);
    }
    static void Settle() {
        for (int i = 0; i < 10; ++i) {
            QApplication::processEvents();
            QTest::qWait(10);
        }
    }
    // `scripts`: its drawing blocks made pictures right after, as a run shows its report.
    ReadOnScreen Read(const std::string& name, bool text, bool scripts = false) {
        Settle();
        paints.ranges.clear();
        ReadOnScreen read;
        EXPECT_TRUE(text ? view->ReadTextReport(dir / name) : view->ReadFile(dir / name)) << name;
        if (scripts) view->RunScripts();
        read.told = view->verticalScrollBar()->maximum();
        Settle();
        read.settled = view->verticalScrollBar()->maximum();
        read.paints = paints.ranges;
        return read;
    }
    // Lines of a report, more than the view shows.
    static std::string ManyLines() {
        std::string lines;
        for (int k = 0; k < 3000; ++k) lines += "梁号: " + std::to_string(k) + "  梁宽: 200(mm)\n";
        return lines;
    }

    std::unique_ptr<QMainWindow> window;
    CBbView_KV* view = nullptr;
    struct Paints : QObject {
        std::vector<int> ranges;
        QScrollBar* bar = nullptr;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Paint) ranges.push_back(bar->maximum());
            return false;
        }
    } paints;
};

// Every paint of a report just read has the scroll range it is read with: a
// report of many lines, its book, an empty book, a book of a huge font with
// page breaks, and a short report after a long one.
TEST_F(ReportFlowOnScreen, AReportOfAnyKindIsPaintedWithItsScrollRangeFromTheFirst) {
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(ManyLines()));
    dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(ManyLines()));
    ASSERT_EQ(TextToRtf((dir / "book.RTF").c_str()), 1);
    dir.Write("empty.RTF", "");
    std::string pages = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs400 ";
    for (int k = 0; k < 12; ++k) pages += "Page " + std::to_string(k) + "\\par\\page ";
    dir.Write("pages.RTF", pages + "}");
    dir.Write("short.RTF", "short\n");
    struct Case {
        const char* name;
        bool text;
        bool scrolls;
    };
    for (const Case& c : {Case{"text.RTF", true, true}, Case{"book.RTF", false, true}, Case{"empty.RTF", false, false},
                          Case{"pages.RTF", false, true}, Case{"text.RTF", true, true}, Case{"short.RTF", true, false}}) {
        SCOPED_TRACE(std::string(c.name) + (c.text ? " as a text report" : " as a book"));
        const ReadOnScreen read = Read(c.name, c.text);
        EXPECT_EQ(read.told > 0, c.scrolls) << read.told;
        EXPECT_EQ(read.settled > 0, c.scrolls) << read.settled;
        EXPECT_FALSE(read.paints.empty()) << "never painted";
        for (const int range : read.paints) EXPECT_EQ(range > 0, c.scrolls) << "a paint with the range " << range;
    }
}

// A text report read after an empty report and a book of a huge font with
// page breaks is laid out as when read first.
TEST_F(ReportFlow, ATextReportAfterABookWithPageBreaksIsLaidOutAsAlone) {
    std::string lines;
    for (int k = 0; k < 3000; ++k) lines += "梁号: " + std::to_string(k) + "  梁宽: 200(mm)\n";
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(lines));
    std::string pages = "{\\rtf1\\ansi{\\fonttbl{\\f0 SimSun;}}\\f0\\fs400 ";
    for (int k = 0; k < 3; ++k) pages += "Page " + std::to_string(k) + "\\par\\page ";
    dir.Write("pages.RTF", pages + "}");
    report->resize(600, 400);
    report->show();
    const auto height = [&] { return report->document()->documentLayout()->documentSize().height(); };
    ASSERT_TRUE(report->ReadTextReport(dir / "text.RTF"));
    QCoreApplication::processEvents();
    const double alone = height();
    dir.Write("empty.RTF", "");
    ASSERT_TRUE(report->ReadFile(dir / "empty.RTF"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(report->ReadFile(dir / "pages.RTF"));
    QCoreApplication::processEvents();
    ASSERT_TRUE(report->ReadTextReport(dir / "text.RTF"));
    QCoreApplication::processEvents();
    EXPECT_NEAR(height(), alone, 1.0);
    const QTextBlock first = report->document()->firstBlock();
    EXPECT_EQ(first.blockFormat().pageBreakPolicy(), QTextFormat::PageBreak_Auto);
    EXPECT_EQ(first.charFormat().font().pointSizeF(), report->document()->lastBlock().charFormat().font().pointSizeF());
    QTextCursor at(first);
    at.movePosition(QTextCursor::Right);
    EXPECT_LT(at.charFormat().fontPointSize(), 100) << "the book's font";
}

// The first report a view shows is painted once, with the range it settles
// on: a text report, a book, and a text report whose drawing block on its
// first screen becomes a picture right after it is read. The range told
// before the first paint must already hold the real heights of the lines and
// pictures that paint shows (reckoned, or told only after the paint, it
// changed as they were laid out and the viewport was painted again).
TEST_F(ReportFlowOnScreen, AReportIsPaintedOnceWithTheRangeItSettlesOn) {
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(ManyLines()));
    dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(ManyLines()));
    ASSERT_EQ(TextToRtf((dir / "book.RTF").c_str()), 1);
    WriteSketch("SKETCH.DXF");
    dir.Write("drawn.RTF", kv::platform::Utf8ToGbkLossy("一、计算条件\n图 " + kv::report::ScriptBlock("InsertDxf=SKETCH.DXF") +
                                                        "\n" + ManyLines()));
    const struct {
        const char* name;
        bool text, scripts;
        bool ahead;  // read ahead as a run puts it in place (a document filled aside)
    } cases[] = {{"text.RTF", true, false, false}, {"book.RTF", false, false, false}, {"drawn.RTF", true, true, false},
                 {"text.RTF", true, false, true},  {"drawn.RTF", true, true, true}};
    // The book whole in its first piece however busy the machine: a book that
    // comes in in pieces is painted again as its range grows, as it should be.
    const PieceTimes pieces(std::chrono::minutes(1), std::chrono::milliseconds(45));
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.ahead ? " read ahead" : ""));
        // A view of its own: the first report it shows.
        window->setCentralWidget(view = new CBbView_KV(doc.get()));
        paints.bar = view->verticalScrollBar();
        view->viewport()->installEventFilter(&paints);
        const QTextDocument* const own = view->document();
        if (c.ahead) {
            const std::string path = dir / c.name, bytes = dir.Read(c.name);
            kv::report::ui::ReadTextReportWhenPlaced(path);
            std::FILE* f = kv::platform::OpenFile(path, "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            ASSERT_EQ(kv::platform::CommitFile(f), 0);
        }
        const ReadOnScreen read = Read(c.name, c.text, c.scripts);
        kv::report::ui::StopTextReportReadAhead();
        EXPECT_EQ(view->document() != own, c.ahead) << "shown in the document filled ahead";
        if (c.scripts) EXPECT_EQ(CountImages(view->document()), 1);
        EXPECT_EQ(read.settled, read.told);
        EXPECT_EQ(read.paints, std::vector<int>{read.told});
    }
}

// A text report of `lines` lines as a grid's is: numbers and words, narrow
// and wide (Chinese) characters mixed, lines empty, short and long enough to
// wrap once or several times, in an order that does not repeat.
std::string GridLikeReport(int lines) {
    std::mt19937 random(109);
    static const char* const words[] = {"梁号", "M = 12.503", "kN.m", "截面验算", "满足要求", "As=1256.6", "配筋面积",
                                        "HRB400", "混凝土强度等级为C30，", "(mm)", "左端弯矩", "V=-38.21", "支座剪力",
                                        "x", "裂缝宽度", "0.2mm", "===", "L/200"};
    std::string text;
    for (int k = 0; k < lines; ++k) {
        const unsigned kind = random() % 20;
        // Mostly a line of a few words; some empty, some a paragraph long.
        const unsigned count = kind == 0 ? 0 : kind < 14 ? 2 + random() % 8 : kind < 18 ? 10 + random() % 20 : 30 + random() % 60;
        text += std::to_string(k);
        for (unsigned w = 0; w < count; ++w) text += std::string(random() % 3 == 0 ? "" : " ") + words[random() % std::size(words)];
        text += "\n";
    }
    return text;
}

// Where two pictures of the screen differ: "" when they do not, else the rows.
std::string RowsThatDiffer(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return "sizes differ";
    int first = -1, last = -1;
    for (int y = 0; y < a.height(); ++y)
        if (std::memcmp(a.constScanLine(y), b.constScanLine(y), static_cast<std::size_t>(a.bytesPerLine())) != 0) {
            if (first < 0) first = y;
            last = y;
        }
    return first < 0 ? std::string() : "rows " + std::to_string(first) + ".." + std::to_string(last) + " differ";
}

// A report view in a window of its own, painted as on the screen.
class ReportShown : public ReportFlowOnScreen {};

// Once the scroll bar is set at a quarter, half or three quarters of a large
// text report, a click in the text and the keys that move the caret within the
// screen move no line on it: the screen is the same, pixel for pixel (no caret
// drawn), and the line at the top starts with the same character. In a window
// of the view's usual size and in a narrow, tall one (each line wraps more).
TEST_F(ReportShown, AClickAndTheCaretKeysMoveNoLineOfALargeReport) {
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(GridLikeReport(60000)));
    const QPoint middle(150, 250);
    const struct {
        const char* what;
        std::function<void()> act;
    } steps[] = {
        {"a click", [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle); }},
        {"Down", [&] { QTest::keyClick(view, Qt::Key_Down); }},
        {"Down again", [&] { QTest::keyClick(view, Qt::Key_Down); }},
        {"End", [&] { QTest::keyClick(view, Qt::Key_End); }},
        {"Up", [&] { QTest::keyClick(view, Qt::Key_Up); }},
        {"Home", [&] { QTest::keyClick(view, Qt::Key_Home); }},
        {"a click below", [&] { QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, middle + QPoint(40, 60)); }},
    };
    // Last, the report read ahead as a run puts it in place (a document
    // filled aside in place of the view's own).
    for (const auto& [size, ahead] : {std::pair{QSize(700, 500), false}, std::pair{QSize(420, 760), false},
                                      std::pair{QSize(700, 500), true}}) {
        window->resize(size);
        Settle();
        const QTextDocument* const before = view->document();
        if (ahead) {
            const std::string path = dir / "text.RTF", bytes = dir.Read("text.RTF");
            kv::report::ui::ReadTextReportWhenPlaced(path);
            std::FILE* f = kv::platform::OpenFile(path, "wb");
            ASSERT_NE(f, nullptr);
            std::fwrite(bytes.data(), 1, bytes.size(), f);
            ASSERT_EQ(kv::platform::CommitFile(f), 0);
        }
        ASSERT_TRUE(view->ReadTextReport(dir / "text.RTF"));
        kv::report::ui::StopTextReportReadAhead();
        ASSERT_EQ(view->document() != before, ahead);
        view->setCursorWidth(0);
        Settle();
        QScrollBar* bar = view->verticalScrollBar();
        for (const double where : {0.25, 0.5, 0.75}) {
            bar->setValue(static_cast<int>(bar->maximum() * where));
            Settle();
            for (const auto& step : steps) {
                SCOPED_TRACE(std::string(step.what) + " at " + std::to_string(where) + " of a window " +
                             std::to_string(size.width()) + " x " + std::to_string(size.height()) +
                             (ahead ? ", read ahead" : ""));
                const int top = view->cursorForPosition(QPoint(4, 2)).position();
                const QImage before = view->viewport()->grab().toImage();
                step.act();
                Settle();
                EXPECT_EQ(view->cursorForPosition(QPoint(4, 2)).position(), top) << "another line at the top";
                EXPECT_EQ(RowsThatDiffer(before, view->viewport()->grab().toImage()), "");
            }
        }
    }
}

TEST_F(ReportFlow, AMissingReportOrDrawingLeavesTheViewsQuiet) {
    // Nor does a name that is no report file: a pipe nobody writes to, a device.
    ASSERT_EQ(::mkfifo((dir / "pipe.RTF").c_str(), 0600), 0);
    for (std::string name : {dir / "missing.RTF", dir / "pipe.RTF", std::string("/dev/zero")}) {
        report->setPlainText("old");
        EXPECT_FALSE(report->ReadFile(name)) << name;
        EXPECT_EQ(report->toPlainText(), "old") << name;
    }

    WriteSketch("a.DXF");
    drawing->LoadDxf(dir / "a.DXF");
    ASSERT_NE(doc->GetDxf(), nullptr);
    drawing->LoadDxf(dir / "missing.DXF");
    ASSERT_NE(doc->GetDxf(), nullptr);  // an empty drawing, no message
    CFRect r;
    EXPECT_EQ(doc->GetDxf()->GetFRect(r), 0);
    drawing->ClearDxf();
    EXPECT_EQ(doc->GetDxf(), nullptr);
    EXPECT_EQ(drawing->CopyToClipboard(), 0);
}

// The files of a refused run put back: a drawing shown of a file that is gone
// goes, one of a file that changed since is read again as it is now, and one
// of a file as it was stays as it is.
TEST_F(ReportFlow, ADrawingShownIsPutRightByItsFileAsItIsNow) {
    WriteSketch("a.DXF");
    drawing->LoadDxf(dir / "a.DXF");
    ASSERT_NE(doc->GetDxf(), nullptr);
    const DXF* first = doc->GetDxf();
    const std::size_t lines = first->Entities().size();
    drawing->ShowDxfAsItsFileIs();
    EXPECT_EQ(doc->GetDxf(), first) << "a file as it was is not read again";

    CBase_SGT other;
    other.New_MemDxf();
    other.Draw_Line(0, 0, 100, 0);
    ASSERT_TRUE(other.Write_MemDxf_To_File((dir / "a.DXF").c_str()));
    drawing->ShowDxfAsItsFileIs();
    ASSERT_NE(doc->GetDxf(), nullptr);
    EXPECT_NE(doc->GetDxf()->Entities().size(), lines);
    EXPECT_EQ(doc->GetDxf()->Entities().size(), 1u);

    std::remove((dir / "a.DXF").c_str());
    drawing->ShowDxfAsItsFileIs();
    EXPECT_EQ(doc->GetDxf(), nullptr);
    EXPECT_EQ(drawing->Drawing(), nullptr);
}

TEST_F(ReportFlow, DrawingsAreSavedAndReadThroughTheFileDialogs) {
    WriteSketch("a.DXF");
    drawing->LoadDxf(dir / "a.DXF");
    dialogs->Answer(dir / "copy.DXF");
    drawing->OnSaveDxf();
    EXPECT_FALSE(dir.Read("copy.DXF").empty());
    drawing->ClearDxf();
    dialogs->Answer(dir / "copy.DXF");
    drawing->OnReadDxf();
    ASSERT_NE(doc->GetDxf(), nullptr);
    CFRect r;
    ASSERT_EQ(doc->GetDxf()->GetFRect(r), 1);
    EXPECT_NEAR(r.right - r.left, 6000, 1);
    // Cancelled dialogs do nothing.
    drawing->OnSaveDxf();
    drawing->OnReadDxf();
    EXPECT_NE(doc->GetDxf(), nullptr);
}

TEST_F(ReportFlow, PlainTextReportsSaveAsTextWithTheirLastLine) {
    dir.Write("r.txt", "\xB5\xDA\xD2\xBB\xD0\xD0\r\nlast");  // 第一行 / last, no line end
    report->ReadFile(dir / "r.txt");
    EXPECT_EQ(report->toPlainText(), "第一行\nlast");
    dialogs->Answer(dir / "out.TXT");
    report->OnSaveAsText();
    EXPECT_EQ(dir.Read("out.TXT"), "\xB5\xDA\xD2\xBB\xD0\xD0\nlast");
}

TEST_F(ReportFlow, ALoadedReportIsNoEditToUndoAndNotModified) {
    dir.Write("r.txt", "\xB5\xDA\xD2\xBB\xD0\xD0\r\nlast");
    dir.Write("r.rtf", "{\\rtf1 first\\par last}");
    for (const char* name : {"r.txt", "r.rtf"}) {
        report->setPlainText("typed by the user");
        report->ReadFile(dir / name);
        EXPECT_TRUE(report->toPlainText().endsWith("last")) << name;
        EXPECT_FALSE(report->document()->isUndoAvailable()) << name << ": undo would empty the report";
        EXPECT_FALSE(report->document()->isModified()) << name;
        EXPECT_FALSE(doc->IsModified()) << name;
    }
}

TEST_F(ReportFlow, TheContextMenuIsTheTextEditingMenu) {
    QMenu menu;
    report->BuildContextMenu(menu);
    QStringList texts;
    for (QAction* a : menu.actions())
        if (!a->isSeparator()) texts << a->text();
    const QStringList expected = {"恢复\tCtrl+Z", "剪切\tCtrl+X", "拷贝\tCtrl+C", "粘贴\tCtrl+V", "特别粘贴",
                                  "删除选择的文字", "全选", "跳到指定行", "寻找\tCtrl+F", "寻找下一个\tF3",
                                  "替换\tCtrl+H", "插入对象", "连接对象", "对象属性\tAlt+Enter", "字体与颜色设置",
                                  "读入RTF文件", "保存RTF文件", "更名保存RTF文件", "保存文件为文本文件"};
    EXPECT_EQ(texts.join(" | ").toStdString(), expected.join(" | ").toStdString());
    for (QAction* a : menu.actions()) {
        const bool objectCommand = a->text() == "插入对象" || a->text() == "连接对象" || a->text().startsWith("对象属性");
        if (objectCommand) {
            EXPECT_FALSE(a->isEnabled()) << a->text().toStdString() << ": no object linking here";
        }
    }
}

// 粘贴 and 特别粘贴 are enabled while the clipboard holds what the view takes
// and the view takes edits. The bars ask for them at every update, and each
// question of the clipboard goes to the display server and to the program
// that copied: between two copies it is asked once.
TEST_F(ReportFlow, ThePasteCommandsFollowTheClipboardAskingItOncePerCopy) {
    // Counts the questions of its forms.
    struct Counted : QMimeData {
        mutable int asked = 0;
        QStringList formats() const override {
            ++asked;
            return QMimeData::formats();
        }
        bool hasFormat(const QString& type) const override {
            ++asked;
            return QMimeData::hasFormat(type);
        }
    };
    struct Case {
        const char* what;
        const char* type;  // none: an empty copy
        QByteArray bytes;
        bool taken;
    };
    const Case cases[] = {
        {"text", "text/plain", "第 1 行 弯矩 12.5", true},
        {"RTF alone", "text/rtf", "{\\rtf1 red}", true},
        {"HTML alone", "text/html", "<b>red</b>", true},
        {"an empty text", "text/plain", "", false},
        {"a form the view does not take", "application/octet-stream", "\x01\x02", false},
        {"nothing", nullptr, {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* data = new Counted;
        if (c.type) data->setData(c.type, c.bytes);
        QApplication::clipboard()->setMimeData(data);
        for (const int id : {kv::cmd::kEditPaste, kv::cmd::kEditPasteSpecial}) EXPECT_EQ(Enabled(id), c.taken);
        const int asked = data->asked;
        EXPECT_GT(asked, 0);
        for (int update = 0; update < 3; ++update)
            for (const int id : {kv::cmd::kEditPaste, kv::cmd::kEditPasteSpecial}) EXPECT_EQ(Enabled(id), c.taken);
        EXPECT_EQ(data->asked, asked) << "asked again before the clipboard changed";
        report->setReadOnly(true);
        EXPECT_FALSE(Enabled(kv::cmd::kEditPaste)) << "a view that takes no edits";
        report->setReadOnly(false);
        EXPECT_EQ(Enabled(kv::cmd::kEditPaste), c.taken);
    }
}

// Another program's copy enables 粘贴 as soon as it is made, and the copy
// gone with its program disables it. Only real on a display server: run
// under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AnotherProgramsCopyEnablesPasteAndItsEndDisablesIt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    auto both = [&](bool state) {
        return Enabled(kv::cmd::kEditPaste) == state && Enabled(kv::cmd::kEditPasteSpecial) == state;
    };
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QApplication::clipboard()->clear();
    ASSERT_TRUE(QTest::qWaitFor([&] { return both(false); }, 5000)) << "an empty clipboard";
    for (int copy = 0; copy < 2; ++copy) {
        SCOPED_TRACE(copy ? "copied again" : "the first copy");
        // xclip in the foreground holds its copy until it ends.
        QProcess other;
        other.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
        ASSERT_TRUE(other.waitForStarted());
        other.write("第 1 行 弯矩 12.5");
        other.closeWriteChannel();
        EXPECT_TRUE(QTest::qWaitFor([&] { return both(true); }, 5000)) << "the copy made";
        other.kill();
        other.waitForFinished();
        EXPECT_TRUE(QTest::qWaitFor([&] { return both(false); }, 5000)) << "the copy gone with its program";
    }
}

// A copying program that does not answer in time (stopped, or busy) leaves
// 粘贴 off only while it does not: once it answers, its copy enables 粘贴 as
// Ctrl+V would paste it. Only real on a display server: run under Xvfb with
// QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, ACopyingProgramThatDidNotAnswerInTimeEnablesPasteOnceItAnswers) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QApplication::clipboard()->clear();
    ASSERT_FALSE(Enabled(kv::cmd::kEditPaste)) << "an empty clipboard";
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    QProcess other;
    other.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
    ASSERT_TRUE(other.waitForStarted());
    other.write("第 1 行 弯矩 12.5");
    other.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << "the copy made";
    ::kill(static_cast<pid_t>(other.processId()), SIGSTOP);
    // Asked while the program does not answer: the question times out.
    EXPECT_FALSE(Enabled(kv::cmd::kEditPaste));
    ::kill(static_cast<pid_t>(other.processId()), SIGCONT);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Enabled(kv::cmd::kEditPaste) && Enabled(kv::cmd::kEditPasteSpecial); }, 5000))
        << "the copy answered since";
    other.kill();
    other.waitForFinished();
}

namespace {
// Whether the program whose copy is on the clipboard has told its forms.
bool Answered() {
    const auto other = kv::platform::ui::OtherProgramsCopyForms();
    return other && other->answered;
}
}  // namespace

// A copying program that answers late, once another program copied since,
// does not decide 粘贴 for the copy made since. Only real on a display
// server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, ALateAnswerForAnEarlierCopyIsNotTakenForTheCopyMadeSince) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    auto copy = [&](QProcess& program, const char* form, const char* bytes) {
        changed.clear();
        program.start("xclip", {"-quiet", "-i", "-selection", "clipboard", "-t", form});
        ASSERT_TRUE(program.waitForStarted());
        program.write(bytes);
        program.closeWriteChannel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << form << ": the copy made";
    };
    QProcess first, then;
    copy(first, "UTF8_STRING", "第 1 行 弯矩 12.5");
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
    EXPECT_FALSE(Enabled(kv::cmd::kEditPaste)) << "asked while the program does not answer";
    copy(then, "image/png", "\x89PNG");
    ASSERT_TRUE(QTest::qWaitFor([] { return Answered(); }, 5000)) << "the copy since";
    // The first program answers its question, then learns it lost the clipboard.
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    QTest::qWait(500);
    EXPECT_FALSE(Enabled(kv::cmd::kEditPaste)) << "the copy since offers nothing the view takes";
    for (QProcess* program : {&first, &then}) {
        program->kill();
        program->waitForFinished();
    }
}

// A copying program asked of a copy that another program's copy replaced
// before it answered still finds the window it was asked from when it
// answers: a program that takes the display server's errors as fatal (as
// xclip does) would otherwise end on our account. Only real on a display
// server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AProgramAnsweringAQuestionOfACopyReplacedSinceFindsTheWindowAsked) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    auto copy = [&](QProcess& program, const char* bytes) {
        changed.clear();
        program.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
        ASSERT_TRUE(program.waitForStarted());
        program.write(bytes);
        program.closeWriteChannel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << bytes << ": the copy made";
    };
    QProcess first, then;
    copy(first, "第 1 行 弯矩 12.5");
    ::kill(static_cast<pid_t>(first.processId()), SIGSTOP);
    EXPECT_FALSE(Enabled(kv::cmd::kEditPaste)) << "asked while the program does not answer";
    // The question on its way to the server before the copy since.
    QTest::qWait(300);
    copy(then, "第 2 行 弯矩 13.0");
    ASSERT_TRUE(QTest::qWaitFor([] { return Answered(); }, 5000)) << "the copy since";
    EXPECT_TRUE(Enabled(kv::cmd::kEditPaste));
    // The first program answers its question, then learns it lost the clipboard.
    ::kill(static_cast<pid_t>(first.processId()), SIGCONT);
    ASSERT_TRUE(first.waitForFinished(5000));
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.readAllStandardError().toStdString();
    then.kill();
    then.waitForFinished();
}

// Ctrl+V pressed while the copying program does not answer pastes nothing
// (粘贴 is off then), and once it answers, Ctrl+V pastes its copy: no
// question of the time it did not answer is taken for a later one's answer.
// Only real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, CtrlVPastesTheCopyOfAProgramThatDidNotAnswerAtAnEarlierCtrlVOnceItAnswers) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QString text = QStringLiteral("第 9 行 轴力 3.5");
    QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
    QProcess other;
    other.start("xclip", {"-quiet", "-i", "-selection", "clipboard"});
    ASSERT_TRUE(other.waitForStarted());
    other.write(text.toUtf8());
    other.closeWriteChannel();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << "the copy made";
    ::kill(static_cast<pid_t>(other.processId()), SIGSTOP);
    QTest::keyClick(report.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_FALSE(report->toPlainText().contains(text)) << "pasted while the program did not answer";
    ::kill(static_cast<pid_t>(other.processId()), SIGCONT);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(kv::cmd::kEditPaste); }, 5000)) << "the copy answered since";
    QTest::keyClick(report.get(), Qt::Key_V, Qt::ControlModifier);
    // Its data comes aside, a moment later.
    EXPECT_TRUE(QTest::qWaitFor([&] { return report->toPlainText().contains(text); }, 5000));
    QTest::qWait(300);
    EXPECT_EQ(report->toPlainText().count(text), 1) << report->toPlainText().toStdString();
    other.kill();
    other.waitForFinished();
}

namespace {
// Counts the window thread's turns while it lives: the longest time the
// thread went without one (the window standing still) is kept.
class StillnessWatch {
public:
    StillnessWatch() {
        m_since.start();
        m_ticker.setInterval(20);
        QObject::connect(&m_ticker, &QTimer::timeout, [this] {
            const qint64 now = m_since.elapsed();
            m_longest = std::max(m_longest, now - m_last);
            m_last = now;
        });
        m_ticker.start();
    }
    // The longest time without a turn so far, the time since the last one counted.
    qint64 Longest() const { return std::max(m_longest, m_since.elapsed() - m_last); }

private:
    QTimer m_ticker;
    QElapsedTimer m_since;
    qint64 m_last = 0, m_longest = 0;
};

// Another program holding the clipboard, or the selection, for a test: xclip
// holding a text, or the stand-in owner answering in its way. It is held once
// its copy is seen and, on the clipboard, its forms told. The program ends
// with the holder, or at End.
class HeldCopy {
public:
    HeldCopy() = default;
    HeldCopy(const HeldCopy&) = delete;
    HeldCopy& operator=(const HeldCopy&) = delete;
    ~HeldCopy() {
        m_program.kill();
        m_program.waitForFinished();
    }
    // xclip holding `bytes` on `selection` ("clipboard" or "primary") until
    // it ends, as form `form` (its own text forms where none is named).
    testing::AssertionResult ByXclip(const char* selection, const QByteArray& bytes, const char* form = nullptr) {
        m_primary = std::strcmp(selection, "primary") == 0;
        QStringList arguments{"-quiet", "-i", "-selection", selection};
        if (form) arguments << "-t" << form;
        const Seen seen(*this);
        m_program.start("xclip", arguments);
        if (!m_program.waitForStarted()) return testing::AssertionFailure() << "xclip did not start";
        m_program.write(bytes);
        m_program.closeWriteChannel();
        return Held(seen);
    }
#ifdef KV_COPY_OWNER
    // The stand-in owner answering in the way its `arguments` name (see copyowner.cpp).
    testing::AssertionResult ByOwner(const QStringList& arguments) {
        const Seen seen(*this);
        m_program.start(KV_COPY_OWNER, arguments);
        if (!m_program.waitForReadyRead(5000)) return testing::AssertionFailure() << "the copy not held";
        return Held(seen);
    }
#endif
    // The program stopped (it answers nothing), and let go on.
    void Stop() { ::kill(static_cast<pid_t>(m_program.processId()), SIGSTOP); }
    void Go() { ::kill(static_cast<pid_t>(m_program.processId()), SIGCONT); }
    // The program ended; true once its copy's end is seen. A test's next copy
    // waits for that: else it could take this one's end for its own.
    bool End() {
        const Seen seen(*this);
        m_program.kill();
        m_program.waitForFinished();
        return seen.Wait();
    }

private:
    // The clipboard's, or the selection's, changes from now on.
    struct Seen {
        explicit Seen(const HeldCopy& held)
            : spy(QApplication::clipboard(), held.m_primary ? &QClipboard::selectionChanged : &QClipboard::dataChanged) {}
        bool Wait() const {
            return QTest::qWaitFor([this] { return !spy.isEmpty(); }, 5000);
        }
        QSignalSpy spy;
    };
    testing::AssertionResult Held(const Seen& seen) const {
        if (!seen.Wait()) return testing::AssertionFailure() << "the copy not seen";
        if (!m_primary && !QTest::qWaitFor([] { return Answered(); }, 5000))
            return testing::AssertionFailure() << "its forms not told";
        return testing::AssertionSuccess();
    }

    QProcess m_program;
    bool m_primary = false;
};

// A report view in a main window with the message line's first pane, as the
// program shows it; shown.
struct ViewWithMessageLine {
    explicit ViewWithMessageLine(CBbDoc_KV* doc) : pane(new QLabel), view(new CBbView_KV(doc)) {
        pane->setObjectName("pane0");
        window.statusBar()->addWidget(pane);
        window.setCentralWidget(view);
        window.show();
    }
    QMainWindow window;
    QLabel* pane;
    CBbView_KV* view;
};

// How long a paste waits for another program, for one test.
class PasteWait {
public:
    explicit PasteWait(int ms) { CBbView_KV::SetPasteWait(std::chrono::milliseconds(ms)); }
    ~PasteWait() { CBbView_KV::SetPasteWait(std::chrono::milliseconds(5000)); }
    PasteWait(const PasteWait&) = delete;
    PasteWait& operator=(const PasteWait&) = delete;
};

// The memory give-back never done while one lives (an hour's wait), so that a
// test sees only whether it is armed.
class GiveBackOnlyArmed {
public:
    GiveBackOnlyArmed() { kv::platform::ui::SetMemoryGiveBack([] {}, std::chrono::hours(1)); }
    ~GiveBackOnlyArmed() {
        kv::platform::ui::CancelMemoryGiveBack();
        kv::platform::ui::SetMemoryGiveBack({});
    }
    GiveBackOnlyArmed(const GiveBackOnlyArmed&) = delete;
    GiveBackOnlyArmed& operator=(const GiveBackOnlyArmed&) = delete;
};
}  // namespace

// A copying program that told the forms of its copy and then stopped (or is
// busy) before its data is asked: 粘贴, Ctrl+V and 特别粘贴 leave the window
// answering while the program does not answer, and the copy goes in where
// the caret was once it does. Only real on a display server: run under Xvfb
// with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, APasteOfACopyWhoseProgramStoppedAfterTellingItsFormsLeavesTheWindowAnswering) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QString text = QStringLiteral("第 9 行 轴力 3.5");
    struct Case {
        const char* way;
        std::function<void()> paste;
    };
    const Case cases[] = {
        {"Ctrl+V", [&] { QTest::keyClick(report.get(), Qt::Key_V, Qt::ControlModifier); }},
        {"粘贴", [&] { report->OnCmdMsg(kv::cmd::kEditPaste, nullptr); }},
        {"特别粘贴", [&] { report->OnCmdMsg(kv::cmd::kEditPasteSpecial, nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        report->setPlainText("前后");
        QTextCursor caret = report->textCursor();
        caret.setPosition(1);
        report->setTextCursor(caret);
        HeldCopy other;
        ASSERT_TRUE(other.ByXclip("clipboard", text.toUtf8()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(kv::cmd::kEditPaste); }, 5000)) << "its forms told";
        other.Stop();
        const StillnessWatch still;
        c.paste();
        QTest::qWait(600);
        EXPECT_EQ(report->toPlainText(), "前后") << "pasted while the program did not answer";
        other.Go();
        EXPECT_TRUE(QTest::qWaitFor([&] { return report->toPlainText() == "前" + text + "后"; }, 5000))
            << report->toPlainText().toStdString();
        EXPECT_LT(still.Longest(), 500) << "the window stood still";
        ASSERT_TRUE(other.End()) << "the copy gone";
    }
}

// A middle click pastes another program's selection (X11's primary) where it
// is clicked: while that program does not answer (stopped, or busy) the
// window goes on answering, and the text goes in once it does. Only real on
// a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AMiddleClickPasteOfAStoppedProgramsSelectionLeavesTheWindowAnswering) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QString text = QStringLiteral("第 9 行 轴力 3.5");
    report->setPlainText("前前前后后后");
    QTextCursor at = report->textCursor();
    at.setPosition(3);
    const QPoint click = report->cursorRect(at).center();
    HeldCopy other;
    ASSERT_TRUE(other.ByXclip("primary", text.toUtf8())) << "the selection taken";
    other.Stop();
    const StillnessWatch still;
    QTest::mouseClick(report->viewport(), Qt::MiddleButton, {}, click);
    QTest::qWait(600);
    EXPECT_EQ(report->toPlainText(), "前前前后后后") << "pasted while the program did not answer";
    other.Go();
    EXPECT_TRUE(QTest::qWaitFor([&] { return report->toPlainText() == "前前前" + text + "后后后"; }, 5000))
        << report->toPlainText().toStdString();
    EXPECT_LT(still.Longest(), 500) << "the window stood still";
}

// A paste of another program's copy is given up, the report left as it is
// and the message line saying so, when that program answers only after the
// paste's time, or when the report changed while it was waited for. Only
// real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, APasteOfAnotherProgramsCopyIsGivenUpWhenItsProgramIsLateOrTheReportChangedMeanwhile) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    const PasteWait wait(800);
    ViewWithMessageLine shown(doc.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    CBbView_KV* const view = shown.view;
    const QString text = QStringLiteral("第 9 行 轴力 3.5");
    struct Case {
        const char* what;
        int answerAfterMs;
        const char* typed;  // meanwhile
        const char* told;   // on the message line
    };
    const Case cases[] = {
        {"the program answers late", 1600, "", "没有及时应答"},
        {"a key typed meanwhile", 200, "x", "报告已经改变"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->setPlainText("前后");
        QTextCursor caret = view->textCursor();
        caret.setPosition(1);
        view->setTextCursor(caret);
        shown.pane->clear();
        HeldCopy other;
        ASSERT_TRUE(other.ByXclip("clipboard", text.toUtf8()));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(kv::cmd::kEditPaste); }, 5000)) << "its forms told";
        other.Stop();
        QTest::keyClick(view, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(view, c.typed);
        const QString typed = view->toPlainText();
        QTest::qWait(c.answerAfterMs);
        other.Go();
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown.pane->text().contains(QString::fromUtf8(c.told)); }, 5000))
            << shown.pane->text().toStdString();
        QTest::qWait(500);
        EXPECT_EQ(view->toPlainText(), typed) << "pasted all the same";
        ASSERT_TRUE(other.End()) << "the copy gone";
    }
}

// Pastes in two report views one right after the other, while the copying
// program has not answered the first: the second takes the first's place.
// The first is not pasted and tells nothing on the message line the views
// share (its program was not late), whatever the second's paste tells; the
// second goes in once the program answers. Only real on a display server:
// run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, APasteTakenOverByAnotherViewsPasteTellsNothingOnTheMessageLine) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    CBbDoc_KV secondDoc;  // outlives the window and its views
    QMainWindow window;
    auto* const pane = new QLabel;
    pane->setObjectName("pane0");
    window.statusBar()->addWidget(pane);
    auto* const both = new QWidget;
    auto* const first = new CBbView_KV(doc.get());
    auto* const second = new CBbView_KV(&secondDoc);
    auto* const layout = new QVBoxLayout(both);
    layout->addWidget(first);
    layout->addWidget(second);
    window.setCentralWidget(both);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    const QString text = QStringLiteral("第 9 行 轴力 3.5");
    HeldCopy other;
    ASSERT_TRUE(other.ByXclip("clipboard", text.toUtf8()));
    other.Stop();
    first->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    second->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    QTest::qWait(300);
    other.Go();
    EXPECT_TRUE(QTest::qWaitFor([&] { return second->toPlainText() == text; }, 5000))
        << second->toPlainText().toStdString();
    QTest::qWait(300);
    EXPECT_TRUE(first->toPlainText().isEmpty()) << first->toPlainText().toStdString();
    EXPECT_TRUE(pane->text().isEmpty()) << pane->text().toStdString();
}

// What another program's copy pastes is what Qt's clipboard gives of it, in
// each form the view reads: its text in the display's encodings, HTML in
// UTF-8 or UTF-16, addresses, RTF. Only real on a display server:
// run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AnotherProgramsCopyPastesWhatQtsClipboardGivesOfIt) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QString html16 = QStringLiteral("<b>第 1 行</b>");
    QByteArray utf16("\xff\xfe", 2);
    utf16.append(reinterpret_cast<const char*>(html16.utf16()), html16.size() * 2);
    const QString url16 = QStringLiteral("file:///tmp/m.txt\n弯矩");
    const QByteArray moz(reinterpret_cast<const char*>(url16.utf16()), url16.size() * 2);
    struct Case {
        const char* form;  // as the program offers it
        QByteArray bytes;
        const char* expected;  // the report's text when Qt's text edit reads no such form (RTF)
    };
    const Case cases[] = {
        {"UTF8_STRING", "第 1 行 弯矩 12.5", nullptr},
        {"STRING", "M = 12.5 \xb5m", nullptr},
        {"TEXT", "M = 12.5 \xe9", nullptr},
        {"text/plain;charset=utf-8", "第 1 行", nullptr},
        {"text/html", "<b>12.5</b> 弯矩", nullptr},
        {"text/html", utf16, nullptr},
        {"text/uri-list", "file:///tmp/m.txt\r\n", nullptr},
        {"text/x-moz-url", moz, nullptr},
        {"text/rtf", "{\\rtf1 M = 12.5\\par}", "M = 12.5\n"},
        // Some programs end their text with a zero byte, which is no character.
        {"UTF8_STRING", QByteArray("第 1 行 弯矩 12.5") + '\0', nullptr},
        {"STRING", QByteArray("M = 12.5") + '\0', nullptr},
        {"text/html", QByteArray("<b>12.5</b> 弯矩") + '\0', nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        HeldCopy other;
        ASSERT_TRUE(other.ByXclip("clipboard", c.bytes, c.form));
        QString expected;
        if (c.expected) {
            expected = QString::fromUtf8(c.expected);
        } else {
            // Qt's own text edit, pasting from Qt's clipboard (the program answers).
            QTextEdit qt;
            qt.paste();
            expected = qt.toPlainText();
            ASSERT_FALSE(expected.isEmpty()) << "Qt's text edit pasted nothing";
        }
        report->clear();
        report->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
        EXPECT_TRUE(QTest::qWaitFor([&] { return report->toPlainText() == expected; }, 5000))
            << report->toPlainText().toStdString() << " for " << expected.toStdString();
        ASSERT_TRUE(other.End()) << "the copy gone";
    }
}

// A copy larger than one request of the display carries comes in increments,
// and is pasted whole. Only real on a display server: run under Xvfb with
// QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, ALargeCopyOfAnotherProgramIsPastedWhole) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    // xclip gives more than a quarter of the display's largest request
    // (4 MB under Xvfb) in increments: 3 MB.
    QString text;
    for (int k = 0; k < 120000; ++k) text += QStringLiteral("第 %1 行 弯矩 12.5\n").arg(k);
    HeldCopy other;
    ASSERT_TRUE(other.ByXclip("clipboard", text.toUtf8()));
    ASSERT_TRUE(QTest::qWaitFor([&] { return Enabled(kv::cmd::kEditPaste); }, 5000)) << "its forms told";
    report->clear();
    report->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !report->document()->isEmpty(); }, 30000)) << "nothing pasted";
    EXPECT_TRUE(report->toPlainText() == text) << report->toPlainText().size() << " characters of " << text.size();
}

// A program holding the clipboard that answers wrongly (increments without
// end, each answer twice, a list of forms that is none or names atoms that
// do not exist) leaves the window answering: what it rightly gives is pasted
// once, and nothing else; a paste it never completes is given up in its
// time. Only real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AProgramAnsweringWronglyForItsCopyLeavesTheWindowAnsweringAndPastesNoJunk) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
#ifndef KV_COPY_OWNER
    GTEST_SKIP() << "needs xcb";
#else
    const PasteWait wait(1500);
    ViewWithMessageLine shown(doc.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    CBbView_KV* const view = shown.view;
    struct Case {
        const char* way;
        int command;
        const char* pasted;  // the report's text after, the paste settled
    };
    const Case cases[] = {
        {"endless", kv::cmd::kEditPaste, ""},
        {"twice", kv::cmd::kEditPaste, "html 12.5"},
        {"twice", kv::cmd::kEditPasteSpecial, "plain 12.5"},
        {"badforms", kv::cmd::kEditPaste, ""},
        {"junk", kv::cmd::kEditPaste, "plain 12.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.way);
        view->clear();
        shown.pane->clear();
        HeldCopy other;
        ASSERT_TRUE(other.ByOwner({c.way}));
        const StillnessWatch still;
        view->OnCmdMsg(c.command, nullptr);
        QTest::qWait(2500);
        EXPECT_EQ(view->toPlainText(), QString::fromUtf8(c.pasted)) << shown.pane->text().toStdString();
        EXPECT_LT(still.Longest(), 500) << "the window stood still";
        ASSERT_TRUE(other.End()) << "the copy gone";
    }
#endif
}

// A paste of another program's copy that gives more data than a paste
// gathers, in one form or in all together, or in increments without end, is
// given up as soon as it does: nothing is pasted, the message line says why,
// and what came goes back to the system once the program stands still. Less
// is pasted whole, in one piece or in increments, whatever size the program
// tells of them first. Only real on a display server: run under Xvfb with
// QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, APasteOfAnotherProgramsCopyLargerThanAPasteGathersIsGivenUpAndTheMessageLineSaysSo) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
#ifndef KV_COPY_OWNER
    GTEST_SKIP() << "needs xcb";
#else
    // Only the bound ends these pastes: a megabyte or so, and a long wait.
    struct PasteMost {
        ~PasteMost() { CBbView_KV::SetPasteMostForTesting(CBbView_KV::kPasteMost); }
    } most;
    const PasteWait wait(60000);
    const GiveBackOnlyArmed noGiveBack;
    ViewWithMessageLine shown(doc.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    CBbView_KV* const view = shown.view;
    struct Case {
        const char* what;
        QStringList owner;  // its arguments
        int command;
        int pastedLines;  // of its text; -1: none, and the message line says why
        std::size_t most = 1 << 20;  // the bound
    };
    // Its text 11 bytes a line, its HTML 14.
    const Case cases[] = {
        {"increments without end", {"endless"}, kv::cmd::kEditPaste, -1},
        {"its text over the bound in one piece", {"large", "100000"}, kv::cmd::kEditPasteSpecial, -1},
        {"its text and its HTML over the bound together", {"large", "50000"}, kv::cmd::kEditPaste, -1},
        {"its text alone under the bound", {"large", "50000"}, kv::cmd::kEditPasteSpecial, 50000},
        {"its text exactly at the bound", {"large", "95326"}, kv::cmd::kEditPasteSpecial, 95326, 95326 * 11},
        {"its text a byte over the bound", {"large", "95326"}, kv::cmd::kEditPasteSpecial, -1, 95326 * 11 - 1},
        // 1 MB in increments, the program telling its size first, none, or
        // more than it sends.
        {"its text in increments", {"increments", "95326"}, kv::cmd::kEditPasteSpecial, 95326, 95326 * 11},
        {"its text in increments, no size told", {"increments", "95326", "0"}, kv::cmd::kEditPasteSpecial, 95326,
         95326 * 11},
        {"its text in increments, more told", {"increments", "50000", "900000"}, kv::cmd::kEditPasteSpecial, 50000},
        {"its text in increments a byte over the bound", {"increments", "95326"}, kv::cmd::kEditPasteSpecial, -1,
         95326 * 11 - 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBbView_KV::SetPasteMostForTesting(c.most);
        view->clear();
        shown.pane->clear();
        HeldCopy other;
        ASSERT_TRUE(other.ByOwner(c.owner));
        kv::platform::ui::CancelMemoryGiveBack();
        view->OnCmdMsg(c.command, nullptr);
        if (c.pastedLines < 0) {
            EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.pane->text().isEmpty(); }, 10000)) << "not given up";
            EXPECT_TRUE(shown.pane->text().contains("超过 1 MB")) << shown.pane->text().toStdString();
            EXPECT_TRUE(kv::platform::ui::MemoryGiveBackPending()) << "what came is not given back";
            QTest::qWait(300);
            EXPECT_TRUE(view->toPlainText().isEmpty()) << view->toPlainText().size() << " characters pasted all the same";
        } else {
            const QString text = QStringLiteral("plain 12.5\n").repeated(c.pastedLines);
            EXPECT_TRUE(QTest::qWaitFor([&] { return view->toPlainText() == text; }, 20000))
                << view->toPlainText().size() << " characters of " << text.size();
            EXPECT_EQ(shown.pane->text(), "");
        }
        ASSERT_TRUE(other.End()) << "the copy gone";
    }
#endif
}

// A paste given up because its program stopped sending midway gives back what
// had come of it once the program stands still, as one given up as too large
// does; the message line says the program was late. Only real on a display
// server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, APasteGivenUpAsLateAfterPartOfItCameGivesThatBack) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
#ifndef KV_COPY_OWNER
    GTEST_SKIP() << "needs xcb";
#else
    const PasteWait wait(1000);
    const GiveBackOnlyArmed noGiveBack;
    ViewWithMessageLine shown(doc.get());
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&shown.window));
    HeldCopy other;
    // 16 increments of 256 kB, and no end.
    ASSERT_TRUE(other.ByOwner({"stalls", "16"}));
    kv::platform::ui::CancelMemoryGiveBack();
    shown.view->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shown.pane->text().isEmpty(); }, 10000)) << "not given up";
    EXPECT_TRUE(shown.pane->text().contains("没有及时应答")) << shown.pane->text().toStdString();
    EXPECT_TRUE(kv::platform::ui::MemoryGiveBackPending()) << "what came is not given back";
    EXPECT_TRUE(shown.view->toPlainText().isEmpty());
#endif
}

namespace {
// The view's own judgement of clipboard data, as its paste takes it.
struct PasteJudge : CBbView_KV {
    static bool Takes(const CBbView_KV& view, const QMimeData* data) {
        return (view.*&PasteJudge::canInsertFromMimeData)(data);
    }
};
}  // namespace

// Once another program has told the forms of its copy, 粘贴 is on exactly
// when the view takes that copy as Qt's clipboard gives it, which is what
// Ctrl+V pastes: the forms as the program names them, each alone. Only real
// on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, AnotherProgramsCopyEnablesPasteAsTheViewTakesItFromTheClipboard) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    struct Case {
        const char* form;  // as the program offers it
        const char* bytes;
    };
    const Case cases[] = {
        {"UTF8_STRING", "第 1 行 弯矩 12.5"},
        {"STRING", "M = 12.5"},
        {"TEXT", "M = 12.5"},
        {"text/plain", "M = 12.5"},
        {"text/plain;charset=utf-8", "第 1 行"},
        {"text/html", "<b>12.5</b>"},
        {"text/rtf", "{\\rtf1 12.5}"},
        {"application/rtf", "{\\rtf1 12.5}"},
        {"text/richtext", "{\\rtf1 12.5}"},
        {"application/x-qrichtext", "<b>12.5</b>"},
        {"application/x-qt-richtext", "<b>12.5</b>"},
        {"application/vnd.qt.richtext+xml", "<b>12.5</b>"},
        {"text/markdown", "**12.5**"},
        {"text/uri-list", "file:///tmp/m.txt\r\n"},
        {"text/x-moz-url", "file:///tmp/m.txt"},
        {"COMPOUND_TEXT", "M = 12.5"},
        {"image/png", "\x89PNG"},
        {"application/octet-stream", "\x01\x02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        QSignalSpy changed(QApplication::clipboard(), &QClipboard::dataChanged);
        QProcess other;
        other.start("xclip", {"-quiet", "-i", "-selection", "clipboard", "-t", c.form});
        ASSERT_TRUE(other.waitForStarted());
        other.write(c.bytes);
        other.closeWriteChannel();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << "the copy made";
        ASSERT_TRUE(QTest::qWaitFor([] { return Answered(); }, 5000)) << "the program answered";
        const bool takes = PasteJudge::Takes(*report, QApplication::clipboard()->mimeData());
        EXPECT_EQ(Enabled(kv::cmd::kEditPaste), takes);
        EXPECT_EQ(Enabled(kv::cmd::kEditPasteSpecial), takes);
        // Its end seen before the next copy: else that copy's wait could take
        // this one's end for it.
        changed.clear();
        other.kill();
        other.waitForFinished();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !changed.isEmpty(); }, 5000)) << "the copy gone";
    }
}

TEST_F(ReportFlow, TheFontDialogKeepsWhatTheUserDidNotChange) {
    QTextCharFormat current;
    current.setFontFamilies({"宋体", "WenQuanYi Micro Hei Mono"});
    current.setFontPointSize(10.5);  // the reports' own size
    CFontColorDlg dlg(report.get(), current);
    dlg.SetColor(Qt::red);
    QTextCharFormat chosen = dlg.Format();
    EXPECT_DOUBLE_EQ(chosen.fontPointSize(), 10.5);
    EXPECT_EQ(chosen.fontFamilies().toStringList(), current.fontFamilies().toStringList())
        << "the fixed-pitch stand-in keeps the report's columns";
    EXPECT_EQ(chosen.foreground().color(), QColor(Qt::red));
}

TEST_F(ReportFlow, PastedRichTextFromAWordProcessorKeepsItsColours) {
    auto* data = new QMimeData;
    data->setData("text/rtf", "{\\rtf1{\\colortbl;\\red255\\green0\\blue0;}\\cf1 red\\cf0  plain}");
    data->setText("red plain");
    QApplication::clipboard()->setMimeData(data);
    report->setPlainText("");
    report->paste();
    EXPECT_EQ(report->toPlainText(), "red plain");
    QTextCursor at(report->document());
    at.setPosition(1);
    EXPECT_EQ(at.charFormat().foreground().color(), QColor(255, 0, 0));

    EXPECT_EQ(report->textCursor().position(), 9) << "the caret follows the pasted text";
    report->undo();
    EXPECT_EQ(report->toPlainText(), "") << "a paste is undone like any edit";

    report->PasteSpecial();  // the plain text only
    EXPECT_EQ(report->toPlainText(), "red plain");
}

// Rich text pasted from a web page comes in through Qt's HTML reader: its
// lists, rules and tables (widths from their contents, cell spacing, tables in
// tables, merged cells, a table's own background and alignment) are shown as a
// plain text view shows them, and so is the rest of the report with them.
TEST_F(ReportFlow, PastedWebTextIsShownAsATextViewShowsIt) {
    struct Case {
        const char* what;
        const char* html;
        bool report = false;  // laid out as reports are: any size at once
    };
    const Case cases[] = {
        {"paragraphs",
         "<h2>heading</h2><p style='margin-left:40px; text-indent:-20px'>two <b>bold</b> <a href='x'>link</a></p>"
         "<p style='-qt-block-indent:1; background-color:#ccffcc'>shaded <span style='color:#ff0000'>red</span></p>"
         "<p dir=rtl align=right>&#1513;&#1500;&#1493;&#1501; 12.5</p><p align=center>centred</p>",
         true},
        {"a list", "<ul><li>one</li><li>two</li></ul><p>after</p>"},
        {"a horizontal rule", "<p>above</p><hr><p>below</p>"},
        {"a table sized by its contents", "<p>a</p><table border=1><tr><td>M</td><td>12.50 kN.m</td></tr></table><p>b</p>"},
        {"a table with a background, centred",
         "<p>a</p><table border=1 bgcolor=#ffcc00 align=center><tr><td>c</td><td>d</td></tr></table><p>b</p>"},
        {"merged cells",
         "<table border=1><tr><td colspan=2>wide</td></tr><tr><td rowspan=2>tall<br>x<br>y</td><td>r1</td></tr>"
         "<tr><td>r2</td></tr></table>"},
        {"a table in a table",
         "<table border=1><tr><td>out<table border=1><tr><td>in</td><td>in 2</td></tr></table></td><td>o2</td></tr></table>"},
    };
    report->resize(520, 260);
    report->show();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTextEdit plain;
        plain.document()->setDefaultFont(report->document()->defaultFont());
        plain.resize(report->size());
        plain.show();
        for (QTextEdit* view : {static_cast<QTextEdit*>(report.get()), &plain}) {
            view->clear();
            auto* data = new QMimeData;
            data->setHtml(QString::fromUtf8(c.html));
            QApplication::clipboard()->setMimeData(data);
            view->paste();
            view->setTextCursor(QTextCursor(view->document()));
            view->setCursorWidth(0);  // the caret blinks in the view that has the focus
        }
        QApplication::processEvents();
        EXPECT_EQ(report->toPlainText(), plain.toPlainText());
        if (c.report) {
            EXPECT_NE(kv::report::ui::ReportLayoutOf(report->document()), nullptr);
        }
        EXPECT_DOUBLE_EQ(report->document()->documentLayout()->documentSize().height(),
                         plain.document()->documentLayout()->documentSize().height());
        const QImage shown = report->viewport()->grab().toImage(), expected = plain.viewport()->grab().toImage();
        EXPECT_TRUE(shown == expected);
        if (shown != expected && qEnvironmentVariableIsSet("KV_TEST_IMAGES")) {
            const QString stem = qEnvironmentVariable("KV_TEST_IMAGES") + "/" + QString(c.what).replace(' ', '_');
            shown.save(stem + "_view.png");
            expected.save(stem + "_qt.png");
        }
    }
}

// Reports themselves are laid out by the report layout, which shows any size
// at once: also one read after web text was pasted, or after the view was
// emptied of it.
TEST_F(ReportFlow, AReportReadAfterPastedWebTextIsLaidOutAsAReport) {
    const QByteArray png = Png(Qt::red, 4, 3);
    ASSERT_FALSE(png.isEmpty());
    // What reports hold: GBK text in sizes, colours, bold, scripts, indents and
    // spacing, centred lines, a picture, an indented table with borders, a
    // shaded cell and aligned text.
    const std::string borders = "\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrs\\brdrw10 \\clbrdrb\\brdrs\\brdrw10 "
                                "\\clbrdrr\\brdrs\\brdrw10 ";
    dir.Write("r.rtf",
              "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}"
              "{\\colortbl;\\red255\\green0\\blue0;\\red192\\green192\\blue192;}\\f0\\fs20 "
              "\\pard\\qc\\fs32\\b \\'bc\\'c6\\'cb\\'e3\\b0\\fs20\\par"
              "\\pard\\li400\\fi-200\\sb120\\sa120 M{\\sub x} = 12.5 {\\cf1 kN.m}{\\super 2}\\par"
              "{\\pict\\pngblip\\picwgoal120\\pichgoal90 " + png.toHex().toStdString() + "}\\par"
              "\\trowd\\trgaph55\\trleft600" + borders + "\\cellx2400" + borders + "\\clcbpat2\\cellx4000"
              "\\pard\\intbl\\ql a\\cell\\pard\\intbl\\qr b\\cell\\row\\pard last\\par}");
    dir.Write("r.txt", "first\r\nlast");
    // The same report as the report view saves it.
    ASSERT_TRUE(report->ReadFile(dir / "r.rtf"));
    ASSERT_EQ(report->document()->rootFrame()->childFrames().size(), 1);
    ASSERT_EQ(CountImages(report->document()), 1);
    ASSERT_TRUE(report->SaveAs(dir / "saved.rtf"));
    const std::function<void()> roads[] = {
        [&] { ASSERT_TRUE(report->ReadFile(dir / "r.rtf")); },
        [&] { ASSERT_TRUE(report->ReadFile(dir / "saved.rtf")); },
        [&] { ASSERT_TRUE(report->ReadFile(dir / "r.txt")); },
        [&] { ASSERT_TRUE(report->ReadTextReport(dir / "r.txt")); },
        [&] { report->ShowRtf("{\\rtf1 shown\\par}"); },
        [&] { report->ClearText(); },
    };
    for (std::size_t road = 0; road < std::size(roads); ++road) {
        SCOPED_TRACE(road);
        report->ClearText();
        auto* data = new QMimeData;
        data->setHtml("<ul><li>pasted</li></ul>");
        QApplication::clipboard()->setMimeData(data);
        report->paste();
        ASSERT_EQ(kv::report::ui::ReportLayoutOf(report->document()), nullptr) << "a list is left to the text view's layout";
        roads[road]();
        EXPECT_NE(kv::report::ui::ReportLayoutOf(report->document()), nullptr);
        EXPECT_FALSE(report->toPlainText().contains("pasted"));
    }
}

TEST_F(ReportFlow, CopiedTextGoesOutAsRtfWithItsPictures) {
    WriteSketch("a.DXF");
    std::FILE* f = open_file((dir / "r.RTF").c_str(), "wt");
    ASSERT_NE(f, nullptr);
    std::fprintf(f, "before\n");
    VanjoroScript(f, "InsertDxf=a.DXF");
    VanjoroScript_Text(f, "红字\n", 255, 1.0);
    ASSERT_EQ(commit_file(f), 0);
    ASSERT_TRUE(TextToRtf((dir / "r.RTF").c_str()));
    report->ReadFile(dir / "r.RTF");
    report->RunScripts();
    report->selectAll();
    report->copy();
    const QMimeData* data = QApplication::clipboard()->mimeData();
    ASSERT_TRUE(data->hasFormat("text/rtf")) << "a word processor takes the report with its pictures";
    QTextDocument pasted;
    ASSERT_TRUE(kv::report::ui::ReadRtf(data->data("text/rtf"), &pasted));
    EXPECT_EQ(CountImages(&pasted), 1);
    QTextCursor red = pasted.find("红字");
    ASSERT_FALSE(red.isNull());
    EXPECT_EQ(red.charFormat().foreground().color(), QColor(255, 0, 0));
}

TEST_F(ReportFlow, FindAndReplaceWorkOnTheReport) {
    report->setPlainText("地下室顶板\n顶板厚度 250\n");
    CFindReplaceDlg dlg(report.get(), true);
    dlg.SetFindText("顶板");
    ASSERT_TRUE(dlg.FindNext());
    EXPECT_EQ(report->textCursor().selectionStart(), 3);
    ASSERT_TRUE(dlg.FindNext());
    EXPECT_EQ(report->textCursor().selectionStart(), 6);
    ASSERT_TRUE(dlg.FindNext());  // round again from the start
    EXPECT_EQ(report->textCursor().selectionStart(), 3);
    dlg.findChild<QLineEdit*>("replace")->setText("底板");
    EXPECT_EQ(dlg.ReplaceAll(), 2);
    EXPECT_EQ(report->toPlainText(), "地下室底板\n底板厚度 250\n");
    dlg.SetFindText("墙");
    EXPECT_FALSE(dlg.FindNext());
}

// 全部替换 by nothing takes out what a find after each match taken out finds,
// as a text edit does: not a match that taking one out makes of the text on
// either side, and a whole word that taking one out leaves after another
// character is found as it now stands.
TEST_F(ReportFlow, ReplacingByNothingTakesOutWhatAFindAfterEachFinds) {
    const struct {
        const char* text;
        const char* find;
        bool wholeWords;
        const char* left;
        int count;
    } cases[] = {
        {"aabb", "ab", false, "ab", 1},
        {"yyyy yy", "yy", false, " ", 3},
        {"顶板顶顶板板", "顶板", false, "顶板", 2},
        {"-a-a", "-a", true, "", 2},
        {"-a-ab", "-a", true, "-ab", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        report->setPlainText(QString::fromUtf8(c.text));
        CFindReplaceDlg dlg(report.get(), true);
        dlg.SetFindText(QString::fromUtf8(c.find));
        for (QCheckBox* box : dlg.findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("全字匹配")) box->setChecked(c.wholeWords);
        dlg.findChild<QLineEdit*>("replace")->setText(QString());
        EXPECT_EQ(dlg.ReplaceAll(), c.count);
        EXPECT_EQ(report->toPlainText(), QString::fromUtf8(c.left));
    }
}

// A replace of every match in a report of thousands of lines is work
// that takes a moment: each edit goes on under the wait cursor, a replacement
// that empties lines (so splitting them first) as well as one that does not.
TEST_F(ReportFlow, ReplaceAllEditsUnderTheWaitCursor) {
    std::string lines;
    const int count = 20000;
    for (int k = 1; k <= count; ++k) lines += "第 " + std::to_string(k) + " 行 弯矩 12.5\n";
    dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
    for (const char* replacement : {"M", ""}) {
        SCOPED_TRACE(replacement);
        ASSERT_TRUE(report->ReadTextReport(dir / "large.RTF"));
        CFindReplaceDlg dlg(report.get(), true);
        dlg.SetFindText("弯矩");
        dlg.findChild<QLineEdit*>("replace")->setText(replacement);
        int edits = 0, waiting = 0;
        const auto seen = QObject::connect(report->document(), &QTextDocument::contentsChange, [&] {
            ++edits;
            if (const QCursor* shape = QApplication::overrideCursor(); shape && shape->shape() == Qt::WaitCursor) ++waiting;
        });
        EXPECT_EQ(dlg.ReplaceAll(), count);
        QObject::disconnect(seen);
        EXPECT_GT(edits, 0);
        EXPECT_EQ(waiting, edits);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
}

// A text report a run has just put in place is read, and put into a document,
// ahead on a thread of its own; the view then shows that document in place of
// its own. It goes on as one read when shown: unmodified with nothing to undo,
// a replace of all and a typed letter each one step to undo that marks the
// report modified, the book saved byte for byte, and the next report, read
// ahead again or not, shown in it. A report read ahead and let go of (another
// read, the view closed) leaves the file to be read as it stands.
TEST_F(ReportFlow, AReportFilledAheadGoesOnAsOneReadWhenShown) {
    using namespace kv::report::ui;
    const auto lines = [](const char* word, int count) {
        std::string text;
        for (int k = 1; k <= count; ++k) {
            if (k % 97 == 0) text += "\n";
            else if (k == 500) text += kv::report::ScriptBlock("InsertDxf=missing.dxf") + "\n";
            else text += std::string(word) + " " + std::to_string(k) + " 行 弯矩 " + std::to_string(k * 1.5) + "\n";
        }
        return text;
    };
    const std::string path = dir / "JZL.TXT";
    // As a run puts it in place.
    const auto place = [&](const std::string& utf8) {
        std::FILE* f = kv::platform::OpenFile(path, "wt");
        ASSERT_NE(f, nullptr);
        std::fwrite(utf8.data(), 1, utf8.size(), f);
        ASSERT_EQ(kv::platform::CommitFile(f), 0);
    };
    const std::string first = lines("第", 60000), second = lines("梁号", 30000), third = lines("节点", 2000);
    struct Seen {
        QString loaded, replaced, typed, undone, second, third;
        QByteArray book, saved;
        int count = 0;
    };
    const auto show = [&](bool ahead, Seen& seen) {
        report = std::make_unique<CBbView_KV>(doc.get());
        report->resize(600, 400);
        doc->SetModifiedFlag(false);
        QTextDocument* const own = report->document();
        if (ahead) ReadTextReportWhenPlaced(path);
        place(first);
        ASSERT_TRUE(report->ReadTextReport(path));
        StopTextReportReadAhead();
        QTextDocument* shown = report->document();
        EXPECT_EQ(shown != own, ahead) << "the document filled ahead in place of the view's own";
        EXPECT_FALSE(shown->isModified());
        EXPECT_FALSE(shown->isUndoAvailable());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_TRUE(KnownRawText(*shown) == shown->toRawText()) << "its text known, as loaded";
        EXPECT_EQ(shown->defaultFont(), PlainReportFont());
        EXPECT_NE(ReportLayoutOf(shown), nullptr);
        seen.loaded = shown->toRawText();
        seen.book = WriteRtf(*shown);

        CFindReplaceDlg dlg(report.get(), true);
        dlg.SetFindText("弯矩");
        dlg.findChild<QLineEdit*>("replace")->setText("M");
        seen.count = dlg.ReplaceAll();
        seen.replaced = shown->toRawText();
        EXPECT_TRUE(doc->IsModified()) << "the report document follows the view's";
        report->undo();
        EXPECT_TRUE(shown->toRawText() == seen.loaded);
        EXPECT_FALSE(shown->isModified());
        QTextCursor at(shown);
        at.setPosition(shown->findBlockByLineNumber(1000).position());
        report->setTextCursor(at);
        QTest::keyClicks(report.get(), "X");
        seen.typed = shown->toRawText();
        report->undo();
        seen.undone = shown->toRawText();
        EXPECT_FALSE(shown->isModified());
        EXPECT_FALSE(doc->IsModified());
        EXPECT_EQ(WriteRtf(*shown), seen.book);
        const std::string saved = dir / (ahead ? "ahead.rtf" : "read.rtf");
        ASSERT_TRUE(report->SaveAs(saved));
        QFile file(QString::fromStdString(saved));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        seen.saved = file.readAll();

        // The next report, read ahead again, then one read when shown.
        if (ahead) ReadTextReportWhenPlaced(path);
        place(second);
        ASSERT_TRUE(report->ReadTextReport(path));
        StopTextReportReadAhead();
        EXPECT_FALSE(report->document()->isUndoAvailable());
        seen.second = report->document()->toRawText();
        place(third);
        ASSERT_TRUE(report->ReadTextReport(path));
        seen.third = report->document()->toRawText();
        EXPECT_NE(ReportLayoutOf(report->document()), nullptr);
    };
    Seen read, ahead;
    show(false, read);
    show(true, ahead);
    ASSERT_GT(read.count, 50000);
    EXPECT_EQ(ahead.count, read.count);
    EXPECT_TRUE(ahead.loaded == read.loaded);
    EXPECT_TRUE(ahead.replaced == read.replaced);
    EXPECT_TRUE(ahead.typed == read.typed);
    EXPECT_TRUE(ahead.typed != read.loaded);
    EXPECT_TRUE(ahead.undone == read.loaded);
    EXPECT_TRUE(ahead.book == read.book);
    EXPECT_TRUE(ahead.saved == read.saved);
    EXPECT_TRUE(ahead.second == read.second);
    EXPECT_TRUE(ahead.third == read.third);

    // Read ahead and let go of before it is shown: with the watch stopped, and
    // with the view closed.
    for (const bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "the view closed" : "the watch stopped");
        ReadTextReportWhenPlaced(path);
        place(second);
        if (closed) report.reset();
        StopTextReportReadAhead();
        report = std::make_unique<CBbView_KV>(doc.get());
        place(third);
        ASSERT_TRUE(report->ReadTextReport(path));
        EXPECT_TRUE(report->document()->toRawText() == read.third);
    }
}

}  // namespace

namespace {

// Where 1-based line k of `text` starts.
int LineStart(const QString& text, int k) {
    int at = 0;
    for (int n = 1; n < k; ++n) at = static_cast<int>(text.indexOf(u'\n', at)) + 1;
    return at;
}

// A key pressed in a view, as the keyboard sends it.
void Press(QWidget& view, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&view, &press);
}

}  // namespace

// A text report shown straight from its lines is edited as the RTF book made of
// it would be: a line broken with Shift+Enter, a paragraph started with Enter,
// text typed on an empty line and two paragraphs pasted into a line save as the
// same edits in the book do.
TEST_F(ReportFlow, EditsInATextReportShownFromItsLinesSaveAsInItsBook) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    auto mime = std::make_unique<QMimeData>();
    mime->setData("text/rtf", "{\\rtf1\\ansi x\\par y\\par}");
    QApplication::clipboard()->setMimeData(mime.release());
    for (CBbView_KV* view : {report.get(), &book}) {
        QTextCursor at = view->textCursor();
        at.setPosition(40);
        view->setTextCursor(at);
        Press(*view, Qt::Key_Return, Qt::ShiftModifier);
        at.setPosition(300);
        view->setTextCursor(at);
        Press(*view, Qt::Key_Return);
        at.setPosition(static_cast<int>(view->toPlainText().indexOf("\n\n", 400)) + 1);
        view->setTextCursor(at);
        Press(*view, Qt::Key_A, Qt::NoModifier, "a");
        at.setPosition(1000);
        view->setTextCursor(at);
        view->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    }
    ASSERT_EQ(report->toPlainText(), book.toPlainText());
    ASSERT_TRUE(report->SaveAs(dir / "text.RTF"));
    ASSERT_TRUE(book.SaveAs(dir / "book.RTF"));
    EXPECT_EQ(dir.Read("text.RTF"), dir.Read("book.RTF"));
}

// Lines copied from a text report shown straight from its lines go out as the
// same RTF and text as from its book, wherever the copy starts and ends: inside
// a line, or at the start of a line (its paragraph's format then ends the copy).
TEST_F(ReportFlow, LinesCopiedFromATextReportAreTheBooksLines) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const struct {
        const char* what;
        int anchor, end;
    } cases[] = {
        {"inside a line, over two blocks of lines", 30, 1200},
        {"at the start of a line of text", 30, line(100)},
        {"at the start of a block's first line", 30, line(66)},
        {"at the start of an empty line", 30, line(91)},
        {"at the start of the line after an empty one", 30, line(92)},
        {"whole lines", line(3), line(5)},
        {"whole lines, drawn from their end", line(5), line(3)},
        {"whole lines to the start of an empty line", line(3), line(7)},
        {"whole lines to the start of a block", line(10), line(66)},
        {"from inside a line to the start of one", 40, line(9)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<QByteArray> rtf, html;
        std::vector<QString> text;
        for (CBbView_KV* view : {report.get(), &book}) {
            QTextCursor at = view->textCursor();
            at.setPosition(c.anchor);
            at.setPosition(c.end, QTextCursor::KeepAnchor);
            view->setTextCursor(at);
            view->copy();
            rtf.push_back(QApplication::clipboard()->mimeData()->data("text/rtf"));
            html.push_back(QApplication::clipboard()->mimeData()->data("text/html"));
            text.push_back(QApplication::clipboard()->mimeData()->text());
        }
        EXPECT_EQ(rtf[0].toStdString(), rtf[1].toStdString());
        EXPECT_EQ(html[0].toStdString(), html[1].toStdString());
        EXPECT_EQ(text[0], text[1]);
    }
}

namespace {

void Select(QTextEdit& view, int anchor, int position) {
    QTextCursor at = view.textCursor();
    at.setPosition(anchor);
    at.setPosition(position, QTextCursor::KeepAnchor);
    view.setTextCursor(at);
}

// 字体与颜色设置 on the view's selection: `points`, bold and `colour` chosen, 确定.
// The format the dialog opened on.
QTextCharFormat SetFontAndColour(CBbView_KV& view, double points, QColor colour) {
    QTextCharFormat opened;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CFontColorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = dialog->Format();
        dialog->findChild<QDoubleSpinBox*>()->setValue(points);
        for (QCheckBox* box : dialog->findChildren<QCheckBox*>())
            if (box->text() == QStringLiteral("粗体")) box->setChecked(true);
        dialog->SetColor(colour);
        dialog->accept();
    });
    view.OnCmdMsg(kv::cmd::kFontColor, nullptr);
    return opened;
}

// 字体与颜色设置 on the view's selection, left with 取消. The format the dialog opened on.
QTextCharFormat CancelFontAndColour(CBbView_KV& view) {
    QTextCharFormat opened;
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<CFontColorDlg*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        opened = dialog->Format();
        dialog->reject();
    });
    view.OnCmdMsg(kv::cmd::kFontColor, nullptr);
    return opened;
}

}  // namespace

// 字体与颜色设置 on a text report shown straight from its lines does what it
// does on its book, whatever the selection: the dialog opens on the same
// format, and the text, its fonts and colours are the book's as saved, shown
// and copied, after an undo and after an edit that splits the lines.
TEST_F(ReportFlow, FontAndColourOnATextReportAreAsOnItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    // Where 1-based line k starts; after the first, lines go 64 to a block in the report.
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const int end = static_cast<int>(plain.size());
    struct Case {
        const char* what;
        int anchor, position;  // -1, -1: 全选
    };
    const Case cases[] = {
        {"全选", -1, -1},
        {"from inside the first line", 3, line(40)},
        {"over two blocks of lines", 30, 1200},
        {"the same, drawn from its end", 1200, 30},
        {"from a block's first line to the end", line(66), end},
        {"from the end of a block's last line", line(66) - 1, line(131)},
        {"from an empty line to an empty line", line(7), line(70)},
        {"from a line to the start of a block", line(10), line(130)},
        {"from an empty line to the end", line(147), end},
        {"inside a line", 40, 45},
        {"the caret alone, then typed at", 500, 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::vector<QTextCharFormat> opened;
        auto saved = [this](CBbView_KV& view) { return SavedRtf(view); };
        for (CBbView_KV* view : {&lines, &book}) {
            if (c.anchor < 0) view->OnCmdMsg(kv::cmd::kEditSelectAll, nullptr);
            else Select(*view, c.anchor, c.position);
            opened.push_back(SetFontAndColour(*view, 14, Qt::blue));
            if (c.anchor == c.position) Press(*view, Qt::Key_X, Qt::NoModifier, "x");
        }
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_TRUE(opened[0] == opened[1]) << "the dialog opens on the same format";
        ASSERT_EQ(lines.toPlainText(), book.toPlainText());
        const std::string inBook = saved(book);
        EXPECT_NE(inBook.find("\\red0\\green0\\blue255"), std::string::npos) << "blue taken";
        EXPECT_EQ(saved(lines), inBook);

        std::vector<QImage> shown;
        std::vector<QByteArray> rtf;
        std::vector<QString> text;
        for (CBbView_KV* view : {&lines, &book}) {
            view->resize(700, 3200);
            view->setCursorWidth(0);
            view->setTextCursor(QTextCursor(view->document()));
            shown.push_back(view->viewport()->grab().toImage());
            view->OnCmdMsg(kv::cmd::kEditSelectAll, nullptr);
            view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
            rtf.push_back(QApplication::clipboard()->mimeData()->data("text/rtf"));
            text.push_back(QApplication::clipboard()->mimeData()->text());
        }
        EXPECT_TRUE(shown[0] == shown[1]) << "shown alike";
        EXPECT_EQ(rtf[0].toStdString(), rtf[1].toStdString()) << "copied alike";
        EXPECT_EQ(text[0], text[1]);

        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        EXPECT_EQ(saved(lines), saved(book)) << "after an undo";
        for (CBbView_KV* view : {&lines, &book}) {
            QTextCursor at(view->document());
            at.setPosition(300);
            view->setTextCursor(at);
            Press(*view, Qt::Key_Return);
            Press(*view, Qt::Key_Y, Qt::NoModifier, "y");
        }
        EXPECT_EQ(lines.toPlainText(), book.toPlainText());
        EXPECT_EQ(saved(lines), saved(book)) << "after an edit";
    }
}

// Fonts and colours set in turn on a text report shown from its lines are
// taken back in turn by undo, as in its book; a format the dialog is left on
// with 取消 changes nothing.
TEST_F(ReportFlow, FontsSetInTurnOnATextReportAreUndoneInTurn) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    auto saved = [this](CBbView_KV& view) { return SavedRtf(view); };
    const std::string loaded = saved(book);
    ASSERT_EQ(saved(*report), loaded);
    const int nearEnd = static_cast<int>(report->toPlainText().size()) - 60;
    std::vector<std::string> after;
    for (CBbView_KV* view : {report.get(), &book}) {
        SCOPED_TRACE(view == &book ? "the book" : "the lines");
        Select(*view, 1200, 30);
        CancelFontAndColour(*view);
        EXPECT_EQ(saved(*view), loaded) << "取消";
        SetFontAndColour(*view, 14, Qt::blue);
        Select(*view, 500, nearEnd);  // into the last block of lines
        SetFontAndColour(*view, 9, Qt::red);
        after.push_back(saved(*view));
        view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        after.push_back(saved(*view));
        view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        EXPECT_EQ(saved(*view), loaded) << "both undone";
    }
    ASSERT_EQ(after.size(), 4u);
    EXPECT_EQ(after[0], after[2]);
    EXPECT_EQ(after[1], after[3]) << "the later undone";
    EXPECT_NE(after[1], loaded);
}

// The keys of undo and redo take a font on a text report's selection back and
// put it again, as the menu's 恢复 and as in the book.
TEST_F(ReportFlow, TheUndoKeysTakeBackAFontOnATextReport) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    auto saved = [this](CBbView_KV& view) { return SavedRtf(view); };
    const std::string loaded = saved(book);
    for (CBbView_KV* view : {report.get(), &book}) {
        SCOPED_TRACE(view == &book ? "the book" : "the lines");
        Select(*view, 30, 1200);
        SetFontAndColour(*view, 14, Qt::blue);
        const std::string formatted = saved(*view);
        ASSERT_NE(formatted, loaded);
        // Each key the platform gives to redo, after the first it gives to undo.
        auto press = [&](const QKeySequence& keys) {
            const QKeyCombination key = keys[0];
            Press(*view, key.key(), key.keyboardModifiers());
        };
        const QList<QKeySequence> undo = QKeySequence::keyBindings(QKeySequence::Undo);
        const QList<QKeySequence> redo = QKeySequence::keyBindings(QKeySequence::Redo);
        ASSERT_FALSE(undo.isEmpty());
        ASSERT_FALSE(redo.isEmpty());
        for (const QKeySequence& keys : redo) {
            SCOPED_TRACE(keys.toString().toStdString());
            press(undo[0]);
            EXPECT_EQ(saved(*view), loaded) << "undone";
            press(keys);
            EXPECT_EQ(saved(*view), formatted) << "done again";
        }
    }
}

// Undo and redo of 字体与颜色设置 leave the caret of a text report shown from
// its lines where they leave it on its book, and there where a plain text edit
// leaves it on the book's text: whatever the selection, and also for a format
// set after another.
TEST_F(ReportFlow, UndoingAFontLeavesTheCaretWhereATextEditLeavesIt) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const int end = static_cast<int>(plain.size());
    struct Case {
        const char* what;
        int anchor, position;  // -1, -1: 全选
        bool afterAnother;     // a format on lines 100 to 102 first
    };
    const Case cases[] = {
        {"over two blocks of lines", 30, 1200, false},
        {"the same, drawn from its end", 1200, 30, false},
        {"inside a line", 40, 45, false},
        {"from an empty line to an empty line", line(7), line(70), false},
        {"from a block's first line to the end", line(66), end, false},
        {"from the end of a line's text", line(3) - 1, line(40), false},
        {"全选", -1, -1, false},
        {"over two blocks of lines, after another format", 30, 1200, true},
        {"inside a line, after another format", 40, 45, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        QTextEdit edit;  // the book's text in a plain text edit
        ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(dir.Read("book.RTF")), edit.document()));
        QTextCharFormat blue;
        blue.setForeground(Qt::blue);
        blue.setFontPointSize(14);
        blue.setFontWeight(QFont::Bold);
        auto select = [&](QTextEdit& view) {
            if (c.anchor < 0) view.selectAll();
            else Select(view, c.anchor, c.position);
        };
        if (c.afterAnother) {
            for (CBbView_KV* view : {&lines, &book}) {
                Select(*view, line(100), line(102));
                SetFontAndColour(*view, 9, Qt::red);
            }
            Select(edit, line(100), line(102));
            QTextCharFormat red = blue;
            red.setForeground(Qt::red);
            red.setFontPointSize(9);
            edit.mergeCurrentCharFormat(red);
        }
        for (CBbView_KV* view : {&lines, &book}) {
            select(*view);
            SetFontAndColour(*view, 14, Qt::blue);
        }
        select(edit);
        edit.mergeCurrentCharFormat(blue);
        ASSERT_EQ(HeldRtf(lines), HeldRtf(book));
        for (const bool undo : {true, false}) {
            SCOPED_TRACE(undo ? "undone" : "redone");
            for (QTextEdit* view : {static_cast<QTextEdit*>(&lines), static_cast<QTextEdit*>(&book), &edit})
                undo ? view->undo() : view->redo();
            EXPECT_EQ(book.textCursor().position(), edit.textCursor().position()) << "the book as a text edit";
            EXPECT_EQ(lines.textCursor().position(), book.textCursor().position()) << "the lines as the book";
            EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor());
            EXPECT_EQ(HeldRtf(lines), HeldRtf(book));
        }
        if (!c.afterAnother) continue;
        // The format before undone too.
        for (int undone = 0; undone < 2; ++undone) {
            for (QTextEdit* view : {static_cast<QTextEdit*>(&lines), static_cast<QTextEdit*>(&book), &edit}) view->undo();
            EXPECT_EQ(book.textCursor().position(), edit.textCursor().position()) << "the book as a text edit";
            EXPECT_EQ(lines.textCursor().position(), book.textCursor().position()) << "the lines as the book";
            EXPECT_TRUE(HeldRtf(lines) == HeldRtf(book)) << "the lines hold what the book holds";
        }
    }
}

// 替换 and 全部替换 on a text report shown from its lines do what they do on
// its book when a line end is in what is found or in what replaces it: a find
// text taken from a selection over a line's end is the book's (a text edit
// finds nothing over a paragraph's end, and replaces the selection it was
// taken from), a line broken with Shift+Enter is found over its break, and a
// replacement holding a line end breaks the line as in the book. Text, fonts,
// what undo and redo give back and the modified flag are the book's.
TEST_F(ReportFlow, ReplacingOverALineEndIsAsInTheBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const QString ls(QChar::LineSeparator), ps(QChar::ParagraphSeparator);
    struct Case {
        const char* what;
        int anchor, position;  // the selection the dialog opens on
        QString find;          // none: the selection's text
        QString replacement;
        bool all;              // 全部替换, else 替换 on the selection, then the next found
        int brokenAt = -1;     // Shift+Enter there first
    };
    const Case cases[] = {
        {"全部替换 of a selection over a line's end", line(138) + 9, line(139) + 2, {}, "x", true},
        {"替换 of a selection over a line's end", line(138) + 9, line(139) + 2, {}, "x", false},
        {"替换 of a selection over two blocks of lines", line(120) + 9, line(135) + 2, {}, "x", false},
        {"全部替换 over a line broken with Shift+Enter", 0, 0, "矩" + ls + " 12", "矩 12", true, line(100) + 10},
        {"替换 over a line broken with Shift+Enter", line(100) + 9, line(100) + 14, {}, "y", false, line(100) + 10},
        {"全部替换 by a paragraph end", 0, 0, "弯矩", "弯\n矩", true},
        {"全部替换 by a paragraph end in its own character", 0, 0, "12.5", "12" + ps + ".5", true},
        {"全部替换 by a line separator", 0, 0, "弯矩", "弯" + ls + "矩", true},
        {"全部替换 by Windows line ends", 0, 0, "行 ", "行\r\n\r\n", true},
        {"替换 by a paragraph end", line(100) + 8, line(100) + 10, {}, "弯\n矩", false},
        {"替换 by a paragraph end at a block's first line", line(66), line(66) + 1, {}, "\n第", false},
        {"全部替换 of a line's whole text by nothing", 0, 0, "第 100 行 弯矩 12.5", "", true},
        {"替换 of a line's whole text by nothing", line(101), line(102) - 1, {}, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::vector<int> counts;
        std::vector<QString> found;
        std::string before;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, 20, 40);
            SetFontAndColour(*view, 14, Qt::blue);  // fonts to keep
            if (c.brokenAt >= 0) {
                Select(*view, c.brokenAt, c.brokenAt);
                Press(*view, Qt::Key_Return, Qt::ShiftModifier);
            }
            before = HeldRtf(*view);
            Select(*view, c.anchor, c.position);
            view->OnCmdMsg(kv::cmd::kEditReplace, nullptr);
            auto* dlg = view->findChild<CFindReplaceDlg*>();
            ASSERT_NE(dlg, nullptr);
            if (!c.find.isEmpty()) dlg->SetFindText(c.find);
            found.push_back(dlg->FindText());
            dlg->findChild<QLineEdit*>("replace")->setText(c.replacement);
            if (c.all) {
                counts.push_back(dlg->ReplaceAll());
            } else {
                dlg->ReplaceCurrent();
                counts.push_back(view->textCursor().selectionStart());
            }
            dlg->close();
        }
        EXPECT_EQ(found[0], found[1]) << "the same find text";
        EXPECT_EQ(counts[0], counts[1]) << "as many replaced, or the same found next";
        if (lines.toPlainText() != book.toPlainText()) {
            ADD_FAILURE() << "the lines' text is not the book's";
            continue;
        }
        const std::string replaced = HeldRtf(book);
        EXPECT_TRUE(HeldRtf(lines) == replaced) << "replaced alike";
        if (!c.all && c.find.isEmpty()) {
            EXPECT_NE(replaced, before) << "the selection replaced, as a text edit replaces it";
        }
        if (c.all && c.find.isEmpty()) {
            EXPECT_EQ(counts[1], 0) << "a text edit finds nothing over a paragraph's end";
        }
        if (replaced != before) ExpectUndoneAndRedoneAlike(lines, book, before, replaced);
    }
}

// 全部替换 by nothing on a text report shown from its lines does what it does on
// its book: where the matches take a line's whole text (one match, or several
// one after another) the line is left empty as its paragraph is there, and
// where they take part of it, or run over a line broken inside a paragraph,
// or over text in fonts of its own, the rest stays as in the book. Text,
// fonts, what undo and redo give back and the modified flag are the book's.
TEST_F(ReportFlow, ReplacingByNothingIsAsInTheBook) {
    std::string text;
    const char* const kinds[] = {"ab", "abab", "xab", "abx", "", "ab ab", "ab", "yyyy"};
    for (int k = 0; k < 150; ++k) text += std::string(kinds[k % 8]) + "\n";
    dir.Write("text.RTF", text);
    dir.Write("book.RTF", text);
    ASSERT_TRUE(TextToRtf((dir / "book.RTF").c_str()));
    const int line2 = 3, line3 = 8;  // where lines 2 ("abab") and 3 ("xab") start
    const QString ls(QChar::LineSeparator);
    struct Case {
        const char* what;
        QString find;
        int brokenAt = -1;   // Shift+Enter there first
        bool fonts = true;   // fonts set first (else the replace is the report's first edit)
    };
    const Case cases[] = {
        {"matches that take whole lines, alone or together, and parts of others", "ab"},
        {"the same as the report's first edit", "ab", -1, false},
        {"the same, found whatever its case", "AB"},
        {"a match over a line broken inside its paragraph, taking all of it", "ab" + ls + "ab", line2 + 2},
        {"a match over a line broken inside its paragraph, taking part of it", "b" + ls + "a", line2 + 2},
        {"a match of the first line's whole text", "ab\u2029abab"},  // finds nothing over a paragraph's end
        {"matches that take lines' whole text only together", "yy"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBbDoc_KV linesDoc, bookDoc;
        CBbView_KV lines(&linesDoc), book(&bookDoc);
        ASSERT_TRUE(lines.ReadTextReport(dir / "text.RTF"));
        ASSERT_TRUE(book.ReadFile(dir / "book.RTF"));
        std::vector<int> counts;
        std::string before;
        for (CBbView_KV* view : {&lines, &book}) {
            // Fonts over matches and parts of them: from inside line 2 into
            // line 3, and over a block's end.
            if (c.fonts) {
                Select(*view, line2 + 1, line3 + 2);
                SetFontAndColour(*view, 14, Qt::blue);
                Select(*view, 190, 210);
                SetFontAndColour(*view, 9, Qt::red);
            }
            if (c.brokenAt >= 0) {
                Select(*view, c.brokenAt, c.brokenAt);
                Press(*view, Qt::Key_Return, Qt::ShiftModifier);
            }
            before = HeldRtf(*view);
            view->OnCmdMsg(kv::cmd::kEditReplace, nullptr);
            auto* dlg = view->findChild<CFindReplaceDlg*>();
            ASSERT_NE(dlg, nullptr);
            dlg->SetFindText(c.find);
            dlg->findChild<QLineEdit*>("replace")->setText(QString());
            counts.push_back(dlg->ReplaceAll());
            dlg->close();
        }
        EXPECT_EQ(counts[0], counts[1]) << "as many replaced";
        if (lines.toPlainText() != book.toPlainText()) {
            ADD_FAILURE() << "the lines' text is not the book's";
            continue;
        }
        const std::string replaced = HeldRtf(book);
        EXPECT_TRUE(HeldRtf(lines) == replaced) << "replaced alike";
        if (counts[1] == 0) continue;
        ExpectUndoneAndRedoneAlike(lines, book, before, replaced);
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        SCOPED_TRACE("undone again");
        ExpectAlike(lines, book, before);
    }
}

// 全部替换 by nothing that empties lines here and there in a block of lines of
// a text report shown from its lines leaves the lines around them as their
// paragraphs are in the book, for what comes after: a line next to an emptied
// one, alone between it and the block's end or another emptied line, and an
// empty line there, are then edited (their text deleted, a letter typed) as in
// the book. Text, fonts, undo, redo and the modified flag are the book's, also
// where a font over whole blocks of lines came first and is undone last.
TEST_F(ReportFlow, LinesAroundLinesEmptiedByAReplaceAreEditedAsInTheBook) {
    struct Case {
        const char* what;
        std::vector<int> emptied, empty;  // 0-based lines: the first alone, then 64 to a block
        int edited;                       // then its text deleted, or typed on when empty
        bool fontFirst = false;           // a font over the whole report first
    };
    const Case cases[] = {
        {"a line after a line of text", {2}, {}, 1},
        {"a line after an empty line", {2}, {1}, 1},
        {"a line before the block's last line", {63}, {}, 64},
        {"a line before an empty last line", {63}, {64}, 64},
        {"the block's first and last lines", {1, 64}, {}, 2},
        {"lines one after another after an empty line", {11, 12}, {10}, 10},
        {"every other line", {20, 22, 24}, {}, 21},
        {"every other line, empty lines between", {20, 22, 24}, {21, 23}, 23},
        {"the last block's lines", {66, 68}, {67}, 69},
        {"the block's first and last lines after a font", {1, 64}, {}, 2, true},
        {"every other line, empty lines between, after a font", {20, 22, 24}, {21, 23}, 23, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string text;
        for (int k = 0; k < 70; ++k) {
            const bool emptied = std::find(c.emptied.begin(), c.emptied.end(), k) != c.emptied.end();
            const bool empty = std::find(c.empty.begin(), c.empty.end(), k) != c.empty.end();
            text += (emptied ? std::string("zz") : empty ? std::string() : "第 " + std::to_string(k) + " 行") + "\n";
        }
        dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(text));
        dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(text));
        ASSERT_TRUE(TextToRtf((dir / "book.RTF").c_str()));
        CBbDoc_KV linesDoc, bookDoc;
        CBbView_KV lines(&linesDoc), book(&bookDoc);
        ASSERT_TRUE(lines.ReadTextReport(dir / "text.RTF"));
        ASSERT_TRUE(book.ReadFile(dir / "book.RTF"));
        const std::string shown = HeldRtf(book);
        if (c.fontFirst) {
            for (CBbView_KV* view : {&lines, &book}) {
                Select(*view, 0, static_cast<int>(book.toPlainText().size()));
                SetFontAndColour(*view, 14, Qt::blue);
                Select(*view, 0, 0);
            }
        }
        const std::string loaded = HeldRtf(book);
        for (CBbView_KV* view : {&lines, &book}) {
            view->OnCmdMsg(kv::cmd::kEditReplace, nullptr);
            auto* dlg = view->findChild<CFindReplaceDlg*>();
            ASSERT_NE(dlg, nullptr);
            dlg->SetFindText("zz");
            dlg->findChild<QLineEdit*>("replace")->setText(QString());
            EXPECT_EQ(dlg->ReplaceAll(), static_cast<int>(c.emptied.size()));
            dlg->close();
        }
        const std::string replaced = HeldRtf(book);
        ASSERT_NE(replaced, loaded);
        ExpectUndoneAndRedoneAlike(lines, book, loaded, replaced);
        const QString plain = book.toPlainText();
        const int from = LineStart(plain, c.edited + 1);
        const qsizetype end = plain.indexOf(u'\n', from);
        const int to = static_cast<int>(end < 0 ? plain.size() : end);
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, from, to);
            if (from == to) Press(*view, Qt::Key_X, Qt::NoModifier, "x");
            else Press(*view, Qt::Key_Delete);
        }
        const std::string edited = HeldRtf(book);
        ASSERT_NE(edited, replaced);
        ExpectUndoneAndRedoneAlike(lines, book, replaced, edited);
        if (!c.fontFirst) continue;
        // Back over the edit and the replace to the font, then before it.
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        {
            SCOPED_TRACE("the font alone");
            ExpectAlike(lines, book, loaded);
        }
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        SCOPED_TRACE("as shown");
        ExpectAlike(lines, book, shown);
    }
}

namespace {

// A drag of the view's selection dropped at character `to` of the view, with
// `action`, as the mouse gives it: the data the view offers for its
// selection, entered, moved over and dropped on the view's text.
void DropSelection(CBbView_KV& view, int to, Qt::DropAction action, const QMimeData* data = nullptr) {
    std::unique_ptr<QMimeData> own;
    if (!data) {
        own = OfferedSelection(view);
        data = own.get();
    }
    QTextCursor at(view.document());
    at.setPosition(to);
    view.ensureCursorVisible();
    QRect caret = view.cursorRect(at);
    if (!view.viewport()->rect().contains(caret.center())) {
        // Dragged near the edge, the view scrolls to where it goes.
        view.verticalScrollBar()->setValue(view.verticalScrollBar()->value() + caret.top() - 20);
        caret = view.cursorRect(at);
    }
    const QPointF point = QPointF(caret.left(), caret.center().y());
    const Qt::KeyboardModifiers keys = action == Qt::CopyAction ? Qt::ControlModifier : Qt::NoModifier;
    QDragEnterEvent enter(point.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QApplication::sendEvent(view.viewport(), &enter);
    QDragMoveEvent move(point.toPoint(), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QApplication::sendEvent(view.viewport(), &move);
    QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    drop.setDropAction(action);
    QApplication::sendEvent(view.viewport(), &drop);
}

}  // namespace

// A selection dragged inside the report view and dropped moves there (or, with
// Ctrl, is copied there) as in a text edit, in one step undo takes back and
// redo gives again; the report counts as changed. On a text report shown from
// its lines the text, fonts and caret are those of its book at every step:
// dropped into another line's middle, onto itself, at the very end, from one
// block of lines into another.
TEST_F(ReportFlow, ASelectionDraggedInsideTheViewMovesOrIsCopiedAsInATextEdit) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const int end = static_cast<int>(plain.size());
    struct Case {
        const char* what;
        int anchor, position, to;
        Qt::DropAction action;
        bool formatFirst = true;  // else dropped in the report as shown
    };
    const Qt::DropAction move = Qt::MoveAction, copy = Qt::CopyAction;
    const Case cases[] = {
        {"moved into another line's middle", line(100) + 2, line(102) + 4, line(110) + 6, move},
        {"moved up into another line's middle", line(110) + 2, line(112) + 4, line(100) + 6, move},
        {"moved up into another block of lines", line(140) + 1, line(141) + 5, line(61) + 3, move},
        {"copied into another line's middle", line(100) + 2, line(102) + 4, line(110) + 6, copy},
        {"moved onto itself", line(100) + 2, line(102) + 4, line(101) + 3, move},
        {"copied onto itself", line(100) + 2, line(102) + 4, line(101) + 3, copy},
        {"moved to the very end", line(100) + 2, line(102) + 4, end, move},
        {"copied to the very end", line(100) + 2, line(102) + 4, end, copy},
        {"whole lines moved to a line's start in another block of lines", line(60), line(63), line(140), move},
        {"moved from inside the format into a block of lines", 25, 45, line(120) + 3, move},
        {"moved in a report just shown", line(100) + 2, line(102) + 4, line(110) + 6, move, false},
        {"copied in a report just shown", line(100) + 2, line(102) + 4, line(110) + 6, copy, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::string before;
        for (CBbView_KV* view : {&lines, &book}) {
            view->resize(600, 400);
            view->show();
            if (c.formatFirst) {
                Select(*view, 20, 40);
                SetFontAndColour(*view, 14, Qt::blue);  // fonts to carry along
            }
            before = HeldRtf(*view);
            Select(*view, c.anchor, c.position);
            DropSelection(*view, c.to, c.action);
        }
        // As a text edit drops it: the part taken out (moved) and put in where
        // it is dropped, the caret after it.
        const int start = std::min(c.anchor, c.position), length = std::abs(c.position - c.anchor);
        QString expected = plain;
        int at = c.to;
        if (c.action == move) {
            expected.remove(start, length);
            at = c.to < start ? c.to : c.to < start + length ? start : c.to - length;
        }
        expected.insert(at, plain.mid(start, length));
        EXPECT_EQ(book.toPlainText(), expected) << "the book as a text edit";
        EXPECT_EQ(book.textCursor().position(), at + length);
        EXPECT_FALSE(book.textCursor().hasSelection());
        EXPECT_TRUE(book.document()->isModified());
        if (lines.toPlainText() != book.toPlainText()) {
            ADD_FAILURE() << "the lines' text is not the book's";
            continue;
        }
        const std::string dropped = HeldRtf(book);
        EXPECT_TRUE(HeldRtf(lines) == dropped) << "dropped alike";
        auto alike = [&](const char* step, const std::string& held) {
            SCOPED_TRACE(step);
            ExpectAlike(lines, book, held);
        };
        alike("dropped", dropped);
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        alike("undone in one step", before);
        EXPECT_EQ(book.document()->isModified(), c.formatFirst);
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        alike("redone", dropped);
    }
}

// A drop takes out and puts in what may be megabytes of the report (as a cut
// and a paste do): its edits go on under the wait cursor, whether the view's
// own selection moves or is copied, or text comes from elsewhere.
TEST_F(ReportFlow, ADropEditsUnderTheWaitCursor) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    QMimeData elsewhere;
    elsewhere.setText("外来文字\n第二行");
    const struct {
        const char* name;
        Qt::DropAction action;
        const QMimeData* data;
    } cases[] = {{"own selection moved", Qt::MoveAction, nullptr},
                 {"own selection copied", Qt::CopyAction, nullptr},
                 {"text from another program", Qt::CopyAction, &elsewhere}};
    for (CBbView_KV* view : {report.get(), &book}) {
        view->resize(600, 400);
        view->show();
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(view == &book ? "book: " : "lines: ") + c.name);
            Select(*view, 30, 80);
            int edits = 0, waiting = 0;
            const auto seen = QObject::connect(view->document(), &QTextDocument::contentsChange, [&] {
                ++edits;
                if (const QCursor* shape = QApplication::overrideCursor(); shape && shape->shape() == Qt::WaitCursor) ++waiting;
            });
            DropSelection(*view, 400, c.action, c.data);
            QObject::disconnect(seen);
            EXPECT_GT(edits, 0);
            EXPECT_EQ(waiting, edits);
            EXPECT_EQ(QApplication::overrideCursor(), nullptr);
        }
    }
}

// Text dragged from another program goes in where it is dropped, in the forms
// the program offers (plain text alone, or with HTML and RTF as a word
// processor offers them): one step undo takes back, the report counts as
// changed, and a text report's lines stand as its book at every step.
TEST_F(ReportFlow, TextDroppedFromAnotherProgramGoesInAsInTheBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    const int to = LineStart(plain, 40) + 3;
    const QString text = QStringLiteral("外来 dropped");
    const QByteArray rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;}}\\f0\\fs20 "
                           "\\'cd\\'e2\\'c0\\'b4 {\\b dropped}}";
    const struct {
        const char* what;
        bool html, rtf;
    } cases[] = {{"plain text", false, false}, {"HTML and plain text", true, false}, {"RTF, HTML and plain text", true, true}};
    for (const auto& c : cases) {
        for (const Qt::DropAction action : {Qt::CopyAction, Qt::MoveAction}) {
            SCOPED_TRACE(std::string(c.what) + (action == Qt::MoveAction ? ", moved" : ", copied"));
            QMimeData data;
            data.setText(text);
            if (c.html) data.setHtml(QStringLiteral("<p>外来 <b>dropped</b></p>"));
            if (c.rtf) data.setData("text/rtf", rtf);
            const std::unique_ptr<LinesAndBook> anew = ShownAnew();
            ASSERT_NE(anew, nullptr);
            CBbView_KV &lines = anew->lines, &book = anew->book;
            std::string before;
            for (CBbView_KV* view : {&lines, &book}) {
                view->resize(600, 400);
                view->show();
                before = HeldRtf(*view);
                Select(*view, 5, 5);
                DropSelection(*view, to, action, &data);
            }
            QString expected = plain;
            expected.insert(to, text);
            EXPECT_EQ(book.toPlainText(), expected);
            EXPECT_EQ(book.textCursor().position(), to + text.size());
            EXPECT_TRUE(book.document()->isModified());
            const std::string dropped = HeldRtf(book);
            ExpectAlike(lines, book, dropped);
            for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
            EXPECT_EQ(book.toPlainText(), plain) << "undone in one step";
            ExpectAlike(lines, book, before);
            EXPECT_FALSE(book.document()->isModified());
        }
    }
}

// A selection dragged out of the report with the mouse and dropped on another
// program: the program reads what it was given after the drag has ended (as
// programs under X11 do), the selection as it was dragged, in every form
// offered. What leaves the report is a copy, with Ctrl or without, though the
// program takes it as moved: the report stays as it was, unchanged, with
// nothing to undo (so that no save is asked for it), on a text report's lines
// as on its book.
// Drags are only real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, ASelectionDraggedToAnotherProgramArrivesThere) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    // Another program's window: takes the drop as it is proposed and reads it
    // only later.
    struct Elsewhere : QWidget {
        QPointer<const QMimeData> dropped;
        Elsewhere() { setAcceptDrops(true); }
        void dragEnterEvent(QDragEnterEvent* event) override { event->acceptProposedAction(); }
        void dragMoveEvent(QDragMoveEvent* event) override { event->acceptProposedAction(); }
        void dropEvent(QDropEvent* event) override {
            dropped = event->mimeData();
            event->acceptProposedAction();
        }
    };
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    const int from = LineStart(plain, 3) + 2, to = LineStart(plain, 5) + 4;
    const QString selected = plain.mid(from, to - from);
    for (const Qt::KeyboardModifiers keys : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ControlModifier)}) {
        const bool moved = keys == Qt::NoModifier;
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::string before;
        for (CBbView_KV* view : {&lines, &book}) {
            SCOPED_TRACE(std::string(view == &book ? "book, " : "lines, ") + (moved ? "moved" : "copied"));
            view->resize(600, 400);
            view->move(0, 0);
            view->show();
            Elsewhere other;
            other.resize(300, 300);
            other.move(700, 0);
            other.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(view));
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
            before = HeldRtf(*view);
            Select(*view, from, to);
            QTextCursor middle(view->document());
            middle.setPosition(from + 3);
            const QPoint grab = view->cursorRect(middle).center();
            QTest::mousePress(view->viewport(), Qt::LeftButton, keys, grab);
            // The drag goes on in an event loop of its own until the button
            // is let go over the other window.
            QTimer::singleShot(0, [&] {
                QTest::mouseMove(&other, QPoint(150, 150));
                QTimer::singleShot(0, [&] { QTest::mouseRelease(&other, Qt::LeftButton, keys, QPoint(150, 150)); });
            });
            const QPoint away = grab + QPoint(3 * QApplication::startDragDistance(), 0);
            QMouseEvent drag(QEvent::MouseMove, away, view->viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, keys);
            QApplication::sendEvent(view->viewport(), &drag);
            ASSERT_FALSE(other.dropped.isNull()) << "dropped on the other window";
            for (const char* form : {"text/plain", "text/html", "text/rtf"}) {
                SCOPED_TRACE(form);
                ASSERT_TRUE(other.dropped->hasFormat(form));
                EXPECT_FALSE(other.dropped->data(form).isEmpty());
            }
            EXPECT_EQ(other.dropped->text(), selected);
            QTextDocument read;
            ASSERT_TRUE(kv::report::ui::ReadRtf(other.dropped->data("text/rtf"), &read));
            EXPECT_EQ(read.toPlainText(), selected);
            EXPECT_EQ(view->toPlainText(), plain);
            EXPECT_TRUE(HeldRtf(*view) == before) << "the report as it was";
            EXPECT_FALSE(view->document()->isModified());
            EXPECT_FALSE(view->GetDocument()->IsModified()) << "no save asked for";
            EXPECT_FALSE(view->document()->isUndoAvailable());
        }
        ExpectAlike(lines, book, before);
    }
}

// Files dropped onto the report view do nothing, whatever text comes with them.
TEST_F(ReportFlow, AFileDroppedOnTheViewDoesNothing) {
    report->resize(600, 400);
    report->show();
    const std::string before = HeldRtf(*report);
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(QString::fromStdString(dir / "text.RTF"))});
    files.setText(QString::fromStdString(dir / "text.RTF"));
    Select(*report, 0, 0);
    DropSelection(*report, 0, Qt::CopyAction, &files);
    EXPECT_EQ(HeldRtf(*report), before);
    EXPECT_FALSE(report->document()->isModified());
    EXPECT_FALSE(report->document()->isUndoAvailable());
}

// Commands that make some or all of a text report's lines paragraphs
// (字体与颜色设置 on a selection or at the caret, 查找替换) leave the text on
// the screen where it is, as in the book, and the selection as it was:
// wherever it ends (at the end of a line inside a block of lines or of a
// block's last line), out of sight.
TEST_F(ReportFlow, CommandsThatSplitTheLinesLeaveTheTextWhereItIsShown) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto lineEnd = [&](int k) { return LineStart(plain, k + 1) - 1; };  // where 1-based line k ends
    const auto font = [](CBbView_KV& view) { SetFontAndColour(view, 14, Qt::blue); };
    const auto replace = [](CBbView_KV& view) { view.OnCmdMsg(kv::cmd::kEditReplace, nullptr); };
    struct Case {
        const char* what;
        int anchor, position;
        bool seenFromTheEnd;  // else from the top
        std::function<void(CBbView_KV&)> command;
    };
    const Case cases[] = {
        {"a font to the end of a line", 20, lineEnd(139), false, font},
        {"a font from the end of a line", lineEnd(139), 20, false, font},
        {"a font to the end of a block's last line", 20, lineEnd(129), false, font},
        {"a font from the end of a line near the top", lineEnd(3), lineEnd(139), true, font},
        {"a font at the caret", 20, 20, true, font},
        {"查找替换", 20, 20, true, replace},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        for (CBbView_KV* view : {&lines, &book}) {
            SCOPED_TRACE(view == &book ? "the book" : "the lines");
            view->resize(600, 300);
            view->show();
            Select(*view, c.anchor, c.position);
            QScrollBar* bar = view->verticalScrollBar();
            bar->setValue(c.seenFromTheEnd ? bar->maximum() : 0);
            for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();  // shown as the user sees it
            bar->setValue(c.seenFromTheEnd ? bar->maximum() : 0);
            const int before = bar->value();
            ASSERT_GT(bar->maximum(), 1000);
            c.command(*view);
            // The book's caret line taller by the font moves it by a pixel or two.
            EXPECT_LE(std::abs(bar->value() - before), 10) << "from " << before << " to " << bar->value();
            EXPECT_EQ(view->textCursor().anchor(), c.anchor);
            EXPECT_EQ(view->textCursor().position(), c.position);
        }
    }
}

// Edits after 字体与颜色设置 on a text report shown from its lines are undone
// and redone in turn as in its book: an undo takes back the edit, the next one
// the format, and redo gives both back; the text, its fonts and colours and
// whether the report counts as changed are the book's at every step, and the
// first edit has made the lines the book's paragraphs.
TEST_F(ReportFlow, EditsAfterAFontOnATextReportAreUndoneInTurnAsInItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    // Where 1-based line k starts; after the first, lines go 64 to a block in the report.
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    auto caret = [](int at) { return [at](CBbView_KV& view) { Select(view, at, at); }; };
    auto type = [](const QString& keys) {
        return [keys](CBbView_KV& view) {
            for (const QChar c : keys) Press(view, Qt::Key_X, Qt::NoModifier, c);
        };
    };
    auto key = [](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        return [k, modifiers](CBbView_KV& view) { Press(view, k, modifiers); };
    };
    auto command = [](int id) { return [id](CBbView_KV& view) { view.OnCmdMsg(id, nullptr); }; };
    // 替换 of 行 by 列: the next one found, or 全部替换.
    auto replace = [](bool all) {
        return [all](CBbView_KV& view) {
            view.OnCmdMsg(kv::cmd::kEditReplace, nullptr);
            auto* dlg = view.findChild<CFindReplaceDlg*>();
            ASSERT_NE(dlg, nullptr);
            dlg->SetFindText(QStringLiteral("行"));
            dlg->findChild<QLineEdit*>("replace")->setText(QStringLiteral("列"));
            if (all) {
                EXPECT_GT(dlg->ReplaceAll(), 100);
            } else {
                EXPECT_TRUE(dlg->FindNext());
                EXPECT_TRUE(dlg->ReplaceCurrent());
            }
            dlg->close();
        };
    };
    struct Case {
        const char* what;
        std::function<void(CBbView_KV&)> place, edit;
        bool saveFirst = false;  // the formatted report saved before the edit
    };
    const Case cases[] = {
        {"typed inside the format", caret(500), type("xy")},
        {"typed in a block of lines the format left alone", caret(line(140) + 3), type("z")},
        {"typed after the format was saved", caret(line(140) + 3), type("z"), true},
        {"Enter at a line's end", caret(line(100) - 1), key(Qt::Key_Return)},
        {"Shift+Enter inside a line", caret(line(100) + 2), key(Qt::Key_Return, Qt::ShiftModifier)},
        {"Backspace at a line's start", caret(line(100)), key(Qt::Key_Backspace)},
        {"Delete at the end of a block's last line", caret(line(130) - 1), key(Qt::Key_Delete)},
        {"Delete at an empty line", caret(line(91)), key(Qt::Key_Delete)},
        {"a selection over two blocks typed over", [&](CBbView_KV& v) { Select(v, line(70) + 2, line(140) + 4); },
         type("w")},
        {"a selection reaching into the format deleted", [&](CBbView_KV& v) { Select(v, 1100, line(100)); },
         key(Qt::Key_Delete)},
        {"rich text pasted", caret(line(110) + 1), command(kv::cmd::kEditPaste)},
        {"cut", [&](CBbView_KV& v) { Select(v, line(120), line(135) + 2); }, command(kv::cmd::kEditCut)},
        {"删除选择的文字", [&](CBbView_KV& v) { Select(v, line(80) + 1, line(81) + 1); }, command(kv::cmd::kEditClear)},
        {"an input method's text",
         caret(line(75) + 2),
         [](CBbView_KV& view) {
             QInputMethodEvent input;
             input.setCommitString(QStringLiteral("弯矩"));
             QApplication::sendEvent(&view, &input);
         }},
        {"Backspace at a block's first line", caret(line(66)), key(Qt::Key_Backspace)},
        {"Enter at a block's first line", caret(line(194)), key(Qt::Key_Return)},
        {"Delete at the end of a block's last line past the format", caret(line(258) - 1), key(Qt::Key_Delete)},
        {"plain text pasted",
         caret(line(110) + 1),
         [](CBbView_KV& view) {
             QApplication::clipboard()->setText(QStringLiteral("甲\n乙"));
             view.OnCmdMsg(kv::cmd::kEditPaste, nullptr);
         }},
        {"rich text pasted as text (特别粘贴)",
         caret(line(60) + 1),
         [](CBbView_KV& view) {
             auto both = std::make_unique<QMimeData>();
             both->setData("text/rtf", "{\\rtf1\\ansi x\\par y\\par}");
             both->setText("x\ny\n");
             QApplication::clipboard()->setMimeData(both.release());
             view.OnCmdMsg(kv::cmd::kEditPasteSpecial, nullptr);
         }},
        {"an input method's text composed, then taken",
         caret(line(75) + 2),
         [](CBbView_KV& view) {
             QInputMethodEvent composing(QStringLiteral("wan"), {});
             QApplication::sendEvent(&view, &composing);
             QInputMethodEvent taken;
             taken.setCommitString(QStringLiteral("弯"));
             QApplication::sendEvent(&view, &taken);
             for (QTextBlock b = view.document()->begin(); b.isValid(); b = b.next())
                 EXPECT_TRUE(!b.layout() || b.layout()->preeditAreaText().isEmpty()) << "nothing composed left shown";
         }},
        {"one 行 replaced", caret(line(70)), replace(false)},
        {"typed on a line gone to with 跳到指定行",
         caret(0),
         [](CBbView_KV& view) {
             QTimer::singleShot(0, [] {
                 auto* dialog = qobject_cast<CDlgGotoLine*>(QApplication::activeModalWidget());
                 ASSERT_NE(dialog, nullptr);
                 dialog->Edit()->setText("140");
                 dialog->findChild<QPushButton*>("1")->click();
             });
             view.OnCmdMsg(32804, nullptr);
             Press(view, Qt::Key_X, Qt::NoModifier, "q");
         }},
        {"every 行 replaced", caret(0), replace(true)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto rich = std::make_unique<QMimeData>();
        rich->setData("text/rtf", "{\\rtf1\\ansi x\\par y\\par}");
        QApplication::clipboard()->setMimeData(rich.release());
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        auto saved = [this](CBbView_KV& view) { return SavedRtf(view); };
        auto holds = [this](CBbView_KV& view) { return HeldRtf(view); };
        const std::string loaded = holds(book);
        std::vector<std::string> formatted, edited;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, 30, 1200);  // over two blocks of lines
            SetFontAndColour(*view, 14, Qt::blue);
            if (c.saveFirst) saved(*view);
            formatted.push_back(holds(*view));
            c.place(*view);
            c.edit(*view);
            edited.push_back(holds(*view));
        }
        ASSERT_EQ(lines.toPlainText(), book.toPlainText());
        EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor()) << "the caret where the edit leaves it";
        EXPECT_EQ(lines.textCursor().position(), book.textCursor().position());
        std::vector<QByteArray> copied;
        std::vector<QString> copiedText;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, 20, line(200));
            view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
            copied.push_back(QApplication::clipboard()->mimeData()->data("text/rtf"));
            copiedText.push_back(QApplication::clipboard()->mimeData()->text());
        }
        EXPECT_TRUE(copied[0] == copied[1]) << "copied alike";

        EXPECT_EQ(copiedText[0], copiedText[1]);
        EXPECT_TRUE(formatted[0] == formatted[1]) << "formatted alike";
        EXPECT_TRUE(edited[1] != formatted[1]) << "the edit changed the book";
        EXPECT_TRUE(edited[0] == edited[1]) << "edited alike";
        auto paragraphs = [](CBbView_KV& view) {
            QTextCursor all(view.document());
            all.select(QTextCursor::Document);
            return kv::report::ui::SelectedTextAsInBook(all);
        };
        EXPECT_EQ(paragraphs(lines), paragraphs(book)) << "the lines end where the book's paragraphs end";
        // Each step: both views hold the same, can undo and redo alike and
        // count as changed alike.
        auto alike = [&](const char* step, const std::string& expected) {
            SCOPED_TRACE(step);
            EXPECT_TRUE(holds(lines) == expected) << "the lines hold what they should";
            EXPECT_TRUE(holds(book) == expected) << "the book holds what it should";
            EXPECT_EQ(lines.toPlainText(), book.toPlainText());
            EXPECT_EQ(lines.document()->isUndoAvailable(), book.document()->isUndoAvailable());
            EXPECT_EQ(lines.document()->isRedoAvailable(), book.document()->isRedoAvailable());
            EXPECT_EQ(lines.document()->isModified(), book.document()->isModified());
            EXPECT_EQ(lines.textCursor().position(), book.textCursor().position()) << "the caret where the step leaves it";
            EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor());
        };
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        alike("the edit undone", formatted[1]);
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        alike("the format undone too", loaded);
        EXPECT_FALSE(lines.document()->isUndoAvailable());
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        alike("the format redone", formatted[1]);
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        alike("the edit redone", edited[1]);
        EXPECT_TRUE(saved(lines) == saved(book)) << "saved alike";
    }
}

// Two edits of a text report shown from its lines, the second reaching lines
// the first left as they were, are undone and redone one step at a time as in
// its book, whatever the first: a key that makes a step of its own (typed
// text, Delete, Backspace, which the text view does not put in an edit block),
// typed text the next key runs on, or a format. Each undo and each redo leaves
// the text, its fonts, the caret, what can be undone and redone and whether
// the report counts as changed as the book's, also with the report saved
// between the two.
TEST_F(ReportFlow, TwoEditsOfATextReportAreUndoneAndRedoneStepByStepAsInItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    // Lines go 64 to a block after the first: 100 is in the third block, 160
    // in the fourth, 194 starts the fifth and 200 is in it.
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    using Step = std::function<void(CBbView_KV&)>;
    auto typed = [](int at, const QString& keys) -> Step {
        return [at, keys](CBbView_KV& view) {
            Select(view, at, at);
            for (const QChar c : keys) Press(view, Qt::Key_X, Qt::NoModifier, c);
        };
    };
    auto key = [](int at, int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) -> Step {
        return [at, k, modifiers](CBbView_KV& view) {
            Select(view, at, at);
            Press(view, k, modifiers);
        };
    };
    auto font = [](int anchor, int position) -> Step {
        return [anchor, position](CBbView_KV& view) {
            Select(view, anchor, position);
            SetFontAndColour(view, 14, Qt::blue);
        };
    };
    auto pasted = [](int at) -> Step {
        return [at](CBbView_KV& view) {
            Select(view, at, at);
            view.OnCmdMsg(kv::cmd::kEditPaste, nullptr);
        };
    };
    const struct {
        const char* what;
        Step first, second;
        bool savedBetween = false;
    } cases[] = {
        {"typed, then typed in another block", typed(line(100) + 2, "ab"), typed(line(200) + 3, "cd")},
        {"typed, then Enter at a block's first line", typed(line(100) + 2, "ab"), key(line(194), Qt::Key_Return)},
        {"Delete, then typed in another block", key(line(100) + 2, Qt::Key_Delete), typed(line(200) + 3, "cd")},
        {"Backspace, then rich text pasted in another block", key(line(100) + 2, Qt::Key_Backspace),
         pasted(line(160) + 1)},
        {"Delete, then a format over another block", key(line(100) + 2, Qt::Key_Delete), font(line(150), line(170))},
        {"typed, then Shift+Enter in another block", typed(line(100) + 2, "a"),
         key(line(200) + 2, Qt::Key_Return, Qt::ShiftModifier)},
        {"a format, then typed in another block", font(30, 1200), typed(line(200) + 3, "cd")},
        {"a format, then Backspace at a block's first line", font(30, 1200), key(line(194), Qt::Key_Backspace)},
        {"typed, saved, then typed in another block", typed(line(100) + 2, "ab"), typed(line(200) + 3, "cd"), true},
        {"a format, saved, then Enter at a block's first line", font(30, 1200), key(line(194), Qt::Key_Return), true},
        {"a format over whole blocks, then Enter inside one", font(30, line(260)), key(line(100) - 1, Qt::Key_Return)},
        {"a format over whole blocks, then typed inside one", font(30, line(260)), typed(line(160) + 3, "cd")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto rich = std::make_unique<QMimeData>();
        rich->setData("text/rtf", "{\\rtf1\\ansi x\\par y\\par}");
        QApplication::clipboard()->setMimeData(rich.release());
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        const std::string loaded = HeldRtf(book);
        for (CBbView_KV* view : {&lines, &book}) {
            c.first(*view);
            if (c.savedBetween) SavedRtf(*view);
        }
        const std::string first = HeldRtf(book);
        {
            SCOPED_TRACE("the first edit");
            ExpectAlike(lines, book, first);
        }
        for (CBbView_KV* view : {&lines, &book}) c.second(*view);
        const std::string second = HeldRtf(book);
        ASSERT_NE(second, first);
        {
            SCOPED_TRACE("the second edit");
            ExpectAlike(lines, book, second);
        }
        const struct {
            const char* step;
            bool undo;
            const std::string& held;
        } steps[] = {
            {"the second undone", true, first}, {"the first undone", true, loaded},
            {"the first redone", false, first}, {"the second redone", false, second},
            {"the second undone again", true, first},
        };
        for (const auto& step : steps) {
            SCOPED_TRACE(step.step);
            for (CBbView_KV* view : {&lines, &book}) {
                if (step.undo) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
                else view->redo();
            }
            ExpectAlike(lines, book, step.held);
        }
    }
}

// 字体与颜色设置 on the whole of a text report shown from its lines, after an
// earlier format was undone and redone over a 全部替换 undone, is undone as in
// its book: the text, its fonts, the caret and the steps left are the book's.
TEST_F(ReportFlow, AFormatOnTheWholeAfterAFormatRedoneOverAReplaceIsUndoneAsInItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    const std::unique_ptr<LinesAndBook> anew = ShownAnew();
    ASSERT_NE(anew, nullptr);
    CBbView_KV &lines = anew->lines, &book = anew->book;
    auto formatAll = [](CBbView_KV& view, QColor colour) {
        view.selectAll();
        SetFontAndColour(view, 9, colour);
    };
    auto replaceAll = [](CBbView_KV& view) {
        CFindReplaceDlg dlg(&view, true);
        dlg.SetFindText("弯矩");
        dlg.findChild<QLineEdit*>("replace")->setText("M");
        EXPECT_GT(dlg.ReplaceAll(), 0);
    };
    for (CBbView_KV* view : {&lines, &book}) {
        formatAll(*view, Qt::red);
        replaceAll(*view);
        view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        view->redo();
    }
    const std::string formatted = HeldRtf(book);
    {
        SCOPED_TRACE("the first format redone");
        ExpectAlike(lines, book, formatted);
    }
    for (CBbView_KV* view : {&lines, &book}) formatAll(*view, Qt::blue);
    {
        SCOPED_TRACE("the second format");
        ExpectAlike(lines, book, HeldRtf(book));
    }
    for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
    SCOPED_TRACE("the second format undone");
    ExpectAlike(lines, book, formatted);
    EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor());
}

// 字体与颜色设置 on lines of a text report shown from its lines, after a
// 全部替换 was undone, is undone as in its book, wherever the selection starts:
// at a block of lines' first line (whose paragraph the split gives the line's
// format), at a line inside one, or inside a line.
TEST_F(ReportFlow, AFormatAfterAnUndoneReplaceIsUndoneAsInItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    // Lines go 64 to a block after the first: 2 and 66 start blocks.
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const struct {
        const char* what;
        int anchor, position;
    } cases[] = {
        {"from a block's first line", line(2), line(30)},
        {"from a later block's first line", line(66), line(70)},
        {"from inside a block's first line", line(66) + 2, line(70)},
        {"from a line inside a block", line(3), line(30)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        for (CBbView_KV* view : {&lines, &book}) {
            CFindReplaceDlg dlg(view, true);
            dlg.SetFindText("弯矩");
            dlg.findChild<QLineEdit*>("replace")->setText("M");
            EXPECT_GT(dlg.ReplaceAll(), 0);
            view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        }
        const std::string loaded = HeldRtf(book);
        {
            SCOPED_TRACE("the replace undone");
            ExpectAlike(lines, book, loaded);
        }
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, c.anchor, c.position);
            SetFontAndColour(*view, 11, Qt::blue);
        }
        {
            SCOPED_TRACE("the format");
            ExpectAlike(lines, book, HeldRtf(book));
        }
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        SCOPED_TRACE("the format undone");
        ExpectAlike(lines, book, loaded);
        EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor());
    }
}

// After 字体与颜色设置 on a text report shown from its lines is undone, a key
// does to the report what it does to its book: one that edits nothing (an
// unbound Ctrl+letter, a function key, a dead key, Escape...) leaves the format
// to be redone, one that types, deletes or sets the direction edits the line's
// paragraph alone. The text, fonts and colours, what can be undone and redone
// and what a redo gives back are the book's.
TEST_F(ReportFlow, AKeyAfterAFontIsUndoneOnATextReportDoesWhatItDoesOnItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    const int inALine = LineStart(plain, 100) + 2;  // inside a block of lines
    const int onAnEmptyLine = LineStart(plain, 98);  // text typed there takes the empty paragraph's format
    const int atTheEnd = static_cast<int>(plain.size());
    const int atALinesEnd = LineStart(plain, 101) - 1;
    struct Case {
        const char* what;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;           // as the keyboard gives it
        std::optional<bool> edits;  // as a text view does; none: by the platform's bindings
        int caret;
    };
    const Qt::KeyboardModifiers none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier,
                                alt = Qt::AltModifier;
    const Case cases[] = {
        {"Ctrl+J", Qt::Key_J, ctrl, "\n", false, inALine},
        // Under X11 Ctrl+K deletes to the line's end and Ctrl+U is the key of
        // a whole line; elsewhere they are bound to nothing.
        {"Ctrl+K", Qt::Key_K, ctrl, QString(QChar(0x0b)), std::nullopt, inALine},
        {"Ctrl+K at a line's end", Qt::Key_K, ctrl, QString(QChar(0x0b)), std::nullopt, atALinesEnd},
        {"Ctrl+U", Qt::Key_U, ctrl, QString(QChar(0x15)), std::nullopt, inALine},
        {"Ctrl+Shift+J", Qt::Key_J, ctrl | shift, "\n", false, inALine},
        {"Ctrl+letter giving its letter", Qt::Key_J, ctrl, "j", false, inALine},
        {"Ctrl+Return", Qt::Key_Return, ctrl, "\r", false, inALine},
        {"F5", Qt::Key_F5, none, {}, false, inALine},
        {"a dead key", Qt::Key_Dead_Acute, none, {}, false, inALine},
        {"Escape", Qt::Key_Escape, none, QString(QChar(0x1b)), false, inALine},
        {"Insert", Qt::Key_Insert, none, {}, false, inALine},
        {"the menu key", Qt::Key_Menu, none, {}, false, inALine},
        {"Ctrl alone", Qt::Key_Control, ctrl, {}, false, inALine},
        {"Delete at the end", Qt::Key_Delete, none, QString(QChar(0x7f)), false, atTheEnd},
        {"Backspace at the start", Qt::Key_Backspace, none, "\b", false, 0},
        {"a letter", Qt::Key_X, none, "x", true, onAnEmptyLine},
        {"Alt+letter giving no text", Qt::Key_J, alt, {}, false, inALine},
        {"Alt+letter giving its letter", Qt::Key_J, alt, "j", true, onAnEmptyLine},
        {"a letter with AltGr", Qt::Key_Q, ctrl | alt, "@", true, onAnEmptyLine},
        {"Tab", Qt::Key_Tab, none, "\t", true, onAnEmptyLine},
        {"a zero-width joiner", Qt::Key_unknown, ctrl | shift, QString(QChar(0x200d)), true, onAnEmptyLine},
        {"Enter", Qt::Key_Return, none, "\r", true, inALine},
        {"Shift+Enter", Qt::Key_Return, shift, "\r", true, inALine},
        {"Backspace", Qt::Key_Backspace, none, "\b", true, inALine},
        {"Delete", Qt::Key_Delete, none, QString(QChar(0x7f)), true, inALine},
        {"right to left", Qt::Key_Direction_R, none, {}, true, inALine},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        auto holds = [this](CBbView_KV& view) { return HeldRtf(view); };
        std::string formatted;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, 30, 1200);  // over two blocks of lines
            SetFontAndColour(*view, 14, Qt::blue);
            formatted = holds(*view);
            view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
            ASSERT_TRUE(view->document()->isRedoAvailable());
            Select(*view, c.caret, c.caret);
            Press(*view, c.key, c.modifiers, c.text);
        }
        const std::string edited = holds(book);
        // With everything undone, an edit is what there is to undo.
        if (c.edits) {
            EXPECT_EQ(book.document()->isUndoAvailable(), *c.edits) << "the book edited";
        }
        EXPECT_EQ(lines.toPlainText(), book.toPlainText());
        EXPECT_TRUE(holds(lines) == edited) << "the lines hold what the book holds";
        EXPECT_EQ(lines.document()->isUndoAvailable(), book.document()->isUndoAvailable());
        EXPECT_EQ(lines.document()->isRedoAvailable(), book.document()->isRedoAvailable());
        EXPECT_EQ(lines.document()->isModified(), book.document()->isModified());
        // A direction set on the line's paragraph alone, as in the book.
        for (const int at : {c.caret, LineStart(plain, 99)}) {
            EXPECT_EQ(lines.document()->findBlock(at).blockFormat().layoutDirection(),
                      book.document()->findBlock(at).blockFormat().layoutDirection());
        }
        if (!book.document()->isRedoAvailable()) continue;
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        EXPECT_TRUE(holds(book) == formatted) << "the book's format redone";
        EXPECT_TRUE(holds(lines) == formatted) << "the format redone on the lines";
    }
}

// After 字体与颜色设置 on a text report shown from its lines is undone, what
// starts an edit and ends without one leaves the report as it was, and redo
// gives the format back, as in its book: an input method's text composed and
// then dropped, a paste of what the report cannot take (a picture alone) and
// 特别粘贴 of empty text.
TEST_F(ReportFlow, WhatEditsNothingAfterAFontIsUndoneKeepsItsRedo) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    struct Case {
        const char* what;
        std::function<void(CBbView_KV&)> road;
    };
    const Case cases[] = {
        {"an input method's text composed, then dropped",
         [](CBbView_KV& view) {
             QInputMethodEvent composing(QStringLiteral("wan"), {});
             QApplication::sendEvent(&view, &composing);
             QInputMethodEvent dropped;
             QApplication::sendEvent(&view, &dropped);
         }},
        {"a picture alone pasted",
         [](CBbView_KV& view) {
             QImage picture(8, 8, QImage::Format_RGB32);
             picture.fill(Qt::red);
             QApplication::clipboard()->setImage(picture);
             Press(view, Qt::Key_V, Qt::ControlModifier);
         }},
        {"empty text pasted as text (特别粘贴)",
         [](CBbView_KV& view) {
             QApplication::clipboard()->setText(QString());
             view.OnCmdMsg(kv::cmd::kEditPasteSpecial, nullptr);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::vector<std::string> formatted;
        for (CBbView_KV* view : {&lines, &book}) {
            SCOPED_TRACE(view == &book ? "the book" : "the lines");
            Select(*view, 30, 1200);
            SetFontAndColour(*view, 14, Qt::blue);
            formatted.push_back(SavedRtf(*view));
            view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
            Select(*view, 500, 500);
            c.road(*view);
            EXPECT_TRUE(view->document()->isRedoAvailable());
            view->redo();
            EXPECT_TRUE(SavedRtf(*view) == formatted.back()) << "the format given back";
        }
        EXPECT_TRUE(formatted[0] == formatted[1]);
    }
}

// 字体与颜色设置 on the caret alone after a format was undone, left with 取消
// or 确定, changes no text of a text report: the redo steps stay, as in its
// book, and give the format back; the dialog opens on the book's format also
// where the caret stands at the start of a line inside a block of lines.
TEST_F(ReportFlow, AFormatLeftWithCancelAfterAnUndoKeepsTheRedoSteps) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    for (const bool accept : {false, true})
    for (const int caret : {LineStart(plain, 100) + 2, LineStart(plain, 100), LineStart(plain, 98)}) {
        SCOPED_TRACE(std::to_string(caret) + (accept ? " 确定" : " 取消"));
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        std::string formatted;
        std::vector<QTextCharFormat> opened;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, 30, 1200);
            SetFontAndColour(*view, 14, Qt::blue);
            formatted = HeldRtf(*view);
            view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
            Select(*view, caret, caret);
            opened.push_back(accept ? SetFontAndColour(*view, 9, Qt::red) : CancelFontAndColour(*view));
        }
        ASSERT_EQ(opened.size(), 2u);
        EXPECT_TRUE(opened[0] == opened[1]) << "the dialog opens on the book's format";
        EXPECT_TRUE(book.document()->isRedoAvailable());
        EXPECT_TRUE(lines.document()->isRedoAvailable()) << "the redo steps left";
        EXPECT_EQ(HeldRtf(lines), HeldRtf(book));
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        EXPECT_TRUE(HeldRtf(book) == formatted);
        EXPECT_TRUE(HeldRtf(lines) == formatted) << "the format redone on the lines";
    }
}

// A format 字体与颜色设置 gives the caret alone of a text report shown from its
// lines waits for what is typed next as in its book: a key that puts the caret
// where it already is (no room to move) drops it, as a click on its own place
// does; a key that neither moves nor edits and the dialog opened again keep it.
TEST_F(ReportFlow, AFormatOnTheCaretWaitsForWhatIsTypedAsInTheBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    const int inALine = LineStart(plain, 100) + 2, lineStart = LineStart(plain, 100);
    const int lineEnd = LineStart(plain, 101) - 1;
    const struct {
        const char* what;
        int caret;
        std::function<void(CBbView_KV&)> between;
    } cases[] = {
        {"a click on the caret's place", inALine,
         [](CBbView_KV& view) { QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.cursorRect().center()); }},
        {"Home at a line's start", lineStart, [](CBbView_KV& view) { Press(view, Qt::Key_Home); }},
        {"End at a line's end", lineEnd, [](CBbView_KV& view) { Press(view, Qt::Key_End); }},
        {"Left at the start", 0, [](CBbView_KV& view) { Press(view, Qt::Key_Left); }},
        {"Up on the first line", 3, [](CBbView_KV& view) { Press(view, Qt::Key_Up); }},
        {"Shift alone", inALine, [](CBbView_KV& view) { Press(view, Qt::Key_Shift, Qt::ShiftModifier); }},
        {"取消 of the dialog opened again", inALine, [](CBbView_KV& view) { CancelFontAndColour(view); }},
        {"确定 of another size and colour", lineStart, [](CBbView_KV& view) { SetFontAndColour(view, 20, Qt::green); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        for (CBbView_KV* view : {&lines, &book}) {
            view->resize(600, 400);
            view->show();
            Select(*view, c.caret, c.caret);
            view->ensureCursorVisible();
            SetFontAndColour(*view, 14, Qt::blue);
            c.between(*view);
            Press(*view, Qt::Key_X, Qt::NoModifier, "x");
            Press(*view, Qt::Key_Y, Qt::NoModifier, "y");
        }
        ASSERT_EQ(lines.toPlainText(), book.toPlainText());
        EXPECT_TRUE(HeldRtf(lines) == HeldRtf(book)) << "the lines typed in the book's format";
    }
}

// The selection offered to other programs (each selection, under X11) is made
// into text only when one asks: offering a select-all of a text report shown
// from its lines leaves its blocks as they are; the text and the RTF, when
// asked, are those its book's copy gives; asked after the view is gone, it
// gives nothing.
TEST_F(ReportFlow, TheOfferedSelectionIsMadeWhenAskedAndIsTheBooksCopy) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    book.selectAll();
    book.OnCmdMsg(kv::cmd::kEditCopy, nullptr);
    const QByteArray bookRtf = QApplication::clipboard()->mimeData()->data("text/rtf");
    const QString bookText = QApplication::clipboard()->mimeData()->text();
    ASSERT_FALSE(bookRtf.isEmpty());

    const int blocks = report->document()->blockCount();
    ASSERT_LT(blocks, book.document()->blockCount()) << "the report is shown from its lines";
    report->selectAll();
    std::unique_ptr<QMimeData> offered = OfferedSelection(*report);
    EXPECT_TRUE(offered->hasText());
    EXPECT_TRUE(offered->hasFormat("text/rtf"));
    EXPECT_EQ(report->document()->blockCount(), blocks) << "nothing made before it is asked";
    EXPECT_EQ(offered->text(), bookText);
    EXPECT_EQ(report->document()->blockCount(), blocks) << "the plain text is read as it stands";
    EXPECT_EQ(offered->data("text/rtf").toStdString(), bookRtf.toStdString());
    EXPECT_TRUE(offered->html().contains(QStringLiteral("第 149 行")));

    auto gone = std::make_unique<CBbView_KV>(&bookDoc);
    gone->setPlainText("弯矩 12.5");
    gone->OnCmdMsg(kv::cmd::kEditSelectAll, nullptr);
    std::unique_ptr<QMimeData> orphan = OfferedSelection(*gone);
    gone.reset();
    EXPECT_TRUE(orphan->text().isEmpty());
    EXPECT_TRUE(orphan->data("text/rtf").isEmpty());
}

// The selection offered to other programs stands for the text selected: once
// that text is typed over, edited before or replaced by another report, the
// offer gives nothing rather than whatever text stands at its places now; a
// change of formats alone leaves it the selected text.
TEST_F(ReportFlow, TheOfferedSelectionNeverGivesTextThatWasNotSelected) {
    struct Case {
        const char* what;
        std::function<void(CBbView_KV&)> change;
        bool stillSelected;
    };
    const Case cases[] = {
        {"another report shown", [](CBbView_KV& v) { v.ShowRtf("{\\rtf1\\ansi another report, longer than the first one\\par}"); },
         false},
        {"the selection typed over", [](CBbView_KV& v) { QTest::keyClicks(&v, "x"); }, false},
        {"the selection replaced by as many characters",
         [](CBbView_KV& v) { v.textCursor().insertText(QString(v.textCursor().selectedText().size(), u'x')); }, false},
        {"text put in before it",
         [](CBbView_KV& v) {
             QTextCursor at(v.document());
             at.insertText("new ");
         },
         false},
        {"text after it replaced by as many characters",
         [](CBbView_KV& v) {
             QTextCursor at(v.document());
             at.setPosition(14);
             at.setPosition(16, QTextCursor::KeepAnchor);
             at.insertText(".M");
         },
         true},
        {"its colour changed",
         [](CBbView_KV& v) {
             QTextCharFormat red;
             red.setForeground(Qt::red);
             v.mergeCurrentCharFormat(red);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBbDoc_KV doc;
        CBbView_KV view(&doc);
        view.setPlainText(QString::fromUtf8("弯矩 M = 12.5 kN.m\n剪力 V = 3.2 kN"));
        QTextCursor part(view.document());
        part.setPosition(3);
        part.setPosition(13, QTextCursor::KeepAnchor);
        view.setTextCursor(part);
        const QString selected = part.selectedText();
        std::unique_ptr<QMimeData> offered = OfferedSelection(view);
        c.change(view);
        if (c.stillSelected) {
            EXPECT_EQ(offered->text().toStdString(), selected.toStdString());
            EXPECT_TRUE(offered->data("text/rtf").contains("12.5"));
        } else {
            EXPECT_EQ(offered->text().toStdString(), "");
            EXPECT_EQ(offered->data("text/rtf").toStdString(), "");
            EXPECT_EQ(offered->html().toStdString(), "");
        }
    }
}

namespace {

// Selected characters as a plain text gives them: paragraph and line ends and
// table cell bounds as line feeds, pictures left out, no-break spaces as spaces.
QString WithLineEnds(QString selected) {
    selected.remove(QChar::ObjectReplacementCharacter);
    for (char16_t mark : {u'\u2029', u'\u2028', u'\ufdd0', u'\ufdd1'}) selected.replace(QChar(mark), u'\n');
    return selected.replace(QChar::Nbsp, u' ');
}

// A report of paragraphs with lines, a picture, no-break spaces and a table
// (a picture and an empty cell in it).
void WriteMixedReport(QTextDocument* d) {
    d->addResource(QTextDocument::ImageResource, QUrl("pic.png"), QImage::fromData(Png(Qt::red, 20, 10)));
    QTextImageFormat picture;
    picture.setName("pic.png");
    QTextCursor at(d);
    at.insertText(QString::fromUtf8("计算书\u2029弯矩 M = 12.5 kN.m\u2028剪力 V = 3.2 kN\u2028图"));
    at.insertImage(picture);
    at.insertText(QString::fromUtf8("\u00a01 截面"));
    QTextTable* table = at.insertTable(2, 2);
    table->cellAt(0, 0).firstCursorPosition().insertText("a");
    table->cellAt(0, 1).firstCursorPosition().insertText(QString::fromUtf8("b\u2028b2"));
    QTextCursor cell = table->cellAt(1, 0).firstCursorPosition();
    cell.insertText("c");
    cell.insertImage(picture);
    at.movePosition(QTextCursor::End);
    at.insertText(QString::fromUtf8("表后\u2029结束"));
}

}  // namespace

// The plain text offered for a selection is its characters with the report's
// marks as line ends, as QTextCursor::selectedText gives them: within a line,
// over paragraphs and lines, across a picture, across and into a table, the
// whole report and nothing; as text and as UTF-8 (what other programs take).
TEST_F(ReportFlow, TheOfferedTextIsTheSelectedTextWithItsMarksAsLineEnds) {
    CBbDoc_KV doc;
    CBbView_KV view(&doc);
    WriteMixedReport(view.document());
    const QString raw = view.document()->toRawText();
    auto at = [&raw](const char* text) { return static_cast<int>(raw.indexOf(QString::fromUtf8(text))); };
    ASSERT_GE(at("b2"), 0);
    struct Case {
        const char* what;
        int from, to;
    };
    const Case cases[] = {
        {"within a line", at("12.5"), at("12.5") + 4},
        {"over paragraphs and lines", at("书"), at("3.2") + 3},
        {"across a picture", at("kN\u2028图"), at("截面")},
        {"across the table", at("截面"), at("结束") + 1},
        {"from a line into a cell", at("剪力"), at("b2") + 1},
        {"from a cell backwards", at("b2"), at("弯矩")},
        {"the whole report", 0, static_cast<int>(raw.size())},
        {"nothing", at("弯矩"), at("弯矩")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Select(view, c.from, c.to);
        const QString selected = WithLineEnds(view.textCursor().selectedText());
        std::unique_ptr<QMimeData> offered = OfferedSelection(view);
        EXPECT_EQ(offered->data("text/plain").toStdString(), selected.toStdString());
        EXPECT_EQ(offered->text().toStdString(), selected.toStdString());
    }
}

// A text report as loaded gives the text of a selection and of a copy from
// the text its load read, kept beside it and followed through its edits, or
// cut from the whole text made ahead of it: the same text the report's
// characters give, whatever the selection, before and after an edit the kept
// text follows (a key typed, a line taken out) and once its book has been
// written from it.
TEST_F(ReportFlow, TheTextOfASelectionOfATextReportIsItsCharactersAfterEdits) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book, 400);
    if (HasFatalFailure()) return;
    QTextDocument* d = report->document();
    struct Step {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        {"as loaded", [] {}},
        {"after a key typed", [&] { QTextCursor(d->findBlock(700)).insertText("x"); }},
        {"after a line taken out",
         [&] {
             QTextCursor at(d);
             at.setPosition(1500);
             at.setPosition(1520, QTextCursor::KeepAnchor);
             at.removeSelectedText();
         }},
        {"after its book is written", [&] { ASSERT_TRUE(report->SaveAs(dir / "saved.RTF")); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        if (HasFatalFailure()) return;
        ASSERT_FALSE(kv::report::ui::KnownRawText(*d).isNull()) << "the text the load read is still known";
        // The whole text for other programs, made ahead: a selection's is cut from it.
        const auto ahead = kv::report::ui::OfferedTextAhead::Of(d);
        ASSERT_TRUE(ahead);
        const QString plain = report->toPlainText();
        const int end = d->characterCount() - 1;
        const struct {
            const char* what;
            int anchor, position;
        } selections[] = {
            {"within a line", LineStart(plain, 20) + 2, LineStart(plain, 20) + 6},
            {"over blocks of lines", LineStart(plain, 5) + 1, LineStart(plain, 300) + 3},
            {"drawn back from the end", end, LineStart(plain, 390)},
            {"the whole report", 0, end},
        };
        for (const auto& c : selections) {
            SCOPED_TRACE(c.what);
            Select(*report, c.anchor, c.position);
            const QString selected = WithLineEnds(report->textCursor().selectedText());
            ASSERT_FALSE(selected.isEmpty());
            const QTextCursor cursor = report->textCursor();
            EXPECT_EQ(ahead->Cut(*d, cursor.selectionStart(), cursor.selectionEnd()).toStdString(),
                      selected.toStdString());
            std::unique_ptr<QMimeData> offered = OfferedSelection(*report);
            EXPECT_EQ(offered->text().toStdString(), selected.toStdString());
            EXPECT_EQ(offered->data("text/plain").toStdString(), selected.toStdString());
            report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
            EXPECT_EQ(QApplication::clipboard()->mimeData()->text().toStdString(), selected.toStdString());
            EXPECT_EQ(QApplication::clipboard()->mimeData()->data("text/plain").toStdString(), selected.toStdString());
        }
    }
}

// 拷贝 takes the part as it stands, its forms made aside:
// the report typed over, the view gone or another copy taken before a program
// asks for them changes none of them, and each is the form the same part gives
// when asked at once.
TEST_F(ReportFlow, ACopysFormsAreThePartAsTakenWhateverFollows) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book, 400);
    if (HasFatalFailure()) return;
    const QString plain = book.toPlainText();
    const int from = LineStart(plain, 3) + 2, to = LineStart(plain, 350) + 4;
    Select(book, from, to);
    book.OnCmdMsg(kv::cmd::kEditCopy, nullptr);
    const QMimeData* first = QApplication::clipboard()->mimeData();
    const QByteArray rtf = first->data("text/rtf"), html = first->data("text/html");
    const QString text = first->text();
    ASSERT_FALSE(rtf.isEmpty());
    ASSERT_FALSE(html.isEmpty());
    const struct {
        const char* what;
        std::function<void(std::unique_ptr<CBbView_KV>&)> then;
    } cases[] = {
        {"the report typed over", [](std::unique_ptr<CBbView_KV>& v) { QTest::keyClicks(v.get(), "xyz"); }},
        {"the view gone", [](std::unique_ptr<CBbView_KV>& v) { v.reset(); }},
        {"taken again at once, after another copy",
         [&](std::unique_ptr<CBbView_KV>& v) {
             Select(*v, 0, 5);
             v->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
             Select(*v, from, to);
             v->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto view = std::make_unique<CBbView_KV>(&bookDoc);
        ASSERT_TRUE(view->ReadFile(dir / "book.RTF"));
        Select(*view, from, to);
        view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
        c.then(view);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        EXPECT_EQ(copied->data("text/html").toStdString(), html.toStdString());
        EXPECT_EQ(copied->text().toStdString(), text.toStdString());
        EXPECT_EQ(copied->data("text/rtf").toStdString(), rtf.toStdString());
    }
}

// A copy's forms are the same bytes in whatever order they are asked for:
// its text made aside outlives the part its rich forms were made of, and
// is made a string only when it is asked for so.
TEST_F(ReportFlow, ACopysFormsAreTheSameInWhateverOrderTheyAreAskedFor) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book, 400);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    const int from = LineStart(plain, 3) + 2, to = LineStart(plain, 350) + 4;
    Select(*report, from, to);
    const std::string text = WithLineEnds(report->textCursor().selectedText()).toUtf8().toStdString();
    std::map<std::string, std::string> first;
    const std::vector<std::vector<std::string>> orders = {{"text/html", "text/rtf", "text/plain", "string"},
                                                          {"text/rtf", "text/html", "string", "text/plain"},
                                                          {"text/plain", "text/rtf", "text/html", "string"},
                                                          {"string", "text/html", "text/rtf", "text/plain"}};
    for (const auto& order : orders) {
        SCOPED_TRACE(order.front() + ", " + order[1] + ", " + order[2] + ", " + order[3]);
        Select(*report, from, to);
        report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        std::map<std::string, std::string> forms;
        for (const std::string& form : order)
            forms[form] = form == "string" ? copied->text().toUtf8().toStdString()
                                           : copied->data(QString::fromStdString(form)).toStdString();
        EXPECT_EQ(forms["text/plain"], text);
        EXPECT_EQ(forms["string"], text);
        EXPECT_FALSE(forms["text/rtf"].empty());
        EXPECT_FALSE(forms["text/html"].empty());
        if (first.empty()) first = forms;
        EXPECT_TRUE(forms == first);
    }
}

// On a text report shown from its lines, 字体与颜色设置 makes the lines
// paragraphs first, which changes no text: the offered selection still gives
// what was selected. Text typed over it then takes the offer not yet read;
// one read before keeps the text it gave.
TEST_F(ReportFlow, TheOfferedSelectionOfATextReportsLinesOutlivesAFormat) {
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    report->resize(600, 400);
    report->show();
    const QString plain = report->toPlainText();
    const int from = LineStart(plain, 30) + 3, to = LineStart(plain, 33) + 5;
    Select(*report, from, to);
    const std::unique_ptr<QMimeData> offered = OfferedSelection(*report), unread = OfferedSelection(*report);
    SetFontAndColour(*report, 14, Qt::blue);
    EXPECT_EQ(offered->text(), plain.mid(from, to - from));
    QTest::keyClicks(report.get(), "x");
    EXPECT_EQ(unread->text(), "");
    EXPECT_EQ(offered->text(), plain.mid(from, to - from));
}

namespace {

// Large reports in a view at its size, in a window with the status pane: the
// scroll bar reaches the end (also after a zoom, a font change and a resize),
// Ctrl+End and 跳到指定行 show their line and the pane says it, only the blocks
// near what was shown hold their lines after scrolling through, and find and
// save see the whole report. The text report has more characters than a
// layout that counts in 1/64 pixels can measure.
TEST_F(ReportFlow, ALargeReportIsShownToItsEnd) {
    struct Case {
        const char* road;
        int lines, goTo;
    };
    const Case cases[] = {{"text report", 500000, 250000}, {"RTF", 100000, 50000}};
    QMainWindow window;
    auto* pane = new QLabel;
    pane->setObjectName("pane1");
    window.statusBar()->addWidget(pane);
    auto* view = new CBbView_KV(doc.get());
    window.setCentralWidget(view);
    window.resize(900, 700);
    window.show();
    QScrollBar* bar = view->verticalScrollBar();
    auto settle = [] {
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
    };
    // The report's last line is on the screen.
    auto endShown = [&] {
        QTextDocument* d = view->document();
        const QRectF block = d->documentLayout()->blockBoundingRect(d->lastBlock()).translated(0, -bar->value());
        const QTextLayout* lines = d->lastBlock().layout();
        if (lines->lineCount() == 0) return false;
        const QRectF last = lines->lineAt(lines->lineCount() - 1).rect().translated(block.topLeft());
        const QTextCursor bottom = view->cursorForPosition(QPoint(5, view->viewport()->height() - 3));
        return last.bottom() <= view->viewport()->height() + 1 && last.top() >= 0 && bottom.block() == d->lastBlock();
    };
    // Two drags of the scroll bar to its end at most.
    auto dragToEnd = [&] {
        for (int drag = 0; drag < 2 && !endShown(); ++drag) {
            bar->setValue(bar->maximum());
            settle();
        }
        return endShown();
    };
    auto firstShownText = [&] {
        const QTextCursor top = view->cursorForPosition(QPoint(5, 5));
        const QTextLine line = top.block().layout()->lineForTextPosition(top.positionInBlock());
        return line.isValid() ? top.block().text().mid(line.textStart(), 11) : QString();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.road);
        std::string lines;
        for (int k = 1; k <= c.lines; ++k)
            lines += (k > 1 ? "\n梁号: " : "梁号: ") + std::to_string(k) + "  左节点号: 8177 右节点号: 8268 梁宽: 200(mm) 梁高: 500(mm) 剪力: 12.345 kN";
        dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
        if (c.lines == 500000) {
            ASSERT_TRUE(view->ReadTextReport(dir / "large.RTF"));
            ASSERT_GT(view->document()->characterCount(), 30000000);
        } else {
            ASSERT_EQ(TextToRtf((dir / "large.RTF").c_str()), 1);
            view->ShowRtf(QByteArray::fromStdString(dir.Read("large.RTF")));
        }
        view->RunScripts();
        settle();
        QTextDocument* d = view->document();
        EXPECT_EQ(firstShownText().toStdString(), "梁号: 1  左节点号");

        const std::function<void()> changes[] = {
            [] {}, [&] { view->zoomIn(3); }, [&] { view->setFont(QFont(view->font().family(), 14)); },
            [&] { window.resize(700, 500); }};
        for (std::size_t k = 0; k < std::size(changes); ++k) {
            SCOPED_TRACE(k);
            bar->setValue(0);
            changes[k]();
            settle();
            EXPECT_GT(bar->maximum(), 0);
            EXPECT_TRUE(dragToEnd()) << "the end is not shown after two drags";
        }
        view->setFont(QFont());
        window.resize(900, 700);
        settle();

        // Ctrl+End: the last line on the screen, its number in the pane.
        bar->setValue(0);
        settle();
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        settle();
        EXPECT_TRUE(endShown());
        EXPECT_EQ(pane->text().toStdString(), "Line: " + std::to_string(c.lines));

        // 跳到指定行: the line at the top, its number in the pane.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<CDlgGotoLine*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->Edit()->setText(QString::number(c.goTo));
            dialog->findChild<QPushButton*>("1")->click();
        });
        view->OnCmdMsg(32804, nullptr);
        settle();
        const QString wanted = QString::fromStdString("梁号: " + std::to_string(c.goTo) + "  左节点号").left(11);
        EXPECT_EQ(firstShownText().toStdString(), wanted.toStdString());
        EXPECT_EQ(pane->text().toStdString(), "Line: " + std::to_string(c.goTo));

        // Scrolled through from the top to the end: few blocks hold their lines.
        for (int step = 0; step <= 100; ++step) {
            bar->setValue(static_cast<int>(static_cast<long long>(bar->maximum()) * step / 100));
            settle();
        }
        int laidOut = 0;
        for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) laidOut += b.layout()->lineCount() > 0;
        EXPECT_LT(laidOut, std::min(2500, d->blockCount() / 3)) << "of " << d->blockCount() << " blocks";

        // Find and save see the whole report.
        const QString last = QString::fromStdString("梁号: " + std::to_string(c.lines) + " ");
        const QTextCursor found = d->find(last);
        ASSERT_FALSE(found.isNull());
        view->setTextCursor(found);
        settle();
        EXPECT_TRUE(endShown());
        ASSERT_TRUE(view->SaveAs(dir / "saved.RTF"));
        QTextDocument saved;
        ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(dir.Read("saved.RTF")), &saved));
        EXPECT_TRUE(saved.toPlainText().contains(last));
    }
}

}  // namespace

namespace {

// A report the view does not take leaves the one shown as it was, with its caret:
// the user goes on typing where it stood.
// After the scroll bar is set (a drag of its thumb ends so), a click in the
// report and Down leave the line at the top where it is: the blocks above
// the screen the caret's line and the status pane's line number lay out move
// the view's top with them, and a click on a line shown in part puts the
// caret there without scrolling. For a text report shown from its lines and for
// its book, in views of two heights, at places over the whole report.
TEST_F(ReportFlow, AfterTheScrollBarIsSetAClickAndDownLeaveTheTopLineWhereItIs) {
    std::string lines;
    for (int k = 1; k <= 20000; ++k)
        lines += (k % 5 == 0 ? std::string("说明：本构件按受弯构件计算，混凝土强度等级为C30，钢筋采用HRB400，保护层厚度30mm，"
                                           "裂缝宽度限值0.2mm，挠度限值L/200，计算结果均满足规范要求。")
                             : "第 " + std::to_string(k) + " 行 弯矩 12.5 kN.m 剪力 3.25 kN") +
                 "\n";
    dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(lines));
    dir.Write("book.RTF", kv::platform::Utf8ToGbkLossy(lines));
    ASSERT_TRUE(TextToRtf((dir / "book.RTF").c_str()));
    auto settle = [] {
        for (int k = 0; k < 5; ++k) QApplication::processEvents();
    };
    for (const bool book : {false, true})
        for (const int height : {500, 700}) {
            QMainWindow window;
            auto* pane = new QLabel;
            pane->setObjectName("pane1");
            window.statusBar()->addWidget(pane);
            auto* view = new CBbView_KV(doc.get());
            window.setCentralWidget(view);
            window.resize(560, height);
            window.show();
            ASSERT_TRUE(book ? view->ReadFile(dir / "book.RTF") : view->ReadTextReport(dir / "text.RTF"));
            settle();
            QScrollBar* bar = view->verticalScrollBar();
            auto screenY = [&](int position) {
                QTextCursor at(view->document());
                at.setPosition(position);
                return view->cursorRect(at).top();
            };
            for (const double where : {0.5, 0.3, 0.8, 0.1, 0.95}) {
                SCOPED_TRACE(std::string(book ? "book" : "lines") + " in a view " + std::to_string(height) + " high at " +
                             std::to_string(where));
                bar->setValue(static_cast<int>(bar->maximum() * where));
                settle();
                QTextCursor top = view->cursorForPosition(QPoint(10, 3));
                top.movePosition(QTextCursor::StartOfLine);
                const int y = screenY(top.position());
                // On a line shown whole, and on the one at the top, which the
                // scroll bar's place mostly shows in part.
                for (const int clickY : {view->viewport()->height() / 2, 2}) {
                    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(200, clickY));
                    settle();
                    EXPECT_EQ(screenY(top.position()), y) << "after a click at " << clickY;
                    QTest::keyClick(view, Qt::Key_Down);
                    settle();
                    EXPECT_EQ(screenY(top.position()), y) << "after Down from " << clickY;
                }
            }
        }
}

TEST_F(ReportFlow, AReportNotTakenLeavesTheCaretWhereItWas) {
    dir.Write("empty.RTF", "");
    const std::function<bool()> roads[] = {
        [&] { return report->ReadTextReport(dir / "empty.RTF"); },
        [&] {
            report->ShowRtf("no report");
            return false;
        },
    };
    for (std::size_t road = 0; road < std::size(roads); ++road) {
        SCOPED_TRACE(road);
        report->setPlainText("第一行\n第二行");
        QTextCursor caret(report->document());
        caret.setPosition(5);
        report->setTextCursor(caret);
        EXPECT_FALSE(roads[road]());
        ASSERT_FALSE(report->textCursor().isNull()) << "the view has no caret";
        EXPECT_EQ(report->textCursor().position(), 5);
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "X");
        QApplication::sendEvent(report.get(), &key);
        EXPECT_EQ(report->toPlainText().toStdString(), "第一行\n第X二行");
    }
}

}  // namespace

// A report that cannot be saved (the disk full at any point of the book, or a
// folder that takes no file) leaves the file it would replace as it was and no
// part of a book beside it, and the user is told; a large report (written in
// runs of blocks) and a small one alike.
TEST_F(ReportFlow, AReportThatCannotBeSavedLeavesTheFileAsItWas) {
    const kv::test::MessageRecorder messages;
    for (const int lines : {20, 40000}) {
        SCOPED_TRACE(lines);
        std::string text;
        for (int k = 1; k <= lines; ++k) text += "第 " + std::to_string(k) + " 行 弯矩 12.5 kN.m 剪力 3.25 kN\n";
        dir.Write("text.RTF", kv::platform::Utf8ToGbkLossy(text));
        ASSERT_TRUE(report->ReadTextReport(dir / "text.RTF"));
        ASSERT_TRUE(report->SaveAs(dir / "whole.RTF"));
        const std::string whole = dir.Read("whole.RTF");
        for (const long long after : {0LL, 100LL, static_cast<long long>(whole.size() / 2),
                                      static_cast<long long>(whole.size()) - 1}) {
            SCOPED_TRACE(after);
            dir.Write("r.RTF", "the report as it was");
            const std::size_t told = messages.shown().size();
            {
                kv::platform::WriteFailureForTesting full(after, ENOSPC);
                EXPECT_FALSE(report->SaveAs(dir / "r.RTF"));
            }
            EXPECT_EQ(dir.Read("r.RTF"), "the report as it was");
            EXPECT_EQ(messages.shown().size(), told + 1);
            EXPECT_EQ(dir.List(), "r.RTF text.RTF whole.RTF");
        }
        const std::size_t told = messages.shown().size();
        {
            const kv::test::ReadOnlyFolder readOnly(dir.path());
            EXPECT_FALSE(report->SaveAs(dir / "r.RTF"));
        }
        EXPECT_EQ(dir.Read("r.RTF"), "the report as it was");
        EXPECT_EQ(messages.shown().size(), told + 1);
        EXPECT_EQ(dir.List(), "r.RTF text.RTF whole.RTF");
        // written once room is there again: the same book
        ASSERT_TRUE(report->SaveAs(dir / "r.RTF"));
        EXPECT_TRUE(dir.Read("r.RTF") == whole);
        std::remove((dir / "whole.RTF").c_str());
    }
}

// The first edit of a text report shown from its blocks of lines makes
// paragraphs of the lines it touches alone, in its own step: the report holds
// what the book holds after the same edit (saved, copied, and found over the
// lines left in their blocks), one undo gives the report back as it was
// shown, blocks of lines and caret as in the book, and redo the edit again.
TEST_F(ReportFlow, TheFirstEditMakesParagraphsOfTheLinesItTouchesAlone) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const int shownBlocks = report->document()->blockCount();
    const struct {
        const char* what;
        int anchor, position;
        std::function<void(CBbView_KV&)> edit;
    } cases[] = {
        {"a letter typed in a line's middle", line(150) + 3, line(150) + 3,
         [](CBbView_KV& v) { Press(v, Qt::Key_X, Qt::NoModifier, "x"); }},
        {"Backspace at a block's first line", line(66), line(66), [](CBbView_KV& v) { Press(v, Qt::Key_Backspace); }},
        {"Delete at a block's last line's end", line(66) - 1, line(66) - 1,
         [](CBbView_KV& v) { Press(v, Qt::Key_Delete); }},
        {"Enter at an empty line", line(139), line(139), [](CBbView_KV& v) { Press(v, Qt::Key_Return); }},
        {"a selection over two blocks typed over", line(120) + 2, line(140) + 4,
         [](CBbView_KV& v) { Press(v, Qt::Key_Y, Qt::NoModifier, "y"); }},
        {"删除 of lines in the middle of a block", line(200), line(203),
         [](CBbView_KV& v) { v.OnCmdMsg(kv::cmd::kEditClear, nullptr); }},
        {"a font from inside a line into the next block", line(100) + 4, line(170) + 2,
         [](CBbView_KV& v) { SetFontAndColour(v, 14, Qt::blue); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        const std::string shown = HeldRtf(book);
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, c.anchor, c.position);
            c.edit(*view);
        }
        const std::string edited = HeldRtf(book);
        ASSERT_NE(edited, shown);
        ExpectAlike(lines, book, edited);
        EXPECT_LT(lines.document()->blockCount(), shownBlocks + 12) << "the lines of few blocks made paragraphs";
        // Copied and found over the lines left in their blocks as in the book.
        std::vector<QByteArray> copied;
        std::vector<int> found;
        for (CBbView_KV* view : {&lines, &book}) {
            Select(*view, line(10) + 2, line(280));
            view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
            copied.push_back(QApplication::clipboard()->mimeData()->data("text/rtf"));
            found.push_back(kv::report::ui::FindAsInBook(view->document(), "12.5", line(250), {}).selectionStart());
        }
        EXPECT_TRUE(copied[0] == copied[1]) << "copied alike";
        EXPECT_EQ(found[0], found[1]);
        for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
        {
            SCOPED_TRACE("undone");
            ExpectAlike(lines, book, shown);
            EXPECT_EQ(lines.document()->blockCount(), shownBlocks) << "the lines in their blocks again";
            EXPECT_FALSE(lines.document()->isUndoAvailable());
        }
        for (CBbView_KV* view : {&lines, &book}) view->redo();
        SCOPED_TRACE("redone");
        ExpectAlike(lines, book, edited);
    }
}

// The keys that take out a word or the rest of a line, as the first edit of a
// text report shown from its lines, at lines in the middle of a block, at a
// block's ends and next to an empty line: what goes, the caret, undo and redo
// are the book's.
TEST_F(ReportFlow, WordAndLineDeletionKeysOnATextReportGoAsOnItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook, 300);
    if (HasFatalFailure()) return;
    const QString plain = report->toPlainText();
    auto line = [&](int k) { return LineStart(plain, k); };
    const struct Key {
        const char* what;
        QKeySequence::StandardKey key;
    } keys[] = {
        {"Ctrl+Backspace", QKeySequence::DeleteStartOfWord},
        {"Ctrl+Delete", QKeySequence::DeleteEndOfWord},
        {"delete to the line's end", QKeySequence::DeleteEndOfLine},
        {"delete the line", QKeySequence::DeleteCompleteLine},
    };
    const struct Place {
        const char* what;
        int at;
    } places[] = {
        {"a line's start in a block", line(150)},
        {"a line's end in a block", line(151) - 1},
        {"a word's middle", line(150) + 5},
        {"a block's first line", line(66)},
        {"a block's last line's end", line(66) - 1},
        {"the line after an empty line", line(148)},
        {"an empty line", line(147)},
        {"the line before an empty line, at its end", line(147) - 1},
    };
    int edits = 0;  // key presses that took something out and were undone
    for (const Key& k : keys) {
        const QList<QKeySequence> bound = QKeySequence::keyBindings(k.key);
        if (bound.isEmpty()) continue;
        const QKeyCombination press = bound.first()[0];
        for (const Place& p : places) {
            SCOPED_TRACE(std::string(k.what) + " at " + p.what);
            const std::unique_ptr<LinesAndBook> anew = ShownAnew();
            ASSERT_NE(anew, nullptr);
            CBbView_KV &lines = anew->lines, &book = anew->book;
            const std::string shown = HeldRtf(book);
            const QString before = book.toPlainText();
            for (CBbView_KV* view : {&lines, &book}) {
                Select(*view, p.at, p.at);
                Press(*view, press.key(), press.keyboardModifiers());
            }
            ASSERT_EQ(lines.toPlainText(), book.toPlainText());
            const std::string edited = HeldRtf(book);
            ExpectAlike(lines, book, edited);
            for (CBbView_KV* view : {&lines, &book}) view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
            {
                SCOPED_TRACE("undone");
                ExpectAlike(lines, book, shown);
            }
            edits += book.toPlainText() == before && edited != shown;
        }
    }
    EXPECT_GE(edits, 12) << "the keys took text out";
}

// A seeded random walk of edits on a text report shown from its lines and on
// its book, the same step on both: typing, Enter, Backspace, Delete, 剪切,
// 拷贝, 粘贴, 删除, 全部替换, 恢复, redo and 字体与颜色设置, at a caret or over
// a selection. Each edit makes paragraphs of the lines it touches alone, so
// the walk goes over lines still in their blocks, lines made paragraphs and
// lines made blocks again by an undo, and across them.
// After every step the text, the caret and its selection, whether undo and
// redo are there and whether the report counts as changed are the book's;
// what each holds is the book's every few steps and at the end. 剪切 and 删除
// with nothing selected change nothing, the step to redo included.
TEST_F(ReportFlow, ARandomWalkOfEditsOnATextReportGoesAsOnItsBook) {
    CBbDoc_KV firstBookDoc;
    CBbView_KV firstBook(&firstBookDoc);
    ShowLinesAndTheirBook(firstBook);
    if (HasFatalFailure()) return;
    enum Step { kCaret, kSelect, kType, kEnter, kBackspace, kDelete, kCut, kCopy, kPaste, kClear, kReplace, kUndo, kRedo, kFont, kSteps };
    static const char* const kNames[] = {"caret", "select", "type", "Enter", "Backspace", "Delete", "剪切",
                                         "拷贝", "粘贴", "删除", "全部替换", "恢复", "redo", "字体与颜色设置"};
    const QList<QKeySequence> redoKeys = QKeySequence::keyBindings(QKeySequence::Redo);
    ASSERT_FALSE(redoKeys.isEmpty());
    const QKeyCombination redoKey = redoKeys.first()[0];
    const std::pair<const char*, const char*> replaces[] = {
        {"弯矩", "M"}, {"12.5", ""}, {"行", "行\n"}, {"第 1", ""}, {"x", "yy"}};
    for (const unsigned seed : {103u, 20261214u, 7u}) {
        const std::unique_ptr<LinesAndBook> anew = ShownAnew();
        ASSERT_NE(anew, nullptr);
        CBbView_KV &lines = anew->lines, &book = anew->book;
        auto* pasted = new QMimeData;
        pasted->setText(QStringLiteral("粘贴的\n两行"));
        QApplication::clipboard()->setMimeData(pasted);
        std::mt19937 random(seed);
        auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
        for (int k = 0; k < 120; ++k) {
            const int step = below(kSteps);
            const int length = static_cast<int>(book.toPlainText().size());
            const int anchor = below(length + 1), position = step == kSelect ? below(length + 1) : anchor;
            const int typed = below(3);
            const auto& [find, replacement] = replaces[below(static_cast<int>(std::size(replaces)))];
            SCOPED_TRACE("seed " + std::to_string(seed) + ", step " + std::to_string(k) + ": " + kNames[step]);
            const bool selected = book.textCursor().hasSelection();
            const bool undo = book.document()->isUndoAvailable(), redo = book.document()->isRedoAvailable();
            const QString before = book.toPlainText();
            for (CBbView_KV* view : {&lines, &book}) {
                switch (step) {
                    case kCaret:
                    case kSelect:
                        Select(*view, anchor, position);
                        break;
                    case kType:
                        Press(*view, Qt::Key_X, Qt::NoModifier, QStringList{"x", "弯", " "}[typed]);
                        break;
                    case kEnter:
                        Press(*view, Qt::Key_Return);
                        break;
                    case kBackspace:
                        Press(*view, Qt::Key_Backspace);
                        break;
                    case kDelete:
                        Press(*view, Qt::Key_Delete);
                        break;
                    case kCut:
                        view->OnCmdMsg(kv::cmd::kEditCut, nullptr);
                        break;
                    case kCopy:
                        view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
                        break;
                    case kPaste:
                        view->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
                        break;
                    case kClear:
                        view->OnCmdMsg(kv::cmd::kEditClear, nullptr);
                        break;
                    case kReplace: {
                        view->OnFind(true);
                        auto* dialog = view->findChild<CFindReplaceDlg*>();
                        ASSERT_NE(dialog, nullptr);
                        dialog->SetFindText(QString::fromUtf8(find));
                        dialog->findChild<QLineEdit*>("replace")->setText(QString::fromUtf8(replacement));
                        dialog->ReplaceAll();
                        dialog->hide();
                        break;
                    }
                    case kUndo:
                        view->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
                        break;
                    case kRedo:
                        Press(*view, redoKey.key(), redoKey.keyboardModifiers());
                        break;
                    case kFont:
                        SetFontAndColour(*view, typed == 0 ? 14 : 9, typed == 1 ? Qt::blue : Qt::red);
                        break;
                    default:
                        break;
                }
            }
            ASSERT_EQ(lines.toPlainText(), book.toPlainText());
            EXPECT_EQ(lines.textCursor().anchor(), book.textCursor().anchor());
            EXPECT_EQ(lines.textCursor().position(), book.textCursor().position());
            EXPECT_EQ(lines.document()->isUndoAvailable(), book.document()->isUndoAvailable());
            EXPECT_EQ(lines.document()->isRedoAvailable(), book.document()->isRedoAvailable());
            EXPECT_EQ(lines.document()->isModified(), book.document()->isModified());
            EXPECT_EQ(lines.GetDocument()->IsModified(), book.GetDocument()->IsModified());
            if ((step == kCut || step == kClear) && !selected) {
                EXPECT_EQ(book.toPlainText(), before) << "nothing selected: nothing taken";
                EXPECT_EQ(book.document()->isUndoAvailable(), undo);
                EXPECT_EQ(book.document()->isRedoAvailable(), redo) << "the step to redo stays";
            }
            if (k % 20 == 19) {
                EXPECT_TRUE(HeldRtf(lines) == HeldRtf(book)) << "holds what the book holds";
            }
        }
        EXPECT_TRUE(HeldRtf(lines) == HeldRtf(book)) << "holds what the book holds at the end";
    }
}

// The text offered to other programs as the user selects, made as soon as it
// is offered, follows the user: a new selection offers its own text, and once
// the selection is typed over, the offer left on the clipboard gives nothing.
// Only real on a display server: run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, TheSelectionOfferedToOtherProgramsFollowsTheUser) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    CBbDoc_KV doc;
    CBbView_KV view(&doc);
    WriteMixedReport(view.document());
    view.show();
    Press(view, Qt::Key_A, Qt::ControlModifier);
    const QMimeData* all = clipboard->mimeData(QClipboard::Selection);
    ASSERT_NE(all, nullptr);
    QTest::qWait(100);  // its text made meanwhile
    EXPECT_EQ(all->data("text/plain").toStdString(), WithLineEnds(view.document()->toRawText()).toStdString());

    Select(view, 0, 0);
    Press(view, Qt::Key_End, Qt::ShiftModifier);
    const QMimeData* line = clipboard->mimeData(QClipboard::Selection);
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text().toStdString(), "计算书");

    Press(view, Qt::Key_A, Qt::ControlModifier);
    const QMimeData* typedOver = clipboard->mimeData(QClipboard::Selection);
    QTest::qWait(100);  // its text made meanwhile
    Press(view, Qt::Key_X, Qt::NoModifier, "x");
    ASSERT_EQ(view.toPlainText(), "x");
    ASSERT_EQ(clipboard->mimeData(QClipboard::Selection), typedOver) << "typing offers nothing new";
    EXPECT_EQ(typedOver->data("text/plain").toStdString(), "");
}

// The selection offered to other programs as the user selects (the X11
// selection) is its plain text alone, the text a copy gives; rich forms go on
// the clipboard only by 拷贝. Only real on a display server: run under Xvfb
// with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, TheSelectionOfferedToOtherProgramsIsItsPlainText) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book);
    if (HasFatalFailure()) return;
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    for (CBbView_KV* view : {report.get(), &book}) {
        SCOPED_TRACE(view == &book ? "the book" : "the lines");
        Press(*view, Qt::Key_A, Qt::ControlModifier);
        ASSERT_TRUE(view->textCursor().hasSelection());
        const QMimeData* offered = clipboard->mimeData(QClipboard::Selection);
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(offered->formats(), QStringList{"text/plain"});
        EXPECT_FALSE(offered->hasHtml());
        const QString text = offered->text();
        view->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
        const QMimeData* copied = clipboard->mimeData(QClipboard::Clipboard);
        ASSERT_NE(copied, nullptr);
        EXPECT_EQ(text, copied->text());
        EXPECT_TRUE(copied->hasFormat("text/rtf"));
        EXPECT_TRUE(copied->hasHtml());
        EXPECT_EQ(clipboard->mimeData(QClipboard::Selection)->formats(), QStringList{"text/plain"}) << "the copy leaves it so";
    }
}

namespace {
// What another program reads of `selection` ("primary" or "clipboard") in
// `target`, the window thread answering meanwhile; none when it was refused.
std::optional<QByteArray> ReadElsewhere(const QString& selection, const QString& target) {
    QProcess other;
    QSignalSpy ended(&other, &QProcess::finished);
    other.start("xclip", {"-o", "-selection", selection, "-t", target});
    if (!ended.wait(20000) || other.exitStatus() != QProcess::NormalExit || other.exitCode() != 0) return {};
    return other.readAllStandardOutput();
}
}  // namespace

// Another program reading the selection of a text report's lines (a clipboard
// manager at each selection, a middle click) gets its text, cut from the
// report's text made ahead, each time it reads it: the whole report, and a
// part drawn back from its end key by key.
TEST_F(ReportFlow, AnotherProgramReadingTheSelectionOnScreenGetsItsTextEachTime) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    auto readElsewhere = [] { return ReadElsewhere("primary", "UTF8_STRING"); };
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    // Some megabyte and a half of text: the text made ahead in a few pieces.
    ShowLinesAndTheirBook(book, 70000);
    if (HasFatalFailure()) return;
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QTextDocument* const d = report->document();
    const auto made = kv::report::ui::OfferedTextAhead::Of(d);
    ASSERT_TRUE(made);
    ASSERT_FALSE(made->Cut(*d, 0, 1).isNull());
    ASSERT_NE(kv::report::ui::OfferedTextAhead::MadeOf(*d), nullptr);
    const struct {
        const char* what;
        std::function<void()> select;
    } selections[] = {
        {"the whole report", [&] { Press(*report, Qt::Key_A, Qt::ControlModifier); }},
        {"drawn back from the end",
         [&] {
             for (int k = 0; k < 3; ++k) Press(*report, Qt::Key_Up, Qt::ShiftModifier);
         }},
    };
    for (const auto& s : selections) {
        SCOPED_TRACE(s.what);
        s.select();
        ASSERT_TRUE(report->textCursor().hasSelection());
        const std::string text = WithLineEnds(report->textCursor().selectedText()).toUtf8().toStdString();
        ASSERT_GT(text.size(), std::size_t{1} << 20);
        for (const char* time : {"first", "again"}) {
            SCOPED_TRACE(time);
            const std::optional<QByteArray> read = readElsewhere();
            ASSERT_TRUE(read);
            EXPECT_TRUE(read->toStdString() == text) << read->size() << " bytes, " << text.size() << " expected";
        }
    }
}

// A text report's lines dragged into another program: the drag starts at
// once, the bound the display sets on a drop checked from the text's length
// alone (the text cut from the report's text made ahead is not waited for),
// and the text arrives whole.
TEST_F(ReportFlow, ADragOfATextReportsLinesStartsWithoutWaitingForItsTextAndTheTextArrivesWhole) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    ASSERT_GT(kv::platform::ui::LargestDropBytes(), 0u);
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    // Some megabyte and a half of text: the text made ahead in a few pieces.
    ShowLinesAndTheirBook(book, 70000);
    if (HasFatalFailure()) return;
    QProcess other;
    other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    other.start(KV_DROP_TARGET, {"700", "0"});
    ASSERT_TRUE(other.waitForStarted());
    QStringList said;
    QObject::connect(&other, &QProcess::readyReadStandardOutput, [&] {
        while (other.canReadLine()) said << QString::fromUtf8(other.readLine()).trimmed();
    });
    auto saidWith = [&](const QString& head) {
        QStringList found;
        for (const QString& l : said)
            if (l.startsWith(head)) found << l;
        return found;
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return !saidWith("at ").isEmpty(); }, 20000)) << "the other program shown";
    const QStringList at = saidWith("at ").front().split(' ');
    const QPoint over(at[1].toInt() + 150, at[2].toInt() + 150);

    report->resize(600, 400);
    report->move(0, 0);
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    QTextDocument* const d = report->document();
    const auto made = kv::report::ui::OfferedTextAhead::Of(d);
    ASSERT_TRUE(made);
    ASSERT_FALSE(made->Cut(*d, 0, 1).isNull());
    report->selectAll();
    const QByteArray expected = WithLineEnds(report->textCursor().selectedText()).toUtf8();
    ASSERT_GT(expected.size(), 1 << 20);
    QTextCursor inside(d);
    inside.setPosition(3);
    const QPoint grab = report->cursorRect(inside).center();
    QWindow* const window = report->window()->windowHandle();
    std::optional<kv::report::ui::AheadCutsHeldForTesting> held(std::in_place);
    QTest::mousePress(report->viewport(), Qt::LeftButton, {}, grab);
    bool startedWhileHeld = false, entered = false;
    QTimer::singleShot(0, [&] {
        startedWhileHeld = held->Held() > 0;
        held.reset();
        const QPoint local = window->mapFromGlobal(over);
        QTest::mouseMove(window, local);
        entered = QTest::qWaitFor([&] { return !saidWith("enter").isEmpty(); }, 20000);
        QTest::qWait(300);
        QTest::mouseMove(window, local + QPoint(2, 2));
        QTest::mouseRelease(window, Qt::LeftButton, {}, local + QPoint(2, 2));
    });
    const QPoint away = grab + QPoint(3 * QApplication::startDragDistance(), 0);
    QMouseEvent move(QEvent::MouseMove, away, report->viewport()->mapToGlobal(away), Qt::NoButton, Qt::LeftButton, {});
    QApplication::sendEvent(report->viewport(), &move);
    held.reset();
    EXPECT_TRUE(startedWhileHeld) << "the drag waited for the text cut from the text made ahead";
    EXPECT_TRUE(entered) << "the drag came over the other program";
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.state() == QProcess::NotRunning; }, 60000))
        << "the drop taken: " << said.join(" | ").left(400).toStdString();
    const QStringList text = saidWith("text/plain ");
    ASSERT_EQ(text.size(), 1) << said.join(" | ").left(400).toStdString();
    EXPECT_EQ(text.front().toStdString(),
              "text/plain " + std::to_string(expected.size()) + " " +
                  QCryptographicHash::hash(expected, QCryptographicHash::Md5).toHex().toStdString());
}

// 拷贝 of a text report's lines as another program pastes it: it asks which
// forms there are, then one of them. Whenever it asks, each form offered comes
// over whole (a rich form still being made is not offered rather than made
// while the program waits); once the forms are made all three are offered,
// each the bytes the program itself has.
TEST_F(ReportFlow, ACopyOnScreenGoesToAnotherProgramInEveryFormItOffers) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    if (QStandardPaths::findExecutable("xclip").isEmpty()) GTEST_SKIP() << "needs xclip";
    auto readElsewhere = [](const QString& target) { return ReadElsewhere("clipboard", target); };
    auto offered = [&] {
        const std::optional<QByteArray> targets = readElsewhere("TARGETS");
        return targets ? QString::fromUtf8(*targets).split('\n', Qt::SkipEmptyParts) : QStringList();
    };
    CBbDoc_KV bookDoc;
    CBbView_KV book(&bookDoc);
    ShowLinesAndTheirBook(book, 6000);
    if (HasFatalFailure()) return;
    report->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(report.get()));
    const QString plain = report->toPlainText();
    Select(*report, LineStart(plain, 2) + 1, LineStart(plain, 5900) + 3);
    const std::string text = WithLineEnds(report->textCursor().selectedText()).toUtf8().toStdString();
    // Copied as soon as shown (the whole report's text made ahead may not
    // be made yet), then with it made: the copy's text is cut from it.
    for (const bool ahead : {false, true}) {
        SCOPED_TRACE(ahead ? "the text made ahead" : "as soon as shown");
        QTextDocument* const d = report->document();
        if (ahead) {
            const auto made = kv::report::ui::OfferedTextAhead::Of(d);
            ASSERT_TRUE(made);
            ASSERT_FALSE(made->Cut(*d, 0, 1).isNull());
            ASSERT_NE(kv::report::ui::OfferedTextAhead::MadeOf(*d), nullptr);
        }
        report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
        {
            SCOPED_TRACE("asked at once");
            const QStringList forms = offered();
            EXPECT_TRUE(forms.contains("UTF8_STRING")) << forms.join(' ').toStdString();
            EXPECT_EQ(readElsewhere("UTF8_STRING").value_or("refused").toStdString(), text);
            for (const char* form : {"text/html", "text/rtf"})
                if (forms.contains(form)) {
                    const std::optional<QByteArray> read = readElsewhere(form);
                    EXPECT_TRUE(read && !read->isEmpty()) << form;
                }
        }
        // The program's own read waits for the forms.
        const QMimeData* copied = QApplication::clipboard()->mimeData();
        const QByteArray html = copied->data("text/html"), rtf = copied->data("text/rtf");
        ASSERT_FALSE(html.isEmpty());
        ASSERT_FALSE(rtf.isEmpty());
        const QStringList forms = offered();
        for (const char* form : {"text/html", "text/rtf", "UTF8_STRING"}) EXPECT_TRUE(forms.contains(form)) << form;
        EXPECT_EQ(readElsewhere("text/html").value_or("refused").toStdString(), html.toStdString());
        EXPECT_EQ(readElsewhere("text/rtf").value_or("refused").toStdString(), rtf.toStdString());
        EXPECT_EQ(readElsewhere("UTF8_STRING").value_or("refused").toStdString(), text);
        EXPECT_EQ(copied->text().toStdString(), text);
    }
}

namespace {

// A book of `lines` paragraphs in two fonts and a colour, a table and a picture
// every 100 lines, "last line" at its end.
std::string BookRtf(int lines) {
    QImage image(40, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    std::string rtf = "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}{\\f1\\fswiss Arial;}}"
                      "{\\colortbl;\\red255\\green0\\blue0;}\\f0\\fs21 ";
    for (int k = 0; k < lines; ++k) {
        if (k % 100 == 50)
            rtf += "\\trowd\\cellx2000\\clcbpat1\\cellx4000\\intbl \\u38376?\\u27934? " + std::to_string(k) +
                   "\\cell {\\f1 1000}\\cell\\row\\pard ";
        if (k % 100 == 70) rtf += "{\\pict\\pngblip\\picw40\\pich20 " + png.toHex().toStdString() + "}\\par\n";
        rtf += (k % 3 ? "{\\f1\\cf1 M = " : "{\\b \\u31532? ") + std::to_string(k) + " kN.m}\\par\n";
    }
    return rtf + "last line\\par}";
}

}  // namespace

// A book shows its first part at once and the rest comes in as the event loop
// turns: a paragraph at a time, or in turns of a millisecond, where a piece
// that put a table in stays open between turns (its change not yet told).
// Whatever is done meanwhile ends as it would with the book read whole first:
// moving through it leaves the rest coming; a save, a find, a key that edits,
// select all and a script take all of it first; another report read or the
// view emptied stops it, and a view closed takes it along.
TEST_F(ReportFlow, ABookComesInAPieceAtATimeAndWhatIsDoneMeanwhileTakesAllOfIt) {
    dir.Write("other.RTF", "{\\rtf1 another report\\par}");
    QTextDocument other;
    other.setDefaultFont(report->document()->defaultFont());
    ASSERT_TRUE(kv::report::ui::LoadReport(&other, QString::fromStdString(dir / "other.RTF"), true));
    // The document's changes as told: a piece left open has put in more.
    int told = 0;
    const QObject watching;
    QObject::connect(report->document(), &QTextDocument::contentsChange, &watching,
                     [this, &told](int, int, int) { told = report->document()->characterCount(); });
    const auto settle = [](const CBbView_KV& view) {
        for (int turns = 0; view.Loading() && turns < 100000; ++turns) QApplication::processEvents();
    };
    const struct Way {
        const char* how;
        int lines;
        std::chrono::milliseconds turn;
        bool leftOpen;  // what is done meanwhile meets a piece left open
    } ways[] = {{"a paragraph at a time", 600, std::chrono::milliseconds(0), false},
                {"a piece left open between turns", 20000, std::chrono::milliseconds(1), true}};
    for (const Way& way : ways) {
        SCOPED_TRACE(way.how);
        dir.Write("book.RTF", BookRtf(way.lines));
        QTextDocument whole;
        // Read whole, in the view's own default font.
        whole.setDefaultFont(report->document()->defaultFont());
        ASSERT_TRUE(kv::report::ui::LoadReport(&whole, QString::fromStdString(dir / "book.RTF"), true));
        const PieceTimes times(std::chrono::milliseconds(0), way.turn);
        const struct Case {
            const char* what;
            std::function<void(CBbView_KV&)> meanwhile;
            bool leavesItComing;        // the view still loading right after (another report: its own last piece)
            const QTextDocument* ends;  // the report the view ends with (its text, before `undo`)
            QString typed;              // put in at the top
        } cases[] = {
            {"left to come in", [](CBbView_KV&) {}, true, &whole, {}},
            {"moved through", [](CBbView_KV& v) {
                 QTest::keyClick(&v, Qt::Key_PageDown);
                 QTest::keyClick(&v, Qt::Key_Down, Qt::ShiftModifier);
             }, true, &whole, {}},
            {"saved", [this](CBbView_KV& v) { EXPECT_TRUE(v.SaveAs(dir / "saved.RTF")); }, false, &whole, {}},
            {"found", [](CBbView_KV& v) {
                 CFindReplaceDlg find(&v, false);
                 find.SetFindText("last line");
                 EXPECT_TRUE(find.FindNext());
             }, false, &whole, {}},
            {"typed in", [](CBbView_KV& v) { QTest::keyClick(&v, Qt::Key_X); }, false, &whole, "x"},
            {"all selected", [](CBbView_KV& v) {
                 QTest::keyClick(&v, Qt::Key_A, Qt::ControlModifier);
                 EXPECT_TRUE(v.textCursor().selectedText().endsWith("last line"));
             }, false, &whole, {}},
            {"its scripts run", [](CBbView_KV& v) { v.RunScripts(); }, false, &whole, {}},
            {"another report read", [this](CBbView_KV& v) { EXPECT_TRUE(v.ReadFile(dir / "other.RTF")); }, true, &other, {}},
            {"emptied", [](CBbView_KV& v) { v.ClearText(); }, false, nullptr, {}},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            ASSERT_TRUE(report->ReadFile(dir / "book.RTF"));
            ASSERT_TRUE(report->Loading());
            for (int turns = 0; way.leftOpen && told == report->document()->characterCount() && report->Loading() &&
                                turns < 100000;
                 ++turns)
                QApplication::processEvents();
            ASSERT_EQ(told != report->document()->characterCount(), way.leftOpen);
            ASSERT_TRUE(report->Loading());
            EXPECT_LT(report->document()->characterCount(), whole.characterCount());
            EXPECT_EQ(report->textCursor().position(), 0);
            c.meanwhile(*report);
            EXPECT_EQ(report->Loading(), c.leavesItComing);
            settle(*report);
            ASSERT_FALSE(report->Loading());
            EXPECT_EQ(told, report->document()->characterCount()) << "all of it told";
            const QString expected = c.typed + (c.ends ? c.ends->toRawText() : QString());
            EXPECT_TRUE(report->document()->toRawText() == expected) << report->document()->toRawText().left(80).toStdString();
            if (!c.typed.isEmpty()) {
                report->undo();
                EXPECT_FALSE(report->document()->isUndoAvailable()) << "the typing alone to undo";
            }
            if (c.ends) {
                EXPECT_EQ(kv::report::ui::WriteRtf(*report->document()), kv::report::ui::WriteRtf(*c.ends));
                EXPECT_EQ(report->document()->rootFrame()->childFrames().size(), c.ends->rootFrame()->childFrames().size());
            }
            EXPECT_TRUE(report->document()->isUndoRedoEnabled());
            EXPECT_EQ(report->document()->isModified(), false);
            if (std::string(c.what) == "saved") {
                QTextDocument saved;
                ASSERT_TRUE(kv::report::ui::LoadReport(&saved, QString::fromStdString(dir / "saved.RTF"), true));
                EXPECT_TRUE(saved.toRawText() == whole.toRawText());
            }
        }
        {
            SCOPED_TRACE("the view closed");
            auto closing = std::make_unique<CBbView_KV>(doc.get());
            ASSERT_TRUE(closing->ReadFile(dir / "book.RTF"));
            ASSERT_TRUE(closing->Loading());
            closing.reset();
            QApplication::processEvents();
        }
    }
}

// The caret moved, or a selection made, down to the end of the part of a book
// shown so far stays where the engineer left it while the rest comes in: the
// caret does not go on to the end of each piece, and a copy afterwards takes
// what was selected, not the pages read since.
TEST_F(ReportFlow, TheCaretAndSelectionAtTheEndOfABookComingInStayWhereTheyWereLeft) {
    dir.Write("book.RTF", BookRtf(600));
    const PieceTimes pieces(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    const struct Case {
        const char* what;
        Qt::KeyboardModifiers modifiers;
    } cases[] = {
        {"the caret moved down to the end", Qt::NoModifier},
        {"selected down to the end", Qt::ShiftModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(report->ReadFile(dir / "book.RTF"));
        for (int turns = 0; turns < 40 && report->Loading(); ++turns) QApplication::processEvents();
        ASSERT_TRUE(report->Loading());
        const int end = report->document()->characterCount() - 1;
        for (int k = 0; k < 400 && report->textCursor().position() < end; ++k) Press(*report, Qt::Key_Down, c.modifiers);
        ASSERT_TRUE(report->Loading()) << "moving through leaves the rest coming";
        ASSERT_EQ(report->textCursor().position(), end);
        const int anchor = report->textCursor().anchor();
        const QString selected = report->textCursor().selectedText();
        for (int turns = 0; report->Loading() && turns < 100000; ++turns) QApplication::processEvents();
        ASSERT_FALSE(report->Loading());
        ASSERT_GT(report->document()->characterCount() - 1, end);
        EXPECT_EQ(report->textCursor().anchor(), anchor);
        EXPECT_EQ(report->textCursor().position(), end);
        EXPECT_TRUE(report->textCursor().selectedText() == selected)
            << "selected " << selected.size() << " characters, now " << report->textCursor().selectedText().size();
    }
}

// A selection made while the rest of a book is read aside, offered to other
// programs (the X11 selection), still gives its text once the book has taken
// the place of its part: the selection stands where it was on the screen, so
// a middle click in another program pastes it. Only real on a display server:
// run under Xvfb with QT_QPA_PLATFORM=xcb.
TEST_F(ReportFlow, TheSelectionOfferedWhileABookIsReadAsideStillGivesItsTextOnceTheBookIsWhole) {
    if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "needs a display server";
    QClipboard* clipboard = QApplication::clipboard();
    ASSERT_TRUE(clipboard->supportsSelection());
    dir.Write("book.RTF", BookRtf(20000));
    const PieceTimes times(std::chrono::milliseconds(40), std::chrono::milliseconds(45));
    QMainWindow window;
    auto* view = new CBbView_KV(doc.get());
    window.setCentralWidget(view);
    window.resize(700, 500);
    window.show();
    QApplication::processEvents();
    const struct Case {
        const char* what;
        bool readBeforeTheSwap;  // another program reads it once before the book is whole
    } cases[] = {{"read only after", false}, {"read before and after", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(view->ReadFile(dir / "book.RTF"));
        ASSERT_TRUE(view->Loading());
        Select(*view, 0, 0);
        Press(*view, Qt::Key_Down, Qt::ShiftModifier);
        Press(*view, Qt::Key_End, Qt::ShiftModifier);
        ASSERT_TRUE(view->Loading()) << "selecting leaves the rest coming";
        const QString selected = view->textCursor().selectedText();
        ASSERT_FALSE(selected.isEmpty());
        const QString expected = QString(selected).replace(QChar::ParagraphSeparator, '\n');
        if (c.readBeforeTheSwap) {
            const QMimeData* offered = clipboard->mimeData(QClipboard::Selection);
            ASSERT_NE(offered, nullptr);
            EXPECT_EQ(offered->text().replace("\r\n", "\n").toStdString(), expected.toStdString());
        }
        for (int turns = 0; view->Loading() && turns < 100000; ++turns) QTest::qWait(1);
        ASSERT_FALSE(view->Loading());
        ASSERT_TRUE(view->textCursor().selectedText() == selected) << "the selection stands";
        const QMimeData* offered = clipboard->mimeData(QClipboard::Selection);
        ASSERT_NE(offered, nullptr);
        EXPECT_EQ(offered->text().replace("\r\n", "\n").toStdString(), expected.toStdString())
            << "what a middle click in another program pastes";
    }
}

namespace {
// The process's resident anonymous memory in kB (RssAnon).
long ResidentAnonymousKbOfProcess() {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kb = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "RssAnon: %ld", &kb) == 1) break;
    std::fclose(f);
    return kb;
}
// What held on to the view's document before a report filled ahead took its
// place goes on with the report shown: a book still coming in stops, the find
// dialog opened before finds in the new report, and a copy of the book taken
// before is pasted into it as one step to undo.
TEST_F(ReportFlow, WhatHeldTheViewsDocumentGoesOnWithAReportFilledAhead) {
    using namespace kv::report::ui;
    std::string text;
    for (int k = 1; k <= 3000; ++k) text += k % 50 == 0 ? "\n" : "节点 " + std::to_string(k) + " 剪力 " + std::to_string(k * 2) + "\n";
    const std::string path = dir / "JZL.TXT";
    dir.Write("book.RTF", BookRtf(20000));
    const PieceTimes times(std::chrono::milliseconds(0), std::chrono::milliseconds(1));
    CFindReplaceDlg find(report.get(), false);
    ASSERT_TRUE(report->ReadFile(dir / "book.RTF"));
    ASSERT_TRUE(report->Loading());
    // A piece left open between turns, and a copy of what is there.
    for (int turns = 0; turns < 20; ++turns) QApplication::processEvents();
    ASSERT_TRUE(report->Loading());
    QTextCursor some(report->document());
    some.movePosition(QTextCursor::NextWord, QTextCursor::KeepAnchor, 3);
    const QString copied = some.selectedText();
    ASSERT_FALSE(copied.isEmpty());
    report->setTextCursor(some);
    report->OnCmdMsg(kv::cmd::kEditCopy, nullptr);
    QTextDocument* const before = report->document();

    ReadTextReportWhenPlaced(path);
    {
        std::FILE* f = kv::platform::OpenFile(path, "wt");
        ASSERT_NE(f, nullptr);
        std::fwrite(text.data(), 1, text.size(), f);
        ASSERT_EQ(kv::platform::CommitFile(f), 0);
    }
    ASSERT_TRUE(report->ReadTextReport(path));
    StopTextReportReadAhead();
    EXPECT_NE(report->document(), before) << "filled ahead";
    EXPECT_FALSE(report->Loading());
    for (int turns = 0; turns < 200; ++turns) QApplication::processEvents();
    const QString shown = report->document()->toRawText();
    EXPECT_TRUE(shown.startsWith(QString::fromUtf8("节点 1 剪力 2"))) << shown.left(40).toStdString();
    EXPECT_FALSE(report->document()->isModified());
    EXPECT_FALSE(doc->IsModified());
    {
        // As the report read when shown, in a view of its own.
        CBbDoc_KV plainDoc;
        CBbView_KV plain(&plainDoc);
        ASSERT_TRUE(plain.ReadTextReport(path));
        EXPECT_TRUE(plain.document()->toRawText() == shown);
        EXPECT_EQ(WriteRtf(*plain.document()), WriteRtf(*report->document()));
    }

    find.SetFindText(QString::fromUtf8("节点 2999"));
    ASSERT_TRUE(find.FindNext());
    EXPECT_EQ(report->textCursor().selectedText(), QString::fromUtf8("节点 2999"));
    QTextCursor top(report->document());
    report->setTextCursor(top);
    report->OnCmdMsg(kv::cmd::kEditPaste, nullptr);
    EXPECT_TRUE(report->document()->toRawText().startsWith(copied + QString::fromUtf8("节点 1 剪力 2")));
    EXPECT_TRUE(doc->IsModified());
    report->OnCmdMsg(kv::cmd::kEditUndo, nullptr);
    EXPECT_TRUE(report->document()->toRawText() == shown);
    EXPECT_FALSE(report->document()->isUndoAvailable());
    EXPECT_FALSE(doc->IsModified());
}

}  // namespace

// A large text report looked at and left for a small one, with no run in
// between: once the program has stood still, what the large one left free is
// back with the system (what the text made ahead for other programs took on
// the workers' heaps, the blocks its lists were mapped in), so that a
// give-back then finds next to nothing to hand back.
TEST_F(ReportFlow, ALargeReportLeftForAnotherLeavesNothingToGiveBackOnceStill) {
    kv::platform::ReturnLargeBlocksToTheSystem();
    kv::platform::ui::SetMemoryGiveBack({}, std::chrono::milliseconds(200));
    dir.Write("small.RTF", "t\n");
    std::string lines;
    for (std::size_t k = 0; lines.size() < (40u << 20); ++k)
        lines += "梁号: " + std::to_string(k) + "  左节点号: 8177 右节点号: 8268 梁宽: 200(mm)\n";
    dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
    lines = std::string();
    ASSERT_TRUE(report->ReadTextReport(dir / "large.RTF"));
    // Past the time the text for other programs is made ahead.
    QTest::qWait(1500);
    ASSERT_TRUE(report->ReadTextReport(dir / "small.RTF"));
    // The user stands still.
    QTest::qWait(1500);
    const long still = ResidentAnonymousKbOfProcess();
    kv::platform::GiveBackFreeMemory();
    const long givenBack = still - ResidentAnonymousKbOfProcess();
    kv::platform::ui::SetMemoryGiveBack({});
    EXPECT_LT(givenBack, 10 * 1024) << "kB still held free after standing still";
}

// A large report left, whichever way it goes from the view: another report
// read in its place, the item's entry that has no report (the view emptied),
// or a report that cannot be read (the view says why in its place). Each
// leaves what the large one held free, and each arms the give-back for when
// the program stands still.
TEST_F(ReportFlow, ALargeReportLeftAnyWayArmsTheGiveBack) {
    std::string lines;
    for (std::size_t k = 0; lines.size() < (4u << 20); ++k)
        lines += "梁号: " + std::to_string(k) + "  左节点号: 8177 右节点号: 8268 梁宽: 200(mm)\n";
    dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
    dir.Write("small.RTF", "t\n");
    ASSERT_EQ(::mkfifo((dir / "pipe.RTF").c_str(), 0644), 0);
    const struct {
        const char* how;
        std::function<void(CBbView_KV&)> leave;
    } cases[] = {
        {"another report", [&](CBbView_KV& view) { EXPECT_TRUE(view.ReadTextReport(dir / "small.RTF")); }},
        {"no report for the entry", [](CBbView_KV& view) { view.ClearText(); }},
        {"a report that is gone",
         [&](CBbView_KV& view) {
             std::string why;
             EXPECT_FALSE(view.ReadFile(dir / "gone.RTF", &why));
             view.ShowMissingReport(why);
         }},
        {"a report that is no file",
         [&](CBbView_KV& view) {
             std::string why;
             EXPECT_FALSE(view.ReadFile(dir / "pipe.RTF", &why));
             view.ShowMissingReport(why);
         }},
    };
    kv::platform::ui::SetMemoryGiveBack([] {}, std::chrono::hours(1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        ASSERT_TRUE(report->ReadTextReport(dir / "large.RTF"));
        ASSERT_GE(report->document()->characterCount(), 1 << 20);
        kv::platform::ui::CancelMemoryGiveBack();
        ASSERT_FALSE(kv::platform::ui::MemoryGiveBackPending());
        c.leave(*report);
        EXPECT_LT(report->document()->characterCount(), 1000);
        EXPECT_TRUE(kv::platform::ui::MemoryGiveBackPending());
    }
    kv::platform::ui::CancelMemoryGiveBack();
    kv::platform::ui::SetMemoryGiveBack({});
}

// The window of a large report closed (a module's window, the combined
// report's): its view and document go, and what they held is left free in
// the heaps as when the report is left for another, so the give-back is armed
// for when the program stands still.
TEST_F(ReportFlow, ALargeReportsViewClosedArmsTheGiveBack) {
    std::string lines;
    for (std::size_t k = 0; lines.size() < (4u << 20); ++k)
        lines += "梁号: " + std::to_string(k) + "  左节点号: 8177 右节点号: 8268 梁宽: 200(mm)\n";
    dir.Write("large.RTF", kv::platform::Utf8ToGbkLossy(lines));
    kv::platform::ui::SetMemoryGiveBack([] {}, std::chrono::hours(1));
    ASSERT_TRUE(report->ReadTextReport(dir / "large.RTF"));
    ASSERT_GE(report->document()->characterCount(), 1 << 20);
    kv::platform::ui::CancelMemoryGiveBack();
    report.reset();
    EXPECT_TRUE(kv::platform::ui::MemoryGiveBackPending());
    kv::platform::ui::CancelMemoryGiveBack();
    kv::platform::ui::SetMemoryGiveBack({});
}
