/*
 * Builds PNG files chunk by chunk and, on top of that, preset files that carry XML in a text
 * chunk. KppFile takes an encoded thumbnail apart with ChunksOf, slips the preset and version
 * chunks in after IHDR, and lets PngFile write everything out with fresh lengths and checksums.
 * ZlibZeros stands apart: it writes its Deflate bits by hand through BitWriter, so its cost
 * follows the small output and not the size of the unpacked data.
 */
#include "kpp_fixtures.h"

#include <stdexcept>

namespace fixtures {

namespace {

// Bitwise CRC-32 with the reflected polynomial. It does no inversion at the start or end, so a
// caller can run it over several buffers in turn by passing the result on.
uint32_t Crc32Update(uint32_t crc, const uint8_t* bytes, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        crc ^= bytes[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise,
        // which applies the polynomial without a branch.
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// Splits a PNG into its chunks (after the signature).
std::vector<PngChunk> ChunksOf(const Bytes& png) {
    std::vector<PngChunk> chunks;
    size_t at = 8;
    // A chunk takes 12 bytes besides its data: length, type and CRC, 4 each. The stored CRC is
    // dropped, because PngFile computes it again.
    while (at + 12 <= png.size()) {
        size_t length = size_t(png[at]) << 24 | size_t(png[at + 1]) << 16 | size_t(png[at + 2]) << 8 | png[at + 3];
        if (at + 12 + length > png.size()) throw std::runtime_error("truncated PNG from the encoder");
        PngChunk chunk;
        chunk.type.assign(png.begin() + long(at) + 4, png.begin() + long(at) + 8);
        chunk.data.assign(png.begin() + long(at) + 8, png.begin() + long(at + 8 + length));
        chunks.push_back(std::move(chunk));
        at += 12 + length;
    }
    return chunks;
}

// Deflate packs bits from the low end of each byte; Huffman codes go in
// from their most significant bit.
class BitWriter {
public:
    explicit BitWriter(Bytes& out) : out_(out) {}
    void Bits(uint32_t value, int count) {  // least significant bit first
        for (int i = 0; i < count; ++i) Bit((value >> i) & 1u);
    }
    void Code(uint32_t code, int length) {  // most significant bit first
        for (int i = length - 1; i >= 0; --i) Bit((code >> i) & 1u);
    }
    // Writes out a partly filled byte with zeros in its high bits, and adds nothing when the
    // output already ends on a whole byte.
    void Flush() {
        if (used_ > 0) out_.push_back(pending_);
        pending_ = 0;
        used_ = 0;
    }

private:
    void Bit(uint32_t bit) {
        // The first bit lands in bit 0. ZlibZeros starts with 1, then 1 and 0 for the block type,
        // then 00110 from the literal code, which makes the byte 0x63.
        pending_ = uint8_t(pending_ | bit << used_);
        if (++used_ == 8) Flush();
    }
    Bytes& out_;
    uint8_t pending_ = 0;
    int used_ = 0;
};

}  // namespace

Bytes ZlibZeros(uint64_t count) {
    Bytes out = {0x78, 0x01};  // deflate, 32 KiB window; (0x7801 % 31) == 0
    // Only an estimate, at 13 bits for every 258 zeros plus some slack; the vector still grows if
    // the closing literals need more.
    out.reserve(size_t(count / 258 * 13 / 8 + 64));
    BitWriter bits(out);
    bits.Bits(1, 1);                     // final block
    bits.Bits(1, 2);                     // fixed Huffman codes
    const uint32_t kLiteralZero = 0x30;  // 8 bits: symbols 0..143 are 0x30 + symbol
    const uint32_t kLength258 = 0xC5;    // 8 bits: symbol 285, no extra bits
    uint64_t left = count;
    // A back-reference at distance 1 copies the byte before it, so one literal zero has to come
    // first. For a count of 600 that leaves 599: two references cover 516 and 83 literals finish
    // it. A count of 0 gives an empty block.
    if (left > 0) {
        bits.Code(kLiteralZero, 8);
        --left;
    }
    for (; left >= 258; left -= 258) {
        bits.Code(kLength258, 8);
        bits.Code(0, 5);  // distance symbol 0: distance 1
    }
    for (; left > 0; --left) bits.Code(kLiteralZero, 8);
    bits.Code(0, 7);  // end of block, symbol 256
    // The Adler-32 trailer starts on a byte boundary, so the pending bits must go out before it is
    // appended.
    bits.Flush();
    // Adler-32 of zeros: s1 stays 1, s2 gains 1 per byte.
    AppendBigEndian32(out, uint32_t(count % 65521) << 16 | 1u);
    return out;
}

// Starts from all ones and inverts at the end. An empty type adds nothing, which leaves the plain
// CRC-32 of the data.
uint32_t PngChunkCrc(const std::string& type, const Bytes& data) {
    uint32_t crc = Crc32Update(0xFFFFFFFFu, reinterpret_cast<const uint8_t*>(type.data()), type.size());
    return Crc32Update(crc, data.data(), data.size()) ^ 0xFFFFFFFFu;
}

Bytes PngFile(const std::vector<PngChunk>& chunks) {
    Bytes out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    for (const PngChunk& chunk : chunks) {
        AppendBigEndian32(out, uint32_t(chunk.data.size()));
        out.insert(out.end(), chunk.type.begin(), chunk.type.end());
        out.insert(out.end(), chunk.data.begin(), chunk.data.end());
        uint32_t crc = PngChunkCrc(chunk.type, chunk.data);
        // The complement differs from the true value in every bit, so it cannot match by chance.
        AppendBigEndian32(out, chunk.wrong_crc ? ~crc : crc);
    }
    return out;
}

Bytes TextChunkData(const std::string& keyword, const std::string& text) {
    Bytes out = BytesOf(keyword);
    out.push_back(0);
    out.insert(out.end(), text.begin(), text.end());
    return out;
}

Bytes ITxtChunkData(const std::string& keyword, const std::string& text, bool compressed, const std::string& language,
                    const std::string& translated) {
    Bytes out = BytesOf(keyword);
    out.push_back(0);
    out.push_back(compressed ? 1 : 0);
    out.push_back(0);  // method: zlib
    out.insert(out.end(), language.begin(), language.end());
    out.push_back(0);
    out.insert(out.end(), translated.begin(), translated.end());
    out.push_back(0);
    // The text runs to the end of the chunk with no terminator; a reader gets its length from the
    // chunk length.
    Bytes body = compressed ? ZlibCompress(BytesOf(text)) : BytesOf(text);
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes ZTxtChunkData(const std::string& keyword, const std::string& text) {
    Bytes out = BytesOf(keyword);
    out.push_back(0);
    out.push_back(0);  // method: zlib
    Bytes body = ZlibCompress(BytesOf(text));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes KppFile(const std::string& xml, const std::string& chunk_type, const Bytes& thumbnail) {
    // 2x2 RGBA: red, green, blue, half-transparent white.
    Bytes pixels = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    // A given thumbnail must be a PNG with an IHDR chunk, since the preset is inserted only behind
    // that one.
    std::vector<PngChunk> chunks = ChunksOf(thumbnail.empty() ? EncodePng(2, 2, 4, pixels) : thumbnail);
    PngChunk preset;
    preset.type = chunk_type;
    if (chunk_type == "tEXt") {
        preset.data = TextChunkData("preset", xml);
    } else if (chunk_type == "iTXt") {
        preset.data = ITxtChunkData("preset", xml, true);
    } else if (chunk_type == "zTXt") {
        preset.data = ZTxtChunkData("preset", xml);
    } else {
        throw std::invalid_argument("preset chunk type " + chunk_type);
    }
    std::vector<PngChunk> out;
    for (PngChunk& chunk : chunks) {
        // Has to be read before the move below, which leaves the chunk's type unspecified.
        bool header = chunk.type == "IHDR";
        out.push_back(std::move(chunk));
        if (header) {
            out.push_back(preset);
            out.push_back({"tEXt", TextChunkData("version", "2.2")});
        }
    }
    return PngFile(out);
}

// The strings go in as they are, so names and keys must already be valid inside an attribute, and
// a value must not contain the CDATA end mark.
std::string PresetXml(const std::string& name, const std::string& paintop,
                      const std::vector<std::pair<std::string, std::string>>& params, const std::string& extra) {
    std::string xml = "<Preset name=\"" + name + "\" paintopid=\"" + paintop + "\">";
    for (const auto& [key, value] : params) {
        xml += " <param name=\"" + key + "\" type=\"string\"><![CDATA[" + value + "]]></param>";
    }
    xml += extra;
    xml += " </Preset>";
    return xml;
}

}  // namespace fixtures
