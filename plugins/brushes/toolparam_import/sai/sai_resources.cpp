#include "toolparam_import/sai/sai_resources.h"

#include <algorithm>
#include <optional>
#include <span>

#include "common/brush_record.h"
#include "common/file_loading.h"
#include "common/import_limits.h"
#include "common/number_text.h"
#include "common/paths.h"
#include "common/platform.h"
#include "toolparam_import/sai/ini_reader.h"

namespace velmo {

namespace {

constexpr int64_t kMaxListNumber = 1000;

}  // namespace

std::vector<SaiListEntry> ReadSaiList(WorkAllowance& work, std::string_view utf8_path) {
    std::vector<SaiListEntry> entries;
    ByteBuffer bytes;
    if (!ReadWholeFile(work, utf8_path, bytes)) return entries;

    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    while (!text.empty() && entries.size() < kMaxListEntries) {
        const size_t end = text.find('\n');
        const std::string_view line = TrimIniBlanks(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty()) continue;

        SaiListEntry entry;
        const size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            entry.file = std::string(line);
        } else {
            // The number stops at the first byte that is not a digit, usually the comma.
            entry.number = uint32_t(ReadIntegerPrefix(line, 0, kMaxListNumber));
            entry.file = std::string(TrimIniBlanks(line.substr(comma + 1)));
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::string FindSaiResourceFolder(std::string_view tool_path) {
    static constexpr std::string_view kMarkers[] = {"brushform.conf", "sai2.exe", "sai.exe"};
    std::string folder = ParentFolderOf(tool_path);
    // The tool file's own folder, its parent and its grandparent.
    for (int level = 0; level < 3 && !folder.empty(); ++level) {
        for (std::string_view marker : kMarkers) {
            if (FileExists(JoinPath(folder, marker))) return folder;
        }
        folder = ParentFolderOf(folder);
    }
    return std::string();
}

BitmapFolderClass ClassifyBitmapFolder(std::string_view bitmap_path) {
    static constexpr struct {
        std::string_view folder;
        BitmapFolderClass kind;
    } kFolders[] = {
        {"blotmap", BitmapFolderClass::BlotmapTile},  {"brushtex", BitmapFolderClass::Grain},
        {"papertex", BitmapFolderClass::Grain},       {"elemap", BitmapFolderClass::BristleField},
        {"bristle", BitmapFolderClass::BristleField}, {"scatter", BitmapFolderClass::ScatterTip},
    };
    const std::string folder = AsciiLower(FileNameOf(ParentFolderOf(bitmap_path)));
    for (const auto& entry : kFolders) {
        if (folder == entry.folder) return entry.kind;
    }
    return BitmapFolderClass::PlainBitmap;
}

std::string ParentFolderOf(std::string_view path) {
    const size_t last = path.find_last_of("/\\");
    if (last == std::string_view::npos || last == 0) return std::string();
    return std::string(path.substr(0, last));
}

std::string JoinPath(std::string_view folder, std::string_view file) {
    if (folder.empty()) return std::string(file);
    std::string joined(folder);
    joined += '\\';
    for (char c : file) joined += c == '/' ? '\\' : c;
    return joined;
}

namespace {

// A path spelt for comparison: either separator, ASCII letters in either case.
std::string ComparablePath(std::string_view path) {
    std::string comparable = AsciiLower(path);
    std::replace(comparable.begin(), comparable.end(), '\\', '/');
    return comparable;
}

// Of the candidate pages, the one under which the most of `names` (files
// relative to `folder`) are found; none when no page finds any.
std::optional<uint32_t> PageFindingFiles(std::string_view folder, const std::vector<std::string>& names) {
    std::optional<uint32_t> best_page;
    int64_t best_found = 0;
    std::string utf8;
    for (uint32_t page : CandidateCodePages()) {
        int64_t found = 0;
        bool clean = true;
        for (const std::string& name : names) {
            if (!DecodeInCodePage(name, page, utf8)) {
                clean = false;
                break;
            }
            if (FileExists(JoinPath(folder, utf8))) ++found;
        }
        if (!clean) continue;
        if (found == int64_t(names.size())) return page;
        if (found > best_found) {
            best_found = found;
            best_page = page;
        }
    }
    return best_page;
}

// SAI keeps its tools in these folders of its installation: the normal
// layer's and the line-work layer's.
constexpr std::string_view kSaiToolFolders[] = {"toolnrm", "toollnw"};

// The folders whose tool files speak for the page of `sources`.
std::vector<std::string> ToolFoldersOf(const SaiNameSources& sources) {
    std::vector<std::string> folders;
    const std::string own_folder = ParentFolderOf(sources.tool_path);
    const std::string tools_root = sources.installation.empty() ? ParentFolderOf(own_folder) : sources.installation;
    if (!own_folder.empty()) folders.push_back(own_folder);
    if (!tools_root.empty()) {
        for (std::string_view tool_folder : kSaiToolFolders) folders.push_back(JoinPath(tools_root, tool_folder));
    }
    // One folder may be reached two ways: read it once.
    std::vector<std::string> seen, unique;
    for (std::string& folder : folders) {
        std::string comparable = ComparablePath(folder);
        if (std::find(seen.begin(), seen.end(), comparable) != seen.end()) continue;
        seen.push_back(std::move(comparable));
        unique.push_back(std::move(folder));
    }
    return unique;
}

// The non-ASCII "name" of a SAI 1 tool file, from its first lines; empty
// for other files, UTF-16 ones (whose names are Unicode already) and plain
// ASCII names.
std::string ToolFileName(WorkAllowance& work, const std::string& path) {
    ByteBuffer bytes;
    uint64_t file_size = 0;
    if (!ReadFileStart(work, path, kMaxSaiToolNameBytes, bytes, file_size)) return std::string();
    std::span<const uint8_t> head(bytes.data(), bytes.size());
    if (file_size > head.size()) {
        // A line cut short could end inside a character: only whole lines count.
        const auto last_line_end = std::find(head.rbegin(), head.rend(), uint8_t('\n'));
        head = head.first(size_t(head.rend() - last_line_end));
    }
    const IniDocument document = ParseIni(head);
    const IniEntry* name = IniFind(document, "name");
    if (document.section != "toolparam" || document.text_is_utf8 || name == nullptr || IsAscii(name->value)) {
        return std::string();
    }
    return name->value;
}

// The non-ASCII names of the tool files in `folders`, the tool at
// `own_path` left out (its name comes from its document), at most
// kMaxSaiToolFilesForNames files read, folder by folder in name order.
void CollectToolNames(WorkAllowance& work, const std::vector<std::string>& folders, std::string_view own_path,
                      std::vector<std::string>& names) {
    const std::string own = ComparablePath(own_path);
    uint32_t files_read = 0;
    for (const std::string& folder : folders) {
        std::vector<std::string> files = FileNamesInFolder(folder);
        std::sort(files.begin(), files.end());
        for (const std::string& file : files) {
            if (files_read == kMaxSaiToolFilesForNames) return;
            const std::string path = JoinPath(folder, file);
            if (FileExtensionOf(file) != "ini" || ComparablePath(path) == own) continue;
            ++files_read;
            std::string name = ToolFileName(work, path);
            if (!name.empty()) names.push_back(std::move(name));
        }
    }
}

}  // namespace

uint32_t DecideSaiCodePage(WorkAllowance& work, const SaiNameSources& sources) {
    static constexpr std::string_view kLists[] = {"brushform.conf", "brushtex.conf", "papertex.conf"};
    // Only names with a byte of 0x80 or above read differently by page.
    std::vector<std::string> names;
    if (!sources.installation.empty()) {
        for (std::string_view list : kLists) {
            for (SaiListEntry& entry : ReadSaiList(work, JoinPath(sources.installation, list))) {
                if (!IsAscii(entry.file)) names.push_back(std::move(entry.file));
            }
        }
        const std::optional<uint32_t> page =
            names.empty() ? std::nullopt : PageFindingFiles(sources.installation, names);
        if (page) return *page;
    }
    // No list decides: the names themselves do, the lists' among them.
    if (!IsAscii(sources.tool_name)) names.push_back(sources.tool_name);
    CollectToolNames(work, ToolFoldersOf(sources), sources.tool_path, names);
    if (names.empty()) return kSystemCodePage;
    return ChooseCodePageForNames(names);
}

std::string SaiNameToUtf8(SaiNamePage& page, std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    if (!page.decided) {
        page.code_page = DecideSaiCodePage(*page.work, page.sources);
        page.decided = true;
    }
    return SaiTextToUtf8(text, page.code_page);
}

void StoreBrushName(VelmoBrushParams& params, std::string_view text, uint32_t code_page) {
    StoreName(params, SaiTextToUtf8(text, code_page));
}

}  // namespace velmo
