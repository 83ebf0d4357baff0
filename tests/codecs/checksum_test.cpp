// Every checksum the readers keep still decides in these builds: a member
// or compressed text with one flipped byte is refused, and the same file
// unflipped is read.  (Fuzzing builds read past a mismatch.)
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "codecs/zip_reader.h"
#include "common/checksum_policy.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "paintop_import/krita/preset_container.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;

static_assert(kChecksumsDecide, "checksums decide outside fuzzing builds");

bool UnpacksEveryMember(const Bytes& archive) {
    WorkAllowance work;
    std::vector<ZipEntry> entries;
    if (!ReadZipDirectory(work, archive, entries) || entries.empty()) return false;
    UnpackedMember member;
    for (const ZipEntry& entry : entries) {
        if (!UnpackZipMember(work, archive, entry, member)) return false;
    }
    return true;
}

bool ExtractsText(const Bytes& file) {
    PresetText text;
    WorkAllowance work;
    return ExtractPresetXml(work, file, text).ok();
}

// Text that compresses: `lines` distinct lines.
std::string Text(size_t lines) {
    std::string text;
    for (size_t line = 0; line < lines; ++line) text += "<param name=\"key" + std::to_string(line) + "\"/>\n";
    return text;
}

// A preset of `text` in a chunk of `kind`; the zlib stream ends its chunk,
// so its Adler-32 is the four bytes before the chunk's CRC, which is the
// four bytes before IEND's twelve.
Bytes Preset(const std::string& text, const char* kind) {
    return fixtures::PngFile({{"IHDR", Bytes(13, 1)},
                              {kind, kind == std::string("zTXt") ? fixtures::ZTxtChunkData("preset", text)
                                                                 : fixtures::ITxtChunkData("preset", text, true)},
                              {"IEND", {}}});
}
constexpr size_t kAdlerFromEnd = 12 + 4 + 4;

struct ChecksumCase {
    const char* what;
    Bytes file;
    size_t flip;  // offset of the byte whose bits are flipped
    std::function<bool(const Bytes&)> reads;
};

std::vector<ChecksumCase> Cases() {
    std::vector<ChecksumCase> cases;
    // A stored member: a byte of its data, which its CRC-32 covers.
    {
        const fixtures::ZipLayout layout = fixtures::ZipArchiveLayout({{"preset.kpp", fixtures::BytesOf(Text(20))}});
        cases.push_back(
            {"stored member, a data byte", layout.bytes, layout.local_offsets[0] + 30 + 10 + 5, UnpacksEveryMember});
    }
    // A Deflate member: a byte of the CRC-32 in its central record (16
    // bytes in).
    {
        const fixtures::ZipLayout layout =
            fixtures::ZipArchiveLayout({{"a.png", Bytes(100, 1)}, {"preset.kpp", fixtures::BytesOf(Text(50)), true}});
        cases.push_back({"deflate member, its directory CRC-32", layout.bytes, layout.directory_offset + 46 + 5 + 16,
                         UnpacksEveryMember});
    }
    for (const char* kind : {"zTXt", "iTXt"}) {
        const Bytes small = Preset(Text(200), kind);
        cases.push_back({kind, small, small.size() - kAdlerFromEnd + 2, ExtractsText});
        // A text far larger than its stream outgrows the first buffer and is
        // inflated again into its own.
        const Bytes large = Preset(std::string(1 << 20, 'z'), kind);
        cases.push_back({kind, large, large.size() - kAdlerFromEnd + 3, ExtractsText});
    }
    // A text that fills its first buffer (64 KiB) exactly.
    const Bytes exact = Preset(std::string(65536, 'e'), "zTXt");
    cases.push_back({"zTXt filling its buffer", exact, exact.size() - kAdlerFromEnd, ExtractsText});
    return cases;
}

TEST(Checksums, EveryCheckRefusesAFlippedByte) {
    for (const ChecksumCase& test : Cases()) {
        ASSERT_LT(test.flip, test.file.size()) << test.what;
        EXPECT_TRUE(test.reads(test.file)) << test.what << ": the file as built";
        for (uint8_t mask : {0x01, 0x80, 0xFF}) {
            Bytes flipped = test.file;
            flipped[test.flip] ^= mask;
            EXPECT_FALSE(test.reads(flipped)) << test.what << ": byte " << test.flip << " flipped by " << int(mask);
        }
    }
}

}  // namespace
}  // namespace velmo
