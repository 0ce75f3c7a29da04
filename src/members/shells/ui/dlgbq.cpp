/*
 * Builds one Qt input dialog for spherical shells on rectangular, hexagonal and circular plans,
 * shaped by a Kind: caption, size label, whether side b or the ring-beam fields exist, file filter
 * and sketch. CDlgBqOf<Data> binds it to one data class. Exchange copies the record's field
 * struct, lets ExchangeFields move values between the boxes and that copy, and writes the copy
 * back on save. OnCalculate first takes and range-checks the boxes, rolling a refused record back,
 * then Run calculates, reports and draws.
 */
#include "members/shells/ui/dlgbq.h"

#include "base/calcrunner.h"
#include "base/globals.h"
#include "codes/ui/bmpcombobox.h"
#include "codes/ui/gradecombo.h"
#include "members/shells/circle_draw.h"
#include "members/shells/ranges.h"
#include "members/shells/rect_draw.h"
#include "members/shells/shell_data.h"
#include "members/shells/six_draw.h"
#include "members/shells/ui/filteredit.h"
#include "members/shells/ui/shellpictures.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "widgets/ui/ddx.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using kv::shells::CFilterEdit;
using namespace kv::slabwall::ui;

namespace {

// Shows a bitmap at its own size in a sunken panel, carrying id like the other controls.
QLabel* Picture(QWidget* parent, int id, int bitmap) {
    QLabel* l = Label(parent, QString(), id);
    l->setPixmap(LoadBmpResource(bitmap));
    l->setFixedSize(l->pixmap().size());
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Sunken);
    return l;
}

}  // namespace

