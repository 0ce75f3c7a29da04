/*
 * Holds the shelter lining's input: defaults, a range check, a data file of comma lines in a fixed
 * order, and an INI exchange with a load tool. ReadBody parses every line into a local Body and
 * copies it into the members only when all lines passed, so a refused file leaves the object as it
 * was. SaveData first runs Plausible over the same float values, so whatever WriteBody writes,
 * ReadBody can read back. RangeCheck builds on SizeCheck and adds ranges that depend on the kind,
 * the cover against the thinnest part, the concrete grade, the order of the bar sizes and each
 * diagram's scale. DoExOutIni writes the sizes to [CQCC] in mode 1 and reads the blast loads and
 * dynamic factors back in mode 0.
 */
#include "lining/shelter/shelter_data.h"

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <iterator>
#include <string>

#include "base/error.h"
#include "base/textio.h"
#include "codes/material.h"
#include "lining/shelter/ranges.h"
#include "platform/profile.h"
#include "platform/services.h"
#include "widgets/easytable.h"

namespace {

// The line length handed to DataLines when ReadBody reads the file.
constexpr int kLineBytes = 490;

// One title per diagram, indexed as DrawResult's a; GetJtFileName numbers them from 1.
const char* const kDiagramTitles[kChenQiDiagramNum] = {
    "尺寸荷载简图", "变形图", "轴力图", "剪力图", "弯矩图",
    "切向位移图", "法向位移图", "转角位移图", "抗力分布图", "计算配筋简图"};

// The fields ReadBody takes, gathered so that a refused file changes nothing.
struct Body {
    CChenQiCanShu cs;
    // Combination-major: item k of combination c sits at c * kChenQiLoadNum + k, the layout
    // ReadBody fills through z0, z1 and z2.
    CChenQiZuHeItem zuhe[kChenQiZuHeNum * kChenQiLoadNum];
    int bZuHe[kChenQiZuHeNum];
    int bShow;
    float gamma0;
    int fenDuan, maxDieDai, check, duiChen, hnt, zongJin, laJin;
    float tiaoZheng, as;
    int zhengQi;
    // Three values each, ordered as RangeCheck requires: index 0 the least, index 2 in between,
    // index 1 the largest.
    int zjD[3], ljD[3], ljS[3];
    // The only one of m_nFlag the file carries, m_nFlag[1].
    int flag1;
    float biLi[kChenQiDiagramNum], zhi[kChenQiDiagramNum];
    float dongLi[2];
};

// A value "%f" writes back within a line: finite and below 1e16.
constexpr double kWritable = 1e16;

// The values of the file no grid edits, named by their place on their line.
constexpr kv::check::FieldRange kReserved[3] = {{"第10项", "", -kWritable, kWritable},
                                                {"第11项", "", -kWritable, kWritable},
                                                {"第12项", "", -kWritable, kWritable}};
// The second value on each diagram line, which lands in m_fZhi.
constexpr kv::check::FieldRange kDiagramValue{"第2项", "", -kWritable, kWritable};

// Each group must hold `each` floats. A NaN fails too, because the negated comparison is true for
// it, and so does an infinity.
bool Plausible(std::initializer_list<const float*> groups, std::size_t each) {
    for (const float* v : groups)
        for (std::size_t k = 0; k < each; ++k)
            if (!(std::fabs(v[k]) < 1e16f)) return false;
    return true;
}

// Only floats are looked at; the integer fields are not checked here.
bool Plausible(const Body& b) {
    const CChenQiCanShu& c = b.cs;
    const float scalars[] = {c.L, c.H, c.f, c.fi, c.fs, c.tc, c.tb, c.tw, c.R, c.kTop, c.kBottom, c.kSide, c.E,
                             c.gamma, c.moHui, c.huiTian, c.shuiTou, c.shuiZheJian, b.gamma0, b.tiaoZheng, b.as,
                             b.dongLi[0], b.dongLi[1]};
    // The factors sit inside the items rather than next to each other, so they are gathered into
    // one array for the group check.
    float factors[kChenQiZuHeNum * kChenQiLoadNum];
    for (int k = 0; k < kChenQiZuHeNum * kChenQiLoadNum; ++k) factors[k] = b.zuhe[k].fXiShu;
    // q is taken as 9 contiguous floats, its whole 3 by 3 array.
    return Plausible({scalars}, std::size(scalars)) && Plausible({&c.q[0][0]}, 9) && Plausible({c.reserved}, 3) &&
           Plausible({factors}, std::size(factors)) && Plausible({b.biLi, b.zhi}, kChenQiDiagramNum);
}

// The values of an object the file check looks at.
Body Values(const CChenQiData& d) {
    // Zero-initialised; only the fields that Plausible reads are filled.
    Body b{};
    b.cs = d.m_CanShu;
    for (int k = 0; k < kChenQiZuHeNum * kChenQiLoadNum; ++k) b.zuhe[k] = d.m_ZuHe[k];
    b.gamma0 = d.m_fGamma0;
    b.tiaoZheng = d.m_fTiaoZheng;
    b.as = d.m_fAs;
    for (int k = 0; k < kChenQiDiagramNum; ++k) {
        b.biLi[k] = d.m_fBiLi[k];
        b.zhi[k] = d.m_fZhi[k];
    }
    b.dongLi[0] = d.m_fDongLi[0];
    b.dongLi[1] = d.m_fDongLi[1];
    return b;
}

// Output longer than 63 characters is cut short by snprintf.
std::string Format(const char* format, double v) {
    char text[64];
    std::snprintf(text, sizeof text, format, v);
    return text;
}

}  // namespace

