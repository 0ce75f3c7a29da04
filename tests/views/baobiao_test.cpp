// The combined report of a project and the hand-over of reports and drawings to
// the word processor and the CAD insertion tool.
#include "app/commandids.h"
#include "app/moduletable.h"
#include "base/globals.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "platform/ui/qtservices.h"
#include "project/project.h"
#include "report/ui/rtfreader.h"
#include "support/env_guard.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/busyprogress.h"
#include "views/wordcad.h"

#include <QApplication>

#include <chrono>
#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>
#include <QSignalSpy>
#include <QToolBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>

#include <sys/mount.h>
#include <sys/stat.h>
#include <memory>
#include <optional>
#include <vector>

namespace {

using kv::test::TempFolder;

// "\'hh" escapes for the GBK bytes of a UTF-8 text.
std::string RtfText(const std::string& utf8) {
    QByteArray gbk;
    for (QChar c : QString::fromStdString(utf8)) {
        if (c.unicode() < 128) {
            gbk += char(c.unicode());
            continue;
        }
        // Only the few characters the fixtures use.
        static const std::pair<const char*, const char*> table[] = {
            {"封", "\\'b7\\'e2"}, {"面", "\\'c3\\'e6"}, {"顶", "\\'b6\\'a5"}, {"板", "\\'b0\\'e5"},
            {"外", "\\'cd\\'e2"}, {"墙", "\\'c7\\'bd"}, {"梁", "\\'c1\\'ba"}};
        bool found = false;
        for (const auto& [ch, esc] : table)
            if (QString::fromUtf8(ch) == QString(c)) gbk += esc, found = true;
        EXPECT_TRUE(found) << "no escape for " << QString(c).toStdString();
    }
    return gbk.toStdString();
}

std::string Rtf(const std::string& body) { return "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}}\\f0 " + body + "}"; }

// A 4 x 3 red PNG picture, in the hexadecimal digits of an RTF file.
std::string PngHex() {
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png.toHex().toStdString();
}

// An RTF report holding one text paragraph and the picture.
std::string RtfWithPicture(const std::string& text) {
    return Rtf(RtfText(text) + "\\par {\\pict\\pngblip\\picw4\\pich3 " + PngHex() + "}\\par");
}

int CountImages(const QTextDocument& doc) {
    int images = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        for (auto it = b.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().isImageFormat()) ++images;
    return images;
}

// The saved file has no empty paragraph after the last heading's line break.
std::string WithoutLastBreak(std::string text) {
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
}

std::string Headings(int from, int to) {
    std::string text;
    for (int i = from; i < to; ++i) text += CBbFrame::ModuleHeading(i);
    return text;
}

class BaoBiaoTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        work.MakeCurrent();
        G_strWorkPath = work.path();
        G_strExePath = program.path();
        savedModuleNum = G_ModuleNum;
        G_Project = CProject{};
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
        auto recording = std::make_unique<kv::platform::RecordingProcessService>();
        processes = recording.get();
        oldProcesses = kv::platform::InstallProcessService(std::move(recording));
        frame = std::make_unique<CBbFrame>();
        G_pBbView = frame->ReportView();
    }
    void TearDown() override {
        frame.reset();
        kv::platform::InstallMessageService(std::move(oldMessages));
        kv::platform::InstallProcessService(std::move(oldProcesses));
        G_ModuleNum = savedModuleNum;
        G_Project = CProject{};
        G_strWorkPath.clear();
        G_strExePath.clear();
    }
    // Item `no` of module `row`, its query lines naming `reports` in order.
    void AddItem(int row, int no, const std::vector<std::string>& reports) {
        auto r = static_cast<std::size_t>(row);
        G_Project.m_nSelected[r] = 1;
        G_Project.m_nItemNo[r][static_cast<std::size_t>(G_Project.m_nCount[r]++)] = no;
        std::string data = "##Name,item\r\n";
        for (const std::string& report : reports) data += "##ChaXun,diagram," + report + ".DXF," + report + "\r\n";
        if (!reports.empty() || no != 0) work.Write(CProject::ItemFileName(no), data);
    }
    QString Made() const { return frame->ReportView()->toPlainText(); }
    // The cover the program comes with, in the program folder.
    bool InstallShippedCover() const {
        std::FILE* f = std::fopen(KV_TEST_FIXTURES "/../../resources/FM.RTF", "rb");
        if (!f) return false;
        std::string bytes;
        for (int c; (c = std::fgetc(f)) != EOF;) bytes += static_cast<char>(c);
        std::fclose(f);
        program.Write("FM.RTF", bytes);
        return true;
    }
    std::string SavedText() const {
        QTextDocument doc;
        EXPECT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(work.Read("BaoBiao.RTF")), &doc));
        return doc.toPlainText().toStdString();
    }

    TempFolder work, program;
    int savedModuleNum = 0;
    kv::platform::ScriptedMessageService* messages = nullptr;
    kv::platform::RecordingProcessService* processes = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
    std::unique_ptr<kv::platform::ProcessService> oldProcesses;
    std::unique_ptr<CBbFrame> frame;
};

TEST_F(BaoBiaoTest, WithoutSelectedModulesTheReportIsTheCoverAndEveryHeading) {
    program.Write("FM.RTF", Rtf("{\\b " + RtfText("封面") + "}\\par"));
    G_ModuleNum = 18;  // rows 16 and 17 have no heading
    frame->OnCmdMsg(kv::cmd::kMakeBaoBiao, nullptr);

    // The view shows what the file holds.
    const std::string expected = WithoutLastBreak("封面" + Headings(0, 16));
    EXPECT_EQ(Made().toStdString(), expected);
    EXPECT_EQ(SavedText(), expected);
    EXPECT_EQ(frame->GetDocument()->GetTitle().toStdString(), "BaoBiao.RTF");
    EXPECT_TRUE(messages->shown().empty());

    // The cover keeps its format; headings are 18-point black.
    QTextDocument* doc = frame->ReportView()->document();
    QTextBlock cover = doc->begin();
    EXPECT_EQ(cover.begin().fragment().charFormat().fontWeight(), QFont::Bold);
    QTextCursor heading(doc);
    heading.setPosition(doc->find("人防地下室外墙计算").selectionStart() + 1);
    EXPECT_DOUBLE_EQ(heading.charFormat().fontPointSize(), 18.0);
    EXPECT_EQ(heading.charFormat().foreground().color(), QColor(Qt::black));
}

