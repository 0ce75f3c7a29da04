/*
 * Two Qt dialogs that work out a slab's uniform design load, one for the roof slab and one for the
 * floor slab. Each builds its edits in a grid with the helpers below. exec() copies the slab's
 * data into the dialog's members and shows them. 计算 reads the edits back, runs the slab's load
 * check on a copy and, only if that passes, writes the copy into the slab. 查表 and 公式 send commands
 * to the shell. 返回 only closes the dialog, so SetData must come before exec for anything to be
 * shown or stored.
 */
#include "members/slabwall/ui/slabloaddlgs.h"

#include "members/slabwall/ban.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/services.h"
#include "views/dialogs/shellservices.h"
#include "widgets/ui/ddx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

using kv::slabwall::ui::Button;

// Both dialogs send these through kv::shell::SendCommand from their 查表 and 公式 handlers; nothing
// the shell returns is read back here.
constexpr int kTableLookup = 32783;    // the code's tables of the blast loads
constexpr int kFormulaWizard = 32774;  // the blast-load formula wizard

// Self weight of the slab, kN/m², concrete at 25 kN/m³.
float SelfWeight(const BAN_JS_STRUCT& data) { return static_cast<float>(data.Thickness) * 25.0f / 1000.0f; }

// The numeric id becomes the widget's object name, which is the only place the id is kept.
// Read-only is used for the worked-out fields, the self weight and the design load.
QLineEdit* Edit(QWidget* parent, int id, bool readOnly = false) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::number(id));
    e->setReadOnly(readOnly);
    e->setMinimumWidth(90);
    return e;
}

// Each call appends a label in column 0 and its field in column 1 after the rows already there, so
// the order of the calls is the order of the rows from the top.
void AddRow(QGridLayout* grid, const QString& label, QWidget* field) {
    int row = grid->rowCount();
    grid->addWidget(new QLabel(label), row, 0);
    grid->addWidget(field, row, 1);
}

// Returned so that each constructor can connect the buttons to its own slots.
struct LookUpButtons {
    QPushButton* table;
    QPushButton* formula;
};

// The row of the blast load: its edit with 查表 (`tableId`) and 公式 beside it.
LookUpButtons AddQeRow(QDialog* dlg, QGridLayout* grid, const QString& label, QLineEdit* qe, int tableId) {
    auto* row = new QHBoxLayout;
    // Stretch factor 1 gives the spare width to the edit, so the two buttons keep their size.
    row->addWidget(qe, 1);
    // 公式 always carries 1167. Only the 查表 id differs between the dialogs: 3115 for the roof and
    // 3114 for the floor.
    LookUpButtons buttons{Button(dlg, QStringLiteral("查表"), tableId), Button(dlg, QStringLiteral("公式"), 1167)};
    row->addWidget(buttons.table);
    row->addWidget(buttons.formula);
    const int at = grid->rowCount();
    grid->addWidget(new QLabel(label), at, 0);
    grid->addLayout(row, at, 1);
    return buttons;
}

struct EndButtons {
    QPushButton* calculate;
    QPushButton* ok;
};

// The fields above 计算 and 返回.
EndButtons LayOut(QDialog* dlg, QGridLayout* grid) {
    // Installs the dialog's top-level layout, so it is called once per dialog, with the grid above
    // the button row.
    EndButtons buttons{Button(dlg, QStringLiteral("计算"), 1129), Button(dlg, QStringLiteral("返回"), 1)};
    auto* row = new QHBoxLayout;
    // The stretch pushes 计算 and 返回 to the right edge.
    row->addStretch(1);
    row->addWidget(buttons.calculate);
    row->addWidget(buttons.ok);
    auto* layout = new QVBoxLayout(dlg);
    layout->addLayout(grid);
    layout->addLayout(row);
    return buttons;
}

}  // namespace

// ---- roof ----------------------------------------------------------------------------

