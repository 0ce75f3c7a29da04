// The reader of "STRUC_LD.FB": sections loaded when asked, one kind of one case's
// loads held at a time, and the loads written back in place.
#include "fem/fem_alloc.h"
#include "fem/struc_ld_file.h"
#include "fem_test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using kv::test::FemFolder;
using kv::test::HeldBytes;
using kv::test::I32At;

// The fixture's bytes, read whole in binary mode. They serve both as the file's contents and to
// find offsets inside it.
std::string GridFile() {
    std::ifstream in(std::string(KV_TEST_FIXTURES) + "/fem/yxy_js_grid.struc_ld.fb", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Overwrites four bytes of a file in place (another program changing it).
void PokeFloat(const char* name, std::size_t at, float v) {
    // "rb+" opens the file for update without cutting it short, so only these four bytes change.
    std::FILE* f = std::fopen(name, "rb+");
    std::fseek(f, static_cast<long>(at), SEEK_SET);
    std::fwrite(&v, 4, 1, f);
    std::fclose(f);
}

TEST(StrucLdFile, GridModelLoadsItsSectionsWhenAsked) {
    FemFolder folder;
    folder.Write("struc_ld.fb", GridFile());
    {
        struc_ld_file file("STRUC_LD.FB");
        ASSERT_EQ(JS_ERROR_CODE, 0);
        // Opening reads only the counts; each section is read by its own call.
        EXPECT_EQ(file.node_num, 6);
        EXPECT_EQ(file.beam_num, 7);
        EXPECT_EQ(file.case_num, 3);
        EXPECT_TRUE(file.x.empty());  // nothing loaded yet
        ASSERT_EQ(file.read_node(), 1);
        EXPECT_FLOAT_EQ(file.y[5], 4.5f);
        EXPECT_EQ(file.flag[0], 1);
        ASSERT_EQ(file.read_beam(), 1);
        EXPECT_EQ(file.beam_grade, 3);
        EXPECT_EQ(file.beams[6].node_s, 2);
        EXPECT_EQ(file.beams[6].b, 300);
        EXPECT_FLOAT_EQ(file.beams[6].x2, 6.0f);
        // No plates and no supports: nothing to load.
        EXPECT_EQ(file.read_plate(), 1);
        EXPECT_EQ(file.read_support(), 1);
        EXPECT_TRUE(file.plates.empty() && file.supports.empty());
        // The point load of case 1 acts on the file's node 5.
        ASSERT_EQ(file.read_load(0, 1), 1);
        ASSERT_EQ(file.con.size(), 1u);
        EXPECT_EQ(file.con[0].node, 5);
        EXPECT_FLOAT_EQ(file.con[0].P, 12.5f);
        // Case 2 has no point loads.
        EXPECT_EQ(file.read_load(1, 1), 1);
        EXPECT_EQ(file.con_num, 0);
        EXPECT_TRUE(file.con.empty());
        // The file has three cases, 0 to 2, so index 3 is refused.
        EXPECT_EQ(file.read_load(3, 1), 0);  // no fourth case
    }
    EXPECT_TRUE(folder.FilesClosed());
}

TEST(StrucLdFile, LoadsAskedForAgainAreNotReadAgain) {
    FemFolder folder;
    folder.Write("STRUC_LD.FB", GridFile());
    const std::string bytes = GridFile();
    // The integer at byte 16 is the offset of a table; its entry at +4 holds the start of case
    // index 0, at +8 index 1 and at +12 index 2.
    std::size_t case1 = I32At(bytes, I32At(bytes, 16) + 4);
    std::size_t q1 = case1 + 12 + 16 + 8;  // case 1: counts, one point load, then line load 1's q1
    struc_ld_file file("STRUC_LD.FB");
    ASSERT_EQ(file.read_load(0, 2), 1);
    ASSERT_EQ(file.line.size(), 4u);
    EXPECT_FLOAT_EQ(file.line[0].v[0], 4.5f);
    // The file changes under the reader, but the same case and kind are still held, so the next
    // read keeps what it holds.
    PokeFloat("STRUC_LD.FB", q1, 9.0f);
    ASSERT_EQ(file.read_load(0, 2), 1);
    EXPECT_FLOAT_EQ(file.line[0].v[0], 4.5f);  // held, not read again
    // Asking for another kind releases the line loads and holds kind 1 instead.
    ASSERT_EQ(file.read_load(0, 1), 1);
    EXPECT_TRUE(file.line.empty());  // the line loads were let go first
    EXPECT_EQ(file.held_kind, 1);
    // Kind 2 is no longer held, so it is read again and shows the new 9.0.
    ASSERT_EQ(file.read_load(0, 2), 1);
    EXPECT_FLOAT_EQ(file.line[0].v[0], 9.0f);
}

TEST(StrucLdFile, CasesReadInTurnHoldWhatEachCaseReadAloneHolds) {
    // One reader taking the cases and kinds in turn (the cases hold 1, 0 and
    // 0 point loads and 4, 4 and 5 line loads) holds what a reader of that case
    // alone holds: nothing of a case read before stays among its records.
    FemFolder folder;
    folder.Write("STRUC_LD.FB", GridFile());
    struc_ld_file turns("STRUC_LD.FB");
    // Cases and kinds are mixed in order, and case 2 kind 2 is asked for both first and last.
    const std::pair<int, int> order[] = {{2, 2}, {0, 1}, {1, 2}, {0, 2}, {2, 3}, {1, 1}, {0, 3}, {2, 2}};
    for (const auto& [c, kind] : order) {
        ASSERT_EQ(turns.read_load(c, kind), 1) << "case " << c << " kind " << kind;
        struc_ld_file alone("STRUC_LD.FB");
        ASSERT_EQ(alone.read_load(c, kind), 1);
        // HeldBytes compares raw contents, so any record left over from an earlier case would show
        // up here.
        EXPECT_EQ(HeldBytes(turns.con), HeldBytes(alone.con)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.line), HeldBytes(alone.line)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.distri), HeldBytes(alone.distri)) << "case " << c << " kind " << kind;
        EXPECT_EQ(turns.line_num, alone.line_num);
    }
}

