// brushimport: imports brush files through the plug-in libraries, exactly
// as a host does, and prints what came over.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "plugin_loader.h"
#include "record_text.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

const char kUsage[] =
    "usage: brushimport [--plugin PATH]... FILE...\n"
    "\n"
    "Imports each FILE through the brush-import plug-in whose extension list\n"
    "holds the file's extension, the way the painting program's host does, and\n"
    "prints every brush: its name, kind, each field that differs from the\n"
    "default, its curves, its notes, and the sizes of its tip and texture.\n"
    "\n"
    "  --plugin PATH   load this plug-in library instead of the two that sit\n"
    "                  beside brushimport (may be given more than once)\n"
    "  --help          show this text\n"
    "\n"
    "Log lines that a plug-in sends for skipped items go to stderr.  The exit\n"
    "status is 0 when every file imported, otherwise the plug-in's status code\n"
    "of the last file that failed, with its message on stderr.\n";

void PrintLog(const char* plugin_id, const char* message) {
    std::fprintf(stderr, "log: %s: %s\n", plugin_id ? plugin_id : "", message ? message : "");
}

const VelmoHost kHost = {nullptr, nullptr, nullptr, PrintLog};

std::string LowerExtension(const std::string& path) {
    size_t dot = path.rfind('.');
    size_t separator = path.find_last_of("/\\");
    if (dot == std::string::npos || (separator != std::string::npos && separator > dot)) return {};
    std::string extension = path.substr(dot + 1);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return extension;
}

bool ListsExtension(const char* list, const std::string& extension) {
    std::string text = list ? list : "";
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(';', start);
        if (end == std::string::npos) end = text.size();
        if (!extension.empty() && text.compare(start, end - start, extension) == 0) return true;
        start = end + 1;
    }
    return false;
}

void Write(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

std::string PlaneText(int32_t status, int32_t width, int32_t height) {
    if (status != VELMO_OK) return "none";
    return std::to_string(width) + " x " + std::to_string(height);
}

// Imports one file and prints it; returns the status.
int32_t ImportAndPrint(const LoadedPlugin& plugin, const std::string& path) {
    const VelmoBrushImportTable* table = plugin.table;
    VelmoImportHandle handle = nullptr;
    int32_t status = table->import_file(path.c_str(), &handle);
    Write("== " + path + "\n");
    Write("plugin: " + std::string(plugin.info->id) + "\n");
    if (status != VELMO_OK) {
        std::string message = plugin.last_error();
        Write("status: " + std::to_string(status) + "\nmessage: " + message + "\n");
        std::fprintf(stderr, "%s: %s\n", path.c_str(), message.c_str());
        return status;
    }
    int32_t count = table->brush_count(handle);
    Write("status: 0\nbrushes: " + std::to_string(count) + "\n");
    for (int32_t i = 0; i < count; ++i) {
        VelmoBrushParams params;
        std::memset(&params, 0, sizeof params);
        table->get_params(handle, i, &params);
        params.name[sizeof params.name - 1] = '\0';
        params.notes[sizeof params.notes - 1] = '\0';
        Write("-- brush " + std::to_string(i) + ": " + params.name + "\n");
        Write("  kind: " + KindName(params.kind) + "\n");
        Write(ChangedFieldsText(params));
        int32_t width = 0, height = 0;
        int32_t tip = table->tip_size(handle, i, &width, &height);
        Write("  tip: " + PlaneText(tip, width, height) + (params.has_tip ? "" : " (has_tip 0)") + "\n");
        int32_t texture = table->texture_size(handle, i, &width, &height);
        Write("  texture: " + PlaneText(texture, width, height) + (params.has_texture ? "" : " (has_texture 0)") +
              "\n");
        std::string notes = params.notes;
        if (!notes.empty()) {
            Write("  notes:\n");
            size_t start = 0;
            while (start <= notes.size()) {
                size_t end = notes.find('\n', start);
                if (end == std::string::npos) end = notes.size();
                Write("    " + notes.substr(start, end - start) + "\n");
                start = end + 1;
            }
        }
    }
    table->release(handle);
    return VELMO_OK;
}

int Run(const std::vector<std::string>& arguments) {
    std::vector<std::string> plugin_paths, files;
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "--plugin") {
            if (i + 1 >= arguments.size()) {
                std::fputs("brushimport: --plugin needs a path\n", stderr);
                return 2;
            }
            plugin_paths.push_back(arguments[++i]);
        } else {
            files.push_back(argument);
        }
    }
    if (files.empty()) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    if (plugin_paths.empty()) {
#if defined(_WIN32)
        const char* suffix = ".dll";
#else
        const char* suffix = ".so";
#endif
        plugin_paths = {ProgramFolder() + "paintop_import" + suffix, ProgramFolder() + "toolparam_import" + suffix};
    }
    std::vector<LoadedPlugin> plugins;
    for (const std::string& path : plugin_paths) {
        LoadedPlugin plugin;
        std::string error;
        if (!LoadPlugin(path, &kHost, plugin, error)) {
            std::fprintf(stderr, "brushimport: %s\n", error.c_str());
            return 2;
        }
        plugins.push_back(plugin);
    }
    int exit_status = 0;
    for (const std::string& file : files) {
        const LoadedPlugin* chosen = nullptr;
        for (const LoadedPlugin& plugin : plugins) {
            if (ListsExtension(plugin.table->extensions(), LowerExtension(file))) {
                chosen = &plugin;
                break;
            }
        }
        // A file no plug-in lists still goes to the first one, which then
        // says in its own words that it does not read it.
        if (chosen == nullptr) chosen = &plugins.front();
        int32_t status = ImportAndPrint(*chosen, file);
        if (status != VELMO_OK) exit_status = status;
    }
    std::fflush(stdout);
    for (LoadedPlugin& plugin : plugins) UnloadPlugin(plugin);
    return exit_status;
}

}  // namespace

#if defined(_WIN32)
// Arguments arrive as UTF-16 so that any path survives; they go on as UTF-8.
int wmain(int argc, wchar_t** argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        int bytes = WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, nullptr, 0, nullptr, nullptr);
        std::string utf8(bytes > 0 ? size_t(bytes) : 1, '\0');
        if (bytes > 0) WideCharToMultiByte(CP_UTF8, 0, argv[i], -1, utf8.data(), bytes, nullptr, nullptr);
        utf8.resize(std::strlen(utf8.c_str()));
        arguments.push_back(utf8);
    }
    return Run(arguments);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
