/*
 * Cuts file names, stems and extensions out of path strings, and turns small pieces of text into
 * lower case, decimal or UTF-8. The path functions share one search for the last separator, and
 * the stem is cut from the file name, so a dot in a folder name cannot affect it. The UTF-16
 * reader pairs surrogates itself and hands each finished code point to the UTF-8 writer.
 */
#include "common/paths.h"

#include <algorithm>

namespace velmo {

static size_t LastSeparator(std::string_view path) { return path.find_last_of("/\\"); }

std::string FileNameOf(std::string_view path) {
    size_t sep = LastSeparator(path);
    return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

std::string FileStemOf(std::string_view path) {
    std::string name = FileNameOf(path);
    size_t dot = name.rfind('.');
    // Only the last dot counts: "a.tar.gz" gives "a.tar", and ".abr" gives an empty stem.
    if (dot != std::string::npos) name.resize(dot);
    return name;
}

std::string FileExtensionOf(std::string_view path) {
    size_t dot = path.rfind('.');
    if (dot == std::string_view::npos) return {};
    size_t sep = LastSeparator(path);
    // In "set.v2/tip" the dot is at 3 and the separator at 6, so the dot belongs to the folder.
    if (sep != std::string_view::npos && sep > dot) return {};
    return AsciiLower(path.substr(dot + 1));
}

std::string AsciiLower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    }
    return out;
}

bool IsAscii(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::string DecimalText(int64_t value) { return std::to_string(value); }

void AppendUtf8(std::string& out, uint32_t code_point) {
    if (code_point < 0x80) {
        out += char(code_point);
    } else if (code_point < 0x800) {
        out += char(0xC0 | (code_point >> 6));
        out += char(0x80 | (code_point & 0x3F));
    } else if (code_point < 0x10000) {
        out += char(0xE0 | (code_point >> 12));
        out += char(0x80 | ((code_point >> 6) & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    } else {
        out += char(0xF0 | (code_point >> 18));
        out += char(0x80 | ((code_point >> 12) & 0x3F));
        out += char(0x80 | ((code_point >> 6) & 0x3F));
        out += char(0x80 | (code_point & 0x3F));
    }
}

std::string Utf16BigEndianToUtf8(std::span<const uint8_t> units) {
    std::string out;
    // The division drops an odd byte at the end.
    const size_t count = units.size() / 2;
    for (size_t i = 0; i < count; ++i) {
        uint32_t unit = uint32_t(units[2 * i]) << 8 | units[2 * i + 1];
        if (unit == 0) break;
        if (unit >= 0xD800 && unit < 0xDC00 && i + 1 < count) {
            const uint32_t low = uint32_t(units[2 * i + 2]) << 8 | units[2 * i + 3];
            if (low >= 0xDC00 && low < 0xE000) {
                // For example D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        // Only this one unit is used up, so the unit after a lone high surrogate is still read on
        // its own.
        if (unit >= 0xD800 && unit < 0xE000) unit = 0xFFFD;
        AppendUtf8(out, unit);
    }
    return out;
}

}  // namespace velmo
