#include "members/beams/ui/dlgzhu.h"

#include "base/globals.h"
#include "codes/ui/gradecombo.h"
#include "members/beams/ranges.h"
#include "members/beams/sections.h"
#include "members/beams/ui/sectiondlg.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/services.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/rangemessage.h"
#include "widgets/ui/ddx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <optional>

QString SectionGradeTip();

namespace {

using namespace kv::slabwall::ui;

constexpr const char* kKindPictures[] = {"IDB_BITMAP_ZJM2", "IDB_BITMAP_GZZ", "IDB_BITMAP_ZJM4"};

// A size the section's kind has (an I section's flanges, a circle's D) is
// above 0: its field refuses 0 by its entry, as the design would.
constexpr kv::check::FieldRange Had(kv::check::FieldRange range) {
    // Only the lower bound turns open; the other limits stay as the given entry has them.
    range.minOpen = true;
    return range;
}
// These replace the plain ranges only for the kind that has the size, in both DataToDlg and
// DlgToData; under other kinds the hidden field keeps the plain range, so a stored 0 there passes.
constexpr kv::check::FieldRange kHadBf = Had(kv::beams::kZhuBf), kHadBf1 = Had(kv::beams::kZhuBf1),
                                kHadHf = Had(kv::beams::kZhuHf), kHadHf1 = Had(kv::beams::kZhuHf1),
                                kHadD = Had(kv::beams::kZhuD);
// The filter string for both the read and the save file dialogs, with a single *.ZHU entry.
constexpr const char* kFilePattern = "柱截面数据文件(*.ZHU)|*.ZHU||";

}  // namespace

