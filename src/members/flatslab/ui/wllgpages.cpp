/*
 * Builds three of the flat-slab sheet's pages over one CWllgData: geometry, strip loads and
 * calculation parameters. RunWllgSheet puts them with a CDlgChongQie page into one modal sheet.
 * CWllgPage gives each page a sketch preview, leave handlers for chosen edits, and the kill-active
 * rule by which a page stores its fields on a tab switch. Each PageToData reads its fields into a
 * copy of the WLLG_FIELDS part and stores it only when every field passed. It then refills the
 * record with FillChongQie and redraws; DataToPage goes the other way when a page becomes active.
 * JS_ERROR_CODE is saved and restored around every refill and drawing.
 */
#include "members/flatslab/ui/wllgpages.h"

#include "base/datacheck.h"
#include "base/error.h"
#include "base/globals.h"
#include "base/write_error.h"
#include "codes/guifan.h"
#include "codes/ui/gradecombo.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "members/beams/fem_files.h"
#include "members/flatslab/ranges.h"
#include "members/flatslab/ui/dlgchongqie.h"
#include "members/flatslab/wllg_data.h"
#include "members/flatslab/wllg_frm.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/codec.h"
#include "platform/failure.h"
#include "platform/paths.h"
#include "platform/services.h"
#include "report/script.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/checkdatasaved.h"
#include "views/dialogs/dlghelppic.h"
#include "views/dialogs/jiantu.h"
#include "views/dialogs/moduledlg.h"
#include "views/dialogs/shellservices.h"
#include "widgets/rangemessage.h"
#include "widgets/ui/ddx.h"

#include <cerrno>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

CWllgData G_WllgData;

namespace {

using namespace kv::slabwall::ui;

// Filter in the description|pattern|| form that the file dialogs take.
constexpr const char* kFilter = "无梁楼盖数据文件(*.WLB)|*.WLB||";


QGroupBox* Group(QWidget* parent, const QString& title, QLayout* layout) {
    auto* g = new QGroupBox(title, parent);
    g->setLayout(layout);
    return g;
}

// Where the load pictures are missing the buttons stay empty: the page works without them.
QToolButton* PictureButton(QWidget* parent, int id, const char* picture) {
    auto* b = new QToolButton(parent);
    // The id goes into the object name, and the picture's resource name into a "picture" property
    // on the button.
    b->setObjectName(QString::number(id));
    b->setProperty("picture", QString::fromLatin1(picture));
    b->setEnabled(false);
    QPixmap pm;
    // An empty path or a failed load leaves pm null, and the button stays a plain disabled one
    // with no icon.
    if (const std::string path = CDlgHelpPic::PicturePath(picture); !path.empty()) pm.load(QString::fromStdString(path));
    if (!pm.isNull()) {
        // Disabled, as the picture is no button, but not greyed.
        QIcon icon(pm);
        icon.addPixmap(pm, QIcon::Disabled);
        b->setIcon(icon);
        b->setIconSize(pm.size());
        // The fixed size leaves three pixels of frame around each side of the picture.
        b->setFixedSize(pm.size() + QSize(6, 6));
    }
    return b;
}

}  // namespace

// The flag is set on the data and on its record together, so the two agree.
void UseCivilDefenceRules(CWllgData& data) { data.m_nCivilDefence = data.m_ChongQie.m_nCivilDefence = 1; }

// ---- common ---------------------------------------------------------------------------

CWllgPage::CWllgPage(CWllgData* data, int templateId) : m_pData(data) { setObjectName(QString::number(templateId)); }

CWllgPage::~CWllgPage() {
    // Only a page that made a preview has one to clear. It lets go of the sketch before m_pSketch
    // frees it.
    if (m_pPreview) m_pPreview->SetDrawing(nullptr);
}

// The preview sits in a holder with no margins and the given minimum size. The filter routes
// presses and resizes on the preview to eventFilter.
QWidget* CWllgPage::MakePreview(QSize size) {
    auto* place = new QWidget(this);
    place->setObjectName("1288");
    place->setMinimumSize(size);
    auto* layout = new QVBoxLayout(place);
    layout->setContentsMargins(0, 0, 0, 0);
    m_pPreview = new CDxfWnd(place);
    layout->addWidget(m_pPreview);
    m_pPreview->installEventFilter(this);
    return place;
}

QLineEdit* CWllgPage::MakeEdit(int id, int width) { return Edit(this, id, width); }

// The handler runs each time the edit is left for another field while the page is shown. An edit
// registered twice runs both handlers.
void CWllgPage::OnLeave(QWidget* edit, std::function<void()> changed) {
    edit->installEventFilter(this);
    m_leave.emplace_back(edit, std::move(changed));
}

