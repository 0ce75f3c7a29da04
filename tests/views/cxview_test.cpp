// The shell's drawing view over a document's drawing: first showing, saving and
// reading DXF files, clearing.
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <thread>
#include <atomic>
#include <chrono>

#include <fcntl.h>
#include <sys/stat.h>

#include <QApplication>
#include <QClipboard>

#include "base/error.h"
#include "drawing/base_sgt.h"
#include "platform/services.h"
#include "platform/textfile.h"
#include "support/message_recorder.h"
#include "support/qt_app.h"
#include "support/temp_folder.h"
#include "views/bbdoc.h"
#include "views/cxview.h"
#include "views/reportpictures.h"
#include "report/rtf.h"

namespace {

class DrawingViewOfADocument : public ::testing::Test {
protected:
    void SetUp() override {
        kv::test::EnsureQtApp();
        auto files = std::make_unique<kv::platform::ScriptedFileDialogService>();
        dialogs = files.get();
        oldDialogs = kv::platform::InstallFileDialogService(std::move(files));
    }
    void TearDown() override { kv::platform::InstallFileDialogService(std::move(oldDialogs)); }
    // A drawing of `lines` parallel lines, 6000 by 3000.
    void WriteSketch(const std::string& name, int lines) {
        CBase_SGT d;
        for (int i = 0; i < lines; ++i) d.Draw_Line(0, 3000.0f * i / std::max(lines - 1, 1), 6000, 0);
        ASSERT_EQ(d.Write_MemDxf_To_File((dir / name).c_str()), 1);
    }

