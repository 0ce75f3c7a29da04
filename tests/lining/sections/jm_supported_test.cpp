// The open sections on two supports, types 11 (高壁拱), 10 (马蹄形(开口)) and 1
// (拱形): their geometry, the symmetric half against the whole section, a
// circular arch under uniform normal pressure, the balance of the support
// reactions, the support rows, the refusals and the parameter reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "lining/engine/lining_text.h"
#include "lining/sections/section_runs.h"
#include "lining/sections/tunnel_lining_data.h"
#include "support/error_lines.h"

using kv::test::At;
using kv::test::Written;

namespace {

constexpr double kDeg = 3.14159265358979 / 180;

std::string Text(const char* format, double a, double b = 0, double c = 0, double d = 0) {
    char text[128];
    std::snprintf(text, sizeof text, format, a, b, c, d);
    return text;
}

// Loads of factor 1.0 in the design state.
void UnitFactors(CTunnelLiningData& lining) {
    lining.m_JiBen.m_fGamma0 = lining.m_JiBen.m_fGamma0S = 1;
    lining.m_HeZaiZuHe.m_fSheJiZhuangKuang = 1;
    for (auto& item : lining.m_HeZaiZuHe.m_Items) item.m_fFenXiang = item.m_fChangQi = 1;
}

// The three types by their index in the lining.
CJmSupported& Section(CTunnelLiningData& lining, int type) {
    lining.m_nJieMianType = type;
    return *dynamic_cast<CJmSupported*>(lining.GetCurJieMian());
}

// Unlike values on the right of each type, which like supports must not use.
void UnlikeRight(CTunnelLiningData& lining) {
    CJmGaoBiGong& g = lining.m_JmGaoBiGong;
    CJmMaTiKaiKou& m = lining.m_JmMaTiKaiKou;
    for (CJmSupportedArch* a : {static_cast<CJmSupportedArch*>(&g), static_cast<CJmSupportedArch*>(&m)}) {
        a->RightZhiZuoType = 2;
        a->RightZhiZuoK = 90;
        a->RightCeGongK = 40;
        a->RightDingGongK = 30;
    }
    CJmGongXing& x = lining.m_JmGongXing;
    x.RightZhiZuoType = 2;
    x.RightZhiZuoK = 90;
    x.RightGongAngle = 40;
    x.RightGongFootT = 0.5f;
    x.RightGongK = 30;
}

}  // namespace

TEST(JmSupported, GeometryOfTheThreeTypes) {
    CJmGaoBiGong g;
    EXPECT_EQ(Text("%.4f %.4f %.4f %.4f", g.GetSideArchHeight(), g.GetSideArchWidth(), g.GetTopArchRise(),
                   g.GetTopArchHalfSpan()),
              "4.3301 2.5000 0.4019 1.5000");
    EXPECT_NEAR(g.JointAngle(), 0, 1e-6);  // 60° + 30°: the arches meet without a kink
    float x = 0, y = 0;
    g.GetArcCentre(&x, &y, 1);
    EXPECT_EQ(Text("%.4f %.4f", x, y), "1.0000 0.0000");  // the foot (-4, 0) lies Rs left of it
    g.GetArcCentre(&x, &y, 0);
    EXPECT_EQ(Text("%.4f %.4f", x, y), "0.0000 1.7321");
    CFRect e;
    g.GetExtent(e);
    EXPECT_EQ(Text("%.4f %.4f %.4f %.4f", e.left, e.bottom, e.right, e.top), "-4.0000 0.0000 4.0000 4.7321");
    g.CeGongAngle = 50;
    EXPECT_NEAR(g.JointAngle(), 10 * kDeg, 1e-6);
    EXPECT_EQ(g.m_nKangLiYaoQiu, 0);

    CJmMaTiKaiKou m;
    EXPECT_NEAR(m.JointAngle(), 30 * kDeg, 1e-6);
    EXPECT_EQ(Text("%.3f %.3f", m.GetSideArchWidth(), m.GetTopArchHalfSpan()), "0.511 2.598");
    m.GetArcCentre(&x, &y, 1);
    EXPECT_EQ(Text("%.3f %.3f", x, y), "12.402 3.882");  // (Rs − bt, hs)
    m.GetArcCentre(&x, &y, 0);
    EXPECT_EQ(Text("%.3f %.3f", x, y), "0.000 2.382");
    m.GetExtent(e);
    EXPECT_EQ(Text("%.3f %.3f %.3f %.3f", e.left, e.bottom, e.right, e.top), "-2.598 0.000 2.598 5.382");
    EXPECT_EQ(m.m_nKangLiYaoQiu, 0);

    struct Case {
        int sym;
        float right;
        const char* centre;
        const char* extent;  // from the left foot to the right one, up to the crown
        const char* bases;   // of the left and right halves in the whole section
    } cases[] = {
        {1, 40, "0.000 -2.500", "-4.330 0.000 4.330 2.500", "0.000 0.000"},
        {0, 40, "0.000 -2.500", "-4.330 0.000 3.214 2.500", "0.000 1.330"},
        {0, 70, "0.000 -1.710", "-4.330 0.000 4.698 3.290", "0.790 0.000"},
    };
    for (const Case& c : cases) {
        CJmGongXing a;
        a.ZhiZuoSym = c.sym;
        a.RightGongAngle = c.right;
        a.GetArcCentre(&x, &y);
        EXPECT_EQ(Text("%.3f %.3f", x, y), c.centre) << c.right;
        a.GetExtent(e);
        EXPECT_EQ(Text("%.3f %.3f %.3f %.3f", e.left, e.bottom, e.right, e.top), c.extent) << c.right;
        EXPECT_EQ(Text("%.3f %.3f", a.GetBaseHeight(1), a.GetBaseHeight(0)), c.bases) << c.right;
        // The run stands each half on its base, the drawings draw the arch about
        // the centre: both feet and the crown lie on the one circle.
        EXPECT_NEAR(std::hypot(e.left - x, a.GetBaseHeight(1) - y), a.GongR, 1e-5) << c.right;
        EXPECT_NEAR(std::hypot(e.right - x, a.GetBaseHeight(0) - y), a.GongR, 1e-5) << c.right;
        EXPECT_NEAR(e.top - y, a.GongR, 1e-5) << c.right;
    }
}

