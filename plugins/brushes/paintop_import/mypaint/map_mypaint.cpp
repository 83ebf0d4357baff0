#include "paintop_import/mypaint/map_mypaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "common/record_curves.h"

namespace velmo {

namespace {

using Setting = MyPaintSetting;
using Input = MyPaintInput;
using Curve = std::vector<MyPaintPoint>;

// MyPaint keeps a dab's radius within these, whatever its settings say.
constexpr double kMinRadius = 0.2;
constexpr double kMaxRadius = 1000;

// The curve's value at x: linear between its points, the first and last
// segments extended, a level or upright segment read as its first point.
// The curve holds at least two points.
double CurveAt(const Curve& curve, double x) {
    size_t i = 0;
    while (i + 2 < curve.size() && x > curve[i + 1].x) ++i;
    const MyPaintPoint& a = curve[i];
    const MyPaintPoint& b = curve[i + 1];
    if (a.x == b.x || a.y == b.y) return a.y;
    return (b.y * (x - a.x) + a.y * (b.x - x)) / (b.x - a.x);
}

const Curve& PressureCurve(const MyPaintBrush& brush, Setting setting) { return brush[setting].curve(Input::Pressure); }

// The setting's base value, whatever its inputs.
double Base(const MyPaintBrush& brush, Setting setting) { return brush[setting].base; }

// The setting at `pressure`: its base plus its pressure input's value there.
double AtPressure(const MyPaintBrush& brush, Setting setting, double pressure) {
    const Curve& curve = PressureCurve(brush, setting);
    return brush[setting].base + (curve.empty() ? 0.0 : CurveAt(curve, pressure));
}

// The setting at mid pressure, for settings whose pressure input the record
// has no curve for.
double AtMidPressure(const MyPaintBrush& brush, Setting setting) { return AtPressure(brush, setting, 0.5); }

// Whether a setting that MyPaint leaves at 0 does anything.
bool Active(const MyPaintBrush& brush, Setting setting) {
    return brush[setting].base != 0.0 || brush[setting].HasInputs();
}

bool AnyActive(const MyPaintBrush& brush, std::initializer_list<Setting> settings) {
    return std::any_of(settings.begin(), settings.end(), [&](Setting s) { return Active(brush, s); });
}

// The value, or `fallback` when it does not fit a float.
float FloatOr(double value, float fallback) {
    const float narrowed = float(value);
    return std::isfinite(narrowed) ? narrowed : fallback;
}

float Clamp01(double value) { return float(std::clamp(value, 0.0, 1.0)); }

// Stores points into a record curve, thinned to 16 by the rule Krita's
// curves follow, zeroing the slots past them.  A coordinate that does not
// fit a float is stored as 0.
void StoreNarrowedCurve(const std::vector<MyPaintPoint>& points, float (&field)[16][2], uint32_t& count) {
    std::vector<CurvePoint> narrowed;
    narrowed.reserve(points.size());
    for (const MyPaintPoint& point : points) narrowed.push_back({FloatOr(point.x, 0.0f), FloatOr(point.y, 0.0f)});
    CurvePoints thinned{};
    StoreCurve(thinned, ThinCurve(narrowed, thinned), field, count);
}

// Whether the curve turns the dab with the stroke's direction one to one:
// every segment rises by as much as it runs.
bool FollowsOneToOne(const Curve& curve) {
    if (curve.empty()) return false;
    for (size_t i = 0; i + 1 < curve.size(); ++i) {
        const double run = curve[i + 1].x - curve[i].x;
        if (run == 0.0 || std::fabs((curve[i + 1].y - curve[i].y) / run - 1.0) > 1e-3) return false;
    }
    return true;
}

void MapKind(const MyPaintBrush& source, const MyPaintPresetOverrides& overrides, VelmoBrushParams& p) {
    const double smudge = AtMidPressure(source, Setting::Smudge);
    if (overrides.eraser_mode || Base(source, Setting::Eraser) > 0.9) {
        p.kind = VELMO_KIND_ERASER;
        return;
    }
    if (smudge >= 0.5) {
        p.kind = VELMO_KIND_MARKER;
    } else {
        if (smudge > 0.0) AddNote(p, "light smudging dropped");
        const double rate = Base(source, Setting::DabsPerSecond);
        p.kind = rate > 0.0 ? VELMO_KIND_AIRBRUSH : VELMO_KIND_BRUSH;
        if (rate > 0.0) p.airbrush_rate = FloatOr(rate, -1.0f);
    }
    if (Base(source, Setting::Eraser) > 0.0 || source[Setting::Eraser].HasInputs()) {
        AddNote(p, "partial erasing dropped");
    }
}

void MapSize(const MyPaintBrush& source, const MyPaintPresetOverrides& overrides, VelmoBrushParams& p) {
    const Curve& curve = PressureCurve(source, Setting::RadiusLogarithmic);
    double largest = 0.0;  // m: the most the pressure input adds
    if (!curve.empty()) {
        largest = std::max_element(curve.begin(), curve.end(), [](auto& a, auto& b) { return a.y < b.y; })->y;
    }
    const double base_size =
        overrides.diameter ? *overrides.diameter : 2.0 * std::exp(Base(source, Setting::RadiusLogarithmic));
    const double size = base_size * std::exp(largest);
    p.size = float(std::clamp(std::isnan(size) ? 2 * kMinRadius : size, 2 * kMinRadius, 2 * kMaxRadius));
    if (curve.empty()) return;
    std::vector<MyPaintPoint> factors;
    for (const MyPaintPoint& point : curve) factors.push_back({point.x, std::exp(point.y - largest)});
    StoreNarrowedCurve(factors, p.size_curve, p.size_curve_count);
}

void MapOpacity(const MyPaintBrush& source, VelmoBrushParams& p) {
    const Curve& opaque = PressureCurve(source, Setting::Opaque);
    const Curve& multiply = PressureCurve(source, Setting::OpaqueMultiply);
    // The pen's pressures where the product can bend: both ends and every
    // point of either curve that a pen reaches.
    std::vector<double> pressures = {0.0, 1.0};
    for (const Curve* curve : {&opaque, &multiply}) {
        for (const MyPaintPoint& point : *curve) {
            if (point.x > 0.0 && point.x < 1.0) pressures.push_back(point.x);
        }
    }
    std::sort(pressures.begin(), pressures.end());
    pressures.erase(std::unique(pressures.begin(), pressures.end()), pressures.end());

    std::vector<MyPaintPoint> values;
    double opacity = 0.0;
    for (double pressure : pressures) {
        const double f = std::max(0.0, AtPressure(source, Setting::Opaque, pressure)) *
                         AtPressure(source, Setting::OpaqueMultiply, pressure);
        values.push_back({pressure, std::clamp(std::isnan(f) ? 0.0 : f, 0.0, 1.0)});
        opacity = std::max(opacity, values.back().y);
    }
    p.opacity = float(opacity);
    if ((!opaque.empty() || !multiply.empty()) && opacity > 0.0) {
        for (MyPaintPoint& point : values) point.y /= opacity;
        StoreNarrowedCurve(values, p.opacity_curve, p.opacity_curve_count);
    }

    // MyPaint thins each dab's alpha so that the dabs piled on one pixel
    // add up to the opacity; the linearize setting says how far.
    const double dabs =
        std::max(1.0, 2.0 * (Base(source, Setting::DabsPerActualRadius) + Base(source, Setting::DabsPerBasicRadius)));
    const double piled = 1.0 + Base(source, Setting::OpaqueLinearize) * (dabs - 1.0);
    p.flow = opacity >= 1.0 ? 1.0f : Clamp01(FloatOr(1.0 - std::pow(1.0 - opacity, 1.0 / piled), 1.0f));
}

void MapSpacing(const MyPaintBrush& source, VelmoBrushParams& p) {
    const double per_radius = Base(source, Setting::DabsPerActualRadius) + Base(source, Setting::DabsPerBasicRadius);
    if (per_radius > 0.0) {
        p.spacing = FloatOr(1.0 / (2.0 * per_radius), -1.0f);
    } else if (p.kind != VELMO_KIND_AIRBRUSH) {
        AddNote(p, "time-based dabs dropped");
    }
}

// MyPaint turns the dab's long axis from the horizontal, clockwise as seen
// on screen, 0 to 180 degrees (a half turn gives the same ellipse).  The
// record turns tips as Krita does, counter-clockwise; so the angle changes
// sign, kept within 0 to 180.
float RecordAngle(double mypaint_degrees) {
    double angle = std::fmod(-mypaint_degrees, 180.0);
    if (angle < 0.0) angle += 180.0;
    return FloatOr(angle + 0.0, 0.0f);  // + 0.0: no negative zero
}

// Returns whether the direction input became follow_stroke.
bool MapEllipse(const MyPaintBrush& source, VelmoBrushParams& p) {
    p.angle_jitter = 0.0f;
    const double ratio = AtMidPressure(source, Setting::EllipticalDabRatio);
    if (!(ratio > 1.0)) return false;
    p.roundness = FloatOr(1.0 / ratio, 1.0f);
    p.angle = RecordAngle(AtMidPressure(source, Setting::EllipticalDabAngle));
    const MyPaintSettingValue& angle = source[Setting::EllipticalDabAngle];
    const Curve& random = angle.curve(Input::Random);
    if (!random.empty()) {
        const auto [low, high] =
            std::minmax_element(random.begin(), random.end(), [](auto& a, auto& b) { return a.y < b.y; });
        p.angle_jitter = Clamp01(FloatOr((high->y - low->y) / 360.0, 0.0f));
    }
    if (!FollowsOneToOne(angle.curve(Input::Direction))) return false;
    p.follow_stroke = 1;
    return true;
}

void MapSmudge(const MyPaintBrush& source, VelmoBrushParams& p) {
    p.blend = Clamp01(AtMidPressure(source, Setting::Smudge));
    p.persistence = Clamp01(AtMidPressure(source, Setting::SmudgeLength));
    AddNote(p, "MyPaint smudge approximated by marker blending");
}

bool UsesInput(const MyPaintBrush& source, std::initializer_list<Input> inputs, bool skip_angle,
               bool skip_angle_direction) {
    for (size_t s = 0; s < kMyPaintSettingCount; ++s) {
        const bool angle = s == size_t(Setting::EllipticalDabAngle);
        if (angle && skip_angle) continue;
        for (Input input : inputs) {
            if (angle && skip_angle_direction && input == Input::Direction) continue;
            if (!source.settings[s].curve(input).empty()) return true;
        }
    }
    return false;
}

void NoteDropped(const MyPaintBrush& source, bool round_dab, bool follows_stroke, VelmoBrushParams& p) {
    // The angle of a round dab changes nothing, so its inputs drop nothing.
    if (UsesInput(source, {Input::Speed1, Input::Speed2}, round_dab, false) || Active(source, Setting::OffsetBySpeed)) {
        AddNote(p, "speed dynamics dropped");
    }
    if (UsesInput(source,
                  {Input::TiltDeclination, Input::TiltAscension, Input::TiltDeclinationX, Input::TiltDeclinationY,
                   Input::AttackAngle, Input::BarrelRotation},
                  round_dab, false)) {
        AddNote(p, "tilt dynamics dropped");
    }
    if (UsesInput(source,
                  {Input::Stroke, Input::Direction, Input::DirectionAngle, Input::Custom, Input::GridMapX,
                   Input::GridMapY, Input::ViewZoom, Input::BrushRadius},
                  round_dab, follows_stroke)) {
        AddNote(p, "stroke, direction and custom dynamics dropped");
    }
    if (!PressureCurve(source, Setting::Hardness).empty()) AddNote(p, "hardness by pressure dropped");
    if (AnyActive(source, {Setting::SlowTracking, Setting::SlowTrackingPerDab})) AddNote(p, "stroke smoothing dropped");
    if (Active(source, Setting::TrackingNoise)) AddNote(p, "tracking noise dropped");
    if (AnyActive(source, {Setting::ChangeColorH, Setting::ChangeColorL, Setting::ChangeColorHslS,
                           Setting::ChangeColorV, Setting::ChangeColorHsvS})) {
        AddNote(p, "colour changes along the stroke dropped");
    }
    if (AnyActive(source, {Setting::LockAlpha, Setting::Colorize, Setting::Posterize})) {
        AddNote(p, "lock alpha, colorize and posterize dropped");
    }
    if (AtMidPressure(source, Setting::PaintMode) > 0.0) AddNote(p, "pigment colour mixing dropped");
    if (AnyActive(source, {Setting::OffsetX, Setting::OffsetY, Setting::OffsetAngle, Setting::OffsetAngleAsc,
                           Setting::OffsetAngleView, Setting::OffsetAngle2, Setting::OffsetAngle2Asc,
                           Setting::OffsetAngle2View})) {
        AddNote(p, "dab offsets dropped");
    }
    if (Active(source, Setting::SnapToPixel)) AddNote(p, "pixel snapping dropped");
}

}  // namespace

void MapMyPaintBrush(const MyPaintBrush& source, std::string_view name, const MyPaintPresetOverrides& overrides,
                     ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);
    StoreName(p, name);
    MapKind(source, overrides, p);
    MapSize(source, overrides, p);
    MapOpacity(source, p);
    p.hardness = Clamp01(AtMidPressure(source, Setting::Hardness));
    MapSpacing(source, p);
    const bool follows_stroke = MapEllipse(source, p);
    const bool round_dab = !(AtMidPressure(source, Setting::EllipticalDabRatio) > 1.0);
    // MyPaint throws dabs with a standard deviation of this many radii;
    // doubled, it counts in the units of Krita's scatter, as the record does.
    p.scatter = FloatOr(2.0 * std::max(0.0, AtMidPressure(source, Setting::OffsetByRandom)), 0.0f);
    p.size_jitter = Clamp01(1.0 - std::exp(-2.0 * std::max(0.0, AtMidPressure(source, Setting::RadiusByRandom))));
    if (p.kind == VELMO_KIND_MARKER) MapSmudge(source, p);
    NoteDropped(source, round_dab, follows_stroke, p);
}

void MapMyPaintPreset(const PresetSettings& xml, std::string_view name, ImportedBrush& brush) {
    MyPaintBrush source;
    std::string encoded, message;
    bool read = false;
    if (FindParam(xml, "MyPaint/json", encoded)) {
        const ByteBuffer json = DecodeBase64(encoded);
        read = ReadMyPaintBrush(json, source, message);
    }
    if (!read) source = MyPaintBrush();
    MyPaintPresetOverrides overrides;
    const float diameter = ReadParamNumber(xml, "MyPaint/diameter", -1.0f);
    if (diameter > 0.0f) overrides.diameter = diameter;
    overrides.eraser_mode = ReadParamBool(xml, "EraserMode", false);
    MapMyPaintBrush(source, name, overrides, brush);
    if (!read) AddNote(brush.params, "its MyPaint settings could not be read: MyPaint's defaults used");
}

}  // namespace velmo
