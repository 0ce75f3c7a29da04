/*
 * Runs, checks and reports the sections that stand on two supports, and draws value and
 * deformation diagrams along their arcs. JiSuan and JiSuanWhole both go through Run, which refuses
 * a missing report, fewer than one element per part, an unknown support kind or an unusable record
 * before BeforeRun and the driver; Solve skips those checks. MakeSetup builds the chain afresh on
 * every call from the derived type's parts. The left support's rows start it, and either the right
 * support's rows or a symmetry cut end it, so the chain helpers and the segment report agree on
 * half or whole. Results hold six values per node, with the parts one after another.
 */
#include "lining/sections/jm_supported.h"

#include <cmath>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "lining/engine/canshu.h"
#include "lining/engine/owner.h"

namespace {

constexpr float kPi = 3.1415927f;

bool SupportKnown(int kind) { return kind >= 0 && kind <= 2; }

}  // namespace

// The whole section is run exactly when IsSymHalf says no half can be taken.
int CJmSupported::JiSuan(std::FILE* fp) { return Run(fp, !IsSymHalf()); }

int CJmSupported::JiSuanWhole(std::FILE* fp) { return Run(fp, true); }

int CJmSupported::Run(std::FILE* fp, bool whole) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!CheckSupports(whole) || !CheckRecord()) return -1;
    BeforeRun();
    // The writer keeps this run's half-or-whole choice, so the segment tables and support blocks
    // follow the same chain the driver solved.
    return kv::lining::RunAndWriteOutput(*this, n, MakeSetup(n, whole), false,
                                         [this, whole](int count, const double* nodes, std::FILE* report) {
                                             return WriteSegments(count, nodes, report, whole);
                                         },
                                         fp);
}

bool CJmSupported::CheckSupports(bool whole) const {
    const int sides = whole ? 2 : 1;
    const char* names[2] = {"左支座", "右支座"};
    for (int k = 0; k < sides; ++k) {
        // k 0 checks the left support (side 1) and k 1 the right one (side 0); with alike supports
        // the right one takes the left kind, so the message then names just 支座.
        const int kind = SupportKind(k == 0 ? 1 : 0);
        if (SupportKnown(kind)) continue;
        tell_error1(kv::err::kDataError, "%s类型%d不是铰支(0)、固定支座(1)或弹性支座(2)，不能计算!",
                    ZhiZuoSym ? "支座" : names[k], kind);
        return false;
    }
    return true;
}

int CJmSupported::WriteCanShu(std::FILE* fp) {
    if (!fp) return -1;
    char names[2][16];
    // The lines point into names for the support names CanShuLines writes there, so the buffer has
    // to stay alive here until the block is written.
    return kv::lining::WriteCanShuBlock(fp, CanShuLines(names), m_fE);
}

bool CJmSupported::CheckRecord() const {
    char names[2][16];
    return kv::lining::CanShuValuesUsable(CanShuLines(names), m_fE) && CheckShape();
}

bool CJmSupported::ThicknessFits(const char* thickness, float t, const char* radius, float R) {
    // The inner face's radius is R − t/2, which stays positive only for t below 2R: with R 2.6 m a
    // thickness of 5.2 m is refused.
    if (t < 2 * R) return true;
    tell_error1(kv::err::kDataError, "%s%.3fm不小于%s%.3fm的两倍，拱的内表面不存在，不能计算!", thickness, t, radius, R);
    return false;
}

bool CJmSupported::RecordFinite() const {
    char names[2][16];
    for (const kv::lining::CanShuLine& line : CanShuLines(names))
        if (!line.text && !std::isfinite(line.value)) return false;
    return true;
}

const char* CJmSupported::SupportName(int kind, char* buffer, std::size_t size) {
    if (SupportKnown(kind)) return G_ZhiZuoName[kind];
    // A kind outside the table, such as 5, comes back as "5" written into buffer.
    std::snprintf(buffer, size, "%d", kind);
    return buffer;
}

kv::lining::DriverResult CJmSupported::Solve(int n, bool whole, std::FILE* log) {
    // Unlike JiSuan, this runs without the support and record checks.
    BeforeRun();
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n, whole), log);
}

kv::lining::DriverSetup CJmSupported::MakeSetup(int n, bool whole) {
    kv::lining::DriverSetup setup;
    AddParts(setup, n, whole);
    // The chain always starts at the left support; side 1 picks its kind, coefficient and foot
    // thickness.
    SupportRows(setup.startRows, 1);
    if (whole) SupportRows(setup.endRows, 0);
    else BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);  // the crown is a symmetry cut
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    return setup;
}

// These rebuild the setup on each call, taking the whole section exactly when no symmetric half
// can be taken, as JiSuan does.
void CJmSupported::ChainDm(int n, const double* H, double* D) {
    kv::lining::ChainDm(n, MakeSetup(n, !IsSymHalf()), H, D);
}

void CJmSupported::ChainFm(int n, const double* H, const double* P, double* F) {
    kv::lining::ChainFm(n, MakeSetup(n, !IsSymHalf()), H, P, F);
}

