// SAI tool files and bare bitmaps to brushes.
#pragma once

#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/file_loading.h"
#include "common/read_result.h"
#include "toolparam_import/sai/ini_reader.h"

namespace velmo {

// A SAI 1 "[ToolParam]" tool; `resource_folder` may be empty.  Its names,
// and those in the installation's lists, are read in the installation's
// code page (DecideSaiCodePage).
void MapToolParam(WorkAllowance& work, const IniDocument& document, std::string_view tool_path,
                  std::string_view resource_folder, ImportedBrush& brush);

// A SAI 2 "[Parameters]" scatter brush, its tip bitmap beside the file.
void MapScatterParameters(WorkAllowance& work, const IniDocument& document, std::string_view tool_path,
                          ImportedBrush& brush);

// One bitmap, read by the folder it lies in.  False with `error`
// (optional) set when no brush can be made.
ReadResult ImportBareBitmap(WorkAllowance& work, std::string_view path, ImportedBrush& brush);

}  // namespace velmo
