// The PNG encoder from Debian's libstb-dev, compiled here and nowhere else
// in brushimport.  Output goes to memory; the caller writes the file.
#include "png_output.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

std::string EncodePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t stride) {
    int length = 0;
    unsigned char* png = stbi_write_png_to_mem(pixels, stride, width, height, channels, &length);
    if (png == nullptr) return std::string();
    std::string out(reinterpret_cast<const char*>(png), size_t(length));
    STBIW_FREE(png);
    return out;
}
