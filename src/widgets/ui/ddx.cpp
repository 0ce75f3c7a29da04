#include "widgets/ui/ddx.h"

#include "platform/services.h"
#include "widgets/rangemessage.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QLocale>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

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

namespace {

// Reads the whole text as a number with '.' whatever the desktop's language.
bool ParseDouble(const QString& text, double& out) {
    bool ok = false;
    out = QLocale::c().toDouble(text.trimmed(), &ok);
    return ok && std::isfinite(out);
}

// A float field takes only what a float can hold: a larger number would be
// stored as infinity and poison every result computed from it.
bool ParseFloat(const QString& text, double& out) { return ParseDouble(text, out) && std::fabs(out) <= FLT_MAX; }

}  // namespace

QString FormatFloat(double value) {
    char text[64];
    std::snprintf(text, sizeof text, "%.6g", value);
    return QString::fromLatin1(text);
}

bool Int(QLineEdit* edit, int& value, bool save) {
    if (!save) {
        edit->setText(QString::number(value));
        return true;
    }
    bool ok = false;
    int v = edit->text().trimmed().toInt(&ok);
    if (!ok) {
        Refuse(edit, kv::widgets::NotAnIntegerMessage());
        return false;
    }
    value = v;
    return true;
}

bool Int(QLineEdit* edit, int& value, bool save, int min, int max) {
    if (!save) return Int(edit, value, false);
    bool ok = false;
    int v = edit->text().trimmed().toInt(&ok);
    if (!ok || v < min || v > max) {
        Refuse(edit, kv::widgets::IntRangeMessage(min, max));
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
