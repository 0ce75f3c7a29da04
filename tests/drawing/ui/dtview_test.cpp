#include <gtest/gtest.h>

#include "support/env_guard.h"
#include "support/qt_app.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QImage>
#include <QFileInfo>
#include <QMimeData>
#include <QPdfWriter>
#include <QMouseEvent>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "drawing/pen_sgtex.h"
#include "drawing/ui/dtview.h"
#include "drawing/ui/render.h"

using namespace kv::drawing;
using namespace kv::drawing::ui;

namespace {

QApplication& App() { return kv::test::EnsureQtApp(); }

// A slab sketch: outline, support ticks, a dimension, a wide bar and Chinese texts.
CBase_SGT SampleSketch() {
    CBase_SGT d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.SetCurColor("3");
    const float ox[5] = {-3000, 3000, 3000, -3000, -3000}, oy[5] = {0, 0, 4000, 4000, 0};
    d.Draw_Lines(5, ox, oy);
    d.SetCurColor("1");
    d.Draw_Pline(-3000, 2000, 3000, 2000, 50, 50);
    d.Draw_Arc(0, 2000, 800, 0, 180);
    d.SetCurColor("7");
    d.Draw_Dim_Points(-3000, -1000, 3000, -1000, "6000", 1, 1);
    d.Draw_Text(0, 2200, 400, 0, "跨中弯矩 12.5", "BC");
    d.Draw_TuMing(0, -2500, "顶板计算简图");
    return d;
}

int CountPixels(const QImage& img, bool (*pred)(QRgb)) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) n += pred(img.pixel(x, y));
    return n;
}
bool IsRed(QRgb c) { return qRed(c) > 180 && qGreen(c) < 80 && qBlue(c) < 80; }
bool IsNotBlack(QRgb c) { return (c & 0xFFFFFF) != 0; }
bool IsDark(QRgb c) { return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100; }

TEST(PrintScale, SmallerOfTheTwoPageRatios) {
    EXPECT_DOUBLE_EQ(PrintScaleFactor(800, 600, 4800, 7000), 6.0);
    EXPECT_DOUBLE_EQ(PrintScaleFactor(0, 600, 100, 7000), 10.0);  // zero width counts as 10
}

TEST(DrawingView, PrintingEnlargesTheMappingAndRestoresIt) {
    App();
    CDtView view;
    view.resize(800, 600);
    view.Coor().SetScale(0.25);
    view.Coor().SetOrigin(-100, 300);
    const CFCoor before = view.Coor();
    view.BeginPrinting(4800, 7000);
    EXPECT_DOUBLE_EQ(view.Coor().GetScale(), 1.5);
    EXPECT_DOUBLE_EQ(view.Coor().OriginX(), -100);
    view.EndPrinting();
    EXPECT_EQ(view.Coor(), before);

    // A real print job (to PDF) leaves the view's zoom as it was.
    kv::test::TempFolder tmp;
    CBase_SGT d = SampleSketch();
    view.SetDrawing(&d);
    {
        QPdfWriter pdf(kv::test::QtPath(tmp, "print.pdf"));
        view.PrintTo(pdf);
    }
    EXPECT_EQ(view.Coor(), before);
    EXPECT_GT(QFileInfo(kv::test::QtPath(tmp, "print.pdf")).size(), 1000);
}

TEST(DrawingView, ZoomCommandsAndPrevious) {
    App();
    CBase_SGT d = SampleSketch();
    CDtView view;
    view.resize(600, 400);
    view.SetDrawing(&d);
    ASSERT_TRUE(view.DoCommand(ID_SHOW_ALL));
    // Show all: the whole extent lies inside the window.
    CFRect r;
    d.GetFRect(r);
    double x0, y0, x1, y1;
    view.Coor().FPtoDP(r.left, r.top, x0, y0);
    view.Coor().FPtoDP(r.right, r.bottom, x1, y1);
    EXPECT_GE(x0, 0);
    EXPECT_GE(y0, 0);
    EXPECT_LE(x1, 600);
    EXPECT_LE(y1, 400);
    const CFCoor all = view.Coor();
    const CFPoint centre = view.Coor().DPtoFP(300, 200);

    view.DoCommand(ID_SHOW_ZOOMIN);
    EXPECT_DOUBLE_EQ(view.Coor().GetScale(), all.GetScale() * 2);
    EXPECT_NEAR(view.Coor().DPtoFP(300, 200).x, centre.x, 1e-3);  // about the window's centre
    view.DoCommand(ID_SHOW_PRE);
    EXPECT_EQ(view.Coor(), all);
    view.DoCommand(ID_SHOW_ZOOMOUT);
    EXPECT_DOUBLE_EQ(view.Coor().GetScale(), all.GetScale() / 2);
    view.DoCommand(ID_SHOW_PRE);
    EXPECT_EQ(view.Coor(), all);
    view.DoCommand(ID_SHOW_AGAIN);
    EXPECT_EQ(view.Coor(), all);
    EXPECT_FALSE(view.DoCommand(32773));
}

