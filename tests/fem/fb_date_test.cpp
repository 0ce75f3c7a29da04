// The input reader: the text input file to "STRUC_LD.FB", "SOIL.FB" and
// "LOAD_ASS.FB", its messages, and the faults it refuses.
#include "fem/fb_date.h"
#include "base/errorruns.h"
#include "fem/fem_alloc.h"
#include "fem/soil_data.h"
#include "fem_test_support.h"
#include "platform/codec.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <limits>
#include <memory>
#include <sstream>
#include <string_view>

namespace {

using kv::test::F32At;
using kv::test::FemFolder;
using kv::test::I32At;

std::string ReadFixture(const std::string& name) {
    std::ifstream in(std::string(KV_TEST_FIXTURES) + "/fem/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// An input file of the given sections (each a block of lines after its title).
std::string InputFile(const std::string& nodes, const std::string& beams, const std::string& plates = "0,0\n",
                      const std::string& supports = "0,0\n", const std::string& loads = "1\n0,0,0\n",
                      const std::string& soil = "0\n") {
    return "##  有限元计算数据文件    Ver. 1.0\n##  结点\n" + nodes + "##  梁\n" + beams + "##  板\n" + plates +
           "##  支撑\n" + supports + "##  荷载\n" + loads + "##  土层信息\n" + soil;
}

const std::string kTwoNodes = "2\n1,0.0,0.0,1\n2,3.0,0.0,0\n";
const std::string kOneBeam = "1,3\n1,1,1,1,2,250,600,0.0,0,0.0,0.0,0,0,0\n";

// The text through the file "YXY_JS.DAT", or handed to the reader in memory as
// the file's text (which then is not written).
void ReadInput(FemFolder& folder, const std::string& text, int mode = 1, bool inMemory = false) {
    FB_DATE reader;
    if (inMemory) {
        reader.main_date_text("YXY_JS.DAT", text, mode, 0);
        return;
    }
    folder.Write("YXY_JS.DAT", text);
    reader.main_date("YXY_JS.DAT", mode, 0);
}

// The text handed to the reader in memory, kept for it, with the folder's
// lines taken by a sink that also takes runs of lines (as the calculation
// runner's does): a run's lines go to the folder's lines in their place. The
// runs it took.
int ReadInputToRuns(FemFolder& folder, const std::string& text, int mode = 1) {
    int runs = 0;
    auto& lines = folder.lines;
    const auto kept = std::make_shared<const std::string>(text);
    auto old = kv::err::SetSink([&lines](int code, const std::string& line) { lines.push_back({code, line}); },
                                [&](int code, std::string_view run, const std::shared_ptr<const void>& keep) {
                                    EXPECT_EQ(keep, kept);
                                    ++runs;
                                    while (!run.empty()) {
                                        const std::size_t end = run.find('\n');
                                        lines.push_back({code, std::string(run.substr(0, end))});
                                        run.remove_prefix(end == std::string_view::npos ? run.size() : end + 1);
                                    }
                                });
    FB_DATE reader;
    reader.main_date_text("YXY_JS.DAT", *kept, kept, mode, 0);
    kv::err::SetSink(std::move(old));
    return runs;
}

// The three ways the reader takes a text: from the file (GBK), in memory, and
// in memory to a sink of runs.
const char* const kWays[] = {"from the file", "in memory", "in memory to a sink of runs"};

void ReadTheWay(FemFolder& folder, const std::string& text, std::string_view way) {
    if (way.starts_with("from")) ReadInput(folder, kv::platform::Utf8ToGbkLossy(text), 1, false);
    else if (way.ends_with("runs")) ReadInputToRuns(folder, text);
    else ReadInput(folder, text, 1, true);
}

// Where the failure `message` was told, checked to come right after the
// echoes of `echoed`; the count of lines when it was not told.
std::size_t ToldAfter(const FemFolder& folder, const std::string& message, const std::vector<std::string>& echoed) {
    const auto& lines = folder.lines;
    std::size_t fault = 0;
    while (fault < lines.size() && lines[fault].text != message) ++fault;
    if (fault == lines.size() || fault < echoed.size()) {
        ADD_FAILURE() << message << " not told after its echoes: " << ::testing::PrintToString(folder.Messages());
        return lines.size();
    }
    EXPECT_EQ(lines[fault].code, 301);
    for (std::size_t k = 0; k < echoed.size(); ++k) {
        EXPECT_EQ(lines[fault - echoed.size() + k].code, 1);
        EXPECT_EQ(lines[fault - echoed.size() + k].text, echoed[k]);
    }
    return fault;
}

// Where the beam records start in a "STRUC_LD.FB".
std::size_t BeamRecord(const std::string& struc, int k) { return I32At(struc, 4) + 16 + 116 * k; }

TEST(FbDate, GridBeamInputReadsCleanlyIntoTheStructureFileOfTheLayout) {
    FemFolder folder;
    folder.Write("yxy_js.dat", ReadFixture("yxy_js_grid.dat"));  // found whatever the case of its name
    FB_DATE reader;
    reader.main_date("YXY_JS.DAT", 1, 0);
    EXPECT_EQ(JS_ERROR_CODE, 0) << (folder.Messages().empty() ? "" : folder.Messages().back());
    EXPECT_EQ(folder.Read("STRUC_LD.FB"), ReadFixture("yxy_js_grid.struc_ld.fb"));
    EXPECT_EQ(folder.Read("SOIL.FB"), std::string(4, '\0'));
    EXPECT_FALSE(folder.Exists("LOAD_ASS.FB"));
    EXPECT_TRUE(folder.FilesClosed());
    EXPECT_TRUE(folder.Told(1, "Reading  Fixpoint ..."));
    EXPECT_TRUE(folder.Told(1, "Reading  Soil..."));
}

// The lines the reader sends are the same, in the same order, whether it reads
// the file or the text in memory to a sink that takes the loads' lines as runs
// of the text; a text of CR LF lines too, whose echoes have no CR.
TEST(FbDate, TheEchoOfATextInMemoryIsTheFilesLineForLine) {
    // The file is GBK with CR LF line ends, the text in memory UTF-8.
    std::string lf = kv::platform::GbkToUtf8Lossy(ReadFixture("yxy_js_grid.dat"));
    std::erase(lf, '\r');
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    for (const std::string& text : {lf, crlf}) {
        std::vector<kv::err::Line> lines;
        std::string struc;
        {
            FemFolder fromFile;
            ReadInput(fromFile, kv::platform::Utf8ToGbkLossy(text));
            EXPECT_EQ(JS_ERROR_CODE, 0);
            lines = fromFile.lines;
            struc = fromFile.Read("STRUC_LD.FB");
        }
        EXPECT_EQ(struc, ReadFixture("yxy_js_grid.struc_ld.fb"));
        FemFolder fromMemory;
        const int runs = ReadInputToRuns(fromMemory, text);
        EXPECT_EQ(JS_ERROR_CODE, 0);
        EXPECT_EQ(fromMemory.Read("STRUC_LD.FB"), struc);
        // Only a text of LF lines is sent as runs.
        EXPECT_EQ(runs > 0, text.find('\r') == std::string::npos);
        ASSERT_EQ(fromMemory.lines.size(), lines.size());
        for (std::size_t k = 0; k < lines.size(); ++k) {
            EXPECT_EQ(fromMemory.lines[k].code, lines[k].code) << k;
            ASSERT_EQ(fromMemory.lines[k].text, lines[k].text) << k;
        }
    }
}

// The strut-layer converter's input file (its own fixture) reads as this reader
// takes it: supports, point and line loads in one case.
TEST(FbDate, StrutLayerConverterInputReadsCleanly) {
    FemFolder folder;
    folder.Write("YXY_JS.DAT", ReadFixture("strut_layer_YXY_JS.DAT"));
    FB_DATE reader;
    reader.main_date("YXY_JS.DAT", 1, 0);
    EXPECT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
    std::string struc = folder.Read("STRUC_LD.FB");
    std::size_t supports = I32At(struc, 12);
    EXPECT_EQ(I32At(struc, supports), 2);
    EXPECT_EQ(I32At(struc, supports + 8), 0);  // node 1, stored 0-based
    EXPECT_FLOAT_EQ(F32At(struc, supports + 8 + 16 + 12), 1.0e10f);
}

TEST(FbDate, NodeOutOfItsRunningOrderStopsTheReader) {
    FemFolder folder;
    ReadInput(folder, InputFile("3\n1,0,0,1\n3,1,0,1\n2,2,0,1\n", kOneBeam));
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_EQ(folder.Messages(), (std::vector<std::string>{"Error when read Fix_Point : 2", "Read fixpoint error in main"}));
    // The file stays, its section offsets unwritten, so its reader refuses it.
    EXPECT_EQ(I32At(folder.Read("STRUC_LD.FB"), 0), 0);
    EXPECT_TRUE(folder.FilesClosed());
}

TEST(FbDate, BeamOutOfItsRunningOrderStopsTheRunAfterThePlates) {
    FemFolder folder;
    ReadInput(folder, InputFile(kTwoNodes, "2,3\n1,1,1,1,2,250,600,0,0,0,0,0,0,0\n3,2,1,2,1,250,600,0,0,0,0,0,0,0\n"));
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(folder.Told(301, "Error when read Beam : 2"));
    EXPECT_TRUE(folder.Told(1, "Reading  Plate..."));
    EXPECT_FALSE(folder.Told(1, "Reading  Support..."));
    EXPECT_TRUE(folder.FilesClosed());
}

TEST(FbDate, RestrainedBeamTakesItsAlternativeSectionUnlessOfKindThree) {
    struct Case {
        int kind, b, h;
    } cases[] = {{1, 320, 650}, {3, 250, 600}};
    for (const Case& c : cases) {
        FemFolder folder;
        ReadInput(folder, InputFile(kTwoNodes, "1,3\n1,1," + std::to_string(c.kind) + ",1,2,250,600,0.0,0,0.0,0.0,1,650,320\n"));
        ASSERT_EQ(JS_ERROR_CODE, 0);
        std::string struc = folder.Read("STRUC_LD.FB");
        EXPECT_EQ(I32At(struc, BeamRecord(struc, 0) + 16), c.b) << "kind " << c.kind;
        EXPECT_EQ(I32At(struc, BeamRecord(struc, 0) + 20), c.h) << "kind " << c.kind;
    }
}

TEST(FbDate, ModeThreeScalesTheWidthsItHasFactorsFor) {
    FemFolder folder;
    std::string factors("\x01\0\0\0", 4);
    float half = 0.5f;
    factors.append(reinterpret_cast<const char*>(&half), 4);
    folder.Write("LIANG_GD.FB", factors);
    folder.Write("ban_gd.fb", std::string(4, '\0'));
    ReadInput(folder,
        InputFile(kTwoNodes, "2,3\n1,1,1,1,2,301,600,0.0,0,0.0,0.0,0,0,0\n2,2,1,2,1,301,600,0.0,0,0.0,0.0,0,0,0\n"),
        3);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    std::string struc = folder.Read("STRUC_LD.FB");
    EXPECT_EQ(I32At(struc, BeamRecord(struc, 0) + 16), 150);
    EXPECT_EQ(I32At(struc, BeamRecord(struc, 1) + 16), 301);
}

// A damaged factor file: a factor that is no number, or one whose product leaves
// the whole numbers a width or thickness is stored in, stops the run.
TEST(FbDate, ModeThreeRefusesAFactorThatGivesNoWholeWidth) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), 1.0e30f,
                         -1.0e30f};
    const std::string plate = "1,3\n1,0,250,0.0,0.0,2\n1,1\n1,2\n";
    const std::string beams = "2,3\n1,1,1,1,2,301,600,0.0,0,0.0,0.0,0,0,0\n2,2,1,2,1,301,600,0.0,0,0.0,0.0,0,0,0\n";
    for (const char* file : {"liang_gd.fb", "ban_gd.fb"})
        for (float factor : bad) {
            SCOPED_TRACE(std::string(file) + " " + std::to_string(factor));
            FemFolder folder;
            std::string factors("\x01\0\0\0", 4);
            factors.append(reinterpret_cast<const char*>(&factor), 4);
            const std::string none(4, '\0');
            folder.Write("liang_gd.fb", std::string(file) == "liang_gd.fb" ? factors : none);
            folder.Write("ban_gd.fb", std::string(file) == "ban_gd.fb" ? factors : none);
            ReadInput(folder, InputFile(kTwoNodes, beams, plate), 3);
            EXPECT_EQ(JS_ERROR_CODE, 301);
            EXPECT_TRUE(folder.Told(301, std::string(file) == "liang_gd.fb" ? "Write beam error in main"
                                                                            : "Write plate error in main"));
            EXPECT_TRUE(folder.FilesClosed());
        }
}

