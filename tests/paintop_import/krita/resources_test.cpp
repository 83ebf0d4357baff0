/*
 * Checks how the tip and pattern files that a preset names are found by type and name, decoded
 * into a brush and charged to the limits of an import. A test fills one or more of a source's
 * places to search (the preset's text, the members of a bundle, folders and bundles on disk), then
 * asks for the raw bytes through Find or loads an image into a brush. Loads through one source
 * share its pixel budget and its decoded images, so an earlier load changes what a later one costs
 * or whether it succeeds. Tables that check a budget therefore build a fresh source for each row.
 */
#include "paintop_import/krita/resources.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>

#include "fixtures.h"
#include "preset_fixtures.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::EmbeddedResource;
using fixtures::GimpBrush;

// A source that finds files only in `text`, as a preset file's does.
struct EmbeddedSource {
    // The order of these members matters: the view is made from the text, and the source from the
    // context, so each must be declared after what it uses. The source then keeps a pointer to
    // this object's own view, so an object must stay where it was built; copying or moving it
    // would leave that pointer aimed at the old one.
    std::string text;
    std::string_view view = text;
    ImportContext context;
    ResourceSource source{context};
    explicit EmbeddedSource(std::string preset_text) : text(std::move(preset_text)) { source.preset_text = &view; }
};

// A source that finds files only among the members of a bundle.
struct BundleSource {
    // Declared before the source because the source's archive reader is set up over these bytes,
    // which must live as long as the source is searched.
    Bytes archive;
    ImportContext context;
    ResourceSource source{context};
    explicit BundleSource(const std::vector<fixtures::ZipMember>& members) : archive(fixtures::ZipArchive(members)) {
        source.archive.emplace(archive, context.work);
        // EXPECT rather than ASSERT, because GoogleTest's ASSERT macros return from the function
        // and cannot be used in a constructor. A directory that fails to read is thus reported
        // here and not only as a file that was not found.
        EXPECT_TRUE(ReadZipDirectory(context.work, archive, source.entries));
    }
};

// Turns the success flag and the output buffer into one value that a table can compare. Nothing
// found becomes nullopt, which stays distinct from a file found with no bytes.
std::optional<Bytes> Find(const ResourceSource& source, std::string_view type, std::string_view name) {
    ByteBuffer out;
    if (!FindResource(source, type, name, out)) return std::nullopt;
    return Bytes(out.begin(), out.end());
}

// One name looked up under one type, and what it finds.
struct NameLookup {
    // The label is printed when the row fails; the tests that use this type run their rows against
    // one source that stays the same.
    const char* what;
    const char* type;
    const char* name;
    // Holds nullopt when the lookup must fail.
    std::optional<Bytes> found;
};

// A candidate must pass three checks before it ends the search: the type and the name stand in its
// own opening tag, and a CDATA section begins before its closing tag. One that fails a check is
// passed over and the next is tried, but once one passes, its data decides, even if empty.
TEST(FindResource, EmbeddedResourcesMatchTypeAndNameExactly) {
    // The hand-written texts below spell the same bytes in Base64: "AQID" is 1, 2, 3 and "BAU=" is
    // 4, 5. Different bytes for each resource show which one was taken.
    const Bytes a{1, 2, 3}, b{4, 5}, z{6};
    struct Case {
        const char* what;
        std::string text;
        const char* type;
        const char* name;
        std::optional<Bytes> found;
    } cases[] = {
        {"plain", EmbeddedResource("brushes", "a.gbr", a), "brushes", "a.gbr", a},
        {"a pattern is not a tip", EmbeddedResource("patterns", "a.gbr", b) + EmbeddedResource("brushes", "a.gbr", a),
         "brushes", "a.gbr", a},
        {"only a pattern of that name", EmbeddedResource("patterns", "a.gbr", b), "brushes", "a.gbr", std::nullopt},
        {"the first of two counts", EmbeddedResource("brushes", "a.gbr", a) + EmbeddedResource("brushes", "a.gbr", b),
         "brushes", "a.gbr", a},
        {"names are case-sensitive", EmbeddedResource("brushes", "A.gbr", a), "brushes", "a.gbr", std::nullopt},
        {"the name holds no folder", EmbeddedResource("brushes", "dir/a.gbr", a), "brushes", "a.gbr", std::nullopt},
        // Base64 outside CDATA is passed over; the search goes on.
        {"no CDATA",
         "<resource type=\"brushes\" filename=\"a.gbr\">AQID</resource>" + EmbeddedResource("brushes", "a.gbr", b),
         "brushes", "a.gbr", b},
        // The CDATA must begin before this resource ends, not in a later one.
        {"CDATA of a later resource",
         "<resource type=\"brushes\" filename=\"a.gbr\">AQID</resource>" + EmbeddedResource("patterns", "x", z),
         "brushes", "a.gbr", std::nullopt},
        // Attributes count only inside the opening tag.
        {"name after the tag", "<resource type=\"brushes\"> filename=\"a.gbr\"<![CDATA[AQID]]></resource>", "brushes",
         "a.gbr", std::nullopt},
        {"attributes in either order",
         "<resource md5sum=\"x\" filename=\"a.gbr\" type=\"brushes\"><![CDATA[AQID]]></resource>", "brushes", "a.gbr",
         a},
        {"other resources before", EmbeddedResource("brushes", "z.gbr", z) + EmbeddedResource("brushes", "a.gbr", a),
         "brushes", "a.gbr", a},
        // A CDATA left open runs to </resource>.
        {"CDATA without its end", "<resource type=\"brushes\" filename=\"a.gbr\"><![CDATA[BAU=</resource>", "brushes",
         "a.gbr", b},
        // The match decides even when its data decodes to nothing.
        {"empty data",
         "<resource type=\"brushes\" filename=\"a.gbr\"><![CDATA[]]></resource>" +
             EmbeddedResource("brushes", "a.gbr", a),
         "brushes", "a.gbr", std::nullopt},
        // Line breaks and junk inside the Base64 text are skipped.
        {"junk in the data", "<resource type=\"brushes\" filename=\"a.gbr\"><![CDATA[\nAQ\r\n I*D]]></resource>",
         "brushes", "a.gbr", a},
        // A value without its closing quote ends nowhere inside the tag.
        {"unterminated attribute", "<resource type=\"brushes\" filename=\"a.gbr><![CDATA[AQID]]></resource>", "brushes",
         "a.gbr", std::nullopt},
        {"no closing tag", "<resource type=\"brushes\" filename=\"a.gbr\"><![CDATA[AQID]]>", "brushes", "a.gbr",
         std::nullopt},
        {"opening tag never closed", "<resource type=\"brushes\" filename=\"a.gbr\"", "brushes", "a.gbr", std::nullopt},
        {"a resources list is not a resource", "<resources>" + EmbeddedResource("brushes", "a.gbr", a) + "</resources>",
         "brushes", "a.gbr", a},
        {"nothing embedded", "<Preset name=\"x\"/>", "brushes", "a.gbr", std::nullopt},
    };
    // The source is rebuilt for each row because it points into the row's text.
    for (const Case& c : cases) {
        EmbeddedSource embedded(c.text);
        EXPECT_EQ(Find(embedded.source, c.type, c.name), c.found) << c.what;
    }
}

