// How a preset reaches the tips and patterns it names: embedded in its own
// XML (a preset file) or as members of its bundle.  The loaders decode,
// turn to grey and charge the import's budget.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "brush_record.h"
#include "file_loading.h"
#include "zip_reader.h"

namespace velmo {

// One per import.  A preset file sets `preset_text`; a bundle sets
// `archive` and `entries`.  All presets of one import share `budget`.
struct ResourceSource {
    std::optional<std::span<const uint8_t>> archive;  // the whole bundle file
    std::vector<ZipEntry> entries;                    // its members, directory order
    const std::string* preset_text = nullptr;         // the preset's XML, for a preset file
    ReadBudget budget;
};

enum class TipOutcome {
    Loaded,
    Unreadable,  // not found or not decodable, budget left
    OverBudget,  // the budget is exhausted, before or by this image
};

// Finds the file `file_name` of `type` ("brushes" or "patterns").
bool FindResource(const ResourceSource& source, std::string_view type, std::string_view file_name,
                  std::vector<uint8_t>& out);

// Fills the brush's tip plane and has_tip; `tip_count` (optional) gets the
// tip count when Loaded.
TipOutcome LoadPresetTip(ResourceSource& source, std::string_view file_name, bool color_as_mask,
                         ImportedBrush& brush, int32_t* tip_count);

// Fills the brush's texture plane and has_texture.
TipOutcome LoadPresetPattern(ResourceSource& source, std::string_view file_name, ImportedBrush& brush);

// The plane turned by `turns` quarter turns clockwise (negative turns go
// the other way).
GrayPlane RotateQuarterTurns(const GrayPlane& plane, int32_t turns);

}  // namespace velmo
