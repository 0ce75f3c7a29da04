/*
 * Turns the relations between a beam member's fields into DataCheck bounds, so a refusal names
 * both fields and the bound's value.
 */
#include "members/beams/fits.h"

#include "base/globals.h"
#include "codes/gradefit.h"
#include "members/beams/ranges.h"

namespace kv::beams {

void GradeFits(kv::check::DataCheck& check, int grade) { kv::codes::ConcreteGradeFits(check, kConGrade, grade); }

void CoverFits(kv::check::DataCheck& check, double cover, const std::string& depth, double depthValue) {
    // The bound is half the depth: a depth of 700 allows an as below 350.
    check.Below("配筋计算as(mm)", cover, (depth + "的一半").c_str(), depthValue / 2.0);
}

void FlangesFit(kv::check::DataCheck& check, int h, int hf, int hf1) {
    const std::string bound =
        hf == 0 ? std::string("h") : "h - hf (" + kv::check::PlainNumber(h) + " - " + kv::check::PlainNumber(hf) + ")";
    check.Below("hf'(mm)", hf1, bound.c_str(), static_cast<double>(h) - hf);
}

}  // namespace kv::beams
