/*
 * Checks how a bitmap becomes the tip or the paper texture of a brush, and how a tip is faded to a
 * round stamp. The stamp works in place on a gray plane, so its tests build planes in memory and
 * compare pixels. The loaders go through files: on success they fill one plane and set its flag,
 * and on failure they return a message and leave the brush as it was. Only LoadShapeTip can stamp,
 * and only when asked.
 */
#include "toolparam_import/sai/shape_texture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bmp_fixtures.h"
#include "common/brush_record.h"
#include "fixtures.h"

namespace velmo {
namespace {

// Whether the load succeeded; `error` gets the result's message.
bool Imported(const ReadResult& read, std::string& error) {
    // The message is copied on success too, so a text left in `error` by the caller is replaced.
    error = read.message;
    return read.ok();
}

using fixtures::Bytes;
using fixtures::FlatBmp;
using fixtures::TempDir;

GrayPlane Flat(int32_t width, int32_t height, uint8_t value = 255) {
    return GrayPlane{width, height, Bytes(size_t(width) * size_t(height), value)};
}

TEST(StampUnderDisc, SmallTilesGiveTheKnownValues) {
    // The disc is centred on the tile and its radius is half the shorter side. In the 4 x 4 tile
    // the radius is 2 and a corner pixel lies about 2.12 from the centre, so it goes to 0; in the
    // 3 x 3 tile the corner lies 1.41 out of 1.5, inside the fading rim, and keeps 182.
    struct Case {
        int32_t width, height;
        Bytes expected;
    } cases[] = {
        {1, 1, {255}},
        {2, 2, {255, 255, 255, 255}},
        {3, 3, {182, 255, 182, 255, 255, 255, 182, 255, 182}},
        {4, 4, {0, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 0}},
        // The radius is 1.5, centred on column 2.
        {5, 3, {0, 182, 255, 182, 0, 0, 255, 255, 255, 0, 0, 182, 255, 182, 0}},
        {3, 5, {0, 0, 0, 182, 255, 182, 255, 255, 255, 182, 255, 182, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        GrayPlane plane = Flat(c.width, c.height);
        StampUnderDisc(plane);
        EXPECT_EQ(plane.pixels, c.expected) << c.width << " x " << c.height;
    }
}

TEST(StampUnderDisc, LargeTileFadesOverItsOuterEdge) {
    GrayPlane plane = Flat(100, 100);
    StampUnderDisc(plane);
    auto at = [&](int x, int y) { return int(plane.pixels[size_t(y) * 100 + size_t(x)]); };
    EXPECT_EQ(at(0, 0), 0);
    EXPECT_EQ(at(49, 0), 32);
    EXPECT_EQ(at(50, 0), 32);
    // Inward from the top edge at column 49.
    const int column[] = {32, 95, 159, 223, 255};
    for (int y = 0; y < 5; ++y) EXPECT_EQ(at(49, y), column[y]) << "row " << y;
    // Symmetric about both centre lines.
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 100; ++x) {
            ASSERT_EQ(at(x, y), at(99 - x, y)) << x << "," << y;
            // Swapping x and y, together with the left-right mirror above, also proves the
            // top-bottom mirror.
            ASSERT_EQ(at(x, y), at(y, x)) << x << "," << y;
        }
    }
}

TEST(StampUnderDisc, InnerPixelsKeepTheirValueAndEdgesOnlyDarken) {
    Bytes before;
    // The cast wraps at 256, which gives a varied pattern, so a pixel that was moved or
    // overwritten would show.
    for (int i = 0; i < 40 * 30; ++i) before.push_back(uint8_t(i * 7));
    GrayPlane plane{40, 30, before};
    StampUnderDisc(plane);
    EXPECT_EQ(plane.pixels[size_t(15) * 40 + 20], before[size_t(15) * 40 + 20]);  // near the centre
    for (size_t i = 0; i < before.size(); ++i) ASSERT_LE(plane.pixels[i], before[i]) << i;
    EXPECT_EQ(plane.pixels[0], 0);
}

TEST(LoadShapeTip, DecodesAndStampsOnRequest) {
    WorkAllowance work;
    TempDir dir;
    const std::string path = dir.Write("blotmap/wet.bmp", FlatBmp(4, 4, 255));
    for (bool stamp : {false, true}) {
        ImportedBrush brush;
        std::string error = "untouched";
        ASSERT_TRUE(Imported(LoadShapeTip(work, path, brush, stamp), error));
        EXPECT_EQ(brush.params.has_tip, 1u);
        EXPECT_EQ(brush.params.has_texture, 0u);
        EXPECT_EQ(brush.tip.width, 4);
        // Pixel 0 is a corner, which the disc removes from a 4 x 4 tile; pixel 5 is column 1, row
        // 1, which it leaves alone.
        EXPECT_EQ(brush.tip.pixels[0], stamp ? 0 : 255);
        EXPECT_EQ(brush.tip.pixels[5], 255);
        EXPECT_TRUE(brush.texture.empty());
        EXPECT_EQ(error, "");  // a success says nothing
    }
}

TEST(LoadPaperTexture, NeverStamps) {
    WorkAllowance work;
    TempDir dir;
    ImportedBrush brush;
    ASSERT_TRUE(LoadPaperTexture(work, dir.Write("papertex/rough.bmp", FlatBmp(4, 4, 255, 24)), brush).ok());
    EXPECT_EQ(brush.params.has_texture, 1u);
    EXPECT_EQ(brush.params.has_tip, 0u);
    // Stamping would have taken the four corners to 0, so sixteen equal pixels prove that none
    // took place.
    EXPECT_EQ(brush.texture.pixels, Bytes(16, 255));
    EXPECT_TRUE(brush.tip.empty());
}

TEST(ShapeAndTextureLoads, FailuresNameTheFileAndLeaveThePlane) {
    WorkAllowance work;
    TempDir dir;
    Bytes compressed = FlatBmp(2, 2, 9);
    compressed[30] = 1;  // compression field: run-length
    const std::string root = dir.path().string();
    dir.Write("blotmap/bad.bmp", compressed);
    dir.Write("blotmap/empty.bmp", {});
    std::filesystem::create_directories(dir.path() / "blotmap" / "folder.bmp");
    struct Case {
        std::string path;
        // Messages carry only the last part of the path, whichever separator stands before it.
        const char* file_name;
    } cases[] = {
        {root + "\\blotmap\\wet.bmp", "wet.bmp"},  // missing
        {root + "\\blotmap\\bad.bmp", "bad.bmp"},
        {root + "/blotmap/empty.bmp", "empty.bmp"},
        {root + "/blotmap/folder.bmp", "folder.bmp"},
    };
    for (const Case& c : cases) {
        ImportedBrush brush;
        // The planes get values of their own and the two flags start out different, so a failed
        // load that clears a plane, sets a flag or resets one is noticed.
        brush.tip = GrayPlane{1, 1, {42}};
        brush.texture = GrayPlane{1, 1, {43}};
        brush.params.has_tip = 1;
        std::string error;
        EXPECT_FALSE(Imported(LoadShapeTip(work, c.path, brush, true), error));
        EXPECT_EQ(error, std::string("shape \"") + c.file_name + "\" could not be read");
        EXPECT_FALSE(Imported(LoadPaperTexture(work, c.path, brush), error));
        EXPECT_EQ(error, std::string("texture \"") + c.file_name + "\" could not be read");
        EXPECT_FALSE(LoadShapeTip(work, c.path, brush, false).ok());  // the message is not looked at
        EXPECT_EQ(brush.tip.pixels, Bytes{42}) << c.path;
        EXPECT_EQ(brush.texture.pixels, Bytes{43}) << c.path;
        EXPECT_EQ(brush.params.has_tip, 1u);
        EXPECT_EQ(brush.params.has_texture, 0u);
    }
}

}  // namespace
}  // namespace velmo
