/*
 * The "基本信息" page of the equivalent-load wizard and the command that runs the wizard. The page
 * keeps its own copy of the inputs; it loads them from the shared CEquivLoad record, writes them
 * back with PutInto and moves them to and from the controls with Exchange, checking each number
 * against its range. SaveToRecord runs quietly on each change and loudly when the page is left; on
 * a refusal it restores the record values held before the typing. UpdateControls shows the inputs
 * that match the class and the member group. The command builds seven pages on one record, and 乙类
 * with 外墙 drops the Pch tab.
 */
#include "loads/ui/wizard.h"

#include "loads/equivload.h"
#include "loads/ranges.h"
#include "loads/ui/loaddlg.h"
#include "loads/ui/wizardids.h"
#include "loads/ui/wizardsteps.h"
#include "platform/services.h"
#include "views/dialogs/dlghelppic.h"
#include "widgets/ui/ddx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <iterator>
#include <string>

using namespace wizard_id;

namespace {

const char* const kCaption = "防空地下室等效荷载公式计算";
// Index of the "第二步 Pch" tab in the order the command adds pages, counting 基本信息 as 0.
constexpr int kPchTab = 2;

// Indexes into m_bInput, m_fTyped and the three-entry edits, values and defaults arrays, which are
// listed in this same order.
enum { kInputDeltaPm = 0, kInputCharge = 1, kInputDistance = 2 };

// The hint on the roof and the upper building, from its first condition on;
// the nuclear and the conventional hint share it.
const char* const kRoofUpperConditions =
    " 1. 上部建筑层数不少于2层\n"
    "    其底层外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    " 2. 上部为单层建筑\n"
    "    其外墙为钢筋混凝土或砌体承重墙\n"
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%\n"
    "    且屋顶为钢筋混凝土结构\n";

// Shared by the two 输入 help buttons, the one for ΔPm and the one for C.
const char* const kInputHint = "选择\"输入\"时,采用输入值;\n否则采用软件默认值.";

void ShowHint(const std::string& text) { kv::MessageBox(text, kv::MB_OK | kv::MB_ICONINFORMATION); }

// The Exchange helpers follow one rule: save copies the control into the value, otherwise the
// value goes to the control.
void ExchangeCheck(QCheckBox* box, int& value, bool save) {
    if (save)
        value = box->isChecked() ? 1 : 0;
    else
        box->setChecked(value != 0);
}

// Value 1 means the second radio; when writing, any value other than 0 selects the second.
void ExchangeRadio(QRadioButton* first, QRadioButton* second, int& value, bool save) {
    if (save)
        value = second->isChecked() ? 1 : 0;
    else
        (value ? second : first)->setChecked(true);
}

void ExchangeCombo(QComboBox* combo, int& value, bool save) {
    if (save)
        value = combo->currentIndex();
    else
        combo->setCurrentIndex(value);
}

// Returns an empty pixmap when no path is found or the file does not load.
QPixmap ProgramPicture(const char* name) {
    QPixmap pm;
    // A missing picture leaves the button blank.
    if (std::string path = CDlgHelpPic::PicturePath(name); !path.empty()) pm.load(QString::fromStdString(path));
    return pm;
}

}  // namespace

// ---- CPageBasicInfo ------------------------------------------------------------

float CPageBasicInfo::DefaultDeltaPm(int nuclearClass) {
    // The default depends on the nuclear class index: 2 gives 100; an index outside 0..4 falls
    // back to the first entry, 30.
    static const float kDeltaPm[5] = {30, 50, 100, 200, 300};
    return nuclearClass >= 0 && nuclearClass < 5 ? kDeltaPm[nuclearClass] : kDeltaPm[0];
}

// Only class index 1 gives 272.7; every other index, including an out-of-range one, gives 117.45.
float CPageBasicInfo::DefaultCharge(int convClass) { return convClass == 1 ? 272.7f : 117.45f; }

