// Every preset file that Debian's krita-data installs goes through the
// import slot as a host would send it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/file_loading.h"
#include "common/plugin_frame.h"
#include "common/xml_entities.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/krita/preset_xml.h"

namespace velmo {
namespace {

namespace fs = std::filesystem;

// With the error code passed in, a missing folder gives an empty list instead of an exception, and
// the tests then skip.
std::vector<fs::path> CorpusPresets() {
    std::vector<fs::path> files;
    const fs::path folder = fs::path(VELMO_KRITA_DATA) / "paintoppresets";
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error)) {
        if (entry.path().extension() == ".kpp") files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting makes runs go through the files in the same order.
    std::sort(files.begin(), files.end());
    return files;
}

// The text of attribute `attribute` inside the opening tag that starts at
// `open`, by plain search; nullopt when the tag does not carry it.
std::optional<std::string> TagAttribute(std::string_view text, size_t open, std::string_view attribute) {
    const size_t tag_end = text.find('>', open);
    // `open` must lie within the text, since substr throws for a position past the end. A tag with
    // no closing bracket runs to the end of the text.
    const std::string_view tag = text.substr(open, tag_end == std::string_view::npos ? tag_end : tag_end - open);
    // The leading space keeps a search for name from matching inside filename: the pattern is a
    // space, then name=", and filename has an "e" in that place.
    std::string pattern(1, ' ');  // appended: GCC 12 at -O3 misreads " " + string (-Wrestrict)
    pattern.append(attribute).append("=\"");
    const size_t at = tag.find(pattern);
    if (at == std::string_view::npos) return std::nullopt;
    const size_t start = at + pattern.size();
    const size_t end = tag.find('"', start);
    if (end == std::string_view::npos) return std::nullopt;
    // The value is returned as written, with entities such as &amp; still in it.
    return std::string(tag.substr(start, end - start));
}

// Width and height from the header of a GIMP brush, hose or PNG.
std::optional<std::pair<int32_t, int32_t>> ImageSize(std::string_view file_name, std::span<const uint8_t> bytes) {
    // Reads four bytes, highest first. The caller has to make sure that they exist.
    auto be32 = [&](size_t at) -> int32_t {
        return int32_t(uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 |
                       bytes[at + 3]);
    };
    size_t start = 0;
    // A hose starts with two lines of text, and its first brush follows the second line feed. A
    // file with fewer than two line feeds has no size to give.
    if (file_name.ends_with(".gih")) {
        for (int line = 0; line < 2; ++line) {
            auto feed = std::find(bytes.begin() + long(start), bytes.end(), uint8_t('\n'));
            if (feed == bytes.end()) return std::nullopt;
            start = size_t(feed - bytes.begin()) + 1;
        }
    }
    // A PNG's IHDR chunk after the signature holds its length and type,
    // then width and height: at the offsets of a GIMP brush header's.
    if (file_name.ends_with(".png")) start = 8;
    // The last byte read is start + 15. For a brush, width is at bytes 8 to 11 and height at 12 to
    // 15; for a PNG, with start at 8, they are at 16 to 19 and 20 to 23.
    if (bytes.size() < start + 16) return std::nullopt;
    return std::pair(be32(start + 8), be32(start + 12));
}

// The size of the tip the preset embeds for its brush definition, when it
// embeds one.
std::optional<std::pair<int32_t, int32_t>> EmbeddedTipSize(std::string_view xml) {
    const size_t brush = xml.find("<Brush ");
    if (brush == std::string_view::npos) return std::nullopt;
    const std::optional<std::string> file_name = TagAttribute(xml, brush, "filename");
    if (!file_name || file_name->empty()) return std::nullopt;
    for (size_t open = xml.find("<resource "); open != std::string_view::npos;
         open = xml.find("<resource ", open + 1)) {
        // A missing attribute is nullopt and never equals a string, so such a resource is passed
        // over. The type is compared too, because another kind of resource could carry the same
        // file name.
        if (TagAttribute(xml, open, "type") != "brushes" || TagAttribute(xml, open, "filename") != *file_name) {
            continue;
        }
        const size_t close = xml.find("</resource>", open);
        const size_t cdata = xml.find("<![CDATA[", open);
        // A CDATA mark behind the closing tag belongs to a later resource. If there is no closing
        // tag, close is npos, the largest value, and the test lets the data through.
        if (cdata == std::string_view::npos || cdata > close) continue;
        const size_t data_end = std::min(xml.find("]]>", cdata), close);
        // Nine is the length of the CDATA opening mark.
        const ByteBuffer bytes = DecodeBase64(xml.substr(cdata + 9, data_end - cdata - 9));
        return ImageSize(*file_name, bytes);
    }
    return std::nullopt;
}

TEST(KppCorpus, LoosePresetsFindTheirTipsInTheInstalledBundles) {
    // The "j) WaterC" presets name tips that krita-data installs only inside
    // ../bundles/Krita_4_Default_Resources.bundle.
    int watercolours = 0;
    for (const fs::path& file : CorpusPresets()) {
        // On disk the names have an underscore where the preset's title has a space.
        if (!file.filename().string().starts_with("j)_WaterC")) continue;
        ++watercolours;
        const std::string path = file.string();
        VelmoImportHandle handle = nullptr;
        ASSERT_EQ(ImportFileSlot(path.c_str(), &handle), VELMO_OK) << path << " " << LastErrorText();
        const VelmoBrushParams& p = handle->brushes.at(0).params;
        EXPECT_EQ(p.has_tip, 1u) << path << ": " << NotesOf(p);
        EXPECT_EQ(std::string(NotesOf(p)).find("could not be read"), std::string::npos) << path << ": " << NotesOf(p);
        // p refers into the import, so it must not be used past this point.
        ImportTable()->release(handle);
    }
    // Without a matching file the loop checks nothing, so the test reports a skip instead of a
    // pass.
    if (watercolours == 0) GTEST_SKIP() << "no j) WaterC presets under " << VELMO_KRITA_DATA;
}

TEST(KppCorpus, EveryInstalledPresetImportsCleanly) {
    // Covers the test's own second read of the files, and is shared by all of them; the slot call
    // is not given it.
    WorkAllowance work;
    const std::vector<fs::path> files = CorpusPresets();
    if (files.empty()) GTEST_SKIP() << "no presets under " << VELMO_KRITA_DATA;
    int embedded_tips = 0, textured = 0;
    for (const fs::path& file : files) {
        const std::string path = file.string();
        SCOPED_TRACE(path);
        VelmoImportHandle handle = nullptr;
        ASSERT_EQ(ImportFileSlot(path.c_str(), &handle), VELMO_OK) << LastErrorText();
        ASSERT_EQ(handle->brushes.size(), 1u);
        const ImportedBrush& brush = handle->brushes[0];
        const VelmoBrushParams& p = brush.params;

        // Reads the same file again and takes its XML, so that the brush can be compared with what
        // a plain text search finds there.
        ByteBuffer bytes;
        PresetText text;
        ASSERT_TRUE(ReadWholeFile(work, path, bytes));
        ASSERT_TRUE(ExtractPresetXml(work, bytes, text));
        const std::string xml(text.text);
        const std::optional<std::string> name = TagAttribute(xml, xml.find("<Preset"), "name");
        ASSERT_TRUE(name.has_value());
        // The name field has 128 bytes, the last kept for the terminator, so a longer name is cut
        // to 127. Entities are decoded before the cut, so the limit applies to the decoded text.
        EXPECT_EQ(NameOf(p), DecodeXmlEntities(*name).substr(0, 127));

        EXPECT_EQ(p.struct_size, 992u);
        EXPECT_EQ(p.reserved, -1);
        EXPECT_LE(p.kind, 4u);
        // The flags and the images must agree, so that a flag never announces an image that is not
        // there.
        EXPECT_EQ(p.has_tip, brush.tip.empty() ? 0u : 1u);
        EXPECT_EQ(p.has_texture, brush.texture.empty() ? 0u : 1u);
        EXPECT_EQ(brush.tip.pixels.size(), brush.tip.byte_count());
        EXPECT_EQ(brush.texture.pixels.size(), brush.texture.byte_count());
        // Looks for the terminator inside the field itself, since reading an unterminated name as
        // a string would run past it.
        EXPECT_NE(std::memchr(p.name, 0, 128), nullptr);
        EXPECT_NE(std::memchr(p.notes, 0, 512), nullptr);
        EXPECT_LE(p.size_curve_count, 16u);
        EXPECT_LE(p.opacity_curve_count, 16u);

        // A paper texture switched on arrives, from wherever the preset keeps it.
        if (xml.find("name=\"Texture/Pattern/Enabled\"><![CDATA[true]]>") != std::string::npos) {
            ++textured;
            EXPECT_EQ(p.has_texture, 1u) << NotesOf(p);
        }
        if (const auto size = EmbeddedTipSize(xml)) {
            ++embedded_tips;
            EXPECT_EQ(p.has_tip, 1u);
            const auto [width, height] = *size;
            // The tip may arrive with its sides swapped: a 30 x 20 image passes as 30 x 20 or as
            // 20 x 30.
            const bool upright = brush.tip.width == width && brush.tip.height == height;
            const bool turned = brush.tip.width == height && brush.tip.height == width;
            EXPECT_TRUE(upright || turned)
                << brush.tip.width << "x" << brush.tip.height << " from " << width << "x" << height;
        }
        ImportTable()->release(handle);
    }
    RecordProperty("presets", int(files.size()));
    RecordProperty("embedded_tips", embedded_tips);
    RecordProperty("textured", textured);
    // Guards the texture check above: if the searched text matched no preset, that check would
    // never run and the test would pass without it.
    EXPECT_GT(textured, 0);
}

}  // namespace
}  // namespace velmo
