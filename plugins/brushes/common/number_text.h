// Lenient number reading, as the C library's atof and strtol read text in
// the "C" locale, but on a string_view and independent of the process's
// locale, so a host that changed its locale cannot change a brush.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmo {

// atof: skips leading white space, then converts the longest prefix that
// forms a decimal or hexadecimal floating-point number, "inf"/"infinity"
// or "nan".  No such prefix gives 0.  Overflow gives +-infinity and
// underflow +-0, as strtod does.
double ReadDecimalPrefix(std::string_view text);

// strtol with base 10: white space, an optional sign, decimal digits up to
// the first other byte.  No digits give 0.  The result saturates at
// [low, high]; callers pass the range they clamp to.
int64_t ReadIntegerPrefix(std::string_view text, int64_t low, int64_t high);

// atof narrowed to a 32-bit float; `fallback` when the float is infinite
// or NaN.
float ReadFloatOr(std::string_view text, float fallback);

}  // namespace velmo
