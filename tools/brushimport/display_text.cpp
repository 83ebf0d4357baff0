#include "display_text.h"

#include <cstdint>

namespace {

// The code point of the valid UTF-8 sequence at the start of `text` and its
// length in bytes; length 0 when the sequence is not valid (overlong forms,
// surrogates and values past U+10FFFF included).
struct Decoded {
    uint32_t code_point;
    size_t length;
};

Decoded DecodeUtf8(std::string_view text) {
    const uint8_t lead = uint8_t(text[0]);
    if (lead < 0x80) return {lead, 1};
    size_t length = 0;
    uint32_t code_point = 0, smallest = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code_point = lead & 0x1Fu, smallest = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code_point = lead & 0x0Fu, smallest = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code_point = lead & 0x07u, smallest = 0x10000;
    } else {
        return {0, 0};
    }
    if (text.size() < length) return {0, 0};
    for (size_t i = 1; i < length; ++i) {
        const uint8_t next = uint8_t(text[i]);
        if ((next & 0xC0) != 0x80) return {0, 0};
        code_point = code_point << 6 | (next & 0x3Fu);
    }
    if (code_point < smallest || code_point > 0x10FFFF || (code_point >= 0xD800 && code_point <= 0xDFFF)) {
        return {0, 0};
    }
    return {code_point, length};
}

// Characters that change how the rest of a line is shown.
bool IsHidden(uint32_t c) {
    return c < 0x20 || (c >= 0x7F && c <= 0x9F) || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
           c == 0x2028 || c == 0x2029 || c == 0x200E || c == 0x200F || c == 0x061C;
}

const char kHex[] = "0123456789ABCDEF";

}  // namespace

std::string PrintableText(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    while (!text.empty()) {
        const Decoded decoded = DecodeUtf8(text);
        if (decoded.length == 0) {
            const uint8_t byte = uint8_t(text[0]);
            out += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
            text.remove_prefix(1);
            continue;
        }
        const uint32_t c = decoded.code_point;
        if (c < 0x80 && IsHidden(c)) {
            out += {'\\', 'x', kHex[c >> 4], kHex[c & 15]};
        } else if (IsHidden(c)) {
            out += {'\\', 'u', kHex[c >> 12 & 15], kHex[c >> 8 & 15], kHex[c >> 4 & 15], kHex[c & 15]};
        } else {
            out.append(text.substr(0, decoded.length));
        }
        text.remove_prefix(decoded.length);
    }
    return out;
}
