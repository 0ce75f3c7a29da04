/*
 * Builds the roof, floor and exterior-wall pages of the 人防地下室荷载查表 sheet over a shared page base
 * and a bitmap button. Each page makes its controls with the base's Make helpers, lays them out
 * with LayOutPage and ends its constructor with WriteBack and then a quiet reading, so it opens
 * with an answer. Edits run ClearIfEmpty on every change, and choices run Calculate or a handler
 * that first adjusts dependent controls. The 计算 button runs CalculateAndTell, whose refusals are
 * told. Every answer passes through CalQe to the message box and into m_result, and OnLoadTable
 * opens the sheet only when the work file can be written.
 */
#include "loads/ui/loadtablepages.h"

#include "loads/loadtable.h"
#include "loads/ranges.h"
#include "loads/ui/answerbox.h"
#include "loads/ui/loaddlg.h"

#include "platform/services.h"
#include "views/dialogs/dlghelppic.h"
#include "widgets/ui/ddx.h"
#include "views/dialogs/calcroad.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The order matters: UpdateData stores the combo index, and the handlers test 3 for 核4B and 4 for
// 核4.
const QStringList kNuclearClasses = {
    QStringLiteral("核6B级"), QStringLiteral("核6级"), QStringLiteral("核5级"),
    QStringLiteral("核4B级"), QStringLiteral("核4级"),
};
// The conventional combo stores index 0 for 常6级 and 1 for 常5级 in convClass.
const QStringList kConvClasses = {QStringLiteral("常6级"), QStringLiteral("常5级")};

// The same text labels both roof checks and the wall check.
const char* const kUpperBuilding = "考虑上部建筑物影响";

// The conditions under which the building above counts, closing two note boxes.
constexpr const char* kUpperBuildingRules[] = {
    " 1. 上部建筑层数不少于2层",
    "    其底层外墙为钢筋混凝土或砌体承重墙",
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%",
    " 2. 上部为单层建筑",
    "    其外墙为钢筋混凝土或砌体承重墙",
    "    且任何一面外墙墙面开孔面积不大于该墙面面积的50%",
    "    且屋顶为钢筋混凝土结构",
};

// The lines of a note box, each ending in a line break.
std::string NoteText(std::initializer_list<const char*> lines) {
    // For example, {"a", "b"} gives "a\nb\n", and an empty string adds a blank line.
    std::string text;
    for (const char* line : lines) {
        text += line;
        text += "\n";
    }
    return text;
}

std::string UpperBuildingNote(const char* first, const char* second) {
    // The two heading lines are followed by a blank line, and then each rule on its own line; both
    // roof notes share this layout.
    std::string text = NoteText({first, second, ""});
    for (const char* line : kUpperBuildingRules) text += NoteText({line});
    return text;
}

QLabel* Label(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    // A zero id leaves the object name unset.
    if (id) label->setObjectName(QString::number(id));
    return label;
}

QString Str(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// ---- the picture button ----------------------------------------------------------

CPictureButton::CPictureButton(const std::string& up, const std::string& down, const QString& name, QWidget* parent)
    : QAbstractButton(parent) {
    // The button shows only a picture, so its name is given as the accessible name and the
    // tooltip.
    setAccessibleName(name);
    setToolTip(name);
    setFocusPolicy(Qt::StrongFocus);
    SetPictures(up, down);
}

void CPictureButton::SetPictures(const std::string& up, const std::string& down) {
    m_upName = up;
    // Both pixmaps are reset first, so an empty path or a failed load leaves no earlier picture
    // behind.
    m_up = QPixmap();
    m_down = QPixmap();
    std::string upPath = CDlgHelpPic::PicturePath(up);
    std::string downPath = CDlgHelpPic::PicturePath(down);
    if (!upPath.empty()) m_up.load(QString::fromStdString(upPath));
    if (!downPath.empty()) m_down.load(QString::fromStdString(downPath));
    // The button is fixed to the up picture's size, or to 110×32 when that picture is missing, so
    // drawPixmap never has to stretch the bitmap into a larger cell.
    setFixedSize(sizeHint());
    update();
}

// deviceIndependentSize divides by the device pixel ratio, so a high-density bitmap takes its
// logical size.
QSize CPictureButton::sizeHint() const { return m_up.isNull() ? QSize(110, 32) : m_up.deviceIndependentSize().toSize(); }

void CPictureButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The down picture shows only while the button is pressed and that picture is loaded;
    // otherwise the up picture is drawn.
    const QPixmap& shown = (isDown() && !m_down.isNull()) ? m_down : m_up;
    if (!shown.isNull()) painter.drawPixmap(rect(), shown);
    if (hasFocus()) {
        painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        // Keyboard focus is drawn as a dotted rectangle in the highlight colour, inset from the
        // edge.
        painter.drawRect(rect().adjusted(2, 2, -3, -3));
    }
}