// SetDefault runs first, then the titles. m_nFlag[1] is later replaced by whatever value a loaded
// file holds.
CChenQiData::CChenQiData() {
    SetDefault();
    m_strTitle = "衬砌计算及绘图设计";
    m_strPeiJinTitle = "衬砌配筋修改";
    m_nJtNum = kChenQiDiagramNum;
    for (int k = 0; k < kChenQiDiagramNum; ++k) m_strJtTitle[k] = kDiagramTitles[k];
    PeiJinTuBiLi = 50.0f;
    const int flags[5] = {0, 1, 0, 0, 1};
    for (int k = 0; k < 5; ++k) m_nFlag[k] = flags[k];
}

CChenQiData::~CChenQiData() = default;

void CChenQiData::SetDefault() {
    // Only combination 0 (平时) has loads 6 to 8 switched off; FillTunnelData adds those loads only
    // for c ≥ 1 anyway.
    for (int k = 6; k <= 8; ++k) ZuHe(0, k).nFlag = 0;
    for (int& on : m_bZuHe) on = 1;
    m_bShowHeZai = 1;
    m_fGamma0 = 1.0f;
    m_nFenDuan = 10;
    m_nMaxDieDai = 10;
    m_nKangLiYanZheng = 1;
    m_bDuiChen = 1;
    m_nHunNingTu = 30;
    m_nZongJin = 2;
    m_nLaJin = 1;
    m_fTiaoZheng = 1.0f;
    m_fAs = 35.0f;
    m_bZhengQi = 0;
    const int zj[3] = {12, 32, 14}, lj[3] = {8, 10, 8}, ls[3] = {70, 300, 150};
    for (int k = 0; k < 3; ++k) {
        m_nZongJinD[k] = zj[k];
        m_nLaJinD[k] = lj[k];
        m_nLaJinS[k] = ls[k];
    }
    for (int k = 0; k < kChenQiDiagramNum; ++k) {
        m_fBiLi[k] = 100.0f;
        // Diagrams 2 to 4 (轴力, 剪力, 弯矩) default to 1, the rest to 100.
        m_fZhi[k] = (k >= 2 && k <= 4) ? 1.0f : 100.0f;
    }
    m_fDongLi[0] = m_fDongLi[1] = 1.0f;
}

int CChenQiData::CheckData() { return 1; }

