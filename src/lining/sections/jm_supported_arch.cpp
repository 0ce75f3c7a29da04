#include "lining/sections/jm_supported_arch.h"

#include "lining/engine/lineio.h"

namespace {

constexpr float kPi = 3.1415927f;
constexpr float kDegree = kPi / 180;
constexpr float kQuarterTurn = 1.5707964f;

}  // namespace

int CJmSupportedArch::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%d,%d,%d,%f,%f", &ZhiZuoSym, &LeftZhiZuoType, &RightZhiZuoType, &LeftZhiZuoK,
                                &RightZhiZuoK) &&
           read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &CeGongR, &CeGongAngle, &CeGongK, &RightCeGongK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f,%f", &DingGongR, &DingGongHalfAngle, &DingGongK, &RightDingGongK) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &CeGongFootT, &DingGongFootT, &DingGongCrownT) && read;
    return read ? 0 : -1;
}

int CJmSupportedArch::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%d,%d,%d,%f,%f\n", ZhiZuoSym, LeftZhiZuoType, RightZhiZuoType, LeftZhiZuoK, RightZhiZuoK);
    std::fprintf(fp, "%f,%f,%f,%f\n", CeGongR, CeGongAngle, CeGongK, RightCeGongK);
    std::fprintf(fp, "%f,%f,%f,%f\n", DingGongR, DingGongHalfAngle, DingGongK, RightDingGongK);
    std::fprintf(fp, "%f,%f,%f\n", CeGongFootT, DingGongFootT, DingGongCrownT);
    return 0;
}

int CJmSupportedArch::WriteCanShu(std::FILE* fp) {
    if (!fp) return -1;
    using Line = kv::lining::CanShuLine;
    const bool colon = ThicknessColons();
    char left[16], right[16];
    std::vector<Line> lines = {
        {"侧拱半径：", CeGongR},
        {"侧拱角度：", CeGongAngle, "(度)"},
        {"顶拱半径：", DingGongR},
        {"顶拱半中心角：", DingGongHalfAngle, "(度)"},
        {colon ? "侧拱拱脚厚度：" : "侧拱拱脚厚度", CeGongFootT},
        {colon ? "顶拱拱脚厚度：" : "顶拱拱脚厚度", DingGongFootT},
        {colon ? "顶拱拱顶厚度：" : "顶拱拱顶厚度", DingGongCrownT},
    };
    const char* mn = "(MN/m3)";
    if (ZhiZuoSym) {
        lines.push_back({"支座类型：", 0, "", SupportName(LeftZhiZuoType, left, sizeof left)});
        if (LeftZhiZuoType == 2) lines.push_back({"支座围岩弹抗系数：", LeftZhiZuoK, mn});
        lines.push_back({"侧拱围岩弹抗系数：", CeGongK, mn});
        lines.push_back({"顶拱围岩弹抗系数：", DingGongK, mn});
    } else {
        lines.push_back({"左支座类型：", 0, "", SupportName(LeftZhiZuoType, left, sizeof left)});
        if (LeftZhiZuoType == 2) lines.push_back({"左支座围岩弹抗系数：", LeftZhiZuoK, mn});
        lines.push_back({"右支座类型：", 0, "", SupportName(RightZhiZuoType, right, sizeof right)});
        if (RightZhiZuoType == 2) lines.push_back({"右支座围岩弹抗系数：", RightZhiZuoK, mn});
        lines.push_back({"左侧拱围岩弹抗系数：", CeGongK, mn});
        lines.push_back({"左顶拱围岩弹抗系数：", DingGongK, mn});
        lines.push_back({"右侧拱围岩弹抗系数：", RightCeGongK, mn});
        lines.push_back({"右顶拱围岩弹抗系数：", RightDingGongK, mn});
    }
    return kv::lining::WriteCanShuBlock(fp, lines, m_fE);
}

float CJmSupportedArch::GetSideArchHeight() const { return CeGongR * FSin(CeGongAngle * kDegree); }

