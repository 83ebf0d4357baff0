#include "paintop_import/paintop_driver.h"

#include <utility>

#include "common/file_loading.h"
#include "common/paths.h"
#include "common/plugin_frame.h"
#include "paintop_import/gimp/bare_tip.h"
#include "paintop_import/gimp/parametric_brush.h"
#include "paintop_import/mypaint/map_mypaint.h"
#include "paintop_import/mypaint/mypaint_brush.h"
#include "paintop_import/photoshop/abr_file.h"
#include "paintop_import/photoshop/map_abr.h"
#include "paintop_import/procreate/procreate_import.h"
#include "velmo_version.h"

namespace velmo {

const VelmoPluginInfo kPluginInfo = {
    sizeof(VelmoPluginInfo), 9, VELMO_TABLE_VERSION, 0, "rhu.paintop_import", "Krita brushes", VELMO_VERSION_TEXT,
};

const char kPluginExtensions[] = "kpp;bundle;gih;vbr;myb;abr;gbr;brushset;brush";

// A MyPaint brush file holds one brush, named by the file.
int32_t ImportMyPaintFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                          std::string& message) {
    MyPaintBrush source;
    if (!ReadMyPaintBrush(bytes, source, message)) return VELMO_ERR_FORMAT;
    ImportedBrush brush;
    MapMyPaintBrush(source, FileStemOf(path), {}, brush);
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

// A Photoshop brush file holds any number of presets; those after a
// damaged one are told to the host's log.
int32_t ImportAbrFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                      std::string& message) {
    AbrFile file;
    if (!ChargeImportWork(bytes.size()) || !ReadAbrFile(bytes, file, message)) {
        if (message.empty()) message = kOutOfMemoryMessage;
        return VELMO_ERR_FORMAT;
    }
    MapAbrFile(file, FileStemOf(path), result.brushes);
    if (!result.brushes.empty()) return VELMO_OK;
    if (!file.problem.empty()) {
        message = "not a Photoshop brush file: " + file.problem;
        return VELMO_ERR_FORMAT;
    }
    message = "the file holds no brush presets";
    return VELMO_ERR_NOT_FOUND;
}

int32_t ImportKritaFile(const char* path, ImportResult& result, std::string& message) {
    const std::string extension = FileExtensionOf(path);
    if (extension == "bundle") {
        ByteSource bundle;
        if (!OpenFileSource(path, kMaxBundleFileBytes, bundle)) {
            message = CouldNotReadMessage(path);
            return VELMO_ERR_NOT_FOUND;
        }
        return ImportBundle(path, std::move(bundle), result, message);
    }
    if (extension == "brushset" || extension == "brush") {
        ByteSource zip;
        if (!OpenFileSource(path, kMaxBundleFileBytes, zip)) {
            message = CouldNotReadMessage(path);
            return VELMO_ERR_NOT_FOUND;
        }
        ReadResult read = extension == "brush" ? ImportProcreateBrush(path, std::move(zip), result)
                                               : ImportProcreateBrushSet(path, std::move(zip), result);
        message = std::move(read.message);
        return read.status;
    }
    ByteBuffer bytes;
    if (!ReadWholeFile(path, bytes)) {
        message = CouldNotReadMessage(path);
        return VELMO_ERR_NOT_FOUND;
    }
    if (extension == "kpp") return ImportPresetFile(path, bytes, result, message);
    if (extension == "gih" || extension == "gbr") {
        ImportedBrush brush;
        if (!ImportBareTip(path, bytes, brush)) {
            message = "not a GIMP brush: the header did not parse";
            return VELMO_ERR_FORMAT;
        }
        result.brushes.push_back(std::move(brush));
        return VELMO_OK;
    }
    if (extension == "vbr") {
        ParametricBrush parametric;
        std::string_view problem;
        if (!ReadParametricBrush(bytes, parametric, problem)) {
            message = "not a GIMP parametric brush: " + std::string(problem);
            return VELMO_ERR_FORMAT;
        }
        ImportedBrush brush;
        MapParametricBrush(parametric, path, brush);
        result.brushes.push_back(std::move(brush));
        return VELMO_OK;
    }
    if (extension == "myb") return ImportMyPaintFile(path, bytes, result, message);
    if (extension == "abr") return ImportAbrFile(path, bytes, result, message);
    message = "not a file this plugin reads (kpp, bundle, gih, vbr, myb, abr, gbr, brushset, brush)";
    return VELMO_ERR_FORMAT;
}

int32_t RunImport(const char* path, ImportResult& result, std::string& message) {
    return ImportKritaFile(path, result, message);
}

}  // namespace velmo
