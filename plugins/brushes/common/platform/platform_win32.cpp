// The system services on Windows: wide-character paths, shared-mode opens,
// and the ANSI code page through the system's own conversion.
#include <io.h>
#include <windows.h>

#include <algorithm>
#include <climits>
#include <vector>

#include "common/paths.h"
#include "common/platform.h"

namespace velmo {

// UTF-8 to UTF-16 with its terminating NUL; a path that does not convert
// becomes the empty name, which opens nothing.
static std::wstring WidePath(std::string_view utf8) {
    // A NUL inside would end the path early, and a byte that is not UTF-8
    // would become U+FFFD: either way another file's name.
    if (utf8.find('\0') != std::string_view::npos) return std::wstring();
    std::string text(utf8);  // NUL-terminated copy
    // With this flag a byte that is not UTF-8 makes the call fail instead of being replaced. The
    // length of -1 counts the terminator too.
    int units = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, nullptr, 0);
    if (units < 1) return std::wstring();
    std::wstring wide(size_t(units), L'\0');
    if (MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.c_str(), -1, wide.data(), units) < 1) {
        return std::wstring();
    }
    // `units` included the NUL, which must not stay part of the string.
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

FileHandle OpenFileForPositionedReads(std::string_view utf8_path) {
    std::wstring wide = WidePath(utf8_path);
    if (wide.empty()) return kNoFile;
    // Opened without FILE_FLAG_OVERLAPPED, so each ReadFile on this handle returns only when its
    // read is finished.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return kNoFile;
    // Folders do not open without backup semantics; pipes and devices are
    // refused here, so nothing can block.
    if (GetFileType(file) != FILE_TYPE_DISK) {
        CloseHandle(file);
        return kNoFile;
    }
    // The handle's own value is kept as an integer, not a duplicate, so the caller must pass it to
    // CloseFileHandle once and not use it afterwards.
    return reinterpret_cast<FileHandle>(file);
}

void CloseFileHandle(FileHandle file) {
    if (file != kNoFile) CloseHandle(reinterpret_cast<HANDLE>(file));
}

int64_t FileSizeOfHandle(FileHandle file) {
    LARGE_INTEGER size;
    if (!GetFileSizeEx(reinterpret_cast<HANDLE>(file), &size)) return -1;
    return int64_t(size.QuadPart);
}

bool FileIdentityOfHandle(FileHandle file, FileIdentity& identity) {
    BY_HANDLE_FILE_INFORMATION info;
    if (!GetFileInformationByHandle(reinterpret_cast<HANDLE>(file), &info)) return false;
    identity.volume = info.dwVolumeSerialNumber;
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 2 give
    // 0x100000002. On failure `identity` is left as it was.
    identity.index = uint64_t(info.nFileIndexHigh) << 32 | info.nFileIndexLow;
    return true;
}

// Reads in pieces until `count` bytes have arrived or the file ends. A failure in a later piece
// gives -1 for the whole call, though the earlier pieces are already in `out`.
int64_t ReadFileAt(FileHandle file, uint64_t offset, uint8_t* out, uint64_t count) {
    uint64_t done = 0;
    while (done < count) {
        // ReadFile counts in 32 bits, so a piece is at most 1 GiB; a full read of 2.5 GiB takes at
        // least three calls.
        const DWORD chunk = DWORD(std::min<uint64_t>(count - done, uint64_t(1) << 30));
        // The structure carries the offset, split into 32-bit halves: 0x100000010 becomes Offset
        // 0x10 and OffsetHigh 1. Each piece names its own place and does not rely on where the
        // last one stopped.
        OVERLAPPED at = {};
        at.Offset = DWORD(offset + done);
        at.OffsetHigh = DWORD((offset + done) >> 32);
        DWORD read = 0;
        if (!ReadFile(reinterpret_cast<HANDLE>(file), out + done, chunk, &read, &at)) {
            // With an offset given this way, a read starting at or past the end fails with this
            // error. That is the normal end of the file, so the bytes read so far are returned.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            return -1;
        }
        if (read == 0) break;
        done += read;
    }
    return int64_t(done);
}

std::vector<std::string> FileNamesInFolder(std::string_view utf8_folder) {
    std::vector<std::string> names;
    std::wstring pattern = WidePath(std::string(utf8_folder) + "/*");
    if (pattern.empty()) return names;
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    // FindFirstFileW has already delivered the first entry, so the body runs before the search
    // moves on.
    do {
        // This also drops "." and "..". Here `continue` jumps to the loop's condition, so the
        // search still advances.
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const int bytes = WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, nullptr, 0, nullptr, nullptr);
        if (bytes < 1) continue;
        std::string name(size_t(bytes), '\0');
        if (WideCharToMultiByte(CP_UTF8, 0, found.cFileName, -1, name.data(), bytes, nullptr, nullptr) < 1) continue;
        // The count included the terminator, which is cut off here.
        name.resize(size_t(bytes) - 1);
        names.push_back(std::move(name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

bool FileExists(std::string_view utf8_path) {
    std::wstring wide = WidePath(utf8_path);
    // A path that WidePath refused is empty here; it has no attributes and so counts as not
    // existing.
    DWORD attributes = GetFileAttributesW(wide.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string AnsiToUtf8(std::string_view ansi) {
    if (IsAscii(ansi) || ansi.size() > 0x7fffffff) return std::string(ansi);
    // No flags are given, so a byte the code page does not map is replaced rather than refused,
    // unlike in CodePageToUtf8. The first call only measures; the second one converts.
    int units = MultiByteToWideChar(CP_ACP, 0, ansi.data(), int(ansi.size()), nullptr, 0);
    if (units <= 0) return std::string(ansi);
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

uint32_t SystemCodePageNumber() { return GetACP(); }

bool CodePageToUtf8(std::string_view text, uint32_t code_page, std::string& utf8) {
    if (text.size() > size_t(INT_MAX)) return false;
    const UINT page = code_page == kSystemCodePage ? CP_ACP : UINT(code_page);
    if (page != CP_ACP && !IsValidCodePage(page)) return false;
    const int length = int(text.size());
    // Strict conversion: one unmapped sequence fails the call, so the caller can tell that the
    // text is not in this page.
    int units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, nullptr, 0);
    if (units <= 0) return false;
    std::wstring wide(size_t(units), L'\0');
    units = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, text.data(), length, wide.data(), units);
    if (units <= 0) return false;
    int bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, nullptr, 0, nullptr, nullptr);
    if (bytes <= 0) return false;
    // The caller's string is first touched here, so the failures above leave its old content in
    // place.
    utf8.assign(size_t(bytes), '\0');
    bytes = WideCharToMultiByte(CP_UTF8, 0, wide.data(), units, utf8.data(), bytes, nullptr, nullptr);
    if (bytes <= 0) return false;
    utf8.resize(size_t(bytes));
    return true;
}

}  // namespace velmo
