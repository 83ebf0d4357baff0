// A Procreate brush's archived settings and its own images to one Velmo
// brush: size, opacity and flow by pressure, spacing, jitter, the shape's
// angle and rotation, the grain as paper texture and wet mix as marker
// blending, with a short note for what the record cannot carry.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/brush_record.h"
#include "common/file_loading.h"
#include "paintop_import/procreate/brush_archive.h"

namespace velmo {

// What became of Shape.png or Grain.png beside the archive.
enum class BrushImageState {
    Absent,      // the brush folder holds no such member
    Loaded,      // `plane` holds it, as the file draws it (not yet inverted)
    Unreadable,  // the member did not unpack or decode
    TooLarge,    // a side is past kMaxTipSide
    OverBudget,  // the import's pixel budget is spent
};

struct BrushImage {
    BrushImageState state = BrushImageState::Absent;
    GrayPlane plane;
};

// The brush's own files, as its container found them.
struct ProcreateBrushFiles {
    std::string_view fallback_name;  // used when the archive names no brush
    BrushImage shape;
    BrushImage grain;
    bool dual_brush = false;  // a Sub01/ brush beside this one
};

// Procreate's size 1 (100 %) in the record's pixels: Procreate scales its
// sizes to the screen, so one reading is chosen for every brush.
inline constexpr double kProcreateFullSizePixels = 500.0;

// Never fails: a key the archive lacks keeps its field at the record's
// default, or leaves out what it would have switched on.  The planes of
// `files` are moved into the brush.
void MapProcreateBrush(const ArchivedBrush& archive, ProcreateBrushFiles&& files, ImportedBrush& brush);

// A shape or grain PNG to grey: white is paint, and a transparent pixel
// paints nothing (grey times alpha).  Its sides are checked before it is
// decoded; a kept image is charged to `budget`.
void DecodeBrushImage(WorkAllowance& work, std::span<const uint8_t> png, ReadBudget& budget, BrushImage& image);

}  // namespace velmo
