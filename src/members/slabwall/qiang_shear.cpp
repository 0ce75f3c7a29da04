/*
 * Shares a wall's surface loads among its edges as shear, then checks those shears in an RTF
 * report. qiang_shear_values splits the uniform load by triangle and trapezoid areas and the
 * triangular load by its own shares. qiang_shear_check stores the results in EdgeV and sets up one
 * beam and one column calculator. It then runs Edge for the top, the bottom and, on a two-way
 * wall, the sides, writing to a temporary file under the work path.
 */
#include <cerrno>
#include <memory>
#include <new>
#include <string>

#include "base/error.h"
#include "base/globals.h"
#include "base/write_error.h"
#include "codes/guifan.h"
#include "design/pj_beam.h"
#include "design/pj_column.h"
#include "members/slabwall/ban.h"
#include "members/slabwall/qiang.h"
#include "report/rtf.h"

QiangShears qiang_shear_values(const CLkqData& w) {
    const float a = w.Width, b = w.Height, q = w.Load, qt = w.TriLoad;
    QiangShears v;
    if (w.OneWay) {
        // A strip 1 m wide: the triangle's resultant acts at a third of the height.
        v.bottom = q * b / 2 + 2.0f / 3 * qt * b / 2;
        // For q = 10, b = 3, qt = 6 the triangle's resultant is 9, so bottom = 15 + 6 = 21 and top
        // = 15 + 3 = 18, together q b + qt b / 2.
        v.top = q * b / 2 + 1.0f / 3 * qt * b / 2;
        return v;
    }
    if (a > b) {
        // Trapezoids on the long edges, triangles on the short ones.
        const float trapezoid = (a - b) * b / 2 + b * b / 4;
        const float m = qt / 2;
        v.bottom = q * trapezoid + (m + qt) * b * (a - b) / 4 + m * b * b / 4 + (qt - m) * b * b / 6;
        v.top = q * trapezoid + m * b * (a - b) / 4 + m * b * b / 12;
        v.side = q * b * b / 4 + b * b * (m + qt) / 12;
    } else {
        // Here b is at least a, so the top and bottom take the triangles a²/4 and the sides take
        // the trapezoids.
        const float triangle = a * a / 4, trapezoid = (b - a) * a / 2 + a * a / 4;
        const float p1 = qt * (b - a / 2) / b, p2 = qt * (a / 2) / b;
        const float bottomShare = triangle * p1 + (qt - p1) * a * a / 6, topShare = triangle * p2 / 3;
        v.bottom = q * triangle + bottomShare;
        v.top = q * triangle + topShare;
        // The triangular load totals a b qt / 2, and each side takes half of what the top and
        // bottom shares leave of it, so the four edges together carry all of it.
        v.side = q * trapezoid + (a * b * qt / 2 - bottomShare - topShare) / 2;
    }
    return v;
}

namespace {

// One edge: the plate's shear check, and for top and bottom the strip's shear
// with its axial force, whose steel texts then stand in the report.
void Edge(kv::report::CRTF& rtf, const CLkqData& w, PJ_BEAM_KV& beam, PJ_COLUMN_DC_KV* column, const char* title,
          float v, float width) {
    const float t = static_cast<float>(w.Thickness);
    rtf.InsertText("%s", title);
    // The shear goes in scaled by 1000, on a section of the given width and the wall's thickness.
    beam.set_value(0, v * 1000, 0, width, t, 0, 1.2f, 0);
    beam.Sheer();
    if (column) {
        column->b = width, column->h = t, column->l0 = w.Height * 1000, column->V = v * 1000;
        // The axial force is the vertical line load over the wall's whole width, entered negative.
        column->N = -w.VertLoad * 1000 * w.Width;
        column->LaYaJian_y();
    }
    // With a column the steel texts come from its combined shear and axial check; without one,
    // they come from the beam's shear check.
    const PJ_BASE& steel = column ? static_cast<const PJ_BASE&>(*column) : beam;
    ban_shear_texts(rtf, beam, steel, 4);
}

}  // namespace

int qiang_shear_check(CLkqData& w) {
    const QiangShears v = qiang_shear_values(w);
    // EdgeV holds bottom, right, top, left, the outline's order, with both sides the same.
    w.EdgeV[0] = v.bottom, w.EdgeV[2] = v.top;
    w.EdgeV[1] = w.EdgeV[3] = v.side;
    std::unique_ptr<PJ_BEAM_KV> beam(new (std::nothrow) PJ_BEAM_KV);
    std::unique_ptr<PJ_COLUMN_DC_KV> column(new (std::nothrow) PJ_COLUMN_DC_KV);
    // Either allocation failing ends the check with 0 before any file is opened.
    if (!beam || !column) {
        tell_error(kv::err::kFailure, "内存不够 !");
        return 0;
    }
    beam->Ini_QiangBan(w.ConGrade, w.BarGrade, w.BarGrade, 0, w.Cover, w.Cover, 2, 1.0f, w.Steam, 2, w.Beta, 1, 1.0f,
                       1.0f, 1.0f, 1.0f);
    column->Ini(w.ConGrade, w.BarGrade, w.BarGrade, 0, w.Cover, 1.0f, w.Steam, 1, 1, w.Beta);

    const std::string path = G_strWorkPath + w.GetRtfFileName(0) + "_tmp";
    // A report that cannot be written is named: the check has not been made.
    const auto unwritten = [&] {
        // errno is read when the write fails, so it gives the reason from Open or Close.
        kv::TellFailedWrite(kv::FailedWrite::Write, path, kv::platform::ReasonOf(errno));
        return 0;
    };
    kv::report::CRTF rtf;
    if (!rtf.Open(path.c_str())) return unwritten();
    rtf.InsertText("[ 抗剪验算 ]\n");
    rtf.InsertText("  抗剪钢筋级别: %s\n", _GJ(w.BarGrade));
    // A one-way wall is checked on a strip 1000 wide, a two-way wall on its full length in the
    // same units.
    const float width = w.OneWay ? 1000.0f : w.Width * 1000;
    if (w.OneWay) {
        rtf.InsertText("  板计算宽度: 按1米宽计算\n");
        rtf.InsertText("  板边剪力: 上边V=%.2fkN/m, 下边V=%.2fkN/m\n", v.top, v.bottom);
    } else {
        rtf.InsertText("  板计算宽度: 按全宽计算\n");
        rtf.InsertText("  板边剪力: 左右边V=%.2fkN, 上边V=%.2fkN, 下边V=%.2fkN\n", v.side, v.top, v.bottom);
    }
    Edge(rtf, w, *beam, column.get(), "  上边:\n", v.top, width);
    Edge(rtf, w, *beam, column.get(), "  下边:\n", v.bottom, width);
    // The sides are checked as plates only, on the wall's height, with no axial force.
    if (!w.OneWay) Edge(rtf, w, *beam, nullptr, "  左右边:\n", v.side, w.Height * 1000);
    // A failed Close also counts as unwritten and returns 0.
    return rtf.Close() ? 1 : unwritten();
}
