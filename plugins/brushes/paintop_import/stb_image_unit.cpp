// The one translation unit that compiles stb_image: PNG only, no
// stdio, every function private to this file, allocations through our
// ceiling.
#include <climits>
#include <new>

#include "file_loading.h"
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
    // A zero charge adds no work; it only asks whether the import may go on, before anything is
    // decoded.
    if (!ChargeImportWork(0)) return false;
    int width = 0, height = 0, channels = 0;
    // Started just before the load, so that the tally read after a failure covers this image
    // alone.
    StartDecoderTally();
    // The final 4 makes every image come back as RGBA, whatever channel count the file has.
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), int(bytes.size()), &width, &height, &channels, 4);
    if (pixels == nullptr) {
        const DecoderTally tally = ReadDecoderTally();
        // Memory the system refused says nothing about the image, so it is thrown, not reported as
        // unreadable.
        if (tally.system_refused) throw std::bad_alloc();
        // A failed decode still pays for the memory it asked for.
        ChargeImportWork(tally.requested_bytes);
        return false;
    }
    if (width < 1 || height < 1) {
        stbi_image_free(pixels);
        return false;
    }
    out.width = width;
    out.height = height;
    // From here `out` owns the block, and its deleter returns it through stbi_image_free.
    out.pixels.reset(pixels);
    return true;
}

}  // namespace velmo
