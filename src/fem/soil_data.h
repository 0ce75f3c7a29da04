#pragma once
// The soil model's records: a soil column at one point of the plan
// (soil_date_xy) as a stack of horizontal layers (soil_layer), listed from the
// top down, with their binary form (the soil files) and the text form of the input
// file. Lengths and elevations in m, unit weights in kN/m³, moduli, cohesion and
// pressures in kN/m², angles in degrees.
#include <cstdint>
#include <cstdio>
#include <vector>

namespace kv::fem {
class TextInput;
}

// One layer: 18 four-byte fields, stored byte for byte (72 bytes) in the soil files.
struct soil_layer {
    std::int32_t Type = 0;
    std::int32_t spare0 = 0;
    float Thick = 5.0f;
    float Gama = 18.0f;
    float Gama1 = 10.0f;  // buoyant unit weight below the groundwater table
    float Es = 1.0e5f;
    float Es1 = 1.5e5f;   // second modulus of the two-modulus settlement
    float fk = 150.0f;
    float zts = 1.0f;
    float e = 0.7f;
    float w = 0.4f;
    float c = 12.0f;
    float sita = 25.0f;
    float fk_factor = 1.0f;
    float spare1 = 1.0f;
    float spare2 = 100.0f;
    float spare3 = 1.0f;
    float f = 150.0f;
};
static_assert(sizeof(soil_layer) == 72, "the layer record is stored byte for byte");

// The soil column at one point: seven header values (28 bytes in the files) and
// its layers, which it owns.
class soil_date_xy {
public:
    std::int32_t Layer_num = 0;
    float dmbg = 1.0f;     // elevation of the column's top
    float dxsbg = -100.0f; // elevation of the groundwater table
    float jdbg = -1.0f;
    float d_bg = 1.0f;
    float f1 = 200.0f;
    float zts = 1.0f;
    std::vector<soil_layer> layers;

    // Binary form: the header, then Layer_num layers. 1 on success, 0 on failure
    // (reported on the error channel).
    int soil_date_xy_read(std::FILE* f);
    int soil_date_xy_write(std::FILE* f) const;

    // The text form of the input file's soil section.
    int soil_date_xy_read_txt(kv::fem::TextInput& in);

    // Cuts (soil_column.cpp). A cut fills `out` with the part
    // of this column below (down) or above (up) elevation z: 1, or 0 with the error
    // channel told when z does not cut the column.
    int get_soil_date_down(soil_date_xy* out, float z) const;
    int get_soil_date_up(soil_date_xy* out, float z) const;

    // Releases the layers; Layer_num becomes 0, the other header values stay.
    void free();
};
