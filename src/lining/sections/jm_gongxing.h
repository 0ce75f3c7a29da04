#pragma once
// Section type 1, 拱形: one circular arch standing on two supports, its halves
// and supports alike or each with its own angle, foot thickness, coefficient
// and support. The foot of the half with the larger angle stands at y = 0.
#include "lining/sections/jm_supported.h"

class CJmGongXing : public CJmSupported {
public:
    CJmGongXing() = default;
    std::vector<kv::lining::RecordLine> OwnLines() override;
    // The right foot's thickness only where the supports are not alike.
    std::vector<float*> DesignedThicknesses() override {
        if (ZhiZuoSym) return {&GongFootT, &GongCrownT};
        return {&GongFootT, &GongCrownT, &RightGongFootT};
    }
    int OnlyTopGrout() override { return 1; }
    // From the left foot to the farther of the right foot, up to the crown.
    int GetExtent(CFRect& extent) override;
    // The rise of a half: the left (side 1) or right one.
    float GetHeight(int side) override;
    // The base's half width for a symmetric arch, else R·sin of the side's angle.
    float GetHalfWidth(int side) override;
    // The faces of both halves, the foot and crown thicknesses, the supports and
    // each half's largest areas.
    int DrawOutline(CBase_SGT* drawing) override;
    // The outline with the radius, the left angle and, for unlike halves, the
    // right angle and foot thickness.
    int DrawJsJt(CBase_SGT* drawing) override;
    // The crown grouting only.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    // Diagram q of one side: of the half (side 0 its mirror image), or of the
    // whole section when no half is computed.
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The whole section's forms: side 1 the left half, side 0 the right one from
    // the crown, no value negated.
    int DrawNeiLiWhole(CBase_SGT* drawing, int q, int n, const double* results, int side);
    int DrawBianXingWhole(CBase_SGT* drawing, int n, const double* results, int side);
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The arch's centre line as two arcs: polyline arcs of a width, or plain arcs.
    int DrawAxisArcs(CBase_SGT* drawing, int polyline, float width);
    // The diagrams' frame draws the centre line by this name.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width) { return DrawAxisArcs(drawing, polyline, width); }

    // The right half's angle, foot thickness and rock coefficient: the left ones when symmetric.
    float RightAngle() const { return ZhiZuoSym ? GongAngle : RightGongAngle; }
    float RightFootT() const { return ZhiZuoSym ? GongFootT : RightGongFootT; }
    float RightK() const { return ZhiZuoSym ? GongK : RightGongK; }
    // The larger half angle, degrees.
    float GetMaxAngle() const;
    // The arch centre (0, −R·cos αmax); either output may be null.
    void GetArcCentre(float* x, float* y) const;
    // The level the load functions measure a half's points from: how far its
    // foot stands above the lower one.
    float GetBaseHeight(int side) const;

    float GongR = 5.0f;             // centre-line radius R, m
    float GongAngle = 60.0f;        // left half's central angle from the crown, degrees
    float RightGongAngle = 60.0f;   // right half's, degrees
    float GongFootT = 0.9f;         // thickness at the left foot, m
    float RightGongFootT = 0.9f;    // at the right foot, m
    float GongCrownT = 0.6f;        // at the crown, m
    float GongK = 500.0f;           // rock coefficient of the left half, MN/m3
    float RightGongK = 500.0f;      // of the right half, MN/m3

protected:
    float FootThickness(int side) const override { return side == 1 ? GongFootT : RightFootT(); }
    std::vector<kv::lining::CanShuLine> CanShuLines(char (&names)[2][16]) const override;
    // Each foot's and the crown's thickness below twice the radius.
    bool CheckShape() const override;
    void AddParts(kv::lining::DriverSetup& setup, int n, bool whole) override;
    std::vector<kv::lining::SegmentPart> SegmentParts(bool whole) const override;
};
