// The narrow substring readings that take values out of a preset's XML
// text.  They are deliberately not a general XML parser: each reading
// searches the bytes from the start, case-sensitively, without entities.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

// atof in the "C" locale, rounded to float; `fallback` when the float is
// infinite or NaN.  Text without a numeric prefix gives 0.
float ConvertNumber(std::string_view text, float fallback);

// The value of `attribute` in the first element that starts with "<" +
// `tag` at or after `from`.  False (and `out` unchanged) when absent.
bool FindAttribute(std::string_view text, std::string_view tag, std::string_view attribute, std::string& out,
                   size_t from = 0);
float ReadAttributeNumber(std::string_view text, std::string_view tag, std::string_view attribute,
                          float fallback);

// The value of the first <param name="key"...>...</param>, CDATA taken
// out and blanks trimmed.  False (and `out` unchanged) when absent.
bool FindParam(std::string_view text, std::string_view key, std::string& out);
bool ReadParamBool(std::string_view text, std::string_view key, bool fallback);
float ReadParamNumber(std::string_view text, std::string_view key, float fallback);

// Base64 without complaint: other characters are skipped, "=" ends it.
std::vector<uint8_t> DecodeBase64(std::string_view characters);

}  // namespace velmo
