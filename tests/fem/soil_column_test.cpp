// Soil columns: the given columns, the column of every mesh node and cuts of a
// column at an elevation.
#include "fem/soil_column.h"
#include "fem/yxy_net.h"
#include "fem_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using kv::test::Bytes;
using kv::test::FemFolder;

// Layers of the given thicknesses below a top at `top`, marked by their Type.
soil_date_xy Column(float top, std::vector<float> thick, float water = -100.0f) {
    // Each layer's Type is its place in the column counted from 1, so a test can tell from a cut's
    // first Type which layer the cut begins in. The water level defaults to -100, far below every
    // column used here.
    soil_date_xy c;
    c.Layer_num = static_cast<int>(thick.size());
    c.dmbg = top;
    c.dxsbg = water;
    for (std::size_t i = 0; i < thick.size(); ++i) {
        soil_layer L;
        L.Type = static_cast<int>(i) + 1;
        L.Thick = thick[i];
        c.layers.push_back(L);
    }
    return c;
}

// One column given at the plan point (x, y), as SOIL.FB holds it.
struct Given {
    float x, y;
    soil_date_xy column;
};

// SOIL.FB holds a 4-byte count, then for each column its x and y as 4-byte floats followed by the
// column's own binary form.
void WriteSoil(const std::vector<Given>& given) {
    std::FILE* f = std::fopen("SOIL.FB", "wb");
    // The count is stored as a 32-bit integer so that its field is exactly four bytes, like the
    // floats after it.
    std::int32_t n = static_cast<std::int32_t>(given.size());
    std::fwrite(&n, 4, 1, f);
    for (const Given& g : given) {
        std::fwrite(&g.x, 4, 1, f);
        std::fwrite(&g.y, 4, 1, f);
        g.column.soil_date_xy_write(f);
    }
    std::fclose(f);
}

// An element data file holding only its nodes.
void WriteNodes(FemFolder& folder, const std::vector<std::pair<float, float>>& nodes) {
    const std::int32_t n = static_cast<std::int32_t>(nodes.size());
    // Six 4-byte integers take 24 bytes, and 24 + 5 · 4 + 4 · 4 = 60, so the node coordinates
    // start at byte 60. Each node is two floats, 8 bytes, so end is just past them; for three
    // nodes end = 84.
    const std::int32_t end = 60 + 8 * n;
    Bytes b;
    // The second group holds the node count followed by four zeros, and the four zero floats fill
    // the bytes up to byte 60.
    b.i({24, 60, end, end, end, end}).i({n, 0, 0, 0, 0}).f({0, 0, 0, 0});
    for (auto [x, y] : nodes) b.f({x, y});
    folder.Write("NET_DAT.FB", b.str());
}

// Distances decide the column: (9, 1) is √2 from (10, 0) and gets top 2; (1, 8) is √5 from (0, 10)
// and gets top 3; (5, 0) is 5 from both (0, 0) and (10, 0) and must get the first, top 1.
TEST(SoilColumn, EveryNodeGetsTheNearestGivenColumnAndTheFirstOfEquallyNearOnes) {
    FemFolder folder;
    WriteSoil({{0, 0, Column(1.0f, {2.0f})}, {10, 0, Column(2.0f, {3.0f, 4.0f})}, {0, 10, Column(3.0f, {1.0f})}});
    // Node 1 lies as far from the first column as from the second.
    WriteNodes(folder, {{9, 1}, {5, 0}, {1, 8}});
    YXY_NET net;
    net.cal_soil_infer_node();
    ASSERT_EQ(JS_ERROR_CODE, 0) << folder.Messages().front();
    EXPECT_TRUE(folder.FilesClosed());
    // The file holds 4 bytes per node, then each node's column in binary form: a 28-byte header
    // and 72 bytes per layer. Node 0 has two layers and the others one each, 12 + 172 + 100 + 100
    // = 384 bytes.
    EXPECT_EQ(folder.Read("SOILNODE.FB").size(), 3u * 4 + (28 + 2 * 72) + (28 + 72) + (28 + 72));

    soilnode_file nodes("SOILNODE.FB");
    soil_date_xy c;
    const float tops[] = {2.0f, 1.0f, 3.0f};
    for (int i = 0; i < 3; ++i) {
        ASSERT_EQ(nodes.read(i, &c), 1);
        EXPECT_EQ(c.dmbg, tops[i]) << i;
    }
    // Cut below the base: the part of the second column under elevation 0.
    ASSERT_EQ(nodes.read_node(0, &c, 0.0f), 1);
    EXPECT_EQ(c.Layer_num, 2);
    EXPECT_FLOAT_EQ(c.layers[0].Thick, 1.0f);
    // With the same elevation this read gives the part above it: 2 m of layer 1 only.
    ASSERT_EQ(nodes.read_node_area(0, &c, 0.0f), 1);
    EXPECT_EQ(c.Layer_num, 1);
    EXPECT_FLOAT_EQ(c.layers[0].Thick, 2.0f);
    // Freeing drops the layers, and the file also forgets which node it held (-1).
    nodes.free_node(&c);
    EXPECT_EQ(c.Layer_num, 0);
    EXPECT_EQ(nodes.current, -1);
}

