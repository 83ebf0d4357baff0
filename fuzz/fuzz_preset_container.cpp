// ExtractPresetXml over whole preset files.
#include <string>

#include "fuzz_support.h"
#include "import_limits.h"
#include "preset_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    std::string xml = "untouched";
    if (ExtractPresetXml({data, size}, xml)) {
        fuzz::Require(xml.size() <= kMaxPresetTextBytes, "a preset text above the ceiling");
    } else {
        fuzz::Require(xml == "untouched", "a failed extraction changed its output");
    }
    return 0;
}
