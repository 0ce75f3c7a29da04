// Section type 2 (two walls under a crown arch, standing on supports): its
// record, geometry and parameter report, and the iteration as a symmetric half
// or as the whole section between both supports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <string>

#include "lining/engine/lining_owner.h"
#include "lining/engine/lining_text.h"
#include "lining/sections/section_drawing.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::lining::Format;
using kv::test::Written;

namespace {

// Degrees to radians, used for the crown angles of both sides.
constexpr double kDeg = 3.14159265358979 / 180;

// The record's six lines after the common line.
std::string RecordLines(CJmYuanGongZhiQiangWuDiBan& jm) {
    // SaveData writes a common line first, and the six section lines follow its first newline.
    // With no newline, npos + 1 wraps to 0 and the whole text is returned.
    const std::string all = Written([&](std::FILE* fp) { jm.SaveData(fp); });
    return all.substr(all.find('\n') + 1);
}

// Sets the right fields apart from the left ones.
void UnlikeRight(CJmYuanGongZhiQiangWuDiBan& jm) {
    // Every right field gets a value unlike the left default, so a test can tell which side's
    // value a method took.
    jm.m_fYouCeQiangGaoDu = 4.5f;
    jm.m_fYouCeQiangHouDu = 0.9f;
    jm.m_fYouCeQiangK = 120;
    jm.m_fYouDingGongBanJiao = 45;
    jm.m_fYouGongJiaoHouDu = 0.8f;
    jm.m_fYouDingGongK = 80;
    jm.m_nYouZhiZuoLeiXing = 2;
    jm.m_fYouZhiZuoK = 900;
}

}  // namespace

TEST(JmYuanGongWuDiBan, GeometryOfTheDefaults) {
    CJmYuanGongZhiQiangWuDiBan jm;
    char text[96];
    // With the defaults, R = 3 / sin 60 = 3.4641 and the height is 6 + (1 - cos 60) * 3.4641 =
    // 7.7321.
    std::snprintf(text, sizeof text, "%.4f %.4f", jm.GetCrownR(), jm.GetHeightTotal(1));
    EXPECT_STREQ(text, "3.4641 7.7321");
    CFRect e;
    EXPECT_EQ(jm.GetExtent(e), 0);
    std::snprintf(text, sizeof text, "%.4f %.4f %.4f %.4f", e.left, e.bottom, e.right, e.top);
    EXPECT_STREQ(text, "-3.0000 0.0000 3.0000 7.7321");
    // Like supports stand both feet at 0.
    EXPECT_EQ(jm.GetFootY(1), 0.0f);
    EXPECT_EQ(jm.GetFootY(0), 0.0f);
    EXPECT_EQ(jm.m_nKangLiYaoQiu, 0);  // the nodes alone are checked until the record says otherwise
}

