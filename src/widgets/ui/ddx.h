#pragma once
// Moving values between dialog controls and data records, with the range checks
// every dialog uses. A value out of range (or not a number) shows the standard
// range message, led by the name of the field, puts the focus back into the
// control and reports failure, so the dialog stays open with the user's text
// in place.
#include <QString>
#include <string>

class QLineEdit;
class QWidget;

namespace kv::ddx {

// Numbers as the dialogs show them: up to six significant digits ("25.5", "0.15").
QString FormatFloat(double value);

// Reading a control (`save` true) or filling it (`save` false). Returns false
// only when reading fails a check; the value then stays unchanged.
bool Int(QLineEdit* edit, int& value, bool save);
bool Int(QLineEdit* edit, int& value, bool save, int min, int max);
bool Float(QLineEdit* edit, float& value, bool save);
bool Float(QLineEdit* edit, float& value, bool save, float min, float max);
bool Text(QLineEdit* edit, std::string& value, bool save, int maxChars = -1);

// The name the dialog shows for a field: the text of its buddy label, else of
// the label beside it in its layout (with the heading of its column where the
// field stands in a table of fields), without the colon; "" when it has none.
QString FieldName(const QWidget* field);
// Shows `message` as the refusal of `field`, led by its name, and puts the
// focus back into it with its text selected.
void RefuseField(QLineEdit* field, const std::string& message);

}  // namespace kv::ddx
