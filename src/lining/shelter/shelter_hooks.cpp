/*
 * Connects the shelter result archive to the lining engine's hooks. Reads go through the archive's
 * data pointer, and writes go into the archive's parts and per-slot arrays. With no archive, or
 * with a part, slot or node out of range, reads give 0 and writes are dropped.
 */
#include "lining/shelter/shelter_hooks.h"

#include <cstddef>

#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

const CChenQiData* DataOf(const CChenQiResult* result) { return result ? result->m_pChenQi : nullptr; }

CChenQiResultPart* PartOf(CChenQiResult* result, int part) {
    if (!result || part < 0 || part >= static_cast<int>(result->m_Parts.size())) return nullptr;
    return &result->m_Parts[static_cast<std::size_t>(part)];
}

}  // namespace

int CChenQiShelter::CrownByArcs() const {
    const CChenQiData* data = DataOf(m_pResult);
    // Returns 1 for kinds below kChenQiQuQiang, whose crown GetHouDu measures along radii. Without
    // data it returns 0.
    return data && data->m_CanShu.nType < kChenQiQuQiang ? 1 : 0;
}

int CChenQiShelter::GetHouDu(int i, int part, float* t) const {
    const CChenQiData* data = DataOf(m_pResult);
    if (!data) {
        if (t) *t = 0;
        return 0;
    }
    float value = 0;
    // *t, when given, receives the value even on failure, and the data's code is passed on.
    const int known = data->GetHouDu(i, part, &value);
    if (t) *t = value;
    return known;
}

int CChenQiShelter::ZhengQi() const {
    const CChenQiData* data = DataOf(m_pResult);
    return data ? data->m_bZhengQi : 0;
}

void CChenQiShelter::SetValue(int part, int quantity, int slot, int node, float value) {
    CChenQiResultPart* p = PartOf(m_pResult, part);
    if (!p || quantity < 0 || quantity >= kChenQiQuantityNum || slot < 0 || slot >= kChenQiZuHeNum) return;
    std::vector<float>& values = p->Values(quantity, slot);
    if (node < 0 || node >= static_cast<int>(values.size())) return;
    values[static_cast<std::size_t>(node)] = value;
}

void CChenQiShelter::ShearTooSmall(int part) {
    // Clears flag 3, which the report and the prompt read as a shear section too small.
    if (CChenQiResultPart* p = PartOf(m_pResult, part)) p->m_nFlag[3] = 0;
}

void CChenQiShelter::SetShouLian(int slot, int converged, int count) {
    if (!m_pResult || slot < 0 || slot >= kChenQiZuHeNum) return;
    m_pResult->m_nDieDai[slot] = count;
    m_pResult->m_bShouLian[slot] = converged;
}
