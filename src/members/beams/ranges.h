#pragma once
// The ranges of every number the beam family takes: the continuous beam, the
// grid beam, the rigid frame, the beam and column sections and the bar
// selection. One entry per input, labelled as its dialog shows it; the
// dialogs, the data checks and the reading of data files all take them from
// here. A bound is what a member can have: a length no longer than the longest
// member of its module, a size above 0 and no larger than any such member, a
// factor within what the design method allows.
#include "base/datacheck.h"

#include <string>

namespace kv::beams {

using kv::check::FieldRange;
using kv::check::kLoadReach;

// One of many alike fields (a span's length, a load's value), its entry named
// by its place: "第3跨" and "跨长(m)" refuse as "第3跨跨长 200 m ...".
class PlacedRange {
public:
    PlacedRange(const std::string& place, const FieldRange& range)
        : m_label(place + range.label), m_range(range) {
        m_range.label = m_label.c_str();
    }
    // The place after the label: "水平方向主梁各跨长" and "的第3跨" refuse as
    // "水平方向主梁各跨长的第3跨 200 m ...".
    PlacedRange(const FieldRange& range, const std::string& place)
        : m_label(kv::check::FieldLabel(range) + place + (*range.unit ? std::string("(") + range.unit + ")" : "")),
          m_range(range) {
        m_range.label = m_label.c_str();
    }
    PlacedRange(const PlacedRange&) = delete;
    PlacedRange& operator=(const PlacedRange&) = delete;
    operator const FieldRange&() const { return m_range; }

private:
    std::string m_label;
    FieldRange m_range;
};

// The continuous beam's run takes a beam of at most 160 m: no member of the
// family is longer, so a span, a load's position and a section's span are not.
inline constexpr double kLongestBeam = 160;    // m
inline constexpr double kTallestColumn = 100;  // m, effective length
// No beam or column section is wider or deeper than 5 m; a flange of a T or I
// section reaches at most 10 m across.
inline constexpr double kLargestSection = 5000;  // mm
inline constexpr double kWidestFlange = 10000;   // mm
// Bars lie inside the section, under 1 m of concrete at most.
inline constexpr double kDeepestCover = 999;     // mm
inline constexpr double kWidestSpacing = 1000;   // mm, stirrups
// The moment factors of the design: the support moment may come down to 70 %
// or rise by 20 %, the midspan moment by 50 %.
inline constexpr double kLeastMomentFactor = 0.7;
inline constexpr double kSupportFactorMost = 1.2;
inline constexpr double kMidFactorMost = 1.5;
// The data files keep six decimals: the least length and factor they take are
// ones the files hold (a span of 1e-7 m would come back as 0).
inline constexpr double kShortestLength = 0.01;  // m
inline constexpr double kLeastFactor = 0.01;

// The concrete grades the grade lists offer, C15 to C80; a grade between them
// that no list holds is refused by the fit rules (fits.h).
inline constexpr FieldRange kConGrade{"砼强度等级", "", 15, 80, false, true};

// ---- 连续梁 ----------------------------------------------------------------------
inline constexpr FieldRange kLxlSpanCount{"总跨数", "", 1, 30, false, true};
inline constexpr FieldRange kLxlLength{"跨长(m)", "m", kShortestLength, kLongestBeam};
inline constexpr FieldRange kLxlTotalLength{"梁全长(m)", "m", 0, kLongestBeam, true};
inline constexpr FieldRange kLxlWidth{"梁宽(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kLxlHeight{"梁高(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kLxlLoadCount{"当前跨荷载数", "", 0, 20, false, true};
// The first load value is named by the load's type.
inline constexpr FieldRange kLxlP{"P(kN)", "kN", -kLoadReach, kLoadReach};
inline constexpr FieldRange kLxlM{"M(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kLxlQ{"q(kN/m)", "kN/m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kLxlQ1{"q1(kN/m)", "kN/m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kLxlQ2{"q2(kN/m)", "kN/m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kLxlA{"a(m)", "m", 0, kLongestBeam};
inline constexpr FieldRange kLxlC{"c(m)", "m", 0.00001, kLongestBeam};
inline constexpr FieldRange kLxlLoadType{"荷载类型", "", 1, 6, false, true};
inline constexpr FieldRange kLxlLeftSupport{"左端支承", "", 0, 2, false, true};
inline constexpr FieldRange kLxlRightSupport{"右端支承", "", 0, 2, false, true};
inline constexpr FieldRange kLxlCover{"配筋计算as(mm)", "mm", 0, kDeepestCover, true, true};
inline constexpr FieldRange kLxlSpacing{"箍筋间距(mm)", "mm", 0, kWidestSpacing, true, true};
inline constexpr FieldRange kLxlSeismic{"抗震等级", "", 0, 4, false, true};
inline constexpr FieldRange kLxlSupportFactor{"支座弯矩调整系数", "", kLeastMomentFactor, kSupportFactorMost};
inline constexpr FieldRange kLxlMidFactor{"跨中弯矩调整系数", "", kLeastMomentFactor, kMidFactorMost};
// Carried, not used: a strength factor above 0 that no code takes past 1.5.
inline constexpr FieldRange kLxlConFactor{"砼强度修正系数", "", kLeastFactor, 1.5};
inline constexpr FieldRange kLxlRedistribution{"支座弯矩调幅幅度(%)", "%", 0, 100};
// A row of the load tool's answer.
inline constexpr FieldRange kLxlToolLoad{"q(kN/m)", "kN/m", -kLoadReach, kLoadReach};

// ---- 井字梁 ----------------------------------------------------------------------
// A main beam runs the whole grid: its spans together are one beam.
inline constexpr FieldRange kJzlXSpan{"水平方向主梁各跨长(m)", "m", 0, kLongestBeam, true};
inline constexpr FieldRange kJzlYSpan{"垂直方向主梁各跨长(m)", "m", 0, kLongestBeam, true};
// A grid is no single beam: 30 spans of 30 m each way (180 m) is the largest the
// engineers lay out, and far before 1000 m the grid's node limit refuses it.
inline constexpr double kLongestGrid = 1000;  // m
inline constexpr FieldRange kJzlXTotal{"水平方向主梁全长(m)", "m", 0, kLongestGrid, true};
inline constexpr FieldRange kJzlYTotal{"垂直方向主梁全长(m)", "m", 0, kLongestGrid, true};
// The grid's beams are at most 3 m wide or deep, as its dialog has always said.
inline constexpr double kJzlLargestBeam = 3000;  // mm
inline constexpr FieldRange kJzlXWidth{"水平方向主梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlXHeight{"水平方向主梁高(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlYWidth{"垂直方向主梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlYHeight{"垂直方向主梁高(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlXSecWidth{"水平方向次梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlXSecHeight{"水平方向次梁高(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlYSecWidth{"垂直方向次梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlYSecHeight{"垂直方向次梁高(mm)", "mm", 0, kJzlLargestBeam, true, true};
inline constexpr FieldRange kJzlEdgeWidth[4] = {
    {"下边梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"右边梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"上边梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"左边梁宽(mm)", "mm", 0, kJzlLargestBeam, true, true},
};
inline constexpr FieldRange kJzlEdgeHeight[4] = {
    {"下边梁高(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"右边梁高(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"上边梁高(mm)", "mm", 0, kJzlLargestBeam, true, true},
    {"左边梁高(mm)", "mm", 0, kJzlLargestBeam, true, true},
};
// The size of a beam the grid does not have (an edge without its edge beam, a
// direction without secondary beams): never used, so 0 is taken too.
constexpr FieldRange AbsentBeam(FieldRange range) {
    range.min = 0;
    range.minOpen = false;
    return range;
}
inline constexpr FieldRange kJzlAbsentEdgeWidth[4] = {AbsentBeam(kJzlEdgeWidth[0]), AbsentBeam(kJzlEdgeWidth[1]),
                                                       AbsentBeam(kJzlEdgeWidth[2]), AbsentBeam(kJzlEdgeWidth[3])};
inline constexpr FieldRange kJzlAbsentEdgeHeight[4] = {AbsentBeam(kJzlEdgeHeight[0]), AbsentBeam(kJzlEdgeHeight[1]),
                                                        AbsentBeam(kJzlEdgeHeight[2]), AbsentBeam(kJzlEdgeHeight[3])};
inline constexpr FieldRange kJzlEdgeSupport{"柱对梁支承", "", 0, 2, false, true};
inline constexpr FieldRange kJzlAbsentXSecWidth = AbsentBeam(kJzlXSecWidth);
inline constexpr FieldRange kJzlAbsentXSecHeight = AbsentBeam(kJzlXSecHeight);
inline constexpr FieldRange kJzlAbsentYSecWidth = AbsentBeam(kJzlYSecWidth);
inline constexpr FieldRange kJzlAbsentYSecHeight = AbsentBeam(kJzlYSecHeight);
inline constexpr FieldRange kJzlXSecondary{"水平方向一根主梁上次梁数", "", 0, 10, false, true};
inline constexpr FieldRange kJzlYSecondary{"垂直方向一根主梁上次梁数", "", 0, 10, false, true};
inline constexpr FieldRange kJzlCover{"配筋计算as(mm)", "mm", 0, kDeepestCover, true, true};
inline constexpr FieldRange kJzlSpacing{"箍筋间距(mm)", "mm", 0, kWidestSpacing, true, true};
inline constexpr FieldRange kJzlBarDiameter{"钢筋直径(mm)", "mm", 0, 50, true, true};
inline constexpr FieldRange kJzlLoad{"荷载设计值(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
inline constexpr FieldRange kJzlLoad2{"第二组荷载(kN/m2)", "kN/m2", -kLoadReach, kLoadReach};
// 0 leaves the beams' own weight out; no material is heavier than 100 kN/m³.
inline constexpr FieldRange kJzlUnitWeight{"梁容重(kN/m3)", "kN/m3", 0, 100};
// Load factors of the two groups, and their quasi-permanent parts (at most the whole load).
inline constexpr FieldRange kJzlGroup1Factor{"第一组荷载系数", "", 0, 10};
inline constexpr FieldRange kJzlGroup2Factor{"第二组荷载系数", "", 0, 10};
inline constexpr FieldRange kJzlLong1Factor{"第一组荷载准永久系数", "", 0, 1};
inline constexpr FieldRange kJzlLong2Factor{"第二组荷载准永久系数", "", 0, 1};
inline constexpr FieldRange kJzlLoadMode{"荷载分配模式", "", 0, 2, false, true};
inline constexpr FieldRange kJzlConFactor{"砼强度修正系数", "", kLeastFactor, 1.5};
inline constexpr FieldRange kJzlMainRedistribution{"主梁支座弯矩调幅幅度(%)", "%", 0, 100};
inline constexpr FieldRange kJzlSecRedistribution{"次梁支座弯矩调幅幅度(%)", "%", 0, 100};

// ---- 刚架 ------------------------------------------------------------------------
// The frame's design adjusts its moments as the continuous beam's does.
inline constexpr FieldRange kGjMidFactor{"跨中弯矩调整系数", "", kLeastMomentFactor, kMidFactorMost};
inline constexpr FieldRange kGjSupportFactor{"支座弯矩调整系数", "", kLeastMomentFactor, kSupportFactorMost};
inline constexpr FieldRange kGjCover{"配筋计算as(mm)", "mm", 1, kDeepestCover};
inline constexpr FieldRange kGjSpacing{"箍筋间距(mm)", "mm", 0, kWidestSpacing, true, true};
// Scales of the result drawings' texts and graphs.
inline constexpr FieldRange kGjTextScale{"计算结果中字符比例", "", kLeastFactor, 100};
inline constexpr FieldRange kGjGraphScale{"计算结果中图形比例", "", kLeastFactor, 100};
// The frame's model, drawn outside: a member's section (b × h, mm) is at most
// the largest any beam or column takes; no node of a basement's frame lies a
// kilometre from the model's origin.
inline constexpr double kGjFrameReach = 1000;  // m
inline constexpr FieldRange kGjMemberH{"截面高h(mm)", "mm", 0, kLargestSection, true};
inline constexpr FieldRange kGjMemberB{"截面宽b(mm)", "mm", 0, kLargestSection, true};
inline constexpr FieldRange kGjNodeX{"结点坐标x(m)", "m", -kGjFrameReach, kGjFrameReach};
inline constexpr FieldRange kGjNodeY{"结点坐标y(m)", "m", -kGjFrameReach, kGjFrameReach};

// ---- 梁截面配筋 -------------------------------------------------------------------
inline constexpr FieldRange kLiangM{"弯矩(kN.m)", "kN.m", 0, 1000000};
inline constexpr FieldRange kLiangT{"扭矩(kN.m)", "kN.m", 0, 100000};
inline constexpr FieldRange kLiangV{"剪力(kN)", "kN", 0, 1000000};
inline constexpr FieldRange kLiangCover{"配筋计算as(mm)", "mm", 0, kDeepestCover, true, true};
inline constexpr FieldRange kLiangSpan{"梁跨度(m)", "m", kShortestLength, kLongestBeam};
inline constexpr FieldRange kLiangZeta{"抗扭计算ζ", "", 0.6, 1.7};
inline constexpr FieldRange kLiangB{"b(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kLiangH{"h(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kLiangBf{"bf(mm)", "mm", 0, kWidestFlange, false, true};
inline constexpr FieldRange kLiangHf{"hf(mm)", "mm", 0, kLargestSection, false, true};
inline constexpr FieldRange kLiangBf1{"bf'(mm)", "mm", 0, kWidestFlange, false, true};
inline constexpr FieldRange kLiangHf1{"hf'(mm)", "mm", 0, kLargestSection, false, true};
// A factor on the concrete's shear strength: above 0, and no code raises it past 1.5.
inline constexpr FieldRange kLiangShearAdjust{"砼抗剪强度调整系数", "", kLeastFactor, 1.5};
inline constexpr FieldRange kLiangSpacing{"箍筋间距(mm)", "mm", 0, kWidestSpacing, true, true};
// The section kinds (矩形, T形, 工字形) a beam file may name.
inline constexpr FieldRange kLiangKind{"截面型式", "", 1, 3, false, true};
inline constexpr FieldRange kLiangMode{"配筋方式", "", 1, 2, false, true};
inline constexpr FieldRange kLiangReportLevel{"报表级别", "", 0, 2, false, true};

// ---- 柱截面配筋 -------------------------------------------------------------------
// The section kinds (矩形, 工字形, 圆形) and reinforcement modes a column file may name.
inline constexpr FieldRange kZhuKind{"截面型式", "", 1, 3, false, true};
inline constexpr FieldRange kZhuMode{"配筋方式", "", 1, 2, false, true};
inline constexpr FieldRange kZhuB{"b(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kZhuH{"h(mm)", "mm", 0, kLargestSection, true, true};
inline constexpr FieldRange kZhuBf{"bf(mm)", "mm", 0, kWidestFlange, false, true};
inline constexpr FieldRange kZhuBf1{"bf'(mm)", "mm", 0, kWidestFlange, false, true};
inline constexpr FieldRange kZhuHf{"hf(mm)", "mm", 0, kLargestSection, false, true};
inline constexpr FieldRange kZhuHf1{"hf'(mm)", "mm", 0, kLargestSection, false, true};
inline constexpr FieldRange kZhuD{"D(mm)", "mm", 0, kLargestSection, false, true};
inline constexpr FieldRange kZhuL0{"柱计算长度(m)", "m", kShortestLength, kTallestColumn};
inline constexpr FieldRange kZhuCover{"配筋计算as(mm)", "mm", 0, kDeepestCover, true, true};
inline constexpr FieldRange kZhuMx{"弯矩Mx(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuMy{"弯矩My(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuVx{"剪力Vx(kN)", "kN", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuVy{"剪力Vy(kN)", "kN", -kLoadReach, kLoadReach};
// Compression positive; a column in tension (N below 0) has its own design.
inline constexpr FieldRange kZhuN{"轴向压力N(kN)", "kN", -1000000, 1000000};
inline constexpr FieldRange kZhuMx1{"弯矩Mx1(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuMx2{"弯矩Mx2(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuMy1{"弯矩My1(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuMy2{"弯矩My2(kN.m)", "kN.m", -kLoadReach, kLoadReach};
inline constexpr FieldRange kZhuSpacing{"箍筋间距(mm)", "mm", 0, kWidestSpacing, true, true};
inline constexpr FieldRange kZhuSeismic{"抗震等级", "", 0, 4, false, true};
inline constexpr FieldRange kZhuReportLevel{"报表级别", "", 0, 2, false, true};

// ---- 选筋 ------------------------------------------------------------------------
inline constexpr FieldRange kXjArea{"面积(mm2)", "mm2", 0, 100000};
inline constexpr FieldRange kXjTolerance{"面积误差(%)", "%", 0, 100};
inline constexpr FieldRange kXjSpacing{"间距(mm)", "mm", 1, kWidestSpacing, false, true};
inline constexpr FieldRange kXjStirrupArea{"面积(mm)", "mm2", 0, 100000};
// A stirrup has at least one leg; no section holds a hundred.
inline constexpr FieldRange kXjLegs{"肢数n", "", 1, 100, false, true};
inline constexpr FieldRange kXjCount1{"根数n1", "", 0, 10000, false, true};
inline constexpr FieldRange kXjCount2{"根数n2", "", 0, 10000, false, true};

}  // namespace kv::beams
