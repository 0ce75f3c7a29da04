// The output stage's node-value files and their summaries, the result getters
// and the text dumps. The summaries are written from displacements the test
// chooses (a linear field w = f(x, y) put into "LOAD_V.FB"), so every value
// taken at a point tells which mesh node it came from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "fem/binio.h"
#include "fem/fb_date.h"
#include "fem/freedom.h"
#include "fem/mesh_files.h"
#include "fem/yxy_net.h"
#include "fem/nearest_nodes.h"
#include "fem/yxy_out.h"
#include "fem/yxy_tool.h"
#include "fem_test_support.h"

namespace {

using kv::test::Bytes;
using kv::test::F32At;
using kv::test::FemFolder;
using kv::test::I32At;

// ---- the getters on files laid out by hand ------------------------------------

// Two beams, two cases: beam b of case c holds 100c + 10b + (1, 2, 3).
Bytes BeamSummary() {
    // Builds the beam summary file: a header of item count and case count (2, 2), then three
    // floats per beam, case by case. For example, case 1 beam 0 holds 101, 102, 103.
    Bytes b;
    b.i({2, 2});
    for (int c = 0; c < 2; ++c)
        for (int beam = 0; beam < 2; ++beam) {
            // The base differs for every (case, beam) pair, so any value read back shows which
            // record it came from.
            const float base = float(100 * c + 10 * beam);
            b.f({base + 1, base + 2, base + 3});
        }
    return b;
}

// Two plates (3 and 4 edges), two cases; centre 100c + 10p, corner k that + k + 1.
Bytes PlateSummary() {
    Bytes b;
    // The header is plate count and case count, then a four-entry position table (one int per case
    // and plate), left zero until each block is written.
    b.i({2, 2, 0, 0, 0, 0});
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 2; ++p) {
            // Writes this block's start offset into its table entry at 8 + 4·(2c + p). The first
            // block starts at 8 + 16 = 24.
            b.Patch(std::size_t(8 + 4 * (2 * c + p)), b.size());
            // Plate 0 has three edges and plate 1 has four, so a request with the wrong edge count
            // can be tested.
            const int n = 3 + p;
            const float base = float(100 * c + 10 * p);
            // Each block is the edge count, then the centre value, then one value per corner.
            b.i({n}).f({base});
            for (int k = 0; k < n; ++k) b.f({base + float(k + 1)});
        }
    return b;
}

TEST(ResultGetters, BeamValuesComeCaseMajorFromBothBeamFiles) {
    FemFolder folder;
    folder.Write("W_LIANG.FB", BeamSummary().str());
    folder.Write("FL_LIANG.FB", BeamSummary().str());
    YXY_TOOL tool;
    float v[3] = {};
    // Arguments are (beam, case). Beam 1 of case 1 sits at record 1 + 2·1 = 3, with base 110, so
    // the getter gives 111, 112, 113.
    tool.Get_Disp_yxy_Liang(1, 1, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{111, 112, 113}));
    // The force getter reads FL_LIANG.FB with the same layout. Beam 0 of case 1 has base 100.
    tool.Get_FL_yxy_Liang(0, 1, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{101, 102, 103}));
    tool.Get_Disp_yxy_Liang(1, 0, v);
    EXPECT_EQ(std::vector<float>(v, v + 3), (std::vector<float>{11, 12, 13}));
    EXPECT_EQ(JS_ERROR_CODE, 0);
    EXPECT_TRUE(folder.FilesClosed());
}

TEST(ResultGetters, PlateValuesFollowTheBlockPositionsAndCheckTheEdgeCount) {
    FemFolder folder;
    folder.Write("W_BAN.FB", PlateSummary().str());
    folder.Write("FL_BAN.FB", PlateSummary().str());
    YXY_TOOL tool;
    float corners[4] = {}, centre = 0;
    // Plate 1 of case 1: the table entry gives its block, with centre 110 and four corners
    // 111–114.
    tool.Get_Disp_yxy_Ban(1, 1, 4, corners, &centre);
    EXPECT_EQ(centre, 110.0f);
    EXPECT_EQ(std::vector<float>(corners, corners + 4), (std::vector<float>{111, 112, 113, 114}));
    // Plate 0 of case 1 has base 100 and three corners, so three values are requested.
    tool.Get_FL_yxy_Ban(0, 1, 3, corners, &centre);
    EXPECT_EQ(centre, 100.0f);
    EXPECT_EQ(std::vector<float>(corners, corners + 3), (std::vector<float>{101, 102, 103}));
    ASSERT_EQ(JS_ERROR_CODE, 0);

    // Plate 1 has three edges, not four: nothing is given back.
    float kept[4] = {-1, -1, -1, -1};
    float kept_centre = -1;
    // Four corners are asked of a three-edge plate. The getter reports 301 with the file's name
    // and writes neither the centre nor any corner.
    tool.Get_Disp_yxy_Ban(0, 0, 4, kept, &kept_centre);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(folder.Told(301, "读文件 W_BAN.FB 时发现对应关系不正确"));
    EXPECT_EQ(kept_centre, -1.0f);
    EXPECT_EQ(kept[0], -1.0f);
    // The code is cleared by hand; otherwise the already-set error would be what stops the next
    // call.
    JS_ERROR_CODE = 0;
    // Plate 1 has four edges but three are asked, so the force file gives the same mismatch
    // message.
    tool.Get_FL_yxy_Ban(1, 0, 3, kept, &kept_centre);
    EXPECT_TRUE(folder.Told(301, "读文件 FL_BAN.FB 时发现对应关系不正确"));
    EXPECT_EQ(kept_centre, -1.0f);
    EXPECT_TRUE(folder.FilesClosed());
}

