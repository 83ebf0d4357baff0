#include "toolparam_import/toolparam_driver.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/platform.h"
#include "common/plugin_frame.h"
#include "toolparam_import/sai/ini_reader.h"
#include "toolparam_import/sai/sai_mapping.h"
#include "toolparam_import/sai/sai_resources.h"
#include "toolparam_import/sai/shape_texture.h"
#include "velmo_version.h"

namespace velmo {

const VelmoPluginInfo kPluginInfo = {
    sizeof(VelmoPluginInfo), 7, VELMO_TABLE_VERSION, 0, "rhu.toolparam_import", "PaintTool SAI brushes",
    VELMO_VERSION_TEXT,
};

const char kPluginExtensions[] = "ini;conf;bmp";

namespace {

void EmptyPlanes(ImportedBrush& brush) {
    brush.tip.clear();
    brush.texture.clear();
}

// One tool file: one brush, SAI 1 or SAI 2 by its first section.
int32_t ImportToolFile(const char* path, ImportResult& result, std::string& message) {
    ByteBuffer bytes;
    if (!ReadWholeFile(path, bytes)) {
        message = CouldNotReadMessage(path);
        return VELMO_ERR_NOT_FOUND;
    }
    const IniDocument document = ParseIni(bytes);
    bytes = {};
    ImportedBrush brush;
    EmptyPlanes(brush);
    if (document.section == "toolparam") {
        MapToolParam(document, path, FindSaiResourceFolder(path), brush);
    } else if (document.section == "parameters") {
        MapScatterParameters(document, path, brush);
    } else {
        message = "not a SAI brush: no [ToolParam] (SAI 1) or [Parameters] (SAI 2 scatter) section";
        return VELMO_ERR_FORMAT;
    }
    // The reader stops at its cap without saying whether more followed, so
    // a full document is taken to have been cut.
    if (document.entries.size() >= kMaxIniEntries) {
        AddNote(brush.params, "the file goes on past 4096 keys; the rest were left out");
    }
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

// One list line to `brush`; false (and a log line) when no brush comes of it.
bool BrushFromListEntry(std::string_view list_name, std::string_view folder, SaiNamePage& names,
                        const SaiListEntry& entry, ImportedBrush& brush) {
    // The list is in its installation's code page; paths open as UTF-8 and
    // log lines and names are UTF-8, so the entry is converted once, up front.
    const std::string file = SaiNameToUtf8(names, entry.file);
    EmptyPlanes(brush);
    ResetBrushParams(brush.params);
    StoreName(brush.params, FileStemOf(file));
    brush.params.kind = VELMO_KIND_BRUSH;
    brush.params.texture_strength = 0.0f;

    std::string error;
    if (list_name == "brushform") {
        if (entry.number == 2) {
            HostLog("skipped bristle shape " + file);
            return false;
        }
        if (!LoadShapeTip(JoinPath(folder, file), brush, true, &error)) {
            HostLog(error);
            return false;
        }
        brush.params.size = float(std::max(brush.tip.width, brush.tip.height));
        AddNote(brush.params, "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults");
        return true;
    }
    if (!LoadPaperTexture(JoinPath(folder, file), brush, &error)) {
        HostLog(error);
        return false;
    }
    brush.params.texture_strength = 1.0f;
    brush.params.texture_scale = 1.0f;
    AddNote(brush.params,
            "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults");
    return true;
}

// One of SAI's numbered lists: a brush per usable line, under one budget.
int32_t ImportList(const char* path, ImportResult& result, std::string& message) {
    const std::string list_name = AsciiLower(FileStemOf(path));
    // Checked before the list is read: any other list is refused whatever
    // it holds, so there is no reason to load it.
    if (list_name != "brushform" && list_name != "brushtex" && list_name != "papertex") {
        message = "not a SAI list: expected brushform.conf, brushtex.conf or papertex.conf";
        return VELMO_ERR_FORMAT;
    }
    const std::string folder = ParentFolderOf(path);
    const std::vector<SaiListEntry> entries = ReadSaiList(path);
    // The lists beside this one decide its code page with it, and where
    // they cannot, the names of the installation's tools.
    SaiNamePage names{{folder, ""}};

    ReadBudget budget;
    int32_t left_out = 0;
    ImportedBrush brush;
    for (const SaiListEntry& entry : entries) {
        if (budget.exhausted) {
            ++left_out;  // counted without touching its file
            continue;
        }
        if (!BrushFromListEntry(list_name, folder, names, entry, brush)) continue;
        // Charged only once loaded; a brush that overruns is dropped whole.
        if (!TryCharge(budget, brush.tip.byte_count() + brush.texture.byte_count())) {
            ++left_out;
            continue;
        }
        result.brushes.push_back(std::move(brush));
    }
    EmptyPlanes(brush);

    if (!result.brushes.empty()) {
        VelmoBrushParams& last = result.brushes.back().params;
        if (left_out > 0) {
            AddNote(last, DecimalText(left_out) +
                              " more in this list were left out: its images run past what one import holds");
        }
        if (entries.size() >= kMaxListEntries) {
            AddNote(last, "the list goes on past 4096 lines; the rest were left out");
        }
        return VELMO_OK;
    }
    message = "nothing in " + FileNameOf(path) + " could be read from beside it";
    return VELMO_ERR_NOT_FOUND;
}

int32_t ImportBitmap(const char* path, ImportResult& result, std::string& message) {
    ImportedBrush brush;
    EmptyPlanes(brush);
    std::string error;
    if (!ImportBareBitmap(path, brush, &error)) {
        message = error.empty() ? std::string("could not read the bitmap") : error;
        return VELMO_ERR_FORMAT;
    }
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

}  // namespace

int32_t ImportSaiFile(const char* path, ImportResult& result, std::string& message) {
    const std::string extension = FileExtensionOf(path);
    if (extension == "ini") return ImportToolFile(path, result, message);
    if (extension == "conf") return ImportList(path, result, message);
    if (extension == "bmp") return ImportBitmap(path, result, message);
    message = "not a file this plugin reads (ini, conf, bmp)";
    return VELMO_ERR_FORMAT;
}

int32_t RunImport(const char* path, ImportResult& result, std::string& message) {
    return ImportSaiFile(path, result, message);
}

}  // namespace velmo
