// The facility taken from stb_image: PNG to 8-bit pixels.  Every allocation the
// decoder makes goes through DecoderAllocate, which refuses any single
// request above kMaxDecoderAllocation; the decoder reports that as an
// ordinary failure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>

#include "common/file_loading.h"

namespace velmo {

struct DecoderPixelsDeleter {
    void operator()(uint8_t* pixels) const;
};

// 8-bit pixels as the PNG holds them, row-major from the top row,
// `channels` bytes each: 1 grey, 2 grey and alpha, 3 RGB or 4 RGBA.  A
// palette arrives as RGB, or RGBA when it has transparency; a transparent
// colour (a tRNS chunk) adds an alpha channel; 16-bit channels arrive
// reduced to 8 bits.
struct DecodedPng {
    int32_t width = 0;
    int32_t height = 0;
    int32_t channels = 0;
    std::unique_ptr<uint8_t, DecoderPixelsDeleter> pixels;
};

// Decodes a PNG held in memory, keeping its own channels so that a grey or
// palette image is never widened to RGBA.  False for anything that is not
// a decodable PNG, or that needs more than the decoder's allocation
// ceiling, or when `work` is spent.  A decode that fails is charged to
// `work` with the bytes it asked for; one that
// succeeds is bounded by the pixel budget instead.  When the system
// refuses the decoder memory, std::bad_alloc ends the import as out of
// memory.
bool DecodePng(WorkAllowance& work, std::span<const uint8_t> bytes, DecodedPng& out);

// The sides a PNG's header chunk states, read without decoding, so that a
// caller can refuse an image before the decoder allocates for it.  False
// when the bytes do not begin with a header chunk.
bool ReadPngSides(std::span<const uint8_t> png, uint32_t& width, uint32_t& height);

namespace detail {

template <int32_t kChannels, typename Each>
inline void EachPixel(size_t i, const uint8_t* pixel, Each& each) {
    if constexpr (kChannels == 1) each(i, pixel[0], pixel[0], pixel[0], uint8_t(255));
    if constexpr (kChannels == 2) each(i, pixel[0], pixel[0], pixel[0], pixel[1]);
    if constexpr (kChannels == 3) each(i, pixel[0], pixel[1], pixel[2], uint8_t(255));
    if constexpr (kChannels == 4) each(i, pixel[0], pixel[1], pixel[2], pixel[3]);
}

// Sixteen pixels at a time from a local copy: a loop of fixed length over
// bytes nothing else can reach is one the compiler makes vector code of,
// and these loops are most of what turning an image grey costs.
template <int32_t kChannels, typename Each>
void EachPixelOf(const uint8_t* pixels, size_t count, Each& each) {
    constexpr size_t kBlock = 16;
    size_t i = 0;
    for (; i + kBlock <= count; i += kBlock) {
        uint8_t block[kBlock * kChannels];
        std::memcpy(block, pixels + i * kChannels, sizeof block);
        for (size_t j = 0; j < kBlock; ++j) EachPixel<kChannels>(i + j, block + j * kChannels, each);
    }
    for (; i < count; ++i) EachPixel<kChannels>(i, pixels + i * kChannels, each);
}

}  // namespace detail

// Calls `each(i, r, g, b, a)` for every pixel i, with the values an RGBA
// decode of it would give: grey repeated, alpha 255 where there is none.
template <typename Each>
void ForEachRgba(const DecodedPng& image, Each&& each) {
    const size_t count = size_t(image.width) * size_t(image.height);
    const uint8_t* p = image.pixels.get();
    switch (image.channels) {
        case 1:
            detail::EachPixelOf<1>(p, count, each);
            break;
        case 2:
            detail::EachPixelOf<2>(p, count, each);
            break;
        case 3:
            detail::EachPixelOf<3>(p, count, each);
            break;
        default:
            detail::EachPixelOf<4>(p, count, each);
            break;
    }
}

// Whether every pixel has red, green and blue equal (a grey or grey and
// alpha image always has).
bool AllGrey(const DecodedPng& image);

// Whether any pixel is less than opaque.  Alpha is looked at a block at a
// time: a loop without an early exit inside runs much faster, and a
// transparent image shows it in its first block or so.
bool AnyTransparent(const DecodedPng& image);

// What the decoder asked for during one decode.
struct DecoderTally {
    uint64_t requested_bytes = 0;
    bool system_refused = false;  // the system, not the ceiling, said no
};
// Counts the decoder's requests into `tally` while it lives.
class DecoderTallyScope {
public:
    explicit DecoderTallyScope(DecoderTally& tally);
    ~DecoderTallyScope();
    DecoderTallyScope(const DecoderTallyScope&) = delete;
    DecoderTallyScope& operator=(const DecoderTallyScope&) = delete;

private:
    DecoderTally* outer_;
};

// The decoder's allocator hooks.
void* DecoderAllocate(size_t bytes);
void* DecoderReallocate(void* block, size_t bytes);
void DecoderFree(void* block);

}  // namespace velmo