// ---- what the pages share --------------------------------------------------------

CTablePageBase::CTablePageBase(int templateId, QWidget* parent) : CSheetPage(parent) {
    setObjectName(QString::number(templateId));
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName("3116");
    m_result->setReadOnly(true);
    m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The page's 计算 button is a picture button whose second bitmap shows while it is pressed.
    m_calculate = new CPictureButton("IDB_BITMAP_CBJS", "IDB_BITMAP_CBJS_SEL", QStringLiteral("计    算"), this);
    m_calculate->setObjectName("1129");
}

QLineEdit* CTablePageBase::MakeEdit(int id) {
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setFixedWidth(90);
    return edit;
}

QComboBox* CTablePageBase::MakeCombo(int id, const QStringList& items) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    combo->addItems(items);
    return combo;
}

QCheckBox* CTablePageBase::MakeCheck(int id, const QString& text) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::number(id));
    return check;
}

QRadioButton* CTablePageBase::MakeRadio(int id, const QString& text) {
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(QString::number(id));
    return radio;
}

QPushButton* CTablePageBase::MakeNoteButton(int id) {
    auto* button = new QPushButton(QStringLiteral(">"), this);
    button->setObjectName(QString::number(id));
    button->setFixedWidth(28);
    return button;
}

QHBoxLayout* CTablePageBase::MakeClassRow(QRadioButton*& classA, QRadioButton*& classB) {
    classA = MakeRadio(1295, QStringLiteral("甲类"));
    classB = MakeRadio(1116, QStringLiteral("乙类"));
    auto* classes = new QButtonGroup(this);
    classes->addButton(classA);
    classes->addButton(classB);
    auto* row = new QHBoxLayout;
    row->addWidget(classA);
    row->addWidget(classB);
    row->addStretch();
    return row;
}

void CTablePageBase::LayOutPage(const QStringList& heading, QLayout* inputs, QWidget* nuclear, QWidget* conv) {
    auto* layout = new QVBoxLayout(this);
    for (const QString& line : heading) layout->addWidget(Label(line, this));
    layout->addLayout(inputs);
    // The row of groups is added only when both groups are given; the floor page passes none.
    if (nuclear && conv) {
        auto* groups = new QHBoxLayout;
        groups->addWidget(nuclear, 1);
        groups->addWidget(conv, 1);
        layout->addLayout(groups);
    }
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(m_calculate);
    layout->addLayout(buttonRow);
    layout->addWidget(m_result, 1);
    // The result box takes the stretch, so it grows with the sheet.
    m_result->setMinimumSize(560, 260);
}

void CTablePageBase::ConnectRecalc(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_writingBack) Calculate();
    });
}

void CTablePageBase::ConnectRecalc(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &CTablePageBase::Calculate);
}

void CTablePageBase::WriteBack() {
    m_writingBack = true;
    UpdateData(false);
    m_writingBack = false;
}

