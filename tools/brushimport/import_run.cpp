#include "import_run.h"

#include <cstdio>
#include <cstring>

#include "host_files.h"

namespace {

std::vector<std::string>* g_log_lines = nullptr;

void CollectLog(const char* plugin_id, const char* message) {
    std::string line = message ? message : "";
    if (g_log_lines != nullptr) {
        g_log_lines->push_back(line);
    } else {
        std::fprintf(stderr, "log: %s: %s\n", plugin_id ? plugin_id : "", line.c_str());
    }
}

// Routes the host log into one file's outcome for as long as it lives.
class LogCapture {
public:
    explicit LogCapture(std::vector<std::string>& lines) { g_log_lines = &lines; }
    ~LogCapture() { g_log_lines = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

PlaneOutcome ReadPlane(const LoadedPlugin& plugin, VelmoImportHandle handle, int32_t index, PlaneKind kind,
                       int file_number, const std::string& out_folder) {
    const VelmoBrushImportTable& table = *plugin.table;
    PlaneOutcome plane;
    plane.status =
        (kind == PlaneKind::kTip ? table.tip_size : table.texture_size)(handle, index, &plane.width, &plane.height);
    if (plane.status != VELMO_OK || out_folder.empty()) return plane;
    RgbaImage image;
    if (CopyPlane(table, handle, index, kind, image, plane.problem) != VELMO_OK) return plane;
    const std::string png = kind == PlaneKind::kTip ? EncodeTipPng(image) : EncodeTexturePng(image);
    const std::string name = PlaneFileName(file_number, index, kind);
    if (png.empty()) {
        plane.problem = "the PNG encoder failed";
    } else if (!WriteWholeFile(JoinPath(out_folder, name), png)) {
        plane.problem = "could not write " + name;
    } else {
        plane.png = name;
    }
    return plane;
}

}  // namespace

const VelmoHost kCollectingHost = {nullptr, nullptr, nullptr, CollectLog};

std::string PlaneFileName(int file_number, int32_t brush_index, PlaneKind kind) {
    return "file" + std::to_string(file_number) + "-brush" + std::to_string(brush_index) +
           (kind == PlaneKind::kTip ? "-tip.png" : "-texture.png");
}

FileOutcome ImportFile(const LoadedPlugin& plugin, const std::string& path, int file_number,
                       const std::string& out_folder, const BrushProgress& progress) {
    const VelmoBrushImportTable& table = *plugin.table;
    FileOutcome outcome;
    outcome.path = path;
    outcome.plugin_id = plugin.info->id ? plugin.info->id : "";
    VelmoImportHandle handle = nullptr;
    {
        LogCapture capture(outcome.log);
        outcome.status = table.import_file(path.c_str(), &handle);
    }
    if (outcome.status != VELMO_OK) {
        const char* message = plugin.last_error();
        outcome.message = message ? message : "";
        return outcome;
    }
    const int32_t count = table.brush_count(handle);
    for (int32_t i = 0; i < count; ++i) {
        if (progress) progress(i, count);
        BrushOutcome brush;
        std::memset(&brush.params, 0, sizeof brush.params);  // struct_size 0 asks for the whole record
        table.get_params(handle, i, &brush.params);
        brush.params.name[sizeof brush.params.name - 1] = '\0';
        brush.params.notes[sizeof brush.params.notes - 1] = '\0';
        brush.tip = ReadPlane(plugin, handle, i, PlaneKind::kTip, file_number, out_folder);
        brush.texture = ReadPlane(plugin, handle, i, PlaneKind::kTexture, file_number, out_folder);
        outcome.brushes.push_back(std::move(brush));
    }
    table.release(handle);
    return outcome;
}
