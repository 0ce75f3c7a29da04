#pragma once
// The record and the calculation that the two open arched sections share, 高壁拱
// (type 11) and 马蹄形(开口) (type 10): a side arch on each side standing on a
// support and a top arch between them, halves and supports alike or each with
// its own values. The chain runs left side arch, left top arch and, in the
// whole section, right top arch and right side arch.
#include "lining/sections/jm_supported.h"

class CJmSupportedArch : public CJmSupported {
public:
    int LoadData(std::FILE* fp) override;
    int SaveData(std::FILE* fp) override;
    int WriteCanShu(std::FILE* fp) override;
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
    void AddParts(kv::lining::DriverSetup& setup, int n, bool whole) override;
    // The integrator of a side arch: the left one (side 1) from its foot up, the
    // right one (side 0) from its joint down, with its rock coefficient.
    virtual int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                  double* P) = 0;
    // The start distance of the left top arch's springing from the left edge.
    virtual float TopArchStart() const = 0;
    // The thickness labels of the parameter report end in a colon.
    virtual bool ThicknessColons() const = 0;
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
    int DrawOutline(CBase_SGT*) override { return 0; }
    int DrawGuanJiang(CBase_SGT*) override { return 0; }

protected:
    int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                          double* P) override;
    float TopArchStart() const override { return GetSideArchWidth(); }
    bool ThicknessColons() const override { return false; }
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
    int DrawOutline(CBase_SGT*) override { return 0; }
    int DrawGuanJiang(CBase_SGT*) override { return 0; }

protected:
    int IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                          double* P) override;
    float TopArchStart() const override { return 0; }
    bool ThicknessColons() const override { return true; }
    std::vector<kv::lining::SegmentPart> SegmentParts(bool whole) const override;
};
