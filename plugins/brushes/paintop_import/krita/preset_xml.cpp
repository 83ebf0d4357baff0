#include "paintop_import/krita/preset_xml.h"

#include <algorithm>
#include <array>

#include "common/number_text.h"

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

// 0..63 for each Base64 digit, -1 for every other byte ("=" included).
constexpr std::array<int8_t, 256> kBase64Values = [] {
    std::array<int8_t, 256> values{};
    values.fill(-1);
    constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    for (size_t i = 0; i < kDigits.size(); ++i) values[uint8_t(kDigits[i])] = int8_t(i);
    return values;
}();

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

// Every "<param " opening tag once, in document order: every ` name="`
// inside a tag names a key (a key holds no quote, so this is exactly the set of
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

bool FindParam(std::string_view text, std::string_view key, std::string& out) {
    return FindParam(PresetSettings(text), key, out);
}

bool ReadParamBool(std::string_view text, std::string_view key, bool fallback) {
    return ReadParamBool(PresetSettings(text), key, fallback);
}

float ReadParamNumber(std::string_view text, std::string_view key, float fallback) {
    return ReadParamNumber(PresetSettings(text), key, fallback);
}

ByteBuffer DecodeBase64(std::string_view characters) {
    const size_t count = characters.size();
    ByteBuffer out(count / 4 * 3 + 2);  // written up to `next`, then cut there
    uint8_t* next = out.data();
    uint32_t group = 0;  // the digits of the group under way, 6 bits each
    int digits = 0;
    for (size_t i = 0; i < count;) {
        // Four digits at a group's start, the usual case, in one step.
        if (digits == 0 && count - i >= 4) {
            const int32_t a = kBase64Values[uint8_t(characters[i])], b = kBase64Values[uint8_t(characters[i + 1])],
                          c = kBase64Values[uint8_t(characters[i + 2])], d = kBase64Values[uint8_t(characters[i + 3])];
            if ((a | b | c | d) >= 0) {
                const uint32_t bits = uint32_t(a) << 18 | uint32_t(b) << 12 | uint32_t(c) << 6 | uint32_t(d);
                next[0] = uint8_t(bits >> 16);
                next[1] = uint8_t(bits >> 8);
                next[2] = uint8_t(bits);
                next += 3;
                i += 4;
                continue;
            }
        }
        const char character = characters[i++];
        if (character == '=') break;
        const int32_t value = kBase64Values[uint8_t(character)];
        if (value < 0) continue;
        group = group << 6 | uint32_t(value);
        if (++digits == 4) {
            next[0] = uint8_t(group >> 16);
            next[1] = uint8_t(group >> 8);
            next[2] = uint8_t(group);
            next += 3;
            group = 0;
            digits = 0;
        }
    }
    // Two or three digits left over carry one or two more bytes.
    if (digits >= 2) *next++ = uint8_t(group >> (6 * digits - 8));
    if (digits == 3) *next++ = uint8_t(group >> 2);
    out.resize(size_t(next - out.data()));
    return out;
}

bool IsBase64Text(std::span<const uint8_t> bytes) {
    return std::all_of(bytes.begin(), bytes.end(),
                       [](uint8_t c) { return kBase64Values[c] >= 0 || c == '=' || IsTrimmed(char(c)); });
}

}  // namespace velmo
