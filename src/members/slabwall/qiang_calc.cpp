/*
 * Computes one wall's moments per metre strip and designs its steel. qiang_cal clears the stored
 * results and refuses a record that qiang_check rejects. For any wall but the interior one (Kind
 * 3) it then takes moments from the plate tables: elastic, plastic, or interpolated when an edge
 * is partly fixed, plus the p-δ increase under the 2010 code when asked. The vertical steel comes
 * from a column object under the design moment and axial load, and the horizontal steel from a
 * beam object in bending, each at two edges and mid-span. Report lines go into the file as the run
 * proceeds, while the record receives moments and areas only at the end.
 */
#include <cmath>
#include <cstdlib>
#include <memory>
#include <new>

#include "base/error.h"
#include "base/globals.h"
#include "base/interp.h"
#include "base/textio.h"
#include "codes/gradefit.h"
#include "design/pj_beam.h"
#include "design/pj_column.h"
#include "design/plate_elastic.h"
#include "design/plate_table.h"
#include "design/steeltext.h"
#include "members/slabwall/ban.h"
#include "members/slabwall/fits.h"
#include "members/slabwall/qiang.h"

// One instance is built on the first call and shared by every later call; all triangular-load
// moments read it.
TAB_PLT3& qiang_tri_table() {
    static TAB_PLT3 table;
    return table;
}

