#include "members/beams/ui/dlgliang.h"

#include "base/globals.h"
#include "codes/guifan.h"
#include "codes/ui/gradecombo.h"
#include "members/beams/ranges.h"
#include "members/beams/sections.h"
#include "members/beams/ui/sectiondlg.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/services.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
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
#include <QTextEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <optional>

namespace {

using namespace kv::slabwall::ui;

// Indexed by kind minus one, in the order of the kind combo: kind 1 is rectangular, 2 is T and 3
// is I.
constexpr const char* kKindPictures[] = {"IDB_BITMAP_LJM", "IDB_BITMAP_LJM2", "IDB_BITMAP_LJM3"};
constexpr const char* kFilePattern = "梁截面数据文件(*.BEM)|*.BEM||";

// A flange the section's kind has is above 0: its field refuses 0 by its
// entry, as the design would.
constexpr kv::check::FieldRange Had(kv::check::FieldRange range) {
    // minOpen makes the lower bound exclusive, so the bottom value of the range is refused while
    // anything above it passes.
    range.minOpen = true;
    return range;
}
// These ranges apply only to the flanges the chosen kind has; a flange the kind lacks is checked
// against the plain kLiang range.
constexpr kv::check::FieldRange kHadBf = Had(kv::beams::kLiangBf), kHadHf = Had(kv::beams::kLiangHf),
                                kHadBf1 = Had(kv::beams::kLiangBf1), kHadHf1 = Had(kv::beams::kLiangHf1);

}  // namespace

// The note on the longitudinal grades under the 2010 code, shared by the column dialog.
QString SectionGradeTip() {
    // %1 is filled with the code name GF_GetGuiFanName returns for these arguments.
    return QStringLiteral("注意：\n    根据%1第4.2.1条第2款：\n梁、柱纵向受力普通钢筋应采用HRB400、HRB500、HRBF400、HRBF500\n钢筋。")
        .arg(QString::fromUtf8(GF_GetGuiFanName(2010, 1, 2)));
}

