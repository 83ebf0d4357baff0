// Loads a built plug-in library as a host does, once per process.
#pragma once

#include <string>
#include <vector>

#include "plugin_loader.h"

namespace host {

// Log lines the plug-ins sent, "id|message", in order.
std::vector<std::string>& LogLines();
extern const VelmoHost kRecordingHost;

// The plug-in at `path`, loaded and initialised with kRecordingHost.
const LoadedPlugin& Plugin(const std::string& path);
inline const LoadedPlugin& Paintop() { return Plugin(VELMO_PAINTOP_PLUGIN); }
inline const LoadedPlugin& Toolparam() { return Plugin(VELMO_TOOLPARAM_PLUGIN); }

}  // namespace host
