#include "common/record_curves.h"

#include <gtest/gtest.h>

#include <vector>

namespace velmo {
namespace {

// Points whose x is their own index and y its negation, so each kept slot
// says which source point it took.
std::vector<CurvePoint> IndexedPoints(size_t n) {
    std::vector<CurvePoint> points;
    for (size_t i = 0; i < n; ++i) points.push_back({float(i), -float(i)});
    return points;
}

TEST(ThinCurve, KeepsUpToSixteenAndSpreadsLongerCurvesEvenly) {
    struct Case {
        size_t points;
        std::vector<float> kept;  // the source index of each slot written
    } cases[] = {
        {1, {0}},
        {2, {0, 1}},
        {16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
        // round(16 i / 15): slot 8 is 8.53, so it takes 9; slot 7 is 7.47.
        {17, {0, 1, 2, 3, 4, 5, 6, 7, 9, 10, 11, 12, 13, 14, 15, 16}},
        {31, {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28, 30}},
        // round(4095 i / 15) = 273 i: the last point always stays.
        {4096, {0, 273, 546, 819, 1092, 1365, 1638, 1911, 2184, 2457, 2730, 3003, 3276, 3549, 3822, 4095}},
    };
    for (const Case& c : cases) {
        CurvePoints out{};
        ASSERT_EQ(ThinCurve(IndexedPoints(c.points), out), c.kept.size()) << c.points;
        for (size_t i = 0; i < c.kept.size(); ++i) {
            EXPECT_EQ(out[i][0], c.kept[i]) << c.points << " points, slot " << i;
            EXPECT_EQ(out[i][1], -c.kept[i]) << c.points << " points, slot " << i;
        }
    }
}

TEST(ThinCurve, LeavesSlotsPastThePointsWritten) {
    CurvePoints out;
    for (auto& point : out) point[0] = point[1] = 7.0f;
    EXPECT_EQ(ThinCurve({}, out), 0u);
    EXPECT_EQ(ThinCurve(IndexedPoints(3), out), 3u);
    EXPECT_EQ(out[2][0], 2.0f);
    EXPECT_EQ(out[3][0], 7.0f);
    EXPECT_EQ(out[15][1], 7.0f);
}

TEST(StoreCurve, ZeroesTheSlotsPastTheCountAndCapsItAtSixteen) {
    CurvePoints points;
    for (uint32_t i = 0; i < 16; ++i) points[i][0] = points[i][1] = float(i + 1);
    struct Case {
        uint32_t count, stored;
    } cases[] = {{0, 0}, {3, 3}, {16, 16}, {40, 16}};
    for (const Case& c : cases) {
        CurvePoints field;
        for (auto& point : field) point[0] = point[1] = -1.0f;  // stale
        uint32_t field_count = 99;
        StoreCurve(points, c.count, field, field_count);
        EXPECT_EQ(field_count, c.stored) << c.count;
        for (uint32_t i = 0; i < 16; ++i) {
            const float expected = i < c.stored ? float(i + 1) : 0.0f;
            EXPECT_EQ(field[i][0], expected) << c.count << " slot " << i;
            EXPECT_EQ(field[i][1], expected) << c.count << " slot " << i;
        }
    }
}

}  // namespace
}  // namespace velmo
