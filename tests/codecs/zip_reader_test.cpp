#include "codecs/zip_reader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

#include "common/file_loading.h"
#include "fixtures.h"
#include "zip_fixtures.h"

namespace velmo {
namespace {

using fixtures::Bytes;
using fixtures::BytesOf;
using fixtures::ZipArchive;
using fixtures::ZipArchiveLayout;
using fixtures::ZipMember;
using fixtures::ZipOptions;

void PatchLe16(Bytes& bytes, size_t at, uint16_t value) {
    bytes[at] = uint8_t(value);
    bytes[at + 1] = uint8_t(value >> 8);
}

// Bytes that Deflate packs well and that are not all alike.
Bytes Pattern(size_t size) {
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) out[i] = uint8_t((i * 7) ^ (i >> 5));
    return out;
}

// The archive written to a file and opened for reads at offsets.
struct ArchiveFile {
    fixtures::TempDir dir;
    WorkAllowance work;  // the source's reads are charged here
    ByteSource source;
    explicit ArchiveFile(std::span<const uint8_t> archive) {
        EXPECT_TRUE(source.OpenFile(dir.Write("a.zip", Bytes(archive.begin(), archive.end())), work));
    }
};

// Reads the directory from memory and from a file: both must agree on
// success and on every record.
bool ReadDirectoryBothWays(std::span<const uint8_t> archive, std::vector<ZipEntry>& entries) {
    WorkAllowance work;
    const bool in_memory = ReadZipDirectory(work, archive, entries);
    ArchiveFile file(archive);
    std::vector<ZipEntry> from_file;
    EXPECT_EQ(ReadZipDirectory(file.source, from_file), in_memory);
    if (in_memory) {
        EXPECT_EQ(from_file, entries);
    }
    return in_memory;
}

std::vector<ZipEntry> DirectoryOf(const Bytes& archive) {
    std::vector<ZipEntry> entries;
    EXPECT_TRUE(ReadDirectoryBothWays(archive, entries));
    return entries;
}

std::optional<Bytes> UnpackFrom(const ByteSource& archive, const ZipEntry& entry) {
    UnpackedMember member;
    if (!UnpackZipMember(archive, entry, member)) return std::nullopt;
    return Bytes(member.bytes.begin(), member.bytes.end());
}

// The member's bytes as a plain vector, or nullopt when it does not
// unpack; from memory and from a file alike.
std::optional<Bytes> Unpack(std::span<const uint8_t> archive, const ZipEntry& entry) {
    WorkAllowance work;
    const std::optional<Bytes> in_memory = UnpackFrom(ByteSource(archive, work), entry);
    ArchiveFile file(archive);
    EXPECT_EQ(UnpackFrom(file.source, entry), in_memory) << entry.name;
    return in_memory;
}

bool Within(std::span<const uint8_t> inner, std::span<const uint8_t> outer) {
    return inner.data() >= outer.data() && inner.data() + inner.size() <= outer.data() + outer.size();
}

TEST(ReadZipDirectory, KeepsEveryRecordInOrderWithItsNameAsStored) {
    // Odd names stay byte for byte: backslashes, case, a folder entry, UTF-8
    // and an empty name.  Extra fields and comments are stepped over.
    const std::vector<std::string> names = {
        "paintoppresets/a.kpp", "Brushes\\Tip.GBR", "patterns/", "paintoppresets/sub dir/\xc3\xa9t\xc3\xa9.KPP", "",
    };
    std::vector<ZipMember> members;
    for (size_t i = 0; i < names.size(); ++i) {
        ZipMember member{.name = names[i], .data = Pattern(100 * i), .deflate = i % 2 == 1};
        member.central_extra = Bytes(i * 3, 0xEE);
        member.comment = std::string(i, 'c');
        members.push_back(member);
    }
    const fixtures::ZipLayout layout = ZipArchiveLayout(members, {.comment = std::string(100, 'z')});

    std::vector<ZipEntry> entries = DirectoryOf(layout.bytes);
    ASSERT_EQ(entries.size(), names.size());
    for (size_t i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]) << i;
        EXPECT_EQ(entries[i].method, i % 2 == 1 ? 8 : 0) << i;
        EXPECT_EQ(entries[i].uncompressed_size, 100 * i) << i;
        EXPECT_EQ(entries[i].local_header_offset, layout.local_offsets[i]) << i;
        EXPECT_EQ(Unpack(layout.bytes, entries[i]), members[i].data) << i;
    }
}

