#pragma once
// The drawing environment of the member drawings: the layers that symbols go on
// when the caller names none.
#include <string>

struct CTbEnv {
    std::string m_strZhiZuoLayer = "SUPPORT";  // support marks at wall feet and member ends
};

extern CTbEnv G_TbEnv;
