// Whole lining calculations of the engine's section types 2, 3 and 5 through
// the lining data object: the report head, the states run and their order on
// the message channel, the return code, the detailed log and the drawing files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/error.h"
#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/drawing_checks.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "platform/codec.h"
#include "platform/textfile.h"
#include "support/error_lines.h"
#include "support/ezdxf_check.h"
#include "support/work_folder.h"

using kv::test::Written;

namespace {

// The design-state title as it appears in the report, the detailed log and the message channel;
// the switch cases below expect the seismic form in its place whenever the seismic switch is on.
const std::string kDesign = "内力配筋计算";
const std::string kDesignSeismic = "内力配筋计算(以下内力叠加了地震作用效应)";
const std::string kCrack = "裂缝计算";

// One engine section type, with the values its report head is expected to show for it.
struct EngineType {
    int type;
    const char* name;
    const char* level;  // the section's own resistance-check level
};
// Shared by the defaults, switches and shelter tests; type 2 is the only one here with the low
// check level.
const EngineType kTypes[] = {{2, "圆拱直墙形(无底板)", "低"}, {3, "圆拱直墙形", "高"}, {5, "圆拱直墙形(底拱)", "高"}};

// What one calculation leaves behind: the return code of JiSuan, the text it wrote to the report
// stream, and every message-channel line recorded while it ran.
struct Outcome {
    int code = 0;
    std::string report;
    std::vector<kv::err::Line> lines;
};

// One calculation of the lining's current type in `folder`, the report and the
// message channel recorded.
Outcome Calculate(CTunnelLiningData& lining) {
    // The recorder is made before the run so that it sees every channel line JiSuan sends, and its
    // lines are copied out before it leaves scope at the return.
    kv::test::ErrorLines errors;
    Outcome run;
    // The code is stored from inside the callback, so it is already set when Written returns the
    // report text.
    run.report = Written([&](std::FILE* fp) { run.code = lining.JiSuan(fp); });
    run.lines = errors.lines;
    return run;
}

// The state titles and loop ends of the channel after its first line, in order:
// a title as itself, the end of an iteration loop as "end".
std::vector<std::string> StatesAndLoopEnds(const Outcome& run) {
    std::vector<std::string> out;
    // Starts at 1, so the first line, which the defaults test expects to be the window clear, is
    // never counted.
    for (std::size_t i = 1; i < run.lines.size(); ++i) {
        const kv::err::Line& line = run.lines[i];
        if (line.code == 6) out.push_back(line.text);
        if (line.code == kv::err::kCloseProgress) out.push_back("end");
    }
    return out;
}

// Builds one report head line: four spaces, the label, three tabs and the value, e.g.
// HeadLine("x", "10") gives "    x\t\t\t10\n"; the labels passed carry their own trailing spaces
// to match the report's columns.
std::string HeadLine(const char* label, const std::string& value) {
    return std::string("    ") + label + "\t\t\t" + value + "\n";
}

// The detailed log and the result drawings are for the engineer to look at:
// one that cannot be written (a full disk, a folder under its name) leaves the
// run, its outcome and its report as they are, and is named in a warning line.
TEST(LiningRun, ALogOrDrawingThatCannotBeWrittenIsNamedAndTheRunGoesOn) {
    CTunnelLiningData lining;
    lining.SetFileName("SD");
    lining.m_nJieMianType = 3;
    // The reference run, in its own folder and with no failure forced, that each failing case is
    // compared with.
    Outcome written;
    {
        kv::test::WorkFolder folder;
        written = Calculate(lining);
    }
    const struct {
        std::string name;
        bool folder;  // a folder takes the name, else the disk is full under it
    } cases[] = {{"SD_LOG.TXT", false}, {"SD_LOG.TXT", true}, {lining.GetDxfFileName(1), false}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name + (k.folder ? " (a folder)" : ""));
        kv::test::WorkFolder folder;
        // A directory under the file's name is enough to make the file impossible to write, so
        // this case forces no failure of its own.
        if (k.folder) std::filesystem::create_directory(folder / k.name);
        Outcome run;
        {
            // The guard reports ENOSPC for the named file, or for "none" in the folder case so
            // that the folder is the only obstacle; it is scoped so that the forced failure ends
            // before the checks run.
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, k.folder ? "none" : k.name);
            run = Calculate(lining);
        }
        // The reports alike but for the second they were written in.
        const auto untimed = [](std::string report) {
            const std::size_t at = report.find("计算时间：");
            if (at != std::string::npos) report.erase(at, report.find('\n', at) - at);
            return report;
        };
        EXPECT_EQ(run.code, written.code);
        EXPECT_EQ(untimed(run.report), untimed(written.report));
        std::vector<std::string> told;
        for (const kv::err::Line& line : run.lines) {
            // No channel line may be of a kind that stops the run, so the write failure can only
            // show up as a warning.
            EXPECT_FALSE(kv::err::StopsRun(line.code)) << line.text;
            // Only the first line of each warning is kept, so the check compares the named path
            // and ignores any detail that follows it.
            if (line.code == kv::err::kWarning) told.push_back(line.text.substr(0, line.text.find('\n')));
        }
        // Exactly one warning, naming the full path inside the work folder.
        EXPECT_EQ(told, std::vector<std::string>{"不能写入文件 : " + (folder / k.name)});
    }
}

