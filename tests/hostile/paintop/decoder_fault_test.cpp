// The decoder's known fault: stb_image 2.27 overflows its heap when it
// reduces a very large 16-bit PNG to 8 bits for 4 channels.  The 256 MiB
// allocation ceiling keeps such an image from ever reaching that step: as
// an embedded tip or a bundle pattern it is an unreadable image, and under
// AddressSanitizer nothing is written out of bounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <new>

#include "codecs/image_decoders.h"
#include "common/import_limits.h"
#include "common/plugin_frame.h"
#include "hostile_fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "tracking_allocator.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;

// 32768 x 16384 16-bit grey: a gigabyte of rows in about a megabyte.
const Bytes& HugeSixteenBitPng() {
    static const Bytes png = hostile::ZeroGreyPng(32768, 16384, 16);
    return png;
}

TEST(DecoderFault, ZeroPngBuilderMakesWhatItSays) {
    WorkAllowance work;
    // The same stream shape at a size the decoder takes: every pixel black
    // and opaque.
    const Bytes small = hostile::ZeroGreyPng(300, 3, 16);
    DecodedPng image;
    ASSERT_TRUE(DecodePng(work, small, image));
    ASSERT_EQ(image.width, 300);
    ASSERT_EQ(image.height, 3);
    ASSERT_EQ(image.channels, 1);  // grey, without alpha
    const uint8_t* pixels = image.pixels.get();
    for (int i = 0; i < 300 * 3; ++i) ASSERT_EQ(pixels[i], 0) << i;
    EXPECT_LT(HugeSixteenBitPng().size(), 1200000u);
}

TEST(DecoderFault, HugeSixteenBitPngIsRefusedBelowTheCeiling) {
    WorkAllowance work;
    const Bytes& png = HugeSixteenBitPng();  // made before counting starts
    DecodedPng image;
    tracker::Figures figures;
    {
        tracker::Armed armed;
        EXPECT_FALSE(DecodePng(work, png, image));
        figures = tracker::Read();
    }
    EXPECT_LE(figures.largest_request, kMaxDecoderAllocation);
    EXPECT_LT(figures.peak_bytes, uint64_t(8) << 20) << "only the image data may be gathered";
    EXPECT_EQ(figures.live_blocks, 0u);
}

TEST(DecoderFault, SystemRefusingTheDecoderIsAMemoryFailure) {
    WorkAllowance work;
    // The ceiling's refusal is an unreadable image (above); the system's
    // refusal of an ordinary request ends the import like any other
    // refused allocation, so the slot reports the memory failure.
    const Bytes png = hostile::ZeroGreyPng(300, 3, 8);
    DecodedPng image;
    tracker::Armed armed(1, true);
    EXPECT_THROW(DecodePng(work, png, image), std::bad_alloc);
}

// Imports `bytes` as `name` through the slot and hands back its one brush.
ImportedBrush ImportOne(const std::string& name, const Bytes& bytes, tracker::Figures& figures) {
    fixtures::TempDir dir;
    const std::string path = dir.Write(name, bytes);
    VelmoImportHandle handle = nullptr;
    int32_t status;
    {
        tracker::Armed armed;
        status = ImportFileSlot(path.c_str(), &handle);
        figures = tracker::Read();
    }
    EXPECT_EQ(status, VELMO_OK) << LastErrorText();
    if (status != VELMO_OK) return {};
    EXPECT_EQ(handle->brushes.size(), 1u);
    ImportedBrush brush = handle->brushes.front();
    ImportTable()->release(handle);
    return brush;
}

TEST(DecoderFault, HugeSixteenBitPngAsEmbeddedTipIsUnreadable) {
    const std::string xml = fixtures::PresetXml(
        "Huge tip", "paintbrush",
        {{"brush_definition", "<Brush type=\"png_brush\" filename=\"huge.png\" spacing=\"0.1\"/> "}},
        fixtures::EmbeddedResource("brushes", "huge.png", HugeSixteenBitPng()));
    tracker::Figures figures;
    const ImportedBrush brush = ImportOne("huge.kpp", fixtures::KppFile(xml, "tEXt"), figures);
    EXPECT_EQ(brush.params.has_tip, 0u);
    EXPECT_NE(NotesOf(brush.params).find("tip \"huge.png\" could not be read: round dab used"), std::string::npos)
        << NotesOf(brush.params);
    EXPECT_LE(figures.largest_request, kMaxDecoderAllocation);
}

TEST(DecoderFault, HugeSixteenBitPngAsBundlePatternIsUnreadable) {
    const std::string xml =
        fixtures::PresetXml("Huge pattern", "paintbrush",
                            {{"brush_definition",
                              "<Brush type=\"auto_brush\" spacing=\"0.1\"> <MaskGenerator diameter=\"20\" "
                              "ratio=\"1\" type=\"circle\"/> </Brush> "},
                             {"Texture/Pattern/Enabled", "true"},
                             {"Texture/Pattern/PatternFileName", "huge.png"}});
    const Bytes bundle = fixtures::ZipArchive({
        {"mimetype", fixtures::BytesOf("application/x-krita-resourcebundle")},
        {"paintoppresets/huge.kpp", fixtures::KppFile(xml), true},
        {"patterns/huge.png", HugeSixteenBitPng()},
    });
    tracker::Figures figures;
    const ImportedBrush brush = ImportOne("huge.bundle", bundle, figures);
    EXPECT_EQ(brush.params.has_texture, 0u);
    EXPECT_NE(NotesOf(brush.params).find("pattern \"huge.png\" could not be read: no paper texture"), std::string::npos)
        << NotesOf(brush.params);
    EXPECT_LE(figures.largest_request, kMaxDecoderAllocation);
}

}  // namespace
}  // namespace velmo
