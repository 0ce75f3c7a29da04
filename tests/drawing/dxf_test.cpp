#include <gtest/gtest.h>
#include <atomic>
#include <mutex>
#include <condition_variable>

#include <cmath>
#include <memory>
#include <thread>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <tuple>

#include <fcntl.h>
#include <sys/stat.h>

#include "drawing/dxf.h"
#include "drawing/base_sgt.h"
#include "drawing/pen_sgtex.h"
#include "drawing/picture.h"
#include "platform/textfile.h"
#include "support/ezdxf_check.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;
using namespace kv::drawing;

namespace {

std::string ReadAll(const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

// A drawing with every entity kind the pens write.
DXF SampleDrawing() {
    DXF d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.AddLayer("STEEL-2", 1, "CONTINUOUS");
    d.AddLayer("AXIS", 1, "CENTER");
    Entity line;
    line.kind = EntityKind::Line;
    line.layer = "AXIS";
    line.x1 = -3000, line.y1 = 0, line.x2 = 3000.25, line.y2 = 1e-3;
    d.AddEntity(line);

    Entity pl;
    pl.kind = EntityKind::Polyline;
    pl.layer = "STEEL-2";
    pl.color = 3;
    pl.vertices = {{0, 0, 50, 80, 0}, {1000, 0, 80, 80, 0.414213562}, {1000, 1000, 0, 0, 0}};
    pl.closed = true;
    pl.xdataApp = "KV_TUSU";
    pl.xdata = {{1070, "28"}, {1070, "1"}, {1000, "主筋"}};
    d.AddEntity(pl);

    Entity arc;
    arc.kind = EntityKind::Arc;
    arc.x1 = 10, arc.y1 = 20, arc.radius = 150, arc.startAngle = 30, arc.endAngle = 300;
    arc.linetype = "DASHED";
    d.AddEntity(arc);

    Entity circle;
    circle.kind = EntityKind::Circle;
    circle.x1 = -500, circle.y1 = -650, circle.radius = 150;
    circle.color = 0;
    d.AddEntity(circle);

    Entity text;
    text.kind = EntityKind::Text;
    text.x1 = 100, text.y1 = 200, text.height = 300, text.rotation = 90;
    text.text = "弯矩 M=12.5kN.m/m";
    text.style = "HZ";
    text.widthFactor = 0.75;
    d.AddEntity(text);

    Entity centred = text;
    centred.text = "配筋简图(左)";
    centred.rotation = 0;
    centred.hAlign = 1, centred.vAlign = 3;
    d.AddEntity(centred);

    Entity solid;
    solid.kind = EntityKind::Solid;
    solid.x1 = 0, solid.y1 = 0, solid.x2 = 100, solid.y2 = 0, solid.x3 = 50, solid.y3 = 80;
    solid.x4 = 50, solid.y4 = 80;
    solid.color = 1;
    d.AddEntity(solid);
    return d;
}

// A door-frame style sketch drawn through the pens: layers, line types, chain
// dimensions, bars with extended data, dots, texts along lines and arcs, a title.
CPenSGTEx PenDrawing() {
    CPenSGTEx pen;
    pen.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    pen.SetCurBiLi(50);
    pen.SetLayerEnv(8, 999, 999);
    const float ox[5] = {0, 1200, 1200, 0, 0}, oy[5] = {0, 0, -400, -600, 0};
    pen.Draw_PLine(CPenSGT::LT_THICK, 5, ox, oy, nullptr, 0, nullptr, nullptr);
    pen.Draw_BreakLine(-300, 500, 0, 500);
    const float dx[3] = {-300, 0, 1200}, dy[3] = {-600, -600, -600};
    pen.Draw_ContinueDim(3, dx, dy, -950, 0, "TC");
    const float vx[3] = {1200, 1200, 1200}, vy[3] = {-600, -400, 0};
    pen.Draw_ContinueDim(3, vx, vy, 1550, 90, "TC");
    const float bx[4] = {-250, -250, 1150, 1150}, by[4] = {-100, -50, -50, -380};
    pen.Draw_SteelPolyline(2, 4, bx, by, nullptr, 2, -2);
    pen.Draw_DotSteel(-225, -75);
    pen.SetLayerEnv(23, 999, 999);
    pen.CPenSGT::Draw_Text(5, 50, 50, 0, "As: 1131mm2/m", "BL");
    pen.Draw_Text_Along_Line(0, -600, 1200, -400, 8, 3, "斜面 1:6", 0, 20);
    pen.Draw_Text_Along_Arc(600, 0, 300, 0, 180, 8, 3, "拱顶", 0, 10);
    pen.Draw_DimJiaoDu(600, 0, 200, 30, 150, "120.0", 0);
    pen.Draw_HorizonLine(0, 300, 0, -300, 50);
    pen.SetJTState(1);
    pen.Draw_DrawingName(600, -1400, "配筋图(左)", true, 'R');
    return pen;
}

// A drawing of tens of thousands of entities is put into text a few runs at
// once: the file holds every entity once, in order, as a small drawing's does.
TEST(DxfFile, ALargeDrawingWritesEveryEntityInOrder) {
    const DXF sample = SampleDrawing();
    DXF d = sample;
    while (d.Entities().size() < 5 * 8192 + 77) {
        const std::size_t i = d.Entities().size();
        Entity e = sample.Entities()[i % sample.Entities().size()];
        if (e.kind == EntityKind::Polyline) e.vertices[0].x += static_cast<double>(i);
        else e.x1 += static_cast<double>(i);
        if (e.kind == EntityKind::Text) e.text += std::to_string(i);
        d.AddEntity(e);
    }
    kv::test::TempFolder dir;
    const std::string path = dir / "large.dxf";
    ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
    const std::string bytes = d.ToDxfBytes();
    EXPECT_TRUE(ReadAll(path) == bytes);
    DXF back;
    ASSERT_EQ(back.Read_Dxf_From_Bytes(bytes), 1);
    ASSERT_EQ(back.Entities().size(), d.Entities().size());
    for (std::size_t i = 0; i < d.Entities().size(); ++i)
        if (!(back.Entities()[i] == d.Entities()[i])) FAIL() << "entity " << i << " differs";
}

TEST(DxfFile, PenDrawingReadsBackEqual) {
    const CPenSGTEx pen = PenDrawing();
    DXF back;
    ASSERT_EQ(back.Read_Dxf_From_Bytes(pen.ToDxfBytes()), 1);
    ASSERT_EQ(back.Entities().size(), pen.Entities().size());
    for (std::size_t i = 0; i < pen.Entities().size(); ++i)
        EXPECT_EQ(back.Entities()[i], pen.Entities()[i]) << "entity " << i;
    EXPECT_EQ(back.Layers(), pen.Layers());
    EXPECT_EQ(back.Linetypes().size(), pen.Linetypes().size());
}

// A drawing read again from a file that has not changed is the one read before
// (the view and the report's picture of a drawing read it once), and the third
// read is as good; a file written again is read anew, also when written in place
// to the same size with its modification time set back.
TEST(DxfFile, ADrawingReadAgainIsTheFileAsItIsNow) {
    kv::test::TempFolder dir;
    const std::string path = dir / "a.dxf";
    auto write = [&](const char* text) {
        DXF d;
        Entity e;
        e.kind = EntityKind::Text;
        e.text = text;
        e.x1 = 1, e.y1 = 2, e.height = 3;
        d.AddEntity(e);
        ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
    };
    auto textOf = [&](DXF& d) { return d.Read_FileDxf_To_Mem(path.c_str()) == 1 && d.Entities().size() == 1 ? d.Entities()[0].text : std::string("?"); };
    write("AAAA");
    DXF first;
    EXPECT_EQ(textOf(first), "AAAA");
    CBase_SGT again;
    again.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    EXPECT_EQ(textOf(again), "AAAA");
    EXPECT_EQ(again.Entities(), first.Entities());
    EXPECT_EQ(again.Layers(), first.Layers());
    EXPECT_EQ(again.Styles(), first.Styles()) << "nothing of what the object held before stays";
    DXF third;
    EXPECT_EQ(textOf(third), "AAAA");
    EXPECT_EQ(third.Entities(), first.Entities());

    write("BBBB");  // through a new file renamed into place
    EXPECT_EQ(textOf(again), "BBBB");

    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    std::string bytes = dir.Read("a.dxf");
    ASSERT_NE(bytes.find("BBBB"), std::string::npos);
    bytes.replace(bytes.find("BBBB"), 4, "CCCC");
    {
        std::fstream in(path, std::ios::in | std::ios::out | std::ios::binary);
        in.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const timespec times[2] = {before.st_atim, before.st_mtim};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    EXPECT_EQ(textOf(first), "CCCC");
}

// A drawing handed over as its file is written is what the next two readers of
// the file get (the drawing view and the report's picture), as it was made and
// without reading the file; the reader after them, or any reader once the file
// was written again, reads the file. A text that a DXF line cannot carry shows
// which of the two a reader got.
TEST(DxfFile, AHandedDrawingIsTakenAsItWasMadeByItsNextTwoReaders) {
    kv::test::TempFolder dir;
    const std::string path = dir / "h.dxf";
    auto hand = [&] {
        CBase_SGT d;
        d.New(path.c_str());
        Entity e;
        e.kind = EntityKind::Text;
        e.text = "上\n下";
        e.x1 = 1, e.y1 = 2, e.height = 3;
        d.AddEntity(e);
        ASSERT_EQ(d.CloseHanded(), 1);
        EXPECT_TRUE(d.Entities().empty()) << "the drawing went to its readers";
    };
    auto textOf = [&] {
        DXF d;
        return d.Read_FileDxf_To_Mem(path.c_str()) == 1 && d.Entities().size() == 1 ? d.Entities()[0].text
                                                                                     : std::string("?");
    };
    hand();
    EXPECT_EQ(textOf(), "上\n下") << "the drawing view";
    EXPECT_EQ(textOf(), "上\n下") << "the report's picture";
    EXPECT_EQ(textOf(), "上 下") << "the file";

    // A look at the drawing held leaves it to its readers.
    hand();
    std::string seen = "?";
    EXPECT_TRUE(DXF::UseHeldDrawing(path.c_str(), [&](const DXF& held) { seen = held.Entities().at(0).text; }));
    EXPECT_EQ(seen, "上\n下");
    EXPECT_EQ(textOf(), "上\n下") << "the drawing view";
    EXPECT_EQ(textOf(), "上\n下") << "the report's picture";
    EXPECT_FALSE(DXF::UseHeldDrawing(path.c_str(), [&](const DXF&) { ADD_FAILURE() << "nothing is held"; }));

    hand();
    {
        DXF other;
        other.AddEntity(Entity{});
        ASSERT_EQ(other.Write_MemDxf_To_File(path.c_str()), 1);
    }
    EXPECT_FALSE(DXF::UseHeldDrawing(path.c_str(), [&](const DXF&) { ADD_FAILURE() << "the file changed"; }));
    DXF d;
    ASSERT_EQ(d.Read_FileDxf_To_Mem(path.c_str()), 1);
    ASSERT_EQ(d.Entities().size(), 1u);
    EXPECT_EQ(d.Entities()[0].kind, EntityKind::Line) << "the file written again, not the drawing handed before";
}

// A run's drawings may be made on a thread of their own while its report is
// shown: a reader that comes while they are being made takes them as made.
TEST(DxfFile, AReaderWaitsForADrawingBeingMade) {
    kv::test::TempFolder dir;
    const std::string path = dir / "m.dxf";
    {
        DXF before;
        before.AddEntity(Entity{});
        ASSERT_EQ(before.Write_MemDxf_To_File(path.c_str()), 1);
    }
    auto made = std::make_unique<kv::platform::FilesBeingMade>();
    std::thread maker([&path, made = std::move(made)]() mutable {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        CBase_SGT d;
        d.New(path.c_str());
        Entity e;
        e.kind = EntityKind::Text;
        e.text = "新";
        d.AddEntity(e);
        EXPECT_EQ(d.CloseHanded(), 1);
        made.reset();
    });
    for (const bool look : {true, false}) {
        std::string seen = "?";
        if (look) {
            DXF::UseHeldDrawing(path.c_str(), [&](const DXF& held) { seen = held.Entities().at(0).text; });
        } else {
            DXF d;
            if (d.Read_FileDxf_To_Mem(path.c_str()) == 1 && d.Entities().size() == 1) seen = d.Entities()[0].text;
        }
        EXPECT_EQ(seen, "新") << (look ? "a look at the drawing held" : "the drawing read");
    }
    maker.join();
}

// A reader that looks at a drawing being made (a report's picture) takes it
// while its file is still being written, not once every file is written; the
// drawing stays whole for the readers after the file is in place.
TEST(DxfFile, ALookAtADrawingBeingMadeTakesItWhileItsFileIsWritten) {
    kv::test::TempFolder dir;
    const std::string path = dir / "w.dxf";
    std::mutex m;
    std::condition_variable changed;
    bool seen = false, timedOut = false;
    // The file's writing held at its first step until the drawing was looked
    // at (or for two seconds at most, when the look waits for the file).
    const kv::platform::FileStepsForTesting steps([&](const std::string& step) {
        if (step.find("w.dxf") == std::string::npos) return;
        std::unique_lock lock(m);
        if (!changed.wait_for(lock, std::chrono::seconds(2), [&] { return seen; })) timedOut = true;
    });
    auto made = std::make_unique<kv::platform::FilesBeingMade>();
    std::thread maker([&path, made = std::move(made)]() mutable {
        CBase_SGT d;
        d.New(path.c_str());
        for (int k = 0; k < 1000; ++k) {
            Entity e;
            e.kind = EntityKind::Text;
            e.text = "梁 " + std::to_string(k);
            d.AddEntity(e);
        }
        EXPECT_EQ(d.CloseHanded(), 1);
        made.reset();
    });
    std::size_t entities = 0;
    EXPECT_TRUE(DXF::UseHeldDrawing(path.c_str(), [&](const DXF& drawing) { entities = drawing.Entities().size(); }));
    {
        const std::lock_guard lock(m);
        seen = true;
        changed.notify_all();
    }
    maker.join();
    EXPECT_EQ(entities, 1000u);
    EXPECT_FALSE(timedOut) << "the look waited for the file";
    DXF read;
    ASSERT_EQ(read.Read_FileDxf_To_Mem(path.c_str()), 1);
    EXPECT_EQ(read.Entities().size(), 1000u) << "the drawing handed over whole";
}

// A drawing a calculation has handed over, its file in place, is looked at at
// once while the calculation's other drawings are still being made; one read
// from its file is not (its file may yet be made again).
TEST(DxfFile, ALookAtADrawingHandedOverNeedNotWaitForTheOthers) {
    kv::test::TempFolder dir;
    const std::string handed = dir / "h.dxf", read = dir / "r.dxf";
    {
        DXF d;
        d.AddEntity(Entity{});
        ASSERT_EQ(d.Write_MemDxf_To_File(read.c_str()), 1);
        DXF r;
        ASSERT_EQ(r.Read_FileDxf_To_Mem(read.c_str()), 1);  // held for its next reader
    }
    auto made = std::make_unique<kv::platform::FilesBeingMade>();
    {
        CBase_SGT d;
        d.New(handed.c_str());
        d.AddEntity(Entity{});
        ASSERT_EQ(d.CloseHanded(), 1);
    }
    std::atomic<bool> released{false};
    std::thread other([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        released = true;
        made.reset();
    });
    bool before = false;
    EXPECT_TRUE(DXF::UseHeldDrawing(handed.c_str(), [&](const DXF&) { before = !released; }));
    EXPECT_TRUE(before) << "the look waited for the other drawings";
    EXPECT_TRUE(DXF::UseHeldDrawing(read.c_str(), [&](const DXF&) { before = !released; }));
    EXPECT_FALSE(before) << "a drawing read from its file looked at while drawings are being made";
    other.join();
}

// A drawing being handed over to a file that is already there is not looked
// at while it is written: should the write fail, the file stays as it was, and
// a look (a report's picture, kept for the file as it stands) must not show a
// drawing no file holds.
TEST(DxfFile, ALookWhileADrawingFailsToReplaceItsFileNeverGivesTheDrawingNotWritten) {
    kv::test::TempFolder dir;
    const std::string path = dir / "s.dxf";
    {
        DXF earlier;
        earlier.AddEntity(Entity{});
        ASSERT_EQ(earlier.Write_MemDxf_To_File(path.c_str()), 1);
    }
    auto made = std::make_unique<kv::platform::FilesBeingMade>();
    std::atomic<bool> looking{false};
    std::thread maker([&path, &looking, made = std::move(made)]() mutable {
        while (!looking) std::this_thread::yield();
        // The disk fills once most of the drawing has gone to it.
        const kv::platform::WriteFailureForTesting full(4 << 20, ENOSPC, "s.dxf");
        CBase_SGT d;
        d.New(path.c_str());
        for (int k = 0; k < 200000; ++k) {
            Entity e;
            e.kind = EntityKind::Text;
            e.text = "梁 " + std::to_string(k);
            d.AddEntity(e);
        }
        EXPECT_EQ(d.CloseHanded(), 0) << "the write was to fail";
        made.reset();
    });
    looking = true;
    std::size_t entities = 0;
    const bool looked = DXF::UseHeldDrawing(path.c_str(), [&](const DXF& drawing) { entities = drawing.Entities().size(); });
    maker.join();
    DXF read;
    ASSERT_EQ(read.Read_FileDxf_To_Mem(path.c_str()), 1);
    ASSERT_EQ(read.Entities().size(), 1u) << "the file stays as it was";
    if (looked) {
        EXPECT_EQ(entities, 1u) << "looked at a drawing its file does not hold";
    }
}

TEST(DxfFile, ADrawingGivenBackIsTakenByTheNextReaderWhileItFitsTheBudget) {
    kv::test::TempFolder dir;
    const std::string path = dir / "a.dxf";
    ASSERT_EQ(SampleDrawing().Write_MemDxf_To_File(path.c_str()), 1);
    const kv::platform::FileStamp stamp = kv::platform::StampOf(path);
    // What the next reader gets: one line per entity tells the drawing given back
    // from the file.
    auto giveBackAndRead = [&](std::size_t entities, const kv::platform::FileStamp& as) {
        auto given = std::make_unique<DXF>();
        given->Entities().resize(entities);
        DXF::Hold_MemDxf_For_File(std::move(given), path, as);
        DXF d;
        EXPECT_EQ(d.Read_FileDxf_To_Mem(path.c_str(), false), 1);
        return d.Entities().size();
    };
    const std::size_t inFile = SampleDrawing().Entities().size();
    EXPECT_EQ(giveBackAndRead(3, stamp), 3u);
    EXPECT_EQ(giveBackAndRead(100'000, stamp), 100'000u);
    EXPECT_EQ(giveBackAndRead(100'001, stamp), inFile) << "beyond the budget: not held";
    kv::platform::FileStamp other = stamp;
    other.size += 1;
    EXPECT_EQ(giveBackAndRead(3, other), inFile) << "the file is not as it was when read";
}

// A drawing handed over for its file and passed over by the reader that was
// to show it stays for the next reader as one that reader gave back would:
// within the budget it is taken as it was made, once; beyond it, or with the
// file written again since, the file is read. A text that a DXF line cannot
// carry shows which of the two a reader got.
TEST(DxfFile, AHandedDrawingPassedOverStaysAsOneGivenBack) {
    kv::test::TempFolder dir;
    const std::string path = dir / "p.dxf";
    struct Case {
        const char* what;
        std::size_t entities;
        bool handed, writtenAgain;
        const char* next;  // the text the next reader gets
    } const cases[] = {
        {"within the budget", 3, true, false, "上\n下"},
        {"at the budget", 100'000, true, false, "上\n下"},
        {"beyond the budget", 100'001, true, false, "上 下"},
        {"the file written again", 3, true, true, "又"},
        {"nothing held", 3, false, false, "上 下"},
    };
    auto textOf = [&] {
        DXF d;
        return d.Read_FileDxf_To_Mem(path.c_str()) == 1 && !d.Entities().empty() ? d.Entities()[0].text
                                                                                 : std::string("?");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CBase_SGT d;
        d.New(path.c_str());
        Entity e;
        e.kind = EntityKind::Text;
        e.text = "上\n下";
        e.x1 = 1, e.y1 = 2, e.height = 3;
        d.Entities().assign(c.entities, e);
        if (c.handed) {
            ASSERT_EQ(d.CloseHanded(), 1);
        } else {
            ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
        }
        if (c.writtenAgain) {
            DXF again;
            e.text = "又";
            again.AddEntity(e);
            ASSERT_EQ(again.Write_MemDxf_To_File(path.c_str()), 1);
        }
        DXF::PassOverHeldDrawing(path);
        EXPECT_EQ(textOf(), c.next);
        EXPECT_EQ(textOf(), c.writtenAgain ? "又" : "上 下") << "the reader after it reads the file";
    }
}

TEST(DxfFile, WrittenDrawingReadsBackEqual) {
    kv::test::TempFolder dir;
    const DXF d = SampleDrawing();
    ASSERT_EQ(d.Write_MemDxf_To_File((dir / "a.dxf").c_str()), 1);
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem((dir / "a.dxf").c_str()), 1);
    ASSERT_EQ(back.Entities().size(), d.Entities().size());
    for (std::size_t i = 0; i < d.Entities().size(); ++i)
        EXPECT_EQ(back.Entities()[i], d.Entities()[i]) << "entity " << i;
    EXPECT_EQ(back.Layers(), d.Layers());
    EXPECT_EQ(back.Styles(), d.Styles());
    ASSERT_NE(back.FindStyle("HZ"), nullptr);
    EXPECT_EQ(back.FindStyle("HZ")->bigFont, "hztxt");
}

TEST(DxfFile, ALargeDrawingIsWrittenWholeOrNotAtAll) {
    // Some megabytes of text, written to the file a piece at a time.
    CBase_SGT d;
    for (int i = 0; i < 20000; ++i) {
        d.Draw_Line(0, 3.25f * i, 6000, 3.25f * i);
        d.Draw_Text_Along_Line(0, 3.25f * i, 6000, 3.25f * i, 8, 3, "配筋 12.5", 300, 60);
    }
    const std::string bytes = d.ToDxfBytes();
    ASSERT_GT(bytes.size(), 3u << 20);
    kv::test::TempFolder dir;
    const std::string path = dir / "a.dxf";
    ASSERT_EQ(d.Write_MemDxf_To_File(path.c_str()), 1);
    EXPECT_TRUE(ReadAll(path) == bytes) << "the file is the drawing's text, byte for byte";

    // A disk that fills up half way leaves the file as it was, and nothing beside it.
    DXF small = SampleDrawing();
    ASSERT_EQ(small.Write_MemDxf_To_File(path.c_str()), 1);
    const std::string before = ReadAll(path);
    {
        kv::platform::WriteFailureForTesting full(static_cast<long long>(bytes.size() / 2), ENOSPC);
        EXPECT_EQ(d.Write_MemDxf_To_File(path.c_str()), 0);
    }
    EXPECT_TRUE(ReadAll(path) == before);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
}

TEST(DxfFile, LongFormsCarryLayerColourLineTypeAndStyle) {
    kv::test::TempFolder dir;
    DXF d;
    d.New_MemDxf();
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.Write_Line(0, 0, 0, 1, 1, 0, 1.0f, "0", "1", "BYLAYER");
    d.Write_Line(0, 0, 0, 2, 0, 0, 1.0f, "AXIS", "BYLAYER", "DASHED");
    d.Write_Text(1, 2, 0, 0.3f, -45, "上侧", "HZ", "0", "BYLAYER", "BYLAYER");
    d.Write_Text(1, 2, 0, 0.3f, 0, "1.5", "STANDARD", "0", "BYLAYER", "BYLAYER");
    d.Write_Text(1, 2, 0, 0.3f, 0, "x", "NOSUCH", "0", "BYBLOCK", "BYLAYER");
    d.Write_Arc(30, -30, 0, 30, 90, 110, 1.0f, "0", "BYLAYER", "BYLAYER");
    ASSERT_EQ(d.Write_MemDxf_To_File((dir / "l.dxf").c_str()), 1);
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem((dir / "l.dxf").c_str()), 1);
    const auto& e = back.Entities();
    ASSERT_EQ(e.size(), 6u);
    EXPECT_EQ(e[0].color, 1);
    EXPECT_EQ(e[0].layer, "0");
    EXPECT_EQ(e[1].layer, "AXIS");
    EXPECT_EQ(e[1].color, kByLayer);
    EXPECT_EQ(e[1].linetype, "DASHED");
    EXPECT_NE(back.FindLayer("AXIS"), nullptr);
    EXPECT_EQ(e[2].style, "HZ");
    EXPECT_NEAR(e[2].widthFactor, 0.75, 1e-6);
    EXPECT_EQ(e[2].text, "上侧");
    EXPECT_EQ(e[3].style, "STANDARD");
    EXPECT_EQ(e[4].style, "STANDARD") << "an unknown style falls back";
    EXPECT_EQ(e[4].color, kByBlock);
    EXPECT_EQ(e[5].kind, EntityKind::Arc);
    EXPECT_NEAR(e[5].endAngle, 110, 1e-6);
    const std::string py = kv::test::PythonWithEzdxf();
    if (!py.empty()) {
        EXPECT_TRUE(kv::test::EzdxfRecoverPasses(py, dir / "l.dxf"));
    }
}

TEST(DxfFile, FileDrawingIsWrittenOnCloseAndFoundWhateverTheCase) {
    kv::test::TempFolder dir;
    CBase_SGT d;
    ASSERT_EQ(d.New((dir / "AJT_JZL.DXF").c_str()), 1);
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.Write_Tables();
    d.Begin_Entity();
    d.Write_Line(0, 0, 0, 10, 0, 0, 1.0f, "0", "BYLAYER", "BYLAYER");
    d.SetCurColor("7");
    d.Draw_Text(1, 1, 0.5f, 0, "计算简图");
    d.End_Entity();
    EXPECT_FALSE(fs::exists(dir / "AJT_JZL.DXF"));  // nothing on disk before Close
    ASSERT_EQ(d.Close(), 1);
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem((dir / "ajt_jzl.dxf").c_str()), 1);
    ASSERT_EQ(back.Entities().size(), 2u);
    EXPECT_EQ(back.Entities()[1].text, "计算简图");
    EXPECT_EQ(back.Entities()[1].style, "HZ");
}

// The APPID table's count and the entries written after it, from DXF text.
std::pair<long, long> AppIdCountAndEntries(const std::string& bytes) {
    std::istringstream in(bytes);
    std::string code, value;
    bool inTable = false, countNext = false;
    long count = -1, entries = 0;
    while (std::getline(in, code) && std::getline(in, value)) {
        int c = std::atoi(code.c_str());
        if (c == 2 && value == "APPID" && !inTable) inTable = countNext = true;
        else if (inTable && countNext && c == 70) count = std::atol(value.c_str()), countNext = false;
        else if (inTable && c == 0 && value == "APPID") ++entries;
        else if (inTable && c == 0 && value == "ENDTAB") break;
    }
    return {count, entries};
}

TEST(DxfFile, TheAppIdCountMatchesItsEntriesAfterEveryReadAndSave) {
    DXF plain;
    Entity line;
    line.kind = EntityKind::Line;
    line.x2 = 1;
    plain.AddEntity(line);
    struct Case { const char* name; std::string bytes; long entries; } cases[] = {
        {"no extended data", plain.ToDxfBytes(), 1},
        {"one application", SampleDrawing().ToDxfBytes(), 2},
        // another program's file names the standard application in small letters
        {"foreign acad", "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nAPPID\n 70\n2\n"
                         "  0\nAPPID\n  2\nacad\n 70\n0\n  0\nAPPID\n  2\nKV_TUSU\n 70\n0\n"
                         "  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
                         "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n1\n 21\n1\n  0\nENDSEC\n  0\nEOF\n", 2},
    };
    for (const auto& c : cases) {
        std::string bytes = c.bytes;
        // read and saved three times: the table neither grows nor miscounts
        for (int round = 0; round < 3; ++round) {
            DXF d;
            ASSERT_EQ(d.Read_Dxf_From_Bytes(bytes), 1) << c.name;
            bytes = d.ToDxfBytes();
            EXPECT_EQ(AppIdCountAndEntries(bytes), std::make_pair(c.entries, c.entries)) << c.name << " round " << round;
        }
    }
}

// A drawing from a file may name thousands of layers: each is in the tables
// once and found by its entities, the drawing writes and reads back the same,
// and the names go with the last drawing that holds them.
TEST(DxfFile, ManyLayersReadBackAndTheirNamesGoWithTheLastDrawing) {
    constexpr int kLayers = 5000;
    auto name = [](int i) { return "many layers " + std::to_string(i); };
    std::string bytes = "  0\nSECTION\n  2\nENTITIES\n";
    for (int i = 0; i < kLayers; ++i)
        bytes += "  0\nLINE\n  8\n" + name(i) + "\n 10\n" + std::to_string(i) + "\n 20\n0\n 11\n1\n 21\n1\n";
    bytes += "  0\nENDSEC\n  0\nEOF\n";
    const DXF empty;  // the names of every drawing's first tables
    const std::size_t before = TableName::Count();
    {
        auto read = std::make_unique<DXF>();
        ASSERT_EQ(read->Read_Dxf_From_Bytes(bytes), 1);
        ASSERT_EQ(read->Entities().size(), static_cast<std::size_t>(kLayers));
        ASSERT_EQ(read->Layers().size(), static_cast<std::size_t>(kLayers + 1));  // and "0"
        for (const Entity& e : read->Entities()) {
            const std::string own = name(static_cast<int>(e.x1));
            ASSERT_EQ(e.layer.str(), own);
            const Layer* layer = read->FindLayer(e.layer);
            ASSERT_NE(layer, nullptr) << own;
            EXPECT_EQ(layer->name, own);
            EXPECT_EQ(read->FindLayer(own), layer);
        }
        EXPECT_EQ(read->FindLayer("many layers"), nullptr);
        auto back = std::make_unique<DXF>();
        ASSERT_EQ(back->Read_Dxf_From_Bytes(read->ToDxfBytes()), 1);
        EXPECT_EQ(back->Layers(), read->Layers());
        EXPECT_EQ(back->Entities(), read->Entities());
        EXPECT_GE(TableName::Count(), static_cast<std::size_t>(kLayers));
        // A copy holds its names when the drawings it came from are gone.
        const DXF copy = *read;
        read.reset();
        back.reset();
        for (const Entity& e : copy.Entities()) ASSERT_EQ(e.layer.str(), name(static_cast<int>(e.x1)));
        EXPECT_EQ(copy.FindLayer(name(7))->name, name(7));
    }
    // A thread keeps the last few names it met at hand.
    EXPECT_LE(TableName::Count(), before + 64);
}

TEST(DxfFile, TextsAreGbkAndTheCodePageIsDeclared) {
    const std::string bytes = SampleDrawing().ToDxfBytes();
    EXPECT_NE(bytes.find("$DWGCODEPAGE\n  3\nANSI_936\n"), std::string::npos);
    EXPECT_NE(bytes.find("AC1009"), std::string::npos);
    EXPECT_NE(bytes.find("\xC5\xE4\xBD\xEE"), std::string::npos);  // 配筋 in GBK
    EXPECT_EQ(bytes.find("配筋"), std::string::npos);               // no UTF-8 left
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "  0\nEOF\n");
}

TEST(DxfFile, EzdxfRecoverReadsWithoutAuditErrorsAndKeepsChinese) {
    const std::string py = kv::test::PythonWithEzdxf();
    if (py.empty()) GTEST_SKIP() << "python3-ezdxf is missing (scripts/setup installs it): the outside reader check did not run";
    kv::test::TempFolder dir;
    ASSERT_EQ(SampleDrawing().Write_MemDxf_To_File((dir / "a.dxf").c_str()), 1);
    ASSERT_EQ(PenDrawing().Write_MemDxf_To_File((dir / "pen.dxf").c_str()), 1);
    const std::string script =
        "import sys\n"
        "from ezdxf import recover\n"
        "doc, auditor = recover.readfile(sys.argv[1])\n"
        "if auditor.has_errors:\n"
        "    for e in auditor.errors: print('AUDIT', e.message)\n"
        "    sys.exit(2)\n"
        "texts = [t.dxf.text for t in doc.modelspace().query('TEXT')]\n"
        "open(sys.argv[2], 'w', encoding='utf-8').write('\\n'.join(texts))\n";
    std::ofstream(dir / "check.py") << script;
    const std::string cmd = py + " " + (dir / "check.py") + " " + (dir / "a.dxf") + " " + (dir / "texts.txt");
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "ezdxf found errors in the written file";
    const std::string texts = ReadAll(dir / "texts.txt");
    EXPECT_NE(texts.find("弯矩 M=12.5kN.m/m"), std::string::npos) << texts;
    EXPECT_NE(texts.find("配筋简图(左)"), std::string::npos) << texts;
    const std::string cmd2 = py + " " + (dir / "check.py") + " " + (dir / "pen.dxf") + " " + (dir / "pen.txt");
    ASSERT_EQ(std::system(cmd2.c_str()), 0) << "ezdxf found errors in the pen drawing";
    const std::string penTexts = ReadAll(dir / "pen.txt");
    for (const char* t : {"配筋图(左)", "斜面 1:6", "拱顶", "1200", "120.0"})
        EXPECT_NE(penTexts.find(t), std::string::npos) << t << " in " << penTexts;
}

TEST(DxfFile, BrokenFilesGiveAnEmptyDrawing) {
    kv::test::TempFolder dir;
    const std::string good = SampleDrawing().ToDxfBytes();
    struct Case { const char* name; std::string bytes; } cases[] = {
        {"empty", ""},
        {"truncated", good.substr(0, good.size() / 2)},
        {"no EOF", good.substr(0, good.size() - 8)},
        {"text", "hello\nworld\n"},
        {"binary DXF", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22) + std::string(64, '\xff')},
        {"bad code", "  0\nSECTION\nxx\nHEADER\n  0\nEOF\n"},
        {"overlong value", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\n" + std::string(5000, 'A') + "\n  0\nEOF\n"},
    };
    for (const auto& c : cases) {
        DXF d = SampleDrawing();
        EXPECT_EQ(d.Read_Dxf_From_Bytes(c.bytes), 0) << c.name;
        EXPECT_TRUE(d.Entities().empty()) << c.name;
    }
    DXF d = SampleDrawing();
    EXPECT_EQ(d.Read_FileDxf_To_Mem((dir / "missing.dxf").c_str()), 0);
    EXPECT_TRUE(d.Entities().empty());
    // A whole file with a nonsense vertex count is read as far as it makes sense.
    EXPECT_EQ(d.Read_Dxf_From_Bytes("  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n 90\n-5\n 10\n1\n"
                                    " 20\n2\n 10\n3\n 20\n4\n  0\nENDSEC\n  0\nEOF\n"), 1);
    ASSERT_EQ(d.Entities().size(), 1u);
    EXPECT_EQ(d.Entities()[0].vertices.size(), 2u);
    // A line out at infinity is dropped; the good one stays and the extent is finite.
    EXPECT_EQ(d.Read_Dxf_From_Bytes("  0\nSECTION\n  2\nENTITIES\n"
                                    "  0\nLINE\n  8\n0\n 10\n1e999\n 20\n0\n 11\n1\n 21\n1\n"
                                    "  0\nLINE\n  8\n0\n 10\n0\n 20\n0\n 11\n5\n 21\n5\n"
                                    "  0\nENDSEC\n  0\nEOF\n"), 1);
    ASSERT_EQ(d.Entities().size(), 1u);
    CFRect r;
    ASSERT_EQ(d.GetFRect(r), 1);
    EXPECT_FLOAT_EQ(r.right, 5);
}

TEST(DxfFile, PolylineWholeNumbersBeyondAnIntAreReadForWhatTheyMean) {
    // The closed flag is bit 1 of the whole number, however large; a colour or an
    // attachment point no int holds is none the program knows.
    struct Case { const char* flag; const char* color; bool closed; int colorRead; } cases[] = {
        {"1", "3", true, 3},
        {"10000000000001", "1e13", true, kByLayer},
        {"10000000000000", "-1e13", false, kByLayer},
        {"-3", "7", true, 7},
        {"1e300", "1e300", false, kByLayer},
    };
    for (const auto& c : cases) {
        DXF d;
        ASSERT_EQ(d.Read_Dxf_From_Bytes(std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLWPOLYLINE\n  8\n0\n 62\n") +
                                        c.color + "\n 70\n" + c.flag +
                                        "\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n  0\nENDSEC\n  0\nEOF\n"),
                  1) << c.flag;
        ASSERT_EQ(d.Entities().size(), 1u) << c.flag;
        EXPECT_EQ(d.Entities()[0].closed, c.closed) << c.flag;
        EXPECT_EQ(d.Entities()[0].color, c.colorRead) << c.color;
    }
}

TEST(DxfFile, LinesReadTheirGroupsAsEveryOtherEntityDoes) {
    // A number reads as a C++ stream reads it after a decimal comma became a
    // point: what it cannot read whole is 0, and one beyond a double leaves the
    // line out. A colour reads as its leading whole number.
    struct Case { const char* x; const char* color; double xRead; int colorRead; } cases[] = {
        {"12.5", "3", 12.5, 3},
        {"-3e2", "7", -300, 7},
        {"0.1", "256", 0.1, kByLayer},
        {".5", "5x", 0.5, 5},
        {"1,5", "-2", 1.5, kByLayer},
        {"+2", "300", 2, kByLayer},
        {"1e", "0", 0, 0},
        {"1.5abc", "1e3", 1.5, 1},
        {"0x10", "", 0, 0},
        {"abc", "12", 0, 12},
        {"", "4", 0, 4},
        {"1e999", "1", 0, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.color);
        DXF d;
        ASSERT_EQ(d.Read_Dxf_From_Bytes(std::string("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n  8\nWALL\n 62\n") +
                                        c.color + "\n 10\n" + c.x + "\n 20\n2\n 30\n0\n 11\n3\n 21\n4\n 31\n0\n" +
                                        "  0\nENDSEC\n  0\nEOF\n"),
                  1);
        if (c.colorRead < 0) {
            EXPECT_TRUE(d.Entities().empty());
            continue;
        }
        ASSERT_EQ(d.Entities().size(), 1u);
        const Entity& e = d.Entities()[0];
        EXPECT_EQ(e.kind, EntityKind::Line);
        EXPECT_EQ(e.x1, c.xRead);
        EXPECT_EQ(e.color, c.colorRead);
        EXPECT_EQ(e.layer, "WALL");
        EXPECT_EQ(std::tie(e.y1, e.x2, e.y2), std::make_tuple(2.0, 3.0, 4.0));
    }
    // Groups left out take their defaults; the last of a repeated group counts;
    // a line type and extended data stay with the line; lines of a block are not
    // drawn by themselves.
    DXF d;
    ASSERT_EQ(d.Read_Dxf_From_Bytes("  0\nSECTION\n  2\nBLOCKS\n  0\nBLOCK\n  8\n0\n  2\nB\n 70\n0\n 10\n0\n 20\n0\n"
                                    "  0\nLINE\n  8\n0\n 10\n9\n 20\n9\n 11\n8\n 21\n8\n  0\nENDBLK\n  0\nENDSEC\n"
                                    "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n1\n 10\n5\n 21\n6\n"
                                    "  0\nLINE\n  8\nAXIS\n  6\nDASHED\n 10\n1\n 20\n1\n 11\n2\n 21\n2\n"
                                    "1001\nKV\n1000\nAXIS\n1070\n3\n  0\nENDSEC\n  0\nEOF\n"),
              1);
    ASSERT_EQ(d.Entities().size(), 2u);
    const Entity& bare = d.Entities()[0];
    EXPECT_EQ(bare.layer, "0");
    EXPECT_EQ(bare.color, kByLayer);
    EXPECT_EQ(bare.linetype, "");
    EXPECT_EQ(std::tie(bare.x1, bare.y1, bare.x2, bare.y2), std::make_tuple(5.0, 0.0, 0.0, 6.0));
    const Entity& axis = d.Entities()[1];
    EXPECT_EQ(axis.linetype, "DASHED");
    EXPECT_EQ(axis.xdataApp, "KV");
    ASSERT_EQ(axis.xdata.size(), 2u);
    EXPECT_EQ(axis.xdata[0].value, "AXIS");
    EXPECT_EQ(axis.xdata[1].value, "3");
}

TEST(DxfFile, ArcsWithAnglesOutOfAnyTurnStillEndTheirWork) {
    // Angles far beyond a turn: the sweep is taken modulo 360, so extent,
    // painting and a stretching insert finish and stay on the circle.
    struct NullSurface : CDrawSurface {
        int paths = 0;
        void Path(const std::vector<double>&, bool, unsigned, double, const std::vector<double>&) override { ++paths; }
        void Fill(const std::vector<double>&, unsigned) override {}
        void Text(double, double, double, double, double, const std::string&, unsigned) override {}
    };
    struct Case { const char* start; const char* end; } cases[] = {
        {"0", "1e20"}, {"-1e20", "90"}, {"1e18", "-1e18"}, {"-7e30", "3e25"},
    };
    for (const auto& c : cases) {
        DXF d;
        ASSERT_EQ(d.Read_Dxf_From_Bytes(std::string("  0\nSECTION\n  2\nENTITIES\n  0\nARC\n  8\n0\n 10\n0\n 20\n0\n"
                                                    " 40\n5\n 50\n") + c.start + "\n 51\n" + c.end +
                                        "\n  0\nENDSEC\n  0\nEOF\n"), 1) << c.start;
        CFRect r;
        ASSERT_EQ(d.GetFRect(r), 1) << c.start;
        EXPECT_GE(r.left, -5.001f) << c.start;
        EXPECT_LE(r.right, 5.001f) << c.start;
        NullSurface s;
        d.Draw(s, CFCoor());
        EXPECT_EQ(s.paths, 1) << c.start;
        DXF stretched;
        stretched.InsertDxfAffine(d, 2, 0, 0, 1, 0, 0);
        ASSERT_EQ(stretched.Entities().size(), 1u) << c.start;
        for (const auto& v : stretched.Entities()[0].vertices) EXPECT_LE(std::fabs(v.x), 10.001) << c.start;
    }
}

TEST(DxfFile, ACircleOfAnyRadiusIsPaintedInItsMostSegments) {
    // The segment count once came from the radius in pixels cast to int before it
    // was bounded: a radius of 1e200 is beyond any int (and was painted in 8 segments).
    struct PointCount : CDrawSurface {
        std::size_t points = 0;
        void Path(const std::vector<double>& xy, bool, unsigned, double, const std::vector<double>&) override {
            points = xy.size() / 2;
        }
        void Fill(const std::vector<double>&, unsigned) override {}
        void Text(double, double, double, double, double, const std::string&, unsigned) override {}
    };
    struct Case { const char* radius; std::size_t points; } cases[] = {
        {"1e200", 181}, {"5e9", 181}, {"1000", 181}, {"200", 101}, {"1", 73},
    };
    for (const auto& c : cases) {
        DXF d;
        ASSERT_EQ(d.Read_Dxf_From_Bytes(std::string("  0\nSECTION\n  2\nENTITIES\n  0\nCIRCLE\n  8\n0\n 10\n0\n 20\n0\n"
                                                    " 40\n") + c.radius + "\n  0\nENDSEC\n  0\nEOF\n"), 1) << c.radius;
        PointCount s;
        d.Draw(s, CFCoor());
        EXPECT_EQ(s.points, c.points) << c.radius;
    }
}

TEST(DxfFile, EachEntityIsPaintedInItsOwnColourAndLineTypeWhateverCameBefore) {
    // Runs of one layer broken by an entity of another, by a colour or a line
    // type of the entity's own, and a layer come back to.
    struct Recording : CDrawSurface {
        std::vector<std::pair<unsigned, std::vector<double>>> paths;
        void Path(const std::vector<double>&, bool, unsigned rgb, double, const std::vector<double>& dashes) override {
            paths.emplace_back(rgb, dashes);
        }
        void Fill(const std::vector<double>&, unsigned) override {}
        void Text(double, double, double, double, double, const std::string&, unsigned) override {}
    };
    DXF d;
    for (const char* lt : {"DASHED", "HIDDEN", "CENTER"}) ASSERT_TRUE(d.AddLinetype(lt));
    d.AddLayer("A", 1, "DASHED");
    d.AddLayer("B", 3, "CONTINUOUS");
    d.AddLayer("C", 5, "HIDDEN");
    const std::vector<double> dashed{6, 3}, hidden{3, 1.5}, center{12, 3, 2, 3}, solid;
    const unsigned red = AciToRgb(1), green = AciToRgb(3), blue = AciToRgb(5), white = AciToRgb(7);
    struct Case {
        const char* layer;
        int color;
        const char* linetype;
        bool circle;
        unsigned rgb;
        const std::vector<double>& dashes;
    };
    const Case cases[] = {
        {"A", kByLayer, "", false, red, dashed},
        {"A", kByLayer, "", false, red, dashed},
        {"B", kByLayer, "", false, green, solid},
        {"B", 1, "", false, red, solid},
        {"B", 1, "CENTER", false, red, center},
        {"A", 3, "CONTINUOUS", false, green, solid},
        {"A", kByLayer, "", false, red, dashed},
        {"C", kByLayer, "BYLAYER", false, blue, hidden},
        {"C", 5, "", true, blue, hidden},
        {"A", kByLayer, "BYLAYER", true, red, dashed},
        {"0", kByLayer, "", false, white, solid},
        {"B", kByLayer, "HIDDEN", false, green, hidden},
    };
    for (const Case& c : cases) {
        Entity e;
        e.kind = c.circle ? EntityKind::Circle : EntityKind::Line;
        e.layer = TableName(c.layer);
        e.color = c.color;
        e.linetype = TableName(c.linetype);
        e.x2 = e.radius = 10;
        d.AddEntity(e);
    }
    CFCoor coor;
    coor.SetScale(0.01);  // a drawing unit of the patterns is a pixel
    Recording s;
    d.Draw(s, coor);
    ASSERT_EQ(s.paths.size(), std::size(cases));
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        EXPECT_EQ(s.paths[k].first, cases[k].rgb) << k;
        EXPECT_EQ(s.paths[k].second, cases[k].dashes) << k;
    }
}

TEST(DxfFile, AnOverlongTextIsShortenedAndTheDrawingStillReads) {
    // A text longer than a DXF line may be is cut at a character, not written so
    // that the reader refuses the whole drawing.
    DXF d = SampleDrawing();
    Entity text;
    text.kind = EntityKind::Text;
    text.height = 300;
    for (int i = 0; i < 700; ++i) text.text += "配筋 ";  // 3500 bytes in GBK
    d.AddEntity(text);
    DXF back;
    ASSERT_EQ(back.Read_Dxf_From_Bytes(d.ToDxfBytes()), 1);
    ASSERT_EQ(back.Entities().size(), d.Entities().size());
    const std::string& shortened = back.Entities().back().text;
    EXPECT_GT(shortened.size(), 2000u);
    EXPECT_EQ(text.text.compare(0, shortened.size(), shortened), 0);
}

TEST(DxfFile, MutatedFilesNeverCrashTheReader) {
    // Our own drawing, another program's with blocks, MTEXT and LWPOLYLINE, and an
    // MTEXT full of formatting codes.
    const std::string goods[] = {
        SampleDrawing().ToDxfBytes(), ReadAll(KV_TEST_FIXTURES "/drawing/foreign_entities.dxf"),
        "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  8\n0\n 10\n5\n 20\n5\n 40\n2.5\n 71\n5\n 50\n0.5\n"
        "  3\n{\\fSimSun|b1;\xB6\xA5}\\S1^2;\\P\\H2x;\\U+00D7\\M+5B0E5\n  1\n\\Ltail\\l\\{\\}\\\\\n"
        "  0\nENDSEC\n  0\nEOF\n"};
    ASSERT_FALSE(goods[1].empty());
    std::mt19937 rng(4);
    for (int round = 0; round < 900; ++round) {
        std::string bytes = goods[round % 3];
        const int edits = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < edits; ++k) {
            const std::size_t at = rng() % bytes.size();
            switch (rng() % 3) {
                case 0: bytes[at] = static_cast<char>(rng()); break;
                case 1: bytes.erase(at, rng() % 40); break;
                default: bytes.insert(at, std::string(1 + rng() % 6, static_cast<char>('0' + rng() % 10))); break;
            }
        }
        DXF d;
        const int ok = d.Read_Dxf_From_Bytes(bytes);
        if (!ok) {
            EXPECT_TRUE(d.Entities().empty()) << "round " << round;
        }
    }
}

TEST(DxfFile, ForeignEntitiesAreSkippedAndCountedAndKnownOnesKept) {
    DXF d;
    ASSERT_EQ(d.Read_FileDxf_To_Mem(KV_TEST_FIXTURES "/drawing/foreign_entities.dxf"), 1);
    // The block's own line, the INSERT, HATCH and SPLINE are not drawn.
    int lines = 0, polylines = 0;
    std::vector<std::string> texts;
    for (const auto& e : d.Entities()) {
        lines += e.kind == EntityKind::Line;
        polylines += e.kind == EntityKind::Polyline;
        if (e.kind == EntityKind::Text) texts.push_back(e.text);
    }
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(polylines, 1);
    // The MTEXT "\\P{hidden}": its second line, without the braces.
    EXPECT_EQ(texts, (std::vector<std::string>{"hidden", "外墙 ×2"}));  // GBK and a \U+ escape
    EXPECT_EQ(d.Entities().size(), 4u);
    for (const auto& e : d.Entities()) {
        if (e.kind == EntityKind::Polyline) {
            ASSERT_EQ(e.vertices.size(), 3u);
            EXPECT_DOUBLE_EQ(e.vertices[0].startWidth, 20);  // constant width 43
            EXPECT_DOUBLE_EQ(e.vertices[1].bulge, 1);
            EXPECT_TRUE(e.closed);
        }
    }
    EXPECT_EQ(d.SkippedEntities(), (std::map<std::string, int>{{"HATCH", 1}, {"INSERT", 1}, {"SPLINE", 1}}));

    // A drawing of our own skips nothing; a new drawing forgets the count.
    DXF own;
    ASSERT_EQ(own.Read_Dxf_From_Bytes(SampleDrawing().ToDxfBytes()), 1);
    EXPECT_TRUE(own.SkippedEntities().empty());
    d.New_MemDxf();
    EXPECT_TRUE(d.SkippedEntities().empty());
}

// An ENTITIES section holding one MTEXT made of `groups` ("code\nvalue\n" pairs).
std::string MTextFile(const std::string& groups) {
    return "  0\nSECTION\n  2\nHEADER\n  9\n$DWGCODEPAGE\n  3\nANSI_936\n  0\nENDSEC\n"
           "  0\nSECTION\n  2\nENTITIES\n  0\nMTEXT\n  8\nTEXT\n 62\n3\n" +
           groups + "  0\nENDSEC\n  0\nEOF\n";
}

std::vector<const Entity*> TextsOf(const DXF& d) {
    std::vector<const Entity*> out;
    for (const auto& e : d.Entities())
        if (e.kind == EntityKind::Text) out.push_back(&e);
    return out;
}

TEST(DxfMText, FormattingCodesAreStrippedAndParagraphsBecomeLines) {
    struct Case {
        const char* value;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"{\\fSimSun|b0|i0|c134|p2;\xB6\xA5\xB0\xE5}\\P\\H3.5x;\xC5\xE4\xBD\xEE \\L12\\l@150",
         {"顶板", "配筋 12@150"}},
        {"a\\\\b \\{c\\} {\\C1;\\Q15;\\W0.8;\\T1.1;\\A1;red}", {"a\\b {c} red"}},
        {"\\S1/2;\\~m \\S3^;x \\Sa#b;", {"1/2 m 3x a/b"}},
        {"x\\U+00D72\\Nnext\\pxi2;col", {"x×2", "nextcol"}},
        {"\\P\\Pthird", {"third"}},  // empty lines make no text but keep their place
        {"%%c12@150 \\Ftxt.shx;\\Oover\\o\\Kk\\k", {"%%c12@150 overk"}},
        {"{\\H2x;{\\fArial;}}", {}},
        // nested groups, stacked fractions of every kind, escaped braces, the % codes
        // left for the display, and codes cut short by the end of the text
        {"{\\fSimSun;A{\\C1;{\\H0.7x;\\S1^2;}}B}\\~\\{x\\}", {"A1/2B {x}"}},
        {"%%c12 %%d %%p0.5 \\S 3/ 4;", {"%%c12 %%d %%p0.5  3/4"}},
        {"end\\H2.5", {"end"}},
        {"end\\S1^", {"end1"}},
        {"end\\fSim", {"end"}},
        {"end\\U+00", {"end"}},
    };
    for (const Case& c : cases) {
        DXF d;
        ASSERT_EQ(d.Read_Dxf_From_Bytes(MTextFile(" 10\n0\n 20\n0\n 40\n3\n  1\n" + std::string(c.value) + "\n")), 1)
            << c.value;
        std::vector<std::string> got;
        for (const Entity* e : TextsOf(d)) got.push_back(e->text);
        EXPECT_EQ(got, c.lines) << c.value;
        for (const Entity* e : TextsOf(d)) {
            EXPECT_EQ(e->layer, "TEXT");
            EXPECT_EQ(e->color, 3);
        }
        EXPECT_TRUE(d.SkippedEntities().empty()) << c.value;
    }
}

TEST(DxfMText, ChunksJoinBeforeDecodingAndLinesStackFromTheAttachmentPoint) {
    // A long text comes in 250-byte chunks (code 3) before its end (code 1); a
    // chunk may end inside a GBK character, and a trail byte may be a backslash.
    DXF d;
    ASSERT_EQ(d.Read_Dxf_From_Bytes(MTextFile(" 10\n100\n 20\n200\n 40\n10\n 71\n1\n"
                                               "  3\nA\xB6\n  1\n\xA5\x81\x5C\\PB\n")),
              1);
    auto lines = TextsOf(d);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]->text, "A顶乗");
    // Codes cut by the chunk ends read as if whole.
    DXF cut;
    ASSERT_EQ(cut.Read_Dxf_From_Bytes(MTextFile(" 10\n0\n 20\n0\n 40\n1\n  3\nx{\\H2\n  3\n.5x;\\S3\n"
                                                 "  3\n/4;}y\\\n  1\nPz\n")),
              1);
    std::vector<std::string> cutLines;
    for (const Entity* e : TextsOf(cut)) cutLines.push_back(e->text);
    EXPECT_EQ(cutLines, (std::vector<std::string>{"x3/4y", "z"}));  // 0x815C is 乗, whose second byte is a backslash
    EXPECT_EQ(lines[1]->text, "B");
    // Top left: each line hangs from its top, one line pitch (5/3 of the height) below the last.
    EXPECT_EQ(lines[0]->hAlign, 0);
    EXPECT_EQ(lines[0]->vAlign, 3);
    EXPECT_DOUBLE_EQ(lines[0]->x1, 100);
    EXPECT_DOUBLE_EQ(lines[0]->y1, 200);
    EXPECT_DOUBLE_EQ(lines[0]->height, 10);
    EXPECT_DOUBLE_EQ(lines[1]->x1, 100);
    EXPECT_NEAR(lines[1]->y1, 200 - 50.0 / 3, 1e-9);

    struct Case {
        const char* groups;
        int hAlign;
        double x0, y0, x1, y1, rotation;
    };
    const double pitch = 50.0 / 3, block = pitch + 10;  // two lines of height 10
    const Case cases[] = {
        // middle centre: the block's middle on the point
        {" 71\n5\n", 1, 0, block / 2, 0, block / 2 - pitch, 0},
        // bottom right: the last line's bottom on the point
        {" 71\n9\n", 2, 0, block, 0, block - pitch, 0},
        // turned a quarter: 50 is in degrees, as CAD programs write it (ezdxf's
        // rotation=90 writes 90.0), whatever the group-code table says; lines stack towards +x
        {" 71\n1\n 50\n90\n", 0, 0, 0, pitch, 0, 90},
        // the direction vector written last wins over the angle
        {" 71\n1\n 50\n1.0\n 11\n0\n 21\n-1\n", 0, 0, 0, -pitch, 0, -90},
    };
    for (const Case& c : cases) {
        DXF t;
        ASSERT_EQ(t.Read_Dxf_From_Bytes(MTextFile(" 10\n0\n 20\n0\n 40\n10\n" + std::string(c.groups) +
                                                  "  1\none\\Ptwo\n")),
                  1)
            << c.groups;
        auto two = TextsOf(t);
        ASSERT_EQ(two.size(), 2u) << c.groups;
        EXPECT_EQ(two[0]->hAlign, c.hAlign) << c.groups;
        EXPECT_EQ(two[0]->vAlign, 3) << c.groups;
        EXPECT_NEAR(two[0]->x1, c.x0, 1e-9) << c.groups;
        EXPECT_NEAR(two[0]->y1, c.y0, 1e-9) << c.groups;
        EXPECT_NEAR(two[1]->x1, c.x1, 1e-9) << c.groups;
        EXPECT_NEAR(two[1]->y1, c.y1, 1e-9) << c.groups;
        EXPECT_NEAR(two[0]->rotation, c.rotation, 1e-9) << c.groups;
    }
}

