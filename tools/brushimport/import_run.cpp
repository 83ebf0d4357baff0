/*
 * Runs one file through a loaded plug-in's table and gathers the results into a FileOutcome.
 * ImportFile calls import_file while a LogCapture steers CollectLog into the outcome, then reads
 * each brush's record and has ReadPlane fetch its two planes. With an output folder, the planes'
 * paint goes on to WriteSketch, and the pictures land on disk under names from PictureFileName.
 * The import handle is needed for all these reads and is released once they are done.
 */
#include "import_run.h"

#include <cstdio>
#include <cstring>

#include "host_files.h"
#include "sketch.h"
#include "source_picture.h"

namespace {

// Not owned: it points at the log of the file being imported and is null outside a capture. A
// global is needed because CollectLog receives no context argument that could name the outcome.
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
    // The destructor resets the pointer to null and not to an earlier value, so captures must not
    // nest. `lines` has to outlive the capture.
    explicit LogCapture(std::vector<std::string>& lines) { g_log_lines = &lines; }
    ~LogCapture() { g_log_lines = nullptr; }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;
};

// Also keeps the plane's paint in `paint` (the tip's alpha, the texture's
// grey) for the sketch; empty when there is none.
PlaneOutcome ReadPlane(const LoadedPlugin& plugin, VelmoImportHandle handle, int32_t index, PlaneKind kind,
                       int file_number, const std::string& out_folder, GreyPlane& paint) {
    const VelmoBrushImportTable& table = *plugin.table;
    PlaneOutcome plane;
    // The size is kept even when no picture is wanted, so a run without an output folder still
    // reports width and height. An early return leaves `paint` empty, which WriteSketch takes as
    // no plane.
    plane.status =
        (kind == PlaneKind::kTip ? table.tip_size : table.texture_size)(handle, index, &plane.width, &plane.height);
    if (plane.status != VELMO_OK || out_folder.empty()) return plane;
    RgbaImage image;
    if (CopyPlane(table, handle, index, kind, image, plane.problem) != VELMO_OK) return plane;
    paint.width = image.width;
    paint.height = image.height;
    paint.values.resize(size_t(image.width) * size_t(image.height));
    const size_t channel = kind == PlaneKind::kTip ? 3 : 0;
    for (int32_t y = 0; y < image.height; ++y) {
        // Rows in `image` are padded while `paint` is packed. For a tip 5 wide with stride 32, the
        // pixel at x 2, y 1 is read at byte 32 + 8 + 3 = 43 and stored at index 1 * 5 + 2 = 7.
        const uint8_t* row = image.pixels.data() + size_t(y) * size_t(image.stride);
        for (int32_t x = 0; x < image.width; ++x)
            paint.values[size_t(y) * size_t(image.width) + size_t(x)] = row[4 * size_t(x) + channel];
    }
    const std::string png = kind == PlaneKind::kTip ? EncodeTipPng(image) : EncodeTexturePng(image);
    const std::string name = PlaneFileName(file_number, index, kind);
    // The name is recorded only after the write succeeded, so a report does not link to a picture
    // that failed to be written. The paint is already filled by now and serves the sketch either
    // way.
    if (png.empty()) {
        plane.problem = "the PNG encoder failed";
    } else if (!WriteWholeFile(JoinPath(out_folder, name), png)) {
        plane.problem = "could not write " + name;
    } else {
        plane.png = name;
    }
    return plane;
}

SketchOutcome WriteSketch(const VelmoBrushParams& params, const GreyPlane& tip, const GreyPlane& texture,
                          int file_number, int32_t index, const std::string& out_folder) {
    const Sketch sketch =
        RenderSketch(params, tip.values.empty() ? nullptr : &tip, texture.values.empty() ? nullptr : &texture);
    SketchOutcome outcome;
    outcome.dab_count = sketch.dab_count;
    outcome.scale = sketch.scale;
    outcome.stand_ins = sketch.stand_ins;
    // Ink drawn dark on white paper.
    std::vector<uint8_t> paper(sketch.ink.values.size());
    for (size_t i = 0; i < paper.size(); ++i) paper[i] = uint8_t(255 - sketch.ink.values[i]);
    const std::string png = EncodePng(paper.data(), sketch.ink.width, sketch.ink.height, 1, sketch.ink.width);
    const std::string name = PictureFileName(file_number, index, "sketch");
    if (png.empty()) {
        outcome.problem = "the PNG encoder failed";
    } else if (!WriteWholeFile(JoinPath(out_folder, name), png)) {
        outcome.problem = "could not write " + name;
    } else {
        outcome.png = name;
    }
    return outcome;
}

}  // namespace

const VelmoHost kCollectingHost = {nullptr, nullptr, nullptr, CollectLog};

std::string PictureFileName(int file_number, int32_t brush_index, const char* what) {
    return "file" + std::to_string(file_number) + "-brush" + std::to_string(brush_index) + "-" + what + ".png";
}

std::string PlaneFileName(int file_number, int32_t brush_index, PlaneKind kind) {
    return PictureFileName(file_number, brush_index, kind == PlaneKind::kTip ? "tip" : "texture");
}

FileOutcome ImportFile(const LoadedPlugin& plugin, const std::string& path, int file_number,
                       const std::string& out_folder, const BrushProgress& progress) {
    const VelmoBrushImportTable& table = *plugin.table;
    FileOutcome outcome;
    outcome.path = path;
    outcome.plugin_id = plugin.info->id ? plugin.info->id : "";
    VelmoImportHandle handle = nullptr;
    {
        // The inner scope ends the capture right after import_file, so lines sent by the later
        // table calls go to stderr.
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
        // The last byte of both text arrays is forced to zero because later readers build strings
        // from them up to the first zero.
        brush.params.name[sizeof brush.params.name - 1] = '\0';
        brush.params.notes[sizeof brush.params.notes - 1] = '\0';
        GreyPlane tip, texture;
        brush.tip = ReadPlane(plugin, handle, i, PlaneKind::kTip, file_number, out_folder, tip);
        brush.texture = ReadPlane(plugin, handle, i, PlaneKind::kTexture, file_number, out_folder, texture);
        if (!out_folder.empty()) brush.sketch = WriteSketch(brush.params, tip, texture, file_number, i, out_folder);
        outcome.brushes.push_back(std::move(brush));
    }
    table.release(handle);
    if (!out_folder.empty()) AddSourcePictures(outcome, file_number, out_folder);
    return outcome;
}
