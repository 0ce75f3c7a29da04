#pragma once
// Section type 0, 圆形: a closed ring of one radius and thickness, computed as
// the left half (invert arc and crown arc) or, under loads symmetric about
// both axes, as the invert quarter with the crown arc mirrored from it.
#include <cstdio>
#include <vector>

#include "lining/sections/jm_closed_quarter.h"

// JiSuanQuarter runs the invert alone and mirrors the crown arc from it.
class CJmYuanXing : public CJmClosedQuarter {
public:
    CJmYuanXing();
    std::vector<kv::lining::RecordLine> OwnLines() override;
    std::vector<float*> DesignedThicknesses() override { return {&m_fHouDu}; }
    int WriteCanShu(std::FILE* fp) override;
    // The invert's and the crown arc's tables; 0.
    int WriteSegments(int n, const double* nodes, std::FILE* report) override;
    // 0 for a ring; else a data message and -1.
    int CheckData() override;
    // The record makes a ring: a finite radius above 0, a thickness above 0 and
    // below the diameter, and a rock coefficient of 0 or more. Nothing is drawn
    // from one that does not.
    bool MakesSection() const;

    int DrawJsJt(CBase_SGT* drawing) override;
    // Centre line, faces and the two arcs' largest areas at 45°; 0.
    int DrawOutline(CBase_SGT* drawing) override;
    // The crown grouting and the other grouting under the lower half.
    int DrawGuanJiang(CBase_SGT* drawing) override;
    int DrawNeiLi(CBase_SGT* drawing, int q, int n, const double* results, int side) override;
    int DrawBianXing(CBase_SGT* drawing, int n, const double* results, int side) override;
    // The seismic effect e of one side, constant round the ring; 1.
    int DrawDiZhen(CBase_SGT* drawing, int e, int n, int side) override;
    // The centre-line circle: one circle, or two half-circle polylines of the width.
    int DrawAxisCircle(CBase_SGT* drawing, int polylines, float width);
    int HasZhiZuo() override { return 0; }
    int IsZhiZuoSym() override { return 1; }
    int IsTopArch() override { return 1; }
    int OnlyTopGrout() override { return 0; }
    // The loads are symmetric about the horizontal axis too and the crown
    // grouting covers the whole crown arc.
    int IsQuarter() override;
    // (-R, 0) to (R, 2R); 0.
    int GetExtent(CFRect& extent) override;

    // Crown arc node j of the quarter from invert node n - j: the mirror about the
    // horizontal axis reverses the direction of travel, so Q, u and φ change sign.
    static void MirrorInvert(int n, std::vector<double>& nodes);

    float m_fBanJing = 5.0f;  // radius R of the centre line, m
    float m_fHouDu = 1.0f;  // thickness t, m
    float m_fK = 500.0f;  // rock resistance coefficient k, MN/m3

private:
    // The invert and, for the half, the crown arc; both ends symmetry cuts.
    kv::lining::DriverSetup MakeSetup(int n, bool quarter) override;
    // The quarter's crown arc, mirrored from its invert: both arcs' node states either way.
    void CompleteQuarter(int n, std::vector<double>& nodes) override { MirrorInvert(n, nodes); }
};
