/*
 * Writes a wall's text calculation sheet: a titled header, the input conditions and one support
 * name per drawn edge. A script line then inserts the wall's DXF diagram, and qiang_cal's
 * calculation follows. qiang_report clears JS_ERROR_CODE, then writes the sheet and the drawing
 * for whichever outputs it is given.
 */
#include <cmath>
#include <string>

#include "base/error.h"
#include "base/globals.h"
#include "codes/guifan.h"
#include "members/slabwall/ban.h"
#include "members/slabwall/qiang.h"
#include "report/script.h"

int qiang_out_report(CLkqData& w, std::FILE* fp) {
    const std::string dashes(67, '-');
    std::fprintf(fp, "%s\n", dashes.c_str());
    std::fprintf(fp, "计算项目: %s\n", w.m_strName.c_str());
    std::fprintf(fp, "%s\n", dashes.c_str());
    std::fprintf(fp, "[ 计算条件 ]\n");
    // A one-way wall prints no length, only its height and thickness.
    if (w.OneWay)
        std::fprintf(fp, "\t墙高  = %.2f (m)    墙厚  = %d (mm)\n", w.Height, w.Thickness);
    else
        std::fprintf(fp, "\t墙长 = %.2f(m)        墙高  = %.2f (m)    墙厚  = %d (mm)\n", w.Width, w.Height,
                     w.Thickness);
    std::fprintf(fp, "\t墙面均布荷载: %.2f (kN/m^2)\n", w.Load);
    // The triangular load appears only when its size passes 1e-5.
    if (std::fabs(w.TriLoad) > 1e-5f) std::fprintf(fp, "\t墙面三角形荷载:   %.2f (kN/m^2)\n", w.TriLoad);
    std::fprintf(fp, "\t竖向均布荷载: %.2f (kN/m)\n", w.VertLoad);
    std::fprintf(fp, "\t砼强度等级:    %s     \n", _HNT(w.ConGrade));
    std::fprintf(fp, "\t纵筋级别:    %s     \n", _GJ(w.BarGrade));
    if (w.Steam) std::fprintf(fp, "\t考虑蒸气养护或掺早强剂        \n");
    std::fprintf(fp, "\t配筋计算as (mm):    %6d (mm)     \n", w.Cover);
    std::fprintf(fp, "\t跨中弯矩计算放大系数:    %.2f     \n", w.MidFactor);
    std::fprintf(fp, "\t支座弯矩计算放大系数:    %.2f     \n", w.EdgeFactor);

    static const char* const kSupport[4] = {"             自由", "             简支", "             固定",
                                            "             弹性"};
    if (w.OneWay)
        std::fprintf(fp, "          **** 下边             上边\n");
    else
        std::fprintf(fp, "          **** 下边             右边             上边             左边\n");
    std::fprintf(fp, "\t支承条件:\n");
    std::string line = "  ";
    bool elastic = false;
    for (int i = 0; i < 4; ++i) {
        if (w.OneWay && (i == 1 || i == 3)) continue;
        const int code = ban_edge_code(w.EdgeType[i]);
        // Codes outside 0 to 3 add no name, so the line can hold fewer names than edges. Code 3 is
        // the elastic one, and it alone brings the fixity line.
        if (code >= 0 && code <= 3) line += kSupport[code];
        elastic = elastic || code == 3;
    }
    std::fprintf(fp, "%s\n", line.c_str());
    if (elastic) std::fprintf(fp, "\t弹性支座嵌固率=%.2f\n", w.Fixity);
    // The second-order note needs both the 2010 code setting and the wall's own flag.
    if (G_guifan == 2010 && w.SecondOrder) std::fprintf(fp, "\t考虑p --δ效应\n");
    VanjoroScript(fp, ("InsertDxf=" + w.GetDxfFileName(0)).c_str());
    qiang_cal(w, fp);
    // Returns 1 whatever qiang_cal wrote.
    return 1;
}

int qiang_report(CLkqData& w, std::FILE* fp, CBase_SGT* drawing) {
    JS_ERROR_CODE = 0;
    if (fp) qiang_out_report(w, fp);
    if (drawing) qiang_draw(w, drawing);
    return 1;
}
