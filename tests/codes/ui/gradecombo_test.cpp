/*
 * Tests the helpers that fill a QComboBox with the steel bar or concrete grades of a code edition,
 * select a stored grade in it, and read the selected grade back as a number. The fill for bars
 * follows the order GetGangJinOrder gives for the same edition and use, so that order's index is
 * the box index. GetComboGrade takes 1 as its last argument for a bar box and 0 for a concrete
 * box. Every test reuses one box across several fills, so each fill has to replace whatever the
 * box already held.
 */
#include "codes/ui/gradecombo.h"

#include <QComboBox>
#include <QStringList>
#include <gtest/gtest.h>

#include "codes/guifan.h"
#include "support/qt_app.h"

namespace {

class GradeCombo : public ::testing::Test {
protected:
    // Runs once, before any test object is built, so the application exists before the box member
    // is constructed.
    static void SetUpTestSuite() { kv::test::EnsureQtApp(); }
    QComboBox box;
};

// Collects the entries in box order, so a whole list can be compared at once and a failure prints
// it.
QStringList Items(const QComboBox& box) {
    QStringList items;
    for (int i = 0; i < box.count(); ++i) items << box.itemText(i);
    return items;
}

TEST_F(GradeCombo, BarEntriesFollowTheDisplayOrder) {
    struct Case { int edition, use; QStringList items; };
    const Case cases[] = {
        {2010, 0, {"HRB400", "HRBF400", "HRB500", "HRBF500", "*HPB300", "*HRB335", "*HRBF335", "*RRB400"}},
        {2010, 3, {"HPB300", "HRB335", "HRBF335", "HRB400", "HRBF400", "HRB500", "HRBF500"}},
        {2010, 1, {"HPB300", "HRB335", "HRBF335", "HRB400", "HRBF400", "RRB400", "HRB500", "HRBF500"}},
        {2002, 3, {"HPB235", "HRB335", "HRB400"}},
        {2002, 0, {"HPB235", "HRB335", "HRB400", "RRB400"}},
        {96, 1, {"HPB235", "HRB335", "HRB400"}},
        {2005, 0, {}},
    };
    for (const Case& c : cases) {
        // The leftover "old" entry checks that a fill replaces the box contents; edition 2005,
        // which has no grades, must leave the box empty.
        box.addItem("old");
        FillGangJinCombo(c.edition, &box, c.use);
        EXPECT_EQ(Items(box), c.items) << c.edition << "/" << c.use;
    }
}

TEST_F(GradeCombo, EveryBarGradeSelectsAndReadsBack) {
    for (int edition : {2002, 2010}) {
        for (int use = 0; use <= 3; ++use) {
            FillGangJinCombo(edition, &box, use);
            std::vector<int> order;
            GetGangJinOrder(edition, order, use);
            for (int i = 0; i < box.count(); ++i) {
                // Clearing the index first makes a select call that does nothing fail the check
                // instead of passing on the previous index.
                box.setCurrentIndex(-1);
                SelectGangJinCombo(edition, order[i], &box, use);
                EXPECT_EQ(box.currentIndex(), i) << edition << "/" << use << "/" << order[i];
                int grade = 0;
                GetComboGrade(edition, grade, &box, 1);
                EXPECT_EQ(grade, order[i]) << edition << "/" << use;
            }
        }
    }
}

TEST_F(GradeCombo, EveryConcreteGradeSelectsAndReadsBack) {
    for (int edition : {2002, 2010}) {
        FillConCombo(edition, &box);
        std::vector<int> grades;
        // The grade list's count must equal the box's count, so grades[i] names box entry i.
        ASSERT_EQ(GF_GetCradeList(edition, grades), box.count());
        for (int i = 0; i < box.count(); ++i) {
            box.setCurrentIndex(-1);
            SelectConCombo(edition, grades[i], &box);
            EXPECT_EQ(box.currentIndex(), i);
            EXPECT_EQ(box.currentText().toStdString(), std::string("C") + std::to_string(grades[i]));
            int grade = 0;
            GetComboGrade(edition, grade, &box, 0);
            EXPECT_EQ(grade, grades[i]);
        }
    }
}

TEST_F(GradeCombo, UnknownGradesLeaveTheSelectionAlone) {
    FillGangJinCombo(2002, &box, 0);
    box.setCurrentIndex(2);
    // 5 is not among the 2002 grades, and 4 is not offered for use 3, so both calls leave index 2
    // as it was.
    SelectGangJinCombo(2002, 5, &box, 0);   // no HRB500 in 2002
    SelectGangJinCombo(2002, 4, &box, 3);   // RRB400 is not offered for use 3
    EXPECT_EQ(box.currentIndex(), 2);

    FillGangJinCombo(2005, &box, 0);
    SelectGangJinCombo(2005, 1, &box, 0);
    EXPECT_EQ(box.count(), 0);
    EXPECT_EQ(box.currentIndex(), -1);

    // Null boxes are ignored; an empty box reads as grade 1.
    FillConCombo(2010, nullptr);
    int grade = 7;
    GetComboGrade(2010, grade, nullptr, 1);
    EXPECT_EQ(grade, 7);
    GetComboGrade(2010, grade, &box, 1);
    // The box is empty after the 2005 fill, and reading an empty box gives grade 1.
    EXPECT_EQ(grade, 1);
}

// A stored concrete grade the list lacks is shown as itself, named as not
// listed, and reads back unchanged: never as the grade that happened to be
// selected (C15), which a 计算 would then design.
TEST_F(GradeCombo, AnUnlistedConcreteGradeIsShownNamedAndKept) {
    for (int grade : {33, 29, 12, 100}) {
        FillConCombo(2010, &box);
        const int listed = box.count();
        // Selecting entry 0 first shows that the unlisted grade replaces the current choice
        // instead of keeping it.
        box.setCurrentIndex(0);
        SelectConCombo(2010, grade, &box);
        ASSERT_EQ(box.count(), listed + 1) << grade;
        EXPECT_EQ(box.currentIndex(), listed) << grade;
        EXPECT_EQ(box.currentText(), QStringLiteral("C%1 (不是所列等级)").arg(grade));
        int read = 0;
        GetComboGrade(2010, read, &box, 0);
        EXPECT_EQ(read, grade);
        // A grade chosen from the list is that grade.
        box.setCurrentIndex(2);
        GetComboGrade(2010, read, &box, 0);
        // Entry 2 of the 2010 list is C25.
        EXPECT_EQ(read, 25);
        // Selecting a listed grade takes the unlisted entry away; one entry at most.
        SelectConCombo(2010, grade, &box);
        SelectConCombo(2010, grade, &box);
        EXPECT_EQ(box.count(), listed + 1);
        // Selecting a listed grade removes the added entry, bringing the count back to the listed
        // number.
        SelectConCombo(2010, 30, &box);
        EXPECT_EQ(box.count(), listed);
        EXPECT_EQ(box.currentText(), "C30");
    }
}

}  // namespace