TEST(ResultGetters, PinForceUnderAnInputNode) {
    FemFolder folder;
    Bytes b;
    // Pin forces are one float per input node, case by case. Node 2 of case 0 is at index 2 (value
    // 3); node 0 of case 1 is at index 3 + 0 (value 4).
    b.i({3, 2}).f({1, 2, 3, 4, 5, 6});
    folder.Write("ZHU_PIN.FB", b.str());
    YXY_TOOL tool;
    EXPECT_EQ(tool.Get_zhu_pin_force(2, 0), 3.0f);
    EXPECT_EQ(tool.Get_zhu_pin_force(0, 1), 4.0f);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

// An index outside the file's counts, a missing file, a file cut short, an error
// already set: each leaves the outputs alone.
TEST(ResultGetters, FailuresLeaveTheOutputsAsTheyWere) {
    // Each row drives all three getters and gives the error code it expects after the beam and pin
    // calls.
    struct Case {
        const char* what;
        std::string file;  // written as W_LIANG.FB, W_BAN.FB and ZHU_PIN.FB (empty: none)
        int item, load_case;
        int preset;  // error code set before the call
        int code;    // error code after it
    } cases[] = {
        {"beam beyond the count", BeamSummary().str(), 2, 0, 0, 301},
        {"negative beam", BeamSummary().str(), -1, 0, 0, 301},
        {"case beyond the count", BeamSummary().str(), 0, 2, 0, 301},
        {"negative case", BeamSummary().str(), 0, -1, 0, 301},
        {"missing file", "", 0, 0, 0, 201},
        {"header only", BeamSummary().str().substr(0, 8), 0, 0, 0, 301},
        {"cut inside the values", BeamSummary().str().substr(0, 20), 1, 1, 0, 301},
        {"error already set", BeamSummary().str(), 0, 0, 201, 201},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        if (!c.file.empty())
            for (const char* name : {"W_LIANG.FB", "W_BAN.FB", "ZHU_PIN.FB"}) folder.Write(name, c.file);
        YXY_TOOL tool;
        // The error code is reset before each getter so that each one starts from the row's
        // preset.
        JS_ERROR_CODE = c.preset;
        float v[3] = {-7, -7, -7};
        tool.Get_Disp_yxy_Liang(c.item, c.load_case, v);
        EXPECT_EQ(JS_ERROR_CODE, c.code) << c.what;
        EXPECT_EQ(v[0], -7.0f) << c.what;
        EXPECT_EQ(v[2], -7.0f) << c.what;
        JS_ERROR_CODE = c.preset;
        float centre = -7;
        // The plate getter's error code is not checked here; only its outputs are checked to be
        // unchanged.
        tool.Get_Disp_yxy_Ban(c.item, c.load_case, 3, v, &centre);
        EXPECT_EQ(centre, -7.0f) << c.what;
        EXPECT_EQ(v[0], -7.0f) << c.what;
        JS_ERROR_CODE = c.preset;
        // On failure the pin getter returns 0, and its code must match the beam getter's.
        EXPECT_EQ(tool.Get_zhu_pin_force(c.item, c.load_case), 0.0f) << c.what;
        EXPECT_EQ(JS_ERROR_CODE, c.code) << c.what;
        EXPECT_TRUE(folder.FilesClosed()) << c.what;
    }
}

TEST(ResultGetters, APlateFileOfAModelWithoutPlatesIsEmptyAndGivesNothing) {
    FemFolder folder;
    // The file exists but is empty, so the error is 301 (bad contents), not the 201 of a missing
    // file.
    folder.Write("W_BAN.FB", "");
    YXY_TOOL tool;
    float v[3] = {-7, -7, -7}, centre = -7;
    tool.Get_Disp_yxy_Ban(0, 0, 3, v, &centre);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_EQ(centre, -7.0f);
}

// ---- the nearest-node rule ----------------------------------------------------

TEST(NearestNode, TheFirstOfEquallyNearNodesWins) {
    // Nodes 0–3 lie at distance 1 from (1, 0), and node 4 is far off at (5, 5).
    const std::vector<float> xs = {0, 2, 1, 1, 5}, ys = {0, 0, 1, -1, 5};
    struct Case {
        float x, y;
        int node;
    } cases[] = {
        {1, 0, 0},      // 0, 1, 2 and 3 all at distance 1
        {2, 0.5f, 1},   // strictly nearest
        {1, 1.1f, 2},
        {1.5f, -1, 3},  // 3 nearer than 1 (0.5 against 1.118)
        {9, 9, 4},
    };
    // nearest_node returns the index of the nearest node. On a tie the lowest index wins.
    for (const Case& c : cases) EXPECT_EQ(nearest_node(c.x, c.y, xs, ys), c.node) << c.x << "," << c.y;
    // With no nodes there is no answer, and the result is -1.
    EXPECT_EQ(nearest_node(0, 0, {}, {}), -1);
}

// The cell search gives the plain scan's answer, ties and all: on a regular mesh
// (points on nodes, halfway between them, at cell corners), with nodes repeated,
// on a line of nodes, far outside, and with nodes or points off the number line.
TEST(NearestNode, TheCellSearchFindsWhatTheScanFinds) {
    // A 31 × 21 grid with spacings 0.2 and 0.3, so points halfway between nodes tie exactly in
    // many places.
    std::vector<float> gridX, gridY;
    for (int i = 0; i <= 30; ++i)
        for (int j = 0; j <= 20; ++j) {
            gridX.push_back(0.2f * float(i));
            gridY.push_back(0.3f * float(j));
        }
    std::vector<float> scatterX = gridX, scatterY = gridY;
    // A fixed seed makes the scatter the same on every run.
    unsigned seed = 12345;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // Takes 16 bits of the linear congruential state, scaled into [0, 1).
        return float((seed >> 8) & 0xffff) / 65536.0f;
    };
    for (int k = 0; k < 300; ++k) {
        scatterX.push_back(6.0f * next());
        scatterY.push_back(6.0f * next());
    }
    // Adds (1, 1.2) twice, to test ties between equal nodes, plus one node with NaN x and one with
    // infinite x.
    scatterX.insert(scatterX.end(), {1.0f, 1.0f, std::nanf(""), INFINITY});
    scatterY.insert(scatterY.end(), {1.2f, 1.2f, 1.0f, 2.0f});
    std::vector<float> lineX, lineY;
    for (int i = 0; i < 50; ++i) {
        lineX.push_back(float(i));
        lineY.push_back(5.0f);
    }
    // Two identical nodes, which must resolve to index 0, and an empty mesh.
    const std::vector<float> oneX = {3.0f, 3.0f}, oneY = {4.0f, 4.0f}, none;
    const std::vector<float> offX = {std::nanf(""), INFINITY}, offY = {0.0f, 0.0f};
    // Holds references to the vectors above, which outlive the loop.
    struct Mesh {
        const char* name;
        const std::vector<float>& x;
        const std::vector<float>& y;
    } meshes[] = {{"grid", gridX, gridY}, {"scatter", scatterX, scatterY}, {"line", lineX, lineY},
                  {"one point twice", oneX, oneY}, {"none", none, none}, {"off the line", offX, offY}};
    for (const Mesh& m : meshes) {
        SCOPED_TRACE(m.name);
        // The index is built once per mesh and asked many times, always against the plain scan.
        const NearestNodes index(m.x, m.y);
        // x runs from -2 to 8 in steps of 0.05, and y over the same range in steps of 0.15. This
        // covers points inside, on and outside every mesh.
        for (int i = -40; i <= 160; ++i)
            for (int j = -40; j <= 160; j += 3) {
                const float x = 0.05f * float(i), y = 0.05f * float(j);
                // ASSERT ends the whole test at the first point where the cell search and the scan
                // differ.
                ASSERT_EQ(index.nearest(x, y), nearest_node(x, y, m.x, m.y)) << x << "," << y;
            }
        // Extra probes: very far and very large points, NaN and infinite queries, and a point
        // exactly on the duplicated node.
        for (auto [x, y] : {std::pair{1e6f, -1e6f}, std::pair{-3e30f, 2.0f}, std::pair{std::nanf(""), 1.0f},
                            std::pair{INFINITY, 0.0f}, std::pair{0.1f, 0.15f}, std::pair{1.0f, 1.2f}})
            EXPECT_EQ(index.nearest(x, y), nearest_node(x, y, m.x, m.y)) << x << "," << y;
    }
}

