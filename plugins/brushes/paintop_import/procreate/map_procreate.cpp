/*
 * Turns one brush's flat archive values and its two images into a brush record, with notes for
 * what is approximated or lost. DecodeBrushImage prepares each image beforehand as a state and a
 * grey plane; MapProcreateBrush then resets the record and runs it through the Map helpers, which
 * mostly write a field only when its key is present. Pressure sliders and their curves become
 * PressureDynamic objects, which StoreDynamics samples into the record's fixed-size curves. Shape
 * and grain share TakeMaterial, whose outcome tells the caller whether a plane was taken or a note
 * already added. NoteDropped comes last and adds nothing but notes.
 */
#include "paintop_import/procreate/map_procreate.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "codecs/image_decoders.h"
#include "common/brush_record.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plane_operations.h"

namespace velmo {

namespace {

std::optional<double> Number(const ArchivedBrush& archive, std::string_view key) {
    const auto found = archive.numbers.find(key);
    // NaN and infinity count as absent, so the clamps and comparisons further on start from finite
    // numbers.
    if (found == archive.numbers.end() || !std::isfinite(found->second)) return std::nullopt;
    return found->second;
}

double NumberOr(const ArchivedBrush& archive, std::string_view key, double fallback) {
    return Number(archive, key).value_or(fallback);
}

// The first of `keys` the archive holds: old archives spell some keys
// otherwise.
std::optional<double> FirstNumber(const ArchivedBrush& archive, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        // A spelling whose value is not finite does not end the search; the next key is still
        // tried.
        if (auto value = Number(archive, key)) return value;
    }
    return std::nullopt;
}

// The view points into the archive's own string and is valid only as long as that is. A missing
// key and an empty text look the same to callers.
std::string_view Text(const ArchivedBrush& archive, std::string_view key) {
    const auto found = archive.texts.find(key);
    return found == archive.texts.end() ? std::string_view() : std::string_view(found->second);
}

bool AnyNonZero(const ArchivedBrush& archive, std::initializer_list<std::string_view> keys) {
    // Missing keys count as 0, and negative values count as set, since these sliders may run both
    // ways.
    return std::any_of(keys.begin(), keys.end(), [&](std::string_view key) { return NumberOr(archive, key, 0) != 0; });
}

float Clamp01(double value) { return float(std::clamp(value, 0.0, 1.0)); }

// The value as a float, or `fallback` when it does not fit one.
float FloatOr(double value, float fallback) {
    // Finite doubles can still be too large: 1e300 narrows to infinity and gives the fallback.
    const float narrowed = float(value);
    return std::isfinite(narrowed) ? narrowed : fallback;
}

// A pressure curve: its finite points in order of x, or the straight line
// from (0, 0) to (1, 1) when it has fewer than two.
struct PressureCurve {
    std::vector<std::pair<double, double>> points;

    explicit PressureCurve(const ArchivedCurve* curve) {
        if (curve != nullptr) {
            for (const auto& [x, y] : *curve) {
                // Only y is clamped; x keeps its stored value, and StoreDynamics later leaves out
                // points outside 0..1.
                if (std::isfinite(x) && std::isfinite(y)) points.emplace_back(x, std::clamp(y, 0.0, 1.0));
            }
        }
        // Stable, so points with equal x keep their stored order, which decides which side of a
        // step each one forms.
        std::stable_sort(points.begin(), points.end(), [](auto& a, auto& b) { return a.first < b.first; });
        // After this there are at least two points, which At relies on when it reads front, back
        // and a neighbouring pair.
        if (points.size() < 2) points = {{0.0, 0.0}, {1.0, 1.0}};
    }

    // Linear between points, level beyond the first and last.
    double At(double x) const {
        if (x <= points.front().first) return points.front().second;
        if (x >= points.back().first) return points.back().second;
        // The two returns above leave x strictly between the ends, so the search for the first
        // point at or past x stops inside the vector. With points (0, 0), (0.5, 0.2), (0.5, 0.8),
        // (1, 1), x = 0.5 gives 0.2, and anything just above it starts from 0.8.
        size_t i = 1;
        while (points[i].first < x) ++i;
        const auto& [x0, y0] = points[i - 1];
        const auto& [x1, y1] = points[i];
        return x1 == x0 ? y1 : y0 + (y1 - y0) * (x - x0) / (x1 - x0);
    }
};

// Returns the first key present, even if its curve turns out to have too few usable points;
// PressureCurve then falls back to the straight line instead of trying the next key. The pointer
// belongs to the archive, and null means no key was found.
const ArchivedCurve* CurveOf(const ArchivedBrush& archive, std::initializer_list<std::string_view> keys) {
    for (std::string_view key : keys) {
        if (auto found = archive.curves.find(key); found != archive.curves.end()) return &found->second;
    }
    return nullptr;
}

// One pressure dynamic: the slider's amount (-1..1) and its curve.  At
// pressure x it scales the value by 1 - a + a curve(x) for a >= 0: from
// 1 - a with no pressure up to 1; a < 0 mirrors it, from 1 down to 1 + a.
struct PressureDynamic {
    double amount = 0.0;
    PressureCurve curve;