// Signed beam numbers of plate 0's edges, as stored.
std::vector<int> PlateBeams(const std::string& struc) {
    std::size_t at = I32At(struc, 8);
    std::vector<int> out;
    if (I32At(struc, at) < 1) return out;
    at += 12 + 16;  // count, grade, header value; value 0, thickness, elevation, angle
    int edges = I32At(struc, at);
    at += 4;
    for (int e = 0; e < edges; ++e) {
        int k = I32At(struc, at);
        at += 4;
        for (int i = 0; i < k; ++i, at += 4) out.push_back(I32At(struc, at));
    }
    return out;
}

TEST(FbDate, PlateBoundariesAreOrientedAlongTheirChain) {
    // Nodes: (0,0), (2,0), (2,2), (0,2). Beams 1 and 2 join nodes 1 and 2, beam 2 an
    // arc below them (centre (1,0)); beams 3 to 5 close a square with beam 1.
    const std::string nodes = "4\n1,0,0,1\n2,2,0,1\n3,2,2,1\n4,0,2,1\n";
    const std::string beams =
        "5,3\n1,1,1,1,2,250,600,0,0,0,0,0,0,0\n2,2,11,1,2,250,600,0,0,1,0,0,0,0\n"
        "3,3,1,3,2,250,600,0,0,0,0,0,0,0\n4,4,1,3,4,250,600,0,0,0,0,0,0,0\n5,5,1,4,1,250,600,0,0,0,0,0,0,0\n";
    struct Case {
        const char* edges;  // the edge count, then one line per edge
        std::vector<int> stored;
    } cases[] = {
        // Beam 1, then the arc back: the boundary runs clockwise, so after the arc
        // is turned to follow the chain the pair is turned to run counter-clockwise.
        {"2\n1,1\n1,2\n", {-1, 2}},
        {"2\n1,2\n1,1\n", {2, -1}},
        // A square listed clockwise keeps its sense; beam 3 runs with it, the others against.
        {"4\n1,5\n1,4\n1,3\n1,1\n", {-5, -4, 3, -1}},
        {"2\n2,1,3\n2,4,5\n", {1, -3, 4, 5}},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        std::string plates = std::string("1,3\n") + "1,0,250,0.0,0.0," + c.edges;
        ReadInput(folder, InputFile(nodes, beams, plates));
        ASSERT_EQ(JS_ERROR_CODE, 0) << c.edges;
        EXPECT_EQ(PlateBeams(folder.Read("STRUC_LD.FB")), c.stored) << c.edges;
    }
}

