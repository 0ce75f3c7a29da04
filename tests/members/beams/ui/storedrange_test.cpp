// An item of the beam family stored with a value past its range never keeps the
// engineer in its dialog: it opens naming the field and the value once, and
// 返回 and Esc both leave it without a word more, the item's files as they were.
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
#include "base/globals.h"
#include "support/dialog_steps.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/field_walk.h"
#include "views/dialogs/checkdatasaved.h"

#include "dialog_fixture.h"
#include "modal.h"

#include <QLineEdit>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <tuple>
#include <vector>

namespace {

using kv::test::Click;
using kv::test::PressKey;
using kv::test::RunModal;

class StoredOutOfRange : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        G_strWorkPath = dir.path();
    }
    void TearDown() override {
        SetProjectModeQuery(nullptr);
        G_strWorkPath.clear();
        DialogTest::TearDown();
    }
    kv::test::EditionGuard edition{2010};
};

// One member of the family: its record with a value past its range, and its
// dialog on that record.
struct Member {
    const char* name;
    std::function<std::unique_ptr<CJsBaseData>()> make;
    std::function<std::unique_ptr<QDialog>(CJsBaseData&)> dialog;
    const char* named;  // what the opening's box says of the field and the value
    int back = 1;       // the 返回 button
};

template <class Data, class Dialog>
Member Of(const char* name, const std::function<void(Data&)>& spoil, const char* named, int back = 1) {
    return {name,
            [spoil] {
                auto data = std::make_unique<Data>();
                spoil(*data);
                return std::unique_ptr<CJsBaseData>(std::move(data));
            },
            [](CJsBaseData& data) {
                auto dlg = std::make_unique<Dialog>();
                dlg->SetData(static_cast<Data*>(&data));
                return std::unique_ptr<QDialog>(std::move(dlg));
            },
            named,
            back};
}

// Opens `m`'s dialog on its record, stored in an item, and leaves it by Esc or
// by 返回 once `look` has seen it: the dialog closes, its opening alone named
// the fault, and the item's files are as they were. The dialog's result.
int OpenAndLeave(const Member& m, bool escape, const kv::test::TempFolder& dir,
                 kv::platform::ScriptedMessageService& messages, const std::function<void(QDialog&)>& look = {}) {
    std::unique_ptr<CJsBaseData> data = m.make();
    kv::test::BindToItem(*data, dir);
    const auto before = kv::test::FolderDigests(dir.path());
    std::unique_ptr<QDialog> dlg = m.dialog(*data);
    const std::size_t seen = messages.shown().size();
    bool closed = false;
    const int result = RunModal(*dlg, [&] {
        if (look) look(*dlg);
        if (escape)
            PressKey(*dlg, Qt::Key_Escape);
        else
            Click(*dlg, m.back);
        closed = !dlg->isVisible();
    });
    EXPECT_TRUE(closed);
    const auto& shown = messages.shown();
    EXPECT_EQ(shown.size(), seen + 1) << "only the opening's own naming of the fields";
    if (shown.size() > seen) {
        EXPECT_NE(shown.back().text.find(m.named), std::string::npos) << shown.back().text;
    }
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
    return result;
}

TEST_F(StoredOutOfRange, ReturnAndEscapeLeaveTheDialogWithoutSaving) {
    const Member members[] = {
        Of<CGjData, CDlgGj>("刚架", [](CGjData& d) { d.MidFactor = 9; }, "跨中弯矩调整系数 9 不能超过 1.5"),
        Of<CLiangData, CDlgLiang>("梁截面", [](CLiangData& d) { d.H = 99999; }, "h 99999 mm 不能超过 5000 mm"),
        Of<CZhuData, CDlgZhu>("柱截面", [](CZhuData& d) { d.StirrupSpacing = 99999; }, "箍筋间距 99999 mm 不能超过 1000 mm"),
        Of<CJzlData, CDlgJzl>("井字梁", [](CJzlData& d) { d.UnitWeight = 500; }, "梁容重 500 kN/m3 不能超过 100 kN/m3", 2),
        Of<CLxlData, CDlgLxl>("连续梁", [](CLxlData& d) { d.Redistribution = 300; },
                              "支座弯矩调幅幅度 300 % 不能超过 100 %"),
    };
    for (const Member& m : members) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (escape ? " Esc" : " 返回"));
            const int result = OpenAndLeave(m, escape, dir, *messages);
            if (escape) {
                EXPECT_EQ(result, QDialog::Rejected);
            }
        }
    }
}