// The kind picks the ranges. Kind 3 takes the side-arch resistance, kind 0 adds the support type
// and the foot resistance, and kind 0, having no floor, has no bottom pressure checked.
kv::check::DataCheck CChenQiData::RangeCheck() const {
    namespace g = kv::shelter::range;
    const CChenQiCanShu& s = m_CanShu;
    const int kind = s.nType;
    kv::check::DataCheck check = SizeCheck();
    check.In(g::kTopResistance, s.kTop).In(kind == 3 ? g::kSideArchResistance : g::kWallResistance, s.kSide);
    if (kind == 0) check.In(g::kSupport, s.nZhiZuo);
    check.In(kind == 0 ? g::kFootResistance : g::kInvertResistance, s.kBottom).In(g::kModulus, s.E);
    check.In(g::kTopPressure, s.q[0][0]).In(g::kSidePressure, s.q[2][0]);
    if (kind != kChenQiZhiQiangWuDiBan) check.In(g::kBottomPressure, s.q[1][0]);
    check.In(g::kBackfill, s.huiTian)
        .In(g::kUnitWeight, s.gamma)
        .In(g::kPlaster, s.moHui)
        .In(g::kWaterHead, s.shuiTou)
        .In(g::kWaterReduction, s.shuiZheJian);
    // Top, side, bottom in that order; only the blast combinations 1 and 2 are checked here, and
    // kind 0 skips the bottom.
    for (int position : {0, 2, 1}) {
        if (position == 1 && kind == kChenQiZhiQiangWuDiBan) continue;
        for (int c = 1; c <= 2; ++c) check.In(g::kBlastLoad[position][c], s.q[position][c]);
    }
    for (int c = 0; c < 2; ++c) check.In(g::kDynamicFactor[c], m_fDongLi[c]);
    // Every factor of every combination is checked, including those of loads that are switched
    // off.
    for (int c = 0; c < kChenQiZuHeNum; ++c)
        for (int k = 0; k < kChenQiLoadNum; ++k) check.In(g::kCombinationFactor[c], ZuHe(c, k).fXiShu);
    // The thinnest part the kind has: as lies within every part, below its mid-depth.
    double thinnest = s.tc;
    std::string part = kv::check::FieldLabel(kind == 3 ? g::kArchThickness : g::kCrownThickness);
    if (kind <= 2 && s.tw < thinnest) thinnest = s.tw, part = kv::check::FieldLabel(g::kWallThickness);
    if (kind >= 1 && s.tb < thinnest)
        thinnest = s.tb, part = kv::check::FieldLabel(kind == 1 ? g::kFloorThickness : g::kInvertThickness);
    // The crown of kinds 0 to 2 is designed node by node as thick as its arcs
    // leave it: an outer radius below the inner face's radius plus tc thins it
    // towards its feet. Named to 0.1 mm, rounded down.
    if (kind <= 2 && check.ok() && m_nFenDuan >= 1 && m_nFenDuan <= kChenQiMaxFenDuan) {
        for (int i = 0; i <= m_nFenDuan; ++i) {
            float t = 0;
            // A node whose thickness cannot be had, or is not positive, is skipped.
            if (!GetHouDu(i, 0, &t) || !(t > 0)) continue;
            const double tenths = std::floor(double(t) * 10) / 10;
            if (tenths >= thinnest) continue;
            thinnest = tenths;
            part = "顶拱最薄处厚 " + kv::check::PlainNumber(tenths) + " (" + kv::check::FieldLabel(g::kCrownRadius) +
                   " " + kv::check::PlainNumber(s.R) + " mm)";
        }
    }
    check.In(g::kCover, m_fAs);
    // `part` names the member behind `thinnest` in the message if the cover does not fit.
    kv::lining::range::CoverFits(check, m_fAs, part, thinnest);
    check.In(g::kConGrade, m_nHunNingTu);
    // A grade between the cell's grades has no strengths: the design would go on without them.
    if (Con_Prop concrete{}; check.ok() && !get_rc_property(m_nHunNingTu, &concrete))
        check.Fail("混凝土强度等级无效 : " + std::to_string(m_nHunNingTu));
    check.In(g::kAdjustment, m_fTiaoZheng)
        .In(g::kSegments, m_nFenDuan)
        .In(g::kIterations, m_nMaxDieDai)
        .In(g::kCheckLevel, m_nKangLiYanZheng);
    const int* diameters[2] = {m_nZongJinD, m_nLaJinD};
    for (int b = 0; b < 2; ++b)
        for (int k = 0; k < 3; ++k) check.In(g::kBarDiameter[b][k], diameters[b][k]);
    for (int k = 0; k < 3; ++k) check.In(g::kTieSpacing[k], m_nLaJinS[k]);
    // Each range in order: the least, the best, the largest.
    const struct {
        const kv::check::FieldRange* range;
        const int* values;
    } ordered[] = {{g::kBarDiameter[0], m_nZongJinD}, {g::kBarDiameter[1], m_nLaJinD}, {g::kTieSpacing, m_nLaJinS}};
    for (const auto& o : ordered) {
        // Two checks per row, [2] ≥ [0] and [1] ≥ [2]; the default longitudinal bars 12, 32 and 14
        // pass as 12 ≤ 14 ≤ 32.
        check.AtLeast(o.range[2].label, o.values[2], o.values[0]);
        check.AtLeast(o.range[1].label, o.values[1], o.values[2]);
    }
    check.In(g::kImportance, m_fGamma0);
    // Each diagram is drawn at its own scale, named by its title.
    for (int a = 0; a < kChenQiDiagramNum; ++a) {
        // The label string has to outlive `scale`, which only points into it; both live within the
        // iteration.
        const std::string label = m_strJtTitle[a] + "的简图比例";
        kv::check::FieldRange scale = g::kDiagramScale;
        scale.label = label.c_str();
        check.In(scale, m_fBiLi[a]);
    }
    return check;
}

