// The grid-beam dialog driven by its control ids: the defaults and their
// preview, edge beams redrawn at once, the checks of the sizes and of the span
// lists, grades stored as codes, the notes of each code edition, 返回 with the
// unsaved-changes question, and 读数据 and 存数据.
#include "members/beams/ui/dlgjzl.h"

#include "base/error.h"
#include "base/globals.h"
#include "codes/guifan.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "members/beams/jzl_data.h"
#include "support/edited_text.h"
#include "support/dialog_steps.h"
#include "support/edition_guard.h"
#include "support/error_lines.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/shellservices.h"
#include "widgets/rangemessage.h"

#include "dialog_fixture.h"
#include "modal.h"
#include "refusals.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QToolTip>
#include <QGuiApplication>
#include <QScreen>
#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using kv::drawing::Entity;
using kv::drawing::EntityKind;
using kv::test::ById;
using kv::test::BindToItem;
using kv::test::Choose;
using kv::test::Click;
using kv::test::UnsavedChangeQuestions;
using kv::test::Field;
using kv::test::RunModal;
using kv::test::SetField;

// What the preview shows: beam polylines (green) and support squares.
struct PreviewCount {
    int beams = 0, squares = 0, other = 0;
    bool operator==(const PreviewCount&) const = default;
};

PreviewCount Count(const CDlgJzl& dlg) {
    PreviewCount n;
    const CBase_SGT* d = dlg.PreviewDrawing();
    if (!d) return n;
    for (const Entity& e : d->Entities()) {
        if (e.kind == EntityKind::Polyline && !e.closed && e.color == 3) ++n.beams;
        else if (e.kind == EntityKind::Polyline && e.closed) ++n.squares;
        else ++n.other;
    }
    return n;
}

class JzlDialog : public kv::test::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        data = CJzlData();
        G_strWorkPath = dir.path();
        JS_ERROR_CODE = 0;
    }
    void TearDown() override {
        SetProjectModeQuery(nullptr);
        kv::shell::SetItemStore(nullptr);
        kv::shell::SetReportView({});
        G_strWorkPath.clear();
        JS_ERROR_CODE = 0;
        DialogTest::TearDown();
    }

    int Run(const std::function<void(CDlgJzl&)>& steps) {
        CDlgJzl dlg;
        dlg.SetData(&data);
        return RunModal(dlg, [&] { steps(dlg); });
    }
    static void Leave(const CDlgJzl& dlg, int id) {
        QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
        QApplication::sendEvent(ById(dlg, id), &out);
    }

    kv::test::EditionGuard edition{2010};
    CJzlData data;
};

// 4 × 2 spans without edge beams: ten inner beams, and squares at the three
// inner crossings and the eight edge nodes between the corners.
TEST_F(JzlDialog, OpensOnTheDefaultsWithThePreviewOfTheGrid) {
    PreviewCount preview;
    Run([&](CDlgJzl& dlg) {
        EXPECT_EQ(Field(dlg, 1371), "6.0 5.2*2 3.0");
        EXPECT_EQ(Field(dlg, 1002), "6*2");
        for (int id : {1006, 1053, 1081, 1083}) EXPECT_FALSE(ById<QCheckBox>(dlg, id)->isChecked()) << id;
        for (int id : {1087, 1089, 1093, 1096}) {
            auto* combo = ById<QComboBox>(dlg, id);
            EXPECT_EQ(combo->count(), 3) << id;
            EXPECT_EQ(combo->currentIndex(), 1) << id << ": 简支";
        }
        EXPECT_EQ(ById<QComboBox>(dlg, 1160)->currentText(), QStringLiteral("双向"));
        EXPECT_EQ(Field(dlg, 1202), "15");
        EXPECT_EQ(Field(dlg, 1205), "15");
        EXPECT_EQ(Field(dlg, 1363), "250");
        EXPECT_EQ(ById<QComboBox>(dlg, 1361)->currentText(), "150");
        EXPECT_EQ(ById<QComboBox>(dlg, 1130)->currentText(), "0");
        EXPECT_TRUE(ById(dlg, 1372)->isHidden());
        EXPECT_TRUE(ById(dlg, 3079)->isHidden());
        preview = Count(dlg);
    });
    EXPECT_EQ(preview, (PreviewCount{10, 11, 0}));
}

