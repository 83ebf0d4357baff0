// Where the truncation and corruption sweep cuts and damages a file, chosen
// from the file's bytes alone so that every run, on any machine, covers the
// same cases: the ends, every boundary of the file's structure (PNG chunks,
// ZIP records and member data, GIMP brush headers and bodies, BMP headers,
// text lines), then evenly spaced positions up to a fixed number.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace sweep {

// Offsets at which a part of the file starts or ends, ascending, each at
// most bytes.size().  Empty for a file of no structure recognised.
std::vector<uint64_t> StructureBoundaries(std::span<const uint8_t> bytes);

// Prefix lengths to cut the file to, longest first, at most `count` of them
// (more only for a file with more boundaries than that, all of which are
// kept): every length near both ends, every boundary and the lengths one
// either side of it, then evenly spaced lengths.
std::vector<uint64_t> PrefixLengths(std::span<const uint8_t> bytes, uint64_t count);

// Offsets of bytes to corrupt, ascending, at most `count` of them (more only
// as for PrefixLengths): the first bytes of the file, the first bytes of
// every part (its length and type fields), then evenly spaced offsets.
std::vector<uint64_t> CorruptionOffsets(std::span<const uint8_t> bytes, uint64_t count);

}  // namespace sweep
