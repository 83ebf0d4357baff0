/*
 * Sends the replaced operators new and delete through one Allocate and one Release, which share
 * the counters and the failure plan set by Arm. Allocate puts a 16-byte header before the block it
 * returns and Release reads it back, so no operator delete needs the size or alignment it is
 * given. Whether a block touches the figures is settled when it is allocated and kept in its
 * header. Blocks counted under one Arm should be freed before the next, since Arm zeroes the
 * figures that their release subtracts from.
 */
#include "tracking_allocator.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

namespace tracker {

namespace {

// Every block carries a header just before the caller's bytes: where the
// underlying allocation starts, its size, and whether it was counted.
struct Header {
    void* base;
    // Split into 32 and 16 bits so that the header stays at 16 bytes; sizes up to 2^48 - 1 come
    // back whole.
    uint32_t size_low;
    uint16_t size_high;
    uint8_t counted;
    uint8_t magic;
};
static_assert(sizeof(Header) == 16);
constexpr uint8_t kMagic = 0xA5;

// The test threads never allocate at once with the code under test, so
// plain globals do; gtest's own allocations happen while disarmed.
bool g_armed = false;
uint64_t g_fail_at = 0;
bool g_sticky = false;
Figures g_figures;

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    bool counted = false;
    if (g_armed) {
        counted = true;
        // Counted before the refusal below, so a refused request shows in allocations and
        // largest_request but not in the live figures.
        ++g_figures.allocations;
        if (size > g_figures.largest_request) g_figures.largest_request = size;
        const uint64_t number = g_figures.allocations;
        // After Arm(3), requests 1 and 2 pass, 3 is refused and 4 passes; with sticky, 4 and later
        // are refused too.
        if (g_fail_at != 0 && (number == g_fail_at || (g_sticky && number > g_fail_at))) {
            g_figures.refused = true;
            if (nothrow) return nullptr;
            throw std::bad_alloc();
        }
    }
    // Alignment 0 or 8 gives 16, and 64 gives 64: room for the header, and still a multiple of the
    // alignment.
    const size_t offset = alignment > sizeof(Header) ? alignment : sizeof(Header);
    void* base = nullptr;
    // A sum past SIZE_MAX would wrap to a small allocation; base stays null instead and the
    // request fails below.
    if (size <= SIZE_MAX - offset) {
        if (alignment > alignof(std::max_align_t)) {
            if (posix_memalign(&base, alignment, offset + size) != 0) base = nullptr;
        } else {
            base = std::malloc(offset + size);
        }
    }
    if (base == nullptr) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    auto* block = static_cast<uint8_t*>(base) + offset;
    const Header header{base, uint32_t(size), uint16_t(uint64_t(size) >> 32), uint8_t(counted), kMagic};
    // The header fills the last 16 bytes before the block, at base + 48 when the alignment is 64.
    std::memcpy(block - sizeof(Header), &header, sizeof header);
    if (counted) {
        ++g_figures.live_blocks;
        g_figures.live_bytes += size;
        if (g_figures.live_bytes > g_figures.peak_bytes) g_figures.peak_bytes = g_figures.live_bytes;
    }
    return block;
}

void Release(void* block) {
    if (block == nullptr) return;
    Header header;
    std::memcpy(&header, static_cast<uint8_t*>(block) - sizeof(Header), sizeof header);
    if (header.magic != kMagic) std::abort();  // not one of ours: a wild free
    // Goes by the header, not g_armed: a block from before Arm leaves the figures alone, and a
    // counted one freed after Disarm still lowers them.
    if (header.counted) {
        const uint64_t size = uint64_t(header.size_low) | uint64_t(header.size_high) << 32;
        --g_figures.live_blocks;
        g_figures.live_bytes -= size;
    }
    std::free(header.base);
}

}  // namespace

void Arm(uint64_t fail_at, bool sticky) {
    g_figures = {};
    g_fail_at = fail_at;
    g_sticky = sticky;
    g_armed = true;
}

void Disarm() { g_armed = false; }

Figures Read() { return g_figures; }

}  // namespace tracker

// ---- the replacements ----------------------------------------------------
using tracker::Allocate;
using tracker::Release;

void* operator new(size_t size) { return Allocate(size, 0, false); }
void* operator new[](size_t size) { return Allocate(size, 0, false); }
void* operator new(size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new[](size_t size, const std::nothrow_t&) noexcept { return Allocate(size, 0, true); }
void* operator new(size_t size, std::align_val_t alignment) { return Allocate(size, size_t(alignment), false); }
void* operator new[](size_t size, std::align_val_t alignment) { return Allocate(size, size_t(alignment), false); }
void* operator new(size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(alignment), true);
}
void* operator new[](size_t size, std::align_val_t alignment, const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(alignment), true);
}

void operator delete(void* block) noexcept { Release(block); }
void operator delete[](void* block) noexcept { Release(block); }
void operator delete(void* block, size_t) noexcept { Release(block); }
void operator delete[](void* block, size_t) noexcept { Release(block); }
void operator delete(void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, const std::nothrow_t&) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, size_t, std::align_val_t) noexcept { Release(block); }
void operator delete[](void* block, size_t, std::align_val_t) noexcept { Release(block); }
void operator delete(void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
void operator delete[](void* block, std::align_val_t, const std::nothrow_t&) noexcept { Release(block); }
