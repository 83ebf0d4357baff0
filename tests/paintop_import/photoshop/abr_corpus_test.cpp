// The shared Photoshop brush files: each preset's values as its descriptor
// gives them, and tips and patterns pixel-exact against a decoding written
// here.  Skipped when the files are not beside the repository.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "slot_import.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

const fs::path kCorpus = VELMO_ABR_CORPUS;

uint32_t Big(const Bytes& b, size_t at, int width) {
    uint32_t value = 0;
    for (int i = 0; i < width; ++i) value = value << 8 | b.at(at + size_t(i));
    return value;
}

// The first "samp" entry of a 6.2 file that opens with it: 4 bytes of
// version, 12 of section header, the entry's length, its ID, 264 bytes,
// the rectangle, depth 8, PackBits.
struct Plane {
    int width = 0, height = 0;
    Bytes pixels;
};
Plane FirstSampledTip(const Bytes& file) {
    size_t at = 4 + 12 + 4;
    at += 1 + file.at(at) + 264;
    Plane tip;
    const uint32_t top = Big(file, at, 4), left = Big(file, at + 4, 4);
    tip.height = int(Big(file, at + 8, 4) - top);
    tip.width = int(Big(file, at + 12, 4) - left);
    EXPECT_EQ(Big(file, at + 16, 2), 8u);
    EXPECT_EQ(file.at(at + 18), 1u);
    at += 19;
    size_t row = at + 2 * size_t(tip.height);
    for (int y = 0; y < tip.height; ++y) {
        const size_t end = row + Big(file, at + 2 * size_t(y), 2);
        while (row < end) {
            const int n = file.at(row++);
            if (n < 128) {
                tip.pixels.insert(tip.pixels.end(), file.begin() + long(row), file.begin() + long(row) + n + 1);
                row += size_t(n) + 1;
            } else if (n > 128) {
                tip.pixels.insert(tip.pixels.end(), size_t(257 - n), file.at(row++));
            }
        }
    }
    return tip;
}

struct Expected {
    std::string name;
    float size, spacing, angle, roundness;
    int tip_width, tip_height;          // 0: the round dab
    int pattern_width, pattern_height;  // 0: none
};

TEST(AbrCorpus, EveryPresetCarriesItsDescriptorsValues) {
    if (!fs::exists(kCorpus / "simple.abr")) GTEST_SKIP() << "the shared .abr files are not at " << kCorpus;
    const struct {
        const char* file;
        std::vector<Expected> presets;
    } files[] = {
        {"simple.abr", {{"Soft Round", 30, 0.25f, 0, 1, 0, 0, 0, 0}}},
        {"tilt.abr", {{"test2", 30, 0.25f, 0, 1, 0, 0, 0, 0}}},
        {"sample-and-pattern.abr", {{"Bobbys Brush 743", 112, 0.02f, 0, 1, 112, 105, 595, 597}}},
        {"special.abr",
         {{"Round Point Stiff", 25, 0.02f, 0, 1, 0, 0, 0, 0},
          {"Flat Blunt Short Stiff", 36, 0.02f, 0, 1, 0, 0, 0, 0},
          {"Square Charcoal", 25, 0.02f, 0, 1, 0, 0, 128, 128},
          {"Watercolor Wash", 71, 0.01f, 0, 1, 0, 0, 128, 128},
          {"Watercolor Brush on Dry", 36, 0.06f, 0, 1, 0, 0, 128, 128},
          {"Pencil", 9, 0.08f, 0, 1, 0, 0, 256, 256}}},
    };
    for (const auto& f : files) {
        fixtures::SlotImport import((kCorpus / f.file).string());
        ASSERT_EQ(import.status, VELMO_OK) << f.file << ": " << import.message;
        ASSERT_EQ(import.count(), f.presets.size()) << f.file;
        for (size_t i = 0; i < f.presets.size(); ++i) {
            const Expected& e = f.presets[i];
            const ImportedBrush& brush = import.brush(i);
            EXPECT_EQ(import.name(i), e.name) << f.file;
            EXPECT_FLOAT_EQ(brush.params.size, e.size) << e.name;
            EXPECT_FLOAT_EQ(brush.params.spacing, e.spacing) << e.name;
            EXPECT_FLOAT_EQ(brush.params.angle, e.angle) << e.name;
            EXPECT_FLOAT_EQ(brush.params.roundness, e.roundness) << e.name;
            EXPECT_EQ(brush.tip.width, e.tip_width) << e.name;
            EXPECT_EQ(brush.tip.height, e.tip_height) << e.name;
            EXPECT_EQ(brush.texture.width, e.pattern_width) << e.name;
            EXPECT_EQ(brush.texture.height, e.pattern_height) << e.name;
        }
    }
}