// Builds the controls and their layout only; nothing reads m_pData until exec calls OnInitDialog.
CDlgZhu::CDlgZhu(QWidget* parent) : CModuleDlg(parent) {
    setObjectName("164");
    setWindowTitle(QStringLiteral("柱截面计算"));

    // ---- the section ----
    m_picture = new QToolButton(this);
    m_picture->setObjectName("1195");
    m_picture->setFocusPolicy(Qt::NoFocus);
    m_kindBar = new QScrollBar(Qt::Vertical, this);
    m_kindBar->setObjectName("1338");
    // Three positions, one per kind; single and page steps are both 1, yet OnKindScroll acts only
    // on single steps.
    m_kindBar->setRange(0, 2);
    m_kindBar->setSingleStep(1);
    m_kindBar->setPageStep(1);
    m_kindBar->setToolTip(QStringLiteral("截面型式: 矩形截面, 工字形截面, 圆形截面"));
    m_eB = Edit(this, 1077);
    m_eH = Edit(this, 924);
    m_eBf = Edit(this, 1365);
    m_eBf1 = Edit(this, 1366);
    m_eHf = Edit(this, 1369);
    m_eHf1 = Edit(this, 1370);
    m_eD = Edit(this, 1118);
    auto* sizes = new QGridLayout;
    // The flanges and D show with their kind (UpdateSectionPicture).
    auto pair = [&](int row, int column, const QString& label, QLineEdit* field, std::vector<QWidget*>* kind = nullptr) {
        QLabel* l = AddField(sizes, this, row, column, label, field);
        if (kind) {
            l->hide();
            field->hide();
            kind->insert(kind->end(), {l, field});
        }
    };
    pair(0, 0, QStringLiteral("b(mm)"), m_eB);
    pair(0, 1, QStringLiteral("h(mm)"), m_eH);
    pair(1, 0, QStringLiteral("bf(mm)"), m_eBf, &m_flangeFields);
    pair(1, 1, QStringLiteral("bf'(mm)"), m_eBf1, &m_flangeFields);
    pair(2, 0, QStringLiteral("hf(mm)"), m_eHf, &m_flangeFields);
    pair(2, 1, QStringLiteral("hf'(mm)"), m_eHf1, &m_flangeFields);
    pair(3, 0, QStringLiteral("D(mm)"), m_eD, &m_circleFields);
    auto* pictureRow = new QHBoxLayout;
    pictureRow->addWidget(m_picture);
    pictureRow->addWidget(m_kindBar);
    auto* sectionBox = new QVBoxLayout;
    sectionBox->addLayout(pictureRow);
    sectionBox->addLayout(sizes);
    auto* sectionGroup = new QGroupBox(QStringLiteral("截面"), this);
    sectionGroup->setLayout(sectionBox);

    // ---- forces ----
    m_eName = Edit(this, 3087, 200);
    m_eMx = Edit(this, 1263);
    m_eMy = Edit(this, 1124);
    m_eVx = Edit(this, 1268);
    m_eVy = Edit(this, 1137);
    m_eN = Edit(this, 1270);
    m_eL0 = Edit(this, 1272);
    m_cPDelta = new QCheckBox(QStringLiteral("p --δ效应"), this);
    m_cPDelta->setObjectName("1353");
    m_eMx1 = Edit(this, 1264);
    m_eMx2 = Edit(this, 1265);
    m_eMy1 = Edit(this, 1125);
    m_eMy2 = Edit(this, 1126);
    auto* forces = new QGridLayout;
    auto field = [&](QGridLayout* grid, int row, int column, const QString& label, QWidget* w) {
        AddField(grid, this, row, column, label, w);
    };
    field(forces, 0, 0, QStringLiteral("弯矩Mx(kN.m):"), m_eMx);
    field(forces, 0, 1, QStringLiteral("弯矩My(kN.m):"), m_eMy);
    field(forces, 1, 0, QStringLiteral("剪力  Vx(kN):"), m_eVx);
    field(forces, 1, 1, QStringLiteral("剪力  Vy(kN):"), m_eVy);
    field(forces, 2, 0, QStringLiteral("轴向压力N(kN):"), m_eN);
    field(forces, 2, 1, QStringLiteral("柱计算长度(m):"), m_eL0);
    forces->addWidget(m_cPDelta, 3, 0, 1, 4);
    field(forces, 4, 0, QStringLiteral("弯矩Mx1(kN.m):"), m_eMx1);
    field(forces, 4, 1, QStringLiteral("弯矩Mx2(kN.m):"), m_eMx2);
    field(forces, 5, 0, QStringLiteral("弯矩My1(kN.m):"), m_eMy1);
    field(forces, 5, 1, QStringLiteral("弯矩My2(kN.m):"), m_eMy2);
    forces->addWidget(DesignValueNote(this), 6, 0, 1, 4);
    forces->setColumnStretch(1, 1);
    forces->setColumnStretch(3, 1);
    auto* forceGroup = new QGroupBox(QStringLiteral("内力"), this);
    forceGroup->setLayout(forces);

    // ---- materials ----
    m_cConGrade = Combo(this, 1176);
    m_cBarGrade = Combo(this, 1182);
    m_cStirrup = Combo(this, 1248);
    m_cSpacing = Combo(this, 1361, {"100", "150", "200"}, true);
    m_eAs = Edit(this, 1223);
    m_rSymmetric = new QRadioButton(QStringLiteral("对称"), this);
    m_rSymmetric->setObjectName("1258");
    m_rAsymmetric = new QRadioButton(QStringLiteral("非对称"), this);
    m_rAsymmetric->setObjectName("1260");
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_rSymmetric, 0);
    modes->addButton(m_rAsymmetric, 1);
    m_cSteam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    m_cSteam->setObjectName("1352");
    auto* materials = new QGridLayout;
    field(materials, 0, 0, QStringLiteral("砼强度等级:"), m_cConGrade);
    field(materials, 0, 1, QStringLiteral("纵筋级别:"), m_cBarGrade);
    field(materials, 1, 0, QStringLiteral("箍筋级别:"), m_cStirrup);
    field(materials, 1, 1, QStringLiteral("箍筋间距(mm):"), m_cSpacing);
    field(materials, 2, 0, QStringLiteral("配筋计算as(mm):"), m_eAs);
    auto* modeRow = new QHBoxLayout;
    modeRow->addWidget(Label(this, QStringLiteral("配筋方式")));
    modeRow->addWidget(m_rSymmetric);
    modeRow->addWidget(m_rAsymmetric);
    modeRow->addStretch(1);
    materials->addLayout(modeRow, 3, 0, 1, 4);
    materials->addWidget(m_cSteam, 4, 0, 1, 4);
    materials->setColumnStretch(1, 1);
    materials->setColumnStretch(3, 1);
    auto* materialGroup = new QGroupBox(QStringLiteral("材料"), this);
    materialGroup->setLayout(materials);

    // Kept for the data's sake; the template hides them.
    m_cSeismic = Combo(this, 1254, {"0", "1", "2", "3", "4"});
    m_cReportLevel = Combo(this, 1275, {QStringLiteral("简单"), QStringLiteral("一般"), QStringLiteral("详细")});
    auto* makeReport = Button(this, QStringLiteral("生成报表"), 1334);
    auto* enter = Button(this, QString(), 1286);
    auto* hidden = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_cSeismic, m_cReportLevel, makeReport, enter}) {
        hidden->addWidget(w);
        w->hide();
    }

    // Holds the result lines CalculateSection writes; OnCalculate clears it when the record is
    // refused.
    m_results = ResultView(this);
    m_results->setMinimumSize(560, 150);

    auto* calculate = Button(this, QStringLiteral("计算"), 1359);
    m_calculate = calculate;
    const ItemButtons item = MakeItemButtons(this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {calculate, item.read, item.save, item.diagram, item.report}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(item.back);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label(this, QStringLiteral("说明:")));
    nameRow->addWidget(m_eName, 1);
    auto* right = new QVBoxLayout;
    right->addLayout(nameRow);
    right->addWidget(forceGroup);
    right->addWidget(materialGroup);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(sectionGroup, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    layout->addLayout(hidden);

    connect(calculate, &QPushButton::clicked, this, &CDlgZhu::OnCalculate);
    ConnectItemButtons(this, item);
    // The hidden enter button only moves focus to the next control.
    connect(enter, &QPushButton::clicked, this, [this] { focusNextChild(); });
    // These controls change what DataToDlg enables (the P-delta box turns the Mx1 to My2 fields on
    // or off), so each click reads the fields and at once writes them back.
    connect(m_cPDelta, &QCheckBox::clicked, this, &CDlgZhu::OnChange);
    for (QComboBox* c : {m_cConGrade, m_cBarGrade, m_cStirrup})
        connect(c, &QComboBox::activated, this, &CDlgZhu::OnChange);
    // actionTriggered comes before the bar applies its move, which lets OnKindScroll cancel or
    // replace that move.
    connect(m_kindBar, &QScrollBar::actionTriggered, this, &CDlgZhu::OnKindScroll);
}

