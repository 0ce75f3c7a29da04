// The rigid-frame dialog offscreen: 读数据 behind its question, grades stored as
// codes, the 2010 notes, which buttons ask about unsaved changes, 存数据 taking
// the editor's files along, and the geometry editor — found, given the work
// folder and the data name, a stand-in that writes a portal model, and a clear
// message naming the model file when there is none.
#include "members/beams/ui/dlggj.h"

#include "base/error.h"
#include "base/globals.h"
#include "codes/guifan.h"
#include "fem/strut_layer_model.h"
#include "members/beams/gj_data.h"
#include "platform/textfile.h"
#include "support/dialog_steps.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "support/item_files.h"
#include "support/program_folder.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"

#include "dialog_fixture.h"
#include "modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace {

using kv::test::ById;
using kv::test::BindToItem;
using kv::test::Choose;
using kv::test::Click;
using kv::test::PressKey;
using kv::test::UnsavedChangeQuestions;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

constexpr const char* kQuestion = "读入数据将覆盖当前数据，是否继续 ?";

class GjDialog : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        data = CGjData();
        data.m_nRenFang = 1;
        G_strWorkPath = dir.path();
        JS_ERROR_CODE = 0;  // a failed run of another test leaves it set
    }
    void TearDown() override {
        SetProjectModeQuery(nullptr);
        DestroyJianTuChooser();
        G_strWorkPath.clear();
        DialogTest::TearDown();
    }

    int Run(const std::function<void(CDlgGj&)>& steps) {
        CDlgGj dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    // The data bound to item &KV_0001 whose file holds what the object holds.

    kv::test::EditionGuard edition{2010};
    CGjData data;
};

TEST_F(GjDialog, ReadDataAnsweredNoChangesNothing) {
    dir.Write("B.GJ", "KV_GJ_V30\n40,1,1.2,0.8,4,2,100,2,3,1,45\n##Name,B\n");
    struct Case {
        int answer;
        bool read;
    } cases[] = {{kv::IDNO, false}, {kv::IDYES, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answer);
        data = CGjData();
        messages->Answer(c.answer);
        fileDialogs->Answer(dir / "B.GJ");
        QString caption, spacing;
        Run([&](CDlgGj& dlg) {
            Click(dlg, 3086);
            caption = dlg.windowTitle();
            spacing = ById<QComboBox>(dlg, 1172)->currentText();
        });
        EXPECT_EQ(Shown().back(), kQuestion);
        EXPECT_EQ(fileDialogs->requests().empty(), !c.read);
        EXPECT_EQ(data.ConGrade, c.read ? 40 : 25);
        EXPECT_EQ(data.DataName(), "NONAME");  // a run's files keep the name in use
        EXPECT_EQ(caption, c.read ? QString::fromStdString(dir / "B.GJ") : QStringLiteral("刚架计算"));
        EXPECT_EQ(spacing, c.read ? "100" : "200");
    }
    EXPECT_EQ(fileDialogs->requests()[0].filter, "刚架数据文件(*.GJ)|*.GJ||");
}

TEST_F(GjDialog, GradeCombosStoreCodesAndShowTheirEntryAgain) {
    QString shownBar;
    Run([&](CDlgGj& dlg) {
        Choose(dlg, 1176, "C40");
        Choose(dlg, 1032, "HRB500");
        Choose(dlg, 1037, "HPB300");
        shownBar = ById<QComboBox>(dlg, 1032)->currentText();
        // KV_SCREENSHOT_DIR names a folder for a picture of the dialog (under
        // xvfb-run with QT_QPA_PLATFORM=xcb; QT_SCALE_FACTOR for other scalings).
        if (const char* shots = std::getenv("KV_SCREENSHOT_DIR")) {
            dlg.move(40, 40);
            for (int i = 0; i < 20; ++i) QApplication::processEvents();
            QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/gj-dialog.png");
        }
        ById<QComboBox>(dlg, 1172)->setEditText("120");
        SetField(dlg, 3235, "42.5");
        ById<QCheckBox>(dlg, 1353)->setChecked(true);
        Click(dlg, 1);
    });
    EXPECT_EQ(data.ConGrade, 40);
    EXPECT_EQ(data.BarGrade, GradeFromSign(2010, "HRB500", 1));
    EXPECT_EQ(data.StirrupGrade, GradeFromSign(2010, "HPB300", 1));
    EXPECT_TRUE(shownBar.contains("HRB500")) << shownBar.toStdString();
    EXPECT_EQ(data.StirrupSpacing, 120);
    EXPECT_EQ(data.As, 42.5f);
    EXPECT_EQ(data.PDelta, 1);
}

