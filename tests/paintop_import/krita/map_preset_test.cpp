#include "paintop_import/krita/map_preset.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::EmbeddedResource;
using fixtures::GimpBrush;
using fixtures::PresetXml;
using Settings = std::vector<std::pair<std::string, std::string>>;

// The value of "brush_definition" for an automatic tip; attribute texts
// start with a blank.
std::string AutoTip(const std::string& brush_attributes, const std::string& mask_attributes) {
    return "<Brush type=\"auto_brush\"" + brush_attributes + "> <MaskGenerator id=\"default\"" + mask_attributes +
           "/> </Brush>";
}

// The value of "brush_definition" for a tip image named `file_name`.
std::string ImageTip(const std::string& file_name, const std::string& brush_attributes = "") {
    return "<Brush type=\"gbr_brush\" filename=\"" + file_name + "\"" + brush_attributes + "/>";
}

// One preset mapped as a preset file maps it: its own text is the only
// place its tips and patterns are found.
struct Mapped {
    std::string xml;
    std::string_view view = xml;
    ImportContext context;
    ResourceSource source{context};
    ImportedBrush brush;
    explicit Mapped(std::string preset_xml, ReadBudget budget = {}) : xml(std::move(preset_xml)) {
        source.preset_text = &view;
        context.pixels = budget;
        MapPreset(xml, "fallback", source, brush);
    }
    const VelmoBrushParams& p() const { return brush.params; }
    std::string notes() const { return std::string(NotesOf(brush.params)); }
};

// A preset of the paintbrush engine with `settings` and `extra` text.
std::string Brush(const Settings& settings, const std::string& extra = "") {
    return PresetXml("Test", "paintbrush", settings, extra);
}

std::string PixelText(const GrayPlane& plane) { return std::string(plane.pixels.begin(), plane.pixels.end()); }

constexpr char kSmudgeNote[] =
    "Krita's color smudge engine came over as a marker: smudge length, smear/dulling mode and paint thickness are "
    "approximated";

TEST(MapPreset, NameComesFromThePresetOrTheFallback) {
    const std::string long_name(200, 'n');
    struct Case {
        std::string xml;
        std::string name;
    } cases[] = {
        {PresetXml("Ink Pen", "paintbrush", {}), "Ink Pen"},
        {PresetXml("", "paintbrush", {}), "fallback"},
        {"<Preset paintopid=\"paintbrush\"> </Preset>", "fallback"},
        {PresetXml(long_name, "paintbrush", {}), long_name.substr(0, 127)},
        // Attribute values are escaped; a reference that does not decode stays.
        {PresetXml("Block &amp; Mix", "paintbrush", {}), "Block & Mix"},
        {PresetXml("caf&#xe9; &#0; &nbsp;", "paintbrush", {}), "caf\xC3\xA9 &#0; &nbsp;"},
        {PresetXml("&#32;", "paintbrush", {}), " "},  // not empty once decoded
    };
    for (const Case& c : cases) {
        Mapped mapped(c.xml);
        EXPECT_EQ(NameOf(mapped.p()), c.name) << c.xml;
    }
}

TEST(MapPreset, EngineClassAndAirbrush) {
    const char* pen_note =
        "Krita's \"hairy\" engine has no Velmo equivalent: its size, tip and curves came over as a pen";
    const char* airbrush_note = "airbrush timing on a smudge/eraser brush dropped";
    struct Case {
        const char* what;
        const char* engine;  // the Preset element's paintopid
        Settings settings;
        uint32_t kind;
        float airbrush_rate;
        std::string notes;
    } cases[] = {
        {"plain brush", "paintbrush", {}, VELMO_KIND_BRUSH, -1, ""},
        {"no engine id", "", {}, VELMO_KIND_BRUSH, -1, ""},
        {"eraser", "paintbrush", {{"EraserMode", "true"}}, VELMO_KIND_ERASER, -1, ""},
        {"eraser of another engine", "hairy", {{"EraserMode", "1"}}, VELMO_KIND_ERASER, -1, ""},
        {"eraser mode written True", "paintbrush", {{"EraserMode", "True"}}, VELMO_KIND_BRUSH, -1, ""},
        // Krita's own erasers erase by their blending mode, switch off.
        {"erasing blend", "paintbrush", {{"CompositeOp", "erase"}, {"EraserMode", "false"}}, VELMO_KIND_ERASER, -1, ""},
        {"erasing blend of a smudge brush",
         "colorsmudge",
         {{"CompositeOp", "erase"}},
         VELMO_KIND_ERASER,
         -1,
         kSmudgeNote},
        {"erasing blend airbrushing",
         "paintbrush",
         {{"CompositeOp", "erase"}, {"PaintOpSettings/isAirbrushing", "true"}},
         VELMO_KIND_ERASER,
         -1,
         airbrush_note},
        {"erasing blend of another engine", "hairy", {{"CompositeOp", "erase"}}, VELMO_KIND_ERASER, -1, ""},
        {"another blend", "paintbrush", {{"CompositeOp", "normal"}}, VELMO_KIND_BRUSH, -1, ""},
        {"blend names are case-sensitive",
         "paintbrush",
         {{"CompositeOp", "Erase"}},
         VELMO_KIND_BRUSH,
         -1,
         "blending mode \"Erase\" painted as normal"},
        {"smudge", "colorsmudge", {}, VELMO_KIND_MARKER, -1, kSmudgeNote},
        {"smudge airbrushing",
         "colorsmudge",
         {{"PaintOpSettings/isAirbrushing", "true"}, {"PaintOpSettings/rate", "20"}},
         VELMO_KIND_MARKER,
         -1,
         std::string(airbrush_note) + "\n" + kSmudgeNote},
        {"eraser airbrushing",
         "paintbrush",
         {{"EraserMode", "true"}, {"PaintOpSettings/isAirbrushing", "true"}},
         VELMO_KIND_ERASER,
         -1,
         airbrush_note},
        // The smudge values follow the engine id, whatever the class became.
        {"smudge in eraser mode", "colorsmudge", {{"EraserMode", "true"}}, VELMO_KIND_ERASER, -1, kSmudgeNote},
        {"airbrush",
         "paintbrush",
         {{"PaintOpSettings/isAirbrushing", "true"}, {"PaintOpSettings/rate", "40"}},
         VELMO_KIND_AIRBRUSH,
         40,
         ""},
        {"airbrush without a rate",
         "paintbrush",
         {{"PaintOpSettings/isAirbrushing", "true"}},
         VELMO_KIND_AIRBRUSH,
         -1,
         ""},
        {"airbrush of another engine",
         "hairy",
         {{"PaintOpSettings/isAirbrushing", "true"}},
         VELMO_KIND_AIRBRUSH,
         -1,
         ""},
        {"rate without airbrushing", "paintbrush", {{"PaintOpSettings/rate", "40"}}, VELMO_KIND_BRUSH, -1, ""},
        {"another engine", "hairy", {}, VELMO_KIND_PEN, -1, pen_note},
        // The "paintop" setting comes before the attribute; an empty one does not.
        {"paintop setting", "paintbrush", {{"paintop", "hairy"}}, VELMO_KIND_PEN, -1, pen_note},
        {"empty paintop setting", "hairy", {{"paintop", ""}}, VELMO_KIND_PEN, -1, pen_note},
        {"paintop setting wins", "hairy", {{"paintop", "paintbrush"}}, VELMO_KIND_BRUSH, -1, ""},
        {"engine ids are case-sensitive",
         "PaintBrush",
         {},
         VELMO_KIND_PEN,
         -1,
         "Krita's \"PaintBrush\" engine has no Velmo equivalent: its size, tip and curves came over as a pen"},
    };
    for (const Case& c : cases) {
        Mapped mapped(PresetXml("x", c.engine, c.settings));
        EXPECT_EQ(mapped.p().kind, c.kind) << c.what;
        EXPECT_EQ(mapped.p().airbrush_rate, c.airbrush_rate) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, AutomaticTipValues) {
    struct Case {
        const char* what;
        std::string brush;  // attributes of Brush
        std::string mask;   // attributes of MaskGenerator
        float size, hardness, roundness, angle, spacing;
        const char* notes;
    } cases[] = {
        {"scaled", " scale=\"0.5\" spacing=\"0.1\"", " diameter=\"40\"", 20, -1, 1, 0, 0.1f, ""},
        {"no scale", "", " diameter=\"40\"", 40, -1, 1, 0, -1, ""},
        {"scale not finite", " scale=\"1e39\"", " diameter=\"40\"", 40, -1, 1, 0, -1, ""},
        {"scale not a number", " scale=\"big\"", " diameter=\"40\"", 0, -1, 1, 0, -1, ""},
        {"diameter 0", "", " diameter=\"0\"", -1, -1, 1, 0, -1, ""},
        {"no diameter", "", "", -1, -1, 1, 0, -1, ""},
        {"hfade alone", "", " hfade=\"0.8\"", -1, 0.8f, 1, 0, -1, ""},
        {"hfade and vfade", "", " hfade=\"0.6\" vfade=\"1.0\"", -1, 0.8f, 1, 0, -1, ""},
        {"vfade alone", "", " vfade=\"1.0\"", -1, -1, 1, 0, -1, ""},
        {"hfade 0", "", " hfade=\"0\" vfade=\"0.5\"", -1, 0.25f, 1, 0, -1, ""},
        {"negative hfade", "", " hfade=\"-0.5\" vfade=\"1\"", -1, -1, 1, 0, -1, ""},
        // Angles are radians, reduced by 2 pi with the sign kept.
        {"elliptic, turned", " angle=\"0.7853982\"", " ratio=\"0.5\"", -1, -1, 0.5f, 45.0f, -1, ""},
        {"round, turned", " angle=\"0.7853982\"", " ratio=\"1.0\"", -1, -1, 1, 0, -1, ""},
        {"nearly round", " angle=\"0.7853982\"", " ratio=\"0.99\"", -1, -1, 0.99f, 0, -1, ""},
        {"over a full turn", " angle=\"7.0\"", " ratio=\"0.5\"", -1, -1, 0.5f, 41.07f, -1, ""},
        {"negative over a full turn", " angle=\"-7.0\"", " ratio=\"0.5\"", -1, -1, 0.5f, -41.07f, -1, ""},
        {"nearly unturned", " angle=\"0.005\"", " ratio=\"0.5\"", -1, -1, 0.5f, 0, -1, ""},
        {"rect with spikes", "", " type=\"rect\" spikes=\"4\"", -1, -1, 1, 0, -1,
         "square auto tip drawn round\nstar-shaped auto tip drawn round"},
        {"two spikes", "", " type=\"circle\" spikes=\"2.5\"", -1, -1, 1, 0, -1, ""},
        {"grain", " randomness=\"0.5\"", "", -1, -1, 1, 0, -1, "auto tip randomness (grain) dropped"},
        {"little grain", " randomness=\"0.01\"", "", -1, -1, 1, 0, -1, ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"brush_definition", AutoTip(c.brush, c.mask)}}));
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().hardness, c.hardness) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().roundness, c.roundness) << c.what;
        EXPECT_NEAR(mapped.p().angle, c.angle, 0.01f) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().spacing, c.spacing) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
        EXPECT_EQ(mapped.p().has_tip, 0u) << c.what;
        EXPECT_TRUE(mapped.brush.tip.empty()) << c.what;
    }
}

TEST(MapPreset, WithoutBrushDefinitionEverythingTipRelatedStays) {
    Mapped mapped(Brush({{"SizeValue", "0.5"}}));
    EXPECT_EQ(mapped.p().size, -1.0f);
    EXPECT_EQ(mapped.p().spacing, -1.0f);
    EXPECT_EQ(mapped.p().roundness, 1.0f);
    EXPECT_EQ(mapped.p().has_tip, 0u);
    EXPECT_EQ(mapped.notes(), "");
}