TEST(ReadZipDirectory, FindsTheEndRecordOnlyWithinItsWindow) {
    const std::vector<ZipMember> one = {{.name = "a.txt", .data = BytesOf("alpha")}};
    struct Case {
        const char* what;
        ZipOptions options;
        bool found;
    } cases[] = {
        {"no comment", {}, true},
        {"100-byte comment", {.comment = std::string(100, 'x')}, true},
        {"largest comment", {.comment = std::string(65535, 'x')}, true},
        // The end record starts exactly 65557 bytes before the end.
        {"65535 bytes after the record", {.trailing = Bytes(65535, 'x')}, true},
        {"65536 bytes after the record", {.trailing = Bytes(65536, 'x')}, false},
        {"far past the record", {.comment = std::string(65535, 'x'), .trailing = Bytes(10, 'x')}, false},
    };
    for (const Case& c : cases) {
        std::vector<ZipEntry> entries;
        EXPECT_EQ(ReadDirectoryBothWays(ZipArchive(one, c.options), entries), c.found) << c.what;
        if (c.found && entries.size() == 1) {
            EXPECT_EQ(entries[0].name, "a.txt") << c.what;
        }
    }
}

TEST(ReadZipDirectory, TheLastEndSignatureWins) {
    // A comment that ends in a second end record claiming no records: the
    // search meets it first and reads an empty directory.
    Bytes fake = {0x50, 0x4b, 0x05, 0x06};
    fake.resize(22, 0);
    const std::string comment(fake.begin(), fake.end());
    std::vector<ZipEntry> entries;
    ASSERT_TRUE(ReadDirectoryBothWays(ZipArchive({{.name = "a.txt", .data = BytesOf("alpha")}}, {.comment = comment}),
                                      entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ReadZipDirectory, RefusesDirectoriesThatLie) {
    const std::vector<ZipMember> two = {{.name = "a.txt", .data = BytesOf("alpha")},
                                        {.name = "b.txt", .data = Pattern(300), .deflate = true}};
    const fixtures::ZipLayout layout = ZipArchiveLayout(two);
    const size_t first_record = layout.directory_offset;

    Bytes name_past_end = layout.bytes;
    PatchLe16(name_past_end, first_record + 28, 0xFFFF);
    Bytes comment_past_end = layout.bytes;  // the second record then lies beyond the file
    PatchLe16(comment_past_end, first_record + 32, 0xFFFF);
    Bytes bad_signature = layout.bytes;
    bad_signature[first_record + 3] = 0x03;
    Bytes cut_in_record = layout.bytes;  // the end record alone is left after 20 directory bytes
    cut_in_record.erase(cut_in_record.begin() + long(first_record) + 20,
                        cut_in_record.begin() + layout.end_record_offset);

    struct Case {
        const char* what;
        Bytes archive;
    } cases[] = {
        {"empty", {}},
        {"21 bytes", Bytes(21, 0)},
        {"22 bytes without a signature", Bytes(22, 0)},
        {"3 records claimed, 2 written", ZipArchive(two, {.total_records = 3})},
        {"directory offset past the end", ZipArchive(two, {.directory_offset = uint32_t(layout.bytes.size())})},
        {"directory offset that wraps 32 bits", ZipArchive(two, {.directory_offset = 0xFFFFFFF0})},
        {"directory offset on a local header", ZipArchive(two, {.directory_offset = 0})},
        {"record with a bad signature", bad_signature},
        {"name longer than the file", name_past_end},
        {"comment that pushes the next record out", comment_past_end},
        {"record cut short", cut_in_record},
    };
    for (const Case& c : cases) {
        std::vector<ZipEntry> entries;
        EXPECT_FALSE(ReadDirectoryBothWays(c.archive, entries)) << c.what;
    }
}

TEST(ReadZipDirectory, NoRecordsIsAnEmptyDirectory) {
    std::vector<ZipEntry> entries;
    EXPECT_TRUE(ReadDirectoryBothWays(ZipArchive({}), entries));
    EXPECT_TRUE(entries.empty());
    // A claim of none is believed even when records follow.
    EXPECT_TRUE(ReadDirectoryBothWays(ZipArchive({{.name = "a", .data = {1}}}, {.total_records = 0}), entries));
    EXPECT_TRUE(entries.empty());
}

TEST(ExtractZipMember, UnpacksStoredAndDeflateMembers) {
    WorkAllowance work;
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"empty", {}},
        {"one byte", {42}},
        {"short text", BytesOf("<Preset name=\"x\"/>")},
        {"patterned 100000", Pattern(100000)},
        {"zeros 300000", Bytes(300000, 0)},
    };
    for (const Case& c : cases) {
        for (bool deflate : {false, true}) {
            // A member after another one, so that offsets are not all 0.
            const Bytes archive = ZipArchive(
                {{.name = "first", .data = BytesOf("x")}, {.name = "m", .data = c.data, .deflate = deflate}});
            std::vector<ZipEntry> entries = DirectoryOf(archive);
            ASSERT_EQ(entries.size(), 2u);
            // A stored member is read where it lies; a Deflate one has
            // its own buffer.
            UnpackedMember member;
            member.unpacked = {9, 9, 9};
            ASSERT_TRUE(UnpackZipMember(work, archive, entries[1], member)) << c.what << " deflate " << deflate;
            EXPECT_EQ(Bytes(member.bytes.begin(), member.bytes.end()), c.data) << c.what << " deflate " << deflate;
            if (deflate) {
                EXPECT_EQ(member.bytes.data(), member.unpacked.data()) << c.what;
                EXPECT_EQ(member.bytes.size(), member.unpacked.size()) << c.what;
            } else {
                EXPECT_TRUE(Within(member.bytes, archive)) << c.what;
                EXPECT_TRUE(member.unpacked.empty()) << c.what;
            }
            // The copying form gives the same bytes over whatever `out` held.
            ByteBuffer out = {9, 9, 9};
            ASSERT_TRUE(ExtractZipMember(work, archive, entries[1], out)) << c.what << " deflate " << deflate;
            EXPECT_EQ(Bytes(out.begin(), out.end()), c.data) << c.what << " deflate " << deflate;
            // From a file every member has its own buffer, the form that
            // copies included.
            ArchiveFile file(archive);
            ASSERT_TRUE(UnpackZipMember(file.source, entries[1], member)) << c.what << " deflate " << deflate;
            EXPECT_EQ(Bytes(member.bytes.begin(), member.bytes.end()), c.data) << c.what << " deflate " << deflate;
            EXPECT_EQ(member.bytes.data(), member.unpacked.data()) << c.what;
            out = {9, 9, 9};
            ASSERT_TRUE(ExtractZipMember(file.source, entries[1], out)) << c.what << " deflate " << deflate;
            EXPECT_EQ(Bytes(out.begin(), out.end()), c.data) << c.what << " deflate " << deflate;
        }
    }
}

