// No file may keep an import busy for long.  Small bundles that make one
// large member unpack, decode or inflate again and again stop once the
// import's work allowance is spent, and end as an import of a damaged
// bundle does: the presets read so far become brushes with their notes, and
// every later one is skipped with its log line.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>

#include "file_loading.h"
#include "fixtures.h"
#include "image_decoders.h"
#include "import_limits.h"
#include "kpp_fixtures.h"
#include "plugin_frame.h"
#include "preset_container.h"
#include "preset_fixtures.h"
#include "slot_import.h"
#include "zip_fixtures.h"
#include "zip_reader.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::ZipMember;

// Each bomb below would run for minutes to hours without the allowance.
// With it, the slowest took 20 s on the plain build and 33 s under the
// sanitizers, on a shared two-core machine.
constexpr double kSecondsBound = 120;

std::vector<std::string> g_log;
void RecordLog(const char*, const char* message) { g_log.emplace_back(message); }
const VelmoHost kRecordingHost = {nullptr, nullptr, nullptr, RecordLog};

// A raw Deflate stream of `count` zeros: the zlib stream without its
// 2-byte header and 4-byte check value.
Bytes RawZeros(uint64_t count) {
    const Bytes zlib = fixtures::ZlibZeros(count);
    return Bytes(zlib.begin() + 2, zlib.end() - 4);
}

// A preset with an automatic round tip: nothing for it to look up.
Bytes RoundPreset(const std::string& name) {
    return fixtures::KppFile(fixtures::PresetXml(name, "paintbrush",
                                                 {{"brush_definition",
                                                   "<Brush type=\"auto_brush\"> <MaskGenerator diameter=\"9\" "
                                                   "ratio=\"1\" type=\"circle\"/> </Brush> "}}),
                             "tEXt");
}

ZipMember RealPreset() { return {"paintoppresets/real.kpp", RoundPreset("Real")}; }

// The real preset, `target`, then `copies` central-directory records named
// paintoppresets/copyN.kpp that all point at the local header of `target`,
// with its method and sizes: the archive holds its bytes once.
std::vector<ZipMember> RealThenCopiesOf(const ZipMember& target, uint32_t copies) {
    std::vector<ZipMember> members = {RealPreset(), target};
    const uint32_t local_offset = fixtures::ZipArchiveLayout(members).local_offsets[1];
    for (uint32_t i = 0; i < copies; ++i) {
        ZipMember record{"paintoppresets/copy" + std::to_string(i) + ".kpp", {}};
        record.method = target.deflate ? 8 : 0;
        record.compressed_size = uint32_t(target.raw ? target.raw->size() : target.data.size());
        record.uncompressed_size = target.uncompressed_size.value_or(uint32_t(target.data.size()));
        record.local_header_offset = local_offset;
        members.push_back(std::move(record));
    }
    return members;
}

std::string Skipped(const std::string& member) { return "skipped unreadable preset " + member; }

class ImportWork : public ::testing::Test {
protected:
    void SetUp() override {
        g_log.clear();
        StoreHost(&kRecordingHost);
    }
    void TearDown() override { StoreHost(nullptr); }

