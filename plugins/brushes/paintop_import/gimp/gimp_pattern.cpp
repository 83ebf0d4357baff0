/*
 * Reads a GIMP pattern into a grey plane, with transparent pixels laid over white. ReadGimpPattern
 * first asks LooksLikeGimpPattern, whose length test makes the fixed header fields readable, then
 * checks each field before it allocates. The plane is stored only after the last pixel, so a false
 * return leaves it unchanged.
 */
#include "paintop_import/gimp/gimp_pattern.h"

#include <cstring>
#include <vector>

#include "common/import_limits.h"
#include "common/plane_operations.h"
#include "paintop_import/gimp/gimp_brush.h"

namespace velmo {

namespace {

// Header size, version, width, height, bytes per pixel and the magic.
constexpr uint64_t kPatternHeaderMinimum = 24;
constexpr uint64_t kPatternMagicAt = 20;

}  // namespace

bool LooksLikeGimpPattern(std::span<const uint8_t> bytes) {
    return bytes.size() >= kPatternHeaderMinimum && std::memcmp(bytes.data() + kPatternMagicAt, "GPAT", 4) == 0;
}

bool ReadGimpPattern(std::span<const uint8_t> bytes, GrayPlane& plane) {
    if (!LooksLikeGimpPattern(bytes)) return false;
    const uint64_t length = bytes.size();
    const uint64_t header_size = ReadBigEndian32(bytes, 0);
    // The upper bound keeps length - header_size below from wrapping.
    if (header_size < kPatternHeaderMinimum || header_size > length) return false;
    if (ReadBigEndian32(bytes, 4) != 1) return false;
    const uint32_t width = ReadBigEndian32(bytes, 8);
    const uint32_t height = ReadBigEndian32(bytes, 12);
    if (width == 0 || width > kMaxTipSide || height == 0 || height > kMaxTipSide) return false;
    const uint32_t bytes_per_pixel = ReadBigEndian32(bytes, 16);
    if (bytes_per_pixel < 1 || bytes_per_pixel > 4) return false;
    const uint64_t pixel_count = uint64_t(width) * height;
    // A 100 by 50 RGB pattern needs 15000 bytes after its header; extra bytes behind the pixels
    // are accepted.
    if (pixel_count * bytes_per_pixel > length - header_size) return false;

    PlanePixels grey(static_cast<size_t>(pixel_count));
    const uint8_t* source = bytes.data() + header_size;
    uint8_t* out = grey.data();
    for (size_t i = 0; i < grey.size(); ++i, source += bytes_per_pixel) {
        // Grey, grey and alpha, RGB, RGBA: the second byte of a grey pixel
        // is its alpha, the fourth of a colour one.
        const uint32_t value = bytes_per_pixel <= 2 ? source[0] : Luma(source[0], source[1], source[2]);
        // Pixels of 1 or 3 bytes carry no alpha and count as opaque.
        const uint32_t alpha = bytes_per_pixel == 2 ? source[1] : bytes_per_pixel == 4 ? source[3] : 255;
        out[i] = GreyOverWhite(value, alpha);
    }
    plane.width = int32_t(width);
    plane.height = int32_t(height);
    plane.pixels = std::move(grey);
    return true;
}

}  // namespace velmo
