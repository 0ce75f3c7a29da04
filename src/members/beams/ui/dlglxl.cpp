/*
 * Edits a continuous beam held in a CLxlData record: the end supports, the span count, each span's
 * length, width, height and loads, and the materials and design values. Controls and record are
 * kept in step by ReadControls, which reads into copies and writes back only when every field
 * passes, and by DataToControls, which writes the record back to the controls. The span and load
 * on show are the record's own CurSpan and each span's CurLoad, stepped by two navigator bars.
 * Every step, count change, type change or button first reads the controls and stops when they are
 * refused. 计算 checks the load geometry and the whole beam, runs the calculation and closes
 * accepted once its output is written; a load tool can also write span loads through an exchange
 * file.
 */
#include "members/beams/ui/dlglxl.h"

#include "base/error.h"
#include "base/globals.h"
#include "base/toolfile.h"
#include "base/write_error.h"
#include "codes/guifan.h"
#include "codes/ui/bmpcombobox.h"
#include "codes/ui/gradecombo.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "members/beams/lxl_calc.h"
#include "members/beams/lxl_data.h"
#include "members/beams/ranges.h"
#include "members/beams/ui/lxlpictures.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/failure.h"
#include "platform/services.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/jiantu.h"
#include "widgets/ui/ddx.h"
#include "widgets/ui/easyinput.h"

#include <cerrno>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// The file filter and extension used by ReadDataFile and SaveDataFile in OnReadData and
// OnSaveData.
constexpr const char* kFilter = "连续梁数据(*.LXL)|*.LXL||";
constexpr const char* kExt = "LXL";
// The executable and the key that kv::tools::ToolPath uses in RunExtTool to find the load program.
constexpr const char* kToolExe = "Quabrel.exe";
constexpr const char* kToolKey = "Quabrelline";

using namespace kv::slabwall::ui;

// A navigator: a small vertical bar whose arrows step the number beside it.
CStepBar* Navigator(QWidget* parent, int id) {
    // The range 0..2 with value 1 keeps the slider in the middle, so both arrows always have room
    // to emit a step action; the scroll handlers put it back to 1 after each action.
    auto* bar = new CStepBar(Qt::Vertical, parent);
    bar->setObjectName(QString::number(id));
    bar->setRange(0, 2);
    bar->setValue(1);
    bar->setPageStep(1);
    bar->setFixedHeight(26);
    return bar;
}

// The labels of the four load values (1080, 1086, 1092, 1095) by load type; an
// empty label hides its edit.
struct LoadFields {
    // One entry per load type, indexed by type minus 1; the four labels pair with m_eValue[0..3],
    // that is Q1, Q2, A and C.
    const char* label[4];
};
// For example, type 6 shows all four edits, while types 3 and 4 show only q, so only Q1 is read
// for them.
constexpr LoadFields kLoadFields[6] = {
    {{"P(kN)", "", "a(m)", ""}},        {{"M(kN.m)", "", "a(m)", ""}},
    {{"q(kN/m)", "", "", ""}},          {{"q(kN/m)", "", "", ""}},
    {{"q(kN/m)", "", "a(m)", ""}},      {{"q1(kN/m)", "q2(kN/m)", "a(m)", "c(m)"}},
};
// Index i of kValueIds and index i of kValueLabelIds name the edit and the label of the same row.
constexpr int kValueIds[4] = {1099, 1102, 1104, 1107};
constexpr int kValueLabelIds[4] = {1080, 1086, 1092, 1095};

// Keeps stored positions inside the fixed arrays: with a CurSpan of 0, Clamped(0, 1, kLxlMaxSpans)
// gives 1, so Spans[0] is used instead of an index of -1.
int Clamped(int value, int low, int high) { return std::min(std::max(value, low), high); }

// Only a mouse entering a widget counts here; eventFilter uses it to show that widget's tooltip at
// once.
bool IsMessageFree(QEvent* event) { return event->type() == QEvent::Enter; }

}  // namespace

