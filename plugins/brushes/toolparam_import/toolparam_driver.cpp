#include "toolparam_import/toolparam_driver.h"

#include <vector>

#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plugin_formats.h"
#include "common/plugin_frame.h"
#include "toolparam_import/sai/ini_reader.h"
#include "toolparam_import/sai/map_list_entry.h"
#include "toolparam_import/sai/sai_mapping.h"
#include "toolparam_import/sai/sai_resources.h"

namespace velmo {

namespace {

void EmptyPlanes(ImportedBrush& brush) {
    brush.tip.clear();
    brush.texture.clear();
}

}  // namespace

int32_t ImportToolFile(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    ByteBuffer bytes;
    if (!ReadWholeFile(context.work, path, bytes)) {
        message = CouldNotReadMessage(path);
        return VELMO_ERR_NOT_FOUND;
    }
    const IniDocument document = ParseIni(bytes);
    bytes = {};
    ImportedBrush brush;
    EmptyPlanes(brush);
    if (document.section == "toolparam") {
        MapToolParam(context.work, document, path, FindSaiResourceFolder(path), brush);
    } else if (document.section == "parameters") {
        MapScatterParameters(context.work, document, path, brush);
    } else {
        message = "not a SAI brush: no [ToolParam] (SAI 1) or [Parameters] (SAI 2 scatter) section";
        return VELMO_ERR_FORMAT;
    }
    // The reader stops at its cap without saying whether more followed, so
    // a full document is taken to have been cut.
    if (document.entries.size() >= kMaxIniEntries) {
        AddNote(brush.params, CutAtLimitNote("the file", kMaxIniEntries, "keys"));
    }
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

// A brush per usable line, under the import's one pixel budget.
int32_t ImportList(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    const std::string list_name = AsciiLower(FileStemOf(path));
    // Checked before the list is read: any other list is refused whatever
    // it holds, so there is no reason to load it.
    if (!IsBrushList(list_name)) {
        message = "not a SAI list: expected brushform.conf, brushtex.conf or papertex.conf";
        return VELMO_ERR_FORMAT;
    }
    const std::string folder = ParentFolderOf(path);
    const std::vector<SaiListEntry> entries = ReadSaiList(context.work, path);
    // The lists beside this one decide its code page with it, and where
    // they cannot, the names of the installation's tools.
    SaiNamePage names{{folder, ""}, &context.work};

    ReadBudget& budget = context.pixels;
    int32_t left_out = 0;
    ImportedBrush brush;
    for (const SaiListEntry& entry : entries) {
        if (budget.exhausted) {
            ++left_out;  // counted without touching its file
            continue;
        }
        if (const ReadResult mapped = MapListEntry(list_name, folder, names, entry, brush); !mapped) {
            LogToHost(context, mapped.message);
            continue;
        }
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
            AddNote(last, CutAtLimitNote("the list", kMaxListEntries, "lines"));
        }
        return VELMO_OK;
    }
    message = "nothing in " + FileNameOf(path) + " could be read from beside it";
    return VELMO_ERR_NOT_FOUND;
}

// The extension alone decides: a file of any other is refused unread.
int32_t RunImport(ImportContext& context, const char* path, ImportResult& result, std::string& message) {
    return ImportByExtension(context, path, result, message);
}

int32_t ImportBitmap(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    ImportedBrush brush;
    EmptyPlanes(brush);
    if (const ReadResult read = ImportBareBitmap(context.work, path, brush); !read) {
        message = read.message;
        return VELMO_ERR_FORMAT;
    }
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

}  // namespace velmo
