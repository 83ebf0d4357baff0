#include "common/xml_entities.h"

#include <cstdint>

#include "common/paths.h"

namespace velmo {

namespace {

constexpr uint32_t kLastCodePoint = 0x10FFFF;

// The characters an XML document may hold: a reference to any other one
// (NUL, most controls, surrogates, U+FFFE, U+FFFF) is not decoded.
bool IsXmlCharacter(uint32_t c) {
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) ||
           (c >= 0x10000 && c <= kLastCodePoint);
}

int DigitValue(char c, uint32_t base) {
    if (c >= '0' && c <= '9') return c - '0';
    if (base == 16 && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (base == 16 && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The code point of "#65" or "#x41" (the text between "&" and ";"), or
// nothing valid: returns false.  Leading zeros are allowed, so the value
// is checked as it grows rather than by its length.
bool ReadCharacterReference(std::string_view body, uint32_t& code_point) {
    if (body.size() < 2 || body[0] != '#') return false;
    uint32_t base = 10;
    std::string_view digits = body.substr(1);
    if (digits[0] == 'x') {
        base = 16;
        digits.remove_prefix(1);
    }
    if (digits.empty()) return false;
    uint32_t value = 0;
    for (char c : digits) {
        const int digit = DigitValue(c, base);
        if (digit < 0) return false;
        value = value * base + uint32_t(digit);
        if (value > kLastCodePoint) return false;
    }
    if (!IsXmlCharacter(value)) return false;
    code_point = value;
    return true;
}

// Letters, digits and "#": what a reference holds between "&" and ";".
bool IsReferenceByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '#';
}

}  // namespace

std::string DecodeXmlEntities(std::string_view text) {
    static constexpr struct {
        std::string_view name;
        char character;
    } kPredefined[] = {{"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}};

    std::string out;
    out.reserve(text.size());
    size_t at = 0;
    while (at < text.size()) {
        const size_t amp = text.find('&', at);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(at, amp - at));
        // The body ends at the first byte no reference holds, so a later
        // "&" is never passed over and every byte is looked at twice at most.
        size_t end = amp + 1;
        while (end < text.size() && IsReferenceByte(text[end])) ++end;
        const std::string_view body = text.substr(amp + 1, end - amp - 1);
        bool decoded = false;
        if (end < text.size() && text[end] == ';') {
            for (const auto& entity : kPredefined) {
                if (body == entity.name) {
                    out += entity.character;
                    decoded = true;
                }
            }
            uint32_t code_point = 0;
            if (!decoded && ReadCharacterReference(body, code_point)) {
                AppendUtf8(out, code_point);
                decoded = true;
            }
        }
        if (decoded) {
            at = end + 1;
        } else {
            out += '&';  // kept as written; the bytes after it are copied by the next round
            at = amp + 1;
        }
    }
    if (at < text.size()) out.append(text.substr(at));
    return out;
}

}  // namespace velmo