TEST_F(BaoBiaoTest, SelectedModulesAddTheFirstReportOfEachItemInTableOrder) {
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 3;
    AddItem(1, 7, {"&KV_0007.RTF", "&KV_0007_2.RTF"});  // only the first report goes in
    AddItem(1, 2, {"&kv_0002.rtf"});                       // the file is "&KV_0002.RTF"
    AddItem(1, 9, {});                                     // no query lines
    AddItem(1, 4, {"&KV_0004.RTF"});                       // report file missing
    AddItem(1, 5, {"&KV_0005.OUT"});                       // a plain-text report
    AddItem(1, 6, {});
    std::filesystem::remove(work / CProject::ItemFileName(6));  // item file missing
    work.Write("&KV_0007.RTF", RtfWithPicture("外墙"));
    work.Write("&KV_0007_2.RTF", Rtf("second\\par"));
    work.Write("&KV_0002.RTF", Rtf(RtfText("梁") + "\\par"));
    work.Write("&KV_0005.OUT", "plain 5\r\n");
    // Items of modules that are not selected stay out.
    G_Project.m_nItemNo[2][0] = 8;
    G_Project.m_nCount[2] = 1;
    work.Write("&KV_0008.DAT", "##ChaXun,d,a.DXF,&KV_0008.RTF\r\n");
    work.Write("&KV_0008.RTF", Rtf("module 3\\par"));

    frame->OnMakeBaoBiao();

    std::string text = Made().toStdString();
    EXPECT_EQ(text.find("second"), std::string::npos);
    EXPECT_EQ(text.find("module 3"), std::string::npos);
    const std::string start = "封面" + Headings(0, 2);
    ASSERT_EQ(text.substr(0, start.size()), start);
    // After the second heading: item 7's report (with its picture), item 2's, item 5's.
    std::string rest = text.substr(start.size());
    EXPECT_EQ(rest.find("外墙"), 0u) << rest;
    EXPECT_LT(rest.find("外墙"), rest.find("梁"));
    EXPECT_LT(rest.find("梁"), rest.find("plain 5"));
    EXPECT_LT(rest.find("plain 5"), rest.find(CBbFrame::ModuleHeading(2)));
    EXPECT_EQ(CountImages(*frame->ReportView()->document()), 1);
    QTextDocument saved;
    ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(work.Read("BaoBiao.RTF")), &saved));
    EXPECT_EQ(CountImages(saved), 1);
    EXPECT_NE(work.Read("BaoBiao.RTF").find(PngHex()), std::string::npos) << "the picture's own bytes";
}

TEST_F(BaoBiaoTest, EachItemReportStartsOnALineOfItsOwn) {
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 1;
    AddItem(0, 1, {"a.RTF"});
    AddItem(0, 2, {"b.RTF"});
    AddItem(0, 3, {"c.RTF"});
    work.Write("a.RTF", Rtf("first\\par"));
    work.Write("b.RTF", Rtf("second"));
    work.Write("c.RTF", Rtf("third\\par"));
    frame->OnMakeBaoBiao();
    const std::string expected = "封面" + Headings(0, 1) + "first\nsecond\nthird";
    EXPECT_EQ(Made().toStdString(), expected);
    EXPECT_EQ(SavedText(), expected);
}

// Each report's fonts and colours are its own, whatever numbers its tables give them.
TEST_F(BaoBiaoTest, EveryReportKeepsItsFontsAndColours) {
    program.Write("FM.RTF", "{\\rtf1\\ansi\\ansicpg936\\deff0{\\fonttbl{\\f0\\fnil\\fcharset134 SimSun;}}"
                            "{\\colortbl;\\red0\\green128\\blue0;}\\f0\\cf1 green cover\\par}");
    G_ModuleNum = 1;
    AddItem(0, 1, {"a.RTF"});
    AddItem(0, 2, {"b.RTF"});
    work.Write("a.RTF", "{\\rtf1\\ansi\\deff1{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset134 KaiTi;}}"
                        "{\\colortbl;\\red255\\green0\\blue0;\\red0\\green0\\blue255;}"
                        "\\f0\\cf1 red arial\\par{\\cf2 blue arial}\\par\\plain plain kai\\par}");
    work.Write("b.RTF", "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset134 KaiTi;}{\\f5\\fswiss Arial;}}"
                        "{\\colortbl;\\red0\\green0\\blue255;}\\f5\\cf1 second blue arial\\par\\f0 blue kai\\par}");
    frame->OnMakeBaoBiao();
    QTextDocument saved;
    ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(work.Read("BaoBiao.RTF")), &saved));
    struct Case {
        const char* text;
        const char* family;
        const char* colour;  // empty: the automatic colour
    };
    const Case cases[] = {{"green cover", "SimSun", "#008000"},      {"red arial", "Arial", "#ff0000"},
                          {"blue arial", "Arial", "#0000ff"},        {"plain kai", "KaiTi", ""},
                          {"second blue arial", "Arial", "#0000ff"}, {"blue kai", "KaiTi", "#0000ff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        QTextCursor found = saved.find(QString::fromUtf8(c.text), 0, QTextDocument::FindCaseSensitively);
        ASSERT_FALSE(found.isNull());
        QTextCursor at(&saved);
        at.setPosition(found.selectionStart() + 1);
        const QTextCharFormat f = at.charFormat();
        EXPECT_EQ(f.fontFamilies().toStringList().value(0).toStdString(), c.family);
        EXPECT_EQ(f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name().toStdString() : "",
                  c.colour);
    }
}

