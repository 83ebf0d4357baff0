// No file may keep an import busy for long, and no real file may lose a
// brush to that rule.  A member, text or image that many records share is
// unpacked, decoded or failed once; work that cannot be shared (the same
// large text mapped again and again) stops once the import's allowance,
// which grows with the file, is spent, and ends as an import of a damaged
// bundle does: the presets read so far become brushes with their notes, and
// every later one is skipped with its log line.  The bounds are read from
// the allowance's own accounting after each import.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>

#include "codecs/image_decoders.h"
#include "codecs/zip_reader.h"
#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/plugin_frame.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "preset_fixtures.h"
#include "recording_host.h"
#include "repeat_bundles.h"
#include "slot_import.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::KppOfZeros;
using fixtures::RawZeros;
using fixtures::RealPreset;
using fixtures::RealThenCopiesOf;
using fixtures::ShortGreyPng;
using fixtures::ZipMember;

using fixtures::g_log;

std::string Skipped(const std::string& member) { return "skipped unreadable preset " + member; }

class ImportWork : public ::testing::Test {
protected:
    const fixtures::RecordingHostScope host_;

    // Imports `members` as a bundle through the slot.  The allowance was
    // the one for the file's size, and the import kept within it.
    const fixtures::SlotImport& Import(const std::vector<ZipMember>& members) {
        const std::string path = dir_.Write("bomb.bundle", fixtures::ZipArchive(members));
        import_.emplace(path, ImportHooks{}, &work_);
        const uint64_t file_size = std::filesystem::file_size(path);
        EXPECT_EQ(work_.input_bytes, file_size);
        EXPECT_EQ(work_.allowance, ImportWorkAllowanceFor(file_size));
        EXPECT_LE(work_.spent, work_.allowance);
        return *import_;
    }

    // Every preset record after the first `kept` is skipped with its own
    // log line, in archive order.
    static void ExpectSkippedFrom(const std::vector<ZipMember>& members, size_t kept) {
        ASSERT_EQ(g_log.size(), members.size() - kept);
        for (size_t i = 0; i < g_log.size(); ++i) ASSERT_EQ(g_log[i], Skipped(members[kept + i].name)) << i;
    }

    // The real preset alone became a brush; every other record is logged.
    static void ExpectRealPresetAlone(const fixtures::SlotImport& import, const std::vector<ZipMember>& members) {
        ASSERT_EQ(import.status, VELMO_OK) << import.message;
        ASSERT_EQ(import.count(), 1u);
        EXPECT_EQ(import.name(0), "Real");
        ExpectSkippedFrom(members, 1);
    }

    fixtures::TempDir dir_;
    std::optional<fixtures::SlotImport> import_;
    ImportWorkFigures work_;
};

TEST_F(ImportWork, SharedMembersThatGiveNoPresetAreUnpackedOnce) {
    // A real preset, then records that share one member whose unpacking
    // gives no preset text; unpacked for each record, they would cost
    // minutes.  The work is the file read and one unpacking of the member.
    //   zeros:    a Deflate member that unpacks to 256 MiB of zeros;
    //   too long: a preset whose zTXt text inflates to a byte past the
    //             256 MiB a text may take.
    ZipMember zeros{"paintoppresets/zeros.kpp", {}, true};
    zeros.raw = RawZeros(kMaxZipMemberBytes);
    zeros.uncompressed_size = uint32_t(kMaxZipMemberBytes);
    const ZipMember too_long{"paintoppresets/long.kpp", KppOfZeros(kMaxPresetTextBytes + 1)};
    const struct {
        const char* what;
        std::vector<ZipMember> members;
        uint64_t one_unpacking;
    } cases[] = {
        {"zeros", RealThenCopiesOf(zeros, 65533), kMaxZipMemberBytes},
        {"too long", RealThenCopiesOf(too_long, kMaxBundlePresets - 2), too_long.data.size() + kMaxPresetTextBytes},
    };
    for (const auto& c : cases) {
        g_log.clear();
        ExpectRealPresetAlone(Import(c.members), c.members);
        EXPECT_LE(work_.spent, work_.input_bytes + c.one_unpacking + (1 << 20)) << c.what;
    }

    // The allowance belonged to that import: readers called on their own
    // are not held by it, and the next import starts afresh.
    const std::string small = dir_.Write("small.bundle", fixtures::ZipArchive({RealPreset()}));
    ByteBuffer bytes;
    UnpackedMember member;
    WorkAllowance work;
    ASSERT_TRUE(ReadWholeFile(work, small, bytes));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZipDirectory(work, bytes, entries));
    EXPECT_TRUE(UnpackZipMember(work, bytes, entries[0], member));
    const fixtures::SlotImport next(small);
    EXPECT_EQ(next.status, VELMO_OK) << next.message;
    EXPECT_EQ(next.count(), 1u);
}