TEST(DrawingView, WindowAndMoveTools) {
    App();
    CBase_SGT d = SampleSketch();
    CDtView view;
    view.resize(600, 400);
    view.SetDrawing(&d);
    view.OnShowAll();
    const double s0 = view.Coor().GetScale();
    auto mouse = [&](QEvent::Type t, QPointF p, Qt::MouseButton b) {
        QMouseEvent e(t, p, view.mapToGlobal(p), b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                      Qt::NoModifier);
        QApplication::sendEvent(&view, &e);
    };
    view.DoCommand(ID_SHOW_RECT);
    mouse(QEvent::MouseButtonPress, {150, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {300, 200}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {300, 200}, Qt::LeftButton);
    // A quarter of the window framed: the drawing shows larger (a little under ×4 for the margin).
    EXPECT_GT(view.Coor().GetScale(), s0 * 3.4);
    EXPECT_EQ(view.CurrentTool(), CDtView::Tool::None);

    view.DoCommand(ID_SHOW_MOVE);
    const CFPoint before = view.Coor().DPtoFP(0, 0);
    mouse(QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton);
    mouse(QEvent::MouseMove, {150, 100}, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, {150, 100}, Qt::LeftButton);
    const CFPoint after = view.Coor().DPtoFP(50, 0);  // what was at 0 is now at 50
    EXPECT_NEAR(after.x, before.x, 1e-3);
    mouse(QEvent::MouseButtonPress, {10, 10}, Qt::RightButton);
    EXPECT_EQ(view.CurrentTool(), CDtView::Tool::None);
}

TEST(DrawingView, CopyAsPictureFollowsTheExtentRule) {
    App();
    kv::test::TempFolder tmp;
    kv::test::EnvGuard tmpdir("TMPDIR", tmp.path());
    CBase_SGT d;
    d.SetCurColor("1");
    d.Draw_Line(0, 0, 400, 200);  // twice as wide as high
    CDtView view;
    view.resize(300, 300);
    view.SetDrawing(&d);
    const CFCoor coor = view.Coor();
    ASSERT_EQ(view.CopyToClipboard(), 1);
    const QImage img = QApplication::clipboard()->image();
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(img.width(), 2000);
    EXPECT_EQ(img.height(), 1000);
    const QImage file(kv::test::QtPath(tmp, "~vj_tmp.png"));
    ASSERT_FALSE(file.isNull());
    EXPECT_NEAR(file.width() * 1000.0 / file.dotsPerMeterX(), 160.0, 0.1);  // mm
    EXPECT_NEAR(file.height() * 1000.0 / file.dotsPerMeterY(), 80.0, 0.1);
    EXPECT_GT(CountPixels(file, IsRed), 500);
    EXPECT_EQ(view.Coor(), coor);

    // No drawing, or no place for the picture: nothing changes on the clipboard.
    QApplication::clipboard()->setText("kept");
    CDtView empty;
    EXPECT_EQ(empty.CopyToClipboard(), 0);
    tmpdir.Set(tmp / "no/such/folder");
    EXPECT_EQ(view.CopyToClipboard(), 0);
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

TEST(DrawingView, CopyAsPictureNeverWritesThroughALinkInTheTemporaryFolder) {
    App();
    kv::test::TempFolder tmp;
    kv::test::EnvGuard tmpdir("TMPDIR", tmp.path());
    const std::string victim = tmp / "victim.txt";
    {
        std::ofstream(victim) << "keep me";
    }
    ASSERT_EQ(::symlink(victim.c_str(), (tmp / "~vj_tmp.png").c_str()), 0);
    CBase_SGT d;
    d.Draw_Line(0, 0, 400, 200);
    CDtView view;
    view.resize(300, 300);
    view.SetDrawing(&d);
    QApplication::clipboard()->setText("kept");
    EXPECT_EQ(view.CopyToClipboard(), 0);
    std::ifstream in(victim);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text, "keep me");
    EXPECT_EQ(QApplication::clipboard()->text(), "kept");
}

// The temporary folder is anyone's: a pipe left under the picture's name, with
// no program reading it, must not hold the copy (and the program) for ever.
// The copy is made in a child of this process that an alarm ends, so a copy
// that waits fails the test.
TEST(DrawingView, CopyAsPictureIsNotHeldByAPipeInTheTemporaryFolder) {
    App();
    kv::test::TempFolder tmp;
    kv::test::EnvGuard tmpdir("TMPDIR", tmp.path());
    ASSERT_EQ(::mkfifo((tmp / "~vj_tmp.png").c_str(), 0600), 0);
    CBase_SGT d;
    d.Draw_Line(0, 0, 400, 200);
    CDtView view;
    view.resize(300, 300);
    view.SetDrawing(&d);
    const std::string style = GTEST_FLAG_GET(death_test_style);
    GTEST_FLAG_SET(death_test_style, "fast");
    EXPECT_EXIT(
        {
            ::alarm(10);
            view.CopyToClipboard();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    GTEST_FLAG_SET(death_test_style, style);
}

TEST(DrawingView, GarbageFileShowsAnEmptyView) {
    App();
    kv::test::TempFolder tmp;
    const QString path = kv::test::QtPath(tmp, "bad.dxf");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("  0\nSECTION\n  2\nENTITIES\n  0\nLINE\n 10\n0\n 20\n0\n 11\n100\n 21\n100\n");  // cut short
    }
    CBase_SGT d = SampleSketch();
    EXPECT_EQ(d.Read_FileDxf_To_Mem(path.toUtf8().constData()), 0);
    CDtView view;
    view.resize(200, 150);
    view.SetDrawing(&d);
    view.OnShowAll();
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(CountPixels(shot, IsNotBlack), 0);
}

bool IsBlue(QRgb c) { return qBlue(c) > 180 && qRed(c) < 80 && qGreen(c) < 80; }

// A frame painted aside is what the view's own paint would have shown, and it
// is shown only while the view stays as it was painted: here the drawing is
// changed behind the view's back once the frame is done (a blue line across),
// so a shot with blue in it was painted anew.
TEST(DrawingView, AFramePaintedAsideIsShownOnlyAsTheViewStillIs) {
    App();
    const float keep = G_RatioText;
    struct Case {
        const char* change;
        void (*apply)(CDtView&, const DXF*);
    };
    const Case cases[] = {
        {"nothing", [](CDtView&, const DXF*) {}},
        {"zoom", [](CDtView& v, const DXF*) { v.OnShowZoomIn(); }},
        {"size", [](CDtView& v, const DXF*) { v.resize(v.width() + 10, v.height()); }},
        {"text height", [](CDtView&, const DXF*) { G_RatioText = 2.0f; }},
        {"drawing set again", [](CDtView& v, const DXF* d) { v.SetDrawing(d); }},
    };
    for (const Case& c : cases) {
        G_RatioText = 1.0f;
        CBase_SGT d = SampleSketch();
        CDtView view;
        view.resize(400, 300);
        view.SetDrawing(&d);
        view.show();
        view.OnShowAll();
        const QImage direct = view.grab().toImage();
        ASSERT_EQ(CountPixels(direct, IsBlue), 0);
        std::shared_future<void> done = view.PaintAside();
        ASSERT_TRUE(done.valid()) << c.change;
        done.wait();
        d.SetCurColor("5");
        d.Draw_Pline(-3000, 1000, 3000, 1000, 50, 50);
        c.apply(view, &d);
        const QImage shot = view.grab().toImage();
        if (std::string(c.change) == "nothing") {
            EXPECT_EQ(shot, direct) << "the frame painted aside is the view's own paint";
        } else {
            EXPECT_GT(CountPixels(shot, IsBlue), 50) << c.change << ": a frame of the view before was shown";
        }
    }
    G_RatioText = keep;
    // Nothing to paint: no drawing, or a view not on the screen.
    CDtView none;
    none.resize(100, 100);
    none.show();
    EXPECT_FALSE(none.PaintAside().valid());
    CBase_SGT d = SampleSketch();
    CDtView hidden;
    hidden.resize(100, 100);
    hidden.SetDrawing(&d);
    EXPECT_FALSE(hidden.PaintAside().valid());
}

// When no thread can be had for it (the process's address space full, too
// many threads), the drawing is painted by the view's own paint as before.
TEST(DrawingView, ADrawingIsShownWhenNoThreadCanBeHadToPaintItAside) {
    App();
    CBase_SGT d = SampleSketch();
    CDtView view;
    view.resize(400, 300);
    view.SetDrawing(&d);
    view.show();
    view.OnShowAll();
    const QImage direct = view.grab().toImage();
    // What the process maps now and a little more: a thread's stack does not fit.
    long vmKb = 0;
    if (std::FILE* status = std::fopen("/proc/self/status", "r")) {
        char text[256];
        while (std::fgets(text, sizeof text, status))
            if (std::sscanf(text, "VmSize: %ld", &vmKb) == 1) break;
        std::fclose(status);
    }
    ASSERT_GT(vmKb, 0);
    rlimit was{};
    ASSERT_EQ(::getrlimit(RLIMIT_AS, &was), 0);
    rlimit room = was;
    room.rlim_cur = (static_cast<rlim_t>(vmKb) << 10) + (rlim_t{1} << 20);
    ASSERT_EQ(::setrlimit(RLIMIT_AS, &room), 0);
    bool thrown = false;
    try {
        view.PaintAside();
    } catch (...) {
        thrown = true;
    }
    ::setrlimit(RLIMIT_AS, &was);
    EXPECT_FALSE(thrown) << "painting aside threw when no thread could be had";
    EXPECT_EQ(view.grab().toImage(), direct);
}

TEST(DrawingPreview, TakesThePlaceOfTheDialogsPlaceholder) {
    App();
    QWidget dialog;
    dialog.resize(400, 300);
    QWidget* place = new QWidget(&dialog);
    place->setObjectName("1234");
    place->setGeometry(20, 30, 200, 100);
    auto* wnd = new CDxfWnd(&dialog);
    wnd->Dxf().Draw_Line(0, 0, 1000, 500);
    EXPECT_EQ(CreateDxfWnd(&dialog, wnd, 9999, 5), 0);
    ASSERT_EQ(CreateDxfWnd(&dialog, wnd, 1234, 5), 1);
    EXPECT_EQ(wnd->geometry(), QRect(25, 35, 190, 90));
    EXPECT_TRUE(place->isHidden());
    // All: the line fills the window.
    double x0, y0, x1, y1;
    wnd->Coor().FPtoDP(0, 0, x0, y0);
    wnd->Coor().FPtoDP(1000, 500, x1, y1);
    EXPECT_GT(x1 - x0, 0.8 * 190);
    EXPECT_LE(x1 - x0, 190);
}

TEST(DrawingPicture, DxfFileToPngOfAGivenSize) {
    App();
    kv::test::TempFolder tmp;
    const QString dxf = kv::test::QtPath(tmp, "sketch.dxf"), png = kv::test::QtPath(tmp, "sketch.png");
    ASSERT_EQ(SampleSketch().Write_MemDxf_To_File(dxf.toUtf8().constData()), 1);
    ASSERT_TRUE(RenderDxfFileToPng(dxf, png, 640, 480));
    const QImage img(png);
    ASSERT_EQ(img.size(), QSize(640, 480));
    EXPECT_GT(CountPixels(img, IsRed), 200);   // the bar and the arc
    EXPECT_GT(CountPixels(img, IsDark), 300);  // colour 7 prints black on paper: texts, dimension
    // An unreadable file still gives a picture of the size asked, blank.
    ASSERT_TRUE(RenderDxfFileToPng(kv::test::QtPath(tmp, "missing.dxf"), png, 100, 50));
    const QImage blank(png);
    EXPECT_EQ(blank.size(), QSize(100, 50));
    EXPECT_EQ(CountPixels(blank, IsDark), 0);
    EXPECT_FALSE(RenderDxfFileToPng(dxf, png, 0, 50));
}

TEST(DrawingView, TextHeightFactorScalesTexts) {
    App();
    CBase_SGT d;
    d.Draw_Line(0, 0, 10000, 0);
    d.Draw_Line(0, 5000, 10000, 5000);
    d.Draw_Text(5000, 2500, 400, 0, "配筋", "MC");
    CDtView view;
    view.resize(400, 200);
    view.SetDrawing(&d);
    view.OnShowAll();
    const float keep = G_RatioText;
    G_RatioText = 1.0f;
    const int small = CountPixels(view.grab().toImage(), IsNotBlack);
    G_RatioText = 3.0f;
    const int large = CountPixels(view.grab().toImage(), IsNotBlack);
    G_RatioText = keep;
    EXPECT_GT(large, small + 200);

    // Where a screenshot is asked for, the sample sketch is saved for a look.
    if (const char* out = std::getenv("KV_DRAWING_SCREENSHOT")) {
        CBase_SGT sketch = SampleSketch();
        CDtView shot;
        shot.resize(900, 650);
        shot.SetDrawing(&sketch);
        shot.show();
        shot.OnShowAll();
        QApplication::processEvents();
        shot.grab().save(QString::fromLocal8Bit(out));
    }
}
}  // namespace

namespace {

// A yellow frame of 1000 × 500 with a value written in colour 7, as the slab
// pictures carry their steel areas.
CBase_SGT YellowValues() {
    CBase_SGT d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    d.SetCurColor("2");
    const float x[5] = {0, 1000, 1000, 0, 0}, y[5] = {0, 0, 500, 500, 0};
    d.Draw_Lines(5, x, y);
    d.Draw_Text(500, 300, 60, 0, "As=1256", "BC");
    d.SetCurColor("7");
    d.Draw_Text(500, 150, 60, 0, "M=12.5", "BC");
    return d;
}

}  // namespace

TEST(ReportPicture, PrintColoursAtAbout200DpiAsASmallPalettePng) {
    App();
    const CBase_SGT drawing = YellowValues();
    std::string png;
    ASSERT_TRUE(MakeReportPng(drawing, 160, 160, 1.0f, png));
    EXPECT_EQ(static_cast<int>(png[25]), 3);  // a palette picture
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    // 1100 × 550 drawing units with the margins, 160 mm wide at 200 dpi.
    EXPECT_EQ(img.size(), QSize(1260, 630));
    // Only paper and the two inks: yellow prints as its dark shade, 7 as black.
    int olive = 0, black = 0, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y) & 0xFFFFFF;
            if (c == PaperRgb(0xFFFF00)) ++olive;
            else if (c == 0) ++black;
            else if (c != 0xFFFFFF) ++other;
        }
    EXPECT_GT(olive, 3000);  // the frame and its text
    EXPECT_GT(black, 200);
    EXPECT_EQ(other, 0);
    // Printed in a smaller box, the picture has fewer pixels: 100 mm wide.
    ASSERT_TRUE(MakeReportPng(drawing, 100, 100, 1.0f, png));
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(img.size(), QSize(787, 394));
    // A box of metres: fewer pixels, the proportions kept (110 × 2200 with the margins).
    CBase_SGT tall;
    tall.Draw_Line(0, 0, 0, 2000);
    tall.Draw_Line(100, 0, 100, 2000);
    ASSERT_TRUE(MakeReportPng(tall, 2000, 2000, 1.0f, png));
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    EXPECT_EQ(img.size(), QSize(400, 8000));
    // Nothing to draw, or no box to draw it in: no picture.
    CBase_SGT empty;
    EXPECT_FALSE(MakeReportPng(empty, 160, 160, 1.0f, png));
    EXPECT_TRUE(png.empty());
    EXPECT_FALSE(MakeReportPng(drawing, 0, 160, 1.0f, png));
}

