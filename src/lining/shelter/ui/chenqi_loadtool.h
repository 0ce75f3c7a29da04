#pragma once
// The lining-load tool Tarnel: the section's sizes go to it through the exchange
// file, it runs while the window stays painted, and its equivalent loads of 核爆
// and 常武 are shown for review (导入荷载) before they are taken.
#include <QDialog>

#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_tables.h"

class QWidget;

// The tool's key in the tool file and its built-in program in the program folder.
inline constexpr const char* kTarnelKey = "Tarnelset";
inline constexpr const char* kTarnelExe = "Tarnel.exe";

// Runs the tool for the data object `live` and, when it has run, the review.
// 1 when the reviewed loads were taken into `live`; 0 when the review was
// cancelled, or the tool could not be given the sizes or could not run (the
// message window says so, code 301) and nothing changed.
int ChenQiHeZaiJiSuan(CChenQiData* live, QWidget* parent);

// 导入荷载 (2155): the tool's loads on a new data object of the live object's
// section kind; OK takes the three loads and the dynamic factor of 核爆 and 常武.
class CDlgChenQiDaoRu : public QDialog {
    Q_OBJECT
public:
    CDlgChenQiDaoRu(QWidget* parent, CChenQiData* live);

    // The copy takes the kind of the live object and the exchange file's loads
    // (a value the file does not hold keeps the new object's). 1.
    int ReadExOut();
    void OnOK();

    CChenQiData m_Copy;
    CChenQiTabDHeZai m_DHeZai;

private:
    CChenQiData* m_pLive;
};