TEST_F(ImportWork, ImageThatNeverDecodesIsTriedOnce) {
    // 4096 small presets that all name one image; a failed image is not
    // charged to the pixel budget, so without the import remembering the
    // failure each preset would unpack or decode it again.
    //   tip:     a member that unpacks to 256 MiB of zeros, not an image;
    //   pattern: an 8192 x 8192 grey PNG whose data stops one row short, so
    //            the decoder inflates 64 MiB before it fails.
    //   vector:  an SVG tip member that unpacks to 256 MiB of zeros, read
    //            for the size it is drawn at.
    // Every preset still becomes a brush, with the image's note.
    const Bytes short_png = ShortGreyPng(8192);
    const ZipMember zero_tip = fixtures::ZerosMember("brushes/big.png", kMaxZipMemberBytes);

    const struct {
        const char* what;
        std::pair<std::string, std::string> param;
        std::vector<std::pair<std::string, std::string>> more;
        ZipMember image;
        std::string note;
        uint64_t one_try;  // the work of one unpacking and decoding
    } cases[] = {
        {"tip",
         {"brush_definition", "<Brush type=\"png_brush\" filename=\"big.png\"/> "},
         {},
         zero_tip,
         "tip \"big.png\" could not be read: round dab used",
         kMaxZipMemberBytes},
        {"vector tip",
         {"brush_definition", "<Brush type=\"svg_brush\" filename=\"big.svg\"/> "},
         {},
         fixtures::ZerosMember("brushes/big.svg", kMaxZipMemberBytes),
         "tip \"big.svg\" is a vector tip: round dab used",
         kMaxZipMemberBytes},
        {"pattern",
         {"Texture/Pattern/Enabled", "true"},
         {{"Texture/Pattern/PatternFileName", "big.png"}},
         {"patterns/big.png", short_png, true},
         "pattern \"big.png\" could not be read: no paper texture",
         short_png.size() + 4 * kMaxDecoderAllocation},
    };
    for (const auto& c : cases) {
        g_log.clear();
        auto params = c.more;
        params.insert(params.begin(), c.param);
        const std::vector<ZipMember> members = fixtures::PresetsNaming(c.image, params, kMaxBundlePresets);
        const fixtures::SlotImport& import = Import(members);
        ASSERT_EQ(import.status, VELMO_OK) << c.what << ": " << import.message;
        ASSERT_EQ(import.count(), size_t(kMaxBundlePresets)) << c.what;
        for (size_t i = 0; i < import.count(); ++i) {
            ASSERT_NE(import.notes(i).find(c.note), std::string::npos) << c.what << " " << i << ": " << import.notes(i);
        }
        EXPECT_TRUE(g_log.empty()) << c.what;
        EXPECT_FALSE(work_.refused) << c.what;
        // Each preset costs its member and its text twice; the image, once.
        EXPECT_LE(work_.spent, 4 * work_.input_bytes + c.one_try) << c.what;
    }
}

TEST_F(ImportWork, OneLargeTextMappedAgainAndAgainStopsAtTheAllowance) {
    // Records that share one readable preset whose text is 16 MiB of zeros
    // in a zTXt chunk: each is a brush of its own, so each unpacks and
    // indexes the text.  A record costs the stored member once and the text
    // three times: inflated (its stream suggests a far shorter text, so it
    // is counted to its end, then inflated again into a buffer of its
    // length), then indexed; the file read comes first.  So the
    // number of brushes is exactly what the allowance for the file's size
    // pays for.
    constexpr uint64_t kText = 16 << 20;
    const ZipMember large{"paintoppresets/large.kpp", KppOfZeros(kText)};
    const std::vector<ZipMember> members = RealThenCopiesOf(large, kMaxBundlePresets - 1, false);
    const fixtures::SlotImport& import = Import(members);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;

    const uint64_t per_record = large.data.size() + 3 * kText;
    const uint64_t paid_for = (work_.allowance - work_.input_bytes) / per_record;
    ASSERT_LT(paid_for, members.size());
    EXPECT_TRUE(work_.refused);
    EXPECT_EQ(import.count(), paid_for);
    ExpectSkippedFrom(members, paid_for);
}

