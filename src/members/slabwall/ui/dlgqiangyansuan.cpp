/*
 * Builds the section-check dialog over a QiangYanSuanRecord kept in one of two function-local
 * statics, so entries outlive each opening. The constructor lays out the controls and ends in
 * OnInitDialog, which sets the title and the starting moment from the record's Mode, hides the
 * wall-only controls in slab modes and runs a first calculation. Every action reads the controls
 * into the record with UpdateData(true), works on the record, then shows it again with
 * UpdateData(false). Roof and floor modes design a bending section through PJ_BEAM_KV. Wall mode
 * designs an eccentric compression section through PJ_COLUMN_FDC_KV.
 */
#include "members/slabwall/ui/dlgqiangyansuan.h"

#include "base/error.h"
#include "design/pj_beam.h"
#include "design/pj_column.h"
#include "members/slabwall/fits.h"
#include "members/slabwall/ranges.h"
#include "widgets/ui/ddx.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>
#include <memory>
#include <new>

// Created on the first call and kept for the rest of the run, so the dialog reopens on the last
// entries.
QiangYanSuanRecord& SlabSectionCheck() {
    static QiangYanSuanRecord record;
    return record;
}

// A record apart from SlabSectionCheck's, so the two callers' entries never overwrite each other.
QiangYanSuanRecord& WallSectionCheck() {
    static QiangYanSuanRecord record;
    return record;
}

namespace {

// Indexed like BianM and BianN (0 下, 1 右, 2 上, 3 左); the position combo's rows and CalZhouLi's
// edge name come from it.
const char* const kPositions[] = {"下", "右", "上", "左"};
// This order fixes barIndex; the calculations pass barIndex + 1, so HPB235 goes as 1 and RRB400 as
// 4.
const char* const kBarGrades[] = {"HPB235", "HRB335", "HRB400", "RRB400"};

// One result line; the formats hold UTF-8 text.
QString Line(const char* format, double value) {
    // snprintf cuts a line longer than 127 bytes instead of overrunning the buffer.
    char text[128];
    std::snprintf(text, sizeof text, format, value);
    return QString::fromUtf8(text);
}

}  // namespace