// The combos are filled and the record shown before the range message; the opened state is
// remembered after, with DlgToData as the way to read the controls when 返回 later compares.
int CDlgZhu::exec() {
    OnInitDialog();
    // An item stored with a value out of its range opens to be corrected.
    if (m_pData) TellOutOfRange(zhu_check(*m_pData).all());
    m_opened.Remember(m_pData, [this] { return DlgToData(); });
    return QDialog::exec();
}

void CDlgZhu::OnInitDialog() {
    // The grade combos are filled before DataToDlg so that the stored grades can be selected in
    // them.
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cBarGrade, 2);
    FillGangJinCombo(G_guifan, m_cStirrup, 3);
    DataToDlg();
    UpdateSectionPicture();
    // The bar-grade and P-delta tooltips are set only when G_guifan is 2010.
    if (G_guifan == 2010) {
        m_cBarGrade->setToolTip(SectionGradeTip());
        m_cPDelta->setToolTip(
            QStringLiteral("是否考虑竖向压力在挠曲杆件中产生的二阶效应；\n如果考虑，程序计算时将调整弯矩值。"));
    }
}

int CDlgZhu::DataToDlg() {
    using namespace kv::ddx;
    using namespace kv::beams;
    // With no record there is nothing to show, and 1 is still returned.
    if (!m_pData) return 1;
    CZhuData& d = *m_pData;
    // Kind is stored as 1 to 3; m_nKind and the bar run from 0 to 2.
    m_nKind = d.Kind - 1;
    m_kindBar->setValue(m_nKind);
    Text(m_eName, d.m_strName, false);
    Int(m_eB, d.B, false, kZhuB);
    Int(m_eH, d.H, false, kZhuH);
    const bool flanged = m_nKind == 1, circle = m_nKind == 2;
    Int(m_eBf, d.Bf, false, flanged ? kHadBf : kZhuBf);
    Int(m_eBf1, d.Bf1, false, flanged ? kHadBf1 : kZhuBf1);
    Int(m_eHf, d.Hf, false, flanged ? kHadHf : kZhuHf);
    Int(m_eHf1, d.Hf1, false, flanged ? kHadHf1 : kZhuHf1);
    Int(m_eD, d.D, false, circle ? kHadD : kZhuD);
    Float(m_eL0, d.L0, false, kZhuL0);
    SelectConCombo(G_guifan, d.ConGrade, m_cConGrade);
    Int(m_eAs, d.Cover, false, kZhuCover);
    SelectGangJinCombo(G_guifan, d.BarGrade, m_cBarGrade, 2);
    SelectGangJinCombo(G_guifan, d.StirrupGrade, m_cStirrup, 3);
    // A Mode other than 1 or 2 leaves both radio buttons unchecked, and DlgToData then keeps the
    // stored Mode.
    m_rSymmetric->setChecked(d.Mode == 1);
    m_rAsymmetric->setChecked(d.Mode == 2);
    Int(m_cSpacing, d.StirrupSpacing, false, kZhuSpacing);
    Float(m_eMx, d.Mx, false, kZhuMx);
    Float(m_eMy, d.My, false, kZhuMy);
    Float(m_eVx, d.Vx, false, kZhuVx);
    Float(m_eVy, d.Vy, false, kZhuVy);
    Float(m_eN, d.N, false, kZhuN);
    m_cPDelta->setChecked(d.SecondOrder != 0);
    Float(m_eMx1, d.Mx1, false, kZhuMx1);
    Float(m_eMx2, d.Mx2, false, kZhuMx2);
    Float(m_eMy1, d.My1, false, kZhuMy1);
    Float(m_eMy2, d.My2, false, kZhuMy2);
    // Mx1 to My2 take input only while the second-order effect is on, yet their values are read
    // and checked either way.
    for (QLineEdit* e : {m_eMx1, m_eMx2, m_eMy1, m_eMy2}) e->setEnabled(d.SecondOrder != 0);
    // A stored Seismic outside 0 to 4 shows no selection, and DlgToData, which skips index -1,
    // leaves it unchanged; ReportLevel works the same way with 0 to 2.
    m_cSeismic->setCurrentIndex(d.Seismic >= 0 && d.Seismic < 5 ? d.Seismic : -1);
    m_cSteam->setChecked(d.Steam != 0);
    m_cReportLevel->setCurrentIndex(d.ReportLevel >= 0 && d.ReportLevel < 3 ? d.ReportLevel : -1);
    return 1;
}

