#pragma once
// Walks every numeric input of an open dialog, found by itself (line edits,
// editable lists, spin boxes, grid cells), and feeds each the slips an engineer
// makes: 0, -1, 1e30 (set and typed key by key), "0,001", "--50", letters, an
// empty field, half numbers ("+", ".", "1e"), "1e400", "-0", "0x10", " 5 ", a
// full-width digit, "nan", "inf" and a value just past each bound of the
// field's range entry.
// After each, the dialog's run must either refuse it with one message naming
// the field and the value — the files of the item and the data record keeping
// what they held — or take it: the record then holds what was typed (to the
// field's precision), inside the declared range. The record is judged as the
// dialog shows it once filled from it again (showRecord), not by the text the
// control was left with. A numeric input without a range entry (and not marked
// as text) fails the walk.
#include "platform/services.h"

#include <QByteArray>
#include <QWidget>

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace kv::test {

// The md5 of every file in `folder` (and its sub-folders), by relative path,
// once what a run ends behind the windows has ended.
std::map<std::string, QByteArray> FolderDigests(const std::string& folder);

struct FieldWalk {
    QWidget* dialog = nullptr;
    // What the engineer presses to use the values (计算; or the dialog's own
    // read of its fields where its OK would close it).
    std::function<void()> press;
    // The folder whose files a refusal must leave as they were ("" for none).
    std::string itemFolder;
    kv::platform::ScriptedMessageService* messages = nullptr;
    // Inputs the walk passes by (a field that the dialog's state disables in
    // ways the walk cannot see); null for none.
    std::function<bool(const QWidget*)> skip = nullptr;
    // Fills the dialog's controls from its data record, as it does on opening
    // (the record-to-controls half of its data exchange). Without it, the
    // dialog is judged by what its controls hold after the run.
    std::function<void()> showRecord = nullptr;
    // What the record keeps of a typed value in a field that keeps another on
    // purpose (the size of a moment typed with its sign; NaN where the record
    // derives the field whatever is typed, so that only its range is judged);
    // null for none.
    std::function<double(const QWidget*, double typed)> kept = nullptr;
};

// The walk; returns how many numeric inputs it fed. Failures are reported
// through GoogleTest, each with the field and the slip.
int WalkEveryField(const FieldWalk& walk);

// The slips fed to a field with range [min, max] (open at min where `minOpen`;
// whole numbers where `whole`), the bound slips last.
std::vector<std::string> SlipsFor(double min, double max, bool minOpen, bool whole);

}  // namespace kv::test
