// The shelter lining's calculation report, its result prompt and the
// reinforcement sketch.
#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "drawing/pen_sgtex.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "lining/shelter/shelter_tables.h"
#include "report/jss.h"
#include "report/rtf.h"

using kv::report::CRTF;

// Load combination names, indexed by combination slot; the report, the prompt and ShortZuHe all
// read them.
const char* const G_ZuHeName[3] = {"平时组合", "核爆组合", "常武组合"};

namespace {

// Same values as the bar calculation's output groups and archive quantities.
constexpr int kInner = 0, kOuter = 1, kTies = 2, kDistribution = 3;
constexpr int kM = 2, kN = 0;

void HeadingStyle(CRTF& report) { report.SetCurTextStyle(0, 21, 1, 1, 0, 0); }
void BodyStyle(CRTF& report) { report.SetCurTextStyle(0, 21, 1, 0, 0, 0); }

// snprintf cuts the text past 95 characters instead of overrunning the buffer.
std::string Cell(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// Columns a text takes in the report: two for a character beyond ASCII.
int Columns(const std::string& text) {
    // ASCII bytes count 1, UTF-8 lead bytes 2 and continuation bytes 0, so two three-byte
    // characters take 4 columns.
    int n = 0;
    for (unsigned char c : text)
        if (c < 0x80) ++n;
        else if ((c & 0xC0) == 0xC0) n += 2;
    return n;
}

// A cell of the reinforcement table in a colour. The colour switches take no
// room on the page, so the cell is padded to its column here, where they do not count.
std::string Marked(const char* mark, const std::string& text) {
    constexpr int kCell = 15;
    // The cell is padded to kCell, the %-15s width of the table, after the colour switches, so a
    // 4-column text gets 11 spaces. std::max keeps a wider text from giving a negative count.
    return mark + text + KV_CQ_NORMAL + std::string(static_cast<std::size_t>(std::max(0, kCell - Columns(text))), ' ');
}

// The first two characters of a combination's name (平时, 核爆, 常武).
std::string ShortZuHe(int c) { return std::string(G_ZuHeName[c]).substr(0, 2 * std::string("平").size()); }

// The iteration lines of the combinations that did not converge; true when one did not.
bool NotConverged(const CChenQiResult& res, const char* indent, const std::function<void(const std::string&)>& out) {
    // Every slot is checked, whether its combination is switched on or not.
    bool failed = false;
    for (int c = 0; c < kChenQiZuHeNum; ++c) {
        if (res.m_bShouLian[c]) continue;
        failed = true;
        char line[160];
        std::snprintf(line, sizeof line, KV_CQ_FAILURE "%s%s经过%d次迭代\n", indent, G_ZuHeName[c], res.m_nDieDai[c]);
        out(line);
    }
    return failed;
}

// `indent` leads the headline lines and `reasons` the numbered causes, so the report and the
// prompt can indent them differently.
void FailureBlock(CRTF& report, const char* indent, const char* reasons) {
    report.InsertText(KV_CQ_FAILURE "%s未达到计算各点设定抗力条件和法向位移一致!\n", indent);
    report.InsertText(KV_CQ_NOTE "%s计算失败的原因可能有：\n", indent);
    report.InsertText(KV_CQ_NOTE "%s(1) 交互的计算迭代次数不够\n", reasons);
    report.InsertText(KV_CQ_NOTE "%s(2) 截面刚度太弱(截面尺寸或弹性模量过小)\n", reasons);
    report.InsertText(KV_CQ_NOTE "%s(3) 参数之间的数量级相差太大\n", reasons);
    report.InsertText(KV_CQ_FAILURE "%s请检查参数，修改后重新计算！\n", indent);
}

// The reinforcement table of one part.
void PeiJinTable(CRTF& report, const CChenQiData& data, const CChenQiResultPart& part, int u) {
    // A 27-column label and four 15-column cells: inner, outer, ties and distribution bars. The
    // distribution cell shows only the chosen bars.
    const char* const T = "%-27s%-15s%-15s%-15s%-15s\n";
    const float t = ChenQiRatioThickness(data, u, false);
    float ap[3], ac[3], rhoP[3], rhoC[3];
    int state[3];
    const float calculated[3] = {part.m_fAsIn, part.m_fAsOut, part.m_fAv};
    for (int g = kInner; g <= kTies; ++g) {
        ap[g] = ChenQiBarArea(part.m_szGangJin[g]);
        ac[g] = calculated[g];
        // Ratios are per cent of thickness t: 1000 mm² with t = 400 gives 1000 / 4000 = 0.25. The
        // state is -1 above kChenQiMaxRatio, becomes 0 below when the demand is unmet, and is 1
        // otherwise.
        rhoP[g] = ap[g] / (t * 10);
        rhoC[g] = ac[g] / (t * 10);
        state[g] = rhoC[g] > kChenQiMaxRatio ? -1 : 1;
    }
    report.InsertText(T, "    ", "内侧", "外侧", "拉筋(抗剪)", "分布筋");

    std::string cells[3];
    for (int g = kInner; g <= kTies; ++g) {
        // A group for which ChenQiHasControl reports no control point shows --- in this row and
        // the next.
        if (!ChenQiHasControl(part, g)) {
            cells[g] = "---";
            continue;
        }
        cells[g] = ShortZuHe(part.m_nCtrlZuHe[g]) + "/" + std::to_string(part.m_nCtrlNode[g]);
    }
    report.InsertText(T, "控制荷载组合/点号", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), "---");

    for (int g = kInner; g <= kTies; ++g) {
        const int z = part.m_nCtrlZuHe[g], k = part.m_nCtrlNode[g];
        cells[g] = ChenQiHasControl(part, g)
                       ? Cell("%.1f/%.1f", ChenQiValueAt(part, kM, z, k), ChenQiValueAt(part, kN, z, k))
                       : "---";
    }
    report.InsertText(T, "控制荷载M(kN.m/m)/N(kN/m)", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), "---");