TEST(StrucLdFile, WriteLoadRewritesOnlyItsRecords) {
    FemFolder folder;
    const std::string before = GridFile();
    folder.Write("STRUC_LD.FB", before);
    {
        struc_ld_file file("STRUC_LD.FB");
        ASSERT_EQ(file.read_load(2, 2), 1);
        for (line_load& L : file.line) L.v[0] *= 2;
        // Writing is allowed only for the case and kind held now; case index 1 is refused.
        EXPECT_EQ(file.write_load(1, 2), 0);  // not the case held
        ASSERT_EQ(file.write_load(2, 2), 1);
    }
    // The reader is out of scope by now, so the bytes are read back after it is gone.
    const std::string after = folder.Read("STRUC_LD.FB");
    ASSERT_EQ(after.size(), before.size());
    std::size_t case3 = I32At(before, I32At(before, 16) + 12);
    // Case 3's five line-load records are 24 bytes each and begin 28 bytes after the case's start.
    // Only they may differ, and v[0] of the first, 4.5, is now doubled to 9.0.
    std::size_t first = case3 + 12 + 16, end = first + 5 * 24;
    EXPECT_EQ(after.substr(0, first), before.substr(0, first));
    EXPECT_EQ(after.substr(end), before.substr(end));
    EXPECT_NE(after.substr(first, end - first), before.substr(first, end - first));
    EXPECT_FLOAT_EQ(kv::test::F32At(after, first + 8), 9.0f);
}

TEST(StrucLdFile, UnfinishedOrDamagedFilesAreRefused) {
    std::string unfinished = GridFile();
    unfinished.replace(8, 4, std::string(4, '\0'));  // plate offset never written
    std::string negative = GridFile();
    std::size_t case2 = I32At(negative, I32At(negative, 16) + 8);
    // All four bytes 0xff make case index 1's line-load count -1.
    negative.replace(case2 + 4, 4, std::string("\xff\xff\xff\xff", 4));
    std::string badNode = GridFile();
    // The beam section starts at the offset in bytes 4 to 8. Its first beam's end node becomes 6,
    // one past the last of the six nodes.
    badNode.replace(I32At(badNode, 4) + 16 + 12, 4, std::string("\x06\0\0\0", 4));  // end node 6 of 0..5
    std::string supportsPastTheEnd = GridFile();
    // Writes a support count that the rest of the file cannot hold.
    supportsPastTheEnd.replace(I32At(supportsPastTheEnd, 12), 4, std::string("\0\0\x10\0", 4));
    struct Case {
        const char* what;
        std::string bytes;
        std::string message;
        int (*step)(struc_ld_file&);
    } cases[] = {
        {"offset zero", unfinished, "Pointer error in struc_ld file !", [](struc_ld_file& f) { return f.read_node(); }},
        {"negative count", negative, "Num Line_Load < 0", [](struc_ld_file& f) { return f.read_load(1, 2); }},
        {"node out of the table", badNode, "Beam node error in struc_ld file !",
         [](struc_ld_file& f) { return f.read_beam(); }},
        {"supports past the end", supportsPastTheEnd, "Read error in struc_ld file !",
         [](struc_ld_file& f) { return f.read_support(); }},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("STRUC_LD.FB", c.bytes);
        struc_ld_file file("STRUC_LD.FB");
        EXPECT_EQ(c.step(file), 0) << c.what;
        EXPECT_EQ(JS_ERROR_CODE, 301) << c.what;
        EXPECT_TRUE(folder.Told(301, c.message)) << c.what;
        // A failed step leaves nothing half read: no nodes and no beams.
        EXPECT_TRUE(file.x.empty() && file.beams.empty()) << c.what;
    }
}

// nth picks which allocation fails, counted from the one that opens the file. When it is the
// first, the case table fails while the file opens, so the step itself does nothing. Running out
// of memory gives code 399, while the case table gives 301.
TEST(StrucLdFile, AllocationFailuresGiveTheirMessages) {
    struct Case {
        const char* what;
        int nth;
        int code;
        std::string message;
        int (*step)(struc_ld_file&);
    } cases[] = {
        {"case table", 1, 301, "Case Pointer error in struc_ld file !", [](struc_ld_file&) { return 0; }},
        {"nodes", 3, 399, "读入节点坐标时内存不够 !", [](struc_ld_file& f) { return f.read_node(); }},
        {"beams", 2, 399, "Out of Memery !", [](struc_ld_file& f) { return f.read_beam(); }},
        {"loads", 3, 399, "Out of Memery !", [](struc_ld_file& f) { return f.read_load(0, 2); }},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("STRUC_LD.FB", GridFile());
        kv::fem::AllocationFailureForTesting fail(c.nth);
        struc_ld_file file("STRUC_LD.FB");
        EXPECT_EQ(c.step(file), 0) << c.what;
        EXPECT_EQ(JS_ERROR_CODE, c.code) << c.what;
        EXPECT_TRUE(folder.Told(c.code, c.message)) << c.what << ": " << ::testing::PrintToString(folder.Messages());
    }
}

}  // namespace
