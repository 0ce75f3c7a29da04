// The data no member can have, walked through as a user meets it: in a basement
// project each case adds an item with 新增, runs 计算 once where the module keeps
// its dialog open after a run, types the bad value into the module's dialog and
// presses 计算 again. The refusal names the field and the value, the dialog stays
// open, and the item's file, drawings and report keep their md5 sums up to the
// end of the command.
#include "app/commandids.h"
#include "base/error.h"
#include "base/itemrun.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "members/beams/gj_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/liang_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ui/dlggj.h"
#include "members/beams/ui/dlgjzl.h"
#include "members/beams/ui/dlgliang.h"
#include "members/beams/ui/dlglxl.h"
#include "members/beams/ui/dlgzhu.h"
#include "members/beams/zhu_data.h"
#include "members/flatslab/ui/wllgpages.h"
#include "members/flatslab/wllg_data.h"
#include "members/shells/shell_data.h"
#include "members/shells/ui/dlgbq.h"
#include "members/slabwall/ui/dlgban.h"
#include "members/slabwall/ui/dlgmkq.h"
#include "members/slabwall/ui/dlgqiang.h"
#include "lining/shelter/ui/chenqicmd.h"
#include "loads/ui/kuosancmd.h"
#include "platform/paths.h"
#include "platform/textfile.h"
#include "platform/services.h"
#include "platform/ui/qtservices.h"
#include "views/bbframe.h"
#include "views/bbview.h"
#include "views/cxview.h"
#include "report/ui/rtfreader.h"
#include "report/ui/rtfwriter.h"
#include "project/ui/modulecommands.h"
#include "support/on_screen.h"
#include "support/dialog_steps.h"
#include "support/item_files.h"
#include "support/read_only_folder.h"
#include "support/typed_by_hand.h"
#include "widgets/ui/ddx.h"

#include "flow_support.h"
#include "members/beams/gj_largest.h"
#include "keepstheitemfile.h"
#include "modal.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <memory>
#include <cerrno>
#include <cstdlib>
#include <strings.h>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::OnNextModal;
using kv::test::SetField;

// The md5 sum of each of the item's files.
std::map<std::string, QByteArray> Sums(const CJsBaseData& data, const kv::test::TempFolder& dir) {
    std::map<std::string, QByteArray> sums;
    for (const auto& [name, bytes] : kv::test::ItemFiles(data, dir))
        sums[name] = QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Md5).toHex();
    return sums;
}

// Types `text` and leaves the box for the next one, as a user's Tab does.
void TypeAndLeave(QDialog& dlg, int id, const char* text) {
    auto* box = ById<QLineEdit>(dlg, id);
    box->setText(QString::fromUtf8(text));
    QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(box, &left);
}