TEST(MapPreset, TipImageTurnsUprightByWholeQuarterTurns) {
    // A 3x2 grey tip:  a b c
    //                  d e f
    const std::string tip = EmbeddedResource("brushes", "t.gbr", GimpBrush(3, 2, 1, {'a', 'b', 'c', 'd', 'e', 'f'}));
    struct Case {
        const char* radians;
        int32_t width, height;
        const char* pixels;
        float angle;
    } cases[] = {
        {"0", 3, 2, "abcdef", 0},
        {"1.5707964", 2, 3, "daebfc", 0},     // 90 degrees: one quarter turn
        {"1.5708", 2, 3, "daebfc", 0},        // as presets write it
        {"7.853982", 2, 3, "daebfc", 0},      // 450 degrees
        {"-3.1415927", 3, 2, "fedcba", 0},    // -180 degrees: two turns back
        {"3.1415927", 3, 2, "fedcba", 0},     // 180 degrees
        {"4.712389", 2, 3, "cfbead", 0},      // 270 degrees
        {"-1.5707964", 2, 3, "cfbead", 0},    // -90 degrees
        {"1.5638", 2, 3, "daebfc", 0},        // 89.6 degrees: within half a degree
        {"0.5235988", 3, 2, "abcdef", 30},    // 30 degrees stays an angle
        {"1.5603", 3, 2, "abcdef", 89.4f},    // 89.4 degrees
        {"-0.5235988", 3, 2, "abcdef", -30},  // the sign stays
        {"0.79", 3, 2, "abcdef", 45.26f},     // nearer 90 than 0, but not within half a degree
        {"0.005", 3, 2, "abcdef", 0},         // 0.29 degrees: nothing changes
        {"0.0087", 3, 2, "abcdef", 0},        // 0.498 degrees
        {"0.0088", 3, 2, "abcdef", 0.504f},   // past half a degree
    };
    for (const Case& c : cases) {
        Mapped mapped(
            Brush({{"brush_definition", ImageTip("t.gbr", std::string(" angle=\"") + c.radians + "\"")}}, tip));
        ASSERT_EQ(mapped.p().has_tip, 1u) << c.radians;
        EXPECT_EQ(mapped.brush.tip.width, c.width) << c.radians;
        EXPECT_EQ(mapped.brush.tip.height, c.height) << c.radians;
        EXPECT_EQ(PixelText(mapped.brush.tip), c.pixels) << c.radians;
        EXPECT_NEAR(mapped.p().angle, c.angle, 0.01f) << c.radians;
        EXPECT_EQ(mapped.p().size, 3.0f) << c.radians;  // the larger side, before turning
        EXPECT_EQ(mapped.notes(), "") << c.radians;
    }
}

// Krita draws a vector tip 1000 pixels wide and as tall as its proportions
// make it (its viewBox's, else its width's and height's); the record takes
// that size times the scale and keeps the round dab.
TEST(MapPreset, VectorTipTakesTheSizeKritaDrawsItAt) {
    constexpr char kOpen[] = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    struct Case {
        const char* what;
        std::string svg;
        float size;  // at scale 0.5
    } cases[] = {
        {"px", std::string(kOpen) + " width=\"200px\" height=\"400px\"/>", 1000},
        {"plain numbers, one a line, after a prolog",
         "<?xml version=\"1.0\"?>\n<!-- <svg width=\"1\" height=\"9\"> -->\n<svg\n   width=\"300\"\n   height=\"150\">",
         500},
        {"mm", std::string(kOpen) + " width=\"50mm\" height=\"100mm\">", 1000},
        // 90 pixels to the inch, as Krita's renderer counts them: 90 x 180.
        {"in beside px", std::string(kOpen) + " width=\"1in\" height=\"180px\">", 1000},
        {"percent over a viewBox", std::string(kOpen) + " width=\"100%\" height=\"100%\" viewBox=\"0 0 300 600\">",
         1000},
        {"percent alone", std::string(kOpen) + " width=\"100%\" height=\"100%\">", -1},
        {"em over a viewBox", std::string(kOpen) + " width=\"10em\" height=\"5em\" viewBox=\"0 0 50 100\">", 1000},
        {"viewBox only, commas", std::string(kOpen) + " viewBox=\"0,0,400,100\">", 500},
        {"viewBox wins over width and height",
         std::string(kOpen) + " width=\"100\" height=\"300\" viewBox=\"0 0 100 100\">", 500},
        {"empty viewBox, then width and height",
         std::string(kOpen) + " viewBox=\"0 0 0 0\" width=\"10\" height=\"20\">", 1000},
        {"single quotes, blanks around =", "<svg width = '10' height='30'>", 1500},
        {"prefixed root, document type with a subset",
         "<!DOCTYPE svg [ <!ENTITY a \"b>\"> ]><svg:svg xmlns:svg=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 2 1\">",
         500},
        {"a '>' in an earlier value", "<svg onload=\"a>b\" viewBox=\"0 0 1 2\">", 1000},
        {"taller than a tip may be", std::string(kOpen) + " viewBox=\"0 0 1 100\">", 2048},
        // Nothing usable keeps the host's size.
        {"no lengths", std::string(kOpen) + ">", -1},
        {"width alone", std::string(kOpen) + " width=\"100\">", -1},
        {"a stroke width is no width", std::string(kOpen) + " stroke-width=\"4\" height=\"4\">", -1},
        {"tag cut short", std::string(kOpen) + " width=\"100\" height=\"100\"", -1},
        {"another root", "<html width=\"100\" height=\"100\">", -1},
        {"unended comment", "<!-- <svg width=\"100\" height=\"100\">", -1},
        {"text before the root", "x<svg width=\"100\" height=\"100\">", -1},
        {"not a number", std::string(kOpen) + " width=\"wide\" height=\"100\">", -1},
        {"empty file", "", -1},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"brush_definition", ImageTip("t.svg", " scale=\"0.5\"")}},
                            EmbeddedResource("brushes", "t.svg", fixtures::BytesOf(c.svg))));
        EXPECT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_EQ(mapped.p().has_tip, 0u) << c.what;
        EXPECT_EQ(mapped.notes(), "tip \"t.svg\" is a vector tip: round dab used") << c.what;
    }
}

TEST(MapPreset, TipImageSizeAndNotes) {
    const Bytes tip120x80 = GimpBrush(120, 80, 1, Bytes(120 * 80, 200));
    const Bytes hose = fixtures::GimpHose("h", "8 ncells:8", {GimpBrush(4, 6, 1, Bytes(24, 1))});
    const Bytes single_hose = fixtures::GimpHose("h", "1 ncells:1", {GimpBrush(4, 6, 1, Bytes(24, 1))});
    const char* hose_note = "an animated tip (a .gih hose) stamps only its first frame";
    const char* lightness_note = "lightness-map tip drawn as a mask";
    struct Case {
        const char* what;
        std::string definition;
        std::string resources;
        Settings settings;
        float size;
        int32_t width, height;
        std::string notes;
    } cases[] = {
        {"own size",
         ImageTip("a.gbr", " scale=\"1.0\""),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {},
         120,
         120,
         80,
         ""},
        {"scaled",
         ImageTip("a.gbr", " scale=\"0.25\""),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {},
         30,
         120,
         80,
         ""},
        {"size factor",
         ImageTip("a.gbr"),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {{"SizeValue", "0.5"}},
         60,
         120,
         80,
         ""},
        {"hose", ImageTip("h.gih"), EmbeddedResource("brushes", "h.gih", hose), {}, 6, 4, 6, hose_note},
        {"hose of one", ImageTip("h.gih"), EmbeddedResource("brushes", "h.gih", single_hose), {}, 6, 4, 6, ""},
        {"png tip",
         "<Brush type=\"png_brush\" filename=\"p.png\"/>",
         EmbeddedResource("brushes", "p.png", fixtures::EncodePng(5, 7, 1, Bytes(35, 0))),
         {},
         7,
         5,
         7,
         ""},
        // A tip that is not there, or does not decode, leaves a round dab.
        {"not embedded",
         ImageTip("a.gbr"),
         "",
         {{"SizeValue", "0.5"}},
         -1,
         0,
         0,
         "tip \"a.gbr\" could not be read: round dab used"},
        {"embedded as a pattern",
         ImageTip("a.gbr"),
         EmbeddedResource("patterns", "a.gbr", tip120x80),
         {},
         -1,
         0,
         0,
         "tip \"a.gbr\" could not be read: round dab used"},
        {"damaged",
         ImageTip("a.gbr"),
         EmbeddedResource("brushes", "a.gbr", Bytes(tip120x80.begin(), tip120x80.end() - 1)),
         {},
         -1,
         0,
         0,
         "tip \"a.gbr\" could not be read: round dab used"},
        // A vector tip is never drawn, even when the preset carries it.
        {"vector tip",
         ImageTip("D:/tips/t.svg"),
         EmbeddedResource("brushes", "D:/tips/t.svg", fixtures::BytesOf("<svg/>")),
         {},
         -1,
         0,
         0,
         "tip \"D:/tips/t.svg\" is a vector tip: round dab used"},
        {"no file name", ImageTip(""), EmbeddedResource("brushes", "", tip120x80), {}, -1, 0, 0, ""},
        // A tip whose lightness shades the paint arrives as a plain mask.
        {"lightness map",
         ImageTip("a.gbr", " preserveLightness=\"1\""),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {},
         120,
         120,
         80,
         lightness_note},
        {"lightness map off",
         ImageTip("a.gbr", " preserveLightness=\"0\" brushApplication=\"1\""),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {},
         120,
         120,
         80,
         ""},
        {"lightness map, newer key",
         ImageTip("a.gbr", " brushApplication=\"2\""),
         EmbeddedResource("brushes", "a.gbr", tip120x80),
         {},
         120,
         120,
         80,
         lightness_note},
        {"lightness map, tip missing",
         ImageTip("a.gbr", " preserveLightness=\"1\""),
         "",
         {},
         -1,
         0,
         0,
         "tip \"a.gbr\" could not be read: round dab used"},
        {"no file name attribute", "<Brush type=\"gbr_brush\"/>", "", {}, -1, 0, 0, ""},
    };
    for (const Case& c : cases) {
        Settings settings = c.settings;
        settings.emplace_back("brush_definition", c.definition);
        Mapped mapped(Brush(settings, c.resources));
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_EQ(mapped.brush.tip.width, c.width) << c.what;
        EXPECT_EQ(mapped.brush.tip.height, c.height) << c.what;
        EXPECT_EQ(mapped.p().has_tip, c.width > 0 ? 1u : 0u) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, ColourAsMaskFlagReachesTheTip) {
    // One yellow, opaque colour pixel: its darkness (255 - 226) as a mask,
    // full paint by alpha.
    const std::string tip = EmbeddedResource("brushes", "c.gbr", GimpBrush(1, 1, 4, {255, 255, 0, 255}));
    struct Case {
        const char* attribute;
        uint8_t pixel;
    } cases[] = {
        {"", 29},
        {" ColorAsMask=\"1\"", 29},
        {" ColorAsMask=\"0.5\"", 29},
        {" ColorAsMask=\"0\"", 255},
        {" ColorAsMask=\"no\"", 255},  // not a number reads as 0
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"brush_definition", ImageTip("c.gbr", c.attribute)}}, tip));
        ASSERT_EQ(mapped.brush.tip.pixels.size(), 1u) << c.attribute;
        EXPECT_EQ(mapped.brush.tip.pixels[0], c.pixel) << c.attribute;
    }
}

TEST(MapPreset, TipInABundleComesOnlyFromItsMembers) {
    // The preset embeds its tip, but a bundle's presets find files only
    // among the bundle's members.
    const Bytes archive = fixtures::ZipArchive({{.name = "brushes/other.gbr", .data = GimpBrush(1, 1, 1, {1})}});
    ImportContext context;
    ResourceSource source(context);
    source.archive.emplace(archive, context.work);
    ASSERT_TRUE(ReadZipDirectory(context.work, archive, source.entries));
    const std::string xml =
        Brush({{"brush_definition", ImageTip("t.gbr")}}, EmbeddedResource("brushes", "t.gbr", GimpBrush(1, 1, 1, {1})));
    ImportedBrush brush;
    MapPreset(xml, "x", source, brush);
    EXPECT_EQ(brush.params.has_tip, 0u);
    EXPECT_EQ(NotesOf(brush.params), "tip \"t.gbr\" could not be read: round dab used");

    MapPreset(Brush({{"brush_definition", ImageTip("other.gbr")}}), "x", source, brush);
    EXPECT_EQ(brush.params.has_tip, 1u);
    EXPECT_EQ(NotesOf(brush.params), "");
}

