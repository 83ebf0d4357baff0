// Path and text rules shared by every importer.  Paths are UTF-8 bytes;
// both '/' and '\\' separate folders.  Nothing here touches the file system.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace velmo {

inline bool IsPathSeparator(char c) { return c == '/' || c == '\\'; }

// The part after the last separator; the whole path when there is none.
std::string FileNameOf(std::string_view path);
// FileNameOf cut before its last '.'; the whole name when it has no '.'.
std::string FileStemOf(std::string_view path);
// The text after the path's last '.', lower-cased, when that '.' comes
// after the last separator; otherwise empty.
std::string FileExtensionOf(std::string_view path);

// Maps only 'A'..'Z' to 'a'..'z'.
std::string AsciiLower(std::string_view text);

// Whether every byte is below 0x80 (the empty text is).
bool IsAscii(std::string_view text);

// Base 10, no padding, leading '-' when negative.
std::string DecimalText(int64_t value);

// Appends one code point, at most U+10FFFF, as UTF-8; the caller has
// already refused what it will not write.
void AppendUtf8(std::string& out, uint32_t code_point);

// UTF-16 big-endian units to UTF-8; unpaired surrogates become U+FFFD, and
// the text stops at its first NUL.
std::string Utf16BigEndianToUtf8(std::span<const uint8_t> units);

}  // namespace velmo