// The members are walked in the order of the archive. A bare name matches at any depth below the
// type's folder, and a match on the exact key has no precedence: brushes/sub/a.png, listed first,
// is taken before brushes/a.png.
TEST(FindResource, BundleMembersAreFoundInTheirTypeFolder) {
    using fixtures::ZipMember;
    // Each content differs, so a result tells which member was read and not merely that one was.
    const Bytes a{1, 2, 3}, b{4, 5}, z{6};
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        const char* name;
        std::optional<Bytes> found;
    } cases[] = {
        {"by its key", {{.name = "brushes/a.png", .data = a}}, "a.png", a},
        {"in a deeper folder", {{.name = "brushes/sub/a.png", .data = a, .deflate = true}}, "a.png", a},
        {"the first match counts",
         {{.name = "brushes/sub/a.png", .data = b}, {.name = "brushes/a.png", .data = a}},
         "a.png",
         b},
        {"never a pattern or another case",
         {{.name = "patterns/a.png", .data = b}, {.name = "Brushes/a.png", .data = z}},
         "a.png",
         std::nullopt},
        {"passed-over members do not stop the walk",
         {{.name = "patterns/a.png", .data = b}, {.name = "brushes/a.png", .data = a}},
         "a.png",
         a},
        {"a name with a folder needs the whole key",
         {{.name = "brushes/x/a.png", .data = b}, {.name = "brushes/sub/a.png", .data = a}},
         "sub/a.png",
         a},
        // A member taken but not unpackable ends the search.
        {"broken first match",
         {{.name = "brushes/a.png", .data = a, .deflate = true, .raw = Bytes{0xFF, 0xFF}},
          {.name = "brushes/b/a.png", .data = a}},
         "a.png",
         std::nullopt},
        {"absent", {{.name = "brushes/b.png", .data = a}}, "a.png", std::nullopt},
    };
    for (const Case& c : cases) {
        BundleSource bundle(c.members);
        EXPECT_EQ(Find(bundle.source, "brushes", c.name), c.found) << c.what;
    }
}

// Two kinds of nothing: a bundle whose only member has the right name but the wrong type, and a
// source with no preset text, no archive and no path, for which the search must end without
// touching any of them.
TEST(FindResource, NothingToSearchFindsNothing) {
    BundleSource bundle({{.name = "patterns/a.png", .data = {1}}});
    EXPECT_EQ(Find(bundle.source, "brushes", "a.png"), std::nullopt);
    ImportContext context;
    ResourceSource nothing(context);
    EXPECT_EQ(Find(nothing, "brushes", "a.png"), std::nullopt);
}

// A tip or pattern found under `name`, embedded with its type.
struct Loader {
    // Built in place from the given file and kept beside the brush, so the source stays valid for
    // as long as the loader does.
    EmbeddedSource embedded;
    ImportedBrush brush;
    Loader(const std::string& type, const std::string& name, const Bytes& file)
        : embedded(EmbeddedResource(type, name, file)) {
        ResetBrushParams(brush.params);
    }
    // Returned by reference, so a test can set the budget before a load and read the same budget
    // after it.
    ResourceSource& source() { return embedded.source; }
};

