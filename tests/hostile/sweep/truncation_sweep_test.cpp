// Every prefix of every builder fixture and of every real brush and preset
// below 1 MiB, and single-byte corruptions of each, imported through the
// plug-ins as a host loads them: the status is 0, 3 or 5 and nothing else,
// a failure leaves the handle null with a message, and a success keeps the
// record's promises.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "fixtures.h"
#include "hostile_fixtures.h"
#include "plugin_loader.h"
#include "sai_tree.h"
#include "sweep_positions.h"

namespace {

namespace fs = std::filesystem;
using fixtures::Bytes;

// How many cuts and corrupted offsets each file gets, whatever its size, so
// that a run covers the same cases on any machine.  A smaller file is cut
// to every length.
constexpr uint64_t kPrefixCount = 384;
constexpr uint64_t kCorruptionCount = 160;
constexpr uint64_t kMaxCorpusBytes = 1 << 20;

void CheckLog(const char* id, const char* message) {
    if (id == nullptr || message == nullptr) std::abort();
    (void)std::strlen(message);  // a NUL-terminated text, or ASan says otherwise
}
const VelmoHost kHost = {nullptr, nullptr, nullptr, CheckLog};

const LoadedPlugin& Load(const std::string& path) {
    static std::vector<std::unique_ptr<LoadedPlugin>> loaded;
    for (const auto& plugin : loaded) {
        if (plugin->path == path) return *plugin;
    }
    auto plugin = std::make_unique<LoadedPlugin>();
    std::string error;
    if (!LoadPlugin(path, &kHost, *plugin, error)) throw std::runtime_error(error);
    loaded.push_back(std::move(plugin));
    return *loaded.back();
}
const LoadedPlugin& Paintop() { return Load(VELMO_PAINTOP_PLUGIN); }
const LoadedPlugin& Toolparam() { return Load(VELMO_TOOLPARAM_PLUGIN); }

// One import checked against the boundary's promises; an empty string when
// all held.
std::string ImportOnce(const LoadedPlugin& plugin, const std::string& path) {
    alignas(16) static uint8_t poison[16];
    VelmoImportHandle handle = reinterpret_cast<VelmoImportHandle>(poison);  // the slot must overwrite it
    const VelmoBrushImportTable& table = *plugin.table;
    const int32_t status = table.import_file(path.c_str(), &handle);
    if (status != VELMO_OK) {
        if (status != VELMO_ERR_NOT_FOUND && status != VELMO_ERR_FORMAT) return "status " + std::to_string(status);
        if (handle != nullptr) return "failed with the out-pointer set";
        if (plugin.last_error()[0] == '\0') return "failed without a message";
        return "";
    }
    std::string fault;
    const int32_t count = table.brush_count(handle);
    if (count < 1) fault = "succeeded with no brush";
    for (int32_t index = 0; index < count && fault.empty(); ++index) {
        VelmoBrushParams params{};
        if (table.get_params(handle, index, &params) != VELMO_OK) fault = "get_params failed";
        if (params.reserved != -1) fault = "reserved is not -1";
        if (std::memchr(params.notes, 0, sizeof params.notes) == nullptr) fault = "notes without a NUL";
        if (std::memchr(params.name, 0, sizeof params.name) == nullptr) fault = "name without a NUL";
        int32_t width = 0, height = 0;
        const bool tip = table.tip_size(handle, index, &width, &height) == VELMO_OK;
        if (tip != (params.has_tip == 1)) fault = "has_tip disagrees with tip_size";
        if (tip) {
            std::vector<uint8_t> pixels(size_t(width) * size_t(height) * 4);
            VelmoImageBuffer buffer{pixels.data(), width, height, width * 4};
            if (table.copy_tip(handle, index, &buffer) != VELMO_OK) fault = "copy_tip failed";
        }
        const bool texture = table.texture_size(handle, index, &width, &height) == VELMO_OK;
        if (texture != (params.has_texture == 1)) fault = "has_texture disagrees with texture_size";
    }
    table.release(handle);
    return fault;
}

void WriteAll(const std::string& path, const Bytes& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

struct SweepFigures {
    uint64_t imports = 0;
};

// Sweeps the file at `path`, which holds `bytes`, through `plugin`; the file
// is put back as it was at the end.
void Sweep(const LoadedPlugin& plugin, const std::string& path, const Bytes& bytes, SweepFigures& figures) {
    const std::string what = fs::path(path).filename().string();
    int faults = 0;
    auto check = [&](const std::string& fault, const std::string& where) {
        if (fault.empty() || ++faults > 5) return;
        ADD_FAILURE() << what << " " << where << ": " << fault;
    };

    const int descriptor = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(descriptor, 0) << path;
    for (uint64_t length : sweep::PrefixLengths(bytes, kPrefixCount)) {
        ASSERT_EQ(::ftruncate(descriptor, off_t(length)), 0);
        check(ImportOnce(plugin, path), "cut to " + std::to_string(length) + " bytes");
        ++figures.imports;
    }
    ::close(descriptor);

    WriteAll(path, bytes);
    const uint8_t values[] = {0x00, 0xFF, 0x7F, 0x80};
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0) << path;
    for (uint64_t at : sweep::CorruptionOffsets(bytes, kCorruptionCount)) {
        // Two corruptions per position: a value from the list, and the
        // byte with its top bit flipped.
        const uint8_t replacements[] = {values[at % 4], uint8_t(bytes[at] ^ 0x80)};
        for (uint8_t value : replacements) {
            if (value == bytes[at]) continue;
            ASSERT_EQ(::pwrite(fd, &value, 1, off_t(at)), 1);
            check(ImportOnce(plugin, path), "byte " + std::to_string(at) + " set to " + std::to_string(value));
            ++figures.imports;
        }
        ASSERT_EQ(::pwrite(fd, &bytes[at], 1, off_t(at)), 1);
    }
    ::close(fd);
}

std::vector<fs::path> RealFiles(const fs::path& root, const std::set<std::string>& extensions) {
    std::vector<fs::path> found;
    if (!fs::exists(root)) return found;
    for (const auto& item : fs::recursive_directory_iterator(root)) {
        if (item.is_regular_file() && item.file_size() < kMaxCorpusBytes &&
            extensions.count(item.path().extension().string())) {
            found.push_back(item.path());
        }
    }
    std::sort(found.begin(), found.end());
    return found;
}

TEST(TruncationSweep, PaintopBuilderFixtures) {
    fixtures::TempDir dir;
    SweepFigures figures;
    for (const hostile::Fixture& fixture : hostile::PaintopFixtures()) {
        Sweep(Paintop(), dir.Write(fixture.name, fixture.bytes), fixture.bytes, figures);
    }
    std::printf("%llu imports\n", (unsigned long long)figures.imports);
}

TEST(TruncationSweep, ToolparamBuilderFixtures) {
    // Tool files lie in an installation whose lists stay intact; lists and
    // bitmaps replace those of a second one.
    const fixtures::SaiTree tools;
    const fixtures::SaiTree inputs;
    SweepFigures figures;
    for (const hostile::Fixture& fixture : hostile::ToolparamFixtures()) {
        const bool in_tools =
            fixture.name == hostile::kToolparamPlaces[0] || fixture.name == hostile::kToolparamPlaces[1];
        const fixtures::SaiTree& tree = in_tools ? tools : inputs;
        Sweep(Toolparam(), tree.Write(fixture.name, fixture.bytes), fixture.bytes, figures);
    }
    std::printf("%llu imports\n", (unsigned long long)figures.imports);
}

TEST(TruncationSweep, FixtureTree) {
    // The comparison tree of both plug-ins' files, lists beside the bitmaps
    // they name; each file goes to the plug-in that reads its extension.
    fixtures::TempDir dir;
    const std::string command = std::string("'") + VELMO_MAKE_FIXTURE_TREE + "' '" + dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const std::set<std::string> paintop = {".kpp", ".bundle", ".gih",      ".gbr",  ".vbr",
                                           ".myb", ".abr",    ".brushset", ".brush"};
    const std::set<std::string> toolparam = {".ini", ".conf", ".bmp"};
    std::vector<fs::path> files;
    for (const auto& item : fs::recursive_directory_iterator(dir.path())) {
        if (item.is_regular_file() && item.file_size() < kMaxCorpusBytes) files.push_back(item.path());
    }
    std::sort(files.begin(), files.end());
    SweepFigures figures;
    for (const fs::path& file : files) {
        std::string extension = file.extension().string();
        for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
        const bool for_paintop = paintop.count(extension) > 0;
        if (!for_paintop && toolparam.count(extension) == 0) continue;
        Sweep(for_paintop ? Paintop() : Toolparam(), file.string(), fixtures::FileBytes(file), figures);
    }
    std::printf("%zu files, %llu imports\n", files.size(), (unsigned long long)figures.imports);
}

// The real files are copied first: the sweep cuts its file in place.
void SweepRealFiles(const std::vector<fs::path>& files) {
    fixtures::TempDir dir;
    SweepFigures figures;
    for (const fs::path& file : files) {
        const Bytes bytes = fixtures::FileBytes(file);
        Sweep(Paintop(), dir.Write(file.filename().string(), bytes), bytes, figures);
    }
    std::printf("%zu files, %llu imports\n", files.size(), (unsigned long long)figures.imports);
}

TEST(TruncationSweep, GimpDataBrushes) {
    const auto files = RealFiles(VELMO_GIMP_BRUSHES, {".gbr", ".gih", ".vbr"});
    if (files.empty()) GTEST_SKIP() << "gimp-data is not installed";
    SweepRealFiles(files);
}

TEST(TruncationSweep, KritaDataPresets) {
    const auto files = RealFiles(fs::path(VELMO_KRITA_DATA) / "paintoppresets", {".kpp", ".myb"});
    if (files.empty()) GTEST_SKIP() << "krita-data is not installed";
    SweepRealFiles(files);
}

TEST(TruncationSweep, SharedPhotoshopBrushes) {
    const auto files = RealFiles(VELMO_ABR_CORPUS, {".abr"});
    if (files.empty()) GTEST_SKIP() << "the shared .abr files are not at " VELMO_ABR_CORPUS;
    SweepRealFiles(files);
}

TEST(TruncationSweep, SharedProcreateBrushes) {
    const auto files = RealFiles(VELMO_PROCREATE_CORPUS, {".brush", ".brushset"});
    if (files.empty()) GTEST_SKIP() << "the shared Procreate files are not at " VELMO_PROCREATE_CORPUS;
    SweepRealFiles(files);
}

}  // namespace
