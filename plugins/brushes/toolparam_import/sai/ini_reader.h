// SAI tool files: a lenient INI reader and its two typed readings.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct IniEntry {
    std::string key;    // before the first "=", trimmed, ASCII lower-case
    std::string value;  // after the first "=", trimmed, case kept
};

struct IniDocument {
    std::string section;            // the first header's name, lower-case; may be empty
    std::vector<IniEntry> entries;  // every key line in file order, at most kMaxIniEntries
    bool text_is_utf8 = false;      // read from UTF-16: values are UTF-8, not the ANSI code page
};

// Removes blanks, tabs, carriage returns and line feeds from both ends; no
// other byte counts as white space.  SAI's lists trim their lines the same way.
std::string_view TrimIniBlanks(std::string_view text);

// Never fails; lines it does not understand are skipped.  Bytes that start
// with FF FE are UTF-16LE and are read as their UTF-8 form.
IniDocument ParseIni(std::span<const uint8_t> bytes);

// UTF-16LE code units to UTF-8; unpaired surrogates and a lone last byte
// become U+FFFD.  At most three bytes come of every two.
std::string Utf16LeToUtf8(std::span<const uint8_t> bytes);

// The first entry whose key is exactly `key` (keys are lower-case), or null.
const IniEntry* IniFind(const IniDocument& document, std::string_view key);
inline bool IniHasKey(const IniDocument& document, std::string_view key) { return IniFind(document, key) != nullptr; }

// strtol base 10 clamped to -1000000..1000000; `fallback` when the key is
// missing or its value empty.
int32_t IniReadInt(const IniDocument& document, std::string_view key, int32_t fallback);
// atof as a float; `fallback` when missing, empty, or not finite.
float IniReadFloat(const IniDocument& document, std::string_view key, float fallback);

}  // namespace velmo
