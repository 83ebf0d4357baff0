// The three calls brushimport makes into the PNG decoder, so that its
// translation unit, which is third-party code, stays apart.
#pragma once

#include <cstdint>

bool StbPngInfo(const uint8_t* bytes, int length, int& width, int& height);
// RGBA pixels, rows 4 * width bytes long, to be freed with StbFree; null
// when the bytes do not decode.
uint8_t* StbPngDecodeRgba(const uint8_t* bytes, int length, int& width, int& height);
void StbFree(uint8_t* pixels);
