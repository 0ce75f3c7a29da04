/*
 * Builds a box-shaped lining section of floor, two walls and roof on a centre-line rectangle of
 * half-width L and height H, and supplies its input record, checks, transfer-matrix setup, reports
 * and drawings. CheckData and MakesSection apply the same four tests in the same order: Shaped,
 * WallsLeaveInside, SlabsLeaveInside, Bedded. IsQuarter chooses between computing the left half
 * (floor, wall, roof) and the quarter (floor and lower half wall), and MakeSetup, WriteSegments
 * and the drawing methods all follow that choice. Results arrive as one array with the parts one
 * after another, n+1 nodes per part and 6 values per node.
 */
#include "lining/sections/jm_juxing.h"

#include <algorithm>
#include <cmath>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/hezai.h"
#include "lining/engine/owner.h"
#include "lining/engine/transfer_matrix.h"
#include "lining/sections/section_drawing.h"

using kv::lining::kPhi;
using kv::lining::kQ;
using kv::lining::kU;
using kv::lining::kV;

namespace {

// Angle given to each corner joint in the chain: one between floor and wall, and one more between
// wall and roof for the half.
constexpr double kQuarterTurn = 1.5707964;
// Absolute tolerance for Near. A difference of 1e-6, such as H = 6.000001 against 2L = 6, still
// counts as equal.
constexpr float kTolerance = 0.00001f;
// The wall integrator takes no shorter wall.
constexpr float kShortestWall = 0.001f;

// Used only for the symmetry tests in IsQuarter, so that float rounding of typed-in values does
// not stop a symmetric box from being computed as a quarter.
bool Near(float a, float b) { return std::fabs(a - b) <= kTolerance; }

}  // namespace

CJmJuXing::CJmJuXing() = default;

// Three record lines: floor (half-width, thickness, rock), wall (height, thickness, rock) and roof
// (thickness, rock). The roof has no width field; it spans the same L as the floor.
std::vector<kv::lining::RecordLine> CJmJuXing::OwnLines() {
    using namespace kv::lining;
    return {{Length("底板半宽(m)", m_fDiBanBanKuan), Length("底板厚度(m)", m_fDiBanHouDu),
             Resistance("底板围岩弹抗系数(MN/m3)", m_fDiBanK)},
            {Length("侧墙高度(m)", m_fCeQiangGaoDu), Length("侧墙厚度(m)", m_fCeQiangHouDu),
             Resistance("侧墙围岩弹抗系数(MN/m3)", m_fCeQiangK)},
            {Length("顶板厚度(m)", m_fDingBanHouDu), Resistance("顶板围岩弹抗系数(MN/m3)", m_fDingBanK)}};
}

// The five lengths carry no unit suffix, while the three coefficients carry (MN/m3). m_fE goes to
// the shared block writer, and this returns whatever that writer returns.
int CJmJuXing::WriteCanShu(std::FILE* fp) {
    return kv::lining::WriteCanShuBlock(fp,
                                        {{"底板半宽：", m_fDiBanBanKuan},
                                         {"底板厚度：", m_fDiBanHouDu},
                                         {"侧墙高度：", m_fCeQiangGaoDu},
                                         {"侧墙厚度：", m_fCeQiangHouDu},
                                         {"顶板厚度：", m_fDingBanHouDu},
                                         {"底板围岩弹抗系数：", m_fDiBanK, "(MN/m3)"},
                                         {"侧墙围岩弹抗系数：", m_fCeQiangK, "(MN/m3)"},
                                         {"顶板围岩弹抗系数：", m_fDingBanK, "(MN/m3)"}},
                                        m_fE);
}

int CJmJuXing::GetExtent(CFRect& extent) {
    // Only the centre-line rectangle. Faces lie half a thickness outside it, so with the defaults
    // L = 3, H = 6 and thickness 0.6 the extent is (-3, 0)–(3, 6) while the outer faces reach x =
    // ±3.3.
    extent = CFRect{-m_fDiBanBanKuan, 0, m_fDiBanBanKuan, m_fCeQiangGaoDu};
    return 0;
}

