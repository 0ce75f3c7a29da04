/*
 * A dialog that edits one slab's data, as a roof slab when the data's Kind is 0 and a floor slab
 * otherwise. exec fills the widgets, reports values out of range and remembers the data as opened.
 * DataToDlg copies the data into member fields and UpdateData(false) shows them. DlgToData reads
 * the edge combos, validates each field through UpdateData(true) against the slabwall ranges and
 * copies the members back. Edge changes, grade changes, leaving a watched edit and most buttons
 * run that round trip before acting, and closing checks ranges and saved state first.
 */
#include "members/slabwall/ui/dlgban.h"

#include "base/error.h"
#include "base/globals.h"
#include "base/textio.h"
#include "codes/ui/bianjiebutton.h"
#include "codes/ui/bmpcombobox.h"
#include "codes/ui/gradecombo.h"
#include "drawing/base_sgt.h"
#include "loads/equivload.h"
#include "members/slabwall/ban.h"
#include "views/dialogs/calcroad.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "members/slabwall/ui/edgecombos.h"
#include "members/slabwall/ui/dlgqiangyansuan.h"
#include "members/slabwall/ui/slabloaddlgs.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "report/script.h"
#include "report/ui/reportfile.h"
#include "report/ui/rtfwriter.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/ui/ddx.h"
#include "widgets/ui/loadtext.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QToolTip>
#include <QVBoxLayout>

#include <cmath>
#include <cstdio>
#include <limits>

namespace {

using namespace kv::slabwall::ui;

// Object names of the edge combos in the edge order bottom, right, top, left; kEdgeMomentIds
// follows the same order.
constexpr int kEdgeComboIds[4] = {1024, 1041, 1056, 1064};   // bottom, right, top, left
constexpr int kEdgeMomentIds[4] = {1357, 1143, 1133, 1140};
// Edits whose leaving copies the dialog into the data.
constexpr int kKillFocusIds[] = {1068, 1077, 1103, 1209, 1284, 1223, 1192};

const char* const kEdgeMomentTip = "板边弯矩(kN.m/m)";

}  // namespace