// A successful load must fill the plane, set has_tip and charge one budget byte per pixel, here 3
// * 2 = 6. A failed load leaves the plane empty and charges nothing. The hose row is given one tip
// but a parameter text that says 8, and a count of 8 is expected, so the count does not come from
// the number of tips supplied.
TEST(LoadPresetTip, LoadsChargesAndReportsItsTipCount) {
    const Bytes tip = GimpBrush(3, 2, 1, {1, 2, 3, 4, 5, 6});
    struct Case {
        const char* what;
        const char* name;  // embedded under this name
        Bytes file;
        const char* asked;
        TipOutcome outcome;
        int32_t count;
        int32_t width, height;
    } cases[] = {
        {"gbr", "a.gbr", tip, "a.gbr", TipOutcome::Loaded, 1, 3, 2},
        {"gih", "h.gih", fixtures::GimpHose("h", "8 ncells:8", {tip}), "h.gih", TipOutcome::Loaded, 8, 3, 2},
        {"png", "p.png", fixtures::EncodePng(2, 3, 1, Bytes(6, 0)), "p.png", TipOutcome::Loaded, 1, 2, 3},
        {"not embedded", "a.gbr", tip, "b.gbr", TipOutcome::Unreadable, -1, 0, 0},
        {"damaged", "a.gbr", Bytes(tip.begin(), tip.end() - 1), "a.gbr", TipOutcome::Unreadable, -1, 0, 0},
        {"unknown format", "a.abr", tip, "a.abr", TipOutcome::Unreadable, -1, 0, 0},
    };
    for (const Case& c : cases) {
        Loader loader("brushes", c.name, c.file);
        // Starts at -1, a value no successful row expects, so the Unreadable rows show that a
        // failure does not write the count.
        int32_t count = -1;
        EXPECT_EQ(LoadPresetTip(loader.source(), c.asked, TipCoverage::ColourAsMask, loader.brush, &count), c.outcome)
            << c.what;
        EXPECT_EQ(count, c.count) << c.what;
        EXPECT_EQ(loader.brush.tip.width, c.width) << c.what;
        EXPECT_EQ(loader.brush.tip.height, c.height) << c.what;
        EXPECT_EQ(loader.brush.tip.pixels.size(), size_t(c.width * c.height)) << c.what;
        EXPECT_EQ(loader.brush.params.has_tip, c.outcome == TipOutcome::Loaded ? 1u : 0u) << c.what;
        // The zero width and height of the failing rows make this the full budget, so one line
        // checks both the charge and its absence.
        EXPECT_EQ(loader.source().context.pixels.remaining, kImportPixelBudget - uint64_t(c.width * c.height))
            << c.what;
    }
}

TEST(LoadPresetTip, PassesTheColourAsMaskFlag) {
    // One colour pixel: light yellow and opaque is little paint as a mask
    // (255 - luma 226), full paint by alpha.
    Loader loader("brushes", "c.gbr", GimpBrush(1, 1, 4, {255, 255, 0, 255}));
    // The count pointer may be null when the caller has no use for the number of tips.
    ASSERT_EQ(LoadPresetTip(loader.source(), "c.gbr", TipCoverage::ColourAsMask, loader.brush, nullptr),
              TipOutcome::Loaded);
    EXPECT_EQ(loader.brush.tip.pixels, Bytes{29});
    // The same file is loaded again into the same brush. The result must follow the new flag and
    // replace the earlier pixels, so neither the old plane nor an image decoded under the other
    // flag may be handed back.
    ASSERT_EQ(LoadPresetTip(loader.source(), "c.gbr", TipCoverage::ColourAlpha, loader.brush, nullptr),
              TipOutcome::Loaded);
    EXPECT_EQ(loader.brush.tip.pixels, Bytes{255});
}

// The exhausted flag decides before the number does: 1000 bytes left with the flag set still gives
// OverBudget. A tip that does not fit sets the flag but takes nothing, so 99 stays 99, and a tip
// that fits exactly leaves 0 and sets the flag too. A lookup that fails changes neither.
TEST(LoadPresetTip, BudgetDecidesBetweenLoadedAndOverBudget) {
    const Bytes tip = GimpBrush(10, 10, 1, Bytes(100, 7));  // 100 pixel bytes
    struct Case {
        const char* what;
        uint64_t remaining;
        bool exhausted;
        const char* asked;
        TipOutcome outcome;
        uint64_t remaining_after;
        bool exhausted_after;
    } cases[] = {
        {"fits with room", 101, false, "t.gbr", TipOutcome::Loaded, 1, false},
        {"fits exactly", 100, false, "t.gbr", TipOutcome::Loaded, 0, true},
        {"one byte short", 99, false, "t.gbr", TipOutcome::OverBudget, 99, true},
        {"already spent", 1000, true, "t.gbr", TipOutcome::OverBudget, 1000, true},
        // A spent budget reports OverBudget even for a tip that is not there.
        {"spent and missing", 1000, true, "missing.gbr", TipOutcome::OverBudget, 1000, true},
        {"missing with budget left", 1000, false, "missing.gbr", TipOutcome::Unreadable, 1000, false},
    };
    for (const Case& c : cases) {
        Loader loader("brushes", "t.gbr", tip);
        // Replaces the whole budget, in the order remaining, then exhausted, before the only load
        // of the row.
        loader.source().context.pixels = {c.remaining, c.exhausted};
        EXPECT_EQ(LoadPresetTip(loader.source(), c.asked, TipCoverage::ColourAsMask, loader.brush, nullptr), c.outcome)
            << c.what;
        EXPECT_EQ(loader.source().context.pixels.remaining, c.remaining_after) << c.what;
        EXPECT_EQ(loader.source().context.pixels.exhausted, c.exhausted_after) << c.what;
        // The plane, its pixels and the flag must agree: either all three describe a tip or none
        // does, whatever the reason for the failure.
        const bool loaded = c.outcome == TipOutcome::Loaded;
        EXPECT_EQ(loader.brush.tip.empty(), !loaded) << c.what;
        EXPECT_EQ(loader.brush.tip.pixels.empty(), !loaded) << c.what;
        EXPECT_EQ(loader.brush.params.has_tip, loaded ? 1u : 0u) << c.what;
    }
}