CPageBasicInfo::CPageBasicInfo(CEquivLoad* load) : CWizardPage(load) {
    setObjectName("109");

    // Left: class, member group, picture and the order of the steps.
    QGroupBox* classGroup = MakeGroup(QStringLiteral("工程类别"));
    auto* classRow = new QHBoxLayout(classGroup);
    QRadioButton* classA = MakeRadio(QStringLiteral("甲类"), kClassA);
    QRadioButton* classB = MakeRadio(QStringLiteral("乙类"), kClassB);
    classRow->addWidget(classA);
    classRow->addWidget(classB);
    QGroupBox* partGroup = MakeGroup(QStringLiteral("计算部位"));
    auto* partRow = new QHBoxLayout(partGroup);
    QRadioButton* partSlab = MakeRadio(QStringLiteral("顶底板"), kPartSlab);
    QRadioButton* partWall = MakeRadio(QStringLiteral("外墙"), kPartWall);
    partRow->addWidget(partSlab);
    partRow->addWidget(partWall);

    // The icon is 4 px smaller than the button in each direction, leaving room for the frame.
    m_picture = new QToolButton(this);
    m_picture->setObjectName(QString::number(kSamplePicture));
    m_picture->setAutoRaise(true);
    m_picture->setFixedSize(228, 178);
    m_picture->setIconSize(QSize(224, 174));
    QPushButton* steps = MakeButton(QStringLiteral("计算步骤"), kSteps, [this] { OnSteps(); });

    auto* left = new QVBoxLayout;
    left->addWidget(classGroup);
    left->addWidget(partGroup);
    left->addWidget(m_picture, 0, Qt::AlignHCenter);
    left->addWidget(steps, 0, Qt::AlignLeft);
    left->addStretch();

    // Right, top: the basement. The roof's cover and span and the wall's depths
    // share a row: the member group shows one pair.
    auto* basement = new QGridLayout;
    basement->addWidget(MakeLabel(QStringLiteral("顶板覆土厚(m)"), 1050), 0, 0);
    basement->addWidget(MakeEdit(kCover), 0, 1);
    basement->addWidget(MakeLabel(QStringLiteral("短跨净跨L0(m)"), 1051), 0, 2);
    basement->addWidget(MakeEdit(kSpanL0), 0, 3);
    auto* hRow = new QHBoxLayout;
    hRow->addWidget(MakeEdit(kStoreyH));
    hRow->addWidget(MakeLabel(QStringLiteral("(m)"), kStoreyHUnit));
    // h and h1 sit in the same cells as the cover and span; UpdateControls shows one pair per
    // member group, so both pairs are never visible at the same time.
    basement->addWidget(MakeLabel(QStringLiteral("h"), kStoreyHLabel), 0, 0);
    basement->addLayout(hRow, 0, 1);
    auto* h1Row = new QHBoxLayout;
    h1Row->addWidget(MakeEdit(kRoofDepth));
    h1Row->addWidget(MakeLabel(QStringLiteral("(m)"), 1052));
    basement->addWidget(MakeLabel(QStringLiteral("h1"), 1053), 0, 2);
    basement->addLayout(h1Row, 0, 3);
    m_structForm = new QComboBox(this);
    m_structForm->setObjectName(QString::number(kStructForm));
    m_structForm->addItems({QStringLiteral("平顶结构"), QStringLiteral("多层结构"), QStringLiteral("非平顶结构")});
    basement->addWidget(MakeLabel(QStringLiteral("结构形式"), 1054), 1, 0);
    basement->addWidget(m_structForm, 1, 1);
    basement->addWidget(MakeCheck(QStringLiteral("主体结构"), kMainStructure), 1, 2, 1, 2);
    basement->addWidget(MakeCheck(QStringLiteral("饱和土"), kSaturated), 2, 0, 1, 2);
    basement->addWidget(MakeLabel(QStringLiteral("含气量(%)"), kAirContentLabel), 2, 2);
    basement->addWidget(MakeEdit(kAirContent), 2, 3);

    // Right, middle: the nuclear weapons.
    QGroupBox* nuclear = MakeGroup(QStringLiteral("防核武器"), kNuclearGroup);
    auto* n = new QGridLayout(nuclear);
    m_nuclearClass = new QComboBox(this);
    m_nuclearClass->setObjectName(QString::number(kNuclearClass));
    m_nuclearClass->addItems({QStringLiteral("核6B级"), QStringLiteral("核6级"), QStringLiteral("核5级"),
                              QStringLiteral("核4B级"), QStringLiteral("核4级")});
    n->addWidget(MakeLabel(QStringLiteral("防核武器抗力级别"), 1055), 0, 0);
    n->addWidget(m_nuclearClass, 0, 1);
    n->addWidget(MakeLabel(QStringLiteral("地面超压△Pm(kPa)"), 1056), 1, 0);
    n->addWidget(MakeEdit(kDeltaPm), 1, 1);
    n->addWidget(MakeCheck(QStringLiteral("输入"), kDeltaPmInput), 1, 2);
    n->addWidget(MakeHelp(kDeltaPmHelp, [] { ShowHint(kInputHint); }), 1, 3);
    n->addWidget(MakeCheck(QStringLiteral("顶板考虑上部建筑物影响"), kRoofUpperN), 2, 0, 1, 3);
    n->addWidget(MakeHelp(kRoofUpperNHelp,
                          [] {
                              ShowHint(std::string("计算结构顶板核爆动荷载时，对核5级、核6级和核6B级防空地下室，当符合\n"
                                                   "下列条件之一时可考虑上部建筑对地面空气冲击波超压作用的影响:\n\n") +
                                       kRoofUpperConditions);
                          }),
                 2, 3);
    n->addWidget(MakeCheck(QStringLiteral("土中外墙考虑上部建筑物影响"), kWallUpperN), 3, 0, 1, 3);
    n->addWidget(MakeHelp(kWallUpperNHelp,
                          [] {
                              ShowHint("计算土中外墙核爆动荷载时，当符合下列条件之一时\n"
                                       "应考虑上部建筑对地面空气冲击波超压值的影响:\n\n"
                                       " 1.  核4B,5,6,6B级防空地下室，上部建筑外墙为钢筋混凝土承重墙\n"
                                       " 2.  核6,6B级防空地下室，上部建筑为抗震设防的砌体结构\n"
                                       " 3.  核6,6B级防空地下室，上部建筑为框架结构\n");
                          }),
                 3, 3);
    n->setColumnStretch(4, 1);

    // Right, bottom: the conventional weapons.
    QGroupBox* conventional = MakeGroup(QStringLiteral("防常规武器"));
    auto* c = new QGridLayout(conventional);
    m_convClass = new QComboBox(this);
    m_convClass->setObjectName(QString::number(kConvClass));
    m_convClass->addItems({QStringLiteral("常6级"), QStringLiteral("常5级")});
    c->addWidget(MakeLabel(QStringLiteral("防常规武器抗力级别"), 1057), 0, 0);
    c->addWidget(m_convClass, 0, 1);
    c->addWidget(MakeCheck(QStringLiteral("顶板考虑上部建筑物影响"), kRoofUpperC), 1, 0, 1, 3);
    c->addWidget(MakeHelp(kRoofUpperCHelp,
                          [] {
                              ShowHint(std::string("计算结构顶板常规武器爆炸动荷载，当符合下列条件之一时\n"
                                                   "可考虑上部建筑物对地面爆炸空气冲击波超压作用的影响:\n\n") +
                                       kRoofUpperConditions);
                          }),
                 1, 3);
    c->addWidget(MakeLabel(QStringLiteral("等效TNT装药量C(kg)"), 1058), 2, 0);
    c->addWidget(MakeEdit(kCharge), 2, 1);
    c->addWidget(MakeCheck(QStringLiteral("输入"), kChargeInput), 2, 2);
    c->addWidget(MakeHelp(kConvInputHelp, [] { ShowHint(kInputHint); }), 2, 3);
    c->addWidget(MakeLabel(QStringLiteral("与爆心距离R(m)"), 1059), 3, 0);
    c->addWidget(MakeEdit(kDistance), 3, 1);
    c->addWidget(MakeCheck(QStringLiteral("输入"), kDistanceInput), 3, 2);
    c->setColumnStretch(4, 1);

    auto* right = new QVBoxLayout;
    right->addLayout(basement);
    right->addWidget(nuclear);
    right->addWidget(conventional);
    right->addStretch();

    auto* page = new QHBoxLayout(this);
    page->addLayout(left);
    page->addSpacing(8);
    page->addLayout(right, 1);

    // Edits keep their place when hidden, so the page does not shift about.
    for (int id : {kAirContent, kDeltaPm, kCharge, kDistance}) {
        QSizePolicy policy = Control<QLineEdit>(id)->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        Control<QLineEdit>(id)->setSizePolicy(policy);
    }

    // Events.
    connect(classA, &QRadioButton::clicked, this, [this] { OnClassOrPartRestoring(); });
    connect(partSlab, &QRadioButton::clicked, this, [this] { OnClassOrPartRestoring(); });
    connect(classB, &QRadioButton::clicked, this, [this] { OnClassOrPartRemoving(); });
    connect(partWall, &QRadioButton::clicked, this, [this] { OnClassOrPartRemoving(); });
    // Saving also runs UpdateControls, which shows or hides the air content for the new tick.
    connect(Control<QCheckBox>(kSaturated), &QCheckBox::clicked, this, [this] { SaveToRecord(); });
    // activated fires only when the user picks an item, not when Exchange(false) sets the index,
    // so writing the page back cannot start this handler again.
    connect(m_nuclearClass, &QComboBox::activated, this, [this] { OnNuclearClass(); });
    connect(Control<QCheckBox>(kRoofUpperN), &QCheckBox::clicked, this, [this] { OnUpperClicked(); });
    connect(Control<QCheckBox>(kWallUpperN), &QCheckBox::clicked, this, [this] { OnUpperClicked(); });
    connect(m_convClass, &QComboBox::activated, this, [this] { OnConvClass(); });
    // textEdited, unlike textChanged, is not emitted by the setText calls made in Exchange(false),
    // so only typing saves here.
    connect(Control<QLineEdit>(kDistance), &QLineEdit::textEdited, this, [this] { SaveToRecord(); });
    connect(Control<QCheckBox>(kDeltaPmInput), &QCheckBox::clicked, this, [this] { OnInputClicked(kInputDeltaPm); });
    connect(Control<QCheckBox>(kChargeInput), &QCheckBox::clicked, this, [this] { OnInputClicked(kInputCharge); });
    connect(Control<QCheckBox>(kDistanceInput), &QCheckBox::clicked, this,
            [this] { OnInputClicked(kInputDistance); });

    // Called before the values are loaded and the controls are hidden.
    FixPageSize();

    // Every opening starts with the 输入 boxes clear: ΔPm, C and R at their defaults.
    LoadFromRecord();
    const int edits[3] = {kDeltaPm, kCharge, kDistance};
    float* values[3] = {&m_fDeltaPm, &m_fCharge, &m_fDistance};
    const float defaults[3] = {DefaultDeltaPm(m_nNuclearClass), DefaultCharge(m_nConvClass), kDefaultDistance};
    for (int i = 0; i < 3; ++i) {
        // For each of ΔPm, C and R, a set 输入 flag shows the edit and takes the value typed
        // earlier; otherwise the edit is hidden and the class default is used, for example ΔPm 50
        // for nuclear class index 1.
        Control<QLineEdit>(edits[i])->setVisible(m_bInput[i] != 0);
        *values[i] = m_bInput[i] ? m_fTyped[i] : defaults[i];
    }
    // Run before Exchange(false) so that an upper-building tick the class rules out is cleared
    // before it is displayed.
    EnableUpperBoxes();
    Exchange(false);
    // Saves the defaults and cleared ticks just applied, so the record matches what the page
    // shows.
    SaveToRecord();
}

