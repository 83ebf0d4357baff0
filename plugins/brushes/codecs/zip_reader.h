// The few ZIP structures a Krita bundle needs: the central directory and
// stored or Deflate members, each checked against its CRC-32.  No ZIP64, no
// encryption.  The readers take a ByteSource and read only what they use:
// the end record and directory from the tail, then a member where it lies.
// Reads and unpacking are charged to the source's work allowance.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "common/byte_buffer.h"
#include "common/byte_source.h"
#include "common/file_loading.h"

namespace velmo {

struct ZipEntry {
    std::string name;  // as stored: no decoding, no normalisation
    uint32_t local_header_offset = 0;
    uint32_t compressed_size = 0;
    uint32_t uncompressed_size = 0;
    uint32_t crc32 = 0;
    uint16_t method = 0;
    bool operator==(const ZipEntry&) const = default;
};

// Reads the central directory, in order.  False when it cannot be read;
// `entries` may then hold what was read so far and is to be discarded.
// The directory is read from where it starts, up to kMaxZipDirectoryBytes
// or the end record; an end record that counts no records gives an
// empty directory without reading further.
bool ReadZipDirectory(const ByteSource& archive, std::vector<ZipEntry>& entries);

// Where the member's packed data lies in the archive, from its local
// header; false when that header or the data runs past the archive.  Two
// records whose data starts at one offset name one member.
bool LocateZipMember(const ByteSource& archive, const ZipEntry& entry, uint64_t& data_offset);

// A member's bytes: in place in held memory for a stored member, in
// `unpacked` for a Deflate one and for any member read from a file.  `bytes` stays valid while the archive's
// bytes and this record (or one it was moved into) live; a copy would
// point into the original's buffer, so there is none.
struct UnpackedMember {
    std::span<const uint8_t> bytes;
    ByteBuffer unpacked;

    UnpackedMember() = default;
    UnpackedMember(UnpackedMember&&) = default;
    UnpackedMember& operator=(UnpackedMember&&) = default;
    UnpackedMember(const UnpackedMember&) = delete;
    UnpackedMember& operator=(const UnpackedMember&) = delete;
};

// Unpacks one member, or for a stored one finds it, into `member`.  False
// when it cannot be unpacked or its bytes do not match the directory's
// CRC-32; `member` is then empty.
// A member that a file no longer holds as its directory said (cut short
// or changed) fails here like any damaged member.
bool UnpackZipMember(const ByteSource& archive, const ZipEntry& entry, UnpackedMember& member);

// As UnpackZipMember, for a member that LocateZipMember placed at
// `data_offset`: its local header is not read again.
bool UnpackLocatedZipMember(const ByteSource& archive, const ZipEntry& entry, uint64_t data_offset,
                            UnpackedMember& member);

// As UnpackZipMember, for a caller that keeps the bytes past the archive:
// `out` holds a copy of them, or nothing on false.
bool ExtractZipMember(const ByteSource& archive, const ZipEntry& entry, ByteBuffer& out);

// The same for an archive in memory, whose work is charged to `work`.
inline bool ReadZipDirectory(WorkAllowance& work, std::span<const uint8_t> archive, std::vector<ZipEntry>& entries) {
    return ReadZipDirectory(ByteSource(archive, work), entries);
}
inline bool LocateZipMember(WorkAllowance& work, std::span<const uint8_t> archive, const ZipEntry& entry,
                            uint64_t& data_offset) {
    return LocateZipMember(ByteSource(archive, work), entry, data_offset);
}
inline bool UnpackZipMember(WorkAllowance& work, std::span<const uint8_t> archive, const ZipEntry& entry,
                            UnpackedMember& member) {
    return UnpackZipMember(ByteSource(archive, work), entry, member);
}
inline bool ExtractZipMember(WorkAllowance& work, std::span<const uint8_t> archive, const ZipEntry& entry,
                             ByteBuffer& out) {
    return ExtractZipMember(ByteSource(archive, work), entry, out);
}

}  // namespace velmo
