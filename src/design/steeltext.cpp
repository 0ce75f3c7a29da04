#include "design/steeltext.h"

#include <cstdio>

std::string SteelAreaText(float area, const char* format) {
    if (area < 0) return "超筋";
    char text[64];
    std::snprintf(text, sizeof text, format, area);
    return text;
}