CDlgDingBanHeZai::CDlgDingBanHeZai(QWidget* parent) : QDialog(parent) {
    setObjectName("8279");
    setWindowTitle(QStringLiteral("顶板荷载"));
    m_eSelf = Edit(this, 3106, true);
    m_eFinishT = Edit(this, 3112);
    m_eFinishGamma = Edit(this, 3117);
    m_eSoilH = Edit(this, 3108);
    m_eSoilGamma = Edit(this, 3110);
    m_eOther = Edit(this, 3113);
    m_eQe = Edit(this, 3103);
    m_eLoad = Edit(this, 3105, true);

    auto* grid = new QGridLayout;
    AddRow(grid, QStringLiteral("顶板自重标准值(kN/m2):"), m_eSelf);
    AddRow(grid, QStringLiteral("顶板建筑做法厚度(mm):"), m_eFinishT);
    AddRow(grid, QStringLiteral("顶板建筑做法容重(kN/m3):"), m_eFinishGamma);
    AddRow(grid, QStringLiteral("板上覆土厚(m):"), m_eSoilH);
    AddRow(grid, QStringLiteral("覆土容重(kN/m3):"), m_eSoilGamma);
    AddRow(grid, QStringLiteral("其它静荷载标准值(kN/m2):"), m_eOther);
    const LookUpButtons lookUp = AddQeRow(this, grid, QStringLiteral("人防顶板等效静荷载(kN/m2):"), m_eQe, 3115);
    AddRow(grid, QStringLiteral("顶板荷载设计值(kN/m2):"), m_eLoad);
    const EndButtons end = LayOut(this, grid);

    // 返回 is wired to accept(), which stores nothing; only 计算 writes into the slab.
    connect(end.calculate, &QPushButton::clicked, this, &CDlgDingBanHeZai::OnCalculate);
    connect(lookUp.table, &QPushButton::clicked, this, &CDlgDingBanHeZai::OnChaBiao);
    connect(lookUp.formula, &QPushButton::clicked, this, &CDlgDingBanHeZai::OnGongShi);
    connect(end.ok, &QPushButton::clicked, this, &CDlgDingBanHeZai::accept);
}

// The fields are refilled from the slab each time the dialog is shown, so changes made to the slab
// between showings appear.
int CDlgDingBanHeZai::exec() {
    DataToDlg();
    return QDialog::exec();
}

// Without a slab the members keep their earlier values (0 at first), and those values are shown.
void CDlgDingBanHeZai::DataToDlg() {
    if (m_pData) {
        // The self weight is worked out from the thickness, not read from the stored RoofSelf. For
        // example, Thickness 250 gives 250 × 25 / 1000 = 6.25 kN/m².
        m_self = SelfWeight(*m_pData);
        m_finishT = m_pData->RoofFinishT;
        m_finishGamma = m_pData->RoofFinishGamma;
        m_soilH = m_pData->RoofSoilH;
        m_soilGamma = m_pData->RoofSoilGamma;
        m_other = m_pData->RoofOther;
        m_qe = m_pData->RoofQe;
        m_load = m_pData->RoofLoad;
    }
    UpdateData(false);
}

// The && chain stops at the first Float that returns false, so the fields after it are neither
// read nor written.
bool CDlgDingBanHeZai::UpdateData(bool save) {
    using namespace kv::ddx;
    namespace r = kv::slabwall::range;
    // The worked-out values (self weight, design load) are fields too: the
    // engineer may write over them.
    return Float(m_eSelf, m_self, save, r::kRoofSelf) && Float(m_eFinishT, m_finishT, save, r::kRoofFinishT) &&
           Float(m_eFinishGamma, m_finishGamma, save, r::kRoofFinishGamma) &&
           Float(m_eSoilH, m_soilH, save, r::kSoilH) && Float(m_eSoilGamma, m_soilGamma, save, r::kSoilGamma) &&
           Float(m_eOther, m_other, save, r::kRoofOther) && Float(m_eQe, m_qe, save, r::kRoofQe) &&
           Float(m_eLoad, m_load, save, r::kRoofLoad);
}

// Fills all eight roof fields. It is used both on the trial copy in OnCalculate and on the slab
// itself in ControlsToData.
void CDlgDingBanHeZai::PutInto(BAN_FIELDS& fields) const {
    fields.RoofSelf = m_self;
    fields.RoofFinishT = m_finishT;
    fields.RoofFinishGamma = m_finishGamma;
    fields.RoofSoilH = m_soilH;
    fields.RoofSoilGamma = m_soilGamma;
    fields.RoofOther = m_other;
    fields.RoofQe = m_qe;
    fields.RoofLoad = m_load;
}

bool CDlgDingBanHeZai::ControlsToData() {
    // Returns false with nothing stored when there is no slab or a field fails its range.
    if (!m_pData || !UpdateData(true)) return false;
    PutInto(*m_pData);
    return true;
}

void CDlgDingBanHeZai::OnCalculate() {
    if (!m_pData || !UpdateData(true)) return;
    // Worked out on a copy: fields that no slab can have are refused by name and
    // the slab keeps its data as it was.
    BAN_FIELDS trial = *m_pData;
    PutInto(trial);
    // On failure the slab and the edits stay as they were, with the typed values left in the
    // edits.
    if (!ban_roof_load(trial)) return;
    // The cast assigns only the BAN_FIELDS part, so the rest of the BAN_JS_STRUCT is left
    // untouched.
    static_cast<BAN_FIELDS&>(*m_pData) = trial;
    // Picks up the design load from the slab as it stands after ban_roof_load, then shows it.
    m_load = m_pData->RoofLoad;
    UpdateData(false);
    // Stores the refreshed edits into the slab once more; the result is not checked.
    ControlsToData();
}

