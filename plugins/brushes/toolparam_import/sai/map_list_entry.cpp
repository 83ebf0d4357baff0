/*
 * Makes a brush from one line of a numbered list. A brushform line becomes a tip sized by its
 * bitmap, and a line of another list becomes a grain on a default round pen. The brush is reset
 * before its bitmap is loaded, so after a failure its earlier contents are gone.
 */
#include "toolparam_import/sai/map_list_entry.h"

#include <algorithm>
#include <string>

#include "common/paths.h"
#include "toolparam_import/sai/shape_texture.h"

namespace velmo {

// The comparison is exact, so the caller must lower the name's case first.
bool IsBrushList(std::string_view list_name) {
    return list_name == "brushform" || list_name == "brushtex" || list_name == "papertex";
}

ReadResult MapListEntry(std::string_view list_name, std::string_view folder, SaiNamePage& names,
                        const SaiListEntry& entry, ImportedBrush& brush) {
    // The list is in its installation's code page; paths open as UTF-8 and
    // log lines and names are UTF-8, so the entry is converted once, up front.
    const std::string file = SaiNameToUtf8(names, entry.file);
    brush.tip.clear();
    brush.texture.clear();
    ResetBrushParams(brush.params);
    StoreName(brush.params, FileStemOf(file));
    brush.params.kind = VELMO_KIND_BRUSH;
    brush.params.texture_strength = 0.0f;

    if (list_name == "brushform") {
        // Number 2 marks a bristle field, which is refused before its bitmap is opened.
        if (entry.number == 2) return FormatError("skipped bristle shape " + file);
        if (ReadResult loaded = LoadShapeTip(*names.work, JoinPath(folder, file), brush, true); !loaded) return loaded;
        brush.params.size = float(std::max(brush.tip.width, brush.tip.height));
        AddNote(brush.params, "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults");
        return ReadSucceeded();
    }
    // Any name but brushform lands here, so unsuitable lists have to be kept out with IsBrushList
    // beforehand.
    if (ReadResult loaded = LoadPaperTexture(*names.work, JoinPath(folder, file), brush); !loaded) return loaded;
    brush.params.texture_strength = 1.0f;
    brush.params.texture_scale = 1.0f;
    AddNote(brush.params,
            "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults");
    return ReadSucceeded();
}

}  // namespace velmo