// Each row links an edit, the page member, the record member and the allowed range. Exchange and
// SaveToRecord go through the rows in this order, so the first refusal in this order is the one
// reported.
const CPageBasicInfo::NumberField CPageBasicInfo::kNumbers[8] = {
    {kCover, &CPageBasicInfo::m_fCover, &CEquivLoad::m_fCover, kv::loads::range::kWizardCover},
    {kStoreyH, &CPageBasicInfo::m_fStoreyH, &CEquivLoad::m_fStoreyH, kv::loads::range::kWizardStoreyH},
    {kRoofDepth, &CPageBasicInfo::m_fRoofDepth, &CEquivLoad::m_fRoofDepth, kv::loads::range::kWizardRoofDepth},
    {kSpanL0, &CPageBasicInfo::m_fSpanL0, &CEquivLoad::m_fSpanL0, kv::loads::range::kWizardSpanL0},
    {kAirContent, &CPageBasicInfo::m_fAirContent, &CEquivLoad::m_fAirContent, kv::loads::range::kWizardAirContent},
    {kDeltaPm, &CPageBasicInfo::m_fDeltaPm, &CEquivLoad::m_fDeltaPm, kv::loads::range::kWizardDeltaPm},
    {kCharge, &CPageBasicInfo::m_fCharge, &CEquivLoad::m_fCharge, kv::loads::range::kWizardCharge},
    {kDistance, &CPageBasicInfo::m_fDistance, &CEquivLoad::m_fDistance, kv::loads::range::kWizardDistance},
};