// Builds the widgets and layouts only; the combos are filled and the record is shown in
// OnInitDialog, which exec runs.
CDlgLxl::CDlgLxl(QWidget* parent) : CModuleDlg(parent) {
    setObjectName("173");
    setWindowTitle(QStringLiteral("连续梁计算"));
    RegisterLxlPictures();

    // ---- the supports and the spans ----
    m_cLeft = new CBmpComboBox(this);
    m_cLeft->setObjectName("1024");
    m_cRight = new CBmpComboBox(this);
    m_cRight->setObjectName("1014");
    m_eSpanNum = Edit(this, 1021);
    m_eCurSpan = Edit(this, 1358);
    m_eCurSpan->setEnabled(false);
    m_eCurSpan->setReadOnly(true);
    m_spanBar = Navigator(this, 1200);
    m_eLength = Edit(this, 1030);
    m_eWidth = Edit(this, 1047);
    m_eHeight = Edit(this, 1035);
    auto* spans = new QGridLayout;
    spans->addWidget(Label(this, QStringLiteral("左端支承:")), 0, 0, Qt::AlignRight);
    spans->addWidget(m_cLeft, 0, 1, 1, 2);
    spans->addWidget(Label(this, QStringLiteral("右端支承:")), 1, 0, Qt::AlignRight);
    spans->addWidget(m_cRight, 1, 1, 1, 2);
    spans->addWidget(Label(this, QStringLiteral("总跨数:")), 2, 0, Qt::AlignRight);
    spans->addWidget(m_eSpanNum, 2, 1);
    spans->addWidget(Label(this, QStringLiteral("当前跨号:")), 3, 0, Qt::AlignRight);
    spans->addWidget(m_eCurSpan, 3, 1);
    spans->addWidget(m_spanBar, 3, 2, Qt::AlignLeft);
    spans->addWidget(Label(this, QStringLiteral("跨长: (m)")), 4, 0, Qt::AlignRight);
    spans->addWidget(m_eLength, 4, 1);
    spans->addWidget(Label(this, QStringLiteral("梁宽: (mm)")), 5, 0, Qt::AlignRight);
    spans->addWidget(m_eWidth, 5, 1);
    spans->addWidget(Label(this, QStringLiteral("梁高: (mm)")), 6, 0, Qt::AlignRight);
    spans->addWidget(m_eHeight, 6, 1);
    spans->setRowStretch(7, 1);
    auto* spanGroup = new QGroupBox(QStringLiteral("支承与跨"), this);
    spanGroup->setLayout(spans);

    // ---- the loads of the current span ----
    m_eLoadNum = Edit(this, 1052);
    m_eCurLoad = Edit(this, 1057);
    m_eCurLoad->setEnabled(false);
    m_eCurLoad->setReadOnly(true);
    m_loadBar = Navigator(this, 1197);
    m_cLoadType = new CBmpComboBox(this);
    m_cLoadType->setObjectName("1075");
    m_picture = new QToolButton(this);
    m_picture->setObjectName("1069");
    m_picture->setFocusPolicy(Qt::NoFocus);
    auto* loads = new QGridLayout;
    loads->addWidget(Label(this, QStringLiteral("当前跨荷载数:")), 0, 0, Qt::AlignRight);
    loads->addWidget(m_eLoadNum, 0, 1);
    loads->addWidget(Label(this, QStringLiteral("当前荷载号:")), 1, 0, Qt::AlignRight);
    loads->addWidget(m_eCurLoad, 1, 1);
    loads->addWidget(m_loadBar, 1, 2, Qt::AlignLeft);
    loads->addWidget(Label(this, QStringLiteral("荷载类型:")), 2, 0, Qt::AlignRight);
    loads->addWidget(m_cLoadType, 2, 1, 1, 2);
    // The value labels start empty; RefreshLoadControls writes their text from kLoadFields once a
    // load type is selected.
    for (int i = 0; i < 4; ++i) {
        m_valueLabel[i] = Label(this, QString(), kValueLabelIds[i]);
        m_eValue[i] = Edit(this, kValueIds[i]);
        loads->addWidget(m_valueLabel[i], 3 + i, 0, Qt::AlignRight);
        loads->addWidget(m_eValue[i], 3 + i, 1);
    }
    m_rDead = new QRadioButton(QStringLiteral("恒载"), this);
    m_rDead->setObjectName("1060");
    m_rLive = new QRadioButton(QStringLiteral("活载"), this);
    m_rLive->setObjectName("1065");
    auto* kindBox = new QGroupBox(QStringLiteral("当前荷载属性(设计值):"), this);
    kindBox->setObjectName("1255");
    auto* kinds = new QHBoxLayout(kindBox);
    kinds->addWidget(m_rDead);
    kinds->addWidget(m_rLive);
    m_loadKindGroup = kindBox;
    loads->addWidget(kindBox, 7, 0, 1, 3);
    loads->addWidget(DesignValueNote(this), 8, 0, 1, 3);
    loads->setRowStretch(9, 1);
    auto* loadRow = new QHBoxLayout;
    loadRow->addLayout(loads);
    loadRow->addWidget(m_picture, 0, Qt::AlignTop);
    auto* loadGroup = new QGroupBox(QStringLiteral("当前跨荷载"), this);
    loadGroup->setLayout(loadRow);

    // ---- materials and design ----
    m_cConGrade = Combo(this, 1176);
    m_eAs = Edit(this, 1223);
    m_cBarGrade = Combo(this, 1182);
    m_cStirrup = Combo(this, 1248);
    m_cSpacing = Combo(this, 1361, {"70", "80", "100", "150", "200"}, true);
    m_cSeismic = Combo(this, 1111, {"0", "1", "2", "3", "4"}, true);
    m_eSupportFactor = Edit(this, 1117);
    m_eMidFactor = Edit(this, 1284);
    m_eConFactor = Edit(this, 1372);
    m_cSteam = new QCheckBox(QStringLiteral("蒸气养护或掺早强剂"), this);
    m_cSteam->setObjectName("1352");
    m_cMinKsai = new QCheckBox(QStringLiteral("最小相对受压区高度检查"), this);
    m_cMinKsai->setObjectName("1353");
    m_eRedistribution = Edit(this, 1202);
    auto* design = new QGridLayout;
    int row = 0;
    // Adds one label-and-widget row and moves to the next row; the label id passed for the carried
    // fields (1360, 1250, 1251, 1253) is the name RefreshLoadControls looks up to hide those
    // labels.
    auto field = [&](const QString& label, QWidget* w, int labelId = 0) {
        design->addWidget(Label(this, label, labelId), row, 0, Qt::AlignRight);
        design->addWidget(w, row++, 1);
    };
    field(QStringLiteral("砼强度等级:"), m_cConGrade);
    field(QStringLiteral("配筋计算as(mm):"), m_eAs);
    field(QStringLiteral("纵筋级别:"), m_cBarGrade);
    field(QStringLiteral("箍筋级别:"), m_cStirrup);
    field(QStringLiteral("箍筋间距(mm):"), m_cSpacing);
    field(QStringLiteral("支座弯矩调幅幅度(%):"), m_eRedistribution);
    design->addWidget(m_cMinKsai, row++, 0, 1, 2);
    design->addWidget(m_cSteam, row++, 0, 1, 2);
    // Carried in the file; this dialog does not offer them.
    field(QStringLiteral("抗震等级:"), m_cSeismic, 1360);
    field(QStringLiteral("支座弯矩调整系数:"), m_eSupportFactor, 1250);
    field(QStringLiteral("跨中弯矩调整系数:"), m_eMidFactor, 1251);
    field(QStringLiteral("砼强度修正系数:"), m_eConFactor, 1253);
    design->setRowStretch(row, 1);
    auto* designGroup = new QGroupBox(QStringLiteral("材料与设计"), this);
    designGroup->setLayout(design);

    // ---- the title, the preview and the buttons ----
    m_eName = Edit(this, 3087, 300);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(Label(this, QStringLiteral("说明")));
    nameRow->addWidget(m_eName, 1);
    auto* place = new QWidget(this);
    place->setObjectName("914");
    place->setMinimumSize(760, 230);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_pPreview = new CDxfWnd(place);
    placeLayout->addWidget(m_pPreview);

    // The item buttons come from MakeItemButtons and are wired by ConnectItemButtons below; the
    // next and report buttons are made but hidden.
    m_calculate = Button(this, QStringLiteral(" 计算"), 1359);
    const ItemButtons item = MakeItemButtons(this);
    m_loadTool = Button(this, QStringLiteral("荷载计算>>"), 3232);
    auto* next = Button(this, QString(), 1282);
    next->hide();
    auto* makeReport = Button(this, QStringLiteral("生成报表"), 1005);
    makeReport->hide();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {m_calculate, item.read, item.save, item.diagram, item.report, m_loadTool})
        buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(item.back);
    buttons->addWidget(next);
    buttons->addWidget(makeReport);

    auto* top = new QHBoxLayout;
    top->addWidget(spanGroup);
    top->addWidget(loadGroup);
    top->addWidget(designGroup);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(nameRow);
    layout->addWidget(place, 1);
    layout->addLayout(buttons);

    // ---- handlers ----
    connect(m_calculate, &QPushButton::clicked, this, &CDlgLxl::OnCalculate);
    ConnectItemButtons(this, item);
    connect(m_loadTool, &QPushButton::clicked, this, &CDlgLxl::OnLoadInterface);
    connect(next, &QPushButton::clicked, this, &CDlgLxl::OnEnterKey);
    connect(m_spanBar, &QScrollBar::actionTriggered, this, &CDlgLxl::OnSpanScroll);
    connect(m_loadBar, &QScrollBar::actionTriggered, this, &CDlgLxl::OnLoadScroll);
    // Typed by the user (not filled in by the dialog): taken at once only as a
    // count inside its range; anything else waits for the field to be left or
    // for 计算, which refuse it by name, so no key typed is lost to a refusal.
    auto counted = [](const QString& t, const kv::check::FieldRange& range) {
        int n = 0;
        return kv::check::ReadInt(t.toStdString(), n) && kv::check::RangeRefusal(range, n).empty();
    };
    // TakeTypedCount records the counts before the first accepted keystroke, so a later refusal
    // can put them back.
    connect(m_eSpanNum, &QLineEdit::textEdited, this, [this, counted](const QString& t) {
        if (counted(t, kv::beams::kLxlSpanCount)) TakeTypedCount(&CDlgLxl::OnSpanCountChange);
    });
    connect(m_eLoadNum, &QLineEdit::textEdited, this, [this, counted](const QString& t) {
        if (counted(t, kv::beams::kLxlLoadCount)) TakeTypedCount(&CDlgLxl::OnLoadCountChange);
    });
    connect(m_eRedistribution, &QLineEdit::textChanged, this, &CDlgLxl::ShowMinXiCheck);
    connect(m_cLoadType, &QComboBox::activated, this, &CDlgLxl::OnLoadTypeChange);
    for (QComboBox* c : {m_cConGrade, m_cBarGrade, m_cStirrup})
        connect(c, &QComboBox::activated, this, &CDlgLxl::OnGradeChange);
    // A support choice or a dead/live choice is read into the record at once, which also redraws
    // the preview.
    for (QComboBox* c : {static_cast<QComboBox*>(m_cLeft), static_cast<QComboBox*>(m_cRight)})
        connect(c, &QComboBox::activated, this, [this] { ControlsToData(); });
    for (QRadioButton* r : {m_rDead, m_rLive}) connect(r, &QRadioButton::clicked, this, [this] { ControlsToData(); });
    // For these edits eventFilter acts when the field is left: a count edit re-checks the current
    // span or load, a, c or the first two values are read into the record.
    for (QWidget* w : {m_eSpanNum, m_eLength, m_eLoadNum, m_eCurLoad, m_eValue[0], m_eValue[1], m_eValue[2],
                       m_eValue[3]})
        w->installEventFilter(this);
    // These three widgets carry the long tooltips set in SetToolTips; the filter shows them as
    // soon as the mouse enters.
    for (QWidget* w : {static_cast<QWidget*>(m_eRedistribution), static_cast<QWidget*>(m_cBarGrade),
                       static_cast<QWidget*>(m_cMinKsai)})
        w->installEventFilter(this);
}

