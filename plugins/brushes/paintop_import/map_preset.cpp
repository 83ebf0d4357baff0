#include "map_preset.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "import_limits.h"
#include "map_mypaint.h"
#include "paths.h"
#include "preset_xml.h"
#include "sensors.h"
#include "xml_entities.h"

namespace velmo {

namespace {

// All arithmetic below is in 32-bit floats, as the record stores it.
constexpr float kTwoPi = 6.2831855f;
constexpr float kDegreesPerRadian = 57.29578f;

// The text of a setting; empty when it is missing.
std::string ParamText(const PresetSettings& xml, std::string_view key) {
    std::string value;
    FindParam(xml, key, value);
    return value;
}

std::string AttributeText(std::string_view text, std::string_view tag, std::string_view attribute) {
    std::string value;
    FindAttribute(text, tag, attribute, value);
    return value;
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string ImagesRunOutNote(std::string_view what, std::string_view file_name) {
    return std::string(what) + " \"" + std::string(file_name) +
           "\" left out: this file's images run past what one import holds";
}

uint32_t EngineClass(const PresetSettings& xml, std::string_view engine, VelmoBrushParams& p) {
    // Krita's own erasers leave the eraser switch off and erase by their
    // blending mode.
    if (ReadParamBool(xml, "EraserMode", false) || ParamText(xml, "CompositeOp") == "erase") return VELMO_KIND_ERASER;
    if (engine == "colorsmudge") return VELMO_KIND_MARKER;
    if (ReadParamBool(xml, "PaintOpSettings/isAirbrushing", false)) return VELMO_KIND_AIRBRUSH;
    if (engine == "paintbrush" || engine.empty()) return VELMO_KIND_BRUSH;
    AddNote(p, "Krita's \"" + std::string(engine) +
                   "\" engine has no Velmo equivalent: its size, tip and curves came over as a pen");
    return VELMO_KIND_PEN;
}

void MapAutoTip(std::string_view definition, float scale, float reduced_angle, VelmoBrushParams& p) {
    const float diameter = ReadAttributeNumber(definition, "MaskGenerator", "diameter", -1.0f);
    const float hfade = ReadAttributeNumber(definition, "MaskGenerator", "hfade", -1.0f);
    const float vfade = ReadAttributeNumber(definition, "MaskGenerator", "vfade", hfade);
    const std::string shape = AttributeText(definition, "MaskGenerator", "type");

    p.size = diameter > 0.0f ? diameter * scale : -1.0f;
    if (hfade >= 0.0f) p.hardness = (vfade + hfade) * 0.5f;
    p.roundness = ReadAttributeNumber(definition, "MaskGenerator", "ratio", 1.0f);
    if (shape == "rect") AddNote(p, "square auto tip drawn round");
    if (ReadAttributeNumber(definition, "MaskGenerator", "spikes", 2.0f) > 2.5f) {
        AddNote(p, "star-shaped auto tip drawn round");
    }
    // A round tip, or one that is nearly unturned, keeps the angle 0.
    if (std::fabs(reduced_angle) > 0.01f && std::fabs(p.roundness - 1.0f) > 0.02f) {
        p.angle = reduced_angle * kDegreesPerRadian;
    }
    if (ReadAttributeNumber(definition, "Brush", "randomness", 0.0f) > 0.01f) {
        AddNote(p, "auto tip randomness (grain) dropped");
    }
}

void MapTipImage(std::string_view definition, float scale, float reduced_angle, ResourceSource& source,
                 ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    const std::string file_name = DecodeXmlEntities(AttributeText(definition, "Brush", "filename"));
    // Any value but 0 keeps colour as mask; text that is not a number reads as 0.
    const bool color_as_mask = ReadAttributeNumber(definition, "Brush", "ColorAsMask", 1.0f) != 0.0f;
    if (file_name.empty()) return;
    if (FileExtensionOf(file_name) == "svg") {
        AddNote(p, "tip \"" + file_name + "\" is a vector tip: round dab used");
        p.size = -1.0f;
        return;
    }

    int32_t tip_count = 1;
    switch (LoadPresetTip(source, file_name, color_as_mask, brush, &tip_count)) {
        case TipOutcome::Loaded: {
            p.size = float(std::max(brush.tip.width, brush.tip.height)) * scale;
            if (tip_count > 1) AddNote(p, "an animated tip (a .gih hose) stamps only its first frame");
            // A tip turned by whole quarter turns is stored upright; any other
            // angle stays on the record.
            const float degrees = std::fmod(reduced_angle * kDegreesPerRadian, 360.0f);
            const float quarters = std::round(degrees / 90.0f);
            if (std::fabs(degrees - quarters * 90.0f) < 0.5f) {
                TurnPlane(source, brush.tip, int32_t(quarters));
            } else if (std::fabs(degrees) > 0.5f) {
                p.angle = degrees;
            }
            break;
        }
        case TipOutcome::Unreadable:
            AddNote(p, "tip \"" + file_name + "\" could not be read: round dab used");
            p.size = -1.0f;
            break;
        case TipOutcome::OverBudget:
            AddNote(p, ImagesRunOutNote("tip", file_name));
            p.size = -1.0f;
            break;
    }
}

void MapScatter(const PresetSettings& xml, VelmoBrushParams& p) {
    const float value = ReadParamNumber(xml, "ScatterValue", 0.0f);
    // "ScatterUseCurve" is only the option's curve box: the switch alone decides.
    const bool on = ReadParamBool(xml, "PressureScatter", false);
    p.scatter = on && !ParamText(xml, "ScatterSensor").empty() ? 2.0f * value : 0.0f;
    if (p.scatter > 0.0f && !ReadParamBool(xml, "Scattering/AxisY", true)) {
        AddNote(p, "one-axis scatter thrown in every direction");
    }
}

void MapRotation(const PresetSettings& xml, VelmoBrushParams& p) {
    const std::string sensor = ParamText(xml, "RotationSensor");
    CurvePoints scratch{};
    bool fuzzy = false, drawing_angle = false;
    ReadPressureSensor(sensor, scratch, &fuzzy, &drawing_angle);
    const bool on = ReadParamBool(xml, "PressureRotation", false);
    const float value = ReadParamNumber(xml, "RotationValue", 1.0f);
    p.angle_jitter = on && fuzzy ? value : 0.0f;
    if (!on) return;
    if (drawing_angle) p.follow_stroke = 1;
    if (!fuzzy && !drawing_angle && Contains(sensor, "id=\"pressure\"")) {
        AddNote(p, "tip rotation by pressure dropped");
    }
    if (Contains(sensor, "id=\"tilt")) AddNote(p, "tip rotation by tilt dropped");
}

void MapTexture(const PresetSettings& xml, ResourceSource& source, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    if (!ReadParamBool(xml, "Texture/Pattern/Enabled", false)) {
        p.texture_strength = 0.0f;
        return;
    }
    std::string file_name = DecodeXmlEntities(ParamText(xml, "Texture/Pattern/PatternFileName"));
    if (file_name.empty()) file_name = DecodeXmlEntities(ParamText(xml, "Texture/Pattern/Name"));
    if (file_name.empty()) return;

    switch (LoadPresetPattern(source, file_name, brush, ParamText(xml, "Texture/Pattern/Pattern"))) {
        case TipOutcome::Loaded: {
            p.texture_strength = ReadParamNumber(xml, "Texture/Strength/Value", 1.0f);
            p.texture_scale = ReadParamNumber(xml, "Texture/Pattern/Scale", 1.0f);
            if (ReadParamBool(xml, "Texture/Pattern/Invert", false)) {
                InvertPlane(source, brush.texture);
            }
            // Clamped before the cast; a NaN would count as below the range.
            const float mode_value = ReadParamNumber(xml, "Texture/Pattern/TexturingMode", 0.0f);
            const int32_t mode = !(mode_value >= -1000.0f) ? -1000
                                 : mode_value > 1000.0f    ? 1000
                                                           : int32_t(mode_value);  // truncated toward zero
            if (mode != 0 && mode != 1) {
                AddNote(p, "pattern texturing mode " + DecimalText(mode) +
                               " (height/lightness family) applied as plain grain");
            }
            break;
        }
        case TipOutcome::Unreadable:
            AddNote(p, "pattern \"" + file_name + "\" could not be read: no paper texture");
            p.texture_strength = 0.0f;
            break;
        case TipOutcome::OverBudget:
            AddNote(p, ImagesRunOutNote("pattern", file_name));
            p.texture_strength = 0.0f;
            break;
    }
}

void MapSmudge(const PresetSettings& xml, VelmoBrushParams& p) {
    const float smudge = ReadParamNumber(xml, "SmudgeRateValue", -1.0f);
    const float color = ReadParamNumber(xml, "ColorRateValue", -1.0f);
    if (color >= 0.0f) p.persistence = 1.0f - color;
    if (smudge >= 0.0f) p.blend = color >= 0.0f ? smudge * (1.0f - color) : smudge;
    AddNote(p,
            "Krita's color smudge engine came over as a marker: smudge length, smear/dulling mode and paint "
            "thickness are approximated");
}

// The quick-brush engine keeps its tip as plain settings, not as a brush
// definition.
constexpr std::string_view kQuickBrushEngine = "roundmarker";

// Dabs placed coefficient x sqrt(d) pixels apart, d the dab's larger side.
struct AutoSpacing {
    bool on = false;
    float coefficient = 1.0f;
};

// Steps 6 and 7 for a preset with a brush definition: fixed spacing and the
// tip.  Returns the definition's automatic spacing.
AutoSpacing MapBrushTip(const PresetSettings& xml, ResourceSource& source, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    const std::string definition = ParamText(xml, "brush_definition");
    const std::string tip_type = AttributeText(definition, "Brush", "type");
    const float scale = ReadAttributeNumber(definition, "Brush", "scale", 1.0f);
    const float angle = ReadAttributeNumber(definition, "Brush", "angle", 0.0f);
    const float reduced_angle = std::fmod(angle, kTwoPi);
    p.spacing = ReadAttributeNumber(definition, "Brush", "spacing", -1.0f);
    if (tip_type == "auto_brush") {
        MapAutoTip(definition, scale, reduced_angle, p);
    } else {
        MapTipImage(definition, scale, reduced_angle, source, brush);
    }
    // Written "1" or "0"; as with the colour-as-mask flag, any number but 0 is on.
    return {ReadAttributeNumber(definition, "Brush", "useAutoSpacing", 0.0f) != 0.0f,
            ReadAttributeNumber(definition, "Brush", "autoSpacingCoeff", 1.0f)};
}

AutoSpacing MapQuickBrushTip(const PresetSettings& xml, VelmoBrushParams& p) {
    const float diameter = ReadParamNumber(xml, "diameter", -1.0f);
    p.size = diameter > 0.0f ? diameter : -1.0f;
    p.spacing = ReadParamNumber(xml, "spacing", -1.0f);
    return {ReadParamBool(xml, "useAutoSpacing", false), ReadParamNumber(xml, "autoSpacingCoeff", 1.0f)};
}

// Spacing as a fraction of the dab: c x sqrt(d) / d, or c x d / d for a
// dab smaller than a pixel.
void ApplyAutoSpacing(float coefficient, VelmoBrushParams& p) {
    if (p.size <= 0.0f) {
        AddNote(p, "auto spacing kept at its fixed value: the tip size is unknown");
        return;
    }
    p.spacing = p.size < 1.0f ? coefficient : coefficient / std::sqrt(p.size);
}

// Copies the first `count` points into a record curve and zeroes the slots
// past them, so no stale points follow the count.
void StoreCurve(const CurvePoints& points, uint32_t count, float (&field)[16][2], uint32_t& field_count) {
    count = std::min(count, kMaxCurvePointsKept);
    for (uint32_t i = 0; i < kMaxCurvePointsKept; ++i) {
        field[i][0] = i < count ? points[i][0] : 0.0f;
        field[i][1] = i < count ? points[i][1] : 0.0f;
    }
    field_count = count;
}

// Sensors whose effect a family's record fields carry: the pressure curve,
// and for size and scatter the random variation.
constexpr std::string_view kSizeCarries[] = {"pressure", "fuzzy", "fuzzystroke"};
constexpr std::string_view kOpacityCarries[] = {"pressure"};
constexpr std::string_view kScatterCarries[] = {"pressure", "fuzzy", "fuzzystroke"};

// How a note names a sensor: its id, split into words where the id runs
// them together, with the tilt sensors under one word.
std::string SensorWord(std::string_view id) {
    if (id == "xtilt" || id == "ytilt" || id.starts_with("tilt")) return "tilt";
    if (id == "drawingangle") return "drawing angle";
    if (id == "tangentialpressure") return "tangential pressure";
    if (id == "fuzzystroke") return "fuzzy stroke";
    return std::string(id);
}

// One note per sensor that drives a switched-on family and that the record
// cannot carry ("size by speed dropped"); a word is noted once.
void NoteDroppedSensors(const PresetSettings& xml, std::string_view family, std::string_view label,
                        std::span<const std::string_view> carried, VelmoBrushParams& p) {
    if (!ReadParamBool(xml, "Pressure" + std::string(family), false)) return;
    const std::string description = ParamText(xml, std::string(family) + "Sensor");
    for (std::string_view id : SensorIds(description)) {
        if (std::find(carried.begin(), carried.end(), id) != carried.end()) continue;
        AddNote(p, std::string(label) + " by " + SensorWord(id) + " dropped");
    }
}

}  // namespace

// The steps run in one fixed order, because the notes they append keep it.
void MapPreset(std::string_view text, std::string_view fallback_name, ResourceSource& source, ImportedBrush& brush) {
    // Every setting below is looked up in this index, built in one scan.
    const PresetSettings xml(text);
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);

