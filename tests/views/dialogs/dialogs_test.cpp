#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/dlghelppic.h"
#include "views/dialogs/dlgselectmodule.h"
#include "views/dialogs/dlgtabsheet.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/onefielddlgs.h"
#include "views/dialogs/shellservices.h"

#include "base/globals.h"
#include "base/jsdata.h"
#include "base/textio.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "platform/ui/memorygiveback.h"
#include "platform/textfile.h"
#include "support/env_guard.h"
#include "support/qt_app.h"
#include "support/read_only_folder.h"
#include "support/temp_folder.h"
#include "support/work_folder.h"

#include <QApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QImage>
#include <QTabBar>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>

// Every file the program forces to the disk, counted here on its way to the C
// library.
std::atomic<int> g_fsyncs{0};
extern "C" int fsync(int fd) {
    ++g_fsyncs;
    static const auto real = reinterpret_cast<int (*)(int)>(::dlsym(RTLD_NEXT, "fsync"));
    return real ? real(fd) : 0;
}

namespace {

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        oldMessages = kv::platform::InstallMessageService(std::move(scripted));
    }
    void TearDown() override {
        kv::platform::InstallMessageService(std::move(oldMessages));
        SetProjectModeQuery(nullptr);
        SetDiagramViewer(nullptr);
        SetDiagramRefresher(nullptr);
    }
    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> oldMessages;
};

class CountingPage : public CSheetPage {
public:
    explicit CountingPage(QSize size) { resize(size); }
    void OnSheetOk() override { ++oks; }
    void OnSetActive() override { ++activations; }
    int oks = 0, activations = 0;
};

TEST_F(Dialogs, TheTabSheetFitsItsLargestPage) {
    struct Case {
        QSize page;
        QSize tab, dialog;
        QPoint ok, cancel;
    };
    const Case cases[] = {
        {{400, 300}, {406, 334}, {434, 408}, {194, 344}, {314, 344}},
        {{50, 40}, {106, 114}, {134, 188}, {-106, 124}, {14, 124}},  // small pages count as 100 x 80
    };
    for (const auto& c : cases) {
        CDlgTabSheet sheet;
        CountingPage small(QSize(20, 20)), large(c.page);
        sheet.AddPage("小", &small);
        sheet.AddPage("大", &large);
        sheet.OnInitDialog();
        EXPECT_EQ(sheet.TabControl()->size(), c.tab);
        EXPECT_EQ(sheet.size(), c.dialog);
        EXPECT_EQ(sheet.findChild<QPushButton*>("1")->pos(), c.ok);
        EXPECT_EQ(sheet.findChild<QPushButton*>("2")->pos(), c.cancel);
    }
}

TEST_F(Dialogs, ATabCanBeDroppedAndRestored) {
    CDlgTabSheet sheet;
    std::vector<std::unique_ptr<CountingPage>> pages;
    for (int i = 0; i < 7; ++i) {
        pages.push_back(std::make_unique<CountingPage>(QSize(200, 100)));
        sheet.AddPage("页" + std::to_string(i + 1), pages.back().get());
    }
    sheet.RemovedTitles() = {"A1", "A2", "A3", "A4", "A5", "A6"};
    sheet.OnInitDialog();
    sheet.show();
    ASSERT_EQ(sheet.OnRemovePage(2), 1);
    EXPECT_EQ(sheet.OnRemovePage(3), 0);  // one at a time
    ASSERT_EQ(sheet.TabBar()->count(), 6);
    EXPECT_EQ(sheet.TabBar()->tabText(2), "A3");
    sheet.TabBar()->setCurrentIndex(2);
    EXPECT_TRUE(pages[3]->isVisible());  // the third tab shows the fourth page
    EXPECT_FALSE(pages[2]->isVisible());

    sheet.findChild<QPushButton*>("1")->click();
    QApplication::processEvents();
    EXPECT_EQ(pages[3]->oks, 1);  // OK goes to the shown page only
    EXPECT_EQ(pages[0]->oks, 0);
    EXPECT_TRUE(sheet.isVisible());

    ASSERT_EQ(sheet.OnRestorePage(), 1);
    EXPECT_EQ(sheet.OnRestorePage(), 0);
    ASSERT_EQ(sheet.TabBar()->count(), 7);
    EXPECT_EQ(sheet.TabBar()->tabText(2), "页3");
    EXPECT_EQ(sheet.PageOfTab(2), 2);
    sheet.hide();
}

TEST_F(Dialogs, DroppingTheShownTabShowsThePageThatOkGoesTo) {
    CDlgTabSheet sheet;
    std::vector<std::unique_ptr<CountingPage>> pages;
    for (int i = 0; i < 3; ++i) {
        pages.push_back(std::make_unique<CountingPage>(QSize(200, 100)));
        sheet.AddPage("页" + std::to_string(i + 1), pages.back().get());
    }
    sheet.OnInitDialog();
    sheet.show();
    sheet.TabBar()->setCurrentIndex(1);
    ASSERT_EQ(sheet.OnRemovePage(1), 1);
    int shown = sheet.PageOfTab(sheet.TabBar()->currentIndex());
    ASSERT_GE(shown, 0);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(pages[static_cast<std::size_t>(i)]->isVisible(), i == shown) << i;
    sheet.findChild<QPushButton*>("1")->click();
    QApplication::processEvents();
    EXPECT_EQ(pages[static_cast<std::size_t>(shown)]->oks, 1);
    sheet.hide();
}