// Example: a = 9 gives "_jt_10.dxf". JiSuan's sketch passes 10, which gives "_jt_11.dxf", one past
// the ten diagrams.
std::string CChenQiData::GetJtFileName(int a) const {
    char name[48];
    std::snprintf(name, sizeof name, "_jt_%02d.dxf", a + 1);
    return m_strStem + name;
}

// The argument is not read. A trailing "_CHENQI" is removed from the stem: "A_CHENQI" and "A" both
// give "A.RTF".
std::string CChenQiData::GetJssFileName(int) const {
    static const std::string kSuffix = "_CHENQI";
    std::string item = m_strStem;
    if (item.size() >= kSuffix.size() && item.compare(item.size() - kSuffix.size(), kSuffix.size(), kSuffix) == 0)
        item.resize(item.size() - kSuffix.size());
    return item + ".RTF";
}

// The file is accepted only when ReadBody returns 1; the bool argument of the callback is ignored.
int CChenQiData::LoadData(const char* path) {
    return LoadMarkedData(path, kChenQiMarker, nullptr,
                          [this](std::FILE* fp, bool) { return ReadBody(fp) == 1; });
}

int CChenQiData::SaveData(const char* path) {
    // A value the reader refuses would leave a file that does not open again.
    if (!Plausible(Values(*this))) {
        kv::MessageBox(std::string(kChenQiUnsavable) + path, kv::MB_OK | kv::MB_ICONERROR);
        return 0;
    }
    return SaveMarkedData(path, kChenQiMarker, [this](std::FILE* fp) { WriteBody(fp); });
}