TEST(JmYuanGongWuDiBan, UnlikeSidesStandSoBothCrownHalvesMeetAtOneCrown) {
    struct Case {
        float HL, thetaL, HR, thetaR;
    } cases[] = {{6, 60, 7.5f, 60}, {6, 60, 4, 60}, {5, 50, 5, 35}, {3, 80, 6, 30}};
    for (const Case& c : cases) {
        CJmYuanGongZhiQiangWuDiBan jm;
        // Zero makes the supports unlike, so the right fields count.
        jm.m_nZhiZuoSym = 0;
        jm.m_fCeQiangGaoDu = c.HL;
        jm.m_fDingGongBanJiao = c.thetaL;
        jm.m_fYouCeQiangGaoDu = c.HR;
        jm.m_fYouDingGongBanJiao = c.thetaR;
        // The one radius comes from the left side alone: its half-width 3 and its angle.
        const double R = 3 / std::sin(c.thetaL * kDeg);
        // Each side's height is its wall plus the rise of its crown half; for HL 6 and thetaL 60
        // that is 6 + 0.5 * 3.4641 = 7.7321.
        const double HtL = c.HL + (1 - std::cos(c.thetaL * kDeg)) * R;
        const double HtR = c.HR + (1 - std::cos(c.thetaR * kDeg)) * R;
        const double top = std::max(HtL, HtR);
        // The lower side's foot is raised by the difference. In the first case the right side is
        // 7.5 + 1.7321 = 9.2321 high, so the left foot sits at 1.5 and the right foot at 0.
        const double dL = top - HtL, dR = top - HtR;
        EXPECT_NEAR(jm.GetHeight(1), HtL, 1e-5);
        EXPECT_NEAR(jm.GetHeight(0), HtR, 1e-5);
        EXPECT_NEAR(jm.GetFootY(1), dL, 1e-5);
        EXPECT_NEAR(jm.GetFootY(0), dR, 1e-5);
        EXPECT_EQ(std::min(jm.GetFootY(1), jm.GetFootY(0)), 0.0f);  // the higher side stands at 0
        float yc = 0;
        jm.GetCrownCentre(nullptr, &yc);
        EXPECT_NEAR(yc + R, top, 1e-5);
        // Each half's springing, atop its wall as the run stands it, lies on
        // the one circle.
        for (const int side : {1, 0}) {
            const CJmYuanGongZhiQiangWuDiBan::Side s = jm.GetSide(side);
            EXPECT_NEAR(jm.GetFootY(side) + s.wallHeight, yc + R * std::cos(s.crownAngle * kDeg), 1e-5) << side;
        }
        // The right half-width follows from the shared radius and the right angle, so only the
        // left one is 3. For thetaL 50 and thetaR 35 it is 3.9162 * 0.5736 = 2.2462.
        EXPECT_NEAR(jm.GetHalfWidth(0), R * std::sin(c.thetaR * kDeg), 1e-5);
        EXPECT_NEAR(jm.GetHalfWidth(1), 3, 1e-5);
        CFRect e;
        jm.GetExtent(e);
        EXPECT_FLOAT_EQ(e.left, -3);
        EXPECT_NEAR(e.right, R * std::sin(c.thetaR * kDeg), 1e-5);
        EXPECT_NEAR(e.top, top, 1e-5);
    }
}

TEST(JmYuanGongWuDiBan, LikeSupportsTakeTheLeftValuesForTheRight) {
    CJmYuanGongZhiQiangWuDiBan jm;
    UnlikeRight(jm);
    // Like supports by default make GetSide(0) return the left values, 6 and 60, whatever
    // UnlikeRight set.
    const CJmYuanGongZhiQiangWuDiBan::Side right = jm.GetSide(0);
    EXPECT_EQ(right.wallHeight, 6.0f);
    EXPECT_EQ(right.crownAngle, 60.0f);
    EXPECT_EQ(right.support, 0);
    EXPECT_EQ(right.supportK, 500.0f);
    EXPECT_FLOAT_EQ(jm.GetHeight(0), jm.GetHeight(1));
    CFRect e;
    jm.GetExtent(e);
    EXPECT_FLOAT_EQ(e.right, 3);
    // Once the supports are unlike, GetSide(0) returns the right fields set by UnlikeRight.
    jm.m_nZhiZuoSym = 0;
    EXPECT_EQ(jm.GetSide(0).crownAngle, 45.0f);
    EXPECT_EQ(jm.GetSide(0).support, 2);
}

TEST(JmYuanGongWuDiBan, ParameterReportListsBySupportsAlone) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;  // unsymmetric loads do not change the list
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(jm.WriteCanShu(fp), 0); }),
              "\n[ 衬砌参数 ]\n\n"
              "    半跨宽：            \t\t     3.000(m)\n"
              "    侧墙高度：          \t\t     6.000(m)\n"
              "    侧墙厚度：          \t\t     0.600(m)\n"
              "    顶拱半中心角：      \t\t    60.000(度)\n"
              "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：      \t\t     0.600(m)\n"
              "    支座类型：          \t\t\t铰支\n"
              "    侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    // Kind 2 adds the support coefficient line right after the kind.
    jm.m_nZhiZuoLeiXing = 2;
    jm.m_fZhiZuoK = 750;
    const std::string elastic = Written([&](std::FILE* fp) { jm.WriteCanShu(fp); });
    EXPECT_NE(elastic.find("    支座类型：          \t\t\t弹性支座\n"
                           "    支座弹抗系数：        \t\t   750.000(MN/m3)\n"
                           "    侧墙围岩弹抗系数："),
              std::string::npos)
        << elastic;
    // With unlike supports the list splits the fields into left and right and gives the crown-top
    // thickness once. It names each side's support kind and adds a coefficient line only for the
    // elastic right support. It gives no right half-width, since that one follows from the radius.
    UnlikeRight(jm);
    jm.m_nZhiZuoSym = 0;
    jm.m_nZhiZuoLeiXing = 1;
    EXPECT_EQ(Written([&](std::FILE* fp) { jm.WriteCanShu(fp); }),
              "\n[ 衬砌参数 ]\n\n"
              "    左半跨宽：            \t\t     3.000(m)\n"
              "    左侧墙高度：          \t\t     6.000(m)\n"
              "    左侧墙厚度：          \t\t     0.600(m)\n"
              "    左顶拱中心角：        \t\t    60.000(度)\n"
              "    左顶拱拱脚厚度：      \t\t     0.600(m)\n"
              "    顶拱拱顶厚度：        \t\t     0.600(m)\n"
              "    右侧墙高度：          \t\t     4.500(m)\n"
              "    右侧墙厚度：          \t\t     0.900(m)\n"
              "    右顶拱中心角：        \t\t    45.000(度)\n"
              "    右顶拱拱脚厚度：      \t\t     0.800(m)\n"
              "    左支座类型：          \t\t\t固定支座\n"
              "    右支座类型：          \t\t\t弹性支座\n"
              "    右支座弹抗系数：      \t\t   900.000(MN/m3)\n"
              "    左侧墙围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    左顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    右侧墙围岩弹抗系数：  \t\t   120.000(MN/m3)\n"
              "    右顶拱围岩弹抗系数：  \t\t    80.000(MN/m3)\n"
              "    衬砌的弹性模量：      \t\t 23000.000(MPa)\n");
    // With no stream, WriteCanShu returns -1.
    EXPECT_EQ(jm.WriteCanShu(nullptr), -1);
}