// Each control gets its numeric id as object name; which controls exist depends on kind.
CDlgBq::CDlgBq(QWidget* parent, const Kind& kind) : CModuleDlg(parent), m_kind(kind) {
    setObjectName(QString::number(kind.dialogId));
    setWindowTitle(QString::fromUtf8(kind.caption));
    RegisterShellPictures();
    const bool circle = kind.circle;

    // An editable combo: ExchangeFields reads and writes its line edit as text.
    m_cShellNo = Combo(this, 1226, {}, true);
    kv::ddx::MarkText(m_cShellNo);  // the shell number is a name, not a number
    m_eName = Edit(this, 3087, 260);
    auto* top = new QHBoxLayout;
    top->addWidget(Label(this, QStringLiteral("扁壳编号")));
    top->addWidget(m_cShellNo);
    top->addSpacing(12);
    top->addWidget(Label(this, QStringLiteral("说明")));
    top->addWidget(m_eName, 1);

    // ---- the shell ----
    m_eSize = NumberBox(1054);
    // The grid and ExchangeFields both test this pointer, so a kind without side b gets neither a
    // row nor an exchange for it.
    if (kind.hasB) m_eB = NumberBox(1072);
    m_eTTop = NumberBox(912);
    m_eTBottom = NumberBox(915);
    m_eRConst = NumberBox(919);
    m_eF = NumberBox(923);
    auto* shell = new QGridLayout;
    int row = 0;
    AddField(shell, this, row++, 0, QString::fromUtf8(kind.sizeLabel), m_eSize);
    if (m_eB) AddField(shell, this, row++, 0, QStringLiteral("边长b(m)"), m_eB);
    AddField(shell, this, row++, 0, QStringLiteral("壳顶厚度(mm)"), m_eTTop);
    AddField(shell, this, row++, 0, QStringLiteral("壳底厚度(mm)"), m_eTBottom);
    AddField(shell, this, row++, 0, QStringLiteral("壳顶厚度不变区半径(m)"), m_eRConst);
    AddField(shell, this, row++, 0, QStringLiteral("矢高(m)"), m_eF);
    shell->setRowStretch(row, 1);
    auto* shellGroup = new QGroupBox(QStringLiteral("壳体"), this);
    shellGroup->setLayout(shell);

    // ---- the edge or ring beam ----
    const QString beamWord = circle ? QStringLiteral("环梁") : QStringLiteral("边梁");
    m_eBeamB = NumberBox(1038);
    m_eBeamH = NumberBox(1049);
    auto* beam = new QGridLayout;
    row = 0;
    AddField(beam, this, row++, 0, beamWord + QStringLiteral("宽度(mm)"), m_eBeamB);
    AddField(beam, this, row++, 0, beamWord + QStringLiteral("高度(mm)"), m_eBeamH);
    // Only the circle has the ring beam's eccentricities, the support choice and its three
    // pictures.
    if (circle) {
        m_eEAlpha = NumberBox(1097);
        m_eE1Alpha = NumberBox(1100);
        AddField(beam, this, row++, 0, QStringLiteral("eα(mm)"), m_eEAlpha);
        AddField(beam, this, row++, 0, QStringLiteral("e1α(mm)"), m_eE1Alpha);
        QStringList names;
        for (const char* name : kCircleBoundaryNames) names << QString::fromUtf8(name);
        // The choice is stored as its name from kCircleBoundaryNames and restored by finding that
        // text.
        m_cBoundary = Combo(this, 1090, names);
        AddField(beam, this, row++, 0, QStringLiteral("支座条件"), m_cBoundary);
        auto* supports = new QHBoxLayout;
        supports->addWidget(Picture(this, 1008, IDB_BQ_SUPPORT_JZ));
        supports->addWidget(Picture(this, 1084, IDB_BQ_SUPPORT_QG));
        supports->addWidget(Picture(this, 1108, IDB_BQ_SUPPORT_TX));
        beam->addLayout(supports, row++, 0, 1, 2);
    }
    beam->setRowStretch(row, 1);
    auto* beamGroup = new QGroupBox(beamWord, this);
    beamGroup->setLayout(beam);

    // ---- load and materials ----
    m_eQ = NumberBox(1017);
    m_eAs = NumberBox(1007);
    m_cConGrade = Combo(this, 1003);
    m_cShellBar = Combo(this, 1023);
    m_cBeamBar = Combo(this, 1182);
    m_cSteam = Check(this, QStringLiteral("蒸气养护或掺早强剂"), 1114);
    // Two columns of fields keep the dialog low enough for a laptop screen at 150 %.
    auto* materials = new QGridLayout;
    AddField(materials, this, 0, 0,
             circle ? QStringLiteral("竖向荷载设计值(kPa)") : QStringLiteral("均布荷载设计值(kPa)"), m_eQ);
    AddField(materials, this, 0, 1, QStringLiteral("配筋计算as(mm)"), m_eAs);
    AddField(materials, this, 1, 0, QStringLiteral("混凝土强度等级"), m_cConGrade);
    AddField(materials, this, 1, 1, QStringLiteral("壳体钢筋级别"), m_cShellBar);
    AddField(materials, this, 2, 0, beamWord + QStringLiteral("纵筋级别"), m_cBeamBar);
    materials->addWidget(m_cSteam, 2, 2, 1, 2);
    // Button ids 0 and 1 (3236 and 3237 less 3236) are the rebar_mode values ExchangeFields stores
    // and restores.
    m_gRebarMode = new QButtonGroup(this);
    auto* modes = new QHBoxLayout;
    for (auto [text, id] : {std::pair{"对称", 3236}, std::pair{"非对称", 3237}}) {
        QRadioButton* r = Radio(this, QString::fromUtf8(text), id);
        m_gRebarMode->addButton(r, id - 3236);
        modes->addWidget(r);
    }
    modes->addStretch(1);
    materials->addWidget(Label(this, QStringLiteral("配筋方式")), 3, 0, Qt::AlignRight);
    materials->addLayout(modes, 3, 1, 1, 3);
    materials->setColumnStretch(1, 1);
    materials->setColumnStretch(3, 1);
    materials->setRowStretch(4, 1);
    auto* materialGroup = new QGroupBox(QStringLiteral("荷载与材料"), this);
    materialGroup->setLayout(materials);

    // ---- the sketches ----
    auto* pictures = new QVBoxLayout;
    pictures->addWidget(Picture(this, 909, kind.picture));
    if (circle) pictures->addWidget(Picture(this, 1282, IDB_BQ_RING));
    pictures->addStretch(1);

    // ---- buttons ----
    auto* calculate = Button(this, QStringLiteral("计算"), kind.calculateId);
    const ItemButtons item = MakeItemButtons(this);
    item.back->setObjectName("1105");
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {calculate, item.read, item.save, item.diagram, item.report}) buttons->addWidget(b);
    // The resource's file buttons, which nothing serves.
    buttons->addWidget(Button(this, QStringLiteral("保存文件"), 1066));
    if (kind.readFileButton) buttons->addWidget(Button(this, QStringLiteral("读入文件"), 3084));
    buttons->addStretch(1);
    buttons->addWidget(item.back);

    auto* fields = new QVBoxLayout;
    auto* upper = new QHBoxLayout;
    upper->addWidget(shellGroup);
    upper->addWidget(beamGroup);
    fields->addLayout(upper);
    fields->addWidget(materialGroup);
    auto* body = new QHBoxLayout;
    body->addLayout(fields, 1);
    body->addLayout(pictures);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(body, 1);
    layout->addLayout(buttons);

    connect(calculate, &QPushButton::clicked, this, &CDlgBq::OnCalculate);
    ConnectItemButtons(this, item);
    // Changing a grade saves the dialog and, when every box parsed, loads it back so the boxes
    // show the record as it now stands.
    for (QComboBox* c : {m_cConGrade, m_cShellBar, m_cBeamBar})
        connect(c, &QComboBox::activated, this, &CDlgBq::OnGradeChange);
}

