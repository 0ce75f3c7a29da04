#pragma once
// One QApplication for a test executable (offscreen under ctest).
#include <QApplication>
#include <QString>

class QWidget;

#include <string>

#include "support/temp_folder.h"

namespace kv::test {

QApplication& EnsureQtApp();

// Whether `window` is the active window once the window manager has answered
// (on a real display activation comes later than the show, and later still on
// a loaded machine): waits for it up to a few seconds.
bool ActiveOnceSettled(QWidget* window);

// A file of a temporary folder, as Qt takes it.
inline QString QtPath(const TempFolder& folder, const std::string& name) {
    return QString::fromStdString(folder / name);
}

}  // namespace kv::test
