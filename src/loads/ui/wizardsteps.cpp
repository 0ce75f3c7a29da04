/*
 * Builds the wizard's six step pages over one CEquivLoad record. Five of them (Pcm, Pch, Pci, Kd,
 * Qe) share the CStepPage protocol. Their constructors bind each edit to a record field with a
 * stage (nuclear or conventional) and a kind. LoadFromRecord recalculates both stages and copies
 * the fields into the bindings and then into the edits; SaveToRecord reads the edits, puts the
 * inputs back stage by stage and recalculates. Pcm and Qe only show results and never store.
 * CPageOmega keeps its own member values, computes a member's circular frequency from beam or
 * plate sizes, and writes the three frequencies into the record.
 */
#include "loads/ui/wizardsteps.h"

#include "codes/ui/bmpcombobox.h"
#include "loads/ranges.h"
#include "loads/ui/loaddlg.h"
#include "loads/ui/wizardids.h"
#include "loads/ui/wizardpictures.h"
#include "platform/services.h"
#include "widgets/ui/ddx.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

using namespace wizard_id;
namespace r = kv::loads::range;

namespace {

// An information box with only an OK button.
void ShowMessage(const std::string& text) { kv::MessageBox(text, kv::MB_OK | kv::MB_ICONINFORMATION); }

// Adds "label  field  help" as the next row of `grid`.
void AddRow(QGridLayout* grid, QWidget* label, QWidget* field, QWidget* help = nullptr) {
    // rowCount() of an empty QGridLayout is already 1, so without the count check the first row
    // would land at row 1.
    const int row = grid->count() == 0 ? 0 : grid->rowCount();
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (help) grid->addWidget(help, row, 2);
}

QGridLayout* GridOf(QGroupBox* group) {
    auto* grid = new QGridLayout(group);
    // Column 3 takes the spare width, so label, field and help stay packed at the left.
    grid->setColumnStretch(3, 1);
    return grid;
}

// Two groups side by side over a stretch.
void TwoColumns(QWidget* page, QLayout* left, QLayout* right) {
    // Installs the page's top-level layout, so it is called once per page. The two columns stretch
    // equally, and the trailing stretch keeps the groups at the top of a taller page.
    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(8);
    columns->addLayout(right, 1);
    auto* outer = new QVBoxLayout(page);
    outer->addLayout(columns);
    outer->addStretch();
}

QVBoxLayout* Column(std::initializer_list<QWidget*> widgets) {
    auto* column = new QVBoxLayout;
    for (QWidget* w : widgets) column->addWidget(w);
    column->addStretch();
    return column;
}

// Indexed by the record's m_nNuclearClass and m_nConvClass; CPagePcm::AfterLoad shows an empty
// caption for an index outside these arrays.
const char* const kNuclearClassNames[5] = {"核6B级", "核6级", "核5级", "核4B级", "核4级"};
const char* const kConvClassNames[2] = {"常6级", "常5级"};

}  // namespace

// ---- the common protocol ------------------------------------------------------------

QLineEdit* CStepPage::Bind(int id, float CEquivLoad::*field, Stage stage, Kind kind,
                           const kv::check::FieldRange* range) {
    // Bindings keep the order of the Bind calls. That is also the order in which inputs are read
    // on save, so it decides which refused entry is reported first.
    QLineEdit* edit = kind == kResult ? MakeResult(id) : MakeEdit(id);
    m_bindings.push_back({edit, field, stage, kind, range});
    // A stored-on-leave input saves the whole page as soon as focus leaves it. If every entry was
    // taken, the page reloads so the results beside it update at once; a refused save has already
    // reloaded inside SaveToRecord.
    if (kind == kInputStoredOnLeave)
        OnLeave(edit, [this] {
            if (SaveToRecord()) LoadFromRecord();
        });
    return edit;
}

bool CStepPage::Exchange(bool save) {
    // A refused entry keeps its value; the other inputs are still read, and the
    // first refused is told of by field and value. An input the member group
    // hides plays no part.
    bool taken = true;
    for (Binding& b : m_bindings) {
        // Only results are bound without a range, so this branch writes results to their edits and
        // never reads them.
        if (!b.range) {
            if (!save) b.edit->setText(kv::ddx::FormatFloat(b.value));  // results are never read back
            continue;
        }
        // isVisibleTo(this) asks only whether the page's own rules hide the edit, so the test
        // still works while the page itself is off screen.
        if (save && !b.edit->isVisibleTo(this)) continue;
        // Passing !taken as the quiet argument silences every check after the first refusal, but
        // the later entries are still read.
        if (!RangedNumber(b.edit, b.value, save, !taken, *b.range)) taken = false;
    }
    return taken;
}

void CStepPage::Take(Stage stage) {
    // Copies inputs and results alike, so the bindings mirror the record for that stage.
    for (Binding& b : m_bindings)
        if (b.stage == stage) b.value = m_pLoad->*b.field;
}

void CStepPage::Put(Stage stage) {
    // Results are never put back, so a shown copy can never overwrite a freshly calculated value.
    for (const Binding& b : m_bindings)
        if (b.stage == stage && b.kind != kResult) m_pLoad->*b.field = b.value;
}

void CStepPage::LoadFromRecord() {
    // Each stage is recalculated just before its fields are copied, so the results shown match the
    // inputs now in the record.
    m_pLoad->CalNuclear();
    Take(kNuclear);
    // The conventional stage may change inputs of the nuclear one (γ on
    // saturated soil): the page shows them from the next load on.
    m_pLoad->CalConventional();
    Take(kConventional);
    // AfterLoad runs after the copy and before the edits are written, so a page can fill controls
    // outside the bindings, such as captions or governing values, from the updated record.
    AfterLoad();
    Exchange(false);
}

bool CStepPage::SaveToRecord() {
    // Result-only pages store nothing and return false, so OnSheetOk does not reload them and the
    // stored-on-leave reload never runs for them.
    if (!m_bStores) return false;
    const bool taken = Exchange(true);
    // The nuclear inputs go in before CalNuclear. The conventional inputs go in after it, so the
    // page's own conventional entries are in the record when CalConventional runs, whatever
    // CalNuclear left there.
    Put(kNuclear);
    m_pLoad->CalNuclear();
    Put(kConventional);
    m_pLoad->CalConventional();
    // A refused entry shows the record's value again.
    if (!taken) LoadFromRecord();
    return taken;
}

void CStepPage::OnSetActive() {
    LoadFromRecord();
    // Visibility is set after the load because the basic page may have changed the record's class
    // or part since this page was last shown.
    SetVisibility();
}

// The result is ignored, so a refused entry does not keep the user on this page; the record simply
// keeps its previous value.
void CStepPage::OnKillActive() { SaveToRecord(); }

