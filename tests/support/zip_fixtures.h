// A ZIP writer for tests: stored and Deflate members, archive and member
// comments, names exactly as given, and knobs that make the headers lie.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "fixtures.h"

namespace fixtures {

struct ZipMember {
    std::string name;      // written byte for byte, in both headers
    Bytes data;            // the member's content
    bool deflate = false;  // method 8 through RawDeflate, else method 0 (stored)
    // Bytes written as the member's data instead of packing `data`, e.g. a
    // Deflate stream made by hand; the sizes then describe `data` unpacked
    // and `raw` as packed.
    std::optional<Bytes> raw;
    Bytes local_extra;    // extra field of the local header
    Bytes central_extra;  // extra field of the central-directory record
    std::string comment;  // file comment of the central-directory record
    // Lies: each replaces only the central-directory field; the layout
    // written stays the true one.
    std::optional<uint16_t> method;
    std::optional<uint32_t> compressed_size;
    std::optional<uint32_t> uncompressed_size;
    std::optional<uint32_t> local_header_offset;
    std::optional<uint32_t> crc32;
};

struct ZipOptions {
    std::string comment;  // the archive comment, after the end record
    Bytes trailing;       // bytes after the comment that the comment length does not cover
    // Lies in the end record.
    std::optional<uint16_t> total_records;
    std::optional<uint32_t> directory_offset;
};

struct ZipLayout {
    Bytes bytes;
    std::vector<uint32_t> local_offsets;  // each member's local header, in order
    uint32_t directory_offset = 0;
    uint32_t end_record_offset = 0;
};

// Local headers with their data in member order, the central directory in
// the same order, then the end record.  CRC-32 fields hold the true value.
ZipLayout ZipArchiveLayout(const std::vector<ZipMember>& members, const ZipOptions& options = {});
inline Bytes ZipArchive(const std::vector<ZipMember>& members, const ZipOptions& options = {}) {
    return ZipArchiveLayout(members, options).bytes;
}

}  // namespace fixtures