TEST_F(ImportWork, RealShapedBundleOf4096PresetsLosesNothing) {
    // The presets of krita-data's largest bundle, each text moved into an
    // uncompressed tEXt chunk and the member deflated, so that the archive
    // is as small as those texts can make it, repeated to 4096 members.
    const std::string source = std::string(VELMO_KRITA_DATA) + "/bundles/Krita_4_Default_Resources.bundle";
    ByteBuffer archive;
    WorkAllowance work;
    ASSERT_TRUE(ReadWholeFile(work, source, archive));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZipDirectory(work, archive, entries));
    std::vector<ZipMember> presets;
    for (const ZipEntry& entry : entries) {
        UnpackedMember member;
        PresetText xml;
        if (!std::string_view(entry.name).starts_with("paintoppresets/")) continue;
        if (!UnpackZipMember(work, archive, entry, member) || !ExtractPresetXml(work, member.bytes, xml)) continue;
        const Bytes text_chunk = fixtures::TextChunkData("preset", std::string(xml.text));
        presets.push_back({"", fixtures::PngFile({{"tEXt", text_chunk}, {"IEND", {}}})});
        presets.back().raw = fixtures::RawDeflate(presets.back().data);
        presets.back().deflate = true;
    }
    ASSERT_GT(presets.size(), 100u);
    std::vector<ZipMember> members;
    for (uint32_t i = 0; i < kMaxBundlePresets; ++i) {
        members.push_back(presets[i % presets.size()]);
        members.back().name = "paintoppresets/p" + std::to_string(i) + ".kpp";
    }
    const fixtures::SlotImport& import = Import(members);
    ASSERT_EQ(import.status, VELMO_OK) << import.message;
    EXPECT_EQ(import.count(), size_t(kMaxBundlePresets));
    EXPECT_TRUE(g_log.empty()) << g_log.front();
    EXPECT_FALSE(work_.refused);
    // The factor alone pays for it, without the base.
    EXPECT_LE(work_.spent, work_.input_bytes * kImportWorkPerInputByte);
    std::printf("[ work     ] %.2f bytes of work per byte of input\n", double(work_.spent) / double(work_.input_bytes));
}

// Readers called on their own, under an allowance set for the test: each
// kind of work is charged what it produces, before it is done or right
// after each slice of it.
class Allowance : public ::testing::Test {
protected:
    WorkAllowance work;  // set for each case
};

TEST_F(Allowance, EachKindOfWorkIsChargedWhatItProduces) {
    fixtures::TempDir dir;
    const Bytes grey_png = fixtures::EncodePng(512, 512, 1, Bytes(512 * 512, 9));
    const std::string png_path = dir.Write("tip.png", grey_png);
    const std::string small_text(3000, 'x');
    const Bytes small_kpp = fixtures::KppFile(small_text, "zTXt");
    // 5 MB: past the buffer that inflating starts with.
    const std::string long_text(5000000, 'y');
    const Bytes long_kpp = fixtures::PngFile({{"zTXt", fixtures::ZTxtChunkData("preset", long_text)}});
    const Bytes plain_kpp = fixtures::KppFile(small_text, "tEXt");
    const Bytes member_data(100000, 7);
    const Bytes archive = fixtures::ZipArchive({{"stored", member_data}, {"deflated", member_data, true}});
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZipDirectory(work, archive, entries));

    auto read_file = [&] {
        ByteBuffer out;
        return ReadWholeFile(work, png_path, out);
    };
    auto extract = [&](size_t index) {
        return [&, index] {
            UnpackedMember member;
            return UnpackZipMember(work, archive, entries[index], member);
        };
    };
    auto text_of = [this](const Bytes& kpp) {
        return [this, &kpp] {
            PresetText xml;
            return ExtractPresetXml(work, kpp, xml).ok();
        };
    };
    const struct {
        const char* what;
        std::function<bool()> work;
        uint64_t cost;
    } cases[] = {
        {"file read", read_file, grey_png.size()},
        {"stored member", extract(0), member_data.size()},
        {"deflated member", extract(1), member_data.size()},
        // A text is charged as inflated, then once more for its index; one
        // that outgrew the first buffer, once more for its second inflating.
        {"few-kilobyte compressed text", text_of(small_kpp), 2 * small_text.size()},
        {"5 MB compressed text", text_of(long_kpp), 3 * long_text.size()},
        {"plain text", text_of(plain_kpp), small_text.size()},
    };
    for (const auto& c : cases) {
        work = FixedWorkAllowance(c.cost - 1);
        EXPECT_FALSE(c.work()) << c.what;
        work = FixedWorkAllowance(c.cost);
        EXPECT_TRUE(c.work()) << c.what;
        EXPECT_EQ(work.figures.spent, c.cost) << c.what;
    }
}

TEST_F(Allowance, ImageDecodesAreChargedOnlyWhenTheyFail) {
    // A decode that succeeds is bounded by the pixel budget, not the
    // allowance; one that fails is charged what it asked for, and none
    // starts once the allowance is spent.
    const Bytes good = fixtures::EncodePng(512, 512, 1, Bytes(512 * 512, 9));
    const Bytes truncated = ShortGreyPng(512);
    DecodedPng image;
    work = FixedWorkAllowance(1);
    EXPECT_TRUE(DecodePng(work, good, image));
    EXPECT_EQ(work.figures.spent, 0u);

    work = FixedWorkAllowance(UINT64_MAX - 1);
    EXPECT_FALSE(DecodePng(work, truncated, image));
    EXPECT_GE(work.figures.spent, 512u * 512u);

    work = FixedWorkAllowance(1);
    EXPECT_FALSE(ChargeImportWork(work, 2));
    EXPECT_FALSE(DecodePng(work, good, image));
}

}  // namespace
}  // namespace velmo