// An item stored with values inside their ranges that break only a rule
// between them (a load past its span, bars above mid-depth) opens on the place
// that breaks it; moving there is the dialog's own doing, so 返回 and Esc leave
// without asking to save, the item's files as they were.
TEST_F(StoredOutOfRange, AnItemPastAFitRuleOpensOnItsPlaceAndIsLeftWithoutAQuestion) {
    const Member members[] = {
        Of<CLxlData, CDlgLxl>("连续梁 load past its span",
                              [](CLxlData& d) {
                                  d.SpanNum = 3;
                                  d.CurSpan = 1;
                                  d.Spans[1].LoadNum = 2;
                                  d.Spans[1].CurLoad = 1;
                                  d.Spans[1].Loads[1].Type = 1;
                                  d.Spans[1].Loads[1].A = 9;
                              },
                              "第2跨2号荷载的 a 9 m 不能超过 第2跨跨长 6 m"),
        Of<CLxlData, CDlgLxl>("连续梁 as past half the beam", [](CLxlData& d) { d.Cover = 250; },
                              "配筋计算as(mm) = 250 应小于第1跨梁高的一半 250"),
        Of<CJzlData, CDlgJzl>("井字梁 as past half the beam", [](CJzlData& d) { d.Cover = 250; },
                              "配筋计算as(mm) = 250 应小于水平方向主梁高的一半 250", 2),
    };
    for (const Member& m : members) {
        for (bool escape : {false, true}) {
            SCOPED_TRACE(std::string(m.name) + (escape ? " Esc" : " 返回"));
            QString span, load;
            const int result = OpenAndLeave(m, escape, dir, *messages, [&](QDialog& dlg) {
                if (auto* shown = dlg.findChild<QLineEdit*>("1358")) span = shown->text();
                if (auto* shown = dlg.findChild<QLineEdit*>("1057")) load = shown->text();
            });
            EXPECT_EQ(result, QDialog::Rejected);
            if (std::string(m.name) == "连续梁 load past its span") {
                EXPECT_EQ(span, "2");
                EXPECT_EQ(load, "2");
            }
        }
    }
}

// A data file of one member, written from its record with values spoiled and
// then edited by hand, and every fault the box must name.
struct FaultyFile {
    const char* name;
    std::function<std::unique_ptr<CJsBaseData>()> make;  // the record as saved
    std::vector<std::tuple<int, int, std::string>> edits;  // line, field, typed
    std::vector<std::string> named;
};

template <class Data>
std::function<std::unique_ptr<CJsBaseData>()> Spoiled(const std::function<void(Data&)>& spoil) {
    return [spoil] {
        auto data = std::make_unique<Data>();
        spoil(*data);
        return std::unique_ptr<CJsBaseData>(std::move(data));
    };
}

// 读数据 of a file with several faults names every one of them in one box and
// takes nothing of the file; the opening of an item stored so names them all
// in one box too, and Esc leaves it with the item's files as they were.
template <class Data, class Dialog>
void ReadAndOpen(const FaultyFile& f, const kv::test::TempFolder& dir, kv::platform::ScriptedMessageService& messages,
                 kv::platform::ScriptedFileDialogService& files) {
    SCOPED_TRACE(f.name);
    std::unique_ptr<CJsBaseData> spoiled = f.make();
    const std::string path = dir / "faults.dat";
    ASSERT_EQ(spoiled->SaveData(path.c_str()), 1);
    std::string text = dir.Read("faults.dat");
    for (const auto& [line, field, typed] : f.edits) text = kv::test::WithField(text, line, field, typed);
    dir.Write("faults.dat", text);

    Data record;
    const Data before = record;
    Dialog dlg;
    dlg.SetData(&record);
    files.Answer(path);
    std::size_t seen = messages.shown().size();
    RunModal(dlg, [&] {
        Click(dlg, 3086);
        PressKey(dlg, Qt::Key_Escape);
    });
    // A question before the read (刚架's) is no fault box.
    std::vector<std::string> boxes;
    for (std::size_t i = seen; i < messages.shown().size(); ++i)
        if (messages.shown()[i].text.find("是否继续") == std::string::npos) boxes.push_back(messages.shown()[i].text);
    ASSERT_EQ(boxes.size(), 1u);
    for (const std::string& fault : f.named) {
        const std::size_t at = boxes[0].find(fault);
        EXPECT_NE(at, std::string::npos) << fault << " is not in\n" << boxes[0];
        if (at != std::string::npos) {
            EXPECT_EQ(boxes[0].find(fault, at + 1), std::string::npos) << fault << " is named twice in\n" << boxes[0];
        }
    }
    Data after = record, kept = before;
    after.SaveData((dir / "after.dat").c_str());
    kept.SaveData((dir / "before.dat").c_str());
    EXPECT_EQ(dir.Read("after.dat"), dir.Read("before.dat")) << "nothing of the file is taken";

    if (!f.edits.empty()) return;  // a file that does not read opens no dialog
    std::unique_ptr<CJsBaseData> item = f.make();
    kv::test::BindToItem(*item, dir);
    const auto digests = kv::test::FolderDigests(dir.path());
    Dialog opened;
    opened.SetData(static_cast<Data*>(item.get()));
    seen = messages.shown().size();
    RunModal(opened, [&] { PressKey(opened, Qt::Key_Escape); });
    ASSERT_EQ(messages.shown().size(), seen + 1);
    for (const std::string& fault : f.named)
        EXPECT_NE(messages.shown().back().text.find(fault), std::string::npos)
            << fault << " is not in\n" << messages.shown().back().text;
    EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == digests);
    SetProjectModeQuery(nullptr);
}

