// Readers of the mesh stage's files: "NET_PRE.FB", "NET_DAT.FB", "INDEX_P.FB".
#include "fem/fem_alloc.h"
#include "fem/mesh_files.h"
#include "fem_test_support.h"

#include <gtest/gtest.h>

namespace {

using kv::test::Bytes;
using kv::test::FemFolder;
using kv::test::HeldBytes;

// Three nodes in a row, two beam elements, no plates, one support, two cases:
// case 1 a point load and two line loads, case 2 one line load.
Bytes NetDat() {
    // Six header offsets: counts at 24, nodes at 60, beams at 84, an empty section and supports
    // both at 132, and the case table at 148. The sections follow in that order, and the positions
    // patched by the tests below are counted from these offsets.
    Bytes b;
    b.i({24, 60, 84, 132, 132, 148});
    // Counts are 3 nodes, 2 beams, 0 plates, 1 support and 2 cases, followed by four material
    // floats; the reader's plate_mu comes back as 0.2.
    b.i({3, 2, 0, 1, 2}).f({3.0e7f, 0.2f, 3.0e7f, 0.2f});
    b.f({0, 0, 1, 0, 2, 0});
    // Each beam record takes 24 bytes: two node indices, two floats (the second read as I) and two
    // ints. Beam 2 therefore starts at 84 + 24 = 108.
    b.i({0, 1}).f({1.0e9f, 2.0e9f}).i({0, 300});
    b.i({1, 2}).f({1.0e9f, 2.0e9f}).i({0, 300});
    // The single support, of kind 3, takes 16 bytes and ends at 148, where the case table begins.
    b.i({0, 3}).f({0, 0});
    // Case 1 starts at 156 and case 2 at 232, which is 156 + 12 bytes of counts + 16 for the point
    // load + 2 × 24 for the line loads.
    b.i({156, 232});
    // Case 1 counts 1 point, 2 line and 0 more loads. Its point load takes 16 bytes, so its line
    // loads begin at 184.
    b.i({1, 2, 0}).i({1}).f({10, 0, 0});
    // Each line record takes 24 bytes: the element and kind ints, then four floats.
    b.i({0, 1}).f({5, 5, 0, 1}).i({1, 1}).f({6, 6, 0, 1});
    // Case 2 counts 0, 1 and 0 loads. Its one line load is on element 1, with first value 20.
    b.i({0, 1, 0}).i({1, 2}).f({20, 0, 0, 0.5f});
    return b;
}

TEST(NetDatFile, ReadsTheModelAndRefusesACaseBeyondTheCount) {
    FemFolder folder;
    folder.Write("NET_DAT.FB", NetDat().str());
    // The name is in lower case, yet it opens the file written as NET_DAT.FB, since no error code
    // follows.
    net_dat_file file("net_dat.fb");
    ASSERT_EQ(JS_ERROR_CODE, 0);
    EXPECT_EQ(file.case_num, 2);
    EXPECT_FLOAT_EQ(file.plate_mu, 0.2f);
    ASSERT_EQ(file.read_node(), 1);
    EXPECT_FLOAT_EQ(file.x[2], 2.0f);
    ASSERT_EQ(file.read_beam(), 1);
    EXPECT_EQ(file.beams[1].j, 2);
    EXPECT_FLOAT_EQ(file.beams[1].I, 2.0e9f);
    EXPECT_EQ(file.read_plate(), 1);  // nothing to read
    ASSERT_EQ(file.read_support(), 1);
    EXPECT_EQ(file.supports[0].kind, 3);
    // Case 2 has line loads but no point loads.
    ASSERT_EQ(file.read_load(1, 1), 1);
    EXPECT_EQ(file.con_num, 0);
    EXPECT_TRUE(file.con.empty());
    ASSERT_EQ(file.read_load(1, 2), 1);
    EXPECT_FLOAT_EQ(file.line[0].v[0], 20.0f);

    // Case indices start at 0, so 2 is one past case_num 2. The reader returns 0 and sets code
    // 301.
    EXPECT_EQ(file.read_load(2, 1), 0);
    EXPECT_EQ(JS_ERROR_CODE, 301);
    EXPECT_TRUE(folder.Told(301, "工况号超界 !"));
}

TEST(NetDatFile, CasesReadInTurnHoldWhatEachCaseReadAloneHolds) {
    // Case 1 holds more loads of each kind than case 2: read after it on the
    // same reader, case 2's records, and the loads counted out by element,
    // are those of case 2 alone.
    FemFolder folder;
    folder.Write("NET_DAT.FB", NetDat().str());
    net_dat_file turns("NET_DAT.FB");
    // The pairs are (case index, load kind) and alternate between the cases, so each read follows
    // one of the other case. The last pair repeats the first to check a second read.
    const std::pair<int, int> order[] = {{0, 2}, {1, 2}, {0, 1}, {1, 1}, {0, 3}, {1, 3}, {0, 2}};
    for (const auto& [c, kind] : order) {
        ASSERT_EQ(turns.read_load(c, kind), 1) << "case " << c << " kind " << kind;
        // A fresh reader for each pair is the reference. HeldBytes compares the held contents, so
        // anything left over from case 1's larger arrays would show.
        net_dat_file alone("NET_DAT.FB");
        ASSERT_EQ(alone.read_load(c, kind), 1);
        EXPECT_EQ(HeldBytes(turns.con), HeldBytes(alone.con)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.line), HeldBytes(alone.line)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.line_start), HeldBytes(alone.line_start)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.line_order), HeldBytes(alone.line_order)) << "case " << c << " kind " << kind;
        EXPECT_EQ(HeldBytes(turns.distri), HeldBytes(alone.distri)) << "case " << c << " kind " << kind;
    }
}

