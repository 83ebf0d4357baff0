#include "toolparam_import/sai/ini_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"
#include "sai_tree.h"

namespace velmo {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;

IniDocument Parse(const std::string& text) { return ParseIni(fixtures::BytesOf(text)); }

Pairs PairsOf(const IniDocument& document) {
    Pairs pairs;
    for (const IniEntry& entry : document.entries) pairs.emplace_back(entry.key, entry.value);
    return pairs;
}

TEST(ParseIni, LinesSectionsAndPairs) {
    struct Case {
        const char* text;
        const char* section;
        Pairs pairs;
    } cases[] = {
        {"", "", {}},
        {"\n\n  \t\r\n", "", {}},
        {"; comment\n# another\n", "", {}},
        {"[ToolParam]\nSize = 100", "toolparam", {{"size", "100"}}},
        {"[TOOLPARAM\n", "toolparam", {}},
        {"[ToolParam] ; note\n", "toolparam", {}},
        {"[ ToolParam ]\n", " toolparam ", {}},
        {"[Parameters]\na=1\n[ToolParam]\nb=2\n", "parameters", {{"a", "1"}, {"b", "2"}}},
        {"[]\n[Second]\n", "second", {}},  // an empty name lets the next header set the section
        {"before=1\n[S]\n", "s", {{"before", "1"}}},
        {"name=Pen=2", "", {{"name", "Pen=2"}}},
        {"=5", "", {{"", "5"}}},
        {"opacity\n", "", {}},
        {"dens = 80 ; strong", "", {{"dens", "80 ; strong"}}},
        {"k=1\nk=2\n", "", {{"k", "1"}, {"k", "2"}}},
        {"  My Key \t=\t Some Value  \r\n", "", {{"my key", "Some Value"}}},
        {"Name=\"Quoted\"", "", {{"name", "\"Quoted\""}}},
        {"empty=\n", "", {{"empty", ""}}},
        {"  ;indented comment=1\n", "", {}},
        {"\xEF\xBB\xBF[ToolParam]\nA=1", "toolparam", {{"a", "1"}}},
        {"\xEFxx[ToolParam]", "", {}},                            // not a mark: the line is kept, and is no header
        {"\xEF\xBB[A]", "", {}},                                  // two of the three bytes are no mark
        {"\xEF\xA1=1\n[A]", "a", {{"\xEF\xA1", "1"}}},            // a code page 949 key that starts with 0xEF
        {"[ToolParam]\rsize=1\r", "toolparam", {}},               // carriage returns alone end no line
        {"K\x80\x01=\xFF\xFE", "", {{"k\x80\x01", "\xFF\xFE"}}},  // bytes pass through unchecked
    };
    for (const Case& c : cases) {
        IniDocument document = Parse(c.text);
        EXPECT_EQ(document.section, c.section) << c.text;
        EXPECT_EQ(PairsOf(document), c.pairs) << c.text;
    }
}

TEST(ParseIni, CrLfParsesLikeLf) {
    const std::string lf = "[ToolParam]\nName=Soft Pen\nSize=12\n\n;c\nDensity=0.5";
    std::string crlf;
    for (char c : lf) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    IniDocument a = Parse(lf), b = Parse(crlf);
    EXPECT_EQ(a.section, b.section);
    EXPECT_EQ(PairsOf(a), PairsOf(b));
    EXPECT_EQ(PairsOf(a).size(), 3u);
}

TEST(ParseIni, StopsAtTheEntryCap) {
    std::string text = "[ToolParam]\n";
    for (int i = 0; i < 4100; ++i)
        text.append(1, 'k').append(std::to_string(i)).append("=").append(std::to_string(i)) += '\n';
    IniDocument document = Parse(text);
    ASSERT_EQ(document.entries.size(), 4096u);
    EXPECT_EQ(document.entries.back().key, "k4095");

    // Nothing after the cap is looked at, headers included.
    std::string capped;
    for (int i = 0; i < 4096; ++i) capped += "a=1\n";
    EXPECT_EQ(Parse(capped + "[Late]\nb=2\n").section, "");
}

// A file that starts with FF FE is UTF-16LE; its text comes out as UTF-8.
TEST(ParseIni, Utf16LittleEndianIsReadAsUtf8) {
    const std::string pen = "\xE3\x83\x9A\xE3\x83\xB3";  // "ペン", U+30DA U+30F3
    IniDocument document = ParseIni(fixtures::Utf16LeFile("[ToolParam]\r\nName=" + pen + "\r\nBrSize=500\r\n"));
    EXPECT_EQ(document.section, "toolparam");
    EXPECT_EQ(PairsOf(document), (Pairs{{"name", pen}, {"brsize", "500"}}));
    EXPECT_TRUE(document.text_is_utf8);
    EXPECT_FALSE(Parse("[ToolParam]\nname=" + pen).text_is_utf8);
    // Big-endian, or the mark without its first byte: bytes as they are.
    EXPECT_EQ(Parse(std::string("\xFE\xFF\0[\0T", 6)).section, "");
    EXPECT_FALSE(Parse("\xFE[ToolParam]").text_is_utf8);
}

TEST(Utf16LeToUtf8, EveryLengthAndBrokenSurrogates) {
    struct Case {
        std::string units;  // little-endian bytes
        std::string utf8;
    } cases[] = {
        {std::string("A\0", 2), "A"},
        {std::string("\xE9\x00", 2), "\xC3\xA9"},                  // U+00E9, two bytes
        {"\xDA\x30", "\xE3\x83\x9A"},                              // U+30DA, three bytes
        {"\x3D\xD8\x8C\xDD", "\xF0\x9F\x96\x8C"},                  // U+1F58C, a surrogate pair
        {std::string("\x3D\xD8\x41\x00", 4), "\xEF\xBF\xBD\x41"},  // high surrogate alone
        {"\x8C\xDE\x3D\xD8", "\xEF\xBF\xBD\xEF\xBF\xBD"},          // low before high
        {"\x3D\xD8", "\xEF\xBF\xBD"},                              // high surrogate at the end
        {std::string("A\0B", 3), "A\xEF\xBF\xBD"},                 // half a unit at the end
        {std::string("\0\0", 2), std::string(1, '\0')},
        {"", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Utf16LeToUtf8(fixtures::BytesOf(c.units)), c.utf8) << testing::PrintToString(c.units);
    }
}

TEST(ParseIni, GarbageNeverFails) {
    // Every byte value, unbalanced brackets and long lines: parsing must just skip.
    std::string text;
    for (int i = 0; i < 256; ++i) text += char(i);
    text += "\n[[[]]]\n===\n" + std::string(100000, '[') + "\n" + std::string(100000, '=');
    IniDocument document = Parse(text);
    EXPECT_EQ(document.section, "[[");
    EXPECT_LE(document.entries.size(), 4096u);
}

TEST(IniReadInt, LenientStrtolClampedToAMillion) {
    struct Case {
        const char* value;
        int32_t expected;
    } cases[] = {
        {"", -7},  // the default
        {"abc", 0},
        {"42", 42},
        {"  -3", -3},
        {"+8", 8},
        {"3.7", 3},
        {"0x1F", 0},
        {"80 ; strong", 80},
        {"1000000", 1000000},
        {"99999999999", 1000000},
        {"-5000000", -1000000},
        {"-99999999999999999999999", -1000000},
    };
    for (const Case& c : cases) {
        IniDocument document = Parse(std::string("v=") + c.value);
        EXPECT_EQ(IniReadInt(document, "v", -7), c.expected) << c.value;
    }
}

TEST(IniReadFloat, LenientAtofWithFiniteResult) {
    struct Case {
        const char* value;
        float expected;
    } cases[] = {
        {"", 2.5f},  // the default
        {"12.5mm", 12.5f}, {"abc", 0.0f},      {"1e39", 2.5f},   {"-1e39", 2.5f}, {"inf", 2.5f},
        {"nan", 2.5f},     {" -0.25", -0.25f}, {"1e-3", 0.001f}, {"0x10", 16.0f}, {"3,5", 3.0f},
    };
    for (const Case& c : cases) {
        IniDocument document = Parse(std::string("v=") + c.value);
        EXPECT_EQ(IniReadFloat(document, "v", 2.5f), c.expected) << c.value;
    }
    // The default is handed back as given, not tested for being finite.
    EXPECT_TRUE(std::isinf(IniReadFloat(Parse("x=1"), "v", INFINITY)));
}

TEST(IniReadings, KeysMatchExactlyAndTheFirstWins) {
    IniDocument document = Parse("[ToolParam]\nSize=5\nsize=9\nWidth=3.5\nWidth=7\n");
    EXPECT_EQ(IniReadInt(document, "size", 0), 5);
    EXPECT_EQ(IniReadInt(document, "Size", -1), -1);  // the asked key is not lower-cased
    EXPECT_EQ(IniReadInt(document, "siz", -1), -1);
    EXPECT_EQ(IniReadFloat(document, "width", 0.0f), 3.5f);
    EXPECT_TRUE(IniHasKey(document, "width"));
    EXPECT_FALSE(IniHasKey(document, "minsize"));
    ASSERT_NE(IniFind(document, "size"), nullptr);
    EXPECT_EQ(IniFind(document, "size")->value, "5");
}

}  // namespace
}  // namespace velmo
