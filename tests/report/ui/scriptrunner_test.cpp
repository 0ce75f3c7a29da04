#include "report/ui/scriptrunner.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "base/globals.h"
#include "base/textio.h"
#include "platform/codec.h"
#include "platform/parallel.h"
#include "support/qt_app.h"
#include "report/rtf.h"
#include "report/script.h"
#include "report/ui/pictures.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "support/work_folder.h"

namespace kv::report::ui {
namespace {

using kv::test::WorkFolder;

std::string PngOf(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Pictures of the files that exist, none of the others; records the requests
// (made on several threads at once). A file's picture is 300 x 150 pixels, or
// as wide as the number in its name says.
class StubPictures {
public:
    StubPictures() {
        old_ = kv::report::SetPictureMaker([this](const std::string& path, int w, int h, std::string& png) {
            {
                std::lock_guard<std::mutex> guard(lock_);
                asked.push_back(path);
            }
            if (!QFile::exists(QString::fromStdString(path)) || w != 160 || h != 160) return false;
            const std::string name = std::filesystem::path(path).stem().string();
            const bool numbered = !name.empty() && std::isdigit(static_cast<unsigned char>(name[0]));
            png = PngOf(numbered ? std::stoi(name) : 300, 150);
            return true;
        });
    }
    ~StubPictures() { kv::report::SetPictureMaker(std::move(old_)); }
    std::vector<std::string> asked;

private:
    kv::report::PictureMaker old_;
    std::mutex lock_;
};

QString Block(const std::string& command) { return QString::fromStdString(kv::report::ScriptBlock(command)); }
QString Styled(const char* text, std::uint32_t colour, double factor) {
    return QString::fromStdString(kv::report::TextStyleBlock(text, colour, factor));
}

// A document of `text` in 宋体 10 pt, bold when asked.
void Fill(QTextDocument& doc, const QString& text, bool bold = false) {
    doc.clear();
    QTextCharFormat f;
    f.setFontFamilies({"宋体"});
    f.setFontPointSize(10);
    f.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    QTextCursor(&doc).insertText(text, f);
}

QTextCharFormat FormatOf(QTextDocument& doc, const QString& text) {
    QTextCursor c = doc.find(text, 0, QTextDocument::FindCaseSensitively);
    EXPECT_FALSE(c.isNull()) << text.toStdString();
    QTextCursor at(&doc);
    at.setPosition(c.selectionStart() + 1);
    return at.charFormat();
}

// The pixel widths of the document's pictures, in their order.
std::vector<int> PictureWidths(const QTextDocument& doc) {
    std::vector<int> widths;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                const QByteArray png =
                    doc.resource(QTextDocument::ImageResource, QUrl(it.fragment().charFormat().toImageFormat().name()))
                        .toByteArray();
                widths.push_back(QImage::fromData(png).width());
            }
    return widths;
}

int Images(const QTextDocument& doc, QSizeF* size = nullptr) {
    int n = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) {
                ++n;
                if (size) {
                    QTextImageFormat f = it.fragment().charFormat().toImageFormat();
                    *size = QSizeF(f.width(), f.height());
                }
            }
    return n;
}

class Scripts : public ::testing::Test {
protected:
    void SetUp() override { kv::test::EnsureQtApp(); }
    WorkFolder dir;
    StubPictures pictures;
};

// A report without a script block is left as it was read: not changed, not
// modified (the view's run of the scripts has undo off).
TEST_F(Scripts, AReportWithoutBlocksIsLeftUnchanged) {
    QTextEdit edit;
    edit.setPlainText("梁号: 1\n弯矩 8.5");
    edit.document()->setModified(false);
    int told = 0;
    QObject::connect(edit.document(), &QTextDocument::contentsChanged, [&told] { ++told; });
    EXPECT_EQ(RunScripts(&edit, ScriptHooks{}), 0);
    EXPECT_EQ(told, 0);
    EXPECT_FALSE(edit.document()->isModified());
}

TEST_F(Scripts, TextStyleReplacesTheBlockWithPlainColouredScaledText) {
    struct Case {
        double factor;
        int twips;
    };
    // height in whole twips, truncated
    for (Case c : {Case{1.0, 200}, Case{1.5, 300}, Case{1.234, 246}}) {
        QTextDocument doc;
        Fill(doc, "前 " + Styled("红字", 255, c.factor) + " 后", true);
        EXPECT_EQ(RunScripts(doc), 1);
        EXPECT_EQ(doc.toPlainText(), QString("前 红字 后"));
        QTextCharFormat f = FormatOf(doc, "红字");
        EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0));
        EXPECT_EQ(f.fontWeight(), QFont::Normal) << "even inside bold text";
        EXPECT_EQ(qRound(f.fontPointSize() * 20), c.twips) << c.factor;
        EXPECT_EQ(FormatOf(doc, "后").fontWeight(), QFont::Bold);
    }
    QTextDocument doc;
    Fill(doc, Styled("蓝", 16711680, 1.0) + Block("TextStyle=nonsense" + std::string(13, ' ') + "暗"));
    RunScripts(doc);
    EXPECT_EQ(FormatOf(doc, "蓝").foreground().color(), QColor(0, 0, 255));
    QTextCharFormat dark = FormatOf(doc, "暗");
    EXPECT_EQ(dark.foreground().color(), QColor(0, 0, 0)) << "an unreadable style gives black";
    EXPECT_EQ(qRound(dark.fontPointSize() * 20), 200) << "at factor 1";
}

