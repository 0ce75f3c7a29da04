// The shelter's dimension-and-load sketch: the section with its dimensions, the
// loads of the combinations that are switched on, the level and water marks and
// the caption.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "drawing/pen_sgtex.h"
#include "lining/shelter/shelter_data.h"

namespace {

// Values within half a thousandth of zero print as "±0.000", so a tiny negative never shows as
// "-0.000"; any other value prints with three decimals, e.g. 1.5 gives "1.500".
std::string LevelText(float v) {
    if (std::fabs(v) < 0.0005f) return "±0.000";
    char text[48];
    std::snprintf(text, sizeof text, "%.3f", v);
    return text;
}

}  // namespace

// Returns 0 for a null drawing or a failed size check. Otherwise the section, its loads and its
// marks are drawn into one pen at scale 150, that pen is inserted into the drawing at the origin,
// and the section drawer's result is returned.
int CChenQiData::DrawJianTu(CBase_SGT* drawing) {
    if (!drawing) return 0;
    // The load diagrams put an arrow every five paper millimetres: a size far
    // beyond the grid's would draw millions of them.
    if (!SizeCheck().ok()) return 0;
    auto pen = std::make_unique<CPenSGTEx>();
    pen->SetCurBiLi(150.0f, false);
    const CChenQiCanShu& p = m_CanShu;
    int result;
    if (p.nType < kChenQiQuQiang) {
        // The straight-wall drawer takes the floor as one number: -1 for no floor, 0 for a flat
        // floor, or the invert rise fi.
        const float d = p.nType == kChenQiZhiQiangWuDiBan ? -1.0f : p.nType == kChenQiZhiQiangDiBan ? 0.0f : p.fi;
        result = pen->Draw_StraightWallSection(p.L, p.H, p.f, d, p.R, p.tc, p.tw, p.tb, p.nZhiZuo, 0, nullptr, nullptr,
                                               nullptr, nullptr);
    } else {
        result = pen->Draw_CurvedWallSection(p.L, p.H, p.f, p.fs, p.fi, p.tc, p.tb, 0, nullptr, nullptr, nullptr);
    }
    // The loads go into the same pen before insertion, so they land in the drawing together with
    // the section.
    DrawHeZai(*pen, m_bShowHeZai);
    drawing->InsertDxf(*pen, 0, 0, 0, 1.0f, 1.0f);
    return result;
}

int CChenQiData::DrawHeZai(CPenSGTEx& pen, int show) const {
    const CChenQiCanShu& p = m_CanShu;
    // u is the model length of one paper unit at the pen's scale. Every offset below is a multiple
    // of u, so the spacing stays fixed on paper whatever the section's size.
    const float u = pen.GetAbsLength(1.0f);
    float y0 = 0;
    // y0 is the bottom reference level: 0 without a floor, -tb/2 with a flat floor, and -fi - tb/2
    // for an invert or a curved wall.
    if (p.nType == kChenQiZhiQiangDiBan) y0 = -p.tb / 2;
    else if (p.nType != kChenQiZhiQiangWuDiBan) y0 = -p.fi - p.tb / 2;
    // e is the outward offset of the outer face from half the clear width; a curved wall adds its
    // side rise fs.
    const float e = p.nType == kChenQiQuQiang ? p.tc / 2 + p.fs : p.tw / 2;
    const float xr = p.L / 2 + e, xl = -xr;
    const float yt = p.H + p.f + p.tc;
    // These counters stack the diagrams 20u apart. nSide and nBottom also push the water mark and
    // the caption outward.
    int nTop = 0, nSide = 0, nBottom = 0;

    pen.Draw_LevelMark(0, y0, LevelText(0).c_str());
    // A load diagram of one value along a straight line.
    auto load = [&](float x1, float y1, float x2, float y2, float q, int side, const char* color) {
        const float x[2] = {x1, x2}, y[2] = {y1, y2}, v[2] = {q, q};
        pen.Draw_LineLoad(2, x, y, v, 1, side, nullptr, color, 2.5f);
    };
    if (show) {
        // Backfill sits 7u above the top and takes the first top row, so combination top loads
        // start at yt + 25u.
        if (p.huiTian > 0.001f) {
            load(xl, yt + 7 * u, xr, yt + 7 * u, p.huiTian, 0, "6");
            nTop = 1;
        }
        static const char* const kColors[3] = {"1", "2", "3"};
        for (int k = 0; k < 3; ++k) {
            // Combination 0 is always drawn; the other two only when they are switched on.
            if (k != 0 && !m_bZuHe[k]) continue;
            const float top = p.q[0][k], bottom = p.q[1][k], side = p.q[2][k];
            if (std::fabs(top) > 0.001f) {
                const float y = yt + 5 * u + 20 * u * nTop;
                load(xl, y, xr, y, top, 0, kColors[k]);
                ++nTop;
            }
            if (std::fabs(side) > 0.001f) {
                ++nSide;
                const float x = xl - 20 * u * nSide;
                // Side loads are mirrored: the left one at x, the right one at -x with side flag
                // 1.
                load(x, y0, x, yt, side, 0, kColors[k]);
                load(-x, y0, -x, yt, side, 1, kColors[k]);
            }
            if (p.nType != kChenQiZhiQiangWuDiBan && std::fabs(bottom) > 0.001f) {
                ++nBottom;
                const float y = y0 - 5 * u - 20 * u * nBottom;
                load(xl, y, xr, y, bottom, 1, kColors[k]);
            }
        }
    }
    // The water mark stands 15u beyond the outermost right side diagram. Its height is the head
    // scaled by 1000, measured from y0.
    const float xw = -xl + 20 * u * nSide + 15 * u, yw = p.shuiTou * 1000 + y0;
    pen.Draw_LevelMark(xw, yw, LevelText(p.shuiTou).c_str());
    pen.Draw_GroundMark(xw, yw, 1, nullptr, "4");
    // The caption is drawn with JT state 1, which is set back to 0 right after.
    pen.SetJTState(1);
    // The caption goes below the lowest bottom diagram.
    pen.Draw_DrawingName(0, y0 - 30 * u - 20 * u * nBottom, m_strJtTitle[0].c_str(), false, 'R');
    pen.SetJTState(0);
    return 1;
}
