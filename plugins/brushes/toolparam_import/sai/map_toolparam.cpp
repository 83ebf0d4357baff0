// A SAI 1 "[ToolParam]" tool file to one brush.  SAI itself saves one key
// set, naming shapes and textures by their file stems; files keyed the other
// way, naming them by list position, keep a mapping of their own.  Every
// step that cannot be carried over writes a note; the notes stand in the
// order the steps run.
#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/paths.h"
#include "common/platform.h"
#include "common/record_curves.h"
#include "toolparam_import/sai/sai_mapping.h"
#include "toolparam_import/sai/sai_resources.h"
#include "toolparam_import/sai/shape_texture.h"

namespace velmo {

namespace {

// SAI's "id" to the record's engine class.  The two key sets number the
// tools differently; an id in neither table becomes a Pen with a note.
constexpr const char* kWaterColorNote =
    "SAI's Water Color tool came over as a marker: its edge blur and canvas-color pickup are approximated";
struct ToolClass {
    int32_t id;
    uint32_t kind;
    const char* note = nullptr;
};
constexpr ToolClass kNumberedKeyIds[] = {
    {1, VELMO_KIND_BRUSH},  {2, VELMO_KIND_AIRBRUSH}, {3, VELMO_KIND_MARKER}, {4, VELMO_KIND_MARKER, kWaterColorNote},
    {5, VELMO_KIND_ERASER},
};
// 23 is the Binary tool: a pen whose edges SAI leaves aliased.  53 is the
// line-work layer's eraser.
constexpr ToolClass kSavedKeyIds[] = {
    {1, VELMO_KIND_PEN},
    {2, VELMO_KIND_AIRBRUSH},
    {3, VELMO_KIND_BRUSH},
    {4, VELMO_KIND_MARKER, kWaterColorNote},
    {5, VELMO_KIND_MARKER},
    {16, VELMO_KIND_ERASER},
    {23, VELMO_KIND_PEN, "aliased (binary) edges drawn smooth"},
    {53, VELMO_KIND_ERASER, "SAI's linework eraser came over as an eraser of pixels, not of linework strokes"},
};

void MapToolId(int32_t id, std::span<const ToolClass> classes, VelmoBrushParams& params) {
    for (const ToolClass& tool : classes) {
        if (tool.id != id) continue;
        params.kind = tool.kind;
        if (tool.note != nullptr) AddNote(params, tool.note);
        return;
    }
    params.kind = VELMO_KIND_PEN;
    AddNote(params, "SAI tool id " + DecimalText(id) + " has no Velmo brush behind it");
}

// Percentages stored as fractions, unclamped, only where the tool says.
struct Scaling {
    const char* key;
    float fallback;  // when present but empty
    float VelmoBrushParams::*field;
};

void ApplyScalings(const IniDocument& document, std::span<const Scaling> scalings, VelmoBrushParams& params) {
    for (const Scaling& scaling : scalings) {
        if (IniHasKey(document, scaling.key)) {
            params.*scaling.field = IniReadFloat(document, scaling.key, scaling.fallback) / 100.0f;
        }
    }
}

void SetTwoPointSizeCurve(VelmoBrushParams& params, float at_no_pressure) {
    params.size_curve_count = SetTwoPointCurve(params.size_curve, at_no_pressure);
}

// A percentage key as a fraction clamped to 0..1.
float ClampedFraction(const IniDocument& document, std::string_view key) {
    return std::clamp(IniReadFloat(document, key, 0.0f) / 100.0f, 0.0f, 1.0f);
}

// A value of the tool file as UTF-8: text in the installation's code page
// unless the file was UTF-16.
std::string ToolText(const IniDocument& document, std::string_view value, SaiNamePage& names) {
    return document.text_is_utf8 ? std::string(value) : SaiNameToUtf8(names, value);
}

// A numbered list of the resource folder; none without a folder.
std::vector<SaiListEntry> ResourceList(WorkAllowance& work, std::string_view resource_folder,
                                       std::string_view list_name) {
    if (resource_folder.empty()) return {};
    return ReadSaiList(work, JoinPath(resource_folder, list_name));
}

// What a tool names: a shape in brushform.conf or a grain in
// brushtex.conf, and what Velmo does without it.
struct ListedResource {
    const char* what;
    const char* list_name;
    const char* fallback;
};
constexpr ListedResource kShape = {"shape", "brushform.conf", "round dab used"};
constexpr ListedResource kGrain = {"texture", "brushtex.conf", "no paper texture"};

// Entry `number` (counted from 1) of the resource's list, or null after a
// note saying why there is none.
const SaiListEntry* NumberedEntry(const std::vector<SaiListEntry>& list, int32_t number,
                                  std::string_view resource_folder, const ListedResource& resource,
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

// A list entry's file as UTF-8: the list is in the installation's code
// page, but paths open as UTF-8 and notes are shown as UTF-8.
std::string EntryFile(const SaiListEntry& entry, SaiNamePage& names) { return SaiNameToUtf8(names, entry.file); }

// The first entry whose file stem is `name` (UTF-8, ASCII letters in
// either case), or null after a note: the list lacks the name, or there is
// no list to look in.
const SaiListEntry* NamedEntry(const std::vector<SaiListEntry>& list, std::string_view name,
                               std::string_view resource_folder, SaiNamePage& names, const ListedResource& resource,
                               VelmoBrushParams& params) {
    const std::string wanted = AsciiLower(name);
    for (const SaiListEntry& entry : list) {
        if (AsciiLower(FileStemOf(EntryFile(entry, names))) == wanted) return &entry;
    }
    const std::string what = resource.what, list_name = resource.list_name, fallback = resource.fallback;
    if (resource_folder.empty() || !FileExists(JoinPath(resource_folder, list_name))) {
        AddNote(params, "the tool names " + what + " \"" + std::string(name) + "\" but there is no " + list_name +
                            " beside the tool: " + fallback);
    } else {
        AddNote(params, what + " \"" + std::string(name) + "\" is not in " + list_name + ": " + fallback);
    }
    return nullptr;
}

// SAI's placeholders for "none": an empty name, one in brackets such as
// "(simple circle)", "[None]" or a name in lenticular brackets, or one of
// SAI's own words for "none" that it writes without brackets (UTF-8).
constexpr std::string_view kUnbracketedNone[] = {
    "\xE3\x83\x86\xE3\x82\xAF\xE3\x82\xB9\xE3\x83\x81\xE3\x83\xA3\xE3\x81\xAA\xE3\x81\x97",  // "no texture", Japanese
    "\xE9\x80\x9A\xE5\xB8\xB8\xE3\x81\xAE\xE5\x86\x86\xE5\xBD\xA2",  // "simple circle", Japanese
};

bool NamesNothing(std::string_view name) {
    static constexpr std::pair<std::string_view, std::string_view> kBrackets[] = {
        {"(", ")"}, {"[", "]"}, {"\xE3\x80\x90", "\xE3\x80\x91"}};
    if (name.empty()) return true;
    for (std::string_view none : kUnbracketedNone) {
        if (name == none) return true;
    }
    for (const auto& [open, close] : kBrackets) {
        if (name.size() >= open.size() + close.size() && name.starts_with(open) && name.ends_with(close)) return true;
    }
    return false;
}

// A shape entry into the tip plane, or a note why not; true when loaded.
bool LoadListedShape(const SaiListEntry& entry, std::string_view resource_folder, SaiNamePage& names,
                     ImportedBrush& brush) {
    const std::string file = EntryFile(entry, names);
    const std::string stem = FileStemOf(file);
    if (entry.number == 2) {
        // A bristle field is not a tip: SAI grows a bristle brush from it.
        AddNote(brush.params, "bristle shape \"" + stem + "\" (elemap) has no Velmo tip: round dab used");
        return false;
    }
    if (const ReadResult loaded = LoadShapeTip(*names.work, JoinPath(resource_folder, file), brush, true); !loaded) {
        AddNote(brush.params, loaded.message + ": round dab used");
        return false;
    }
    AddNote(brush.params,
            "shape \"" + stem + "\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc");
    return true;
}

// A grain entry into the texture plane at `strength`, or a note why not.
void LoadListedTexture(const SaiListEntry& entry, std::string_view resource_folder, SaiNamePage& names, float strength,
                       ImportedBrush& brush) {
    const ReadResult loaded = LoadPaperTexture(*names.work, JoinPath(resource_folder, EntryFile(entry, names)), brush);
    if (loaded) {
        brush.params.texture_strength = strength;
        brush.params.texture_scale = 1.0f;
    } else {
        AddNote(brush.params, loaded.message + ": no paper texture");
    }
}

void MapName(const IniDocument& document, std::string_view tool_path, SaiNamePage& names, VelmoBrushParams& params) {
    if (const IniEntry* name = IniFind(document, "name")) {
        if (document.text_is_utf8) {
            StoreName(params, name->value);
        } else {
            StoreName(params, SaiNameToUtf8(names, name->value));
        }
    } else {
        StoreName(params, FileStemOf(tool_path));
    }
}

// ---- the keys that name resources by number ------------------------------

void MapNumberedKeys(const IniDocument& document, std::string_view resource_folder, SaiNamePage& names,
                     ImportedBrush& brush) {
    VelmoBrushParams& params = brush.params;
    MapToolId(IniReadInt(document, "id", 3), kNumberedKeyIds, params);

    const float size = IniReadFloat(document, "size", -1.0f);
    if (size > 0.0f) params.size = size / 10.0f;
    if (IniHasKey(document, "minsize")) SetTwoPointSizeCurve(params, ClampedFraction(document, "minsize"));

    static constexpr Scaling kScalings[] = {
        {"dens", 100.0f, &VelmoBrushParams::flow},       {"edge", 100.0f, &VelmoBrushParams::hardness},
        {"blend", 0.0f, &VelmoBrushParams::blend},       {"moist", 0.0f, &VelmoBrushParams::dilution},
        {"color", 0.0f, &VelmoBrushParams::persistence},
    };
    ApplyScalings(document, kScalings, params);

    if (IniHasKey(document, "qual")) AddNote(params, "SAI's stroke quality setting has no Velmo counterpart");

    const int32_t shape = IniReadInt(document, "bshpr", 0);
    if (shape >= 1) {
        const std::vector<SaiListEntry> shapes = ResourceList(*names.work, resource_folder, kShape.list_name);
        if (const SaiListEntry* entry = NumberedEntry(shapes, shape, resource_folder, kShape, params)) {
            LoadListedShape(*entry, resource_folder, names, brush);
        }
    }

    const int32_t texture = IniReadInt(document, "bshtex", 0);
    if (texture < 1) {
        params.texture_strength = 0.0f;
        return;
    }
    const std::vector<SaiListEntry> textures = ResourceList(*names.work, resource_folder, kGrain.list_name);
    if (const SaiListEntry* entry = NumberedEntry(textures, texture, resource_folder, kGrain, params)) {
        LoadListedTexture(*entry, resource_folder, names, IniReadFloat(document, "bshtex_dens", 100.0f) / 100.0f,
                          brush);
    }
}

// ---- the keys SAI itself saves ---------------------------------------------

// Any one of these keys marks a tool file as SAI saves it.
bool CarriesSavedKeySet(const IniDocument& document) {
    static constexpr std::string_view kMarkers[] = {"brsize", "depth",  "edgehdns", "water",
                                                    "szmin",  "brfnam", "texnam",   "brwav"};
    return std::any_of(std::begin(kMarkers), std::end(kMarkers),
                       [&](std::string_view key) { return IniHasKey(document, key); });
}

bool FlagSet(const IniDocument& document, std::string_view key) { return IniReadInt(document, key, 0) != 0; }

void MapPressure(const IniDocument& document, VelmoBrushParams& params) {
    // Without pressure to size, the size curve is flat at full size.
    SetTwoPointSizeCurve(params, FlagSet(document, "f_prs2sz") ? ClampedFraction(document, "szmin") : 1.0f);
    if (!FlagSet(document, "f_prs2dp")) return;
    // Density rises from its minimum and is full from dpmax on; a dpmax of
    // 0 is full density at any pressure, which needs no curve.
    const float full_at = IniReadFloat(document, "dpmax", 100.0f);
    if (!(full_at > 0.0f)) return;
    uint32_t count = 0;
    params.opacity_curve[count][0] = 0.0f;
    params.opacity_curve[count++][1] = ClampedFraction(document, "dpmin");
    if (full_at < 100.0f) {
        params.opacity_curve[count][0] = full_at / 100.0f;
        params.opacity_curve[count++][1] = 1.0f;
    }
    params.opacity_curve[count][0] = 1.0f;
    params.opacity_curve[count++][1] = 1.0f;
    params.opacity_curve_count = count;
}

void MapNamedShape(const IniDocument& document, std::string_view resource_folder, SaiNamePage& names,
                   ImportedBrush& brush) {
    const IniEntry* key = IniFind(document, "brfnam");
    const std::string name = key == nullptr ? std::string() : ToolText(document, key->value, names);
    if (NamesNothing(name)) return;
    const std::vector<SaiListEntry> shapes = ResourceList(*names.work, resource_folder, kShape.list_name);
    const SaiListEntry* entry = NamedEntry(shapes, name, resource_folder, names, kShape, brush.params);
    if (entry == nullptr || !LoadListedShape(*entry, resource_folder, names, brush)) return;
    const int32_t strength = IniReadInt(document, "bfval", 100);
    if (strength < 100) {
        AddNote(brush.params,
                "shape strength " + DecimalText(strength) + "% dropped: Velmo stamps the shape at full strength");
    }
}

void MapNamedTexture(const IniDocument& document, std::string_view resource_folder, SaiNamePage& names,
                     ImportedBrush& brush) {
    const IniEntry* key = IniFind(document, "texnam");
    const std::string name = key == nullptr ? std::string() : ToolText(document, key->value, names);
    if (NamesNothing(name)) {
        brush.params.texture_strength = 0.0f;
        return;
    }
    const std::vector<SaiListEntry> textures = ResourceList(*names.work, resource_folder, kGrain.list_name);
    if (const SaiListEntry* entry = NamedEntry(textures, name, resource_folder, names, kGrain, brush.params)) {
        LoadListedTexture(*entry, resource_folder, names, IniReadFloat(document, "txval", 100.0f) / 100.0f, brush);
    }
}

// The edge: "brwav" is the edge icon, 0 the softest profile to 3 the
// hardest, and "edgehdns" (0..100) hardens what the icon leaves soft.
// Without the icon, "edgehdns" alone, unclamped.
void MapHardness(const IniDocument& document, VelmoBrushParams& params) {
    if (!IniHasKey(document, "brwav")) {
        if (IniHasKey(document, "edgehdns")) params.hardness = IniReadFloat(document, "edgehdns", 100.0f) / 100.0f;
        return;
    }
    const float icon = float(std::clamp(IniReadInt(document, "brwav", 0), 0, 3)) / 3.0f;
    params.hardness = icon + (1.0f - icon) * ClampedFraction(document, "edgehdns");
}

// SAI shows Blending and Persistence only on its mixing tools, and
// Dilution only on the Brush and the Water Color: the Marker has none.
bool IsMixingTool(int32_t id) { return id == 3 || id == 4 || id == 5; }
bool HasDilution(int32_t id) { return id == 3 || id == 4; }

// The Binary tool saved in its short key set, without the edge keys the
// other tools save, stores its size in whole pixels, not tenths.
bool SizeInWholePixels(const IniDocument& document, int32_t id) {
    return id == 23 && !IniHasKey(document, "brwav") && !IniHasKey(document, "edgehdns");
}

// The Water Color tool only blurs, laying no paint, at pressures up to its
// "smooth" (SAI's blur pressure, in percent).
void MapBlurPressure(const IniDocument& document, VelmoBrushParams& params) {
    const int32_t blur_pressure = IniReadInt(document, "smooth", 0);
    if (blur_pressure >= 100) {
        params.blend = 1.0f;  // picks up the canvas, never the paint colour
        AddNote(params, "blurs only: lays no paint");
    } else if (blur_pressure > 0) {
        AddNote(params, "blurs without paint below " + DecimalText(blur_pressure) + " % pressure");
    }
}

// What SAI shows and the record has no place for.
void NoteDroppedSettings(const IniDocument& document, int32_t id, VelmoBrushParams& params) {
    // SAI's "Hard <-> Soft" pressure response; 100 is SAI's linear response.
    const int32_t response = IniReadInt(document, "prsfeel", 100);
    if (response != 100) AddNote(params, "pressure response " + DecimalText(response) + " (hard/soft) dropped");
    if (IsMixingTool(id) && FlagSet(document, "f_keepopac")) AddNote(params, "keep opacity dropped");
    // SAI saves 1 for the normal mode; 0 reads as normal too.
    const int32_t mode = IniReadInt(document, "drawmode", 1);
    if (mode != 0 && mode != 1) AddNote(params, "drawing mode " + DecimalText(mode) + " painted as normal");
}

void MapSavedKeys(const IniDocument& document, std::string_view resource_folder, SaiNamePage& names,
                  ImportedBrush& brush) {
    VelmoBrushParams& params = brush.params;
    const int32_t id = IniReadInt(document, "id", 3);
    MapToolId(id, kSavedKeyIds, params);

    // Tenths of a pixel, but for the Binary tool's short key set.
    const float size = IniReadFloat(document, "brsize", -1.0f);
    if (size > 0.0f) params.size = SizeInWholePixels(document, id) ? size : size / 10.0f;
    MapPressure(document, params);

    static constexpr Scaling kDensity[] = {{"depth", 100.0f, &VelmoBrushParams::flow}};
    ApplyScalings(document, kDensity, params);
    MapHardness(document, params);
    static constexpr Scaling kMixing[] = {
        {"blend", 0.0f, &VelmoBrushParams::blend},
        {"stretch", 0.0f, &VelmoBrushParams::persistence},
    };
    static constexpr Scaling kDilution[] = {{"water", 0.0f, &VelmoBrushParams::dilution}};
    if (IsMixingTool(id)) ApplyScalings(document, kMixing, params);
    if (HasDilution(id)) ApplyScalings(document, kDilution, params);
    if (id == 4) MapBlurPressure(document, params);

    if (IniHasKey(document, "quality")) AddNote(params, "SAI's stroke quality setting has no Velmo counterpart");
    if (FlagSet(document, "f_prs2bl")) AddNote(params, "SAI's pressure-to-blending setting dropped");
    NoteDroppedSettings(document, id, params);

    MapNamedShape(document, resource_folder, names, brush);
    MapNamedTexture(document, resource_folder, names, brush);
}

}  // namespace

void MapToolParam(WorkAllowance& work, const IniDocument& document, std::string_view tool_path,
                  std::string_view resource_folder, ImportedBrush& brush) {
    ResetBrushParams(brush.params);
    // The record starts over, so its planes do too: has_tip and has_texture
    // stay true to what the planes hold.
    brush.tip.clear();
    brush.texture.clear();

    // Every name of an installation is read in the one page decided for it,
    // the tool's own name among those that decide it.
    const IniEntry* own_name = IniFind(document, "name");
    SaiNamePage names{{std::string(resource_folder), std::string(tool_path),
                       own_name == nullptr || document.text_is_utf8 ? std::string() : own_name->value},
                      &work};
    MapName(document, tool_path, names, brush.params);
    if (CarriesSavedKeySet(document)) {
        MapSavedKeys(document, resource_folder, names, brush);
    } else {
        MapNumberedKeys(document, resource_folder, names, brush);
    }
}

}  // namespace velmo