TEST_F(Scripts, TextStyleInHugeTextKeepsAHeightAReportCanHold) {
    // Twips of a 1e11 pt surrounding text were cast to int beyond its range; the
    // styled height stops at the largest font a report holds (1638 pt).
    for (double pt : {1e11, 5e7, 1500.0}) {
        QTextDocument doc;
        doc.clear();
        QTextCharFormat f;
        f.setFontPointSize(pt);
        QTextCursor(&doc).insertText("前 " + Styled("大", 255, 2.0) + " 后", f);
        EXPECT_EQ(RunScripts(doc), 1) << pt;
        EXPECT_EQ(FormatOf(doc, "大").fontPointSize(), 1638.0) << pt;
    }
}

TEST_F(Scripts, BlocksRunLeftToRightAndFaultyBlocksAreStepped) {
    dir.Write("a.dxf", "0\nEOF\n");
    dir.Write("b.dxf", "0\nEOF\n");
    std::vector<std::string> shown;
    ScriptHooks hooks;
    hooks.showDrawing = [&](const std::string& p) { shown.push_back(p); };
    QTextDocument doc;
    Fill(doc, "%%%vanjoroscript]%%% x " + Block("Unknown=1") + "A" + Block("InsertDxf=A.DXF") + "B" +
                  Block("InsertDxf=b.dxf") + "\n%%%[VANJOROSCRIPT%%%lone " + Styled("尾", 255, 1.0));
    EXPECT_EQ(RunScripts(doc, hooks), 5);
    EXPECT_EQ(shown, (std::vector<std::string>{dir / "b.dxf"})) << "the view ends on the last drawing named";
    EXPECT_EQ(Images(doc), 2);
    // the unknown block and the lone start marker stay as text, the rest ran
    QString text = doc.toPlainText();
    EXPECT_TRUE(text.startsWith("%%%vanjoroscript]%%% x " + Block("Unknown=1") + "A")) << text.toStdString();
    EXPECT_TRUE(text.endsWith("%%%[VANJOROSCRIPT%%%lone 尾")) << text.toStdString();
    EXPECT_EQ(FormatOf(doc, "尾").foreground().color(), QColor(255, 0, 0));
}

