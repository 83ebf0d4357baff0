/*
 * Runs DecodeXmlEntities over a table of inputs and compares the whole returned string with the
 * expected one. The rows pin two halves of one contract: a valid reference becomes its character
 * in UTF-8, and what cannot be decoded is copied through unchanged. The rows share no state, so
 * their order does not matter.
 */
#include "common/xml_entities.h"

#include <gtest/gtest.h>

#include <string>

namespace velmo {
namespace {

TEST(DecodeXmlEntities, PredefinedAndCharacterReferences) {
    struct Case {
        const char* what;
        // The far-past row holds 4294967361, which is 2^32 + 65: a value kept in 32 bits would
        // wrap to 65 and give "A".
        std::string text;
        // Equal to text where the input must come back untouched.
        std::string decoded;
    } cases[] = {
        {"plain text", "Soft round", "Soft round"},
        {"empty", "", ""},
        {"ampersand", "Block &amp; Mix", "Block & Mix"},
        {"the other four", "&lt;&gt;&quot;&apos;", "<>\"'"},
        {"decoded once, not again", "&amp;amp;", "&amp;"},
        {"decimal", "&#65;&#97;", "Aa"},
        {"hexadecimal, either case of digit", "&#x42;&#x4a;&#x4A;", "BJJ"},
        {"leading zeros", "&#0000065;&#x0000041;", "AA"},
        {"two bytes of UTF-8", "caf&#xe9;", "caf\xC3\xA9"},
        {"three bytes", "&#8364;", "\xE2\x82\xAC"},
        {"four bytes", "&#x1F58C;", "\xF0\x9F\x96\x8C"},
        {"last code point", "&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"line feed and tab", "&#10;&#9;", "\n\t"},
        {"raw UTF-8 passes", "\xC3\xA9 &amp;", "\xC3\xA9 &"},
        // What does not decode stays byte for byte.
        {"unknown name", "&nbsp;&copy;", "&nbsp;&copy;"},
        {"names are case-sensitive", "&AMP;", "&AMP;"},
        {"no semicolon", "a &amp b", "a &amp b"},
        {"no semicolon at the end", "a&amp", "a&amp"},
        {"blank inside", "&am p;", "&am p;"},
        {"bare ampersand", "Salt & Pepper", "Salt & Pepper"},
        {"ampersand before a reference", "&&amp;", "&&"},
        {"empty reference", "&;", "&;"},
        {"no digits", "&#;&#x;", "&#;&#x;"},
        {"capital X is no hex mark", "&#X41;", "&#X41;"},
        {"digit of the wrong base", "&#1a;&#xg;", "&#1a;&#xg;"},
        {"NUL", "&#0;", "&#0;"},
        {"control character", "&#1;&#x1F;", "&#1;&#x1F;"},
        {"surrogate", "&#xD800;&#57343;", "&#xD800;&#57343;"},
        {"not a character", "&#xFFFE;&#xFFFF;", "&#xFFFE;&#xFFFF;"},
        {"past the last code point", "&#x110000;", "&#x110000;"},
        {"far past, without wrapping round", "&#4294967361;&#x100000041;", "&#4294967361;&#x100000041;"},
        {"invalid then valid", "&#0;&#65;", "&#0;A"},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, so one run reports each failing row, told
    // apart by its label.
    for (const Case& c : cases) EXPECT_EQ(DecodeXmlEntities(c.text), c.decoded) << c.what;
}

}  // namespace
}  // namespace velmo
