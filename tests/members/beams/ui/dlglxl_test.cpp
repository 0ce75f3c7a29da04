// The continuous-beam dialog driven by its control ids: the span and load
// navigators and counts, the load type's fields, labels and picture, the
// redistribution's check box, the load geometry check, the grade combos, and
// 返回 and Cancel with the unsaved-changes question.
#include "members/beams/ui/dlglxl.h"

#include "drawing/ui/dtview.h"

#include "base/globals.h"
#include "codes/guifan.h"
#include "members/beams/lxl_data.h"
#include "support/edited_text.h"
#include "support/edition_guard.h"
#include "support/dialog_steps.h"
#include "support/item_files.h"
#include "views/dialogs/checkdatasaved.h"

#include <utility>

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>
#include <gtest/gtest.h>

#include <filesystem>

namespace {

using kv::test::ById;
using kv::test::Click;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

class LxlDialog : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        data = CLxlData();
        G_strWorkPath = dir.path();
    }
    void TearDown() override {
        SetProjectModeQuery(nullptr);
        G_strWorkPath.clear();
        DialogTest::TearDown();
    }

    int Run(const std::function<void(CDlgLxl&)>& steps) {
        CDlgLxl dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static void Leave(const CDlgLxl& dlg, int id) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ById(dlg, id), &out);
    }
    static void Choose(const CDlgLxl& dlg, int id, int index) {
        auto* combo = ById<QComboBox>(dlg, id);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    static bool IsShown(const CDlgLxl& dlg, int id) { return !ById(dlg, id)->isHidden(); }
    static bool Enabled(const CDlgLxl& dlg, int id) { return ById(dlg, id)->isEnabled(); }
    static QString LabelText(const CDlgLxl& dlg, int id) { return ById<QLabel>(dlg, id)->text(); }

    // Three spans of 6, 5 and 4 m; span 2 carries two loads.
    void ThreeSpans() {
        data.SpanNum = 3;
        const float lengths[3] = {6.0f, 5.0f, 4.0f};
        for (int i = 0; i < 3; ++i) data.Spans[i].Length = lengths[i];
        data.Spans[1].LoadNum = 2;
        data.Spans[1].Loads[0] = {1, 1, 3, 10.0f, 0, 0, 0};
        data.Spans[1].Loads[1] = {2, 2, 1, 40.0f, 0, 2.0f, 0};
    }

    kv::test::EditionGuard edition{2010};
    CLxlData data;
};

// The beam's preview is drawn before the dialog is laid out: once shown, the
// beam fills the preview across, not the few pixels of a widget not yet sized.
TEST_F(LxlDialog, ThePreviewShowsTheBeamWholeOnOpening) {
    ThreeSpans();
    Run([&](CDlgLxl& dlg) {
        QApplication::processEvents();
        auto* preview = ById(dlg, 914)->findChild<CDxfWnd*>();
        ASSERT_NE(preview, nullptr);
        ASSERT_NE(preview->Drawing(), nullptr);
        CFRect r;
        preview->Drawing()->GetFRect(r);
        double left, top, right, bottom;
        preview->Coor().FPtoDP(r.left, r.top, left, top);
        preview->Coor().FPtoDP(r.right, r.bottom, right, bottom);
        EXPECT_GE(left, 0);
        EXPECT_LE(right, preview->width());
        EXPECT_GE(std::min(top, bottom), 0);
        EXPECT_LE(std::max(top, bottom), preview->height());
        EXPECT_TRUE(right - left > 0.8 * preview->width() || std::abs(bottom - top) > 0.8 * preview->height())
            << "the beam takes " << right - left << " of " << preview->width() << " pixels";
    });
}

TEST_F(LxlDialog, ACountBelowTheCurrentSpanShowsSpanOneOnLeaving) {
    ThreeSpans();
    data.SpanNum = 5;
    data.CurSpan = 5;
    data.Spans[4].Length = 9.0f;
    Run([&](CDlgLxl& dlg) {
        EXPECT_EQ(Field(dlg, 1358), "5");
        EXPECT_EQ(Field(dlg, 1030), "9");
        SetField(dlg, 1021, "3");
        Leave(dlg, 1021);
        EXPECT_EQ(Field(dlg, 1358), "1");
        EXPECT_EQ(Field(dlg, 1030), "6");
    });
    EXPECT_EQ(data.SpanNum, 3);
    EXPECT_EQ(data.CurSpan, 1);
}

