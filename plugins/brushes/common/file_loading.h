// Whole-file reading by UTF-8 path, the per-import allowance of kept image
// pixels, and the per-import allowance of work.
#pragma once

#include <cstdint>
#include <string_view>

#include "common/byte_buffer.h"
#include "common/byte_source.h"
#include "common/import_limits.h"

namespace velmo {

// Reads the whole file at the UTF-8 path into `out`.  Files of 0 bytes or
// over kMaxFileBytes are not read.  Returns true when `out` holds exactly
// the file; on false, `out` holds nothing useful.  The first read of each
// distinct file in an import grows the work allowance by its size; every
// read is charged to it.  Running out of memory throws std::bad_alloc,
// which the import slot turns into its own failure.
bool ReadWholeFile(std::string_view utf8_path, ByteBuffer& out);

// Reads the file's first `count` bytes, or all of it when it is shorter,
// under ReadWholeFile's rules; only the bytes read are charged.
// `file_size` gets the whole file's size when the read succeeds.
bool ReadFileStart(std::string_view utf8_path, uint64_t count, ByteBuffer& out, uint64_t& file_size);

// Opens the file at the UTF-8 path for reads at offsets, under
// ReadWholeFile's rules but with `max_bytes` for the size: a file of 0
// bytes or over it is not opened.  The open grows the allowance as a read
// would; the source's reads are charged as they are made.
bool OpenFileSource(std::string_view utf8_path, uint64_t max_bytes, ByteSource& source);

// Marks the file that the last ReadWholeFile of this import read as one
// that failed to decode: later reads of it in the import, under whatever
// spelling of its path, fail at once.
void MarkLastReadUnreadable();

// The bytes of grey-plane pixels that one import may still keep.
struct ReadBudget {
    uint64_t remaining = kImportPixelBudget;
    bool exhausted = false;  // set once an image was refused or exactly 0 is left
};

// Whether an image of `pixel_bytes` may be kept; charges it when so.
bool TryCharge(ReadBudget& budget, uint64_t pixel_bytes);

// The work allowance, one for the process: imports run one at a time.
struct ImportWorkFigures {
    uint64_t allowance = UINT64_MAX;
    uint64_t spent = 0;
    uint64_t input_bytes = 0;  // distinct files read, that grew the allowance
    bool refused = false;      // a charge was refused; every later one is too
};

// The import slot starts each import with the base allowance and lifts the
// limit when it ends, so that readers called outside an import are not held
// by one that ran before.  The figures of the import that ended stay
// readable until the next starts.
void StartImportWork();
void EndImportWork();

// A fixed allowance that reads do not grow (for readers called on their own).
void ResetImportWork(uint64_t allowance);

// Grows the allowance of the import under way by the work that
// `input_bytes` more bytes of input may cost.  A file's growth counts at
// most kMaxWorkGrowthInputBytes of it.
void GrantImportWork(uint64_t input_bytes);

// Whether `bytes` more work may be done; charges them when so.  Called
// before the work.  Once a charge is refused, every later one is refused
// too, a charge of 0 included, until the next start or reset.
bool ChargeImportWork(uint64_t bytes);

ImportWorkFigures CurrentImportWork();

// The allowance that an import given `input_bytes` of distinct files has.
uint64_t ImportWorkAllowanceFor(uint64_t input_bytes);

}  // namespace velmo
