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

namespace velmo {

// Reads one GIMP brush at `position`; on success the position has moved
// past its pixels.  `name` (optional) receives the header's name when the
// header holds one.  A colour tip whose pixels are all grey becomes
// coverage by darkness times alpha; any other colour tip by its alpha, or
// with `color_as_mask` by darkness times alpha.  On failure the plane is as it
// was; the name may already have been set.
bool ReadGimpBrush(std::span<const uint8_t> bytes, uint64_t& position, GrayPlane& plane, std::string* name,
                   bool color_as_mask);

// Reads a hose's name line and tip count (clamped to 0..kMaxHoseTips), then its
// first tip.  Outputs may be null.
bool ReadGimpHose(std::span<const uint8_t> bytes, GrayPlane& plane, std::string* name, int32_t* tip_count,
                  bool color_as_mask);

// Chooses the reader by the extension of `file_name`: gih, gbr or png.
// `tip_count` is set to 1 first, then to a hose's count.
// A PNG's decode is charged to `work`.
bool LoadTipImage(WorkAllowance& work, std::string_view file_name, std::span<const uint8_t> bytes, GrayPlane& plane,
                  std::string* name, int32_t* tip_count, bool color_as_mask);

// The spacing a GIMP brush's header stores, in percent of the tip's size:
// the brush's own for a gbr, the first tip's for a gih.  nullopt for any
// other file, or when that header is not all there.
std::optional<uint32_t> GimpTipSpacing(std::string_view file_name, std::span<const uint8_t> bytes);

}  // namespace velmo
