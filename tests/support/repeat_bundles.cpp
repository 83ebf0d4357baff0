/*
 * Builds archive members and files in which small stored data stands for a lot of unpacking work.
 * The zero streams come from ZlibZeros, and the member lists are returned in archive order for a
 * ZIP writer to lay out. Memory use differs: ZerosMember really holds its zeros, while KppOfZeros
 * and ShortGreyPng hold only the compressed stream.
 */
#include "repeat_bundles.h"

#include "kpp_fixtures.h"

namespace fixtures {

Bytes RawZeros(uint64_t count) {
    const Bytes zlib = ZlibZeros(count);
    return Bytes(zlib.begin() + 2, zlib.end() - 4);
}

// The chunk is put together by hand because ZTxtChunkData would need the whole text in memory to
// compress it. The file has no IHDR or image data.
Bytes KppOfZeros(uint64_t count) {
    Bytes chunk = BytesOf("preset");
    chunk.insert(chunk.end(), {0, 0});  // keyword end, method 0
    const Bytes stream = ZlibZeros(count);
    chunk.insert(chunk.end(), stream.begin(), stream.end());
    return PngFile({{"zTXt", chunk}, {"IEND", {}}});
}

// For a side of 4, a row is 5 bytes with its filter byte, so the stream unpacks to 3 * 5 = 15
// bytes where a full image has 20.
Bytes ShortGreyPng(uint32_t side) {
    Bytes header;
    AppendBigEndian32(header, side);
    AppendBigEndian32(header, side);
    header.insert(header.end(), {8, 0, 0, 0, 0});  // 8-bit grey, not interlaced
    // Filter byte and `side` samples per row, for side - 1 rows.
    return PngFile({{"IHDR", header}, {"IDAT", ZlibZeros(uint64_t(side + 1) * (side - 1))}, {"IEND", {}}});
}

ZipMember ZerosMember(const std::string& name, uint64_t count) {
    ZipMember member{name, Bytes(count, 0), true};
    member.raw = RawZeros(count);
    return member;
}

Bytes RoundPreset(const std::string& name) {
    return KppFile(PresetXml(name, "paintbrush",
                             {{"brush_definition",
                               "<Brush type=\"auto_brush\"> <MaskGenerator diameter=\"9\" "
                               "ratio=\"1\" type=\"circle\"/> </Brush> "}}),
                   "tEXt");
}

ZipMember RealPreset() { return {"paintoppresets/real.kpp", RoundPreset("Real")}; }

std::vector<ZipMember> RealThenCopiesOf(const ZipMember& target, uint32_t copies, bool with_real) {
    std::vector<ZipMember> members = {RealPreset(), target};
    if (!with_real) members.erase(members.begin());
    // The target must still be the last member here, because back() picks out its offset; the
    // copies are added afterwards.
    const uint32_t local_offset = ZipArchiveLayout(members).local_offsets.back();
    // With an empty type this is the CRC-32 of the unpacked data alone, which is the checksum ZIP
    // records hold.
    const uint32_t crc = PngChunkCrc("", target.data);
    for (uint32_t i = 0; i < copies; ++i) {
        ZipMember record{"paintoppresets/copy" + std::to_string(i) + ".kpp", {}};
        record.crc32 = crc;
        record.method = target.deflate ? 8 : 0;
        // A prepared stream in raw sets the compressed size; otherwise the length of the data is
        // used.
        record.compressed_size = uint32_t(target.raw ? target.raw->size() : target.data.size());
        record.uncompressed_size = target.uncompressed_size.value_or(uint32_t(target.data.size()));
        record.local_header_offset = local_offset;
        members.push_back(std::move(record));
    }
    return members;
}

std::vector<ZipMember> PresetsNaming(const ZipMember& image,
                                     const std::vector<std::pair<std::string, std::string>>& params, uint32_t count) {
    // Built once and copied into each member, so the presets differ only in their file names.
    const Bytes preset = KppFile(PresetXml("P", "paintbrush", params), "tEXt");
    std::vector<ZipMember> members = {image};
    for (uint32_t i = 0; i < count; ++i) members.push_back({"paintoppresets/p" + std::to_string(i) + ".kpp", preset});
    return members;
}

}  // namespace fixtures
