// Whole-file reading by UTF-8 path, and the per-import allowance of kept
// image pixels.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "import_limits.h"

namespace velmo {

// Reads the whole file at the UTF-8 path into `out`.  Files of 0 bytes or
// over kMaxFileBytes are not read.  Returns true when `out` holds exactly
// the file; on false, `out` holds nothing useful.  Running out of memory
// throws std::bad_alloc, which the import slot turns into its own failure.
bool ReadWholeFile(std::string_view utf8_path, std::vector<uint8_t>& out);

// The bytes of grey-plane pixels that one import may still keep.
struct ReadBudget {
    uint64_t remaining = kImportPixelBudget;
    bool exhausted = false;  // set once an image was refused or exactly 0 is left
};

// Whether an image of `pixel_bytes` may be kept; charges it when so.
bool TryCharge(ReadBudget& budget, uint64_t pixel_bytes);

// The work allowance of the import under way (kMaxImportWorkBytes), one
// counter for the process: imports run one at a time.  The import slot
// resets it when an import starts, and to UINT64_MAX when it ends, so that
// readers called outside an import are not limited by one that ran before.
void ResetImportWork(uint64_t allowance);

// Whether `bytes` more work may be done; charges them when so.  Called
// before the work.  Once a charge is refused, every later one is refused
// too, a charge of 0 included, until the next reset.
bool ChargeImportWork(uint64_t bytes);

}  // namespace velmo