// The preview holds a raw pointer to m_pDrawing, which the unique_ptr member destroys after this
// body runs.
CDlgLxl::~CDlgLxl() {
    // The preview lets go of the drawing before the drawing goes.
    if (m_pPreview) m_pPreview->SetDrawing(nullptr);
}

int CDlgLxl::exec() {
    // Fills the combos and shows the record before m_opened takes its snapshot, so the snapshot
    // matches what the controls read back.
    OnInitDialog();
    m_opened.Remember(m_pData, [this] { return ControlsToData(); });
    // An item stored with a value its check refuses opens on that span and
    // load to be corrected: the dialog's own move, no change to ask about.
    if (m_pData) {
        // CheckAndShowPlace moves CurSpan and CurLoad to the first place the check names;
        // TakeAgain re-takes the snapshot after that move.
        const std::string refusal = CheckAndShowPlace().all();
        m_opened.TakeAgain();
        TellOutOfRange(refusal);
    }
    return QDialog::exec();
}

void CDlgLxl::OnInitDialog() {
    // A nonzero m_nCopying lets ReadControls read; reject sets it to 0 while it asks about saving.
    m_nCopying = 1;
    m_cLeft->AddBmp(IDB_LXL_LEFT_SIMPLE);
    m_cLeft->AddBmp(IDB_LXL_LEFT_FIXED);
    m_cRight->AddBmp(IDB_JIANZHI);
    m_cRight->AddBmp(IDB_GUDING);
    for (int id : kLxlLoadTypePictures) m_cLoadType->AddBmp(id);
    // The combos are filled before DataToControls, whose Select calls pick among their items.
    FillConCombo(G_guifan, m_cConGrade);
    FillGangJinCombo(G_guifan, m_cBarGrade, 0);
    FillGangJinCombo(G_guifan, m_cStirrup, 3);
    // The order matters: DataToControls sets the redistribution text and the load type index,
    // which ShowMinXiCheck and RefreshLoadControls then read.
    DataToControls();
    ShowMinXiCheck();
    RefreshLoadControls();
    // The load kind radios and the load tool button are hidden on every opening, so dead or live
    // stays whatever the record holds.
    m_loadKindGroup->hide();
    m_rDead->hide();
    m_rLive->hide();
    m_loadTool->hide();
    SetToolTips();
}

