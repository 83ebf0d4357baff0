// A line of one of SAI's numbered lists (brushform.conf, brushtex.conf,
// papertex.conf) on its own: the shape or grain it names, as a brush.
#pragma once

#include <string_view>

#include "common/brush_record.h"
#include "common/read_result.h"
#include "toolparam_import/sai/sai_resources.h"

namespace velmo {

// Whether `list_name`, a list file's stem in lower case, is one of the
// lists a brush comes from.
bool IsBrushList(std::string_view list_name);

// The line `entry` of the list `list_name` in `folder` to `brush`, its
// bitmap read under the page's allowance.  On failure no brush comes of
// the line, and the message is the log line that says why.
ReadResult MapListEntry(std::string_view list_name, std::string_view folder, SaiNamePage& names,
                        const SaiListEntry& entry, ImportedBrush& brush);

}  // namespace velmo
