/*
 * Builds the controls the wizard pages use and runs each page's per-edit leave callbacks. Every
 * control is a child of the page and, for a nonzero id, is named by that id in decimal. OnLeave
 * stores one callback per edit and installs the page as that edit's event filter; eventFilter then
 * calls the callback when the edit loses focus. The help-picture dialogs run modally, so the page
 * waits until they close.
 */
#include "loads/ui/wizardpage.h"

#include "views/dialogs/dlghelppic.h"

#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace {
template <class W>
W* Named(W* w, int id) {
    // Id 0 leaves the object name empty, as for labels made without an id.
    if (id) w->setObjectName(QString::number(id));
    return w;
}
}  // namespace

QLineEdit* CWizardPage::MakeEdit(int id) {
    auto* edit = Named(new QLineEdit(this), id);
    // The width fits "0000.0000" in the page font plus 12 px for the frame, whatever value is
    // shown.
    edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("0000.0000")) + 12);
    return edit;
}

QLineEdit* CWizardPage::MakeResult(int id) {
    QLineEdit* edit = MakeEdit(id);
    edit->setEnabled(false);
    return edit;
}

QLabel* CWizardPage::MakeLabel(const QString& text, int id) { return Named(new QLabel(text, this), id); }

QPushButton* CWizardPage::MakeButton(const QString& text, int id, std::function<void()> clicked) {
    auto* button = Named(new QPushButton(text, this), id);
    // With auto-default off, Enter pressed in an edit does not fire this button.
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [clicked = std::move(clicked)] { clicked(); });
    return button;
}

QPushButton* CWizardPage::MakeHelp(int id, std::function<void()> clicked) {
    QPushButton* button = MakeButton(QStringLiteral(">"), id, std::move(clicked));
    button->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral(">")) + 16);
    return button;
}

QCheckBox* CWizardPage::MakeCheck(const QString& text, int id) { return Named(new QCheckBox(text, this), id); }

QRadioButton* CWizardPage::MakeRadio(const QString& text, int id) {
    return Named(new QRadioButton(text, this), id);
}

QGroupBox* CWizardPage::MakeGroup(const QString& title, int id) { return Named(new QGroupBox(title, this), id); }

void CWizardPage::OnLeave(QLineEdit* edit, std::function<void()> leave) {
    // A second call for the same edit replaces its callback.
    m_leave[edit] = std::move(leave);
    edit->installEventFilter(this);
}

bool CWizardPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        auto it = m_leave.find(watched);
        // A popup menu of the edit is no leaving, nor another window taking the
        // focus (a message shown by a store: it must not start another store).
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (it != m_leave.end() && !m_inLeave && reason != Qt::PopupFocusReason &&
            reason != Qt::ActiveWindowFocusReason) {
            // m_inLeave stops a callback that moves focus, for example to another edit, from
            // starting a second callback while the first is still running.
            m_inLeave = true;
            it->second();
            m_inLeave = false;
        }
    }
    // The event is never consumed, so the edit still gets its FocusOut.
    return CSheetPage::eventFilter(watched, event);
}

void CWizardPage::ShowHelpPicture(const std::string& picture, const std::string& caption) {
    CDlgHelpPic help(this, picture);
    help.SetTitle(caption);
    help.exec();
}

void CWizardPage::ShowHelpPictures(const std::string& picture1, const std::string& caption1,
                                   const std::string& picture2, const std::string& caption2) {
    CDlgHelpPic help(this, picture1, picture2);
    help.SetTitle(caption1, caption2);
    help.exec();
}

// Call this after the page's layout is built, so the size hint covers every control.
void CWizardPage::FixPageSize() { resize(sizeHint()); }

void SetShown(std::initializer_list<QWidget*> widgets, bool shown) {
    // Null entries are skipped.
    for (QWidget* w : widgets)
        if (w) w->setVisible(shown);
}
