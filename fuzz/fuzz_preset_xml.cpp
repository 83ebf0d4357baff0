// The preset XML readings, then MapPreset with the input as a preset
// file's text (so its embedded tips and patterns decode too).
#include <string>

#include "common/xml_entities.h"
#include "fuzz_support.h"
#include "paintop_import/krita/map_preset.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/krita/sensors.h"

// Feeds one text to the preset helpers separately, then to the full mapping. The helpers run on
// input that MapPreset might never hand them, and the bounds on their results are checked where
// there are any. The record built at the end must pass CheckBrush whatever the text was.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    const std::string xml(reinterpret_cast<const char*>(data), size);

    const PresetSettings settings(xml);
    std::string value;
    // Return values are dropped from here to the base64 call: these readings can fail only by
    // crashing.
    FindAttribute(xml, "Preset", "name", value);
    FindAttribute(xml, "resource", "filename", value, size / 2);
    FindParam(settings, "brush_definition", value);
    ReadParamBool(settings, "PressureSize", false);
    ReadParamNumber(settings, "OpacityValue", 1.0f);
    ReadAttributeNumber(xml, "MaskGenerator", "diameter", 0.0f);
    IsBase64Text(DecodeBase64(xml));
    // Every reference is longer than the UTF-8 it stands for.
    fuzz::Require(DecodeXmlEntities(xml).size() <= xml.size(), "decoded text grew");
    // An id is cut from inside surrounding markup, so it has to be strictly shorter than the text.
    for (std::string_view id : SensorIds(xml)) fuzz::Require(id.size() < xml.size(), "sensor id past the text");
    CurvePoints points;
    bool fuzzy = false, drawing_angle = false;
    fuzz::Require(ParseCurvePoints(xml, points) <= 16, "more than 16 curve points");
    fuzz::Require(ReadPressureSensor(xml, points, &fuzzy, &drawing_angle) <= 16, "more than 16 sensor points");
    fuzz::Require(ReadSensorCurve(settings, "Size", points, &fuzzy, &drawing_angle) <= 16, "more than 16 size points");

    ImportContext context;
    ResourceSource source(context);
    const std::string_view text = xml;
    // The source holds a pointer to the view, which itself points into xml, so both must outlive
    // the MapPreset call.
    source.preset_text = &text;
    ImportedBrush brush;
    MapPreset(xml, "fuzz", source, brush);
    fuzz::CheckBrush(brush);
    return 0;
}
