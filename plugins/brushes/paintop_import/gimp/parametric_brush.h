// GIMP parametric brushes (vbr): a short text file, one value a line, that
// describes a generated tip instead of holding its pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/read_result.h"

namespace velmo {

enum class ParametricShape { Circle, Square, Diamond };

// The values of the file as written; version 1.0 files have no shape or
// spike line and read as a two-spiked circle.
struct ParametricBrush {
    std::string name;
    ParametricShape shape = ParametricShape::Circle;
    double spacing = 0;  // percent of the diameter
    double radius = 0;   // pixels, 0 to 32767
    int32_t spikes = 2;  // 2 to 20
    double hardness = 0;
    double aspect_ratio = 1;
    double angle = 0;  // degrees
};

// Reads the lines of a version 1.0 or 1.5 file; each may end in LF or
// CRLF.  Numbers read as atof and strtol read them.  A refusal is a format
// error, "not a GIMP parametric brush: <what is wrong>".
ReadResult ReadParametricBrush(std::span<const uint8_t> bytes, ParametricBrush& brush);

// Fills `brush` from a parametric brush read from the file at `path`: a
// Brush without a tip plane, which Velmo draws as its own round dab.
void MapParametricBrush(const ParametricBrush& source, std::string_view path, ImportedBrush& brush);

}  // namespace velmo