TEST(FbDate, BrokenPlateBoundaryStopsTheRun) {
    FemFolder folder;
    const std::string nodes = "4\n1,0,0,1\n2,2,0,1\n3,2,2,1\n4,0,2,1\n";
    const std::string beams = "2,3\n1,1,1,1,2,250,600,0,0,0,0,0,0,0\n2,2,1,3,4,250,600,0,0,0,0,0,0,0\n";
    ReadInput(folder, InputFile(nodes, beams, "1,3\n1,0,250,0.0,0.0,1\n2,1,2\n"));
    EXPECT_EQ(JS_ERROR_CODE, 201);
    EXPECT_TRUE(folder.Told(201, "Plate --- 1 Date error in  plate edge direction"));
}

TEST(FbDate, SoilColumnsGoToTheSoilFile) {
    FemFolder folder;
    ReadInput(folder, InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n0,0,0\n",
                          "1\n第1点\n1,2.5,3.5\n2,0.5,-2.0\n1,1.5,19.0,8.0e4\n2,4.0,18.5,1.2e5,2.0e5\n"));
    ASSERT_EQ(JS_ERROR_CODE, 0);
    std::FILE* f = std::fopen("SOIL.FB", "rb");
    ASSERT_TRUE(f);
    std::int32_t count = 0;
    float xy[2];
    ASSERT_EQ(std::fread(&count, 4, 1, f), 1u);
    ASSERT_EQ(std::fread(xy, 4, 2, f), 2u);
    soil_date_xy column;
    ASSERT_EQ(column.soil_date_xy_read(f), 1);
    std::fclose(f);
    EXPECT_EQ(count, 1);
    EXPECT_FLOAT_EQ(xy[0], 2.5f);
    EXPECT_FLOAT_EQ(xy[1], 3.5f);
    ASSERT_EQ(column.Layer_num, 2);
    EXPECT_FLOAT_EQ(column.dmbg, 0.5f);
    EXPECT_FLOAT_EQ(column.dxsbg, -2.0f);
    EXPECT_FLOAT_EQ(column.layers[0].Es, 8.0e4f);
    EXPECT_FLOAT_EQ(column.layers[0].Es1, 1.5e5f);  // four values: the default stays
    EXPECT_FLOAT_EQ(column.layers[0].Gama1, 19.0f);
    EXPECT_FLOAT_EQ(column.layers[1].Es1, 2.0e5f);
    EXPECT_FLOAT_EQ(column.layers[1].fk, 150.0f);
    EXPECT_EQ(folder.Read("SOIL.FB").size(), 4u + 8 + 28 + 2 * 72);
}

