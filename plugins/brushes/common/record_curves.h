// Curves as the record holds them: up to sixteen (x, y) points in a fixed
// array and a count.  Longer curves are thinned to sixteen points spread
// evenly over the source, its first and last point always kept.
#pragma once

#include <cstdint>
#include <span>

namespace velmo {

// Sixteen (x, y) points, laid out like the record's curve fields.
using CurvePoints = float[16][2];

struct CurvePoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Writes `points` into `out`, thinned to sixteen when there are more (slot
// i takes point round(i (n - 1) / 15)).  Returns the points written; slots
// past them are left as they were.
uint32_t ThinCurve(std::span<const CurvePoint> points, CurvePoints& out);

// Copies the first `count` points (at most sixteen) into a record curve
// field and zeroes the slots past them, so no stale points follow the count.
void StoreCurve(const CurvePoints& points, uint32_t count, CurvePoints& field, uint32_t& field_count);

// Writes the two-point curve (0, at_no_pressure), (1, 1) and returns its
// count, 2.  Slots past the two are left as they were.
uint32_t SetTwoPointCurve(CurvePoints& points, float at_no_pressure);

}  // namespace velmo
