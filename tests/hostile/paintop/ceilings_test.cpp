// The fixed ceilings of one import hold without allocating what a file
// claims.  Every figure here is measured by the tracking allocator: the
// largest single request, the peak of live bytes, and what the result
// keeps.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "abr_fixtures.h"
#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "hostile_fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "tracking_allocator.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
constexpr uint64_t kMiB = 1 << 20;

struct Outcome {
    int32_t status = -1;
    std::string message;
    tracker::Figures figures;  // after the import, before the release
    std::vector<ImportedBrush> brushes;
};

// Imports the file at `path` with the tracker armed; the brushes are copied
// out only when asked (copies of large planes would cost more than the test).
Outcome Import(const std::string& path, bool keep_brushes = false) {
    Outcome outcome;
    VelmoImportHandle handle = nullptr;
    {
        tracker::Armed armed;
        outcome.status = ImportFileSlot(path.c_str(), &handle);
        outcome.figures = tracker::Read();
    }
    outcome.message = LastErrorText();
    if (outcome.status == VELMO_OK) {
        for (const ImportedBrush& brush : handle->brushes) {
            outcome.brushes.push_back(keep_brushes ? brush : ImportedBrush{brush.params, {}, {}});
        }
        ImportTable()->release(handle);
    }
    return outcome;
}

// A file of `size` bytes that takes no room on disc.
std::string SparseFile(const fixtures::TempDir& dir, const std::string& name, uint64_t size) {
    const std::string path = dir.Write(name, {});
    EXPECT_EQ(::truncate(path.c_str(), off_t(size)), 0);
    return path;
}

TEST(Ceilings, FileWindowRefusesBeforeReading) {
    fixtures::TempDir dir;
    const struct {
        const char* what;
        uint64_t size;
    } cases[] = {
        {"512 MiB and one byte", kMaxFileBytes + 1},
        {"past a 32-bit size", (uint64_t(1) << 32) + 10},
    };
    for (const auto& c : cases) {
        const std::string path = SparseFile(dir, "big.gbr", c.size);
        const Outcome outcome = Import(path);
        EXPECT_EQ(outcome.status, VELMO_ERR_NOT_FOUND) << c.what;
        EXPECT_EQ(outcome.message, "could not read " + path) << c.what;
        EXPECT_LT(outcome.figures.peak_bytes, kMiB) << c.what;
    }
}

// A bundle of one preset whose tip is the member `tip`.
Bytes BundleWithTip(const fixtures::ZipMember& tip) {
    const std::string xml = fixtures::PresetXml(
        "Tip", "paintbrush", {{"brush_definition", "<Brush type=\"png_brush\" filename=\"tip.png\"/> "}});
    return fixtures::ZipArchive({{"paintoppresets/tip.kpp", fixtures::KppFile(xml, "tEXt")}, tip});
}

// A preset file whose paper texture is the pattern p.pat, embedded as
// `embedded` when given, and kept in its settings as `inline_copy`.
Bytes TexturedPreset(const Bytes& embedded, const std::string& inline_copy) {
    const std::string xml =
        fixtures::PresetXml("Textured", "paintbrush",
                            {{"Texture/Pattern/Enabled", "true"},
                             {"Texture/Pattern/PatternFileName", "p.pat"},
                             {"Texture/Pattern/Pattern", inline_copy}},
                            embedded.empty() ? "" : fixtures::EmbeddedResource("patterns", "p.pat", embedded));
    return fixtures::KppFile(xml, "tEXt");
}

// A raw Deflate stream of `count` zeros: the zlib stream without its
// 2-byte header and 4-byte check value.
Bytes RawZeros(uint64_t count) {
    const Bytes zlib = hostile::ZlibZeroStream(count);
    return Bytes(zlib.begin() + 2, zlib.end() - 4);
}

// A 6.2 Photoshop brush file whose one preset uses tip "t" and pattern "p"
// and holds `extra` besides.
Bytes AbrFileWith(const Bytes& tip_entry, const Bytes& pattern_entry, const fixtures::AbrValue& extra) {
    using namespace fixtures;
    const AbrValue preset =
        AbrObject("brushPreset", {{"Brsh", AbrObject("sampledBrush", {{"sampledData", AbrText("t")}})},
                                  {"useTexture", AbrBool(true)},
                                  {"Txtr", AbrObject("Ptrn", {{"Nm  ", AbrText("P")}, {"Idnt", AbrText("p")}})},
                                  {"more", extra}});
    return AbrSectionFile(6, 2, {{"samp", tip_entry}, {"patt", pattern_entry}, {"desc", AbrPresetsPayload({preset})}});
}