    kv::test::TempFolder dir;
    kv::platform::ScriptedFileDialogService* dialogs = nullptr;
    std::unique_ptr<kv::platform::FileDialogService> oldDialogs;
    CBbDoc_KV doc;
};

TEST_F(DrawingViewOfADocument, FirstShowingShowsTheWholeDrawing) {
    // A drawing loaded while the window is still being built is fitted again
    // once the view has its real size.
    WriteSketch("a.dxf", 2);
    CCxView_KV view(&doc);
    view.LoadDxf(dir / "a.dxf");
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    double x0, y0, x1, y1;
    view.Coor().FPtoDP(0, 3000, x0, y0);
    view.Coor().FPtoDP(6000, 0, x1, y1);
    EXPECT_GE(x0, 0);
    EXPECT_LE(x1, 600);
    EXPECT_GT(x1 - x0, 0.8 * 600);
}

// Whether the sketch of WriteSketch is shown whole and fills `view` across
// or down.
::testing::AssertionResult ShownWhole(const CCxView_KV& view) {
    double x0, y0, x1, y1;
    view.Coor().FPtoDP(0, 3000, x0, y0);
    view.Coor().FPtoDP(6000, 0, x1, y1);
    const bool inside = x0 >= 0 && x1 <= view.width() && y0 >= 0 && y1 <= view.height();
    const bool fills = x1 - x0 > 0.8 * view.width() || y1 - y0 > 0.8 * view.height();
    if (inside && fills) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "drawn at " << x0 << ", " << y0 << " .. " << x1 << ", " << y1 << " in "
                                         << view.width() << " x " << view.height();
}

// Windows tiled or cascaded, or a pane resized, show their drawings whole
// again; a drawing the user zoomed stays as the user left it.
TEST_F(DrawingViewOfADocument, AResizedViewShowsItsDrawingWholeUntilTheUserZooms) {
    WriteSketch("a.dxf", 2);
    CCxView_KV view(&doc);
    view.resize(600, 400);
    view.show();
    view.LoadDxf(dir / "a.dxf");
    QApplication::processEvents();
    ASSERT_TRUE(ShownWhole(view));
    for (const QSize size : {QSize(300, 500), QSize(900, 200), QSize(120, 90), QSize(1400, 1000)}) {
        view.resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(ShownWhole(view)) << size.width() << " x " << size.height();
    }
    // Zoomed in, then resized: the user's scale and centre stay.
    view.DoCommand(57014);
    const double scale = view.Coor().GetScale();
    const CFPoint corner = view.Coor().DPtoFP(0, 0);
    view.resize(700, 300);
    QApplication::processEvents();
    EXPECT_EQ(view.Coor().GetScale(), scale);
    EXPECT_EQ(view.Coor().DPtoFP(0, 0).x, corner.x);
    // 显示全图 fits it again, and from then on it follows the window.
    view.DoCommand(57015);
    view.resize(400, 600);
    QApplication::processEvents();
    EXPECT_TRUE(ShownWhole(view));
}

TEST_F(DrawingViewOfADocument, EntitiesNotDrawnAreCountedInTheMessageWindow) {
    CCxView_KV view(&doc);
    kv::err::ClearRecentLines();
    const std::string foreign = KV_TEST_FIXTURES "/drawing/foreign_entities.dxf";
    view.LoadDxf(foreign);
    ASSERT_NE(doc.GetDxf(), nullptr);
    EXPECT_EQ(doc.GetDxf()->Entities().size(), 4u);
    ASSERT_EQ(kv::err::RecentLines().size(), 1u);
    EXPECT_EQ(kv::err::RecentLines()[0].code, kv::err::kNotice);  // brings the window up
    EXPECT_EQ(kv::err::RecentLines()[0].text,
              "图形文件 " + foreign + " 中有 3 个图元不能显示 (HATCH 1个, INSERT 1个, SPLINE 1个)。");

    // A drawing of our own, or none at all, says nothing.
    kv::err::ClearRecentLines();
    WriteSketch("a.dxf", 2);
    view.LoadDxf(dir / "a.dxf");
    view.LoadDxf(dir / "missing.dxf");
    EXPECT_TRUE(kv::err::RecentLines().empty());
}

TEST_F(DrawingViewOfADocument, AReportPictureOfTheShownDrawingIsTheFileAsItIsNow) {
    InstallReportPictureMaker();
    auto picture = [&](const std::string& name) {
        std::string png;
        EXPECT_TRUE(kv::report::MakePicture(dir / name, 150, 150, png));
        return png;
    };
    WriteSketch("a.dxf", 2);
    WriteSketch("b.dxf", 7);
    const std::string a = picture("a.dxf"), b = picture("b.dxf");  // no view yet: read from the files
    ASSERT_NE(a, b);

    CCxView_KV view(&doc);
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(doc.DrawingOfFile(dir / "a.dxf"), doc.GetDxf());
    EXPECT_EQ(doc.DrawingOfFile(dir / "A.DXF"), doc.GetDxf()) << "file names are found whatever their case";
    EXPECT_EQ(doc.DrawingOfFile(dir / "b.dxf"), nullptr);
    EXPECT_EQ(picture("a.dxf"), a);
    EXPECT_EQ(picture("b.dxf"), b);
    const DXF* shown = doc.GetDxf();
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(doc.GetDxf(), shown) << "the file unchanged, its drawing is not read again";

    // Written again, the file is no longer the drawing shown.
    WriteSketch("a.dxf", 7);
    EXPECT_EQ(doc.DrawingOfFile(dir / "a.dxf"), nullptr);
    EXPECT_EQ(picture("a.dxf"), b);
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(picture("a.dxf"), b);
    // Written in place to the same size, its time set back: still another file.
    {
        struct stat before {};
        ASSERT_EQ(::stat((dir / "a.dxf").c_str(), &before), 0);
        const std::string seven = dir.Read("a.dxf");
        WriteSketch("c.dxf", 2);
        std::string two = dir.Read("c.dxf");
        two.resize(seven.size(), '\n');  // blank lines after EOF are not read
        std::fstream(dir / "a.dxf", std::ios::in | std::ios::out | std::ios::binary).write(two.data(), static_cast<std::streamsize>(two.size()));
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, (dir / "a.dxf").c_str(), times, 0), 0);
    }
    EXPECT_EQ(doc.DrawingOfFile(dir / "a.dxf"), nullptr);
    EXPECT_EQ(picture("a.dxf"), a);
    view.ClearDxf();
    EXPECT_EQ(doc.DrawingOfFile(dir / "a.dxf"), nullptr);
    // A file that is not whole DXF gives an empty drawing to look at, and no picture.
    {
        std::ofstream(dir / "a.dxf") << "  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n";
    }
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(doc.DrawingOfFile(dir / "a.dxf"), nullptr);
    std::string none;
    EXPECT_FALSE(kv::report::MakePicture(dir / "a.dxf", 150, 150, none));
}