void CStepPage::OnSheetOk() {
    // A refused save has already reloaded inside SaveToRecord, so only a successful one needs a
    // reload here.
    if (SaveToRecord()) LoadFromRecord();
}

bool CStepPage::NoNuclearGroundWall() const {
    // True for class 0, an exterior wall (part 1) and a nuclear class index of 2 or more, which in
    // kNuclearClassNames covers 核5级, 核4B级 and 核4级. Pci and Qe then show 不计算 instead of the
    // ground-wall Pc2'.
    return m_pLoad->m_nClass == 0 && m_pLoad->m_nPart == 1 && m_pLoad->m_nNuclearClass >= 2;
}

// ---- 第一步 △Pcm ------------------------------------------------------------------

CPagePcm::CPagePcm(CEquivLoad* load) : CStepPage(load) {
    setObjectName("117");
    // This page only displays the two stages' results, so SaveToRecord returns at once.
    m_bStores = false;
    QGroupBox* nuclear = MakeGroup(QStringLiteral("防核武器 △Pms (kPa)"), kNuclearBlock);
    QGridLayout* n = GridOf(nuclear);
    // The empty caption label is filled by AfterLoad from the record's class.
    AddRow(n, MakeLabel(QStringLiteral("抗力级别"), 1501), MakeLabel(QString(), kNuclearClassText));
    AddRow(n, MakeLabel(QStringLiteral("结构顶板△Pms"), 1502),
           Bind(kDeltaPmsRoof, &CEquivLoad::m_fDeltaPmsRoof, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("土中外墙△Pms"), 1503),
           Bind(kDeltaPmsWall, &CEquivLoad::m_fDeltaPmsWall, kNuclear, kResult));
    QGroupBox* conventional = MakeGroup(QStringLiteral("防常规武器 △Pcm (kPa)"), kConvBlock);
    QGridLayout* c = GridOf(conventional);
    AddRow(c, MakeLabel(QStringLiteral("抗力级别"), 1504), MakeLabel(QString(), kConvClassText));
    AddRow(c, MakeLabel(QStringLiteral("结构顶板△Pcm"), 1505),
           Bind(kDeltaPcmRoof, &CEquivLoad::m_fDeltaPcmRoof, kConventional, kResult));
    AddRow(c, MakeLabel(QStringLiteral("土中外墙△Pcm"), 1506),
           Bind(kDeltaPcmWall, &CEquivLoad::m_fDeltaPcmWall, kConventional, kResult));
    TwoColumns(this, Column({nuclear}), Column({conventional}));
    FixPageSize();
}

void CPagePcm::AfterLoad() {
    const int n = m_pLoad->m_nNuclearClass, c = m_pLoad->m_nConvClass;
    // Example: n = 1 shows 核6级; n = 7 (out of range) shows an empty caption rather than reading
    // past the array.
    Control<QLabel>(kNuclearClassText)->setText(QString::fromUtf8(n >= 0 && n < 5 ? kNuclearClassNames[n] : ""));
    Control<QLabel>(kConvClassText)->setText(QString::fromUtf8(c >= 0 && c < 2 ? kConvClassNames[c] : ""));
}

void CPagePcm::SetVisibility() {
    const bool slab = m_pLoad->m_nPart == 0;
    // The nuclear block appears only for class 0. Inside both blocks the roof rows show for part 0
    // and the wall rows for any other part.
    SetShown({Control<QWidget>(kNuclearBlock)}, m_pLoad->m_nClass == 0);
    SetShown({Control<QWidget>(1502), Control<QWidget>(kDeltaPmsRoof), Control<QWidget>(1505),
              Control<QWidget>(kDeltaPcmRoof)},
             slab);
    SetShown({Control<QWidget>(1503), Control<QWidget>(kDeltaPmsWall), Control<QWidget>(1506),
              Control<QWidget>(kDeltaPcmWall)},
             !slab);
}

// ---- 第二步 Pch -------------------------------------------------------------------

CPagePch::CPagePch(CEquivLoad* load) : CStepPage(load) {
    setObjectName("111");
    QGroupBox* soil = MakeGroup(QStringLiteral("土的参数"), 1601);
    QGridLayout* s = GridOf(soil);
    AddRow(s, MakeLabel(QStringLiteral("波速比γ")),
           Bind(kGamma, &CEquivLoad::m_fGamma, kNuclear, kInputStoredOnLeave, &r::kWizardGamma),
           MakeHelp(kSoilHelp, [this] {
               // For saturated soil, one dialog shows both the unsaturated and the saturated
               // picture side by side.
               if (m_pLoad->m_bSaturated)
                   ShowHelpPictures("IDB_BITMAP_SOIL", "非饱和土参数", "IDB_BITMAP_SOIL1", "饱和土参数");
               else
                   ShowHelpPicture("IDB_BITMAP_SOIL", "非饱和土参数");
           }));
    AddRow(s, MakeLabel(QStringLiteral("起始压力波速vo (m/s)")),
           Bind(kV0, &CEquivLoad::m_fV0, kNuclear, kInputStoredOnLeave, &r::kWizardV0));
    AddRow(s, MakeLabel(QStringLiteral("应变恢复比δ")),
           Bind(kDelta, &CEquivLoad::m_fDelta, kNuclear, kInputStoredOnLeave, &r::kWizardDelta));
    AddRow(s, MakeLabel(QStringLiteral("顶板计算时土的计算深度 (m)"), 1602),
           Bind(kDepthRoof, &CEquivLoad::m_fDepthRoof, kNuclear, kResult));
    AddRow(s, MakeLabel(QStringLiteral("外墙计算时土的计算深度 (m)"), 1603),
           Bind(kDepthWall, &CEquivLoad::m_fDepthWall, kNuclear, kResult));
    // Shown in place of the soil group when this combination needs no soil input.
    QLabel* notNeeded = MakeLabel(QStringLiteral("(这种情况不需要计算)"), kNotNeeded);

    QGroupBox* nuclear = MakeGroup(QStringLiteral("防核武器 Ph (kPa)"), kNuclearBlock);
    QGridLayout* n = GridOf(nuclear);
    AddRow(n, MakeLabel(QStringLiteral("结构顶板△Pms"), 1604),
           Bind(kDeltaPmsRoof, &CEquivLoad::m_fDeltaPmsRoof, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("结构顶板Ph"), 1605), Bind(kPhRoof, &CEquivLoad::m_fPhRoof, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("土中外墙△Pms"), 1606),
           Bind(kDeltaPmsWall, &CEquivLoad::m_fDeltaPmsWall, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("土中外墙Ph"), 1607), Bind(kPhWall, &CEquivLoad::m_fPhWall, kNuclear, kResult));

    QGroupBox* conventional = MakeGroup(QStringLiteral("防常规武器 Pch (kPa)"), kConvBlock);
    QGridLayout* c = GridOf(conventional);
    AddRow(c, MakeLabel(QStringLiteral("结构顶板△Pcm")),
           Bind(kDeltaPcmRoof, &CEquivLoad::m_fDeltaPcmRoof, kConventional, kResult));
    AddRow(c, MakeLabel(QStringLiteral("修正系数η")),
           Bind(kEtaC, &CEquivLoad::m_fEtaC, kConventional, kInputStoredOnLeave, &r::kWizardEtaC),
           MakeHelp(kEtaCHelp, [] { ShowMessage("修正系数，η=1.5~2.0，非饱和土取大值"); }));
    AddRow(c, MakeLabel(QStringLiteral("结构顶板Pch")), Bind(kPchRoof, &CEquivLoad::m_fPchRoof, kConventional, kResult));

    // The left column is built by hand because it stacks the note under the soil group.
    auto* left = new QVBoxLayout;
    left->addWidget(soil);
    left->addWidget(notNeeded);
    left->addStretch();
    TwoColumns(this, left, Column({nuclear, conventional}));
    FixPageSize();
}

