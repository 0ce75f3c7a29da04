#pragma once
// The continuous beam's calculation run: the length check, the analysis, the
// text report (conditions, the drawing, the design of every span at its two
// ends and in the span) and the result sheet.
#include <cstdio>

#include "base/datacheck.h"

#include "members/beams/lxl_analysis.h"
#include "members/beams/lxl_sheet.h"

class CBase_SGT;
class CLxlData;
class YXY_Lxl;

// The run: 1 when the model solved, else 0 (the report and the drawing then
// stay as they were). `report` (a text file with script blocks) and `drawing`
// may be null.
int lxl_calculate(CLxlData& data, std::FILE* report, CBase_SGT* drawing);
// 0, with "梁全长 180 m 不能超过 160 m", when the spans in use are longer than 160 m together.
int lxl_check_length(CLxlData& data);
// Where a refused value of the beam lies: span 1.., load 1.. of that span (0
// for the span's own values); span 0 when it lies in no span.
struct LxlPlace {
    int span = 0;
    int load = 0;
};
// Every value of the beam against its range (kv::beams, ranges.h), spans and
// loads named by their place, then the fit rules (fits.h: as below half of every
// span's height, the concrete grade); the first fault wins, its place into
// `where` when given. The run, the dialog's 计算, 读数据 and the opening of an
// item all refuse from it.
kv::check::DataCheck lxl_check(const CLxlData& data, LxlPlace* where = nullptr);
// Where a part load (a from the span's start, c long) ends, in micrometres as
// its values are typed: 4.3 + 1.7 m ends at a 6 m span's end, though 4.3f +
// 1.7f and 6f - 4.3f miss it by a bit. The span's length in the same units.
long long lxl_micrometres(float metres);
// The range of a load's first value, named by its type (P, M, q or q1).
const kv::check::FieldRange& lxl_first_value_range(int type);

// The live loads of the spans in use whose value is below 0 (an upward force
// or line load; a moment's sign is its sense), one a line, "第2跨1号荷载的
// q(kN/m) = -10", "" when there is none. The envelope takes such a load where
// it is unfavourable, as any live load; the dialog asks before it runs.
std::string lxl_negative_live_loads(const CLxlData& data);
// The conditions block; nothing when the error code is set or there is no file.
void lxl_report_conditions(CLxlData& data, const YXY_Lxl& model, LXL_SPAN_STEEL steel[], std::FILE* fp);
// The results block: the forces and the design of every span; fills `steel`.
// Sets both moment factors of the data back to 1.0 first. Returns 1.
int lxl_report_results(CLxlData& data, const YXY_Lxl& model, LXL_SPAN_STEEL steel[], std::FILE* fp);
// The same from the design forces of the spans in use (one per span).
int lxl_report_spans(CLxlData& data, const LXL_SPAN_FORCE forces[], LXL_SPAN_STEEL steel[], std::FILE* fp);

// The sheet of a solved model.
void lxl_draw_sheet(CLxlData& data, const YXY_Lxl& model, const LXL_SPAN_STEEL steel[], CBase_SGT* d);
