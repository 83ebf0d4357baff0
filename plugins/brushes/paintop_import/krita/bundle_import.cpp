// A resource bundle: every preset under "paintoppresets/" becomes a brush,
// with its tips and patterns taken from the bundle's own members.  Only the
// directory and the members that presets need are read.
#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "codecs/zip_reader.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plugin_frame.h"
#include "paintop_import/krita/map_preset.h"
#include "paintop_import/krita/preset_container.h"
#include "paintop_import/krita/resources.h"
#include "paintop_import/mypaint/map_mypaint.h"
#include "paintop_import/mypaint/mypaint_brush.h"
#include "paintop_import/paintop_driver.h"

namespace velmo {

namespace {

constexpr std::string_view kPresetFolder = "paintoppresets/";

// Byte-exact folder, so "PaintOpPresets/" is not one; any depth below it,
// and the extension in any case.
bool IsPresetMember(const ZipEntry& entry) {
    if (!std::string_view(entry.name).starts_with(kPresetFolder)) return false;
    const std::string extension = FileExtensionOf(entry.name);
    return extension == "kpp" || extension == "myb";
}

// A MyPaint brush member: one brush named by the member, or false when it
// does not unpack or read.
bool ReadMyPaintMember(const ByteSource& archive, const ZipEntry& entry, uint64_t data_offset, ImportedBrush& brush) {
    UnpackedMember member;
    MyPaintBrush source;
    if (!UnpackLocatedZipMember(archive, entry, data_offset, member) || !ReadMyPaintBrush(member.bytes, source)) {
        return false;
    }
    MapMyPaintBrush(std::move(source), FileStemOf(entry.name), {}, brush);
    return true;
}

// The preset's XML text, or false when the member does not unpack or holds
// no preset text.  A plain text stays in place in the member, which is then
// kept; the member of a compressed text is let go at once.
bool ReadPresetText(const ByteSource& archive, const ZipEntry& entry, uint64_t data_offset, UnpackedMember& member,
                    PresetText& xml) {
    if (!UnpackLocatedZipMember(archive, entry, data_offset, member) ||
        !ExtractPresetXml(archive.work(), member.bytes, xml)) {
        return false;
    }
    if (!xml.inflated.empty()) member = UnpackedMember();
    return true;
}

}  // namespace

int32_t ImportBundle(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                     ImportResult& result, std::string& message) {
    return ImportBundle(context, path, ByteSource(bytes, context.work), result, message);
}

int32_t ImportBundle(ImportContext& context, std::string_view path, ByteSource&& bytes, ImportResult& result,
                     std::string& message) {
    ResourceSource source(context);
    if (!ReadZipDirectory(bytes, source.entries)) {
        message = "not a Krita bundle: the zip directory could not be read";
        return VELMO_ERR_FORMAT;
    }
    // The file stays open in the source until the import returns.
    const ByteSource& archive = source.archive.emplace(std::move(bytes));
    if (context.hooks.after_bundle_directory) context.hooks.after_bundle_directory(path);

    size_t candidates = 0;
    for (const ZipEntry& entry : source.entries) candidates += IsPresetMember(entry) ? 1 : 0;
    result.brushes.reserve(std::min<size_t>(candidates, kMaxBundlePresets));

    // Preset members that gave no text, by where their data starts: records
    // that share one are skipped without unpacking it again.
    std::set<uint64_t> unreadable;
    size_t appended = 0;
    for (const ZipEntry& entry : source.entries) {
        if (!IsPresetMember(entry)) continue;
        const bool mypaint = FileExtensionOf(entry.name) == "myb";
        ImportedBrush brush;
        UnpackedMember member;
        PresetText xml;
        uint64_t data_offset = 0;
        const bool located = LocateZipMember(archive, entry, data_offset);
        if (!located || unreadable.contains(data_offset) ||
            !(mypaint ? ReadMyPaintMember(archive, entry, data_offset, brush)
                      : ReadPresetText(archive, entry, data_offset, member, xml))) {
            if (located) unreadable.insert(data_offset);
            LogToHost(context, "skipped unreadable preset " + entry.name);
            continue;
        }
        if (!mypaint) MapPreset(xml.text, FileStemOf(entry.name), source, brush);
        result.brushes.push_back(std::move(brush));
        ++appended;
        if (appended == kMaxBundlePresets) {
            AddNote(result.brushes.back().params, CutAtLimitNote("the bundle", kMaxBundlePresets, "presets"));
            break;
        }
    }

    if (appended == 0) {
        message = "the bundle holds no brush presets (paintoppresets/*.kpp or *.myb)";
        return VELMO_ERR_NOT_FOUND;
    }
    return VELMO_OK;
}

}  // namespace velmo
