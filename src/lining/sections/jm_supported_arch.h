#pragma once
// The record and the calculation that the two open arched sections share, 高壁拱
// (type 11) and 马蹄形(开口) (type 10): a side arch on each side standing on a
// support and a top arch between them, halves and supports alike or each with
// its own values. The chain runs left side arch, left top arch and, in the
// whole section, right top arch and right side arch.
#include "lining/sections/jm_supported.h"

class CJmSupportedArch : public CJmSupported {
public:
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&CeGongFootT, &DingGongFootT, &DingGongCrownT}; }
    int OnlyTopGrout() override { return 0; }

    // hs = Rs·sin αs, the joints' height above the feet.
    float GetSideArchHeight() const;
    // ws = Rs·(1 − cos αs), how far a side arch turns between its ends.
    float GetSideArchWidth() const;
    // ht = Rt·(1 − cos βt), the top arch's rise.
    float GetTopArchRise() const;
    // bt = Rt·sin βt, the top arch's half span.
    float GetTopArchHalfSpan() const;
    // H = hs + ht, the crown above the feet.
    float GetTotalHeight() const;
    // The centre of the left side arch (flag 1) or of the top arch (flag 0).
    virtual void GetArcCentre(float* x, float* y, int flag) const = 0;
    // The turn of the member axis at a side/top joint, radians.
    virtual float JointAngle() const = 0;
    // The rock coefficients of the right side arch and right top arch.
    float RightCeGongKUsed() const { return ZhiZuoSym ? CeGongK : RightCeGongK; }
    float RightDingGongKUsed() const { return ZhiZuoSym ? DingGongK : RightDingGongK; }

    // Faces of both side arches from foot to joint and of the top arch, cut where
    // they meet; the supports across the feet and each member's largest areas.
    int DrawOutline(CBase_SGT* drawing) override;
    // The crown grouting on the top arch and the other grouting on both side arches.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    // Diagram q of one side: of the half (side 0 its mirror image), or of the
    // whole section when no half is computed.
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The whole section's forms: the right side from its own parts, no value negated.
    int DrawNeiLiWhole(CBase_SGT* drawing, int q, int n, const double* results, int side);
    int DrawBianXingWhole(CBase_SGT* drawing, int n, const double* results, int side);
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The three centre lines: polyline arcs of a width, or plain arcs.
    int DrawAxisArcs(CBase_SGT* drawing, int polyline, float width);
    // The diagrams' frame draws the centre line by this name.
    int DrawCentreLine(CBase_SGT* drawing, int polyline, float width) { return DrawAxisArcs(drawing, polyline, width); }
    // A side arch's centre line: its centre and the angles (degrees, on its
    // circle) of its foot and of its joint with the top arch; side 1 left, 0 right.
    struct SideArc {
        float cx, cy, foot, joint;
    };
    SideArc GetSideArc(int side) const;
    float GetTopCentreY() const;

    float CeGongR = 5.0f;          // side-arch radius Rs, m
    float CeGongAngle = 60.0f;     // side-arch central angle αs, degrees
    float CeGongK = 500.0f;        // rock coefficient of the left side arch, MN/m3
    float RightCeGongK = 500.0f;   // of the right side arch
    float DingGongR = 3.0f;        // top-arch radius Rt, m
    float DingGongHalfAngle = 30.0f;  // top-arch half central angle βt, degrees
    float DingGongK = 500.0f;      // rock coefficient of the top arch's left half, MN/m3
    float RightDingGongK = 500.0f; // of its right half
    float CeGongFootT = 0.6f;      // thickness ts at the side-arch foot, m
    float DingGongFootT = 0.6f;    // tt at the joint of side and top arch, m
    float DingGongCrownT = 0.6f;   // tc at the crown, m