TEST_F(StoredOutOfRange, EveryFaultOfAFileIsNamedInOneBox) {
    const FaultyFile frames[] = {
        {"刚架 two out of range", Spoiled<CGjData>([](CGjData& d) {
             d.MidFactor = 9;
             d.TextScale = 1000;
         }),
         {},
         {"跨中弯矩调整系数 9 不能超过 1.5", "计算结果中字符比例 1000 不能超过 100"}},
        {"刚架 out of range before a value that does not read", Spoiled<CGjData>([](CGjData& d) { d.MidFactor = 9; }),
         {{1, 3, "1.0O"}},
         {"数据文件有误", "第2行 支座弯矩调整系数 \"1.0O\" 不是一个数", "跨中弯矩调整系数 9 不能超过 1.5"}},
    };
    for (const FaultyFile& f : frames) ReadAndOpen<CGjData, CDlgGj>(f, dir, *messages, *fileDialogs);

    const FaultyFile beams[] = {
        {"梁截面 two out of range", Spoiled<CLiangData>([](CLiangData& d) {
             d.H = 99999;
             d.M = 1e7f;
         }),
         {},
         {"h 99999 mm 不能超过 5000 mm", "弯矩 10000000 kN.m 不能超过 1000000 kN.m"}},
        {"梁截面 a letter, a value out of range and one in a later line",
         Spoiled<CLiangData>([](CLiangData& d) {
             d.H = 99999;
             d.M = 1e7f;
         }),
         {{1, 8, "3S"}, {3, 0, "6.0O"}},
         {"第2行 配筋计算as \"3S\" 不是一个整数", "第4行 梁跨度 \"6.0O\" 不是一个数", "h 99999 mm 不能超过 5000 mm",
          "弯矩 10000000 kN.m 不能超过 1000000 kN.m"}},
        // A value the reader refuses itself is named once, by its line.
        {"梁截面 inf beside a letter", Spoiled<CLiangData>([](CLiangData& d) { d.H = 99999; }),
         {{2, 5, "inf"}, {3, 1, "O.8"}},
         {"第3行 剪力 inf 不是一个数", "第4行", "\"O.8\" 不是一个数", "h 99999 mm 不能超过 5000 mm"}},
    };
    for (const FaultyFile& f : beams) ReadAndOpen<CLiangData, CDlgLiang>(f, dir, *messages, *fileDialogs);

    const FaultyFile columns[] = {
        {"柱截面 two out of range", Spoiled<CZhuData>([](CZhuData& d) {
             d.L0 = 1000;
             d.StirrupSpacing = 99999;
         }),
         {},
         {"柱计算长度 1000 m 不能超过 100 m", "箍筋间距 99999 mm 不能超过 1000 mm"}},
        {"柱截面 a letter beside two out of range", Spoiled<CZhuData>([](CZhuData& d) {
             d.L0 = 1000;
             d.StirrupSpacing = 99999;
         }),
         {{3, 0, "x"}},
         {"第4行 弯矩Mx \"x\" 不是一个数", "柱计算长度 1000 m 不能超过 100 m", "箍筋间距 99999 mm 不能超过 1000 mm"}},
    };
    for (const FaultyFile& f : columns) ReadAndOpen<CZhuData, CDlgZhu>(f, dir, *messages, *fileDialogs);
}

}  // namespace
