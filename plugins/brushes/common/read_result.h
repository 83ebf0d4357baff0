// What a reader says of its input: success, or a status the host is given
// and the one message that says why.  Readers return it and never throw.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

#include "common/velmo_brush_plugin.h"

namespace velmo {

struct ReadResult {
    int32_t status = VELMO_OK;  // VELMO_OK, VELMO_ERR_FORMAT or VELMO_ERR_NOT_FOUND
    std::string message;        // empty on success

    bool ok() const { return status == VELMO_OK; }
    explicit operator bool() const { return ok(); }
};

inline ReadResult ReadSucceeded() { return {}; }
// A file that is not what its extension says, or is damaged past use.
inline ReadResult FormatError(std::string message) { return {VELMO_ERR_FORMAT, std::move(message)}; }
// A file that is missing, unreadable, or holds nothing to import.
inline ReadResult NotFoundError(std::string message) { return {VELMO_ERR_NOT_FOUND, std::move(message)}; }

}  // namespace velmo
