/*
 * Builds the page that shows and edits one CHONGQIE_JS_STRUCT record, next to a sketch of it and a
 * list of run messages. The slab's own values are shown disabled: sizes, load, as, concrete grade
 * and column shape. The cap, stirrup and drop-panel choices are the ones edited here. RecordToPage
 * fills the controls; PageToRecord validates every field into a copy, stores it and redraws;
 * EnableControls follows the radios and the span count of the CWllgData beside the record. A radio
 * click, a field left or a press on the sketch runs OnChange, which keeps record, enabling and
 * sketch in step. The check buttons hand a run function to RunAndList, which lists the lines that
 * run writes to Message.Box.
 */
#include "members/flatslab/ui/dlgchongqie.h"

#include "base/error.h"
#include "base/globals.h"
#include "base/textio.h"
#include "base/write_error.h"
#include "codes/ui/gradecombo.h"
#include "drawing/base_sgt.h"
#include "drawing/ui/dtview.h"
#include "members/flatslab/chongqie.h"
#include "members/flatslab/ranges.h"
#include "members/flatslab/wllg_data.h"
#include "members/slabwall/ui/dlgcontrols.h"
#include "platform/services.h"
#include "views/dialogs/calcroad.h"
#include "views/dialogs/moduledlg.h"
#include "widgets/ui/ddx.h"
#include "widgets/ui/waitcursor.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

using namespace kv::slabwall::ui;

// Filters in the description|pattern|| form, which the file dialogs below take.
constexpr const char* kKcqFilter = "矩形井字梁数据(*.KCQ)|*.KCQ||";
constexpr const char* kOutFilter = "报表文件(*.OUT)|*.OUT||";


// Two radios of one choice, side by side.
QHBoxLayout* Pair(QWidget* parent, QRadioButton* a, QRadioButton* b) {
    // The group is parented to the page, so it lives as long as the page, and it makes the two
    // radios exclusive with ids 0 and 1.
    auto* group = new QButtonGroup(parent);
    group->addButton(a, 0);
    group->addButton(b, 1);
    auto* row = new QHBoxLayout;
    row->addWidget(a);
    row->addWidget(b);
    row->addStretch(1);
    return row;
}

}  // namespace

