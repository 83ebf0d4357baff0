/*
 * Checks the readers that take settings, attributes, numbers and embedded bytes out of a preset's
 * text. The larger tests are tables: a row holds a text, what to look for and the expected answer,
 * and one loop runs the reader on the rows and names the row that fails. The two searches get an
 * output string that already holds "untouched", so a row that finds nothing also proves that the
 * output is left alone. For a setting, the value is found and trimmed first and only then read as
 * a flag or a number, so the later tests lean on the rules of the first.
 */
#include "paintop_import/krita/preset_xml.h"

#include <gtest/gtest.h>

#include <cmath>
#include <span>

namespace velmo {
namespace {

// One setting, written the way presets write it: name first, then type.
std::string Param(const std::string& key, const std::string& raw_value) {
    // The value goes in exactly as given, with no escaping, so a row can pass bare text, a CDATA
    // section or a broken one.
    return "<param name=\"" + key + "\" type=\"string\">" + raw_value + "</param>";
}
// A "]]>" inside the value is not split up, which lets a row nest one section in another and check
// which end mark counts.
std::string Cdata(const std::string& value) { return "<![CDATA[" + value + "]]>"; }

// The rows fix three choices a change could easily upset: the key must match whole and in its own
// case, the first tag with that key wins whichever order its attributes have, and blanks are
// trimmed after the CDATA wrapper is taken off. An empty value still counts as found.
TEST(FindParam, ValueRules) {
    struct Case {
        const char* what;
        std::string xml;
        const char* key;
        bool found;
        std::string value;
    } cases[] = {
        {"name then type", Param("Flag", Cdata("true")), "Flag", true, "true"},
        {"type then name", "<param type=\"string\" name=\"Flag\">" + Cdata("true") + "</param>", "Flag", true, "true"},
        {"name in a later tag's value is no tag", "<param type=\"a\"> name=\"K\"</param>" + Param("K", "v"), "K", true,
         "v"},
        {"type-first tag earlier wins", "<param type=\"s\" name=\"K\">one</param>" + Param("K", "two"), "K", true,
         "one"},
        {"name alone", "<param name=\"Flag\">on</param>", "Flag", true, "on"},
        {"blanks and a line feed trimmed", Param("N", Cdata(" 0.25 \n")), "N", true, "0.25"},
        {"all four blanks trimmed", Param("N", Cdata("\t\r\n x \t\r\n")), "N", true, "x"},
        {"other control bytes kept", Param("N", "\v1\f"), "N", true, "\v1\f"},
        {"empty CDATA", Param("N", Cdata("")), "N", true, ""},
        {"empty value", Param("N", ""), "N", true, ""},
        {"no CDATA", Param("N", " 12 "), "N", true, "12"},
        {"CDATA never closed", Param("N", "<![CDATA[ abc "), "N", true, "abc"},
        {"bytes around CDATA dropped", Param("N", "x <![CDATA[v]]> y"), "N", true, "v"},
        {"last ]]> closes", Param("N", Cdata("<a>" + Cdata("in") + "</a>")), "N", true, "<a><![CDATA[in]]></a>"},
        {"]]> only before the CDATA", Param("N", "]]><![CDATA[v "), "N", true, "v"},
        {"entities kept", Param("N", "a &amp; b"), "N", true, "a &amp; b"},
        {"key is a prefix of another", Param("SizeSensor", "s"), "Size", false, ""},
        {"key is a suffix of another", Param("PressureSize", "s"), "Size", false, ""},
        {"first of two", Param("K", "one") + Param("K", "two"), "K", true, "one"},
        {"first </param> ends it", "<param name=\"K\">a</param>b</param>", "K", true, "a"},
        {"case-sensitive key", Param("size", "1"), "Size", false, ""},
        {"case-sensitive element", "<Param name=\"K\">1</Param>", "K", false, ""},
        {"two blanks before name", "<param  name=\"K\">1</param>", "K", true, "1"},
        {"name glued to the element", "<paramname=\"K\">1</param>", "K", false, ""},
        {"an unclosed tag ends the search", "<param type=\"s\" <param name=\"K\"", "K", false, ""},
        {"opening tag never closed", "<param name=\"K\"", "K", false, ""},
        {"no </param>", "<param name=\"K\">1", "K", false, ""},
        {"empty text", "", "K", false, ""},
    };
    for (const Case& c : cases) {
        // Set anew for each row, so a value from an earlier row cannot pass for this row's result.
        std::string out = "untouched";
        EXPECT_EQ(FindParam(c.xml, c.key, out), c.found) << c.what;
        EXPECT_EQ(out, c.found ? c.value : "untouched") << c.what;
    }
}

// Texts whose tags share what ends their values, built of 2^20 tags: the
// index is built in one pass over them, where looking again from each tag
// for its end takes hours.
TEST(PresetSettings, TagsSharingOneEndIndexInOnePass) {
    // About a million tags: work that grows with the square of the count would be some 10^12 steps
    // here, while one pass stays short enough for a normal test run.
    constexpr int kTags = 1 << 20;
    std::string tags;  // <param name="0"><param name="1">...: every value runs on to one "</param>"
    for (int i = 0; i < kTags; ++i) tags += "<param name=\"" + std::to_string(i) + "\">";
    std::string unclosed;  // "<param <param ... >": one opening tag holding every other
    for (int i = 0; i < kTags; ++i) unclosed += "<param ";
    // The last key is "1048575", the tag nearest to the shared end. The blanks come to 8 MiB, so
    // trimming that starts again for each tag would also be far too slow. In the rows below,
    // substr(16) drops the 16 characters of <param name="0">, and substr(32) drops the first two
    // tags, because a value begins right after its own tag.
    const std::string last = std::to_string(kTags - 1), blanks(size_t(kTags) * 8, ' ');
    struct Case {
        const char* what;
        std::string xml;
        std::string key;
        bool found;
        std::string value;
    } cases[] = {
        {"one </param> closes them all", tags + "v</param>", last, true, "v"},
        {"the first takes every later tag", tags + "v</param>", "0", true, tags.substr(16) + "v"},
        {"one run of blanks before the </param>", tags + blanks + "</param>", "1", true, tags.substr(32)},
        {"one CDATA section for them all", tags + Cdata(blanks + "v" + blanks) + "</param>", "0", true, "v"},
        {"tags inside one tag", unclosed + " name=\"K\">v</param>", "K", true, "v"},
        {"tags inside one tag never closed", unclosed + " name=\"K\"", "K", false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        EXPECT_EQ(FindParam(c.xml, c.key, out), c.found) << c.what;
        // Compared whole but never printed: the values run to megabytes.
        EXPECT_TRUE(out == (c.found ? c.value : "untouched")) << c.what << ": " << out.size() << " bytes";
    }
}

// Where the setting is present, the fallback is the opposite of the expected answer, so a reader
// that wrongly returned the fallback would fail. An empty value counts as present and reads as
// false; only an absent setting takes the fallback.
TEST(ReadParamBool, OnlyTrueAndOneAreTrue) {
    struct Case {
        std::string xml;
        bool fallback;
        bool expected;
    } cases[] = {
        {Param("B", Cdata("true")), false, true},
        {Param("B", Cdata("1")), false, true},
        {Param("B", Cdata(" true\n")), false, true},
        {Param("B", Cdata("True")), true, false},
        {Param("B", Cdata("TRUE")), true, false},
        {Param("B", Cdata("false")), true, false},
        {Param("B", Cdata("0")), true, false},
        {Param("B", Cdata("1.0")), true, false},
        {Param("B", Cdata("yes")), true, false},
        {Param("B", Cdata("")), true, false},
        {"", true, true},  // absent: the default
        {"", false, false},
        {"<param type=\"string\" name=\"B\">true</param>", false, true},
    };
    for (const Case& c : cases) EXPECT_EQ(ReadParamBool(c.xml, "B", c.fallback), c.expected) << c.xml;
}

// The fallback -9 is a number that no row spells out, so it can only come from the default. Text
// without a leading number, such as "abc", reads as 0, but an empty setting gives the default,
// unlike an empty attribute or an empty text given to ConvertNumber.
TEST(ReadParamNumber, LenientNumbersAndDefaults) {
    struct Case {
        std::string value;  // "-" for an absent setting
        float expected;
    } cases[] = {
        {" 0.25\n", 0.25f}, {"12", 12.0f},  {"-3.5e2", -350.0f}, {"  7px", 7.0f},
        {"1,5", 1.0f},                                                             // the "C" locale's decimal point
        {"0x10", 16.0f},    {".5", 0.5f},   {"abc", 0.0f},       {"1e-50", 0.0f},  // underflow is finite
        {"1e39", -9.0f},                                                           // overflows a float: the default
        {"-1e39", -9.0f},   {"inf", -9.0f}, {"nan", -9.0f},      {"", -9.0f},
        {"-", -9.0f},
    };
    for (const Case& c : cases) {
        // For "-" the text still holds a setting, under another key, so the row tests a key that
        // is missing rather than a text that is empty.
        const std::string xml = c.value == "-" ? Param("Other", "1") : Param("V", Cdata(c.value));
        EXPECT_EQ(ReadParamNumber(xml, "V", -9.0f), c.expected) << '"' << c.value << '"';
    }
}

// The tag is matched by its beginning, so "Preset" also finds <Presets>, while the attribute name
// must be whole and stand after a blank, so "angle" passes over "myangle". The value needs its
// closing quote, but the tag itself need not be closed.
TEST(FindAttribute, AttributeMustBeginInTheOpeningTag) {
    const std::string brush = "<Brush type=\"auto_brush\" spacing=\"0.1\"><MaskGenerator angle=\"30\"/></Brush>";
    struct Case {
        const char* what;
        std::string text;
        const char* tag;
        const char* attribute;
        size_t from;
        bool found;
        const char* value;
    } cases[] = {
        {"second attribute", brush, "Brush", "spacing", 0, true, "0.1"},
        {"later element's attribute", brush, "Brush", "angle", 0, false, ""},
        {"child element", brush, "MaskGenerator", "angle", 0, true, "30"},
        {"longer tag name matches", "<Presets name=\"x\">", "Preset", "name", 0, true, "x"},
        {"blanks around =", "<Brush spacing = \"0.1\">", "Brush", "spacing", 0, false, ""},
        {"tab before the name", "<Brush\tspacing=\"0.1\">", "Brush", "spacing", 0, false, ""},
        {"single quotes", "<Brush spacing='0.1'>", "Brush", "spacing", 0, false, ""},
        {"longer attribute name", "<Brush myangle=\"1\" angle=\"2\">", "Brush", "angle", 0, true, "2"},
        {"only a longer attribute", "<Brush myangle=\"1\">", "Brush", "angle", 0, false, ""},
        {"value never closed", "<Brush spacing=\"0.1", "Brush", "spacing", 0, false, ""},
        {"tag never closed", "<Brush spacing=\"0.1\"", "Brush", "spacing", 0, true, "0.1"},
        {"entity kept", "<Preset name=\"a&amp;b\">", "Preset", "name", 0, true, "a&amp;b"},
        {"empty value", "<Brush angle=\"\">", "Brush", "angle", 0, true, ""},
        {"from skips the first", "<Brush a=\"1\"/><Brush a=\"2\"/>", "Brush", "a", 1, true, "2"},
        {"from past the end", "<Brush a=\"1\"/>", "Brush", "a", 100, false, ""},
        {"tag absent", "<Brushes/>", "Mask", "a", 0, false, ""},
    };
    for (const Case& c : cases) {
        std::string out = "untouched";
        // The search starts at offset c.from. With from = 1 it begins after the first "<", so the
        // first <Brush is no longer seen and the second one's "2" is returned.
        EXPECT_EQ(FindAttribute(c.text, c.tag, c.attribute, out, c.from), c.found) << c.what;
        EXPECT_EQ(out, c.found ? c.value : "untouched") << c.what;
    }
}

// A present attribute is converted even when it is empty or holds no number, which gives 0. The
// default 5 is left for an attribute that is missing and for a number too large for a float.
TEST(ReadAttributeNumber, EmptyIsZeroAndMissingIsTheDefault) {
    EXPECT_EQ(ReadAttributeNumber("<Brush spacing=\"0.1\">", "Brush", "spacing", 5.0f), 0.1f);
    EXPECT_EQ(ReadAttributeNumber("<Brush angle=\"\">", "Brush", "angle", 5.0f), 0.0f);
    EXPECT_EQ(ReadAttributeNumber("<Brush angle=\"none\">", "Brush", "angle", 5.0f), 0.0f);
    EXPECT_EQ(ReadAttributeNumber("<Brush>", "Brush", "angle", 5.0f), 5.0f);
    EXPECT_EQ(ReadAttributeNumber("<Brush angle=\"1e39\">", "Brush", "angle", 5.0f), 5.0f);
}

// The range check applies to the value as a float: 3.5e38 is an ordinary double but lies above the
// largest float, about 3.4e38, so the fallback is returned instead of infinity.
TEST(ConvertNumber, RoundsToFloatOrFallsBack) {
    EXPECT_EQ(ConvertNumber("0.1", 5.0f), 0.1f);  // the double rounded once to float
    EXPECT_EQ(ConvertNumber(" \t\n2.5x", 5.0f), 2.5f);
    EXPECT_EQ(ConvertNumber("", 5.0f), 0.0f);
    EXPECT_EQ(ConvertNumber("3.5e38", 5.0f), 5.0f);  // above FLT_MAX once rounded
    EXPECT_EQ(ConvertNumber("-NaN", 5.0f), 5.0f);
}

// A straightforward encoder to check the decoder against.
std::string EncodeBase64(std::span<const uint8_t> bytes) {
    static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Up to three bytes are packed into the top of a 24-bit group; bytes missing at the end stay
    // zero.
    for (size_t i = 0; i < bytes.size(); i += 3) {
        uint32_t group = uint32_t(bytes[i]) << 16;
        if (i + 1 < bytes.size()) group |= uint32_t(bytes[i + 1]) << 8;
        if (i + 2 < bytes.size()) group |= bytes[i + 2];
        // A group of n bytes needs n + 1 digits. The single byte 0x41 makes the group 0x410000,
        // whose top two 6-bit digits are 16 and 16, so the output is "QQ==".
        const size_t digits = std::min<size_t>(bytes.size() - i, 3) + 1;
        for (size_t d = 0; d < 4; ++d) out += d < digits ? kDigits[(group >> (18 - 6 * d)) & 63] : '=';
    }
    return out;
}

// Digits are gathered six bits at a time across any junk between them, and a byte comes out for
// each full eight bits. Leftover bits are dropped: "Q" holds six bits and gives no byte, "QQ"
// holds twelve and gives one.
TEST(DecodeBase64, SkipsJunkAndStopsAtEquals) {
    using B = ByteBuffer;
    struct Case {
        std::string text;
        B bytes;
    } cases[] = {
        {"QUJD", {0x41, 0x42, 0x43}},
        {"QUI=", {0x41, 0x42}},
        {"QUI=QUJD", {0x41, 0x42}},  // "=" ends it even mid-text
        {"QU\nJD\r\n", {0x41, 0x42, 0x43}},
        {" Q*U!J D\t", {0x41, 0x42, 0x43}},
        {"QUJ", {0x41, 0x42}},  // 18 bits: the last 2 dropped
        {"QQ", {0x41}},
        {"Q", {}},
        {"", {}},
        {"=QUJD", {}},
        {"+/+/", {0xFB, 0xFF, 0xBF}},
        {std::string("QU\0JD", 5), {0x41, 0x42, 0x43}},
        // Groups that junk splits at every place, before and after whole ones.
        {"Q\nUJDREVG", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46}},
        {"QUJDR\nEVG", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46}},
        {"QUJ\nDREVGR0", {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47}},
        {"QUJDREV=G", {0x41, 0x42, 0x43, 0x44, 0x45}},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeBase64(c.text), c.bytes) << c.text;

    // 769 bytes leave one byte over after 256 groups of three, so the encoded text ends in "=="
    // and the padded end is checked as well.
    B all(256 * 3 + 1);
    // Since 7 is odd, each run of 256 bytes takes on every byte value once; i / 256 shifts the
    // next run so that it does not repeat the one before.
    for (size_t i = 0; i < all.size(); ++i) all[i] = uint8_t(i * 7 + i / 256);
    std::string text = EncodeBase64(all);
    // The step is 77 because each inserted line feed pushes the rest along by one, which keeps the
    // lines at 76 digits. As 76 is a multiple of four, these breaks fall between groups; breaks
    // inside a group are left to the table.
    for (size_t i = 76; i < text.size(); i += 77) text.insert(i, 1, '\n');  // broken into lines
    EXPECT_EQ(DecodeBase64(text), all);
}

}  // namespace
}  // namespace velmo
