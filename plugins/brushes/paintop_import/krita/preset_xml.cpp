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

// Every "<param " opening tag once, in document order: every ` name="`
// inside a tag names a key (a key holds no quote, so this is exactly the set of
// keys whose ` name="key"` the tag contains), and the first tag that names
// a key decides its value: the text up to the next "</param>", or the
// CDATA section's content when there is one (its last "]]>" ends it, so a
// value that itself holds "]]>", nested sensor XML, stays whole), blanks
// trimmed.  A "<param " inside another tag names only keys that tag names
// already, so the next tag is looked for past the tag's end.  Tags that
// share one "</param>" have values that end alike: the closing tag, the
// last "]]>" before it, the blanks before either and those after a CDATA
// opening they share are found once for them all, and the CDATA opening
// only past the one found before, so the scan stays linear however many
// tags share them.
PresetSettings::PresetSettings(std::string_view text) : text_(text) {
    constexpr std::string_view kNameOpen = " name=\"";
    constexpr size_t kNone = std::string_view::npos;
    size_t close = 0, last_cdata_close = kNone;
    bool close_known = false;
    size_t cdata = 0;
    bool cdata_known = false;
    // The blanks that end at blanks_end start at blanks_start; those that
    // start at blanks_from end at blanks_to.
    size_t blanks_end = kNone, blanks_start = 0, blanks_from = kNone, blanks_to = 0;
    for (size_t tag = text.find(kParamOpen); tag != kNone;) {
        const size_t tag_end = text.find('>', tag);
        if (tag_end == kNone) break;
        const size_t start = tag_end + 1;
        const std::string_view attributes =
            text.substr(tag + kParamOpen.size() - 1, tag_end - tag - kParamOpen.size() + 1);
        for (size_t name = attributes.find(kNameOpen); name != kNone; name = attributes.find(kNameOpen, name + 1)) {
            const size_t key_start = name + kNameOpen.size();
            const size_t quote = attributes.find('"', key_start);
            if (quote == kNone) break;
            const std::string_view key = attributes.substr(key_start, quote - key_start);
            if (values_.contains(key)) continue;
            if (!close_known || close < start) {
                close = text.find(kParamClose, start);
                close_known = true;
                if (close != kNone) {
                    const size_t found = text.substr(start, close - start).rfind(kCdataClose);
                    last_cdata_close = found == kNone ? kNone : start + found;
                }
            }
            if (close == kNone) {
                values_.emplace(key, std::nullopt);
                continue;
            }
            if (!cdata_known || cdata < start) {
                cdata = text.find(kCdataOpen, start);
                cdata_known = true;
            }
            size_t begin = start, end = close;
            if (cdata != kNone && cdata + kCdataOpen.size() <= close) {
                begin = cdata + kCdataOpen.size();
                if (last_cdata_close != kNone && last_cdata_close >= begin) end = last_cdata_close;
            }
            if (end != blanks_end) {
                blanks_end = end;
                for (blanks_start = end; blanks_start > 0 && IsTrimmed(text[blanks_start - 1]);) --blanks_start;
            }
            if (begin != blanks_from) {
                blanks_from = begin;
                for (blanks_to = begin; blanks_to < text.size() && IsTrimmed(text[blanks_to]);) ++blanks_to;
            }
            end = std::max(begin, blanks_start);
            begin = std::min(blanks_to, end);
            values_.emplace(key, text.substr(begin, end - begin));
        }
        tag = text.find(kParamOpen, start);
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