void CDlgLxl::SetToolTips() {
    // The tips read on a pale yellow, as the calculation notes do, at most 500 pixels wide.
    PaleYellowTips({m_eRedistribution, m_cBarGrade, m_cMinKsai}, 500);
    const std::string noRedistribution = "注意：\n    如果不调幅，请填0。";
    // Only when G_guifan is 2010 do the three widgets get the tips that name the code's clauses;
    // otherwise only the redistribution edit gets its short note.
    if (G_guifan != 2010) {
        m_eRedistribution->setToolTip(QString::fromStdString(noRedistribution));
        return;
    }
    // The code name returned by GF_GetGuiFanName is spliced into all three tips.
    const std::string code = GF_GetGuiFanName(2010, 1, 2);
    m_eRedistribution->setToolTip(QString::fromStdString(
        "根据" + code +
        "第5.4.3条：\n钢筋混凝土梁支座或节点边缘截面的负弯矩调幅幅度不宜大于25%。\n"
        "弯矩调整后的梁端截面相对受压区高度不应超过0.35。\n" +
        noRedistribution));
    m_cBarGrade->setToolTip(QString::fromStdString(
        "注意：\n    根据" + code +
        "第4.2.1条第2款：\n梁、柱纵向受力普通钢筋应采用HRB400、HRB500、HRBF400、HRBF500\n钢筋。"));
    m_cMinKsai->setToolTip(QString::fromStdString(
        "根据" + code +
        "第5.4.3条：\n弯矩调整后的梁端截面相对受压区高度不宜小于0.10。\n"
        "注：取x=0.1h0，当调幅前的弯矩M<α1·fc·b·x·(h0-0.5x)时，不检查。"));
}

LXL_SPAN& CDlgLxl::CurrentSpan() const {
    // Needs a non-null m_pData. The index is clamped to the array, not to SpanNum, so a CurSpan of
    // 0 or beyond kLxlMaxSpans still names an existing span.
    return m_pData->Spans[Clamped(m_pData->CurSpan, 1, kLxlMaxSpans) - 1];
}

const kv::check::FieldRange& CDlgLxl::Placed(const std::string& place, const kv::check::FieldRange& range) {
    // Keyed by the place text plus the range label, for example "第2跨" plus the length label; the
    // unique_ptr keeps each PlacedRange at a fixed address, so the returned reference stays valid
    // for the dialog's life.
    std::unique_ptr<kv::beams::PlacedRange>& kept = m_placed[place + range.label];
    if (!kept) kept = std::make_unique<kv::beams::PlacedRange>(place, range);
    return *kept;
}

LXL_LOAD& CDlgLxl::CurrentLoad() const {
    LXL_SPAN& span = CurrentSpan();
    // Clamps the current span's CurLoad into 1..kLxlMaxLoads in the same way, so a span with no
    // loads still yields Loads[0].
    return span.Loads[Clamped(span.CurLoad, 1, kLxlMaxLoads) - 1];
}

// ---- copying ------------------------------------------------------------------------

void CDlgLxl::TakeTypedCount(void (CDlgLxl::*change)()) {
    // Only the first accepted keystroke takes the snapshot; later ones keep it, so a refusal goes
    // back to the counts from before typing began.
    if (!m_pData) return;
    if (!m_countsBefore) m_countsBefore = TypedCounts{m_pData->SpanNum, m_pData->CurSpan, CurrentSpan().LoadNum};
    // While this is set, a successful read does not clear the snapshot, which stays until a read
    // outside typing succeeds or a refusal uses it.
    m_takingTyped = true;
    (this->*change)();
    m_takingTyped = false;
}

int CDlgLxl::ControlsToData() {
    // ReadControls returns 1 when it took the controls or had nothing to read, and 2 when a field
    // was refused.
    const int read = ReadControls();
    if (read == 2 && m_countsBefore && m_pData) {
        // A refusal leaves the record as it was before the count was typed.
        m_pData->SpanNum = m_countsBefore->spanNum;
        m_pData->Spans[Clamped(m_countsBefore->span, 1, kLxlMaxSpans) - 1].LoadNum = m_countsBefore->loadNum;
        m_countsBefore.reset();
    } else if (read == 1 && !m_takingTyped) {
        m_countsBefore.reset();
    }
    return read;
}

int CDlgLxl::ReadControls() {
    using namespace kv::ddx;
    using namespace kv::beams;
    // Returns 1 without reading when there is no record or m_nCopying is 0, so callers treat it as
    // taken.
    if (!m_pData || !m_nCopying) return 1;
    // Read into a copy: a field that fails its check leaves the object as it was.
    LXL_FIELDS f = *m_pData;
    std::string name = m_pData->m_strName;
    int spanNum = f.SpanNum;
    if (!Text(m_eName, name, true) || !Int(m_eSpanNum, spanNum, true, kLxlSpanCount)) return 2;
    // Uses the same clamp as CurrentSpan, so the span read is the one on show.
    const int spanNo = Clamped(f.CurSpan, 1, kLxlMaxSpans);
    LXL_SPAN& span = f.Spans[spanNo - 1];
    LXL_SPAN s = span;
    // The span and the load on show are named by their place, as the check of
    // the whole beam names them.
    const std::string spanPlace = "第" + std::to_string(spanNo) + "跨";
    if (!Float(m_eLength, s.Length, true, Placed(spanPlace, kLxlLength)) ||
        !Int(m_eWidth, s.Width, true, Placed(spanPlace, kLxlWidth)) ||
        !Int(m_eHeight, s.Height, true, Placed(spanPlace, kLxlHeight)) ||
        !Int(m_eLoadNum, s.LoadNum, true, Placed(spanPlace, kLxlLoadCount)))
        return 2;
    const int loadNo = Clamped(s.CurLoad, 1, kLxlMaxLoads);
    LXL_LOAD& load = s.Loads[loadNo - 1];
    LXL_LOAD l = load;
    // An index of -1 (nothing selected) keeps the stored type; otherwise the type is the index
    // plus 1.
    if (m_cLoadType->currentIndex() >= 0) l.Type = m_cLoadType->currentIndex() + 1;
    const std::string loadPlace = spanPlace + std::to_string(loadNo) + "号荷载的 ";
    // A value the load's type does not use is hidden: it keeps what it holds.
    auto value = [&](QLineEdit* e, float& v, const kv::check::FieldRange& range) {
        return e->isHidden() || Float(e, v, true, Placed(loadPlace, range));
    };
    // The first value is checked against the range of the type just read, so after a type change
    // Q1 meets the new type's range.
    if (!value(m_eValue[0], l.Q1, lxl_first_value_range(l.Type)) || !value(m_eValue[1], l.Q2, kLxlQ2) ||
        !value(m_eValue[2], l.A, kLxlA) || !value(m_eValue[3], l.C, kLxlC))
        return 2;
    // The factors and the seismic grade are carried, never shown: they keep what they hold.
    if (!Int(m_eAs, f.Cover, true, kLxlCover) || !Int(m_cSpacing, f.StirrupSpacing, true, kLxlSpacing) ||
        !Float(m_eRedistribution, f.Redistribution, true, kLxlRedistribution))
        return 2;
    // load refers into the copy s, so it is written before s is copied into f; after this point
    // nothing can be refused.
    load = l;
    span = s;
    f.SpanNum = spanNum;
    // As for the load type, an empty selection keeps the stored support.
    if (m_cLeft->currentIndex() >= 0) f.LeftSupport = m_cLeft->currentIndex() + 1;
    if (m_cRight->currentIndex() >= 0) f.RightSupport = m_cRight->currentIndex() + 1;
    GetComboGrade(G_guifan, f.ConGrade, m_cConGrade, 0);
    GetComboGrade(G_guifan, f.BarGrade, m_cBarGrade, 1);
    GetComboGrade(G_guifan, f.StirrupGrade, m_cStirrup, 1);
    f.Steam = m_cSteam->isChecked() ? 1 : 0;
    f.MinKsaiCheck = m_cMinKsai->isChecked() ? 1 : 0;
    // Assigns through the LXL_FIELDS base only, so the rest of CLxlData, including the name, is
    // not overwritten from f.
    static_cast<LXL_FIELDS&>(*m_pData) = f;
    m_pData->m_strName = name;
    // Each successful read redraws the preview from the record.
    RefreshPreview();
    return 1;
}

