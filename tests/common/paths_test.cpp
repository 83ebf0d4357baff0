#include "common/paths.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace velmo {
namespace {

TEST(Paths, NameStemAndExtension) {
    // The dot in "my.folder" belongs to a folder, so "readme" has no extension. ".gbr" is all
    // extension with an empty stem, unlike in std::filesystem, which takes such a name as a stem.
    struct Case {
        const char* path;
        const char* name;
        const char* stem;
        const char* extension;
    } cases[] = {
        {"C:\\brushes\\Ink Pen.KPP", "Ink Pen.KPP", "Ink Pen", "kpp"},
        {"paintoppresets/b) Basic-5 Size.kpp", "b) Basic-5 Size.kpp", "b) Basic-5 Size", "kpp"},
        {"archive.tar.bundle", "archive.tar.bundle", "archive.tar", "bundle"},
        {"C:/my.folder/readme", "readme", "readme", ""},
        {"D:\\tips\\.gbr", ".gbr", "", "gbr"},
        {"D:\\tips\\name.", "name.", "name", ""},
        {"D:\\tips\\", "", "", ""},
        {"noseparator", "noseparator", "noseparator", ""},
        {"a/b\\c.Gih", "c.Gih", "c", "gih"},
        {"", "", "", ""},
        {"x/\xC3\x84.\xC3\x84G", "\xC3\x84.\xC3\x84G", "\xC3\x84", "\xC3\x84g"},  // only A-Z lower
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileNameOf(c.path), c.name) << c.path;
        EXPECT_EQ(FileStemOf(c.path), c.stem) << c.path;
        EXPECT_EQ(FileExtensionOf(c.path), c.extension) << c.path;
    }
}

// A byte read through a signed char is negative from 0x80 up: the test must
// still see it as outside ASCII.
TEST(Paths, IsAsciiStopsAt0x80) {
    struct Case {
        std::string_view text;
        bool ascii;
    } cases[] = {
        {"", true},      {"plain name.bmp", true}, {"\x7F", true},
        {"\x80", false}, {"ab\xFF", false},        {std::string_view("a\0\x81", 3), false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsAscii(c.text), c.ascii) << c.text;
}

TEST(Paths, DecimalText) {
    EXPECT_EQ(DecimalText(12), "12");
    EXPECT_EQ(DecimalText(0), "0");
    EXPECT_EQ(DecimalText(-3), "-3");
}

// Photoshop names and property-list strings are UTF-16 big-endian.
TEST(Paths, Utf16BigEndianToUtf8) {
    struct Case {
        std::vector<uint8_t> units;
        std::string utf8;
    } cases[] = {
        {{0x00, 'A', 0x00, 'b'}, "Ab"},
        {{0x30, 0x6B}, "\xE3\x81\xAB"},                  // U+306B, three bytes
        {{0xD8, 0x3D, 0xDE, 0x00}, "\xF0\x9F\x98\x80"},  // a surrogate pair: U+1F600
        {{0xD8, 0x3D, 0x00, 'x'},
         "\xEF\xBF\xBD"
         "x"},                                      // a high surrogate alone
        {{0xDE, 0x00}, "\xEF\xBF\xBD"},             // a low surrogate alone
        {{0x00, 'a', 0x00, 0x00, 0x00, 'b'}, "a"},  // stops at NUL
        {{0x00, 'a', 0x00}, "a"},                   // an odd last byte is no unit
    };
    for (const Case& c : cases) EXPECT_EQ(Utf16BigEndianToUtf8(c.units), c.utf8);
}

}  // namespace
}  // namespace velmo
