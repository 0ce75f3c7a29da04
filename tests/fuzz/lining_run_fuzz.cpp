// The lining data file "HYDRAULIC_TUNNEL_LINING_V10" computed as the lining run
// does: what was read draws its calculation sketch and runs the current section
// type's calculation (`CTunnelLiningData::JiSuan`) into a report. The run must
// come back (a refusal or a result), every drawing it made holds finite
// co-ordinates only, and neither the report nor the detailed log prints a
// number that is none ("nan") or infinite ("inf").
#include "fuzz_support.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "base/globals.h"
#include "drawing/base_sgt.h"
#include "lining/sections/tunnel_lining_data.h"

namespace {

// Keeps every drawing the run makes: the run hands its sections these instead
// of its own, which it frees before it returns.
class KeptDrawings : public CTunnelLiningData {
public:
    CBase_SGT* GetDrawing(int which) const override {
        if (!CTunnelLiningData::GetDrawing(which)) return nullptr;
        auto& kept = m_kept[which];
        if (!kept) kept = NewDxf();
        return kept.get();
    }
    mutable std::unique_ptr<CBase_SGT> m_kept[kDrawingCount];
};

bool AllFinite(const CBase_SGT& d) {
    for (const kv::drawing::Entity& e : d.Entities()) {
        for (double v : {e.x1, e.y1, e.x2, e.y2, e.x3, e.y3, e.x4, e.y4, e.radius, e.startAngle, e.endAngle, e.height,
                         e.rotation})
            if (!std::isfinite(v)) return false;
        for (const kv::drawing::Vertex& v : e.vertices)
            if (!std::isfinite(v.x) || !std::isfinite(v.y) || !std::isfinite(v.bulge)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kv::fuzz::ClearFolder();
    G_strWorkPath = kv::fuzz::Folder();
    const std::string input = kv::fuzz::WriteInput("input.DAT", data, size);
    auto lining = std::make_unique<KeptDrawings>();
    if (lining->LoadData(input.c_str()) != 1) return 0;
    lining->SetFileName("&KV_0001");
    lining->m_strName = "fuzz";
    // A run's time grows with the elements per part and the resistance
    // iterations the file asks for: both are capped here so that one input
    // stays short (a file asking for thousands is a long run, not a hang).
    lining->m_nFenDuanShu = std::min(lining->m_nFenDuanShu, 8);
    if (CJieMianBase* section = lining->GetCurJieMian())
        section->m_nMaxDieDai = std::min(section->m_nMaxDieDai, 20);

    std::unique_ptr<CBase_SGT> sketch = CTunnelLiningData::NewDxf();
    lining->Draw(sketch.get());
    if (!AllFinite(*sketch)) kv::fuzz::Fail("the calculation sketch has a co-ordinate that is no finite number");

    const std::string reportPath = kv::fuzz::Folder() + "report.txt";
    std::FILE* report = std::fopen(reportPath.c_str(), "w");
    if (!report) kv::fuzz::Fail("no report file");
    lining->JiSuan(report);
    std::fclose(report);

    for (const auto& drawing : lining->m_kept)
        if (drawing && !AllFinite(*drawing)) kv::fuzz::Fail("a run's drawing has a co-ordinate that is no finite number");
    if (kv::fuzz::PrintsNoNumber(kv::fuzz::ReadBytes(reportPath))) kv::fuzz::Fail("the report prints nan or inf");
    if (kv::fuzz::PrintsNoNumber(kv::fuzz::ReadBytes(G_strWorkPath + "&KV_0001_LOG.TXT")))
        kv::fuzz::Fail("the detailed log prints nan or inf");
    return 0;
}
