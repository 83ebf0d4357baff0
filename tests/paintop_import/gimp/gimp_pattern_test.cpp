#include "paintop_import/gimp/gimp_pattern.h"

#include <gtest/gtest.h>

#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpPattern;

TEST(ReadGimpPattern, EveryPixelDepthTurnsGreyByLuminanceOverWhite) {
    // Two pixels each: a light one and a dark one; where there is alpha, the
    // first is transparent and comes out white, the second opaque.
    struct Case {
        uint32_t bytes_per_pixel;
        Bytes pixels;
        Bytes grey;
    } cases[] = {
        {1, {200, 30}, {200, 30}},
        {2, {200, 0, 30, 255}, {255, 30}},
        {3, {255, 0, 0, 255, 255, 255}, {76, 255}},
        {4, {255, 0, 0, 0, 0, 0, 255, 255}, {255, 28}},
        // Half transparent black: grey 128 over white.
        {4, {0, 0, 0, 127, 0, 0, 0, 255}, {128, 0}},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        ASSERT_TRUE(ReadGimpPattern(GimpPattern(2, 1, c.bytes_per_pixel, c.pixels), plane)) << c.bytes_per_pixel;
        EXPECT_EQ(plane.width, 2) << c.bytes_per_pixel;
        EXPECT_EQ(plane.height, 1) << c.bytes_per_pixel;
        EXPECT_EQ(plane.pixels, c.grey) << c.bytes_per_pixel;
    }
}

TEST(ReadGimpPattern, RowsRunFromTheTopAndTheNameFillsTheHeader) {
    // 2 wide, 3 high, grey; a long name moves the pixels but not their order.
    GrayPlane plane;
    ASSERT_TRUE(ReadGimpPattern(GimpPattern(2, 3, 1, {1, 2, 3, 4, 5, 6}, std::string(300, 'n')), plane));
    EXPECT_EQ(plane.width, 2);
    EXPECT_EQ(plane.height, 3);
    EXPECT_EQ(plane.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
    // A header of exactly 24 bytes carries no name at all.
    Bytes nameless = GimpPattern(1, 1, 1, {9});
    nameless.erase(nameless.begin() + 24, nameless.begin() + 32);  // "pattern" and its NUL
    nameless[3] = 24;
    ASSERT_TRUE(ReadGimpPattern(nameless, plane));
    EXPECT_EQ(plane.pixels, Bytes{9});
}

TEST(ReadGimpPattern, RefusesBadHeaders) {
    const Bytes grey4{1, 2, 3, 4};
    Bytes short_pixels = GimpPattern(2, 2, 1, grey4);
    short_pixels.pop_back();
    Bytes bad_magic = GimpPattern(2, 2, 1, grey4);
    bad_magic[23] = 'X';
    Bytes small_header = GimpPattern(2, 2, 1, grey4);
    small_header[3] = 23;
    Bytes header_past_end = GimpPattern(2, 2, 1, grey4);
    header_past_end[0] = 0x7f;  // the header would run far beyond the data
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"version 2", GimpPattern(2, 2, 1, grey4, "p", 2)},
        {"version 0", GimpPattern(2, 2, 1, grey4, "p", 0)},
        {"0 bytes per pixel", GimpPattern(2, 2, 0, {})},
        {"5 bytes per pixel", GimpPattern(1, 1, 5, Bytes(5))},
        {"4097 wide", GimpPattern(4097, 1, 1, Bytes(4097))},
        {"4097 high", GimpPattern(1, 4097, 1, Bytes(4097))},
        {"0 high", GimpPattern(1, 0, 1, {})},
        {"pixels one byte short", short_pixels},
        {"no GPAT magic", bad_magic},
        {"header size below 24", small_header},
        {"header size past the end", header_past_end},
        {"a GIMP brush", fixtures::GimpBrush(2, 2, 1, grey4)},
        {"23 bytes", Bytes(23, 0)},
        {"empty", {}},
        // 4096 x 4096 x 4 claimed by a file of a few bytes.
        {"huge claim", GimpPattern(4096, 4096, 4, Bytes(16))},
    };
    for (const Case& c : cases) {
        GrayPlane plane{1, 1, {77}};
        EXPECT_FALSE(ReadGimpPattern(c.file, plane)) << c.what;
        EXPECT_EQ(plane.pixels, Bytes{77}) << c.what << ": plane must stay as it was";
    }
}

}  // namespace
}  // namespace velmo
