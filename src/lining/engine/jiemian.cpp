/*
 * Implements the shared part of every lining cross-section. RecordLines joins a common line of
 * twelve fields to each section's own lines from OwnLines, and LoadData, SaveData, ReadRecord and
 * ThinnestPart all walk that one list, so the file order is fixed in one place. DrawJsJt scales
 * the sketch and clears m_bJieMianDrawn, while DrawJieMian sets it, and DrawLabel only writes
 * while it is set. The virtual defaults answer for a closed, symmetric section that draws no
 * result diagrams.
 */
#include "lining/engine/jiemian.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/textio.h"
#include "drawing/base_sgt.h"
#include "lining/engine/canshu.h"
#include "lining/engine/hezai.h"
#include "lining/engine/lineio.h"
#include "lining/engine/owner.h"
#include "lining/engine/ranges.h"
#include "base/jsdata.h"

namespace kv::lining {

// Lengths, angles and factors only need to fit the range -kWritable to kWritable; they point the
// record at a float field.
RecordField Length(const char* label, float& field) { return {{label, "m", -kWritable, kWritable}, &field}; }
RecordField Angle(const char* label, float& field) { return {{label, "度", -kWritable, kWritable}, &field}; }
RecordField Factor(const char* label, float& field) { return {{label, "", -kWritable, kWritable}, &field}; }
RecordField Resistance(const char* label, float& field) { return {{label, "MN/m3", 0, range::kBig}, &field}; }
// A kind is a whole number from 0 to last and points the record at an int field, leaving real
// null.
RecordField Kind(const char* label, int& field, int last) {
    return {{label, "", 0, double(last), false, true}, nullptr, &field};
}

}  // namespace kv::lining

namespace {

using kv::lining::RecordField;
using kv::lining::RecordLine;

// The line's format and scan targets, "%f" or "%d" by field.
std::string Format(const RecordLine& fields, std::vector<kv::detail::ScanTarget>& targets) {
    // Builds the scanf-style format, such as "%f,%f,%d" for a real, a real and a whole field. It
    // appends one target per field to `targets`, which the caller passes in empty.
    std::string format;
    for (const RecordField& f : fields) {
        format += format.empty() ? "" : ",";
        format += f.real ? "%f" : "%d";
        targets.push_back(f.real ? kv::detail::MakeScanTarget(f.real) : kv::detail::MakeScanTarget(f.whole));
    }
    return format;
}

}  // namespace

std::vector<RecordLine> CJieMianBase::OwnLines() { return {}; }

std::vector<float*> CJieMianBase::DesignedThicknesses() { return {}; }

bool CJieMianBase::ThinnestPart(std::string& label, float& thickness) {
    // Uses strict < so that among equal thicknesses the first wins: for 0.5, 0.4 and 0.4 the first
    // 0.4 field is chosen.
    float* thinnest = nullptr;
    for (float* t : DesignedThicknesses())
        if (!thinnest || *t < *thinnest) thinnest = t;
    // For the label, the last record field whose pointer matches is used; with no match, `label`
    // keeps what the caller passed.
    if (!thinnest) return false;
    // Named as the record names the field.
    for (const RecordLine& line : RecordLines())
        for (const RecordField& f : line)
            if (f.real == thinnest) label = f.entry.label;
    thickness = *thinnest;
    return true;
}

std::vector<RecordLine> CJieMianBase::RecordLines() {
    using namespace kv::lining;
    namespace g = kv::lining::range;
    // The common line always comes first in the file; keep its field order in step with existing
    // data files.
    RecordLine common = {Factor("轴力图比例", m_fTuBiLi[0]),      Factor("剪力图比例", m_fTuBiLi[1]),
                         Factor("弯矩图比例", m_fTuBiLi[2]),      Factor("切向位移图比例", m_fTuBiLi[3]),
                         Factor("法向位移图比例", m_fTuBiLi[4]),  Factor("转角位移图比例", m_fTuBiLi[5]),
                         {{"衬砌的弹性模量(MPa)", "MPa", -kWritable, kWritable}, &m_fE},
                         {g::kIterations, nullptr, &m_nMaxDieDai}, Factor("抗力分布图比例", m_fTuBiLi[6]),
                         {g::kCheckLevel, nullptr, &m_nKangLiYaoQiu}, Factor("法向位移容差", m_fRongCha),
                         Factor("荷载箭头比例", m_fHeZaiBiLi)};
    std::vector<RecordLine> lines = OwnLines();
    lines.insert(lines.begin(), std::move(common));
    return lines;
}

