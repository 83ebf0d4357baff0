/*
 * Checks the step that turns a MyPaint brush into Velmo's parameter record. Most tests write only
 * the settings they care about as JSON, read it into a MyPaintBrush, map that and compare the
 * resulting fields and notes with figures worked out by hand from MyPaint's formulas; settings
 * left out take MyPaint's defaults. The last suite wraps the same JSON in a Krita preset, so that
 * the path through MapPreset can be held against the direct one. In the record only size and
 * opacity carry a pressure curve: other values are taken at pressure 0.5, and what is lost that
 * way shows up as one note per line. Tests share no state, and tables label each case with `what`
 * so that a failure names its row.
 */
#include "paintop_import/mypaint/map_mypaint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/map_preset.h"
#include "paintop_import/krita/resources.h"
#include "preset_fixtures.h"

namespace velmo {
namespace {

// A version 3 brush holding `settings`, the inside of its settings object.
std::string Json(const std::string& settings) { return R"({"version": 3, "settings": {)" + settings + "}}"; }

// Takes the inside of the settings object, reads it and maps it under the fixed name "Sample". An
// empty string is a valid brush made wholly of defaults. With no overrides given, neither a
// preset's diameter nor its eraser mode comes into play.
ImportedBrush Map(const std::string& settings, const MyPaintPresetOverrides& overrides = {}) {
    MyPaintBrush source;
    const ReadResult read = ReadMyPaintBrush(fixtures::BytesOf(Json(settings)), source);
    // EXPECT and not ASSERT, since gtest's ASSERT macros return without a value and do not compile
    // in a function that returns one. After a failed read the mapping still runs, so look at this
    // message first when several checks of a test fail together.
    EXPECT_TRUE(read) << read.message;
    ImportedBrush brush;
    MapMyPaintBrush(source, "Sample", overrides, brush);
    return brush;
}

// Copies the used points of a fixed array of 16 into a vector, so that a whole curve is compared
// in one check with its length included. `count` is not checked against 16 here; a larger one
// would read past the array.
std::vector<std::pair<float, float>> CurveOf(const float (&field)[16][2], uint32_t count) {
    std::vector<std::pair<float, float>> points;
    for (uint32_t i = 0; i < count; ++i) points.push_back({field[i][0], field[i][1]});
    return points;
}

TEST(MapMyPaintBrush, ABrushOfDefaultsIsMyPaintsOwnRoundBrush) {
    const VelmoBrushParams p = Map("").params;
    EXPECT_EQ(NameOf(p), "Sample");
    EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
    // MyPaint stores the radius as a natural logarithm and the record holds a diameter, hence 2
    // e^2, about 14.78 pixels.
    EXPECT_FLOAT_EQ(p.size, float(2 * std::exp(2.0)));  // radius_logarithmic 2
    EXPECT_EQ(p.size_curve_count, 0u);
    // opaque 1 times opaque_multiply's default pressure line.
    EXPECT_FLOAT_EQ(p.opacity, 1.0f);
    EXPECT_EQ(CurveOf(p.opacity_curve, p.opacity_curve_count),
              (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {1.0f, 1.0f}}));
    // Flow is what each dab must lay down for overlapping dabs to add up to the opacity. At
    // opacity 1 nothing may shine through, so 1 - (1 - 1)^(1/n) is 1 for any number of dabs.
    EXPECT_FLOAT_EQ(p.flow, 1.0f);
    EXPECT_FLOAT_EQ(p.hardness, 0.8f);
    // Spacing is a fraction of the dab's diameter: two dabs per radius are four per diameter, so
    // 1/4.
    EXPECT_FLOAT_EQ(p.spacing, 0.25f);  // two dabs per radius
    EXPECT_FLOAT_EQ(p.roundness, 1.0f);
    EXPECT_FLOAT_EQ(p.angle, 0.0f);
    EXPECT_EQ(p.follow_stroke, 0u);
    EXPECT_FLOAT_EQ(p.scatter, 0.0f);
    EXPECT_FLOAT_EQ(p.size_jitter, 0.0f);
    EXPECT_FLOAT_EQ(p.angle_jitter, 0.0f);
    EXPECT_EQ(p.has_tip, 0u);
    EXPECT_EQ(p.has_texture, 0u);
    EXPECT_EQ(NotesOf(p), "");
}

// Pins the order in which the kinds win. A full eraser beats a smudge of 0.9 and leaves no note
// about it; a strong smudge gives a marker; timed dabs give an airbrush, even where dabs by
// distance are on as well. An eraser value short of full, or one that only pressure brings up,
// leaves a brush and a note.
TEST(MapMyPaintBrush, KindFollowsEraserSmudgeAndTimedDabs) {
    struct Case {
        const char* what;
        std::string settings;
        // Filled by position in the table: the diameter comes first, then the eraser mode, so
        // {std::nullopt, true} erases without touching the size. Reordering the members of the
        // overrides changes what these rows mean.
        MyPaintPresetOverrides overrides;
        uint32_t kind;
        // The dabs per second taken over as they are; -1 is expected for each kind other than the
        // airbrush.
        float airbrush_rate;
        const char* notes;
    } cases[] = {
        {"eraser",
         R"("eraser": {"base_value": 1.0, "inputs": {}}, "smudge": {"base_value": 0.9, "inputs": {}})",
         {},
         VELMO_KIND_ERASER,
         -1,
         ""},
        {"the preset's eraser mode", "", {std::nullopt, true}, VELMO_KIND_ERASER, -1, ""},
        {"half an eraser",
         R"("eraser": {"base_value": 0.5, "inputs": {}})",
         {},
         VELMO_KIND_BRUSH,
         -1,
         "partial erasing dropped"},
        {"erasing by pressure",
         R"("eraser": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}})",
         {},
         VELMO_KIND_BRUSH,
         -1,
         "partial erasing dropped"},
        {"smudge at mid pressure",
         R"("smudge": {"base_value": 0.3, "inputs": {"pressure": [[0, 0], [1, 0.4]]}})",
         {},
         VELMO_KIND_MARKER,
         -1,
         "MyPaint smudge approximated by marker blending\nsmudge by pressure dropped"},
        {"light smudge",
         R"("smudge": {"base_value": 0.2, "inputs": {}})",
         {},
         VELMO_KIND_BRUSH,
         -1,
         "light smudging dropped"},
        {"timed dabs", R"("dabs_per_second": {"base_value": 12.5, "inputs": {}})", {}, VELMO_KIND_AIRBRUSH, 12.5f, ""},
        {"timed dabs only",
         R"("dabs_per_second": {"base_value": 8, "inputs": {}},
                               "dabs_per_actual_radius": {"base_value": 0, "inputs": {}})",
         {},
         VELMO_KIND_AIRBRUSH,
         8,
         ""},
        {"no dabs at all",
         R"("dabs_per_actual_radius": {"base_value": 0, "inputs": {}})",
         {},
         VELMO_KIND_BRUSH,
         -1,
         "time-based dabs dropped"},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(c.settings, c.overrides).params;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(p.airbrush_rate, c.airbrush_rate) << c.what;
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
}

// The record keeps one size and a curve of factors up to 1. The logarithms are therefore added
// first, the highest sum becomes the size, and each curve point is divided by it. Subtracting
// logarithms and dividing radii come to the same thing.
TEST(MapMyPaintBrush, SizeIsTheLargestRadiusWithTheCurveAsFactors) {
    // Radius 1 plus a pressure curve peaking at +0.5: size 2 e^1.5, and the
    // curve e^(y - 0.5) at each point.
    const VelmoBrushParams p =
        Map(R"("radius_logarithmic": {"base_value": 1, "inputs": {"pressure": [[0, -1], [0.5, 0.5], [1, 0]]}})").params;
    EXPECT_FLOAT_EQ(p.size, float(2 * std::exp(1.5)));
    ASSERT_EQ(p.size_curve_count, 3u);
    // No pressure gives 1 - 1 = 0, so the factor is e^0 / e^1.5 = e^-1.5. The peak at half
    // pressure must come out as exactly the factor 1.
    EXPECT_FLOAT_EQ(p.size_curve[0][1], float(std::exp(-1.5)));
    EXPECT_FLOAT_EQ(p.size_curve[1][0], 0.5f);
    EXPECT_FLOAT_EQ(p.size_curve[1][1], 1.0f);
    EXPECT_FLOAT_EQ(p.size_curve[2][1], float(std::exp(-0.5)));

    // A preset's diameter replaces 2 e^radius, the curve still raising it.
    MyPaintPresetOverrides diameter;
    // Only the base is replaced: the curve's peak of +0.5 still multiplies the 30 pixels by e^0.5,
    // giving about 49.5.
    diameter.diameter = 30;
    EXPECT_FLOAT_EQ(
        Map(R"("radius_logarithmic": {"base_value": 1, "inputs": {"pressure": [[0, 0], [1, 0.5]]}})", diameter)
            .params.size,
        float(30 * std::exp(0.5)));

    // MyPaint keeps a radius within 0.2 and 1000 pixels.
    EXPECT_FLOAT_EQ(Map(R"("radius_logarithmic": {"base_value": 9, "inputs": {}})").params.size, 2000.0f);
    // The limits apply to the radius, so the diameters stop at 2 x 1000 and 2 x 0.2. e^9 is about
    // 8103 and e^-9 about 0.0001, both well outside.
    EXPECT_FLOAT_EQ(Map(R"("radius_logarithmic": {"base_value": -9, "inputs": {}})").params.size, 0.4f);
}

TEST(MapMyPaintBrush, LongCurvesAreThinnedToSixteenKeepingBothEnds) {
    // Builds 31 points with pressures i/30 and values running 0, 1, 2, 0 and so on, so that no
    // point can be left out as lying on a straight line between its neighbours. std::to_string
    // writes six decimals, which is why the check on the second point below allows a small
    // difference.
    std::string points;
    for (int i = 0; i < 31; ++i)
        points += (i ? ", [" : "[") + std::to_string(i / 30.0) + ", " + std::to_string(i % 3) + "]";
    const VelmoBrushParams p =
        Map(R"("radius_logarithmic": {"base_value": 0, "inputs": {"pressure": [)" + points + "]}}").params;
    // The record has room for 16 points. Stepping evenly over the 30 gaps gives indices 0, 2, 4 up
    // to 30, so the first and last points survive and the curve still spans pressures 0 to 1.
    ASSERT_EQ(p.size_curve_count, 16u);
    EXPECT_FLOAT_EQ(p.size_curve[0][0], 0.0f);
    EXPECT_NEAR(p.size_curve[1][0], 2 / 30.0, 1e-5);  // every second point of 31
    EXPECT_FLOAT_EQ(p.size_curve[15][0], 1.0f);
}

TEST(MapMyPaintBrush, OpacityIsTheProductAtItsPeakAndFlowThinsEachDab) {
    // opaque 0.5 without a curve times a multiply curve that reaches 1 at
    // half pressure: the product peaks at 0.5.
    const VelmoBrushParams p = Map(R"("opaque": {"base_value": 0.5, "inputs": {}},
        "opaque_multiply": {"base_value": 0, "inputs": {"pressure": [[0, 0], [0.5, 1], [1, 1]]}})")
                                   .params;
    // `opaque` and `opaque_multiply` have separate curves, so the peak must be sought in their
    // product, not in either one. The curve is then divided by that peak and reaches 1, while the
    // 0.5 is kept in the opacity.
    EXPECT_FLOAT_EQ(p.opacity, 0.5f);
    EXPECT_EQ(CurveOf(p.opacity_curve, p.opacity_curve_count),
              (std::vector<std::pair<float, float>>{{0.0f, 0.0f}, {0.5f, 1.0f}, {1.0f, 1.0f}}));
    // Four dabs per pixel, linearized by 0.9: 3.7 dabs share the opacity.
    EXPECT_FLOAT_EQ(p.flow, float(1 - std::pow(0.5, 1 / 3.7)));

    // A negative opaque paints nothing; a multiply beyond 1 is held at 1;
    // both without pressure curves give no curve.
    const VelmoBrushParams held = Map(R"("opaque": {"base_value": 1, "inputs": {}},
        "opaque_multiply": {"base_value": 3, "inputs": {}})")
                                      .params;
    EXPECT_FLOAT_EQ(held.opacity, 1.0f);
    EXPECT_EQ(held.opacity_curve_count, 0u);
    // Here the default multiply curve is still present, yet no curve is expected: with a peak of 0
    // there is nothing to divide by. The flow follows as 1 - (1 - 0)^(1/n) = 0.
    const VelmoBrushParams none = Map(R"("opaque": {"base_value": -1, "inputs": {}})").params;
    EXPECT_FLOAT_EQ(none.opacity, 0.0f);
    EXPECT_EQ(none.opacity_curve_count, 0u);
    EXPECT_FLOAT_EQ(none.flow, 0.0f);

    // Curves are read past their ends along their end segments: opaque's
    // curve from 0.2 to 0.4 falls to -0.25 at no pressure and reaches 1 at
    // full pressure.
    const VelmoBrushParams extended =
        Map(R"("opaque": {"base_value": 0, "inputs": {"pressure": [[0.2, 0], [0.4, 0.25]]}},
        "opaque_multiply": {"base_value": 0.5, "inputs": {}})")
            .params;
    // The segment rises 1.25 per unit of pressure, so at full pressure it reaches 0.25 + 0.6 x
    // 1.25 = 1, and the multiply value of 0.5 halves that to the peak of 0.5.
    EXPECT_FLOAT_EQ(extended.opacity, 0.5f);
    // Two points in the file become four: pressures 0 and 1 are added around 0.2 and 0.4, as the
    // curve goes on changing beyond its own ends.
    ASSERT_EQ(extended.opacity_curve_count, 4u);
    EXPECT_FLOAT_EQ(extended.opacity_curve[0][1], 0.0f);   // painting nothing
    EXPECT_FLOAT_EQ(extended.opacity_curve[2][1], 0.25f);  // 0.125 of 0.5 at 0.4
    EXPECT_FLOAT_EQ(extended.opacity_curve[3][1], 1.0f);
}

TEST(MapMyPaintBrush, ValuesWithoutACurveInTheRecordAreTakenAtMidPressure) {
    const VelmoBrushParams p = Map(R"(
        "hardness": {"base_value": 0.5, "inputs": {"pressure": [[0, 0], [1, 0.4]]}},
        "offset_by_random": {"base_value": 0.25, "inputs": {"pressure": [[0, 0], [1, 0.5]]}},
        "radius_by_random": {"base_value": 0.35, "inputs": {}},
        "dabs_per_actual_radius": {"base_value": 1.5, "inputs": {}},
        "dabs_per_basic_radius": {"base_value": 1, "inputs": {}})")
                                   .params;
    // At pressure 0.5 the curve gives 0.2 on top of the base 0.5. The note below is expected
    // because the record cannot hold how hardness varies with pressure.
    EXPECT_FLOAT_EQ(p.hardness, 0.7f);
    EXPECT_FLOAT_EQ(p.scatter, 1.0f);  // twice 0.5 radii
    // `radius_by_random` acts in both directions on the logarithm of the radius. From +0.35 down
    // to -0.35 is a drop of 0.7, so the smallest dab is e^-0.7 of the largest and the jitter is
    // the remainder, about 0.5.
    EXPECT_FLOAT_EQ(p.size_jitter, float(1 - std::exp(-0.7)));
    // Without a curve on the radius, the actual and the basic radius are equal, so both densities
    // simply add up: 1.5 + 1 = 2.5 per radius, five per diameter, 1/5.
    EXPECT_FLOAT_EQ(p.spacing, 0.2f);  // 2.5 dabs per radius
    EXPECT_EQ(NotesOf(p), "hardness by pressure dropped\nscatter by pressure dropped");
}

// Roundness is the inverse of MyPaint's ratio, so 4 becomes 0.25. The angle turns the other way
// round and repeats after half a turn: 30 becomes 180 - 30 = 150, while 0 must stay 0 and not
// become 180.
TEST(MapMyPaintBrush, AnEllipticalDabKeepsItsRatioAngleAndTurning) {
    struct Case {
        const char* what;
        std::string settings;
        // The jitter is a share of the full turn: random turns from -20 to 16 degrees span 36, and
        // 36 / 360 = 0.1.
        float roundness, angle, angle_jitter;
        // Set only when the direction input turns the dab degree for degree, as the curve to (180,
        // 180) does. The curve to (180, 90) turns it at half the rate, so the flag stays 0 and a
        // note is expected instead.
        uint32_t follow_stroke;
        const char* notes;
    } cases[] = {
        {"turned 30 degrees clockwise", R"("elliptical_dab_ratio": {"base_value": 4, "inputs": {}},
            "elliptical_dab_angle": {"base_value": 30, "inputs": {}})",
         0.25f, 150.0f, 0.0f, 0, ""},
        {"lying flat", R"("elliptical_dab_ratio": {"base_value": 2, "inputs": {}},
            "elliptical_dab_angle": {"base_value": 0, "inputs": {}})",
         0.5f, 0.0f, 0.0f, 0, ""},
        {"following the stroke, with random turns", R"("elliptical_dab_ratio": {"base_value": 5, "inputs": {}},
            "elliptical_dab_angle": {"base_value": 90, "inputs": {"direction": [[0, 0], [180, 180]],
                                                                   "random": [[0, -20], [0.5, 0], [1, 16]]}})",
         0.2f, 90.0f, 0.1f, 1, ""},
        {"turned by direction, not one to one", R"("elliptical_dab_ratio": {"base_value": 3, "inputs": {}},
            "elliptical_dab_angle": {"base_value": 0, "inputs": {"direction": [[0, 0], [180, 90]]}})",
         float(1 / 3.0), 0.0f, 0.0f, 0, "stroke, direction and custom dynamics dropped"},
        {"a round dab turned by tilt and stroke drops nothing",
         R"("elliptical_dab_ratio": {"base_value": 1, "inputs": {}},
            "elliptical_dab_angle": {"base_value": 45, "inputs": {"tilt_ascension": [[-180, -180], [180, 180]],
                                                                   "stroke": [[0, 0], [1, 1]]}})",
         1.0f, 0.0f, 0.0f, 0, ""},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(c.settings).params;
        EXPECT_FLOAT_EQ(p.roundness, c.roundness) << c.what;
        EXPECT_FLOAT_EQ(p.angle, c.angle) << c.what;
        // A round dab looks the same at any angle, so the last row expects angle and jitter of 0
        // and no notes, although its tilt and stroke inputs would be noted on an elliptical one.
        EXPECT_FLOAT_EQ(p.angle_jitter, c.angle_jitter) << c.what;
        EXPECT_EQ(p.follow_stroke, c.follow_stroke) << c.what;
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
}