CDlgBan::CDlgBan(QWidget* parent) : CModuleDlg(parent) {
    setObjectName("204");
    setWindowTitle(QStringLiteral("板计算"));

    // ---- the plate and its edges ----
    m_picture = new CBianJieButton(this);
    m_picture->setObjectName("1195");
    m_picture->setFocusPolicy(Qt::NoFocus);
    auto* pictureGrid = new QGridLayout;
    // Builds edge i's support combo with its moment edit below it and returns the pair as one
    // column. The grid places the columns around the picture at top, left, right and bottom.
    auto edgeBox = [this](int i) {
        m_cEdge[i] = new CBmpComboBox(this);
        m_cEdge[i]->setObjectName(QString::number(kEdgeComboIds[i]));
        m_eEdgeMoment[i] = Edit(this, kEdgeMomentIds[i], 60);
        m_eEdgeMoment[i]->setToolTip(QString::fromUtf8(kEdgeMomentTip));
        // The tips read on a pale yellow, as the calculation notes do.
        PaleYellowTips({m_eEdgeMoment[i]});
        auto* box = new QVBoxLayout;
        box->setSpacing(2);
        box->addWidget(m_cEdge[i], 0, Qt::AlignCenter);
        box->addWidget(m_eEdgeMoment[i], 0, Qt::AlignCenter);
        return box;
    };
    auto* aLabel = Label(this, "a");
    auto* bLabel = Label(this, "b");
    auto* middle = new QGridLayout;
    middle->addWidget(m_picture, 0, 0);
    middle->addWidget(bLabel, 0, 1, Qt::AlignVCenter);
    middle->addWidget(aLabel, 1, 0, Qt::AlignHCenter);
    pictureGrid->addLayout(edgeBox(2), 0, 1, Qt::AlignCenter);  // top
    pictureGrid->addLayout(edgeBox(3), 1, 0, Qt::AlignCenter);  // left
    pictureGrid->addLayout(middle, 1, 1, Qt::AlignCenter);
    pictureGrid->addLayout(edgeBox(1), 1, 2, Qt::AlignCenter);  // right
    pictureGrid->addLayout(edgeBox(0), 2, 1, Qt::AlignCenter);  // bottom
    auto* edgeGroup = new QGroupBox(QStringLiteral("支撑条件"), this);
    edgeGroup->setLayout(pictureGrid);

    // ---- the slab's values ----
    m_eDescription = Edit(this, 3087, 200);
    m_eA = Edit(this, 1068);
    m_eB = Edit(this, 1077);
    m_eT = Edit(this, 1103);
    m_eQ = Edit(this, 1209);
    m_loadLabel = Label(this, QStringLiteral("板面均布荷载设计值(kPa):"), 3205);
    m_upwardLabel = Label(this, QStringLiteral("(荷载方向向上)"), 3206);
    m_cConGrade = Combo(this, 1176);
    m_cBarGrade = Combo(this, 1182);
    m_eAs = Edit(this, 1223);
    m_eMidFactor = Edit(this, 1284);
    m_eEdgeFactor = Edit(this, 1192);
    m_eWallThickness = Edit(this, 1109);
    m_eNumber = Edit(this, 1362);
    // The number edit is hidden and disabled but still read and written by UpdateData, so Number
    // passes through the dialog.
    m_eNumber->setEnabled(false);
    m_eNumber->hide();

    auto* values = new QGridLayout;
    int row = 0;
    // Each call fills the next row of the values grid, and a third widget, when given, goes to its
    // right.
    auto addRow = [&](QWidget* label, QWidget* field, QWidget* after = nullptr) {
        values->addWidget(label, row, 0);
        values->addWidget(field, row, 1);
        if (after) values->addWidget(after, row, 2);
        ++row;
    };
    addRow(Label(this, QStringLiteral("说明:")), m_eDescription);
    addRow(Label(this, QStringLiteral("板长a(m):")), m_eA);
    addRow(Label(this, QStringLiteral("板宽b(m):")), m_eB);
    addRow(Label(this, QStringLiteral("板厚t(mm):")), m_eT);
    addRow(m_loadLabel, m_eQ, m_upwardLabel);
    addRow(Label(this, QStringLiteral("砼强度等级:")), m_cConGrade);
    addRow(Label(this, QStringLiteral("纵筋级别:")), m_cBarGrade);
    addRow(Label(this, QStringLiteral("配筋计算as(mm):")), m_eAs);
    addRow(Label(this, QStringLiteral("跨中计算放大系数:")), m_eMidFactor);
    addRow(Label(this, QStringLiteral("支座计算放大系数:")), m_eEdgeFactor);
    addRow(Label(this, QStringLiteral("周边墙厚(mm):")), m_eWallThickness);
    values->setColumnStretch(1, 1);

    // ---- theory ----
    auto* elastic = new QRadioButton(QStringLiteral("弹性内力"), this);
    elastic->setObjectName("1355");
    auto* plastic = new QRadioButton(QStringLiteral("塑性内力"), this);
    plastic->setObjectName("1110");
    m_theoryGroup = new QButtonGroup(this);
    m_theoryGroup->addButton(elastic, 0);
    // Button ids 0 and 1 are the values held in m_theory and in the data's Plastic field: elastic
    // and plastic.
    m_theoryGroup->addButton(plastic, 1);
    m_eFixity = Edit(this, 3220, 60);
    m_eFixity->setToolTip(QString::fromUtf8(kFixityTip));
    PaleYellowTips({m_eFixity});
    m_fixityLabel = Label(this, QStringLiteral("弹性边界嵌固率:"), 3217);
    auto* theoryBox = new QGridLayout;
    theoryBox->addWidget(elastic, 0, 0);
    theoryBox->addWidget(plastic, 0, 1);
    theoryBox->addWidget(m_fixityLabel, 1, 0);
    theoryBox->addWidget(m_eFixity, 1, 1);
    auto* theoryGroup = new QGroupBox(QStringLiteral("内力计算"), this);
    theoryGroup->setLayout(theoryBox);

    m_cSteam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    m_cSteam->setObjectName("1352");
    m_cLoadNote = new QCheckBox(QStringLiteral("将荷载导算过程写入计算书"), this);
    m_cLoadNote->setObjectName("3107");

    m_list = new QListWidget(this);
    m_list->setObjectName("1115");
    m_list->setMinimumHeight(150);

    // ---- buttons ----
    auto* calculate = Button(this, QStringLiteral("计算"), 1359);
    auto* loads = Button(this, QStringLiteral("导算荷载"), 3109);
    const ItemButtons item = MakeItemButtons(this);
    m_wallCheck = Button(this, QStringLiteral("墙体验算>>"), 3218);
    auto* makeReport = Button(this, QStringLiteral("生成报表"), 1330);
    makeReport->hide();
    auto* enter = Button(this, QString(), 1286);
    enter->hide();

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b :
         {calculate, loads, item.read, item.save, item.diagram, item.report, m_wallCheck, makeReport})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(item.back);

    auto* right = new QVBoxLayout;
    right->addLayout(values);
    right->addWidget(theoryGroup);
    right->addWidget(m_cSteam);
    right->addWidget(m_cLoadNote);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(edgeGroup, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_list, 1);
    layout->addLayout(buttons);
    layout->addWidget(m_eNumber);

    // ---- handlers ----
    connect(calculate, &QPushButton::clicked, this, &CDlgBan::OnCalculate);
    connect(loads, &QPushButton::clicked, this, &CDlgBan::OnDaoSuanHeZai);
    ConnectItemButtons(this, item);
    connect(m_wallCheck, &QPushButton::clicked, this, &CDlgBan::OnQiangYanSuan);
    connect(enter, &QPushButton::clicked, this, &CDlgBan::OnEnterKey);
    connect(elastic, &QRadioButton::clicked, this, &CDlgBan::OnElastic);
    connect(plastic, &QRadioButton::clicked, this, &CDlgBan::OnPlastic);
    for (int i = 0; i < 4; ++i)
        connect(m_cEdge[i], &QComboBox::activated, this, [this, i](int) { OnEdgeChange(i); });
    connect(m_cConGrade, &QComboBox::activated, this, &CDlgBan::OnGradeChange);
    connect(m_cBarGrade, &QComboBox::activated, this, &CDlgBan::OnGradeChange);
    // Relies on Edit giving each field its id as object name. The moment edits and the fixity edit
    // are filtered too, for their tooltips.
    for (int id : kKillFocusIds) findChild<QLineEdit*>(QString::number(id))->installEventFilter(this);
    for (QLineEdit* e : m_eEdgeMoment) e->installEventFilter(this);
    m_eFixity->installEventFilter(this);
}

