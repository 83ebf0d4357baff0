#include "paintop_import/gimp/gimp_brush.h"

#include <gtest/gtest.h>

#include <optional>

#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpBrush;
using fixtures::GimpHose;

TEST(ReadGimpBrush, GreyTipKeepsItsBytesAndTheCallersName) {
    Bytes file = GimpBrush(3, 2, 1, {1, 2, 3, 4, 5, 6});  // H = 28: no name field
    GrayPlane plane;
    std::string name = "kept";
    uint64_t position = 0;
    ASSERT_TRUE(ReadGimpBrush(file, position, plane, &name, true));
    EXPECT_EQ(plane.width, 3);
    EXPECT_EQ(plane.height, 2);
    EXPECT_EQ(plane.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(name, "kept");
    EXPECT_EQ(position, file.size());
}

TEST(ReadGimpBrush, NameEndsAtNulOrHeaderEnd) {
    std::string name;
    GrayPlane plane;
    uint64_t position = 0;
    ASSERT_TRUE(ReadGimpBrush(GimpBrush(1, 1, 1, {9}, "Ink"), position, plane, &name, true));  // H = 32
    EXPECT_EQ(name, "Ink");

    // A name field without a NUL ends at the header's end.
    Bytes file = GimpBrush(1, 1, 1, {9}, "Ink");
    file[28 + 3] = 'y';  // the NUL becomes a letter
    position = 0;
    ASSERT_TRUE(ReadGimpBrush(file, position, plane, &name, true));
    EXPECT_EQ(name, "Inky");
}

TEST(ReadGimpBrush, RefusesBadHeaders) {
    const Bytes grey4{1, 2, 3, 4};
    Bytes short_pixels = GimpBrush(2, 2, 1, grey4);
    short_pixels.pop_back();
    Bytes bad_magic = GimpBrush(2, 2, 1, grey4);
    bad_magic[20] = 'g';
    Bytes small_header = GimpBrush(2, 2, 1, grey4);
    small_header[3] = 27;
    Bytes header_past_end = GimpBrush(2, 2, 1, grey4);
    header_past_end[0] = 0x7f;  // H far beyond the data
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"version 1", GimpBrush(2, 2, 1, grey4, "", 1)},
        {"2 bytes per pixel", GimpBrush(2, 2, 2, Bytes(8))},
        {"3 bytes per pixel", GimpBrush(2, 2, 3, Bytes(12))},
        {"4097 wide", GimpBrush(4097, 1, 1, Bytes(4097))},
        {"4097 high", GimpBrush(1, 4097, 1, Bytes(4097))},
        {"0 wide", GimpBrush(0, 1, 1, {})},
        {"pixels one byte short", short_pixels},
        {"no GIMP magic", bad_magic},
        {"header size below 28", small_header},
        {"header size past the end", header_past_end},
        {"27 bytes", Bytes(27, 0)},
        {"empty", {}},
        // Width and height whose product overflows 32 bits must not wrap.
        {"huge claim", GimpBrush(4096, 4096, 4, Bytes(16))},
    };
    for (const Case& c : cases) {
        GrayPlane plane{1, 1, {77}};
        uint64_t position = 0;
        EXPECT_FALSE(ReadGimpBrush(c.file, position, plane, nullptr, true)) << c.what;
        EXPECT_EQ(plane.pixels, Bytes{77}) << c.what << ": plane must stay as it was";
        EXPECT_EQ(position, 0u) << c.what;
    }
}

TEST(ReadGimpBrush, ColourPixelsBecomeCoverage) {
    // Tips of B = 4: R, G, B, A per pixel.  A tip whose pixels are all grey
    // paints its darkness times alpha whatever the flag; a colour tip paints
    // darkness times alpha as a mask, and its alpha otherwise.
    struct Case {
        const char* what;
        Bytes rgba;
        Bytes with_mask, without_mask;
    } cases[] = {
        {"black", {0, 0, 0, 255}, {255}, {255}},
        {"white", {255, 255, 255, 255}, {0}, {0}},
        {"half-transparent black", {0, 0, 0, 128}, {128}, {128}},
        {"light grey, half-transparent", {200, 200, 200, 128}, {27}, {27}},
        {"transparent white", {255, 255, 255, 0}, {0}, {0}},
        {"red", {255, 0, 0, 255}, {255 - 76}, {255}},
        // One colour pixel makes the whole tip a colour tip.
        {"grey beside red", {200, 200, 200, 255, 255, 0, 0, 255}, {55, 255 - 76}, {255, 255}},
        {"nearly grey", {200, 200, 201, 255}, {55}, {255}},
    };
    for (const Case& c : cases) {
        const Bytes file = GimpBrush(int32_t(c.rgba.size() / 4), 1, 4, c.rgba);
        for (bool mask : {true, false}) {
            GrayPlane plane;
            uint64_t position = 0;
            ASSERT_TRUE(ReadGimpBrush(file, position, plane, nullptr, mask)) << c.what;
            EXPECT_EQ(plane.pixels, mask ? c.with_mask : c.without_mask) << c.what << ", mask " << mask;
        }
    }
}