void CPagePch::SetVisibility() {
    const bool slab = m_pLoad->m_nPart == 0, classA = m_pLoad->m_nClass == 0;
    // Example: class 1 with part 1 (a wall) gives noSoil = true, so the soil group is hidden and
    // the note appears. Class 0 always shows the soil group.
    const bool noSoil = !classA && !slab;
    SetShown({Control<QWidget>(1601)}, !noSoil);
    SetShown({Control<QWidget>(kNotNeeded)}, noSoil);
    SetShown({Control<QWidget>(1602), Control<QWidget>(kDepthRoof), Control<QWidget>(1604),
              Control<QWidget>(kDeltaPmsRoof), Control<QWidget>(1605), Control<QWidget>(kPhRoof)},
             slab);
    SetShown({Control<QWidget>(1603), Control<QWidget>(kDepthWall), Control<QWidget>(1606),
              Control<QWidget>(kDeltaPmsWall), Control<QWidget>(1607), Control<QWidget>(kPhWall)},
             !slab);
    SetShown({Control<QWidget>(kNuclearBlock)}, classA);
    // Pch has only roof rows in its conventional group, so the whole group hides for walls.
    SetShown({Control<QWidget>(kConvBlock)}, slab);
}

// ---- 第三步 Pci -------------------------------------------------------------------

CPagePci::CPagePci(CEquivLoad* load) : CStepPage(load) {
    setObjectName("120");
    QGroupBox* nuclear = MakeGroup(QStringLiteral("防核武器"), kNuclearBlock);
    QGridLayout* n = GridOf(nuclear);
    AddRow(n, MakeLabel(QStringLiteral("顶板综合反射系数K"), 1701), Bind(kK, &CEquivLoad::m_fK, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("底压系数η"), 1702),
           Bind(kEta, &CEquivLoad::m_fEta, kNuclear, kInputStoredOnLeave, &r::kWizardEta),
           MakeHelp(kEtaHelp, [] {
               ShowMessage("底压系数的取值:\n\n"
                           "1.当底板位于地下水位以上时取 0.7~0.8\n"
                           "        其中4B级及4级取小值\n"
                           "2.当底板位于地下水位以下时取 0.8~1.0\n"
                           "        其中含气量<=0.1%时取大值\n");
           }));
    AddRow(n, MakeLabel(QStringLiteral("侧压系数ξ"), 1703),
           Bind(kXi, &CEquivLoad::m_fXi, kNuclear, kInputStoredOnLeave, &r::kWizardXi),
           MakeHelp(kXiHelp, [this] { ShowHelpPicture("IDB_BITMAP_CYXS", "土的侧压系数"); }));
    AddRow(n, MakeLabel(QStringLiteral("结构顶板Ph (kPa)"), 1704),
           Bind(kPhRoof, &CEquivLoad::m_fPhRoof, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("土中外墙Ph (kPa)"), 1705),
           Bind(kPhWall, &CEquivLoad::m_fPhWall, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("结构顶板Pc1 (kPa)"), 1706), Bind(kPc1, &CEquivLoad::m_fPc1, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("结构底板Pc3 (kPa)"), 1707), Bind(kPc3, &CEquivLoad::m_fPc3, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("土中外墙Pc2 (kPa)"), 1708), Bind(kPc2, &CEquivLoad::m_fPc2, kNuclear, kResult));
    AddRow(n, MakeLabel(QStringLiteral("地面外墙Pc2' (kPa)"), 1709),
           Bind(kPc2Gnd, &CEquivLoad::m_fPc2Gnd, kNuclear, kResult));
    // Placed in the same cell as the Pc2' edit of the row just added; SetVisibility shows only one
    // of the two.
    n->addWidget(MakeLabel(QStringLiteral("不计算"), kNotComputed), n->rowCount() - 1, 1);

    QGroupBox* conventional = MakeGroup(QStringLiteral("防常规武器"), kConvBlock);
    QGridLayout* c = GridOf(conventional);
    AddRow(c, MakeLabel(QStringLiteral("结构顶板Pch (kPa)"), 1710),
           Bind(kPchRoof, &CEquivLoad::m_fPchRoof, kConventional, kResult));
    AddRow(c, MakeLabel(QStringLiteral("顶板荷载均布化系数Ce"), 1711),
           Bind(kCeRoof, &CEquivLoad::m_fCeRoof, kConventional, kInput, &r::kWizardCeRoof),
           MakeHelp(kCeRoofHelp, [] { ShowMessage("当覆土厚度<=0.5m时，Ce可取1.0\n当覆土厚度>0.5m时，Ce可取0.9"); }));
    AddRow(c, MakeLabel(QStringLiteral("顶板综合反射系数Kr"), 1712),
           Bind(kKrRoof, &CEquivLoad::m_fKrRoof, kConventional, kInput, &r::kWizardKrRoof),
           MakeHelp(kKrRoofHelp, [] { ShowMessage("当覆土厚度<=0.5m时，Kr可取1.0\n当覆土厚度>0.5m时，Kr可取1.5"); }));
    AddRow(c, MakeLabel(QStringLiteral("结构顶板Pc1 (kPa)"), 1713),
           Bind(kPc1C, &CEquivLoad::m_fPc1C, kConventional, kResult));
    AddRow(c, MakeLabel(QStringLiteral("土中外墙荷载均布化系数Ce"), 1714),
           Bind(kCeWall, &CEquivLoad::m_fCeWall, kConventional, kInputStoredOnLeave, &r::kWizardCeWall),
           MakeHelp(kCeWallHelp, [this] { ShowHelpPicture("IDB_BITMAP_WQCE", "土中外墙荷载均布化系数"); }));
    AddRow(c, MakeLabel(QStringLiteral("地面外墙荷载均布化系数Ce"), 1715),
           Bind(kCeWallGnd, &CEquivLoad::m_fCeWallGnd, kConventional, kInputStoredOnLeave, &r::kWizardCeWallGnd),
           MakeHelp(kCeWallGndHelp, [this] { ShowHelpPicture("IDB_BITMAP_WQ2CE", "地面外墙荷载均布化系数"); }));
    AddRow(c, MakeLabel(QStringLiteral("外墙综合反射系数Kr"), 1716),
           Bind(kKrWall, &CEquivLoad::m_fKrWall, kConventional, kInput, &r::kWizardKrWall),
           MakeHelp(kKrWallHelp, [] { ShowMessage("Kr可取1.5"); }));
    AddRow(c, MakeLabel(QStringLiteral("土的质量密度ρ (kg/m3)"), 1717),
           Bind(kRho, &CEquivLoad::m_fRho, kConventional, kInputStoredOnLeave, &r::kWizardRho),
           MakeHelp(kSoilWaveHelp, [this] {
               // Two dialogs in sequence: the saturated picture opens only after the unsaturated
               // one is closed.
               ShowHelpPicture("IDB_BITMAP_WQCN", "非饱和土参数");
               if (m_pLoad->m_bSaturated) ShowHelpPicture("IDB_BITMAP_WQCN1", "饱和土参数");
           }));
    AddRow(c, MakeLabel(QStringLiteral("土的地震波波速c (m/s)"), 1718),
           Bind(kSeisSpeed, &CEquivLoad::m_fSeisSpeed, kConventional, kInputStoredOnLeave, &r::kWizardSeisSpeed));
    AddRow(c, MakeLabel(QStringLiteral("土的衰减系数n"), 1719),
           Bind(kDecay, &CEquivLoad::m_fDecay, kConventional, kInputStoredOnLeave, &r::kWizardDecay));
    AddRow(c, MakeLabel(QStringLiteral("土中外墙Pc2 (kPa)"), 1720),
           Bind(kPc2C, &CEquivLoad::m_fPc2C, kConventional, kResult));
    AddRow(c, MakeLabel(QStringLiteral("地面外墙Pc2' (kPa)"), 1721),
           Bind(kPc2GndC, &CEquivLoad::m_fPc2GndC, kConventional, kResult));

    TwoColumns(this, Column({nuclear}), Column({conventional}));
    FixPageSize();
}