// A layer name longer than the reader keeps is cut at a whole character: a
// two-byte character is never split into a lone first byte, which would be
// written as "?" the next time and make a drawing written twice differ. The
// table and a circle take the name cut, a polyline whole: the cut name must be
// the one the whole name gives when it is read again.
TEST(DxfFile, ALongLayerNameIsCutAtACharacterAndADrawingWrittenTwiceIsTheSame) {
    std::string ceng;  // 层 in GBK, repeated
    for (int i = 0; i < 600; ++i) ceng += "\xB2\xE3";
    struct Case {
        const char* why;
        std::string header;  // the file's version
        std::string name;    // as the file holds it
        std::string kept;    // the table's layer as read (UTF-8)
    };
    std::string kept = "A";
    for (int i = 0; i < 499; ++i) kept += "层";
    std::string utf8Name = "AB";
    for (int i = 0; i < 600; ++i) utf8Name += "层";
    std::string utf8Kept = "AB";  // 1000 bytes hold 332 characters of three bytes after "AB"
    for (int i = 0; i < 332; ++i) utf8Kept += "层";
    const Case cases[] = {
        {"a GBK name cut at an odd byte", "", "A" + ceng, kept},
        {"a GBK name ending in bytes that are not GBK", "", "A" + ceng + "\xFF\x81", kept},
        {"a UTF-8 name", "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  0\nENDSEC\n", utf8Name, utf8Kept},
        // A carriage return is written as a space, which the next read trims.
        {"a name ending in a carriage return and a space", "", "L1\r ", "L1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string foreign =
            c.header + "  0\nSECTION\n  2\nTABLES\n  0\nTABLE\n  2\nLAYER\n 70\n1\n  0\nLAYER\n  2\n" + c.name +
            "\n 70\n0\n 62\n3\n  6\nCONTINUOUS\n  0\nENDTAB\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n"
            "  0\nCIRCLE\n  8\n" + c.name + "\n 10\n0\n 20\n0\n 40\n5\n"
            "  0\nLWPOLYLINE\n  8\n" + c.name + "\n 90\n2\n 70\n0\n 10\n0\n 20\n0\n 10\n1\n 20\n1\n"
            "  0\nENDSEC\n  0\nEOF\n";
        DXF first;
        ASSERT_EQ(first.Read_Dxf_From_Bytes(foreign), 1);
        ASSERT_FALSE(first.Layers().empty());
        EXPECT_TRUE(first.FindLayer(c.kept));
        const std::string once = first.ToDxfBytes();
        DXF second;
        ASSERT_EQ(second.Read_Dxf_From_Bytes(once), 1);
        EXPECT_TRUE(second.ToDxfBytes() == once) << "the second save differs from the first";
    }
}

// A text character the written file cannot hold is written as "?": the extent
// the header gives is measured on the text as it is written, so that a drawing
// read back and written again is the same file (a wide character measured
// where a narrow "?" stands moved the extent).
TEST(DxfFile, ATextCharacterGbkLacksIsMeasuredAsTheMarkItIsWrittenAs) {
    const std::string gbkFile = "";
    const std::string utf8File = "  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n  0\nENDSEC\n";
    const struct {
        const char* why;
        std::string header;
        std::string text;  // as the file holds it
    } cases[] = {
        {"a byte that starts no GBK character", gbkFile, "W\xC7 \xE2\xCD\xBDQ-1"},
        {"a character of a UTF-8 file that GBK lacks", utf8File, "\xF0\x9F\x98\x80\xE2\xBC\x80\xE5\xBA\x95"},
        {"a \\U+ escape of a character GBK lacks", gbkFile, "A\\U+4DC0\\U+FFFD"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.why);
        const std::string file = c.header +
                                 "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n10\n 20\n10\n 40\n3.5\n  1\n" +
                                 c.text + "\n 50\n30\n  0\nENDSEC\n  0\nEOF\n";
        DXF first;
        ASSERT_EQ(first.Read_Dxf_From_Bytes(file), 1);
        ASSERT_EQ(first.Entities().size(), 1u);
        const std::string once = first.ToDxfBytes();
        DXF second;
        ASSERT_EQ(second.Read_Dxf_From_Bytes(once), 1);
        EXPECT_TRUE(second.ToDxfBytes() == once) << "the second save differs from the first";
    }
}

TEST(DxfFile, NewerFilesKeepTheirUtf8Texts) {
    // From AutoCAD 2007 on, texts are UTF-8 whatever the code page says.
    DXF d;
    ASSERT_EQ(d.Read_Dxf_From_Bytes("  0\nSECTION\n  2\nHEADER\n  9\n$ACADVER\n  1\nAC1021\n"
                                    "  9\n$DWGCODEPAGE\n  3\nANSI_936\n  0\nENDSEC\n"
                                    "  0\nSECTION\n  2\nENTITIES\n  0\nTEXT\n  8\n0\n 10\n0\n 20\n0\n"
                                    " 40\n2.5\n  1\n底板配筋\n  0\nENDSEC\n  0\nEOF\n"), 1);
    ASSERT_EQ(d.Entities().size(), 1u);
    EXPECT_EQ(d.Entities()[0].text, "底板配筋");
}

TEST(DisplayText, CadControlCodesBecomeCharacters) {
    struct Case { const char* raw; const char* shown; } cases[] = {
        {"%%c500", "Ø500"}, {"30%%d", "30°"}, {"%%p0.000", "±0.000"}, {"5%%%", "5%"},
        {"%%13212@150", "Φ12@150"}, {"%%uTitle%%u", "Title"}, {"100%", "100%"}, {"%%", "%%"},
        {"%%x", "%%x"}, {"%%037", "%"},
    };
    for (const auto& c : cases) EXPECT_EQ(DisplayText(c.raw), c.shown) << c.raw;
}

TEST(DxfExtent, EmptyDrawingHasNoneAndEntitiesSpanTheirGeometry) {
    DXF d;
    CFRect r;
    EXPECT_EQ(d.GetFRect(r), 0);
    Entity c;
    c.kind = EntityKind::Circle;
    c.x1 = 100, c.y1 = 50, c.radius = 10;
    d.AddEntity(c);
    Entity l;
    l.kind = EntityKind::Line;
    l.x1 = -20, l.y1 = 0, l.x2 = 0, l.y2 = 0;
    d.AddEntity(l);
    ASSERT_EQ(d.GetFRect(r), 1);
    EXPECT_FLOAT_EQ(r.left, -20);
    EXPECT_FLOAT_EQ(r.right, 110);
    EXPECT_FLOAT_EQ(r.bottom, 0);
    EXPECT_FLOAT_EQ(r.top, 60);
}

TEST(DxfExtent, ALargeDrawingSpansItsOutermostEntitiesWhereverTheyStand) {
    // Enough entities to be measured in many ranges; a run of them without a
    // finite point fills whole ranges at the start.
    const std::size_t n = 20 * 8192 + 77;
    DXF d;
    for (std::size_t i = 0; i < n; ++i) {
        Entity l;
        l.kind = EntityKind::Line;
        if (i < 3 * 8192) {
            l.x1 = l.x2 = std::numeric_limits<double>::quiet_NaN();
        } else {
            l.x1 = static_cast<double>(i % 97), l.y1 = static_cast<double>(i % 89);
            l.x2 = l.x1 + 1, l.y2 = l.y1 + 1;
        }
        d.AddEntity(l);
    }
    Entity far;
    far.kind = EntityKind::Line;
    far.x1 = -5000, far.y1 = 10, far.x2 = -4000, far.y2 = 20;
    Entity high;
    high.kind = EntityKind::Circle;
    high.x1 = 30, high.y1 = 7000, high.radius = 5;
    const std::size_t places[] = {0, 1, 8191, 8192, n / 2, n / 3 * 2 + 1, n - 2, n - 1};
    for (const std::size_t leftmost : places) {
        for (const std::size_t topmost : {n - 1 - leftmost % 1000, leftmost / 2 + 3 * 8192}) {
            const Entity wasLeft = d.Entities()[leftmost], wasTop = d.Entities()[topmost];
            d.Entities()[leftmost] = far;
            d.Entities()[topmost] = high;
            CFRect r;
            ASSERT_EQ(d.GetFRect(r), 1) << leftmost << ' ' << topmost;
            EXPECT_FLOAT_EQ(r.left, -5000) << leftmost << ' ' << topmost;
            EXPECT_FLOAT_EQ(r.right, 97) << leftmost << ' ' << topmost;
            EXPECT_FLOAT_EQ(r.bottom, 0) << leftmost << ' ' << topmost;
            EXPECT_FLOAT_EQ(r.top, 7005) << leftmost << ' ' << topmost;
            d.Entities()[leftmost] = wasLeft;
            d.Entities()[topmost] = wasTop;
        }
    }
    // No finite point anywhere: no extent, however many ranges.
    DXF none;
    Entity off;
    off.kind = EntityKind::Point;
    off.x1 = off.y1 = std::numeric_limits<double>::infinity();
    for (std::size_t i = 0; i < n; ++i) none.AddEntity(off);
    CFRect r;
    EXPECT_EQ(none.GetFRect(r), 0);
}

// A coordinate a double holds but a float does not (from another program's
// file) stands in the extent as an infinite side; the other sides of the same
// entity count as they are, whichever range of a large drawing holds it.
TEST(DxfExtent, ALargeDrawingKeepsTheFiniteSidesOfAnEntityBeyondFloatRange) {
    struct Case {
        const char* what;
        Entity far;
    };
    Entity right;
    right.kind = EntityKind::Point;
    right.x1 = 1e39, right.y1 = 70;
    Entity left;
    left.kind = EntityKind::Line;
    left.x1 = -1e39, left.y1 = -5, left.x2 = 3, left.y2 = 5;
    Entity huge;
    huge.kind = EntityKind::Circle;
    huge.x1 = 10, huge.y1 = 10, huge.radius = 1e39;
    const Case cases[] = {{"right", right}, {"left", left}, {"huge circle", huge}};
    const std::size_t n = 2 * 8192;
    for (const Case& c : cases) {
        // The same entities' extent measured in one range.
        DXF small;
        Entity p;
        p.kind = EntityKind::Point;
        p.x1 = 0, p.y1 = 0;
        small.AddEntity(p);
        p.x1 = 49, p.y1 = 39;
        small.AddEntity(p);
        small.AddEntity(c.far);
        CFRect want;
        ASSERT_EQ(small.GetFRect(want), 1) << c.what;
        ASSERT_TRUE(std::isinf(want.left) || std::isinf(want.right)) << c.what;
        for (const std::size_t at : {std::size_t{0}, n - 1}) {
            DXF d;
            for (std::size_t i = 0; i < n; ++i) {
                p.x1 = static_cast<double>(i % 50), p.y1 = static_cast<double>(i % 40);
                d.AddEntity(p);
            }
            d.Entities()[at] = c.far;
            CFRect r;
            ASSERT_EQ(d.GetFRect(r), 1) << c.what << ' ' << at;
            EXPECT_EQ(r.left, want.left) << c.what << ' ' << at;
            EXPECT_EQ(r.bottom, want.bottom) << c.what << ' ' << at;
            EXPECT_EQ(r.right, want.right) << c.what << ' ' << at;
            EXPECT_EQ(r.top, want.top) << c.what << ' ' << at;
        }
    }
}

TEST(DxfInsert, MovesTurnsScalesAndMirrors) {
    DXF part;
    Entity l;
    l.kind = EntityKind::Line;
    l.x1 = 0, l.y1 = 0, l.x2 = 10, l.y2 = 0;
    part.AddEntity(l);
    Entity a;
    a.kind = EntityKind::Arc;
    a.x1 = 0, a.y1 = 0, a.radius = 5, a.startAngle = 0, a.endAngle = 90;
    part.AddEntity(a);
    part.AddLayer("LOAD", 1, "DASHED");

    DXF target;
    ASSERT_EQ(target.InsertDxf(part, 100, 200, 90, 2, 2), 1);
    ASSERT_EQ(target.Entities().size(), 2u);
    const Entity& tl = target.Entities()[0];
    EXPECT_NEAR(tl.x2, 100, 1e-9);
    EXPECT_NEAR(tl.y2, 220, 1e-9);
    const Entity& ta = target.Entities()[1];
    EXPECT_NEAR(ta.radius, 10, 1e-9);
    EXPECT_NEAR(ta.startAngle, 90, 1e-9);
    EXPECT_NEAR(ta.endAngle, 180, 1e-9);
    ASSERT_NE(target.FindLayer("LOAD"), nullptr);
    EXPECT_EQ(target.FindLayer("LOAD")->linetype, "DASHED");

    // Mirrored in x: the quarter arc 0..90 becomes 90..180, run the other way round.
    DXF mirrored;
    mirrored.InsertDxfAffine(part, -1, 0, 0, 1, 0, 0);
    EXPECT_NEAR(mirrored.Entities()[1].startAngle, 90, 1e-9);
    EXPECT_NEAR(mirrored.Entities()[1].endAngle, 180, 1e-9);
    EXPECT_EQ(target.InsertDxf(target, 0, 0, 0, 1, 1), 0);
}

TEST(DxfInsert, MirroredTextsReadUprightInTheMirroredPlace) {
    // Whatever the mirror's axis, an inserted text reads left to right or bottom
    // to top, and its box covers the mirror image of the original box.
    struct Case { const char* name; double a, b, c, d; } cases[] = {
        {"about the y axis", -1, 0, 0, 1},
        {"about the x axis", 1, 0, 0, -1},
        {"about y = -x", 0, -1, -1, 0},
        {"about y = x, stretched", 0, 2, 2, 0},
    };
    for (const auto& c : cases) {
        for (const char* align : {"BL", "TR", "MC"}) {
            CBase_SGT part;
            part.Draw_Text(100, 200, 50, 0, "AB配筋", align);
            CFRect src;
            ASSERT_EQ(part.GetFRect(src), 1);
            DXF target;
            target.InsertDxfAffine(part, c.a, c.b, c.c, c.d, 0, 0);
            const Entity& t = target.Entities()[0];
            EXPECT_TRUE(t.rotation <= 90 + 1e-6 || t.rotation > 270 + 1e-6) << c.name << " " << align << " " << t.rotation;
            // The mirror image of the source box.
            double xs[2] = {src.left, src.right}, ys[2] = {src.bottom, src.top};
            double lo[2] = {1e30, 1e30}, hi[2] = {-1e30, -1e30};
            for (double x : xs)
                for (double y : ys) {
                    const double mx = c.a * x + c.b * y, my = c.c * x + c.d * y;
                    lo[0] = std::min(lo[0], mx), hi[0] = std::max(hi[0], mx);
                    lo[1] = std::min(lo[1], my), hi[1] = std::max(hi[1], my);
                }
            CFRect r;
            ASSERT_EQ(target.GetFRect(r), 1);
            EXPECT_NEAR(r.left, lo[0], 1e-3) << c.name << " " << align;
            EXPECT_NEAR(r.right, hi[0], 1e-3) << c.name << " " << align;
            EXPECT_NEAR(r.bottom, lo[1], 1e-3) << c.name << " " << align;
            EXPECT_NEAR(r.top, hi[1], 1e-3) << c.name << " " << align;
        }
    }
}

TEST(PictureLayout, ExtentRulesOfTheCopiedPicture) {
    const PictureLayout point = ComputePictureLayout({5, 5, 5, 5});
    EXPECT_EQ(point.extentW, 2000);
    EXPECT_EQ(point.extentH, 2000);

    // The longer side is chosen on the true sizes and divided by the bounded one:
    // a sliver thinner than the bound is still 2000 units, not blown up.
    for (const CFRect sliver : {CFRect{0, 0, 1e-7f, 0}, CFRect{0, 0, 0, 2e-6f}}) {
        const PictureLayout p = ComputePictureLayout(sliver);
        EXPECT_EQ(std::max(p.extentW, p.extentH), 2000) << sliver.right << " " << sliver.top;
    }

    const PictureLayout wide = ComputePictureLayout({0, 0, 400, 200});
    EXPECT_EQ(wide.extentW, 2000);
    EXPECT_EQ(wide.extentH, 1000);
    EXPECT_EQ(wide.sizeW_01mm, 16000);  // 160 mm
    EXPECT_EQ(wide.sizeH_01mm, 8000);   // 80 mm
    EXPECT_FLOAT_EQ(wide.rect.left, -20);
    EXPECT_FLOAT_EQ(wide.rect.right, 421);  // the second margin takes the widened width
    EXPECT_FLOAT_EQ(wide.rect.top, 210.5f);
}
}  // namespace

