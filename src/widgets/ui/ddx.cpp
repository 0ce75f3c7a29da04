#include "widgets/ui/ddx.h"

#include "platform/services.h"
#include "widgets/rangemessage.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QVariant>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <string>
#include <type_traits>

namespace kv::ddx {
namespace {

void Refuse(QLineEdit* edit, const std::string& message) { RefuseField(edit, message); }

// A label's text as a name: no mnemonic marks, one line, no closing colon.
QString LabelName(const QLabel* label) {
    if (!label || label->text().isEmpty()) return {};
    QString text = label->text();
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    text = text.simplified();
    while (text.endsWith(QLatin1Char(':')) || text.endsWith(QChar(0xFF1A))) text = text.chopped(1).trimmed();
    return text;
}

const QLabel* LabelAt(const QLayoutItem* item) { return item ? qobject_cast<const QLabel*>(item->widget()) : nullptr; }

// The layout that holds `field` itself, and where in it.
QLayout* HoldingLayout(QLayout* layout, const QWidget* field, int& index) {
    if (!layout) return nullptr;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->widget() == field) {
            index = i;
            return layout;
        }
        if (QLayout* inner = HoldingLayout(item->layout(), field, index)) return inner;
    }
    return nullptr;
}

// In a grid: the label left of the field in its row and, where the field
// stands in a table of fields, the label heading its column (above it, past
// the fields of the rows between).
QString GridName(const QGridLayout* grid, int index) {
    int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
    grid->getItemPosition(index, &row, &column, &rowSpan, &columnSpan);
    auto firstLabel = [grid](int r, int c, int dr, int dc) -> const QLabel* {
        for (; r >= 0 && c >= 0; r += dr, c += dc) {
            const QLayoutItem* item = grid->itemAtPosition(r, c);
            if (!item || !item->widget()) return nullptr;
            if (const QLabel* label = LabelAt(item)) return label;
        }
        return nullptr;
    };
    const QString across = LabelName(firstLabel(row, column - 1, 0, -1));
    const QString down = LabelName(firstLabel(row - 1, column, -1, 0));
    if (across.isEmpty() || down.isEmpty()) return across.isEmpty() ? down : across;
    // The quantity, the one that carries a unit, is named last: "中柱 柱宽(mm)",
    // "左上柱 q1 (kN/m)".
    return across.contains(QLatin1Char('(')) && !down.contains(QLatin1Char('(')) ? down + ' ' + across
                                                                                   : across + ' ' + down;
}

}  // namespace

QString FieldName(const QWidget* field) {
    if (!field) return {};
    const QWidget* window = field->window();
    for (const QLabel* label : window->findChildren<const QLabel*>())
        if (label->buddy() == field) return LabelName(label);
    for (const QWidget* owner = field->parentWidget(); owner; owner = owner->parentWidget()) {
        int index = -1;
        QLayout* layout = HoldingLayout(owner->layout(), field, index);
        if (!layout) {
            if (owner == window) break;
            continue;
        }
        if (auto* form = qobject_cast<QFormLayout*>(layout))
            return LabelName(qobject_cast<const QLabel*>(form->labelForField(const_cast<QWidget*>(field))));
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) return GridName(grid, index);
        return index > 0 ? LabelName(LabelAt(layout->itemAt(index - 1))) : QString();
    }
    return {};
}