bool CWllgPage::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview) {
        // A click on the sketch takes the fields, so that it shows what they say.
        if (event->type() == QEvent::MouseButtonPress) {
            // The data is stored before EnableControls, because some pages' enabling reads the
            // stored data and its refilled record.
            PageToData();
            EnableControls();
        } else if (event->type() == QEvent::Resize && m_pSketch) {
            // A resize refits the drawing, once a sketch exists.
            m_pPreview->All();
        }
        return CSheetPage::eventFilter(watched, event);
    }
    // A page going out of sight takes its fields once, in OnKillActive.
    if (CModuleDlg::LeftForAnotherField(event) && isVisible() && !isHidden())
        for (auto& [w, changed] : m_leave)
            if (w == watched) changed();
    return CSheetPage::eventFilter(watched, event);
}

// The fields are filled first, then the enabling that reads them, then the sketch of the stored
// data.
void CWllgPage::OnSetActive() {
    DataToPage();
    EnableControls();
    Redraw();
}

void CWllgPage::OnKillActive() {
    // Only a switch of tabs (or 返回) hides the page while the sheet is shown;
    // a sheet closed or destroyed takes nothing more.
    CDlgTabSheet* sheet = Sheet();
    if (!sheet || !sheet->isVisible() || !isHidden()) return;
    if (sheet->Closing()) {
        // 返回 and Esc leave an item stored out of range (told as the sheet
        // opened) as it is, and a slip typed behind them, without a word more.
        if (m_pData && !m_pData->RangeCheck().ok()) return;
        kv::platform::HeldMessages quiet;
        PageToData();
        return;
    }
    // A tab switch stores the fields. A refused field shows its message, and the data keeps its
    // old values.
    PageToData();
}

void CWllgPage::FillChongQie() {
    // A refused span text is told; the next run starts with the error code as it was.
    const int code = JS_ERROR_CODE;
    m_pData->FillChongQie();
    JS_ERROR_CODE = code;
}

void CWllgPage::Redraw() {
    // A page without a preview, or without data, draws nothing.
    if (!m_pPreview || !m_pData) return;
    // The preview lets go of the old sketch before make_unique replaces it and frees it.
    m_pPreview->SetDrawing(nullptr);
    m_pSketch = std::make_unique<CBase_SGT>();
    m_pSketch->New_MemDxf();
    m_pSketch->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    m_pSketch->Write_Tables();
    // A refused span text leaves the sketch empty, the parser's message in the
    // message window; the next run starts with the error code as it was.
    const int code = JS_ERROR_CODE;
    m_pData->DrawSketch(m_pSketch.get());
    JS_ERROR_CODE = code;
    m_pPreview->SetDrawing(m_pSketch.get());
    m_pPreview->All();
}

// ---- 几何参数 ---------------------------------------------------------------------------