TEST(MapMyPaintBrush, AMarkerBlendsBySmudgeAndKeepsBySmudgeLength) {
    const VelmoBrushParams p = Map(R"("smudge": {"base_value": 0.6, "inputs": {"pressure": [[0, 0], [1, 1]]}},
        "smudge_length": {"base_value": 0.3, "inputs": {}})")
                                   .params;
    EXPECT_EQ(p.kind, VELMO_KIND_MARKER);
    // Blend is the smudge at pressure 0.5, that is 0.6 + 0.5, while the choice of marker rests on
    // the largest smudge over all pressures.
    EXPECT_FLOAT_EQ(p.blend, 1.0f);  // 1.1 at mid pressure, held at 1
    EXPECT_FLOAT_EQ(p.persistence, 0.3f);
}

TEST(MapMyPaintBrush, EveryDroppedFamilyIsNotedOnceInOrder) {
    const VelmoBrushParams p = Map(R"(
        "snap_to_pixel": {"base_value": 1, "inputs": {}},
        "offset_x": {"base_value": 0.5, "inputs": {}},
        "offset_angle_2": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}},
        "paint_mode": {"base_value": 1, "inputs": {}},
        "posterize": {"base_value": 0.5, "inputs": {}},
        "lock_alpha": {"base_value": 1, "inputs": {}},
        "change_color_v": {"base_value": 0, "inputs": {"stroke": [[0, 0], [1, 1]]}},
        "tracking_noise": {"base_value": 0.2, "inputs": {}},
        "slow_tracking": {"base_value": 2, "inputs": {}},
        "hardness": {"base_value": 0.9, "inputs": {"pressure": [[0, -0.4], [1, 0.1]], "speed2": [[0, 0], [4, 1]]}},
        "opaque": {"base_value": 1, "inputs": {"custom": [[0, 0], [1, 1]], "tilt_declination": [[0, 0], [90, 1]]}},
        "radius_logarithmic": {"base_value": 2, "inputs": {"speed1": [[0, 0], [4, 1]]}},
        "offset_by_speed": {"base_value": 1, "inputs": {}},
        "sparkle": {"base_value": 1, "inputs": {"speed1": [[0, 0], [4, 1]]}})")
                                   .params;
    // The order belongs to the mapping, not to the JSON: `snap_to_pixel` stands first in the
    // settings and last here. Causes of the same family share a line: two speed inputs give one
    // speed note, and `offset_x`, `offset_angle_2` and `offset_by_speed` give one about offsets.
    // The unknown setting `sparkle` gets no line of its own.
    EXPECT_EQ(NotesOf(p),
              "speed dynamics dropped\n"
              "tilt dynamics dropped\n"
              "stroke, direction and custom dynamics dropped\n"
              "hardness by pressure dropped\n"
              "stroke smoothing dropped\n"
              "tracking noise dropped\n"
              "colour changes along the stroke dropped\n"
              "lock alpha, colorize and posterize dropped\n"
              "pigment colour mixing dropped\n"
              "dab offsets dropped\n"
              "pixel snapping dropped");
}