TEST(JmSupported, TheHalfAgreesWithTheWholeSectionAndTheWholeSectionMirrorsItself) {
    // Like supports whose right fields say otherwise, symmetric loads with a
    // top pressure rising to the crown and side pressure rising downwards.
    for (int type : {11, 10, 1}) {
        for (int kind : {0, 1, 2}) {
            CTunnelLiningData lining;
            UnlikeRight(lining);
            CJmSupported& jm = Section(lining, type);
            jm.LeftZhiZuoType = kind;
            jm.m_nMaxDieDai = 30;
            if (type == 11) lining.m_JmGaoBiGong.CeGongAngle = 50;  // a kink at the joints
            CHeZaiCanShu& z = lining.m_HeZaiCanShu;
            z.m_fCeShang = 20;
            z.m_fCeXia = 40;
            z.m_fDingZhong = 110;
            z.m_fDingYou = 0;  // symmetric loads take the left value on the right
            const int n = 40;
            const kv::lining::DriverResult half = jm.Solve(n, false, nullptr);
            const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
            ASSERT_EQ(half.status, 0);
            ASSERT_EQ(whole.status, 0);
            EXPECT_EQ(half.consistent * whole.consistent, 1) << type << " " << kind;
            const int parts = static_cast<int>(half.nodes.size() / 6 / (n + 1));
            ASSERT_EQ(parts, type == 1 ? 1 : 2);
            ASSERT_EQ(whole.nodes.size(), half.nodes.size() * 2);
            // Mirrored, the right half runs the other way: Q, u and φ change sign.
            const int sign[6] = {1, -1, 1, -1, 1, -1};
            for (int c = 0; c < 6; ++c) {
                double largest = 0;
                for (std::size_t i = c; i < half.nodes.size(); i += 6) largest = std::max(largest, std::fabs(half.nodes[i]));
                ASSERT_GT(largest, 0) << type << " " << kind << " " << c;
                double difference = 0, mirror = 0;
                for (int part = 0; part < parts; ++part)
                    for (int j = 0; j <= n; ++j) {
                        const double h = At(half, n, part, j, c);
                        difference = std::max(difference, std::fabs(At(whole, n, part, j, c) - h));
                        const double m = sign[c] * At(whole, n, 2 * parts - 1 - part, n - j, c);
                        mirror = std::max(mirror, std::fabs(m - At(whole, n, part, j, c)));
                    }
                EXPECT_LT(difference / largest, 1e-5) << type << " " << kind << " " << c;
                EXPECT_LT(mirror / largest, 1e-5) << type << " " << kind << " " << c;
            }
        }
    }
}

TEST(JmSupported, ACircularArchUnderUniformNormalPressureCarriesItByNormalForceAlone) {
    // Two-hinged and fixed: the circle is the pressure line of a uniform normal
    // pressure q, so N = −qR and M = 0 but for the arch's shortening, which a
    // thin arch (t = R/20) keeps well below the tolerance.
    const float q = 100;
    for (int kind : {0, 1}) {
        for (int n : {10, 40}) {
            CTunnelLiningData lining;
            UnitFactors(lining);
            kv::test::OnlyTopRock(lining, q);
            lining.m_HeZaiCanShu.m_fCeShang = lining.m_HeZaiCanShu.m_fCeXia = q;
            CJmGongXing& a = lining.m_JmGongXing;
            a.GongK = a.RightGongK = 0;
            a.GongFootT = a.RightGongFootT = a.GongCrownT = 0.25f;
            a.LeftZhiZuoType = kind;
            const double R = a.GongR;
            for (bool whole : {false, true}) {
                const kv::lining::DriverResult run = a.Solve(n, whole, nullptr);
                ASSERT_EQ(run.status, 0);
                for (std::size_t i = 0; i < run.nodes.size(); i += 6) {
                    EXPECT_NEAR(run.nodes[i], -q * R, 0.01 * q * R) << kind << " " << n << " " << i / 6;
                    EXPECT_NEAR(run.nodes[i + 2], 0, 0.01 * q * R * R) << kind << " " << n << " " << i / 6;
                }
            }
        }
        // And the division hardly matters.
        CTunnelLiningData lining;
        UnitFactors(lining);
        kv::test::OnlyTopRock(lining, q);
        lining.m_HeZaiCanShu.m_fCeShang = lining.m_HeZaiCanShu.m_fCeXia = q;
        CJmGongXing& a = lining.m_JmGongXing;
        a.GongK = 0;
        a.GongFootT = a.GongCrownT = 0.25f;
        a.LeftZhiZuoType = kind;
        const kv::lining::DriverResult r10 = a.Solve(10, false, nullptr), r40 = a.Solve(40, false, nullptr);
        for (int c : {0, 1, 2}) EXPECT_NEAR(At(r10, 10, 0, 10, c), At(r40, 40, 0, 40, c), 1e-3 * q * a.GongR * a.GongR) << c;
    }
}

