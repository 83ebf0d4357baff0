// SAI's numbered resource lists, its installation folder, and the folder
// names that tell what a bitmap is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/file_loading.h"
#include "common/velmo_brush_plugin.h"
#include "toolparam_import/sai/code_pages.h"

namespace velmo {

struct SaiListEntry {
    uint32_t number = 1;  // the line's leading number, 0..1000
    std::string file;     // relative to the list's folder, ANSI code page bytes
};

// Reads a list file (at most kMaxListEntries entries); empty when it
// cannot be read.
std::vector<SaiListEntry> ReadSaiList(WorkAllowance& work, std::string_view utf8_path);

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

// Where the names that tell an installation's code page are: its folder
// (empty when none was found), and for a tool file its path and its own
// "name" as the file holds it (empty when it has none or is UTF-16, whose
// text is Unicode already).
struct SaiNameSources {
    std::string installation;
    std::string tool_path;
    std::string tool_name;
};

// The code page the names of an installation are written in.  Its lists
// decide first: of the candidate pages, the one under which the non-ASCII
// files that brushform.conf, brushtex.conf and papertex.conf name are found.
// A page that reads any of those names as a broken sequence is never
// chosen; the system page wins when it finds them all, and otherwise the
// page that finds the most, the earlier one on a tie.  Where no page finds
// any, the names themselves decide (ChooseCodePageForNames): the tool's
// own, those of the SAI 1 tool files in SAI's tool folders (toolnrm,
// toollnw) of the installation and in the tool's own folder, or without an
// installation in the tool's folder and the tool folders beside it, and
// the names the lists hold.  No non-ASCII name at all keeps the system page.
// The lists and tool files are read under `work`.
uint32_t DecideSaiCodePage(WorkAllowance& work, const SaiNameSources& sources);

// The code page of one installation's names, decided by DecideSaiCodePage
// the first time a name that is not plain ASCII needs it, so that a tool
// or list in plain ASCII reads no other file for it.  The files that decide
// it are read under `work`, the import's allowance, which the files the
// names lead to are charged to too.
struct SaiNamePage {
    SaiNameSources sources;
    WorkAllowance* work = nullptr;  // never null once made
    bool decided = false;
    uint32_t code_page = kSystemCodePage;
};

// A name of the installation (a tool's text or a list entry) as UTF-8.
std::string SaiNameToUtf8(SaiNamePage& page, std::string_view text);

// Converts a name in `code_page` to UTF-8 and stores it, cut at 127 bytes.
void StoreBrushName(VelmoBrushParams& params, std::string_view text, uint32_t code_page = kSystemCodePage);

}  // namespace velmo