TEST_F(Scripts, DrawingBlocksBecomeOnePictureOrNothing) {
    dir.Write("a.dxf", "0\nEOF\n");
    QTextDocument doc;
    Fill(doc, "before " + Block("InsertDxf=a.dxf") + " after");
    RunScripts(doc);
    QSizeF size;
    ASSERT_EQ(Images(doc, &size), 1);
    EXPECT_EQ(doc.toPlainText(), QString("before ") + QChar::ObjectReplacementCharacter + " after");
    // 300 x 150 pixels: 160 mm x 80 mm
    EXPECT_NEAR(size.width(), 160 / 25.4 * 96, 0.01);
    EXPECT_NEAR(size.height(), 80 / 25.4 * 96, 0.01);

    Fill(doc, "before " + Block("InsertDxf=missing.dxf") + " after");
    EXPECT_EQ(RunScripts(doc), 1);
    EXPECT_EQ(doc.toPlainText(), QString("before  after")) << "the block goes, nothing comes in its place";
    EXPECT_EQ(Images(doc), 0);

    // "*Cur*": the drawing view's own picture, nothing loaded
    int current = 0;
    std::vector<std::string> shown;
    ScriptHooks hooks;
    hooks.showDrawing = [&](const std::string& p) { shown.push_back(p); };
    hooks.currentPicture = [&](int w, int h, std::string& png) {
        ++current;
        png = PngOf(w, h);
        return true;
    };
    pictures.asked.clear();
    Fill(doc, Block("InsertDxf=*Cur*now"));
    RunScripts(doc, hooks);
    EXPECT_EQ(current, 1);
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(pictures.asked.empty());
    EXPECT_EQ(Images(doc), 1);

    // "*Cur*" pictures the drawing named last before it, which the view is given first.
    dir.Write("b.dxf", "0\nEOF\n");
    std::vector<std::string> atPicture;
    hooks.currentPicture = [&](int w, int h, std::string& png) {
        atPicture = shown;
        png = PngOf(w, h);
        return true;
    };
    Fill(doc, Block("InsertDxf=a.dxf") + Block("InsertDxf=b.dxf") + Block("InsertDxf=*Cur*") + Block("InsertDxf=a.dxf"));
    EXPECT_EQ(RunScripts(doc, hooks), 4);
    EXPECT_EQ(atPicture, (std::vector<std::string>{dir / "b.dxf"}));
    EXPECT_EQ(shown, (std::vector<std::string>{dir / "b.dxf", dir / "a.dxf"}));
    EXPECT_EQ(Images(doc), 4);
}