TEST(ExtractZipMember, StoredMemberReadInPlaceIsStillCheckedAndCharged) {
    WorkAllowance work;
    const Bytes data = Pattern(3000);
    for (bool deflate : {false, true}) {
        const fixtures::ZipLayout layout =
            fixtures::ZipArchiveLayout({{.name = "m", .data = data, .deflate = deflate}});
        const std::vector<ZipEntry> entries = DirectoryOf(layout.bytes);
        ASSERT_EQ(entries.size(), 1u);
        // A stored member's bytes start after its 30-byte local header and
        // the one-byte name; one flipped bit there no longer matches the
        // directory's CRC-32, and neither do its bytes when the CRC field
        // itself is off by a bit.
        Bytes damaged = layout.bytes;
        damaged[30 + 1 + 1500] ^= 0x10;
        Bytes wrong_crc = layout.bytes;
        wrong_crc[layout.directory_offset + 16] ^= 0x01;
        for (const Bytes* archive : {&damaged, &wrong_crc}) {
            if (deflate && archive == &damaged) continue;  // a damaged stream fails for other reasons
            UnpackedMember member;
            member.unpacked = {1, 2, 3};
            EXPECT_FALSE(UnpackZipMember(work, *archive, DirectoryOf(*archive)[0], member)) << deflate;
            EXPECT_TRUE(member.bytes.empty()) << deflate;
            EXPECT_TRUE(member.unpacked.empty()) << deflate;
            ByteBuffer out = {1, 2, 3};
            EXPECT_FALSE(ExtractZipMember(work, *archive, DirectoryOf(*archive)[0], out)) << deflate;
            EXPECT_TRUE(out.empty()) << deflate;
        }
        // Read in place or not, the member costs its unpacked size once.
        WorkAllowance counted = FixedWorkAllowance(UINT64_MAX - 1);
        EXPECT_EQ(UnpackFrom(ByteSource(layout.bytes, counted), entries[0]), data) << deflate;
        EXPECT_EQ(counted.figures.spent, data.size()) << deflate;
    }
}