void ChooseIndex(QDialog& dlg, int id, int index) {
    auto* combo = ById<QComboBox>(dlg, id);
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

struct WalkCase {
    const char* what;
    int row;                // the module's window in the basement project
    CJsBaseData* data;      // the module's object, bound to the new item
    int calculate;          // the dialog's 计算
    std::vector<std::pair<int, const char*>> good;  // typed before the first run
    bool firstRun;          // a first 计算, where a run with results leaves the dialog open
    std::function<void(QDialog&)> spoil;
    std::string message;
    int answer = 0;         // given to the question the run asks
    bool messageWindow = false;  // told in the message window, not in a box
};

// Every module of the basement set: its window, its object, its 计算 and its
// 返回; what is typed before its first run, and what is typed for a run after
// it where the item's name alone changes no drawing (the grid, the flat slab
// and the frame draw no name).
struct ModuleOfSet {
    const char* what;
    int row;
    CJsBaseData* data;
    int calculate, back;
    std::vector<std::pair<int, const char*>> good = {};
    std::pair<int, const char*> change = {0, nullptr};
};
const ModuleOfSet kModules[] = {
    {"roof slab", 0, &G_RoofSlabData, 1359, 1, {{1103, "300"}, {1223, "25"}}},
    {"exterior wall", 1, &G_WaiQiangData, 1359, 1, {{924, "300"}, {1223, "15"}}},
    {"floor slab", 2, &G_FloorSlabData, 1359, 1},
    {"air wall", 3, &G_LinKongQiangData, 1359, 1},
    {"partition wall", 4, &G_GeQiangData, 1359, 1},
    {"door-frame wall", 5, &G_MenKuangQiangData, 1359, 1},
    {"window-well wall", 6, &G_ChuangJingQiangData, 1359, 1},
    {"continuous beam", 7, &G_LxlData, 1359, 1},
    {"grid beam", 8, &G_JzlData, 1170, 2, {}, {1155, "45"}},
    {"flat slab", 9, &G_WllgData, 1359, 2, {}, {1371, "9 9"}},
    {"rigid frame", 10, &G_GjData, 1129, 1, {}, {3235, "42.5"}},
    {"rectangular shell", 11, &G_RectBqData, 1008, 1105},
    {"hexagonal shell", 12, &G_SixBqData, 1008, 1105},
    {"circular shell", 13, &G_CircleBqData, 1129, 1105},
    {"beam section", 14, &G_LiangData, 1359, 1},
    {"column section", 15, &G_ZhuData, 1359, 1},
};

// The modules of the set named, in the order given.
std::vector<std::reference_wrapper<const ModuleOfSet>> Modules(std::initializer_list<std::string_view> names) {
    std::vector<std::reference_wrapper<const ModuleOfSet>> found;
    for (const std::string_view name : names) {
        const auto* at = std::find_if(std::begin(kModules), std::end(kModules),
                                      [&](const ModuleOfSet& m) { return m.what == name; });
        if (at == std::end(kModules))
            ADD_FAILURE() << "no module " << name;
        else
            found.emplace_back(*at);
    }
    return found;
}

class Walkthrough : public kv::test::ItemFlow {
protected:
    Walkthrough() : ItemFlow(0) {}
    // 新增 in `window`, `good` typed in its dialog and `calculate` clicked: the
    // item's first run, with its book written and its kept files gone.
    void AddCalculatedItem(CSplitterFrame* window, const std::vector<std::pair<int, const char*>>& good, int calculate,
                           bool frameModel = false) {
        OnNextModal([&](QDialog& dlg) {
            // The frame's model, as its editor leaves it under the item's name.
            if (frameModel) dir.Write(G_GjData.ModelFileName(), kv::test::LargestGjModel());
            for (const auto& [id, text] : good) SetField(dlg, id, QString::fromUtf8(text));
            Click(dlg, calculate);
            if (dlg.isVisible()) dlg.done(QDialog::Rejected);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        kv::report::ui::FinishRtfWriteBehind();
        kv::item::WaitForKeptFilesGone();
    }
    // A project of its own holding one item of the module, calculated once
    // (AddCalculatedItem with what the module types first): its window, or
    // none when the project has no window of the module.
    CSplitterFrame* ProjectWithCalculatedItem(const ModuleOfSet& m) {
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(m.row);
        if (window) AddCalculatedItem(window, m.good, m.calculate, m.data == &G_GjData);
        return window;
    }
    void SetUp() override {
        ResetObjects();
        ItemFlow::SetUp();
        // As the program installs them.
        SetModuleCommand(32809, [](CMainFrame& f) { RunModuleCommand(f, G_RoofSlabData, RunBanDialog); });
        SetModuleCommand(32844, [](CMainFrame& f) { RunModuleCommand(f, G_WaiQiangData, RunQiangDialog); });
        SetModuleCommand(32788, [](CMainFrame& f) { RunModuleCommand(f, G_LinKongQiangData, RunQiangDialog); });
        SetModuleCommand(32845, [](CMainFrame& f) { RunModuleCommand(f, G_GeQiangData, RunQiangDialog); });
        SetModuleCommand(32794, [](CMainFrame& f) { RunModuleCommand(f, G_MenKuangQiangData, RunMkqDialog); });
        SetModuleCommand(32843, [](CMainFrame& f) { RunModuleCommand(f, G_ChuangJingQiangData, RunMkqDialog); });
        SetModuleCommand(32810, [](CMainFrame& f) { RunModuleCommand(f, G_LxlData, RunLxlDialog); });
        SetModuleCommand(32811, [](CMainFrame& f) { RunModuleCommand(f, G_JzlData, RunJzlDialog); });
        SetModuleCommand(32812, [](CMainFrame& f) {
            UseCivilDefenceRules(G_WllgData);
            RunModuleCommand(f, G_WllgData, RunWllgSheet);
        });
        SetModuleCommand(32830, [](CMainFrame& f) {
            G_GjData.m_nRenFang = 1;
            RunModuleCommand(f, G_GjData, RunGjDialog, {.takeAlong = TakeGjModelAlong});
        });
        SetModuleCommand(32816, [](CMainFrame& f) { RunModuleCommand(f, G_RectBqData, RunRectBqDialog); });
        SetModuleCommand(32817, [](CMainFrame& f) { RunModuleCommand(f, G_SixBqData, RunSixBqDialog); });
        SetModuleCommand(32818, [](CMainFrame& f) { RunModuleCommand(f, G_CircleBqData, RunCircleBqDialog); });
        SetModuleCommand(32796, [](CMainFrame& f) { RunModuleCommand(f, G_ZhuData, RunZhuDialog); });
        SetModuleCommand(32846, [](CMainFrame& f) { RunModuleCommand(f, G_FloorSlabData, RunBanDialog); });
        SetModuleCommand(32793, [](CMainFrame& f) { RunModuleCommand(f, G_LiangData, RunLiangDialog); });
    }
    int Questions() const {
        std::vector<std::string> texts;
        for (const auto& shown : messages->shown()) texts.push_back(shown.text);
        return kv::test::UnsavedChangeQuestions(texts);
    }
    void TearDown() override {
        for (int id : {32809, 32844, 32788, 32845, 32794, 32843, 32810, 32811, 32812, 32830, 32816, 32817, 32818,
                       32796, 32846, 32793})
            SetModuleCommand(id, {});
        ItemFlow::TearDown();
        ResetObjects();
    }
    static void ResetObjects() {
        G_RoofSlabData = BAN_JS_STRUCT(0);
        G_WaiQiangData = CLkqData(0);
        G_LinKongQiangData = CLkqData(1);
        G_GeQiangData = CLkqData(2);
        G_MenKuangQiangData = CMkqData(0);
        G_ChuangJingQiangData = CMkqData(1);
        G_LxlData = CLxlData();
        G_JzlData = CJzlData();
        G_WllgData = CWllgData();
        G_GjData = CGjData();
        G_RectBqData = CRectBqData();
        G_SixBqData = CSixBqData();
        G_CircleBqData = CCircleBqData();
        G_ZhuData = CZhuData();
        G_FloorSlabData = BAN_JS_STRUCT(1);
        G_LiangData = CLiangData();
    }
};

TEST_F(Walkthrough, EachCaseIsRefusedByNameAndValueAndTheItemsFilesKeepTheirSums) {
    const auto type = [](int id, const char* text) {
        return [id, text](QDialog& dlg) { SetField(dlg, id, QString::fromUtf8(text)); };
    };
    const std::vector<std::pair<int, const char*>> wall = {{924, "300"}, {1223, "15"}};
    const WalkCase cases[] = {
        {"roof slab 0 thick", 0, &G_RoofSlabData, 1359, {{1103, "300"}, {1223, "25"}}, true, type(1103, "0"),
         "板厚t 0 mm 必须大于 0 mm"},
        {"roof slab as 300 in 300", 0, &G_RoofSlabData, 1359, {{1103, "300"}, {1223, "25"}}, true, type(1223, "300"),
         "配筋计算as(mm) = 300 应小于板厚的一半 150, 不能计算 !"},
        {"partition wall 0 thick", 4, &G_GeQiangData, 1359, wall, true, type(924, "0"),
         "墙厚t 0 mm 必须大于 0 mm"},
        {"exterior wall as 350 in 300", 1, &G_WaiQiangData, 1359, wall, true, type(1223, "350"),
         "配筋计算as(mm) = 350 应小于墙厚的一半 150, 不能计算 !"},
        {"air wall triangular -1e30", 3, &G_LinKongQiangData, 1359, wall, true, type(1211, "-1e30"),
         "墙面三角形荷载设计值 -1e30 kPa 不能小于 -100000000 kPa"},
        {"door-frame wall L 0", 5, &G_MenKuangQiangData, 1359, {}, true, type(1353, "0"),
         "L 0 mm 不能小于 100 mm"},
        // L1 = L - 33 and L2 = L - 100 follow L when the box is left.
        {"door-frame wall L 20", 5, &G_MenKuangQiangData, 1359, {}, true,
         [](QDialog& dlg) { TypeAndLeave(dlg, 1353, "20"); }, "L 20 mm 不能小于 100 mm"},
        {"window-well wall 否 to the cantilever", 6, &G_ChuangJingQiangData, 1359, {}, true, type(1269, "1.0"),
         "注意： 门洞边长小于2倍悬挑长度,\n根据GB50038-2005第4.10.12规定, 不宜按悬臂构件计算!\n\n 是否按悬臂构件计算?",
         kv::IDNO},
        {"continuous beam span 0", 7, &G_LxlData, 1359, {}, false, type(1030, "0"),
         "第1跨跨长 0 m 不能小于 0.01 m"},
        {"grid beam span text", 8, &G_JzlData, 1170, {}, false, type(1371, "6*3 abc"),
         "水平方向主梁各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"grid beam 30 by 30 spans, 3 secondary beams", 8, &G_JzlData, 1170, {}, false,
         [](QDialog& dlg) {
             SetField(dlg, 1371, "5*30");
             SetField(dlg, 1002, "5*30");
             ChooseIndex(dlg, 1130, 3);
             ChooseIndex(dlg, 1134, 3);
         },
         "井字梁网格结点数 = 14641 不能超过 10000 (请减少跨数或次梁数), 不能计算 !"},
        {"flat slab spans abc", 9, &G_WllgData, 1359, {}, false, type(1371, "abc"),
         "各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"flat slab spans 7.2x3", 9, &G_WllgData, 1359, {}, false, type(1371, "7.2x3"),
         "各跨长(m)中的 7.2x3 不是跨长 (L 或 L*n), 跨长输入有误 !"},
        {"flat slab spans 6*0", 9, &G_WllgData, 1359, {}, false, type(1371, "6*0"),
         "各跨长(m) 6*0 不足一跨, 跨长输入有误 !"},
        {"rigid frame as -50", 10, &G_GjData, 1129, {}, false, type(3235, "-50"),
         "配筋计算as -50 mm 不能小于 1 mm"},
        {"rigid frame mid-span factor 1000", 10, &G_GjData, 1129, {}, false, type(3081, "1000"),
         "跨中弯矩调整系数 1000 不能超过 1.5"},
        {"rectangular shell 0 thick", 11, &G_RectBqData, 1008, {}, false, type(912, "0"),
         "壳顶厚度 0 mm 必须大于 0 mm"},
        {"column section b 0", 15, &G_ZhuData, 1359, {}, true, type(1077, "0"),
         "b 0 mm 必须大于 0 mm"},
    };
    for (const WalkCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A project of its own for each case.
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(c.row);
        ASSERT_NE(window, nullptr);
        std::map<std::string, QByteArray> before;
        bool stayedOpen = false, ran = false;
        std::size_t boxes = 0;
        OnNextModal([&](QDialog& dlg) {
            ran = true;
            for (const auto& [id, text] : c.good) SetField(dlg, id, QString::fromUtf8(text));
            if (c.firstRun) {
                Click(dlg, c.calculate);
                ASSERT_TRUE(dlg.isVisible());
                ASSERT_GE(kv::test::ItemFiles(*c.data, dir).size(), 3u) << dir.List();
            }
            before = Sums(*c.data, dir);
            ASSERT_FALSE(before.empty());
            c.spoil(dlg);
            if (c.answer) messages->Answer(c.answer);
            boxes = messages->shown().size();
            kv::err::ClearRecentLines();
            Click(dlg, c.calculate);
            stayedOpen = dlg.isVisible();
            EXPECT_EQ(Sums(*c.data, dir), before) << "right after 计算";
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        ASSERT_TRUE(ran);
        EXPECT_TRUE(stayedOpen);
        if (c.messageWindow) {
            bool told = false;
            for (const auto& line : kv::err::RecentLines()) told = told || line.text == c.message;
            EXPECT_TRUE(told);
            EXPECT_EQ(messages->shown().size(), boxes);
        } else {
            ASSERT_EQ(messages->shown().size(), boxes + 1);
            EXPECT_EQ(messages->shown().back().text, c.message);
        }
        // Nothing of the item was written when the dialog went either.
        EXPECT_EQ(Sums(*c.data, dir), before) << "after the command";
    }
}

// 计算 saves the item's data: 返回 right after it has nothing to ask, whichever
// module, and for a one-way wall too, whose hidden width the dialog keeps. A
// stored value changed after the run (the item's name) is still asked about.
TEST_F(Walkthrough, ACalculationThatSavedTheDataLeavesNothingToAskOnReturn) {
    struct Case {
        const char* what;
        int row;
        int calculate;
        std::vector<std::pair<int, const char*>> good;
        int radio = 0;  // clicked before the run (a wall's 竖向单向板 3223 or 双向板 3077)
    };
    const std::vector<std::pair<int, const char*>> wall = {{924, "300"}, {1223, "15"}};
    const Case cases[] = {
        {"roof slab", 0, 1359, {{1103, "300"}, {1223, "25"}}},
        {"exterior wall one-way", 1, 1359, wall, 3223},
        {"exterior wall two-way", 1, 1359, wall, 3077},
        {"air wall one-way", 3, 1359, wall, 3223},
        {"partition wall one-way", 4, 1359, wall, 3223},
        {"door-frame wall", 5, 1359, {}},
        {"window-well wall", 6, 1359, {}},
        {"continuous beam", 7, 1359, {}},
        {"grid beam", 8, 1170, {}},
        {"flat slab", 9, 1359, {}},
        {"rigid frame", 10, 1129, {}},
        {"rectangular shell", 11, 1008, {}},
        {"column section", 15, 1359, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(c.row);
        ASSERT_NE(window, nullptr);
        bool ran = false, openAfterRun = false, closed = false;
        OnNextModal([&](QDialog& dlg) {
            ran = true;
            for (const auto& [id, text] : c.good) SetField(dlg, id, QString::fromUtf8(text));
            if (c.radio) ById<QAbstractButton>(dlg, c.radio)->click();
            Click(dlg, c.calculate);
            openAfterRun = dlg.isVisible();
            if (openAfterRun) dlg.reject();  // 返回 (Esc)
            closed = !dlg.isVisible();
            if (!closed) dlg.done(QDialog::Rejected);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        ASSERT_TRUE(ran);
        EXPECT_TRUE(closed);
        EXPECT_EQ(Questions(), 0) << (messages->shown().empty() ? "" : messages->shown().back().text);
        ASSERT_EQ(G_Project.m_nCount[static_cast<std::size_t>(c.row)], 1);
        // A dialog that a run closes leaves no value to change after it.
        if (!openAfterRun) continue;

        messages->Answer(kv::IDNO);
        OnNextModal([&](QDialog& dlg) {
            Click(dlg, c.calculate);
            SetField(dlg, 3087, QStringLiteral("改过的名称"));
            dlg.reject();
            closed = !dlg.isVisible();
            if (!closed) dlg.done(QDialog::Rejected);
        });
        window->ItemCombo()->setCurrentIndex(0);
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        EXPECT_TRUE(closed);
        EXPECT_EQ(Questions(), 1);
    }
}

// The first numeric field the dialog shows, as an engineer would type into it.
QLineEdit* FirstNumericField(QDialog& dlg) {
    for (QLineEdit* edit : dlg.findChildren<QLineEdit*>())
        if (edit->isVisible() && edit->isEnabled() && !edit->isReadOnly() && kv::ddx::RangeOf(edit)) return edit;
    return nullptr;
}

// Every item file of the folder ("&KV_" on, in any case), by its md5 sum.
std::map<std::string, std::string> ItemFileSums(const kv::test::TempFolder& dir) {
    std::map<std::string, std::string> sums;
    for (const std::string& name : kv::test::RegularFilesIn(dir.path()))
        if (strncasecmp(name.c_str(), "&KV_", 4) == 0)
            sums[name] = QCryptographicHash::hash(QByteArray::fromStdString(dir.Read(name)), QCryptographicHash::Md5)
                             .toHex()
                             .toStdString();
    return sums;
}

// A data file's own lines, without the common block.
std::string OwnLines(const std::string& text) {
    std::string own;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(at, 2, "##") != 0) own += text.substr(at, end - at);
        at = end;
    }
    return own;
}

// 单项计算 is bound to no item. After an item's dialog was opened and left with
// 返回, a run there with a value changed, and one on item 1's file read with
// 读数据 (its query lines name item 1's drawings and report), write the quick
// calculation's "NONAME" files only: every item file keeps its md5 sum. Leaving
// the mode after an edit of its report asks about no item's report.
TEST_F(Walkthrough, SingleCalculationWritesNoItemsFiles) {
    auto scriptedFiles = std::make_unique<kv::platform::ScriptedFileDialogService>();
    kv::platform::ScriptedFileDialogService* files = scriptedFiles.get();
    struct Restore {
        std::unique_ptr<kv::platform::FileDialogService> old;
        ~Restore() { kv::platform::InstallFileDialogService(std::move(old)); }
    } restore{kv::platform::InstallFileDialogService(std::move(scriptedFiles))};
    for (const auto& c : kModules) {
        SCOPED_TRACE(c.what);
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(c.row);
        ASSERT_NE(window, nullptr);
        // Runs the dialog of the next command through `steps`, then leaves it.
        const auto run = [&](const std::function<void(QDialog&)>& steps, const std::function<void()>& command) {
            bool ran = false;
            OnNextModal([&](QDialog& dlg) {
                ran = true;
                steps(dlg);
                if (dlg.isVisible()) Click(dlg, c.back);
                if (dlg.isVisible()) dlg.done(QDialog::Rejected);
            });
            command();
            EXPECT_TRUE(ran);
        };
        const auto calculate = [&](QDialog& dlg) { Click(dlg, c.calculate); };
        const auto add = [&] { window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click(); };
        // Two items with their drawings and reports; item 2's dialog opened and left.
        run(calculate, add);
        run(calculate, add);
        ASSERT_EQ(G_Project.m_nCount[static_cast<std::size_t>(c.row)], 2);
        run([](QDialog&) {}, [&] {
            window->ItemCombo()->setCurrentIndex(1);
            window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
        });
        const std::size_t row = static_cast<std::size_t>(c.row);
        const std::string first = CProject::ItemStem(G_Project.m_nItemNo[row][0]);
        const std::string second = CProject::ItemStem(G_Project.m_nItemNo[row][1]);
        ASSERT_EQ(c.data->m_strStem, second);
        // The frame's model, written by its editor under the item's name.
        const bool frameModel = c.data == &G_GjData;
        if (frameModel) dir.Write(second + "_KV_StrLdA-1.DAT", "model of item 2");
        const auto before = ItemFileSums(dir);
        ASSERT_TRUE(before.contains(first + ".dat") && before.contains(second + ".dat")) << dir.List();

        frame->OnDxjs();
        const std::size_t boxes = messages->shown().size();
        const auto command = [&] { frame->SendCommand(G_Module[c.row].nID); };
        // A value changed, then 计算: a shell's top thickness (its spans
        // choose its coefficient tables), else the first value shown.
        const bool shell = c.data == &G_RectBqData || c.data == &G_SixBqData || c.data == &G_CircleBqData;
        run(
            [&](QDialog& dlg) {
                QLineEdit* field = shell ? ById<QLineEdit>(dlg, 912) : FirstNumericField(dlg);
                ASSERT_NE(field, nullptr);
                const kv::check::FieldRange& range = *kv::ddx::RangeOf(field);
                const double value = field->text().toDouble();
                field->setText(QString::number(value + 1 <= range.max ? value + 1 : value - 1));
                Click(dlg, c.calculate);
            },
            command);
        EXPECT_EQ(ItemFileSums(dir), before) << "after a run with a value changed";
        // It ran on the frame last shown; that model is no frame, and a run
        // that does not end leaves no file of its own.
        if (frameModel) {
            EXPECT_EQ(dir.Read("NONAME_KV_StrLdA-1.DAT"), "model of item 2");
            EXPECT_FALSE(dir.Exists("NONAME.dat")) << dir.List();
        } else {
            ASSERT_TRUE(dir.Exists("NONAME.dat")) << dir.List();
        }
        // Item 1's file read, then 计算.
        files->Answer(dir / (first + ".dat"));
        run(
            [&](QDialog& dlg) {
                Click(dlg, 3086);
                Click(dlg, c.calculate);
            },
            command);
        EXPECT_EQ(ItemFileSums(dir), before) << "after a run on another item's file";
        if (frameModel) {
            EXPECT_FALSE(dir.Exists("NONAME.dat")) << dir.List();
        } else {
            EXPECT_EQ(OwnLines(dir.Read("NONAME.dat")), OwnLines(dir.Read(first + ".dat")));
            const std::vector<ChaXunEntry> entries = ReadChaXunFromFile((dir / "NONAME.dat").c_str());
            ASSERT_FALSE(entries.empty());
            for (const ChaXunEntry& e : entries) {
                EXPECT_EQ(strncasecmp(e.dxf.c_str(), "NONAME", 6), 0) << e.dxf;
                EXPECT_EQ(strncasecmp(e.rtf.c_str(), "NONAME", 6), 0) << e.rtf;
            }
            // Where the module draws here.
            if (dir.Exists(ReadChaXunFromFile((dir / (first + ".dat")).c_str()).at(0).dxf)) {
                EXPECT_TRUE(dir.Exists(entries[0].dxf)) << dir.List();
            }
        }

        // An edit of the report pane, then 返回.
        ASSERT_NE(G_pBbView, nullptr);
        G_pBbView->textCursor().insertText("x");
        messages->Answer(kv::IDNO);
        frame->OnBackToProject();
        for (std::size_t k = boxes; k < messages->shown().size(); ++k)
            EXPECT_EQ(messages->shown()[k].text.find("&KV_"), std::string::npos) << messages->shown()[k].text;
        EXPECT_EQ(ItemFileSums(dir), before) << "after leaving";
    }
}

// An item whose file was typed by hand (whole numbers without decimals, other
// blanks, a comment line, CR LF) reads as it is: opened with 计算 in the project
// window and left with 返回 or Esc, it asks nothing and its file keeps its
// bytes. A value typed into the dialog is still asked about, and the answer No
// keeps the file too.
TEST_F(Walkthrough, AnItemTypedByHandIsLeftAsItIsWhenNothingChanged) {
    for (const auto& c : kModules) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (escape ? " Esc" : " 返回"));
            TearDown();
            SetUp();
            CSplitterFrame* window = Window(c.row);
            ASSERT_NE(window, nullptr);
            OnNextModal([&](QDialog& dlg) { Click(dlg, c.back); });
            window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
            ASSERT_EQ(G_Project.m_nCount[static_cast<std::size_t>(c.row)], 1);
            const std::string name = c.data->m_strStem + ".dat";
            const std::string written = dir.Read(name);
            ASSERT_FALSE(written.empty()) << dir.List();
            const std::string typed = kv::test::TypedByHand(written);
            ASSERT_NE(typed, written);
            dir.Write(name, typed);
            const auto before = Sums(*c.data, dir);
            // The file typed so reads as the one KV wrote (the opening binds the
            // object to its item again).
            ASSERT_EQ(c.data->LoadData((dir / name).c_str()), 1);
            ASSERT_EQ(c.data->SaveData((dir / "check.dat").c_str()), 1);
            ASSERT_EQ(dir.Read("check.dat"), written);
            const std::size_t boxes = messages->shown().size();

            const auto open = [&](const std::function<void(QDialog&)>& change) {
                bool ran = false, left = false;
                OnNextModal([&](QDialog& dlg) {
                    ran = true;
                    if (change) change(dlg);
                    if (escape)
                        kv::test::PressKey(dlg, Qt::Key_Escape);
                    else
                        Click(dlg, c.back);
                    left = !dlg.isVisible();
                    if (!left) dlg.done(QDialog::Rejected);
                });
                window->ItemCombo()->setCurrentIndex(0);
                window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
                EXPECT_TRUE(ran);
                EXPECT_TRUE(left);
            };
            const auto last = [&] { return messages->shown().empty() ? std::string() : messages->shown().back().text; };
            open({});
            EXPECT_EQ(messages->shown().size(), boxes) << last();
            EXPECT_EQ(Sums(*c.data, dir), before);
            EXPECT_EQ(dir.Read(name), typed);

            // One value changed: the question, and No keeps the file as typed.
            messages->Answer(kv::IDNO);
            open([](QDialog& dlg) {
                QLineEdit* field = FirstNumericField(dlg);
                ASSERT_NE(field, nullptr);
                const kv::check::FieldRange& range = *kv::ddx::RangeOf(field);
                const double value = field->text().toDouble();
                field->setText(QString::number(value + 1 <= range.max ? value + 1 : value - 1));
                QFocusEvent left(QEvent::FocusOut, Qt::TabFocusReason);
                QApplication::sendEvent(field, &left);
            });
            EXPECT_EQ(Questions(), 1);
            EXPECT_EQ(messages->shown().size(), boxes + 1) << last();
            EXPECT_EQ(dir.Read(name), typed);
        }
    }
}

// The same in the real windows under xvfb-run (QT_QPA_PLATFORM=xcb,
// KV_SCREENSHOT_DIR): a roof slab typed by hand, opened and left with Esc, shows
// no box and keeps its bytes; a thickness typed and 返回 bring the question up
// in front, and 否 keeps the file as typed.
TEST_F(Walkthrough, AnItemTypedByHandIsLeftAsItIsInTheRealWindows) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    const auto settle = [] {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    };
    const auto shoot = [&](const char* name) {
        settle();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/" + name);
    };
    CSplitterFrame* window = Window(0);
    ASSERT_NE(window, nullptr);
    frame->resize(1280, 900);
    frame->show();
    settle();
    OnNextModal([](QDialog& dlg) { Click(dlg, 1); });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    const std::string name = G_RoofSlabData.m_strStem + ".dat";
    const std::string typed = kv::test::TypedByHand(dir.Read(name));
    dir.Write(name, typed);

    struct RealBoxes {
        std::unique_ptr<kv::platform::MessageService> scripted =
            kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
        ~RealBoxes() { kv::platform::InstallMessageService(std::move(scripted)); }
    } realBoxes;
    std::vector<std::pair<std::string, bool>> boxes;  // text, in front
    std::function<void()> answer = [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            QTimer::singleShot(50, answer);
            return;
        }
        settle();
        boxes.emplace_back(box->text().toStdString(), kv::test::ActiveOnceSettled(box));
        shoot("typed-by-hand-changed-asked.png");
        for (QAbstractButton* button : box->buttons())
            if (box->buttonRole(button) == QMessageBox::NoRole) button->click();
        if (box->isVisible()) box->reject();
    };
    const auto open = [&](const std::function<void(QDialog&)>& steps) {
        OnNextModal([&](QDialog& dlg) {
            dlg.move(20, 20);
            settle();
            steps(dlg);
            settle();
        });
        window->ItemCombo()->setCurrentIndex(0);
        window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    };
    bool left = false;
    open([&](QDialog& dlg) {
        shoot("typed-by-hand-opened.png");
        QTest::keyClick(&dlg, Qt::Key_Escape);
        left = !dlg.isVisible();
    });
    EXPECT_TRUE(left);
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(dir.Read(name), typed);
    shoot("typed-by-hand-left.png");

    left = false;
    open([&](QDialog& dlg) {
        TypeAndLeave(dlg, 1103, "350");
        QTimer::singleShot(50, answer);
        Click(dlg, 1);
        settle();
        left = !dlg.isVisible();
    });
    EXPECT_TRUE(left);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].first, "    您当前的数据已经做了改动\n但未保存，您是否需要保存？\n");
    EXPECT_TRUE(boxes[0].second) << "in front";
    EXPECT_EQ(dir.Read(name), typed);
}

