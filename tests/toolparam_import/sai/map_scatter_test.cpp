/*
 * Checks how the text of a SAI scatter ini, together with the bitmap beside it, turns into brush
 * parameters, a tip plane and notes for the user. A local helper parses ini text held in memory
 * and runs the mapping on a new brush, so a test needs real files only when the tip matters.
 * Tables of key lines give the expected fields, where -1 means that the mapping left the record's
 * default alone. Notes are compared as one newline-joined string, so their order counts as much as
 * their wording.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "bmp_fixtures.h"
#include "fixtures.h"
#include "toolparam_import/sai/sai_mapping.h"

namespace velmo {
namespace {

// Expected whenever "anglecontrol" is missing or empty. Any number there, even the out-of-range 7,
// keeps this note away.
const char kAutoAngle[] = "SAI's automatic tip angle came over as a fixed tip";

// The ini text does not come from `path`, so no file has to exist there. The path supplies the
// brush's name and the place where the tip bitmap is looked for.
ImportedBrush Map(const std::string& ini, std::string_view path) {
    WorkAllowance work;
    ImportedBrush brush;
    MapScatterParameters(work, ParseIni(fixtures::BytesOf(ini)), path, brush);
    return brush;
}

// The comparison covers the whole record byte by byte, so `expected` has to start from
// ResetBrushParams and receive its notes in the mapping's order.
TEST(MapScatter, EmptySectionWithoutTip) {
    fixtures::TempDir dir;
    const std::string path = dir.Write("scatter/Leaves.ini", fixtures::BytesOf("[Parameters]\r\n"));
    ImportedBrush brush = Map("[Parameters]\r\n", path);
    VelmoBrushParams expected;
    ResetBrushParams(expected);
    StoreName(expected, "Leaves");
    expected.kind = VELMO_KIND_BRUSH;
    expected.opacity = 1.0f;
    expected.angle = 0.0f;
    expected.texture_strength = 0.0f;
    AddNote(expected, kAutoAngle);
    AddNote(expected, "no \"Leaves.bmp\" beside the ini: round dab used");
    EXPECT_EQ(std::memcmp(&brush.params, &expected, sizeof expected), 0) << NotesOf(brush.params);
    EXPECT_TRUE(brush.tip.empty());
}

TEST(MapScatter, KeysToFields) {
    const float d = -1.0f;  // the record's default
    // Percentages are divided by 100, but scattering by 50: 30 gives 0.6 and 50 gives 1.0. An
    // empty value and an unreadable one differ: "opacity=" gives 1.0, "opacity=abc" gives 0.
    struct Case {
        const char* lines;
        float opacity, spacing, scatter, size_jitter, angle_jitter, angle;
        uint32_t follow_stroke;
        const char* notes;  // after the tip note is taken off
    } cases[] = {
        {"opacity=50", 0.5f, d, d, d, d, 0, 0, kAutoAngle},
        {"opacity=", 1.0f, d, d, d, d, 0, 0, kAutoAngle},
        {"opacity=abc\nangle=-30", 0.0f, d, d, d, d, -30, 0, kAutoAngle},
        {"spacing=", 1.0f, 0.25f, d, d, d, 0, 0, kAutoAngle},
        {"spacing=300", 1.0f, 3.0f, d, d, d, 0, 0, kAutoAngle},
        {"scattering=50", 1.0f, d, 1.0f, d, d, 0, 0, kAutoAngle},
        {"scattering=", 1.0f, d, 0.0f, d, d, 0, 0, kAutoAngle},
        {"sizejitter=20\nanglejitter=150", 1.0f, d, d, 0.2f, 1.5f, 0, 0, kAutoAngle},
        {"anglecontrol=2\nangle=45.5", 1.0f, d, d, d, d, 45.5f, 1, ""},
        {"anglecontrol=0", 1.0f, d, d, d, d, 0, 0, ""},
        {"anglecontrol=7", 1.0f, d, d, d, d, 0, 0, ""},
        {"anglecontrol=", 1.0f, d, d, d, d, 0, 0, kAutoAngle},
        {"anglecontrol=0\nscattering=30\nalldirscattering=0", 1.0f, d, 0.6f, d, d, 0, 0,
         "scatter across the stroke only was thrown in every direction"},
        {"anglecontrol=0\nscattering=0\nalldirscattering=0", 1.0f, d, 0.0f, d, d, 0, 0, ""},
        {"anglecontrol=0\nalldirscattering=0", 1.0f, d, d, d, d, 0, 0, ""},  // scatter left at -1
        {"anglecontrol=0\nscattering=30\nalldirscattering=1", 1.0f, d, 0.6f, d, d, 0, 0, ""},
        {"anglecontrol=0\ngaussiandistribution=1", 1.0f, d, d, d, d, 0, 0,
         "gaussian scatter falloff dropped, scatter is uniform"},
        {"gaussiandistribution=-2\nscattering=10\nalldirscattering=0", 1.0f, d, 0.2f, d, d, 0, 0,
         "SAI's automatic tip angle came over as a fixed tip\n"
         "scatter across the stroke only was thrown in every direction\n"
         "gaussian scatter falloff dropped, scatter is uniform"},
    };
    // The folder in the path does not exist, so each row ends with this note, after any notes of
    // its own.
    const std::string tip_note = "no \"t.bmp\" beside the ini: round dab used";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines);
        const VelmoBrushParams p = Map(std::string("[Parameters]\n") + c.lines, "/no/such/folder/t.ini").params;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
        EXPECT_FLOAT_EQ(p.opacity, c.opacity);
        EXPECT_FLOAT_EQ(p.spacing, c.spacing);
        EXPECT_FLOAT_EQ(p.scatter, c.scatter);
        EXPECT_FLOAT_EQ(p.size_jitter, c.size_jitter);
        EXPECT_FLOAT_EQ(p.angle_jitter, c.angle_jitter);
        EXPECT_FLOAT_EQ(p.angle, c.angle);
        EXPECT_EQ(p.follow_stroke, c.follow_stroke);
        EXPECT_EQ(p.texture_strength, 0.0f);
        EXPECT_EQ(p.hardness, -1.0f);
        EXPECT_EQ(p.flow, -1.0f);
        EXPECT_EQ(p.size_curve_count, 0u);
        EXPECT_EQ(NotesOf(p), *c.notes ? std::string(c.notes) + "\n" + tip_note : tip_note);
    }
}

TEST(MapScatter, TipBesideTheFileSetsTheSize) {
    fixtures::TempDir dir;
    // The ramp wraps after 255, so rows of 64 pixels start at 0, 64, 128, 192 and then repeat. A
    // flipped, shifted or masked tip would not compare equal.
    fixtures::Bytes grey(64 * 32);
    for (size_t i = 0; i < grey.size(); ++i) grey[i] = uint8_t(i);
    dir.Write("scatter/Leaf.bmp", fixtures::Bmp(64, 32, grey));
    dir.Write("scatter/junk.bmp", fixtures::BytesOf("BM but not a bitmap at all"));
    dir.Write("scatter/folder.bmp/x", fixtures::BytesOf("x"));  // a folder named like the tip
    const std::string folder = dir.path().string() + "/scatter/";
    // The size is the bitmap's 64 pixels times scaling / 100, so 50 gives 32 and 150 gives 96,
    // unless "useoriginalsize" is 1. Without a readable bitmap the size stays -1 even when
    // "scaling" is given.
    struct Case {
        const char* file;
        const char* lines;
        float size;
        const char* notes;
    } cases[] = {
        {"Leaf.ini", "anglecontrol=0", 64.0f, ""},
        {"Leaf.ini", "anglecontrol=0\nscaling=50", 32.0f, ""},
        {"Leaf.ini", "anglecontrol=0\nscaling=50\nuseoriginalsize=1", 64.0f, ""},
        {"Leaf.ini", "anglecontrol=0\nscaling=150\nuseoriginalsize=0", 96.0f, ""},
        {"Leaf.ini", "anglecontrol=0\nscaling=", 64.0f, ""},
        {"Leaf.ini", "anglecontrol=0\nscaling=1e38", -1.0f, ""},  // 64 x 1e38 / 100 is past the float's range
        {"junk.ini", "anglecontrol=0\nscaling=50", -1.0f, "no \"junk.bmp\" beside the ini: round dab used"},
        {"folder.ini", "anglecontrol=0", -1.0f, "no \"folder.bmp\" beside the ini: round dab used"},
        {"absent.ini", "anglecontrol=0", -1.0f, "no \"absent.bmp\" beside the ini: round dab used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.file) + ": " + c.lines);
        ImportedBrush brush = Map(std::string("[Parameters]\n") + c.lines, folder + c.file);
        EXPECT_FLOAT_EQ(brush.params.size, c.size);
        EXPECT_EQ(NotesOf(brush.params), c.notes);
        // The row with the overflowing scaling counts as loaded too: it loses its size but keeps
        // its tip.
        const bool loaded = std::string_view(c.file) == "Leaf.ini";
        EXPECT_EQ(brush.params.has_tip, loaded ? 1u : 0u);
        // Never stamped under the disc: the tip is the bitmap as it is.
        EXPECT_EQ(brush.tip.pixels, loaded ? grey : fixtures::Bytes{});
        EXPECT_TRUE(brush.texture.empty());
    }
}

// The backslashes have to work as separators on any host, or the name would hold the whole path.
TEST(MapScatter, NameIsTheStemNotTheNameKey) {
    ImportedBrush brush = Map("[Parameters]\nname=Other", "C:\\SAI2\\scatter\\Maple Leaf.ini");
    EXPECT_EQ(NameOf(brush.params), "Maple Leaf");
}

TEST(MapScatter, PathWithoutFolderLooksInTheCurrentFolder) {
    fixtures::TempDir dir;
    dir.Write("dot.bmp", fixtures::FlatBmp(8, 4, 255));
    // The working directory belongs to the whole process, so it is put back before the checks and
    // before `dir` goes out of scope.
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    ImportedBrush brush = Map("[Parameters]\nanglecontrol=0", "dot.ini");
    std::filesystem::current_path(previous);
    EXPECT_EQ(brush.params.size, 8.0f);
    EXPECT_EQ(NotesOf(brush.params), "");
}

}  // namespace
}  // namespace velmo