TEST(FbDate, ModeTwoAddsThreeZeroLoadsPerBeamAndNotesTheCaseCounts) {
    FemFolder folder;
    const std::string loads = "2\n0,1,0\n1,1,1,2.0,2.0,0.0,3.0\n0,0,0\n";
    ReadInput(folder, InputFile(kTwoNodes, "2,3\n1,1,1,1,2,250,600,0,0,0,0,0,0,0\n2,2,1,2,1,250,600,0,0,0,0,0,0,0\n",
                          "0,0\n", "0,0\n", loads),
        2);
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(folder.Read("LOAD_ASS.FB"), std::string("\x01\0\0\0\0\0\0\0", 8));
    std::string struc = folder.Read("STRUC_LD.FB");
    std::size_t load = I32At(struc, 16);
    ASSERT_EQ(I32At(struc, load), 2);
    std::size_t case1 = I32At(struc, load + 4);
    EXPECT_EQ(I32At(struc, case1 + 4), 1 + 6);
    std::size_t last = case1 + 12 + 24 * 6;  // the last zero load: beam 2, kind 1, 0, 0, 0, 1e10
    EXPECT_EQ(I32At(struc, last), 2);
    EXPECT_EQ(I32At(struc, last + 4), 1);
    EXPECT_FLOAT_EQ(F32At(struc, last + 8), 0.0f);
    EXPECT_FLOAT_EQ(F32At(struc, last + 20), 1.0e10f);
    std::size_t case2 = I32At(struc, load + 8);
    EXPECT_EQ(I32At(struc, case2 + 4), 6);
}