TEST(JmSupported, SupportReactionsBalanceTheAppliedLoads) {
    // No rock resistance; a top pressure q over the whole width and, loads
    // declared unsymmetric, a side pressure p on the left side only. The
    // internal force at a support node is N along the chain's direction there
    // and Q along the outward normal (the direction turned a quarter
    // counter-clockwise); what the chain's end carries less what its start
    // carries balances the loads.
    const double q = 100, p = 30;
    struct Case {
        int type, sym, left, right;
    } cases[] = {{11, 1, 0, 0}, {11, 0, 1, 0}, {11, 0, 2, 1}, {10, 1, 1, 1}, {10, 0, 0, 2}, {1, 1, 0, 0}, {1, 0, 1, 0}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        UnitFactors(lining);
        kv::test::OnlyTopRock(lining, static_cast<float>(q));
        CHeZaiCanShu& z = lining.m_HeZaiCanShu;
        z.m_bDuiCheng = 0;
        z.m_fDingYou = static_cast<float>(q);
        z.m_fCeShang = z.m_fCeXia = static_cast<float>(p);
        z.m_fYouShang = z.m_fYouXia = 0;
        CJmSupported& jm = Section(lining, c.type);
        jm.ZhiZuoSym = c.sym;
        jm.LeftZhiZuoType = c.left;
        jm.RightZhiZuoType = c.right;
        double width = 0, height = 0, aL = 0, aR = 0;  // foot directions from the vertical, leaning inwards going up
        if (c.type == 1) {
            CJmGongXing& a = lining.m_JmGongXing;
            a.GongK = a.RightGongK = 0;
            a.RightGongAngle = 45;
            CFRect e;
            a.GetExtent(e);
            width = e.Width();
            height = a.GetHeight(1);
            aL = (90 - a.GongAngle) * kDeg;
            aR = (90 - a.RightAngle()) * kDeg;
        } else {
            CJmSupportedArch& a = c.type == 11 ? static_cast<CJmSupportedArch&>(lining.m_JmGaoBiGong)
                                               : static_cast<CJmSupportedArch&>(lining.m_JmMaTiKaiKou);
            a.CeGongK = a.RightCeGongK = a.DingGongK = a.RightDingGongK = 0;
            if (c.type == 11) a.CeGongAngle = 50;
            // Type 10's side arches face the floor: only its top arch takes the top pressure.
            width = c.type == 11 ? 2 * (a.GetSideArchWidth() + a.GetTopArchHalfSpan()) : 2 * a.GetTopArchHalfSpan();
            height = a.GetTotalHeight();
            if (c.type == 10) aL = aR = -a.CeGongAngle * kDeg;
        }
        const int n = 40;
        const kv::lining::DriverResult whole = jm.Solve(n, true, nullptr);
        ASSERT_EQ(whole.status, 0);
        const std::size_t last = whole.nodes.size() - 6;
        // Chain directions: up at the left foot, down at the right one.
        const double tL[2] = {std::sin(aL), std::cos(aL)}, tR[2] = {std::sin(aR), -std::cos(aR)};
        auto force = [](const double* node, const double* t, double* f) {
            f[0] = node[0] * t[0] - node[1] * t[1];
            f[1] = node[0] * t[1] + node[1] * t[0];
        };
        double fL[2], fR[2];
        force(&whole.nodes[0], tL, fL);
        force(&whole.nodes[last], tR, fR);
        const double applied[2] = {p * height, -q * width};
        const double tolerance = 1e-4 * q * width;
        EXPECT_NEAR(fR[0] - fL[0] + applied[0], 0, tolerance) << c.type << c.sym << c.left << c.right;
        EXPECT_NEAR(fR[1] - fL[1] + applied[1], 0, tolerance) << c.type << c.sym << c.left << c.right;
        if (c.type == 11) {
            // Vertical feet: the vertical reactions are N, the horizontal ones Q.
            EXPECT_NEAR(-(whole.nodes[0] + whole.nodes[last]), q * width, tolerance);
        }
    }
}