int CJmJuXing::IsQuarter() {
    // Without loads there is no quarter, and the half is computed.
    const CHeZaiCanShu* loads = GetHeZai();
    // Loads must be symmetric under IsSymmetric(0, 90) and the factors symmetric before any
    // geometry is compared. With the defaults (H = 6 = 2·3, all thicknesses 0.6, all coefficients
    // 500) the geometric test passes, so the choice rests on loads and factors alone.
    if (!loads || !loads->IsSymmetric(0, 90.0f) || !FactorsSymmetric()) return 0;
    // The roof is the floor's mirror image only with the floor's thickness and rock.
    return Near(m_fCeQiangGaoDu, 2 * m_fDiBanBanKuan) && Near(m_fDiBanHouDu, m_fDingBanHouDu) &&
                   Near(m_fCeQiangHouDu, m_fDingBanHouDu) && Near(m_fDiBanK, m_fDingBanK)
               ? 1
               : 0;
}

// Depends on IsQuarter, so the same record can pass or fail as the loads change: the wall actually
// integrated is H/2 in the quarter and H in the half.
bool CJmJuXing::Shaped() {
    auto length = [](float v) { return std::isfinite(v) && v > 0; };
    // Example: H = 0.0015 gives a quarter wall of 0.00075, which is below kShortestWall and is
    // rejected, while the same H passes as a half.
    const float H = m_fCeQiangGaoDu, wall = IsQuarter() ? H / 2 : H;
    // H is tested with isfinite separately because a NaN H gives a NaN wall, and a NaN never
    // compares >= and would fail only by accident. A negative H fails through the wall test.
    return length(m_fDiBanBanKuan) && length(m_fDiBanHouDu) && length(m_fCeQiangHouDu) && length(m_fDingBanHouDu) &&
           std::isfinite(H) && wall >= kShortestWall;
}

// The inner wall faces sit at ±(L − tw/2) and stay apart only while tw < 2L. With L = 3 the walls
// must be thinner than 6 m.
bool CJmJuXing::WallsLeaveInside() const { return m_fCeQiangHouDu < 2 * m_fDiBanBanKuan; }

// The floor's inner face is at tf/2 and the roof's at H − tr/2, so they stay apart when tf + tr <
// 2H. The defaults give 1.2 < 12.
bool CJmJuXing::SlabsLeaveInside() const { return m_fDiBanHouDu + m_fDingBanHouDu < 2 * m_fCeQiangGaoDu; }

bool CJmJuXing::Bedded() const {
    // A coefficient of exactly 0 passes, meaning no bedding for that part. Negative, NaN and
    // infinite values fail.
    auto rock = [](float k) { return std::isfinite(k) && k >= 0; };
    return rock(m_fDiBanK) && rock(m_fCeQiangK) && rock(m_fDingBanK);
}

// Gate for the drawing methods. Unlike CheckData it reports nothing.
bool CJmJuXing::MakesSection() { return Shaped() && WallsLeaveInside() && SlabsLeaveInside() && Bedded(); }

int CJmJuXing::CheckData() {
    // The order matches MakesSection, so only the first failing group is reported. For example, a
    // thick wall is not reported while a length is still non-positive.
    if (!Shaped())
        tell_error1(kv::err::kDataError,
                    "底板半宽%.3f(m)、侧墙高度%.3f(m)、底板厚度%.3f(m)、侧墙厚度%.3f(m)、顶板厚度%.3f(m)不能构成矩形断面："
                    "长度和厚度都应大于0，计算的侧墙段不能短于0.001(m)，请修改数据再算！",
                    m_fDiBanBanKuan, m_fCeQiangGaoDu, m_fDiBanHouDu, m_fCeQiangHouDu, m_fDingBanHouDu);
    else if (!WallsLeaveInside())
        tell_error1(kv::err::kDataError,
                    "底板半宽%.3f(m)、侧墙厚度%.3f(m)不能构成矩形断面：侧墙厚度应小于底板半宽的2倍，断面才有净空，"
                    "请修改数据再算！",
                    m_fDiBanBanKuan, m_fCeQiangHouDu);
    else if (!SlabsLeaveInside())
        tell_error1(kv::err::kDataError,
                    "侧墙高度%.3f(m)、底板厚度%.3f(m)、顶板厚度%.3f(m)不能构成矩形断面：底板与顶板厚度之和应小于侧墙高度"
                    "的2倍，断面才有净空，请修改数据再算！",
                    m_fCeQiangGaoDu, m_fDiBanHouDu, m_fDingBanHouDu);
    else if (!Bedded())
        tell_error1(kv::err::kDataError,
                    "底板、侧墙、顶板的围岩弹抗系数%.3f、%.3f、%.3f(MN/m3)不能小于0，请修改数据再算！", m_fDiBanK,
                    m_fCeQiangK, m_fDingBanK);
    else
        return 0;
    // Reached only after one of the four messages.
    return -1;
}

