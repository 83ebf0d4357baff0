// SAI bitmaps into a brush's planes: shapes as tips (optionally under a
// soft disc), grains as textures.
#pragma once

#include <string>
#include <string_view>

#include "common/brush_record.h"

namespace velmo {

// Reads and decodes the bitmap into the tip plane, sets has_tip.  On
// failure `error` (optional) gets "shape \"<file name>\" could not be
// read" and the plane and flag stay as they were.
bool LoadShapeTip(std::string_view path, ImportedBrush& brush, bool stamp_under_disc, std::string* error);

// The same into the texture plane, never stamped; its error text begins
// "texture \"".
bool LoadPaperTexture(std::string_view path, ImportedBrush& brush, std::string* error);

// Masks the plane with a disc whose edge fades over the outer 8 %.
void StampUnderDisc(GrayPlane& plane);

}  // namespace velmo