CDlgChongQie::CDlgChongQie(CHONGQIE_JS_STRUCT* record, CWllgData* data) : m_pRecord(record), m_pData(data) {
    // The object name carries the page's template id, as CWllgPage does for the other pages.
    setObjectName("182");
    m_cSteam = Check(this, QStringLiteral("蒸气养护或掺早强剂"), 1352);
    // The steam-curing flag comes from the record and is only shown here.
    m_cSteam->setEnabled(false);
    m_cStirrup = Combo(this, 1248);
    m_cSpacing = Combo(this, 1361, {"70", "80", "100", "120", "125", "150", "175", "200"}, true);
    m_cConGrade = Combo(this, 1176);
    // Fourteen grades, 15 to 80 in steps of 5, each with its number as item data; RecordToPage's
    // kListed counts on this size.
    for (int grade = 15; grade <= 80; grade += 5) m_cConGrade->addItem(QString::number(grade), grade);
    m_cConGrade->setEnabled(false);
    m_eLength = Edit(this, 1016);
    m_eWidth = Edit(this, 1196);
    m_eThick = Edit(this, 1242);
    m_eLoad = Edit(this, 3094);
    m_eAs = Edit(this, 1223);
    m_eColB = Edit(this, 1153);
    m_eColH = Edit(this, 1036);
    m_eColD = Edit(this, 1043);
    // What the slab gives is shown, not edited here.
    for (QWidget* w : {m_eLength, m_eWidth, m_eThick, m_eLoad, m_eAs, m_eColB, m_eColH, m_eColD}) w->setEnabled(false);
    m_eCapB = Edit(this, 1150);
    m_eCapH = Edit(this, 1026);
    m_eCapD = Edit(this, 1031);
    m_eCapThick = Edit(this, 1048);
    m_rNoStirrup = Radio(this, QStringLiteral("不配箍筋"), 3082);
    m_rStirrup = Radio(this, QStringLiteral("配箍筋"), 1110);
    m_rNoCap = Radio(this, QStringLiteral("无柱帽"), 3085);
    m_rCap = Radio(this, QStringLiteral("有柱帽"), 1113);
    m_rCapUp = Radio(this, QStringLiteral("上反"), 3088);
    m_rCapDown = Radio(this, QStringLiteral("下反"), 3090);
    m_rRound = Radio(this, QStringLiteral("圆柱"), 3092);
    m_rSquare = Radio(this, QStringLiteral("方柱"), 3093);
    // The column shape is the record's and is shown, not chosen, on this page.
    m_rRound->setEnabled(false);
    m_rSquare->setEnabled(false);
    m_cReversed = Check(this, QStringLiteral("按反托板计算"), 3214);
    m_check = Button(this, QStringLiteral("验算冲切"), 1170);
    m_transverse = Button(this, QStringLiteral("计算横向配筋"), 3215);
    QPushButton* read = Button(this, QStringLiteral("读入数据"), 1163);
    QPushButton* save = Button(this, QStringLiteral("保存数据"), 922);
    QPushButton* report = Button(this, QStringLiteral("生成报表"), 1375);
    // These buttons are hidden but still connected below, so their slots stay reachable by a click
    // sent from code.
    for (QPushButton* b : {read, save, report}) b->hide();
    m_list = new QListWidget(this);
    m_list->setObjectName("3080");
    m_list->setMinimumHeight(120);

    // The slab, the column and the cap; three columns of labelled fields.
    auto* slab = new QGridLayout;
    AddField(slab, this, 0, 0, QStringLiteral("板单元长(mm):"), m_eLength);
    AddField(slab, this, 0, 1, QStringLiteral("宽(mm):"), m_eWidth);
    AddField(slab, this, 0, 2, QStringLiteral("厚(mm):"), m_eThick);
    AddField(slab, this, 1, 0, QStringLiteral("荷载(kN/m2):"), m_eLoad);
    AddField(slab, this, 1, 1, QStringLiteral("配筋计算as(mm):"), m_eAs);
    AddField(slab, this, 1, 2, QStringLiteral("砼强度等级:"), m_cConGrade);
    slab->addWidget(m_cSteam, 2, 0, 1, 4);

    auto* column = new QGridLayout;
    column->addLayout(Pair(this, m_rRound, m_rSquare), 0, 0, 1, 6);
    AddField(column, this, 1, 0, QStringLiteral("柱长(mm):"), m_eColB);
    AddField(column, this, 1, 1, QStringLiteral("柱宽(mm):"), m_eColH);
    AddField(column, this, 1, 2, QStringLiteral("直径(mm):"), m_eColD);

    auto* cap = new QGridLayout;
    cap->addLayout(Pair(this, m_rNoCap, m_rCap), 0, 0, 1, 3);
    cap->addLayout(Pair(this, m_rCapUp, m_rCapDown), 0, 3, 1, 3);
    AddField(cap, this, 1, 0, QStringLiteral("柱帽长(mm):"), m_eCapB);
    AddField(cap, this, 1, 1, QStringLiteral("柱帽宽(mm):"), m_eCapH);
    AddField(cap, this, 2, 0, QStringLiteral("柱帽直径(mm):"), m_eCapD);
    AddField(cap, this, 2, 1, QStringLiteral("柱帽厚度(mm):"), m_eCapThick);
    auto* reversed = new QHBoxLayout;
    reversed->addWidget(m_cReversed);
    reversed->addWidget(m_transverse);
    reversed->addStretch(1);
    cap->addLayout(reversed, 3, 0, 1, 6);

    auto* stirrups = new QGridLayout;
    stirrups->addLayout(Pair(this, m_rNoStirrup, m_rStirrup), 0, 0, 1, 4);
    AddField(stirrups, this, 1, 0, QStringLiteral("箍筋级别:"), m_cStirrup);
    QLabel* spacingLabel = AddField(stirrups, this, 1, 1, QStringLiteral("箍筋间距(mm):"), m_cSpacing);
    spacingLabel->hide();
    m_cSpacing->hide();

    auto* fields = new QVBoxLayout;
    for (auto [title, layout] : {std::pair<const char*, QLayout*>{"板", slab}, {"柱", column}, {"柱帽", cap},
                                 {"箍筋", stirrups}}) {
        auto* group = new QGroupBox(QString::fromUtf8(title), this);
        group->setLayout(layout);
        fields->addWidget(group);
    }
    fields->addStretch(1);

    auto* place = new QWidget(this);
    place->setObjectName("914");
    place->setMinimumSize(360, 240);
    auto* placeLayout = new QVBoxLayout(place);
    placeLayout->setContentsMargins(0, 0, 0, 0);
    m_pPreview = new CDxfWnd(place);
    placeLayout->addWidget(m_pPreview);
    // eventFilter turns a press on the sketch into OnChange and a resize into a refit.
    m_pPreview->installEventFilter(this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {read, save, report, m_check}) buttons->addWidget(b);
    auto* right = new QVBoxLayout;
    right->addWidget(place, 1);
    right->addWidget(m_list);
    right->addLayout(buttons);

    auto* layout = new QHBoxLayout(this);
    layout->addLayout(fields);
    layout->addLayout(right, 1);

    // Any radio clicked stores the page, re-enables the controls and repaints the sketch.
    for (QRadioButton* r : {m_rNoStirrup, m_rStirrup, m_rNoCap, m_rCap, m_rCapUp, m_rCapDown, m_rRound, m_rSquare})
        connect(r, &QRadioButton::clicked, this, &CDlgChongQie::OnChange);
    // Leaving one of these edits for another field runs OnChange through eventFilter, while the
    // page is on show.
    for (QLineEdit* e : {m_eColB, m_eColH, m_eColD, m_eCapB, m_eCapH, m_eCapD, m_eCapThick, m_eWidth, m_eLength, m_eThick})
        e->installEventFilter(this);
    // Storing and then reloading puts the stored stirrup grade back through SelectGangJinCombo, so
    // the combo shows what the record now holds.
    connect(m_cStirrup, &QComboBox::activated, this, [this] {
        PageToRecord();
        RecordToPage();
    });
    // This is the same rule as in EnableControls: the transverse-steel button shows only while the
    // reversed-panel box is checked.
    connect(m_cReversed, &QCheckBox::clicked, this, [this] { m_transverse->setVisible(m_cReversed->isChecked()); });
    connect(m_check, &QPushButton::clicked, this, &CDlgChongQie::OnCheck);
    connect(m_transverse, &QPushButton::clicked, this, &CDlgChongQie::OnTransverseSteel);
    connect(read, &QPushButton::clicked, this, &CDlgChongQie::OnReadData);
    connect(save, &QPushButton::clicked, this, &CDlgChongQie::OnSaveData);
    connect(report, &QPushButton::clicked, this, &CDlgChongQie::OnReport);

    // The stirrup list must be filled before RecordToPage selects the record's grade in it.
    // EnableControls comes last because it reads the radios that RecordToPage set.
    FillGangJinCombo(G_guifan, m_cStirrup, 3);
    RecordToPage();
    EnableControls();
}

