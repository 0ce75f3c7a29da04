/*
 * The daylight-window (window well) load dialog and its sub-dialog for the roof plate's reflection
 * coefficient K. The main dialog copies its record to the controls and back through UpdateData. It
 * shows the nuclear inputs only for 甲类 with form 1, and the conventional inputs only for form 2,
 * and recalculates on each change. The ">" button opens CDlgReflectK with the current nuclear
 * class; OK copies its K into the record. Both dialogs keep a field's value from before typing in
 * a TypedValues list so that a refused entry can restore it. The sub-dialog recomputes K quietly
 * on every edit, and reads loudly and checks ranges only when OK is pressed.
 */
#include "loads/ui/windowwelldlg.h"

#include "loads/loadtable.h"
#include "loads/ui/answerbox.h"
#include "loads/ui/loadtablepages.h"
#include "views/dialogs/calcroad.h"
#include "loads/ranges.h"
#include "widgets/ui/ddx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The sketch of each form.
const char* const kFormPictures[kWindowWellForms] = {"IDB_BITMAP_CJQ", "IDB_BITMAP_CJQ1", "IDB_BITMAP_CJQ2"};
// An index outside 0..kWindowWellForms-1 gives an empty name instead of reading past the table.
const char* FormPicture(int form) { return form >= 0 && form < kWindowWellForms ? kFormPictures[form] : ""; }

const char* const kNuclearClasses[] = {"核6B级", "核6级", "核5级", "核4B级", "核4级"};
const char* const kConvClasses[] = {"常6级", "常5级"};
const char* const kStructForms[] = {"平顶结构", "多层结构", "非平顶结构"};

// An id of 0 leaves the label without an object name; only labels given an id can be looked up by
// it.
QLabel* Label(const QString& text, QWidget* parent, int id = 0) {
    auto* label = new QLabel(text, parent);
    if (id) label->setObjectName(QString::number(id));
    return label;
}

QLineEdit* Edit(int id, QWidget* parent) {
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QString::number(id));
    edit->setFixedWidth(90);
    return edit;
}

}  // namespace

// ---- window well ----------------------------------------------------------------

CDlgWindowWellLoad::CDlgWindowWellLoad(WindowWellInput& in, QWidget* parent)
    : CLoadDlgBase(104, QStringLiteral("采光窗 "), parent), m_in(in) {
    // The same sketch is used for up and down, so pressing the picture does not change it.
    m_picture = new CPictureButton(FormPicture(m_in.form), FormPicture(m_in.form), QStringLiteral("采光窗井"), this);
    m_picture->setObjectName("1142");
    m_form = MakeCombo(1085, kWindowWellFormNames, kWindowWellForms);
    // Only the first four classes are offered here; the K sub-dialog lists five, and the index
    // passed to it keeps its meaning because both lists start in the same order.
    m_nuclear = MakeCombo(1046, kNuclearClasses, 4);
    m_upper = MakeCheck(1071, QStringLiteral("考虑上部建筑物影响"));
    m_k = Edit(1004, this);
    m_conv = MakeCombo(1055, kConvClasses, 2);
    m_classA = MakeRadio(1295, QStringLiteral("甲类"));
    m_classB = MakeRadio(1116, QStringLiteral("乙类"));
    // The group makes the two class radios mutually exclusive.
    auto* classes = new QButtonGroup(this);
    classes->addButton(m_classA);
    classes->addButton(m_classB);
    auto* reflectK = new QPushButton(QStringLiteral(">"), this);
    reflectK->setObjectName("3184");
    reflectK->setFixedWidth(28);
    // Without this, Enter in a line edit could press ">" as the dialog's default button and open
    // the K sub-dialog.
    reflectK->setAutoDefault(false);

    auto* nuclearGroup = new QGroupBox(QStringLiteral("防核武器"), this);
    nuclearGroup->setObjectName("3120");
    QLabel* nuclearLabel = Label(QStringLiteral("防核武器抗力级别"), this, 3182);
    QLabel* kLabel = Label(QStringLiteral("盖板综合反射系数K"), this, 1332);
    auto* ng = new QGridLayout(nuclearGroup);
    ng->addWidget(nuclearLabel, 0, 0);
    ng->addWidget(m_nuclear, 0, 1, 1, 2);
    ng->addWidget(m_upper, 1, 0, 1, 3);
    ng->addWidget(kLabel, 2, 0);
    ng->addWidget(m_k, 2, 1);
    ng->addWidget(reflectK, 2, 2);
    ng->setColumnStretch(3, 1);
    QLabel* convLabel = Label(QStringLiteral("防常规武器抗力级别"), this, 3183);

    auto* classRow = new QHBoxLayout;
    classRow->addWidget(m_classA);
    classRow->addWidget(m_classB);
    classRow->addStretch();
    auto* inputs = new QGridLayout;
    inputs->addWidget(Label(QStringLiteral("工程类别"), this), 0, 0);
    inputs->addLayout(classRow, 0, 1);
    inputs->addWidget(Label(QStringLiteral("采光窗井形式"), this), 1, 0);
    inputs->addWidget(m_form, 1, 1);
    inputs->addWidget(convLabel, 2, 0);
    inputs->addWidget(m_conv, 2, 1, Qt::AlignLeft);
    inputs->addWidget(nuclearGroup, 3, 0, 1, 2);
    inputs->setRowStretch(4, 1);
    inputs->setColumnStretch(1, 1);
    LayOut(m_picture, inputs);

    // Each list is shown or hidden as one in UpdateControls, so a widget left out of it would stay
    // visible when its inputs no longer count.
    m_nuclearControls = {kLabel, m_nuclear, nuclearLabel, m_k, m_upper, nuclearGroup, reflectK};
    m_convControls = {convLabel, m_conv};

    // Writing the form back on open or after a read fires this signal too; the guard keeps it from
    // running OnModeChanged, which would re-read the controls midway through the write.
    connect(m_form, &QComboBox::currentIndexChanged, this, [this] {
        if (!m_writingBack) OnModeChanged();
    });
    // The class decides whether the nuclear inputs are visible, so the controls are updated before
    // the answer is recomputed.
    for (QRadioButton* radio : {m_classA, m_classB})
        connect(radio, &QAbstractButton::clicked, this, [this] {
            UpdateControls();
            Calculate();
        });
    ConnectRecalc(m_conv);
    ConnectRecalc(m_nuclear);
    ConnectRecalc(m_upper);
    // Every change of K's text goes through ClearIfEmpty: an empty box is taken as 0 without a
    // calculation, and any other text recalculates.
    connect(m_k, &QLineEdit::textChanged, this, &CDlgWindowWellLoad::ClearIfEmpty);
    connect(reflectK, &QAbstractButton::clicked, this, &CDlgWindowWellLoad::OnReflectK);

    WriteBack();
    UpdateControls();
    Calculate();
}

