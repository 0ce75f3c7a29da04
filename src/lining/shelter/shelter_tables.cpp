// The shelter lining's input grids and the prompt's result table.
#include "lining/shelter/shelter_tables.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "codes/gangjin.h"
#include "lining/shelter/ranges.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

constexpr int kM = 2;  // quantity: moment
constexpr int kN = 0;  // quantity: axial force

// This tail is shared by the hints of every rise cell.
const char* const kRiseHint = "    矢高输入为0时，按近似直线\n段的弧线考虑。";

// The common start of every fill: columns from the widths, the messages an edit sends.
void Frame(CEasyTableWnd& grid, std::vector<int> widths, int first, std::initializer_list<int> messages,
           const char* const* titles = nullptr) {
    // The grid is reset and cleared before it is set up again. A 0 is put before the widths and -1
    // after them, e.g. {170, 100} becomes {0, 170, 100, -1}, and that array is converted in place
    // into column positions. Each listed message is registered with react kind 5.
    grid.m_nPos = 0;
    grid.ClearEasyTable();
    widths.insert(widths.begin(), 0);
    widths.push_back(-1);
    CEasyTableWnd::LieWid2LiePos(widths.data());
    grid.IniEasyTable(first, 0, widths.data(), titles);
    for (int message : messages) grid.AddReact(5, message, 0, 0);
}

namespace g = kv::shelter::range;

// A labelled value of the lining's range table: the label is the entry's.
CETCell* Float(CEasyTableWnd& grid, int row, const kv::check::FieldRange& range, float* field, const char* format) {
    // The label goes in column 1 and the bound value in column 2; the cell takes the entry as its
    // allowed range.
    grid.AddText(row, 1, "%s", range.label);
    CETCell* cell = grid.AddFloat(row, 2, field, format);
    cell->SetRange(range);
    return cell;
}

// Written out whole: a hint cut short would show another number.
std::string Format(const char* format, double a, double b) {
    // The first call, with no buffer, only measures the text. A result of zero or an error gives
    // an empty string; otherwise the buffer holds n characters plus the terminator, which is then
    // trimmed off.
    const int n = std::snprintf(nullptr, 0, format, a, b);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, a, b);
    text.resize(static_cast<std::size_t>(n));
    return text;
}

}  // namespace

// ---- helpers shared with the report ------------------------------------------------

float ChenQiBarArea(const std::string& text) {
    CGangJin bars;
    // The text is read as bar kind 1, the longitudinal set.
    bars.m_nKind = 1;
    bars.FromString("");
    bars.FromString(text);
    return bars.Area();
}

bool ChenQiGroupChosen(const CChenQiResultPart& part, int group) {
    // A group counts as chosen only when its flag is nonzero and its bar text is not empty.
    return part.m_nFlag[group] != 0 && !part.m_szGangJin[group].empty();
}

float ChenQiRatioThickness(const CChenQiData& data, int part, bool everyPart) {
    float t = 0;
    // The thickness at node 0 is taken first; if that call fails, t stays 0.
    data.GetHouDu(0, part, &t);
    if (part == 0 || everyPart) {
        float tn = 0;
        // The node-n thickness lowers t only when that lookup succeeds.
        if (data.GetHouDu(data.m_nFenDuan, part, &tn)) t = std::fmin(t, tn);
    }
    return t;
}

float ChenQiValueAt(const CChenQiResultPart& part, int q, int c, int k) {
    // A quantity or combination index out of range gives 0. The node index is checked against that
    // combination's value count.
    if (q < 0 || q >= kChenQiQuantityNum || c < 0 || c >= kChenQiZuHeNum) return 0;
    const std::vector<float>& values = part.Values(q, c);
    return k >= 0 && k < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(k)] : 0.0f;
}

bool ChenQiHasControl(const CChenQiResultPart& part, int group) {
    const int c = part.m_nCtrlZuHe[group], k = part.m_nCtrlNode[group];
    // Control data counts as present only when the combination is in range and the node lies
    // within that combination's moment values.
    return c >= 0 && c < kChenQiZuHeNum && k >= 0 && k < static_cast<int>(part.Values(kM, c).size());
}

