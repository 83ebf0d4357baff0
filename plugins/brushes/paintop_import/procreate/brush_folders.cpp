/*
 * Sorts a ZIP's entries into brushes by name alone, without unpacking anything. Both finders drop
 * the ignored entries and hand the others to Take, which compares the name within the brush's
 * folder and keeps a pointer to the entry. The results therefore point into the caller's entry
 * vector, which must outlive them and must not be resized meanwhile.
 */
#include "paintop_import/procreate/brush_folders.h"

#include <map>
#include <set>

namespace velmo {

namespace {

constexpr std::string_view kArchive = "Brush.archive";
constexpr std::string_view kShape = "Shape.png";
constexpr std::string_view kGrain = "Grain.png";
constexpr std::string_view kThumbnail = "QuickLook/Thumbnail.png";
constexpr std::string_view kSecondBrushArchive = "Sub01/Brush.archive";

// Files Apple's archiver adds beside the real ones, and folders' own
// entries, belong to no brush.
bool IsIgnored(std::string_view name) { return name.empty() || name.ends_with('/') || name.starts_with("__MACOSX/"); }

// Files one brush holds, by their names within its folder; the first of
// several equal names wins.
void Take(const ZipEntry& entry, std::string_view inside, BrushFolder& brush) {
    const ZipEntry** slot = nullptr;
    if (inside == kArchive) slot = &brush.archive;
    if (inside == kShape) slot = &brush.shape;
    if (inside == kGrain) slot = &brush.grain;
    if (inside == kThumbnail) slot = &brush.thumbnail;
    // Whole names are compared, so "Reset/Brush.archive" matches no slot and cannot displace the
    // brush's own archive.
    if (slot != nullptr && *slot == nullptr) *slot = &entry;
    if (inside == kSecondBrushArchive) brush.dual_brush = true;
}

}  // namespace

const ZipEntry* FindEntry(const std::vector<ZipEntry>& entries, std::string_view name) {
    for (const ZipEntry& entry : entries) {
        if (entry.name == name) return &entry;
    }
    return nullptr;
}

BrushFolder FindRootBrush(const std::vector<ZipEntry>& entries) {
    BrushFolder brush;
    for (const ZipEntry& entry : entries) {
        if (!IsIgnored(entry.name)) Take(entry, entry.name, brush);
    }
    return brush;
}

BrushSetFolders FindSetBrushes(const std::vector<ZipEntry>& entries, const std::vector<std::string>& listed) {
    // Folders in the order their first members come.
    std::vector<BrushFolder> found;
    // Holds indexes into `found`, not pointers, because growing that vector may move its elements.
    std::map<std::string, size_t, std::less<>> by_name;
    for (const ZipEntry& entry : entries) {
        const std::string_view name = entry.name;
        // "A1/QuickLook/Thumbnail.png" gives folder "A1" and inner name "QuickLook/Thumbnail.png";
        // a root file such as brushset.plist has no slash and is passed over.
        const size_t slash = name.find('/');
        if (IsIgnored(name) || slash == std::string_view::npos || slash == 0) continue;
        const std::string_view folder = name.substr(0, slash);
        auto at = by_name.find(folder);
        if (at == by_name.end()) {
            at = by_name.emplace(std::string(folder), found.size()).first;
            found.emplace_back().folder = folder;
        }
        Take(entry, name.substr(slash + 1), found[at->second]);
    }

    BrushSetFolders set;
    std::vector<bool> taken(found.size(), false);
    std::set<std::string_view> seen;
    for (const std::string& name : listed) {
        // Repeats are dropped before the lookup, so a missing name listed twice adds one to
        // `missing`.
        if (!seen.insert(name).second) continue;
        const auto at = by_name.find(name);
        if (at == by_name.end() || found[at->second].archive == nullptr) {
            ++set.missing;
            continue;
        }
        taken[at->second] = true;
        // Copied, not moved: the loop below still reads `archive` of every untaken folder in
        // `found`.
        set.brushes.push_back(found[at->second]);
    }
    for (size_t i = 0; i < found.size(); ++i) {
        if (taken[i] || found[i].archive == nullptr) continue;
        // The name must be copied out before the next line moves the folder away.
        set.unlisted.push_back(found[i].folder);
        set.brushes.push_back(std::move(found[i]));
    }
    return set;
}

}  // namespace velmo
