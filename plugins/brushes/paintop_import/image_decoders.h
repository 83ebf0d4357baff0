// The three facilities taken from stb_image: PNG to RGBA, and zlib-wrapped
// and raw Deflate inflating into a fixed buffer.  Every allocation the
// decoder makes goes through DecoderAllocate, which refuses any single
// request above kMaxDecoderAllocation; the decoder reports that as an
// ordinary failure.
#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace velmo {

struct DecoderPixelsDeleter {
    void operator()(uint8_t* pixels) const;
};

// 8-bit RGBA pixels, row-major from the top row, width * height * 4 bytes.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    std::unique_ptr<uint8_t, DecoderPixelsDeleter> pixels;
};

// Decodes a PNG held in memory into RGBA (16-bit channels arrive reduced
// to 8 bits).  False for anything that is not a decodable PNG, or that
// needs more than the decoder's allocation ceiling.
bool DecodePngRgba(std::span<const uint8_t> bytes, RgbaImage& out);

// Inflates a complete zlib stream (RFC 1950) into `out`, which never grows.
// Returns the number of bytes produced, or -1 when the stream is malformed
// or would not fit.
int64_t InflateZlibInto(std::span<const uint8_t> stream, std::span<uint8_t> out);

// Inflates a raw Deflate stream (no zlib header) into `out`, which never
// grows.  Returns the bytes produced, or -1 on any error.
int64_t InflateRawInto(std::span<const uint8_t> stream, std::span<uint8_t> out);

// The decoder's allocator hooks.
void* DecoderAllocate(size_t bytes);
void* DecoderReallocate(void* block, size_t bytes);
void DecoderFree(void* block);

}  // namespace velmo