// Only sends the command; the blast-load edit is not filled in here.
void CDlgDingBanHeZai::OnChaBiao() { kv::shell::SendCommand(kTableLookup); }
void CDlgDingBanHeZai::OnGongShi() { kv::shell::SendCommand(kFormulaWizard); }

// 返回 stores nothing: a slip typed is left behind as Esc leaves it.
void CDlgDingBanHeZai::accept() { QDialog::accept(); }

// ---- floor ---------------------------------------------------------------------------

CDlgDiBanHeZai::CDlgDiBanHeZai(QWidget* parent) : QDialog(parent) {
    setObjectName("8278");
    setWindowTitle(QStringLiteral("底板荷载计算"));
    m_cResistClass = new QComboBox(this);
    m_cResistClass->setObjectName("1046");
    // The item order is the stored ResistClass index, 0 to 4, so reordering or inserting items
    // changes the meaning of saved data.
    for (const char* c : {"核6B级", "核6级", "核5级", "核4B级", "核4级"}) m_cResistClass->addItem(QString::fromUtf8(c));
    m_cBuildingForm = new QComboBox(this);
    m_cBuildingForm->setObjectName("1085");
    // The same holds for BuildingForm: its index runs from 0 to 2 in this order.
    for (const char* f : {"砌体结构", "钢砼外墙结构", "其它结构"}) m_cBuildingForm->addItem(QString::fromUtf8(f));
    m_eWeight = Edit(this, 3101);
    m_eArea = Edit(this, 3102);
    m_eBuoyancy = Edit(this, 3104);
    m_eSelf = Edit(this, 3106, true);
    m_eSoilH = Edit(this, 3108);
    m_eSoilGamma = Edit(this, 3110);
    m_eQe = Edit(this, 3103);
    m_eLoad = Edit(this, 3111, true);

    auto* grid = new QGridLayout;
    auto* classRow = new QHBoxLayout;
    classRow->addWidget(m_cResistClass, 1);
    // This button shows the code note in OnGuiFanNote. Its narrow maximum width keeps the combo at
    // nearly the full width of the row.
    auto* note = Button(this, QStringLiteral(">"), 3210);
    note->setMaximumWidth(28);
    classRow->addWidget(note);
    // Placed by hand rather than through AddRow because the row holds a layout, not one widget; it
    // comes first, so it is the top row.
    int row = grid->rowCount();
    grid->addWidget(new QLabel(QStringLiteral("抗力级别:")), row, 0);
    grid->addLayout(classRow, row, 1);
    AddRow(grid, QStringLiteral("上部建筑形式:"), m_cBuildingForm);
    AddRow(grid, QStringLiteral("上部建筑物总重(KN):"), m_eWeight);
    AddRow(grid, QStringLiteral("基础面积(m2):"), m_eArea);
    AddRow(grid, QStringLiteral("地下水浮力(kN/m2):"), m_eBuoyancy);
    AddRow(grid, QStringLiteral("基础板重(kN/m2):"), m_eSelf);
    AddRow(grid, QStringLiteral("板上覆土厚(m):"), m_eSoilH);
    AddRow(grid, QStringLiteral("覆土容重(kN/m3):"), m_eSoilGamma);
    // The floor's table lookup is 3114, one below the roof's.
    const LookUpButtons lookUp = AddQeRow(this, grid, QStringLiteral("人防底板等效静荷载(kN/m2):"), m_eQe, 3114);
    AddRow(grid, QStringLiteral("底板荷载设计值(kN/m2):"), m_eLoad);
    const EndButtons end = LayOut(this, grid);

    connect(end.calculate, &QPushButton::clicked, this, &CDlgDiBanHeZai::OnCalculate);
    connect(lookUp.table, &QPushButton::clicked, this, &CDlgDiBanHeZai::OnChaBiao);
    connect(lookUp.formula, &QPushButton::clicked, this, &CDlgDiBanHeZai::OnGongShi);
    connect(note, &QPushButton::clicked, this, &CDlgDiBanHeZai::OnGuiFanNote);
    connect(end.ok, &QPushButton::clicked, this, &CDlgDiBanHeZai::accept);
}

int CDlgDiBanHeZai::exec() {
    DataToDlg();
    return QDialog::exec();
}

