// The facility taken from stb_image: PNG to RGBA.  Every allocation the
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
// needs more than the decoder's allocation ceiling, or when the import's
// work allowance is spent.  A decode that fails is charged to the
// allowance with the bytes it asked for; one that succeeds is bounded by
// the pixel budget instead.  When the system refuses the decoder memory,
// std::bad_alloc ends the import under the memory rule.
bool DecodePngRgba(std::span<const uint8_t> bytes, RgbaImage& out);

// What the decoder asked for since the tally was last started.
struct DecoderTally {
    uint64_t requested_bytes = 0;
    bool system_refused = false;  // the system, not the ceiling, said no
};
void StartDecoderTally();
DecoderTally ReadDecoderTally();

// The decoder's allocator hooks.
void* DecoderAllocate(size_t bytes);
void* DecoderReallocate(void* block, size_t bytes);
void DecoderFree(void* block);

}  // namespace velmo
