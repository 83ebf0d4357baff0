// Loads a plug-in library by path and binds its exports, as a host does.
#pragma once

#include <string>

#include "common/velmo_brush_plugin.h"

struct LoadedPlugin {
    void* library = nullptr;
    std::string path;
    const VelmoPluginInfo* (*get_info)(void) = nullptr;
    const VelmoBrushImportTable* (*get_table)(int32_t) = nullptr;
    int32_t (*init)(const VelmoHost*) = nullptr;
    const char* (*last_error)(void) = nullptr;
    void (*shutdown)(void) = nullptr;
    const VelmoPluginInfo* info = nullptr;
    const VelmoBrushImportTable* table = nullptr;
};

// Loads the library at the UTF-8 path, calls GetInfo, Init(host) and
// GetTable(7).  False with `error` set when any step fails.
bool LoadPlugin(const std::string& path, const VelmoHost* host, LoadedPlugin& plugin, std::string& error);
void UnloadPlugin(LoadedPlugin& plugin);

// The folder that holds the running program, with a trailing separator.
std::string ProgramFolder();
