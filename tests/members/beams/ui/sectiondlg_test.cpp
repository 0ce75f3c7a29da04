// The beam- and column-section dialogs offscreen: the range checks, each said once by its field,
// grades into codes, the section kinds with their pictures and edits, the p-δ
// edits, 返回 and Esc through the unsaved-changes check, and a 计算 whose
// "Message.Box" cannot be written.
#include "members/beams/ui/dlgliang.h"
#include "members/beams/ui/dlgzhu.h"

#include "base/globals.h"
#include "members/beams/liang_data.h"
#include "members/beams/zhu_data.h"
#include "support/on_screen.h"
#include "support/dialog_steps.h"
#include "support/edition_guard.h"
#include "platform/ui/qtservices.h"
#include "support/field_walk.h"
#include "widgets/rangemessage.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QComboBox>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kv::test::ById;
using kv::test::Choose;
using kv::test::Click;
using kv::test::PressKey;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

class SectionDialogs : public kv::test::DialogTest {
protected:
    template <class Dlg, class Data>
    int Run(Data& data, const std::function<void(Dlg&)>& steps) {
        Dlg dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static QString Picture(const QWidget& dlg) { return ById(dlg, 1195)->property("picture").toString(); }

    kv::test::EditionGuard edition{2010};
    CLiangData beam;
    CZhuData column;
};

TEST_F(SectionDialogs, BeamCalculateRefusesABadFieldAndGradesBecomeCodes) {
    Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "梁截面计算");
        EXPECT_TRUE(ById(dlg, 1327)->isEnabled());  // the kind is chosen here
        EXPECT_TRUE(ById(dlg, 1363)->isVisible());  // flanges shown, shut for a rectangle
        EXPECT_FALSE(ById(dlg, 1363)->isEnabled());
        EXPECT_FALSE(ById(dlg, 1258)->isVisible());
        EXPECT_FALSE(ById(dlg, 1256)->isVisible());
        SetField(dlg, 1145, "2.0");  // ζ: 0.6 to 1.7
        Click(dlg, 1359);
        EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().isEmpty());
        SetField(dlg, 1145, "1.0");
        Choose(dlg, 1176, "C40");
        Choose(dlg, 1182, "HRB335");
    });
    // The field's own refusal is the only message: no "数据不对" after it.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"抗扭计算ζ 2.0 不能超过 1.7"}));
    EXPECT_EQ(beam.ConGrade, 40);
    EXPECT_EQ(beam.BarGrade, 2);
    EXPECT_FLOAT_EQ(beam.Zeta, 1.0f);
    EXPECT_FALSE(dir.Exists("Message.Box"));
}

// 返回 and Esc leave a slip typed behind without a word: the dialog closes and
// the beam keeps its value.
TEST_F(SectionDialogs, BeamReturnAndEscapeLeaveASlipBehind) {
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        bool closed = false;
        const int result = Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
            SetField(dlg, 1077, "x");
            if (escape)
                PressKey(dlg, Qt::Key_Escape);
            else
                Click(dlg, 1);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        EXPECT_EQ(beam.B, 200);
    }
    EXPECT_TRUE(Shown().empty()) << Shown().back();
}

// The section kinds, read from a file or chosen in the list: the picture, the
// flange edits the kind has, and 计算 designing it with its flanges.
TEST_F(SectionDialogs, BeamKindsChooseThePictureAndFlangeEdits) {
    struct Case {
        int kind;
        const char* picture;
        bool bf, bf1;
        const char* line;
    } cases[] = {{1, "IDB_BITMAP_LJM", false, false, ""},
                 {2, "IDB_BITMAP_LJM2", false, true, "第一类T形截面 (x ≤ hf')"},
                 {3, "IDB_BITMAP_LJM3", true, true, "第一类T形截面 (x ≤ hf')"}};
    for (bool chosen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.kind) + (chosen ? " chosen" : " read"));
            beam.Kind = chosen ? 1 : c.kind;
            QString shown;
            Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
                if (chosen) Choose(dlg, 1327, ById<QComboBox>(dlg, 1327)->itemText(c.kind - 1));
                EXPECT_EQ(Picture(dlg), c.picture);
                EXPECT_EQ(ById(dlg, 1363)->isEnabled(), c.bf);
                EXPECT_EQ(ById(dlg, 1367)->isEnabled(), c.bf);
                EXPECT_EQ(ById(dlg, 1364)->isEnabled(), c.bf1);
                EXPECT_EQ(ById(dlg, 1368)->isEnabled(), c.bf1);
                if (c.kind == 2) SetField(dlg, 1364, "800");
                Click(dlg, 1359);
                shown = ById<QTextEdit>(dlg, 1115)->toPlainText();
            });
            EXPECT_TRUE(shown.contains(QStringLiteral("抗弯受拉筋:        As   ="))) << shown.toStdString();
            EXPECT_EQ(shown.contains(QStringLiteral("截面类型")), *c.line != 0) << shown.toStdString();
            EXPECT_TRUE(shown.contains(QString::fromUtf8(c.line))) << shown.toStdString();
            EXPECT_EQ(beam.Kind, c.kind);
            if (c.kind == 2) {
                EXPECT_EQ(beam.Bf1, 800);
            }
        }
    }
    EXPECT_TRUE(Shown().empty()) << Shown().back();
    EXPECT_TRUE(dir.Exists("NONAME_BEM.DXF"));
}

