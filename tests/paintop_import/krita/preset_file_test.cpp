#include <gtest/gtest.h>

#include <string>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::KppFile;
using fixtures::PresetXml;

using Import = fixtures::SlotImport;

TEST(ImportPresetFile, NoPresetTextFailsWithAMessageThatSaysWhy) {
    fixtures::TempDir dir;
    // A PNG of only IHDR (13 bytes of zeros) and IEND.
    const Bytes bare_png = fixtures::PngFile({{"IHDR", Bytes(13, 0)}, {"IEND", {}}});
    // The keyword is case-sensitive.
    const Bytes wrong_keyword =
        fixtures::PngFile({{"IHDR", Bytes(13, 0)}, {"tEXt", fixtures::TextChunkData("Preset", "<Preset/>")}});
    // The text chunk after IEND is never read.
    const Bytes after_end = fixtures::PngFile(
        {{"IHDR", Bytes(13, 0)}, {"IEND", {}}, {"tEXt", fixtures::TextChunkData("preset", "<Preset/>")}});
    Bytes truncated = KppFile(PresetXml("x", "paintbrush", {}));
    truncated.resize(40);  // 7 bytes into the chunk after IHDR
    Bytes cut_in_chunk = KppFile(PresetXml("x", "paintbrush", {}));
    cut_in_chunk.resize(50);  // within the text chunk's data
    // zTXt: the keyword, its NUL, method 0, then a stream that is no zlib.
    Bytes damaged_stream = fixtures::BytesOf(std::string("preset\0\0", 8) + "no zlib stream");
    const Bytes damaged = fixtures::PngFile({{"IHDR", Bytes(13, 0)}, {"zTXt", damaged_stream}, {"IEND", {}}});
    Bytes signature_only = fixtures::PngFile({});
    signature_only.resize(8);
    const std::string no_chunk = "no \"preset\" text chunk in the png";
    struct Case {
        const char* what;
        Bytes bytes;
        std::string why;  // after "not a Krita preset: "
    } cases[] = {
        {"no text chunk", bare_png, no_chunk},
        {"wrong keyword", wrong_keyword, no_chunk},
        {"after IEND", after_end, no_chunk},
        {"cut before a chunk's length and type", truncated, "a png chunk is cut short"},
        {"cut within a chunk", cut_in_chunk, "a png chunk is cut short"},
        {"a signature alone", signature_only, "the png ends before its first chunk"},
        {"a text that does not inflate", damaged, "the compressed \"preset\" text does not inflate"},
        {"not a png", fixtures::BytesOf("<Preset name=\"x\"/> is not a png"), "the file is not a png"},
    };
    for (const Case& c : cases) {
        Import import(dir.Write("bad.kpp", c.bytes));
        EXPECT_EQ(import.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(import.handle, nullptr) << c.what;
        EXPECT_EQ(import.message, "not a Krita preset: " + c.why) << c.what;
    }
}

TEST(ImportPresetFile, EveryTextChunkKindGivesOneBrush) {
    fixtures::TempDir dir;
    const std::string xml = PresetXml("Soft Round", "paintbrush", {{"OpacityValue", "0.75"}});
    for (const char* kind : {"tEXt", "iTXt", "zTXt"}) {
        Import import(dir.Write("Preset.KPP", KppFile(xml, kind)));
        ASSERT_EQ(import.status, VELMO_OK) << kind << ": " << import.message;
        EXPECT_EQ(import.message, "") << kind;
        ASSERT_EQ(import.count(), 1u) << kind;
        EXPECT_EQ(import.name(0), "Soft Round") << kind;
        EXPECT_EQ(import.brush(0).params.kind, VELMO_KIND_BRUSH) << kind;
        EXPECT_EQ(import.brush(0).params.opacity, 0.75f) << kind;
    }
}

TEST(ImportPresetFile, UnnamedPresetTakesTheFileStem) {
    fixtures::TempDir dir;
    const std::string xml = "<Preset paintopid=\"paintbrush\"> </Preset>";
    Import import(dir.Write("sub dir/Pencil.kpp", KppFile(xml)));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.name(0), "Pencil");
}