int CDlgZhu::DlgToData() {
    using namespace kv::ddx;
    using namespace kv::beams;
    // With no record the read counts as failed, just as for a refused field.
    if (!m_pData) return 0;
    // Read into a copy: a field that fails its check leaves the object as it was.
    ZHU_FIELDS f = *m_pData;
    std::string name = m_pData->m_strName;
    const bool flanged = m_nKind == 1, circle = m_nKind == 2;
    // The checks short-circuit: the first field that fails stops the rest, so one read gives at
    // most one field's message.
    if (!Text(m_eName, name, true) || !Int(m_eB, f.B, true, kZhuB) || !Int(m_eH, f.H, true, kZhuH) ||
        !Int(m_eBf, f.Bf, true, flanged ? kHadBf : kZhuBf) || !Int(m_eBf1, f.Bf1, true, flanged ? kHadBf1 : kZhuBf1) ||
        !Int(m_eHf, f.Hf, true, flanged ? kHadHf : kZhuHf) || !Int(m_eHf1, f.Hf1, true, flanged ? kHadHf1 : kZhuHf1) ||
        !Int(m_eD, f.D, true, circle ? kHadD : kZhuD) || !Float(m_eL0, f.L0, true, kZhuL0) ||
        !Int(m_eAs, f.Cover, true, kZhuCover) || !Float(m_eMx, f.Mx, true, kZhuMx) ||
        !Float(m_eMy, f.My, true, kZhuMy) || !Float(m_eVx, f.Vx, true, kZhuVx) || !Float(m_eVy, f.Vy, true, kZhuVy) ||
        !Float(m_eN, f.N, true, kZhuN) || !Float(m_eMx1, f.Mx1, true, kZhuMx1) ||
        !Float(m_eMx2, f.Mx2, true, kZhuMx2) || !Float(m_eMy1, f.My1, true, kZhuMy1) ||
        !Float(m_eMy2, f.My2, true, kZhuMy2) || !Int(m_cSpacing, f.StirrupSpacing, true, kZhuSpacing))
        return 0;
    // Kind, mode, grades and flags cannot fail, so they are taken only after every typed field has
    // passed.
    f.Kind = m_nKind + 1;
    if (m_rSymmetric->isChecked()) f.Mode = 1;
    else if (m_rAsymmetric->isChecked()) f.Mode = 2;
    GetComboGrade(G_guifan, f.ConGrade, m_cConGrade, 0);
    GetComboGrade(G_guifan, f.BarGrade, m_cBarGrade, 1);
    GetComboGrade(G_guifan, f.StirrupGrade, m_cStirrup, 1);
    f.SecondOrder = m_cPDelta->isChecked() ? 1 : 0;
    if (m_cSeismic->currentIndex() >= 0) f.Seismic = m_cSeismic->currentIndex();
    f.Steam = m_cSteam->isChecked() ? 1 : 0;
    if (m_cReportLevel->currentIndex() >= 0) f.ReportLevel = m_cReportLevel->currentIndex();
    // Only the ZHU_FIELDS part of the record is replaced; the name was read into its own string
    // and is stored next.
    static_cast<ZHU_FIELDS&>(*m_pData) = f;
    m_pData->m_strName = name;
    return 1;
}

