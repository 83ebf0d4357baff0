// The body of paintop_import's import slot: read the file, choose the
// reader by extension, and decide the status and the one message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/byte_source.h"

namespace velmo {

// The branches share one contract: append brushes to `result` and return
// VELMO_OK, or return VELMO_ERR_NOT_FOUND / VELMO_ERR_FORMAT with the one
// message in `message`.  `bytes` is the whole file, alive for the call;
// a bundle is opened instead, and read where its members lie.
int32_t ImportPresetFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                         std::string& message);
int32_t ImportBundle(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result, std::string& message);
// A bundle read a member at a time from `bytes`, which the import owns and
// closes before it returns.
int32_t ImportBundle(std::string_view path, ByteSource&& bytes, ImportResult& result, std::string& message);

// For tests: called with the bundle's path between the directory read and
// the member reads, so a test can change the file there.  Null for none.
void SetBundleAfterDirectoryHook(void (*hook)(std::string_view path));
int32_t ImportMyPaintFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                          std::string& message);
int32_t ImportAbrFile(std::string_view path, std::span<const uint8_t> bytes, ImportResult& result,
                      std::string& message);

// The whole import of one file named by the host.
int32_t ImportKritaFile(const char* path, ImportResult& result, std::string& message);

}  // namespace velmo
