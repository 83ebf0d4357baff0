/*
 * Wraps each platform's dynamic-library calls in four small functions and uses them to turn a path
 * into a ready LoadedPlugin. LoadPlugin opens the library, binds the five exports, then calls
 * get_info, init and get_table in that order; a failure it detects after opening goes through
 * UnloadPlugin. The bound function pointers lead into the library, so they are good only until
 * UnloadPlugin closes it.
 */
#include "plugin_loader.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#include <unistd.h>
#endif

#include <vector>

namespace {

#if defined(_WIN32)
std::wstring Widen(const std::string& utf8) {
    // A length of -1 makes the count include the closing zero, so "a.dll" gives 6 units and the
    // final resize cuts the string back to 5.
    int units = MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, nullptr, 0);
    if (units < 1) return std::wstring();
    std::wstring wide(size_t(units), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, wide.data(), units);
    wide.resize(size_t(units) - 1);
    return wide;
}

std::string Narrow(const std::wstring& wide) {
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes < 1) return std::string();
    std::string utf8(size_t(bytes), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.c_str(), -1, utf8.data(), bytes, nullptr, nullptr);
    utf8.resize(size_t(bytes) - 1);
    return utf8;
}

void* OpenLibrary(const std::string& path) { return LoadLibraryW(Widen(path).c_str()); }
void* FindSymbol(void* library, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(library), name));
}
void CloseLibrary(void* library) { FreeLibrary(static_cast<HMODULE>(library)); }
std::string LibraryError() { return "error " + std::to_string(GetLastError()); }
#else
// RTLD_NOW makes an unresolved function fail here, where it can be reported, and not in the middle
// of a later call. RTLD_LOCAL keeps the plug-ins' equal export names out of one another's symbol
// lookups.
void* OpenLibrary(const std::string& path) { return dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL); }
void* FindSymbol(void* library, const char* name) { return dlsym(library, name); }
void CloseLibrary(void* library) { dlclose(library); }
std::string LibraryError() {
    const char* text = dlerror();
    return text ? text : "unknown error";
}
#endif

template <typename Function>
bool Bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(FindSymbol(library, name));
    return function != nullptr;
}

}  // namespace

bool LoadPlugin(const std::string& path, const VelmoHost* host, LoadedPlugin& plugin, std::string& error) {
    // Overwrites the struct without unloading it, so a plug-in that is still loaded must go
    // through UnloadPlugin first.
    plugin = LoadedPlugin{};
    plugin.path = path;
    plugin.library = OpenLibrary(path);
    if (plugin.library == nullptr) {
        error = "cannot load " + path + ": " + LibraryError();
        return false;
    }
    // The chain stops at the first missing export and shutdown is bound last, so on this path
    // plugin.shutdown is null and UnloadPlugin closes the library without shutting down what init
    // never started.
    if (!Bind(plugin.library, "VelmoPluginGetInfo", plugin.get_info) ||
        !Bind(plugin.library, "VelmoPluginGetTable", plugin.get_table) ||
        !Bind(plugin.library, "VelmoPluginInit", plugin.init) ||
        !Bind(plugin.library, "VelmoPluginLastError", plugin.last_error) ||
        !Bind(plugin.library, "VelmoPluginShutdown", plugin.shutdown)) {
        error = path + " lacks one of the five plug-in exports";
        UnloadPlugin(plugin);
        return false;
    }
    plugin.info = plugin.get_info();
    plugin.init(host);
    plugin.table = plugin.get_table(VELMO_TABLE_VERSION);
    if (plugin.info == nullptr || plugin.table == nullptr) {
        error = path + " offers no version-7 table";
        UnloadPlugin(plugin);
        return false;
    }
    return true;
}

void UnloadPlugin(LoadedPlugin& plugin) {
    if (plugin.library == nullptr) return;
    // Shutdown runs code inside the library, so it has to come before the close. The reset below
    // makes a second UnloadPlugin call return at once.
    if (plugin.shutdown) plugin.shutdown();
    CloseLibrary(plugin.library);
    plugin = LoadedPlugin{};
}

std::string ProgramFolder() {
#if defined(_WIN32)
    std::vector<wchar_t> buffer(32768);
    DWORD length = GetModuleFileNameW(nullptr, buffer.data(), DWORD(buffer.size()));
    std::string path = Narrow(std::wstring(buffer.data(), length));
#else
    std::vector<char> buffer(4096);
    // readlink adds no closing zero and answers -1 on failure, so the string is built from
    // `length`, and a failure ends in an empty folder.
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    std::string path = length > 0 ? std::string(buffer.data(), size_t(length)) : std::string();
#endif
    size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? std::string() : path.substr(0, separator + 1);
}
