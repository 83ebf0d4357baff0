/*
 * Turns bytes into Base64 text and wraps that text in a resource element for preset XML. The type
 * and file name are inserted without escaping.
 */
#include "preset_fixtures.h"

namespace fixtures {

std::string Base64(const Bytes& bytes) {
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        for (int shift = 18; shift >= 0; shift -= 6) out += kAlphabet[(group >> shift) & 63];
    }
    const size_t left = bytes.size() - i;
    if (left > 0) {
        // One or two bytes remain, and the missing ones count as zero: 0x4D 0x61 becomes the group
        // 0x4D6100 and gives "TWE=".
        uint32_t group = uint32_t(bytes[i]) << 16 | (left == 2 ? uint32_t(bytes[i + 1]) << 8 : 0u);
        out += kAlphabet[(group >> 18) & 63];
        out += kAlphabet[(group >> 12) & 63];
        out += left == 2 ? kAlphabet[(group >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

std::string EmbeddedResource(const std::string& type, const std::string& file_name, const Bytes& bytes) {
    return "<resource type=\"" + type + "\" filename=\"" + file_name + "\" md5sum=\"0\"><![CDATA[" + Base64(bytes) +
           "]]></resource>";
}

}  // namespace fixtures
