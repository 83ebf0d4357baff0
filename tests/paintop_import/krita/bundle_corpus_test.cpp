// The resource bundles that Debian's krita-data installs, imported whole
// through the slot, checked against what a plain walk of each archive finds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "codecs/zip_reader.h"
#include "common/paths.h"
#include "common/plugin_frame.h"
#include "common/xml_entities.h"
#include "fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/krita/preset_xml.h"
#include "paintop_import/krita/resources.h"
#include "recording_host.h"

namespace velmo {
namespace {

using fixtures::g_log;

uint32_t BigEndian32At(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Whether the PNG holds a text chunk (tEXt, zTXt or iTXt) whose keyword is
// "preset": a walk of the chunks that shares nothing with the importer.
bool HasPresetChunk(std::span<const uint8_t> png) {
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (png.size() < 8 || std::memcmp(png.data(), kSignature, 8) != 0) return false;
    for (size_t at = 8; at + 12 <= png.size();) {
        const uint64_t length = BigEndian32At(png, at);
        if (at + 12 + length > png.size()) return false;
        const std::string type(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        // The keyword "preset" and its NUL open the chunk's data.
        if ((type == "tEXt" || type == "zTXt" || type == "iTXt") && length >= 7 &&
            std::memcmp(png.data() + at + 8, "preset", 7) == 0) {
            return true;
        }
        at += 12 + length;
    }
    return false;
}

// The "filename" of the <Brush> element in the brush_definition setting,
// or empty text.
std::string TipFileName(const std::string& xml) {
    const size_t param = xml.find("\"brush_definition\"");
    if (param == std::string::npos) return "";
    const size_t param_end = xml.find("</param>", param);
    const size_t brush = xml.find("<Brush ", param);
    if (brush == std::string::npos || brush > param_end) return "";
    const size_t tag_end = xml.find('>', brush);
    size_t value = xml.find(" filename=\"", brush);
    if (value == std::string::npos || value > tag_end) return "";
    value += 11;
    return xml.substr(value, xml.find('"', value) - value);
}

// The preset's own name attribute, or empty text.
std::string PresetName(const std::string& xml) {
    const size_t tag = xml.find("<Preset ");
    if (tag == std::string::npos) return "";
    const size_t tag_end = xml.find('>', tag);
    size_t value = xml.find(" name=\"", tag);
    if (value == std::string::npos || value > tag_end) return "";
    value += 7;
    return xml.substr(value, xml.find('"', value) - value);
}

// The member under patterns/ whose file name is the last component of
// `name`, as a preset from another machine names it; null when none.
const ZipEntry* PatternMemberByLastName(const std::vector<ZipEntry>& entries, const std::string& name) {
    const std::string last = name.substr(name.find_last_of("/\\:") + 1);
    for (const ZipEntry& entry : entries) {
        if (entry.name.starts_with("patterns/") && FileNameOf(entry.name) == last) return &entry;
    }
    return nullptr;
}

bool IsTipMember(const std::vector<ZipEntry>& entries, const std::string& file_name) {
    for (const ZipEntry& entry : entries) {
        if (!entry.name.starts_with("brushes")) continue;
        if (entry.name == "brushes/" + file_name || FileNameOf(entry.name) == file_name) return true;
    }
    return false;
}

// A bundle's preset members in directory order: those whose preset text
// a plain walk finds, and the log lines of the others.
struct BundlePresets {
    struct Readable {
        std::string member;
        std::string xml;
    };
    std::vector<Readable> readable;
    std::vector<std::string> unreadable;
};

BundlePresets WalkPresets(const std::vector<uint8_t>& archive, const std::vector<ZipEntry>& entries) {
    WorkAllowance work;
    BundlePresets presets;
    for (const ZipEntry& entry : entries) {
        if (!entry.name.starts_with("paintoppresets/") || !AsciiLower(entry.name).ends_with(".kpp")) continue;
        UnpackedMember member;
        PresetText xml;
        if (UnpackZipMember(work, archive, entry, member) && HasPresetChunk(member.bytes)) {
            EXPECT_TRUE(ExtractPresetXml(work, member.bytes, xml)) << entry.name;
            presets.readable.push_back({entry.name, std::string(xml.text)});
        } else {
            presets.unreadable.push_back("skipped unreadable preset " + entry.name);
        }
    }
    return presets;
}

using ResultHandle = std::unique_ptr<ImportResult, void (*)(VelmoImportHandle)>;

ResultHandle ImportThroughSlot(const std::filesystem::path& path) {
    VelmoImportHandle handle = nullptr;
    EXPECT_EQ(ImportFileSlot(path.string().c_str(), &handle), VELMO_OK) << path << ": " << LastErrorText();
    return ResultHandle(handle, ImportTable()->release);
}

void ExpectRecordInvariants(const ImportedBrush& brush, const std::string& where) {
    const VelmoBrushParams& p = brush.params;
    EXPECT_EQ(p.reserved, -1) << where;
    EXPECT_EQ(p.has_tip, brush.tip.empty() ? 0u : 1u) << where;
    EXPECT_EQ(p.has_texture, brush.texture.empty() ? 0u : 1u) << where;
    EXPECT_EQ(brush.tip.pixels.size(), brush.tip.byte_count()) << where;
    EXPECT_EQ(brush.texture.pixels.size(), brush.texture.byte_count()) << where;
    EXPECT_NE(std::memchr(p.notes, 0, sizeof p.notes), nullptr) << where;
    EXPECT_NE(std::memchr(p.name, 0, sizeof p.name), nullptr) << where;
    EXPECT_LE(NotesOf(p).size(), 511u) << where;
    EXPECT_GT(NameOf(p).size(), 0u) << where;
    ASSERT_LE(p.size_curve_count, 16u) << where;
    ASSERT_LE(p.opacity_curve_count, 16u) << where;
    // No stale points follow a curve's count.
    for (uint32_t slot = p.size_curve_count; slot < 16; ++slot) {
        EXPECT_TRUE(p.size_curve[slot][0] == 0.0f && p.size_curve[slot][1] == 0.0f) << where << " size slot " << slot;
    }
    for (uint32_t slot = p.opacity_curve_count; slot < 16; ++slot) {
        EXPECT_TRUE(p.opacity_curve[slot][0] == 0.0f && p.opacity_curve[slot][1] == 0.0f)
            << where << " opacity slot " << slot;
    }
}

class BundleCorpus : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(root_)) GTEST_SKIP() << "krita-data is not installed";
    }
    const fixtures::RecordingHostScope host_;
    const std::filesystem::path root_ = std::filesystem::path(VELMO_KRITA_DATA) / "bundles";
};

TEST_F(BundleCorpus, EveryMemberUnpacksToItsSize) {
    WorkAllowance work;
    // About a quarter of these Deflate streams end exactly with their bytes.
    for (const auto& item : std::filesystem::directory_iterator(root_)) {
        if (item.path().extension() != ".bundle") continue;
        const std::vector<uint8_t> archive = fixtures::FileBytes(item.path());
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ReadZipDirectory(work, archive, entries)) << item.path();
        EXPECT_FALSE(entries.empty()) << item.path();
        for (const ZipEntry& entry : entries) {
            UnpackedMember member;
            ASSERT_TRUE(UnpackZipMember(work, archive, entry, member)) << item.path() << " " << entry.name;
            EXPECT_EQ(member.bytes.size(), entry.uncompressed_size) << item.path() << " " << entry.name;
        }
    }
}