TEST(FbDate, FaultsOfTheInputAreRefused) {
    const std::string longLine = std::string(290, '0');
    struct Case {
        const char* what;
        std::string text;
        std::string message;
    } cases[] = {
        {"beam node beyond the node table", InputFile(kTwoNodes, "1,3\n1,1,1,1,3,250,600,0,0,0,0,0,0,0\n"),
         "Beam 1: node not in the node table (line 8)"},
        {"support node beyond the node table", InputFile(kTwoNodes, kOneBeam, "0,0\n", "1,0\n1,0,2,0,0\n"),
         "Support 1: node 0 not in the node table"},
        {"point load on a node beyond the table", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n1,0,0\n1,3,5.0,0,0\n"),
         "Point load 1: node 3 not in the node table"},
        {"line load on a missing beam", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n0,1,0\n1,2,1,1,1,0,1\n"),
         "Line load 1: beam 2 not in the beam table"},
        {"point load that is not a number", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n1,0,0\n1,2,nan,0,0\n"),
         "Point load 1: a value is not a number (line 16)"},
        {"infinite line load", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n0,1,0\n1,1,1,1,inf,0,1\n"),
         "Line load 1: a value is not a number (line 16)"},
        {"negative count of area loads", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n0,0,-11\n"),
         "Load counts 0,0,-11 at line 15: a count is negative"},
        {"plate of negative thickness", InputFile(kTwoNodes, kOneBeam, "1,3\n1,0,-250,0.0,0.0,1\n1,1\n"),
         "Plate 1: thickness -250 mm is negative"},
        {"line longer than 289 bytes", InputFile("2\n1,0.0,0.0,1\n2," + longLine + "\n", kOneBeam),
         "Line 5 of YXY_JS.DAT is longer than 289 bytes"},
        {"file ending early", InputFile(kTwoNodes, kOneBeam).substr(0, InputFile(kTwoNodes, kOneBeam).find("0,0\n##  支撑")),
         "Input file ends at line 9"},
        // A count far past what the text holds takes room for what it holds,
        // not for the count, and the records are read until the fault.
        {"count of line loads past the file", InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n0,2000000000,0\n1,1,1,1,1,0,1\n"),
         "Line load 2: beam 0 not in the beam table"},
    };
    // The same from the text in memory.
    for (const bool inMemory : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(inMemory ? "in memory" : "from the file");
            FemFolder folder;
            ReadInput(folder, c.text, 1, inMemory);
            EXPECT_EQ(JS_ERROR_CODE, 301) << c.what;
            EXPECT_TRUE(folder.Told(301, c.message)) << c.what << ": " << ::testing::PrintToString(folder.Messages());
            EXPECT_TRUE(folder.FilesClosed()) << c.what;
        }
}