// A T or I beam stored in a file (读数据) is designed with its flanges and
// becomes the item's data: hogging at a support puts the T's flange in tension
// and the I's bottom flange, standing alone, in compression: 1000 × 40 with
// hf/h0 = 40/465 counts b + 6hf = 440.
TEST_F(SectionDialogs, StoredTAndIBeamsAreDesignedWithTheirFlanges) {
    struct Case {
        int kind, support, bf, hf;
        const char* line;
    } cases[] = {{2, 0, 400, 80, "第二类T形截面 (x > hf')"},
                 {2, 1, 400, 80, "翼缘位于受拉区, 按 b×h 矩形截面计算"},
                 {3, 1, 400, 80, "第二类T形截面 (x > hf)"},
                 {3, 1, 1000, 40, "翼缘计算宽度:      bf = 440(mm), 取 b + 6hf (独立翼缘"}};
    beam.SetFileName("&KV_0001");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.support));
        CLiangData file;
        file.Kind = c.kind, file.Support = c.support, file.M = 320;  // above 21.45 × 400 × 80 × 425 = 291.72
        file.Bf = c.bf, file.Hf = c.hf;
        ASSERT_EQ(file.SaveData((dir / "A.BEM").c_str()), 1);
        fileDialogs->Answer(dir / "A.BEM");
        QString results;
        Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
            Click(dlg, 3086);
            EXPECT_EQ(ById<QComboBox>(dlg, 1327)->currentIndex(), c.kind - 1);
            Click(dlg, 1359);
            results = ById<QTextEdit>(dlg, 1115)->toPlainText();
        });
        EXPECT_TRUE(results.contains(QString::fromUtf8(c.line))) << results.toStdString();
        EXPECT_TRUE(results.contains(QStringLiteral("抗弯受拉筋:        As   ="))) << results.toStdString();
        CLiangData item;
        ASSERT_EQ(item.LoadData((dir / "&KV_0001.dat").c_str()), 1);
        EXPECT_EQ(item.Kind, c.kind);
    }
    EXPECT_TRUE(Shown().empty()) << Shown().back();
}

// A "Message.Box" that cannot be written leaves the box empty and says so, in
// place of the last run's lines: the run does not start.
TEST_F(SectionDialogs, UnwritableMessageBoxEmptiesTheResultBox) {
    for (bool columnDialog : {false, true}) {
        SCOPED_TRACE(columnDialog);
        std::remove((dir / "Message.Box").c_str());
        QString before, after;
        auto steps = [&](QDialog& dlg) {
            Click(dlg, 1359);
            before = ById<QTextEdit>(dlg, 1115)->toPlainText();
            std::remove((dir / "Message.Box").c_str());
            dir.Write("Message.Box/blocked", "");
            Click(dlg, 1359);
            after = ById<QTextEdit>(dlg, 1115)->toPlainText();
            std::remove((dir / "Message.Box/blocked").c_str());
        };
        if (columnDialog) Run<CDlgZhu>(column, [&](CDlgZhu& d) { steps(d); });
        else Run<CDlgLiang>(beam, [&](CDlgLiang& d) { steps(d); });
        EXPECT_FALSE(before.isEmpty());
        EXPECT_TRUE(after.isEmpty()) << after.toStdString();
        ASSERT_FALSE(Shown().empty());
        EXPECT_EQ(Shown().back(), "不能写入文件 : " + dir.path() + "Message.Box\n计算没有进行。\n原因 : 同名的是文件夹 (Is a directory)");
    }
}