protected:
    CJmSupportedArch() = default;
    float FootThickness(int) const override { return CeGongFootT; }
    std::vector<kv::lining::CanShuLine> CanShuLines(char (&names)[2][16]) const override;
    void AddParts(kv::lining::DriverSetup& setup, int n, bool whole) override;
    // The integrator of a side arch: the left one (side 1) from its foot up, the
    // right one (side 0) from its joint down, with its rock coefficient.
    virtual int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                  double* P) = 0;
    // The start distance of the left top arch's springing from the left edge.
    virtual float TopArchStart() const = 0;
    // The thickness labels of the parameter report end in a colon.
    virtual bool ThicknessColons() const = 0;
    // The left side arch's foot and joint on its circle, degrees.
    virtual float FootAngle() const = 0;
    virtual float JointAngleOnArc() const = 0;
    // Where the outline looks for the meeting of the side-arch and top-arch
    // faces: the angle ranges (radians) on the left side arch's circle and on
    // the top arch's.
    virtual void SearchRanges(float side[2], float top[2]) const = 0;
    // Each thickness below twice the radius of the arches it belongs to.
    bool CheckShape() const override;
    // The outline's side labels stand this fraction of the side arch from its foot.
    virtual float LabelFraction() const = 0;
    // The other grouting: the face thickness it stands on, its arrow steps per
    // side arch and where its value stands (text heights right of the arc).
    virtual float GroutFaceThickness() const = 0;
    virtual int GroutSteps() const = 0;
    virtual float GroutTextShift() const = 0;
    // The seismic diagram writes the side arch's values below their points (else
    // above) and labels the top arch at its springing too.
    virtual bool SideDiZhenBelow() const = 0;

    // The sketch up to the foot's and the joint's thicknesses, the environment
    // left pushed: the loads and the outline, both radii (the side arch's
    // shortened with a break mark where `shorten`), both angles and the crown's
    // thickness.
    void DrawSketchMarks(CBase_SGT* drawing, int shorten);

private:
    void DrawSideValues(CBase_SGT* drawing, int q, int n, const double* results, int side, bool whole);
    void DrawSideBianXing(CBase_SGT* drawing, int n, const double* results, int side, bool whole);
};

// Section type 11, 高壁拱: a high-walled arch whose side arches rise vertically
// from the supports and curve inwards to the top arch.
class CJmGaoBiGong : public CJmSupportedArch {
public:
    CJmGaoBiGong() = default;
    // ±(ws + bt) wide, from the feet to the crown.
    int GetExtent(CFRect& extent) override;
    void GetArcCentre(float* x, float* y, int flag) const override;
    float JointAngle() const override;
    // The outline with the side-arch and top-arch radii, both angles and the
    // three thicknesses.
    int DrawJsJt(CBase_SGT* drawing) override;

protected:
    int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                          double* P) override;
    float TopArchStart() const override { return GetSideArchWidth(); }
    bool ThicknessColons() const override { return false; }
    float FootAngle() const override { return 180; }
    float JointAngleOnArc() const override { return 180 - CeGongAngle; }
    void SearchRanges(float side[2], float top[2]) const override;
    float LabelFraction() const override { return 1.0f / 3; }
    float GroutFaceThickness() const override { return CeGongFootT; }
    int GroutSteps() const override { return 5; }
    float GroutTextShift() const override { return 1; }
    bool SideDiZhenBelow() const override { return false; }
    std::vector<kv::lining::SegmentPart> SegmentParts(bool whole) const override;
    // The side arches take the other grouting over their whole length.
    void BeforeRun() override { m_bDingGongGuanJiang = 0; }
};

// Section type 10, 马蹄形(开口): an open horseshoe, its side arches of large
// radius vertical where they meet the top arch and leaning in to the feet.
class CJmMaTiKaiKou : public CJmSupportedArch {
public:
    CJmMaTiKaiKou();
    // ±bt wide (the joints), from the feet to the crown.
    int GetExtent(CFRect& extent) override;
    void GetArcCentre(float* x, float* y, int flag) const override;
    float JointAngle() const override;
    // As type 11's, the side arch's long radius shortened with a break mark and
    // its angle dimensioned about the moved centre.
    int DrawJsJt(CBase_SGT* drawing) override;

protected:
    int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                          double* P) override;
    float TopArchStart() const override { return 0; }
    bool ThicknessColons() const override { return true; }
    float FootAngle() const override { return 180 + CeGongAngle; }
    float JointAngleOnArc() const override { return 180; }
    void SearchRanges(float side[2], float top[2]) const override;
    float LabelFraction() const override { return 0.5f; }
    float GroutFaceThickness() const override { return DingGongFootT; }
    int GroutSteps() const override { return 10; }
    float GroutTextShift() const override { return -3; }
    bool SideDiZhenBelow() const override { return true; }
    // The thicknesses fit their arches, and the feet stay on their sides of the
    // axis: ws below bt.
    bool CheckShape() const override;
    std::vector<kv::lining::SegmentPart> SegmentParts(bool whole) const override;
};
