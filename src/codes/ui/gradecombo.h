#pragma once
// Grade combo boxes shared by the member dialogs: fill a combo with the concrete
// or bar grades of a code edition, select a grade, read the chosen grade back.
// Every function does nothing when the combo box is null.
class QComboBox;
class QString;

// The signs of the edition's concrete grades, in grade-list order.
void FillConCombo(int edition, QComboBox* box);
// The bar-grade signs in the display order of `use`; under 2010 for uses 0 and
// 2 the entries after the fourth (grades not recommended there) carry a "*".
void FillGangJinCombo(int edition, QComboBox* box, int use);
// Selects the first entry whose sign lies inside the sign of `grade`. A grade
// the edition's list lacks (a stored C29) is never shown as another: it gets an
// entry of its own, "C29 (不是所列等级)", selected and read back as the stored
// grade, so that the member's check names it until another grade is chosen.
void SelectConCombo(int edition, int grade, QComboBox* box);
// The text of the entry of a stored concrete grade the list lacks.
QString UnlistedConcreteText(int grade);
// Selects the first entry whose sign holds the sign of `grade`; no match (or an
// unknown grade) leaves the selection alone.
void SelectGangJinCombo(int edition, int grade, QComboBox* box, int use);
// Stores the grade of the selected entry (GradeFromSign) in `result`, the
// stored grade for the entry of an unlisted one; kind 0 concrete, 1 bars.
void GetComboGrade(int edition, int& result, QComboBox* box, int kind);
