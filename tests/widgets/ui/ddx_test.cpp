// Moving numbers between dialog fields and records, with the standard refusals.
#include "widgets/ui/ddx.h"

#include "base/textio.h"
#include "platform/services.h"
#include "support/qt_app.h"

#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <cstdlib>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class Ddx : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto scripted = std::make_unique<kv::platform::ScriptedMessageService>();
        messages = scripted.get();
        old = kv::platform::InstallMessageService(std::move(scripted));
    }
    void TearDown() override { kv::platform::InstallMessageService(std::move(old)); }

    kv::platform::ScriptedMessageService* messages = nullptr;
    std::unique_ptr<kv::platform::MessageService> old;
};

TEST_F(Ddx, AFloatFieldTakesWhatAFloatHoldsAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool taken;
        float value;
    };
    const Case cases[] = {
        {" 1.5 ", true, 1.5f}, {"-2e3", true, -2000.0f}, {"3e38", true, 3e38f},
        {"abc", false, 7.0f},  {"", false, 7.0f},        {"1,5", false, 7.0f},
        {"inf", false, 7.0f},  {"nan", false, 7.0f},
        // Beyond the largest float: it would turn into infinity in the record.
        {"1e39", false, 7.0f}, {"-1e39", false, 7.0f},
    };
    for (const Case& c : cases) {
        QLineEdit edit(QString::fromLatin1(c.text));
        float value = 7.0f;
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(kv::ddx::Float(&edit, value, true), c.taken) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(messages->shown().size(), before + (c.taken ? 0 : 1)) << c.text;
    }
}

// The ends of a range are taken as typed: "0.001" is the float 0.001f that the
// range begins with, though the double 0.001 lies just below it.
TEST_F(Ddx, AFloatRangeTakesItsOwnEndsAndRefusesBeyondThem) {
    struct Case {
        const char* text;
        float min, max;
        bool taken;
    };
    const Case cases[] = {
        {"0.001", 0.001f, 100.0f, true},    {"100", 0.001f, 100.0f, true},
        {"0.0009", 0.001f, 100.0f, false},  {"100.01", 0.001f, 100.0f, false},
        {"0.7", 0.7f, 1.2f, true},          {"1.2", 0.7f, 1.2f, true},
        {"1e-8", 1e-8f, 99.0f, true},       {"0.00001", 0.00001f, 100000.0f, true},
        {"1.3", 0.7f, 1.2f, false},         {"0", 0.001f, 100.0f, false},
    };
    for (const Case& c : cases) {
        QLineEdit edit(QString::fromLatin1(c.text));
        float value = 7.0f;
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(kv::ddx::Float(&edit, value, true, c.min, c.max), c.taken) << c.text;
        if (c.taken) {
            EXPECT_EQ(value, static_cast<float>(std::atof(c.text))) << c.text;
        }
        EXPECT_EQ(messages->shown().size(), before + (c.taken ? 0 : 1)) << c.text;
    }
}

constexpr kv::check::FieldRange kThickness{"板厚t(mm)", "mm", 0, 2000, true};
constexpr kv::check::FieldRange kCount{"数量", "", 0, 100, false, true};

// A field read against its range entry: one refusal that names the field, the
// text as typed and the bound; the record keeps its value.
TEST_F(Ddx, ARangeEntryRefusesWithTheFieldTheTypedValueAndTheBound) {
    const struct {
        const char* typed;
        const char* refusal;
    } cases[] = {{"1e30", "板厚t 1e30 mm 不能超过 2000 mm"},
                 // Past a float and past a double: named as typed, never as inf.
                 {"1e39", "板厚t 1e39 mm 不能超过 2000 mm"},
                 {"-1e39", "板厚t -1e39 mm 必须大于 0 mm"},
                 {"1e309", "板厚t 1e309 mm 不能超过 2000 mm"},
                 {"0", "板厚t 0 mm 必须大于 0 mm"},
                 {"0,001", "板厚t \"0,001\" 不是一个数 (小数点请用 \".\")"},
                 {"", "板厚t 没有填写, 请输入一个数"},
                 {"250", nullptr}};
    for (const auto& c : cases) {
        QLineEdit edit(QString::fromUtf8(c.typed));
        float value = 7.0f;
        const std::size_t before = messages->shown().size();
        EXPECT_EQ(kv::ddx::Float(&edit, value, true, kThickness), c.refusal == nullptr) << c.typed;
        EXPECT_EQ(value, c.refusal ? 7.0f : 250.0f) << c.typed;
        ASSERT_EQ(messages->shown().size(), before + (c.refusal ? 1 : 0)) << c.typed;
        if (c.refusal) {
            EXPECT_EQ(messages->shown().back().text, c.refusal);
        }
    }
    // An int field takes "2" only when nothing follows it.
    QLineEdit edit(QString::fromUtf8("2\0" "99", 4));
    int count = 5;
    EXPECT_FALSE(kv::ddx::Int(&edit, count, true, kCount));
    EXPECT_FALSE(kv::ddx::Int(&edit, count, true));
    EXPECT_EQ(count, 5);
}

