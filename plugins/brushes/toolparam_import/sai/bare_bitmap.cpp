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
ReadResult TipOnItsOwn(WorkAllowance& work, std::string_view path, ImportedBrush& brush, bool stamp_under_disc,
                       std::string_view note) {
    if (ReadResult loaded = LoadShapeTip(work, path, brush, stamp_under_disc); !loaded) return loaded;
    SizeFromTip(brush);
    AddNote(brush.params, note);
    return ReadSucceeded();
}

// A scatter tip with its SAI 2 tool file beside it becomes the brush that
// file describes.
bool ScatterToolBeside(WorkAllowance& work, std::string_view path, ImportedBrush& brush) {
    const std::string tool_path = JoinPath(ParentFolderOf(path), FileStemOf(path) + ".ini");
    if (!FileExists(tool_path)) return false;
    ByteBuffer bytes;
    if (!ReadWholeFile(work, tool_path, bytes)) return false;
    MapScatterParameters(work, ParseIni(bytes), tool_path, brush);
    return true;
}

}  // namespace

ReadResult ImportBareBitmap(WorkAllowance& work, std::string_view path, ImportedBrush& brush) {
    ResetBrushParams(brush.params);
    brush.tip.clear();
    brush.texture.clear();
    StoreName(brush.params, FileStemOf(path));  // the host's path is UTF-8 already
    brush.params.kind = VELMO_KIND_BRUSH;
    brush.params.texture_strength = 0.0f;

    switch (ClassifyBitmapFolder(path)) {
        case BitmapFolderClass::Grain:
            if (ReadResult loaded = LoadPaperTexture(work, path, brush); !loaded) return loaded;
            brush.params.texture_strength = 1.0f;
            brush.params.texture_scale = 1.0f;
            AddNote(brush.params,
                    "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults");
            return ReadSucceeded();
        case BitmapFolderClass::BristleField:
            // SAI grows a whole bristle brush from such a field; there is
            // nothing to load.
            {
                // Appended rather than `"\"" + name`, which GCC 12 at -O3
                // misreads as an overlapping copy (-Wrestrict).
                std::string message(1, '"');
                message.append(FileNameOf(path))
                    .append(
                        "\" is a bristle field (elemap): SAI computes a whole bristle brush from it and Velmo has no "
                        "tip that means the same thing");
                return FormatError(std::move(message));
            }
        case BitmapFolderClass::ScatterTip:
            if (ScatterToolBeside(work, path, brush)) return ReadSucceeded();
            return TipOnItsOwn(work, path, brush, false,
                               "a tip on its own: size is the bitmap's, the rest are Velmo's defaults");
        case BitmapFolderClass::BlotmapTile:
            return TipOnItsOwn(work, path, brush, true,
                               "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults");
        case BitmapFolderClass::PlainBitmap:
            break;
    }
    return TipOnItsOwn(work, path, brush, false, "a bitmap on its own, read as a tip: the rest are Velmo's defaults");
}

}  // namespace velmo
