#include "paintop_import/mypaint/map_mypaint.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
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

// Whether a curve changes anything: a curve at 0 everywhere is none.
bool Moves(const Curve& curve) {
    return std::any_of(curve.begin(), curve.end(), [](const MyPaintPoint& point) { return point.y != 0.0; });
}

// The lowest and highest value of a curve over inputs 0 to 1 (the random
// input's reach); both 0 for no curve.
std::pair<double, double> SpanOverUnit(const Curve& curve) {
    if (curve.empty()) return {0.0, 0.0};
    double low = CurveAt(curve, 0.0), high = low;
    auto take = [&](double x) {
        const double y = CurveAt(curve, x);
        low = std::min(low, y);
        high = std::max(high, y);
    };
    take(1.0);
    for (const MyPaintPoint& point : curve) {
        if (point.x > 0.0 && point.x < 1.0) take(point.x);
    }
    return {low, high};
}

// The brush as MyPaint paints it from this record: the preset's values
// over the file's, and the pen's pressure as the curves read it.
struct Reading {
    const MyPaintBrush& brush;
    double gain = 1.0;         // the pen's pressure is multiplied by this before any curve reads it
    double base_radius = 1.0;  // e^(radius_logarithmic's base), in pixels

    const Curve& PressureCurve(Setting setting) const { return brush[setting].curve(Input::Pressure); }
    const Curve& RandomCurve(Setting setting) const { return brush[setting].curve(Input::Random); }
    double Base(Setting setting) const { return brush[setting].base; }
    // The base plus the pressure input's value at the pen's pressure p
    // (not capped at 1: the curve's last segment goes on).
    double At(Setting setting, double pen_pressure) const {
        const Curve& curve = PressureCurve(setting);
        return brush[setting].base + (curve.empty() ? 0.0 : CurveAt(curve, pen_pressure * gain));
    }
    // The value at mid pressure, for settings the record holds as one number.
    double Mid(Setting setting) const { return At(setting, 0.5); }
    // The pen pressures where the curves of `settings` can bend: both ends
    // and every point a pen reaches.
    std::vector<double> Pressures(std::initializer_list<Setting> settings) const {
        std::vector<double> pressures = {0.0, 1.0};
        for (Setting setting : settings) {
            for (const MyPaintPoint& point : PressureCurve(setting)) {
                const double pen = point.x / gain;
                if (pen > 0.0 && pen < 1.0) pressures.push_back(pen);
            }
        }
        std::sort(pressures.begin(), pressures.end());
        pressures.erase(std::unique(pressures.begin(), pressures.end()), pressures.end());
        return pressures;
    }
    // How far the pen's pressure moves a setting over 0..1, its value held
    // to low..high as MyPaint holds it where it uses it.
    double PressureSwing(Setting setting, double low, double high) const {
        if (PressureCurve(setting).empty()) return 0.0;
        double least = high, most = low;
        for (double pressure : Pressures({setting})) {
            const double value = std::clamp(At(setting, pressure), low, high);
            least = std::min(least, value);
            most = std::max(most, value);
        }
        return most - least;
    }
    // Whether a setting that MyPaint leaves at 0 does anything.
    bool Active(Setting setting) const { return brush[setting].base != 0.0 || brush[setting].HasInputs(); }
    bool AnyActive(std::initializer_list<Setting> settings) const {
        return std::any_of(settings.begin(), settings.end(), [&](Setting s) { return Active(s); });
    }
};

double ClampRadius(double radius) {
    return std::clamp(std::isnan(radius) ? kMinRadius : radius, kMinRadius, kMaxRadius);
}

