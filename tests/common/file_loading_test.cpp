// Which names a whole-file read opens.  Names can come from inside files (a
// preset's tip, a list's bitmap), so one that the system would read as
// another name must open nothing.
#include "common/file_loading.h"

#include <gtest/gtest.h>

#include <string>

#include "fixtures.h"

namespace velmo {
namespace {

TEST(FileLoading, OnlyTheNameAsGivenOpens) {
    fixtures::TempDir dir;
    const std::string tip = dir.Write("tip.gbr", {1, 2, 3});
    dir.Write("tip", {4});
    struct Case {
        std::string path;
        bool reads;
    } cases[] = {
        {tip, true},
        {tip + std::string("\0", 1), false},                          // a NUL at the end
        {dir.path().string() + std::string("/tip\0.gbr", 9), false},  // the system would open "tip"
        {tip + std::string("\0/../tip", 8), false},
        {"", false},
    };
    for (const Case& c : cases) {
        WorkAllowance work = FixedWorkAllowance(UINT64_MAX);
        ByteBuffer bytes;
        EXPECT_EQ(ReadWholeFile(work, c.path, bytes), c.reads) << c.path.size();
    }
}

}  // namespace
}  // namespace velmo