// A slip typed into a new item's field is refused by 计算 by field and value, the
// dialog staying open; 返回 and Esc then leave the dialog, saving nothing of it,
// with nothing more to say.
TEST_F(Walkthrough, ReturnAndEscapeLeaveANewItemWithASlipTypedAndSaveNothing) {
    for (const auto& c : kModules) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (escape ? " Esc" : " 返回"));
            TearDown();
            SetUp();
            CSplitterFrame* window = Window(c.row);
            ASSERT_NE(window, nullptr);
            std::map<std::string, QByteArray> before;
            bool ran = false, refused = false, stayed = false, left = false;
            std::string label, refusal;
            std::size_t boxes = 0;
            OnNextModal([&](QDialog& dlg) {
                ran = true;
                QLineEdit* field = FirstNumericField(dlg);
                ASSERT_NE(field, nullptr);
                label = kv::check::FieldLabel(*kv::ddx::RangeOf(field));
                before = Sums(*c.data, dir);
                field->setText("12abc");
                boxes = messages->shown().size();
                Click(dlg, c.calculate);
                refused = messages->shown().size() == boxes + 1;
                if (!messages->shown().empty()) refusal = messages->shown().back().text;
                stayed = dlg.isVisible();
                boxes = messages->shown().size();
                if (escape)
                    kv::test::PressKey(dlg, Qt::Key_Escape);
                else
                    Click(dlg, c.back);
                left = !dlg.isVisible();
                if (!left) dlg.done(QDialog::Rejected);
            });
            window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
            ASSERT_TRUE(ran);
            EXPECT_TRUE(refused && refusal.find(label) != std::string::npos &&
                        refusal.find("12abc") != std::string::npos)
                << "计算 said: " << refusal;
            EXPECT_TRUE(stayed);
            EXPECT_TRUE(left);
            EXPECT_EQ(messages->shown().size(), boxes)
                << (messages->shown().empty() ? "" : messages->shown().back().text);
            EXPECT_EQ(Sums(*c.data, dir), before);
        }
    }
}

}  // namespace