TEST(NetDatFile, WriteLoadRewritesExactlyItsSection) {
    FemFolder folder;
    const Bytes before = NetDat();
    folder.Write("NET_DAT.FB", before.str());
    {
        net_dat_file file("NET_DAT.FB");
        // Reads case 1's line loads, changes the second record's second value, and writes the
        // section back in place.
        ASSERT_EQ(file.read_load(0, 2), 1);
        file.line[1].v[1] = 7.5f;
        ASSERT_EQ(file.write_load(0, 2), 1);
    }
    const std::string after = folder.Read("NET_DAT.FB");
    ASSERT_EQ(after.size(), before.str().size());
    // The second line record starts 24 bytes after 184. Its v[1] comes after the element int, the
    // kind int and v[0], 12 bytes in, which is byte 220.
    std::size_t section = 156 + 12 + 16;  // case 1's counts, then its point load
    std::size_t changed = section + 24 + 12;
    // Every byte outside those four must match, so write_load neither moves the section nor grows
    // it.
    for (std::size_t k = 0; k < after.size(); ++k) {
        if (k < changed || k >= changed + 4) {
            ASSERT_EQ(after[k], before.str()[k]) << "byte " << k;
        }
    }
    EXPECT_FLOAT_EQ(kv::test::F32At(after, changed), 7.5f);
}

TEST(NetDatFile, DamagedFilesAreRefused) {
    Bytes zero = NetDat();
    // Byte 12 holds the fourth header offset (132). Zeroing it is refused already by the
    // constructor, so this case's step only returns 0.
    zero.Patch(12, 0);
    Bytes badNode = NetDat();
    badNode.Patch(84 + 24 + 4, 3);  // element 2 ends at node 3 of 0..2
    Bytes badLoad = NetDat();
    badLoad.Patch(156 + 12 + 16 + 24, 2);  // line load on element 2 of 0..1
    // A count below zero: the line-load index of a beam count of -1 once wrapped.
    Bytes noBeams = NetDat();
    // Byte 28 holds the beam count.
    noBeams.Patch(24 + 4, -1);
    noBeams.Patch(232 + 4, 0);  // case 2 without line loads
    Bytes noNodes = NetDat();
    // A node count of -3 at byte 24 is refused by read_node as a pointer error.
    noNodes.Patch(24, -3);
    struct Case {
        const char* what;
        Bytes bytes;
        std::string message;
        // Each case runs its step on a freshly opened reader. The step must return 0 and leave
        // code 301 with the case's message.
        int (*step)(net_dat_file&);
    } cases[] = {
        {"offset zero", zero, "Pointer error in net_dat file !", [](net_dat_file&) { return 0; }},
        {"element node", badNode, "Node error in net_dat file !", [](net_dat_file& f) { return f.read_beam(); }},
        {"load element", badLoad, "Load error in net_dat file !", [](net_dat_file& f) { return f.read_load(0, 2); }},
        {"beam count", noBeams, "Pointer error in net_dat file !", [](net_dat_file& f) { return f.read_load(1, 2); }},
        {"node count", noNodes, "Pointer error in net_dat file !", [](net_dat_file& f) { return f.read_node(); }},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write("NET_DAT.FB", c.bytes.str());
        net_dat_file file("NET_DAT.FB");
        EXPECT_EQ(c.step(file), 0) << c.what;
        EXPECT_EQ(JS_ERROR_CODE, 301) << c.what;
        EXPECT_TRUE(folder.Told(301, c.message)) << c.what;
    }
}