TEST_F(BaoBiaoTest, WhileTheReportIsMadeTheCursorWaitsAndAProgressWindowShows) {
    G_ModuleNum = 2;
    AddItem(0, 1, {"a.RTF"});
    AddItem(1, 2, {"b.RTF"});
    work.Write("a.RTF", Rtf("first\\par"));
    work.Write("b.RTF", Rtf("second\\par"));
    auto progressWindows = [] {
        std::vector<QWidget*> shown;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ProgressWindow" && w->isVisible()) shown.push_back(w);
        return shown;
    };
    bool waiting = false;
    int steps = -1;
    // Runs as soon as the window lets events through: before the work starts.
    QTimer::singleShot(0, [&] {
        waiting = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
        if (progressWindows().size() == 1) steps = progressWindows()[0]->findChild<QProgressBar*>("progress")->maximum();
    });
    frame->OnMakeBaoBiao();
    EXPECT_TRUE(waiting);
    EXPECT_EQ(steps, 3) << "one step per item, one to show the report";
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(progressWindows().empty());
    EXPECT_NE(Made().indexOf("second"), -1);
}

// Steps far shorter than a repaint leave the bar in order and full at the last
// one; an event that comes while a longer step runs is handled when it ends.
TEST_F(BaoBiaoTest, TheProgressBarEndsFullAndEventsRunAfterALongStep) {
    for (const int steps : {3, 2000}) {
        SCOPED_TRACE(steps);
        CBusyProgress progress(frame.get(), "steps", steps);
        QProgressBar* bar = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == "ProgressWindow" && w->isVisible()) bar = w->findChild<QProgressBar*>("progress");
        ASSERT_NE(bar, nullptr);
        bool handled = false;
        QTimer::singleShot(0, [&] { handled = true; });
        QThread::msleep(50);
        progress.Step();
        EXPECT_TRUE(handled) << "the first step took longer than a repaint";
        EXPECT_EQ(bar->value(), 1);
        int shown = 1;
        for (int k = 2; k <= steps; ++k) {
            progress.Step();
            EXPECT_TRUE(bar->value() >= shown && bar->value() <= k) << k << ": " << bar->value();
            shown = bar->value();
        }
        EXPECT_EQ(shown, steps);
    }
}

// LibreOffice reads the joined report: every part in order, pictures included.
TEST_F(BaoBiaoTest, LibreOfficeOpensTheCombinedReport) {
    const QString soffice = QStandardPaths::findExecutable("soffice");
    if (soffice.isEmpty()) GTEST_SKIP() << "LibreOffice (soffice) is not installed: not checked";
    ASSERT_TRUE(InstallShippedCover());
    G_ModuleNum = 3;
    AddItem(0, 1, {"a.RTF"});
    AddItem(0, 2, {"b.RTF"});
    AddItem(2, 3, {"c.OUT"});
    work.Write("a.RTF", RtfWithPicture("外墙"));
    work.Write("b.RTF", "{\\rtf1{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl;\\red255\\green0\\blue0;}"
                        "\\trowd\\cellx2000\\cellx4000 \\intbl\\cf1 cell one\\cell cell two\\cell\\row}");
    work.Write("c.OUT", "plain report\r\n");
    frame->OnMakeBaoBiao();

    const QString profile = "-env:UserInstallation=file://" + QString::fromStdString(work.path()) + "lo-profile";
    QProcess convert;
    convert.start(soffice, {profile, "--headless", "--convert-to", "rtf:Rich Text Format", "--outdir",
                            QString::fromStdString(work.path() + "lo"), QString::fromStdString(work / "BaoBiao.RTF")});
    ASSERT_TRUE(convert.waitForFinished(120000));
    QTextDocument back;
    ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(work.Read("lo/BaoBiao.rtf")), &back))
        << convert.readAllStandardError().toStdString();
    const std::string text = back.toPlainText().toStdString();
    std::size_t at = 0;
    for (const char* part : {"人防工程结构计算书", "人防地下室顶板计算", "外墙", "cell one", "cell two",
                             "人防地下室外墙计算", "人防地下室底板计算", "plain report"}) {
        const std::size_t found = text.find(part, at);
        ASSERT_NE(found, std::string::npos) << part << " after " << at << "\n" << text;
        at = found + 1;
    }
    EXPECT_EQ(CountImages(back), 1);
}

TEST_F(BaoBiaoTest, AHeadingAfterAReportEndingInAPictureIsText) {
    G_ModuleNum = 2;
    AddItem(0, 1, {"a.RTF"});
    std::string withPicture = RtfWithPicture("first");
    work.Write("a.RTF", withPicture.substr(0, withPicture.size() - 5) + "}");  // no paragraph end after it
    frame->OnMakeBaoBiao();
    QTextDocument* doc = frame->ReportView()->document();
    QTextCursor heading = doc->find("人防地下室外墙计算");
    ASSERT_FALSE(heading.isNull());
    EXPECT_FALSE(heading.charFormat().isImageFormat());
    EXPECT_EQ(CountImages(*doc), 1);
}

TEST_F(BaoBiaoTest, AnExistingReportIsRemadeOnlyOnYes) {
    struct Case {
        int answer;
        bool remade;
    };
    const Case cases[] = {{kv::IDNO, false}, {kv::IDCANCEL, false}, {kv::IDYES, true}};
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::string old = Rtf("old report\\par");
        work.Write("BaoBiao.RTF", old);
        frame->ReportView()->setPlainText("shown before");
        // Shown by the program, not typed: no edit to ask about.
        frame->GetDocument()->SetModifiedFlag(false);
        messages->Answer(c.answer);
        std::size_t asked = messages->shown().size();
        frame->OnMakeBaoBiao();
        ASSERT_EQ(messages->shown().size(), asked + 1);
        EXPECT_EQ(messages->shown().back().text,
                  "计算书文件 " + work.path() + "BaoBiao.RTF 已存在, 是否重新生成计算书 ?");
        EXPECT_EQ(messages->shown().back().type & 0xF, kv::MB_YESNOCANCEL);
        if (c.remade) {
            EXPECT_EQ(SavedText(), WithoutLastBreak("封面" + Headings(0, 1)));
        } else {
            EXPECT_EQ(work.Read("BaoBiao.RTF"), old);
            EXPECT_EQ(Made().toStdString(), "shown before");
        }
    }
    // 32840 shows the saved report again.
    frame->ReportView()->clear();
    frame->GetDocument()->SetModifiedFlag(false);
    frame->OnCmdMsg(kv::cmd::kViewBaoBiao, nullptr);
    EXPECT_EQ(Made().toStdString(), WithoutLastBreak("封面" + Headings(0, 1)));
}