TEST(ReadZipDirectory, AFileIsReadFromItsTailAndOnlyWhereMembersLie) {
    WorkAllowance work;
    // Two members of 100000 patterned bytes each (stored, so a read of the
    // file is exactly what lands in the member), then the directory and
    // the end record.
    const Bytes data = Pattern(100000);
    const fixtures::ZipLayout near_end = ZipArchiveLayout({{.name = "a", .data = data}, {.name = "b", .data = data}});
    // The same with the largest archive comment, which pushes the
    // directory out of the tail that holds the end record.
    const fixtures::ZipLayout far_from_end = ZipArchiveLayout(
        {{.name = "a", .data = data}, {.name = "b", .data = data}}, {.comment = std::string(65535, 'c')});
    constexpr uint64_t kTail = 65557;
    struct Case {
        const char* what;
        const fixtures::ZipLayout& layout;
        uint64_t directory_reads;
    } cases[] = {
        {"directory within the tail", near_end, kTail},
        // The tail, then from the directory's start to the end record.
        {"directory before the tail", far_from_end,
         kTail + (far_from_end.end_record_offset - far_from_end.directory_offset)},
    };
    for (const Case& c : cases) {
        ArchiveFile file(c.layout.bytes);
        file.work = FixedWorkAllowance(UINT64_MAX - 1);
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ReadZipDirectory(file.source, entries)) << c.what;
        ASSERT_EQ(entries.size(), 2u) << c.what;
        EXPECT_EQ(file.work.figures.spent, c.directory_reads) << c.what;
        // One member: its 30-byte local header, then its bytes.
        EXPECT_EQ(UnpackFrom(file.source, entries[1]), data) << c.what;
        EXPECT_EQ(file.work.figures.spent, c.directory_reads + 30 + data.size()) << c.what;
        // An allowance too small for the member fails it, before the read.
        file.work = FixedWorkAllowance(data.size());
        EXPECT_EQ(UnpackFrom(file.source, entries[1]), std::nullopt) << c.what;
    }
}

