#include "paintop_import/krita/map_preset.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "common/import_limits.h"
#include "common/paths.h"
#include "common/record_curves.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/krita/sensors.h"
#include "paintop_import/krita/xml_entities.h"
#include "paintop_import/mypaint/map_mypaint.h"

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

// Blending modes the record paints as they are: normal paint and erasing.
void NoteBlendingMode(const PresetSettings& xml, VelmoBrushParams& p) {
    const std::string mode = ParamText(xml, "CompositeOp");
    if (mode.empty() || mode == "normal" || mode == "svg:src-over" || mode == "erase") return;
    AddNote(p, "blending mode \"" + mode + "\" painted as normal");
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
            // The tip's lightness shading the paint, written by two
            // generations of the format.
            if (ReadAttributeNumber(definition, "Brush", "preserveLightness", 0.0f) != 0.0f ||
                ReadAttributeNumber(definition, "Brush", "brushApplication", 0.0f) == 2.0f) {
                AddNote(p, "lightness-map tip drawn as a mask");
            }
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

// Sensors whose effect a family's record fields carry: the pressure curve,
// for size and scatter the random variation, for rotation the random turn
// and the stroke's direction.
constexpr std::string_view kSizeCarries[] = {"pressure", "fuzzy", "fuzzystroke"};
constexpr std::string_view kOpacityCarries[] = {"pressure"};
constexpr std::string_view kScatterCarries[] = {"pressure", "fuzzy", "fuzzystroke"};
constexpr std::string_view kRotationCarries[] = {"fuzzy", "fuzzystroke", "drawingangle"};
constexpr std::span<const std::string_view> kNothingCarried;

// How a note names a sensor: its id in words, the four tilt sensors under
// one word.
std::string SensorWord(std::string_view id) {
    if (id == "xtilt" || id == "ytilt" || id == "ascension" || id == "declination" || id.starts_with("tilt")) {
        return "tilt";
    }
    if (id == "rotation") return "pen rotation";
    if (id == "drawingangle") return "drawing angle";
    if (id == "tangentialpressure") return "tangential pressure";
    if (id == "pressurein") return "pressure in";
    if (id == "fuzzystroke") return "fuzzy stroke";
    return std::string(id);
}

// One note per sensor that shapes a family and that the record cannot
// carry ("size by speed dropped"); a word is noted once.
void NoteDroppedSensors(const PresetSettings& xml, std::string_view family, std::string_view label,
                        std::span<const std::string_view> carried, bool always_on, VelmoBrushParams& p) {
    if (!FamilySensorsApply(xml, family, always_on)) return;
    const std::string description = ParamText(xml, std::string(family) + "Sensor");
    for (std::string_view id : SensorIds(description)) {
        if (std::find(carried.begin(), carried.end(), id) != carried.end()) continue;
        AddNote(p, std::string(label) + " by " + SensorWord(id) + " dropped");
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
    const bool applies = FamilySensorsApply(xml, "Rotation", false);
    const float value = ReadParamNumber(xml, "RotationValue", 1.0f);
    p.angle_jitter = applies && fuzzy ? value : 0.0f;
    if (!applies) return;
    if (drawing_angle) {
        p.follow_stroke = 1;
        // The tip keeps this many degrees from the stroke's direction.
        const float offset = ConvertNumber(SensorAttribute(sensor, "drawingangle", "angleOffset").value_or(""), 0.0f);
        if (offset != 0.0f) p.angle = std::fmod(p.angle + offset, 360.0f);
        if (ConvertNumber(SensorAttribute(sensor, "drawingangle", "lockedAngleMode").value_or(""), 0.0f) != 0.0f) {
            AddNote(p, "locked drawing angle followed throughout the stroke");
        }
    }
    NoteDroppedSensors(xml, "Rotation", "tip rotation", kRotationCarries, false, p);
}

// Whether the pattern's brightness, contrast or cutoff differ from what
// leaves it as it is.  A cutoff counts only when its policy is on and its
// range is narrower than the whole 0..255.
bool TextureAdjusted(const PresetSettings& xml) {
    const bool cutoff = ReadParamNumber(xml, "Texture/Pattern/CutoffPolicy", 0.0f) != 0.0f &&
                        (ReadParamNumber(xml, "Texture/Pattern/CutoffLeft", 0.0f) > 0.0f ||
                         ReadParamNumber(xml, "Texture/Pattern/CutoffRight", 255.0f) < 255.0f);
    return cutoff || ReadParamNumber(xml, "Texture/Pattern/Brightness", 0.0f) != 0.0f ||
           ReadParamNumber(xml, "Texture/Pattern/Contrast", 1.0f) != 1.0f;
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
            if (TextureAdjusted(xml)) AddNote(p, "texture brightness/contrast/cutoff dropped");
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

// A dab lays the picked-up colour at the smudge rate s, then the paint
// colour at c x max(1 - s, 0.2), c being the colour rate when its option is
// on and 0 otherwise.  What stays of the canvas colour is the blend; how far
// the picked-up colour travels is the persistence.
void MapSmudge(const PresetSettings& xml, VelmoBrushParams& p) {
    const float smudge = std::clamp(ReadParamNumber(xml, "SmudgeRateValue", 1.0f), 0.0f, 1.0f);
    const float color = ReadParamBool(xml, "PressureColorRate", false)
                            ? std::clamp(ReadParamNumber(xml, "ColorRateValue", 1.0f), 0.0f, 1.0f)
                            : 0.0f;
    const float effective_color = color * std::max(1.0f - smudge, 0.2f);
    p.blend = 1.0f - effective_color;
    p.persistence = smudge;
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

// A preset with a brush definition: its fixed spacing, then its tip.  Returns the definition's automatic spacing.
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

// Engines that build their opacity and flow options without a switch:
// both always shape the dab, whatever "PressureOpacity" says or leaves out.
bool OpacityAndFlowAlwaysOn(std::string_view engine) { return engine == "paintbrush" || engine == "tangentnormal"; }

// Engines that keep their size in settings of their own rather than in the
// brush tip: the spray area, the deform and dyna brushes' diameters, the
// grid's larger cell side; the bristle brush scales its tip.  A value that
// is not above 0 leaves the tip's size.
void MapEngineSize(const PresetSettings& xml, std::string_view engine, VelmoBrushParams& p) {
    float size = 0.0f;
    if (engine == "spraybrush") {
        size = ReadParamNumber(xml, "Spray/diameter", 0.0f) * ReadParamNumber(xml, "Spray/scale", 1.0f);
    } else if (engine == "deformbrush") {
        size = ReadParamNumber(xml, "Brush/diameter", 0.0f) * ReadParamNumber(xml, "Brush/scale", 1.0f);
    } else if (engine == "gridbrush") {
        size = std::max(ReadParamNumber(xml, "Grid/gridWidth", 0.0f), ReadParamNumber(xml, "Grid/gridHeight", 0.0f)) *
               ReadParamNumber(xml, "Grid/scale", 1.0f);
    } else if (engine == "dynabrush") {
        size = ReadParamNumber(xml, "Dyna/diameter", 0.0f);
    } else if (engine == "hairybrush" && p.size > 0.0f) {
        size = p.size * ReadParamNumber(xml, "HairyBristle/scale", 1.0f);
    }
    if (size > 0.0f && std::isfinite(size)) p.size = size;
}

// How far a random sensor varies the size: the span of the curve it is read
// through (the family's common curve when it shares one), clamped to 0..1;
// 0.5 when the sensor has no curve, 0 without a random sensor.
float RandomSizeSpan(const PresetSettings& xml) {
    const std::string description = ParamText(xml, "SizeSensor");
    CurvePoints points{};
    SensorCurve random = FindSensorCurve(description, "fuzzy", points);
    if (!random.present) random = FindSensorCurve(description, "fuzzystroke", points);
    if (!random.present) return 0.0f;
    uint32_t count = random.count;
    if (FamilyUsesCommonCurve(xml, "Size")) {
        CurvePoints common{};
        const uint32_t common_count = ParseCurvePoints(ParamText(xml, "SizecommonCurve"), common);
        if (common_count > 0) {
            std::copy(&common[0][0], &common[0][0] + 2 * common_count, &points[0][0]);
            count = common_count;
        }
    }
    if (count == 0) return 0.5f;
    float lowest = points[0][1], highest = points[0][1];
    for (uint32_t i = 1; i < count; ++i) {
        lowest = std::min(lowest, points[i][1]);
        highest = std::max(highest, points[i][1]);
    }
    return std::clamp(highest - lowest, 0.0f, 1.0f);
}

// Options that change the dab's edge or colour, which the record has no
// field for: one note each, when the option is switched on.
void NoteTipAndColourOptions(const PresetSettings& xml, VelmoBrushParams& p) {
    if (ReadParamBool(xml, "PressureSoftness", false)) AddNote(p, "softness dropped");
    if (ReadParamBool(xml, "PressureSharpness", false)) AddNote(p, "sharpness dropped");
    if (ReadParamBool(xml, "Pressureh", false) || ReadParamBool(xml, "Pressures", false) ||
        ReadParamBool(xml, "Pressurev", false)) {
        AddNote(p, "colour dynamics dropped");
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
    NoteBlendingMode(xml, p);

    const AutoSpacing auto_spacing =
        engine == kQuickBrushEngine ? MapQuickBrushTip(xml, p) : MapBrushTip(xml, source, brush);
    MapEngineSize(xml, engine, p);

    const float size_factor = ReadParamNumber(xml, "SizeValue", 1.0f);
    if (p.size > 0.0f && size_factor > 0.0f && size_factor != 1.0f) p.size *= size_factor;
    if (auto_spacing.on) ApplyAutoSpacing(auto_spacing.coefficient, p);

    CurvePoints size_points{};
    StoreCurve(size_points, ReadSensorCurve(xml, "Size", size_points, nullptr, nullptr), p.size_curve,
               p.size_curve_count);
    NoteDroppedSensors(xml, "Size", "size", kSizeCarries, false, p);
    NoteDroppedSensors(xml, "Spacing", "spacing", kNothingCarried, false, p);

    p.opacity = ReadParamNumber(xml, "OpacityValue", -1.0f);
    p.flow = ReadParamNumber(xml, "FlowValue", -1.0f);

    // A flow curve stands in when the preset has no opacity curve.
    const bool opacity_always_on = OpacityAndFlowAlwaysOn(engine);
    CurvePoints opacity_points{};
    uint32_t opacity_count = ReadSensorCurve(xml, "Opacity", opacity_points, nullptr, nullptr, opacity_always_on);
    if (opacity_count == 0) {
        opacity_count = ReadSensorCurve(xml, "Flow", opacity_points, nullptr, nullptr, opacity_always_on);
    }
    StoreCurve(opacity_points, opacity_count, p.opacity_curve, p.opacity_curve_count);
    NoteDroppedSensors(xml, "Opacity", "opacity", kOpacityCarries, opacity_always_on, p);
    NoteDroppedSensors(xml, "Flow", "flow", kOpacityCarries, opacity_always_on, p);

    MapScatter(xml, p);
    NoteDroppedSensors(xml, "Scatter", "scatter", kScatterCarries, false, p);
    MapRotation(xml, p);

    const float ratio = ReadParamNumber(xml, "RatioValue", 1.0f);
    if (ReadParamBool(xml, "PressureRatio", false) && std::fabs(ratio - 1.0f) > 0.02f) p.roundness *= ratio;
    NoteDroppedSensors(xml, "Ratio", "ratio", kNothingCarried, false, p);

    p.size_jitter = FamilySensorsApply(xml, "Size", false) ? RandomSizeSpan(xml) : 0.0f;

    NoteTipAndColourOptions(xml, p);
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