void CPagePci::SetVisibility() {
    const bool slab = m_pLoad->m_nPart == 0;
    SetShown({Control<QWidget>(kNuclearBlock)}, m_pLoad->m_nClass == 0);
    // Roof-side controls, help buttons included, show only for part 0; the wall-side list below
    // shows for every other part.
    for (int id : {1701, kK, 1702, kEta, kEtaHelp, 1704, kPhRoof, 1706, kPc1, 1707, kPc3, 1710, kPchRoof, 1711, kCeRoof,
                   kCeRoofHelp, 1712, kKrRoof, kKrRoofHelp, 1713, kPc1C})
        SetShown({Control<QWidget>(id)}, slab);
    for (int id : {1703, kXi, kXiHelp, 1705, kPhWall, 1708, kPc2, 1709, 1714, kCeWall, kCeWallHelp, 1715, kCeWallGnd,
                   kCeWallGndHelp, 1716, kKrWall, kKrWallHelp, 1717, kRho, kSoilWaveHelp, 1718, kSeisSpeed, 1719,
                   kDecay, 1720, kPc2C, 1721, kPc2GndC})
        SetShown({Control<QWidget>(id)}, !slab);
    // The ground-wall row shows either its Pc2' edit or the 不计算 label, never both; its caption
    // 1709 follows the other wall rows.
    const bool notComputed = NoNuclearGroundWall();
    SetShown({Control<QWidget>(kPc2Gnd)}, !slab && !notComputed);
    SetShown({Control<QWidget>(kNotComputed)}, !slab && notComputed);
}

// ---- 第五步 Kd --------------------------------------------------------------------

CPageKd::CPageKd(CEquivLoad* load) : CStepPage(load) {
    setObjectName("176");
    // Each row gives the caption id, the member name, the β edit id with its field and range, and
    // the Kd edit id with its field.
    const DuctilityRow nuclearRows[] = {
        {1801, "结构顶板", kBeta1, &CEquivLoad::m_fBeta1, &r::kWizardBeta1, kKd1, &CEquivLoad::m_fKd1},
        // the floor's β is not the page's
        {1802, "结构底板", 0, nullptr, nullptr, kKd3, &CEquivLoad::m_fKd3},
        {1803, "土中外墙", kBeta2, &CEquivLoad::m_fBeta2, &r::kWizardBeta2, kKd2, &CEquivLoad::m_fKd2},
        {1804, "地面外墙", kBeta2Gnd, &CEquivLoad::m_fBeta2Gnd, &r::kWizardBeta2Gnd, kKd2Gnd, &CEquivLoad::m_fKd2Gnd},
    };
    // The help button is placed in the β column header by DuctilityGroup.
    QGroupBox* nuclear = DuctilityGroup(QStringLiteral("防核武器"), kNuclearBlock, kNuclear, QStringLiteral("动力系数Kd"),
                                        nuclearRows,
                                        MakeHelp(kBetaHelp, [this] {
                                            ShowHelpPicture("IDB_BITMAP_BEITA", "允许延性比(防核武器)");
                                        }));

    // A read-only copy of the frequencies that CPageOmega writes. They are bound to the nuclear
    // stage, so they are taken right after CalNuclear.
    QGroupBox* omega = MakeGroup(QStringLiteral("构件圆频率ω(1/s)"), 1805);
    QGridLayout* o = GridOf(omega);
    AddRow(o, MakeLabel(QStringLiteral("结构顶板"), 1806),
           Bind(kOmegaRoofShown, &CEquivLoad::m_fOmegaRoof, kNuclear, kResult));
    AddRow(o, MakeLabel(QStringLiteral("结构底板"), 1807),
           Bind(kOmegaFloorShown, &CEquivLoad::m_fOmegaFloor, kNuclear, kResult));
    AddRow(o, MakeLabel(QStringLiteral("土中外墙"), 1808),
           Bind(kOmegaWallShown, &CEquivLoad::m_fOmegaWall, kNuclear, kResult));

    const DuctilityRow conventionalRows[] = {
        {1811, "结构顶板", kBeta1C, &CEquivLoad::m_fBeta1C, &r::kWizardBeta1C, kKdc1, &CEquivLoad::m_fKdc1},
        {1813, "土中外墙", kBeta2C, &CEquivLoad::m_fBeta2C, &r::kWizardBeta2C, kKdc2, &CEquivLoad::m_fKdc2},
        {1814, "地面外墙", kBeta2GndC, &CEquivLoad::m_fBeta2GndC, &r::kWizardBeta2GndC, kKdc2Gnd, &CEquivLoad::m_fKdc2Gnd},
    };
    QGroupBox* conventional =
        DuctilityGroup(QStringLiteral("防常规武器"), kConvBlock, kConventional, QStringLiteral("动力系数Kdc"),
                       conventionalRows, MakeHelp(kBetaCHelp, [this] {
                           ShowHelpPicture("IDB_BITMAP_BEITA_C", "允许延性比(防常规武器)");
                       }));

    TwoColumns(this, Column({nuclear, omega}), Column({conventional}));
    FixPageSize();
}

