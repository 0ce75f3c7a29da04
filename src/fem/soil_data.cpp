/*
 * Reads and writes one soil column in the binary form of the soil files, and reads it from the
 * text form of the input file's soil section. The binary reader takes a count and six header
 * floats, checks that the count is positive and that the file can hold that many 72-byte layers,
 * sizes the layer array, then copies the layers word for word. The text reader takes the count and
 * two header values from one line, then appends one parsed layer for each following line. Both
 * readers refuse a layer whose thickness is negative or not finite. On failure they tell the error
 * channel and return 0.
 */
#include "fem/soil_data.h"

#include "base/error.h"
#include "base/textio.h"
#include "fem/binio.h"
#include "fem/fem_alloc.h"
#include "fem/textinput.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using kv::err::kFailure;
namespace bin = kv::fem::bin;

// One layer line of the input file's soil section.
void ParseLayer(const std::string& line, soil_layer& L) {
    // The line gives the type, thickness, unit weight and the two moduli. Every other field of the
    // layer keeps what it already held.
    scan_fields(line, "%d,%f,%f,%f,%f", &L.Type, &L.Thick, &L.Gama, &L.Es, &L.Es1);
    // The text form has no separate value for Gama1, so it takes the same unit weight as above the
    // groundwater table.
    L.Gama1 = L.Gama;
}

// A thickness the settlement can sum: not negative and a finite number (a layer
// of no thickness, absent at this column, is one).
bool ThicknessUsable(const soil_layer& L) { return L.Thick >= 0.0f && std::isfinite(L.Thick); }

}  // namespace

int soil_date_xy::soil_date_xy_read(std::FILE* f) {
    std::int32_t n = 0;
    float h[6];
    // The count comes first, then the six header floats. The header fields change only when both
    // reads succeed.
    bool ok = bin::get_i32(f, n) && bin::get_f32s(f, h, 6);
    if (ok) {
        Layer_num = n;
        dmbg = h[0], dxsbg = h[1], jdbg = h[2], d_bg = h[3], f1 = h[4], zts = h[5];
    }
    // A count of zero or less cannot describe a column. The read stops here only when the error
    // channel then holds a code.
    if (!ok || Layer_num <= 0) {
        tell_error(kFailure, "Layer num error in soil_date_xy_read");
        if (JS_ERROR_CODE) return 0;
    }
    // The count is checked with bin::fits against the 72-byte record before the array is sized.
    if (!bin::fits(f, Layer_num, sizeof(soil_layer)) ||
        !kv::fem::Allocate(layers, static_cast<std::size_t>(Layer_num))) {
        tell_error(kFailure, "Read soil_date error in soil_date_xy");
        return 0;
    }
    if (JS_ERROR_CODE) return 0;
    // sizeof(soil_layer) / 4 is 18 words per layer, so a column of 3 layers is read as 54 words
    // straight into the vector's storage.
    if (!bin::get_words(f, layers.data(), layers.size() * (sizeof(soil_layer) / 4))) {
        tell_error(kFailure, "Read soil_date error in soil_date_xy");
        return 0;
    }
    // A layer of zero thickness passes, but a negative or NaN thickness fails the whole column.
    for (const soil_layer& L : layers)
        if (!ThicknessUsable(L)) {
            tell_error(kFailure, "Layer thick error in soil_date_xy_read");
            return 0;
        }
    return 1;
}

int soil_date_xy::soil_date_xy_write(std::FILE* f) const {
    const float h[6] = {dmbg, dxsbg, jdbg, d_bg, f1, zts};
    if (!bin::put_i32(f, Layer_num) || !bin::put_f32s(f, h, 6)) return 0;
    if (Layer_num <= 0) tell_error(kFailure, "Layer num error in soil_date_xy_write");
    if (JS_ERROR_CODE) return 0;
    // When the vector holds fewer layers than Layer_num, the call returns 0 after the header has
    // already gone out.
    std::size_t n = std::min(layers.size(), static_cast<std::size_t>(Layer_num));
    if (n < static_cast<std::size_t>(Layer_num)) return 0;
    return bin::put_words(f, layers.data(), n * (sizeof(soil_layer) / 4)) ? 1 : 0;
}

namespace {

template <typename NextLine>
int ReadText(soil_date_xy& s, NextLine next) {
    std::string line;
    bool got = next(line);
    if (!got && JS_ERROR_CODE) return 0;
    // The first line holds the layer count and the top and groundwater elevations. The other
    // header values keep what they held.
    scan_fields(line, "%d,%f,%f", &s.Layer_num, &s.dmbg, &s.dxsbg);
    if (s.Layer_num < 1) tell_error(kFailure, "Layer num error in soil_date_xy_read_txt");
    // A count below 1 passes 0 to AllocateForText.
    if (!kv::fem::AllocateForText(s.layers, s.Layer_num > 0 ? static_cast<std::size_t>(s.Layer_num) : 0)) {
        tell_error(kFailure, "Read soil_date error in soil_date_xy_txt");
    }
    if (JS_ERROR_CODE) return 0;
    // Each layer takes its own line, so Layer_num 3 reads three more lines after the header line.
    for (std::int32_t i = 0; i < s.Layer_num; ++i) {
        if (!next(line)) {
            // A file that ends inside the column cannot give its layers.
            if (!JS_ERROR_CODE) tell_error(kFailure, "Read soil_date error in soil_date_xy_txt");
            return 0;
        }
        if (!kv::fem::AppendDefault(s.layers)) {
            tell_error(kFailure, "Read soil_date error in soil_date_xy_txt");
            return 0;
        }
        ParseLayer(line, s.layers.back());
        if (!ThicknessUsable(s.layers.back())) {
            tell_error(kFailure, "Layer thick error in soil_date_xy_read_txt");
            return 0;
        }
    }
    return 1;
}

}  // namespace

int soil_date_xy::soil_date_xy_read_txt(kv::fem::TextInput& in) {
    return ReadText(*this, [&in](std::string& line) { return in.next(line); });
}

void soil_date_xy::free() {
    layers.clear();
    layers.shrink_to_fit();
    Layer_num = 0;
}