TEST(MapPreset, SizeFactorAndPressureCurves) {
    const std::string pressure_curve =
        "<!DOCTYPE params><params id=\"pressure\"><curve>0,0;0.25,0.6;1,1;</curve></params>";
    const std::string flow_curve = "<params id=\"pressure\"><curve>0,1;0.5,0.5;1,0;</curve></params>";
    const std::string auto40 = AutoTip("", " diameter=\"40\"");
    struct Case {
        const char* what;
        Settings settings;
        float size;
        uint32_t size_count;
        uint32_t opacity_count;
        float opacity_first_y;  // y of the opacity curve's first point
    } cases[] = {
        {"factor", {{"brush_definition", auto40}, {"SizeValue", "0.5"}}, 20, 0, 0, 0},
        {"factor 0", {{"brush_definition", auto40}, {"SizeValue", "0"}}, 40, 0, 0, 0},
        {"negative factor", {{"brush_definition", auto40}, {"SizeValue", "-2"}}, 40, 0, 0, 0},
        {"no size", {{"SizeValue", "0.5"}}, -1, 0, 0, 0},
        {"size curve", {{"SizeSensor", pressure_curve}, {"PressureSize", "true"}}, -1, 3, 0, 0},
        {"size curve not switched on", {{"SizeSensor", pressure_curve}}, -1, 0, 0, 0},
        {"opacity curve", {{"OpacitySensor", pressure_curve}, {"PressureOpacity", "true"}}, -1, 0, 3, 0},
        // A flow curve stands in for a missing opacity curve.
        {"flow curve", {{"FlowSensor", flow_curve}, {"PressureFlow", "true"}}, -1, 0, 3, 1},
        // Both count: their product, at the four x either curve gives and
        // the three halfway between them.
        {"opacity and flow",
         {{"FlowSensor", flow_curve},
          {"PressureFlow", "true"},
          {"OpacitySensor", pressure_curve},
          {"PressureOpacity", "true"}},
         -1,
         0,
         7,
         0},
        // The pixel brush's opacity and flow have no switch: their curves apply unasked.
        {"opacity curve, switch absent", {{"OpacitySensor", pressure_curve}}, -1, 0, 3, 0},
        {"opacity and flow, switches absent",
         {{"FlowSensor", flow_curve}, {"OpacitySensor", pressure_curve}},
         -1,
         0,
         7,
         0},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_EQ(mapped.p().size_curve_count, c.size_count) << c.what;
        EXPECT_EQ(mapped.p().opacity_curve_count, c.opacity_count) << c.what;
        if (c.size_count == 3) {
            EXPECT_FLOAT_EQ(mapped.p().size_curve[1][0], 0.25f) << c.what;
            EXPECT_FLOAT_EQ(mapped.p().size_curve[1][1], 0.6f) << c.what;
        }
        if (c.opacity_count == 3) {
            EXPECT_FLOAT_EQ(mapped.p().opacity_curve[0][1], c.opacity_first_y) << c.what;
            EXPECT_FLOAT_EQ(mapped.p().opacity_curve[2][0], 1.0f) << c.what;
        }
        if (c.opacity_count == 0) {
            // Nothing lands in the opacity curve without a count.
            EXPECT_EQ(mapped.p().opacity_curve[0][0], 0.0f) << c.what;
            EXPECT_EQ(mapped.p().opacity_curve[1][1], 0.0f) << c.what;
        }
    }
}

TEST(MapPreset, CurvesFollowTheirOptionsSwitchesAndCurveBoxes) {
    // Opacity: pressure curve 0,0;0.25,0.6;1,1; flow: 0,1;0.5,0.5;1,0; so
    // the first point's y tells which one landed in the opacity curve.
    const std::string opacity_sensor = "<params id=\"pressure\"><curve>0,0;0.25,0.6;1,1;</curve></params>";
    const std::string flow_sensor = "<params id=\"pressure\"><curve>0,1;0.5,0.5;1,0;</curve></params>";
    struct Case {
        const char* what;
        const char* engine;
        Settings settings;
        uint32_t opacity_count;
        float first_y;
        uint32_t size_count;
    } cases[] = {
        // The pixel and tangent-normal brushes build opacity and flow without
        // a switch, the other engines that have an opacity option build it
        // so too; flow elsewhere, and opacity in engines without that
        // option, follow "Pressure<option>".
        {"pixel brush, switch absent", "paintbrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"pixel brush, switch written off",
         "paintbrush",
         {{"OpacitySensor", opacity_sensor}, {"PressureOpacity", "false"}},
         3,
         0,
         0},
        {"tangent normal, switch absent", "tangentnormal", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"smudge brush, switch absent", "colorsmudge", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"smudge brush, switch written off",
         "colorsmudge",
         {{"OpacitySensor", opacity_sensor}, {"PressureOpacity", "false"}},
         3,
         0,
         0},
        {"bristle brush, switch absent", "hairybrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"sketch brush, switch absent", "sketchbrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"spray brush, switch absent", "spraybrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"hatching brush, switch absent", "hatchingbrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"curve brush, switch absent", "curvebrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"deform brush, switch absent", "deformbrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"experiment brush, switch absent", "experimentbrush", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"clone brush, switch absent", "duplicate", {{"OpacitySensor", opacity_sensor}}, 3, 0, 0},
        {"filter brush, switch absent", "filter", {{"OpacitySensor", opacity_sensor}}, 0, 0, 0},
        {"particle brush, switch absent", "particlebrush", {{"OpacitySensor", opacity_sensor}}, 0, 0, 0},
        {"grid brush, switch absent", "gridbrush", {{"OpacitySensor", opacity_sensor}}, 0, 0, 0},
        {"dyna brush, switch absent", "dynabrush", {{"OpacitySensor", opacity_sensor}}, 0, 0, 0},
        {"quick brush, switch absent", "roundmarker", {{"OpacitySensor", opacity_sensor}}, 0, 0, 0},
        {"smudge brush, switched on",
         "colorsmudge",
         {{"OpacitySensor", opacity_sensor}, {"PressureOpacity", "true"}},
         3,
         0,
         0},
        {"pixel brush flow, switch absent", "paintbrush", {{"FlowSensor", flow_sensor}}, 3, 1, 0},
        {"smudge brush flow, switch absent", "colorsmudge", {{"FlowSensor", flow_sensor}}, 0, 0, 0},
        // With its curve box off, an option's sensors do nothing.
        {"opacity curve box off, flow stands in",
         "paintbrush",
         {{"OpacitySensor", opacity_sensor}, {"OpacityUseCurve", "false"}, {"FlowSensor", flow_sensor}},
         3,
         1,
         0},
        {"both curve boxes off",
         "paintbrush",
         {{"OpacitySensor", opacity_sensor},
          {"OpacityUseCurve", "false"},
          {"FlowSensor", flow_sensor},
          {"FlowUseCurve", "false"}},
         0,
         0,
         0},
        {"size curve box off",
         "paintbrush",
         {{"SizeSensor", opacity_sensor}, {"PressureSize", "true"}, {"SizeUseCurve", "false"}},
         0,
         0,
         0},
        {"size curve box on", "paintbrush", {{"SizeSensor", opacity_sensor}, {"PressureSize", "true"}}, 0, 0, 3},
        // Sensors share the common curve unless told otherwise.
        {"common curve by default",
         "paintbrush",
         {{"OpacitySensor", opacity_sensor}, {"OpacitycommonCurve", "0,0.5;1,0.5;"}},
         2,
         0.5f,
         0},
        {"each sensor its own curve",
         "paintbrush",
         {{"OpacitySensor", opacity_sensor}, {"OpacityUseSameCurve", "false"}, {"OpacitycommonCurve", "0,0.5;1,0.5;"}},
         3,
         0,
         0},
    };
    for (const Case& c : cases) {
        Mapped mapped(PresetXml("x", c.engine, c.settings));
        EXPECT_EQ(mapped.p().opacity_curve_count, c.opacity_count) << c.what;
        if (c.opacity_count > 0) {
            EXPECT_FLOAT_EQ(mapped.p().opacity_curve[0][1], c.first_y) << c.what;
        }
        EXPECT_EQ(mapped.p().size_curve_count, c.size_count) << c.what;
    }
}

TEST(MapPreset, OpacityAndFlowAsRead) {
    struct Case {
        Settings settings;
        float opacity, flow;
    } cases[] = {
        {{{"OpacityValue", "0.8"}}, 0.8f, -1},
        {{{"FlowValue", "0.3"}}, -1, 0.3f},
        {{{"OpacityValue", "1.5"}, {"FlowValue", "-2"}}, 1.5f, -2},  // passed on unclamped
        {{{"OpacityValue", ""}, {"FlowValue", "none"}}, -1, 0},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_FLOAT_EQ(mapped.p().opacity, c.opacity);
        EXPECT_FLOAT_EQ(mapped.p().flow, c.flow);
    }
}

