// Every module's data file, as a new object saves it, with one value too many
// on a line (after its last value, and between two of them): the reader
// refuses the file naming that line and its count, and the object keeps what
// it held. A value more moves the later values into the wrong fields, so no
// reader may take such a line.
#include "support/message_recorder.h"
#include "support/temp_folder.h"

#include "base/jsdata.h"
#include "base/textio.h"
#include "design/ban_data.h"
#include "design/lkq_data.h"
#include "design/mkq_data.h"
#include "lining/sections/tunnel_lining_data.h"
#include "lining/shelter/shelter_data.h"
#include "loads/kuosan.h"
#include "members/beams/gj_data.h"
#include "members/beams/jzl_data.h"
#include "members/beams/liang_data.h"
#include "members/beams/lxl_data.h"
#include "members/beams/zhu_data.h"
#include "members/flatslab/wllg_data.h"
#include "members/shells/shell_data.h"
#include "members/slabwall/mkqjs_data.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using Make = std::function<std::unique_ptr<CJsBaseData>()>;

template <class Data, class... Args>
Make Maker(Args... args) {
    return [=] { return std::make_unique<Data>(args...); };
}

struct Module {
    const char* name;
    Make make;
};

const Module kModules[] = {
    {"顶板", Maker<BAN_JS_STRUCT>(0)},       {"底板", Maker<BAN_JS_STRUCT>(1)},
    {"外墙", Maker<CLkqData>(0)},            {"门框墙", Maker<CMkqData>(0)},
    {"门框墙计算及绘图", Maker<CMkqJsData>()}, {"梁截面", Maker<CLiangData>()},
    {"柱截面", Maker<CZhuData>()},           {"连续梁", Maker<CLxlData>()},
    {"井字梁", Maker<CJzlData>()},           {"刚架", Maker<CGjData>()},
    {"无梁楼盖", Maker<CWllgData>()},         {"矩形扁壳", Maker<CRectBqData>()},
    {"六边形扁壳", Maker<CSixBqData>()},      {"圆形扁壳", Maker<CCircleBqData>()},
    {"消波", Maker<CKuoSanData>()},          {"衬砌", Maker<CTunnelLiningData>()},
    {"坑道衬砌", Maker<CChenQiData>()},
};

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t from = 0;
    while (from < text.size()) {
        std::size_t end = text.find('\n', from);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(from, end - from));
        from = end + 1;
    }
    return lines;
}

std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

// The value added: a number that every field of every layout reads, so that
// only the count is wrong.
constexpr const char* kExtra = "1";

// The line with one value more: after its last (`middle` false), or before
// the value in the middle of the line.
std::string WithExtra(const std::string& line, bool middle) {
    if (!middle) return line + "," + kExtra;
    std::size_t at = 0;
    for (int commas = count_fields(line) / 2; commas > 0; --commas) at = line.find(',', at) + 1;
    return line.substr(0, at) + kExtra + "," + line.substr(at);
}

// The values of a line: separated by commas, or by a blank where a layout
// writes one (the lining's bar line).
int Values(const std::string& line) {
    std::string unit;
    int position = 0, count = 0;
    while (read_one_unit_from_string(unit, line.c_str(), &position) > 0) ++count;
    return count;
}

// What the object saves now: all it holds.
std::string Saved(CJsBaseData& data, const kv::test::TempFolder& dir) {
    const std::string path = dir / "held.DAT";
    data.SaveData(path.c_str());
    return dir.Read("held.DAT");
}

// The data lines of a saved file: those between the marker and the common
// block that hold two values or more (a span list or a name is one text).
std::vector<std::size_t> ValueLines(const std::vector<std::string>& lines) {
    std::vector<std::size_t> found;
    for (std::size_t i = 1; i < lines.size() && !lines[i].starts_with("##"); ++i)
        if (count_fields(lines[i]) >= 2) found.push_back(i);
    return found;
}

