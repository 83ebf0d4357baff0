// SAI bitmaps into a brush's planes: shapes as tips (optionally under a
// soft disc), grains as textures.
#pragma once

#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/file_loading.h"
#include "common/read_result.h"

namespace velmo {

// Reads and decodes the bitmap into the tip plane, sets has_tip.  On
// failure `error` (optional) gets "shape \"<file name>\" could not be
// read" and the plane and flag stay as they were.
ReadResult LoadShapeTip(WorkAllowance& work, std::string_view path, ImportedBrush& brush, bool stamp_under_disc);

// The same into the texture plane, never stamped; its error text begins
// "texture \"".
ReadResult LoadPaperTexture(WorkAllowance& work, std::string_view path, ImportedBrush& brush);

// Masks the plane with a disc whose edge fades over the outer 8 %.
void StampUnderDisc(GrayPlane& plane);

}  // namespace velmo