// A caller may try several names on one brush. If the second try left the first tip in place, the
// brush would paint with an image its last request did not give.
TEST(LoadPresetTip, FailureEmptiesATipLoadedBefore) {
    Loader loader("brushes", "t.gbr", GimpBrush(1, 1, 1, {9}));
    ASSERT_EQ(LoadPresetTip(loader.source(), "t.gbr", TipCoverage::ColourAsMask, loader.brush, nullptr),
              TipOutcome::Loaded);
    EXPECT_EQ(LoadPresetTip(loader.source(), "other.gbr", TipCoverage::ColourAsMask, loader.brush, nullptr),
              TipOutcome::Unreadable);
    EXPECT_TRUE(loader.brush.tip.empty());
    EXPECT_TRUE(loader.brush.tip.pixels.empty());
    EXPECT_EQ(loader.brush.params.has_tip, 0u);
}

TEST(LoadPresetPattern, PlainLuminanceLaidOverWhiteByAlpha) {
    // A 3x2 RGBA pattern: red, white, black / transparent white, grey at alpha
    // 10, blue.  The grey shows through at a twenty-fifth, over white.
    const Bytes rgba = {255, 0,   0,   255, 255, 255, 255, 255, 0, 0, 0,   255,
                        255, 255, 255, 0,   128, 128, 128, 10,  0, 0, 255, 255};
    // The pattern is a PNG with four channels, so both the reduction to grey and the treatment of
    // alpha are exercised by one file.
    Loader loader("patterns", "paper.png", fixtures::EncodePng(3, 2, 4, rgba));
    ASSERT_EQ(LoadPresetPattern(loader.source(), "paper.png", loader.brush), TipOutcome::Loaded);
    EXPECT_EQ(loader.brush.texture.width, 3);
    EXPECT_EQ(loader.brush.texture.height, 2);
    // Grey 128 lies 127 below white; at alpha 10 about 127 * 10 / 255 = 5 of that remains, giving
    // 250. The fully transparent pixel becomes plain white, and red and blue come out at 76 and
    // 28.
    EXPECT_EQ(loader.brush.texture.pixels, (Bytes{76, 255, 0, 255, 250, 28}));
    EXPECT_EQ(loader.brush.params.has_texture, 1u);
    // The charge is for the six grey bytes kept, not for the 24 bytes of RGBA they were decoded
    // from.
    EXPECT_EQ(loader.source().context.pixels.remaining, kImportPixelBudget - 6);
}

// All the readable files hold the single grey 50, so the container and the name change from row to
// row while the expected pixel does not.
TEST(LoadPresetPattern, PngOrGimpPatternUnderItsOwnType) {
    const Bytes png = fixtures::EncodePng(1, 1, 1, {50});
    const Bytes jpeg = {0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x10, 'J', 'F', 'I', 'F', 0};  // a JPEG's first bytes
    const Bytes gimp_pattern = fixtures::GimpPattern(1, 1, 1, {50});
    struct Case {
        const char* what;
        const char* type;
        const char* name;
        Bytes file;
        TipOutcome outcome;
    } cases[] = {
        // The bytes decide the format, not the name.
        {"png named jpg is still read", "patterns", "p.jpg", png, TipOutcome::Loaded},
        {"gimp pattern", "patterns", "p.pat", gimp_pattern, TipOutcome::Loaded},
        {"gimp pattern named png", "patterns", "p.png", gimp_pattern, TipOutcome::Loaded},
        {"jpeg", "patterns", "p.jpg", jpeg, TipOutcome::Unreadable},
        {"damaged gimp pattern", "patterns", "p.pat", Bytes(gimp_pattern.begin(), gimp_pattern.end() - 1),
         TipOutcome::Unreadable},
        {"only a tip of that name", "brushes", "p.png", png, TipOutcome::Unreadable},
    };
    for (const Case& c : cases) {
        Loader loader(c.type, c.name, c.file);
        // The name asked for is the one the file is embedded under, so a failing row fails through
        // its type or its bytes and not through its name.
        EXPECT_EQ(LoadPresetPattern(loader.source(), c.name, loader.brush), c.outcome) << c.what;
        const bool loaded = c.outcome == TipOutcome::Loaded;
        EXPECT_EQ(loader.brush.texture.pixels, loaded ? Bytes{50} : Bytes{}) << c.what;
        EXPECT_EQ(loader.brush.params.has_texture, loaded ? 1u : 0u) << c.what;
    }
}

