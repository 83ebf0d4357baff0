/*
 * Drives the whole plugin through its import slot, from a path to finished brushes, notes, log
 * lines or an error. The extension picks the route: an ini is mapped by its first section, a conf
 * gives one brush per usable line, and a bmp is judged by its folder or by an ini of the same name
 * beside it. Most tests build a small SAI installation on disk and import from it. What a brush
 * lost is told in its notes, while list lines that were skipped go to the host's log, which the
 * recording host keeps in g_log.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bmp_fixtures.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "recording_host.h"
#include "sai_tree.h"
#include "slot_import.h"

#if defined(__SANITIZE_ADDRESS__)
// GCC announces the sanitizer by a macro and Clang by __has_feature. That test sits in an #if of
// its own because a preprocessor without __has_feature could not parse the call.
#define VELMO_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELMO_UNDER_ASAN 1
#endif
#endif

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::SaiTree;

// These notes are compared word for word, so a change of wording in the importer has to be made
// here as well.
const char kBlotmapNote[] = "a blotmap tile on its own, stamped under a disc: the rest are Velmo's defaults";
const char kGrainNote[] = "a grain on its own: a round pen carrying it at full strength, the rest are Velmo's defaults";
const char kManyLinesNote[] = "the list goes on past 4096 lines; the rest were left out";

using fixtures::g_log;

using Import = fixtures::SlotImport;

// Every test runs with a recording host, as the painting program would.
class SaiDriver : public ::testing::Test {
protected:
    const fixtures::RecordingHostScope host_{fixtures::kRecordingHostWithIds};
};

// This recording host puts the plugin's id and a bar before each message.
std::string Logged(const std::string& message) { return "rhu.toolparam_import|" + message; }

TEST_F(SaiDriver, FailuresGiveTheirStatusAndMessage) {
    fixtures::TempDir dir;
    const Bytes tool = fixtures::BytesOf("[ToolParam]\nsize=10\n");
    const Bytes junk = fixtures::BytesOf("BM, and then nothing a bitmap needs");
    const std::string not_ours = "not a file this plugin reads (ini, conf, bmp)";
    const std::string not_sai = "not a SAI brush: no [ToolParam] (SAI 1) or [Parameters] (SAI 2 scatter) section";
    const std::string not_list = "not a SAI list: expected brushform.conf, brushtex.conf or papertex.conf";
    // The status follows the kind of file. An empty ini counts as not found, and so does a list
    // from which no brush came, but a missing bitmap is VELMO_ERR_FORMAT. Only the first section
    // of an ini counts, so [ToolParam] after [Brush] is refused; blanks inside the brackets spoil
    // the name, and a lone carriage return does not end a line. The garbage list states its
    // length, 19, because it contains a NUL.
    struct Case {
        std::string file;  // below its own folder
        bool create;
        Bytes bytes;
        int32_t status;
        std::string message;  // "" means "could not read " + the path
    } cases[] = {
        {"notes.txt", true, tool, VELMO_ERR_FORMAT, not_ours},
        {"noextension", true, tool, VELMO_ERR_FORMAT, not_ours},
        {"tool.ini.bak", true, tool, VELMO_ERR_FORMAT, not_ours},
        {"missing.ini", false, {}, VELMO_ERR_NOT_FOUND, ""},
        {"empty.ini", true, {}, VELMO_ERR_NOT_FOUND, ""},
        {"keys.ini", true, fixtures::BytesOf("size=10\nid=1\n"), VELMO_ERR_FORMAT, not_sai},
        {"brush.ini", true, fixtures::BytesOf("[Brush]\n[ToolParam]\nsize=10\n"), VELMO_ERR_FORMAT, not_sai},
        {"spaced.ini", true, fixtures::BytesOf("[ ToolParam ]\nsize=10\n"), VELMO_ERR_FORMAT, not_sai},
        {"crs.ini", true, fixtures::BytesOf("size=1\r[ToolParam]\r"), VELMO_ERR_FORMAT, not_sai},
        {"mylist.conf", true, fixtures::BytesOf("1,blotmap\\wet.bmp\n"), VELMO_ERR_FORMAT, not_list},
        {"brushform.conf", false, {}, VELMO_ERR_NOT_FOUND, "nothing in brushform.conf could be read from beside it"},
        {"BrushForm.conf", true, {}, VELMO_ERR_NOT_FOUND, "nothing in BrushForm.conf could be read from beside it"},
        {"brushform.conf", true, fixtures::CrLfText({"2,elemap\\hair.bmp", "", "1,blotmap\\none.bmp"}),
         VELMO_ERR_NOT_FOUND, "nothing in brushform.conf could be read from beside it"},
        // Lines of garbage: an empty file, a bare comma, bytes that are no text.
        {"brushtex.conf", true, fixtures::BytesOf(std::string("1,\n,\n\xFF\xFE\0\x01,,\n-9,\x82\r\n\x83", 19)),
         VELMO_ERR_NOT_FOUND, "nothing in brushtex.conf could be read from beside it"},
        {"PAPERTEX.CONF", true, fixtures::CrLfText({"papertex\\none.bmp"}), VELMO_ERR_NOT_FOUND,
         "nothing in PAPERTEX.CONF could be read from beside it"},
        {"plain.bmp", true, junk, VELMO_ERR_FORMAT, "shape \"plain.bmp\" could not be read"},
        {"papertex/grain.bmp", true, junk, VELMO_ERR_FORMAT, "texture \"grain.bmp\" could not be read"},
        {"absent.BMP", false, {}, VELMO_ERR_FORMAT, "shape \"absent.BMP\" could not be read"},
        {"elemap/hair.bmp", true, fixtures::FlatBmp(2, 2, 1), VELMO_ERR_FORMAT,
         "\"hair.bmp\" is a bristle field (elemap): SAI computes a whole bristle brush from it and Velmo has no tip "
         "that means the same thing"},
    };
    // Every case gets a numbered folder, since several share a file name and a file left by one
    // could be found by another.
    int folder = 0;
    for (const Case& c : cases) {
        const std::string relative = std::to_string(folder++) + "/" + c.file;
        const std::string path = c.create ? dir.Write(relative, c.bytes) : (dir.path() / relative).string();
        Import import(path);
        EXPECT_EQ(import.status, c.status) << c.file;
        EXPECT_EQ(import.handle, nullptr) << c.file;
        // An empty expectation stands for the message with the full path, which is known only once
        // the temporary folder exists.
        EXPECT_EQ(import.message, c.message.empty() ? "could not read " + path : c.message) << c.file;
    }
}

TEST_F(SaiDriver, ToolFilesChooseTheMappingByTheFirstSection) {
    SaiTree tree;
    Import sai1(tree.WriteTool("Pen.INI", "[ToolParam]\r\nid=1\r\nsize=125\r\nbshpr=3\r\nbshtex=1\r\n"));
    ASSERT_EQ(sai1.status, VELMO_OK) << sai1.message;
    EXPECT_EQ(sai1.message, "");
    ASSERT_EQ(sai1.count(), 1u);
    EXPECT_EQ(sai1.name(0), "Pen");
    EXPECT_EQ(sai1.brush(0).params.kind, VELMO_KIND_BRUSH);
    // The ini's size is in tenths of a pixel: 125 gives 12.5.
    EXPECT_EQ(sai1.brush(0).params.size, 12.5f);
    // Entries are counted by line, not by brush: this one is the third entry but only the second
    // brush when the list itself is imported, because a bristle shape is skipped there.
    EXPECT_EQ(sai1.brush(0).tip.width, 4);  // entry 3 of the tree's brushform.conf
    EXPECT_EQ(sai1.brush(0).texture.width, 64);
    EXPECT_EQ(sai1.brush(0).params.texture_strength, 1.0f);

    // [Parameters] first: a SAI 2 scatter brush, whatever follows.
    tree.Write("scatter/Maple.bmp", fixtures::FlatBmp(20, 10, 255));
    Import sai2(tree.Write("scatter/Maple.ini",
                           fixtures::BytesOf("[Parameters]\nscattering=25\n[ToolParam]\nid=5\nbshpr=1\n")));
    ASSERT_EQ(sai2.status, VELMO_OK) << sai2.message;
    ASSERT_EQ(sai2.count(), 1u);
    EXPECT_EQ(sai2.name(0), "Maple");
    EXPECT_EQ(sai2.brush(0).params.kind, VELMO_KIND_BRUSH);
    // A scattering of 25 comes out as 0.5, and the size of 20 is taken from the 20 x 10 bitmap
    // beside the ini. The [ToolParam] section further down has no say.
    EXPECT_EQ(sai2.brush(0).params.scatter, 0.5f);
    EXPECT_EQ(sai2.brush(0).params.size, 20.0f);
    EXPECT_EQ(sai2.notes(0), "SAI's automatic tip angle came over as a fixed tip");
    EXPECT_TRUE(g_log.empty());
}

// Some installations save tool files as UTF-16LE with a byte-order mark;
// they import like the others, their names already UTF-8.
TEST_F(SaiDriver, Utf16ToolFileImports) {
    SaiTree tree;
    const std::string pen = "\xE3\x83\x9A\xE3\x83\xB3";  // "ペン"
    std::string text;
    // The text is put together in UTF-8 first and only turned into UTF-16 as a whole when it is
    // written.
    for (const std::string& line : fixtures::SavedToolLines({{"name", pen}, {"brfnam", fixtures::kSoftUtf8}})) {
        text += line + "\r\n";
    }
    Import import(tree.Write("toolnrm/Pen.ini", fixtures::Utf16LeFile(text)));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    EXPECT_EQ(import.name(0), pen);
    EXPECT_EQ(import.brush(0).params.kind, VELMO_KIND_PEN);
    EXPECT_EQ(import.brush(0).params.size, 50.0f);
    EXPECT_EQ(import.brush(0).tip.width, 5);  // found by its name through the installation's list
}

// The lists of a SAI 1 tool are looked up in its folder, its parent and its
// grandparent: the first that holds brushform.conf, sai2.exe or sai.exe.
TEST_F(SaiDriver, ResourceFolderIsSearchedThreeLevelsUp) {
    const std::string shape_one =
        "shape \"ink\" is a tile SAI stretches over each dab; Velmo stamps it once, under a disc";
    const std::string no_lists =
        "the ini names a shape by number but brushform.conf is not beside it: round dab used\n"
        "the ini names a texture by number but brushtex.conf is not beside it: no paper texture";
    // For a/b/pen.ini the folders tried are a/b, a and the installation itself; with a/b/c the
    // installation would be the fourth and is not reached. The last two cases differ only in the
    // marker: without sai.exe no resource folder is found at all, but with it the folder is found
    // and its unreadable list counts as empty, so shape 1 lies past the end.
    struct Case {
        fixtures::SaiMarker marker;
        const char* tool;      // below the installation folder
        bool folder_for_list;  // replace brushform.conf with a folder of that name
        std::string notes;
    } cases[] = {
        {fixtures::SaiMarker::Sai, "pen.ini", false, shape_one},
        {fixtures::SaiMarker::Sai, "toolnrm/pen.ini", false, shape_one},
        {fixtures::SaiMarker::Sai, "a/b/pen.ini", false, shape_one},
        {fixtures::SaiMarker::Sai, "a/b/c/pen.ini", false, no_lists},  // the fourth folder up
        {fixtures::SaiMarker::Sai2, "toolnrm/pen.ini", false, shape_one},
        {fixtures::SaiMarker::None, "toolnrm/pen.ini", false, shape_one},  // the list is a marker itself
        {fixtures::SaiMarker::None, "toolnrm/pen.ini", true, no_lists},    // a folder is no list
        {fixtures::SaiMarker::Sai, "toolnrm/pen.ini", true,
         "shape #1 is past the end of brushform.conf: round dab used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        SaiTree tree(c.marker);
        if (c.folder_for_list) {
            // The file has to go first, because a folder cannot be created where a file of that
            // name stands.
            std::filesystem::remove(tree.Path("brushform.conf"));
            std::filesystem::create_directories(tree.Path("brushform.conf/x"));
        }
        Import import(tree.Write(c.tool, fixtures::BytesOf("[ToolParam]\nbshpr=1\nbshtex=1\n")));
        // Missing lists do not fail the import: the brush comes with a round dab or without paper,
        // and its notes say so.
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        EXPECT_EQ(import.notes(0), c.notes);
    }
}

TEST_F(SaiDriver, ListBesideTheToolFileWinsOverTheInstallation) {
    SaiTree tree;
    // The entry is resolved from the folder of this list, so "../" leads from toolnrm back to the
    // installation's blotmap folder.
    tree.WriteLines("toolnrm/brushform.conf", {"1,../blotmap/wet.bmp"});
    Import import(tree.WriteTool("pen.ini", "[ToolParam]\nbshpr=1\n"));
    ASSERT_EQ(import.status, VELMO_OK);
    EXPECT_EQ(import.brush(0).tip.width, 4);  // wet, not the installation's ink
    // The search stopped there, so the texture list is looked for there too.
    Import texture(tree.WriteTool("grain.ini", "[ToolParam]\nbshtex=1\n"));
    // The installation does have a brushtex.conf, but both lists are taken from the one folder
    // that was found. A list missing there reads as empty and is not looked for further up.
    EXPECT_EQ(texture.notes(0), "texture #1 is past the end of brushtex.conf: no paper texture");
}

TEST_F(SaiDriver, FullKeyTableIsNotedLast) {
    fixtures::TempDir dir;
    struct Case {
        int keys;
        bool noted;
    } cases[] = {{4095, false}, {4096, true}, {5000, true}};
    for (const Case& c : cases) {
        // c.keys key lines: the id first, the quality key last.
        std::string text = "[ToolParam]\r\nid=0\r\n";
        // The id and the quality key are the other two, so the loop adds c.keys - 2 lines: for
        // 4096 it runs from k2 to k4095.
        for (int i = 2; i < c.keys; ++i) text.append(1, 'k').append(std::to_string(i)) += "=1\r\n";
        text += "qual=1\r\n";
        Import import(dir.Write("many.ini", fixtures::BytesOf(text)));
        ASSERT_EQ(import.status, VELMO_OK) << c.keys;
        std::string notes = "SAI tool id 0 has no Velmo brush behind it";
        // The quality key is the last line, so its note tells whether that line was still read:
        // with 4096 keys it takes the last place, with 5000 it lies beyond the table.
        if (c.keys <= 4096) notes += "\nSAI's stroke quality setting has no Velmo counterpart";
        // A full table is what brings the note, so exactly 4096 keys get it as well.
        if (c.noted) notes += "\nthe file goes on past 4096 keys; the rest were left out";
        EXPECT_EQ(import.notes(0), notes) << c.keys;
    }
    // The scatter mapping gets the same note.
    std::string text = "[Parameters]\nanglecontrol=0\n";
    // One key name repeated 4095 times, plus anglecontrol, fills the table: duplicates take up
    // places of their own.
    for (int i = 1; i < 4096; ++i) text += "k=1\n";
    Import scatter(dir.Write("s.ini", fixtures::BytesOf(text)));
    EXPECT_EQ(scatter.notes(0),
              "no \"s.bmp\" beside the ini: round dab used\nthe file goes on past 4096 keys; the rest were left out");
}

TEST_F(SaiDriver, ShapeListGivesOneBrushPerUsableLine) {
    SaiTree tree;
    Import import(tree.Path("brushform.conf"));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.message, "");
    struct Expected {
        std::string name;
        // A tip keeps the size of its bitmap, and the brush size is the bitmap's width, not its
        // longer side in general: ink is 300 x 120 and gets 300.
        int32_t width, height;
    } expected[] = {{"ink", 300, 120}, {"wet", 4, 4}, {fixtures::kSoftUtf8, 5, 3}};
    ASSERT_EQ(import.count(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ImportedBrush& brush = import.brush(i);
        EXPECT_EQ(import.name(i), expected[i].name);
        EXPECT_EQ(brush.params.kind, VELMO_KIND_BRUSH);
        EXPECT_EQ(brush.params.size, float(expected[i].width));
        EXPECT_EQ(brush.tip.width, expected[i].width);
        EXPECT_EQ(brush.tip.height, expected[i].height);
        EXPECT_EQ(brush.params.has_tip, 1u);
        EXPECT_TRUE(brush.texture.empty());
        EXPECT_EQ(brush.params.texture_strength, 0.0f);
        EXPECT_EQ(brush.params.texture_scale, -1.0f);
        EXPECT_EQ(import.notes(i), kBlotmapNote);
    }
    // Under the disc: ink's corners are gone, its middle (grey 200) stays.
    const GrayPlane& ink = import.brush(0).tip;
    EXPECT_EQ(ink.pixels.front(), 0);
    // Row 60, column 150 is the middle of the 300 x 120 tile, well inside the disc of radius 60.
    EXPECT_EQ(ink.pixels[60 * 300 + 150], 200);
    EXPECT_EQ(import.brush(1).tip.pixels,
              (Bytes{0, 255, 255, 0, 255, 255, 255, 255, 255, 255, 255, 255, 0, 255, 255, 0}));
    // Skipped lines reach the host's log, as UTF-8, in list order.
    EXPECT_EQ(g_log, (std::vector<std::string>{Logged("skipped bristle shape elemap\\hair.bmp"),
                                               Logged("shape \"missing.bmp\" could not be read")}));
}

TEST_F(SaiDriver, TextureListsGiveGrainBrushes) {
    SaiTree tree;
    Import brushtex(tree.Path("brushtex.conf"));
    ASSERT_EQ(brushtex.status, VELMO_OK) << brushtex.message;
    ASSERT_EQ(brushtex.count(), 2u);
    EXPECT_EQ(brushtex.name(0), "paper");
    EXPECT_EQ(brushtex.name(1), fixtures::kWashiUtf8);
    for (size_t i = 0; i < 2; ++i) {
        const ImportedBrush& brush = brushtex.brush(i);
        EXPECT_EQ(brush.params.kind, VELMO_KIND_BRUSH);
        // A grain has no tip of its own: the plane is empty and the flag is off, so the round pen
        // named in the note is Velmo's and not a bitmap made here.
        EXPECT_TRUE(brush.tip.empty());
        EXPECT_EQ(brush.params.has_tip, 0u);
        EXPECT_EQ(brush.params.has_texture, 1u);
        EXPECT_EQ(brush.params.texture_strength, 1.0f);
        EXPECT_EQ(brush.params.texture_scale, 1.0f);
        EXPECT_EQ(brush.params.size, -1.0f);
        EXPECT_EQ(brushtex.notes(i), kGrainNote);
    }
    EXPECT_EQ(brushtex.brush(0).texture.pixels, Bytes(64 * 64, 128));  // never stamped
    EXPECT_EQ(brushtex.brush(1).texture.width, 16);
    // Checked before the second import, because g_log goes on collecting.
    EXPECT_EQ(g_log, (std::vector<std::string>{Logged("texture \"gone.bmp\" could not be read")}));

    Import papertex(tree.Path("papertex.conf"));
    ASSERT_EQ(papertex.status, VELMO_OK) << papertex.message;
    ASSERT_EQ(papertex.count(), 1u);
    EXPECT_EQ(papertex.name(0), "rough");
    EXPECT_EQ(papertex.brush(0).texture.width, 32);
    EXPECT_EQ(papertex.brush(0).texture.height, 16);
}

// A Shift-JIS entry opens by its UTF-8 name and logs readably.  The first
// character of this one has 0x5C, a backslash, as its second byte.
TEST_F(SaiDriver, ShiftJisEntriesOpenAndLogAsUtf8) {
    SaiTree tree;
    // The names must be converted before the path is taken apart: on the raw bytes, the 0x5C
    // inside the first character would pass for a separator and cut the name. The first entry has
    // no folder part, so its bitmap is looked for beside the list. The third names a file that was
    // never written, which gives the second log line.
    const std::string list = tree.WriteLines(
        "x/brushform.conf", {"1," + fixtures::kSoftShiftJis + ".bmp", "2,elemap\\" + fixtures::kWashiShiftJis + ".bmp",
                             "1,blotmap\\" + fixtures::kWashiShiftJis + ".bmp"});
    tree.Write("x/" + fixtures::kSoftUtf8 + ".bmp", fixtures::FlatBmp(6, 6, 255));
    Import import(list);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 1u);
    EXPECT_EQ(import.name(0), fixtures::kSoftUtf8);
    EXPECT_EQ(import.brush(0).tip.width, 6);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{Logged("skipped bristle shape elemap\\" + fixtures::kWashiUtf8 + ".bmp"),
                                        Logged("shape \"" + fixtures::kWashiUtf8 + ".bmp\" could not be read")}));
}

TEST_F(SaiDriver, WithoutHostLogNothingIsLoggedAndTheImportSucceeds) {
    SaiTree tree;
    const VelmoHost no_log = {nullptr, nullptr, nullptr, nullptr};
    // The cast gives both elements one type, without which the braced list could not be deduced.
    // The two cases are no host at all and a host whose members are all null.
    for (const VelmoHost* host : {static_cast<const VelmoHost*>(nullptr), &no_log}) {
        // This replaces the host the fixture installed, so it has to come before the import.
        StoreHost(host);
        Import import(tree.Path("brushform.conf"));
        EXPECT_EQ(import.status, VELMO_OK);
        EXPECT_EQ(import.count(), 3u);
    }
    EXPECT_TRUE(g_log.empty());
}

TEST_F(SaiDriver, ListWithoutFolderIsReadFromTheCurrentFolder) {
    SaiTree tree;
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(tree.root());
    Import import("brushtex.conf");
    // The old folder is restored before the first assertion, because a failed ASSERT leaves the
    // test at once and later tests would then run in the wrong folder.
    std::filesystem::current_path(previous);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.count(), 2u);
}

TEST_F(SaiDriver, LongListKeepsItsFirst4096Lines) {
    SaiTree tree;
    std::vector<std::string> lines(5000, "1,blotmap\\wet.bmp");
    lines[4095] = "1,blotmap\\ink.bmp";  // the last line read
    lines[4096] = "2,elemap\\hair.bmp";  // past the cap: never logged
    Import import(tree.WriteLines("brushform.conf", lines));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 4096u);
    EXPECT_EQ(import.brush(4095).tip.width, 300);
    // A note about the list as a whole goes to the last brush only; the one before it has just its
    // own.
    EXPECT_EQ(import.notes(4095), std::string(kBlotmapNote) + "\n" + kManyLinesNote);
    EXPECT_EQ(import.notes(4094), kBlotmapNote);
    EXPECT_TRUE(g_log.empty());
}

// 16 bitmaps of 4096 x 4096 fill the 256 MiB budget exactly; every later
// line is counted without being looked at (bristle lines would be logged).
TEST_F(SaiDriver, SpentBudgetCountsTheRestAndNotesBoth) {
    SaiTree tree;
    tree.Write("blotmap/big.bmp", fixtures::FlatBmp(4096, 4096, 200));
    // Each plane takes 4096 * 4096 bytes, 16 MiB, and 16 of them are exactly 256 MiB. A plane that
    // brings the total just to the limit is still kept.
    std::vector<std::string> lines(16, "1,blotmap\\big.bmp");
    lines.resize(5000, "2,elemap\\hair.bmp");
    Import import(tree.WriteLines("brushform.conf", lines));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 16u);
    EXPECT_EQ(import.notes(15), std::string(kBlotmapNote) +
                                    "\n4080 more in this list were left out: its images run past what one import "
                                    "holds\n" +
                                    kManyLinesNote);
    EXPECT_EQ(import.notes(14), kBlotmapNote);
    EXPECT_TRUE(g_log.empty());
}

// A brush that overruns the budget is dropped whole.  A texture list
// charges its texture planes.
TEST_F(SaiDriver, BrushThatOverrunsTheBudgetIsDropped) {
    SaiTree tree;
    tree.Write("papertex/big.bmp", fixtures::FlatBmp(4096, 4096, 7));
    tree.Write("papertex/bigger.bmp", fixtures::FlatBmp(4096, 4095, 7));
    std::vector<std::string> lines(15, "papertex\\big.bmp");
    lines.push_back("papertex\\bigger.bmp");  // leaves 4096 bytes
    lines.push_back("papertex\\rough.bmp");   // 512 bytes: kept
    lines.push_back("papertex\\big.bmp");     // refused: dropped, and the budget is spent
    lines.push_back("papertex\\rough.bmp");   // would fit, but is not read
    Import import(tree.WriteLines("papertex.conf", lines));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    // Fifteen big textures, the bigger one and one rough make 17. After them 4096 - 512 = 3584
    // bytes are free, enough for the last rough, but the refused bitmap before it has ended the
    // reading. Both of these make up the "2 more".
    ASSERT_EQ(import.count(), 17u);
    EXPECT_EQ(import.name(16), "rough");
    EXPECT_EQ(import.notes(16), std::string(kGrainNote) +
                                    "\n2 more in this list were left out: its images run past what one import holds");
}

// The peak memory of a list import that fills its budget stays near the
// budget plus one bitmap.  Measured with getrusage in a child process, whose
// high-water mark starts from what it inherited.
TEST_F(SaiDriver, FullBudgetPeakMemory) {
    SaiTree tree;
    tree.Write("blotmap/big.bmp", fixtures::FlatBmp(4096, 4096, 200));
    const std::string list = tree.WriteLines("brushform.conf", std::vector<std::string>(20, "1,blotmap\\big.bmp"));

    // The report crosses the pipe as raw bytes, so it can hold plain values only, no strings or
    // pointers.
    struct Report {
        int32_t status;
        uint32_t brushes;
        long peak_growth_kib;
        char last_notes[512];
    } report{};
    int pipe_ends[2];
    ASSERT_EQ(pipe(pipe_ends), 0);
    // The import runs in a child because a high-water mark never falls: earlier tests in this
    // process could otherwise have raised it so far that the import added nothing.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        const long start_kib = usage.ru_maxrss;
        VelmoImportHandle handle = nullptr;
        report.status = ImportFileSlot(list.c_str(), &handle);
        getrusage(RUSAGE_SELF, &usage);
        // ru_maxrss is in KiB on Linux. Both readings come from the child, so the difference is
        // what the import added to the peak.
        report.peak_growth_kib = usage.ru_maxrss - start_kib;
        if (handle != nullptr) {
            report.brushes = uint32_t(handle->brushes.size());
            std::string_view notes = NotesOf(handle->brushes.back().params);
            // The copy has no terminator of its own: it relies on report having been zeroed and on
            // the notes being shorter than 512 bytes.
            std::memcpy(report.last_notes, notes.data(), notes.size());
        }
        const bool written = write(pipe_ends[1], &report, sizeof report) == ssize_t(sizeof report);
        // _exit skips destructors and exit handlers, which belong to the parent: the child holds
        // copies of the tree and of the test framework's state.
        _exit(written ? 0 : 1);
    }
    // The parent has to close its own write end before reading. If the child died without writing,
    // read would otherwise wait for ever instead of seeing the end of the pipe.
    close(pipe_ends[1]);
    const bool read_all = read(pipe_ends[0], &report, sizeof report) == ssize_t(sizeof report);
    close(pipe_ends[0]);
    int child_status = 0;
    waitpid(child, &child_status, 0);
    // The assertions wait until the pipe is closed and the child collected, so a failure leaves
    // neither behind.
    ASSERT_TRUE(read_all);
    ASSERT_TRUE(WIFEXITED(child_status) && WEXITSTATUS(child_status) == 0);

    EXPECT_EQ(report.status, VELMO_OK);
    // Sixteen planes of 16 MiB fill the 256 MiB budget, which leaves 4 of the 20 lines for the
    // note.
    EXPECT_EQ(report.brushes, 16u);
    EXPECT_EQ(
        std::string(report.last_notes),
        std::string(kBlotmapNote) + "\n4 more in this list were left out: its images run past what one import holds");
    const long mib = 1024;
    EXPECT_GE(report.peak_growth_kib, 256 * mib);  // the kept planes are really there
    std::printf("peak memory growth of the list import: %ld KiB\n", report.peak_growth_kib);
#if !defined(VELMO_UNDER_ASAN)  // shadow memory and the quarantine would swamp the figure
    // 256 MiB kept, plus one file's bytes and one plane while it decodes.
    EXPECT_LE(report.peak_growth_kib, (256 + 2 * 16 + 8) * mib);
#endif
}

TEST_F(SaiDriver, BareBitmapsThroughTheSlot) {
    SaiTree tree;
    // The papertex folder makes this bitmap a grain, so it lands in the texture and gets the same
    // note as an entry of a texture list.
    Import grain(tree.Path("papertex/rough.bmp"));
    ASSERT_EQ(grain.status, VELMO_OK) << grain.message;
    ASSERT_EQ(grain.count(), 1u);
    EXPECT_EQ(grain.name(0), "rough");
    EXPECT_EQ(grain.brush(0).texture.width, 32);
    EXPECT_EQ(grain.notes(0), kGrainNote);

    Import leaf(tree.Path("scatter/leaf.bmp"));  // with leaf.ini beside it
    ASSERT_EQ(leaf.status, VELMO_OK) << leaf.message;
    // With leaf.ini beside it the bitmap is imported as that scatter brush, so the ini's settings
    // apply and the note about a tile on its own does not appear.
    EXPECT_EQ(leaf.brush(0).params.follow_stroke, 1u);
    EXPECT_EQ(leaf.brush(0).params.size, 32.0f);
    EXPECT_EQ(leaf.notes(0), "");
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
}  // namespace velmo
