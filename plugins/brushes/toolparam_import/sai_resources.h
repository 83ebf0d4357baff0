// SAI's numbered resource lists, its installation folder, and the folder
// names that tell what a bitmap is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmo_brush_plugin.h"

namespace velmo {

struct SaiListEntry {
    uint32_t number = 1;  // the line's leading number, 0..1000
    std::string file;     // relative to the list's folder, ANSI code page bytes
};

// Reads a list file (at most kMaxListEntries entries); empty when it
// cannot be read.
std::vector<SaiListEntry> ReadSaiList(std::string_view utf8_path);

// The folder (no trailing separator) holding brushform.conf, sai2.exe or
// sai.exe, tried in the tool file's folder, its parent and grandparent;
// empty when none.
std::string FindSaiResourceFolder(std::string_view tool_path);

enum class BitmapFolderClass { BlotmapTile, Grain, BristleField, ScatterTip, PlainBitmap };
BitmapFolderClass ClassifyBitmapFolder(std::string_view bitmap_path);

// The text before the last separator; empty when there is none or it is
// the first byte.
std::string ParentFolderOf(std::string_view path);

// folder + "\\" + file with every "/" in file turned into "\\"; the file
// alone, unconverted, when the folder is empty.
std::string JoinPath(std::string_view folder, std::string_view file);

// Converts an ANSI code page name to UTF-8 and stores it, cut at 127 bytes.
void StoreBrushName(VelmoBrushParams& params, std::string_view ansi_text);

}  // namespace velmo
