// Photoshop brush files through the import slot: every version the reader
// takes, raw and PackBits, 8 and 16 bits, the pattern modes, and every
// message a file that cannot be used ends with.
#include "paintop_import/photoshop/abr_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "abr_fixtures.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "recording_host.h"
#include "slot_import.h"

namespace velmo {
namespace {

using fixtures::AbrBool;
using fixtures::AbrObject;
using fixtures::AbrPercent;
using fixtures::AbrRaw;
using fixtures::AbrText;
using fixtures::AbrUnit;
using fixtures::AbrValue;
using fixtures::Bytes;
using Import = fixtures::SlotImport;

using fixtures::g_log;

// Values wrap at 256. The 6 by 4 tip made with step 11 stays below that: its last byte is 23 * 11
// = 253, so all 24 bytes differ and a misplaced one is noticed.
Bytes Ramp(size_t count, uint8_t step, uint8_t start = 0) {
    Bytes out(count);
    for (size_t i = 0; i < count; ++i) out[i] = uint8_t(start + i * step);
    return out;
}

// A tip whose rows have runs PackBits repeats and stretches it copies.
Bytes Stripes(uint32_t width, uint32_t height) {
    // The left half of a row is a run of 255. In the right half neighbours differ by 37 modulo
    // 256, so there is nothing to repeat: at width 40, bytes 20 and 21 are 228 and 9. The index
    // runs on across rows, so the rows differ as well and a swapped row would show.
    Bytes out(size_t(width) * height);
    for (size_t i = 0; i < out.size(); ++i) out[i] = (i % width) < width / 2 ? 255 : uint8_t(i * 37);
    return out;
}

// A preset refers to its tip by ID alone, and the ID need not be in the file. The diameter is the
// preset's own and may differ from the tip's width; the spacing of 10 percent arrives as 0.1.
AbrValue SampledPreset(const std::string& name, const std::string& id, double diameter) {
    return AbrObject("brushPreset", {{"Nm  ", AbrText(name)},
                                     {"Brsh", AbrObject("sampledBrush", {{"Dmtr", AbrUnit("#Pxl", diameter)},
                                                                         {"Spcn", AbrPercent(10)},
                                                                         {"Intr", AbrBool(true)},
                                                                         {"sampledData", AbrText(id)}})}});
}

class AbrFile : public ::testing::Test {
protected:
    // This host logs the bare message without a plugin ID. Lines pile up in g_log within a test,
    // so a test that checks the log of several imports clears it in between.
    const fixtures::RecordingHostScope host_;
    fixtures::TempDir dir_;
};

TEST_F(AbrFile, EveryVersionGivesItsBrushesWithTipsPixelExact) {
    const Bytes stripes = Stripes(40, 3);
    const Bytes ramp = Ramp(6 * 4, 11);
    // A spacing of -1 stands for none given: sampled tips without presets carry no spacing.
    struct Expected {
        std::string name;
        float size;
        float spacing;
        Bytes tip;  // empty: the round dab
        int32_t tip_width;
    };
    // Where neither a preset nor the record names a brush, it is called by the file's stem and its
    // number, "pack 1". Without a preset the size is the tip's width, 6 or 40; with one it is the
    // preset's diameter, so "B" is 80 over a 40-pixel tip. A name like "$$$/Presets/Brushes=Wide
    // Chalk" keeps what follows the equals sign. Tips of 16 bits come out as the same 8-bit
    // stripes.
    struct Case {
        const char* what;
        Bytes file;
        std::vector<Expected> brushes;
    } cases[] = {
        {"1: a computed and a raw 8-bit sampled record, named by the file",
         fixtures::AbrRecordFile(1, {fixtures::AbrComputedRecord(25, 19, 80, -30, 90),
                                     fixtures::AbrSampledRecord(1, 15, "", 6, 4, 8, false, ramp)}),
         {{"pack 1", 19, 0.25f, {}, 0}, {"pack 2", 6, 0.15f, ramp, 6}}},
        {"2: a 16-bit PackBits record named by itself; other record types skipped",
         fixtures::AbrRecordFile(
             2, {Bytes{0, 9, 0, 0, 0, 2, 1, 2}, fixtures::AbrSampledRecord(2, 30, "Chalk", 40, 3, 16, true, stripes)}),
         {{"Chalk", 40, 0.3f, stripes, 40}}},
        {"6.1: tips without presets, one brush each",
         fixtures::AbrSectionFile(6, 1,
                                  {{"samp", fixtures::AbrSampledEntry("a", 1, 6, 4, 8, false, ramp)},
                                   {"phry", Bytes(7, 1)},
                                   {"samp", fixtures::AbrSampledEntry("b", 1, 40, 3, 8, true, stripes)}}),
         {{"pack 1", 6, -1, ramp, 6}, {"pack 2", 40, -1, stripes, 40}}},
        {"6.2: presets name their tips by ID, in the presets' order",
         fixtures::AbrSectionFile(
             6, 2,
             {{"samp", fixtures::AbrSampledEntry("a", 2, 6, 4, 8, true, ramp)},
              {"samp", fixtures::AbrSampledEntry("b", 2, 40, 3, 8, false, stripes)},
              {"desc", fixtures::AbrPresetsPayload({SampledPreset("B", "b", 80), SampledPreset("A", "a", 12)})}}),
         {{"B", 80, 0.1f, stripes, 40}, {"A", 12, 0.1f, ramp, 6}}},
        {"10.2: a 16-bit PackBits tip",
         fixtures::AbrSectionFile(
             10, 2,
             {{"samp", fixtures::AbrSampledEntry("tip", 2, 40, 3, 16, true, stripes)},
              {"desc", fixtures::AbrPresetsPayload({SampledPreset("$$$/Presets/Brushes=Wide Chalk", "tip", 55)})}}),
         {{"Wide Chalk", 55, 0.1f, stripes, 40}}},
    };
    // Each case is written to the same file name, since the expected names "pack 1" and "pack 2"
    // are made from it.
    for (const Case& c : cases) {
        Import import(dir_.Write("pack.abr", c.file));
        ASSERT_EQ(import.status, VELMO_OK) << c.what << ": " << import.message;
        // The count is asserted first because the loop below indexes the imported brushes by the
        // expected ones.
        ASSERT_EQ(import.count(), c.brushes.size()) << c.what;
        for (size_t i = 0; i < c.brushes.size(); ++i) {
            const Expected& e = c.brushes[i];
            const ImportedBrush& brush = import.brush(i);
            EXPECT_EQ(import.name(i), e.name) << c.what;
            EXPECT_FLOAT_EQ(brush.params.size, e.size) << c.what << " " << e.name;
            EXPECT_FLOAT_EQ(brush.params.spacing, e.spacing) << c.what << " " << e.name;
            EXPECT_EQ(brush.params.has_tip, e.tip.empty() ? 0u : 1u) << c.what << " " << e.name;
            EXPECT_EQ(brush.tip.width, e.tip_width) << c.what << " " << e.name;
            if (!e.tip.empty()) {
                // Comparing inside EXPECT_TRUE makes a failure print the case and the name, not
                // the pixel bytes.
                EXPECT_TRUE(brush.tip.pixels == e.tip) << c.what << " " << e.name;
            }
        }
    }
    // The record of type 9 and the "phry" section were stepped over by their lengths, and that is
    // not worth a log line.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(AbrFile, AComputedRecordKeepsItsShape) {
    // The record's numbers are spacing 25, diameter 19, roundness 80, angle -30 and hardness 90.
    // Percentages are divided by 100, while the angle stays in degrees and keeps its sign.
    Import import(
        dir_.Write("round.abr", fixtures::AbrRecordFile(1, {fixtures::AbrComputedRecord(25, 19, 80, -30, 90)})));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    const VelmoBrushParams& p = import.brush(0).params;
    EXPECT_EQ(p.kind, VELMO_KIND_BRUSH);
    EXPECT_FLOAT_EQ(p.roundness, 0.8f);
    EXPECT_FLOAT_EQ(p.angle, -30.0f);
    EXPECT_FLOAT_EQ(p.hardness, 0.9f);
    EXPECT_EQ(import.notes(0), "");
}

TEST_F(AbrFile, PatternsOfEveryModeBecomeGrey) {
    // A 3 x 2 pattern: grey as it stands; RGB by (77 R + 150 G + 29 B) / 256;
    // indexed through its palette, whose entry i is (i, 255 - i, 2 i).
    const Bytes red = {255, 0, 0, 10, 200, 30};
    // The first three pixels are pure red, green and blue, which show one weight each: 77 * 255 /
    // 256 gives 76, then 149 and 28. The last pixel is 30 in all three planes and stays 30,
    // because the weights add up to 256.
    const Bytes green = {0, 255, 0, 20, 100, 30};
    const Bytes blue = {0, 0, 255, 30, 0, 30};
    Bytes palette;
    // The palette is stored as red, green, blue triples. The blue value wraps from entry 128 on:
    // entry 200 is (200, 55, 144).
    for (int i = 0; i < 256; ++i) palette.insert(palette.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(2 * i)});
    const Bytes indices = {0, 1, 2, 100, 200, 255};
    Bytes from_palette;
    // Blue must be cut to a byte before it is weighted, as the palette holds it. For index 200 the
    // sum is 15400 + 8250 + 4176 = 27826, which gives grey 108; with an unwrapped 400 it would be
    // far brighter.
    for (uint8_t i : indices) from_palette.push_back(uint8_t((77 * i + 150 * (255 - i) + 29 * uint8_t(2 * i)) >> 8));
    Bytes from_rgb;
    for (size_t i = 0; i < red.size(); ++i)
        from_rgb.push_back(uint8_t((77 * red[i] + 150 * green[i] + 29 * blue[i]) >> 8));
    // Grey and indexed patterns have one plane, RGB has three. The grey cases reuse the red and
    // green planes as plain grey, so their expected bytes are the input itself.
    struct Case {
        const char* what;
        uint32_t mode;
        std::vector<Bytes> planes;
        bool packbits;
        Bytes expected;
    } cases[] = {
        {"grey raw", 1, {red}, false, red},
        {"grey PackBits", 1, {green}, true, green},
        {"RGB raw", 3, {red, green, blue}, false, from_rgb},
        {"RGB PackBits", 3, {red, green, blue}, true, from_rgb},
        {"indexed", 2, {indices}, true, from_palette},
    };
    for (const Case& c : cases) {
        // The preset finds its pattern by the "Idnt" text, which must equal the ID "p" of the
        // pattern entry; "Paper" is just a name. The brush has no sampled tip, so a texture does
        // not depend on one.
        const AbrValue preset = AbrObject(
            "brushPreset", {{"Nm  ", AbrText("Textured")},
                            {"Brsh", AbrObject("computedBrush", {{"Dmtr", AbrUnit("#Pxl", 9)}})},
                            {"useTexture", AbrBool(true)},
                            {"Txtr", AbrObject("Ptrn", {{"Nm  ", AbrText("Paper")}, {"Idnt", AbrText("p")}})}});
        const Bytes file = fixtures::AbrSectionFile(
            6, 2,
            {{"patt", fixtures::AbrPatternEntry("p", "Paper", c.mode, 3, 2, c.planes, c.packbits, palette)},
             {"desc", fixtures::AbrPresetsPayload({preset})}});
        Import import(dir_.Write("paper.abr", file));
        ASSERT_EQ(import.status, VELMO_OK) << c.what << ": " << import.message;
        const ImportedBrush& brush = import.brush(0);
        EXPECT_EQ(brush.params.has_texture, 1u) << c.what;
        EXPECT_EQ(brush.texture.width, 3) << c.what;
        EXPECT_TRUE(brush.texture.pixels == c.expected) << c.what;
    }
}

// A file of version 6.2 whose "desc" payload is `payload`.
Bytes WithPresets(const Bytes& payload) { return fixtures::AbrSectionFile(6, 2, {{"desc", payload}}); }

// The presets payload with one preset holding `item` (its key "bad ").
Bytes PresetHolding(const AbrValue& item) {
    // A good name comes first, so the reader is already inside the preset when it meets the item
    // under test.
    return fixtures::AbrPresetsPayload({AbrObject("brushPreset", {{"Nm  ", AbrText("x")}, {"bad ", item}})});
}

AbrValue Nested(int depth) {
    // Built from the inside out: a bool wrapped in `depth` objects, so Nested(40) makes the reader
    // descend 40 levels below the preset.
    AbrValue value = AbrBool(true);
    for (int i = 0; i < depth; ++i) value = AbrObject("deep", {{"next", value}});
    return value;
}

// Nothing usable comes before the damage in these files, so the whole import fails. Damage after a
// good preset or record is another matter: there the brushes read so far are kept.
TEST_F(AbrFile, FilesThatCannotBeUsedSayWhy) {
    const std::string not_abr = "not a Photoshop brush file: ";
    // The file cut, its section length still claiming the bytes.
    Bytes cut_section = WithPresets(PresetHolding(AbrText("long enough")));
    // The section header was written before the cut, so its length now reaches 6 bytes past the
    // end of the file.
    cut_section.resize(cut_section.size() - 6);
    // The presets cut, in a section of the length left.
    Bytes inner_cut = PresetHolding(AbrText("long enough"));
    // The cut comes before the section is built, so the section's length is right and it is the
    // presets inside that run out. That is a different check with a different message.
    inner_cut.resize(inner_cut.size() - 6);
    // A list and a text that claim 65537 entries and units.
    Bytes huge_list = PresetHolding(AbrRaw("VlLs", {0, 1, 0, 1}));
    Bytes huge_text = PresetHolding(AbrRaw("TEXT", {0, 1, 0, 1}));
    // The entry's length is 0x00000100 = 256, with one byte left in the section. The pattern below
    // claims 99 bytes and also has one.
    Bytes samp_past = {0, 0, 1, 0, 36};
    Bytes patt_past = {0, 0, 0, 99, 0};
    Bytes tips;
    // 4097 tips are one past the limit of 4096. In a file of sections this fails the import, while
    // a file of version 1 or 2 records keeps its first 4096.
    for (int i = 0; i < 4097; ++i) {
        const Bytes entry = fixtures::AbrSampledEntry("t", 1, 1, 1, 8, false, {255});
        tips.insert(tips.end(), entry.begin(), entry.end());
    }
    // VELMO_ERR_FORMAT is for a file that is damaged or of a version not read, VELMO_ERR_NOT_FOUND
    // for a sound file with no brush in it. The text file is told by its first two bytes: "AB" is
    // 0x4142 = 16706. The reference form "zzz?" ends in a zero byte, which the message shows as a
    // question mark.
    struct Case {
        const char* what;
        Bytes file;
        int32_t status;
        std::string message;
    } cases[] = {
        {"one byte", {6}, VELMO_ERR_FORMAT, not_abr + "it ends before its header"},
        {"version 3", {0, 3, 0, 0}, VELMO_ERR_FORMAT, "Photoshop brush version 3 is not read"},
        {"version 6.3", {0, 6, 0, 3, '8', 'B', 'I', 'M'}, VELMO_ERR_FORMAT, "Photoshop brush version 6.3 is not read"},
        {"version 30 with sections",
         {0, 30, 0, 2, '8', 'B', 'I', 'M'},
         VELMO_ERR_FORMAT,
         "Photoshop brush version 30 is not read"},
        {"a text file", fixtures::BytesOf("ABR brushes"), VELMO_ERR_FORMAT,
         not_abr + "it starts with 16706, not a brush version"},
        {"a section without its signature",
         {0, 6, 0, 2, '8', 'B', 'I', 'X', 's', 'a', 'm', 'p', 0, 0, 0, 0},
         VELMO_ERR_FORMAT,
         not_abr + "the section at byte 4 does not start with 8BIM"},
        {"a section past the end", cut_section, VELMO_ERR_FORMAT, not_abr + "a section runs past the end of the file"},
        {"a tip past its section", fixtures::AbrSectionFile(6, 2, {{"samp", samp_past}}), VELMO_ERR_FORMAT,
         not_abr + "a sampled tip runs past its section"},
        {"a pattern past its section", fixtures::AbrSectionFile(6, 2, {{"patt", patt_past}}), VELMO_ERR_FORMAT,
         not_abr + "a pattern runs past its section"},
        {"4097 tips", fixtures::AbrSectionFile(6, 1, {{"samp", tips}}), VELMO_ERR_FORMAT,
         not_abr + "it holds more than 4096 sampled tips"},
        {"a first record past the end",
         {0, 1, 0, 1, 0, 1, 0, 0, 0, 14, 0, 0},
         VELMO_ERR_FORMAT,
         not_abr + "record 1 runs past the end of the file"},
        {"presets cut short", WithPresets(inner_cut), VELMO_ERR_FORMAT,
         not_abr + "the brush presets run past their section"},
        {"an unknown type", WithPresets(PresetHolding(AbrRaw("what", {1, 2, 3, 4}))), VELMO_ERR_FORMAT,
         not_abr + "the brush presets hold an unknown type \"what\""},
        {"an unknown reference form", WithPresets(PresetHolding(AbrRaw("obj ", {0, 0, 0, 1, 'z', 'z', 'z', 0}))),
         VELMO_ERR_FORMAT, not_abr + "the brush presets hold an unknown reference form \"zzz?\""},
        {"nesting 40 deep", WithPresets(PresetHolding(Nested(40))), VELMO_ERR_FORMAT,
         not_abr + "the brush presets nest too deep"},
        {"a list of 65537", WithPresets(huge_list), VELMO_ERR_FORMAT,
         not_abr + "the brush presets hold a list longer than 65536"},
        {"a text of 65537 units", WithPresets(huge_text), VELMO_ERR_FORMAT,
         not_abr + "the brush presets hold a text longer than 65536"},
        // Version 1, one record: type 1 (computed), length 4, which holds only the unused u32.
        {"a computed record shorter than its fields",
         {0, 1, 0, 1, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0},
         VELMO_ERR_FORMAT,
         not_abr + "record 1 ends before its fields"},
        {"no records", {0, 2, 0, 0}, VELMO_ERR_NOT_FOUND, "the file holds no brush presets"},
        {"no sections", {0, 10, 0, 2}, VELMO_ERR_NOT_FOUND, "the file holds no brush presets"},
        {"an empty preset list", WithPresets(fixtures::AbrPresetsPayload({})), VELMO_ERR_NOT_FOUND,
         "the file holds no brush presets"},
    };
    for (const Case& c : cases) {
        Import import(dir_.Write("broken.abr", c.file));
        EXPECT_EQ(import.status, c.status) << c.what;
        // Even where a file fails late, no half-filled handle may come back.
        EXPECT_EQ(import.handle, nullptr) << c.what;
        EXPECT_EQ(import.message, c.message) << c.what;
    }
}

// Ten bytes is the least an item can take here, so a reader that tests the item count against the
// bytes left must not assume more per item, or it would refuse this valid list.
TEST_F(AbrFile, ItemsOfTheShortestFormFillTheirSectionToItsEnd) {
    // The last preset ends the section: its name, then ten items of a
    // one-letter key (u32 1, the letter), "bool" and one byte, 10 bytes each.
    std::vector<fixtures::AbrItem> items = {{"Nm  ", AbrText("Short")}};
    // The keys run from "a" to "j". Each is a string of one letter, unlike the four-character keys
    // used elsewhere.
    for (char key = 'a'; key < 'a' + 10; ++key) items.push_back({std::string(1, key), AbrBool(true)});
    Import import(dir_.Write("short.abr", WithPresets(fixtures::AbrPresetsPayload({AbrObject("brushPreset", items)}))));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.names(), std::vector<std::string>{"Short"});
    EXPECT_TRUE(g_log.empty());
}

