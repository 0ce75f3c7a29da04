#pragma once
// Section type 14, 曲墙: a closed lining of an invert arch, curved side walls
// bulging outwards and a top arch, all three circular.
#include <cstdio>

#include "lining/sections/jm_closed_half.h"
#include "lining/sections/arch_chain.h"

// The section's geometry in section co-ordinates (m, origin at the lowest
// point of the invert, y up), worked out for the right half.
struct QuQiangGeometry {
    float xf = 0, yf = 0;    // invert foot F
    float xc2 = 0, yc2 = 0;  // side-arch centre C2
    float X = 0;             // x of the top-arch foot T
    float p = 0, q = 0;      // T − F
    float beta1 = 0;         // F below the horizontal through C2, degrees
    float beta2 = 0;         // T above it, degrees
    float R3 = 0;            // top-arch radius
    float yc3 = 0;           // top-arch centre (0, yc3)
    float rise = 0;          // top-arch rise
    float H = 0;             // total height
};

class CJmQuQiang : public CJmClosedHalf {
public:
    CJmQuQiang();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiGongHouDu, &m_fCeGongHouDu, &m_fGongDingHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    int DrawJsJt(CBase_SGT* drawing) override;
    int DrawOutline(CBase_SGT* drawing) override;
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // Top-arch feet ±(x_f + p) wide, from 0 to the total height.
    int GetExtent(CFRect& extent) override;

    // The real roots of a·x² + b·x + c: 0 (outputs untouched) when there are none.
    static int QuadRoots(float a, float b, float c, float* x1, float* x2);
    // The geometry of the record; it also stores β1 and β2. -1 (and nothing
    // stored) when the record gives no section: a height below 0, a side-arch
    // radius that does not exceed both heights, an invert angle outside
    // [0°, 180°), top-arch feet on or across the axis, a top half angle that
    // gives no arch, or any value that is no finite number; else 0.
    int GetGeometry(QuQiangGeometry& g);
    // The top-arch radius R3 (0 for a record without a geometry).
    float GetTopR();
    // The 201 message of a record without a geometry; 0 when it has one, else -1.
    int CheckData() const override;
    // The axis of the whole section, as arcs or as polyline arcs of a width.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width);

    // The part chain with n elements per part, its end rows and report data
    // (for a record with a geometry).
    kv::lining::DriverSetup Setup(int n) override;
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;

    float m_fDiGongR = 9.0f;  // invert radius R1, m
    float m_fDiGongBanJiao = 15.0f;  // invert half central angle, degrees
    float m_fDiGongHouDu = 0.6f;  // invert thickness, m
    float m_fDiGongK = 500.0f;  // invert rock coefficient, MN/m3
    float m_fCeGongR = 9.0f;  // side-arch radius R2, m
    float m_fCeGongH1 = 0.5f;  // side-arch centre above the invert foot, m
    float m_fCeGongH2 = 0.5f;  // top-arch foot above the side-arch centre, m
    float m_fCeGongHouDu = 0.6f;  // side-arch thickness, also the top arch at its foot, m
    float m_fCeGongK = 500.0f;  // side-arch rock coefficient, MN/m3
    float m_fDingGongBanJiao = 60.0f;  // top-arch half central angle, degrees
    float m_fGongDingHouDu = 0.6f;  // crown thickness, m
    float m_fDingGongK = 500.0f;  // top-arch rock coefficient, MN/m3
    float m_fBeta1 = 0.0f;  // angle of the invert foot below the side-arch centre, degrees; worked out with the geometry
    float m_fBeta2 = 0.0f;  // angle of the top-arch foot above the side-arch centre, degrees; worked out with the geometry

private:
    // Why a record gives no section.
    enum class GeometryFault { kNone, kRecord, kTopFeet, kNotFinite };
    // The geometry without storing anything; `g` holds what was found up to a fault.
    GeometryFault FindGeometry(QuQiangGeometry& g) const;
    // Each part's axis on one side.
    void PartAxes(const QuQiangGeometry& g, int side, kv::lining::ArcAxis axes[3]) const;
};
