// The shelter lining: its data file, its result file (the same marker) and the
// load tool's exchange file. The first byte picks which. A data file is then
// computed as 计算 does, on the calculation host's road: a refusal, or a report
// and a result summary that print numbers only ("nan" and "inf" fail).
#include "calc_road.h"
#include "module_roundtrip.h"

#include <string>

#include "lining/shelter/shelter_calc.h"
#include "lining/shelter/shelter_data.h"
#include "lining/shelter/shelter_result.h"

namespace {

void ComputeWhatWasRead(const std::string& input) {
    CChenQiData shelter;
    if (shelter.LoadData(input.c_str()) != 1) return;
    // Its files are named after the item's stem and the module's data name.
    shelter.m_strDataName = "CHENQI";
    CChenQiResult result;
    result.m_pChenQi = &shelter;
    CChenQiJiSuan calc;
    calc.m_pData = &shelter;
    calc.m_pResult = &result;
    kv::fuzz::CalculateOnHostRoad(calc);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    switch (data[0] % 3) {
    case 0:
        kv::fuzz::ModuleRoundTrip<CChenQiData>(data + 1, size - 1);
        ComputeWhatWasRead(kv::fuzz::Folder() + "input.DAT");
        break;
    case 1:
        kv::fuzz::ModuleRoundTrip<CChenQiResult>(data + 1, size - 1);
        break;
    default: {
        std::string path = kv::fuzz::WriteInput("ExOut.ini", data + 1, size - 1);
        CChenQiData shelter;
        shelter.DoExOutIni(path.c_str(), 0);
        std::string saved = kv::fuzz::Folder() + "saved.DAT";
        if (shelter.SaveData(saved.c_str()) != 1) kv::fuzz::Fail("loads read cannot be saved");
        CChenQiData again;
        if (again.LoadData(saved.c_str()) != 1) kv::fuzz::Fail("loads read do not read back");
        shelter.DoExOutIni(path.c_str(), 1);
    }
    }
    return 0;
}