// A book that cannot be saved is said once, with the file and the reason; the
// window keeps what it showed, unchanged, so leaving the report mode asks
// nothing. The cover is only read.
TEST_F(BaoBiaoTest, ABookThatCannotBeSavedIsSaidOnceAndTheWindowKeepsItsText) {
    const std::string cover = Rtf(RtfText("封面") + "\\par");
    program.Write("FM.RTF", cover);
    G_ModuleNum = 1;
    enum Blocker { FolderInTheWay, ProjectFolderIsAFile };
    for (Blocker blocker : {FolderInTheWay, ProjectFolderIsAFile}) {
        SCOPED_TRACE(blocker);
        TempFolder project;
        if (blocker == FolderInTheWay) {
            std::filesystem::create_directory(project / "BaoBiao.RTF");
            G_strWorkPath = project.path();
        } else {
            project.Write("gone", "a file where the project folder was");
            G_strWorkPath = project / "gone/";
        }
        const std::string path = G_strWorkPath + "BaoBiao.RTF";
        const std::string refused = "不能保存文件 : " + path +
                                    (blocker == FolderInTheWay ? "\n原因 : 同名的是文件夹 (Is a directory)" : "\n原因 : 路径中有一段不是文件夹 (Not a directory)");
        frame->ReportView()->setPlainText("shown before");
        frame->ReportView()->document()->setModified(false);
        const std::size_t before = messages->shown().size();
        frame->OnMakeBaoBiao();
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->shown().back().text, refused);
        EXPECT_EQ(Made().toStdString(), "shown before");
        EXPECT_FALSE(frame->GetDocument()->IsModified());
        frame->GetDocument()->SaveModified();
        EXPECT_EQ(messages->shown().size(), before + 1);

        EXPECT_EQ(program.Read("FM.RTF"), cover);
        if (blocker == FolderInTheWay) {
            EXPECT_TRUE(std::filesystem::is_directory(project / "BaoBiao.RTF"));
        }
    }
}

// On a full disk or a read-only one, 生成计算书 says once why the book could not
// be saved; the book made before stays on the disk byte for byte and is shown,
// unchanged, so 返回 asks nothing; no scratch file is left.
TEST_F(BaoBiaoTest, AFailedBookLeavesTheEarlierOneOnTheDiskAndShown) {
    struct Case {
        const char* why;
        bool readOnly;
        int error;
    };
    const Case cases[] = {{"a full disk", false, ENOSPC}, {"a read-only disk", true, EROFS}};
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 1;
    const std::string old = Rtf("old report\\par");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string disk = work / c.why;
        ASSERT_TRUE(std::filesystem::create_directory(disk));
        struct Unmount {
            std::string path;
            ~Unmount() {
                if (!path.empty()) ::umount2(path.c_str(), MNT_DETACH);
            }
        } unmount;
        if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0) {
            GTEST_SKIP() << "cannot mount a small tmpfs (" << std::strerror(errno) << "): not checked";
        }
        unmount.path = disk;
        ASSERT_TRUE(kv::platform::SetCurrentFolder(disk));
        G_strWorkPath = disk + "/";
        G_Project = CProject{};
        G_Project.m_nSelected[0] = 1;
        G_Project.m_nCount[0] = 1;
        G_Project.m_nItemNo[0][0] = 1;
        auto put = [&](const std::string& name, const std::string& bytes) {
            std::FILE* f = std::fopen((disk + "/" + name).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            ASSERT_EQ(std::fclose(f), 0);
        };
        put("&KV_0001.DAT", "##Name,item\r\n##ChaXun,diagram,a.DXF,a.RTF\r\n");
        put("BaoBiao.RTF", old);
        // A report whose picture the disk cannot hold twice.
        put("a.RTF", Rtf("first\\par{\\pict\\pngblip " + std::string(c.readOnly ? 1000 : 150000, 'a') + "}\\par"));
        if (c.readOnly) {
            ASSERT_EQ(::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, "size=256k"), 0) << std::strerror(errno);
        }
        frame->ReportView()->clear();
        frame->ReportView()->document()->setModified(false);
        frame->GetDocument()->SetModifiedFlag(false);
        messages->Answer(kv::IDYES);
        const std::size_t before = messages->shown().size();
        frame->OnMakeBaoBiao();
        ASSERT_EQ(messages->shown().size(), before + 2);  // the question, then why no book was made
        // The writer may refuse a read-only disk before it tries.
        const std::string said = messages->shown().back().text;
        EXPECT_TRUE(said == kv::platform::WithReason("不能保存文件 : " + disk + "/BaoBiao.RTF", c.error) ||
                    (c.readOnly && said == kv::platform::WithReason("不能保存文件 : " + disk + "/BaoBiao.RTF", EACCES)))
            << said;
        EXPECT_EQ(work.Read(std::string(c.why) + "/BaoBiao.RTF"), old);
        EXPECT_EQ(Made().toStdString(), "old report");
        EXPECT_EQ(frame->GetDocument()->GetTitle().toStdString(), "BaoBiao.RTF");
        EXPECT_FALSE(frame->GetDocument()->IsModified());
        frame->GetDocument()->SaveModified();
        EXPECT_EQ(messages->shown().size(), before + 2);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(disk)) names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"&KV_0001.DAT", "BaoBiao.RTF", "a.RTF"}));
        work.MakeCurrent();
    }
}

TEST_F(BaoBiaoTest, TheToolbarSendsTheReportViewCommands) {
    std::vector<int> ids;
    for (QAction* a : frame->ToolBar()->actions()) ids.push_back(a->isSeparator() ? 0 : a->data().toInt());
    EXPECT_EQ(ids, (std::vector<int>{57635, 57634, 57637, 0, 0, 57696, 32771, 32847}));
    QSignalSpy sent(frame.get(), &CChildFrameBase::command);
    frame->ToolBar()->actions().last()->trigger();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0][0].toInt(), 32847);
}

