// Moving numbers between dialog fields and records, with the standard refusals.
#include "widgets/ui/ddx.h"

#include "platform/services.h"
#include "support/qt_app.h"

#include <QLineEdit>
#include <cstdlib>
#include <gtest/gtest.h>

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
        if (c.taken) EXPECT_EQ(value, static_cast<float>(std::atof(c.text))) << c.text;
        EXPECT_EQ(messages->shown().size(), before + (c.taken ? 0 : 1)) << c.text;
    }
}

}  // namespace
