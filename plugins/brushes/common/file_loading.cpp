#include "file_loading.h"

#include <cstdio>
#include <memory>

#include "platform.h"

namespace velmo {

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Counted like the pixel budget: refused past what is left, spent at 0.
ReadBudget g_import_work = {UINT64_MAX, false};
}  // namespace

bool ReadWholeFile(std::string_view utf8_path, std::vector<uint8_t>& out) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFileForReading(utf8_path));
    if (!file) return false;
    int64_t size = FileSizeOf(file.get());
    if (size < 1 || uint64_t(size) > kMaxFileBytes) return false;
    if (!ChargeImportWork(uint64_t(size))) return false;
    out.assign(size_t(size), 0);  // may throw std::bad_alloc; the file still closes
    size_t read = std::fread(out.data(), 1, out.size(), file.get());
    return read == out.size();
}

bool TryCharge(ReadBudget& budget, uint64_t pixel_bytes) {
    if (budget.exhausted) return false;
    if (pixel_bytes > budget.remaining) {
        budget.exhausted = true;
        return false;
    }
    budget.remaining -= pixel_bytes;
    if (budget.remaining == 0) budget.exhausted = true;
    return true;
}

void ResetImportWork(uint64_t allowance) { g_import_work = {allowance, false}; }

bool ChargeImportWork(uint64_t bytes) { return TryCharge(g_import_work, bytes); }

}  // namespace velmo