// Answer() is written through WriteMessageBox, and its bool result is passed to ShowMessageBox
// along with m_result by AnswerIf.
bool CTablePageBase::CalQe() { return WriteMessageBox(Answer()); }

void CTablePageBase::Calculate() {
    const bool wasQuiet = m_quiet;
    // Quiet, so Number lets m_typed keep each field and a refused entry only clears the answer;
    // the old flag is restored for nested calls.
    m_quiet = true;
    AnswerIf(ReadEntries());
    m_quiet = wasQuiet;
}

void CTablePageBase::CalculateAndTell() {
    // This reading is not quiet, so a refused entry is told by field and value; m_typed forgets
    // what it kept when the reading is taken and puts it back when it is refused.
    const bool taken = ReadEntries();
    if (taken)
        m_typed.Forget();
    else
        m_typed.PutBack();
    AnswerIf(taken);
}

// This is the base reading; the roof and floor pages define ReadEntries with empty entries taken
// as 0.
bool CTablePageBase::ReadEntries() { return UpdateData(true); }

void CTablePageBase::AnswerIf(bool taken) {
    // No answer for an entry that is none: the last one would be taken for it.
    if (taken)
        ShowMessageBox(m_result, CalQe());
    else
        m_result->clear();
}

bool CTablePageBase::Number(QLineEdit* edit, float& field, bool save, const kv::check::FieldRange& range) {
    if (save && m_quiet) m_typed.Keep(field);
    return RangedNumber(edit, field, save, m_quiet, range);
}

void CTablePageBase::ClearIfEmpty(QLineEdit* edit, float& field) {
    // Filling the edits fires textChanged too, and the flag stops that from zeroing the field or
    // recalculating.
    if (m_writingBack) return;
    if (edit->text().isEmpty()) {
        // An emptied entry becomes 0 without a reading: the typed value goes to m_typed and the
        // old answer is cleared, not recomputed.
        m_typed.Keep(field);
        field = 0;
        m_result->clear();
        return;
    }
    // Any other text runs a quiet reading, and text that is no number in range only clears the
    // answer.
    Calculate();
}

bool CTablePageBase::ReadEmptiedAsZero(std::initializer_list<std::pair<QLineEdit*, float*>> entries) {
    for (const auto& [edit, field] : entries)
        if (edit->text().isEmpty()) {
            // The blocker keeps the "0" from firing textChanged, which would run ClearIfEmpty and
            // start a reading inside this one.
            QSignalBlocker block(edit);
            edit->setText(QStringLiteral("0"));
        }
    const bool taken = UpdateData(true);
    // Values within 1e-5 of zero are set to exactly 0; a read value of -0.000001, for example,
    // becomes 0.
    for (const auto& [edit, field] : entries)
        if (std::fabs(*field) < 0.00001f) *field = 0;
    return taken;
}

// ---- roof -------------------------------------------------------------------