TEST_F(BundleCorpus, EveryReadablePresetBecomesABrushWithItsTipAndPattern) {
    WorkAllowance work;
    // Presets with a paper texture, and those whose pattern the bundle holds
    // under the last component of the name they give.
    const struct {
        const char* file;
        int textured, by_last_name;
    } bundles[] = {
        {"Krita_3_Default_Resources.bundle", 8, 3},
        {"Krita_4_Default_Resources.bundle", 21, 11},
        {"RGBA_brushes.bundle", 4, 0},
    };
    for (const auto& [file, textured_expected, by_last_name_expected] : bundles) {
        const std::filesystem::path path = root_ / file;
        const std::vector<uint8_t> archive = fixtures::FileBytes(path);
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ReadZipDirectory(work, archive, entries)) << file;

        // What the import should give, from the archive itself.
        const auto [readable, unreadable] = WalkPresets(archive, entries);
        ASSERT_FALSE(readable.empty()) << file;

        g_log.clear();
        const ResultHandle result = ImportThroughSlot(path);
        ASSERT_NE(result, nullptr) << file;
        EXPECT_EQ(g_log, unreadable) << file;
        ASSERT_EQ(result->brushes.size(), readable.size()) << file;

        int tips_checked = 0, textured = 0, by_last_name = 0;
        for (size_t i = 0; i < readable.size(); ++i) {
            const ImportedBrush& brush = result->brushes[i];
            const std::string where = std::string(file) + " " + readable[i].member;
            ExpectRecordInvariants(brush, where);
            const std::string& xml = readable[i].xml;
            if (fixtures::PresetSetting(xml, "Texture/Pattern/Enabled") == "true") {
                ++textured;
                EXPECT_EQ(brush.params.has_texture, 1u) << where << "; notes: " << NotesOf(brush.params);
                // Each of them keeps a copy of its pattern in its settings too.
                EXPECT_FALSE(fixtures::PresetSetting(xml, "Texture/Pattern/Pattern").empty()) << where;
                // A pattern the bundle holds comes from there, before the copy.
                std::string pattern_name = fixtures::PresetSetting(xml, "Texture/Pattern/PatternFileName");
                if (pattern_name.empty()) pattern_name = fixtures::PresetSetting(xml, "Texture/Pattern/Name");
                if (const ZipEntry* member = PatternMemberByLastName(entries, pattern_name)) {
                    ++by_last_name;
                    UnpackedMember bytes;
                    GrayPlane plane;
                    ASSERT_TRUE(UnpackZipMember(work, archive, *member, bytes) &&
                                DecodePatternImage(work, bytes.bytes, plane));
                    if (fixtures::PresetSetting(xml, "Texture/Pattern/Invert") == "true") {
                        for (uint8_t& v : plane.pixels) v = uint8_t(255 - v);
                    }
                    EXPECT_EQ(brush.texture.width, plane.width) << where;
                    EXPECT_TRUE(brush.texture.pixels == plane.pixels) << where << " differs from " << member->name;
                }
            }
            const std::string name = DecodeXmlEntities(PresetName(readable[i].xml));
            EXPECT_EQ(NameOf(brush.params), name.empty() ? FileStemOf(readable[i].member) : name.substr(0, 127))
                << where;
            const std::string tip = TipFileName(readable[i].xml);
            const std::string extension = FileExtensionOf(tip);
            if (extension != "gbr" && extension != "gih" && extension != "png") continue;
            if (!IsTipMember(entries, tip)) continue;
            const bool name_first = readable[i].xml.find("<param name=\"brush_definition\"") != std::string::npos;
            EXPECT_EQ(brush.params.has_tip, 1u)
                << where << " names " << tip << (name_first ? "" : " (its settings are written type first)")
                << "; notes: " << NotesOf(brush.params);
            ++tips_checked;
        }
        EXPECT_GT(tips_checked, 0) << file;
        EXPECT_EQ(textured, textured_expected) << file;
        EXPECT_EQ(by_last_name, by_last_name_expected) << file;
    }
}