TEST(ReadGimpHose, CountsTipsAndReturnsTheFirst) {
    Bytes first = GimpBrush(2, 1, 1, {10, 20}, "first");
    Bytes second = GimpBrush(1, 1, 1, {30}, "second");
    struct Case {
        const char* parameters;
        int32_t count;
    } cases[] = {
        {"10 ncells:10 cellwidth:64", 10},
        {"-5 ncells:1", 0},
        {"99999 ncells:1", 4096},
        {"  7", 7},
        {"+3", 3},
        {"none", 0},
        {"", 0},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        std::string name;
        int32_t count = -1;
        ASSERT_TRUE(ReadGimpHose(GimpHose("Hose\r", c.parameters, {first, second}), plane, &name, &count, true))
            << c.parameters;
        EXPECT_EQ(count, c.count) << c.parameters;
        EXPECT_EQ(name, "Hose\r");  // a carriage return before the line feed stays in the name
        EXPECT_EQ(plane.pixels, (Bytes{10, 20}));
    }
}

TEST(ReadGimpHose, NeedsTwoLineFeedsAndAValidFirstTip) {
    GrayPlane plane;
    int32_t count = 0;
    Bytes tip = GimpBrush(1, 1, 1, {5});
    Bytes one_line = fixtures::BytesOf("name only\n");
    one_line.insert(one_line.end(), tip.begin(), tip.end());
    EXPECT_FALSE(ReadGimpHose(one_line, plane, nullptr, &count, true));
    EXPECT_FALSE(ReadGimpHose(fixtures::BytesOf("no line feed at all"), plane, nullptr, &count, true));
    EXPECT_FALSE(ReadGimpHose(GimpHose("h", "1", {}), plane, nullptr, &count, true));
    EXPECT_TRUE(plane.empty());
}

TEST(LoadTipImage, ChoosesTheReaderByExtension) {
    WorkAllowance work;
    Bytes gbr = GimpBrush(1, 1, 1, {200}, "n");
    GrayPlane plane;
    int32_t count = 0;
    EXPECT_TRUE(LoadTipImage(work, "dir/tip.GBR", gbr, plane, nullptr, &count, true));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LoadTipImage(work, "tip.jpg", gbr, plane, nullptr, &count, true));
    EXPECT_FALSE(LoadTipImage(work, "tip", gbr, plane, nullptr, &count, true));
    EXPECT_FALSE(LoadTipImage(work, "tip.gih", gbr, plane, nullptr, &count, true));
}

TEST(LoadTipImage, PngTipsUseAlphaOrDarkness) {
    WorkAllowance work;
    // 2x1 images in each channel layout.  Greys paint their darkness times
    // alpha; a colour image its alpha when any pixel is transparent, its
    // darkness when every pixel is opaque.
    struct Case {
        const char* what;
        int32_t channels;
        Bytes pixels;
        Bytes grey;
    } cases[] = {
        {"opaque grey", 1, {0, 200}, {255, 55}},
        {"grey with alpha", 2, {0, 255, 200, 128}, {255, 27}},
        {"grey written as RGB", 3, {0, 0, 0, 255, 255, 255}, {255, 0}},
        {"grey written as RGBA", 4, {0, 0, 0, 255, 200, 200, 200, 128}, {255, 27}},
        {"opaque colour", 3, {255, 0, 0, 255, 255, 255}, {255 - 76, 0}},
        {"colour with alpha", 4, {255, 0, 0, 255, 255, 255, 255, 100}, {255, 100}},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        ASSERT_TRUE(
            LoadTipImage(work, "t.png", fixtures::EncodePng(2, 1, c.channels, c.pixels), plane, nullptr, nullptr, true))
            << c.what;
        EXPECT_EQ(plane.pixels, c.grey) << c.what;
        // The flag is for GIMP colour tips only.
        ASSERT_TRUE(LoadTipImage(work, "t.png", fixtures::EncodePng(2, 1, c.channels, c.pixels), plane, nullptr,
                                 nullptr, false))
            << c.what;
        EXPECT_EQ(plane.pixels, c.grey) << c.what;
    }

    Bytes opaque = fixtures::EncodePng(2, 1, 3, {0, 0, 0, 255, 255, 255});
    GrayPlane plane;
    std::string name;
    ASSERT_TRUE(LoadTipImage(work, "Tips/Round.PNG", opaque, plane, &name, nullptr, true));
    EXPECT_EQ(name, "Round");

    Bytes truncated(opaque.begin(), opaque.begin() + long(opaque.size() / 2));
    GrayPlane untouched{1, 1, {3}};
    EXPECT_FALSE(LoadTipImage(work, "t.png", truncated, untouched, nullptr, nullptr, true));
    EXPECT_EQ(untouched.pixels, Bytes{3});
}

TEST(GimpTipSpacing, ReadsTheFirstHeader) {
    const Bytes gbr = GimpBrush(1, 1, 1, {5}, "n", 2, 30);
    struct Case {
        const char* what;
        std::string file_name;
        Bytes bytes;
        std::optional<uint32_t> spacing;
    } cases[] = {
        {"brush", "Sponge-01.gbr", gbr, 30},
        {"brush, upper-case extension", "a.GBR", gbr, 30},
        {"hose: its first tip's", "h.gih", GimpHose("h", "2", {gbr, GimpBrush(1, 1, 1, {5}, "m", 2, 100)}), 30},
        {"header cut short", "a.gbr", Bytes(gbr.begin(), gbr.begin() + 27), std::nullopt},
        {"header just long enough", "a.gbr", Bytes(gbr.begin(), gbr.begin() + 28), 30},
        {"hose without a parameter line", "h.gih", fixtures::BytesOf("h only\n"), std::nullopt},
        {"not a GIMP file", "a.png", gbr, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(GimpTipSpacing(c.file_name, c.bytes), c.spacing) << c.what;
}

}  // namespace
}  // namespace velmo
