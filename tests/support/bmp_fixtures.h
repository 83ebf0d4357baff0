// A BMP writer for tests: 8-bit with a palette, 24-bit and 32-bit, stored
// bottom-up or top-down, with knobs that make the header lie.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "fixtures.h"

namespace fixtures {

struct Rgb {
    uint8_t r = 0;
    uint8_t g = 0;
    uint8_t b = 0;
};

struct BmpOptions {
    uint16_t bits_per_pixel = 24;  // the layout really written: 8, 24 or 32
    bool top_down = false;         // rows stored top row first, height field negative
    // 8-bit only: the palette written after the info header.  Empty means a
    // 256-entry grey ramp (entry i is R = G = B = i), so grey pixels are
    // their own indices.
    std::vector<Rgb> palette;
    uint32_t colours_used = 0;  // the colours-used field, as written
    uint8_t fourth_byte = 255;  // 32-bit: the byte after blue, green, red
    uint32_t gap = 0;           // zero bytes between the palette and the pixel data
    // Lies: each replaces only the header field; the layout stays the true one.
    std::optional<uint32_t> pixel_offset;      // field at 10
    std::optional<uint32_t> info_header_size;  // field at 14 (40 real bytes are still written below 40;
                                               // at 40 or more the info header is padded to this size)
    std::optional<int32_t> width_field;        // field at 18
    std::optional<int32_t> height_field;       // field at 22, sign included
    std::optional<uint16_t> bits_field;        // field at 28
    std::optional<uint32_t> compression;       // field at 30
};

// Pixels are given top row first, width x height of them; rows are padded to
// a multiple of 4 bytes.  Grey form: one byte per pixel, written as
// R = G = B, or as the palette index at 8 bits.  RGB form: 24 or 32 bits
// only (throws std::invalid_argument otherwise).
Bytes Bmp(int width, int height, const Bytes& grey, const BmpOptions& options = {});
Bytes BmpRgb(int width, int height, const std::vector<Rgb>& pixels, const BmpOptions& options = {});

// A plain bitmap of one grey value everywhere, for tree fixtures.
Bytes FlatBmp(int width, int height, uint8_t grey, uint16_t bits_per_pixel = 8);

}  // namespace fixtures