TEST_F(BaoBiaoTest, TheShippedCoverReadsWithItsTitleAndFields) {
    ASSERT_TRUE(InstallShippedCover());
    G_ModuleNum = 0;
    frame->OnMakeBaoBiao();
    std::string text = Made().toStdString();
    for (const char* field : {"人防工程结构计算书", "工程名称：", "工程编号：", "设计日期："})
        EXPECT_NE(text.find(field), std::string::npos) << field;
}

TEST_F(BaoBiaoTest, AMissingCoverLeavesTheShownTextInFront) {
    G_ModuleNum = 1;
    frame->ReportView()->setPlainText("before");
    frame->OnMakeBaoBiao();
    EXPECT_EQ(SavedText(), WithoutLastBreak("before" + Headings(0, 1)));
}

// A cover that does not read whole would make a book without its own end or
// with nothing after it: the cover is named, no book is made and the last one
// stays as it was, on the disk and in the window.
TEST_F(BaoBiaoTest, ACoverThatDoesNotReadWholeIsNamedAndMakesNoBook) {
    const std::string whole = Rtf(RtfText("封面") + "\\par");
    struct Case {
        const char* why;
        std::string cover;
    };
    const Case cases[] = {
        {"not RTF after its first bytes", "{\\rtfn}"},
        {"its font table never closes", "{\\rtf1\\ansi\\ansicpg936{\\fonttbl{\\f0 Song;}\\f0 " + RtfText("封面") + "\\par}"},
        {"a font entry never closes", "{\\rtf1{\\fonttbl{\\f0\\fnil\\fcharset134 \\'cb\\'ce\\'cc\\'e5;{\\f1 Arial;}}\\f0 x\\par}"},
        {"cut in half", whole.substr(0, whole.size() / 2)},
        {"empty", ""},
        {"NUL bytes in its text", Rtf(RtfText("封面") + std::string(24, '\0') + "\\par")},
    };
    G_ModuleNum = 1;
    AddItem(0, 1, {"a.RTF"});
    work.Write("a.RTF", Rtf("first\\par"));
    const std::string old = Rtf("old report\\par");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        program.Write("FM.RTF", c.cover);
        work.Write("BaoBiao.RTF", old);
        frame->ReportView()->setPlainText("shown before");
        frame->ReportView()->document()->setModified(false);
        messages->Answer(kv::IDYES);
        const std::size_t before = messages->shown().size();
        frame->OnMakeBaoBiao();
        ASSERT_EQ(messages->shown().size(), before + 2);  // the question, then why nothing was made
        EXPECT_EQ(messages->shown().back().text,
                  "计算书封面文件 " + program.path() + "FM.RTF 已损坏，不能完整读出；没有生成计算书。");
        EXPECT_EQ(work.Read("BaoBiao.RTF"), old);
        EXPECT_EQ(Made().toStdString(), "old report");  // the book made before
        EXPECT_FALSE(frame->GetDocument()->IsModified());
    }
    // The cover mended, the book is made again; what writers leave around a
    // whole cover is no damage.
    for (const std::string& mended : {whole, "\xEF\xBB\xBF\r\n\r\n" + whole + "\r\n\x1A" + std::string(3, '\0')}) {
        program.Write("FM.RTF", mended);
        messages->Answer(kv::IDYES);
        const std::size_t before = messages->shown().size();
        frame->OnMakeBaoBiao();
        EXPECT_EQ(messages->shown().size(), before + 1);  // the question only
        EXPECT_EQ(SavedText(), "封面" + Headings(0, 1) + "first");
    }
}

// A damaged item report (cut, empty, unreadable, not a report, control bytes in
// its text) is named once after the run and left out; the book made without it
// reads back with the text of every report it holds. A missing report adds
// nothing, without a word.
TEST_F(BaoBiaoTest, ADamagedReportIsNamedOnceAndLeftOut) {
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 2;
    const std::string doorFrame = Rtf("input\\par M = 12.5\\par V = 30.1\\par As = 565\\par");
    const std::string picture = RtfWithPicture("picture");
    struct Item {
        const char* name;
        std::string bytes;
        bool damaged;
    };
    const Item items[] = {
        {"a.RTF", Rtf("first\\par"), false},
        {"b.RTF", "{\\rtfn}", true},
        {"C.RTF", "{\\rtf1{\\fonttbl{\\f0 Arial;}\\f0 lost\\par}", true},  // its font table takes its text
        {"d.RTF", doorFrame.substr(0, doorFrame.find("M = ")), true},      // cut in half: its input only
        {"e.RTF", picture.substr(0, picture.size() / 2), true},            // cut inside its picture
        {"f.RTF", "", true},                                               // emptied
        {"g.RTF", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), true},  // not a report
        {"h.RTF", "{\\rtf1{\\fonttbl{\\f0 A\\'4 }}\\f0 fourth\\par}", false},  // odd, but whole
        {"i.RTF", Rtf("fifth\\par"), false},
        {"j.RTF", Rtf("wall" + std::string(24, '\0') + "BINARY81 = 6.00(m)\\par"), true},  // NULs in its text
        {"k.RTF", Rtf("x\x01y\\par"), true},                                                // a control byte
        {"l.RTF", "\xEF\xBB\xBF\r\n" + Rtf("sixth\\par") + "\r\n\x1A", false},  // a byte-order mark, ^Z
        {"m.RTF", Rtf("seventh\\par") + std::string(8, '\0'), false},           // NULs after its end
    };
    int no = 0;
    for (const Item& item : items) {
        AddItem(no < 5 ? 0 : 1, no + 1, {item.name});
        work.Write(item.name, item.bytes);
        ++no;
    }
    AddItem(1, 20, {"b.RTF"});        // named by two items, named once
    AddItem(1, 21, {"missing.RTF"});  // never written
    AddItem(1, 22, {"folder.RTF"});   // cannot be read
    std::filesystem::create_directory(work / "folder.RTF");
    frame->OnMakeBaoBiao();
    ASSERT_EQ(messages->shown().size(), 1u);
    std::string named = "以下计算书文件已损坏，不能完整读出，没有编入计算书：";
    for (const Item& item : items)
        if (item.damaged) named += "\n" + work / item.name;
    named += "\n" + work / "folder.RTF";
    EXPECT_EQ(messages->shown()[0].text, named);
    const std::string expected = "封面" + Headings(0, 1) + "first" + Headings(1, 2) + "fourth\nfifth\nsixth\nseventh";
    EXPECT_EQ(SavedText(), expected);
    EXPECT_EQ(Made().toStdString(), expected);
}

