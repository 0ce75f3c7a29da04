#pragma once
// Section type 9, 马蹄形: an invert arch, two side arches and a top arch (a horseshoe).
#include <cstdio>

#include "lining/sections/jm_closed_half.h"
#include "lining/sections/arch_chain.h"

// The section's geometry on the centre line (m, origin at the invert's lowest
// point, y up).
struct MaTiGeometry {
    float xc1 = 0, yc1 = 0;  // invert centre
    float xc2 = 0, yc2 = 0;  // left side-arch centre
    float xc3 = 0, yc3 = 0;  // top-arch centre
    float B = 0;   // half chord of the invert
    float h1 = 0;  // rise of the invert
    float C = 0;   // how far a side arch widens the section
    float h2 = 0;  // height of a side arch
    float D = 0;   // half width at the widest points
    float h3 = 0;  // rise of the top arch
    float R3 = 0;  // top-arch radius
    float F = 0;   // springing height of the top arch
    float H = 0;   // height of the section
};

class CJmMaTi : public CJmClosedHalf {
public:
    CJmMaTi();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiGongHouDu, &m_fCeGongHouDu, &m_fGongDingHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    int DrawJsJt(CBase_SGT* drawing) override;
    int DrawOutline(CBase_SGT* drawing) override;
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // (-D, 0) to (D, H).
    int GetExtent(CFRect& extent) override;

    MaTiGeometry GetGeometry() const;
    float GetCrownR() const { return GetGeometry().R3; }
    // The 201 message of a top half angle that gives the top arch no radius; 0 when it has one, else -1.
    int CheckData() const override;
    // The four arcs of the centre line, plain or as polyline arcs of a width.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width);

    kv::lining::DriverSetup Setup(int n) override;
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;

    float m_fDiGongR = 9.0f;  // invert radius R1, m
    float m_fDiGongBanJiao = 15.0f;  // invert half central angle, degrees
    float m_fDiGongHouDu = 0.6f;  // invert thickness, m
    float m_fDiGongK = 500.0f;  // invert rock coefficient, MN/m3
    float m_fCeGongR = 9.0f;  // side-arch radius R2, m
    float m_fCeGongJiao = 30.0f;  // side-arch central angle, degrees
    float m_fCeGongHouDu = 0.6f;  // side-arch thickness, also the top arch at its springing, m
    float m_fCeGongK = 500.0f;  // side-arch rock coefficient, MN/m3
    float m_fDingGongBanJiao = 60.0f;  // top-arch half central angle, degrees
    float m_fGongDingHouDu = 0.6f;  // crown thickness, m
    float m_fDingGongK = 500.0f;  // top-arch rock coefficient, MN/m3

private:
    // Each part's axis on one side (1 left, 0 right).
    void PartAxes(const MaTiGeometry& g, int side, kv::lining::ArcAxis axes[3]) const;
    // Where the invert face meets the side-arch face and the side-arch face the
    // top-arch face on the left (face sign -1 inner, 1 outer); false when either is missing.
    bool FaceMeetings(const MaTiGeometry& g, float sign, float* p1x, float* p1y, float* p2x, float* p2y) const;
};
