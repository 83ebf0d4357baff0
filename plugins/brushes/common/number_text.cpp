#include "common/number_text.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmo {

namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Whether the mantissa digits in [begin, end) before the exponent are all
// zero, and the power of the base that the text's value lies near: enough
// to tell an overflow from an underflow when from_chars says "out of range".
bool LooksLarge(std::string_view number, bool hex) {
    auto is_digit = hex ? IsHexDigit : IsDigit;
    int64_t magnitude = 0;  // position of the first significant digit relative to the point
    bool seen_point = false, seen_significant = false;
    size_t i = 0;
    int64_t integer_digits = 0, leading_fraction_zeros = 0;
    for (; i < number.size(); ++i) {
        char c = number[i];
        if (c == '.' && !seen_point) {
            seen_point = true;
        } else if (is_digit(c)) {
            if (c != '0') seen_significant = true;
            if (!seen_point) {
                if (seen_significant) ++integer_digits;
            } else if (!seen_significant) {
                ++leading_fraction_zeros;
            }
        } else {
            break;
        }
    }
    magnitude = integer_digits > 0 ? integer_digits : -leading_fraction_zeros;
    int64_t exponent = 0;
    if (i < number.size() && (hex ? (number[i] == 'p' || number[i] == 'P') : (number[i] == 'e' || number[i] == 'E'))) {
        ++i;
        bool negative = false;
        if (i < number.size() && (number[i] == '+' || number[i] == '-')) negative = number[i++] == '-';
        for (; i < number.size() && IsDigit(number[i]); ++i) {
            if (exponent < 100000000) exponent = exponent * 10 + (number[i] - '0');
        }
        if (negative) exponent = -exponent;
    }
    // Hex digits carry 4 bits each against a binary exponent.
    int64_t scale = hex ? magnitude * 4 + exponent : magnitude + exponent;
    return scale > 0;
}

}  // namespace

double ReadDecimalPrefix(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    std::string_view rest = text.substr(i);
    // One sign only: a second makes no number, which reads as +0 like any
    // other text without one.
    if (!rest.empty() && (rest[0] == '+' || rest[0] == '-')) return 0.0;
    bool hex = rest.size() > 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X') &&
               (IsHexDigit(rest[2]) || (rest[2] == '.' && rest.size() > 3 && IsHexDigit(rest[3])));
    if (hex) rest.remove_prefix(2);
    double value = 0.0;
    auto result = std::from_chars(rest.data(), rest.data() + rest.size(), value,
                                  hex ? std::chars_format::hex : std::chars_format::general);
    if (result.ec == std::errc::invalid_argument) return 0.0;
    if (result.ec == std::errc::result_out_of_range) {
        value = LooksLarge(rest, hex) ? std::numeric_limits<double>::infinity() : 0.0;
    }
    return negative ? -value : value;
}

int64_t ReadIntegerPrefix(std::string_view text, int64_t low, int64_t high) {
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // Accumulate as a negative number so that the full range fits; stop
    // growing once far past any clamp.
    constexpr int64_t kFloor = -(int64_t(1) << 62);
    int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (value > kFloor / 10) value = value * 10 - (text[i] - '0');
    }
    if (!negative) value = value == kFloor ? -kFloor : -value;
    if (value < low) return low;
    if (value > high) return high;
    return value;
}

float ReadFloatOr(std::string_view text, float fallback) {
    float value = float(ReadDecimalPrefix(text));
    return std::isfinite(value) ? value : fallback;
}

}  // namespace velmo