namespace {

// The ink of a report picture, and its bounding box within `cell`.
QRect InkBox(const QImage& img, const QRect& cell) {
    QRect box;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x)
            if (IsDark(img.pixel(x, y))) box |= QRect(x, y, 1, 1);
    return box;
}

// The longest unbroken line of ink across the middle third of `box`, along the
// glyph's up direction (screen columns upright, screen rows turned a quarter),
// as a share of the box's extent that way.
double LongestInkLineThroughMiddle(const QImage& img, const QRect& box, bool upright) {
    const int across = upright ? box.width() : box.height(), along = upright ? box.height() : box.width();
    int longest = 0;
    for (int i = across / 3; i < across - across / 3; ++i) {
        int run = 0;
        for (int j = 0; j < along; ++j) {
            const int x = upright ? box.left() + i : box.left() + j, y = upright ? box.top() + j : box.top() + i;
            run = IsDark(img.pixel(x, y)) ? run + 1 : 0;
            longest = std::max(longest, run);
        }
    }
    return along > 0 ? double(longest) / along : 0;
}

}  // namespace

// The smallest labels of the modules' pictures are some ten pixels high. Narrowed
// to three quarters of their width, the upright strokes of their characters are
// thinner than a pixel; each must still print, wherever the text falls between
// pixels, and in the ink's one colour, small or large.
TEST(ReportPicture, SmallTextsKeepEveryStroke) {
    App();
    // A square of 1200 units pictured 160 mm wide: 1260 pixels over 1320 units.
    const double pxPerUnit = 1260.0 / 1320.0;
    const struct {
        double pixels;  // cell height of the text in the picture
        float angle;
    } cases[] = {{8, 0}, {9, 0}, {10, 0}, {11, 0}, {12, 0}, {13, 0}, {14, 0}, {16, 0}, {10, 90}, {13, 90}, {40, 0}, {60, 0}};
    constexpr int kPlaces = 10;  // tenths of a pixel the text starts at
    CBase_SGT d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    const float frame[5] = {0, 1200, 1200, 0, 0}, frameY[5] = {0, 0, 1200, 1200, 0};
    d.Draw_Lines(5, frame, frameY);
    // One 千 a cell of 100 units: a row for each case, a column for each place.
    auto cellOrigin = [](int row, int column) { return QPointF(100 + 100.0 * column, 1100 - 90.0 * row); };
    for (std::size_t row = 0; row < std::size(cases); ++row)
        for (int place = 0; place < kPlaces; ++place) {
            const QPointF at = cellOrigin(static_cast<int>(row), place) + QPointF(place / 10.0 / pxPerUnit, 0);
            d.Draw_Text(static_cast<float>(at.x()), static_cast<float>(at.y()),
                        static_cast<float>(cases[row].pixels / pxPerUnit), cases[row].angle, "千");
        }
    std::string png;
    ASSERT_TRUE(MakeReportPng(d, 160, 160, 1.0f, png));
    EXPECT_EQ(static_cast<int>(png[24]), 1);  // paper and black only: a palette of two
    QImage img;
    ASSERT_TRUE(img.loadFromData(reinterpret_cast<const uchar*>(png.data()), static_cast<int>(png.size()), "PNG"));
    ASSERT_EQ(img.size(), QSize(1260, 1260));
    for (std::size_t row = 0; row < std::size(cases); ++row)
        for (int place = 0; place < kPlaces; ++place) {
            // The cell in pixels, 30 units left of and below the text's start to
            // 70 right of and 65 above it; the picture's origin is the drawing's (-60, 1260).
            const QPointF o = cellOrigin(static_cast<int>(row), place);
            const QRect cell(static_cast<int>((o.x() - 30 + 60) * pxPerUnit), static_cast<int>((1260 - o.y() - 65) * pxPerUnit),
                             static_cast<int>(95 * pxPerUnit), static_cast<int>(85 * pxPerUnit));
            const QRect box = InkBox(img, cell);
            SCOPED_TRACE(testing::Message() << cases[row].pixels << " px at " << cases[row].angle << " degrees, "
                                            << place << "/10 px in");
            ASSERT_FALSE(box.isEmpty());
            const bool upright = cases[row].angle == 0;
            // The glyph fills nearly its cell; its stem runs most of its height.
            EXPECT_GE(upright ? box.height() : box.width(), cases[row].pixels - 2);
            EXPECT_GE(LongestInkLineThroughMiddle(img, box, upright), 0.6);
        }
}

