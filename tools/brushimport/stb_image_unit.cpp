// The PNG decoder from Debian's libstb-dev, compiled here and nowhere else
// in brushimport: only PNG, only from memory.
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#include "stb_image_unit.h"

#include <stb/stb_image.h>

bool StbPngInfo(const uint8_t* bytes, int length, int& width, int& height) {
    int channels = 0;
    return stbi_info_from_memory(bytes, length, &width, &height, &channels) != 0;
}

uint8_t* StbPngDecodeRgba(const uint8_t* bytes, int length, int& width, int& height) {
    int channels = 0;
    return stbi_load_from_memory(bytes, length, &width, &height, &channels, 4);
}

void StbFree(uint8_t* pixels) { stbi_image_free(pixels); }
