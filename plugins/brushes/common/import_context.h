// What one import carries from the slot down to every reader: its work
// allowance, its pixel budget, the host's log and the hooks tests set.  The
// import slot makes one per import; readers called on their own take a
// default-made one, which holds nothing back and logs nowhere.
#pragma once

#include <functional>
#include <string_view>

#include "common/file_loading.h"
#include "common/velmo_brush_plugin.h"

namespace velmo {

// Calls a test makes into an import under way; empty for a host's import.
struct ImportHooks {
    // With the bundle's path, between its directory read and its member
    // reads, so that a test can change the file there.
    std::function<void(std::string_view path)> after_bundle_directory;
};

struct ImportContext {
    WorkAllowance work;
    ReadBudget pixels;                // kept grey pixels, for every brush of the import
    const VelmoHost* host = nullptr;  // the host given at init, for its log; may be null
    const char* plugin_id = "";       // the plug-in's id, which log lines carry
    ImportHooks hooks;
};

// Sends `message` to the host's log when the import has a host with a log
// function; does nothing otherwise.
void LogToHost(const ImportContext& context, std::string_view message);

}  // namespace velmo