TEST(JmSupported, SupportRowsHoldAtBothEnds) {
    CTunnelLiningData lining;
    CJmGaoBiGong& g = lining.m_JmGaoBiGong;
    g.ZhiZuoSym = 0;
    g.LeftZhiZuoType = 1;
    g.RightZhiZuoType = 0;
    const int n = 6;
    kv::lining::DriverResult run = g.Solve(n, true, nullptr);
    ASSERT_EQ(run.nodes.size(), 4u * (n + 1) * 6);
    const double* first = &run.nodes[0];
    const double* last = &run.nodes[(4 * n + 3) * 6];
    double scale = 0;
    for (double v : run.nodes) scale = std::max(scale, std::fabs(v));
    for (int c : {3, 4, 5}) EXPECT_NEAR(first[c], 0, 1e-9 * scale) << c;  // fixed: u, v, φ
    for (int c : {2, 3, 4}) EXPECT_NEAR(last[c], 0, 1e-9 * scale) << c;   // hinged: M, u, v
    EXPECT_GT(std::fabs(first[2]), 1.0);
    EXPECT_GT(std::fabs(last[5]), 1e-7);

    // Elastic supports: springs of the foot's thickness, of opposite sense at the two ends.
    struct Case {
        int type;
        float tLeft, tRight;
    } cases[] = {{11, 0.7f, 0.7f}, {1, 0.9f, 0.5f}};
    for (const Case& c : cases) {
        CTunnelLiningData elastic;
        CJmSupported& jm = Section(elastic, c.type);
        jm.ZhiZuoSym = 0;
        jm.LeftZhiZuoType = jm.RightZhiZuoType = 2;
        jm.LeftZhiZuoK = 300;
        jm.RightZhiZuoK = 700;
        if (c.type == 11) {
            elastic.m_JmGaoBiGong.CeGongFootT = 0.7f;
            elastic.m_JmGaoBiGong.DingGongFootT = 0.5f;
        } else {
            elastic.m_JmGongXing.RightGongFootT = 0.5f;
            elastic.m_JmGongXing.RightGongAngle = 50;
        }
        const kv::lining::DriverResult r = jm.Solve(n, true, nullptr);
        const double* a = &r.nodes[0];
        const double* b = &r.nodes[r.nodes.size() - 6];
        // k in MN/m3, u in m, N in kN.
        const double kL = 300e3, kR = 700e3, tL = c.tLeft, tR = c.tRight;
        EXPECT_NEAR(a[0] - kL * tL * a[3], 0, 1e-6 * std::fabs(a[0])) << c.type;
        EXPECT_NEAR(a[2] - kL * tL * tL * tL / 12 * a[5], 0, 1e-6 * std::fabs(a[0])) << c.type;
        EXPECT_NEAR(a[4], 0, 1e-12) << c.type;
        EXPECT_NEAR(b[0] + kR * tR * b[3], 0, 1e-6 * std::fabs(b[0])) << c.type;
        EXPECT_NEAR(b[2] + kR * tR * tR * tR / 12 * b[5], 0, 1e-6 * std::fabs(b[0])) << c.type;
        EXPECT_NEAR(b[4], 0, 1e-12) << c.type;
        EXPECT_GT(std::fabs(a[3]), 1e-6) << c.type;  // the springs do give
    }

    // Without a modulus the elastic rows are warned about.
    CJmGaoBiGong soft;
    soft.LeftZhiZuoType = 2;
    soft.m_fE = 0;
    kv::test::ErrorLines errors;
    double rows[18];
    EXPECT_EQ(soft.SupportRows(rows, 1), 0);
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines.front().code, kv::err::kWarning);
}

TEST(JmSupported, LikeSupportsWithUnsymmetricLoadsComputeTheWholeSectionOnTheLeftValues) {
    for (int type : {11, 10, 1}) {
        CTunnelLiningData lining;
        UnlikeRight(lining);
        CJmSupported& jm = Section(lining, type);
        EXPECT_EQ(jm.IsSymHalf(), 1);
        lining.m_HeZaiCanShu.m_bDuiCheng = 0;
        EXPECT_EQ(jm.IsSymHalf(), 0);
        double rows[18], left[18];
        jm.SupportRows(rows, 0);
        jm.SupportRows(left, 1);
        // The left hinge's rows at the right foot, not the right spring's.
        for (int i = 0; i < 18; ++i) EXPECT_EQ(std::fabs(rows[i]), std::fabs(left[i])) << type << " " << i;
        lining.m_HeZaiCanShu.m_bDuiCheng = 1;
        jm.ZhiZuoSym = 0;
        EXPECT_EQ(jm.IsSymHalf(), 0);
    }
}

// JiSuanWhole runs the whole section even where JiSuan would take the half.
TEST(JmSupported, TheWholeSectionRunReportsBothSupportsOfASymmetricRecord) {
    for (int type : {11, 10, 1}) {
        CTunnelLiningData lining;
        kv::test::NewDrawings(lining);
        CJmSupported& jm = Section(lining, type);
        ASSERT_EQ(jm.IsSymHalf(), 1) << type;
        const std::string half = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
        const std::string whole = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuanWhole(fp), 0); });
        EXPECT_NE(At(half, "\n支座反力\n"), std::string::npos) << type;
        EXPECT_EQ(At(half, "\n左支座反力\n"), std::string::npos) << type;
        EXPECT_EQ(At(whole, "\n支座反力\n"), std::string::npos) << type;
        const std::size_t left = At(whole, "\n左支座反力\n"), right = At(whole, "\n右支座反力\n");
        ASSERT_NE(left, std::string::npos) << type;
        ASSERT_NE(right, std::string::npos) << type;
        EXPECT_LT(left, right) << type;
    }
}

TEST(JmSupported, AnUnknownSupportKindIsRefusedBeforeTheRun) {
    struct Case {
        int sym, left, right;
        bool refused;
        const char* named;
    } cases[] = {{1, 3, 0, true, "支座类型3"},   {0, 0, -1, true, "右支座类型-1"}, {0, 5, 1, true, "左支座类型5"},
                 {1, 0, 7, false, nullptr}};  // like supports never use the right kind
    for (int type : {11, 10, 1}) {
        for (const Case& c : cases) {
            CTunnelLiningData lining;
            kv::test::NewDrawings(lining);
            CJmSupported& jm = Section(lining, type);
            jm.ZhiZuoSym = c.sym;
            jm.LeftZhiZuoType = c.left;
            jm.RightZhiZuoType = c.right;
            kv::test::ErrorLines errors;
            int status = 0;
            const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
            if (!c.refused) {
                EXPECT_EQ(status, 0) << type;
                continue;
            }
            EXPECT_EQ(status, -1) << type << " " << c.named;
            EXPECT_EQ(report, "") << type;
            EXPECT_EQ(kv::test::EntityCount(lining), 0u);
            ASSERT_EQ(errors.lines.size(), 1u) << type << " " << c.named;
            EXPECT_EQ(errors.lines.front().code, kv::err::kDataError);
            EXPECT_EQ(errors.lines.front().text.rfind(c.named, 0), 0u) << errors.lines.front().text;
        }
    }
}

