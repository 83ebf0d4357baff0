// GIMP brush (gbr) and image hose (gih) tips, and PNG tips, to a grey
// coverage plane where 255 is full paint.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/byte_order.h"
#include "common/file_loading.h"
#include "common/read_result.h"

namespace velmo {

// How a tip with colour or alpha becomes coverage.  A tip drawn in greys
// only paints its darkness times its alpha under the first two rules.
enum class TipCoverage : uint8_t {
    ColourAsMask,  // a colour tip paints its darkness times its alpha
    ColourAlpha,   // a colour tip paints its alpha
    Alpha,         // every tip that has an alpha channel paints its alpha
                   // (the tip's grey is its lightness, not its coverage)
};

// Reads one GIMP brush at `position`; on success the position has moved
// past its pixels.  `name` (optional) receives the header's name when the
// header holds one.  Version 1 brushes (a 20-byte header without magic or
// spacing) are read too.  A refusal is a format error, "not a GIMP brush:
// <what failed>"; the plane is then as it was, and the name may already
// have been set.
ReadResult ReadGimpBrush(std::span<const uint8_t> bytes, uint64_t& position, GrayPlane& plane, std::string* name,
                         TipCoverage coverage);

// Reads a hose's name line and tip count (clamped to 0..kMaxHoseTips),
// then its first tip that is not blank (the first tip when all are, or
// when a later one does not read); `frame` (optional) gets that tip's
// index from 0.  Outputs may be null.  Refused as "not a GIMP brush:
// <why>" when a line does not end or the first tip does not read.
ReadResult ReadGimpHose(std::span<const uint8_t> bytes, GrayPlane& plane, std::string* name, int32_t* tip_count,
                        TipCoverage coverage, int32_t* frame = nullptr);

// Chooses the reader by the extension of `file_name`: gih, gbr or png.
// `tip_count` is set to 1 first, then to a hose's count; `frame` to 0,
// then to the hose's tip that was taken.
// A PNG's decode is charged to `work`.  The refusal is the reader's.
ReadResult LoadTipImage(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes,
                        GrayPlane& plane, std::string* name, int32_t* tip_count, TipCoverage coverage,
                        int32_t* frame = nullptr);

// The spacing a GIMP brush's header stores, in percent of the tip's size:
// the brush's own for a gbr, the first tip's for a gih; 25 for a version 1
// header, which stores none.  nullopt for any other file, or when that
// header is not all there.
std::optional<uint32_t> GimpTipSpacing(std::string_view file_name, std::span<const uint8_t> bytes);

}  // namespace velmo