CPageRoofTable::CPageRoofTable(QWidget* parent) : CTablePageBase(167, parent) {
    QHBoxLayout* classRow = MakeClassRow(m_classA, m_classB);
    m_cover = MakeEdit(1029);
    m_span = MakeEdit(1013);
    m_nuclear = MakeCombo(1046, kNuclearClasses);
    m_upperNuclear = MakeCheck(1071, Str(kUpperBuilding));
    m_conv = MakeCombo(1055, kConvClasses);
    m_upperConv = MakeCheck(1078, Str(kUpperBuilding));
    QPushButton* noteNuclear = MakeNoteButton(3185);
    QPushButton* noteConv = MakeNoteButton(3186);

    auto* nuclearGroup = new QGroupBox(QStringLiteral("防核武器"), this);
    nuclearGroup->setObjectName("3120");
    QLabel* nuclearLabel = Label(QStringLiteral("防核武器抗力级别"), this, 3122);
    QLabel* spanLabel = Label(QStringLiteral("顶板区格最大短边净跨L0(m)"), this, 1292);
    auto* nuclearRule = new QFrame(this);
    nuclearRule->setObjectName("3200");
    nuclearRule->setFrameShape(QFrame::HLine);
    nuclearRule->setFrameShadow(QFrame::Sunken);
    auto* ng = new QGridLayout(nuclearGroup);
    ng->addWidget(nuclearLabel, 0, 0);
    ng->addWidget(m_nuclear, 0, 1);
    ng->addWidget(m_upperNuclear, 1, 0, 1, 2);
    ng->addWidget(noteNuclear, 1, 2);
    ng->addWidget(nuclearRule, 2, 0, 1, 3);
    ng->addWidget(spanLabel, 3, 0);
    ng->addWidget(m_span, 3, 1);
    ng->setColumnStretch(3, 1);

    auto* convGroup = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto* cg = new QGridLayout(convGroup);
    cg->addWidget(Label(QStringLiteral("防常规武器抗力级别"), this), 0, 0);
    cg->addWidget(m_conv, 0, 1);
    cg->addWidget(m_upperConv, 1, 0, 1, 2);
    cg->addWidget(noteConv, 1, 2);
    cg->setColumnStretch(3, 1);
    cg->setRowStretch(2, 1);

    auto* top = new QGridLayout;
    top->addWidget(Label(QStringLiteral("防空地下室类别"), this), 0, 0);
    top->addLayout(classRow, 0, 1);
    top->addWidget(Label(QStringLiteral("顶板覆土厚(m)"), this), 1, 0);
    top->addWidget(m_cover, 1, 1, Qt::AlignLeft);
    LayOutPage({QStringLiteral("目的:  顶板等效均布静荷载标准值qe1 查表")}, top, nuclearGroup, convGroup);

    // These are the controls UpdateControls hides for 乙类, the span edit among them.
    m_nuclearControls = {nuclearGroup, nuclearRule, nuclearLabel, spanLabel, m_span, m_nuclear, m_upperNuclear, noteNuclear};

    connect(m_calculate, &QAbstractButton::clicked, this, &CPageRoofTable::OnCalculate);
    connect(m_upperNuclear, &QAbstractButton::clicked, this, &CPageRoofTable::OnNuclearChanged);
    // This is guarded like ConnectRecalc, but it goes to OnNuclearChanged so that the
    // upper-building box is adjusted before the reading.
    connect(m_nuclear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_writingBack) OnNuclearChanged();
    });
    connect(m_classA, &QAbstractButton::clicked, this, &CPageRoofTable::UpdateControls);
    connect(m_classB, &QAbstractButton::clicked, this, &CPageRoofTable::UpdateControls);
    ConnectRecalc(m_conv);
    ConnectRecalc(m_upperConv);
    // Every change in cover or span runs ClearIfEmpty with the field that edit stands for.
    connect(m_cover, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_cover, m_in.cover); });
    connect(m_span, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_span, m_in.span); });
    connect(noteConv, &QAbstractButton::clicked, this, &CPageRoofTable::OnNoteConventional);
    connect(noteNuclear, &QAbstractButton::clicked, this, &CPageRoofTable::OnNoteNuclear);

    // The controls are filled from m_in and then read quietly, so the page opens showing its
    // answer.
    WriteBack();
    Calculate();
}

