// A Krita preset file is a PNG whose "preset" text chunk holds the
// preset's XML.  This walks the chunks and returns that text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/byte_buffer.h"
#include "common/file_loading.h"
#include "common/read_result.h"

namespace velmo {

// A preset's XML: in place in the file's bytes for a plain text chunk, in
// `inflated` for a compressed one.  `text` stays valid while the file's
// bytes and this record (or one it was moved into) live; a copy would
// point into the original's buffer, so there is none.
struct PresetText {
    std::string_view text;
    ByteBuffer inflated;

    PresetText() = default;
    PresetText(PresetText&&) = default;
    PresetText& operator=(PresetText&&) = default;
    PresetText(const PresetText&) = delete;
    PresetText& operator=(const PresetText&) = delete;
};

// Succeeds when a "preset" text chunk (tEXt, iTXt or zTXt) was found and
// its text read; `xml` then holds exactly the text.  Otherwise a format
// error, "not a Krita preset: <why>", with `xml` unchanged.  Inflating and
// indexing the text are charged to `work`.
ReadResult ExtractPresetXml(WorkAllowance& work, std::span<const uint8_t> data, PresetText& xml);

}  // namespace velmo