// OnInitDialog turns this object name back into the control id for SubclassDlgItem.
CFilterEdit* CDlgBq::NumberBox(int id) {
    auto* e = new CFilterEdit(this);
    e->setObjectName(QString::number(id));
    e->setMinimumWidth(80);
    return e;
}

int CDlgBq::exec() {
    // The lists and boxes must be filled before the range check reports and before m_opened, which
    // Leave hands to LeftOutOfRange and CheckDataSaved, records the item.
    OnInitDialog();
    // Data stored before its ranges were declared opens, with the field and the value named.
    if (JsData()) TellOutOfRange(RangeCheck().all());
    m_opened.Remember(JsData(), [this] { return DlgToData(); });
    return QDialog::exec();
}

void CDlgBq::OnInitDialog() {
    // The lists are filled before DataToDlg so it can select the stored grades in them.
    for (CFilterEdit* e : findChildren<CFilterEdit*>()) e->SubclassDlgItem(e->objectName().toInt(), CFilterEdit::kDigits);
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cShellBar, 1);
    FillGangJinCombo(G_guifan, m_cBeamBar, 0);
    DataToDlg();
}

bool CDlgBq::ExchangeFields(const Fields& f, bool save) {
    using namespace kv::ddx;
    // The boxes in the dialog's order: one that does not parse is told and ends
    // the exchange there; the fields before it are taken, the ones after it and
    // the check box and the mode are not.
    namespace r = kv::shells::range;
    // && stops at the first failure: a shell number that does not parse leaves the name untouched,
    // and the false ok then skips every box.
    bool ok = Text(m_cShellNo->lineEdit(), *f.shell_no, save) && Text(m_eName, *f.name, save);
    struct Box {
        CFilterEdit* edit;
        const kv::check::FieldRange& range;
        float* real;
        int* whole;
    };
    // Each box has either a float or an int target, never both, and ring picks the circle's limits
    // where the two plans differ.
    const bool ring = m_kind.circle;
    const Box boxes[] = {{m_eSize, ring ? r::kRadius : r::kSideA, f.size, nullptr},
                         {m_eB, r::kSideB, f.b, nullptr},
                         {m_eTTop, r::kTopThickness, nullptr, f.t_top},
                         {m_eTBottom, r::kBottomThickness, nullptr, f.t_bottom},
                         {m_eRConst, r::kConstRadius, f.r_const, nullptr},
                         {m_eF, r::kRise, f.f, nullptr},
                         {m_eBeamB, ring ? r::kRingBeamWidth : r::kEdgeBeamWidth, nullptr, f.beam_b},
                         {m_eBeamH, ring ? r::kRingBeamHeight : r::kEdgeBeamHeight, nullptr, f.beam_h},
                         {m_eQ, ring ? r::kVerticalLoad : r::kUniformLoad, f.q, nullptr},
                         {m_eAs, r::kCover, nullptr, f.as},
                         {m_eEAlpha, r::kEAlpha, nullptr, f.e_alpha},
                         {m_eE1Alpha, r::kE1Alpha, nullptr, f.e1_alpha}};
    for (const Box& box : boxes) {
        if (!ok) break;
        // Absent widgets, such as m_eB outside the rectangle, are passed over without touching ok.
        if (!box.edit) continue;
        if (box.real) ok = Float(box.edit, *box.real, save, box.range);
        else if (box.whole) ok = Int(box.edit, *box.whole, save, box.range);
    }
    if (save) {
        if (ok) {
            *f.steam_cured = m_cSteam->isChecked() ? 1 : 0;
            // With no button checked, checkedId is −1 and rebar_mode keeps its value.
            if (m_gRebarMode->checkedId() >= 0) *f.rebar_mode = m_gRebarMode->checkedId();
        }
        // The grades and the support are copied apart from the exchange.
        GetComboGrade(G_guifan, *f.concrete_grade, m_cConGrade, 0);
        GetComboGrade(G_guifan, *f.shell_rebar_grade, m_cShellBar, 1);
        GetComboGrade(G_guifan, *f.beam_rebar_grade, m_cBeamBar, 1);
        // currentIndex is −1 when nothing is chosen; then boundary keeps its value.
        if (m_cBoundary && f.boundary && m_cBoundary->currentIndex() >= 0)
            *f.boundary = kCircleBoundaryNames[m_cBoundary->currentIndex()];
    } else {
        m_cSteam->setChecked(*f.steam_cured != 0);
        // button gives null for a mode with no button, leaving the choice as it was.
        if (QAbstractButton* b = m_gRebarMode->button(*f.rebar_mode)) b->setChecked(true);
        SelectConCombo(G_guifan, *f.concrete_grade, m_cConGrade);
        SelectGangJinCombo(G_guifan, *f.shell_rebar_grade, m_cShellBar, 1);
        SelectGangJinCombo(G_guifan, *f.beam_rebar_grade, m_cBeamBar, 0);
        // A name the list does not hold leaves the choice as it was.
        if (m_cBoundary && f.boundary) {
            const int i = m_cBoundary->findText(QString::fromStdString(*f.boundary), Qt::MatchExactly);
            if (i >= 0) m_cBoundary->setCurrentIndex(i);
        }
    }
    return ok;
}

