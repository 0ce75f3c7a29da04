#pragma once
// Section type 6, 直墙三心圆拱形: an invert, lower side arcs, straight walls, upper side arcs and a crown arch (a three-centred top).
#include <cstdio>

#include "lining/sections/jm_closed_half.h"

class CJmZhiQiangSanXinGong : public CJmClosedHalf {
public:
    // The key points of the left half (x < 0, y up from the invert's lowest
    // point), lengths in m and angles in degrees from the vertical through each
    // arc's centre.
    struct Geometry {
        float w1 = 0, b1 = 0;      // the invert's end at (-b1, w1)
        float phi2 = 0, R2 = 0;    // lower side arc, tangent to the invert, through the wall foot
        float c2x = 0, c2y = 0;    // its centre
        float w3 = 0, H3 = 0, b3 = 0;  // crown rise, side-arc rise H' and half chord of the crown arch
        float phi4 = 0, R4 = 0;    // upper side arc, through the wall top, tangent to the crown arch
        float c4x = 0, c4y = 0;    // its centre
        float c3y = 0;             // centre of the crown arch (0, c3y)
        float springY = 0;         // the crown arch's springing at (-b3, springY)
        float crownY = 0;          // the crown at (0, crownY)
    };

    CJmZhiQiangSanXinGong();
    ~CJmZhiQiangSanXinGong() override = default;
    CJmZhiQiangSanXinGong(const CJmZhiQiangSanXinGong&) = default;
    CJmZhiQiangSanXinGong& operator=(const CJmZhiQiangSanXinGong&) = default;

    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiGongHouDu, &m_fCeQiangHouDu, &m_fCeDingGongJiaoHouDu, &m_fDingGongHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // The driver's five parts with n elements each.
    kv::lining::DriverSetup Setup(int n) override;
    // The tables of the five parts of a run's node states; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // The calculation sketch: loads, outline and the dimensions of the record.
    int DrawJsJt(CBase_SGT* drawing) override;
    // Centre line, faces and the largest areas of the five parts; 0.
    int DrawOutline(CBase_SGT* drawing) override;
    // The top grouting on the crown arch (and on the upper side arcs within its
    // range), the other grouting on the invert, the lower side arcs and the walls.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The section's axes: polylines of the given width (mode 1) or of none.
    int DrawCentreLine(CBase_SGT* drawing, int widthMode, float width);
    // One face (1 outer, 0 inner) of one side (1 left, 0 right): the arcs and the
    // wall's face line between the points where the side arcs meet it.
    int DrawFaces(CBase_SGT* drawing, int side, int face);
    // The sketch's radii, angles, thicknesses and sizes.
    int DrawDimensions(CBase_SGT* drawing);
    // The rectangle (-B, 0) to (B, f1 + H + f3).
    int GetExtent(CFRect& extent) override;

    // The side arcs from the record; stores R2, φ2 and φ4 in it.
    Geometry CalGeometry();
    // The first input that makes the section impossible: its message (201) and -1; else 0.
    int CheckData() const override;
    // That input's message without saying it, or null: nothing is drawn from
    // a record the run refuses (its side arcs may have no radius).
    const char* ShapeFault() const;

    float m_fDiGongBanJing = 3.0f;  // invert radius R1, m
    float m_fDiGongBanJiao = 10.0f;  // invert half central angle, degrees
    float m_fDiGongK = 500.0f;  // rock coefficient on the invert and the lower side arcs, MN/m3
    float m_fDiBuBanKuan = 3.0f;  // bottom half-width B, axis to the wall axis, m
    float m_fDiBuShiGao = 0.8f;  // bottom rise: wall foot above the lowest point, m
    float m_fReserved1 = 500.0f;  // kept with the record only
    float m_fCeDiGongBanJing = 5.0f;  // lower side-arc radius (worked out from the record)
    float m_fCeDiGongJiao = 30.0f;  // lower side-arc angle (worked out), degrees
    float m_fDiGongHouDu = 0.6f;  // invert thickness, also the lower side arcs, m
    float m_fReserved2 = 0.6f;  // kept with the record only
    float m_fReserved3 = 0.6f;  // kept with the record only
    float m_fCeQiangGaoDu = 6.0f;  // wall height, m
    float m_fCeQiangHouDu = 0.6f;  // wall thickness, m
    float m_fCeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float m_fDingBuShiGao = 1.5f;  // top rise: crown above the wall top, m
    float m_fCeDingGongJiao = 30.0f;  // upper side-arc angle (worked out), degrees
    float m_fReserved4 = 500.0f;  // kept with the record only
    float m_fDingGongBanJing = 3.0f;  // crown radius R3, m
    float m_fDingGongBanJiao = 30.0f;  // crown half central angle, degrees
    float m_fDingGongK = 500.0f;  // rock coefficient on the crown and the upper side arcs, MN/m3
    float m_fCeDingGongJiaoHouDu = 0.6f;  // upper side arc thickness at the wall top, m
    float m_fDingGongHouDu = 0.6f;  // crown thickness, m
    float m_fReserved5 = 0.6f;  // kept with the record only
};
