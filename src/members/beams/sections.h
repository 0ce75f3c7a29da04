#pragma once
// The beam-section and column-section modules (梁截面配筋, 柱截面配筋): one
// section designed for entered design forces, its result lines, its report and
// its reinforcement sketch. Each 计算 runs the design twice, into "Message.Box"
// and into the report, and both runs give the same lines.
#include <cstdio>
#include <string>

#include "base/datacheck.h"

#include "members/beams/liang_data.h"
#include "members/beams/zhu_data.h"

class CBase_SGT;

// Why the column cannot be designed, "" when it can: a section kind or
// reinforcement mode outside its list, or the first value out of its range
// (kv::beams, ranges.h), then the fit rules (fits.h: as below half the depth,
// an I section's flanges leaving a web, the concrete grade) and what an I
// section or a circle is designed as (symmetric steel; an I section's flanges
// not narrower than its web, bent and sheared in the web's plane only), each
// named with its value. zhu_calculate tells it on the message channel and writes nothing;
// the dialog's 计算 refuses from it.
std::string zhu_input_fault(const CZhuData& column);
// The same check with every fault it finds: 读数据 and the opening of an item
// name them all at once.
kv::check::DataCheck zhu_check(const CZhuData& column);

// The result lines into a fresh "Message.Box" of the current folder. 0 when the
// file cannot be made or written (nothing is put in place; the column says so on
// the message channel), else 1 (the column: 1 unless an error is pending).
int liang_calculate(CLiangData& beam);
int zhu_calculate(CZhuData& column);

// The report pass: conditions (report level 1 or 2), the drawing's script
// block, "[ 计算结果 ]" and the result lines into `fp` when given; the sketch
// of the last design into `drawing` when given. Return 1.
int liang_report(CLiangData& beam, std::FILE* fp, CBase_SGT* drawing);
int zhu_report(CZhuData& column, std::FILE* fp, CBase_SGT* drawing);

// The beam section's values against their ranges (kv::beams, ranges.h), the
// flanges its kind has above 0 and not narrower than the web, then the fit
// rules (fits.h: as below half of h, the flanges leaving a web, the concrete
// grade), first one first. The
// design refuses them; the dialog asks before it runs, and 读数据 and the
// opening of an item refuse from it too.
kv::check::DataCheck liang_check(const CLiangData& beam);

// The design with its result lines into `fp` (which may be null); the steel
// areas go into the object's results. A T or I section bends with its
// flanges (its case named in a line before the steel; at a support or joint
// the moment is hogging and the top flange lies in tension) and takes shear
// and torsion on its web. 1 on completion; 0 when the design object
// cannot be made (the column also when a pending error stops a tension member).
int liang_design(CLiangData& beam, std::FILE* fp);
int zhu_design(CZhuData& column, std::FILE* fp);

// The reinforcement sketch of a designed section: outline, dimensions in mm,
// rows of bars as wide polylines with their areas, the stirrup with its area.
// Drawn at 1 : 25 of the drawing's scale, the section's bottom centre at the
// given point.
struct CJieMianJT {
    int kind = 0;  // 0 rectangle, 1 T section, 2 I section, 3 bars only, 4 circle
    float h = 0, b = 0, hf = 0, bf = 0, hf1 = 0, bf1 = 0, D = 0;  // mm
    float As = 0, As1 = 0, Asv = 0;  // beam: bottom, top, stirrup total (mm²)
    float Asx = 0, Asx1 = 0, Asy = 0, Asy1 = 0;  // column: top, bottom, left, right
    float Avx = 0, Avy = 0;  // column stirrups at one spacing

    // `column` 0 for a beam, 1 for a column. The dimension fields are scaled in
    // place: a record is drawn once. Returns 0.
    int Draw(CBase_SGT* drawing, float x, float y, int column);
};