// The note on the longitudinal grades comes with the 2010 code only.
TEST_F(SectionDialogs, GradeNoteOnlyUnderTheCode2010) {
    for (int code : {2002, 2010}) {
        SCOPED_TRACE(code);
        kv::test::EditionGuard guard(code);
        QString beamTip, columnTip, pDeltaTip;
        Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) { beamTip = ById(dlg, 1182)->toolTip(); });
        Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
            columnTip = ById(dlg, 1182)->toolTip();
            pDeltaTip = ById(dlg, 1353)->toolTip();
        });
        EXPECT_EQ(beamTip.contains(QStringLiteral("第4.2.1条第2款")), code == 2010);
        EXPECT_EQ(columnTip, beamTip);
        EXPECT_EQ(pDeltaTip.contains(QStringLiteral("二阶效应")), code == 2010);
    }
}

TEST_F(SectionDialogs, ColumnScrollBarStepsTheKindAndItsEdits) {
    struct Step {
        QAbstractSlider::SliderAction action;
        int kind;
        const char* picture;
        bool b, flange, d, my;
    } steps[] = {{QAbstractSlider::SliderSingleStepSub, 1, "IDB_BITMAP_ZJM2", true, false, false, true},
                 {QAbstractSlider::SliderSingleStepAdd, 2, "IDB_BITMAP_GZZ", true, true, false, false},
                 {QAbstractSlider::SliderSingleStepAdd, 3, "IDB_BITMAP_ZJM4", false, false, true, true},
                 {QAbstractSlider::SliderSingleStepAdd, 3, "IDB_BITMAP_ZJM4", false, false, true, true},
                 {QAbstractSlider::SliderSingleStepSub, 2, "IDB_BITMAP_GZZ", true, true, false, false}};
    column.Mode = 2;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        EXPECT_EQ(dlg.windowTitle(), "柱截面计算");
        EXPECT_FALSE(ById(dlg, 1118)->isVisible());
        for (const Step& s : steps) {
            ById<QScrollBar>(dlg, 1338)->triggerAction(s.action);
            EXPECT_EQ(column.Kind, s.kind);
            EXPECT_EQ(Picture(dlg), s.picture) << s.kind;
            EXPECT_EQ(ById(dlg, 1077)->isEnabled(), s.b) << s.kind;
            EXPECT_EQ(ById(dlg, 1365)->isEnabled(), s.flange) << s.kind;
            EXPECT_EQ(ById(dlg, 1118)->isEnabled(), s.d) << s.kind;
            EXPECT_EQ(ById(dlg, 1124)->isEnabled(), s.my) << s.kind;
            EXPECT_EQ(ById(dlg, 1137)->isEnabled(), s.my) << s.kind;
        }
        // Chosen, an I section has no forces across its web and a circle or an
        // I section symmetric steel.
        EXPECT_EQ(column.My, 0.0f);
        EXPECT_EQ(column.Vy, 0.0f);
        EXPECT_EQ(column.Mode, 1);
        EXPECT_FALSE(ById(dlg, 1260)->isEnabled());
        // A bad field keeps the kind and says why.
        SetField(dlg, 1270, "-2000000");  // N: -1000000 to 1000000
        ById<QScrollBar>(dlg, 1338)->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(column.Kind, 2);
    });
    EXPECT_EQ(Shown(), std::vector<std::string>{"轴向压力N -2000000 kN 不能小于 -1000000 kN"});
}

// A new item stepped to an I section is designed with the flanges it starts
// with: no rule refuses them.
TEST_F(SectionDialogs, ANewColumnChosenAsAnISectionIsDesigned) {
    QString results;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        ById<QScrollBar>(dlg, 1338)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ASSERT_EQ(column.Kind, 2);
        Click(dlg, 1359);
        results = ById<QTextEdit>(dlg, 1115)->toPlainText();
        Click(dlg, 1);
    });
    EXPECT_TRUE(Shown().empty()) << Shown().front();
    EXPECT_TRUE(results.contains(QStringLiteral("工字形截面"))) << results.toStdString();
    EXPECT_GT(column.ResAsx, 0.0f);
}

