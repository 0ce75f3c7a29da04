#include "support/field_walk.h"

#include "base/datacheck.h"
#include "widgets/easytable.h"
#include "widgets/ui/ddx.h"
#include "widgets/ui/easytableview.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace kv::test {
namespace {

struct Slip {
    std::string text;
    bool typed = false;  // key by key rather than set whole
};

std::vector<Slip> SlipSet(const kv::check::FieldRange& range) {
    std::vector<Slip> slips{{"0"}, {"-1"}, {"1e30"}, {"1e30", true}, {"0,001"}, {"--50"}, {"abc"}, {""},
                            // Half a number, one past a double, hex, a full-width digit, no number at all.
                            {"+"}, {"."}, {"1e"}, {"1e400"}, {"-0"}, {"0x10"}, {" 5 "}, {"\xEF\xBC\x95"}, {"nan"},
                            {"inf"}};
    for (std::string& bound : SlipsFor(range.min, range.max, range.minOpen, range.whole)) slips.push_back({bound});
    return slips;
}

std::string Trimmed(const std::string& s) {
    const auto a = s.find_first_not_of(" \t");
    if (a == std::string::npos) return {};
    return s.substr(a, s.find_last_not_of(" \t") - a + 1);
}

// A value the field holds after the run: a number of its kind inside its range.
bool HoldsInside(const kv::check::FieldRange& range, const std::string& text) {
    if (range.whole) {
        int v = 0;
        return kv::check::ReadInt(text, v) && kv::check::RangeRefusal(range, v).empty();
    }
    double v = 0;
    return kv::check::ReadNumber(text, v) && kv::check::RangeRefusal(range, static_cast<float>(v)).empty();
}

// Shown, or on a page of a tab or stack that the walk can bring forward.
bool Reachable(const QWidget* field, const QWidget* dialog) {
    if (!field->isEnabled()) return false;
    for (const QWidget* w = field; w && w != dialog; w = w->parentWidget())
        if (w->isHidden() && !qobject_cast<const QStackedWidget*>(w->parentWidget())) return false;
    return true;
}

void BringForward(QWidget* field, QWidget* dialog) {
    for (QWidget* w = field; w && w != dialog; w = w->parentWidget()) {
        auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
        if (!stack) continue;
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
            tabs->setCurrentWidget(w);
        else
            stack->setCurrentWidget(w);
    }
}

bool InsideOf(const QWidget* w, const QWidget* dialog, bool (*test)(const QWidget*)) {
    for (const QWidget* p = w->parentWidget(); p && p != dialog; p = p->parentWidget())
        if (test(p)) return true;
    return false;
}

std::string Describe(const QWidget* w) {
    return "control " + w->objectName().toStdString() + " \"" + kv::ddx::FieldName(w).toStdString() + "\"";
}

std::string Listed(const std::vector<kv::platform::ScriptedMessageService::Shown>& shown, std::size_t from) {
    std::string all;
    for (std::size_t k = from; k < shown.size(); ++k) all += "\n  [" + shown[k].text + "]";
    return all.empty() ? " (none)" : all;
}

class Walker {
public:
    explicit Walker(const FieldWalk& walk) : walk_(walk) {}

    // One slip given by `give`; then the run (when `press`), and the verdict
    // read by `holds` (the text the input now holds).
    bool Try(const kv::check::FieldRange& range, const Slip& slip, const std::function<void()>& give,
             const std::function<std::string()> holds, bool press) {
        // A grid cell refuses as it is given; a field, when the run reads it. A
        // tool that answers as the text changes may write its answer while the
        // slip is typed: the refusal itself changes nothing.
        auto before = Digests();
        const std::size_t seen = walk_.messages->shown().size();
        give();
        std::size_t given = seen;
        if (press) {
            before = Digests();
            given = walk_.messages->shown().size();
            EXPECT_EQ(given, seen) << "typing the slip showed a message";
            walk_.press();
        }
        const auto& shown = walk_.messages->shown();
        const std::string label = kv::check::FieldLabel(range), value = Trimmed(slip.text);
        const bool oneRefusal = shown.size() == given + 1 && shown.back().text.find(label) != std::string::npos &&
                                (value.empty() || shown.back().text.find(value) != std::string::npos);
        if (oneRefusal) {
            EXPECT_TRUE(Digests() == before) << "a refusal changed the item's files";
            EXPECT_TRUE(walk_.dialog->isVisible()) << "the dialog closed on a refusal";
            return false;
        }
        if (HoldsInside(range, holds())) return true;
        ADD_FAILURE() << "neither one refusal naming \"" << label << "\" and \"" << value
                      << "\" nor a value inside the range; holds \"" << holds() << "\"; messages:"
                      << Listed(shown, given);
        return false;
    }

    void LineEdit(QLineEdit* edit, const kv::check::FieldRange& range) {
        const QString original = edit->text();
        bool accepted = false;
        for (const Slip& slip : SlipSet(range)) {
            SCOPED_TRACE(Describe(edit) + " given \"" + slip.text + "\"" + (slip.typed ? " key by key" : ""));
            BringForward(edit, walk_.dialog);
            auto give = [&] {
                edit->setFocus();
                if (slip.typed) {
                    edit->clear();
                    QTest::keyClicks(edit, QString::fromStdString(slip.text));
                    EXPECT_EQ(edit->text().toStdString(), slip.text) << "typed characters were dropped";
                } else {
                    edit->setText(QString::fromStdString(slip.text));
                }
            };
            accepted |= Try(range, slip, give, [edit] { return edit->text().toStdString(); }, true);
            if (!walk_.dialog->isVisible()) {
                ADD_FAILURE() << "the dialog closed; the walk ends";
                return;
            }
        }
        edit->setText(original);
        if (accepted) walk_.press();
    }

