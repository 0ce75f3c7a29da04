#include "lining/sections/jm_supported.h"

#include <cmath>

#include "base/error.h"
#include "lining/engine/canshu.h"
#include "lining/engine/owner.h"

namespace {

bool SupportKnown(int kind) { return kind >= 0 && kind <= 2; }

}  // namespace

int CJmSupported::JiSuan(std::FILE* fp) { return Run(fp, !IsSymHalf()); }

int CJmSupported::JiSuanWhole(std::FILE* fp) { return Run(fp, true); }

int CJmSupported::Run(std::FILE* fp, bool whole) {
    if (!fp || !m_pData) return -1;
    const int n = m_pData->GetSegmentCount();
    if (n < 1) return -1;
    if (!CheckSupports(whole) || !CheckRecord()) return -1;
    BeforeRun();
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
    return kv::lining::WriteCanShuBlock(fp, CanShuLines(names), m_fE);
}

bool CJmSupported::CheckRecord() const {
    char names[2][16];
    return kv::lining::CanShuValuesUsable(CanShuLines(names), m_fE) && CheckShape();
}

bool CJmSupported::ThicknessFits(const char* thickness, float t, const char* radius, float R) {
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
    std::snprintf(buffer, size, "%d", kind);
    return buffer;
}

kv::lining::DriverResult CJmSupported::Solve(int n, bool whole, std::FILE* log) {
    BeforeRun();
    return kv::lining::RunSectionDriver(*this, n, MakeSetup(n, whole), log);
}

kv::lining::DriverSetup CJmSupported::MakeSetup(int n, bool whole) {
    kv::lining::DriverSetup setup;
    AddParts(setup, n, whole);
    SupportRows(setup.startRows, 1);
    if (whole) SupportRows(setup.endRows, 0);
    else BoundaryMatrix(0, setup.endRows, 50000.0f, 1.0f, 1.0f, 1.0f, 1);  // the crown is a symmetry cut
    setup.header = kv::lining::DriverSetup::kTrialIndex;
    return setup;
}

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
    const std::size_t last = parts.size() * static_cast<std::size_t>(n + 1) - 1;
    kv::lining::WriteSupportBlock(report, nodes + last * 6, "右");
    return 0;
}
