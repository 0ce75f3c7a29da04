#include "loads/equivload.h"

#include <cmath>

CEquivLoad G_EquivLoad;

CEquivLoad::CEquivLoad() {
    m_nClass = 0;
    m_nPart = 0;
    m_fCover = 2.5f;
    m_fStoreyH = 6.0f;
    m_fRoofDepth = 1.2f;
    m_fSpanL0 = 4.5f;
    m_nStructForm = 0;
    m_bSaturated = 0;
    m_bMainStructure = 0;
    m_fAirContent = 0.1f;
    m_fGamma = 2.0f;
    m_fV0 = 200.0f;
    m_fDelta = 0.2f;
    m_fXi = 0.3f;
    m_fDepthRoof = 1.5f;
    m_fDepthWall = 2.5f;
    m_fOmegaRoof = 188.4f;
    m_fOmegaFloor = 188.4f;
    m_fOmegaWall = 188.4f;
    m_fDeltaPm = 30.0f;
    m_nNuclearClass = 0;
    m_bRoofUpperN = 1;
    m_bWallUpperN = 1;
    m_fDeltaPmsRoof = 0.0f;
    m_fDeltaPmsWall = 0.0f;
    m_fPhRoof = 0.0f;
    m_fPhWall = 0.0f;
    m_fPc1 = 0.0f;
    m_fPc3 = 0.0f;
    m_fPc2 = 0.0f;
    m_fPc2Gnd = 0.0f;
    m_fK = 1.4f;
    m_fEta = 0.8f;
    m_fBeta1 = 3.0f;
    m_fBeta3 = 3.0f;
    m_fBeta2 = 2.0f;
    m_fBeta2Gnd = 2.0f;
    m_fRiseRoof = 0.0f;
    m_fRiseWall = 0.0f;
    m_fKd1 = 1.2f;
    m_fKd3 = 1.2f;
    m_fKd2 = 1.2f;
    m_fKd2Gnd = 1.2f;
    m_fQe1 = 1.2f;
    m_fQe3 = 1.2f;
    m_fQe2 = 1.2f;
    m_fQe2Gnd = 1.2f;
    m_nConvClass = 0;
    m_bRoofUpperC = 1;
    m_fCharge = 117.45f;
    m_fDistance = 10.0f;
    m_fDistanceGnd = 10.0f;
    m_fTheta = 0.1f;
    m_fDeltaPcmRoof = 0.0f;
    m_fDeltaPcmWall = 0.0f;
    m_fPchRoof = 0.0f;
    m_fEtaC = 2.0f;
    m_fPc1C = 0.0f;
    m_fPc2C = 0.0f;
    m_fPc2GndC = 0.0f;
    m_fKrRoof = 1.0f;
    m_fKrWall = 1.5f;
    m_fCeRoof = 1.0f;
    m_fCeWall = 0.9f;
    m_fCeWallGnd = 0.95f;
    m_fRho = 1800.0f;
    m_fSeisSpeed = 300.0f;
    m_fDecay = 2.7f;
    m_fBeta1C = 4.0f;
    m_fBeta2C = 3.0f;
    m_fBeta2GndC = 3.0f;
    m_fT0Roof = 0.001f;
    m_fTrRoof = 0.0f;
    m_fTdRoof = 0.0f;
    m_fT0Wall = 0.001f;
    m_fTrWall = 0.0f;
    m_fTdWall = 0.0f;
    m_fKdc1 = 1.2f;
    m_fKdc2 = 1.2f;
    m_fKdc2Gnd = 1.2f;
    m_fQce1 = 1.2f;
    m_fQce2 = 1.2f;
    m_fQce2Gnd = 1.2f;
}