// A descriptor list of 10000 entries whose first entry is such a list, as
// deep as lists may nest, then 64 KiB of zeros: each claim fits the bytes
// left, but none of the entries is there.
fixtures::AbrValue NestedListClaims() {
    const Bytes claim = {0x00, 0x00, 0x27, 0x10};  // 10000, big-endian
    Bytes payload;
    for (uint32_t level = 0; level < kMaxAbrDescriptorDepth; ++level) {
        if (level > 0) payload.insert(payload.end(), {'V', 'l', 'L', 's'});
        payload.insert(payload.end(), claim.begin(), claim.end());
    }
    payload.resize(payload.size() + 65536);
    return fixtures::AbrRaw("VlLs", payload);
}

TEST(Ceilings, ClaimsBeyondTheBytesAllocateNothingLarge) {
    fixtures::ZipMember lying_member{"brushes/tip.png", fixtures::EncodePng(1, 1, 1, {7}), true};
    lying_member.uncompressed_size = 0xFFFFFFFFu;  // 4 GiB from a few bytes
    fixtures::ZipMember past_ceiling{"brushes/tip.png", {}, true};
    past_ceiling.raw = RawZeros(kMaxZipMemberBytes + 1);  // a true stream, one byte past the member ceiling
    past_ceiling.uncompressed_size = uint32_t(kMaxZipMemberBytes + 1);
    // A 16-bit tip flagged PackBits after 16 bytes of pixels: its compression
    // byte follows the length, ID, preamble, rectangle and depth.
    Bytes packed_tip = fixtures::AbrSampledEntry("t", 2, 4096, 4096, 16, false, Bytes(8));
    packed_tip[4 + 2 + 264 + 16 + 2] = 1;
    Bytes huge_header = fixtures::EncodePng(1, 1, 1, {7});
    huge_header[16] = huge_header[20] = 0x7F;  // IHDR claims about 2^31 x 2^31

    const struct {
        const char* what;
        const char* name;
        Bytes bytes;
    } cases[] = {
        {"GIMP tip claiming 4096 x 4096 x 4", "a.gbr", fixtures::GimpBrush(4096, 4096, 4, Bytes(16))},
        {"hose whose tip claims 4096 x 4096", "a.gih",
         fixtures::GimpHose("h", "1 ncells:1", {fixtures::GimpBrush(4096, 4096, 1, Bytes(16))})},
        {"bundle member claiming 4 GiB", "a.bundle", BundleWithTip(lying_member)},
        {"bundle member one byte past its ceiling", "b.bundle", BundleWithTip(past_ceiling)},
        {"bundle tip whose PNG header claims 2^31 squared", "c.bundle",
         BundleWithTip({"brushes/tip.png", huge_header})},
        {"embedded GIMP pattern claiming 4096 x 4096 x 4", "d.kpp",
         TexturedPreset(fixtures::GimpPattern(4096, 4096, 4, Bytes(16)), "")},
        {"pattern copy in the settings whose PNG header claims 2^31 squared", "e.kpp",
         TexturedPreset({}, fixtures::Base64(fixtures::BytesOf(fixtures::Base64(huge_header))))},
        // Photoshop tips and RGB patterns of 4096 x 4096 with 16 bytes of
        // pixels each, and a descriptor list claiming 65536 entries.
        {"Photoshop tip, pattern and list claiming more than they hold", "f.abr",
         AbrFileWith(fixtures::AbrSampledEntry("t", 2, 4096, 4096, 8, false, Bytes(16)),
                     fixtures::AbrPatternEntry("p", "P", 3, 4096, 4096, {Bytes(16), Bytes(16), Bytes(16)}, false),
                     fixtures::AbrRaw("VlLs", {0, 1, 0, 0}))},
        {"Photoshop lists nested as deep as they go, each claiming what the bytes after it allow", "l.abr",
         AbrFileWith(fixtures::AbrSampledEntry("t", 2, 4096, 4096, 8, false, Bytes(16)),
                     fixtures::AbrPatternEntry("p", "P", 3, 4096, 4096, {Bytes(16), Bytes(16), Bytes(16)}, false),
                     NestedListClaims())},
        {"Photoshop 16-bit PackBits tip and indexed pattern of 4096 x 4096 with 16 bytes", "g.abr",
         AbrFileWith(packed_tip, fixtures::AbrPatternEntry("p", "P", 2, 4096, 4096, {Bytes(16)}, false, Bytes(768)),
                     fixtures::AbrBool(true))},
        {"Procreate shape member claiming 4 GiB", "h.brush",
         hostile::ProcreateWith({"Shape.png", lying_member.data, true, {}, {}, {}, {}, {}, {}, 0xFFFFFFFFu}, false)},
        {"Procreate grain one byte past the member ceiling", "i.brushset",
         hostile::ProcreateWith(
             {"Grain.png", {}, true, past_ceiling.raw, {}, {}, {}, {}, {}, past_ceiling.uncompressed_size}, true)},
        {"Procreate shape whose PNG header claims 2^31 squared", "j.brushset",
         hostile::ProcreateWith({"Shape.png", huge_header}, true)},
        {"Procreate grain of 4097 x 1 pixels", "k.brush",
         hostile::ProcreateWith({"Grain.png", hostile::ZeroGreyPng(4097, 1, 8)}, false)},
    };
    fixtures::TempDir dir;
    for (const auto& c : cases) {
        const Outcome outcome = Import(dir.Write(c.name, c.bytes));
        EXPECT_TRUE(outcome.status == VELMO_OK || outcome.status == VELMO_ERR_FORMAT ||
                    outcome.status == VELMO_ERR_NOT_FOUND)
            << c.what;
        // The file itself, a copy of a member or two, and small things.
        EXPECT_LT(outcome.figures.largest_request, 2 * kMiB) << c.what;
        EXPECT_LT(outcome.figures.peak_bytes, 4 * kMiB) << c.what;
        for (const ImportedBrush& brush : outcome.brushes) {
            EXPECT_EQ(brush.params.has_tip, 0u) << c.what;
            EXPECT_EQ(brush.params.has_texture, 0u) << c.what;
        }
    }
}

