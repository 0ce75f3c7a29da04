// The shelter's sketches and result diagrams in the drawing view, as the user sees them: each fills
// the view. KV_SCREENSHOT_DIR names a folder to keep the pictures in
// (shelter-*.png: the view, and the drawing at report size); run it under
// xvfb-run with QT_QPA_PLATFORM=xcb to see them as on screen.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <cstdlib>
#include <string>
#include <vector>

#include "drawing/pen_sgtex.h"
#include "drawing/ui/dtview.h"
#include "drawing/ui/render.h"
#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"
#include "support/message_recorder.h"
#include "support/work_folder.h"
#include "support/qt_app.h"

namespace {

// Counts the pixels whose RGB is not black. The mask drops the alpha byte, so transparency does
// not count.
int LitPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) n += (image.pixel(x, y) & 0xffffff) != 0;
    return n;
}

// Each drawing in the view, lit; kept as pictures in `folder` when given.
void ShowAll(std::vector<std::pair<std::string, CBase_SGT>>& drawings, const char* folder) {
    // OnShowAll runs after show() and resize, so the drawing is fitted to the 900×700 view before
    // grab renders it. More than 2000 lit pixels count as the drawing filling the view.
    for (auto& [name, drawing] : drawings) {
        CDtView view;
        view.resize(900, 700);
        view.SetDrawing(&drawing);
        view.show();
        view.OnShowAll();
        const QImage shot = view.grab().toImage();
        EXPECT_GT(LitPixels(shot), 2000) << name;
        if (folder) {
            const QDir dir(QString::fromLocal8Bit(folder));
            EXPECT_TRUE(shot.save(dir.absoluteFilePath(QString::fromStdString(name + "-view.png")))) << name;
            CFRect r;
            drawing.GetFRect(r);
            // The longer side is scaled to 2000 pixels and both sides get 5 % extra. Example: a
            // 4000×2000 rect gives s = 0.5 and a 2100×1050 image.
            const double s = 2000 / std::max(r.Width(), r.Height());
            const QImage picture = kv::drawing::ui::RenderDxfToImage(drawing, static_cast<int>(r.Width() * s * 1.05),
                                                                     static_cast<int>(r.Height() * s * 1.05), true);
            EXPECT_TRUE(picture.save(dir.absoluteFilePath(QString::fromStdString(name + ".png")))) << name;
        }
    }
}

TEST(ShelterDrawingView, SketchesAndAReinforcementSketchFillTheView) {
    kv::test::EnsureQtApp();
    // Pictures are saved only when KV_SCREENSHOT_DIR is set. The folder is created first.
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (folder) {
        ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(folder))) << folder;
    }
    std::vector<std::pair<std::string, CBase_SGT>> drawings;
    for (int kind = 0; kind < 4; ++kind) {
        CChenQiData d;
        d.m_CanShu.nType = kind;
        // The sketch is drawn for every kind with shuiTou set to 2.
        d.m_CanShu.shuiTou = 2;
        CBase_SGT sketch;
        sketch.New_MemDxf();
        ASSERT_EQ(d.DrawJianTu(&sketch), 1) << kind;
        drawings.emplace_back("shelter-sketch" + std::to_string(kind), std::move(sketch));
    }
    const std::vector<std::string> bars = {"D16@200", "D14@200", "d8@400", "d10@250", "D18@200", "D12@200",
                                           "d8@450",  "d10@300", "D20@200", "D22@200", "d8@500",  "d12@250"};
    for (int kind : {2, 3}) {
        CChenQiCanShu p;
        CPenSGTEx pen;
        pen.SetCurBiLi(50);
        // Both sections are drawn from default parameters at scale 50. Kind 2 uses the
        // straight-wall drawing and kind 3 the curved one, each with the twelve bar labels.
        const int r = kind == 2 ? pen.Draw_StraightWallSection(p.L, p.H, p.f, p.fi, p.R, p.tc, p.tw, p.tb, 0, 1,
                                                               "计算配筋简图", &bars, nullptr, nullptr)
                                : pen.Draw_CurvedWallSection(p.L, p.H, p.f, p.fs, p.fi, p.tc, p.tb, 1, "计算配筋简图",
                                                             &bars, nullptr);
        ASSERT_EQ(r, 1);
        CBase_SGT drawing;
        drawing.New_MemDxf();
        // The pen's drawing is copied into a memory DXF at the origin, so the view can show it
        // like the sketches.
        drawing.InsertDxf(pen, 0, 0, 0, 1, 1);
        drawings.emplace_back("shelter-bars" + std::to_string(kind), std::move(drawing));
    }
    ShowAll(drawings, folder);
}

// The result diagrams of a calculation, stacked per combination, and the
// reinforcement areas.
TEST(ShelterDrawingView, ResultDiagramsFillTheView) {
    kv::test::EnsureQtApp();
    const char* folder = std::getenv("KV_SCREENSHOT_DIR");
    if (folder) {
        ASSERT_TRUE(QDir().mkpath(QString::fromLocal8Bit(folder))) << folder;
    }
    std::vector<std::pair<std::string, CBase_SGT>> drawings;
    for (int kind : {1, 3}) {
        // Each kind gets its own work folder and message recorder for its calculation.
        kv::test::WorkFolder work;
        kv::test::MessageRecorder messages;
        CChenQiData data;
        CChenQiResult result;
        CChenQiJiSuan calc;
        data.m_CanShu.nType = kind;
        result.m_pChenQi = &data;
        calc.m_pData = &data;
        calc.m_pResult = &result;
        ASSERT_EQ(calc.JiSuan(), 1) << kind;
        // Draws five of the result diagrams for each kind. DrawResult must report 1 for every one.
        for (int a : {1, 3, 4, 6, 9}) {
            CBase_SGT drawing;
            drawing.New_MemDxf();
            ASSERT_EQ(calc.DrawResult(a, &drawing, 0), 1) << kind << " " << a;
            drawings.emplace_back("shelter-result" + std::to_string(kind) + "-" + std::to_string(a), std::move(drawing));
        }
    }
    ShowAll(drawings, folder);
}

}  // namespace
