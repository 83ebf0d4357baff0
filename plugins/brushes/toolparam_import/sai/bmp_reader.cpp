/*
 * Turns an uncompressed BMP into a grey plane whose first row is the top of the picture.
 * BmpBytesNeeded and DecodeBmp both start from ReadBmpLayout, so a size worked out from a file's
 * head rests on the same fields that the decoder checks later. Decoding then runs in a fixed
 * order: bounds of the pixel rows, palette, grey conversion into a local buffer, and last the
 * hand-over to the caller's plane.
 */
#include "toolparam_import/sai/bmp_reader.h"

#include <algorithm>
#include <array>

#include "common/byte_order.h"
#include "common/import_limits.h"
#include "common/plane_operations.h"

namespace velmo {

namespace {

constexpr uint64_t kFileHeaderBytes = 14;
constexpr uint64_t kSmallestHeaders = 54;  // file header and a 40-byte info header
constexpr uint32_t kInfoHeaderWithColoursUsed = 40;
constexpr uint32_t kPaletteEntries = 256;

// What the headers say, once they pass every check that needs no more
// than their first kBmpHeadBytes.
struct BmpLayout {
    uint32_t pixel_offset = 0;
    uint32_t info_size = 0;
    int32_t width = 0;
    uint64_t rows = 0;
    bool top_down = false;
    uint16_t bits = 0;
    uint64_t stride = 0;
};

// The size test comes first because it covers every fixed offset read below, and also the
// colours-used field DecodeBmp reads at offset 46.
bool ReadBmpLayout(std::span<const uint8_t> bytes, BmpLayout& layout) {
    if (bytes.size() < kSmallestHeaders || bytes[0] != 'B' || bytes[1] != 'M') return false;
    layout.pixel_offset = ReadLittleEndian32(bytes, 10);
    layout.info_size = ReadLittleEndian32(bytes, 14);
    // These sit at the same place whatever size the info header declares.
    layout.width = int32_t(ReadLittleEndian32(bytes, 18));
    const int32_t height = int32_t(ReadLittleEndian32(bytes, 22));
    layout.bits = ReadLittleEndian16(bytes, 28);
    const uint32_t compression = ReadLittleEndian32(bytes, 30);

    if (layout.width < 1 || layout.width > kMaxBitmapSide) return false;
    // A negative height means the rows are stored top first. The limits hold for both signs, and
    // zero rows are refused.
    if (height == 0 || height < -kMaxBitmapSide || height > kMaxBitmapSide) return false;
    if (compression != 0) return false;
    if (layout.bits != 8 && layout.bits != 24 && layout.bits != 32) return false;

    layout.top_down = height < 0;
    layout.rows = uint64_t(layout.top_down ? -int64_t(height) : int64_t(height));
    // Rows are padded to a multiple of four bytes. A 24-bit row 5 pixels wide has 15 bytes: (15 +
    // 3) / 4 * 4 gives 16.
    layout.stride = (uint64_t(layout.bits) * uint64_t(layout.width) / 8 + 3) / 4 * 4;
    return true;
}

}  // namespace

uint64_t BmpBytesNeeded(std::span<const uint8_t> head) {
    BmpLayout layout;
    if (!ReadBmpLayout(head, layout)) return 0;
    // The floor matters for tiny images: one row of 4 bytes at pixel offset 0 would ask for 4
    // bytes, which ReadBmpLayout then refuses as too short.
    return std::max(kSmallestHeaders, layout.rows * layout.stride + layout.pixel_offset);
}

bool DecodeBmp(std::span<const uint8_t> bytes, GrayPlane& plane) {
    BmpLayout layout;
    if (!ReadBmpLayout(bytes, layout)) return false;
    const auto [pixel_offset, info_size, width, rows, top_down, bits, stride] = layout;
    if (rows * stride + pixel_offset > bytes.size()) return false;

    // Palette entries as grey; an index past the palette's count reads 0.
    std::array<uint8_t, kPaletteEntries> palette_grey{};
    if (bits == 8) {
        uint64_t count = kPaletteEntries;
        if (info_size >= kInfoHeaderWithColoursUsed) {
            const uint32_t colours_used = ReadLittleEndian32(bytes, 46);
            if (colours_used != 0) count = colours_used;
        }
        if (count > kPaletteEntries) return false;
        const uint64_t palette_start = kFileHeaderBytes + uint64_t(info_size);
        // The palette must end before the pixels start. As the pixel offset is already known to
        // lie within the input, this also bounds the entry reads below. With a 40-byte info header
        // and 256 entries the offset must be at least 14 + 40 + 1024 = 1078.
        if (palette_start + 4 * count > pixel_offset) return false;
        for (uint64_t i = 0; i < count; ++i) {
            const size_t entry = size_t(palette_start + 4 * i);  // blue, green, red, reserved
            palette_grey[i] = uint8_t(Luma(bytes[entry + 2], bytes[entry + 1], bytes[entry]));
        }
    }

    const size_t columns = size_t(width);
    PlanePixels grey(columns * size_t(rows));
    const size_t pixel_bytes = bits / 8;
    for (uint64_t y = 0; y < rows; ++y) {
        // Bottom-up files are flipped here: of 3 rows, output row 0 comes from stored row 2.
        const uint64_t stored = top_down ? y : rows - 1 - y;
        const uint8_t* in = bytes.data() + size_t(pixel_offset + stored * stride);
        uint8_t* out = grey.data() + size_t(y) * columns;
        if (bits == 8) {
            for (size_t x = 0; x < columns; ++x) out[x] = palette_grey[in[x]];
        } else {
            // Pixels are stored blue, green, red. In 32-bit files the step of four skips the last
            // byte, so it has no effect on the grey.
            for (size_t x = 0; x < columns; ++x, in += pixel_bytes) out[x] = uint8_t(Luma(in[2], in[1], in[0]));
        }
    }

    plane.width = width;
    plane.height = int32_t(rows);
    plane.pixels = std::move(grey);
    return true;
}

}  // namespace velmo
