// The shelter calculation's drawings: the dimension-and-load sketch, the value
// diagrams of every combination along the lining's centre line and the
// reinforcement areas.
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/globals.h"
#include "drawing/geom.h"
#include "drawing/pen_sgtex.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

constexpr double kPi = kv::drawing::kPi;

float Degrees(float radians) { return static_cast<float>(radians * 180.0 / kPi); }

// Unit text of each diagram's title ("%s" for none).
const char* const kUnitFormat[kChenQiDiagramNum] = {"%s",       "%s",         "%s(kN/m)", "%s(kN/m)", "%s(kN.m/m)",
                                                    "%s(mm)",   "%s(mm)",     "%s(度)",   "%s(kPa)",  "%s"};

// How far a side part bulges out of the line through its ends: the side arch's
// rise, or half the wall.
float SideBulge(const CChenQiCanShu& p) { return p.nType == kChenQiQuQiang ? p.tc / 2 + p.fs : p.tw / 2; }

// Centre of the floor or invert on the axis.
float FloorCentreY(const CChenQiCanShu& p) { return p.nType >= kChenQiZhiQiangYangGong ? -p.fi - p.tb / 2 : -p.tb / 2; }

// The outline under a picture (mode 0 sketch, 1 reinforcement, 2 centre line).
int DrawOutline(CPenSGTEx& pen, const CChenQiCanShu& p, int mode, const char* title,
                const std::vector<std::string>* bars) {
    if (p.nType == kChenQiQuQiang)
        return pen.Draw_CurvedWallSection(p.L, p.H, p.f, p.fs, p.fi, p.tc, p.tb, mode, title, bars, nullptr);
    const float d = p.nType == kChenQiZhiQiangWuDiBan ? -1.0f : p.nType == kChenQiZhiQiangDiBan ? 0.0f : p.fi;
    return pen.Draw_StraightWallSection(p.L, p.H, p.f, d, p.R, p.tc, p.tw, p.tb, p.nZhiZuo, mode, title, bars,
                                        nullptr, nullptr);
}

// One half of a part: an arc about (cx, cy) from a0 to a1 degrees, or the
// straight line (x1, y1)-(x2, y2).
struct Half {
    bool arc = false;
    float cx = 0, cy = 0, r = 0, a0 = 0, a1 = 0;
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    bool reverse = false;
};

Half Straight(float x1, float y1, float x2, float y2, bool reverse) {
    Half h;
    h.x1 = x1, h.y1 = y1, h.x2 = x2, h.y2 = y2;
    h.reverse = reverse;
    return h;
}

// The circle through three points with the directions (degrees) to the first
// and third point, the third one turn on when below the first.
bool Circle3(const float* x, const float* y, Half* h) {
    float s = 0, e = 0;
    if (!get_arc_3points(x, y, &h->r, &h->cx, &h->cy, &s, &e)) return false;
    h->arc = true;
    h->a0 = Degrees(s);
    h->a1 = Degrees(e);
    if (h->a1 < h->a0) h->a1 += 360;
    return true;
}

// The arc halved at its middle angle; the first half reversed or the second.
void SplitArc(const Half& h, bool reverseFirst, Half out[2]) {
    const float mid = (h.a0 + h.a1) / 2;
    out[0] = out[1] = h;
    out[0].a1 = mid;
    out[1].a0 = mid;
    out[0].reverse = reverseFirst;
    out[1].reverse = !reverseFirst;
}

// The two halves of part `part`: [0] the right half in stored order, [1] the
// left half reversed (the floor's [0] is its left half, reversed).
void PartHalves(const CChenQiCanShu& p, int part, float xt, float yt, float xb, float yb, Half out[2]) {
    const float crownY = p.H + p.f + p.tc / 2;
    if (part == 0) {
        const float x[3] = {-xt, 0, xt}, y[3] = {yt, crownY, yt};
        Half h;
        // A crown without rise has no circle: it is drawn as two straight lines.
        if ((p.nType == kChenQiQuQiang && p.f < 0.001f) || !Circle3(x, y, &h)) {
            out[0] = Straight(-xt, yt, 0, crownY, false);
            out[1] = Straight(0, crownY, xt, yt, true);
            return;
        }
        SplitArc(h, false, out);
        return;
    }
    if (part == 1) {
        const float b = SideBulge(p);
        const float xr[3] = {-xb, p.L / 2 + b, -xt}, yr[3] = {yb, p.H / 2, yt};
        const float xl[3] = {xt, -p.L / 2 - b, xb}, yl[3] = {yt, p.H / 2, yb};
        const bool curved = p.nType == kChenQiQuQiang && p.fs >= 0.001f;
        if (!curved || !Circle3(xr, yr, &out[0])) out[0] = Straight(xr[0], yr[0], xr[2], yr[2], false);
        if (!curved || !Circle3(xl, yl, &out[1])) out[1] = Straight(xl[0], yl[0], xl[2], yl[2], false);
        out[1].reverse = true;
        return;
    }
    const float yc = FloorCentreY(p);
    const float x[3] = {xb, 0, -xb}, y[3] = {yb, yc, yb};
    Half h;
    if (p.nType >= kChenQiZhiQiangYangGong && p.fi >= 0.001f && Circle3(x, y, &h)) {
        SplitArc(h, true, out);
        return;
    }
    out[0] = Straight(xb, yb, 0, yc, true);
    out[1] = Straight(0, yc, -xb, yb, false);
}

// The half of a part that lies on the right of the axis.
bool RightHalf(int part, int h) { return part == 2 ? h == 1 : h == 0; }

}  // namespace