void CJmSupported::Propagate(int n, const double* X0, const double* H, const double* P, double* nodes) {
    kv::lining::Propagate(n, MakeSetup(n, !IsSymHalf()), X0, H, P, m_fE, nodes);
}

int CJmSupported::SupportRows(double* rows, int side) const {
    SupportMatrix(SupportKind(side), rows, SupportK(side), FootThickness(side), m_fE, side);
    return 0;
}

int CJmSupported::WriteSegments(int n, const double* nodes, std::FILE* report, bool whole) {
    const std::vector<kv::lining::SegmentPart> parts = SegmentParts(whole);
    kv::lining::WriteSegmentParts(*this, n, nodes, parts.data(), static_cast<int>(parts.size()), report);
    if (!whole) {
        kv::lining::WriteSupportBlock(report, nodes, "");
        return 0;
    }
    kv::lining::WriteSupportBlock(report, nodes, "左");
    // Each part writes n + 1 nodes of six values, so the right support's node is the last of all:
    // with four parts and n = 10 it is node 43, which starts 258 values in.
    const std::size_t last = parts.size() * static_cast<std::size_t>(n + 1) - 1;
    kv::lining::WriteSupportBlock(report, nodes + last * 6, "右");
    return 0;
}

std::vector<CJmSupported::ValueNode> CJmSupported::DrawValueArc(CBase_SGT* d, int q, int n, const double* res,
                                                                float x, float y, float R, float from, float to,
                                                                float g, float k, int side, int outward,
                                                                bool start) {
    std::vector<ValueNode> nodes;
    if (!d || !res || n < 1) return nodes;
    // A diagram with outward 1 is laid off along the arc's outer normal; any other value lays it
    // off along the inner normal.
    const float s = m_fBiLi, dir = outward == 1 ? 1.0f : -1.0f;
    for (int i = 0; i <= n; ++i) {
        // The node angle steps linearly from `from` to `to`: from 90, to 30 and n 4 give 90, 75,
        // 60, 45 and 30 degrees.
        const float t = (from - static_cast<float>(i) * (from - to) / static_cast<float>(n)) * kPi / 180;
        const float ct = std::cos(t), st = std::sin(t);
        // Node i's value is res[6 * i], six values on from the node before.
        ValueNode p{x + R * ct, y + R * st, 0, 0, res[6 * i], DiagramValue(q, res[6 * i], side, k)};
        p.px = LaidOff(p.mx, dir * g, Held(p.shown), ct);
        p.py = LaidOff(p.my, dir * g, Held(p.shown), st);
        // Without start, node 0 is joined from the current point, so consecutive arcs chain into
        // one line.
        if (i == 0 && start) d->MoveTo(Scaled(p.px, s), Scaled(p.py, s));
        else d->LineTo(Scaled(p.px, s), Scaled(p.py, s));
        nodes.push_back(p);
    }
    return nodes;
}

std::vector<CJmSupported::ShapeNode> CJmSupported::DrawShapeArc(CBase_SGT* d, const double* res, int n, float x,
                                                                float y, float R, float from, float to,
                                                                float factor, int side, bool start) {
    std::vector<ShapeNode> nodes;
    if (!d || !res || n < 1) return nodes;
    const float s = m_fBiLi;
    for (int i = 0; i <= n; ++i) {
        const float t = (from - static_cast<float>(i) * (from - to) / static_cast<float>(n)) * kPi / 180;
        const float ct = std::cos(t), st = std::sin(t);
        // Components 3 and 4 of each node's record are its displacements u and v.
        const float u = Held(res[6 * i + 3]), v = Held(res[6 * i + 4]);
        // For side 1 the tangent (sin t, −cos t) runs clockwise about the centre; side 0 takes the
        // mirrored (−sin t, cos t).
        const float tx = side ? st : -st, ty = side ? -ct : ct;
        ShapeNode p{x + R * ct, y + R * st, 0, 0, u, v};
        p.px = Moved(p.mx, factor, u, tx, v, ct);
        p.py = Moved(p.my, factor, u, ty, v, st);
        if (i == 0 && start) d->MoveTo(Scaled(p.px, s), Scaled(p.py, s));
        else d->LineTo(Scaled(p.px, s), Scaled(p.py, s));
        nodes.push_back(p);
    }
    return nodes;
}

void CJmSupported::ValueText(CBase_SGT* d, int q, const ValueNode& p, float dx, float dy) const {
    const float s = m_fBiLi, h = m_fTextHeight;
    d->Draw_Text(Scaled(p.px, s) + dx * h, Scaled(p.py, s) + dy * h, h, 0,
                 DiagramLabel(q, p.c, p.shown).c_str());
}

void CJmSupported::ShapeText(CBase_SGT* d, const ShapeNode& p, float dx, float dy) const {
    const float s = m_fBiLi, h = m_fTextHeight;
    char text[64];
    // Displacements are held in metres and written in millimetres.
    std::snprintf(text, sizeof text, "(%.2f, %.2f)", p.u * 1000, p.v * 1000);
    d->Draw_Text(Scaled(p.px, s) + dx * h, Scaled(p.py, s) + dy * h, h, 0,
                 text);
}