namespace {

// A basement project whose 顶板 holds two items, the first with two results,
// each with its report; no module command is installed (新增 and 计算 open no
// dialog).
class EditedReport : public kv::test::ItemFlow {
protected:
    EditedReport() : ItemFlow(0) {}
    void SetUp() override {
        ItemFlow::SetUp();
        dir.Write("&KV_0001.dat", "##Name,一\n##ChaXun,结果一,a1.DXF,r1.RTF\n##ChaXun,结果二,a2.DXF,r2.RTF\n");
        dir.Write("&KV_0002.dat", "##Name,二\n##ChaXun,结果,b.DXF,s.RTF\n");
        for (const char* r : {"r1.RTF", "r2.RTF", "s.RTF"}) dir.Write(r, kReport);
        G_Project.m_nCount[0] = 2;
        G_Project.m_nItemNo[0][0] = 1;
        G_Project.m_nItemNo[0][1] = 2;
    }
    static constexpr const char* kReport = "{\\rtf1\\ansi one\\par}";
};

// Whatever would put another report in the pane or close it with an edit of
// the report shown asks about that report by its file's name, once: 是 saves it
// where it came from, 否 drops it and the moment goes on, 取消 leaves the user
// where they were, the edit and the lists as they stood.
TEST_F(EditedReport, EveryMomentThatWouldLoseItAsksOnceByTheReportsName) {
    auto choose = [](QComboBox* combo, int index) {
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    };
    auto click = [](CSplitterFrame* w, int id) { w->findChild<QPushButton*>(QString::number(id))->click(); };
    struct Moment {
        const char* what;
        std::function<void(CMainFrame&, CSplitterFrame*)> take;
        int before = 0;  // questions of its own before ours (删除's)
        int after = 0;   // messages once it goes on (no module command here)
    };
    const Moment moments[] = {
        {"another item", [&](CMainFrame&, CSplitterFrame* w) { choose(w->ItemCombo(), 1); }},
        {"another result", [&](CMainFrame&, CSplitterFrame* w) { choose(w->ChaXunCombo(), 1); }},
        {"新增", [&](CMainFrame&, CSplitterFrame* w) { click(w, kv::cmd::kAddItem); }, 0, 1},
        {"删除", [&](CMainFrame&, CSplitterFrame* w) { click(w, kv::cmd::kDeleteItem); }, 1},
        {"计算", [&](CMainFrame&, CSplitterFrame* w) { click(w, kv::cmd::kCalculate); }, 0, 1},
        {"返回", [](CMainFrame& f, CSplitterFrame*) { f.SendCommand(kv::cmd::kBackToProject); }},
        {"打开工程",
         [](CMainFrame& f, CSplitterFrame*) {
             OnNextModal([](QDialog& dlg) { dlg.reject(); });
             f.SendCommand(kv::cmd::kOpenProject);
         }},
        {"退出", [](CMainFrame& f, CSplitterFrame*) { f.close(); }},
    };
    // The program's first opening of a project asks nothing: it is had here.
    OnNextModal([](QDialog& dlg) { dlg.reject(); });
    frame->SendCommand(kv::cmd::kOpenProject);
    frame->show();
    for (const Moment& m : moments) {
        for (int answer : {kv::IDYES, kv::IDNO, kv::IDCANCEL}) {
            SCOPED_TRACE(std::string(m.what) + " " + std::to_string(answer));
            dir.Write("r1.RTF", kReport);
            G_Project.m_nSelected[0] = 1;
            G_Project.m_nCount[0] = 2;
            G_Project.m_nItemNo[0][0] = 1;
            G_Project.m_nItemNo[0][1] = 2;
            CSplitterFrame* window = Window(0);
            ASSERT_NE(window, nullptr);
            choose(window->ItemCombo(), 0);
            CBbView_KV* view = window->ReportView();
            ASSERT_EQ(view->toPlainText().toStdString(), "one");
            view->moveCursor(QTextCursor::End);
            view->insertPlainText(" typed");
            const std::size_t seen = messages->shown().size();
            for (int k = 0; k < m.before; ++k) messages->Answer(kv::IDYES);
            messages->Answer(answer);
            m.take(*frame, window);
            const std::size_t ours = seen + static_cast<std::size_t>(m.before);
            ASSERT_EQ(messages->shown().size(), ours + 1 + (answer == kv::IDCANCEL ? 0 : m.after))
                << messages->shown().back().text;
            EXPECT_EQ(messages->shown()[ours].text, "是否保存对 r1.RTF 的修改?");
            const bool saved = dir.Read("r1.RTF").find("typed") != std::string::npos;
            EXPECT_EQ(saved, answer == kv::IDYES);
            if (answer == kv::IDCANCEL) {
                ASSERT_FALSE(frame->Windows().empty()) << "the user stays";
                EXPECT_EQ(view->toPlainText().toStdString(), "one typed");
                EXPECT_TRUE(window->GetDocument()->IsModified());
                EXPECT_EQ(window->ItemCombo()->currentIndex(), 0);
                EXPECT_EQ(window->ChaXunCombo()->currentIndex(), 0);
                EXPECT_EQ(G_Project.m_nCount[0], 2);
                EXPECT_TRUE(frame->isVisible());
            }
            // Asked once: nothing more is asked on the way out.
            const std::size_t after = messages->shown().size();
            if (answer == kv::IDCANCEL) messages->Answer(kv::IDNO);
            frame->OnBackToProject();
            EXPECT_EQ(messages->shown().size(), after + (answer == kv::IDCANCEL ? 1 : 0));
            if (!frame->isVisible()) frame->show();
        }
    }
}

}  // namespace

namespace {

// 选择计算项目 opens the chosen modules' windows anew, which would drop an
// edit: it asks once the modules are chosen, and 取消 leaves the user exactly
// where they were: the modules chosen before, the project file as it was, the
// same windows with the edit in them.
TEST_F(EditedReport, ChoosingModulesCancelledAtTheQuestionChangesNothing) {
    OnNextModal([](QDialog& dlg) { dlg.reject(); });
    frame->SendCommand(kv::cmd::kOpenProject);
    frame->show();
    G_Project.m_nSelected[0] = 1;
    frame->OnBackToProject();
    CSplitterFrame* window = Window(0);
    ASSERT_NE(window, nullptr);
    window->ItemCombo()->setCurrentIndex(0);
    emit window->ItemCombo()->activated(0);
    CBbView_KV* view = window->ReportView();
    ASSERT_EQ(view->toPlainText().toStdString(), "one");
    view->moveCursor(QTextCursor::End);
    view->insertPlainText(" typed");
    const auto selected = G_Project.m_nSelected;
    const bool hadProjectFile = dir.Exists("Kavlund.PRJ");
    const std::string projectFile = hadProjectFile ? dir.Read("Kavlund.PRJ") : std::string();
    const std::vector<CChildFrameBase*> windows = frame->Windows();
    const std::size_t seen = messages->shown().size();
    messages->Answer(kv::IDCANCEL);
    bool chosen = false;
    OnNextModal([&](QDialog& dlg) {
        ASSERT_EQ(dlg.objectName(), "8277");
        dlg.findChild<QListWidget*>("1201")->item(7)->setSelected(true);
        chosen = true;
        Click(dlg, 1);
    });
    frame->SendCommand(kv::cmd::kSelectItems);
    ASSERT_TRUE(chosen);
    ASSERT_EQ(messages->shown().size(), seen + 1);
    EXPECT_EQ(messages->shown()[seen].text, "是否保存对 r1.RTF 的修改?");
    EXPECT_EQ(G_Project.m_nSelected, selected);
    EXPECT_EQ(dir.Exists("Kavlund.PRJ"), hadProjectFile);
    if (hadProjectFile) EXPECT_EQ(dir.Read("Kavlund.PRJ"), projectFile);
    EXPECT_EQ(frame->Windows(), windows);
    EXPECT_EQ(view->toPlainText().toStdString(), "one typed");
    EXPECT_TRUE(window->GetDocument()->IsModified());
    messages->Answer(kv::IDNO);
    frame->OnBackToProject();
}

}  // namespace

namespace {

// A module's dialog or tool whose run would put its report in the pane asks
// first about an edit of the report shown: 取消 starts nothing (no dialog, no
// outside program), 否 starts it. The member dialogs, 消波 (whose outside
// program's answer becomes the report) and the lining's host alike.
TEST_F(EditedReport, AModuleDialogAsksFirstAboutTheReportItsRunWouldReplace) {
    auto recording = std::make_unique<kv::platform::RecordingProcessService>();
    kv::platform::RecordingProcessService* processes = recording.get();
    processes->result.started = false;
    auto oldProcesses = kv::platform::InstallProcessService(std::move(recording));
    SetModuleCommand(32809, [](CMainFrame& f) { RunModuleCommand(f, G_RoofSlabData, RunBanDialog); });
    SetModuleCommand(32790, [](CMainFrame& f) {
        KuoSanItem item{f.m_strItemTitle, f.m_strItemStem, f.m_bNewItem != 0};
        OnKuoSan(&f, item);
    });
    SetModuleCommand(32819, [](CMainFrame& f) {
        ChenQiItem item{f.m_strItemTitle, f.m_strItemStem, f.m_bNewItem != 0, f.m_bProjectMode != 0};
        OnChenQi(&f, item);
    });
    struct Tool {
        const char* what;
        int command;
    };
    const Tool tools[] = {{"roof slab", 32809}, {"消波", 32790}, {"衬砌", 32819}};
    frame->show();
    frame->OnDxjs();
    for (const Tool& tool : tools) {
        for (int answer : {kv::IDCANCEL, kv::IDNO}) {
            SCOPED_TRACE(std::string(tool.what) + " " + std::to_string(answer));
            dir.Write("NONAME_BAN.RTF", kReport);
            ASSERT_NE(G_pBbView, nullptr);
            ASSERT_TRUE(G_pBbView->ReadFile(dir / "NONAME_BAN.RTF"));
            G_pBbView->textCursor().insertText("typed ");
            const std::size_t seen = messages->shown().size();
            const std::size_t runs = processes->runs.size();
            messages->Answer(answer);
            bool opened = false;
            OnNextModal([&](QDialog& dlg) {
                opened = true;
                dlg.reject();
            });
            frame->SendCommand(tool.command);
            QApplication::processEvents();
            opened = opened || processes->runs.size() > runs;
            ASSERT_GE(messages->shown().size(), seen + 1);
            EXPECT_EQ(messages->shown()[seen].text, "是否保存对 NONAME_BAN.RTF 的修改?");
            if (answer == kv::IDCANCEL) {
                EXPECT_EQ(messages->shown().size(), seen + 1);
            }
            EXPECT_EQ(opened, answer == kv::IDNO);
            EXPECT_EQ(G_pBbView->GetDocument()->IsModified(), answer == kv::IDCANCEL);
            EXPECT_EQ(dir.Read("NONAME_BAN.RTF"), kReport);
        }
    }
    for (int id : {32809, 32790, 32819}) SetModuleCommand(id, {});
    kv::platform::InstallProcessService(std::move(oldProcesses));
}

}  // namespace

namespace {

// 计算 in the item's own window (the first item of the row), `before` done in
// the dialog first; the dialog is left after the run.
void CalculateItem(CSplitterFrame* window, int calculate, const std::function<void(QDialog&)>& before) {
    OnNextModal([&](QDialog& dlg) {
        before(dlg);
        Click(dlg, calculate);
        // 返回 after a run that leaves the dialog open.
        if (dlg.isVisible()) dlg.reject();
        if (dlg.isVisible()) dlg.done(QDialog::Rejected);
    });
    window->ItemCombo()->setCurrentIndex(0);
    window->findChild<QPushButton*>(QString::number(kv::cmd::kCalculate))->click();
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
}

}  // namespace

