/*
 * The rigid-frame dialog: the constructor lays out the design parameters, and exec fills the grade
 * lists for the current code, shows the record, names any stored values out of range and remembers
 * the record as opened. DataToDlg and DlgToData copy between the controls and the CGjData record,
 * DlgToData through a GJ_FIELDS copy so that a refused field changes nothing. 刚架建模 starts the
 * outside editor on the work folder and data name; 刚架计算 reads and checks the record, then runs
 * gj_calculate on the checked results road and closes on success. 返回 and Esc pass the out-of-range
 * and saved-data checks before the dialog closes.
 */
#include "members/beams/fem_files.h"
#include "members/beams/ui/dlggj.h"

#include "base/calcrunner.h"
#include "base/globals.h"
#include "base/toolfile.h"
#include "codes/ui/gradecombo.h"
#include "members/beams/gj_calc.h"
#include "members/beams/gj_data.h"
#include "members/beams/ranges.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "report/script.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/shellservices.h"
#include "widgets/ui/ddx.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

using namespace kv::slabwall::ui;

constexpr const char* kFilter = "刚架数据文件(*.GJ)|*.GJ||";
constexpr const char* kExt = "GJ";
// Set on the P-δ box only under the 2010 code, in OnInitDialog.
constexpr const char* kPDeltaTip = "是否考虑竖向压力在挠曲杆件中产生的二阶效应；\n如果考虑，程序计算时将调整弯矩值。";

}  // namespace

// The note on the longitudinal grades under the 2010 code (the section dialogs' too).
QString SectionGradeTip();

CDlgGj::CDlgGj(QWidget* parent) : CModuleDlg(parent) {
    setObjectName("210");
    setWindowTitle(QStringLiteral("刚架计算"));

    m_eName = Edit(this, 3087, 240);
    // Only the spacing list is editable, so it alone takes a typed value besides its listed ones.
    auto combo = [this](int id, bool editable = false) {
        QComboBox* c = Combo(this, id, {}, editable);
        c->setMinimumWidth(110);
        return c;
    };
    m_cConGrade = combo(1176);
    m_cBarGrade = combo(1032);
    m_cStirrup = combo(1037);
    // A spacing outside the list can be typed; DlgToData reads the text through Int against
    // kGjSpacing.
    m_cSpacing = combo(1172, true);
    m_cSpacing->addItems({"70", "80", "100", "150", "200"});
    m_eAs = Edit(this, 3235);
    m_cSteam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    m_cSteam->setObjectName("1352");
    m_cPDelta = new QCheckBox(QStringLiteral("p --δ效应"), this);
    m_cPDelta->setObjectName("1353");
    m_eMidFactor = Edit(this, 3081);
    m_eSupportFactor = Edit(this, 3083);
    m_eTextScale = Edit(this, 3095);
    m_eGraphScale = Edit(this, 3096);

    auto* materials = new QGridLayout;
    auto field = [&](QGridLayout* grid, int row, int column, const QString& label, QWidget* w) {
        AddField(grid, this, row, column, label, w);
    };
    field(materials, 0, 0, QStringLiteral("砼强度等级:"), m_cConGrade);
    field(materials, 0, 1, QStringLiteral("纵筋级别:"), m_cBarGrade);
    field(materials, 1, 0, QStringLiteral("箍筋级别:"), m_cStirrup);
    field(materials, 1, 1, QStringLiteral("箍筋间距:"), m_cSpacing);
    field(materials, 2, 0, QStringLiteral("配筋计算as(mm):"), m_eAs);
    materials->addWidget(m_cSteam, 3, 0, 1, 2);
    materials->addWidget(m_cPDelta, 3, 2, 1, 2);
    materials->setColumnStretch(1, 1);
    materials->setColumnStretch(3, 1);
    auto* materialGroup = new QGroupBox(QStringLiteral("材料与配筋"), this);
    materialGroup->setLayout(materials);

    // A group of two labelled fields, one under the other.
    auto pairGroup = [&](const QString& title, const QString& label1, QWidget* w1, const QString& label2, QWidget* w2) {
        auto* grid = new QGridLayout;
        field(grid, 0, 0, label1, w1);
        field(grid, 1, 0, label2, w2);
        grid->setColumnStretch(1, 1);
        auto* group = new QGroupBox(title, this);
        group->setLayout(grid);
        return group;
    };
    auto* factorGroup = pairGroup(QStringLiteral("配筋计算弯矩调整系数"), QStringLiteral("跨中:"), m_eMidFactor,
                                  QStringLiteral("支座:"), m_eSupportFactor);
    auto* scaleGroup = pairGroup(QStringLiteral("计算结果图"), QStringLiteral("计算结果中字符比例"), m_eTextScale,
                                 QStringLiteral("计算结果中图形比例"), m_eGraphScale);

    auto* build = Button(this, QStringLiteral("刚架建模"), 1136);
    auto* calculate = Button(this, QStringLiteral("刚架计算"), 1129);
    const ItemButtons item = MakeItemButtons(this);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label(this, QStringLiteral("说明:")));
    nameRow->addWidget(m_eName, 1);
    auto* lower = new QHBoxLayout;
    lower->addWidget(factorGroup, 1);
    lower->addWidget(scaleGroup, 1);
    auto* fields = new QVBoxLayout;
    fields->addLayout(nameRow);
    fields->addWidget(materialGroup);
    fields->addLayout(lower);
    fields->addStretch(1);

    // The frame's own two steps first, then the file and result buttons, 返回 last.
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(build);
    buttons->addWidget(calculate);
    buttons->addSpacing(16);
    for (QPushButton* b : {item.read, item.save, item.diagram, item.report}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(item.back);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields, 1);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(build, &QPushButton::clicked, this, &CDlgGj::OnBuildModel);
    connect(calculate, &QPushButton::clicked, this, &CDlgGj::OnCalculate);
    ConnectItemButtons(this, item);
    // A chosen grade is stored at once and the controls are shown again from the record
    // (OnSelchangeGrade).
    for (QComboBox* c : {m_cConGrade, m_cBarGrade, m_cStirrup})
        connect(c, &QComboBox::activated, this, &CDlgGj::OnSelchangeGrade);
}

