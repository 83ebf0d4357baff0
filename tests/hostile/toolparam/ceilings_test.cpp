// The ceilings of toolparam's readers hold without allocating what a file
// claims: the 4096-line caps of tool files and lists, and bitmap sides.
// Figures come from the tracking allocator.
#include <gtest/gtest.h>

#include "bmp_fixtures.h"
#include "common/import_limits.h"
#include "common/plugin_frame.h"
#include "sai_tree.h"
#include "toolparam_import/sai/bmp_reader.h"
#include "toolparam_import/sai/ini_reader.h"
#include "toolparam_import/sai/sai_resources.h"
#include "tracking_allocator.h"

namespace velmo {
namespace {

using fixtures::Bytes;
// The unit of both peak bounds below: 2 * kMiB is 2097152 bytes.
constexpr uint64_t kMiB = 1 << 20;

// `count` key lines after a "[ToolParam]" header.
std::vector<std::string> ManyKeys(uint32_t count) {
    // The section header takes a line of its own, so `count` keys make `count` + 1 lines.
    std::vector<std::string> lines = {"[ToolParam]"};
    for (uint32_t i = 0; i < count; ++i) lines.push_back("key" + std::to_string(i) + "=" + std::to_string(i));
    return lines;
}

// Goes one way over the cap and one way under it. With the cap at 4096, 5000 key lines must give
// exactly 4096 entries, while 4095 must give all 4095. The second file has 4096 lines counting its
// header, so it also shows that the header is not counted as a key.
TEST(Ceilings, ToolFileReadsAtMost4096Keys) {
    const Bytes text = fixtures::CrLfText(ManyKeys(kMaxIniEntries + 904));
    EXPECT_EQ(ParseIni(text).entries.size(), size_t(kMaxIniEntries));
    EXPECT_EQ(ParseIni(fixtures::CrLfText(ManyKeys(kMaxIniEntries - 1))).entries.size(), size_t(kMaxIniEntries - 1));

    const fixtures::SaiTree tree;
    const std::string path = tree.Write("toolnrm/many.ini", text);
    VelmoImportHandle handle = nullptr;
    int32_t status;
    tracker::Figures figures;
    {
        tracker::Armed armed;
        status = ImportFileSlot(path.c_str(), &handle);
        figures = tracker::Read();
    }
    ASSERT_EQ(status, VELMO_OK) << LastErrorText();
    EXPECT_NE(NotesOf(handle->brushes[0].params).find("past 4096 keys"), std::string::npos);
    // The note is read out of the handle's own brush, so the release has to come after that check.
    ImportTable()->release(handle);
    EXPECT_LT(figures.peak_bytes, 2 * kMiB);
}

// Builds 4596 list lines against a cap of 4096, all of them before arming so that only the
// reader's memory counts. Just the size of the returned list is kept; the list itself is gone by
// the next statement, but its cost stays in peak_bytes.
TEST(Ceilings, ListReadsAtMost4096Entries) {
    const fixtures::SaiTree tree;
    std::vector<std::string> lines;
    for (uint32_t i = 0; i < kMaxListEntries + 500; ++i) lines.push_back("1,blotmap\\b" + std::to_string(i) + ".bmp");
    const std::string path = tree.WriteLines("brushform.conf", lines);
    tracker::Figures figures;
    size_t entries;
    {
        tracker::Armed armed;
        WorkAllowance work;
        entries = ReadSaiList(work, path).size();
        figures = tracker::Read();
    }
    EXPECT_EQ(entries, size_t(kMaxListEntries));
    EXPECT_LT(figures.peak_bytes, 2 * kMiB);
}

TEST(Ceilings, BitmapSidesAndClaimsAllocateNothingLarge) {
    // Overrides only the header's width and height. The pixel data stays that of a 2 x 2 image, so
    // each claim far exceeds what the file holds.
    auto lying = [](int32_t width, int32_t height) {
        fixtures::BmpOptions options;
        options.width_field = width;
        options.height_field = height;
        return fixtures::Bmp(2, 2, {1, 2, 3, 4}, options);  // 2 x 2 of real pixels
    };
    // At one byte a pixel, 4096 x 4096 would need 16 MiB, 256 times the 64 KiB allowed below. A
    // negative height is how a BMP marks rows stored top to bottom. INT32_MIN has no positive
    // counterpart in int32_t, so a side cannot simply be negated there.
    const struct {
        const char* what;
        Bytes bytes;
    } cases[] = {
        {"4096 x 4096 claimed over 4 pixels", lying(4096, 4096)},
        {"4096 x -4096 claimed", lying(4096, -4096)},
        {"4097 wide", lying(4097, 1)},
        {"4097 high", lying(1, 4097)},
        {"width of INT32_MIN", lying(INT32_MIN, 2)},
        {"height of INT32_MIN", lying(2, INT32_MIN)},
    };
    for (const auto& c : cases) {
        GrayPlane plane;
        bool decoded;
        tracker::Figures figures;
        {
            tracker::Armed armed;
            decoded = DecodeBmp(c.bytes, plane);
            figures = tracker::Read();
        }
        EXPECT_FALSE(decoded) << c.what;
        EXPECT_LT(figures.largest_request, 64u * 1024) << c.what;
    }
}

}  // namespace
}  // namespace velmo