TEST(LiningRun, EachEngineTypeRunsOnItsDefaults) {
    // Empty when no Python with ezdxf is found; the loop's checks then run without the outside
    // reader, and the test is marked skipped at the end.
    const std::string py = kv::test::PythonWithEzdxf();
    for (const EngineType& t : kTypes) {
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        lining.m_strName = "隧洞";
        lining.SetFileName("SD");
        lining.m_nJieMianType = t.type;
        // Read before the run, because the head line must show this section's own default
        // iteration count.
        const int iterations = lining.GetCurJieMian()->m_nMaxDieDai;
        const Outcome run = Calculate(lining);
        EXPECT_EQ(run.code, 0) << t.type;

        // Each head line must appear exactly as HeadLine builds it, with the segment count at its
        // default of 10.
        for (const std::string& line :
             {HeadLine("衬砌断面类型：      ", t.name), HeadLine("每段计算的分段数：  ", "10"),
              HeadLine("计算迭代次数：      ", std::to_string(iterations)),
              HeadLine("抗力验证要求：      ", t.level)})
            EXPECT_NE(run.report.find(line), std::string::npos) << t.type << " " << line;
        // Both states ran to a conclusion, the design state first.
        const std::size_t design = run.report.find("[ " + kDesign + " ]\n");
        const std::size_t crack = run.report.find("[ " + kCrack + " ]\n");
        ASSERT_NE(design, std::string::npos) << t.type;
        ASSERT_NE(crack, std::string::npos) << t.type;
        // Expected order in the report: results heading, design state, its conclusion, the
        // reinforcement results, then the crack state.
        EXPECT_LT(run.report.find("[ 计算结果 ]\n"), design);
        // Searching from the design title finds the first conclusion after it, which must come
        // before the reinforcement heading.
        EXPECT_LT(run.report.find("计算结论:经过", design), run.report.find("[ 配筋结果 ]\n"));
        EXPECT_LT(run.report.find("[ 配筋结果 ]\n"), crack);
        EXPECT_NE(run.report.find("计算结论:经过", crack), std::string::npos) << t.type;

        // The window is emptied before anything else; each loop closes its progress.
        ASSERT_FALSE(run.lines.empty());
        EXPECT_EQ(run.lines.front().code, kv::err::kClearWindow);
        EXPECT_EQ(run.lines.front().text, "");
        // Each state's title is followed by the end of its iteration loop's progress before the
        // next title appears.
        const std::vector<std::string> order = {"[ " + kDesign + " ]", "end", "[ " + kCrack + " ]", "end"};
        EXPECT_EQ(StatesAndLoopEnds(run), order) << t.type;

        // The log is converted from GBK before it is compared with the UTF-8 literals.
        const std::string log = kv::platform::GbkToUtf8Lossy(folder.Read("SD_LOG.TXT"));
        // An rfind starting at 0 can only match at 0, so this checks that the log begins with the
        // heading and a blank line.
        EXPECT_EQ(log.rfind("[ 中间结果输出抗力假设验证的情况 ]\n\n", 0), 0u) << t.type;
        EXPECT_LT(log.find("[ " + kDesign + " ]\n"), log.find("[ " + kCrack + " ]\n")) << t.type;
        EXPECT_NE(log.find("次试算"), std::string::npos) << t.type;

        kv::test::ExpectRunDrawings(folder, "SD", py, "type " + std::to_string(t.type));
    }
    // Skipped after the loop, so every other check has still run and been counted.
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

TEST(LiningRun, SwitchesChooseTheStatesAndTheReturnCode) {
    struct Case {
        const char* what;
        // The seismic and crack switches, the segment count, and the value put into
        // m_JiBen.m_nGuiFan.
        int seismic, crack, n, code;
        std::vector<std::string> states;  // titles, in order
        int want;
    } cases[] = {
        {"seismic action", 1, 1, 10, 0, {kDesignSeismic}, 0},
        {"no crack check", 0, 0, 10, 0, {kDesign}, 0},
        {"concrete code", 0, 1, 10, 1, {kDesign, kCrack}, 0},
        {"no elements", 0, 1, 0, 0, {kDesign, kCrack}, -2},
        {"no elements, seismic action", 1, 1, 0, 0, {kDesignSeismic}, -1},
        {"no elements, no crack check", 0, 0, 0, 0, {kDesign}, -1},
    };
    for (const EngineType& t : kTypes) {
        for (const Case& c : cases) {
            const std::string what = std::string(c.what) + ", type " + std::to_string(t.type);
            kv::test::WorkFolder folder;
            CTunnelLiningData lining;
            lining.SetFileName("SD");
            // With this switch at 0 the run must write no detailed log, which each case checks at
            // its end.
            lining.m_bXiangXi = 0;
            lining.m_nJieMianType = t.type;
            lining.m_DiZhen.m_bDiZhen = c.seismic;
            lining.m_PeiJin.m_bLieFeng = c.crack;
            // A count of 0 gives the no-elements cases: -2 when both states run, -1 when only one
            // does.
            lining.m_nFenDuanShu = c.n;
            lining.m_JiBen.m_nGuiFan = c.code;
            const Outcome run = Calculate(lining);
            EXPECT_EQ(run.code, c.want) << what;

            // A loop ran, and closed its progress, only where there were elements.
            std::vector<std::string> order;
            for (const std::string& title : c.states) {
                order.push_back("[ " + title + " ]");
                // A loop end is expected only when the segment count is positive.
                if (c.n > 0) order.push_back("end");
            }
            EXPECT_EQ(StatesAndLoopEnds(run), order) << what;
            // Each title is searched from where the previous one was found, so the titles must
            // appear in order; at ends on the position of the last one.
            std::size_t at = 0;
            for (const std::string& title : c.states) {
                at = run.report.find("[ " + title + " ]\n", at);
                EXPECT_NE(at, std::string::npos) << what << " " << title;
            }
            // With two states the crack title is the last one found, so its first occurrence must
            // be at that position; with one state it must not appear at all.
            EXPECT_EQ(run.report.find("[ " + kCrack + " ]"), c.states.size() == 2 ? at : std::string::npos) << what;
            // The concrete code has no serviceability factor and no design-situation factor.
            for (const char* label : {"正常使用极限状态γ0：", "设计状况系数："})
                EXPECT_EQ(run.report.find(label) == std::string::npos, c.code == 1) << what << " " << label;
            // A conclusion is written only when there were elements.
            EXPECT_EQ(run.report.find("计算结论") != std::string::npos, c.n > 0) << what;
            EXPECT_FALSE(folder.Exists("SD_LOG.TXT")) << what;
        }
    }
}

TEST(LiningRun, AShelterCombinationWritesItsTablesOnlyAndSavesNoDrawing) {
    for (const EngineType& t : kTypes) {
        for (bool archive : {false, true}) {
            const std::string what = "type " + std::to_string(t.type) + (archive ? " with" : " without") + " archive";
            kv::test::WorkFolder folder;
            CTunnelLiningData lining;
            lining.SetFileName("SD");
            lining.m_bXiangXi = 0;
            lining.m_nJieMianType = t.type;
            // With this combination the run writes its tables only and no drawings, as checked
            // below.
            lining.m_nZuHeIndex = 2;
            CTestShelter shelter;
            // The archive is attached only in the second pass; shouLian must then hold exactly one
            // entry, and none without it.
            if (archive) lining.m_pShelter = &shelter;
            const Outcome run = Calculate(lining);
            EXPECT_EQ(run.code, 0) << what;
            // The conclusion and the tables, with an archive, in both states; no crack note.
            const std::size_t crack = run.report.find("[ " + kCrack + " ]\n");
            ASSERT_NE(crack, std::string::npos) << what;
            // A search from 0 sees the whole report, while a search from the crack title sees only
            // the crack state; without an archive neither may find a conclusion or a wall table.
            for (std::size_t from : {std::size_t{0}, crack}) {
                EXPECT_EQ(run.report.find("计算结论:经过", from) != std::string::npos, archive) << what;
                EXPECT_EQ(run.report.find("\n侧墙(", from) != std::string::npos, archive) << what;
            }
            EXPECT_EQ(run.report.find("注:\n", crack), std::string::npos) << what;
            EXPECT_EQ(shelter.shouLian.size(), archive ? 1u : 0u) << what;
            // Drawing numbers 1 to 11 must all be absent, whether or not an archive is attached.
            for (int k = 1; k <= 11; ++k)
                EXPECT_FALSE(folder.Exists(kv::test::DrawingName("SD", k))) << what << " " << k;
        }
    }
}

TEST(LiningRun, TheDrawingsOfTheOpenAndInvertSectionsPassTheOutsideReader) {
    const std::string py = kv::test::PythonWithEzdxf();
    struct Case {
        const char* what;
        int type;
        // Applied after the common settings, so a case can override them.
        void (*set)(CTunnelLiningData&);
    } cases[] = {
        {"invert", 5, [](CTunnelLiningData&) {}},
        {"half open section on fixed feet", 2,
         [](CTunnelLiningData& l) { l.m_JmYuanGongZhiQiangWuDiBan.m_nZhiZuoLeiXing = 1; }},
        {"open section, unsymmetric loads", 2, [](CTunnelLiningData& l) { l.m_HeZaiCanShu.m_bDuiCheng = 0; }},
        {"open section on unlike feet", 2,
         [](CTunnelLiningData& l) {
             CJmYuanGongZhiQiangWuDiBan& jm = l.m_JmYuanGongZhiQiangWuDiBan;
             // With symmetry off, the right-hand foot type, wall height and angle set here can
             // differ from the left-hand values.
             jm.m_nZhiZuoSym = 0;
             jm.m_nZhiZuoLeiXing = 2;
             jm.m_nYouZhiZuoLeiXing = 1;
             jm.m_fYouCeQiangGaoDu = 7.5f;
             jm.m_fYouDingGongBanJiao = 50;
         }},
    };
    for (const Case& c : cases) {
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        lining.SetFileName("SD");
        lining.m_bXiangXi = 0;
        lining.m_nJieMianType = c.type;
        lining.m_DiZhen.m_bDiZhen = 1;  // the seismic sheet too
        lining.m_HeZaiCanShu.m_fQiTaGuanJiang = 30;
        c.set(lining);
        EXPECT_EQ(Calculate(lining).code, 0) << c.what;
        kv::test::ExpectRunDrawings(folder, "SD", py, c.what);
        // The calculation sketch, which the dialog shows before a run.
        auto sketch = CTunnelLiningData::NewDxf();
        // A return of 0 from DrawJsJt is taken as success.
        ASSERT_EQ(lining.GetCurJieMian()->DrawJsJt(sketch.get()), 0) << c.what;
        EXPECT_TRUE(kv::test::AllFinite(*sketch)) << c.what;
        const std::string name = kv::test::DrawingName("SD", 1);
        // Written over the run's first drawing, which was already checked above, so the read-back
        // tests the sketch alone.
        sketch->Write_MemDxf_To_File((folder / name).c_str());
        CBase_SGT back;
        // A nonzero return from the reader counts as success, and the entity count must survive
        // the round trip.
        EXPECT_NE(back.Read_FileDxf_To_Mem((folder / name).c_str()), 0) << c.what;
        EXPECT_EQ(back.Entities().size(), sketch->Entities().size()) << c.what;
        if (!py.empty()) {
            EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, folder / name)) << c.what;
        }
    }
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing: the outside reader check did not run";
}

}  // namespace

