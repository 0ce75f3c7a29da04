#pragma once
// Section type 8, 马蹄形(平底): a flat floor, two side arches and a top arch (a flat-bottomed horseshoe).
#include <cstdio>

#include "lining/sections/jm_closed_half.h"

class CJmMaTiPingDi : public CJmClosedHalf {
public:
    CJmMaTiPingDi();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiBanHouDu, &m_fCeGongJiaoHouDu, &m_fDingGongJiaoHouDu, &m_fGongDingHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    int DrawJsJt(CBase_SGT* drawing) override;
    int DrawOutline(CBase_SGT* drawing) override;
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // (-D, 0) to (D, H).
    int GetExtent(CFRect& extent) override;

    // The left side arch's centre (1) or the top arch's (0); nothing without both outputs.
    void GetCentre(float* x, float* y, int sideArch) const;
    float GetHalfWidthD() const;  // D, half width at the widest points
    float GetFloorHalfWidth() const;  // B = D - C
    float GetSideHeight() const;  // h2
    float GetHeightTotal() const;  // H
    // The 201 message of a floor of no width; 0 when it has one, else -1.
    int CheckData() const override;
    // The floor's centre line and the three arcs, plain or as polylines of a width.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width);

    kv::lining::DriverSetup Setup(int n) override;
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;

    float m_fDiBanK = 500.0f;  // floor rock coefficient, MN/m3
    float m_fDiBanHouDu = 0.6f;  // floor thickness, m
    float m_fCeGongR = 6.0f;  // side-arch radius R2, m
    float m_fCeGongJiao = 30.0f;  // side-arch central angle, degrees
    float m_fCeGongK = 500.0f;  // side-arch rock coefficient, MN/m3
    float m_fDingGongR = 3.5f;  // top-arch radius R3, m
    float m_fDingGongBanJiao = 75.0f;  // top-arch half central angle, degrees
    float m_fDingGongK = 500.0f;  // top-arch rock coefficient, MN/m3
    float m_fCeGongJiaoHouDu = 0.6f;  // side-arch thickness at the floor, m
    float m_fDingGongJiaoHouDu = 0.6f;  // top-arch thickness at the springing, also the side arch's upper end, m
    float m_fGongDingHouDu = 0.6f;  // crown thickness, m

private:
    // Where the floor face (y = sign·tf/2... taken at -sign for the outer face)
    // meets the side-arch face, and the side-arch face the top-arch face, on the
    // left (sign -1 inner, 1 outer); false when either is missing.
    bool FaceMeetings(float sign, float* p1x, float* p1y, float* p2x, float* p2y) const;
};