// ---- the writers on a meshed model --------------------------------------------

struct Beam {
    // Start and end node numbers as written to the input text, counted from 1.
    int s, e;           // 1-based nodes
    int kind = 1;
    // Written into every beam line. Only the arc beam below sets them.
    float cx = 0, cy = 0;  // arc centre
};

// Input text: nodes, beams, plates given by their beams (one beam per edge) and
// `cases` load cases without loads.
std::string Input(const std::vector<std::pair<float, float>>& nodes, const std::vector<Beam>& beams,
                  const std::vector<std::vector<int>>& plates, int cases) {
    // The node section: a count, then "index,x,y,1" per node.
    std::string t = "##  有限元计算数据文件    Ver. 1.0\n##  结点\n" + std::to_string(nodes.size()) + "\n";
    char line[200];
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        std::snprintf(line, sizeof line, "%d,%.3f,%.3f,1\n", int(i + 1), nodes[i].first, nodes[i].second);
        t += line;
    }
    // Beam lines give the index twice, then kind, start and end nodes, fixed section values, and
    // the centre coordinates.
    t += "##  梁\n" + std::to_string(beams.size()) + ",30\n";
    for (std::size_t i = 0; i < beams.size(); ++i) {
        const Beam& b = beams[i];
        std::snprintf(line, sizeof line, "%d,%d,%d,%d,%d,250,600,0.0,0,%.3f,%.3f,0,0,0\n", int(i + 1), int(i + 1),
                      b.kind, b.s, b.e, b.cx, b.cy);
        t += line;
    }
    t += "##  板\n" + std::to_string(plates.size()) + ",30\n";
    for (std::size_t j = 0; j < plates.size(); ++j) {
        // Each plate line ends with its edge count, followed by one "1,beam" line per edge.
        t += std::to_string(j + 1) + ",0,250,0.0,0.0," + std::to_string(plates[j].size()) + "\n";
        for (int b : plates[j]) t += "1," + std::to_string(b) + "\n";
    }
    // No supports, and one "0,0,0" line per load case, so the cases carry no loads.
    t += "##  支撑\n0,0\n##  荷载\n" + std::to_string(cases) + "\n";
    for (int c = 0; c < cases; ++c) t += "0,0,0\n";
    return t + "##  土层信息\n0\n";
}

