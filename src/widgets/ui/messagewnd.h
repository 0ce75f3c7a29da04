#pragma once
// The message window of calculation runs: every line sent through tell_error
// shows here, coloured by its code. A plain notice brings the window up; an
// empty-window code (-1111) clears it; the end-of-run code (-8899) brings it up
// when the run reported a warning or an error.
#include <QColor>
#include <QDialog>
#include <QString>

#include <utility>
#include <vector>

class QListWidget;

class CMessageWnd : public QDialog {
    Q_OBJECT
public:
    explicit CMessageWnd(QWidget* parent = nullptr);

    // Takes one line of the message channel. Lines join the list a burst at a
    // time, and the window comes to the front once a burst.
    void AddLine(int code, const QString& text);
    // The list with every line taken so far.
    QListWidget* List() const {
        Flush();
        return m_list;
    }

private:
    void FlushSoon();
    void Flush() const;

    QListWidget* m_list = nullptr;
    // Lines taken and not yet in the list, with their colours.
    mutable std::vector<std::pair<QString, QColor>> m_pending;
    bool m_runHadProblems = false;
    bool m_flushPending = false;
    bool m_raise = false;
};

// Lines reach the window's list at most this many milliseconds after they come.
inline constexpr int kLineBurstMs = 100;

// Makes the message window the message channel's sink for the life of `owner`.
CMessageWnd* InstallMessageWindow(QWidget* owner);
