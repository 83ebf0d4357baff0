// How a preset reaches the tips and patterns it names: embedded in its own
// XML (a preset file) or as members of its bundle.  The loaders decode,
// turn to grey and charge the import's budget.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "brush_record.h"
#include "file_loading.h"
#include "zip_reader.h"

namespace velmo {

// A tip or pattern as one bundle member decoded it, for the presets that
// name it after the first; `loaded` false when it could not be read.
struct DecodedImage {
    bool loaded = false;
    GrayPlane plane;
    int32_t tip_count = 1;
};

// One per import.  A preset file sets `preset_text`; a bundle sets
// `archive` and `entries`.  All presets of one import share `budget`.
struct ResourceSource {
    std::optional<std::span<const uint8_t>> archive;  // the whole bundle file
    std::vector<ZipEntry> entries;                    // its members, directory order
    const std::string* preset_text = nullptr;         // the preset's XML, for a preset file
    ReadBudget budget;
    // Bundle members are known by where their data starts, so records that
    // share one member share what became of it.  Each member is unpacked
    // and decoded at most once per way of reading it (tip or pattern, and
    // colour as mask or not); one that failed is not tried again.
    std::map<std::tuple<uint64_t, char, bool>, DecodedImage> decoded;
    std::set<uint64_t> failed_members;
    // Member names, whole and by their last part, to their entries in
    // directory order; built on the first lookup.
    mutable std::map<std::string, std::vector<size_t>, std::less<>> members_by_name;
    mutable std::map<std::string, std::vector<size_t>, std::less<>> members_by_file_name;
    mutable size_t members_indexed = 0;  // entries in the maps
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
TipOutcome LoadPresetTip(ResourceSource& source, std::string_view file_name, bool color_as_mask, ImportedBrush& brush,
                         int32_t* tip_count);

// Fills the brush's texture plane and has_texture.
TipOutcome LoadPresetPattern(ResourceSource& source, std::string_view file_name, ImportedBrush& brush);

// The plane turned by `turns` quarter turns clockwise (negative turns go
// the other way).
GrayPlane RotateQuarterTurns(const GrayPlane& plane, int32_t turns);

}  // namespace velmo