bool CDlgWindowWellLoad::UpdateData(bool save) {
    using namespace kv::ddx;
    if (!save) {
        m_form->setCurrentIndex(m_in.form);
        m_nuclear->setCurrentIndex(m_in.nuclearClass);
        m_upper->setChecked(m_in.upperBuilding != 0);
        Number(m_k, m_in.k, false, kv::loads::range::kReflectK);
        m_conv->setCurrentIndex(m_in.convClass);
        // engClass 0 is 甲类 and 1 is 乙类; the two checks set exactly one radio for either stored
        // value.
        m_classA->setChecked(m_in.engClass == 0);
        m_classB->setChecked(m_in.engClass == 1);
        return true;
    }
    m_in.form = m_form->currentIndex();
    m_in.nuclearClass = m_nuclear->currentIndex();
    m_in.upperBuilding = m_upper->isChecked() ? 1 : 0;
    m_in.convClass = m_conv->currentIndex();
    // Only the 乙类 radio is tested, so anything other than a checked 乙类 is stored as 0.
    m_in.engClass = m_classB->isChecked() ? 1 : 0;
    // K is read where the answer uses it: a hidden entry refuses nothing.
    if (m_in.engClass != 0 || m_in.form != 1) return true;
    return Number(m_k, m_in.k, true, kv::loads::range::kReflectK);
}

// The form is read quietly: switching forms must not raise a message about a K entry that may be
// about to be hidden. The saved flag is restored afterwards so that a caller already reading
// quietly stays quiet.
void CDlgWindowWellLoad::OnModeChanged() {
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    UpdateData(true);
    m_quiet = wasQuiet;
    // The sketch is looked up from the form just read, so the picture always matches the selected
    // form.
    m_picture->SetPictures(FormPicture(m_in.form), FormPicture(m_in.form));
    UpdateControls();
    Calculate();
}

void CDlgWindowWellLoad::UpdateControls() {
    // What the controls show follows the lists; a field refused waits for 计算.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    UpdateData(true);
    m_quiet = wasQuiet;
    // Numbers for the nuclear load are asked only where the answer uses them.
    for (QWidget* w : m_nuclearControls) w->setVisible(m_in.engClass == 0 && m_in.form == 1);
    for (QWidget* w : m_convControls) w->setVisible(m_in.form == 2);
    // Writing back after the read puts the fields' values into the controls that have just been
    // shown.
    WriteBack();
}

