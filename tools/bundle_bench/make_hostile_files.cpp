// make_hostile_files: writes, at full scale, the files that make one import
// repeat a large piece of work, so that bundle_bench can time how each one
// ends.  They are large (up to 512 MiB, some of it sparse), so they are
// made on demand and kept out of the source tree.
//
//   make_hostile_files DIR
//
// DIR and its folders are made as needed; files already there are
// replaced.  Bundles go to DIR, the SAI list with its bitmaps to DIR/sai/.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bmp_fixtures.h"
#include "common/import_limits.h"
#include "fixtures.h"
#include "kpp_fixtures.h"
#include "repeat_bundles.h"
#include "sai_tree.h"
#include "zip_fixtures.h"

namespace {

using fixtures::Bytes;
using fixtures::ZipMember;
using velmo::kMaxBundlePresets;
using velmo::kMaxListEntries;

// Writes `bytes`, then, when `length` is larger, makes the file that long
// with a sparse tail of zeros.
void WriteFile(const std::filesystem::path& path, const Bytes& bytes, uint64_t length = 0) {
    std::filesystem::create_directories(path.parent_path());
    {
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        if (!file) throw std::runtime_error("cannot write " + path.string());
    }
    if (length > bytes.size()) std::filesystem::resize_file(path, length);
    std::printf("%-60s %12ju bytes\n", path.string().c_str(), uintmax_t(std::filesystem::file_size(path)));
}

void WriteBundle(const std::filesystem::path& path, const std::vector<ZipMember>& members) {
    WriteFile(path, fixtures::ZipArchive(members));
}

// The tip and the pattern settings by which each preset names big.png.
const std::vector<std::pair<std::string, std::string>> kTipParams = {
    {"brush_definition", "<Brush type=\"png_brush\" filename=\"big.png\"/> "}};
const std::vector<std::pair<std::string, std::string>> kPatternParams = {
    {"Texture/Pattern/Enabled", "true"}, {"Texture/Pattern/PatternFileName", "big.png"}};

void WriteFiles(const std::filesystem::path& dir) {
    // A real preset, one Deflate member paintoppresets/zeros.kpp that
    // unpacks to 256 MiB of zeros (its CRC-32 true, so that unpacking
    // succeeds and only then is it found to be no preset), and 65533 more
    // central-directory records pointing at that member: 65535 records, all
    // a 16-bit count allows.
    WriteBundle(dir / "shared_zeros_member.bundle",
                fixtures::RealThenCopiesOf(fixtures::ZerosMember("paintoppresets/zeros.kpp", velmo::kMaxZipMemberBytes),
                                           65533));

    // A real preset, one stored preset paintoppresets/long.kpp whose zTXt
    // "preset" text inflates to 256 MiB + 1 zeros, a byte past what a text
    // may take, and 4094 more records pointing at it: 4096 preset records.
    WriteBundle(
        dir / "text_past_limit.bundle",
        fixtures::RealThenCopiesOf({"paintoppresets/long.kpp", fixtures::KppOfZeros(velmo::kMaxPresetTextBytes + 1)},
                                   kMaxBundlePresets - 2));

    // brushes/big.png, a Deflate member that unpacks to 256 MiB of zeros
    // (no PNG), then 4096 small presets whose png_brush tip is big.png.
    WriteBundle(dir / "tip_never_decodes.bundle",
                fixtures::PresetsNaming(fixtures::ZerosMember("brushes/big.png", velmo::kMaxZipMemberBytes), kTipParams,
                                        kMaxBundlePresets));

    // patterns/big.png, an 8192 x 8192 8-bit grey PNG whose image data
    // stops one row short (64 MiB inflated before the decoder fails),
    // deflated, then 4096 small presets whose paper texture is big.png.
    WriteBundle(dir / "pattern_never_decodes.bundle",
                fixtures::PresetsNaming({"patterns/big.png", fixtures::ShortGreyPng(8192), true}, kPatternParams,
                                        kMaxBundlePresets));

    // One stored preset paintoppresets/large.kpp whose zTXt text inflates to
    // 16 MiB of zeros, a readable preset, and 4095 more records pointing at
    // it: each record is a brush of its own, so each inflates and indexes
    // the text, until the allowance is spent.
    WriteBundle(dir / "large_text_repeated.bundle",
                fixtures::RealThenCopiesOf({"paintoppresets/large.kpp", fixtures::KppOfZeros(16 << 20)},
                                           kMaxBundlePresets - 1, false));

    // The same 16 MiB-text preset and 4095 records, after a stored member
    // padding.bin of 480 MiB of zeros that is no preset and that nothing
    // reads: the file comes near 512 MiB, and so the allowance, which grows
    // with the file, near its largest (1 GiB + 16 x 512 MiB).
    {
        std::vector<ZipMember> members = fixtures::RealThenCopiesOf(
            {"paintoppresets/large.kpp", fixtures::KppOfZeros(16 << 20)}, kMaxBundlePresets - 1, false);
        members.insert(members.begin(), {"padding.bin", Bytes(size_t(480) << 20, 0)});
        // The records point at the preset's header, which the padding moved.
        const uint32_t moved = fixtures::ZipArchiveLayout({members[0], members[1]}).local_offsets[1];
        for (size_t i = 2; i < members.size(); ++i) members[i].local_header_offset = moved;
        WriteBundle(dir / "large_text_repeated_padded.bundle", members);
    }

    // A SAI folder: the marker sai.exe, blotmap/ink.bmp (a readable
    // 300 x 120 8-bit shape), and blotmap/big.bmp, a 2 x 2 32-bit bitmap
    // whose header claims 4096 x 4096 with its pixels at 480 MiB, made
    // 512 MiB long by a sparse tail, so that every read takes the whole file
    // and the rows run past its end.  brushform.conf names ink.bmp once,
    // then big.bmp on each of its other 4095 lines.
    const std::filesystem::path sai = dir / "sai";
    WriteFile(sai / "sai.exe", fixtures::BytesOf("MZ"));
    WriteFile(sai / "blotmap" / "ink.bmp", fixtures::FlatBmp(300, 120, 200));
    fixtures::BmpOptions options;
    options.bits_per_pixel = 32;
    options.width_field = 4096;
    options.height_field = 4096;
    options.pixel_offset = uint32_t(velmo::kMaxFileBytes - (32 << 20));
    WriteFile(sai / "blotmap" / "big.bmp", fixtures::Bmp(2, 2, {1, 2, 3, 4}, options), velmo::kMaxFileBytes);
    std::vector<std::string> lines = {"1,blotmap\\ink.bmp"};
    while (lines.size() < kMaxListEntries) lines.push_back("1,blotmap\\big.bmp");
    WriteFile(sai / "brushform.conf", fixtures::CrLfText(lines));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    try {
        WriteFiles(argv[1]);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return 0;
}