int CDlgGj::exec() {
    // The lists are filled and the record shown before Remember is given DlgToData, so the opened
    // state is read from controls that already hold the record.
    OnInitDialog();
    // An item stored with a value out of its range opens to be corrected.
    if (m_pData) TellOutOfRange(gj_check(*m_pData).all());
    m_opened.Remember(m_pData, [this] { return DlgToData(); });
    return QDialog::exec();
}

void CDlgGj::OnInitDialog() {
    // The lists must be filled before DataToDlg selects the record's grades in them.
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cBarGrade, 0);
    FillGangJinCombo(G_guifan, m_cStirrup, 3);
    DataToDlg();
    // Under any other code neither note nor event filter is set, so eventFilter's early tips apply
    // to these two controls alone.
    if (G_guifan != 2010) return;
    m_cBarGrade->setToolTip(SectionGradeTip());
    m_cPDelta->setToolTip(QString::fromUtf8(kPDeltaTip));
    PaleYellowTips({m_cBarGrade, m_cPDelta});
    for (QWidget* w : {static_cast<QWidget*>(m_cBarGrade), static_cast<QWidget*>(m_cPDelta)})
        w->installEventFilter(this);
}

bool CDlgGj::eventFilter(QObject* watched, QEvent* event) {
    // The notes come at once: they are read before a grade is chosen.
    if (event->type() == QEvent::Enter) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->toolTip().isEmpty()) ShowToolTipNow(w);
    }
    // Nothing is consumed here: every event goes on to the base filter.
    return CModuleDlg::eventFilter(watched, event);
}

void CDlgGj::DataToDlg() {
    using namespace kv::ddx;
    using namespace kv::beams;
    // Without a record the controls keep what they show.
    if (!m_pData) return;
    CGjData& d = *m_pData;
    std::string name = d.m_strName;
    Text(m_eName, name, false);
    m_cSteam->setChecked(d.Steam != 0);
    m_cPDelta->setChecked(d.PDelta != 0);
    SelectConCombo(G_guifan, d.ConGrade, m_cConGrade);
    Float(m_eGraphScale, d.GraphScale, false, kGjGraphScale);
    Float(m_eTextScale, d.TextScale, false, kGjTextScale);
    SelectGangJinCombo(G_guifan, d.StirrupGrade, m_cStirrup, 3);
    Float(m_eMidFactor, d.MidFactor, false, kGjMidFactor);
    Float(m_eSupportFactor, d.SupportFactor, false, kGjSupportFactor);
    SelectGangJinCombo(G_guifan, d.BarGrade, m_cBarGrade, 0);
    Float(m_eAs, d.As, false, kGjCover);
    // The spacing goes into the editable combo's text, listed or not.
    Int(m_cSpacing, d.StirrupSpacing, false, kGjSpacing);
}

