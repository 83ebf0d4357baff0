/*
 * Reads tool files into a flat list of key and value strings, which the typed readers then search
 * from the front. UTF-16 input is converted to UTF-8 first, so both encodings pass through the
 * same line parser. Keys from all sections share one list: a header sets at most the document's
 * section name and does not separate entries.
 */
#include "toolparam_import/sai/ini_reader.h"

#include "common/import_limits.h"
#include "common/number_text.h"
#include "common/paths.h"

namespace velmo {

namespace {

bool IsIniBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Clamp of every integer a tool file gives.
constexpr int64_t kIniIntegerLimit = 1000000;

constexpr uint32_t kReplacementCharacter = 0xFFFD;

IniDocument ParseIniText(std::string_view text) {
    IniDocument document;
    // A UTF-8 byte-order mark goes whole.  All three bytes are tested: 0xEF
    // alone also leads a character in code page 949.
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);

    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // A last line without a line feed takes all that remains, which ends the loop.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);

        line = TrimIniBlanks(line);
        // Comment signs count only at the start of a line. In "size=10 ; big" the value stays "10
        // ; big".
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        // A header without its closing bracket gives the rest of the line as the name. An empty
        // "[]" leaves the section unset, so a later header can still fill it.
        if (line[0] == '[') {
            // Only the first named header counts; its name is not trimmed.
            if (document.section.empty()) document.section = AsciiLower(line.substr(1, line.find(']') - 1));
            continue;
        }
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos) continue;
        document.entries.push_back(
            {AsciiLower(TrimIniBlanks(line.substr(0, equals))), std::string(TrimIniBlanks(line.substr(equals + 1)))});
        // Reaching the cap ends the parse, so later lines, headers included, are not read.
        if (document.entries.size() >= kMaxIniEntries) break;
    }
    return document;
}

}  // namespace

std::string_view TrimIniBlanks(std::string_view text) {
    while (!text.empty() && IsIniBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && IsIniBlank(text.back())) text.remove_suffix(1);
    return text;
}

std::string Utf16LeToUtf8(std::span<const uint8_t> bytes) {
    std::string out;
    // The bytes come from the whole-file reader, so this stays within 1.5
    // times its ceiling.
    out.reserve(bytes.size() / 2 * 3 + 3);
    size_t at = 0;
    const auto unit_at = [&](size_t offset) { return uint32_t(bytes[offset]) | uint32_t(bytes[offset + 1]) << 8; };
    while (bytes.size() - at >= 2) {
        const uint32_t unit = unit_at(at);
        at += 2;
        if (unit < 0xD800 || unit > 0xDFFF) {
            AppendUtf8(out, unit);
        } else if (unit <= 0xDBFF && bytes.size() - at >= 2 && unit_at(at) >= 0xDC00 && unit_at(at) <= 0xDFFF) {
            // Each half of the pair carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600.
            AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (unit_at(at) - 0xDC00));
            // Only a complete pair consumes the second unit. After an unpaired one, the next unit
            // is read afresh and no character is lost.
            at += 2;
        } else {
            AppendUtf8(out, kReplacementCharacter);  // a surrogate without its partner
        }
    }
    if (at < bytes.size()) AppendUtf8(out, kReplacementCharacter);  // half a code unit
    return out;
}

IniDocument ParseIni(std::span<const uint8_t> bytes) {
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
        // The converted text is a temporary that dies with this statement. That works because the
        // document owns copies of its strings; entries holding views would dangle.
        IniDocument document = ParseIniText(Utf16LeToUtf8(bytes.subspan(2)));
        document.text_is_utf8 = true;
        return document;
    }
    return ParseIniText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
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
    // The clamp happens before the narrowing, so the result fits 32 bits. Text that is present but
    // not a number goes through the prefix reader, not to the fallback.
    return int32_t(ReadIntegerPrefix(entry->value, -kIniIntegerLimit, kIniIntegerLimit));
}

float IniReadFloat(const IniDocument& document, std::string_view key, float fallback) {
    const IniEntry* entry = IniFind(document, key);
    if (entry == nullptr || entry->value.empty()) return fallback;
    return ReadFloatOr(entry->value, fallback);
}

}  // namespace velmo