TEST(Ceilings, PresetTextBufferStopsGrowingAtTheCeiling) {
    // A zTXt "preset" chunk whose text is a byte longer than a text may be.
    Bytes chunk = fixtures::BytesOf("preset");
    chunk.insert(chunk.end(), {0, 0});  // keyword end, method 0
    const Bytes stream = hostile::ZlibZeroStream(kMaxPresetTextBytes + 1);
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    Bytes header;
    fixtures::AppendBigEndian32(header, 1);
    fixtures::AppendBigEndian32(header, 1);
    header.insert(header.end(), {8, 0, 0, 0, 0});
    const Bytes file = fixtures::PngFile({{"IHDR", header}, {"zTXt", chunk}, {"IEND", {}}});

    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write("long.kpp", file));
    EXPECT_EQ(outcome.status, VELMO_ERR_FORMAT) << outcome.message;
    // Past the buffer its stream suggests (four times the stream, 1 MiB
    // here) the text is counted to the ceiling without being kept: nothing
    // near the ceiling is ever asked for.
    EXPECT_LE(outcome.figures.largest_request, 1 * kMiB);
    EXPECT_LT(outcome.figures.peak_bytes, 4 * kMiB);
}

TEST(Ceilings, BudgetKeepsAtMostItsPixels) {
    // Seventeen presets, each with its own 4096 x 4096 tip: 16 MiB apiece,
    // 272 MiB asked for, 256 MiB allowed.
    const Bytes tip = hostile::ZeroGreyPng(4096, 4096, 8);
    std::vector<fixtures::ZipMember> members;
    constexpr int kPresets = 17;
    for (int i = 0; i < kPresets; ++i) {
        const std::string name = "tip" + std::to_string(100 + i) + ".png";
        const std::string xml =
            fixtures::PresetXml("P" + std::to_string(100 + i), "paintbrush",
                                {{"brush_definition", "<Brush type=\"png_brush\" filename=\"" + name + "\"/> "}});
        members.push_back({"paintoppresets/p" + std::to_string(100 + i) + ".kpp", fixtures::KppFile(xml, "tEXt")});
        members.push_back({"brushes/" + name, tip});
    }
    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write("budget.bundle", fixtures::ZipArchive(members)));
    ASSERT_EQ(outcome.status, VELMO_OK) << outcome.message;
    ASSERT_EQ(outcome.brushes.size(), size_t(kPresets));
    for (int i = 0; i < kPresets; ++i) {
        EXPECT_EQ(outcome.brushes[size_t(i)].params.has_tip, i < 16 ? 1u : 0u) << i;
    }
    EXPECT_NE(
        NotesOf(outcome.brushes.back().params).find("left out: this file's images run past what one import holds"),
        std::string::npos);
    // What the result keeps, and what the import ever held at once: the kept
    // planes plus one tip's decoding.
    EXPECT_LT(outcome.figures.live_bytes, kImportPixelBudget + 16 * kMiB);
    EXPECT_LT(outcome.figures.peak_bytes, kImportPixelBudget + 128 * kMiB);
}