TEST(MapMyPaintBrush, ValuesFollowWhatMyPaintComputesForEachDab) {
    const double e2 = std::exp(2.0);  // the default base radius
    struct Case {
        const char* what;
        std::string settings;
        float size, hardness, spacing, scatter, size_jitter;
        const char* notes;
    } cases[] = {
        // A fade of r (1 - h) = 0.6 px under a 2 px feather: MyPaint keeps
        // the optical radius 1.7 and widens the fade to 2 px.
        {"a thin liner softened by its feather",
         R"("radius_logarithmic": {"base_value": 0.693147, "inputs": {}},
            "hardness": {"base_value": 0.7, "inputs": {}}, "anti_aliasing": {"base_value": 2, "inputs": {}})",
         4.0f, float(0.7 / 2.7), 0.25f, 0.0f, 0.0f, ""},
        {"a feather the fade already covers", R"("anti_aliasing": {"base_value": 1.4, "inputs": {}})", float(2 * e2),
         0.8f, 0.25f, 0.0f, 0.0f, ""},
        // Dabs per basic radius count against the base radius e^2, the dab
        // at mid pressure being e^1: one dab per 2 e^2 pixels, e times the
        // dab's diameter; twice a scatter of 0.5 base radii is e dab radii.
        {"spacing and scatter against the base radius",
         R"("radius_logarithmic": {"base_value": 2, "inputs": {"pressure": [[0, -2], [1, 0]]}},
            "dabs_per_actual_radius": {"base_value": 0, "inputs": {}},
            "dabs_per_basic_radius": {"base_value": 0.5, "inputs": {}},
            "offset_by_random": {"base_value": 0.5, "inputs": {}})",
         float(2 * e2), 0.8f, float(std::exp(1.0)), float(std::exp(1.0)), 0.0f, ""},
        // The brush radius input reads the base radius (2 here): the curve
        // takes 1.5 off every dab's radius, and no dynamics note.
        {"a radius set by the brush radius input",
         R"("radius_logarithmic": {"base_value": 2, "inputs": {"brush_radius": [[0, 0], [4, -3]]}})",
         float(2 * std::exp(0.5)), 0.8f, 0.25f, 0.0f, 0.0f, ""},
        // A random input scaling the radius by e^-0.5 to e^1 with radius_by_random
        // 0.25 on top: the largest dab e^1 up, the smallest e^-1 below it.
        {"random radius into size jitter",
         R"("radius_logarithmic": {"base_value": 2, "inputs": {"random": [[0, -0.5], [1, 1]]}},
            "radius_by_random": {"base_value": 0.25, "inputs": {}})",
         float(2 * std::exp(3.0)), 0.8f, 0.25f, 0.0f, float(1 - std::exp(-2.0)), ""},
        {"curves at zero do nothing",
         R"("hardness": {"base_value": 0.8, "inputs": {"pressure": [[0, 0], [1, 0]], "speed1": [[0, 0], [4, 0]]}},
            "eraser": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 0]]}})",
         float(2 * e2), 0.8f, 0.25f, 0.0f, 0.0f, ""},
        {"random roundness and opacity",
         R"("elliptical_dab_ratio": {"base_value": 2, "inputs": {"random": [[0, 0], [1, 3]]}},
            "opaque": {"base_value": 1, "inputs": {"random": [[0, -0.5], [1, 0]]}})",
         float(2 * e2), 0.8f, 0.25f, 0.0f, 0.0f, "roundness jitter dropped\nopacity jitter dropped"},
        // Scatter from 2 at no pressure to 0 at full: 1 at mid pressure, doubled.
        {"a crayon's scatter by pressure",
         R"("offset_by_random": {"base_value": 2, "inputs": {"pressure": [[0, 0], [1, -2]]}})", float(2 * e2), 0.8f,
         0.25f, 2.0f, 0.0f, "scatter by pressure dropped"},
        {"a scatter that barely moves",
         R"("offset_by_random": {"base_value": 1, "inputs": {"pressure": [[0, 0], [1, 0.1]]}})", float(2 * e2), 0.8f,
         0.25f, 2.1f, 0.0f, ""},
        {"size jitter and roundness by pressure",
         R"("radius_by_random": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}},
            "elliptical_dab_ratio": {"base_value": 2, "inputs": {"pressure": [[0, 0], [1, 2]]}},
            "elliptical_dab_angle": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 40]]}})",
         float(2 * e2), 0.8f, 0.25f, 0.0f, float(1 - std::exp(-1.0)),
         "size jitter by pressure dropped\nroundness by pressure dropped\nangle by pressure dropped"},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(c.settings).params;
        // Only the random input's top raises the size, not `radius_by_random`: in the last row
        // that reaches 0.5 at mid pressure and gives jitter, yet 2 e^2 is expected. The liner's
        // 0.693147 is ln 2 to six decimals, which lands about 7e-7 below 4, just inside the four
        // float steps that EXPECT_FLOAT_EQ accepts; fewer decimals would fail.
        EXPECT_FLOAT_EQ(p.size, c.size) << c.what;
        // For the thin liner, the optical radius 1.7 plus half of the 2 pixel fade gives an outer
        // radius of 2.7, and the solid part is 1 - 2 / 2.7 = 0.7 / 2.7. In the second row the fade
        // is already 7.39 x 0.2 = 1.48 pixels, wider than the feather of 1.4, so 0.8 stays.
        EXPECT_NEAR(p.hardness, c.hardness, 1e-5) << c.what;
        EXPECT_FLOAT_EQ(p.spacing, c.spacing) << c.what;
        EXPECT_FLOAT_EQ(p.scatter, c.scatter) << c.what;
        EXPECT_FLOAT_EQ(p.size_jitter, c.size_jitter) << c.what;
        // A pressure curve is noted only if it moves the value noticeably. Scatter going from 1 to
        // 1.1 passes without a note and is taken as 1.05, doubled to 2.1; scatter falling from 2
        // to 0 is noted.
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
}