QGroupBox* CPageKd::DuctilityGroup(const QString& title, int id, Stage stage, const QString& factor,
                                   std::span<const DuctilityRow> rows, QWidget* help) {
    QGroupBox* group = MakeGroup(title, id);
    auto* grid = new QGridLayout(group);
    auto* head = new QHBoxLayout;
    head->addWidget(MakeLabel(QStringLiteral("允许延性比[β]")));
    head->addWidget(help);
    // Row 0 holds the β caption with its help button in column 1 and the factor caption in column
    // 2; member rows start at row 1.
    grid->addLayout(head, 0, 1);
    grid->addWidget(MakeLabel(factor), 0, 2);
    int row = 1;
    for (const DuctilityRow& r : rows) {
        grid->addWidget(MakeLabel(QString::fromUtf8(r.name), r.label), row, 0);
        // A row with a β id of 0 (the floor) gets no β edit and leaves column 1 empty.
        if (r.beta) grid->addWidget(Bind(r.beta, r.betaField, stage, kInputStoredOnLeave, r.betaRange), row, 1);
        grid->addWidget(Bind(r.factor, r.factorField, stage, kResult), row, 2);
        ++row;
    }
    grid->setColumnStretch(3, 1);
    return group;
}

void CPageKd::SetVisibility() {
    const bool slab = m_pLoad->m_nPart == 0;
    SetShown({Control<QWidget>(kNuclearBlock)}, m_pLoad->m_nClass == 0);
    // For part 0, the roof and floor rows of both groups and the roof and floor frequencies show.
    // The wall and ground-wall rows below show for every other part.
    SetShown({Control<QWidget>(1801), Control<QWidget>(kBeta1), Control<QWidget>(kKd1), Control<QWidget>(1802),
              Control<QWidget>(kKd3), Control<QWidget>(1806), Control<QWidget>(kOmegaRoofShown), Control<QWidget>(1807),
              Control<QWidget>(kOmegaFloorShown), Control<QWidget>(1811), Control<QWidget>(kBeta1C),
              Control<QWidget>(kKdc1)},
             slab);
    SetShown({Control<QWidget>(1803), Control<QWidget>(kBeta2), Control<QWidget>(kKd2), Control<QWidget>(1804),
              Control<QWidget>(kBeta2Gnd), Control<QWidget>(kKd2Gnd), Control<QWidget>(1808),
              Control<QWidget>(kOmegaWallShown), Control<QWidget>(1813), Control<QWidget>(kBeta2C),
              Control<QWidget>(kKdc2), Control<QWidget>(1814), Control<QWidget>(kBeta2GndC), Control<QWidget>(kKdc2Gnd)},
             !slab);
}

// ---- 第六步 qei -------------------------------------------------------------------

CPageQe::CPageQe(CEquivLoad* load) : CStepPage(load) {
    setObjectName("125");
    // A result-only page: SaveToRecord returns false without reading anything.
    m_bStores = false;
    QGroupBox* nuclear = MakeGroup(QStringLiteral("防核武器"), kNuclearBlock);
    auto* n = new QGridLayout(nuclear);
    n->addWidget(MakeLabel(QStringLiteral("动力系数Kd")), 0, 1);
    n->addWidget(MakeLabel(QStringLiteral("Pc (kPa)")), 0, 2);
    n->addWidget(MakeLabel(QStringLiteral("qe (kPa)")), 0, 3);
    struct Row {
        int label;
        const char* name;
        int kd, pc, qe;
        float CEquivLoad::*kdField;
        float CEquivLoad::*pcField;
        float CEquivLoad::*qeField;
    };
    const Row nuclearRows[] = {
        {1901, "结构顶板", kKd1, kPc1, kQe1, &CEquivLoad::m_fKd1, &CEquivLoad::m_fPc1, &CEquivLoad::m_fQe1},
        {1902, "结构底板", kKd3, kPc3, kQe3, &CEquivLoad::m_fKd3, &CEquivLoad::m_fPc3, &CEquivLoad::m_fQe3},
        {1903, "土中外墙", kKd2, kPc2, kQe2, &CEquivLoad::m_fKd2, &CEquivLoad::m_fPc2, &CEquivLoad::m_fQe2},
        {1904, "地面外墙", kKd2Gnd, kPc2Gnd, kQe2Gnd, &CEquivLoad::m_fKd2Gnd, &CEquivLoad::m_fPc2Gnd,
         &CEquivLoad::m_fQe2Gnd},
    };
    int row = 1;
    for (const Row& r : nuclearRows) {
        n->addWidget(MakeLabel(QString::fromUtf8(r.name), r.label), row, 0);
        n->addWidget(Bind(r.kd, r.kdField, kNuclear, kResult), row, 1);
        n->addWidget(Bind(r.pc, r.pcField, kNuclear, kResult), row, 2);
        n->addWidget(Bind(r.qe, r.qeField, kNuclear, kResult), row, 3);
        ++row;
    }
    // Spans the Pc and qe columns of the last (ground-wall) row; SetVisibility shows it instead of
    // those two edits.
    n->addWidget(MakeLabel(QStringLiteral("不计算"), kNotComputed), row - 1, 2, 1, 2, Qt::AlignCenter);
    n->setColumnStretch(4, 1);

    QGroupBox* conventional = MakeGroup(QStringLiteral("防常规武器"), kConvBlock);
    auto* c = new QGridLayout(conventional);
    c->addWidget(MakeLabel(QStringLiteral("动力系数Kdc")), 0, 1);
    c->addWidget(MakeLabel(QStringLiteral("Pc (kPa)")), 0, 2);
    c->addWidget(MakeLabel(QStringLiteral("qce (kPa)")), 0, 3);
    const Row conventionalRows[] = {
        {1911, "结构顶板", kKdc1, kPc1C, kQce1, &CEquivLoad::m_fKdc1, &CEquivLoad::m_fPc1C, &CEquivLoad::m_fQce1},
        {1913, "土中外墙", kKdc2, kPc2C, kQce2, &CEquivLoad::m_fKdc2, &CEquivLoad::m_fPc2C, &CEquivLoad::m_fQce2},
        {1914, "地面外墙", kKdc2Gnd, kPc2GndC, kQce2Gnd, &CEquivLoad::m_fKdc2Gnd, &CEquivLoad::m_fPc2GndC,
         &CEquivLoad::m_fQce2Gnd},
    };
    row = 1;
    for (const Row& r : conventionalRows) {
        c->addWidget(MakeLabel(QString::fromUtf8(r.name), r.label), row, 0);
        c->addWidget(Bind(r.kd, r.kdField, kConventional, kResult), row, 1);
        c->addWidget(Bind(r.pc, r.pcField, kConventional, kResult), row, 2);
        c->addWidget(Bind(r.qe, r.qeField, kConventional, kResult), row, 3);
        ++row;
    }
    c->setColumnStretch(4, 1);

    QGroupBox* governing = MakeGroup(QStringLiteral("qei控制值 (kPa)"), kGoverning);
    QGridLayout* g = GridOf(governing);
    // The governing edits are not bound, so Exchange never touches them; AfterLoad is their only
    // writer.
    AddRow(g, MakeLabel(QStringLiteral("结构顶板"), 1921), MakeResult(kQeiRoof));
    AddRow(g, MakeLabel(QStringLiteral("结构底板"), 1922), MakeResult(kQeiFloor));
    AddRow(g, MakeLabel(QStringLiteral("土中外墙"), 1923), MakeResult(kQeiWall));
    AddRow(g, MakeLabel(QStringLiteral("地面外墙"), 1924), MakeResult(kQeiWallGnd));

    QPushButton* report = MakeButton(QStringLiteral("输出报表"), kOutputReport, [this] { OnOutputReport(); });
    auto* right = new QVBoxLayout;
    right->addWidget(conventional);
    right->addWidget(governing);
    right->addWidget(report, 0, Qt::AlignRight);
    right->addStretch();
    TwoColumns(this, Column({nuclear}), right);
    FixPageSize();
}

