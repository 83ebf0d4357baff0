// Bytes that are sized first and then written whole: a file read into
// memory, an unpacked archive member, an inflated text.  Sizing such a
// buffer leaves the new bytes as they come from operator new instead of
// zeroing them first, so a large one costs no pass over its memory and no
// pages that are never written.
#pragma once

#include <cstdint>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace velmo {

// std::allocator (memory from the global operator new, std::bad_alloc on
// refusal), except that making an element without a value, as a vector's
// resize does for each new one, leaves its bytes as they are.
template <class T>
struct LeaveUninitialisedAllocator : std::allocator<T> {
    static_assert(std::is_trivial_v<T>, "only for elements that need no construction");

    template <class U>
    struct rebind {
        using other = LeaveUninitialisedAllocator<U>;
    };

    LeaveUninitialisedAllocator() = default;
    template <class U>
    LeaveUninitialisedAllocator(const LeaveUninitialisedAllocator<U>&) noexcept {}

    template <class U>
    void construct(U* at) noexcept {
        ::new (static_cast<void*>(at)) U;  // default-initialised: no store
    }
    template <class U, class... Args>
    void construct(U* at, Args&&... args) noexcept(std::is_nothrow_constructible_v<U, Args...>) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }
};

// The vector's interface as is; only resize and the sized constructor
// differ, by not writing the new bytes.
using ByteBuffer = std::vector<uint8_t, LeaveUninitialisedAllocator<uint8_t>>;

}  // namespace velmo
