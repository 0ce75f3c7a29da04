// The section check "墙体验算": its three modes, the moment and position fields,
// and what it keeps between openings.
#include "members/slabwall/ui/dlgqiangyansuan.h"

#include "base/error.h"

#include "modal.h"
#include "support/field_walk.h"
#include "support/qt_app.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <gtest/gtest.h>

#include <cmath>

#include <regex>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

// The steel areas of a result text: As and As'.
std::pair<double, double> Steel(const QString& result) {
    // Reads As and As' from a result; for "As = 512.3(mm2/m)\r\nAs' = 0" it returns {512.3, 0}.
    // With no match it returns {-99,-99}, which fails every positive-steel check.
    std::smatch m;
    std::string text = result.toStdString();
    if (!std::regex_search(text, m, std::regex(R"(As = (-?[0-9.]+)\(mm2/m\)\r?\nAs' = (-?[0-9.]+))")))
        return {-99, -99};
    return {std::stod(m[1]), std::stod(m[2])};
}

// Fixture: ensures a Qt application and sends kv::err output into `channel`, restoring the earlier
// sink on teardown; `record` is fresh for each test.
class SectionCheck : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        oldSink = kv::err::SetSink([this](int code, const std::string& text) { channel.push_back({code, text}); });
    }
    void TearDown() override { kv::err::SetSink(std::move(oldSink)); }

    QiangYanSuanRecord record;
    kv::err::Sink oldSink;
    std::vector<kv::err::Line> channel;
};

// The roof mode designs edge 2 and the floor mode edge 0; -60 is shown as 60 and written back as
// 60, the wall-only controls are hidden, and a result exists after the run without any click.
TEST_F(SectionCheck, SlabModesDesignTheirEdgeForBendingAndHideTheWallFields) {
    struct Case {
        int mode;
        const char* caption;
        int edge;
    };
    for (Case c : {Case{QiangYanSuanRecord::kRoof, "顶板验算", 2}, Case{QiangYanSuanRecord::kFloor, "底板验算", 0}}) {
        SCOPED_TRACE(c.caption);
        record = QiangYanSuanRecord();
        record.Mode = c.mode;
        record.BianM[c.edge] = -60.0f;  // a negative moment is checked as positive
        CDlgQiangYanSuan dlg(nullptr, record);
        RunModal(dlg, [&] {
            EXPECT_EQ(dlg.windowTitle(), c.caption);
            for (int id : {3227, 1181, 3228, 1225}) EXPECT_FALSE(ById(dlg, id)->isVisible()) << id;
            EXPECT_TRUE(ById(dlg, 1229)->isVisible());
            EXPECT_EQ(ById<QLabel>(dlg, 3229)->text(), "板厚(mm):");
            EXPECT_EQ(Field(dlg, 1276), "60");
        });
        EXPECT_FLOAT_EQ(record.BianM[c.edge], 60.0f);
        EXPECT_TRUE(record.result.startsWith("已知条件：\r\n弯矩 = 60.00(kN.m/m)\r\n\r\n配筋结果：\r\n"))
            << record.result.toStdString();
        auto [as, as1] = Steel(record.result);
        EXPECT_GT(as, 0);
        EXPECT_GE(as1, 0);
    }
}

// The first result exists before any click; button 1 recomputes, so moment 250 must need more
// steel than 150, and thickness 400 less than the default.
TEST_F(SectionCheck, LargerMomentNeedsMoreSteelAndAThickerSlabLess) {
    record.Mode = QiangYanSuanRecord::kRoof;
    record.BianM[2] = 150.0f;  // well above the minimum steel
    CDlgQiangYanSuan dlg(nullptr, record);
    double small = 0, large = 0, thick = 0;
    RunModal(dlg, [&] {
        small = Steel(record.result).first;
        SetField(dlg, 1276, "250");
        Click(dlg, 1);
        large = Steel(record.result).first;
        SetField(dlg, 1229, "400");
        Click(dlg, 1);
        thick = Steel(record.result).first;
    });
    EXPECT_GT(large, small);
    EXPECT_LT(thick, large);
}