// The field the solution carries: w = f(x, y) in case 0, -2 f in case 1, 3 f in case 2.
float Field(float x, float y, int load_case) {
    // The field is linear, so the value at a straight segment's middle is the mean of its ends.
    // Example: f(0, 3) = 0.022, f(3, 3) = 0.025, f(1.5, 3) = 0.0235.
    const float f = 0.001f * (1 + x + 7 * y);
    return load_case == 0 ? f : load_case == 1 ? -2 * f : 3 * f;
}

// Meshes the model (type 0, the w of input node 1 restrained through "YS.FB")
// and writes "LOAD_V.FB" with w = Field at every free w and 99 at every rotation.
void MeshWithField(FemFolder& folder, const std::string& input, float divide, int cases) {
    folder.Write("YXY_JS.DAT", input);
    FB_DATE reader;
    reader.main_date("YXY_JS.DAT", 1, 0);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    // The restraint file read by the mesher.
    folder.Write("YS.FB", "00000001\n0,1\n");
    YXY_NET net;
    net.main_net(0, divide, 6000);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    net_dat_file dat("NET_DAT.FB");
    freedom_file freedom("FREEDOM.FB");
    // Both the node table and the equation numbers must be readable before the displacement vector
    // can be built.
    ASSERT_TRUE(dat.read_node() && freedom.read_id());
    Bytes loads;
    // One double per equation per case, case-major. Entries the loop below leaves alone (the
    // rotations) keep 99.
    std::vector<double> U(std::size_t(freedom.neq) * std::size_t(cases), 99.0);
    for (int c = 0; c < cases; ++c)
        for (int j = 0; j < dat.node_num; ++j)
            if (freedom.id[0][std::size_t(j)] > 0)
                U[std::size_t(c * freedom.neq + freedom.id[0][std::size_t(j)] - 1)] =
                    Field(dat.x[std::size_t(j)], dat.y[std::size_t(j)], c);
    // Written as raw 8-byte doubles.
    std::string bytes(reinterpret_cast<const char*>(U.data()), U.size() * 8);
    folder.Write("LOAD_V.FB", bytes);
}

// Runs out_disp (DEFOR.FB and its summaries) as the stage does.
void WriteDisplacements(YXY_OUT& out) {
    net_dat_file dat("NET_DAT.FB");
    freedom_file freedom("FREEDOM.FB");
    // The case count is taken from the mesh file, so the writer covers every case the mesher
    // recorded.
    out.out_disp(dat.case_num, freedom);
}

// Two 3 m squares side by side (plates of four edges), and a three-quarter arc
// from (0, 8) counter-clockwise round (0, 6) to (2, 6): its end angle is below
// its start angle. Cut into six elements it has a node at its middle.
std::string TwoSquaresAndAnArc(int cases) {
    return Input({{0, 0}, {3, 0}, {3, 3}, {0, 3}, {6, 0}, {6, 3}, {0, 8}, {2, 6}},
                 {{1, 2}, {2, 3}, {3, 4}, {4, 1}, {2, 5}, {5, 6}, {6, 3}, {7, 8, 11, 0, 6}},
                 {{1, 2, 3, 4}, {5, 6, 7, 2}}, cases);
}