TEST_F(AbrFile, PresetsBeforeADamagedOneAreKeptAndTheRestLogged) {
    // No tip has the ID "none". That costs the preset its tip but not its place, and it adds
    // nothing to the log checked below.
    const AbrValue good = SampledPreset("Good", "none", 10);
    // An item of unknown type has no known length, so the reader cannot tell where the next preset
    // starts. That is why the good preset after this one is lost as well.
    const AbrValue bad = AbrObject("brushPreset", {{"Nm  ", AbrText("Bad")}, {"odd ", AbrRaw("what", {})}});
    Import import(dir_.Write("mixed.abr", WithPresets(fixtures::AbrPresetsPayload({good, bad, good}))));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.names(), std::vector<std::string>{"Good"});
    EXPECT_EQ(g_log, std::vector<std::string>{
                         "brush presets after number 1 skipped: the brush presets hold an unknown type \"what\""});

    // Version 1 and 2 records likewise.
    g_log.clear();
    Bytes records = fixtures::AbrRecordFile(1, {fixtures::AbrComputedRecord(25, 19, 80, 0, 90)});
    // The record count is the big-endian number in bytes 2 and 3, and this is its low byte.
    records[3] = 2;  // two records, the second missing
    // The second record is a header alone: type 1 and length 0x00000100 = 256, with no data behind
    // it.
    records.insert(records.end(), {0, 1, 0, 0, 1, 0});
    Import partial(dir_.Write("records.abr", records));
    ASSERT_EQ(partial.status, VELMO_OK) << partial.message;
    EXPECT_EQ(partial.count(), 1u);
    EXPECT_EQ(g_log,
              std::vector<std::string>{"records after number 1 skipped: record 2 runs past the end of the file"});

    // Sampled records past the 4096-tip cap of every version: the first
    // 4096 are kept, the rest logged; a computed record takes no tip.
    for (const uint16_t version : {1, 2}) {
        g_log.clear();
        // The sampled records number one more than the limit, and the last of them is where
        // reading stops.
        std::vector<Bytes> sampled(4097, fixtures::AbrSampledRecord(version, 25, "", 1, 1, 8, false, {255}));
        // This record would need no tip, but it stands behind the one that stopped the reader. The
        // count of exactly 4096 shows it is not reached.
        sampled.push_back(fixtures::AbrComputedRecord(25, 19, 80, 0, 90));
        Import capped(dir_.Write("capped.abr", fixtures::AbrRecordFile(version, sampled)));
        ASSERT_EQ(capped.status, VELMO_OK) << capped.message;
        EXPECT_EQ(capped.count(), 4096u) << version;
        EXPECT_EQ(g_log, std::vector<std::string>{"records after number 4096 skipped: it holds more than 4096 "
                                                  "sampled tips"})
            << version;
    }
}