// The preview holds a raw pointer to the sketch, and m_pSketch is freed before the child widgets
// go, so the preview lets go of it first.
CDlgChongQie::~CDlgChongQie() { m_pPreview->SetDrawing(nullptr); }

int CDlgChongQie::RecordToPage() {
    using namespace kv::ddx;
    // Without a record nothing is shown, and 0 tells the caller so.
    if (!m_pRecord) return 0;
    CHONGQIE_JS_STRUCT& r = *m_pRecord;
    m_cSteam->setChecked(r.m_nSteam != 0);
    SelectGangJinCombo(G_guifan, r.m_nStirrupGrade, m_cStirrup, 3);
    namespace g = kv::flatslab::range;
    Int(m_cSpacing, r.m_nStirrupSpacing, false, g::kStirrupSpacing);
    // The slab's grade as it stands: one the list lacks is shown as itself, not
    // as the listed grade below it, and goes back unchanged.
    int grade = m_cConGrade->findData(r.m_nConGrade);
    // Example: a stored grade of 32 is not in the list. The list is cut back to its 14 listed
    // grades, which drops any unlisted entry left from an earlier record. Then "32 (不是所列等级)" is
    // appended at index 14 with data 32, and PageToRecord stores 32 back.
    if (grade < 0) {
        constexpr int kListed = (80 - 15) / 5 + 1;
        while (m_cConGrade->count() > kListed) m_cConGrade->removeItem(m_cConGrade->count() - 1);
        m_cConGrade->addItem(QStringLiteral("%1 (不是所列等级)").arg(r.m_nConGrade), r.m_nConGrade);
        grade = m_cConGrade->count() - 1;
    }
    m_cConGrade->setCurrentIndex(grade);
    Int(m_eLength, r.m_nSlabLength, false, g::kUnitLength);
    Int(m_eWidth, r.m_nSlabWidth, false, g::kUnitWidth);
    Int(m_eThick, r.m_nSlabThick, false, g::kUnitThickness);
    Float(m_eLoad, r.m_fLoad, false, g::kUnitLoad);
    Float(m_eAs, r.m_fAs, false, g::kUnitCover);
    Int(m_eColB, r.m_nColB, false, g::kColB);
    Int(m_eColH, r.m_nColH, false, g::kColH);
    Int(m_eColD, r.m_nColD, false, g::kColD);
    Int(m_eCapB, r.m_nCapB, false, g::kCapB);
    Int(m_eCapH, r.m_nCapH, false, g::kCapH);
    Int(m_eCapD, r.m_nCapD, false, g::kCapD);
    Int(m_eCapThick, r.m_nCapThick, false, g::kCapThickness);
    (r.m_nStirrup ? m_rStirrup : m_rNoStirrup)->setChecked(true);
    (r.m_nHasCap ? m_rCap : m_rNoCap)->setChecked(true);
    (r.m_nCapDown ? m_rCapDown : m_rCapUp)->setChecked(true);
    (r.m_nSquareCol ? m_rSquare : m_rRound)->setChecked(true);
    m_cReversed->setChecked(r.m_nReversedPanel != 0);
    return 1;
}

