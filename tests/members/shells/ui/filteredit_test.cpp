// The numeric edit box of the shell dialogs: which keys it takes, its steps,
// and the parent's word on a refusal.
#include "members/shells/ui/filteredit.h"

#include "support/message_recorder.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

using kv::shells::CFilterEdit;

class FilterEdit : public ::testing::Test {
protected:
    void SetUp() override {
        edit.SubclassDlgItem(912, CFilterEdit::kDigits);
        edit.SetParentNotice([this](int id, int code) {
            notices.push_back({id, code});
            return 0;
        });
    }
    bool app = (kv::test::EnsureQtApp(), true);
    CFilterEdit edit;
    kv::test::MessageRecorder boxes;
    std::vector<std::pair<int, int>> notices;
};

TEST_F(FilterEdit, NumbersAreTypedAsTheyAre) {
    QTest::keyClicks(&edit, "12.5");
    EXPECT_EQ(edit.text(), "12.5");
    edit.clear();
    QTest::keyClicks(&edit, "1 2*");
    EXPECT_EQ(edit.text(), "1 2*");
    EXPECT_EQ(boxes.beeps(), 0);
    EXPECT_TRUE(notices.empty());
}

// A number box drops nothing typed: a dropped key would change the value
// ("1e30" became "130"); the dialog's reading refuses what is no number.
TEST_F(FilterEdit, ANumberBoxKeepsEveryKeyTyped) {
    for (const char* key : {"a", "-", "+", "中"}) {
        edit.setText("7");
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString::fromUtf8(key));
        QApplication::sendEvent(&edit, &press);
        EXPECT_EQ(edit.text(), QString::fromUtf8("7") + QString::fromUtf8(key)) << key;
    }
    edit.clear();
    QTest::keyClicks(&edit, "1e30");
    EXPECT_EQ(edit.text(), "1e30");
    EXPECT_EQ(boxes.beeps(), 0);
    EXPECT_TRUE(notices.empty());
}

// A box of the other classes still refuses a key of a class it has not: it
// beeps, tells the parent and inserts nothing.
TEST_F(FilterEdit, ALetterBoxRefusesADigitAndTellsTheParent) {
    edit.filter_mask = CFilterEdit::kLetters;
    edit.setText("ab");
    QTest::keyClicks(&edit, "7");
    EXPECT_EQ(edit.text(), "ab");
    EXPECT_EQ(boxes.beeps(), 1);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], std::make_pair(912, 0x8000));
}

TEST_F(FilterEdit, BackspaceStillWorks) {
    QTest::keyClicks(&edit, "125");
    QTest::keyClick(&edit, Qt::Key_Backspace);
    EXPECT_EQ(edit.text(), "12");
    EXPECT_EQ(boxes.beeps(), 0);
}

TEST_F(FilterEdit, AParentAnsweringMinusOneKeepsTheBeepBack) {
    edit.filter_mask = CFilterEdit::kLetters;
    edit.SetParentNotice([](int, int) { return -1; });
    QTest::keyClicks(&edit, "5");
    EXPECT_EQ(edit.text(), "");
    EXPECT_EQ(boxes.beeps(), 0);
}

TEST_F(FilterEdit, OtherMasksTakeTheirClasses) {
    EXPECT_EQ(CFilterEdit::CharClass(U'5'), CFilterEdit::kDigits);
    EXPECT_EQ(CFilterEdit::CharClass(U'b'), CFilterEdit::kLetters);
    EXPECT_EQ(CFilterEdit::CharClass(U'-'), CFilterEdit::kOther);
    EXPECT_EQ(CFilterEdit::CharClass(U'\t'), 0xFFFF);
    edit.filter_mask = CFilterEdit::kLetters | CFilterEdit::kOther;
    QTest::keyClicks(&edit, "a-1");
    EXPECT_EQ(edit.text(), "a-");
    EXPECT_EQ(boxes.beeps(), 1);
}

struct Step {
    const char* text;
    int code;
    const char* after;
    bool beeps;
};

TEST_F(FilterEdit, StepsStayWithinTheRangeAndSelectTheText) {
    const Step cases[] = {
        {"5", CFilterEdit::kLineUp, "6", false},         {"5", CFilterEdit::kLineDown, "4", false},
        {"32767", CFilterEdit::kLineUp, "32767", true},  {"0", CFilterEdit::kLineDown, "0", true},
        {"1.5", CFilterEdit::kLineUp, "1.5", true},      {"32766", CFilterEdit::kLineUp, "32767", false},
        {"5", 2, "5", false},
    };
    for (const Step& c : cases) {
        int before = boxes.beeps();
        edit.setText(c.text);
        edit.deselect();
        edit.OnVScroll(c.code);
        EXPECT_EQ(edit.text(), c.after) << c.text << " " << c.code;
        EXPECT_EQ(boxes.beeps() - before, c.beeps ? 1 : 0) << c.text << " " << c.code;
        if (c.code == CFilterEdit::kLineUp || c.code == CFilterEdit::kLineDown) {
            EXPECT_EQ(edit.selectedText(), edit.text()) << c.text;
        }
    }
    EXPECT_EQ(notices.size(), 3u);
}

// A box made from a style value: the style is the mask, its high half the
// window; with a vertical scroll bar its spin arrows step the value.
TEST_F(FilterEdit, CreatedBoxTakesItsStyleAndItsSpinStepsTheValue) {
    QWidget parent;
    auto* box = new CFilterEdit;
    const unsigned style = CFilterEdit::kWsVisible | CFilterEdit::kWsBorder | CFilterEdit::kWsVScroll |
                           CFilterEdit::kWsTabStop | CFilterEdit::kDigits;
    ASSERT_TRUE(box->Create(style, QRect(10, 20, 120, 24), &parent, 1054));
    EXPECT_EQ(box->filter_mask, CFilterEdit::kDigits);
    EXPECT_EQ(box->id(), 1054);
    EXPECT_EQ(box->objectName(), "1054");
    EXPECT_EQ(box->parentWidget(), &parent);
    EXPECT_EQ(box->geometry(), QRect(10, 20, 120, 24));
    EXPECT_TRUE(box->isVisibleTo(&parent));
    EXPECT_TRUE(box->isEnabled());
    ASSERT_NE(box->SpinUp(), nullptr);
    ASSERT_NE(box->SpinDown(), nullptr);

    box->setText("5");
    box->SpinUp()->click();
    EXPECT_EQ(box->text(), "6");
    EXPECT_EQ(box->selectedText(), "6");
    box->SpinDown()->click();
    box->SpinDown()->click();
    EXPECT_EQ(box->text(), "4");
    box->setText("32767");
    const int before = boxes.beeps();
    box->SpinUp()->click();
    EXPECT_EQ(box->text(), "32767");
    EXPECT_EQ(boxes.beeps() - before, 1);

    // A digit box keeps every key typed; its read refuses what is no number.
    box->setText("");
    QTest::keyClicks(box, "7a");
    EXPECT_EQ(box->text(), "7a");

    // Without the scroll bar no arrows; the disabled and hidden styles hold.
    auto* plain = new CFilterEdit;
    plain->Create(CFilterEdit::kWsDisabled | CFilterEdit::kLetters, QRect(0, 0, 80, 24), &parent, 912);
    EXPECT_EQ(plain->SpinUp(), nullptr);
    EXPECT_FALSE(plain->isEnabled());
    EXPECT_FALSE(plain->isVisibleTo(&parent));
    EXPECT_EQ(plain->filter_mask, CFilterEdit::kLetters);
}

}  // namespace
