// Tip and texture pictures: copied out of a result handle through the
// table's size and copy slots exactly as a host copies them, then encoded
// as PNG.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/velmo_brush_plugin.h"

enum class PlaneKind { kTip, kTexture };

// Host-owned RGBA pixels, rows `stride` bytes apart.
struct RgbaImage {
    int32_t width = 0;
    int32_t height = 0;
    int32_t stride = 0;
    std::vector<uint8_t> pixels;
};

// Copies brush `index`'s plane of `kind` into `image` through the copy slot,
// into a buffer of the size the size slot gave, with rows padded to 16
// bytes as many hosts keep them.  Returns the copy slot's status; on any
// failure `problem` says what went wrong.
int32_t CopyPlane(const VelmoBrushImportTable& table, VelmoImportHandle handle, int32_t index, PlaneKind kind,
                  RgbaImage& image, std::string& problem);

// A tip as the host received it: RGBA, where alpha carries the paint.
std::string EncodeTipPng(const RgbaImage& image);

// A texture as one grey channel: its value is the grain's grey level, so the
// alpha that the copy repeats is left out.
std::string EncodeTexturePng(const RgbaImage& image);

// PNG bytes of `channels`-byte pixels with rows `stride` bytes apart; empty
// when the encoder fails.  Lives in the one translation unit that holds the
// PNG encoder.
std::string EncodePng(const uint8_t* pixels, int32_t width, int32_t height, int32_t channels, int32_t stride);
