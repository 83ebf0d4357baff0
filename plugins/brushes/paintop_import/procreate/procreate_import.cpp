/*
 * Turns a ZIP of brushes into imported brush records, either for a set with many folders or for a
 * single brush at the top of the archive. Both entry points open the ZIP directory first, then
 * find the brush folders and hand each to the same routine, which unpacks and parses its archive,
 * loads its shape and grain images and maps them into one record. The opened ZIP and the shared
 * pixel budget travel together through these steps. In a set, a brush that cannot be read is
 * logged and skipped; for a single brush it fails the import.
 */
#include "paintop_import/procreate/procreate_import.h"

#include <set>
#include <string>
#include <utility>

#include "codecs/zip_reader.h"
#include "common/file_loading.h"
#include "common/import_context.h"
#include "common/import_limits.h"
#include "common/paths.h"
#include "common/plugin_frame.h"
#include "paintop_import/procreate/brush_archive.h"
#include "paintop_import/procreate/brush_folders.h"
#include "paintop_import/procreate/map_procreate.h"

namespace velmo {

namespace {

// One import's ZIP, pixel budget and members that would not unpack (by
// where their data starts, so that records sharing one are not unpacked
// again).
struct ProcreateZip {
    ImportContext& context;  // the import's: its pixel budget, allowance and log
    ByteSource bytes;
    // Filled by OpenZip and left unchanged after it, because lookups made from it hand back
    // ZipEntry pointers that are used later.
    std::vector<ZipEntry> entries;
    std::set<uint64_t> failed;
};

// Fails for a member that cannot be located, for one whose data already failed and for one that
// fails now; only the last is added to `failed`.
bool Unpack(ProcreateZip& zip, const ZipEntry& entry, UnpackedMember& member) {
    uint64_t data_offset = 0;
    // `data_offset` means something only once the member is located, so the lookup in `failed` has
    // to come second.
    if (!LocateZipMember(zip.bytes, entry, data_offset) || zip.failed.contains(data_offset)) return false;
    if (UnpackLocatedZipMember(zip.bytes, entry, data_offset, member)) return true;
    zip.failed.insert(data_offset);
    return false;
}

// An image that fails here does not fail the brush: the reason goes into its state, which
// MapProcreateBrush receives. A null entry leaves `image` as it was.
void LoadImage(ProcreateZip& zip, const ZipEntry* entry, BrushImage& image) {
    if (entry == nullptr) return;
    // Tested before unpacking, so that no member is unpacked once the budget is spent.
    if (zip.context.pixels.exhausted) {
        image.state = BrushImageState::OverBudget;
        return;
    }
    UnpackedMember member;
    if (!Unpack(zip, *entry, member)) {
        image.state = BrushImageState::Unreadable;
        return;
    }
    DecodeBrushImage(zip.context.work, member.bytes, zip.context.pixels, image);
}

// One brush from its folder's members; fails when its archive does not
// unpack or read.
ReadResult ImportFolder(ProcreateZip& zip, const BrushFolder& folder, std::string_view fallback_name,
                        ImportedBrush& brush) {
    ArchivedBrush archived;
    {
        // The block ends the unpacked archive's life before the images are unpacked; `archived`
        // must therefore not point into `member`.
        UnpackedMember member;
        // Needs a non-null `folder.archive`; ImportProcreateBrush tests its own before the call.
        if (!Unpack(zip, *folder.archive, member)) return FormatError("Brush.archive could not be unpacked");
        ReadResult read = ReadBrushArchive(member.bytes, archived);
        if (!read) return FormatError("Brush.archive could not be read: " + read.message);
    }
    ProcreateBrushFiles files;
    files.fallback_name = fallback_name;
    files.dual_brush = folder.dual_brush;
    LoadImage(zip, folder.shape, files.shape);
    LoadImage(zip, folder.grain, files.grain);
    MapProcreateBrush(archived, std::move(files), brush);
    return ReadSucceeded();
}

// The directory is read through `bytes` before the move, and `zip` takes the source over only when
// that succeeded. Unpack reads through `zip.bytes`, so this has to run first.
bool OpenZip(ByteSource&& bytes, ProcreateZip& zip) {
    if (!ReadZipDirectory(bytes, zip.entries)) return false;
    zip.bytes = std::move(bytes);
    return true;
}

// The set's list, or an empty one with a line in the host's log when it is
// missing or does not read: the brushes then come in ZIP order.
std::vector<std::string> ReadSetList(ProcreateZip& zip) {
    const ZipEntry* entry = FindEntry(zip.entries, kBrushSetListName);
    if (entry == nullptr) {
        LogToHost(zip.context, "the set has no brushset.plist: its brushes are taken in ZIP order");
        return {};
    }
    BrushSetList list;
    UnpackedMember member;
    ReadResult read =
        Unpack(zip, *entry, member) ? ReadBrushSetList(member.bytes, list) : FormatError("it could not be unpacked");
    if (!read) {
        LogToHost(zip.context,
                  "brushset.plist could not be read (" + read.message + "): its brushes are taken in ZIP order");
        return {};
    }
    // `brushes` is a member of a local, which a plain return would copy.
    return std::move(list.brushes);
}

}  // namespace

ReadResult ImportProcreateBrushSet(ImportContext& context, std::string_view path, ByteSource&& bytes,
                                   ImportResult& result) {
    ProcreateZip zip{context};
    if (!OpenZip(std::move(bytes), zip))
        return FormatError("not a Procreate brush set: the zip directory could not be read");
    const std::vector<std::string> listed = ReadSetList(zip);
    const BrushSetFolders set = FindSetBrushes(zip.entries, listed);
    if (set.missing != 0) {
        LogToHost(zip.context,
                  "brushset.plist names " + std::to_string(set.missing) + " brushes that the set does not hold");
    }
    if (!listed.empty()) {
        for (const std::string& folder : set.unlisted) {
            LogToHost(zip.context, "brush " + folder + " is not in brushset.plist: taken after the listed brushes");
        }
    }

    const std::string stem = FileStemOf(path);
    result.brushes.reserve(std::min<size_t>(set.brushes.size(), kMaxProcreateBrushes));
    // Counted apart from `result.brushes.size()`, since brushes are appended to whatever the
    // result already holds.
    size_t appended = 0;
    for (size_t i = 0; i < set.brushes.size(); ++i) {
        const BrushFolder& folder = set.brushes[i];
        ImportedBrush brush;
        // The number is the folder's place, not the count of brushes read: with the stem "Inks"
        // the third folder gets "Inks 3" even when the second was skipped. The name is a temporary
        // that lasts until this statement ends.
        const ReadResult read = ImportFolder(zip, folder, stem + " " + std::to_string(i + 1), brush);
        if (!read) {
            LogToHost(zip.context, std::string(kSkippedBrushLog) + folder.folder + ": " + read.message);
            continue;
        }
        result.brushes.push_back(std::move(brush));
        if (++appended == kMaxProcreateBrushes) {
            AddNote(result.brushes.back().params, CutAtLimitNote("the brush set", kMaxProcreateBrushes, "brushes"));
            break;
        }
    }
    // Reached with zero both for a set without brush folders and for one where each folder failed;
    // the log then holds the single reasons.
    if (appended == 0) return NotFoundError("the brush set holds no brush that could be read (<folder>/Brush.archive)");
    return ReadSucceeded();
}

ReadResult ImportProcreateBrush(ImportContext& context, std::string_view path, ByteSource&& bytes,
                                ImportResult& result) {
    ProcreateZip zip{context};
    if (!OpenZip(std::move(bytes), zip))
        return FormatError("not a Procreate brush: the zip directory could not be read");
    const BrushFolder folder = FindRootBrush(zip.entries);
    if (folder.archive == nullptr) return FormatError("not a Procreate brush: no Brush.archive at the top of the zip");
    ImportedBrush brush;
    ReadResult read = ImportFolder(zip, folder, FileStemOf(path), brush);
    if (!read) return FormatError("not a Procreate brush: " + read.message);
    result.brushes.push_back(std::move(brush));
    return ReadSucceeded();
}

}  // namespace velmo
