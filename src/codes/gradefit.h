#pragma once
// A concrete grade as a member's check takes it: inside its field's range and
// one the code's table lists, for a grade between C15 and C80 that the table
// lacks (C16, C29) has no strengths to design with.
#include <string>

#include "base/datacheck.h"
#include "base/globals.h"
#include "codes/guifan.h"

namespace kv::codes {

// The grade inside `range`, then in the table of the edition in use; the
// refusal names the field by its label ("砼强度等级 29 不是所列的混凝土强度等级"),
// beside any other fault.
inline void ConcreteGradeFits(kv::check::DataCheck& check, const kv::check::FieldRange& range, int grade) {
    const bool inRange = kv::check::RangeRefusal(range, grade).empty();
    check.In(range, grade);
    if (inRange && *GF_GetConSign(G_guifan, grade) == '\0')
        check.Fail(kv::check::FieldLabel(range) + " " + std::to_string(grade) + " 不是所列的混凝土强度等级");
}

}  // namespace kv::codes