int CDlgGj::DlgToData() {
    using namespace kv::ddx;
    using namespace kv::beams;
    if (!m_pData) return 0;
    // Into a copy: a field that fails its range leaves the object as it was.
    GJ_FIELDS f = *m_pData;
    std::string name = m_pData->m_strName;
    // Fields are read in this order and the first that fails stops the read: with the mid-span
    // factor not a number, 0 is returned, f is dropped and the record and its name stay as they
    // were.
    if (!Text(m_eName, name, true) || !Float(m_eGraphScale, f.GraphScale, true, kGjGraphScale) ||
        !Float(m_eTextScale, f.TextScale, true, kGjTextScale) || !Float(m_eMidFactor, f.MidFactor, true, kGjMidFactor) ||
        !Float(m_eSupportFactor, f.SupportFactor, true, kGjSupportFactor) || !Float(m_eAs, f.As, true, kGjCover) ||
        !Int(m_cSpacing, f.StirrupSpacing, true, kGjSpacing))
        return 0;
    // The boxes and grade lists are read only once every typed field has passed.
    f.Steam = m_cSteam->isChecked() ? 1 : 0;
    f.PDelta = m_cPDelta->isChecked() ? 1 : 0;
    GetComboGrade(G_guifan, f.ConGrade, m_cConGrade, 0);
    GetComboGrade(G_guifan, f.StirrupGrade, m_cStirrup, 1);
    GetComboGrade(G_guifan, f.BarGrade, m_cBarGrade, 1);
    // Only the GJ_FIELDS part is assigned; the record's other members, such as its file name, are
    // left alone.
    static_cast<GJ_FIELDS&>(*m_pData) = f;
    m_pData->m_strName = name;
    return 1;
}

// ---- handlers -----------------------------------------------------------------------

void CDlgGj::OnSelchangeGrade() {
    // When a field fails to read, nothing is stored and DataToDlg puts the record's values back in
    // every control.
    DlgToData();
    DataToDlg();
}

void CDlgGj::OnReadData() {
    if (!m_pData) return;
    // Any answer but Yes leaves the record and the controls untouched.
    if (kv::MessageBox("读入数据将覆盖当前数据，是否继续 ?", kv::MB_YESNO | kv::MB_ICONQUESTION) != kv::IDYES) return;
    // The chosen file is checked in a scratch object, so faults it holds never reach the current
    // record; the lambda returns their text, if any.
    auto path = ReadDataFile(*m_pData, kFilter, kExt, [](const std::string& file) -> std::optional<std::string> {
        auto scratch = std::make_unique<CGjData>();
        return FileFaults(*scratch, file, [&] { return gj_check(*scratch); });
    });
    // No path: nothing was taken and the controls stay as they are.
    if (!path) return;
    DataToDlg();
    TakeReadFile(*m_pData, *path);
}

void CDlgGj::OnSaveData() {
    if (!m_pData) return;
    auto path = kv::platform::AskSaveFileName({"", kFilter, kExt, G_strWorkPath}, G_strWorkPath);
    if (!path) return;
    // The result is not tested: a field that fails to read leaves its stored value, which is then
    // what is saved.
    DlgToData();
    const std::string stem = m_pData->DataName();
    // The frame is in the editor's files: the copy takes them along.
    std::vector<kv::FailedFile> unwritten;
    // The model files are copied to the new name first; each one that cannot be written is
    // collected in `unwritten`.
    m_pData->CopyModelFiles(path->c_str(), &unwritten);
    const auto saved = SaveDataWithReason(*m_pData, *path);
    // The data keeps the name in use (the item's, or no item's): its file,
    // model and results are never those of the copy saved.
    m_pData->SetFileName(stem);
    // A failed save goes first in the list, so one message names the data file before the model
    // files.
    if (!saved) unwritten.insert(unwritten.begin(), {*path, saved.Reason()});
    kv::TellFailedWrite(kv::FailedWrite::Save, unwritten);
    // The title shows the new path only when the data file was written.
    if (saved) setWindowTitle(QString::fromStdString(*path));
}

void CDlgGj::OnShowJianTu() {
    // The dialog ends before the diagram is shown; the report below is shown before the dialog
    // ends.
    done(QDialog::Accepted);
    ShowJianTu(m_pData);
}