bool CPageRoofTable::UpdateData(bool save) {
    namespace r = kv::loads::range;
    if (!save) {
        // The fill calls setChecked, which emits no clicked, so the handlers stay idle;
        // m_writingBack stops the setCurrentIndex signals.
        m_upperNuclear->setChecked(m_in.upperNuclear != 0);
        m_nuclear->setCurrentIndex(m_in.nuclearClass);
        Number(m_cover, m_in.cover, false, r::kTableCover);
        Number(m_span, m_in.span, false, r::kTableRoofSpan);
        m_conv->setCurrentIndex(m_in.convClass);
        m_classA->setChecked(m_in.engClass == 0);
        m_classB->setChecked(m_in.engClass == 1);
        m_upperConv->setChecked(m_in.upperConv != 0);
        return true;
    }
    // Choices are taken first and cannot be refused; only the numbers below can stop the reading.
    m_in.upperNuclear = m_upperNuclear->isChecked() ? 1 : 0;
    m_in.nuclearClass = m_nuclear->currentIndex();
    m_in.convClass = m_conv->currentIndex();
    m_in.engClass = m_classB->isChecked() ? 1 : 0;
    m_in.upperConv = m_upperConv->isChecked() ? 1 : 0;
    // The first entry refused is the one told of; the span counts for 甲类 only.
    return Number(m_cover, m_in.cover, true, r::kTableCover) &&
           (m_in.engClass == 1 || Number(m_span, m_in.span, true, r::kTableRoofSpan));
}

// Empty span and cover boxes are set to "0" before reading, so an empty entry gets an answer for 0
// instead of a refusal; the span box is filled even for 乙类, where UpdateData does not read it.
bool CPageRoofTable::ReadEntries() { return ReadEmptiedAsZero({{m_span, &m_in.span}, {m_cover, &m_in.cover}}); }

void CPageRoofTable::OnCalculate() {
    CalculateAndTell();
    // An empty result box means an entry was refused, so no picture follows.
    if (m_result->toPlainText().isEmpty()) return;
    CDlgHelpPic conventional(this, "IDB_BITMAP_PC1_C");
    conventional.SetTitle("防常规武器顶板等效荷载");
    conventional.exec();
    // 乙类 sees only the conventional picture, while 甲类 sees it and then the nuclear one.
    if (m_in.engClass != 0) return;
    CDlgHelpPic nuclear(this, "IDB_BITMAP_PC1");
    nuclear.SetTitle("防核武器顶板等效荷载");
    nuclear.exec();
}

// The handlers read only the choices they follow: the entries are read, and
// a refused one left as typed, by the recalculation.
void CPageRoofTable::OnNuclearChanged() {
    m_in.nuclearClass = m_nuclear->currentIndex();
    // 核4B and 核4 take no account of the building above.
    bool counts = m_in.nuclearClass != 3 && m_in.nuclearClass != 4;
    // setChecked emits no clicked, so unchecking does not re-enter this handler; for example, 核4B
    // (index 3) unchecks and disables the box, and a later 核5 (index 2) enables it again but
    // leaves it unchecked.
    if (!counts) m_upperNuclear->setChecked(false);
    m_upperNuclear->setEnabled(counts);
    Calculate();
}

void CPageRoofTable::UpdateControls() {
    m_in.engClass = m_classB->isChecked() ? 1 : 0;
    // 乙类 (engClass 1) hides every nuclear control, and its span is then skipped by UpdateData.
    for (QWidget* w : m_nuclearControls) w->setVisible(m_in.engClass == 0);
    Calculate();
}

void CPageRoofTable::OnNoteConventional() {
    kv::MessageBox(UpperBuildingNote("计算结构顶板常规武器爆炸动荷载，当符合下列条件之一时",
                                     "可考虑上部建筑物对地面爆炸空气冲击波超压作用的影响:"),
                   kv::MB_OK);
}

void CPageRoofTable::OnNoteNuclear() {
    // This note has the same layout as the conventional note but its own two heading lines.
    kv::MessageBox(UpperBuildingNote("计算结构顶板核爆动荷载时，对核5级、核6级和核6B级防空地下室，当符合",
                                     "下列条件之一时可考虑上部建筑对地面空气冲击波超压作用的影响:"),
                   kv::MB_OK);
}

// ---- floor ------------------------------------------------------------------