// Each report keeps its text in the book: one written in code page 1252, and
// one whose style words the book leaves behind.
TEST_F(BaoBiaoTest, ReportsKeepTheirTextInTheBook) {
    ASSERT_TRUE(InstallShippedCover());
    G_ModuleNum = 1;
    AddItem(0, 1, {"a.RTF"});
    AddItem(0, 2, {"b.RTF"});
    work.Write("a.RTF", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}}\\f0 caf\\'e9\\par}");
    work.Write("b.RTF", "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}{\\stylesheet{\\s1 heading 1;}}"
                        "\\pard\\s1 Title\\par\\pard\\s0 Body\\par}");
    frame->OnMakeBaoBiao();
    EXPECT_TRUE(messages->shown().empty());
    const std::string text = SavedText();
    const std::size_t heading = text.find("人防地下室顶板计算");
    ASSERT_NE(heading, std::string::npos) << text;
    EXPECT_EQ(text.substr(heading), "人防地下室顶板计算\ncafé\nTitle\nBody") << text;
}

// The book is written as it is joined, through a scratch file that nothing
// names: the work folder holds the report and the project's own files, no work file.
TEST_F(BaoBiaoTest, MakingTheReportLeavesNoWorkFileBehind) {
    G_ModuleNum = 2;
    AddItem(0, 1, {"a.RTF"});
    AddItem(1, 2, {"b.RTF"});
    work.Write("a.RTF", RtfWithPicture("顶板"));
    work.Write("b.RTF", Rtf("second\\par"));
    frame->OnMakeBaoBiao();
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(work.path())) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"&KV_0001.DAT", "&KV_0002.DAT", "BaoBiao.RTF", "a.RTF", "b.RTF"}));
    EXPECT_EQ(frame->GetDocument()->GetPathName().toStdString(), work / "BaoBiao.RTF");
    EXPECT_FALSE(frame->GetDocument()->IsModified());
    EXPECT_EQ(CountImages(*frame->ReportView()->document()), 1);
    EXPECT_NE(SavedText().find("second"), std::string::npos);
}

// 查看计算书 shows the report or says why not, naming the file and its size;
// the view keeps what it showed.
TEST_F(BaoBiaoTest, AReportThatCannotBeShownIsSaidSo) {
    const std::string path = work / "BaoBiao.RTF";
    frame->ReportView()->setPlainText("before");
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string said;
    };
    const Case cases[] = {
        {"missing", [] {}, "计算书文件 " + path + " 不存在。"},
        {"a folder", [&] { std::filesystem::create_directory(path); }, "计算书文件 " + path + " 不是文件，不能读取。"},
        // A sparse file: larger than any report the view can take, no disk used.
        {"over 2 GB",
         [&] {
             std::filesystem::remove(path);
             std::FILE* f = std::fopen(path.c_str(), "wb");
             ASSERT_NE(f, nullptr);
             std::fclose(f);
             std::filesystem::resize_file(path, (std::uintmax_t{2} << 30) + 1);
         },
         "计算书文件 " + path + " 有 2048.0 MB，超过本程序能显示的 2048 MB，不能显示；请用字处理程序打开。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        const std::size_t before = messages->shown().size();
        frame->OnViewBaoBiao();
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->shown().back().text, c.said);
        EXPECT_EQ(Made().toStdString(), "before");
    }
    // Shown when it can be read, without a word.
    std::filesystem::remove(path);
    work.Write("BaoBiao.RTF", Rtf("whole\\par"));
    const std::size_t before = messages->shown().size();
    frame->OnViewBaoBiao();
    EXPECT_EQ(messages->shown().size(), before);
    EXPECT_EQ(Made().toStdString(), "whole");
}

// ---- Word and CAD --------------------------------------------------------------

class ExportTest : public BaoBiaoTest {
protected:
    void SetUp() override {
        BaoBiaoTest::SetUp();
        for (int i = 0; i < 45; ++i) {
            std::string n = std::to_string(i + 1);
            doc.m_chaXun.push_back({"d" + n, "d" + n + ".DXF", "r" + n + ".RTF"});
        }
        doc.m_nChaXun = 45;
    }
    void TearDown() override {
        G_strPlivoPath.clear();
        BaoBiaoTest::TearDown();
    }
    void Hold(const std::string& name) { std::filesystem::create_directory(work / name); }
    std::vector<std::string> Texts() const {
        std::vector<std::string> t;
        for (const auto& s : messages->shown()) t.push_back(s.text);
        return t;
    }
    TempFolder temp, config;
    kv::test::EnvGuard tmpdir{"TMPDIR", temp.path()};
    kv::test::EnvGuard configHome{"XDG_CONFIG_HOME", config.path()};
    CBbDoc_KV doc;
};

