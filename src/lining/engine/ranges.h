#pragma once
// The entries both lining data objects take from one table: the tunnel lining's
// file reader names a faulty field by them, and the shelter lining's ranges
// (lining/shelter/ranges.h) use the same entries for its grids and checks.
#include <string>

#include "base/datacheck.h"

namespace kv::lining::range {

using kv::check::FieldRange;

// No lining is thicker than 5 m.
inline constexpr double kThickest = 5000;
// What the grids have always taken for coefficients and loads.
inline constexpr double kBig = 1000000;
// The least value of a field that must be above 0: one the data file keeps with
// its six decimals (a smaller one would be written as 0 and refused on reading).
inline constexpr double kLeast = 0.001;

inline constexpr FieldRange kCover{"as(mm)", "mm", 0, kThickest};
// The grades the grade cell offers.
inline constexpr FieldRange kConGrade{"混凝土强度等级", "", 15, 80, false, true};
inline constexpr FieldRange kSegments{"计算分段数", "", 2, 100, false, true};
inline constexpr FieldRange kIterations{"计算迭代次数", "", 1, 100, false, true};
inline constexpr FieldRange kCheckLevel{"抗力验证要求", "", 0, 1, false, true};

// The bars of both faces lie within the thinnest part of the lining, below its
// mid-depth: `cover` (mm) below `thinnest` (mm), then below its half, named by
// the part: "as(mm) = 200 应小于拱顶厚的一半 150".
inline void CoverFits(kv::check::DataCheck& check, double cover, const std::string& part, double thinnest) {
    check.Below(kCover.label, cover, "衬砌最小厚度", thinnest)
        .Below(kCover.label, cover, (part + "的一半").c_str(), thinnest / 2.0);
}

}  // namespace kv::lining::range
