#pragma once
// Moving values between dialog controls and data records, with the range checks
// every dialog uses. A value out of range (or not a number) shows the standard
// range message, led by the name of the field, puts the focus back into the
// control and reports failure, so the dialog stays open with the user's text
// in place.
#include <QString>
#include <string>

#include "base/datacheck.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace kv::ddx {

// Numbers as the dialogs show them: plainly, with the shortest digits that read
// back to the same float ("25.5", "0.15", "-12345678", "1000000"), so that a
// dialog confirmed unchanged changes no value.
QString FormatFloat(float value);

// Reading a control (`save` true) or filling it (`save` false). Returns false
// only when reading fails a check; the value then stays unchanged.
bool Int(QLineEdit* edit, int& value, bool save);
bool Float(QLineEdit* edit, float& value, bool save);
bool Float(QLineEdit* edit, float& value, bool save, float min, float max);
// The same against the field's entry of its module's range table: the one
// refusal names the field, the value as typed and the bound. Filling marks the
// control with its entry (RangeOf), so a test can find every numeric field.
bool Int(QLineEdit* edit, int& value, bool save, const kv::check::FieldRange& range);
bool Float(QLineEdit* edit, float& value, bool save, const kv::check::FieldRange& range);
// An editable list whose typed text is the number (a bar spacing).
bool Int(QComboBox* box, int& value, bool save, const kv::check::FieldRange& range);
// Text fields are marked as text (IsTextField).
bool Text(QLineEdit* edit, std::string& value, bool save, int maxChars = -1);

// The name the dialog shows for a field: the text of its buddy label, else of
// the label beside it in its layout (with the heading of its column where the
// field stands in a table of fields), without the colon; "" when it has none.
QString FieldName(const QWidget* field);
// Shows `message` as the refusal of `field`, led by its name, and puts the
// focus back into it with its text selected.
void RefuseField(QLineEdit* field, const std::string& message);

// The range entry a numeric control is marked with; null when it has none.
void MarkRange(QWidget* field, const kv::check::FieldRange& range);
const kv::check::FieldRange* RangeOf(const QWidget* field);
// A control that holds text, not a number (a name, a description, a span list).
void MarkText(QWidget* field);
bool IsTextField(const QWidget* field);

// Refuses `field` with a message that already names it (a range refusal).
void RefuseWith(QLineEdit* field, const std::string& message);

}  // namespace kv::ddx