TEST_F(DrawingViewOfADocument, ADrawingShownAgainAfterAnotherIsTheOneShownBefore) {
    // A calculation hands its drawing over as it writes it; the file keeps the
    // text on one line, the drawing handed over as it was made.
    {
        CBase_SGT d;
        ASSERT_EQ(d.New((dir / "a.dxf").c_str()), 1);
        d.Draw_Text(0, 0, 350, 0, "上\n下");
        ASSERT_EQ(d.CloseHanded(), 1);
    }
    WriteSketch("b.dxf", 7);
    auto textShown = [&] {
        const DXF* d = doc.GetDxf();
        return d && d->Entities().size() == 1 ? d->Entities()[0].text : std::string("?");
    };
    CCxView_KV view(&doc);
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(textShown(), "上\n下");
    view.LoadDxf(dir / "b.dxf");
    view.LoadDxf(dir / "a.dxf");
    EXPECT_EQ(textShown(), "上\n下") << "the drawing shown before, not the file read again";

    // Written since, the file is read as it is now.
    view.LoadDxf(dir / "b.dxf");
    WriteSketch("a.dxf", 5);
    view.LoadDxf(dir / "a.dxf");
    ASSERT_NE(doc.GetDxf(), nullptr);
    EXPECT_EQ(doc.GetDxf()->Entities().size(), 5u);
}

// Work that reads the document's drawing on another thread (the view's frame
// painted aside) ends before the drawing is dropped, replaced or goes with the
// document.
TEST_F(DrawingViewOfADocument, ADrawingGoesOnlyOnceWorkReadingItAsideIsDone) {
    WriteSketch("a.dxf", 3);
    WriteSketch("b.dxf", 4);
    struct Case {
        const char* how;
        std::function<void(std::unique_ptr<CBbDoc_KV>&)> drop;
    };
    const Case cases[] = {
        {"dropped", [](std::unique_ptr<CBbDoc_KV>& d) { d->FreeDxf(); }},
        {"read anew", [&](std::unique_ptr<CBbDoc_KV>& d) { d->ReadDxf(dir / "b.dxf"); }},
        {"replaced", [](std::unique_ptr<CBbDoc_KV>& d) { d->SetDxf(std::make_unique<DXF>()); }},
        {"gone with its document", [](std::unique_ptr<CBbDoc_KV>& d) { d.reset(); }},
    };
    for (const Case& c : cases) {
        auto document = std::make_unique<CBbDoc_KV>();
        ASSERT_EQ(document->ReadDxf(dir / "a.dxf"), 1);
        std::promise<void> reading;
        std::atomic<bool> over{false};
        document->ReadAside(reading.get_future().share());
        std::thread work([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            over = true;
            reading.set_value();
        });
        c.drop(document);
        EXPECT_TRUE(over) << c.how << " while work still read it";
        work.join();
    }
}