// A caller that shows a drawing of its own right after the run is told the
// drawing the view would end on instead of the view being given it; a "*Cur*"
// block still has the view given the drawing named before it.
TEST_F(Scripts, ACallerShowingItsOwnDrawingNextIsToldTheDrawingTheViewWouldEndOn) {
    dir.Write("a.dxf", "0\nEOF\n");
    dir.Write("b.dxf", "0\nEOF\n");
    struct Case {
        const char* what;
        QString text;
        std::vector<std::string> shown;
        std::string end;
    } const cases[] = {
        {"two drawings", "x" + Block("InsertDxf=a.dxf") + Block("InsertDxf=b.dxf"), {}, dir / "b.dxf"},
        {"a drawing after a \"*Cur*\" block",
         Block("InsertDxf=a.dxf") + Block("InsertDxf=b.dxf") + Block("InsertDxf=*Cur*") + Block("InsertDxf=a.dxf"),
         {dir / "b.dxf"},
         dir / "a.dxf"},
        {"none after a \"*Cur*\" block", Block("InsertDxf=b.dxf") + Block("InsertDxf=*Cur*"), {dir / "b.dxf"}, ""},
        {"no drawing", "x" + Styled("尾", 255, 1.0), {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> shown;
        std::string end = "?";
        ScriptHooks hooks;
        hooks.showDrawing = [&](const std::string& p) { shown.push_back(p); };
        hooks.currentPicture = [&](int w, int h, std::string& png) {
            png = PngOf(w, h);
            return true;
        };
        hooks.endDrawing = &end;
        QTextDocument doc;
        Fill(doc, c.text);
        RunScripts(doc, hooks);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(end, c.end);
    }
}

// A run's pictures are made ahead for their first paint, as they are drawn:
// their bytes replaced once the run has put them in, by ones that are no
// picture, the pictures are still drawn.
TEST_F(Scripts, APictureARunPutsInIsMadeAheadForItsFirstPaint) {
    dir.Write("a.dxf", "0\nEOF\n");
    QTextDocument doc;
    DrawPicturesOnDemand(&doc);
    Fill(doc, Block("InsertDxf=a.dxf"));
    ASSERT_EQ(RunScripts(doc), 1);
    QTextImageFormat image;
    for (auto it = doc.begin().begin(); !it.atEnd(); ++it)
        if (it.fragment().charFormat().isImageFormat()) image = it.fragment().charFormat().toImageFormat();
    ASSERT_TRUE(image.isValid());
    doc.addResource(QTextDocument::ImageResource, QUrl(image.name()), QByteArray("no picture"));
    QImage page(800, 600, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    doc.drawContents(&painter, QRectF(0, 0, 800, 600));
    painter.end();
    const int m = static_cast<int>(doc.documentMargin());
    EXPECT_EQ(page.pixel(m + static_cast<int>(image.width() / 2), m + static_cast<int>(image.height() / 2)),
              QColor(Qt::darkGreen).rgb());
}

// A report of many drawings: their pictures are made together, and each
// stands in its own block, a drawing named twice pictured twice.
TEST_F(Scripts, PicturesOfManyDrawingsStandInTheirOwnBlocks) {
    const std::vector<int> named = {101, 102, 103, 104, 105, 102, 106, 107, 108, 101};
    QString text = "x";
    for (int w : named) {
        dir.Write(std::to_string(w) + ".dxf", "0\nEOF\n");
        text += Block("InsertDxf=" + std::to_string(w) + ".dxf") + "|";
    }
    text += Block("InsertDxf=missing.dxf") + Block("InsertDxf=109.dxf") + "end";
    dir.Write("109.dxf", "0\nEOF\n");
    QTextDocument doc;
    Fill(doc, text);
    EXPECT_EQ(RunScripts(doc), static_cast<int>(named.size()) + 2);
    std::vector<int> widths = named;
    widths.push_back(109);
    EXPECT_EQ(PictureWidths(doc), widths);
    EXPECT_EQ(doc.toPlainText(), "x" + QString(QString(QChar::ObjectReplacementCharacter) + "|").repeated(10) +
                                     QChar::ObjectReplacementCharacter + "end");
}

// A slow picture holds up none of the others: while the first drawing is
// pictured, the other worker goes on through every drawing after it (in
// batches, it stood idle once its batch was done). The first picture waits for
// the last drawing to be asked for, five seconds at most.
TEST_F(Scripts, ASlowPictureHoldsUpNoneAfterIt) {
    kv::platform::SetWorkerThreads(2);
    std::mutex lock;
    std::condition_variable asked;
    bool lastAsked = false, waitedInVain = false;
    const kv::report::PictureMaker stub = kv::report::SetPictureMaker([&](const std::string& path, int, int,
                                                                          std::string& png) {
        const std::string name = std::filesystem::path(path).stem().string();
        std::unique_lock<std::mutex> guard(lock);
        if (name == "301") {
            waitedInVain = !asked.wait_for(guard, std::chrono::seconds(5), [&] { return lastAsked; });
        } else if (name == "309") {
            lastAsked = true;
            asked.notify_all();
        }
        png = PngOf(std::stoi(name), 150);
        return true;
    });
    QString text;
    std::vector<int> widths;
    for (int w = 301; w <= 309; ++w) {
        dir.Write(std::to_string(w) + ".dxf", "0\nEOF\n");
        text += Block("InsertDxf=" + std::to_string(w) + ".dxf");
        widths.push_back(w);
    }
    QTextDocument doc;
    Fill(doc, text);
    EXPECT_EQ(RunScripts(doc), 9);
    kv::report::SetPictureMaker(stub);
    kv::platform::SetWorkerThreads(0);
    EXPECT_FALSE(waitedInVain) << "the last drawing was asked for only after the first picture";
    EXPECT_EQ(PictureWidths(doc), widths);
}

// A text report's first drawings are pictured while it loads: the run takes
// those pictures, makes the rest, and pictures anew a drawing written since.
TEST_F(Scripts, PicturesMadeWhileATextReportLoadsAreTakenByTheRun) {
    std::string report = "梁号: 1\n";
    const std::vector<int> named = {201, 202, 203, 204, 205, 206};
    for (int w : named) {
        dir.Write(std::to_string(w) + ".dxf", "0\nEOF\n");
        report += kv::report::ScriptBlock("InsertDxf=" + std::to_string(w) + ".dxf") + "\n弯矩\n";
    }
    PicturesMadeAhead ahead;
    QTextDocument doc;
    // a small report is in before a picture would be made: none is made ahead
    dir.Write("report.txt", kv::platform::Utf8ToGbkLossy(report));
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(dir / "report.txt"), &ahead));
    EXPECT_TRUE(pictures.asked.empty());
    // one of the largest grid beam's size
    for (int k = 0; k < 70000; ++k) report += "弯    矩(kN.m):              8             -0            -16        \n";
    dir.Write("report.txt", kv::platform::Utf8ToGbkLossy(report));
    ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(dir / "report.txt"), &ahead));
    std::vector<std::string> first = pictures.asked;
    std::sort(first.begin(), first.end());
    EXPECT_EQ(first, (std::vector<std::string>{dir / "201.dxf", dir / "202.dxf", dir / "203.dxf", dir / "204.dxf"}))
        << "the first few drawings, made by the time the report is in";
    EXPECT_TRUE(ahead.Holds(dir / "201.dxf"));

    // 202 written again after the load: its picture is made anew
    std::filesystem::last_write_time(dir / "202.dxf",
                                     std::filesystem::last_write_time(dir / "202.dxf") + std::chrono::seconds(5));
    pictures.asked.clear();
    ScriptHooks hooks;
    hooks.ahead = &ahead;
    EXPECT_EQ(RunScripts(doc, hooks), 6);
    std::vector<std::string> then = pictures.asked;
    std::sort(then.begin(), then.end());
    EXPECT_EQ(then, (std::vector<std::string>{dir / "202.dxf", dir / "205.dxf", dir / "206.dxf"}));
    EXPECT_EQ(PictureWidths(doc), named);
    EXPECT_FALSE(ahead.Holds(dir / "201.dxf")) << "taken";
}

