#include "toolparam_import/sai/sai_resources.h"

#include <algorithm>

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

uint32_t DecideSaiCodePage(WorkAllowance& work, std::string_view folder) {
    static constexpr std::string_view kLists[] = {"brushform.conf", "brushtex.conf", "papertex.conf"};
    // Only names with a byte of 0x80 or above read differently by page.
    std::vector<std::string> names;
    for (std::string_view list : kLists) {
        for (SaiListEntry& entry : ReadSaiList(work, JoinPath(folder, list))) {
            if (!IsAscii(entry.file)) names.push_back(std::move(entry.file));
        }
    }
    if (names.empty()) return kSystemCodePage;

    uint32_t best_page = kSystemCodePage;
    int64_t best_found = -1;  // no page read every name cleanly yet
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

std::string SaiNameToUtf8(SaiNamePage& page, std::string_view text) {
    if (IsAscii(text)) return std::string(text);
    if (page.has_installation && !page.decided) {
        page.code_page = DecideSaiCodePage(*page.work, page.folder);
        page.decided = true;
    }
    return SaiTextToUtf8(text, page.code_page);
}

void StoreBrushName(VelmoBrushParams& params, std::string_view text, uint32_t code_page) {
    StoreName(params, SaiTextToUtf8(text, code_page));
}

}  // namespace velmo