CPageWllgJiHe::CPageWllgJiHe(CWllgData* data) : CWllgPage(data, 177) {
    m_eName = MakeEdit(3087, 300);
    m_rTop = Radio(this, QStringLiteral("顶层"), 1283);
    m_rMid = Radio(this, QStringLiteral("中间层"), 1281);
    // The group makes top storey and middle storey exclusive.
    auto* storeys = new QButtonGroup(this);
    storeys->addButton(m_rTop, 0);
    storeys->addButton(m_rMid, 1);
    m_eSpans = MakeEdit(1371, 220);
    m_eWidth = MakeEdit(1196);
    m_eThick = MakeEdit(1242);
    m_eUpper = MakeEdit(1290);
    m_eLower = MakeEdit(1277);
    // Index 0, 1 and 2 are the left edge, middle and right edge columns, as the heads below label
    // them.
    constexpr int roundIds[3] = {1294, 1297, 1376}, bIds[3] = {1274, 1279, 1285}, hIds[3] = {1300, 1301, 1304},
                  dIds[3] = {1306, 1309, 1311};
    for (int i = 0; i < 3; ++i) {
        m_cRound[i] = Check(this, QStringLiteral("圆柱"), roundIds[i]);
        m_eB[i] = MakeEdit(bIds[i]);
        m_eH[i] = MakeEdit(hIds[i]);
        m_eD[i] = MakeEdit(dIds[i]);
    }
    // Index 0 and 1 are stored as m_nEdgeCap 0 and 1.
    m_cEdgeCap = Combo(this, 3196, {QStringLiteral("不考虑"), QStringLiteral("考虑")});
    m_lEdgeCap = Label(this, QStringLiteral("是否考虑边柱柱帽对计算跨度的影响"), 3197);

    auto* name = new QHBoxLayout;
    name->addWidget(Label(this, QStringLiteral("说明:")));
    name->addWidget(m_eName, 1);

    auto* slab = new QGridLayout;
    auto* storeyRow = new QHBoxLayout;
    storeyRow->addWidget(m_rTop);
    storeyRow->addWidget(m_rMid);
    storeyRow->addStretch(1);
    slab->addLayout(storeyRow, 0, 0, 1, 4);
    AddField(slab, this, 1, 0, QStringLiteral("各跨长(m):"), m_eSpans);
    // The spans edit is placed across columns 1 to 3 of its row.
    slab->addWidget(m_eSpans, 1, 1, 1, 3);
    AddField(slab, this, 2, 0, QStringLiteral("板带宽(mm):"), m_eWidth);
    AddField(slab, this, 2, 1, QStringLiteral("板带厚(mm):"), m_eThick);
    AddField(slab, this, 3, 0, QStringLiteral("上层高(m):"), m_eUpper);
    AddField(slab, this, 3, 1, QStringLiteral("下层高(m):"), m_eLower);
    slab->setColumnStretch(1, 1);
    slab->setColumnStretch(3, 1);

    auto* columns = new QGridLayout;
    const QString heads[3] = {QStringLiteral("左边柱"), QStringLiteral("中柱"), QStringLiteral("右边柱")};
    const QString rows[3] = {QStringLiteral("柱宽(mm):"), QStringLiteral("柱高(mm):"), QStringLiteral("直径(mm):")};
    for (int r = 0; r < 3; ++r) columns->addWidget(Label(this, rows[r]), r + 2, 0, Qt::AlignRight);
    for (int i = 0; i < 3; ++i) {
        columns->addWidget(Label(this, heads[i]), 0, i + 1, Qt::AlignCenter);
        columns->addWidget(m_cRound[i], 1, i + 1);
        columns->addWidget(m_eB[i], 2, i + 1);
        columns->addWidget(m_eH[i], 3, i + 1);
        columns->addWidget(m_eD[i], 4, i + 1);
    }
    auto* edgeCap = new QHBoxLayout;
    edgeCap->addWidget(m_lEdgeCap);
    edgeCap->addWidget(m_cEdgeCap);
    edgeCap->addStretch(1);

    auto* fields = new QVBoxLayout;
    fields->addLayout(name);
    fields->addWidget(Group(this, QStringLiteral("板带"), slab));
    fields->addWidget(Group(this, QStringLiteral("柱"), columns));
    fields->addLayout(edgeCap);
    fields->addStretch(1);

    QPushButton* save = Button(this, QStringLiteral("存数据"), 1377);
    QPushButton* read = Button(this, QStringLiteral("读数据"), 3086);
    QPushButton* diagrams = Button(this, QStringLiteral("查简图"), 3089);
    QPushButton* report = Button(this, QStringLiteral("查报表"), 3091);
    QPushButton* calculate = Button(this, QStringLiteral("计算"), 1359);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {read, save, diagrams, report, calculate}) buttons->addWidget(b);

    auto* right = new QVBoxLayout;
    right->addWidget(MakePreview(QSize(420, 300)), 1);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(right, 1);

    // Each entry is cast to one base type so the braced list has a single element type.
    for (QAbstractButton* b : {static_cast<QAbstractButton*>(m_rTop), static_cast<QAbstractButton*>(m_rMid),
                               static_cast<QAbstractButton*>(m_cRound[0]), static_cast<QAbstractButton*>(m_cRound[1]),
                               static_cast<QAbstractButton*>(m_cRound[2])})
        connect(b, &QAbstractButton::clicked, this, &CPageWllgJiHe::OnChange);
    // These three fields change the sketch or the enabling, so they are stored as soon as they are
    // left. The other fields wait for a tab switch or a press on the sketch.
    for (QWidget* e : {m_eLower, m_eUpper, m_eSpans}) OnLeave(e, [this] { OnChange(); });
    connect(save, &QPushButton::clicked, this, &CPageWllgJiHe::OnSaveData);
    connect(read, &QPushButton::clicked, this, &CPageWllgJiHe::OnReadData);
    connect(diagrams, &QPushButton::clicked, this, &CPageWllgJiHe::OnShowJianTu);
    connect(report, &QPushButton::clicked, this, &CPageWllgJiHe::OnShowReport);
    connect(calculate, &QPushButton::clicked, this, &CPageWllgJiHe::OnCalculate);
}