// The brush of the bundle named `name`, or null.
const ImportedBrush* BrushNamed(const ImportResult& result, std::string_view name) {
    for (const ImportedBrush& brush : result.brushes) {
        if (NameOf(brush.params) == name) return &brush;
    }
    return nullptr;
}

TEST_F(BundleCorpus, DefaultPresetsComeOverAsTheyPaint) {
    const ResultHandle result = ImportThroughSlot(root_ / "Krita_4_Default_Resources.bundle");
    ASSERT_NE(result, nullptr);

    // Its scatter option is off; only the option's curve box is ticked.
    const ImportedBrush* basic5 = BrushNamed(*result, "b)_Basic-5_Size");
    ASSERT_NE(basic5, nullptr);
    EXPECT_EQ(basic5->params.scatter, 0.0f);

    // Erases by its blending mode; 50-pixel dabs spaced automatically at
    // 1.2 x sqrt(50) pixels; its mirror option is off.
    const ImportedBrush* eraser = BrushNamed(*result, "a)_Eraser_Circle");
    ASSERT_NE(eraser, nullptr);
    EXPECT_EQ(eraser->params.kind, VELMO_KIND_ERASER);
    EXPECT_FLOAT_EQ(eraser->params.size, 50.0f);
    EXPECT_FLOAT_EQ(eraser->params.spacing, 1.2f / std::sqrt(50.0f));
    EXPECT_EQ(NotesOf(eraser->params).find("mirroring"), std::string_view::npos) << NotesOf(eraser->params);

    // The quick brush keeps its diameter as a plain setting.
    const ImportedBrush* quick = BrushNamed(*result, "b)_Basic-1");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->params.kind, VELMO_KIND_PEN);
    EXPECT_FLOAT_EQ(quick->params.size, 40.0f);

    // Its tip is a vector file with a square viewBox, which Krita draws
    // 1000 pixels wide, at the preset's scale of 0.165; the dab stays round.
    const ImportedBrush* leaves = BrushNamed(*result, "z)_Stamp_Leaves");
    ASSERT_NE(leaves, nullptr);
    EXPECT_EQ(leaves->params.has_tip, 0u);
    EXPECT_NEAR(leaves->params.size, 165.0f, 0.01f);
    EXPECT_EQ(NotesOf(leaves->params), "tip \"leaves-scattered.svg\" is a vector tip: round dab used");

    // Its 8 x 8 pattern is black throughout with the checkerboard in its
    // alpha alone: the transparent squares come over white, not black.
    const ImportedBrush* dither = BrushNamed(*result, "u)_Pixel_Art_Dithering");
    ASSERT_NE(dither, nullptr);
    ASSERT_EQ(dither->texture.width, 8);
    ASSERT_EQ(dither->texture.height, 8);
    const std::vector<uint8_t> first_rows(dither->texture.pixels.begin(), dither->texture.pixels.begin() + 16);
    EXPECT_EQ(first_rows, (std::vector<uint8_t>{255, 0, 255, 0, 255, 0, 255, 0, 0, 255, 0, 255, 0, 255, 0, 255}));
}

