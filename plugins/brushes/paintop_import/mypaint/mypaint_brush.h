// MyPaint brushes (.myb): the JSON form (version 3) and the older text form
// (versions 1 and 2), read into the settings a Velmo brush can use or must name
// in a note.  Settings and inputs of other names are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/read_result.h"

namespace velmo {

// The brush inputs MyPaint knows, each as X(code name, the name files use).
// The enum, the name table and the count are all expanded from this one
// list, as libmypaint builds its own tables from one source.
#define VELMO_MYPAINT_INPUTS(X)              \
    X(Pressure, "pressure")                  \
    X(Speed1, "speed1")                      \
    X(Speed2, "speed2")                      \
    X(Random, "random")                      \
    X(Stroke, "stroke")                      \
    X(Direction, "direction")                \
    X(TiltDeclination, "tilt_declination")   \
    X(TiltAscension, "tilt_ascension")       \
    X(Custom, "custom")                      \
    X(DirectionAngle, "direction_angle")     \
    X(AttackAngle, "attack_angle")           \
    X(TiltDeclinationX, "tilt_declinationx") \
    X(TiltDeclinationY, "tilt_declinationy") \
    X(GridMapX, "gridmap_x")                 \
    X(GridMapY, "gridmap_y")                 \
    X(ViewZoom, "viewzoom")                  \
    X(BarrelRotation, "barrel_rotation")     \
    X(BrushRadius, "brush_radius")

// The settings MyPaint knows, each as X(code name, the name files use, the
// value it takes when a file leaves it out).  The pigment mode is the one
// departure from libmypaint's defaults: brushes written before it existed
// (most of them) leave it out and mix colours as light does, so an absent
// mode reads as 0, as MyPaint reads those brushes, rather than the
// library's 1.
#define VELMO_MYPAINT_SETTINGS(X)                                    \
    X(Opaque, "opaque", 1.0)                                         \
    X(OpaqueMultiply, "opaque_multiply", 0.0)                        \
    X(OpaqueLinearize, "opaque_linearize", 0.9)                      \
    X(RadiusLogarithmic, "radius_logarithmic", 2.0)                  \
    X(Hardness, "hardness", 0.8)                                     \
    X(AntiAliasing, "anti_aliasing", 1.0)                            \
    X(DabsPerBasicRadius, "dabs_per_basic_radius", 0.0)              \
    X(DabsPerActualRadius, "dabs_per_actual_radius", 2.0)            \
    X(DabsPerSecond, "dabs_per_second", 0.0)                         \
    X(GridMapScale, "gridmap_scale", 0.0)                            \
    X(GridMapScaleX, "gridmap_scale_x", 1.0)                         \
    X(GridMapScaleY, "gridmap_scale_y", 1.0)                         \
    X(RadiusByRandom, "radius_by_random", 0.0)                       \
    X(Speed1Slowness, "speed1_slowness", 0.04)                       \
    X(Speed2Slowness, "speed2_slowness", 0.8)                        \
    X(Speed1Gamma, "speed1_gamma", 4.0)                              \
    X(Speed2Gamma, "speed2_gamma", 4.0)                              \
    X(OffsetByRandom, "offset_by_random", 0.0)                       \
    X(OffsetY, "offset_y", 0.0)                                      \
    X(OffsetX, "offset_x", 0.0)                                      \
    X(OffsetAngle, "offset_angle", 0.0)                              \
    X(OffsetAngleAsc, "offset_angle_asc", 0.0)                       \
    X(OffsetAngleView, "offset_angle_view", 0.0)                     \
    X(OffsetAngle2, "offset_angle_2", 0.0)                           \
    X(OffsetAngle2Asc, "offset_angle_2_asc", 0.0)                    \
    X(OffsetAngle2View, "offset_angle_2_view", 0.0)                  \
    X(OffsetAngleAdj, "offset_angle_adj", 0.0)                       \
    X(OffsetMultiplier, "offset_multiplier", 0.0)                    \
    X(OffsetBySpeed, "offset_by_speed", 0.0)                         \
    X(OffsetBySpeedSlowness, "offset_by_speed_slowness", 1.0)        \
    X(SlowTracking, "slow_tracking", 0.0)                            \
    X(SlowTrackingPerDab, "slow_tracking_per_dab", 0.0)              \
    X(TrackingNoise, "tracking_noise", 0.0)                          \
    X(ColorH, "color_h", 0.0)                                        \
    X(ColorS, "color_s", 0.0)                                        \
    X(ColorV, "color_v", 0.0)                                        \
    X(RestoreColor, "restore_color", 0.0)                            \
    X(ChangeColorH, "change_color_h", 0.0)                           \
    X(ChangeColorL, "change_color_l", 0.0)                           \
    X(ChangeColorHslS, "change_color_hsl_s", 0.0)                    \
    X(ChangeColorV, "change_color_v", 0.0)                           \
    X(ChangeColorHsvS, "change_color_hsv_s", 0.0)                    \
    X(Smudge, "smudge", 0.0)                                         \
    X(SmudgeLength, "smudge_length", 0.5)                            \
    X(SmudgeRadiusLog, "smudge_radius_log", 0.0)                     \
    X(SmudgeLengthLog, "smudge_length_log", 0.0)                     \
    X(SmudgeBucket, "smudge_bucket", 0.0)                            \
    X(SmudgeTransparency, "smudge_transparency", 0.0)                \
    X(Eraser, "eraser", 0.0)                                         \
    X(StrokeThreshold, "stroke_threshold", 0.0)                      \
    X(StrokeDurationLogarithmic, "stroke_duration_logarithmic", 4.0) \
    X(StrokeHoldtime, "stroke_holdtime", 0.0)                        \
    X(CustomInput, "custom_input", 0.0)                              \
    X(CustomInputSlowness, "custom_input_slowness", 0.0)             \
    X(EllipticalDabRatio, "elliptical_dab_ratio", 1.0)               \
    X(EllipticalDabAngle, "elliptical_dab_angle", 90.0)              \
    X(DirectionFilter, "direction_filter", 2.0)                      \
    X(LockAlpha, "lock_alpha", 0.0)                                  \
    X(Colorize, "colorize", 0.0)                                     \
    X(Posterize, "posterize", 0.0)                                   \
    X(PosterizeNum, "posterize_num", 0.05)                           \
    X(SnapToPixel, "snap_to_pixel", 0.0)                             \
    X(PressureGainLog, "pressure_gain_log", 0.0)                     \
    X(PaintMode, "paint_mode", 0.0)                                  \
    X(Softness, "softness", 0.0)

enum class MyPaintInput : uint8_t {
#define VELMO_MYPAINT_INPUT_CODE(code, name) code,
    VELMO_MYPAINT_INPUTS(VELMO_MYPAINT_INPUT_CODE)
#undef VELMO_MYPAINT_INPUT_CODE
};
#define VELMO_MYPAINT_COUNT_ONE(...) +1
inline constexpr size_t kMyPaintInputCount = 0 VELMO_MYPAINT_INPUTS(VELMO_MYPAINT_COUNT_ONE);

enum class MyPaintSetting : uint8_t {
#define VELMO_MYPAINT_SETTING_CODE(code, name, default_value) code,
    VELMO_MYPAINT_SETTINGS(VELMO_MYPAINT_SETTING_CODE)
#undef VELMO_MYPAINT_SETTING_CODE
};
inline constexpr size_t kMyPaintSettingCount = 0 VELMO_MYPAINT_SETTINGS(VELMO_MYPAINT_COUNT_ONE);
#undef VELMO_MYPAINT_COUNT_ONE

// The name a file gives an input or a setting.
std::string_view MyPaintInputName(MyPaintInput input);
std::string_view MyPaintSettingName(MyPaintSetting setting);

struct MyPaintPoint {
    double x = 0;
    double y = 0;
};

// One setting: its base value and a curve per input, empty where the file
// gives none (or fewer than two points, which MyPaint ignores too).
// One setting's curves, by input.  Only the inputs given a curve are held:
// a brush has some seventy settings of twenty inputs each and few curves,
// and a brush is made, read and mapped for every import.
class MyPaintCurves {
public:
    struct Held {
        MyPaintInput input;
        std::vector<MyPaintPoint> points;
    };