namespace {

// Titles and labels as the modules' pictures carry them: Chinese and Latin, at
// many sizes (some pixels to some hundred), narrowed and full width, upright,
// turned a quarter and slanted.
CBase_SGT TitledDrawing() {
    CBase_SGT d;
    d.Add_STyle("HZ", "txt", "hztxt", 0, 0.75f);
    const float frame[5] = {0, 6000, 6000, 0, 0}, frameY[5] = {0, 0, 4000, 4000, 0};
    d.Draw_Lines(5, frame, frameY);
    const float heights[] = {30, 45, 60, 90, 130, 200, 300, 450};
    float y = 3700;
    for (float h : heights) {
        d.Draw_Text(100, y, h, 0, "井字梁弯矩图 M=125.6kN·m");
        d.Draw_Text(5900, y, h, 90, "配筋 As=1256");
        y -= h * 1.4f;
    }
    d.Draw_Text(3000, 400, 250, 30, "斜向标注 Φ12@150");
    d.Add_STyle("WIDE", "txt", "hztxt", 0, 1.0f);
    d.SetCurStyle("WIDE");
    d.Draw_Text(3000, 1200, 380, 0, "计算简图 1:100");
    return d;
}

// Texts of other sizes, smoothing and slants on this thread, as the drawing
// view and earlier pictures leave its font engines and glyph caches.
void DrawOtherTexts() {
    QImage scratch(600, 400, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::white);
    QPainter p(&scratch);
    for (bool smooth : {true, false}) {
        p.setRenderHint(QPainter::TextAntialiasing, smooth);
        for (int px : {5, 7, 9, 11, 13, 17, 23, 31, 37, 44, 52, 63, 80}) {
            QFont font(DrawingFontFamily());
            if (!smooth) font.setStyleStrategy(QFont::NoAntialias);
            font.setPixelSize(px);
            const QString text = QStringLiteral("井字梁弯矩图配筋计算简图斜向标注 M=As Φ12@150 1:100");
            QFontMetricsF(font).horizontalAdvance(text);
            p.setFont(font);
            for (double angle : {0.0, 90.0, 30.0, 7.5}) {
                p.save();
                p.translate(20, 200);
                p.rotate(angle);
                p.scale(0.6 + px / 100.0, 1.0);
                p.drawText(QPointF(0.3, 0), text);
                p.restore();
            }
            // Unturned, between pixels: the font engine places glyphs at fractions of a
            // pixel, as a report view's text in points does.
            for (auto hinting : {QFont::PreferDefaultHinting, QFont::PreferNoHinting, QFont::PreferVerticalHinting}) {
                QFont between = font;
                between.setHintingPreference(hinting);
                between.setPointSizeF(px * 0.77);
                p.setFont(between);
                for (double x : {0.3, 10.55, 21.8}) p.drawText(QPointF(x, 50.4), text);
            }
            p.setFont(font);
            QPainterPath outline;
            outline.addText(QPointF(0.5, 100), font, text);
            p.fillPath(outline, Qt::black);
        }
    }
    // A smaller picture of another drawing, and one of this drawing at another size.
    std::string png;
    MakeReportPng(YellowValues(), 160, 160, 1.0f, png);
    MakeReportPng(TitledDrawing(), 100, 100, 1.3f, png);
}

}  // namespace

// A report's pictures must not depend on where they are drawn: with one worker
// the window thread draws them after it has painted the views, with eight each
// worker draws its own, and a report made either way, in this run of the
// program or the next, is the same to the byte.
TEST(ReportPicture, TheSameBytesWhateverTheThreadDrewBefore) {
    App();
    const CBase_SGT drawing = TitledDrawing();
    std::string fresh;
    std::thread([&] { ASSERT_TRUE(MakeReportPng(drawing, 160, 160, 1.0f, fresh)); }).join();
    ASSERT_FALSE(fresh.empty());

    std::string first;
    ASSERT_TRUE(MakeReportPng(drawing, 160, 160, 1.0f, first));
    EXPECT_TRUE(first == fresh) << "the window thread's first picture differs from a fresh thread's";
    DrawOtherTexts();
    std::string after;
    ASSERT_TRUE(MakeReportPng(drawing, 160, 160, 1.0f, after));
    EXPECT_TRUE(after == fresh) << "after other texts the picture differs";

    std::string worker;
    std::thread([&] {
        DrawOtherTexts();
        MakeReportPng(drawing, 160, 160, 1.0f, worker);
    }).join();
    EXPECT_TRUE(worker == fresh) << "a worker's picture after other texts differs";
}
