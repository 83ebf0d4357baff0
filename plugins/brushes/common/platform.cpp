/*
 * Opens, measures and looks up files by UTF-8 path and turns ANSI text into UTF-8, with one set of
 * functions for Windows and another for POSIX, chosen at compile time. Each path is first put into
 * the platform's form, UTF-16 or forward slashes, before the system sees it. An opened file is a C
 * stream that the caller closes, and measuring it leaves it at its start.
 */
#include "platform.h"

#include <vector>

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <iconv.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velmo {

#if defined(_WIN32)

// UTF-8 to UTF-16 with its terminating NUL; a path that does not convert
// becomes the empty name, which opens nothing.
static std::wstring WidePath(std::string_view utf8) {
    std::string text(utf8);  // NUL-terminated copy
    // A length of -1 makes the count include the terminating NUL, so "ab" gives 3 units.
    int units = MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, nullptr, 0);
    if (units < 1) return std::wstring();
    std::wstring wide(size_t(units), L'\0');
    if (MultiByteToWideChar(CP_UTF8, 0, text.c_str(), -1, wide.data(), units) < 1) return std::wstring();
    // Drops the terminator that was counted in `units`, so the string's length is that of the
    // name.
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

std::FILE* OpenFileForReading(std::string_view utf8_path) {
    std::wstring wide = WidePath(utf8_path);
    if (wide.empty()) return nullptr;
    DWORD attributes = GetFileAttributesW(wide.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
    return _wfopen(wide.c_str(), L"rb");
}

int64_t FileSizeOf(std::FILE* file) {
    if (_fseeki64(file, 0, SEEK_END) != 0) return -1;
    int64_t size = _ftelli64(file);
    // Going back to the start lets the caller read from the first byte, but any earlier position
    // is lost.
    if (_fseeki64(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

bool FileExists(std::string_view utf8_path) {
    std::wstring wide = WidePath(utf8_path);
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string AnsiToUtf8(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    // The system takes the length as an int, so longer text comes back unconverted.
    if (ansi.empty() || ascii || ansi.size() > 0x7fffffff) return std::string(ansi);
    int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    if (units <= 0) return std::string(ansi);
    // The length is passed explicitly, so no terminator is counted and none has to be cut off
    // later.
    std::wstring wide(size_t(units), L'\0');
    units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), wide.data(), units);
    if (units <= 0) return std::string(ansi);
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return std::string();
    std::string out(size_t(bytes), '\0');
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, out.data(), bytes, nullptr, nullptr);
    out.resize(bytes > 0 ? size_t(bytes) : 0);
    return out;
}

#else

// The host's paths may use '\\' between folders; POSIX knows only '/'.
static std::string NativePath(std::string_view utf8) {
    std::string path(utf8);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::FILE* OpenFileForReading(std::string_view utf8_path) {
    std::string path = NativePath(utf8_path);
    // Non-blocking, so that a pipe or device named by the path cannot hang
    // the open; only regular files go on.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return nullptr;
    struct stat info;
    // Asking the descriptor rather than the path makes the check apply to the very file that was
    // opened.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* file = ::fdopen(fd, "rb");
    // On success the stream owns the descriptor and fclose closes it; on failure it is still ours
    // to close.
    if (file == nullptr) ::close(fd);
    return file;
}

int64_t FileSizeOf(std::FILE* file) {
    if (::fseeko(file, 0, SEEK_END) != 0) return -1;
    int64_t size = int64_t(::ftello(file));
    if (::fseeko(file, 0, SEEK_SET) != 0) return -1;
    return size;
}

bool FileExists(std::string_view utf8_path) {
    std::string path = NativePath(utf8_path);
    struct stat info;
    // stat follows symbolic links, so a link to a folder counts as a folder and a dangling link as
    // no file.
    return ::stat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

std::string AnsiToUtf8(std::string_view ansi) {
    bool ascii = true;
    for (char c : ansi) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (ansi.empty() || ascii) return std::string(ansi);
    iconv_t converter = ::iconv_open("UTF-8", "CP932");
    if (converter == iconv_t(-1)) return std::string(ansi);
    // UTF-8 takes at most 3 bytes for each Shift-JIS byte.
    std::vector<char> input(ansi.begin(), ansi.end());
    std::string out(ansi.size() * 3 + 4, '\0');
    char* in_pointer = input.data();
    size_t in_left = input.size();
    char* out_pointer = out.data();
    size_t out_left = out.size();
    size_t result = ::iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
    ::iconv_close(converter);
    // A sequence the converter refuses gives the whole text back in its original bytes, never a
    // half-converted result.
    if (result == size_t(-1)) return std::string(ansi);
    // `out_left` is the room iconv did not use, so the difference is the number of bytes written.
    out.resize(out.size() - out_left);
    return out;
}

#endif

}  // namespace velmo