TEST_F(LxlDialog, NavigatorsStepWithinTheCountsAndCarryTheEditsAlong) {
    ThreeSpans();
    Run([&](CDlgLxl& dlg) {
        auto* spans = ById<QScrollBar>(dlg, 1200);
        spans->triggerAction(QAbstractSlider::SliderSingleStepSub);  // already the first
        EXPECT_EQ(Field(dlg, 1358), "1");
        SetField(dlg, 1030, "6.5");
        spans->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(Field(dlg, 1358), "2");
        EXPECT_EQ(Field(dlg, 1052), "2");
        EXPECT_EQ(Field(dlg, 1099), "10");
        ById<QScrollBar>(dlg, 1197)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        EXPECT_EQ(Field(dlg, 1057), "2");
        EXPECT_EQ(Field(dlg, 1099), "40");
        ById<QScrollBar>(dlg, 1197)->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the last load
        EXPECT_EQ(Field(dlg, 1057), "2");
        spans->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        spans->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // the last span
        EXPECT_EQ(Field(dlg, 1358), "3");
    });
    EXPECT_FLOAT_EQ(data.Spans[0].Length, 6.5f);
    EXPECT_EQ(data.CurSpan, 3);
    EXPECT_EQ(data.Spans[1].CurLoad, 2);
}

// An arrow pressed with every field good steps; over a slip typed the step is
// refused in one box, though that box takes the button's release: the bar does
// not go on stepping, a box each time, with no way out.
TEST_F(LxlDialog, AnArrowPressedOverASlipIsRefusedInOneBoxThoughItsReleaseNeverComes) {
    const struct {
        const char* what;
        int bar, field;
        const char* slip;
        int place;            // the field showing the span or load number
        const char *before, *after;  // its text before and after a good step
    } cases[] = {
        {"span arrow, span length", 1200, 1030, "6x", 1358, "2", "3"},
        {"span arrow, load value", 1200, 1099, "1e30", 1358, "2", "3"},
        {"load arrow, load value", 1197, 1099, "10abc", 1057, "1", "2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data = CLxlData();
        ThreeSpans();
        data.CurSpan = 2;
        Run([&](CDlgLxl& dlg) {
            auto* bar = ById<QScrollBar>(dlg, c.bar);
            QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 2, bar->height() - 3));
            EXPECT_EQ(Field(dlg, c.place), c.after);
        });
        data.CurSpan = 2;
        data.Spans[1].CurLoad = 1;
        const std::size_t seen = Shown().size();
        Run([&](CDlgLxl& dlg) {
            SetField(dlg, c.field, c.slip);
            kv::test::HoldLowerArrow(*ById<QScrollBar>(dlg, c.bar));
            EXPECT_EQ(Field(dlg, c.place), c.before);
            EXPECT_EQ(Field(dlg, c.field), c.slip);
        });
        ASSERT_EQ(Shown().size(), seen + 1);
        EXPECT_NE(Shown().back().find(c.slip), std::string::npos) << Shown().back();
    }
}