// The whole name is tried first, then the part after the last slash or backslash. Only the type
// asked for picks the folder: a path that contains "patterns" still finds the tip when a brush is
// wanted. A name that ends in a separator has no last part and finds nothing.
TEST(FindResource, PathNamesFallBackToTheirLastComponent) {
    using fixtures::ZipMember;
    const Bytes a{1, 2, 3}, b{4, 5}, z{6};
    const std::vector<ZipMember> members = {{.name = "patterns/p.png", .data = a},
                                            {.name = "brushes/p.png", .data = b}};
    const NameLookup cases[] = {
        {"a path from another machine", "patterns", "D:/Users/me/krita/patterns/p.png", a},
        {"a path with backslashes", "patterns", "C:\\krita\\p.png", a},
        {"a bundle reference", "patterns", "bundle://D:/k/Krita_4.bundle:patterns/p.png", a},
        {"a tip of the same last name", "brushes", "/home/me/patterns/p.png", b},
        {"another last name", "patterns", "D:/patterns/q.png", std::nullopt},
        {"a name ending in a separator", "patterns", "D:/patterns/", std::nullopt},
    };
    BundleSource bundle(members);
    for (const NameLookup& c : cases) EXPECT_EQ(Find(bundle.source, c.type, c.name), c.found) << c.what;

    // The embedded resources are searched by the last component too.
    EmbeddedSource embedded(EmbeddedResource("patterns", "p.png", a));
    // Here the resource is embedded as plain "p.png" and the preset asks with a folder in front.
    EXPECT_EQ(Find(embedded.source, "patterns", "/home/me/p.png"), a);

    // The name as given wins: the key patterns/dir/p.png before patterns/p.png.
    BundleSource keyed({{.name = "patterns/p.png", .data = z}, {.name = "patterns/dir/p.png", .data = a}});
    // The member patterns/p.png comes earlier in the archive, so this holds only if the whole name
    // is tried on all members before the last component is tried on any.
    EXPECT_EQ(Find(keyed.source, "patterns", "dir/p.png"), a);
    // An embedded resource under the whole name wins over one under its last component.
    EmbeddedSource both(EmbeddedResource("patterns", "p.png", z) + EmbeddedResource("patterns", "D:/p.png", a));
    // Again the weaker match stands first in the text and must not win.
    EXPECT_EQ(Find(both.source, "patterns", "D:/p.png"), a);
}

// A preset's copy of its pattern in its settings: Base64 of the file, once
// or twice over.
TEST(LoadPresetPattern, InlineCopyStandsInWhenNoPlaceHoldsTheName) {
    using fixtures::Base64;
    using fixtures::ZipMember;
    // The two images differ in width and in grey values, so the pixels alone tell whether the
    // inline copy or the named file was used.
    const Bytes wide = fixtures::EncodePng(2, 1, 1, {10, 200});  // the inline copy: 2 x 1
    const Bytes small = fixtures::EncodePng(1, 1, 1, {99});      // a file found by name: 1 x 1
    const std::string once = Base64(wide);
    // Encodes the Base64 text itself, so the first decoding gives text rather than an image and a
    // second one is needed to reach the PNG.
    const std::string twice = Base64(fixtures::BytesOf(once));
    // A member that the directory lists but that does not inflate.
    const ZipMember broken{.name = "patterns/p.png", .data = small, .deflate = true, .raw = Bytes{0xFF, 0xFF}};
    struct Case {
        const char* what;
        std::string text;                              // the preset text, for a preset file
        std::optional<std::vector<ZipMember>> bundle;  // the members, for a bundle
        std::string inline_copy;
        Bytes texture;  // empty when Unreadable
    } cases[] = {
        {"once", "", std::nullopt, once, {10, 200}},
        {"twice", "", std::nullopt, twice, {10, 200}},
        {"twice, the inner text in lines",
         "",
         std::nullopt,
         Base64(fixtures::BytesOf(once.substr(0, 8) + "\r\n" + once.substr(8))),
         {10, 200}},
        {"a gimp pattern", "", std::nullopt, Base64(fixtures::GimpPattern(1, 1, 3, {0, 0, 255})), {28}},
        {"in a bundle", "", std::vector<ZipMember>{{.name = "patterns/other.png", .data = small}}, twice, {10, 200}},
        {"not Base64 at all", "", std::nullopt, "!!!!", {}},
        {"Base64 of junk", "", std::nullopt, Base64({1, 2, 3, 4}), {}},
        {"Base64 of junk, twice", "", std::nullopt, Base64(fixtures::BytesOf(Base64({1, 2, 3, 4}))), {}},
        {"no copy", "", std::nullopt, "", {}},
        // Every place that holds the name comes first, and decides.
        {"embedded by name", EmbeddedResource("patterns", "D:/x/p.png", small), std::nullopt, twice, {99}},
        {"embedded by last name", EmbeddedResource("patterns", "p.png", small), std::nullopt, twice, {99}},
        {"member by last name", "", std::vector<ZipMember>{{.name = "patterns/p.png", .data = small}}, twice, {99}},
        {"member that does not unpack", "", std::vector<ZipMember>{broken}, twice, {}},
    };
    for (const Case& c : cases) {
        // Only one of the two is filled for a row. They are declared outside the branch so that
        // the source the pointer names is still alive when the load runs.
        std::optional<EmbeddedSource> embedded;
        std::optional<BundleSource> bundle;
        ResourceSource* source;
        if (c.bundle) {
            // The object is built inside the optional itself, because a source may point into the
            // object that holds it and must not be moved afterwards.
            source = &bundle.emplace(*c.bundle).source;
        } else {
            source = &embedded.emplace(c.text).source;
        }
        ImportedBrush brush;
        // No readable image here is empty, so an empty expected texture can stand for a failed
        // load.
        const bool loaded = !c.texture.empty();
        // The name is the same for all rows; what varies is where, if anywhere, "D:/x/p.png" or
        // its last part "p.png" can be found.
        EXPECT_EQ(LoadPresetPattern(*source, "D:/x/p.png", brush, c.inline_copy),
                  loaded ? TipOutcome::Loaded : TipOutcome::Unreadable)
            << c.what;
        EXPECT_EQ(brush.texture.pixels, c.texture) << c.what;
        EXPECT_EQ(brush.params.has_texture, loaded ? 1u : 0u) << c.what;
        // One byte per expected pixel; a copy that could not be decoded leaves the budget whole.
        EXPECT_EQ(source->context.pixels.remaining, kImportPixelBudget - c.texture.size()) << c.what;
    }
}

