// A GIMP brush or hose picked on its own: one brush from its tip.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "common/brush_record.h"
#include "common/file_loading.h"
#include "common/read_result.h"

namespace velmo {

// Fills `brush` from the tip file's bytes.  A refusal is the tip reader's,
// "not a GIMP brush: <what failed>"; the brush is then to be discarded.
ReadResult ImportBareTip(WorkAllowance& work, std::string_view path, std::span<const uint8_t> bytes,
                         ImportedBrush& brush);

}  // namespace velmo
