// Operations on grey planes shared by the formats: turning by quarter
// turns, inverting, mirroring, and the grey of a colour.
#pragma once

#include <cstdint>

#include "common/brush_record.h"

namespace velmo {

// (77 R + 150 G + 29 B) / 256, truncated.  The weights sum to 256, so white
// stays 255.
inline uint32_t Luma(uint32_t r, uint32_t g, uint32_t b) { return (77 * r + 150 * g + 29 * b) >> 8; }

// A pattern pixel's grey laid over white by its alpha, rounded: a
// transparent pixel's colour means nothing, and a pattern whose shape lives
// only in its alpha must not come out flat.
inline uint8_t GreyOverWhite(uint32_t grey, uint32_t alpha) {
    return uint8_t((grey * alpha + 255 * (255 - alpha) + 127) / 255);
}

// The plane turned by `turns` quarter turns clockwise (negative turns go
// the other way).
GrayPlane RotateQuarterTurns(const GrayPlane& plane, int32_t turns);

// The plane with every value v replaced by 255 - v.
GrayPlane InvertedPlane(const GrayPlane& plane);

// Mirrors the plane in place: left to right with `flip_x`, top to bottom
// with `flip_y`.  Pixels shared with other planes are copied first.
void MirrorPlane(GrayPlane& plane, bool flip_x, bool flip_y);

}  // namespace velmo
