#include "preset_xml.h"

#include "number_text.h"

namespace velmo {

namespace {

constexpr std::string_view kCdataOpen = "<![CDATA[";
constexpr std::string_view kCdataClose = "]]>";
constexpr std::string_view kParamClose = "</param>";
constexpr std::string_view kParamOpen = "<param ";

bool IsTrimmed(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::string_view Trim(std::string_view value) {
    while (!value.empty() && IsTrimmed(value.front())) value.remove_prefix(1);
    while (!value.empty() && IsTrimmed(value.back())) value.remove_suffix(1);
    return value;
}

// 0..63 for a Base64 digit, -1 for anything else.
int Base64Digit(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

}  // namespace

float ConvertNumber(std::string_view text, float fallback) { return ReadFloatOr(text, fallback); }

bool FindAttribute(std::string_view text, std::string_view tag, std::string_view attribute, std::string& out,
                   size_t from) {
    // Built by appending: GCC 12 at -O3 misreads `"<" + std::string(tag)` as
    // an overlapping copy (-Wrestrict).
    std::string open_tag(1, '<');
    open_tag.append(tag);
    const size_t element = text.find(open_tag, from);
    if (element == std::string_view::npos) return false;
    const size_t tag_end = text.find('>', element);
    std::string pattern(1, ' ');
    pattern.append(attribute).append("=\"");
    const size_t found = text.find(pattern, element);
    if (found == std::string_view::npos) return false;
    if (tag_end != std::string_view::npos && found > tag_end) return false;  // must begin inside the opening tag
    const size_t value = found + pattern.size();
    const size_t quote = text.find('"', value);
    if (quote == std::string_view::npos) return false;
    out.assign(text.substr(value, quote - value));
    return true;
}

float ReadAttributeNumber(std::string_view text, std::string_view tag, std::string_view attribute, float fallback) {
    std::string value;
    if (!FindAttribute(text, tag, attribute, value)) return fallback;
    return ConvertNumber(value, fallback);
}

// The value between a param's tag and its "</param>": the CDATA section's
// content when there is one, blanks trimmed.
static std::string_view SettingValue(std::string_view value) {
    const size_t cdata = value.size() >= kCdataOpen.size() ? value.find(kCdataOpen) : std::string_view::npos;
    if (cdata != std::string_view::npos) {
        // The last "]]>" ends the section, so a value that itself holds
        // "]]>" (nested sensor XML) stays whole.
        const size_t start = cdata + kCdataOpen.size();
        const size_t end = value.rfind(kCdataClose);
        value = end != std::string_view::npos && end >= start ? value.substr(start, end - start) : value.substr(start);
    }
    return Trim(value);
}

// The end of the first "<param" opening tag that carries ` name="key"`,
// or npos.  Presets write the attributes in either order (`type` first is
// the common form), so the name may stand anywhere inside the tag.
static size_t FindParamTagEnd(std::string_view text, std::string_view key) {
    const std::string name_attribute = " name=\"" + std::string(key) + "\"";
    for (size_t tag = text.find(kParamOpen); tag != std::string_view::npos; tag = text.find(kParamOpen, tag + 1)) {
        const size_t tag_end = text.find('>', tag);
        // No later tag can close either: stop rather than rescan the tail.
        if (tag_end == std::string_view::npos) return std::string_view::npos;
        const std::string_view attributes =
            text.substr(tag + kParamOpen.size() - 1, tag_end - tag - kParamOpen.size() + 1);
        if (attributes.find(name_attribute) != std::string_view::npos) return tag_end;
    }
    return std::string_view::npos;
}

bool FindParam(std::string_view text, std::string_view key, std::string& out) {
    const size_t open_end = FindParamTagEnd(text, key);
    if (open_end == std::string_view::npos) return false;
    const size_t close = text.find(kParamClose, open_end + 1);
    if (close == std::string_view::npos) return false;
    out.assign(SettingValue(text.substr(open_end + 1, close - open_end - 1)));
    return true;
}

bool ReadParamBool(std::string_view text, std::string_view key, bool fallback) {
    std::string value;
    if (!FindParam(text, key, value)) return fallback;
    return value == "true" || value == "1";
}

float ReadParamNumber(std::string_view text, std::string_view key, float fallback) {
    std::string value;
    if (!FindParam(text, key, value) || value.empty()) return fallback;
    return ConvertNumber(value, fallback);
}

// The same tags as FindParamTagEnd walks, each once: every ` name="` inside
// a tag names a key (a key holds no quote, so this is exactly the set of
// keys whose ` name="key"` the tag contains), and the first tag that names
// a key decides its value.  The "</param>" that closes a tag is looked for
// only past the one found before, so the scan stays linear.
PresetSettings::PresetSettings(std::string_view text) : text_(text) {
    constexpr std::string_view kNameOpen = " name=\"";
    size_t close = 0;
    bool close_known = false;
    for (size_t tag = text.find(kParamOpen); tag != std::string_view::npos; tag = text.find(kParamOpen, tag + 1)) {
        const size_t tag_end = text.find('>', tag);
        if (tag_end == std::string_view::npos) break;
        const std::string_view attributes =
            text.substr(tag + kParamOpen.size() - 1, tag_end - tag - kParamOpen.size() + 1);
        for (size_t name = attributes.find(kNameOpen); name != std::string_view::npos;
             name = attributes.find(kNameOpen, name + 1)) {
            const size_t key_start = name + kNameOpen.size();
            const size_t quote = attributes.find('"', key_start);
            if (quote == std::string_view::npos) break;
            const std::string_view key = attributes.substr(key_start, quote - key_start);
            if (values_.contains(key)) continue;
            if (!close_known || close < tag_end + 1) {
                close = text.find(kParamClose, tag_end + 1);
                close_known = true;
            }
            if (close == std::string_view::npos) {
                values_.emplace(key, std::nullopt);
            } else {
                values_.emplace(key, SettingValue(text.substr(tag_end + 1, close - tag_end - 1)));
            }
        }
    }
}

std::optional<std::string_view> PresetSettings::Find(std::string_view key) const {
    const auto found = values_.find(key);
    return found == values_.end() ? std::nullopt : found->second;
}

bool FindParam(const PresetSettings& settings, std::string_view key, std::string& out) {
    const std::optional<std::string_view> value = settings.Find(key);
    if (!value) return false;
    out.assign(*value);
    return true;
}

bool ReadParamBool(const PresetSettings& settings, std::string_view key, bool fallback) {
    const std::optional<std::string_view> value = settings.Find(key);
    if (!value) return fallback;
    return *value == "true" || *value == "1";
}

float ReadParamNumber(const PresetSettings& settings, std::string_view key, float fallback) {
    const std::optional<std::string_view> value = settings.Find(key);
    if (!value || value->empty()) return fallback;
    return ConvertNumber(*value, fallback);
}

ByteBuffer DecodeBase64(std::string_view characters) {
    ByteBuffer out;
    const size_t count = characters.size();
    out.reserve(count / 4 * 3 + count % 4 * 3 / 4);
    uint32_t accumulator = 0;
    int bits = 0;
    for (char c : characters) {
        if (c == '=') break;
        const int digit = Base64Digit(c);
        if (digit < 0) continue;
        accumulator = (accumulator << 6 | uint32_t(digit)) & 0xFFFFu;  // never more than 14 bits are pending
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(accumulator >> bits));
        }
    }
    return out;
}

}  // namespace velmo