TEST(JmSupported, AnArcWithoutLengthStopsTheFirstTrialWithItsPartNamed) {
    struct Case {
        int type;
        bool whole;
        const char* named;
    } cases[] = {{11, false, "计算中止：顶拱部分"}, {10, true, "计算中止：左顶拱部分"},
                 {1, false, "计算中止：拱部分"},   {1, true, "计算中止：左拱部分"}};
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        kv::test::NewDrawings(lining);
        CJmSupported& jm = Section(lining, c.type);
        if (c.type == 1) lining.m_JmGongXing.GongAngle = 0;
        else static_cast<CJmSupportedArch&>(jm).DingGongHalfAngle = 0;
        if (c.whole) lining.m_HeZaiCanShu.m_bDuiCheng = 0;
        int status = 0;
        const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
        EXPECT_EQ(status, -1) << c.named;
        EXPECT_NE(report.find(c.named), std::string::npos) << report;
        EXPECT_EQ(report.find("支座反力"), std::string::npos);
    }
    CTunnelLiningData lining;
    CJmGaoBiGong& g = lining.m_JmGaoBiGong;
    EXPECT_EQ(g.JiSuan(nullptr), -1);
    EXPECT_EQ(g.JiSuanWhole(nullptr), -1);
    lining.m_nFenDuanShu = 0;
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(g.JiSuan(fp), -1); }), "");
}

TEST(JmSupported, ParameterReports) {
    CTunnelLiningData lining;
    CJmGaoBiGong& g = lining.m_JmGaoBiGong;
    const std::string e = "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n";
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;  // unsymmetric loads do not change the list
    g.RightZhiZuoType = 2;
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(g.WriteCanShu(fp), 0); }),
              "\n[ 衬砌参数 ]\n\n"
              "    侧拱半径：          \t\t     5.000(m)\n"
              "    侧拱角度：          \t\t    60.000(度)\n"
              "    顶拱半径：          \t\t     3.000(m)\n"
              "    顶拱半中心角：      \t\t    30.000(度)\n"
              "    侧拱拱脚厚度        \t\t     0.600(m)\n"
              "    顶拱拱脚厚度        \t\t     0.600(m)\n"
              "    顶拱拱顶厚度        \t\t     0.600(m)\n"
              "    支座类型：          \t\t铰支\n"
              "    侧拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    顶拱围岩弹抗系数：  \t\t   500.000(MN/m3)\n" +
                  e);
    g.LeftZhiZuoType = 2;
    g.LeftZhiZuoK = 750;
    EXPECT_NE(Written([&](std::FILE* fp) { g.WriteCanShu(fp); })
                  .find("    支座类型：          \t\t弹性支座\n"
                        "    支座围岩弹抗系数：  \t\t   750.000(MN/m3)\n"
                        "    侧拱围岩弹抗系数："),
              std::string::npos);
    // Unlike supports, an elastic one on the right only.
    g.ZhiZuoSym = 0;
    g.LeftZhiZuoType = 1;
    g.RightZhiZuoK = 900;
    g.RightCeGongK = 120;
    g.RightDingGongK = 80;
    const std::string unlike = Written([&](std::FILE* fp) { g.WriteCanShu(fp); });
    EXPECT_NE(unlike.find("    顶拱拱顶厚度        \t\t     0.600(m)\n"
                          "    左支座类型：        \t\t固定支座\n"
                          "    右支座类型：        \t\t弹性支座\n"
                          "    右支座围岩弹抗系数：\t\t   900.000(MN/m3)\n"
                          "    左侧拱围岩弹抗系数：\t\t   500.000(MN/m3)\n"
                          "    左顶拱围岩弹抗系数：\t\t   500.000(MN/m3)\n"
                          "    右侧拱围岩弹抗系数：\t\t   120.000(MN/m3)\n"
                          "    右顶拱围岩弹抗系数：\t\t    80.000(MN/m3)\n" +
                          e),
              std::string::npos)
        << unlike;
    // Type 10: its thickness labels carry a colon.
    const std::string horseshoe = Written([&](std::FILE* fp) { lining.m_JmMaTiKaiKou.WriteCanShu(fp); });
    EXPECT_NE(horseshoe.find("    侧拱半径：          \t\t    15.000(m)\n"
                             "    侧拱角度：          \t\t    15.000(度)\n"
                             "    顶拱半径：          \t\t     3.000(m)\n"
                             "    顶拱半中心角：      \t\t    60.000(度)\n"
                             "    侧拱拱脚厚度：      \t\t     0.600(m)\n"
                             "    顶拱拱脚厚度：      \t\t     0.600(m)\n"
                             "    顶拱拱顶厚度：      \t\t     0.600(m)\n"),
              std::string::npos)
        << horseshoe;

    CJmGongXing& a = lining.m_JmGongXing;
    a.RightZhiZuoType = 2;
    a.RightGongAngle = 45;
    EXPECT_EQ(Written([&](std::FILE* fp) { EXPECT_EQ(a.WriteCanShu(fp), 0); }),
              "\n[ 衬砌参数 ]\n\n"
              "    拱半径：            \t\t     5.000(m)\n"
              "    半拱角：            \t\t    60.000(度)\n"
              "    拱脚厚度：          \t\t     0.900(m)\n"
              "    拱顶厚度：          \t\t     0.600(m)\n"
              "    支座类型：          \t\t\t铰支\n"
              "    围岩弹性抗力系数：  \t\t   500.000(MN/m3)\n" +
                  e);
    a.ZhiZuoSym = 0;
    a.RightGongFootT = 0.7f;
    a.RightZhiZuoK = 650;
    a.RightGongK = 200;
    EXPECT_EQ(Written([&](std::FILE* fp) { a.WriteCanShu(fp); }),
              "\n[ 衬砌参数 ]\n\n"
              "    拱半径：            \t\t     5.000(m)\n"
              "    左侧拱角：          \t\t    60.000(度)\n"
              "    拱顶厚度：          \t\t     0.600(m)\n"
              "    左侧拱脚厚度：      \t\t     0.900(m)\n"
              "    左侧支座类型：      \t\t\t铰支\n"
              "    左侧围岩弹抗系数：  \t\t   500.000(MN/m3)\n"
              "    右侧拱角：          \t\t    45.000(度)\n"
              "    右侧拱脚厚度：      \t\t     0.700(m)\n"
              "    右侧支座类型：      \t\t\t弹性支座\n"
              "    右侧支座弹抗系数：  \t\t   650.000(MN/m3)\n"
              "    右侧围岩弹抗系数：  \t\t   200.000(MN/m3)\n" +
                  e);
    // A kind outside the table prints its number, never a name.
    a.LeftZhiZuoType = 4;
    const std::string unknown = Written([&](std::FILE* fp) { a.WriteCanShu(fp); });
    EXPECT_NE(unknown.find("    左侧支座类型：      \t\t\t4\n"), std::string::npos) << unknown;
    EXPECT_EQ(a.WriteCanShu(nullptr), -1);
    EXPECT_EQ(g.WriteCanShu(nullptr), -1);
}

