#include "views/findreplace.h"

#include "platform/services.h"
#include "report/ui/reportfile.h"
#include "views/bbview.h"
#include "widgets/ui/waitcursor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

CFindReplaceDlg::CFindReplaceDlg(QTextEdit* edit, bool replace) : QDialog(edit), m_edit(edit) {
    setWindowTitle(replace ? QStringLiteral("替换") : QStringLiteral("寻找"));
    m_find = new QLineEdit(this);
    m_find->setObjectName("find");
    m_case = new QCheckBox(QStringLiteral("区分大小写"), this);
    m_word = new QCheckBox(QStringLiteral("全字匹配"), this);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("查找内容"), m_find);
    if (replace) {
        m_replace = new QLineEdit(this);
        m_replace->setObjectName("replace");
        form->addRow(QStringLiteral("替换为"), m_replace);
    }
    auto* options = new QHBoxLayout;
    options->addWidget(m_case);
    options->addWidget(m_word);
    options->addStretch();

    auto* buttons = new QDialogButtonBox(this);
    auto* next = buttons->addButton(QStringLiteral("查找下一个"), QDialogButtonBox::ActionRole);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] {
        if (!FindNext()) kv::MessageBox("找不到 \"" + FindText().toStdString() + "\"", kv::MB_OK | kv::MB_ICONINFORMATION);
    });
    if (replace) {
        auto* one = buttons->addButton(QStringLiteral("替换"), QDialogButtonBox::ActionRole);
        connect(one, &QPushButton::clicked, this, [this] { ReplaceCurrent(); });
        auto* all = buttons->addButton(QStringLiteral("全部替换"), QDialogButtonBox::ActionRole);
        connect(all, &QPushButton::clicked, this, [this] { ReplaceAll(); });
    }
    auto* close = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    connect(close, &QPushButton::clicked, this, &QDialog::hide);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(options);
    layout->addWidget(buttons);
    if (m_edit->textCursor().hasSelection()) m_find->setText(kv::report::ui::SelectedTextAsInBook(m_edit->textCursor()));
}

void CFindReplaceDlg::SetFindText(const QString& text) { m_find->setText(text); }
QString CFindReplaceDlg::FindText() const { return m_find->text(); }

void CFindReplaceDlg::WholeReport() {
    // A find goes through all of a book still coming in.
    if (auto* view = qobject_cast<CBbView_KV*>(m_edit)) view->WholeReport();
}

QTextDocument::FindFlags CFindReplaceDlg::Flags() const {
    QTextDocument::FindFlags flags;
    if (m_case->isChecked()) flags |= QTextDocument::FindCaseSensitively;
    if (m_word->isChecked()) flags |= QTextDocument::FindWholeWords;
    return flags;
}

bool CFindReplaceDlg::FindNext() {
    if (FindText().isEmpty()) return false;
    WholeReport();
    QTextDocument* doc = m_edit->document();
    QTextCursor found = kv::report::ui::FindAsInBook(doc, FindText(), m_edit->textCursor().selectionEnd(), Flags());
    if (found.isNull()) found = kv::report::ui::FindAsInBook(doc, FindText(), 0, Flags());  // once round from the start
    if (found.isNull()) return false;
    m_edit->setTextCursor(found);
    return true;
}

bool CFindReplaceDlg::SelectionMatches() const {
    QString selected = kv::report::ui::SelectedTextAsInBook(m_edit->textCursor());
    Qt::CaseSensitivity cs = m_case->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return !selected.isEmpty() && selected.compare(FindText(), cs) == 0;
}

bool CFindReplaceDlg::ReplaceCurrent() {
    if (!m_replace || m_edit->isReadOnly()) return false;
    WholeReport();
    if (SelectionMatches()) {
        // As any edit, on the paragraphs a text report's lines become, the
        // lines split in the same step; the selection stays as it is.
        QTextCursor selection = m_edit->textCursor();
        const int anchor = selection.anchor(), position = selection.position();
        const kv::report::ui::LinesEdit way(m_edit->document(), {{selection.selectionStart(), selection.selectionEnd()}},
                                            selection.selectionEnd());
        selection = m_edit->textCursor();
        if (selection.anchor() != anchor || selection.position() != position) {
            selection.setPosition(anchor);
            selection.setPosition(position, QTextCursor::KeepAnchor);
        }
        selection.insertText(m_replace->text());
        m_edit->setTextCursor(selection);
    }
    return FindNext();
}

