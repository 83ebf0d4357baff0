// One SAI bitmap on its own.  SAI gives a bitmap its meaning by the folder
// it lies in, so the folder decides what brush it becomes.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/file_loading.h"
#include "common/paths.h"
#include "common/platform.h"
#include "toolparam_import/sai/sai_mapping.h"
#include "toolparam_import/sai/sai_resources.h"
#include "toolparam_import/sai/shape_texture.h"

namespace velmo {

namespace {

void SizeFromTip(ImportedBrush& brush) { brush.params.size = float(std::max(brush.tip.width, brush.tip.height)); }

// A shape or plain tip: loaded, sized by the bitmap, and one note.
bool TipOnItsOwn(std::string_view path, ImportedBrush& brush, bool stamp_under_disc, std::string_view note,
                 std::string* error) {
    if (!LoadShapeTip(path, brush, stamp_under_disc, error)) return false;
    SizeFromTip(brush);
    AddNote(brush.params, note);
    return true;
}

// A scatter tip with its SAI 2 tool file beside it becomes the brush that
// file describes.
bool ScatterToolBeside(std::string_view path, ImportedBrush& brush) {
    const std::string tool_path = JoinPath(ParentFolderOf(path), FileStemOf(path) + ".ini");
    if (!FileExists(tool_path)) return false;
    ByteBuffer bytes;
    if (!ReadWholeFile(tool_path, bytes)) return false;
    MapScatterParameters(ParseIni(bytes), tool_path, brush);
    return true;
}

}  // namespace

bool ImportBareBitmap(std::string_view path, ImportedBrush& brush, std::string* error) {
    ResetBrushParams(brush.params);
    brush.tip.clear();
    brush.texture.clear();
    StoreName(brush.params, FileStemOf(path));  // the host's path is UTF-8 already
    brush.params.kind = VELMO_KIND_BRUSH;
    brush.params.texture_strength = 0.0f;

    switch (ClassifyBitmapFolder(path)) {
        case BitmapFolderClass::Grain:
            if (!LoadPaperTexture(path, brush, error)) return false;
            brush.params.texture_strength = 1.0f;
            brush.params.texture_scale = 1.0f;
            AddNote(brush.params,
                    "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults");
            return true;
        case BitmapFolderClass::BristleField:
            // SAI grows a whole bristle brush from such a field; there is
            // nothing to load.
            if (error != nullptr) {
                // Appended rather than `"\"" + name`, which GCC 12 at -O3
                // misreads as an overlapping copy (-Wrestrict).
                error->assign(1, '"')
                    .append(FileNameOf(path))
                    .append(
                        "\" is a bristle field (elemap): SAI computes a whole bristle brush from it and Velmo has no "
                        "tip that means the same thing");
            }
            return false;
        case BitmapFolderClass::ScatterTip:
            if (ScatterToolBeside(path, brush)) return true;
            return TipOnItsOwn(path, brush, false,
                               "a tip on its own: size is the bitmap's, the rest are Velmo's defaults", error);
        case BitmapFolderClass::BlotmapTile:
            return TipOnItsOwn(path, brush, true,
                               "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults", error);
        case BitmapFolderClass::PlainBitmap:
            break;
    }
    return TipOnItsOwn(path, brush, false, "a bitmap on its own, read as a tip: the rest are Velmo's defaults", error);
}

}  // namespace velmo