TEST(JmYuanGongWuDiBan, RecordLinesKeepBothKindsBeforeBothCoefficients) {
    CJmYuanGongZhiQiangWuDiBan jm;
    UnlikeRight(jm);
    jm.m_nZhiZuoSym = 0;
    jm.m_nZhiZuoLeiXing = 1;
    jm.m_fZhiZuoK = 300;
    const std::string lines = RecordLines(jm);
    // The line holds the left kind 1 and the right kind 2, then the left coefficient 300 and the
    // right 900.
    EXPECT_NE(lines.find("\n1,2,300.000000,900.000000\n"), std::string::npos) << lines;
    CJmYuanGongZhiQiangWuDiBan back;
    const std::string all = Written([&](std::FILE* fp) { jm.SaveData(fp); });
    kv::test::TextFile file(all);
    // Reading the record back gives the same lines and the same fields.
    EXPECT_EQ(back.LoadData(file), 0);
    EXPECT_EQ(RecordLines(back), lines);
    EXPECT_EQ(back.m_nZhiZuoLeiXing, 1);
    EXPECT_EQ(back.m_nYouZhiZuoLeiXing, 2);
    EXPECT_EQ(back.m_fZhiZuoK, 300.0f);
    EXPECT_EQ(back.m_fYouZhiZuoK, 900.0f);
}

TEST(JmYuanGongWuDiBan, ASupportKindOutsideTheThreeIsRefusedOnReading) {
    // Each case replaces the last record line. A kind outside 0 to 2 becomes 2 with one data
    // error, and a valid kind stays: '3,1' gives left 2, right 1 and one message, and '7,9' gives
    // 2 on both sides and two messages.
    struct Case {
        const char* line;
        int left, right;
        int messages;
    } cases[] = {{"3,1,250,260", 2, 1, 1}, {"0,-1,250,260", 0, 2, 1}, {"7,9,250,260", 2, 2, 2}};
    for (const Case& c : cases) {
        CJmYuanGongZhiQiangWuDiBan jm;
        // Both kinds start at 2 so that the saved record is valid before its last line is
        // replaced.
        jm.m_nZhiZuoLeiXing = 2;
        jm.m_nYouZhiZuoLeiXing = 2;
        std::string text = Written([&](std::FILE* fp) { jm.SaveData(fp); });
        // An rfind from size - 2 skips the trailing newline and finds the one before the last
        // line, which is cut off and replaced.
        text = text.substr(0, text.rfind('\n', text.size() - 2) + 1) + c.line + "\n";
        kv::test::ErrorLines errors;
        kv::test::TextFile file(text);
        EXPECT_EQ(jm.LoadData(file), 0);
        EXPECT_EQ(jm.m_nZhiZuoLeiXing, c.left) << c.line;
        EXPECT_EQ(jm.m_nYouZhiZuoLeiXing, c.right) << c.line;
        EXPECT_EQ(jm.m_fZhiZuoK, 250.0f);  // the rest of the line is taken
        EXPECT_EQ(jm.m_fYouZhiZuoK, 260.0f);
        ASSERT_EQ(static_cast<int>(errors.lines.size()), c.messages) << c.line;
        for (const auto& line : errors.lines) {
            EXPECT_EQ(line.code, kv::err::kDataError);
            // Each message says the elastic support is used instead.
            EXPECT_NE(line.text.find("仍用弹性支座"), std::string::npos) << line.text;
        }
    }
}