// Presets of one import that reach one image, however they name it, share
// one decoding of it: a loaded image's pixels are held once, and an image
// that failed is not decoded again (a failed decoding is charged to the
// work allowance, so a second try would show there).
TEST(LoadPresetPattern, PresetsThatReachOneImageShareOneDecoding) {
    using fixtures::Base64;
    using fixtures::ZipMember;
    const Bytes png = fixtures::EncodePng(2, 1, 1, {10, 200});
    // The closing IEND chunk of a PNG takes 12 bytes, so removing 20 reaches past it into the
    // chunk before.
    const Bytes damaged(png.begin(), png.end() - 20);  // its image data cut short
    struct Case {
        const char* what;
        const char* name;       // what both presets name
        const char* member;     // the bundle's one member
        std::string copy_text;  // both presets' inline copy
        Bytes file;             // the member's or the copy's bytes
        bool loads;
    } cases[] = {
        {"member by name", "p.png", "patterns/p.png", "", png, true},
        {"member by last component", "D:/x/p.png", "patterns/p.png", "", png, true},
        {"inline copy", "gone.png", "patterns/other.png", Base64(png), png, true},
        {"damaged member", "p.png", "patterns/p.png", "", damaged, false},
        {"damaged member by last component", "D:/x/p.png", "patterns/p.png", "", damaged, false},
        {"damaged inline copy", "gone.png", "patterns/other.png", Base64(damaged), damaged, false},
    };
    for (const Case& c : cases) {
        BundleSource bundle({{.name = c.member, .data = c.file}});
        // An allowance of 2^40 units is far more than these tiny files need, so no load fails for
        // want of work and the spent figure can be compared exactly. It is set after the directory
        // has been read and before the first load.
        bundle.context.work = FixedWorkAllowance(uint64_t(1) << 40);
        ImportedBrush first, second;
        const TipOutcome outcome = c.loads ? TipOutcome::Loaded : TipOutcome::Unreadable;
        EXPECT_EQ(LoadPresetPattern(bundle.source, c.name, first, c.copy_text), outcome) << c.what;
        // Taken after the first load; the second may add nothing to it, whether the first gave an
        // image or failed.
        const uint64_t spent = bundle.context.work.figures.spent;
        EXPECT_EQ(LoadPresetPattern(bundle.source, c.name, second, c.copy_text), outcome) << c.what;
        // Outcomes and pixels would be the same if the image were decoded twice. Only the work
        // figure gives a second decoding away.
        EXPECT_EQ(bundle.context.work.figures.spent, spent) << c.what << ": decoded again";
        EXPECT_EQ(first.texture.pixels, second.texture.pixels) << c.what;
        // Two failed loads have equal, empty pixels but no block in common, so sharing is expected
        // only where the image loads.
        EXPECT_EQ(first.texture.pixels.SharesBlockWith(second.texture.pixels), c.loads) << c.what;
        // Each brush's copy is still charged to the pixel budget.
        EXPECT_EQ(bundle.source.context.pixels.remaining, kImportPixelBudget - (c.loads ? 4u : 0u)) << c.what;
    }

    // A brush that changes its pixels changes its own copy only.
    BundleSource bundle({{.name = "patterns/p.png", .data = png}});
    // Both brushes start out on the same block, which is what makes the write below a real test.
    ImportedBrush first, second;
    ASSERT_EQ(LoadPresetPattern(bundle.source, "p.png", first), TipOutcome::Loaded);
    ASSERT_EQ(LoadPresetPattern(bundle.source, "p.png", second), TipOutcome::Loaded);
    // Looping by non-const reference must first give this brush a block of its own; otherwise the
    // new values would show in the first brush as well. 10 becomes 245 and 200 becomes 55.
    for (uint8_t& v : second.texture.pixels) v = uint8_t(255 - v);
    EXPECT_EQ(first.texture.pixels, (Bytes{10, 200}));
    EXPECT_EQ(second.texture.pixels, (Bytes{245, 55}));
    ImportedBrush third;
    // A load made after the change must still give the decoded values, so the image kept for later
    // presets was not written to either.
    ASSERT_EQ(LoadPresetPattern(bundle.source, "p.png", third), TipOutcome::Loaded);
    EXPECT_EQ(third.texture.pixels, (Bytes{10, 200}));
}

// A preset file whose pack lies on disk around it:
//   pack/paintoppresets/a.kpp   (the preset; only its path is used)
//   pack/paintoppresets/beside.png, both.png
//   pack/brushes/t.gbr, both.png
//   pack/patterns/p.png
TEST(FindResource, PresetFileLooksBesideItselfThenInItsPack) {
    fixtures::TempDir dir;
    // Each file holds one byte of its own, so a result names the file it came from. The contents
    // need not be real images because only the lookup is tested.
    const Bytes beside{1}, tip{2}, pattern{3}, beside_both{4}, pack_both{5}, embedded{6};
    dir.Write("pack/paintoppresets/beside.png", beside);
    dir.Write("pack/paintoppresets/both.png", beside_both);
    dir.Write("pack/brushes/t.gbr", tip);
    dir.Write("pack/brushes/both.png", pack_both);
    dir.Write("pack/patterns/p.png", pattern);
    const NameLookup cases[] = {
        {"a tip in ../brushes", "brushes", "t.gbr", tip},
        {"a pattern in ../patterns", "patterns", "p.png", pattern},
        {"by the last component", "brushes", "C:/Users/me/brushes/t.gbr", tip},
        {"beside the preset", "patterns", "beside.png", beside},
        {"beside before the pack", "brushes", "both.png", beside_both},
        {"a pattern is not a tip", "brushes", "p.png", std::nullopt},
        {"a tip is not a pattern", "patterns", "t.gbr", std::nullopt},
        {"no such file", "brushes", "none.gbr", std::nullopt},
        {"a folder's name", "brushes", "x/..", std::nullopt},
        {"nothing after the last separator", "brushes", "brushes/", std::nullopt},
    };
    EmbeddedSource preset(EmbeddedResource("brushes", "inside.gbr", embedded));
    // Only now does the source have a place on disk to search: the folder of this path, then the
    // type's folder beside that one.
    preset.source.preset_path = (dir.path() / "pack" / "paintoppresets" / "a.kpp").string();
    // The rows with "x/.." and "brushes/" must fail quietly: their last parts are a folder's name
    // and nothing at all, and neither may be opened as a file.
    for (const NameLookup& c : cases) EXPECT_EQ(Find(preset.source, c.type, c.name), c.found) << c.what;

    // What the preset embeds comes first; a source without a path never looks on disk.
    dir.Write("pack/paintoppresets/inside.gbr", beside);
    // The disk now also holds inside.gbr with other bytes, right beside the preset, and must not
    // be asked first.
    EXPECT_EQ(Find(preset.source, "brushes", "inside.gbr"), embedded);
    preset.source.preset_path.clear();
    // The file is still there and was found above; only the path is gone.
    EXPECT_EQ(Find(preset.source, "brushes", "t.gbr"), std::nullopt);
}

