// The variants of the section driver on a chain whose elements change nothing
// (unit transfer matrices) under a constant shear load, so every state is
// known by hand; the support blocks of the segment report; the parameter block.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lining/engine/section_driver.h"
#include "lining/engine/transfer_matrix.h"
#include "lining_owner.h"
#include "lining_text.h"

using kv::lining::DriverSetup;
using kv::test::Written;
using namespace kv::lining;

namespace {

// One part of n elements of length 1: H = I, a shear load of 1 per metre. The
// flags each trial is given are kept.
DriverSetup ShearChain(std::vector<std::vector<int>>* flags) {
    DriverSetup setup;
    setup.parts = {{[flags](const int* nf, const int*, double* H, double* P, std::FILE*) {
                        const int n = 2;
                        if (flags) flags->emplace_back(nf, nf + n + 1);
                        for (int j = 0; j < n; ++j) {
                            for (int c = 0; c < 36; ++c) H[j * 36 + c] = c % 7 == 0 ? 1 : 0;
                            for (int c = 0; c < 6; ++c) P[j * 6 + c] = c == kQ ? 1 : 0;
                        }
                        return 0;
                    },
                    1.0}};
    // Start: N = M = V = 0; end: Q = U = Φ = 0.
    for (int row = 0; row < 3; ++row) {
        setup.startRows[row * 6 + (row == 0 ? kN : row == 1 ? kM : kV)] = 1;
        setup.endRows[row * 6 + (row == 0 ? kQ : row == 1 ? kU : kPhi)] = 1;
    }
    return setup;
}

}  // namespace

TEST(SectionDriver, FirstShearAndStartingFlagsFollowTheVariant) {
    struct Case {
        bool zeroFirstShear;
        int startFlag;
        double firstQ, lastQ;
    } cases[] = {
        {false, 1, -2, 0},  // the end condition Q = 0 takes the whole load
        {true, 1, 0, 2},    // a ring cut: the first node carries no shear
        {false, 0, -2, 0},
    };
    for (const Case& c : cases) {
        CTestOwner owner;
        CTwoPartSection section;
        section.m_pData = &owner;
        section.m_nMaxDieDai = 1;
        std::vector<std::vector<int>> flags;
        DriverSetup setup = ShearChain(&flags);
        setup.zeroFirstShear = c.zeroFirstShear;
        setup.startFlag = c.startFlag;
        const kv::lining::DriverResult run = kv::lining::RunSectionDriver(section, 2, setup, nullptr);
        ASSERT_EQ(run.status, 0);
        EXPECT_NEAR(run.nodes[kQ], c.firstQ, 1e-9) << c.zeroFirstShear;
        EXPECT_NEAR(run.nodes[2 * 6 + kQ], c.lastQ, 1e-9) << c.zeroFirstShear;
        ASSERT_EQ(flags.size(), 1u);
        EXPECT_EQ(flags[0], std::vector<int>(3, c.startFlag));
    }
}

TEST(SectionDriver, SupportBlockShowsTheStateAtTheSupportInReportUnits) {
    // u and v in mm, φ in degrees; the side's name before both headings.
    const double node[6] = {12.5, -3, 4, 0.002, -0.001, 0.01745329};
    struct Case {
        const char* side;
        std::string text;
    } cases[] = {
        {"", "\n支座反力\n"},
        {"左", "\n左支座反力\n"},
        {"右", "\n右支座反力\n"},
    };
    for (const Case& c : cases) {
        const std::string text = Written([&](std::FILE* fp) { WriteSupportBlock(fp, node, c.side); });
        EXPECT_EQ(text, c.text +
                            "    轴力：      12.5(kN)\n    剪力：      -3.0(kN)\n    弯矩：       4.0(kN.m)\n" +
                            c.side +
                            "支座位移\n    轴向：     2.000(mm)\n    切向：    -1.000(mm)\n    转角：     1.000(度)\n");
    }
}

TEST(SectionDriver, ParameterBlockPadsLabelsToOneColumn) {
    const std::string text = Written([](std::FILE* fp) {
        EXPECT_EQ(kv::lining::WriteCanShuBlock(fp,
                                               {{"拱脚半径：", 3.5f},
                                                {"圆角(上)围岩弹抗系数：", 500, "(MN/m3)"},
                                                {"左支座类型：", 0, "", "固定支座"}},
                                               23000),
                  0);
    });
    EXPECT_EQ(text,
              "\n[ 衬砌参数 ]\n\n"
              "    拱脚半径：          \t\t     3.500(m)\n"
              "    圆角(上)围岩弹抗系数：\t\t   500.000(MN/m3)\n"
              "    左支座类型：        \t\t固定支座\n"
              "    衬砌的弹性模量：    \t\t 23000.000(MPa)\n");
    EXPECT_EQ(kv::lining::WriteCanShuBlock(nullptr, {}, 1), -1);
}

TEST(SectionDriver, QuarterNoteStandsAloneOnItsLine) {
    EXPECT_EQ(Written([](std::FILE* fp) { WriteQuarterNote(fp); }), "\n提示:结构和荷载双轴对称,取1/4结构计算!\n");
    WriteQuarterNote(nullptr);
}
