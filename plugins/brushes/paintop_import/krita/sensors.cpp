/*
 * Pulls sensor curves out of Krita preset settings by plain text search, with no XML tree built.
 * ReadSensorCurve drives the work: it fetches a family's sensor description, lets
 * ReadPressureSensor find the pressure curve in it, checks the family's switches, and may then put
 * the family's common curve in place of the sensor's own. Points go into the caller's CurvePoints
 * and the returned count tells how many hold, with 0 meaning that no pressure curve applies.
 * Nothing is kept between calls.
 */
#include "paintop_import/krita/sensors.h"

#include <string>
#include <vector>

#include "common/import_limits.h"
#include "common/number_text.h"
#include "paintop_import/krita/preset_xml.h"

namespace velmo {

namespace {

constexpr std::string_view kCurveOpen = "<curve>";
constexpr std::string_view kCurveClose = "</curve>";
constexpr std::string_view kChildSensorClose = "</ChildSensor>";
constexpr std::string_view kParamsClose = "</params>";
constexpr std::string_view kIdOpen = "id=\"";
constexpr std::string_view kSensorList = "sensorslist";

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

}  // namespace

// Splits at ';' and skips pieces without a comma, so "0,0;0.5,0.8;1,1;" collects three points:
// after the last ';' start equals the text's size and the loop ends. A number that can't be read
// becomes 0.
uint32_t ParseCurvePoints(std::string_view text, CurvePoints& points) {
    std::vector<CurvePoint> collected;
    size_t start = 0;
    // Reading stops at the cap, so a curve of millions of points costs no
    // more than one of 4096.
    while (start < text.size() && collected.size() < kMaxCurvePointsParsed) {
        size_t end = text.find(';', start);
        if (end == std::string_view::npos) end = text.size();
        const std::string_view piece = text.substr(start, end - start);
        const size_t comma = piece.find(',');
        if (comma != std::string_view::npos) {
            collected.push_back({ReadFloatOr(piece, 0.0f), ReadFloatOr(piece.substr(comma + 1), 0.0f)});
        }
        start = end + 1;
    }
    return ThinCurve(collected, points);
}

// The key includes the closing quote, so the id fuzzy does not match fuzzystroke. A default result
// means the sensor is absent, while {true, 0} means it is there without a curve, a difference
// ReadPressureSensor relies on.
SensorCurve FindSensorCurve(std::string_view description, std::string_view id, CurvePoints& points) {
    std::string key(kIdOpen);
    key.append(id).append(1, '"');
    const size_t at = description.find(key);
    if (at == std::string_view::npos) return {};
    const size_t tag_end = description.find('>', at);
    if (tag_end == std::string_view::npos) return {};
    if (description[tag_end - 1] == '/') return {true, 0};  // self-closing: no curve

    const size_t curve = description.find(kCurveOpen, tag_end);
    if (curve == std::string_view::npos) return {true, 0};
    const size_t curve_end = description.find(kCurveClose, curve);
    if (curve_end == std::string_view::npos) return {true, 0};
    // A curve after the sensor's own end, or after the start of another
    // sensor, belongs to that later sensor.
    for (std::string_view boundary : {kChildSensorClose, kParamsClose, kIdOpen}) {
        // Searching from tag_end steps over this sensor's own id, which would otherwise count as
        // the start of another sensor.
        const size_t found = description.find(boundary, tag_end);
        if (found != std::string_view::npos && found < curve) return {true, 0};
    }
    const size_t text = curve + kCurveOpen.size();
    return {true, ParseCurvePoints(description.substr(text, curve_end - text), points)};
}

// Returns the value as written, with entities left undecoded. An attribute that is present but
// empty gives an empty string, not nullopt.
std::optional<std::string> SensorAttribute(std::string_view description, std::string_view id,
                                           std::string_view attribute) {
    std::string key(kIdOpen);
    key.append(id).append(1, '"');
    const size_t at = description.find(key);
    if (at == std::string_view::npos) return std::nullopt;
    // Going back to the '<' brings in attributes written before the id.
    const size_t tag_start = description.rfind('<', at);
    const size_t tag_end = description.find('>', at);
    if (tag_start == std::string_view::npos || tag_end == std::string_view::npos) return std::nullopt;
    const std::string_view tag = description.substr(tag_start, tag_end - tag_start);
    // Attributes come in any order; each follows a blank.
    std::string pattern(1, ' ');
    pattern.append(attribute).append("=\"");
    const size_t found = tag.find(pattern);
    if (found == std::string_view::npos) return std::nullopt;
    const size_t value = found + pattern.size();
    const size_t quote = tag.find('"', value);
    if (quote == std::string_view::npos) return std::nullopt;
    return std::string(tag.substr(value, quote - value));
}

// The two flags are set even when there is no pressure sensor and 0 is returned.
uint32_t ReadPressureSensor(std::string_view description, CurvePoints& points, bool* fuzzy, bool* drawing_angle) {
    if (fuzzy != nullptr) {
        *fuzzy = Contains(description, "id=\"fuzzy\"") || Contains(description, "id=\"fuzzystroke\"");
    }
    if (drawing_angle != nullptr) *drawing_angle = Contains(description, "id=\"drawingangle\"");
    const SensorCurve pressure = FindSensorCurve(description, "pressure", points);
    if (!pressure.present) return 0;
    // A pressure sensor without a curve still counts as active, so it gets a two-point curve
    // rather than 0.
    return pressure.count > 0 ? pressure.count : SetTwoPointCurve(points, 0.0f);
}

// The ids are views into description, so its text must outlive them. They come in text order,
// duplicates included.
std::vector<std::string_view> SensorIds(std::string_view description) {
    std::vector<std::string_view> ids;
    for (size_t at = description.find(kIdOpen); at != std::string_view::npos; at = description.find(kIdOpen, at)) {
        const size_t start = at + kIdOpen.size();
        const size_t end = description.find('"', start);
        if (end == std::string_view::npos) break;
        const std::string_view id = description.substr(start, end - start);
        if (id != kSensorList) ids.push_back(id);
        // Moves past the closing quote so the next search can't find the same id again.
        at = end + 1;
    }
    return ids;
}

// For the family "Size" this reads PressureSize, taken as off when missing, and SizeUseCurve,
// taken as on when missing. always_on bypasses only the first.
bool FamilySensorsApply(const PresetSettings& xml, std::string_view family, bool always_on) {
    const std::string name(family);
    const bool on = always_on || ReadParamBool(xml, "Pressure" + name, false);
    return on && ReadParamBool(xml, name + "UseCurve", true);
}

bool FamilyUsesCommonCurve(const PresetSettings& xml, std::string_view family) {
    return ReadParamBool(xml, std::string(family) + "UseSameCurve", true);
}

uint32_t ReadSensorCurve(const PresetSettings& xml, std::string_view family, CurvePoints& points, bool* fuzzy,
                         bool* drawing_angle, bool always_on) {
    const std::string name(family);
    std::string description;
    FindParam(xml, name + "Sensor", description);  // absent reads as empty
    const uint32_t count = ReadPressureSensor(description, points, fuzzy, drawing_angle);
    // Tested after the sensor is read, so the flags are filled even for a family that is switched
    // off. The points may be filled too, so callers must go by the count.
    if (count == 0 || !FamilySensorsApply(xml, family, always_on)) return 0;
    if (!FamilyUsesCommonCurve(xml, family)) return count;
    std::string common;
    if (FindParam(xml, name + "commonCurve", common)) {
        const uint32_t common_count = ParseCurvePoints(common, points);
        if (common_count > 0) return common_count;
    }
    return count;
}

}  // namespace velmo
