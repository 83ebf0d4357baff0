// The body of toolparam_import's import slot: choose the reader by
// extension and decide the status and the one message.
#pragma once

#include <cstdint>
#include <string>

#include "common/brush_record.h"

namespace velmo {

int32_t ImportSaiFile(const char* path, ImportResult& result, std::string& message);

}  // namespace velmo
