// Whether a stored checksum decides.  Fuzzing builds define
// FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION and read past a mismatch, so
// that a mutated member or text reaches the readers behind its checksum;
// the value is computed all the same, so those builds do the same work.
// Every other build rejects a mismatch.
#pragma once

#include <cstdint>

namespace velmo {

#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
inline constexpr bool kChecksumsDecide = false;
#else
inline constexpr bool kChecksumsDecide = true;
#endif

// True when `computed` matches `stored`, or when checksums do not decide.
inline bool ChecksumAccepted(uint32_t computed, uint32_t stored) { return computed == stored || !kChecksumsDecide; }

}  // namespace velmo
