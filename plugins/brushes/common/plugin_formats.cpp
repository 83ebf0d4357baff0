/*
 * Picks a file's reader by its extension alone. The lookup and the refusal text walk the same
 * table, so a format added there is both accepted and listed.
 */
#include "common/plugin_formats.h"

#include "common/paths.h"

namespace velmo {

std::string UnknownExtensionMessage() {
    std::string listed;
    for (const PluginFormat& format : PluginFormats()) {
        if (!listed.empty()) listed += ", ";
        listed += format.extension;
    }
    return "not a file this plugin reads (" + listed + ")";
}

const PluginFormat* FormatOf(std::string_view path) {
    const std::string extension = FileExtensionOf(path);
    for (const PluginFormat& format : PluginFormats()) {
        // Exact match, so entries must be lower case; the first of two duplicates wins.
        if (format.extension == extension) return &format;
    }
    return nullptr;
}

int32_t ImportByExtension(ImportContext& context, const char* path, ImportResult& result, std::string& message) {
    // `path` must not be null, since it converts to a string_view here.
    if (const PluginFormat* format = FormatOf(path)) return format->read(context, path, result, message);
    message = UnknownExtensionMessage();
    return VELMO_ERR_FORMAT;
}

}  // namespace velmo