void CPageQe::AfterLoad() {
    const CEquivLoad& r = *m_pLoad;
    float roof, floor, wall, wallGnd;
    // For class 0, each member takes the larger of the two weapons' loads; for example, Qe1 = 120
    // and Qce1 = 95 give a roof value of 120. The floor has no conventional row, so it takes only
    // the nuclear Qe3.
    if (r.m_nClass == 0) {
        // The larger of the two weapons governs.
        roof = std::max(r.m_fQe1, r.m_fQce1);
        floor = r.m_fQe3;
        wall = std::max(r.m_fQe2, r.m_fQce2);
        wallGnd = std::max(r.m_fQe2Gnd, r.m_fQce2Gnd);
    } else {
        // Without the nuclear stage, only the conventional loads remain, and the floor, which has
        // none, shows 0.
        roof = r.m_fQce1;
        floor = 0;
        wall = r.m_fQce2;
        wallGnd = r.m_fQce2Gnd;
    }
    const std::pair<int, float> shown[] = {{kQeiRoof, roof}, {kQeiFloor, floor}, {kQeiWall, wall}, {kQeiWallGnd, wallGnd}};
    for (const auto& [id, value] : shown) Control<QLineEdit>(id)->setText(kv::ddx::FormatFloat(value));
}

void CPageQe::SetVisibility() {
    const bool slab = m_pLoad->m_nPart == 0, classA = m_pLoad->m_nClass == 0;
    // The governing group is filled for every class by AfterLoad but shown only for class 0.
    SetShown({Control<QWidget>(kNuclearBlock), Control<QWidget>(kGoverning)}, classA);
    for (int id : {1901, kKd1, kPc1, kQe1, 1902, kKd3, kPc3, kQe3, 1911, kKdc1, kPc1C, kQce1, 1921, kQeiRoof, 1922, kQeiFloor})
        SetShown({Control<QWidget>(id)}, slab);
    for (int id : {1903, kKd2, kPc2, kQe2, 1904, kKd2Gnd, 1913, kKdc2, kPc2C, kQce2, 1914, kKdc2Gnd, kPc2GndC, kQce2Gnd,
                   1923, kQeiWall, 1924, kQeiWallGnd})
        SetShown({Control<QWidget>(id)}, !slab);
    const bool notComputed = NoNuclearGroundWall();
    // The ground-wall Kd stays with the wall rows above; only its Pc and qe give way to 不计算.
    SetShown({Control<QWidget>(kPc2Gnd), Control<QWidget>(kQe2Gnd)}, !slab && !notComputed);
    SetShown({Control<QWidget>(kNotComputed)}, !slab && notComputed);
}

// The report is built from the record as it stands; this page never stores into it.
void CPageQe::OnOutputReport() { OutputEquivLoadReport(*m_pLoad); }

// ---- 第四步 ω ---------------------------------------------------------------------

