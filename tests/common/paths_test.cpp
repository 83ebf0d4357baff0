#include "common/paths.h"

#include <gtest/gtest.h>

namespace velmo {
namespace {

TEST(Paths, NameStemAndExtension) {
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

}  // namespace
}  // namespace velmo