// A record's value out of its range (an item stored before its range), read
// back as the field shows it, is named as a stored value is: a huge one in
// its short form. The same digits typed over another value stay as typed.
TEST_F(Ddx, AStoredValueRefusedAsShownIsNamedInItsShortForm) {
    const struct {
        float stored;
        const char* typed;  // nullptr: the field as shown
        const char* refusal;
    } cases[] = {{1e30f, nullptr, "板厚t 1e+30 mm 不能超过 2000 mm"},
                 {-3e20f, nullptr, "板厚t -3e+20 mm 必须大于 0 mm"},
                 {2500.5f, nullptr, "板厚t 2500.5 mm 不能超过 2000 mm"},
                 {7.0f, "1000000015047466219876688855040", "板厚t 1000000015047466219876688855040 mm 不能超过 2000 mm"}};
    for (const auto& c : cases) {
        QLineEdit edit;
        float value = c.stored;
        kv::ddx::Float(&edit, value, false, kThickness);
        if (!c.typed) {
            EXPECT_LE(edit.text().size(), 7) << "shown as the box names it: " << edit.text().toStdString();
        }
        if (c.typed) edit.setText(QString::fromUtf8(c.typed));
        const std::size_t before = messages->shown().size();
        EXPECT_FALSE(kv::ddx::Float(&edit, value, true, kThickness)) << c.refusal;
        EXPECT_EQ(value, c.stored);
        ASSERT_EQ(messages->shown().size(), before + 1);
        EXPECT_EQ(messages->shown().back().text, c.refusal);
    }
}

// Filled and read back unchanged, every value is the same float it was, written
// in plain digits; the fill marks the field with its entry, a text field as text.
TEST_F(Ddx, AFieldConfirmedUnchangedKeepsEveryBitOfItsValue) {
    for (float f : {-12345678.0f, 1e6f, 0.1f, 1.0f / 3, 0.00001f, 123456.79f, 1999.99f}) {
        QLineEdit edit;
        float value = f;
        kv::ddx::Float(&edit, value, false);
        EXPECT_EQ(edit.text().indexOf('e'), -1) << edit.text().toStdString();
        value = 0;
        ASSERT_TRUE(kv::ddx::Float(&edit, value, true)) << edit.text().toStdString();
        EXPECT_EQ(value, f) << edit.text().toStdString();
    }
    QLineEdit thickness, name;
    float t = 300;
    kv::ddx::Float(&thickness, t, false, kThickness);
    EXPECT_EQ(kv::ddx::RangeOf(&thickness), &kThickness);
    EXPECT_EQ(thickness.text(), "300");
    std::string text = "一层顶板";
    kv::ddx::Text(&name, text, false);
    EXPECT_TRUE(kv::ddx::IsTextField(&name));
    EXPECT_EQ(kv::ddx::RangeOf(&name), nullptr);
}

