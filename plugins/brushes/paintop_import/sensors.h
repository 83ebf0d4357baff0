// A preset's sensor settings for one value family: its pressure curve and
// whether a random or drawing-angle sensor drives it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace velmo {

// Sixteen (x, y) points, laid out like the record's curve fields.
using CurvePoints = float[16][2];

// Reads "x,y;" pieces (at most 4096), thins more than 16 to 16.  Returns
// the points written; with 0 the array is untouched.
uint32_t ParseCurvePoints(std::string_view text, CurvePoints& points);

// Reads one sensor description.  The flags (optional) are set first.
// Returns the pressure curve's point count 1..16, or 0 without a pressure
// sensor.
uint32_t ReadPressureSensor(std::string_view description, CurvePoints& points, bool* fuzzy, bool* drawing_angle);

// The ids of the sensors a description names, in order, as written; the
// list that holds several ("sensorslist") is no sensor of its own.
std::vector<std::string_view> SensorIds(std::string_view description);

// The pressure curve that applies to `family` ("Size", "Opacity", ...) in
// the preset's XML; 0 when none applies.
uint32_t ReadSensorCurve(std::string_view xml, std::string_view family, CurvePoints& points, bool* fuzzy,
                         bool* drawing_angle);

}  // namespace velmo