void CDlgLxl::DataToControls() {
    using namespace kv::ddx;
    using namespace kv::beams;
    // Each ddx call with false writes the record's value into its control rather than reading it
    // back.
    if (!m_pData) return;
    CLxlData& d = *m_pData;
    LXL_SPAN& s = CurrentSpan();
    LXL_LOAD& l = CurrentLoad();
    Text(m_eName, d.m_strName, false);
    Int(m_eSpanNum, d.SpanNum, false, kLxlSpanCount);
    m_eCurSpan->setText(QString::number(d.CurSpan));
    Float(m_eLength, s.Length, false, kLxlLength);
    Int(m_eWidth, s.Width, false, kLxlWidth);
    Int(m_eHeight, s.Height, false, kLxlHeight);
    Int(m_eLoadNum, s.LoadNum, false, kLxlLoadCount);
    m_eCurLoad->setText(QString::number(s.CurLoad));
    Float(m_eValue[0], l.Q1, false, lxl_first_value_range(l.Type));
    Float(m_eValue[1], l.Q2, false, kLxlQ2);
    Float(m_eValue[2], l.A, false, kLxlA);
    Float(m_eValue[3], l.C, false, kLxlC);
    // Kind 1 checks the dead-load radio; any other value checks live.
    m_rDead->setChecked(l.Kind == 1);
    m_rLive->setChecked(l.Kind != 1);
    Int(m_eAs, d.Cover, false, kLxlCover);
    Float(m_eSupportFactor, d.SupportFactor, false, kLxlSupportFactor);
    Float(m_eMidFactor, d.MidFactor, false, kLxlMidFactor);
    Float(m_eConFactor, d.ConFactor, false, kLxlConFactor);
    Float(m_eRedistribution, d.Redistribution, false, kLxlRedistribution);
    Int(m_cSeismic, d.Seismic, false, kLxlSeismic);
    Int(m_cSpacing, d.StirrupSpacing, false, kLxlSpacing);
    SelectConCombo(G_guifan, d.ConGrade, m_cConGrade);
    SelectGangJinCombo(G_guifan, d.BarGrade, m_cBarGrade, 0);
    SelectGangJinCombo(G_guifan, d.StirrupGrade, m_cStirrup, 3);
    m_cSteam->setChecked(d.Steam != 0);
    m_cMinKsai->setChecked(d.MinKsaiCheck != 0);
    // A stored value beyond the list gives -1, an empty choice; a stored 0 also gives -1.
    m_cLeft->setCurrentIndex(d.LeftSupport - 1 < m_cLeft->count() ? d.LeftSupport - 1 : -1);
    m_cRight->setCurrentIndex(d.RightSupport - 1 < m_cRight->count() ? d.RightSupport - 1 : -1);
    m_cLoadType->setCurrentIndex(l.Type - 1 < m_cLoadType->count() ? l.Type - 1 : -1);
}

void CDlgLxl::RefreshLoadControls() {
    // The carried factors and the seismic grade are hidden again on every refresh, together with
    // their labels found by id.
    for (QWidget* w : {static_cast<QWidget*>(m_cSeismic), static_cast<QWidget*>(m_eSupportFactor),
                       static_cast<QWidget*>(m_eMidFactor), static_cast<QWidget*>(m_eConFactor)})
        w->hide();
    for (int id : {1360, 1250, 1251, 1253})
        if (auto* label = findChild<QLabel*>(QString::number(id))) label->hide();
    // A span with no loads disables the value edits, the type list and the load bar; the load
    // count edit stays enabled so loads can be added.
    const bool loaded = m_pData && CurrentSpan().LoadNum > 0;
    for (QWidget* w : {static_cast<QWidget*>(m_eValue[0]), static_cast<QWidget*>(m_eValue[1]),
                       static_cast<QWidget*>(m_eValue[2]), static_cast<QWidget*>(m_eValue[3]),
                       static_cast<QWidget*>(m_cLoadType), static_cast<QWidget*>(m_loadBar)})
        w->setEnabled(loaded);
    // Goes by the combo and not the record, so OnLoadTypeChange can show the new type's fields
    // before they are read; with no selection the labels and visibility stay as they were.
    const int type = m_cLoadType->currentIndex() + 1;
    if (type >= 1 && type <= 6) {
        for (int i = 0; i < 4; ++i) {
            const char* label = kLoadFields[type - 1].label[i];
            m_valueLabel[i]->setText(QString::fromUtf8(label));
            m_eValue[i]->setVisible(*label != '\0');
        }
        const QPixmap pm = LxlLoadTypePicture(type);
        m_picture->setIcon(QIcon(pm));
        m_picture->setIconSize(pm.size());
        m_picture->setFixedSize(pm.size() + QSize(6, 6));
        m_picture->setProperty("picture", QStringLiteral("IDB_BITMAP_HZLXTU%1").arg(type));
        m_picture->update();
    }
    RefreshPreview();
}

