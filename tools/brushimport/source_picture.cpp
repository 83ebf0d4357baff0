#include "source_picture.h"

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "codecs/zip_reader.h"
#include "common/byte_source.h"
#include "common/import_context.h"
#include "common/import_limits.h"
#include "host_files.h"
#include "paintop_import/procreate/brush_archive.h"
#include "paintop_import/procreate/brush_folders.h"
#include "stb_image_unit.h"

namespace {

// A file's pictures are read under the allowance an import of it has, so
// that no file keeps brushimport busier than the plug-in.
velmo::ImportContext PictureContext(uint64_t file_bytes) {
    velmo::ImportContext context;
    context.work = velmo::ImportWorkAllowance();
    velmo::GrantImportWork(context.work, std::min<uint64_t>(file_bytes, velmo::kMaxWorkGrowthInputBytes));
    return context;
}

// Opens a bundle or a Procreate file to read where its directory and the
// members wanted lie, as the plug-in reads it, never the whole file (which
// may be up to 4 GiB); the allowance grows by the file's size.  `context`
// outlives `archive`, whose reads it is charged.
bool OpenArchive(const std::string& path, velmo::ImportContext& context, velmo::ByteSource& archive,
                 std::vector<velmo::ZipEntry>& entries) {
    if (!archive.OpenFile(path, context.work) || archive.size() > velmo::kMaxBundleFileBytes) return false;
    velmo::GrantImportWork(context.work, std::min<uint64_t>(archive.size(), velmo::kMaxWorkGrowthInputBytes));
    return velmo::ReadZipDirectory(archive, entries);
}

// A preset's preview is a few hundred pixels a side; these bound what is
// read and decoded for one, far above any real preset.
constexpr uint64_t kLargestSourceBytes = 256ull << 20;
// At four bytes a pixel this limits a decoded picture to 64 MiB, and keeps a row's byte count
// within 32 bits even for an image one pixel high.
constexpr uint64_t kLargestSourcePixels = 4096ull * 4096ull;
// The bundle folder whose .kpp and .myb members are presets; the test is
// case-sensitive, as the plug-in's.
constexpr std::string_view kPresetFolder = "paintoppresets/";
// How the import's log names a preset member it passed over.
constexpr std::string_view kSkippedPreset = "skipped unreadable preset ";

// A dot before the last separator belongs to a folder, so "a.b/file" has no extension, while
// "x/Brush.KPP" gives "kpp". Just A to Z are folded, independent of the locale.
std::string LowerExtensionOf(std::string_view name) {
    const size_t separator = name.find_last_of("/\\");
    const size_t dot = name.rfind('.');
    if (dot == std::string_view::npos || (separator != std::string_view::npos && dot < separator)) return {};
    std::string extension(name.substr(dot + 1));
    for (char& c : extension) c = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c;
    return extension;
}

// The span borrows the string's storage, so the string must outlive it and stay unmodified
// meanwhile.
std::span<const uint8_t> BytesOf(const std::string& text) {
    return {reinterpret_cast<const uint8_t*>(text.data()), text.size()};
}

// Decodes and writes one picture; fills `source` either way.
void ShowPicture(std::span<const uint8_t> bytes, const std::string& out_folder, const std::string& name,
                 SourcePicture& source) {
    RgbaImage image;
    if (!DecodeSourcePicture(bytes, image, source.problem)) return;
    source.width = image.width;
    source.height = image.height;
    const std::string png = EncodePng(image.pixels.data(), image.width, image.height, 4, image.stride);
    if (png.empty()) {
        source.problem = "the PNG encoder failed";
    } else if (!WriteWholeFile(JoinPath(out_folder, name), png)) {
        source.problem = "could not write " + name;
    } else {
        // Set last, so a non-empty name means the file was written; on failure it stays as it was
        // and the problem says why.
        source.png = name;
    }
}

// A MyPaint brush's own picture lies beside it as "<stem>_prev.png".
std::string MyPaintPreviewName(std::string_view brush_path) {
    // "dir/wet.myb" becomes "dir/wet_prev.png". Callers pass names already known to end in a .myb
    // extension, so the last dot is the extension's.
    return std::string(brush_path.substr(0, brush_path.rfind('.'))) + "_prev.png";
}

// A .myb file's preview, when one lies beside it; without one the brush
// has no picture to expect.
void AddMyPaintPicture(FileOutcome& outcome, int file_number, const std::string& out_folder) {
    std::string bytes;
    // A failed read counts as having no preview: the source record is left untouched and no
    // problem is reported.
    if (!ReadWholeFile(MyPaintPreviewName(outcome.path), kLargestSourceBytes, bytes)) return;
    SourcePicture& source = outcome.brushes.front().source;
    source.expected = true;
    source.program = "MyPaint";
    ShowPicture(BytesOf(bytes), out_folder, PictureFileName(file_number, 0, "source"), source);
}

// Krita presets and MyPaint brushes, as the plug-in takes them.
bool IsPresetMember(std::string_view name) {
    const std::string extension = LowerExtensionOf(name);
    // The folder must match exactly but the extension may be in either case:
    // "paintoppresets/A.KPP" passes, "Paintoppresets/a.kpp" does not.
    return name.substr(0, kPresetFolder.size()) == kPresetFolder && (extension == "kpp" || extension == "myb");
}

// The previews of a bundle's MyPaint brushes, members beside theirs; a
// brush without one has no picture to expect.
void AddBundleMyPaintPictures(const velmo::ByteSource& archive, const std::vector<velmo::ZipEntry>& entries,
                              const std::vector<std::pair<size_t, std::string>>& members, int file_number,
                              const std::string& out_folder, FileOutcome& outcome) {
    for (const auto& [brush, member] : members) {
        SourcePicture& source = outcome.brushes[brush].source;
        source.program = "MyPaint";
        const std::string preview = MyPaintPreviewName(member);
        const velmo::ZipEntry* found = nullptr;
        for (const velmo::ZipEntry& entry : entries) {
            if (entry.name == preview) {
                found = &entry;
                break;
            }
        }
        if (found == nullptr) {
            source.expected = false;
            continue;
        }
        velmo::UnpackedMember unpacked;
        if (found->uncompressed_size <= kLargestSourceBytes && velmo::UnpackZipMember(archive, *found, unpacked)) {
            ShowPicture(unpacked.bytes, out_folder, PictureFileName(file_number, int32_t(brush), "source"), source);
        } else {
            source.problem = "brushimport could not unpack " + preview;
        }
    }
}

void AddBundlePictures(FileOutcome& outcome, int file_number, const std::string& out_folder) {
    std::set<std::string> skipped;
    for (const std::string& line : outcome.log) {
        if (line.compare(0, kSkippedPreset.size(), kSkippedPreset) == 0)
            skipped.insert(line.substr(kSkippedPreset.size()));
    }
    auto say_for_all = [&](const std::string& problem) {
        for (BrushOutcome& brush : outcome.brushes) {
            if (brush.source.png.empty() && brush.source.problem.empty()) brush.source.problem = problem;
        }
    };
    velmo::ImportContext context = PictureContext(0);
    velmo::ByteSource archive;
    std::vector<velmo::ZipEntry> entries;
    if (!OpenArchive(outcome.path, context, archive, entries)) {
        return say_for_all("brushimport's ZIP reader could not open the bundle");
    }
    std::vector<std::pair<size_t, std::string>> mypaint_members;  // brush index, member name
    size_t brush = 0;
    for (const velmo::ZipEntry& entry : entries) {
        if (brush == outcome.brushes.size() || brush == velmo::kMaxBundlePresets) break;
        if (!IsPresetMember(entry.name) || skipped.count(entry.name) != 0) continue;
        if (LowerExtensionOf(entry.name) == "myb") {
            mypaint_members.push_back({brush++, entry.name});
            continue;
        }
        SourcePicture& source = outcome.brushes[brush].source;
        velmo::UnpackedMember member;
        if (entry.uncompressed_size <= kLargestSourceBytes && velmo::UnpackZipMember(archive, entry, member)) {
            ShowPicture(member.bytes, out_folder, PictureFileName(file_number, int32_t(brush), "source"), source);
        } else {
            source.problem = "brushimport could not unpack " + entry.name;
        }
        ++brush;
    }
    AddBundleMyPaintPictures(archive, entries, mypaint_members, file_number, out_folder, outcome);
    say_for_all("no preset member of the bundle matched this brush");
}

// A set's brushes in the order the plug-in takes them: its list's, then the
// folders the list leaves out; a brush's only one.
std::vector<velmo::BrushFolder> ProcreateBrushFolders(const velmo::ByteSource& archive,
                                                      const std::vector<velmo::ZipEntry>& entries, bool brush_set) {
    if (!brush_set) return {velmo::FindRootBrush(entries)};
    velmo::BrushSetList list;
    velmo::UnpackedMember member;
    const velmo::ZipEntry* entry = velmo::FindEntry(entries, velmo::kBrushSetListName);
    if (entry == nullptr || !velmo::UnpackZipMember(archive, *entry, member) ||
        !velmo::ReadBrushSetList(member.bytes, list)) {
        list.brushes.clear();
    }
    return velmo::FindSetBrushes(entries, list.brushes).brushes;
}

// Each Procreate brush's QuickLook/Thumbnail.png, the stroke as Procreate
// shows it.  A set's brushes are matched to its folders in the plug-in's
// order, passing over the folders the import's log says were skipped.
void AddProcreatePictures(FileOutcome& outcome, int file_number, const std::string& out_folder, bool brush_set) {
    std::set<std::string> skipped;
    const std::string_view skip = velmo::kSkippedBrushLog;
    for (const std::string& line : outcome.log) {
        if (line.compare(0, skip.size(), skip) == 0)
            skipped.insert(line.substr(skip.size(), line.find(": ") - skip.size()));
    }
    for (BrushOutcome& brush : outcome.brushes) brush.source.program = "Procreate";
    velmo::ImportContext context = PictureContext(0);
    velmo::ByteSource archive;
    std::vector<velmo::ZipEntry> entries;
    if (!OpenArchive(outcome.path, context, archive, entries)) {
        for (BrushOutcome& brush : outcome.brushes) {
            brush.source.expected = true;
            brush.source.problem = "brushimport's ZIP reader could not open the file";
        }
        return;
    }
    size_t brush = 0;
    for (const velmo::BrushFolder& folder : ProcreateBrushFolders(archive, entries, brush_set)) {
        if (brush == outcome.brushes.size()) break;
        if (folder.archive == nullptr || skipped.count(folder.folder) != 0) continue;
        SourcePicture& source = outcome.brushes[brush].source;
        source.expected = folder.thumbnail != nullptr;
        velmo::UnpackedMember member;
        if (folder.thumbnail == nullptr) {
            // no picture to expect
        } else if (folder.thumbnail->uncompressed_size <= kLargestSourceBytes &&
                   velmo::UnpackZipMember(archive, *folder.thumbnail, member)) {
            ShowPicture(member.bytes, out_folder, PictureFileName(file_number, int32_t(brush), "source"), source);
        } else {
            source.problem = "brushimport could not unpack " + folder.thumbnail->name;
        }
        ++brush;
    }
}

}  // namespace

