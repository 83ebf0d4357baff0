// Uncompressed BMP (8-bit with palette, 24-bit, 32-bit) to a grey plane.
#pragma once

#include <cstdint>
#include <span>

#include "common/brush_record.h"

namespace velmo {

// Every check comes before the first write: on false the plane is untouched.
bool DecodeBmp(std::span<const uint8_t> bytes, GrayPlane& plane);

// The bytes that suffice to decode a file, read from its first
// kBmpHeadBytes: up to where its pixel rows end.  The file's first that
// many bytes decode exactly as the whole file does, so the rest need not
// be read.  0 when those first bytes already refuse it.
inline constexpr uint64_t kBmpHeadBytes = 54;
uint64_t BmpBytesNeeded(std::span<const uint8_t> head);

}  // namespace velmo
