#pragma once
// Section type 5, 圆拱直墙形(底拱): an invert arch, two straight walls and a circular crown arch.
#include <cstdio>

#include "lining/sections/jm_closed_half.h"

class CJmYuanGongZhiQiangDiGong : public CJmClosedHalf {
public:
    CJmYuanGongZhiQiangDiGong();
    ~CJmYuanGongZhiQiangDiGong() override = default;
    CJmYuanGongZhiQiangDiGong(const CJmYuanGongZhiQiangDiGong&) = default;
    CJmYuanGongZhiQiangDiGong& operator=(const CJmYuanGongZhiQiangDiGong&) = default;
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiGongHouDu, &m_fCeQiangHouDu, &m_fGongJiaoHouDu, &m_fGongDingHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // An invert or crown angle that gives no arc: its message and -1; else 0.
    int CheckData() const override;
    // The three parts, their joints and the symmetry cuts at both ends.
    kv::lining::DriverSetup Setup(int n) override;
    // The invert, wall and crown tables of a run's node states; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // The calculation sketch: loads, outline and the dimensions of the record.
    int DrawJsJt(CBase_SGT* drawing) override;
    // Faces and centre line with the largest areas of the parts; the invert's
    // faces start where they meet the wall faces.
    int DrawOutline(CBase_SGT* drawing) override;
    // The crown grouting on the arch, the other grouting under the invert and beside the walls.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The section's axes as polylines of the given width (mode 1) or of none (0).
    int DrawCentreLine(CBase_SGT* drawing, int mode, float width);
    int IsQuarter() override { return 0; }
    // The rectangle (-b, 0) to (b, Ht).
    int GetExtent(CFRect& extent) override;

    // Radius of the invert (arc 0) or of the crown (arc 1), m; 1e20 for a half
    // angle below 0.00001 rad.
    float GetArcR(int arc) const;
    // Centre of the invert (0, Ri) or of the crown (0, yc); a null output is skipped.
    void GetArcCentre(int arc, float* x, float* y) const;
    // Height of the wall feet above the invert's lowest point, m.
    float GetFootY() const;
    // Invert's lowest point to the crown axis, m.
    float GetHeightTotal() const;
    // Both half angles give arcs of finite radius; a data message names the one that does not.
    bool CheckArcs() const;
    // The same without a message: nothing is drawn from half angles that give none.
    bool ArcsMade() const;

    float m_fDiGongBanKuan = 3.0f;  // half-width b, centre line to the wall axis, m
    float m_fDiGongBanJiao = 10.0f;  // invert half central angle, degrees
    float m_fDiGongHouDu = 0.6f;  // invert thickness, m
    float m_fDiGongK = 500.0f;  // invert rock coefficient, MN/m3
    float m_fCeQiangGaoDu = 6.0f;  // wall height, m
    float m_fCeQiangHouDu = 0.6f;  // wall thickness, m
    float m_fCeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float m_fDingGongBanJiao = 60.0f;  // crown half central angle, degrees
    float m_fGongJiaoHouDu = 0.6f;  // crown thickness at the springing, m
    float m_fGongDingHouDu = 0.6f;  // crown thickness at the crown, m
    float m_fDingGongK = 500.0f;  // crown rock coefficient, MN/m3

private:
    // The record's sizes with the radii and centre heights, m and degrees.
    struct Shape {
        float b, beta, H, alpha, Ri, yw, Rc, yc, ti, tw, ts, tc;
    };
    Shape GetShape() const;
};
