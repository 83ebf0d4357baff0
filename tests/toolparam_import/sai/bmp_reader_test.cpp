#include "toolparam_import/sai/bmp_reader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "bmp_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bmp;
using fixtures::BmpOptions;
using fixtures::BmpRgb;
using fixtures::Bytes;
using fixtures::Rgb;

BmpOptions Options(uint16_t bits, bool top_down = false) {
    BmpOptions options;
    options.bits_per_pixel = bits;
    options.top_down = top_down;
    return options;
}

TEST(DecodeBmp, ColourBecomesWeightedGrey) {
    struct Case {
        Rgb colour;
        uint8_t grey;
    } cases[] = {
        {{255, 0, 0}, 76},      {{0, 255, 0}, 149}, {{0, 0, 255}, 28},
        {{255, 255, 255}, 255}, {{0, 0, 0}, 0},     {{200, 100, 50}, 124},
    };
    for (const Case& c : cases) {
        const std::string what =
            std::to_string(c.colour.r) + "," + std::to_string(c.colour.g) + "," + std::to_string(c.colour.b);
        // 24-bit, and 32-bit whatever its fourth byte holds: alpha plays no part.
        for (uint8_t fourth : {uint8_t(0), uint8_t(255)}) {
            for (uint16_t bits : {uint16_t(24), uint16_t(32)}) {
                BmpOptions options = Options(bits);
                options.fourth_byte = fourth;
                GrayPlane plane;
                ASSERT_TRUE(DecodeBmp(BmpRgb(1, 1, {c.colour}, options), plane)) << what;
                EXPECT_EQ(plane.pixels, Bytes{c.grey}) << what << " at " << bits << " bits";
            }
        }
        // 8-bit: the same colour through a one-entry palette.
        BmpOptions options = Options(8);
        options.palette = {c.colour};
        options.colours_used = 1;
        GrayPlane plane;
        ASSERT_TRUE(DecodeBmp(Bmp(1, 1, {0}, options), plane)) << what;
        EXPECT_EQ(plane.pixels, Bytes{c.grey}) << what << " through a palette";
    }
}

TEST(DecodeBmp, EveryLayoutAndWidthComesOutTopRowFirst) {
    // Widths 1 to 5 cover every row padding (0 to 3 bytes) at every depth.
    for (uint16_t bits : {uint16_t(8), uint16_t(24), uint16_t(32)}) {
        for (bool top_down : {false, true}) {
            for (int width = 1; width <= 5; ++width) {
                const int height = 3;
                Bytes grey;
                for (int i = 0; i < width * height; ++i) grey.push_back(uint8_t(17 * i + 3));
                Bytes file = Bmp(width, height, grey, Options(bits, top_down));
                GrayPlane plane;
                ASSERT_TRUE(DecodeBmp(file, plane)) << bits << " bits, width " << width;
                EXPECT_EQ(plane.width, width);
                EXPECT_EQ(plane.height, height);
                EXPECT_EQ(plane.pixels, grey) << bits << " bits, width " << width << ", top-down " << top_down;
            }
        }
    }
}

TEST(DecodeBmp, RowOrderFollowsTheHeightsSign) {
    // 2 x 2, 8-bit grey ramp palette: pixel data at 1078, stride 4.
    Bytes bottom_up = Bmp(2, 2, {1, 2, 3, 4}, Options(8));
    ASSERT_EQ(bottom_up[1078], 3);  // the first stored row is the bottom row
    Bytes top_down = Bmp(2, 2, {1, 2, 3, 4}, Options(8, true));
    ASSERT_EQ(top_down[1078], 1);
    for (const Bytes& file : {bottom_up, top_down}) {
        GrayPlane plane;
        ASSERT_TRUE(DecodeBmp(file, plane));
        EXPECT_EQ(plane.pixels, (Bytes{1, 2, 3, 4}));
    }
    // A 3-wide 24-bit image pads its 9 bytes of pixels to a 12-byte stride.
    EXPECT_EQ(Bmp(3, 2, Bytes(6, 9)).size(), 54u + 2 * 12);
}

TEST(DecodeBmp, PaletteRules) {
    // Two entries, an index past them reads 0.
    BmpOptions two = Options(8);
    two.palette = {{255, 255, 255}, {255, 0, 0}};
    two.colours_used = 2;
    GrayPlane plane;
    ASSERT_TRUE(DecodeBmp(Bmp(3, 1, {0, 1, 5}, two), plane));
    EXPECT_EQ(plane.pixels, (Bytes{255, 76, 0}));

    // colours used 0 means 256 entries, which the full grey ramp provides.
    ASSERT_TRUE(DecodeBmp(Bmp(2, 1, {200, 7}, Options(8)), plane));
    EXPECT_EQ(plane.pixels, (Bytes{200, 7}));

    // A 12-byte info header: 256 entries read from byte 26, whatever lies there.
    // The writer still puts 40 header bytes and the ramp at 54, so entry k of
    // the ramp is read as entry k + 7: index 10 gives grey 3, index 7 gives 0.
    BmpOptions core = Options(8);
    core.info_header_size = 12;
    ASSERT_TRUE(DecodeBmp(Bmp(2, 1, {10, 7}, core), plane));
    EXPECT_EQ(plane.pixels, (Bytes{3, 0}));
}

