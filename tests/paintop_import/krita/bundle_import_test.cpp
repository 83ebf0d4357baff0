/*
 * Checks how a Krita bundle, a ZIP archive of presets and the images they name, turns into
 * brushes. Each test builds an archive with the fixtures, writes it to a temporary folder, runs it
 * through Import and compares status, message, names, tips or notes. Trouble is reported in two
 * ways that the tests keep apart: a preset that cannot be read costs a line in the shared g_log,
 * while a tip or pattern that cannot be used leaves a note on its own brush. Loops that compare
 * g_log clear it before each import, and hooks let some tests act between the directory read and
 * the member reads.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <stdexcept>

#include "common/file_loading.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/paintop_driver.h"
#include "recording_host.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::ZipMember;

using fixtures::g_log;
// The table exists but its entries are null, so logging has to cope with a missing entry as well
// as with a missing host.
const VelmoHost kHostWithoutLog = {nullptr, nullptr, nullptr, nullptr};

constexpr char kLimitNote[] = "the bundle goes on past 4096 presets; the rest were left out";
constexpr char kNoPresets[] = "the bundle holds no brush presets (paintoppresets/*.kpp or *.myb)";
constexpr char kNotABundle[] = "not a Krita bundle: the zip directory could not be read";

// The full line expected in g_log, with the member's whole path in it. Tests compare it for
// equality, so a change to the wording or the prefix has to be made here too.
std::string Skipped(const std::string& member) { return "rhu.paintop_import|skipped unreadable preset " + member; }

// A preset with an image tip named `tip`; no tip when empty.
Bytes Preset(const std::string& name, const std::string& tip = "",
             const std::vector<std::pair<std::string, std::string>>& more = {}, const std::string& extra = "") {
    std::vector<std::pair<std::string, std::string>> params = more;
    if (!tip.empty()) {
        params.push_back({"brush_definition", "<Brush type=\"gbr_brush\" filename=\"" + tip +
                                                  "\" scale=\"1\" spacing=\"0.1\" angle=\"0\" ColorAsMask=\"1\"/>"});
    }
    // `extra` goes to PresetXml beside the parameters; one test uses it to embed a resource
    // element in the preset.
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush", params, extra));
}

using Import = fixtures::SlotImport;

// Gives each test a recording host and a temporary folder of its own. The host is declared first,
// so it is in place before the folder is made and goes away after it.
class BundleImport : public ::testing::Test {
protected:
    const fixtures::RecordingHostScope host_{fixtures::kRecordingHostWithIds};
    // Returns the path to import. The default file name is the same on each call, so a test that
    // writes in a loop has to import one archive before it writes the next.
    std::string Write(const std::vector<ZipMember>& members, const std::string& file = "b.bundle") {
        return dir_.Write(file, fixtures::ZipArchive(members));
    }
    fixtures::TempDir dir_;
};

TEST_F(BundleImport, TakesPresetMembersInArchiveOrderWithTheirTips) {
    // Three by two pixels of one byte each, hence six values; they are compared unchanged below.
    const Bytes tip = fixtures::GimpBrush(3, 2, 1, {10, 20, 30, 40, 50, 60}, "Tip");
    // The nameless preset takes the stem of its member name; the last one
    // embeds its tip, which a bundle never looks at.
    const Bytes nameless = fixtures::KppFile("<Preset paintopid=\"paintbrush\"> </Preset>");
    const std::string embedded = "<resource type=\"brushes\" filename=\"inside.gbr\"><![CDATA[R0lNUA==]]></resource>";
    const Bytes archive_tip_missing = Preset("Embeds", "inside.gbr", {}, embedded);
    // A perfectly readable preset, put under names that must not count: a folder in other letter
    // case, a suffix of .kpp~ or .png, another folder, and a file merely called
    // paintoppresets.kpp. Since the content is good, only the member name can keep it out.
    const Bytes ignored = Preset("Ignored");
    const std::string path = Write({
        {.name = "mimetype", .data = BytesOf("application/x-krita-resourcebundle")},
        {.name = "paintoppresets/", .data = {}},
        {.name = "paintoppresets/b.kpp", .data = Preset("Bee", "tip.gbr"), .deflate = true},
        {.name = "brushes/tip.gbr", .data = tip, .deflate = true},
        {.name = "PaintOpPresets/upper.kpp", .data = ignored},
        {.name = "paintoppresets/a.kpp", .data = Preset("Ant", "tip.gbr")},
        {.name = "paintoppresets/old.kpp~", .data = ignored},
        {.name = "paintoppresets/thumb.png", .data = ignored},
        {.name = "brushes/loose.kpp", .data = ignored},
        {.name = "paintoppresets.kpp", .data = ignored},
        {.name = "paintoppresets/sub/deep/x.KPP", .data = nameless, .deflate = true},
        {.name = "paintoppresets/e.kpp", .data = archive_tip_missing},
    });
    Import import(path);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.message, "");
    // Bee stays ahead of Ant, so members are not sorted by name. The x comes from sub/deep/x.KPP:
    // subfolders count and the extension matches in either case, although the folder name does
    // not.
    EXPECT_EQ(import.names(), (std::vector<std::string>{"Bee", "Ant", "x", "Embeds"}));
    // The tip lies behind b.kpp and before a.kpp in the archive, and both presets must find it, so
    // the lookup cannot depend on member order.
    for (size_t i : {0, 1}) {
        const ImportedBrush& brush = import.brush(i);
        EXPECT_EQ(brush.params.has_tip, 1u) << i;
        EXPECT_EQ(brush.tip.width, 3) << i;
        EXPECT_EQ(brush.tip.height, 2) << i;
        EXPECT_EQ(brush.tip.pixels, (Bytes{10, 20, 30, 40, 50, 60})) << i;
    }
    // A tip that is not in the archive does not cost the preset: the brush arrives without one and
    // says so in its notes.
    EXPECT_EQ(import.brush(3).params.has_tip, 0u);
    EXPECT_TRUE(import.brush(3).tip.empty());
    EXPECT_EQ(NotesOf(import.brush(3).params), "tip \"inside.gbr\" could not be read: round dab used");
    // A missing tip is told in the notes alone; the log is kept for presets that were skipped.
    EXPECT_TRUE(g_log.empty());
}

TEST_F(BundleImport, SkipsAnUnreadablePresetWithOneLogLine) {
    const Bytes good = Preset("Good");
    Bytes not_png = good;
    // The second byte of a PNG signature is 'P', so this breaks the signature and leaves the rest
    // of the file whole.
    not_png[1] = 'X';
    Bytes corrupt_stream = fixtures::RawDeflate(good);
    // The lowest bit marks the final block and the next two hold its type; OR with 0x06 sets both
    // type bits and leaves the final mark as it was.
    corrupt_stream[0] |= 0x06;  // block type 3, which does not exist
    // The cases break the member at different depths: its content, its compressed stream, the size
    // or method declared for it, and the place of its local header. All must end in the same way,
    // with that one preset skipped.
    struct Case {
        const char* what;
        ZipMember broken;
    } cases[] = {
        {"text, not a png", {.data = BytesOf("<Preset name=\"plain xml\"/>")}},
        {"png signature broken", {.data = not_png}},
        {"png without a preset chunk", {.data = fixtures::EncodePng(1, 1, 1, {0})}},
        {"empty member", {.data = {}}},
        {"corrupt deflate stream", {.data = good, .deflate = true, .raw = corrupt_stream}},
        {"deflate size off by one", {.data = good, .deflate = true, .uncompressed_size = uint32_t(good.size() + 1)}},
        {"method 14", {.data = good, .method = 14}},
        {"local header past the end", {.data = good, .local_header_offset = 0x7FFFFFFF}},
    };
    // The subfolder and the spaces check that the log line repeats the member path as it stands.
    const std::string broken_name = "paintoppresets/Sub Dir/Broken One.kpp";
    for (const Case& c : cases) {
        // The cases carry no name and are const, so the name is set on a copy.
        ZipMember broken = c.broken;
        broken.name = broken_name;
        // The broken member sits between two readable ones, so the import must carry on after it
        // and not just keep what came before. The last preset is deflated, the first stored.
        const std::string path = Write({{.name = "paintoppresets/1.kpp", .data = Preset("First")},
                                        broken,
                                        {.name = "paintoppresets/3.kpp", .data = Preset("Third"), .deflate = true}});
        // The host may leave the log out, or not be there at all.
        for (const VelmoHost* host :
             {&fixtures::kRecordingHostWithIds, &kHostWithoutLog, static_cast<const VelmoHost*>(nullptr)}) {
            g_log.clear();
            // Replaces the host for the next import only; the last round leaves a null host
            // stored.
            StoreHost(host);
            Import import(path);
            ASSERT_EQ(import.status, VELMO_OK) << c.what;
            EXPECT_EQ(import.names(), (std::vector<std::string>{"First", "Third"})) << c.what;
            // Hosts are told apart by address: only the recording one can fill g_log, and it must
            // get exactly one line for the one broken member.
            EXPECT_EQ(g_log, host == &fixtures::kRecordingHostWithIds ? std::vector<std::string>{Skipped(broken_name)}
                                                                      : std::vector<std::string>{})
                << c.what;
        }
    }
}

// Two kinds of failure are kept apart. A file whose directory cannot be read is a format error,
// while a sound directory that yields no usable preset is "not found".
TEST_F(BundleImport, FailuresGiveTheirStatusAndMessage) {
    const Bytes good = Preset("Good");
    // An end record that claims two members where the directory holds one refuses the whole file,
    // even though that one is readable. The name paintoppresets/kpp has no dot and so no
    // extension, which makes it no preset.
    struct Case {
        const char* what;
        Bytes file;
        int32_t status;
        const char* message;
        std::vector<std::string> log;
    } cases[] = {
        {"plain text", BytesOf("this is no zip archive at all, only text"), VELMO_ERR_FORMAT, kNotABundle, {}},
        {"a preset file named .bundle", good, VELMO_ERR_FORMAT, kNotABundle, {}},
        {"directory claims a record too many",
         fixtures::ZipArchive({{.name = "paintoppresets/a.kpp", .data = good}}, {.total_records = 2}),
         VELMO_ERR_FORMAT,
         kNotABundle,
         {}},
        {"no members", fixtures::ZipArchive({}), VELMO_ERR_NOT_FOUND, kNoPresets, {}},
        {"no preset members",
         fixtures::ZipArchive({{.name = "paintoppresets/a.kpp~", .data = good},
                               {.name = "paintoppresets/a.png", .data = good},
                               {.name = "PaintOpPresets/a.kpp", .data = good},
                               {.name = "brushes/a.kpp", .data = good},
                               {.name = "paintoppresets/kpp", .data = good}}),
         VELMO_ERR_NOT_FOUND,
         kNoPresets,
         {}},
        {"every preset unreadable",
         fixtures::ZipArchive({{.name = "paintoppresets/x.kpp", .data = BytesOf("x")},
                               {.name = "paintoppresets/y.kpp", .data = good, .method = 12}}),
         VELMO_ERR_NOT_FOUND,
         kNoPresets,
         {Skipped("paintoppresets/x.kpp"), Skipped("paintoppresets/y.kpp")}},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // The upper-case suffix shows that the file is taken for a bundle whatever the case of its
        // extension.
        Import import(dir_.Write("f.BUNDLE", c.file));
        EXPECT_EQ(import.status, c.status) << c.what;
        EXPECT_EQ(import.message, c.message) << c.what;
        // A failed import hands out no handle, so there is nothing to release.
        EXPECT_EQ(import.handle, nullptr) << c.what;
        // Presets skipped on the way to a failure are still logged, one line each in archive
        // order.
        EXPECT_EQ(g_log, c.log) << c.what;
    }
}

TEST_F(BundleImport, AFileChangedAfterItsDirectoryLosesOnlyWhatItNoLongerHolds) {
    // A stored preset naming a tip, the tip, and a second preset, in that
    // order, all stored so their bytes lie as written.
    const Bytes tip = fixtures::GimpBrush(2, 1, 1, {10, 20}, "Tip");
    // The layout also gives where each local header starts, which the cuts below are measured
    // from.
    const fixtures::ZipLayout layout =
        fixtures::ZipArchiveLayout({{.name = "paintoppresets/1.kpp", .data = Preset("First", "tip.gbr")},
                                    {.name = "brushes/tip.gbr", .data = tip},
                                    {.name = "paintoppresets/3.kpp", .data = Preset("Third")}});
    const std::string path = dir_.Write("b.bundle", layout.bytes);
    // A cut 35 bytes past the start of the tip's local header takes the tip's data and all that
    // follows, so the first preset loses its tip and the third preset is gone. A cut 100 bytes
    // into the third member lies behind the tip, which still reads.
    struct Case {
        const char* what;
        uint64_t cut_at;
        std::vector<std::string> names;
        bool first_has_tip;
    } cases[] = {
        {"unchanged", layout.bytes.size(), {"First", "Third"}, true},
        {"cut inside the tip", layout.local_offsets[1] + 35, {"First"}, false},
        {"cut inside the last preset", layout.local_offsets[2] + 100, {"First"}, true},
    };
    for (const Case& c : cases) {
        g_log.clear();
        // The previous case left the file truncated, so it is written anew in full.
        dir_.Write("b.bundle", layout.bytes);
        // The change, made between the directory read and the member reads.
        ImportHooks hooks;
        // By now the directory has been read and still lists all three members. In the unchanged
        // case cut_at is the full size, and the resize does nothing.
        hooks.after_bundle_directory = [&](std::string_view changed) {
            std::filesystem::resize_file(std::string(changed), c.cut_at);
        };
        Import import(path, hooks, nullptr);
        ASSERT_EQ(import.status, VELMO_OK) << c.what;
        EXPECT_EQ(import.names(), c.names) << c.what;
        EXPECT_EQ(import.brush(0).params.has_tip, c.first_has_tip ? 1u : 0u) << c.what;
        if (!c.first_has_tip) {
            EXPECT_EQ(import.notes(0), "tip \"tip.gbr\" could not be read: round dab used") << c.what;
        }
        // Two names mean nothing was skipped. In both cut cases the third preset is logged, but
        // the lost tip is not.
        EXPECT_EQ(g_log, c.names.size() == 2 ? std::vector<std::string>{}
                                             : std::vector<std::string>{Skipped("paintoppresets/3.kpp")})
            << c.what;
    }
}

// Whatever is thrown out of an import fails it cleanly: a memory failure
// with the memory message, anything else as the plug-in's own fault, never
// blamed on the file's size.  The hook throws from inside the import.
TEST_F(BundleImport, ThrownFailuresAreToldApart) {
    const std::string path =
        dir_.Write("b.bundle", fixtures::ZipArchive({{.name = "paintoppresets/1.kpp", .data = Preset("First")}}));
    // std::length_error derives from std::logic_error, yet the two need different messages, so a
    // handler for the wider type must not come first. The thrown int is no std::exception and is
    // reached only by a catch-all.
    struct Case {
        const char* what;
        std::function<void()> thrower;
        std::string message;
    } cases[] = {
        {"allocation", [] { throw std::bad_alloc(); }, kOutOfMemoryMessage},
        {"length", [] { throw std::length_error("vector"); }, kOutOfMemoryMessage},
        {"logic", [] { throw std::logic_error("a fault"); }, kInternalErrorMessage},
        {"not an exception type", [] { throw 7; }, kInternalErrorMessage},
    };
    for (const Case& c : cases) {
        ImportHooks hooks;
        hooks.after_bundle_directory = [&](std::string_view) { c.thrower(); };
        Import import(path, hooks, nullptr);
        // All four share one status, so the message alone tells them apart.
        EXPECT_EQ(import.status, VELMO_ERR_FORMAT) << c.what;
        EXPECT_EQ(import.handle, nullptr) << c.what;
        EXPECT_EQ(import.message, c.message) << c.what;
    }
    // The next import is not touched by those.
    Import after(path);
    // The same file now imports without the hook, which also shows that the failures above came
    // from the throw and not from the archive.
    EXPECT_EQ(after.status, VELMO_OK) << after.message;
}

TEST_F(BundleImport, ReadsOnlyTheDirectoryAndTheMembersItsPresetsName) {
    // A preset and its tip at the start, then a hole of zeros written as a
    // sparse file, then the directory: the hole stands for the patterns and
    // gradients a large bundle carries that no preset names.  A whole-file
    // read would refuse the file's size; the 4 GiB one is past what a ZIP
    // without its 64-bit extension can place.
    const Bytes tip = fixtures::GimpBrush(2, 1, 1, {10, 20}, "Tip");
    const fixtures::ZipLayout layout =
        fixtures::ZipArchiveLayout({{.name = "paintoppresets/p.kpp", .data = Preset("Padded", "tip.gbr")},
                                    {.name = "brushes/tip.gbr", .data = tip, .deflate = true}});
    // Writes the members, skips `hole` bytes and writes the directory and end record behind them.
    // Local header offsets stay right because the members do not move; only the directory's own
    // offset has to be patched.
    const auto padded = [&](const std::string& name, uint64_t hole) {
        const std::string path =
            dir_.Write(name, Bytes(layout.bytes.begin(), layout.bytes.begin() + layout.directory_offset));
        // Opening for both reading and writing keeps the bytes already there; with out alone the
        // file would be emptied.
        std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
        Bytes tail(layout.bytes.begin() + layout.directory_offset, layout.bytes.end());
        const uint64_t directory_at = layout.directory_offset + hole;
        // The end record holds the directory's offset 16 bytes in, as four bytes with the lowest
        // first.
        const size_t end_field = layout.end_record_offset - layout.directory_offset + 16;
        for (int i = 0; i < 4; ++i) tail[end_field + size_t(i)] = uint8_t(directory_at >> (8 * i));
        file.seekp(std::streamoff(directory_at));
        file.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
        return path;
    };
    constexpr uint64_t kMiB = 1 << 20;
    {
        // The file passes 600 MiB while the work spent must stay under 200 KiB, so reading the
        // hole would fail this at once.
        ImportWorkFigures work;
        Import import(padded("padded.bundle", 600 * kMiB), ImportHooks{}, &work);
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        EXPECT_EQ(import.names(), std::vector<std::string>{"Padded"});
        EXPECT_EQ(import.brush(0).params.has_tip, 1u);
        EXPECT_LT(work.spent, 200 * 1024u);  // the tail, two members and the preset's work
        EXPECT_EQ(work.input_bytes, kMaxWorkGrowthInputBytes);
    }
    // The hole is chosen so that the file comes to 2^32 + 1 bytes, one past 4 GiB. The directory
    // still starts below 2^32, so its offset fits the four-byte field and is not cut short.
    const uint64_t past_4_gib = (uint64_t(1) << 32) + 1 - layout.bytes.size();
    const std::string large = padded("too_large.bundle", past_4_gib);
    Import too_large(large);
    // Refused as a file that could not be read, not as a damaged bundle.
    EXPECT_EQ(too_large.status, VELMO_ERR_NOT_FOUND);
    EXPECT_EQ(too_large.message, "could not read " + large);
}

// The limit counts brushes that were made, not members that were tried, and the note about it goes
// on the last brush.
TEST_F(BundleImport, StopsAtTheFourThousandNinetySixthBrush) {
    // Tiny stored presets with plain text chunks keep this quick; names
    // p0000 on, in order.
    const Bytes preset = fixtures::KppFile("<Preset paintopid=\"paintbrush\"> </Preset>", "tEXt");
    auto Presets = [&](size_t count, size_t first_number) {
        std::vector<ZipMember> members;
        for (size_t i = 0; i < count; ++i) {
            char name[32];
            // The presets have no name of their own, so the stem, such as p0001, becomes the brush
            // name and shows which member came first.
            std::snprintf(name, sizeof name, "paintoppresets/p%04zu.kpp", first_number + i);
            members.push_back({.name = name, .data = preset});
        }
        return members;
    };
    struct Case {
        const char* what;
        std::vector<ZipMember> members;
        size_t brushes;
        bool note;
        std::vector<std::string> log;
    } cases[] = {
        {"4097 readable", Presets(4097, 0), 4096, true, {}},
        {"4095 readable", Presets(4095, 0), 4095, false, {}},
    };
    // Exactly 4096 readable behind a damaged one: the damaged one counts for
    // nothing, and a damaged member past the 4096th is never looked at.
    std::vector<ZipMember> damaged_first = Presets(4096, 1);
    damaged_first.insert(damaged_first.begin(), {.name = "paintoppresets/damaged.kpp", .data = BytesOf("x")});
    damaged_first.push_back({.name = "paintoppresets/late.kpp", .data = BytesOf("x")});
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Here 4098 members give 4096 brushes. The note appears because a preset member is left behind
    // the last brush, and the absence of late.kpp from the log shows that it was not tried.
    all.push_back({"4096 readable, damaged before and after",
                   damaged_first,
                   4096,
                   true,
                   {Skipped("paintoppresets/damaged.kpp")}});

    for (const Case& c : all) {
        g_log.clear();
        Import import(Write(c.members));
        ASSERT_EQ(import.status, VELMO_OK) << c.what;
        ASSERT_EQ(import.count(), c.brushes) << c.what;
        EXPECT_EQ(g_log, c.log) << c.what;
        // Only the damaged case logs anything, and its readable presets start at 1 instead of 0.
        const size_t first = c.log.empty() ? 0 : 1;
        EXPECT_EQ(NameOf(import.brush(0).params), "p" + std::string(first ? "0001" : "0000")) << c.what;
        EXPECT_EQ(NotesOf(import.brush(c.brushes - 1).params), c.note ? kLimitNote : "") << c.what;
        // The brush before the last must be free of the note, so it is not spread over the whole
        // import.
        EXPECT_EQ(NotesOf(import.brush(c.brushes - 2).params), "") << c.what;
    }
}

TEST_F(BundleImport, PresetsShareOneImageBudget) {
    // 16 MiB tips: after a 1-pixel tip and fifteen big ones, 16 MiB - 1 is
    // left, so the next big tip does not fit; from then on no tip or
    // pattern is looked up, while the presets still come through.
    constexpr int32_t kSide = 4096;
    // One byte for each pixel: 4096 x 4096 = 16,777,216 bytes, which is 16 MiB.
    const Bytes big = fixtures::GimpBrush(kSide, kSide, 1, Bytes(size_t(kSide) * kSide, 7), "Big");
    const Bytes small = fixtures::GimpBrush(1, 1, 1, {200}, "Small");
    const std::vector<std::pair<std::string, std::string>> textured = {
        {"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/PatternFileName", "paper.png"}};
    std::vector<ZipMember> members = {
        {.name = "brushes/big.gbr", .data = big},
        {.name = "brushes/small.gbr", .data = small},
        {.name = "patterns/paper.png", .data = fixtures::EncodePng(2, 2, 1, {1, 2, 3, 4})},
        {.name = "paintoppresets/00.kpp", .data = Preset("small", "small.gbr", textured)},
    };
    // Sixteen presets name the same member, and each use counts against the budget although the
    // tip is stored once. Adding 10 gives 11.kpp to 26.kpp, and the presets stand in the archive
    // in the order their brushes are checked, so "big 1" is brush 1.
    for (int i = 1; i <= 16; ++i) {
        members.push_back({.name = "paintoppresets/" + std::to_string(i + 10) + ".kpp",
                           .data = Preset("big " + std::to_string(i), "big.gbr")});
    }
    members.push_back({.name = "paintoppresets/90.kpp", .data = Preset("after", "small.gbr", textured)});

    Import import(Write(members));
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    // One small preset, sixteen big ones and the last: running out of room for images drops no
    // brush.
    ASSERT_EQ(import.count(), 18u);
    EXPECT_EQ(import.brush(0).params.has_tip, 1u);
    EXPECT_EQ(import.brush(0).params.has_texture, 1u);
    for (size_t i = 1; i <= 15; ++i) {
        EXPECT_EQ(import.brush(i).params.has_tip, 1u) << i;
        EXPECT_EQ(import.brush(i).tip.byte_count(), uint64_t(kSide) * kSide) << i;
    }
    // Starts with the quote that closes the file name, so each expected note is the opening text,
    // the name and this.
    const std::string over = "\" left out: this file's images run past what one import holds";
    EXPECT_EQ(NameOf(import.brush(16).params), "big 16");
    EXPECT_EQ(import.brush(16).params.has_tip, 0u);
    EXPECT_TRUE(import.brush(16).tip.empty());
    EXPECT_EQ(NotesOf(import.brush(16).params), "tip \"big.gbr" + over);
    // Names the same one-pixel tip and the same pattern that brush 0 received. They are refused
    // here because an earlier image did not fit, not because of their own size, and each gets its
    // own line in the notes, tip first.
    const ImportedBrush& after = import.brush(17);
    EXPECT_EQ(NameOf(after.params), "after");
    EXPECT_EQ(after.params.has_tip, 0u);
    EXPECT_EQ(after.params.has_texture, 0u);
    EXPECT_EQ(NotesOf(after.params), "tip \"small.gbr" + over + "\npattern \"paper.png" + over);
    EXPECT_TRUE(g_log.empty());
}

}  // namespace
}  // namespace velmo