// An I section stored with a moment across its web opens saying so, and the
// field stays open to clear it: then 计算 designs the section.
TEST_F(SectionDialogs, AnIColumnStoredWithMyOpensToClearIt) {
    column.Kind = 2, column.H = 800, column.My = 60, column.Vy = 0;
    QString results;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        EXPECT_TRUE(ById(dlg, 1124)->isEnabled());
        EXPECT_FALSE(ById(dlg, 1137)->isEnabled());
        Click(dlg, 1359);
        EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().isEmpty());
        SetField(dlg, 1124, "0");
        Click(dlg, 1359);
        results = ById<QTextEdit>(dlg, 1115)->toPlainText();
        Click(dlg, 1);
    });
    const std::string refusal = "工字形截面不能承受 弯矩My 60 kN.m (工字形截面只承受腹板平面内的Mx、Vx), 请改为0或改用矩形截面";
    // Once at the opening, once by 计算.
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_NE(Shown()[0].find(refusal), std::string::npos) << Shown()[0];
    EXPECT_EQ(Shown()[1], refusal);
    EXPECT_TRUE(results.contains(QStringLiteral("工字形截面"))) << results.toStdString();
    EXPECT_EQ(column.My, 0.0f);
}

// An I column saved with forces across its web (every earlier file of an I
// section holds the item's My 50 and Vy 100, which the dialog never let be
// cleared) is read by 读数据 as the item's opening reads it: it comes in, the
// fault is named, and the fields stay open to clear; then 计算 designs it. A
// file the dialog can mend is not shut out whole.
TEST_F(SectionDialogs, AnIColumnFileWithForcesAcrossTheWebIsReadToClearThem) {
    CZhuData file;
    file.Kind = 2, file.B = 200, file.H = 800, file.Bf = file.Bf1 = 500, file.Hf = file.Hf1 = 120;
    file.My = 50, file.Vy = 100;
    ASSERT_EQ(file.SaveData((dir / "old.ZHU").c_str()), 1);
    fileDialogs->Answer(dir / "old.ZHU");
    QString results;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        Click(dlg, 3086);
        EXPECT_EQ(column.Kind, 2);
        EXPECT_EQ(column.My, 50.0f);
        EXPECT_TRUE(ById(dlg, 1124)->isEnabled());
        EXPECT_TRUE(ById(dlg, 1137)->isEnabled());
        SetField(dlg, 1124, "0");
        SetField(dlg, 1137, "0");
        Click(dlg, 1359);
        results = ById<QTextEdit>(dlg, 1115)->toPlainText();
        Click(dlg, 1);
    });
    EXPECT_TRUE(results.contains(QStringLiteral("工字形截面"))) << results.toStdString();
    EXPECT_GT(column.ResAsx, 0.0f);
}

// The I section lies between the rectangle and the circle on the scroll bar:
// passing it on the way sets nothing aside for good. The forces across the
// web and the rectangle's steel mode come back once the kind leaves it.
TEST_F(SectionDialogs, ColumnKindPassingTheISectionKeepsTheForcesAcrossItsWeb) {
    column.Kind = 1, column.My = 240, column.Vy = 50, column.Mode = 2;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        auto* bar = ById<QScrollBar>(dlg, 1338);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(column.Kind, 2);
        EXPECT_EQ(column.My, 0.0f);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(column.Kind, 3);
        // A circle is bent by the resultant of Mx and My: My must be there.
        EXPECT_FLOAT_EQ(column.My, 240.0f);
        EXPECT_FLOAT_EQ(column.Vy, 50.0f);
        EXPECT_TRUE(ById(dlg, 1124)->isEnabled());
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(column.Kind, 1);
        EXPECT_FLOAT_EQ(column.My, 240.0f);
        EXPECT_EQ(column.Mode, 2);
        Click(dlg, 1);
    });
    // What was set aside belongs to the data it came from: an I section read
    // in its place has no forces across its web to give back.
    CZhuData file;
    file.Kind = 2, file.B = 400, file.H = 800, file.Bf = file.Bf1 = 800, file.Hf = file.Hf1 = 100;
    file.My = file.Vy = 0, file.Mode = 1;
    ASSERT_EQ(file.SaveData((dir / "I.ZHU").c_str()), 1);
    fileDialogs->Answer(dir / "I.ZHU");
    column.Kind = 1, column.My = 240, column.Vy = 50, column.Mode = 2;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        auto* bar = ById<QScrollBar>(dlg, 1338);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        Click(dlg, 3086);
        EXPECT_EQ(column.Kind, 2);
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(column.Kind, 3);
        EXPECT_EQ(column.My, 0.0f);
        EXPECT_EQ(column.Vy, 0.0f);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        EXPECT_EQ(column.Kind, 1);
        EXPECT_EQ(column.Mode, 1);
        Click(dlg, 1);
    });
}

