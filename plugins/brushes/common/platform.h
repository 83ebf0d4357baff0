// The operating system's file and text-conversion services, behind one
// small interface.  Paths are UTF-8; '\\' and '/' both separate folders.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace velmo {

// Opens a regular file for binary reading by its UTF-8 path; null when it
// does not open or is not a regular file (folders, pipes and devices are
// refused, so nothing can block).  The caller closes it with fclose.
std::FILE* OpenFileForReading(std::string_view utf8_path);

// The file's size from a seek to its end, leaving the position at the
// start; -1 when it cannot be told.
int64_t FileSizeOf(std::FILE* file);

// What tells one file from another however its path was spelt: the volume
// and the file's number on it.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// The identity of an open file; false when the system cannot tell it.
bool FileIdentityOf(std::FILE* file, FileIdentity& identity);

// True when the UTF-8 path names an existing file that is not a folder.
bool FileExists(std::string_view utf8_path);

// Converts text in the system's ANSI code page to UTF-8.  Plain ASCII comes
// back unchanged.  Where the system has no ANSI code page, Shift-JIS as
// Windows reads it (code page 932) stands in for it, and bytes that it does
// not map become what Windows makes of them, so the result is UTF-8.
std::string AnsiToUtf8(std::string_view ansi_text);

}  // namespace velmo
