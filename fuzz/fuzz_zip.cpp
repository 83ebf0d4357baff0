// The ZIP reader on an in-memory archive, then the whole bundle import on
// the same bytes.  Mutations go into one member's content and the archive
// is written again with true sizes and CRCs, so they reach the manifest,
// preset and tip readers.
#include <vector>

#include "codecs/zip_reader.h"
#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/paintop_driver.h"
#include "structure_mutators.h"

// Runs the ZIP reader member by member and then the whole bundle import on the same bytes. Inputs
// come from the two custom hooks, which rebuild an archive around one changed or exchanged member.
// The mutator falls back to this plain byte mutation for one seed in eight, when the archive
// cannot be taken apart, or when no rebuilt archive fits.
extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t max_size);

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t max_size, unsigned int seed) {
    return velmo::fuzz::MutateBundleInPlace(data, size, max_size, seed, LLVMFuzzerMutate);
}

extern "C" size_t LLVMFuzzerCustomCrossOver(const uint8_t* first, size_t first_size, const uint8_t* second,
                                            size_t second_size, uint8_t* out, size_t max_size, unsigned int seed) {
    // Crossing has no such fallback: it gives 0 when either archive yields no members or the
    // result exceeds max_size.
    return velmo::fuzz::CrossBundlesInto({first, first_size}, {second, second_size}, out, max_size, seed);
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    const std::span<const uint8_t> archive(data, size);

    // One context serves both stages, so the direct reads and the import below share its work
    // allowance.
    ImportContext context;
    std::vector<ZipEntry> entries;
    if (ReadZipDirectory(context.work, archive, entries)) {
        // The end record counts entries in 16 bits, hence 65535.
        fuzz::Require(entries.size() <= 65535, "more entries than the end record can count");
        // Reused for each entry, so the check on a refusal also catches bytes left from the member
        // before it.
        UnpackedMember member;
        for (const ZipEntry& entry : entries) {
            if (UnpackZipMember(context.work, archive, entry, member)) {
                fuzz::Require(member.bytes.size() <= kMaxZipMemberBytes, "a member above its ceiling");
                // The bytes may be a view into the archive or into the member's own buffer. An
                // empty member passes whatever its pointer is.
                const bool in_place = member.bytes.empty() || (member.bytes.data() >= archive.data() &&
                                                               member.bytes.data() < archive.data() + archive.size());
                fuzz::Require(in_place || member.bytes.data() == member.unpacked.data(),
                              "a member's bytes neither in the archive nor in its buffer");
            } else {
                fuzz::Require(member.bytes.empty() && member.unpacked.empty(), "a refused member left bytes behind");
            }
        }
    }

    // The import runs even when the directory was refused above, so its failure path is exercised
    // too.
    ImportResult result;
    std::string message;
    const int32_t status = ImportBundle(context, "fuzz.bundle", archive, result, message);
    if (status == VELMO_OK) {
        fuzz::Require(!result.brushes.empty() && result.brushes.size() <= kMaxBundlePresets,
                      "a bundle import outside 1..4096 brushes");
        for (const ImportedBrush& brush : result.brushes) fuzz::CheckBrush(brush);
    } else {
        fuzz::Require(status == VELMO_ERR_NOT_FOUND || status == VELMO_ERR_FORMAT, "a bundle status not 0, 3, 5");
        fuzz::Require(!message.empty(), "a failed bundle import without a message");
    }
    return 0;
}