TEST_F(SectionDialogs, ColumnPDeltaEnablesTheEndMomentsAndCalculateNeedsGoodData) {
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        for (int id : {1264, 1265, 1125, 1126}) EXPECT_FALSE(ById(dlg, id)->isEnabled()) << id;
        ById<QCheckBox>(dlg, 1353)->click();
        for (int id : {1264, 1265, 1125, 1126}) EXPECT_TRUE(ById(dlg, id)->isEnabled()) << id;
        Choose(dlg, 1248, "HRB335");
        SetField(dlg, 1272, "abc");
        Click(dlg, 1359);
        EXPECT_TRUE(dlg.isVisible());
        SetField(dlg, 1272, "4.5");
        Click(dlg, 1359);
        EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().contains(QStringLiteral("考虑p-δ效应X向弯矩")));
        Click(dlg, 1);
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(column.SecondOrder, 1);
    EXPECT_EQ(column.StirrupGrade, 2);
    EXPECT_FLOAT_EQ(column.L0, 4.5f);
    // 计算 refuses the bad field once, and nothing more.
    EXPECT_EQ(Shown(), std::vector<std::string>(1, "柱计算长度 \"abc\" 不是一个数"));
    // Symmetric steel: both x faces carry the same area in the sketch.
    EXPECT_EQ(column.ResAsx1, column.ResAsx);
}

// A stirrup spacing is typed into the column's editable list: one that is not
// above 0 would give stirrup areas of 0 (or below) for any shear.
TEST_F(SectionDialogs, ColumnSpacingMustBeAboveZero) {
    column.Vx = 900;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        for (const char* typed : {"0", "-100"}) {
            ById<QComboBox>(dlg, 1361)->setEditText(typed);
            Click(dlg, 1359);
            EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().isEmpty()) << typed;
        }
        ById<QComboBox>(dlg, 1361)->setEditText("150");
        Click(dlg, 1359);
        EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().contains(QStringLiteral("X向箍筋:")));
        Click(dlg, 1);
    });
    EXPECT_EQ(Shown(), (std::vector<std::string>{"箍筋间距 0 mm 必须大于 0 mm", "箍筋间距 -100 mm 必须大于 0 mm"}));
    EXPECT_EQ(column.StirrupSpacing, 150);
    EXPECT_GT(column.ResAvx, 0.0f);
}

// ---- values no beam section can have, and an over-reinforced one ---------------

// Each is refused with a message naming the field and the value; the dialog
// stays open and the item's file, drawing and report keep their bytes.
TEST_F(SectionDialogs, BeamValuesNoBeamCanHaveAreRefusedAndTheItemsFilesStayAsTheyWere) {
    beam.SetFileName("&KV_0001");
    Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
        Click(dlg, 1359);
        kv::test::ExpectRefusals(dlg, 1359,
                                 {{1077, "0", "b 0 mm 必须大于 0 mm"},
                                  {924, "0", "h 0 mm 必须大于 0 mm"},
                                  {1223, "500", "配筋计算as(mm) = 500 应小于h的一半 250, 不能计算 !"},
                                  {1193, "0", "梁跨度 0 m 不能小于 0.01 m"}},
                                 beam, dir, *messages);
    });
}

// Beam sections no one can build: refused once by both fields and values, the
// item's files as the last run left them. h 700 with as 699 once wrote
// Av = 123,350 mm² into the item's report.
TEST_F(SectionDialogs, BeamSectionsThatCannotBeBuiltAreRefusedAndTheItemsFilesStay) {
    beam.SetFileName("&KV_0001");
    Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
        SetField(dlg, 924, "700");
        Click(dlg, 1359);
        kv::test::ExpectRefusals(dlg, 1359,
                                 {{1223, "699", "配筋计算as(mm) = 699 应小于h的一半 350, 不能计算 !"},
                                  {1223, "350", "配筋计算as(mm) = 350 应小于h的一半 350, 不能计算 !"}},
                                 beam, dir, *messages);
    });
}