int CFindReplaceDlg::ReplaceAll() {
    if (!m_replace || FindText().isEmpty() || m_edit->isReadOnly()) return 0;
    // Every match of a report of tens of megabytes takes a while.
    const CWaitCursor busy;
    WholeReport();
    QTextDocument* doc = m_edit->document();
    const QString find = FindText(), replacement = m_replace->text();
    const auto next = [&](int from) { return kv::report::ui::FindAsInBook(doc, find, from, Flags()); };
    // Found first, every one (inside the edit block, a match found has no
    // block laid out for a caret's place). Nothing found edits nothing: a
    // text report stays as it is shown.
    std::vector<std::pair<int, int>> matches;
    for (QTextCursor found = next(0); !found.isNull(); found = next(found.selectionEnd()))
        matches.emplace_back(found.selectionStart(), found.selectionEnd());
    if (matches.empty()) return 0;
    // A text report's lines where something is found become paragraphs, in
    // the same step. Undone, the caret goes to the report's start (the edit
    // begins there), or after the first match when that is at the start.
    const kv::report::ui::LinesEdit way(doc, matches, matches.front().first == 0 ? matches.front().second : 0);
    QTextCursor edit(doc);
    edit.beginEditBlock();
    int count = 0;
    if (replacement.isEmpty() && !(Flags() & QTextDocument::FindWholeWords)) {
        // Taken out one after another: those a find after each would give,
        // the text after each being as it was. Not so for whole words: a
        // match taken out leaves the next one after another character, which
        // decides whether that one is a word.
        int removed = 0;
        for (const auto& [start, end] : matches) {
            edit.setPosition(start - removed);
            edit.setPosition(end - removed, QTextCursor::KeepAnchor);
            edit.insertText(replacement);
            removed += end - start;
            ++count;
        }
    } else {
        for (QTextCursor found = next(0); !found.isNull(); found = next(found.selectionEnd())) {
            found.insertText(replacement);
            ++count;
        }
    }
    edit.endEditBlock();
    return count;
}

CFontColorDlg::CFontColorDlg(QWidget* parent, const QTextCharFormat& current) : QDialog(parent) {
    setWindowTitle(QStringLiteral("字体与颜色设置"));
    m_family = new QFontComboBox(this);
    m_families = current.fontFamilies().toStringList();
    if (!m_families.isEmpty()) m_family->setCurrentFont(QFont(m_families.first()));
    // Half points: reports are set in 10.5 points.
    m_size = new QDoubleSpinBox(this);
    m_size->setRange(4, 96);
    m_size->setDecimals(1);
    m_size->setSingleStep(0.5);
    m_size->setValue(current.fontPointSize() > 0 ? std::round(current.fontPointSize() * 2) / 2 : 10);
    m_bold = new QCheckBox(QStringLiteral("粗体"), this);
    m_bold->setChecked(current.fontWeight() >= QFont::Bold);
    m_italic = new QCheckBox(QStringLiteral("斜体"), this);
    m_italic->setChecked(current.fontItalic());
    m_underline = new QCheckBox(QStringLiteral("下划线"), this);
    m_underline->setChecked(current.fontUnderline());
    m_colorButton = new QPushButton(this);
    SetColor(current.foreground().style() == Qt::NoBrush ? QColor(Qt::black) : current.foreground().color());
    connect(m_colorButton, &QPushButton::clicked, this, [this] {
        QColor chosen = QColorDialog::getColor(m_color, this, QStringLiteral("颜色"));
        if (chosen.isValid()) SetColor(chosen);
    });
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("字体"), m_family);
    form->addRow(QStringLiteral("字号"), m_size);
    auto* style = new QHBoxLayout;
    style->addWidget(m_bold);
    style->addWidget(m_italic);
    style->addWidget(m_underline);
    form->addRow(QStringLiteral("字形"), style);
    form->addRow(QStringLiteral("颜色"), m_colorButton);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("确认"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("取消"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);
}

void CFontColorDlg::SetColor(const QColor& color) {
    m_color = color;
    m_colorButton->setStyleSheet(QStringLiteral("background-color: %1; min-width: 60px;").arg(color.name()));
}

QTextCharFormat CFontColorDlg::Format() const {
    QTextCharFormat f;
    // An unchanged face keeps its fallbacks (the fixed-pitch stand-in of 宋体).
    const QString family = m_family->currentFont().family();
    if (!m_families.isEmpty() && (family == m_families.first() || QFont(m_families.first()).family() == family))
        f.setFontFamilies(m_families);
    else
        f.setFontFamilies({family});
    f.setFontPointSize(m_size->value());
    f.setFontWeight(m_bold->isChecked() ? QFont::Bold : QFont::Normal);
    f.setFontItalic(m_italic->isChecked());
    f.setFontUnderline(m_underline->isChecked());
    f.setForeground(m_color);
    return f;
}
