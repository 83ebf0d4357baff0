#include "paintop_import/krita/map_preset.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/import_limits.h"
#include "common/paths.h"
#include "common/record_curves.h"
#include "common/xml_entities.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/krita/sensors.h"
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

// A setting's value for a note: at most two decimals, trailing zeros
// dropped ("0.5", "9.23", "300"), whatever the process's locale.
std::string ShortNumberText(float value) {
    if (!std::isfinite(value)) return "?";
    const int64_t hundredths = int64_t(std::llround(double(std::clamp(value, -1e9f, 1e9f)) * 100.0));
    const int64_t magnitude = hundredths < 0 ? -hundredths : hundredths;
    std::string text = (hundredths < 0 ? "-" : "") + DecimalText(magnitude / 100);
    const int64_t fraction = magnitude % 100;
    if (fraction != 0) {
        text += '.';
        text += char('0' + fraction / 10);
        if (fraction % 10 != 0) text += char('0' + fraction % 10);
    }
    return text;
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

// A curve as written, its points ordered by x (equal x keep their order).
std::vector<std::pair<float, float>> SortedPoints(const CurvePoints& points, uint32_t count) {
    std::vector<std::pair<float, float>> sorted;
    for (uint32_t i = 0; i < count; ++i) sorted.emplace_back(points[i][0], points[i][1]);
    std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return sorted;
}

// The curve at x, straight between its points and level past its ends.
float CurveAt(const std::vector<std::pair<float, float>>& sorted, float x) {
    if (x <= sorted.front().first) return sorted.front().second;
    for (size_t i = 1; i < sorted.size(); ++i) {
        const auto& [x1, y1] = sorted[i];
        if (x > x1) continue;
        const auto& [x0, y0] = sorted[i - 1];
        return x1 > x0 ? y0 + (y1 - y0) * (x - x0) / (x1 - x0) : y1;
    }
    return sorted.back().second;
}

bool Monotone(const std::vector<std::pair<float, float>>& sorted) {
    bool rises = false, falls = false;
    for (size_t i = 1; i < sorted.size(); ++i) {
        rises = rises || sorted[i].second > sorted[i - 1].second;
        falls = falls || sorted[i].second < sorted[i - 1].second;
    }
    return !(rises && falls);
}

// The record's round dab of hardness h at radius r (0 at the centre, 1 at
// the rim): full out to h, then falling straight to 0 at the rim.
float RoundDabCoverage(float hardness, float radius) {
    return radius <= hardness ? 1.0f : (1.0f - radius) / (1.0f - hardness);
}

// The hardness whose round dab is closest, in least squares over evenly
// spaced radii, to the soft tip's profile.  The soft tip's opacity at
// radius r is its curve at r squared.
float FitHardness(const std::vector<std::pair<float, float>>& profile) {
    constexpr int kRadii = 64;
    constexpr int kSteps = 200;  // hardness tried in steps of 0.005
    float target[kRadii];
    for (int i = 0; i < kRadii; ++i) {
        const float r = (float(i) + 0.5f) / float(kRadii);
        target[i] = std::clamp(CurveAt(profile, r * r), 0.0f, 1.0f);
    }
    float best = 0.0f, best_error = INFINITY;
    for (int step = 0; step <= kSteps; ++step) {
        const float h = float(step) / float(kSteps);
        float error = 0.0f;
        for (int i = 0; i < kRadii; ++i) {
            const float d = RoundDabCoverage(h, (float(i) + 0.5f) / float(kRadii)) - target[i];
            error += d * d;
        }
        if (error < best_error) {
            best_error = error;
            best = h;
        }
    }
    return best;
}

// A soft auto tip draws its profile from its curve; the fades play no part.
void MapSoftTipProfile(std::string_view definition, VelmoBrushParams& p) {
    CurvePoints points{};
    const uint32_t count = ParseCurvePoints(AttributeText(definition, "MaskGenerator", "softness_curve"), points);
    if (count == 0) return;
    const std::vector<std::pair<float, float>> profile = SortedPoints(points, count);
    p.hardness = FitHardness(profile);
    if (!Monotone(profile)) AddNote(p, "tip profile curve approximated");
}

void MapAutoTip(std::string_view definition, float scale, float reduced_angle, VelmoBrushParams& p) {
    const float diameter = ReadAttributeNumber(definition, "MaskGenerator", "diameter", -1.0f);
    const float hfade = ReadAttributeNumber(definition, "MaskGenerator", "hfade", -1.0f);
    const float vfade = ReadAttributeNumber(definition, "MaskGenerator", "vfade", hfade);
    const std::string shape = AttributeText(definition, "MaskGenerator", "type");

    p.size = diameter > 0.0f ? diameter * scale : -1.0f;
    if (hfade >= 0.0f) p.hardness = (vfade + hfade) * 0.5f;
    if (AttributeText(definition, "MaskGenerator", "id") == "soft") MapSoftTipProfile(definition, p);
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
    // Below 1 the dab keeps only that share of its pixels, picked at random.
    const float density = ReadAttributeNumber(definition, "Brush", "density", 1.0f);
    if (density < 1.0f) AddNote(p, "speckled tip (density " + ShortNumberText(density) + ") drawn solid");
}

// How the tip image is applied, written by two generations of the format:
// as a mask (0), a stamp of its colours (1), a lightness map (2) or a
// gradient map (3).
constexpr float kLightnessMap = 2.0f;

// Whether the tip's grey shades the paint rather than masking it.
bool LightnessTip(std::string_view definition) {
    return ReadAttributeNumber(definition, "Brush", "preserveLightness", 0.0f) != 0.0f ||
           ReadAttributeNumber(definition, "Brush", "brushApplication", 0.0f) == kLightnessMap;
}

// Whether the definition says the tip is applied by anything but its mask.
bool TipAppliedAsImage(std::string_view definition) {
    return LightnessTip(definition) || ReadAttributeNumber(definition, "Brush", "brushApplication", 0.0f) != 0.0f;
}

// A lightness or gradient-map tip's brightness, contrast and midpoint,
// which the record has no fields for.
bool TipAdjusted(std::string_view definition) {
    // Both spellings have been written.
    auto number = [definition](std::string_view name, std::string_view lower, float fallback) {
        return ReadAttributeNumber(definition, "Brush", name,
                                   ReadAttributeNumber(definition, "Brush", lower, fallback));
    };
    return number("BrightnessAdjustment", "brightnessAdjustment", 0.0f) != 0.0f ||
           number("ContrastAdjustment", "contrastAdjustment", 0.0f) != 0.0f ||
           number("AdjustmentMidPoint", "adjustmentMidPoint", 127.0f) != 127.0f;
}

// The size Krita paints a vector tip at, though the tip is not drawn here;
// -1 when its file is not found or gives no size.
float VectorTipSize(ResourceSource& source, std::string_view file_name, float scale) {
    const std::optional<int32_t> side = FindVectorTipSide(source, file_name);
    const float size = side ? float(*side) * scale : -1.0f;
    return size > 0.0f && std::isfinite(size) ? size : -1.0f;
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
        p.size = VectorTipSize(source, file_name, scale);
        return;
    }

    // A lightness tip's coverage is its alpha; its grey shades the paint.
    const bool lightness = LightnessTip(definition);
    const TipCoverage coverage = lightness       ? TipCoverage::Alpha
                                 : color_as_mask ? TipCoverage::ColourAsMask
                                                 : TipCoverage::ColourAlpha;
    int32_t tip_count = 1, frame = 0;
    switch (LoadPresetTip(source, file_name, coverage, brush, &tip_count, &frame)) {
        case TipOutcome::Loaded: {
            p.size = float(std::max(brush.tip.width, brush.tip.height)) * scale;
            if (frame > 0) {
                AddNote(p, "an animated tip (a .gih hose) stamps only its frame " + DecimalText(frame + 1) +
                               ", the first that is not blank");
            } else if (tip_count > 1) {
                AddNote(p, "an animated tip (a .gih hose) stamps only its first frame");
            }
            if (lightness) AddNote(p, "lightness-map tip drawn as a mask");
            if (TipAppliedAsImage(definition) && TipAdjusted(definition)) {
                AddNote(p, "tip brightness/contrast adjustments dropped");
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
    // "ScatterUseCurve" is only the option's curve box: the switch alone
    // decides.  With both axes off the dabs stay where they are.
    const bool on = ReadParamBool(xml, "PressureScatter", false);
    const bool across = ReadParamBool(xml, "Scattering/AxisX", true);
    const bool along = ReadParamBool(xml, "Scattering/AxisY", true);
    p.scatter = on && (across || along) && !ParamText(xml, "ScatterSensor").empty() ? 2.0f * value : 0.0f;
    if (p.scatter > 0.0f && !(across && along)) AddNote(p, "one-axis scatter thrown in every direction");
}

// How far a family's random sensor ("fuzzy", else "fuzzystroke") varies its
// value: the span of the curve the sensor is read through (the family's
// common curve when it shares one and stores one, else the sensor's own),
// clamped to 0..1.  A sensor without a curve reads the default straight
// line, span 1; 0 without a random sensor.
float RandomSpan(const PresetSettings& xml, std::string_view family) {
    const std::string description = ParamText(xml, std::string(family) + "Sensor");
    CurvePoints points{};
    SensorCurve random = FindSensorCurve(description, "fuzzy", points);
    if (!random.present) random = FindSensorCurve(description, "fuzzystroke", points);
    if (!random.present) return 0.0f;
    uint32_t count = random.count;
    if (FamilyUsesCommonCurve(xml, family)) {
        CurvePoints common{};
        const uint32_t common_count = ParseCurvePoints(ParamText(xml, std::string(family) + "commonCurve"), common);
        if (common_count > 0) {
            std::copy(&common[0][0], &common[0][0] + 2 * common_count, &points[0][0]);
            count = common_count;
        }
    }
    if (count == 0) return 1.0f;
    float lowest = points[0][1], highest = points[0][1];
    for (uint32_t i = 1; i < count; ++i) {
        lowest = std::min(lowest, points[i][1]);
        highest = std::max(highest, points[i][1]);
    }
    return std::clamp(highest - lowest, 0.0f, 1.0f);
}

void MapRotation(const PresetSettings& xml, VelmoBrushParams& p) {
    const std::string sensor = ParamText(xml, "RotationSensor");
    CurvePoints scratch{};
    bool fuzzy = false, drawing_angle = false;
    ReadPressureSensor(sensor, scratch, &fuzzy, &drawing_angle);
    const bool applies = FamilySensorsApply(xml, "Rotation", false);
    const float value = ReadParamNumber(xml, "RotationValue", 1.0f);
    p.angle_jitter = applies && fuzzy ? value * RandomSpan(xml, "Rotation") : 0.0f;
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

// The texture strength option's family name as this preset writes it:
// older presets leave out the closing slash.
std::string_view TextureStrengthFamily(const PresetSettings& xml) {
    return ParamText(xml, "Texture/StrengthSensor").empty() ? "Texture/Strength/" : "Texture/Strength";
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
            NoteDroppedSensors(xml, TextureStrengthFamily(xml), "texture strength", kNothingCarried, false, p);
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

// The share of paint colour in what a dab leaves, s being the smudge rate
// and c the colour rate (0 when its option is off).  The legacy engine
// mixes the paint into the picked-up colour at c x max(1 - s, 0.2) and lays
// the whole dab at s; the newer one (switched on, or forced by a tip
// applied as an image) mixes at c squared and lays the dab whole.
float PaintShare(float smudge, float color, bool newer_engine) {
    return newer_engine ? color * color : smudge * color * std::max(1.0f - smudge, 0.2f);
}

// What stays of the canvas colour is the blend; how far the picked-up
// colour travels is the persistence.
void MapSmudge(const PresetSettings& xml, bool tip_applied_as_image, VelmoBrushParams& p) {
    const float smudge = std::clamp(ReadParamNumber(xml, "SmudgeRateValue", 1.0f), 0.0f, 1.0f);
    const float color = ReadParamBool(xml, "PressureColorRate", false)
                            ? std::clamp(ReadParamNumber(xml, "ColorRateValue", 1.0f), 0.0f, 1.0f)
                            : 0.0f;
    const bool newer_engine = ReadParamBool(xml, "SmudgeRateUseNewEngine", false) || tip_applied_as_image;
    p.blend = 1.0f - PaintShare(smudge, color, newer_engine);
    p.persistence = smudge;
    // The radius the colour is picked up from, in dab sizes, when its
    // option is on.
    const float radius = ReadParamNumber(xml, "SmudgeRadiusValue", 1.0f);
    const std::string radius_part = ReadParamBool(xml, "PressureSmudgeRadius", false) && radius != 1.0f
                                        ? ", smudge radius " + ShortNumberText(radius)
                                        : "";
    AddNote(p, "Krita's color smudge engine came over as a marker: smudge length" + radius_part +
                   ", smear/dulling mode and paint thickness are approximated");
}

// How a family's sensors are combined when it has more than one; Krita's
// numbering, 0 being the product.
constexpr std::string_view kCombinationWords[] = {"multiplication", "addition", "maximum", "minimum", "difference"};

// One note per way of combining other than the product, among the families
// whose curves and flags the record carries.
void NoteSensorCombinations(const PresetSettings& xml, bool opacity_always_on, bool flow_always_on,
                            VelmoBrushParams& p) {
    const struct {
        std::string_view family;
        bool always_on;
    } families[] = {{"Size", false},
                    {"Opacity", opacity_always_on},
                    {"Flow", flow_always_on},
                    {"Scatter", false},
                    {"Rotation", false}};
    for (const auto& [family, always_on] : families) {
        const std::string name(family);
        if (!FamilySensorsApply(xml, family, always_on) || SensorIds(ParamText(xml, name + "Sensor")).size() < 2) {
            continue;
        }
        const float mode = ReadParamNumber(xml, name + "curveMode", 0.0f);
        if (!(mode >= 1.0f && mode < float(std::size(kCombinationWords)))) continue;  // NaN, the product, unknown
        AddNote(p, "sensors combined by " + std::string(kCombinationWords[size_t(mode)]) + ", taken as multiplied");
    }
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

// Engines that build their opacity option without a switch: it always
// shapes the dab, whatever "PressureOpacity" says or leaves out.  The
// filter, particle, grid, dyna and quick-brush engines have no opacity
// option at all.
bool OpacityAlwaysOn(std::string_view engine) {
    static constexpr std::string_view kEngines[] = {"paintbrush",  "tangentnormal",   "colorsmudge",   "hairybrush",
                                                    "sketchbrush", "spraybrush",      "hatchingbrush", "curvebrush",
                                                    "deformbrush", "experimentbrush", "duplicate",     "chalkbrush"};
    return std::find(std::begin(kEngines), std::end(kEngines), engine) != std::end(kEngines);
}

// Of those, the engines that also have a flow option, likewise unswitched.
bool FlowAlwaysOn(std::string_view engine) { return engine == "paintbrush" || engine == "tangentnormal"; }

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

// Options that change the dab's edge or colour, which the record has no
// field for: one note each, when the option is switched on.
void NoteTipAndColourOptions(const PresetSettings& xml, VelmoBrushParams& p) {
    if (ReadParamBool(xml, "PressureSoftness", false)) AddNote(p, "softness dropped");
    if (ReadParamBool(xml, "PressureSharpness", false)) AddNote(p, "sharpness dropped");
    if (ReadParamBool(xml, "Pressureh", false) || ReadParamBool(xml, "Pressures", false) ||
        ReadParamBool(xml, "Pressurev", false)) {
        AddNote(p, "colour dynamics dropped");
    }
    if (ReadParamBool(xml, "PressureMix", false) || ReadParamBool(xml, "PressureDarken", false)) {
        AddNote(p, "colour mix/darken dropped");
    }
}

// The product of two curves, taken at every x either gives and halfway
// between neighbouring ones (two straight pieces multiply to a bend, which
// the points alone would lose), thinned to the record's 16 points as a
// long curve is.
uint32_t MultiplyCurves(const CurvePoints& a, uint32_t a_count, const CurvePoints& b, uint32_t b_count,
                        CurvePoints& out) {
    const std::vector<std::pair<float, float>> first = SortedPoints(a, a_count), second = SortedPoints(b, b_count);
    std::vector<float> xs;
    for (const auto& point : first) xs.push_back(point.first);
    for (const auto& point : second) xs.push_back(point.first);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    const size_t given = xs.size();
    for (size_t i = 1; i < given; ++i) xs.push_back(xs[i - 1] + (xs[i] - xs[i - 1]) * 0.5f);
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<CurvePoint> product;
    for (float x : xs) product.push_back({x, CurveAt(first, x) * CurveAt(second, x)});
    return ThinCurve(product, out);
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
    // Spacing by pressure with its curve box off scales the spacing by the
    // option's value alone.
    if (ReadParamBool(xml, "PressureSpacing", false) && !ReadParamBool(xml, "SpacingUseCurve", true) &&
        p.spacing > 0.0f) {
        const float spacing_factor = ReadParamNumber(xml, "SpacingValue", 1.0f);
        if (spacing_factor > 0.0f) p.spacing *= spacing_factor;
    }

    CurvePoints size_points{};
    StoreCurve(size_points, ReadSensorCurve(xml, "Size", size_points, nullptr, nullptr), p.size_curve,
               p.size_curve_count);
    NoteDroppedSensors(xml, "Size", "size", kSizeCarries, false, p);
    NoteDroppedSensors(xml, "Spacing", "spacing", kNothingCarried, false, p);

    p.opacity = ReadParamNumber(xml, "OpacityValue", -1.0f);
    p.flow = ReadParamNumber(xml, "FlowValue", -1.0f);

    // Opacity and flow both scale the dab, so their curves multiply; either
    // alone stands for both.
    const bool opacity_always_on = OpacityAlwaysOn(engine), flow_always_on = FlowAlwaysOn(engine);
    CurvePoints opacity_points{}, flow_points{}, product{};
    uint32_t opacity_count = ReadSensorCurve(xml, "Opacity", opacity_points, nullptr, nullptr, opacity_always_on);
    const uint32_t flow_count = ReadSensorCurve(xml, "Flow", flow_points, nullptr, nullptr, flow_always_on);
    if (opacity_count > 0 && flow_count > 0) {
        opacity_count = MultiplyCurves(opacity_points, opacity_count, flow_points, flow_count, product);
        StoreCurve(product, opacity_count, p.opacity_curve, p.opacity_curve_count);
    } else if (opacity_count > 0) {
        StoreCurve(opacity_points, opacity_count, p.opacity_curve, p.opacity_curve_count);
    } else {
        StoreCurve(flow_points, flow_count, p.opacity_curve, p.opacity_curve_count);
    }
    NoteDroppedSensors(xml, "Opacity", "opacity", kOpacityCarries, opacity_always_on, p);
    NoteDroppedSensors(xml, "Flow", "flow", kOpacityCarries, flow_always_on, p);

    MapScatter(xml, p);
    NoteDroppedSensors(xml, "Scatter", "scatter", kScatterCarries, false, p);
    MapRotation(xml, p);

    const float ratio = ReadParamNumber(xml, "RatioValue", 1.0f);
    if (ReadParamBool(xml, "PressureRatio", false) && std::fabs(ratio - 1.0f) > 0.02f) p.roundness *= ratio;
    NoteDroppedSensors(xml, "Ratio", "ratio", kNothingCarried, false, p);

    p.size_jitter = FamilySensorsApply(xml, "Size", false) ? RandomSpan(xml, "Size") : 0.0f;

    NoteTipAndColourOptions(xml, p);
    MapTexture(xml, source, brush);

    if (engine == "colorsmudge") {
        const std::string definition = ParamText(xml, "brush_definition");
        MapSmudge(xml, p.has_tip == 1 && TipAppliedAsImage(definition), p);
    }
    NoteSensorCombinations(xml, opacity_always_on, flow_always_on, p);

    // The axis boxes say which way; the option's own switch says whether.
    if (ReadParamBool(xml, "PressureMirror", false) &&
        (ReadParamBool(xml, "HorizontalMirrorEnabled", false) || ReadParamBool(xml, "VerticalMirrorEnabled", false))) {
        AddNote(p, "per-dab tip mirroring dropped");
    }

    if (ReadParamBool(xml, "MaskingBrush/Enabled", false)) AddNote(p, "masking brush dropped");
}

}  // namespace velmo
