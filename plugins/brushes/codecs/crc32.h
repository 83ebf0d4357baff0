// The CRC-32 of ZIP and PNG (reflected polynomial 0xEDB88320).
#pragma once

#include <cstdint>
#include <span>

namespace velmo {

// The CRC-32 of `bytes`, as zlib's crc32 gives it from 0.  Where the
// processor multiplies without carries, 64 bytes are folded at a step.
uint32_t Crc32Of(std::span<const uint8_t> bytes);

}  // namespace velmo
