// The sweep's cuts and corruptions come from the file alone: the same on
// every call, no more than asked, and on every boundary of the file's
// structure.
#include "sweep_positions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "fixtures.h"
#include "kpp_fixtures.h"
#include "zip_fixtures.h"

namespace {

using fixtures::Bytes;

bool Holds(const std::vector<uint64_t>& values, uint64_t value) {
    return std::find(values.begin(), values.end(), value) != values.end();
}

// A file with a padding member of `size` bytes, large enough that evenly
// spaced cuts alone would miss its boundaries.
struct StructureCase {
    const char* what;
    std::function<Bytes()> build;
    std::function<std::vector<uint64_t>(const Bytes&)> boundaries;  // those that must be found
};

const std::vector<StructureCase>& StructureCases() {
    static const std::vector<StructureCase> cases = {
        // Signature, IHDR (13 bytes), a 40000-byte tEXt, IEND: chunks at 8, 33, 40045.
        {"png chunks",
         [] {
             return fixtures::PngFile({{"IHDR", Bytes(13, 1)}, {"tEXt", Bytes(40000, 'a')}, {"IEND", {}}});
         },
         [](const Bytes&) { return std::vector<uint64_t>{8, 33, 41, 40041, 40045, 40057}; }},
        // Two stored members of 30000 bytes, named "a" and "b": local headers
        // at 0 and 30031, data at 31 and 30062, then the directory.
        {"zip records",
         [] {
             return fixtures::ZipArchive({{"a", Bytes(30000, 'x')}, {"b", Bytes(30000, 'y')}});
         },
         [](const Bytes& bytes) {
             const fixtures::ZipLayout layout =
                 fixtures::ZipArchiveLayout({{"a", Bytes(30000, 'x')}, {"b", Bytes(30000, 'y')}});
             EXPECT_EQ(layout.bytes, bytes);
             return std::vector<uint64_t>{
                 0, 31, 30031, 30062, layout.directory_offset, layout.end_record_offset, bytes.size()};
         }},
        // A 200 x 200 grey brush: its header, then 40000 pixel bytes to the end.
        {"gimp brush", [] { return fixtures::GimpBrush(200, 200, 1, Bytes(40000, 7), "tip"); },
         [](const Bytes& bytes) {
             const uint64_t header = uint64_t(bytes[2]) << 8 | bytes[3];
             return std::vector<uint64_t>{0, 20, 28, header, bytes.size()};
         }},
        // Three text lines of 20000 characters each.
        {"text lines",
         [] { return fixtures::BytesOf(std::string(20000, 'k') + "\n" + std::string(20000, 'v') + "\n" + "end\n"); },
         [](const Bytes&) {
             return std::vector<uint64_t>{20001, 40002, 40006};
         }},
    };
    return cases;
}

TEST(SweepPositions, FindEveryBoundaryOfTheStructure) {
    for (const StructureCase& test : StructureCases()) {
        const Bytes bytes = test.build();
        const std::vector<uint64_t> found = sweep::StructureBoundaries(bytes);
        const std::vector<uint64_t> cuts = sweep::PrefixLengths(bytes, 96);
        const std::vector<uint64_t> corruptions = sweep::CorruptionOffsets(bytes, 96);
        for (uint64_t boundary : test.boundaries(bytes)) {
            EXPECT_TRUE(Holds(found, boundary)) << test.what << ": boundary " << boundary;
            EXPECT_TRUE(Holds(cuts, boundary)) << test.what << ": cut at " << boundary;
            if (boundary < bytes.size()) {
                EXPECT_TRUE(Holds(corruptions, boundary)) << test.what << ": corruption at " << boundary;
            }
        }
        EXPECT_TRUE(Holds(cuts, 0) && Holds(cuts, bytes.size())) << test.what;
        EXPECT_TRUE(std::is_sorted(cuts.rbegin(), cuts.rend())) << test.what << ": cuts longest first";
        EXPECT_LE(cuts.size(), 96u) << test.what;
        EXPECT_LE(corruptions.size(), 96u) << test.what;
        // The room left after the boundaries is filled.
        EXPECT_GE(cuts.size(), 90u) << test.what;
        EXPECT_GE(corruptions.size(), 90u) << test.what;
        EXPECT_EQ(cuts, sweep::PrefixLengths(bytes, 96)) << test.what << ": the same cuts every time";
    }
}

TEST(SweepPositions, SmallFileIsCutToEveryLengthAndCorruptedEverywhere) {
    const Bytes bytes = fixtures::PngFile({{"IHDR", Bytes(13, 1)}, {"IEND", {}}});  // 45 bytes
    const std::vector<uint64_t> cuts = sweep::PrefixLengths(bytes, 384);
    ASSERT_EQ(cuts.size(), bytes.size() + 1);
    for (uint64_t index = 0; index < cuts.size(); ++index) EXPECT_EQ(cuts[index], bytes.size() - index);
    EXPECT_EQ(sweep::CorruptionOffsets(bytes, 160).size(), bytes.size());
}

// Damaged structure is walked without reading past the end or looping:
// a chunk length past the end, a ZIP signature at the last bytes, a brush
// whose sizes wrap.
TEST(SweepPositions, DamagedStructureStaysInTheFile) {
    const std::vector<Bytes> damaged = {
        fixtures::PngFile({{"IHDR", Bytes(13, 1)}}),
        Bytes{'P', 'K', 3, 4},
        Bytes{'P', 'K', 1, 2, 'P', 'K', 3},
        fixtures::GimpBrush(0xFFFF, 0xFFFF, 0xFF, {}, "x"),
        Bytes{},
        Bytes{0},
    };
    for (size_t index = 0; index < damaged.size(); ++index) {
        Bytes bytes = damaged[index];
        if (index == 0) bytes[8 + 3] = 0xFF;  // IHDR claims 255 bytes
        for (uint64_t boundary : sweep::StructureBoundaries(bytes)) EXPECT_LE(boundary, bytes.size()) << index;
        for (uint64_t cut : sweep::PrefixLengths(bytes, 64)) EXPECT_LE(cut, bytes.size()) << index;
        for (uint64_t at : sweep::CorruptionOffsets(bytes, 64)) EXPECT_LT(at, bytes.size()) << index;
    }
}

}  // namespace