CDlgQiangYanSuan::CDlgQiangYanSuan(QWidget* parent, QiangYanSuanRecord& record) : QDialog(parent), m_rec(record) {
    setObjectName("227");
    setWindowTitle(QStringLiteral("墙体验算"));

    auto named = [this](QWidget* w, int id) {
        w->setObjectName(QString::number(id));
        return w;
    };
    auto label = [this, &named](const QString& text, int id) {
        auto* l = new QLabel(text, this);
        if (id) named(l, id);
        return l;
    };

    m_position = new QComboBox(this);
    named(m_position, 1181);
    for (const char* p : kPositions) m_position->addItem(QString::fromUtf8(p));
    m_height = new QLineEdit(this);
    named(m_height, 1225);
    m_thickness = new QLineEdit(this);
    named(m_thickness, 1229);
    m_as = new QLineEdit(this);
    named(m_as, 1223);
    m_conGrade = new QComboBox(this);
    named(m_conGrade, 1176);
    // Grades 15 to 80 in steps of 5, 14 rows; UpdateData finds the record's grade by this text,
    // and the calculations turn the same text into a number with toInt.
    for (int g = 15; g <= 80; g += 5) m_conGrade->addItem(QString::number(g));
    m_barGrade = new QComboBox(this);
    named(m_barGrade, 1182);
    for (const char* g : kBarGrades) m_barGrade->addItem(QString::fromLatin1(g));
    m_moment = new QLineEdit(this);
    named(m_moment, 1276);
    m_result = new QPlainTextEdit(this);
    named(m_result, 3221);
    m_result->setReadOnly(true);
    m_result->setMinimumSize(220, 180);

    auto* grid = new QGridLayout;
    int row = 0;
    grid->addWidget(label(QStringLiteral("墙位置:"), 3227), row, 0);
    grid->addWidget(m_position, row++, 1);
    grid->addWidget(label(QStringLiteral("墙高(mm):"), 3228), row, 0);
    grid->addWidget(m_height, row++, 1);
    m_thicknessLabel = label(QStringLiteral("墙厚(mm):"), 3229);
    grid->addWidget(m_thicknessLabel, row, 0);
    grid->addWidget(m_thickness, row++, 1);
    grid->addWidget(label(QStringLiteral("配筋计算as(mm):"), 0), row, 0);
    grid->addWidget(m_as, row++, 1);
    grid->addWidget(label(QStringLiteral("砼强度等级:"), 0), row, 0);
    grid->addWidget(m_conGrade, row++, 1);
    grid->addWidget(label(QStringLiteral("纵筋级别:"), 0), row, 0);
    grid->addWidget(m_barGrade, row++, 1);
    grid->addWidget(label(QStringLiteral("弯矩(kN.m/m):"), 0), row, 0);
    grid->addWidget(m_moment, row++, 1);
    grid->setRowStretch(row, 1);

    auto* calculate = new QPushButton(QStringLiteral("计算"), this);
    named(calculate, 1);
    // Neither button is auto-default, so Enter in a field does not press 计算 or 返回 by itself.
    calculate->setAutoDefault(false);
    auto* close = new QPushButton(QStringLiteral("返回"), this);
    named(close, 2);
    close->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(calculate);
    buttons->addWidget(close);

    auto* top = new QHBoxLayout;
    top->addLayout(grid);
    top->addWidget(m_result, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);

    // 计算 calculates and leaves the dialog open; only 返回 closes it, through reject.
    connect(calculate, &QPushButton::clicked, this, &CDlgQiangYanSuan::OnOK);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // activated fires on a user's choice only, not on the setCurrentIndex in UpdateData(false), so
    // refilling the controls does not call OnPositionChange again.
    connect(m_position, &QComboBox::activated, this, &CDlgQiangYanSuan::OnPositionChange);
    m_moment->installEventFilter(this);

    OnInitDialog();
}

void CDlgQiangYanSuan::OnInitDialog() {
    // M starts as the edge moment of the mode: the top edge (2) for a roof, the bottom edge (0)
    // for a floor, the chosen edge for a wall; & 3 keeps a stored position in 0..3, e.g. 5 reads
    // BianM[1].
    switch (m_rec.Mode) {
    case QiangYanSuanRecord::kRoof:
        setWindowTitle(QStringLiteral("顶板验算"));
        m_rec.M = m_rec.BianM[2];
        break;
    case QiangYanSuanRecord::kFloor:
        setWindowTitle(QStringLiteral("底板验算"));
        m_rec.M = m_rec.BianM[0];
        break;
    default:
        setWindowTitle(QStringLiteral("墙体验算"));
        m_rec.M = m_rec.BianM[m_rec.position & 3];
        break;
    }
    // Slab modes hide the position and height labels and fields, found by their object names, and
    // name the thickness a slab's.
    if (m_rec.Mode != QiangYanSuanRecord::kWall) {
        for (int id : {3227, 1181, 3228, 1225})
            if (auto* w = findChild<QWidget*>(QString::number(id))) w->hide();
        m_thicknessLabel->setText(QStringLiteral("板厚(mm):"));
    }
    // The controls show the record first, so OnOK's UpdateData(true) reads the record's own values
    // back.
    UpdateData(false);
    // The result is there as soon as the dialog opens.
    OnOK();
}