TEST(MapPreset, Scatter) {
    const char* axis_note = "one-axis scatter thrown in every direction";
    const std::string sensor = "<params id=\"pressure\"/>";
    struct Case {
        const char* what;
        Settings settings;
        float scatter;
        const char* notes;
    } cases[] = {
        {"off by default", {}, 0, ""},
        {"on", {{"ScatterValue", "1.5"}, {"PressureScatter", "true"}, {"ScatterSensor", sensor}}, 3, ""},
        // The option's curve box is on in most presets, whatever its switch says.
        {"curve box without the switch",
         {{"ScatterValue", "1.5"},
          {"ScatterUseCurve", "true"},
          {"PressureScatter", "false"},
          {"ScatterSensor", sensor}},
         0,
         ""},
        {"curve box and switch",
         {{"ScatterValue", "1.5"}, {"ScatterUseCurve", "true"}, {"PressureScatter", "true"}, {"ScatterSensor", sensor}},
         3,
         ""},
        {"empty sensor", {{"ScatterValue", "1.5"}, {"PressureScatter", "true"}, {"ScatterSensor", ""}}, 0, ""},
        {"no sensor", {{"ScatterValue", "1.5"}, {"PressureScatter", "true"}}, 0, ""},
        {"not switched on", {{"ScatterValue", "1.5"}, {"ScatterSensor", sensor}}, 0, ""},
        {"one axis",
         {{"ScatterValue", "1.5"},
          {"PressureScatter", "true"},
          {"ScatterSensor", sensor},
          {"Scattering/AxisY", "false"}},
         3,
         axis_note},
        {"both axes",
         {{"ScatterValue", "1.5"},
          {"PressureScatter", "true"},
          {"ScatterSensor", sensor},
          {"Scattering/AxisY", "true"}},
         3,
         ""},
        {"the other axis",
         {{"ScatterValue", "1.5"},
          {"PressureScatter", "true"},
          {"ScatterSensor", sensor},
          {"Scattering/AxisX", "false"}},
         3,
         axis_note},
        // With both axes off the dabs stay put.
        {"neither axis",
         {{"ScatterValue", "1.5"},
          {"PressureScatter", "true"},
          {"ScatterSensor", sensor},
          {"Scattering/AxisX", "false"},
          {"Scattering/AxisY", "false"}},
         0,
         ""},
        {"one axis but no scatter",
         {{"ScatterValue", "0"}, {"PressureScatter", "true"}, {"ScatterSensor", sensor}, {"Scattering/AxisY", "false"}},
         0,
         ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_FLOAT_EQ(mapped.p().scatter, c.scatter) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, RotationJitterFollowAndNotesInOrder) {
    const char* pressure_note = "tip rotation by pressure dropped";
    const char* tilt_note = "tip rotation by tilt dropped";
    const char* locked_note = "locked drawing angle followed throughout the stroke";
    auto one = [](const std::string& id, const std::string& attributes = "") {
        return "<params id=\"" + id + "\"" + attributes + "/>";
    };
    auto list = [](std::initializer_list<std::string> ids) {
        std::string text = "<params id=\"sensorslist\">";
        for (const std::string& id : ids) text += "<ChildSensor id=\"" + id + "\"/>";
        return text + "</params>";
    };
    const std::string pressure = "<params id=\"pressure\"><curve>0,0;1,1;</curve></params>";
    const std::string turned_ellipse = AutoTip(" angle=\"0.7853982\"", " ratio=\"0.5\"");  // 45 degrees
    struct Case {
        const char* what;
        Settings settings;
        float jitter;
        uint32_t follow;
        float angle;
        std::string notes;
    } cases[] = {
        {"nothing", {}, 0, 0, 0, ""},
        {"fuzzy",
         {{"PressureRotation", "true"}, {"RotationSensor", one("fuzzy")}, {"RotationValue", "0.3"}},
         0.3f,
         0,
         0,
         ""},
        {"fuzzy without value", {{"PressureRotation", "true"}, {"RotationSensor", one("fuzzy")}}, 1, 0, 0, ""},
        // The random turn spans what the random sensor's curve spans.
        {"fuzzy through a short curve",
         {{"PressureRotation", "true"},
          {"RotationUseSameCurve", "false"},
          {"RotationSensor", "<params id=\"fuzzy\"><curve>0,0.05;1,0.4;</curve></params>"},
          {"RotationValue", "0.5"}},
         0.5f * 0.35f,
         0,
         0,
         ""},
        {"fuzzy through the common curve",
         {{"PressureRotation", "true"},
          {"RotationcommonCurve", "0,0.2;1,0.7;"},
          {"RotationSensor", one("fuzzy")},
          {"RotationValue", "0.3"}},
         0.3f * 0.5f,
         0,
         0,
         ""},
        {"fuzzy not switched on", {{"RotationSensor", one("fuzzy")}, {"RotationValue", "0.3"}}, 0, 0, 0, ""},
        {"off: no notes whatever the sensors", {{"RotationSensor", list({"pressure", "xtilt"})}}, 0, 0, 0, ""},
        // With the curve box off the sensors do nothing: no jitter, no notes.
        {"curve box off",
         {{"PressureRotation", "true"},
          {"RotationUseCurve", "false"},
          {"RotationSensor", list({"fuzzy", "drawingangle", "xtilt"})}},
         0,
         0,
         0,
         ""},
        {"pressure", {{"PressureRotation", "true"}, {"RotationSensor", pressure}}, 0, 0, 0, pressure_note},
        {"drawing angle", {{"PressureRotation", "true"}, {"RotationSensor", one("drawingangle")}}, 0, 1, 0, ""},
        {"drawing angle not switched on", {{"RotationSensor", one("drawingangle")}}, 0, 0, 0, ""},
        // The tip keeps its offset from the stroke's direction, added to its own angle.
        {"drawing angle offset",
         {{"PressureRotation", "true"}, {"RotationSensor", one("drawingangle", " angleOffset=\"30\"")}},
         0,
         1,
         30,
         ""},
        {"offset on a turned tip",
         {{"brush_definition", turned_ellipse},
          {"PressureRotation", "true"},
          {"RotationSensor", one("drawingangle", " lockedAngleMode=\"0\" angleOffset=\"30\"")}},
         0,
         1,
         75,
         ""},
        {"offset past a turn",
         {{"PressureRotation", "true"}, {"RotationSensor", one("drawingangle", " angleOffset=\"400\"")}},
         0,
         1,
         40,
         ""},
        {"offset of another sensor",
         {{"PressureRotation", "true"},
          {"RotationSensor",
           "<params id=\"sensorslist\"><ChildSensor id=\"xtilt\" angleOffset=\"30\"/><ChildSensor "
           "id=\"drawingangle\"/></params>"}},
         0,
         1,
         0,
         tilt_note},
        {"offset without the switch", {{"RotationSensor", one("drawingangle", " angleOffset=\"30\"")}}, 0, 0, 0, ""},
        {"locked angle",
         {{"PressureRotation", "true"},
          {"RotationSensor", one("drawingangle", " fanCornersEnabled=\"0\" lockedAngleMode=\"1\"")}},
         0,
         1,
         0,
         locked_note},
        // Every sensor the record cannot carry is noted, in the order written.
        {"pressure and tilt",
         {{"PressureRotation", "true"}, {"RotationSensor", list({"pressure", "xtilt"})}},
         0,
         0,
         0,
         std::string(pressure_note) + "\n" + tilt_note},
        {"the four tilt sensors under one word",
         {{"PressureRotation", "true"}, {"RotationSensor", list({"ascension", "declination", "xtilt", "ytilt"})}},
         0,
         0,
         0,
         tilt_note},
        {"fuzzy and tilt",
         {{"PressureRotation", "true"},
          {"RotationSensor", list({"fuzzystroke", "declination"})},
          {"RotationValue", "0.5"}},
         0.5f,
         0,
         0,
         tilt_note},
        {"fuzzy and pressure",
         {{"PressureRotation", "true"}, {"RotationSensor", list({"fuzzy", "pressure"})}, {"RotationValue", "0.5"}},
         0.5f,
         0,
         0,
         pressure_note},
        {"pen rotation and speed",
         {{"PressureRotation", "true"}, {"RotationSensor", list({"rotation", "speed", "drawingangle"})}},
         0,
         1,
         0,
         "tip rotation by pen rotation dropped\ntip rotation by speed dropped"},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_FLOAT_EQ(mapped.p().angle_jitter, c.jitter) << c.what;
        EXPECT_EQ(mapped.p().follow_stroke, c.follow) << c.what;
        EXPECT_NEAR(mapped.p().angle, c.angle, 0.01f) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, RoundnessAndSizeJitter) {
    const std::string tip = AutoTip("", " ratio=\"0.8\"");
    auto size_sensor = [](const std::string& child_sensors) {
        return "<params id=\"sensorslist\">" + child_sensors + "</params>";
    };
    struct Case {
        const char* what;
        Settings settings;
        float roundness, size_jitter;
        std::string notes;
    } cases[] = {
        {"ratio by pressure",
         {{"brush_definition", tip}, {"PressureRatio", "true"}, {"RatioValue", "0.5"}},
         0.4f,
         0,
         ""},
        {"ratio near 1", {{"brush_definition", tip}, {"PressureRatio", "true"}, {"RatioValue", "1.01"}}, 0.8f, 0, ""},
        {"ratio not switched on", {{"brush_definition", tip}, {"RatioValue", "0.5"}}, 0.8f, 0, ""},
        {"ratio on a round default", {{"PressureRatio", "true"}, {"RatioValue", "2"}}, 2, 0, ""},
        // A ratio that a sensor drives varies along the stroke; the record
        // keeps only its value.
        {"ratio by sensors",
         {{"brush_definition", tip},
          {"PressureRatio", "true"},
          {"RatioValue", "0.5"},
          {"RatioSensor", size_sensor("<ChildSensor id=\"pressure\"/><ChildSensor id=\"ytilt\"/>")}},
         0.4f,
         0,
         "ratio by pressure dropped\nratio by tilt dropped"},
        {"ratio sensors, curve box off",
         {{"PressureRatio", "true"}, {"RatioUseCurve", "false"}, {"RatioSensor", "<params id=\"fuzzy\"/>"}},
         1,
         0,
         ""},
        {"ratio sensors, switched off",
         {{"PressureRatio", "false"}, {"RatioSensor", "<params id=\"fuzzy\"/>"}},
         1,
         0,
         ""},
        // The random sensor's curve runs between the smallest and the
        // largest size it gives; its span is the jitter.
        // A random sensor without any curve reads the default straight line.
        {"fuzzy size without a curve", {{"PressureSize", "true"}, {"SizeSensor", "<params id=\"fuzzy\"/>"}}, 1, 1, ""},
        {"fuzzystroke size without a curve",
         {{"PressureSize", "1"}, {"SizeSensor", "<params id=\"fuzzystroke\"/>"}},
         1,
         1,
         ""},
        {"own curves, the sensor without one",
         {{"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizecommonCurve", "0,0.5;1,0.75;"},
          {"SizeSensor", "<params id=\"fuzzy\"/>"}},
         1,
         1,
         ""},
        {"fuzzy curve",
         {{"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizeSensor", "<params id=\"fuzzy\"><curve>0,0.2;0.5,0.9;1,0.6;</curve></params>"}},
         1,
         0.7f,
         ""},
        {"fuzzy curve beside pressure",
         {{"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizeSensor", size_sensor("<ChildSensor id=\"pressure\"><curve>0,0;1,1;</curve></ChildSensor>"
                                     "<ChildSensor id=\"fuzzy\"><curve>0,0.04;1,1;</curve></ChildSensor>")}},
         1,
         0.96f,
         ""},
        {"common curve stands for the sensor's",
         {{"PressureSize", "true"},
          {"SizecommonCurve", "0,0.5;1,0.75;"},
          {"SizeSensor", "<params id=\"fuzzy\"><curve>0,0;1,1;</curve></params>"}},
         1,
         0.25f,
         ""},
        {"common curve for a sensor without its own",
         {{"PressureSize", "true"}, {"SizecommonCurve", "0,0.5;1,0.75;"}, {"SizeSensor", "<params id=\"fuzzy\"/>"}},
         1,
         0.25f,
         ""},
        {"span past 1",
         {{"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizeSensor", "<params id=\"fuzzy\"><curve>0,-1;1,2;</curve></params>"}},
         1,
         1,
         ""},
        {"flat curve",
         {{"PressureSize", "true"},
          {"SizeUseSameCurve", "false"},
          {"SizeSensor", "<params id=\"fuzzy\"><curve>0,0.6;1,0.6;</curve></params>"}},
         1,
         0,
         ""},
        {"fuzzy size not switched on", {{"SizeSensor", "<params id=\"fuzzy\"/>"}}, 1, 0, ""},
        {"fuzzy size, curve box off",
         {{"PressureSize", "true"}, {"SizeUseCurve", "false"}, {"SizeSensor", "<params id=\"fuzzy\"/>"}},
         1,
         0,
         ""},
        {"pressure size", {{"PressureSize", "true"}, {"SizeSensor", "<params id=\"pressure\"/>"}}, 1, 0, ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_FLOAT_EQ(mapped.p().roundness, c.roundness) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().size_jitter, c.size_jitter) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, PaperTexture) {
    // A 2x1 grey pattern: 0 and 200.
    const std::string pattern = EmbeddedResource("patterns", "paper.png", fixtures::EncodePng(2, 1, 1, {0, 200}));
    const Settings on = {{"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/PatternFileName", "paper.png"}};
    auto with = [&](Settings more) {
        Settings all = on;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const char* mode_note = " (height/lightness family) applied as plain grain";
    const char* adjusted_note = "texture brightness/contrast/cutoff dropped";
    const std::string plain("\x00\xc8", 2), inverted("\xff\x37", 2), none;
    const std::string inline_twice =
        fixtures::Base64(fixtures::BytesOf(fixtures::Base64(fixtures::EncodePng(2, 1, 1, {0, 200}))));
    struct Case {
        const char* what;
        Settings settings;
        std::string resources;
        float strength, scale;
        std::string pixels;  // empty for no texture
        std::string notes;
    } cases[] = {
        {"off", {}, pattern, 0, -1, none, ""},
        {"switched off",
         {{"Texture/Pattern/Enabled", "false"}, {"Texture/Pattern/PatternFileName", "paper.png"}},
         pattern,
         0,
         -1,
         none,
         ""},
        {"switched off, pattern missing", {{"Texture/Pattern/PatternFileName", "gone.png"}}, "", 0, -1, none, ""},
        {"no file name", {{"Texture/Pattern/Enabled", "true"}}, pattern, -1, -1, none, ""},
        {"loaded", on, pattern, 1, 1, plain, ""},
        {"by its Name",
         {{"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/Name", "paper.png"}},
         pattern,
         1,
         1,
         plain,
         ""},
        {"empty file name falls back to Name",
         {{"Texture/Pattern/Enabled", "true"},
          {"Texture/Pattern/PatternFileName", ""},
          {"Texture/Pattern/Name", "paper.png"}},
         pattern,
         1,
         1,
         plain,
         ""},
        {"strength and scale", with({{"Texture/Strength/Value", "0.6"}, {"Texture/Pattern/Scale", "2.5"}}), pattern,
         0.6f, 2.5f, plain, ""},
        {"inverted", with({{"Texture/Pattern/Invert", "true"}}), pattern, 1, 1, inverted, ""},
        {"mode 1", with({{"Texture/Pattern/TexturingMode", "1.9"}}), pattern, 1, 1, plain, ""},
        {"mode 2", with({{"Texture/Pattern/TexturingMode", "2"}}), pattern, 1, 1, plain,
         std::string("pattern texturing mode 2") + mode_note},
        {"mode past 1000", with({{"Texture/Pattern/TexturingMode", "5000"}}), pattern, 1, 1, plain,
         std::string("pattern texturing mode 1000") + mode_note},
        {"mode below -1000", with({{"Texture/Pattern/TexturingMode", "-1e30"}}), pattern, 1, 1, plain,
         std::string("pattern texturing mode -1000") + mode_note},
        {"mode -1.5", with({{"Texture/Pattern/TexturingMode", "-1.5"}}), pattern, 1, 1, plain,
         std::string("pattern texturing mode -1") + mode_note},
        {"mode -0.5", with({{"Texture/Pattern/TexturingMode", "-0.5"}}), pattern, 1, 1, plain, ""},
        {"not embedded", with({{"Texture/Strength/Value", "0.6"}}), "", 0, -1, none,
         "pattern \"paper.png\" could not be read: no paper texture"},
        {"embedded as a tip", on, EmbeddedResource("brushes", "paper.png", fixtures::EncodePng(1, 1, 1, {0})), 0, -1,
         none, "pattern \"paper.png\" could not be read: no paper texture"},
        // The preset's own copy, Base64 twice over, stands in for a pattern not embedded.
        {"inline copy", with({{"Texture/Pattern/Pattern", inline_twice}}), "", 1, 1, plain, ""},
        {"inline junk", with({{"Texture/Pattern/Pattern", "@@@@"}}), "", 0, -1, none,
         "pattern \"paper.png\" could not be read: no paper texture"},
        // Brightness, contrast and cutoff reshape the pattern, which the record
        // takes as it is.
        {"neutral adjustments",
         with({{"Texture/Pattern/Brightness", "0"},
               {"Texture/Pattern/Contrast", "1"},
               {"Texture/Pattern/CutoffPolicy", "1"},
               {"Texture/Pattern/CutoffLeft", "0"},
               {"Texture/Pattern/CutoffRight", "255"}}),
         pattern, 1, 1, plain, ""},
        {"brightness", with({{"Texture/Pattern/Brightness", "-0.25"}}), pattern, 1, 1, plain, adjusted_note},
        {"contrast", with({{"Texture/Pattern/Contrast", "0.6"}}), pattern, 1, 1, plain, adjusted_note},
        {"cutoff from below", with({{"Texture/Pattern/CutoffPolicy", "1"}, {"Texture/Pattern/CutoffLeft", "70"}}),
         pattern, 1, 1, plain, adjusted_note},
        {"cutoff from above", with({{"Texture/Pattern/CutoffPolicy", "2"}, {"Texture/Pattern/CutoffRight", "254"}}),
         pattern, 1, 1, plain, adjusted_note},
        {"cutoff range with its policy off",
         with({{"Texture/Pattern/CutoffPolicy", "0"}, {"Texture/Pattern/CutoffLeft", "70"}}), pattern, 1, 1, plain, ""},
        {"adjusted, not loaded", with({{"Texture/Pattern/Contrast", "2"}}), "", 0, -1, none,
         "pattern \"paper.png\" could not be read: no paper texture"},
        {"adjusted, switched off",
         {{"Texture/Pattern/Enabled", "false"},
          {"Texture/Pattern/PatternFileName", "paper.png"},
          {"Texture/Pattern/Brightness", "0.5"}},
         pattern,
         0,
         -1,
         none,
         ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings, c.resources));
        EXPECT_FLOAT_EQ(mapped.p().texture_strength, c.strength) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().texture_scale, c.scale) << c.what;
        EXPECT_EQ(PixelText(mapped.brush.texture), c.pixels) << c.what;
        EXPECT_EQ(mapped.p().has_texture, c.pixels.empty() ? 0u : 1u) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, ColourSmudge) {
    // The legacy engine mixes the paint at c x max(1 - s, 0.2) into the
    // picked-up colour and lays the dab at s; the newer one mixes it at c
    // squared and lays the dab whole: blend = 1 - the paint's share,
    // persistence = s.
    const Settings colour_on = {{"PressureColorRate", "true"}};
    auto with = [&](Settings more) {
        more.insert(more.end(), colour_on.begin(), colour_on.end());
        return more;
    };
    struct Case {
        const char* what;
        const char* engine;
        Settings settings;
        float persistence, blend;
        const char* notes;
    } cases[] = {
        {"both rates", "colorsmudge", with({{"SmudgeRateValue", "0.5"}, {"ColorRateValue", "0.2"}}), 0.5f, 0.95f,
         kSmudgeNote},
        {"both rates a half", "colorsmudge", with({{"SmudgeRateValue", "0.5"}, {"ColorRateValue", "0.5"}}), 0.5f,
         0.875f, kSmudgeNote},
        {"smudge 0.65, colour 1", "colorsmudge", with({{"SmudgeRateValue", "0.65"}, {"ColorRateValue", "1"}}), 0.65f,
         1 - 0.65f * 0.35f, kSmudgeNote},
        {"newer engine, full colour", "colorsmudge",
         with({{"SmudgeRateValue", "0.65"}, {"ColorRateValue", "1"}, {"SmudgeRateUseNewEngine", "true"}}), 0.65f, 0,
         kSmudgeNote},
        {"newer engine, colour a half", "colorsmudge",
         with({{"SmudgeRateValue", "1"}, {"ColorRateValue", "0.5"}, {"SmudgeRateUseNewEngine", "true"}}), 1, 0.75f,
         kSmudgeNote},
        {"newer engine, colour off",
         "colorsmudge",
         {{"SmudgeRateValue", "1"}, {"ColorRateValue", "0.5"}, {"SmudgeRateUseNewEngine", "true"}},
         1,
         1,
         kSmudgeNote},
        {"colour rate switched off",
         "colorsmudge",
         {{"SmudgeRateValue", "0.7"}, {"ColorRateValue", "0.2"}, {"PressureColorRate", "false"}},
         0.7f,
         1,
         kSmudgeNote},
        {"colour rate switch absent",
         "colorsmudge",
         {{"SmudgeRateValue", "0.7"}, {"ColorRateValue", "0.2"}},
         0.7f,
         1,
         kSmudgeNote},
        // However high the smudge rate, a fifth of the colour rate comes through.
        {"full smudge", "colorsmudge", with({{"SmudgeRateValue", "1"}, {"ColorRateValue", "1"}}), 1, 0.8f, kSmudgeNote},
        // With no smudge the legacy engine lays nothing at all.
        {"no smudge", "colorsmudge", with({{"SmudgeRateValue", "0"}, {"ColorRateValue", "1"}}), 0, 1, kSmudgeNote},
        {"smudge rate missing", "colorsmudge", with({{"ColorRateValue", "0.5"}}), 1, 0.9f, kSmudgeNote},
        {"colour rate missing", "colorsmudge", with({{"SmudgeRateValue", "0.5"}}), 0.5f, 0.75f, kSmudgeNote},
        {"neither", "colorsmudge", {}, 1, 1, kSmudgeNote},
        {"rates above 1 and below 0", "colorsmudge", with({{"SmudgeRateValue", "1.5"}, {"ColorRateValue", "-0.2"}}), 1,
         1, kSmudgeNote},
        {"rates below 0 and above 1", "colorsmudge", with({{"SmudgeRateValue", "-0.5"}, {"ColorRateValue", "2"}}), 0, 1,
         kSmudgeNote},
        // The radius the colour is picked up from is named when its option is on.
        {"smudge radius",
         "colorsmudge",
         {{"PressureSmudgeRadius", "true"}, {"SmudgeRadiusValue", "0.41"}},
         1,
         1,
         "Krita's color smudge engine came over as a marker: smudge length, smudge radius 0.41, smear/dulling mode "
         "and paint thickness are approximated"},
        {"smudge radius of 300",
         "colorsmudge",
         {{"PressureSmudgeRadius", "true"}, {"SmudgeRadiusValue", "300"}},
         1,
         1,
         "Krita's color smudge engine came over as a marker: smudge length, smudge radius 300, smear/dulling mode "
         "and paint thickness are approximated"},
        {"smudge radius 1",
         "colorsmudge",
         {{"PressureSmudgeRadius", "true"}, {"SmudgeRadiusValue", "1"}},
         1,
         1,
         kSmudgeNote},
        {"smudge radius switched off", "colorsmudge", {{"SmudgeRadiusValue", "3"}}, 1, 1, kSmudgeNote},
        {"another engine", "paintbrush", with({{"SmudgeRateValue", "0.5"}, {"ColorRateValue", "0.2"}}), -1, -1, ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(PresetXml("x", c.engine, c.settings));
        EXPECT_FLOAT_EQ(mapped.p().persistence, c.persistence) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().blend, c.blend) << c.what;
        EXPECT_EQ(mapped.p().dilution, -1.0f) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, BlendingModesOtherThanPaintAndEraseAreNoted) {
    struct Case {
        const char* mode;  // nullptr: no "CompositeOp" setting
        uint32_t kind;
        std::string notes;
    } cases[] = {
        {nullptr, VELMO_KIND_BRUSH, ""},
        {"", VELMO_KIND_BRUSH, ""},
        {"normal", VELMO_KIND_BRUSH, ""},
        {"svg:src-over", VELMO_KIND_BRUSH, ""},
        {"erase", VELMO_KIND_ERASER, ""},
        {"multiply", VELMO_KIND_BRUSH, "blending mode \"multiply\" painted as normal"},
        {"copy", VELMO_KIND_BRUSH, "blending mode \"copy\" painted as normal"},
        {"Normal", VELMO_KIND_BRUSH, "blending mode \"Normal\" painted as normal"},
    };
    for (const Case& c : cases) {
        Settings settings;
        if (c.mode != nullptr) settings.emplace_back("CompositeOp", c.mode);
        Mapped mapped(Brush(settings));
        const char* what = c.mode != nullptr ? c.mode : "absent";
        EXPECT_EQ(mapped.p().kind, c.kind) << what;
        EXPECT_EQ(mapped.notes(), c.notes) << what;
    }
}

TEST(MapPreset, EdgeAndColourOptionsAreNotedWhenSwitchedOn) {
    struct Case {
        const char* what;
        Settings settings;
        std::string notes;
    } cases[] = {
        {"none", {}, ""},
        {"switched off",
         {{"PressureSoftness", "false"},
          {"PressureSharpness", "false"},
          {"Pressureh", "false"},
          {"Pressures", "false"},
          {"Pressurev", "false"}},
         ""},
        {"softness", {{"PressureSoftness", "true"}}, "softness dropped"},
        {"sharpness", {{"PressureSharpness", "true"}}, "sharpness dropped"},
        {"hue", {{"Pressureh", "true"}}, "colour dynamics dropped"},
        {"saturation", {{"Pressures", "1"}}, "colour dynamics dropped"},
        {"value", {{"Pressurev", "true"}}, "colour dynamics dropped"},
        {"all of them",
         {{"Pressurev", "true"},
          {"Pressureh", "true"},
          {"Pressures", "true"},
          {"PressureSharpness", "true"},
          {"PressureSoftness", "true"}},
         "softness dropped\nsharpness dropped\ncolour dynamics dropped"},
    };
    for (const Case& c : cases) EXPECT_EQ(Mapped(Brush(c.settings)).notes(), c.notes) << c.what;
}

TEST(MapPreset, EnginesWithSizesOfTheirOwn) {
    const std::string pen_note = " engine has no Velmo equivalent: its size, tip and curves came over as a pen";
    const std::string particle = AutoTip("", " diameter=\"3\"");
    struct Case {
        const char* engine;
        Settings settings;
        float size;
    } cases[] = {
        // The spray area, not the particle.
        {"spraybrush", {{"brush_definition", particle}, {"Spray/diameter", "250"}, {"Spray/scale", "2"}}, 500},
        {"spraybrush", {{"brush_definition", particle}, {"Spray/diameter", "100"}}, 100},
        {"spraybrush", {{"brush_definition", particle}, {"Spray/diameter", "0"}}, 3},
        {"spraybrush", {{"brush_definition", particle}}, 3},
        {"spraybrush", {{"brush_definition", particle}, {"Spray/diameter", "100"}, {"SizeValue", "0.5"}}, 50},
        // The bristles spread over the tip times their scale.
        {"hairybrush", {{"brush_definition", AutoTip("", " diameter=\"10\"")}, {"HairyBristle/scale", "5"}}, 50},
        {"hairybrush", {{"HairyBristle/scale", "5"}}, -1},
        {"deformbrush", {{"Brush/diameter", "80"}, {"Brush/scale", "1.5"}}, 120},
        {"deformbrush", {{"Brush/diameter", "358"}}, 358},
        {"gridbrush", {{"Grid/gridWidth", "25"}, {"Grid/gridHeight", "40"}, {"Grid/scale", "2"}}, 80},
        {"gridbrush", {{"Grid/gridWidth", "20"}}, 20},
        {"dynabrush", {{"Dyna/diameter", "3"}, {"Dyna/circleRadius", "20"}}, 3},
        // Another engine's keys are not read.
        {"sketchbrush", {{"brush_definition", particle}, {"Spray/diameter", "250"}, {"Dyna/diameter", "9"}}, 3},
    };
    for (const Case& c : cases) {
        Mapped mapped(PresetXml("x", c.engine, c.settings));
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.engine << " " << c.settings.front().first;
        EXPECT_EQ(mapped.notes(), "Krita's \"" + std::string(c.engine) + "\"" + pen_note) << c.engine;
    }
}

TEST(MapPreset, MirroringAndMaskingBrush) {
    const char* mirror = "per-dab tip mirroring dropped";
    const char* masking = "masking brush dropped";
    struct Case {
        const char* what;
        Settings settings;
        std::string notes;
    } cases[] = {
        {"nothing", {}, ""},
        {"vertical", {{"PressureMirror", "true"}, {"VerticalMirrorEnabled", "true"}}, mirror},
        {"horizontal", {{"PressureMirror", "1"}, {"HorizontalMirrorEnabled", "true"}}, mirror},
        {"both axes",
         {{"PressureMirror", "true"}, {"HorizontalMirrorEnabled", "true"}, {"VerticalMirrorEnabled", "true"}},
         mirror},
        {"switched on, no axis",
         {{"PressureMirror", "true"}, {"HorizontalMirrorEnabled", "false"}, {"VerticalMirrorEnabled", "false"}},
         ""},
        // The axis boxes stay ticked when the option is switched off.
        {"axis without the switch", {{"PressureMirror", "false"}, {"VerticalMirrorEnabled", "true"}}, ""},
        {"axis, switch absent", {{"HorizontalMirrorEnabled", "true"}}, ""},
        {"masking brush", {{"MaskingBrush/Enabled", "true"}}, masking},
        {"masking brush off", {{"MaskingBrush/Enabled", "false"}, {"MaskingBrush/Preset/PressureMirror", "true"}}, ""},
        {"mirror before masking",
         {{"MaskingBrush/Enabled", "true"}, {"PressureMirror", "true"}, {"VerticalMirrorEnabled", "true"}},
         std::string(mirror) + "\n" + masking},
    };
    for (const Case& c : cases) EXPECT_EQ(Mapped(Brush(c.settings)).notes(), c.notes) << c.what;
}

TEST(MapPreset, NotesFollowTheStepOrder) {
    // Every step that can, adds a note; they come out in step order.
    const std::string automatic = PresetXml(
        "x", "colorsmudge",
        {
            {"PressureMirror", "true"},
            {"VerticalMirrorEnabled", "true"},
            {"Texture/Pattern/Enabled", "true"},
            {"Texture/Pattern/PatternFileName", "p.png"},
            {"Texture/Pattern/TexturingMode", "3"},
            {"PressureRotation", "true"},
            {"RotationSensor", "<params><ChildSensor id=\"tilt\"/><ChildSensor id=\"pressure\"/></params>"},
            {"brush_definition", AutoTip(" randomness=\"1\" useAutoSpacing=\"1\"", " type=\"rect\" spikes=\"5\"")},
            {"PaintOpSettings/isAirbrushing", "true"},
        },
        EmbeddedResource("patterns", "p.png", fixtures::EncodePng(1, 1, 1, {0})));
    EXPECT_EQ(Mapped(automatic).notes(),
              "airbrush timing on a smudge/eraser brush dropped\n"
              "square auto tip drawn round\n"
              "star-shaped auto tip drawn round\n"
              "auto tip randomness (grain) dropped\n"
              "auto spacing kept at its fixed value: the tip size is unknown\n"
              "tip rotation by tilt dropped\n"
              "tip rotation by pressure dropped\n"
              "pattern texturing mode 3 (height/lightness family) applied as plain grain\n" +
                  std::string(kSmudgeNote) + "\nper-dab tip mirroring dropped");

    const std::string dynamics = Brush(
        {
            {"Texture/Pattern/Enabled", "true"},
            {"Texture/Pattern/PatternFileName", "p.png"},
            {"Texture/Pattern/Contrast", "0.5"},
            {"Pressurev", "true"},
            {"PressureSharpness", "true"},
            {"PressureSoftness", "true"},
            {"PressureRatio", "true"},
            {"RatioSensor", "<params id=\"speed\"/>"},
            {"PressureRotation", "true"},
            {"RotationSensor",
             "<params><ChildSensor id=\"rotation\"/><ChildSensor id=\"drawingangle\" lockedAngleMode=\"1\"/></params>"},
            {"OpacitySensor", "<params id=\"fade\"/>"},
            {"PressureSpacing", "true"},
            {"SpacingSensor", "<params id=\"pressure\"/>"},
            {"PressureSize", "true"},
            {"SizeSensor", "<params id=\"xtilt\"/>"},
            {"CompositeOp", "multiply"},
        },
        EmbeddedResource("patterns", "p.png", fixtures::EncodePng(1, 1, 1, {0})));
    EXPECT_EQ(Mapped(dynamics).notes(),
              "blending mode \"multiply\" painted as normal\n"
              "size by tilt dropped\n"
              "spacing by pressure dropped\n"
              "opacity by fade dropped\n"
              "locked drawing angle followed throughout the stroke\n"
              "tip rotation by pen rotation dropped\n"
              "ratio by speed dropped\n"
              "softness dropped\n"
              "sharpness dropped\n"
              "colour dynamics dropped\n"
              "texture brightness/contrast/cutoff dropped");

    const std::string image =
        PresetXml("x", "hairy",
                  {
                      {"MaskingBrush/Enabled", "true"},
                      {"PressureMirror", "true"},
                      {"HorizontalMirrorEnabled", "true"},
                      {"PressureFlow", "true"},
                      {"FlowSensor", "<params id=\"fade\"/>"},
                      {"PressureSize", "true"},
                      {"SizeSensor", "<params id=\"distance\"/>"},
                      {"PressureOpacity", "true"},
                      {"OpacitySensor", "<params id=\"time\"/>"},
                      {"ScatterValue", "1"},
                      {"PressureScatter", "true"},
                      {"ScatterSensor", "<params id=\"speed\"/>"},
                      {"Scattering/AxisY", "false"},
                      {"Texture/Pattern/Enabled", "true"},
                      {"Texture/Pattern/Name", "gone.png"},
                      {"brush_definition", ImageTip("h.gih", " preserveLightness=\"1\"")},
                  },
                  EmbeddedResource("brushes", "h.gih", fixtures::GimpHose("h", "3", {GimpBrush(1, 1, 1, {1})})));
    EXPECT_EQ(Mapped(image).notes(),
              "Krita's \"hairy\" engine has no Velmo equivalent: its size, tip and curves came over as a pen\n"
              "an animated tip (a .gih hose) stamps only its first frame\n"
              "lightness-map tip drawn as a mask\n"
              "size by distance dropped\n"
              "opacity by time dropped\n"
              "flow by fade dropped\n"
              "one-axis scatter thrown in every direction\n"
              "scatter by speed dropped\n"
              "pattern \"gone.png\" could not be read: no paper texture\n"
              "per-dab tip mirroring dropped\n"
              "masking brush dropped");
}

TEST(MapPreset, SpentBudgetLeavesTipAndPatternOut) {
    const std::string xml = Brush(
        {
            {"brush_definition", ImageTip("t.gbr", " scale=\"2\"")},
            {"Texture/Pattern/Enabled", "true"},
            {"Texture/Pattern/PatternFileName", "p.png"},
            {"SizeValue", "0.5"},
        },
        EmbeddedResource("brushes", "t.gbr", GimpBrush(4, 4, 1, Bytes(16, 1))) +
            EmbeddedResource("patterns", "p.png", fixtures::EncodePng(3, 3, 1, Bytes(9, 1))));
    const std::string tip_note = "tip \"t.gbr\" left out: this file's images run past what one import holds";
    const std::string pattern_note = "pattern \"p.png\" left out: this file's images run past what one import holds";
    struct Case {
        const char* what;
        ReadBudget budget;
        bool tip, texture;
        float size, strength;
        std::string notes;
    } cases[] = {
        {"room for both", {25, false}, true, true, 4, 1, ""},
        {"room for the tip only", {20, false}, true, false, 4, 0, pattern_note},
        // The tip spends the budget to exactly 0: the pattern is left out unlooked.
        {"tip fills it exactly", {16, false}, true, false, 4, 0, pattern_note},
        {"room for neither", {15, false}, false, false, -1, 0, tip_note + "\n" + pattern_note},
        {"spent before", {kImportPixelBudget, true}, false, false, -1, 0, tip_note + "\n" + pattern_note},
    };
    for (const Case& c : cases) {
        Mapped mapped(xml, c.budget);
        EXPECT_EQ(mapped.p().has_tip, c.tip ? 1u : 0u) << c.what;
        EXPECT_EQ(mapped.brush.tip.empty(), !c.tip) << c.what;
        EXPECT_EQ(mapped.p().has_texture, c.texture ? 1u : 0u) << c.what;
        EXPECT_EQ(mapped.brush.texture.empty(), !c.texture) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().texture_strength, c.strength) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, AutomaticSpacingFollowsTheDabSize) {
    // Dabs c x sqrt(d) pixels apart for a dab of d pixels: c / sqrt(d) of it.
    const char* unknown_note = "auto spacing kept at its fixed value: the tip size is unknown";
    const std::string tip120x80 = EmbeddedResource("brushes", "a.gbr", GimpBrush(120, 80, 1, Bytes(120 * 80, 200)));
    struct Case {
        const char* what;
        std::string definition;
        Settings settings;
        std::string resources;
        float size, spacing;
        std::string notes;
    } cases[] = {
        {"auto tip",
         AutoTip(" spacing=\"0.1\" useAutoSpacing=\"1\" autoSpacingCoeff=\"1.2\"", " diameter=\"50\""),
         {},
         "",
         50,
         1.2f / std::sqrt(50.0f),
         ""},
        {"after scale and size factor",
         AutoTip(" scale=\"0.5\" spacing=\"0.1\" useAutoSpacing=\"1\" autoSpacingCoeff=\"0.8\"", " diameter=\"40\""),
         {{"SizeValue", "0.5"}},
         "",
         10,
         0.8f / std::sqrt(10.0f),
         ""},
        {"coefficient absent", AutoTip(" useAutoSpacing=\"1\"", " diameter=\"16\""), {}, "", 16, 0.25f, ""},
        {"dab under a pixel",
         AutoTip(" useAutoSpacing=\"1\" autoSpacingCoeff=\"0.8\"", " diameter=\"0.5\""),
         {},
         "",
         0.5f,
         0.8f,
         ""},
        {"switched off",
         AutoTip(" spacing=\"0.1\" useAutoSpacing=\"0\" autoSpacingCoeff=\"1.2\"", " diameter=\"50\""),
         {},
         "",
         50,
         0.1f,
         ""},
        {"switch absent",
         AutoTip(" spacing=\"0.1\" autoSpacingCoeff=\"1.2\"", " diameter=\"50\""),
         {},
         "",
         50,
         0.1f,
         ""},
        {"size unknown", AutoTip(" spacing=\"0.1\" useAutoSpacing=\"1\"", ""), {}, "", -1, 0.1f, unknown_note},
        {"tip image",
         ImageTip("a.gbr", " spacing=\"0.1\" useAutoSpacing=\"1\" autoSpacingCoeff=\"0.3\""),
         {},
         tip120x80,
         120,
         0.3f / std::sqrt(120.0f),
         ""},
        {"tip image missing",
         ImageTip("a.gbr", " spacing=\"0.1\" useAutoSpacing=\"1\""),
         {},
         "",
         -1,
         0.1f,
         std::string("tip \"a.gbr\" could not be read: round dab used\n") + unknown_note},
    };
    for (const Case& c : cases) {
        Settings settings = c.settings;
        settings.emplace_back("brush_definition", c.definition);
        Mapped mapped(Brush(settings, c.resources));
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().spacing, c.spacing) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, QuickBrushKeepsItsTipInPlainSettings) {
    const std::string pen_note =
        "Krita's \"roundmarker\" engine has no Velmo equivalent: its size, tip and curves came over as a pen";
    struct Case {
        const char* what;
        Settings settings;
        float size, spacing;
        std::string notes;
    } cases[] = {
        {"diameter and spacing",
         {{"diameter", "40"}, {"spacing", "0.1"}, {"useAutoSpacing", "false"}, {"autoSpacingCoeff", "1"}},
         40,
         0.1f,
         pen_note},
        {"size factor", {{"diameter", "40"}, {"SizeValue", "0.5"}}, 20, -1, pen_note},
        {"auto spacing", {{"diameter", "16"}, {"spacing", "0.1"}, {"useAutoSpacing", "true"}}, 16, 0.25f, pen_note},
        {"auto spacing coefficient",
         {{"diameter", "16"}, {"useAutoSpacing", "true"}, {"autoSpacingCoeff", "2"}},
         16,
         0.5f,
         pen_note},
        {"no diameter",
         {{"spacing", "0.1"}, {"useAutoSpacing", "true"}},
         -1,
         0.1f,
         pen_note + "\nauto spacing kept at its fixed value: the tip size is unknown"},
        {"diameter 0", {{"diameter", "0"}}, -1, -1, pen_note},
        // The engine draws its own round dab: a brush definition is not its tip.
        {"brush definition ignored",
         {{"diameter", "40"}, {"brush_definition", AutoTip(" spacing=\"0.5\"", " diameter=\"99\"")}},
         40,
         -1,
         pen_note},
    };
    for (const Case& c : cases) {
        Mapped mapped(PresetXml("Quick", "roundmarker", c.settings));
        EXPECT_EQ(mapped.p().kind, VELMO_KIND_PEN) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().size, c.size) << c.what;
        EXPECT_FLOAT_EQ(mapped.p().spacing, c.spacing) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
    // The same settings on another engine are not its tip.
    Mapped paintbrush(Brush({{"diameter", "40"}, {"spacing", "0.1"}}));
    EXPECT_EQ(paintbrush.p().size, -1.0f);
    EXPECT_EQ(paintbrush.p().spacing, -1.0f);
}

TEST(MapPreset, SensorsTheRecordCannotCarryAreNoted) {
    const std::string speed_alone = "<!DOCTYPE params> <params id=\"speed\"> <curve>0,1;1,0.5;</curve> </params> ";
    const std::string pressure_and_speed =
        "<params id=\"sensorslist\"> <ChildSensor id=\"pressure\"> <curve>0,0;0.5,0.2;1,1;</curve> </ChildSensor> "
        "<ChildSensor id=\"speed\"> <curve>0,1;1,0;</curve> </ChildSensor> </params>";
    const std::string both_tilts =
        "<params id=\"sensorslist\"><ChildSensor id=\"xtilt\"/><ChildSensor id=\"ytilt\"/></params>";
    auto one = [](const std::string& id) { return "<params id=\"" + id + "\"/>"; };
    struct Case {
        const char* what;
        Settings settings;
        uint32_t size_count;
        std::string notes;
    } cases[] = {
        {"size by speed alone", {{"PressureSize", "true"}, {"SizeSensor", speed_alone}}, 0, "size by speed dropped"},
        {"switched off", {{"PressureSize", "false"}, {"SizeSensor", speed_alone}}, 0, ""},
        {"switch absent", {{"SizeSensor", speed_alone}}, 0, ""},
        {"pressure kept beside speed",
         {{"PressureSize", "true"}, {"SizeSensor", pressure_and_speed}},
         3,
         "size by speed dropped"},
        {"tilt noted once", {{"PressureOpacity", "true"}, {"OpacitySensor", both_tilts}}, 0, "opacity by tilt dropped"},
        {"words of run-together ids",
         {{"PressureFlow", "true"},
          {"FlowSensor",
           "<params id=\"sensorslist\"><ChildSensor id=\"drawingangle\"/><ChildSensor "
           "id=\"tangentialpressure\"/><ChildSensor id=\"fuzzystroke\"/></params>"}},
         0,
         "flow by drawing angle dropped\nflow by tangential pressure dropped\nflow by fuzzy stroke dropped"},
        {"ids as written",
         {{"PressureSize", "true"}, {"SizeSensor", one("perspective")}},
         0,
         "size by perspective dropped"},
        // Random size and scatter come over as jitter and scatter.
        {"random size", {{"PressureSize", "true"}, {"SizeSensor", one("fuzzy")}}, 0, ""},
        {"random opacity",
         {{"PressureOpacity", "true"}, {"OpacitySensor", one("fuzzy")}},
         0,
         "opacity by fuzzy dropped"},
        {"random scatter",
         {{"PressureScatter", "true"}, {"ScatterSensor", one("fuzzystroke")}, {"ScatterValue", "1"}},
         0,
         ""},
        {"scatter by tilt direction",
         {{"PressureScatter", "true"}, {"ScatterSensor", one("ascension")}, {"ScatterValue", "1"}},
         0,
         "scatter by tilt dropped"},
        {"ids in words",
         {{"PressureSize", "true"},
          {"SizeSensor",
           "<params id=\"sensorslist\"><ChildSensor id=\"rotation\"/><ChildSensor id=\"pressurein\"/><ChildSensor "
           "id=\"declination\"/></params>"}},
         0,
         "size by pen rotation dropped\nsize by pressure in dropped\nsize by tilt dropped"},
        // Nothing in the record follows the pen for spacing, pressure included.
        {"spacing by pressure",
         {{"PressureSpacing", "true"}, {"SpacingSensor", "<params id=\"pressure\"/>"}},
         0,
         "spacing by pressure dropped"},
        {"spacing, curve box off",
         {{"PressureSpacing", "true"}, {"SpacingUseCurve", "false"}, {"SpacingSensor", "<params id=\"pressure\"/>"}},
         0,
         ""},
        {"spacing switched off", {{"PressureSpacing", "false"}, {"SpacingSensor", "<params id=\"pressure\"/>"}}, 0, ""},
        // The pixel brush's opacity has no switch: its sensors count unasked.
        {"opacity without its switch", {{"OpacitySensor", one("speed")}}, 0, "opacity by speed dropped"},
        {"opacity, curve box off", {{"OpacitySensor", one("speed")}, {"OpacityUseCurve", "false"}}, 0, ""},
        // Rotation has its own notes.
        {"rotation by speed",
         {{"PressureRotation", "true"}, {"RotationSensor", one("speed")}},
         0,
         "tip rotation by speed dropped"},
        {"families in step order",
         {{"PressureScatter", "true"},
          {"ScatterSensor", one("time")},
          {"PressureFlow", "true"},
          {"FlowSensor", one("speed")},
          {"PressureSpacing", "true"},
          {"SpacingSensor", one("fade")},
          {"PressureSize", "true"},
          {"SizeSensor", one("distance")}},
         0,
         "size by distance dropped\nspacing by fade dropped\nflow by speed dropped\nscatter by time dropped"},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_EQ(mapped.p().size_curve_count, c.size_count) << c.what;
        EXPECT_EQ(mapped.p().opacity_curve_count, 0u) << c.what;  // no other sensor's curve stands in
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, CurveSlotsPastTheCountAreZero) {
    const std::string four_points = "<params id=\"pressure\"><curve>0,0.1;0.3,0.2;0.6,0.7;1,1;</curve></params>";
    struct Case {
        const char* what;
        Settings settings;
        uint32_t size_count;
    } cases[] = {
        {"curve written, switch off", {{"SizeSensor", four_points}, {"PressureSize", "false"}}, 0},
        {"common curve shorter than the sensor's",
         {{"SizeSensor", four_points},
          {"PressureSize", "true"},
          {"SizeUseSameCurve", "true"},
          {"SizecommonCurve", "0,0;1,1;"}},
         2},
        {"opacity curve off, flow curve on",
         {{"OpacitySensor", four_points},
          {"FlowSensor", "<params id=\"pressure\"><curve>0,1;1,0;</curve></params>"},
          {"PressureFlow", "true"}},
         0},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings));
        EXPECT_EQ(mapped.p().size_curve_count, c.size_count) << c.what;
        for (uint32_t slot = c.size_count; slot < 16; ++slot) {
            EXPECT_EQ(mapped.p().size_curve[slot][0], 0.0f) << c.what << " slot " << slot;
            EXPECT_EQ(mapped.p().size_curve[slot][1], 0.0f) << c.what << " slot " << slot;
        }
        for (uint32_t slot = mapped.p().opacity_curve_count; slot < 16; ++slot) {
            EXPECT_EQ(mapped.p().opacity_curve[slot][0], 0.0f) << c.what << " slot " << slot;
            EXPECT_EQ(mapped.p().opacity_curve[slot][1], 0.0f) << c.what << " slot " << slot;
        }
    }
}

TEST(MapPreset, EscapedFileNamesMatchTheirFiles) {
    const Bytes tip = GimpBrush(2, 3, 1, Bytes(6, 9));
    const Bytes pattern = fixtures::EncodePng(4, 1, 1, Bytes(4, 9));
    const Settings settings = {{"brush_definition", ImageTip("Salt &amp; Pepper.gbr")},
                               {"Texture/Pattern/Enabled", "true"},
                               {"Texture/Pattern/PatternFileName", "r&#xe9;sum&#233;.png"}};

    // Embedded: the resource element's file name is escaped too.
    Mapped embedded(Brush(settings, EmbeddedResource("brushes", "Salt &amp; Pepper.gbr", tip) +
                                        EmbeddedResource("patterns", "r&#xe9;sum&#233;.png", pattern)));
    EXPECT_EQ(embedded.p().has_tip, 1u);
    EXPECT_EQ(embedded.p().has_texture, 1u);
    EXPECT_EQ(embedded.notes(), "");

    // In a bundle, members carry the names unescaped.
    const Bytes archive = fixtures::ZipArchive({{.name = "brushes/Salt & Pepper.gbr", .data = tip},
                                                {.name = "patterns/r\xC3\xA9sum\xC3\xA9.png", .data = pattern}});
    ImportContext context;
    ResourceSource source(context);
    source.archive.emplace(archive, context.work);
    ASSERT_TRUE(ReadZipDirectory(context.work, archive, source.entries));
    ImportedBrush brush;
    MapPreset(Brush(settings), "x", source, brush);
    EXPECT_EQ(brush.params.has_tip, 1u);
    EXPECT_EQ(brush.params.has_texture, 1u);
    EXPECT_EQ(NotesOf(brush.params), "");

    // Notes name the files as the user knows them.
    Mapped missing(Brush(settings));
    EXPECT_EQ(missing.notes(),
              "tip \"Salt & Pepper.gbr\" could not be read: round dab used\n"
              "pattern \"r\xC3\xA9sum\xC3\xA9.png\" could not be read: no paper texture");

    // The fallback pattern name is decoded as well.
    Mapped by_name(Brush({{"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/Name", "a&lt;b&gt;.png"}}));
    EXPECT_EQ(by_name.notes(), "pattern \"a<b>.png\" could not be read: no paper texture");
}

TEST(MapPreset, NumbersThatAreNotFiniteTakeTheirDefaults) {
    const std::string xml = Brush({
        {"brush_definition", AutoTip(" scale=\"nan\" spacing=\"inf\" angle=\"1e300\"",
                                     " diameter=\"-inf\" hfade=\"x\" ratio=\"1e39\" spikes=\"\"")},
        {"SizeValue", "nan"},
        {"OpacityValue", "1e39"},
        {"SizeSensor", "<params id=\"pressure\"><curve>" + std::string(100000, ';') + "</curve></params>"},
        {"PressureSize", "true"},
        {"RotationValue", "-inf"},
        {"Texture/Pattern/TexturingMode", "nan"},
    });
    Mapped mapped(xml);
    EXPECT_EQ(mapped.p().reserved, -1);
    EXPECT_EQ(mapped.p().struct_size, 992u);
    EXPECT_EQ(mapped.p().size, -1.0f);
    EXPECT_EQ(mapped.p().opacity, -1.0f);
    EXPECT_EQ(mapped.p().spacing, -1.0f);
    EXPECT_EQ(mapped.p().roundness, 1.0f);
    EXPECT_EQ(mapped.p().hardness, 0.0f);        // "x" reads as 0
    EXPECT_EQ(mapped.p().size_curve_count, 2u);  // no point read: the linear default
    EXPECT_EQ(mapped.p().notes[511], '\0');
}

}  // namespace
}  // namespace velmo

namespace velmo {
namespace {

TEST(MapPreset, OpacityAndFlowCurvesMultiply) {
    // Both pressure curves of a pixel brush count; the record's one curve is
    // their product at every x either gives and halfway between them.
    auto sensor = [](const std::string& curve) {
        return curve.empty() ? std::string("<params id=\"pressure\"/>")
                             : "<params id=\"pressure\"><curve>" + curve + "</curve></params>";
    };
    std::string many_opacity, many_flow;  // 12 points each, at different x
    for (int i = 0; i < 12; ++i) {
        many_opacity += std::to_string(i / 11.0) + "," + std::to_string(i / 11.0) + ";";
        many_flow += std::to_string((i + 0.5) / 12.0) + ",1;";
    }
    struct Case {
        const char* what;
        std::string opacity, flow;
        std::vector<std::pair<float, float>> points;
    } cases[] = {
        {"two straight lines make a bend", "", "", {{0, 0}, {0.5f, 0.25f}, {1, 1}}},
        {"points of both",
         "0,0;0.25,0.6;1,1;",
         "0,1;0.5,0.5;1,0;",
         {{0, 0},
          {0.125f, 0.3f * 0.875f},
          {0.25f, 0.6f * 0.75f},
          {0.375f, (0.6f + 0.4f * (0.125f / 0.75f)) * 0.625f},
          {0.5f, (0.6f + 0.4f * (0.25f / 0.75f)) * 0.5f},
          {0.75f, (0.6f + 0.4f * (0.5f / 0.75f)) * 0.25f},
          {1, 0}}},
        {"points out of order are read by x", "1,1;0,0;", "", {{0, 0}, {0.5f, 0.25f}, {1, 1}}},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"OpacitySensor", sensor(c.opacity)}, {"FlowSensor", sensor(c.flow)}}));
        ASSERT_EQ(mapped.p().opacity_curve_count, c.points.size()) << c.what;
        for (size_t i = 0; i < c.points.size(); ++i) {
            EXPECT_NEAR(mapped.p().opacity_curve[i][0], c.points[i].first, 1e-5f) << c.what << ", point " << i;
            EXPECT_NEAR(mapped.p().opacity_curve[i][1], c.points[i].second, 1e-5f) << c.what << ", point " << i;
        }
    }
    // 24 x and 23 halfway points are thinned to 16; the ends stay.
    Mapped many(Brush({{"OpacitySensor", sensor(many_opacity)}, {"FlowSensor", sensor(many_flow)}}));
    ASSERT_EQ(many.p().opacity_curve_count, 16u);
    EXPECT_FLOAT_EQ(many.p().opacity_curve[0][0], 0.0f);
    EXPECT_NEAR(many.p().opacity_curve[15][0], 1.0f, 1e-6f);
    EXPECT_NEAR(many.p().opacity_curve[15][1], 1.0f, 1e-6f);
    for (int i = 1; i < 16; ++i) EXPECT_GT(many.p().opacity_curve[i][0], many.p().opacity_curve[i - 1][0]) << i;
}