kv::lining::DriverSetup CJmJuXing::MakeSetup(int n, bool quarter) {
    // Each part is split into n equal segments. With L = 3, H = 6 and n = 10, the floor segments
    // are 0.3 m, and the wall segments are 0.3 m in the quarter or 0.6 m in the half.
    const float L = m_fDiBanBanKuan, wall = quarter ? m_fCeQiangGaoDu / 2 : m_fCeQiangGaoDu;
    kv::lining::DriverSetup setup;
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    // L, n, wall and H are captured by value when the setup is made, but each part's thickness and
    // coefficient are read through this when the driver calls it. The object must therefore
    // outlive the setup, and later edits to those fields reach the calculation.
    setup.parts = {
        {[this, n, L](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             // The floor and roof share CalDiBan and the span L. The roof call passes 0 where the
             // floor passes 1, and passes H where the floor passes 0.
             return CalDiBan(n, L, m_fDiBanHouDu, m_fDiBanK, nf, mf, H, P, 1, 0, 0, lg);
         },
         static_cast<double>(L / n), "底板", m_fDiBanK},
        {[this, n, wall](const int* nf, const int* mf, double* H, double* P, std::FILE* lg) {
             return CalCeQiang(n, 0, wall, m_fCeQiangHouDu, m_fCeQiangK, nf, mf, H, P, 1, lg);
         },
         static_cast<double>(wall / n), "侧墙", m_fCeQiangK, true},
    };
    // One joint per corner between consecutive parts: floor to wall here, and wall to roof added
    // below for the half.
    setup.joints = {kQuarterTurn};
    // The roof is a part only in the half; the quarter ends at the wall's mid-height cut.
    if (!quarter) {
        const float H = m_fCeQiangGaoDu;
        setup.parts.push_back({[this, n, L, H](const int* nf, const int* mf, double* Hm, double* P, std::FILE* lg) {
                                   return CalDiBan(n, L, m_fDingBanHouDu, m_fDingBanK, nf, mf, Hm, P, 0, H, 0, lg);
                               },
                               static_cast<double>(L / n), "顶板", m_fDingBanK});
        setup.joints.push_back(kQuarterTurn);
    }
    // The floor's centre and the roof's centre (or the wall's mid-height) are symmetry cuts.
    BoundaryMatrix(0, setup.startRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);
    return setup;
}

int CJmJuXing::WriteSegments(int n, const double* nodes, std::FILE* report) {
    // Decided again here rather than passed in, so it follows the loads as they are when the
    // report is written.
    const bool quarter = IsQuarter() != 0;
    const kv::lining::SegmentPart parts[3] = {
        {"\n底板(从中心向左等分%d段):\n\n", -1, m_fDiBanK, m_fDiBanHouDu, m_fDiBanHouDu, 0, 0},
        {quarter ? "\n侧墙(从下向中间等分%d段):\n\n" : "\n侧墙(从下向上等分%d段):\n\n", -1, m_fCeQiangK,
         m_fCeQiangHouDu, m_fCeQiangHouDu, 1, 1},
        {"\n顶板(从左向中心等分%d段):\n\n", -1, m_fDingBanK, m_fDingBanHouDu, m_fDingBanHouDu, 2, 2},
    };
    // The quarter writes only the floor and wall tables.
    const int result = kv::lining::WriteSegmentParts(*this, n, nodes, parts, quarter ? 2 : 3, report);
    // Slots 0–1 hold the floor, 2–3 the wall and 4–5 the roof, which is the layout DrawOutline
    // labels from.
    if (quarter) {
        // The roof is the floor's mirror image and carries its areas.
        m_fPartAs[4] = m_fPartAs[0];
        m_fPartAs[5] = m_fPartAs[1];
    }
    return result;
}

// ---- drawings -------------------------------------------------------------------

using kv::lining::Format;

