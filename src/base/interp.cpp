/*
 * Looks up a value by piecewise-linear interpolation in a table that runs up or down.
 */
#include "base/interp.h"

float liner_inter(const float* xs, const float* ys, int n, float x) {
    if (n <= 0 || !xs || !ys) return 0.0f;
    if (n == 1) return ys[0];
    // Only the two ends set the direction.
    bool rising = xs[n - 1] >= xs[0];
    // Clamp at the ends of the table.
    if (rising ? x <= xs[0] : x >= xs[0]) return ys[0];
    if (rising ? x >= xs[n - 1] : x <= xs[n - 1]) return ys[n - 1];
    for (int i = 1; i < n; ++i) {
        bool inside = rising ? x <= xs[i] : x >= xs[i];
        if (inside) {
            float dx = xs[i] - xs[i - 1];
            // A repeated abscissa returns the later row instead of dividing by zero.
            if (dx == 0.0f) return ys[i];
            // xs {0, 10}, ys {0, 100}, x 2.5 gives 25.
            return ys[i - 1] + (ys[i] - ys[i - 1]) * (x - xs[i - 1]) / dx;
        }
    }
    return ys[n - 1];
}
