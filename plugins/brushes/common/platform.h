// The operating system's file and text-conversion services, behind one
// small interface.  Paths are UTF-8; '\\' and '/' both separate folders.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// What tells one file from another however its path was spelt: the volume
// and the file's number on it.
struct FileIdentity {
    uint64_t volume = 0;
    uint64_t index = 0;
    bool operator==(const FileIdentity&) const = default;
};

// A file opened for reads at given offsets, which never move a shared
// position, so reads need no order.  kNoFile when none is open.
using FileHandle = intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Opens a regular file by its UTF-8 path; kNoFile when it does not open or
// is not a regular file (folders, pipes and devices are refused, so nothing
// can block).  On Windows the file is shared for reading, writing and
// deleting, so a program that holds it is not blocked and does not block
// the import.
FileHandle OpenFileForPositionedReads(std::string_view utf8_path);
void CloseFileHandle(FileHandle file);

// The open file's size now; -1 when it cannot be told.
int64_t FileSizeOfHandle(FileHandle file);

// The identity of an open file; false when the system cannot tell it.
bool FileIdentityOfHandle(FileHandle file, FileIdentity& identity);

// Reads `count` bytes at `offset` into `out`; the bytes read, fewer when
// the file ends first, or -1 when the system fails the read.
int64_t ReadFileAt(FileHandle file, uint64_t offset, uint8_t* out, uint64_t count);

// The names of the regular files directly in the UTF-8 folder, in no
// particular order; empty when the folder does not open.
std::vector<std::string> FileNamesInFolder(std::string_view utf8_folder);

// True when the UTF-8 path names an existing file that is not a folder.
bool FileExists(std::string_view utf8_path);

// Converts text in the system's ANSI code page to UTF-8.  Plain ASCII comes
// back unchanged.  Where the system has no ANSI code page, Shift-JIS as
// Windows reads it (code page 932) stands in for it, and bytes that it does
// not map become what Windows makes of them, so the result is UTF-8.
std::string AnsiToUtf8(std::string_view ansi_text);

// Stands for the system's ANSI code page wherever a code page is asked for.
inline constexpr uint32_t kSystemCodePage = 0;

// The number of the system's ANSI code page; where the system has none,
// 932, which stands in for it as in AnsiToUtf8.
uint32_t SystemCodePageNumber();

// `text` in `code_page` to UTF-8.  False at a byte sequence the page does
// not map, or for a page the system does not know; where the system has no
// code pages of its own, it knows 932 (read as Windows reads it), 936, 949
// and 950.
bool CodePageToUtf8(std::string_view text, uint32_t code_page, std::string& utf8);

}  // namespace velmo