TEST(AbrCorpus, DynamicsAndNotesOfTheRichPresets) {
    if (!fs::exists(kCorpus / "tilt.abr")) GTEST_SKIP() << "the shared .abr files are not at " << kCorpus;
    fixtures::SlotImport tilt((kCorpus / "tilt.abr").string());
    ASSERT_EQ(tilt.status, VELMO_OK) << tilt.message;
    EXPECT_FLOAT_EQ(tilt.brush(0).params.hardness, 1.0f);
    EXPECT_EQ(tilt.notes(0), "size by pen tilt dropped");

    fixtures::SlotImport rich((kCorpus / "sample-and-pattern.abr").string());
    ASSERT_EQ(rich.status, VELMO_OK) << rich.message;
    const VelmoBrushParams& p = rich.brush(0).params;
    EXPECT_EQ(p.size_curve_count, 2u);     // size by pressure, minimum 0
    EXPECT_EQ(p.opacity_curve_count, 2u);  // opacity by pressure
    EXPECT_FLOAT_EQ(p.scatter, 0.44f);     // 44 % of the radius
    EXPECT_FLOAT_EQ(p.texture_strength, 1.0f);
    EXPECT_FLOAT_EQ(p.texture_scale, 0.66f);
    EXPECT_FLOAT_EQ(p.opacity, 1.0f);
    EXPECT_FLOAT_EQ(p.flow, 1.0f);
    EXPECT_EQ(rich.notes(0),
              "one-axis scatter thrown in every direction\ntexture mode CBrn applied as plain grain\n"
              "texture each tip dropped");

    fixtures::SlotImport special((kCorpus / "special.abr").string());
    ASSERT_EQ(special.status, VELMO_OK) << special.message;
    EXPECT_EQ(special.brush(3).params.kind, VELMO_KIND_AIRBRUSH);
    EXPECT_FLOAT_EQ(special.brush(3).params.scatter, 3.68f);
    EXPECT_EQ(special.notes(0), "Photoshop bristle tip drawn as a round dab");
    EXPECT_EQ(special.notes(5),
              "Photoshop erodible or airbrush tip drawn as a round dab\ntexture mode Sbtr applied as plain grain\n"
              "texture brightness and contrast dropped\ntexture each tip dropped\n"
              "texture depth by pen pressure dropped\nflow by pen pressure dropped");
}

TEST(AbrCorpus, TipsAndPatternsArePixelExact) {
    if (!fs::exists(kCorpus / "special.abr")) GTEST_SKIP() << "the shared .abr files are not at " << kCorpus;
    const Bytes rich = fixtures::FileBytes(kCorpus / "sample-and-pattern.abr");
    const Plane tip = FirstSampledTip(rich);
    fixtures::SlotImport import((kCorpus / "sample-and-pattern.abr").string());
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.brush(0).tip.width, tip.width);
    ASSERT_EQ(tip.pixels.size(), size_t(tip.width) * size_t(tip.height));
    EXPECT_TRUE(import.brush(0).tip.pixels == tip.pixels);

    // special.abr's first pattern is grey and raw.  Its entry (after the
    // section header at byte 740): length, version, mode, height, width,
    // name (count + UTF-16), Pascal ID, then the channel list: version,
    // length, bounds, slot count; the first slot's written flag, length,
    // and 23 bytes of channel header before the pixels.
    const Bytes special = fixtures::FileBytes(kCorpus / "special.abr");
    size_t at = 740 + 12 + 4 + 4 + 4 + 2 + 2;
    at += 4 + 2 * size_t(Big(special, at, 4));
    at += 1 + special.at(at);
    at += 4 + 4 + 16 + 4 + 4 + 4 + 23;
    const Bytes grey(special.begin() + long(at), special.begin() + long(at + 128 * 128));
    fixtures::SlotImport charcoal((kCorpus / "special.abr").string());
    ASSERT_EQ(charcoal.status, VELMO_OK) << charcoal.message;
    EXPECT_TRUE(charcoal.brush(2).texture.pixels == grey);
    // The same pattern is held once for the three presets that use it.
    EXPECT_TRUE(charcoal.brush(2).texture.pixels.SharesBlockWith(charcoal.brush(4).texture.pixels));
}

}  // namespace
}  // namespace velmo
