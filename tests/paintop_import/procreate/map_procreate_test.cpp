/*
 * Checks how a flattened archive and its two images turn into brush parameters, grey planes and
 * notes on what was lost. The tables give a few archive keys each; Map wraps them with the images,
 * runs MapProcreateBrush and returns the brush, whose fields, curves or notes are then compared.
 * Settings the archive does not give have fixed results too, often -1, so those are compared as
 * well. The last test covers the step before the mapping, where PNG bytes become a plane within a
 * size limit and a budget.
 */
#include "paintop_import/procreate/map_procreate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "fixtures.h"

namespace velmo {
namespace {

using Numbers = std::map<std::string, double, std::less<>>;
using Texts = std::map<std::string, std::string, std::less<>>;
using Curves = std::map<std::string, ArchivedCurve, std::less<>>;

// Takes the maps in the order the tests need them most, numbers first. The list of unset names
// stays empty.
ArchivedBrush Archive(Numbers numbers, Texts texts = {}, Curves curves = {}) {
    ArchivedBrush archive;
    archive.numbers = std::move(numbers);
    archive.texts = std::move(texts);
    archive.curves = std::move(curves);
    return archive;
}

// One grey byte per pixel, row by row, so the list must hold width times height values: Plane(2,
// 1, {255, 10}) is two pixels side by side.
GrayPlane Plane(int32_t width, int32_t height, std::vector<uint8_t> pixels) {
    GrayPlane plane;
    plane.width = width;
    plane.height = height;
    plane.pixels = PlanePixels(pixels);
    return plane;
}

BrushImage Loaded(GrayPlane plane) { return {BrushImageState::Loaded, std::move(plane)}; }

// Left at their defaults, the images count as not being in the file, and the brush is then
// expected to carry a note on its shape. The fallback name is the same in all calls, so tests can
// look for it.
ImportedBrush Map(const ArchivedBrush& archive, BrushImage shape = {}, BrushImage grain = {}, bool dual = false) {
    ProcreateBrushFiles files;
    files.fallback_name = "fallback";
    files.shape = std::move(shape);
    files.grain = std::move(grain);
    files.dual_brush = dual;
    ImportedBrush brush;
    // The files are moved in, so the mapping may take the planes over without a copy; they are not
    // used here afterwards.
    MapProcreateBrush(archive, std::move(files), brush);
    return brush;
}

// A grain for the texture fields, which only a loaded grain sets.
BrushImage AnyGrain() { return Loaded(Plane(1, 1, {200})); }

TEST(MapProcreate, EachValueRule) {
    const double pi = std::numbers::pi;
    struct Case {
        const char* what;
        ArchivedBrush archive;
        // A pointer to a member lets one table cover many float fields; each row names the one it
        // looks at and leaves the others unchecked.
        float VelmoBrushParams::*field;
        float expected;
    };
    // First row: 0.1 + 0.5 x (1.1 - 0.1) = 0.6, and 0.6 x 500 = 300 pixels. Without min and max
    // the range is 0 to 1, which gives 250. A size of 3 x 2 x 500 = 3000 is held at 1000. Without
    // "paintSize" the range alone gives no size, so the field stays at -1. Angles wrap into one
    // turn: -90 becomes 270, and 450 becomes 90.
    const Case cases[] = {
        // size: minSize + paintSize (maxSize - minSize), 1 being 500 pixels
        {"size between min and max", Archive({{"paintSize", 0.5}, {"minSize", 0.1}, {"maxSize", 1.1}}),
         &VelmoBrushParams::size, 300.0f},
        {"size without min and max", Archive({{"paintSize", 0.5}}), &VelmoBrushParams::size, 250.0f},
        {"size past the slider", Archive({{"paintSize", 3.0}, {"maxSize", 2.0}}), &VelmoBrushParams::size, 1000.0f},
        {"size unsaid", Archive({{"maxSize", 2.0}}), &VelmoBrushParams::size, -1.0f},
        // spacing % = 72.943 raw^0.4558, as a fraction
        {"spacing", Archive({{"plotSpacing", 0.5}}), &VelmoBrushParams::spacing, 0.531832f},
        {"spacing full", Archive({{"plotSpacing", 1.0}}), &VelmoBrushParams::spacing, 0.72943f},
        {"spacing none", Archive({{"plotSpacing", 0.0}}), &VelmoBrushParams::spacing, 0.0f},
        {"spacing negative", Archive({{"plotSpacing", -1.0}}), &VelmoBrushParams::spacing, 0.0f},
        // lateral jitter % = 60.6919 raw^0.4545
        {"jitter", Archive({{"plotJitter", 0.25}}), &VelmoBrushParams::scatter, 0.323217f},
        {"opacity", Archive({{"paintOpacity", 0.4}}), &VelmoBrushParams::opacity, 0.4f},
        {"opacity past 1", Archive({{"paintOpacity", 1.5}}), &VelmoBrushParams::opacity, 1.0f},
        {"glazed flow", Archive({{"dynamicsGlazedFlow", 0.3}}), &VelmoBrushParams::flow, 0.3f},
        {"old archives' glaze flow", Archive({{"dynamicsGlazeFlow", 0.6}}), &VelmoBrushParams::flow, 0.6f},
        {"the new flow key first", Archive({{"dynamicsGlazedFlow", 0.3}, {"dynamicsGlazeFlow", 0.6}}),
         &VelmoBrushParams::flow, 0.3f},
        {"angle in degrees", Archive({{"shapeAngle", pi / 2}}), &VelmoBrushParams::angle, 90.0f},
        {"negative angle", Archive({{"shapeAngle", -pi / 2}}), &VelmoBrushParams::angle, 270.0f},
        {"angle past a turn", Archive({{"shapeAngle", 5 * pi / 2}}), &VelmoBrushParams::angle, 90.0f},
        {"rotation scatter", Archive({{"shapeScatter", 1.0}}), &VelmoBrushParams::angle_jitter, 0.5f},
        {"rotation scatter past full", Archive({{"shapeScatter", 3.0}}), &VelmoBrushParams::angle_jitter, 1.0f},
        {"roundness", Archive({{"shapeRoundness", 0.25}}), &VelmoBrushParams::roundness, 0.25f},
        {"roundness unsaid", Archive({}), &VelmoBrushParams::roundness, 1.0f},
        {"size jitter", Archive({{"dynamicsJitterSize", 0.3}}), &VelmoBrushParams::size_jitter, 0.3f},
        {"dilution is blending", Archive({{"dynamicsMix", 0.6}, {"dynamicsLoad", 0.2}}), &VelmoBrushParams::blend,
         0.6f},
        {"charge is persistence", Archive({{"dynamicsMix", 0.6}, {"dynamicsLoad", 0.2}}),
         &VelmoBrushParams::persistence, 0.2f},
        {"no wet mix, no blending", Archive({{"dynamicsLoad", 0.2}}), &VelmoBrushParams::blend, -1.0f},
    };
    for (const Case& c : cases) {
        const ImportedBrush brush = Map(c.archive);
        // The expected spacing and jitter are rounded to six places, so the comparison needs some
        // room. For spacing, 0.5 to the power 0.4558 is about 0.7291, and times 0.72943 that is
        // 0.5318.
        EXPECT_NEAR(brush.params.*c.field, c.expected, 1e-4) << c.what;
    }
}

TEST(MapProcreate, TextureFieldsComeWithAGrain) {
    struct Case {
        const char* what;
        ArchivedBrush archive;
        float strength, scale;
    };
    // A raw scale of 4 gives 25 x 2 = 50 %, so 0.5. A negative one must give 0, not the NaN that
    // its square root would be.
    const Case cases[] = {
        // scale % = 25 sqrt(raw)
        {"depth and scale", Archive({{"grainDepth", 0.7}, {"textureScale", 4.0}}), 0.7f, 0.5f},
        {"unsaid: full depth, Procreate's largest scale", Archive({}), 1.0f, 1.0f},
        {"negative scale", Archive({{"textureScale", -1.0}}), 1.0f, 0.0f},
    };
    for (const Case& c : cases) {
        // The grain's pixels do not matter here, but without a loaded grain the texture fields
        // would not be set at all.
        const ImportedBrush brush = Map(c.archive, {}, AnyGrain());
        EXPECT_EQ(brush.params.has_texture, 1u) << c.what;
        EXPECT_NEAR(brush.params.texture_strength, c.strength, 1e-6) << c.what;
        EXPECT_NEAR(brush.params.texture_scale, c.scale, 1e-6) << c.what;
    }
    // The same settings as in the first row, now without a grain: depth and scale have nothing to
    // act on, so the strength stays unset at -1.
    const ImportedBrush without = Map(Archive({{"grainDepth", 0.7}, {"textureScale", 4.0}}));
    EXPECT_EQ(without.params.has_texture, 0u);
    EXPECT_EQ(without.params.texture_strength, -1.0f);
}

using Points = std::vector<std::pair<float, float>>;

// Reads as many points as the count says. The array has a fixed size, and the slots past the count
// are no part of the curve.
Points SizeCurve(const VelmoBrushParams& p) {
    Points points;
    for (uint32_t i = 0; i < p.size_curve_count; ++i) points.push_back({p.size_curve[i][0], p.size_curve[i][1]});
    return points;
}

// The same for the opacity curve, which has an array and a count of its own.
Points OpacityCurve(const VelmoBrushParams& p) {
    Points points;
    for (uint32_t i = 0; i < p.opacity_curve_count; ++i) {
        points.push_back({p.opacity_curve[i][0], p.opacity_curve[i][1]});
    }
    return points;
}

// The ASSERT on the sizes keeps the loop from reading past the shorter list. It leaves this helper
// alone, so the test goes on with its next case.
void ExpectPoints(const Points& got, const Points& expected, const char* what) {
    ASSERT_EQ(got.size(), expected.size()) << what;
    for (size_t i = 0; i < got.size(); ++i) {
        EXPECT_NEAR(got[i].first, expected[i].first, 1e-5) << what << " point " << i;
        EXPECT_NEAR(got[i].second, expected[i].second, 1e-5) << what << " point " << i;
    }
}

TEST(MapProcreate, PressureCurves) {
    const ArchivedCurve linear = {{0, 0}, {1, 1}};
    const ArchivedCurve bent = {{0, 0}, {0.5, 0.25}, {1, 1}};
    const ArchivedCurve early = {{0, 0}, {0.5, 1}, {1, 1}};
    ArchivedCurve many;
    // Runs to 19 inclusive and so makes 20 points, more than the 16 the record holds. They lie on
    // a straight line, so the expected value at any pressure is the pressure itself.
    for (int i = 0; i <= 19; ++i) many.push_back({i / 19.0, i / 19.0});
    struct Case {
        const char* what;
        ArchivedBrush archive;
        // Both curves are compared in each row. An empty list therefore also says that a size
        // setting makes no opacity curve, and the other way round.
        Points size, opacity;
    };
    // With an amount of 0.5 the middle point of the bent curve, 0.25, becomes 1 - 0.5 + 0.5 x 0.25
    // = 0.625, and the start becomes 0.5. For a negative amount the curve is taken away from 1: at
    // full pressure 1 - 0.5 x 1 = 0.5. For opacity times flow, at pressure 0.5 the transfer has no
    // curve of its own and gives 0.5, the flow gives 1 - 0.5 + 0.5 x 1 = 1, and the product is
    // 0.5.
    const Case cases[] = {
        {"full size by pressure",
         Archive({{"dynamicsPressureSize", 1}}, {}, {{"dynamicsPressureSizeCurve", linear}}),
         {{0, 0}, {1, 1}},
         {}},
        {"half size by pressure: 1 - a + a curve",
         Archive({{"dynamicsPressureSize", 0.5}}, {}, {{"dynamicsPressureSizeCurve", bent}}),
         {{0, 0.5f}, {0.5f, 0.625f}, {1, 1}},
         {}},
        {"negative amount: the mirror",
         Archive({{"dynamicsPressureSize", -0.5}}, {}, {{"dynamicsPressureSizeCurve", linear}}),
         {{0, 1}, {1, 0.5f}},
         {}},
        {"no curve key: straight", Archive({{"dynamicsPressureSize", 1}}), {{0, 0}, {1, 1}}, {}},
        {"a curve of one point: straight",
         Archive({{"dynamicsPressureSize", 1}}, {}, {{"dynamicsPressureSizeCurve", {{0.5, 0.5}}}}),
         {{0, 0}, {1, 1}},
         {}},
        {"points out of order",
         Archive({{"dynamicsPressureSize", 1}}, {}, {{"dynamicsPressureSizeCurve", {{1, 1}, {0.5, 0.25}, {0, 0}}}}),
         {{0, 0}, {0.5f, 0.25f}, {1, 1}},
         {}},
        {"no amount, no curve",
         Archive({{"dynamicsPressureSize", 0}}, {}, {{"dynamicsPressureSizeCurve", bent}}),
         {},
         {}},
        {"more points than the record holds: 16 even pressures",
         Archive({{"dynamicsPressureSize", 1}}, {}, {{"dynamicsPressureSizeCurve", many}}),
         [] {
             Points even;
             // Sixteen points make fifteen gaps, so dividing by 15 puts the first at 0 and the
             // last at 1.
             for (int i = 0; i < 16; ++i) even.push_back({i / 15.0f, i / 15.0f});
             return even;
         }(),
         {}},
        // opacity: the opacity slider ("...Transfer") times the flow slider
        // ("dynamicsPressureOpacity"), each by its own curve
        {"opacity times flow",
         Archive({{"dynamicsPressureOpacityTransfer", 1}, {"dynamicsPressureOpacity", 0.5}}, {},
                 {{"dynamicsPressureOpacityCurve", early}}),
         {},
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"flow by pressure alone",
         Archive({{"dynamicsPressureOpacity", 1}}, {}, {{"dynamicsPressureOpacityCurve", early}}),
         {},
         {{0, 0}, {0.5f, 1}, {1, 1}}},
        {"the transfer's own curve",
         Archive({{"dynamicsPressureOpacityTransfer", 1}}, {}, {{"dynamicsPressureTransferModulationCurve", bent}}),
         {},
         {{0, 0}, {0.5f, 0.25f}, {1, 1}}},
        {"neither", Archive({}), {}, {}},
    };
    for (const Case& c : cases) {
        const ImportedBrush brush = Map(c.archive);
        ExpectPoints(SizeCurve(brush.params), c.size, c.what);
        ExpectPoints(OpacityCurve(brush.params), c.opacity, c.what);
    }
}

// Compares the notes as one whole text, so a missing note, an extra one or a changed order fails
// the row.
TEST(MapProcreate, KindFollowStrokeAndNotes) {
    struct Case {
        const char* what;
        ArchivedBrush archive;
        uint32_t kind, follow_stroke;
        std::string notes;
    };
    // The rows pass no shape image and name no built-in shape, so this note is expected in all of
    // them, even where the setting under test leaves none.
    const char* const no_shape = "the brush's shape is not in the file: a round dab stands in";
    // For notes that come after the one on the shape. The rows on wet mix, turning with the stroke
    // and jitter put theirs before it and so build the text themselves.
    auto with_shape = [&](const std::string& note) { return std::string(no_shape) + "\n" + note; };
    // Following the stroke is on or off here, while the archive has a degree: 0.75 counts as on
    // and 0.25 as off, both with a note as neither is exact. 1 is exact and needs no note, and -1,
    // turning against the stroke, is drawn as off. Settings that are present but have no effect
    // must stay silent, such as a taper with neither size nor opacity, or tilt values at rest.
    const Case cases[] = {
        {"plain", Archive({}), VELMO_KIND_BRUSH, 0, no_shape},
        {"wet mix", Archive({{"dynamicsMix", 0.5}}), VELMO_KIND_MARKER, 0,
         "Procreate wet mix approximated by marker blending\n" + std::string(no_shape)},
        {"smudge tool settings alone", Archive({{"smudgeSize", 0.3}, {"dynamicsSmudgeAccumulation", 0.7}}),
         VELMO_KIND_BRUSH, 0, no_shape},
        {"follows the stroke", Archive({{"shapeRotation", 1}}), VELMO_KIND_BRUSH, 1, no_shape},
        {"mostly follows", Archive({{"shapeRotation", 0.75}}), VELMO_KIND_BRUSH, 1,
         "tip turning 75 % with the stroke drawn turning with it\n" + std::string(no_shape)},
        {"slightly follows", Archive({{"shapeRotation", 0.25}}), VELMO_KIND_BRUSH, 0,
         "tip turning 25 % with the stroke drawn not turning\n" + std::string(no_shape)},
        {"turns against", Archive({{"shapeRotation", -1}}), VELMO_KIND_BRUSH, 0,
         "tip turning -100 % with the stroke drawn not turning\n" + std::string(no_shape)},
        {"jitter on one axis", Archive({{"plotJitter", 1}}), VELMO_KIND_BRUSH, 0,
         "jitter across the stroke thrown in every direction\n" + std::string(no_shape)},
        {"taper", Archive({{"taperEndLength", 0.1}, {"taperSize", 1}}), VELMO_KIND_BRUSH, 0,
         with_shape("tapers dropped")},
        {"taper of no size or opacity", Archive({{"taperEndLength", 0.1}, {"taperSize", 0}, {"taperOpacity", 0}}),
         VELMO_KIND_BRUSH, 0, no_shape},
        {"pencil taper", Archive({{"pencilTaperStartLength", 0.1}}), VELMO_KIND_BRUSH, 0, with_shape("tapers dropped")},
        {"hue jitter", Archive({{"dynamicsJitterHue", 0.2}}), VELMO_KIND_BRUSH, 0, with_shape("colour jitter dropped")},
        {"stroke lightness jitter", Archive({{"dynamicsJitterStrokeLightness", 0.2}}), VELMO_KIND_BRUSH, 0,
         with_shape("colour jitter dropped")},
        {"hue by pressure", Archive({{"dynamicsPressureHue", 0.2}}), VELMO_KIND_BRUSH, 0,
         with_shape("colour by pressure dropped")},
        {"opacity jitter", Archive({{"dynamicsJitterOpacity", 0.2}}), VELMO_KIND_BRUSH, 0,
         with_shape("opacity jitter dropped")},
        {"count", Archive({{"shapeCount", 0.3}}), VELMO_KIND_BRUSH, 0,
         with_shape("several dabs per step (shape count) drawn as one")},
        {"random start", Archive({{"shapeRandomise", 1}}), VELMO_KIND_BRUSH, 0,
         with_shape("random start rotation dropped")},
        {"blend mode", Archive({{"blendMode", 3}}), VELMO_KIND_BRUSH, 0, with_shape("blend mode 3 drawn as normal")},
        {"streamline", Archive({{"plotSmoothing", 0.05}}), VELMO_KIND_BRUSH, 0,
         with_shape("stabilisation and motion filtering dropped")},
        {"motion filtering", Archive({{"plotFFTSmoothingAmount", 0.5}}), VELMO_KIND_BRUSH, 0,
         with_shape("stabilisation and motion filtering dropped")},
        {"size by speed", Archive({{"dynamicsSpeedSize", -0.004}}), VELMO_KIND_BRUSH, 0,
         with_shape("tilt and speed dynamics dropped")},
        {"opacity by tilt", Archive({{"dynamicsTiltOpacity", 0.5}}), VELMO_KIND_BRUSH, 0,
         with_shape("tilt and speed dynamics dropped")},
        {"a tilt switch", Archive({{"plotJitterTilt", 1}}), VELMO_KIND_BRUSH, 0,
         with_shape("tilt and speed dynamics dropped")},
        {"tilt settings at rest",
         Archive({{"dynamicsTiltAngle", 0.1},
                  {"dynamicsTiltShapeRoundness", 1},
                  {"dynamicsTiltCompression", 1},
                  {"plotJitterTilt", 0}}),
         VELMO_KIND_BRUSH, 0, no_shape},
        {"size by barrel roll", Archive({{"dynamicsRollSize", 0.5}}), VELMO_KIND_BRUSH, 0,
         with_shape("barrel roll dynamics dropped")},
        {"a roll switch", Archive({{"shapeScatterRoll", 1}}), VELMO_KIND_BRUSH, 0,
         with_shape("barrel roll dynamics dropped")},
    };
    for (const Case& c : cases) {
        const ImportedBrush brush = Map(c.archive);
        EXPECT_EQ(brush.params.kind, c.kind) << c.what;
        EXPECT_EQ(brush.params.follow_stroke, c.follow_stroke) << c.what;
        // With several notes the text has them one to a line, which is why the expected texts are
        // joined with line breaks.
        EXPECT_EQ(NotesOf(brush.params), c.notes) << c.what;
    }
    // Checked apart from the table because the second brush is told by a flag beside the images,
    // not by a key of the archive.
    EXPECT_EQ(NotesOf(Map(Archive({}), {}, {}, true).params), with_shape("second brush of a dual brush dropped"));
}

TEST(MapProcreate, ShapeAndGrain) {
    const GrayPlane drawn = Plane(2, 1, {255, 10});
    // Inverting takes each value from 255: 255 becomes 0 and 10 becomes 245.
    const std::vector<uint8_t> as_drawn = {255, 10}, inverted = {0, 245};
    struct Case {
        const char* what;
        ArchivedBrush archive;
        BrushImage shape, grain;
        std::vector<uint8_t> tip, texture;  // empty: no plane
        // Set where a round dab replaces a built-in shape that the archive names: 0 for the soft
        // one, 1 for the medium one. It stays at -1 where the file has a shape of its own, even
        // one that could not be used.
        float hardness;
        std::string notes;
    };
    // Used with no image, with a loaded one and with an unreadable one. The built-in name counts
    // in the first of these alone; once the file has a shape, the notes speak of that.
    const Texts soft = {{"bundledShapePath", "Brush-Preset-Soft.png"}};
    // White is paint, so the planes come out as drawn unless the archive inverts them. A loaded
    // grain also brings a note that it moves with the stroke, unless "textureApplication" is 1. A
    // path of "$null" and the blank grain both count as no grain, so neither gets a note. Where
    // both images fail, the shape's note comes before the grain's.
    const Case cases[] = {
        {"white is paint", Archive({}), Loaded(drawn), Loaded(drawn), as_drawn, as_drawn, -1.0f,
         "grain that moves with the stroke applied as paper texture"},
        {"inverted shape and grain", Archive({{"shapeInverted", 1}, {"textureInverted", 1}, {"textureApplication", 1}}),
         Loaded(drawn), Loaded(drawn), inverted, inverted, -1.0f, ""},
        {"the file's shape before a built-in one",
         Archive({{"textureApplication", 1}}, soft),
         Loaded(drawn),
         {},
         as_drawn,
         {},
         -1.0f,
         ""},
        {"a built-in soft shape",
         Archive({}, soft),
         {},
         {},
         {},
         {},
         0.0f,
         "Procreate's built-in shape \"Brush-Preset-Soft.png\" is not in the file: a round dab stands in"},
        {"a built-in shape",
         Archive({}, {{"bundledShapePath", "Brush-Preset-Medium.png"}}),
         {},
         {},
         {},
         {},
         1.0f,
         "Procreate's built-in shape \"Brush-Preset-Medium.png\" is not in the file: a round dab stands in"},
        {"a built-in grain",
         Archive({}, {{"bundledGrainPath", "Brush-Preset-Paper.png"}}),
         Loaded(drawn),
         {},
         as_drawn,
         {},
         -1.0f,
         "Procreate's built-in grain \"Brush-Preset-Paper.png\" is not in the file: no paper texture"},
        {"the blank grain is none",
         Archive({}, {{"bundledGrainPath", "Brush-Preset-Blank.png"}}),
         Loaded(drawn),
         {},
         as_drawn,
         {},
         -1.0f,
         ""},
        {"unset paths",
         Archive({}, {{"bundledShapePath", "$null"}, {"bundledGrainPath", "$null"}}),
         Loaded(drawn),
         {},
         as_drawn,
         {},
         -1.0f,
         ""},
        {"shape and grain that did not read",
         Archive({}, soft),
         {BrushImageState::Unreadable, {}},
         {BrushImageState::Unreadable, {}},
         {},
         {},
         -1.0f,
         "Shape.png could not be read: a round dab stands in\nGrain.png could not be read: no paper texture"},
        {"too large",
         Archive({}),
         {BrushImageState::TooLarge, {}},
         {BrushImageState::TooLarge, {}},
         {},
         {},
         -1.0f,
         "Shape.png is larger than 4096 by 4096 pixels: a round dab stands in\nGrain.png is larger than 4096 by 4096 "
         "pixels: no paper texture"},
        {"past the budget",
         Archive({}),
         {BrushImageState::OverBudget, {}},
         {},
         {},
         {},
         -1.0f,
         "shape \"Shape.png\" left out: this file's images run past what one import holds"},
    };
    for (const Case& c : cases) {
        const ImportedBrush brush = Map(c.archive, c.shape, c.grain);
        // The flag and the pixels are checked apart, as a plane left behind under a cleared flag,
        // or a flag set without a plane, would each pass one of the two checks.
        EXPECT_EQ(brush.params.has_tip, c.tip.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(brush.params.has_texture, c.texture.empty() ? 0u : 1u) << c.what;
        EXPECT_TRUE(brush.tip.pixels == c.tip) << c.what;
        EXPECT_TRUE(brush.texture.pixels == c.texture) << c.what;
        EXPECT_EQ(brush.params.hardness, c.hardness) << c.what;
        EXPECT_EQ(NotesOf(brush.params), c.notes) << c.what;
    }
}

TEST(MapProcreate, EveryKeyMissing) {
    ImportedBrush brush = Map(ArchivedBrush{});
    // Built up by the steps that an empty archive should lead to: reset, the name that Map hands
    // in, the plain kind and the single note on the missing shape.
    VelmoBrushParams expected;
    ResetBrushParams(expected);
    StoreName(expected, "fallback");
    expected.kind = VELMO_KIND_BRUSH;
    AddNote(expected, "the brush's shape is not in the file: a round dab stands in");
    // Compares the whole record byte by byte, so a field that was set without cause shows up even
    // if no other test looks at it. Padding is compared too, so the reset has to leave the same
    // bytes in both records.
    EXPECT_EQ(std::memcmp(&brush.params, &expected, sizeof expected), 0);

    const ImportedBrush named = Map(Archive({}, {{"name", "Ink"}}));
    EXPECT_EQ(NameOf(named.params), "Ink");
    // An empty name is treated like a missing one; otherwise the brush would be listed with no
    // name at all.
    EXPECT_EQ(NameOf(Map(Archive({}, {{"name", ""}})).params), "fallback");
}

TEST(MapProcreate, ValuesNoFloatHoldsReadAsMissing) {
    // 1e300 is a good double but far beyond the largest float, about 3.4e38, so narrowing it would
    // not give a usable number. NaN fails every ordered comparison, so a plain range check can let
    // it through.
    const double huge = 1e300, nan = std::nan("");
    const ImportedBrush brush = Map(Archive({{"paintSize", nan},
                                             {"plotSpacing", huge},
                                             {"paintOpacity", huge},
                                             {"shapeAngle", huge},
                                             {"blendMode", huge},
                                             {"textureScale", huge},
                                             {"dynamicsPressureSize", nan}}),
                                    {}, AnyGrain());
    EXPECT_EQ(brush.params.size, -1.0f);
    EXPECT_EQ(brush.params.spacing, -1.0f);
    EXPECT_EQ(brush.params.opacity, 1.0f);
    // Asks just for a finite angle: wrapping so large a number into one turn leaves no meaningful
    // direction to compare with.
    EXPECT_TRUE(std::isfinite(brush.params.angle));
    // The same scale as for an archive that does not mention it, as in the table of texture fields
    // above.
    EXPECT_EQ(brush.params.texture_scale, 1.0f);
    // An amount that is NaN counts as no amount, so there is no curve whose points would all be
    // NaN.
    EXPECT_EQ(brush.params.size_curve_count, 0u);
    // The mode goes into the note as a whole number. 1e300 fits no integer type and converting it
    // directly is undefined, so the value is held at 1000000 first.
    EXPECT_NE(NotesOf(brush.params).find("blend mode 1000000 drawn as normal"), std::string_view::npos);
}

// A PNG whose header says `width` pixels across: the sides are read
// before anything is decoded, so the header's checksum does not matter.
fixtures::Bytes PngClaimingWidth(uint32_t width) {
    fixtures::Bytes png = fixtures::EncodePng(1, 1, 1, {0});
    // The width lies 16 bytes in, after the 8-byte signature and the header chunk's 4-byte length
    // and 4-byte type, with its most significant byte first. 4097 is written as 0, 0, 16, 1.
    for (int i = 0; i < 4; ++i) png[16 + i] = uint8_t(width >> (24 - 8 * i));
    return png;
}

// Shape.png and Grain.png to grey, built by stb_image_write.
TEST(DecodeBrushImage, GreyAlphaSidesAndBudget) {
    // One allowance serves all the rows, unlike the budget, which is set anew for each.
    WorkAllowance work;
    struct Case {
        const char* what;
        fixtures::Bytes png;
        // Counted on the grey result, not on the channels of the PNG: two pixels with grey and
        // alpha fit a budget of 2, and one RGB pixel fits a budget of 1.
        uint64_t budget;
        BrushImageState state;
        std::vector<uint8_t> grey;
    };
    // Alpha scales the grey, so 255 at alpha 128 gives 128 and 200 at alpha 0 gives 0. Pure red
    // gives 0.299 x 255, about 76. The picture that claims 4096 across passes the check on its
    // sides and then fails to decode, which shows that 4096 is still allowed, while 4097 is
    // refused by its header alone.
    const Case cases[] = {
        {"grey as is", fixtures::EncodePng(2, 1, 1, {255, 0}), 2, BrushImageState::Loaded, {255, 0}},
        {"alpha scales the grey",
         fixtures::EncodePng(2, 1, 2, {255, 128, 200, 0}),
         2,
         BrushImageState::Loaded,
         {128, 0}},
        {"colour by luma", fixtures::EncodePng(1, 1, 3, {255, 0, 0}), 1, BrushImageState::Loaded, {76}},
        {"not a PNG", fixtures::BytesOf("not a picture"), 100, BrushImageState::Unreadable, {}},
        {"4096 across is decoded", PngClaimingWidth(4096), 100, BrushImageState::Unreadable, {}},
        {"wider than 4096", PngClaimingWidth(4097), 100, BrushImageState::TooLarge, {}},
        {"past the budget", fixtures::EncodePng(2, 1, 1, {255, 0}), 1, BrushImageState::OverBudget, {}},
    };
    for (const Case& c : cases) {
        ReadBudget budget;
        budget.remaining = c.budget;
        BrushImage image;
        DecodeBrushImage(work, c.png, budget, image);
        EXPECT_EQ(image.state, c.state) << c.what;
        // For the rows that fail the list is empty: no half-decoded plane may be left beside a
        // state that says there is none.
        EXPECT_TRUE(image.plane.pixels == c.grey) << c.what;
    }
}

}  // namespace
}  // namespace velmo
