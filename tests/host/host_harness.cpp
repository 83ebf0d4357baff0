/*
 * Keeps one loaded copy of each plug-in per path for the whole process, and records its log calls
 * in one shared list.
 */
#include "host_harness.h"

#include <map>
#include <stdexcept>

namespace host {

std::vector<std::string>& LogLines() {
    static std::vector<std::string> lines;
    return lines;
}

static void RecordLog(const char* id, const char* message) { LogLines().push_back(std::string(id) + "|" + message); }

const VelmoHost kRecordingHost = {nullptr, nullptr, nullptr, RecordLog};

const LoadedPlugin& Plugin(const std::string& path) {
    static std::map<std::string, LoadedPlugin> loaded;
    auto found = loaded.find(path);
    if (found != loaded.end()) return found->second;
    LoadedPlugin plugin;
    std::string error;
    // The throw comes before the map is touched, so a failed path is tried afresh next time.
    if (!LoadPlugin(path, &kRecordingHost, plugin, error)) throw std::runtime_error(error);
    return loaded.emplace(path, plugin).first->second;
}

}  // namespace host