// The loads of a case are read ahead and scanned a batch at a time: a fault in
// the middle of a section is still told right after the echoes of the lines
// before it (and of its own line where that was read), with its own line
// number, and nothing of the lines after it is echoed.
TEST(FbDate, AFaultAmongTheLoadsIsToldInItsPlace) {
    const std::string longLine = "3,1,1,1," + std::string(290, '1') + ",0,1";
    struct Case {
        const char* what;
        std::string loads;  // the load section after the case count
        std::vector<std::string> echoed;  // the lines echoed right before the fault
        std::string message;
    } cases[] = {
        {"value not a number", "0,3,0\n1,1,1,1,1,0,1\n2,1,1,nan,2,0,1\n4,1,1,4,4,0,1\n",
         {"1,1,1,1,1,0,1", "2,1,1,nan,2,0,1"}, "Line load 2: a value is not a number (line 17)"},
        {"beam not in the table", "0,3,0\n1,1,1,1,1,0,1\n2,1,1,2,2,0,1\n3,5,1,3,3,0,1\n4,1,1,4,4,0,1\n",
         {"1,1,1,1,1,0,1", "2,1,1,2,2,0,1", "3,5,1,3,3,0,1"}, "Line load 3: beam 5 not in the beam table"},
        {"line too long", "0,3,0\n1,1,1,1,1,0,1\n2,1,1,2,2,0,1\n" + longLine + "\n4,1,1,4,4,0,1\n",
         {"1,1,1,1,1,0,1", "2,1,1,2,2,0,1"}, "Line 18 of YXY_JS.DAT is longer than 289 bytes"},
        {"line longer than the reader's blocks",
         "0,3,0\n1,1,1,1,1,0,1\n2,1,1,2,2,0,1\n3,1,1,1," + std::string(200000, '1') + ",0,1\n4,1,1,4,4,0,1\n",
         {"1,1,1,1,1,0,1", "2,1,1,2,2,0,1"}, "Line 18 of YXY_JS.DAT is longer than 289 bytes"},
        {"file ending", "0,3,0\n1,1,1,1,1,0,1\n2,1,1,2,2,0,1\n", {"1,1,1,1,1,0,1", "2,1,1,2,2,0,1"},
         "Input file ends at line 17"},
    };
    for (const char* way : kWays)
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(way) + ": " + c.what);
            FemFolder folder;
            std::string text = InputFile(kTwoNodes, kOneBeam, "0,0\n", "0,0\n", "1\n" + c.loads);
            if (std::string(c.what) == "file ending") text = text.substr(0, text.find("##  土层信息"));
            ReadTheWay(folder, text, way);
            EXPECT_EQ(JS_ERROR_CODE, 301);
            ToldAfter(folder, c.message, c.echoed);
            for (const auto& l : folder.lines) EXPECT_NE(l.text, "4,1,1,4,4,0,1");
            EXPECT_TRUE(folder.FilesClosed());
        }
}