TEST(OutDisp, DisplacementsOfEveryNodeAndCaseWithZeroWhereWIsRestrained) {
    FemFolder folder;
    // A 1.5 m divide halves each 3 m side, giving a mesh node at every straight beam's middle.
    MeshWithField(folder, TwoSquaresAndAnArc(2), 1.5f, 2);
    YXY_OUT out;
    WriteDisplacements(out);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    net_dat_file dat("NET_DAT.FB");
    ASSERT_EQ(dat.read_node(), 1);
    const std::string defor = folder.Read("DEFOR.FB");
    const int n = dat.node_num;
    // A header (node count, case count), then one float per node for each of the two cases.
    ASSERT_EQ(defor.size(), std::size_t(8 + 8 * n));
    EXPECT_EQ(I32At(defor, 0), n);
    EXPECT_EQ(I32At(defor, 4), 2);
    int restrained = 0;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j) {
            const float x = dat.x[std::size_t(j)], y = dat.y[std::size_t(j)];
            const float w = F32At(defor, std::size_t(8 + 4 * (c * n + j)));
            // The origin is input node 1, whose w is restrained, so its displacement is 0 in every
            // case.
            if (x == 0 && y == 0) {
                EXPECT_EQ(w, 0.0f);  // input node 1
                ++restrained;
            } else {
                EXPECT_FLOAT_EQ(w, Field(x, y, c)) << j;
            }
        }
    // Exactly one mesh node at the origin per case, so two in all.
    EXPECT_EQ(restrained, 2);
}

TEST(OutDisp, BeamSummaryTakesStartMiddleAndEndWithTheArcsMiddleCounterClockwise) {
    FemFolder folder;
    MeshWithField(folder, TwoSquaresAndAnArc(2), 1.5f, 2);
    YXY_OUT out;
    WriteDisplacements(out);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::string w = folder.Read("W_LIANG.FB");
    // Eight beams, two cases, and three floats (start, middle, end) per beam.
    ASSERT_EQ(w.size(), std::size_t(8 + 2 * 8 * 12));
    EXPECT_EQ(I32At(w, 0), 8);
    EXPECT_EQ(I32At(w, 4), 2);
    // The straight beams are cut in two: their middles are mesh nodes.
    const float ends[7][4] = {{0, 0, 3, 0}, {3, 0, 3, 3}, {3, 3, 0, 3}, {0, 3, 0, 0},
                              {3, 0, 6, 0}, {6, 0, 6, 3}, {6, 3, 3, 3}};
    for (int c = 0; c < 2; ++c)
        for (int b = 0; b < 7; ++b) {
            const float* e = ends[b];
            // Beam b of case c starts at 8 + 12·(b + 8c); case 1 of beam 0 is at 104.
            const std::size_t at = std::size_t(8 + 12 * (b + 8 * c));
            // Ends at the origin carry the restrained zero instead of the field.
            const float start = (e[0] == 0 && e[1] == 0) ? 0 : Field(e[0], e[1], c);
            const float end = (e[2] == 0 && e[3] == 0) ? 0 : Field(e[2], e[3], c);
            EXPECT_FLOAT_EQ(F32At(w, at), start) << b;
            EXPECT_FLOAT_EQ(F32At(w, at + 4), Field((e[0] + e[2]) / 2, (e[1] + e[3]) / 2, c)) << b;
            EXPECT_FLOAT_EQ(F32At(w, at + 8), end) << b;
        }
    // The arc's middle lies at 225° round (0, 6), on the far side of the centre
    // from the chord.
    const std::size_t arc = 8 + 12 * 7;
    // The arc has radius 2 and runs counter-clockwise from 90° through 270° of sweep to 0°. Its
    // middle is at 225°: (2 cos 225°, 6 + 2 sin 225°) = (-√2, 6 - √2).
    const float r = std::sqrt(2.0f);
    EXPECT_FLOAT_EQ(F32At(w, arc), Field(0, 8, 0));
    // A tolerance is used because the mesh node's coordinates only approximate the exact arc
    // point.
    EXPECT_NEAR(F32At(w, arc + 4), Field(-r, 6 - r, 0), 1e-6);
    EXPECT_FLOAT_EQ(F32At(w, arc + 8), Field(2, 6, 0));
}