// Each module's road, on an item a first 计算 made: a drawing of the item that
// cannot be written (marked read-only, which the file layer refuses for anyone)
// refuses the next run, which leaves the item's files of the run before byte for
// byte and names the drawing in a box; a file that is not the item's failing
// while the run writes (another writer of the program on a full disk) leaves
// the run its files.
TEST_F(Walkthrough, EveryRoadKeepsTheOldSetWhenADrawingCannotBeWrittenAndNotForAnotherFile) {
    for (const ModuleOfSet& c :
         Modules({"roof slab", "exterior wall", "door-frame wall", "continuous beam", "grid beam", "flat slab",
                  "rigid frame", "rectangular shell", "hexagonal shell", "circular shell", "beam section",
                  "column section"})) {
        SCOPED_TRACE(c.what);
        CSplitterFrame* window = ProjectWithCalculatedItem(c);
        ASSERT_NE(window, nullptr);
        const auto before = kv::test::ItemFiles(*c.data, dir);
        ASSERT_GE(before.size(), 3u) << dir.List();
        // The last drawing the run wrote: a shell writes fourteen, one by one.
        std::string drawing;
        for (int k = c.data->m_nJtNum - 1; k >= 0 && drawing.empty(); --k)
            if (dir.Exists(c.data->GetDxfFileName(k))) drawing = c.data->GetDxfFileName(k);
        ASSERT_FALSE(drawing.empty()) << dir.List();
        // Asked whether to save the data after a run that could not keep its
        // files, the engineer keeps the item's file.
        auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
        const kv::test::KeepsTheItemFile& said = *keeps;
        auto scripted = kv::platform::InstallMessageService(std::move(keeps));

        // The item's name goes into its data file and its report.
        const auto rename = [&](const char* name) {
            return [name, change = c.change](QDialog& dlg) {
                SetField(dlg, 3087, QString::fromUtf8(name));
                if (change.second) SetField(dlg, change.first, QString::fromUtf8(change.second));
            };
        };
        ASSERT_EQ(::chmod((dir / drawing).c_str(), 0444), 0);
        CalculateItem(window, c.calculate, rename("只读简图之后"));
        const std::string off = kv::test::ChangedFiles(before, kv::test::ItemFiles(*c.data, dir));
        EXPECT_EQ(off, "") << "not the run before's";
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        bool named = false;
        std::string told;
        for (const auto& box : said.shown()) {
            const std::string& text = box.text;
            told += text + "\n";
            named = named || text.find("不能保存文件 : " + dir.path() + drawing) != std::string::npos;
        }
        EXPECT_TRUE(named) << told;

        // Writable again; another file fails while the run writes its own.
        ASSERT_EQ(::chmod((dir / drawing).c_str(), 0644), 0);
        const kv::platform::WriteFailureForTesting full(0, ENOSPC, "unrelated");
        std::atomic<bool> failed{false};
        const std::string unrelated = dir / "unrelated.txt";
        const kv::platform::FileStepsForTesting steps([&](const std::string& path) {
            const std::string name = kv::platform::NameOf(path);
            if (name.front() == '.' || name.size() < 4 || strcasecmp(name.c_str() + name.size() - 4, ".dxf") != 0 ||
                failed.exchange(true))
                return;
            EXPECT_FALSE(kv::platform::WriteFileAtomically(unrelated, "another writer's"));
        });
        const std::size_t boxesBefore = said.shown().size();
        CalculateItem(window, c.calculate, rename("另一文件写不成"));
        EXPECT_TRUE(failed);
        const auto after = kv::test::ItemFiles(*c.data, dir);
        EXPECT_TRUE(after != before) << "the run was thrown away";
        EXPECT_EQ(after.size(), before.size());
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        for (std::size_t i = boxesBefore; i < said.shown().size(); ++i)
            EXPECT_EQ(said.shown()[i].text.find("不能保存文件"), std::string::npos) << said.shown()[i].text;
        kv::platform::InstallMessageService(std::move(scripted));
    }
}

// An item with no results yet whose run cannot write one of its files (its
// last drawing or its report, on a full disk) has no files of that run
// afterwards: the views show none of it, neither a drawing nor the report the
// run put in them before it was refused.
TEST_F(Walkthrough, ARefusedFirstRunLeavesNoneOfItsDrawingsOrReportInTheViews) {
    for (const ModuleOfSet& c :
         Modules({"roof slab", "continuous beam", "grid beam", "flat slab", "rigid frame", "rectangular shell"})) {
        for (const bool lastDrawing : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (lastDrawing ? ", the last drawing" : ", the report"));
            CSplitterFrame* window = ProjectWithCalculatedItem(c);
            ASSERT_NE(window, nullptr);
            // The file that fails; the item's results are then taken away, as
            // if it had never been computed.
            std::string failing = lastDrawing ? "" : c.data->GetRtfFileName(0);
            for (int k = c.data->m_nJtNum - 1; k >= 0 && failing.empty(); --k)
                if (dir.Exists(c.data->GetDxfFileName(k))) failing = c.data->GetDxfFileName(k);
            ASSERT_FALSE(failing.empty()) << dir.List();
            for (const auto& [name, bytes] : kv::test::ItemFiles(*c.data, dir))
                if (strcasecmp(name.c_str() + name.size() - 4, ".dat") != 0) std::remove((dir / name).c_str());
            auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
            auto scripted = kv::platform::InstallMessageService(std::move(keeps));
            {
                const kv::platform::WriteFailureForTesting full(0, ENOSPC, failing);
                CalculateItem(window, c.calculate, [](QDialog&) {});
            }
            kv::platform::InstallMessageService(std::move(scripted));
            for (int k = 0; k < c.data->m_nJtNum; ++k) EXPECT_FALSE(dir.Exists(c.data->GetDxfFileName(k)));
            ASSERT_NE(G_pCxView, nullptr);
            const DXF* shown = G_pCxView->Drawing();
            EXPECT_TRUE(!shown || shown->Entities().empty()) << "a drawing of the refused run is still shown";
            ASSERT_NE(G_pBbView, nullptr);
            // The window says the item has no report, if it says anything.
            const std::string text = G_pBbView->document()->toPlainText().trimmed().toStdString();
            const std::string none = "计算书文件 " + (dir / c.data->GetRtfFileName(0)) + " 不存在。";
            EXPECT_TRUE(text.empty() || text == none) << text;
        }
    }
}

// Whichever of the item's files cannot be written (its report, its first
// drawing, its data file), every road ends in the run before's set byte for
// byte, nothing hidden left, with a box naming the file.
TEST_F(Walkthrough, EveryRoadKeepsTheOldSetWhicheverOfItsFilesCannotBeWritten) {
    std::string missing;  // a file a module's first run did not write
    for (const ModuleOfSet& c :
         Modules({"roof slab", "exterior wall", "door-frame wall", "continuous beam", "grid beam", "flat slab",
                  "rigid frame", "rectangular shell", "hexagonal shell", "circular shell", "beam section",
                  "column section"})) {
        for (const char* which : {"report", "first drawing", "data file"}) {
            SCOPED_TRACE(std::string(c.what) + ", " + which);
            CSplitterFrame* window = ProjectWithCalculatedItem(c);
            ASSERT_NE(window, nullptr);
            const auto before = kv::test::ItemFiles(*c.data, dir);
            ASSERT_GE(before.size(), 3u) << dir.List();
            std::string file;
            if (std::string(which) == "report") file = c.data->GetRtfFileName(0);
            else if (std::string(which) == "first drawing") file = c.data->GetDxfFileName(0);
            else file = c.data->m_strStem + ".dat";
            if (!dir.Exists(file)) {
                missing += std::string(c.what) + ": " + file + "\n";
                continue;
            }
            auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
            const kv::test::KeepsTheItemFile& said = *keeps;
            auto scripted = kv::platform::InstallMessageService(std::move(keeps));
            ASSERT_EQ(::chmod((dir / file).c_str(), 0444), 0);
            CalculateItem(window, c.calculate, [change = c.change](QDialog& dlg) {
                SetField(dlg, 3087, QString::fromUtf8("只读之后"));
                if (change.second) SetField(dlg, change.first, QString::fromUtf8(change.second));
            });
            kv::report::ui::FinishRtfWriteBehind();
            kv::item::WaitForKeptFilesGone();
            QApplication::processEvents();
            ::chmod((dir / file).c_str(), 0644);
            EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(*c.data, dir)), "") << "not the run before's";
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
            std::string told;
            bool named = false;
            for (const auto& box : said.shown()) {
                told += box.text + "\n";
                named = named || box.text.find(dir.path() + file) != std::string::npos;
            }
            EXPECT_TRUE(named) << told;
            kv::platform::InstallMessageService(std::move(scripted));
        }
    }
    EXPECT_EQ(missing, "");
}

// A project folder that takes no file (marked read-only) keeps a run from
// starting: its box names the folder, which the engineer can open up, not a
// hidden file of the run's, and the item's files stay as the run before left
// them. The roads whose first write is the run's record (the member dialogs
// that write their own report, the shells).
TEST_F(Walkthrough, ARunInAFolderThatTakesNoFileNamesTheFolder) {
    for (const ModuleOfSet& c : Modules({"grid beam", "rectangular shell"})) {
        SCOPED_TRACE(c.what);
        CSplitterFrame* window = ProjectWithCalculatedItem(c);
        ASSERT_NE(window, nullptr);
        const auto before = kv::test::ItemFiles(dir.path(), c.data->m_strStem);
        auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
        const kv::test::KeepsTheItemFile& said = *keeps;
        auto scripted = kv::platform::InstallMessageService(std::move(keeps));
        {
            const kv::test::ReadOnlyFolder readOnly(dir.path());
            CalculateItem(window, c.calculate, [](QDialog& dlg) { SetField(dlg, 3087, QStringLiteral("只读文件夹")); });
        }
        std::string told;
        for (const auto& box : said.shown()) told += box.text + "\n";
        EXPECT_NE(told.find("不能写入文件 : " + dir.path() +
                            "\n计算没有进行。\n原因 : 文件夹或文件只读, 没有写入权限 (Permission denied)"),
                  std::string::npos)
            << told;
        EXPECT_EQ(told.find(".kv"), std::string::npos) << told;
        EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(dir.path(), c.data->m_strStem)), "")
            << "not the run before's";
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        kv::platform::InstallMessageService(std::move(scripted));
    }
}

