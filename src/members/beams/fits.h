#pragma once
// The relations the parts of a beam-family member keep among themselves, beside
// the ranges of ranges.h: each module's check asks them after the ranges, on the
// same roads (计算, 读数据, the opening of an item), and a refusal names both
// fields and their values.
#include "base/datacheck.h"

#include <string>

namespace kv::beams {

// The grade is one the grade lists offer (kConGrade and the code's table).
void GradeFits(kv::check::DataCheck& check, int grade);

// The bars of both faces lie each in its own half: as below half the depth,
// "配筋计算as(mm) = 350 应小于第1跨梁高的一半 350, 不能计算 !".
void CoverFits(kv::check::DataCheck& check, double cover, const std::string& depth, double depthValue);

// The flanges of a T or I section leave it a web: hf + hf' below h, said as
// "hf'(mm) = 300 应小于h - hf (500 - 250) 250, 不能计算 !"; a T section (hf 0)
// as "hf'(mm) = 500 应小于h 500, 不能计算 !".
void FlangesFit(kv::check::DataCheck& check, int h, int hf, int hf1);

}  // namespace kv::beams
