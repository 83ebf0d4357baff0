/*
 * Runs single GIMP brush and hose files through the import slot and checks the status, the message
 * and the resulting brush. Each test writes its file into a temporary directory and builds an
 * Import from the path; the import has run by the time that object exists, so its members are read
 * at once. Successful cases assert the status before touching a brush, since a failed import has a
 * null handle. The failure table comes first, followed by tests of sizes, notes, names and pixels.
 */
#include <gtest/gtest.h>

#include "fixtures.h"
#include "slot_import.h"
#include "plugin_frame.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::GimpBrush;

using Import = fixtures::SlotImport;

// The table fixes the order of the checks. Missing and empty files report VELMO_ERR_NOT_FOUND even
// with an extension that is not supported, so reading comes before the extension is judged. The
// extension then decides, not the content: valid brush bytes are refused as "noextension" and
// "tip.png". "garbage.GIH" gets as far as the header parser, which shows that the case of the
// extension does not matter.
TEST(KritaDriver, FailuresGiveTheirStatusAndMessage) {
    fixtures::TempDir dir;
    const Bytes gbr = GimpBrush(1, 1, 1, {1});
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
        {"noextension", gbr, true, VELMO_ERR_FORMAT, "not a file this plugin reads (kpp, bundle, gih, gbr)"},
        {"tip.png", gbr, true, VELMO_ERR_FORMAT, "not a file this plugin reads (kpp, bundle, gih, gbr)"},
        {"garbage.gbr", fixtures::BytesOf("not a brush at all, only text"), true, VELMO_ERR_FORMAT,
         "not a GIMP brush: the header did not parse"},
        {"garbage.GIH", fixtures::BytesOf("x\n1\nshort"), true, VELMO_ERR_FORMAT,
         "not a GIMP brush: the header did not parse"},
    };
    for (const Case& c : cases) {
        std::string path = (dir.path() / c.file).string();
        // Rows with `create` false leave the path absent; the empty files are really written, with
        // zero bytes.
        if (c.create) dir.Write(c.file, c.bytes);
        Import import(path);
        EXPECT_EQ(import.status, c.status) << c.file;
        EXPECT_EQ(import.handle, nullptr) << c.file;
        // The unreadable-file message contains the temporary path, known only at run time, so the
        // table marks it with an empty string and the text is put together here.
        EXPECT_EQ(import.message, *c.message ? std::string(c.message) : "could not read " + path) << c.file;
    }
}

// A 64 x 32 tip gives size 64, its longer side. The upper-case extension must be accepted as well.
TEST(KritaDriver, BareGimpBrushGivesOneBrush) {
    fixtures::TempDir dir;
    Bytes pixels(64 * 32, 9);
    Import import(dir.Write("Tips.GBR", GimpBrush(64, 32, 1, pixels, "Ink")));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.message, "");
    ASSERT_EQ(import.handle->brushes.size(), 1u);
    const ImportedBrush& brush = import.brush(0);
    EXPECT_EQ(NameOf(brush.params), "Ink");
    EXPECT_EQ(brush.params.kind, VELMO_KIND_BRUSH);
    EXPECT_EQ(brush.params.size, 64.0f);
    EXPECT_EQ(brush.params.has_tip, 1u);
    EXPECT_EQ(brush.tip.width, 64);
    EXPECT_EQ(brush.tip.height, 32);
    EXPECT_EQ(NotesOf(brush.params),
              "a bare tip file carries no settings: size is the tip's own, the rest are Velmo's defaults");
    // Everything else stays at its default.
    EXPECT_EQ(brush.params.opacity, -1.0f);
    // Here -1 marks a value the file did not supply, which differs from a real setting of 0.
    EXPECT_EQ(brush.params.flow, -1.0f);
    EXPECT_EQ(brush.params.spacing, -1.0f);
    EXPECT_EQ(brush.params.roundness, 1.0f);
    EXPECT_EQ(brush.params.size_curve_count, 0u);
    EXPECT_EQ(brush.params.opacity_curve_count, 0u);
    EXPECT_EQ(brush.params.has_texture, 0u);
}

// Every file holds just two tips, whatever its parameter line says. The note for "12 ncells:12"
// still reports 12, so the number comes from the start of that line and not from counting tips. A
// count of 1 or 0 adds no hose note.
TEST(KritaDriver, HoseNotesItsTipCount) {
    fixtures::TempDir dir;
    Bytes tip = GimpBrush(2, 2, 1, {1, 2, 3, 4});
    struct Case {
        const char* parameters;
        const char* notes;
    } cases[] = {
        {"12 ncells:12", "a hose of 12 tips: the first one is used\n"
                         "a bare tip file carries no settings: size is the tip's own, the rest are Velmo's defaults"},
        {"1 ncells:1", "a bare tip file carries no settings: size is the tip's own, the rest are Velmo's defaults"},
        {"0", "a bare tip file carries no settings: size is the tip's own, the rest are Velmo's defaults"},
    };
    for (const Case& c : cases) {
        // The same file is overwritten on each pass, which works because the import is finished
        // before the next write.
        Import import(dir.Write("h.gih", fixtures::GimpHose("Sparkle", c.parameters, {tip, tip})));
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        EXPECT_EQ(NotesOf(import.brush(0).params), c.notes);
        EXPECT_EQ(NameOf(import.brush(0).params), "Sparkle");
    }
}

// Only the extension is dropped from the file name, so the space and digits of "Chalk 02" stay.
// The hose has an empty name on its first line and falls back in the same way.
TEST(KritaDriver, UnnamedTipsTakeTheFileStem) {
    fixtures::TempDir dir;
    Import gbr(dir.Write("Chalk 02.gbr", GimpBrush(1, 1, 1, {1})));
    ASSERT_EQ(gbr.status, VELMO_OK);
    EXPECT_EQ(NameOf(gbr.brush(0).params), "Chalk 02");
    Import gih(dir.Write("Spray.gih", fixtures::GimpHose("", "2", {GimpBrush(1, 1, 1, {1})})));
    ASSERT_EQ(gih.status, VELMO_OK);
    EXPECT_EQ(NameOf(gih.brush(0).params), "Spray");
}

// Four bytes make one pixel: opaque black, then opaque white. Black becomes 255 and white 0, so
// dark paint is where the tip marks.
TEST(KritaDriver, ColourBareTipIsReadAsMask) {
    fixtures::TempDir dir;
    Import import(dir.Write("c.gbr", GimpBrush(2, 1, 4, {0, 0, 0, 255, 255, 255, 255, 255})));
    ASSERT_EQ(import.status, VELMO_OK);
    EXPECT_EQ(import.brush(0).tip.pixels, (Bytes{255, 0}));
}

}  // namespace
}  // namespace velmo
