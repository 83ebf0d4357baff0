/*
 * Checks what ImportBareBitmap makes of a single bitmap given by path, with no list naming it. The
 * folder directly around the file decides whether it becomes a tip under a disc, a plain tip, a
 * paper grain or a refusal, and in the scatter folder an ini with the same stem takes over the
 * settings. Tests write their bitmaps into a temporary folder, import them with a work allowance
 * shared by the imports of that test, and compare planes, record fields and notes.
 */
#include <gtest/gtest.h>

#include "bmp_fixtures.h"
#include "common/paths.h"
#include "fixtures.h"
#include "toolparam_import/sai/sai_mapping.h"

namespace velmo {
namespace {

// Whether the bitmap imported; `error` gets the result's message.
bool Imported(const ReadResult& read, std::string& error) {
    // The message is copied on success as well, so callers can check that a good import leaves it
    // empty.
    error = read.message;
    return read.ok();
}

using fixtures::Bytes;
using fixtures::FlatBmp;

// The note tells which folder rule applied: blotmap gives the first, brushtex and papertex the
// second, scatter the third, and folders without a meaning of their own the last.
const char kBlotmapNote[] = "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults";
const char kGrainNote[] = "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults";
const char kTipNote[] = "a tip on its own: size is the bitmap's, the rest are Velmo's defaults";
const char kPlainNote[] = "a bitmap on its own, read as a tip: the rest are Velmo's defaults";

// Folder names match without regard to case but must match whole, so "blotmaps" is an ordinary
// folder, and so is "old" inside blotmap. A tip takes its size from the bitmap's longer side, 300
// for 300 x 120, while a grain leaves the size at its default of -1 and sets texture strength to
// 1.
TEST(BareBitmap, FolderDecidesTheBrush) {
    WorkAllowance work;
    fixtures::TempDir dir;
    const Bytes tile = FlatBmp(4, 4, 255);
    const Bytes wide = FlatBmp(300, 120, 255);
    struct Case {
        const char* file;
        // Refers to `tile` or `wide` above, which must outlive the table.
        const Bytes& bytes;
        int32_t tip_width, texture_width;  // 0: no plane
        float size, texture_strength;
        const char* notes;
    } cases[] = {
        {"blotmap/wet.bmp", tile, 4, 0, 4.0f, 0.0f, kBlotmapNote},
        {"BlotMap/wet.bmp", tile, 4, 0, 4.0f, 0.0f, kBlotmapNote},
        {"papertex/wet.bmp", tile, 0, 4, -1.0f, 1.0f, kGrainNote},
        {"BRUSHTEX/wet.bmp", tile, 0, 4, -1.0f, 1.0f, kGrainNote},
        {"scatter/wide.bmp", wide, 300, 0, 300.0f, 0.0f, kTipNote},
        {"mine/wide.bmp", wide, 300, 0, 300.0f, 0.0f, kPlainNote},
        {"blotmap/old/wide.bmp", wide, 300, 0, 300.0f, 0.0f, kPlainNote},  // only the folder itself counts
        {"blotmaps/wet.bmp", tile, 4, 0, 4.0f, 0.0f, kPlainNote},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ImportedBrush brush;
        std::string error;
        ASSERT_TRUE(Imported(ImportBareBitmap(work, dir.Write(c.file, c.bytes), brush), error));
        EXPECT_EQ(error, "");
        EXPECT_EQ(NameOf(brush.params), FileStemOf(c.file));
        EXPECT_EQ(brush.params.kind, VELMO_KIND_BRUSH);
        EXPECT_EQ(brush.tip.width, c.tip_width);
        EXPECT_EQ(brush.params.has_tip, c.tip_width > 0 ? 1u : 0u);
        EXPECT_EQ(brush.texture.width, c.texture_width);
        EXPECT_EQ(brush.params.has_texture, c.texture_width > 0 ? 1u : 0u);
        EXPECT_EQ(brush.params.size, c.size);
        EXPECT_EQ(brush.params.texture_strength, c.texture_strength);
        EXPECT_EQ(brush.params.texture_scale, c.texture_width > 0 ? 1.0f : -1.0f);
        EXPECT_EQ(NotesOf(brush.params), c.notes);
    }
}

TEST(BareBitmap, OnlyBlotmapTilesGoUnderTheDisc) {
    WorkAllowance work;
    fixtures::TempDir dir;
    ImportedBrush brush;
    ASSERT_TRUE(ImportBareBitmap(work, dir.Write("blotmap/wet.bmp", FlatBmp(4, 4, 255)), brush).ok());
    // The corner pixels' centers are about 2.12 from the middle of the tile, outside a disc of
    // radius 2, so those four become 0; the rest are at most 1.58 away and keep 255.
    EXPECT_EQ(brush.tip.pixels, (Bytes{0, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 0}));
    // A folder with a tip meaning and one without both leave the pixels untouched. The same brush
    // can be used again because each import starts by emptying it.
    for (const char* file : {"scatter/t.bmp", "tips/t.bmp"}) {
        ASSERT_TRUE(ImportBareBitmap(work, dir.Write(file, FlatBmp(4, 4, 255)), brush).ok());
        EXPECT_EQ(brush.tip.pixels, Bytes(16, 255)) << file;
    }
    ASSERT_TRUE(ImportBareBitmap(work, dir.Write("papertex/t.bmp", FlatBmp(4, 4, 255)), brush).ok());
    EXPECT_EQ(brush.texture.pixels, Bytes(16, 255));
}

// Bristle folders are refused by name before the file matters, so a missing file gives the same
// text as a junk one. Elsewhere a missing file and an undecodable one also share their wording,
// with "texture" for the two grain folders and "shape" for the others. File names are quoted in
// their own case.
TEST(BareBitmap, FailuresAndTheirText) {
    WorkAllowance work;
    fixtures::TempDir dir;
    const Bytes junk = fixtures::BytesOf("BA not a bitmap");
    const std::string bristle_tail =
        "\" is a bristle field (elemap): SAI computes a whole bristle brush from it and Velmo has no tip that means "
        "the same thing";
    struct Case {
        const char* file;
        // False leaves the file unwritten, so the path points at nothing.
        bool create;
        const Bytes& bytes;
        std::string error;
    } cases[] = {
        {"elemap/hair.bmp", true, junk, "\"hair.bmp" + bristle_tail},  // no file is read
        {"Bristle/Hair.BMP", false, junk, "\"Hair.BMP" + bristle_tail},
        {"blotmap/wet.bmp", true, junk, "shape \"wet.bmp\" could not be read"},
        {"papertex/rough.bmp", true, junk, "texture \"rough.bmp\" could not be read"},
        {"brushtex/none.bmp", false, junk, "texture \"none.bmp\" could not be read"},
        {"scatter/lone.bmp", true, junk, "shape \"lone.bmp\" could not be read"},
        {"other/absent.bmp", false, junk, "shape \"absent.bmp\" could not be read"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string path = c.create ? dir.Write(c.file, c.bytes) : (dir.path() / c.file).string();
        ImportedBrush brush;
        std::string error;
        EXPECT_FALSE(Imported(ImportBareBitmap(work, path, brush), error));
        EXPECT_EQ(error, c.error);
        EXPECT_FALSE(ImportBareBitmap(work, path, brush).ok());  // the message is not looked at
    }
}

// The section name is not looked at, as "[Anything]" shows. The tool file's values replace the
// bitmap defaults, and the note for a tip on its own is not added.
TEST(BareBitmap, ScatterTipWithItsToolFile) {
    WorkAllowance work;
    fixtures::TempDir dir;
    dir.Write("scatter/leaf.ini", fixtures::BytesOf("[Anything]\nscattering=50\nscaling=50\nanglecontrol=2\n"));
    const std::string tip = dir.Write("scatter/leaf.bmp", FlatBmp(64, 32, 255));
    ImportedBrush brush;
    std::string error;
    ASSERT_TRUE(Imported(ImportBareBitmap(work, tip, brush), error));
    EXPECT_EQ(NameOf(brush.params), "leaf");
    EXPECT_EQ(brush.params.scatter, 1.0f);
    EXPECT_EQ(brush.params.follow_stroke, 1u);
    // Half of the 64-pixel longer side, in line with scaling=50; on its own the tip would have had
    // size 64.
    EXPECT_EQ(brush.params.size, 32.0f);
    EXPECT_EQ(brush.tip.pixels, Bytes(64 * 32, 255));  // not under the disc
    EXPECT_EQ(NotesOf(brush.params), "");

    // With the tool file beside it, a bitmap that does not decode still
    // gives the brush the tool file describes.
    dir.Write("scatter/bad.ini", fixtures::BytesOf("[Parameters]\nanglecontrol=0\n"));
    const std::string bad = dir.Write("scatter/bad.bmp", fixtures::BytesOf("BM?"));
    // The import still succeeds: the unreadable bitmap is reported in the brush's notes, not in
    // the result's message, and the tip from the import before must be gone.
    ASSERT_TRUE(Imported(ImportBareBitmap(work, bad, brush), error));
    EXPECT_TRUE(brush.tip.empty());
    EXPECT_EQ(NotesOf(brush.params), "no \"bad.bmp\" beside the ini: round dab used");
    EXPECT_EQ(error, "");

    // An empty tool file cannot be read, so the bitmap stands on its own.
    dir.Write("scatter/empty.ini", {});
    ASSERT_TRUE(Imported(ImportBareBitmap(work, dir.Write("scatter/empty.bmp", FlatBmp(10, 20, 9)), brush), error));
    // The longer side of 10 x 20, as for a scatter bitmap with no tool file.
    EXPECT_EQ(brush.params.size, 20.0f);
    EXPECT_EQ(NotesOf(brush.params), kTipNote);
}

// The bitmap becomes a tip, so nothing in this import writes a texture; the old plane and its flag
// go away only if the brush is reset first.
TEST(BareBitmap, StartsFromAnEmptyBrush) {
    WorkAllowance work;
    fixtures::TempDir dir;
    ImportedBrush brush;
    brush.texture.width = brush.texture.height = 1;
    brush.texture.pixels = {7};
    brush.params.has_texture = 1;
    ASSERT_TRUE(ImportBareBitmap(work, dir.Write("x/y.bmp", FlatBmp(2, 2, 1)), brush).ok());
    EXPECT_TRUE(brush.texture.empty());
    EXPECT_EQ(brush.params.has_texture, 0u);
}

}  // namespace
}  // namespace velmo
