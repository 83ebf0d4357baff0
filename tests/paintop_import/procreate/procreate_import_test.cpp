/*
 * Builds small .brush and .brushset archives as bytes, writes them to a temporary folder and
 * imports them by path, then checks the status, names, parameters, pixels, notes and log lines
 * that come back. The fixture class supplies the recording host and the folder; the import object
 * made from a path holds the result for the rest of the test. Log lines gather in the shared
 * g_log, which one test clears between imports so that lines of one file do not count for the
 * next. Checks on the status come before any look at a brush, since a failed import has none to
 * index.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "procreate_fixtures.h"
#include "recording_host.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using ::fixtures::Bytes;
using ::fixtures::ProcreateBrushFixture;
using ::fixtures::ZipMember;
using velmo::fixtures::ArchiveKeys;
using velmo::fixtures::PlistForm;
using velmo::fixtures::UnsetValue;
using Import = ::fixtures::SlotImport;

using ::fixtures::g_log;

// Log entries are compared whole, so the expected text needs the same prefix, up to the bar, that
// the recorded entries carry.
std::string Logged(const std::string& line) { return "rhu.paintop_import|" + line; }

// A brush in folder `folder` named `name` with Procreate's size 0.1.
ProcreateBrushFixture Brush(const std::string& folder, const std::string& name) {
    // The bundled shape is named by a key and no shape image is set, so a brush from here imports
    // without a tip. A paintSize of 0.1 comes out as size 50, which several tests use to tell that
    // these keys were the ones read. Tests that need other keys replace the whole list.
    ProcreateBrushFixture brush;
    brush.folder = folder;
    brush.keys = {{"name", name}, {"paintSize", 0.1}, {"bundledShapePath", std::string("Brush-Preset-Hard.png")}};
    return brush;
}

// GoogleTest makes a fresh fixture for each test, so files and host do not carry over from one
// test to the next.
class ProcreateImport : public ::testing::Test {
protected:
    // Declared before the folder, so the host is set up first and torn down last.
    const ::fixtures::RecordingHostScope host_{::fixtures::kRecordingHostWithIds};
    // The file name matters: the extension decides whether the bytes are read as one brush or as a
    // set, and the stem can end up in brush names. The default suits tests of sets.
    std::string Write(const Bytes& bytes, const std::string& file = "s.brushset") { return dir_.Write(file, bytes); }
    ::fixtures::TempDir dir_;
};

// Three orders are at play: the list says C, GONE, A, B, the zip holds A, D, B, C, and the result
// must be C, A, B, D. Listed brushes come first in list order, GONE is passed over, and D follows
// because no list entry names it.
TEST_F(ProcreateImport, SetInListOrderThenUnlistedFolders) {
    std::vector<ZipMember> members = {
        {"brushset.plist", velmo::fixtures::MakeBrushSetPlist("Set", {"C", "GONE", "A", "B"}, PlistForm::Binary)},
        {"A/"},  // a directory entry
    };
    // The zip order differs from the list order on purpose; a reader that took the members as they
    // come would give A first and fail.
    for (const char* folder : {"A", "D", "B", "C"}) {
        std::vector<ZipMember> own = ::fixtures::ProcreateBrushMembers(Brush(folder, std::string("brush ") + folder),
                                                                       folder + std::string("/"), PlistForm::Binary);
        members.insert(members.end(), own.begin(), own.end());
        // macOS adds such companion entries when it zips a folder. Their names end in
        // "Brush.archive" too, so a match on the ending alone would take them for brushes; neither
        // the names nor the log below may show them.
        members.push_back({std::string("__MACOSX/") + folder + "/._Brush.archive", ::fixtures::BytesOf("junk")});
    }
    Import import(Write(::fixtures::ZipArchive(members)));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.names(), (std::vector<std::string>{"brush C", "brush A", "brush B", "brush D"}));
    // The whole log is compared, so an extra line fails the test as much as a lacking one.
    EXPECT_EQ(g_log, (std::vector<std::string>{
                         Logged("brushset.plist names 1 brushes that the set does not hold"),
                         Logged("brush D is not in brushset.plist: taken after the listed brushes"),
                     }));
}

TEST_F(ProcreateImport, BinaryAndXmlPropertyLists) {
    // The same form is used for the set's list and for the brush archives, so each pass covers
    // both readers' paths in one form.
    for (PlistForm form : {PlistForm::Binary, PlistForm::Xml}) {
        ProcreateBrushFixture one = Brush("U1", "One");
        // Opacity is set on one brush alone, so the check on brush 0 also shows that the
        // parameters travelled with the right name.
        one.keys.push_back({"paintOpacity", 0.25});
        // U2 is put in first while the list names U1 first; "One" before "Two" therefore proves
        // that the list was read in this form.
        const std::string path = Write(::fixtures::ProcreateBrushSet({Brush("U2", "Two"), one}, {{"U1", "U2"}}, form));
        Import import(path);
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        EXPECT_EQ(import.names(), (std::vector<std::string>{"One", "Two"}));
        EXPECT_FLOAT_EQ(import.brush(0).params.opacity, 0.25f);
        EXPECT_FLOAT_EQ(import.brush(0).params.size, 50.0f);
        EXPECT_TRUE(g_log.empty());
    }
}

// Both extra folders hold data that could pass for a brush. The count of 1, the name and the size
// of 50 show that the live archive won in a set as well as in a single file.
TEST_F(ProcreateImport, ResetCopyIgnoredAndDualBrushNoted) {
    ProcreateBrushFixture brush = Brush("U", "Live");
    brush.reset_copy = true;
    brush.dual_brush = true;
    for (const bool single : {false, true}) {
        Import import(single ? Write(::fixtures::ProcreateBrushFile(brush), "b.brush")
                             : Write(::fixtures::ProcreateBrushSet({brush})));
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        ASSERT_EQ(import.count(), 1u);
        EXPECT_EQ(import.name(0), "Live");
        EXPECT_FLOAT_EQ(import.brush(0).params.size, 50.0f);
        EXPECT_EQ(import.brush(0).params.has_tip, 0u);  // Reset/ and Sub01/ shapes are not this brush's
        // The notes are searched rather than compared whole, because other notes may stand beside
        // this one.
        EXPECT_NE(import.notes(0).find("second brush of a dual brush dropped"), std::string::npos);
    }
}

TEST_F(ProcreateImport, ShapeAndGrainFromTheFolder) {
    ProcreateBrushFixture brush = Brush("U", "Textured");
    // Replaces the keys from Brush(), which drops the bundled shape path and leaves the shape
    // image as the source of the tip.
    brush.keys = {{"name", std::string("Textured")}, {"shapeInverted", true}, {"textureApplication", int64_t(1)}};
    // With shapeInverted set, the row 0, 255 must come back as 255, 0. The grain below has no such
    // key and keeps its 200, 30.
    brush.shape = ::fixtures::EncodePng(2, 1, 1, {0, 255});  // black on white: paint on the left
    brush.grain = ::fixtures::EncodePng(1, 2, 1, {200, 30});
    Import import(Write(::fixtures::ProcreateBrushFile(brush), "t.brush"));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    const ImportedBrush& got = import.brush(0);
    EXPECT_TRUE(got.tip.pixels == std::vector<uint8_t>({255, 0}));
    EXPECT_EQ(got.tip.width, 2);
    EXPECT_TRUE(got.texture.pixels == std::vector<uint8_t>({200, 30}));
    EXPECT_EQ(got.texture.height, 2);
    EXPECT_EQ(got.params.has_tip, 1u);
    EXPECT_EQ(got.params.has_texture, 1u);
    // Nothing in this brush had to be dropped or replaced, so an empty text is expected, not just
    // the absence of one note.
    EXPECT_EQ(import.notes(0), "");
}

TEST_F(ProcreateImport, NamesWhenTheArchiveGivesNone) {
    ProcreateBrushFixture unnamed = Brush("U", "");
    // The name key is present but holds no value, which differs from an empty string and must
    // still lead to the fallback.
    unnamed.keys = {{"name", UnsetValue{}}};
    Import single(Write(::fixtures::ProcreateBrushFile(unnamed), "Ink Pen.brush"));
    ASSERT_EQ(single.status, VELMO_OK) << single.message;
    // A single brush falls back to the file name without its extension.
    EXPECT_EQ(single.name(0), "Ink Pen");
    Import set(Write(::fixtures::ProcreateBrushSet({Brush("A", "Named"), unnamed}), "Pack.brushset"));
    ASSERT_EQ(set.status, VELMO_OK) << set.message;
    // In a set the fallback adds the brush's place counted from 1. The unnamed brush is second,
    // hence "Pack 2", although it is the first one without a name.
    EXPECT_EQ(set.names(), (std::vector<std::string>{"Named", "Pack 2"}));
}

// One bad member must not cost the set its other brushes: each case still imports "Good" with
// status OK, and the loss shows in the log.
TEST_F(ProcreateImport, DamagedMembersAndLists) {
    const Bytes good = velmo::fixtures::MakeBrushArchive({{"name", std::string("Good")}}, PlistForm::Binary);
    const Bytes list = velmo::fixtures::MakeBrushSetPlist("Set", {"BAD", "OK"}, PlistForm::Xml);
    ZipMember bad_crc = {"CRC/Brush.archive", good};
    // Overrides the checksum stored for this member while its bytes stay sound, so the failure
    // comes from unpacking and not from the property list.
    bad_crc.crc32 = 1;
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        std::vector<std::string> names, log;
    };
    // An empty log here does not mean that no line is expected. It marks the case whose line ends
    // in the property-list reader's own message, of which the loop checks the start.
    const Case cases[] = {
        {"an archive that is no property list",
         {{"brushset.plist", list},
          {"BAD/Brush.archive", ::fixtures::BytesOf("bplist00 and then nothing")},
          {"OK/Brush.archive", good}},
         {"Good"},
         {}},
        {"an archive that fails its checksum",
         {{"brushset.plist", velmo::fixtures::MakeBrushSetPlist("Set", {"CRC", "OK"}, PlistForm::Binary)},
          bad_crc,
          {"OK/Brush.archive", good}},
         {"Good"},
         {Logged("skipped unreadable brush CRC: Brush.archive could not be unpacked")}},
        {"no brushset.plist",
         {{"OK/Brush.archive", good}},
         {"Good"},
         {Logged("the set has no brushset.plist: its brushes are taken in ZIP order")}},
    };
    for (const Case& c : cases) {
        // Each case compares the log of its own import, so lines from the case before have to go.
        g_log.clear();
        Import import(Write(::fixtures::ZipArchive(c.members)));
        ASSERT_EQ(import.status, VELMO_OK) << c.what << ": " << import.message;
        EXPECT_EQ(import.names(), c.names) << c.what;
        if (!c.log.empty())
            EXPECT_EQ(g_log, c.log) << c.what;
        else {
            // The size check guards the index below. The expected text names folder BAD, so
            // another case with an empty log would have to use that folder as well.
            ASSERT_EQ(g_log.size(), 1u) << c.what;
            EXPECT_EQ(g_log[0].rfind(Logged("skipped unreadable brush BAD: Brush.archive could not be read: "), 0), 0u)
                << g_log[0];
        }
    }

    g_log.clear();
    // A list that does not read is treated as a loss of order, not of brushes: both members still
    // import, with one line in the log. The order they come in is not checked here.
    Import damaged_list(Write(::fixtures::ZipArchive(
        {{"brushset.plist", ::fixtures::BytesOf("<plist>")}, {"B/Brush.archive", good}, {"A/Brush.archive", good}})));
    ASSERT_EQ(damaged_list.status, VELMO_OK) << damaged_list.message;
    EXPECT_EQ(damaged_list.count(), 2u);
    ASSERT_EQ(g_log.size(), 1u);
    EXPECT_EQ(g_log[0].rfind(Logged("brushset.plist could not be read ("), 0), 0u) << g_log[0];
}

// An archive that does not read gives NOT_FOUND in a set, where it is skipped and nothing remains,
// but FORMAT in a single brush, where it is the file itself. A single brush also needs its archive
// at the root; one inside a folder does not count.
TEST_F(ProcreateImport, FilesThatGiveNothing) {
    const Bytes junk = ::fixtures::BytesOf("not a brush");
    struct Case {
        const char* what;
        std::string file;
        Bytes bytes;
        int32_t status;
        std::string message;  // the start of it
    };
    const Case cases[] = {
        {"a set that is no ZIP", "a.brushset", junk, VELMO_ERR_FORMAT,
         "not a Procreate brush set: the zip directory could not be read"},
        {"a brush that is no ZIP", "a.brush", junk, VELMO_ERR_FORMAT,
         "not a Procreate brush: the zip directory could not be read"},
        {"a set of no brushes", "b.brushset",
         ::fixtures::ZipArchive(
             {{"brushset.plist", velmo::fixtures::MakeBrushSetPlist("Set", {"X"}, PlistForm::Binary)},
              {"X/Shape.png", junk}}),
         VELMO_ERR_NOT_FOUND, "the brush set holds no brush that could be read (<folder>/Brush.archive)"},
        {"a set whose one brush does not read", "c.brushset", ::fixtures::ZipArchive({{"X/Brush.archive", junk}}),
         VELMO_ERR_NOT_FOUND, "the brush set holds no brush that could be read (<folder>/Brush.archive)"},
        {"a brush without an archive at its root", "b.brush",
         ::fixtures::ZipArchive({{"Reset/Brush.archive", junk}, {"U/Brush.archive", junk}}), VELMO_ERR_FORMAT,
         "not a Procreate brush: no Brush.archive at the top of the zip"},
        {"a brush whose archive does not read", "c.brush", ::fixtures::ZipArchive({{"Brush.archive", junk}}),
         VELMO_ERR_FORMAT, "not a Procreate brush: Brush.archive could not be read: "},
    };
    for (const Case& c : cases) {
        Import import(Write(c.bytes, c.file));
        EXPECT_EQ(import.status, c.status) << c.what;
        // rfind from position 0 is a starts-with test, which leaves room for the reader's own
        // detail after the colon.
        EXPECT_EQ(import.message.rfind(c.message, 0), 0u) << c.what << ": " << import.message;
        EXPECT_EQ(import.count(), 0u) << c.what;
    }
}

}  // namespace
}  // namespace velmo
