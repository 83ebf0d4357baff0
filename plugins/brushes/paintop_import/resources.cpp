#include "resources.h"

#include <algorithm>
#include <string>

#include "gimp_brush.h"
#include "image_decoders.h"
#include "paths.h"
#include "preset_xml.h"
#include "xml_entities.h"

namespace velmo {

namespace {

constexpr std::string_view kResourceOpen = "<resource ";
constexpr std::string_view kResourceClose = "</resource>";
constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";

void IndexMembers(const ResourceSource& source) {
    for (; source.members_indexed < source.entries.size(); ++source.members_indexed) {
        const size_t index = source.members_indexed;
        const std::string_view name = source.entries[index].name;
        source.members_by_name[std::string(name)].push_back(index);
        source.members_by_file_name[FileNameOf(name)].push_back(index);
    }
}

// The first entry, in directory order, of those listed under `key` in
// `names` that lies in the type's folder; entries.size() when none.
size_t FirstInFolder(const ResourceSource& source, const std::map<std::string, std::vector<size_t>, std::less<>>& names,
                     std::string_view key, std::string_view type) {
    const auto found = names.find(key);
    if (found == names.end()) return source.entries.size();
    for (size_t index : found->second) {
        if (std::string_view(source.entries[index].name).starts_with(type)) return index;
    }
    return source.entries.size();
}

// A bundle member is found by its full key (type/name) or by its bare file
// name, but only inside the type's folder, so that a pattern is never taken
// for a tip of the same name; the first in directory order wins.  Null when
// no member is taken.
const ZipEntry* FindArchiveMember(const ResourceSource& source, std::string_view type, std::string_view file_name) {
    IndexMembers(source);
    const std::string key = std::string(type) + "/" + std::string(file_name);
    const size_t first = std::min(FirstInFolder(source, source.members_by_name, key, type),
                                  FirstInFolder(source, source.members_by_file_name, file_name, type));
    return first < source.entries.size() ? &source.entries[first] : nullptr;
}

// Resources embedded in the preset's own text: <resource type=".."
// filename="..">, Base64 in a CDATA section, </resource>.
bool FindEmbedded(std::string_view text, std::string_view type, std::string_view file_name, std::vector<uint8_t>& out) {
    size_t from = 0;
    for (;;) {
        const size_t open = text.find(kResourceOpen, from);
        if (open == std::string_view::npos) return false;
        const size_t tag_end = text.find('>', open + kResourceOpen.size());
        if (tag_end == std::string_view::npos) return false;
        const std::string_view tag = text.substr(open, tag_end + 1 - open);
        std::string resource_name, resource_type;
        FindAttribute(tag, "resource", "filename", resource_name);
        resource_name = DecodeXmlEntities(resource_name);  // compared with a decoded name
        FindAttribute(tag, "resource", "type", resource_type);
        const size_t close = text.find(kResourceClose, tag_end + 1);
        if (close == std::string_view::npos) return false;
        const size_t cdata = text.find(kCdataOpen, tag_end + 1);
        if (resource_name == file_name && resource_type == type && cdata != std::string_view::npos && cdata < close) {
            const size_t data_start = cdata + kCdataOpen.size();
            size_t data_end = text.find(kCdataClose, data_start);
            if (data_end == std::string_view::npos || data_end > close) data_end = close;
            out = DecodeBase64(text.substr(data_start, data_end - data_start));
            return !out.empty();
        }
        from = close;
    }
}

TipOutcome FailedOutcome(const ReadBudget& budget) {
    return budget.exhausted ? TipOutcome::OverBudget : TipOutcome::Unreadable;
}

using ImageDecoder = bool (*)(std::string_view file_name, std::span<const uint8_t> bytes, bool color_as_mask,
                              DecodedImage& image);

bool DecodeTip(std::string_view file_name, std::span<const uint8_t> bytes, bool color_as_mask, DecodedImage& image) {
    return LoadTipImage(file_name, bytes, image.plane, nullptr, &image.tip_count, color_as_mask);
}

// Every pattern is read as PNG, whatever its name says.
bool DecodePattern(std::string_view, std::span<const uint8_t> bytes, bool, DecodedImage& image) {
    RgbaImage rgba;
    if (!DecodePngRgba(bytes, rgba)) return false;
    const size_t pixel_count = size_t(rgba.width) * size_t(rgba.height);
    GrayPlane& plane = image.plane;
    plane.width = rgba.width;
    plane.height = rgba.height;
    plane.pixels.resize(pixel_count);
    const uint8_t* pixels = rgba.pixels.get();
    // Plain luminance, alpha ignored: light paper stays light.
    for (size_t i = 0; i < pixel_count; ++i) {
        plane.pixels[i] = uint8_t(Luma(pixels[4 * i], pixels[4 * i + 1], pixels[4 * i + 2]));
    }
    return true;
}

// The image `file_name` of `type`, decoded; null when it cannot be read.
// A bundle member is unpacked and decoded once per import and way of
// reading, and kept for the presets that name it later; an embedded one is
// decoded into `scratch`.
DecodedImage* FindDecoded(ResourceSource& source, std::string_view type, std::string_view file_name, bool color_as_mask,
                          ImageDecoder decode, DecodedImage& scratch) {
    if (source.archive.has_value()) {
        // The first member taken decides; one that does not unpack ends the search.
        if (const ZipEntry* entry = FindArchiveMember(source, type, file_name)) {
            uint64_t data_offset = 0;
            if (!LocateZipMember(*source.archive, *entry, data_offset)) return nullptr;
            const auto key = std::make_tuple(data_offset, type.front(), color_as_mask);
            auto found = source.decoded.find(key);
            if (found == source.decoded.end()) {
                DecodedImage image;
                std::vector<uint8_t> bytes;
                if (!source.failed_members.contains(data_offset)) {
                    if (ExtractZipMember(*source.archive, *entry, bytes)) {
                        image.loaded = decode(file_name, bytes, color_as_mask, image);
                    } else {
                        source.failed_members.insert(data_offset);
                    }
                }
                if (!image.loaded) image.plane.clear();
                found = source.decoded.emplace(key, std::move(image)).first;
            }
            return found->second.loaded ? &found->second : nullptr;
        }
    }
    std::vector<uint8_t> bytes;
    if (source.preset_text == nullptr || !FindEmbedded(*source.preset_text, type, file_name, bytes)) return nullptr;
    scratch.loaded = decode(file_name, bytes, color_as_mask, scratch);
    return scratch.loaded ? &scratch : nullptr;
}

// Keeps the decoded plane when the budget allows it: a copy of a bundle's
// shared image, or the one decoded for this preset alone.
bool KeepPlane(ResourceSource& source, DecodedImage* image, DecodedImage& scratch, GrayPlane& plane) {
    if (image == nullptr || !TryCharge(source.budget, image->plane.byte_count())) return false;
    plane = image == &scratch ? std::move(scratch.plane) : image->plane;
    return true;
}

}  // namespace

bool FindResource(const ResourceSource& source, std::string_view type, std::string_view file_name,
                  std::vector<uint8_t>& out) {
    if (source.archive.has_value()) {
        // The first member taken decides; one that does not unpack ends the search.
        if (const ZipEntry* entry = FindArchiveMember(source, type, file_name)) {
            return ExtractZipMember(*source.archive, *entry, out);
        }
    }
    if (source.preset_text == nullptr) return false;
    return FindEmbedded(*source.preset_text, type, file_name, out);
}

TipOutcome LoadPresetTip(ResourceSource& source, std::string_view file_name, bool color_as_mask, ImportedBrush& brush,
                         int32_t* tip_count) {
    // Once the budget is spent, later images are not even looked up.
    if (!source.budget.exhausted) {
        DecodedImage scratch;
        DecodedImage* image = FindDecoded(source, "brushes", file_name, color_as_mask, DecodeTip, scratch);
        if (KeepPlane(source, image, scratch, brush.tip)) {
            brush.params.has_tip = 1;
            if (tip_count != nullptr) *tip_count = image->tip_count;
            return TipOutcome::Loaded;
        }
    }
    brush.tip.clear();
    brush.params.has_tip = 0;
    return FailedOutcome(source.budget);
}

TipOutcome LoadPresetPattern(ResourceSource& source, std::string_view file_name, ImportedBrush& brush) {
    brush.texture.clear();
    brush.params.has_texture = 0;
    if (source.budget.exhausted) return TipOutcome::OverBudget;
    DecodedImage scratch;
    DecodedImage* image = FindDecoded(source, "patterns", file_name, false, DecodePattern, scratch);
    if (!KeepPlane(source, image, scratch, brush.texture)) return FailedOutcome(source.budget);
    brush.params.has_texture = 1;
    return TipOutcome::Loaded;
}

GrayPlane RotateQuarterTurns(const GrayPlane& plane, int32_t turns) {
    const int32_t k = ((turns % 4) + 4) % 4;
    if (k == 0 || plane.empty()) return plane;
    const size_t w = size_t(plane.width);
    const size_t h = size_t(plane.height);
    GrayPlane turned;
    turned.width = k == 2 ? plane.width : plane.height;
    turned.height = k == 2 ? plane.height : plane.width;
    turned.pixels.resize(w * h);
    const size_t turned_width = size_t(turned.width);
    for (size_t y = 0; y < h; ++y) {
        for (size_t x = 0; x < w; ++x) {
            size_t column, row;
            if (k == 1) {
                column = h - 1 - y;
                row = x;
            } else if (k == 2) {
                column = w - 1 - x;
                row = h - 1 - y;
            } else {
                column = y;
                row = w - 1 - x;
            }
            turned.pixels[row * turned_width + column] = plane.pixels[y * w + x];
        }
    }
    return turned;
}

}  // namespace velmo
