// stb_image_write, for the fixture builders only.
#include "fixtures.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

namespace fixtures {

// Rows are taken as tightly packed: the stride passed is width * channels, so `pixels` must hold
// height times that many bytes. The encoder's buffer is copied into the vector, then released with
// the library's own macro.
std::vector<uint8_t> EncodePng(int width, int height, int channels, const std::vector<uint8_t>& pixels) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels.data(), width * channels, width, height, channels, &length);
    std::vector<uint8_t> out(png, png + length);
    STBIW_FREE(png);
    return out;
}

// The cast is there because the compressor takes a non-const pointer; 8 is its quality setting.
std::vector<uint8_t> ZlibCompress(const std::vector<uint8_t>& data) {
    int length = 0;
    unsigned char* packed = stbi_zlib_compress(const_cast<unsigned char*>(data.data()), int(data.size()), &length, 8);
    std::vector<uint8_t> out(packed, packed + length);
    STBIW_FREE(packed);
    return out;
}

}  // namespace fixtures