// Line order: sizes, supports and moduli, loads, one line per load with its three combinations,
// switches, design settings, one line per diagram, then the dynamic factors.
int CChenQiData::ReadBody(std::FILE* fp) {
    namespace g = kv::shelter::range;
    Body b{};
    // A count the line does not give is named as missing, not checked as 0 again.
    b.fenDuan = kChenQiMinFenDuan;
    CChenQiCanShu& c = b.cs;
    DataLines lines(fp, kLineBytes);
    // Every line is read, so that one message names each line's fault. A value
    // "%f" would write past its line is no value of a lining (see Plausible).
    bool ok = lines.ReadExact({&g::kKind, &g::kClearWidth, &g::kWallHeight, &g::kCrownRise, &g::kInvertRise,
                               &g::kSideRise, &g::kCrownThickness, &g::kFloorThickness, &g::kWallThickness,
                               &g::kCrownRadius},
                              "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f", &c.nType, &c.L, &c.H, &c.f, &c.fi, &c.fs, &c.tc,
                              &c.tb, &c.tw, &c.R);
    ok &= lines.Finite({{&g::kClearWidth, c.L}, {&g::kWallHeight, c.H}, {&g::kCrownRise, c.f},
                        {&g::kInvertRise, c.fi}, {&g::kSideRise, c.fs}, {&g::kCrownThickness, c.tc},
                        {&g::kFloorThickness, c.tb}, {&g::kWallThickness, c.tw}, {&g::kCrownRadius, c.R}},
                       kWritable);
    // The geometry knows four kinds only.
    if (c.nType < 0 || c.nType > kChenQiQuQiang) ok = lines.Refuse(g::kKind, c.nType);
    ok &= lines.ReadExact({&g::kSupport, &g::kTopResistance, &g::kFootResistance, &g::kWallResistance, &g::kModulus},
                          "%d,%f,%f,%f,%f", &c.nZhiZuo, &c.kTop, &c.kBottom, &c.kSide, &c.E);
    ok &= lines.Finite({{&g::kTopResistance, c.kTop}, {&g::kFootResistance, c.kBottom},
                        {&g::kWallResistance, c.kSide}, {&g::kModulus, c.E}},
                       kWritable);
    const auto& q = g::kBlastLoad;
    // q is indexed [position][combination], with position 0 top, 1 bottom and 2 side; each
    // combination's three loads are read as top, bottom, side.
    ok &= lines.ReadExact({&g::kTopPressure, &g::kBottomPressure, &g::kSidePressure, &q[0][1], &q[1][1], &q[2][1],
                           &q[0][2], &q[1][2], &q[2][2], &kReserved[0], &kReserved[1], &kReserved[2],
                           &g::kUnitWeight, &g::kPlaster, &g::kBackfill, &g::kWaterHead, &g::kWaterReduction},
                          "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f", &c.q[0][0], &c.q[1][0], &c.q[2][0],
                          &c.q[0][1], &c.q[1][1], &c.q[2][1], &c.q[0][2], &c.q[1][2], &c.q[2][2], &c.reserved[0],
                          &c.reserved[1], &c.reserved[2], &c.gamma, &c.moHui, &c.huiTian, &c.shuiTou,
                          &c.shuiZheJian);
    ok &= lines.Finite({{&g::kTopPressure, c.q[0][0]}, {&g::kBottomPressure, c.q[1][0]},
                        {&g::kSidePressure, c.q[2][0]}, {&q[0][1], c.q[0][1]}, {&q[1][1], c.q[1][1]},
                        {&q[2][1], c.q[2][1]}, {&q[0][2], c.q[0][2]}, {&q[1][2], c.q[1][2]}, {&q[2][2], c.q[2][2]},
                        {&kReserved[0], c.reserved[0]}, {&kReserved[1], c.reserved[1]},
                        {&kReserved[2], c.reserved[2]}, {&g::kUnitWeight, c.gamma}, {&g::kPlaster, c.moHui},
                        {&g::kBackfill, c.huiTian}, {&g::kWaterHead, c.shuiTou},
                        {&g::kWaterReduction, c.shuiZheJian}},
                       kWritable);
    const auto* factor = g::kCombinationFactor;
    // One line per load k, holding the flag and factor of combinations 0, 1 and 2; the flags carry
    // no range.
    for (int k = 0; k < kChenQiLoadNum; ++k) {
        CChenQiZuHeItem* z = b.zuhe;
        CChenQiZuHeItem& z0 = z[k];
        CChenQiZuHeItem& z1 = z[kChenQiLoadNum + k];
        CChenQiZuHeItem& z2 = z[2 * kChenQiLoadNum + k];
        ok &= lines.ReadExact({nullptr, &factor[0], nullptr, &factor[1], nullptr, &factor[2]}, "%d,%f,%d,%f,%d,%f",
                              &z0.nFlag, &z0.fXiShu, &z1.nFlag, &z1.fXiShu, &z2.nFlag, &z2.fXiShu);
        ok &= lines.Finite({{&factor[0], z0.fXiShu}, {&factor[1], z1.fXiShu}, {&factor[2], z2.fXiShu}}, kWritable);
    }
    // The combination switches and the load-display flag have no ranges.
    ok &= lines.ReadExact({}, "%d,%d,%d,%d", &b.bZuHe[0], &b.bZuHe[1], &b.bZuHe[2], &b.bShow);
    // duiChen, zongJin, laJin, zhengQi and flag1 are read without a range.
    ok &= lines.ReadExact({&g::kImportance, &g::kSegments, &g::kIterations, &g::kCheckLevel, nullptr, &g::kConGrade,
                           nullptr, nullptr, &g::kAdjustment, &g::kCover, nullptr, &g::kBarDiameter[0][0],
                           &g::kBarDiameter[0][1], &g::kBarDiameter[0][2], &g::kBarDiameter[1][0],
                           &g::kBarDiameter[1][1], &g::kBarDiameter[1][2], &g::kTieSpacing[0], &g::kTieSpacing[1],
                           &g::kTieSpacing[2]},
                          "%f,%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d", &b.gamma0, &b.fenDuan,
                          &b.maxDieDai, &b.check, &b.duiChen, &b.hnt, &b.zongJin, &b.laJin, &b.tiaoZheng, &b.as,
                          &b.zhengQi, &b.zjD[0], &b.zjD[1], &b.zjD[2], &b.ljD[0], &b.ljD[1], &b.ljD[2], &b.ljS[0],
                          &b.ljS[1], &b.ljS[2], &b.flag1);
    ok &= lines.Finite({{&g::kImportance, b.gamma0}, {&g::kAdjustment, b.tiaoZheng}, {&g::kCover, b.as}}, kWritable);
    // The geometry divides by the segment count.
    if (b.fenDuan < kChenQiMinFenDuan || b.fenDuan > kChenQiMaxFenDuan) ok = lines.Refuse(g::kSegments, b.fenDuan);
    // Ten lines follow, one per diagram: its scale and its value.
    for (int k = 0; k < kChenQiDiagramNum; ++k) {
        ok &= lines.ReadExact({&g::kDiagramScale, &kDiagramValue}, "%f,%f", &b.biLi[k], &b.zhi[k]);
        ok &= lines.Finite({{&g::kDiagramScale, b.biLi[k]}, {&kDiagramValue, b.zhi[k]}}, kWritable);
    }
    ok &= lines.ReadExact({&g::kDynamicFactor[0], &g::kDynamicFactor[1]}, "%f,%f", &b.dongLi[0], &b.dongLi[1]);
    ok &= lines.Finite({{&g::kDynamicFactor[0], b.dongLi[0]}, {&g::kDynamicFactor[1], b.dongLi[1]}}, kWritable);
    // Up to this point only `b` has been written.
    if (!ok) return 0;

    m_CanShu = b.cs;
    for (int k = 0; k < kChenQiZuHeNum * kChenQiLoadNum; ++k) m_ZuHe[k] = b.zuhe[k];
    for (int k = 0; k < kChenQiZuHeNum; ++k) m_bZuHe[k] = b.bZuHe[k];
    m_bShowHeZai = b.bShow;
    m_fGamma0 = b.gamma0;
    m_nFenDuan = b.fenDuan;
    m_nMaxDieDai = b.maxDieDai;
    m_nKangLiYanZheng = b.check;
    m_bDuiChen = b.duiChen;
    m_nHunNingTu = b.hnt;
    m_nZongJin = b.zongJin;
    m_nLaJin = b.laJin;
    m_fTiaoZheng = b.tiaoZheng;
    m_fAs = b.as;
    m_bZhengQi = b.zhengQi;
    for (int k = 0; k < 3; ++k) {
        m_nZongJinD[k] = b.zjD[k];
        m_nLaJinD[k] = b.ljD[k];
        m_nLaJinS[k] = b.ljS[k];
    }
    // The other entries of m_nFlag keep the values set by the constructor.
    m_nFlag[1] = b.flag1;
    for (int k = 0; k < kChenQiDiagramNum; ++k) {
        m_fBiLi[k] = b.biLi[k];
        m_fZhi[k] = b.zhi[k];
    }
    m_fDongLi[0] = b.dongLi[0];
    m_fDongLi[1] = b.dongLi[1];
    return 1;
}