TEST(ImportPresetFile, TipsComeFromTheFileItself) {
    fixtures::TempDir dir;
    const std::string definition = "<Brush type=\"gbr_brush\" filename=\"ink.gbr\" scale=\"1\"/>";
    const Bytes tip = fixtures::GimpBrush(5, 3, 1, Bytes(15, 255));

    // The tip named but not embedded: one brush with a round dab and a note.
    Import missing(dir.Write("missing.kpp", KppFile(PresetXml("m", "paintbrush", {{"brush_definition", definition}}))));
    ASSERT_EQ(missing.status, VELMO_OK) << missing.message;
    ASSERT_EQ(missing.count(), 1u);
    EXPECT_EQ(missing.notes(0), "tip \"ink.gbr\" could not be read: round dab used");
    EXPECT_EQ(missing.brush(0).params.has_tip, 0u);
    EXPECT_EQ(missing.brush(0).params.size, -1.0f);
    EXPECT_EQ(ImportTable()->tip_size(missing.handle, 0, nullptr, nullptr), VELMO_ERR_NOT_FOUND);

    // Embedded: the host gets the tip.
    const std::string xml = PresetXml("e", "paintbrush", {{"brush_definition", definition}},
                                      fixtures::EmbeddedResource("brushes", "ink.gbr", tip));
    Import embedded(dir.Write("embedded.kpp", KppFile(xml)));
    ASSERT_EQ(embedded.status, VELMO_OK) << embedded.message;
    EXPECT_EQ(embedded.notes(0), "");
    EXPECT_EQ(embedded.brush(0).params.has_tip, 1u);
    EXPECT_EQ(embedded.brush(0).params.size, 5.0f);
    int32_t width = 0, height = 0;
    EXPECT_EQ(ImportTable()->tip_size(embedded.handle, 0, &width, &height), VELMO_OK);
    EXPECT_EQ(width, 5);
    EXPECT_EQ(height, 3);
}

// A brush pack as it ships:
//   pack/paintoppresets/loose.kpp    names its tip by a path from its
//                                    maker's machine, and a GIMP pattern
//   pack/paintoppresets/packed.bundle  a bundle whose preset names the same
//   pack/brushes/ink.gbr             5 x 3 grey tip
//   pack/patterns/paper.pat          2 x 1 RGB pattern, red and white
TEST(ImportPresetFile, LoosePresetFindsItsTipAndPatternInItsPack) {
    fixtures::TempDir dir;
    const std::string xml =
        PresetXml("Loose", "paintbrush",
                  {{"brush_definition", "<Brush type=\"gbr_brush\" filename=\"C:/Users/me/ink.gbr\"/>"},
                   {"Texture/Pattern/Enabled", "true"},
                   {"Texture/Pattern/PatternFileName", "paper.pat"}});
    dir.Write("pack/brushes/ink.gbr", fixtures::GimpBrush(5, 3, 1, Bytes(15, 255)));
    dir.Write("pack/patterns/paper.pat", fixtures::GimpPattern(2, 1, 3, {255, 0, 0, 255, 255, 255}));

    Import loose(dir.Write("pack/paintoppresets/loose.kpp", KppFile(xml)));
    ASSERT_EQ(loose.status, VELMO_OK) << loose.message;
    EXPECT_EQ(loose.notes(0), "");
    EXPECT_EQ(loose.brush(0).params.has_tip, 1u);
    EXPECT_EQ(loose.brush(0).tip.width, 5);
    EXPECT_EQ(loose.brush(0).params.has_texture, 1u);
    EXPECT_EQ(loose.brush(0).texture.pixels, (Bytes{76, 255}));

    // A bundle's presets find their files only in the bundle, never on disk.
    const Bytes bundle = fixtures::ZipArchive({{"paintoppresets/p.kpp", KppFile(xml)}});
    Import packed(dir.Write("pack/paintoppresets/packed.bundle", bundle));
    ASSERT_EQ(packed.status, VELMO_OK) << packed.message;
    EXPECT_EQ(packed.brush(0).params.has_tip, 0u);
    EXPECT_EQ(packed.brush(0).params.has_texture, 0u);
    EXPECT_EQ(packed.notes(0),
              "tip \"C:/Users/me/ink.gbr\" could not be read: round dab used\n"
              "pattern \"paper.pat\" could not be read: no paper texture");
}

}  // namespace
}  // namespace velmo