// What a picture's making leaves with the thread it ran on (Qt keeps a font's
// face and glyphs for each thread that draws text: a megabyte and more a
// thread) goes once the pictures are made, whether a run makes them or they
// are made while a report loads: no thread but the caller's outlives them.
TEST_F(Scripts, PicturesLeaveNothingWithThreadsThatOutliveTheMaking) {
    kv::platform::SetWorkerThreads(4);
    static std::atomic<int> held{0}, elsewhere{0};
    struct Held {
        Held() { ++held; }
        ~Held() { --held; }
    };
    const std::thread::id caller = std::this_thread::get_id();
    const kv::report::PictureMaker stub =
        kv::report::SetPictureMaker([caller](const std::string&, int, int, std::string& png) {
            if (std::this_thread::get_id() != caller) {
                thread_local Held mark;
                ++elsewhere;
            }
            // Long enough for the other threads to take their share.
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            png = PngOf(300, 150);
            return true;
        });
    QString blocks;
    for (int w = 401; w <= 408; ++w) {
        dir.Write(std::to_string(w) + ".dxf", "0\nEOF\n");
        blocks += Block("InsertDxf=" + std::to_string(w) + ".dxf");
    }
    {
        SCOPED_TRACE("made by the run");
        QTextDocument doc;
        Fill(doc, blocks);
        EXPECT_EQ(RunScripts(doc), 8);
        EXPECT_GT(elsewhere.load(), 0) << "made side by side";
        EXPECT_EQ(held.load(), 0);
    }
    {
        SCOPED_TRACE("made while a large report loads");
        elsewhere = 0;
        PicturesMadeAhead ahead;
        ahead.Start(blocks + QString(4 << 20, QLatin1Char('x')));
        ahead.Finish();
        EXPECT_GT(elsewhere.load(), 0) << "made ahead";
        EXPECT_EQ(held.load(), 0);
    }
    kv::report::SetPictureMaker(stub);
    kv::platform::SetWorkerThreads(0);
}

