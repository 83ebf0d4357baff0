/*
 * Turns the bytes of an INI file into one flat list of key and value strings, then answers lookups
 * by scanning it. Keys are lowercased while parsing but compared exactly, so a lookup must pass
 * its key in lower case. Entries under every header land in the same list, and the first of
 * several equal keys wins. The number readers go through the same lookup and return the caller's
 * fallback when a key is absent or its value empty.
 */
#include "ini_reader.h"

#include "import_limits.h"
#include "number_text.h"
#include "paths.h"

namespace velmo {

namespace {

bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Clamp of every integer a tool file gives.
constexpr int64_t kIniIntegerLimit = 1000000;

}  // namespace

std::string_view TrimIniBlanks(std::string_view text) {
    while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
    return text;
}

IniDocument ParseIni(std::span<const uint8_t> bytes) {
    IniDocument document;
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Only the first byte is tested, so a UTF-8 byte-order mark goes whole.
    if (text.size() >= 3 && uint8_t(text[0]) == 0xEF) text.remove_prefix(3);

    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a newline gives npos, so all the remaining text is consumed and the
        // loop ends.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        line = TrimIniBlanks(line);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        if (line[0] == '[') {
            // Only the first named header counts; its name is not trimmed.
            if (document.section.empty()) document.section = AsciiLower(line.substr(1, line.find(']') - 1));
            continue;
        }
        // The first '=' splits the line: "a=b=c" gives key "a" and value "b=c".
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        document.entries.push_back(
            {AsciiLower(TrimIniBlanks(line.substr(0, equals))), std::string(TrimIniBlanks(line.substr(equals + 1)))});
        // Tested after the append, so the list stops at exactly kMaxIniEntries and later lines are
        // ignored.
        if (document.entries.size() >= kMaxIniEntries) break;
    }
    return document;
}

const IniEntry* IniFind(const IniDocument& document, std::string_view key) {
    for (const IniEntry& entry : document.entries) {
        if (entry.key == key) return &entry;
    }
    return nullptr;
}

int32_t IniReadInt(const IniDocument& document, std::string_view key, int32_t fallback) {
    const IniEntry* entry = IniFind(document, key);
    if (entry == nullptr || entry->value.empty()) return fallback;
    // The limits of plus and minus 1000000 keep the result within int32_t.
    return int32_t(ReadIntegerPrefix(entry->value, -kIniIntegerLimit, kIniIntegerLimit));
}

float IniReadFloat(const IniDocument& document, std::string_view key, float fallback) {
    const IniEntry* entry = IniFind(document, key);
    if (entry == nullptr || entry->value.empty()) return fallback;
    return ReadFloatOr(entry->value, fallback);
}

}  // namespace velmo
