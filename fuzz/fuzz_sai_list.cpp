// ReadSaiList, which takes a path: each input is written to a list file.
#include "common/import_limits.h"
#include "fuzz_support.h"
#include "toolparam_import/sai/sai_resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    const std::string path = fuzz::WriteScratch("list/brushform.conf", {data, size});
    WorkAllowance work;
    const std::vector<SaiListEntry> entries = ReadSaiList(work, path);
    fuzz::Require(entries.size() <= kMaxListEntries, "more list entries than the cap");
    for (const SaiListEntry& entry : entries) fuzz::Require(entry.number <= 1000, "a list number above 1000");
    return 0;
}