int CDlgZhu::UpdateSectionPicture() {
    // An out-of-range kind only repaints the picture; it neither touches the fields nor indexes
    // kKindPictures.
    if (m_nKind < 0 || m_nKind > 2) {
        m_picture->update();
        return 1;
    }
    const bool circle = m_nKind == 2;
    for (QLineEdit* e : {m_eBf, m_eBf1, m_eHf, m_eHf1}) e->setEnabled(m_nKind == 1);
    m_eB->setEnabled(!circle);
    m_eH->setEnabled(!circle);
    m_eD->setEnabled(circle);
    // A column read in or opened shows the sizes of its kind.
    for (QWidget* w : m_flangeFields) w->setVisible(m_nKind == 1);
    for (QWidget* w : m_circleFields) w->setVisible(circle);
    // An I section is designed in its web's plane only (a stored My or Vy is
    // refused, and its field stays open to clear it); an I section and a
    // circle take symmetric steel.
    const bool flanged = m_nKind == 1;
    m_eMy->setEnabled(!flanged || (m_pData && m_pData->My != 0));
    m_eVy->setEnabled(!flanged || (m_pData && m_pData->Vy != 0));
    m_rAsymmetric->setEnabled(m_nKind == 0);
    kv::beams::ui::ShowSectionPicture(m_picture, kKindPictures[m_nKind]);
    return 1;
}

// ---- handlers -----------------------------------------------------------------------

void CDlgZhu::OnChange() {
    // A refused field leaves the record as it was, and DataToDlg then puts the record's values
    // back into the controls.
    DlgToData();
    DataToDlg();
}

void CDlgZhu::OnKindScroll(int action) {
    // Only the arrows' single steps change the kind; up moves toward the rectangle and down toward
    // the circle.
    const bool up = action == QAbstractSlider::SliderSingleStepSub;
    const bool down = action == QAbstractSlider::SliderSingleStepAdd;
    if (!up && !down) return;
    if (!m_pData || !DlgToData()) {
        // The range message has been shown; the kind stays.
        m_kindBar->setSliderPosition(m_kindBar->value());
        m_calculate->setFocus();
        UpdateSectionPicture();
        m_eB->selectAll();
        return;
    }
    CZhuData& d = *m_pData;
    const int was = d.Kind;
    // At the ends (Kind 1 going up, Kind 3 going down) the kind stays the same, and nothing is
    // held or restored.
    if (up && d.Kind > 1) --d.Kind;
    if (down && d.Kind < 3) ++d.Kind;
    // Chosen as an I section, the column has no forces across its web; an I
    // section and a circle take symmetric steel. The I section lies between
    // the rectangle and the circle: what it and the circle set aside comes back
    // with the kind that had it.
    if (d.Kind != was) {
        if (was == 1) m_heldMode = d.Mode;
        if (d.Kind == 2) {
            m_heldMy = d.My, m_heldVy = d.Vy, m_holdingForces = true;
            d.My = d.Vy = 0;
        } else if (was == 2 && m_holdingForces) {
            d.My = m_heldMy, d.Vy = m_heldVy, m_holdingForces = false;
        }
        if (d.Kind != 1) d.Mode = 1;
        else if (m_heldMode) d.Mode = m_heldMode;
    }
    DataToDlg();
    UpdateSectionPicture();
    // Qt sets the bar's value from this position after the signal, so the position is placed on
    // the kind now shown.
    m_kindBar->setSliderPosition(m_nKind);
}

