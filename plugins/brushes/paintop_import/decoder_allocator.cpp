#include <cstdlib>

#include "image_decoders.h"
#include "import_limits.h"

namespace velmo {

// A request above the ceiling is refused so that a crafted header can never
// make the decoder allocate without bound.
void* DecoderAllocate(size_t bytes) {
    if (uint64_t(bytes) > kMaxDecoderAllocation) return nullptr;
    return std::malloc(bytes);
}

void* DecoderReallocate(void* block, size_t bytes) {
    if (uint64_t(bytes) > kMaxDecoderAllocation) return nullptr;
    return std::realloc(block, bytes);
}

void DecoderFree(void* block) { std::free(block); }

}  // namespace velmo