// A refusal names its field as the dialog shows it, whichever way the dialog
// lays its label out; a field without a label gets the bare message.
TEST_F(Ddx, ARefusalNamesTheFieldByTheLabelBesideIt) {
    QDialog dialog;
    auto edit = [&dialog](const char* name) {
        auto* e = new QLineEdit(&dialog);
        e->setObjectName(name);
        return e;
    };
    QLineEdit *buddy = edit("buddy"), *row = edit("row"), *box = edit("box"), *form = edit("form"),
              *inGroup = edit("inGroup"), *tableLeft = edit("tableLeft"), *tableMid = edit("tableMid"),
              *loadA = edit("loadA"), *loadQ = edit("loadQ"), *bare = edit("bare");
    auto* outer = new QVBoxLayout(&dialog);
    // A buddy wins wherever the label stands.
    auto* buddyLabel = new QLabel(QStringLiteral("墙高b(&B):"), &dialog);
    buddyLabel->setBuddy(buddy);
    outer->addWidget(buddyLabel);
    outer->addWidget(new QLabel(QStringLiteral("不是它"), &dialog));
    outer->addWidget(buddy);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("板宽b(m):"), &dialog), 0, 0);
    grid->addWidget(row, 0, 1);
    outer->addLayout(grid);
    auto* line = new QHBoxLayout;
    line->addWidget(new QLabel(QStringLiteral("说明："), &dialog));
    line->addWidget(box);
    outer->addLayout(line);
    auto* formLayout = new QFormLayout;
    formLayout->addRow(QStringLiteral("荷载  q(kN/m2)"), form);
    outer->addLayout(formLayout);
    auto* group = new QGroupBox(QStringLiteral("板带"), &dialog);
    auto* groupGrid = new QGridLayout(group);
    groupGrid->addWidget(new QLabel(QStringLiteral("上层高(m):"), group), 0, 0);
    groupGrid->addWidget(inGroup, 0, 1);
    outer->addWidget(group);
    // Tables of fields: a column heading over the fields, a row label left of them.
    auto* table = new QGridLayout;
    table->addWidget(new QLabel(QStringLiteral("左边柱"), &dialog), 0, 1);
    table->addWidget(new QLabel(QStringLiteral("中柱"), &dialog), 0, 2);
    table->addWidget(new QLabel(QStringLiteral("柱宽(mm):"), &dialog), 1, 0);
    table->addWidget(tableLeft, 1, 1);
    table->addWidget(tableMid, 1, 2);
    table->addWidget(new QLabel(QStringLiteral("a (m)"), &dialog), 2, 1);
    table->addWidget(new QLabel(QStringLiteral("q1 (kN/m)"), &dialog), 2, 2);
    table->addWidget(new QLabel(QStringLiteral("左上柱:"), &dialog), 3, 0);
    table->addWidget(loadA, 3, 1);
    table->addWidget(loadQ, 3, 2);
    outer->addLayout(table);
    outer->addWidget(bare);

    const struct {
        QLineEdit* field;
        const char* name;
    } cases[] = {
        {buddy, "墙高b(B)"},
        {row, "板宽b(m)"},
        {box, "说明"},
        {form, "荷载 q(kN/m2)"},
        {inGroup, "上层高(m)"},
        {tableLeft, "左边柱 柱宽(mm)"},
        {tableMid, "中柱 柱宽(mm)"},
        {loadA, "左上柱 a (m)"},
        {loadQ, "左上柱 q1 (kN/m)"},
        {bare, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(kv::ddx::FieldName(c.field).toStdString(), c.name) << c.name;

    // The field's refusal, once, led by its name; its text stays for mending.
    dialog.show();
    const struct {
        QLineEdit* field;
        const char* typed;
        const char* message;
    } refusals[] = {
        {row, "0", "板宽b(m): 请输入一个 0.001 到 100 之间的数。"},
        {tableMid, "x", "中柱 柱宽(mm): 请输入一个 0.001 到 100 之间的数。"},
        {bare, "200", "请输入一个 0.001 到 100 之间的数。"},
    };
    for (const auto& r : refusals) {
        r.field->setText(QString::fromLatin1(r.typed));
        float value = 1.0f;
        const std::size_t before = messages->shown().size();
        EXPECT_FALSE(kv::ddx::Float(r.field, value, true, 0.001f, 100.0f)) << r.message;
        ASSERT_EQ(messages->shown().size(), before + 1) << r.message;
        EXPECT_EQ(messages->shown().back().text, r.message);
        EXPECT_EQ(r.field->text(), QString::fromLatin1(r.typed));
        EXPECT_EQ(r.field->selectedText(), r.field->text());
    }
    int count = 3;
    row->setText("4.5");
    EXPECT_FALSE(kv::ddx::Int(row, count, true));
    EXPECT_EQ(messages->shown().back().text, "板宽b(m): 请输入一个整数。");
    EXPECT_EQ(count, 3);
}

}  // namespace

namespace {

// Every character Qt counts as a blank (QChar::isSpace, the Unicode White_Space
// set) around a typed number is passed by, in a real and in a whole-number
// field, and parts the spans of a typed list as a comma does; any other
// character leaves no number, another one, or one unit.
TEST(TypedNumber, EveryCharacterQtCountsAsABlankAroundItIsPassedBy) {
    int blanks = 0;
    for (char32_t c = 1; c <= 0x10FFFF; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        const auto pair = QChar::fromUcs4(c);
        const QString one = QStringView(pair).toString();
        const std::string typed = (one + "5" + one + one).toStdString();
        const bool blank = QChar::isSpace(c);
        blanks += blank;
        double real = 7;
        int whole = 7;
        const bool realTaken = kv::check::ReadNumber(typed, real) && real == 5;
        const bool wholeTaken = kv::check::ReadInt(typed, whole) && whole == 5;
        const std::string list = ("6" + one + "3").toStdString();
        std::vector<std::string> units;
        std::string unit;
        for (int pos = 0; read_one_unit_from_string(unit, list.c_str(), &pos) > 0;) units.push_back(unit);
        const bool parted = units == std::vector<std::string>{"6", "3"};
        if (realTaken != blank || wholeTaken != blank || parted != (blank || c == ','))
            ADD_FAILURE() << "U+" << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(blanks, 25);  // White_Space holds 25 characters
}

}  // namespace
