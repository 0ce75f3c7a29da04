// The lining-load tool (a stand-in script) and the review of its loads: which
// program the tool file names, what goes to it, what comes back and what OK
// and Cancel take.
#include "lining/shelter/ui/chenqi_loadtool.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

#include "base/error.h"
#include "base/toolfile.h"
#include "platform/services.h"
#include "support/message_recorder.h"
#include "support/program_folder.h"
#include "support/qt_app.h"
#include "support/work_folder.h"
#include "widgets/easytable.h"

namespace {

const std::string kStandIn = std::string(KV_TEST_FIXTURES) + "/lining/shelter/tarnel-standin.sh";

// The loads the tool answers and the review takes.
struct Taken {
    float q[3][3];
    float k[2];
};
Taken TakenOf(const CChenQiData& d) {
    Taken t{};
    for (int p = 0; p < 3; ++p)
        for (int c = 0; c < 3; ++c) t.q[p][c] = d.m_CanShu.q[p][c];
    t.k[0] = d.m_fDongLi[0];
    t.k[1] = d.m_fDongLi[1];
    return t;
}
bool operator==(const Taken& a, const Taken& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

class LoadTool : public ::testing::Test {
protected:
    void SetUp() override {
        oldProcesses = kv::platform::InstallProcessService(kv::platform::MakeSystemProcessService());
        oldSink = kv::err::SetSink(nullptr);
        kv::err::ClearRecentLines();
        JS_ERROR_CODE = 0;
        // Loads unlike the tool's and a new object's, to see what moved.
        for (int p = 0; p < 3; ++p)
            for (int c = 0; c < 3; ++c) live.m_CanShu.q[p][c] = 10.0f * p + c + 1;
        live.m_fDongLi[0] = 2.1f;
        live.m_fDongLi[1] = 2.2f;
        live.m_CanShu.L = 7000;
    }
    void TearDown() override {
        kv::err::SetSink(std::move(oldSink));
        kv::platform::InstallProcessService(std::move(oldProcesses));
        JS_ERROR_CODE = 0;
    }
    void InstallTool(const std::string& name) {
        std::filesystem::create_directories(std::filesystem::path(program.path() + name).parent_path());
        std::filesystem::copy_file(kStandIn, program.path() + name);
    }
    // Runs the tool; `review` acts on the review when one opens (it is closed
    // afterwards, as cancelled, if it is still open). A run that opens no
    // review leaves no timer behind to act on a later test's review.
    int Run(std::function<void(QDialog&)> review = nullptr) {
        reviewed = false;
        QTimer timer;
        timer.setSingleShot(true);
        QObject::connect(&timer, &QTimer::timeout, [this, review] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            reviewed = true;
            if (review) review(*dialog);
            if (dialog->isVisible()) dialog->reject();
        });
        timer.start(0);
        return ChenQiHeZaiJiSuan(&live, nullptr);
    }
    static void Press(QDialog& dialog, const char* id) { dialog.findChild<QPushButton*>(id)->click(); }
    int Lines(int code, const std::string& part) const {
        int n = 0;
        for (const kv::err::Line& line : kv::err::RecentLines())
            n += line.code == code && line.text.find(part) != std::string::npos;
        return n;
    }

    bool app = (kv::test::EnsureQtApp(), true);
    kv::test::WorkFolder work;
    kv::test::ProgramFolder program;
    kv::test::ConfigHome config;
    kv::test::MessageRecorder messages;
    std::unique_ptr<kv::platform::ProcessService> oldProcesses;
    kv::err::Sink oldSink;
    CChenQiData live;
    bool reviewed = false;
};

TEST_F(LoadTool, TheToolFileChoosesTheProgram) {
    const struct {
        const char* hubrin;  // nullptr: no tool file
        const char* tool;    // where the stand-in lies
    } cases[] = {
        {nullptr, "Tarnel.exe"},
        {nullptr, "TARNEL.EXE"},
        {"[Hubrin]\r\nOther=x.sh\r\n", "Tarnel.exe"},
        {"[Hubrin]\r\nTarnelset= Default \r\n", "Tarnel.exe"},
        {"[hubrin]\r\ntarnelset=DEFAULT\r\n", "Tarnel.exe"},
        {"[Hubrin]\r\nTarnelset= tools/cq.sh \r\n", "tools/cq.sh"},
    };
    for (const auto& c : cases) {
        std::filesystem::remove_all(program.path());
        std::filesystem::create_directories(program.path());
        if (c.hubrin) program.Write("Hubrin.ini", c.hubrin);
        InstallTool(c.tool);
        EXPECT_EQ(Run(), 0) << c.tool;  // the review cancelled
        EXPECT_TRUE(reviewed) << c.tool;
        const std::string ran = std::filesystem::path(program.path() + c.tool).parent_path().string() + "/ran";
        ASSERT_TRUE(std::filesystem::exists(ran)) << c.tool;
        EXPECT_EQ(JS_ERROR_CODE, 0) << c.tool;
    }
}

TEST_F(LoadTool, AProgramThatDoesNotRunThroughIsAFailureAndChangesNothing) {
    const struct {
        const char* hubrin;
        std::string program;  // named in the message window
    } cases[] = {
        {nullptr, "Tarnel.exe"},                          // no program there
        {"[Hubrin]\r\nTarnelset=\r\n", ""},               // the program folder itself
        {"[Hubrin]\r\nTarnelset=  \r\n", ""},
        {"[Hubrin]\r\nTarnelset=missing.sh\r\n", "missing.sh"},
        {"[Hubrin]\r\nTarnelset=fails.sh\r\n", "fails.sh"},  // ends with an error: its answers are no answers
    };
    program.Write("fails.sh", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(program.path() + "fails.sh", std::filesystem::perms::owner_all);
    for (const auto& c : cases) {
        kv::err::ClearRecentLines();
        JS_ERROR_CODE = 0;
        std::filesystem::remove(program.path() + "Hubrin.ini");
        if (c.hubrin) program.Write("Hubrin.ini", c.hubrin);
        const Taken before = TakenOf(live);
        EXPECT_EQ(Run(), 0);
        EXPECT_FALSE(reviewed) << c.program;
        EXPECT_EQ(Lines(301, "衬砌荷载程序 Tarnel 无法运行：" + program.path() + c.program), 1) << c.program;
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_TRUE(before == TakenOf(live));
    }
    // Each time the user was told which program did not run.
    ASSERT_EQ(messages.shown().size(), 5u);
    EXPECT_NE(messages.shown()[0].text.find(program.path() + "Tarnel.exe"), std::string::npos);
}

TEST_F(LoadTool, TheSectionSizesGoToTheTool) {
    const struct {
        int kind;
        float f;
        std::vector<std::string> expected;  // lines of [CQCC] the tool found
    } cases[] = {
        {1, 2000, {"L=7000", "H=5000", "f=2000", "Hg=300", "Hs=400", "E=23000.0"}},
        {3, 0, {"f=0", "r=-1"}},  // a crown without rise has no circle
    };
    InstallTool("Tarnel.exe");
    for (const auto& c : cases) {
        live.m_CanShu.nType = c.kind;
        live.m_CanShu.f = c.f;
        Run();
        const std::string given = program.Read("ran");
        EXPECT_NE(given.find("[CQCC]"), std::string::npos) << given;
        for (const std::string& line : c.expected) {
            const std::size_t at = given.find("\n" + line);
            ASSERT_NE(at, std::string::npos) << line << " in " << given;
            EXPECT_NE(std::string("\r\n").find(given.at(at + 1 + line.size())), std::string::npos) << line;
        }
        // An earlier run's answers were not left for this one.
        EXPECT_EQ(given.find("[CQHWHZ]"), std::string::npos) << given;
    }
}

TEST_F(LoadTool, OkTakesTheSixLoadsAndTwoFactorsOnly) {
    InstallTool("Tarnel.exe");
    const Taken before = TakenOf(live);
    const CChenQiData other = live;
    EXPECT_EQ(Run([](QDialog& review) { Press(review, "1"); }), 1);
    // q1 top, q2 side, q3 bottom.
    const float hebao[3] = {111.5f, 133, 122}, changwu[3] = {211, 233.25f, 222};
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(live.m_CanShu.q[p][0], before.q[p][0]) << p;  // the static loads stay
        EXPECT_EQ(live.m_CanShu.q[p][1], hebao[p]) << p;
        EXPECT_EQ(live.m_CanShu.q[p][2], changwu[p]) << p;
    }
    EXPECT_FLOAT_EQ(live.m_fDongLi[0], 1.3f);
    EXPECT_FLOAT_EQ(live.m_fDongLi[1], 1.5f);
    EXPECT_EQ(live.m_CanShu.L, other.m_CanShu.L);
    EXPECT_EQ(live.m_CanShu.gamma, other.m_CanShu.gamma);
    EXPECT_EQ(live.m_CanShu.huiTian, other.m_CanShu.huiTian);
    EXPECT_EQ(Lines(101, ""), 0);
}

TEST_F(LoadTool, CancelTakesNothingAlthoughTheToolRan) {
    InstallTool("Tarnel.exe");
    const Taken before = TakenOf(live);
    EXPECT_EQ(Run([](QDialog& review) { Press(review, "2"); }), 0);
    EXPECT_TRUE(reviewed);
    EXPECT_TRUE(program.Exists("ran"));
    EXPECT_TRUE(before == TakenOf(live));
}

TEST_F(LoadTool, ASectionTheToolDidNotWriteIsWarnedOfAndReviewedAtTheDefaults) {
    InstallTool("Tarnel-hebao-only.sh");
    program.Write("Hubrin.ini", "[Hubrin]\r\nTarnelset=Tarnel-hebao-only.sh\r\n");
    // An answer of an earlier run is no answer of this one.
    config.Write("kv/ExOut.ini", "[CQCWHZ]\r\nq1=999\r\nq2=999\r\nq3=999\r\nk=9\r\n");
    std::string shownBeforeOk;
    EXPECT_EQ(Run([&](QDialog& review) {
                  shownBeforeOk = Lines(101, "[CQCWHZ]") == 1 ? "warned" : "not warned";
                  Press(review, "1");
              }),
              1);
    EXPECT_EQ(shownBeforeOk, "warned");
    EXPECT_EQ(Lines(101, "[CQHWHZ]"), 0);
    const CChenQiData fresh;
    for (int p = 0; p < 3; ++p) EXPECT_EQ(live.m_CanShu.q[p][2], fresh.m_CanShu.q[p][2]) << p;
    EXPECT_EQ(live.m_fDongLi[1], fresh.m_fDongLi[1]);
    EXPECT_EQ(live.m_CanShu.q[0][1], 111.5f);
    EXPECT_FLOAT_EQ(live.m_fDongLi[0], 1.3f);
}

TEST_F(LoadTool, TheProgramFoldersExchangeFileKeepsTheOtherProgramsKeys) {
    // Only the program folder holds an exchange file: the wave-attenuation sizes
    // of another tool, and loads an earlier run left there.
    program.Write("ExOut.ini", "[XBXTCC]\r\nWidth1=1800\r\n[CQCWHZ]\r\nq1=999\r\nk=9\r\n");
    InstallTool("Tarnel-hebao-only.sh");
    program.Write("Hubrin.ini", "[Hubrin]\r\nTarnelset=Tarnel-hebao-only.sh\r\n");
    EXPECT_EQ(Run([](QDialog& review) { Press(review, "1"); }), 1);
    EXPECT_EQ(kv::tools::GetString(kv::tools::kExchangeFile, "XBXTCC", "Width1", ""), "1800");
    EXPECT_EQ(Lines(101, "[CQCWHZ]"), 1);
    const CChenQiData fresh;
    EXPECT_EQ(live.m_CanShu.q[0][2], fresh.m_CanShu.q[0][2]);
    EXPECT_EQ(live.m_fDongLi[1], fresh.m_fDongLi[1]);
    EXPECT_EQ(live.m_CanShu.q[0][1], 111.5f);
    EXPECT_EQ(program.Read("ExOut.ini"), "[XBXTCC]\r\nWidth1=1800\r\n[CQCWHZ]\r\nq1=999\r\nk=9\r\n");
}

TEST_F(LoadTool, SizesThatCannotBeHandedOverStartNoTool) {
    InstallTool("Tarnel.exe");
    std::filesystem::create_directories(config.Config("ExOut.ini"));  // a folder where the file goes
    const Taken before = TakenOf(live);
    EXPECT_EQ(Run(), 0);
    EXPECT_FALSE(program.Exists("ran"));
    EXPECT_FALSE(reviewed);
    EXPECT_EQ(Lines(301, "不能保存文件 : " + config.Config("ExOut.ini")), 1);
    EXPECT_TRUE(before == TakenOf(live));
}

// Answers the review grid would refuse typed (beyond ±1000000 kN/m, a factor
// beyond 0–1000, no number) are not imported: each is named in a warning and
// the item keeps the value it had, as the warning says.
TEST_F(LoadTool, AnswersTheGridWouldRefuseAreNamedAndNotImported) {
    live.m_CanShu.q[0][1] = 301.5f;
    live.m_CanShu.q[2][1] = 302.5f;
    live.m_fDongLi[0] = 1.25f;
    live.m_CanShu.q[2][2] = 303.5f;
    program.Write("wild.sh",
                  "#!/bin/sh\nconfig=\"${XDG_CONFIG_HOME:-$HOME/.config}/kv\"\nmkdir -p \"$config\"\n"
                  "printf '[CQHWHZ]\\r\\nq1=1e16\\r\\nq2=-2000000\\r\\nq3=133\\r\\nk=5000\\r\\n"
                  "[CQCWHZ]\\r\\nq1=211\\r\\nq2=nan\\r\\nq3=1000000\\r\\nk=1.5\\r\\n' >>\"$config/ExOut.ini\"\n");
    std::filesystem::permissions(program.path() + "wild.sh", std::filesystem::perms::owner_all);
    program.Write("Hubrin.ini", "[Hubrin]\r\nTarnelset=wild.sh\r\n");
    EXPECT_EQ(Run([](QDialog& review) { Press(review, "1"); }), 1);
    EXPECT_EQ(live.m_CanShu.q[0][1], 301.5f);  // 核爆 top
    EXPECT_EQ(live.m_CanShu.q[2][1], 302.5f);  // 核爆 side
    EXPECT_EQ(live.m_CanShu.q[1][1], 133.0f);
    EXPECT_EQ(live.m_fDongLi[0], 1.25f);
    EXPECT_EQ(live.m_CanShu.q[0][2], 211.0f);
    EXPECT_EQ(live.m_CanShu.q[2][2], 303.5f);  // 常武 side
    EXPECT_EQ(live.m_CanShu.q[1][2], 1000000.0f);
    EXPECT_FLOAT_EQ(live.m_fDongLi[1], 1.5f);
    EXPECT_EQ(Lines(101, "[CQHWHZ] q1=1e16 不能导入，保留原值：核爆顶 1e16 kN/m 不能超过 1000000 kN/m"), 1);
    EXPECT_EQ(Lines(101, "[CQHWHZ] q2=-2000000 不能导入，保留原值：核爆侧 -2000000 kN/m 不能小于 -1000000 kN/m"), 1);
    EXPECT_EQ(Lines(101, "[CQHWHZ] k=5000 不能导入，保留原值：核爆动力系数 5000 不能超过 1000"), 1);
    EXPECT_EQ(Lines(101, "[CQCWHZ] q2=nan 不能导入，保留原值：常武侧 \"nan\" 不是一个数"), 1);
    EXPECT_EQ(Lines(101, "不能导入"), 4);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST_F(LoadTool, TheReviewShowsTheFilesLoadsForTheLiveKindAndTakesAnEdit) {
    config.Write("kv/ExOut.ini", "[CQHWHZ]\r\nq1=111\r\nq2=122\r\nq3=133\r\nk=1.3\r\n"
                                 "[CQCWHZ]\r\nq1=211\r\nq2=222\r\nq3=233\r\nk=1.5\r\n");
    live.m_CanShu.nType = kChenQiZhiQiangWuDiBan;
    CDlgChenQiDaoRu review(nullptr, &live);
    EXPECT_EQ(review.windowTitle().toStdString(), "导入荷载");
    EXPECT_EQ(review.m_Copy.m_CanShu.nType, kChenQiZhiQiangWuDiBan);
    const CEasyTableWnd& grid = review.m_DHeZai;
    EXPECT_EQ(grid.GetCell(1, 2)->GetText(), "111.000");  // 核爆, top
    EXPECT_EQ(grid.GetCell(2, 3)->GetText(), "222.000");  // 常武, side
    EXPECT_EQ(grid.GetCell(4, 3)->GetText(), "1.50");
    EXPECT_FALSE(grid.GetCell(3, 2)->IsEditable());  // no floor to load
    ASSERT_EQ(review.m_DHeZai.EditText(1, 2, "150"), 1);
    review.show();
    Press(review, "1");
    EXPECT_EQ(review.result(), QDialog::Accepted);
    EXPECT_EQ(live.m_CanShu.q[0][1], 150.0f);
    EXPECT_EQ(live.m_CanShu.q[2][2], 222.0f);
    EXPECT_EQ(live.m_CanShu.nType, kChenQiZhiQiangWuDiBan);
}

}  // namespace
