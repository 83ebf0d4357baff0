// Every fixed ceiling of one import, in one place.  A count read from a
// file is checked against one of these and against the bytes left before
// anything is allocated or read.
#pragma once

#include <cstdint>

namespace velmo {

// Whole-file reading: files of 1 byte up to this size are read.
inline constexpr uint64_t kMaxFileBytes = 536870912;  // 512 MiB

// Kept image pixels (one byte each) per import: the ReadBudget's start.
inline constexpr uint64_t kImportPixelBudget = 268435456;  // 256 MiB

// Any single allocation that the image decoder may make.
inline constexpr uint64_t kMaxDecoderAllocation = 268435456;  // 256 MiB

// One archive member, unpacked.
inline constexpr uint64_t kMaxZipMemberBytes = 268435456;  // 256 MiB

// Sides of one GIMP tip or pattern and of one BMP bitmap, in pixels.
inline constexpr uint32_t kMaxTipSide = 4096;
inline constexpr int32_t kMaxBitmapSide = 4096;

// A compressed preset text is inflated into buffers of these sizes, in
// turn, until one suffices.
inline constexpr uint64_t kPresetTextBuffers[] = {4194304, 33554432, 268435456};

// Points parsed from one curve text, and points that reach the record.
inline constexpr uint32_t kMaxCurvePointsParsed = 4096;
inline constexpr uint32_t kMaxCurvePointsKept = 16;

// Presets taken from one bundle.
inline constexpr uint32_t kMaxBundlePresets = 4096;

// Key lines of one INI file, and entries of one SAI resource list.
inline constexpr uint32_t kMaxIniEntries = 4096;
inline constexpr uint32_t kMaxListEntries = 4096;

// Work of one import, in bytes: files read, archive members unpacked,
// preset text inflated and blocks handed to the image decoder.  The pixel
// budget bounds what an import keeps; this bounds what it does, so that a
// small file naming the same large member again and again cannot keep the
// host busy.  Measured: the largest real bundle costs 57 MB; a bundle that
// fills the pixel budget with 4096 x 4096 PNG tips costs 2.2 GB at 8 bits,
// 5.4 GB at 16 bits and 10.2 GB at 16-bit interlaced RGB, the worst found.
inline constexpr uint64_t kMaxImportWorkBytes = uint64_t(16) << 30;  // 16 GiB

// A preset's text is charged this many times its size: mapping one preset
// scans the whole text about a hundred times.
inline constexpr uint64_t kPresetTextReadingPasses = 128;

// The end-of-central-directory search looks this far back from the end:
// 22 bytes of record plus the largest comment.
inline constexpr uint64_t kMaxZipEndSearch = 65557;

}  // namespace velmo
