// The walk itself: it passes a dialog that reads its fields through their range
// entries into its record, and fails small dialogs that go wrong the ways real
// ones have: a field read with atof and pulled into its range, a whole number
// kept as a float and cut on the way into the record, an input with no entry,
// a value taken as it is typed and kept when what is typed at last is refused,
// a grid cell whose record is cut after the edit.
#include "support/field_walk.h"
#include "support/qt_app.h"

#include "base/datacheck.h"
#include "platform/services.h"
#include "widgets/easytable.h"
#include "widgets/ui/ddx.h"
#include "widgets/ui/easytableview.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr kv::check::FieldRange kThickness{"板厚t(mm)", "mm", 0, 3000, true, true};
constexpr kv::check::FieldRange kLoad{"荷载q(kPa)", "kPa", 0, 1000};

// The dialog's fields into its record and back, as a module dialog's data exchange.
struct Record {
    int thickness = 300;
    float load = 50;
};

class TwoFields : public QDialog {
public:
    TwoFields() {
        auto* grid = new QGridLayout(this);
        thickness = new QLineEdit(this);
        load = new QLineEdit(this);
        grid->addWidget(new QLabel("板厚t(mm)", this), 0, 0);
        grid->addWidget(thickness, 0, 1);
        grid->addWidget(new QLabel("荷载q(kPa)", this), 1, 0);
        grid->addWidget(load, 1, 1);
    }
    QLineEdit* thickness;
    QLineEdit* load;
};

// A grid of two float cells: a size shown whole and a factor of three
// decimals, each on its range entry; `cut` cuts the size to a whole number
// after an edit, without a word.
constexpr kv::check::FieldRange kRise{"矢高(mm)", "mm", 0, 3000};
constexpr kv::check::FieldRange kFactor{"折减系数", "", 0, 1};

class TwoCells : public CEasyTableWnd {
public:
    float rise = 2000, factor = 0.4f;
    bool cut = false;
    int FillTable() override {
        ClearEasyTable();
        int positions[] = {0, 100, 100, -1};
        LieWid2LiePos(positions);
        IniEasyTable(0, 0, positions);
        AddText(1, 1, "%s", kRise.label);
        AddFloat(1, 2, &rise, "%.0f")->SetRange(kRise);
        AddText(2, 1, "%s", kFactor.label);
        AddFloat(2, 2, &factor, "%.3f")->SetRange(kFactor);
        m_nRowCount = 2;
        return 1;
    }
    void AfterDataChange(int row, int) override {
        if (cut && row == 1) rise = std::trunc(rise);
    }
};

class GridDialog : public QDialog {
public:
    explicit GridDialog(TwoCells& grid) {
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new EasyTableView(&grid, this));
        grid.UpdateTable();
    }
};

class FieldWalkSelfTest : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        old = kv::platform::InstallMessageService(std::move(scripted));
    }
    void TearDown() override { kv::platform::InstallMessageService(std::move(old)); }

    // The walk's failures, kept from the test's own result.
    std::vector<std::string> Faults(QDialog& dlg, const std::function<void()>& press,
                                    const std::function<void()>& showRecord) {
        dlg.show();
        ::testing::TestPartResultArray results;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            kv::test::FieldWalk walk;
            walk.dialog = &dlg;
            walk.press = press;
            walk.messages = messages;
            walk.showRecord = showRecord;
            fed = kv::test::WalkEveryField(walk);
        }
        std::vector<std::string> faults;
        for (int k = 0; k < results.size(); ++k) faults.push_back(results.GetTestPartResult(k).message());
        return faults;
    }

    static bool Any(const std::vector<std::string>& faults, const std::string& part) {
        return std::any_of(faults.begin(), faults.end(),
                           [&](const std::string& f) { return f.find(part) != std::string::npos; });
    }

    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> old;
    int fed = 0;
};

TEST_F(FieldWalkSelfTest, PassesFieldsReadThroughTheirEntriesIntoTheRecord) {
    TwoFields dlg;
    Record record;
    auto exchange = [&](bool save) {
        return kv::ddx::Int(dlg.thickness, record.thickness, save, kThickness) &&
               kv::ddx::Float(dlg.load, record.load, save, kLoad);
    };
    exchange(false);
    EXPECT_EQ(Faults(dlg, [&] { exchange(true); }, [&] { exchange(false); }), std::vector<std::string>{});
    EXPECT_EQ(fed, 2);
    EXPECT_EQ(record.thickness, 300);
    EXPECT_EQ(record.load, 50.0f);
}

