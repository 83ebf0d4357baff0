// Procreate brushes: a .brushset gives its brushes in its list's order, a
// .brush its one brush.  The ZIP is read a member at a time from `bytes`,
// which the import owns and closes before it returns.
#pragma once

#include <string_view>

#include "common/brush_record.h"
#include "common/byte_source.h"
#include "common/import_context.h"
#include "common/read_result.h"

namespace velmo {

ReadResult ImportProcreateBrushSet(ImportContext& context, std::string_view path, ByteSource&& bytes,
                                   ImportResult& result);
ReadResult ImportProcreateBrush(ImportContext& context, std::string_view path, ByteSource&& bytes,
                                ImportResult& result);

}  // namespace velmo