TEST(Ceilings, ProcreateBudgetKeepsAtMostItsPixels) {
    // Seventeen brushes of a set, each with its own 4096 x 4096 shape.
    constexpr int kBrushes = 17;
    const Bytes set = hostile::ProcreateSetOf(kBrushes, hostile::ZeroGreyPng(4096, 4096, 8));
    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write("budget.brushset", set));
    ASSERT_EQ(outcome.status, VELMO_OK) << outcome.message;
    ASSERT_EQ(outcome.brushes.size(), size_t(kBrushes));
    for (int i = 0; i < kBrushes; ++i) {
        EXPECT_EQ(outcome.brushes[size_t(i)].params.has_tip, i < 16 ? 1u : 0u) << i;
    }
    EXPECT_EQ(NotesOf(outcome.brushes.back().params),
              "shape \"Shape.png\" left out: this file's images run past what one import holds");
    EXPECT_LT(outcome.figures.live_bytes, kImportPixelBudget + 16 * kMiB);
    EXPECT_LT(outcome.figures.peak_bytes, kImportPixelBudget + 128 * kMiB);
}

TEST(Ceilings, ProcreateSetTakesAtMost4096Brushes) {
    const Bytes set = hostile::ProcreateSetOf(kMaxProcreateBrushes + 1, {});
    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write("s.brushset", set));
    ASSERT_EQ(outcome.status, VELMO_OK) << outcome.message;
    ASSERT_EQ(outcome.brushes.size(), size_t(kMaxProcreateBrushes));
    EXPECT_NE(
        NotesOf(outcome.brushes.back().params).find("the brush set goes on past 4096 brushes; the rest were left out"),
        std::string::npos);
    EXPECT_EQ(NameOf(outcome.brushes.back().params), "F4095");
}

TEST(Ceilings, BundleTakesAtMost4096Presets) {
    const std::string xml = fixtures::PresetXml(
        "Round", "paintbrush",
        {{"brush_definition",
          "<Brush type=\"auto_brush\"> <MaskGenerator diameter=\"9\" ratio=\"1\" type=\"circle\"/> </Brush> "}});
    const Bytes preset = fixtures::KppFile(xml, "tEXt");
    std::vector<fixtures::ZipMember> members;
    for (uint32_t i = 0; i <= kMaxBundlePresets; ++i) {
        members.push_back({"paintoppresets/p" + std::to_string(i) + ".kpp", preset});
    }
    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write("many.bundle", fixtures::ZipArchive(members)));
    ASSERT_EQ(outcome.status, VELMO_OK) << outcome.message;
    EXPECT_EQ(outcome.brushes.size(), size_t(kMaxBundlePresets));
    EXPECT_NE(NotesOf(outcome.brushes.back().params).find("past 4096 presets"), std::string::npos);
}

TEST(Ceilings, PhotoshopFileTakesAtMost4096Presets) {
    using namespace fixtures;
    const AbrValue round = AbrObject("brushPreset", {{"Brsh", AbrObject("computedBrush", {})}});
    fixtures::TempDir dir;
    const Outcome outcome = Import(dir.Write(
        "many.abr",
        AbrSectionFile(6, 2, {{"desc", AbrPresetsPayload(std::vector<AbrValue>(kMaxAbrPresets + 1, round))}})));
    ASSERT_EQ(outcome.status, VELMO_OK) << outcome.message;
    EXPECT_EQ(outcome.brushes.size(), size_t(kMaxAbrPresets));
    EXPECT_NE(NotesOf(outcome.brushes.back().params).find("past 4096 brushes"), std::string::npos);
}

}  // namespace
}  // namespace velmo