// Coordinates are in metres times m_fBiLi. Mode 1 draws four separate width-carrying polylines;
// any other mode draws one path that returns to (-L, 0). The style change stays inside
// Push_ENV/Pop_ENV. Returns -1 and draws nothing for a null drawing or a record that makes no box.
int CJmJuXing::DrawCenterLine(CBase_SGT* d, int mode, float width) {
    if (!d || !MakesSection()) return -1;
    const float s = m_fBiLi, L = m_fDiBanBanKuan * s, H = m_fCeQiangGaoDu * s;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    if (mode == 1) {
        d->Draw_Pline(-L, 0, -L, H, width, width);
        d->Draw_Pline(-L, H, L, H, width, width);
        d->Draw_Pline(L, H, L, 0, width, width);
        d->Draw_Pline(L, 0, -L, 0, width, width);
    } else {
        d->MoveTo(-L, 0);
        d->LineTo(-L, H);
        d->LineTo(L, H);
        d->LineTo(L, 0);
        d->LineTo(-L, 0);
    }
    d->Pop_ENV();
    return 0;
}

// Draws the centre line in colour 8, then the outer and inner face rectangles in colour 7, then
// the four area labels. With the defaults the outer box runs x ±3.3, y −0.3 to 6.3, and the inner
// box runs x ±2.7, y 0.3 to 5.7.
int CJmJuXing::DrawOutline(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    const float s = m_fBiLi, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    d->Push_ENV();
    d->SetCurStyle("HZ");
    d->SetBiLiChi(10);
    d->SetCurColor("8");
    DrawCenterLine(d, 0, 0);
    d->SetCurColor("7");
    // Takes unscaled metres and scales each corner itself.
    auto box = [&](float x, float bottom, float top) {
        d->MoveTo(-x * s, bottom * s);
        d->LineTo(-x * s, top * s);
        d->LineTo(x * s, top * s);
        d->LineTo(x * s, bottom * s);
        d->LineTo(-x * s, bottom * s);
    };
    box(L + tw / 2, -tf / 2, H + tr / 2);
    box(L - tw / 2, tf / 2, H - tr / 2);
    const float* as = m_fPartAs;
    // Labels 0–3 are floor, left wall, roof and right wall. Both walls show slots 2–3, since only
    // one wall is computed.
    DrawLabel(d, 0, as[0], as[1], 0, 0, 30, 0);
    DrawLabel(d, 1, as[2], as[3], -L, tf / 2 + H / 2, 30, 0);
    DrawLabel(d, 2, as[4], as[5], 0, H, 30, 0);
    DrawLabel(d, 3, as[2], as[3], L, tf / 2 + H / 2, 30, 0);
    d->Pop_ENV();
    return 0;
}

// Dimensions L below the floor and H to the left, each offset by off, and dimensions the three
// thicknesses at the floor, the roof and the wall's mid-height.
int CJmJuXing::DrawJsJt(CBase_SGT* d) {
    if (!d || !MakesSection()) return -1;
    kv::lining::BeginSketch(*this, d);
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    // off converts six text heights into metres, so multiplying by s again puts the dimension 6h
    // away. For example, h = 2.5 and s = 100 give off = 0.15 m.
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu, off = 6 * h / s;
    d->SetCurColor("4");
    d->Draw_Dim_Points(-L * s, -off * s, 0, -off * s, Format("%.3f", L).c_str(), 1, 1);
    DrawDimension(d, -L / 2 * s, tf / 2 * s, -L / 2 * s, -tf / 2 * s, tf, 2 * h, 2 * h / 3, h, 1);
    DrawDimension(d, -L / 2 * s, (H + tr / 2) * s, -L / 2 * s, (H - tr / 2) * s, tr, 2 * h, 2 * h / 3, h, 0);
    d->Draw_Dim_Points((-L - off) * s, H * s, (-L - off) * s, 0, Format("%.3f", H).c_str(), 0, 1);
    DrawDimension(d, (-L - tw / 2) * s, H / 2 * s, (-L + tw / 2) * s, H / 2 * s, tw, 2 * h, 2 * h / 3, h, 0);
    d->Pop_ENV();
    return 0;
}

