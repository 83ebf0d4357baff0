/*
 * Writes small GIMP, MyPaint and damaged brush files into a temporary folder, imports each through
 * the plugin's slot, and checks what comes back. Failures are one table of status and message, and
 * a failed import must leave no handle. The successful imports check the brush's name, size,
 * spacing, notes and tip, for plain tips, hoses, parametric brushes and RGBA tips. A test asserts
 * the status before it looks at a brush, since without a handle there is none to look at.
 */
#include <gtest/gtest.h>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "slot_import.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpBrush;

using Import = fixtures::SlotImport;

// The extension picks the reader whatever its case, as .GIH, .VBR and .MYB show. Reading comes
// first, though: an absent or empty file gives VELMO_ERR_NOT_FOUND even with an extension the
// plugin does not take, such as .txt or .xyz.
TEST(KritaDriver, FailuresGiveTheirStatusAndMessage) {
    fixtures::TempDir dir;
    const Bytes gbr = GimpBrush(1, 1, 1, {1});
    // Some messages count bytes. In garbage.GIH the first two lines are taken as the hose's name
    // and parameters, which leaves the 5 bytes of "short" for a 20-byte header. The text of
    // cut.MYB is 45 bytes long, so the damage is reported at byte 46, the first one missing.
    struct Case {
        const char* file;
        Bytes bytes;
        bool create;
        int32_t status;
        const char* message;  // "" means "could not read " + path
    } cases[] = {
        {"missing.gbr", {}, false, VELMO_ERR_NOT_FOUND, ""},
        {"missing.txt", {}, false, VELMO_ERR_NOT_FOUND, ""},
        {"empty.gbr", {}, true, VELMO_ERR_NOT_FOUND, ""},
        {"empty.xyz", {}, true, VELMO_ERR_NOT_FOUND, ""},
        {"noextension", gbr, true, VELMO_ERR_FORMAT,
         "not a file this plugin reads (kpp, bundle, gih, vbr, myb, abr, gbr, brushset, brush)"},
        {"tip.png", gbr, true, VELMO_ERR_FORMAT,
         "not a file this plugin reads (kpp, bundle, gih, vbr, myb, abr, gbr, brushset, brush)"},
        // A GIMP tip's message names what failed.
        {"garbage.gbr", fixtures::BytesOf("not a brush at all, only text"), true, VELMO_ERR_FORMAT,
         "not a GIMP brush: the magic is not \"GIMP\""},
        {"garbage.GIH", fixtures::BytesOf("x\n1\nshort"), true, VELMO_ERR_FORMAT,
         "not a GIMP brush: the hose's first tip: the header needs 20 bytes, the file has 5 bytes left"},
        // A parametric brush's message names the line at fault.
        {"garbage.vbr", gbr, true, VELMO_ERR_FORMAT, "not a GIMP parametric brush: the first line is not GIMP-VBR"},
        {"wide.VBR", fixtures::GimpParametric({"GIMP-VBR", "1.0", "Wide", "10", "40000", "1", "1", "0"}), true,
         VELMO_ERR_FORMAT, "not a GIMP parametric brush: the radius is outside 0 to 32767"},
        {"missing.vbr", {}, false, VELMO_ERR_NOT_FOUND, ""},
        // A MyPaint brush's message says why it is none, or names its version.
        {"garbage.myb", gbr, true, VELMO_ERR_FORMAT,
         "not a MyPaint brush: the text is neither JSON nor MyPaint's version 2 text"},
        {"cut.MYB", fixtures::BytesOf("{\"version\": 3, \"settings\": {\"opaque\": {\"base_"), true, VELMO_ERR_FORMAT,
         "not a MyPaint brush: the JSON breaks off or is damaged at byte 46"},
        {"future.myb", fixtures::BytesOf("{\"version\": 4, \"settings\": {}}"), true, VELMO_ERR_FORMAT,
         "MyPaint brush version 4 is not supported"},
        {"empty.myb", {}, true, VELMO_ERR_NOT_FOUND, ""},
    };
    for (const Case& c : cases) {
        // The path is built even when no file is written, because the message for an unreadable
        // file quotes it in full.
        std::string path = (dir.path() / c.file).string();
        if (c.create) dir.Write(c.file, c.bytes);
        Import import(path);
        EXPECT_EQ(import.status, c.status) << c.file;
        EXPECT_EQ(import.handle, nullptr) << c.file;
        EXPECT_EQ(import.message, *c.message ? std::string(c.message) : "could not read " + path) << c.file;
    }
}

// Both the plain tip and the hose carry this note; a hose of more than one tip puts its own line
// before it.
constexpr char kBareTipNote[] =
    "a bare tip file carries only its spacing: size is the tip's own, the rest are Velmo's defaults";

