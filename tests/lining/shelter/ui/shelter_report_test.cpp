// The shelter's calculation report and prompt, read back through the report
// reader as a word processor's user would see them.
#include <gtest/gtest.h>

#include <QColor>
#include <QDate>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "report/rtf.h"
#include "report/ui/rtfreader.h"
#include "support/error_lines.h"
#include "support/message_recorder.h"
#include "support/qt_app.h"
#include "support/work_folder.h"

namespace {

using kv::report::CRTF;

// One item's calculation in a work folder of its own.
struct Item {
    // The calculation and the result reach the data, and the calculation reaches the result,
    // through pointers to this object's own members. A copy of an Item would therefore still point
    // at the original's data. The Qt application is ensured first, before the test builds any Qt
    // object.
    explicit Item(int kind) {
        kv::test::EnsureQtApp();
        data.m_CanShu.nType = kind;
        data.m_strName = "二号通道";
        data.m_strDataName = "CHENQI";
        data.m_strStem = "&KV_0001_CHENQI";
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
    }
    // The report's lines as the reader shows them, blanks collapsed.
    QStringList Report() {
        // WriteJss is called with 1 and must report 1. The report is closed before Read parses it
        // back from the work folder.
        CRTF report;
        EXPECT_TRUE(report.Open((work / "report.rtf").c_str()));
        EXPECT_EQ(calc.WriteJss(1, &report), 1);
        EXPECT_TRUE(report.Close());
        return Read("report.rtf");
    }
    // WritePrompt takes no path. The prompt is then read from Prompt.txt in the work folder and
    // parsed as RTF, the same way as the report.
    QStringList Prompt() {
        EXPECT_EQ(calc.WritePrompt(), 1);
        return Read("Prompt.txt");
    }
    // The parsed file replaces the contents of `doc`, so ColourOf always inspects the file read
    // last. simplified() trims each line and collapses runs of whitespace to one space, so "  a
    // b " becomes "a b". That is why every expected line is written with single spaces.
    QStringList Read(const std::string& name) {
        QFile file(QString::fromStdString(work / name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        EXPECT_TRUE(kv::report::ui::ReadRtf(file.readAll(), &doc)) << name;
        QStringList lines;
        for (const QString& line : doc.toPlainText().split(QChar('\n'))) lines << line.simplified();
        return lines;
    }

    kv::test::WorkFolder work;
    kv::test::MessageRecorder messages;
    kv::test::ErrorLines errors;
    CChenQiData data;
    CChenQiResult result;
    CChenQiJiSuan calc;
    // Holds the document most recently parsed by Read. ColourOf uses it to look up character
    // formats.
    QTextDocument doc;
};

// Each expected line is found after the one before it; the index of the last.
int ExpectInOrder(const QStringList& lines, const std::vector<std::string>& expected, int from = 0) {
    // Each search starts one line past the previous match. On a miss, the function fails the check
    // and returns the position the search started from, not -1, so a caller can go on. Example:
    // lines {"a","b","a"} with expected {"a","a"} match at 0 and then 2, and the function returns
    // 2. An empty list returns from - 1.
    int at = from;
    for (const std::string& e : expected) {
        const int found = lines.indexOf(QString::fromStdString(e), at);
        EXPECT_GE(found, 0) << "missing after line " << at << ": " << e << "\n" << lines.join('\n').toStdString();
        if (found < 0) return at;
        at = found + 1;
    }
    return at - 1;
}

// Rows of a printed grid, one cell a line: each row's label followed at once by
// its cells, the rows in order from line `from`; the index after the last.
int ExpectRows(const QStringList& lines, const std::vector<std::vector<std::string>>& rows, int from) {
    int at = from;
    for (const std::vector<std::string>& row : rows) {
        const int found = lines.indexOf(QString::fromStdString(row[0]), at);
        EXPECT_GE(found, 0) << "missing after line " << at << ": " << row[0];
        if (found < 0) return at;
        for (std::size_t k = 1; k < row.size(); ++k) {
            const int l = found + static_cast<int>(k);
            EXPECT_EQ(l < lines.size() ? lines[l].toStdString() : "", row[k]) << row[0] << " cell " << k;
        }
        at = found + static_cast<int>(row.size());
    }
    return at;
}

// The format attribute lets GCC and Clang check the arguments against the format string.
std::string Printf(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string Printf(const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    // Output longer than 511 characters is cut off by vsnprintf.
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    // Whitespace is collapsed here as it is in Read, so a formatted line compares equal to the
    // line the reader returns.
    return QString::fromStdString(text).simplified().toStdString();
}

// Unlike Printf, this does not simplify, so the leading space in the caller's format survives and
// the piece can be appended to a row label. Example: Raw(" %.1f/%.1f", 12.34, 5) gives "
// 12.3/5.0".
std::string Raw(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Node k of combination c is printed in the column order of the table header. Quantity 0 is N and
// 2 is M, which PeiJinRows also relies on. The first seven values have three decimals and the
// three reinforcement areas have none, all after the node index.
std::string NodeLine(const CChenQiResultPart& part, int c, int k) {
    auto v = [&](int q) { return static_cast<double>(part.Values(q, c)[static_cast<std::size_t>(k)]); };
    return Printf("%d %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.0f %.0f %.0f", k, v(0), v(1), v(2), v(3), v(4), v(5), v(6),
                  v(7), v(8), v(9));
}

// Indexed by combination number, in the order the prompt's legend gives: 0-平时 1-核爆 2-常武.
const char* const kShort[3] = {"平时", "核爆", "常武"};

// The reinforcement rows of a part whose bars all meet their demand.
std::vector<std::string> PeiJinRows(const CChenQiResultPart& part, float t) {
    // Each grid row becomes one space-joined line. Group g runs over inner face, outer face and
    // ties. The distribution bar (index 3) appears only in the bars row, so the other rows end in
    // " ---" for that column. The provided-area row is only its label.
    std::string control = "控制荷载组合/点号", forces = "控制荷载M(kN.m/m)/N(kN/m)", need = "计算配筋面积(mm2)/配筋率%",
                bars = "实配钢筋", have = "实配钢筋面积(mm2)/配筋率%";
    // The areas follow the column order: inner, outer, ties.
    const float ac[3] = {part.m_fAsIn, part.m_fAsOut, part.m_fAv};
    for (int g = 0; g < 3; ++g) {
        const int z = part.m_nCtrlZuHe[g], k = part.m_nCtrlNode[g];
        control += std::string(" ") + kShort[z] + "/" + std::to_string(k);
        forces += Raw(" %.1f/%.1f", part.Values(2, z)[static_cast<std::size_t>(k)],
                      part.Values(0, z)[static_cast<std::size_t>(k)]);
        // The ratio in percent is As / (10 t), with As in mm2 per metre and t in mm. Example: As
        // 800 and t 400 give 800 / 4000 = 0.20.
        need += Raw(" %.0f/%.2f", ac[g], ac[g] / (t * 10));
        bars += " " + part.m_szGangJin[g];
    }
    return {"内侧 外侧 拉筋(抗剪) 分布筋", control + " ---", forces + " ---", need + " ---",
            bars + " " + part.m_szGangJin[3], have};
}

// Every section kind is calculated with its defaults. The check covers the order of the headings,
// the input grids, the date, and each part's first and last node lines with its reinforcement
// rows.
TEST(ShelterReport, EachKindsDefaultsInTheOrderOfTheReport) {
    for (int kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        Item item(kind);
        ASSERT_EQ(item.calc.JiSuan(), 1);
        const QStringList lines = item.Report();
        const CChenQiResult& r = item.result;
        std::vector<std::string> head = {"二号通道 衬砌计算", "依据标准：",
                                         "《混凝土结构设计规范》(GB 50010-2002), 本文简称《混凝土规范》",
                                         "1 设计资料", "1.1 简图", "1.2 已知条件", "(1) 断面基本信息", "衬砌断面类型",
                                         "(2) 荷载信息", "静荷载：", "顶部围岩压力(kN/m)", "等效静荷载：", "等效静载位置",
                                         "动力系数", "荷载组合：", "编号 荷载名称 平时组合 核爆组合 常武组合",
                                         "底部等效静载", "(3) 材料信息", "混凝土强度等级", "蒸气养护或掺早强剂",
                                         "1.3 计算内容", "(1) 衬砌内力计算", "(2) 衬砌配筋计算",
                                         "2 计算过程及计算结果", "2.1 内力配筋计算结果"};
        if (kind == 3) {
            // The curved wall's 核爆 run stops at its trial limit.
            head.push_back("核爆组合经过10次迭代");
            head.push_back("未达到计算各点设定抗力条件和法向位移一致!");
            head.push_back("请检查参数，修改后重新计算！");
        } else {
            // The message carries the largest iteration count of the three combinations. Example:
            // counts {3,7,5} print "经过7次迭代".
            const int most = std::max({r.m_nDieDai[0], r.m_nDieDai[1], r.m_nDieDai[2]});
            head.push_back(Printf("经过%d次迭代,达到计算各点设定抗力条件和法向位移一致!", most));
        }
        head.push_back("轴向力 剪力 弯矩 切向位移 法向位移 转角 围岩抗力 内纵筋 外纵筋 抗剪筋");
        head.push_back("N Q M U V θ As0 As1 Av");
        head.push_back("(kN/m) (kN/m) (kN.m/m) (mm) (mm) (度) (kPa) (mm2/m)(mm2/m)(mm2/m)");
        // `at` is the index of the table header, where the part blocks start.
        int at = ExpectInOrder(lines, head);

        // The five grids carry the defaults in their formats.
        const char* const kinds[] = {"直墙拱(无底板)", "直墙拱(有底板)", "直墙拱(有仰拱)", "曲墙拱"};
        // Which dimension rows print depends on the kind. Only kind 3 has a side-arch rise. Kinds
        // 2 and 3 have an invert rise. Kinds 0–2 have a crown outer radius and a wall thickness.
        // Kind 1 shows a floor thickness, kinds 2 and 3 an invert thickness, and kind 0 neither.
        std::vector<std::vector<std::string>> grids = {
            {"衬砌断面类型", kinds[kind]},
            {"净宽(mm)", "6000"},
            {kind == 3 ? "侧拱净高(mm)" : "侧墙净高(mm)", "5000"},
            {"顶拱内矢高(mm)", "2000"}};
        if (kind == 3) grids.push_back({"侧墙拱内矢高(mm)", "500"});
        if (kind >= 2) grids.push_back({"仰拱内矢高(mm)", "500"});
        if (kind <= 2) grids.push_back({"顶拱外半径(mm)", "4000"});
        grids.push_back({kind == 3 ? "顶拱及侧墙拱厚(mm)" : "拱顶厚(mm)", "300"});
        if (kind <= 2) grids.push_back({"侧墙厚(mm)", "400"});
        if (kind >= 1) grids.push_back({kind == 1 ? "底板厚(mm)" : "仰拱厚(mm)", "400"});
        grids.push_back({"顶拱围岩弹性抗力系数(MN/m3)", "500.000"});
        if (kind == 0) grids.push_back({"侧墙底支座类型", "铰支"});
        // Multi-cell rows cover a whole grid. The load-position row is followed by its column
        // heads and the 顶 values. Combination rows are labelled by load number. The final "1.3
        // 计算内容" has no cells and only has to follow the grids.
        const std::vector<std::vector<std::string>> rest = {
            {"衬砌弹性模量(MPa)", "23000.0"},
            {"顶部围岩压力(kN/m)", "40.000"},
            {"顶拱回填荷载(kN/m)", "12.000"},
            {"抹灰荷载(kN/m)", "0.500"},
            {"外水压折减系数", "0.400"},
            {"等效静载位置", "核爆(kN/m)", "常武(kN/m)", "顶", "70.000", "50.000"},
            {"动力系数", "1.00", "1.00"},
            {"1", "顶部围岩压力", "是", "1.00", "是", "1.00", "是", "1.00"},
            {"7", "顶部等效静载", "否", "1.00", "是", "1.00", "是", "1.00"},
            {"混凝土强度等级", "C30"},
            {"as(mm)", "35", "对称配筋", "是", "配筋调整系数", "1.00", "蒸气养护或掺早强剂", "否"},
            {"1.3 计算内容"}};
        grids.insert(grids.end(), rest.begin(), rest.end());
        // The search starts at the section heading, so labels that also appear in the headings
        // list are matched inside the grids.
        ExpectRows(lines, grids, static_cast<int>(lines.indexOf("(1) 断面基本信息")));
        // The report carries the current date in yyyy-MM-dd form.
        EXPECT_GE(lines.indexOf(QDate::currentDate().toString("yyyy-MM-dd")), 0) << "the date line";

        // There are three parts per kind. Kind 0 has no floor, so its third part is the support.
        // The support prints six values per combination with dashes for the reinforcement columns
        // and no node index.
        for (int u = 0; u < 3; ++u) {
            const CChenQiResultPart& part = r.m_Parts[static_cast<std::size_t>(u)];
            std::vector<std::string> block = {Printf("(%d)%s", u + 1, part.m_szName.c_str())};
            if (u == 2 && kind == 0) {
                EXPECT_EQ(part.m_szName, "支座");
                for (int c = 0; c < 3; ++c) {
                    block.push_back(std::string(G_ZuHeName[c]) + "：");
                    auto v = [&](int q) { return static_cast<double>(part.Values(q, c)[0]); };
                    block.push_back(Printf("%.3f %.3f %.3f %.3f %.3f %.3f --- --- ---", v(0), v(1), v(2), v(3), v(4), v(5)));
                }
                block.push_back("2.2 结果简图");
                const int end = ExpectInOrder(lines, block, at);
                // No reinforcement table for the support.
                for (int l = static_cast<int>(lines.indexOf("(3)支座", at)); l < end; ++l) EXPECT_FALSE(lines[l].startsWith("实配钢筋")) << lines[l].toStdString();
                continue;
            }
            // Only the first node and the last node, at count - 1, are checked for each
            // combination.
            const int last = static_cast<int>(part.Values(0, 0).size()) - 1;
            for (int c = 0; c < 3; ++c) {
                block.push_back(std::string(G_ZuHeName[c]) + "：");
                block.push_back(NodeLine(part, c, 0));
                block.push_back(NodeLine(part, c, last));
            }
            // The ratio uses the part's thickness at section 0. For the crown it uses the smaller
            // of that and its thickness at section m_nFenDuan.
            float t = 0;
            item.data.GetHouDu(0, u, &t);
            if (u == 0) {
                float tn = 0;
                item.data.GetHouDu(item.data.m_nFenDuan, 0, &tn);
                t = std::min(t, tn);
            }
            std::vector<std::string> rows = PeiJinRows(part, t);
            rows.pop_back();  // the provided areas are checked in the colour tests
            block.insert(block.end(), rows.begin(), rows.end());
            // Moving `at` forward makes each part's block come after the previous one.
            at = ExpectInOrder(lines, block, at);
        }
        ExpectInOrder(lines, {"2.2 结果简图"}, at);
    }
}

// A picture maker that records the sizes asked for.
struct Pictures {
    // The maker records each picture's file name and requested height, ignoring the width. It
    // answers with fixed PNG bytes, so the report embeds a picture without rendering any drawing.
    Pictures() {
        old = kv::report::SetPictureMaker([this](const std::string& path, int w, int h, std::string& png) {
            // If the path has no '/', rfind gives npos, npos + 1 wraps to 0, and the whole path is
            // kept.
            asked.push_back({path.substr(path.rfind('/') + 1), h});
            (void)w;
            // A one-pixel PNG.
            static const unsigned char kPng[] = {
                0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48, 0x44, 0x52,
                0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x06, 0x00, 0x00, 0x00, 0x1F, 0x15, 0xC4,
                0x89, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x44, 0x41, 0x54, 0x78, 0x9C, 0x63, 0xF8, 0xCF, 0xC0, 0xF0,
                0x1F, 0x00, 0x05, 0x00, 0x01, 0xFF, 0x89, 0x99, 0x3D, 0x1D, 0x00, 0x00, 0x00, 0x00, 0x49, 0x45,
                0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
            png.assign(reinterpret_cast<const char*>(kPng), sizeof kPng);
            return true;
        });
    }
    // Restores the maker that was in place, so later tests are not affected. Pictures is declared
    // after the Item in the test, so it is destroyed first.
    ~Pictures() { kv::report::SetPictureMaker(std::move(old)); }
    // The maker that was installed before this one, handed back by SetPictureMaker.
    kv::report::PictureMaker old;
    // File name and height, in the order the report asked for them.
    std::vector<std::pair<std::string, int>> asked;
};

// The sketch goes in 100 high; the result diagrams 100 per combination, the
// reinforcement sketch 100.
TEST(ShelterReport, DiagramsStandOneHundredHighPerCombination) {
    // The expected height is 100 times the number of combinations switched on. Example: {0,1,1}
    // gives 200.
    const struct {
        int on[3];
        int height;
    } cases[] = {{{1, 0, 0}, 100}, {{0, 1, 1}, 200}, {{1, 1, 1}, 300}};
    for (const auto& c : cases) {
        Item item(1);
        for (int z = 0; z < 3; ++z) item.data.m_bZuHe[z] = c.on[z];
        ASSERT_EQ(item.calc.JiSuan(), 1);
        // Writes the ten result drawing files the report looks for. Each is a DXF holding only the
        // end-of-file record.
        for (int a = 0; a < 10; ++a) {
            std::FILE* f = std::fopen((item.work / item.data.GetJtFileName(a)).c_str(), "w");
            ASSERT_NE(f, nullptr);
            std::fputs("0\nEOF\n", f);
            std::fclose(f);
        }
        Pictures pictures;
        const QStringList lines = item.Report();
        ASSERT_EQ(pictures.asked.size(), 10u);
        for (int a = 0; a < 10; ++a) {
            char name[64];
            std::snprintf(name, sizeof name, "&KV_0001_CHENQI_jt_%02d.dxf", a + 1);
            EXPECT_EQ(pictures.asked[static_cast<std::size_t>(a)].first, name);
            // The first picture (the sketch) and the last (the reinforcement sketch) stay at 100.
            // The eight between them scale with the combinations.
            EXPECT_EQ(pictures.asked[static_cast<std::size_t>(a)].second, a == 0 || a == 9 ? 100 : c.height) << a;
        }
        // Every part prints the combinations switched on, and only those.
        for (int z = 0; z < 3; ++z)
            EXPECT_EQ(lines.count(QString(G_ZuHeName[z]) + "："), c.on[z] ? 3 : 0) << z;
    }
}

// Finds occurrence number skip + 1, where each search starts at the end of the previous match, and
// returns "missing" if there are fewer. QTextCursor::charFormat gives the format of the character
// before the cursor, so the position is start + 1 to read the first matched character. "auto"
// means no explicit foreground.
QString ColourOf(const QTextDocument& doc, const QString& text, int skip = 0) {
    QTextCursor found;
    int from = 0;
    for (int k = 0; k <= skip; ++k) {
        found = doc.find(text, from, QTextDocument::FindCaseSensitively);
        if (found.isNull()) return "missing";
        from = found.selectionEnd();
    }
    // QTextCursor needs a non-const document. This cursor only reads from it.
    QTextCursor at(const_cast<QTextDocument*>(&doc));
    at.setPosition(found.selectionStart() + 1);
    const QTextCharFormat f = at.charFormat();
    return f.hasProperty(QTextFormat::ForegroundBrush) ? f.foreground().color().name() : QString("auto");
}

// The packed value is read with red in the low byte, then green, then blue. name() gives "#rrggbb"
// to compare with ColourOf. Example: 0x0000FF becomes "#ff0000".
QString Colour(int index) {
    const std::uint32_t c = kv::report::ColourOfIndex(index);
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF).name();
}

// Provided below calculated, ratios above 2.5 % and bars never chosen, as the
// report marks them.
TEST(ShelterReport, ShortfallsAndOverReinforcementAreMarked) {
    // The result is edited after the calculation, so the report prints the altered values.
    Item item(1);
    ASSERT_EQ(item.calc.JiSuan(), 1);
    // The floor: 400 thick, so a ratio is the area / 4000.
    CChenQiResultPart& floor = item.result.m_Parts[2];
    floor.m_fAsIn = 800;
    floor.m_szGangJin[0] = "D12@200";  // 565 mm2 < 800
    floor.m_fAsOut = 600;
    floor.m_szGangJin[1] = "D32@70";   // 11489 mm2: 2.87 %
    // The side wall: 11000 mm2 required (2.75 %).
    CChenQiResultPart& side = item.result.m_Parts[1];
    side.m_fAsOut = 11000;
    // The crown's ties were never chosen.
    CChenQiResultPart& crown = item.result.m_Parts[0];
    // Together, an empty bar and flag 0 stand for ties that were never chosen.
    crown.m_szGangJin[2].clear();
    crown.m_nFlag[2] = 0;
    const QStringList lines = item.Report();

    // Lines are split at the part headings: the crown lies before the side wall's heading and the
    // floor from its own heading on.
    const int sideAt = lines.indexOf(QString::fromStdString(Printf("(2)%s", side.m_szName.c_str())));
    const int floorAt = lines.indexOf(QString::fromStdString(Printf("(3)%s", floor.m_szName.c_str())));
    ASSERT_GT(sideAt, 0);
    ASSERT_GT(floorAt, sideAt);
    const QStringList crownLines = lines.mid(0, sideAt), sideLines = lines.mid(sideAt, floorAt - sideAt),
                      floorLines = lines.mid(floorAt);

    // Floor: the short inner face in colour 05 with its note; the outer face's
    // provided ratio above 2.5 % in 06 with the ratio note.
    // The outer face's ratio puts the ties' state to failure too: their cell follows as "---".
    EXPECT_TRUE(floorLines.contains("实配钢筋面积(mm2)/配筋率% 565/0.14 11489/2.87 --- ---"))
        << floorLines.join('\n').toStdString();
    // ColourOf searches the whole document and takes the first match.
    EXPECT_EQ(ColourOf(item.doc, "565/0.14"), Colour(5));
    EXPECT_EQ(ColourOf(item.doc, "11489/2.87"), Colour(6));
    EXPECT_TRUE(floorLines.contains("注意：存在 配筋面积 < 计算配筋面积 的情况！"));
    EXPECT_TRUE(floorLines.contains("注意：存在 配筋率 > 2.50% 的情况！"));
    EXPECT_FALSE(floorLines.contains("注意：存在超筋情况，请重新设计！"));

    // Side wall: calculated above 2.5 % — 超筋 instead of the bars, no provided cell.
    EXPECT_TRUE(sideLines.contains("注意：存在超筋情况，请重新设计！"));
    const QStringList sideBars = sideLines.filter("实配钢筋 ");
    ASSERT_EQ(sideBars.size(), 1);
    EXPECT_EQ(sideBars[0].split(' ')[2], "超筋");
    EXPECT_EQ(sideLines.filter("实配钢筋面积").first().split(' ')[2], "---");
    EXPECT_EQ(sideLines.filter("计算配筋面积").first().split(' ')[2], "11000/2.75");
    EXPECT_EQ(ColourOf(item.doc, "超筋"), Colour(6));

    // Crown: ties without bars are a shortfall, not a match.
    EXPECT_EQ(crownLines.filter("实配钢筋 ").first().split(' ')[3], "---");
    EXPECT_TRUE(crownLines.contains("注意：存在 配筋面积 < 计算配筋面积 的情况！"));
    // The three notes are the only coloured notes of a run whose bars all fit.
    EXPECT_EQ(lines.filter("注意：").size(), 4);
}

// Before any bar choice the control data are not there to print.
TEST(ShelterReport, ResultsWithoutABarChoicePrintDashes) {
    Item item(1);
    // SetParts without JiSuan leaves the parts without control data. Each of the three parts then
    // prints dashes in both control rows.
    item.result.SetParts();
    const QStringList lines = item.Report();
    EXPECT_EQ(lines.filter("控制荷载组合/点号 --- --- --- ---").size(), 3);
    EXPECT_EQ(lines.filter("控制荷载M(kN.m/m)/N(kN/m) --- --- --- ---").size(), 3);
    const QStringList prompt = item.Prompt();
    // The prompt prints such zero cells six times.
    EXPECT_EQ(prompt.filter("0/0.00(---)").size(), 6);
}

TEST(ShelterReport, NotConvergedBlockInReportAndPrompt) {
    Item item(1);
    // Allowing one trial leaves the 核爆 run unconverged.
    item.data.m_nMaxDieDai = 1;
    ASSERT_EQ(item.calc.JiSuan(), 1);
    ASSERT_EQ(item.result.m_bShouLian[1], 0) << "one trial does not settle 核爆";
    std::vector<std::string> failed;
    for (int c = 0; c < 3; ++c)
        if (!item.result.m_bShouLian[c]) failed.push_back(Printf("%s经过%d次迭代", G_ZuHeName[c], 1));
    std::vector<std::string> block = failed;
    for (const char* l : {"未达到计算各点设定抗力条件和法向位移一致!", "计算失败的原因可能有：", "(1) 交互的计算迭代次数不够",
                          "(2) 截面刚度太弱(截面尺寸或弹性模量过小)", "(3) 参数之间的数量级相差太大",
                          "请检查参数，修改后重新计算！"})
        block.push_back(l);
    // In the report, the failure block sits between the results heading and the table header.
    std::vector<std::string> report = block;
    report.insert(report.begin(), "2.1 内力配筋计算结果");
    report.push_back("轴向力 剪力 弯矩 切向位移 法向位移 转角 围岩抗力 内纵筋 外纵筋 抗剪筋");
    const QStringList lines = item.Report();
    ExpectInOrder(lines, report);
    // No success message may appear alongside the failure.
    EXPECT_TRUE(lines.filter("达到计算各点设定抗力条件和法向位移一致").filter("经过").isEmpty());
    EXPECT_EQ(ColourOf(item.doc, QString::fromStdString(failed[0])), Colour(6));
    EXPECT_EQ(ColourOf(item.doc, "计算失败的原因可能有"), Colour(2));

    // The prompt carries the same block but no result table and no units line.
    const QStringList prompt = item.Prompt();
    ExpectInOrder(prompt, block);
    EXPECT_TRUE(prompt.filter("内侧计算").isEmpty()) << "the block stands in place of the table";
    EXPECT_TRUE(prompt.filter("单位").isEmpty());
}

TEST(ShelterPrompt, ResultTableWithUnitsAndOneShearWarning) {
    for (const int kind : {0, 1}) {
        SCOPED_TRACE(kind);
        Item item(kind);
        ASSERT_EQ(item.calc.JiSuan(), 1);
        QStringList prompt = item.Prompt();
        ExpectInOrder(prompt, {"内侧计算As/ρs(Z,M,N)", "外侧计算As/ρs(Z,M,N)", "实配/As/ρs", "顶"});
        EXPECT_EQ(prompt.contains("仰"), kind == 1) << "kind 1's floor is lettered 仰 too";
        EXPECT_TRUE(prompt.contains("侧"));
        const CChenQiResultPart& crown = item.result.m_Parts[0];
        float t0 = 0, tn = 0;
        item.data.GetHouDu(0, 0, &t0);
        item.data.GetHouDu(item.data.m_nFenDuan, 0, &tn);
        const float t = std::min(t0, tn);
        // The crown's inner cell reads As/ratio(Z,M,N), using the thinner of the crown's two end
        // thicknesses. Example: As 800 and t 300 give "800/0.27(…)".
        const int z = crown.m_nCtrlZuHe[0], k = crown.m_nCtrlNode[0];
        EXPECT_TRUE(prompt.contains(QString::fromStdString(
            Printf("%.0f/%.2f(%d,%.0f,%.0f)", crown.m_fAsIn, crown.m_fAsIn / (10 * t), z,
                   crown.Values(2, z)[static_cast<std::size_t>(k)], crown.Values(0, z)[static_cast<std::size_t>(k)]))));
        ExpectInOrder(prompt, {"单位：As(mm2) M(kN.m/m) N(kN/m) ρs(%)", "Z(控制荷载组合 0-平时 1-核爆 2-常武)"});
        EXPECT_TRUE(prompt.filter("抗剪截面不足").isEmpty());

        // Clearing the shear flag on two parts must still produce exactly one warning line.
        item.result.m_Parts[0].m_nFlag[3] = 0;
        item.result.m_Parts[1].m_nFlag[3] = 0;
        prompt = item.Prompt();
        EXPECT_EQ(prompt.filter("*抗剪截面不足!").size(), 1);
        // `doc` now holds the prompt, because Prompt was the file read last.
        EXPECT_EQ(ColourOf(item.doc, "*抗剪截面不足!"), Colour(6));
    }
}

// Waits up to 120000 ms. On a timeout the process is killed and reaped, and the check fails.
// Standard output is returned in either case.
QString RunTool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) {
        p.kill();
        p.waitForFinished();
        ADD_FAILURE() << program.toStdString() << " did not finish within two minutes";
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ShelterReport, AWordProcessorOpensIt) {
    Item item(2);
    ASSERT_EQ(item.calc.JiSuan(), 1);
    item.Report();
    const QString soffice = QStandardPaths::findExecutable("soffice");
    const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
    if (soffice.isEmpty() || pdftotext.isEmpty())
        GTEST_SKIP() << "LibreOffice (soffice) or pdftotext is missing; scripts/setup installs them";
    // The -env:UserInstallation option gives LibreOffice a profile inside the work folder instead
    // of the user's own.
    const QString profile = "-env:UserInstallation=file://" + QString::fromStdString(item.work.path()) + "lo-profile";
    RunTool(soffice, {profile, "--headless", "--convert-to", "pdf", "--outdir", QString::fromStdString(item.work / "pdf"),
                      QString::fromStdString(item.work / "report.rtf")});
    ASSERT_TRUE(item.work.Exists("pdf/report.pdf")) << "LibreOffice wrote no PDF";
    // Passing "-" makes pdftotext write the text to standard output.
    const QString text = RunTool(pdftotext, {QString::fromStdString(item.work / "pdf/report.pdf"), "-"});
    EXPECT_TRUE(text.contains("二号通道 衬砌计算"));
    EXPECT_TRUE(text.contains("实配钢筋面积"));
}

}  // namespace