TEST(JmSupported, SegmentReportsHeadTheirPartsAndSupports) {
    struct Case {
        int type;
        bool whole;
        std::vector<std::string> order;
    } cases[] = {
        {11, false, {"\n侧拱(从下向上等分10段):\n\n", "\n顶拱(从拱脚向拱顶等分10段):\n\n", "\n支座反力\n", "支座位移\n"}},
        {11, true,
         {"\n侧拱(左)(从下向上等分10段):\n\n", "\n顶拱(左)(从拱脚向拱顶等分10段):\n\n",
          "\n顶拱(右)(从拱顶向拱脚等分10段):\n\n", "\n侧拱(右)(从上向下等分10段):\n\n", "\n左支座反力\n", "左支座位移\n",
          "\n右支座反力\n", "右支座位移\n"}},
        {10, false, {"\n侧拱(从拱脚到拱顶等分10段)\n", "\n顶拱(从拱脚到拱顶等分10段):\n\n", "\n支座反力\n"}},
        {10, true,
         {"\n侧拱(左)(从拱脚到拱顶等分10段)\n", "\n顶拱(左)(从拱脚到拱顶等分10段):\n\n",
          "\n顶拱(右)(从拱顶到拱脚等分10段):\n\n", "\n侧拱(右)(从拱顶到拱脚等分10段):\n\n", "\n左支座反力\n",
          "\n右支座反力\n"}},
        {1, false, {"\n----对称只计算左拱,从拱脚向拱顶等分10段\n\n", "\n支座反力\n"}},
        {1, true, {"\n左拱(从拱脚向拱顶等分10段):\n\n", "\n右拱(从拱顶向拱脚等分10段):\n\n", "\n左支座反力\n", "\n右支座反力\n"}},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        kv::test::NewDrawings(lining);
        CJmSupported& jm = Section(lining, c.type);
        if (c.whole) lining.m_HeZaiCanShu.m_bDuiCheng = 0;
        const kv::lining::DriverResult run = jm.Solve(10, c.whole, nullptr);
        const std::string report = Written([&](std::FILE* fp) { EXPECT_EQ(jm.JiSuan(fp), 0); });
        std::size_t last = 0;
        for (const std::string& text : c.order) {
            const std::size_t at = At(report, text);
            ASSERT_NE(at, std::string::npos) << c.type << " " << text;
            EXPECT_GE(at, last) << c.type << " " << text;
            last = at;
        }
        EXPECT_EQ(At(report, c.whole ? "\n支座反力\n" : "左支座"), std::string::npos) << c.type;
        // The right support's block reports the chain's last node.
        const double* foot = &run.nodes[c.whole ? run.nodes.size() - 6 : 0];
        const std::string block = Text("反力\n    轴力：%10.1f(kN)\n    剪力：%10.1f(kN)\n    弯矩：%10.1f(kN.m)\n",
                                       foot[0], foot[1], foot[2]);
        EXPECT_NE(report.find(block, At(report, c.whole ? "\n右支座反力\n" : "\n支座反力\n")), std::string::npos)
            << c.type << " " << block;
        EXPECT_GT(kv::test::EntityCount(lining), 0u);
    }
}