// Does nothing without a record or a preview window.
void CDlgLxl::RefreshPreview() {
    if (!m_pData || !m_pPreview) return;
    // The preview lets go first, because replacing m_pDrawing destroys the drawing it points at.
    m_pPreview->SetDrawing(nullptr);
    m_pDrawing = std::make_unique<CBase_SGT>();
    m_pDrawing->New_MemDxf();
    m_pDrawing->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    m_pDrawing->Write_Tables();
    // The record draws itself into the new in-memory drawing, which the preview then shows.
    m_pData->DrawModel(m_pDrawing.get(), 0, 0, 1);
    m_pPreview->SetDrawing(m_pDrawing.get());
    m_pPreview->All();
}

void CDlgLxl::ShowMinXiCheck() {
    // Only the redistribution is read: a text that is no number yet keeps the box as it is.
    double p = 0;
    if (kv::check::ReadNumber(m_eRedistribution->text().toStdString(), p)) m_cMinKsai->setVisible(p > 0);
}

int CDlgLxl::CheckLoadGeometry() {
    // Returns 1 when every load fits its span; on the first misfit it tells which one, moves
    // CurSpan and CurLoad there and returns 0.
    if (!m_pData) return 1;
    CLxlData& d = *m_pData;
    // Spans are clamped to 1..kLxlMaxSpans and loads to 0..kLxlMaxLoads, so stored counts out of
    // range cannot index past the arrays.
    const int spans = Clamped(d.SpanNum, 1, kLxlMaxSpans);
    for (int i = 0; i < spans; ++i) {
        LXL_SPAN& s = d.Spans[i];
        const float length = s.Length;
        const int loads = Clamped(s.LoadNum, 0, kLxlMaxLoads);
        for (int j = 0; j < loads; ++j) {
            const LXL_LOAD& l = s.Loads[j];
            const char* format = nullptr;
            // Type 5 with a span of 6 m and a = 3 is refused, since 3 >= 6/2; type 5 with a = 0 is
            // refused as well.
            if ((l.Type == 1 || l.Type == 2) && l.A > length)
                format = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾!  a > 跨长 ,请仔细检查数据!";
            else if (l.Type == 5 && l.A >= length / 2)
                format = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾 !  a >= 跨长/2 ,请仔细检查数据!";
            else if (l.Type == 5 && l.A == 0)
                format = "第%d跨 %d号荷载的几何数据与荷载类型不符合 !  a = 0 ,请仔细检查数据!";
            else if (l.Type == 6 && lxl_micrometres(l.A) + lxl_micrometres(l.C) > lxl_micrometres(length))
                format = "第%d跨跨长与该跨%d号荷载的几何数据有矛盾!  a+c > 跨长 ,请仔细检查数据!";
            if (!format) continue;
            char text[256];
            std::snprintf(text, sizeof text, format, i + 1, j + 1);
            kv::MessageBox(text, kv::MB_OK | kv::MB_ICONINFORMATION);
            // The place is shown by moving the record's own positions, then writing the controls
            // from them.
            d.CurSpan = i + 1;
            s.CurLoad = j + 1;
            DataToControls();
            return 0;
        }
    }
    return 1;
}

kv::check::DataCheck CDlgLxl::CheckAndShowPlace() {
    // Needs a non-null m_pData. lxl_check fills where with the first place it names; a span of 0
    // means no place, and the display is left alone.
    LxlPlace where;
    kv::check::DataCheck check = lxl_check(*m_pData, &where);
    if (where.span > 0) {
        m_pData->CurSpan = where.span;
        if (where.load > 0) CurrentSpan().CurLoad = where.load;
        DataToControls();
        RefreshLoadControls();
    }
    return check;
}

// ---- control events -----------------------------------------------------------------

void CDlgLxl::OnSpanScroll(int action) {
    // On a vertical bar the decreasing step is the upper arrow, which moves to the previous span.
    const bool up = action == QAbstractSlider::SliderSingleStepSub;
    const bool down = action == QAbstractSlider::SliderSingleStepAdd;
    // Putting the slider back to 1 keeps both arrows live for the next step.
    m_spanBar->setSliderPosition(1);
    if ((!up && !down) || !m_pData) return;
    // StepTaken gets a reader that reports whether the controls were taken (not refused); when it
    // returns false no step is made.
    if (!m_spanBar->StepTaken([this] { return ControlsToData() != 2; })) return;
    CLxlData& d = *m_pData;
    // No move past span 1 or past SpanNum: with 3 spans and span 3 on show, the down arrow returns
    // without redrawing.
    if (up && d.CurSpan > 1) {
        --d.CurSpan;
    } else if (down && d.CurSpan < d.SpanNum) {
        ++d.CurSpan;
    } else {
        return;
    }
    // DataToControls sets the load type index before RefreshLoadControls reads it.
    DataToControls();
    RefreshLoadControls();
}

void CDlgLxl::OnLoadScroll(int action) {
    const bool up = action == QAbstractSlider::SliderSingleStepSub;
    const bool down = action == QAbstractSlider::SliderSingleStepAdd;
    m_loadBar->setSliderPosition(1);
    if ((!up && !down) || !m_pData) return;
    if (!m_loadBar->StepTaken([this] { return ControlsToData() != 2; })) return;
    LXL_SPAN& s = CurrentSpan();
    // Bounded by the span's own LoadNum, so a span with no loads never moves off load 1.
    if (up && s.CurLoad > 1) {
        --s.CurLoad;
    } else if (down && s.CurLoad < s.LoadNum) {
        ++s.CurLoad;
    } else {
        return;
    }
    DataToControls();
    RefreshLoadControls();
}

void CDlgLxl::OnSpanCountChange() {
    // Runs when the count edit is left or a typed count is taken; a refusal changes nothing.
    if (!m_pData || ControlsToData() == 2) return;
    // A smaller count with the shown span beyond it goes back to span 1: with span 4 on show and 2
    // typed, span 1 is shown.
    if (m_pData->SpanNum < m_pData->CurSpan) {
        m_pData->CurSpan = 1;
        DataToControls();
        RefreshLoadControls();
    }
}

