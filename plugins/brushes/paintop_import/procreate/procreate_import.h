// Procreate brushes: a .brushset gives its brushes in its list's order, a
// .brush its one brush.  The ZIP is read a member at a time from `bytes`,
// which the import owns and closes before it returns.
#pragma once

#include <string_view>

#include "common/brush_record.h"
#include "common/byte_source.h"
#include "common/read_result.h"

namespace velmo {

ReadResult ImportProcreateBrushSet(std::string_view path, ByteSource&& bytes, ImportResult& result);
ReadResult ImportProcreateBrush(std::string_view path, ByteSource&& bytes, ImportResult& result);

}  // namespace velmo