int CPageWllgJiHe::DataToPage() {
    using namespace kv::ddx;
    // Without data nothing is shown, but 1 is still returned.
    if (!m_pData) return 1;
    CWllgData& d = *m_pData;
    Text(m_eName, d.m_strName, false);
    m_rTop->setChecked(d.m_nMidStorey == 0);
    m_rMid->setChecked(d.m_nMidStorey != 0);
    Text(m_eSpans, d.m_szSpans, false);
    namespace g = kv::flatslab::range;
    Int(m_eWidth, d.m_nStripWidth, false, g::kStripWidth);
    Int(m_eThick, d.m_nSlabThick, false, g::kSlabThickness);
    Float(m_eUpper, d.m_fUpperHeight, false, g::kUpperHeight);
    Float(m_eLower, d.m_fLowerHeight, false, g::kLowerHeight);
    // Pointers in left, middle, right order, so one loop serves all three columns' fields.
    int* round[3] = {&d.m_nLeftRound, &d.m_nMidRound, &d.m_nRightRound};
    int* b[3] = {&d.m_nLeftColB, &d.m_nMidColB, &d.m_nRightColB};
    int* h[3] = {&d.m_nLeftColH, &d.m_nMidColH, &d.m_nRightColH};
    int* dia[3] = {&d.m_nLeftColD, &d.m_nMidColD, &d.m_nRightColD};
    for (int i = 0; i < 3; ++i) {
        m_cRound[i]->setChecked(*round[i] != 0);
        Int(m_eB[i], *b[i], false, g::kColumnB[i]);
        Int(m_eH[i], *h[i], false, g::kColumnH[i]);
        Int(m_eD[i], *dia[i], false, g::kColumnD[i]);
    }
    // Any stored value other than 1 shows as 不考虑.
    m_cEdgeCap->setCurrentIndex(d.m_nEdgeCap == 1 ? 1 : 0);
    return 1;
}

int CPageWllgJiHe::PageToData() {
    using namespace kv::ddx;
    if (!m_pData) return 1;
    CWllgData& data = *m_pData;
    // Into a copy: a field that fails leaves the object as it was.
    WLLG_FIELDS d = data;
    // The name is read into a local and written to the data only after every field has passed.
    std::string name = data.m_strName;
    Text(m_eName, name, true);
    std::string spans;
    Text(m_eSpans, spans, true);
    // The span text's field holds 299 bytes as the file keeps them.
    if (kv::platform::GbkLength(spans) > static_cast<std::size_t>(kSpanBytes)) {
        kv::ddx::RefuseField(m_eSpans, "请输入不超过 " + std::to_string(kSpanBytes) + " 个字符。");
        return 0;
    }
    namespace g = kv::flatslab::range;
    // A span text is refused by field and value as every other field is: one
    // that does not read, then a span length out of its range.
    for (const std::string& refusal : {CWllgData::SpanTextRefusal(spans), CWllgData::SpanRangeRefusal(spans)}) {
        if (refusal.empty()) continue;
        kv::ddx::RefuseWith(m_eSpans, refusal);
        return 0;
    }
    d.m_szSpans = spans;
    // The first refused field stops the chain, and the copy is dropped.
    if (!Int(m_eWidth, d.m_nStripWidth, true, g::kStripWidth) ||
        !Int(m_eThick, d.m_nSlabThick, true, g::kSlabThickness) ||
        !Float(m_eUpper, d.m_fUpperHeight, true, g::kUpperHeight) ||
        !Float(m_eLower, d.m_fLowerHeight, true, g::kLowerHeight))
        return 0;
    int* round[3] = {&d.m_nLeftRound, &d.m_nMidRound, &d.m_nRightRound};
    int* b[3] = {&d.m_nLeftColB, &d.m_nMidColB, &d.m_nRightColB};
    int* h[3] = {&d.m_nLeftColH, &d.m_nMidColH, &d.m_nRightColH};
    int* dia[3] = {&d.m_nLeftColD, &d.m_nMidColD, &d.m_nRightColD};
    for (int i = 0; i < 3; ++i) {
        if (!Int(m_eB[i], *b[i], true, g::kColumnB[i]) || !Int(m_eH[i], *h[i], true, g::kColumnH[i]) ||
            !Int(m_eD[i], *dia[i], true, g::kColumnD[i]))
            return 0;
        *round[i] = m_cRound[i]->isChecked() ? 1 : 0;
    }
    d.m_nMidStorey = m_rMid->isChecked() ? 1 : 0;
    // With no current item the stored choice stays as it was.
    if (m_cEdgeCap->currentIndex() >= 0) d.m_nEdgeCap = m_cEdgeCap->currentIndex();
    // Only the WLLG_FIELDS part is assigned, through a reference to that base.
    static_cast<WLLG_FIELDS&>(data) = d;
    data.m_strName = name;
    // The record is refilled from the new data first, and the sketch is drawn after it.
    FillChongQie();
    Redraw();
    return 1;
}