CPageFloorTable::CPageFloorTable(QWidget* parent) : CTablePageBase(131, parent) {
    // The floor page has no class row; its heading limits it to 甲类.
    m_nuclear = MakeCombo(1046, kNuclearClasses);
    m_cover = MakeEdit(1029);
    m_span = MakeEdit(1013);
    m_above = MakeRadio(1098, QStringLiteral("地下水位以上"));
    m_below = MakeRadio(1106, QStringLiteral("地下水位以下"));
    auto* positions = new QButtonGroup(this);
    positions->addButton(m_above);
    positions->addButton(m_below);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("防核武器抗力级别"), this), 0, 0);
    grid->addWidget(m_nuclear, 0, 1, Qt::AlignLeft);
    grid->addWidget(Label(QStringLiteral("顶板覆土厚(m)"), this), 1, 0);
    grid->addWidget(m_cover, 1, 1, Qt::AlignLeft);
    grid->addWidget(Label(QStringLiteral("顶板短边净跨L0(m)"), this), 2, 0);
    grid->addWidget(m_span, 2, 1, Qt::AlignLeft);
    grid->addWidget(Label(QStringLiteral("底板位置"), this), 3, 0);
    auto* positionRow = new QHBoxLayout;
    positionRow->addWidget(m_above);
    positionRow->addWidget(m_below);
    positionRow->addStretch();
    grid->addLayout(positionRow, 3, 1);
    grid->setColumnStretch(1, 1);

    // With no groups passed, LayOutPage adds the headings, the grid, the button and the result box
    // only.
    LayOutPage({QStringLiteral("目的:  底板等效均布静荷载标准值qe3 查表"),
                QStringLiteral("(底板只考虑甲类防空地下室，核武器爆炸作用)")},
               grid, nullptr, nullptr);

    // The floor's button goes straight to CalculateAndTell, and no pictures follow.
    connect(m_calculate, &QAbstractButton::clicked, this, &CTablePageBase::CalculateAndTell);
    ConnectRecalc(m_nuclear);
    ConnectRecalc(m_above);
    ConnectRecalc(m_below);
    connect(m_cover, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_cover, m_in.cover); });
    connect(m_span, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_span, m_in.span); });

    WriteBack();
    Calculate();
}

bool CPageFloorTable::UpdateData(bool save) {
    namespace r = kv::loads::range;
    if (!save) {
        m_nuclear->setCurrentIndex(m_in.nuclearClass);
        Number(m_cover, m_in.cover, false, r::kTableCover);
        Number(m_span, m_in.span, false, r::kTableFloorSpan);
        // belowWater 0 checks "above" and 1 checks "below"; any other value leaves both unchecked.
        m_above->setChecked(m_in.belowWater == 0);
        m_below->setChecked(m_in.belowWater == 1);
        return true;
    }
    m_in.nuclearClass = m_nuclear->currentIndex();
    m_in.belowWater = m_below->isChecked() ? 1 : 0;
    // Both entries are always read, cover first, and && stops at the first refused one, so only
    // that one is told.
    return Number(m_cover, m_in.cover, true, r::kTableCover) && Number(m_span, m_in.span, true, r::kTableFloorSpan);
}

bool CPageFloorTable::ReadEntries() { return ReadEmptiedAsZero({{m_span, &m_in.span}, {m_cover, &m_in.cover}}); }

// ---- exterior wall ------------------------------------------------------------