// Leaving the moment field flips -35.5 to 35.5 in floor mode.
TEST_F(SectionCheck, NegativeMomentTurnsPositiveWhenTheFieldIsLeft) {
    record.Mode = QiangYanSuanRecord::kFloor;
    CDlgQiangYanSuan dlg(nullptr, record);
    RunModal(dlg, [&] {
        SetField(dlg, 1276, "-35.5");
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ById(dlg, 1276), &out);
        EXPECT_EQ(Field(dlg, 1276), "35.5");
    });
}

// In wall mode position 0 (下) shows moment 20 and force 300; choosing position 1 (右) loads 45 and
// force 0, which is still designed and raises no error.
TEST_F(SectionCheck, WallModeDesignsTheChosenEdgeWithItsVerticalForce) {
    record.Mode = QiangYanSuanRecord::kWall;
    record.BianM[0] = 20.0f;
    record.BianM[1] = 45.0f;
    record.BianN[0] = 300.0f;
    record.BianN[1] = 0.0f;  // no vertical force is still designed
    CDlgQiangYanSuan dlg(nullptr, record);
    RunModal(dlg, [&] {
        EXPECT_EQ(dlg.windowTitle(), "墙体验算");
        EXPECT_TRUE(ById(dlg, 1181)->isVisible());
        EXPECT_TRUE(ById(dlg, 1225)->isVisible());
        EXPECT_EQ(ById<QLabel>(dlg, 3229)->text(), "墙厚(mm):");
        EXPECT_TRUE(record.result.startsWith("对应板位置：下\r\n\r\n已知条件：\r\n弯矩 = 20.00(kN.m/m)\r\n竖向力 = 300.00(kN/m)\r\n"))
            << record.result.toStdString();
        auto* position = ById<QComboBox>(dlg, 1181);
        position->setCurrentIndex(1);
        // setCurrentIndex does not emit activated, so the test emits it as a user choice would,
        // which loads that edge's moment.
        emit position->activated(1);
        EXPECT_EQ(Field(dlg, 1276), "45");
        Click(dlg, 1);
    });
    EXPECT_TRUE(record.result.startsWith("对应板位置：右\r\n\r\n已知条件：\r\n弯矩 = 45.00(kN.m/m)\r\n竖向力 = 0.00(kN/m)\r\n"))
        << record.result.toStdString();
    EXPECT_GT(Steel(record.result).first, 0);
    EXPECT_TRUE(channel.empty());
}

// Position 2 with a force of -10 is tension: a single error 301 is sent, and the earlier result
// text stays untouched.
TEST_F(SectionCheck, TensionIsRefusedAndTheResultKept) {
    record.Mode = QiangYanSuanRecord::kWall;
    record.position = 2;
    record.BianM[2] = 30.0f;
    record.BianN[2] = -10.0f;
    record.result = "earlier\r\n";
    CDlgQiangYanSuan dlg(nullptr, record);
    RunModal(dlg, [] {});
    ASSERT_EQ(channel.size(), 1u);
    EXPECT_EQ(channel[0].code, 301);
    EXPECT_EQ(channel[0].text, "此版本无抗拉验算功能 !");
    EXPECT_EQ(record.result, "earlier\r\n");
}

// SlabSectionCheck keeps entries between openings: the defaults 3000, 300, 35, 30 and HRB400, then
// 250 and grade 40 after button 1. It is a different record from WallSectionCheck and is reset at
// the end.
TEST_F(SectionCheck, ReopeningShowsThePreviousEntries) {
    QiangYanSuanRecord& kept = SlabSectionCheck();
    kept = QiangYanSuanRecord();
    kept.Mode = QiangYanSuanRecord::kRoof;
    {
        CDlgQiangYanSuan dlg(nullptr, kept);
        RunModal(dlg, [&] {
            EXPECT_EQ(Field(dlg, 1225), "3000");
            EXPECT_EQ(Field(dlg, 1229), "300");
            EXPECT_EQ(Field(dlg, 1223), "35");
            EXPECT_EQ(ById<QComboBox>(dlg, 1176)->currentText(), "30");
            EXPECT_EQ(ById<QComboBox>(dlg, 1182)->currentText(), "HRB400");
            SetField(dlg, 1229, "250");
            ById<QComboBox>(dlg, 1176)->setCurrentIndex(ById<QComboBox>(dlg, 1176)->findText("40"));
            Click(dlg, 1);
        });
    }
    CDlgQiangYanSuan again(nullptr, SlabSectionCheck());
    RunModal(again, [&] {
        EXPECT_EQ(Field(again, 1229), "250");
        EXPECT_EQ(ById<QComboBox>(again, 1176)->currentText(), "40");
    });
    EXPECT_NE(&SlabSectionCheck(), &WallSectionCheck());
    kept = QiangYanSuanRecord();
}