void CPageWllgJiHe::EnableControls() {
    // The upper storey height applies only to a middle storey.
    m_eUpper->setEnabled(m_rMid->isChecked());
    for (int i = 0; i < 3; ++i) {
        const bool round = m_cRound[i]->isChecked();
        m_eB[i]->setEnabled(!round);
        m_eH[i]->setEnabled(!round);
        // A round column takes its diameter; a rectangular one takes its width and height.
        m_eD[i]->setEnabled(round);
    }
    const bool cap = m_pData && m_pData->m_ChongQie.m_nHasCap != 0;
    // The edge-cap choice shows only when the record has a cap.
    m_cEdgeCap->setVisible(cap);
    m_lEdgeCap->setVisible(cap);
}

void CPageWllgJiHe::OnChange() {
    PageToData();
    EnableControls();
}

void CPageWllgJiHe::OnSaveData() {
    if (!m_pData) return;
    auto path = kv::platform::AskSaveFileName({"", kFilter, "", G_strWorkPath}, G_strWorkPath);
    if (!path) return;
    // The fields are stored only after a path was chosen, so a cancel changes nothing.
    PageToData();
    if (const auto saved = SaveDataWithReason(*m_pData, *path); !saved) {
        kv::TellFailedWrite(kv::FailedWrite::Save, *path, saved.Reason());
        return;
    }
    // The window title shows the file just saved.
    setWindowTitle(QString::fromStdString(*path));
}

void CPageWllgJiHe::OnReadData() {
    if (!m_pData) return;
    auto path = kv::platform::FileDialogs().GetOpenFileName({"", kFilter, "", G_strWorkPath});
    if (!path) return;
    // A file the reader refuses has been told, and one holding values that do not
    // read or are out of their range is refused naming every one by field and
    // value: the page and the item keep what they hold.
    {
        CWllgData scratch;
        const std::optional<std::string> faults = FileFaults(scratch, *path, [&] { return scratch.RangeCheck(); });
        if (!faults) return;
        if (!faults->empty()) {
            kv::MessageBox(*faults, kv::MB_OK | kv::MB_ICONWARNING);
            return;
        }
    }
    // The stem in use is kept before LoadData, which may take another from the file.
    const std::string stem = m_pData->m_strStem;
    if (!m_pData->LoadData(path->c_str())) return;
    // A run's files keep the names of the stem in use, not those the file's query lines give.
    m_pData->SetFileName(stem);
    DataToPage();
    EnableControls();
    Redraw();
    setWindowTitle(QString::fromStdString(*path));
    // In project mode the loaded data is stored back to the item as well.
    if (IsProjectMode()) kv::shell::StoreItemData(m_pData);
}

void CPageWllgJiHe::OnShowJianTu() {
    // The sheet closes with 1 before the diagrams are shown.
    if (CDlgTabSheet* sheet = Sheet()) sheet->done(1);
    ShowJianTu(m_pData);
}

void CPageWllgJiHe::OnShowReport() {
    // The report file is opened from the work folder before the sheet closes.
    if (m_pData) kv::shell::ReadReport(G_strWorkPath + m_pData->GetRtfFileName(0));
    if (CDlgTabSheet* sheet = Sheet()) sheet->done(1);
}

void CPageWllgJiHe::OnCalculate() {
    if (!m_pData) return;
    CWllgData& data = *m_pData;
    // A field refused by its name and value runs nothing: the object and the
    // item's files stay as they were.
    if (!PageToData()) return;
    // Data no run takes is refused in a box by field and value before anything runs.
    if (RefusedBeforeRun(data.RangeCheck())) return;
    // The library's work files go with a run that does not end.
    const auto fem = FemWorkFiles();
    const bool ran = RunCheckedResultsRoad(
        data, data.m_strName.empty() ? "无梁楼盖" : data.m_strName,
        [&] {
            // The run's work files belong in the work folder.
            const std::string here = kv::platform::CurrentFolder();
            // The folder is switched only when a work folder is set. The previous folder is put
            // back after the run in either case.
            if (!G_strWorkPath.empty()) kv::platform::SetCurrentFolder(G_strWorkPath);
            WrittenResults left;
            // Refused data keeps the sheet open and the item as it was; the message window says why.
            left.calculated = wllg_calculate(&data) != kWllgRefused;
            kv::platform::SetCurrentFolder(here);
            return left;
        },
        std::vector<std::string>(fem.begin(), fem.end()));
    // A run that did not go through leaves the sheet open.
    if (!ran) return;
    if (CDlgTabSheet* sheet = Sheet()) sheet->done(1);
}

// ---- 板带荷载 ---------------------------------------------------------------------------