TEST(OutDisp, PlateSummaryHasCentreThenCornersInBlocksCaseByCase) {
    FemFolder folder;
    MeshWithField(folder, TwoSquaresAndAnArc(2), 1.5f, 2);
    YXY_OUT out;
    WriteDisplacements(out);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::string w = folder.Read("W_BAN.FB");
    EXPECT_EQ(I32At(w, 0), 2);
    EXPECT_EQ(I32At(w, 4), 2);
    // Blocks follow the position table, case by case and plate by plate.
    const float corners[2][4][2] = {{{0, 0}, {3, 0}, {3, 3}, {0, 3}}, {{3, 0}, {6, 0}, {6, 3}, {3, 3}}};
    const float centres[2][2] = {{1.5f, 1.5f}, {4.5f, 1.5f}};
    // Blocks start after the 8-byte header and the four table entries: 8 + 16 = 24.
    std::size_t expected = 8 + 4 * 4;
    net_dat_file dat("NET_DAT.FB");
    ASSERT_EQ(dat.read_node(), 1);
    for (int c = 0; c < 2; ++c)
        for (int p = 0; p < 2; ++p) {
            const std::size_t block = std::size_t(I32At(w, std::size_t(8 + 4 * (2 * c + p))));
            EXPECT_EQ(block, expected);
            // Each block is 6 four-byte values: an edge count of 4, the centre, and four corners.
            expected += 4 * 6;
            EXPECT_EQ(I32At(w, block), 4);
            // The centre value is that of the mesh node nearest the plate's centre, found by the
            // same rule the writer is expected to use.
            const int near = nearest_node(centres[p][0], centres[p][1], dat.x, dat.y);
            EXPECT_FLOAT_EQ(F32At(w, block + 4), Field(dat.x[std::size_t(near)], dat.y[std::size_t(near)], c));
            for (int k = 0; k < 4; ++k) {
                const float* q = corners[p][k];
                // Corners come in input order, with the restrained origin giving 0.
                EXPECT_FLOAT_EQ(F32At(w, block + 8 + 4 * std::size_t(k)), q[0] == 0 && q[1] == 0 ? 0 : Field(q[0], q[1], c))
                    << c << " " << p << " " << k;
            }
        }
    // Four blocks after the table: 24 + 4·24 = 120 bytes.
    EXPECT_EQ(w.size(), expected);

    // The getters read back what the writers wrote.
    YXY_TOOL tool;
    float v[4] = {}, centre = 0;
    // Plate 1 of case 1; corner 1 is (6, 0).
    tool.Get_Disp_yxy_Ban(1, 1, 4, v, &centre);
    EXPECT_FLOAT_EQ(v[1], Field(6, 0, 1));
    // Beam 4 runs from (3, 0) to (6, 0), so its end value v[2] is the same node as that plate
    // corner.
    tool.Get_Disp_yxy_Liang(4, 1, v);
    EXPECT_FLOAT_EQ(v[2], Field(6, 0, 1));
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(OutDisp, WithoutPlatesThePlateSummaryIsAnEmptyFile) {
    FemFolder folder;
    MeshWithField(folder, Input({{0, 0}, {3, 0}, {3, 3}}, {{1, 2}, {2, 3}}, {}, 1), 1.5f, 1);
    // The stale contents prove that the writer truncates the file rather than skipping it.
    folder.Write("W_BAN.FB", "an older run's file");
    YXY_OUT out;
    WriteDisplacements(out);
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    EXPECT_TRUE(folder.Exists("W_BAN.FB"));
    EXPECT_EQ(folder.Read("W_BAN.FB"), "");
    // Two beams, one case: one 12-byte record each after the header.
    EXPECT_EQ(folder.Read("W_LIANG.FB").size(), std::size_t(8 + 2 * 12));
    EXPECT_TRUE(folder.FilesClosed());
}

// The base reactions: K·w from the base stiffness, per unit area, or the
// reactions of the plastic iteration per unit area; then their summaries.
TEST(OutReact, ReactionsAreTheBaseStiffnessTimesWPerNodeArea) {
    FemFolder folder;
    MeshWithField(folder, Input({{0, 0}, {3, 0}, {3, 3}}, {{1, 2}, {2, 3}}, {}, 2), 1.5f, 2);
    net_dat_file dat("NET_DAT.FB");
    ASSERT_EQ(dat.read_node(), 1);
    const int n = dat.node_num;
    // A banded K, column s stored as group s.
    std::vector<double> K(std::size_t(n) * std::size_t(n), 0.0);
    for (int s = 0; s < n; ++s)
        for (int j = 0; j < n; ++j) K[std::size_t(s * n + j)] = s == j ? 4000.0 : std::abs(s - j) == 1 ? -1000.0 : 0.0;
    folder.Write("FDSTF.FB", std::string(reinterpret_cast<const char*>(K.data()), K.size() * 8));
    YXY_OUT out;
    {
        freedom_file freedom("FREEDOM.FB");
        // out_disp runs first: the reaction is K·w, and w is read back from the DEFOR.FB it
        // writes.
        out.out_disp(2, freedom);
        // Areas are 0.5 + j, so every node divides by a different amount, and they are set before
        // out_react.
        for (int j = 0; j < n; ++j) out.area.push_back(0.5f + float(j));
        out.out_react(2, freedom);
    }
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::string defor = folder.Read("DEFOR.FB"), react = folder.Read("REACT.FB");
    ASSERT_EQ(react.size(), defor.size());
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j) {
            double r = 0;
            // Sums column s's entry j times w_s, which is (K·w) at node j, then divides by node
            // j's area.
            for (int s = 0; s < n; ++s) r += K[std::size_t(s * n + j)] * F32At(defor, std::size_t(8 + 4 * (c * n + s)));
            EXPECT_NEAR(F32At(react, std::size_t(8 + 4 * (c * n + j))), r / (0.5 + j), 1e-4) << c << " " << j;
        }
    // FL_LIANG takes its values from REACT.FB: the end of beam 2 is input node 3.
    const std::string fl = folder.Read("FL_LIANG.FB");
    const int node3 = nearest_node(3, 3, dat.x, dat.y);
    // Beam 1 of case 1 has its record at 8 + 12·(1 + 2·1); its end float is 8 bytes in and must
    // equal node 3's reaction in case 1.
    EXPECT_EQ(F32At(fl, 8 + 12 * (1 + 2 * 1) + 8), F32At(react, std::size_t(8 + 4 * (n + node3))));
    EXPECT_EQ(folder.Read("FL_BAN.FB"), "");
}