int CJieMianBase::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    // Each line as far as it reads (a record reads what its line holds).
    bool read = true;
    for (const RecordLine& fields : RecordLines()) {
        // Scans into copies so that an unread or rejected value never overwrites the member; each
        // field keeps its current value unless it is stored below.
        std::vector<float> reals;
        std::vector<int> wholes;
        for (const RecordField& f : fields) {
            reals.push_back(f.real ? *f.real : 0);
            wholes.push_back(f.whole ? *f.whole : 0);
        }
        RecordLine into = fields;
        for (std::size_t k = 0; k < into.size(); ++k) {
            if (into[k].real) into[k].real = &reals[k];
            else into[k].whole = &wholes[k];
        }
        std::vector<kv::detail::ScanTarget> targets;
        const std::string format = Format(into, targets);
        std::string line;
        // A missing line gives stored = -1. That marks the whole load as failed, but the remaining
        // lines are still attempted.
        const int stored = fgets_skip_comment(line, kv::lining::kLineSize, fp)
                               ? kv::detail::ScanFields(line, format, targets.data(), targets.size())
                               : -1;
        read = stored >= 0 && read;
        for (int k = 0; k < stored; ++k) {
            // Stops at the first implausible real, so that field and every later field on the line
            // keep their old values.
            if (fields[k].real && !kv::lining::Plausible(reals[k])) break;
            if (fields[k].real) *fields[k].real = reals[k];
            else *fields[k].whole = wholes[k];
        }
    }
    // An iteration limit below 1 would allow no resistance iteration, so it is raised to 1.
    if (m_nMaxDieDai < 1) m_nMaxDieDai = 1;
    return read ? 0 : -1;
}

bool CJieMianBase::ReadRecord(DataLines& lines, const std::string& name) {
    bool ok = true;
    const std::vector<RecordLine> record = RecordLines();
    for (std::size_t n = 0; n < record.size(); ++n) {
        const RecordLine& fields = record[n];
        // Each field named after the section: every type's record is in the file.
        std::vector<std::string> labels;
        // `labels` is filled completely before any c_str() is taken, so the pointers stored in
        // `entries` stay valid while `labels` lives.
        for (const RecordField& f : fields) labels.push_back(name + "的" + f.entry.label);
        std::vector<kv::check::FieldRange> entries;
        for (std::size_t k = 0; k < fields.size(); ++k) {
            entries.push_back(fields[k].entry);
            entries.back().label = labels[k].c_str();
        }
        std::vector<const kv::check::FieldRange*> pointers;
        // Pointers are taken only after `entries` has stopped growing; earlier pointers could be
        // left dangling by reallocation.
        for (const kv::check::FieldRange& e : entries) pointers.push_back(&e);
        const std::string missing =
            kv::check::FieldLabel(entries.front()) + " 起的 " + std::to_string(entries.size()) + " 项数据";
        std::vector<kv::detail::ScanTarget> targets;
        const std::string format = Format(fields, targets);
        std::string line;
        // A missing line ends the read at once. A badly scanned line only clears ok, and reading
        // continues with the next line.
        if (!lines.Text(line, kv::lining::kLineSize, missing.c_str())) return false;
        if (!lines.Scanned(line, kv::detail::ScanFields(line, format, targets.data(), targets.size()), pointers)) {
            ok = false;
            continue;
        }
        // Fewer than one iteration (on the common line) has always been read as one.
        if (n == 0 && m_nMaxDieDai < 1) m_nMaxDieDai = 1;
        // A float judged as the float it is: a bound it cannot hold exactly
        // (1e16) is taken where it is written.
        for (std::size_t k = 0; k < fields.size(); ++k) {
            const std::string refusal = fields[k].real ? kv::check::RangeRefusal(entries[k], *fields[k].real)
                                                       : kv::check::RangeRefusal(entries[k], *fields[k].whole);
            if (!refusal.empty()) ok = lines.Fault(refusal);
        }
    }
    return ok;
}

int CJieMianBase::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    for (const RecordLine& fields : RecordLines()) {
        std::string line;
        for (const RecordField& f : fields)
            line += (line.empty() ? "" : ",") + (f.real ? kept_fixed(*f.real) : std::to_string(*f.whole));
        std::fprintf(fp, "%s\n", line.c_str());
    }
    return 0;
}

int CJieMianBase::DrawJsJt(CBase_SGT* drawing) {
    if (!drawing) return -1;
    // Closes the outline state so that DrawLabel returns 1 during the sketch.
    m_bJieMianDrawn = 0;
    CFRect extent;
    GetExtent(extent);
    const float larger = std::max(extent.Width(), extent.Height());
    // Fits the larger side to m_fJianTuSize: for 1000 units and a 20 m extent, the scale is 50. An
    // empty extent keeps the previous scale.
    if (larger > 0) m_fBiLi = m_fJianTuSize / larger;
    const float left = GetHeight(1), right = GetHeight(0);
    const CHeZaiCanShu* loads = GetHeZai();
    if (loads)
        loads->DrawArrows(drawing, extent, m_fBiLi, m_fTextHeight, m_fHeZaiBiLi / 100, GetHalfWidth(1), HasZhiZuo(),
                          left, right);
    DrawGuanJiang(drawing);
    if (loads)
        loads->DrawWaterLevels(drawing, extent, std::min(extent.Height() - left, extent.Height() - right), m_fBiLi,
                               m_fTextHeight);
    if (m_bJianTuBiaoTi == 1) {
        drawing->Push_ENV();
        drawing->SetCurColor("0");
        const float h = 3 * m_fTextHeight;
        const char* title = "计算简图";
        // Centres the title, 3 text heights tall, on the extent and sets it 15 text heights below
        // the extent's bottom.
        drawing->Draw_Text((extent.left + extent.right) / 2 - drawing->GetTextWidth(title, h, 0.7f, "HZ") / 2,
                           extent.bottom - 15 * m_fTextHeight, h, 0, title);
        drawing->Pop_ENV();
    }
    return 0;
}

