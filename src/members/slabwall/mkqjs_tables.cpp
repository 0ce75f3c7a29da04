/*
 * Fills two grids for the sides of the door-frame wall, one column per side after a label column.
 * CMkqPeiJinTable lays out the chosen bars and tie spacings and hints each cell with its provided
 * area and ratio, coloured when the area falls short of the result's requirement or the
 * longitudinal ratio runs high. CMkqJieGuoTable lists the results side by side, row by row. Both
 * read inputs from m_pData->Side and results from m_pResult->Side, and both rebuild the grid from
 * ClearEasyTable on each fill.
 */
#include "members/slabwall/mkqjs_tables.h"

#include <cstdio>
#include <string>

#include "codes/gangjin.h"
#include "members/slabwall/ranges.h"

namespace {

constexpr std::uint32_t kRed = 0x0000FF;      // colour values, 0x00BBGGRR
constexpr std::uint32_t kMagenta = 0xFF00FF;

// Area of a bar text of `type` (1 bars at a spacing, mm²/m; 2 ties) and grade.
float BarArea(const char* text, int type, int grade) {
    CGangJin bars;
    bars.m_nGrade = grade;
    bars.m_nKind = type;
    // Ties (type 2) are read in form 2 and everything else in form 1 before the text is parsed for
    // its area.
    bars.m_nForm = type == 2 ? 2 : 1;
    bars.FromString(text);
    return bars.Area();
}

// Always passes two doubles, and a format with one specifier ignores the second; snprintf cuts off
// texts beyond 199 characters.
std::string Format(const char* format, double a, double b) {
    char text[200];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// A text the grid shows in the failure colour 06.
std::string Marked(const std::string& text) { return "\x01" "06" + text + "~"; }

// Row 1: an empty label and the side names.
void AddSideHeader(CEasyTableWnd& grid, bool labelColours) {
    // Column 1 of row 1 stays empty, and side s goes in column s + 2, the same column the fill
    // loops use.
    grid.AddText(1, 1);
    for (int s = 0; s < kMkqSideCount; ++s) {
        CETCell* cell = grid.AddText(1, s + 2, "%s", G_MkqSideName[s].c_str());
        if (labelColours) {
            // With labelColours the side names take the colours of header cell (1, 1), so they
            // look like labels.
            cell->SetBkColor(grid.GetHangLieBkColor(1, 1));
            cell->SetTextColor(grid.GetHangLieTextColor(1, 1));
        }
    }
}

// Longitudinal-bar ratio of a side (%).
float Ratio(float area, const MkqSide& side) { return area / ((side.h + side.ha) * 10.0f); }

}  // namespace

int CMkqPeiJinTable::FillTable() {
    ClearEasyTable();
    // These are column widths, with -1 ending the list; LieWid2LiePos turns them into positions in
    // place before the grid is set up.
    int positions[] = {0, 70, 50, 50, 50, 55, -1};
    LieWid2LiePos(positions);
    IniEasyTable(10, 0, positions);
    AddReact(5, kTableRedraw);
    AddReact(5, kTableRefill);

    const char* labels[8] = {"", "纵筋", "水平拉筋", "  纵向间距", "竖向拉筋", "  纵向间距", "水平分布筋", "竖向分布筋"};
    for (int row = 1; row <= 8; ++row) AddText(row, 1, "%s", labels[row - 1]);
    AddSideHeader(*this, true);

    CGuiFanString standard;
    std::string spacings;
    // The standard spacings are joined by commas, so 100, 150 and 200 give "100,150,200", and this
    // list becomes each spacing cell's choice list.
    for (const std::string& s : standard.m_strJianJu) spacings += (spacings.empty() ? "" : ",") + s;

    for (int s = 0; s < kMkqSideCount; ++s) {
        const int column = s + 2;
        const MkqSide& d = m_pData->Side[s];
        MkqSideResult& r = m_pResult->Side[s];

        // 纵筋: a short area outranks a dense ratio.
        const float area = BarArea(r.Bars[0], 1, m_pData->ZongJinGrade);
        // Ratio divides by the full depth h + ha times 10, which gives percent of a metre strip:
        // 1500 mm² over a depth of 500 gives 0.30.
        const float ratio = Ratio(area, d);
        std::string note;
        std::uint32_t colour = 0;
        // A short area is tested first, so a section that is both short and above 2.5 % turns
        // magenta and shows only the area note.
        if (area < r.AsReq) {
            note = Format("    配筋面积为 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", area, r.AsReq), colour = kMagenta;
        } else if (ratio > 2.5f) {
            note = Format("    配筋率为 %.2f%% > 2.50%%！\n", ratio, 0), colour = kRed;
        }
        CETCell* cell = Add_GangJin_String(2, column, r.Bars[0], 1, m_pData->ZongJinGrade);
        cell->SetTiShi(Format("    配筋面积为 %.2fmm2，配筋率为 %.2f%%\n", area, ratio) + note + "\n");
        if (colour) cell->SetTextColor(colour);

        // Ties: the area per square metre of wall from the spacing along it.
        struct Tie {
            int row, bar;
            float* spacing;
        } ties[2] = {{3, 2, &r.LaJinJianJuH}, {5, 3, &r.LaJinJianJuV}};
        for (const Tie& t : ties) {
            // The area per metre scales the bar area by 1000 / spacing, so 78.5 mm² at 400 gives
            // 196 mm². Its ratio divides by 10000, the square metre as a percent.
            const float tieArea = BarArea(r.Bars[t.bar], 2, m_pData->GuJinGrade) * 1000.0f / *t.spacing;
            std::string hint = Format("    配筋面积为 %.0fmm2 ，配筋率为 %.2f%%\n", tieArea, tieArea / 10000.0f);
            const bool shortArea = tieArea < r.AsvReq;
            if (shortArea) hint += Format("    配筋面积为 %.0fmm2 < 计算配筋面积 %.0fmm2！\n", tieArea, r.AsvReq);
            CETCell* bars = Add_GangJin_String(t.row, column, r.Bars[t.bar], 2, m_pData->GuJinGrade);
            // The spacing cell edits the result field through the pointer and is limited to
            // kMkqJsTieStep.
            CETCell* spacing = AddFloat(t.row + 1, column, t.spacing, "%.0f");
            spacing->SetSelectList(spacings);
            spacing->SetRange(kv::slabwall::range::kMkqJsTieStep);
            for (CETCell* c : {bars, spacing}) {
                c->SetTiShi(hint);
                if (shortArea) c->SetTextColor(kMagenta);
            }
        }
        Add_GangJin_String(7, column, r.Bars[4], 1, m_pData->ZongJinGrade);
        Add_GangJin_String(8, column, r.Bars[5], 1, m_pData->ZongJinGrade);
    }
    m_nRowCount = 8;
    return 1;
}

void CMkqPeiJinTable::AfterDataChange(int, int) {}

int CMkqJieGuoTable::FillTable() {
    // With m_bSkipFill the grid is left as it stands, without being cleared.
    if (m_bSkipFill) return 1;
    ClearEasyTable();
    int positions[] = {0, 35, 40, 40, 40, 40, -1};
    LieWid2LiePos(positions);
    IniEasyTable(10, 0, positions);

    AddSideHeader(*this, false);
    int row = 1;
    // Each call moves down one row, so rows follow the order of the calls, and the first one lands
    // on row 2 under the header.
    auto addRow = [&](const char* label, auto cellText) {
        ++row;
        AddText(row, 1, "%s", label);
        for (int s = 0; s < kMkqSideCount; ++s)
            AddText(row, s + 2, "%s", cellText(m_pData->Side[s], m_pResult->Side[s], s).c_str());
    };
    addRow("M / V", [](const MkqSide&, const MkqSideResult& r, int) { return Format("%.0f/%.0f", r.M, r.Qv); });
    addRow("截面验算", [](const MkqSide&, const MkqSideResult& r, int) {
        return r.SectionOk ? std::string("满足") : Marked("不满足");
    });
    // The Z row exists only for a door type other than 0 and pushes the rows below it down by one.
    // Sides 2 and up show --- in it.
    if (m_pData->DoorType != 0) {
        addRow("Z(mm)", [](const MkqSide&, const MkqSideResult& r, int s) {
            if (s >= 2) return std::string("---");
            const std::string z = Format("%.0f", r.Z, 0);
            return r.Z < 0 ? Marked(z) : z;
        });
    }
    // A zero BendState replaces the required area with the marked 超筋.
    addRow("As/ρs", [](const MkqSide& d, const MkqSideResult& r, int) {
        return r.BendState ? Format("%.0f/%.2f", r.AsReq, Ratio(r.AsReq, d)) : Marked("超筋");
    });
    addRow("实配", [](const MkqSide&, const MkqSideResult& r, int) {
        return r.BendState ? std::string(r.Bars[0]) : Marked("---");
    });
    const int grade = m_pData->ZongJinGrade;
    addRow("As/ρs", [grade](const MkqSide& d, const MkqSideResult& r, int) {
        if (!r.BendState) return Marked("---");
        const float area = BarArea(r.Bars[0], 1, grade);
        return Format("%.0f/%.2f", area, Ratio(area, d));
    });
    // The row count is 6 without the Z row and 7 with it.
    m_nRowCount = row;
    return 1;
}