void CDlgDiBanHeZai::DataToDlg() {
    if (m_pData) {
        m_resistClass = m_pData->ResistClass;
        m_buildingForm = m_pData->BuildingForm;
        m_weight = m_pData->FloorWeight;
        m_area = m_pData->FloorArea;
        m_buoyancy = m_pData->FloorBuoyancy;
        // As for the roof, FloorSelf is not read; the shown value comes from the thickness.
        m_self = SelfWeight(*m_pData);
        m_soilH = m_pData->FloorSoilH;
        m_soilGamma = m_pData->FloorSoilGamma;
        m_qe = m_pData->FloorQe;
        m_load = m_pData->FloorLoad;
    }
    UpdateData(false);
}

bool CDlgDiBanHeZai::UpdateData(bool save) {
    using namespace kv::ddx;
    // The combos are handled before the edits, so their indices are stored even when an edit then
    // fails its range.
    if (save) {
        m_resistClass = m_cResistClass->currentIndex();
        m_buildingForm = m_cBuildingForm->currentIndex();
    } else {
        m_cResistClass->setCurrentIndex(m_resistClass);
        m_cBuildingForm->setCurrentIndex(m_buildingForm);
    }
    namespace r = kv::slabwall::range;
    // The same short-circuit applies: the first edit that fails stops the rest.
    return Float(m_eWeight, m_weight, save, r::kFloorWeight) && Float(m_eArea, m_area, save, r::kFloorArea) &&
           Float(m_eBuoyancy, m_buoyancy, save, r::kFloorBuoyancy) && Float(m_eSelf, m_self, save, r::kFloorSelf) &&
           Float(m_eSoilH, m_soilH, save, r::kSoilH) && Float(m_eSoilGamma, m_soilGamma, save, r::kSoilGamma) &&
           Float(m_eQe, m_qe, save, r::kFloorQe) && Float(m_eLoad, m_load, save, r::kFloorLoad);
}

// Writes the two combo indices along with the eight floor values.
void CDlgDiBanHeZai::PutInto(BAN_FIELDS& fields) const {
    fields.ResistClass = m_resistClass;
    fields.BuildingForm = m_buildingForm;
    fields.FloorWeight = m_weight;
    fields.FloorArea = m_area;
    fields.FloorBuoyancy = m_buoyancy;
    fields.FloorSelf = m_self;
    fields.FloorSoilH = m_soilH;
    fields.FloorSoilGamma = m_soilGamma;
    fields.FloorQe = m_qe;
    fields.FloorLoad = m_load;
}

bool CDlgDiBanHeZai::ControlsToData() {
    if (!m_pData || !UpdateData(true)) return false;
    PutInto(*m_pData);
    return true;
}

void CDlgDiBanHeZai::OnCalculate() {
    // A slab must be set and every field must pass before anything is tried.
    if (!m_pData || !UpdateData(true)) return;
    // Worked out on a copy: fields that no slab can have, or a counted weight
    // without a foundation area, are refused and the slab keeps its data.
    BAN_FIELDS trial = *m_pData;
    PutInto(trial);
    // A failed check leaves the slab unchanged, as on the roof.
    if (!ban_floor_load(trial)) return;
    // As on the roof, only the BAN_FIELDS part of the slab is replaced.
    static_cast<BAN_FIELDS&>(*m_pData) = trial;
    m_load = m_pData->FloorLoad;
    UpdateData(false);
    // Again the edits are stored once more after the refresh, and the result is ignored.
    ControlsToData();
}

void CDlgDiBanHeZai::OnChaBiao() { kv::shell::SendCommand(kTableLookup); }
void CDlgDiBanHeZai::OnGongShi() { kv::shell::SendCommand(kFormulaWizard); }

// Shows a fixed text on when water pressure enters the floor-load combination; it changes no
// field.
void CDlgDiBanHeZai::OnGuiFanNote() {
    kv::MessageBox("[规范4.9.4]\n\n"
                   "    *当地下水位以下无桩基防空地下室基础采用箱基或\n"
                   "筏基,且按规定的建筑物自重大于水的浮力,则地基反力\n"
                   "按不计入浮力计算时,底板荷载组合中可不计入水压力;\n"
                   "    *若地基反力按计入浮力计算时,底板荷载组合中应计\n"
                   "入水压力.\n"
                   "    *对地下水位以下带桩基的防空地下室,底板荷载组合\n"
                   "中应计入水压力.\n",
                   kv::MB_OK);
}

// Closes the dialog without storing anything, as the roof dialog does.
void CDlgDiBanHeZai::accept() { QDialog::accept(); }
