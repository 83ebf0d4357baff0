// One file imported through a loaded plug-in, as a host does, with
// everything brushimport shows afterwards: the status and message, the host
// log lines the import sent, and per brush its record, plane sizes and,
// when an output folder is given, its pictures.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "png_output.h"

struct PlaneOutcome {
    int32_t status = VELMO_ERR_NOT_FOUND;  // what the size slot answered
    int32_t width = 0;
    int32_t height = 0;
    std::string png;      // file name inside the output folder, once written
    std::string problem;  // why a plane that exists has no picture
};

// The picture the brush's own program shows of it, for Krita presets.
struct SourcePicture {
    bool expected = false;          // the source holds one (a .kpp file or bundle member, a .myb's preview)
    std::string program = "Krita";  // whose picture it is
    int32_t width = 0;
    int32_t height = 0;
    std::string png;      // file name inside the output folder, once written
    std::string problem;  // why an expected picture is not shown
};

// The sketch of a stroke painted from the record.
struct SketchOutcome {
    std::string png;  // file name inside the output folder, once written
    std::string problem;
    int32_t dab_count = 0;
    double scale = 1;
    std::vector<std::string> stand_ins;
};

struct BrushOutcome {
    VelmoBrushParams params{};
    PlaneOutcome tip;
    PlaneOutcome texture;
    SourcePicture source;
    SketchOutcome sketch;
};

struct FileOutcome {
    std::string path;
    std::string plugin_id;
    int32_t status = VELMO_OK;
    std::string message;  // the plug-in's last-error text on failure
    std::vector<std::string> log;
    std::vector<BrushOutcome> brushes;
};

// The host interface brushimport hands the plug-ins.  Log lines sent
// during ImportFile land in that file's outcome, any others on stderr.
extern const VelmoHost kCollectingHost;

// Told the brush index and count while a file's brushes are read.
using BrushProgress = std::function<void(int32_t index, int32_t count)>;

// Imports `path` through `plugin`.  With a non-empty `out_folder`, writes
// there each plane as "file<number>-brush<index>-tip.png" / "-texture.png",
// the sketch of each brush as "-sketch.png" and, for Krita presets, the
// source's own picture as "-source.png".
FileOutcome ImportFile(const LoadedPlugin& plugin, const std::string& path, int file_number,
                       const std::string& out_folder, const BrushProgress& progress);

// The picture file name of one plane.
std::string PlaneFileName(int file_number, int32_t brush_index, PlaneKind kind);
// "file<number>-brush<index>-<what>.png".
std::string PictureFileName(int file_number, int32_t brush_index, const char* what);
