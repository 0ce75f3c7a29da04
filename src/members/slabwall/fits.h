#pragma once
// The relations the parts of a slab or wall must keep with each other, beside
// the range table (ranges.h): a value inside its own range may still not fit
// the member it belongs to (bars above mid-depth, a load past the lip's end).
// Each module's data check applies its rules after the ranges, so the dialog's
// 计算, 读数据 and the opening of an item refuse alike, naming both fields and
// their values. The second door-frame wall keeps its per-side rules in
// CMkqJsData::RangeCheck, where each side's values are named with the side.
#include <string>

#include "base/datacheck.h"

class BAN_JS_STRUCT;
class CLkqData;
class CMkqData;

namespace kv::slabwall::fit {

// A section designed with bars on both faces: the cover below half the depth,
// where the two layers would meet ("配筋计算as(mm) = 200 应小于板厚的一半 150,
// 不能计算 !"). `depthName` names the depth ("板厚").
void CoverOnBothFaces(kv::check::DataCheck& check, double cover, const std::string& depthName, double depth);

// Slab: the cover on both faces; every edge one the plate tables know; a
// plastic slab's load and given edge moments ones its moments can be found for
// (a load of 0 has none, edge moments past what the load carries unbalance it);
// the surrounding walls thinner than either span.
void Slab(kv::check::DataCheck& check, const BAN_JS_STRUCT& slab);
// The slab loads: soil of no weight only where there is no soil.
void SoilLoad(kv::check::DataCheck& check, float soilH, float soilGamma);
// Walls: the cover on both faces.
void Wall(kv::check::DataCheck& check, const CLkqData& wall);
// A plastic wall's uniform load, which the plate tables must turn into moments
// (a load of 0 gives none), asked once the loads are in their ranges.
void WallLoad(kv::check::DataCheck& check, const CLkqData& wall);
// Door-frame and window-well walls: the cover on both faces of the lip's tip
// (h, a haunch deepens only the root); the door leaf's load (L1) and the blast
// load's width (L2) on the lip; a lip with some load.
void DoorFrame(kv::check::DataCheck& check, const CMkqData& lip);

}  // namespace kv::slabwall::fit
