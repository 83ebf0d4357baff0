// The property-list reader on lists written by code: every value kind in
// both forms, binary lists put together object by object where a count,
// offset or reference lies, XML where an element or an entity does, and
// every prefix of a sound list.
#include "paintop_import/procreate/property_list.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/import_limits.h"
#include "plist_fixtures.h"

namespace velmo {
namespace {

using Bytes = std::vector<uint8_t>;
using namespace fixtures;

// Expected messages are built from the limit constants, so a changed limit does not need new texts
// in the tables.
std::string Limit(uint64_t value) { return std::to_string(value); }

// A plain literal passed here ends at its first zero byte, because it becomes a std::string first.
// Input that needs zeros has to add them with an explicit length, as the case of another version
// does.
Bytes Of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// One XML document from its top value's elements.
Bytes Xml(const std::string& body) {
    // The newline after the closing tag is part of the result; the prefix test counts on exactly
    // one such byte.
    return Of("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n" + body + "\n</plist>\n");
}

// Objects lie in one flat vector, and the top value and an object's members are indices into it.
// The reference returned is good as long as the list is neither changed nor read into again.
const PlistObject& Top(const PropertyList& list) { return list.objects[list.top]; }
const PlistObject& Member(const PropertyList& list, const PlistObject& object, size_t i) {
    // at() throws when the object has fewer members than the test expects; the lookup in the
    // object vector is not checked and relies on the reader having refused indices out of range.
    return list.objects[object.members.at(i)];
}

TEST(PropertyList, EveryKindReadsBackInBothForms) {
    // The explicit length of 10 is needed because the data starts with a zero byte, which would
    // otherwise end the string at once.
    const std::string raw_data("\x00\xFF\x10 binary", 10);
    // The values sit where the encoding changes: 255 and 256 on either side of one byte, 2^40 past
    // four bytes, INT64_MIN at the end of the range, and a UID of 70000 past two bytes. The last
    // character of the Unicode string needs a surrogate pair in UTF-16.
    const PlistNode top = PlistDictionary({
        {"false", PlistBool(false)},
        {"true", PlistBool(true)},
        {"byte", PlistInteger(255)},
        {"short", PlistInteger(256)},
        {"wide", PlistInteger(int64_t(1) << 40)},
        {"negative", PlistInteger(-7)},
        {"lowest", PlistInteger(INT64_MIN)},
        {"real", PlistReal(-0.1)},
        {"date", PlistDate(689046802.0)},  // 2022-11-01T01:53:22Z
        {"data", PlistData(raw_data)},
        {"empty string", PlistString("")},
        {"long ascii", PlistString(std::string(40, 'a'))},  // count in its own integer
        {"unicode", PlistString("\xC3\xA9t\xC3\xA9 \xF0\x9F\x96\x8C")},
        {"uid", PlistUid(70000)},
        {"array", PlistArray({PlistInteger(1), PlistArray({}), PlistDictionary({})})},
    });
    for (const PlistForm form : {PlistForm::Binary, PlistForm::Xml}) {
        // Names the form in each failure, since both passes run the same checks.
        SCOPED_TRACE(form == PlistForm::Binary ? "binary" : "XML");
        PropertyList list;
        const ReadResult result = ReadPropertyList(WritePlist(top, form), list);
        ASSERT_TRUE(result) << result.message;
        const PlistObject& dict = Top(list);
        ASSERT_EQ(dict.kind, PlistKind::Dictionary);
        // Looks a key up and records a failure when it is absent, but still returns an object. The
        // checks that follow can then run on a default object instead of through a null pointer.
        auto get = [&](const char* key) -> const PlistObject& {
            const PlistObject* value = FindPlistValue(list, dict, key);
            EXPECT_NE(value, nullptr) << key;
            // Static because the lambda returns a reference, which must outlive the call.
            static const PlistObject none;
            return value != nullptr ? *value : none;
        };
        EXPECT_EQ(get("false").kind, PlistKind::Boolean);
        EXPECT_EQ(get("false").integer, 0);
        EXPECT_EQ(get("true").integer, 1);
        EXPECT_EQ(get("byte").integer, 255);
        EXPECT_EQ(get("short").integer, 256);
        EXPECT_EQ(get("wide").integer, int64_t(1) << 40);
        EXPECT_EQ(get("negative").integer, -7);
        EXPECT_EQ(get("lowest").integer, INT64_MIN);
        EXPECT_EQ(get("real").kind, PlistKind::Real);
        EXPECT_DOUBLE_EQ(get("real").real, -0.1);
        EXPECT_EQ(get("date").kind, PlistKind::Date);
        // A date is held as seconds in the same field as a real. This one is a whole number of
        // seconds, so it can be compared exactly even after the trip through XML text.
        EXPECT_EQ(get("date").real, 689046802.0);
        EXPECT_EQ(get("data").kind, PlistKind::Data);
        // Compared as a std::string with its length, so the zero byte at the start and the 0xFF
        // count too.
        EXPECT_EQ(get("data").text, raw_data);
        EXPECT_EQ(get("empty string").kind, PlistKind::String);
        EXPECT_EQ(get("empty string").text, "");
        EXPECT_EQ(get("long ascii").text, std::string(40, 'a'));
        EXPECT_EQ(get("unicode").text, "\xC3\xA9t\xC3\xA9 \xF0\x9F\x96\x8C");
        EXPECT_EQ(get("uid").kind, PlistKind::Uid);
        EXPECT_EQ(get("uid").uid, 70000u);
        const PlistObject& array = get("array");
        ASSERT_EQ(array.kind, PlistKind::Array);
        // Stops the test before the indexing below if the array came back with another size.
        ASSERT_EQ(array.members.size(), 3u);
        EXPECT_EQ(Member(list, array, 0).integer, 1);
        EXPECT_EQ(Member(list, array, 1).kind, PlistKind::Array);
        EXPECT_EQ(Member(list, array, 2).kind, PlistKind::Dictionary);
        // An absent key is a normal answer, told by null, and not an error.
        EXPECT_EQ(FindPlistValue(list, dict, "absent"), nullptr);
    }
}

// A one-object binary list whose object is `object`.
Bytes Single(const Bytes& object) { return BinaryPlistOfObjects({object}, 0); }

// `list` with the trailer byte or 8-byte field at `at` (from the trailer's
// start) replaced.
Bytes WithTrailerByte(Bytes list, size_t at, uint8_t value) {
    // The trailer is the last 32 bytes. Seen from its start, byte 6 is the width of an offset,
    // byte 7 the width of a reference, and the 8-byte fields at 8, 16 and 24 are the object count,
    // the top object and the start of the offset table.
    list[list.size() - 32 + at] = value;
    return list;
}
Bytes WithTrailerField(Bytes list, size_t at, uint64_t value) {
    // Trailer fields are big-endian, so the first byte takes the highest bits. For 1 << 20 the
    // shift at i = 5 is 16, which puts 0x10 there and zeros elsewhere.
    for (size_t i = 0; i < 8; ++i) list[list.size() - 32 + at + i] = uint8_t(value >> (8 * (7 - i)));
    return list;
}

// One row of the table of binary lists: how to build the bytes, and either a part of the expected
// message or a check on the result.
struct BinaryCase {
    const char* what;
    // A function rather than ready bytes, so a row can patch its list in several steps.
    std::function<Bytes()> make;
    // Empty: the list reads, and `check` holds; else a part of the message.
    std::string failure;
    // Rows that expect a failure leave this out, as do rows for which a clean read would be
    // enough; the loop tests it before the call.
    std::function<void(const PropertyList&)> check = nullptr;
};

// In an object's first byte the high half gives the type and the low half a size or count.
// Single() lists are laid out as 8 bytes of header, the object from byte 8, a one-entry offset
// table and the trailer, which is what the patched positions below count on.
TEST(PropertyList, BinaryListsPutTogetherByHand) {
    const BinaryCase cases[] = {
        {"a 4-byte real",
         [] {
             // 0x22 is a real of 2^2 = 4 bytes, and 0x3FC00000 is 1.5 as a single-precision float.
             return Single({0x22, 0x3F, 0xC0, 0x00, 0x00});
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).real, 1.5); }},
        {"a 16-byte integer past the signed range saturates",
         [] {
             // 0x14 is an integer of 2^4 = 16 bytes. The low eight are all ones, 2^64 - 1, so
             // taking them as a signed number would give -1 where INT64_MAX is expected.
             return Single({0x14, 0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).integer, INT64_MAX); }},
        {"null and fill read as null",
         [] {
             // An array of objects 1 and 2, the null and the fill byte. The check looks at member
             // 1, the fill, which is the less usual of the two.
             return BinaryPlistOfObjects({{0xA2, 1, 2}, {0x00}, {0x0F}}, 0);
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Member(l, Top(l), 1).kind, PlistKind::Null); }},
        {"an ASCII string's high bytes read as Latin-1",
         [] {
             // 0x52 is an ASCII string of 2 bytes. 0xE9 lies outside ASCII and becomes the two
             // UTF-8 bytes C3 A9.
             return Single({0x52, 'A', 0xE9});
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).text, "A\xC3\xA9"); }},
        {"UTF-16 with a surrogate pair",
         [] {
             // 0x62 counts 2 units, not bytes. D83D and DD8C join to 0x10000 + (0x3D << 10) +
             // 0x18C = 0x1F58C, four bytes in UTF-8.
             return Single({0x62, 0xD8, 0x3D, 0xDD, 0x8C});
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).text, "\xF0\x9F\x96\x8C"); }},
        {"an unpaired surrogate becomes U+FFFD",
         [] {
             // One unit, the first half of a pair with nothing after it. The string still reads,
             // with the replacement character in its place.
             return Single({0x61, 0xD8, 0x3D});
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).text, "\xEF\xBF\xBD"); }},
        {"a set reads as an array",
         [] {
             return BinaryPlistOfObjects({{0xC1, 1}, {0x09}}, 0);
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).kind, PlistKind::Array); }},
        {"3-byte references and 2-byte offsets",
         [] {
             // The last two arguments set the widths: offsets of 2 bytes and references of 3, so
             // 0, 0, 1 is a single reference to object 1.
             return BinaryPlistOfObjects({{0xA1, 0, 0, 1}, {0x10, 9}}, 0, 2, 3);
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Member(l, Top(l), 0).integer, 9); }},
        {"an array that holds itself reads: walkers bound their depth",
         [] {
             // Object 0 lists itself. The reader stores the index and does not follow it, so
             // reading ends; code that walks the members needs its own bound on depth.
             return BinaryPlistOfObjects({{0xA1, 0}}, 0);
         },
         "", [](const PropertyList& l) { EXPECT_EQ(Top(l).members, std::vector<uint32_t>{0}); }},
        {"another version", [] { return Of("bplist15" + std::string(40, '\0')); }, "version \"15\""},
        {"too short for a trailer", [] { return Of("bplist00\x08"); }, "cut short"},
        {"offsets 0 bytes wide", [] { return WithTrailerByte(Single({0x09}), 6, 0); }, "1 to 8 bytes wide"},
        {"references 9 bytes wide", [] { return WithTrailerByte(Single({0x09}), 7, 9); }, "1 to 8 bytes wide"},
        {"no object", [] { return WithTrailerField(Single({0x09}), 8, 0); }, "no object"},
        {"more objects than the limit",
         [] { return WithTrailerField(Single({0x09}), 8, uint64_t(kMaxPropertyListObjects) + 1); },
         Limit(kMaxPropertyListObjects) + " objects"},
        {"an object count that wraps when multiplied", [] { return WithTrailerField(Single({0x09}), 8, ~0ull); },
         Limit(kMaxPropertyListObjects)},
        {"a top object past the count", [] { return WithTrailerField(Single({0x09}), 16, 1); }, "top object"},
        {"an offset table past the trailer", [] { return WithTrailerField(Single({0x09}), 24, 1u << 20); },
         "offset table"},
        {"an offset table over the header", [] { return WithTrailerField(Single({0x09}), 24, 3); }, "offset table"},
        {"an object offset before the objects",
         [] {
             // The object takes byte 8 alone, so its offset is stored at byte 9. An offset of 2
             // points into the header.
             Bytes list = Single({0x09});
             list[9] = 2;  // the offset table's one entry
             return list;
         },
         "starts outside"},
        {"an object offset into the offset table",
         [] {
             Bytes list = Single({0x09});
             // 9 is where the offset table itself begins, the first position past the objects, so
             // this tests the upper bound exactly.
             list[9] = 9;
             return list;
         },
         "starts outside"},
        {"a reference past the objects",
         [] {
             // With one object the highest valid index is 0, so a reference to 1 is the smallest
             // that must fail.
             return BinaryPlistOfObjects({{0xA1, 1}}, 0);
         },
         "refers to object 1 of 1"},
        {"an 8-byte reference past the objects is told unsigned",
         [] {
             // One array of one reference, all 64 bits set.
             return BinaryPlistOfObjects({{0xA1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}, 0, 1, 8);
         },
         "refers to object 18446744073709551615 of 1"},
        {"a string that runs into the offset table",
         [] {
             // The marker promises 5 characters and 2 are there; the other three would come from
             // the offset table and the trailer.
             return Single({0x55, 'a', 'b'});
         },
         "runs past"},
        {"a count that is not an integer",
         [] {
             // A low half of 0xF says that the count follows as an integer object. 0x22 starts a
             // real instead.
             return Single({0x5F, 0x22, 0, 0, 0, 0});
         },
         "not an integer"},
        {"a string longer than the limit",
         [] {
             // The count is an 8-byte integer, 0x7F000000. The file is far shorter than that, yet
             // the message must name the limit, so the limit has to be tested before the end of
             // the data.
             return Single({0x5F, 0x13, 0, 0, 0, 0, 0x7F, 0, 0, 0});
         },
         Limit(kMaxPropertyListStringBytes)},
        {"UTF-16 units count two bytes each against the limit",
         [] {
             // 0x00080001 is 524289 units, which stand for 1048578 bytes. A check on the number of
             // units alone would compare half the real size.
             return Single({0x6F, 0x12, 0, 0x08, 0, 1});
         },  // 2^19 + 1 units
         Limit(kMaxPropertyListStringBytes)},
        {"an array larger than the limit",
         [] {
             // The count is 0x00010001, or 65537 entries, given without any references after it;
             // again the limit must speak before the missing data does.
             return Single({0xAF, 0x12, 0, 1, 0, 1});
         },
         Limit(kMaxPropertyListEntries) + " entries"},
        {"an unknown type", [] { return Single({0x70}); }, "unknown type 112"},
        {"a UID wider than 8 bytes",
         [] {
             // The low half of a UID's marker is its width less one, so 0x88 means 9 bytes. The
             // value is just 1: it is refused for its width, not its size.
             return Single({0x88, 0, 0, 0, 0, 0, 0, 0, 0, 1});
         },
         "UID is wider"},
        {"a dictionary key that is not a string",
         [] {
             // A dictionary of one pair whose key and value both refer to object 1, an integer. It
             // would be fine as a value but not as a key.
             return BinaryPlistOfObjects({{0xD1, 1, 1}, {0x10, 1}}, 0);
         },
         "key that is not a string"},
        {"objects that share bytes",
         [] {
             // Objects 1 and 2 start where the array does: 9 bytes of
             // objects read from 6.
             Bytes list = BinaryPlistOfObjects({{0xA2, 1, 2}, {0x51, 'a'}, {0x09}}, 0);
             // The three one-byte offsets stand right before the trailer, so -3 is the array's own
             // entry, and -2 and -1 are those of objects 1 and 2. Each object is valid when read
             // alone; the fault shows in the sum of their sizes.
             list[list.size() - 32 - 1] = list[list.size() - 32 - 3];
             list[list.size() - 32 - 2] = list[list.size() - 32 - 3];
             return list;
         },
         "overlap"},
    };
    for (const BinaryCase& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyList list;
        const ReadResult result = ReadPropertyList(c.make(), list);
        // An empty failure text marks a row that must read. Otherwise the message is searched for
        // the given part, so the wording around it may change.
        if (c.failure.empty()) {
            ASSERT_TRUE(result) << result.message;
            if (c.check) c.check(list);
        } else {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.status, VELMO_ERR_FORMAT);
            EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
            // A failed read must not leave a part of the list behind for a caller to use.
            EXPECT_TRUE(list.objects.empty());
        }
    }
}

