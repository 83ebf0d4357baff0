/*
 * Assembles BMP byte streams in memory from pixels given top row first. The public builders check
 * the pixel count against the size, then hand WriteBmp a callback that appends one pixel. WriteBmp
 * does the rest: headers, palette, gap, row order and padding. The layout follows the real width,
 * height and bit depth, so an overridden header field can disagree with bytes that are themselves
 * well formed.
 */
#include "bmp_fixtures.h"

#include <stdexcept>

namespace fixtures {
namespace {

// Writes the 14-byte file header, the info header and the palette, then the
// rows; `pixel` appends the stored bytes of pixel (x, y), y counted from the top.
template <typename PixelWriter>
Bytes WriteBmp(int width, int height, const BmpOptions& options, PixelWriter pixel) {
    const uint32_t bits = options.bits_per_pixel;
    if (bits != 8 && bits != 24 && bits != 32) throw std::invalid_argument("bits per pixel");
    const uint32_t info_size = options.info_header_size.value_or(40);
    // A claimed size below 40 changes only the field, since the 40 bytes of fields are written
    // regardless; a claim of 124 really makes the header 124 bytes long.
    const uint32_t info_bytes = info_size < 40 ? 40 : info_size;
    std::vector<Rgb> palette = options.palette;
    if (bits == 8 && palette.empty()) {
        for (int i = 0; i < 256; ++i) palette.push_back({uint8_t(i), uint8_t(i), uint8_t(i)});
    }
    if (bits != 8) palette.clear();
    // With 8 bits, the default ramp and no gap this is 14 + 40 + 4 * 256 = 1078.
    const uint32_t true_offset = 14 + info_bytes + 4 * uint32_t(palette.size()) + options.gap;
    // Rounds the row up to a multiple of 4 bytes: 3 pixels at 24 bits take 9 bytes, so the stride
    // is 12.
    const uint32_t stride = (bits * uint32_t(width) / 8 + 3) / 4 * 4;

    Bytes out = {'B', 'M'};
    AppendLittleEndian32(out, true_offset + stride * uint32_t(height));  // file size
    AppendLittleEndian32(out, 0);                                        // reserved
    AppendLittleEndian32(out, options.pixel_offset.value_or(true_offset));
    AppendLittleEndian32(out, info_size);
    AppendLittleEndian32(out, uint32_t(options.width_field.value_or(width)));
    AppendLittleEndian32(out, uint32_t(options.height_field.value_or(options.top_down ? -height : height)));
    AppendLittleEndian16(out, 1);  // planes
    AppendLittleEndian16(out, options.bits_field.value_or(uint16_t(bits)));
    AppendLittleEndian32(out, options.compression.value_or(0));
    AppendLittleEndian32(out, stride * uint32_t(height));  // image size
    AppendLittleEndian32(out, 2835);                       // 72 dpi, twice
    AppendLittleEndian32(out, 2835);
    AppendLittleEndian32(out, options.colours_used);
    AppendLittleEndian32(out, 0);  // important colours
    // The fields above end at byte 54, so this adds zeros only when the info header is longer than
    // 40.
    out.resize(14 + info_bytes, 0);
    for (const Rgb& entry : palette) out.insert(out.end(), {entry.b, entry.g, entry.r, 0});
    out.resize(true_offset, 0);

    out.reserve(out.size() + size_t(stride) * size_t(height));
    for (int stored = 0; stored < height; ++stored) {
        // In a bottom-up file of height 3, stored row 0 is y = 2.
        const int y = options.top_down ? stored : height - 1 - stored;
        const size_t row_start = out.size();
        for (int x = 0; x < width; ++x) pixel(out, x, y);
        out.resize(row_start + stride, 0);
    }
    return out;
}

}  // namespace

Bytes Bmp(int width, int height, const Bytes& grey, const BmpOptions& options) {
    if (grey.size() != size_t(width) * size_t(height)) throw std::invalid_argument("pixel count");
    return WriteBmp(width, height, options, [&](Bytes& out, int x, int y) {
        const uint8_t value = grey[size_t(y) * size_t(width) + size_t(x)];
        if (options.bits_per_pixel == 8) {
            out.push_back(value);
            return;
        }
        out.insert(out.end(), {value, value, value});
        if (options.bits_per_pixel == 32) out.push_back(options.fourth_byte);
    });
}

Bytes BmpRgb(int width, int height, const std::vector<Rgb>& pixels, const BmpOptions& options) {
    if (pixels.size() != size_t(width) * size_t(height)) throw std::invalid_argument("pixel count");
    // The callback below appends at least three bytes per pixel, so with an 8-bit stride the
    // closing resize in WriteBmp would cut the row instead of padding it.
    if (options.bits_per_pixel == 8) throw std::invalid_argument("RGB pixels need 24 or 32 bits");
    return WriteBmp(width, height, options, [&](Bytes& out, int x, int y) {
        const Rgb& value = pixels[size_t(y) * size_t(width) + size_t(x)];
        out.insert(out.end(), {value.b, value.g, value.r});
        if (options.bits_per_pixel == 32) out.push_back(options.fourth_byte);
    });
}

Bytes FlatBmp(int width, int height, uint8_t grey, uint16_t bits_per_pixel) {
    BmpOptions options;
    options.bits_per_pixel = bits_per_pixel;
    return Bmp(width, height, Bytes(size_t(width) * size_t(height), grey), options);
}

}  // namespace fixtures