TEST(OutReact, IterationReactionsAreDividedByTheNodeAreas) {
    FemFolder folder;
    MeshWithField(folder, Input({{0, 0}, {3, 0}}, {{1, 2}}, {}, 2), 1.5f, 2);
    net_dat_file dat("NET_DAT.FB");
    const int n = dat.node_num;
    Bytes fdstf;
    for (int c = 0; c < 2; ++c)
        for (int j = 0; j < n; ++j) fdstf.f({float(10 * (c + 1) + j)});
    folder.Write("FDSTF.FB", fdstf.str());
    YXY_OUT out;
    out.area.assign(std::size_t(n), 2.0f);
    {
        freedom_file freedom("FREEDOM.FB");
        out.out_react_iter(2, freedom);
    }
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::string react = folder.Read("REACT.FB");
    ASSERT_EQ(react.size(), std::size_t(8 + 8 * n));
    // Node 1 of case 1 lies at float index n + 1, and 21 divided by area 2 gives 10.5.
    EXPECT_EQ(F32At(react, 8 + 4 * std::size_t(n + 1)), 21.0f / 2);
    EXPECT_TRUE(folder.Exists("FL_LIANG.FB"));
}

// A node without base area has no reaction per area: 0 and a warning, in both
// forms of the reaction, while its neighbours keep theirs.
TEST(OutReact, ANodeWithoutAreaGetsNoReactionAndAWarning) {
    for (const bool iterated : {false, true}) {
        SCOPED_TRACE(iterated ? "plastic iteration" : "base stiffness");
        FemFolder folder;
        // Only one case of displacements is written, and the calls below ask for one case.
        MeshWithField(folder, Input({{0, 0}, {3, 0}}, {{1, 2}}, {}, 2), 1.5f, 1);
        net_dat_file dat("NET_DAT.FB");
        ASSERT_EQ(dat.read_node(), 1);
        const int n = dat.node_num;
        ASSERT_GE(n, 3);
        // The iteration's reactions 10 + j, or a diagonal base stiffness of 1000.
        if (iterated) {
            Bytes fdstf;
            for (int j = 0; j < n; ++j) fdstf.f({float(10 + j)});
            folder.Write("FDSTF.FB", fdstf.str());
        } else {
            std::vector<double> K(std::size_t(n) * std::size_t(n), 0.0);
            // With a diagonal K the reaction is 1000·w at each node, divided by area 2.
            for (int j = 0; j < n; ++j) K[std::size_t(j * n + j)] = 1000.0;
            folder.Write("FDSTF.FB", std::string(reinterpret_cast<const char*>(K.data()), K.size() * 8));
        }
        YXY_OUT out;
        out.area.assign(std::size_t(n), 2.0f);
        // The second mesh node gets no area.
        out.area[1] = 0.0f;
        {
            freedom_file freedom("FREEDOM.FB");
            if (iterated) {
                out.out_react_iter(1, freedom);
            } else {
                out.out_disp(1, freedom);
                out.out_react(1, freedom);
            }
        }
        ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
        // The warning names the node counting from 1 and has code 101, so the run goes on.
        EXPECT_TRUE(folder.Told(101, "Node 2 has no base area in out_react"));
        const std::string react = folder.Read("REACT.FB");
        ASSERT_EQ(react.size(), std::size_t(8 + 4 * n));
        // Node index 1 is 4 bytes past the header and is written as 0 instead of a division by
        // zero.
        EXPECT_EQ(F32At(react, 8 + 4), 0.0f);
        const std::string defor = iterated ? std::string() : folder.Read("DEFOR.FB");
        for (int j : {0, 2}) {
            const float expected = iterated ? float(10 + j) / 2 : 1000.0f * F32At(defor, std::size_t(8 + 4 * j)) / 2;
            EXPECT_FLOAT_EQ(F32At(react, std::size_t(8 + 4 * j)), expected) << j;
        }
    }
}

TEST(OutReact, NodeAreasThatDoNotMatchTheMeshStopTheRun) {
    FemFolder folder;
    MeshWithField(folder, Input({{0, 0}, {3, 0}}, {{1, 2}}, {}, 1), 1.5f, 1);
    // The area vector is left empty, so its size does not match the mesh's node count.
    folder.Write("FDSTF.FB", std::string(64, '\0'));
    YXY_OUT out;
    freedom_file freedom("FREEDOM.FB");
    out.out_react_iter(1, freedom);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    // The run stops before REACT.FB is created.
    EXPECT_FALSE(folder.Exists("REACT.FB"));
}