CPageOmega::CPageOmega(CEquivLoad* load) : CWizardPage(load) {
    setObjectName("122");
    RegisterSupportCasePictures();

    QGroupBox* type = MakeGroup(QStringLiteral("构件类型"));
    auto* typeRow = new QHBoxLayout(type);
    typeRow->addWidget(MakeRadio(QStringLiteral("梁"), kBeam));
    typeRow->addWidget(MakeRadio(QStringLiteral("板"), kPlate));
    QGroupBox* mode = MakeGroup(QStringLiteral("计算方式"));
    auto* modeRow = new QHBoxLayout(mode);
    modeRow->addWidget(MakeRadio(QStringLiteral("人工干预"), kManual));
    modeRow->addWidget(MakeRadio(QStringLiteral("自动计算"), kAuto));
    auto* radios = new QHBoxLayout;
    radios->addWidget(type);
    radios->addWidget(mode);

    QGroupBox* member = MakeGroup(QStringLiteral("构件数据"));
    auto* m = new QGridLayout(member);
    m_beamCases = new CBmpComboBox(this);
    m_beamCases->setObjectName(QString::number(kBeamCases));
    // Case bitmaps use consecutive ids from IDB_BEAM_CASE1 and IDB_PLATE_CASE1. The combo index
    // plus 1 is the case number that Calculate passes to the formulas.
    for (int i = 0; i < kBeamCaseCount; ++i) m_beamCases->AddBmp(IDB_BEAM_CASE1 + i);
    m_plateCases = new CBmpComboBox(this);
    m_plateCases->setObjectName(QString::number(kPlateCases));
    for (int i = 0; i < kPlateCaseCount; ++i) m_plateCases->AddBmp(IDB_PLATE_CASE1 + i);
    m_plateCases->setMinimumHeight(42);
    m->addWidget(MakeLabel(QStringLiteral("支承及振型"), 2001), 0, 0);
    m->addWidget(m_beamCases, 0, 1, 1, 3);
    m->addWidget(MakeLabel(QStringLiteral("支承情况"), 2002), 1, 0);
    m->addWidget(m_plateCases, 1, 1, 1, 3);
    m->addWidget(MakeLabel(QStringLiteral("梁宽 (mm)"), 2003), 2, 0);
    m->addWidget(MakeEdit(kBeamWidth), 2, 1);
    m->addWidget(MakeLabel(QStringLiteral("梁高 (mm)"), 2004), 2, 2);
    m->addWidget(MakeEdit(kBeamHeight), 2, 3);
    m->addWidget(MakeLabel(QStringLiteral("梁计算跨度 (m)"), 2005), 3, 0);
    m->addWidget(MakeEdit(kBeamSpan), 3, 1);
    m->addWidget(MakeLabel(QStringLiteral("板 a (m)"), 2006), 4, 0);
    m->addWidget(MakeEdit(kPlateA), 4, 1);
    m->addWidget(MakeLabel(QStringLiteral("板 b (m)"), 2007), 4, 2);
    m->addWidget(MakeEdit(kPlateB), 4, 3);
    m->addWidget(MakeLabel(QStringLiteral("板厚 (mm)"), 2008), 5, 0);
    m->addWidget(MakeEdit(kPlateThick), 5, 1);
    m->addWidget(MakeLabel(QStringLiteral("容重 (kN/m3)")), 6, 0);
    m->addWidget(MakeEdit(kUnitWeight), 6, 1);
    m_grade = new QComboBox(this);
    m_grade->setObjectName(QString::number(kGrade));
    // Fourteen grades from 15 to 80 in steps of 5. The item text is the grade itself, which
    // Exchange reads back with toInt.
    for (int grade = 15; grade <= 80; grade += 5) m_grade->addItem(QString::number(grade));
    m->addWidget(MakeLabel(QStringLiteral("砼强度等级")), 6, 2);
    m->addWidget(m_grade, 6, 3);
    m->setColumnStretch(4, 1);

    QGroupBox* frequencies = MakeGroup(QStringLiteral("构件自振圆频率 (1/s)"));
    auto* f = new QGridLayout(frequencies);
    f->addWidget(MakeLabel(QStringLiteral("顶板ω"), 2011), 0, 0);
    f->addWidget(MakeEdit(kOmegaRoof), 0, 1);
    f->addWidget(MakeButton(QStringLiteral("计算"), kCalRoof, [this] { OnCalRoof(); }), 0, 2);
    f->addWidget(MakeLabel(QStringLiteral("底板"), 2012), 1, 0);
    f->addWidget(MakeEdit(kOmegaFloor), 1, 1);
    f->addWidget(MakeButton(QStringLiteral("程序计算"), kCalFloor, [this] { OnCalFloor(); }), 1, 2);
    f->addWidget(MakeLabel(QStringLiteral("外墙ω"), 2013), 2, 0);
    f->addWidget(MakeEdit(kOmegaWall), 2, 1);
    f->addWidget(MakeButton(QStringLiteral("计算"), kCalWall, [this] { OnCalWall(); }), 2, 2);
    f->setColumnStretch(3, 1);

    auto* page = new QVBoxLayout(this);
    page->addLayout(radios);
    page->addWidget(member);
    page->addWidget(frequencies);
    page->addStretch();

    // Changing the member type, a case, the grade or leaving a size edit all go through
    // Recalculate: in manual mode it only stores, in automatic mode it also recomputes.
    for (int id : {kBeam, kPlate}) connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] { Recalculate(); });
    for (int id : {kManual, kAuto}) connect(Control<QRadioButton>(id), &QRadioButton::clicked, this, [this] { OnMode(); });
    for (QComboBox* box : {static_cast<QComboBox*>(m_beamCases), static_cast<QComboBox*>(m_plateCases), m_grade})
        connect(box, &QComboBox::activated, this, [this] { Recalculate(); });
    for (int id : {kBeamWidth, kBeamHeight, kBeamSpan, kPlateA, kPlateB, kPlateThick, kUnitWeight})
        OnLeave(Control<QLineEdit>(id), [this] { Recalculate(); });

    FixPageSize();

    // Only the frequencies come from the record; the member sizes, cases, grade and mode stay in
    // the page's own members.
    m_fOmegaRoof = m_pLoad->m_fOmegaRoof;
    m_fOmegaFloor = m_pLoad->m_fOmegaFloor;
    m_fOmegaWall = m_pLoad->m_fOmegaWall;
    Exchange(false);
    // In manual mode the roof and wall frequencies are typed; automatic mode disables them, so
    // Exchange does not read them on save.
    const bool manual = m_nMode == 0;
    Control<QWidget>(kOmegaRoof)->setEnabled(manual);
    Control<QWidget>(kOmegaWall)->setEnabled(manual);
    // In automatic mode, the frequency is stored and computed once at construction from the page's
    // starting values.
    if (!manual) {
        SaveToRecord();
        LoadFromRecord();
        Recalculate();
    }
    SetVisibility();
}

bool CPageOmega::Exchange(bool save, bool quiet) {
    using namespace kv::ddx;
    // For each radio pair, the second button means 1 and the first means 0; loading checks the
    // button that matches the value.
    auto radio = [save](int first, int second, int& value, QWidget* page) {
        auto* a = page->findChild<QRadioButton*>(QString::number(first));
        auto* b = page->findChild<QRadioButton*>(QString::number(second));
        if (save)
            value = b->isChecked() ? 1 : 0;
        else
            (value ? b : a)->setChecked(true);
    };
    radio(kBeam, kPlate, m_nType, this);
    radio(kManual, kAuto, m_nMode, this);
    if (save) {
        m_nBeamCase = m_beamCases->currentIndex();
        m_nPlateCase = m_plateCases->currentIndex();
    } else {
        m_beamCases->setCurrentIndex(m_nBeamCase);
        m_plateCases->setCurrentIndex(m_nPlateCase);
    }
    // A refused entry keeps its value; the other inputs are still read, and the
    // first refused is told of by field and value. The member type hides the
    // other type's sizes, and 自动计算 disables the frequencies: neither is read.
    bool taken = true;
    // Loading writes every edit. Saving reads only edits that are visible on the page and enabled,
    // so the other member type's sizes and the computed frequencies are left alone.
    auto read = [&](QLineEdit* edit) { return !save || (edit->isVisibleTo(this) && edit->isEnabled()); };
    const struct {
        int id;
        int* value;
        const kv::check::FieldRange& range;
    } ints[] = {{kBeamWidth, &m_nBeamWidth, r::kWizardBeamWidth}, {kBeamHeight, &m_nBeamHeight, r::kWizardBeamHeight}};
    for (const auto& f : ints) {
        QLineEdit* edit = Control<QLineEdit>(f.id);
        // The &= keeps taken false after the first refusal. quiet silences every message; without
        // it, only the first refusal is told.
        if (read(edit)) taken &= RangedNumber(edit, *f.value, save, quiet || !taken, f.range);
    }
    const struct {
        int id;
        float* value;
        const kv::check::FieldRange& range;
    } floats[] = {
        {kBeamSpan, &m_fBeamSpan, r::kWizardBeamSpan},       {kPlateA, &m_fPlateA, r::kWizardPlateA},
        {kPlateB, &m_fPlateB, r::kWizardPlateB},             {kPlateThick, &m_fPlateThick, r::kWizardPlateThick},
        {kUnitWeight, &m_fUnitWeight, r::kWizardUnitWeight}, {kOmegaRoof, &m_fOmegaRoof, r::kWizardOmegaRoof},
        {kOmegaFloor, &m_fOmegaFloor, r::kWizardOmegaFloor}, {kOmegaWall, &m_fOmegaWall, r::kWizardOmegaWall},
    };
    for (const auto& f : floats) {
        QLineEdit* edit = Control<QLineEdit>(f.id);
        if (read(edit)) taken &= RangedNumber(edit, *f.value, save, quiet || !taken, f.range);
    }
    if (save)
        m_nGrade = m_grade->currentText().toInt();
    else
        m_grade->setCurrentIndex(m_grade->findText(QString::number(m_nGrade)));
    return taken;
}