// One row of the XML table. The bytes are ready-made here because no row has to patch them after
// they are built.
struct XmlCase {
    const char* what;
    Bytes bytes;
    std::string failure;  // empty: reads, and the top value is `text` or `integer`
    PlistKind kind = PlistKind::String;
    std::string text = {};
    int64_t integer = 0;
};

// Plain repetition of a whole text, for lists that have to pass an entry or object ceiling.
std::string Repeat(const std::string& text, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) out += text;
    return out;
}

// Wraps `inside` in `depth` elements. The innermost value counts as a level too: depth
// kMaxPropertyListDepth - 1 around <true/> just reaches the limit, and one more wrapper passes it.
std::string Nested(const char* open, const char* close, uint32_t depth, const std::string& inside) {
    std::string out;
    for (uint32_t i = 0; i < depth; ++i) out += open;
    out += inside;
    for (uint32_t i = 0; i < depth; ++i) out += close;
    return out;
}

// Entities that XML predefines are decoded, while one declared in the document type stays as
// written. For quoted names, the row with one x less than the limit puts a two-byte character
// across the cut: it has to go whole, since half of it would leave broken UTF-8 in the message.
TEST(PropertyList, XmlElementsEntitiesAndTheirFaults) {
    const XmlCase cases[] = {
        {"entities and character references",
         Xml("<string>a &amp; b &lt;c&gt; &quot;&apos; &#65;&#x42; &#233;</string>"), "", PlistKind::String,
         "a & b <c> \"' AB \xC3\xA9"},
        {"CDATA and comments inside a string", Xml("<string>x<![CDATA[<&amp;>]]><!-- gone -->y</string>"), "",
         PlistKind::String, "x<&amp;>y"},
        {"an entity the document type declares stays as written",
         Of("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY boom \"BOOM\"> <!ELEMENT x (y)>]>"
            "<plist><string>&boom;</string></plist>"),
         "", PlistKind::String, "&boom;"},
        {"no <plist> wrapper, a byte-order mark, comments", Of("\xEF\xBB\xBF<!-- a --><string>bare</string>"), "",
         PlistKind::String, "bare"},
        {"an empty string element", Xml("<string/>"), "", PlistKind::String, ""},
        {"a key outside a dictionary reads as a string", Xml("<key>k</key>"), "", PlistKind::String, "k"},
        {"a hexadecimal integer", Xml("<integer> 0x1F </integer>"), "", PlistKind::Integer, "", 31},
        {"the lowest integer", Xml("<integer>-9223372036854775808</integer>"), "", PlistKind::Integer, "", INT64_MIN},
        {"an integer past 64 bits", Xml("<integer>9223372036854775808</integer>"), "integer that does not read"},
        {"an integer with letters", Xml("<integer>12ab</integer>"), "integer that does not read"},
        {"a CF$UID dictionary is a reference", Xml("<dict><key>CF$UID</key><integer>7</integer></dict>"), "",
         PlistKind::Uid, "", 0},
        {"a negative CF$UID stays a dictionary", Xml("<dict><key>CF$UID</key><integer>-1</integer></dict>"), "",
         PlistKind::Dictionary},
        {"data that is not base64", Xml("<data>AAA*</data>"), "not base64"},
        {"a date that does not read", Xml("<date>2024-13-01T00:00:00Z</date>"), "date that does not read"},
        {"an unknown element", Xml("<float>1</float>"), "unknown element <float>"},
        // A message quotes a long name or number in part, never inside a character.
        {"an unknown element with a long name", Xml("<" + std::string(1000, 'x') + "/>"),
         "unknown element <" + std::string(kMaxQuotedListTextBytes, 'x') + "...>"},
        {"a long name cut before a two-byte character",
         Xml("<" + std::string(kMaxQuotedListTextBytes - 1, 'x') + "\xC3\xA9" + std::string(100, 'x') + "/>"),
         "unknown element <" + std::string(kMaxQuotedListTextBytes - 1, 'x') + "...>"},
        {"a long integer that does not read", Xml("<integer>" + std::string(1000, '9') + "</integer>"),
         "does not read: " + std::string(kMaxQuotedListTextBytes, '9') + "..."},
        {"a dictionary value without its key", Xml("<dict><string>v</string></dict>"), "<key> should be"},
        {"a key without a value", Xml("<dict><key>k</key></dict>"), "without a value"},
        {"a string never closed", Of("<plist><string>abc"), "does not close <string>"},
        {"the wrong closing tag", Xml("<array><true/></dict>"), "does not close <array>"},
        {"an element inside a string", Xml("<string>a<b/></string>"), "does not close <string>"},
        {"an unterminated comment", Of("<plist><!-- <true/></plist>"), "unterminated comment"},
        {"an unterminated document type", Of("<!DOCTYPE plist [ <plist/>"), "unterminated document type"},
        {"an unterminated tag", Of("<plist><string attribute=\">"), "unterminated tag"},
        {"text where an element belongs", Xml("<array>loose</array>"), "text where an element should be"},
        {"an empty <plist/>", Of("<plist/>"), "empty"},
        {"not XML at all", Of("PK\x03\x04"), "not a property list"},
        {"nesting at the limit", Xml(Nested("<array>", "</array>", kMaxPropertyListDepth - 1, "<true/>")), "",
         PlistKind::Array},
        {"nesting past the limit", Xml(Nested("<array>", "</array>", kMaxPropertyListDepth, "<true/>")),
         "nests deeper than " + Limit(kMaxPropertyListDepth)},
        {"an array past the entry limit", Xml("<array>" + Repeat("<true/>", kMaxPropertyListEntries + 1) + "</array>"),
         Limit(kMaxPropertyListEntries) + " entries"},
        {"a string past the length limit",
         Xml("<string>" + std::string(kMaxPropertyListStringBytes + 1, 's') + "</string>"),
         Limit(kMaxPropertyListStringBytes) + " bytes"},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.what);
        PropertyList list;
        const ReadResult result = ReadPropertyList(c.bytes, list);
        // Failing rows end here, so the checks below can take a list that was read.
        if (!c.failure.empty()) {
            ASSERT_FALSE(result);
            EXPECT_EQ(result.status, VELMO_ERR_FORMAT);
            EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
            continue;
        }
        ASSERT_TRUE(result) << result.message;
        EXPECT_EQ(Top(list).kind, c.kind);
        // The fields after the kind are compared for the kinds that use them; for arrays and
        // dictionaries the kind alone is checked.
        if (c.kind == PlistKind::String) {
            EXPECT_EQ(Top(list).text, c.text);
        }
        if (c.kind == PlistKind::Integer) {
            EXPECT_EQ(Top(list).integer, c.integer);
        }
        if (c.kind == PlistKind::Uid) {
            // The row type has no field for a UID, so the 7 of the one such row is fixed here. A
            // further row that reads as a UID would need the same number or a new field.
            EXPECT_EQ(Top(list).uid, 7u);
            EXPECT_EQ(list.objects.size(), 1u);  // the key and integer went
        }
    }
}