TEST(JmSupported, ACircularArchUnderUniformVerticalLoadCarriesTheThrustOfTheUnitLoadMethod) {
    // A thin arch (t = R/50, so that shortening hardly counts) of half angle α
    // under a vertical load q per metre of span, no rock. Measured from the
    // crown, a section at angle θ lies x = R·sinθ across and d = R·(1 − cosθ)
    // down; with the crown moment Mc and the crown thrust H (compression) the
    // moment there is M = Mc + H·d − q·x²/2. Both supports fixed: the crown
    // neither turns nor moves sideways, ∫M ds = 0 and ∫M·d ds = 0 over the half.
    // Both hinged: M = 0 at the foot, and ∫M·z ds = 0 with z the height above
    // the feet. The integrals by Simpson's rule over 2000 strips.
    const double q = 100;
    for (float alpha : {60.0f, 90.0f}) {
        for (int kind : {0, 1}) {
            CTunnelLiningData lining;
            UnitFactors(lining);
            kv::test::OnlyTopRock(lining, static_cast<float>(q));
            CJmGongXing& a = lining.m_JmGongXing;
            a.GongK = 0;
            a.GongAngle = alpha;
            a.GongFootT = a.GongCrownT = 0.1f;
            a.LeftZhiZuoType = kind;
            const double R = a.GongR, al = alpha * kDeg;
            auto integral = [&](const std::function<double(double)>& f) {
                const int strips = 2000;
                const double h = al / strips;
                double sum = f(0) + f(al);
                for (int i = 1; i < strips; ++i) sum += (i % 2 ? 4 : 2) * f(i * h);
                return sum * h / 3 * R;
            };
            auto d = [&](double t) { return R * (1 - std::cos(t)); };
            auto load = [&](double t) { return q * R * std::sin(t) * R * std::sin(t) / 2; };
            double Mc = 0, H = 0;
            if (kind == 1) {
                const double a11 = integral([](double) { return 1.0; }), a12 = integral(d);
                const double a22 = integral([&](double t) { return d(t) * d(t); });
                const double b1 = integral(load), b2 = integral([&](double t) { return load(t) * d(t); });
                H = (a11 * b2 - a12 * b1) / (a11 * a22 - a12 * a12);
                Mc = (b1 - a12 * H) / a11;
            } else {
                // Mc = q·x_f²/2 − H·d_f from the hinge; then ∫(M0 − H·z)·z ds = 0 with
                // M0 the simple beam's moment q·(x_f² − x²)/2.
                const double xf = R * std::sin(al), df = d(al);
                auto z = [&](double t) { return df - d(t); };
                auto M0 = [&](double t) { return q * (xf * xf - R * R * std::sin(t) * std::sin(t)) / 2; };
                H = integral([&](double t) { return M0(t) * z(t); }) / integral([&](double t) { return z(t) * z(t); });
                Mc = q * xf * xf / 2 - H * df;
            }
            const double scale = q * R * R * std::sin(al) * std::sin(al) / 2;  // the simple beam's largest moment
            const int n = 40;
            for (bool whole : {false, true}) {
                const kv::lining::DriverResult run = a.Solve(n, whole, nullptr);
                ASSERT_EQ(run.status, 0);
                const double* crown = &run.nodes[n * 6];
                EXPECT_NEAR(-crown[0], H, 0.005 * H) << alpha << " " << kind << " " << whole;
                EXPECT_NEAR(std::fabs(crown[2]), std::fabs(Mc), 0.005 * scale) << alpha << " " << kind << " " << whole;
                // The foot: a hinge carries no moment, a fixed support that of the balance.
                const double footM = kind ? Mc + H * d(al) - load(al) : 0;
                EXPECT_NEAR(std::fabs(run.nodes[2]), std::fabs(footM), 0.005 * scale) << alpha << " " << kind;
            }
        }
    }
}

TEST(JmSupported, AnUnsymmetricTwoHingedArchCarriesTheThrustOfTheUnitLoadMethod) {
    // The left half 60°, the right one 40°: the feet stand at different
    // heights. Under a vertical load q per metre of span, with the primary
    // structure a simple beam between the feet, the thrust H (its horizontal
    // part, the same everywhere) adds the moment −H·z, z the height above the
    // chord between the feet; the hinges do not move apart: ∫(M0 − H·z)·z ds = 0.
    const double q = 100;
    CTunnelLiningData lining;
    UnitFactors(lining);
    kv::test::OnlyTopRock(lining, static_cast<float>(q));
    lining.m_HeZaiCanShu.m_bDuiCheng = 0;
    CJmGongXing& a = lining.m_JmGongXing;
    a.ZhiZuoSym = 0;
    a.GongK = a.RightGongK = 0;
    a.RightGongAngle = 40;
    a.GongFootT = a.RightGongFootT = a.GongCrownT = 0.1f;
    const double R = a.GongR, aL = 60 * kDeg, aR = 40 * kDeg;
    // φ from the vertical, negative on the left; heights from the centre.
    const double xL = -R * std::sin(aL), yL = R * std::cos(aL), xR = R * std::sin(aR), yR = R * std::cos(aR);
    auto x = [&](double p) { return R * std::sin(p); };
    auto z = [&](double p) { return R * std::cos(p) - (yL + (yR - yL) * (x(p) - xL) / (xR - xL)); };
    auto M0 = [&](double p) { return q * (x(p) - xL) * (xR - x(p)) / 2; };
    auto integral = [&](const std::function<double(double)>& f) {
        const int strips = 2000;
        const double h = (aL + aR) / strips;
        double sum = f(-aL) + f(aR);
        for (int i = 1; i < strips; ++i) sum += (i % 2 ? 4 : 2) * f(-aL + i * h);
        return sum * h / 3 * R;
    };
    const double H = integral([&](double p) { return M0(p) * z(p); }) / integral([&](double p) { return z(p) * z(p); });
    const double Mc = M0(0) - H * z(0);
    const double scale = q * (xR - xL) * (xR - xL) / 8;
    const int n = 40;
    const kv::lining::DriverResult run = a.Solve(n, true, nullptr);
    ASSERT_EQ(run.status, 0);
    const double* crown = &run.nodes[n * 6];
    EXPECT_NEAR(-crown[0], H, 0.005 * H);
    EXPECT_NEAR(std::fabs(crown[2]), std::fabs(Mc), 0.005 * scale);
    // A quarter of the way down each side too.
    for (int side : {0, 1}) {
        const double p = side ? -aL / 2 : aR / 2;
        const double* node = side ? &run.nodes[n / 2 * 6] : &run.nodes[(n + 1 + n / 2) * 6];
        EXPECT_NEAR(std::fabs(node[2]), std::fabs(M0(p) - H * z(p)), 0.005 * scale) << side;
    }
    EXPECT_NEAR(run.nodes[2], 0, 1e-6 * scale);
    EXPECT_NEAR(run.nodes[run.nodes.size() - 6 + 2], 0, 1e-6 * scale);
}