    for (int g = kInner; g <= kTies; ++g) {
        cells[g] = Cell("%.0f/%.2f", ac[g], rhoC[g]);
        if (state[g] == -1) cells[g] = Marked(KV_CQ_FAILURE, cells[g]);
    }
    report.InsertText(T, "计算配筋面积(mm2)/配筋率%", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), "---");

    for (int g = kInner; g <= kTies; ++g) {
        // An over-ratio group shows a failure word instead of bars, and a group without bars gets
        // a warning-coloured ---.
        if (state[g] == -1) cells[g] = Marked(KV_CQ_FAILURE, g == kTies ? "失败" : "超筋");
        else if (part.m_szGangJin[g].empty()) cells[g] = Marked(KV_CQ_WARNING, "---");
        else cells[g] = part.m_szGangJin[g];
    }
    report.InsertText(T, "实配钢筋", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(),
                      part.m_szGangJin[kDistribution].c_str());

    for (int g = kInner; g <= kTies; ++g) {
        const std::string area = Cell("%.0f/%.2f", ap[g], rhoP[g]);
        // The checks run in order: over-ratio demand, failed choice, ties (never compared),
        // provided ratio over the limit, then provided area below demand. An over-limit
        // longitudinal area sets the ties' state, which raises the ratio note below.
        if (state[g] == -1) {
            cells[g] = Marked(KV_CQ_FAILURE, "---");
        } else if (!ChenQiGroupChosen(part, g)) {
            // A group whose bar choice failed holds no bars that meet its demand.
            cells[g] = Marked(KV_CQ_WARNING, area);
            state[g] = 0;
        } else if (g == kTies) {
            cells[g] = area;
        } else if (rhoP[g] > kChenQiMaxRatio) {
            cells[g] = Marked(KV_CQ_FAILURE, area);
            state[kTies] = -1;
        } else if (ap[g] < ac[g]) {
            cells[g] = Marked(KV_CQ_WARNING, area);
            state[g] = 0;
        } else {
            cells[g] = area;
        }
    }
    report.InsertText(T, "实配钢筋面积(mm2)/配筋率%", cells[0].c_str(), cells[1].c_str(), cells[2].c_str(), "---");

    // Flag 3 is cleared by ShearTooSmall during the run.
    if (part.m_nFlag[3] == 0) report.InsertText(KV_CQ_FAILURE "\n注意：抗剪截面尺寸不足！\n" KV_CQ_NORMAL);
    if (state[kInner] == -1 || state[kOuter] == -1)
        report.InsertText(KV_CQ_FAILURE "\n注意：存在超筋情况，请重新设计！\n" KV_CQ_NORMAL);
    if (state[kTies] == -1) report.InsertText(KV_CQ_FAILURE "\n注意：存在 配筋率 > 2.50%% 的情况！\n" KV_CQ_NORMAL);
    if (state[kInner] == 0 || state[kOuter] == 0 || state[kTies] == 0)
        report.InsertText(KV_CQ_WARNING "\n注意：存在 配筋面积 < 计算配筋面积 的情况！\n" KV_CQ_NORMAL);
}

}  // namespace