int CDlgBan::exec() {
    OnInitDialog();
    // The range message comes before the dialog shows. m_opened then keeps the data as opened,
    // with DlgToData as the way to read the dialog, for the checks on closing.
    if (m_pData) TellOutOfRange(ban_check(*m_pData).all());
    m_opened.Remember(m_pData, [this] { return DlgToData(); });
    return QDialog::exec();
}

void CDlgBan::OnInitDialog() {
    // The combos are emptied and refilled, and the refill takes the theory read from the data.
    for (CBmpComboBox* c : m_cEdge) c->clear();
    if (m_pData) {
        m_theory = m_pData->Plastic;
        for (int i = 0; i < 4; ++i) m_edgeType[i] = m_pData->EdgeType[i];
    }
    UpdateEdgeCombos();
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cBarGrade, 1);
    if (m_pData) DataToDlg();
    // m_nKind has just been set from the data by DataToDlg; without data it keeps its former
    // value.
    if (m_nKind == 0) {
        setWindowTitle(QStringLiteral("顶板计算"));
        m_loadLabel->setText(QStringLiteral("板面均布荷载设计值(kPa):"));
        m_upwardLabel->hide();
    } else {
        setWindowTitle(QStringLiteral("底板计算"));
        m_loadLabel->setText(QStringLiteral("板底均布荷载设计值(kPa):"));
        m_upwardLabel->show();
    }
    m_wallCheck->hide();
}

