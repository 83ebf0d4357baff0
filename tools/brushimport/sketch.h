// A rough picture of what a brush record will paint: one short S-shaped
// stroke, pen pressure rising from 0 to 1 and falling back, stamped with
// dabs from the record's fields and its tip and texture planes.  It is a
// sketch for a person judging an import, not the painting program's own
// renderer.
//
// The same record gives the same pixels on every run and every platform:
// the random numbers come from a fixed seed, and the arithmetic uses no
// library function whose last bit may differ between C runtimes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/velmo_brush_plugin.h"

// One byte per pixel, rows `width` bytes long.
struct GreyPlane {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> values;
};

// A point of the stroke at t in [0, 1]: where the pen is, how hard it
// presses, and the unit direction it moves in.
struct StrokePoint {
    double x = 0;
    double y = 0;
    double pressure = 0;
    double direction_x = 1;
    double direction_y = 0;
};

// The sketch's canvas and the stroke on it, in canvas pixels.
inline constexpr int32_t kSketchWidth = 360;
inline constexpr int32_t kSketchHeight = 140;
// Dabs are drawn no larger than this; a larger brush is drawn scaled down.
inline constexpr double kSketchLargestDab = 48;

StrokePoint StrokeAt(double t);

struct Sketch {
    GreyPlane ink;  // 0 where nothing was painted, 255 where fully
    int32_t dab_count = 0;
    double scale = 1;  // canvas pixels per brush pixel
    // The fields that were -1 (or unusable) and drawn with a stand-in,
    // each as "field stand-in", e.g. "spacing 0.1".
    std::vector<std::string> stand_ins;
};

// `tip` holds the tip plane's paint (its alpha), `texture` the texture's
// grey; either may be null when the brush has none.
Sketch RenderSketch(const VelmoBrushParams& params, const GreyPlane* tip, const GreyPlane* texture);

// Only for the tests: the sine the renderer uses, the same on every build.
double SketchSine(double radians);