// Writes the head, the design data and the results in that order; the first step that fails ends
// the report with 0.
int CChenQiJiSuan::WriteJss(int detail, CRTF* report) {
    CChenQiData* data = Data();
    if (!report || !data || !Result()) return 0;
    if (!WriteJssHead(*report)) return 0;
    if (!data->WriteJssData(*report, detail)) return 0;
    return WriteJssResult(*report, detail) ? 1 : 0;
}

int CChenQiJiSuan::WriteJssHead(CRTF& report) {
    WriteJssCodesHead(report, "                         " + Data()->m_strName + " 衬砌计算\n");
    return 1;
}

int CChenQiData::WriteJssData(CRTF& report, int) {
    // Push_ENV and Pop_ENV bracket the section so its text styles do not carry past it.
    report.Push_ENV();
    HeadingStyle(report);
    report.InsertText("\n");
    report.InsertText("%d 设计资料\n", 1);
    BodyStyle(report);
    report.InsertText("%d.%d 简图\n", 1, 1);
    report.InsertText("    ");
    // Sketch 0, read from the work path, is the section diagram.
    report.InsertDXF((G_strWorkPath + GetJtFileName(0)).c_str(), 100, 100);
    report.InsertText("\n");

    report.InsertText("%d.%d 已知条件\n", 1, 2);
    auto print = [&](CEasyTableWnd& grid, int bold, int width) {
        grid.m_nReportMode = 1;
        InsertTable(report, grid, 4, width, bold, 0, 1);
        report.InsertText("\n");
    };
    CChenQiTabKsDim section;
    CChenQiTabJHeZai staticLoads;
    CChenQiTabDHeZai blastLoads;
    CChenQiTabHeZaiZuHe zuHe;
    CChenQiTabCaiLiao materials;
    // Each table reads its rows from this data object.
    section.m_pData = staticLoads.m_pData = blastLoads.m_pData = zuHe.m_pData = materials.m_pData = this;
    report.InsertText("    (%d) 断面基本信息\n", 1);
    print(section, 0, 50);
    report.InsertText("    (%d) 荷载信息\n", 2);
    report.InsertText("    静荷载：\n");
    print(staticLoads, 0, 50);
    report.InsertText("    等效静荷载：\n");
    print(blastLoads, 1, 50);
    report.InsertText("    荷载组合：\n");
    // The combination table's header is written here, with one column per combination name.
    report.InsertText("    编号  荷载名称       %s   %s   %s\n", G_ZuHeName[0], G_ZuHeName[1], G_ZuHeName[2]);
    print(zuHe, 0, 60);
    report.InsertText("    (%d) 材料信息\n", 3);
    print(materials, 0, 50);

    report.InsertText("%d.%d 计算内容\n", 1, 3);
    report.InsertText("    (%d) 衬砌内力计算\n", 1);
    report.InsertText("    (%d) 衬砌配筋计算\n", 2);
    report.InsertText("\n");
    report.Pop_ENV();
    return 1;
}