CPageWallTable::CPageWallTable(QWidget* parent) : CTablePageBase(127, parent) {
    QHBoxLayout* classRow = MakeClassRow(m_classA, m_classB);
    m_saturated = MakeCheck(1079, QStringLiteral("饱和土"));
    m_air = MakeEdit(1082);
    m_airLabel = Label(QStringLiteral("含气量(%)"), this, 1271);
    QStringList soils;
    // The soil combo follows the order of kSoilNames, and its index is stored as m_in.soil.
    for (const char* name : kSoilNames) soils << Str(name);
    m_soil = MakeCombo(1273, soils);
    m_material = MakeCombo(1278, {QStringLiteral("砖砌体"), QStringLiteral("钢筋混凝土")});
    m_depth = MakeEdit(1029);
    m_nuclear = MakeCombo(1046, kNuclearClasses);
    m_upperNuclear = MakeCheck(1071, Str(kUpperBuilding));
    m_conv = MakeCombo(1055, kConvClasses);
    QPushButton* noteNuclear = MakeNoteButton(3185);

    auto* top = new QGridLayout;
    top->addWidget(Label(QStringLiteral("防空地下室类别"), this), 0, 0);
    top->addLayout(classRow, 0, 1, 1, 3);
    top->addWidget(Label(QStringLiteral("土的类别"), this), 1, 0);
    top->addWidget(m_soil, 1, 1);
    top->addWidget(m_saturated, 1, 2);
    auto* airRow = new QHBoxLayout;
    airRow->addWidget(m_airLabel);
    airRow->addWidget(m_air);
    airRow->addStretch();
    top->addLayout(airRow, 1, 3);
    top->addWidget(Label(QStringLiteral("外墙材料"), this), 2, 0);
    top->addWidget(m_material, 2, 1);
    top->addWidget(Label(QStringLiteral("顶板顶面埋置深度h(m)"), this), 3, 0);
    top->addWidget(m_depth, 3, 1, Qt::AlignLeft);
    top->setColumnStretch(3, 1);

    auto* nuclearGroup = new QGroupBox(QStringLiteral("防核武器"), this);
    nuclearGroup->setObjectName("3120");
    QLabel* nuclearLabel = Label(QStringLiteral("防核武器抗力级别"), this, 3122);
    auto* nuclearRule = new QFrame(this);
    nuclearRule->setObjectName("3189");
    nuclearRule->setFrameShape(QFrame::HLine);
    nuclearRule->setFrameShadow(QFrame::Sunken);
    auto* ng = new QGridLayout(nuclearGroup);
    ng->addWidget(nuclearLabel, 0, 0);
    ng->addWidget(m_nuclear, 0, 1);
    ng->addWidget(nuclearRule, 1, 0, 1, 3);
    ng->addWidget(m_upperNuclear, 2, 0, 1, 2);
    ng->addWidget(noteNuclear, 2, 2);
    ng->setColumnStretch(3, 1);

    auto* convGroup = new QGroupBox(QStringLiteral("防常规武器"), this);
    auto* cg = new QGridLayout(convGroup);
    cg->addWidget(Label(QStringLiteral("防常规武器抗力级别"), this), 0, 0);
    cg->addWidget(m_conv, 0, 1);
    cg->setColumnStretch(2, 1);
    cg->setRowStretch(1, 1);

    LayOutPage({QStringLiteral("目的:  外墙等效静荷载qe2 查表")}, top, nuclearGroup, convGroup);

    // These are the controls hidden for 乙类; the wall page has no span among them.
    m_nuclearControls = {nuclearGroup, nuclearLabel, m_nuclear, m_upperNuclear, noteNuclear, nuclearRule};

    connect(m_calculate, &QAbstractButton::clicked, this, &CTablePageBase::CalculateAndTell);
    ConnectRecalc(m_soil);
    ConnectRecalc(m_material);
    ConnectRecalc(m_conv);
    connect(m_saturated, &QAbstractButton::clicked, this, &CPageWallTable::UpdateControls);
    connect(m_classA, &QAbstractButton::clicked, this, &CPageWallTable::UpdateControls);
    connect(m_classB, &QAbstractButton::clicked, this, &CPageWallTable::UpdateControls);
    connect(m_upperNuclear, &QAbstractButton::clicked, this, &CPageWallTable::OnNuclearChanged);
    connect(m_nuclear, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_writingBack) OnNuclearChanged();
    });
    connect(m_depth, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_depth, m_in.depth); });
    // The air edit keeps its ClearIfEmpty handler even while it is hidden for unsaturated soil.
    connect(m_air, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_air, m_in.airContent); });
    connect(noteNuclear, &QAbstractButton::clicked, this, &CPageWallTable::OnNoteNuclear);

    WriteBack();
    // UpdateControls sets the air and nuclear visibility from the filled checks and then
    // calculates, in place of a bare Calculate.
    UpdateControls();
}

