// DXF drawings: read from a file, measured, painted as the drawing view paints
// them (offscreen: as read, shown whole, zoomed in and out), written and read
// back, and written again the same.
#include "fuzz_support.h"
#include "qt_support.h"

#include "drawing/dxf.h"
#include "drawing/ui/dtview.h"

#include <QImage>

namespace {

// What the view shows now, on a small image.
void Paint(CDtView& view) {
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    view.render(&image);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::EnsureQt();
    std::string path = kv::fuzz::WriteInput("input.dxf", data, size);
    DXF drawing;
    if (!drawing.Read_FileDxf_To_Mem(path.c_str())) return 0;
    CFRect extent;
    drawing.GetFRect(extent);
    {
        CDtView view;
        view.resize(96, 64);
        view.SetDrawing(&drawing);
        Paint(view);  // at the view's first scale, before it is fitted
        view.OnShowAll();
        Paint(view);
        for (int k = 0; k < 3; ++k) view.OnShowZoomIn();
        Paint(view);
        for (int k = 0; k < 6; ++k) view.OnShowZoomOut();
        Paint(view);
    }
    std::string out = kv::fuzz::Folder() + "out.dxf";
    if (!drawing.Write_MemDxf_To_File(out.c_str())) kv::fuzz::Fail("a drawing read cannot be written");
    DXF again;
    if (!again.Read_FileDxf_To_Mem(out.c_str())) kv::fuzz::Fail("a written drawing does not read back");
    // Read from its bytes (not a copy held since the write) and written again,
    // the drawing is written as it was.
    const std::string once = kv::fuzz::ReadBytes(out);
    DXF reread;
    if (reread.Read_Dxf_From_Bytes(once) != 1 || reread.ToDxfBytes() != once)
        kv::fuzz::Fail("a drawing written twice is not written the same");
    DXF copy;
    copy.New_MemDxf();
    copy.InsertDxf(again, 10, 20, 30, 2, 0.5f);
    return 0;
}