void RefuseField(QLineEdit* field, const std::string& message) {
    kv::MessageBox(kv::widgets::FieldMessage(FieldName(field).toStdString(), message), kv::MB_OK | kv::MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
}

void RefuseWith(QLineEdit* field, const std::string& message) {
    kv::MessageBox(message, kv::MB_OK | kv::MB_ICONWARNING);
    field->setFocus();
    field->selectAll();
}

namespace {

constexpr const char* kRangeProperty = "kvFieldRange";
constexpr const char* kTextProperty = "kvTextField";

bool ParseDouble(const QString& text, double& out) { return kv::check::ReadNumber(text.toStdString(), out); }

// A float field takes only what a float can hold: a larger number would be
// stored as infinity and poison every result computed from it.
bool ParseFloat(const QString& text, double& out) { return ParseDouble(text, out) && std::fabs(out) <= FLT_MAX; }

}  // namespace

QString FormatFloat(float value) { return QString::fromStdString(kv::check::FormatNumber(value)); }

void MarkRange(QWidget* field, const kv::check::FieldRange& range) {
    field->setProperty(kRangeProperty, QVariant::fromValue(reinterpret_cast<quintptr>(&range)));
}

const kv::check::FieldRange* RangeOf(const QWidget* field) {
    const QVariant v = field ? field->property(kRangeProperty) : QVariant();
    return v.isValid() ? reinterpret_cast<const kv::check::FieldRange*>(v.value<quintptr>()) : nullptr;
}

void MarkText(QWidget* field) { field->setProperty(kTextProperty, true); }

bool IsTextField(const QWidget* field) { return field && field->property(kTextProperty).toBool(); }

namespace {

// The text a field shows its record's value with.
template <class T>
QString Shown(T value) {
    if constexpr (std::is_same_v<T, int>) {
        return QString::number(value);
    } else {
        // No field takes a number this large: one stored out of range is shown
        // in its short form ("1e+30"), as its refusal names it.
        if (std::isfinite(value) && std::fabs(value) >= 1e15) {
            char text[64];
            const auto result = std::to_chars(text, text + sizeof text, value);
            return QString::fromLatin1(text, static_cast<int>(result.ptr - text));
        }
        return QString::fromStdString(kv::check::FormatNumber(value));
    }
}

template <class T>
bool Exchange(QLineEdit* edit, T& value, bool save, const kv::check::FieldRange& range) {
    MarkRange(edit, range);
    if (!save) {
        edit->setText(Shown(value));
        return true;
    }
    std::string refusal = kv::check::ReadField(range, edit->text().toStdString(), value);
    if (refusal.empty()) return true;
    // The record's own value refused as the field shows it (an item stored
    // before its range) is named as a stored value is: a huge one in its short
    // form ("1e+30", not thirty-one digits). Any other number as typed.
    if (edit->text() == Shown(value))
        if (const std::string stored = kv::check::RangeRefusal(range, value); !stored.empty()) refusal = stored;
    RefuseWith(edit, refusal);
    return false;
}

}  // namespace

bool Int(QLineEdit* edit, int& value, bool save, const kv::check::FieldRange& range) {
    return Exchange(edit, value, save, range);
}
bool Float(QLineEdit* edit, float& value, bool save, const kv::check::FieldRange& range) {
    return Exchange(edit, value, save, range);
}

bool Int(QComboBox* box, int& value, bool save, const kv::check::FieldRange& range) {
    MarkRange(box, range);
    if (!save) {
        box->setEditText(QString::number(value));
        return true;
    }
    const std::string refusal = kv::check::ReadField(range, box->currentText().toStdString(), value);
    if (refusal.empty()) return true;
    kv::MessageBox(refusal, kv::MB_OK | kv::MB_ICONWARNING);
    box->setFocus();
    if (QLineEdit* edit = box->lineEdit()) edit->selectAll();
    return false;
}

bool Int(QLineEdit* edit, int& value, bool save) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    int v = 0;
    if (!kv::check::ReadInt(edit->text().toStdString(), v)) {
        Refuse(edit, kv::widgets::NotAnIntegerMessage());
        return false;
    }
    value = v;
    return true;
}

bool Float(QLineEdit* edit, float& value, bool save) {
    if (!save) {
        edit->setText(FormatFloat(value));
        return true;
    }
    double v = 0;
    if (!ParseFloat(edit->text(), v)) {
        Refuse(edit, kv::widgets::NotANumberMessage());
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

bool Float(QLineEdit* edit, float& value, bool save, float min, float max) {
    if (!save) return Float(edit, value, false);
    double v = 0;
    // Compared as the float the field keeps: "0.001" is the range's own 0.001f,
    // though the double 0.001 lies just below it.
    if (!ParseFloat(edit->text(), v) || static_cast<float>(v) < min || static_cast<float>(v) > max) {
        Refuse(edit, kv::widgets::FloatRangeMessage(min, max));
        return false;
    }
    value = static_cast<float>(v);
    return true;
}

bool Text(QLineEdit* edit, std::string& value, bool save, int maxChars) {
    MarkText(edit);
    if (!save) {
        edit->setText(QString::fromStdString(value));
        if (maxChars > 0) edit->setMaxLength(maxChars);
        return true;
    }
    QString text = edit->text();
    if (maxChars > 0) text = text.left(maxChars);
    value = text.toStdString();
    return true;
}

}  // namespace kv::ddx
