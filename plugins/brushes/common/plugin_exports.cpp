// The five exports.  Compiled into each shared library only; the static
// libraries that tests link leave them out.
#include "common/plugin_frame.h"

extern "C" {

const VelmoPluginInfo* VelmoPluginGetInfo(void) { return &velmo::kPluginInfo; }

const VelmoBrushImportTable* VelmoPluginGetTable(int32_t version) {
    return version == VELMO_TABLE_VERSION ? velmo::ImportTable() : nullptr;
}

int32_t VelmoPluginInit(const VelmoHost* host) {
    velmo::StoreHost(host);
    return VELMO_OK;
}

const char* VelmoPluginLastError(void) { return velmo::LastErrorText(); }

void VelmoPluginShutdown(void) { velmo::StoreHost(nullptr); }

}  // extern "C"