// ---- section ------------------------------------------------------------------------

int CChenQiTabKsDim::FillTable() {
    CChenQiData& d = *m_pData;
    CChenQiCanShu& s = d.m_CanShu;
    const int kind = s.nType;
    // The grid refills after an edit, so changing the kind rebuilds the rows for it and every row
    // below shifts.
    Frame(*this, {170, 100}, 10, {kTableRedraw, kTableRefill});
    int row = 1;
    static const char* const kKinds[] = {"直墙拱(无底板)", "直墙拱(有底板)", "直墙拱(有仰拱)", "曲墙拱"};
    AddText(row, 1, "衬砌断面类型");
    AddInt(row++, 2, &s.nType, 4, kKinds);
    Float(*this, row++, g::kClearWidth, &s.L, "%.0f")->SetTiShi("");
    // A curved wall labels H as the side arch height.
    Float(*this, row++, kind == 3 ? g::kSideArchHeight : g::kWallHeight, &s.H, "%.0f");
    CETCell* crown = Float(*this, row++, g::kCrownRise, &s.f, "%.0f");
    // Only a curved wall gets the auto-compute buttons: button 1 on the crown rise, button 2 on
    // the side rise.
    if (kind == 3) {
        crown->SetButton(1, 1);
        crown->SetTiShi(std::string("注意：\n    点击右边小按钮可自动计算\n与侧拱相切的顶拱内矢高\n") + kRiseHint);
        CETCell* side = Float(*this, row++, g::kSideRise, &s.fs, "%.0f");
        side->SetButton(1, 2);
        side->SetTiShi(std::string("注意：\n    点击右边小按钮可自动计算\n与顶拱相切的侧墙拱内矢高\n") + kRiseHint);
    } else {
        crown->SetTiShi(std::string("注意：\n") + kRiseHint);
    }
    // The invert rise is shown only for kinds 2 and 3. The crown radius and wall thickness appear
    // only for kinds 0 to 2, and the floor or invert thickness only from kind 1 up.
    if (kind >= 2) Float(*this, row++, g::kInvertRise, &s.fi, "%.0f")->SetTiShi(std::string("注意：\n") + kRiseHint);
    if (kind <= 2) Float(*this, row++, g::kCrownRadius, &s.R, "%.0f");
    Float(*this, row++, kind == 3 ? g::kArchThickness : g::kCrownThickness, &s.tc, "%.0f");
    if (kind <= 2) Float(*this, row++, g::kWallThickness, &s.tw, "%.0f");
    if (kind >= 1) Float(*this, row++, kind == 1 ? g::kFloorThickness : g::kInvertThickness, &s.tb, "%.0f");
    Float(*this, row++, g::kTopResistance, &s.kTop, "%.3f");
    Float(*this, row++, kind == 3 ? g::kSideArchResistance : g::kWallResistance, &s.kSide, "%.3f");
    // The support type is offered only for kind 0. There the foot resistance can be edited only
    // with an elastic support, choice 2.
    if (kind == 0) {
        static const char* const kSupports[] = {"铰支", "固定", "弹性"};
        AddText(row, 1, "侧墙底支座类型");
        AddInt(row++, 2, &s.nZhiZuo, 3, kSupports);
    }
    CETCell* foot = Float(*this, row++, kind == 0 ? g::kFootResistance : g::kInvertResistance, &s.kBottom, "%.3f");
    if (kind == 0 && s.nZhiZuo != 2) foot->SetState(0);
    // The last row is not incremented, so row is already the row count.
    Float(*this, row, g::kModulus, &s.E, "%.1f");
    m_nRowCount = row;
    return 1;
}

void CChenQiTabKsDim::AfterDataChange(int row, int) {
    CChenQiCanShu& s = m_pData->m_CanShu;
    // The rise rows start at row 4: row 4 only for kinds 0 and 1, rows 4 to 5 for kind 2, and rows
    // 4 to 6 for kind 3. An edit in any of them truncates all three rises toward zero, e.g. 1234.7
    // becomes 1234.
    const int lastRise = s.nType <= 1 ? 4 : s.nType == 2 ? 5 : 6;
    if (row < 4 || row > lastRise) return;
    s.fi = std::trunc(s.fi);
    s.fs = std::trunc(s.fs);
    s.f = std::trunc(s.f);
}