// The blocks found while a text report loads serve a run only while its
// document holds that text: an edit (then saved, so the document reads as
// unmodified) or another report read into it of the same length makes the run
// look in the document again.
TEST_F(Scripts, BlocksFoundAtTheLoadServeOnlyTheTextLoaded) {
    const std::string block = kv::report::TextStyleBlock("hi", 255, 1.5);
    const std::string a = "aaaa\n" + block + "\nbbbb\n";
    const std::string b = "bbbb\n" + std::string(block.size(), 'z') + "\naaaa\n";
    dir.Write("a.txt", a);
    dir.Write("b.txt", b);
    {
        QTextDocument doc;
        PicturesMadeAhead ahead;
        ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(dir / "a.txt"), &ahead));
        ASSERT_TRUE(LoadReport(&doc, QString::fromStdString(dir / "b.txt"), false));
        ScriptHooks hooks;
        hooks.ahead = &ahead;
        EXPECT_EQ(RunScripts(doc, hooks), 0);
        EXPECT_TRUE(doc.toPlainText().contains(QString::fromStdString(std::string(block.size(), 'z'))));
    }
    {
        QTextDocument doc;
        PicturesMadeAhead ahead;
        ASSERT_TRUE(LoadTextReportAsBook(&doc, QString::fromStdString(dir / "a.txt"), &ahead));
        QTextCursor at(&doc);
        at.insertText("XX");
        at.movePosition(QTextCursor::End);
        at.deletePreviousChar();
        at.deletePreviousChar();
        doc.setModified(false);
        ScriptHooks hooks;
        hooks.ahead = &ahead;
        EXPECT_EQ(RunScripts(doc, hooks), 1);
        EXPECT_EQ(doc.toPlainText(), QString::fromUtf8("XXaaaa\nhi\nbb"));
    }
}

// Drawings are read only as regular files of the work folder or the program
// folder, within a size limit; a refused one is named in the report instead.
TEST_F(Scripts, DrawingsAreReadOnlyAsBoundedFilesOfTheProgramsFolders) {
    kv::test::TempFolder program, elsewhere;
    struct KeepExePath {
        std::string old = G_strExePath;
        ~KeepExePath() { G_strExePath = old; }
    } keep;
    G_strExePath = program.path();
    program.Write("pictures/cover.dxf", "0\nEOF\n");
    elsewhere.Write("other.dxf", "0\nEOF\n");
    dir.Write("a.dxf", "0\nEOF\n");
    std::filesystem::create_symlink("/dev/zero", dir / "zero.dxf");
    std::filesystem::create_symlink(elsewhere / "other.dxf", dir / "linked.dxf");
    ASSERT_EQ(::mkfifo((dir / "pipe.dxf").c_str(), 0600), 0);
    dir.Write("big.dxf", "");
    std::filesystem::resize_file(dir / "big.dxf", kv::report::kScriptDrawingMaxBytes + 1);
    const std::string up = "../" + std::filesystem::path(elsewhere.path()).parent_path().filename().string() +
                           "/other.dxf";

    struct Case { std::string name; bool read; const char* why; } cases[] = {
        {"a.dxf", true, nullptr},
        {dir / "A.DXF", true, nullptr},
        {program / "pictures/cover.dxf", true, nullptr},
        {"/dev/zero", false, "不在工作目录或程序目录中"},
        {"zero.dxf", false, "不在工作目录或程序目录中"},
        {"linked.dxf", false, "不在工作目录或程序目录中"},
        {up, false, "不在工作目录或程序目录中"},
        {elsewhere / "other.dxf", false, "不在工作目录或程序目录中"},
        {"pipe.dxf", false, "不是普通文件"},
        {"big.dxf", false, "文件太大"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        ScriptHooks hooks;
        hooks.showDrawing = [&](const std::string& p) { shown.push_back(p); };
        pictures.asked.clear();
        QTextDocument doc;
        Fill(doc, "前 " + Block("InsertDxf=" + c.name) + " 后");
        EXPECT_EQ(RunScripts(doc, hooks), 1) << c.name;
        EXPECT_EQ(Images(doc), c.read ? 1 : 0) << c.name;
        EXPECT_EQ(shown.size(), c.read ? 1u : 0u) << c.name;
        EXPECT_EQ(pictures.asked.size(), c.read ? 1u : 0u) << c.name;
        if (!c.read) {
            const QString text = doc.toPlainText();
            EXPECT_TRUE(text.startsWith("前 ") && text.endsWith(" 后")) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromStdString(c.name))) << text.toStdString();
            EXPECT_TRUE(text.contains(QString::fromUtf8(c.why))) << text.toStdString();
            EXPECT_FALSE(text.contains("InsertDxf=")) << text.toStdString();
        }
    }
}