TEST(JmSupported, ValuesNoSectionCanHaveAreRefusedBeforeTheRun) {
    // A negative thickness or one of an arch's diameter, an arc of 180° or more,
    // a negative or infinite coefficient or modulus, a value that is no number,
    // horseshoe feet past the axis:
    // each gave forces, most of them as a converged calculation. The first
    // such value the run uses is named; values the run does not use pass.
    static constexpr float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        int type, sym;
        std::function<void(CTunnelLiningData&)> change;
        const char* named;  // the message's start, or nullptr: the run goes ahead
    } cases[] = {
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongFootT = -0.6f; }, "侧拱拱脚厚度-0.600m"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.DingGongCrownT = nan; }, "顶拱拱顶厚度"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongR = inf; }, "侧拱半径"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongAngle = 200; }, "侧拱角度200.000度"},
        {11, 0, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.DingGongHalfAngle = 180; }, "顶拱半中心角180.000度"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongK = -5; }, "侧拱围岩弹抗系数-5.000"},
        {11, 0, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.RightDingGongK = -5; }, "右顶拱围岩弹抗系数-5.000"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.RightDingGongK = -5; }, nullptr},  // like sides: unused
        {11, 1,
         [](CTunnelLiningData& l) {
             l.m_JmGaoBiGong.LeftZhiZuoType = 2;
             l.m_JmGaoBiGong.LeftZhiZuoK = -500;
         },
         "支座围岩弹抗系数-500.000"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.LeftZhiZuoK = -500; }, nullptr},  // a hinge has no spring
        {10, 0,
         [](CTunnelLiningData& l) {
             l.m_JmMaTiKaiKou.RightZhiZuoType = 2;
             l.m_JmMaTiKaiKou.RightZhiZuoK = inf;
         },
         "右支座围岩弹抗系数"},
        {10, 1, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.DingGongFootT = -1; }, "顶拱拱脚厚度-1.000m"},
        // Rs = 100 turns the side arch 3.407 m inwards, past the top arch's half span 2.598 m.
        {10, 1, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.CeGongR = 100; }, "侧拱的拱脚越过了中线"},
        {10, 1, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.CeGongR = 60; }, nullptr},  // 1.363 m: still its side
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.GongAngle = 190; }, "半拱角190.000度"},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.GongAngle = 190; }, "左侧拱角190.000度"},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongAngle = 400; }, "右侧拱角400.000度"},
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongAngle = 400; }, nullptr},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongFootT = -0.9f; }, "右侧拱脚厚度-0.900m"},
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.GongCrownT = -0.6f; }, "拱顶厚度-0.600m"},
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.GongR = nan; }, "拱半径"},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongK = -1; }, "右侧围岩弹抗系数-1.000"},
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.GongK = -1; }, "围岩弹性抗力系数-1.000"},
        // Thicker than the arch's diameter: no inner face.
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.CeGongFootT = 10; }, "侧拱拱脚厚度10.000m不小于侧拱半径5.000m"},
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.DingGongCrownT = 6; }, "顶拱拱顶厚度6.000m不小于顶拱半径3.000m"},
        {10, 1, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.DingGongFootT = 7; }, "顶拱拱脚厚度7.000m不小于顶拱半径3.000m"},
        {10, 1, [](CTunnelLiningData& l) { l.m_JmMaTiKaiKou.DingGongFootT = 5.9f; }, nullptr},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongFootT = 10; }, "右侧拱脚厚度10.000m不小于拱半径5.000m"},
        {1, 1, [](CTunnelLiningData& l) { l.m_JmGongXing.RightGongFootT = 10; }, nullptr},
        // A negative modulus turned the rock's springs against the lining's stiffness.
        {11, 1, [](CTunnelLiningData& l) { l.m_JmGaoBiGong.m_fE = -23000; }, "衬砌的弹性模量-23000.000MPa"},
        {1, 0, [](CTunnelLiningData& l) { l.m_JmGongXing.m_fE = nan; }, "衬砌的弹性模量不是有效的数值"},
    };
    for (const Case& c : cases) {
        CTunnelLiningData lining;
        kv::test::NewDrawings(lining);
        CJmSupported& jm = Section(lining, c.type);
        jm.ZhiZuoSym = c.sym;
        c.change(lining);
        const std::string what = std::to_string(c.type) + " " + (c.named ? c.named : "accepted");
        kv::test::ErrorLines errors;
        int status = 0;
        const std::string report = Written([&](std::FILE* fp) { status = jm.JiSuan(fp); });
        std::vector<std::string> data;
        for (const auto& line : errors.lines)
            if (line.code == kv::err::kDataError) data.push_back(line.text);
        if (!c.named) {
            EXPECT_EQ(status, 0) << what;
            EXPECT_TRUE(data.empty()) << what << ": " << (data.empty() ? "" : data.front());
            continue;
        }
        EXPECT_EQ(status, -1) << what;
        EXPECT_EQ(report, "") << what;
        EXPECT_EQ(kv::test::EntityCount(lining), 0u) << what;
        ASSERT_EQ(data.size(), 1u) << what;
        EXPECT_EQ(data.front().rfind(c.named, 0), 0u) << what << ": " << data.front();
    }
}