// Sets the preset's values over the file's in `brush` itself, which then
// reads as MyPaint paints it: the brush is some 30 KiB of curves, not to be
// copied for every import.
Reading Read(MyPaintBrush& brush, const MyPaintPresetOverrides& overrides) {
    Reading reading{brush};
    if (overrides.diameter) brush[Setting::RadiusLogarithmic].base = std::log(*overrides.diameter / 2.0);
    if (overrides.hardness) brush[Setting::Hardness].base = *overrides.hardness;
    if (overrides.opacity) brush[Setting::Opaque].base = *overrides.opacity;
    if (overrides.offset) brush[Setting::OffsetByRandom].base = *overrides.offset;
    const double base_log_radius = brush[Setting::RadiusLogarithmic].base;
    reading.base_radius = ClampRadius(std::exp(base_log_radius));
    reading.gain = std::exp(brush[Setting::PressureGainLog].base);
    for (MyPaintSettingValue& setting : brush.settings) {
        // The brush radius input is the base radius, the same for every
        // dab: its curve only moves the setting's base.
        const Curve& by_radius = std::as_const(setting.inputs)[size_t(Input::BrushRadius)];
        if (!by_radius.empty()) setting.base += CurveAt(by_radius, base_log_radius);
        for (MyPaintCurves::Held& held : setting.inputs) {
            if (held.input == Input::BrushRadius || !Moves(held.points)) held.points.clear();
        }
    }
    return reading;
}

// The value, or `fallback` when it does not fit a float.
float FloatOr(double value, float fallback) {
    const float narrowed = float(value);
    return std::isfinite(narrowed) ? narrowed : fallback;
}

// Held to 0..1; a sum that is no number (inf - inf, 0 x inf) is 0, which
// std::clamp would pass through.
float Clamp01(double value) { return std::isnan(value) ? 0.0f : float(std::clamp(value, 0.0, 1.0)); }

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

void MapKind(const Reading& source, const MyPaintPresetOverrides& overrides, VelmoBrushParams& p) {
    if (overrides.eraser_mode || source.Base(Setting::Eraser) > 0.9) {
        p.kind = VELMO_KIND_ERASER;
        return;
    }
    // MyPaint smudges wherever the value is above 0, at most fully: the
    // kind follows the most the pen's pressure brings.
    double smudge = 0.0;
    for (double pressure : source.Pressures({Setting::Smudge}))
        smudge = std::max(smudge, std::min(1.0, source.At(Setting::Smudge, pressure)));
    if (smudge >= 0.5) {
        p.kind = VELMO_KIND_MARKER;
    } else {
        if (smudge > 0.0) AddNote(p, "light smudging dropped");
        const double rate = source.Base(Setting::DabsPerSecond);
        p.kind = rate > 0.0 ? VELMO_KIND_AIRBRUSH : VELMO_KIND_BRUSH;
        if (rate > 0.0) p.airbrush_rate = FloatOr(rate, -1.0f);
    }
    if (source.Active(Setting::Eraser)) AddNote(p, "partial erasing dropped");
}

void MapSize(const Reading& source, VelmoBrushParams& p) {
    const Curve& curve = source.PressureCurve(Setting::RadiusLogarithmic);
    const std::vector<double> pressures = source.Pressures({Setting::RadiusLogarithmic});
    double largest = 0.0;  // the most the pressure input adds over the pen's pressures
    if (!curve.empty()) {
        largest = -HUGE_VAL;
        for (double pressure : pressures) largest = std::max(largest, CurveAt(curve, pressure * source.gain));
    }
    // The random input scales every dab between e^low and e^high; the
    // record's size is the largest, its jitter the way down to the smallest
    // (with radius_by_random's spread of two standard deviations below).
    const auto [random_low, random_high] = SpanOverUnit(source.RandomCurve(Setting::RadiusLogarithmic));
    const double size = 2.0 * std::exp(source.Base(Setting::RadiusLogarithmic) + largest + random_high);
    p.size = float(2.0 * ClampRadius(size / 2.0));
    const double spread = std::fabs(source.Mid(Setting::RadiusByRandom));
    p.size_jitter = Clamp01(1.0 - std::exp(random_low - random_high - 2.0 * spread));
    if (curve.empty()) return;
    std::vector<MyPaintPoint> factors;
    for (double pressure : pressures)
        factors.push_back({pressure, std::exp(CurveAt(curve, pressure * source.gain) - largest)});
    StoreNarrowedCurve(factors, p.size_curve, p.size_curve_count);
}