TEST(JmYuanGongWuDiBan, TheHalfOrTheWholeSectionIsComputed) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    // Loads are symmetric and supports alike by default, so JiSuan takes the symmetric half.
    EXPECT_EQ(jm.IsSymHalf(), 1);
    // The half has two parts and the whole section four, each with n + 1 = 11 nodes of 6
    // components: 132 and 264 values.
    EXPECT_EQ(jm.Solve(10, false, nullptr).nodes.size(), 2u * 11 * 6);
    EXPECT_EQ(jm.Solve(10, true, nullptr).nodes.size(), 4u * 11 * 6);
    // Either unsymmetric loads or unlike supports rule out the half.
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;
    EXPECT_EQ(jm.IsSymHalf(), 0);
    lining.m_HeZaiCanShu.m_bDuiCheng = 1;
    jm.m_nZhiZuoSym = 0;
    EXPECT_EQ(jm.IsSymHalf(), 0);
}

TEST(JmYuanGongWuDiBan, TheWholeSectionMirrorsTheHalfUnderSymmetricLoads) {
    // Like supports whose right fields say otherwise: the whole section takes the left values.
    for (int kind : {0, 1, 2}) {
        CTunnelLiningData lining;
        CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
        UnlikeRight(jm);
        // Kinds 0, 1 and 2 each run with the right fields set by UnlikeRight, which like supports
        // must ignore.
        jm.m_nZhiZuoLeiXing = kind;
        jm.m_nMaxDieDai = 30;
        lining.m_HeZaiCanShu.m_fCeShang = 20;
        lining.m_HeZaiCanShu.m_fCeXia = 40;
        lining.m_HeZaiCanShu.m_fDingZhong = 110;
        lining.m_HeZaiCanShu.m_fDingYou = 0;  // symmetric loads take the left value on the right
        // Largest difference, relative to the component's largest value, between
        // the half and the whole section's left half and its mirrored right half.
        auto worst = [&](int n) {
            const kv::lining::DriverResult half = jm.Solve(n, false, nullptr);
            const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
            EXPECT_EQ(half.consistent * whole.consistent, 1) << kind;
            // Mirrored, the right half runs the other way: Q, u and φ change sign.
            const int sign[6] = {1, -1, 1, -1, 1, -1};
            double difference = 0;
            for (int c = 0; c < 6; ++c) {
                double largest = 0;
                // The component's largest magnitude over the half is the scale; the components
                // repeat every 6 values.
                for (std::size_t i = c; i < half.nodes.size(); i += 6) largest = std::max(largest, std::fabs(half.nodes[i]));
                for (int part = 0; part < 2; ++part)
                    for (int j = 0; j <= n; ++j) {
                        // Whole parts 0 and 1, the left wall and crown, are compared with the half
                        // node for node.
                        const double h = At(half, n, part, j, c);
                        difference = std::max(difference, std::fabs(At(whole, n, part, j, c) - h) / largest);
                        // Parts 3 and 2 are their right mirrors and run the other way, so node j
                        // on the left meets node n - j on the right.
                        difference = std::max(difference, std::fabs(sign[c] * At(whole, n, 3 - part, n - j, c) - h) / largest);
                    }
            }
            return difference;
        };
        // The halves of the whole section integrate their elements in opposite
        // directions, so the two agree up to the integration's own error, which
        // falls with the fifth power of the element length.
        const double at40 = worst(40), at80 = worst(80);
        // At 80 elements the half and the whole section agree within one part per million.
        EXPECT_LT(at80, 1e-6) << kind;
        // Halving the length would divide a fifth-power error by 32; the check asks only for a
        // factor of 8.
        EXPECT_LT(at80, at40 / 8) << kind;
    }
}

