#pragma once
// The rigid frame's calculation: the model the geometry editor left in the work
// folder analysed, every member designed, the report and the seven diagrams
// written there under the data's names.
#include "base/datacheck.h"

class CGjData;

// The frame's values that no frame can have (a moment factor, stirrup spacing
// or diagram scale of 0 or less, an as below 0 or over 10 m, a number that is
// none), first one first. The run refuses them; the dialog asks before it runs.
kv::check::DataCheck gj_check(const CGjData& data);

// 1 when the run succeeded, 0 otherwise; the reason and the end of the run
// ("计算成功 !" / "计算不成功 !") go to the message window. kGjRefused when
// gj_check refused the data, or a load of the model names a load case outside
// 1 … 10: then the item's earlier drawings and report are left as they were.
inline constexpr int kGjRefused = -1;
int gj_calculate(CGjData* data);