CPageWllgBanDai::CPageWllgBanDai(CWllgData* data) : CWllgPage(data, 178) {
    // kIds gives the 13 edits' ids in the same order as the v arrays in DataToPage and PageToData.
    for (int i = 0; i < 13; ++i) m_eLoad[i] = MakeEdit(kIds[i]);
    auto* slab = new QHBoxLayout;
    slab->addWidget(Label(this, QStringLiteral("q (kN/m2):")));
    // Index 4 is the slab load q, bound to m_fSlabQ.
    slab->addWidget(m_eLoad[4]);
    slab->addStretch(1);

    // The four columns: a, q1, q2 each (indices into the field order).
    struct ColumnLoads {
        const char* title;
        int a, q1, q2;
    };
    // Example: 左上柱 takes edits 0, 5 and 9, which DataToPage binds to m_fUpLeftA, m_fUpLeftQ1 and
    // m_fUpLeftQ2.
    constexpr ColumnLoads kColumns[4] = {
        {"左上柱", 0, 5, 9}, {"右上柱", 2, 7, 11}, {"左下柱", 1, 6, 10}, {"右下柱", 3, 8, 12}};
    auto* columns = new QGridLayout;
    const QString heads[3] = {QStringLiteral("a (m)"), QStringLiteral("q1 (kN/m)"), QStringLiteral("q2 (kN/m)")};
    for (int c = 0; c < 3; ++c) columns->addWidget(Label(this, heads[c]), 0, c + 1, Qt::AlignCenter);
    for (int r = 0; r < 4; ++r) {
        const ColumnLoads& col = kColumns[r];
        columns->addWidget(Label(this, QString::fromUtf8(col.title) + ":"), r + 1, 0, Qt::AlignRight);
        columns->addWidget(m_eLoad[col.a], r + 1, 1);
        columns->addWidget(m_eLoad[col.q1], r + 1, 2);
        columns->addWidget(m_eLoad[col.q2], r + 1, 3);
    }

    auto* pictures = new QHBoxLayout;
    pictures->addWidget(PictureButton(this, 1282, "IDB_BITMAP_HZLEFT"));
    pictures->addWidget(PictureButton(this, 1008, "IDB_BITMAP_HZMID"));
    pictures->addWidget(PictureButton(this, 1042, "IDB_BITMAP_HZRIGHT"));
    pictures->addStretch(1);

    auto* fields = new QVBoxLayout;
    fields->addWidget(Group(this, QStringLiteral("板面荷载"), slab));
    fields->addWidget(Group(this, QStringLiteral("柱侧荷载"), columns));
    fields->addWidget(DesignValueNote(this));
    fields->addLayout(pictures);
    fields->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addWidget(MakePreview(QSize(380, 300)), 1);

    // Each load is stored as soon as it is left, which refills the record and redraws.
    for (QLineEdit* e : m_eLoad) OnLeave(e, [this] { PageToData(); });
}

int CPageWllgBanDai::DataToPage() {
    if (!m_pData) return 1;
    CWllgData& d = *m_pData;
    float* v[13] = {&d.m_fUpLeftA,   &d.m_fLowLeftA,   &d.m_fUpRightA,  &d.m_fLowRightA, &d.m_fSlabQ,
                    &d.m_fUpLeftQ1,  &d.m_fLowLeftQ1,  &d.m_fUpRightQ1, &d.m_fLowRightQ1, &d.m_fUpLeftQ2,
                    &d.m_fLowLeftQ2, &d.m_fUpRightQ2, &d.m_fLowRightQ2};
    for (int i = 0; i < 13; ++i) kv::ddx::Float(m_eLoad[i], *v[i], false, kv::flatslab::range::kLoads[i]);
    return 1;
}

int CPageWllgBanDai::PageToData() {
    if (!m_pData) return 1;
    WLLG_FIELDS d = *m_pData;
    float* v[13] = {&d.m_fUpLeftA,   &d.m_fLowLeftA,   &d.m_fUpRightA,  &d.m_fLowRightA, &d.m_fSlabQ,
                    &d.m_fUpLeftQ1,  &d.m_fLowLeftQ1,  &d.m_fUpRightQ1, &d.m_fLowRightQ1, &d.m_fUpLeftQ2,
                    &d.m_fLowLeftQ2, &d.m_fUpRightQ2, &d.m_fLowRightQ2};
    for (int i = 0; i < 13; ++i)
        if (!kv::ddx::Float(m_eLoad[i], *v[i], true, kv::flatslab::range::kLoads[i])) return 2;
    static_cast<WLLG_FIELDS&>(*m_pData) = d;
    FillChongQie();
    Redraw();
    return 1;
}

void CPageWllgBanDai::EnableControls() {
    const bool mid = m_pData && m_pData->m_nMidStorey != 0;
    // Indices 0, 2, 5, 7, 9 and 11 are the two upper columns' a, q1 and q2. They are enabled only
    // for a middle storey.
    for (int i : {0, 2, 5, 7, 9, 11}) m_eLoad[i]->setEnabled(mid);
}

// ---- 计算参数 ---------------------------------------------------------------------------