    // The input's curve; an empty one is held from now on when there was none.
    std::vector<MyPaintPoint>& operator[](size_t input);
    // The input's curve, empty when none is held.
    const std::vector<MyPaintPoint>& operator[](size_t input) const;

    // The held curves, in the order their inputs were first given.
    std::vector<Held>::iterator begin() { return held_.begin(); }
    std::vector<Held>::iterator end() { return held_.end(); }
    std::vector<Held>::const_iterator begin() const { return held_.begin(); }
    std::vector<Held>::const_iterator end() const { return held_.end(); }
    void clear() { held_.clear(); }

private:
    std::vector<Held> held_;
};

struct MyPaintSettingValue {
    double base = 0;
    MyPaintCurves inputs;

    const std::vector<MyPaintPoint>& curve(MyPaintInput input) const { return inputs[size_t(input)]; }
    bool HasInputs() const;
};

// Every setting, the file's values over MyPaint's defaults.
struct MyPaintBrush {
    std::array<MyPaintSettingValue, kMyPaintSettingCount> settings;

    MyPaintBrush();  // MyPaint's defaults
    const MyPaintSettingValue& operator[](MyPaintSetting setting) const { return settings[size_t(setting)]; }
    MyPaintSettingValue& operator[](MyPaintSetting setting) { return settings[size_t(setting)]; }
};

// Reads either form.  A refusal is a format error whose message is the
// whole failure text: "not a MyPaint brush: <why>" or "MyPaint brush
// version <n> is not supported".  Never throws but std::bad_alloc, which
// ends the import as out of memory.
ReadResult ReadMyPaintBrush(std::span<const uint8_t> bytes, MyPaintBrush& brush);

}  // namespace velmo