// ---- static loads -------------------------------------------------------------------

int CChenQiTabJHeZai::FillTable() {
    CChenQiData& d = *m_pData;
    CChenQiCanShu& s = d.m_CanShu;
    Frame(*this, {170, 100}, 8, {kTableRedraw});
    // The first index of q is top 0, bottom 1, side 2; column 0 holds the static loads.
    Float(*this, 1, g::kTopPressure, &s.q[0][0], "%.3f");
    Float(*this, 2, g::kSidePressure, &s.q[2][0], "%.3f");
    CETCell* bottom = Float(*this, 3, g::kBottomPressure, &s.q[1][0], "%.3f");
    // A lining without a floor has no bottom pressure to edit.
    if (s.nType == kChenQiZhiQiangWuDiBan) bottom->SetState(0);
    Float(*this, 4, g::kBackfill, &s.huiTian, "%.3f");
    Float(*this, 5, g::kUnitWeight, &s.gamma, "%.3f");
    // The plaster hint gets a tail only for kinds with a floor or an invert.
    const char* plaster = s.nType >= 2 ? "    仰拱不考虑抹灰荷载" : s.nType == 1 ? "    底板不考虑抹灰荷载" : "";
    Float(*this, 6, g::kPlaster, &s.moHui, "%.3f")->SetTiShi(std::string("注意：\n    抹灰荷载按自重考虑\n") + plaster);
    Float(*this, 7, g::kWaterHead, &s.shuiTou, "%.3f")
        ->SetTiShi(
            "注意：\n"
            "    1. 直墙拱(无底板)衬砌外水压水头高是相对于侧墙墙底的高度\n"
            "    2. 其它类型衬砌外水压水头高是相对于底板/仰拱中心线的高度\n");
    Float(*this, 8, g::kWaterReduction, &s.shuiZheJian, "%.3f");
    m_nRowCount = 8;
    return 1;
}

// ---- equivalent static loads --------------------------------------------------------

int CChenQiTabDHeZai::FillTable() {
    CChenQiData& d = *m_pData;
    CChenQiCanShu& s = d.m_CanShu;
    static const char* const kTitles[] = {"等效静载位置", "核爆(kN/m)", "常武(kN/m)"};
    Frame(*this, {90, 90, 90}, 9, {kTableRedraw, kTableRefill}, kTitles);
    m_nTitleHeight = 20;
    static const char* const kLabels[] = {"     顶", "     侧", "     底"};
    // Rows show top, side, bottom, while the array runs top, bottom, side; this maps each row to
    // its first index. Columns 1 and 2 are the blast and conventional-weapon combinations.
    const int position[] = {0, 2, 1};  // top, side, bottom in the load array
    for (int r = 0; r < 3; ++r) {
        AddText(r + 1, 1, "%s", kLabels[r]);
        for (int c = 1; c <= 2; ++c) {
            CETCell* cell = AddFloat(r + 1, c + 1, &s.q[position[r]][c], "%.3f");
            cell->SetRange(g::kBlastLoad[position[r]][c]);
            // A cell is locked when its combination is off, and the bottom row is locked when
            // there is no floor.
            if (!d.m_bZuHe[c] || (r == 2 && s.nType == kChenQiZhiQiangWuDiBan)) cell->SetState(0);
        }
    }
    AddText(4, 1, "  动力系数");
    // The dynamic factors run from index 0 while the combinations start at 1, hence c - 1.
    for (int c = 1; c <= 2; ++c) AddFloat(4, c + 1, &d.m_fDongLi[c - 1], "%.2f")->SetRange(g::kDynamicFactor[c - 1]);
    m_nRowCount = 4;
    return 1;
}

// ---- load items of the combinations -------------------------------------------------

