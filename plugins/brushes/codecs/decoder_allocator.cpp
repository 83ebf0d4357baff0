#include <cstring>
#include <new>

#include "codecs/image_decoders.h"
#include "common/import_limits.h"

namespace velmo {

// The decoder's blocks come from the nothrow operator new, like every other
// allocation of an import, so a program that replaces it (to count, or to
// refuse) sees the decoder's memory too.  Each block carries its size in
// front, which a reallocation needs and operator new does not keep.
namespace {

constexpr size_t kHeaderBytes = 16;  // keeps the block 16-byte aligned

// The tally of the decode under way.  The decoder's allocation hooks take
// no context of their own, so DecodePng points this at a tally of its call
// for the length of the call alone; outside a decode it is null.
DecoderTally* t_tally = nullptr;

size_t BlockSize(void* block) {
    size_t bytes;
    std::memcpy(&bytes, static_cast<uint8_t*>(block) - kHeaderBytes, sizeof bytes);
    return bytes;
}

}  // namespace

// A request above the ceiling is refused so that a crafted header can never
// make the decoder allocate without bound.
void* DecoderAllocate(size_t bytes) {
    if (uint64_t(bytes) > kMaxDecoderAllocation) return nullptr;
    // Each block stands for work the decoder is about to do on it.
    if (t_tally != nullptr) t_tally->requested_bytes += bytes;
    auto* base = static_cast<uint8_t*>(::operator new(bytes + kHeaderBytes, std::nothrow));
    if (base == nullptr) {
        if (t_tally != nullptr) t_tally->system_refused = true;
        return nullptr;
    }
    std::memcpy(base, &bytes, sizeof bytes);
    return base + kHeaderBytes;
}

void* DecoderReallocate(void* block, size_t bytes) {
    if (block == nullptr) return DecoderAllocate(bytes);
    void* grown = DecoderAllocate(bytes);
    if (grown == nullptr) return nullptr;  // the old block stays the caller's
    const size_t kept = BlockSize(block);
    std::memcpy(grown, block, kept < bytes ? kept : bytes);
    DecoderFree(block);
    return grown;
}

DecoderTallyScope::DecoderTallyScope(DecoderTally& tally) : outer_(t_tally) { t_tally = &tally; }

DecoderTallyScope::~DecoderTallyScope() { t_tally = outer_; }

void DecoderFree(void* block) {
    if (block == nullptr) return;
    ::operator delete(static_cast<uint8_t*>(block) - kHeaderBytes);
}

}  // namespace velmo
