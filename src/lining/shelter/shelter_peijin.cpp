// The envelope of the shelter lining's node results over nodes and load
// combinations, the minimum steel and the bars of every part.
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "codes/gangjin.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

constexpr float kTie = 0.001f;       // areas this close count as equal
constexpr float kMaxRatio = 2.5f;    // per cent
constexpr float kMergeAngle = 0.05235988f;  // 3°

// Quantities of the archive.
constexpr int kQ = 1, kM = 2, kAsIn = 7, kAsOut = 8, kAv = 9;
// Output groups of a part.
constexpr int kInner = 0, kOuter = 1, kTies = 2, kDistribution = 3;

struct Envelope {
    float area = 0;
    int node = 0;
    int zuHe = 0;
};

float At(const std::vector<float>& values, int node) {
    return node >= 0 && node < static_cast<int>(values.size()) ? values[static_cast<std::size_t>(node)] : 0.0f;
}

// Area quantity q over nodes and switched-on combinations; ties of area go to the
// larger |tie-break quantity| (M for the longitudinal bars, Q for the ties).
Envelope Envelop(const CChenQiResultPart& part, const int* on, int q, int tieBreak) {
    float value[kChenQiZuHeNum] = {};
    int node[kChenQiZuHeNum] = {};
    for (int c = 0; c < kChenQiZuHeNum; ++c) {
        const std::vector<float>& areas = part.Values(q, c);
        if (!on[c] || areas.empty()) continue;
        const std::vector<float>& other = part.Values(tieBreak, c);
        const int count = static_cast<int>(areas.size());
        value[c] = GetMaxFloat(count, areas.data(), &node[c], 0);
        for (int i = 0; i < count; ++i)
            if (std::fabs(areas[static_cast<std::size_t>(i)] - value[c]) < kTie &&
                std::fabs(At(other, i)) > std::fabs(At(other, node[c])))
                node[c] = i;
    }
    Envelope e;
    e.area = GetMaxFloat(kChenQiZuHeNum, value, &e.zuHe, 0);
    for (int c = 0; c < kChenQiZuHeNum; ++c) {
        const std::vector<float>& mine = part.Values(tieBreak, c);
        const std::vector<float>& best = part.Values(tieBreak, e.zuHe);
        const bool valid = node[c] < static_cast<int>(mine.size()) && node[e.zuHe] < static_cast<int>(best.size());
        if (valid && std::fabs(value[c] - e.area) < kTie &&
            std::fabs(At(mine, node[c])) > std::fabs(At(best, node[e.zuHe])))
            e.zuHe = c;
    }
    e.node = node[e.zuHe];
    return e;
}

// Flag 1 while the area stays within the largest ratio of the section.
int WithinRatio(float area, float thickness) {
    const float t = thickness == 0 ? 0.0001f : thickness;
    return area / (t * 10) > kMaxRatio ? 0 : 1;
}

void Store(CChenQiResultPart& part, int group, const Envelope& e, float ratioThickness) {
    part.m_nFlag[group] = WithinRatio(e.area, ratioThickness);
    part.m_nCtrlNode[group] = e.node;
    part.m_nCtrlZuHe[group] = e.zuHe;
}

// The part's name without its node numbering.
std::string ShortName(const CChenQiResultPart& part) { return part.m_szName.substr(0, part.m_szName.find('(')); }

// The bars of a group for the area to supply. When no bars of the grade and
// diameters can give it, the group holds no bars and is flagged as not satisfied.
void ChooseBars(CChenQiResultPart& part, int group, int grade, const int* diameters, float area) {
    static const char* const kGroupName[3] = {"内侧纵筋", "外侧纵筋", "拉筋"};
    std::string text;
    if (SelectGangJin(grade, diameters[0], diameters[1], diameters[2], area, 1, text) == 1 && !text.empty()) {
        part.m_szGangJin[group] = text;
        return;
    }
    part.m_szGangJin[group].clear();
    part.m_nFlag[group] = 0;
    tell_error1(kv::err::kWarning, "注意：\n    %s%s无法选配钢筋，请调整钢筋等级或直径范围！", ShortName(part).c_str(),
                kGroupName[group]);
}

// Crown and side arches that meet at a tangent take one set of bars: the one of
// the larger area.
void MergeCrownAndSide(CChenQiResult& result) {
    if (result.m_Parts.size() < 2) return;
    CChenQiResultPart& crown = result.m_Parts[0];
    CChenQiResultPart& side = result.m_Parts[1];
    for (int group : {kInner, kOuter}) {
        // A face without bars had a demand no bars meet: the member shares it.
        if (crown.m_szGangJin[group].empty() || side.m_szGangJin[group].empty()) {
            crown.m_szGangJin[group].clear();
            side.m_szGangJin[group].clear();
            crown.m_nFlag[group] = side.m_nFlag[group] = 0;
            continue;
        }
        CGangJin a, b;
        a.FromString(crown.m_szGangJin[group]);
        b.FromString(side.m_szGangJin[group]);
        if (a.Area() > b.Area())
            side.m_szGangJin[group] = crown.m_szGangJin[group];
        else
            crown.m_szGangJin[group] = side.m_szGangJin[group];
    }
}