TEST_F(FieldWalkSelfTest, FailsAFieldReadWithAtofAndPulledIntoItsRange) {
    TwoFields dlg;
    Record record;
    auto show = [&] {
        kv::ddx::Int(dlg.thickness, record.thickness, false, kThickness);
        kv::ddx::Float(dlg.load, record.load, false, kLoad);
    };
    show();
    // The load is never refused: whatever is typed becomes some load, which
    // the run then shows, inside its range.
    auto press = [&] {
        if (!kv::ddx::Int(dlg.thickness, record.thickness, true, kThickness)) return;
        record.load = std::clamp(static_cast<float>(std::atof(dlg.load->text().toUtf8().constData())), 0.001f, 1000.0f);
        show();
    };
    const auto faults = Faults(dlg, press, show);
    EXPECT_TRUE(Any(faults, "荷载q")) << faults.size();
    EXPECT_TRUE(Any(faults, "not the value typed"));
    EXPECT_FALSE(Any(faults, "板厚t"));
}

TEST_F(FieldWalkSelfTest, FailsAWholeNumberCutOnItsWayIntoTheRecord) {
    TwoFields dlg;
    Record record;
    // Read as a float of a range that is not whole, kept as an int: 300.25 becomes 300.
    constexpr kv::check::FieldRange kLoose{"板厚t(mm)", "mm", 0, 3000, true};
    float typed = 300;
    auto exchange = [&](bool save) {
        if (!save) typed = static_cast<float>(record.thickness);
        const bool ok = kv::ddx::Float(dlg.thickness, typed, save, kLoose) && kv::ddx::Float(dlg.load, record.load, save, kLoad);
        if (save && ok) record.thickness = static_cast<int>(typed);
        return ok;
    };
    exchange(false);
    auto press = [&] {
        if (exchange(true)) exchange(false);
    };
    const auto faults = Faults(dlg, press, [&] { exchange(false); });
    EXPECT_TRUE(Any(faults, "given \"300.25\"")) << faults.size();
    EXPECT_FALSE(Any(faults, "荷载q"));
}

TEST_F(FieldWalkSelfTest, FailsANumericFieldWithoutItsEntryAndARefusalThatChangesTheRecord) {
    TwoFields dlg;
    Record record;
    // The load has no entry; the thickness keeps what it read before its refusal.
    auto press = [&] {
        record.thickness = std::atoi(dlg.thickness->text().toUtf8().constData());
        kv::ddx::Int(dlg.thickness, record.thickness, true, kThickness);
    };
    auto show = [&] { kv::ddx::Int(dlg.thickness, record.thickness, false, kThickness); };
    show();
    dlg.load->setText("50");
    const auto faults = Faults(dlg, press, show);
    EXPECT_TRUE(Any(faults, "is an input with no range entry"));
    EXPECT_TRUE(Any(faults, "a refusal changed the record"));
}

// A field that takes what reads as it is typed ("1e3" on the way to "1e30")
// and keeps it when what is typed at last is refused.
TEST_F(FieldWalkSelfTest, FailsAValueTakenAsItIsTypedAndKeptPastItsRefusal) {
    TwoFields dlg;
    Record record;
    auto show = [&] {
        kv::ddx::Int(dlg.thickness, record.thickness, false, kThickness);
        kv::ddx::Float(dlg.load, record.load, false, kLoad);
    };
    QObject::connect(dlg.load, &QLineEdit::textEdited, [&](const QString& text) {
        float typed = 0;
        if (kv::check::ReadField(kLoad, text.toStdString(), typed).empty()) record.load = typed;
    });
    show();
    auto press = [&] {
        if (kv::ddx::Int(dlg.thickness, record.thickness, true, kThickness))
            kv::ddx::Float(dlg.load, record.load, true, kLoad);
    };
    const auto faults = Faults(dlg, press, show);
    const bool loadChanged = std::any_of(faults.begin(), faults.end(), [](const std::string& f) {
        return f.find("a refusal changed the record") != std::string::npos && f.find("荷载q") != std::string::npos &&
               f.find("given \"1e30\" key by key") != std::string::npos;
    });
    EXPECT_TRUE(loadChanged) << faults.size();
    EXPECT_FALSE(Any(faults, "板厚t"));
}

// A cell is judged by its record: a factor of 0.4 is held as the float 0.4,
// which is what was typed; a size cut after its edit is not.
TEST_F(FieldWalkSelfTest, JudgesGridCellsByTheirRecordAsItsFloatAndFailsOneCutAfterTheEdit) {
    for (const bool cut : {false, true}) {
        SCOPED_TRACE(cut ? "cut" : "kept");
        TwoCells grid;
        grid.cut = cut;
        GridDialog dlg(grid);
        const auto faults = Faults(dlg, [] {}, nullptr);
        EXPECT_EQ(fed, 2);
        EXPECT_FALSE(Any(faults, "cell 2,2")) << faults.size();
        EXPECT_EQ(Any(faults, "cell 1,2 of grid  given \"2000.25\""), cut) << faults.size();
        EXPECT_EQ(grid.rise, 2000.0f);
        EXPECT_EQ(grid.factor, 0.4f);
    }
}

}  // namespace
