#pragma once
// What the lining engine reads and fills while it runs one combination of a
// shelter lining: the crown thickness and the curing flag from the shelter data,
// and every node's values and the iteration outcome into the result archive.
#include "lining/engine/owner.h"

class CChenQiResult;

class CChenQiShelter : public CLiningShelter {
public:
    CChenQiShelter() = default;
    explicit CChenQiShelter(CChenQiResult* result) : m_pResult(result) {}

    // The crown of kinds 0 to 2 is thicker at the springings than at the crown.
    int CrownByArcs() const override;
    int GetHouDu(int i, int part, float* t) const override;
    int ZhengQi() const override;
    // Values for a part, quantity, slot or node the archive does not hold are dropped.
    void SetValue(int part, int quantity, int slot, int node, float value) override;
    void ShearTooSmall(int part) override;
    void SetShouLian(int slot, int converged, int count) override;

    CChenQiResult* m_pResult = nullptr;  // not owned; its data pointer gives the shelter data
};