void CDlgLxl::OnLoadCountChange() {
    if (!m_pData || ControlsToData() == 2) return;
    LXL_SPAN& s = CurrentSpan();
    // Same rule for loads; the controls are refreshed anyway, since a count of 0 or above 0
    // disables or enables the load fields.
    if (s.LoadNum < s.CurLoad) {
        s.CurLoad = 1;
        DataToControls();
    }
    RefreshLoadControls();
}

void CDlgLxl::OnLoadTypeChange() {
    // The type the load already has, taken again from the list, is no change.
    if (m_pData && m_cLoadType->currentIndex() == CurrentLoad().Type - 1) return;
    // A new type starts from the same values whatever the last one held.
    float values[4] = {20.0f, 30.0f, 0.5f, 1.0f};
    const kv::check::FieldRange* ranges[4] = {&lxl_first_value_range(m_cLoadType->currentIndex() + 1),
                                              &kv::beams::kLxlQ2, &kv::beams::kLxlA, &kv::beams::kLxlC};
    // The defaults are written into the edits only; the record changes through the read below.
    for (int i = 0; i < 4; ++i) kv::ddx::Float(m_eValue[i], values[i], false, *ranges[i]);
    // The new type's values show before they are taken: hidden ones are not read.
    RefreshLoadControls();
    // Only visible edits are read, so a value the new type hides keeps the record's old one. On a
    // refusal the edits keep the defaults while the record keeps its old type.
    if (ControlsToData() == 2) return;
    RefreshLoadControls();
}

void CDlgLxl::OnLoadGeometryChange() {
    // Left a or c: read and refresh, so the preview shows the new geometry.
    if (ControlsToData() == 2) return;
    RefreshLoadControls();
}

void CDlgLxl::OnGradeChange() {
    // After the grade is taken, every control is written back from the record.
    if (ControlsToData() == 2) return;
    DataToControls();
}

bool CDlgLxl::eventFilter(QObject* watched, QEvent* event) {
    // Mouse entry shows a widget's tooltip at once; the event is still passed on.
    if (IsMessageFree(event)) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && !w->toolTip().isEmpty()) ShowToolTipNow(w);
        return QDialog::eventFilter(watched, event);
    }
    // LeftForAnotherField decides whether the focus is leaving; any other event is only passed on.
    if (!LeftForAnotherField(event)) return QDialog::eventFilter(watched, event);
    if (watched == m_eSpanNum) OnSpanCountChange();
    else if (watched == m_eLoadNum) OnLoadCountChange();
    else if (watched == m_eValue[2] || watched == m_eValue[3]) OnLoadGeometryChange();
    else if (watched == m_eLength || watched == m_eCurLoad || watched == m_eValue[0] || watched == m_eValue[1])
        ControlsToData();
    // Every branch passes the event on, so the filter never swallows it.
    return QDialog::eventFilter(watched, event);
}

// ---- buttons ------------------------------------------------------------------------

void CDlgLxl::OnCalculate() {
    // Calculating needs a record and readable controls; geometry and the whole-beam check come
    // next, in that order.
    if (!m_pData || ControlsToData() == 2) return;
    if (!CheckLoadGeometry()) {
        // On a geometry misfit the length field of the span now shown receives focus with its text
        // selected.
        m_calculate->setFocus();
        RefreshLoadControls();
        m_eLength->setFocus();
        m_eLength->selectAll();
        return;
    }
    CLxlData& data = *m_pData;
    // A beam no beam can be is refused before the run: the item keeps its results.
    if (RefusedBeforeRun(CheckAndShowPlace())) return;
    // A live load below 0 acts upward: taken where unfavourable, as any live
    // load, but asked once, for a sign slip is the likelier.
    if (const std::string upward = lxl_negative_live_loads(data);
        !upward.empty() && kv::MessageBox("下列活荷载为负值, 将按向上作用的活荷载计算:\n" + upward + "\n\n是否计算?",
                                          kv::MB_YESNO | kv::MB_ICONQUESTION) != kv::IDYES)
        return;
    // A failed run still leaves its drawing and report to look at, and the data saved.
    if (RunCalculationRoad(data, windowTitle().toStdString(), nullptr,
                           {[] { return true; },
                            [&](std::FILE* fp, CBase_SGT* drawing) { lxl_calculate(data, fp, drawing); },
                            false}) !=
        RoadEnd::Written)
        return;
    done(QDialog::Accepted);
}

void CDlgLxl::OnReadData() {
    if (!m_pData) return;
    // The file is checked in a scratch record, so a faulty file never touches the open item; on
    // success the controls are rewritten from the record.
    auto path = ReadDataFile(*m_pData, kFilter, kExt, [](const std::string& file) -> std::optional<std::string> {
        auto scratch = std::make_unique<CLxlData>();
        return FileFaults(*scratch, file, [&] { return lxl_check(*scratch); });
    });
    if (!path) return;
    DataToControls();
    RefreshLoadControls();
    TakeReadFile(*m_pData, *path);
}

void CDlgLxl::OnSaveData() {
    // The reader is handed to SaveDataFile so the typed values can reach the record before it is
    // written.
    if (m_pData) SaveDataFile(*m_pData, kFilter, kExt, [this] { ControlsToData(); });
}

void CDlgLxl::OnShowReport() {
    // The dialog closes accepted after the report is shown.
    ShowItemReport(m_pData);
    done(QDialog::Accepted);
}

void CDlgLxl::OnShowJianTu() {
    // done hides the dialog and sets its result before the sketch is shown.
    done(QDialog::Accepted);
    ShowJianTu(m_pData);
}

// True when the record as it stands, not the controls, fails lxl_check.
bool CDlgLxl::StoredRefused() const { return m_pData && !lxl_check(*m_pData).ok(); }

void CDlgLxl::OnOK() {
    // The reader counts only a full take (1) as read; a refusal or a stored refused value is
    // handled by LeftOutOfRange, and a true result keeps the dialog open.
    if (LeftOutOfRange(StoredRefused(), [this] { return ControlsToData() == 1 ? 1 : 0; }, m_pData, &m_opened)) return;
    ControlsToData();
    // Closes with Rejected only when CheckDataSaved allows it, with the opening snapshot to
    // compare against.
    if (CheckDataSaved(m_pData, &m_opened)) done(QDialog::Rejected);
}

