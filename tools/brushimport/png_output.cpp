/*
 * Fetches one brush plane through a plug-in's import table and turns it into PNG bytes. CopyPlane
 * sizes and fills an RgbaImage, and the two encoders then walk its rows by the stride stored
 * there. Neither encoder checks the image, so call them only after CopyPlane returned VELMO_OK.
 */
#include "png_output.h"

#include "common/import_limits.h"

namespace {

// The plug-ins keep at most this many pixels per import, so a plane that
// claims more is not one a host should allocate for.
constexpr uint64_t kMaxPlanePixels = velmo::kImportPixelBudget;
constexpr uint64_t kRowAlignment = 16;

}  // namespace

int32_t CopyPlane(const VelmoBrushImportTable& table, VelmoImportHandle handle, int32_t index, PlaneKind kind,
                  RgbaImage& image, std::string& problem) {
    const bool tip = kind == PlaneKind::kTip;
    int32_t width = 0, height = 0;
    const int32_t size_status = (tip ? table.tip_size : table.texture_size)(handle, index, &width, &height);
    if (size_status != VELMO_OK) {
        problem = std::string(tip ? "tip_size" : "texture_size") + " answered " + std::to_string(size_status);
        return size_status;
    }
    // Sizes below 1 are caught first, since a negative one would become huge when cast to unsigned
    // for the product.
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > kMaxPlanePixels) {
        problem = "the plane's size " + std::to_string(width) + " x " + std::to_string(height) + " is not one to copy";
        return VELMO_ERR_BUFFER;
    }
    // Rounds up to whole 16-byte steps: width 5 needs 20 bytes, 35 / 16 gives 2, so the stride is
    // 32.
    const uint64_t stride = (4 * uint64_t(width) + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    image.width = width;
    image.height = height;
    image.stride = int32_t(stride);
    image.pixels.assign(static_cast<size_t>(stride * uint64_t(height)), 0);
    // Points into image.pixels, so the vector must not be resized before the copy slot returns.
    const VelmoImageBuffer buffer = {image.pixels.data(), width, height, image.stride};
    const int32_t copy_status = (tip ? table.copy_tip : table.copy_texture)(handle, index, &buffer);
    if (copy_status != VELMO_OK) {
        problem = std::string(tip ? "copy_tip" : "copy_texture") + " answered " + std::to_string(copy_status);
    }
    return copy_status;
}

std::string EncodeTipPng(const RgbaImage& image) {
    return EncodePng(image.pixels.data(), image.width, image.height, 4, image.stride);
}

std::string EncodeTexturePng(const RgbaImage& image) {
    std::vector<uint8_t> grey(static_cast<size_t>(uint64_t(image.width) * uint64_t(image.height)));
    size_t at = 0;
    for (int32_t y = 0; y < image.height; ++y) {
        const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.stride);
        // Keeps the first byte of each pixel and drops row padding, so the grey stride equals the
        // width.
        for (int32_t x = 0; x < image.width; ++x) grey[at++] = row[4 * size_t(x)];
    }
    return EncodePng(grey.data(), image.width, image.height, 1, image.width);
}
