/*
 * Gives the small load dialogs their common behaviour, with each subclass supplying UpdateData and
 * Answer and building its controls through the Make helpers and LayOut. Changes wired by
 * ConnectRecalc run Calculate, a quiet reading that only clears the answer on a bad entry. 查表 runs
 * CalculateAndTell, whose refusals are told. Number sends every numeric field through RangedNumber
 * and, while quiet, lets m_typed keep the value first. WriteBack fills the controls with
 * m_writingBack set, so the combo signals it fires start no reading.
 */
#include "loads/ui/loaddlg.h"

#include "loads/ui/answerbox.h"
#include "loads/ui/loadtablepages.h"
#include "widgets/ui/ddx.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CLoadDlgBase::CLoadDlgBase(int templateId, const QString& caption, QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(templateId));
    setWindowTitle(caption);
    m_result = new QPlainTextEdit(this);
    m_result->setObjectName("3116");
    m_result->setReadOnly(true);
    m_result->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_calculate = new QPushButton(QStringLiteral("查   表"), this);
    m_calculate->setObjectName("1129");
    m_calculate->setAutoDefault(false);
}

void CLoadDlgBase::Calculate() {
    // The flag is restored, not cleared, so a Calculate reached from inside another quiet reading
    // leaves it quiet.
    const bool wasQuiet = m_quiet;
    m_quiet = true;
    const bool taken = UpdateData(true);
    m_quiet = wasQuiet;
    // No answer for an entry that is none: the last one would be taken for it.
    if (taken)
        ShowAnswer(m_result, Answer());
    else
        m_result->clear();
}

void CLoadDlgBase::CalculateAndTell() {
    // m_quiet is not set here, so kv::ddx reports a refused entry; m_typed then puts back what
    // quiet readings kept, while a taken reading forgets it.
    if (UpdateData(true)) {
        m_typed.Forget();
        ShowAnswer(m_result, Answer());
    } else {
        m_typed.PutBack();
        m_result->clear();
    }
}

bool RangedNumber(QLineEdit* edit, float& field, bool save, bool quiet, const kv::check::FieldRange& range) {
    // Filling, or a reading that is not quiet, goes through kv::ddx; a quiet reading only marks
    // the range and is taken when ReadField returns an empty error text.
    if (!save || !quiet) return kv::ddx::Float(edit, field, save, range);
    kv::ddx::MarkRange(edit, range);
    return kv::check::ReadField(range, edit->text().toStdString(), field).empty();
}

bool RangedNumber(QLineEdit* edit, int& field, bool save, bool quiet, const kv::check::FieldRange& range) {
    if (!save || !quiet) return kv::ddx::Int(edit, field, save, range);
    kv::ddx::MarkRange(edit, range);
    return kv::check::ReadField(range, edit->text().toStdString(), field).empty();
}

bool CLoadDlgBase::Number(QLineEdit* edit, float& field, bool save, const kv::check::FieldRange& range) {
    // Kept before RangedNumber can overwrite the field, so m_typed still holds the earlier value.
    if (save && m_quiet) m_typed.Keep(field);
    return RangedNumber(edit, field, save, m_quiet, range);
}

void CLoadDlgBase::WriteBack() {
    m_writingBack = true;
    UpdateData(false);
    m_writingBack = false;
}

QComboBox* CLoadDlgBase::MakeCombo(int id, const char* const* items, int count) {
    auto* combo = new QComboBox(this);
    combo->setObjectName(QString::number(id));
    for (int i = 0; i < count; ++i) combo->addItem(QString::fromUtf8(items[i]));
    return combo;
}

QCheckBox* CLoadDlgBase::MakeCheck(int id, const QString& text) {
    auto* check = new QCheckBox(text, this);
    check->setObjectName(QString::number(id));
    return check;
}

QRadioButton* CLoadDlgBase::MakeRadio(int id, const QString& text) {
    auto* radio = new QRadioButton(text, this);
    radio->setObjectName(QString::number(id));
    return radio;
}

void CLoadDlgBase::LayOut(CPictureButton* picture, QLayout* inputs) {
    auto* back = new QPushButton(QStringLiteral("返    回"), this);
    back->setObjectName("2");
    back->setAutoDefault(false);
    connect(back, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(m_calculate, &QAbstractButton::clicked, this, &CLoadDlgBase::CalculateAndTell);

    auto* top = new QHBoxLayout;
    top->addWidget(picture, 0, Qt::AlignTop);
    top->addLayout(inputs, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_calculate);
    buttons->addWidget(back);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(buttons);
    layout->addWidget(m_result, 1);
    m_result->setMinimumSize(520, 180);
}

void CLoadDlgBase::ConnectRecalc(QComboBox* combo) {
    connect(combo, &QComboBox::currentIndexChanged, this, [this] {
        // setCurrentIndex during WriteBack emits this signal, and the flag keeps that fill from
        // starting a reading; buttons need no guard because setChecked does not emit clicked.
        if (!m_writingBack) Calculate();
    });
}

void CLoadDlgBase::ConnectRecalc(QAbstractButton* button) {
    connect(button, &QAbstractButton::clicked, this, &CLoadDlgBase::Calculate);
}