TEST_F(LxlDialog, NoLoadsDisablesTheLoadFieldsAndCalculateStillRuns) {
    ThreeSpans();
    const int ids[] = {1099, 1102, 1104, 1107, 1075, 1197};
    int result = Run([&](CDlgLxl& dlg) {
        for (int id : ids) EXPECT_FALSE(Enabled(dlg, id)) << id;
        SetField(dlg, 1052, "1");
        Leave(dlg, 1052);
        for (int id : ids) EXPECT_TRUE(Enabled(dlg, id)) << id;
        SetField(dlg, 1052, "0");
        Leave(dlg, 1052);
        for (int id : ids) EXPECT_FALSE(Enabled(dlg, id)) << id;
        Click(dlg, 1359);
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_TRUE(Shown().empty()) << Shown()[0];
}

TEST_F(LxlDialog, EachLoadTypeShowsItsFieldsLabelsAndPicture) {
    const struct {
        const char* labels[4];
    } types[6] = {
        {{"P(kN)", "", "a(m)", ""}},   {{"M(kN.m)", "", "a(m)", ""}},    {{"q(kN/m)", "", "", ""}},
        {{"q(kN/m)", "", "", ""}},     {{"q(kN/m)", "", "a(m)", ""}},    {{"q1(kN/m)", "q2(kN/m)", "a(m)", "c(m)"}},
    };
    const int edits[4] = {1099, 1102, 1104, 1107}, labels[4] = {1080, 1086, 1092, 1095};
    data.Spans[0].LoadNum = 1;
    Run([&](CDlgLxl& dlg) {
        QImage before;
        for (int t = 0; t < 6; ++t) {
            SCOPED_TRACE(t + 1);
            Choose(dlg, 1075, t);
            for (int i = 0; i < 4; ++i) {
                EXPECT_EQ(LabelText(dlg, labels[i]), QString::fromUtf8(types[t].labels[i]));
                EXPECT_EQ(IsShown(dlg, edits[i]), *types[t].labels[i] != '\0') << edits[i];
            }
            auto* picture = ById<QToolButton>(dlg, 1069);
            EXPECT_EQ(picture->property("picture").toString(), QStringLiteral("IDB_BITMAP_HZLXTU%1").arg(t + 1));
            const QImage now = picture->icon().pixmap(picture->iconSize()).toImage();
            EXPECT_NE(now, before) << "each type its own picture";
            before = now;
            EXPECT_EQ(data.Spans[0].Loads[0].Type, t + 1);
        }
    });
}

TEST_F(LxlDialog, ChangingTheLoadTypeStartsFromTheSameFourValues) {
    data.Spans[0].LoadNum = 1;
    data.Spans[0].Loads[0] = {1, 2, 1, 55.0f, 7.0f, 2.5f, 3.0f};
    Run([&](CDlgLxl& dlg) {
        EXPECT_EQ(Field(dlg, 1099), "55");
        Choose(dlg, 1075, 5);
        EXPECT_EQ(Field(dlg, 1099), "20");
        EXPECT_EQ(Field(dlg, 1102), "30");
        EXPECT_EQ(Field(dlg, 1104), "0.5");
        EXPECT_EQ(Field(dlg, 1107), "1");
    });
    const LXL_LOAD& l = data.Spans[0].Loads[0];
    EXPECT_EQ(l.Type, 6);
    EXPECT_FLOAT_EQ(l.Q1, 20.0f);
    EXPECT_FLOAT_EQ(l.Q2, 30.0f);
    EXPECT_FLOAT_EQ(l.A, 0.5f);
    EXPECT_FLOAT_EQ(l.C, 1.0f);
    EXPECT_EQ(l.Kind, 2) << "the case kind stays";
}

// Looking into the type list and taking the type it already has is no change of type.
TEST_F(LxlDialog, ChoosingTheSameLoadTypeAgainKeepsTheValues) {
    data.Spans[0].LoadNum = 1;
    data.Spans[0].Loads[0] = {1, 1, 6, 55.0f, 7.0f, 2.5f, 3.0f};
    Run([&](CDlgLxl& dlg) {
        Choose(dlg, 1075, 5);
        EXPECT_EQ(Field(dlg, 1099), "55");
        EXPECT_EQ(Field(dlg, 1107), "3");
    });
    EXPECT_FLOAT_EQ(data.Spans[0].Loads[0].Q1, 55.0f);
    EXPECT_FLOAT_EQ(data.Spans[0].Loads[0].C, 3.0f);
}

TEST_F(LxlDialog, TheLeastXiCheckShowsOnlyWithARedistribution) {
    data.Redistribution = 0;
    Run([&](CDlgLxl& dlg) {
        EXPECT_FALSE(IsShown(dlg, 1353));
        for (const char* p : {"15", "0.01", "100"}) {
            SetField(dlg, 1202, p);
            EXPECT_TRUE(IsShown(dlg, 1353)) << p;
        }
        SetField(dlg, 1202, "0");
        EXPECT_FALSE(IsShown(dlg, 1353));
        // The hidden controls stay hidden.
        for (int id : {1111, 1117, 1284, 1372, 1060, 1065, 1255, 3232}) EXPECT_FALSE(IsShown(dlg, id)) << id;
    });
}

TEST_F(LxlDialog, ALoadOffItsSpanIsToldAndShown) {
    // The item opens naming the load by its place, fields and values; 计算
    // tells it in its own words.
    const struct {
        int type;
        float a, c;
        const char* message;
        const char* opened;
    } cases[] = {
        {1, 5.5f, 0, "第2跨跨长与该跨2号荷载的几何数据有矛盾!  a > 跨长 ,请仔细检查数据!",
         "第2跨2号荷载的 a 5.5 m 不能超过 第2跨跨长 5 m"},
        {2, 5.01f, 0, "第2跨跨长与该跨2号荷载的几何数据有矛盾!  a > 跨长 ,请仔细检查数据!",
         "第2跨2号荷载的 a 5.01 m 不能超过 第2跨跨长 5 m"},
        {5, 0, 0, "第2跨 2号荷载的几何数据与荷载类型不符合 !  a = 0 ,请仔细检查数据!",
         "第2跨2号荷载的 a 0 m 必须大于 0 m"},
        {5, 2.5f, 0, "第2跨跨长与该跨2号荷载的几何数据有矛盾 !  a >= 跨长/2 ,请仔细检查数据!",
         "第2跨2号荷载的 a = 2.5 应小于第2跨跨长的一半 2.5, 不能计算 !"},
        {6, 3.0f, 2.5f, "第2跨跨长与该跨2号荷载的几何数据有矛盾!  a+c > 跨长 ,请仔细检查数据!",
         "第2跨2号荷载的 c 2.5 m 不能超过 第2跨跨长 - a 2 m"},
        // On the span: a = L for a force, types 3 and 4 unchecked, a + c = L.
        {1, 5.0f, 0, nullptr, nullptr}, {3, 9.0f, 0, nullptr, nullptr}, {4, 0, 9.0f, nullptr, nullptr},
        {6, 3.0f, 2.0f, nullptr, nullptr}, {6, 3.4f, 1.6f, nullptr, nullptr}, {6, 0.72f, 4.28f, nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message ? c.message : "fits");
        data = CLxlData();
        ThreeSpans();
        data.Spans[1].Loads[1] = {2, 1, c.type, 10.0f, 10.0f, c.a, c.c};
        const std::size_t before = messages->shown().size();
        int result = -1;
        Run([&](CDlgLxl& dlg) {
            result = dlg.CheckLoadGeometry();
            if (!c.message) return;
            EXPECT_EQ(Field(dlg, 1358), "2");
            EXPECT_EQ(Field(dlg, 1057), "2");
            EXPECT_EQ(ById<QComboBox>(dlg, 1075)->currentIndex(), c.type - 1);
            // 计算 stops on it too.
            Click(dlg, 1359);
            EXPECT_TRUE(dlg.isVisible());
        });
        EXPECT_EQ(result, c.message ? 0 : 1);
        if (!c.message) {
            EXPECT_EQ(messages->shown().size(), before);
            continue;
        }
        ASSERT_EQ(messages->shown().size(), before + 3);
        EXPECT_EQ(messages->shown()[before].text, c.opened);
        EXPECT_EQ(messages->shown()[before + 1].text, c.message);
        EXPECT_EQ(messages->shown()[before + 1].caption, "KV");  // the program's title, as every box has
        EXPECT_EQ(messages->shown()[before + 2].text, c.message);
        EXPECT_EQ(data.CurSpan, 2);
        EXPECT_EQ(data.Spans[1].CurLoad, 2);
    }
}

// 计算 takes a part load that reaches its span's end as typed, though a + c
// in binary fractions comes out a hair longer than the span.
TEST_F(LxlDialog, APartLoadToItsSpansEndIsTaken) {
    for (const auto& [a, c] : {std::pair{0.1f, 1.2f}, std::pair{1.1f, 0.2f}}) {
        SCOPED_TRACE(a);
        data = CLxlData();
        ThreeSpans();
        data.Spans[1].Length = 1.3f;
        data.Spans[1].Loads[1] = {2, 1, 6, 10.0f, 10.0f, a, c};
        const std::size_t before = messages->shown().size();
        int result = -1;
        Run([&](CDlgLxl& dlg) { result = dlg.CheckLoadGeometry(); });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(messages->shown().size(), before);
    }
}

TEST_F(LxlDialog, GradeCombosStoreTheGradeCodesOfTheirEntries) {
    auto pick = [](const CDlgLxl& dlg, int id, const char* sign) {
        auto* combo = ById<QComboBox>(dlg, id);
        const int index = combo->findText(QString::fromUtf8(sign), Qt::MatchStartsWith);
        ASSERT_GE(index, 0) << sign;
        Choose(dlg, id, index);
    };
    Run([&](CDlgLxl& dlg) {
        pick(dlg, 1176, "C40");
        pick(dlg, 1182, "HRB500");
        pick(dlg, 1248, "HPB300");
    });
    EXPECT_EQ(data.ConGrade, 40);
    EXPECT_EQ(data.BarGrade, GradeFromSign(2010, "HRB500", 1));
    EXPECT_EQ(data.StirrupGrade, GradeFromSign(2010, "HPB300", 1));
    EXPECT_NE(data.BarGrade, data.StirrupGrade);
}

TEST_F(LxlDialog, ReturnAsksOnlyAfterAnEdit) {
    SetProjectModeQuery([] { return true; });
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    int result = Run([&](CDlgLxl& dlg) {
        Click(dlg, 1);
        EXPECT_FALSE(dlg.isVisible());
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_TRUE(Shown().empty());

    messages->Answer(kv::IDCANCEL);
    Run([&](CDlgLxl& dlg) {
        SetField(dlg, 1030, "7");
        Click(dlg, 1);
        EXPECT_TRUE(dlg.isVisible()) << "Cancel keeps the dialog";
    });
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_NE(Shown()[0].find("未保存"), std::string::npos);
}

// Cancel, the question, then Cancel to stay: what is typed afterwards still
// reaches the data object and the saved file.
TEST_F(LxlDialog, StayingAfterCancelKeepsCopyingTheControls) {
    SetProjectModeQuery([] { return true; });
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
    messages->Answer(kv::IDCANCEL);
    Run([&](CDlgLxl& dlg) {
        SetField(dlg, 1030, "7");
        Leave(dlg, 1030);
        dlg.reject();
        ASSERT_TRUE(dlg.isVisible());
        SetField(dlg, 1030, "8");
        Leave(dlg, 1030);
    });
    EXPECT_FLOAT_EQ(data.Spans[0].Length, 8.0f);
}

TEST_F(LxlDialog, ReadingAForeignFileChangesNothing) {
    const std::string foreign = dir / "slab.LXL";
    {
        std::FILE* f = std::fopen(foreign.c_str(), "w");
        std::fputs("KV_BAN_V30\n1,2,3\n", f);
        std::fclose(f);
    }
    ThreeSpans();
    fileDialogs->Answer(foreign);
    QString caption;
    Run([&](CDlgLxl& dlg) {
        Click(dlg, 3086);
        EXPECT_EQ(Field(dlg, 1021), "3");
        caption = dlg.windowTitle();
    });
    EXPECT_EQ(caption, "连续梁计算");
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "文件类型不匹配 !");
    EXPECT_EQ(data.SpanNum, 3);
}

// A folder stands where the file should go: nothing can be written there.
TEST_F(LxlDialog, SavingWhereNoFileCanBeWrittenIsToldAndKeepsTheCaption) {
    std::filesystem::create_directory(dir / "beam.LXL");
    fileDialogs->Answer(dir / "beam.LXL");
    QString caption;
    Run([&](CDlgLxl& dlg) {
        Click(dlg, 1377);
        caption = dlg.windowTitle();
    });
    EXPECT_EQ(caption, "连续梁计算");
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], "不能保存文件 : " + (dir / "beam.LXL") + "\n原因 : 同名的是文件夹 (Is a directory)");
}

// 计算 where the item's report and drawing cannot be written: the user learns
// that they were not, rather than seeing the dialog close as after a run that
// kept its results, and the item file keeps the run before beside them.
TEST_F(LxlDialog, CalculatingWhereTheItemsFilesCannotBeWrittenSaysSo) {
    data.SetFileName("&KV_0001");
    dir.Write("&KV_0001.dat", "the run before");
    for (const char* name : {"&KV_0001_LXL.RTF", "&KV_0001_LXL.DXF"}) std::filesystem::create_directory(dir / name);
    Run([&](CDlgLxl& dlg) { Click(dlg, 1359); });
    ASSERT_EQ(Shown().size(), 1u);
    for (const char* name : {"&KV_0001_LXL.RTF", "&KV_0001_LXL.DXF"})
        EXPECT_NE(Shown()[0].find("不能保存文件 : " + (dir / name)), std::string::npos) << Shown()[0];
    EXPECT_EQ(dir.Read("&KV_0001.dat"), "the run before");
}

// ---- values no beam can have -----------------------------------------------------

// Each is refused with a message naming the field and the value; the dialog
// stays open and the item's file, drawing and report keep their bytes (a span of
// 0 m once replaced valid results by empty ones).
TEST_F(LxlDialog, ValuesNoBeamCanHaveAreRefusedAndTheItemsFilesStayAsTheyWere) {
    ThreeSpans();
    data.SetFileName("&KV_0001");
    ASSERT_EQ(Run([&](CDlgLxl& dlg) { Click(dlg, 1359); }), QDialog::Accepted);
    const int result = Run([&](CDlgLxl& dlg) {
        kv::test::ExpectRefusals(dlg, 1359,
                                 {{1030, "0", "第1跨跨长 0 m 不能小于 0.01 m"},
                                  {1047, "0", "第1跨梁宽 0 mm 必须大于 0 mm"},
                                  {1035, "0", "第1跨梁高 0 mm 必须大于 0 mm"},
                                  {1223, "500", "配筋计算as(mm) = 500 应小于第1跨梁高的一半 250, 不能计算 !"},
                                  // The bars of both faces each in their own half.
                                  {1223, "250", "配筋计算as(mm) = 250 应小于第1跨梁高的一半 250, 不能计算 !"},
                                  {1030, "161", "第1跨跨长 161 m 不能超过 160 m"},
                                  // 155 + 5 + 4 m
                                  {1030, "155", "梁全长 164 m 不能超过 160 m"}},
                                 data, dir, *messages);
    });
    EXPECT_EQ(result, QDialog::Rejected);
}

// A live load below 0 (an upward one, or a sign slipped) is asked about once
// before the run: 否 leaves the dialog open and the item's files as they were,
// 是 runs it; a dead load below 0 and a moment of either sense are not asked.
TEST_F(LxlDialog, ANegativeLiveLoadIsAskedAboutOnceBeforeTheRun) {
    const std::string question =
        "下列活荷载为负值, 将按向上作用的活荷载计算:\n第2跨1号荷载的 q(kN/m) = -10\n第2跨3号荷载的 P(kN) = -40\n\n是否计算?";
    for (const int answer : {kv::IDNO, kv::IDYES}) {
        SCOPED_TRACE(answer);
        data = CLxlData();
        ThreeSpans();
        data.SetFileName("&KV_0001");
        ASSERT_EQ(Run([&](CDlgLxl& dlg) { Click(dlg, 1359); }), QDialog::Accepted);
        const auto before = kv::test::ItemFiles(data, dir);
        data.Spans[1].LoadNum = 4;
        data.Spans[1].Loads[0] = {1, 2, 3, -10.0f, 0, 0, 0};    // live q, upward
        data.Spans[1].Loads[2] = {3, 3, 1, -40.0f, 0, 2.0f, 0};  // live P, upward
        data.Spans[1].Loads[3] = {4, 1, 3, -5.0f, 0, 0, 0};     // dead q, upward: no question
        data.Spans[1].Loads[1] = {2, 2, 2, -40.0f, 0, 2.0f, 0};  // live M: its sign is its sense
        const std::size_t shown = Shown().size();
        messages->Answer(answer);
        const int result = Run([&](CDlgLxl& dlg) { Click(dlg, 1359); });
        ASSERT_EQ(Shown().size(), shown + 1);
        EXPECT_EQ(Shown().back(), question);
        if (answer == kv::IDNO) {
            EXPECT_EQ(result, QDialog::Rejected) << "the dialog stayed open until closed";
            EXPECT_TRUE(kv::test::ItemFiles(data, dir) == before);
        } else {
            EXPECT_EQ(result, QDialog::Accepted);
        }
    }
}

// A beam that 读数据 finds longer than 160 m is refused by its length before
// anything of it is taken: the message once, the dialog and the data as they
// were, the item's file, result sheet and report byte for byte as the last run
// left them. The longest beam there may be is read.
TEST_F(LxlDialog, ABeamReadInLongerThan160mIsRefusedByItsLengthAndNothingIsTaken) {
    const struct {
        int spans;
        float length;
        const char* refusal;
    } cases[] = {{30, 6.0f, "梁全长 180 m 不能超过 160 m"}, {5, 32.2f, "梁全长 161 m 不能超过 160 m"}, {5, 32.0f, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.spans) + " x " + std::to_string(c.length));
        data = CLxlData();
        ThreeSpans();
        data.SetFileName("&KV_0001");
        ASSERT_EQ(Run([&](CDlgLxl& dlg) { Click(dlg, 1359); }), QDialog::Accepted);
        CLxlData beam;
        beam.SpanNum = c.spans;
        for (int i = 0; i < c.spans; ++i) beam.Spans[i].Length = c.length;
        ASSERT_EQ(beam.SaveData((dir / "long.LXL").c_str()), 1);
        const CLxlData item = data;
        const auto before = kv::test::ItemFiles(item, dir);
        ASSERT_EQ(before.size(), 3u) << dir.List();
        const std::size_t shown = messages->shown().size();
        fileDialogs->Answer(dir / "long.LXL");
        QString spans, caption;
        Run([&](CDlgLxl& dlg) {
            Click(dlg, 3086);
            spans = Field(dlg, 1021);
            caption = dlg.windowTitle();
        });
        if (!*c.refusal) {
            EXPECT_EQ(messages->shown().size(), shown);
            EXPECT_EQ(spans, QString::number(c.spans));
            EXPECT_EQ(data.SpanNum, c.spans);
            continue;
        }
        ASSERT_EQ(messages->shown().size(), shown + 1);
        EXPECT_EQ(messages->shown().back().text, "数据文件有误 : " + (dir / "long.LXL") + "\n" + c.refusal);
        EXPECT_EQ(spans, "3");
        EXPECT_EQ(caption, "连续梁计算");
        EXPECT_EQ(data.SpanNum, 3);
        EXPECT_FLOAT_EQ(data.Spans[0].Length, 6.0f);
        EXPECT_TRUE(kv::test::ItemFiles(item, dir) == before);
    }
}