void MapOpacity(const Reading& source, VelmoBrushParams& p) {
    const bool curved =
        !source.PressureCurve(Setting::Opaque).empty() || !source.PressureCurve(Setting::OpaqueMultiply).empty();
    std::vector<MyPaintPoint> values;
    double opacity = 0.0;
    for (double pressure : source.Pressures({Setting::Opaque, Setting::OpaqueMultiply})) {
        const double f =
            std::max(0.0, source.At(Setting::Opaque, pressure)) * source.At(Setting::OpaqueMultiply, pressure);
        values.push_back({pressure, std::clamp(std::isnan(f) ? 0.0 : f, 0.0, 1.0)});
        opacity = std::max(opacity, values.back().y);
    }
    p.opacity = float(opacity);
    if (curved && opacity > 0.0) {
        for (MyPaintPoint& point : values) point.y /= opacity;
        StoreNarrowedCurve(values, p.opacity_curve, p.opacity_curve_count);
    }

    // MyPaint thins each dab's alpha so that the dabs piled on one pixel
    // add up to the opacity; the linearize setting says how far.
    const double dabs =
        std::max(1.0, 2.0 * (source.Base(Setting::DabsPerActualRadius) + source.Base(Setting::DabsPerBasicRadius)));
    const double piled = 1.0 + source.Base(Setting::OpaqueLinearize) * (dabs - 1.0);
    p.flow = opacity >= 1.0 ? 1.0f : Clamp01(FloatOr(1.0 - std::pow(1.0 - opacity, 1.0 / piled), 1.0f));
}

// MyPaint softens a dab whose fade is narrower than the anti-aliasing
// width, keeping its optical radius (half-way into the fade): the fade
// becomes that width and the hardness follows.
void MapHardness(const Reading& source, VelmoBrushParams& p) {
    double hardness = std::clamp(source.Mid(Setting::Hardness), 0.0, 1.0);
    const double radius = source.base_radius;
    const double fade = source.Mid(Setting::AntiAliasing);
    if (radius * (1.0 - hardness) < fade) {
        const double optical = radius - (1.0 - hardness) * radius / 2.0;
        hardness = std::clamp((optical - fade / 2.0) / (optical + fade / 2.0), 0.0, 1.0);
    }
    p.hardness = FloatOr(hardness, 0.0f);
}