TEST(KritaDriver, BareGimpBrushGivesOneBrush) {
    fixtures::TempDir dir;
    // The sides differ, 64 by 32, so a swap of width and height would show.
    Bytes pixels(64 * 32, 9);
    Import import(dir.Write("Tips.GBR", GimpBrush(64, 32, 1, pixels, "Ink")));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.message, "");
    ASSERT_EQ(import.handle->brushes.size(), 1u);
    const ImportedBrush& brush = import.brush(0);
    // The name in the header wins over the stem "Tips".
    EXPECT_EQ(NameOf(brush.params), "Ink");
    EXPECT_EQ(brush.params.kind, VELMO_KIND_BRUSH);
    EXPECT_EQ(brush.params.size, 64.0f);
    EXPECT_EQ(brush.params.has_tip, 1u);
    EXPECT_EQ(brush.tip.width, 64);
    EXPECT_EQ(brush.tip.height, 32);
    EXPECT_EQ(NotesOf(brush.params), kBareTipNote);
    // The header's spacing (25 percent) comes over; everything else stays at
    // its default.
    EXPECT_EQ(brush.params.spacing, 0.25f);
    // Opacity and flow rest at -1, which no real setting can be, so a value the file lacks is not
    // mistaken for 0.
    EXPECT_EQ(brush.params.opacity, -1.0f);
    EXPECT_EQ(brush.params.flow, -1.0f);
    EXPECT_EQ(brush.params.roundness, 1.0f);
    EXPECT_EQ(brush.params.size_curve_count, 0u);
    EXPECT_EQ(brush.params.opacity_curve_count, 0u);
    EXPECT_EQ(brush.params.has_texture, 0u);
}

TEST(KritaDriver, HoseNotesItsTipCount) {
    fixtures::TempDir dir;
    Bytes tip = GimpBrush(2, 2, 1, {1, 2, 3, 4});
    // The tip count in the note comes from the first number of the parameter line, not from the
    // tips present: the file holds two tips in all four cases. A count of 1 or 0 adds no hose
    // line, and 90000 is cut to 4096.
    struct Case {
        const char* parameters;
        std::string notes;
    } cases[] = {
        {"12 ncells:12", std::string("a hose of 12 tips: the first one is used\n") + kBareTipNote},
        {"1 ncells:1", kBareTipNote},
        {"0", kBareTipNote},
        {"90000 ncells:90000", std::string("a hose of 4096 tips: the first one is used\n") + kBareTipNote},
    };
    for (const Case& c : cases) {
        Import import(dir.Write("h.gih", fixtures::GimpHose("Sparkle", c.parameters, {tip, tip})));
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        EXPECT_EQ(NotesOf(import.brush(0).params), c.notes);
        EXPECT_EQ(NameOf(import.brush(0).params), "Sparkle");
        EXPECT_EQ(import.brush(0).params.spacing, 0.25f);  // the first tip's header
    }
}

TEST(KritaDriver, UnnamedTipsTakeTheFileStem) {
    fixtures::TempDir dir;
    // The stem keeps its space and digits; only the extension goes.
    Import gbr(dir.Write("Chalk 02.gbr", GimpBrush(1, 1, 1, {1})));
    ASSERT_EQ(gbr.status, VELMO_OK);
    EXPECT_EQ(NameOf(gbr.brush(0).params), "Chalk 02");
    // The parameter line claims two tips but one follows. The import still succeeds, because the
    // first tip is the one used.
    Import gih(dir.Write("Spray.gih", fixtures::GimpHose("", "2", {GimpBrush(1, 1, 1, {1})})));
    ASSERT_EQ(gih.status, VELMO_OK);
    EXPECT_EQ(NameOf(gih.brush(0).params), "Spray");
}

TEST(KritaDriver, ParametricBrushGivesOneBrushWithoutATip) {
    fixtures::TempDir dir;
    // Version 1.5, CRLF lines, an empty name: a 5-spiked diamond of radius 25.
    Import import(dir.Write(
        "Soft Star.Vbr",
        fixtures::GimpParametric({"GIMP-VBR", "1.5", "", "diamond", "50", "25", "5", "0.5", "2", "17.5"}, "\r\n")));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.message, "");
    ASSERT_EQ(import.count(), 1u);
    EXPECT_EQ(import.name(0), "Soft Star");
    // The size is the diameter, twice the radius of 25.
    EXPECT_EQ(import.brush(0).params.size, 50.0f);
    EXPECT_EQ(import.brush(0).params.has_tip, 0u);
    EXPECT_TRUE(import.brush(0).tip.empty());
    // Shape and spikes each get a line of their own, joined by a newline.
    EXPECT_EQ(import.notes(0), "diamond parametric tip drawn round\n5-spiked parametric tip drawn round");
    // The host's tip_size finds no tip to copy.
    int32_t width = -1, height = -1;
    // Brush 0 exists, so this status speaks of its tip, not of a bad index.
    EXPECT_EQ(ImportTable()->tip_size(import.handle, 0, &width, &height), VELMO_ERR_NOT_FOUND);
}

TEST(KritaDriver, BareRgbaTipPaintsAsGimpPaintsIt) {
    // A tip in greys only is a mask (darkness times alpha); a colour tip
    // keeps its colours and paints its alpha.
    struct Case {
        // One coloured pixel decides for the whole tip. Black at full alpha covers 255 and white
        // 0, whereas the light red pixel of the colour tip covers its full alpha of 255 despite
        // being nearly white.
        const char* what;
        Bytes rgba;
        Bytes coverage;
    } cases[] = {
        {"black and white", {0, 0, 0, 255, 255, 255, 255, 255}, {255, 0}},
        {"light red and half-transparent blue", {255, 200, 200, 255, 0, 0, 255, 128}, {255, 128}},
    };
    for (const Case& c : cases) {
        fixtures::TempDir dir;
        Import import(dir.Write("c.gbr", GimpBrush(2, 1, 4, c.rgba)));
        ASSERT_EQ(import.status, VELMO_OK) << c.what;
        EXPECT_EQ(import.brush(0).tip.pixels, c.coverage) << c.what;
    }
}

}  // namespace
}  // namespace velmo