void CEquivLoad::CheckInput() {
    // Every value the formulas divide by, take a root of or scale with must be
    // positive; the frequencies are divisors of the dynamic factors too.
    float* const positive[] = {
        &m_fGamma,      &m_fV0,       &m_fDelta,      &m_fStoreyH,   &m_fSpanL0,     &m_fXi,
        &m_fBeta1,      &m_fBeta3,    &m_fBeta2,      &m_fBeta2Gnd,  &m_fEta,        &m_fDistance,
        &m_fDistanceGnd, &m_fCharge,  &m_fEtaC,       &m_fBeta1C,    &m_fBeta2C,     &m_fBeta2GndC,
        &m_fKrRoof,     &m_fKrWall,   &m_fCeRoof,     &m_fCeWall,    &m_fCeWallGnd,  &m_fRho,
        &m_fSeisSpeed,  &m_fDecay,    &m_fOmegaRoof,  &m_fOmegaFloor, &m_fOmegaWall,
    };
    for (float* value : positive)
        if (!(*value > 0.0f)) *value = 0.001f;  // NaN is replaced too
    if (m_fCover < 0.0f) m_fCover = 0.0f;
    if (m_fAirContent < 0.0f) m_fAirContent = 0.0f;
}

kv::check::DataCheck CEquivLoad::InputCheck() const {
    kv::check::DataCheck check;
    check.AtLeast("顶板覆土厚(m)", m_fCover, 0)
        .Positive("地下室层高h(m)", m_fStoreyH)
        .Number("地下室顶板埋深h1(m)", m_fRoofDepth)
        .Positive("短跨净跨L0(m)", m_fSpanL0)
        .Within("短跨净跨L0(m)", m_fSpanL0, 0, kLongestSpan)
        .AtLeast("含气量(%)", m_fAirContent, 0)
        .Within("地面超压ΔPm(kPa)", m_fDeltaPm, -kv::check::kLoadReach, kv::check::kLoadReach);
    const struct {
        const char* name;
        float value;
    } positive[] = {
        {"波速比γ", m_fGamma},          {"起始压力波速v0(m/s)", m_fV0},   {"应变恢复比δ", m_fDelta},
        {"侧压系数ξ", m_fXi},           {"底压系数η", m_fEta},            {"顶板允许延性比β", m_fBeta1},
        {"底板允许延性比β", m_fBeta3},  {"土中外墙允许延性比β", m_fBeta2}, {"地面外墙允许延性比β", m_fBeta2Gnd},
        {"等效TNT装药量C(kg)", m_fCharge}, {"与爆心距离R(m)", m_fDistance}, {"修正系数η", m_fEtaC},
        {"顶板允许延性比β", m_fBeta1C}, {"土中外墙允许延性比β", m_fBeta2C}, {"地面外墙允许延性比β", m_fBeta2GndC},
        {"外墙综合反射系数Kr", m_fKrWall}, {"土中外墙荷载均布化系数Ce", m_fCeWall},
        {"地面外墙荷载均布化系数Ce", m_fCeWallGnd}, {"土的质量密度ρ(kg/m3)", m_fRho},
        {"土的地震波波速c(m/s)", m_fSeisSpeed}, {"土的衰减系数n", m_fDecay},
    };
    for (const auto& p : positive) check.Positive(p.name, p.value);
    return check;
}

kv::check::DataCheck OmegaPlateCheck(float a, float b, float thicknessMm, float unitWeight) {
    kv::check::DataCheck check;
    check.Positive("板a(m)", a)
        .Within("板a(m)", a, 0, CEquivLoad::kLongestSpan)
        .Positive("板b(m)", b)
        .Within("板b(m)", b, 0, CEquivLoad::kLongestSpan)
        .Positive("板厚(mm)", thicknessMm)
        .Positive("容重(kN/m3)", unitWeight);
    return check;
}

kv::check::DataCheck OmegaBeamCheck(float span, int widthMm, int heightMm, float unitWeight) {
    kv::check::DataCheck check;
    check.Positive("梁计算跨度(m)", span)
        .Within("梁计算跨度(m)", span, 0, CEquivLoad::kLongestSpan)
        .Positive("梁宽(mm)", widthMm)
        .Positive("梁高(mm)", heightMm)
        .Positive("容重(kN/m3)", unitWeight);
    return check;
}

float CEquivLoad::Round(float x, int n) {
    float scale = static_cast<float>(std::pow(10.0, n));
    float a = std::fabs(x * scale);
    // Truncation toward zero; a value too large for an int is whole already.
    float i = std::trunc(a);
    if (a - i >= 0.5f) i = i + 1.0f;
    float result = i / scale;
    return x < 0.0f ? -result : result;
}
