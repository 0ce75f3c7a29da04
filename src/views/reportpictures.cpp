#include "views/reportpictures.h"

#include "drawing/base_sgt.h"
#include "drawing/ui/render.h"
#include "report/rtf.h"
#include "views/bbdoc.h"
#include "views/cxview.h"

namespace {

// A drawing file as the picture a report prints in a box of widthMm × heightMm.
bool MakeDrawingPicture(const std::string& dxfPath, int widthMm, int heightMm, std::string& png) {
    // The drawing the view shows is pictured as it is: a large drawing is not
    // read twice.
    const CBbDoc_KV* shown = G_pCxView ? G_pCxView->GetDocument() : nullptr;
    if (const DXF* drawing = shown ? shown->DrawingOfFile(dxfPath) : nullptr)
        return kv::drawing::ui::MakeReportPng(*drawing, widthMm, heightMm, 1.0f, png);
    // A drawing a calculation has just made is pictured where it is held, for
    // the view to take it after.
    bool made = false;
    if (DXF::UseHeldDrawing(dxfPath.c_str(), [&](const DXF& held) {
            made = kv::drawing::ui::MakeReportPng(held, widthMm, heightMm, 1.0f, png);
        }))
        return made;
    CBase_SGT drawing;
    drawing.New_MemDxf();
    if (!drawing.Read_FileDxf_To_Mem(dxfPath.c_str())) return false;
    return kv::drawing::ui::MakeReportPng(drawing, widthMm, heightMm, 1.0f, png);
}

}  // namespace

void InstallReportPictureMaker() { kv::report::SetPictureMaker(MakeDrawingPicture); }
