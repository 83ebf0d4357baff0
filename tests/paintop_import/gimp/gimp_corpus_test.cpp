// Every GIMP brush, hose and parametric brush that Debian's gimp-data
// installs imports through the slot, and each record keeps the record's
// invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "slot_import.h"

namespace velmo {
namespace {

// Goes from the highest byte down, so 0, 0, 0, 30 gives 30. The casts come before the shifts
// because a byte would otherwise widen to a signed int, which cannot hold 200 << 24. There is no
// range check: at + 3 must lie within bytes.
uint32_t BigEndian32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Where the first tip's header starts: a hose has two text lines first.
size_t FirstTipOffset(const std::vector<uint8_t>& bytes, bool hose) {
    // A brush file begins with its header. In a hose that begins "h\n2\n" the second line feed is
    // at index 3, so the tip starts at 4. The first line feed must be present, because the second
    // search starts one past it.
    if (!hose) return 0;
    auto first = std::find(bytes.begin(), bytes.end(), uint8_t('\n'));
    auto second = std::find(first + 1, bytes.end(), uint8_t('\n'));
    return size_t(second - bytes.begin()) + 1;
}

TEST(GimpCorpus, EveryBrushAndHoseImports) {
    const std::filesystem::path root = VELMO_GIMP_BRUSHES;
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "gimp-data is not installed";
    int imported = 0, colour_tips = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = item.path().extension().string();
        // The .vbr files of the same tree carry no pixels and have their own test below.
        if (extension != ".gbr" && extension != ".gih") continue;
        std::string path = item.path().string();
        std::vector<uint8_t> bytes = fixtures::FileBytes(item.path());
        const bool hose = extension == ".gih";
        const size_t tip = FirstTipOffset(bytes, hose);
        // The checks below take header fields straight from the bytes, up to offset 19, so a
        // shorter file has to stop the test here. The spacing at offset 24 is read only for files
        // that are not version 1, where name or pixel bytes would be in its place.
        ASSERT_GE(bytes.size(), tip + 20) << path;

        VelmoImportHandle handle = nullptr;
        int32_t status = ImportFileSlot(path.c_str(), &handle);
        ASSERT_EQ(status, VELMO_OK) << path << ": " << LastErrorText();
        // Version 1 has a 20-byte header and no spacing (GIMP takes 25).
        const bool version1 = BigEndian32At(bytes, tip + 4) == 1;
        // An assertion rather than an expectation, because the next line takes the first element
        // and an empty list has none.
        ASSERT_EQ(handle->brushes.size(), 1u) << path;
        const ImportedBrush& brush = handle->brushes[0];
        const VelmoBrushParams& p = brush.params;
        EXPECT_EQ(p.reserved, -1) << path;
        EXPECT_EQ(p.has_tip, 1u) << path;
        EXPECT_EQ(p.has_texture, 0u) << path;
        EXPECT_TRUE(brush.texture.empty()) << path;
        // Each fixed-size text must have its NUL inside the array. Without one, code that takes
        // the field as a C string would read on into whatever follows it.
        EXPECT_NE(std::memchr(p.notes, 0, sizeof p.notes), nullptr) << path;
        EXPECT_NE(std::memchr(p.name, 0, sizeof p.name), nullptr) << path;
        EXPECT_FALSE(NameOf(p).empty()) << path;
        // The plane is the first tip's size, and its pixels are all there.
        EXPECT_EQ(uint32_t(brush.tip.width), BigEndian32At(bytes, tip + 8)) << path;
        EXPECT_EQ(uint32_t(brush.tip.height), BigEndian32At(bytes, tip + 12)) << path;
        EXPECT_EQ(brush.tip.pixels.size(), size_t(brush.tip.width) * size_t(brush.tip.height)) << path;
        // The brush size is the longer side of the tip: 60 by 40 pixels gives 60.
        EXPECT_EQ(p.size, float(std::max(brush.tip.width, brush.tip.height))) << path;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH) << path;
        // The header's spacing, in percent of the tip, is the only setting.
        EXPECT_EQ(p.spacing, version1 ? 0.25f : float(BigEndian32At(bytes, tip + 24)) / 100.0f) << path;
        EXPECT_EQ(p.opacity, -1.0f) << path;
        // A grey tip's pixels arrive unchanged; a colour one paints its
        // alpha, one drawn in greys its darkness times its alpha.
        const size_t pixels = tip + BigEndian32At(bytes, tip);
        // The pixel offset is the tip's start plus the header size, which includes the name, so it
        // holds for names of any length. At one byte per pixel the plane must equal the file's
        // bytes; the other branch steps through four bytes per pixel.
        if (BigEndian32At(bytes, tip + 16) == 1) {
            EXPECT_TRUE(std::equal(brush.tip.pixels.begin(), brush.tip.pixels.end(), bytes.begin() + long(pixels)))
                << path;
        } else {
            // This needs a pass of its own before any pixel is compared, since a single coloured
            // pixel changes the rule for the whole tip.
            bool all_grey = true;
            for (size_t i = 0; i < brush.tip.pixels.size(); ++i) {
                const uint8_t* rgba = bytes.data() + pixels + 4 * i;
                all_grey = all_grey && rgba[0] == rgba[1] && rgba[1] == rgba[2];
            }
            // Mismatches are counted rather than expected one by one, so a bad tip gives one
            // failure with a total instead of one for each pixel.
            size_t wrong = 0;
            for (size_t i = 0; i < brush.tip.pixels.size(); ++i) {
                const uint8_t* rgba = bytes.data() + pixels + 4 * i;
                // Integer division drops the fraction, as the importer must: grey 200 at alpha 128
                // gives 55 * 128 / 255 = 27.
                const uint8_t expected = all_grey ? uint8_t((255 - rgba[0]) * rgba[3] / 255) : rgba[3];
                wrong += brush.tip.pixels[i] != expected;
            }
            EXPECT_EQ(wrong, 0u) << path;
            if (!all_grey) ++colour_tips;
        }
        // Both brush and p refer into the handle's data, so the release has to come after the last
        // check that uses them.
        ImportTable()->release(handle);
        ++imported;
    }
    // A loop that matched no files would pass without checking anything. These floors make sure
    // that enough files were seen and that the alpha rule for colour tips was really used.
    EXPECT_GT(imported, 50);
    EXPECT_GT(colour_tips, 3);  // pepper, Wilber, vine, Sparks and others
}