CPageWllgCanShu::CPageWllgCanShu(CWllgData* data) : CWllgPage(data, 179) {
    m_cCon = Combo(this, 1112);
    m_cBar = Combo(this, 1182);
    m_cSteam = Check(this, QStringLiteral("蒸气养护或掺早强剂"), 1352);
    m_eAs = MakeEdit(1138);
    m_eRedist = MakeEdit(1121);
    constexpr int colIds[3] = {1126, 1131, 1135}, midIds[3] = {1141, 1144, 1147};
    for (int i = 0; i < 3; ++i) {
        m_eCol[i] = MakeEdit(colIds[i]);
        m_eMid[i] = MakeEdit(midIds[i]);
        // The middle-strip factors are derived as 1 minus the column-strip factor, and are only
        // shown.
        m_eMid[i]->setEnabled(false);
    }
    m_cCapDesign = Check(this, QStringLiteral("考虑柱帽对柱上板带配筋的影响 (柱帽下反)"), 3207);

    auto* materials = new QGridLayout;
    AddField(materials, this, 0, 0, QStringLiteral("砼强度等级:"), m_cCon);
    AddField(materials, this, 1, 0, QStringLiteral("钢筋级别:"), m_cBar);
    AddField(materials, this, 2, 0, QStringLiteral("配筋计算as(mm):"), m_eAs);
    AddField(materials, this, 3, 0, QStringLiteral("支座弯矩调幅幅度(%):"), m_eRedist);
    materials->addWidget(m_cSteam, 4, 0, 1, 2);
    materials->setColumnStretch(1, 1);

    auto* factors = new QGridLayout;
    const QString heads[3] = {QStringLiteral("边支座"), QStringLiteral("跨中"), QStringLiteral("内支座")};
    factors->addWidget(Label(this, QStringLiteral("柱上板带:")), 1, 0, Qt::AlignRight);
    factors->addWidget(Label(this, QStringLiteral("跨中板带:")), 2, 0, Qt::AlignRight);
    for (int i = 0; i < 3; ++i) {
        factors->addWidget(Label(this, heads[i]), 0, i + 1, Qt::AlignCenter);
        factors->addWidget(m_eCol[i], 1, i + 1);
        factors->addWidget(m_eMid[i], 2, i + 1);
    }

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Group(this, QStringLiteral("材料与配筋"), materials));
    layout->addWidget(Group(this, QStringLiteral("板带弯矩分配系数"), factors));
    layout->addWidget(m_cCapDesign);
    layout->addStretch(1);

    // The combos are filled before DataToPage selects the stored grades in them.
    FillConCombo(G_guifan, m_cCon);
    FillGangJinCombo(G_guifan, m_cBar, 1);
    m_eRedist->setToolTip(RedistributionTip());
    // The filter lets eventFilter show the tooltip at once.
    m_eRedist->installEventFilter(this);
    // The note reads on a pale yellow, at most 500 pixels wide.
    PaleYellowTips({m_eRedist}, 500);
    for (QLineEdit* e : m_eCol)
        OnLeave(e, [this] {
            // The middle-strip factors follow at once.
            PageToData();
            DataToPage();
        });
}

QString CPageWllgCanShu::RedistributionTip() {
    const std::string note = "注意：\n    如果不调幅，请填0。";
    // Any other G_guifan gets only the bare note; 2010 adds the clause text with
    // GF_GetGuiFanName's name.
    if (G_guifan != 2010) return QString::fromStdString(note);
    return QString::fromStdString(std::string("根据") + GF_GetGuiFanName(2010, 1, 2) +
                                  "第5.4.3条：\n钢筋混凝土梁支座或节点边缘截面的负弯矩调幅幅度不宜大于25%。\n"
                                  "弯矩调整后的梁端截面相对受压区高度不应超过0.35，且不宜小于0.10。\n" +
                                  note);
}

bool CPageWllgCanShu::eventFilter(QObject* watched, QEvent* event) {
    // The note comes at once: it is read before the value is typed.
    if (watched == m_eRedist && event->type() == QEvent::Enter)
        QToolTip::showText(m_eRedist->mapToGlobal(QPoint(0, m_eRedist->height())), m_eRedist->toolTip(), m_eRedist);
    return CWllgPage::eventFilter(watched, event);
}