TEST(JmYuanGongWuDiBan, SupportReactionsBalanceTheVerticalLoad) {
    // No rock resistance: a frame on two supports under a top pressure rising
    // linearly from q at the sides to 2q at the crown.
    struct Case {
        // Each case sets like or unlike supports and the left and right support kinds.
        int sym, left, right;
    } cases[] = {{1, 0, 0}, {1, 1, 1}, {0, 0, 1}, {0, 1, 0}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        const float q = 100;
        kv::test::OnlyTopRock(lining, q);
        lining.m_HeZaiCanShu.m_fDingZhong = 2 * q;
        CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
        // Zero rock coefficients leave the supports to carry the whole load.
        jm.m_fCeQiangK = jm.m_fDingGongK = jm.m_fYouCeQiangK = jm.m_fYouDingGongK = 0;
        jm.m_nZhiZuoSym = c.sym;
        jm.m_nZhiZuoLeiXing = c.left;
        jm.m_nYouZhiZuoLeiXing = c.right;
        if (!c.sym) {
            // Unlike supports get a lower, flatter right side, so the two feet differ.
            jm.m_fYouCeQiangGaoDu = 4.5f;
            jm.m_fYouDingGongBanJiao = 45;
            jm.m_fYouGongJiaoHouDu = 0.8f;
        }
        float gamma0 = 0, psi = 0, gamma = 0, psiC = 0;
        jm.GetZuHeFactor(&gamma0, &psi, jm.m_nState);
        jm.GetLoadFactor(&gamma, &psiC, lining.m_HeZaiZuHe, jm.m_nState, 1);
        // The total width is the left half-width 3 plus the right one; with the unlike right angle
        // 45 that is 3 + 3.4641 * 0.7071 = 5.4495.
        const double width = jm.GetHalfWidth(1) + jm.GetHalfWidth(0);
        // A pressure rising linearly from q to 2q averages 1.5q, so with like supports the load is
        // 1.5 * 100 * 6 = 900 kN per metre before the factors.
        const double applied = 1.5 * q * width * gamma0 * psi * gamma * psiC;
        const int n = 20;
        const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
        // Both feet stand on vertical walls: N (tension positive) is the vertical
        // and Q the horizontal reaction.
        const double NL = At(whole, n, 0, 0, 0), NR = At(whole, n, 3, n, 0);
        const double QL = At(whole, n, 0, 0, 1), QR = At(whole, n, 3, n, 1);
        // The feet are in compression, so their axial forces sum to minus the applied load, within
        // 1e-4 of it.
        EXPECT_NEAR(-(NL + NR), applied, 1e-4 * applied) << c.sym << c.left << c.right;
        // The horizontal reactions cancel each other.
        EXPECT_NEAR(QL, -QR, 1e-4 * applied) << c.sym << c.left << c.right;
        if (c.sym) {
            const kv::lining::DriverResult half = jm.Solve(n, false, nullptr);
            // The half's single foot carries half the load.
            EXPECT_NEAR(-At(half, n, 0, 0, 0), applied / 2, 1e-4 * applied);
        }
    }
}

TEST(JmYuanGongWuDiBan, RefusalsAndAWallThatCannotBeComputed) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    // Both runs refuse a null stream.
    EXPECT_EQ(jm.JiSuan(nullptr), -1);
    EXPECT_EQ(jm.JiSuanAsym(nullptr), -1);
    lining.m_nFenDuanShu = 0;
    // With no elements the run returns -1 and writes no report.
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), -1); }), "");
    lining.m_nFenDuanShu = 10;
    struct Angles {
        int sym;
        float left, right;
        const char* named;  // null: the run goes on
    } angles[] = {{1, 0, 60, "顶拱半中心角"}, {0, 60, 180, "右顶拱中心角"}, {0, -3, 60, "左顶拱中心角"}};
    // Each bad angle gives exactly one data error, and nothing is written. Its text starts with
    // the field's name: the symmetric name under like supports, the left or right name under
    // unlike supports.
    for (const Angles& a : angles) {
        jm.m_nZhiZuoSym = a.sym;
        jm.m_fDingGongBanJiao = a.left;
        jm.m_fYouDingGongBanJiao = a.right;
        kv::test::ErrorLines errors;
        EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), -1); }), "");
        ASSERT_EQ(errors.lines.size(), 1u);
        EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
        // An rfind from 0 tests that the text starts with the name.
        EXPECT_EQ(errors.lines.front().text.rfind(a.named, 0), 0u) << errors.lines.front().text;
    }
    jm.m_fDingGongBanJiao = jm.m_fYouDingGongBanJiao = 60;
    // A 0.0001 m wall stops the run with the abort line naming the wall, or the left wall when the
    // supports are unlike.
    jm.m_fCeQiangGaoDu = 0.0001f;
    for (int sym : {1, 0}) {
        jm.m_nZhiZuoSym = sym;
        int status = 0;
        const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
        EXPECT_NE(status, 0);
        EXPECT_NE(report.find(sym ? "计算中止：侧墙部分" : "计算中止：左侧墙部分"), std::string::npos) << report;
    }
}