bool CPageBasicInfo::Exchange(bool save, bool quiet) {
    ExchangeRadio(Control<QRadioButton>(kClassA), Control<QRadioButton>(kClassB), m_nClass, save);
    ExchangeRadio(Control<QRadioButton>(kPartSlab), Control<QRadioButton>(kPartWall), m_nPart, save);
    // A refused entry keeps its value and its typed text; the rest of the page
    // is still read. Only the first refused is told of, and a field the member
    // group hides plays no part.
    bool taken = true, tell = !quiet;
    // The set of refused edits is rebuilt on each read; between reads it tells the write not to
    // overwrite those edits' typed text.
    if (save) m_kept.clear();
    for (const NumberField& f : kNumbers) {
        QLineEdit* edit = Control<QLineEdit>(f.id);
        if (!save) {
            // Refusals are always quiet in this direction because quiet is passed as true.
            if (!m_kept.contains(edit)) RangedNumber(edit, this->*f.value, false, true, f.range);
            continue;
        }
        // isVisibleTo checks against the page itself, so an edit hidden by the member group or the
        // class is skipped even when the sheet is not on screen.
        if (!edit->isVisibleTo(this)) continue;
        if (!RangedNumber(edit, this->*f.value, true, !tell, f.range)) {
            taken = tell = false;
            m_kept.insert(edit);
        }
    }
    ExchangeCombo(m_structForm, m_nStructForm, save);
    ExchangeCombo(m_nuclearClass, m_nNuclearClass, save);
    ExchangeCombo(m_convClass, m_nConvClass, save);
    ExchangeCheck(Control<QCheckBox>(kMainStructure), m_bMainStructure, save);
    ExchangeCheck(Control<QCheckBox>(kSaturated), m_bSaturated, save);
    ExchangeCheck(Control<QCheckBox>(kRoofUpperN), m_bRoofUpperN, save);
    ExchangeCheck(Control<QCheckBox>(kWallUpperN), m_bWallUpperN, save);
    ExchangeCheck(Control<QCheckBox>(kRoofUpperC), m_bRoofUpperC, save);
    ExchangeCheck(Control<QCheckBox>(kDeltaPmInput), m_bInput[kInputDeltaPm], save);
    ExchangeCheck(Control<QCheckBox>(kChargeInput), m_bInput[kInputCharge], save);
    ExchangeCheck(Control<QCheckBox>(kDistanceInput), m_bInput[kInputDistance], save);
    return taken;
}