TEST_F(BundleCorpus, ScatterOnlyWhereItsSwitchIsOn) {
    WorkAllowance work;
    int presets = 0, switched_on = 0;
    for (const auto& item : std::filesystem::directory_iterator(root_)) {
        if (item.path().extension() != ".bundle") continue;
        const std::vector<uint8_t> archive = fixtures::FileBytes(item.path());
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ReadZipDirectory(work, archive, entries)) << item.path();
        const BundlePresets walked = WalkPresets(archive, entries);
        if (walked.readable.empty()) continue;  // a bundle of scripts only

        const ResultHandle result = ImportThroughSlot(item.path());
        ASSERT_NE(result, nullptr) << item.path();
        ASSERT_EQ(result->brushes.size(), walked.readable.size()) << item.path();
        for (size_t i = 0; i < walked.readable.size(); ++i) {
            ++presets;
            if (ReadParamBool(walked.readable[i].xml, "PressureScatter", false)) {
                ++switched_on;
                continue;
            }
            EXPECT_EQ(result->brushes[i].params.scatter, 0.0f) << item.path() << " " << walked.readable[i].member;
        }
    }
    EXPECT_GT(presets, switched_on);
    RecordProperty("presets", presets);
    RecordProperty("scatter_switched_on", switched_on);
}

TEST_F(BundleCorpus, BundleWithoutPresetsFails) {
    const std::string path = (root_ / "Krita_Artists_SeExpr_examples.bundle").string();
    VelmoImportHandle handle = nullptr;
    EXPECT_EQ(ImportFileSlot(path.c_str(), &handle), VELMO_ERR_NOT_FOUND);
    EXPECT_EQ(handle, nullptr);
    EXPECT_STREQ(LastErrorText(), "the bundle holds no brush presets (paintoppresets/*.kpp or *.myb)");
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
}  // namespace velmo
