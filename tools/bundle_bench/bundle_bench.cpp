// Imports one file N times through a plug-in library (paintop_import unless
// PLUGIN names another), as a host does, and prints the wall time of each
// import and the process's peak resident memory, set against the file's
// size plus the kept planes.
//
//   bundle_bench FILE [COUNT [PLUGIN]]
//   bundle_bench --floor FILE [COUNT]   the same file's unavoidable work alone
//                                       (a bundle, a lone preset or a 24-bit BMP)
//   bundle_bench --floor-sparse BUNDLE [COUNT]
//                                       the same for a bundle read where its
//                                       directory and named members lie
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "floor.h"
#include "plugin_loader.h"

namespace {

uint64_t PeakResidentBytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return uint64_t(usage.ru_maxrss) * 1024;  // kilobytes on Linux
}

double MiB(uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// Grey bytes the result keeps: width * height of every tip and texture.
uint64_t KeptPlaneBytes(const VelmoBrushImportTable* table, VelmoImportHandle handle) {
    uint64_t total = 0;
    for (int32_t i = 0; i < table->brush_count(handle); ++i) {
        int32_t width = 0, height = 0;
        if (table->tip_size(handle, i, &width, &height) == VELMO_OK) total += uint64_t(width) * uint64_t(height);
        if (table->texture_size(handle, i, &width, &height) == VELMO_OK) total += uint64_t(width) * uint64_t(height);
    }
    return total;
}

int skipped = 0;
void CountLog(const char*, const char*) { ++skipped; }
const VelmoHost kHost = {nullptr, nullptr, nullptr, CountLog};

// Times the floor of the import, as main times the import itself.
int RunFloorTimes(const std::string& bundle, int count, bool sparse) {
    std::vector<double> seconds;
    int presets = 0, images = 0;
    for (int run = 0; run < count; ++run) {
        const auto start = std::chrono::steady_clock::now();
        if (!RunFloor(bundle, presets, images, sparse)) {
            std::fprintf(stderr, "could not read %s\n", bundle.c_str());
            return 1;
        }
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::printf("floor: %d presets, %d images decoded\n", presets, images);
    std::printf("wall time per floor run: min %.1f ms, median %.1f ms over %d runs\n", seconds.front() * 1000.0,
                seconds[seconds.size() / 2] * 1000.0, count);
    std::printf("peak resident %.2f MiB\n", MiB(PeakResidentBytes()));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc > 2 && (std::string(argv[1]) == "--floor" || std::string(argv[1]) == "--floor-sparse")) {
        return RunFloorTimes(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5,
                             std::string(argv[1]) == "--floor-sparse");
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s BUNDLE [COUNT [PLUGIN]]\n", argv[0]);
        return 2;
    }
    const std::string bundle = argv[1];
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string plugin_path = argc > 3 ? argv[3] : VELMO_PAINTOP_PLUGIN;

    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(plugin_path, &kHost, plugin, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    std::error_code size_error;
    const uint64_t file_bytes = std::filesystem::file_size(bundle, size_error);
    const uint64_t baseline = PeakResidentBytes();

    std::vector<double> seconds;
    uint64_t planes = 0;
    int32_t brushes = 0;
    for (int run = 0; run < count; ++run) {
        skipped = 0;
        VelmoImportHandle handle = nullptr;
        const auto start = std::chrono::steady_clock::now();
        const int32_t status = plugin.table->import_file(bundle.c_str(), &handle);
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        if (status != VELMO_OK) {
            std::fprintf(stderr, "import failed with status %d: %s\n", status, plugin.last_error());
            return 1;
        }
        brushes = plugin.table->brush_count(handle);
        planes = KeptPlaneBytes(plugin.table, handle);
        plugin.table->release(handle);
        seconds.push_back(took.count());
        std::printf("import %d: %.1f ms\n", run + 1, took.count() * 1000.0);
    }
    UnloadPlugin(plugin);

    std::sort(seconds.begin(), seconds.end());
    const uint64_t peak = PeakResidentBytes();
    const uint64_t allowed = file_bytes + planes + (uint64_t(64) << 20);
    std::printf("bundle: %s\n", bundle.c_str());
    std::printf("brushes: %d, presets skipped: %d\n", brushes, skipped);
    std::printf("wall time per import: min %.1f ms, median %.1f ms, max %.1f ms over %d imports\n",
                seconds.front() * 1000.0, seconds[seconds.size() / 2] * 1000.0, seconds.back() * 1000.0, count);
    std::printf("file %.2f MiB, kept planes %.2f MiB\n", MiB(file_bytes), MiB(planes));
    std::printf("peak resident %.2f MiB (%.2f MiB before the first import); allowed %.2f MiB: %s\n", MiB(peak),
                MiB(baseline), MiB(allowed), peak <= allowed ? "within" : "OVER");
    return peak <= allowed ? 0 : 3;
}