TEST(FindResource, PresetFileThenLooksInTheInstalledBundles) {
    // A resource folder: the preset in paintoppresets/, bundles in
    // bundles/ beside it.  Each bundle is a small ZIP; "broken" is a stored
    // member whose directory CRC-32 is off by one, so it never reads.
    fixtures::TempDir dir;
    // The values tell the bundles apart: 1 comes from b.bundle, 2 from c.bundle or d.bundle, and 5
    // from the plain folder.
    const Bytes in_b{1}, in_c{2}, deep{3}, pattern{4}, on_disk{5}, not_a_bundle{6};
    // Stored for the one-byte member brushes/broken.png, whose real CRC-32 is a different value,
    // so reading that member fails its check.
    const uint32_t wrong_crc = 0x12345678;
    dir.Write("res/bundles/b.bundle",
              fixtures::ZipArchive({{.name = "brushes/smoke.png", .data = in_b, .deflate = true},
                                    {.name = "brushes/broken.png", .data = {7}, .crc32 = wrong_crc},
                                    {.name = "patterns/paper.png", .data = pattern}}));
    // Repeats two names of b.bundle. smoke.png shows which bundle is searched first, and
    // broken.png is readable here, so finding nothing for it proves that the search does not go on
    // after a bundle that lists the name.
    dir.Write("res/bundles/c.bundle", fixtures::ZipArchive({{.name = "brushes/smoke.png", .data = in_c},
                                                            {.name = "brushes/broken.png", .data = in_c},
                                                            {.name = "brushes/sub/deep.png", .data = deep},
                                                            {.name = "patterns/tip.png", .data = in_c}}));
    // Sorts before b.bundle, so a search that goes through the bundles meets this file first. It
    // is no ZIP archive and must be passed over without ending the search.
    dir.Write("res/bundles/a.bundle", Bytes{'n', 'o', 't', ' ', 'z', 'i', 'p'});
    // A sound archive that sorts ahead of the others; its contents stay out of reach because of
    // its extension alone.
    dir.Write("res/bundles/0.zip", fixtures::ZipArchive({{.name = "brushes/other.png", .data = not_a_bundle}}));
    dir.Write("res/brushes/disk.png", on_disk);
    dir.Write("res/paintoppresets/a.kpp", {});
    // Holds the same name as the file just written to res/brushes, with other bytes, to show that
    // the folder is searched before the bundles.
    dir.Write("res/bundles/d.bundle", fixtures::ZipArchive({{.name = "brushes/disk.png", .data = in_c}}));
    const NameLookup cases[] = {
        {"the first bundle in file-name order", "brushes", "smoke.png", in_b},
        {"the first bundle holding it decides, broken or not", "brushes", "broken.png", std::nullopt},
        {"by the bare file name below the type folder", "brushes", "deep.png", deep},
        {"by the last component of a path", "brushes", "D:/x/smoke.png", in_b},
        {"a pattern", "patterns", "paper.png", pattern},
        {"a pattern is not a tip", "brushes", "paper.png", std::nullopt},
        {"a tip is not a pattern", "patterns", "smoke.png", std::nullopt},
        {"the pack's folders come first", "brushes", "disk.png", on_disk},
        {"only .bundle files are bundles", "brushes", "other.png", std::nullopt},
    };
    // The text embeds nothing, so each row must be answered from the disk.
    EmbeddedSource preset("<Preset/>");
    preset.source.preset_path = (dir.path() / "res" / "paintoppresets" / "a.kpp").string();
    for (const NameLookup& c : cases) EXPECT_EQ(Find(preset.source, c.type, c.name), c.found) << c.what;
}