bool CPageWallTable::UpdateData(bool save) {
    namespace r = kv::loads::range;
    if (!save) {
        m_saturated->setChecked(m_in.saturated != 0);
        m_nuclear->setCurrentIndex(m_in.nuclearClass);
        m_soil->setCurrentIndex(m_in.soil);
        m_material->setCurrentIndex(m_in.material);
        Number(m_air, m_in.airContent, false, r::kTableAirContent);
        m_upperNuclear->setChecked(m_in.upperNuclear != 0);
        m_classA->setChecked(m_in.engClass == 0);
        m_classB->setChecked(m_in.engClass == 1);
        m_conv->setCurrentIndex(m_in.convClass);
        Number(m_depth, m_in.depth, false, r::kTableDepth);
        return true;
    }
    m_in.saturated = m_saturated->isChecked() ? 1 : 0;
    m_in.nuclearClass = m_nuclear->currentIndex();
    m_in.soil = m_soil->currentIndex();
    m_in.material = m_material->currentIndex();
    m_in.upperNuclear = m_upperNuclear->isChecked() ? 1 : 0;
    m_in.engClass = m_classB->isChecked() ? 1 : 0;
    m_in.convClass = m_conv->currentIndex();
    // The first entry refused is the one told of; the air content counts for
    // saturated soil only.
    return (m_in.saturated == 0 || Number(m_air, m_in.airContent, true, r::kTableAirContent)) &&
           Number(m_depth, m_in.depth, true, r::kTableDepth);
}

void CPageWallTable::OnNuclearChanged() {
    m_in.nuclearClass = m_nuclear->currentIndex();
    // 核4 takes no factor for the building above.
    bool counts = m_in.nuclearClass != 4;
    if (!counts) m_upperNuclear->setChecked(false);
    m_upperNuclear->setEnabled(counts);
    Calculate();
}

void CPageWallTable::UpdateControls() {
    m_in.saturated = m_saturated->isChecked() ? 1 : 0;
    m_in.engClass = m_classB->isChecked() ? 1 : 0;
    // The air entry and its label show only for saturated soil, and UpdateData reads the air entry
    // only then.
    m_air->setVisible(m_in.saturated != 0);
    m_airLabel->setVisible(m_in.saturated != 0);
    for (QWidget* w : m_nuclearControls) w->setVisible(m_in.engClass == 0);
    Calculate();
}

void CPageWallTable::OnNoteNuclear() {
    // The two heading lines and the three conditions are joined by NoteText, with an empty string
    // giving the blank line between them.
    kv::MessageBox(NoteText({"计算土中外墙核爆动荷载时，当符合下列条件之一时",
                             "应考虑上部建筑对地面空气冲击波超压值的影响:", "",
                             " 1.  核4B,5,6,6B级防空地下室，上部建筑外墙为钢筋混凝土承重墙",
                             " 2.  核6,6B级防空地下室，上部建筑为抗震设防的砌体结构",
                             " 3.  核6,6B级防空地下室，上部建筑为框架结构"}),
                   kv::MB_OK);
}

// ---- the command --------------------------------------------------------------

void OnLoadTable(QWidget* parent) {
    // Its answers go to the work file: a folder that cannot take it has no answer to show.
    if (!WorkFileWritable(kMessageBoxFile, kToolNotRun)) return;
    // The pages are declared after the sheet, so they are destroyed before it.
    CDlgTabSheet sheet(parent);
    CPageRoofTable roof;
    CPageFloorTable floor;
    CPageWallTable wall;
    sheet.SetCaption("人防地下室荷载查表");
    sheet.AddPage("顶板查表", &roof);
    sheet.AddPage("底板查表", &floor);
    sheet.AddPage("外墙查表", &wall);
    // exec is modal, so the pages live until the sheet is closed.
    sheet.exec();
}
