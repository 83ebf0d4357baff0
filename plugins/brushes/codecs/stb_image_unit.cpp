// The one translation unit that compiles stb_image: PNG only, no
// stdio, every function private to this file, allocations through our
// ceiling.
#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

#include "codecs/image_decoders.h"
#include "common/byte_order.h"
#include "common/file_loading.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_HDR
#define STBI_NO_LINEAR
#define STBI_MALLOC(size) velmo::DecoderAllocate(size)
#define STBI_REALLOC(block, size) velmo::DecoderReallocate(block, size)
#define STBI_FREE(block) velmo::DecoderFree(block)
#include <stb/stb_image.h>

namespace velmo {

void DecoderPixelsDeleter::operator()(uint8_t* pixels) const { stbi_image_free(pixels); }

namespace {

// The channels to ask the decoder for: the PNG's own, with alpha when it
// has any (an alpha channel, or a tRNS chunk before its image data, as the
// decoder reads one), so that the decoder converts nothing.  RGBA, which
// holds every PNG, when the chunks do not say.
int ChannelsToAsk(std::span<const uint8_t> png) {
    constexpr uint64_t kSignature = 8, kChunkFrame = 12;
    if (png.size() < kSignature + kChunkFrame + 13 || std::memcmp(png.data() + 12, "IHDR", 4) != 0) return 4;
    const uint8_t colour_type = png[kSignature + 8 + 9];
    bool transparent_colour = false;
    for (uint64_t at = kSignature; at + kChunkFrame <= png.size();) {
        const uint64_t length = ReadBigEndian32(png, at);
        const uint8_t* type = png.data() + at + 4;
        if (std::memcmp(type, "IDAT", 4) == 0) break;
        if (std::memcmp(type, "tRNS", 4) == 0) transparent_colour = true;
        if (length > png.size() - at - kChunkFrame) break;
        at += kChunkFrame + length;
    }
    switch (colour_type) {
        case 0:  // grey
            return transparent_colour ? 2 : 1;
        case 2:  // RGB
        case 3:  // palette
            return transparent_colour ? 4 : 3;
        case 4:  // grey and alpha
            return 2;
        default:
            return 4;
    }
}

}  // namespace

bool DecodePng(WorkAllowance& work, std::span<const uint8_t> bytes, DecodedPng& out) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return false;
    if (!ChargeImportWork(work, 0)) return false;
    int width = 0, height = 0, file_channels = 0;
    const int channels = ChannelsToAsk(bytes);
    DecoderTally tally;
    stbi_uc* pixels;
    {
        const DecoderTallyScope counting(tally);
        pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &file_channels, channels);
    }
    if (pixels == nullptr) {
        if (tally.system_refused) throw std::bad_alloc();
        ChargeImportWork(work, tally.requested_bytes);
        return false;
    }
    if (width < 1 || height < 1) {
        stbi_image_free(pixels);
        return false;
    }
    out.width = width;
    out.height = height;
    out.channels = channels;
    out.pixels.reset(pixels);
    return true;
}

namespace {

template <int32_t kChannels>
bool AnyTransparentOf(const uint8_t* pixels, size_t count) {
    constexpr size_t kAlphaBlock = 4096;
    for (size_t start = 0; start < count; start += kAlphaBlock) {
        uint8_t every_alpha = 255;
        auto each = [&every_alpha](size_t, uint8_t, uint8_t, uint8_t, uint8_t a) { every_alpha &= a; };
        detail::EachPixelOf<kChannels>(pixels + start * kChannels, std::min(count - start, kAlphaBlock), each);
        if (every_alpha != 255) return true;
    }
    return false;
}

}  // namespace

bool AnyTransparent(const DecodedPng& image) {
    const size_t count = size_t(image.width) * size_t(image.height);
    if (image.channels == 2) return AnyTransparentOf<2>(image.pixels.get(), count);
    if (image.channels == 4) return AnyTransparentOf<4>(image.pixels.get(), count);
    return false;
}

bool AllGrey(const DecodedPng& image) {
    if (image.channels <= 2) return true;
    // No early exit: the whole pass in vector code costs less than a
    // pixel-by-pixel loop that stops at the first colour.
    uint8_t differs = 0;
    ForEachRgba(
        image, [&differs](size_t, uint8_t r, uint8_t g, uint8_t b, uint8_t) { differs |= uint8_t((r ^ g) | (g ^ b)); });
    return differs == 0;
}

}  // namespace velmo
