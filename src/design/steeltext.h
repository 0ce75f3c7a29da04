#pragma once
// A required steel area as the reports and drawings show it. The design keeps
// an over-reinforced section as a negative area; no one is to read "-1" as an
// area, so it is shown as "超筋".
#include <string>

// "超筋" for a negative area, else the area printed with `format` ("%.0f").
std::string SteelAreaText(float area, const char* format);
