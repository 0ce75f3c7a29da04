#pragma once
// Section type 13, 矩形: a box of floor, walls and roof joined at square
// corners, each part bedded with its own coefficient; computed as the left half
// or, when box and loads are symmetric about both axes, as the quarter of floor
// half and lower half wall.
#include <cstdio>

#include "lining/sections/jm_closed_quarter.h"

// The quarter is floor and lower half wall.
class CJmJuXing : public CJmClosedQuarter {
public:
    CJmJuXing();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fDiBanHouDu, &m_fCeQiangHouDu, &m_fDingBanHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // The floor's, the wall's and (for the half) the roof's tables; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // 0 for a box; else a data message and -1.
    int CheckData() override;
    // The record makes a box: finite lengths and thicknesses above 0, a wall the
    // integrator takes (half of it in the quarter), an inside between the walls
    // and between floor and roof, and rock coefficients of 0 or more. Nothing is
    // drawn from one that does not.
    bool MakesSection();

    int DrawJsJt(CBase_SGT* drawing) override;
    // Centre line, faces and the parts' largest areas; 0.
    int DrawOutline(CBase_SGT* drawing) override;
    // The roof grouting and the other grouting under the floor and beside the walls.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e of one side, constant over each part; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The centre-line rectangle: one thin path (mode 0) or four polylines of the width.
    int DrawCenterLine(CBase_SGT* drawing, int mode, float width);
    // One quadrant of a quarter's diagram q or deformation: the lower (1) or the upper half (0).
    int DrawQuarterNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side, int lower);
    int DrawQuarterBianXing(CBase_SGT* drawing, int n, const double* results, int side, int lower);
    int HasZhiZuo() override { return 0; }
    int IsZhiZuoSym() override { return 1; }
    int IsTopArch() override { return 0; }
    int OnlyTopGrout() override { return 0; }
    // A square box of one thickness and one rock coefficient at floor and roof
    // under loads symmetric about the horizontal axis too.
    int IsQuarter() override;
    // The centre-line rectangle (-L, 0) to (L, H); 0.
    int GetExtent(CFRect& extent) override;

    float m_fDiBanBanKuan = 3.0f;  // floor half-width L, centre to the wall axis, m
    float m_fDiBanHouDu = 0.6f;  // floor thickness, m
    float m_fDiBanK = 500.0f;  // floor rock coefficient, MN/m3
    float m_fCeQiangGaoDu = 6.0f;  // wall height H, floor axis to roof axis, m
    float m_fCeQiangHouDu = 0.6f;  // wall thickness, m
    float m_fCeQiangK = 500.0f;  // wall rock coefficient, MN/m3
    float m_fDingBanHouDu = 0.6f;  // roof thickness, m
    float m_fDingBanK = 500.0f;  // roof rock coefficient, MN/m3

private:
    // Finite lengths and thicknesses above 0 and a wall the integrator takes.
    bool Shaped();
    // The walls' inner faces stand apart: thinner than the box is wide on its axes.
    bool WallsLeaveInside() const;
    // The floor's and the roof's inner faces stand apart: each reaches half its
    // thickness inwards from its axis.
    bool SlabsLeaveInside() const;
    // Rock coefficients of 0 or more.
    bool Bedded() const;
    // Floor, wall (the lower half for the quarter) and roof; both ends symmetry cuts.
    kv::lining::DriverSetup MakeSetup(int n, bool quarter) override;
    // Diagram q's value at a node of a part bedded with k, as the half draws it.
    double Shown(int q, const double* node, int c, int side, float k) const;
};
