// ExtractPresetXml over whole preset files.  The container itself is what
// is fuzzed here, so its bytes are mutated as they are: a mutator that keeps
// the chunks and the stream whole would leave it nothing to find.
#include <string_view>

#include "common/import_limits.h"
#include "fuzz_support.h"
#include "paintop_import/krita/preset_container.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace velmo;
    PresetText xml;
    xml.text = "untouched";
    WorkAllowance work;
    if (ExtractPresetXml(work, {data, size}, xml)) {
        fuzz::Require(xml.text.size() <= kMaxPresetTextBytes, "a preset text above the ceiling");
    } else {
        fuzz::Require(xml.text == "untouched" && xml.inflated.empty(), "a failed extraction changed its output");
    }
    return 0;
}
