// A plug-in's formats: one table of extension, what a file of it is, and
// the reader that imports it.  The table is generated from the one list in
// plugins/formats.cmake (into <plug-in>_identity.cpp, from
// plugin_identity.cpp.in), from which the extension list, the refusal of
// other extensions and the display name come too.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/import_context.h"

namespace velmo {

// Imports the file at `path`: fills `result` and returns VELMO_OK, or
// returns VELMO_ERR_NOT_FOUND / VELMO_ERR_FORMAT with the one message.
using FormatReader = int32_t (*)(ImportContext& context, std::string_view path, ImportResult& result,
                                 std::string& message);

struct PluginFormat {
    std::string_view extension;    // lower case, no dot
    std::string_view description;  // what a file of it is: "Krita brush preset"
    FormatReader read;
};

// Supplied by each plug-in: its table, in its extension list's order.
std::span<const PluginFormat> PluginFormats();

// The entry for the file's extension (lower-cased), or null.
const PluginFormat* FormatOf(std::string_view path);

// The refusal of a file whose extension no entry lists.
std::string UnknownExtensionMessage();

// Runs the reader that the file's extension (lower-cased) chooses, or
// refuses the file when none does.
int32_t ImportByExtension(ImportContext& context, const char* path, ImportResult& result, std::string& message);

}  // namespace velmo
