// Every GIMP brush and hose that Debian's gimp-data installs imports
// through the slot, and each record keeps the record's invariants.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "plugin_frame.h"

namespace velmo {
namespace {

// Reads four bytes, most significant first, with no range check: the caller must know that `at` +
// 3 is inside `bytes`. Each byte is widened to uint32_t before its shift, so a high byte of 0x80
// or more never lands in the sign bit of an int. Bytes 00 00 00 1C give 28.
uint32_t BigEndian32At(const std::vector<uint8_t>& bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Binary mode keeps line-end bytes as they are on disk, which the offsets computed from these
// bytes depend on. A file that cannot be opened gives an empty vector.
std::vector<uint8_t> Slurp(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// Where the first tip's header starts: a hose has two text lines first.
size_t FirstTipOffset(const std::vector<uint8_t>& bytes, bool hose) {
    // A plain brush starts with its header. For a hose the result is one past the second newline:
    // in "Name\n4 ncells:4\n" the newlines sit at 4 and 15, so the tip starts at 16.
    if (!hose) return 0;
    auto first = std::find(bytes.begin(), bytes.end(), uint8_t('\n'));
    auto second = std::find(first + 1, bytes.end(), uint8_t('\n'));
    return size_t(second - bytes.begin()) + 1;
}

// Takes the expected values straight from each file's bytes and compares them with what the slot
// returns, so the importer is checked against the file rather than against itself.
TEST(GimpCorpus, EveryBrushAndHoseImports) {
    const std::filesystem::path root = VELMO_GIMP_BRUSHES;
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "gimp-data is not installed";
    int imported = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        std::string extension = item.path().extension().string();
        if (extension != ".gbr" && extension != ".gih") continue;
        std::string path = item.path().string();
        std::vector<uint8_t> bytes = Slurp(item.path());
        const bool hose = extension == ".gih";
        const size_t tip = FirstTipOffset(bytes, hose);
        // Covers every fixed header read below, the last of which ends at tip + 20; 28 bytes are
        // the seven 32-bit fields of a version 2 header.
        ASSERT_GE(bytes.size(), tip + 28) << path;

        VelmoImportHandle handle = nullptr;
        int32_t status = ImportFileSlot(path.c_str(), &handle);
        if (BigEndian32At(bytes, tip + 4) < 2) {  // version 1 tips are refused
            // A refused file yields no result to release, and it does not count towards
            // `imported`.
            EXPECT_EQ(status, VELMO_ERR_FORMAT) << path;
            continue;
        }
        ASSERT_EQ(status, VELMO_OK) << path << ": " << LastErrorText();
        ASSERT_EQ(handle->brushes.size(), 1u) << path;
        const ImportedBrush& brush = handle->brushes[0];
        const VelmoBrushParams& p = brush.params;
        EXPECT_EQ(p.reserved, -1) << path;
        EXPECT_EQ(p.has_tip, 1u) << path;
        EXPECT_EQ(p.has_texture, 0u) << path;
        EXPECT_TRUE(brush.texture.empty()) << path;
        // Searches the whole fixed array for a terminator, so a text that fills it without one
        // fails here instead of being read past its end.
        EXPECT_NE(std::memchr(p.notes, 0, sizeof p.notes), nullptr) << path;
        EXPECT_NE(std::memchr(p.name, 0, sizeof p.name), nullptr) << path;
        EXPECT_FALSE(NameOf(p).empty()) << path;
        // The plane is the first tip's size, and its pixels are all there.
        EXPECT_EQ(uint32_t(brush.tip.width), BigEndian32At(bytes, tip + 8)) << path;
        EXPECT_EQ(uint32_t(brush.tip.height), BigEndian32At(bytes, tip + 12)) << path;
        EXPECT_EQ(brush.tip.pixels.size(), size_t(brush.tip.width) * size_t(brush.tip.height)) << path;
        // The brush size is the longer side of the tip: 40 x 25 gives 40.
        EXPECT_EQ(p.size, float(std::max(brush.tip.width, brush.tip.height))) << path;
        EXPECT_EQ(p.kind, VELMO_KIND_BRUSH) << path;
        // A grey tip's pixels arrive unchanged.
        if (BigEndian32At(bytes, tip + 16) == 1) {
            // The header's first field is its own length including the brush name, so adding it to
            // `tip` lands on the first pixel. The comparison runs for the length of the imported
            // plane, so later tips of a hose are not looked at.
            size_t pixels = tip + BigEndian32At(bytes, tip);
            EXPECT_TRUE(std::equal(brush.tip.pixels.begin(), brush.tip.pixels.end(), bytes.begin() + long(pixels)))
                << path;
        }
        // `brush` and `p` refer into the handle, so it can only be released after the last check
        // on them.
        ImportTable()->release(handle);
        ++imported;
    }
    // Without this, a directory that exists but holds no brushes would pass with nothing checked.
    EXPECT_GT(imported, 50);
}

}  // namespace
}  // namespace velmo