bool CDlgBan::UpdateData(bool save) {
    using namespace kv::ddx;
    namespace r = kv::slabwall::range;
    // Filling reads nothing; reading stops at the first field refused.
    const bool ok =
        Float(m_eA, m_a, save, r::kBanLength) && Float(m_eB, m_b, save, r::kBanWidth) &&
        Float(m_eQ, m_q, save, m_nKind == 1 ? r::kBanFloorLoad : r::kBanRoofLoad) &&
        Float(m_eMidFactor, m_midFactor, save, r::kBanMidFactor) && Int(m_eAs, m_as, save, r::kBanCover) &&
        Float(m_eEdgeFactor, m_edgeFactor, save, r::kBanEdgeFactor) &&
        Float(m_eEdgeMoment[0], m_edgeMoment[0], save, r::kBanEdgeMoment) &&
        Float(m_eEdgeMoment[1], m_edgeMoment[1], save, r::kBanEdgeMoment) &&
        Float(m_eEdgeMoment[2], m_edgeMoment[2], save, r::kBanEdgeMoment) &&
        Float(m_eEdgeMoment[3], m_edgeMoment[3], save, r::kBanEdgeMoment) && Float(m_eT, m_t, save, r::kBanThickness) &&
        Int(m_eNumber, m_number, save, r::kBanNumber) && Text(m_eDescription, m_description, save) &&
        Float(m_eWallThickness, m_wallThickness, save, r::kBanWallThickness) &&
        Float(m_eFixity, m_fixity, save, r::kBanFixity);
    if (!save) {
        m_cSteam->setChecked(m_steam != 0);
        m_cLoadNote->setChecked(m_loadNote != 0);
        // QButtonGroup::button returns null for an id it does not hold. An exclusive group will
        // not uncheck its checked button, so exclusivity is turned off to clear both radios and
        // then restored.
        if (QAbstractButton* b = m_theoryGroup->button(m_theory)) {
            b->setChecked(true);
        } else {
            m_theoryGroup->setExclusive(false);
            for (QAbstractButton* radio : m_theoryGroup->buttons()) radio->setChecked(false);
            m_theoryGroup->setExclusive(true);
        }
        return true;
    }
    // In save mode a refused field ends the read here, before the check boxes and theory are
    // taken.
    if (!ok) return false;
    m_steam = m_cSteam->isChecked() ? 1 : 0;
    m_loadNote = m_cLoadNote->isChecked() ? 1 : 0;
    m_theory = m_theoryGroup->checkedId();
    return true;
}

int CDlgBan::DlgToData() {
    // A combo without a selection keeps the edge it had.
    for (int i = 0; i < 4; ++i)
        if (m_cEdge[i]->currentIndex() >= 0) m_edgeType[i] = m_cEdge[i]->currentIndex();
    // While m_exchanging is set, eventFilter ignores focus losses, so a focus change during the
    // read does not start a second DlgToData.
    m_exchanging = true;
    bool ok = UpdateData(true);
    m_exchanging = false;
    // Nothing is written when any field is refused, and the data keeps its old values. m_edgeType
    // already holds the new combo choices.
    if (!ok || !m_pData) return 0;
    BAN_JS_STRUCT& d = *m_pData;
    d.m_strName = m_description;
    d.LoadNote = m_loadNote;
    d.WallThickness = m_wallThickness;
    for (int i = 0; i < 4; ++i) {
        d.EdgeType[i] = m_edgeType[i];
        d.CornerFlag[i] = m_corner[i];
        d.EdgeMoment[i] = m_edgeMoment[i];
    }
    GetComboGrade(G_guifan, d.ConGrade, m_cConGrade, 0);
    d.Load = m_q;
    d.Length = m_a;
    d.Width = m_b;
    // Truncated, within its range.
    d.Thickness = static_cast<int>(m_t);
    d.Number = m_number;
    GetComboGrade(G_guifan, d.BarGrade, m_cBarGrade, 1);
    d.Cover = m_as;
    d.MidFactor = m_midFactor;
    d.EdgeFactor = m_edgeFactor;
    d.Steam = m_steam;
    d.Plastic = m_theory;
    d.Fixity = m_fixity;
    // m_shearFactor has no widget; it carries the value DataToDlg read.
    d.ShearFactor = m_shearFactor;
    return 1;
}

int CDlgBan::DataToDlg() {
    if (!m_pData) return 1;
    const BAN_JS_STRUCT& d = *m_pData;
    // The data's Kind decides roof or floor for the titles, the load range and the file type.
    m_nKind = d.Kind;
    m_wallThickness = d.WallThickness;
    m_description = d.m_strName;
    m_loadNote = d.LoadNote;
    for (int i = 0; i < 4; ++i) {
        m_edgeType[i] = d.EdgeType[i];
        m_corner[i] = d.CornerFlag[i];
    }
    SelectConCombo(G_guifan, d.ConGrade, m_cConGrade);
    m_q = d.Load;
    m_a = d.Length;
    m_b = d.Width;
    m_t = static_cast<float>(d.Thickness);
    // This first fill shows the sizes and load before the edge combos are selected. The second
    // fill, after the remaining members are set, shows the rest.
    UpdateData(false);
    kv::slabwall::ui::SelectEdgeCombos(m_cEdge, m_edgeType);
    m_number = d.Number;
    for (int i = 0; i < 4; ++i) m_edgeMoment[i] = d.EdgeMoment[i];
    UpdatePicture();
    SelectGangJinCombo(G_guifan, d.BarGrade, m_cBarGrade, 1);
    m_as = d.Cover;
    m_midFactor = d.MidFactor;
    m_edgeFactor = d.EdgeFactor;
    m_steam = d.Steam;
    m_theory = d.Plastic;
    m_fixity = d.Fixity;
    // A shear factor below 0.0001, zero included, is taken as 1.
    m_shearFactor = d.ShearFactor < 0.0001f ? 1.0f : d.ShearFactor;
    UpdateData(false);
    for (int i = 0; i < 4; ++i) ShowEdgeMoment(i);
    return 1;
}