int CChenQiTabHeZaiZuHe::FillTable() {
    CChenQiData& d = *m_pData;
    Frame(*this, {20, 100, 30, 35, 30, 35, 30, 40}, 2, {kTableRedraw});
    static const char* const kItems[] = {"顶部围岩压力", "侧向围岩压力", "底部围岩压力", "顶拱回填压力", "衬砌自重",
                                         "外水压力",     "顶部等效静载", "侧向等效静载", "底部等效静载"};
    std::uint32_t bk = 0, fg = 0;
    for (int k = 1; k <= 9; ++k) {
        AddText(k, 1, "%d", k);
        if (k == 1) {
            // The colours are read from cell (1,1) once row 1's number exists, then applied to
            // every item name.
            bk = GetHangLieBkColor(1, 1);
            fg = GetHangLieTextColor(1, 1);
        }
        CETCell* name = AddText(k, 2, "%s", kItems[k - 1]);
        name->SetBkColor(bk);
        name->SetTextColor(fg);
        for (int c = 0; c < kChenQiZuHeNum; ++c) {
            CChenQiZuHeItem& item = d.ZuHe(c, k - 1);
            // Each combination takes two columns, its switch at 3 + 2c and its factor at 4 + 2c;
            // combination 1, for example, uses columns 5 and 6.
            CETCell* on = AddCheck(k, 3 + 2 * c, &item.nFlag);
            CETCell* factor = AddFloat(k, 4 + 2 * c, &item.fXiShu, "%.2f");
            factor->SetRange(g::kCombinationFactor[c]);
            // A row is locked when its combination is off. Combination 0 also has no equivalent
            // static loads (items 7 to 9), and kind 0 has no bottom pressure (item 3).
            const bool locked = !d.m_bZuHe[c] || (c == 0 && k >= 7) || (k == 3 && d.m_CanShu.nType == 0);
            if (locked) {
                on->SetState(0);
                factor->SetState(0);
            }
        }
    }
    m_nRowCount = 9;
    return 1;
}

// ---- materials ----------------------------------------------------------------------

int CChenQiTabCaiLiao::FillTable() {
    CChenQiData& d = *m_pData;
    Frame(*this, {170, 100}, 9, {kTableRedraw, kTableRefill});
    AddText(1, 1, "混凝土强度等级");
    Add_HunNingTu_JieBie(1, 2, &d.m_nHunNingTu);
    AddText(2, 1, "纵筋级别");
    Add_ZongJin_JiBie(2, 2, &d.m_nZongJin, 0, 0);
    AddText(3, 1, "拉筋级别");
    Add_GuJin_JieBie(3, 2, &d.m_nLaJin);
    AddText(4, 1, "as(mm)");
    CETCell* as = AddFloat(4, 2, &d.m_fAs, "%.0f");
    as->SetRange(g::kCover);
    as->SetSelectList("15,20,25,30,35,40,50,60,70,80,90,200,          ");
    as->SetTiShi("钢筋合力点至截面边缘距离");
    AddText(5, 1, "对称配筋");
    AddCheck(5, 2, &d.m_bDuiChen);
    AddText(6, 1, "配筋调整系数");
    Add_PeiJin_TiaoZheng(6, 2, &d.m_fTiaoZheng)->SetRange(g::kAdjustment);
    AddText(7, 1, "蒸气养护或掺早强剂");
    AddCheck(7, 2, &d.m_bZhengQi);
    m_nRowCount = 7;
    return 1;
}

// ---- calculation control ------------------------------------------------------------

int CChenQiTabFenDuan::FillTable() {
    CChenQiData& d = *m_pData;
    Frame(*this, {170, 100}, 9, {kTableRedraw, kTableRefill});
    AddText(1, 1, "计算分段数");
    CETCell* segments = AddInt(1, 2, &d.m_nFenDuan);
    segments->SetRange(g::kSegments);
    segments->SetTiShi(
        "计算时划分的单元数量，该参数影响计算的精度。一般选\n"
        "取10～20之间的一个数计算,查看计算结果的合理性，结果\n"
        "不满意可考虑增加该值重新计算。");
    AddText(2, 1, "计算迭代次数");
    CETCell* iterations = AddInt(2, 2, &d.m_nMaxDieDai);
    iterations->SetRange(g::kIterations);
    iterations->SetTiShi(
        "指程序计算时迭代次数的上限值，一般情况下,\n"
        "只需迭代5-10次即可满足计算要求");
    static const char* const kLevels[] = {"低", "高"};
    AddText(3, 1, "抗力验证要求");
    AddInt(3, 2, &d.m_nKangLiYanZheng, 2, kLevels)
        ->SetTiShi(
            "该参数影响抗力验证，选择‘高’时验证较多的点数，\n"
            "选择‘低’时验证较少的点数\n");
    m_nRowCount = 3;
    return 1;
}

