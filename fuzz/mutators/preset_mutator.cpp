// The preset-file mutator: PNG chunks in, PNG chunks out, the preset text
// mutated between.
#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/inflate.h"
#include "common/byte_buffer.h"
#include "kpp_fixtures.h"
#include "structure_mutators.h"

namespace velmo::fuzz {

namespace {

constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// Comparing all 7 bytes makes the match exact: a keyword such as "presets" differs at the NUL.
constexpr char kPresetKeyword[] = "preset";  // with its NUL, 7 bytes
// Chunks past this count are not read, so they are also absent from the file written back.
constexpr size_t kMaxChunks = 4096;

// The caller must make sure that four bytes are readable from `at`.
uint32_t Be32(std::span<const uint8_t> bytes, size_t at) {
    return uint32_t(bytes[at]) << 24 | uint32_t(bytes[at + 1]) << 16 | uint32_t(bytes[at + 2]) << 8 | bytes[at + 3];
}

// Where a preset chunk's text starts and whether it is a zlib stream.
struct PresetPlace {
    size_t chunk = 0;
    // Bytes before this offset are the chunk's own header and are kept when new text is written.
    size_t body = 0;
    bool compressed = false;
};

struct PresetFile {
    std::vector<fixtures::PngChunk> chunks;
    PresetPlace place;
    // Held inflated when the chunk is compressed. Changes here reach the chunk only through
    // WritePresetFile.
    MutatorBytes text;
};

// Gives an index at or past the end when there is no NUL, which callers must test for.
size_t NulFrom(const MutatorBytes& data, size_t from) {
    while (from < data.size() && data[from] != 0) ++from;
    return from;
}

// The chunks up to IEND or the first damaged one.
std::vector<fixtures::PngChunk> ReadChunks(std::span<const uint8_t> file) {
    std::vector<fixtures::PngChunk> chunks;
    if (file.size() < sizeof kPngSignature || std::memcmp(file.data(), kPngSignature, sizeof kPngSignature) != 0) {
        return chunks;
    }
    size_t at = sizeof kPngSignature;
    // A chunk needs at least 12 bytes: length, type and CRC, 4 each. `at` never passes the end, so
    // the subtraction cannot wrap.
    while (file.size() - at >= 12 && chunks.size() < kMaxChunks) {
        const uint64_t length = Be32(file, at);
        // With 20 bytes left, a chunk can hold at most 8 bytes of data. Comparing this way avoids
        // adding an untrusted length to an offset.
        if (length > file.size() - at - 12) break;
        fixtures::PngChunk chunk;
        chunk.type.assign(reinterpret_cast<const char*>(file.data() + at + 4), 4);
        chunk.data.assign(file.begin() + long(at + 8), file.begin() + long(at + 8 + length));
        chunks.push_back(std::move(chunk));
        if (chunks.back().type == "IEND") break;
        at += 12 + size_t(length);
    }
    return chunks;
}

// The first chunk that fits wins. Text starts at offset 7 in tEXt and 8 in zTXt, while in iTXt it
// depends on two NUL-terminated strings.
bool FindPreset(const std::vector<fixtures::PngChunk>& chunks, PresetPlace& place) {
    for (size_t index = 0; index < chunks.size(); ++index) {
        const fixtures::PngChunk& chunk = chunks[index];
        const MutatorBytes& data = chunk.data;
        if (data.size() < sizeof kPresetKeyword ||
            std::memcmp(data.data(), kPresetKeyword, sizeof kPresetKeyword) != 0) {
            continue;
        }
        place.chunk = index;
        if (chunk.type == "tEXt") {
            place.body = sizeof kPresetKeyword;
            place.compressed = false;
            return true;
        }
        if (chunk.type == "zTXt" && data.size() > sizeof kPresetKeyword) {
            place.body = sizeof kPresetKeyword + 1;  // after the method byte
            place.compressed = true;
            return true;
        }
        if (chunk.type == "iTXt" && data.size() > sizeof kPresetKeyword + 1) {
            // Flag, method, language tag and NUL, translated keyword and NUL.
            place.compressed = data[sizeof kPresetKeyword] != 0;
            // The flag is at 7 and the method at 8, so the language tag starts at 9. If both
            // strings are empty, their NULs are at 9 and 10 and the text starts at 11.
            const size_t language_end = NulFrom(data, sizeof kPresetKeyword + 2);
            const size_t translated_end = NulFrom(data, language_end + 1);
            if (translated_end >= data.size()) return false;
            place.body = translated_end + 1;
            return true;
        }
    }
    return false;
}

bool ReadPresetFile(std::span<const uint8_t> file, PresetFile& preset) {
    WorkAllowance work;  // the mutator's own reads hold nothing back
    preset.chunks = ReadChunks(file);
    if (!FindPreset(preset.chunks, preset.place)) return false;
    const MutatorBytes& data = preset.chunks[preset.place.chunk].data;
    const std::span<const uint8_t> body(data.data() + preset.place.body, data.size() - preset.place.body);
    if (!preset.place.compressed) {
        if (body.size() > kMaxMutatedPartBytes) return false;
        preset.text.assign(body.begin(), body.end());
        return true;
    }
    ByteBuffer inflated;
    // Text that is damaged or inflates past the limit makes the whole read fail, so the caller
    // falls back to other means.
    if (!InflateZlibGrowing(work, body, kMaxMutatedPartBytes, inflated)) return false;
    preset.text.assign(inflated.begin(), inflated.end());
    return true;
}

// Cuts the chunk back to its header, appends the text in the form it was found in, and packs all
// chunks again. The preset is changed in the process.
MutatorBytes WritePresetFile(PresetFile& preset) {
    MutatorBytes& data = preset.chunks[preset.place.chunk].data;
    data.resize(preset.place.body);
    const MutatorBytes body = preset.place.compressed ? fixtures::ZlibCompress(preset.text) : preset.text;
    data.insert(data.end(), body.begin(), body.end());
    return fixtures::PngFile(preset.chunks);
}

// Mutates `bytes` with room to grow by a quarter, at least 256 bytes; a
// part that has no room left is kept as it is.
void MutatePart(MutatorBytes& bytes, const ByteMutator& mutate) {
    const size_t size = bytes.size();
    if (size >= kMaxMutatedPartBytes) return;
    // 400 bytes get room for 656, as a quarter would be only 100; 4000 get 5000, both subject to
    // the ceiling.
    const size_t room = std::min(kMaxMutatedPartBytes, size + std::max<size_t>(size / 4, 256));
    // The buffer grows first because mutate writes in place up to `room`; the second resize trims
    // it to the length returned.
    bytes.resize(room);
    bytes.resize(mutate(bytes.data(), size, room));
}

}  // namespace

// Takes the file apart, changes one part and writes it again. About one choice in four goes to a
// chunk around the text, the others to the text itself. It fails only when the file cannot be read
// as a preset, before mutate is called.
bool MutatePresetFile(std::span<const uint8_t> file, uint32_t seed, const ByteMutator& mutate, MutatorBytes& out) {
    PresetFile preset;
    if (!ReadPresetFile(file, preset)) return false;
    uint32_t state = seed;
    if (NextChoice(state) % 4 == 0) {
        // The picture around the text: a non-empty chunk other than the
        // preset's, its CRC made true again.
        std::vector<size_t> others;
        for (size_t index = 0; index < preset.chunks.size(); ++index) {
            if (index != preset.place.chunk && !preset.chunks[index].data.empty()) others.push_back(index);
        }
        // With no other chunk to change, control falls through to the text.
        if (!others.empty()) {
            MutatePart(preset.chunks[others[NextChoice(state) % others.size()]].data, mutate);
            out = WritePresetFile(preset);
            return true;
        }
    }
    MutatePart(preset.text, mutate);
    out = WritePresetFile(preset);
    return true;
}

// Joins the head of the first text to the tail of the second, inside the first file's chunks. With
// a cut of 3 in "abcdef" and a start of 2 in "uvwxyz", the text becomes "abcwxyz".
bool CrossPresetFiles(std::span<const uint8_t> first, std::span<const uint8_t> second, uint32_t seed,
                      MutatorBytes& out) {
    PresetFile one, two;
    if (!ReadPresetFile(first, one) || !ReadPresetFile(second, two)) return false;
    uint32_t state = seed;
    // The added 1 lets the cut fall at the very end and keeps the modulo from dividing by zero on
    // an empty text.
    const size_t cut = NextChoice(state) % (one.text.size() + 1);
    const size_t from = NextChoice(state) % (two.text.size() + 1);
    if (cut + (two.text.size() - from) > kMaxMutatedPartBytes) return false;
    one.text.resize(cut);
    one.text.insert(one.text.end(), two.text.begin() + long(from), two.text.end());
    out = WritePresetFile(one);
    return true;
}

size_t MutatePresetFileInPlace(uint8_t* data, size_t size, size_t max_size, uint32_t seed, const ByteMutator& mutate) {
    // A result that outgrows the room libFuzzer allows is tried again a
    // few times: about half of all mutations shrink the file.
    for (uint32_t attempt = 0; seed % 8 != 7 && attempt < kStructuredAttempts; ++attempt) {
        // Each attempt builds its result apart from `data`, so a result too large to fit leaves
        // the input whole for the next one.
        MutatorBytes out;
        // The low three bits already chose between structured and plain mutation, so they are
        // shifted out. A file that cannot be read would fail each attempt alike, hence the break.
        if (!MutatePresetFile({data, size}, (seed >> 3) + attempt, mutate, out)) break;
        if (!out.empty() && out.size() <= max_size) {
            std::memcpy(data, out.data(), out.size());
            return out.size();
        }
    }
    // Reached for one seed in eight, for unreadable files, and when no attempt fitted.
    return mutate(data, size, max_size);
}

size_t CrossPresetFilesInto(std::span<const uint8_t> first, std::span<const uint8_t> second, uint8_t* out,
                            size_t max_size, uint32_t seed) {
    MutatorBytes crossed;
    // The size is checked before the copy, so `out` is untouched whenever 0 is returned.
    if (!CrossPresetFiles(first, second, seed, crossed) || crossed.size() > max_size) return 0;
    std::memcpy(out, crossed.data(), crossed.size());
    return crossed.size();
}

}  // namespace velmo::fuzz
