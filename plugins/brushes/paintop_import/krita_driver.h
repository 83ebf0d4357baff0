// The body of paintop_import's import slot: read the file, choose the
// reader by extension, and decide the status and the one message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "brush_record.h"

namespace velmo {

// The branches share one contract: append brushes to `result` and return
// VELMO_OK, or return VELMO_ERR_NOT_FOUND / VELMO_ERR_FORMAT with the one
// message in `message`.  `bytes` is the whole file, alive for the call.
int32_t ImportPresetFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                         std::string& message);
int32_t ImportBundle(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result, std::string& message);
int32_t ImportMyPaintFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                          std::string& message);
int32_t ImportAbrFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                      std::string& message);

// The whole import of one file named by the host.
int32_t ImportKritaFile(const char* path, ImportResult& result, std::string& message);

}  // namespace velmo