TEST(DecodeBmp, HeaderBytesMayBeReadAsPixelsAtDeepColour) {
    // 1 x 1 24-bit with the pixel data offset at 0: the pixel is "B", "M" and
    // the file size's low byte 58 as blue, green, red.
    BmpOptions options;
    options.pixel_offset = 0;
    GrayPlane plane;
    ASSERT_TRUE(DecodeBmp(BmpRgb(1, 1, {{1, 2, 3}}, options), plane));
    EXPECT_EQ(plane.pixels, Bytes{(77 * 58 + 150 * 'M' + 29 * 'B') >> 8});
}

TEST(DecodeBmp, LargestSidesAreAccepted) {
    BmpOptions options = Options(8, true);
    Bytes grey(size_t(4096) * 4096, 0);
    grey.back() = 99;
    GrayPlane plane;
    ASSERT_TRUE(DecodeBmp(Bmp(4096, 4096, grey, options), plane));  // height -4096
    EXPECT_EQ(plane.width, 4096);
    EXPECT_EQ(plane.height, 4096);
    EXPECT_EQ(plane.pixels.back(), 99);
    EXPECT_TRUE(DecodeBmp(Bmp(4096, 1, Bytes(4096, 1), Options(32)), plane));
}

TEST(DecodeBmp, RejectsLyingOrUnsupportedHeaders) {
    auto with = [](auto change, uint16_t bits = 24) {
        BmpOptions options = Options(bits);
        change(options);
        return Bmp(2, 2, {1, 2, 3, 4}, options);
    };
    Bytes good = Bmp(2, 2, {1, 2, 3, 4});
    Bytes not_bm = good;
    not_bm[1] = 'A';
    Bytes one_short = good;
    one_short.pop_back();
    Bytes palette_two = Bmp(2, 2, {1, 2, 3, 4}, [] {
        BmpOptions options = Options(8);
        options.palette = {{1, 1, 1}, {2, 2, 2}};
        return options;
    }());  // colours used 0 asks for 256 entries where only 2 are
    struct Case {
        const char* what;
        Bytes file;
    } cases[] = {
        {"empty", {}},
        {"53 bytes", Bytes(good.begin(), good.begin() + 53)},
        {"BA", not_bm},
        {"last row one byte short", one_short},
        {"width 0", with([](BmpOptions& o) { o.width_field = 0; })},
        {"width -2", with([](BmpOptions& o) { o.width_field = -2; })},
        {"width 4097", with([](BmpOptions& o) { o.width_field = 4097; })},
        {"width 2^31-1", with([](BmpOptions& o) { o.width_field = INT32_MAX; })},
        {"height 0", with([](BmpOptions& o) { o.height_field = 0; })},
        {"height 4097", with([](BmpOptions& o) { o.height_field = 4097; })},
        {"height -4097", with([](BmpOptions& o) { o.height_field = -4097; })},
        {"height -2^31", with([](BmpOptions& o) { o.height_field = INT32_MIN; })},
        {"height 3 of 2 rows", with([](BmpOptions& o) { o.height_field = 3; })},
        {"height -3 of 2 rows", with([](BmpOptions& o) { o.height_field = -3; })},
        {"width 3 of 2 columns, 32-bit", with([](BmpOptions& o) { o.width_field = 3; }, 32)},
        {"pixel offset one past", with([](BmpOptions& o) { o.pixel_offset = 55; })},
        {"pixel offset 2^32-1", with([](BmpOptions& o) { o.pixel_offset = UINT32_MAX; })},
        {"compression 1 at 8 bits", with([](BmpOptions& o) { o.compression = 1; }, 8)},
        {"compression 2 at 8 bits", with([](BmpOptions& o) { o.compression = 2; }, 8)},
        {"compression 3 at 24 bits", with([](BmpOptions& o) { o.compression = 3; })},
        {"compression 3 at 32 bits", with([](BmpOptions& o) { o.compression = 3; }, 32)},
        {"1 bit", with([](BmpOptions& o) { o.bits_field = 1; }, 8)},
        {"4 bits", with([](BmpOptions& o) { o.bits_field = 4; }, 8)},
        {"16 bits", with([](BmpOptions& o) { o.bits_field = 16; }, 32)},
        {"0 bits", with([](BmpOptions& o) { o.bits_field = 0; })},
        {"colours used 257", with([](BmpOptions& o) { o.colours_used = 257; }, 8)},
        {"colours used 300", with([](BmpOptions& o) { o.colours_used = 300; }, 8)},
        {"colours used 2^32-1", with([](BmpOptions& o) { o.colours_used = UINT32_MAX; }, 8)},
        {"palette past the pixel data", palette_two},
        {"8-bit offset inside the palette", with([](BmpOptions& o) { o.pixel_offset = 54 + 1020; }, 8)},
        {"8-bit offset inside the headers", with([](BmpOptions& o) { o.pixel_offset = 0; }, 8)},
        {"info header 2^32-1 at 8 bits", with([](BmpOptions& o) { o.info_header_size = UINT32_MAX; }, 8)},
    };
    for (const Case& c : cases) {
        GrayPlane plane{1, 1, {77}};
        EXPECT_FALSE(DecodeBmp(c.file, plane)) << c.what;
        EXPECT_EQ(plane.width, 1) << c.what << ": plane must stay as it was";
        EXPECT_EQ(plane.height, 1) << c.what;
        EXPECT_EQ(plane.pixels, Bytes{77}) << c.what;
    }
}

