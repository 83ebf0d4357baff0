#include "resources.h"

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

// A bundle member is found by its full key (type/name) or by its bare file
// name, but only inside the type's folder, so that a pattern is never taken
// for a tip of the same name.  Null when no member is taken.
const ZipEntry* FindArchiveMember(const ResourceSource& source, std::string_view type, std::string_view file_name) {
    const std::string key = std::string(type) + "/" + std::string(file_name);
    for (const ZipEntry& entry : source.entries) {
        const std::string_view name = entry.name;
        if (name != key && FileNameOf(name) != file_name) continue;
        if (name.starts_with(type)) return &entry;
    }
    return nullptr;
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
        std::vector<uint8_t> bytes;
        int32_t count = 1;
        if (FindResource(source, "brushes", file_name, bytes) &&
            LoadTipImage(file_name, bytes, brush.tip, nullptr, &count, color_as_mask) &&
            TryCharge(source.budget, brush.tip.byte_count())) {
            brush.params.has_tip = 1;
            if (tip_count != nullptr) *tip_count = count;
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

    std::vector<uint8_t> bytes;
    if (!FindResource(source, "patterns", file_name, bytes)) return FailedOutcome(source.budget);
    GrayPlane plane;
    {
        // Every pattern is read as PNG, whatever its name says.
        RgbaImage image;
        if (!DecodePngRgba(bytes, image)) return FailedOutcome(source.budget);
        const size_t pixel_count = size_t(image.width) * size_t(image.height);
        plane.width = image.width;
        plane.height = image.height;
        plane.pixels.resize(pixel_count);
        const uint8_t* rgba = image.pixels.get();
        // Plain luminance, alpha ignored: light paper stays light.
        for (size_t i = 0; i < pixel_count; ++i) {
            plane.pixels[i] = uint8_t(Luma(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]));
        }
    }  // the RGBA pixels go before the plane is charged
    if (!TryCharge(source.budget, plane.byte_count())) return FailedOutcome(source.budget);
    brush.texture = std::move(plane);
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