namespace {

// These are slots of a moment array. kBottom to kLeft follow the plate results' edge order
// (bottom, right, top, left), and EdgeM keeps the same order.
enum { kMa, kMb, kBottom, kRight, kTop, kLeft, kMoments };

// Adds the table moments of one load after the factors: edges × support factor,
// mid-span × mid-span factor. Poisson's ratio 0.2.
void AddTable(kv::design::PlateTable& table, const CLkqData& w, const int codes[4], float load, float m[kMoments]) {
    // The moments are added into m, never assigned, so the caller zeroes it first. The centre and
    // maximum deflections the table returns are not used.
    Plate_force force;
    float wCentre = 0, wMax = 0;
    table.Cal_Plate_Force_Use_Table(w.Width, w.Height, codes, w.CornerFlag, load, 0.2f, force, wCentre, wMax, -1.0f);
    for (int i = 0; i < 4; ++i) m[kBottom + i] += force.EdgeM[i] * w.EdgeFactor;
    m[kMa] += force.MidM[0] * w.MidFactor;
    m[kMb] += force.MidM[1] * w.MidFactor;
}

bool HasTriangle(const CLkqData& w) { return std::fabs(w.TriLoad) > 1e-5f; }

// Elastic moments of the uniform and (when there is one) the triangular load.
void Elastic(const CLkqData& w, const int codes[4], float m[kMoments]) {
    // Both loads use the same edge codes and factors, so their moments simply sum.
    for (int k = 0; k < kMoments; ++k) m[k] = 0;
    AddTable(ban_plate_table(), w, codes, w.Load, m);
    if (HasTriangle(w)) AddTable(qiang_tri_table(), w, codes, w.TriLoad, m);
}

void ClearResults(CLkqData& w) {
    w.HasResults = 0;
    w.Ma = w.Mb = 0;
    for (float& v : w.EdgeM) v = 0;
    for (float& v : w.HorAs) v = 0;
    for (float& v : w.VerAs) v = 0;
}

void PrintEdges(std::FILE* fp, const float m[kMoments]) {
    std::fprintf(fp, "\t             下             右               上              左\n");
    std::fprintf(fp, "\t    %10.2f      %10.2f       %10.2f       %10.2f\n", m[kBottom], m[kRight], m[kTop], m[kLeft]);
}

// Internal forces into m; false when the error code stopped the analysis.
bool Moments(const CLkqData& w, std::FILE* fp, float m[kMoments]) {
    int codes[4];
    bool elasticEdge = false;
    for (int i = 0; i < 4; ++i) {
        // Code 3 marks a partly fixed edge. Any such edge sends the whole wall through the
        // interpolated elastic case, even when Plastic is set.
        codes[i] = ban_edge_code(w.EdgeType[i]);
        elasticEdge = elasticEdge || codes[i] == 3;
    }
    if (elasticEdge) {
        // Partly fixed edges: between the simply supported and the fixed wall.
        std::fprintf(fp, "\t内力按弹性理论计算(泊松比取0.2):\n");
        int fixedCodes[4], freeCodes[4];
        for (int i = 0; i < 4; ++i) {
            // Each partly fixed edge becomes fixed (2) in one run and simply supported (1) in the
            // other, while other edges keep their codes.
            fixedCodes[i] = codes[i] == 3 ? 2 : codes[i];
            freeCodes[i] = codes[i] == 3 ? 1 : codes[i];
        }
        float fixed[kMoments], simple[kMoments];
        Elastic(w, fixedCodes, fixed);
        Elastic(w, freeCodes, simple);
        const float points[2] = {0.0f, 1.0f};
        for (int k = 0; k < kMoments; ++k) {
            const float values[2] = {simple[k], fixed[k]};
            // Every moment is interpolated on Fixity between the simply supported wall at 0 and
            // the fixed wall at 1, so 0.5 gives the midpoint of the two.
            m[k] = liner_inter(points, values, 2, w.Fixity);
        }
    } else {
        std::fprintf(fp, "[内力结果]  (已乘计算放大系数)\n\n");
        if (w.Plastic == 1) {
            std::fprintf(fp, "\t内力按塑性理论计算(适用于大偏心受压):\n");
            for (int k = 0; k < kMoments; ++k) m[k] = 0;
            // The plastic table applies the mid-span and edge factors itself and covers the
            // uniform load only. Its four edge moments are then negated.
            cal_plate_moment_table(w.Width, w.Height, w.Load, w.MidFactor, w.EdgeFactor, codes, m[kMa], m[kMb],
                                   m[kBottom], m[kRight], m[kTop], m[kLeft]);
            for (int k = kBottom; k <= kLeft; ++k) m[k] = -m[k];
            if (HasTriangle(w)) {
                std::fprintf(fp, "\t注意：三角形荷载按弹性理论计算\n");
                AddTable(qiang_tri_table(), w, codes, w.TriLoad, m);
            }
        } else {
            std::fprintf(fp, "\t内力按弹性理论计算(适用于小偏心受压,泊松比取0.2):\n");
            Elastic(w, codes, m);
        }
    }
    for (int k = 0; k < kMoments; ++k) m[k] += 0.0f;  // a zero moment prints as 0.00, never -0.00
    // The table calls report failure only through the global error code, which qiang_cal cleared
    // before this runs.
    return JS_ERROR_CODE == 0;
}

// The p-δ increase of the vertical-direction moments (2010 code).
void SecondOrder(const CLkqData& w, std::FILE* fp, float m[kMoments]) {
    const float t = static_cast<float>(w.Thickness);
    // Below a thickness of 1000 the eccentricity is 1000 / 30 ≈ 33.3; from 1000 up it is t / 30,
    // for example 40 at 1200.
    float ea = std::max(t, 1000.0f) / 30;
    if (ea < 20) ea = 20;
    // The end moments are read before any increase, so each call below works from the first-order
    // top and bottom values.
    const float top = m[kTop], bottom = m[kBottom];
    auto increased = [&](float moment) {
        // Moments go in as N·mm (×1e6), the load ×1000 and the height from m to mm, and the result
        // is scaled back to kN·m.
        return GetZhuErJieWanJu(moment * 1.0e6f, std::fabs(w.VertLoad) * 1000, top * 1.0e6f, bottom * 1.0e6f,
                                t - w.Cover, t, w.Height * 1000, t * 1000, ea, w.ConGrade, nullptr) *
               1.0e-6f;
    };
    // Only the vertical-direction moments Mb, bottom and top change; Ma is printed unchanged.
    m[kMb] = increased(m[kMb]);
    std::fprintf(fp, "\t考虑p-δ效应的跨中弯矩(kN.m):\n\t    Ma = %10.2f     Mb = %10.2f\n", m[kMa], m[kMb]);
    m[kBottom] = increased(bottom);
    m[kTop] = increased(top);
    std::fprintf(fp, "\t考虑p-δ效应的垂直板边弯矩(kN.m/m):\n");
    PrintEdges(fp, m);
}

// The vertical moment of largest magnitude; on a tie the top edge, then the bottom edge.
float VerticalDesignMoment(const float m[kMoments]) {
    float mv = m[kMb];
    // With >=, a tie goes to the later test: Mb 12, bottom -12 and top 8 give -12, but a top of
    // magnitude 12 would win.
    if (std::fabs(m[kBottom]) >= std::fabs(mv)) mv = m[kBottom];
    if (std::fabs(m[kTop]) >= std::fabs(mv)) mv = m[kTop];
    return mv;
}

}  // namespace

void qiang_axial_ratio(std::FILE* fp, const PJ_COLUMN& column) {
    std::fprintf(fp, "\t轴压比:         N/(A*fc)=    %.4f\n", column.axial_ratio);
    if (column.axial_exceeded) std::fprintf(fp, "      -----%s\n", column.axial_message.c_str());
}