// The preview is drawn before the dialog is shown, at no size of its own: once
// shown it is the whole grid at the preview's size, not a corner of it.
TEST_F(JzlDialog, ThePreviewShowsTheWholeGridOnceTheDialogIsShown) {
    double shown = 0, fitted = 0;
    Run([&](CDlgJzl& dlg) {
        auto* preview = dlg.findChild<CDxfWnd*>();
        ASSERT_NE(preview, nullptr);
        shown = preview->Coor().GetScale();
        preview->OnShowAll();
        fitted = preview->Coor().GetScale();
    });
    ASSERT_GT(fitted, 0);
    EXPECT_NEAR(shown, fitted, 1e-9 * fitted);
}

// The bottom edge beams join at once, and the two bottom corners they now carry
// show their supports.
TEST_F(JzlDialog, TickingAnEdgeBeamRedrawsThePreviewAtOnce) {
    PreviewCount before, after;
    Run([&](CDlgJzl& dlg) {
        before = Count(dlg);
        ById<QCheckBox>(dlg, 1006)->click();
        after = Count(dlg);
    });
    EXPECT_EQ(before, (PreviewCount{10, 11, 0}));
    EXPECT_EQ(after, (PreviewCount{14, 13, 0}));
    EXPECT_EQ(data.EdgeBeam[0], 1);
    EXPECT_EQ(data.EdgeBeam[1], 0);
}

// A width that is no whole number or past 3000 mm is refused with the range
// message; 计算 then neither runs nor closes.
TEST_F(JzlDialog, EdgeBeamSizesAreCheckedBeforeAnything) {
    // The edge beams stand in a table: the message names the edge.
    const std::pair<const char*, std::string> cases[] = {{"25.5", "下边梁宽 25.5 mm 应为整数"},
                                                         {"3001", "下边梁宽 3001 mm 不能超过 3000 mm"}};
    for (const auto& [field, range] : cases) {
        const char* const text = field;  // a lambda takes no structured binding
        SCOPED_TRACE(text);
        const std::size_t shown = Shown().size();
        bool open = false;
        Run([&](CDlgJzl& dlg) {
            SetField(dlg, 1363, text);
            Click(dlg, 1170);
            open = dlg.isVisible();
            SetField(dlg, 1363, "250");
        });
        EXPECT_TRUE(open);
        ASSERT_EQ(Shown().size(), shown + 1);
        EXPECT_EQ(Shown().back(), range);
        EXPECT_EQ(data.EdgeWidth[0], 250.0f);
        EXPECT_FALSE(dir.Exists("YXY_JS.DAT"));
    }
}

// A span list no grid is built from: the preview is empty and says nothing,
// 计算 says why, once, in its box; a good list brings the grid back.
TEST_F(JzlDialog, RefusedSpanListLeavesThePreviewEmpty) {
    kv::test::ErrorLines lines;
    PreviewCount refused, mended;
    Run([&](CDlgJzl& dlg) {
        SetField(dlg, 1371, "5.2*");
        Leave(dlg, 1371);
        refused = Count(dlg);
        Click(dlg, 1170);
        SetField(dlg, 1371, "6*2");
        Leave(dlg, 1371);
        mended = Count(dlg);
    });
    EXPECT_EQ(refused, PreviewCount{});
    EXPECT_TRUE(lines.lines.empty()) << lines.lines.front().text;
    EXPECT_EQ(Shown(), std::vector<std::string>{"水平方向主梁各跨长(m) = 5.2* 跨长输入有误 !"});
    EXPECT_EQ(mended, (PreviewCount{4, 5, 0})) << "two spans each way: one inner beam each way";
    EXPECT_EQ(data.XSpans, "6*2");
}

TEST_F(JzlDialog, SpanListsAreKeptWithinWhatTheFileHolds) {
    int longest = 0;
    Run([&](CDlgJzl& dlg) { longest = ById<QLineEdit>(dlg, 1002)->maxLength(); });
    EXPECT_EQ(longest, 299);
}