    // A missing amount becomes 0, which makes the dynamic inactive whatever its curve says. The
    // curve's points are copied, so the object does not depend on the archive afterwards.
    PressureDynamic(const ArchivedBrush& archive, std::initializer_list<std::string_view> amount_keys,
                    std::initializer_list<std::string_view> curve_keys)
        : amount(std::clamp(FirstNumber(archive, amount_keys).value_or(0.0), -1.0, 1.0)),
          curve(CurveOf(archive, curve_keys)) {}

    bool active() const { return amount != 0.0; }
    // With amount 0.6 and a curve value of 0.5 the factor is 1 - 0.6 + 0.3 = 0.7; with amount -0.6
    // it is 1 - 0.3 = 0.7 as well, but falling as the curve rises. Amount 0 gives 1 at every
    // pressure, so an inactive dynamic leaves a product unchanged.
    double At(double x) const { return amount >= 0 ? 1.0 - amount + amount * curve.At(x) : 1.0 + amount * curve.At(x); }
};

// Writes the product of the dynamics into a record curve: at pressures 0
// and 1 and every curve point between, or, when those are more than the
// record holds, at as many evenly spaced pressures.
void StoreDynamics(std::initializer_list<const PressureDynamic*> dynamics, float (&field)[16][2], uint32_t& count) {
    // Both ends are put in first, so the stored curve covers 0 to 1 even if the archived points do
    // not. Inner points at 0.4 in one dynamic and at 0.4 and 0.7 in another give 0, 0.4, 0.7 and
    // 1.
    std::vector<double> pressures = {0.0, 1.0};
    for (const PressureDynamic* dynamic : dynamics) {
        if (!dynamic->active()) continue;
        for (const auto& point : dynamic->curve.points) {
            if (point.first > 0.0 && point.first < 1.0) pressures.push_back(point.first);
        }
    }
    std::sort(pressures.begin(), pressures.end());
    // Removes only neighbouring equals, so it needs the sort before it.
    pressures.erase(std::unique(pressures.begin(), pressures.end()), pressures.end());
    if (pressures.size() > kMaxCurvePointsKept) {
        pressures.clear();
        // Dividing by one less than the number of points makes the last pressure exactly 1.
        for (uint32_t i = 0; i < kMaxCurvePointsKept; ++i) pressures.push_back(double(i) / (kMaxCurvePointsKept - 1));
    }
    count = uint32_t(pressures.size());
    // Runs over the whole kept range, not just `count`, so unused rows become zeros instead of
    // keeping old values. kMaxCurvePointsKept must not exceed the 16 rows of `field`.
    for (uint32_t i = 0; i < kMaxCurvePointsKept; ++i) {
        double x = 0.0, y = 0.0;
        if (i < count) {
            x = pressures[i];
            y = 1.0;
            for (const PressureDynamic* dynamic : dynamics) y *= dynamic->At(x);
        }
        field[i][0] = float(x);
        field[i][1] = Clamp01(y);
    }
}

// Spacing and jitter sliders show a power of the stored value.
double SliderPercent(double factor, double raw, double exponent) {
    // A negative base with a fractional exponent would give NaN, so zero and below return 0. For
    // spacing, a raw 0.01 gives 72.943 * 0.01^0.4558, about 8.9 %, which the caller stores as
    // 0.089.
    return raw > 0.0 ? factor * std::pow(raw, exponent) : 0.0;
}

void MapSizeAndSpacing(const ArchivedBrush& archive, VelmoBrushParams& p) {
    if (auto size = Number(archive, "paintSize")) {
        const double min_size = NumberOr(archive, "minSize", 0.0);
        const double max_size = NumberOr(archive, "maxSize", 1.0);
        // The slider picks a place between the brush's own limits: paintSize 0.5 with limits 0 and
        // 0.2 gives 0.1, which becomes 50 pixels at 500 for full size.
        const double procreate = min_size + std::clamp(*size, 0.0, 1.0) * (max_size - min_size);
        p.size = FloatOr(std::max(procreate, 0.0) * kProcreateFullSizePixels, -1.0f);
    }
    if (auto spacing = Number(archive, "plotSpacing")) {
        p.spacing = FloatOr(SliderPercent(72.943, *spacing, 0.4558) / 100.0, -1.0f);
    }
    if (auto jitter = Number(archive, "plotJitter")) {
        // The fallback here is 0, so a value too large for a float means no scatter and also no
        // note.
        p.scatter = FloatOr(SliderPercent(60.6919, *jitter, 0.4545) / 100.0, 0.0f);
        if (p.scatter > 0.0f) AddNote(p, "jitter across the stroke thrown in every direction");
    }
    if (auto jitter = Number(archive, "dynamicsJitterSize")) p.size_jitter = Clamp01(*jitter);
}

void MapOpacity(const ArchivedBrush& archive, VelmoBrushParams& p) {
    if (auto opacity = Number(archive, "paintOpacity")) p.opacity = Clamp01(*opacity);
    if (auto flow = FirstNumber(archive, {"dynamicsGlazedFlow", "dynamicsGlazeFlow"})) p.flow = Clamp01(*flow);

    const PressureDynamic size(archive, {"dynamicsPressureSize"}, {"dynamicsPressureSizeCurve"});
    // An inactive dynamic leaves the curve and its count as the reset set them.
    if (size.active()) StoreDynamics({&size}, p.size_curve, p.size_curve_count);
    // The opacity slider of the pressure panel is stored as "...Transfer";
    // the key named opacity holds the flow slider.
    const PressureDynamic opacity(archive, {"dynamicsPressureOpacityTransfer"},
                                  {"dynamicsPressureOpacityTransferCurve", "dynamicsPressureTransferModulationCurve"});
    const PressureDynamic flow(archive, {"dynamicsPressureOpacity"}, {"dynamicsPressureOpacityCurve"});
    // Both sliders share one record curve as a product: two amounts of 0.5 whose curves start at 0
    // give 0.5 * 0.5 = 0.25 at no pressure. If only one is active, the other contributes a factor
    // of 1.
    if (opacity.active() || flow.active()) StoreDynamics({&opacity, &flow}, p.opacity_curve, p.opacity_curve_count);
}

// shapeAngle in radians to 0..360 degrees.
float DegreesOf(double radians) {
    // fmod keeps the sign of its input, so -pi/2 comes out as -90 and the next line turns it into
    // 270.
    double degrees = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    return FloatOr(degrees + 0.0, 0.0f);  // + 0.0: no negative zero
}

std::string Percent(double fraction) { return std::to_string(int(std::lround(fraction * 100.0))) + " %"; }

void MapShapeDynamics(const ArchivedBrush& archive, VelmoBrushParams& p) {
    p.angle = DegreesOf(NumberOr(archive, "shapeAngle", 0.0));
    // The lower bound of 0.01 keeps the tip from collapsing to zero width.
    p.roundness = FloatOr(std::clamp(NumberOr(archive, "shapeRoundness", 1.0), 0.01, 1.0), 1.0f);
    // Scatter 2 turns each dab anywhere on the full circle.
    if (auto scatter = Number(archive, "shapeScatter")) p.angle_jitter = Clamp01(*scatter / 2.0);
    // The record can only follow the stroke or not, so fractions are rounded at one half. Exactly
    // 0 and 1 carry over without a note; 0.7 follows the stroke and is noted as 70 %, while -1
    // does not follow and is noted as -100 %.
    const double rotation = std::clamp(NumberOr(archive, "shapeRotation", 0.0), -1.0, 1.0);
    p.follow_stroke = rotation >= 0.5 ? 1 : 0;
    if (rotation != 0.0 && rotation != 1.0) {
        AddNote(p, "tip turning " + Percent(rotation) + " with the stroke drawn " +
                       (p.follow_stroke != 0 ? "turning with it" : "not turning"));
    }
}

bool IsSoftName(std::string_view name) {
    std::string lower(name);
    // Lowers only ASCII letters, so the result does not depend on the locale and bytes of UTF-8
    // names pass unchanged.
    for (char& c : lower) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return lower.find("soft") != std::string::npos;
}

// A name of an image that ships inside Procreate, or empty for none.
std::string_view BundledName(const ArchivedBrush& archive, std::string_view key) {
    std::string_view name = Text(archive, key);
    // "$null" is the placeholder a keyed archive uses for a reference to nothing.
    return name == "$null" ? std::string_view() : name;
}

// The note for an image the file holds but that did not come over, or
// empty when it did: `what` ("shape") in `member`, and what stands in.
std::string ImageProblem(const BrushImage& image, std::string_view what, std::string_view member,
                         std::string_view stand_in) {
    const std::string name(member);
    switch (image.state) {
        case BrushImageState::Unreadable:
            return name + " could not be read: " + std::string(stand_in);
        case BrushImageState::TooLarge:
            return name + " is larger than " + DecimalText(kMaxTipSide) + " by " + DecimalText(kMaxTipSide) +
                   " pixels: " + std::string(stand_in);
        case BrushImageState::OverBudget:
            return ImagesRunOutNote(what, name);
        // Absent and Loaded both end here; the empty text tells TakeMaterial that there is no
        // failure to report.
        default:
            return {};
    }
}

// The shape and the grain alike: the member, the keys, and what stands in
// for an image that did not come over.
struct Material {
    std::string_view what, member, inverted_key, built_in_key, stand_in;
    std::string_view no_image;  // a built-in name that means no image at all
};
// `no_image` is empty for the shape because no built-in shape name stands for "none"; the grain
// has such a name, and a brush using it gets no note about a missing image.
constexpr Material kShape = {"shape", "Shape.png", "shapeInverted", "bundledShapePath", "a round dab stands in", {}};
constexpr Material kGrain = {
    "grain", "Grain.png", "textureInverted", "bundledGrainPath", "no paper texture", "Brush-Preset-Blank.png"};

// For BuiltIn and Noted, TakeMaterial has already added a note. For Missing it has not, so the
// caller decides: MapShape reports it, while MapGrain stays silent because a brush without grain
// is ordinary.
enum class MaterialOutcome { Loaded, BuiltIn, Noted, Missing };

// Moves a loaded image into `plane`, inverted when the archive says so;
// otherwise notes why there is none.  `built_in` gets the name of a
// built-in image that the brush uses instead.
MaterialOutcome TakeMaterial(const ArchivedBrush& archive, const Material& material, BrushImage& image,
                             GrayPlane& plane, std::string_view& built_in, VelmoBrushParams& p) {
    if (image.state == BrushImageState::Loaded) {
        // Without inversion the plane is moved out, so `image` must not be used for its pixels
        // after this call.
        plane = NumberOr(archive, material.inverted_key, 0) != 0 ? InvertedPlane(image.plane) : std::move(image.plane);
        return MaterialOutcome::Loaded;
    }
    // Checked before the built-in name, so a Shape.png that failed to decode is reported as such
    // even when the archive also names a built-in shape.
    const std::string problem = ImageProblem(image, material.what, material.member, material.stand_in);
    if (!problem.empty()) {
        AddNote(p, problem);
        return MaterialOutcome::Noted;
    }
    built_in = BundledName(archive, material.built_in_key);
    if (built_in.empty() || built_in == material.no_image) return MaterialOutcome::Missing;
    AddNote(p, "Procreate's built-in " + std::string(material.what) + " \"" + std::string(built_in) +
                   "\" is not in the file: " + std::string(material.stand_in));
    return MaterialOutcome::BuiltIn;
}

void MapShape(const ArchivedBrush& archive, BrushImage& shape, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    std::string_view built_in;
    switch (TakeMaterial(archive, kShape, shape, brush.tip, built_in, p)) {
        case MaterialOutcome::Loaded:
            p.has_tip = 1;
            break;
        case MaterialOutcome::BuiltIn:
            p.hardness = IsSoftName(built_in) ? 0.0f : 1.0f;
            break;
        case MaterialOutcome::Missing:
            AddNote(p, "the brush's shape is not in the file: a round dab stands in");
            break;
        case MaterialOutcome::Noted:
            break;
    }
}

// Strength and scale are written only when an image was loaded; otherwise the texture fields stay
// as reset. A missing textureScale counts as 16, which gives 0.25 * sqrt(16) = 1, the image's
// plain size. Negative scales are raised to 0 before the root, which would otherwise be NaN.
void MapGrain(const ArchivedBrush& archive, BrushImage& grain, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    std::string_view built_in;
    if (TakeMaterial(archive, kGrain, grain, brush.texture, built_in, p) != MaterialOutcome::Loaded) return;
    p.has_texture = 1;
    p.texture_strength = Clamp01(NumberOr(archive, "grainDepth", 1.0));
    // The scale slider shows 25 sqrt(raw) %.
    p.texture_scale = FloatOr(0.25 * std::sqrt(std::max(0.0, NumberOr(archive, "textureScale", 16.0))), 1.0f);
    // A missing key counts as 0 here and so also adds the note.
    if (NumberOr(archive, "textureApplication", 0) == 0) {
        AddNote(p, "grain that moves with the stroke applied as paper texture");
    }
}

// Dilution mixes the canvas's colour into the paint; charge keeps the
// brush's own colour going.
void MapWetMix(const ArchivedBrush& archive, VelmoBrushParams& p) {
    const double dilution = NumberOr(archive, "dynamicsMix", 0.0);
    // Without dilution the brush stays an ordinary one, and a stored dynamicsLoad is not looked
    // at.
    if (!(dilution > 0.0)) {
        p.kind = VELMO_KIND_BRUSH;
        return;
    }
    p.kind = VELMO_KIND_MARKER;
    p.blend = Clamp01(dilution);
    p.persistence = Clamp01(NumberOr(archive, "dynamicsLoad", 0.0));
    AddNote(p, "Procreate wet mix approximated by marker blending");
}

// Walks all numbers because the map is ordered by the start of a key, not its end. The suffix
// match is case-sensitive, so "Tilt" does not catch "dynamicsTiltSize"; the caller lists such keys
// itself.
bool AnyTrue(const ArchivedBrush& archive, std::string_view suffix, std::initializer_list<std::string_view> skip) {
    for (const auto& [key, value] : archive.numbers) {
        if (value == 0 || !std::string_view(key).ends_with(suffix)) continue;
        if (std::find(skip.begin(), skip.end(), key) == skip.end()) return true;
    }
    return false;
}

bool Tapers(const ArchivedBrush& archive, std::string_view prefix) {
    const std::string start = std::string(prefix) + "StartLength", end = std::string(prefix) + "EndLength";
    const std::string size = std::string(prefix) + "Size", opacity = std::string(prefix) + "Opacity";
    // A taper needs a length at one end at least, and then something to change over it. A start
    // length of 0.3 with size and opacity both stored as 0 is no taper, but if either of those
    // keys is missing it counts as 1 and the taper is noted.
    if (NumberOr(archive, start, 0) <= 0 && NumberOr(archive, end, 0) <= 0) return false;
    return NumberOr(archive, size, 1) != 0 || NumberOr(archive, opacity, 1) != 0;
}

void NoteDropped(const ArchivedBrush& archive, bool dual_brush, VelmoBrushParams& p) {
    if (Tapers(archive, "taper") || Tapers(archive, "pencilTaper")) AddNote(p, "tapers dropped");
    if (AnyNonZero(archive, {"dynamicsJitterHue", "dynamicsJitterSaturation", "dynamicsJitterLightness",
                             "dynamicsJitterDarkness", "dynamicsJitterStrokeHue", "dynamicsJitterStrokeSaturation",
                             "dynamicsJitterStrokeLightness", "dynamicsJitterStrokeDarkness", "jitterSecondary",
                             "jitterStrokeSecondary"})) {
        AddNote(p, "colour jitter dropped");
    }
    if (AnyNonZero(archive, {"dynamicsPressureHue", "dynamicsPressureSaturation", "dynamicsPressureBrightness",
                             "dynamicsPressureSecondaryColor"})) {
        AddNote(p, "colour by pressure dropped");
    }
    if (AnyNonZero(archive, {"dynamicsJitterOpacity"})) AddNote(p, "opacity jitter dropped");
    if (AnyNonZero(archive, {"dynamicsPressureBleed"})) AddNote(p, "bleed by pressure dropped");
    if (NumberOr(archive, "shapeCount", 0) > 0 || AnyNonZero(archive, {"shapeCountJitter"})) {
        AddNote(p, "several dabs per step (shape count) drawn as one");
    }
    if (AnyNonZero(archive, {"shapeRandomise"})) AddNote(p, "random start rotation dropped");
    // The clamp keeps lround's result within range for any stored number; rounding an out-of-range
    // double has no defined result.
    if (const double mode = NumberOr(archive, "blendMode", 0); mode != 0) {
        AddNote(p, "blend mode " + std::to_string(std::lround(std::clamp(mode, -1e6, 1e6))) + " drawn as normal");
    }
    if (dual_brush) AddNote(p, "second brush of a dual brush dropped");
    if (AnyNonZero(archive, {"plotSmoothing", "plotMovingAverageStabilization", "plotFFTSmoothingAmount",
                             "dynamicsPressureSmoothing"})) {
        AddNote(p, "stabilisation and motion filtering dropped");
    }
    // The tilt angles and the roundness and compression factors at 1 are
    // settings of a tilt response, not one that is on.
    if (AnyNonZero(archive, {"dynamicsTiltSize", "dynamicsTiltOpacity", "dynamicsTiltBleed", "dynamicsTiltHue",
                             "dynamicsTiltSaturation", "dynamicsTiltBrightness", "dynamicsTiltSecondaryColor",
                             "dynamicsTiltGradation", "dynamicsSpeedSize", "dynamicsSpeedOpacity"}) ||
        AnyTrue(archive, "Tilt", {})) {
        AddNote(p, "tilt and speed dynamics dropped");
    }
    if (AnyNonZero(archive, {"dynamicsRollSize", "dynamicsRollOpacity", "dynamicsRollBleed", "dynamicsRollHue",
                             "dynamicsRollSaturation", "dynamicsRollBrightness", "dynamicsRollSecondaryColor"}) ||
        AnyTrue(archive, "Roll", {"shapeRoll"}) || AnyNonZero(archive, {"shapeRoll"})) {
        AddNote(p, "barrel roll dynamics dropped");
    }
}

}  // namespace

