#include "common/plugin_frame.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>

#include "common/file_loading.h"
#include "common/import_limits.h"

namespace velmo {

namespace {

const VelmoHost* g_host = nullptr;
std::string g_last_error;

// Slots 4 to 8 share this check: a live handle and an index below the count.
const ImportedBrush* BrushAt(VelmoImportHandle handle, int32_t index) {
    if (handle == nullptr || index < 0) return nullptr;
    if (size_t(index) >= handle->brushes.size()) return nullptr;
    return &handle->brushes[size_t(index)];
}

const char* ExtensionsSlot() { return kPluginExtensions; }

int32_t BrushCountSlot(VelmoImportHandle handle) { return handle == nullptr ? 0 : int32_t(handle->brushes.size()); }

int32_t GetParamsSlot(VelmoImportHandle handle, int32_t index, VelmoBrushParams* dst) {
    const ImportedBrush* brush = BrushAt(handle, index);
    if (brush == nullptr || dst == nullptr) return VELMO_ERR_INVALID_ARG;
    // The caller's size travels in the first u32; copy byte-wise so that a
    // smaller, older record on the host side is never overrun.
    uint32_t caller_size;
    std::memcpy(&caller_size, dst, sizeof caller_size);
    size_t count =
        caller_size == 0 || caller_size >= sizeof(VelmoBrushParams) ? sizeof(VelmoBrushParams) : size_t(caller_size);
    std::memcpy(dst, &brush->params, count);
    uint32_t written_size = caller_size == 0 ? uint32_t(sizeof(VelmoBrushParams)) : caller_size;
    std::memcpy(dst, &written_size, std::min(count, sizeof written_size));
    return VELMO_OK;
}

int32_t PlaneSize(const GrayPlane* plane, int32_t* width, int32_t* height) {
    if (plane->empty()) return VELMO_ERR_NOT_FOUND;
    if (width) *width = plane->width;
    if (height) *height = plane->height;
    return VELMO_OK;
}

int32_t TipSizeSlot(VelmoImportHandle handle, int32_t index, int32_t* width, int32_t* height) {
    const ImportedBrush* brush = BrushAt(handle, index);
    return brush ? PlaneSize(&brush->tip, width, height) : VELMO_ERR_INVALID_ARG;
}

int32_t CopyTipSlot(VelmoImportHandle handle, int32_t index, const VelmoImageBuffer* buffer) {
    const ImportedBrush* brush = BrushAt(handle, index);
    return brush ? CopyPlaneOut(brush->tip, buffer) : VELMO_ERR_INVALID_ARG;
}

int32_t TextureSizeSlot(VelmoImportHandle handle, int32_t index, int32_t* width, int32_t* height) {
    const ImportedBrush* brush = BrushAt(handle, index);
    return brush ? PlaneSize(&brush->texture, width, height) : VELMO_ERR_INVALID_ARG;
}

int32_t CopyTextureSlot(VelmoImportHandle handle, int32_t index, const VelmoImageBuffer* buffer) {
    const ImportedBrush* brush = BrushAt(handle, index);
    return brush ? CopyPlaneOut(brush->texture, buffer) : VELMO_ERR_INVALID_ARG;
}

void ReleaseSlot(VelmoImportHandle handle) { delete handle; }

const VelmoBrushImportTable kTable = {
    sizeof(VelmoBrushImportTable),
    ExtensionsSlot,
    ImportFileSlot,
    BrushCountSlot,
    GetParamsSlot,
    TipSizeSlot,
    CopyTipSlot,
    TextureSizeSlot,
    CopyTextureSlot,
    ReleaseSlot,
};

}  // namespace

int32_t ImportFileSlot(const char* path, VelmoImportHandle* out) { return ImportFileSlot(path, out, {}, nullptr); }

int32_t ImportFileSlot(const char* path, VelmoImportHandle* out, const ImportHooks& hooks,
                       ImportWorkFigures* work_after) {
    if (path == nullptr || out == nullptr) return VELMO_ERR_INVALID_ARG;
    *out = nullptr;
    g_last_error.clear();
    // No exception may cross into the host.  Whatever the body had built is
    // owned by `result` and freed on every way out.
    int32_t status;
    std::string message;
    // A failure thrown out of the body sets only this: building its message
    // could itself need memory that is no longer there.
    const char* thrown_message = nullptr;
    std::unique_ptr<ImportResult> result;
    std::optional<ImportContext> context;  // this import's alone, gone when it ends
    try {
        // The error text keeps room for either thrown failure's message.
        g_last_error.reserve(std::max(sizeof kOutOfMemoryMessage, sizeof kInternalErrorMessage));
        context.emplace();
        context->work = ImportWorkAllowance();
        context->host = g_host;
        context->plugin_id = kPluginInfo.id;
        context->hooks = hooks;
        result = std::make_unique<ImportResult>();
        status = RunImport(*context, path, *result, message);
    } catch (const std::bad_alloc&) {
        thrown_message = kOutOfMemoryMessage;
        status = VELMO_ERR_FORMAT;
    } catch (const std::length_error&) {
        // A container asked to outgrow what it can address: a request for
        // memory like any other that could not be met.
        thrown_message = kOutOfMemoryMessage;
        status = VELMO_ERR_FORMAT;
    } catch (...) {
        // Nothing else is thrown by design; should it be, the import still
        // fails cleanly, without blaming the file's size, rather than taking
        // the host down.
        thrown_message = kInternalErrorMessage;
        status = VELMO_ERR_FORMAT;
    }
    if (work_after != nullptr && context) *work_after = context->work.figures;
    context.reset();
    if (status != VELMO_OK) {
        result.reset();
        try {
            g_last_error = thrown_message != nullptr ? std::string_view(thrown_message) : std::string_view(message);
        } catch (...) {
            g_last_error.clear();
        }
        return status;
    }
    *out = result.release();
    return VELMO_OK;
}

const VelmoBrushImportTable* ImportTable() { return &kTable; }

void StoreHost(const VelmoHost* host) { g_host = host; }

const char* LastErrorText() { return g_last_error.c_str(); }

}  // namespace velmo