// SaveToRecord runs quietly on each change and loudly (tell) when the page is left. Keep stores
// only the first value of each record field until the next loud save, so a refusal at that point
// goes back to the values from before the whole typing session.
void CPageBasicInfo::SaveToRecord(bool tell) {
    // A change takes what reads as it is typed; when the page is left, an entry
    // refused at last puts the record's values from before the typing back.
    if (!tell)
        for (const NumberField& f : kNumbers) m_typed.Keep(m_pLoad->*f.record);
    const bool taken = Exchange(true, !tell);
    if (tell && taken)
        m_typed.Forget();
    else if (tell)
        m_typed.PutBack();
    // An entry not taken leaves the record's value, whatever the page held
    // before (the 0 that a first tick of 输入 shows).
    for (const NumberField& f : kNumbers)
        if (m_kept.contains(Control<QLineEdit>(f.id))) this->*f.value = m_pLoad->*f.record;
    // Every field reaches the record, including those for the hidden member group, and the
    // visibility is then updated for the new choices.
    PutInto(*m_pLoad);
    UpdateControls();
}

void CPageBasicInfo::PutInto(CEquivLoad& r) const {
    r.m_nClass = m_nClass;
    r.m_nPart = m_nPart;
    r.m_fCover = m_fCover;
    r.m_fStoreyH = m_fStoreyH;
    r.m_fRoofDepth = m_fRoofDepth;
    r.m_fSpanL0 = m_fSpanL0;
    r.m_nStructForm = m_nStructForm;
    r.m_bMainStructure = m_bMainStructure;
    r.m_bSaturated = m_bSaturated;
    r.m_fAirContent = m_fAirContent;
    r.m_nNuclearClass = m_nNuclearClass;
    r.m_fDeltaPm = m_fDeltaPm;
    r.m_bRoofUpperN = m_bRoofUpperN;
    r.m_bWallUpperN = m_bWallUpperN;
    r.m_nConvClass = m_nConvClass;
    r.m_bRoofUpperC = m_bRoofUpperC;
    r.m_fCharge = m_fCharge;
    r.m_fDistance = m_fDistance;
    // The ground distance always gets the same R as m_fDistance.
    r.m_fDistanceGnd = m_fDistance;
}