void CDlgZhu::OnReadData() {
    if (!m_pData) return;
    // Forces across an I section's web are the engineer's to clear in the
    // dialog: earlier files of I columns hold them, and such a file is read and
    // its fault named, as the item's opening does, not shut out whole.
    auto path = ReadDataFile(*m_pData, kFilePattern, "ZHU", [](const std::string& file) -> std::optional<std::string> {
        auto scratch = std::make_unique<CZhuData>();
        return FileFaults(*scratch, file, [&] {
            const ZHU_FIELDS read = *scratch;
            if (scratch->Kind == 2) scratch->My = scratch->Vy = 0;
            kv::check::DataCheck check = zhu_check(*scratch);
            static_cast<ZHU_FIELDS&>(*scratch) = read;
            return check;
        });
    });
    if (!path) return;
    // A record read in that the design refuses is still taken and shown, with zhu_input_fault's
    // warning.
    if (const std::string fault = zhu_input_fault(*m_pData); !fault.empty())
        kv::MessageBox(fault, kv::MB_OK | kv::MB_ICONWARNING);
    // What the kinds passed set aside belonged to the data replaced.
    m_holdingForces = false;
    m_heldMode = 0;
    DataToDlg();
    UpdateSectionPicture();
    TakeReadFile(*m_pData, *path);
}

void CDlgZhu::OnSaveData() {
    // The callback reads the controls into the record before it is written to the file.
    if (m_pData) SaveDataFile(*m_pData, kFilePattern, "ZHU", [this] { DlgToData(); });
}

void CDlgZhu::OnShowJianTu() {
    // A successful read accepts the dialog; the diagram is shown for the record either way.
    if (DlgToData()) done(QDialog::Accepted);
    ShowJianTu(m_pData);
}

void CDlgZhu::OnShowReport() { ShowItemReport(m_pData); }

// Judged by the stored record, not by the controls.
bool CDlgZhu::StoredRefused() const { return m_pData && !zhu_input_fault(*m_pData).empty(); }

void CDlgZhu::OnOK() {
    // When the record holds a refused value, LeftOutOfRange may end the dialog without saving; a
    // true result means nothing more is done here.
    if (LeftOutOfRange(StoredRefused(), [this] { return DlgToData(); }, m_pData, &m_opened)) return;
    // Otherwise the controls must read and CheckDataSaved must agree before the dialog ends, with
    // QDialog::Rejected as its result.
    if (DlgToData() && CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

// Esc and the close box go through the same read-and-save check as 返回.
void CDlgZhu::reject() { OnOK(); }

void CDlgZhu::OnCalculate() {
    if (!m_pData) return;
    CZhuData& data = *m_pData;
    // A snapshot of the fields and the name, taken because DlgToData writes the record once every
    // field passes.
    const ZHU_FIELDS before = data;
    const std::string name = data.m_strName;
    // The field that failed has said why, in its own message.
    if (!DlgToData()) return;
    // A column that cannot be designed gets no run: no result lines, no report.
    // Values refused put the record back as it was before the fields were
    // taken.
    const std::string fault = zhu_input_fault(data);
    if (!fault.empty()) {
        static_cast<ZHU_FIELDS&>(data) = before;
        data.m_strName = name;
        m_results->clear();
        kv::MessageBox(fault, kv::MB_OK | kv::MB_ICONWARNING);
        return;
    }
    // CalculateSection gets the run and report steps as callbacks, and a nonzero result from
    // zhu_calculate counts as success.
    kv::beams::ui::CalculateSection(
        data, windowTitle().toStdString(), m_results, [&] { return zhu_calculate(data) != 0; },
        [&](std::FILE* fp, CBase_SGT* drawing) { zhu_report(data, fp, drawing); });
}

std::optional<std::string> ItemFileFaults(const CZhuData&, const std::string& path) {
    return ScratchLineFileFaults<CZhuData>(path, zhu_check);
}

// The dialog lives on the stack for this call and reads and writes `data` through a pointer, so
// `data` must outlive exec.
int RunZhuDialog(QWidget* parent, CZhuData& data) {
    CDlgZhu dlg(parent);
    dlg.SetData(&data);
    return dlg.exec();
}