void CDlgWindowWellLoad::ClearIfEmpty() {
    if (m_writingBack) return;
    if (m_k->text().isEmpty()) {
        // The value of K before the box was emptied is kept, so a refusal by 计算 can restore it.
        m_typed.Keep(m_in.k);
        m_in.k = 0;
        // No calculation on an empty box: the answer is cleared, so the last K is not shown as if
        // it belonged to an empty entry.
        m_result->clear();
        return;
    }
    Calculate();
}

void CDlgWindowWellLoad::OnReflectK() {
    // The sub-dialog starts from the class currently chosen here, not the stored one, so an
    // unsaved change to the class still reaches it.
    CDlgReflectK dlg(m_nuclear->currentIndex(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    // K is copied only on OK; Cancel or closing the window leaves m_in.k as it was.
    m_in.k = dlg.K();
    WriteBack();
    Calculate();
}

void OnLoadWindowWell(QWidget* parent) {
    // Its answers go to the work file: a folder that cannot take it has no answer to show.
    if (!WorkFileWritable(kMessageBoxFile, kToolNotRun)) return;
    // Static, so the inputs, including a K taken from the sub-dialog, are kept for the next
    // opening.
    static WindowWellInput in;
    CDlgWindowWellLoad dlg(in, parent);
    dlg.exec();
}

// ---- reflection coefficient K -------------------------------------------------------

CDlgReflectK::CDlgReflectK(int nuclearClass, QWidget* parent) : QDialog(parent) {
    setObjectName("223");
    setWindowTitle(QStringLiteral("计算核爆顶板综合反射系数K"));
    // Apart from this class, the sub-dialog starts from ReflectKInput's defaults each time it is
    // opened.
    m_in.nuclearClass = nuclearClass;

    auto combo = [this](int id, const char* const* items, int count) {
        auto* box = new QComboBox(this);
        box->setObjectName(QString::number(id));
        for (int i = 0; i < count; ++i) box->addItem(QString::fromUtf8(items[i]));
        return box;
    };
    m_saturated = new QCheckBox(QStringLiteral("饱和土"), this);
    m_saturated->setObjectName("3204");
    m_form = combo(1085, kStructForms, 3);
    m_nuclear = combo(1046, kNuclearClasses, 5);
    m_cover = Edit(1029, this);
    m_air = Edit(1082, this);
    m_airLabel = Label(QStringLiteral("含气量(%)"), this, 1271);
    m_span = Edit(1013, this);
    // K appears in an editable line edit; OK reads it back against kReflectResult, so a K typed by
    // hand is range-checked and is what K() returns.
    m_result = Edit(1004, this);

    auto* grid = new QGridLayout;
    grid->addWidget(Label(QStringLiteral("结构形式"), this), 0, 0);
    grid->addWidget(m_form, 0, 1);
    grid->addWidget(Label(QStringLiteral("抗力级别"), this), 1, 0);
    grid->addWidget(m_nuclear, 1, 1);
    grid->addWidget(Label(QStringLiteral("覆土厚(m)"), this), 2, 0);
    grid->addWidget(m_cover, 2, 1, Qt::AlignLeft);
    grid->addWidget(m_saturated, 3, 0);
    auto* airRow = new QHBoxLayout;
    airRow->addWidget(m_airLabel);
    airRow->addWidget(m_air);
    airRow->addStretch();
    grid->addLayout(airRow, 3, 1);
    grid->addWidget(Label(QStringLiteral("短跨净跨L0(m)"), this), 4, 0);
    grid->addWidget(m_span, 4, 1, Qt::AlignLeft);
    grid->addWidget(Label(QStringLiteral("顶板综合反射系数K"), this), 5, 0);
    grid->addWidget(m_result, 5, 1, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("确定"), QDialogButtonBox::AcceptRole);
    ok->setObjectName("1");
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName("2");
    // OK closes only when every entry was taken; a refusal leaves the dialog open with the entry's
    // text still in place.
    connect(ok, &QAbstractButton::clicked, this, [this] {
        if (ReadFields()) accept();
    });
    connect(cancel, &QAbstractButton::clicked, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    connect(m_saturated, &QAbstractButton::clicked, this, &CDlgReflectK::OnSaturated);
    // The guard keeps the index being set by WriteBack from triggering a recalculation partway
    // through the write.
    for (QComboBox* box : {m_form, m_nuclear})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!m_writingBack) CalK();
        });
    // Each edit passes its own field, so emptying it sets only that field to 0.
    connect(m_span, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_span, m_in.span); });
    connect(m_cover, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_cover, m_in.cover); });
    connect(m_air, &QLineEdit::textChanged, this, [this] { ClearIfEmpty(m_air, m_in.airContent); });

    // The air content edit starts hidden whatever m_in.saturated holds; only OnSaturated shows it.
    WriteBack();
    m_air->hide();
    m_airLabel->hide();
    // K for the starting values is shown as soon as the dialog opens.
    CalK();
}

