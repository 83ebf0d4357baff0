// Uncompressed BMP (8-bit with palette, 24-bit, 32-bit) to a grey plane.
#pragma once

#include <cstdint>
#include <span>

#include "brush_record.h"

namespace velmo {

// Every check comes before the first write: on false the plane is untouched.
bool DecodeBmp(std::span<const uint8_t> bytes, GrayPlane& plane);

}  // namespace velmo