// Each preset stays in the list with its own size whatever happens to its tip, and its note tells
// the three causes apart: too large, unreadable or absent.
TEST_F(AbrFile, TipsThatCannotBeUsedLeaveTheRoundDab) {
    // 4097 x 1 is past the tip ceiling; the truncated PackBits tip does not
    // unpack; the next preset's tip still comes over.
    const Bytes file = fixtures::AbrSectionFile(
        6, 2,
        {{"samp", fixtures::AbrSampledEntry("wide", 2, 4097, 1, 8, false, Bytes(4097, 255))},
         {"samp", fixtures::AbrSampledEntry("bad", 2, 40, 3, 8, true, Bytes(120, 3))},
         {"samp", fixtures::AbrSampledEntry("fine", 2, 2, 1, 8, false, {1, 2})},
         {"desc", fixtures::AbrPresetsPayload({SampledPreset("Wide", "wide", 300), SampledPreset("Bad", "bad", 30),
                                               SampledPreset("Lost", "gone", 30), SampledPreset("Fine", "fine", 2)})}});
    // Damage "bad": its first row's packed length claims far more bytes.
    Bytes damaged = file;
    // The "bad" entry's row lengths follow its ID, the preamble and 19 bytes.
    const auto at = std::search(damaged.begin(), damaged.end(),
                                std::begin("\x03"
                                           "bad"),
                                std::end("\x03"
                                         "bad") -
                                    1);
    // The bytes sought are the ID as the tip entry stores it, a length byte of 3 and then the
    // letters. The first match is the tip itself, because its section comes before the presets.
    ASSERT_NE(at, damaged.end());
    // The steps are 4 bytes for the length byte and "bad", 264 of preamble, and 19 for the
    // rectangle (16), the depth (2) and the compression byte (1).
    const size_t rows = size_t(at - damaged.begin()) + 4 + 264 + 19;
    // Row lengths are big-endian and 16 bits wide, so a high byte of 0x7F claims at least 0x7F00 =
    // 32512 bytes, far more than the entry holds.
    damaged[rows] = 0x7F;
    Import import(dir_.Write("tips.abr", damaged));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 4u);
    EXPECT_EQ(import.notes(0), "tip larger than 4096 by 4096 pixels: round dab used");
    EXPECT_EQ(import.notes(1), "tip could not be read: round dab used");
    EXPECT_EQ(import.notes(2), "tip not in the file: round dab used");
    EXPECT_EQ(import.notes(3), "");
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(import.brush(i).params.has_tip, 0u) << i;
    // The size is the preset's diameter and outlives the loss of the tip.
    EXPECT_FLOAT_EQ(import.brush(0).params.size, 300.0f);
    EXPECT_EQ(import.brush(3).params.has_tip, 1u);
    // The oversized tip alone is logged. The unreadable and the absent one are told in the brush's
    // notes and nowhere else.
    EXPECT_EQ(g_log, std::vector<std::string>{"tip \"wide\" is larger than 4096 by 4096 pixels: round dab used"});
}