bool DecodeSourcePicture(std::span<const uint8_t> bytes, RgbaImage& image, std::string& problem) {
    int width = 0, height = 0;
    // The size test comes first because the decoder takes an int length; 256 MiB fits in one.
    if (bytes.size() > kLargestSourceBytes || !StbPngInfo(bytes.data(), int(bytes.size()), width, height)) {
        problem = "the preset's own picture is not a PNG brushimport reads";
        return false;
    }
    // Checked on the claimed dimensions before decoding allocates the pixels. The product is
    // formed in 64 bits: 65536 x 65536 would wrap to 0 in 32 and pass.
    if (width < 1 || height < 1 || uint64_t(width) * uint64_t(height) > kLargestSourcePixels) {
        problem =
            "the preset's own picture claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels";
        return false;
    }
    uint8_t* pixels = StbPngDecodeRgba(bytes.data(), int(bytes.size()), width, height);
    if (pixels == nullptr) {
        problem = "the preset's own picture does not decode";
        return false;
    }
    image.width = width;
    image.height = height;
    image.stride = 4 * width;
    // The pixels are copied into the image's own storage, so the decoder's buffer can be freed
    // right after.
    image.pixels.assign(pixels, pixels + size_t(image.stride) * size_t(height));
    StbFree(pixels);
    return true;
}

void AddSourcePictures(FileOutcome& outcome, int file_number, const std::string& out_folder) {
    if (outcome.status != VELMO_OK || outcome.brushes.empty()) return;
    const std::string extension = LowerExtensionOf(outcome.path);
    if (extension == "myb") return AddMyPaintPicture(outcome, file_number, out_folder);
    if (extension == "brush" || extension == "brushset") {
        return AddProcreatePictures(outcome, file_number, out_folder, extension == "brushset");
    }
    if (extension != "kpp" && extension != "bundle") return;
    for (BrushOutcome& brush : outcome.brushes) brush.source.expected = true;
    if (extension == "kpp") {
        std::string bytes;
        SourcePicture& source = outcome.brushes.front().source;
        if (!ReadWholeFile(outcome.path, kLargestSourceBytes, bytes)) {
            source.problem = "brushimport could not read the file again";
        } else {
            ShowPicture(BytesOf(bytes), out_folder, PictureFileName(file_number, 0, "source"), source);
        }
        return;
    }
    AddBundlePictures(outcome, file_number, out_folder);
}