// Writes the lines in the same order, and with the same formats, that ReadBody reads; it returns 1
// whatever the writes did.
int CChenQiData::WriteBody(std::FILE* fp) {
    const CChenQiCanShu& c = m_CanShu;
    fprintf_kept(fp, "%d,%f,%f,%f,%f,%f,%f,%f,%f,%f\n", c.nType, c.L, c.H, c.f, c.fi, c.fs, c.tc, c.tb,
                 c.tw, c.R);
    fprintf_kept(fp, "%d,%f,%f,%f,%f\n", c.nZhiZuo, c.kTop, c.kBottom, c.kSide, c.E);
    fprintf_kept(fp, "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f\n", c.q[0][0], c.q[1][0],
                 c.q[2][0], c.q[0][1], c.q[1][1], c.q[2][1], c.q[0][2], c.q[1][2], c.q[2][2],
                 c.reserved[0], c.reserved[1], c.reserved[2], c.gamma, c.moHui, c.huiTian, c.shuiTou,
                 c.shuiZheJian);
    for (int k = 0; k < kChenQiLoadNum; ++k)
        fprintf_kept(fp, "%d,%f,%d,%f,%d,%f\n", ZuHe(0, k).nFlag, ZuHe(0, k).fXiShu, ZuHe(1, k).nFlag,
                     ZuHe(1, k).fXiShu, ZuHe(2, k).nFlag, ZuHe(2, k).fXiShu);
    fprintf_kept(fp, "%d,%d,%d,%d\n", m_bZuHe[0], m_bZuHe[1], m_bZuHe[2], m_bShowHeZai);
    fprintf_kept(fp, "%f,%d,%d,%d,%d,%d,%d,%d,%f,%f,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d\n", m_fGamma0,
                 m_nFenDuan, m_nMaxDieDai, m_nKangLiYanZheng, m_bDuiChen, m_nHunNingTu, m_nZongJin,
                 m_nLaJin, m_fTiaoZheng, m_fAs, m_bZhengQi, m_nZongJinD[0], m_nZongJinD[1],
                 m_nZongJinD[2], m_nLaJinD[0], m_nLaJinD[1], m_nLaJinD[2], m_nLaJinS[0], m_nLaJinS[1],
                 m_nLaJinS[2], m_nFlag[1]);
    for (int k = 0; k < kChenQiDiagramNum; ++k) fprintf_kept(fp, "%f,%f\n", m_fBiLi[k], m_fZhi[k]);
    fprintf_kept(fp, "%f,%f\n", m_fDongLi[0], m_fDongLi[1]);
    return 1;
}

