#include "toolparam_import/sai/shape_texture.h"

#include <algorithm>
#include <cmath>

#include "common/file_loading.h"
#include "common/paths.h"
#include "toolparam_import/sai/bmp_reader.h"

namespace velmo {

namespace {

// Reads and decodes into `plane`; the plane is untouched unless both
// succeed.  A file that does not decode is not read again in this import,
// however many lines name it.  The headers say where the pixel rows end:
// nothing past them is read, and a file whose rows would run past its end
// is refused before they are read.
bool LoadBitmapInto(WorkAllowance& work, std::string_view path, GrayPlane& plane) {
    ByteBuffer bytes;
    uint64_t file_size = 0;
    if (!ReadFileStart(work, path, kBmpHeadBytes, bytes, file_size)) return false;
    const uint64_t needed = BmpBytesNeeded(bytes);
    if (needed != 0 && needed <= file_size) {
        if (needed > bytes.size() && !ReadFileStart(work, path, needed, bytes, file_size)) return false;
        if (DecodeBmp(bytes, plane)) return true;
    }
    MarkLastReadUnreadable(work);
    return false;
}

ReadResult CouldNotRead(std::string_view what, std::string_view path) {
    return FormatError(std::string(what) + " \"" + FileNameOf(path) + "\" could not be read");
}

}  // namespace

ReadResult LoadShapeTip(WorkAllowance& work, std::string_view path, ImportedBrush& brush, bool stamp_under_disc) {
    if (!LoadBitmapInto(work, path, brush.tip)) return CouldNotRead("shape", path);
    if (stamp_under_disc) StampUnderDisc(brush.tip);
    brush.params.has_tip = 1;
    return ReadSucceeded();
}

ReadResult LoadPaperTexture(WorkAllowance& work, std::string_view path, ImportedBrush& brush) {
    if (!LoadBitmapInto(work, path, brush.texture)) return CouldNotRead("texture", path);
    brush.params.has_texture = 1;
    return ReadSucceeded();
}

void StampUnderDisc(GrayPlane& plane) {
    if (plane.empty() || plane.pixels.size() < plane.byte_count()) return;
    // Single precision throughout, so every platform rounds the edge alike.
    const float cx = float(plane.width - 1) * 0.5f;
    const float cy = float(plane.height - 1) * 0.5f;
    const float radius = float(std::min(plane.width, plane.height)) * 0.5f;
    uint8_t* pixel = plane.pixels.data();
    for (int32_t y = 0; y < plane.height; ++y) {
        const float dy = float(y) - cy;
        for (int32_t x = 0; x < plane.width; ++x, ++pixel) {
            const float dx = float(x) - cx;
            const float d = std::sqrt(dy * dy + dx * dx) / radius;
            float factor = 1.0f;
            if (d >= 1.0f) {
                factor = 0.0f;
            } else if (d > 0.92f) {
                factor = (1.0f - d) / 0.08f;
            }
            *pixel = uint8_t(float(*pixel) * factor + 0.5f);
        }
    }
}

}  // namespace velmo