void CDlgLxl::reject() {
    // Esc leaves an item stored out of range, or a slip, as 返回 does.
    if (LeftOutOfRange(StoredRefused(), [this] { return ControlsToData() == 1 ? 1 : 0; }, m_pData, &m_opened)) return;
    // With m_nCopying at 0, any ControlsToData call made while CheckDataSaved runs returns 1
    // without reading the controls.
    m_nCopying = 0;
    if (CheckDataSaved(m_pData, &m_opened)) {
        done(QDialog::Rejected);
        return;
    }
    // Staying on: what is typed from now on must reach the object and its file.
    m_nCopying = 1;
}

// ---- the load tool ------------------------------------------------------------------

int CDlgLxl::RunExtTool(const std::string& exeName, const std::string& toolKey) {
    // The tool is located from its key and exe name; a failed start is reported and gives 0.
    const std::string tool = kv::tools::ToolPath(toolKey, exeName);
    if (!kv::platform::RunOutsideProgram("荷载程序", tool, {}, "")) {
        tell_error(kv::err::kFailure, "荷载程序运行错误！");
        return 0;
    }
    return 1;
}

void CDlgLxl::OnLoadInterface() {
    if (!m_pData || ControlsToData() == 2) return;
    CLxlData& d = *m_pData;
    using kv::tools::kExchangeFile;
    // Span lengths are written in millimetres under [LXLCC]: a length of 6.25 m is written as
    // "6250". The first failed write stops the loop.
    const int spans = Clamped(d.SpanNum, 1, kLxlMaxSpans);
    char key[16], value[64];
    std::snprintf(value, sizeof value, "%d", spans);
    bool written = kv::tools::WriteString(kExchangeFile, "LXLCC", "Num", value);
    for (int i = 0; written && i < spans; ++i) {
        std::snprintf(key, sizeof key, "L%d", i + 1);
        std::snprintf(value, sizeof value, "%.0f", d.Spans[i].Length * 1000.0);
        written = kv::tools::WriteString(kExchangeFile, "LXLCC", key, value);
    }
    // The tool would work on the spans of whatever run last wrote the file.
    if (!written) {
        kv::TellFailedWrite(kv::FailedWrite::Save, kv::tools::WritePath(kExchangeFile), kv::platform::ReasonOf(errno));
        return;
    }
    // Without the tool, what ExOut.ini holds is an answer of some earlier run;
    // so is it when the tool ended leaving the file as it was.
    const kv::tools::ToolFileStamp exchange(kExchangeFile);
    if (!RunExtTool(kToolExe, kToolKey)) return;
    if (!exchange.Changed()) {
        tell_error(kv::err::kWarning, "荷载程序没有写出荷载 ([LXLHZ], " + kv::tools::ReadPath(kExchangeFile) +
                                          "), 各跨荷载仍是原有的。");
        return;
    }

    // Spans without a value stay at 0. A key the tool did not write reads as "0", and atof also
    // gives 0 for text that is no number; both leave that span unloaded.
    float q[kLxlMaxSpans] = {};
    for (int i = 0; i < spans; ++i) {
        std::snprintf(key, sizeof key, "q%d", i + 1);
        const std::string text = kv::tools::GetString(kExchangeFile, "LXLHZ", key, "0");
        const double v = std::atof(text.c_str());
        // "nan", "inf" or a number beyond a float would poison every result.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) {
            tell_error1(kv::err::kWarning, "荷载接口的 %s = %s 不是荷载值, 第%d跨不加荷载。", key, text.c_str(), i + 1);
            continue;
        }
        q[i] = static_cast<float>(v);
    }
    // The values can be edited in a grid, each checked against kLxlToolLoad; cancelling leaves
    // every span as it was.
    CEasyInput grid(this, "连续梁荷载接口", 100, 100);
    for (int i = 0; i < spans; ++i) {
        std::snprintf(key, sizeof key, "q%d(kN/m)", i + 1);
        grid.AddRow(key, &q[i], "%.2f", &kv::beams::kLxlToolLoad);
    }
    if (grid.exec() != QDialog::Accepted) return;
    const int answer = kv::MessageBox("[是]增加这组荷载\n[否]用这组荷载替代原有荷载(原荷载将丢失)。",
                                      kv::MB_YESNO | kv::MB_ICONQUESTION);
    // No clears the load count of every span the tool covered before the new loads are added; Yes
    // appends to the existing loads.
    if (answer == kv::IDNO)
        for (int i = 0; i < spans; ++i) d.Spans[i].LoadNum = 0;
    for (int i = 0; i < spans; ++i) {
        // A value within 0.0001 of zero adds no load.
        if (std::fabs(q[i]) < 0.0001f) continue;
        LXL_SPAN& s = d.Spans[i];
        if (s.LoadNum >= kLxlMaxLoads) {
            tell_error1(kv::err::kWarning, "第%d跨已有%d个荷载, 荷载接口的 q%d = %.2f kN/m 没有加上。", i + 1,
                        kLxlMaxLoads, i + 1, q[i]);
            continue;
        }
        // A negative stored count is raised to 0 before it indexes Loads. The appended load gets
        // type 3 and q; the slot's other fields keep what they held.
        s.LoadNum = std::max(s.LoadNum, 0);
        LXL_LOAD& l = s.Loads[s.LoadNum++];
        l.Type = 3;
        l.Q1 = q[i];
    }
    // A span whose loads were replaced shows one it now has.
    d.ClampCounts();
    DataToControls();
    RefreshLoadControls();
}

std::optional<std::string> ItemFileFaults(const CLxlData&, const std::string& path) {
    // The unnamed record is not used: the file is read into a scratch record of its own and judged
    // by lxl_check.
    return ScratchLineFileFaults<CLxlData>(path, [](const CLxlData& read) { return lxl_check(read); });
}

int RunLxlDialog(QWidget* parent, CLxlData& data) {
    // The dialog works on data in place; the result is Accepted after a written run, the report or
    // the sketch, and Rejected after 返回 or Esc.
    CDlgLxl dlg(parent);
    dlg.SetData(&data);
    return dlg.exec();
}
