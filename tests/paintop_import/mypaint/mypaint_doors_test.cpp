// The three ways a MyPaint brush arrives: a .myb file, a .myb member of a
// bundle, and a Krita preset of the MyPaint engine; all through the slot.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/plugin_frame.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "preset_fixtures.h"
#include "recording_host.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::ZipMember;
using Import = fixtures::SlotImport;

using fixtures::g_log;

// A hard, small MyPaint pen: radius e^1 with a pressure curve, no pixel
// feather (as the text form has none), and a speed input that becomes a note.
const std::string kPenJson = R"({"version": 3, "settings": {
  "radius_logarithmic": {"base_value": 1.0, "inputs": {"pressure": [[0, -1], [1, 0]]}},
  "anti_aliasing": {"base_value": 0.0, "inputs": {}},
  "hardness": {"base_value": 0.95, "inputs": {}},
  "opaque": {"base_value": 1.0, "inputs": {"speed1": [[0, 0], [4, -0.5]]}}}})";
// The same pen in the older text form.
const std::string kPenText =
    "# mypaint brush file\n"
    "version 2\n"
    "radius_logarithmic 1.0 | pressure (0.0 -1.0), (1.0 0.0)\n"
    "hardness 0.95\n"
    "opaque 1.0 | speed1 (0 0), (4 -0.5)\n";

// The checks hold for both text forms and for the preset, so whatever door the pen came through,
// its size, curve, hardness and note have to agree.
void ExpectThePen(const VelmoBrushParams& p) {
    EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
    // The setting is the natural logarithm of the radius: base value 1.0 gives e^1 = 2.7182817,
    // and the brush size is the diameter, about 5.44.
    EXPECT_FLOAT_EQ(p.size, 2 * 2.7182817f);
    EXPECT_EQ(p.size_curve_count, 2u);
    EXPECT_FLOAT_EQ(p.hardness, 0.95f);
    // The whole note text is compared, so a second note from any other setting would fail here
    // too.
    EXPECT_EQ(NotesOf(p), "speed dynamics dropped");
}

class MyPaintDoors : public ::testing::Test {
protected:
    // With this host a log line starts with the plugin's ID and a bar, which is why the expected
    // line in the bundle test has that prefix.
    const fixtures::RecordingHostScope host_{fixtures::kRecordingHostWithIds};
    fixtures::TempDir dir_;
};

TEST_F(MyPaintDoors, AMybFileIsOneBrushNamedByTheFile) {
    // Neither text holds a name, so the name can only come from the file's stem; the folder "inks"
    // must not show in it.
    for (const std::string& text : {kPenJson, kPenText}) {
        Import import(dir_.Write("inks/Fine pen.myb", BytesOf(text)));
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        ASSERT_EQ(import.count(), 1u);
        EXPECT_EQ(import.name(0), "Fine pen");
        ExpectThePen(import.brush(0).params);
        EXPECT_TRUE(import.brush(0).tip.empty());
    }
}

TEST_F(MyPaintDoors, ABundlesMybMemberIsOneMoreBrushAndABrokenOneIsLogged) {
    const Bytes kpp = fixtures::KppFile(fixtures::PresetXml("Krita pen", "paintbrush", {}));
    // The two silent members are the pen under brushes/, which is readable but in the wrong
    // folder, and the preview picture; neither may become a brush or a log line.
    const std::string path =
        dir_.Write("mixed.bundle", fixtures::ZipArchive({
                                       {"mimetype", BytesOf("application/x-krita-resourcebundle")},
                                       {"paintoppresets/Krita pen.kpp", kpp},
                                       {"paintoppresets/Fine pen.myb", BytesOf(kPenJson), true},
                                       {"paintoppresets/broken.myb", BytesOf("{\"version\": 3, \"settings\": {")},
                                       {"paintoppresets/old.myb", BytesOf(kPenText)},
                                       {"brushes/not-a-preset.myb", BytesOf(kPenJson)},
                                       {"paintoppresets/Fine pen_prev.png", fixtures::EncodePng(1, 1, 1, {0})},
                                   }));
    Import import(path);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    // The brushes stand in the order of the archive's members, and the broken one leaves no gap:
    // "old" is brush 2.
    EXPECT_EQ(import.names(), (std::vector<std::string>{"Krita pen", "Fine pen", "old"}));
    ExpectThePen(import.brush(1).params);
    ExpectThePen(import.brush(2).params);
    EXPECT_EQ(g_log,
              (std::vector<std::string>{"rhu.paintop_import|skipped unreadable preset paintoppresets/broken.myb"}));
}

TEST_F(MyPaintDoors, AKritaMyPaintPresetFileMapsLikeTheMybItHolds) {
    // The preset carries the JSON as base64 in one parameter of its XML.
    const std::string xml =
        fixtures::PresetXml("Fine pen", "mypaintbrush", {{"MyPaint/json", fixtures::Base64(BytesOf(kPenJson))}});
    // The stem "preset" differs from the name in the XML, so the name check below shows that the
    // preset's own name wins over the file's.
    Import preset(dir_.Write("preset.kpp", fixtures::KppFile(xml)));
    Import myb(dir_.Write("Fine pen.myb", BytesOf(kPenJson)));
    ASSERT_EQ(preset.status, VELMO_OK) << preset.message;
    ASSERT_EQ(myb.status, VELMO_OK) << myb.message;
    ASSERT_EQ(preset.count(), 1u);
    ExpectThePen(preset.brush(0).params);
    EXPECT_EQ(preset.name(0), "Fine pen");
    // This compares raw bytes, name and notes included, so it can hold only because the .myb
    // file's stem equals the preset's name.
    EXPECT_EQ(std::memcmp(&preset.brush(0).params, &myb.brush(0).params, sizeof(VelmoBrushParams)), 0);
}

}  // namespace
}  // namespace velmo
