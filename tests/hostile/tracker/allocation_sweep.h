// Imports one file through the plug-in's import slot over and over, the
// N-th allocation refused on run N (or, sticky, every one from the N-th
// on), until a run no longer reaches its refusal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tracker {

struct SweepResult {
    uint64_t runs = 0;                // imports made with a refusal reached
    uint64_t clean_allocations = 0;   // what the import allocates when nothing is refused
    std::vector<std::string> faults;  // one line per broken promise: run number and what broke
};

// Every run must end as the import does with nothing refused, or in
// success, or in VELMO_ERR_FORMAT with the memory message; a failure leaves
// the out-pointer null; once the result is released, every block the run
// allocated must have been given back.
// With `sticky`, run N refuses every allocation from the N-th on.
SweepResult SweepAllocationFailures(const std::string& path, bool sticky = false);

}  // namespace tracker