// Sections of every kind read from a data file are designed as what they are:
// a circle by its rule with α, an I section in its web's plane naming where its
// compression zone lies, the column in tension too. An I section whose flange
// is narrower than its web is no I section: 读数据 refuses it by field and value.
TEST_F(SectionDialogs, SectionsReadFromFilesAreDesignedAsWhatTheyAre) {
    struct Case {
        int kind, D, Bf1;
        float N;
        const char* line;  // a line of the kind's rule in the results
    } cases[] = {{3, 600, 800, 1000, "按偏心受压计算:  α = "},
                 {2, 0, 800, 1000, "工字形截面"},
                 {1, 0, 800, -500, "X向单侧纵筋"},
                 {2, 0, 300, 1000, nullptr}};
    column.SetFileName("&KV_0001");
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) { Click(dlg, 1359); });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        CZhuData file;
        file.Kind = c.kind, file.D = c.D, file.N = c.N, file.Hf = file.Hf1 = 100, file.Bf1 = c.Bf1;
        file.B = 400, file.H = 800;
        if (c.kind == 2) file.My = file.Vy = 0;  // an I section bends in its web's plane
        ASSERT_EQ(file.SaveData((dir / "A.ZHU").c_str()), 1);
        const std::size_t seen = Shown().size();
        fileDialogs->Answer(dir / "A.ZHU");
        QString results;
        Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
            Click(dlg, 3086);
            Click(dlg, 1359);
            results = ById<QTextEdit>(dlg, 1115)->toPlainText();
            EXPECT_TRUE(dlg.isVisible());
        });
        if (!c.line) {
            ASSERT_EQ(Shown().size(), seen + 1);
            EXPECT_NE(Shown().back().find("bf'"), std::string::npos) << Shown().back();
            EXPECT_NE(column.Bf1, 300);
            continue;
        }
        EXPECT_EQ(Shown().size(), seen);
        EXPECT_EQ(column.Kind, c.kind);
        EXPECT_TRUE(results.contains(QString::fromUtf8(c.line))) << results.toStdString();
        EXPECT_FALSE(results.contains(QStringLiteral("不能计算"))) << results.toStdString();
        EXPECT_GT(column.ResAsx, 0.0f);
    }
}

// A column read in, or opened, shows the fields of its kind with their
// values: a circle its D, an I section its flanges; a rectangle neither.
TEST_F(SectionDialogs, AColumnReadInShowsTheFieldsOfItsKind) {
    const struct {
        int kind;
        bool d, flanges;
    } cases[] = {{3, true, false}, {2, false, true}, {1, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        CZhuData file;
        file.Kind = c.kind, file.D = 650, file.Bf = 700, file.Hf = file.Hf1 = 100;
        if (c.kind == 2) file.My = file.Vy = 0;
        ASSERT_EQ(file.SaveData((dir / "A.ZHU").c_str()), 1);
        fileDialogs->Answer(dir / "A.ZHU");
        const auto expectFields = [&](const CDlgZhu& dlg) {
            EXPECT_EQ(ById(dlg, 1118)->isVisible(), c.d);
            for (int id : {1365, 1366, 1369, 1370}) EXPECT_EQ(ById(dlg, id)->isVisible(), c.flanges) << id;
            EXPECT_TRUE(ById(dlg, 1077)->isVisible());
            EXPECT_EQ(Field(dlg, 1118), "650");
            EXPECT_EQ(Field(dlg, 1365), "700");
        };
        column = CZhuData();
        Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
            Click(dlg, 3086);
            expectFields(dlg);
        });
        EXPECT_EQ(column.Kind, c.kind);
        Run<CDlgZhu>(column, [&](CDlgZhu& dlg) { expectFields(dlg); });
    }
}

