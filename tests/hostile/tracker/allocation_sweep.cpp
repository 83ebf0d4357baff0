#include "allocation_sweep.h"

#include "common/plugin_frame.h"
#include "tracking_allocator.h"

namespace tracker {

namespace {

// Anything the slot must overwrite.
VelmoImportResult g_poison;

}  // namespace

SweepResult SweepAllocationFailures(const std::string& path, bool sticky) {
    using namespace velmo;
    SweepResult result;
    // Unarmed first: state that lives for the process (the error text's
    // capacity, anything a reader sets up once) is in place before counting.
    // A long path that cannot be read gives the longest message there is.
    VelmoImportHandle handle = nullptr;
    for (const char* extension : {"gbr", "kpp", "ini", "bmp"}) {
        const std::string missing = "/nonexistent/" + std::string(600, 'x') + "." + extension;
        ImportFileSlot(missing.c_str(), &handle);
    }
    const int32_t clean_status = ImportFileSlot(path.c_str(), &handle);
    const std::string clean_message = LastErrorText();
    if (clean_status == VELMO_OK) ImportTable()->release(handle);

    constexpr uint64_t kMaxRuns = 200000;
    for (uint64_t run = 1; run <= kMaxRuns; ++run) {
        handle = &g_poison;
        int32_t status;
        Figures figures;
        {
            Armed armed(run, sticky);
            status = ImportFileSlot(path.c_str(), &handle);
            if (status == VELMO_OK) ImportTable()->release(handle);
            figures = Read();
        }
        const std::string at = "run " + std::to_string(run) + ": ";
        // A run ends as the clean import does, or in the memory failure; a
        // refusal the import could absorb may also end in success.
        const bool as_clean = status == clean_status && LastErrorText() == clean_message;
        const bool memory_failure = status == VELMO_ERR_FORMAT && LastErrorText() == std::string(kOutOfMemoryMessage);
        if (!as_clean && !memory_failure && status != VELMO_OK) {
            result.faults.push_back(at + "status " + std::to_string(status) + " with \"" + LastErrorText() + "\"");
        }
        if (status != VELMO_OK && handle != nullptr) result.faults.push_back(at + "out-pointer left set");
        if (figures.live_blocks != 0) {
            result.faults.push_back(at + std::to_string(figures.live_blocks) + " blocks (" +
                                    std::to_string(figures.live_bytes) + " bytes) never given back");
        }
        if (!figures.refused) {
            if (!as_clean) result.faults.push_back(at + "ended unlike the clean import with nothing refused");
            result.clean_allocations = figures.allocations;
            return result;
        }
        ++result.runs;
    }
    result.faults.push_back("still reaching its refusal after " + std::to_string(kMaxRuns) + " runs");
    return result;
}

}  // namespace tracker
