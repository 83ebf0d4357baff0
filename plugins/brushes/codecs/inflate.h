// Deflate streams through zlib: the raw streams of bundle members and the
// zlib-wrapped streams of compressed preset texts.  zlib's memory comes from
// operator new like every other allocation of an import; when the system
// refuses it, std::bad_alloc ends the import as out of memory.
#pragma once

#include <cstdint>
#include <span>

#include "common/byte_buffer.h"
#include "common/file_loading.h"

namespace velmo {

// Inflates a raw Deflate stream (no zlib header) that must end exactly
// when it has filled `out`.  False for a damaged stream, one that ends
// early, or one that goes on past `out`.
bool InflateRawExact(std::span<const uint8_t> stream, std::span<uint8_t> out);

// Inflates a whole zlib stream (RFC 1950, its Adler-32 checked) into `out`,
// up to `ceiling` bytes (a power of two).  A text that outgrows the buffer
// its stream suggests is counted to its end and inflated again into a
// buffer of its exact length.  `work` is charged every byte
// produced, as it comes.  False for a damaged stream, one that runs past
// the ceiling, or when the allowance runs out; `out` then holds nothing
// useful.  On success `out` holds exactly the text; its capacity past the
// text was never written.
bool InflateZlibGrowing(WorkAllowance& work, std::span<const uint8_t> stream, uint64_t ceiling, ByteBuffer& out);

}  // namespace velmo