int CJmJuXing::DrawGuanJiang(CBase_SGT* d) {
    // Returns 0 in every case, including when it draws nothing.
    if (!d || !GetHeZai() || !MakesSection()) return 0;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    // The roof grout sits on the roof's outer face, H + tr/2.
    DrawRoofGrout(d, H + m_fDingBanHouDu / 2, L);
    float q = 0;
    if (!kv::lining::BeginOtherGrout(*this, d, &q)) return 0;
    const float x0 = -(L + m_fCeQiangHouDu / 2), x1 = -x0, y0 = -m_fDiBanHouDu / 2, y1 = H + m_fDingBanHouDu / 2;
    // Arrow length in metres. For example, q = 0.2 with m_fHeZaiBiLi = 50 gives c = 0.1.
    const float c = q * m_fHeZaiBiLi / 100;
    // Arrows run under the floor's outer face pointing down (−c), on the right wall outward (+c)
    // and on the left wall outward (−c). The value label is drawn only under the floor.
    DrawLineGrout(d, x0, y0, x1, y0, 0, -c);
    d->Draw_Text(-3 * h, (y0 - c) * s + 1.5f * h, h, 0, Format("%.1f", q).c_str());
    DrawLineGrout(d, x1, y0, x1, y1, c, 0);
    DrawLineGrout(d, x0, y0, x0, y1, -c, 0);
    d->Pop_ENV();
    return 0;
}

double CJmJuXing::Shown(int q, const double* node, int c, int side, float k) const {
    // Reads component c of the node and lets DiagramValue turn it into the drawn value for that
    // side and coefficient.
    return DiagramValue(q, node[c], side, k);
}

// Traces one side as a single path. The floor runs from the centre out to the corner, the path
// drops back to the axis, the wall runs from bottom to top, the path returns to the axis, and the
// roof runs from the corner back to the centre. Side 1 draws at negative x. A quarter-eligible box
// is handed to DrawQuarterNeiLi for both halves.
int CJmJuXing::DrawNeiLi(CBase_SGT* d, int q, int n, const double* results, int side) {
    if (!d || !results || n <= 0 || q < 0 || q > 6 || !MakesSection()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    d->SetCurColor("7");
    DrawCenterLine(d, 1, 0.2f * h);
    if (IsQuarter()) {
        DrawQuarterNeiLi(d, q, n, results, side, 1);
        DrawQuarterNeiLi(d, q, n, results, side, 0);
        return 0;
    }
    d->SetCurColor("3");
    int c = 0, g = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &g);
    const float sign = side ? -1.0f : 1.0f, lay = g ? -1.0f : 1.0f;
    const double* floor = results;
    // Part blocks are n+1 nodes of 6 values each, so the wall starts 6(n+1) values after the
    // floor.
    const double* wall = floor + 6 * (n + 1);
    const double* roof = wall + 6 * (n + 1);
    auto label = [&](const double* node, float k, float x, float y) {
        d->Draw_Text(x, y, h, 0, DiagramLabel(q, node[c], Shown(q, node, c, side, k)).c_str());
    };
    for (int i = 0; i <= n; ++i) {
        const double* node = floor + 6 * i;
        const float w = Held(Shown(q, node, c, side, m_fDiBanK));
        // For example, n = 4 and L = 3 give floor stations 0, 0.75, 1.5, 2.25, 3 (negated for side
        // 1).
        const float x = sign * static_cast<float>(i) * L / static_cast<float>(n);
        const float y = Held(static_cast<double>(lay * w) * f);
        if (i == 0) d->MoveTo(x * s, Scaled(y, s));
        else d->LineTo(x * s, Scaled(y, s));
        // The floor is labelled at the corner, and at the centre only on side 1.
        if (i == n || (i == 0 && side))
            label(node, m_fDiBanK, x * s - 2 * h, y > 0 ? Scaled(y, s) + 2 * h : Scaled(y, s) - 2 * h);
    }
    // Closes the floor diagram onto the axis at the corner before the wall begins.
    d->LineTo(sign * L * s, 0);
    for (int i = 0; i <= n; ++i) {
        const double* node = wall + 6 * i;
        const float w = Held(Shown(q, node, c, side, m_fCeQiangK));
        const float x = LaidOff(sign * L, -(sign * lay), w, f), y = static_cast<float>(i) * H / static_cast<float>(n);
        d->LineTo(Scaled(x, s), y * s);
        // Labels sit right of the ordinate when it lies outside the axis and 5h to its left
        // otherwise.
        if (i == 0 || i == n) label(node, m_fCeQiangK, x > sign * L ? Scaled(x, s) + h : Scaled(x, s) - 5 * h, y * s);
    }
    d->LineTo(sign * L * s, H * s);
    for (int i = 0; i <= n; ++i) {
        const double* node = roof + 6 * i;
        const float w = Held(Shown(q, node, c, side, m_fDingBanK));
        // The roof x runs back from ±L to 0 as i rises.
        const float x = sign * (L - static_cast<float>(i) * L / static_cast<float>(n)), y = LaidOff(H, -lay, w, f);
        d->LineTo(x * s, Scaled(y, s));
        if (i == 0 || (i == n && side))
            label(node, m_fDingBanK, x * s - 2 * h, y > H ? Scaled(y, s) + 2 * h : Scaled(y, s) - 2 * h);
    }
    return 0;
}

