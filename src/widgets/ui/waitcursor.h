#pragma once
// The wait cursor over the program's windows while work that takes a moment
// goes on (a report of tens of megabytes going into the view, a run's results
// into the views and files). A message box raised meanwhile shows the arrow.

#include <QApplication>

class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
};