// An item's drawing may be a symbolic link to a file outside the project (a
// folder received from someone else, or the engineer's own link). A run that
// is refused (another drawing of the item cannot be written) leaves the item's
// files as the run before left them: the file the link points to keeps its
// bytes, as every other file of the item does.
TEST_F(Walkthrough, ARefusedRunLeavesTheFileADrawingLinksToOutsideTheProjectByteForByte) {
    for (const ModuleOfSet& c : Modules({"rectangular shell", "grid beam"})) {
        for (const bool there : {true, false}) {
            SCOPED_TRACE(std::string(c.what) + (there ? ", a link to a file" : ", a link to no file yet"));
            TearDown();
            SetUp();
            CSplitterFrame* window = Window(c.row);
            ASSERT_NE(window, nullptr);
            OnNextModal([&](QDialog& dlg) {
                Click(dlg, c.calculate);
                if (dlg.isVisible()) dlg.done(QDialog::Rejected);
            });
            window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
            kv::report::ui::FinishRtfWriteBehind();
            kv::item::WaitForKeptFilesGone();
            std::vector<std::string> drawings;
            for (int k = 0; k < c.data->m_nJtNum; ++k)
                if (dir.Exists(c.data->GetDxfFileName(k))) drawings.push_back(c.data->GetDxfFileName(k));
            ASSERT_GE(drawings.size(), 2u) << dir.List();
            // The first drawing the run writes is a link to the engineer's file
            // elsewhere (a drawing of the item the engineer worked on); the last
            // is read-only.
            kv::test::TempFolder elsewhere;
            const std::string old = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
            if (there) elsewhere.Write("drawing.dxf", old);
            ASSERT_EQ(::unlink((dir / drawings.front()).c_str()), 0);
            ASSERT_EQ(::symlink((elsewhere / "drawing.dxf").c_str(), (dir / drawings.front()).c_str()), 0);
            ASSERT_EQ(::chmod((dir / drawings.back()).c_str(), 0444), 0);
            const auto before = kv::test::ItemFiles(*c.data, dir);

            auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
            auto scripted = kv::platform::InstallMessageService(std::move(keeps));
            CalculateItem(window, c.calculate, [&](QDialog& dlg) {
                SetField(dlg, 3087, QString::fromUtf8("链接之后"));
                if (c.change.second) SetField(dlg, c.change.first, QString::fromUtf8(c.change.second));
            });
            if (there)
                EXPECT_TRUE(elsewhere.Read("drawing.dxf") == old) << "the linked file took the refused run's drawing";
            else
                EXPECT_FALSE(elsewhere.Exists("drawing.dxf")) << "the refused run made a file outside the project";
            EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(*c.data, dir)), "") << "not the run before's";
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
            ::chmod((dir / drawings.back()).c_str(), 0644);
            kv::platform::InstallMessageService(std::move(scripted));
        }
    }
}

// A project folder received from someone else may hold links under the names
// of the finite-element library's work files, pointing at the engineer's files
// elsewhere. A grid beam's run in it leaves every file outside the project as
// it was.
TEST_F(Walkthrough, AGridRunLeavesFilesThatWorkFileNamesLinkToOutsideTheProject) {
    kv::test::TempFolder elsewhere;
    std::vector<std::string> names;
    for (const char* name : kv::item::KnownWorkFiles()) {
        names.push_back(name);
        elsewhere.Write(name, std::string("the engineer's ") + name);
        ASSERT_EQ(::symlink((elsewhere / name).c_str(), (dir / name).c_str()), 0) << name;
    }
    CSplitterFrame* window = Window(8);
    ASSERT_NE(window, nullptr);
    OnNextModal([&](QDialog& dlg) {
        Click(dlg, 1170);
        if (dlg.isVisible()) dlg.done(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
    ASSERT_TRUE(dir.Exists(G_JzlData.m_strStem + ".dat")) << dir.List();
    std::string changed;
    for (const std::string& name : names)
        if (elsewhere.Read(name) != "the engineer's " + name) changed += " " + name;
    EXPECT_EQ(changed, "") << "files outside the project written through the work files' names";
}

// The same names as hard links: a second name in the project folder for a
// file of the engineer's elsewhere (a folder unpacked from an archive that
// kept its links). A grid beam's run leaves those files' bytes as they were.
TEST_F(Walkthrough, AGridRunLeavesFilesThatWorkFilesAreHardLinksOfOutsideTheProject) {
    kv::test::TempFolder elsewhere;
    std::vector<std::string> names;
    for (const char* name : kv::item::KnownWorkFiles()) {
        names.push_back(name);
        elsewhere.Write(name, std::string("the engineer's ") + name);
        ASSERT_EQ(::link((elsewhere / name).c_str(), (dir / name).c_str()), 0) << name << " " << std::strerror(errno);
    }
    CSplitterFrame* window = Window(8);
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, {}, 1170);
    ASSERT_TRUE(dir.Exists(G_JzlData.m_strStem + ".dat")) << dir.List();
    std::string changed;
    for (const std::string& name : names)
        if (elsewhere.Read(name) != "the engineer's " + name) changed += " " + name;
    EXPECT_EQ(changed, "") << "files outside the project written through the work files' second names";
}

// A link under a work file's name may appear after the run has looked at its
// names (another program, or the engineer in a file manager, while a grid
// runs). The run writes through no such link: the files outside keep their
// bytes, and a link to no file makes none.
TEST_F(Walkthrough, AWorkFileLinkMadeWhileAGridRunsIsNotWrittenThrough) {
    CSplitterFrame* window = Window(8);
    ASSERT_NE(window, nullptr);
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "links to files" : "links to no file");
        kv::test::TempFolder elsewhere;
        std::vector<std::string> names;
        for (const char* name : kv::item::KnownWorkFiles()) {
            names.push_back(name);
            if (there) elsewhere.Write(name, std::string("the engineer's ") + name);
        }
        if (there) elsewhere.Write("report.rtf", "the engineer's report");
        // The links are made once the run's record is on the disk: after the
        // run has looked at its names, before the finite-element stage.
        std::atomic<bool> made{false};
        std::string report;
        const kv::platform::FileStepsForTesting steps([&](const std::string& path) {
            const std::string name = kv::platform::NameOf(path);
            if (name.size() < 6 || name.compare(name.size() - 6, 6, ".kvrun") != 0 || made.exchange(true)) return;
            for (const std::string& work : names) {
                ::unlink((dir / work).c_str());
                EXPECT_EQ(::symlink((elsewhere / work).c_str(), (dir / work).c_str()), 0) << work;
            }
            // The item's report too, under the name the run is about to write.
            report = G_JzlData.GetRtfFileName(0);
            EXPECT_EQ(::symlink((elsewhere / "report.rtf").c_str(), (dir / report).c_str()), 0) << report;
        });
        AddCalculatedItem(window, {}, 1170);
        ASSERT_TRUE(made.load()) << "no record was written";
        std::string changed;
        for (const std::string& name : names) {
            if (there && elsewhere.Read(name) != "the engineer's " + name) changed += " " + name;
            if (!there && elsewhere.Exists(name)) changed += " " + name + " (made)";
        }
        if (there && elsewhere.Read("report.rtf") != "the engineer's report") changed += " report " + report;
        if (!there && elsewhere.Exists("report.rtf")) changed += " report " + report + " (made)";
        EXPECT_EQ(changed, "") << "files outside the project written through links made during the run";
        for (const std::string& name : names) ::unlink((dir / name).c_str());
        ::unlink((dir / report).c_str());
    }
}

// A project folder received from someone else may hold a link under the
// hidden name a run writes its report under before the report takes the item's
// name. The next run of the item writes through no such link: the file it
// points to keeps its bytes, a link to no file makes none, and the item's
// report is a file of the project afterwards, not a link.
TEST_F(Walkthrough, ARunWritesItsReportThroughNoLinkUnderTheReportsHiddenName) {
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "a link to a file" : "a link to no file");
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(0);
        ASSERT_NE(window, nullptr);
        AddCalculatedItem(window, {{1103, "300"}, {1223, "25"}}, 1359);
        const std::string report = G_RoofSlabData.GetRtfFileName(0);
        ASSERT_TRUE(dir.Exists(report)) << dir.List();
        kv::test::TempFolder elsewhere;
        if (there) elsewhere.Write("victim.rtf", "the engineer's report");
        const std::string hidden = kv::platform::NameOf(kv::item::UnfinishedName(dir / report));
        ASSERT_EQ(::symlink((elsewhere / "victim.rtf").c_str(), (dir / hidden).c_str()), 0) << hidden;
        CalculateItem(window, 1359, [](QDialog& dlg) { SetField(dlg, 1103, QString::fromUtf8("350")); });
        if (there)
            EXPECT_EQ(elsewhere.Read("victim.rtf"), "the engineer's report");
        else
            EXPECT_FALSE(elsewhere.Exists("victim.rtf")) << "the run made a file outside the project";
        struct stat st{};
        ASSERT_EQ(::lstat((dir / report).c_str(), &st), 0) << dir.List();
        EXPECT_TRUE(S_ISREG(st.st_mode)) << "the item's report is a link";
        ::unlink((dir / hidden).c_str());
        ::unlink((dir / report).c_str());
    }
}

// The run's lines go to a file of the project folder, beside the items; in a
// folder received from someone else that name may be a link. A run writes its
// lines through no link: the file it points to keeps its bytes, and a link to
// no file makes none.
TEST_F(Walkthrough, ARunWritesItsLinesThroughNoLinkOutsideTheProject) {
    for (const bool there : {true, false}) {
        SCOPED_TRACE(there ? "a link to a file" : "a link to no file");
        TearDown();
        SetUp();
        kv::test::TempFolder elsewhere;
        if (there) elsewhere.Write("victim.txt", "the engineer's notes");
        ASSERT_EQ(::symlink((elsewhere / "victim.txt").c_str(), (dir / "Message.Box").c_str()), 0);
        CSplitterFrame* window = Window(0);
        ASSERT_NE(window, nullptr);
        AddCalculatedItem(window, {{1103, "300"}, {1223, "25"}}, 1359);
        if (there)
            EXPECT_EQ(elsewhere.Read("victim.txt"), "the engineer's notes");
        else
            EXPECT_FALSE(elsewhere.Exists("victim.txt")) << "the run made a file outside the project";
        ::unlink((dir / "Message.Box").c_str());
    }
}

// Right after a grid beam's run, while its report's book is still written
// behind, the engineer types into the report and leaves the program at once.
// 否 leaves the run's report as the run made it, 是 the report as typed; the
// item's files are whole and nothing hidden is left.
TEST_F(Walkthrough, TypingAndQuittingAtOnceAfterAGridRunLeavesTheReportAsAnswered) {
    for (int answer : {kv::IDNO, kv::IDYES}) {
        SCOPED_TRACE(answer);
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(8);
        ASSERT_NE(window, nullptr);
        OnNextModal([&](QDialog& dlg) {
            Click(dlg, 1170);
            if (dlg.isVisible()) dlg.done(QDialog::Rejected);
        });
        window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
        CBbView_KV* view = window->ReportView();
        ASSERT_NE(view, nullptr);
        const QString shown = view->toPlainText();
        ASSERT_FALSE(shown.isEmpty());
        view->moveCursor(QTextCursor::Start);
        view->insertPlainText("at once ");
        const QString typed = view->toPlainText();
        const std::size_t seen = messages->shown().size();
        messages->Answer(answer);
        frame->close();
        kv::report::ui::FinishRtfWriteBehind();
        kv::item::WaitForKeptFilesGone();
        ASSERT_GE(messages->shown().size(), seen + 1);
        EXPECT_EQ(messages->shown()[seen].text.rfind("是否保存对 ", 0), 0u) << messages->shown()[seen].text;
        const std::string report = G_JzlData.GetRtfFileName(0);
        ASSERT_TRUE(dir.Exists(report)) << dir.List();
        QTextDocument saved;
        ASSERT_TRUE(kv::report::ui::ReadRtf(QByteArray::fromStdString(dir.Read(report)), &saved));
        EXPECT_EQ(saved.toPlainText().toStdString(), (answer == kv::IDYES ? typed : shown).toStdString());
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
    }
}