// Mode 1 exports the sizes, mode 0 imports loads, and any other mode returns 0.
int CChenQiData::DoExOutIni(const char* path, int mode, const CChenQiData* kept) {
    using kv::platform::GetPrivateProfileString;
    using kv::platform::WritePrivateProfileString;
    CChenQiCanShu& c = m_CanShu;
    if (mode == 1) {
        float r = 0, cx = 0, cy = 0;
        // A radius of -1 marks a crown that has no arc.
        if (!GetPartArc(0, 0, &r, &cx, &cy)) r = -1.0f;
        const struct {
            const char* key;
            const char* format;
            float value;
        } keys[] = {{"L", "%.0f", c.L},   {"H", "%.0f", c.H},   {"f", "%.0f", c.f}, {"r", "%.0f", r},
                    {"Hg", "%.0f", c.tc}, {"Hs", "%.0f", c.tw}, {"E", "%.1f", c.E}};
        // The load tool would start on sizes that are not there: a file that
        // could not be written is no exchange.
        for (const auto& k : keys)
            if (!WritePrivateProfileString("CQCC", k.key, Format(k.format, k.value).c_str(), path)) return 0;
        return 1;
    }
    if (mode != 0) return 0;
    // The file is opened only to see that it exists; the profile calls read it by path.
    std::FILE* fp = open_file_no_comment(path, "rt");
    if (!fp) return 0;
    close_file(fp);
    // A value is taken as the review grid would take it typed; anything else
    // is named and the value kept: the one `kept` holds (the item the review
    // is for), else this object's own.
    const CChenQiCanShu& keptCanShu = kept ? kept->m_CanShu : c;
    const float* keptDongLi = kept ? kept->m_fDongLi : m_fDongLi;
    namespace g = kv::shelter::range;
    auto read = [&](const char* section, const char* key, const kv::check::FieldRange& range, float* value,
                    float keep) {
        // A line's value never holds a line end: this default is a missing key.
        const std::string text = GetPrivateProfileString(section, key, "\n", path).substr(0, 259);
        if (text == "\n") return;
        // An empty refusal means the text was taken; otherwise the value returns to `keep` and a
        // warning names the key.
        const std::string refusal = kv::check::ReadField(range, text, *value);
        if (refusal.empty()) return;
        *value = keep;
        tell_error(kv::err::kWarning, std::string("注意：\n    荷载交换文件 [") + section + "] " + key + "=" + text +
                                          " 不能导入，保留原值：" + refusal);
    };
    // [CQCWHZ] (常武) first, then [CQHWHZ] (核爆); q1 top, q2 side, q3 bottom.
    const struct {
        const char* section;
        int kind;
    } sections[] = {{"CQCWHZ", 2}, {"CQHWHZ", 1}};
    for (const auto& s : sections) {
        const int k = s.kind;
        read(s.section, "q1", g::kBlastLoad[0][k], &c.q[0][k], keptCanShu.q[0][k]);
        // q2 (side) fills position 2 and q3 (bottom) fills position 1.
        read(s.section, "q2", g::kBlastLoad[2][k], &c.q[2][k], keptCanShu.q[2][k]);
        read(s.section, "q3", g::kBlastLoad[1][k], &c.q[1][k], keptCanShu.q[1][k]);
        read(s.section, "k", g::kDynamicFactor[k - 1], &m_fDongLi[k - 1], keptDongLi[k - 1]);
    }
    // Returns 1 even when every key is missing or refused.
    return 1;
}