// 读数据 of a beam whose load lies off its span refuses it by the load's place,
// fields and values, once, and takes nothing of it.
TEST_F(LxlDialog, ABeamReadInWithALoadOffItsSpanIsRefusedByThePlaceAndNothingIsTaken) {
    ThreeSpans();
    CLxlData beam = data;
    beam.Spans[2].LoadNum = 1;
    beam.Spans[2].Loads[0] = {1, 1, 1, 30.0f, 0, 4.5f, 0};
    ASSERT_EQ(beam.SaveData((dir / "off.LXL").c_str()), 1);
    data.Spans[0].Length = 7.0f;
    const std::size_t shown = messages->shown().size();
    fileDialogs->Answer(dir / "off.LXL");
    QString length;
    Run([&](CDlgLxl& dlg) {
        Click(dlg, 3086);
        length = Field(dlg, 1030);
    });
    ASSERT_EQ(messages->shown().size(), shown + 1);
    EXPECT_EQ(messages->shown().back().text,
              "数据文件有误 : " + (dir / "off.LXL") + "\n第3跨1号荷载的 a 4.5 m 不能超过 第3跨跨长 4 m");
    EXPECT_EQ(length, "7");
    EXPECT_FLOAT_EQ(data.Spans[0].Length, 7.0f);
    EXPECT_EQ(data.Spans[2].LoadNum, 0);
}