TEST(JmYuanGongWuDiBan, TheLogCountsTrialsFromZero) {
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    // The half runs with 4 elements; its log starts at trial 0, where the type 3 log starts at 1.
    const std::string log = Written([&](std::FILE* fp) { jm.Solve(4, false, fp); });
    EXPECT_EQ(log.rfind("\n第0次试算\n", 0), 0u) << log.substr(0, 40);
}

TEST(JmYuanGongWuDiBan, TheHalfReportsItsSupportAfterItsTwoTables) {
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    const kv::lining::DriverResult run = jm.Solve(10, false, nullptr);
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    const std::size_t wall = At(report, "\n侧墙(从底向上等分10段):\n\n");
    const std::size_t crown = At(report, "\n顶拱(从拱脚向拱顶等分10段):\n\n");
    // The half's first node is its foot, node 0 of the wall.
    const double* foot = run.nodes.data();
    char support[400];
    // The support block gives the foot's forces as they are, its displacements in mm (times 1000)
    // and its rotation in degrees (times 180 / pi).
    std::snprintf(support, sizeof support,
                  "\n支座反力\n    轴力：%10.1f(kN)\n    剪力：%10.1f(kN)\n    弯矩：%10.1f(kN.m)\n"
                  "支座位移\n    轴向：%10.3f(mm)\n    切向：%10.3f(mm)\n    转角：%10.3f(度)\n",
                  foot[0], foot[1], foot[2], foot[3] * 1000, foot[4] * 1000, foot[5] * 180 / 3.1415927);
    const std::size_t reactions = At(report, support);
    ASSERT_NE(reactions, std::string::npos) << report.substr(report.size() - 400);
    EXPECT_LT(wall, crown);
    EXPECT_LT(crown, reactions);
    // A half report has no left or right labels, and the run draws entities.
    EXPECT_EQ(At(report, "(左)"), std::string::npos);
    EXPECT_GT(kv::test::EntityCount(lining), 0u);
}

TEST(JmYuanGongWuDiBan, UnsymmetricLoadsReportTheWholeSectionAndBothSupports) {
    // Like supports, loads declared unsymmetric: the whole section, with the left values on the right.
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    // The left wall and crown come first, then the right crown from crown to springing and the
    // right wall from the top down, then the left and right support blocks; each must be found
    // after the one before it.
    const char* order[] = {"\n侧墙(左)(从底向上等分10段):\n\n", "\n顶拱(左)(从拱脚向拱顶等分10段):\n\n",
                           "\n顶拱(右)(从拱顶向拱脚等分10段):\n\n", "\n侧墙(右)(从顶向下等分10段):\n\n",
                           "\n左支座反力\n", "左支座位移\n", "\n右支座反力\n", "右支座位移\n"};
    std::size_t last = 0;
    for (const char* text : order) {
        const std::size_t at = At(report, text);
        ASSERT_NE(at, std::string::npos) << text;
        EXPECT_GT(at, last) << text;
        last = at;
    }
    // The half's unlabelled support block is absent.
    EXPECT_EQ(At(report, "\n支座反力\n"), std::string::npos);
    // Each of the four members keeps its largest areas in its own pair.
    for (int pair = 0; pair < 4; ++pair) EXPECT_GT(jm.m_fPartAs[2 * pair], 0.0f) << pair;
}

// JiSuanAsym runs the whole section even where JiSuan would take the half.
TEST(JmYuanGongWuDiBan, TheWholeSectionRunReportsBothSupportsOfASymmetricRecord) {
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    ASSERT_EQ(jm.IsSymHalf(), 1);
    const std::string half = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    const std::string whole = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuanAsym(fp), 0); });
    EXPECT_NE(At(half, "\n支座反力\n"), std::string::npos);
    EXPECT_EQ(At(half, "\n左支座反力\n"), std::string::npos);
    EXPECT_EQ(At(whole, "\n支座反力\n"), std::string::npos);
    // Both labelled support blocks appear, left before right, and the unlabelled one is gone.
    const std::size_t left = At(whole, "\n左支座反力\n"), right = At(whole, "\n右支座反力\n");
    ASSERT_NE(left, std::string::npos) << whole.substr(whole.size() > 400 ? whole.size() - 400 : 0);
    ASSERT_NE(right, std::string::npos);
    EXPECT_LT(left, right);
}