int CJieMianBase::DrawLabel(CBase_SGT* drawing, int direction, float first, float second, float x, float y,
                            float height, float angle) {
    if (!drawing) return -1;
    // Returns 1, drawing nothing, unless DrawJieMian opened the outline.
    if (!m_bJieMianDrawn) return 1;
    if (direction < 0 || direction > 3) direction = 0;
    x *= m_fBiLi;
    y *= m_fBiLi;
    const float f = height;
    // For each direction, the first value sits 0.2·height to one side and the second 1.2·height to
    // the other. For direction 0 and height 40, they are at y + 8 and y - 48.
    const float at[4][4] = {{x, y + 0.2f * f, x, y - 1.2f * f},
                            {x + 1.2f * f, y, x - 0.2f * f, y},
                            {x, y - 1.2f * f, x, y + 0.2f * f},
                            {x - 0.2f * f, y, x + 1.2f * f, y}};
    // Horizontal directions 1 and 3 turn the text to 90 - angle.
    const float turn = direction == 1 || direction == 3 ? 90 - angle : angle;
    char text[64];
    std::snprintf(text, sizeof text, "%.1f", first);
    drawing->Write_Text(at[direction][0], at[direction][1], f, turn, text);
    // With symmetric reinforcement both faces carry the same bars: one value says it.
    const bool symmetric = m_pData && m_pData->GetPeiJin().m_bDuiCheng;
    if (!symmetric) {
        std::snprintf(text, sizeof text, "%.1f", second);
        drawing->Write_Text(at[direction][2], at[direction][3], f, turn, text);
    }
    return 0;
}

int CJieMianBase::DrawJieMian(CBase_SGT* drawing) {
    if (!drawing) return -1;
    m_bJieMianDrawn = 1;
    drawing->Push_ENV();
    drawing->SetCurStyle("HZ");
    // Outline drawing state is pushed and popped around DrawOutline, so the style and scale do not
    // leak to later drawings.
    drawing->SetBiLiChi(10);
    DrawOutline(drawing);
    drawing->Pop_ENV();
    return 0;
}

// The base draws nothing and returns 1.
int CJieMianBase::DrawNeiLi(CBase_SGT*, int, int, const double*, int) { return 1; }
int CJieMianBase::DrawBianXing(CBase_SGT*, int, const double*, int) { return 1; }
int CJieMianBase::DrawDiZhen(CBase_SGT*, int, int, int) { return 1; }

int CJieMianBase::HasZhiZuo() { return 0; }

int CJieMianBase::IsSymHalf() {
    // A section without supports is always computed as a half. With supports, it needs alike
    // supports and symmetric loads.
    if (!HasZhiZuo()) return 1;
    return IsZhiZuoSym() && IsLoadSym() ? 1 : 0;
}

int CJieMianBase::IsZhiZuoSym() { return 1; }

int CJieMianBase::IsLoadSym() {
    if (!HasZhiZuo()) return 1;
    const CHeZaiCanShu* loads = GetHeZai();
    // With supports, missing owner loads count as not symmetric.
    return loads && loads->m_bDuiCheng ? 1 : 0;
}

int CJieMianBase::IsTopArch() { return 1; }
int CJieMianBase::OnlyTopGrout() { return 0; }
int CJieMianBase::IsQuarter() { return 0; }

// The base ignores the side and takes the full extent height for both walls.
float CJieMianBase::GetHeight(int) {
    CFRect extent;
    GetExtent(extent);
    return extent.Height();
}

float CJieMianBase::GetHalfWidth(int) {
    CFRect extent;
    GetExtent(extent);
    return extent.Width() / 2;
}

CHeZaiCanShu* CJieMianBase::GetHeZai() const { return m_pData ? &m_pData->GetHeZaiCanShu() : nullptr; }

void CJieMianBase::GetDiagramInfo(int diagram, int* component, float* scale, int* sign) const {
    // Forces and the resistance are drawn per hundred, rotations per twenty.
    static const int kComponent[7] = {0, 1, 2, 3, 4, 5, 4};
    static const float kDivisor[7] = {100, 100, 100, 1, 1, 20, 100};
    // An index outside 0 to 6 leaves every output untouched.
    if (diagram < 0 || diagram > 6) return;
    if (component) *component = kComponent[diagram];
    // For example, a factor of 0.5 on diagram 0 gives 0.5 / 100 = 0.005.
    if (scale) *scale = m_fTuBiLi[diagram] / kDivisor[diagram];
    if (sign) *sign = m_nTuFuHao[kComponent[diagram]];
}

float CJieMianBase::FCos(float angle) { return std::cos(angle); }
float CJieMianBase::FSin(float angle) { return std::sin(angle); }

void CJieMianBase::ClearDesignResult(cross_lf* result) {
    // Zeroes every byte of the result; a null pointer is skipped.
    if (result) std::memset(result, 0, sizeof *result);
}