float CJmSupportedArch::GetSideArchWidth() const { return CeGongR * (1 - FCos(CeGongAngle * kDegree)); }

float CJmSupportedArch::GetTopArchRise() const { return DingGongR * (1 - FCos(DingGongHalfAngle * kDegree)); }

float CJmSupportedArch::GetTopArchHalfSpan() const { return DingGongR * FSin(DingGongHalfAngle * kDegree); }

float CJmSupportedArch::GetTotalHeight() const { return GetSideArchHeight() + GetTopArchRise(); }

void CJmSupportedArch::AddParts(kv::lining::DriverSetup& setup, int n, bool whole) {
    const float Rt = DingGongR, beta = DingGongHalfAngle * kDegree;
    const float tt = DingGongFootT, tc = DingGongCrownT;
    const float hs = GetSideArchHeight(), bt = GetTopArchHalfSpan(), x0 = TopArchStart();
    const double sideLength = static_cast<double>(CeGongR * CeGongAngle * kDegree / n);
    const double topLength = static_cast<double>(Rt * beta / n);
    const float kLeftSide = CeGongK, kLeftTop = DingGongK;
    const float kRightSide = RightCeGongKUsed(), kRightTop = RightDingGongKUsed();
    const double joint = JointAngle();
    setup.parts.push_back({[this, n, kLeftSide](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
                               return IntegrateSideArch(n, 1, kLeftSide, nf, mf, H, P);
                           },
                           sideLength, whole ? "左侧拱" : "侧拱"});
    setup.parts.push_back(
        {[this, n, Rt, tt, tc, beta, hs, x0, kLeftTop](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
             return CalDingGong(n, Rt, tt, tc, beta, hs, x0, kLeftTop, nf, mf, H, P, 1, nullptr);
         },
         topLength, whole ? "左顶拱" : "顶拱"});
    setup.joints.push_back(joint);
    if (!whole) return;
    setup.parts.push_back({[this, n, Rt, tt, tc, beta, hs, x0, bt, kRightTop](const int* nf, const int* mf, double* H,
                                                                              double* P, std::FILE*) {
                               return CalDingGong(n, Rt, tc, tt, beta, hs, x0 + bt, kRightTop, nf, mf, H, P, 0, nullptr);
                           },
                           topLength, "右顶拱"});
    setup.joints.push_back(0.0);  // the two top-arch halves meet tangentially at the crown
    setup.parts.push_back({[this, n, kRightSide](const int* nf, const int* mf, double* H, double* P, std::FILE*) {
                               return IntegrateSideArch(n, 0, kRightSide, nf, mf, H, P);
                           },
                           sideLength, "右侧拱"});
    setup.joints.push_back(joint);
}

// ---- type 11 -----------------------------------------------------------------

int CJmGaoBiGong::GetExtent(CFRect& extent) {
    const float half = GetSideArchWidth() + GetTopArchHalfSpan();
    extent = CFRect{-half, 0, half, GetTotalHeight()};
    return 0;
}

void CJmGaoBiGong::GetArcCentre(float* x, float* y, int flag) const {
    const float beta = DingGongHalfAngle * kDegree;
    if (flag) {
        if (x) *x = CeGongR * FCos(CeGongAngle * kDegree) - GetTopArchHalfSpan();
        if (y) *y = 0;
        return;
    }
    if (x) *x = 0;
    if (y) *y = GetSideArchHeight() - DingGongR * FCos(beta);
}

float CJmGaoBiGong::JointAngle() const { return kQuarterTurn - (CeGongAngle + DingGongHalfAngle) * kDegree; }