bool CDlgQiangYanSuan::UpdateData(bool save) {
    namespace range = kv::slabwall::range;
    const bool wall = m_rec.Mode == QiangYanSuanRecord::kWall;
    const kv::check::FieldRange& thickness = wall ? range::kCheckWallThickness : range::kCheckSlabThickness;
    if (save) {
        // An empty combo's index -1 is stored as 0.
        m_rec.position = m_position->currentIndex() < 0 ? 0 : m_position->currentIndex();
        // The height is the wall's alone; a slab's check hides it.
        if (wall && !kv::ddx::Int(m_height, m_rec.H, true, range::kCheckHeight)) return false;
        // Thickness and cover go into locals and reach the record only after the cover check, so a
        // refused cover leaves t and as unchanged; a wall's height is already stored by then.
        int t = m_rec.t, as = m_rec.as;
        if (!kv::ddx::Int(m_thickness, t, true, thickness)) return false;
        if (!kv::ddx::Int(m_as, as, true, range::kCheckCover)) return false;
        // A cover as deep as the section leaves no lever arm to design with.
        // Walls and slabs are checked with bars on both faces.
        kv::check::DataCheck check;
        kv::slabwall::fit::CoverOnBothFaces(check, as, wall ? "墙厚" : "板厚", t);
        if (!check.ok()) {
            kv::ddx::RefuseWith(m_as, check.message());
            return false;
        }
        m_rec.t = t;
        m_rec.as = as;
        m_rec.conGrade = m_conGrade->currentText();
        m_rec.barIndex = m_barGrade->currentIndex();
        // The moment is read last; when it fails, t, as and both grades are already stored.
        return kv::ddx::Float(m_moment, m_rec.M, true, range::kCheckMoment);
    }
    m_position->setCurrentIndex(m_rec.position & 3);
    kv::ddx::Int(m_height, m_rec.H, false, range::kCheckHeight);
    kv::ddx::Int(m_thickness, m_rec.t, false, thickness);
    kv::ddx::Int(m_as, m_rec.as, false, range::kCheckCover);
    // findText gives -1 for a grade not in the list, and index -1 leaves the combo blank.
    int grade = m_conGrade->findText(m_rec.conGrade);
    m_conGrade->setCurrentIndex(grade);
    m_barGrade->setCurrentIndex(m_rec.barIndex);
    kv::ddx::Float(m_moment, m_rec.M, false, range::kCheckMoment);
    // Works on a copy: the record keeps its "\r\n" lines while the box gets "\n" alone.
    QString shown = m_rec.result;
    m_result->setPlainText(shown.remove('\r'));
    return true;
}

void CDlgQiangYanSuan::OnOK() {
    if (!UpdateData(true)) return;
    // The moment counts by its size: -45 becomes 45 before it goes back into the edge slot and the
    // check runs.
    if (m_rec.M < 0) m_rec.M = -m_rec.M;
    // Each mode writes M into the slot OnInitDialog read it from, so the record keeps the moment
    // just used for the next opening.
    switch (m_rec.Mode) {
    case QiangYanSuanRecord::kRoof:
        m_rec.BianM[2] = m_rec.M;
        CalBend();
        break;
    case QiangYanSuanRecord::kFloor:
        m_rec.BianM[0] = m_rec.M;
        CalBend();
        break;
    default:
        m_rec.BianM[m_rec.position & 3] = m_rec.M;
        CalZhouLi();
        break;
    }
    // Shows the new result; when CalZhouLi refuses a tension, the earlier result stays.
    UpdateData(false);
}

void CDlgQiangYanSuan::OnPositionChange() {
    if (!UpdateData(true)) return;
    // The moment field's value went only into M, which this replaces with the new edge's stored
    // moment; an edited moment reaches BianM only through 计算.
    m_rec.M = m_rec.BianM[m_rec.position & 3];
    UpdateData(false);
}

void CDlgQiangYanSuan::OnMomentKillFocus() {
    if (!UpdateData(true)) return;
    if (m_rec.M < 0) m_rec.M = -m_rec.M;
    UpdateData(false);
}