// Unlike DrawNeiLi it does not test MakesSection. The results hold only the floor and the lower
// half wall, and the upper half reuses them about the base b = H.
int CJmJuXing::DrawQuarterNeiLi(CBase_SGT* d, int q, int n, const double* results, int side, int lower) {
    if (!d || !results || n <= 0 || q < 0 || q > 6) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    d->SetCurColor("3");
    int c = 0, g = 0;
    float f = 0;
    GetDiagramInfo(q, &c, &f, &g);
    const float sign = side ? -1.0f : 1.0f, b = lower ? 0 : H;
    // The upper half is the lower one mirrored about the horizontal axis: its
    // diagrams lie the other way, and the mirror, which reverses the direction
    // of travel, turns the sign of Q, u and φ on roof and wall alike.
    const float lay = (g ? -1.0f : 1.0f) * (lower ? 1.0f : -1.0f);
    const float turn = !lower && (q == 1 || q == 3 || q == 5) ? -1.0f : 1.0f;
    const double* floor = results;
    const double* wall = floor + 6 * (n + 1);
    for (int i = 0; i <= n; ++i) {
        const double* node = floor + 6 * i;
        const double shown = turn * Shown(q, node, c, side, m_fDiBanK);
        const float x = sign * static_cast<float>(i) * L / static_cast<float>(n);
        const float y = LaidOff(b, lay, Held(shown), f);
        if (i == 0) d->MoveTo(x * s, Scaled(y, s));
        else d->LineTo(x * s, Scaled(y, s));
        if (i == n)
            d->Draw_Text(x * s - 2 * h, y > b ? Scaled(y, s) + 2 * h : Scaled(y, s) - 2 * h, h, 0,
                         DiagramLabel(q, turn * node[c], shown).c_str());
    }
    d->LineTo(sign * L * s, b * s);
    // The wall's horizontal direction ignores the half because a mirror about a horizontal line
    // leaves horizontal offsets unchanged.
    const float up = lower ? 1.0f : -1.0f, out = g ? 1.0f : -1.0f;
    for (int i = 0; i <= n; ++i) {
        const double* node = wall + 6 * i;
        const double shown = turn * Shown(q, node, c, side, m_fCeQiangK);
        const float x = LaidOff(sign * L, sign * out, Held(shown), f);
        // The wall takes n steps over H/2. With H = 6 and n = 3, the lower half draws y = 0, 1, 2,
        // 3 and the upper half draws 6, 5, 4, 3.
        const float y = b + up * static_cast<float>(i) * H / static_cast<float>(2 * n);
        d->LineTo(Scaled(x, s), y * s);
        // The wall is labelled only at the corner; its mid-height cut gets no label.
        if (i == 0)
            d->Draw_Text(x > sign * L ? Scaled(x, s) + h : Scaled(x, s) - 5 * h, y * s, h, 0,
                         DiagramLabel(q, turn * node[c], shown).c_str());
    }
    return 0;
}