    // Imports `members` as a bundle through the slot; prints the time and
    // holds it to the bound.
    const fixtures::SlotImport& ImportTimed(const std::vector<ZipMember>& members) {
        const std::string path = dir_.Write("bomb.bundle", fixtures::ZipArchive(members));
        const auto start = std::chrono::steady_clock::now();
        import_.emplace(path);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("[ time     ] %.1f s\n", seconds);
        EXPECT_LT(seconds, kSecondsBound);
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
};

TEST_F(ImportWork, RecordsSharingOneLargeMemberStopUnpackingIt) {
    // A real preset, then 65534 records of one Deflate member that unpacks
    // to 256 MiB of zeros (no preset text): each record would unpack it
    // again, half a second apiece.
    ZipMember zeros{"paintoppresets/zeros.kpp", {}, true};
    zeros.raw = RawZeros(kMaxZipMemberBytes);
    zeros.uncompressed_size = uint32_t(kMaxZipMemberBytes);
    const std::vector<ZipMember> members = RealThenCopiesOf(zeros, 65533);
    ExpectRealPresetAlone(ImportTimed(members), members);

    // The spent allowance belonged to that import: readers called on their
    // own are not held by it, and the next import starts afresh.
    const std::string small = dir_.Write("small.bundle", fixtures::ZipArchive({RealPreset()}));
    std::vector<uint8_t> bytes, member;
    ASSERT_TRUE(ReadWholeFile(small, bytes));
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZipDirectory(bytes, entries));
    EXPECT_TRUE(ExtractZipMember(bytes, entries[0], member));
    const fixtures::SlotImport next(small);
    EXPECT_EQ(next.status, VELMO_OK) << next.message;
    EXPECT_EQ(next.count(), 1u);
}

TEST_F(ImportWork, ImageThatNeverDecodesStopsBeingUnpacked) {
    // 4096 small presets that all name one image; a failed image is not
    // charged to the pixel budget, so each preset would unpack or decode it
    // again.
    //   tip:     a member that unpacks to 256 MiB of zeros, not an image;
    //   pattern: an 8192 x 8192 grey PNG whose data stops one row short, so
    //            the decoder inflates 64 MiB before it fails.
    Bytes header;
    fixtures::AppendBigEndian32(header, 8192);
    fixtures::AppendBigEndian32(header, 8192);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
    // Filter byte and 8192 samples per row, for 8191 rows.
    const Bytes short_png =
        fixtures::PngFile({{"IHDR", header}, {"IDAT", fixtures::ZlibZeros(uint64_t(8192 + 1) * 8191)}, {"IEND", {}}});
    ZipMember zero_tip{"brushes/big.png", {}, true};
    zero_tip.raw = RawZeros(kMaxZipMemberBytes);
    zero_tip.uncompressed_size = uint32_t(kMaxZipMemberBytes);

    const struct {
        const char* what;
        std::pair<std::string, std::string> param;
        std::vector<std::pair<std::string, std::string>> more;
        ZipMember image;
        std::string note;
    } cases[] = {
        {"tip",
         {"brush_definition", "<Brush type=\"png_brush\" filename=\"big.png\"/> "},
         {},
         zero_tip,
         "tip \"big.png\" could not be read: round dab used"},
        {"pattern",
         {"Texture/Pattern/Enabled", "true"},
         {{"Texture/Pattern/PatternFileName", "big.png"}},
         {"patterns/big.png", short_png, true},
         "pattern \"big.png\" could not be read: no paper texture"},
    };
    for (const auto& c : cases) {
        g_log.clear();
        auto params = c.more;
        params.insert(params.begin(), c.param);
        const Bytes preset = fixtures::KppFile(fixtures::PresetXml("P", "paintbrush", params), "tEXt");
        std::vector<ZipMember> members = {c.image};
        for (uint32_t i = 0; i < kMaxBundlePresets; ++i) {
            members.push_back({"paintoppresets/p" + std::to_string(i) + ".kpp", preset});
        }
        const fixtures::SlotImport& bomb = ImportTimed(members);
        ASSERT_EQ(bomb.status, VELMO_OK) << c.what << ": " << bomb.message;
        ASSERT_GE(bomb.count(), 1u) << c.what;
        for (size_t i = 0; i < bomb.count(); ++i) {
            EXPECT_NE(bomb.notes(i).find(c.note), std::string::npos) << c.what << " " << i << ": " << bomb.notes(i);
        }
        // The image member comes first and is no preset.
        ExpectSkippedFrom(members, 1 + bomb.count());
    }
}