// A run refused at a read-only drawing of its item has put its files back
// before any box tells why: while each box is up (the engineer may end the
// program there) the folder holds no hidden file of the run.
TEST_F(Walkthrough, ARunRefusedAtAReadOnlyDrawingLeavesNoHiddenFileWhileItsBoxesAreUp) {
    struct SeesTheFolder : kv::test::KeepsTheItemFile {
        std::string folder, seen;
        int boxes = 0;
        int Show(const std::string& text, const std::string& caption, unsigned type) override {
            ++boxes;
            for (const std::string& name : kv::test::RegularFilesIn(folder))
                if (name.front() == '.') seen += name + " (at \"" + text + "\") ";
            return KeepsTheItemFile::Show(text, caption, type);
        }
    };
    for (const ModuleOfSet& c : Modules({"roof slab", "grid beam", "flat slab", "rectangular shell", "hexagonal shell",
                                         "circular shell"})) {
        SCOPED_TRACE(c.what);
        CSplitterFrame* window = ProjectWithCalculatedItem(c);
        ASSERT_NE(window, nullptr);
        std::vector<std::string> drawings;
        for (int k = 0; k < c.data->m_nJtNum; ++k)
            if (dir.Exists(c.data->GetDxfFileName(k))) drawings.push_back(c.data->GetDxfFileName(k));
        ASSERT_FALSE(drawings.empty()) << dir.List();
        for (const std::string& drawing : {drawings.front(), drawings.back()}) {
            SCOPED_TRACE(drawing);
            const auto before = kv::test::ItemFiles(*c.data, dir);
            auto sees = std::make_unique<SeesTheFolder>();
            sees->folder = dir.path();
            const SeesTheFolder& boxes = *sees;
            auto scripted = kv::platform::InstallMessageService(std::move(sees));
            ASSERT_EQ(::chmod((dir / drawing).c_str(), 0444), 0);
            CalculateItem(window, c.calculate, [&](QDialog& dlg) {
                SetField(dlg, 3087, QString::fromUtf8("只读"));
                if (c.change.second) SetField(dlg, c.change.first, QString::fromUtf8(c.change.second));
            });
            EXPECT_GE(boxes.boxes, 1);
            EXPECT_EQ(boxes.seen, "");
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
            EXPECT_TRUE(kv::test::ItemFiles(*c.data, dir) == before) << "not the run before's";
            ASSERT_EQ(::chmod((dir / drawing).c_str(), 0644), 0);
            kv::platform::InstallMessageService(std::move(scripted));
        }
    }
}

// A drawing's name taken by a folder (made by hand, or come with a project
// folder) takes no drawing: the run is refused as at a read-only drawing, the
// box naming the file, and the item's other files stay as the run before left
// them.
TEST_F(Walkthrough, ADrawingsNameTakenByAFolderRefusesTheRunAndNamesIt) {
    for (const ModuleOfSet& c : Modules({"roof slab", "grid beam", "rectangular shell", "circular shell"})) {
        SCOPED_TRACE(c.what);
        CSplitterFrame* window = ProjectWithCalculatedItem(c);
        ASSERT_NE(window, nullptr);
        std::string drawing;
        for (int k = c.data->m_nJtNum - 1; k >= 0 && drawing.empty(); --k)
            if (dir.Exists(c.data->GetDxfFileName(k))) drawing = c.data->GetDxfFileName(k);
        ASSERT_FALSE(drawing.empty()) << dir.List();
        ASSERT_EQ(::unlink((dir / drawing).c_str()), 0);
        ASSERT_EQ(::mkdir((dir / drawing).c_str(), 0755), 0);
        const auto before = kv::test::ItemFiles(dir.path(), c.data->m_strStem);
        auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
        const kv::test::KeepsTheItemFile& said = *keeps;
        auto scripted = kv::platform::InstallMessageService(std::move(keeps));
        CalculateItem(window, c.calculate, [&](QDialog& dlg) {
            SetField(dlg, 3087, QString::fromUtf8("文件夹"));
            if (c.change.second) SetField(dlg, c.change.first, QString::fromUtf8(c.change.second));
        });
        std::string told;
        for (const auto& box : said.shown()) told += box.text + "\n";
        EXPECT_NE(told.find(dir.path() + drawing), std::string::npos) << told;
        EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(dir.path(), c.data->m_strStem)), "")
            << "not the run before's";
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        ::rmdir((dir / drawing).c_str());
        kv::platform::InstallMessageService(std::move(scripted));
    }
}

// A run refused at one of its files, at its opening or part-way through it,
// leaves no hidden file of its own in the folder by the time its boxes are
// told, nor after: the
// report written under its unfinished name, the record, the kept copies and the
// temporary files of each write go with the run, not at the project's next
// opening. The text-report road (roof slab) and the road of members that write
// their own report (grid beam) each write at every place below.
TEST_F(Walkthrough, ARunRefusedAtAnyOfItsFilesLeavesNoHiddenFile) {
    struct Failure {
        const char* namePart;  // of the file whose write fails
        long long afterBytes;  // at its opening (0) or part-way
    };
    const Failure failures[] = {{".kvnew", 0},  {".kvnew", 200}, {".RTF", 0}, {".RTF", 200},
                                {".DXF", 0},    {".DXF", 200},   {".dat", 0}, {".dat", 20},
                                {".kvrun", 0},  {".kvrun", 10},  {"_tmp", 0},
                                {"Message.Box", 0}, {"Message.Box", 10}};
    for (const ModuleOfSet& road : Modules({"roof slab", "grid beam"})) {
        for (const Failure& f : failures) {
            SCOPED_TRACE(std::string(road.what) + " " + f.namePart + " after " + std::to_string(f.afterBytes));
            TearDown();
            SetUp();
            CSplitterFrame* window = Window(road.row);
            ASSERT_NE(window, nullptr);
            OnNextModal([&](QDialog& dlg) {
                for (const auto& [id, text] : road.good) SetField(dlg, id, QString::fromUtf8(text));
                Click(dlg, road.calculate);
                if (dlg.isVisible()) dlg.done(QDialog::Rejected);
            });
            window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
            ASSERT_EQ(kv::test::HiddenFiles(dir.path()), "");
            // What lies in the folder while each box of the run is up: the
            // engineer may end the program there.
            struct SeesTheFolder : kv::test::KeepsTheItemFile {
                std::string folder, seen;
                int Show(const std::string& text, const std::string& caption, unsigned type) override {
                    for (const std::string& name : kv::test::RegularFilesIn(folder))
                        if (name.front() == '.') seen += name + " (at \"" + text + "\") ";
                    return KeepsTheItemFile::Show(text, caption, type);
                }
            };
            auto sees = std::make_unique<SeesTheFolder>();
            sees->folder = dir.path();
            const SeesTheFolder& boxes = *sees;
            auto scripted = kv::platform::InstallMessageService(std::move(sees));
            {
                const kv::platform::WriteFailureForTesting full(f.afterBytes, ENOSPC, f.namePart);
                CalculateItem(window, road.calculate, [](QDialog& dlg) { SetField(dlg, 3087, "写不成"); });
            }
            EXPECT_EQ(boxes.seen, "");
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
            kv::platform::InstallMessageService(std::move(scripted));
        }
    }
}

// A full disk at one file of a run (its report, a drawing, a work file of the
// finite-element library) ends like a read-only drawing: the run is refused,
// the item's files are those of the run before byte for byte, nothing hidden
// is left and a box names the file; a line in the message window is not enough.
TEST_F(Walkthrough, AFullDiskAtAnyFileOfARunRefusesItAndNamesTheFileInABox) {
    struct Failure {
        const char* file;      // nullptr: the item's report
        long long afterBytes;  // at its first byte or part-way
        bool grid = false;     // a work file the grid's run writes
    };
    const Failure failures[] = {{nullptr, 0},         {nullptr, 300},       {"STIFF1.FB", 0, true},
                                {"YS.FB", 100, true}, {"FORCE.FB", 0, true}, {"W_LIANG.FB", 64, true}};
    const auto lower = [](std::string s) {
        for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        return s;
    };
    for (const ModuleOfSet& c : Modules({"rectangular shell", "hexagonal shell", "circular shell", "grid beam"})) {
        for (const Failure& f : failures) {
            if (f.grid && c.data != &G_JzlData) continue;
            SCOPED_TRACE(std::string(c.what) + " " + (f.file ? f.file : "report") + " after " +
                         std::to_string(f.afterBytes));
            CSplitterFrame* window = ProjectWithCalculatedItem(c);
            ASSERT_NE(window, nullptr);
            const auto before = kv::test::ItemFiles(dir.path(), c.data->m_strStem);
            ASSERT_GE(before.size(), 3u) << dir.List();
            const std::string file = f.file ? std::string(f.file) : c.data->GetRtfFileName(0);
            auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
            const kv::test::KeepsTheItemFile& said = *keeps;
            auto scripted = kv::platform::InstallMessageService(std::move(keeps));
            {
                const kv::platform::WriteFailureForTesting full(f.afterBytes, ENOSPC, file);
                CalculateItem(window, c.calculate, [&](QDialog& dlg) {
                    SetField(dlg, 3087, QString::fromUtf8("磁盘已满"));
                    if (c.change.second) SetField(dlg, c.change.first, QString::fromUtf8(c.change.second));
                });
            }
            EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(dir.path(), c.data->m_strStem)), "")
                << "not the run before's";
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
            std::string told;
            for (const auto& box : said.shown()) told += box.text + "\n";
            EXPECT_NE(lower(told).find(lower("不能保存文件 : " + dir.path() + file)), std::string::npos) << told;
            kv::platform::InstallMessageService(std::move(scripted));
        }
    }
}

namespace {

// Reading another report into the pane (读入RTF文件 in an item's window,
// 查看计算书 and 生成计算书 in the combined report's) puts other text where an
// edit stands: like every other such moment it asks about the edit first, and
// 取消 leaves the text as typed.
TEST_F(EditedReport, ReadingAnotherReportIntoThePaneAsksAboutTheEditFirst) {
    auto scriptedFiles = std::make_unique<kv::platform::ScriptedFileDialogService>();
    kv::platform::ScriptedFileDialogService* files = scriptedFiles.get();
    auto oldFiles = kv::platform::InstallFileDialogService(std::move(scriptedFiles));
    program.Write("FM.RTF", "{\\rtf1\\ansi cover\\par}");
    dir.Write("BaoBiao.RTF", "{\\rtf1\\ansi book\\par}");
    struct Moment {
        const char* what;
        bool combined;  // in the combined report's window
        std::function<void(CBbView_KV*, CBbFrame*)> take;
    };
    const Moment moments[] = {
        {"读入RTF文件", false,
         [&](CBbView_KV* view, CBbFrame*) {
             files->Answer(dir / "s.RTF");
             view->OnCmdMsg(32771, nullptr);
         }},
        {"查看计算书", true, [](CBbView_KV*, CBbFrame* book) { book->OnViewBaoBiao(); }},
        {"生成计算书", true,
         [&](CBbView_KV*, CBbFrame* book) {
             std::remove((dir / "BaoBiao.RTF").c_str());
             book->OnMakeBaoBiao();
         }},
    };
    OnNextModal([](QDialog& dlg) { dlg.reject(); });
    frame->SendCommand(kv::cmd::kOpenProject);
    frame->show();
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.what);
        CBbView_KV* view = nullptr;
        CBbFrame* book = nullptr;
        if (m.combined) {
            frame->OnJss();
            for (CChildFrameBase* w : frame->Windows())
                if ((book = dynamic_cast<CBbFrame*>(w))) break;
            ASSERT_NE(book, nullptr);
            view = book->ReportView();
            G_pBbView = view;
        } else {
            CSplitterFrame* window = Window(0);
            ASSERT_NE(window, nullptr);
            window->ItemCombo()->setCurrentIndex(0);
            emit window->ItemCombo()->activated(0);
            view = window->ReportView();
            ASSERT_EQ(view->toPlainText().toStdString(), "one");
        }
        ASSERT_NE(view, nullptr);
        view->moveCursor(QTextCursor::End);
        view->insertPlainText(" typed");
        const QString typed = view->toPlainText();
        ASSERT_TRUE(view->GetDocument()->IsModified());
        const std::size_t seen = messages->shown().size();
        messages->Answer(kv::IDCANCEL);
        m.take(view, book);
        QApplication::processEvents();
        EXPECT_GE(messages->shown().size(), seen + 1);
        if (messages->shown().size() > seen) {
            EXPECT_EQ(messages->shown()[seen].text.rfind("是否保存对 ", 0), 0u) << messages->shown()[seen].text;
        }
        EXPECT_EQ(view->toPlainText().toStdString(), typed.toStdString());
        // Leaving drops the edit without a question.
        messages->Answer(kv::IDNO);
        frame->OnBackToProject();
    }
    kv::platform::InstallFileDialogService(std::move(oldFiles));
}