// m_bInput and m_fTyped are not copied from the record; PutInto does not write them either, so
// they exist only on the page.
void CPageBasicInfo::LoadFromRecord() {
    const CEquivLoad& r = *m_pLoad;
    m_nClass = r.m_nClass;
    m_nPart = r.m_nPart;
    m_fCover = r.m_fCover;
    m_fStoreyH = r.m_fStoreyH;
    m_fRoofDepth = r.m_fRoofDepth;
    m_fSpanL0 = r.m_fSpanL0;
    m_nStructForm = r.m_nStructForm;
    m_bMainStructure = r.m_bMainStructure;
    m_bSaturated = r.m_bSaturated;
    m_fAirContent = r.m_fAirContent;
    m_nNuclearClass = r.m_nNuclearClass;
    m_fDeltaPm = r.m_fDeltaPm;
    m_bRoofUpperN = r.m_bRoofUpperN;
    m_bWallUpperN = r.m_bWallUpperN;
    m_nConvClass = r.m_nConvClass;
    m_bRoofUpperC = r.m_bRoofUpperC;
    m_fCharge = r.m_fCharge;
    m_fDistance = r.m_fDistance;
    // Clearing the refused set means the write that follows rewrites every edit from the record,
    // dropping any refused text.
    m_kept.clear();
    Exchange(false);
    UpdateControls();
}

