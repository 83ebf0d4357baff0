/*
 * Fits curves into the record's fixed arrays: ThinCurve and SetTwoPointCurve fill an array and
 * return its count, the pair StoreCurve takes.
 */
#include "common/record_curves.h"

#include <algorithm>

#include "common/import_limits.h"

namespace velmo {

uint32_t ThinCurve(std::span<const CurvePoint> points, CurvePoints& out) {
    const uint64_t n = points.size();
    const uint32_t kept = uint32_t(std::min<uint64_t>(n, kMaxCurvePointsKept));
    constexpr uint64_t kLastSlot = kMaxCurvePointsKept - 1;
    // With 20 points, slot 2 takes (2 * 19 * 2 + 15) / 30 = 3 and slot 15 takes 19, the last. An
    // empty curve skips the loop, so n - 1 never wraps.
    for (uint32_t i = 0; i < kept; ++i) {
        // round((n - 1) * i / 15) in integers; the quotient is never
        // exactly a half, so the rounding direction of ties never matters.
        const uint64_t source = n <= kMaxCurvePointsKept ? i : (2 * (n - 1) * i + kLastSlot) / (2 * kLastSlot);
        out[i][0] = points[source].x;
        out[i][1] = points[source].y;
    }
    return kept;
}

void StoreCurve(const CurvePoints& points, uint32_t count, CurvePoints& field, uint32_t& field_count) {
    // Clamped first, so the stored count never exceeds the array.
    count = std::min(count, kMaxCurvePointsKept);
    for (uint32_t i = 0; i < kMaxCurvePointsKept; ++i) {
        field[i][0] = i < count ? points[i][0] : 0.0f;
        field[i][1] = i < count ? points[i][1] : 0.0f;
    }
    field_count = count;
}

uint32_t SetTwoPointCurve(CurvePoints& points, float at_no_pressure) {
    points[0][0] = 0.0f;
    points[0][1] = at_no_pressure;
    points[1][0] = 1.0f;
    points[1][1] = 1.0f;
    return 2;
}

}  // namespace velmo