int CPageWllgCanShu::DataToPage() {
    using namespace kv::ddx;
    if (!m_pData) return 1;
    CWllgData& d = *m_pData;
    SelectConCombo(G_guifan, d.m_nConGrade, m_cCon);
    SelectGangJinCombo(G_guifan, d.m_nBarGrade, m_cBar, 1);
    m_cSteam->setChecked(d.m_nSteam != 0);
    namespace g = kv::flatslab::range;
    Int(m_eAs, d.m_nAs, false, g::kCover);
    Float(m_eRedist, d.m_fRedist, false, g::kRedistribution);
    float* col[3] = {&d.m_fColEdge, &d.m_fColMid, &d.m_fColInner};
    for (int i = 0; i < 3; ++i) {
        Float(m_eCol[i], *col[i], false, g::kColumnStrip[i]);
        // Example: a column-strip factor of 0.75 shows 0.25. The stored middle factor is not read
        // here.
        float mid = 1.0f - *col[i];
        Float(m_eMid[i], mid, false, g::kMiddleStrip[i]);
    }
    const CHONGQIE_JS_STRUCT& r = d.m_ChongQie;
    // The box is checked only when the record has a cap below the slab and the data asks for the
    // cap design.
    m_cCapDesign->setChecked(r.m_nHasCap && r.m_nCapDown && d.m_nCapDesign != 0);
    return 1;
}

int CPageWllgCanShu::PageToData() {
    using namespace kv::ddx;
    if (!m_pData) return 1;
    WLLG_FIELDS d = *m_pData;
    namespace g = kv::flatslab::range;
    if (!Int(m_eAs, d.m_nAs, true, g::kCover) || !Float(m_eRedist, d.m_fRedist, true, g::kRedistribution)) return 0;
    float* col[3] = {&d.m_fColEdge, &d.m_fColMid, &d.m_fColInner};
    float* mid[3] = {&d.m_fMidEdge, &d.m_fMidMid, &d.m_fMidInner};
    for (int i = 0; i < 3; ++i) {
        if (!Float(m_eCol[i], *col[i], true, g::kColumnStrip[i])) return 0;
        *mid[i] = 1.0f - *col[i];
    }
    GetComboGrade(G_guifan, d.m_nConGrade, m_cCon, 0);
    GetComboGrade(G_guifan, d.m_nBarGrade, m_cBar, 1);
    d.m_nSteam = m_cSteam->isChecked() ? 1 : 0;
    const CHONGQIE_JS_STRUCT& r = d.m_ChongQie;
    // The flag is cleared whenever the cap is missing or above the slab, whatever the box says.
    d.m_nCapDesign = r.m_nHasCap && r.m_nCapDown && m_cCapDesign->isChecked() ? 1 : 0;
    static_cast<WLLG_FIELDS&>(*m_pData) = d;
    // The record follows the new materials and factors.
    FillChongQie();
    return 1;
}

void CPageWllgCanShu::EnableControls() {
    const bool below = m_pData && m_pData->m_ChongQie.m_nHasCap && m_pData->m_ChongQie.m_nCapDown;
    // The cap-design box can be used only for a cap below the slab.
    m_cCapDesign->setEnabled(below);
}

// ---- the sheet ------------------------------------------------------------------------

std::optional<std::string> ItemFileFaults(const CWllgData&, const std::string& path) {
    // The check goes through ScratchLineFileFaults with CWllgData's RangeCheck, not through the
    // given data.
    return ScratchLineFileFaults<CWllgData>(path, &CWllgData::RangeCheck);
}

int RunWllgSheet(QWidget* parent, CWllgData& data) {
    // Data stored before its ranges were declared opens, with every field and value named.
    if (const std::string faults = data.RangeCheck().all(); !faults.empty())
        kv::MessageBox(faults, kv::MB_OK | kv::MB_ICONWARNING);
    CDlgTabSheet sheet(parent, &data);
    // Every page refills the punching record as it is left: a fresh item whose
    // record is filled only so has nothing of the user's to save.
    sheet.SetOpeningTransfer([&data] {
        // JS_ERROR_CODE is restored as in CWllgPage::FillChongQie, and 1 reports the transfer as
        // done.
        const int code = JS_ERROR_CODE;
        data.FillChongQie();
        JS_ERROR_CODE = code;
        return 1;
    });
    // The pages live on the stack beside the sheet and leave it before it goes.
    CDlgChongQie chongQie(&data.m_ChongQie, &data);
    CPageWllgJiHe jiHe(&data);
    CPageWllgBanDai banDai(&data);
    CPageWllgCanShu canShu(&data);
    sheet.SetCaption("无梁楼盖");
    sheet.AddPage("几何参数", &jiHe);
    sheet.AddPage("板带荷载", &banDai);
    sheet.AddPage("计算参数", &canShu);
    // The record's page comes last, after the pages whose data it reads.
    sheet.AddPage("冲切验算", &chongQie);
    // The pages carry their own buttons; Enter takes nothing.
    if (auto* ok = sheet.findChild<QPushButton*>("1")) ok->hide();
    // The result is the value a page passes to done: 1 after the diagrams, the report or a
    // finished run.
    return sheet.exec();
}