void CDlgGj::OnShowReport() {
    ShowItemReport(m_pData);
    done(QDialog::Accepted);
}

std::vector<std::string> CDlgGj::EditorArguments(const std::string& workPath, const std::string& dataName) {
    std::string folder = workPath;
    // For example "/home/a b/work" becomes "/home/a|b/work".
    std::replace(folder.begin(), folder.end(), ' ', '|');
    return {folder, dataName};
}

void CDlgGj::OnBuildModel() {
    if (!m_pData) return;
    // The editor's path comes from kGjEditorKey, or kGjEditorExe when the key does not name one.
    const std::string editor = kv::tools::ToolPath(kGjEditorKey, kGjEditorExe);
    kv::platform::Launch launch;
    std::string error;
    // An editor that cannot be started is named with its error, together with the model file 刚架计算
    // reads and the key that chooses the editor; nothing runs.
    if (!kv::platform::PrepareLaunch(editor, "", launch, error)) {
        kv::MessageBox("没有可以启动的刚架建模程序 (" + editor + ": " + error + ")。\n刚架计算读入工作目录中的刚架模型文件 " +
                           m_pData->ModelFileName() + "，请另行准备好该文件后再计算。\n建模程序可在 Hubrin.ini 的 [Hubrin] " +
                           kGjEditorKey + "= 中指定。",
                       kv::MB_OK | kv::MB_ICONWARNING);
        return;
    }
    // The editor leaves the frame in the companion files; nothing is read back here.
    kv::platform::RunOutsideProgram("刚架建模程序", editor, EditorArguments(G_strWorkPath, m_pData->DataName()), "");
}

void CDlgGj::OnCalculate() {
    // A field that fails to read stops 计算 before any check or run.
    if (!m_pData || !DlgToData()) return;
    CGjData& data = *m_pData;
    // A record its check refuses is stopped here, before the run.
    if (RefusedBeforeRun(gj_check(data))) return;
    // The model is read by the run: what it refuses there is shown in front as
    // well. The library's work files go with a run that does not end.
    std::string refusal;
    // The library's work files are handed to the road along with the run.
    const auto fem = FemWorkFiles();
    if (RunCheckedResultsRoad(
            data, windowTitle().toStdString(),
            [&] {
                WrittenResults left;
                // Any result but kGjRefused counts as calculated; a refusal leaves its reason in
                // `refusal`.
                left.calculated = gj_calculate(&data, &refusal) != kGjRefused;
                return left;
            },
            std::vector<std::string>(fem.begin(), fem.end())))
        OnOK();
    else if (!refusal.empty())
        kv::MessageBox(refusal, kv::MB_OK | kv::MB_ICONWARNING);
}

// False without a record.
bool CDlgGj::StoredRefused() const { return m_pData && !gj_check(*m_pData).ok(); }

void CDlgGj::OnOK() {
    // When LeftOutOfRange has dealt with the close, nothing more is done here.
    if (LeftOutOfRange(StoredRefused(), [this] { return DlgToData(); }, m_pData, &m_opened, QDialog::Accepted)) return;
    // Unlike reject, 返回 goes on to the saved-data check even when a field fails to read.
    DlgToData();
    if (CheckDataSaved(m_pData, &m_opened)) done(QDialog::Accepted);
}

void CDlgGj::reject() {
    if (LeftOutOfRange(StoredRefused(), [this] { return DlgToData(); }, m_pData, &m_opened)) return;
    // Esc and the close box keep the dialog open while a field fails to read.
    if (DlgToData() && CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

std::optional<std::string> ItemFileFaults(const CGjData&, const std::string& path) {
    // The file is read into a scratch CGjData; the object passed in is not used.
    return ScratchLineFileFaults<CGjData>(path, gj_check);
}

int RunGjDialog(QWidget* parent, CGjData& data) {
    // The dialog works on `data` through a pointer for as long as it runs; exec's result is
    // returned.
    CDlgGj dlg(parent);
    dlg.SetData(&data);
    return dlg.exec();
}

void TakeGjModelAlong(const std::string& stem) {
    // A model left under the new name by an earlier run would be calculated in its place.
    std::vector<kv::FailedFile> unwritten;
    // A message is given only when the copy reports failure, naming each file not written.
    if (!G_GjData.CopyModelFiles(stem.c_str(), &unwritten)) kv::TellFailedWrite(kv::FailedWrite::Write, unwritten);
}
