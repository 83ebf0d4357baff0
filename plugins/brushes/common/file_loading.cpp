/*
 * Opens and reads files within one import's limits, and keeps the accounts for work and kept
 * pixels. Both ways in, ReadFileStart and OpenFileSource, identify the file, turn away one marked
 * unreadable, check its size and only then grow the allowance. ReadFileStart charges its bytes at
 * once, whereas an opened source charges each read as it is made. Both leave the file's identity
 * in last_read, which MarkLastReadUnreadable uses, so that call must come before the next read.
 */
#include "common/file_loading.h"

#include <algorithm>
#include <memory>

namespace velmo {

namespace {
// Closes the file on every way out of ReadFileStart, including a std::bad_alloc from growing a
// list or the buffer.
struct HandleCloser {
    FileHandle file;
    ~HandleCloser() { CloseFileHandle(file); }
};

// The first read of a file in an import grows the allowance; a file read
// again, under whatever spelling of its path, does not.  A file whose
// identity cannot be told grows it every time, as a distinct file would.
bool Holds(const std::vector<FileIdentity>& files, const FileIdentity& identity) {
    return std::find(files.begin(), files.end(), identity) != files.end();
}

void GrantForFile(WorkAllowance& work, const std::optional<FileIdentity>& identity, uint64_t size) {
    if (!work.grows) return;
    if (identity) {
        if (Holds(work.inputs, *identity)) return;
        work.inputs.push_back(*identity);  // may throw std::bad_alloc
    }
    // Only the growth is capped: a 2 GiB bundle counts as 512 MiB, which at 16 per byte adds 8 GiB
    // of work.
    const uint64_t counted = std::min(size, kMaxWorkGrowthInputBytes);
    work.figures.input_bytes += counted;
    GrantImportWork(work, counted);
}

uint64_t SaturatingAdd(uint64_t a, uint64_t b) { return b > UINT64_MAX - a ? UINT64_MAX : a + b; }

uint64_t WorkFor(uint64_t input_bytes) {
    return input_bytes > UINT64_MAX / kImportWorkPerInputByte ? UINT64_MAX : input_bytes * kImportWorkPerInputByte;
}
}  // namespace

WorkAllowance ImportWorkAllowance() {
    WorkAllowance work;
    work.figures = {kImportWorkBaseBytes, 0, 0, false};
    work.limited = true;
    work.grows = true;
    return work;
}

WorkAllowance FixedWorkAllowance(uint64_t allowance) {
    WorkAllowance work;
    work.figures = {allowance, 0, 0, false};
    // UINT64_MAX turns the limit off altogether, so charges then succeed without being added to
    // `spent`.
    work.limited = allowance != UINT64_MAX;
    return work;
}

void GrantImportWork(WorkAllowance& work, uint64_t input_bytes) {
    work.figures.allowance = SaturatingAdd(work.figures.allowance, WorkFor(input_bytes));
}

bool ChargeImportWork(WorkAllowance& work, uint64_t bytes) {
    ImportWorkFigures& figures = work.figures;
    if (!work.limited) return true;
    // `spent` never passes `allowance`, which only grows, so the subtraction cannot wrap.
    // `refused` is tested first, so a later grant does not reopen a refused allowance.
    if (figures.refused || bytes > figures.allowance - figures.spent) {
        figures.refused = true;
        return false;
    }
    figures.spent += bytes;
    return true;
}

// For 1 MiB of input this gives 1 GiB + 16 MiB, or 1040 MiB.
uint64_t ImportWorkAllowanceFor(uint64_t input_bytes) {
    return SaturatingAdd(kImportWorkBaseBytes, WorkFor(input_bytes));
}

bool ReadWholeFile(WorkAllowance& work, std::string_view utf8_path, ByteBuffer& out) {
    uint64_t file_size = 0;
    return ReadFileStart(work, utf8_path, UINT64_MAX, out, file_size);
}

bool ReadFileStart(WorkAllowance& work, std::string_view utf8_path, uint64_t count, ByteBuffer& out,
                   uint64_t& file_size) {
    // Read by positioned reads, without a stream: a file of a few bytes
    // costs its open, two queries and one read.
    const FileHandle file = OpenFileForPositionedReads(utf8_path);
    if (file == kNoFile) return false;
    const HandleCloser closer{file};
    std::optional<FileIdentity> identity;
    if (FileIdentity known; work.grows && FileIdentityOfHandle(file, known)) identity = known;
    work.last_read = identity;
    if (identity && Holds(work.unreadable, *identity)) return false;
    const int64_t size = FileSizeOfHandle(file);
    if (size < 1 || uint64_t(size) > kMaxFileBytes) return false;
    // Granted before the charge below, so a new file's own growth can pay for its read. The whole
    // size counts, up to the cap, even when only the start is wanted.
    GrantForFile(work, identity, uint64_t(size));
    const uint64_t wanted = std::min(uint64_t(size), count);
    if (!ChargeImportWork(work, wanted)) return false;
    out.resize(size_t(wanted));  // not zeroed; may throw std::bad_alloc, and the file still closes
    const int64_t read = ReadFileAt(file, 0, out.data(), out.size());
    file_size = uint64_t(size);
    return read == int64_t(out.size());
}

bool OpenFileSource(WorkAllowance& work, std::string_view utf8_path, uint64_t max_bytes, ByteSource& source) {
    if (!source.OpenFile(utf8_path, work)) return false;
    std::optional<FileIdentity> identity;
    if (FileIdentity known; work.grows && FileIdentityOfHandle(source.file(), known)) identity = known;
    work.last_read = identity;
    const bool readable =
        !(identity && Holds(work.unreadable, *identity)) && source.size() >= 1 && source.size() <= max_bytes;
    if (!readable) {
        source.Close();
        return false;
    }
    GrantForFile(work, identity, source.size());
    return true;
}

void MarkLastReadUnreadable(WorkAllowance& work) {
    if (work.grows && work.last_read) work.unreadable.push_back(*work.last_read);  // may throw std::bad_alloc
}

// One refusal ends the budget for good: with 100 left, 60 is taken, 50 is then refused, and a
// later 10 is refused too although 40 remain.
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

}  // namespace velmo