CDlgLiang::CDlgLiang(QWidget* parent) : CModuleDlg(parent) {
    setObjectName("166");
    setWindowTitle(QStringLiteral("梁截面计算"));

    // ---- the section ----
    m_picture = new QToolButton(this);
    m_picture->setObjectName("1195");
    // The picture only displays the chosen kind; it takes no clicks.
    m_picture->setEnabled(false);
    m_cKinds = new QComboBox(this);
    m_cKinds->setObjectName("1327");
    m_cKinds->addItems({QStringLiteral("矩形截面"), QStringLiteral("T形截面"), QStringLiteral("工字形截面")});
    m_eB = Edit(this, 1077);
    m_eH = Edit(this, 924);
    m_eBf = Edit(this, 1363);
    m_eHf = Edit(this, 1367);
    m_eBf1 = Edit(this, 1364);
    m_eHf1 = Edit(this, 1368);
    auto* sizes = new QGridLayout;
    // The flanges of a T or I section are designed with it: their edits are
    // open for the kinds that have them (UpdateSectionPicture).
    auto pair = [&](int row, int column, const QString& label, QLineEdit* field) {
        AddField(sizes, this, row, column, label, field);
    };
    pair(0, 0, QStringLiteral("b(mm)"), m_eB);
    pair(0, 1, QStringLiteral("h(mm)"), m_eH);
    // The top flange (bf', hf') sits in row 1 and the bottom flange (bf, hf) in row 2, matching
    // the kinds that enable them.
    pair(1, 0, QStringLiteral("bf'(mm)"), m_eBf1);
    pair(1, 1, QStringLiteral("hf'(mm)"), m_eHf1);
    pair(2, 0, QStringLiteral("bf(mm)"), m_eBf);
    pair(2, 1, QStringLiteral("hf(mm)"), m_eHf);
    auto* kindRow = new QHBoxLayout;
    kindRow->addWidget(Label(this, QStringLiteral("截面型式:")));
    kindRow->addWidget(m_cKinds, 1);
    auto* sectionBox = new QVBoxLayout;
    sectionBox->addLayout(kindRow);
    sectionBox->addWidget(m_picture, 0, Qt::AlignHCenter);
    sectionBox->addLayout(sizes);
    auto* sectionGroup = new QGroupBox(QStringLiteral("截面"), this);
    sectionGroup->setLayout(sectionBox);

    // ---- forces, materials, stirrups ----
    m_eName = Edit(this, 3087, 200);
    m_eM = Edit(this, 1276);
    m_eT = Edit(this, 1103);
    m_eV = Edit(this, 1280);
    m_eSpan = Edit(this, 1193);
    m_eZeta = Edit(this, 1145);
    m_eAs = Edit(this, 1223);
    m_cConGrade = Combo(this, 1176);
    m_cBarGrade = Combo(this, 1182);
    m_cStirrup = Combo(this, 1248);
    // The spacing is carried as text: DataToDlg selects the entry whose text matches the stored
    // number, and DlgToData parses the current text back.
    m_cSpacing = Combo(this, 1361, {"80", "100", "150", "200"});
    m_cSteam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    m_cSteam->setObjectName("1352");
    m_cSupport = new QCheckBox(QStringLiteral("连续梁支座或框架节点"), this);
    m_cSupport->setObjectName("1356");
    auto* inputs = new QGridLayout;
    auto field = [&](int row, int column, const QString& label, QWidget* w) {
        AddField(inputs, this, row, column, label, w);
    };
    field(0, 0, QStringLiteral("弯矩 (kN.m):"), m_eM);
    field(0, 1, QStringLiteral("剪力  (kN):"), m_eV);
    field(1, 0, QStringLiteral("扭矩(kN.m):"), m_eT);
    field(1, 1, QStringLiteral("抗扭计算ζ:"), m_eZeta);
    field(2, 0, QStringLiteral("梁跨度(m):"), m_eSpan);
    field(2, 1, QStringLiteral("配筋计算as(mm):"), m_eAs);
    field(3, 0, QStringLiteral("砼强度等级:"), m_cConGrade);
    field(3, 1, QStringLiteral("纵筋级别:"), m_cBarGrade);
    field(4, 0, QStringLiteral("箍筋级别:"), m_cStirrup);
    field(4, 1, QStringLiteral("箍筋间距(mm):"), m_cSpacing);
    inputs->addWidget(m_cSteam, 5, 0, 1, 2);
    inputs->addWidget(m_cSupport, 5, 2, 1, 2);
    inputs->addWidget(DesignValueNote(this), 6, 0, 1, 4);
    inputs->setColumnStretch(1, 1);
    inputs->setColumnStretch(3, 1);
    auto* inputGroup = new QGroupBox(QStringLiteral("内力与材料"), this);
    inputGroup->setLayout(inputs);

    // Kept for the data's sake; the template hides them.
    m_eFactor = Edit(this, 1148);
    m_factorLabel = Label(this, QStringLiteral("砼抗剪强度调整系数"), 1354);
    m_rSingle = new QRadioButton(QStringLiteral("单筋"), this);
    m_rSingle->setObjectName("1258");
    m_rDouble = new QRadioButton(QStringLiteral("双筋"), this);
    m_rDouble->setObjectName("1260");
    auto* modes = new QButtonGroup(this);
    modes->addButton(m_rSingle, 0);
    modes->addButton(m_rDouble, 1);
    m_cReportLevel = Combo(this, 1256, {QStringLiteral("简单"), QStringLiteral("一般"), QStringLiteral("详细")});
    auto* makeReport = Button(this, QStringLiteral("生成报表"), 1330);
    // The unlabeled button only moves the focus to the next control.
    auto* enter = Button(this, QString(), 1286);
    auto* hidden = new QHBoxLayout;
    for (QWidget* w : std::initializer_list<QWidget*>{m_factorLabel, m_eFactor, m_rSingle, m_rDouble, m_cReportLevel,
                                                      makeReport, enter}) {
        hidden->addWidget(w);
        w->hide();
    }

    m_results = ResultView(this);
    m_results->setMinimumSize(560, 150);

    auto* calculate = Button(this, QStringLiteral("计算"), 1359);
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
    right->addWidget(inputGroup);
    right->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(sectionGroup, 0, Qt::AlignTop);
    top->addLayout(right, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    layout->addLayout(hidden);

    connect(calculate, &QPushButton::clicked, this, &CDlgLiang::OnCalculate);
    ConnectItemButtons(this, item);
    connect(enter, &QPushButton::clicked, this, [this] { focusNextChild(); });
    // activated fires only on a user's choice, so the programmatic selections in DataToDlg do not
    // re-enter OnGradeChange.
    for (QComboBox* c : {m_cConGrade, m_cBarGrade, m_cStirrup})
        connect(c, &QComboBox::activated, this, &CDlgLiang::OnGradeChange);
    // A change of kind enables or disables the flange edits and swaps the picture.
    connect(m_cKinds, &QComboBox::activated, this, [this] { UpdateSectionPicture(); });
}

int CDlgLiang::exec() {
    // The controls must be filled before Remember reads them through DlgToData.
    OnInitDialog();
    // An item stored with a value out of its range opens to be corrected.
    if (m_pData) TellOutOfRange(liang_check(*m_pData).all());
    // The opened state is captured after the out-of-range notice, and the lambda lets it read the
    // controls when needed.
    m_opened.Remember(m_pData, [this] { return DlgToData(); });
    return QDialog::exec();
}

void CDlgLiang::OnInitDialog() {
    // The combos must be filled before DataToDlg selects the stored grades in them.
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cBarGrade, 0);
    FillGangJinCombo(G_guifan, m_cStirrup, 3);
    DataToDlg();
    UpdateSectionPicture();
    // The note on longitudinal grades is shown only under the 2010 code.
    if (G_guifan == 2010) m_cBarGrade->setToolTip(SectionGradeTip());
}

