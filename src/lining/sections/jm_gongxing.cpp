#include "lining/sections/jm_gongxing.h"

#include <algorithm>

#include "lining/engine/lineio.h"

namespace {

constexpr float kDegree = 3.1415927f / 180;

}  // namespace

int CJmGongXing::LoadData(std::FILE* fp) {
    if (!fp) return -1;
    bool read = CJieMianBase::LoadData(fp) == 0;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &GongR, &GongAngle, &RightGongAngle) && read;
    read = kv::lining::ReadLine(fp, "%f,%f,%f", &GongFootT, &RightGongFootT, &GongCrownT) && read;
    read = kv::lining::ReadLine(fp, "%d,%d,%d,%f,%f", &ZhiZuoSym, &LeftZhiZuoType, &RightZhiZuoType, &LeftZhiZuoK,
                                &RightZhiZuoK) &&
           read;
    read = kv::lining::ReadLine(fp, "%f,%f", &GongK, &RightGongK) && read;
    return read ? 0 : -1;
}

int CJmGongXing::SaveData(std::FILE* fp) {
    if (!fp) return -1;
    CJieMianBase::SaveData(fp);
    std::fprintf(fp, "%f,%f,%f\n", GongR, GongAngle, RightGongAngle);
    std::fprintf(fp, "%f,%f,%f\n", GongFootT, RightGongFootT, GongCrownT);
    std::fprintf(fp, "%d,%d,%d,%f,%f\n", ZhiZuoSym, LeftZhiZuoType, RightZhiZuoType, LeftZhiZuoK, RightZhiZuoK);
    std::fprintf(fp, "%f,%f\n", GongK, RightGongK);
    return 0;
}

int CJmGongXing::WriteCanShu(std::FILE* fp) {
    if (!fp) return -1;
    using Line = kv::lining::CanShuLine;
    const char* mn = "(MN/m3)";
    char left[16], right[16];
    const char* leftName = SupportName(LeftZhiZuoType, left, sizeof left);
    std::vector<Line> lines;
    // The support kind's line carries a third tab.
    if (ZhiZuoSym) {
        lines = {{"拱半径：", GongR},
                 {"半拱角：", GongAngle, "(度)"},
                 {"拱脚厚度：", GongFootT},
                 {"拱顶厚度：", GongCrownT},
                 {"支座类型：          \t", 0, "", leftName, false}};
        if (LeftZhiZuoType == 2) lines.push_back({"支座弹性抗力系数：", LeftZhiZuoK, mn});
        lines.push_back({"围岩弹性抗力系数：", GongK, mn});
        return kv::lining::WriteCanShuBlock(fp, lines, m_fE);
    }
    // The crown thickness comes before the left foot's.
    lines = {{"拱半径：", GongR},
             {"左侧拱角：", GongAngle, "(度)"},
             {"拱顶厚度：", GongCrownT},
             {"左侧拱脚厚度：", GongFootT},
             {"左侧支座类型：      \t", 0, "", leftName, false}};
    if (LeftZhiZuoType == 2) lines.push_back({"左侧支座弹抗系数：", LeftZhiZuoK, mn});
    lines.push_back({"左侧围岩弹抗系数：", GongK, mn});
    lines.push_back({"右侧拱角：", RightGongAngle, "(度)"});
    lines.push_back({"右侧拱脚厚度：", RightGongFootT});
    lines.push_back({"右侧支座类型：      \t", 0, "", SupportName(RightZhiZuoType, right, sizeof right), false});
    if (RightZhiZuoType == 2) lines.push_back({"右侧支座弹抗系数：", RightZhiZuoK, mn});
    lines.push_back({"右侧围岩弹抗系数：", RightGongK, mn});
    return kv::lining::WriteCanShuBlock(fp, lines, m_fE);
}

float CJmGongXing::GetMaxAngle() const {
    return ZhiZuoSym || GongAngle > RightGongAngle ? GongAngle : RightGongAngle;
}

void CJmGongXing::GetArcCentre(float* x, float* y) const {
    if (x) *x = 0;
    if (y) *y = -GongR * FCos(GetMaxAngle() * kDegree);
}

void CJmGongXing::GetFoot(int side, float* x, float* y) const {
    const float a = (side == 1 ? GongAngle : RightAngle()) * kDegree;
    if (x) *x = (side == 1 ? -1 : 1) * GongR * FSin(a);
    if (y) *y = GongR * (FCos(a) - FCos(GetMaxAngle() * kDegree));
}

float CJmGongXing::GetCrownY() const { return GongR * (1 - FCos(GetMaxAngle() * kDegree)); }

float CJmGongXing::GetHeight(int side) {
    const float a = side == 1 || ZhiZuoSym ? GongAngle : RightGongAngle;
    return GongR * (1 - FCos(a * kDegree));
}

float CJmGongXing::GetHalfWidth(int side) {
    if (ZhiZuoSym) return CJieMianBase::GetHalfWidth(side);
    return GongR * FSin((side == 1 ? GongAngle : RightGongAngle) * kDegree);
}

int CJmGongXing::GetExtent(CFRect& extent) {
    const float right = GongR * FSin(RightAngle() * kDegree);
    const float top = ZhiZuoSym ? GetHeight(1) : std::max(GetHeight(1), GetHeight(0));
    extent = CFRect{-GongR * FSin(GongAngle * kDegree), 0, right, top};
    return 0;
}

float CJmGongXing::GetBaseHeight(int side) const {
    const float hL = GongR * (1 - FCos(GongAngle * kDegree)), hR = GongR * (1 - FCos(RightAngle() * kDegree));
    const float lift = side == 1 ? hR - hL : hL - hR;
    return lift > 0 ? lift : 0;
}

void CJmGongXing::AddParts(kv::lining::DriverSetup& setup, int n, bool whole) {
    const float R = GongR, tc = GongCrownT;
    const float aL = GongAngle * kDegree, tL = GongFootT, kL = GongK;
    // A half computed alone stands with its foot at the base.
    const float yL = whole ? GetBaseHeight(1) : 0;
    setup.parts.push_back({[this, n, R, tL, tc, aL, yL, kL](const int* nf, const int* mf, double* H, double* P,
                                                            std::FILE*) {
                               return CalDingGong(n, R, tL, tc, aL, yL, 0, kL, nf, mf, H, P, 1, nullptr);
                           },
                           static_cast<double>(R * aL / n), whole ? "左拱" : "拱"});
    if (!whole) return;
    const float aR = RightAngle() * kDegree, tR = RightFootT(), kR = RightK();
    const float yR = GetBaseHeight(0), bL = R * FSin(aL);
    setup.parts.push_back({[this, n, R, tR, tc, aR, yR, bL, kR](const int* nf, const int* mf, double* H, double* P,
                                                                std::FILE*) {
                               return CalDingGong(n, R, tc, tR, aR, yR, bL, kR, nf, mf, H, P, 0, nullptr);
                           },
                           static_cast<double>(R * aR / n), "右拱"});
    setup.joints.push_back(0.0);  // the halves meet tangentially at the crown
}

std::vector<kv::lining::SegmentPart> CJmGongXing::SegmentParts(bool whole) const {
    if (!whole) return {{"\n----对称只计算左拱,从拱脚向拱顶等分%d段\n\n", -1, GongK, GongFootT, GongCrownT, 0, 0}};
    return {{"\n左拱(从拱脚向拱顶等分%d段):\n\n", -1, GongK, GongFootT, GongCrownT, 0, 0},
            {"\n右拱(从拱顶向拱脚等分%d段):\n\n", -1, RightK(), GongCrownT, RightFootT(), 1, 1}};
}
