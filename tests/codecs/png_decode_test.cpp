// A PNG is decoded in its own channels, never widened to RGBA; the tip and
// the pattern made from it are what the picture's colours and alpha say,
// whichever of PNG's layouts holds them.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "codecs/image_decoders.h"
#include "kpp_fixtures.h"
#include "paintop_import/gimp/gimp_brush.h"
#include "paintop_import/krita/resources.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::PngChunk;

// A 3 x 1 PNG: IHDR, then `extra` (PLTE, tRNS) in order, one IDAT of the
// row after its filter byte 0, zlib-packed, and IEND.
Bytes ThreePixels(uint8_t depth, uint8_t colour_type, const Bytes& row, const std::vector<PngChunk>& extra = {}) {
    // Width 3 and height 1, big-endian; bits per sample, colour type;
    // Deflate, filtering by rows, no interlacing.
    const Bytes header = {0, 0, 0, 3, 0, 0, 0, 1, depth, colour_type, 0, 0, 0};
    Bytes filtered(row.size() + 1, 0);
    std::copy(row.begin(), row.end(), filtered.begin() + 1);
    std::vector<PngChunk> chunks = {{"IHDR", header}};
    for (const PngChunk& chunk : extra) chunks.push_back(chunk);
    chunks.push_back({"IDAT", fixtures::ZlibCompress(filtered)});
    chunks.push_back({"IEND", {}});
    return fixtures::PngFile(chunks);
}

TEST(DecodePng, EveryLayoutKeepsItsChannelsAndGivesTheSameGrey) {
    WorkAllowance work;
    // Two pictures.  Colours: red, green, blue, whose luma is 76, 149, 28.
    // Greys: 0, 100, 255.  A tip in greys only is its darkness times alpha;
    // an opaque colour tip is its darkness (255 - luma), one with any
    // transparency its alpha; a pattern is the luma, laid over white by its
    // alpha.
    const PngChunk palette{"PLTE", {255, 0, 0, 0, 255, 0, 0, 0, 255}};
    const Bytes colour_tip = {179, 106, 227}, colour_pattern = {76, 149, 28};
    const Bytes grey_tip = {255, 155, 0}, grey_pattern = {0, 100, 255};
    const struct {
        const char* what;
        Bytes png;
        int channels;
        Bytes tip;
        Bytes pattern;
    } cases[] = {
        {"RGB", ThreePixels(8, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255}), 3, colour_tip, colour_pattern},
        {"RGBA, opaque", ThreePixels(8, 6, {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255}), 4, colour_tip,
         colour_pattern},
        {"palette", ThreePixels(8, 3, {0, 1, 2}, {palette}), 3, colour_tip, colour_pattern},
        // Indices 0, 1, 2 in two bits each: 00 01 10, then padding.
        {"palette of 2 bits", ThreePixels(2, 3, {0x18}, {palette}), 3, colour_tip, colour_pattern},
        {"grey", ThreePixels(8, 0, {0, 100, 255}), 1, grey_tip, grey_pattern},
        // 16-bit samples arrive as their high bytes.
        {"grey of 16 bits", ThreePixels(16, 0, {0x00, 0xFF, 0x64, 0x01, 0xFF, 0xFF}), 1, grey_tip, grey_pattern},
        // Bits 0 1 1 stretch to 0, 255, 255.
        {"grey of 1 bit", ThreePixels(1, 0, {0x60}), 1, {255, 0, 0}, {0, 255, 255}},
        {"grey and alpha", ThreePixels(8, 4, {0, 255, 100, 128, 255, 0}), 2, {255, 155 * 128 / 255, 0}, {0, 177, 255}},
        {"RGBA", ThreePixels(8, 6, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0}), 4, {255, 128, 0}, {76, 202, 255}},
        // tRNS: grey 100, or pure green, is transparent; palette entries
        // 0 and 1 have alpha 255 and 64, entry 2 none given, so opaque.
        {"grey with a transparent grey",
         ThreePixels(8, 0, {0, 100, 255}, {{"tRNS", {0, 100}}}),
         2,
         {255, 0, 0},
         {0, 255, 255}},
        {"RGB with a transparent colour",
         ThreePixels(8, 2, {255, 0, 0, 0, 255, 0, 0, 0, 255}, {{"tRNS", {0, 0, 0, 255, 0, 0}}}),
         4,
         {255, 0, 255},
         {76, 255, 28}},
        {"palette with alpha",
         ThreePixels(8, 3, {0, 1, 2}, {palette, {"tRNS", {255, 64}}}),
         4,
         {255, 64, 255},
         {76, 228, 28}},
    };
    for (const auto& c : cases) {
        DecodedPng image;
        ASSERT_TRUE(DecodePng(work, c.png, image)) << c.what;
        EXPECT_EQ(image.width, 3) << c.what;
        EXPECT_EQ(image.height, 1) << c.what;
        EXPECT_EQ(image.channels, c.channels) << c.what;

        GrayPlane tip, pattern;
        ASSERT_TRUE(LoadTipImage(work, "t.png", c.png, tip, nullptr, nullptr, TipCoverage::ColourAlpha)) << c.what;
        EXPECT_EQ(tip.pixels, c.tip) << c.what;
        ASSERT_TRUE(DecodePatternImage(work, c.png, pattern)) << c.what;
        EXPECT_EQ(pattern.pixels, c.pattern) << c.what;
    }
}

