// The plug-in's side of an import: grey planes, brushes and the result
// list, the record defaults, notes (joined, each kept once, cut to the
// field) and the RGBA copy-out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/plane_pixels.h"
#include "common/velmo_brush_plugin.h"

namespace velmo {

// An 8-bit grey image, row-major from the top row, no row padding.  Empty
// when width or height is below 1; an empty plane has no pixels.  Copies
// of a plane share its pixels until one is written.
struct GrayPlane {
    int32_t width = 0;
    int32_t height = 0;
    PlanePixels pixels;

    bool empty() const { return width < 1 || height < 1; }
    // width * height, or 0 for an empty plane.
    uint64_t byte_count() const { return empty() ? 0 : uint64_t(uint32_t(width)) * uint64_t(uint32_t(height)); }
    void clear() {
        width = 0;
        height = 0;
        pixels.clear();
    }
};

// One brush: its record plus a tip plane and a texture plane.  Importers
// keep has_tip / has_texture at 1 exactly when the plane holds an image.
struct ImportedBrush {
    VelmoBrushParams params{};
    GrayPlane tip;
    GrayPlane texture;
};

// Writes the defaults into every field of the record.
void ResetBrushParams(VelmoBrushParams& params);

// Appends `note` to the record's notes: skipped when empty or when an
// earlier note is the same whole line; joined by a line feed; cut at 511
// bytes.
void AddNote(VelmoBrushParams& params, std::string_view note);

// The note for a tip or pattern ("what") named `name` that the import's
// pixel budget had no room left for.
std::string ImagesRunOutNote(std::string_view what, std::string_view name);

// The note on the last brush when `whole` ("the bundle") held more `items`
// ("presets") than `limit`, the most one import takes.
std::string CutAtLimitNote(std::string_view whole, uint64_t limit, std::string_view items);

// Stores `name` into the 128-byte name field: at most 127 bytes, cut at a
// byte count, always NUL-terminated.
void StoreName(VelmoBrushParams& params, std::string_view name);

// Copies `plane` into the host's buffer as RGBA with every channel equal to
// the grey value.  Returns VELMO_ERR_NOT_FOUND for an empty plane (before
// the buffer is looked at), VELMO_ERR_BUFFER for a missing or mismatched
// buffer, else VELMO_OK.
int32_t CopyPlaneOut(const GrayPlane& plane, const VelmoImageBuffer* buffer);

// The notes field as text, up to its first NUL.
std::string_view NotesOf(const VelmoBrushParams& params);
// The name field as text, up to its first NUL.
std::string_view NameOf(const VelmoBrushParams& params);

}  // namespace velmo

// The ordered list of brushes behind a handle.  A brush is moved in when it
// is appended, so its pixels are not copied.
struct VelmoImportResult {
    std::vector<velmo::ImportedBrush> brushes;
};

namespace velmo {
using ImportResult = ::VelmoImportResult;
}  // namespace velmo