int CDlgLiang::DataToDlg() {
    using namespace kv::ddx;
    using namespace kv::beams;
    if (!m_pData) return 1;
    CLiangData& d = *m_pData;
    Text(m_eName, d.m_strName, false);
    m_cSupport->setChecked(d.Support != 0);
    m_nKind = d.Kind;
    // Kind 2 (T) has only a top flange, while kind 3 (I) has both. For kind 2, bf' is checked with
    // kHadBf1 and must be above its minimum, while bf uses the plain kLiangBf range.
    const bool top = d.Kind == 2 || d.Kind == 3, bottom = d.Kind == 3;
    Int(m_eBf, d.Bf, false, bottom ? kHadBf : kLiangBf);
    Int(m_eBf1, d.Bf1, false, top ? kHadBf1 : kLiangBf1);
    Int(m_eHf, d.Hf, false, bottom ? kHadHf : kLiangHf);
    Int(m_eHf1, d.Hf1, false, top ? kHadHf1 : kLiangHf1);
    Int(m_eB, d.B, false, kLiangB);
    Int(m_eH, d.H, false, kLiangH);
    SelectConCombo(G_guifan, d.ConGrade, m_cConGrade);
    Int(m_eAs, d.Cover, false, kLiangCover);
    SelectGangJinCombo(G_guifan, d.BarGrade, m_cBarGrade, 0);
    SelectGangJinCombo(G_guifan, d.StirrupGrade, m_cStirrup, 3);
    // A level outside 0..2 clears the selection; DlgToData then skips index -1 and keeps the
    // stored level.
    m_cReportLevel->setCurrentIndex(d.ReportLevel >= 0 && d.ReportLevel < 3 ? d.ReportLevel : -1);
    // findText gives -1 for a spacing not in the list, which leaves nothing selected.
    m_cSpacing->setCurrentIndex(m_cSpacing->findText(QString::number(d.StirrupSpacing)));
    // A mode other than 1 or 2 leaves both radios unchecked, and DlgToData then keeps the stored
    // mode.
    m_rSingle->setChecked(d.Mode == 1);
    m_rDouble->setChecked(d.Mode == 2);
    Float(m_eM, d.M, false, kLiangM);
    Float(m_eV, d.V, false, kLiangV);
    Float(m_eT, d.T, false, kLiangT);
    Float(m_eZeta, d.Zeta, false, kLiangZeta);
    Float(m_eSpan, d.Span, false, kLiangSpan);
    Float(m_eFactor, d.ShearAdjust, false, kLiangShearAdjust);
    m_cSteam->setChecked(d.Steam != 0);
    // A kind outside 1..3 clears the combo, and UpdateSectionPicture then takes the early return.
    m_cKinds->setCurrentIndex(d.Kind >= 1 && d.Kind <= 3 ? d.Kind - 1 : -1);
    return 1;
}