void CDlgBq::DataToDlg() {
    // Without a record the boxes keep what they show.
    if (JsData()) Exchange(false);
}

// 1 only when there is a record and every box parsed.
int CDlgBq::DlgToData() { return JsData() && Exchange(true) ? 1 : 0; }

void CDlgBq::OnGradeChange() {
    if (DlgToData()) DataToDlg();
}

// True only when every box parsed and the record passes its range check.
bool CDlgBq::TakeFields() {
    // A box that does not parse, or holds a value out of its range, has been told.
    if (!JsData()) return false;
    // The snapshot is taken before the boxes are written, so putBack restores the record as it was
    // before this call.
    const std::function<void()> putBack = Kept();
    if (!DlgToData()) return false;
    // ShowRefusal is true when it refused and told why; when nothing is refused the record keeps
    // the new values.
    if (!kv::check::ShowRefusal(RangeCheck())) return true;
    // The values the check refused do not stay in the record.
    putBack();
    return false;
}

void CDlgBq::OnCalculate() {
    // A refused box or value has been told: a run on what it left would design
    // another shell than the one on the screen.
    if (!TakeFields()) return;
    // A refused calculation has said why and leaves the dialog open for corrections.
    // After a run the item file holds the fields just taken: no second exchange.
    if (RunCheckedResultsRoad(*JsData(), windowTitle().toStdString(), [this] { return Run(); }) &&
        CheckDataSaved(JsData()))
        done(QDialog::Accepted);
}

void CDlgBq::OnReadData() {
    if (!JsData()) return;
    // A file holding a value out of its range is refused by field and value
    // before anything of it is taken.
    auto path = ReadDataFile(*JsData(), m_kind.filter, m_kind.ext,
                             [this](const std::string& file) { return FileRefusal(file); });
    // No path means nothing was read, and the boxes stay as they are.
    if (!path) return;
    // The boxes show the file's values before TakeReadFile takes the file.
    DataToDlg();
    TakeReadFile(*JsData(), *path);
}

void CDlgBq::OnSaveData() {
    // A name typed without an extension is kept as typed.
    if (JsData()) SaveDataFile(*JsData(), m_kind.filter, "", [this] { DlgToData(); });
}