// The budget counts a tip again for each brush that uses it, although the pixels are held once. It
// therefore bounds what the brushes add up to, not the memory taken here.
TEST_F(AbrFile, EachBrushKeepingATipIsChargedToThePixelBudget) {
    // One 4096 x 4096 tip (16 MiB) named by 17 presets: the 256 MiB budget
    // takes 16 of them, sharing one block; the 17th gets the round dab.
    const uint32_t side = 4096;
    // 4096 is the largest side allowed, so this tip passes the size check and the budget alone can
    // refuse it.
    const Bytes file = fixtures::AbrSectionFile(
        6, 2,
        {{"samp", fixtures::AbrSampledEntry("big", 2, side, side, 8, true, Bytes(size_t(side) * side, 255))},
         {"desc", fixtures::AbrPresetsPayload(std::vector<AbrValue>(17, SampledPreset("Big", "big", 100)))}});
    Import import(dir_.Write("big.abr", file));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    ASSERT_EQ(import.count(), 17u);
    for (size_t i = 0; i < 16; ++i) {
        EXPECT_EQ(import.brush(i).params.has_tip, 1u) << i;
        // Sharing is checked against brush 0: sixteen copies of the pixels would pass the has_tip
        // check but fail this one.
        EXPECT_TRUE(import.brush(i).tip.pixels.SharesBlockWith(import.brush(0).tip.pixels)) << i;
    }
    // The 17th use would bring the total to 272 MiB. The import still succeeds, and the note names
    // the tip that was left out.
    EXPECT_EQ(import.brush(16).params.has_tip, 0u);
    EXPECT_EQ(import.notes(16), "tip \"big\" left out: this file's images run past what one import holds");
}

