#pragma once
// Section type 2, 圆拱直墙形(无底板): two straight walls and a circular crown arch standing on two supports, without a floor.
#include <cstdio>

#include "lining/engine/jiemian.h"
#include "lining/engine/section_driver.h"

class CJmYuanGongZhiQiangWuDiBan : public CJieMianBase {
public:
    CJmYuanGongZhiQiangWuDiBan();
    // A support kind outside 0..2 is refused with a data message and the kind
    // keeps its value; the rest of the line is taken.
    int LoadData(std::FILE* fp) override;
    std::vector<kv::lining::RecordLine> OwnLines() override;
    // The right wall's and springing's thickness only where the supports are not alike.
    std::vector<float*> DesignedThicknesses() override {
        if (m_nZhiZuoSym) return {&m_fCeQiangHouDu, &m_fGongJiaoHouDu, &m_fGongDingHouDu};
        return {&m_fCeQiangHouDu, &m_fGongJiaoHouDu, &m_fGongDingHouDu, &m_fYouCeQiangHouDu, &m_fYouGongJiaoHouDu};
    }
    int WriteCanShu(std::FILE* fp) override;
    // The symmetric half (like supports, symmetric loads) or else the whole
    // section; -1 without a report, for fewer than one element per part or a
    // crown angle that gives no arch.
    int JiSuan(std::FILE* fp) override;
    // The whole section between both supports.
    int JiSuanAsym(std::FILE* fp);
    // The iteration with n elements per part: the left wall and crown half up to
    // the symmetry cut, or with `whole` all four parts between the supports.
    kv::lining::DriverResult Solve(int n, bool whole, std::FILE* log);
    // The tables of a run's node states and its support values: the left wall
    // and crown half with the support, or with `whole` all four parts and both
    // supports. A shelter run files the half's support as point 0 of part 2; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report, bool whole);
    // The calculation sketch: loads, outline and the dimensions of the record
    // (the right side's only for unlike supports).
    int DrawJsJt(CBase_SGT* drawing) override;
    // Faces from each wall's foot, the supports across the feet and the largest areas of the members.
    int DrawOutline(CBase_SGT* drawing) override;
    // The crown grouting on the arch and the other grouting beside the walls.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    // Diagram q of one side: of the half, or of the whole section when no half is computed.
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The whole section's forms: each side from its own parts, the right side with its own signs.
    int DrawNeiLiFull(CBase_SGT* drawing, int q, int n, const double* results, int side);
    int DrawBianXingFull(CBase_SGT* drawing, int n, const double* results, int side);
    // The seismic effect e on one side; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The walls' axes and the crown arc: polylines of the given width (mode 1) or thin lines (0).
    int DrawCentreLine(CBase_SGT* drawing, int mode, float width);
    int HasZhiZuo() override { return 1; }
    int IsZhiZuoSym() override { return m_nZhiZuoSym ? 1 : 0; }
    int IsTopArch() override { return 1; }
    int OnlyTopGrout() override { return 0; }
    int IsQuarter() override { return 0; }
    // (-B, 0) to (BR, the higher of the two total heights).
    int GetExtent(CFRect& extent) override;
    // Total height of side 1 (left, or both with like supports) or 0 (right).
    float GetHeight(int side) override;
    // B, or with unlike supports R·sin θ of the side.
    float GetHalfWidth(int side) override;

    // What one side stands on: the left fields for side 1, for side 0 the right
    // fields or, with like supports, the left ones again.
    struct Side {
        float wallHeight, wallThickness, wallK;
        float crownAngle, springThickness, crownK;  // degrees, m, MN/m3
        int support;
        float supportK;
    };
    Side GetSide(int side) const;
    // Crown radius R = B / sin θL, m (one circle carries both halves).
    float GetCrownR() const;
    // Foot to crown axis of a side, m.
    float GetHeightTotal(int side) const;
    // Elevation of a side's wall foot: the lower side stands raised so both
    // crown halves meet at one crown point.
    float GetFootY(int side) const;
    // Centre of the crown circle (0, yc); either output may be null.
    void GetCrownCentre(float* x, float* y) const;
    // The three rows of a side's support (side 1 left, 0 right); 0.
    int SupportRows(double* rows, int side) const;
    // The crown angles in use give an arch; a data message names the one that does not.
    bool CheckArcs() const;
    // The same without a message: nothing is drawn from crown angles that give none.
    bool ArcsMade() const;

    int m_nZhiZuoSym = 1;  // supports alike: the right fields are not used
    float m_fBanKuaKuan = 3.0f;  // half span B, crown axis to the left wall axis, m
    float m_fCeQiangGaoDu = 6.0f;  // left wall height, m
    float m_fCeQiangHouDu = 0.6f;  // left wall thickness, also the left foot, m
    float m_fCeQiangK = 500.0f;  // rock coefficient on the left wall, MN/m3
    float m_fYouCeQiangGaoDu = 6.0f;  // right wall height, m
    float m_fYouCeQiangHouDu = 0.6f;  // right wall thickness, m
    float m_fYouCeQiangK = 500.0f;  // rock coefficient on the right wall, MN/m3
    float m_fDingGongBanJiao = 60.0f;  // left crown angle from the crown axis, degrees
    float m_fGongJiaoHouDu = 0.6f;  // crown thickness at the left springing, m
    float m_fGongDingHouDu = 0.6f;  // crown thickness at the crown, m
    float m_fDingGongK = 500.0f;  // rock coefficient on the left crown half, MN/m3
    float m_fYouDingGongBanJiao = 60.0f;  // right crown angle, degrees
    float m_fYouGongJiaoHouDu = 0.6f;  // crown thickness at the right springing, m
    float m_fYouDingGongK = 500.0f;  // rock coefficient on the right crown half, MN/m3
    int m_nZhiZuoLeiXing = 0;  // left support: 0 铰支, 1 固定支座, 2 弹性支座
    float m_fZhiZuoK = 500.0f;  // left support coefficient, MN/m3
    int m_nYouZhiZuoLeiXing = 0;  // right support kind
    float m_fYouZhiZuoK = 500.0f;  // right support coefficient, MN/m3

private:
    // Where a side's members lie: wall axis x (positive), foot elevation, wall
    // height and thickness, crown angle (degrees) and springing thickness.
    struct Place {
        float x, foot, H, tw, theta, ts;
    };
    Place GetPlace(int side) const;
    // The wall diagram of one side, then its crown half; `crown` from its springing
    // (the half and the left side) or from the crown (the whole section's right side).
    void DrawSideValue(CBase_SGT* d, int q, int n, const double* wall, const double* crown, const Place& p,
                       float kWall, float kCrown, int side, bool downwards);
    void DrawSideBianXing(CBase_SGT* d, int n, const double* wall, const double* crown, const Place& p, int side,
                          bool downwards);
    // The parts, joints and end rows of the half or the whole section.
    kv::lining::DriverSetup MakeSetup(int n, bool whole);
    // Either driver: refusals, the iteration and what follows it.
    int Run(std::FILE* fp, bool whole);
};