void CDlgBq::OnShowJianTu() {
    // done hides the dialog at once; exec returns Accepted only after ShowJianTu comes back.
    done(QDialog::Accepted);
    ShowJianTu(JsData());
}

void CDlgBq::OnShowReport() {
    // Here the report is shown first and the dialog closes after it.
    ShowItemReport(JsData());
    done(QDialog::Accepted);
}

void CDlgBq::OnOK() { Leave(QDialog::Accepted); }

// Esc and the window's close button reach reject, so they pass the same checks as OK.
void CDlgBq::reject() { Leave(QDialog::Rejected); }

void CDlgBq::Leave(int result) {
    // Without a record the dialog does not close here.
    if (!JsData()) return;
    // An item stored out of range, told as it opened, goes without a word more.
    if (LeftOutOfRange(!RangeCheck().ok(), [this] { return DlgToData(); }, JsData(), &m_opened, result)) return;
    // A box that does not parse has been told and keeps its field; the dialog
    // still goes when the unsaved-changes question lets it.
    DlgToData();
    // CheckDataSaved decides whether the dialog closes, with the result the caller asked for.
    if (CheckDataSaved(JsData(), &m_opened)) done(result);
}

// ---- the modules ----------------------------------------------------------------------

namespace {

// The fields every plan has; `size` is the side a or the radius r.
template <class F>
CDlgBq::Fields CommonFields(F& d, float* size) {
    // Points each field all plans share into d; the overloads below add the plan's own fields.
    CDlgBq::Fields f;
    f.size = size;
    f.t_top = &d.t_top;
    f.t_bottom = &d.t_bottom;
    f.r_const = &d.r_const;
    f.f = &d.f;
    f.beam_b = &d.beam_b;
    f.beam_h = &d.beam_h;
    f.q = &d.q;
    f.as = &d.as;
    f.concrete_grade = &d.concrete_grade;
    f.shell_rebar_grade = &d.shell_rebar_grade;
    f.beam_rebar_grade = &d.beam_rebar_grade;
    f.steam_cured = &d.steam_cured;
    f.rebar_mode = &d.rebar_mode;
    return f;
}

// Only the rectangle has side b.
CDlgBq::Fields FieldsOf(RECTBQ_FIELDS& d) {
    CDlgBq::Fields f = CommonFields(d, &d.a);
    f.b = &d.b;
    return f;
}

CDlgBq::Fields FieldsOf(SIXBQ_FIELDS& d) { return CommonFields(d, &d.a); }

// The circle's size is its radius r, and it adds the ring-beam eccentricities and the support
// name.
CDlgBq::Fields FieldsOf(CIRCLEBQ_FIELDS& d) {
    CDlgBq::Fields f = CommonFields(d, &d.r);
    f.e_alpha = &d.e_alpha;
    f.e1_alpha = &d.e1_alpha;
    f.boundary = &d.boundary;
    return f;
}

// Maps each data class to its field struct, a base of the record that Exchange copies, and to the
// class that draws its results.
template <class Data>
struct ModuleOf;
template <>
struct ModuleOf<CRectBqData> {
    using Fields = RECTBQ_FIELDS;
    using Draw = CRectBqDraw;
};
template <>
struct ModuleOf<CSixBqData> {
    using Fields = SIXBQ_FIELDS;
    using Draw = CSixBqDraw;
};
template <>
struct ModuleOf<CCircleBqData> {
    using Fields = CIRCLEBQ_FIELDS;
    using Draw = CCircleBqDraw;
};

}  // namespace

template <class Data>
CJsBaseData* CDlgBqOf<Data>::JsData() const {
    return m_pData;
}

template <class Data>
bool CDlgBqOf<Data>::Exchange(bool save) {
    using Module = ModuleOf<Data>;
    // Copies only the field part of the record: a load never writes to it, and a save replaces the
    // fields as a whole and leaves the results alone.
    typename Module::Fields values = *m_pData;
    std::string shellNo = m_pData->shell_no, name = m_pData->m_strName;
    Fields f = FieldsOf(values);
    f.shell_no = &shellNo;
    f.name = &name;
    const bool ok = ExchangeFields(f, save);
    // What was taken before a box that does not parse stays taken.
    if (save) {
        static_cast<typename Module::Fields&>(*m_pData) = values;
        m_pData->shell_no = shellNo;
        m_pData->m_strName = name;
    }
    return ok;
}