// An item stored with a value out of its range opens with the field and the
// value named, once, and shows the value so that it can be corrected.
TEST_F(LxlDialog, AnItemStoredOutOfRangeOpensWithTheFieldAndValueNamed) {
    ThreeSpans();
    data.Spans[2].Length = 200.0f;
    Run([&](CDlgLxl& dlg) {
        ASSERT_EQ(Shown().size(), 1u);
        EXPECT_EQ(Shown()[0], "第3跨跨长 200 m 不能超过 160 m\n梁全长 211 m 不能超过 160 m");
        EXPECT_TRUE(dlg.isVisible());
        // The refused span is the one on show.
        EXPECT_EQ(Field(dlg, 1358), "3");
        EXPECT_EQ(Field(dlg, 1030), "200");
    });
}

// The dialog shows one load at a time: a refused load is named by its span and
// number and made the one on show, whether typed or read with the item.
TEST_F(LxlDialog, ARefusedLoadIsNamedByItsPlaceAndShown) {
    ThreeSpans();
    data.SetFileName("&KV_0001");
    ASSERT_EQ(Run([&](CDlgLxl& dlg) { Click(dlg, 1359); }), QDialog::Accepted);
    Run([&](CDlgLxl& dlg) {
        ById<QScrollBar>(dlg, 1200)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        ById<QScrollBar>(dlg, 1197)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        kv::test::ExpectRefusals(dlg, 1359, {{1099, "1e30", "第2跨2号荷载的 P 1e30 kN 不能超过 100000000 kN"}}, data,
                                 dir, *messages);
    });
    data.Spans[1].Loads[1].Q1 = 1e30f;
    data.CurSpan = 1;
    const std::size_t seen = Shown().size();
    Run([&](CDlgLxl& dlg) {
        ASSERT_EQ(Shown().size(), seen + 1);
        EXPECT_EQ(Shown().back(), "第2跨2号荷载的 P 1e+30 kN 不能超过 100000000 kN");
        EXPECT_EQ(Field(dlg, 1358), "2");
        EXPECT_EQ(Field(dlg, 1057), "2");
        // 计算 on the value as the field shows it names it alike, not in its thirty-one digits.
        Click(dlg, 1359);
        ASSERT_EQ(Shown().size(), seen + 2);
        EXPECT_EQ(Shown().back(), "第2跨2号荷载的 P 1e+30 kN 不能超过 100000000 kN");
        SetField(dlg, 1099, "40");
        Click(dlg, 1359);
    });
    EXPECT_EQ(Shown().size(), seen + 2);
    EXPECT_FLOAT_EQ(data.Spans[1].Loads[1].Q1, 40.0f);
}