TEST(ExtraValue, EveryModulesLineWithOneValueMoreIsRefusedByThatLine) {
    kv::test::TempFolder dir;
    for (const Module& module : kModules) {
        std::unique_ptr<CJsBaseData> fresh = module.make();
        const std::string file = Saved(*fresh, dir);
        const std::vector<std::string> lines = Lines(file);
        const std::vector<std::size_t> values = ValueLines(lines);
        ASSERT_FALSE(values.empty()) << module.name;
        for (std::size_t i : values) {
            for (bool middle : {false, true}) {
                const int count = Values(lines[i]);
                // A line of one value has no middle.
                if (middle && count < 2) continue;
                std::vector<std::string> edited = lines;
                edited[i] = WithExtra(lines[i], middle);
                const std::string path = dir / "extra.DAT";
                dir.Write("extra.DAT", Joined(edited));
                std::unique_ptr<CJsBaseData> data = module.make();
                const std::string before = Saved(*data, dir);
                kv::test::MessageRecorder messages;
                const std::string where = std::string(module.name) + " 第" + std::to_string(i + 1) + "行" +
                                          (middle ? " (中间)" : " (末尾)");
                EXPECT_EQ(data->LoadData(path.c_str()), 0) << where;
                EXPECT_EQ(Saved(*data, dir), before) << where;
                ASSERT_EQ(messages.shown().size(), 1u) << where;
                const std::string& text = messages.shown()[0].text;
                const std::string fault = "第" + std::to_string(i + 1) + "行有 " + std::to_string(count + 1) +
                                          " 项数据, 应为 " + std::to_string(count) + " 项";
                EXPECT_NE(text.find(fault), std::string::npos) << where << "\n" << text;
                EXPECT_EQ(text.find("不完整"), std::string::npos) << where << "\n" << text;
            }
        }
    }
}

}  // namespace

namespace {

// The line with its first two values replaced by texts that are no numbers.
std::string WithTwoFaults(const std::string& line) {
    const std::size_t first = line.find(','), second = line.find(',', first + 1);
    return "1x," + std::string("2y") + (second == std::string::npos ? "" : line.substr(second));
}

TEST(ExtraValue, EveryModulesLineWithTwoBadValuesNamesBoth) {
    kv::test::TempFolder dir;
    for (const Module& module : kModules) {
        std::unique_ptr<CJsBaseData> fresh = module.make();
        const std::vector<std::string> lines = Lines(Saved(*fresh, dir));
        for (std::size_t i : ValueLines(lines)) {
            std::vector<std::string> edited = lines;
            edited[i] = WithTwoFaults(lines[i]);
            dir.Write("two.DAT", Joined(edited));
            std::unique_ptr<CJsBaseData> data = module.make();
            const std::string before = Saved(*data, dir);
            kv::test::MessageRecorder messages;
            const std::string where = std::string(module.name) + " 第" + std::to_string(i + 1) + "行";
            EXPECT_EQ(data->LoadData((dir / "two.DAT").c_str()), 0) << where;
            EXPECT_EQ(Saved(*data, dir), before) << where;
            ASSERT_EQ(messages.shown().size(), 1u) << where;
            const std::string& text = messages.shown()[0].text;
            // Each named on the line, by its field.
            const std::string line = "\n第" + std::to_string(i + 1) + "行 ";
            for (const char* bad : {"\"1x\"", "\"2y\""}) {
                const std::size_t at = text.find(bad);
                ASSERT_NE(at, std::string::npos) << where << " " << bad << "\n" << text;
                EXPECT_EQ(text.rfind(line, at), text.rfind('\n', at)) << where << " " << bad << "\n" << text;
            }
            EXPECT_EQ(text.find("不完整"), std::string::npos) << where << "\n" << text;
            // The path once.
            const std::string path = dir / "two.DAT";
            EXPECT_EQ(text.find(path), text.rfind(path)) << where << "\n" << text;
        }
    }
}

}  // namespace