int CDlgChongQie::PageToRecord() {
    using namespace kv::ddx;
    if (!m_pRecord) return 0;
    // Into a copy: a field that is refused leaves the record as it was.
    namespace g = kv::flatslab::range;
    CHONGQIE_JS_STRUCT r = *m_pRecord;
    // The || chain stops at the first refused field, so only that field's refusal is shown, and
    // the copy is dropped.
    if (!Int(m_eLength, r.m_nSlabLength, true, g::kUnitLength) || !Int(m_eWidth, r.m_nSlabWidth, true, g::kUnitWidth) ||
        !Int(m_eThick, r.m_nSlabThick, true, g::kUnitThickness) || !Float(m_eLoad, r.m_fLoad, true, g::kUnitLoad) ||
        !Float(m_eAs, r.m_fAs, true, g::kUnitCover) || !Int(m_eColB, r.m_nColB, true, g::kColB) ||
        !Int(m_eColH, r.m_nColH, true, g::kColH) || !Int(m_eColD, r.m_nColD, true, g::kColD) ||
        !Int(m_eCapB, r.m_nCapB, true, g::kCapB) || !Int(m_eCapH, r.m_nCapH, true, g::kCapH) ||
        !Int(m_eCapD, r.m_nCapD, true, g::kCapD) || !Int(m_eCapThick, r.m_nCapThick, true, g::kCapThickness))
        return 0;
    // The spacing counts only for stirrups that are designed.
    if (m_rStirrup->isChecked() && !Int(m_cSpacing, r.m_nStirrupSpacing, true, g::kStirrupSpacing)) return 0;
    r.m_nSteam = m_cSteam->isChecked() ? 1 : 0;
    GetComboGrade(G_guifan, r.m_nStirrupGrade, m_cStirrup, 1);
    // With no current item the grade stays as it was. Otherwise the item's data is stored,
    // including an unlisted grade that RecordToPage appended.
    if (m_cConGrade->currentIndex() >= 0) r.m_nConGrade = m_cConGrade->currentData().toInt();
    r.m_nStirrup = m_rStirrup->isChecked() ? 1 : 0;
    r.m_nHasCap = m_rCap->isChecked() ? 1 : 0;
    r.m_nCapDown = m_rCapDown->isChecked() ? 1 : 0;
    r.m_nSquareCol = m_rSquare->isChecked() ? 1 : 0;
    r.m_nReversedPanel = m_cReversed->isChecked() ? 1 : 0;
    *m_pRecord = r;
    // The sketch is redrawn only after the store, so it shows the committed record.
    Redraw();
    return 1;
}