TEST(MapMyPaintBrush, PressureGainScalesThePenBeforeEveryCurve) {
    // e^0.693 = 2: the multiply curve reaches 1 at half the pen's pressure
    // and goes on rising past it; the opacity is held at 1.
    const VelmoBrushParams p = Map(R"("pressure_gain_log": {"base_value": 0.693147, "inputs": {}},
        "radius_logarithmic": {"base_value": 1, "inputs": {"pressure": [[0, 0], [1, 1]]}})")
                                   .params;
    EXPECT_FLOAT_EQ(p.opacity, 1.0f);
    // The multiply line has two points, but with the pen's pressure doubled its end at 1 falls at
    // pen pressure 0.5. A third point is therefore needed at full pressure, where the line would
    // read 2 and is held at 1.
    ASSERT_EQ(p.opacity_curve_count, 3u);
    EXPECT_NEAR(p.opacity_curve[1][0], 0.5f, 1e-5);
    EXPECT_NEAR(p.opacity_curve[1][1], 1.0f, 1e-5);
    EXPECT_FLOAT_EQ(p.opacity_curve[2][1], 1.0f);
    // The radius curve is read out to 2 at full pressure: e^(1 + 2).
    EXPECT_NEAR(p.size, 2 * std::exp(3.0), 1e-3);
    ASSERT_EQ(p.size_curve_count, 3u);
    // At half the pen's pressure the radius curve reads 1, so the factor is e^(1 + 1) / e^(1 + 2)
    // = e^-1.
    EXPECT_NEAR(p.size_curve[1][1], std::exp(-1.0), 1e-5);
}