bool CPageOmega::SaveToRecord() {
    // Sizes that would break the formulas are replaced before the controls are read.
    for (float* v : {&m_fPlateA, &m_fPlateB, &m_fPlateThick, &m_fOmegaRoof, &m_fOmegaFloor, &m_fOmegaWall,
                     &m_fUnitWeight, &m_fBeamSpan})
        if (*v <= 0) *v = 0.001f;
    if (m_nBeamWidth < 1) m_nBeamWidth = 1;
    if (m_nBeamHeight < 1) m_nBeamHeight = 1;
    // A member no basement has (a plate of 0 mm, a span of 1e30 m) is refused by
    // name and value and the page shows the last good one again: its frequency stands.
    const bool taken = Exchange(true);
    // On a refusal the controls are rewritten from the members, which still hold the last accepted
    // values, including the mode and cases just read.
    if (!taken) Exchange(false);
    // Copied even after a refusal: the refused frequency kept its previous member value, so the
    // record gets the last good one.
    m_pLoad->m_fOmegaRoof = m_fOmegaRoof;
    m_pLoad->m_fOmegaFloor = m_fOmegaFloor;
    m_pLoad->m_fOmegaWall = m_fOmegaWall;
    SetVisibility();
    return taken;
}

void CPageOmega::LoadFromRecord() {
    m_fOmegaRoof = m_pLoad->m_fOmegaRoof;
    m_fOmegaFloor = m_pLoad->m_fOmegaFloor;
    m_fOmegaWall = m_pLoad->m_fOmegaWall;
    Exchange(false);
    SetVisibility();
}

void CPageOmega::SetVisibility() {
    const bool beam = m_nType == 0;
    for (int id : {2001, kBeamCases, 2003, kBeamWidth, 2004, kBeamHeight, 2005, kBeamSpan})
        SetShown({Control<QWidget>(id)}, beam);
    for (int id : {2002, kPlateCases, 2006, kPlateA, 2007, kPlateB, 2008, kPlateThick})
        SetShown({Control<QWidget>(id)}, !beam);
    const bool slab = m_pLoad->m_nPart == 0, manual = m_nMode == 0;
    SetShown({Control<QWidget>(2011), Control<QWidget>(kOmegaRoof)}, slab);
    SetShown({Control<QWidget>(kCalRoof)}, slab && manual);
    SetShown({Control<QWidget>(2013), Control<QWidget>(kOmegaWall)}, !slab);
    SetShown({Control<QWidget>(kCalWall)}, !slab && manual);
    // The floor's frequency is not the wizard's to change.
    SetShown({Control<QWidget>(2012), Control<QWidget>(kOmegaFloor), Control<QWidget>(kCalFloor)}, false);
}

bool CPageOmega::Calculate(float CEquivLoad::*field, float& shown) {
    if (!SaveToRecord()) return false;
    float omega;
    if (m_nType == 1) {
        // A plate more than twice as long one way is one-way. For example, a = 6 and b = 2.5 give
        // 6 > 5, so it is refused and must be entered as a beam.
        if (m_fPlateA > 2 * m_fPlateB || m_fPlateB > 2 * m_fPlateA) {
            ShowMessage("单向板请按梁计算 !");
            return false;
        }
        // Thickness and beam sizes are entered in mm and passed in m; the case index is passed
        // 1-based.
        omega = m_pLoad->CalOmegaPlate(m_fPlateA, m_fPlateB, m_fPlateThick / 1000, m_fUnitWeight, m_nGrade,
                                       m_nPlateCase + 1);
    } else {
        omega = m_pLoad->CalOmegaBeam(m_fBeamSpan, m_fUnitWeight, m_nBeamWidth / 1000.0f, m_nBeamHeight / 1000.0f,
                                      m_nGrade, m_nBeamCase + 1);
    }
    // The result goes into the record field and the page member, and Exchange(false) shows it in
    // the edit.
    m_pLoad->*field = omega;
    shown = omega;
    Exchange(false);
    return true;
}

void CPageOmega::OnCalRoof() { Calculate(&CEquivLoad::m_fOmegaRoof, m_fOmegaRoof); }
void CPageOmega::OnCalFloor() { Calculate(&CEquivLoad::m_fOmegaFloor, m_fOmegaFloor); }
void CPageOmega::OnCalWall() { Calculate(&CEquivLoad::m_fOmegaWall, m_fOmegaWall); }

void CPageOmega::Recalculate() {
    // In manual mode the typed frequencies are stored as they are.
    if (m_nMode == 0) {
        SaveToRecord();
        return;
    }
    // Automatic mode computes the roof for part 0 and the wall otherwise; the floor frequency is
    // never computed here.
    if (m_pLoad->m_nPart == 0)
        OnCalRoof();
    else
        OnCalWall();
}

void CPageOmega::OnMode() {
    // The recalculation that follows tells of a refused entry.
    Exchange(true, true);
    const bool manual = m_nMode == 0;
    Control<QWidget>(kOmegaRoof)->setEnabled(manual);
    Control<QWidget>(kOmegaWall)->setEnabled(manual);
    if (!manual) Recalculate();
    // Reloads from the record and resets visibility, so the Calc buttons follow the new mode.
    OnSetActive();
}

void CPageOmega::OnSetActive() {
    LoadFromRecord();
    SetVisibility();
}

void CPageOmega::showEvent(QShowEvent* event) {
    CWizardPage::showEvent(event);
    // Every time the page is shown, the frequency is stored, or recomputed in automatic mode, for
    // the record's current part.
    Recalculate();
}

void CPageOmega::OnKillActive() { SaveToRecord(); }

void CPageOmega::OnSheetOk() {
    // The store and reload happen first, so an automatic-mode Recalculate works from the values
    // that were just accepted.
    SaveToRecord();
    LoadFromRecord();
    Recalculate();
}
