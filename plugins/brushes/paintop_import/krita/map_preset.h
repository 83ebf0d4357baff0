// One Krita preset's XML to one brush: engine, tip, base values, dynamics,
// texture, smudge and mirroring, with a note for whatever cannot come over.
#pragma once

#include <string_view>

#include "common/brush_record.h"
#include "paintop_import/krita/resources.h"

namespace velmo {

// Never fails.  `fallback_name` names a preset without a "name" attribute.
// Tips and patterns come through `source`, charged to its budget.
void MapPreset(std::string_view xml, std::string_view fallback_name, ResourceSource& source, ImportedBrush& brush);

}  // namespace velmo
