// The one translation unit that compiles stb_image: PNG and zlib only, no
// stdio, every function private to this file, allocations through our
// ceiling.
#include <climits>

#include "image_decoders.h"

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

bool DecodePngRgba(std::span<const uint8_t> bytes, RgbaImage& out) {
    if (bytes.empty() || bytes.size() > size_t(INT_MAX)) return false;
    int width = 0, height = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) return false;
    if (width < 1 || height < 1) {
        stbi_image_free(pixels);
        return false;
    }
    out.width = width;
    out.height = height;
    out.pixels.reset(pixels);
    return true;
}

static bool FitsStb(size_t in, size_t out) { return in <= size_t(INT_MAX) && out <= size_t(INT_MAX); }

int64_t InflateZlibInto(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    if (!FitsStb(stream.size(), out.size())) return -1;
    int produced = stbi_zlib_decode_buffer(reinterpret_cast<char*>(out.data()), int(out.size()),
                                           reinterpret_cast<const char*>(stream.data()), int(stream.size()));
    return produced < 0 ? -1 : int64_t(produced);
}

int64_t InflateRawInto(std::span<const uint8_t> stream, std::span<uint8_t> out) {
    if (!FitsStb(stream.size(), out.size())) return -1;
    int produced = stbi_zlib_decode_noheader_buffer(reinterpret_cast<char*>(out.data()), int(out.size()),
                                                    reinterpret_cast<const char*>(stream.data()),
                                                    int(stream.size()));
    return produced < 0 ? -1 : int64_t(produced);
}

}  // namespace velmo