bool CDlgReflectK::Number(QLineEdit* edit, float& field, bool save, bool quiet, const kv::check::FieldRange& range) {
    return RangedNumber(edit, field, save, quiet, range);
}

// The loud read, used by OK. When everything is taken, the values kept while typing are dropped;
// when something is refused, each field kept since the typing began gets its earlier value back, K
// included.
bool CDlgReflectK::ReadFields() {
    const bool taken = UpdateData(true, false);
    if (taken)
        m_typed.Forget();
    else
        m_typed.PutBack();
    return taken;
}

bool CDlgReflectK::ReadInputs(bool quiet) {
    namespace r = kv::loads::range;
    // Only a quiet read, made while typing, keeps the fields' earlier values; the loud read from
    // OK decides whether to restore them.
    if (quiet)
        for (float* field : {&m_in.cover, &m_in.airContent, &m_in.span}) m_typed.Keep(*field);
    m_in.saturated = m_saturated->isChecked() ? 1 : 0;
    m_in.structForm = m_form->currentIndex();
    m_in.nuclearClass = m_nuclear->currentIndex();
    // The first entry refused is the one told of. The air content counts for
    // saturated soil only: hidden, it refuses nothing.
    return Number(m_cover, m_in.cover, true, quiet, r::kReflectCover) &&
           (m_in.saturated == 0 || Number(m_air, m_in.airContent, true, quiet, r::kReflectAir)) &&
           Number(m_span, m_in.span, true, quiet, r::kReflectSpan);
}

// Writing (save false) fills every control, including the hidden air content. Reading takes the
// inputs and then the K box, so a K typed by hand and out of its range refuses OK.
bool CDlgReflectK::UpdateData(bool save, bool quiet) {
    namespace r = kv::loads::range;
    if (!save) {
        m_saturated->setChecked(m_in.saturated != 0);
        m_form->setCurrentIndex(m_in.structForm);
        m_nuclear->setCurrentIndex(m_in.nuclearClass);
        Number(m_cover, m_in.cover, false, quiet, r::kReflectCover);
        Number(m_air, m_in.airContent, false, quiet, r::kReflectAir);
        Number(m_span, m_in.span, false, quiet, r::kReflectSpan);
        kv::ddx::MarkRange(m_result, r::kReflectResult);
        // K is shown with three decimals; for example, 0.5 appears as "0.500".
        m_result->setText(QString::asprintf("%.3f", m_k));
        return true;
    }
    // K is read only once all the inputs were taken.
    return ReadInputs(quiet) && Number(m_result, m_k, true, quiet, r::kReflectResult);
}

// The flag stops the textChanged and currentIndexChanged handlers from recalculating while the
// controls are being filled.
void CDlgReflectK::WriteBack() {
    m_writingBack = true;
    UpdateData(false);
    m_writingBack = false;
}

// Recalculates K after each change from quiet reads only, so no message appears while an entry is
// being typed.
void CDlgReflectK::CalK() {
    // No K from an entry that is no value in its range: the last K would be taken for it.
    if (!ReadInputs(true)) {
        // m_k keeps its earlier value; only the box is cleared.
        m_result->clear();
        return;
    }
    // The K from before the typing is kept, so a refusal on OK can restore it.
    m_typed.Keep(m_k);
    m_k = ReflectK(m_in);
    m_result->setText(QString::asprintf("%.3f", m_k));
}

void CDlgReflectK::OnSaturated() {
    // The read uses the quiet default and includes the air content only if the tick is now set.
    UpdateData(true);
    m_air->setVisible(m_in.saturated != 0);
    m_airLabel->setVisible(m_in.saturated != 0);
    // K is recomputed with the new soil, and the write that follows shows it together with the
    // fields that were read.
    CalK();
    WriteBack();
}

void CDlgReflectK::ClearIfEmpty(QLineEdit* edit, float& field) {
    if (m_writingBack) return;
    if (edit->text().isEmpty()) {
        m_typed.Keep(field);
        field = 0;
        // Unlike the window-well dialog, K shows "0" here instead of an empty box, and the last
        // computed m_k is left unchanged.
        m_result->setText(QStringLiteral("0"));
        return;
    }
    // Any text other than empty recalculates, including a partial number such as "1e" that is
    // refused quietly.
    CalK();
}