TEST_F(Scripts, ViewRunLeavesTheCaretAtTheStartAndNoUndo) {
    QTextEdit edit;
    Fill(*edit.document(), "no blocks here\nsecond line");
    QTextCursor c = edit.textCursor();
    c.setPosition(5);
    c.setPosition(9, QTextCursor::KeepAnchor);
    edit.setTextCursor(c);
    EXPECT_EQ(RunScripts(&edit), 0);
    EXPECT_EQ(edit.toPlainText(), QString("no blocks here\nsecond line"));
    EXPECT_EQ(edit.textCursor().position(), 0);
    EXPECT_FALSE(edit.textCursor().hasSelection());

    Fill(*edit.document(), Styled("x", 255, 1.0));
    edit.document()->clearUndoRedoStacks();
    RunScripts(&edit);
    EXPECT_EQ(edit.toPlainText(), QString("x"));
    EXPECT_FALSE(edit.document()->isUndoAvailable());
}

// A text report as a module writes it, turned into RTF, loaded, its scripts
// run, saved from the view and read again.
TEST_F(Scripts, TextReportToViewAndBack) {
    dir.Write("KV_0001.dxf", "0\nEOF\n");
    std::FILE* fp = open_file((dir / "r.rtf").c_str(), "w");
    ASSERT_NE(fp, nullptr);
    std::fputs("[ 计算条件 ]\n\t板长 = 6.00(m)\n", fp);
    VanjoroScript(fp, "InsertDxf=KV_0001.dxf");
    std::fputs("[ 冲切验算 ]\n", fp);
    VanjoroScript_Text(fp, "\tKL < Q 冲切验算不满足 !\n", 255, 1.0);
    std::fputs(" ", fp);
    ASSERT_EQ(commit_file(fp), 0);
    ASSERT_EQ(TextToRtf((dir / "r.rtf").c_str()), 1);

    QString path = QString::fromStdString(dir / "r.rtf");
    ASSERT_TRUE(LooksLikeRtf(path));
    QTextEdit view;
    ASSERT_TRUE(LoadReport(view.document(), path, true));
    EXPECT_EQ(RunScripts(&view), 2);
    ASSERT_TRUE(SaveRtf(*view.document(), path));

    QTextDocument back;
    ASSERT_TRUE(LoadReport(&back, path, true));
    EXPECT_EQ(back.toPlainText(), QString("[ 计算条件 ]\n\t板长 = 6.00(m)\n\n") + QChar::ObjectReplacementCharacter +
                                      "\n[ 冲切验算 ]\n\tKL < Q 冲切验算不满足 !\n ");
    EXPECT_EQ(Images(back), 1);
    QTextCharFormat red = FormatOf(back, "冲切验算不满足");
    EXPECT_EQ(red.foreground().color(), QColor(255, 0, 0));
    EXPECT_EQ(qRound(red.fontPointSize() * 2), 20);
    EXPECT_EQ(FormatOf(back, "板长").fontFamilies().toStringList().value(0), QString("宋体"));
}

}  // namespace
}  // namespace kv::report::ui