// Faults at several places are named all in one box, by 读数据 (which takes
// nothing) and by the opening of a stored item (which shows the first place).
TEST_F(LxlDialog, FaultsAtSeveralPlacesAreNamedInOneBoxByReadingAndOpening) {
    const std::string faults =
        "第2跨1号荷载的 q 1e+30 kN/m 不能超过 100000000 kN/m\n第3跨跨长 200 m 不能超过 160 m\n梁全长 211 m 不能超过 160 m";
    ThreeSpans();
    CLxlData beam = data;
    beam.Spans[1].Loads[0].Q1 = 1e30f;
    beam.Spans[2].Length = 200.0f;
    ASSERT_EQ(beam.SaveData((dir / "faults.LXL").c_str()), 1);
    std::size_t shown = messages->shown().size();
    fileDialogs->Answer(dir / "faults.LXL");
    Run([&](CDlgLxl& dlg) { Click(dlg, 3086); });
    ASSERT_EQ(messages->shown().size(), shown + 1);
    EXPECT_EQ(messages->shown().back().text, "数据文件有误 : " + (dir / "faults.LXL") + "\n" + faults);
    EXPECT_FLOAT_EQ(data.Spans[2].Length, 4.0f);

    data = beam;
    data.CurSpan = 3;
    shown = messages->shown().size();
    Run([&](CDlgLxl& dlg) {
        EXPECT_EQ(Field(dlg, 1358), "2");
        EXPECT_EQ(Field(dlg, 1057), "1");
    });
    ASSERT_EQ(messages->shown().size(), shown + 1);
    EXPECT_EQ(messages->shown().back().text, faults);
}