// ---- bar ranges ---------------------------------------------------------------------

int CChenQiTabXuanJin::FillTable() {
    CChenQiData& d = *m_pData;
    static const char* const kTitles[] = {"钢筋取值范围", "最小值", "最大值", "最优值"};
    Frame(*this, {105, 55, 55, 55}, 2, {kTableRedraw, kTableRefill}, kTitles);
    m_nTitleHeight = 25;
    struct Range {
        const char* label;
        int* values;  // minimum, maximum, best
        int grade;    // bar grade of the diameter lists; 0 for the spacing
        int top;
        const kv::check::FieldRange* entries;  // minimum, maximum, best
    };
    // values holds minimum, maximum and best in that order. The spacing row has grade 0, so it
    // gets plain integer cells. Its ceiling is 100000, against 100 for the diameters.
    const Range ranges[] = {{"纵筋直径范围(mm)", d.m_nZongJinD, d.m_nZongJin, 100, g::kBarDiameter[0]},
                            {"拉筋直径范围(mm)", d.m_nLaJinD, d.m_nLaJin, 100, g::kBarDiameter[1]},
                            {"拉筋间距范围(mm)", d.m_nLaJinS, 0, 100000, g::kTieSpacing}};
    int row = 1;
    for (const Range& r : ranges) {
        AddText(row, 1, "%s", r.label);
        CETCell* cells[3];
        // Each value within its entry and in order with the other two, as they
        // now stand: the grid is filled again after every edit.
        const double low[3] = {r.entries[0].min, static_cast<double>(r.values[2]), static_cast<double>(r.values[0])};
        const double high[3] = {static_cast<double>(r.values[2]), static_cast<double>(r.top),
                                static_cast<double>(r.values[1])};
        for (int k = 0; k < 3; ++k) {
            cells[k] = r.grade ? Add_GangJin_ZhiJin(row, 2 + k, &r.values[k], r.grade) : AddInt(row, 2 + k, &r.values[k]);
            kv::check::FieldRange& ordered = m_Ordered[row - 1][k];
            ordered = r.entries[k];
            ordered.min = std::max(ordered.min, low[k]);
            ordered.max = std::min(ordered.max, high[k]);
            cells[k]->SetRange(ordered);
        }
        ++row;
    }
    m_nRowCount = 3;
    return 1;
}

// ---- diagram options ------------------------------------------------------------------

int CChenQiTabJianTu::FillTable() {
    CChenQiData& d = *m_pData;
    m_nPos = 0;
    ClearEasyTable();
    // Here the column positions are given directly instead of being converted from widths.
    int positions[] = {0, 120, 190, -1};
    IniEasyTable(10, 0, positions);
    AddReact(5, kTableRedraw, 0, 0);
    // A diagram index from elsewhere (a file, no diagram chosen) must not reach past the arrays.
    const int a = std::clamp(d.m_nCurJt, 0, kChenQiDiagramNum - 1);
    AddText(1, 1, "简图比例");
    CETCell* scale = AddFloat(1, 2, &d.m_fBiLi[a], "%.0f");
    scale->SetRange(g::kDiagramScale);
    scale->SetSelectList("10,20,50,100,200,          ");
    m_nRowCount = 1;
    // Diagram 0, the dimension sketch, stores its load switch as a float with two choices.
    // Diagrams 1 to 8 get a value factor instead, and any higher index shows only the scale.
    if (a == 0) {
        static const char* const kDraw[] = {"0 不绘制", "1 绘制"};
        AddText(2, 1, "绘制荷载");
        AddFloat(2, 2, &d.m_fZhi[0], "%.0f", 2, kDraw)->SetTiShi("注意：\n    0-不绘制 1-绘制");
        m_nRowCount = 2;
    } else if (a <= 8) {
        static const char* const kNames[] = {"变形", "轴力", "剪力", "弯矩", "切向位移", "法向位移", "转角位移", "抗力"};
        AddText(2, 1, "%s值放大系数", kNames[a - 1]);
        CETCell* factor = AddFloat(2, 2, &d.m_fZhi[a], "%.1f");
        // Axial force, shear and moment (diagrams 2 to 4) get the smaller factors.
        factor->SetSelectList(a >= 2 && a <= 4 ? "1,2,5,10,20,50,100,200,          "
                                               : "10,50,100,150,200,300,500,          ");
        m_nRowCount = 2;
    }
    return 1;
}