TEST(DecodeBmp, NoPrefixOfAValidFileReadsOutOfBounds) {
    // Every truncation of a file, at each depth: false or a whole image, never a stray read.
    for (uint16_t bits : {uint16_t(8), uint16_t(24), uint16_t(32)}) {
        Bytes file = Bmp(3, 2, {1, 2, 3, 4, 5, 6}, Options(bits));
        for (size_t size = 0; size < file.size(); ++size) {
            const Bytes prefix(file.begin(), file.begin() + std::ptrdiff_t(size));  // exact size, for the sanitizer
            GrayPlane plane;
            EXPECT_FALSE(DecodeBmp(prefix, plane)) << bits << " bits, " << size;
        }
    }
}

TEST(BmpBytesNeeded, TheFirstBytesItNamesDecodeAsTheWholeFileDoes) {
    // Each file with 1000 bytes of junk after its rows: only the junk goes unread.
    BmpOptions gap = Options(8);
    gap.gap = 10;
    BmpOptions offset_zero;
    offset_zero.pixel_offset = 0;  // the pixel is read from the headers
    BmpOptions wide_palette = Options(8);
    wide_palette.colours_used = 300;  // refused only once the palette is read
    const struct {
        const char* what;
        Bytes file;
        uint64_t needed;  // 0: the first bytes already refuse it
    } cases[] = {
        {"8 bits", Bmp(3, 2, {1, 2, 3, 4, 5, 6}, Options(8)), 54 + 1024 + 2 * 4},
        {"8 bits, a gap before the pixels", Bmp(3, 2, {1, 2, 3, 4, 5, 6}, gap), 54 + 1024 + 10 + 2 * 4},
        {"24 bits, top-down", Bmp(3, 2, {1, 2, 3, 4, 5, 6}, Options(24, true)), 54 + 2 * 12},
        {"32 bits", Bmp(3, 2, {1, 2, 3, 4, 5, 6}, Options(32)), 54 + 2 * 12},
        {"pixels at offset 0", BmpRgb(1, 1, {{1, 2, 3}}, offset_zero), 54},
        {"a palette longer than 256", Bmp(1, 1, {0}, wide_palette), 54 + 1024 + 4},
        {"not a bitmap", Bytes(100, 'B'), 0},
        {"too short for its headers", Bytes{'B', 'M', 0, 0}, 0},
    };
    for (const auto& c : cases) {
        Bytes whole = c.file;
        whole.insert(whole.end(), 1000, 0xEE);
        EXPECT_EQ(BmpBytesNeeded(whole), c.needed) << c.what;
        if (c.needed == 0) continue;
        const Bytes head(whole.begin(), whole.begin() + std::ptrdiff_t(c.needed));  // exact size, for the sanitizer
        GrayPlane from_whole, from_head;
        const bool decoded = DecodeBmp(whole, from_whole);
        EXPECT_EQ(DecodeBmp(head, from_head), decoded) << c.what;
        EXPECT_EQ(from_head.pixels, from_whole.pixels) << c.what;
    }
    // The rows of the last case run past the end of a file cut short.
    const Bytes file = Bmp(3, 2, {1, 2, 3, 4, 5, 6}, Options(24));
    EXPECT_EQ(BmpBytesNeeded(Bytes(file.begin(), file.begin() + 54)), 54 + 2 * 12);
}

}  // namespace
}  // namespace velmo