// The reset has to come first, since the helpers leave fields alone when their keys are missing,
// and a reused `brush` would otherwise keep the previous brush's settings and planes. MapShape and
// MapGrain may move the planes out of `files`, which is spent afterwards.
void MapProcreateBrush(const ArchivedBrush& archive, ProcreateBrushFiles&& files, ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);
    brush.tip.clear();
    brush.texture.clear();
    const std::string_view name = Text(archive, "name");
    StoreName(p, name.empty() || name == "$null" ? files.fallback_name : name);
    MapWetMix(archive, p);
    MapSizeAndSpacing(archive, p);
    MapOpacity(archive, p);
    MapShapeDynamics(archive, p);
    MapShape(archive, files.shape, brush);
    MapGrain(archive, files.grain, brush);
    NoteDropped(archive, files.dual_brush, p);
}

void DecodeBrushImage(WorkAllowance& work, std::span<const uint8_t> png, ReadBudget& budget, BrushImage& image) {
    image.plane.clear();
    // Set ahead of the work so that a failed decode can simply return; each other outcome
    // overwrites it.
    image.state = BrushImageState::Unreadable;
    // If the sides cannot be read, the decoder still gets its try and settles whether the file is
    // usable.
    if (uint32_t width = 0, height = 0; ReadPngSides(png, width, height)) {
        if (width > kMaxTipSide || height > kMaxTipSide) {
            image.state = BrushImageState::TooLarge;
            return;
        }
    }
    // Once the budget is spent, decoding would be wasted work, as the image could not be kept.
    if (budget.exhausted) {
        image.state = BrushImageState::OverBudget;
        return;
    }
    DecodedPng decoded;
    if (!DecodePng(work, png, decoded)) return;
    // Widened before multiplying, so the product cannot wrap at 32 bits.
    const uint64_t pixels = uint64_t(decoded.width) * uint64_t(decoded.height);
    // Charged by the decoded size and before the grey plane is allocated; an image that does not
    // fit leaves `plane` empty.
    if (!TryCharge(budget, pixels)) {
        image.state = BrushImageState::OverBudget;
        return;
    }
    PlanePixels grey(pixels);
    uint8_t* out = grey.data();
    ForEachRgba(decoded, [out](size_t i, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
        // Adding 127 rounds to the nearest value: grey 200 at alpha 128 is (25600 + 127) / 255 =
        // 100. Alpha 255 returns the grey unchanged, and alpha 0 gives 0.
        out[i] = uint8_t((Luma(r, g, b) * a + 127) / 255);
    });
    image.plane.width = decoded.width;
    image.plane.height = decoded.height;
    image.plane.pixels = std::move(grey);
    image.state = BrushImageState::Loaded;
}

}  // namespace velmo
