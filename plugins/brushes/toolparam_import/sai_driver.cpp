/*
 * Gives the host the plug-in's identity, display name, version and list of extensions, and answers
 * an import call: RunImport hands the path on to ImportSaiFile, which returns a status and puts
 * its text in message.
 */
#include "sai_driver.h"

#include "paths.h"
#include "plugin_frame.h"

namespace velmo {

const VelmoPluginInfo kPluginInfo = {
    sizeof(VelmoPluginInfo), 7, VELMO_TABLE_VERSION, 0, "rhu.toolparam_import", "PaintTool SAI brushes", "1.1",
};

const char kPluginExtensions[] = "ini;conf;bmp";

int32_t ImportSaiFile(const char* path, ImportResult&, std::string& message) {
    const std::string extension = FileExtensionOf(path);
    // The ini, conf and bmp readers are not built yet.
    message = "not a file this plugin reads (ini, conf, bmp)";
    return VELMO_ERR_FORMAT;
}

int32_t RunImport(const char* path, ImportResult& result, std::string& message) {
    return ImportSaiFile(path, result, message);
}

}  // namespace velmo