void CDlgBan::UpdateEdgeCombos() {
    kv::slabwall::ui::UpdateEdgeCombos(m_cEdge, m_edgeType, m_theory, m_eFixity, m_fixityLabel);
}

void CDlgBan::ShowEdgeMoment(int edge) {
    // A moment edit shows only under plastic theory and only on an edge of type 0. For example,
    // plastic theory with edges 0, 1, 0, 2 shows the bottom and top edits.
    m_eEdgeMoment[edge]->setVisible(m_theory == 1 && m_edgeType[edge] == 0);
}

void CDlgBan::UpdatePicture() {
    m_picture->SetBianJie(m_edgeType[0], m_edgeType[1], m_edgeType[2], m_edgeType[3], m_corner[0], m_corner[1],
                          m_corner[2], m_corner[3]);
    m_picture->update();
}

// ---- handlers -----------------------------------------------------------------------

void CDlgBan::OnEdgeChange(int edge) {
    // Reading first puts the combo's new choice into m_edgeType, which the picture and the moment
    // edit then use.
    DlgToData();
    UpdatePicture();
    ShowEdgeMoment(edge);
    UpdateEdgeCombos();
}

void CDlgBan::OnGradeChange() {
    // The round trip stores the new grade and refreshes every field from the data.
    DlgToData();
    DataToDlg();
}

void CDlgBan::OnFieldKillFocus() { DlgToData(); }

void CDlgBan::OnElastic() {
    // Only the member changes here; the data's Plastic field follows at the next DlgToData.
    m_theory = 0;
    UpdateEdgeCombos();
    for (int i = 0; i < 4; ++i) ShowEdgeMoment(i);
    UpdatePicture();
}

void CDlgBan::OnPlastic() {
    m_theory = 1;
    UpdateEdgeCombos();
    for (int i = 0; i < 4; ++i) ShowEdgeMoment(i);
    UpdatePicture();
}

std::string CDlgBan::FilePattern() const {
    // Floor slabs (kind 1) use .DB files, and every other kind uses .LB.
    return m_nKind == 1 ? "底板数据文件(*.DB)|*.DB||" : "顶板数据文件(*.LB)|*.LB||";
}

std::string CDlgBan::FileExt() const { return m_nKind == 1 ? "DB" : "LB"; }

void CDlgBan::OnReadData() {
    if (!m_pData) return;
    // The check reads each candidate file into its own scratch struct of the data's kind and runs
    // ban_check on that.
    auto path = ReadDataFile(*m_pData, FilePattern(), FileExt(), [kind = m_pData->Kind](const std::string& file) {
        BAN_JS_STRUCT read(kind);
        return FileFaults(read, file, [&] { return ban_check(read); });
    });
    // No path means nothing was taken, and the dialog stays as it was.
    if (!path) return;
    DataToDlg();
    UpdateEdgeCombos();
    // A dialog left on plastic theory had no 弹性 to select until now.
    kv::slabwall::ui::SelectEdgeCombos(m_cEdge, m_edgeType);
    update();
    TakeReadFile(*m_pData, *path);
}

void CDlgBan::OnSaveData() {
    // The callback reads the dialog into the data before the save.
    if (m_pData) SaveDataFile(*m_pData, FilePattern(), FileExt(), [this] { DlgToData(); });
}

void CDlgBan::OnShowJianTu() {
    m_exchanging = true;
    bool ok = UpdateData(true);
    m_exchanging = false;
    // The dialog closes as accepted only when every field reads, but the diagram is shown in
    // either case.
    if (ok) done(QDialog::Accepted);
    ShowJianTu(m_pData);
}

void CDlgBan::OnShowReport() { ShowItemReport(m_pData); }