// ---- pin forces under the input nodes -------------------------------------------

TEST(OutZhuPin, TheVerticalPinForceOfTheNearestMeshNodePerInputNodeAndCase) {
    FemFolder folder;
    MeshWithField(folder, TwoSquaresAndAnArc(3), 1.5f, 3);
    net_dat_file dat("NET_DAT.FB");
    ASSERT_EQ(dat.read_node(), 1);
    const int n = dat.node_num;
    Bytes pin;
    for (int c = 0; c < 3; ++c)
        for (int j = 0; j < n; ++j) pin.f({Field(dat.x[std::size_t(j)], dat.y[std::size_t(j)], c), 5, 6});
    folder.Write("PIN.FB", pin.str());
    YXY_OUT out;
    out.out_zhu_pin();
    ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    const std::string z = folder.Read("ZHU_PIN.FB");
    // Eight input nodes, three cases, one float each.
    ASSERT_EQ(z.size(), std::size_t(8 + 3 * 4 * 8));
    EXPECT_EQ(I32At(z, 0), 8);
    EXPECT_EQ(I32At(z, 4), 3);
    // Input node 6 in 0-based order is (0, 8), and its case-2 value is at float 6 + 8·2.
    EXPECT_FLOAT_EQ(F32At(z, 8 + 4 * (6 + 8 * 2)), Field(0, 8, 2));
    YXY_TOOL tool;
    // Input node 4 is (6, 0); its case-1 force comes back through the getter.
    EXPECT_FLOAT_EQ(tool.Get_zhu_pin_force(4, 1), Field(6, 0, 1));
}

TEST(OutZhuPin, NothingIsWrittenWhenTheErrorCodeIsSet) {
    FemFolder folder;
    MeshWithField(folder, Input({{0, 0}, {3, 0}}, {{1, 2}}, {}, 1), 1.5f, 1);
    folder.Write("PIN.FB", std::string(1024, '\0'));
    // With the code already set, none of the three writers creates its file.
    JS_ERROR_CODE = 301;
    YXY_OUT out;
    out.out_zhu_pin();
    out.out_fl_liang();
    out.out_fl_ban();
    EXPECT_FALSE(folder.Exists("ZHU_PIN.FB"));
    EXPECT_FALSE(folder.Exists("FL_LIANG.FB"));
    EXPECT_FALSE(folder.Exists("FL_BAN.FB"));
}

// ---- the dumps --------------------------------------------------------------

TEST(MainSee, SettlementsShowPositiveInMillimetresAndReactionsWithSoil) {
    FemFolder folder;
    MeshWithField(folder, TwoSquaresAndAnArc(1), 1.5f, 1);
    std::vector<float> xs, ys;
    std::vector<net_plate_ele> triangles;
    {
        net_dat_file dat("NET_DAT.FB");
        ASSERT_TRUE(dat.read_node() && dat.read_plate());
        // The mesh's nodes and triangles are copied so the expected dump can be built after the
        // file object closes.
        xs = dat.x, ys = dat.y, triangles = dat.plates;
    }
    const int n = int(xs.size());
    Bytes defor, react;
    defor.i({n, 1});
    react.i({n, 1});
    for (int j = 0; j < n; ++j) {
        // A negative w is settling: node j settles 12.5·j mm.
        defor.f({-0.0125f * float(j)});  // settling
        react.f({float(j) + 0.5f});
    }
    folder.Write("DEFOR.FB", defor.str());
    folder.Write("REACT.FB", react.str());
    YXY_SEE see;
    // With argument 0 no reaction dump is made; with 1 both dumps are written.
    see.main_see(0);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_FALSE(folder.Exists("react.see"));
    see.main_see(1);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    for (const char* name : {"defor.see", "react.see"}) {
        // Each dump starts with the node count and the triangle count.
        std::string expected = std::to_string(n) + " " + std::to_string(triangles.size()) + "\n";
        char line[80];
        for (int j = 0; j < n; ++j) {
            // Settlement is shown as a positive value in millimetres: -0.0125·j m becomes 12.5·j.
            // Reactions are shown as stored.
            const float v = name[0] == 'd' ? 12.5f * float(j) : float(j) + 0.5f;
            std::snprintf(line, sizeof line, "%12.4e %12.4e %12.4e\n", double(xs[std::size_t(j)]),
                          double(ys[std::size_t(j)]), double(v));
            expected += line;
        }
        for (const net_plate_ele& t : triangles) {
            // Triangle corners are written counting from 1.
            std::snprintf(line, sizeof line, "%d %d %d\n", t.a + 1, t.b + 1, t.c + 1);
            expected += line;
        }
        EXPECT_EQ(folder.Read(name), expected) << name;
    }
    // Node 1 settles 12.5 mm: shown as +1.2500e+01.
    EXPECT_NE(folder.Read("defor.see").find(" 1.2500e+01\n"), std::string::npos);
    EXPECT_TRUE(folder.FilesClosed());
}

}  // namespace