TEST_F(ExportTest, WordGetsACopyOfTheCurrentReportUnderTheNextFreeName) {
    work.Write("r1.RTF", "report 1");
    work.Write("r41.rtf", "report 41");
    work.Write("r45.RTF", "report 45");
    struct Case {
        int current;
        int held;  // copies the word processor holds open
        std::string opened, bytes;
    };
    const Case cases[] = {
        {-3, 0, "VjPrint2.doc", "report 1"},
        {40, 0, "VjPrint2.doc", "report 41"},   // any entry read can be exported
        {99, 0, "VjPrint2.doc", "report 45"},
        {0, 1, "VjPrint20.doc", "report 1"},
        {0, 9, "VjPrint2000000000.doc", "report 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.current * 100 + c.held);
        TempFolder fresh;
        G_strWorkPath = fresh.path();
        for (const char* r : {"r1.RTF", "r41.rtf", "r45.RTF"}) fresh.Write(r, work.Read(r));
        std::string held = "VjPrint2.doc";
        for (int i = 0; i < c.held; ++i, held.insert(held.size() - 4, "0"))
            std::filesystem::create_directory(fresh / held);
        processes->opened.clear();
        doc.m_nCurChaXun = c.current;
        doc.OnCmdMsg(kv::cmd::kWord, nullptr);  // not registered yet: nothing
        EXPECT_TRUE(processes->opened.empty());
        InstallExportCommands();
        doc.OnCmdMsg(kv::cmd::kWord, nullptr);
        EXPECT_EQ(processes->opened, std::vector<std::string>{fresh / c.opened});
        EXPECT_EQ(fresh.Read(c.opened), c.bytes);
        EXPECT_TRUE(messages->shown().empty());
        for (int id : {kv::cmd::kWord, kv::cmd::kInsertCad, kv::cmd::kOpenBaoBiaoDoc}) CBbDoc_KV::SetCommandHandler(id, {});
    }
}

TEST_F(ExportTest, TenHeldCopiesGiveTheMessageAndOpenNothing) {
    work.Write("r1.RTF", "report 1");
    std::string held = "VjPrint2.doc";
    for (int i = 0; i < 10; ++i, held.insert(held.size() - 4, "0")) Hold(held);
    OnWord(doc);
    EXPECT_EQ(Texts(), std::vector<std::string>{"打开了太多计算书,请另存或关闭部分计算书!"});
    EXPECT_TRUE(processes->opened.empty());
    EXPECT_FALSE(std::filesystem::exists(work / held));
}

TEST_F(ExportTest, ACopyTheWordProcessorHasOpenIsLeftAsItIs) {
    // An open document carries the word processor's lock file beside it; writing
    // over it would leave the old report on screen and open it again.
    work.Write("r1.RTF", "report 1");
    work.Write("VjPrint2.doc", "shown");
    work.Write(".~lock.VjPrint2.doc#", "");
    OnWord(doc);
    EXPECT_EQ(processes->opened, std::vector<std::string>{work / "VjPrint20.doc"});
    EXPECT_EQ(work.Read("VjPrint20.doc"), "report 1");
    EXPECT_EQ(work.Read("VjPrint2.doc"), "shown");

    work.Write("BaoBiao.RTF", "{\\rtf1 new}");
    work.Write("BaoBiao.doc", "shown");
    work.Write(".~lock.BaoBiao.doc#", "");
    processes->opened.clear();
    OnOpenBaoBiaoDoc(doc);
    EXPECT_EQ(Texts(), std::vector<std::string>{"计算书已打开!"});
    EXPECT_TRUE(processes->opened.empty());
    EXPECT_EQ(work.Read("BaoBiao.doc"), "shown");
}

TEST_F(ExportTest, ACopyThatCannotBeWrittenLeavesTheOldCopyWhole) {
    // A full disk: every copy fails after a few bytes, as if the word processor held it.
    work.Write("r1.RTF", "report 1, longer than what fits");
    work.Write("BaoBiao.RTF", "{\\rtf1 combined, longer than what fits}");
    work.Write("VjPrint2.doc", "old copy");
    work.Write("BaoBiao.doc", "old combined");
    {
        kv::platform::WriteFailureForTesting full(4, ENOSPC);
        OnWord(doc);
        OnOpenBaoBiaoDoc(doc);
    }
    EXPECT_EQ(Texts(), (std::vector<std::string>{"打开了太多计算书,请另存或关闭部分计算书!", "计算书已打开!"}));
    EXPECT_TRUE(processes->opened.empty());
    EXPECT_EQ(work.Read("VjPrint2.doc"), "old copy");
    EXPECT_EQ(work.Read("BaoBiao.doc"), "old combined");
    EXPECT_EQ(work.List(), "BaoBiao.RTF BaoBiao.doc VjPrint2.doc r1.RTF");  // no half copies
}

TEST_F(ExportTest, AMissingReportOrEmptyResultListDoesNothing) {
    OnWord(doc);  // r1.RTF is not there
    doc.m_chaXun.clear();
    doc.m_nChaXun = 0;
    OnWord(doc);
    OnInsertCad(doc);
    EXPECT_TRUE(processes->opened.empty());
    EXPECT_TRUE(processes->runs.empty());
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(work.List(), "");
}

TEST_F(ExportTest, TheCombinedReportOpensAsBaoBiaoDoc) {
    OnOpenBaoBiaoDoc(doc);  // no combined report yet
    EXPECT_TRUE(processes->opened.empty());

    work.Write("BaoBiao.RTF", "{\\rtf1 combined}");
    OnOpenBaoBiaoDoc(doc);
    EXPECT_EQ(processes->opened, std::vector<std::string>{work / "BaoBiao.doc"});
    EXPECT_EQ(work.Read("BaoBiao.doc"), "{\\rtf1 combined}");
    EXPECT_TRUE(messages->shown().empty());

    processes->openSucceeds = false;  // no program for .doc files
    OnOpenBaoBiaoDoc(doc);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(messages->shown()[0].text.find(work / "BaoBiao.doc"), std::string::npos);

    std::filesystem::remove(work / "BaoBiao.doc");
    Hold("BaoBiao.doc");
    processes->opened.clear();
    OnOpenBaoBiaoDoc(doc);
    EXPECT_EQ(messages->shown().back().text, "计算书已打开!");
    EXPECT_TRUE(processes->opened.empty());
}

TEST_F(ExportTest, TheCurrentDrawingGoesToTheConfiguredInsertionTool) {
    work.Write("d3.DXF", "drawing 3");
    doc.m_nCurChaXun = 2;
    const std::string exchange = temp / "~tb50~.dxf";
    temp.Write("~tb50~.dxf", "stale");

    // Nothing configured: the drawing is handed over, nothing is started, the message says so.
    OnInsertCad(doc);
    EXPECT_EQ(temp.Read("~tb50~.dxf"), "drawing 3");
    EXPECT_TRUE(processes->runs.empty());
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(messages->shown()[0].text.find("没有配置CAD插入程序"), std::string::npos);
    EXPECT_TRUE(G_strPlivoPath.empty());

    // A folder without the tool.
    TempFolder tool;
    ASSERT_TRUE(kv::platform::WritePrivateProfileString(kPlivoSection, kPlivoKey, tool.path().c_str(), kPlivoProfile));
    OnInsertCad(doc);
    EXPECT_EQ(G_strPlivoPath, tool.path());
    EXPECT_TRUE(processes->runs.empty());
    ASSERT_EQ(messages->shown().size(), 2u);
    EXPECT_NE(messages->shown()[1].text.find("InsDxf"), std::string::npos);

    // The tool runs on the exchange drawing; a failure is reported, success is not.
    tool.Write("InsDxf", "#!/bin/sh\n");
    processes->result = {true, 3, ""};
    OnInsertCad(doc);
    ASSERT_EQ(processes->runs.size(), 1u);
    EXPECT_EQ(processes->runs[0].program, tool / "InsDxf");
    EXPECT_EQ(processes->runs[0].args, (std::vector<std::string>{"1", exchange}));
    EXPECT_EQ(messages->shown().size(), 3u);
    processes->result = {true, 0, ""};
    OnInsertCad(doc);
    EXPECT_EQ(processes->runs.size(), 2u);
    EXPECT_EQ(messages->shown().size(), 3u);

    // A drawing that is not in the work folder: nothing at all.
    doc.m_nCurChaXun = 5;
    OnInsertCad(doc);
    EXPECT_EQ(processes->runs.size(), 2u);
    EXPECT_EQ(messages->shown().size(), 3u);
}

TEST_F(ExportTest, TheExchangeDrawingReplacesALinkInsteadOfWritingThroughIt) {
    // The temporary folder is shared: a link planted under the exchange name must
    // not make the export overwrite the file it points to.
    work.Write("d1.DXF", "drawing 1");
    TempFolder other;
    other.Write("own.dxf", "someone's drawing");
    std::filesystem::create_symlink(other / "own.dxf", temp / "~tb50~.dxf");
    OnInsertCad(doc);
    EXPECT_EQ(other.Read("own.dxf"), "someone's drawing");
    EXPECT_FALSE(std::filesystem::is_symlink(temp / "~tb50~.dxf"));
    EXPECT_EQ(temp.Read("~tb50~.dxf"), "drawing 1");
}

TEST_F(ExportTest, TheInsertionToolRunsThroughTheQtProcessServiceAndItsFailureIsSaidInChinese) {
    auto recording = kv::platform::InstallProcessService(kv::platform::MakeQtProcessService());
    work.Write("d1.DXF", "drawing 1");
    TempFolder tool;
    ASSERT_TRUE(kv::platform::WritePrivateProfileString(kPlivoSection, kPlivoKey, tool.path().c_str(), kPlivoProfile));
    const std::string exchange = temp / "~tb50~.dxf";
    struct Case {
        const char* script;  // nullptr: a tool that may not be run
        std::string message;
    };
    const Case cases[] = {
        {"#!/bin/sh\ncat \"$2\" > got.dxf\necho \"$1\" >> got.dxf\n", ""},
        {"#!/bin/sh\nexit 2\n", "CAD插入程序 " + tool / "InsDxf" + " 没有正常结束: 返回代码 2。"},
        {nullptr, "CAD插入程序 " + tool / "InsDxf" + " 不能启动: 程序文件没有执行权限。"},
    };
    for (const Case& c : cases) {
        tool.Write("InsDxf", c.script ? c.script : "#!/bin/sh\n");
        ASSERT_EQ(::chmod((tool / "InsDxf").c_str(), c.script ? 0755 : 0644), 0);
        std::string before = work.List();
        std::size_t shown = messages->shown().size();
        OnInsertCad(doc);
        EXPECT_EQ(work.List(), before);
        if (c.message.empty()) {
            EXPECT_EQ(messages->shown().size(), shown);
            EXPECT_EQ(tool.Read("got.dxf"), "drawing 11\n");  // in its folder: the exchange drawing, then the mode
        } else {
            ASSERT_EQ(messages->shown().size(), shown + 1);
            EXPECT_EQ(messages->shown().back().text, c.message);
        }
    }
    EXPECT_EQ(temp.Read("~tb50~.dxf"), "drawing 1");
    kv::platform::InstallProcessService(std::move(recording));
}

}  // namespace

