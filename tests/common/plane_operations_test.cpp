#include "common/plane_operations.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmo {
namespace {

std::string PixelsOf(const GrayPlane& plane) { return std::string(plane.pixels.begin(), plane.pixels.end()); }

TEST(RotateQuarterTurns, TurnsClockwiseByWholeQuarters) {
    // 3 wide, 2 high:  a b c
    //                  d e f
    const GrayPlane plane{3, 2, {'a', 'b', 'c', 'd', 'e', 'f'}};
    struct Case {
        int32_t turns;
        int32_t width, height;
        const char* pixels;
    } cases[] = {
        {0, 3, 2, "abcdef"},         {4, 3, 2, "abcdef"},  {-4, 3, 2, "abcdef"},
        {1, 2, 3, "daebfc"},  // top row is the first column read bottom to top
        {5, 2, 3, "daebfc"},         {-3, 2, 3, "daebfc"}, {2, 3, 2, "fedcba"},
        {-2, 3, 2, "fedcba"},        {3, 2, 3, "cfbead"},  {-1, 2, 3, "cfbead"},
        {INT32_MIN, 3, 2, "abcdef"},
    };
    for (const Case& c : cases) {
        GrayPlane turned = RotateQuarterTurns(plane, c.turns);
        EXPECT_EQ(turned.width, c.width) << c.turns;
        EXPECT_EQ(turned.height, c.height) << c.turns;
        EXPECT_EQ(std::string(turned.pixels.begin(), turned.pixels.end()), c.pixels) << c.turns;
    }
    EXPECT_TRUE(RotateQuarterTurns(GrayPlane{}, 1).empty());
    // A single row turns into a single column.
    GrayPlane column = RotateQuarterTurns(GrayPlane{4, 1, {1, 2, 3, 4}}, 1);
    EXPECT_EQ(column.width, 1);
    EXPECT_EQ(column.height, 4);
    EXPECT_EQ(column.pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(MirrorPlane, FlipsColumnsRowsOrBoth) {
    // 3 wide, 3 high, so the middle row and column stay put:  a b c
    //                                                        d e f
    //                                                        g h i
    struct Case {
        bool flip_x, flip_y;
        const char* pixels;
    } cases[] = {
        {false, false, "abcdefghi"},
        {true, false, "cbafedihg"},
        {false, true, "ghidefabc"},
        {true, true, "ihgfedcba"},
    };
    for (const Case& c : cases) {
        GrayPlane plane{3, 3, {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i'}};
        const GrayPlane kept = plane;  // shares the pixels until the mirror writes
        MirrorPlane(plane, c.flip_x, c.flip_y);
        EXPECT_EQ(PixelsOf(plane), c.pixels) << c.flip_x << c.flip_y;
        EXPECT_EQ(PixelsOf(kept), "abcdefghi") << c.flip_x << c.flip_y;
    }
    GrayPlane empty;
    MirrorPlane(empty, true, true);
    EXPECT_TRUE(empty.empty());
}

TEST(InvertedPlane, TakesEveryValueFrom255) {
    const GrayPlane plane{2, 2, {0, 1, 128, 255}};
    const GrayPlane inverted = InvertedPlane(plane);
    EXPECT_EQ(inverted.width, 2);
    EXPECT_EQ(inverted.height, 2);
    EXPECT_EQ(inverted.pixels, (std::vector<uint8_t>{255, 254, 127, 0}));
    EXPECT_EQ(plane.pixels, (std::vector<uint8_t>{0, 1, 128, 255}));
}

}  // namespace
}  // namespace velmo
