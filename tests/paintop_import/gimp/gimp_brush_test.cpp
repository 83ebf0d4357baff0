/*
 * Checks the readers for GIMP brushes, hoses and tip images against small files built in memory. A
 * brush read starts at a byte position and, on success, fills a grey plane and moves the position
 * past the pixels; a hose read passes over two text lines and then meets tips of that same format
 * one after another. The TipCoverage argument decides how pixels become coverage, so the same
 * bytes are read under several rules. Refusals are checked as well, mostly by their message and by
 * a plane that stays as it was.
 */
#include "paintop_import/gimp/gimp_brush.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpBrush;
using fixtures::GimpHose;

TEST(ReadGimpBrush, GreyTipKeepsItsBytesAndTheCallersName) {
    Bytes file = GimpBrush(3, 2, 1, {1, 2, 3, 4, 5, 6});  // H = 28: no name field
    GrayPlane plane;
    // The header has no room for a name here, so the reader must leave the string as it is. The
    // preset text would reveal an overwrite, even one with an empty string.
    std::string name = "kept";
    uint64_t position = 0;
    ASSERT_TRUE(ReadGimpBrush(file, position, plane, &name, TipCoverage::ColourAsMask));
    EXPECT_EQ(plane.width, 3);
    EXPECT_EQ(plane.height, 2);
    EXPECT_EQ(plane.pixels, (Bytes{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(name, "kept");
    // The 28 header bytes and 3 * 2 pixels make 34 bytes, so the position ends just past the
    // pixels, where the next tip of a hose would start.
    EXPECT_EQ(position, file.size());
}

TEST(ReadGimpBrush, NameEndsAtNulOrHeaderEnd) {
    std::string name;
    GrayPlane plane;
    uint64_t position = 0;
    ASSERT_TRUE(
        ReadGimpBrush(GimpBrush(1, 1, 1, {9}, "Ink"), position, plane, &name, TipCoverage::ColourAsMask));  // H = 32
    EXPECT_EQ(name, "Ink");

    // A name field without a NUL ends at the header's end.
    Bytes file = GimpBrush(1, 1, 1, {9}, "Ink");
    // The name starts at offset 28, so "Ink" fills 28 to 30 and its NUL sits at 31, the last byte
    // of the 32-byte header. With a letter there, only the header size keeps the name from running
    // on into the pixel 9.
    file[28 + 3] = 'y';  // the NUL becomes a letter
    // The read before moved the position to the end of its file; left there, the next read would
    // start past the header.
    position = 0;
    ASSERT_TRUE(ReadGimpBrush(file, position, plane, &name, TipCoverage::ColourAsMask));
    EXPECT_EQ(name, "Inky");
}

TEST(ReadGimpBrush, RefusesBadHeaders) {
    const Bytes grey4{1, 2, 3, 4};
    Bytes short_pixels = GimpBrush(2, 2, 1, grey4);
    short_pixels.pop_back();
    Bytes bad_magic = GimpBrush(2, 2, 1, grey4);
    bad_magic[20] = 'g';
    Bytes small_header = GimpBrush(2, 2, 1, grey4);
    // Header numbers are big-endian, so index 3 is the lowest byte of the header size: 28 becomes
    // 27, one below the smallest version 2 header.
    small_header[3] = 27;
    Bytes header_past_end = GimpBrush(2, 2, 1, grey4);
    // This is the highest byte of the header size, so 28 becomes 0x7f000000 + 28 = 2130706460, the
    // number the message has to show.
    header_past_end[0] = 0x7f;  // H far beyond the data
    // Cut to 27 bytes, the file still has the first 20, which hold the version. The reader learns
    // from them that it needs 28 and says so. The case of 27 zero bytes stops earlier, at version
    // 0, and the one-byte file fails the first demand for 20.
    Bytes version2_cut = GimpBrush(1, 1, 1, {9});
    version2_cut.resize(27);  // a version 2 header needs 28 bytes
    struct Case {
        const char* what;
        Bytes file;
        const char* why;  // after "not a GIMP brush: "
    } cases[] = {
        {"version 0", GimpBrush(2, 2, 1, grey4, "", 0), "the version is 0"},
        {"2 bytes per pixel", GimpBrush(2, 2, 2, Bytes(8)), "the tip has 2 bytes per pixel, not 1 or 4"},
        {"3 bytes per pixel", GimpBrush(2, 2, 3, Bytes(12)), "the tip has 3 bytes per pixel, not 1 or 4"},
        {"4097 wide", GimpBrush(4097, 1, 1, Bytes(4097)), "the tip is 4097 by 1 pixels, not 1 to 4096 a side"},
        {"4097 high", GimpBrush(1, 4097, 1, Bytes(4097)), "the tip is 1 by 4097 pixels, not 1 to 4096 a side"},
        {"0 wide", GimpBrush(0, 1, 1, {}), "the tip is 0 by 1 pixels, not 1 to 4096 a side"},
        {"pixels one byte short", short_pixels, "the pixels need 4 bytes, the file has 3 bytes left"},
        {"no GIMP magic", bad_magic, "the magic is not \"GIMP\""},
        {"header size below 28", small_header, "the header size 27 is below 28"},
        {"header size past the end", header_past_end, "the header size 2130706460 runs past the end of the file"},
        {"a version 2 header of 27 bytes", version2_cut, "the header needs 28 bytes, the file has 27 bytes left"},
        {"27 zero bytes", Bytes(27, 0), "the version is 0"},
        {"one byte", Bytes(1, 0), "the header needs 20 bytes, the file has 1 byte left"},
        {"empty", {}, "the header needs 20 bytes, the file has 0 bytes left"},
        // Width and height whose product overflows 32 bits must not wrap.
        {"huge claim", GimpBrush(4096, 4096, 4, Bytes(16)),
         "the pixels need 67108864 bytes, the file has 16 bytes left"},
    };
    for (const Case& c : cases) {
        // The known pixel 77 shows whether a refused read wrote to the plane. A refusal must leave
        // both plane and position alone, so a caller keeps what it had.
        GrayPlane plane{1, 1, {77}};
        uint64_t position = 0;
        const ReadResult read = ReadGimpBrush(c.file, position, plane, nullptr, TipCoverage::ColourAsMask);
        EXPECT_EQ(read.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(read.message, std::string("not a GIMP brush: ") + c.why) << c.what;
        EXPECT_EQ(plane.pixels, Bytes{77}) << c.what << ": plane must stay as it was";
        EXPECT_EQ(position, 0u) << c.what;
    }
}

// Darkness is 255 minus the grey, scaled by alpha with the fraction dropped: grey 200 at alpha 128
// gives 55 * 128 / 255 = 27.6, stored as 27. Red weighs in as grey 76, so its darkness is 179. The
// pixel 200, 200, 201 shows that only exactly equal channels count as grey: ColourAlpha gives it
// 255, not 55.
TEST(ReadGimpBrush, ColourPixelsBecomeCoverage) {
    // Tips of B = 4: R, G, B, A per pixel.  A tip whose pixels are all grey
    // paints its darkness times alpha, unless its grey is a lightness; a
    // colour tip paints darkness times alpha as a mask, and its alpha
    // otherwise; a lightness tip always paints its alpha.
    struct Case {
        const char* what;
        Bytes rgba;
        // The planes expected under ColourAsMask, ColourAlpha and Alpha, in that order; the loop
        // below pairs each with its rule.
        Bytes as_mask, colour_alpha, lightness;
    } cases[] = {
        {"black", {0, 0, 0, 255}, {255}, {255}, {255}},
        {"white", {255, 255, 255, 255}, {0}, {0}, {255}},
        {"half-transparent black", {0, 0, 0, 128}, {128}, {128}, {128}},
        {"light grey, half-transparent", {200, 200, 200, 128}, {27}, {27}, {128}},
        {"transparent white", {255, 255, 255, 0}, {0}, {0}, {0}},
        {"red", {255, 0, 0, 255}, {255 - 76}, {255}, {255}},
        // One colour pixel makes the whole tip a colour tip.
        {"grey beside red", {200, 200, 200, 255, 255, 0, 0, 255}, {55, 255 - 76}, {255, 255}, {255, 255}},
        {"nearly grey", {200, 200, 201, 255}, {55}, {255}, {255}},
    };
    for (const Case& c : cases) {
        // Four bytes make one pixel, so the width follows from the data: 8 bytes give a tip 2 wide
        // and 1 high.
        const Bytes file = GimpBrush(int32_t(c.rgba.size() / 4), 1, 4, c.rgba);
        for (const auto& [coverage, expected] :
             {std::pair{TipCoverage::ColourAsMask, c.as_mask}, std::pair{TipCoverage::ColourAlpha, c.colour_alpha},
              std::pair{TipCoverage::Alpha, c.lightness}}) {
            GrayPlane plane;
            uint64_t position = 0;
            ASSERT_TRUE(ReadGimpBrush(file, position, plane, nullptr, coverage)) << c.what;
            EXPECT_EQ(plane.pixels, expected) << c.what << ", rule " << int(coverage);
        }
    }
}

// The count is the number that begins the parameter line, held within 0 to 4096: -5 gives 0, 99999
// gives 4096, and a line without a leading number gives 0. It is what the line claims, not what
// the file holds, since each hose here has two tips. Even a count of 0 still yields the first tip.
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
        // No valid count is negative, so -1 would show that the reader never set it.
        int32_t count = -1;
        ASSERT_TRUE(ReadGimpHose(GimpHose("Hose\r", c.parameters, {first, second}), plane, &name, &count,
                                 TipCoverage::ColourAsMask))
            << c.parameters;
        EXPECT_EQ(count, c.count) << c.parameters;
        EXPECT_EQ(name, "Hose\r");  // a carriage return before the line feed stays in the name
        EXPECT_EQ(plane.pixels, (Bytes{10, 20}));
    }
}

TEST(ReadGimpHose, NeedsTwoLineFeedsAndAValidFirstTip) {
    Bytes tip = GimpBrush(1, 1, 1, {5});
    Bytes one_line = fixtures::BytesOf("name only\n");
    // The tip's bytes contain no line feed, so the search for the end of the second line runs out
    // at the end of the file.
    one_line.insert(one_line.end(), tip.begin(), tip.end());
    // The second tip is good and the first is not. The hose is refused all the same: the reader
    // does not pass over a faulty first tip to reach a later one.
    Bytes bad_first_tip = GimpHose("h", "2", {GimpBrush(1, 1, 3, Bytes(3)), tip});
    struct Case {
        const char* what;
        Bytes file;
        const char* why;  // after "not a GIMP brush: "
    } cases[] = {
        {"one line", one_line, "the hose's parameter line does not end"},
        {"no line feed", fixtures::BytesOf("no line feed at all"), "the hose's name line does not end"},
        {"no tips", GimpHose("h", "1", {}),
         "the hose's first tip: the header needs 20 bytes, the file has 0 bytes left"},
        {"a first tip of 3 bytes a pixel", bad_first_tip,
         "the hose's first tip: the tip has 3 bytes per pixel, not 1 or 4"},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        int32_t count = 0;
        const ReadResult read = ReadGimpHose(c.file, plane, nullptr, &count, TipCoverage::ColourAsMask);
        EXPECT_EQ(read.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(read.message, std::string("not a GIMP brush: ") + c.why) << c.what;
        EXPECT_TRUE(plane.empty()) << c.what;
    }
}

// The extension picks the reader, whatever its case, and the content must then fit. The same brush
// bytes load as .GBR but fail as .jpg, without an extension, and as .gih, where the two text lines
// are missing. A single brush counts as one tip.
TEST(LoadTipImage, ChoosesTheReaderByExtension) {
    WorkAllowance work;
    Bytes gbr = GimpBrush(1, 1, 1, {200}, "n");
    GrayPlane plane;
    int32_t count = 0;
    EXPECT_TRUE(LoadTipImage(work, "dir/tip.GBR", gbr, plane, nullptr, &count, TipCoverage::ColourAsMask));
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(LoadTipImage(work, "tip.jpg", gbr, plane, nullptr, &count, TipCoverage::ColourAsMask));
    EXPECT_FALSE(LoadTipImage(work, "tip", gbr, plane, nullptr, &count, TipCoverage::ColourAsMask));
    EXPECT_FALSE(LoadTipImage(work, "tip.gih", gbr, plane, nullptr, &count, TipCoverage::ColourAsMask));
}

// Grey 200 at alpha 128 paints 55 * 128 / 255 = 27, or 128 as a lightness. An opaque PNG falls
// back to darkness even under the lightness rule, so opaque grey 200 gives 55, where a GIMP colour
// tip under that rule gives 255.
TEST(LoadTipImage, PngTipsUseAlphaOrDarkness) {
    WorkAllowance work;
    // 2x1 images in each channel layout.  Greys paint their darkness times
    // alpha; a colour image its alpha when any pixel is transparent, its
    // darkness when every pixel is opaque.
    struct Case {
        const char* what;
        int32_t channels;
        Bytes pixels;
        Bytes grey, lightness;
    } cases[] = {
        {"opaque grey", 1, {0, 200}, {255, 55}, {255, 55}},
        {"grey with alpha", 2, {0, 255, 200, 128}, {255, 27}, {255, 128}},
        {"grey written as RGB", 3, {0, 0, 0, 255, 255, 255}, {255, 0}, {255, 0}},
        {"grey written as RGBA", 4, {0, 0, 0, 255, 200, 200, 200, 128}, {255, 27}, {255, 128}},
        {"opaque colour", 3, {255, 0, 0, 255, 255, 255}, {255 - 76, 0}, {255 - 76, 0}},
        {"colour with alpha", 4, {255, 0, 0, 255, 255, 255, 255, 100}, {255, 100}, {255, 100}},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        ASSERT_TRUE(LoadTipImage(work, "t.png", fixtures::EncodePng(2, 1, c.channels, c.pixels), plane, nullptr,
                                 nullptr, TipCoverage::ColourAsMask))
            << c.what;
        EXPECT_EQ(plane.pixels, c.grey) << c.what;
        // The colour-as-mask choice is for GIMP colour tips only.
        ASSERT_TRUE(LoadTipImage(work, "t.png", fixtures::EncodePng(2, 1, c.channels, c.pixels), plane, nullptr,
                                 nullptr, TipCoverage::ColourAlpha))
            << c.what;
        EXPECT_EQ(plane.pixels, c.grey) << c.what;
        // A lightness tip with any transparency paints its alpha.
        ASSERT_TRUE(LoadTipImage(work, "t.png", fixtures::EncodePng(2, 1, c.channels, c.pixels), plane, nullptr,
                                 nullptr, TipCoverage::Alpha))
            << c.what;
        EXPECT_EQ(plane.pixels, c.lightness) << c.what << ", lightness";
    }

    Bytes opaque = fixtures::EncodePng(2, 1, 3, {0, 0, 0, 255, 255, 255});
    GrayPlane plane;
    std::string name;
    // The name comes from the path, with the folder and the extension dropped. The upper-case
    // extension also shows that PNG files are matched without regard to case.
    ASSERT_TRUE(LoadTipImage(work, "Tips/Round.PNG", opaque, plane, &name, nullptr, TipCoverage::ColourAsMask));
    EXPECT_EQ(name, "Round");

    // Half a PNG lacks the rest of its image data, so it cannot be decoded, and the plane filled
    // beforehand must come through unchanged.
    Bytes truncated(opaque.begin(), opaque.begin() + long(opaque.size() / 2));
    GrayPlane untouched{1, 1, {3}};
    EXPECT_FALSE(LoadTipImage(work, "t.png", truncated, untouched, nullptr, nullptr, TipCoverage::ColourAsMask));
    EXPECT_EQ(untouched.pixels, Bytes{3});
}

// A version 1 brush: a 20-byte big-endian header (header size, version 1,
// width, height, bytes per pixel), no magic and no spacing, then the name
// with its NUL, then the pixels.
Bytes Version1Brush(uint32_t width, uint32_t height, const Bytes& pixels, const std::string& name) {
    Bytes file;
    // The NUL counts as part of the header: "Old" gives 20 + 4 = 24, so the pixels start at offset
    // 24. An empty name still takes one byte, for a size of 21.
    const uint32_t header_size = 20 + uint32_t(name.size() + 1);
    for (uint32_t value : {header_size, 1u, width, height, 1u}) {
        // The highest byte goes out first: 24 is written as 0, 0, 0, 24.
        for (int shift = 24; shift >= 0; shift -= 8) file.push_back(uint8_t(value >> shift));
    }
    file.insert(file.end(), name.begin(), name.end());
    file.push_back(0);
    file.insert(file.end(), pixels.begin(), pixels.end());
    return file;
}

TEST(ReadGimpBrush, ReadsVersion1) {
    const Bytes file = Version1Brush(2, 1, {7, 200}, "Old");
    GrayPlane plane;
    std::string name;
    uint64_t position = 0;
    ASSERT_TRUE(ReadGimpBrush(file, position, plane, &name, TipCoverage::ColourAsMask));
    EXPECT_EQ(plane.width, 2);
    EXPECT_EQ(plane.pixels, (Bytes{7, 200}));
    EXPECT_EQ(name, "Old");
    // A header of 24 bytes and 2 pixels end at 26, the size of the file.
    EXPECT_EQ(position, file.size());

    Bytes short_pixels = file;
    short_pixels.pop_back();
    Bytes small_header = file;
    // The lower limit of the header size depends on the version: 20 here, 28 for version 2. This
    // is one below it.
    small_header[3] = 19;
    const std::pair<Bytes, std::string> refused[] = {
        {short_pixels, "not a GIMP brush: the pixels need 2 bytes, the file has 1 byte left"},
        {small_header, "not a GIMP brush: the header size 19 is below 20"},
        {Bytes(file.begin(), file.begin() + 19),
         "not a GIMP brush: the header needs 20 bytes, the file has 19 bytes left"},
    };
    for (const auto& [bad, message] : refused) {
        position = 0;
        EXPECT_EQ(ReadGimpBrush(bad, position, plane, nullptr, TipCoverage::ColourAsMask).message, message);
    }
}

// The reader looks for the first tip with a pixel above 0 and reports its index as the frame. If
// none paints, it falls back to the first tip, frame 0, and still succeeds. The count in the
// parameter line bounds the search: with a count of 1, the ink in the second tip is not
// considered.
TEST(ReadGimpHose, TakesTheFirstTipThatPaints) {
    const Bytes blank = GimpBrush(1, 1, 1, {0}), ink = GimpBrush(1, 1, 1, {90}), more = GimpBrush(1, 1, 1, {60});
    Bytes cut_short = GimpHose("h", "3", {blank, blank, ink});
    // The byte removed is the only pixel of ink, so the third tip cannot be read. That does not
    // fail the hose: the first tip was good, and it becomes the result although it is blank.
    cut_short.pop_back();
    struct Case {
        const char* what;
        Bytes file;
        uint8_t pixel;
        int32_t frame;
    } cases[] = {
        {"first paints", GimpHose("h", "2", {ink, more}), 90, 0},
        {"fades in", GimpHose("h", "4", {blank, blank, ink, more}), 90, 2},
        {"all blank", GimpHose("h", "2", {blank, blank}), 0, 0},
        {"count says fewer", GimpHose("h", "1", {blank, ink}), 0, 0},
        {"a later tip cut short", cut_short, 0, 0},
    };
    for (const Case& c : cases) {
        GrayPlane plane;
        int32_t frame = -1;
        ASSERT_TRUE(ReadGimpHose(c.file, plane, nullptr, nullptr, TipCoverage::ColourAsMask, &frame)) << c.what;
        EXPECT_EQ(plane.pixels, Bytes{c.pixel}) << c.what;
        EXPECT_EQ(frame, c.frame) << c.what;
    }
}

// The spacing fills offsets 24 to 27 of a version 2 header, so 28 bytes are enough even with the
// pixel cut off, while 27 give no value. In the hose the second tip says 100, which must not
// replace the 30 of the first.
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
        // Version 1 stores no spacing; GIMP takes 25.
        {"version 1", "a.gbr", Version1Brush(1, 1, {5}, ""), 25},
    };
    for (const Case& c : cases) EXPECT_EQ(GimpTipSpacing(c.file_name, c.bytes), c.spacing) << c.what;
}

}  // namespace
}  // namespace velmo