TEST(JmYuanGongWuDiBan, AShelterRunFilesItsSupportAsPointZeroOfPartTwo) {
    CTunnelLiningData lining;
    kv::test::NewDrawings(lining);
    CTestShelter shelter;
    lining.m_pShelter = &shelter;
    // Combination 2 files into slot 1.
    lining.m_nZuHeIndex = 2;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    jm.m_nState = 1;  // the crack state, whose stand-alone run would add the note
    const kv::lining::DriverResult run = jm.Solve(10, false, nullptr);
    const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
    EXPECT_EQ(shelter.shouLian.size(), 1u);
    EXPECT_EQ(shelter.shouLian[1], run.consistent);
    EXPECT_EQ(shelter.dieDai[1], run.trials);
    const double* foot = run.nodes.data();
    const double expected[6] = {foot[0], foot[1], foot[2], foot[3] * 1000, foot[4] * 1000, foot[5] * 180 / 3.1415927};
    // The six support values are filed with the conversions the report uses and are compared as
    // floats.
    for (int q = 0; q < 6; ++q) EXPECT_FLOAT_EQ(shelter.Value(2, q, 1, 0), static_cast<float>(expected[q])) << q;
    EXPECT_NE(At(report, "\n支座反力\n"), std::string::npos);
    // A shelter run writes no note and draws nothing.
    EXPECT_EQ(At(report, "注:"), std::string::npos);
    EXPECT_EQ(kv::test::EntityCount(lining), 0u);
}

namespace {

using kv::drawing::Entity;
using kv::drawing::EntityKind;

// Counts the text entities whose text equals the given string; each comparison adds 1 or 0.
int TextCount(const CBase_SGT& d, const std::string& text) {
    int count = 0;
    for (const Entity& e : d.Entities()) count += e.kind == EntityKind::Text && e.text == text;
    return count;
}

}  // namespace

TEST(JmYuanGongWuDiBan, TheOutlineStandsEachWallOnItsSupportAndLabelsEachMember) {
    for (int sym : {1, 0}) {
        CTunnelLiningData lining;
        CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
        jm.m_nZhiZuoSym = sym;
        jm.m_fYouCeQiangGaoDu = 7.5f;  // the right side stands higher: the left foot is raised
        jm.m_nZhiZuoLeiXing = 1;
        jm.m_nYouZhiZuoLeiXing = 2;
        // Eight distinct values, one per entry of m_fPartAs, so each label can be counted.
        const float pairs[8] = {11, 12, 21, 22, 31, 32, 41, 42};
        std::copy(pairs, pairs + 8, jm.m_fPartAs);
        lining.m_PeiJin.m_bDuiCheng = 0;
        jm.m_fBiLi = 40;
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawJieMian(d.get()), 0);
        // s is the drawing scale. With like supports the right fields are ignored and both feet
        // stand at 0, while unlike supports raise the left foot by GetFootY(1).
        const double s = 40, dL = sym ? 0 : jm.GetFootY(1);
        ASSERT_GT(sym ? 1.0 : dL, 0.0);
        // The foot lines across both walls, at each wall's own foot.
        int feet = 0;
        for (const Entity& e : d->Entities())
            if (e.kind == EntityKind::Line && std::fabs(e.y1 - e.y2) < 1e-6 && std::fabs(std::fabs(e.x2 - e.x1) - 0.6 * s) < 1e-3 &&
                std::fabs(std::fabs(e.x1 + e.x2) / 2 - 3 * s) < 1e-3)
                feet += std::fabs(e.y1 - (e.x1 < 0 ? dL : 0) * s) < 1e-3;
        EXPECT_GE(feet, 2) << sym;
        // Each member's pair beside it; like supports repeat the left pairs on the right.
        for (int k = 0; k < 8; ++k) {
            // Like supports draw the first four values twice and the last four not at all; unlike
            // supports draw each value once.
            const int expected = sym ? (k < 4 ? 2 : 0) : 1;
            EXPECT_EQ(TextCount(*d, Format("%.1f", pairs[k])), expected) << sym << " " << pairs[k];
        }
    }
}