// A row of 37 pixels: two blocks of sixteen and five more, as the grey
// conversions take them.  The one pixel that decides a rule (a colour among
// greys, a transparent one among opaque) stands in the first block, the
// second or the last five; every pixel must come out as its own rule says.
TEST(DecodePng, LongRowsTurnGreyPixelForPixelWhereverTheDecidingPixelLies) {
    WorkAllowance work;
    constexpr int kWidth = 37;
    auto png_of = [](uint8_t colour_type, const Bytes& row) {
        const Bytes header = {0, 0, 0, kWidth, 0, 0, 0, 1, 8, colour_type, 0, 0, 0};
        Bytes filtered(row.size() + 1, 0);
        std::copy(row.begin(), row.end(), filtered.begin() + 1);
        return fixtures::PngFile({{"IHDR", header}, {"IDAT", fixtures::ZlibCompress(filtered)}, {"IEND", {}}});
    };
    // The rules written out pixel by pixel: a tip in greys only is its
    // darkness times its alpha, else its alpha when any pixel is less than
    // opaque, else its darkness; a pattern is the luma laid over white by
    // its alpha.
    auto rules = [](const std::vector<std::array<uint8_t, 4>>& rgba, Bytes& tip, Bytes& pattern) {
        bool grey = true, transparent = false;
        for (const auto& p : rgba) {
            grey = grey && p[0] == p[1] && p[1] == p[2];
            transparent = transparent || p[3] < 255;
        }
        tip.clear();
        pattern.clear();
        for (const auto& p : rgba) {
            const uint32_t luma = (77u * p[0] + 150u * p[1] + 29u * p[2]) >> 8;
            tip.push_back(grey ? uint8_t((255u - p[0]) * p[3] / 255u) : transparent ? p[3] : uint8_t(255u - luma));
            pattern.push_back(uint8_t((luma * p[3] + 255u * (255u - p[3]) + 127u) / 255u));
        }
    };
    for (const int odd : {3, 20, 34}) {
        const struct {
            const char* what;
            uint8_t colour_type;
            int channels;
            bool colour_at_odd, transparent_at_odd;
        } layouts[] = {
            {"RGBA greys, one transparent", 6, 4, false, true},       {"RGBA greys, one colour", 6, 4, true, false},
            {"RGBA greys, one transparent colour", 6, 4, true, true}, {"RGB greys, one colour", 2, 3, true, false},
            {"grey and alpha, one transparent", 4, 2, false, true},
        };
        for (const auto& layout : layouts) {
            std::vector<std::array<uint8_t, 4>> rgba;
            Bytes row;
            for (int i = 0; i < kWidth; ++i) {
                const uint8_t v = uint8_t(7 * i);
                std::array<uint8_t, 4> p = {v, v, v, 255};
                if (i == odd && layout.colour_at_odd) p = {v, uint8_t(v + 90), uint8_t(v + 20), 255};
                if (i == odd && layout.transparent_at_odd) p[3] = 40;
                rgba.push_back(p);
                if (layout.channels == 2) row.insert(row.end(), {p[0], p[3]});
                if (layout.channels >= 3) row.insert(row.end(), p.begin(), p.begin() + 3);
                if (layout.channels == 4) row.push_back(p[3]);
            }
            Bytes tip, pattern;
            rules(rgba, tip, pattern);
            const Bytes png = png_of(layout.colour_type, row);
            GrayPlane tip_plane, pattern_plane;
            ASSERT_TRUE(LoadTipImage(work, "t.png", png, tip_plane, nullptr, nullptr, TipCoverage::ColourAlpha))
                << layout.what << " at " << odd;
            EXPECT_EQ(tip_plane.pixels, tip) << layout.what << " at " << odd;
            ASSERT_TRUE(DecodePatternImage(work, png, pattern_plane)) << layout.what << " at " << odd;
            EXPECT_EQ(pattern_plane.pixels, pattern) << layout.what << " at " << odd;
        }
    }
}

}  // namespace
}  // namespace velmo
