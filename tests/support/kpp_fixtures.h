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

// A preset file as the painting program writes it: a 2x2 RGBA thumbnail
// (IHDR, IDAT, IEND) with a "preset" chunk of `chunk_type` ("tEXt",
// "iTXt" or "zTXt") holding `xml` and a "version" tEXt chunk, both placed
// right after IHDR.
Bytes KppFile(const std::string& xml, const std::string& chunk_type = "zTXt");

// <Preset paintopid="PAINTOP" name="NAME"><param type="string"
// name="KEY"><![CDATA[VALUE]]></param>...EXTRA </Preset>, the shape of
// real preset XML (one line, a blank before each param and the end tag).
std::string PresetXml(const std::string& name, const std::string& paintop,
                      const std::vector<std::pair<std::string, std::string>>& params, const std::string& extra = "");

}  // namespace fixtures