// On a screen (KV_SCREENSHOT_DIR set, a real display such as Xvfb): a circular
// column read in shows its D and is designed with α (column-circle.png); an I
// column read in shows its flanges, and a top flange typed narrower than its web
// brings the program's own box in front of the dialog, once, naming the field,
// and the folder keeps its bytes (column-flange.png).
TEST_F(SectionDialogs, OnScreenCircularAndIColumnsAreDesignedOrRefusedInFront) {
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (!folder || QGuiApplication::platformName() == "offscreen") GTEST_SKIP() << "needs a display and KV_SCREENSHOT_DIR";
    const std::string exePath = G_strExePath;
    G_strExePath = std::string(KV_TEST_FIXTURES) + "/../../resources/";  // the program's pictures
    auto scripted = kv::platform::InstallMessageService(kv::platform::MakeQtMessageService());
    std::vector<std::pair<QString, bool>> boxes;
    auto* timer = new QTimer;
    timer->setInterval(300);
    QObject::connect(timer, &QTimer::timeout, [&, timer] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        boxes.emplace_back(box->text(), kv::test::ActiveOnceSettled(box));
        QApplication::primaryScreen()->grabWindow(0).save(QString::fromUtf8(folder) + "/column-flange.png");
        box->accept();
        timer->deleteLater();
    });
    CZhuData round;
    round.Kind = 3, round.D = 600, round.Cover = 50, round.Mx = 180, round.My = 240, round.N = 500;
    ASSERT_EQ(round.SaveData((dir / "round.ZHU").c_str()), 1);
    fileDialogs->Answer(dir / "round.ZHU");
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        Click(dlg, 3086);
        EXPECT_TRUE(ById(dlg, 1118)->isVisible());
        Click(dlg, 1359);
        EXPECT_TRUE(ById<QTextEdit>(dlg, 1115)->toPlainText().contains(QStringLiteral("α = ")));
        QApplication::processEvents();
        dlg.grab().save(QString::fromUtf8(folder) + "/column-circle.png");
    });
    CZhuData flanged;
    flanged.Kind = 2, flanged.B = 200, flanged.H = 800, flanged.Hf = flanged.Hf1 = 120, flanged.My = 0,
    flanged.Vy = 0;
    ASSERT_EQ(flanged.SaveData((dir / "flanged.ZHU").c_str()), 1);
    fileDialogs->Answer(dir / "flanged.ZHU");
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        Click(dlg, 3086);
        EXPECT_TRUE(ById(dlg, 1366)->isVisible());
        SetField(dlg, 1366, "150");
        const auto before = kv::test::FolderDigests(dir.path());
        timer->start();
        Click(dlg, 1359);
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(kv::test::FolderDigests(dir.path()) == before);
    });
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_TRUE(boxes[0].first.contains(QStringLiteral("bf'"))) << boxes[0].first.toStdString();
    EXPECT_TRUE(boxes[0].second);
    kv::platform::InstallMessageService(std::move(scripted));
    G_strExePath = exePath;
}

// A moment the section cannot take: "超筋" in the results and the report, no
// negative area.
TEST_F(SectionDialogs, AnOverReinforcedBeamSaysSoWithoutANegativeArea) {
    beam.SetFileName("&KV_0001");
    QString results;
    Run<CDlgLiang>(beam, [&](CDlgLiang& dlg) {
        SetField(dlg, 1276, "5000");
        Click(dlg, 1359);
        results = ById<QTextEdit>(dlg, 1115)->toPlainText();
    });
    EXPECT_TRUE(results.contains("As   =    超筋")) << results.toStdString();
    EXPECT_FALSE(results.contains("-1")) << results.toStdString();
    const std::string report = dir.Read(beam.GetRtfFileName(0));
    EXPECT_EQ(report.find("-1(mm"), std::string::npos);
}

// A moment no column carries: refused by its field and value before anything
// runs; the results of the last run, which the data still holds, stay, and no
// report is made.
TEST_F(SectionDialogs, ColumnCalculateRefusesAnAbsurdMoment) {
    QString before, after;
    Run<CDlgZhu>(column, [&](CDlgZhu& dlg) {
        Click(dlg, 1359);
        before = ById<QTextEdit>(dlg, 1115)->toPlainText();
        std::remove((dir / "NONAME_ZHU.RTF").c_str());
        SetField(dlg, 1263, "1e33");
        Click(dlg, 1359);
        after = ById<QTextEdit>(dlg, 1115)->toPlainText();
        SetField(dlg, 1263, "50");
        Click(dlg, 1);
    });
    EXPECT_TRUE(before.contains(QStringLiteral("Asx  =")));
    EXPECT_EQ(after, before);
    EXPECT_FALSE(dir.Exists("NONAME_ZHU.RTF"));
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "弯矩Mx 1e33 kN.m 不能超过 100000000 kN.m");
    EXPECT_FLOAT_EQ(column.Mx, 50.0f);
}

}  // namespace