// With a count of zero there is nothing to take the nearest column from: code 310, no SOILNODE.FB,
// and every file closed again.
TEST(SoilColumn, SoilFileWithoutColumnsStopsTheColumnsPerNode) {
    FemFolder folder;
    WriteSoil({});
    WriteNodes(folder, {{0, 0}});
    YXY_NET net;
    net.cal_soil_infer_node();
    EXPECT_EQ(JS_ERROR_CODE, 310);
    EXPECT_TRUE(folder.Told(310, "地基土信息错 !"));
    EXPECT_FALSE(folder.Exists("SOILNODE.FB"));
    EXPECT_TRUE(folder.FilesClosed());
}

// The only column reaches from 1 down to -1, so elevation 5 lies above its top. The refusal
// carries get_soil_date_down's message, which shows that read_node cuts through it.
TEST(SoilColumn, BaseOutsideANodesColumnCannotCutIt) {
    FemFolder folder;
    WriteSoil({{0, 0, Column(1.0f, {2.0f})}});
    WriteNodes(folder, {{0, 0}});
    YXY_NET net;
    net.cal_soil_infer_node();
    ASSERT_EQ(JS_ERROR_CODE, 0);
    soilnode_file nodes("SOILNODE.FB");
    soil_date_xy c;
    EXPECT_EQ(nodes.read_node(0, &c, 5.0f), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(folder.Told(301, "Error in get_soil_date_down"));
}

TEST(SoilColumn, CutsAtLayerBoundariesKeepTheLayerWhole) {
    FemFolder folder;
    const soil_date_xy c = Column(1.0f, {2.0f, 3.0f, 4.0f});  // boundaries 1, -1, -4, -8
    struct Case {
        const char* what;
        bool down;
        float z;
        int layers, firstType;
        float cutThick;  // of the cut layer (first below, last above)
    } cases[] = {
        {"below, at the top of layer 2", true, -1.0f, 2, 2, 3.0f},
        {"below, inside layer 2", true, -2.0f, 2, 2, 2.0f},
        {"below, at the surface", true, 1.0f, 3, 1, 2.0f},
        {"above, at the bottom of layer 2", false, -4.0f, 2, 1, 3.0f},
        {"above, inside layer 3", false, -5.0f, 3, 1, 1.0f},
        {"above, at the column's bottom", false, -8.0f, 3, 1, 4.0f},
    };
    for (const Case& k : cases) {
        soil_date_xy out;
        // A cut going down keeps what lies below z, and a cut going up keeps what lies above z.
        ASSERT_EQ(k.down ? c.get_soil_date_down(&out, k.z) : c.get_soil_date_up(&out, k.z), 1) << k.what;
        EXPECT_EQ(out.Layer_num, k.layers) << k.what;
        EXPECT_EQ(out.layers.front().Type, k.firstType) << k.what;
        EXPECT_FLOAT_EQ(k.down ? out.layers.front().Thick : out.layers.back().Thick, k.cutThick) << k.what;
        // The part below starts at the cut, so its top becomes z; the part above keeps the
        // column's top of 1.
        EXPECT_EQ(out.dmbg, k.down ? k.z : 1.0f) << k.what;
    }
    EXPECT_EQ(JS_ERROR_CODE, 0);
    // Each refused cut would keep no soil at all: nothing above the top, nothing below the bottom,
    // or a cut outside the column from 1 to -8.
    struct Refused {
        bool down;
        float z;
        const char* message;
    } refused[] = {{false, 1.0f, "Error in get_soil_date_up"},
                   {true, -8.0f, "Error in get_soil_date_down"},
                   {true, 1.5f, "Error in get_soil_date_down"},
                   {false, -8.5f, "Error in get_soil_date_up"}};
    for (const Refused& r : refused) {
        // A folder opened for this case alone, so Told sees only this cut's message.
        FemFolder again;
        soil_date_xy out;
        EXPECT_EQ(r.down ? c.get_soil_date_down(&out, r.z) : c.get_soil_date_up(&out, r.z), 0) << r.z;
        EXPECT_TRUE(again.Told(301, r.message)) << r.z;
    }
}

}  // namespace