int CChenQiJiSuan::WriteJssResult(CRTF& report, int) {
    const CChenQiData& data = *Data();
    const CChenQiResult& res = *Result();
    report.Push_ENV();
    HeadingStyle(report);
    report.InsertText("%d 计算过程及计算结果\n", 2);
    BodyStyle(report);
    report.InsertText("%d.%d 内力配筋计算结果\n", 2, 1);

    // The lines come already formatted by snprintf, so they go in through InsertPlain.
    if (NotConverged(res, "    ", [&](const std::string& line) { report.InsertPlain(line); })) {
        FailureBlock(report, "    ", "      ");
        report.InsertText("\n");
    } else {
        // When every slot converged, the largest iteration count among them is reported.
        const int most = GetMaxInt(kChenQiZuHeNum, res.m_nDieDai, nullptr, 0);
        report.InsertText(KV_CQ_NOTE "    经过%d次迭代,达到计算各点设定抗力条件和法向位移一致!\n", most);
        report.InsertText("\n");
    }

    const char* const H = "%-4s%-10s%-10s%-10s%-9s%-9s%-8s%-9s%-7s%-7s%-7s\n";
    report.InsertText(H, " ", "轴向力", "剪力", "弯矩", "切向位移", "法向位移", "转角", "围岩抗力", "内纵筋", "外纵筋",
                      "抗剪筋");
    report.InsertText(H, " ", "N", "Q", "M", "U", "V", "θ", " ", "As0", "As1", "Av");
    report.InsertText(H, " ", "(kN/m)", "(kN/m)", "(kN.m/m)", "(mm)", "(mm)", "(度)", "(kPa)", "(mm^2~/m)",
                      "(mm^2~/m)", "(mm^2~/m)");

    // At most kChenQiPartNum parts are printed, however many the archive holds.
    const int parts = std::min<int>(static_cast<int>(res.m_Parts.size()), kChenQiPartNum);
    for (int u = 0; u < parts; ++u) {
        const CChenQiResultPart& part = res.m_Parts[static_cast<std::size_t>(u)];
        report.InsertText("\n");
        // The third part of the kind without a floor gets only node 0's six force and displacement
        // values per combination, with no resistance, no bars and no bar table.
        if (u == 2 && data.m_CanShu.nType == kChenQiZhiQiangWuDiBan) {
            report.InsertText("(%d)%s\n", 3, part.m_szName.c_str());
            for (int c = 0; c < kChenQiZuHeNum; ++c) {
                if (!data.m_bZuHe[c]) continue;
                report.InsertText("    %s：\n", G_ZuHeName[c]);
                auto v = [&](int q) { return static_cast<double>(ChenQiValueAt(part, q, c, 0)); };
                report.InsertText("%-4s%-10.3f%-10.3f%-10.3f%-9.3f%-9.3f%-8.3f%-9s%-7s%-7s\n", " ", v(0), v(1), v(2),
                                  v(3), v(4), v(5), "---", "---", "---");
            }
            continue;
        }
        report.InsertText("(%d)%s\n", u + 1, part.m_szName.c_str());
        for (int c = 0; c < kChenQiZuHeNum; ++c) {
            if (!data.m_bZuHe[c]) continue;
            report.InsertText("    %s：\n", G_ZuHeName[c]);
            // The node count per combination comes from quantity 0's vector, and ChenQiValueAt
            // reads the other quantities at the same node.
            const int nodes = static_cast<int>(part.Values(0, c).size());
            for (int k = 0; k < nodes; ++k) {
                auto v = [&](int q) { return static_cast<double>(ChenQiValueAt(part, q, c, k)); };
                report.InsertText("%-4d%-10.3f%-10.3f%-10.3f%-9.3f%-9.3f%-8.3f%-9.3f%-7.0f%-7.0f%-7.0f\n", k, v(0),
                                  v(1), v(2), v(3), v(4), v(5), v(6), v(7), v(8), v(9));
            }
        }
        PeiJinTable(report, data, part, u);
    }

    report.InsertText("\n");
    report.InsertText("%d.%d 结果简图\n", 2, 2);
    // m counts the switched-on combinations. Result sketches 1 to 8 are m × 100 wide and sketch 9
    // is 100.
    int m = 0;
    for (int c = 0; c < kChenQiZuHeNum; ++c)
        if (data.m_bZuHe[c]) ++m;
    for (int a = 1; a <= 9; ++a) {
        report.InsertText("    ");
        report.InsertDXF((G_strWorkPath + data.GetJtFileName(a)).c_str(), 100, a == 9 ? 100 : m * 100);
        report.InsertText("\n");
    }
    report.InsertText("\n");
    report.Pop_ENV();
    return 1;
}

