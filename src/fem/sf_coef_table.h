#pragma once
// Soil flexibility by layer-wise summation: the settlement of a point of the
// base under a unit force or a unit pressure on a rectangle, summed layer by
// layer over a soil column already cut at the base (depth measured from its top),
// each layer's share of the vertical stress divided by its modulus Es.
//
// The depth integral of the rectangle corner coefficient is tabulated for 14
// aspect ratios and 101 depths. It follows from the method alone, so the table
// is filled once per process on its first use and shared: making an object costs
// nothing. Results in m per kN (point forces) or m per kN/m² (rectangles).
#include "fem/soil_data.h"

class sf_coef_table {
public:
    static constexpr int kRows = 14;
    static constexpr int kDepths = 101;  // depth ratios 0, 0.2, ... 20.0

    sf_coef_table();

    // The shared rows (filled on the first call); entry k of row r is
    // I(m_r, 0.2·k), m_r the row's aspect ratio (1.0, 1.2, ... 20.0).
    static const float (*sf_table())[kDepths];

    // Corner coefficient α(m, n) of a uniformly loaded rectangle for the aspect
    // ratio last set by cal_sf (per thread).
    static float sf_integrand(float n);
    // I(m, n) = ∫ α(m, t) dt from 0 to n, integrated.
    static float cal_sf(float m, float n);
    // I(m, n) from the table (m ≥ 1), integrated beyond it.
    float get_sf(float m, float n) const;

    // ∫ of the Boussinesq vertical stress of a unit point load from depth 0 to z,
    // at the plan distance of the two points.
    static float cal_point_settle(float x1, float y1, float x2, float y2, float z);
    // Settlement at (x1, y1) of a unit point force at (x2, y2).
    float cal_soil_defor_point(const soil_date_xy* column, float x1, float y1, float x2, float y2) const;
    // Settlement under the corner of an l1 × l2 rectangle under unit pressure.
    float cal_soil_defor_rect(const soil_date_xy* column, float l1, float l2) const;
    // Settlement at (px, py) of unit pressure on the sx × sy rectangle centred at (cx, cy).
    float cal_soil_defor_rect_at(const soil_date_xy* column, float px, float py, float sx, float sy, float cx,
                                 float cy) const;
    // F(i, j): the settlement at node i of a unit force at node j spread over node
    // j's tributary area (a square of that area when near, a point force when far).
    float cal_soil_softness(float area, const soil_date_xy* column, float xi, float yi, float xj,
                            float yj) const;
};
