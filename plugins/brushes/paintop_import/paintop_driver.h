// The readers behind paintop_import's formats table (paintop_formats.cpp):
// each reads its file and decides the status and the one message.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "common/brush_record.h"
#include "common/byte_source.h"
#include "common/import_context.h"

namespace velmo {

// The branches share one contract: append brushes to `result` and return
// VELMO_OK, or return VELMO_ERR_NOT_FOUND / VELMO_ERR_FORMAT with the one
// message in `message`.  `bytes` is the whole file, alive for the call;
// a bundle is opened instead, and read where its members lie.
// `context` is the import's, passed down to every reader.
int32_t ImportPresetFile(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                         ImportResult& result, std::string& message);
int32_t ImportBundle(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                     ImportResult& result, std::string& message);
// A bundle read a member at a time from `bytes`, which the import owns and
// closes before it returns.  The context's after-directory hook, when set,
// is called between the directory read and the member reads.
int32_t ImportBundle(ImportContext& context, std::string_view path, ByteSource&& bytes, ImportResult& result,
                     std::string& message);
int32_t ImportMyPaintFile(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                          ImportResult& result, std::string& message);
int32_t ImportAbrFile(ImportContext& context, std::string_view path, std::span<const uint8_t> bytes,
                      ImportResult& result, std::string& message);

// The readers of the formats table, one per extension (gih and gbr share
// one): each reads the file at `path` itself.
int32_t ImportKritaPresetPath(ImportContext& context, std::string_view path, ImportResult& result,
                              std::string& message);
int32_t ImportKritaBundlePath(ImportContext& context, std::string_view path, ImportResult& result,
                              std::string& message);
int32_t ImportGimpTipPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);
int32_t ImportGimpParametricPath(ImportContext& context, std::string_view path, ImportResult& result,
                                 std::string& message);
int32_t ImportMyPaintPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);
int32_t ImportAbrPath(ImportContext& context, std::string_view path, ImportResult& result, std::string& message);
int32_t ImportProcreateBrushSetPath(ImportContext& context, std::string_view path, ImportResult& result,
                                    std::string& message);
int32_t ImportProcreateBrushPath(ImportContext& context, std::string_view path, ImportResult& result,
                                 std::string& message);

}  // namespace velmo
