#pragma once
// Section type 7, 三心圆拱形(地铁): an invert arc, bottom fillets, straight walls, top fillets and a crown arc (a metro section).
#include <cstdio>

#include "lining/sections/jm_closed_half.h"

// The section's key points on the centre line (m, origin at the invert's
// lowest point, y up), the left half unless named otherwise.
struct DiTieGeometry {
    float xc1 = 0, yc1 = 0;  // invert centre
    float xf1 = 0, yf1 = 0;  // left bottom-fillet centre
    float xc3 = 0, yc3 = 0;  // crown-arch centre
    float xf2 = 0, yf2 = 0;  // left top-fillet centre
    float xe1 = 0, y1 = 0;   // the invert's right end
    float B = 0, yb = 0;     // the wall's foot (right wall at x = B)
    float B2 = 0, yt = 0;    // the wall's top
    float xe3 = 0, yc = 0;   // the crown arch's right end
    float xH = 0, H = 0;     // the crown
    float r2 = 0;            // top-fillet radius
    float r1 = 0;            // bottom-fillet radius
};

class CJmSanXinGongDiTie : public CJmClosedHalf {
public:
    CJmSanXinGongDiTie();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&DiGongT, &CeQiangT, &DingGongT}; }
    int WriteCanShu(std::FILE* fp) override;
    int DrawJsJt(CBase_SGT* drawing) override;
    int DrawOutline(CBase_SGT* drawing) override;
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // (-B, 0) to (B, H).
    int GetExtent(CFRect& extent) override;

    // The geometry of the record; stores the bottom-fillet radius.
    DiTieGeometry GetGeometry();
    float GetCeDingYuanJiaoR() { return GetGeometry().r2; }
    // A bottom or top fillet whose radius would not be positive: its 201 message and -1; else 0.
    int CheckData() const override;
    // The centre line, plain or as polylines of a width.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width);
    // One face (1 outer, 0 inner) of one half (1 left, 0 right).
    int DrawSideFaces(CBase_SGT* drawing, const DiTieGeometry& g, int side, int face);
    // The calculation sketch's dimensions.
    int DrawJsJtDims(CBase_SGT* drawing, const DiTieGeometry& g);

    kv::lining::DriverSetup Setup(int n) override;
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;

    float DiGongR = 12.4f;  // invert centre-line radius R1, m
    float DiGongHalfAngle = 9.0f;  // invert half central angle, degrees
    float DiGongK = 500.0f;  // rock coefficient of the invert and the bottom fillets, MN/m3
    float DiBuHalfWidth = 2.2f;  // half-width at the wall axes, m
    float DiGongT = 0.3f;  // invert thickness, m
    float CeQiangH = 1.65f;  // height of the straight wall, m
    float CeQiangT = 0.3f;  // wall thickness, m
    float CeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float DingGongR = 2.6f;  // crown centre-line radius R3, m
    float DingGongHalfAngle = 45.0f;  // crown half central angle, degrees
    float DingGongK = 500.0f;  // rock coefficient of the top fillets and the crown, MN/m3
    float DingGongT = 0.3f;  // crown thickness, m
    float CeDiYuanJiaoR = 0.3f;  // bottom-fillet radius, worked out from the record; not stored
};