TEST_F(Dialogs, TheTabSheetLeavesItsPagesToTheCaller) {
    auto* page = new CountingPage(QSize(100, 100));
    QPointer<CountingPage> watch(page);
    {
        CDlgTabSheet sheet;
        sheet.AddPage("p", page);
        sheet.OnInitDialog();
    }
    ASSERT_FALSE(watch.isNull());
    delete page;
    // Pages that go first, as pages made after the container do.
    CDlgTabSheet sheet;
    {
        CountingPage first(QSize(100, 100));
        sheet.AddPage("p", &first);
        sheet.OnInitDialog();
    }
    EXPECT_EQ(sheet.Page(0), nullptr);
}

class StoredData : public CJsBaseData {
public:
    using CJsBaseData::SaveData;
    int value = 1;
    std::string refuse;  // paths ending so cannot be written
    int SaveData(const char* path) override {
        std::string p = path;
        if (!refuse.empty() && p.size() >= refuse.size() && p.compare(p.size() - refuse.size(), refuse.size(), refuse) == 0) {
            errno = EROFS;  // as a write to a read-only disk fails
            return 0;
        }
        std::FILE* f = std::fopen(path, "w");
        if (!f) return 0;
        std::fprintf(f, "%d\n", value);
        std::fclose(f);
        return 1;
    }
};

TEST_F(Dialogs, CancelAsksAboutUnsavedDataOnlyInProjectMode) {
    kv::test::TempFolder dir;
    G_strWorkPath = dir.path();
    StoredData data;
    data.m_strStem = "&KV_0003";
    data.SetFileName_("keep.dat");
    EXPECT_EQ(CheckDataSaved(&data), 1);  // not in project mode: no question
    EXPECT_TRUE(messages->shown().empty());

    SetProjectModeQuery([] { return true; });
    dir.Write("&KV_0003.dat", "1\n");
    EXPECT_EQ(CheckDataSaved(&data), 1);  // unchanged
    EXPECT_TRUE(messages->shown().empty());

    data.value = 2;
    messages->Answer(kv::IDCANCEL);
    EXPECT_EQ(CheckDataSaved(&data), 0);
    messages->Answer(kv::IDNO);
    EXPECT_EQ(CheckDataSaved(&data), 1);
    EXPECT_EQ(dir.Read("&KV_0003.dat"), "1\n");
    messages->Answer(kv::IDYES);
    EXPECT_EQ(CheckDataSaved(&data), 1);
    EXPECT_EQ(dir.Read("&KV_0003.dat"), "2\n");
    EXPECT_EQ(data.GetFileName_(), "keep.dat");
    EXPECT_EQ(dir.List(), "&KV_0003.dat");  // no temporary copy left
    ASSERT_EQ(messages->shown().size(), 3u);
    EXPECT_EQ(messages->shown()[0].text, "    您当前的数据已经做了改动\n但未保存，您是否需要保存？\n");

    // A save that fails keeps the dialog open with the data, and says so.
    data.value = 4;
    data.refuse = ".dat";
    messages->Answer(kv::IDYES);
    EXPECT_EQ(CheckDataSaved(&data), 0);
    ASSERT_EQ(messages->shown().size(), 5u);
    EXPECT_EQ(messages->shown()[4].text, "不能保存文件 : " + dir / "&KV_0003.dat" + "\n原因 : 磁盘只读 (Read-only file system)");
    EXPECT_EQ(dir.Read("&KV_0003.dat"), "2\n");
    data.refuse.clear();

    // The container's Cancel stays open when the user cancels the question.
    data.value = 3;
    CDlgTabSheet sheet(nullptr, &data);
    CountingPage page(QSize(100, 100));
    sheet.AddPage("p", &page);
    sheet.OnInitDialog();
    sheet.show();
    messages->Answer(kv::IDCANCEL);
    sheet.reject();
    EXPECT_TRUE(sheet.isVisible());
    messages->Answer(kv::IDNO);
    sheet.reject();
    EXPECT_FALSE(sheet.isVisible());
    G_strWorkPath.clear();
}

TEST_F(Dialogs, AnItemFileWithCrLfLineEndsCountsAsUnchanged) {
    kv::test::TempFolder dir;
    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    StoredData data;
    data.m_strStem = "&KV_0001";
    const std::pair<const char*, bool> cases[] = {{"1\n", false}, {"1\r\n", false}, {"2\r\n", true}, {"1\r\r\n", true}};
    for (const auto& [onDisk, asks] : cases) {
        dir.Write("&KV_0001.dat", onDisk);
        messages->Answer(kv::IDNO);
        std::size_t before = messages->shown().size();
        EXPECT_EQ(CheckDataSaved(&data), 1);
        EXPECT_EQ(messages->shown().size() - before, asks ? 1u : 0u) << onDisk;
    }
    G_strWorkPath.clear();
}

