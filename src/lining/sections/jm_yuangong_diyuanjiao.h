#pragma once
// Section type 4, 圆拱直墙形(底圆角): a flat floor with rounded corners, two straight walls and a circular crown arch.
#include <cstdio>

#include "lining/sections/jm_closed_half.h"

class CJmYuanGongZhiQiangDiYuanJiao : public CJmClosedHalf {
public:
    CJmYuanGongZhiQiangDiYuanJiao();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiBanHouDu, &m_fCeQiangHouDu, &m_fGongJiaoHouDu, &m_fGongDingHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // A crown angle that gives no arch or a corner without radius: its message
    // and -1; else 0.
    int CheckData() const override;
    // The driver's four parts (floor, corner, wall, crown) with n elements each.
    kv::lining::DriverSetup Setup(int n) override;
    // The floor, corner, wall and crown tables of a run's node states; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // The calculation sketch: loads, outline and the dimensions of the record.
    int DrawJsJt(CBase_SGT* drawing) override;
    // Faces and centre line with the largest areas of the parts; 0.
    int DrawOutline(CBase_SGT* drawing) override;
    // The crown grouting on the arch and the other grouting under the floor,
    // round the corners and beside the walls.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The section's axes: polylines of the given width (mode 1) or thin lines (0).
    int DrawCentreLine(CBase_SGT* drawing, int mode, float width);
    int IsQuarter() override { return 0; }
    // The rectangle (-(b + rc), 0) to (b + rc, Ht).
    int GetExtent(CFRect& extent) override;

    // Crown radius R = (b + rc) / sin α, m.
    float GetCrownR() const;
    // Centre of the crown arch (0, rc + H - R·cos α); a null output is skipped.
    void GetCrownCentre(float* x, float* y) const;
    // Floor axis to the crown axis, m.
    float GetHeightTotal() const;

    float m_fDiBanBanKuan = 3.0f;  // floor half-width b, centre line to the start of the corner, m
    float m_fDiBanHouDu = 0.6f;  // floor thickness, m
    float m_fDiBanK = 500.0f;  // floor rock coefficient, MN/m3
    float m_fYuanJiaoBanJing = 0.5f;  // corner radius, m
    float m_fYuanJiaoK = 500.0f;  // corner rock coefficient, MN/m3
    float m_fCeQiangGaoDu = 6.0f;  // wall height from the top of the corner to the springing, m
    float m_fCeQiangHouDu = 0.6f;  // wall thickness, m
    float m_fCeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float m_fDingGongBanJiao = 60.0f;  // crown half central angle, degrees
    float m_fGongJiaoHouDu = 0.6f;  // crown thickness at the springing, m
    float m_fGongDingHouDu = 0.6f;  // crown thickness at the crown, m
    float m_fDingGongK = 500.0f;  // crown rock coefficient, MN/m3

private:
    // The record's sizes with the crown's radius and centre height, m and degrees.
    struct Shape {
        float b, rc, H, R, yc, alpha, tf, tw, ts, tc;
    };
    Shape GetShape() const;
};