void qiang_interior_strip(CLkqData& w) {
    // Kind 3 is what qiang_check and qiang_cal test for the interior wall. Zeroing both face loads
    // leaves only the vertical load.
    w.OneWay = 1;
    w.Kind = 3;
    w.Width = 99.0f;
    w.Load = 0;
    w.TriLoad = 0;
}

kv::check::DataCheck qiang_check(const CLkqData& w) {
    namespace r = kv::slabwall::range;
    kv::check::DataCheck check;
    // The interior wall carries its vertical load only: its spans and face loads are not used.
    const bool interior = w.Kind == 3;
    // A one-way wall's width is no input: a strip well beyond its height.
    if (!interior && !w.OneWay) check.In(r::kWallWidth, w.Width);
    // The interior wall's height is its buckling length.
    check.In(interior ? r::kInnerHeight : r::kWallHeight, w.Height)
        .In(interior ? r::kInnerThickness : r::kWallThickness, w.Thickness)
        .In(r::kWallCover, w.Cover);
    kv::slabwall::fit::Wall(check, w);
    // A wall in tension is the calculation's own refusal, with its message.
    if (w.VertLoad < 0)
        check.Number("竖向均布荷载设计值(kN/m)", w.VertLoad);
    else
        check.In(r::kWallVertLoad, w.VertLoad);
    kv::codes::ConcreteGradeFits(check, r::kConGrade, w.ConGrade);
    // The interior wall returns here, so its face loads, factors and fixity are never checked.
    if (interior) return check;
    check.In(r::kWallLoad, w.Load)
        .In(r::kWallTriLoad, w.TriLoad)
        .In(r::kWallMidFactor, w.MidFactor)
        .In(r::kWallEdgeFactor, w.EdgeFactor)
        .In(r::kWallFixity, w.Fixity);
    kv::slabwall::fit::WallLoad(check, w);
    return check;
}

