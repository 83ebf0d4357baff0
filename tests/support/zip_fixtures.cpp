/*
 * Writes a ZIP archive into one byte buffer in a single pass: local headers with their data, then
 * the central directory, then the end record. The first loop keeps each member's packed bytes, CRC
 * and offset, which the second needs to describe the same members again. Overrides from ZipMember
 * and ZipOptions enter only in the directory and end record, so the returned ZipLayout still gives
 * the true positions.
 */
#include "zip_fixtures.h"

#include "kpp_fixtures.h"

namespace fixtures {

namespace {

// Version 2.0, no flags, a fixed DOS time and date (2023-01-05 12:00).
void AppendCommonFields(Bytes& out, uint16_t method, uint32_t crc, uint32_t packed, uint32_t unpacked,
                        uint16_t name_length, uint16_t extra_length) {
    // Local and central headers share this run of fields in the same order, so one helper serves
    // both; the caller writes the signature and version fields first.
    AppendLittleEndian16(out, 0);  // flags
    AppendLittleEndian16(out, method);
    // Hours sit above bit 11, so 12 << 11 is 0x6000. The date is (2023 - 1980) << 9 | 1 << 5 | 5,
    // which gives 0x5625.
    AppendLittleEndian16(out, 0x6000);  // time
    AppendLittleEndian16(out, 0x5625);  // date
    AppendLittleEndian32(out, crc);
    AppendLittleEndian32(out, packed);
    AppendLittleEndian32(out, unpacked);
    AppendLittleEndian16(out, name_length);
    AppendLittleEndian16(out, extra_length);
}

void Append(Bytes& out, const Bytes& bytes) { out.insert(out.end(), bytes.begin(), bytes.end()); }
void Append(Bytes& out, const std::string& text) { out.insert(out.end(), text.begin(), text.end()); }

}  // namespace

// For one stored member "a" with 3 bytes and no extras or comments, the directory starts at 30 + 1
// + 3 = 34, the end record at 34 + 46 + 1 = 81, and the archive is 103 bytes long.
ZipLayout ZipArchiveLayout(const std::vector<ZipMember>& members, const ZipOptions& options) {
    ZipLayout layout;
    Bytes& out = layout.bytes;
    std::vector<Bytes> packed_data;
    std::vector<uint32_t> crcs;
    for (const ZipMember& member : members) {
        // `raw` wins over `deflate` for the bytes, but the method below still comes from
        // `deflate`, so a handmade Deflate stream needs both set.
        Bytes packed = member.raw ? *member.raw : member.deflate ? RawDeflate(member.data) : member.data;
        const uint16_t method = member.deflate ? 8 : 0;
        // PNG chunks and ZIP members use the same CRC-32. It covers the unpacked data, even when
        // `raw` replaces the packed bytes.
        crcs.push_back(PngChunkCrc("", member.data));
        layout.local_offsets.push_back(uint32_t(out.size()));
        // Local header: signature, version needed, common fields, name, extra.
        AppendLittleEndian32(out, 0x04034b50);
        AppendLittleEndian16(out, 20);
        AppendCommonFields(out, method, crcs.back(), uint32_t(packed.size()), uint32_t(member.data.size()),
                           uint16_t(member.name.size()), uint16_t(member.local_extra.size()));
        Append(out, member.name);
        Append(out, member.local_extra);
        Append(out, packed);
        // Moved only after its size and contents have been written.
        packed_data.push_back(std::move(packed));
    }

    layout.directory_offset = uint32_t(out.size());
    for (size_t i = 0; i < members.size(); ++i) {
        const ZipMember& member = members[i];
        // Central record: signature, version made by and needed, common
        // fields, comment length, disk, attributes, local header offset.
        AppendLittleEndian32(out, 0x02014b50);
        AppendLittleEndian16(out, 20);
        AppendLittleEndian16(out, 20);
        AppendCommonFields(out, member.method.value_or(member.deflate ? 8 : 0), member.crc32.value_or(crcs[i]),
                           member.compressed_size.value_or(uint32_t(packed_data[i].size())),
                           member.uncompressed_size.value_or(uint32_t(member.data.size())),
                           uint16_t(member.name.size()), uint16_t(member.central_extra.size()));
        AppendLittleEndian16(out, uint16_t(member.comment.size()));
        AppendLittleEndian16(out, 0);  // disk number start
        AppendLittleEndian16(out, 0);  // internal attributes
        AppendLittleEndian32(out, 0);  // external attributes
        AppendLittleEndian32(out, member.local_header_offset.value_or(layout.local_offsets[i]));
        Append(out, member.name);
        Append(out, member.central_extra);
        Append(out, member.comment);
    }
    // Measured from the true start, so an overridden directory offset does not change the size.
    const uint32_t directory_size = uint32_t(out.size()) - layout.directory_offset;

    // End record: signature, two disk numbers, records on this disk and in
    // total, directory size and offset, comment length, comment.
    layout.end_record_offset = uint32_t(out.size());
    // One override fills both record counts, which therefore always agree with each other.
    const uint16_t records = options.total_records.value_or(uint16_t(members.size()));
    AppendLittleEndian32(out, 0x06054b50);
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, 0);
    AppendLittleEndian16(out, records);
    AppendLittleEndian16(out, records);
    AppendLittleEndian32(out, directory_size);
    AppendLittleEndian32(out, options.directory_offset.value_or(layout.directory_offset));
    AppendLittleEndian16(out, uint16_t(options.comment.size()));
    Append(out, options.comment);
    Append(out, options.trailing);
    return layout;
}

}  // namespace fixtures
