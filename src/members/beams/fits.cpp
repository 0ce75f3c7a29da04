#include "members/beams/fits.h"

#include "base/globals.h"
#include "codes/guifan.h"
#include "members/beams/ranges.h"

namespace kv::beams {

void GradeFits(kv::check::DataCheck& check, int grade) {
    const bool inRange = kv::check::RangeRefusal(kConGrade, grade).empty();
    check.In(kConGrade, grade);
    // Between C15 and C80 only the grades of the code's table are concrete;
    // named beside any other fault (a grade out of range is named by it).
    if (inRange && *GF_GetConSign(G_guifan, grade) == '\0')
        check.Fail(kv::check::FieldLabel(kConGrade) + " " + std::to_string(grade) + " 不是所列的混凝土强度等级");
}

void CoverFits(kv::check::DataCheck& check, double cover, const std::string& depth, double depthValue) {
    check.Below("配筋计算as(mm)", cover, (depth + "的一半").c_str(), depthValue / 2.0);
}

void FlangesFit(kv::check::DataCheck& check, int h, int hf, int hf1) {
    const std::string bound =
        hf == 0 ? std::string("h") : "h - hf (" + kv::check::PlainNumber(h) + " - " + kv::check::PlainNumber(hf) + ")";
    check.Below("hf'(mm)", hf1, bound.c_str(), static_cast<double>(h) - hf);
}

std::string SectionKindRefusal(int kind, const char* const* names, int count) {
    if (kind <= 1 || kind > count) return {};
    return std::string("截面型式 ") + names[kind - 1] + "  不能计算";
}

}  // namespace kv::beams