int CDlgLiang::DlgToData() {
    using namespace kv::ddx;
    using namespace kv::beams;
    if (!m_pData) return 0;
    // Read into a copy: a field that fails its check leaves the object as it was.
    LIANG_FIELDS f = *m_pData;
    std::string name = m_pData->m_strName;
    // With no kind selected the index is -1, so kind becomes 0, neither flange counts as present,
    // and the plain ranges apply.
    const int kind = m_cKinds->currentIndex() + 1;
    const bool top = kind == 2 || kind == 3, bottom = kind == 3;
    // The checks short-circuit: the first field that fails shows its message and stops the read,
    // so this order decides which fault is reported.
    if (!Text(m_eName, name, true) || !Int(m_eBf, f.Bf, true, bottom ? kHadBf : kLiangBf) ||
        !Int(m_eBf1, f.Bf1, true, top ? kHadBf1 : kLiangBf1) || !Int(m_eHf, f.Hf, true, bottom ? kHadHf : kLiangHf) ||
        !Int(m_eHf1, f.Hf1, true, top ? kHadHf1 : kLiangHf1) || !Int(m_eB, f.B, true, kLiangB) ||
        !Int(m_eH, f.H, true, kLiangH) || !Int(m_eAs, f.Cover, true, kLiangCover) || !Float(m_eT, f.T, true, kLiangT) ||
        !Float(m_eZeta, f.Zeta, true, kLiangZeta) || !Float(m_eSpan, f.Span, true, kLiangSpan) ||
        !Float(m_eFactor, f.ShearAdjust, true, kLiangShearAdjust) ||
        // The moment and the shear are checked last.
        !Float(m_eM, f.M, true, kLiangM) || !Float(m_eV, f.V, true, kLiangV))
        return 0;
    f.Support = m_cSupport->isChecked() ? 1 : 0;
    f.Kind = kind;
    if (m_cReportLevel->currentIndex() >= 0) f.ReportLevel = m_cReportLevel->currentIndex();
    GetComboGrade(G_guifan, f.ConGrade, m_cConGrade, 0);
    GetComboGrade(G_guifan, f.BarGrade, m_cBarGrade, 1);
    GetComboGrade(G_guifan, f.StirrupGrade, m_cStirrup, 1);
    // When nothing is selected the text is empty and sscanf reads nothing, leaving the stored
    // spacing as it was.
    std::sscanf(m_cSpacing->currentText().toStdString().c_str(), "%d", &f.StirrupSpacing);
    if (m_rSingle->isChecked()) f.Mode = 1;
    else if (m_rDouble->isChecked()) f.Mode = 2;
    f.Reserved = 0;
    f.Steam = m_cSteam->isChecked() ? 1 : 0;
    // Only the LIANG_FIELDS part of the record is assigned, followed by the name; other members of
    // CLiangData are left as they were.
    static_cast<LIANG_FIELDS&>(*m_pData) = f;
    m_pData->m_strName = name;
    return 1;
}

int CDlgLiang::UpdateSectionPicture() {
    m_nKind = m_cKinds->currentIndex() + 1;
    // The shear factor is hidden again on every update.
    m_factorLabel->hide();
    m_eFactor->hide();
    // For a kind out of range the flange edits keep their enabled state and the picture is only
    // repainted.
    if (m_nKind < 1 || m_nKind > 3) {
        m_picture->update();
        return 1;
    }
    // Kind 1 disables all four flange edits, kind 2 opens bf' and hf', and kind 3 opens all four.
    m_eBf->setEnabled(m_nKind == 3);
    m_eHf->setEnabled(m_nKind == 3);
    m_eBf1->setEnabled(m_nKind >= 2);
    m_eHf1->setEnabled(m_nKind >= 2);
    kv::beams::ui::ShowSectionPicture(m_picture, kKindPictures[m_nKind - 1]);
    return 1;
}