// The expected values are written out instead of being computed from the file, so they do not
// depend on this test's own header parsing. A stored 30 means 30 percent, or 0.3.
TEST(GimpCorpus, NamedTipsKeepTheirSpacing) {
    const std::filesystem::path root = VELMO_GIMP_BRUSHES;
    if (!std::filesystem::exists(root / "Splatters")) GTEST_SKIP() << "gimp-data is not installed";
    struct Case {
        const char* file;
        float spacing;
    } cases[] = {
        {"Splatters/Sponge-01.gbr", 0.3f},  // its header says 30
        {"Fun/pepper.gbr", 1.0f},
        {"Media/Bristles-01.gbr", 0.03f},
        {"Legacy/vine.gih", 0.3f},  // a hose: its first tip's header
    };
    for (const Case& c : cases) {
        fixtures::SlotImport import((root / c.file).string());
        ASSERT_EQ(import.status, VELMO_OK) << c.file << ": " << import.message;
        EXPECT_FLOAT_EQ(import.brush(0).params.spacing, c.spacing) << c.file;
    }
}

TEST(GimpCorpus, EveryParametricBrushImportsAsARoundDab) {
    const std::filesystem::path root = VELMO_GIMP_BRUSHES;
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "gimp-data is not installed";
    int imported = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (item.path().extension() != ".vbr") continue;
        const std::string path = item.path().string();
        fixtures::SlotImport import(path);
        ASSERT_EQ(import.status, VELMO_OK) << path << ": " << import.message;
        ASSERT_EQ(import.count(), 1u) << path;
        const VelmoBrushParams& p = import.brush(0).params;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH) << path;
        EXPECT_EQ(p.has_tip, 0u) << path;
        EXPECT_TRUE(import.brush(0).tip.empty()) << path;
        EXPECT_FALSE(import.name(0).empty()) << path;
        EXPECT_GT(p.size, 0.0f) << path;
        EXPECT_GT(p.spacing, 0.0f) << path;
        // Roundness is the inverse of the aspect ratio, so it can reach 1 for a circle but never
        // 0.
        EXPECT_TRUE(p.roundness > 0.0f && p.roundness <= 1.0f) << path;
        EXPECT_EQ(p.reserved, -1) << path;
        ++imported;
    }
    EXPECT_GE(imported, 35);
}

// Shows how file values turn into brush values: a radius of 25 gives size 50, a spacing of 10
// gives 0.1, and aspect ratios of 4 and 2.5 give a roundness of 0.25 and 0.4. A square with two
// spikes gets only the shape note; five spikes add a second note on its own line.
TEST(GimpCorpus, ParametricBrushValues) {
    const std::filesystem::path root = VELMO_GIMP_BRUSHES;
    if (!std::filesystem::exists(root / "Basic")) GTEST_SKIP() << "gimp-data is not installed";
    struct Case {
        const char* file;
        const char* name;
        float size, spacing, hardness, roundness, angle;
        const char* notes;
    } cases[] = {
        // 1.0: radius 25, spacing 10, hardness 0.5, aspect ratio 1, angle 0.
        {"Hardness-050.vbr", "2. Hardness 050", 50, 0.1f, 0.5f, 1, 0, ""},
        // 1.5: a two-spiked square, hardness 0.95, aspect ratio 4.
        {"Block-01.vbr", "2. Block 01", 50, 0.1f, 0.95f, 0.25f, 0, "square parametric tip drawn round"},
        // 1.5: a five-spiked diamond, spacing 50, aspect ratio 2.5, angle 17.5.
        {"Star.vbr", "2. Star", 50, 0.5f, 1, 0.4f, 17.5f,
         "diamond parametric tip drawn round\n5-spiked parametric tip drawn round"},
    };
    for (const Case& c : cases) {
        fixtures::SlotImport import((root / "Basic" / c.file).string());
        ASSERT_EQ(import.status, VELMO_OK) << c.file << ": " << import.message;
        const VelmoBrushParams& p = import.brush(0).params;
        EXPECT_EQ(import.name(0), c.name) << c.file;
        EXPECT_EQ(p.size, c.size) << c.file;
        EXPECT_FLOAT_EQ(p.spacing, c.spacing) << c.file;
        EXPECT_FLOAT_EQ(p.hardness, c.hardness) << c.file;
        EXPECT_FLOAT_EQ(p.roundness, c.roundness) << c.file;
        EXPECT_EQ(p.angle, c.angle) << c.file;
        EXPECT_EQ(import.notes(0), c.notes) << c.file;
    }
}

}  // namespace
}  // namespace velmo
