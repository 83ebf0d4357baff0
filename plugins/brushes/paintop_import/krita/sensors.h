// A preset's sensor settings for one value family: its pressure curve,
// whether a random or drawing-angle sensor drives it, and the curve and
// attributes of any one sensor.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/record_curves.h"
#include "paintop_import/krita/preset_xml.h"

namespace velmo {

// Reads "x,y;" pieces (at most 4096), thins more than 16 to 16.  Returns
// the points written; with 0 the array is untouched.
uint32_t ParseCurvePoints(std::string_view text, CurvePoints& points);

// One sensor of a description as written: whether the description names
// it, and the point count of its own curve (0 when it has none, or none
// that reads).
struct SensorCurve {
    bool present = false;
    uint32_t count = 0;
};

// The sensor `id` ("pressure", "fuzzy", ...): the first one the description
// names, its curve written to `points`.  A sensor whose tag never closes
// counts as absent.
SensorCurve FindSensorCurve(std::string_view description, std::string_view id, CurvePoints& points);

// An attribute of the sensor `id`'s own tag ("angleOffset" of
// "drawingangle"); nullopt when the sensor or the attribute is absent.
std::optional<std::string> SensorAttribute(std::string_view description, std::string_view id,
                                           std::string_view attribute);

// Reads one sensor description.  The flags (optional) are set first.
// Returns the pressure curve's point count 1..16 (a pressure sensor without
// a curve of its own is linear), or 0 without a pressure sensor.
uint32_t ReadPressureSensor(std::string_view description, CurvePoints& points, bool* fuzzy, bool* drawing_angle);

// The ids of the sensors a description names, in order, as written; the
// list that holds several ("sensorslist") is no sensor of its own.
std::vector<std::string_view> SensorIds(std::string_view description);

// Whether the family's sensors shape its value at all: its option is on
// (switched by "Pressure" + family, or `always_on` for an option the engine
// builds without a switch) and "<family>UseCurve" is not false.
bool FamilySensorsApply(const PresetSettings& xml, std::string_view family, bool always_on);

// Whether the family's sensors all share its common curve
// ("<family>UseSameCurve", on unless written false).
bool FamilyUsesCommonCurve(const PresetSettings& xml, std::string_view family);

// The pressure curve that applies to `family` ("Size", "Opacity", ...) in
// the preset's XML: the common curve when the family shares one, otherwise
// the pressure sensor's own; 0 when none applies.
uint32_t ReadSensorCurve(const PresetSettings& xml, std::string_view family, CurvePoints& points, bool* fuzzy,
                         bool* drawing_angle, bool always_on = false);

}  // namespace velmo