    const std::string name = DecodeXmlEntities(AttributeText(xml, "Preset", "name"));
    StoreName(p, name.empty() ? fallback_name : std::string_view(name));

    std::string engine = ParamText(xml, "paintop");
    if (engine.empty()) engine = AttributeText(xml, "Preset", "paintopid");
    // A MyPaint preset keeps a whole MyPaint brush in one setting.
    if (engine == "mypaintbrush") {
        return MapMyPaintPreset(xml, name.empty() ? fallback_name : std::string_view(name), brush);
    }

    p.kind = EngineClass(xml, engine, p);
    if (p.kind == VELMO_KIND_AIRBRUSH) {
        p.airbrush_rate = ReadParamNumber(xml, "PaintOpSettings/rate", -1.0f);
    } else if (ReadParamBool(xml, "PaintOpSettings/isAirbrushing", false)) {
        AddNote(p, "airbrush timing on a smudge/eraser brush dropped");
    }

    const AutoSpacing auto_spacing =
        engine == kQuickBrushEngine ? MapQuickBrushTip(xml, p) : MapBrushTip(xml, source, brush);

    const float size_factor = ReadParamNumber(xml, "SizeValue", 1.0f);
    if (p.size > 0.0f && size_factor > 0.0f && size_factor != 1.0f) p.size *= size_factor;
    if (auto_spacing.on) ApplyAutoSpacing(auto_spacing.coefficient, p);