// Writes the prompt file: the failure block when any slot did not converge, otherwise the result
// table, with a shear note when any part has flag 3 cleared.
int CChenQiJiSuan::WritePrompt() {
    CChenQiData* data = Data();
    CChenQiResult* res = Result();
    if (!data || !res) return 0;
    CRTF report;
    report.Open((G_strWorkPath + kPromptFileName).c_str());
    report.SetCurTextStyle(3, 21, 1, 0, 0, 0);
    if (NotConverged(*res, "", [&](const std::string& line) { report.InsertPlain(line); })) {
        FailureBlock(report, "", "    ");
    } else {
        report.InsertText("\n");
        CChenQiTabJieGuo grid;
        grid.m_pData = data;
        grid.m_pResult = res;
        grid.m_nReportMode = 1;
        InsertTable(report, grid, 0, 90, 0, 1, 1);
        const bool shear = std::any_of(res->m_Parts.begin(), res->m_Parts.end(),
                                       [](const CChenQiResultPart& p) { return p.m_nFlag[3] == 0; });
        if (shear) report.InsertText("\n" KV_CQ_FAILURE "*抗剪截面不足!");
        report.InsertText("\n单位：As(mm2) M(kN.m/m) N(kN/m) ρ`s~(%%)");
        report.InsertText("\n         Z(控制荷载组合 0-平时 1-核爆 2-常武)");
    }
    report.Close();
    return 1;
}

// Hands the pen four bar strings per part in archive order, none without results. Kinds below
// kChenQiQuQiang use the straight-wall drawing, with d = -1 for no floor, 0 for a floor and fi for
// an invert.
int CChenQiJiSuan::OutDrawing(CBase_SGT* drawing, int, int) {
    const CChenQiData* data = Data();
    const CChenQiResult* res = Result();
    if (!drawing || !data) return 0;
    auto pen = std::make_unique<CPenSGTEx>();
    std::vector<std::string> bars;
    if (res)
        for (const CChenQiResultPart& part : res->m_Parts)
            for (int g = 0; g < 4; ++g) bars.push_back(part.m_szGangJin[g]);
    pen->SetCurBiLi(data->PeiJinTuBiLi);
    const std::string& title = data->m_strJtTitle[kChenQiDiagramNum - 1];
    const CChenQiCanShu& p = data->m_CanShu;
    int result;
    if (p.nType < kChenQiQuQiang) {
        const float d = p.nType == kChenQiZhiQiangWuDiBan ? -1.0f : p.nType == kChenQiZhiQiangDiBan ? 0.0f : p.fi;
        result = pen->Draw_StraightWallSection(p.L, p.H, p.f, d, p.R, p.tc, p.tw, p.tb, p.nZhiZuo, 1, title.c_str(),
                                               &bars, nullptr, nullptr);
    } else {
        result = pen->Draw_CurvedWallSection(p.L, p.H, p.f, p.fs, p.fi, p.tc, p.tb, 1, title.c_str(), &bars, nullptr);
    }
    // The pen is inserted even when the drawing call failed, and that call's result is returned.
    drawing->InsertDxf(*pen, 0, 0, 0, 1.0f, 1.0f);
    return result;
}
