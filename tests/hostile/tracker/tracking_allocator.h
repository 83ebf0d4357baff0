// A test program that links tracking_allocator.cpp replaces every form of
// the global operator new and delete.  While armed, it counts allocations,
// refuses the N-th one (std::bad_alloc, or null from the nothrow forms),
// and keeps the live blocks and bytes and their peak, so that a test can
// tell what a call allocated and whether it gave everything back.
#pragma once

#include <cstdint>

namespace tracker {

// Starts counting from zero.  `fail_at` 0 never refuses; otherwise the
// allocation with that number (counted from 1) is refused, and with
// `sticky` every one after it too, as when the system has run out.
void Arm(uint64_t fail_at = 0, bool sticky = false);
// Stops counting and refusing; the figures stay readable.
void Disarm();

struct Figures {
    uint64_t allocations = 0;      // requests while armed
    bool refused = false;          // whether the refused request was reached
    uint64_t live_blocks = 0;      // allocated while armed and not yet freed
    uint64_t live_bytes = 0;       // their bytes
    uint64_t peak_bytes = 0;       // the most bytes live at once while armed
    uint64_t largest_request = 0;  // the largest single request while armed
};
Figures Read();

// Arms on construction and disarms on destruction.
class Armed {
public:
    explicit Armed(uint64_t fail_at = 0, bool sticky = false) { Arm(fail_at, sticky); }
    ~Armed() { Disarm(); }
    Armed(const Armed&) = delete;
    Armed& operator=(const Armed&) = delete;
};

}  // namespace tracker