bool CDlgQiangYanSuan::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_moment && event->type() == QEvent::FocusOut) {
        // A FocusOut event is a QFocusEvent, so the cast holds.
        auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Only a move to another control counts, not a window that comes on top.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) OnMomentKillFocus();
    }
    // The event always goes on to the base class; the filter never consumes it.
    return QDialog::eventFilter(watched, event);
}

void CDlgQiangYanSuan::CalBend() {
    // The nothrow new gives null instead of throwing, which is what lets the memory message below
    // be reached.
    std::unique_ptr<PJ_BEAM_KV> beam(new (std::nothrow) PJ_BEAM_KV);
    if (!beam) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return;
    }
    const int bar = m_rec.barIndex + 1;
    beam->Ini_QiangBan(m_rec.conGrade.toInt(), bar, 1, 0, m_rec.as, m_rec.as, 0, 1.0f, m_rec.Steam, 0, 1.0f, 1, 1.0f,
                       1.0f, 1.0f, 1.0f);
    const float m = m_rec.Mode == QiangYanSuanRecord::kRoof ? m_rec.BianM[2] : m_rec.BianM[0];
    // The kN·m/m moment is scaled by 1.0e6 for a 1000 mm strip of the record's thickness: 45
    // kN·m/m passes as 4.5e7.
    beam->set_value(m * 1.0e6f, 0, 0, 1000.0f, static_cast<float>(m_rec.t), 0, 1.2f, 0);
    beam->Bent_SJ();
    float as = beam->As, as1 = beam->As1;
    // When if_CJCX() returns 1, both areas are reported as -1 instead of the computed ones.
    if (beam->if_CJCX() == 1) as = as1 = -1;
    m_rec.result = QStringLiteral("已知条件：\r\n") + Line("弯矩 = %.2f(kN.m/m)\r\n", m) +
                   QStringLiteral("\r\n配筋结果：\r\n") + Line("As = %.2f(mm2/m)\r\n", as) +
                   Line("As' = %.2f(mm2/m)\r\n", as1);
}

void CDlgQiangYanSuan::CalZhouLi() {
    const int k = m_rec.position & 3;
    const float m = m_rec.BianM[k], n = m_rec.BianN[k];
    // A negative force, tension by the record's sign rule, is refused and the result left as it
    // was.
    if (n < 0) {
        tell_error(kv::err::kFailure, "此版本无抗拉验算功能 !");
        return;
    }
    std::unique_ptr<PJ_COLUMN_FDC_KV> column(new (std::nothrow) PJ_COLUMN_FDC_KV);
    if (!column) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return;
    }
    column->Ini(m_rec.conGrade.toInt(), m_rec.barIndex + 1, 1, 0, m_rec.as, 0.8f, m_rec.Steam, 1, 2, 1.0f);
    // The force passes negated and times 1000 and the wall height goes as the length: 120 kN/m of
    // compression passes as -120000.
    column->set_value(m * 1.0e6f, 0, 0, 0, -n * 1000.0f, 1000.0f, static_cast<float>(m_rec.t),
                      static_cast<float>(m_rec.H), 0, 0);
    // Both output areas start from zero before PianLaYa fills them.
    column->Asx = column->Asx1 = 0;
    column->PianLaYa();
    float as = column->Asx, as1 = column->Asx1;
    if (column->if_CJCX() == 1) as = as1 = -1;
    // The edge is named from kPositions: position 1 gives 对应板位置：右.
    m_rec.result = QStringLiteral("对应板位置：%1\r\n").arg(QString::fromUtf8(kPositions[k])) +
                   QStringLiteral("\r\n已知条件：\r\n") + Line("弯矩 = %.2f(kN.m/m)\r\n", m) +
                   Line("竖向力 = %.2f(kN/m)\r\n", n) + QStringLiteral("\r\n配筋结果：\r\n") +
                   Line("As = %.2f(mm2/m)\r\n", as) + Line("As' = %.2f(mm2/m)\r\n", as1);
}
