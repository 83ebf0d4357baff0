// Whole-file reading by UTF-8 path, the per-import allowance of kept image
// pixels, and the per-import allowance of work.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "common/byte_buffer.h"
#include "common/byte_source.h"
#include "common/import_limits.h"
#include "common/platform.h"

namespace velmo {

// The work one import may do, in bytes read, unpacked or decoded, and the
// files it has read.  A default-made allowance holds nothing back: for
// readers called on their own.  Each import makes its own (ImportContext)
// and passes it down.
struct ImportWorkFigures {
    uint64_t allowance = UINT64_MAX;
    uint64_t spent = 0;
    uint64_t input_bytes = 0;  // distinct files read, that grew the allowance
    bool refused = false;      // a charge was refused; every later one is too
};

struct WorkAllowance {
    ImportWorkFigures figures;
    bool limited = false;              // charges can be refused
    bool grows = false;                // reads of new files grow the allowance
    std::vector<FileIdentity> inputs;  // files that have grown it
    std::vector<FileIdentity> unreadable;
    std::optional<FileIdentity> last_read;
};

// An import's allowance: the base, grown by each distinct file it reads.
WorkAllowance ImportWorkAllowance();

// A fixed allowance that reads do not grow (for readers called on their
// own); UINT64_MAX holds nothing back.
WorkAllowance FixedWorkAllowance(uint64_t allowance);

// Grows the allowance by the work that `input_bytes` more bytes of input
// may cost.  A file's growth counts at most kMaxWorkGrowthInputBytes of it.
void GrantImportWork(WorkAllowance& work, uint64_t input_bytes);

// Whether `bytes` more work may be done; charges them when so.  Called
// before the work.  Once a charge is refused, every later one is refused
// too, a charge of 0 included.
bool ChargeImportWork(WorkAllowance& work, uint64_t bytes);

// The allowance that an import given `input_bytes` of distinct files has.
uint64_t ImportWorkAllowanceFor(uint64_t input_bytes);

// Reads the whole file at the UTF-8 path into `out`.  Files of 0 bytes or
// over kMaxFileBytes are not read.  Returns true when `out` holds exactly
// the file; on false, `out` holds nothing useful.  The first read of each
// distinct file grows a growing allowance by its size; every read is
// charged to it.  Running out of memory throws std::bad_alloc, which the
// import slot turns into its own failure.
bool ReadWholeFile(WorkAllowance& work, std::string_view utf8_path, ByteBuffer& out);

// Reads the file's first `count` bytes, or all of it when it is shorter,
// under ReadWholeFile's rules; only the bytes read are charged.
// `file_size` gets the whole file's size when the read succeeds.
bool ReadFileStart(WorkAllowance& work, std::string_view utf8_path, uint64_t count, ByteBuffer& out,
                   uint64_t& file_size);

// Opens the file at the UTF-8 path for reads at offsets, under
// ReadWholeFile's rules but with `max_bytes` for the size: a file of 0
// bytes or over it is not opened.  The open grows the allowance as a read
// would; the source's reads are charged to it as they are made, so the
// allowance must outlive the source.
bool OpenFileSource(WorkAllowance& work, std::string_view utf8_path, uint64_t max_bytes, ByteSource& source);

// Marks the file that the last read under `work` read as one that failed
// to decode: later reads of it, under whatever spelling of its path, fail
// at once.
void MarkLastReadUnreadable(WorkAllowance& work);

// The bytes of grey-plane pixels that one import may still keep: one
// budget per import, shared by every brush and format of it.
struct ReadBudget {
    uint64_t remaining = kImportPixelBudget;
    bool exhausted = false;  // set once an image was refused or exactly 0 is left
};

// Whether an image of `pixel_bytes` may be kept; charges it when so.
bool TryCharge(ReadBudget& budget, uint64_t pixel_bytes);

}  // namespace velmo