// Nodes, beams and plates are read ahead a batch at a time as the loads are:
// what is told of a record comes right after the echoes of the lines up to its
// own, nothing after a record that stops the section is echoed, and a beam out
// of its running order is told in its place while the beams after it are read
// on. The line of values after a foundation beam's and a plate's edge lines
// are never echoed. A text of CR LF lines is told the same, without its CRs.
TEST(FbDate, AFaultAmongTheNodesBeamsOrPlatesIsToldInItsPlace) {
    const std::string beam1 = "1,1,1,1,2,250,600,0,0,0,0,0,0,0", beam2 = "2,2,1,2,1,250,600,0,0,0,0,0,0,0",
                      beam3 = "3,3,1,1,2,250,600,0,0,0,0,0,0,0", offTable = "2,2,1,2,3,250,600,0,0,0,0,0,0,0",
                      outOfOrder = "3,2,1,2,1,250,600,0,0,0,0,0,0,0", footing = "1,1,4,1,2,250,600,0,0,0,0,0,0,0",
                      values = "--1,2,3,4,5,6,7,8,9,10,11,12";
    const std::string fourNodes = "4\n1,0,0,1\n2,1,0,1\n4,2,0,1\n3,3,0,1\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> echoed;  // the lines echoed right before the fault
        std::string message;
        std::string next;   // the line told right after it, if the section goes on
        std::string never;  // a line never told
    } cases[] = {
        {"node out of its running order", InputFile(fourNodes, kOneBeam), {"1,0,0,1", "2,1,0,1", "4,2,0,1"},
         "Error when read Fix_Point : 3", "Read fixpoint error in main", "3,3,0,1"},
        {"node line too long", InputFile("3\n1,0,0,1\n2,1,0,1\n3," + std::string(290, '0') + "\n4,0,0,1\n", kOneBeam),
         {"1,0,0,1", "2,1,0,1"}, "Line 6 of YXY_JS.DAT is longer than 289 bytes", "Read fixpoint error in main",
         "Reading  Beam ..."},
        {"file ending among the nodes", InputFile(fourNodes, kOneBeam).substr(0, InputFile(fourNodes, kOneBeam).find("4,2,0,1")),
         {"1,0,0,1", "2,1,0,1", ""}, "Error when read Fix_Point : 3", "Read fixpoint error in main", "Reading  Beam ..."},
        {"file ending within a node's line", "##  有限元计算数据文件    Ver. 1.0\n##  结点\n3\n1,0,0,1\n2,1,0,1",
         {"1,0,0,1", "2,1,0,1", ""}, "Error when read Fix_Point : 3", "Read fixpoint error in main", "Reading  Beam ..."},
        {"beam on a node not in the table", InputFile(kTwoNodes, "3,3\n" + beam1 + "\n" + offTable + "\n" + beam3 + "\n"),
         {beam1, offTable}, "Beam 2: node not in the node table (line 9)", "Read beam error in main", beam3},
        {"beam out of its running order", InputFile(kTwoNodes, "3,3\n" + beam1 + "\n" + outOfOrder + "\n" + beam3 + "\n"),
         {beam1, outOfOrder}, "Error when read Beam : 2", beam3, ""},
        {"fault after a foundation beam",
         InputFile(kTwoNodes, "3,3\n" + footing + "\n" + values + "\n" + offTable + "\n" + beam3 + "\n"),
         {footing, offTable}, "Beam 2: node not in the node table (line 10)", "Read beam error in main", values},
        {"foundation beam's values too long",
         InputFile(kTwoNodes, "2,3\n" + footing + "\n--" + std::string(300, '1') + "\n" + beam2 + "\n"), {footing},
         "Line 9 of YXY_JS.DAT is longer than 289 bytes", "Read beam error in main", beam2},
        {"plate edge without beams",
         InputFile(kTwoNodes, kOneBeam, "2,3\n1,0,250,0.0,0.0,1\n1,1\n2,0,250,0.0,0.0,1\n0\n"),
         {"1,0,250,0.0,0.0,1", "2,0,250,0.0,0.0,1"}, "Plate edge without beams at line 14", "Read plate error in main",
         "1,1"},
        {"plate on a beam not in the table",
         InputFile(kTwoNodes, kOneBeam, "3,3\n1,0,250,0.0,0.0,1\n1,1\n2,0,250,0.0,0.0,1\n1,5\n3,0,250,0.0,0.0,1\n1,1\n"),
         {"1,0,250,0.0,0.0,1", "2,0,250,0.0,0.0,1"}, "Plate 2: beam 5 not in the beam table", "Read plate error in main",
         "3,0,250,0.0,0.0,1"},
        {"file ending before a foundation beam's values", InputFile(kTwoNodes, "2,3\n" + footing + "\n").substr(0, InputFile(kTwoNodes, "2,3\n" + footing + "\n").find("##  板")),
         {footing}, "Input file ends at line 8", "Read beam error in main", "Reading  Plate..."},
    };
    for (const bool crlf : {false, true})
        for (const char* way : kWays)
            for (const Case& c : cases) {
                SCOPED_TRACE(std::string(way) + (crlf ? ", CR LF: " : ": ") + c.what);
                std::string text = c.text;
                if (crlf)
                    for (std::size_t at = 0; (at = text.find('\n', at)) != std::string::npos; at += 2)
                        text.insert(at, 1, '\r');
                FemFolder folder;
                ReadTheWay(folder, text, way);
                EXPECT_EQ(JS_ERROR_CODE, 301);
                const std::size_t fault = ToldAfter(folder, c.message, c.echoed);
                ASSERT_LT(fault + 1, folder.lines.size());
                EXPECT_EQ(folder.lines[fault + 1].text, c.next);
                for (const auto& l : folder.lines) {
                    EXPECT_NE(l.text, c.never);
                    EXPECT_EQ(l.text.find('\r'), std::string::npos);
                }
                EXPECT_TRUE(folder.FilesClosed());
            }
}