// The check's own number fields hold to the module's range table like every
// other: a wall 0 mm thick, a cover past the section or a moment of 1e30 is
// refused by field and value, never computed, and the record keeps what it
// held; a value taken is what the record holds.
TEST_F(SectionCheck, EveryFieldIsHeldToItsRangeInEachMode) {
    // A scripted message service collects refusals for the walk; the earlier service is put back
    // after the loop.
    auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
    kv::platform::ScriptedMessageService* messages = scripted.get();
    auto old = kv::platform::InstallMessageService(std::move(scripted));
    for (int mode : {QiangYanSuanRecord::kWall, QiangYanSuanRecord::kRoof}) {
        SCOPED_TRACE(mode);
        record = QiangYanSuanRecord();
        record.Mode = mode;
        record.BianM[0] = record.BianM[2] = 60.0f;
        record.BianN[0] = 100.0f;
        CDlgQiangYanSuan dlg(nullptr, record);
        int fed = 0;
        // The walk presses button 1 after each value; wall mode must feed 4 fields and roof mode
        // 3.
        kv::test::FieldWalk walk{.dialog = &dlg,
                                 .press = [&] { Click(dlg, 1); },
                                 .itemFolder = "",
                                 .messages = messages,
                                 .showRecord = [&] { dlg.ShowRecord(); }};
        // The check designs for the moment's size, whichever sign it is typed with.
        walk.kept = [](const QWidget* field, double typed) {
            return field->objectName() == "1276" ? std::fabs(typed) : typed;
        };
        RunModal(dlg, [&] { fed = kv::test::WalkEveryField(walk); });
        EXPECT_EQ(fed, mode == QiangYanSuanRecord::kWall ? 4 : 3);
    }
    kv::platform::InstallMessageService(std::move(old));
}

// A cover that leaves no section is refused by both values, not computed: as
// deep as a slab, or, as a wall has bars on both faces, half the wall.
TEST_F(SectionCheck, ACoverThatLeavesNoSectionIsRefused) {
    // Roof: cover 200 against half of a 200 slab, 100. Wall: cover 150 against half of 300, 150,
    // so an equal value is still refused.
    const struct {
        int mode;
        const char* t;
        const char* as;
        const char* told;
    } cases[] = {
        {QiangYanSuanRecord::kRoof, "200", "200", "配筋计算as(mm) = 200 应小于板厚的一半 100, 不能计算 !"},
        {QiangYanSuanRecord::kWall, "300", "150", "配筋计算as(mm) = 150 应小于墙厚的一半 150, 不能计算 !"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.told);
        // A new message service for each case lets the check expect exactly one message.
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        kv::platform::ScriptedMessageService* messages = scripted.get();
        auto old = kv::platform::InstallMessageService(std::move(scripted));
        record.Mode = c.mode;
        record.BianM[2] = 60.0f;
        CDlgQiangYanSuan dlg(nullptr, record);
        RunModal(dlg, [&] {
            SetField(dlg, 1229, c.t);
            SetField(dlg, 1223, c.as);
            const QString before = record.result;
            Click(dlg, 1);
            ASSERT_EQ(messages->shown().size(), 1u);
            EXPECT_EQ(messages->shown()[0].text, c.told);
            EXPECT_EQ(record.result, before);
        });
        kv::platform::InstallMessageService(std::move(old));
    }
}

}  // namespace