TEST(MapPreset, SoftAutoTipTakesTheClosestHardness) {
    // A soft tip's opacity at radius r is its curve at r squared; the
    // record's dab of hardness h is full out to h and falls straight to the
    // rim.  The fades play no part.
    auto soft = [](const std::string& curve, const std::string& fades = " hfade=\"1\" vfade=\"1\"") {
        return "<Brush type=\"auto_brush\"> <MaskGenerator id=\"soft\" diameter=\"40\"" + fades + " softness_curve=\"" +
               curve + "\"/> </Brush>";
    };
    const char* approximated = "tip profile curve approximated";
    struct Case {
        const char* what;
        std::string definition;
        float hardness;
        const char* notes;
    } cases[] = {
        {"full to the rim", soft("0,1;1,1;"), 1, ""},
        // The record's own dab of hardness 0.5, written against r squared.
        {"the dab of hardness 0.5", soft("0,1;0.25,1;0.36,0.8;0.49,0.6;0.64,0.4;0.81,0.2;1,0;", ""), 0.5f, ""},
        {"the dab of hardness 0", soft("0,1;0.04,0.8;0.16,0.6;0.36,0.4;0.64,0.2;1,0;"), 0, ""},
        // Full to about 0.6 of the radius, then down to the rim.
        {"a dome", soft("0,1;0.56,0.72;1,0;"), 0.6f, ""},
        {"a ring", soft("0,0.2;0.5,1;1,0;"), 0, approximated},
        // The default tip keeps its fades.
        {"default tip", AutoTip("", " hfade=\"0.6\" vfade=\"1\""), 0.8f, ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"brush_definition", c.definition}}));
        EXPECT_NEAR(mapped.p().hardness, c.hardness, 0.05f) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
    // Closer than the grid's step: the exact dab of hardness 0.5.
    Mapped exact(Brush({{"brush_definition", soft("0,1;0.25,1;0.36,0.8;0.49,0.6;0.64,0.4;0.81,0.2;1,0;")}}));
    EXPECT_NEAR(exact.p().hardness, 0.5f, 0.02f);
}

