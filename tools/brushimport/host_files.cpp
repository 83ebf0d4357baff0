/*
 * Wraps folder creation, whole-file reads and writes, path text and the terminal check for Windows
 * and POSIX behind one set of functions. Paths stay UTF-8 strings until a system call needs them,
 * when Windows gets them as UTF-16 through NativePath. File operations report trouble through
 * their bool result.
 */
#include "host_files.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#include <windows.h>
#else
#include <unistd.h>
#endif

namespace {

// On Windows the UTF-8 text becomes a UTF-16 path; elsewhere the bytes are
// the path.
std::filesystem::path NativePath(const std::string& utf8) {
#if defined(_WIN32)
    // A plain char string would be read in the system's code page here, while char8_t text is
    // taken as UTF-8.
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
#else
    return std::filesystem::path(utf8);
#endif
}

}  // namespace

bool MakeFolders(const std::string& path) {
    std::error_code error;
    const std::filesystem::path folder = NativePath(path);
    std::filesystem::create_directories(folder, error);
    // This decides the result, so an existing folder succeeds and a file of that name fails.
    return std::filesystem::is_directory(folder, error);
}

bool WriteWholeFile(const std::string& path, std::string_view bytes) {
#if defined(_WIN32)
    FILE* file = _wfopen(NativePath(path).c_str(), L"wb");
#else
    FILE* file = std::fopen(path.c_str(), "wb");
#endif
    if (file == nullptr) return false;
    const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // Closing flushes buffered bytes, so a full disk may show up only here.
    const bool closed = std::fclose(file) == 0;
    return written && closed;
}

bool ReadWholeFile(const std::string& path, uint64_t limit, std::string& bytes) {
#if defined(_WIN32)
    FILE* file = _wfopen(NativePath(path).c_str(), L"rb");
#else
    FILE* file = std::fopen(path.c_str(), "rb");
#endif
    if (file == nullptr) return false;
    bytes.clear();
    char chunk[1 << 16];
    bool ok = true;
    for (size_t read; (read = std::fread(chunk, 1, sizeof chunk, file)) > 0;) {
        // Checked before appending, so exactly `limit` bytes still pass. On failure `bytes` keeps
        // what was read so far.
        if (bytes.size() + read > limit) {
            ok = false;
            break;
        }
        bytes.append(chunk, read);
    }
    // fread returns 0 at the end and on an error alike, and ferror tells them apart.
    ok = ok && std::ferror(file) == 0;
    std::fclose(file);
    return ok;
}

std::string JoinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    return last == '/' || last == '\\' ? folder + name : folder + "/" + name;
}

std::string FileNameOf(const std::string& path) {
    const size_t separator = path.find_last_of("/\\");
    return separator == std::string::npos ? path : path.substr(separator + 1);
}

bool StderrIsTerminal() {
#if defined(_WIN32)
    DWORD mode = 0;
    // The call fails for files and pipes.
    return GetConsoleMode(GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
#else
    return isatty(STDERR_FILENO) == 1;
#endif
}
