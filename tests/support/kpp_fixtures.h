// Builders for preset files: PNG chunk streams, the three PNG text chunk
// kinds, a whole preset file with its thumbnail, and preset XML.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fixtures.h"

namespace fixtures {

struct PngChunk {
    std::string type;  // four characters
    Bytes data;
    bool wrong_crc = false;  // write a CRC-32 that does not match
};

// The 8-byte PNG signature, then each chunk as big-endian length, type,
// data and CRC-32 over type and data.
Bytes PngFile(const std::vector<PngChunk>& chunks);
// CRC-32 of a chunk's type and data, as PNG stores it.
uint32_t PngChunkCrc(const std::string& type, const Bytes& data);

// tEXt: keyword, NUL, text.
Bytes TextChunkData(const std::string& keyword, const std::string& text);
// iTXt: keyword, NUL, compression flag, method 0, language tag, NUL,
// translated keyword, NUL, then the text (zlib-compressed when asked).
Bytes ITxtChunkData(const std::string& keyword, const std::string& text, bool compressed,
                    const std::string& language = "", const std::string& translated = "");
// zTXt: keyword, NUL, method 0, then the text as a zlib stream.
Bytes ZTxtChunkData(const std::string& keyword, const std::string& text);

// A zlib stream of `count` zero bytes, built directly rather than through
// a compressor so that streams of hundreds of megabytes stay cheap: one
// fixed-Huffman block of a literal 0 and back-references of 258 bytes at
// distance 1 (13 bits each), the rest as literals, the Adler-32 trailer.
Bytes ZlibZeros(uint64_t count);

// A preset file as the painting program writes it: a thumbnail (IHDR,
// IDAT, IEND; `thumbnail` when given, else 2x2 RGBA) with a "preset" chunk
// of `chunk_type` ("tEXt", "iTXt" or "zTXt") holding `xml` and a "version"
// tEXt chunk, both placed right after IHDR.
Bytes KppFile(const std::string& xml, const std::string& chunk_type = "zTXt", const Bytes& thumbnail = {});

// <Preset name="NAME" paintopid="PAINTOP"> <param name="KEY"
// type="string"><![CDATA[VALUE]]></param>...EXTRA </Preset>: the shape
// that current presets are written in (one line, a blank before each param
// and before the end tag).  Older presets put type= before name=.
std::string PresetXml(const std::string& name, const std::string& paintop,
                      const std::vector<std::pair<std::string, std::string>>& params, const std::string& extra = "");

}  // namespace fixtures
