#include "views/reportpictures.h"

#include "drawing/base_sgt.h"
#include "drawing/ui/render.h"
#include "report/rtf.h"
#include "views/bbdoc.h"
#include "views/cxview.h"

namespace {

// A drawing file as the picture a report prints in a box of widthMm × heightMm.
bool MakeDrawingPicture(const std::string& dxfPath, int widthMm, int heightMm, std::string& png) {
    // A report's script shows each drawing before it pictures it: the drawing
    // view then holds this very file, and a large drawing is not read twice.
    const CBbDoc_KV* shown = G_pCxView ? G_pCxView->GetDocument() : nullptr;
    if (const DXF* drawing = shown ? shown->DrawingOfFile(dxfPath) : nullptr)
        return kv::drawing::ui::MakeReportPng(*drawing, widthMm, heightMm, 1.0f, png);
    CBase_SGT drawing;
    drawing.New_MemDxf();
    if (!drawing.Read_FileDxf_To_Mem(dxfPath.c_str())) return false;
    return kv::drawing::ui::MakeReportPng(drawing, widthMm, heightMm, 1.0f, png);
}

}  // namespace

void InstallReportPictureMaker() { kv::report::SetPictureMaker(MakeDrawingPicture); }