// Two beams (nodes 0-1 and 1-3-2), `plates` plates of two triangles, four nodes.
Bytes NetPre(int plates) {
    Bytes b;
    // Three header offsets: beam divisions at 12, plates at 52, and an index offset that is
    // patched once the plates are laid down.
    b.i({12, 52, 0});
    // Two divisions, each written as id, node count and nodes; they take 16 and 20 bytes and end
    // at 52.
    b.i({2}).i({0, 2, 0, 1}).i({1, 3, 1, 3, 2});
    b.i({plates});
    // Each plate is its id, a triangle count of 2, then the triangles (0,1,3) and (1,2,3) as
    // triples. They read back as n1 = {0,1} and n3 = {3,3}.
    for (int p = 0; p < plates; ++p) b.i({p, 2, 0, 1, 3, 1, 2, 3});
    // The index section's offset depends on how many plates were written, so it is set to the size
    // reached here.
    b.Patch(8, b.size());
    // A count of four, then two lists of four entries; new_of_old reads back as {0,1,3,2}.
    b.i({4, 0, 1, 3, 2, 0, 1, 3, 2});
    return b;
}

TEST(NetPreFile, ReadsDivisionTrianglesAndTheRenumbering) {
    FemFolder folder;
    folder.Write("NET_PRE.FB", NetPre(1).str());
    net_pre_file file("NET_PRE.FB");
    ASSERT_EQ(file.read_beam_cut(), 1);
    ASSERT_EQ(file.beams.size(), 2u);
    EXPECT_EQ(file.beams[1].node, (std::vector<std::int32_t>{1, 3, 2}));
    ASSERT_EQ(file.read_plate_cut(), 1);
    EXPECT_EQ(file.plates[0].n1, (std::vector<std::int32_t>{0, 1}));
    EXPECT_EQ(file.plates[0].n3, (std::vector<std::int32_t>{3, 3}));
    ASSERT_EQ(file.read_index(), 1);
    EXPECT_EQ(file.new_of_old, (std::vector<std::int32_t>{0, 1, 3, 2}));
    EXPECT_EQ(JS_ERROR_CODE, 0);

    int count = 0;
    // The free function reads the same divisions on its own and gives their number through count.
    std::vector<beam_cut_date> beams = read_beam_cut_date(&count);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(beams[0].node, (std::vector<std::int32_t>{0, 1}));
}

TEST(NetPreFile, ADivisionCountPastTheFilesEndIsRefusedBeforeMemoryIsTaken) {
    // The second division's node count (at byte 36) says more nodes than the file holds.
    for (const bool whole : {true, false}) {
        FemFolder folder;
        Bytes b = NetPre(0);
        // Byte 36 is the second division's node count (12 + 4 + 16 bytes, then its id). Asking for
        // 1 << 28 nodes needs far more bytes than the file holds.
        b.Patch(36, 1 << 28);
        folder.Write("NET_PRE.FB", b.str());
        if (whole) {
            net_pre_file file("NET_PRE.FB");
            EXPECT_EQ(file.read_beam_cut(), 0);
            EXPECT_TRUE(file.beams.empty());
        } else {
            int count = -1;
            // The free reader also sets count back to 0 from the -1 given.
            EXPECT_TRUE(read_beam_cut_date(&count).empty());
            EXPECT_EQ(count, 0);
        }
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_TRUE(folder.Told(301, "Out of memery in beam_cut_date read !")) << ::testing::PrintToString(folder.Messages());
    }
}

TEST(NetPreFile, ModelWithoutPlatesHasAnEmptyPlateSection) {
    FemFolder folder;
    folder.Write("NET_PRE.FB", NetPre(0).str());
    net_pre_file file("NET_PRE.FB");
    EXPECT_EQ(file.plate_num, 0);
    // With plate_num 0, read_plate_cut returns 0 without setting an error code. NetDatFile's
    // read_plate instead returns 1 when it has nothing to read.
    EXPECT_EQ(file.read_plate_cut(), 0);
    EXPECT_EQ(JS_ERROR_CODE, 0);
}

