#include "support/field_walk.h"

#include "base/datacheck.h"
#include "base/itemrun.h"
#include "report/ui/rtfwriter.h"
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

// `held` is the value the field holds before the walk ("" when it shows none):
// the slips of a value it may well take are made from it, so that they meet
// no rule that ties the field to the others.
std::vector<Slip> SlipSet(const kv::check::FieldRange& range, const std::string& held) {
    std::vector<Slip> slips{{"0"}, {"-1"}, {"1e30"}, {"1e30", true}, {"0,001"}, {"--50"}, {"abc"}, {""},
                            // Half a number, one past a double, hex, a full-width digit (read as
                            // its ASCII digit), no number at all.
                            {"+"}, {"."}, {"1e"}, {"1e400"}, {"-0"}, {"0x10"}, {" 5 "}, {"\xEF\xBC\x95"}, {"nan"},
                            {"inf"}};
    for (std::string& bound : SlipsFor(range.min, range.max, range.minOpen, range.whole)) slips.push_back({bound});
    double value = 0;
    if (kv::check::ReadNumber(held, value)) {
        const std::string plain = kv::check::FormatNumber(value);
        // The same value with a point, in exponent form, between a full-width
        // and a no-break space; and a quarter more (a fraction where the
        // field is whole), which a field that cuts or rounds would lose.
        const std::string point = plain.find('.') == std::string::npos ? plain + "." : plain + "0";
        slips.insert(slips.end(), {{point}, {plain + "E0"}, {"\xE3\x80\x80" + plain + "\xC2\xA0"},
                                   {kv::check::FormatNumber(value + (value + 0.25 <= range.max ? 0.25 : -0.25))}});
    }
    return slips;
}

std::string Trimmed(const std::string& s) { return std::string(kv::check::Trimmed(s)); }

// Digits after the point of a shown number: the precision it is shown to.
int ShownDecimals(const std::string& text) {
    const std::string t = Trimmed(text);
    const std::size_t point = t.find('.');
    if (point == std::string::npos || t.find_first_of("eE") != std::string::npos) return 0;
    return static_cast<int>(t.size() - point - 1);
}

// A value the field holds after the run: a number of its kind inside its range,
// and, where the slip was a number, that number (to the field's precision: a
// whole number exactly, any other as its float, or to the digits it is shown
// with; a record's own value, `exact`, as its float whatever its digits).
std::string HoldsTyped(const kv::check::FieldRange& range, const std::string& shown, const std::string& typed,
                       const std::function<double(double)>& kept, bool exact) {
    double held = 0, want = 0;
    if (range.whole) {
        int v = 0;
        if (!kv::check::ReadInt(shown, v) || !kv::check::RangeRefusal(range, v).empty()) return "no whole number inside the range";
        held = v;
    } else {
        if (!kv::check::ReadNumber(shown, held) || !kv::check::RangeRefusal(range, static_cast<float>(held)).empty())
            return "no number inside the range";
    }
    // An emptied field may stand for 0, or keep what it held.
    if (Trimmed(typed).empty()) return "";
    if (!kv::check::ReadNumber(typed, want)) return "a value for a slip that is no number";
    want = kept(want);
    if (std::isnan(want)) return "";
    const int decimals = range.whole || exact ? 0 : ShownDecimals(shown);
    const bool same = range.whole    ? held == want
                      : decimals > 0 ? std::fabs(held - want) <= 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9)
                                     : static_cast<float>(held) == static_cast<float>(want);
    return same ? "" : "not the value typed";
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