// The largest smudge over pressure decides the kind and the note. A peak of 1 makes a marker, a
// peak of 0.4 stays a brush with a note, and a peak of -0.5 smudges nowhere, so nothing is noted
// as lost. The blend is still read at mid pressure, which is how the knife becomes a marker with a
// blend of 0; -1 marks kinds that do not blend.
TEST(MapMyPaintBrush, SmudgeFollowsItsLargestValueOverPressure) {
    struct Case {
        const char* what;
        std::string settings;
        uint32_t kind;
        float blend;
        const char* notes;
    } cases[] = {
        // 1 at no pressure, -1 at full: 0 at mid pressure.
        {"a knife smudging only when pressed lightly",
         R"("smudge": {"base_value": 1, "inputs": {"pressure": [[0, 0], [1, -2]]}})", VELMO_KIND_MARKER, 0.0f,
         "MyPaint smudge approximated by marker blending\nsmudge by pressure dropped"},
        {"light smudge at most", R"("smudge": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 0.4]]}})",
         VELMO_KIND_BRUSH, -1.0f, "light smudging dropped"},
        {"no smudge at all", R"("smudge": {"base_value": -1, "inputs": {"pressure": [[0, 0], [1, 0.5]]}})",
         VELMO_KIND_BRUSH, -1.0f, ""},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(c.settings).params;
        EXPECT_EQ(p.kind, c.kind) << c.what;
        EXPECT_FLOAT_EQ(p.blend, c.blend) << c.what;
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
}

// Numbers each finite in the file whose arithmetic is not: the record's
// 0..1 fields stay numbers within 0..1 whatever the sums give.
TEST(MapMyPaintBrush, FieldsHeldToZeroToOneStayThereWhenTheSumsAreNoNumber) {
    const struct {
        const char* what;
        std::string settings;
    } cases[] = {
        // e^1000 is infinite: the pen at no pressure reads the smudge curves at 0 x inf.
        {"a pressure gain past any number", R"("pressure_gain_log": {"base_value": 1000, "inputs": {}},
            "smudge": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}},
            "smudge_length": {"base_value": 0, "inputs": {"pressure": [[0, 0], [1, 1]]}})"},
        // A random curve from (-1e308, 1e308) to (1e308, -1e308): inf - inf at 0.
        {"a random curve whose span is no number",
         R"("radius_logarithmic": {"base_value": 2, "inputs": {"random": [[-1e308, 1e308], [1e308, -1e308]]}})"},
    };
    for (const auto& c : cases) {
        const VelmoBrushParams p = Map(c.settings).params;
        for (const auto& [name, value] :
             {std::pair{"opacity", p.opacity}, std::pair{"flow", p.flow}, std::pair{"hardness", p.hardness},
              std::pair{"size_jitter", p.size_jitter}, std::pair{"angle_jitter", p.angle_jitter}}) {
            // A NaN compares false both ways, so written like this the check fails on NaN as well
            // as on values out of range. The negated form, value < 0 or value > 1, would let NaN
            // through.
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << c.what << ": " << name << " " << value;
        }
        // A marker's blend and persistence; -1 (Velmo's) for any other kind.
        for (const auto& [name, value] : {std::pair{"blend", p.blend}, std::pair{"persistence", p.persistence}}) {
            // Comparing a float for equality works here because -1 is a stored marker that no
            // arithmetic has touched. Which kind comes out of such sums is left open, so both
            // outcomes are accepted.
            EXPECT_TRUE(value == -1.0f || (value >= 0.0f && value <= 1.0f)) << c.what << ": " << name << " " << value;
        }
    }
}

