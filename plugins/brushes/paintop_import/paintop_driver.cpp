/*
 * Turns a brush file's path into brushes appended to the import's result, or into a status with
 * one message. RunImport is the way in: it hands the path to ImportByExtension, and the path
 * functions here load the file whole, or open it as a byte source where it is a ZIP. The parser
 * then fills a local structure, and a mapping step turns that into brushes. The first failure ends
 * the import at once, and the reader's own status and message are passed on unchanged.
 */
#include "paintop_import/paintop_driver.h"

#include <utility>

#include "common/file_loading.h"
#include "common/paths.h"
#include "common/plugin_formats.h"
#include "common/plugin_frame.h"
#include "paintop_import/gimp/bare_tip.h"
#include "paintop_import/gimp/parametric_brush.h"
#include "paintop_import/mypaint/map_mypaint.h"
#include "paintop_import/mypaint/mypaint_brush.h"
#include "paintop_import/photoshop/abr_file.h"
#include "paintop_import/photoshop/map_abr.h"
#include "paintop_import/procreate/procreate_import.h"

namespace velmo {

namespace {

// The whole file, or false with the message that says it could not be read.
bool ReadNamedFile(ImportContext& context, std::string_view path, ByteBuffer& bytes, std::string& message) {
    if (ReadWholeFile(context.work, path, bytes)) return true;
    message = CouldNotReadMessage(path);
    return false;
}

}  // namespace

// A MyPaint brush file holds one brush, named by the file.
int32_t ImportMyPaintFile(ImportContext&, std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                          std::string& message) {
    // Filled by the parser and mapped only if the whole read succeeds, so a half-read brush never
    // reaches the result.
    MyPaintBrush source;
    if (ReadResult read = ReadMyPaintBrush(bytes, source); !read) {
        message = std::move(read.message);
        return read.status;
    }
    ImportedBrush brush;
    // The source is given up to the mapping, so nothing below may use it.
    MapMyPaintBrush(std::move(source), FileStemOf(path), {}, brush);
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

// A Photoshop brush file holds any number of presets; those after a
// damaged one are told to the host's log.
int32_t ImportAbrFile(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                      ImportResult& result, std::string& message) {
    AbrFile file;
    // Charges the file's size to the import's work before parsing. A refused charge carries the
    // out-of-memory message but returns the format status, since the branches share just two
    // failure codes.
    if (!ChargeImportWork(context.work, bytes.size())) {
        message = kOutOfMemoryMessage;
        return VELMO_ERR_FORMAT;
    }
    if (ReadResult read = ReadAbrFile(bytes, file); !read) {
        message = std::move(read.message);
        return read.status;
    }
    // Presets are appended straight to the result, and the test that follows looks at the whole
    // list, so it speaks for this file only when the result came in empty.
    MapAbrFile(context, file, FileStemOf(path), result.brushes);
    if (!result.brushes.empty()) return VELMO_OK;
    // Reached only with no brush at all. Three good presets and then a damaged one return VELMO_OK
    // above; no presets with a problem is a format error; no presets and no problem is not found.
    if (!file.problem.empty()) {
        message = "not a Photoshop brush file: " + file.problem;
        return VELMO_ERR_FORMAT;
    }
    message = "the file holds no brush presets";
    return VELMO_ERR_NOT_FOUND;
}

int32_t ImportKritaPresetPath(ImportContext& context, std::string_view path, ImportResult& result,
                              std::string& message) {
    ByteBuffer bytes;
    // The buffer lives in this frame and the reader gets a view of it, so nothing put in the
    // result may point into it.
    if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    return ImportPresetFile(context, path, bytes, result, message);
}

int32_t ImportKritaBundlePath(ImportContext& context, std::string_view path, ImportResult& result,
                              std::string& message) {
    ByteSource bundle;
    // The size limit goes in with the open, as the bundle is not loaded into memory here.
    if (!OpenFileSource(context.work, path, kMaxBundleFileBytes, bundle)) {
        message = CouldNotReadMessage(path);
        return VELMO_ERR_NOT_FOUND;
    }
    // The move picks the overload that takes over the byte source and reads members from it; the
    // source is not usable here afterwards.
    return ImportBundle(context, path, std::move(bundle), result, message);
}

int32_t ImportGimpTipPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    ByteBuffer bytes;
    if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    ImportedBrush brush;
    // The tip reader fills the brush directly, with no separate mapping step. On failure the local
    // brush is dropped and the result stays as it was.
    if (ReadResult read = ImportBareTip(context.work, path, bytes, brush); !read) {
        message = std::move(read.message);
        return read.status;
    }
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

int32_t ImportGimpParametricPath(ImportContext& context, std::string_view path, ImportResult& result,
                                 std::string& message) {
    ByteBuffer bytes;
    if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    ParametricBrush parametric;
    if (ReadResult read = ReadParametricBrush(bytes, parametric); !read) {
        message = std::move(read.message);
        return read.status;
    }
    ImportedBrush brush;
    // Mapping reports no failure, so every refusal has to come from the read above. It is given
    // the whole path, where the MyPaint branch passes the file's stem.
    MapParametricBrush(parametric, path, brush);
    result.brushes.push_back(std::move(brush));
    return VELMO_OK;
}

int32_t ImportMyPaintPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    ByteBuffer bytes;
    if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    return ImportMyPaintFile(context, path, bytes, result, message);
}

namespace {

// A Procreate brush or brush set, a ZIP read a member at a time.
int32_t ImportProcreateZip(ImportContext& context, std::string_view path, ImportResult& result, std::string& message,
                           bool set) {
    ByteSource zip;
    if (!OpenFileSource(context.work, path, kMaxBundleFileBytes, zip)) {
        message = CouldNotReadMessage(path);
        return VELMO_ERR_NOT_FOUND;
    }
    // Only the chosen branch runs, so the source is moved once.
    ReadResult read = set ? ImportProcreateBrushSet(context, path, std::move(zip), result)
                          : ImportProcreateBrush(context, path, std::move(zip), result);
    // Assigned on success too, so whatever the caller had in the message is replaced, where the
    // MyPaint and GIMP branches leave it alone when they succeed.
    message = std::move(read.message);
    return read.status;
}

}  // namespace

int32_t ImportProcreateBrushSetPath(ImportContext& context, std::string_view path, ImportResult& result,
                                    std::string& message) {
    return ImportProcreateZip(context, path, result, message, true);
}

int32_t ImportProcreateBrushPath(ImportContext& context, std::string_view path, ImportResult& result,
                                 std::string& message) {
    return ImportProcreateZip(context, path, result, message, false);
}

// For an extension the table doesn't know, the file is read only to learn whether it can be, and
// the bytes are thrown away. A missing file of unknown extension thus gives the could-not-read
// message, while a readable one gets ImportByExtension's answer. Known extensions skip this, since
// their readers load the file and report the same failure themselves. The path must not be null.
int32_t RunImport(ImportContext& context, const char* path, ImportResult& result, std::string& message) {
    // A file that cannot be read is told so whatever its extension.
    if (FormatOf(path) == nullptr) {
        ByteBuffer bytes;
        if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    }
    return ImportByExtension(context, path, result, message);
}

int32_t ImportAbrPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message) {
    ByteBuffer bytes;
    if (!ReadNamedFile(context, path, bytes, message)) return VELMO_ERR_NOT_FOUND;
    return ImportAbrFile(context, path, bytes, result, message);
}

}  // namespace velmo