// ---- handlers -----------------------------------------------------------------------

void CDlgLiang::OnGradeChange() {
    // DataToDlg runs even when DlgToData fails, so a field that did not read is put back to the
    // record's value.
    DlgToData();
    DataToDlg();
}

void CDlgLiang::OnReadData() {
    if (!m_pData) return;
    auto path = ReadDataFile(*m_pData, kFilePattern, "BEM", [](const std::string& file) -> std::optional<std::string> {
        // The file is checked in a scratch object, so the dialog's record stays untouched until
        // the file is accepted.
        auto scratch = std::make_unique<CLiangData>();
        return FileFaults(*scratch, file, [&] { return liang_check(*scratch); });
    });
    // An empty result means the read was cancelled or refused, and the controls are left as they
    // are.
    if (!path) return;
    DataToDlg();
    UpdateSectionPicture();
    TakeReadFile(*m_pData, *path);
}

void CDlgLiang::OnSaveData() {
    // Saving first reads the controls into the record so the file gets their current values; a
    // failed read does not stop the save.
    if (m_pData) SaveDataFile(*m_pData, kFilePattern, "BEM", [this] { DlgToData(); });
}

void CDlgLiang::OnShowJianTu() {
    // The dialog closes as accepted only when the controls read, but the drawing is shown either
    // way.
    if (DlgToData()) done(QDialog::Accepted);
    ShowJianTu(m_pData);
}

void CDlgLiang::OnShowReport() { ShowItemReport(m_pData); }

// True when the record, as it stands, fails its own check.
bool CDlgLiang::StoredRefused() const { return m_pData && !liang_check(*m_pData).ok(); }

void CDlgLiang::OnOK() {
    // When LeftOutOfRange returns true it has settled the exit, and nothing more is done here.
    if (LeftOutOfRange(StoredRefused(), [this] { return DlgToData(); }, m_pData, &m_opened)) return;
    DlgToData();
    if (CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

void CDlgLiang::reject() {
    if (LeftOutOfRange(StoredRefused(), [this] { return DlgToData(); }, m_pData, &m_opened)) return;
    // A field that fails to read keeps the dialog open, and so does declining the unsaved-data
    // question.
    if (DlgToData() && CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

void CDlgLiang::OnCalculate() {
    if (!m_pData) return;
    CLiangData& data = *m_pData;
    // The record and its name are kept so a refused section can be put back exactly as it was.
    const LIANG_FIELDS before = data;
    const std::string name = data.m_strName;
    // The field that failed has said why, in its own message.
    if (!DlgToData()) return;
    // A section no beam can have is refused before the run: the item keeps its
    // results, and the record what it held before the fields were taken.
    if (RefusedBeforeRun(liang_check(data))) {
        static_cast<LIANG_FIELDS&>(data) = before;
        data.m_strName = name;
        return;
    }
    // The run counts as successful when liang_calculate returns nonzero; the report writer gets
    // the open file and the drawing to fill.
    kv::beams::ui::CalculateSection(
        data, windowTitle().toStdString(), m_results, [&] { return liang_calculate(data) != 0; },
        [&](std::FILE* fp, CBase_SGT* drawing) { liang_report(data, fp, drawing); });
}

// The record passed in is not used; the file is read into a scratch CLiangData and checked with
// liang_check.
std::optional<std::string> ItemFileFaults(const CLiangData&, const std::string& path) {
    return ScratchLineFileFaults<CLiangData>(path, liang_check);
}

int RunLiangDialog(QWidget* parent, CLiangData& data) {
    // The dialog lives on the stack, so it is destroyed once exec returns.
    CDlgLiang dlg(parent);
    dlg.SetData(&data);
    return dlg.exec();
}
