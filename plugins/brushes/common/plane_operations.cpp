/*
 * Turns, inverts and mirrors grey planes stored row by row without padding. Turning and inverting
 * read through const access and fill a new plane, while mirroring writes into the plane it is
 * given.
 */
#include "common/plane_operations.h"

#include <algorithm>
#include <cstddef>

namespace velmo {

GrayPlane RotateQuarterTurns(const GrayPlane& plane, int32_t turns) {
    // The remainder keeps the sign of `turns`, so -1 gives -1, then 3 after adding 4; the second
    // remainder brings 4 to 7 back into 0 to 3.
    const int32_t k = ((turns % 4) + 4) % 4;
    if (k == 0 || plane.empty()) return plane;
    const size_t w = size_t(plane.width);
    const size_t h = size_t(plane.height);
    GrayPlane turned;
    turned.width = k == 2 ? plane.width : plane.height;
    turned.height = k == 2 ? plane.height : plane.width;
    // The new block is not initialised; the loops below fill it because the mapping gives each
    // source pixel its own target.
    turned.pixels = PlanePixels(w * h);
    const size_t turned_width = size_t(turned.width);
    uint8_t* out = turned.pixels.data();
    const uint8_t* in = plane.pixels.data();
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            size_t column, row;
            if (k == 1) {
                column = h - 1 - y;
                row = x;
            } else if (k == 2) {
                column = w - 1 - x;
                row = h - 1 - y;
            } else {
                column = y;
                row = w - 1 - x;
            }
            // With w = 3, h = 2 and k = 1, the pixel at (0, 0) goes to column 1, row 0 of a plane
            // 2 wide.
            out[row * turned_width + column] = in[y * w + x];
        }
    }
    return turned;
}

GrayPlane InvertedPlane(const GrayPlane& plane) {
    GrayPlane inverted;
    inverted.width = plane.width;
    inverted.height = plane.height;
    inverted.pixels = PlanePixels(plane.pixels.size());
    const uint8_t* in = plane.pixels.data();
    uint8_t* out = inverted.pixels.data();
    for (size_t i = 0; i < plane.pixels.size(); ++i) out[i] = uint8_t(255 - in[i]);
    return inverted;
}

void MirrorPlane(GrayPlane& plane, bool flip_x, bool flip_y) {
    if ((!flip_x && !flip_y) || plane.empty()) return;
    const size_t w = size_t(plane.width);
    const size_t h = size_t(plane.height);
    // Non-const access gives the plane its own block, so it comes before any write.
    uint8_t* pixels = plane.pixels.data();
    if (flip_x) {
        for (size_t y = 0; y < h; ++y) std::reverse(pixels + y * w, pixels + (y + 1) * w);
    }
    if (flip_y) {
        // Stopping at h / 2 swaps each pair of rows once and leaves the middle row of an odd
        // height alone.
        for (size_t y = 0; y < h / 2; ++y)
            std::swap_ranges(pixels + y * w, pixels + (y + 1) * w, pixels + (h - 1 - y) * w);
    }
}

}  // namespace velmo
