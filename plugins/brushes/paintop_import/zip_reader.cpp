#include "zip_reader.h"

#include "checksum_policy.h"
#include "crc32.h"
#include "file_loading.h"
#include "import_limits.h"
#include "inflate.h"

namespace velmo {

namespace {

constexpr uint32_t kEndRecordSignature = 0x06054b50;
constexpr uint32_t kCentralHeaderSignature = 0x02014b50;
constexpr uint32_t kLocalHeaderSignature = 0x04034b50;
constexpr uint64_t kEndRecordBytes = 22;
constexpr uint64_t kCentralHeaderBytes = 46;
constexpr uint64_t kLocalHeaderBytes = 30;

constexpr uint16_t kMethodStored = 0;
constexpr uint16_t kMethodDeflate = 8;

// Deflate cannot expand one input bit into more than 129 output bytes (a
// 1-bit length code for 258 bytes plus a 1-bit distance code), so one
// byte yields at most 1032.  A claim above that for every byte the
// decoder may read cannot come true, and is refused before the output is
// allocated.
constexpr uint64_t kDeflateMaxExpansion = 1032;

// Callers check `at + width <= data.size()` first.
uint16_t ReadLe16(std::span<const uint8_t> data, uint64_t at) { return uint16_t(data[at] | (data[at + 1] << 8)); }

uint32_t ReadLe32(std::span<const uint8_t> data, uint64_t at) {
    return uint32_t(data[at]) | (uint32_t(data[at + 1]) << 8) | (uint32_t(data[at + 2]) << 16) |
           (uint32_t(data[at + 3]) << 24);
}

// The end record's position: the last signature within the search
// window, or false.
bool FindEndRecord(std::span<const uint8_t> archive, uint64_t& position) {
    const uint64_t length = archive.size();
    if (length < kEndRecordBytes) return false;
    const uint64_t lowest = length > kMaxZipEndSearch ? length - kMaxZipEndSearch : 0;
    for (uint64_t at = length - kEndRecordBytes;; --at) {
        if (ReadLe32(archive, at) == kEndRecordSignature) {
            position = at;
            return true;
        }
        if (at == lowest) return false;
    }
}

bool InflateMember(std::span<const uint8_t> stream, uint32_t uncompressed_size, ByteBuffer& out) {
    if (uncompressed_size == 0) {
        out.clear();
        return true;
    }
    if (uint64_t(uncompressed_size) > kMaxZipMemberBytes) return false;
    if (uint64_t(uncompressed_size) > kDeflateMaxExpansion * uint64_t(stream.size())) return false;
    // The output, charged before it is made.
    if (!ChargeImportWork(uncompressed_size)) return false;
    out.resize(uncompressed_size);  // not zeroed: the stream must fill it exactly
    return InflateRawExact(stream, out);
}

}  // namespace

bool ReadZipDirectory(std::span<const uint8_t> archive, std::vector<ZipEntry>& entries) {
    const uint64_t length = archive.size();
    uint64_t end = 0;
    if (!FindEndRecord(archive, end)) return false;
    const uint16_t total = ReadLe16(archive, end + 10);
    uint64_t position = ReadLe32(archive, end + 16);

    // Every record takes at least 46 bytes, so the bytes after the
    // directory's start bound what is worth reserving.
    if (position <= length) {
        const uint64_t room = (length - position) / kCentralHeaderBytes;
        entries.reserve(size_t(total < room ? total : room));
    }
    for (uint32_t index = 0; index < total; ++index) {
        if (position + kCentralHeaderBytes > length) return false;
        if (ReadLe32(archive, position) != kCentralHeaderSignature) return false;
        const uint16_t name_length = ReadLe16(archive, position + 28);
        const uint16_t extra_length = ReadLe16(archive, position + 30);
        const uint16_t comment_length = ReadLe16(archive, position + 32);
        if (position + kCentralHeaderBytes + name_length > length) return false;

        ZipEntry entry;
        entry.method = ReadLe16(archive, position + 10);
        entry.compressed_size = ReadLe32(archive, position + 20);
        entry.uncompressed_size = ReadLe32(archive, position + 24);
        entry.crc32 = ReadLe32(archive, position + 16);
        entry.local_header_offset = ReadLe32(archive, position + 42);
        const uint8_t* name = archive.data() + position + kCentralHeaderBytes;
        entry.name.assign(reinterpret_cast<const char*>(name), name_length);
        entries.push_back(std::move(entry));

        position += kCentralHeaderBytes + name_length + extra_length + comment_length;
    }
    return true;
}

bool LocateZipMember(std::span<const uint8_t> archive, const ZipEntry& entry, uint64_t& data_offset) {
    const uint64_t length = archive.size();
    const uint64_t header = entry.local_header_offset;
    if (header + kLocalHeaderBytes > length) return false;
    if (ReadLe32(archive, header) != kLocalHeaderSignature) return false;
    // The local name and extra lengths place the data; they may differ
    // from the central directory's.
    const uint64_t data = header + kLocalHeaderBytes + ReadLe16(archive, header + 26) + ReadLe16(archive, header + 28);
    if (data + entry.compressed_size > length) return false;
    data_offset = data;
    return true;
}

bool UnpackZipMember(std::span<const uint8_t> archive, const ZipEntry& entry, UnpackedMember& member) {
    member.bytes = {};
    member.unpacked.clear();
    uint64_t data = 0;
    if (!LocateZipMember(archive, entry, data)) return false;
    const std::span<const uint8_t> packed = archive.subspan(size_t(data), entry.compressed_size);

    bool ok = false;
    if (entry.method == kMethodStored) {
        // Read in place; checking it still reads it once.
        ok = ChargeImportWork(packed.size());
        if (ok) member.bytes = packed;
    } else if (entry.method == kMethodDeflate) {
        ok = InflateMember(packed, entry.uncompressed_size, member.unpacked);
        if (ok) member.bytes = member.unpacked;
    }
    ok = ok && ChecksumAccepted(Crc32Of(member.bytes), entry.crc32);
    if (!ok) {
        member.bytes = {};
        member.unpacked.clear();
        member.unpacked.shrink_to_fit();
    }
    return ok;
}

bool ExtractZipMember(std::span<const uint8_t> archive, const ZipEntry& entry, ByteBuffer& out) {
    UnpackedMember member;
    member.unpacked.swap(out);  // a Deflate member reuses the caller's block
    const bool ok = UnpackZipMember(archive, entry, member);
    if (ok && member.bytes.data() != member.unpacked.data()) {
        member.unpacked.assign(member.bytes.begin(), member.bytes.end());
    }
    out.swap(member.unpacked);
    return ok;
}

}  // namespace velmo
