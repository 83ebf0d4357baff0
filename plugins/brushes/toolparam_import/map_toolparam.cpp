// A SAI 1 "[ToolParam]" tool file to one brush.  Every step that cannot be
// carried over writes a note; the notes stand in the order the steps run.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "paths.h"
#include "platform.h"
#include "sai_mapping.h"
#include "sai_resources.h"
#include "shape_texture.h"

namespace velmo {

namespace {

// SAI's "id" to the record's engine class.
void MapToolId(int32_t id, VelmoBrushParams& params) {
    switch (id) {
        case 1:
            params.kind = VELMO_KIND_BRUSH;
            break;
        case 2:
            params.kind = VELMO_KIND_AIRBRUSH;
            break;
        case 3:
            params.kind = VELMO_KIND_MARKER;
            break;
        case 4:
            params.kind = VELMO_KIND_MARKER;
            AddNote(params,
                    "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are "
                    "approximated");
            break;
        case 5:
            params.kind = VELMO_KIND_ERASER;
            break;
        default:
            params.kind = VELMO_KIND_PEN;
            AddNote(params, "SAI tool id " + DecimalText(id) + " has no Velmo brush behind it");
            break;
    }
}

// A numbered list of the resource folder; none without a folder.
std::vector<SaiListEntry> ResourceList(std::string_view resource_folder, std::string_view list_name) {
    if (resource_folder.empty()) return {};
    return ReadSaiList(JoinPath(resource_folder, list_name));
}

// What a tool names by number: a shape in brushform.conf or a grain in
// brushtex.conf, and what Velmo does without it.
struct NumberedResource {
    const char* what;
    const char* list_name;
    const char* fallback;
};
constexpr NumberedResource kShape = {"shape", "brushform.conf", "round dab used"};
constexpr NumberedResource kGrain = {"texture", "brushtex.conf", "no paper texture"};

// Entry `number` (counted from 1) of the resource's list, or null after a
// note saying why there is none.
const SaiListEntry* NumberedEntry(const std::vector<SaiListEntry>& list, int32_t number,
                                  std::string_view resource_folder, const NumberedResource& resource,
                                  VelmoBrushParams& params) {
    if (uint64_t(number) <= list.size()) return &list[size_t(number) - 1];
    const std::string what = resource.what, list_name = resource.list_name, fallback = resource.fallback;
    if (resource_folder.empty()) {
        AddNote(params, "the ini names a " + what + " by number but " + list_name + " is not beside it: " + fallback);
    } else {
        AddNote(params, what + " #" + DecimalText(number) + " is past the end of " + list_name + ": " + fallback);
    }
    return nullptr;
}

// A list entry's file as UTF-8: the list is in the ANSI code page, but
// paths open as UTF-8 and notes are shown as UTF-8.
std::string EntryFile(const SaiListEntry& entry) { return AnsiToUtf8(entry.file); }

void MapTipShape(const IniDocument& document, std::string_view resource_folder, ImportedBrush& brush) {
    const int32_t n = IniReadInt(document, "bshpr", 0);
    if (n < 1) return;
    const std::vector<SaiListEntry> shapes = ResourceList(resource_folder, kShape.list_name);
    const SaiListEntry* found = NumberedEntry(shapes, n, resource_folder, kShape, brush.params);
    if (found == nullptr) return;
    const SaiListEntry& entry = *found;
    const std::string file = EntryFile(entry);
    const std::string stem = FileStemOf(file);
    if (entry.number == 2) {
        // A bristle field is not a tip: SAI grows a bristle brush from it.
        AddNote(brush.params, "bristle shape \"" + stem + "\" (elemap) has no Velmo tip: round dab used");
        return;
    }
    std::string error;
    if (LoadShapeTip(JoinPath(resource_folder, file), brush, true, &error)) {
        AddNote(brush.params,
                "shape \"" + stem + "\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc");
    } else {
        AddNote(brush.params, error + ": round dab used");
    }
}

void MapPaperTexture(const IniDocument& document, std::string_view resource_folder, ImportedBrush& brush) {
    const int32_t t = IniReadInt(document, "bshtex", 0);
    if (t < 1) {
        brush.params.texture_strength = 0.0f;
        return;
    }
    const std::vector<SaiListEntry> textures = ResourceList(resource_folder, kGrain.list_name);
    const SaiListEntry* entry = NumberedEntry(textures, t, resource_folder, kGrain, brush.params);
    if (entry == nullptr) return;
    std::string error;
    if (LoadPaperTexture(JoinPath(resource_folder, EntryFile(*entry)), brush, &error)) {
        brush.params.texture_strength = IniReadFloat(document, "bshtex_dens", 100.0f) / 100.0f;
        brush.params.texture_scale = 1.0f;
    } else {
        AddNote(brush.params, error + ": no paper texture");
    }
}

}  // namespace

void MapToolParam(const IniDocument& document, std::string_view tool_path, std::string_view resource_folder,
                  ImportedBrush& brush) {
    VelmoBrushParams& params = brush.params;
    ResetBrushParams(params);
    // The record starts over, so its planes do too: has_tip and has_texture
    // stay true to what the planes hold.
    brush.tip.clear();
    brush.texture.clear();

    if (const IniEntry* name = IniFind(document, "name")) {
        StoreBrushName(params, name->value);
    } else {
        StoreName(params, FileStemOf(tool_path));
    }

    MapToolId(IniReadInt(document, "id", 3), params);

    const float size = IniReadFloat(document, "size", -1.0f);
    if (size > 0.0f) params.size = size / 10.0f;

    if (IniHasKey(document, "minsize")) {
        const float minimum = std::clamp(IniReadFloat(document, "minsize", 0.0f) / 100.0f, 0.0f, 1.0f);
        params.size_curve[0][0] = 0.0f;
        params.size_curve[0][1] = minimum;
        params.size_curve[1][0] = 1.0f;
        params.size_curve[1][1] = 1.0f;
        params.size_curve_count = 2;
    }

    // Percentages stored as fractions, unclamped, only where the tool says.
    const struct {
        const char* key;
        float fallback;
        float VelmoBrushParams::*field;
    } kScalings[] = {
        {"dens", 100.0f, &VelmoBrushParams::flow},       {"edge", 100.0f, &VelmoBrushParams::hardness},
        {"blend", 0.0f, &VelmoBrushParams::blend},       {"moist", 0.0f, &VelmoBrushParams::dilution},
        {"color", 0.0f, &VelmoBrushParams::persistence},
    };
    for (const auto& scaling : kScalings) {
        if (IniHasKey(document, scaling.key)) {
            params.*scaling.field = IniReadFloat(document, scaling.key, scaling.fallback) / 100.0f;
        }
    }

    if (IniHasKey(document, "qual")) AddNote(params, "SAI's stroke quality setting has no Velmo counterpart");

    MapTipShape(document, resource_folder, brush);
    MapPaperTexture(document, resource_folder, brush);
}

}  // namespace velmo
