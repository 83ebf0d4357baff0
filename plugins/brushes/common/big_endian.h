// Big-endian numbers, as PNG and the GIMP formats store them.
#pragma once

#include <cstdint>
#include <span>

namespace velmo {

// The big-endian 32-bit number at `at`; the caller has checked that its
// four bytes are there.
inline uint32_t ReadBigEndian32(std::span<const uint8_t> bytes, uint64_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
           uint32_t(bytes[at + 3]);
}

}  // namespace velmo