// A Krita preset of the MyPaint engine holds the brush as Base64 JSON.
ImportedBrush MapKritaPreset(const std::vector<std::pair<std::string, std::string>>& params) {
    ImportedBrush brush;
    ImportContext context;
    ResourceSource source(context);
    // "fallback" is passed along as a second name next to the one inside the preset. The tests
    // below expect "Ink pen", so the preset's own name has to win.
    MapPreset(fixtures::PresetXml("Ink pen", "mypaintbrush", params), "fallback", source, brush);
    return brush;
}

TEST(MapMyPaintPreset, AKritaMyPaintPresetMapsLikeTheBrushItHolds) {
    const std::string json = Json(R"("radius_logarithmic": {"base_value": 1, "inputs": {}},
        "hardness": {"base_value": 0.4, "inputs": {}})");
    const ImportedBrush plain = MapKritaPreset({{"MyPaint/json", fixtures::Base64(fixtures::BytesOf(json))}});
    ImportedBrush direct;
    MyPaintBrush source;
    ASSERT_TRUE(ReadMyPaintBrush(fixtures::BytesOf(json), source));
    MapMyPaintBrush(source, "Ink pen", {}, direct);
    // Compares the records byte by byte, which covers every field without listing them, but also
    // unused curve slots, the rest of the text buffers and any padding. Both paths must leave the
    // same bytes there too, and the direct call must use the same name, "Ink pen".
    EXPECT_EQ(std::memcmp(&plain.params, &direct.params, sizeof(VelmoBrushParams)), 0);
    EXPECT_EQ(NameOf(plain.params), "Ink pen");
    EXPECT_EQ(NotesOf(plain.params), "");

    // Same brush with two preset keys added. With no pressure curve on the radius, the diameter of
    // 30 is the final size in place of 2 e^1, and hardness shows that the other settings still
    // come from the JSON.
    const ImportedBrush eraser = MapKritaPreset({{"MyPaint/json", fixtures::Base64(fixtures::BytesOf(json))},
                                                 {"MyPaint/diameter", "30"},
                                                 {"EraserMode", "true"}});
    EXPECT_EQ(eraser.params.kind, VELMO_KIND_ERASER);
    EXPECT_FLOAT_EQ(eraser.params.size, 30.0f);
    EXPECT_FLOAT_EQ(eraser.params.hardness, 0.4f);
}