TEST(MapPreset, SettingsWithoutAFieldLeaveOneNoteEach) {
    const std::string pressure = "<params id=\"pressure\"/>";
    const std::string two_sensors =
        "<params id=\"sensorslist\"><ChildSensor id=\"pressure\"/><ChildSensor id=\"fuzzy\"/></params>";
    const std::string pattern = EmbeddedResource("patterns", "paper.png", fixtures::EncodePng(2, 1, 1, {0, 200}));
    const Settings texture = {{"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/PatternFileName", "paper.png"}};
    auto with = [](Settings base, const Settings& more) {
        base.insert(base.end(), more.begin(), more.end());
        return base;
    };
    struct Case {
        const char* what;
        Settings settings;
        std::string extra;
        std::string notes;
    } cases[] = {
        {"texture strength by pressure",
         with(texture, {{"PressureTexture/Strength/", "true"}, {"Texture/Strength/Sensor", pressure}}), pattern,
         "texture strength by pressure dropped"},
        {"texture strength, older spelling",
         with(texture, {{"PressureTexture/Strength", "true"}, {"Texture/StrengthSensor", two_sensors}}), pattern,
         "texture strength by pressure dropped\ntexture strength by fuzzy dropped"},
        {"texture strength switched off", with(texture, {{"Texture/Strength/Sensor", pressure}}), pattern, ""},
        {"texture strength, pattern missing",
         with(texture, {{"PressureTexture/Strength/", "true"}, {"Texture/Strength/Sensor", pressure}}), "",
         "pattern \"paper.png\" could not be read: no paper texture"},
        {"speckled tip",
         {{"brush_definition", AutoTip(" density=\"0.44\"", " diameter=\"9\"")}},
         "",
         "speckled tip (density 0.44) drawn solid"},
        {"solid tip", {{"brush_definition", AutoTip(" density=\"1\"", " diameter=\"9\"")}}, "", ""},
        {"colour mix", {{"PressureMix", "true"}}, "", "colour mix/darken dropped"},
        {"darken", {{"PressureDarken", "true"}}, "", "colour mix/darken dropped"},
        {"mix and darken switched off", {{"PressureMix", "false"}, {"PressureDarken", "false"}}, "", ""},
        // Several sensors of one option combined otherwise than by their product.
        {"sizes by the largest",
         {{"PressureSize", "true"}, {"SizeSensor", two_sensors}, {"SizecurveMode", "2"}},
         "",
         "sensors combined by maximum, taken as multiplied"},
        {"opacity by the sum",
         {{"OpacitySensor", two_sensors}, {"OpacitycurveMode", "1"}},
         "",
         "opacity by fuzzy dropped\nsensors combined by addition, taken as multiplied"},
        {"one sensor combines with nothing",
         {{"PressureSize", "true"}, {"SizeSensor", pressure}, {"SizecurveMode", "2"}},
         "",
         ""},
        {"product", {{"PressureSize", "true"}, {"SizeSensor", two_sensors}, {"SizecurveMode", "0"}}, "", ""},
        {"option off", {{"SizeSensor", two_sensors}, {"SizecurveMode", "3"}}, "", ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush(c.settings, c.extra));
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

TEST(MapPreset, PressureSpacingWithItsCurveBoxOffScalesTheSpacing) {
    const std::string tip = AutoTip(" spacing=\"0.2\"", " diameter=\"10\"");
    struct Case {
        const char* what;
        Settings settings;
        float spacing;
    } cases[] = {
        {"curve box off", {{"PressureSpacing", "true"}, {"SpacingUseCurve", "false"}, {"SpacingValue", "0.05"}}, 0.01f},
        {"curve box on", {{"PressureSpacing", "true"}, {"SpacingValue", "0.05"}}, 0.2f},
        {"switched off", {{"SpacingUseCurve", "false"}, {"SpacingValue", "0.05"}}, 0.2f},
        {"no value", {{"PressureSpacing", "true"}, {"SpacingUseCurve", "false"}}, 0.2f},
    };
    for (const Case& c : cases) {
        Settings settings = c.settings;
        settings.push_back({"brush_definition", tip});
        Mapped mapped(Brush(settings));
        EXPECT_FLOAT_EQ(mapped.p().spacing, c.spacing) << c.what;
    }
}

TEST(MapPreset, LightnessTipsPaintTheirAlpha) {
    // One grey pixel, light (200) and half transparent: as a mask it is
    // (255 - 200) x 128 / 255 = 27, as a lightness map its alpha, 128.
    const std::string tip = EmbeddedResource("brushes", "t.gbr", GimpBrush(1, 1, 4, {200, 200, 200, 128}));
    const char* lightness_note = "lightness-map tip drawn as a mask";
    const char* adjusted_note = "tip brightness/contrast adjustments dropped";
    struct Case {
        const char* what;
        std::string attributes;
        uint8_t pixel;
        std::string notes;
    } cases[] = {
        {"mask", "", 27, ""},
        {"lightness, older setting", " preserveLightness=\"1\"", 128, lightness_note},
        {"lightness", " brushApplication=\"2\"", 128, lightness_note},
        {"lightness, adjusted",
         " brushApplication=\"2\" BrightnessAdjustment=\"0.25\" ContrastAdjustment=\"0\" AdjustmentMidPoint=\"127\"",
         128, std::string(lightness_note) + "\n" + adjusted_note},
        {"midpoint moved", " preserveLightness=\"1\" AdjustmentMidPoint=\"156\"", 128,
         std::string(lightness_note) + "\n" + adjusted_note},
        // Adjustments only act on tips that are not plain masks.
        {"mask, adjusted", " BrightnessAdjustment=\"0.25\"", 27, ""},
    };
    for (const Case& c : cases) {
        Mapped mapped(Brush({{"brush_definition", ImageTip("t.gbr", c.attributes)}}, tip));
        ASSERT_EQ(mapped.brush.tip.pixels.size(), 1u) << c.what;
        EXPECT_EQ(mapped.brush.tip.pixels[0], c.pixel) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
    // A smudge brush with a lightness tip mixes by the newer engine: c
    // squared, the dab laid whole.
    Mapped smudge(PresetXml("x", "colorsmudge",
                            {{"brush_definition", ImageTip("t.gbr", " brushApplication=\"2\"")},
                             {"PressureColorRate", "true"},
                             {"ColorRateValue", "0.5"},
                             {"SmudgeRateValue", "0.5"}},
                            tip));
    EXPECT_FLOAT_EQ(smudge.p().blend, 0.75f);
}

TEST(MapPreset, HoseTakesItsFirstFrameThatPaints) {
    const Bytes blank = GimpBrush(1, 1, 1, {0}), ink = GimpBrush(1, 1, 1, {90});
    struct Case {
        const char* what;
        std::vector<Bytes> frames;
        uint8_t pixel;
        const char* notes;
    } cases[] = {
        {"first frame paints", {ink, blank}, 90, "an animated tip (a .gih hose) stamps only its first frame"},
        {"fades in",
         {blank, blank, ink},
         90,
         "an animated tip (a .gih hose) stamps only its frame 3, the first that is not blank"},
        {"all blank", {blank, blank}, 0, "an animated tip (a .gih hose) stamps only its first frame"},
    };
    for (const Case& c : cases) {
        const std::string hose = EmbeddedResource(
            "brushes", "h.gih",
            fixtures::GimpHose("h", std::to_string(c.frames.size()) + " ncells:" + std::to_string(c.frames.size()),
                               c.frames));
        Mapped mapped(Brush({{"brush_definition", ImageTip("h.gih")}}, hose));
        ASSERT_EQ(mapped.brush.tip.pixels.size(), 1u) << c.what;
        EXPECT_EQ(mapped.brush.tip.pixels[0], c.pixel) << c.what;
        EXPECT_EQ(mapped.notes(), c.notes) << c.what;
    }
}

}  // namespace
}  // namespace velmo