bool CrownMeetsSideTangent(const CChenQiData& data) {
    float xt, yt, xb, yb;
    if (data.GetPartGeometry(0, &xt, &yt, &xb, &yb) != 1) return false;
    float r0, cx0, cy0, r1, cx1, cy1;
    if (data.GetPartArc(0, 0, &r0, &cx0, &cy0) != 1 || data.GetPartArc(0, 1, &r1, &cx1, &cy1) != 1) return false;
    const float a0 = JH_GetAngle(cx0, cy0, xt, yt);
    const float a1 = JH_GetAngle(cx1, cy1, xt, yt);
    // Kept one-sided as it always was: a crown steeper than the side arch at the
    // springing (a0 below a1) counts as one member with it too.
    return a0 - a1 < kMergeAngle;
}

// Magnitudes compared in a type that holds that of the most negative int.
long long Magnitude(int v) { return std::llabs(static_cast<long long>(v)); }
float Magnitude(float v) { return std::fabs(v); }

// The largest (or with `smallest` the smallest) value or magnitude; the first wins on ties.
template <class T>
T ExtremeOf(int count, const T* values, int* index, int magnitude, bool smallest = false) {
    if (count < 1 || !values) {
        if (index) *index = -1;
        return 0;
    }
    T best = values[0];
    int at = 0;
    for (int i = 0; i < count; ++i) {
        const bool larger = magnitude ? Magnitude(values[i]) > Magnitude(best) : values[i] > best;
        const bool lesser = magnitude ? Magnitude(values[i]) < Magnitude(best) : values[i] < best;
        if (smallest ? lesser : larger) {
            best = values[i];
            at = i;
        }
    }
    if (index) *index = at;
    return best;
}

}  // namespace

float GetMaxFloat(int count, const float* values, int* index, int magnitude) {
    return ExtremeOf(count, values, index, magnitude);
}

float GetMinFloat(int count, const float* values, int* index, int magnitude) {
    return ExtremeOf(count, values, index, magnitude, true);
}

int GetMaxInt(int count, const int* values, int* index, int magnitude) {
    return ExtremeOf(count, values, index, magnitude);
}

int GetMinPeiJinLv(int concrete, int barGrade, int kind, float* ratio, const int* flag) {
    // Per cent by member row and concrete band (below C40, C40-C55, C60 and up).
    static const float kTable[4][3] = {{0.6f, 0.6f, 0.7f}, {0.4f, 0.4f, 0.4f}, {0.2f, 0.2f, 0.2f},
                                       {0.25f, 0.3f, 0.35f}};
    const int row = kind == 0 ? (flag ? 1 : 0) : kind == 1 ? 2 : 3;
    const int band = concrete < 40 ? 0 : concrete < 60 ? 1 : 2;
    float value = kTable[row][band];
    if (kind == 0 && barGrade >= 3) value -= 0.1f;
    if (ratio) *ratio = value;
    return 1;
}

int CChenQiJiSuan::CalPeiJin() {
    CChenQiData* data = Data();
    CChenQiResult* result = Result();
    if (!data || !result) return 1;
    const bool merge = data->m_CanShu.nType == kChenQiQuQiang && CrownMeetsSideTangent(*data);
    const int n = data->m_nFenDuan;
    const float adjust = data->m_fTiaoZheng;

    for (std::size_t p = 0; p < result->m_Parts.size() && p < kChenQiPartNum; ++p) {
        CChenQiResultPart& part = result->m_Parts[p];
        float t = 0;
        data->GetHouDu(0, static_cast<int>(p), &t);
        float design = t, ratio = t;
        if (p == 0) {
            float tn = 0;
            data->GetHouDu(n, 0, &tn);
            design = std::fmax(t, tn);
            ratio = std::fmin(t, tn);
        }
        float minRatio = 0;
        GetMinPeiJinLv(data->m_nHunNingTu, data->m_nZongJin, 2, &minRatio, nullptr);
        const float minArea = minRatio * design * 10;

        const Envelope outer = Envelop(part, data->m_bZuHe, kAsOut, kM);
        part.m_fAsOut = outer.area;
        Store(part, kOuter, outer, ratio);
        ChooseBars(part, kOuter, data->m_nZongJin, data->m_nZongJinD, std::fmax(outer.area * adjust, minArea));

        if (data->m_bDuiChen) {
            part.m_fAsIn = part.m_fAsOut;
            part.m_szGangJin[kInner] = part.m_szGangJin[kOuter];
            part.m_nFlag[kInner] = part.m_nFlag[kOuter];
            part.m_nCtrlNode[kInner] = part.m_nCtrlNode[kOuter];
            part.m_nCtrlZuHe[kInner] = part.m_nCtrlZuHe[kOuter];
        } else {
            const Envelope inner = Envelop(part, data->m_bZuHe, kAsIn, kM);
            part.m_fAsIn = inner.area;
            Store(part, kInner, inner, ratio);
            ChooseBars(part, kInner, data->m_nZongJin, data->m_nZongJinD, std::fmax(inner.area * adjust, minArea));
        }

        // The tie spacing range of the data is not consulted.
        const Envelope ties = Envelop(part, data->m_bZuHe, kAv, kQ);
        part.m_fAv = ties.area;
        Store(part, kTies, ties, ratio);
        ChooseBars(part, kTies, data->m_nLaJin, data->m_nLaJinD, std::fmax(ties.area * adjust, 0.0f));

        part.m_szGangJin[kDistribution] = CGangJin(1, data->m_nZongJin, 1, 16, 200).ToString(0);
    }
    if (merge) MergeCrownAndSide(*result);
    return 1;
}
