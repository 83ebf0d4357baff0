// The readers behind toolparam_import's formats table
// (toolparam_formats.cpp): each reads its file and decides the status and
// the one message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/import_context.h"

namespace velmo {

// A tool file (.ini): one brush, SAI 1 or SAI 2 by its first section.
int32_t ImportToolFile(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);
// One of SAI's numbered lists (.conf): a brush per usable line.
int32_t ImportList(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);
// A bitmap on its own (.bmp), read by the folder it lies in.
int32_t ImportBitmap(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);

}  // namespace velmo
