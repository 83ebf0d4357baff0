#include <cstring>

#include "codecs/image_decoders.h"
#include "common/byte_order.h"

namespace velmo {

bool ReadPngSides(std::span<const uint8_t> png, uint32_t& width, uint32_t& height) {
    // The header chunk comes first: 8 bytes of signature, the chunk's
    // length and type, then width and height.
    constexpr size_t kTypeAt = 12, kWidthAt = 16;
    if (png.size() < kWidthAt + 8 || std::memcmp(png.data() + kTypeAt, "IHDR", 4) != 0) return false;
    width = ReadBigEndian32(png, kWidthAt);
    height = ReadBigEndian32(png, kWidthAt + 4);
    return true;
}

}  // namespace velmo
