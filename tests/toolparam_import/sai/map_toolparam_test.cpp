/*
 * Checks how the text of a SAI tool file becomes a Velmo brush: its kind, name, scalings, pressure
 * curves, tip, paper texture and notes. Two key sets lead to two mappings with different tool ids.
 * The MapToolParam tests cover the numbered set, where shapes and textures are positions in a
 * list, and the MapSavedTool tests cover the set with keys such as "brsize", where they are names.
 * Tests that need shapes or textures build a small SAI folder on disk and pass it as the resource
 * folder. In the tables -1 is the record's default, so it shows that the mapping wrote nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "sai_tree.h"
#include "toolparam_import/sai/sai_mapping.h"

namespace velmo {
namespace {

using fixtures::SaiTree;

// The keys come from `ini`, not from a file at `path`, which gives the name when the text has
// none. With the default empty `folder`, a tool that asks for a shape or texture gets a note that
// the list is not beside it.
ImportedBrush Map(const std::string& ini, std::string_view path = "C:\\SAI\\toolnrm\\Pen.ini",
                  std::string_view folder = "") {
    ImportedBrush brush;
    WorkAllowance work;
    MapToolParam(work, ParseIni(fixtures::BytesOf(ini)), path, folder, brush);
    return brush;
}

// The byte comparison also proves that no note was added and that kind, texture strength and name
// are the only fields that differ from a reset record.
TEST(MapToolParam, EmptySectionGivesAMarkerNamedAfterTheFile) {
    ImportedBrush brush = Map("[ToolParam]\r\n");
    VelmoBrushParams defaults;
    ResetBrushParams(defaults);
    defaults.kind = VELMO_KIND_MARKER;
    defaults.texture_strength = 0.0f;
    StoreName(defaults, "Pen");
    EXPECT_EQ(std::memcmp(&brush.params, &defaults, sizeof defaults), 0);
    EXPECT_TRUE(brush.tip.empty());
    EXPECT_TRUE(brush.texture.empty());
}

TEST(MapToolParam, NameComesFromTheKeyElseTheStem) {
    // The name is looked at as bytes: 200 letters are cut to 127, Shift-JIS text is converted to
    // UTF-8, and text that is UTF-8 already stays as it is. Of two "name" keys the first counts.
    struct Case {
        std::string ini;
        std::string path;
        std::string name;
    } cases[] = {
        {"name=Soft Pen", "tools/x.ini", "Soft Pen"},
        {"name=", "tools/x.ini", ""},  // present but empty: not the stem
        {"name=first\nname=second", "tools/x.ini", "first"},
        {"name=" + fixtures::kSoftShiftJis, "tools/x.ini", fixtures::kSoftUtf8},  // ANSI text converted
        {"id=1", "C:\\SAI\\toolnrm\\Brush.ini", "Brush"},
        {"id=1", "/sai/" + fixtures::kWashiUtf8 + ".ini", fixtures::kWashiUtf8},  // UTF-8 already: kept
        {"name=" + std::string(200, 'n'), "x.ini", std::string(127, 'n')},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NameOf(Map("[ToolParam]\n" + c.ini, c.path).params), c.name) << c.ini;
    }
}

TEST(MapToolParam, ToolIdChoosesTheEngineClass) {
    // A missing or empty id counts as 3, the marker, while an unreadable one reads as 0 and falls
    // to the pen with a note. Fractions are cut off, so 5.9 is the eraser, and 99999999 is limited
    // to 1000000 before it reaches the note.
    struct Case {
        const char* line;
        uint32_t kind;
        const char* notes;
    } cases[] = {
        {"id=1", VELMO_KIND_BRUSH, ""},
        {"id=2", VELMO_KIND_AIRBRUSH, ""},
        {"id=3", VELMO_KIND_MARKER, ""},
        {"", VELMO_KIND_MARKER, ""},
        {"id=", VELMO_KIND_MARKER, ""},
        {"id=4", VELMO_KIND_MARKER,
         "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated"},
        {"id=5", VELMO_KIND_ERASER, ""},
        {"id=0", VELMO_KIND_PEN, "SAI tool id 0 has no Velmo brush behind it"},
        {"id=-7", VELMO_KIND_PEN, "SAI tool id -7 has no Velmo brush behind it"},
        {"id=6", VELMO_KIND_PEN, "SAI tool id 6 has no Velmo brush behind it"},
        {"id=99999999", VELMO_KIND_PEN, "SAI tool id 1000000 has no Velmo brush behind it"},
        {"id=abc", VELMO_KIND_PEN, "SAI tool id 0 has no Velmo brush behind it"},
        {"id=5.9", VELMO_KIND_ERASER, ""},
    };
    for (const Case& c : cases) {
        ImportedBrush brush = Map(std::string("[ToolParam]\n") + c.line);
        EXPECT_EQ(brush.params.kind, c.kind) << c.line;
        EXPECT_EQ(NotesOf(brush.params), c.notes) << c.line;
    }
}

TEST(MapToolParam, SizeCurveAndScalings) {
    const float d = -1.0f;  // the record's default
    // Size is in tenths of a pixel, so 125 gives 12.5, and a value that is zero, negative or
    // unreadable leaves the default. "minsize" is limited to 0..100 percent, but the other
    // percentages are not: dens=250 gives 2.5 and blend=-10 gives -0.1. An empty "dens" or "edge"
    // means full, an empty "blend", "moist" or "color" means zero.
    struct Case {
        const char* lines;
        float size, curve_min;  // curve_min < 0: no curve
        float flow, hardness, blend, dilution, persistence;
    } cases[] = {
        {"size=125", 12.5f, -1, d, d, d, d, d},
        {"size=0", d, -1, d, d, d, d, d},
        {"size=-3", d, -1, d, d, d, d, d},
        {"size=abc", d, -1, d, d, d, d, d},
        {"size=1e39", d, -1, d, d, d, d, d},  // not a float: the -1 fallback
        {"minsize=150", d, 1.0f, d, d, d, d, d},
        {"minsize=-20", d, 0.0f, d, d, d, d, d},
        {"minsize=35", d, 0.35f, d, d, d, d, d},
        {"minsize=", d, 0.0f, d, d, d, d, d},
        {"dens=", d, -1, 1.0f, d, d, d, d},
        {"dens=250", d, -1, 2.5f, d, d, d, d},
        {"dens=abc", d, -1, 0.0f, d, d, d, d},
        {"edge=\nblend=\nmoist=\ncolor=", d, -1, d, 1.0f, 0.0f, 0.0f, 0.0f},
        {"edge=40\nblend=-10\nmoist=30\ncolor=120", d, -1, d, 0.4f, -0.1f, 0.3f, 1.2f},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(std::string("[ToolParam]\n") + c.lines).params;
        SCOPED_TRACE(c.lines);
        EXPECT_FLOAT_EQ(p.size, c.size);
        if (c.curve_min < 0) {
            EXPECT_EQ(p.size_curve_count, 0u);
        } else {
            // The ASSERT leaves the test at once, because the points below mean nothing unless
            // there are exactly two. The curve runs from the least size at no pressure to full
            // size at full pressure.
            ASSERT_EQ(p.size_curve_count, 2u);
            EXPECT_EQ(p.size_curve[0][0], 0.0f);
            EXPECT_FLOAT_EQ(p.size_curve[0][1], c.curve_min);
            EXPECT_EQ(p.size_curve[1][0], 1.0f);
            EXPECT_EQ(p.size_curve[1][1], 1.0f);
        }
        EXPECT_FLOAT_EQ(p.flow, c.flow);
        EXPECT_FLOAT_EQ(p.hardness, c.hardness);
        EXPECT_FLOAT_EQ(p.blend, c.blend);
        EXPECT_FLOAT_EQ(p.dilution, c.dilution);
        EXPECT_FLOAT_EQ(p.persistence, c.persistence);
        EXPECT_EQ(NotesOf(p), "");
        EXPECT_EQ(p.opacity, -1.0f);  // never written by this mapping
    }
}

TEST(MapToolParam, StrokeQualityAlwaysNoted) {
    // The presence of the key is enough for the note; its value, even 0 or nothing, plays no part.
    for (const char* line : {"qual=0", "qual=", "qual=3"}) {
        EXPECT_EQ(NotesOf(Map(std::string("[ToolParam]\n") + line).params),
                  "SAI's stroke quality setting has no Velmo counterpart")
            << line;
    }
}

// Shape and texture lines of a tool, mapped with `folder` as the resource
// folder, and the planes and notes they give.
struct ResourceCase {
    std::string lines;
    std::string folder;
    int32_t tip_width, tip_height, texture_width;  // 0: no plane
    // Tells three outcomes apart: 0 when no texture is asked for, -1 when one is asked for but
    // cannot be had, and otherwise the density as a fraction.
    float texture_strength;
    std::string notes;
};

// Serves both key sets, since they have to give the same planes for the same resource. `tool` is
// the path of the tool file, and each row brings its own resource folder.
void ExpectResourceCases(const std::vector<ResourceCase>& cases, const std::string& tool) {
    for (const ResourceCase& c : cases) {
        SCOPED_TRACE(c.lines + " in \"" + c.folder + "\"");
        ImportedBrush brush = Map("[ToolParam]\n" + c.lines, tool, c.folder);
        EXPECT_EQ(brush.tip.width, c.tip_width);
        EXPECT_EQ(brush.tip.height, c.tip_height);
        // The flags in the record have to agree with the planes, so they are derived from the
        // expected widths and need no columns of their own.
        EXPECT_EQ(brush.params.has_tip, c.tip_width > 0 ? 1u : 0u);
        EXPECT_EQ(brush.texture.width, c.texture_width);
        EXPECT_EQ(brush.params.has_texture, c.texture_width > 0 ? 1u : 0u);
        EXPECT_FLOAT_EQ(brush.params.texture_strength, c.texture_strength);
        // The scale is written only together with a texture; without one it keeps the default.
        EXPECT_EQ(brush.params.texture_scale, c.texture_width > 0 ? 1.0f : -1.0f);
        EXPECT_EQ(NotesOf(brush.params), c.notes);
        EXPECT_EQ(brush.params.size, -1.0f);  // the shape does not set the size
    }
}

// The shape and the paper texture come from the lists in the resource
// folder, by their position in the list.
TEST(MapToolParam, ShapeAndTextureByNumber) {
    SaiTree tree;
    const std::string root = tree.root();
    const std::string tool = tree.WriteTool("pen.ini", "");
    // Positions count from 1, and zero or less asks for nothing and gives no note. The shape list
    // has a tile at 1, 3 and 5, a bristle field at 2, a file that cannot be read at 4, and ends
    // there, so 6 is past the end. "bshtex_dens" is a percentage without an upper limit: 250 gives
    // 2.5.
    const std::vector<ResourceCase> cases = {
        {"bshpr=0\nbshtex=0", root, 0, 0, 0, 0.0f, ""},
        {"bshpr=-4\nbshtex=-1", root, 0, 0, 0, 0.0f, ""},
        {"bshpr=1", root, 300, 120, 0, 0.0f,
         "shape \"ink\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc"},
        {"bshpr=3", root, 4, 4, 0, 0.0f,
         "shape \"wet\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc"},
        {"bshpr=5", root, 5, 3, 0, 0.0f,
         "shape \"" + fixtures::kSoftUtf8 +
             "\" is a tile SAI stretches over each dab; Velmo stamps it once, "
             "under a disc"},
        {"bshpr=2", root, 0, 0, 0, 0.0f, "bristle shape \"hair\" (elemap) has no Velmo tip: round dab used"},
        {"bshpr=4", root, 0, 0, 0, 0.0f, "shape \"missing.bmp\" could not be read: round dab used"},
        {"bshpr=6", root, 0, 0, 0, 0.0f, "shape #6 is past the end of brushform.conf: round dab used"},
        {"bshpr=3", "", 0, 0, 0, 0.0f,
         "the ini names a shape by number but brushform.conf is not beside it: round dab used"},
        {"bshtex=1", root, 0, 0, 64, 1.0f, ""},
        {"bshtex=1\nbshtex_dens=40", root, 0, 0, 64, 0.4f, ""},
        {"bshtex=1\nbshtex_dens=250", root, 0, 0, 64, 2.5f, ""},
        {"bshtex=3", root, 0, 0, 16, 1.0f, ""},  // its number 0 is not looked at
        {"bshtex=2\nbshtex_dens=40", root, 0, 0, 0, -1.0f, "texture \"gone.bmp\" could not be read: no paper texture"},
        {"bshtex=4", root, 0, 0, 0, -1.0f, "texture #4 is past the end of brushtex.conf: no paper texture"},
        {"bshtex=1", "", 0, 0, 0, -1.0f,
         "the ini names a texture by number but brushtex.conf is not beside it: no paper texture"},
    };
    ExpectResourceCases(cases, tool);
}

TEST(MapToolParam, ShapeTipIsStampedUnderTheDisc) {
    SaiTree tree;
    // Entry 5: an all-255 5 x 3 tile; the disc has radius 1.5 on column 2.
    ImportedBrush brush = Map("[ToolParam]\nbshpr=5", tree.WriteTool("pen.ini", ""), tree.root());
    // Measured from the middle pixel, the four direct neighbours lie at distance 1 and stay full,
    // the diagonal ones at about 1.41 sit on the rim of the 1.5 radius and are dimmed to 182, and
    // columns 0 and 4 at distance 2 or more are cleared. The tile is all 255, so the result is the
    // disc itself.
    EXPECT_EQ(brush.tip.pixels, (fixtures::Bytes{0, 182, 255, 182, 0,  //
                                                 0, 255, 255, 255, 0,  //
                                                 0, 182, 255, 182, 0}));
    // The texture is never stamped.
    brush = Map("[ToolParam]\nbshtex=1", tree.WriteTool("pen.ini", ""), tree.root());
    // The texture is flat, so any disc laid over it would show as darker corners.
    EXPECT_EQ(brush.texture.pixels, fixtures::Bytes(64 * 64, 128));
}

TEST(MapToolParam, FolderWithoutListsSaysPastTheEnd) {
    // A folder is given here but holds neither list. A missing list then counts as an empty one,
    // so number 1 is already past its end, which is a different note from the one for an empty
    // folder name.
    fixtures::TempDir dir;
    dir.Write("sai.exe", fixtures::BytesOf("MZ"));
    ImportedBrush brush = Map("[ToolParam]\nbshpr=1\nbshtex=1", dir.path().string() + "/pen.ini", dir.path().string());
    EXPECT_EQ(NotesOf(brush.params),
              "shape #1 is past the end of brushform.conf: round dab used\n"
              "texture #1 is past the end of brushtex.conf: no paper texture");
}

// The notes follow the mapping's steps, which are tool id, stroke quality, shape and texture,
// whatever the order of the lines in the ini.
TEST(MapToolParam, NotesStandInStepOrder) {
    SaiTree tree;
    tree.Write("brushtex.conf", {});  // an empty texture list
    // Keys in the opposite order to the steps.
    ImportedBrush brush =
        Map("[ToolParam]\nbshtex=1\nbshpr=2\nqual=1\nid=9", tree.WriteTool("pen.ini", ""), tree.root());
    EXPECT_EQ(NotesOf(brush.params),
              "SAI tool id 9 has no Velmo brush behind it\n"
              "SAI's stroke quality setting has no Velmo counterpart\n"
              "bristle shape \"hair\" (elemap) has no Velmo tip: round dab used\n"
              "texture #1 is past the end of brushtex.conf: no paper texture");
}

TEST(MapToolParam, StartsFromAnEmptyBrush) {
    WorkAllowance work;
    SaiTree tree;
    ImportedBrush brush;
    // The brush is filled with a valid 2 x 2 tip, its flag and a note. Shape 4 cannot be read, so
    // nothing new would overwrite them, and leftovers would show if the mapping did not clear the
    // brush first.
    brush.tip.width = brush.tip.height = 2;
    brush.tip.pixels = {1, 2, 3, 4};
    brush.params.has_tip = 1;
    AddNote(brush.params, "left over");
    MapToolParam(work, ParseIni(fixtures::BytesOf("[ToolParam]\nbshpr=4")), tree.WriteTool("pen.ini", ""), tree.root(),
                 brush);
    EXPECT_TRUE(brush.tip.empty());
    EXPECT_EQ(brush.params.has_tip, 0u);
    EXPECT_EQ(NotesOf(brush.params), "shape \"missing.bmp\" could not be read: round dab used");
}

// ---- tool files with the keys SAI 1 saves -------------------------------

using fixtures::kSoftShiftJis;
using fixtures::kSoftUtf8;

// "【なし】" ("none" in lenticular brackets), Shift-JIS.
const std::string kNoneShiftJis = "\x81\x79\x82\xC8\x82\xB5\x81\x7A";
// The saved key set triggers this text with "quality", the numbered one with "qual".
const char kQualityNote[] = "SAI's stroke quality setting has no Velmo counterpart";
const char kBlendingNote[] = "SAI's pressure-to-blending setting dropped";

// `stem` has to be spelled as in the list, not as in the tool: a tool that names "INK" gets a note
// about "ink".
std::string TileNote(const std::string& stem) {
    return "shape \"" + stem + "\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc";
}

// id 1 is a Pen where SAI saved the file and a Brush in the numbered key
// set, so the kind tells which mapping ran.
TEST(MapSavedTool, AnyMarkerKeyChoosesTheSavedMapping) {
    // The presence of one such key decides, not its value, so an empty "brfnam" or a "brwav" of 0
    // is enough.
    struct Case {
        const char* lines;
        uint32_t kind;
    } cases[] = {
        {"brsize=10", VELMO_KIND_PEN},
        {"depth=1", VELMO_KIND_PEN},
        {"edgehdns=1", VELMO_KIND_PEN},
        {"water=1", VELMO_KIND_PEN},
        {"szmin=1", VELMO_KIND_PEN},
        {"brfnam=", VELMO_KIND_PEN},
        {"texnam=", VELMO_KIND_PEN},
        {"brwav=0", VELMO_KIND_PEN},
        // Display keys and the numbered keys alone do not count.
        {"quality=1\nf_prs2sz=1\nbfval=1\ntxval=1\nstretch=1\nsize=10\ndens=1\nbshpr=0", VELMO_KIND_BRUSH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Map(std::string("[ToolParam]\nid=1\n") + c.lines).params.kind, c.kind) << c.lines;
    }
    // The saved mapping reads none of the numbered keys.
    SaiTree tree;
    // Both key sets stand in one text, and "brsize" selects the saved mapping. Its 300 gives the
    // size of 30, and the numbered "size" of 125 would have given 12.5.
    const VelmoBrushParams p = Map("[ToolParam]\nbrsize=300\nsize=125\ndens=50\nedge=40\nmoist=30\ncolor=20\n"
                                   "minsize=20\nqual=1\nbshpr=1\nbshtex=1",
                                   tree.WriteTool("pen.ini", ""), tree.root())
                                   .params;
    EXPECT_EQ(p.size, 30.0f);
    EXPECT_EQ(p.flow, -1.0f);
    EXPECT_EQ(p.hardness, -1.0f);
    EXPECT_EQ(p.dilution, -1.0f);
    EXPECT_EQ(p.persistence, -1.0f);
    // A flat curve at full size: "minsize=20" would have put 0.2 here.
    EXPECT_EQ(p.size_curve[0][1], 1.0f);
    EXPECT_EQ(p.has_tip, 0u);
    EXPECT_EQ(p.has_texture, 0u);
    // An empty string shows that "qual" was passed over too, and that the numbers for shape and
    // texture did not even lead to a failed lookup.
    EXPECT_EQ(NotesOf(p), "");
}

// Whole tool files as SAI writes them, one per kind of tool, in a tree
// whose lists name ink, hair (a bristle field), paper and more.
TEST(MapSavedTool, ToolsOfAnInstallation) {
    // Shared by all the rows, whereas Map makes a new one for each call.
    WorkAllowance work;
    SaiTree tree;
    const std::string root = tree.root();
    struct Case {
        const char* tool;
        // Laid over the base key set of SavedToolLines. The Pen row changes nothing, so it shows
        // what the base gives: size 50 and the quality note, which other rows therefore expect as
        // well. In this key set 3 is the Brush, 5 the Marker and 16 the Eraser, unlike in the
        // numbered one.
        fixtures::KeyValues changes;
        uint32_t kind;
        float size;
        int32_t tip_width, texture_width;  // 0: no plane
        float texture_strength;
        // A strength note appears only when a shape was loaded: the Brush row has one for its 60%,
        // but the WaterColor row, whose bristle shape gives no tip, has none for its 30%.
        std::string notes;
    } cases[] = {
        {"Pen", {}, VELMO_KIND_PEN, 50.0f, 0, 0, 0.0f, kQualityNote},
        {"Brush",
         {{"id", "3"},
          {"brsize", "1500"},
          {"f_prs2bl", "1"},
          {"brfnam", "ink"},
          {"bfval", "60"},
          {"texnam", "paper"},
          {"txval", "50"}},
         VELMO_KIND_BRUSH,
         150.0f,
         300,
         64,
         0.5f,
         std::string(kQualityNote) + "\n" + kBlendingNote + "\n" + TileNote("ink") +
             "\nshape strength 60% dropped: Velmo stamps the shape at full strength"},
        {"Marker",
         {{"id", "5"}, {"brfnam", kNoneShiftJis}, {"texnam", "[None]"}},
         VELMO_KIND_MARKER,
         50.0f,
         0,
         0,
         0.0f,
         kQualityNote},
        {"Eraser",
         {{"id", "16"}, {"brsize", "4000"}, {"quality", "1"}},
         VELMO_KIND_ERASER,
         400.0f,
         0,
         0,
         0.0f,
         kQualityNote},
        {"AirBrush", {{"id", "2"}, {"brsize", "1"}}, VELMO_KIND_AIRBRUSH, 0.1f, 0, 0, 0.0f, kQualityNote},
        {"WaterColor",
         {{"id", "4"}, {"water", "40"}, {"stretch", "20"}, {"brfnam", "Hair"}, {"bfval", "30"}},
         VELMO_KIND_MARKER,
         50.0f,
         0,
         0,
         0.0f,
         "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated\n" +
             std::string(kQualityNote) + "\nbristle shape \"hair\" (elemap) has no Velmo tip: round dab used"},
        {"LineEraser",
         {{"id", "53"}},
         VELMO_KIND_ERASER,
         50.0f,
         0,
         0,
         0.0f,
         "SAI's linework eraser came over as an eraser of pixels, not of linework strokes\n" +
             std::string(kQualityNote)},
        {"SelPen",
         {{"id", "17"}},
         VELMO_KIND_PEN,
         50.0f,
         0,
         0,
         0.0f,
         "SAI tool id 17 has no Velmo brush behind it\n" + std::string(kQualityNote)},
        {"Curve",
         {{"id", "50"}, {"brfnam", "Spread"}, {"texnam", "Cloud 02"}},
         VELMO_KIND_PEN,
         50.0f,
         0,
         0,
         -1.0f,
         "SAI tool id 50 has no Velmo brush behind it\n" + std::string(kQualityNote) +
             "\nshape \"Spread\" is not in brushform.conf: round dab used\n"
             "texture \"Cloud 02\" is not in brushtex.conf: no paper texture"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // The row is const, so its changes are copied before the tool's name is added as one more
        // key.
        fixtures::KeyValues changes = c.changes;
        changes.emplace_back("name", c.tool);
        const fixtures::Bytes file = fixtures::CrLfText(fixtures::SavedToolLines(changes));
        ImportedBrush brush;
        // The bytes that are parsed are also written into the tree, so the path handed to the
        // mapping belongs to a real file with the same content.
        MapToolParam(work, ParseIni(file), tree.Write(std::string("toolnrm/") + c.tool + ".ini", file), root, brush);
        EXPECT_EQ(NameOf(brush.params), c.tool);
        EXPECT_EQ(brush.params.kind, c.kind);
        EXPECT_FLOAT_EQ(brush.params.size, c.size);
        EXPECT_EQ(brush.tip.width, c.tip_width);
        EXPECT_EQ(brush.texture.width, c.texture_width);
        EXPECT_FLOAT_EQ(brush.params.texture_strength, c.texture_strength);
        EXPECT_EQ(NotesOf(brush.params), c.notes);
    }
}

TEST(MapSavedTool, PressureCurves) {
    using Points = std::vector<std::pair<float, float>>;
    // A size curve is always expected, flat at 1 when size does not follow pressure. The opacity
    // curve starts at dpmin / 100 and reaches 1 at pressure dpmax / 100: 20 and 60 give (0, 0.2),
    // (0.6, 1) and (1, 1). When dpmax is missing, empty or at least 100, the middle point falls
    // away and two remain. At 0 or below opacity is full throughout and there is no curve.
    struct Case {
        const char* lines;
        float size_at_no_pressure;
        Points opacity;  // empty: no curve
    } cases[] = {
        {"", 1.0f, {}},  // size does not follow pressure
        {"f_prs2sz=0\nszmin=30", 1.0f, {}},
        {"f_prs2sz=1\nszmin=30", 0.3f, {}},
        {"f_prs2sz=1", 0.0f, {}},
        {"f_prs2sz=1\nszmin=150", 1.0f, {}},
        {"f_prs2sz=1\nszmin=-20", 0.0f, {}},
        {"f_prs2dp=0\ndpmin=20\ndpmax=60", 1.0f, {}},
        {"f_prs2dp=1\ndpmin=20\ndpmax=60", 1.0f, {{0.0f, 0.2f}, {0.6f, 1.0f}, {1.0f, 1.0f}}},
        {"f_prs2dp=1\ndpmin=20\ndpmax=100", 1.0f, {{0.0f, 0.2f}, {1.0f, 1.0f}}},
        {"f_prs2dp=1\ndpmin=20", 1.0f, {{0.0f, 0.2f}, {1.0f, 1.0f}}},
        // dpmax is the pressure at which density is full: 0 is full at any pressure.
        {"f_prs2dp=1\ndpmin=130\ndpmax=0", 1.0f, {}},
        {"f_prs2dp=1\ndpmin=0\ndpmax=0", 1.0f, {}},
        {"f_prs2dp=1\ndpmin=40\ndpmax=-10", 1.0f, {}},
        {"f_prs2dp=0\ndpmin=40\ndpmax=50", 1.0f, {}},
        {"f_prs2dp=1\ndpmin=40\ndpmax=150", 1.0f, {{0.0f, 0.4f}, {1.0f, 1.0f}}},
        {"f_prs2dp=1\ndpmin=40\ndpmax=", 1.0f, {{0.0f, 0.4f}, {1.0f, 1.0f}}},
        {"f_prs2dp=1\ndpmin=-5\ndpmax=1", 1.0f, {{0.0f, 0.0f}, {0.01f, 1.0f}, {1.0f, 1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        // "brsize" is there to select the saved mapping. Without it the row with no lines would go
        // through the numbered one, which gives no size curve here.
        const VelmoBrushParams p = Map(std::string("[ToolParam]\nbrsize=100\n") + c.lines).params;
        ASSERT_EQ(p.size_curve_count, 2u);
        EXPECT_EQ(p.size_curve[0][0], 0.0f);
        EXPECT_FLOAT_EQ(p.size_curve[0][1], c.size_at_no_pressure);
        EXPECT_EQ(p.size_curve[1][0], 1.0f);
        EXPECT_EQ(p.size_curve[1][1], 1.0f);
        // Has to stop the test on a mismatch, because the loop below reads as many points as the
        // row expects.
        ASSERT_EQ(p.opacity_curve_count, c.opacity.size());
        for (size_t i = 0; i < c.opacity.size(); ++i) {
            EXPECT_FLOAT_EQ(p.opacity_curve[i][0], c.opacity[i].first) << i;
            EXPECT_FLOAT_EQ(p.opacity_curve[i][1], c.opacity[i].second) << i;
        }
        EXPECT_EQ(p.flow, -1.0f);  // density itself is "depth" alone
    }
}

TEST(MapSavedTool, SizeAndScalings) {
    const float d = -1.0f;  // the record's default
    // Each row holds "brsize" or "depth", which selects the saved mapping. None has an id, so the
    // tool counts as the Brush, for which blend, water and stretch are all read. Even the "brsize"
    // of -3 selects the mapping, though it leaves the size at its default.
    struct Case {
        const char* lines;
        float size, flow, hardness, blend, dilution, persistence;
    } cases[] = {
        {"brsize=125", 12.5f, d, d, d, d, d},
        {"brsize=0", d, d, d, d, d, d},
        {"brsize=-3\ndepth=1", d, 0.01f, d, d, d, d},
        {"depth=70\nedgehdns=40\nblend=50\nwater=30\nstretch=120", d, 0.7f, 0.4f, 0.5f, 0.3f, 1.2f},
        {"depth=\nedgehdns=\nblend=\nwater=\nstretch=", d, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const VelmoBrushParams p = Map(std::string("[ToolParam]\n") + c.lines).params;
        EXPECT_FLOAT_EQ(p.size, c.size);
        EXPECT_FLOAT_EQ(p.flow, c.flow);
        EXPECT_FLOAT_EQ(p.hardness, c.hardness);
        EXPECT_FLOAT_EQ(p.blend, c.blend);
        EXPECT_FLOAT_EQ(p.dilution, c.dilution);
        EXPECT_FLOAT_EQ(p.persistence, c.persistence);
        EXPECT_EQ(p.opacity, -1.0f);
        EXPECT_EQ(NotesOf(p), "");
    }
}

// The edge icon ("brwav", 0 softest to 3 hardest) sets the least hardness;
// Edge Hardness hardens the rest of the way.
TEST(MapSavedTool, HardnessFromEdgeIconAndEdgeHardness) {
    // With both keys the result is icon / 3 plus the remainder times Edge Hardness / 100. Icon 1
    // with 50 gives 1/3 + 2/3 x 0.5, about 0.667. The limits hold only when the icon is present:
    // 140 gives 1.0 with it and 1.4 without it.
    struct Case {
        const char* lines;
        float hardness;
    } cases[] = {
        {"brwav=3\nedgehdns=0", 1.0f},  // SAI's default Pen, Brush and Marker
        {"brwav=0\nedgehdns=0", 0.0f},
        {"brwav=1\nedgehdns=0", 1.0f / 3.0f},
        {"brwav=2\nedgehdns=0", 2.0f / 3.0f},
        {"brwav=0\nedgehdns=60", 0.6f},
        {"brwav=1\nedgehdns=50", 1.0f / 3.0f + 2.0f / 3.0f * 0.5f},
        {"brwav=2\nedgehdns=100", 1.0f},
        {"brwav=3", 1.0f},
        {"brwav=1", 1.0f / 3.0f},         // no Edge Hardness: the icon alone
        {"brwav=7\nedgehdns=0", 1.0f},    // icons past the hardest count as the hardest
        {"brwav=-2\nedgehdns=30", 0.3f},  // and below the softest as the softest
        {"brwav=0\nedgehdns=140", 1.0f},  // Edge Hardness limited to 0..100 with the icon
        {"brwav=\nedgehdns=25", 0.25f},   // an empty icon is the softest
        {"edgehdns=40", 0.4f},            // no icon: Edge Hardness alone, as before
        {"edgehdns=140", 1.4f},
        {"depth=50", -1.0f},  // neither: the record's default
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Map(std::string("[ToolParam]\n") + c.lines).params.hardness, c.hardness) << c.lines;
    }
}

// Blending and Persistence exist only on SAI's mixing tools, Brush (3),
// Water Color (4) and Marker (5); Dilution only on the first two.
TEST(MapSavedTool, MixingOnlyOnMixingTools) {
    const float d = -1.0f;
    // Each row gives all three settings, so a -1 shows that the mapping held back a value that was
    // in the file. The "water" key also selects the saved mapping.
    struct Case {
        const char* id;
        float blend, dilution, persistence;
    } cases[] = {
        {"1", d, d, d},                                                                           // Pen
        {"2", d, d, d},                                                                           // AirBrush
        {"3", 0.5f, 1.0f, 0.2f}, {"4", 0.5f, 1.0f, 0.2f}, {"5", 0.5f, d, 0.2f}, {"16", d, d, d},  // Eraser
        {"23", d, d, d},                                                                          // Binary
        {"", 0.5f, 1.0f, 0.2f},                                                                   // no id reads as 3
        {"99", d, d, d},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p =
            Map(std::string("[ToolParam]\nid=") + c.id + "\nblend=50\nwater=100\nstretch=20").params;
        EXPECT_FLOAT_EQ(p.blend, c.blend) << c.id;
        EXPECT_FLOAT_EQ(p.dilution, c.dilution) << c.id;
        EXPECT_FLOAT_EQ(p.persistence, c.persistence) << c.id;
    }
}

// The kind is known, so there is no note about a missing brush, only one about the edges, which
// comes before the quality note.
TEST(MapSavedTool, BinaryToolIsAPenWithAliasedEdges) {
    const VelmoBrushParams p = Map("[ToolParam]\nid=23\nbrwav=3\nquality=1").params;
    EXPECT_EQ(p.kind, VELMO_KIND_PEN);
    EXPECT_EQ(NotesOf(p), "aliased (binary) edges drawn smooth\n" + std::string(kQualityNote));
}

// The Binary tool's short key set, without the edge keys, saves whole
// pixels; every other file saves tenths.
TEST(MapSavedTool, BinaryToolSizeInItsShortKeySet) {
    // Both conditions are needed. Tool 23 without "brwav" and "edgehdns" reads 2 as 2 pixels, tool
    // 1 with the same lines reads it as 0.2, and tool 23 with either edge key needs 20 to reach 2
    // pixels.
    struct Case {
        const char* lines;
        float size;
    } cases[] = {
        {"id=23\nbrsize=2\ndepth=100", 2.0f},   {"id=23\nbrsize=1\nszmin=0", 1.0f},
        {"id=23\nbrsize=20\nbrwav=3", 2.0f},     // the full key set
        {"id=23\nbrsize=20\nedgehdns=0", 2.0f},  // the full key set
        {"id=1\nbrsize=2\ndepth=100", 0.2f},     // a Pen in tenths
        {"id=23\nbrsize=0\ndepth=100", -1.0f},   // no size: the default
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(Map(std::string("[ToolParam]\n") + c.lines).params.size, c.size) << c.lines;
    }
}

// SAI's Water Color lays no paint at pressures up to its blur pressure
// ("smooth"); at 100 it only ever blurs.
TEST(MapSavedTool, WaterColorBlurPressure) {
    const std::string water_color_note =
        "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated";
    // Three ranges for tool 4: at 0, or with an empty or missing "smooth", nothing changes; at 40
    // the blend stays at 0.3 and a note names the pressure; from 100 on the blend is forced to 1,
    // whatever the file says. Tools 3 and 5 ignore the key.
    struct Case {
        const char* lines;
        float blend;
        std::string notes;
    } cases[] = {
        {"id=4\nblend=30", 0.3f, water_color_note},
        {"id=4\nblend=30\nsmooth=0", 0.3f, water_color_note},
        {"id=4\nblend=30\nsmooth=40", 0.3f, water_color_note + "\nblurs without paint below 40 % pressure"},
        {"id=4\nblend=30\nsmooth=100", 1.0f, water_color_note + "\nblurs only: lays no paint"},
        {"id=4\nsmooth=130", 1.0f, water_color_note + "\nblurs only: lays no paint"},
        {"id=4\nblend=30\nsmooth=", 0.3f, water_color_note},
        {"id=3\nblend=30\nsmooth=100", 0.3f, ""},  // the Brush has no blur pressure
        {"id=5\nblend=30\nsmooth=100", 0.3f, ""},
    };
    for (const Case& c : cases) {
        const VelmoBrushParams p = Map(std::string("[ToolParam]\nbrsize=100\n") + c.lines).params;
        EXPECT_FLOAT_EQ(p.blend, c.blend) << c.lines;
        EXPECT_EQ(NotesOf(p), c.notes) << c.lines;
    }
}

// What SAI shows that the record cannot hold is named in a note.
TEST(MapSavedTool, DroppedSettingsAreNoted) {
    // A setting at its neutral value gives no note: "prsfeel" at 100 or empty, "f_keepopac" at 0,
    // "drawmode" at 0 or 1. The last row sets everything at once to fix the order of the notes,
    // which again differs from the order of the keys.
    struct Case {
        const char* lines;
        std::string notes;
    } cases[] = {
        {"id=1\nprsfeel=100\nf_keepopac=0\ndrawmode=1", ""},
        {"id=1\nprsfeel=60", "pressure response 60 (hard/soft) dropped"},
        {"id=1\nprsfeel=0", "pressure response 0 (hard/soft) dropped"},
        {"id=1\nprsfeel=", ""},
        {"id=3\nf_keepopac=1", "keep opacity dropped"},
        {"id=4\nf_keepopac=1",
         "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated\n"
         "keep opacity dropped"},
        {"id=5\nf_keepopac=1", "keep opacity dropped"},
        {"id=1\nf_keepopac=1", ""},  // SAI offers it on the mixing tools only
        {"id=1\ndrawmode=0", ""},
        {"id=1\ndrawmode=2", "drawing mode 2 painted as normal"},
        {"id=1\ndrawmode=-1", "drawing mode -1 painted as normal"},
        {"id=3\nquality=1\ndrawmode=3\nf_keepopac=1\nprsfeel=20\nf_prs2bl=1",
         std::string(kQualityNote) + "\n" + kBlendingNote +
             "\npressure response 20 (hard/soft) dropped\nkeep opacity dropped\ndrawing mode 3 painted as normal"},
    };
    // The added "brsize" selects the saved mapping, since the rows themselves hold none of the
    // keys that would.
    for (const Case& c : cases) {
        EXPECT_EQ(NotesOf(Map(std::string("[ToolParam]\nbrsize=100\n") + c.lines).params), c.notes) << c.lines;
    }
}

// SAI's words for "none", bracketed or not, are never looked up; a real
// name the list lacks keeps its note.
TEST(MapSavedTool, PlaceholdersNameNothing) {
    SaiTree tree;
    const std::string tool = tree.WriteTool("pen.ini", "");
    // "テクスチャなし" (no texture) and "通常の円形" (simple circle), Shift-JIS.
    const std::string no_texture =
        "\x83"
        "e\x83N\x83X\x83`\x83\x83\x82\xC8\x82\xB5";
    // A second byte in Shift-JIS can be plain ASCII, here the tilde and the backquote. The literal
    // above is split after its first byte because the letter e that follows would otherwise be
    // read as another hex digit.
    const std::string simple_circle = "\x92\xCA\x8F\xED\x82\xCC\x89~\x8C`";
    struct Case {
        std::string name;
        // True when the name has to be taken as "none". A wrong guess in either direction shows: a
        // placeholder that is looked up gives a note, and a real name that is skipped gives none.
        bool placeholder;
    } cases[] = {
        {"", true},
        {"(simple circle)", true},
        {"[None]", true},
        {kNoneShiftJis, true},
        {no_texture, true},
        {simple_circle, true},
        {no_texture + "2", false},  // a real name that only begins like one
        {"(" + no_texture, false},
        {"\x82\xC8\x82\xB5", false},  // "なし" alone is a name
    };
    for (const Case& c : cases) {
        // Each of the two keys selects the saved mapping by itself, and both have to know all the
        // placeholders, so a shape key may carry the words for "no texture".
        for (const char* key : {"brfnam", "texnam"}) {
            const ImportedBrush brush = Map(std::string("[ToolParam]\n") + key + "=" + c.name, tool, tree.root());
            const std::string note(NotesOf(brush.params));
            EXPECT_EQ(note.empty(), c.placeholder) << key << " " << c.name << ": " << note;
        }
    }
}

// Shapes and textures are looked up by the stem of a list entry's file.
TEST(MapSavedTool, ShapeAndTextureByName) {
    SaiTree tree;
    const std::string root = tree.root();
    const std::string tool = tree.WriteTool("pen.ini", "");
    // Names match without regard to case but have to be the whole stem, so "INK" finds the tile
    // and "ink.bmp" does not. A pair of brackets makes any name a placeholder, even "[ink]", while
    // a lone opening bracket stays part of the name. A shape strength of 100 is silent and 99 is
    // noted. An empty "txval" counts as 100 percent.
    const std::vector<ResourceCase> cases = {
        {"brfnam=\ntexnam=", root, 0, 0, 0, 0.0f, ""},
        {"brfnam=(simple circle)\ntexnam=(no texture)", root, 0, 0, 0, 0.0f, ""},
        {"brfnam=[None]\ntexnam=[ink]", root, 0, 0, 0, 0.0f, ""},
        {"brfnam=" + kNoneShiftJis + "\ntexnam=" + kNoneShiftJis, root, 0, 0, 0, 0.0f, ""},
        {"brfnam=ink", root, 300, 120, 0, 0.0f, TileNote("ink")},
        {"brfnam=INK\nbfval=100", root, 300, 120, 0, 0.0f, TileNote("ink")},
        {"brfnam=ink\nbfval=99", root, 300, 120, 0, 0.0f,
         TileNote("ink") + "\nshape strength 99% dropped: Velmo stamps the shape at full strength"},
        {"brfnam=Wet", root, 4, 4, 0, 0.0f, TileNote("wet")},
        {"brfnam=" + kSoftShiftJis, root, 5, 3, 0, 0.0f, TileNote(kSoftUtf8)},
        {"brfnam=hair\nbfval=10", root, 0, 0, 0, 0.0f,
         "bristle shape \"hair\" (elemap) has no Velmo tip: round dab used"},
        {"brfnam=missing\nbfval=10", root, 0, 0, 0, 0.0f, "shape \"missing.bmp\" could not be read: round dab used"},
        {"brfnam=(ink", root, 0, 0, 0, 0.0f, "shape \"(ink\" is not in brushform.conf: round dab used"},
        {"brfnam=ink.bmp", root, 0, 0, 0, 0.0f, "shape \"ink.bmp\" is not in brushform.conf: round dab used"},
        {"texnam=paper", root, 0, 0, 64, 1.0f, ""},
        {"texnam=PAPER\ntxval=40", root, 0, 0, 64, 0.4f, ""},
        {"texnam=" + fixtures::kWashiShiftJis + "\ntxval=", root, 0, 0, 16, 1.0f, ""},
        {"texnam=gone\ntxval=40", root, 0, 0, 0, -1.0f, "texture \"gone.bmp\" could not be read: no paper texture"},
        {"texnam=Cloud 02", root, 0, 0, 0, -1.0f, "texture \"Cloud 02\" is not in brushtex.conf: no paper texture"},
        {"brfnam=ink\ntexnam=paper", "", 0, 0, 0, -1.0f,
         "the tool names shape \"ink\" but there is no brushform.conf beside the tool: round dab used\n"
         "the tool names texture \"paper\" but there is no brushtex.conf beside the tool: no paper texture"},
    };
    ExpectResourceCases(cases, tool);
}

TEST(MapSavedTool, FirstEntryOfTheNameWins) {
    SaiTree tree;
    // A bristle field and a shape tile share the stem "ink".
    tree.WriteLines("brushform.conf", {"2,elemap\\Ink.bmp", "1,blotmap\\ink.bmp"});
    // The search stops at the first match even though that entry gives no tip and the later one is
    // a tile. The note's capital letter shows which of the two was taken.
    EXPECT_EQ(NotesOf(Map("[ToolParam]\nbrfnam=ink", tree.WriteTool("pen.ini", ""), tree.root()).params),
              "bristle shape \"Ink\" (elemap) has no Velmo tip: round dab used");
}

// A UTF-16 file's text is UTF-8 once read: its name and the names it looks
// up are not converted again from the ANSI code page.
TEST(MapSavedTool, Utf16FileNamesNeedNoConversion) {
    // Map is not used here because it takes the text as plain bytes, and this test needs a UTF-16
    // file.
    WorkAllowance work;
    SaiTree tree;
    const std::string pen = "\xE3\x83\x9A\xE3\x83\xB3";  // "ペン"
    const fixtures::Bytes file =
        fixtures::Utf16LeFile("[ToolParam]\r\nid=1\r\nname=" + pen + "\r\nbrfnam=" + kSoftUtf8 +
                              "\r\ntexnam=" + fixtures::kWashiUtf8 + "\r\n");
    ImportedBrush brush;
    MapToolParam(work, ParseIni(file), tree.WriteTool("pen.ini", ""), tree.root(), brush);
    EXPECT_EQ(NameOf(brush.params), pen);
    EXPECT_EQ(brush.params.kind, VELMO_KIND_PEN);
    // Width 5 and width 16 belong to the entries with Japanese names. Converting the names a
    // second time would garble them, and both lookups would end in a "not in" note.
    EXPECT_EQ(brush.tip.width, 5);
    EXPECT_EQ(brush.texture.width, 16);
    EXPECT_EQ(NotesOf(brush.params), TileNote(kSoftUtf8));
}

}  // namespace
}  // namespace velmo