// ---- chosen bars --------------------------------------------------------------------

int CChenQiTabPeiJin::FillTable() {
    constexpr std::uint32_t kRed = 0x0000FF;  // colour values, 0x00BBGGRR
    constexpr std::uint32_t kMagenta = 0xFF00FF;
    CChenQiData& d = *m_pData;
    Frame(*this, {70, 80}, 2, {kTableRefill, kTableRedraw});
    const int kind = d.m_CanShu.nType;
    // The part names follow the kind: "侧拱" for a curved wall, and "仰拱" for an invert or a curved
    // wall.
    const char* const names[] = {"顶拱", kind == kChenQiQuQiang ? "侧拱" : "侧墙",
                                 kind == kChenQiZhiQiangYangGong || kind == kChenQiQuQiang ? "仰拱" : "底板"};
    static const char* const kRows[] = {"内侧纵筋", "外侧纵筋", "分布筋", "拉筋"};
    std::uint32_t bk = 0, fg = 0;
    bool first = true;
    int row = 1;
    for (int p = 0; p < kChenQiPartNum; ++p) {
        // Without a floor, part 2 is skipped entirely and its rows are not reserved.
        if (p == 2 && kind == kChenQiZhiQiangWuDiBan) continue;
        AddText(row, 1, "%s", names[p]);
        if (first) {
            bk = GetHangLieBkColor(1, 1);
            fg = GetHangLieTextColor(1, 1);
            first = false;
        }
        CETCell* header = AddText(row, 2);
        header->SetBkColor(bk);
        header->SetTextColor(fg);
        ++row;
        // When there is no result, or it holds fewer parts, four placeholder rows are shown with
        // nothing to edit.
        if (!m_pResult || p >= static_cast<int>(m_pResult->m_Parts.size())) {
            // Nothing calculated yet: no bars to show or edit.
            for (const char* label : kRows) {
                AddText(row, 1, "%s", label);
                AddText(row++, 2, "---");
            }
            continue;
        }
        CChenQiResultPart& part = m_pResult->m_Parts[static_cast<std::size_t>(p)];
        const float t = ChenQiRatioThickness(d, p, true);
        for (int s = 0; s < 2; ++s) {
            const float area = ChenQiBarArea(part.m_szGangJin[s]);
            // The ratio is in per cent, with the area in mm²/m and t in mm: 1005 on 300 gives 1005
            // / 3000 = 0.335.
            const float ratio = area / (10 * t);
            const float required = s == 0 ? part.m_fAsIn : part.m_fAsOut;
            std::string hint = Format("    配筋面积为 %.0fmm2，配筋率为 %.2f\n", area, ratio);
            std::uint32_t colour = 0;
            // When the ratio is too high and the area too small, magenta wins because it is set
            // last.
            if (ratio > kChenQiMaxRatio) {
                hint += Format("    配筋率 %.2f%% > 2.50%%！\n", ratio, 0);
                colour = kRed;
            }
            if (area < required) {
                hint += Format("    配筋面积 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", area, required);
                colour = kMagenta;
            }
            hint += "\n";
            AddText(row, 1, "%s", kRows[s]);
            // Rows 0 and 1 edit the inner and outer bars with the longitudinal grade. The
            // distribution bars are stored at index 3 and the ties at index 2 with the tie grade,
            // so array order differs from row order.
            CETCell* cell = Add_GangJin_String(row++, 2, &part.m_szGangJin[s], 1, d.m_nZongJin, 1);
            cell->SetTiShi(hint);
            if (colour) cell->SetTextColor(colour);
        }
        AddText(row, 1, "%s", kRows[2]);
        Add_GangJin_String(row++, 2, &part.m_szGangJin[3], 1, d.m_nZongJin, 1);
        AddText(row, 1, "%s", kRows[3]);
        Add_GangJin_String(row++, 2, &part.m_szGangJin[2], 2, d.m_nLaJin, 1);
    }
    m_nRowCount = row - 1;
    return 1;
}