// A typed text as the dialogs read it: a full-width number as its ASCII digits.
std::string AsRead(const std::string& typed) {
    double v = 0;
    if (typed.find('\xEF') == std::string::npos || !kv::check::ReadNumber(typed, v)) return typed;
    return kv::check::FormatNumber(v);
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
        const std::vector<std::string> record = press ? Record() : std::vector<std::string>{};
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
        // A full-width number reads as its ASCII form, which a rule may name.
        const bool oneRefusal = shown.size() == given + 1 && shown.back().text.find(label) != std::string::npos &&
                                (value.empty() || shown.back().text.find(value) != std::string::npos ||
                                 shown.back().text.find(AsRead(value)) != std::string::npos);
        if (oneRefusal) {
            EXPECT_TRUE(Digests() == before) << "a refusal changed the item's files";
            EXPECT_TRUE(walk_.dialog->isVisible()) << "the dialog closed on a refusal";
            // A rule between fields ("配筋计算as(mm) = 20 应小于h的一半 2.5, 不能计算 !")
            // is judged on the record once it holds what was typed: only a
            // refusal of the value itself leaves the record as it was.
            const bool onTheRecord = shown.back().text.ends_with("不能计算 !");
            if (press && !onTheRecord) {
                const std::vector<std::string> after = Record();
                // Without a record view the controls show the slip and the
                // answers of tools that answer as it is typed: nothing to judge.
                for (std::size_t k = 0; walk_.showRecord && k < after.size() && k < record.size(); ++k)
                    EXPECT_EQ(after[k], record[k]) << "a refusal changed the record: " << Describe(numeric_[k]);
            }
            return false;
        }
        if (press) ShowRecord();
        const QWidget* field = current_;
        const auto kept = [this, field](double v) { return walk_.kept ? walk_.kept(field, v) : v; };
        // A grid cell is judged by the value its record holds (every digit of
        // it), a field by the text the record is shown with.
        const std::string held = holds(), fault = HoldsTyped(range, held, slip.text, kept, !press);
        if (fault.empty()) return true;
        ADD_FAILURE() << "neither one refusal naming \"" << label << "\" and \"" << value
                      << "\" nor the value typed, inside the range; the record holds \"" << held << "\" (" << fault
                      << "); messages:" << Listed(shown, given);
        return false;
    }

    // The numeric inputs whose shown values stand for the record.
    void Numeric(QLineEdit* edit) { numeric_.emplace_back(edit); }

    void LineEdit(QLineEdit* edit, const kv::check::FieldRange& range) {
        const QString original = edit->text();
        current_ = edit;
        bool accepted = false;
        for (const Slip& slip : SlipSet(range, original.toStdString())) {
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
        current_ = nullptr;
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
                for (const Slip& slip : SlipSet(range, original)) {
                    SCOPED_TRACE(where + " given \"" + slip.text + "\"");
                    BringForward(view, walk_.dialog);
                    // The record the cell edits, not the digits it shows.
                    auto holds = [grid, r, c] {
                        const CETCell* now = grid->GetCell(r, c);
                        return now ? kv::check::FormatNumber(now->Value()) : std::string();
                    };
                    Try(range, slip, [&] { view->CommitText(r, c, QString::fromStdString(slip.text)); }, holds,
                        false);
                }
                view->CommitText(r, c, QString::fromStdString(original));
            }
        }
    }

private:
    void ShowRecord() {
        if (walk_.showRecord) walk_.showRecord();
    }

    // The record as the dialog shows it: every numeric input filled from it again.
    std::vector<std::string> Record() {
        ShowRecord();
        std::vector<std::string> shown;
        for (const QPointer<QLineEdit>& edit : numeric_) shown.push_back(edit ? edit->text().toStdString() : "");
        return shown;
    }

    std::map<std::string, QByteArray> Digests() const {
        return walk_.itemFolder.empty() ? std::map<std::string, QByteArray>{} : FolderDigests(walk_.itemFolder);
    }

    const FieldWalk& walk_;
    std::vector<QPointer<QLineEdit>> numeric_;
    QLineEdit* current_ = nullptr;  // the input being walked
};

}  // namespace

std::map<std::string, QByteArray> FolderDigests(const std::string& folder) {
    // The folder as a run leaves it once what it ends behind the windows has
    // ended (the report's book, the commit after it, the kept files' removal),
    // as the program's loop ends it before the next input.
    kv::report::ui::FinishRtfWriteBehind();
    kv::item::WaitForKeptFilesGone();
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
    for (QWidget* w : dialog->findChildren<QWidget*>()) {
        inputs.emplace_back(w);
        if (auto* edit = qobject_cast<QLineEdit*>(w); edit && kv::ddx::RangeOf(edit)) walker.Numeric(edit);
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && kv::ddx::RangeOf(combo) && combo->lineEdit())
            walker.Numeric(combo->lineEdit());
    }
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