TEST(JmYuanGongWuDiBan, TheSketchDimensionsTheRightSideOnlyForUnlikeSupports) {
    for (int sym : {1, 0}) {
        CTunnelLiningData lining;
        CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
        jm.m_nZhiZuoSym = sym;
        jm.m_fYouCeQiangGaoDu = 4.5f;
        jm.m_fYouCeQiangHouDu = 0.8f;
        jm.m_fYouDingGongBanJiao = 45;
        lining.m_HeZaiCanShu.m_fNeiShuiTou = 0;  // its mark would print its head beside the walls' heights
        auto d = CTunnelLiningData::NewDxf();
        ASSERT_EQ(jm.DrawJsJt(d.get()), 0);
        // The left wall height and angle are dimensioned once; the right values 4.5, 0.8 and 45
        // appear only for unlike supports.
        EXPECT_EQ(TextCount(*d, "6.000"), 1) << sym;  // the left wall
        EXPECT_EQ(TextCount(*d, "60.0"), 1) << sym;
        EXPECT_EQ(TextCount(*d, "4.500"), sym ? 0 : 1) << sym;
        EXPECT_EQ(TextCount(*d, "0.800"), sym ? 0 : 1) << sym;
        EXPECT_EQ(TextCount(*d, "45.0"), sym ? 0 : 1) << sym;
    }
}

TEST(JmYuanGongWuDiBan, TheWholeSectionsRightSideDrawsItsOwnResultsAsTheMirrorOfTheHalf) {
    // Like supports and symmetric loads: the whole section's right side, drawn
    // from its own parts, lies where the half's mirrored side lies.
    CTunnelLiningData lining;
    CJmYuanGongZhiQiangWuDiBan& jm = lining.m_JmYuanGongZhiQiangWuDiBan;
    jm.m_fBiLi = 40;
    const int n = 40;
    const kv::lining::DriverResult half = jm.Solve(n, false, nullptr);
    const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
    // Draws with the given call and returns the line endpoints it drew.
    auto lines = [&](const std::function<int(CBase_SGT*)>& draw) {
        auto d = CTunnelLiningData::NewDxf();
        EXPECT_EQ(draw(d.get()), 0);
        std::vector<std::array<double, 2>> out;
        for (const Entity& e : d->Entities())
            if (e.kind == EntityKind::Line) {
                out.push_back({e.x1, e.y1});
                out.push_back({e.x2, e.y2});
            }
        // The points drawn, each once (a polyline's joints end one line and start the next).
        std::sort(out.begin(), out.end());
        std::vector<std::array<double, 2>> points;
        for (const auto& p : out)
            if (points.empty() || std::hypot(p[0] - points.back()[0], p[1] - points.back()[1]) > 0.05)
                points.push_back(p);
        return points;
    };
    // (The tangential displacement is left out: the mirror shows the left
    // half's own values, the whole section its right half's, which run the other way.)
    for (int q : {0, 1, 2, 4, 5, 6}) {
        // DrawNeiLi mirrors the half's values onto the right, while DrawNeiLiFull draws the whole
        // section's right parts from their own nodes.
        const auto mirrored = lines([&](CBase_SGT* d) { return jm.DrawNeiLi(d, q, n, half.nodes.data(), 0); });
        const auto own = lines([&](CBase_SGT* d) { return jm.DrawNeiLiFull(d, q, n, whole.nodes.data(), 0); });
        // Both drawings must give the same points, within 0.05 in each coordinate.
        ASSERT_EQ(mirrored.size(), own.size()) << q;
        for (std::size_t i = 0; i < own.size(); ++i)
            for (int c = 0; c < 2; ++c) EXPECT_NEAR(own[i][c], mirrored[i][c], 0.05) << q << " " << i;
    }
    // The deformation drawings are compared the same way.
    const auto mirrored = lines([&](CBase_SGT* d) { return jm.DrawBianXing(d, n, half.nodes.data(), 0); });
    const auto own = lines([&](CBase_SGT* d) { return jm.DrawBianXingFull(d, n, whole.nodes.data(), 0); });
    ASSERT_EQ(mirrored.size(), own.size());
    for (std::size_t i = 0; i < own.size(); ++i)
        for (int c = 0; c < 2; ++c) EXPECT_NEAR(own[i][c], mirrored[i][c], 0.05) << i;
}