TEST(PropertyList, ObjectAndSizeCeilings) {
    // Five arrays of 60000 <true/> pass the object ceiling without passing
    // the entry ceiling of any one array.
    const std::string many = "<array>" + Repeat("<array>" + Repeat("<true/>", 60000) + "</array>", 5) + "</array>";
    // The nested arrays come to 300000 values plus 5 inner arrays and the outer one, 300006
    // objects in all. The message must name the object limit, not the entry limit.
    PropertyList list;
    ReadResult result = ReadPropertyList(Xml(many), list);
    ASSERT_FALSE(result);
    EXPECT_NE(result.message.find(Limit(kMaxPropertyListObjects) + " objects"), std::string::npos) << result.message;

    Bytes huge = Xml("<string></string>");
    // Pads a sound list with spaces to one byte past the limit, so the size is the one thing that
    // can be refused.
    huge.resize(kMaxPropertyListBytes + 1, ' ');
    result = ReadPropertyList(huge, list);
    ASSERT_FALSE(result);
    EXPECT_NE(result.message.find(Limit(kMaxPropertyListBytes) + " bytes"), std::string::npos) << result.message;
}

// Every proper prefix of a sound archive fails cleanly in both forms: the
// binary trailer is gone, the XML is not closed.
TEST(PropertyList, EveryPrefixOfASoundListFails) {
    // The keys hold a string, a real, a boolean, a curve and an unset value, so the cuts fall
    // inside several kinds of object.
    const ArchiveKeys keys = {{"name", std::string("Prefix")},
                              {"paintSize", 0.5},
                              {"shapeInverted", true},
                              {"curve", CurveValue{{{0, 0}, {1, 1}}}},
                              {"unset", UnsetValue{}}};
    for (const PlistForm form : {PlistForm::Binary, PlistForm::Xml}) {
        const Bytes whole = MakeBrushArchive(keys, form);
        PropertyList list;
        // Shows first that the whole archive reads in this form; without that, failing prefixes
        // would prove nothing. The list stays filled from here on, so the reads below also start
        // from a list that is not empty.
        ASSERT_TRUE(ReadPropertyList(whole, list));
        // XML's closing newline is not needed.
        const size_t sound_from = form == PlistForm::Xml ? whole.size() - 1 : whole.size();
        // Starts at 0, so the empty input is covered as well. The bound is excluded: for XML it is
        // the size without the last newline, a length that already reads.
        for (size_t size = 0; size < sound_from; ++size) {
            // The cast gives a signed offset for the iterator and avoids a sign-conversion
            // warning.
            const Bytes prefix(whole.begin(), whole.begin() + long(size));
            const ReadResult result = ReadPropertyList(prefix, list);
            EXPECT_FALSE(result) << size << " bytes";
            // A refusal must say why, whatever the length; the text itself differs with the place
            // of the cut and is not checked.
            EXPECT_FALSE(result.message.empty());
        }
    }
}

}  // namespace
}  // namespace velmo
