// The bundle mutator: the archive's members unpacked, one changed, the
// archive written again.
#include <algorithm>
#include <cstring>
#include <string>

#include "codecs/zip_reader.h"
#include "structure_mutators.h"
#include "zip_fixtures.h"

namespace velmo::fuzz {

namespace {

// An archive with more members, or more bytes unpacked, is left to plain
// byte mutation.
constexpr size_t kMaxMembers = 4096;
// 16 MiB, or 16,777,216 bytes, summed over all members.
constexpr uint64_t kMaxUnpackedBytes = uint64_t(16) << 20;

// Every member that unpacks, in directory order, each to be packed again
// as it was.
bool ReadMembers(std::span<const uint8_t> archive, std::vector<fixtures::ZipMember>& members) {
    WorkAllowance work;  // the mutator's own reads hold nothing back
    std::vector<ZipEntry> entries;
    if (!ReadZipDirectory(work, archive, entries) || entries.empty() || entries.size() > kMaxMembers) return false;
    uint64_t unpacked = 0;
    UnpackedMember member;
    for (const ZipEntry& entry : entries) {
        unpacked += entry.uncompressed_size;
        if (unpacked > kMaxUnpackedBytes) return false;
        if (!UnpackZipMember(work, archive, entry, member)) continue;
        fixtures::ZipMember kept;
        kept.name = entry.name;
        kept.data.assign(member.bytes.begin(), member.bytes.end());
        kept.deflate = entry.method == 8;
        members.push_back(std::move(kept));
    }
    return !members.empty();
}

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

bool MutateBundle(std::span<const uint8_t> archive, uint32_t seed, const ByteMutator& mutate, MutatorBytes& out) {
    std::vector<fixtures::ZipMember> members;
    if (!ReadMembers(archive, members)) return false;
    uint32_t state = seed;
    // A preset member, half the time, keeps its own structure too.
    fixtures::ZipMember& picked = members[NextChoice(state) % members.size()];
    // A reference into members, so the assignment near the end changes the list that ZipArchive
    // packs.
    MutatorBytes& data = picked.data;
    MutatorBytes changed;
    // The tests run left to right and stop at the first failure. A preset that MutatePresetFile
    // cannot read therefore falls through to plain byte mutation below.
    const bool as_preset = EndsWith(picked.name, ".kpp") && NextChoice(state) % 2 == 0 &&
                           MutatePresetFile(data, NextChoice(state), mutate, changed);
    if (!as_preset) {
        const size_t size = data.size();
        if (size >= kMaxMutatedPartBytes) return false;
        // Room to grow by a quarter, at least 256 bytes, up to the ceiling: 400 bytes get room for
        // 656, and 4000 get room for 5000.
        const size_t room = std::min(kMaxMutatedPartBytes, size + std::max<size_t>(size / 4, 256));
        changed = data;
        changed.resize(room);
        changed.resize(mutate(changed.data(), size, room));
    }
    data = std::move(changed);
    out = fixtures::ZipArchive(members);
    return true;
}

bool CrossBundles(std::span<const uint8_t> first, std::span<const uint8_t> second, uint32_t seed, MutatorBytes& out) {
    std::vector<fixtures::ZipMember> into, from;
    if (!ReadMembers(first, into) || !ReadMembers(second, from)) return false;
    uint32_t state = seed;
    fixtures::ZipMember& taken = from[NextChoice(state) % from.size()];
    bool replaced = false;
    // There is no break, so each member sharing the taken name is replaced; the taken member is
    // appended only when no name matched.
    for (fixtures::ZipMember& member : into) {
        if (member.name == taken.name) {
            member = taken;
            replaced = true;
        }
    }
    if (!replaced) into.push_back(taken);
    out = fixtures::ZipArchive(into);
    return true;
}

// Seeds whose remainder modulo 8 is 7 go straight to byte mutation. For the others the low three
// bits are shifted out and the attempt number is added, which gives each retry a different seed.
// Every attempt starts from unchanged input, since data is overwritten only by a result that fits.
size_t MutateBundleInPlace(uint8_t* data, size_t size, size_t max_size, uint32_t seed, const ByteMutator& mutate) {
    // As for presets: a result that does not fit is tried again.
    for (uint32_t attempt = 0; seed % 8 != 7 && attempt < kStructuredAttempts; ++attempt) {
        MutatorBytes out;
        if (!MutateBundle({data, size}, (seed >> 3) + attempt, mutate, out)) break;
        if (!out.empty() && out.size() <= max_size) {
            std::memcpy(data, out.data(), out.size());
            return out.size();
        }
    }
    return mutate(data, size, max_size);
}

size_t CrossBundlesInto(std::span<const uint8_t> first, std::span<const uint8_t> second, uint8_t* out, size_t max_size,
                        uint32_t seed) {
    MutatorBytes crossed;
    if (!CrossBundles(first, second, seed, crossed) || crossed.size() > max_size) return 0;
    std::memcpy(out, crossed.data(), crossed.size());
    return crossed.size();
}

}  // namespace velmo::fuzz