// A project folder reached through a link (the engineer's shortcut to a
// shared disk) is the project's folder as any other: a roof slab's run there
// keeps its files, a second run replaces them, and a drawing that cannot be
// written refuses the run by name with the old set kept.
TEST_F(Walkthrough, AProjectFolderReachedThroughALinkWorksAsAnyOther) {
    kv::test::TempFolder elsewhere;
    std::string real = dir.path();
    while (real.size() > 1 && real.back() == '/') real.pop_back();
    const std::string linked = elsewhere / "项目";
    ASSERT_EQ(::symlink(real.c_str(), linked.c_str()), 0);
    ASSERT_EQ(::chdir(linked.c_str()), 0);
    G_strWorkPath = linked + "/";
    CSplitterFrame* window = Window(0);
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, {{1103, "300"}, {1223, "25"}}, 1359);
    const auto first = kv::test::ItemFiles(G_RoofSlabData, dir);
    ASSERT_GE(first.size(), 3u) << dir.List();
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
    EXPECT_FALSE(window->ReportView()->toPlainText().isEmpty());

    CalculateItem(window, 1359, [](QDialog& dlg) { SetField(dlg, 3087, QString::fromUtf8("经链接的项目")); });
    const auto second = kv::test::ItemFiles(G_RoofSlabData, dir);
    EXPECT_TRUE(second != first) << "the second run was not kept";
    EXPECT_EQ(second.size(), first.size());
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
    for (const auto& box : messages->shown()) EXPECT_EQ(box.text.find("不能"), std::string::npos) << box.text;

    const std::string drawing = G_RoofSlabData.GetDxfFileName(0);
    ASSERT_TRUE(dir.Exists(drawing)) << dir.List();
    ASSERT_EQ(::chmod((dir / drawing).c_str(), 0444), 0);
    auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
    const kv::test::KeepsTheItemFile& said = *keeps;
    auto scripted = kv::platform::InstallMessageService(std::move(keeps));
    CalculateItem(window, 1359, [](QDialog& dlg) { SetField(dlg, 3087, QString::fromUtf8("只读简图")); });
    EXPECT_EQ(kv::test::ChangedFiles(second, kv::test::ItemFiles(G_RoofSlabData, dir)), "");
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
    bool named = false;
    std::string told;
    for (const auto& box : said.shown()) {
        told += box.text + "\n";
        named = named || (box.text.find("不能保存文件 : ") != std::string::npos &&
                          box.text.find(kv::platform::NameOf(drawing)) != std::string::npos);
    }
    EXPECT_TRUE(named) << told;
    kv::platform::InstallMessageService(std::move(scripted));
    ASSERT_EQ(::chmod((dir / drawing).c_str(), 0644), 0);
    dir.MakeCurrent();
}

// A project folder unpacked from an archive may hold a pipe under a work
// file's name (the finite-element library's files, the frame's backup). A
// grid run writes its work files anew, as over a file left by an earlier run:
// it neither waits on the pipe nor is refused, and the item gets its files.
// A folder under one of the grid's work file names (a folder unpacked from an
// archive): the run either goes on with its files in place or is refused
// naming that name; the item keeps one run's set, and nothing hidden is left.
TEST_F(Walkthrough, AGridRunOverAFolderUnderAWorkFilesNameRunsOrNamesIt) {
    for (const char* name : kv::item::KnownWorkFiles()) {
        SCOPED_TRACE(name);
        TearDown();
        SetUp();
        CSplitterFrame* window = Window(8);
        ASSERT_NE(window, nullptr);
        AddCalculatedItem(window, {}, 1170);
        const auto before = kv::test::ItemFiles(G_JzlData, dir);
        ASSERT_GE(before.size(), 3u) << dir.List();
        ASSERT_EQ(::mkdir((dir / name).c_str(), 0755), 0) << std::strerror(errno);
        const std::size_t boxes = messages->shown().size();
        CalculateItem(window, 1170, [](QDialog&) {});
        std::string told;
        for (std::size_t k = boxes; k < messages->shown().size(); ++k) told += messages->shown()[k].text + "\n";
        // Named as the program spells it: the folder's name in another case is the same name.
        if (!told.empty()) EXPECT_NE(QString::fromStdString(told).indexOf(name, 0, Qt::CaseInsensitive), -1) << told;
        EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        const auto after = kv::test::ItemFiles(G_JzlData, dir);
        EXPECT_EQ(after.size(), before.size());
        ::rmdir((dir / name).c_str());
    }
}

TEST_F(Walkthrough, AGridRunOverPipesUnderTheWorkFilesNamesRunsAndKeepsItsFiles) {
    std::vector<std::string> names;
    for (const char* name : kv::item::KnownWorkFiles()) {
        names.push_back(name);
        ASSERT_EQ(::mkfifo((dir / name).c_str(), 0644), 0) << name << " " << std::strerror(errno);
    }
    CSplitterFrame* window = Window(8);
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, {}, 1170);
    EXPECT_TRUE(dir.Exists(G_JzlData.m_strStem + ".dat")) << dir.List();
    EXPECT_TRUE(dir.Exists(G_JzlData.GetRtfFileName(0))) << dir.List();
    std::string told;
    for (const auto& box : messages->shown()) told += box.text + "\n";
    EXPECT_EQ(told.find("不能"), std::string::npos) << told;
    for (const std::string& name : names) ::unlink((dir / name).c_str());
}

// A pipe under one of an item's own names (a folder unpacked from an archive)
// holds nothing of the item's to keep: a run writes its file there as over an
// earlier run's, neither waiting on the pipe nor refused, and the item gets a
// whole set of files. The roads that write a text report (roof slab), their
// own report (grid beam) and fourteen drawings (rectangular shell).
TEST_F(Walkthrough, APipeUnderAnItemsOwnNameGivesWayToTheRunsFile) {
    const struct {
        const char* what;
        std::function<std::string(const CJsBaseData&)> name;
    } files[] = {
        {"data file", [](const CJsBaseData& d) { return d.m_strStem + ".dat"; }},
        {"report", [](const CJsBaseData& d) { return d.GetRtfFileName(0); }},
        {"first drawing", [](const CJsBaseData& d) { return d.GetDxfFileName(0); }},
    };
    for (const ModuleOfSet& c : Modules({"roof slab", "grid beam", "rectangular shell"})) {
        for (const auto& file : files) {
            SCOPED_TRACE(std::string(c.what) + ", " + file.what);
            CSplitterFrame* window = ProjectWithCalculatedItem(c);
            ASSERT_NE(window, nullptr);
            const auto before = kv::test::ItemFiles(*c.data, dir);
            const std::string name = file.name(*c.data);
            ASSERT_TRUE(before.count(name)) << dir.List();
            ASSERT_EQ(::unlink((dir / name).c_str()), 0);
            ASSERT_EQ(::mkfifo((dir / name).c_str(), 0644), 0) << std::strerror(errno);
            CalculateItem(window, c.calculate, [&](QDialog& dlg) {
                SetField(dlg, 3087, QString::fromUtf8("管道之后"));
                if (c.change.second) SetField(dlg, c.change.first, QString::fromUtf8(c.change.second));
            });
            std::string told;
            for (const auto& box : messages->shown()) told += box.text + "\n";
            EXPECT_EQ(told.find("不能"), std::string::npos) << told;
            struct stat st{};
            ASSERT_EQ(::lstat((dir / name).c_str(), &st), 0);
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "still a pipe";
            const auto after = kv::test::ItemFiles(*c.data, dir);
            EXPECT_EQ(after.size(), before.size()) << dir.List();
            EXPECT_NE(after.at(name), "");
            EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
        }
    }
}

// A project on a disk mounted read-only (a colleague's share, a write-protected
// stick): a 计算 there cannot keep its files. The item keeps the files of the
// run before byte for byte, a box names a file of it and says the disk is read-only,
// and no hidden file of the run is left.
TEST_F(Walkthrough, ARunOnAProjectWhoseDiskIsMountedReadOnlyKeepsTheOldSetAndSaysWhy) {
    const ModuleOfSet& c = Modules({"roof slab"}).front();
    if (::mount("tmpfs", dir.path().c_str(), "tmpfs", 0, "size=64m") != 0)
        GTEST_SKIP() << "cannot mount a disk here: " << std::strerror(errno);
    struct Unmount {
        std::string at;
        ~Unmount() {
            ::chdir("/");
            ::umount2(at.c_str(), MNT_DETACH);
        }
    } unmount{dir.path()};
    ASSERT_EQ(::chdir(dir.path().c_str()), 0);
    CSplitterFrame* window = Window(c.row);
    ASSERT_NE(window, nullptr);
    AddCalculatedItem(window, c.good, c.calculate);
    const auto before = kv::test::ItemFiles(*c.data, dir);
    ASSERT_GE(before.size(), 3u) << dir.List();

    auto keeps = std::make_unique<kv::test::KeepsTheItemFile>();
    const kv::test::KeepsTheItemFile& said = *keeps;
    auto scripted = kv::platform::InstallMessageService(std::move(keeps));
    ASSERT_EQ(::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0) << std::strerror(errno);
    CalculateItem(window, c.calculate, [](QDialog& dlg) { SetField(dlg, 3087, QString::fromUtf8("只读的盘")); });
    EXPECT_EQ(kv::test::ChangedFiles(before, kv::test::ItemFiles(*c.data, dir)), "");
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
    bool said_why = false;
    std::string told;
    for (const auto& box : said.shown()) {
        told += box.text + "\n";
        said_why = said_why || (box.text.find(" : " + dir.path()) != std::string::npos &&
                                box.text.find("磁盘只读") != std::string::npos);
    }
    EXPECT_TRUE(said_why) << told;
    ASSERT_EQ(::mount(nullptr, dir.path().c_str(), nullptr, MS_REMOUNT, nullptr), 0) << std::strerror(errno);
    kv::platform::InstallMessageService(std::move(scripted));
    frame.reset();
}

// The module's window closed at once after a grid run, while the report's
// book is still being written behind and its pictures made: the window goes,
// the item's report becomes its book and nothing of the run is left hidden.
TEST_F(Walkthrough, ClosingTheModulesWindowRightAfterAGridRunLeavesTheItemsBook) {
    const ModuleOfSet& c = Modules({"grid beam"}).front();
    CSplitterFrame* window = Window(c.row);
    ASSERT_NE(window, nullptr);
    OnNextModal([&](QDialog& dlg) {
        for (const auto& [id, text] : c.good) SetField(dlg, id, QString::fromUtf8(text));
        Click(dlg, c.calculate);
        if (dlg.isVisible()) dlg.done(QDialog::Rejected);
    });
    window->findChild<QPushButton*>(QString::number(kv::cmd::kAddItem))->click();
    window->close();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
    const std::string report = c.data->GetRtfFileName(0);
    ASSERT_TRUE(dir.Exists(report)) << dir.List();
    EXPECT_TRUE(kv::report::ui::LooksLikeRtf(QString::fromStdString(dir / report)));
    EXPECT_EQ(kv::test::HiddenFiles(dir.path()), "");
}

}  // namespace
