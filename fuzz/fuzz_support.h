// What the fuzz targets share: a private scratch folder, writing an input
// to a file there, and the checks that turn a broken promise into a crash
// libFuzzer reports.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/velmo_brush_plugin.h"

namespace velmo::fuzz {

// Aborts with `what` on stderr; libFuzzer keeps the input that did it.
[[noreturn]] inline void Fail(const char* what) {
    std::fprintf(stderr, "broken promise: %s\n", what);
    std::abort();
}

inline void Require(bool holds, const char* what) {
    if (!holds) Fail(what);
}

// A folder of this process's own under the system's temporary folder,
// made on first use and kept for the run.
const std::string& ScratchFolder();

// Writes `bytes` to `relative` below the scratch folder (making folders on
// the way) and returns the full path.
std::string WriteScratch(std::string_view relative, std::span<const uint8_t> bytes);

// A plane keeps its promise: empty, or width x height pixels of at most
// `max_side` a side.
void CheckPlane(const GrayPlane& plane, int32_t max_side);

// A record keeps its promise: reserved -1, NUL-terminated name and notes,
// has_tip / has_texture exactly when the planes hold images.
void CheckBrush(const ImportedBrush& brush);

// Drives slot 2 with `path` and then, on success, every other slot over
// every brush the way a host would, checking the status codes.
void ImportThroughTable(const VelmoBrushImportTable& table, const char* path);

}  // namespace velmo::fuzz