// One row of PackBits as a tip holds it: the row's packed length, then the
// packed bytes (n < 128: n + 1 bytes as they are; n > 128: the next byte
// 257 - n times; 128: nothing).  A row unpacks to exactly its width or the
// tip does not decode.
TEST(AbrImageDecode, PackBitsRowsUnpackExactlyOrNotAtAll) {
    // At width 5, 0xFE (254) repeats the 7 three times and 0x01 copies two bytes, five in all.
    // 0xFD makes four sevens, so the row would have six. 0x03 asks for four bytes where two are
    // left, and 0x00 copies one byte and ends the row at four. At 16 bits a width of 2 means four
    // unpacked bytes, 12 12 34 56, of which bytes 0 and 2 are kept.
    const struct {
        const char* what;
        int64_t width;
        uint32_t depth;
        Bytes packed;
        bool decodes;
        Bytes pixels;
    } cases[] = {
        {"a run, then a literal", 5, 8, {0xFE, 7, 0x01, 8, 9}, true, {7, 7, 7, 8, 9}},
        {"a 128 between them is nothing", 5, 8, {0xFE, 7, 0x80, 0x01, 8, 9}, true, {7, 7, 7, 8, 9}},
        {"a run past the row", 5, 8, {0xFD, 7, 0x01, 8, 9}, false, {}},
        {"a literal past the row", 5, 8, {0xFE, 7, 0x02, 8, 9, 10}, false, {}},
        {"a literal the row does not hold", 5, 8, {0xFE, 7, 0x03, 8, 9}, false, {}},
        {"a row short of the width", 5, 8, {0xFE, 7, 0x00, 8}, false, {}},
        // 16-bit samples keep their high bytes: 12 12 | 34 56.
        {"16 bits, split across a run and a literal", 2, 16, {0xFF, 0x12, 0x01, 0x34, 0x56}, true, {0x12, 0x34}},
    };
    for (const auto& c : cases) {
        // The length is two bytes, big-endian. The high byte can stay 0 because the packed rows
        // here are at most 6 bytes long.
        Bytes channel = {0, uint8_t(c.packed.size())};  // the one row's packed length
        channel.insert(channel.end(), c.packed.begin(), c.packed.end());
        // The image is filled in by hand, without the file reader, so each field the decoder goes
        // by must be set here. Compression 1 is PackBits, and well_formed is what the reader would
        // otherwise have set.
        AbrImage image;
        image.width = c.width;
        image.height = 1;
        image.depth = c.depth;
        image.compression = 1;
        image.channels[0] = channel;
        image.well_formed = true;
        GrayPlane plane;
        EXPECT_EQ(DecodeAbrImage(image, plane), c.decodes) << c.what;
        // After a failed decode the plane's content is left open, so it is compared only when the
        // row decodes.
        if (c.decodes) {
            EXPECT_EQ(plane.pixels, c.pixels) << c.what;
        }
    }
}

}  // namespace
}  // namespace velmo
