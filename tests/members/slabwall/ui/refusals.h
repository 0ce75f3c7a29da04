#pragma once
// The refusals of a module dialog's 计算: each value typed into its field is
// refused with its message, the dialog stays open and the item's file, drawings
// and report keep their bytes; the field then gets back what it showed.
#include "base/jsdata.h"
#include "platform/services.h"
#include "support/item_files.h"
#include "support/temp_folder.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

#include <vector>

namespace kv::test {

struct FieldRefusal {
    int id;
    const char* typed;
    const char* message;
    int answer = 0;  // given to the question the run asks, if any
};

inline void ExpectRefusals(QDialog& dialog, int calculate, const std::vector<FieldRefusal>& cases,
                           const CJsBaseData& data, const TempFolder& dir,
                           kv::platform::ScriptedMessageService& messages) {
    const auto before = ItemFiles(data, dir);
    ASSERT_GE(before.size(), 3u) << "an earlier run's files to keep: " << dir.List();
    for (const FieldRefusal& c : cases) {
        auto* field = dialog.findChild<QLineEdit*>(QString::number(c.id));
        ASSERT_NE(field, nullptr) << c.id;
        const QString shown = field->text();
        field->setText(QString::fromUtf8(c.typed));
        if (c.answer) messages.Answer(c.answer);
        const std::size_t seen = messages.shown().size();
        dialog.findChild<QPushButton*>(QString::number(calculate))->click();
        ASSERT_EQ(messages.shown().size(), seen + 1) << c.typed;
        EXPECT_EQ(messages.shown().back().text, c.message);
        EXPECT_TRUE(dialog.isVisible()) << c.typed;
        EXPECT_TRUE(ItemFiles(data, dir) == before) << c.id << " " << c.typed;
        field->setText(shown);
    }
}

}  // namespace kv::test
