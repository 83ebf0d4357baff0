// Brush.archive and brushset.plist flattened for the mapping: archives
// written by the fixture writer in both forms, and archives changed by hand
// where a reference goes wrong.
#include "paintop_import/procreate/brush_archive.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "common/import_limits.h"
#include "plist_fixtures.h"

namespace velmo {
namespace {

using fixtures::ArchiveKeys;
using fixtures::CurveValue;
using fixtures::PlistForm;
using fixtures::PlistNode;
using fixtures::UnsetValue;

// The loops over these two run a case through the binary and the XML writer alike, so a rule that
// holds in one encoding has to hold in the other.
const PlistForm kForms[] = {PlistForm::Binary, PlistForm::Xml};

// Goes into the trace text, since a failure inside the loop would otherwise not tell which of the
// two encodings it came from.
std::string FormName(PlistForm form) { return form == PlistForm::Binary ? "binary" : "XML"; }

TEST(BrushArchive, EveryValueKindLandsInItsPlace) {
    // Twelve keys that should end as six numbers, three texts, two curves and one unset name.
    // Flags and integers share the number map with the reals. The last character of "name" lies
    // outside the Basic Multilingual Plane, so in a binary list's UTF-16 text it takes a surrogate
    // pair that has to be joined again.
    const ArchiveKeys keys = {
        {"name", std::string("Dry Ink \xC3\xA9\xF0\x9F\x96\x8C")},  // two-byte and four-byte UTF-8
        {"paintSize", 0.25},
        {"plotSpacing", 0.0025825779885053635},
        {"shapeCount", int64_t(3)},
        {"blendMode", int64_t(-2)},
        {"shapeInverted", true},
        {"textureInverted", false},
        {"bundledShapePath", std::string("Brush-Preset-Soft.png")},
        {"bundledGrainPath", UnsetValue{}},
        {"dynamicsPressureSizeCurve", CurveValue{{{0, 0}, {0.25, 0.5}, {1, 1}}}},
        {"emptyCurve", CurveValue{}},
        {"longName", std::string(300, 'x')},  // past the one-byte count
    };
    for (const PlistForm form : kForms) {
        SCOPED_TRACE(FormName(form));
        ArchivedBrush brush;
        // Has to be an ASSERT: the lookups below use at(), which throws for a key that a failed
        // read never stored.
        ASSERT_TRUE(ReadBrushArchive(fixtures::MakeBrushArchive(keys, form), brush));
        EXPECT_EQ(brush.texts.at("name"), "Dry Ink \xC3\xA9\xF0\x9F\x96\x8C");
        EXPECT_EQ(brush.texts.at("bundledShapePath"), "Brush-Preset-Soft.png");
        EXPECT_EQ(brush.texts.at("longName"), std::string(300, 'x'));
        EXPECT_DOUBLE_EQ(brush.numbers.at("paintSize"), 0.25);
        EXPECT_DOUBLE_EQ(brush.numbers.at("plotSpacing"), 0.0025825779885053635);
        EXPECT_EQ(brush.numbers.at("shapeCount"), 3.0);
        EXPECT_EQ(brush.numbers.at("blendMode"), -2.0);
        EXPECT_EQ(brush.numbers.at("shapeInverted"), 1.0);
        EXPECT_EQ(brush.numbers.at("textureInverted"), 0.0);
        // A key that refers to the archive's null is kept by name, which tells "set to nothing"
        // apart from "not mentioned".
        EXPECT_EQ(brush.unset, std::vector<std::string>{"bundledGrainPath"});
        const ArchivedCurve expected = {{0, 0}, {0.25, 0.5}, {1, 1}};
        EXPECT_EQ(brush.curves.at("dynamicsPressureSizeCurve"), expected);
        EXPECT_TRUE(brush.curves.at("emptyCurve").empty());
        // The class reference is the archive's, not a setting.
        EXPECT_FALSE(brush.numbers.contains("$class") || brush.texts.contains("$class"));
        // The four sizes add up to 6 + 3 + 2 + 1 = 12, the number of keys written. A key stored in
        // two places, or an extra one taken from the archive's own bookkeeping, would break the
        // sum.
        EXPECT_EQ(brush.numbers.size() + brush.texts.size() + brush.curves.size() + brush.unset.size(), keys.size());
    }
}

TEST(BrushArchive, BrushSetListsReadInBothForms) {
    // The list keeps its order, which is the order of the brushes in the set. The third name is
    // not an ID and not ASCII: names pass through as plain UTF-8 text.
    const std::vector<std::string> brushes = {"6E9F1A2B-0000-4000-8000-000000000001",
                                              "6E9F1A2B-0000-4000-8000-000000000002", "caf\xC3\xA9"};
    for (const PlistForm form : kForms) {
        SCOPED_TRACE(FormName(form));
        BrushSetList list;
        // The set's name holds an ampersand and angle brackets, which the XML form has to escape
        // and the reader has to turn back.
        ASSERT_TRUE(ReadBrushSetList(fixtures::MakeBrushSetPlist("Inks & <Pens>", brushes, form), list));
        EXPECT_EQ(list.name, "Inks & <Pens>");
        EXPECT_EQ(list.brushes, brushes);
    }
}

// The archive node's "$objects" and its root object, to change by hand.
std::vector<PlistNode>& ObjectsOf(PlistNode& archive) { return archive.items[3].items; }
// Object 0 is the null that unset values refer to, so the brush's own dictionary is object 1. The
// reference stays good until the next Append, which may move the objects.
PlistNode& RootOf(PlistNode& archive) { return ObjectsOf(archive)[1]; }

// Adds `object` to the archive's objects and returns its reference.
PlistNode Append(PlistNode& archive, PlistNode object) {
    // May reallocate the objects. A reference got from ObjectsOf or RootOf before this call must
    // not be used after it.
    ObjectsOf(archive).push_back(std::move(object));
    // The new object is the last one, so its number is the size less one: with five objects after
    // the push, the reference is 4.
    return fixtures::PlistUid(ObjectsOf(archive).size() - 1);
}

// Calls such as AddRootKey(a, key, Append(a, ...)) are sound because the argument is built before
// the body runs, so RootOf looks the root up after the objects have grown.
void AddRootKey(PlistNode& archive, const std::string& key, PlistNode value) {
    // Keys and items are parallel lists, paired by position; both must grow together.
    RootOf(archive).keys.push_back(key);
    RootOf(archive).items.push_back(std::move(value));
}

// A curve object whose "points" holds `points` as they stand.
PlistNode CurveObject(PlistNode points) {
    // The class reference is object 0 and names no real class. The cases below still expect a
    // curve from it, so it is the "points" key that makes an object a curve.
    return fixtures::PlistDictionary({{"$class", fixtures::PlistUid(0)}, {"points", std::move(points)}});
}

// Gives inline strings, not references, so a curve can hold as many points as wanted without
// adding objects to the archive.
std::vector<PlistNode> PointStrings(size_t count, const std::string& text) {
    return std::vector<PlistNode>(count, fixtures::PlistString(text));
}

// One row of the table: an edit made to a small good archive, and either the text its failure must
// contain or a look at what was read.
struct ArchiveCase {
    const char* what;
    std::function<void(PlistNode&)> change;  // on an archive of {"name": "Kept"}
    // Matched as a part of the message, so a row can leave out the wording around it.
    std::string failure;                     // empty: reads, and `check` holds
    // Defaults to an empty function so that failing rows can leave it out. The loop tests it
    // before the call, as calling an empty std::function throws.
    std::function<void(const ArchivedBrush&)> check = nullptr;
};

TEST(BrushArchive, ReferencesCurvesAndCeilings) {
    using namespace fixtures;
    // The rows fall into two groups. A broken reference, a wrong frame or a passed ceiling on
    // total work fails the whole read, while a single value of an unknown or malformed kind is
    // left out and the rest of the brush still reads.
    const ArchiveCase cases[] = {
        {"a reference past the objects", [](PlistNode& a) { AddRootKey(a, "paintSize", PlistUid(999)); },
         "refers to object 999 of"},
        {"references that loop",
         [](PlistNode& a) {
             // Taken before anything is appended, so it is the number the next object will get.
             // Object first then refers to first + 1 and that one back to first, and neither ever
             // reaches a value.
             const uint64_t first = ObjectsOf(a).size();
             Append(a, PlistUid(first + 1));
             Append(a, PlistUid(first));
             AddRootKey(a, "paintSize", PlistUid(first));
         },
         "loop at object"},
        {"references to references past the nesting ceiling",
         [](PlistNode& a) {
             // Call the ceiling N. The loop puts N references at first to first + N - 1, and the
             // real lands at first + N. With the root key's own reference that makes N + 1 steps
             // to the value, one too many.
             const uint64_t first = ObjectsOf(a).size();
             for (uint32_t i = 1; i <= kMaxPropertyListDepth; ++i) Append(a, PlistUid(first + i));
             Append(a, PlistReal(1));
             AddRootKey(a, "paintSize", PlistUid(first));
         },
         "nest deeper than " + std::to_string(kMaxPropertyListDepth)},
        {"references to references within the ceiling",
         [](PlistNode& a) {
             const uint64_t first = ObjectsOf(a).size();
             // One reference fewer than in the row above: N - 1 in the chain and the root key's
             // own make N steps, the longest chain that must still read.
             for (uint32_t i = 1; i < kMaxPropertyListDepth; ++i) Append(a, PlistUid(first + i));
             Append(a, PlistReal(0.75));
             AddRootKey(a, "paintSize", PlistUid(first));
         },
         "", [](const ArchivedBrush& b) { EXPECT_EQ(b.numbers.at("paintSize"), 0.75); }},
        {"a root that is reference 0", [](PlistNode& a) { a.items[2].items[0] = PlistUid(0); },
         "root is not an object"},
        {"a root that is a string", [](PlistNode& a) { a.items[2].items[0] = PlistUid(2); },  // "Kept"
         "root is not an object"},
        {"a root that is no reference", [](PlistNode& a) { a.items[2].items[0] = PlistInteger(1); }, "no root object"},
        {"no $top", [](PlistNode& a) { a.keys[2] = "$tip"; }, "not a keyed archive"},
        {"$objects not an array", [](PlistNode& a) { a.items[3] = PlistDictionary({}); }, "not a keyed archive"},
        {"NSString objects, with the string inline or referred to",
         [](PlistNode& a) {
             // Here the string sits in the object itself; the next key covers the form where
             // "NS.string" is one more reference to follow.
             AddRootKey(a, "inline",
                        Append(a, PlistDictionary({{"$class", PlistUid(0)}, {"NS.string", PlistString("In")}})));
             // Holds the reference that Append returned, not the string, so the object built from
             // it points at "Out" by number.
             const PlistNode text = Append(a, PlistString("Out"));
             AddRootKey(a, "referred", Append(a, PlistDictionary({{"$class", PlistUid(0)}, {"NS.string", text}})));
         },
         "",
         [](const ArchivedBrush& b) {
             EXPECT_EQ(b.texts.at("inline"), "In");
             EXPECT_EQ(b.texts.at("referred"), "Out");
         }},
        {"values stored inline and numbers referred to",
         [](PlistNode& a) {
             AddRootKey(a, "inlineText", PlistString("here"));
             // Numbers and flags are usually stored inline, but a reference to one has to give the
             // same value, a flag again as 1 or 0.
             AddRootKey(a, "referredNumber", Append(a, PlistReal(0.5)));
             AddRootKey(a, "referredFlag", Append(a, PlistBool(true)));
         },
         "",
         [](const ArchivedBrush& b) {
             EXPECT_EQ(b.texts.at("inlineText"), "here");
             EXPECT_EQ(b.numbers.at("referredNumber"), 0.5);
             EXPECT_EQ(b.numbers.at("referredFlag"), 1.0);
         }},
        {"an infinite or NaN real is left out",
         [](PlistNode& a) {
             // A real can hold NaN or infinity in both forms of the list. Neither may reach the
             // number map, where the mapping would go on to calculate with it.
             AddRootKey(a, "nan", PlistReal(std::nan("")));
             AddRootKey(a, "infinite", PlistReal(HUGE_VAL));
         },
         "", [](const ArchivedBrush& b) { EXPECT_TRUE(b.numbers.empty()); }},
        {"data, dates and arrays are left out",
         [](PlistNode& a) {
             // The four keys cover raw data, a date as an archived object, a date stored inline
             // and an archived array. None has a place in the flattened brush.
             AddRootKey(a, "color", Append(a, PlistData(std::string(16, char(0)))));
             AddRootKey(a, "creationDate", Append(a, PlistDictionary({{"NS.time", PlistReal(1)}})));
             AddRootKey(a, "when", PlistDate(5));
             AddRootKey(a, "saved", Append(a, PlistDictionary({{"NS.objects", PlistArray({})}})));
         },
         "",
         [](const ArchivedBrush& b) {
             // The unset list has to stay empty too: a value of a kind that is passed over is not
             // the same as a value set to nothing.
             EXPECT_TRUE(b.numbers.empty() && b.curves.empty() && b.unset.empty());
             // The one text left is the "name" that the archive started with.
             EXPECT_EQ(b.texts.size(), 1u);
         }},
        {"a curve whose points are inline strings in an inline array",
         [](PlistNode& a) {
             // The second point has spaces around the braces and the comma, a sign and an
             // exponent. It must read as -1 and 2, since 2e0 is 2.
             AddRootKey(a, "curve",
                        Append(a, CurveObject(PlistArray({PlistString("{0.5,0.25}"), PlistString(" { -1 , 2e0 } ")}))));
         },
         "",
         [](const ArchivedBrush& b) {
             EXPECT_EQ(b.curves.at("curve"), (ArchivedCurve{{0.5, 0.25}, {-1, 2}}));
         }},
        {"a curve with a point that does not read is left out",
         [](PlistNode& a) {
             // The first point is good, yet the whole curve goes. Keeping the points that do read
             // would give a curve of another shape.
             AddRootKey(a, "bad", Append(a, CurveObject(PlistArray({PlistString("{0, 0}"), PlistString("{x, 1}")}))));
             // One coordinate is not a point, and in the next key a bare number is not a point's
             // text.
             AddRootKey(a, "half", Append(a, CurveObject(PlistArray({PlistString("{0.5}")}))));
             AddRootKey(a, "number", Append(a, CurveObject(PlistArray({PlistReal(1)}))));
         },
         "", [](const ArchivedBrush& b) { EXPECT_TRUE(b.curves.empty()); }},
        {"a curve of more points than the ceiling is left out",
         [](PlistNode& a) {
             // One point past the ceiling drops the curve as a whole; it is not cut down to the
             // points that fit.
             AddRootKey(a, "long",
                        Append(a, CurveObject(PlistArray(PointStrings(kMaxCurvePointsParsed + 1, "{0, 0}")))));
             // Exactly at the ceiling, so the limit itself is still allowed.
             AddRootKey(a, "full", Append(a, CurveObject(PlistArray(PointStrings(kMaxCurvePointsParsed, "{0, 0}")))));
         },
         "",
         [](const ArchivedBrush& b) {
             EXPECT_FALSE(b.curves.contains("long"));
             EXPECT_EQ(b.curves.at("full").size(), kMaxCurvePointsParsed);
         }},
        {"a point text longer than the ceiling is no point",
         [](PlistNode& a) {
             // Without its length this would be the good point {1, 1}, as spaces inside the braces
             // are allowed. With N for the ceiling the text is N + 5 bytes long: three before the
             // spaces and two after.
             const std::string padded = "{1," + std::string(kMaxCurvePointTextBytes, ' ') + "1}";
             AddRootKey(a, "padded", Append(a, CurveObject(PlistArray({PlistString(padded)}))));
         },
         "", [](const ArchivedBrush& b) { EXPECT_TRUE(b.curves.empty()); }},
        {"one curve of many points named by many keys passes the step ceiling",
         [](PlistNode& a) {
             // The points are objects of their own and the curve is stored once, so the file stays
             // small while the reading repeats for each key that names it.
             std::vector<PlistNode> points;
             for (uint32_t i = 0; i < kMaxCurvePointsParsed; ++i) points.push_back(Append(a, PlistString("{0, 0}")));
             const PlistNode curve =
                 Append(a, CurveObject(Append(a, PlistDictionary({{"NS.objects", PlistArray(points)}}))));
             // Dividing and then running up to and including the quotient passes the ceiling for
             // sure. With 1000 steps and 300 points it would give 4 keys, and 4 times 300 is 1200.
             for (uint64_t i = 0; i <= kMaxArchiveSteps / kMaxCurvePointsParsed; ++i) {
                 AddRootKey(a, "curve" + std::to_string(i), curve);
             }
         },
         "more than " + std::to_string(kMaxArchiveSteps) + " steps"},
        {"one curve whose last inline point does not read, named by many keys, passes the step ceiling",
         [](PlistNode& a) {
             // All points but the last are good, so the reader gets through the whole curve before
             // it gives it up. That work has to count although the curve is left out, or naming it
             // many times would cost nothing.
             std::vector<PlistNode> points = PointStrings(kMaxCurvePointsParsed - 1, "{0, 0}");
             points.push_back(PlistString("{x, 0}"));
             const PlistNode curve = Append(a, CurveObject(PlistArray(std::move(points))));
             for (uint64_t i = 0; i <= kMaxArchiveSteps / kMaxCurvePointsParsed; ++i) {
                 AddRootKey(a, "curve" + std::to_string(i), curve);
             }
         },
         "more than " + std::to_string(kMaxArchiveSteps) + " steps"},
        {"one large object named by many keys passes the step ceiling",
         [](PlistNode& a) {
             // The object is neither a text nor a curve and would just be left out, but its keys
             // have to be looked through to learn that. As many keys as one dictionary may hold
             // make each look as long as it can be.
             PlistNode wide = PlistDictionary({});
             for (uint32_t i = 0; i < kMaxPropertyListEntries; ++i) {
                 wide.keys.push_back("k" + std::to_string(i));
                 wide.items.push_back(PlistBool(true));
             }
             const PlistNode shared = Append(a, std::move(wide));
             for (uint64_t i = 0; i <= kMaxArchiveSteps / kMaxPropertyListEntries; ++i) {
                 AddRootKey(a, "wide" + std::to_string(i), shared);
             }
         },
         "more than " + std::to_string(kMaxArchiveSteps) + " steps"},
        {"one long text named by many keys passes the flattened ceiling",
         [](PlistNode& a) {
             // The text is stored once and copied out for each key, so the size of the file says
             // little about the size of the result. The ceiling is on the bytes copied: one key
             // more than the quotient passes it.
             const uint64_t length = 1000000;
             const PlistNode text = Append(a, PlistString(std::string(length, 't')));
             for (uint64_t i = 0; i <= kMaxArchiveFlattenedBytes / length; ++i) {
                 AddRootKey(a, "text" + std::to_string(i), text);
             }
         },
         "more than " + std::to_string(kMaxArchiveFlattenedBytes) + " bytes"},
    };
    for (const ArchiveCase& c : cases) {
        for (const PlistForm form : kForms) {
            SCOPED_TRACE(std::string(c.what) + ", " + FormName(form));
            // Built anew for each form, as the edit changes the archive in place and a second run
            // on the same one would add its keys twice.
            PlistNode archive = fixtures::BrushArchiveNode({{"name", std::string("Kept")}});
            c.change(archive);
            ArchivedBrush brush;
            const ReadResult result = ReadBrushArchive(fixtures::WritePlist(archive, form), brush);
            if (c.failure.empty()) {
                ASSERT_TRUE(result) << result.message;
                // Holds for each row that reads: leaving a value out must not disturb the keys
                // next to it.
                EXPECT_EQ(brush.texts.at("name"), "Kept");
                if (c.check) c.check(brush);
            } else {
                ASSERT_FALSE(result);
                EXPECT_EQ(result.status, VELMO_ERR_FORMAT);
                EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
                // "name" stands ahead of the added keys in the root, so a reader that filled the
                // brush as it went and then failed would leave "Kept" behind here.
                EXPECT_TRUE(brush.texts.empty() && brush.numbers.empty());
            }
        }
    }
}

// Inputs that fail before any setting is read, from bytes of another format to a list that is well
// formed but lacks the archive's frame. The part of the message tells the two apart.
TEST(BrushArchive, WhatIsNoArchive) {
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string failure;
    } cases[] = {
        {"not a property list", {'P', 'K', 3, 4}, "not a property list"},
        {"a set's list, not an archive", fixtures::MakeBrushSetPlist("Set", {"A"}, PlistForm::Binary),
         "not a keyed archive"},
        {"an empty file", {}, "not a property list"},
        {"a root UID of all 64 bits is told unsigned",
         [] {
             // Binary only: XML's CF$UID holds a signed integer.
             PlistNode archive = fixtures::BrushArchiveNode({});
             // Printed as a signed number the same 64 bits would read -1, which is not the number
             // that the archive holds.
             archive.items[2].items[0] = fixtures::PlistUid(UINT64_MAX);
             return fixtures::WritePlist(archive, PlistForm::Binary);
         }(),
         "refers to object 18446744073709551615 of"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ArchivedBrush brush;
        const ReadResult result = ReadBrushArchive(c.bytes, brush);
        ASSERT_FALSE(result);
        EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
    }
}

TEST(BrushArchive, BrushSetListsOfOtherShapes) {
    using namespace fixtures;
    // brushset.plist whose "brushes" is one 300000-byte string named 60
    // times: 18 MB of names from a 300 KB file.  Objects: the dictionary,
    // its key, the array, the string.
    std::vector<uint8_t> array = {0xAF, 0x10, 60};
    // Sixty one-byte references, all to object 3. Their number has to match the 60 in the array's
    // header above.
    array.insert(array.end(), 60, 3);
    // The last four bytes are the string's length, most significant first: 0x000493E0 is 300000,
    // the number of characters inserted next.
    std::vector<uint8_t> long_string = {0x5F, 0x12, 0x00, 0x04, 0x93, 0xE0};
    long_string.insert(long_string.end(), 300000, 'u');
    const std::vector<uint8_t> shared_names =
        BinaryPlistOfObjects({{0xD1, 1, 2}, {0x57, 'b', 'r', 'u', 's', 'h', 'e', 's'}, array, long_string}, 0, 4, 1);
    const struct {
        const char* what;
        std::vector<uint8_t> bytes;
        std::string failure;
        // Looked at just for the rows that read; the failing ones leave it empty.
        BrushSetList expected;
    } cases[] = {
        {"entries that are not strings are passed over",
         WritePlist(PlistDictionary({{"name", PlistString("Mixed")},
                                     {"brushes", PlistArray({PlistString("A"), PlistInteger(4), PlistString("B")})}}),
                    PlistForm::Xml),
         "",
         {"Mixed", {"A", "B"}}},
        {"no list of brushes",
         WritePlist(PlistDictionary({{"name", PlistString("Bare")}}), PlistForm::Binary),
         "",
         {"Bare", {}}},
        {"no name",
         WritePlist(PlistDictionary({{"brushes", PlistArray({PlistString("A")})}}), PlistForm::Xml),
         "",
         {"", {"A"}}},
        {"brushes that are no array",
         WritePlist(PlistDictionary({{"name", PlistString("N")}, {"brushes", PlistString("A")}}), PlistForm::Binary),
         "is not an array",
         {}},
        {"a top value that is no dictionary",
         WritePlist(PlistArray({PlistString("A")}), PlistForm::Xml),
         "not a dictionary",
         {}},
        {"one name many times", shared_names, "more than " + std::to_string(kMaxArchiveFlattenedBytes), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        BrushSetList list;
        const ReadResult result = ReadBrushSetList(c.bytes, list);
        if (c.failure.empty()) {
            ASSERT_TRUE(result) << result.message;
            EXPECT_EQ(list.name, c.expected.name);
            EXPECT_EQ(list.brushes, c.expected.brushes);
        } else {
            ASSERT_FALSE(result);
            EXPECT_NE(result.message.find(c.failure), std::string::npos) << result.message;
            // In the row whose brushes are no array the name "N" is well formed, and still it must
            // not be handed back: a failed read leaves nothing in the list.
            EXPECT_TRUE(list.name.empty() && list.brushes.empty());
        }
    }
}

}  // namespace
}  // namespace velmo
