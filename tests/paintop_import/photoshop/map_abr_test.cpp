// What a Photoshop preset's settings become: tip, diameter, spacing,
// dynamics, scatter, transfer, texture, and the notes for the rest.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "abr_fixtures.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "slot_import.h"

namespace velmo {
namespace {

using fixtures::AbrBool;
using fixtures::AbrDouble;
using fixtures::AbrDynamic;
using fixtures::AbrEnum;
using fixtures::AbrItem;
using fixtures::AbrLong;
using fixtures::AbrObject;
using fixtures::AbrPercent;
using fixtures::AbrText;
using fixtures::AbrUnit;
using fixtures::AbrValue;
using fixtures::Bytes;
using Import = fixtures::SlotImport;

// A 3 x 2 tip, values 10 to 60 row by row, and a 2 x 2 paper.
const Bytes kTip = {10, 20, 30, 40, 50, 60};
// The four values differ so that an inverted copy can't be mistaken for the plain one: taking each
// from 255 gives 255, 155, 55, 0, which the texture test expects.
const Bytes kPaper = {0, 100, 200, 255};

// The default tip of every preset built by Preset. Each setting is one the mapping can carry, and
// Intr is true so that Spcn counts; a test that leaves the tip alone therefore gets no notes from
// it, and any note it sees comes from its own items.
AbrValue Computed(double diameter = 20) {
    return AbrObject("computedBrush", {{"Dmtr", AbrUnit("#Pxl", diameter)},
                                       {"Hrdn", AbrPercent(40)},
                                       {"Angl", AbrUnit("#Ang", -30)},
                                       {"Rndn", AbrPercent(50)},
                                       {"Spcn", AbrPercent(25)},
                                       {"Intr", AbrBool(true)}});
}

// Both inserts go to the front, so the finished order is name, tip, then the caller's items. The
// list is taken by value, which lets a test reuse its own vector for a second preset.
AbrValue Preset(std::vector<AbrItem> items, AbrValue tip = Computed()) {
    items.insert(items.begin(), {"Brsh", tip});
    items.insert(items.begin(), {"Nm  ", AbrText("Preset")});
    return AbrObject("brushPreset", std::move(items));
}

// Carries each test from settings to result: the presets are written into a real file, that file
// is imported, and the test reads the brushes and notes back. One import is held at a time, so
// whatever a test keeps by reference lasts until its next Run or Params.
class MapAbr : public ::testing::Test {
protected:
    // The presets in a 6.2 file that also holds tip "tip" and pattern "paper".
    const Import& Run(const std::vector<AbrValue>& presets) {
        // The tip and the pattern go into every file, whether or not a preset uses them. A test
        // for missing data therefore names an id such as "gone" instead of building a different
        // file.
        const Bytes file =
            fixtures::AbrSectionFile(6, 2,
                                     {{"samp", fixtures::AbrSampledEntry("tip", 2, 3, 2, 8, false, kTip)},
                                      {"patt", fixtures::AbrPatternEntry("paper", "Paper", 1, 2, 2, {kPaper}, false)},
                                      {"desc", fixtures::AbrPresetsPayload(presets)}});
        // The new import is built first and then replaces the old one, which is destroyed here;
        // references from an earlier Run must not be read after this. The file's name matters too,
        // since an unnamed preset is expected to be called "set 1".
        import_ = std::make_unique<Import>(dir_.Write("set.abr", file));
        // An EXPECT, because the ASSERT macros need a function that returns void. A failed import
        // is reported with its message and the test carries on.
        EXPECT_EQ(import_->status, VELMO_OK) << import_->message;
        return *import_;
    }
    // Shorthand for a file with a single preset. The reference points into the held import, so
    // read it before the next call.
    const VelmoBrushParams& Params(const std::vector<AbrItem>& items, AbrValue tip = Computed()) {
        return Run({Preset(items, tip)}).brush(0).params;
    }
    // Declared before the import so that it is destroyed after it: members go in reverse order,
    // and the directory outlives whatever was read from it.
    fixtures::TempDir dir_;
    std::unique_ptr<Import> import_;
};

TEST_F(MapAbr, AComputedTipIsTheRoundDabWithItsShape) {
    // With no items of its own the preset has just the default tip, so the values below are those
    // of Computed(), with percentages turned into fractions: 40 becomes 0.4.
    const VelmoBrushParams& p = Params({});
    EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
    EXPECT_FLOAT_EQ(p.size, 20.0f);
    EXPECT_FLOAT_EQ(p.hardness, 0.4f);
    EXPECT_FLOAT_EQ(p.angle, -30.0f);
    EXPECT_FLOAT_EQ(p.roundness, 0.5f);
    EXPECT_FLOAT_EQ(p.spacing, 0.25f);
    // A computed tip is described by numbers alone, so there is no bitmap to hand over.
    EXPECT_EQ(p.has_tip, 0u);
    // Switched-off jitter, scatter and texture are none, not Velmo's defaults.
    EXPECT_EQ(p.size_jitter, 0.0f);
    EXPECT_EQ(p.angle_jitter, 0.0f);
    EXPECT_EQ(p.scatter, 0.0f);
    EXPECT_EQ(p.texture_strength, 0.0f);
    EXPECT_EQ(NotesOf(p), "");
}

TEST_F(MapAbr, TipKindsAndSpacing) {
    // Adds the reference to the shared bitmap, so a case lists just what it changes about the tip.
    auto sampled = [](std::vector<AbrItem> extra) {
        extra.push_back({"sampledData", AbrText("tip")});
        return AbrObject("sampledBrush", std::move(extra));
    };
    struct Case {
        const char* what;
        AbrValue tip;
        // Here and in spacing, -1 is what the import leaves where the preset gives no usable
        // value, as with a tip that has no Dmtr or one whose Intr is false.
        float size;
        float spacing;
        // Row by row, the tip is 10 20 30 over 40 50 60. Mirroring left to right reverses each
        // row, giving 30 20 10 over 60 50 40; mirroring both ways reverses the whole list.
        Bytes pixels;  // empty: no tip plane
        std::string notes;
    } cases[] = {
        {"sampled, painted at its own diameter", sampled({{"Dmtr", AbrUnit("#Pxl", 50)}}), 50, -1, kTip, ""},
        {"sampled without a diameter: the bitmap's larger side", sampled({}), 3, -1, kTip, ""},
        {"mirrored both ways",
         sampled({{"flipX", AbrBool(true)}, {"flipY", AbrBool(true)}}),
         3,
         -1,
         {60, 50, 40, 30, 20, 10},
         ""},
        {"mirrored left to right", sampled({{"flipX", AbrBool(true)}}), 3, -1, {30, 20, 10, 60, 50, 40}, ""},
        {"a missing tip",
         AbrObject("sampledBrush", {{"sampledData", AbrText("gone")}, {"Dmtr", AbrUnit("#Pxl", 8)}}),
         8,
         -1,
         {},
         "tip not in the file: round dab used"},
        {"bristle",
         AbrObject("dBrush", {{"Dmtr", AbrUnit("#Pxl", 8)}}),
         8,
         -1,
         {},
         "Photoshop bristle tip drawn as a round dab"},
        {"erodible",
         AbrObject("dTips", {{"Dmtr", AbrUnit("#Pxl", 8)}}),
         8,
         -1,
         {},
         "Photoshop erodible or airbrush tip drawn as a round dab"},
        {"spacing off",
         AbrObject("computedBrush", {{"Spcn", AbrPercent(40)}, {"Intr", AbrBool(false)}}),
         -1,
         -1,
         {},
         "spacing off in Photoshop: Velmo's spacing used"},
        {"spacing on",
         AbrObject("computedBrush", {{"Spcn", AbrPercent(140)}, {"Intr", AbrBool(true)}}),
         -1,
         1.4f,
         {},
         ""},
    };
    for (const Case& c : cases) {
        // The mirror switches sit inside the tip object here. The same key among the preset's own
        // items means flip jitter instead, as the shape dynamics test shows.
        const Import& import = Run({Preset({}, c.tip)});
        const ImportedBrush& brush = import.brush(0);
        EXPECT_FLOAT_EQ(brush.params.size, c.size) << c.what;
        EXPECT_FLOAT_EQ(brush.params.spacing, c.spacing) << c.what;
        // The flag has to agree with the pixels: a missing, bristle or erodible tip falls back to
        // the round dab and must not claim a bitmap.
        EXPECT_EQ(brush.params.has_tip, c.pixels.empty() ? 0u : 1u) << c.what;
        if (!c.pixels.empty()) {
            EXPECT_TRUE(brush.tip.pixels == c.pixels) << c.what;
        }
        EXPECT_EQ(import.notes(0), c.notes) << c.what;
    }
}

// Sharing is checked by memory block and not by value, since equal copies would pass a plain
// comparison.
TEST_F(MapAbr, PresetsNamingOneTipShareItsPixels) {
    const AbrValue tip = AbrObject("sampledBrush", {{"sampledData", AbrText("tip")}});
    const AbrValue flipped = AbrObject("sampledBrush", {{"sampledData", AbrText("tip")}, {"flipY", AbrBool(true)}});
    const Import& import = Run({Preset({}, tip), Preset({}, tip), Preset({}, flipped)});
    EXPECT_TRUE(import.brush(0).tip.pixels.SharesBlockWith(import.brush(1).tip.pixels));
    // A mirrored tip has different pixels, so it needs a block of its own.
    EXPECT_FALSE(import.brush(0).tip.pixels.SharesBlockWith(import.brush(2).tip.pixels));
    // Guards against mirroring in place: if the third preset had flipped the shared block, the
    // first brush would show 40 50 60 10 20 30.
    EXPECT_TRUE(import.brush(0).tip.pixels == kTip);
}

TEST_F(MapAbr, ShapeDynamics) {
    // AbrDynamic takes the control number first and the jitter percentage second. Control 2 is pen
    // pressure, 3 pen tilt and 6 direction, matching the names listed in the next test.
    const std::vector<AbrItem> dynamics = {
        {"useTipDynamics", AbrBool(true)},        {"szVr", AbrDynamic(2, 40)},
        {"minimumDiameter", AbrPercent(30)},      {"angleDynamics", AbrDynamic(6, 25)},
        {"roundnessDynamics", AbrDynamic(3, 10)}, {"flipX", AbrBool(true)},
    };
    const VelmoBrushParams& p = Params(dynamics);
    // Size by pressure becomes a straight line of two points. It starts at the minimum diameter,
    // 30 percent or 0.3, at no pressure and reaches full size at full pressure.
    ASSERT_EQ(p.size_curve_count, 2u);
    EXPECT_FLOAT_EQ(p.size_curve[0][0], 0.0f);
    EXPECT_FLOAT_EQ(p.size_curve[0][1], 0.3f);
    EXPECT_FLOAT_EQ(p.size_curve[1][0], 1.0f);
    EXPECT_FLOAT_EQ(p.size_curve[1][1], 1.0f);
    EXPECT_FLOAT_EQ(p.size_jitter, 0.4f);
    // Angle by direction has a direct counterpart, so it sets this flag and leaves no note.
    EXPECT_EQ(p.follow_stroke, 1u);
    EXPECT_FLOAT_EQ(p.angle_jitter, 0.25f);
    EXPECT_EQ(NotesOf(p), "roundness by pen tilt dropped\nroundness jitter dropped\nflip jitter dropped");

    // The same settings with the switch off: nothing of them.
    std::vector<AbrItem> off = dynamics;
    // Relies on the switch being the first entry of the list; keep it there when adding settings.
    off[0] = {"useTipDynamics", AbrBool(false)};
    // This runs a second import, so p is no longer valid from here on.
    const VelmoBrushParams& q = Params(off);
    EXPECT_EQ(q.size_curve_count, 0u);
    EXPECT_EQ(q.size_jitter, 0.0f);
    EXPECT_EQ(q.angle_jitter, 0.0f);
    EXPECT_EQ(q.follow_stroke, 0u);
    EXPECT_EQ(NotesOf(q), "");
}

TEST_F(MapAbr, EveryOtherControlIsNamedInANote) {
    // Indexed by control number minus one, as the controls count from 1.
    const char* const names[] = {"fade",      "pen pressure",     "pen tilt", "stylus wheel", "initial direction",
                                 "direction", "initial rotation", "rotation"};
    // Size by pressure (2) and angle by direction (6) are carried over and would give no note, so
    // those two turns use fade (1) in their place. For control 2 the notes read size by fade,
    // angle by pen pressure, roundness by pen pressure. Roundness has no such exception and is
    // tested with all eight.
    for (int32_t control = 1; control <= 8; ++control) {
        const VelmoBrushParams& p = Params({{"useTipDynamics", AbrBool(true)},
                                            {"szVr", AbrDynamic(control == 2 ? 1 : control)},
                                            {"angleDynamics", AbrDynamic(control == 6 ? 1 : control)},
                                            {"roundnessDynamics", AbrDynamic(control)}});
        const std::string size = control == 2 ? "fade" : names[control - 1];
        const std::string angle = control == 6 ? "fade" : names[control - 1];
        EXPECT_EQ(NotesOf(p), "size by " + size + " dropped\nangle by " + angle + " dropped\nroundness by " +
                                  names[control - 1] + " dropped")
            << control;
    }
}

// Two limits are at work in the odd counts. 3.39e103 is beyond the largest float, about 3.4e38, so
// it counts as absent and gives no note. 1e20 fits a float but no 32-bit integer, so it is held to
// 2147483647 and noted. The control of -1e20 is held to the lowest integer in the same way.
TEST_F(MapAbr, Scatter) {
    struct Case {
        const char* what;
        std::vector<AbrItem> items;
        // A fraction, not a percentage: a jitter of 150 is expected as 1.5, so values above 1 are
        // valid.
        float scatter;
        std::string notes;
    } cases[] = {
        {"both axes",
         {{"useScatter", AbrBool(true)}, {"bothAxes", AbrBool(true)}, {"scatterDynamics", AbrDynamic(0, 150)}},
         1.5f,
         ""},
        {"one axis, three dabs",
         {{"useScatter", AbrBool(true)},
          {"bothAxes", AbrBool(false)},
          {"Cnt ", AbrDouble(3)},
          {"scatterDynamics", AbrDynamic(0, 44)}},
         0.44f,
         "one-axis scatter thrown in every direction\nscatter count 3: one dab per step"},
        {"switched off", {{"useScatter", AbrBool(false)}, {"scatterDynamics", AbrDynamic(0, 150)}}, 0.0f, ""},
        // A fuzzer's count of 3.4e103 once reached an undefined conversion:
        // a number no float holds reads as missing, one past every integer
        // is held to the largest.
        {"a count no float holds",
         {{"useScatter", AbrBool(true)}, {"bothAxes", AbrBool(true)}, {"Cnt ", AbrDouble(3.39042e+103)}},
         0.0f,
         ""},
        {"a count that is not a number",
         {{"useScatter", AbrBool(true)}, {"bothAxes", AbrBool(true)}, {"Cnt ", AbrDouble(std::nan(""))}},
         0.0f,
         ""},
        {"a count past any integer",
         {{"useScatter", AbrBool(true)}, {"bothAxes", AbrBool(true)}, {"Cnt ", AbrDouble(1e20)}},
         0.0f,
         "scatter count 2147483647: one dab per step"},
        {"a control past any integer",
         {{"useScatter", AbrBool(true)},
          {"bothAxes", AbrBool(true)},
          {"scatterDynamics", AbrObject("brVr", {{"bVTy", AbrDouble(-1e20)}, {"jitter", AbrPercent(10)}})}},
         0.1f,
         "scatter by control -2147483648 dropped"},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams& p = Params(c.items);
        EXPECT_FLOAT_EQ(p.scatter, c.scatter) << c.what;
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
}

// Velmo's opacity curve can come from either setting. Opacity by pressure supplies it where
// present; with opacity's control at 0, flow by pressure is used. The third argument of AbrDynamic
// is the minimum percentage and becomes the start of the curve, 20 giving 0.2.
TEST_F(MapAbr, Transfer) {
    struct Case {
        const char* what;
        std::vector<AbrItem> items;
        float curve_start;  // < 0: no curve
        std::string notes;
    } cases[] = {
        {"opacity by pressure",
         {{"usePaintDynamics", AbrBool(true)}, {"opVr", AbrDynamic(2, 0, 20)}, {"prVr", AbrDynamic(0)}},
         0.2f,
         ""},
        {"flow by pressure stands in",
         {{"usePaintDynamics", AbrBool(true)}, {"opVr", AbrDynamic(0)}, {"prVr", AbrDynamic(2, 0, 10)}},
         0.1f,
         ""},
        {"both by pressure, jitter and fade",
         {{"usePaintDynamics", AbrBool(true)}, {"opVr", AbrDynamic(2, 5, 0)}, {"prVr", AbrDynamic(1, 0, 10)}},
         0.0f,
         "opacity jitter dropped\nflow by fade dropped"},
        {"switched off", {{"usePaintDynamics", AbrBool(false)}, {"opVr", AbrDynamic(2, 5, 0)}}, -1.0f, ""},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams& p = Params(c.items);
        // A curve has two points or none, so the points are looked at only when a curve is
        // expected.
        EXPECT_EQ(p.opacity_curve_count, c.curve_start < 0 ? 0u : 2u) << c.what;
        if (c.curve_start >= 0) {
            EXPECT_FLOAT_EQ(p.opacity_curve[0][1], c.curve_start) << c.what;
            EXPECT_FLOAT_EQ(p.opacity_curve[1][1], 1.0f) << c.what;
        }
        EXPECT_EQ(NotesOf(p), c.notes) << c.what;
    }
    // Fixed opacity and flow come from the tool options, apart from the dynamics, and are whole
    // percentages: 80 becomes 0.8.
    const VelmoBrushParams& p =
        Params({{"toolOptions", AbrObject("PbTl", {{"Opct", AbrLong(80)}, {"flow", AbrLong(50)}})}});
    EXPECT_FLOAT_EQ(p.opacity, 0.8f);
    EXPECT_FLOAT_EQ(p.flow, 0.5f);
}

TEST_F(MapAbr, Texture) {
    // The id is what ties a preset to a pattern in the file; the name is there for the note when
    // that id can't be found.
    auto textured = [](const std::string& id, const std::string& name, std::vector<AbrItem> extra) {
        std::vector<AbrItem> items = {{"useTexture", AbrBool(true)},
                                      {"Txtr", AbrObject("Ptrn", {{"Nm  ", AbrText(name)}, {"Idnt", AbrText(id)}})},
                                      {"textureDepth", AbrPercent(35)},
                                      {"textureScale", AbrPercent(150)}};
        items.insert(items.end(), extra.begin(), extra.end());
        return items;
    };
    {
        // Each block keeps its import reference to itself, because the next Run destroys what it
        // refers to.
        const Import& import =
            Run({Preset(textured("paper", "Paper", {{"textureBlendMode", AbrEnum("BlnM", "Mltp")}}))});
        const ImportedBrush& brush = import.brush(0);
        EXPECT_EQ(brush.params.has_texture, 1u);
        EXPECT_TRUE(brush.texture.pixels == kPaper);
        EXPECT_FLOAT_EQ(brush.params.texture_strength, 0.35f);
        EXPECT_FLOAT_EQ(brush.params.texture_scale, 1.5f);
        EXPECT_EQ(import.notes(0), "");
    }
    {
        // Inversion is applied to the pixels themselves, each value v becoming 255 - v, so 100
        // turns into 155. The brush needs no flag for it.
        const Import& import = Run({Preset(
            textured("paper", "Paper", {{"InvT", AbrBool(true)}, {"textureBlendMode", AbrEnum("BlnM", "Sbtr")}}))});
        EXPECT_TRUE(import.brush(0).texture.pixels == (Bytes{255, 155, 55, 0}));
        // Multiply passed without a note above; a mode with no counterpart still keeps its paper
        // and is named by its raw four-letter code.
        EXPECT_EQ(import.notes(0), "texture mode Sbtr applied as plain grain");
    }
    {
        // The stored name carries a path before the equals sign, and the note is expected to show
        // just the part after it.
        const Import& import = Run({Preset(textured("gone", "$$$/Presets/Patterns=Gray Granite", {}))});
        EXPECT_EQ(import.brush(0).params.has_texture, 0u);
        // The preset asks for a depth of 35 percent, but without a paper the strength has to be
        // zero as well.
        EXPECT_EQ(import.brush(0).params.texture_strength, 0.0f);
        EXPECT_EQ(import.notes(0), "pattern \"Gray Granite\" is not in the file: no paper texture");
    }
    {
        const Import& import = Run({Preset(textured(
            "paper", "Paper",
            {{"textureBrightness", AbrLong(15)},
             {"TxtC", AbrBool(true)},
             {"textureDepthDynamics", AbrObject("brVr", {{"bVTy", AbrLong(2)}, {"jitter", AbrPercent(10)}})}}))});
        // Each lost setting gets a line of its own, and the depth's control and its jitter are
        // reported separately.
        EXPECT_EQ(import.notes(0),
                  "texture brightness and contrast dropped\ntexture each tip dropped\n"
                  "texture depth by pen pressure dropped\ntexture depth jitter dropped");
    }
}

TEST_F(MapAbr, KindNamesAndTheNotesForWhatVelmoLacks) {
    // The first preset is built directly because Preset would give it a name. Without one it takes
    // the file's name and its place in the file, counted from 1.
    const Import& import = Run({
        AbrObject("brushPreset", {{"Brsh", Computed()},
                                  {"Rpt ", AbrBool(true)},
                                  {"dualBrush", AbrObject("dualBrush", {{"useDualBrush", AbrBool(true)}})},
                                  {"useColorDynamics", AbrBool(true)},
                                  {"Wtdg", AbrBool(true)},
                                  {"Nose", AbrBool(true)},
                                  {"useBrushPose", AbrBool(true)}}),
        Preset({{"dualBrush", AbrObject("dualBrush", {{"useDualBrush", AbrBool(false)}})}}),
    });
    EXPECT_EQ(import.names(), (std::vector<std::string>{"set 1", "Preset"}));
    // Rpt is the one switch of this preset that leaves no note; it shows up as the airbrush kind
    // instead.
    EXPECT_EQ(import.brush(0).params.kind, VELMO_KIND_AIRBRUSH);
    EXPECT_EQ(import.notes(0),
              "dual brush dropped\ncolour dynamics dropped\nwet edges dropped\nnoise dropped\nbrush pose dropped");
    EXPECT_EQ(import.brush(1).params.kind, VELMO_KIND_BRUSH);
    // The dual brush object is present but switched off: the note depends on the switch inside it,
    // not on the object being there.
    EXPECT_EQ(import.notes(1), "");
}

// The class id of the tool options object picks the kind. Smudge and mixer brush both end up as
// marker, so their notes are what tells the user which tool it was.
TEST_F(MapAbr, TheToolClassSetsTheKind) {
    struct Case {
        const char* tool;
        uint32_t kind;
        const char* notes;
    } cases[] = {
        {"PbTl", VELMO_KIND_BRUSH, ""},
        {"ErTl", VELMO_KIND_ERASER, ""},
        {"SmTl", VELMO_KIND_MARKER, "Photoshop smudge tool painted as marker blending"},
        {"wetBrushTool", VELMO_KIND_MARKER, "Photoshop mixer brush painted as marker blending"},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams& p = Params({{"toolOptions", AbrObject(c.tool, {{"Opct", AbrLong(100)}})}});
        EXPECT_EQ(p.kind, c.kind) << c.tool;
        EXPECT_EQ(NotesOf(p), c.notes) << c.tool;
    }
}

TEST_F(MapAbr, HardnessOfEveryTipThatStoresOne) {
    // The bitmap reference is given to all three kinds, though it is the sampled tip that needs
    // it. One percent is a useful value here: if the percentage were not divided by 100, it would
    // read as fully hard.
    for (const char* kind : {"computedBrush", "dTips", "sampledBrush"}) {
        const VelmoBrushParams& p =
            Params({}, AbrObject(kind, {{"Hrdn", AbrPercent(1)}, {"sampledData", AbrText("tip")}}));
        EXPECT_FLOAT_EQ(p.hardness, 0.01f) << kind;
    }
}

TEST_F(MapAbr, ProjectionAndCountJitterAreNoted) {
    const VelmoBrushParams& p =
        Params({{"brushProjection", AbrBool(true)},
                {"useScatter", AbrBool(true)},
                {"countDynamics", AbrObject("brVr", {{"bVTy", AbrLong(0)}, {"jitter", AbrPercent(40)}})}});
    // The projection comes first in the preset and last in the notes, so their order is the
    // mapping's own and not the file's. Tests compare the whole text, and reordering the checks in
    // the mapping would break them.
    EXPECT_EQ(NotesOf(p), "count jitter dropped\nbrush projection dropped");
}

}  // namespace
}  // namespace velmo
