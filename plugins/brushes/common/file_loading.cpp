#include "common/file_loading.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "common/platform.h"

namespace velmo {

namespace {
struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

struct ImportWork {
    ImportWorkFigures figures;
    bool limited = false;              // an import, or a reader under test, is under way
    bool grows = false;                // reads of new files grow the allowance
    std::vector<FileIdentity> inputs;  // files that have grown it
    std::vector<FileIdentity> unreadable;
    std::optional<FileIdentity> last_read;
};
ImportWork g_work;

// The first read of a file in an import grows the allowance; a file read
// again, under whatever spelling of its path, does not.  A file whose
// identity cannot be told grows it every time, as a distinct file would.
bool Holds(const std::vector<FileIdentity>& files, const FileIdentity& identity) {
    return std::find(files.begin(), files.end(), identity) != files.end();
}

void GrantForFile(const std::optional<FileIdentity>& identity, uint64_t size) {
    if (!g_work.grows) return;
    if (identity) {
        if (Holds(g_work.inputs, *identity)) return;
        g_work.inputs.push_back(*identity);  // may throw std::bad_alloc
    }
    const uint64_t counted = std::min(size, kMaxWorkGrowthInputBytes);
    g_work.figures.input_bytes += counted;
    GrantImportWork(counted);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

uint64_t WorkFor(uint64_t input_bytes) {
    return input_bytes > UINT64_MAX / kImportWorkPerInputByte ? UINT64_MAX : input_bytes * kImportWorkPerInputByte;
}
}  // namespace

bool ReadWholeFile(std::string_view utf8_path, ByteBuffer& out) {
    uint64_t file_size = 0;
    return ReadFileStart(utf8_path, UINT64_MAX, out, file_size);
}

bool ReadFileStart(std::string_view utf8_path, uint64_t count, ByteBuffer& out, uint64_t& file_size) {
    std::unique_ptr<std::FILE, FileCloser> file(OpenFileForReading(utf8_path));
    if (!file) return false;
    std::optional<FileIdentity> identity;
    if (FileIdentity known; g_work.grows && FileIdentityOf(file.get(), known)) identity = known;
    g_work.last_read = identity;
    if (identity && Holds(g_work.unreadable, *identity)) return false;
    int64_t size = FileSizeOf(file.get());
    if (size < 1 || uint64_t(size) > kMaxFileBytes) return false;
    GrantForFile(identity, uint64_t(size));
    const uint64_t wanted = std::min(uint64_t(size), count);
    if (!ChargeImportWork(wanted)) return false;
    out.resize(size_t(wanted));  // not zeroed; may throw std::bad_alloc, and the file still closes
    size_t read = std::fread(out.data(), 1, out.size(), file.get());
    file_size = uint64_t(size);
    return read == out.size();
}

bool OpenFileSource(std::string_view utf8_path, uint64_t max_bytes, ByteSource& source) {
    if (!source.OpenFile(utf8_path)) return false;
    std::optional<FileIdentity> identity;
    if (FileIdentity known; g_work.grows && FileIdentityOfHandle(source.file(), known)) identity = known;
    g_work.last_read = identity;
    const bool readable =
        !(identity && Holds(g_work.unreadable, *identity)) && source.size() >= 1 && source.size() <= max_bytes;
    if (!readable) {
        source.Close();
        return false;
    }
    GrantForFile(identity, source.size());
    return true;
}

void MarkLastReadUnreadable() {
    if (g_work.grows && g_work.last_read) g_work.unreadable.push_back(*g_work.last_read);  // may throw std::bad_alloc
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

void StartImportWork() {
    g_work.figures = {kImportWorkBaseBytes, 0, 0, false};
    g_work.limited = true;
    g_work.grows = true;
    g_work.inputs.clear();
    g_work.unreadable.clear();
    g_work.last_read.reset();
}

void EndImportWork() {
    g_work.limited = false;
    g_work.grows = false;
    g_work.inputs.clear();
    g_work.inputs.shrink_to_fit();
    g_work.unreadable.clear();
    g_work.unreadable.shrink_to_fit();
    g_work.last_read.reset();
}

void ResetImportWork(uint64_t allowance) {
    g_work.figures = {allowance, 0, 0, false};
    g_work.limited = allowance != UINT64_MAX;
    g_work.grows = false;
    g_work.inputs.clear();
}

void GrantImportWork(uint64_t input_bytes) {
    g_work.figures.allowance = SaturatingAdd(g_work.figures.allowance, WorkFor(input_bytes));
}

bool ChargeImportWork(uint64_t bytes) {
    ImportWorkFigures& work = g_work.figures;
    if (!g_work.limited) return true;  // outside an import nothing is held back
    if (work.refused || bytes > work.allowance - work.spent) {
        work.refused = true;
        return false;
    }
    work.spent += bytes;
    return true;
}

ImportWorkFigures CurrentImportWork() { return g_work.figures; }

uint64_t ImportWorkAllowanceFor(uint64_t input_bytes) {
    return SaturatingAdd(kImportWorkBaseBytes, WorkFor(input_bytes));
}

}  // namespace velmo
