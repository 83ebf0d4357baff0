// The ZIP reader on an in-memory archive, then the whole bundle import on
// the same bytes.
#include <vector>

#include "fuzz_support.h"
#include "import_limits.h"
#include "krita_driver.h"
#include "zip_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    const std::span<const uint8_t> archive(data, size);

    std::vector<ZipEntry> entries;
    if (ReadZipDirectory(archive, entries)) {
        fuzz::Require(entries.size() <= 65535, "more entries than the end record can count");
        UnpackedMember member;
        for (const ZipEntry& entry : entries) {
            if (UnpackZipMember(archive, entry, member)) {
                fuzz::Require(member.bytes.size() <= kMaxZipMemberBytes, "a member above its ceiling");
                const bool in_place = member.bytes.empty() || (member.bytes.data() >= archive.data() &&
                                                               member.bytes.data() < archive.data() + archive.size());
                fuzz::Require(in_place || member.bytes.data() == member.unpacked.data(),
                              "a member's bytes neither in the archive nor in its buffer");
            } else {
                fuzz::Require(member.bytes.empty() && member.unpacked.empty(), "a refused member left bytes behind");
            }
        }
    }

    ImportResult result;
    std::string message;
    const int32_t status = ImportBundle("fuzz.bundle", archive, result, message);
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
