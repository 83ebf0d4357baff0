// The shared Procreate files (../shared/corpus/procreate), held to the
// values they map to.  Seed.brush is read as it is; the geologic template
// is an unzipped brush folder, zipped here into a .brush.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <numeric>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using ::fixtures::Bytes;

const fs::path kCorpus = VELMO_PROCREATE_CORPUS;

struct Expected {
    const char* name;
    uint32_t kind;
    float size, opacity, flow, spacing, scatter, size_jitter, angle, angle_jitter, roundness, hardness;
    uint32_t follow_stroke, size_curve_count, opacity_curve_count;
    int32_t tip_width, tip_height;
    uint64_t tip_sum;
    int32_t texture_width, texture_height;
    uint64_t texture_sum;
    float texture_strength, texture_scale;
    const char* notes;
};

void ExpectBrush(const ImportedBrush& brush, const Expected& e) {
    const VelmoBrushParams& p = brush.params;
    EXPECT_EQ(NameOf(p), e.name);
    EXPECT_EQ(p.kind, e.kind);
    const std::pair<float, float> floats[] = {{p.size, e.size},
                                              {p.opacity, e.opacity},
                                              {p.flow, e.flow},
                                              {p.spacing, e.spacing},
                                              {p.scatter, e.scatter},
                                              {p.size_jitter, e.size_jitter},
                                              {p.angle, e.angle},
                                              {p.angle_jitter, e.angle_jitter},
                                              {p.roundness, e.roundness},
                                              {p.hardness, e.hardness},
                                              {p.texture_strength, e.texture_strength},
                                              {p.texture_scale, e.texture_scale}};
    for (size_t i = 0; i < std::size(floats); ++i)
        EXPECT_NEAR(floats[i].first, floats[i].second, 1e-3) << "field " << i;
    EXPECT_EQ(p.follow_stroke, e.follow_stroke);
    EXPECT_EQ(p.size_curve_count, e.size_curve_count);
    EXPECT_EQ(p.opacity_curve_count, e.opacity_curve_count);
    EXPECT_EQ(brush.tip.width, e.tip_width);
    EXPECT_EQ(brush.tip.height, e.tip_height);
    EXPECT_EQ(std::accumulate(brush.tip.pixels.begin(), brush.tip.pixels.end(), uint64_t(0)), e.tip_sum);
    EXPECT_EQ(brush.texture.width, e.texture_width);
    EXPECT_EQ(brush.texture.height, e.texture_height);
    EXPECT_EQ(std::accumulate(brush.texture.pixels.begin(), brush.texture.pixels.end(), uint64_t(0)), e.texture_sum);
    EXPECT_EQ(NotesOf(p), e.notes);
}

TEST(ProcreateCorpus, SeedBrush) {
    const fs::path seed = kCorpus / "seed" / "Seed.brush";
    if (!fs::exists(seed)) GTEST_SKIP() << "the shared Procreate files are not at " << kCorpus;
    ::fixtures::SlotImport import(seed.string());
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    // 219 keys, binary.  maxSize 2.937 at paintSize 1; plotSpacing 0.00258
    // (4.8 %); flow by pressure at 1 on a straight curve; a flat white
    // 2048 x 2048 shape; the grain Procreate's blank one.
    ExpectBrush(import.brush(0),
                {"Seed", VELMO_KIND_BRUSH,     1468.467f, 1, 1, 0.048239f, 0,  0, 0, 0, 1, -1, 0, 0, 2, 2048,
                 2048,   255ull * 2048 * 2048, 0,         0, 0, -1,        -1, ""});
    const VelmoBrushParams& p = import.brush(0).params;
    EXPECT_EQ(p.opacity_curve[0][0], 0.0f);
    EXPECT_EQ(p.opacity_curve[0][1], 0.0f);
    EXPECT_EQ(p.opacity_curve[1][0], 1.0f);
    EXPECT_EQ(p.opacity_curve[1][1], 1.0f);
}

TEST(ProcreateCorpus, GeologicTemplateZipped) {
    const fs::path folder = kCorpus / "geologic-template";
    if (!fs::exists(folder / "Brush.archive")) GTEST_SKIP() << "the shared Procreate files are not at " << kCorpus;
    // The folder as Procreate zips it: the archive, the grain and the
    // thumbnail, Deflate-packed.
    const Bytes brush = ::fixtures::ZipArchive(
        {{"Brush.archive", fixtures::FileBytes(folder / "Brush.archive"), true},
         {"Grain.png", fixtures::FileBytes(folder / "Grain.png"), true},
         {"QuickLook/Thumbnail.png", fixtures::FileBytes(folder / "QuickLook" / "Thumbnail.png"), true}});
    ::fixtures::TempDir dir;
    ::fixtures::SlotImport import(dir.Write("geologic.brush", brush));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    // 51 keys, XML.  paintSize 0.628 of maxSize 1; old "dynamicsGlazeFlow";
    // a built-in shape; an 869 x 869 white-on-black grain at textureScale
    // 0.952 (24.4 %) with no depth key; a taper at the end, streamline and
    // a trace of size by speed.
    ExpectBrush(import.brush(0),
                {"TITLE PLACEHOLDER",
                 VELMO_KIND_BRUSH,
                 314.1603f,
                 0.653756f,
                 1,
                 0,
                 0,
                 0,
                 0,
                 0,
                 1,
                 1,
                 0,
                 0,
                 0,
                 0,
                 0,
                 0,
                 869,
                 869,
                 26252694,
                 1,
                 0.243952f,
                 "Procreate's built-in shape \"Brush-Preset-Medium.png\" is not in the file: a round dab stands in\n"
                 "grain that moves with the stroke applied as paper texture\n"
                 "tapers dropped\n"
                 "stabilisation and motion filtering dropped\n"
                 "tilt and speed dynamics dropped"});
}

}  // namespace
}  // namespace velmo