TEST_F(JzlDialog, GradeChangesStoreCodesAndShowThemAgain) {
    QString bar;
    Run([&](CDlgJzl& dlg) {
        Choose(dlg, 1176, "C40");
        Choose(dlg, 1182, "HRB500");
        Choose(dlg, 1248, "HPB300");
        bar = ById<QComboBox>(dlg, 1182)->currentText();
    });
    EXPECT_EQ(data.ConGrade, 40);
    EXPECT_EQ(data.BarGrade, GradeFromSign(2010, "HRB500", 1));
    EXPECT_EQ(data.StirrupGrade, GradeFromSign(2010, "HPB300", 1));
    EXPECT_TRUE(bar.contains("HRB500")) << bar.toStdString();
}

TEST_F(JzlDialog, NotesOfTheCodeEdition) {
    const QString plain = QStringLiteral("注意：\n    如果不调幅，请填0。");
    for (int year : {2002, 2010}) {
        SCOPED_TRACE(year);
        kv::test::EditionGuard code(year);
        QString main, secondary, bar;
        Run([&](CDlgJzl& dlg) {
            main = ById(dlg, 1202)->toolTip();
            secondary = ById(dlg, 1205)->toolTip();
            bar = ById(dlg, 1182)->toolTip();
        });
        EXPECT_EQ(main, secondary);
        const QString name = QString::fromStdString(GF_GetGuiFanName(2010, 1, 2));
        if (year == 2002) {
            EXPECT_EQ(main, plain);
            EXPECT_TRUE(bar.isEmpty());
        } else {
            EXPECT_TRUE(main.startsWith(QStringLiteral("根据") + name + QStringLiteral("第5.4.3条："))) << main.toStdString();
            EXPECT_TRUE(main.endsWith(plain));
            EXPECT_TRUE(bar.contains(name)) << bar.toStdString();
        }
    }
}

// The notes read on pale yellow, and a field without a note is drawn in the
// program's own style, not through a sheet: a field drawn through one keeps
// rules of its own while the dialog lives, and the dialog's hundred fields left
// as many blocks behind in the window thread's heap when it closed after a run.
TEST_F(JzlDialog, NotesReadOnPaleYellowAndNoOtherFieldIsDrawnThroughASheet) {
    Run([&](CDlgJzl& dlg) {
        for (const QLineEdit* edit : dlg.findChildren<QLineEdit*>())
            if (edit->toolTip().isEmpty())
                EXPECT_EQ(edit->style(), QApplication::style()) << edit->objectName().toStdString();
        for (int id : {1202, 1205, 1182}) {
            SCOPED_TRACE(id);
            QWidget* carrier = ById(dlg, id);
            QToolTip::hideText();
            QHelpEvent help(QEvent::ToolTip, QPoint(2, 2), carrier->mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(carrier, &help);
            ASSERT_EQ(QToolTip::text(), carrier->toolTip());
            QLabel* tip = nullptr;
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* label = qobject_cast<QLabel*>(w); label && label->isVisible() && label->text() == carrier->toolTip())
                    tip = label;
            ASSERT_NE(tip, nullptr);
            // A corner inside the frame, clear of the text's margin.
            const QImage drawn = tip->grab().toImage();
            EXPECT_EQ(drawn.pixel(drawn.width() - 3, drawn.height() - 3), qRgb(255, 255, 150));
            QToolTip::hideText();
        }
    });
}

