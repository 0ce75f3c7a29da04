/*
 * Fills Qt combo boxes with the concrete or bar grade signs of a code edition, selects the entry
 * for a stored grade and reads the chosen grade back. Concrete boxes follow the GF_GetCradeList
 * order, and bar boxes follow the GetGangJinOrder order for `use`, cut to GangJinEntryCount.
 * Selection matches by index into the same order and count, so a box has to be filled for the same
 * edition and use before a grade is selected in it. A concrete grade the list lacks gets an extra
 * entry tagged with kUnlistedGradeRole, which GetComboGrade reads back before it looks at the
 * text.
 */
#include "codes/ui/gradecombo.h"

#include <QComboBox>
#include <algorithm>
#include <vector>

#include "codes/guifan.h"

namespace {

// The stored grade an entry stands for where the list lacks it.
constexpr int kUnlistedGradeRole = Qt::UserRole + 1;

QString UpperSign(const char* sign) { return QString::fromUtf8(sign).toUpper(); }

// Entries FillGangJinCombo puts in the box: the grade count, one fewer for use 3
// (no residual-heat-treated bar there), never more than the order holds.
int GangJinEntryCount(int edition, int use, const std::vector<int>& order) {
    int n = GF_GetGradeCount(edition, 1);
    if (use == 3 && (edition == 2002 || edition == 2008 || edition == 2010)) --n;
    // The clamp keeps every order[i] in range and turns a negative count into no entries.
    return std::clamp(n, 0, static_cast<int>(order.size()));
}

}  // namespace

void FillConCombo(int edition, QComboBox* box) {
    if (box == nullptr) return;
    box->clear();
    std::vector<int> grades;
    GF_GetCradeList(edition, grades);
    for (int grade : grades) box->addItem(QString::fromUtf8(GF_GetConSign(edition, grade)));
}

void FillGangJinCombo(int edition, QComboBox* box, int use) {
    if (box == nullptr) return;
    box->clear();
    std::vector<int> order;
    GetGangJinOrder(edition, order, use);
    const int n = GangJinEntryCount(edition, use, order);
    const bool marked = edition == 2010 && (use == 0 || use == 2);
    for (int i = 0; i < n; ++i) {
        QString text = QString::fromUtf8(GF_GetGangJinSign(edition, order[i], 0));
        // An index above 3 is the fifth entry or later, so a box of seven bar grades stars entries
        // four to six.
        if (marked && i > 3) text.prepend('*');
        box->addItem(text);
    }
}

QString UnlistedConcreteText(int grade) { return QStringLiteral("C%1 (不是所列等级)").arg(grade); }

void SelectConCombo(int edition, int grade, QComboBox* box) {
    if (box == nullptr) return;
    // An unlisted grade's entry from an earlier selection goes.
    for (int i = box->count() - 1; i >= 0; --i)
        if (box->itemData(i, kUnlistedGradeRole).isValid()) box->removeItem(i);
    // Both sides are uppercased. A list sign matches when it lies inside the wanted sign, and the
    // first such index wins, so the list order decides which of several matches is selected.
    const QString wanted = UpperSign(GF_GetConSign(edition, grade));
    std::vector<int> grades;
    GF_GetCradeList(edition, grades);
    // The bound on box->count() keeps setCurrentIndex inside a box holding fewer entries than the
    // grade list.
    for (int i = 0; i < static_cast<int>(grades.size()) && i < box->count(); ++i) {
        const QString sign = UpperSign(GF_GetConSign(edition, grades[i]));
        // Empty signs are skipped because an empty string lies inside every sign.
        if (!sign.isEmpty() && wanted.contains(sign)) {
            box->setCurrentIndex(i);
            return;
        }
    }
    box->addItem(UnlistedConcreteText(grade));
    // The grade is stored in the role that the clean-up loop above and GetComboGrade both test, so
    // this entry is the only one marked.
    box->setItemData(box->count() - 1, grade, kUnlistedGradeRole);
    box->setCurrentIndex(box->count() - 1);
}

void SelectGangJinCombo(int edition, int grade, QComboBox* box, int use) {
    if (box == nullptr) return;
    const QString wanted = UpperSign(GF_GetGangJinSign(edition, grade, 0));
    if (wanted.isEmpty()) return;  // an empty sign would match the first entry
    std::vector<int> order;
    GetGangJinOrder(edition, order, use);
    // The cap by box->count() guards a box filled for another use or edition, whose entries are
    // fewer than the order.
    const int n = std::min(GangJinEntryCount(edition, use, order), box->count());
    for (int i = 0; i < n; ++i) {
        if (UpperSign(GF_GetGangJinSign(edition, order[i], 0)).contains(wanted)) {
            box->setCurrentIndex(i);
            return;
        }
    }
}

void GetComboGrade(int edition, int& result, QComboBox* box, int kind) {
    if (box == nullptr) return;
    // The unlisted entry's text is not a sign GradeFromSign knows, so its stored grade is taken
    // first.
    if (const QVariant stored = box->currentData(kUnlistedGradeRole); stored.isValid()) {
        result = stored.toInt();
        return;
    }
    result = GradeFromSign(edition, box->currentText().toStdString(), kind);
}
