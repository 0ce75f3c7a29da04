#pragma once
// The rigid frame's calculation: the model the geometry editor left in the work
// folder analysed, every member designed, the report and the seven diagrams
// written there under the data's names.
#include <string>

#include "base/datacheck.h"

class CGjData;

// The frame's values against their ranges (kv::beams, ranges.h: moment factors
// 0.7 to 1.5 and 1.2, as, stirrup spacing, diagram scales) and the concrete
// grade, first fault first; as below half of every member's h is asked of the
// model when the run reads it.
// The run, the dialog's 计算, 读数据 and the opening of an item refuse from it.
kv::check::DataCheck gj_check(const CGjData& data);

// 1 when the run succeeded, 0 otherwise; the reason and the end of the run
// ("计算成功 !" / "计算不成功 !") go to the message window. kGjRefused when
// gj_check refused the data, the model read holds a member or node no frame
// has (as past half a member's h), a civil-air-defence frame more than 25
// nodes, or a load of a case outside 1 … 10: then the item's earlier drawings
// and report are left as they were.
// With `refusal`, the refusal's message there for the caller to show in front
// ("" for a run that was not refused).
inline constexpr int kGjRefused = -1;
int gj_calculate(CGjData* data, std::string* refusal = nullptr);