// An item file typed by hand reads into the object as it is. Noted as read, it
// counts as holding what the object holds as long as neither changes: no
// question, and the user's bytes stay. A value changed since, or a file
// written over since the read, is asked about as ever.
TEST_F(Dialogs, AFileReadAsItIsCountsAsUnchangedUntilItOrTheObjectChanges) {
    class TypedData : public StoredData {
    public:
        using StoredData::LoadData;
        int LoadData(const char* path) override {
            std::string text;
            if (!kv::platform::ReadFileBytes(path, text)) return 0;
            std::istringstream lines(text);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("//")) continue;
                value = static_cast<int>(std::strtod(line.c_str(), nullptr));
                return 1;
            }
            return 0;
        }
    };
    const char* const typed = "// by hand\r\n  7.0 \r\n";
    const struct {
        const char* what;
        std::function<void(TypedData&, const kv::test::TempFolder&)> after;
        bool asks;
    } cases[] = {
        {"nothing changed", [](TypedData&, const kv::test::TempFolder&) {}, false},
        {"the value changed", [](TypedData& d, const kv::test::TempFolder&) { d.value = 8; }, true},
        {"the file written over", [](TypedData&, const kv::test::TempFolder& dir) { dir.Write("&KV_0001.dat", "9\n"); },
         true},
    };
    kv::test::TempFolder dir;
    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    for (const auto& c : cases) {
        for (bool dialog : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (dialog ? " (dialog)" : ""));
            dir.Write("&KV_0001.dat", typed);
            TypedData data;
            data.m_strStem = "&KV_0001";
            ASSERT_EQ(data.LoadData((dir / "&KV_0001.dat").c_str()), 1);
            ASSERT_EQ(data.value, 7);
            NoteItemRead(data);
            EXPECT_TRUE(HoldsItemFile(data));
            OpenedData opened;
            if (dialog) opened.Remember(&data, [] { return 1; });
            c.after(data, dir);
            const std::string onDisk = dir.Read("&KV_0001.dat");
            EXPECT_EQ(HoldsItemFile(data), !c.asks);
            messages->Answer(kv::IDNO);
            const std::size_t before = messages->shown().size();
            EXPECT_EQ(CheckDataSaved(&data, dialog ? &opened : nullptr), 1);
            EXPECT_EQ(messages->shown().size() - before, c.asks ? 1u : 0u);
            EXPECT_EQ(dir.Read("&KV_0001.dat"), onDisk);
        }
    }
    G_strWorkPath.clear();
}

// The record an item's dialog takes to compare with its file is written and
// read back at once: nothing of it is forced to the disk. Saving the item on
// Yes is, file and folder.
TEST_F(Dialogs, TheComparedRecordIsNotForcedToTheDiskTheSavedItemIs) {
    kv::test::TempFolder dir;
    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    CJsBaseData data;
    data.m_strStem = "&KV_0001";
    data.SetSingleEntry("&KV_0001", "_T");
    ASSERT_TRUE(SaveDataWithReason(data, dir / "&KV_0001.dat"));
    const std::string saved = dir.Read("&KV_0001.dat");

    int before = g_fsyncs;
    OpenedData opened;
    opened.Remember(&data, [] { return 1; });
    EXPECT_EQ(CheckDataSaved(&data, &opened), 1);
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(g_fsyncs - before, 0) << "records of an unchanged item";

    data.SetSingleEntry("&KV_0001", "_U");
    messages->Answer(kv::IDYES);
    before = g_fsyncs;
    EXPECT_EQ(CheckDataSaved(&data, &opened), 1);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_NE(dir.Read("&KV_0001.dat"), saved);
    EXPECT_GE(g_fsyncs - before, 2) << "the saved item file and its folder";
    G_strWorkPath.clear();
}

// A module's writer made to write its data in one of the ways modules do: one
// file through the program's files, or that file and a companion beside it.
class WriterData : public CJsBaseData {
public:
    using CJsBaseData::SaveData;
    std::string text = "地下室顶板,1";
    bool companion = false;
    int SaveData(const char* path) override {
        std::FILE* f = open_file_no_comment(path, "wt");
        if (!f) return 0;
        std::fprintf(f, "%s\n", text.c_str());
        if (commit_file(f) != 0) return 0;
        if (companion) {
            std::FILE* c = open_file_no_comment((std::string(path) + ".idx").c_str(), "wt");
            if (!c) return 0;
            std::fputs("1\n", c);
            if (commit_file(c) != 0) return 0;
        }
        SetFileName_(path);
        return 1;
    }
};

