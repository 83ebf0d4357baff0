// The frame every plug-in shares: the process-wide state (host pointer and
// last-error text), the version-7 table with its nine slots, and the host
// log.  Each plug-in supplies its identity and its import body.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/import_context.h"
#include "common/velmo_brush_plugin.h"

namespace velmo {

// ---- supplied by each plug-in ------------------------------------------
extern const VelmoPluginInfo kPluginInfo;
extern const char kPluginExtensions[];

// The plug-in's import body.  It fills `result` and returns VELMO_OK, or
// returns VELMO_ERR_NOT_FOUND / VELMO_ERR_FORMAT with its one message in
// `message`.  `path` is never null.  It may throw std::bad_alloc or
// std::length_error; the slot turns those into the memory failure, and
// anything else into the internal-error failure.
// `context` is this import's alone, made by the slot.
int32_t RunImport(ImportContext& context, const char* path, ImportResult& result, std::string& message);

// ---- provided by the frame ---------------------------------------------
inline constexpr char kOutOfMemoryMessage[] = "the file asked for more memory than a brush could need";
// The message for a file named by the host that does not open or read.
inline std::string CouldNotReadMessage(std::string_view path) { return "could not read " + std::string(path); }
// Anything else thrown out of the body: a fault of the plug-in, not the file.
inline constexpr char kInternalErrorMessage[] = "the import stopped on an internal error in the plug-in";

const VelmoBrushImportTable* ImportTable();
void StoreHost(const VelmoHost* host);
const char* LastErrorText();

// Slot 2 as the host sees it; exposed for tests that drive the frame
// without loading the library.
int32_t ImportFileSlot(const char* path, VelmoImportHandle* out);

// The same import with a test's hooks in its context; `work_after`, when
// not null, gets the import's work figures as it ends.
int32_t ImportFileSlot(const char* path, VelmoImportHandle* out, const ImportHooks& hooks,
                       ImportWorkFigures* work_after);

}  // namespace velmo
