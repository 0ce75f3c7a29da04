#pragma once
// What a module dialog's tests do as the engineer would: choose an entry of a
// combo by its text, press a key, bind the dialog's data to an item of a project,
// count the unsaved-changes questions among the messages shown, and hold an
// arrow of a scroll bar down.
#include "base/jsdata.h"
#include "support/temp_folder.h"
#include "views/dialogs/checkdatasaved.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QScrollBar>
#include <QString>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kv::test {

// The first entry of combo `id` whose text holds `text`, chosen as a click would
// (the dialog hears of it).
inline void Choose(QWidget& dialog, int id, const QString& text) {
    auto* combo = dialog.findChild<QComboBox*>(QString::number(id));
    ASSERT_NE(combo, nullptr) << id;
    const int i = combo->findText(text, Qt::MatchContains);
    ASSERT_GE(i, 0) << text.toStdString();
    combo->setCurrentIndex(i);
    emit combo->activated(i);
}

inline void PressKey(QWidget& target, Qt::Key key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(&target, &press);
}

// Project mode, with `data` bound to item &KV_0001 whose file in `dir` holds
// what the object holds.
inline void BindToItem(CJsBaseData& data, const TempFolder& dir) {
    SetProjectModeQuery([] { return true; });
    data.SetFileName("&KV_0001");
    ASSERT_EQ(data.SaveData((dir / "&KV_0001.dat").c_str()), 1);
}

// How many of the message texts `shown` ask whether to save changed data.
inline int UnsavedChangeQuestions(const std::vector<std::string>& shown) {
    int n = 0;
    for (const std::string& text : shown) n += text.find("您当前的数据已经做了改动") != std::string::npos;
    return n;
}

// Presses the lower arrow of `bar` and keeps it down for a second before letting
// it go, as happens when a box that the step brings up takes the button's release:
// the bar's own repeat, which starts half a second after a press, has had its time.
inline void HoldLowerArrow(QScrollBar& bar) {
    const QPoint arrow(bar.width() / 2, bar.height() - 3);
    QTest::mousePress(&bar, Qt::LeftButton, {}, arrow);
    QTest::qWait(1000);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, arrow);
}

}  // namespace kv::test