    CurvePoints size_points{};
    StoreCurve(size_points, ReadSensorCurve(xml, "Size", size_points, nullptr, nullptr), p.size_curve,
               p.size_curve_count);
    NoteDroppedSensors(xml, "Size", "size", kSizeCarries, p);

    p.opacity = ReadParamNumber(xml, "OpacityValue", -1.0f);
    p.flow = ReadParamNumber(xml, "FlowValue", -1.0f);

    // A flow curve stands in when the preset has no opacity curve.
    CurvePoints opacity_points{};
    uint32_t opacity_count = ReadSensorCurve(xml, "Opacity", opacity_points, nullptr, nullptr);
    if (opacity_count == 0) opacity_count = ReadSensorCurve(xml, "Flow", opacity_points, nullptr, nullptr);
    StoreCurve(opacity_points, opacity_count, p.opacity_curve, p.opacity_curve_count);
    NoteDroppedSensors(xml, "Opacity", "opacity", kOpacityCarries, p);
    NoteDroppedSensors(xml, "Flow", "flow", kOpacityCarries, p);

    MapScatter(xml, p);
    NoteDroppedSensors(xml, "Scatter", "scatter", kScatterCarries, p);
    MapRotation(xml, p);

    const float ratio = ReadParamNumber(xml, "RatioValue", 1.0f);
    if (ReadParamBool(xml, "PressureRatio", false) && std::fabs(ratio - 1.0f) > 0.02f) p.roundness *= ratio;

    bool size_fuzzy = false;
    CurvePoints scratch{};
    ReadPressureSensor(ParamText(xml, "SizeSensor"), scratch, &size_fuzzy, nullptr);
    p.size_jitter = ReadParamBool(xml, "PressureSize", false) && size_fuzzy ? 0.5f : 0.0f;

    MapTexture(xml, source, brush);

    if (engine == "colorsmudge") MapSmudge(xml, p);

    // The axis boxes say which way; the option's own switch says whether.
    if (ReadParamBool(xml, "PressureMirror", false) &&
        (ReadParamBool(xml, "HorizontalMirrorEnabled", false) || ReadParamBool(xml, "VerticalMirrorEnabled", false))) {
        AddNote(p, "per-dab tip mirroring dropped");
    }

    if (ReadParamBool(xml, "MaskingBrush/Enabled", false)) AddNote(p, "masking brush dropped");
}

}  // namespace velmo