    void Cells(EasyTableView* view, int& fed) {
        CEasyTableWnd* grid = view->Grid();
        if (!grid) return;
        for (int r = 1; r <= grid->RowCount(); ++r) {
            for (int c = 1; c <= grid->ColumnCount(); ++c) {
                CETCell* cell = grid->GetCell(r, c);
                if (!cell || !cell->IsEditable() || !cell->Choices().empty()) continue;
                if (cell->GetKind() != CETCell::kFloat && cell->GetKind() != CETCell::kInt) continue;
                const std::string where = "cell " + std::to_string(r) + "," + std::to_string(c) + " of grid " +
                                          view->objectName().toStdString();
                if (!cell->Range()) {
                    ADD_FAILURE() << where << " has no range entry";
                    continue;
                }
                const kv::check::FieldRange range = *cell->Range();
                const std::string original = cell->GetText();
                ++fed;
                for (const Slip& slip : SlipSet(range)) {
                    SCOPED_TRACE(where + " given \"" + slip.text + "\"");
                    BringForward(view, walk_.dialog);
                    auto holds = [grid, r, c] {
                        const CETCell* now = grid->GetCell(r, c);
                        return now ? now->GetText() : std::string();
                    };
                    Try(range, slip, [&] { view->CommitText(r, c, QString::fromStdString(slip.text)); }, holds,
                        false);
                }
                view->CommitText(r, c, QString::fromStdString(original));
            }
        }
    }

private:
    std::map<std::string, QByteArray> Digests() const {
        return walk_.itemFolder.empty() ? std::map<std::string, QByteArray>{} : FolderDigests(walk_.itemFolder);
    }

    const FieldWalk& walk_;
};

}  // namespace

std::map<std::string, QByteArray> FolderDigests(const std::string& folder) {
    std::map<std::string, QByteArray> digests;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ec);
         !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_regular_file()) continue;
        QFile file(QString::fromStdString(it->path().string()));
        if (!file.open(QIODevice::ReadOnly)) continue;
        digests[std::filesystem::relative(it->path(), folder).string()] =
            QCryptographicHash::hash(file.readAll(), QCryptographicHash::Md5).toHex();
    }
    return digests;
}

std::vector<std::string> SlipsFor(double min, double max, bool minOpen, bool whole) {
    auto step = [whole](double bound) { return whole ? 1.0 : std::max(std::fabs(bound) * 1e-3, 1e-3); };
    const double below = minOpen ? min : min - step(min);
    const double above = max + step(max);
    auto text = [whole](double v) {
        return whole ? std::to_string(static_cast<long long>(std::llround(v))) : kv::check::FormatNumber(v);
    };
    return {text(below), text(above)};
}

int WalkEveryField(const FieldWalk& walk) {
    if (!walk.dialog || !walk.press || !walk.messages) {
        ADD_FAILURE() << "a walk needs a dialog, its run and the scripted messages";
        return 0;
    }
    QWidget* dialog = walk.dialog;
    Walker walker(walk);
    int fed = 0;
    const auto isSpin = [](const QWidget* w) { return qobject_cast<const QAbstractSpinBox*>(w) != nullptr; };
    const auto isCombo = [](const QWidget* w) { return qobject_cast<const QComboBox*>(w) != nullptr; };
    const auto isView = [](const QWidget* w) { return qobject_cast<const QAbstractItemView*>(w) != nullptr; };
    std::vector<QPointer<QWidget>> inputs;
    for (QWidget* w : dialog->findChildren<QWidget*>()) inputs.emplace_back(w);
    for (const QPointer<QWidget>& w : inputs) {
        if (!w || !Reachable(w, dialog) || (walk.skip && walk.skip(w))) continue;
        if (auto* view = qobject_cast<EasyTableView*>(w.data())) {
            walker.Cells(view, fed);
            continue;
        }
        if (isSpin(w)) {
            ADD_FAILURE() << Describe(w) << ": a spin box drops what it does not take; use a line edit with a range entry";
            continue;
        }
        if (auto* combo = qobject_cast<QComboBox*>(w.data()); combo && combo->isEditable()) {
            if (!kv::ddx::IsTextField(combo) && !kv::ddx::RangeOf(combo))
                ADD_FAILURE() << Describe(combo) << " is an editable list with no range entry";
            else if (const kv::check::FieldRange* range = kv::ddx::RangeOf(combo); range && combo->lineEdit()) {
                ++fed;
                walker.LineEdit(combo->lineEdit(), *range);
            }
            continue;
        }
        auto* edit = qobject_cast<QLineEdit*>(w.data());
        if (!edit || edit->isReadOnly()) continue;
        if (InsideOf(edit, dialog, isSpin) || InsideOf(edit, dialog, isCombo) || InsideOf(edit, dialog, isView))
            continue;
        if (kv::ddx::IsTextField(edit)) continue;
        const kv::check::FieldRange* range = kv::ddx::RangeOf(edit);
        if (!range) {
            ADD_FAILURE() << Describe(edit) << " is an input with no range entry (nor marked as text)";
            continue;
        }
        ++fed;
        walker.LineEdit(edit, *range);
    }
    return fed;
}

}  // namespace kv::test