TEST_F(GjDialog, NotesOnTheBarGradeAndPDeltaOnlyUnder2010) {
    for (int year : {2010, 2002}) {
        SCOPED_TRACE(year);
        kv::test::EditionGuard code(year);
        QString bar, pDelta;
        Run([&](CDlgGj& dlg) {
            bar = ById(dlg, 1032)->toolTip();
            pDelta = ById(dlg, 1353)->toolTip();
        });
        EXPECT_EQ(bar.contains(QStringLiteral("HRB400、HRB500、HRBF400、HRBF500")), year == 2010);
        EXPECT_EQ(pDelta.startsWith(QStringLiteral("是否考虑竖向压力在挠曲杆件中产生的二阶效应")), year == 2010);
    }
}

// After an edit: 查简图 and 查报表 close at once, 返回 and Esc ask first.
TEST_F(GjDialog, OnlyReturnAndEscapeAskAboutUnsavedChanges) {
    BindToItem(data, dir);
    struct Case {
        int button;  // 0: Esc
        bool asks;
        int result;
    } cases[] = {{3089, false, QDialog::Accepted},
                 {3091, false, QDialog::Accepted},
                 {1, true, QDialog::Accepted},
                 {0, true, QDialog::Rejected}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const int before = UnsavedChangeQuestions(Shown());
        messages->Answer(kv::IDNO);
        bool closed = false;
        const int result = Run([&](CDlgGj& dlg) {
            SetField(dlg, 3081, "1.3");
            if (c.button) {
                Click(dlg, c.button);
            } else {
                PressKey(dlg, Qt::Key_Escape);
            }
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(UnsavedChangeQuestions(Shown()) - before, c.asks ? 1 : 0);
    }
}

// Save-as copies the editor's files to the new name; the data keeps the name in
// use: the item's in a project, no item's outside one (a copy saved as an item's
// name would have its runs write that item's files).
TEST_F(GjDialog, SaveDataTakesTheModelAlongAndKeepsTheNameInUse) {
    for (const std::string stem : {"&KV_0001", "NONAME"}) {
        SCOPED_TRACE(stem);
        if (stem == "NONAME") {
            SetProjectModeQuery([] { return false; });
            data.SetFileName(stem);
        } else {
            BindToItem(data, dir);
        }
        dir.Write(stem + "_KV_StrLdA-1.DAT", "model " + stem);
        fileDialogs->Answer(dir / "B.GJ");
        Run([&](CDlgGj& dlg) {
            SetField(dlg, 3096, "2");
            Click(dlg, 1377);
        });
        EXPECT_EQ(dir.Read("B_KV_StrLdA-1.DAT"), "model " + stem);
        CGjData saved;
        ASSERT_EQ(saved.LoadData((dir / "B.GJ").c_str()), 1);
        EXPECT_EQ(saved.GraphScale, 2.0f);
        EXPECT_EQ(data.DataName(), stem);
        EXPECT_EQ(data.GetDxfFileName(0), stem + "_JT_GJ.DXF");
    }
}

// A full disk under the data file, or under the model file the save takes
// along: the file is named in a box, and a data file that was not written
// never becomes the dialog's title.
TEST_F(GjDialog, ASaveThatCannotWriteAFileNamesIt) {
    const struct {
        const char* failing;
        bool dataSaved;
    } cases[] = {{"B.GJ", false}, {"B_KV_StrLdA-1.DAT", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.failing);
        BindToItem(data, dir);
        dir.Write("&KV_0001_KV_StrLdA-1.DAT", "model");
        fileDialogs->Answer(dir / "B.GJ");
        QString title;
        const std::size_t seen = messages->shown().size();
        {
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, k.failing);
            Run([&](CDlgGj& dlg) {
                title = dlg.windowTitle();
                Click(dlg, 1377);
                if (!k.dataSaved) EXPECT_EQ(dlg.windowTitle().toStdString(), title.toStdString());
            });
        }
        std::string told;
        for (std::size_t i = seen; i < messages->shown().size(); ++i) told += messages->shown()[i].text + "\n";
        EXPECT_NE(told.find("不能保存文件 : " + (dir / k.failing)), std::string::npos) << told;
        EXPECT_EQ(dir.Exists("B.GJ"), k.dataSaved);
        EXPECT_EQ(data.DataName(), "&KV_0001");
        std::filesystem::remove(dir / "B.GJ");
        std::filesystem::remove(dir / "B_KV_StrLdA-1.DAT");
    }
}

// Single calculation works on the item's model copied under its own name: a
// copy that cannot be written is named, as the quick run would otherwise
// calculate the frame an earlier quick run left there.
TEST_F(GjDialog, AModelTakenAlongThatCannotBeWrittenIsNamed) {
    const CGjData kept = G_GjData;
    G_GjData = CGjData();
    G_GjData.m_nRenFang = 1;
    G_GjData.SetFileName("&KV_0001");
    dir.Write("&KV_0001_KV_StrLdA-1.DAT", "the item's model");
    dir.Write("NONAME_KV_StrLdA-1.DAT", "an earlier quick run's model");
    {
        const kv::platform::WriteFailureForTesting full(0, ENOSPC, "NONAME_KV_StrLdA-1.DAT");
        TakeGjModelAlong("NONAME");
    }
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].rfind("不能写入文件 : " + (dir / "NONAME_KV_StrLdA-1.DAT") + "\n", 0), 0u) << Shown()[0];
    G_GjData = kept;
}