// The detailed log heads each trial "第%d次试算" with the trial's index (from 0)
// or its count (from 1), as each section type's driver does; 立轴长圆 and type 4
// write no such line.
TEST(LiningRun, TrialLinesOfTheDetailedLogCountAsEachTypeDoes) {
    // kIndex expects a "第0次试算" line, kCount expects "第1次试算" and no trial 0, and kNone expects no
    // trial line at all.
    enum Head { kIndex, kCount, kNone };
    // Makes the loads doubly symmetric; the cases named quarter expect the quarter note in the
    // report.
    auto quarter = [](CTunnelLiningData& l) { kv::test::DoublySymmetric(l.m_HeZaiCanShu); };
    // Builds a change that sets m_JmJianBianDuan.m_nLeiXing to t; the type 12 cases use 1 and 2.
    auto subType = [](int t) { return [t](CTunnelLiningData& l) { l.m_JmJianBianDuan.m_nLeiXing = t; }; };
    struct Case {
        const char* what;
        int type;
        std::function<void(CTunnelLiningData&)> change;
        Head head;
    } const cases[] = {
        {"0 half", 0, nullptr, kIndex},
        {"0 quarter", 0, quarter, kIndex},
        {"1", 1, nullptr, kIndex},
        {"2", 2, nullptr, kIndex},
        {"3", 3, nullptr, kCount},
        {"4", 4, nullptr, kNone},
        {"5", 5, nullptr, kCount},
        {"6", 6, nullptr, kCount},
        {"7", 7, nullptr, kCount},
        {"8", 8, nullptr, kIndex},
        {"9", 9, nullptr, kIndex},
        {"10", 10, nullptr, kIndex},
        {"11", 11, nullptr, kIndex},
        {"12 标准", 12, nullptr, kIndex},
        {"12 标准 quarter", 12,
         [&](CTunnelLiningData& l) {
             quarter(l);
             l.m_JmJianBianDuan.m_fDiBanBanKuan = 2;
         },
         kIndex},
        {"12 立轴长圆", 12, subType(1), kNone},
        {"12 横轴长圆", 12, subType(2), kIndex},
        {"13 half", 13, nullptr, kIndex},
        {"13 quarter", 13, quarter, kIndex},
        {"14", 14, nullptr, kIndex},
    };
    const std::string quarterNote = "提示:结构和荷载双轴对称,取1/4结构计算!";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::test::WorkFolder folder;
        CTunnelLiningData lining;
        lining.SetFileName("SD");
        // The log switch is on here, unlike in the switch tests, so there is a log to read.
        lining.m_bXiangXi = 1;
        lining.m_nJieMianType = c.type;
        if (c.change) c.change(lining);
        const Outcome run = Calculate(lining);
        ASSERT_EQ(run.code, 0);
        // Whether a case is a quarter case comes from its name, so every case named quarter must
        // print the note and every other case must not.
        const bool isQuarter = std::string(c.what).find("quarter") != std::string::npos;
        EXPECT_EQ(run.report.find(quarterNote) != std::string::npos, isQuarter);
        const std::string log = kv::platform::GbkToUtf8Lossy(folder.Read("SD_LOG.TXT"));
        // The newlines around each heading keep "第0次试算" from matching inside "第10次试算".
        const bool first0 = log.find("\n第0次试算\n") != std::string::npos;
        const bool first1 = log.find("\n第1次试算\n") != std::string::npos;
        switch (c.head) {
            case kIndex:
                EXPECT_TRUE(first0);
                break;
            case kCount:
                EXPECT_FALSE(first0);
                EXPECT_TRUE(first1);
                break;
            case kNone:
                EXPECT_EQ(log.find("次试算"), std::string::npos);
                break;
        }
    }
}