void CDlgChongQie::EnableControls() {
    const bool stirrups = m_rStirrup->isChecked();
    m_cStirrup->setEnabled(stirrups);
    m_cSpacing->setEnabled(stirrups);
    const bool cap = m_rCap->isChecked(), up = m_rCapUp->isChecked(), square = m_rSquare->isChecked();
    m_eCapThick->setEnabled(cap);
    m_rCapUp->setEnabled(cap);
    m_rCapDown->setEnabled(cap);
    // A square column's cap takes a length and a width; a round one's takes a diameter.
    m_eCapB->setEnabled(cap && square);
    m_eCapH->setEnabled(cap && square);
    m_eCapD->setEnabled(cap && !square);
    // The cap joins the column strip's design only below the slab.
    if (m_pData && (!cap || up)) m_pData->m_nCapDesign = 0;
    // The reversed-panel choice exists only for a cap above the slab.
    m_cReversed->setVisible(cap && up);
    m_transverse->setVisible(cap && up && m_cReversed->isChecked());
    // A punching check needs an interior column: two spans at least.
    const std::size_t spans = Spans();
    // Example: a slab of one span disables the check button and clears the lines of an earlier
    // run.
    m_check->setEnabled(spans >= 2);
    if (spans < 2) m_list->clear();
}

std::size_t CDlgChongQie::Spans() const {
    // Counted without a word: a span text that does not read is told by its field.
    return m_pData ? CWllgData::QuietSpans(m_pData->m_szSpans).size() : 0;
}

void CDlgChongQie::Redraw() {
    // Without a record no new sketch is made, and the old one stays on view.
    if (!m_pRecord) return;
    // The preview lets go of the old sketch before make_unique replaces it and frees it.
    m_pPreview->SetDrawing(nullptr);
    m_pSketch = std::make_unique<CBase_SGT>();
    m_pSketch->New_MemDxf();
    m_pSketch->Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    m_pSketch->Write_Tables();
    // The record draws itself into the fresh in-memory drawing, after the text style and tables
    // are set up.
    m_pRecord->DrawJianTu(m_pSketch.get());
    m_pPreview->SetDrawing(m_pSketch.get());
    // All fits the view to the new drawing; eventFilter calls it again after each resize.
    m_pPreview->All();
}

// The other pages refill the record as they are left, so on arrival the record is reloaded, drawn
// and the enabling recomputed.
void CDlgChongQie::OnSetActive() {
    RecordToPage();
    Redraw();
    EnableControls();
}

void CDlgChongQie::OnKillActive() {
    CDlgTabSheet* sheet = Sheet();
    // Only a tab switch while the sheet stays shown gets past here. No sheet, a hidden sheet or a
    // page still showing returns at once.
    if (!sheet || !sheet->isVisible() || !isHidden()) return;
    if (sheet->Closing()) {
        // As the other pages: an item stored out of range is left as it is,
        // and a slip typed is left behind without a word.
        if (m_pData && !m_pData->RangeCheck().ok()) return;
        kv::platform::HeldMessages quiet;
        PageToRecord();
        return;
    }
    // A plain tab switch stores the page, and a refused field shows its own message.
    PageToRecord();
}

void CDlgChongQie::OnChange() {
    PageToRecord();
    EnableControls();
    // The sketch is repainted even when PageToRecord refused a field and did not redraw.
    m_pPreview->update();
}

bool CDlgChongQie::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_pPreview) {
        // A press on the sketch takes the fields, so the sketch shows what they say.
        if (event->type() == QEvent::MouseButtonPress) OnChange();
        else if (event->type() == QEvent::Resize && m_pSketch) m_pPreview->All();
    } else if (CModuleDlg::LeftForAnotherField(event) && isVisible() && !isHidden()) {
        OnChange();
    }
    // The event is never swallowed here; the base filter decides.
    return CSheetPage::eventFilter(watched, event);
}