// ---- the prompt's result table ------------------------------------------------------

int CChenQiTabJieGuo::FillTable() {
    const CChenQiData& d = *m_pData;
    CChenQiResult& res = *m_pResult;
    // The number of parts shown is capped by both the result's size and the part count.
    Frame(*this, {7, 50, 50}, 2, {kTableRefill});
    AddText(1, 1);
    AddText(1, 2, "内侧计算A`s~/ρ`s~(Z,M,N)");
    AddText(1, 3, "外侧计算A`s~/ρ`s~(Z,M,N)");
    AddText(2, 1);
    AddText(2, 2, "实配/A`s~/ρ`s~");
    AddText(2, 3, "实配/A`s~/ρ`s~");
    static const char* const kLetters[] = {"顶", "侧", "仰"};
    int row = 3;
    const int parts = std::min<int>(static_cast<int>(res.m_Parts.size()), kChenQiPartNum);
    for (int p = 0; p < parts; ++p) {
        if (p == 2 && d.m_CanShu.nType == kChenQiZhiQiangWuDiBan) continue;
        const CChenQiResultPart& part = res.m_Parts[static_cast<std::size_t>(p)];
        const float t = ChenQiRatioThickness(d, p, true);
        std::string required[2], chosen[2];
        for (int s = 0; s < 2; ++s) {
            const float a = s == 0 ? part.m_fAsIn : part.m_fAsOut;
            const float rho = a / (10 * t);
            // An area over the limit shows its required text in the failure colour. The chosen
            // cell then says "超筋" and skips the bar lookup.
            const bool over = rho > kChenQiMaxRatio;
            std::string control = "(---)";
            if (ChenQiHasControl(part, s)) {
                const int z = part.m_nCtrlZuHe[s], k = part.m_nCtrlNode[s];
                char text[96];
                // The control triple gives combination, moment and axial force at the controlling
                // node, e.g. "(1,125,-340)". It reads "(---)" when no control data is present.
                std::snprintf(text, sizeof text, "(%d,%.0f,%.0f)", z, ChenQiValueAt(part, kM, z, k),
                              ChenQiValueAt(part, kN, z, k));
                control = text;
            }
            const std::string area = Format("%.0f/%.2f", a, rho);
            required[s] = over ? KV_CQ_FAILURE + area + KV_CQ_NORMAL + control : area + control;
            if (over) {
                chosen[s] = KV_CQ_FAILURE "超筋" KV_CQ_NORMAL;
                continue;
            }
            const std::string& bars = part.m_szGangJin[s];
            const float provided = ChenQiBarArea(bars);
            // An empty bar text shows as "---", followed by the provided area and its ratio.
            const std::string text =
                (bars.empty() ? std::string("---") : bars) + Format("/%.0f/%.2f", provided, provided / (10 * t));
            // Bars that were never chosen do not meet the demand, whatever they show.
            chosen[s] = ChenQiGroupChosen(part, s) ? text : KV_CQ_WARNING + text + KV_CQ_NORMAL;
        }
        // Each part takes two rows: the lettered required row, then an unlabelled row of chosen
        // bars.
        AddText(row, 1, "%s", kLetters[p]);
        AddText(row, 2, "%s", required[0].c_str());
        AddText(row, 3, "%s", required[1].c_str());
        ++row;
        AddText(row, 1);
        AddText(row, 2, "%s", chosen[0].c_str());
        AddText(row, 3, "%s", chosen[1].c_str());
        ++row;
    }
    m_nRowCount = row - 1;
    return 1;
}