void CPageBasicInfo::UpdateControls() {
    const bool slab = m_nPart == 0;
    const bool classA = m_nClass == 0;

    // The sample picture switches between the roof/floor sketch and the wall sketch.
    m_picture->setIcon(QIcon(ProgramPicture(slab ? "IDB_BITMAP_SAMPLE" : "IDB_BITMAP_SAMPLE1")));

    // The member group decides the basement's dimensions and the roof boxes.
    SetShown({Control<QWidget>(1050), Control<QWidget>(kCover), Control<QWidget>(1051), Control<QWidget>(kSpanL0),
              Control<QWidget>(kRoofUpperN), Control<QWidget>(kRoofUpperNHelp), Control<QWidget>(kMainStructure),
              Control<QWidget>(1054), m_structForm, Control<QWidget>(kRoofUpperC), Control<QWidget>(kRoofUpperCHelp)},
             slab);
    SetShown({Control<QWidget>(kStoreyHLabel), Control<QWidget>(kStoreyH), Control<QWidget>(kStoreyHUnit),
              Control<QWidget>(1053), Control<QWidget>(kRoofDepth), Control<QWidget>(1052),
              Control<QWidget>(kWallUpperN), Control<QWidget>(kWallUpperNHelp)},
             !slab);

    // 乙类 has no nuclear weapons; its member group 顶底板 is the roof only.
    Control<QRadioButton>(kPartSlab)->setText(classA ? QStringLiteral("顶底板") : QStringLiteral("顶板"));
    // 乙类 hides the whole nuclear group along with its checks and help buttons.
    SetShown({Control<QWidget>(kNuclearGroup)}, classA);
    // The ΔPm edit is shown only while its 输入 box is ticked.
    Control<QWidget>(kDeltaPm)->setVisible(m_bInput[kInputDeltaPm] != 0);
    bool soil = true;
    // 乙类 with 外墙 hides h as well, and with it the saturated-soil box and the air content; h1 stays
    // visible.
    if (!classA && !slab) {
        soil = false;
        SetShown({Control<QWidget>(kStoreyHLabel), Control<QWidget>(kStoreyH), Control<QWidget>(kStoreyHUnit)}, false);
    }
    SetShown({Control<QWidget>(kSaturated)}, soil);
    // The air content is shown only for soil that is ticked as saturated.
    SetShown({Control<QWidget>(kAirContent), Control<QWidget>(kAirContentLabel)}, soil && m_bSaturated);

    if (CDlgTabSheet* sheet = Sheet()) {
        // For example, 甲类 with 顶底板 gives "… (甲类,顶底板)", 乙类 with the slab gives "(乙类,顶板)", and
        // either class with the wall gives "(…,外墙)".
        std::string caption = std::string(kCaption) + (classA ? " (甲类," : " (乙类,") +
                              (slab ? (classA ? "顶底板)" : "顶板)") : "外墙)");
        sheet->setWindowTitle(QString::fromStdString(caption));
    }
}

void CPageBasicInfo::EnableUpperBoxes() {
    // The upper building does not count for the roof of 核4B and 核4, nor for
    // the wall of 核4.
    const bool roof = m_nNuclearClass < 3, wall = m_nNuclearClass < 4;
    if (!roof) m_bRoofUpperN = 0;
    if (!wall) m_bWallUpperN = 0;
    Control<QWidget>(kRoofUpperN)->setEnabled(roof);
    Control<QWidget>(kWallUpperN)->setEnabled(wall);
}

void CPageBasicInfo::OnSetActive() {
    // The record is reloaded each time the page is shown, so values other pages wrote to it appear
    // here.
    LoadFromRecord();
    if (m_pLoad->m_nClass == 1 && m_pLoad->m_nPart == 1)
        if (CDlgTabSheet* sheet = Sheet()) sheet->OnRemovePage(kPchTab);
}

// Leaving the page is the one loud save: a refused entry is reported here and the record's earlier
// values are restored.
void CPageBasicInfo::OnKillActive() { SaveToRecord(true); }

void CPageBasicInfo::OnClassOrPartRestoring() {
    SaveToRecord();
    // The restore request is made for each click on 甲类 or 顶底板.
    if (CDlgTabSheet* sheet = Sheet()) sheet->OnRestorePage();
}

void CPageBasicInfo::OnClassOrPartRemoving() {
    SaveToRecord();
    if (m_pLoad->m_nClass == 1 && m_pLoad->m_nPart == 1)
        if (CDlgTabSheet* sheet = Sheet()) sheet->OnRemovePage(kPchTab);
}

