#include <string>
#include <utility>

#include "common/paths.h"
#include "paintop_import/krita/map_preset.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/krita/resources.h"
#include "paintop_import/paintop_driver.h"

namespace velmo {

// A preset file finds its tips and patterns among the resources embedded in
// its own text, in its settings, or on disk in its pack, under a budget of
// its own.
int32_t ImportPresetFile(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                         ImportResult& result, std::string& message) {
    PresetText xml;
    if (ReadResult read = ExtractPresetXml(context.work, bytes, xml); !read) {
        message = std::move(read.message);
        return read.status;
    }
    ResourceSource source(context);
    source.preset_text = &xml.text;
    source.preset_path = std::string(path);
    ImportedBrush brush;
    MapPreset(xml.text, FileStemOf(path), source, brush);
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

}  // namespace velmo
