// The grid beam's drawings in plan, in m: the analysis sketch, the forces and
// the reinforcement (and the deflections and crack widths, which no run draws).
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/globals.h"
#include "design/steeltext.h"
#include "platform/failure.h"
#include "platform/parallel.h"
#include "members/beams/jzl_calc.h"
#include "members/beams/jzl_data.h"

namespace {

// Keeps the pen's colour across a primitive that sets its own.
class KeepColor {
public:
    explicit KeepColor(CBase_SGT* d) : d_(d), color_(d->GetCurColor()) {}
    ~KeepColor() { d_->SetCurColor(std::to_string(color_).c_str()); }

private:
    CBase_SGT* d_;
    int color_;
};

void AlongBeam(CBase_SGT* d, const JZL_BEAM& b, float x0, float y0, int code, int pos, const std::string& text,
               float offset) {
    d->Draw_Text_Along_Line(b.x1 + x0, b.y1 + y0, b.x2 + x0, b.y2 + y0, code, pos, text.c_str(), b.text_height,
                            offset);
}

}  // namespace

void CJzlJs::SetTextHeights() {
    float total = 0;
    for (const JZL_BEAM& b : m_Beams) total += BeamLength(b);
    m_fTextHeight = m_Beams.empty() ? 0.2f : total / static_cast<float>(m_Beams.size()) / 6 * 0.25f;
    for (JZL_BEAM& b : m_Beams) b.text_height = m_fTextHeight;
}

void CJzlJs::DrawNode(CBase_SGT* d, const JZL_NODE& node, float x0, float y0) {
    if (node.hidden || node.support == 0) return;
    KeepColor keep(d);
    d->SetCurColor(node.support == 1 ? "1" : "2");
    d->Draw_Rect_C(0.8f, 0.8f, node.x + x0, node.y + y0, 0);
}

void CJzlJs::DrawBeamOutline(CBase_SGT* d, const JZL_BEAM& b, float x0, float y0) {
    if (b.absent) return;
    if (b.secondary) {
        KeepColor keep(d);
        d->SetCurColor("14");
        d->Draw_Line(b.x1 + x0, b.y1 + y0, b.x2 + x0, b.y2 + y0);
        return;
    }
    d->SetCurColor("3");
    const float w = b.text_height / 10;
    d->Draw_Pline(b.x1 + x0, b.y1 + y0, b.x2 + x0, b.y2 + y0, w, w);
}

void CJzlJs::DrawBeamLabel(CBase_SGT* d, const JZL_BEAM& b, float x0, float y0) {
    if (b.absent) return;
    const float t = b.text_height;
    AlongBeam(d, b, x0, y0, 7, 3, "(" + std::to_string(b.element) + ")", 0.2f * t);
    AlongBeam(d, b, x0, y0, 8, 3, FixedText(b.b, 0) + "*" + FixedText(b.h, 0), -1.2f * t);
}

void CJzlJs::DrawForceText(CBase_SGT* d, const JZL_BEAM& b, float x0, float y0) {
    if (b.absent) return;
    const float t = b.text_height;
    const int pos[3] = {1, 3, 5};
    for (int j = 0; j < 3; ++j) AlongBeam(d, b, x0, y0, 8, pos[j], FixedText(b.moment[2][j], 2), 0.2f * t);
    AlongBeam(d, b, x0, y0, 8, 1, FixedText(b.shear[0], 2), -1.2f * t);
    AlongBeam(d, b, x0, y0, 8, 5, FixedText(-b.shear[2], 2), -1.2f * t);
    AlongBeam(d, b, x0, y0, 8, 1, FixedText(b.torque[0], 2), -2.4f * t);
    AlongBeam(d, b, x0, y0, 8, 5, FixedText(-b.torque[2], 2), -2.4f * t);
}

void CJzlJs::DrawSteelText(CBase_SGT* d, const JZL_BEAM& b, float x0, float y0) {
    if (b.absent) return;
    const float t = b.text_height;
    const int pos[3] = {1, 3, 5};
    for (int j = 0; j < 3; ++j) {
        // A failed section says 超筋 in place of its -1.
        AlongBeam(d, b, x0, y0, 8, pos[j], SteelAreaText(b.top_steel[j], "%.0f"), 0.2f * t);
        AlongBeam(d, b, x0, y0, 8, pos[j], SteelAreaText(b.bottom_steel[j], "%.0f"), -1.2f * t);
    }
    AlongBeam(d, b, x0, y0, 8, 1, FixedText(b.shear_stirrup[0], 0), -2.4f * t);
    AlongBeam(d, b, x0, y0, 8, 5, FixedText(b.shear_stirrup[2], 0), -2.4f * t);
}

