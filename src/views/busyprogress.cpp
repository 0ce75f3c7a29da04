#include "views/busyprogress.h"

#include "platform/ui/progresswindow.h"

#include <QApplication>

CBusyProgress::CBusyProgress(QWidget* parent, const QString& text, int steps) : m_steps(steps) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (steps > 0) {
        m_window = std::make_unique<kv::platform::ProgressWindow>(text, parent);
        m_window->SetProgress(0, steps);
        m_window->Begin();
    }
    // Whatever the command's menu covered is painted again, the window shown.
    Repaint();
}

CBusyProgress::~CBusyProgress() {
    m_window.reset();
    QApplication::restoreOverrideCursor();
}

void CBusyProgress::Step() {
    ++m_done;
    // A step may take far less than a repaint: the windows are brought up to
    // date a few dozen times a second, and at the last step.
    constexpr qint64 kRepaintMs = 30;
    if (m_repainted.isValid() && m_repainted.elapsed() < kRepaintMs && m_done < m_steps) return;
    if (m_window) m_window->SetProgress(m_done, m_steps);
    Repaint();
}

void CBusyProgress::Repaint() {
    // The progress window keeps the user's input from the other windows; without
    // it, input waits until the work is done.
    QApplication::processEvents(m_window ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
    m_repainted.start();
}
