#include "codecs/zip_reader.h"

#include <algorithm>

#include "codecs/crc32.h"
#include "codecs/inflate.h"
#include "common/byte_order.h"
#include "common/checksum_policy.h"
#include "common/file_loading.h"
#include "common/import_limits.h"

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

// The end record's position within the tail: the last signature, or false.
bool FindEndRecord(std::span<const uint8_t> tail, uint64_t& position) {
    if (tail.size() < kEndRecordBytes) return false;
    for (uint64_t at = tail.size() - kEndRecordBytes;; --at) {
        if (ReadLittleEndian32(tail, at) == kEndRecordSignature) {
            position = at;
            return true;
        }
        if (at == 0) return false;
    }
}

bool PlausibleInflatedSize(const ZipEntry& entry) {
    const uint64_t size = entry.uncompressed_size;
    return size == 0 || (size <= kMaxZipMemberBytes && size <= kDeflateMaxExpansion * uint64_t(entry.compressed_size));
}

bool InflateMember(WorkAllowance& work, std::span<const uint8_t> stream, uint32_t uncompressed_size, ByteBuffer& out) {
    if (uncompressed_size == 0) {
        out.clear();
        return true;
    }
    // The output, charged before it is made.
    if (!ChargeImportWork(work, uncompressed_size)) return false;
    out.resize(uncompressed_size);  // not zeroed: the stream must fill it exactly
    return InflateRawExact(stream, out);
}

}  // namespace

bool ReadZipDirectory(const ByteSource& archive, std::vector<ZipEntry>& entries) {
    const uint64_t length = archive.size();
    if (length < kEndRecordBytes) return false;
    const uint64_t tail_start = length > kMaxZipEndSearch ? length - kMaxZipEndSearch : 0;
    ByteBuffer tail_bytes;
    std::span<const uint8_t> tail;
    if (!archive.View(tail_start, length - tail_start, tail_bytes, tail)) return false;
    uint64_t end = 0;
    if (!FindEndRecord(tail, end)) return false;
    const uint16_t total = ReadLittleEndian16(tail, end + 10);
    if (total == 0) return true;

    // The records run from the directory's start to the end record at
    // most; a directory that starts within the tail is read from it.
    const uint64_t start = ReadLittleEndian32(tail, end + 16);
    const uint64_t end_record = tail_start + end;
    if (start >= end_record) return false;
    const uint64_t window_end = std::min(end_record, start + kMaxZipDirectoryBytes);
    ByteBuffer directory_bytes;
    std::span<const uint8_t> directory;
    if (start >= tail_start) {
        directory = tail.subspan(size_t(start - tail_start), size_t(window_end - start));
    } else if (!archive.View(start, window_end - start, directory_bytes, directory)) {
        return false;
    }
    if (start < tail_start) ByteBuffer().swap(tail_bytes);  // the records are elsewhere

    // Every record takes at least 46 bytes, so the bytes of the window
    // bound what is worth reserving.
    const uint64_t window = directory.size();
    const uint64_t room = window / kCentralHeaderBytes;
    entries.reserve(size_t(total < room ? total : room));
    uint64_t position = 0;
    for (uint32_t index = 0; index < total; ++index) {
        if (position + kCentralHeaderBytes > window) return false;
        if (ReadLittleEndian32(directory, position) != kCentralHeaderSignature) return false;
        const uint16_t name_length = ReadLittleEndian16(directory, position + 28);
        const uint16_t extra_length = ReadLittleEndian16(directory, position + 30);
        const uint16_t comment_length = ReadLittleEndian16(directory, position + 32);
        if (position + kCentralHeaderBytes + name_length > window) return false;

        ZipEntry entry;
        entry.method = ReadLittleEndian16(directory, position + 10);
        entry.compressed_size = ReadLittleEndian32(directory, position + 20);
        entry.uncompressed_size = ReadLittleEndian32(directory, position + 24);
        entry.crc32 = ReadLittleEndian32(directory, position + 16);
        entry.local_header_offset = ReadLittleEndian32(directory, position + 42);
        const uint8_t* name = directory.data() + position + kCentralHeaderBytes;
        entry.name.assign(reinterpret_cast<const char*>(name), name_length);
        entries.push_back(std::move(entry));

        position += kCentralHeaderBytes + name_length + extra_length + comment_length;
    }
    return true;
}

bool LocateZipMember(const ByteSource& archive, const ZipEntry& entry, uint64_t& data_offset) {
    const uint64_t length = archive.size();
    const uint64_t header = entry.local_header_offset;
    ByteBuffer header_bytes;
    std::span<const uint8_t> local;
    if (header + kLocalHeaderBytes > length || !archive.View(header, kLocalHeaderBytes, header_bytes, local)) {
        return false;
    }
    if (ReadLittleEndian32(local, 0) != kLocalHeaderSignature) return false;
    // The local name and extra lengths place the data; they may differ
    // from the central directory's.
    const uint64_t data = header + kLocalHeaderBytes + ReadLittleEndian16(local, 26) + ReadLittleEndian16(local, 28);
    if (data + entry.compressed_size > length) return false;
    data_offset = data;
    return true;
}

bool UnpackZipMember(const ByteSource& archive, const ZipEntry& entry, UnpackedMember& member) {
    uint64_t data = 0;
    if (!LocateZipMember(archive, entry, data)) {
        member = UnpackedMember();
        return false;
    }
    return UnpackLocatedZipMember(archive, entry, data, member);
}

bool UnpackLocatedZipMember(const ByteSource& archive, const ZipEntry& entry, uint64_t data, UnpackedMember& member) {
    member.bytes = {};
    member.unpacked.clear();

    bool ok = false;
    if (entry.method == kMethodStored) {
        // Held memory is read in place, and checking it still reads it
        // once; a file's read is charged as it is made.
        ok = (archive.is_file() || ChargeImportWork(archive.work(), entry.compressed_size)) &&
             archive.View(data, entry.compressed_size, member.unpacked, member.bytes);
    } else if (entry.method == kMethodDeflate) {
        // The stream is refused by its claimed size before it is read.
        ByteBuffer packed_bytes;
        std::span<const uint8_t> packed;
        ok = PlausibleInflatedSize(entry) && archive.View(data, entry.compressed_size, packed_bytes, packed) &&
             InflateMember(archive.work(), packed, entry.uncompressed_size, member.unpacked);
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

bool ExtractZipMember(const ByteSource& archive, const ZipEntry& entry, ByteBuffer& out) {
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