// MyPaint counts dabs per actual radius against the dab's radius and dabs
// per basic radius against the base radius; the record's spacing is the
// distance between dabs at mid pressure as a share of the dab's diameter
// there.  Its scatter counts in the same dab's radii.
void MapSpacingAndScatter(const Reading& source, VelmoBrushParams& p) {
    const double radius = ClampRadius(std::exp(source.Mid(Setting::RadiusLogarithmic)));
    const double base_share = source.base_radius / radius;
    const double per_radius =
        source.Base(Setting::DabsPerActualRadius) + source.Base(Setting::DabsPerBasicRadius) / base_share;
    if (per_radius > 0.0) {
        p.spacing = FloatOr(1.0 / (2.0 * per_radius), -1.0f);
    } else if (p.kind != VELMO_KIND_AIRBRUSH) {
        AddNote(p, "time-based dabs dropped");
    }
    // MyPaint throws dabs with a standard deviation of this many base
    // radii; twice that reaches most of them.
    p.scatter = FloatOr(2.0 * std::max(0.0, source.Mid(Setting::OffsetByRandom)) * base_share, 0.0f);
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
bool MapEllipse(const Reading& source, VelmoBrushParams& p) {
    p.angle_jitter = 0.0f;
    const double ratio = source.Mid(Setting::EllipticalDabRatio);
    if (!(ratio > 1.0)) return false;
    p.roundness = FloatOr(1.0 / ratio, 1.0f);
    p.angle = RecordAngle(source.Mid(Setting::EllipticalDabAngle));
    const auto [low, high] = SpanOverUnit(source.RandomCurve(Setting::EllipticalDabAngle));
    p.angle_jitter = Clamp01(FloatOr((high - low) / 360.0, 0.0f));
    if (!FollowsOneToOne(source.brush[Setting::EllipticalDabAngle].curve(Input::Direction))) return false;
    p.follow_stroke = 1;
    return true;
}

void MapSmudge(const Reading& source, VelmoBrushParams& p) {
    p.blend = Clamp01(source.Mid(Setting::Smudge));
    p.persistence = Clamp01(source.Mid(Setting::SmudgeLength));
    AddNote(p, "MyPaint smudge approximated by marker blending");
}

bool UsesInput(const Reading& source, std::initializer_list<Input> inputs, bool skip_angle, bool skip_angle_direction) {
    for (size_t s = 0; s < kMyPaintSettingCount; ++s) {
        const bool angle = s == size_t(Setting::EllipticalDabAngle);
        if (angle && skip_angle) continue;
        for (const auto& [input, curve] : source.brush.settings[s].inputs) {
            if (curve.empty() || (angle && skip_angle_direction && input == Input::Direction)) continue;
            if (std::find(inputs.begin(), inputs.end(), input) != inputs.end()) return true;
        }
    }
    return false;
}

// A setting the record holds as one number, the name the note gives it,
// the range MyPaint holds it to and the span of that range a pen must move
// it by for the note: a tenth of the range libmypaint's editor offers
// (MyPaint's original 0 to 2 for the scatter, which real brushes keep to,
// rather than today's 25 for extreme jitter).
struct PressureHeld {
    Setting setting;
    std::string_view name;
    double low, high, range;
};

void NotePressureHeld(const Reading& source, bool elliptical, VelmoBrushParams& p) {
    const bool marker = p.kind == VELMO_KIND_MARKER;
    const PressureHeld held[] = {
        {Setting::Hardness, "hardness", 0.0, 1.0, 1.0},
        {Setting::OffsetByRandom, "scatter", 0.0, HUGE_VAL, 2.0},
        {Setting::RadiusByRandom, "size jitter", 0.0, HUGE_VAL, 1.5},
        {Setting::EllipticalDabRatio, "roundness", 1.0, HUGE_VAL, 9.0},
        {Setting::EllipticalDabAngle, "angle", -HUGE_VAL, HUGE_VAL, 180.0},
        {Setting::Smudge, "smudge", 0.0, 1.0, 1.0},
        {Setting::SmudgeLength, "smudge length", 0.0, 1.0, 1.0},
    };
    for (const PressureHeld& h : held) {
        if (h.setting == Setting::EllipticalDabAngle && !elliptical) continue;
        if ((h.setting == Setting::Smudge || h.setting == Setting::SmudgeLength) && !marker) continue;
        if (source.PressureSwing(h.setting, h.low, h.high) > h.range / 10.0)
            AddNote(p, std::string(h.name) + " by pressure dropped");
    }
    if (!source.RandomCurve(Setting::EllipticalDabRatio).empty()) AddNote(p, "roundness jitter dropped");
    if (!source.RandomCurve(Setting::Opaque).empty() || !source.RandomCurve(Setting::OpaqueMultiply).empty())
        AddNote(p, "opacity jitter dropped");
}

void NoteDropped(const Reading& source, bool round_dab, bool follows_stroke, VelmoBrushParams& p) {
    // The angle of a round dab changes nothing, so its inputs drop nothing.
    if (UsesInput(source, {Input::Speed1, Input::Speed2}, round_dab, false) || source.Active(Setting::OffsetBySpeed)) {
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
                   Input::GridMapY, Input::ViewZoom},
                  round_dab, follows_stroke)) {
        AddNote(p, "stroke, direction and custom dynamics dropped");
    }
    // An elliptical dab somewhere over the pen's pressure has an angle worth noting.
    double most_ratio = 0.0;
    for (double pressure : source.Pressures({Setting::EllipticalDabRatio}))
        most_ratio = std::max(most_ratio, source.At(Setting::EllipticalDabRatio, pressure));
    NotePressureHeld(source, most_ratio > 1.0, p);
    if (source.AnyActive({Setting::SlowTracking, Setting::SlowTrackingPerDab})) AddNote(p, "stroke smoothing dropped");
    if (source.Active(Setting::TrackingNoise)) AddNote(p, "tracking noise dropped");
    if (source.AnyActive({Setting::ChangeColorH, Setting::ChangeColorL, Setting::ChangeColorHslS, Setting::ChangeColorV,
                          Setting::ChangeColorHsvS})) {
        AddNote(p, "colour changes along the stroke dropped");
    }
    if (source.AnyActive({Setting::LockAlpha, Setting::Colorize, Setting::Posterize})) {
        AddNote(p, "lock alpha, colorize and posterize dropped");
    }
    if (source.Mid(Setting::PaintMode) > 0.0) AddNote(p, "pigment colour mixing dropped");
    if (source.AnyActive({Setting::OffsetX, Setting::OffsetY, Setting::OffsetAngle, Setting::OffsetAngleAsc,
                          Setting::OffsetAngleView, Setting::OffsetAngle2, Setting::OffsetAngle2Asc,
                          Setting::OffsetAngle2View})) {
        AddNote(p, "dab offsets dropped");
    }
    if (source.Active(Setting::SnapToPixel)) AddNote(p, "pixel snapping dropped");
}

}  // namespace