namespace {

TEST(DxfText, WidthAtAGivenFactorScalesFromTheStylesOwn) {
    CBase_SGT d;
    d.New_MemDxf();  // "HZ" at width factor 0.75
    const char* text = "轴力图(设计值)";
    const float own = d.GetTextWidth(text, 40);
    EXPECT_GT(own, 0);
    EXPECT_NEAR(d.GetTextWidth(text, 40, 0.75f, "HZ"), own, 1e-3);
    EXPECT_NEAR(d.GetTextWidth(text, 40, 0.7f, "HZ"), own * 0.7f / 0.75f, 1e-3);
    EXPECT_EQ(d.GetTextWidth(nullptr, 40, 0.7f, "HZ"), 0);
}

}  // namespace

// On paper white prints black and light colours as dark shades of their hue,
// so that values drawn in yellow or cyan stay readable; the dark ones stay.
TEST(PaperColours, LightColoursPrintAsDarkShadesOfTheirHue) {
    struct Case {
        const char* name;
        unsigned screen, paper;
    };
    // Worked by hand: luma 0.299 R + 0.587 G + 0.114 B above 100 is scaled to 100.
    const Case cases[] = {
        {"white", 0xFFFFFF, 0x000000},   {"black", 0x000000, 0x000000},
        {"red", 0xFF0000, 0xFF0000},     {"blue", 0x0000FF, 0x0000FF},
        {"yellow", 0xFFFF00, 0x717100},  // luma 225.9: 255 · 100/225.9 = 112.9
        {"cyan", 0x00FFFF, 0x008F8F},    // luma 178.8: 142.7
        {"green", 0x00FF00, 0x00AA00},   // luma 149.7: 170.4
        {"magenta", 0xFF00FF, 0xF200F2}, // luma 105.3: 242.1
        {"pale grey (9)", 0xC0C0C0, 0x646464},
        {"dark grey (8)", 0x808080, 0x646464},
        {"grey at the limit", 0x646464, 0x646464},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PaperRgb(c.screen), c.paper);
    }
    // Colour 2 and 7 through the colour table, as the drawings name them.
    EXPECT_EQ(PaperRgb(AciToRgb(2)), 0x717100u);
    EXPECT_EQ(PaperRgb(AciToRgb(7)), 0x000000u);
}