TEST(NetPreFile, ZeroOffsetOrNoBeamsStopTheRun) {
    {
        FemFolder folder;
        Bytes b = NetPre(0);
        // Zeroing the index offset at byte 8 makes the constructor refuse the file.
        b.Patch(8, 0);
        folder.Write("NET_PRE.FB", b.str());
        net_pre_file file("NET_PRE.FB");
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_TRUE(folder.Told(301, "Pointer error in net_pre file !"));
    }
    {
        FemFolder folder;
        Bytes b;
        // Offsets 12, 16 and 20, with a beam count of 0 at byte 12.
        b.i({12, 16, 20, 0, 0, 0});
        folder.Write("NET_PRE.FB", b.str());
        int count = -1;
        EXPECT_TRUE(read_beam_cut_date(&count).empty());
        EXPECT_EQ(count, 0);
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_TRUE(folder.Told(301, "beam num zero in read_beam_cut_date"));
    }
}

// One plate, with its record at offset 8. bbs is the record's first count after the plate id and
// the two floats; IndexP(0) puts 0 there, which read_plate refuses.
Bytes IndexP(int bbs) {
    Bytes b;
    b.i({1, 8});
    b.i({0}).f({1.0f, 0.5f}).i({bbs, 4, 2, 2});
    b.i({1}).f({1.0f, 0.5f});
    b.i({4, 0, 1, 2, 3}).i({2, 0});
    return b;
}

TEST(IndexPFile, ReadsAndRewritesAPlateRecord) {
    FemFolder folder;
    folder.Write("INDEX_P.FB", IndexP(2).str());
    index_p_file file("INDEX_P.FB");
    ASSERT_EQ(file.read_plate(0), 1);
    EXPECT_FLOAT_EQ(file.y0, 0.5f);
    EXPECT_EQ(file.bb_p_num, (std::vector<std::int32_t>{2, 2}));
    EXPECT_EQ(file.node, (std::vector<std::int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(file.num_ele, 2);
    file.x0 = 1.25f;
    // write_plate(0) stores the changed x0 back into the same record, as the re-read shows.
    ASSERT_EQ(file.write_plate(0), 1);
    ASSERT_EQ(file.read_plate(0), 1);
    EXPECT_FLOAT_EQ(file.x0, 1.25f);
}

TEST(IndexPFile, NoPlatesOrABrokenRecordStopTheRun) {
    {
        FemFolder folder;
        // A plate count of 0 is refused as soon as the file is opened.
        folder.Write("INDEX_P.FB", Bytes().i({0}).str());
        index_p_file file("INDEX_P.FB");
        EXPECT_TRUE(folder.Told(301, "Plate num error index_p file"));
    }
    {
        FemFolder folder;
        folder.Write("INDEX_P.FB", IndexP(0).str());
        index_p_file file("INDEX_P.FB");
        EXPECT_EQ(file.read_plate(0), 0);
        EXPECT_EQ(JS_ERROR_CODE, 301);
        EXPECT_TRUE(folder.Told(301, "Plate date error index_p file"));
    }
}

TEST(MeshFiles, AllocationFailuresGiveTheirMessages) {
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        int nth;
        int code;
        std::string message;
        int (*step)();
    } cases[] = {
        {"net_dat loads", "NET_DAT.FB", NetDat().str(), 2, 399, "Out of Memery !",
         [] { return net_dat_file("NET_DAT.FB").read_load(0, 2); }},
        {"net_pre index", "NET_PRE.FB", NetPre(0).str(), 1, 301, "Out of Memery !",
         [] { return net_pre_file("NET_PRE.FB").read_index(); }},
        {"beam division", "NET_PRE.FB", NetPre(0).str(), 2, 301, "Out of memery in beam_cut_date read !",
         [] { return net_pre_file("NET_PRE.FB").read_beam_cut(); }},
        {"index_p record", "INDEX_P.FB", IndexP(2).str(), 2, 301, "Out of memery in index_p file",
         [] { return index_p_file("INDEX_P.FB").read_plate(0); }},
    };
    for (const Case& c : cases) {
        FemFolder folder;
        folder.Write(c.file, c.bytes);
        // The guard is given each case's nth, and the step must then fail with that case's code.
        // The net_dat reader reports 399, the others 301.
        kv::fem::AllocationFailureForTesting fail(c.nth);
        EXPECT_EQ(c.step(), 0) << c.what;
        EXPECT_EQ(JS_ERROR_CODE, c.code) << c.what;
        EXPECT_TRUE(folder.Told(c.code, c.message)) << c.what << ": " << ::testing::PrintToString(folder.Messages());
    }
}

}  // namespace