// Patterns follow the same rules as tips: a pattern that just fits is loaded and uses the budget
// up, and one byte less refuses it.
TEST(LoadPresetPattern, BudgetDecidesBetweenLoadedAndOverBudget) {
    const Bytes png = fixtures::EncodePng(5, 2, 1, Bytes(10, 50));  // 10 pixel bytes
    struct Case {
        uint64_t remaining;
        bool exhausted;
        TipOutcome outcome;
    } cases[] = {
        {10, false, TipOutcome::Loaded},
        {9, false, TipOutcome::OverBudget},
        {100, true, TipOutcome::OverBudget},
    };
    for (const Case& c : cases) {
        Loader loader("patterns", "p.png", png);
        // In the last row 100 bytes would be plenty, but the flag already set refuses the load.
        loader.source().context.pixels = {c.remaining, c.exhausted};
        EXPECT_EQ(LoadPresetPattern(loader.source(), "p.png", loader.brush), c.outcome) << c.remaining;
        EXPECT_EQ(loader.brush.texture.empty(), c.outcome != TipOutcome::Loaded) << c.remaining;
        // True in all three rows for different reasons: used up exactly, refused for size, or set
        // from the start.
        EXPECT_TRUE(loader.source().context.pixels.exhausted) << c.remaining;
    }
}

TEST(ResourceBudget, OneBudgetServesTipsAndPatternsInTurn) {
    // A 4-byte tip and a 4-byte pattern against 6 bytes: the tip fits, the
    // pattern spends the budget, and the next tip is not even looked up.
    EmbeddedSource embedded(EmbeddedResource("brushes", "t.gbr", GimpBrush(2, 2, 1, Bytes(4, 1))) +
                            EmbeddedResource("patterns", "p.png", fixtures::EncodePng(2, 2, 1, Bytes(4, 1))));
    // The first tip leaves 6 - 4 = 2. The pattern needs 4, so it is refused and marks the budget
    // as exhausted, which then holds for the next tip too.
    embedded.source.context.pixels.remaining = 6;
    ImportedBrush first, second;
    EXPECT_EQ(LoadPresetTip(embedded.source, "t.gbr", TipCoverage::ColourAsMask, first, nullptr), TipOutcome::Loaded);
    EXPECT_EQ(LoadPresetPattern(embedded.source, "p.png", first), TipOutcome::OverBudget);
    EXPECT_EQ(LoadPresetTip(embedded.source, "t.gbr", TipCoverage::ColourAsMask, second, nullptr),
              TipOutcome::OverBudget);
    // The refused pattern must not disturb the tip this brush already has: the two images of a
    // brush succeed or fail on their own.
    EXPECT_EQ(first.params.has_tip, 1u);
    EXPECT_EQ(first.params.has_texture, 0u);
    EXPECT_TRUE(second.tip.empty());
}

// Presets that turn or invert one kept image alike share the result; the
// kept image itself stays as decoded for the presets after them.
TEST(TurnAndInvertPlane, KeptImagesAreChangedOncePerChange) {
    // Two different pixels in a single row are enough to tell the turns apart: a quarter turn
    // swaps width and height, and a half turn swaps the values.
    const Bytes png = fixtures::EncodePng(2, 1, 1, {10, 200});
    BundleSource bundle({{.name = "patterns/p.png", .data = png}});
    ResourceSource& source = bundle.source;
    // Returns the texture by value, so the plane outlives its brush and still shares the decoded
    // block. Each call is one more preset that names the same pattern.
    const auto load = [&] {
        ImportedBrush brush;
        EXPECT_EQ(LoadPresetPattern(source, "p.png", brush), TipOutcome::Loaded);
        return brush.texture;
    };
    // Held through all the cases, so that a change written into the shared block would show in it
    // at the end.
    const GrayPlane kept = load();
    const struct {
        const char* what;
        std::function<void(GrayPlane&)> change;
        int32_t width;
        Bytes pixels;
    } cases[] = {
        {"a quarter turn", [&](GrayPlane& p) { TurnPlane(source, p, 1); }, 1, {10, 200}},
        {"three quarters back", [&](GrayPlane& p) { TurnPlane(source, p, -3); }, 1, {10, 200}},
        {"a half turn", [&](GrayPlane& p) { TurnPlane(source, p, 2); }, 2, {200, 10}},
        {"a whole turn", [&](GrayPlane& p) { TurnPlane(source, p, 4); }, 2, {10, 200}},
        {"inverted", [&](GrayPlane& p) { InvertPlane(source, p); }, 2, {245, 55}},
    };
    // Turns are counted in quarters and wrap at four: -3 gives the same result as 1, and 4 leaves
    // the image as it was. Inverting takes each value from 255, so 10 and 200 become 245 and 55.
    for (const auto& c : cases) {
        // Both planes are loaded before either is changed, so the second change starts from the
        // unturned image and not from the first one's result.
        GrayPlane first = load(), second = load();
        c.change(first);
        c.change(second);
        EXPECT_EQ(first.width, c.width) << c.what;
        EXPECT_EQ(first.pixels, c.pixels) << c.what;
        EXPECT_EQ(second.pixels, c.pixels) << c.what;
        // Equal pixels would not be enough: the second change must hand back the block the first
        // one made, not compute a copy of its own.
        EXPECT_TRUE(first.pixels.SharesBlockWith(second.pixels)) << c.what;
        // Loads once more after each change, so a case that damaged the kept image is named here
        // and not blamed on a later one.
        EXPECT_EQ(load().pixels, (Bytes{10, 200})) << c.what << ": the kept image changed";
    }
    EXPECT_EQ(kept.pixels, (Bytes{10, 200}));

    // A plane that only its brush holds is changed for it alone.
    GrayPlane own{2, 1, {1, 2}};
    // This plane was never loaded through the source, so no other preset can name it. It is
    // inverted to 255 - 1 = 254 and 255 - 2 = 253.
    InvertPlane(source, own);
    EXPECT_EQ(own.pixels, (Bytes{254, 253}));
    // If the result were kept for later presets, the block would now have a second holder.
    EXPECT_FALSE(own.pixels.shared());
}

}  // namespace
}  // namespace velmo