// A section longer than a batch: a foundation beam whose line of values is
// the first after the batch, one whose line is inside it, the lines echoed in
// order save the values, the same however the text comes.
TEST(FbDate, AFoundationBeamTakesItsLineOfValuesWhereverTheBatchEnds) {
    constexpr int kBeams = 16385;
    std::string beams = std::to_string(kBeams) + ",3\n";
    std::vector<std::string> echoed;
    for (int k = 1; k <= kBeams; ++k) {
        const bool footing = k == 100 || k == 16383;
        const std::string line = std::to_string(k) + "," + std::to_string(k) + "," + (footing ? "4" : "1") +
                                 ",1,2,250,600,0.0,0,0.0,0.0,0,0,0";
        echoed.push_back(line);
        beams += line + "\n";
        if (footing) beams += "--" + std::to_string(k) + ",2,3,4,5,6,7,8,9,10,11,12\n";
    }
    const std::string text = InputFile(kTwoNodes, beams);
    std::vector<kv::err::Line> first;
    for (const char* way : kWays) {
        SCOPED_TRACE(way);
        FemFolder folder;
        ReadTheWay(folder, text, way);
        ASSERT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
        const std::string struc = folder.Read("STRUC_LD.FB");
        for (const int k : {100, 16383}) {
            EXPECT_EQ(I32At(struc, BeamRecord(struc, k - 1) + 52), k);
            EXPECT_EQ(I32At(struc, BeamRecord(struc, k - 1) + 52 + 4 * 11), 12);
        }
        EXPECT_EQ(I32At(struc, BeamRecord(struc, kBeams - 1)), kBeams);
        std::size_t at = 0;
        while (at < folder.lines.size() && folder.lines[at].text != "Reading  Beam ...") ++at;
        ASSERT_LT(at + 2 + echoed.size(), folder.lines.size());
        for (std::size_t k = 0; k < echoed.size(); ++k) ASSERT_EQ(folder.lines[at + 2 + k].text, echoed[k]) << k;
        EXPECT_EQ(folder.lines[at + 2 + echoed.size()].text, "Reading  Plate...");
        if (first.empty()) first = folder.lines;
        ASSERT_EQ(folder.lines.size(), first.size());
        for (std::size_t k = 0; k < first.size(); ++k) ASSERT_EQ(folder.lines[k].text, first[k].text) << k;
    }
}

TEST(FbDate, LineOf289BytesIsRead) {
    FemFolder folder;
    std::string node2 = "2,3.0,0.0,0";
    node2 += std::string(289 - node2.size(), ' ');
    ReadInput(folder, InputFile("2\n1,0.0,0.0,1\n" + node2 + "\r\n", kOneBeam));
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(FbDate, ALineIsMeasuredInTheBytesOfTheFileNotInUtf8) {
    // A title of 143 Chinese characters is 286 bytes in the file (429 in UTF-8)
    // and is read; one of 145 characters is 290 bytes and is refused.
    for (const int characters : {143, 145}) {
        FemFolder folder;
        std::string title = "##";
        for (int k = 0; k < characters; ++k) title += "梁";
        std::string text = InputFile(kTwoNodes, kOneBeam);
        text.replace(0, text.find('\n'), title);
        std::string gbk;
        ASSERT_TRUE(kv::platform::Utf8ToGbk(text, gbk));
        folder.Write("YXY_JS.DAT", gbk);
        FB_DATE reader;
        reader.main_date("YXY_JS.DAT", 1, 0);
        if (characters == 143) {
            EXPECT_EQ(JS_ERROR_CODE, 0) << ::testing::PrintToString(folder.Messages());
        } else {
            EXPECT_EQ(JS_ERROR_CODE, 301);
            EXPECT_TRUE(folder.Told(301, "Line 1 of YXY_JS.DAT is longer than 289 bytes"))
                << ::testing::PrintToString(folder.Messages());
        }
    }
}

TEST(FbDate, AllocationFailuresGiveTheirMessages) {
    struct Case {
        int nth;
        std::vector<std::string> messages;
    } cases[] = {
        {1, {"Out of Memery !", "Read fixpoint error in main"}},   // node arrays
        {4, {"Out of Memery !", "Read beam error in main"}},       // beam records
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("YXY_JS.DAT", InputFile(kTwoNodes, kOneBeam));
        kv::fem::AllocationFailureForTesting fail(c.nth);
        FB_DATE reader;
        reader.main_date("YXY_JS.DAT", 1, 0);
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_EQ(folder.Messages(), c.messages) << c.nth;
    }
}

}  // namespace