TEST(MapMyPaintPreset, KeysOfPresetsBeforeKrita52ReplaceTheBaseValues) {
    const std::string json = Json(R"("hardness": {"base_value": 0.4, "inputs": {"pressure": [[0, 0], [1, 0.2]]}},
        "opaque": {"base_value": 0.2, "inputs": {}}, "offset_by_random": {"base_value": 1, "inputs": {}})");
    // The keys must be spelled exactly as here, "opcity" and the capital in "Offset" included: the
    // values expected below differ from those of the JSON alone only if these spellings are
    // recognised.
    const VelmoBrushParams p = MapKritaPreset({{"MyPaint/json", fixtures::Base64(fixtures::BytesOf(json))},
                                               {"MyPaint/hardness", "0.6"},
                                               {"MyPaint/opcity", "0.5"},
                                               {"MyPaint/Offset", "0.25"}})
                                   .params;
    EXPECT_FLOAT_EQ(p.hardness, 0.7f);  // 0.6 and the curve's 0.1 at mid pressure
    EXPECT_FLOAT_EQ(p.opacity, 0.5f);
    // The key holds an offset in radii, as `offset_by_random` does, so it is doubled as well: 0.25
    // becomes 0.5.
    EXPECT_FLOAT_EQ(p.scatter, 0.5f);
    const VelmoBrushParams without =
        MapKritaPreset({{"MyPaint/json", fixtures::Base64(fixtures::BytesOf(json))}}).params;
    // The same JSON without the keys, to show that the values above came from them: 0.4 + 0.1 for
    // hardness, 0.2 for opacity and 2 x 1 for scatter.
    EXPECT_FLOAT_EQ(without.hardness, 0.5f);
    EXPECT_FLOAT_EQ(without.opacity, 0.2f);
    EXPECT_FLOAT_EQ(without.scatter, 2.0f);
}

TEST(MapMyPaintPreset, APresetWhoseBrushDoesNotReadSaysSo) {
    // Two ways to fail: the key is absent altogether, or its Base64 decodes to JSON that breaks
    // off in the middle. Both must end the same way, with a usable default brush and a single note
    // in place of an error.
    for (const auto& params : std::vector<std::vector<std::pair<std::string, std::string>>>{
             {}, {{"MyPaint/json", fixtures::Base64(fixtures::BytesOf("{\"version\": 3, \"sett"))}}}) {
        const VelmoBrushParams p = MapKritaPreset(params).params;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
        EXPECT_FLOAT_EQ(p.size, float(2 * std::exp(2.0)));
        EXPECT_EQ(NotesOf(p), "its MyPaint settings could not be read: MyPaint's defaults used");
    }
}

}  // namespace
}  // namespace velmo