int qiang_cal(CLkqData& w, std::FILE* fp) {
    JS_ERROR_CODE = 0;
    // Results are cleared before any refusal, so a stopped run leaves HasResults 0 with zeroed
    // moments and areas.
    ClearResults(w);
    if (!kv::check::Passes(qiang_check(w))) return 0;
    const bool interior = w.Kind == 3;
    // For the interior wall this array stays zero, so its steel is designed from the axial load
    // alone.
    float m[kMoments] = {0, 0, 0, 0, 0, 0};
    if (!interior) {
        if (!Moments(w, fp, m)) return 0;
        std::fprintf(fp, "\t跨中弯矩(kN.m/m):\n");
        std::fprintf(fp, "\t    Ma = %10.2f     Mb = %10.2f\n", m[kMa], m[kMb]);
        std::fprintf(fp, "\t垂直板边弯矩(kN.m/m):\n");
        PrintEdges(fp, m);
        if (G_guifan == 2010 && w.SecondOrder) SecondOrder(w, fp, m);
    }

    // The beam object is made before the axial test because its material data decides whether
    // design goes on. A failed nothrow new gives the memory message.
    std::unique_ptr<PJ_BEAM_KV> beam(new (std::nothrow) PJ_BEAM_KV);
    if (!beam) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return 0;
    }
    beam->Ini_QiangBan(w.ConGrade, w.BarGrade, 1, 0, w.Cover, w.Cover, 0, 1.0f, w.Steam, 0, 1.0f, 1, 1.0f, 1.0f,
                       1.0f, 1.0f);
    // A grade without material data has been told; no steel is designed from it.
    if (!beam->mat.ok) return 0;
    const float mv = VerticalDesignMoment(m);
    // A positive VertLoad gives a negative n; a negative VertLoad makes n positive and stops the
    // run below.
    const float n = -w.VertLoad;  // compression negative
    if (n > 0) {
        tell_error(kv::err::kFailure, "此版本无抗拉验算功能 !");
        return 0;
    }
    std::unique_ptr<PJ_COLUMN_FDC_KV> column(new (std::nothrow) PJ_COLUMN_FDC_KV);
    if (!column) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return 0;
    }
    column->Ini(w.ConGrade, w.BarGrade, 1, 0, w.Cover, 0.8f, w.Steam, 1, 2, 1.0f);
    const float t = static_cast<float>(w.Thickness), l0 = w.Height * 1000;

    std::fprintf(fp, "[配筋结果]\n\n");
    // This first set_value feeds only the axial ratio. It uses N·mm and N, a 1000 mm strip and the
    // full height in mm as the length.
    column->set_value(mv * 1.0e6f, 0, 0, 0, n * 1000, 1000, t, l0, 0, 0);
    column->ZhouYaBi();
    qiang_axial_ratio(fp, *column);

    // Vertical: top edge, mid-span, bottom edge; load side first.
    std::fprintf(fp, "\t竖直方向配筋(mm^2/m):\n");
    if (!interior) std::fprintf(fp, "\t    [注意:   荷载作用面为外侧]\n");
    float ver[6];
    const float vm[3] = {m[kTop], m[kMb], m[kBottom]};
    for (int s = 0; s < 3; ++s) {
        column->set_value(vm[s] * 1.0e6f, 0, 0, 0, n * 1000, 1000, t, l0, 0, 0);
        // Both areas are zeroed before each PianLaYa, so no area from the previous section
        // remains.
        column->Asx = column->Asx1 = 0;
        column->PianLaYa();
        float first = column->Asx, second = column->Asx1;
        // if_CJCX 1 stores -1 on both faces, which SteelAreaText then prints as a text in place of
        // an area.
        if (column->if_CJCX() == 1) first = second = -1;
        const bool mid = s == 1;
        // At the edges the first area goes to the load side, and at mid-span the second does. ver
        // then holds load and non-load side for top, mid and bottom, in that order.
        ver[2 * s] = mid ? second : first;
        ver[2 * s + 1] = mid ? first : second;
    }
    // An over-reinforced section says so in place of an area.
    auto a = [](float v) { return SteelAreaText(v, "%.0f"); };
    if (interior) {
        // The interior wall prints one per-side value, the load-side area of the bottom section.
        std::fprintf(fp, "\t    每侧配筋 = %s\n", a(ver[4]).c_str());
    } else {
        std::fprintf(fp, "\t    上截面：    非荷载侧=  %s    荷载侧=    %s(mm^2/m)\n", a(ver[1]).c_str(), a(ver[0]).c_str());
        std::fprintf(fp, "\t    中截面：    非荷载侧=  %s    荷载侧=    %s(mm^2/m)\n", a(ver[3]).c_str(), a(ver[2]).c_str());
        std::fprintf(fp, "\t    下截面：    非荷载侧=  %s    荷载侧=    %s(mm^2/m)\n", a(ver[5]).c_str(), a(ver[4]).c_str());
    }
    // The column object is released here, and only the beam serves the horizontal direction.
    column.reset();

    // Horizontal: left edge, mid-span, right edge; load side first.
    float hor[6];
    const float hm[3] = {m[kLeft], m[kMa], m[kRight]};
    for (int s = 0; s < 3; ++s) {
        beam->set_value(hm[s] * 1.0e6f, 0, 0, 1000, t, 0, 1.2f, 0);
        beam->Bent_SJ();
        float first = beam->As, second = beam->As1;
        if (beam->if_CJCX() == 1) first = second = -1;
        const bool mid = s == 1;
        // This is the same swap as in the vertical loop, so hor holds load and non-load side for
        // left, mid and right.
        hor[2 * s] = mid ? second : first;
        hor[2 * s + 1] = mid ? first : second;
    }
    std::fprintf(fp, "\t水平方向配筋(mm^2/m):\n");
    if (interior) {
        std::fprintf(fp, "\t    每侧构造配筋 = %s\n", a(hor[1]).c_str());
    } else {
        std::fprintf(fp, "\t　　　　              左               中               右 \n");
        fprintf_gbk(fp, "\t    荷载侧     %10s      %10s       %10s  \n", a(hor[0]).c_str(), a(hor[2]).c_str(),
                    a(hor[4]).c_str());
        fprintf_gbk(fp, "\t    非荷载侧   %10s      %10s       %10s\n ", a(hor[1]).c_str(), a(hor[3]).c_str(),
                    a(hor[5]).c_str());
    }

    // Results are stored only once both directions have run, with HasResults set last.
    w.Ma = m[kMa];
    w.Mb = m[kMb];
    for (int i = 0; i < 4; ++i) w.EdgeM[i] = m[kBottom + i];
    for (int k = 0; k < 6; ++k) w.HorAs[k] = hor[k], w.VerAs[k] = ver[k];
    w.HasResults = 1;
    return 1;
}

int qiang_calculate(CLkqData& w) {
    // qiang_cal's own return is dropped; the result says only whether Message.Box could be
    // written.
    return slabwall_run_into_message_box([&w](std::FILE* fp) { qiang_cal(w, fp); });
}
