// Every numeric field of the slab and wall dialogs, found by walking the
// dialog as it opens from 新增, takes the engineer's slips: each is refused by
// field and value with the item's files unchanged, or kept inside its range.
#include "members/slabwall/ui/dlgban.h"
#include "members/slabwall/ui/dlgmkq.h"
#include "members/slabwall/ui/dlgneiqiang.h"
#include "members/slabwall/ui/dlgqiang.h"

#include "app/commandids.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "project/ui/modulecommands.h"
#include "support/field_walk.h"

#include "flow_support.h"
#include "modal.h"

#include "platform/ui/qtservices.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <cstdlib>
#include <gtest/gtest.h>

#include <ostream>

namespace {

struct Module {
    const char* name;
    int workSet;  // 0 basement, 1 单建式
    int row;      // of the project window's module table
    int command;
};

// Named by its name: gtest would print the bytes, padding and all, which
// valgrind reports as reads of uninitialised memory.
void PrintTo(const Module& m, std::ostream* os) { *os << m.name; }

class SlabWallFieldWalk : public kv::test::ItemFlow, public ::testing::WithParamInterface<Module> {
protected:
    SlabWallFieldWalk() : ItemFlow(GetParam().workSet) {}
    void SetUp() override {
        G_RoofSlabData = BAN_JS_STRUCT(0);
        G_FloorSlabData = BAN_JS_STRUCT(1);
        G_WaiQiangData = CLkqData(0);
        G_LinKongQiangData = CLkqData(1);
        G_GeQiangData = CLkqData(2);
        G_NeiQiangData = CLkqData(3);
        G_MenKuangQiangData = CMkqData(0);
        G_ChuangJingQiangData = CMkqData(1);
        ItemFlow::SetUp();
        // As the program's set-up does.
        SetModuleCommand(32809, [](CMainFrame& f) { RunModuleCommand(f, G_RoofSlabData, RunBanDialog); });
        SetModuleCommand(32846, [](CMainFrame& f) { RunModuleCommand(f, G_FloorSlabData, RunBanDialog); });
        SetModuleCommand(32844, [](CMainFrame& f) { RunModuleCommand(f, G_WaiQiangData, RunQiangDialog); });
        SetModuleCommand(32788, [](CMainFrame& f) { RunModuleCommand(f, G_LinKongQiangData, RunQiangDialog); });
        SetModuleCommand(32845, [](CMainFrame& f) { RunModuleCommand(f, G_GeQiangData, RunQiangDialog); });
        SetModuleCommand(32852, [](CMainFrame& f) {
            RunModuleCommand(f, G_NeiQiangData, RunNeiQiangDialog, {.storeAfterDialog = true});
        });
        SetModuleCommand(32794, [](CMainFrame& f) { RunModuleCommand(f, G_MenKuangQiangData, RunMkqDialog); });
        SetModuleCommand(32843, [](CMainFrame& f) { RunModuleCommand(f, G_ChuangJingQiangData, RunMkqDialog); });
    }
    void TearDown() override {
        for (int id : {32809, 32846, 32844, 32788, 32845, 32852, 32794, 32843}) SetModuleCommand(id, {});
        ItemFlow::TearDown();
    }
};

// The dialog filled again from the record it edits.
void ShowRecord(QDialog& dlg) {
    if (auto* slab = qobject_cast<CDlgBan*>(&dlg))
        slab->DataToDlg();
    else if (auto* wall = qobject_cast<CDlgQiang*>(&dlg))
        wall->DataToDlg();
    else if (auto* inner = qobject_cast<CDlgNeiQiang*>(&dlg))
        inner->DataToDlg();
    else if (auto* frame = qobject_cast<CDlgMkq*>(&dlg))
        frame->DataToControls();
    else
        ADD_FAILURE() << "no record view for " << dlg.objectName().toStdString();
}

TEST_P(SlabWallFieldWalk, EverySlipIsRefusedByFieldAndValueOrKeptInsideItsRange) {
    CSplitterFrame* window = Window(GetParam().row);
    ASSERT_NE(window, nullptr);
    int fed = 0;
    bool opened = false;
    kv::test::OnNextModal([&](QDialog& dlg) {
        opened = true;
        // A first run leaves the item's files that every refusal must keep.
        kv::test::Click(dlg, 1359);
        // (the interior wall's item file follows the dialog; its drawing and report are there)
        ASSERT_GE(kv::test::FolderDigests(dir.path()).size(), 3u) << dir.List();
        const std::size_t shown = messages->shown().size();
        fed = kv::test::WalkEveryField({.dialog = &dlg,
                                        .press = [&dlg] { kv::test::Click(dlg, 1359); },
                                        .itemFolder = dir.path(),
                                        .messages = messages,
                                        .showRecord = [&dlg] { ShowRecord(dlg); }});
        EXPECT_GT(messages->shown().size(), shown);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    EXPECT_TRUE(opened);
    EXPECT_GE(fed, 3);
}

// The item file with the thickness (field 5 of the slab's second data line) written as `thickness`.
std::string WithThickness(const std::string& item, const std::string& thickness) {
    std::size_t start = item.find('\n', item.find('\n') + 1) + 1;  // the second data line
    for (int k = 0; k < 4; ++k) start = item.find(',', start) + 1;
    return item.substr(0, start) + thickness + item.substr(item.find(',', start));
}

// A hand-edited item file is refused once, by field and value, and opens no
// dialog; one stored out of range opens naming it, and Esc leaves it unsaved.
TEST_P(SlabWallFieldWalk, AHandEditedItemIsRefusedInOneBoxOrLeftWithoutSaving) {
    if (GetParam().command != 32809) GTEST_SKIP() << "the roof slab's file stands for the others";
    CSplitterFrame* window = Window(GetParam().row);
    ASSERT_NE(window, nullptr);
    kv::test::OnNextModal([&](QDialog& dlg) {
        kv::test::Click(dlg, 1359);
        kv::test::Click(dlg, 1);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    const std::string item = dir.Read("&KV_0001.dat");
    ASSERT_NE(item.find("KV_BAN"), std::string::npos) << item;

    dir.Write("&KV_0001.dat", WithThickness(item, "45x"));
    const auto before = kv::test::FolderDigests(dir.path());
    const std::string told = kv::test::RefusedOpening(*window, *messages);
    EXPECT_EQ(told.rfind("不能读入文件 : " + (dir / "&KV_0001.dat") + "\n", 0), 0u) << told;
    EXPECT_NE(told.find("\n第3行 板厚t \"45x\" 不是一个整数\n"), std::string::npos) << told;
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);

    dir.Write("&KV_0001.dat", WithThickness(item, "99999"));
    const auto stored = kv::test::FolderDigests(dir.path());
    const std::size_t seen = messages->shown().size();
    bool opened = false, closed = false;
    kv::test::OnNextModal([&](QDialog& dlg) {
        opened = true;
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&dlg, &esc);
        closed = !dlg.isVisible();
        if (!closed) dlg.done(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    EXPECT_TRUE(opened);
    EXPECT_TRUE(closed) << "Esc left the dialog";
    ASSERT_EQ(messages->shown().size(), seen + 1);
    // A value out of range is named by the file and its line, whatever its size.
    EXPECT_EQ(messages->shown().back().text,
              "数据文件有误 : " + (dir / "&KV_0001.dat") + "\n第3行 板厚t 99999 mm 不能超过 3000 mm");
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == stored);
}

// KV_RANGE_SCREENSHOT names a file for the screen while the refusal is up, in
// the program's own message window (run under xvfb-run with QT_QPA_PLATFORM=xcb):
// 板厚 1e30 and 99999 refused once each, in front, by name and value, the item's
// files keeping their md5.
TEST_P(SlabWallFieldWalk, OnScreenARefusalIsOneMessageInFrontWithTheFieldAndTheValue) {
    const char* screenshot = std::getenv("KV_RANGE_SCREENSHOT");
    if (!screenshot || GetParam().command != 32809) GTEST_SKIP() << "an on-screen check, run under Xvfb";
    CSplitterFrame* window = Window(GetParam().row);
    ASSERT_NE(window, nullptr);
    frame->resize(1280, 860);
    frame->show();
    window->showMaximized();
    auto realMessages = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    std::vector<QString> boxes;
    kv::test::OnNextModal([&](QDialog& dlg) {
        kv::test::Click(dlg, 1359);  // with the Qt service: no message for a good run
        const auto before = kv::test::FolderDigests(dir.path());
        for (const char* typed : {"1e30", "99999"}) {
            kv::test::SetField(dlg, 1103, QString::fromUtf8(typed));
            // The refusal is modal: look at it from inside its own loop, then close it.
            QTimer::singleShot(300, [&, typed] {
                int up = 0;
                for (QWidget* w : QApplication::topLevelWidgets()) {
                    auto* box = qobject_cast<QMessageBox*>(w);
                    if (!box || !box->isVisible()) continue;
                    ++up;
                    boxes.push_back(box->text());
                    EXPECT_EQ(QApplication::activeModalWidget(), box) << "the message is in front";
                    if (std::string(typed) == "1e30") {
                        EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(screenshot)));
                    }
                    box->accept();
                }
                EXPECT_EQ(up, 1) << typed;
            });
            kv::test::Click(dlg, 1359);
            EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before) << typed;
        }
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    kv::platform::InstallMessageService(std::move(realMessages));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "板厚t 1e30 mm 不能超过 3000 mm");
    EXPECT_EQ(boxes[1], "板厚t 99999 mm 不能超过 3000 mm");
}

// The same on screen for a fraction typed into a whole-number field and for an
// item file with a letter in it: KV_FIT_SCREENSHOT names the stem of the two
// pictures ("<stem>-fraction.png", "<stem>-file.png").
TEST_P(SlabWallFieldWalk, OnScreenAFractionAndABadItemFileAreOneBoxEachWithFieldAndValue) {
    const char* stem = std::getenv("KV_FIT_SCREENSHOT");
    if (!stem || GetParam().command != 32809) GTEST_SKIP() << "an on-screen check, run under Xvfb";
    CSplitterFrame* window = Window(GetParam().row);
    ASSERT_NE(window, nullptr);
    frame->resize(1280, 860);
    frame->show();
    window->showMaximized();
    auto realMessages = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    std::vector<QString> boxes;
    // Looks at the one box up from inside its own loop, then closes it.
    auto grab = [&](const std::string& picture) {
        QTimer::singleShot(400, [&boxes, picture] {
            int up = 0;
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible()) continue;
                ++up;
                boxes.push_back(box->text());
                EXPECT_EQ(QApplication::activeModalWidget(), box) << "the message is in front";
                EXPECT_TRUE(QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromStdString(picture)));
                box->accept();
            }
            EXPECT_EQ(up, 1) << picture;
        });
    };
    kv::test::OnNextModal([&](QDialog& dlg) {
        kv::test::Click(dlg, 1359);
        const auto before = kv::test::FolderDigests(dir.path());
        const QString held = kv::test::Field(dlg, 1103);
        kv::test::SetField(dlg, 1103, "250.7");
        grab(std::string(stem) + "-fraction.png");
        kv::test::Click(dlg, 1359);
        EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
        kv::test::SetField(dlg, 1103, held);
        kv::test::Click(dlg, 1);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    dir.Write("&KV_0001.dat", WithThickness(dir.Read("&KV_0001.dat"), "45x"));
    const auto before = kv::test::FolderDigests(dir.path());
    grab(std::string(stem) + "-file.png");
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
    kv::platform::InstallMessageService(std::move(realMessages));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0], "板厚t 250.7 mm 应为整数");
    EXPECT_TRUE(boxes[1].contains("第3行 板厚t \"45x\" 不是一个整数")) << boxes[1].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Modules, SlabWallFieldWalk,
                         ::testing::Values(Module{"RoofSlab", 0, 0, 32809}, Module{"FloorSlab", 0, 2, 32846},
                                           Module{"ExteriorWall", 0, 1, 32844}, Module{"AirWall", 0, 3, 32788},
                                           Module{"PartitionWall", 0, 4, 32845}, Module{"DoorFrameWall", 0, 5, 32794},
                                           Module{"WindowWellWall", 0, 6, 32843}, Module{"InteriorWall", 1, 3, 32852}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