// Without a model the run fails: the item keeps its files of the run before
// (here none: no drawing or report is left to look current), and the dialog
// closes, asking whether to keep the changed data in the item.
TEST_F(GjDialog, CalculateWithoutAModelKeepsTheItemsFilesAndAsksToSaveTheData) {
    BindToItem(data, dir);
    kv::test::ErrorLines lines;
    bool closed = false;
    const int result = Run([&](CDlgGj& dlg) {
        SetField(dlg, 3096, "2");
        Click(dlg, 1129);
        closed = !dlg.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(UnsavedChangeQuestions(Shown()), 1);
    EXPECT_TRUE(lines.Has(kv::err::kDataError, "计算不成功 !"));
    // Asked, the engineer keeps the changed data (the default answer).
    CGjData saved;
    ASSERT_EQ(saved.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_EQ(saved.GraphScale, 2.0f);
    EXPECT_FALSE(dir.Exists("&KV_0001_JT_GJ.DXF"));
    EXPECT_FALSE(dir.Exists("&KV_0001_GJ.RTF"));
}

// A portal as the geometry editor leaves it (two columns 400 × 400 of 4 m, a
// beam 6 m long), 20 kN to the side at the top of the left column in load case
// `sideCase` and 20 kN/m on the beam in case `beamCase`.
std::string PortalModel(int sideCase, int beamCase) {
    return "$NZC_CENG_DATA_FILE V10\n$Control\n4,3,1,2,3,0\n"
           "$NetNode\n1,1,0,0\n2,1,0,4\n3,1,6,4\n4,1,6,0\n"
           "$NetLine\n1,1,0,1,2,0,0\n2,1,0,2,3,0,0\n3,1,0,3,4,0,0\n"
           "$NodeLoad\n1,1,2,1,1,20,0,0," + std::to_string(sideCase) + "\n"
           "$NodeYS\n1,1,1,1,0,3,0\n2,1,4,1,0,3,0\n"
           "$YaoLiang\n1,1,1,1,1,20,25000,400,400,12000,1e12,0,0,0\n"
           "2,1,2,1,1,20,25000,600,250,12000,1e12,0,0,1\n3,20,0,0,0," + std::to_string(beamCase) + "\n"
           "3,1,3,1,1,20,25000,400,400,12000,1e12,0,0,0\n$ZhiCheng\n$END_OF_FILE\n";
}

// A load whose case the frame's ten load cases do not list, or a cover past
// half a member's depth, stops 刚架计算 with one box and one line that name it: nothing is analysed, no "计算成功 !", the dialog
// stays open and the item's file, diagrams and report keep the last run's bytes
// (the load once counted in case 1 and the run said "计算成功 !").
TEST_F(GjDialog, ALoadOfACaseTheFrameDoesNotListStopsTheRunAndTheItemsFilesStay) {
    const struct {
        int sideCase, beamCase;
        int cover;
        const char* refusal;  // null: analysed
    } cases[] = {
        {11, 1, 35, "节点荷载 1: 荷载工况号错 ! 工况号 11 不在 1 到 10 之间, 不能计算 !"},
        {1, 0, 35, "构件 2 的荷载 1: 荷载工况号错 ! 工况号 0 不在 1 到 10 之间, 不能计算 !"},
        // The model's members are read by the run: member 1 is 400 mm deep.
        {1, 1, 200, "配筋计算as(mm) = 200 应小于构件 1 的截面高h的一半 200, 不能计算 !"},
        {2, 1, 35, nullptr},  // a listed case: left out of the civil-air-defence frame by its factor
    };
    const std::string model = "&KV_0001_KV_StrLdA-1.DAT";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.refusal ? c.refusal : "analysed");
        data = CGjData();
        data.m_nRenFang = 1;
        BindToItem(data, dir);
        dir.Write(model, PortalModel(1, 1));
        ASSERT_EQ(Run([&](CDlgGj& dlg) { Click(dlg, 1129); }), QDialog::Accepted);
        const auto before = kv::test::ItemFiles(data, dir);
        ASSERT_EQ(before.size(), 9u) << dir.List();
        dir.Write(model, PortalModel(c.sideCase, c.beamCase));
        data.As = c.cover;
        const std::size_t shown = Shown().size();
        kv::test::ErrorLines lines;
        bool open = false;
        Run([&](CDlgGj& dlg) {
            Click(dlg, 1129);
            open = dlg.isVisible();
        });
        // A refusal in a box in front, as every module's, not only in the
        // message window under the last run's "计算成功 !".
        ASSERT_EQ(Shown().size(), shown + (c.refusal ? 1 : 0));
        if (c.refusal) {
            EXPECT_EQ(Shown().back(), c.refusal);
        }
        if (!c.refusal) {
            EXPECT_FALSE(open);
            EXPECT_TRUE(lines.Has(kv::err::kDataError, "计算成功 !"));
            continue;
        }
        EXPECT_TRUE(open);
        EXPECT_EQ(std::count_if(lines.lines.begin(), lines.lines.end(),
                                [&](const kv::err::Line& l) { return l.text == c.refusal; }),
                  1);
        EXPECT_TRUE(lines.Has(kv::err::kDataError, c.refusal));
        EXPECT_FALSE(lines.Has(kv::err::kDataError, "计算成功 !"));
        EXPECT_FALSE(lines.Has(kv::err::kDataError, "计算不成功 !"));
        EXPECT_TRUE(kv::test::ItemFiles(data, dir) == before);
        for (const char* work : {"yxy_js.dat", "STRUC_LD.FB", "FORCE.FB"}) EXPECT_FALSE(dir.Exists(work)) << work;
    }
}

class GjEditor : public GjDialog {
protected:
    void SetUp() override {
        GjDialog::SetUp();
        std::filesystem::create_directories(dir / "My Work");
        G_strWorkPath = dir / "My Work/";
        data.SetFileName("&KV_0001");
    }
    void TearDown() override {
        if (oldProcesses) kv::platform::InstallProcessService(std::move(oldProcesses));
        GjDialog::TearDown();
    }
    kv::platform::RecordingProcessService* Record() {
        auto recording = std::make_unique<kv::platform::RecordingProcessService>();
        auto* r = recording.get();
        r->result.started = true;
        r->result.exitCode = 0;
        oldProcesses = kv::platform::InstallProcessService(std::move(recording));
        return r;
    }
    void InstallStandIn(const std::string& name) {
        std::ifstream in(std::string(KV_TEST_FIXTURES) + "/members/beams/ostvik-standin.sh", std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        program.Write(name, bytes.str());
        ASSERT_EQ(::chmod((program / name).c_str(), 0755), 0);
    }

    kv::test::ProgramFolder program;
    kv::test::ConfigHome home;
    std::unique_ptr<kv::platform::ProcessService> oldProcesses;
};

TEST_F(GjEditor, TheEditorGetsTheWorkFolderWithBarsForBlanksAndTheDataName) {
    auto* processes = Record();
    program.Write("ostvik.exe", "");
    ASSERT_EQ(::chmod((program / "ostvik.exe").c_str(), 0755), 0);
    program.Write("tools/frame editor", "");
    ASSERT_EQ(::chmod((program / "tools/frame editor").c_str(), 0755), 0);
    const struct {
        const char* hubrin;  // null: no tool file
        std::string program;
    } cases[] = {{nullptr, program / "ostvik.exe"},
                 {"[Hubrin]\nOstvik=default\n", program / "ostvik.exe"},
                 {"[Hubrin]\nOstvik=tools/frame editor\n", program / "tools/frame editor"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hubrin ? c.hubrin : "no file");
        std::remove(home.Config("Hubrin.ini").c_str());
        if (c.hubrin) home.Write("kv/Hubrin.ini", c.hubrin);
        processes->runs.clear();
        Run([&](CDlgGj& dlg) { Click(dlg, 1136); });
        ASSERT_EQ(processes->runs.size(), 1u);
        EXPECT_EQ(processes->runs[0].program, c.program);
        EXPECT_EQ(processes->runs[0].args, (std::vector<std::string>{dir / "My|Work/", "&KV_0001"}));
    }
    EXPECT_TRUE(Shown().empty());
}

TEST_F(GjEditor, WithoutAnEditorAMessageNamesTheModelFile) {
    auto* processes = Record();
    Run([&](CDlgGj& dlg) { Click(dlg, 1136); });
    EXPECT_TRUE(processes->runs.empty());
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("&KV_0001_KV_StrLdA-1.DAT"), std::string::npos) << Shown()[0];
    EXPECT_NE(Shown()[0].find("Ostvik"), std::string::npos) << Shown()[0];
}

// The stand-in runs for real: the model it leaves reads as a strut-layer model.
TEST_F(GjEditor, AStandInEditorLeavesAPortalModel) {
    InstallStandIn("OSTVIK.EXE");
    Run([&](CDlgGj& dlg) { Click(dlg, 1136); });
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
    EXPECT_EQ(dir.Read("My Work/&KV_0001_args.txt"), dir / "My|Work/\n&KV_0001\n");
    for (const char* e : CGjData::kModelEndings) EXPECT_TRUE(dir.Exists(std::string("My Work/&KV_0001_KV") + e)) << e;
    kv::fem::CJsBzData model((dir / "My Work/&KV_0001_KV_StrLdA-1.DAT").c_str());
    ASSERT_EQ(model.Read_All(), 1);
    EXPECT_EQ(model.m_nNetNode, 4);
    EXPECT_EQ(model.m_nYaoLiang, 3);
    EXPECT_EQ(model.m_nNodeYS, 2);
}

}  // namespace
