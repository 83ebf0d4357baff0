// Where a Procreate brush's files lie in its ZIP.  A .brush holds one brush
// at its root; a .brushset one folder per brush, named by a UUID, and
// brushset.plist listing those names in the order Procreate shows them.
// Kept apart from the import so that brushimport finds the brushes in the
// same order.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "codecs/zip_reader.h"

namespace velmo {

inline constexpr std::string_view kBrushSetListName = "brushset.plist";

// How the host's log names a brush of a set that was skipped: this, the
// folder, then ": " and why.  brushimport reads the folder back.
inline constexpr std::string_view kSkippedBrushLog = "skipped unreadable brush ";

// One brush's members; a null pointer for a member the ZIP lacks.
struct BrushFolder {
    std::string folder;                   // "" for a .brush's root, else the folder's name without its '/'
    const ZipEntry* archive = nullptr;    // Brush.archive
    const ZipEntry* shape = nullptr;      // Shape.png
    const ZipEntry* grain = nullptr;      // Grain.png
    const ZipEntry* thumbnail = nullptr;  // QuickLook/Thumbnail.png
    bool dual_brush = false;              // Sub01/Brush.archive is there too
};

// The brush at the ZIP's root, or one with no archive when there is none.
// Reset/ (the factory copy), Sub01/ (a dual brush's second brush),
// __MACOSX/ and directory entries are none of its members.
BrushFolder FindRootBrush(const std::vector<ZipEntry>& entries);

struct BrushSetFolders {
    std::vector<BrushFolder> brushes;   // the listed ones in list order, then the others
    std::vector<std::string> unlisted;  // folders the list does not name, in ZIP order
    size_t missing = 0;                 // names the list gives that no folder with an archive has
};

// The set's brushes: every top folder that holds a Brush.archive, the
// ones `listed` names first in its order (a name listed twice counts
// once), then the rest in the order their first members come in the ZIP.
BrushSetFolders FindSetBrushes(const std::vector<ZipEntry>& entries, const std::vector<std::string>& listed);

// The entry named exactly `name`, the first of several; null for none.
const ZipEntry* FindEntry(const std::vector<ZipEntry>& entries, std::string_view name);

}  // namespace velmo