// A drawing loaded while the one before is still painted aside is the one the
// view shows, as its own paint shows it.
TEST_F(DrawingViewOfADocument, ADrawingShownWhileTheOneBeforeIsPaintedAsideIsTheOneShown) {
    WriteSketch("a.dxf", 2);
    WriteSketch("b.dxf", 9);
    CCxView_KV view(&doc);
    view.resize(600, 400);
    view.show();
    QApplication::processEvents();
    view.LoadDxf(dir / "a.dxf");
    view.LoadDxf(dir / "b.dxf");
    const QImage shot = view.grab().toImage();

    CBbDoc_KV otherDoc;
    CCxView_KV alone(&otherDoc);
    alone.resize(600, 400);
    alone.show();
    QApplication::processEvents();
    alone.LoadDxf(dir / "b.dxf");
    alone.DropFrameAside();
    const QImage direct = alone.grab().toImage();
    EXPECT_EQ(shot, direct);
    // And the file written since is shown as it is now.
    WriteSketch("b.dxf", 3);
    view.LoadDxf(dir / "b.dxf");
    alone.LoadDxf(dir / "b.dxf");
    alone.DropFrameAside();
    EXPECT_EQ(view.grab().toImage(), alone.grab().toImage());
}

TEST_F(DrawingViewOfADocument, SaveWritesThePathAsChosenAndReadRereads) {
    WriteSketch("a.dxf", 2);
    CCxView_KV view(&doc);
    view.LoadDxf(dir / "a.dxf");
    dialogs->Answer(dir / "copy");
    view.OnSaveDxf();
    ASSERT_EQ(dialogs->requests().size(), 1u);
    EXPECT_EQ(dialogs->requests()[0].filter, "AutoCAD交换文件(*.DXF)|*.DXF||");
    EXPECT_EQ(dialogs->requests()[0].defaultExt, "");  // no extension is added
    DXF back;
    ASSERT_EQ(back.Read_FileDxf_To_Mem((dir / "copy").c_str()), 1);
    EXPECT_EQ(back.Entities().size(), 2u);

    // The same file read again shows what it holds now.
    WriteSketch("a.dxf", 5);
    dialogs->Answer(dir / "a.dxf");
    view.OnReadDxf();
    ASSERT_NE(doc.GetDxf(), nullptr);
    EXPECT_EQ(doc.GetDxf()->Entities().size(), 5u);

    // After clearing there is nothing to save or copy: no file, clipboard kept.
    view.OnClear();
    EXPECT_EQ(doc.GetDxf(), nullptr);
    dialogs->Answer(dir / "none.dxf");
    view.OnSaveDxf();
    EXPECT_EQ(dir.Read("none.dxf"), "");
    QApplication::clipboard()->setText("kept");
    EXPECT_EQ(view.CopyToClipboard(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

// A drawing the engineer saves is a file of theirs: one the disk does not take
// (a full disk, a folder under its name) is named as a save that failed, and
// a file under the name keeps its bytes.
TEST_F(DrawingViewOfADocument, ADrawingThatCannotBeSavedIsNamed) {
    kv::test::MessageRecorder messages;
    WriteSketch("a.dxf", 2);
    CCxView_KV view(&doc);
    view.LoadDxf(dir / "a.dxf");
    for (const bool folder : {false, true}) {
        SCOPED_TRACE(folder ? "a folder" : "a full disk");
        const std::string name = folder ? "taken" : "kept.dxf";
        if (folder) std::filesystem::create_directory(dir / name);
        else dir.Write(name, "earlier");
        dialogs->Answer(dir / name);
        const std::size_t seen = messages.shown().size();
        {
            const kv::platform::WriteFailureForTesting full(0, ENOSPC, folder ? "none" : name);
            view.OnSaveDxf();
        }
        ASSERT_EQ(messages.shown().size(), seen + 1);
        EXPECT_EQ(messages.shown()[seen].text.rfind("不能保存文件 : " + (dir / name) + "\n", 0), 0u)
            << messages.shown()[seen].text;
        if (!folder) {
            EXPECT_EQ(dir.Read(name), "earlier");
        }
    }
}

}  // namespace
