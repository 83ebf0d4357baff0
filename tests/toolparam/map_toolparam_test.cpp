/*
 * Checks how the text of a SAI tool file becomes a Velmo brush: its name, engine class, scaled
 * numbers, shape, paper texture, and the notes for what has no counterpart. Most tests go through
 * Map, which parses ini text held in memory and passes it to MapToolParam with a path and a
 * folder. The path supplies the fallback name; the folder is where numbered shapes and textures
 * are looked up, so the tests about those first build a temporary installation. Notes are compared
 * as whole strings, so a change of wording or order in the mapping fails here.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "fixtures.h"
#include "sai_mapping.h"
#include "sai_tree.h"

namespace velmo {
namespace {

using fixtures::SaiTree;

// The default path gives the stem "Pen" as fallback name, and its backslashes must be understood
// as separators on every platform. The empty default folder means that no lists are at hand, which
// matters only once the ini names a shape or texture by number.
ImportedBrush Map(const std::string& ini, std::string_view path = "C:\\SAI\\toolnrm\\Pen.ini",
                  std::string_view folder = "") {
    ImportedBrush brush;
    MapToolParam(ParseIni(fixtures::BytesOf(ini)), path, folder, brush);
    return brush;
}

// The whole record is compared byte by byte, so a field the mapping sets without being asked shows
// up even if no other test looks at it. Besides the kind and name, texture strength differs from
// the reset value: with no texture chosen it is 0, not -1.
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

// The key wins whenever it is present, even when empty, and the first of two equal keys counts.
// The Shift-JIS case has a backslash as its second byte, which must survive as part of a
// character. A name of 200 letters is cut to 127.
TEST(MapToolParam, NameComesFromTheKeyElseTheStem) {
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

// A missing or empty id counts as a marker, while text that is no number reads as 0 and falls to
// the pen with a note. Fractions are dropped, so 5.9 is the eraser, and 99999999 is held at
// 1000000 before it reaches the note.
TEST(MapToolParam, ToolIdChoosesTheEngineClass) {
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

// Size is stored in tenths of a pixel, so 125 gives 12.5, and values of zero or below leave the
// default. The other settings are percentages: minsize is clamped to 0..1 (150 gives 1.0, -20
// gives 0.0), but density, blend and color are not, so 250 gives 2.5 and -10 gives -0.1. An empty
// value and an unreadable one can differ: "dens=" gives 1.0, "dens=abc" gives 0.0.
TEST(MapToolParam, SizeCurveAndScalings) {
    const float d = -1.0f;  // the record's default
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
        // A negative expectation can stand for "no curve" because the clamp keeps a real lower end
        // at 0 or above.
        if (c.curve_min < 0) {
            EXPECT_EQ(p.size_curve_count, 0u);
        } else {
            // The curve is a straight line from (0, minsize / 100) to (1, 1), so minsize=35 starts
            // at 0.35. The assertion stops the test here if the count is wrong, before points that
            // were not set are compared.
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

// The note depends on the key being present, not on its value: 0 and an empty value give it too.
TEST(MapToolParam, StrokeQualityAlwaysNoted) {
    for (const char* line : {"qual=0", "qual=", "qual=3"}) {
        EXPECT_EQ(NotesOf(Map(std::string("[ToolParam]\n") + line).params),
                  "SAI's stroke quality setting has no Velmo counterpart")
            << line;
    }
}

// The shape and the paper texture come from the lists in the resource
// folder, by their position in the list.
TEST(MapToolParam, ShapeAndTextureByNumber) {
    SaiTree tree;
    const std::string root = tree.root();
    // The tool file on disc stays empty; the settings come from the text given to Map. Only its
    // path is used, and the folder is passed separately, so a row can withhold the lists while the
    // tool still lies inside the tree.
    const std::string tool = tree.WriteTool("pen.ini", "");
    // Numbers count from 1, and 0 or less means none, without a note. Texture strength tells three
    // outcomes apart: 0 when no texture was asked for, the density / 100 when one loaded (40 gives
    // 0.4, a missing density 1.0), and -1 when one was asked for but not found. With five shapes
    // listed, number 4 fails because its file is absent, number 6 because the list has ended.
    struct Case {
        std::string lines;
        std::string folder;
        int32_t tip_width, tip_height, texture_width;  // 0: no plane
        float texture_strength;
        std::string notes;
    } cases[] = {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines + " in \"" + c.folder + "\"");
        ImportedBrush brush = Map("[ToolParam]\n" + c.lines, tool, c.folder);
        EXPECT_EQ(brush.tip.width, c.tip_width);
        EXPECT_EQ(brush.tip.height, c.tip_height);
        // The flags must agree with the planes: a failed lookup leaves both the plane empty and
        // the flag at 0.
        EXPECT_EQ(brush.params.has_tip, c.tip_width > 0 ? 1u : 0u);
        EXPECT_EQ(brush.texture.width, c.texture_width);
        EXPECT_EQ(brush.params.has_texture, c.texture_width > 0 ? 1u : 0u);
        EXPECT_FLOAT_EQ(brush.params.texture_strength, c.texture_strength);
        EXPECT_EQ(brush.params.texture_scale, c.texture_width > 0 ? 1.0f : -1.0f);
        EXPECT_EQ(NotesOf(brush.params), c.notes);
        EXPECT_EQ(brush.params.size, -1.0f);  // the shape does not set the size
    }
}

TEST(MapToolParam, ShapeTipIsStampedUnderTheDisc) {
    SaiTree tree;
    // Entry 5: an all-255 5 x 3 tile; the disc has radius 1.5 on column 2.
    ImportedBrush brush = Map("[ToolParam]\nbshpr=5", tree.WriteTool("pen.ini", ""), tree.root());
    // Columns 0 and 4 lie 2 pixels from the center column, outside the radius of 1.5, so they
    // become 0. The pixels diagonal to the center are about 1.41 away, close enough to the rim to
    // be softened to 182.
    EXPECT_EQ(brush.tip.pixels, (fixtures::Bytes{0, 182, 255, 182, 0,  //
                                                 0, 255, 255, 255, 0,  //
                                                 0, 182, 255, 182, 0}));
    // The texture is never stamped.
    brush = Map("[ToolParam]\nbshtex=1", tree.WriteTool("pen.ini", ""), tree.root());
    // A disc would have darkened the corners; an even 128 over all 64 x 64 pixels shows that the
    // grain was copied as it is.
    EXPECT_EQ(brush.texture.pixels, fixtures::Bytes(64 * 64, 128));
}

// A folder that is given but holds no lists behaves as if the lists were empty, so number 1 is
// already past the end. The other wording, "is not beside it", belongs to an empty folder
// argument.
TEST(MapToolParam, FolderWithoutListsSaysPastTheEnd) {
    fixtures::TempDir dir;
    dir.Write("sai.exe", fixtures::BytesOf("MZ"));
    ImportedBrush brush = Map("[ToolParam]\nbshpr=1\nbshtex=1", dir.path().string() + "/pen.ini", dir.path().string());
    EXPECT_EQ(NotesOf(brush.params),
              "shape #1 is past the end of brushform.conf: round dab used\n"
              "texture #1 is past the end of brushtex.conf: no paper texture");
}

// Notes follow the mapping's own steps (tool id, stroke quality, shape, texture), whatever the
// order of the keys in the ini. Each key here is chosen to leave exactly one note.
TEST(MapToolParam, NotesStandInStepOrder) {
    SaiTree tree;
    // Replaces the list the tree wrote, so that texture 1 no longer exists.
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

// Uses a shape that cannot be read on purpose: no new tip overwrites the old one, so stale pixels,
// a stale flag or the earlier note would remain if the mapping did not reset the brush first.
TEST(MapToolParam, StartsFromAnEmptyBrush) {
    SaiTree tree;
    ImportedBrush brush;
    brush.tip.width = brush.tip.height = 2;
    brush.tip.pixels = {1, 2, 3, 4};
    brush.params.has_tip = 1;
    AddNote(brush.params, "left over");
    MapToolParam(ParseIni(fixtures::BytesOf("[ToolParam]\nbshpr=4")), tree.WriteTool("pen.ini", ""), tree.root(),
                 brush);
    EXPECT_TRUE(brush.tip.empty());
    EXPECT_EQ(brush.params.has_tip, 0u);
    EXPECT_EQ(NotesOf(brush.params), "shape \"missing.bmp\" could not be read: round dab used");
}

}  // namespace
}  // namespace velmo
