#include "design/steeltext.h"

#include <cstdio>
#include <cstring>

#include "base/textio.h"

std::string SteelAreaText(float area, const char* format) {
    if (area < 0) return "超筋";
    // Whole square millimetres, as most drawings show them: a large grid's
    // steel drawing writes some hundred thousand, printf's own way took a
    // good part of its time.
    if (std::strcmp(format, "%.0f") == 0) {
        std::string text;
        append_fixed_float(text, area, 0);
        return text;
    }
    char text[64];
    std::snprintf(text, sizeof text, format, area);
    return text;
}
