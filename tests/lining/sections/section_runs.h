#pragma once
// What the section tests share: a lining with no loads or only a uniform top
// rock pressure, the factor that load carries, and node states by part.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <string>

#include "drawing/base_sgt.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/work_folder.h"

namespace kv::test {

// No loads at all: rock pressures, water, grouting and self weight (the switch
// and the unit weight the loads take) are 0; a test sets the ones it needs.
inline void NoLoads(CTunnelLiningData& lining) {
    CHeZaiCanShu& z = lining.m_HeZaiCanShu;
    z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 0;
    z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 0;
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = 0;
    z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
    z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
    z.m_bZiZhong = 0;
    z.m_fRongZhong = 0;
}

// No load but a uniform top rock pressure q.
inline void OnlyTopRock(CTunnelLiningData& lining, float q) {
    CHeZaiCanShu& z = lining.m_HeZaiCanShu;
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = q;
    z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 0;
    z.m_fCeShang = z.m_fCeXia = 0;
    z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
    z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 0;
    z.m_fRongZhong = 0;
}

// The factor by which `section` multiplies the top rock pressure in its state.
inline double TopRockFactor(CTunnelLiningData& lining, CJieMianBase& section) {
    float gamma0 = 0, psi = 0, gamma = 0, psiC = 0;
    section.GetZuHeFactor(&gamma0, &psi, section.m_nState);
    section.GetLoadFactor(&gamma, &psiC, lining.m_HeZaiZuHe, section.m_nState, 1);
    return gamma0 * psi * gamma * psiC;
}

// Component c of node j of part p in a run with n elements per part.
inline double At(const kv::lining::DriverResult& run, int n, int part, int node, int component) {
    return run.nodes[(part * (n + 1) + node) * 6 + component];
}

// The rock resistance at a node as the diagrams give it (kPa; none where the
// lining leaves the rock).
inline double Resistance(const kv::lining::DriverResult& run, int n, int part, int node, float k) {
    return std::max(0.0, At(run, n, part, node, 4) * k * 1000);
}

// A value of a run: part, node in tenths of the part, component.
struct NodeProbe {
    int part, tenth, component;
};

// Every probe settles as the elements are halved from 10 to 20 to 40 a part:
// the second change is at most `ratio` of the first.
inline void ExpectConverges(const std::function<kv::lining::DriverResult(int)>& solve,
                            std::initializer_list<NodeProbe> probes, double ratio) {
    const kv::lining::DriverResult r10 = solve(10), r20 = solve(20), r40 = solve(40);
    ASSERT_EQ(r10.consistent * r20.consistent * r40.consistent, 1);
    for (const NodeProbe& p : probes) {
        const double a = At(r10, 10, p.part, p.tenth, p.component);
        const double b = At(r20, 20, p.part, p.tenth * 2, p.component);
        const double c = At(r40, 40, p.part, p.tenth * 4, p.component);
        EXPECT_LT(std::fabs(c - b), std::fabs(b - a) * ratio) << p.part << " " << p.tenth << " " << p.component;
    }
}

// Where `text` first stands in `report` (npos when it does not).
inline std::size_t At(const std::string& report, const std::string& text) { return report.find(text); }

// The owner's memory drawings of a run, made as its calculation makes them.
inline void NewDrawings(CTunnelLiningData& lining) {
    for (auto& drawing : lining.m_pDxf) drawing = CTunnelLiningData::NewDxf();
}

inline std::size_t EntityCount(const CTunnelLiningData& lining) {
    std::size_t count = 0;
    for (const auto& drawing : lining.m_pDxf) count += drawing ? drawing->Entities().size() : 0;
    return count;
}

// Loads symmetric about both axes: top and bottom 100, sides 40, no water, no
// self weight (the switch the quarter test reads and the unit weight the loads
// take), equal grouting pressures over the whole crown.
inline void DoublySymmetric(CHeZaiCanShu& z) {
    z.m_fDingCe = z.m_fDingZhong = z.m_fDingYou = z.m_fDiCe = z.m_fDiZhong = z.m_fDiYou = 100;
    z.m_fCeShang = z.m_fCeXia = z.m_fYouShang = z.m_fYouXia = 40;
    z.m_fNeiShuiTou = z.m_fWaiShuiTou = 0;
    z.m_bZiZhong = 0;
    z.m_fRongZhong = 0;
    z.m_fDingGuanJiang = z.m_fQiTaGuanJiang = 10;
    z.m_fFanWeiJiao = 90;
}

// The report of a stand-alone run of section `type` after `change`, with the
// run's status; the clock time is the one line that changes from run to run.
inline std::string Report(int type, const std::function<void(CTunnelLiningData&)>& change, int* status = nullptr) {
    WorkFolder folder;
    CTunnelLiningData lining;
    lining.SetFileName("SD");
    lining.m_bXiangXi = 0;
    lining.m_nJieMianType = type;
    change(lining);
    int result = 0;
    std::string report = Written([&](std::FILE* fp) { result = lining.JiSuan(fp); });
    if (status) *status = result;
    const std::string stamp = "计算时间：";
    const std::size_t at = report.find(stamp);
    if (at != std::string::npos)
        report = report.substr(0, at + stamp.size()) + "<time>" + report.substr(report.find('\n', at));
    return report;
}

// How often `what` stands in `text`.
inline int Count(const std::string& text, const std::string& what) {
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

}  // namespace kv::test