// 返回 on what the item file holds closes without asking; after an edit it
// asks, and 取消 keeps the dialog open.
TEST_F(JzlDialog, ReturnAsksOnlyAfterAnEdit) {
    BindToItem(data, dir);
    bool closed = false;
    int result = Run([&](CDlgJzl& dlg) {
        Click(dlg, 2);
        closed = !dlg.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_EQ(UnsavedChangeQuestions(Shown()), 0);

    messages->Answer(kv::IDCANCEL);
    bool stayed = false;
    Run([&](CDlgJzl& dlg) {
        SetField(dlg, 1155, "8.5");
        Click(dlg, 2);
        stayed = dlg.isVisible();
    });
    EXPECT_TRUE(stayed);
    EXPECT_EQ(UnsavedChangeQuestions(Shown()), 1);
    EXPECT_EQ(data.Load, 8.5f);
}

TEST_F(JzlDialog, ReadDataRefusesAnotherMarkerAndStoresAGoodFileInTheItem) {
    BindToItem(data, dir);
    int stored = 0;
    kv::shell::SetItemStore([&](CJsBaseData*) { return ++stored; });
    dir.Write("LXL.JZL", "KV_LXL_V30\n");
    CJzlData good;
    good.XSpans = "4*3";
    good.XSecondary = 2;
    ASSERT_EQ(good.SaveData((dir / "G.JZL").c_str()), 1);

    fileDialogs->Answer(dir / "LXL.JZL");
    Run([&](CDlgJzl& dlg) { Click(dlg, 3086); });
    EXPECT_EQ(Shown().back(), "文件类型不匹配 !");
    EXPECT_EQ(data.XSpans, "6.0 5.2*2 3.0");
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(fileDialogs->requests().back().filter, "井字梁数据(*.JZL)|*.JZL||");

    fileDialogs->Answer(dir / "G.JZL");
    QString spans, caption;
    PreviewCount preview;
    Run([&](CDlgJzl& dlg) {
        Click(dlg, 3086);
        spans = Field(dlg, 1371);
        caption = dlg.windowTitle();
        preview = Count(dlg);
    });
    EXPECT_EQ(spans, "4*3");
    EXPECT_EQ(caption, QString::fromStdString(dir / "G.JZL"));
    EXPECT_EQ(stored, 1);
    EXPECT_EQ(data.XSecondary, 2);
    // Two horizontal secondary rows in each y span: the two inner columns run
    // over six sub-spans, the one inner main row over three spans; the four
    // secondary rows of three beams are thin lines.
    EXPECT_EQ(preview, (PreviewCount{2 * 6 + 3, 14 + 2, 4 * 3})) << "squares: the edge nodes but the corners, two inner crossings";
}

// The window's result list and the object share the first drawing's name: the
// dialog names it in the list when it opens and takes it back with the fields.
// Without a report view, or with an empty list, nothing is copied either way.
TEST_F(JzlDialog, FirstDrawingNameGoesToTheResultListAndBack) {
    std::string listed = "old.DXF";
    bool hasList = true;
    kv::shell::ReportView view;
    view.firstDrawingName = [&]() { return hasList ? &listed : nullptr; };
    kv::shell::SetReportView(view);
    data.SetFileName("&KV_0001");

    Run([&](CDlgJzl& dlg) {
        EXPECT_EQ(listed, "&KV_0001JT_JZL.DXF");
        listed = "other.DXF";
        Click(dlg, 2);
    });
    EXPECT_EQ(data.m_strDxfName[0], "other.DXF");

    hasList = false;
    listed = "untouched.DXF";
    data.SetFileName("&KV_0001");
    Run([&](CDlgJzl& dlg) { Click(dlg, 2); });
    EXPECT_EQ(listed, "untouched.DXF");
    EXPECT_EQ(data.m_strDxfName[0], "&KV_0001JT_JZL.DXF");

    // No report view at all.
    kv::shell::SetReportView({});
    Run([&](CDlgJzl& dlg) { Click(dlg, 2); });
    EXPECT_EQ(data.m_strDxfName[0], "&KV_0001JT_JZL.DXF");
}

// A file read from another item names that item's drawings; stored in this
// item, the object and the result list name this item's again, so the next
// 计算 cannot write over the other item's drawing.
TEST_F(JzlDialog, ReadingAnotherItemsFileLeavesTheListOnThisItemsDrawing) {
    BindToItem(data, dir);
    kv::shell::SetItemStore([&](CJsBaseData* d) {
        d->SetFileName("&KV_0001");
        return d->SaveData((dir / "&KV_0001.dat").c_str());
    });
    std::string listed;
    kv::shell::ReportView view;
    view.firstDrawingName = [&]() { return &listed; };
    kv::shell::SetReportView(view);
    CJzlData other;
    other.SetFileName("&KV_0007");
    ASSERT_EQ(other.SaveData((dir / "O.JZL").c_str()), 1);

    fileDialogs->Answer(dir / "O.JZL");
    Run([&](CDlgJzl& dlg) {
        Click(dlg, 3086);
        SetField(dlg, 1155, "9.5");
        Click(dlg, 2);
    });
    EXPECT_EQ(listed, "&KV_0001JT_JZL.DXF");
    EXPECT_EQ(data.m_strDxfName[0], "&KV_0001JT_JZL.DXF");
}

TEST_F(JzlDialog, SaveDataWritesTheNameAsTyped) {
    fileDialogs->Answer(dir / "grid one");
    Run([&](CDlgJzl& dlg) {
        SetField(dlg, 1002, "7.5*3");
        Click(dlg, 1377);
    });
    ASSERT_TRUE(dir.Exists("grid one"));
    EXPECT_EQ(fileDialogs->requests().back().filter, "井字梁数据(*.JZL)|*.JZL||");
    CJzlData saved;
    ASSERT_EQ(saved.LoadData((dir / "grid one").c_str()), 1);
    EXPECT_EQ(saved.YSpans, "7.5*3");
}

// A 计算 that fails part-way (in the library) leaves the item's files of the
// run before, byte for byte, and none of the library's work files; the dialog
// closes, asking whether to keep the changed data in the item, and the message
// window says why.
TEST_F(JzlDialog, FailedCalculationKeepsTheEarlierResultsAndAsksToSaveTheData) {
    BindToItem(data, dir);
    for (const char* f : {"&KV_0001JT_JZL.DXF", "&KV_0001NL_JZL.DXF", "&KV_0001PJ_JZL.DXF", "&KV_0001_JZL.RTF"})
        dir.Write(f, "earlier");
    kv::test::ErrorLines lines;
    bool closed = false;
    // The library's restraints cannot be written (a folder in their file's
    // place): the run fails part-way.
    dir.Write("YS.FB/x", "");
    const int result = Run([&](CDlgJzl& dlg) {
        SetField(dlg, 1371, "6 4.5");
        Click(dlg, 1170);
        closed = !dlg.isVisible();
    });
    EXPECT_TRUE(closed);
    EXPECT_EQ(result, QDialog::Accepted);
    EXPECT_EQ(UnsavedChangeQuestions(Shown()), 1);
    bool failed = false;
    for (const auto& line : lines.lines) failed = failed || kv::err::StopsRun(line.code);
    EXPECT_TRUE(failed);
    for (const char* f : {"&KV_0001JT_JZL.DXF", "&KV_0001NL_JZL.DXF", "&KV_0001PJ_JZL.DXF", "&KV_0001_JZL.RTF"})
        EXPECT_EQ(dir.Read(f), "earlier") << f;
    EXPECT_FALSE(dir.Exists("YXY_JS.DAT"));
    // Asked, the engineer keeps the changed data (the default answer).
    CJzlData saved;
    ASSERT_EQ(saved.LoadData((dir / "&KV_0001.dat").c_str()), 1);
    EXPECT_EQ(saved.XSpans, "6 4.5");
}

// A grid with nothing to stand on is refused at 计算 before anything runs:
// the message is shown, the dialog stays open for the supports to be set, and
// neither the item file nor the earlier results nor any work file is touched.
TEST_F(JzlDialog, CalculateRefusesAGridWithNothingToStandOn) {
    BindToItem(data, dir);
    const std::string item = dir.Read("&KV_0001.dat");
    dir.Write("&KV_0001_JZL.RTF", "earlier");
    bool open = false;
    Run([&](CDlgJzl& dlg) {
        ById<QComboBox>(dlg, 1130)->setCurrentIndex(1);
        ById<QComboBox>(dlg, 1134)->setCurrentIndex(1);
        SetField(dlg, 1371, "6");
        SetField(dlg, 1002, "6");
        for (int id : {1087, 1089, 1093, 1096}) {
            ById<QComboBox>(dlg, id)->setCurrentIndex(0);
            emit ById<QComboBox>(dlg, id)->activated(0);
        }
        Click(dlg, 1170);
        open = dlg.isVisible();
    });
    EXPECT_TRUE(open);
    ASSERT_FALSE(Shown().empty());
    EXPECT_EQ(Shown().back(), "梁格没有任何支承（请设柱对梁支承）!");
    EXPECT_EQ(dir.Read("&KV_0001.dat"), item);
    EXPECT_EQ(dir.Read("&KV_0001_JZL.RTF"), "earlier");
    EXPECT_FALSE(dir.Exists("YXY_JS.DAT"));
    EXPECT_EQ(data.EdgeSupport[0], 0) << "the dialog's values are in the data object";
}

// KV_SCREENSHOT_DIR names a folder for a picture of the dialog (under xvfb-run
// with QT_QPA_PLATFORM=xcb): edge beams on two edges and a secondary beam each way.
TEST_F(JzlDialog, ScreenshotOfTheDialog) {
    const char* shots = std::getenv("KV_SCREENSHOT_DIR");
    if (!shots) GTEST_SKIP() << "KV_SCREENSHOT_DIR is not set";
    Run([&](CDlgJzl& dlg) {
        ById<QCheckBox>(dlg, 1006)->click();
        ById<QCheckBox>(dlg, 1083)->click();
        ById<QComboBox>(dlg, 1130)->setCurrentIndex(1);
        emit ById<QComboBox>(dlg, 1130)->activated(1);
        ById<QComboBox>(dlg, 1134)->setCurrentIndex(1);
        emit ById<QComboBox>(dlg, 1134)->activated(1);
        dlg.move(20, 20);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QGuiApplication::primaryScreen()->grabWindow(0).save(QString::fromLocal8Bit(shots) + "/jzl-dialog.png");
    });
}

// ---- grids no grid beam can be ---------------------------------------------------

// Each is refused before the run with a message naming the field and the value:
// the dialog stays open, no work file is made and the item's file, drawings and
// report keep their bytes (a grid over the library's nodes once deleted them).
TEST_F(JzlDialog, GridsNoGridCanBeAreRefusedBeforeTheRunAndTheItemsFilesStayAsTheyWere) {
    data.SetFileName("&KV_0001");
    ASSERT_EQ(Run([&](CDlgJzl& dlg) { Click(dlg, 1170); }), QDialog::Accepted);
    const int result = Run([&](CDlgJzl& dlg) {
        kv::test::ExpectRefusals(
            dlg, 1170,
            {{1371, "6*3 abc", "水平方向主梁各跨长(m)中的 abc 不是跨长 (L 或 L*n), 跨长输入有误 !"},
             {1002, "7.2x3", "垂直方向主梁各跨长(m)中的 7.2x3 不是跨长 (L 或 L*n), 跨长输入有误 !"},
             {1002, "", "垂直方向主梁各跨长(m) 没有填写, 跨长输入有误 !"},
             {1371, "6 0 6", "水平方向主梁各跨长的第2跨 0 m 必须大于 0 m"},
             {1002, "6 170", "垂直方向主梁各跨长的第2跨 170 m 不能超过 160 m"}},
            data, dir, *messages);
        // 30 by 30 spans with three secondary beams each way: 121 × 121 nodes.
        SetField(dlg, 1371, "5*30");
        SetField(dlg, 1002, "5*30");
        for (int id : {1130, 1134}) {
            auto* combo = ById<QComboBox>(dlg, id);
            combo->setCurrentIndex(3);
            emit combo->activated(3);
        }
        const auto before = kv::test::ItemFiles(data, dir);
        kv::test::ErrorLines lines;
        Click(dlg, 1170);
        EXPECT_EQ(Shown().back(), "井字梁网格结点数 = 14641 不能超过 10000 (请减少跨数或次梁数), 不能计算 !");
        // Refused before anything runs: not a line of the model builder's own.
        EXPECT_TRUE(lines.lines.empty()) << lines.lines.front().text;
        EXPECT_TRUE(dlg.isVisible());
        EXPECT_TRUE(kv::test::ItemFiles(data, dir) == before);
    });
    EXPECT_EQ(result, QDialog::Rejected);
    EXPECT_FALSE(dir.Exists("YXY_JS.DAT"));
    EXPECT_EQ(Shown().size(), 6u);
}

// A grid file whose span lists both hold a length out of range is named by
// both in one box, by 读数据 (which takes nothing) and by the opening of a
// stored item; a list that does not read adds no total of its own.
TEST_F(JzlDialog, BothSpanListsOutOfRangeAreNamedInOneBoxByReadingAndOpening) {
    const std::string faults =
        "水平方向主梁各跨长的第2跨 1e39 m 不能超过 160 m\n垂直方向主梁各跨长的第1跨 -5 m 必须大于 0 m";
    CJzlData grid;
    grid.XSpans = "6 1e39";
    grid.YSpans = "-5 6";
    ASSERT_EQ(grid.SaveData((dir / "far.JZL").c_str()), 1);
    std::size_t shown = Shown().size();
    fileDialogs->Answer(dir / "far.JZL");
    Run([&](CDlgJzl& dlg) { Click(dlg, 3086); });
    ASSERT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Shown().back(), "数据文件有误 : " + (dir / "far.JZL") + "\n" + faults);
    EXPECT_EQ(data.XSpans, "6.0 5.2*2 3.0");

    data.XSpans = grid.XSpans;
    data.YSpans = grid.YSpans;
    shown = Shown().size();
    Run([](CDlgJzl&) {});
    ASSERT_EQ(Shown().size(), shown + 1);
    EXPECT_EQ(Shown().back(), faults);
}

// A grid file holding values that do not read beside values out of range names
// them all in one box, a fault in a line hiding none in the lines after it, and
// 读数据 takes nothing of it.
TEST_F(JzlDialog, ValuesThatDoNotReadAndValuesOutOfRangeAreNamedInOneBox) {
    CJzlData grid;
    grid.XSpans = "6 1e39";
    ASSERT_EQ(grid.SaveData((dir / "far.JZL").c_str()), 1);
    std::string text = dir.Read("far.JZL");
    text = kv::test::WithField(text, 5, 1, "3S");     // the cover, in the materials line
    text = kv::test::WithField(text, 6, 2, "2O.5");   // the unit weight, in the loads line
    dir.Write("far.JZL", text);
    const std::size_t shown = Shown().size();
    fileDialogs->Answer(dir / "far.JZL");
    Run([&](CDlgJzl& dlg) { Click(dlg, 3086); });
    ASSERT_EQ(Shown().size(), shown + 1);
    const std::string box = Shown().back();
    for (const std::string& fault : {std::string("数据文件有误 : ") + (dir / "far.JZL"), std::string("\n第6行 配筋计算as \"3S\" 不是一个整数"),
                                    std::string("\n第7行 梁容重 \"2O.5\" 不是一个数"),
                                    std::string("\n水平方向主梁各跨长的第2跨 1e39 m 不能超过 160 m")})
        EXPECT_NE(box.find(fault), std::string::npos) << fault << " is not in\n" << box;
    EXPECT_EQ(data.XSpans, "6.0 5.2*2 3.0");
}

// Beams the grid cannot hold are refused by both fields and values, the item's
// files as they were; the sizes of beams it does not have may be 0.
TEST_F(JzlDialog, BeamsThatDoNotFitAreRefusedAndSizesOfAbsentBeamsAreTaken) {
    data.SetFileName("&KV_0001");
    data.XHeight = data.YHeight = 1000;
    ASSERT_EQ(Run([&](CDlgJzl& dlg) { Click(dlg, 1170); }), QDialog::Accepted);
    Run([&](CDlgJzl& dlg) {
        auto choose = [&](int id, int index) {
            auto* combo = ById<QComboBox>(dlg, id);
            combo->setCurrentIndex(index);
            emit combo->activated(index);
        };
        choose(1130, 1);
        SetField(dlg, 1022, "600");
        kv::test::ExpectRefusals(
            dlg, 1170,
            {{1223, "400", "配筋计算as(mm) = 400 应小于水平方向次梁高的一半 300, 不能计算 !"},
             {1371, "0.2*3", "垂直方向主梁宽(mm) = 200 应小于垂直方向梁的间距(水平方向主梁最短跨 0.2 m) 200, 不能计算 !"}},
            data, dir, *messages);
        EXPECT_TRUE(dlg.isVisible());
        choose(1130, 0);
        for (int id : {1152, 1022, 1157, 1025, 1363, 1364, 1365, 1366, 1367, 1368, 1369, 1370}) SetField(dlg, id, "0");
        Click(dlg, 1170);
    });
    EXPECT_EQ(data.XSecHeight, 0);
    EXPECT_FLOAT_EQ(data.EdgeWidth[0], 0.0f);
    EXPECT_EQ(Shown().size(), 2u);
}

}  // namespace