TEST(UnpackZipMember, AFileCutOrChangedAfterItsDirectoryFailsOnlyTheMembersItLost) {
    // Three stored members of 1000 bytes; the file is changed after its
    // directory was read, as a program saving over it would.
    const Bytes data = Pattern(1000);
    const fixtures::ZipLayout layout = ZipArchiveLayout(
        {{.name = "a", .data = data}, {.name = "b", .data = data}, {.name = "c", .data = data, .deflate = true}});
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> change;
        std::vector<bool> readable;
    } cases[] = {
        {"cut inside the second member",
         [&](const std::filesystem::path& path) { std::filesystem::resize_file(path, layout.local_offsets[1] + 500); },
         {true, false, false}},
        {"cut to nothing",
         [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 0); },
         {false, false, false}},
        {"a byte of the first member rewritten",
         [&](const std::filesystem::path& path) {
             std::fstream file(path, std::ios::in | std::ios::out | std::ios::binary);
             file.seekp(long(layout.local_offsets[0]) + 31 + 10);
             file.put(char(data[10] ^ 0x55));
         },
         {false, true, true}},
        {"grown past its old end",
         [](const std::filesystem::path& path) { std::filesystem::resize_file(path, 1 << 20); },
         {true, true, true}},
    };
    for (const Case& c : cases) {
        ArchiveFile file(layout.bytes);
        std::vector<ZipEntry> entries;
        ASSERT_TRUE(ReadZipDirectory(file.source, entries)) << c.what;
        c.change(file.dir.path() / "a.zip");
        for (size_t i = 0; i < entries.size(); ++i) {
            const std::optional<Bytes> bytes = UnpackFrom(file.source, entries[i]);
            EXPECT_EQ(bytes.has_value(), c.readable[i]) << c.what << " " << i;
            if (bytes) {
                EXPECT_EQ(*bytes, data) << c.what << " " << i;
            }
        }
    }
}

TEST(ExtractZipMember, StreamEndingAtTheEndOfItsBytesStillInflates) {
    // One fixed-Huffman block, final: header bits 1,01; the literal 'a'
    // (code 0x91, 8 bits); end of block (7 zero bits): 18 bits in 3 bytes.
    // The decoder wants 16 bits in hand before each symbol, so without
    // bytes after the stream it stops short of the end-of-block code.
    const Bytes stream = {0x4B, 0x04, 0x00};
    // Last member, directly followed by the central directory, and as the
    // only bytes of a member cut from a bigger archive.
    const Bytes archive = ZipArchive({{.name = "a.txt", .data = BytesOf("a"), .deflate = true, .raw = stream}});
    std::vector<ZipEntry> entries = DirectoryOf(archive);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(Unpack(archive, entries[0]), BytesOf("a"));

    // The same with the archive cut right after the member's data: no byte
    // of the archive follows the stream.
    const size_t data_end = 30 + 5 + stream.size();
    EXPECT_EQ(Unpack(std::span<const uint8_t>(archive).first(data_end), entries[0]), BytesOf("a"));

    // Every small text packed by the test compressor ends the same way.
    for (const char* text : {"ab", "brush", "paintoppresets"}) {
        const Bytes packed = ZipArchive({{.name = "t", .data = BytesOf(text), .deflate = true}});
        std::vector<ZipEntry> small = DirectoryOf(packed);
        ASSERT_EQ(small.size(), 1u);
        EXPECT_EQ(Unpack(packed, small[0]), BytesOf(text)) << text;
    }
}

TEST(ExtractZipMember, StoredMemberTakesItsCompressedSize) {
    // The uncompressed size plays no part for a stored member.
    const Bytes archive = ZipArchive({{.name = "s", .data = BytesOf("stored"), .uncompressed_size = 99}});
    std::vector<ZipEntry> entries = DirectoryOf(archive);
    EXPECT_EQ(Unpack(archive, entries[0]), BytesOf("stored"));
}

TEST(ExtractZipMember, LocalHeaderLengthsPlaceTheData) {
    struct Case {
        const char* what;
        Bytes local_extra;
        Bytes central_extra;
    } cases[] = {
        {"local extra longer", Bytes(300, 0xAA), {}},
        {"central extra longer", {}, Bytes(300, 0xAA)},
        {"both, unequal", Bytes(4, 0xAA), Bytes(9, 0xBB)},
    };
    for (const Case& c : cases) {
        for (bool deflate : {false, true}) {
            const Bytes data = Pattern(500);
            ZipMember member{.name = "m", .data = data, .deflate = deflate};
            member.local_extra = c.local_extra;
            member.central_extra = c.central_extra;
            const Bytes archive = ZipArchive({member});
            std::vector<ZipEntry> entries = DirectoryOf(archive);
            EXPECT_EQ(Unpack(archive, entries[0]), data) << c.what;
        }
    }
}