void CDlgBan::OnDaoSuanHeZai() {
    if (!m_pData) return;
    DlgToData();
    if (m_nKind == 1) {
        CDlgDiBanHeZai dlg(this);
        dlg.SetData(m_pData);
        dlg.exec();
    } else {
        CDlgDingBanHeZai dlg(this);
        dlg.SetData(m_pData);
        dlg.exec();
    }
    DataToDlg();
}

void CDlgBan::OnQiangYanSuan() {
    if (!m_pData) return;
    // SlabSectionCheck returns a shared record, so the values set here are what the section-check
    // dialog opens with.
    QiangYanSuanRecord& check = SlabSectionCheck();
    check.Mode = QiangYanSuanRecord::kWall;
    check.Steam = m_pData->Steam;
    for (int i = 0; i < 4; ++i) {
        // Moments and shears are stored by size only, edge by edge in the data's order.
        check.BianM[i] = std::fabs(m_pData->EdgeM[i]);
        check.BianN[i] = std::fabs(m_pData->EdgeV[i]);
    }
    CDlgQiangYanSuan dlg(this, check);
    dlg.exec();
}

float CDlgBan::GetOmega() const {
    if (!m_pData) return 0.0f;
    CEquivLoad load;
    // Thickness goes from millimetres to metres: 200 mm becomes 0.2.
    return load.CalOmega(m_pData->Length, m_pData->Width, static_cast<float>(m_pData->Thickness) / 1000.0f, 25.0f,
                         m_pData->ConGrade, m_pData->EdgeType, m_pData->Fixity);
}

void CDlgBan::OnOK() {
    // When the data breaks a range, LeftOutOfRange decides with the data and the opened record
    // whether to stay. A true result keeps the dialog open.
    if (LeftOutOfRange(m_pData && !ban_check(*m_pData).ok(), [this] { return DlgToData(); },
                       m_pData, &m_opened)) return;
    DlgToData();
    if (CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

void CDlgBan::reject() {
    if (LeftOutOfRange(m_pData && !ban_check(*m_pData).ok(), [this] { return DlgToData(); },
                       m_pData, &m_opened)) return;
    // The dialog closes only when the fields read and CheckDataSaved agrees.
    if (DlgToData() && CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

bool CDlgBan::eventFilter(QObject* watched, QEvent* event) {
    auto* edit = qobject_cast<QLineEdit*>(watched);
    // Only line edits are handled, and every event still reaches the base filter, so none is
    // consumed here.
    if (!edit) return QDialog::eventFilter(watched, event);
    // The fixity edit is filtered for its tooltip alone, never for copying.
    if (event->type() == QEvent::FocusOut && !m_exchanging && edit != m_eFixity) {
        bool watchedField = false;
        for (int id : kKillFocusIds) watchedField = watchedField || edit->objectName() == QString::number(id);
        // Copies only when focus went to another field and the edit is one of kKillFocusIds.
        if (LeftForAnotherField(event) && watchedField) OnFieldKillFocus();
    } else if (event->type() == QEvent::Enter && !edit->toolTip().isEmpty()) {
        ShowToolTipNow(edit);
    }
    return QDialog::eventFilter(watched, event);
}

// ---- 计算 ---------------------------------------------------------------------------

void CDlgBan::OnCalculate() {
    if (!m_pData) return;
    // The field that failed has said why, in its own message.
    if (!DlgToData()) return;
    BAN_JS_STRUCT& data = *m_pData;
    // Data that ban_check refuses stops here, before the run.
    if (RefusedBeforeRun(ban_check(data))) return;
    // A run counts as done only when ban_calculate succeeds and has set HasResults. The report
    // step then writes the sheet and the drawing.
    RunCalculationRoad(data, windowTitle().toStdString(), m_list,
                       {[&] { return ban_calculate(data) && data.HasResults; },
                        [&](std::FILE* fp, CBase_SGT* drawing) { ban_report(data, fp, drawing); }});
}

std::optional<std::string> ItemFileFaults(const BAN_JS_STRUCT& like, const std::string& path) {
    // Checks a file against a fresh struct of the same kind, leaving the given data unread.
    return ScratchLineFileFaults(path, ban_check, std::make_unique<BAN_JS_STRUCT>(like.Kind));
}

int RunBanDialog(QWidget* parent, BAN_JS_STRUCT& data) {
    CDlgBan dlg(parent);
    dlg.SetData(&data);
    // Returns exec's result once the modal dialog closes.
    return dlg.exec();
}