void CDlgChongQie::RunAndList(int (*run)(const CHONGQIE_JS_STRUCT&)) {
    // A refused field has already told its own message, so nothing runs.
    if (!m_pRecord || !PageToRecord()) return;
    // Parts that do not fit each other are refused in a box, as a value out of
    // range is. A slab of one span gives the record its edge column, which its
    // own rules hold.
    if (kv::check::ShowRefusal(chongqie_data_check(*m_pRecord, !m_pData || Spans() >= 2))) {
        m_list->clear();
        return;
    }
    const kv::UserAction action;
    const std::string path = G_strWorkPath + "Message.Box";
    // Only the lines of this check: an earlier run's or a load tool's are no answer.
    const RunMessageFile lines(path);
    m_list->clear();
    // A message file that cannot be written runs nothing, and the list has just been emptied.
    if (!lines.Writable()) return;
    {
        // The wait cursor covers only the run, not the reading of its lines.
        const CWaitCursor busy;
        run(*m_pRecord);
    }
    // A run that wrote no lines leaves the list empty.
    if (!lines.Written()) return;
    std::FILE* fp = open_file_no_comment(path.c_str(), "rt");
    if (!fp) return;
    // fgets reads at most 299 characters per call, so a longer line arrives in pieces, each
    // becoming its own list item.
    char line[300];
    while (std::fgets(line, sizeof line, fp)) {
        // The line's last character is its end; a line cut at 299 loses its last one.
        const std::size_t n = std::strlen(line);
        if (n > 0) line[n - 1] = ' ';
        m_list->addItem(QString::fromUtf8(line));
    }
    close_file(fp);
}

void CDlgChongQie::OnCheck() { RunAndList(chongqie_check); }

void CDlgChongQie::OnTransverseSteel() { RunAndList(chongqie_transverse_steel); }

// Only '/' is taken as a separator. Example: "/d/x.txt" gives "/d/x.KCQ". "/a.b/c" finds its dot
// before the last slash and gives "/a.b/c.KCQ". "x" gives "x.KCQ".
std::string CDlgChongQie::WithExtension(const std::string& path, const std::string& ext) {
    const std::size_t name = path.find_last_of('/');
    const std::size_t dot = path.find_last_of('.');
    if (dot == std::string::npos || (name != std::string::npos && dot < name)) return path + ext;
    return path.substr(0, dot) + ext;
}

void CDlgChongQie::OnReadData() {
    auto chosen = kv::platform::FileDialogs().GetOpenFileName({"", kKcqFilter, "KCQ", ""});
    // A cancelled dialog or a missing record reads nothing, but the page is still redrawn and
    // re-enabled below.
    if (chosen && m_pRecord) {
        // A line that does not read, or values out of their range, are refused
        // naming every one by field and value; the record keeps what it held.
        const std::optional<std::string> faults = chongqie_read_file(WithExtension(*chosen, ".KCQ"), *m_pRecord);
        // nullopt means the file did not open; an empty string means it was read with no faults.
        if (!faults) kv::MessageBox("文件不能打开!");
        else if (!faults->empty()) kv::MessageBox(*faults, kv::MB_OK | kv::MB_ICONWARNING);
        // The record is reloaded in every case, since it holds either the file's values or its old
        // ones.
        RecordToPage();
    }
    Redraw();
    EnableControls();
}

void CDlgChongQie::OnSaveData() {
    if (!m_pRecord) return;
    // The on-screen fields go into the record first. A refused field leaves the record as it was,
    // and that is what gets written.
    PageToRecord();
    auto chosen = kv::platform::AskSaveFileName({"", kKcqFilter, "KCQ", ""}, G_strWorkPath);
    if (!chosen) return;
    const std::string path = WithExtension(*chosen, ".KCQ");
    // A file of the engineer's: one that cannot be saved is named, with why.
    const auto failed = [&] { kv::TellFailedWrite(kv::FailedWrite::Save, path, kv::platform::ReasonOf(errno)); };
    std::FILE* fp = open_file_no_comment(path.c_str(), "wt");
    if (!fp) return failed();
    m_pRecord->WriteLine(fp);
    // A commit_file result other than zero also counts as a failed save.
    if (commit_file(fp) != 0) failed();
}

void CDlgChongQie::OnReport() {
    // The field that failed has said why, in its own message.
    if (!PageToRecord()) return;
    // A record no slab has gets no report file.
    if (kv::check::ShowRefusal(chongqie_data_check(*m_pRecord))) return;
    auto chosen = kv::platform::AskSaveFileName({"", kOutFilter, "OUT", ""}, G_strWorkPath);
    if (!chosen) return;
    // The report goes to the chosen name with its extension made .OUT.
    chongqie_report(*m_pRecord, WithExtension(*chosen, ".OUT").c_str());
}