TEST(ExtractZipMember, RefusesMembersThatLie) {
    const Bytes data = Pattern(1000);
    const uint32_t size = uint32_t(data.size());
    const Bytes packed = fixtures::RawDeflate(data);
    const uint32_t packed_size = uint32_t(packed.size());
    Bytes corrupt = packed;
    corrupt[0] |= 0x06;  // block type 3, which does not exist
    struct Case {
        const char* what;
        ZipMember member;
    } cases[] = {
        {"deflate one byte fewer than claimed",
         {.name = "m", .data = data, .deflate = true, .uncompressed_size = size + 1}},
        {"deflate one byte more than claimed",
         {.name = "m", .data = data, .deflate = true, .uncompressed_size = size - 1}},
        // A stream that inflates to 4 MiB behind a claim of 64 KiB: the
        // output stays at its claimed size and the member fails.
        {"bomb past its claim", {.name = "m", .data = Bytes(4 << 20, 0), .deflate = true, .uncompressed_size = 65536}},
        {"claims 256 MiB + 1", {.name = "m", .data = data, .deflate = true, .uncompressed_size = 268435457}},
        {"claims 256 MiB from a few bytes",
         {.name = "m", .data = data, .deflate = true, .uncompressed_size = 268435456}},
        {"claims 4 GiB - 1", {.name = "m", .data = data, .deflate = true, .uncompressed_size = 0xFFFFFFFF}},
        {"stream cut short", {.name = "m", .data = data, .deflate = true, .compressed_size = packed_size / 2}},
        {"corrupt stream", {.name = "m", .data = data, .deflate = true, .raw = corrupt}},
        {"data past the end", {.name = "m", .data = data, .compressed_size = size + 200}},
        {"data size that wraps 32 bits", {.name = "m", .data = data, .compressed_size = 0xFFFFFFFF}},
        {"local header past the end", {.name = "m", .data = data, .local_header_offset = 2000}},
        {"local header offset that wraps 32 bits", {.name = "m", .data = data, .local_header_offset = 0xFFFFFFF0}},
        {"local header offset off its signature", {.name = "m", .data = data, .local_header_offset = 1}},
        {"method 9", {.name = "m", .data = data, .method = 9}},
        {"method 12", {.name = "m", .data = data, .method = 12}},
        {"method 14", {.name = "m", .data = data, .method = 14}},
        {"method 1", {.name = "m", .data = data, .method = 1}},
    };
    for (const Case& c : cases) {
        const Bytes archive = ZipArchive({c.member});
        std::vector<ZipEntry> entries = DirectoryOf(archive);
        ASSERT_EQ(entries.size(), 1u) << c.what;
        EXPECT_EQ(Unpack(archive, entries[0]), std::nullopt) << c.what;
    }
}

TEST(ExtractZipMember, DeflateMemberClaimingNothingIsEmpty) {
    // Nothing is decoded, so even bytes that are no stream at all will do.
    const Bytes archive =
        ZipArchive({{.name = "m", .data = {}, .deflate = true, .raw = Bytes{0xFF, 0xFF}, .uncompressed_size = 0}});
    std::vector<ZipEntry> entries = DirectoryOf(archive);
    EXPECT_EQ(Unpack(archive, entries[0]), Bytes{});
}

TEST(ExtractZipMember, ManyEntriesMayShareOneLocalHeader) {
    // Directory records that overlap on one member each unpack it afresh.
    const Bytes data = Pattern(2000);
    std::vector<ZipMember> members = {{.name = "real", .data = data, .deflate = true}};
    for (int i = 0; i < 3; ++i)
        members.push_back({.name = "alias", .data = data, .deflate = true, .local_header_offset = 0});
    const Bytes archive = ZipArchive(members);
    for (const ZipEntry& entry : DirectoryOf(archive)) {
        EXPECT_EQ(Unpack(archive, entry), data) << entry.name;
    }
}

}  // namespace
}  // namespace velmo
