// GIMP patterns (pat) to a grey plane by plain luminance, the way a paper
// pattern from PNG is read: light paper stays light.
#pragma once

#include <cstdint>
#include <span>

#include "common/brush_record.h"

namespace velmo {

// Whether the bytes carry a GIMP pattern's magic where its header keeps it.
bool LooksLikeGimpPattern(std::span<const uint8_t> bytes);

// Reads a whole GIMP pattern: a big-endian header (header size, version 1,
// width, height, bytes per pixel 1 to 4, "GPAT", a NUL-ended name filling
// the rest), then the pixels, top row first; a transparent pixel is laid
// over white.  On failure the plane is as it was.
bool ReadGimpPattern(std::span<const uint8_t> bytes, GrayPlane& plane);

}  // namespace velmo
