// Imports one file N times through a plug-in library (paintop_import unless
// PLUGIN names another), as a host does, and prints the wall and CPU time
// of each import and the process's peak resident memory, set against the
// file's size plus the kept planes.  The CPU time (the process's, user and
// system) is the figure to compare on a busy machine, where wall time
// counts the turns other programs get.
//
//   bundle_bench FILE [COUNT [PLUGIN]]
//   bundle_bench FOLDER [COUNT [PLUGIN]]
//                                       every file below the folder that the
//                                       plug-in lists, one import each, per run
//   bundle_bench --floor FILE|FOLDER [COUNT]
//                                       the same files' unavoidable work alone
//                                       (a bundle, a lone preset, a 24-bit BMP,
//                                       a MyPaint brush or a Photoshop file)
//   bundle_bench --floor-sparse BUNDLE [COUNT]
//                                       the same for a bundle read where its
//                                       directory and named members lie
//
// With --resident first, the resident memory is also read after every file
// (its import not yet released, the floor's planes still kept), split into
// the process's own pages (heap, stack, anonymous maps) and the pages of
// mapped files (program and library code and tables).  The peak of all
// resident memory cannot say which of the two grew; the reads cost time, so
// only runs that ask for them make them.
#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cctype>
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

double ProcessCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// The median of the times, the first (cold) run left out when there are
// others: the figure of a warm process.
double WarmMedian(std::vector<double> seconds) {
    if (seconds.size() > 1) seconds.erase(seconds.begin());
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

double MiB(uint64_t bytes) { return double(bytes) / (1024.0 * 1024.0); }

// The largest resident memory seen after a file, of each kind, in bytes.
struct ResidentSplit {
    bool sampling = false;
    uint64_t anonymous = 0;
    uint64_t file_backed = 0;
};

// Reads RssAnon and RssFile from /proc/self/status (kilobytes) and keeps
// the largest of each.
void SampleResident(ResidentSplit& split) {
    if (!split.sampling) return;
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (status == nullptr) return;
    char line[256];
    unsigned long long kilobytes = 0;
    while (std::fgets(line, sizeof line, status) != nullptr) {
        if (std::sscanf(line, "RssAnon: %llu", &kilobytes) == 1) {
            split.anonymous = std::max<uint64_t>(split.anonymous, kilobytes * 1024);
        } else if (std::sscanf(line, "RssFile: %llu", &kilobytes) == 1) {
            split.file_backed = std::max<uint64_t>(split.file_backed, kilobytes * 1024);
        }
    }
    std::fclose(status);
}

void PrintResident(const ResidentSplit& split) {
    if (!split.sampling) return;
    std::printf("resident after a file, at its largest: own pages %.2f MiB, mapped files %.2f MiB\n",
                MiB(split.anonymous), MiB(split.file_backed));
}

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

// The lower-case extension of a path, without its dot.
std::string ExtensionOf(const std::filesystem::path& path) {
    std::string extension = path.extension().string();
    if (!extension.empty()) extension.erase(0, 1);
    for (char& c : extension) c = char(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}

// The files one run takes: the path itself, or every file below a folder
// whose extension is in `extensions` (as "kpp;bundle;..."), in path order.
std::vector<std::string> FilesOf(const std::string& path, const std::string& extensions) {
    if (!std::filesystem::is_directory(path)) return {path};
    const std::string listed = ";" + extensions + ";";
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(path)) {
        if (entry.is_regular_file() && listed.find(";" + ExtensionOf(entry.path()) + ";") != std::string::npos) {
            files.push_back(entry.path().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

// Times the floor of the import, as main times the import itself.
int RunFloorTimes(const std::string& path, int count, bool sparse, ResidentSplit& resident) {
    const std::vector<std::string> files = FilesOf(path, "kpp;bundle;myb;abr;bmp;brushset;brush");
    std::vector<double> seconds, cpu_seconds;
    int presets = 0, images = 0;
    for (int run = 0; run < count; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = ProcessCpuSeconds();
        presets = images = 0;
        for (const std::string& file : files) {
            int file_presets = 0, file_images = 0;
            if (!RunFloor(file, file_presets, file_images, sparse)) {
                std::fprintf(stderr, "could not read %s\n", file.c_str());
                return 1;
            }
            presets += file_presets;
            images += file_images;
            SampleResident(resident);
        }
        cpu_seconds.push_back(ProcessCpuSeconds() - cpu_start);
        seconds.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    std::printf("floor: %zu files, %d presets, %d images decoded\n", files.size(), presets, images);
    std::printf("cpu time per floor run: first %.2f ms, warm median %.2f ms\n", cpu_seconds.front() * 1000.0,
                WarmMedian(cpu_seconds) * 1000.0);
    std::sort(seconds.begin(), seconds.end());
    std::printf("wall time per floor run: min %.1f ms, median %.1f ms over %d runs\n", seconds.front() * 1000.0,
                seconds[seconds.size() / 2] * 1000.0, count);
    std::printf("peak resident %.2f MiB\n", MiB(PeakResidentBytes()));
    PrintResident(resident);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    ResidentSplit resident;
    if (argc > 1 && std::string(argv[1]) == "--resident") {
        resident.sampling = true;
        argv[1] = argv[0];
        --argc;
        ++argv;
    }
    if (argc > 2 && (std::string(argv[1]) == "--floor" || std::string(argv[1]) == "--floor-sparse")) {
        return RunFloorTimes(argv[2], argc > 3 ? std::max(1, std::atoi(argv[3])) : 5,
                             std::string(argv[1]) == "--floor-sparse", resident);
    }
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s [--resident] FILE|FOLDER [COUNT [PLUGIN]]\n", argv[0]);
        return 2;
    }
    const std::string path = argv[1];
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    const std::string plugin_path = argc > 3 ? argv[3] : VELMO_PAINTOP_PLUGIN;

    LoadedPlugin plugin;
    std::string error;
    if (!LoadPlugin(plugin_path, &kHost, plugin, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    const std::vector<std::string> files = FilesOf(path, plugin.table->extensions());
    // The largest file and the most planes any one import kept, for the
    // allowed peak: imports are released one by one.
    uint64_t file_bytes = 0;
    for (const std::string& file : files) {
        std::error_code size_error;
        file_bytes = std::max<uint64_t>(file_bytes, std::filesystem::file_size(file, size_error));
    }
    const uint64_t baseline = PeakResidentBytes();

    std::vector<double> seconds, cpu_seconds;
    uint64_t planes = 0, most_planes = 0;
    int32_t brushes = 0;
    for (int run = 0; run < count; ++run) {
        skipped = 0;
        brushes = 0;
        planes = 0;
        const auto start = std::chrono::steady_clock::now();
        const double cpu_start = ProcessCpuSeconds();
        for (const std::string& file : files) {
            VelmoImportHandle handle = nullptr;
            const int32_t status = plugin.table->import_file(file.c_str(), &handle);
            if (status != VELMO_OK) {
                std::fprintf(stderr, "import of %s failed with status %d: %s\n", file.c_str(), status,
                             plugin.last_error());
                return 1;
            }
            brushes += plugin.table->brush_count(handle);
            const uint64_t kept = KeptPlaneBytes(plugin.table, handle);
            planes += kept;
            most_planes = std::max(most_planes, kept);
            SampleResident(resident);
            plugin.table->release(handle);
        }
        const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
        cpu_seconds.push_back(ProcessCpuSeconds() - cpu_start);
        seconds.push_back(took.count());
        std::printf("import %d: %.1f ms\n", run + 1, took.count() * 1000.0);
    }
    UnloadPlugin(plugin);

    std::sort(seconds.begin(), seconds.end());
    const uint64_t peak = PeakResidentBytes();
    const uint64_t allowed = file_bytes + most_planes + (uint64_t(64) << 20);
    std::printf("imported: %s (%zu files)\n", path.c_str(), files.size());
    std::printf("brushes: %d, presets skipped: %d\n", brushes, skipped);
    std::printf("wall time per import: min %.1f ms, median %.1f ms, max %.1f ms over %d imports\n",
                seconds.front() * 1000.0, seconds[seconds.size() / 2] * 1000.0, seconds.back() * 1000.0, count);
    std::printf("cpu time per import: first %.2f ms, warm median %.2f ms\n", cpu_seconds.front() * 1000.0,
                WarmMedian(cpu_seconds) * 1000.0);
    std::printf("largest file %.2f MiB, kept planes %.2f MiB\n", MiB(file_bytes), MiB(planes));
    std::printf("peak resident %.2f MiB (%.2f MiB before the first import); allowed %.2f MiB: %s\n", MiB(peak),
                MiB(baseline), MiB(allowed), peak <= allowed ? "within" : "OVER");
    PrintResident(resident);
    return peak <= allowed ? 0 : 3;
}