int CChenQiJiSuan::DrawNeiLiTu(int q, int c, CPenSGTEx& pen, float k) {
    if (q < 1 || q > 8 || c < 0 || c >= kChenQiZuHeNum) return 1;
    const CChenQiData* data = Data();
    const CChenQiResult* result = Result();
    if (!data || !result) return 1;
    float xt = 0, yt = 0, xb = 0, yb = 0;
    const int found = data->GetPartGeometry(1, &xt, &yt, &xb, &yb);
    if (found != 1) return found;

    const CChenQiCanShu& p = data->m_CanShu;
    const int count = data->m_nFenDuan + 1;
    // q 1: the normal displacement moved by the tangential one; 2-8: N, Q, M,
    // tangential and normal displacement, rotation, resistance.
    const int quantity = q == 1 ? 4 : q - 2;
    const int parts = static_cast<int>(result->m_Parts.size());
    for (int part = 0; part < parts && part < kChenQiPartNum; ++part) {
        if (part == 2 && p.nType == kChenQiZhiQiangWuDiBan) continue;
        const CChenQiResultPart& rp = result->m_Parts[static_cast<std::size_t>(part)];
        const std::vector<float>& values = rp.Values(quantity, c);
        const std::vector<float>& tangential = rp.Values(3, c);
        // Results of another segment count (edited since the calculation) have
        // no nodes where this count puts them: nothing to draw here.
        if (static_cast<int>(values.size()) != count) continue;
        if (q == 1 && static_cast<int>(tangential.size()) != count) continue;
        const float* second = q == 1 ? tangential.data() : nullptr;
        Half halves[2];
        PartHalves(p, part, xt, yt, xb, yb, halves);
        for (int h = 0; h < 2; ++h) {
            const Half& s = halves[h];
            int mode = 2;
            if (q == 1 || q == 6) mode = 3;
            else if (q == 3 && RightHalf(part, h)) mode = 4;
            if (s.arc)
                pen.Draw_ArcNormalValue(CPenSGT::LT_FINE, s.cx, s.cy, s.r, s.a0, s.a1, count, values.data(), k, mode,
                                        second, s.reverse, true, nullptr, "4");
            else
                pen.Draw_LineNormalValue(CPenSGT::LT_FINE, s.x1, s.y1, s.x2, s.y2, count, values.data(), k, mode,
                                         second, s.reverse, true, nullptr, "4");
        }
    }
    return 1;
}

int CChenQiJiSuan::DrawResult(int a, CBase_SGT* drawing, int) {
    CChenQiData* data = Data();
    if (!drawing || !data || a < 0 || a >= kChenQiDiagramNum) return 0;
    const CChenQiCanShu& p = data->m_CanShu;
    const int mode = a == 0 ? 0 : 2;
    const bool once = a == 0 || a == 9;
    int result = 0;
    int picture = 0;
    for (int c = 0; c < kChenQiZuHeNum; ++c) {
        if (once ? c != 0 : !data->m_bZuHe[c]) continue;
        auto pen = std::make_unique<CPenSGTEx>();
        std::string title;
        if (a == 9) {
            title = data->m_strJtTitle[a];
        } else if (a != 0) {
            char head[160], text[200];
            std::snprintf(head, sizeof head, "%s(%s)", data->m_strJtTitle[a].c_str(), G_ZuHeName[c]);
            std::snprintf(text, sizeof text, kUnitFormat[a], head);
            title = text;
        }
        pen->SetCurBiLi(data->m_fBiLi[a], false);
        result = DrawOutline(*pen, p, mode, title.c_str(), nullptr);
        if (a >= 1 && a <= 8) result = DrawNeiLiTu(a, c, *pen, data->m_fZhi[a]);
        if (a == 0) data->DrawHeZai(*pen, data->m_fZhi[0] >= 0.9f ? 1 : 0);
        const CChenQiResult* archive = Result();
        if (a == 9 && archive) {
            const float b = SideBulge(p);
            char text[64];
            const int parts = static_cast<int>(archive->m_Parts.size());
            for (int part = 0; part < parts && part < kChenQiPartNum; ++part) {
                if (part == 2 && p.nType == kChenQiZhiQiangWuDiBan) continue;
                const CChenQiResultPart& rp = archive->m_Parts[static_cast<std::size_t>(part)];
                for (int s = 0; s < 2; ++s) {
                    std::snprintf(text, sizeof text, "%.0fmm2", s == 0 ? rp.m_fAsIn : rp.m_fAsOut);
                    const char* color = rp.m_nFlag[s] ? "3" : "1";
                    const bool inner = s == 0;
                    if (part == 0) {
                        pen->Draw_Text(6, 0, p.H + p.f + p.tc / 2, 0, text, inner ? "TC" : "BC", nullptr, color);
                    } else if (part == 1) {
                        pen->Draw_Text(6, p.L / 2 + b, p.H / 2, 90, text, inner ? "BC" : "TC", nullptr, color);
                        pen->Draw_Text(6, -p.L / 2 - b, p.H / 2, 90, text, inner ? "TC" : "BC", nullptr, color);
                    } else {
                        pen->Draw_Text(6, 0, FloorCentreY(p), 0, text, inner ? "BC" : "TC", nullptr, color);
                    }
                }
            }
        }
        // Each further picture goes under the one before: the section's height
        // at the diagram's scale and 60 paper mm between.
        ++picture;
        float y = 0;
        if (picture > 1) {
            const float i1 = static_cast<float>(picture - 1);
            float height = -(p.H + p.f + p.tc) * i1;
            if (p.nType > kChenQiZhiQiangWuDiBan) height -= i1 * p.tb;
            if (p.nType == kChenQiQuQiang) height -= i1 * p.fi;
            y = height * 100 / pen->GetCurBiLi() - 60 * pen->GetAbsLength(1) * i1;
        }
        drawing->InsertDxf(*pen, 0, y, 0, 1.0f, 1.0f);
    }
    return result;
}