// The record compared with the item file is the bytes the module would write
// there, GBK and all, however the module writes; the temporary folder and a
// read-only work folder are left as they were, and the object keeps its name.
TEST_F(Dialogs, TheRecordIsWhatTheModuleWouldWriteAndLeavesNoFileAnywhere) {
    kv::test::TempFolder temp, dir;
    const kv::test::EnvGuard tmpdir("TMPDIR", temp.path());
    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    struct Case {
        const char* what;
        const char* onDisk;
        bool companion, readOnly, asks;
    };
    const Case cases[] = {
        {"the same", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5,1\n", false, false, false},
        {"the same with CR LF", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5,1\r\n", false, true, false},
        {"another character", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE6,1\n", false, true, true},
        {"another number", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5,2\n", false, false, true},
        {"UTF-8 on disk", "地下室顶板,1\n", false, false, true},
        {"the same, with a companion", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5,1\n", true, false, false},
        {"changed, with a companion", "\xB5\xD8\xCF\xC2\xCA\xD2\xB6\xA5\xB0\xE5,3\n", true, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        dir.Write("&KV_0001.dat", c.onDisk);
        WriterData data;
        data.m_strStem = "&KV_0001";
        data.companion = c.companion;
        data.SetFileName_("kept.dat");
        std::optional<kv::test::ReadOnlyFolder> readOnly;
        if (c.readOnly) readOnly.emplace(dir.path());
        EXPECT_EQ(HoldsItemFile(data), !c.asks);
        messages->Answer(kv::IDNO);
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(CheckDataSaved(&data), 1);
        EXPECT_EQ(messages->shown().size() - before, c.asks ? 1u : 0u);
        EXPECT_EQ(data.GetFileName_(), "kept.dat");
        readOnly.reset();
        EXPECT_EQ(dir.List(), "&KV_0001.dat");
        EXPECT_EQ(dir.Read("&KV_0001.dat"), c.onDisk);
        EXPECT_EQ(temp.List(), "");
    }
    G_strWorkPath.clear();
}

// A writer that refuses its values says so and writes nothing, as a module does
// for values its reader would not take back.
class RefusingData : public CJsBaseData {
public:
    using CJsBaseData::SaveData;
    int SaveData(const char*) override {
        kv::MessageBox("数值不合理，数据没有保存。", kv::MB_OK | kv::MB_ICONERROR);
        return 0;
    }
};

// Counts what is shown; while a box is up, a handler of the window's writes a
// file through the program's files, as the box's event loop lets one do.
class WritingWhileShown : public kv::platform::MessageService {
public:
    explicit WritingWhileShown(std::string path) : path_(std::move(path)) {}
    int Show(const std::string& text, const std::string&, unsigned) override {
        shown.push_back(text);
        std::FILE* f = open_file_no_comment(path_.c_str(), "wt");
        if (f) std::fprintf(f, "%zu\n", shown.size());
        written.push_back(f && commit_file(f) == 0);
        return kv::IDNO;
    }
    std::vector<std::string> shown;
    std::vector<bool> written;

private:
    std::string path_;
};

// A module whose writer talks to the user is heard once for each comparison,
// and what the window writes meanwhile reaches the disk.
TEST_F(Dialogs, AWriterThatSaysSomethingIsHeardOnceAndTheWindowsFilesStillReachTheDisk) {
    kv::test::TempFolder temp, dir;
    const kv::test::EnvGuard tmpdir("TMPDIR", temp.path());
    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    dir.Write("&KV_0001.dat", "1\n");
    auto service = std::make_unique<WritingWhileShown>(dir.path() + "other.txt");
    WritingWhileShown* said = service.get();
    auto scripted = kv::platform::InstallMessageService(std::move(service));
    RefusingData data;
    data.m_strStem = "&KV_0001";

    EXPECT_FALSE(HoldsItemFile(data));
    EXPECT_EQ(said->shown, std::vector<std::string>{"数值不合理，数据没有保存。"});
    EXPECT_EQ(dir.Read("other.txt"), "1\n");

    said->shown.clear();
    EXPECT_EQ(CheckDataSaved(&data), 1);  // asked whether to save, answered no
    ASSERT_EQ(said->shown.size(), 2u);
    EXPECT_EQ(said->shown[0], "数值不合理，数据没有保存。");
    EXPECT_EQ(dir.Read("other.txt"), "2\n");
    EXPECT_EQ(said->written, std::vector<bool>(3, true));
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "1\n");

    kv::platform::InstallMessageService(std::move(scripted));
    G_strWorkPath.clear();
}

// A program killed while it wrote a record (a crash, a power cut) left its
// folder in the temporary folder. A later comparison removes such folders once
// they are a day old; a younger one may be another program's record in the
// making, and what is only named like one is left alone.
TEST_F(Dialogs, RecordFoldersLeftByAKilledProgramGoOnceADayOld) {
    namespace fs = std::filesystem;
    kv::test::TempFolder temp, dir;
    const kv::test::EnvGuard tmpdir("TMPDIR", temp.path());
    const fs::path root(temp.path());
    const auto dayAndAHourAgo = fs::file_time_type::clock::now() - std::chrono::hours(25);
    temp.Write("kv-record-Old123/&KV_0001.tmp", "1\n");
    temp.Write("kv-record-New123/&KV_0001.tmp", "1\n");
    temp.Write("kv-record-File12", "not a folder\n");
    temp.Write("elsewhere/kept.txt", "kept\n");
    fs::create_directory_symlink(root / "elsewhere", root / "kv-record-Link12");
    for (const char* old : {"kv-record-Old123", "kv-record-File12", "elsewhere"}) fs::last_write_time(root / old, dayAndAHourAgo);

    G_strWorkPath = dir.path();
    SetProjectModeQuery([] { return true; });
    StoredData data;
    data.m_strStem = "&KV_0001";
    dir.Write("&KV_0001.dat", "1\n");
    EXPECT_EQ(CheckDataSaved(&data), 1);
    EXPECT_TRUE(messages->shown().empty());
    EXPECT_EQ(temp.List(), "elsewhere kv-record-File12 kv-record-Link12 kv-record-New123");
    EXPECT_TRUE(fs::exists(root / "elsewhere" / "kept.txt"));
    EXPECT_TRUE(fs::exists(root / "kv-record-New123" / "&KV_0001.tmp"));
    G_strWorkPath.clear();
}

TEST_F(Dialogs, DiagramsGoToTheViewOrToTheChooser) {
    std::vector<std::string> shown;
    SetDiagramViewer([&](const std::string& path) { shown.push_back(path); });
    G_strWorkPath = "/p/";
    EXPECT_EQ(ShowJianTu(nullptr), 0);
    CJsBaseData none;
    EXPECT_EQ(ShowJianTu(&none), 0);

    CJsBaseData one;
    one.SetJt(0, "弯矩图", "&KV_0001_M.DXF", "&KV_0001.RTF");
    EXPECT_EQ(ShowJianTu(&one), 1);
    EXPECT_EQ(shown, std::vector<std::string>{"/p/&KV_0001_M.DXF"});

    CJsBaseData three;
    three.SetJt(0, "计算简图", "a.DXF", "r.RTF");
    three.SetJt(1, "弯矩图", "b.DXF", "r.RTF");
    three.SetJt(2, "配筋图", "c.DXF", "r.RTF");
    EXPECT_EQ(ShowJianTu(&three), 1);
    EXPECT_EQ(shown.size(), 1u);  // the view keeps its drawing until a pick
    CDlgJianTuList* chooser = JianTuChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_TRUE(chooser->isVisible());
    ASSERT_EQ(chooser->List()->count(), 3);
    EXPECT_EQ(chooser->List()->item(2)->text(), "配筋图");

    chooser->List()->clearSelection();
    chooser->accept();  // nothing chosen: nothing happens
    EXPECT_TRUE(chooser->isVisible());
    EXPECT_EQ(shown.size(), 1u);

    chooser->List()->setCurrentRow(1);
    EXPECT_EQ(shown.back(), "/p/b.DXF");  // a selection change shows at once
    chooser->accept();
    EXPECT_FALSE(chooser->isVisible());

    EXPECT_EQ(ShowJianTu(&one), 1);  // hides the chooser
    EXPECT_FALSE(chooser->isVisible());
    G_strWorkPath.clear();
}

TEST_F(Dialogs, ModuleChoiceFollowsTheFlags) {
    std::vector<std::string> rows;
    for (int i = 0; i < 16; ++i) rows.push_back("模块" + std::to_string(i));
    CDlgSelectModule dlg(nullptr, rows);
    dlg.m_nFlags[0] = 1;
    dlg.m_nFlags[2] = 1;
    dlg.OnInitDialog();
    ASSERT_EQ(dlg.List()->count(), 16);
    std::vector<int> selected;
    for (int i = 0; i < 16; ++i)
        if (dlg.List()->item(i)->isSelected()) selected.push_back(i);
    EXPECT_EQ(selected, (std::vector<int>{0, 2}));

    dlg.List()->clearSelection();
    dlg.List()->item(5)->setSelected(true);
    dlg.accept();
    for (int i = 0; i < 16; ++i) EXPECT_EQ(dlg.m_nFlags[static_cast<std::size_t>(i)], i == 5 ? 1 : 0) << i;
}

TEST_F(Dialogs, TheTextHeightFactorIsCheckedAgainstItsRange) {
    struct Case {
        const char* text;
        bool accepted;
        float value;
    };
    const Case cases[] = {{"2.5", true, 2.5f}, {"0.0001", true, 0.0001f}, {"0", false, 1.0f},
                          {"100001", false, 1.0f}, {"abc", false, 1.0f}};
    for (const auto& c : cases) {
        CDlgTextHeight dlg;
        dlg.show();
        dlg.Edit()->setText(c.text);
        dlg.findChild<QPushButton*>("1")->click();
        EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.text;
        EXPECT_FLOAT_EQ(dlg.m_fRatio, c.value) << c.text;
        dlg.hide();
    }
    ASSERT_EQ(messages->shown().size(), 3u);
    EXPECT_EQ(messages->shown()[0].text, "文字比例: 请输入一个 0.0001 到 100000 之间的数。");
}

TEST_F(Dialogs, OneFieldDialogsKeepTheirDefaults) {
    CDlgJssTitle title;
    EXPECT_EQ(title.m_strTitle, "***梁计算书");
    CDlgGotoLine line;
    line.show();
    line.Edit()->setText("12");
    line.findChild<QPushButton*>("1")->click();
    EXPECT_EQ(line.m_nLine, 12);
}

TEST_F(Dialogs, PictureHelpShowsItsPicturesOnTabs) {
    kv::test::TempFolder dir;
    std::string oldExe = G_strExePath;
    G_strExePath = dir.path();
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::white);
    ASSERT_TRUE(kv::platform::MakeDirectories(dir / "pictures"));
    ASSERT_TRUE(picture.save(QString::fromStdString(dir / "pictures/IDB_MKQ.png")));

    CDlgHelpPic two(nullptr, "idb_mkq", "IDB_MISSING");  // names in any case
    ASSERT_EQ(messages->shown().size(), 1u);  // the missing one is reported
    EXPECT_NE(messages->shown()[0].text.find("IDB_MISSING"), std::string::npos);
    two.SetTitle("单扇门", "双扇门");
    QTimer::singleShot(0, &two, [&two] {
        EXPECT_EQ(two.Tabs()->count(), 2);
        EXPECT_EQ(two.Tabs()->tabText(1), "双扇门");
        auto* first = two.findChild<QToolButton*>("1282");
        auto* second = two.findChild<QToolButton*>("1008");
        EXPECT_EQ(first->iconSize(), QSize(300, 200));
        EXPECT_TRUE(first->isVisible());
        EXPECT_FALSE(second->isVisible());
        two.Tabs()->setCurrentIndex(1);
        EXPECT_TRUE(second->isVisible());
        EXPECT_FALSE(first->isVisible());
        first->click();  // a click on the picture closes like OK
    });
    EXPECT_EQ(two.exec(), QDialog::Accepted);

    CDlgHelpPic one(nullptr, "IDB_MKQ");
    one.SetTitle("门框墙");
    QTimer::singleShot(0, &one, [&one] {
        EXPECT_EQ(one.Tabs()->count(), 1);
        EXPECT_EQ(one.Tabs()->tabText(0), "门框墙");
        one.findChild<QPushButton*>("1")->click();
    });
    EXPECT_EQ(one.exec(), QDialog::Accepted);
    G_strExePath = oldExe;
}

// The item file is what the engineer reopens: a 计算 whose results cannot be
// kept in it must say so rather than end as if all were saved.
TEST_F(Dialogs, ACalculationWhoseItemFileCannotBeSavedSaysSo) {
    kv::test::WorkFolder dir;
    dir.MakeCurrent();
    CJsBaseData data;
    data.SetFileName("&KV_0001");
    data.SetSingleEntry("&KV_0001", "_T");
    // A folder where the item file belongs: nothing can be written in its place.
    ASSERT_TRUE(kv::platform::MakeDirectories(dir / "&KV_0001.dat"));
    CalculationSteps steps;
    steps.calculate = [] { return true; };
    steps.report = [](std::FILE* fp, CBase_SGT*) {
        if (fp) std::fputs("t\n", fp);
    };
    steps.writesMessageFile = false;  // its lines go to the report
    ASSERT_EQ(RunCalculationRoad(data, "t", nullptr, steps), RoadEnd::Written);
    ASSERT_EQ(messages->shown().size(), 1u);
    EXPECT_EQ(messages->shown()[0].text, "不能保存文件 : " + (dir / "&KV_0001.dat") + "\n原因 : 同名的是文件夹 (Is a directory)");
}

// The lines in the dialog are the run's own: a run that wrote no "Message.Box"
// shows none (not an earlier run's or a load tool's), and one whose lines cannot
// be written does not start and says why once.
TEST_F(Dialogs, ARunShowsOnlyTheLinesItWroteItself) {
    kv::test::WorkFolder dir;
    dir.MakeCurrent();
    CJsBaseData data;
    QListWidget lines;
    const std::string left = "水平等效静荷载标准值:   6.0 (kN/m2)\n";
    dir.Write("Message.Box", left);
    struct Case {
        const char* what;
        bool readOnly;
        bool writes;
        RoadEnd end;
        int ran;
    };
    const Case cases[] = {
        {"the run writes its lines", false, true, RoadEnd::NoResults, 1},
        {"the run stops before its lines", false, false, RoadEnd::NotRun, 1},
        {"the lines cannot be written", true, true, RoadEnd::NotRun, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lines.clear();
        lines.addItem("an earlier run's line");
        int ran = 0;
        CalculationSteps steps;
        steps.calculate = [&] {
            ++ran;
            if (c.writes) {
                EXPECT_TRUE(kv::platform::WriteTextFile("Message.Box", "this run\n"));
            }
            return false;
        };
        steps.report = [](std::FILE*, CBase_SGT*) {};
        const std::size_t before = messages->shown().size();
        {
            std::optional<kv::test::ReadOnlyFolder> readOnly;
            if (c.readOnly) readOnly.emplace(dir.path());
            EXPECT_EQ(RunCalculationRoad(data, "t", &lines, steps), c.end);
        }
        EXPECT_EQ(ran, c.ran);
        if (c.end == RoadEnd::NotRun) {
            EXPECT_EQ(lines.count(), 0);
        } else {
            ASSERT_EQ(lines.count(), 1);
            EXPECT_EQ(lines.item(0)->text(), "this run");
        }
        if (c.readOnly) {
            ASSERT_EQ(messages->shown().size(), before + 1);
            EXPECT_EQ(messages->shown().back().text, "不能写入文件 : " + dir.path() +
                                                         "Message.Box\n计算没有进行。\n原因 : 文件夹或文件只读, "
                                                         "没有写入权限 (Permission denied)");
        } else {
            EXPECT_EQ(messages->shown().size(), before);
        }
        dir.Write("Message.Box", left);
    }
}

// The item "&KV_0001" of a work folder that is the current folder and the
// program's work path while it lives.
struct ItemInWorkFolder {
    ItemInWorkFolder() {
        dir.MakeCurrent();
        G_strWorkPath = dir.path();
        data.SetFileName("&KV_0001");
        data.SetSingleEntry("&KV_0001", "_T");
    }
    ~ItemInWorkFolder() { G_strWorkPath.clear(); }
    kv::test::WorkFolder dir;
    CJsBaseData data;
};

// After the progress window has closed, the results go into the views and
// files under the wait cursor, by both roads; none is left after them.
TEST_F(Dialogs, ResultsAreShownUnderTheWaitCursor) {
    ItemInWorkFolder item;
    CJsBaseData& data = item.data;
    std::vector<int> shapes;  // the cursor as each report went in and was saved
    auto seen = [&] {
        shapes.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape() : -1);
    };
    kv::shell::ReportView view;
    view.readText = [&](const std::string&) {
        seen();
        return true;
    };
    view.runScripts = [](std::string*) {};
    view.saveAs = [&](const std::string& path) {
        seen();
        return kv::platform::WriteFileAtomically(path, "{\\rtf1 t}").ok();
    };
    kv::shell::SetReportView(view);
    CalculationSteps steps;
    steps.calculate = [] { return true; };
    steps.report = [](std::FILE* fp, CBase_SGT*) {
        if (fp) std::fputs("t\n", fp);
    };
    steps.writesMessageFile = false;  // its lines go to the report
    EXPECT_EQ(RunCalculationRoad(data, "t", nullptr, steps), RoadEnd::Written);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(RunCheckedResultsRoad(data, "t", [] { return WrittenResults{.calculated = true, .reported = true, .drawingsMade = {}}; }));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    const std::vector<int> wait(4, Qt::WaitCursor);
    EXPECT_EQ(shapes, wait);
    kv::shell::SetReportView({});
}

// Each road gives the run's free memory back once the program has stood
// still after it, not during the road; a run that follows before then drops
// the earlier one's, so two runs in a row give back once.
TEST_F(Dialogs, FreeMemoryGoesBackOnceAfterARunHasStoodStill) {
    ItemInWorkFolder item;
    int givenBack = 0;
    kv::platform::ui::SetMemoryGiveBack([&] { ++givenBack; }, std::chrono::milliseconds(200));
    CalculationSteps steps;
    steps.calculate = [] { return true; };
    steps.report = [](std::FILE* fp, CBase_SGT*) {
        if (fp) std::fputs("t\n", fp);
    };
    steps.writesMessageFile = false;  // a run writing no lines is no run in a road that shows them
    auto checked = [] { return WrittenResults{.calculated = true, .reported = true, .drawingsMade = {}}; };
    for (int road = 0; road < 2; ++road) {
        givenBack = 0;
        if (road == 0)
            ASSERT_EQ(RunCalculationRoad(item.data, "t", nullptr, steps), RoadEnd::Written);
        else
            ASSERT_TRUE(RunCheckedResultsRoad(item.data, "t", checked));
        EXPECT_EQ(givenBack, 0) << "road " << road;
        QTest::qWait(100);
        if (road == 0)
            ASSERT_EQ(RunCalculationRoad(item.data, "t", nullptr, steps), RoadEnd::Written);
        else
            ASSERT_TRUE(RunCheckedResultsRoad(item.data, "t", checked));
        QTest::qWait(600);
        EXPECT_EQ(givenBack, 1) << "road " << road;
    }
    kv::platform::ui::SetMemoryGiveBack({});
}

// A checked run ends on its first drawing: the drawing the report's pictures
// would leave the drawing view on is not shown before it, only in its place
// when the run has none.
TEST_F(Dialogs, ACheckedRunEndsOnItsFirstDrawingNotOnTheOneThePicturesEndedOn) {
    ItemInWorkFolder item;
    const kv::test::WorkFolder& dir = item.dir;
    CJsBaseData& data = item.data;
    const std::string first = dir / data.GetDxfFileName(0), last = dir / "&KV_0001PJ.DXF";
    std::vector<std::string> drawings;
    SetDiagramViewer([&](const std::string& path) { drawings.push_back(path); });
    kv::shell::ReportView view;
    view.readText = [](const std::string&) { return true; };
    view.runScripts = [&](std::string* endDrawing) {
        ASSERT_NE(endDrawing, nullptr) << "the run shows its own drawing next";
        *endDrawing = last;
    };
    view.saveAs = [](const std::string& path) { return kv::platform::WriteFileAtomically(path, "{\\rtf1 t}").ok(); };
    kv::shell::SetReportView(view);
    for (const bool drawn : {true, false}) {
        SCOPED_TRACE(drawn ? "the first drawing written" : "no first drawing");
        drawings.clear();
        dir.Write(data.GetRtfFileName(0), "t\n");
        if (drawn)
            dir.Write(data.GetDxfFileName(0), "0\nEOF\n");
        else
            std::remove(first.c_str());
        ASSERT_TRUE(RunCheckedResultsRoad(data, "t", [] { return WrittenResults{.calculated = true, .reported = true, .drawingsMade = {}}; }));
        EXPECT_EQ(drawings, std::vector<std::string>{drawn ? first : last});
    }
    kv::shell::SetReportView({});
}

// A checked run whose report's book, written behind, fails once the run has
// stored the item: the item's files are put back, and the drawing view is put
// right by its file whether or not the report view still shows the run's
// report (the report view is left alone when it does not).
TEST_F(Dialogs, ACheckedRunWhoseBookFailsLatePutsTheDrawingViewRight) {
    ItemInWorkFolder item;
    const kv::test::WorkFolder& dir = item.dir;
    CJsBaseData& data = item.data;
    for (const bool still : {true, false}) {
        SCOPED_TRACE(still ? "the run's report still shown" : "another report shown since");
        std::vector<std::string> drawings;
        int putRight = 0;
        SetDiagramViewer([&](const std::string& path) { drawings.push_back(path); });
        SetDiagramRefresher([&] { ++putRight; });
        std::function<void(bool, bool)> done;
        std::vector<std::string> reports;
        kv::shell::ReportView view;
        view.readText = [](const std::string&) { return true; };
        view.read = [&](const std::string& path) {
            reports.push_back(path);
            return true;
        };
        view.runScripts = [](std::string*) {};
        view.saveBehind = [&](const std::string&, std::function<void(bool, bool)> end) {
            done = std::move(end);
            return true;
        };
        kv::shell::SetReportView(view);
        // The run writes the item's first report and drawing: no earlier results.
        ASSERT_FALSE(dir.Exists(data.GetRtfFileName(0)) || dir.Exists(data.GetDxfFileName(0)) || dir.Exists("&KV_0001.dat"));
        ASSERT_TRUE(RunCheckedResultsRoad(data, "t", [&] {
            dir.Write(data.GetRtfFileName(0), "t\n");
            dir.Write(data.GetDxfFileName(0), "0\nEOF\n");
            return WrittenResults{.calculated = true, .reported = true, .drawingsMade = {}};
        }));
        ASSERT_TRUE(done) << "the book is written behind";
        EXPECT_EQ(putRight, 0);
        drawings.clear();
        // The book fails, and cannot be made of the text either (gone).
        std::remove((dir / data.GetRtfFileName(0)).c_str());
        done(false, still);
        EXPECT_FALSE(dir.Exists(data.GetDxfFileName(0)) || dir.Exists("&KV_0001.dat")) << "the item's files put back";
        EXPECT_TRUE(drawings.empty()) << "no drawing of the run shown again";
        EXPECT_EQ(putRight, 1) << "the drawing view is put right by its file";
        EXPECT_TRUE(reports.empty());
        kv::shell::SetReportView({});
        SetDiagramRefresher(nullptr);
    }
}

// A member whose own run may refuse its data or fail to write its report: a
// refusal shows and saves nothing and keeps the dialog; a report that could not
// be written leaves the earlier run's file, which must not be shown as this
// run's, and the item file of that run beside it.
TEST_F(Dialogs, ACheckedRunShowsOnlyWhatItWrote) {
    ItemInWorkFolder item;
    const kv::test::WorkFolder& dir = item.dir;
    CJsBaseData& data = item.data;
    dir.Write(data.GetRtfFileName(0), "earlier report\n");
    dir.Write(data.GetDxfFileName(0), "");
    std::vector<std::string> drawings, reports;
    SetDiagramViewer([&](const std::string& path) { drawings.push_back(path); });
    kv::shell::ReportView view;
    view.read = [&](const std::string& path) {
        reports.push_back(path);
        return true;
    };
    kv::shell::SetReportView(view);
    struct Case {
        WrittenResults left;
        bool closes, shown, saved;
    } const cases[] = {
        {{.calculated = false, .reported = false, .drawingsMade = {}}, false, false, false},
        {{.calculated = true, .reported = false, .drawingsMade = {}}, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left.calculated);
        drawings.clear();
        reports.clear();
        std::remove((dir / "&KV_0001.dat").c_str());
        EXPECT_EQ(RunCheckedResultsRoad(data, "t", [&] { return c.left; }), c.closes);
        EXPECT_EQ(drawings.size(), c.shown ? 1u : 0u);
        EXPECT_TRUE(reports.empty()) << reports.front();
        EXPECT_EQ(dir.Exists("&KV_0001.dat"), c.saved);
        EXPECT_EQ(dir.Read(data.GetRtfFileName(0)), "earlier report\n");
    }
    kv::shell::SetReportView({});
}

}  // namespace