// Uses the factor f of diagram 4. The floor and wall go to the shared helpers, and the roof is
// drawn here from the corner (i = 0) to the centre (i = n), moved by u horizontally and v
// vertically. Labels are in millimetres, so u = 0.00123 prints 1.23.
int CJmJuXing::DrawBianXing(CBase_SGT* d, int n, const double* results, int side) {
    if (!d || !results || n < 1 || !MakesSection()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    d->SetCurColor("7");
    DrawCenterLine(d, 1, 0.2f * h);
    if (IsQuarter()) {
        DrawQuarterBianXing(d, n, results, side, 1);
        DrawQuarterBianXing(d, n, results, side, 0);
        return 0;
    }
    d->SetCurColor("3");
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const double* wall = results + 6 * (n + 1);
    const double* roof = wall + 6 * (n + 1);
    DrawFloorBianXing(d, results, n, 0, L, f, side);
    DrawLineBianXing(d, wall, n, L, 0, H, f, side, 1);
    const float sign = side ? -1.0f : 1.0f;
    for (int i = 0; i <= n; ++i) {
        const float u = Held(roof[6 * i + kU]), v = Held(roof[6 * i + kV]);
        const float x = LaidOff(sign * (L - static_cast<float>(i) * L / static_cast<float>(n)), -sign, u, f);
        const float y = LaidOff(H, v, f, 1);
        if (i == 0) d->MoveTo(Scaled(x, s), Scaled(y, s));
        else d->LineTo(Scaled(x, s), Scaled(y, s));
        if (i == 0 || i == n)
            d->Draw_Text(Scaled(x, s) - 3 * h, Scaled(y, s) - 2 * h, h, 0,
                         (Format("(%.2f, ", u * 1000) + Format("%.2f)", v * 1000)).c_str());
    }
    return 0;
}

// The floor is displaced like the half's roof, mirrored for the upper half. Along the wall the
// results' v moves points horizontally and u moves them along the height. Only the floor ends are
// labelled.
int CJmJuXing::DrawQuarterBianXing(CBase_SGT* d, int n, const double* results, int side, int lower) {
    if (!d || !results || n < 1) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    d->SetCurColor("3");
    float f = 0;
    GetDiagramInfo(4, nullptr, &f, nullptr);
    const float sign = side ? -1.0f : 1.0f, b = lower ? 0 : H, up = lower ? 1.0f : -1.0f;
    for (int i = 0; i <= n; ++i) {
        const float u = Held(results[6 * i + kU]), v = Held(results[6 * i + kV]);
        const float x = LaidOff(sign * static_cast<float>(i) * L / static_cast<float>(n), sign, u, f);
        const float y = LaidOff(b, -up, v, f);
        if (i == 0) d->MoveTo(Scaled(x, s), Scaled(y, s));
        else d->LineTo(Scaled(x, s), Scaled(y, s));
        if (i == 0 || i == n)
            d->Draw_Text(Scaled(x, s) - 3 * h, Scaled(y, s) - 2 * h, h, 0,
                         (Format("(%.2f, ", u * 1000) + Format("%.2f)", v * 1000)).c_str());
    }
    const double* wall = results + 6 * (n + 1);
    for (int i = 0; i <= n; ++i) {
        const float u = Held(wall[6 * i + kU]), v = Held(wall[6 * i + kV]);
        const float x = LaidOff(sign * L, sign, v, f);
        const float y = LaidOff(b, up, LaidOff(static_cast<float>(i) * H / static_cast<float>(2 * n), u, f, 1), 1);
        d->LineTo(Scaled(x, s), Scaled(y, s));
    }
    return 0;
}

// Each part's effect is one constant, drawn as a level line: below the floor at yf, beside the
// wall through DrawDiZhenWall, and above the roof at yr. Values are labelled only for side 1,
// which also draws the centre line. Returns 1 when drawn and −1 for bad input.
int CJmJuXing::DrawDiZhen(CBase_SGT* d, int e, int n, int side) {
    if (!d || n < 1 || e < 0 || e > 2 || !MakesSection()) return -1;
    const float s = m_fBiLi, h = m_fTextHeight, L = m_fDiBanBanKuan, H = m_fCeQiangGaoDu;
    const float tf = m_fDiBanHouDu, tw = m_fCeQiangHouDu, tr = m_fDingBanHouDu;
    // The thickest part's effect as long as L times the diagram factor; 1 without an effect.
    const float g = DiZhenScale(e, std::max({tf, tw, tr}), L);
    const float sign = side ? -1.0f : 1.0f;
    d->Push_ENV();
    if (side == 1) {
        d->SetCurColor("7");
        DrawCenterLine(d, 1, 0.2f * h);
    }
    d->SetCurColor("3");
    const float yf = -DiZhenValue(e, tf) * g;
    d->MoveTo(0, yf * s);
    d->LineTo(sign * L * s, yf * s);
    d->LineTo(sign * L * s, 0);
    if (side) d->Draw_Text(0, yf * s - 2 * h, h, 0, Format("%.2f", DiZhenValue(e, tf)).c_str());
    DrawDiZhenWall(d, L, 0, H, DiZhenValue(e, tw), g, side);
    const float yr = H + DiZhenValue(e, tr) * g;
    d->MoveTo(sign * L * s, H * s);
    d->LineTo(sign * L * s, yr * s);
    d->LineTo(0, yr * s);
    if (side) d->Draw_Text(0, yr * s + h, h, 0, Format("%.2f", DiZhenValue(e, tr)).c_str());
    d->Pop_ENV();
    return 1;
}
