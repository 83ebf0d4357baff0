// The narrow substring readings that take values out of a preset's XML
// text.  They are deliberately not a general XML parser: each reading
// searches the bytes from the start, case-sensitively, without entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "common/byte_buffer.h"

namespace velmo {

// atof in the "C" locale, rounded to float; `fallback` when the float is
// infinite or NaN.  Text without a numeric prefix gives 0.
float ConvertNumber(std::string_view text, float fallback);

// The value of `attribute` in the first element that starts with "<" +
// `tag` at or after `from`.  False (and `out` unchanged) when absent.
bool FindAttribute(std::string_view text, std::string_view tag, std::string_view attribute, std::string& out,
                   size_t from = 0);
float ReadAttributeNumber(std::string_view text, std::string_view tag, std::string_view attribute, float fallback);

// A preset's settings, indexed in one scan of its text.  A key's value is
// that of the first "<param " opening tag carrying ` name="key"` anywhere
// among its attributes, up to the next "</param>", CDATA taken out and
// blanks trimmed.  The index views the text, which must outlive it; it
// converts to that text for the attribute readings.
class PresetSettings {
public:
    explicit PresetSettings(std::string_view text);
    operator std::string_view() const { return text_; }
    // The value for `key` as FindParam reads it, or nullopt when absent.
    std::optional<std::string_view> Find(std::string_view key) const;

private:
    std::string_view text_;
    // The first tag naming a key decides: a value, or nullopt when that
    // tag is never closed.
    std::unordered_map<std::string_view, std::optional<std::string_view>> values_;
};

// A setting's value; false (and `out` unchanged) when absent.
bool FindParam(const PresetSettings& settings, std::string_view key, std::string& out);
bool ReadParamBool(const PresetSettings& settings, std::string_view key, bool fallback);
float ReadParamNumber(const PresetSettings& settings, std::string_view key, float fallback);

// The same readings from a text indexed for the one reading.
bool FindParam(std::string_view text, std::string_view key, std::string& out);
bool ReadParamBool(std::string_view text, std::string_view key, bool fallback);
float ReadParamNumber(std::string_view text, std::string_view key, float fallback);

// Base64 without complaint: other characters are skipped, "=" ends it.
ByteBuffer DecodeBase64(std::string_view characters);

// Whether every byte is a Base64 digit, "=" or a blank: what a copy encoded
// twice gives after its first decoding.
bool IsBase64Text(std::span<const uint8_t> bytes);

}  // namespace velmo
