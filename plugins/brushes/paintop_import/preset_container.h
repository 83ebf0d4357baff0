// A Krita preset file is a PNG whose "preset" text chunk holds the
// preset's XML.  This walks the chunks and returns that text.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace velmo {

// True when a "preset" text chunk (tEXt, iTXt or zTXt) was found and its
// text read; `xml` then holds exactly the text.  False otherwise, with
// `xml` unchanged.
bool ExtractPresetXml(std::span<const uint8_t> data, std::string& xml);

}  // namespace velmo