// 生成计算书 while the book shown before is still coming in (read from its
// file a piece at a time) writes the new book over that file: the view takes
// in all of the one shown first, never bytes of the new one in its place, and
// then shows the new book.
TEST_F(BaoBiaoTest, ABookRemadeWhileTheOneShownStillComesInIsShownWhole) {
    program.Write("FM.RTF", Rtf(RtfText("封面") + "\\par"));
    G_ModuleNum = 1;
    std::string lines;
    for (int k = 0; k < 3000; ++k) lines += "old line " + std::to_string(k) + "\\par\n";
    work.Write("BaoBiao.RTF", Rtf(lines));
    const auto times = CBbView_KV::PieceTimes();
    CBbView_KV::SetPieceTimes(std::chrono::milliseconds(0), std::chrono::milliseconds(0));
    frame->OnViewBaoBiao();
    CBbView_KV* view = frame->ReportView();
    EXPECT_TRUE(view->Loading());
    messages->Answer(kv::IDYES);
    frame->OnMakeBaoBiao();
    for (int turns = 0; view->Loading() && turns < 100000; ++turns) QApplication::processEvents();
    CBbView_KV::SetPieceTimes(times.first, times.second);
    EXPECT_EQ(SavedText(), WithoutLastBreak("封面" + Headings(0, 1)));
    EXPECT_EQ(Made().toStdString(), SavedText());
}