// The default ΔPm follows the class only while 输入 is unticked. No save is made here, so the record
// takes the change at the next save.
void CPageBasicInfo::OnNuclearClass() {
    Exchange(true);
    if (!m_bInput[kInputDeltaPm]) m_fDeltaPm = DefaultDeltaPm(m_nNuclearClass);
    EnableUpperBoxes();
    Exchange(false);
}

// Re-applies the class limits in case a tick reached a box that is ruled out for the current
// class.
void CPageBasicInfo::OnUpperClicked() {
    Exchange(true);
    if (m_nNuclearClass >= 3) m_bRoofUpperN = 0;
    if (m_nNuclearClass >= 4) m_bWallUpperN = 0;
    Exchange(false);
}

void CPageBasicInfo::OnConvClass() {
    Exchange(true);
    if (!m_bInput[kInputCharge]) m_fCharge = DefaultCharge(m_nConvClass);
    Exchange(false);
    // Unlike the nuclear class, this change is saved to the record at once.
    SaveToRecord();
}

// Toggles one 输入 box. Unticking stores the current value in m_fTyped and shows the default;
// ticking again brings it back. For example, C typed as 300 and then unticked under class index 0
// becomes 117.45, and ticking again gives 300.
void CPageBasicInfo::OnInputClicked(int which) {
    Exchange(true);
    const int edits[3] = {kDeltaPm, kCharge, kDistance};
    float* values[3] = {&m_fDeltaPm, &m_fCharge, &m_fDistance};
    const float defaults[3] = {DefaultDeltaPm(m_nNuclearClass), DefaultCharge(m_nConvClass), kDefaultDistance};
    auto* edit = Control<QLineEdit>(edits[which]);
    // Dropping the edit from the refused set lets the write below replace any refused text with
    // the value just chosen.
    m_kept.erase(edit);
    if (!m_bInput[which]) {
        edit->hide();
        m_fTyped[which] = *values[which];
        *values[which] = defaults[which];
    } else {
        edit->show();
        *values[which] = m_fTyped[which];
    }
    Exchange(false);
}

void CPageBasicInfo::OnSteps() {
    // Without the Pch tab there are five steps instead of six.
    const bool noPch = m_pLoad->m_nClass == 1 && m_pLoad->m_nPart == 1;
    ShowHint(noPch ? "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第五步\n"
                   : "按以下顺序，填入所需参数: \n 基本信息 ->第一步 ...    第六步\n");
}

// ---- the command -----------------------------------------------------------------

void OnLoadFormula() {
    // All the pages share this one global record, so values stay from one run of the command to
    // the next.
    CEquivLoad* record = &G_EquivLoad;
    // Made in tab order: each page takes the record as the earlier ones left it.
    CPageBasicInfo basic(record);
    CPagePcm pcm(record);
    CPagePch pch(record);
    CPagePci pci(record);
    CPageOmega omega(record);
    CPageKd kd(record);
    CPageQe qe(record);

    CDlgTabSheet sheet(nullptr, nullptr);
    sheet.SetCaption(kCaption);
    sheet.AddPage("基本信息", &basic);
    sheet.AddPage("第一步 △Pcm", &pcm);
    sheet.AddPage("第二步 Pch", &pch);
    sheet.AddPage("第三步 Pci", &pci);
    sheet.AddPage("第四步 ω", &omega);
    sheet.AddPage("第五步 Kd", &kd);
    sheet.AddPage("第六步 qei", &qe);
    // Titles while the Pch tab is dropped (乙类 with 外墙).
    sheet.RemovedTitles() = {QStringLiteral("基本信息"), QStringLiteral("第一步 △Pcm"), QStringLiteral("第二步 Pci"),
                             QStringLiteral("第三步 ω"), QStringLiteral("第四步 Kd"), QStringLiteral("第五步 qei")};
    // Pages and sheet are locals, so they exist only while this modal loop runs.
    sheet.exec();
}
