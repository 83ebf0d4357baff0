// No list may keep an import busy for long: a list whose lines all name one
// large bitmap that never decodes reads its headers once, and ends as it
// would have otherwise: every such line logged.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "bmp_fixtures.h"
#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "recording_host.h"
#include "sai_tree.h"
#include "slot_import.h"
#include "toolparam_import/sai/bmp_reader.h"

namespace velmo {
namespace {

using fixtures::g_log;
using fixtures::kRecordingHost;

TEST(ImportWork, ListLinesNamingOneLargeBadBitmapReadItOnce) {
    const fixtures::SaiTree tree;
    // A 2 x 2 32-bit bitmap whose header claims 4096 x 4096 with its pixels
    // at 480 MiB, in a file made 512 MiB long without taking disc space:
    // the rows run past its end.
    fixtures::BmpOptions options;
    options.bits_per_pixel = 32;
    options.width_field = 4096;
    options.height_field = 4096;
    options.pixel_offset = uint32_t(kMaxFileBytes - (32 << 20));
    const std::string big = tree.Write("blotmap/big.bmp", fixtures::Bmp(2, 2, {1, 2, 3, 4}, options));
    ASSERT_EQ(::truncate(big.c_str(), off_t(kMaxFileBytes)), 0);
    std::vector<std::string> lines = {"1,blotmap\\ink.bmp"};  // the tree's readable 300 x 120 shape
    while (lines.size() < kMaxListEntries) lines.push_back("1,blotmap\\big.bmp");
    const std::string list = tree.WriteLines("brushform.conf", lines);

    g_log.clear();
    StoreHost(&kRecordingHost);
    ImportWorkFigures work;
    const fixtures::SlotImport import(list, ImportHooks{}, &work);
    StoreHost(nullptr);
    // Each file grew the allowance by its size once.  The list and the
    // readable shape were read whole (the shape's headers first); of the
    // large bitmap only its headers, which put its rows past its end.
    const uint64_t list_bytes = std::filesystem::file_size(list);
    const uint64_t ink_bytes = std::filesystem::file_size(tree.Path("blotmap/ink.bmp"));
    EXPECT_EQ(work.input_bytes, list_bytes + ink_bytes + kMaxFileBytes);
    EXPECT_EQ(work.spent, list_bytes + kBmpHeadBytes + ink_bytes + kBmpHeadBytes);

    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    EXPECT_EQ(import.name(0), "ink");
    EXPECT_EQ(import.brush(0).tip.width, 300);
    ASSERT_EQ(g_log.size(), kMaxListEntries - 1);
    for (const std::string& line : g_log) ASSERT_EQ(line, "shape \"big.bmp\" could not be read");
}

}  // namespace
}  // namespace velmo
