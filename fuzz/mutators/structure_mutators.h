// Mutators that keep a file's outer structure valid, so that a mutation
// reaches the readers behind the checksums and the compression: a preset's
// text is mutated and written back deflated into its chunk with a true
// CRC, a bundle's member is mutated and the archive rewritten with true
// sizes and CRCs.  The byte work is left to a ByteMutator: libFuzzer's
// LLVMFuzzerMutate in the fuzzers, a fixed edit in the tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace velmo::fuzz {

using MutatorBytes = std::vector<uint8_t>;

// Mutates the `size` bytes at `data` in place, within `max_size`, and
// returns their new count.
using ByteMutator = std::function<size_t(uint8_t* data, size_t size, size_t max_size)>;

// The next of the choices a seed makes: a well-mixed value, so that
// neighbouring seeds choose differently.
inline uint32_t NextChoice(uint32_t& state) {
    state += 0x9E3779B9u;
    uint32_t mixed = state;
    mixed = (mixed ^ (mixed >> 16)) * 0x85EBCA6Bu;
    mixed = (mixed ^ (mixed >> 13)) * 0xC2B2AE35u;
    return mixed ^ (mixed >> 16);
}

// How often a structured mutation whose result does not fit is tried again
// before plain byte mutation takes over.
inline constexpr uint32_t kStructuredAttempts = 4;

// A preset text or member larger than this is left to plain byte mutation.
inline constexpr size_t kMaxMutatedPartBytes = size_t(4) << 20;

// A preset file (PNG with a "preset" text chunk).  Usually its text is
// mutated and written back into its chunk, compressed as it was; with one
// seed in four another chunk (the picture around it) is mutated instead.
// Every chunk gets a true CRC.  False when `file` holds no preset chunk.
bool MutatePresetFile(std::span<const uint8_t> file, uint32_t seed, const ByteMutator& mutate, MutatorBytes& out);

// The preset text of `first` cut at a point and joined to the rest of
// `second`'s, written back into `first`.  False unless both hold one.
bool CrossPresetFiles(std::span<const uint8_t> first, std::span<const uint8_t> second, uint32_t seed,
                      MutatorBytes& out);

// A ZIP archive: one member, picked by the seed, has its content mutated (a
// preset member, half the time, through MutatePresetFile), and the archive
// is written again with true sizes and CRCs, each member packed as it was.
// False when `archive` is not one that can be read.
bool MutateBundle(std::span<const uint8_t> archive, uint32_t seed, const ByteMutator& mutate, MutatorBytes& out);

// A member of `second`, picked by the seed, takes the place of the member
// of `first` of the same name, or joins `first` when it has none.
bool CrossBundles(std::span<const uint8_t> first, std::span<const uint8_t> second, uint32_t seed, MutatorBytes& out);

// What a fuzzer's LLVMFuzzerCustomMutator does for one kind of file: the
// structured mutation when it applies and fits in `max_size`, plain byte
// mutation otherwise (and, to keep damaged structure in reach, with one
// seed in eight).  Returns the new size of `data`.
size_t MutatePresetFileInPlace(uint8_t* data, size_t size, size_t max_size, uint32_t seed, const ByteMutator& mutate);
size_t MutateBundleInPlace(uint8_t* data, size_t size, size_t max_size, uint32_t seed, const ByteMutator& mutate);

// The same for LLVMFuzzerCustomCrossOver: 0 when the inputs do not both
// hold the structure or the result does not fit.
size_t CrossPresetFilesInto(std::span<const uint8_t> first, std::span<const uint8_t> second, uint8_t* out,
                            size_t max_size, uint32_t seed);
size_t CrossBundlesInto(std::span<const uint8_t> first, std::span<const uint8_t> second, uint8_t* out, size_t max_size,
                        uint32_t seed);

}  // namespace velmo::fuzz