template <class Data>
kv::check::DataCheck CDlgBqOf<Data>::RangeCheck() const {
    // No record gives a default-made DataCheck.
    return m_pData ? m_pData->Check() : kv::check::DataCheck();
}

template <class Data>
std::function<void()> CDlgBqOf<Data>::Kept() const {
    if (!m_pData) return [] {};
    // Copies the whole record, results included, at the time of the call; the returned function
    // writes that copy back over it.
    return [data = m_pData, copy = *m_pData] { *data = copy; };
}

template <class Data>
std::optional<std::string> CDlgBqOf<Data>::FileRefusal(const std::string& path) const {
    // FileFaults works on a fresh record and its own Check; m_pData plays no part.
    Data scratch;
    return FileFaults(scratch, path, [&] { return scratch.Check(); });
}

template <class Data>
WrittenResults CDlgBqOf<Data>::Run() {
    Data& data = *m_pData;
    kv::calc::Stage("扁壳内力及配筋计算");
    data.Calculate();
    // Calculate leaves calc_ok at 0 on any refusal, and then no report or drawing is made.
    if (data.calc_ok == 0) return {.calculated = false, .reported = false, .drawingsMade = {}};
    kv::calc::Stage("计算书");
    const bool reported = data.WriteReport() != 0;
    // The drawings are made whether or not the report was written.
    kv::calc::Stage("绘制简图");
    typename ModuleOf<Data>::Draw draw(&data);
    draw.DrawAll();
    return {.calculated = true, .reported = reported, .drawingsMade = {}};
}

// The template members are defined only in this file, so each data class is instantiated here for
// other files to link.
template class CDlgBqOf<CRectBqData>;
template class CDlgBqOf<CSixBqData>;
template class CDlgBqOf<CCircleBqData>;

CDlgRectBq::CDlgRectBq(QWidget* parent)
    : CDlgBqOf(parent, {199, "周边简支矩形底球面扁壳", 1008, "边长a(m)", true, false, "矩形扁壳数据(*.BQ1)|*.BQ1||",
                        "BQ1", IDB_BQ_RECT, true}) {}

CDlgSixBq::CDlgSixBq(QWidget* parent)
    : CDlgBqOf(parent, {194, "周边简支正六边形底球面扁壳", 1008, "边长a(m)", false, false,
                        "正六边形扁壳数据(*.BQ2)|*.BQ2||", "BQ2", IDB_BQ_SIX, false}) {}

CDlgCircleBq::CDlgCircleBq(QWidget* parent)
    : CDlgBqOf(parent, {197, "圆形底球面扁壳", 1129, "半径r(m)", false, true, "圆形扁壳数据(*.BQ3)|*.BQ3||", "BQ3",
                        IDB_BQ_CIRCLE, false}) {}

namespace {

template <class Dialog, class Data>
int RunDialog(QWidget* parent, Data& data) {
    Dialog dlg(parent);
    dlg.SetData(&data);
    return dlg.exec();
}

}  // namespace

// The unused first argument only picks the overload for the data type; the file is checked through
// that type's Check.
std::optional<std::string> ItemFileFaults(const CRectBqData&, const std::string& path) {
    return ScratchLineFileFaults<CRectBqData>(path, &CRectBqData::Check);
}
std::optional<std::string> ItemFileFaults(const CSixBqData&, const std::string& path) {
    return ScratchLineFileFaults<CSixBqData>(path, &CSixBqData::Check);
}
std::optional<std::string> ItemFileFaults(const CCircleBqData&, const std::string& path) {
    return ScratchLineFileFaults<CCircleBqData>(path, &CCircleBqData::Check);
}

// One entry point per plan, each opening its dialog on the caller's record.
int RunRectBqDialog(QWidget* parent, CRectBqData& data) { return RunDialog<CDlgRectBq>(parent, data); }
int RunSixBqDialog(QWidget* parent, CSixBqData& data) { return RunDialog<CDlgSixBq>(parent, data); }
int RunCircleBqDialog(QWidget* parent, CCircleBqData& data) { return RunDialog<CDlgCircleBq>(parent, data); }
