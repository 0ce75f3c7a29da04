#include "lining/sections/arch_chain.h"

#include <algorithm>
#include <cmath>

#include "drawing/base_sgt.h"
#include "lining/engine/jiemian.h"

namespace kv::lining {

namespace {
constexpr float kDegree = 3.1415927f / 180;
}  // namespace

DriverSetup ArchChainSetup(CJieMianBase& s, int n, const ArchChain& c) {
    DriverSetup setup;
    setup.parts = {
        {[&s, n, c](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return s.CalDiGong(n, c.R1, c.t1, c.t1, c.a1, c.k1, nf, mf, H, P, lg);
         },
         static_cast<double>(c.R1 * c.a1 / n), "底拱", c.k1},
        {[&s, n, c](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return s.CalCeGong(n, c.R2, c.t2, c.t2, c.a2, c.y2, c.k2, nf, mf, H, P, 1, c.end2, lg);
         },
         static_cast<double>(c.R2 * c.a2 / n), "侧拱", c.k2},
        {[&s, n, c](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return s.CalDingGong(n, c.R3, c.tSpring, c.tCrown, c.a3, c.y3, 0, c.k3, nf, mf, H, P, 1, lg);
         },
         static_cast<double>(c.R3 * c.a3 / n), "顶拱", c.k3},
    };
    setup.joints = {c.joints[0], c.joints[1]};
    // Both ends are symmetry cuts: the invert's lowest point and the crown.
    SetSymmetryCuts(setup);
    return setup;
}

void DrawArchChainNeiLi(CJieMianBase& s, CBase_SGT* d, int q, int n, const double* results, int side,
                        const ArcAxis axes[3]) {
    const float scale0 = s.m_fBiLi;
    int component = 0, sign = 0;
    float scale = 0;
    s.GetDiagramInfo(q, &component, &scale, &sign);
    for (int p = 0; p < 3; ++p) {
        const ArcAxis& a = axes[p];
        const double* values = results + p * (n + 1) * 6 + component;
        // From the axis out to the ordinates and back: the left side is labelled
        // at both ends of each part, the right side at the last node only.
        d->MoveTo((a.cx + a.R * std::cos(a.from * kDegree)) * scale0,
                  (a.cy + a.R * std::sin(a.from * kDegree)) * scale0);
        s.DrawArcValue(d, q, n, values, a.cx, a.cy, a.R, a.to, a.from, scale, a.k, side, sign, side ? 1 : 4);
        if (side)
            d->LineTo((a.cx + a.R * std::cos(a.to * kDegree)) * scale0,
                      (a.cy + a.R * std::sin(a.to * kDegree)) * scale0);
    }
}

void DrawArchChainBianXing(CJieMianBase& s, CBase_SGT* d, int n, const double* results, int side,
                           const ArcAxis axes[3]) {
    float scale = 0;
    s.GetDiagramInfo(4, nullptr, &scale, nullptr);
    for (int p = 0; p < 3; ++p) {
        const ArcAxis& a = axes[p];
        s.DrawArcBianXing(d, results + p * (n + 1) * 6, n, a.cx, a.cy, a.R, a.to, a.from, scale, side, 0);
    }
}

void DrawArchChainDiZhen(CJieMianBase& s, CBase_SGT* d, int e, int n, int side, const ArcAxis axes[3],
                         const float ends[3][2], float width) {
    const float s0 = s.m_fBiLi;
    // The thickest member's effect as long as the width times the diagram
    // factor; a section without seismic effect draws at scale 1.
    float thickest = 0;
    for (int p = 0; p < 3; ++p) thickest = std::max({thickest, ends[p][0], ends[p][1]});
    const float scale = s.DiZhenScale(e, thickest, width);
    for (int part = 0; part < 3; ++part) {
        const ArcAxis& a = axes[part];
        const float from = a.from * kDegree, to = a.to * kDegree;
        // Labelled as the result diagrams are: first nodes on the left side only.
        s.DrawDiZhenArc(d, e, n, a.cx, a.cy, a.R, a.to, a.from, ends[part][0], ends[part][1], scale,
                        a.cx + a.R * std::cos(from), a.cy + a.R * std::sin(from), 1, side);
        d->LineTo((a.cx + a.R * std::cos(to)) * s0, (a.cy + a.R * std::sin(to)) * s0);
    }
}

}  // namespace kv::lining

namespace kv::lining {

void DrawArrowsOntoArc(const CJieMianBase& section, CBase_SGT* d, float cx, float cy, float R, float length,
                       float from, float to) {
    const float s = section.m_fBiLi;
    d->Draw_Arc(cx * s, cy * s, (R + length) * s, from, to);
    for (int j = 0; j <= 10; ++j) {
        const float a = (from + static_cast<float>(j) * (to - from) / 10) * kDegree;
        d->DrawLineArrow((cx + (R + length) * std::cos(a)) * s, (cy + (R + length) * std::sin(a)) * s,
                         (cx + R * std::cos(a)) * s, (cy + R * std::sin(a)) * s);
    }
}

}  // namespace kv::lining
