// MyPaint brushes (.myb): the JSON form (version 3) and the older text form
// (version 2), read into the settings a Velmo brush can use or must name
// in a note.  Settings and inputs of other names are passed over.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// The brush inputs MyPaint knows, by the names its files use.
enum class MyPaintInput : uint8_t {
    Pressure,
    Speed1,
    Speed2,
    Random,
    Stroke,
    Direction,
    TiltDeclination,
    TiltAscension,
    Custom,
    DirectionAngle,
    AttackAngle,
    TiltDeclinationX,
    TiltDeclinationY,
    GridMapX,
    GridMapY,
    ViewZoom,
    BarrelRotation,
    BrushRadius,
};
inline constexpr size_t kMyPaintInputCount = 18;

// The settings MyPaint knows, by the names its files use.
enum class MyPaintSetting : uint8_t {
    Opaque,
    OpaqueMultiply,
    OpaqueLinearize,
    RadiusLogarithmic,
    Hardness,
    AntiAliasing,
    DabsPerBasicRadius,
    DabsPerActualRadius,
    DabsPerSecond,
    GridMapScale,
    GridMapScaleX,
    GridMapScaleY,
    RadiusByRandom,
    Speed1Slowness,
    Speed2Slowness,
    Speed1Gamma,
    Speed2Gamma,
    OffsetByRandom,
    OffsetY,
    OffsetX,
    OffsetAngle,
    OffsetAngleAsc,
    OffsetAngleView,
    OffsetAngle2,
    OffsetAngle2Asc,
    OffsetAngle2View,
    OffsetAngleAdj,
    OffsetMultiplier,
    OffsetBySpeed,
    OffsetBySpeedSlowness,
    SlowTracking,
    SlowTrackingPerDab,
    TrackingNoise,
    ColorH,
    ColorS,
    ColorV,
    RestoreColor,
    ChangeColorH,
    ChangeColorL,
    ChangeColorHslS,
    ChangeColorV,
    ChangeColorHsvS,
    Smudge,
    SmudgeLength,
    SmudgeRadiusLog,
    SmudgeLengthLog,
    SmudgeBucket,
    SmudgeTransparency,
    Eraser,
    StrokeThreshold,
    StrokeDurationLogarithmic,
    StrokeHoldtime,
    CustomInput,
    CustomInputSlowness,
    EllipticalDabRatio,
    EllipticalDabAngle,
    DirectionFilter,
    LockAlpha,
    Colorize,
    Posterize,
    PosterizeNum,
    SnapToPixel,
    PressureGainLog,
    PaintMode,
};
inline constexpr size_t kMyPaintSettingCount = 64;

// The name a file gives an input or a setting.
std::string_view MyPaintInputName(MyPaintInput input);
std::string_view MyPaintSettingName(MyPaintSetting setting);

struct MyPaintPoint {
    double x = 0;
    double y = 0;
};

// One setting: its base value and a curve per input, empty where the file
// gives none (or fewer than two points, which MyPaint ignores too).
struct MyPaintSettingValue {
    double base = 0;
    std::array<std::vector<MyPaintPoint>, kMyPaintInputCount> inputs;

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

// Reads either form.  On failure `message` is the whole failure text: "not
// a MyPaint brush: <why>" or "MyPaint brush version <n> is not supported".
// Never throws but std::bad_alloc, which ends the import as out of memory.
bool ReadMyPaintBrush(std::span<const uint8_t> bytes, MyPaintBrush& brush, std::string& message);

}  // namespace velmo