// A file holding values that do not read beside values out of range names them
// all in one box, and 读数据 takes nothing of it; a span count the file refuses
// is named once, and the check judges the spans the file holds.
TEST_F(LxlDialog, ValuesThatDoNotReadAndValuesOutOfRangeAreNamedInOneBox) {
    ThreeSpans();
    CLxlData beam = data;
    beam.Spans[2].Length = 200.0f;
    ASSERT_EQ(beam.SaveData((dir / "mixed.LXL").c_str()), 1);
    const std::string text = dir.Read("mixed.LXL");
    const std::string path = dir / "mixed.LXL";
    const struct {
        const char* name;
        std::string bytes;
        std::string box;
    } cases[] = {
        {"letter", kv::test::WithField(text, 5, 2, "1O"),
         "数据文件有误 : " + path + "\n第6行 第2跨1号荷载的 q1 \"1O\" 不是一个数\n第3跨跨长 200 m 不能超过 160 m"
         "\n梁全长 211 m 不能超过 160 m"},
        {"spans", kv::test::WithField(text, 1, 0, "31"),
         "数据文件有误 : " + path + "\n第2行 总跨数 31 不能超过 30\n第3跨跨长 200 m 不能超过 160 m"
         "\n梁全长 211 m 不能超过 160 m"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dir.Write("mixed.LXL", c.bytes);
        const std::size_t shown = messages->shown().size();
        fileDialogs->Answer(path);
        Run([&](CDlgLxl& dlg) { Click(dlg, 3086); });
        ASSERT_EQ(messages->shown().size(), shown + 1);
        EXPECT_EQ(messages->shown().back().text, c.box);
        EXPECT_EQ(data.SpanNum, 3);
        EXPECT_FLOAT_EQ(data.Spans[2].Length, 4.0f);
    }
}

// An item stored with a load out of range opens on that load; 返回 and Esc then
// leave it as it was, with no question about saving what the user never typed.
TEST_F(LxlDialog, AnItemStoredWithALoadOutOfRangeIsLeftByReturnAndEscapeWithoutAQuestion) {
    SetProjectModeQuery([] { return true; });
    for (bool escape : {false, true}) {
        SCOPED_TRACE(escape ? "Esc" : "返回");
        data = CLxlData();
        ThreeSpans();
        data.Spans[1].Loads[1].Q1 = 1e30f;
        data.SetFileName("&KV_0001");
        ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
        const auto before = kv::test::ReadBytes(dir / "&KV_0001.dat");
        const std::size_t seen = Shown().size();
        bool closed = false;
        const int result = Run([&](CDlgLxl& dlg) {
            EXPECT_EQ(Field(dlg, 1358), "2");
            escape ? kv::test::PressKey(dlg, Qt::Key_Escape) : Click(dlg, 1);
            closed = !dlg.isVisible();
        });
        EXPECT_TRUE(closed);
        EXPECT_EQ(result, QDialog::Rejected);
        ASSERT_EQ(Shown().size(), seen + 1) << Shown().back();
        EXPECT_EQ(Shown().back(), "第2跨2号荷载的 P 1e+30 kN 不能超过 100000000 kN");
        EXPECT_EQ(kv::test::ReadBytes(dir / "&KV_0001.dat"), before);
    }
}

}  // namespace