int CJmGaoBiGong::IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                    double* P) {
    const float alpha = CeGongAngle * kDegree, ts = CeGongFootT, tt = DingGongFootT;
    if (side)
        return CalCeGongEx(n, CeGongR, ts, tt, alpha, 0, 0, k, nodeFlags, midFlags, H, P, 1, kQuarterTurn, nullptr);
    const float x0 = GetSideArchWidth() + 2 * GetTopArchHalfSpan();
    return CalCeGongEx(n, CeGongR, tt, ts, alpha, 0, x0, k, nodeFlags, midFlags, H, P, 0, kQuarterTurn, nullptr);
}

std::vector<kv::lining::SegmentPart> CJmGaoBiGong::SegmentParts(bool whole) const {
    const float ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    if (!whole)
        return {{"\n侧拱(从下向上等分%d段):\n\n", -1, CeGongK, ts, tt, 0, 0},
                {"\n顶拱(从拱脚向拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1}};
    return {{"\n侧拱(左)(从下向上等分%d段):\n\n", -1, CeGongK, ts, tt, 0, 0},
            {"\n顶拱(左)(从拱脚向拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1},
            {"\n顶拱(右)(从拱顶向拱脚等分%d段):\n\n", -1, RightDingGongKUsed(), tc, tt, 2, 2},
            {"\n侧拱(右)(从上向下等分%d段):\n\n", -1, RightCeGongKUsed(), tt, ts, 3, 3}};
}

// ---- type 10 -----------------------------------------------------------------

CJmMaTiKaiKou::CJmMaTiKaiKou() {
    CeGongR = 15.0f;
    CeGongAngle = 15.0f;
    DingGongR = 3.0f;
    DingGongHalfAngle = 60.0f;
}

int CJmMaTiKaiKou::GetExtent(CFRect& extent) {
    const float half = GetTopArchHalfSpan();
    extent = CFRect{-half, 0, half, GetTotalHeight()};
    return 0;
}

void CJmMaTiKaiKou::GetArcCentre(float* x, float* y, int flag) const {
    const float hs = GetSideArchHeight();
    if (flag) {
        if (x) *x = CeGongR - GetTopArchHalfSpan();
        if (y) *y = hs;
        return;
    }
    if (x) *x = 0;
    if (y) *y = hs - DingGongR * FCos(DingGongHalfAngle * kDegree);
}

float CJmMaTiKaiKou::JointAngle() const { return kQuarterTurn - DingGongHalfAngle * kDegree; }

int CJmMaTiKaiKou::IntegrateSideArch(int n, int side, float k, const int* nodeFlags, const int* midFlags, double* H,
                                     double* P) {
    const float alpha = CeGongAngle * kDegree, ts = CeGongFootT, tt = DingGongFootT;
    // The left arch from its foot up, the right one from its joint down.
    return side ? CalCeGong(n, CeGongR, ts, tt, alpha, 0, k, nodeFlags, midFlags, H, P, 1, kQuarterTurn, nullptr)
                : CalCeGong(n, CeGongR, tt, ts, alpha, 0, k, nodeFlags, midFlags, H, P, 0, kQuarterTurn, nullptr);
}

std::vector<kv::lining::SegmentPart> CJmMaTiKaiKou::SegmentParts(bool whole) const {
    const float ts = CeGongFootT, tt = DingGongFootT, tc = DingGongCrownT;
    if (!whole)
        return {{"\n侧拱(从拱脚到拱顶等分%d段)\n", -1, CeGongK, ts, tt, 0, 0},
                {"\n顶拱(从拱脚到拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1}};
    return {{"\n侧拱(左)(从拱脚到拱顶等分%d段)\n", -1, CeGongK, ts, tt, 0, 0},
            {"\n顶拱(左)(从拱脚到拱顶等分%d段):\n\n", -1, DingGongK, tt, tc, 1, 1},
            {"\n顶拱(右)(从拱顶到拱脚等分%d段):\n\n", -1, RightDingGongKUsed(), tc, tt, 2, 2},
            {"\n侧拱(右)(从拱顶到拱脚等分%d段):\n\n", -1, RightCeGongKUsed(), tt, ts, 3, 3}};
}