namespace {

// The outlines of every beam, a colour, the texts of one primitive over every
// beam, then the title below the grid.
template <typename Texts>
void Compose(CJzlJs& js, CBase_SGT* d, float x0, float y0, const char* color, Texts texts, const char* title) {
    d->SetCurColor("3");
    for (const JZL_BEAM& b : js.m_Beams) js.DrawBeamOutline(d, b, x0, y0);
    d->SetCurColor(color);
    texts();
    d->Set_Default_ENV();
    d->SetCurColor("7");
    d->SetCurStyle("HZ");
    const float T = 0.05f * (js.m_fWidth + js.m_fHeight);
    d->Draw_Text(T + x0, -2 * T + y0, T, 0, title);
    d->Set_Default_ENV();
}

}  // namespace

void CJzlJs::DrawJiSuanJianTu(CBase_SGT* d, float x0, float y0) {
    Compose(*this, d, x0, y0, "3", [&] {
        for (const JZL_NODE& n : m_Nodes) DrawNode(d, n, x0, y0);
        d->SetCurColor("3");
        for (const JZL_BEAM& b : m_Beams) DrawBeamLabel(d, b, x0, y0);
    }, "计算简图");
}

void CJzlJs::DrawNeiLiJianTu(CBase_SGT* d, float x0, float y0) {
    Compose(*this, d, x0, y0, "1", [&] {
        for (const JZL_BEAM& b : m_Beams) DrawForceText(d, b, x0, y0);
    }, "内力简图");
}

void CJzlJs::DrawPeiJinJianTu(CBase_SGT* d, float x0, float y0) {
    Compose(*this, d, x0, y0, "2", [&] {
        for (const JZL_BEAM& b : m_Beams) DrawSteelText(d, b, x0, y0);
    }, "配筋简图");
}

std::vector<kv::FailedFile> CJzlJs::WriteDxf() {
    if (m_Nodes.empty()) return {};
    PrepareDrawings();
    std::vector<kv::FailedFile> unwritten = WriteDrawings({0, 1, 2});
    tell_error(kv::err::kNotice, "Ok 4 !");
    tell_error(kv::err::kNotice, "Ok 5 !");
    return unwritten;
}

void CJzlJs::PrepareDrawings() {
    if (m_Nodes.empty()) return;
    const auto [xmin, xmax] = std::minmax_element(m_Nodes.begin(), m_Nodes.end(),
                                                  [](const JZL_NODE& a, const JZL_NODE& b) { return a.x < b.x; });
    const auto [ymin, ymax] = std::minmax_element(m_Nodes.begin(), m_Nodes.end(),
                                                  [](const JZL_NODE& a, const JZL_NODE& b) { return a.y < b.y; });
    m_fWidth = xmax->x - xmin->x;
    m_fHeight = ymax->y - ymin->y;
    SetTextHeights();
}

std::vector<kv::FailedFile> CJzlJs::WriteDrawings(const std::vector<int>& which) {
    if (m_Nodes.empty()) return {};
    // Each drawing is made in a pen of its own from the grid, which none of
    // them changes, and written to a file of its own: those asked go on threads
    // side by side. The report's pictures and the drawing view take each as it
    // is made: a large grid's drawings are not read back from the disk.
    auto write = [this](int k) {
        CBase_SGT d;
        d.New((G_strWorkPath + m_pData->GetDxfFileName(k)).c_str());
        d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
        d.Write_Tables();
        d.Begin_Entity();
        // An outline and the texts of every beam, the supports and the title.
        const std::size_t texts[3] = {2, 7, 8};
        d.ReserveEntities(m_Beams.size() * (1 + texts[k]) + (k == 0 ? m_Nodes.size() : 0) + 1);
        if (k == 0) DrawJiSuanJianTu(&d, 0, 0);
        else if (k == 1) DrawNeiLiJianTu(&d, 0, 0);
        else DrawPeiJinJianTu(&d, 0, 0);
        d.End_Entity();
        // Why the file could not be written (errno belongs to this thread), or 0.
        return d.CloseHanded() ? 0 : (errno ? errno : EIO);
    };
    std::vector<int> errors(which.size(), 0);
    kv::platform::RunSideBySide(which.size(), [&](std::size_t k) { errors[k] = write(which[k]); });
    std::vector<kv::FailedFile> unwritten;
    for (std::size_t k = 0; k < which.size(); ++k)
        if (errors[k])
            unwritten.push_back({G_strWorkPath + m_pData->GetDxfFileName(which[k]), kv::platform::ReasonOf(errors[k])});
    return unwritten;
}

int jzl_draw_preview(CJzlData* data, CBase_SGT* drawing) {
    // One object for every redraw: its tables are made again each time, the
    // object itself (and its analysis parts) only once.
    static CJzlJs preview;
    JS_ERROR_CODE = 0;
    preview.Cleanup();
    preview.jzl_build_grid(data);
    if (JS_ERROR_CODE) return 0;
    preview.jzl_prepare_model();
    if (JS_ERROR_CODE) return 0;
    for (const JZL_BEAM& b : preview.m_Beams) preview.DrawBeamOutline(drawing, b, 0, 0);
    for (const JZL_NODE& n : preview.m_Nodes) preview.DrawNode(drawing, n, 0, 0);
    return JS_ERROR_CODE ? 0 : 1;
}