TEST_F(ImportWork, PresetTextsThatOverflowEveryBufferStop) {
    // A preset member whose zTXt "preset" text inflates to a byte more than
    // the largest buffer, so every one runs the whole 4 + 32 + 256 MiB
    // ladder; 4095 records share it after a real preset.
    Bytes chunk = fixtures::BytesOf("preset");
    chunk.insert(chunk.end(), {0, 0});  // keyword end, method 0
    const Bytes stream = fixtures::ZlibZeros(kPresetTextBuffers[2] + 1);
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    const ZipMember overflowing{"paintoppresets/long.kpp", fixtures::PngFile({{"zTXt", chunk}, {"IEND", {}}})};
    const std::vector<ZipMember> members = RealThenCopiesOf(overflowing, kMaxBundlePresets - 2);
    ExpectRealPresetAlone(ImportTimed(members), members);
}

// Readers called on their own, under an allowance set for the test: each
// kind of work is charged at least what it produces, before it is done,
// and a preset text of a few kilobytes costs a few kilobytes.
class Allowance : public ::testing::Test {
protected:
    void TearDown() override { ResetImportWork(UINT64_MAX); }
};

TEST_F(Allowance, EachKindOfWorkIsChargedWhatItProduces) {
    fixtures::TempDir dir;
    const Bytes grey_png = fixtures::EncodePng(512, 512, 1, Bytes(512 * 512, 9));
    const std::string png_path = dir.Write("tip.png", grey_png);
    const Bytes text(3000, 'x');
    const Bytes small_kpp = fixtures::KppFile(std::string(text.begin(), text.end()), "zTXt");
    // A 5 MB text needs the 32 MiB buffer once the 4 MiB one has failed.
    const Bytes long_kpp = fixtures::PngFile({{"zTXt", fixtures::ZTxtChunkData("preset", std::string(5000000, 'y'))}});
    const Bytes member_data(100000, 7);
    const Bytes archive = fixtures::ZipArchive({{"stored", member_data}, {"deflated", member_data, true}});
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadZipDirectory(archive, entries));

    auto read_file = [&] {
        std::vector<uint8_t> out;
        return ReadWholeFile(png_path, out);
    };
    auto extract = [&](size_t index) {
        return [&, index] {
            std::vector<uint8_t> out;
            return ExtractZipMember(archive, entries[index], out);
        };
    };
    auto decode = [&] {
        RgbaImage image;
        return DecodePngRgba(grey_png, image);
    };
    auto text_of = [](const Bytes& kpp) {
        return [&kpp] {
            std::string xml;
            return ExtractPresetXml(kpp, xml);
        };
    };
    const struct {
        const char* what;
        std::function<bool()> work;
        uint64_t refused_at;  // an allowance below what the work produces
        uint64_t read_at;     // an allowance that must suffice
    } cases[] = {
        {"file read", read_file, grey_png.size() - 1, grey_png.size()},
        {"stored member", extract(0), member_data.size() - 1, member_data.size()},
        {"deflated member", extract(1), member_data.size() - 1, 2 * member_data.size()},
        {"PNG decode to RGBA", decode, 4 * 512 * 512 - 1, 8 * 512 * 512},
        // A text is charged once as inflated and once more for every scan
        // the mapping will make of it.
        {"few-kilobyte preset text", text_of(small_kpp), text.size() - 1, text.size() * (kPresetTextReadingPasses + 1)},
        {"preset text read by the mapping", text_of(small_kpp), text.size() * (kPresetTextReadingPasses + 1) - 1,
         text.size() * (kPresetTextReadingPasses + 1)},
        {"preset text past the first buffer", text_of(long_kpp), 5000000,
         kPresetTextBuffers[0] + 5000000 * (kPresetTextReadingPasses + 1)},
    };
    for (const auto& c : cases) {
        ResetImportWork(c.refused_at);
        EXPECT_FALSE(c.work()) << c.what;
        ResetImportWork(c.read_at);
        EXPECT_TRUE(c.work()) << c.what;
    }
}

}  // namespace
}  // namespace velmo