void MapMyPaintBrush(const MyPaintBrush& source, std::string_view name, const MyPaintPresetOverrides& overrides,
                     ImportedBrush& brush) {
    MapMyPaintBrush(MyPaintBrush(source), name, overrides, brush);
}

void MapMyPaintBrush(MyPaintBrush&& source, std::string_view name, const MyPaintPresetOverrides& overrides,
                     ImportedBrush& brush) {
    VelmoBrushParams& p = brush.params;
    ResetBrushParams(p);
    StoreName(p, name);
    const Reading reading = Read(source, overrides);
    MapKind(reading, overrides, p);
    MapSize(reading, p);
    MapOpacity(reading, p);
    MapHardness(reading, p);
    MapSpacingAndScatter(reading, p);
    const bool follows_stroke = MapEllipse(reading, p);
    const bool round_dab = !(reading.Mid(Setting::EllipticalDabRatio) > 1.0);
    if (p.kind == VELMO_KIND_MARKER) MapSmudge(reading, p);
    NoteDropped(reading, round_dab, follows_stroke, p);
}

void MapMyPaintPreset(const PresetSettings& xml, std::string_view name, ImportedBrush& brush) {
    MyPaintBrush source;
    std::string encoded;
    bool read = false;
    if (FindParam(xml, "MyPaint/json", encoded)) {
        const ByteBuffer json = DecodeBase64(encoded);
        read = ReadMyPaintBrush(json, source).ok();
    }
    if (!read) source = MyPaintBrush();
    MyPaintPresetOverrides overrides;
    const float diameter = ReadParamNumber(xml, "MyPaint/diameter", -1.0f);
    if (diameter > 0.0f && std::isfinite(diameter)) overrides.diameter = diameter;
    // Presets saved before Krita 5.2 keep these beside the brush, and
    // Krita sets them over its base values.
    auto take = [&](std::string_view key, std::optional<double>& value) {
        const float number = ReadParamNumber(xml, key, NAN);
        if (std::isfinite(number)) value = number;
    };
    take("MyPaint/hardness", overrides.hardness);
    take("MyPaint/opcity", overrides.opacity);
    take("MyPaint/Offset", overrides.offset);
    overrides.eraser_mode = ReadParamBool(xml, "EraserMode", false);
    MapMyPaintBrush(std::move(source), name, overrides, brush);
    if (!read) AddNote(brush.params, "its MyPaint settings could not be read: MyPaint's defaults used");
}

}  // namespace velmo
